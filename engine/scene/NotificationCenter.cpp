/*
 * Keeps registrations as shared entries in one list and delivers a post by walking a copy of it.
 * Dropping a registration flags the entry and then erases it from the list; the flag tells a post
 * in progress, whose copy still holds the entry, to pass it over.
 */
#include "engine/scene/NotificationCenter.h"

#include <algorithm>

#include "engine/scene/Director.h"

namespace engine {

NotificationCenter& NotificationCenter::Instance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::AddObserver(const void* observer, std::string name, Handler handler, void* objectFilter) {
    if (!handler) return;
    // One registration per observer, name and filter; registering again replaces the handler.
    for (auto& entry : observers_) {
        if (!entry->removed && entry->observer == observer && entry->name == name && entry->filter == objectFilter) {
            entry->removed = true;
        }
    }
    std::erase_if(observers_, [](const auto& entry) { return entry->removed; });
    // The new entry goes to the back, so registering again moves an observer behind those already
    // present, and a post in progress does not reach the new handler.
    observers_.push_back(std::make_shared<Observer>(Observer{observer, std::move(name), std::move(handler), objectFilter}));
}

// Drops the registrations under this name whatever their object filter.
void NotificationCenter::RemoveObserver(const void* observer, std::string_view name) {
    for (auto& entry : observers_) {
        if (entry->observer == observer && entry->name == name) entry->removed = true;
    }
    std::erase_if(observers_, [](const auto& entry) { return entry->removed; });
}

void NotificationCenter::RemoveAllObservers(const void* observer) {
    if (observers_.empty()) return;
    for (auto& entry : observers_) {
        if (entry->observer == observer) entry->removed = true;
    }
    std::erase_if(observers_, [](const auto& entry) { return entry->removed; });
}

void NotificationCenter::RemoveAll() {
    for (auto& entry : observers_) entry->removed = true;
    observers_.clear();
}

void NotificationCenter::PostNotification(std::string_view name, void* object) {
    // Holds off the destruction of nodes that a handler removes until the dispatch is over.
    Director::DispatchScope scope;
    // The snapshot keeps each entry (and its handler) alive while it runs.
    const std::vector<std::shared_ptr<Observer>> snapshot = observers_;
    for (const auto& entry : snapshot) {
        if (entry->removed || entry->name != name) continue;
        // A null filter accepts any object; an observer with a filter is skipped when the post
        // carries no object.
        if (entry->filter != nullptr && entry->filter != object) continue;
        entry->handler(object);
    }
}

std::size_t NotificationCenter::ObserverCount(std::string_view name) const {
    return static_cast<std::size_t>(std::count_if(observers_.begin(), observers_.end(), [&](const auto& entry) {
        return !entry->removed && entry->name == name;
    }));
}

}  // namespace engine
