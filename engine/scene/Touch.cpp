/*
 * Routes touches and keys to registered handlers. A began touch is offered in priority order;
 * handlers that claim it are recorded by serial number, and later phases go to these claimants
 * alone until an end or cancel forgets the touch. Handlers may add or remove handlers during a
 * call, so each dispatch walks a copy and checks that a handler is still registered before calling
 * it. Keys have no claims and go out in order of registration.
 */
#include "engine/scene/Touch.h"

#include <algorithm>

#include "engine/scene/Director.h"

namespace engine {

Vec2 Touch::LocationInView() const {
    // The y axis is turned over: at a window height of 320, y 100 becomes 220.
    return {location_.x, Director::Instance().WinSize().height - location_.y};
}

void TouchDispatcher::Sort() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        if (a.priority != b.priority) return a.priority < b.priority;
        // At equal priority the latest registration comes first: serial 8 is asked before serial
        // 5.
        return a.serial > b.serial;
    });
}

void TouchDispatcher::AddTargetedHandler(TouchHandler* handler, int priority, bool swallows) {
    if (!handler) return;
    // Registering again leaves one entry with a new serial, so touches the handler had claimed
    // under the old one no longer reach it.
    RemoveHandler(handler);
    entries_.push_back({handler, priority, swallows, nextSerial_++});
    Sort();
}

void TouchDispatcher::RemoveHandler(TouchHandler* handler) {
    std::erase_if(entries_, [&](const Entry& entry) { return entry.handler == handler; });
}

bool TouchDispatcher::HasHandler(const TouchHandler* handler) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.handler == handler; });
}

void TouchDispatcher::SetPriority(TouchHandler* handler, int priority) {
    for (Entry& entry : entries_) {
        // The serial stays, so claims on touches in progress survive the change.
        if (entry.handler == handler) entry.priority = priority;
    }
    Sort();
}

void TouchDispatcher::SetSwallows(TouchHandler* handler, bool swallows) {
    for (Entry& entry : entries_) {
        if (entry.handler == handler) entry.swallows = swallows;
    }
}

// Touches in progress are forgotten without a cancel call.
void TouchDispatcher::RemoveAll() {
    entries_.clear();
    touches_.clear();
}

const TouchDispatcher::Entry* TouchDispatcher::FindBySerial(std::uint64_t serial) const {
    for (const Entry& entry : entries_) {
        if (entry.serial == serial) return &entry;
    }
    return nullptr;
}

void TouchDispatcher::TouchBegan(int id, Vec2 location) {
    Director::DispatchScope scope;
    // A second began for the same id (a lost end) cancels the first.
    if (touches_.count(id)) TouchCancelled(id, touches_[id].touch.Location());
    ActiveTouch& active = touches_[id];
    active.touch = Touch(id, location);
    // Handlers added or removed by a handler change the list; walk a copy of the
    // serials and skip those gone since.
    std::vector<std::uint64_t> order;
    order.reserve(entries_.size());
    for (const Entry& entry : entries_) order.push_back(entry.serial);
    for (std::uint64_t serial : order) {
        const Entry* entry = FindBySerial(serial);
        if (!entry) continue;
        TouchHandler* handler = entry->handler;
        // Copied out because the handler may change the list, which can leave the entry pointer
        // dangling.
        const bool swallows = entry->swallows;
        auto current = touches_.find(id);
        // An earlier handler ended the touch or cleared the dispatcher, so the remaining ones are
        // not asked.
        if (current == touches_.end()) return;
        Touch copy = current->second.touch;
        if (handler->OnTouchBegan(copy)) {
            auto found = touches_.find(id);
            if (found == touches_.end()) return;
            found->second.claimedBy.push_back(serial);
            // A claimant that does not swallow lets the walk go on, so one touch can have several
            // claimants.
            if (swallows) break;
        }
    }
    auto found = touches_.find(id);
    // With no claimant the touch is dropped, and its later moves and end find nothing to deliver.
    if (found != touches_.end() && found->second.claimedBy.empty()) touches_.erase(found);
}

void TouchDispatcher::Deliver(int id, Vec2 location, Phase phase) {
    Director::DispatchScope scope;
    auto found = touches_.find(id);
    if (found == touches_.end()) return;
    found->second.touch.MoveTo(location);
    const Touch touch = found->second.touch;
    const std::vector<std::uint64_t> claimed = found->second.claimedBy;
    // Forgotten before the handlers run, so that one of them can begin a touch with the same id
    // without cancelling this one or having the new one erased.
    if (phase != Phase::Moved) touches_.erase(found);
    for (std::uint64_t serial : claimed) {
        const Entry* entry = FindBySerial(serial);
        if (!entry) continue;
        Touch copy = touch;
        switch (phase) {
            case Phase::Moved: entry->handler->OnTouchMoved(copy); break;
            case Phase::Ended: entry->handler->OnTouchEnded(copy); break;
            case Phase::Cancelled: entry->handler->OnTouchCancelled(copy); break;
        }
    }
}

void TouchDispatcher::TouchMoved(int id, Vec2 location) { Deliver(id, location, Phase::Moved); }
void TouchDispatcher::TouchEnded(int id, Vec2 location) { Deliver(id, location, Phase::Ended); }
void TouchDispatcher::TouchCancelled(int id, Vec2 location) { Deliver(id, location, Phase::Cancelled); }

void KeypadDispatcher::AddHandler(KeypadHandler* handler) {
    if (handler && !HasHandler(handler)) handlers_.push_back(handler);
}

void KeypadDispatcher::RemoveHandler(KeypadHandler* handler) { std::erase(handlers_, handler); }

bool KeypadDispatcher::HasHandler(const KeypadHandler* handler) const {
    return std::find(handlers_.begin(), handlers_.end(), handler) != handlers_.end();
}

void KeypadDispatcher::Dispatch(bool back) {
    Director::DispatchScope scope;
    const std::vector<KeypadHandler*> snapshot = handlers_;
    for (KeypadHandler* handler : snapshot) {
        // A handler removed by an earlier one may already be destroyed, so its pointer is looked
        // up in the list before it is used.
        if (!HasHandler(handler)) continue;
        if (back) handler->OnKeyBackClicked();
        else handler->OnKeyMenuClicked();
    }
}

bool KeypadDispatcher::DispatchKey(KeyCode code) {
    Director::DispatchScope scope;
    const std::vector<KeypadHandler*> snapshot = handlers_;
    for (KeypadHandler* handler : snapshot) {
        // Unlike the back and menu dispatch, which reaches each registered handler, a key press
        // stops at the first one that answers true.
        if (HasHandler(handler) && handler->OnKeyPressed(code)) return true;
    }
    return false;
}

void KeypadDispatcher::DispatchBack() { Dispatch(true); }
void KeypadDispatcher::DispatchMenu() { Dispatch(false); }

}  // namespace engine
