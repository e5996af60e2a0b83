// The notification centre: named notifications with a pointer-sized object.
//
// Observers register a handler under a name, with an optional object filter
// (the handler then gets only posts carrying that object). Posting delivers
// synchronously, on the calling thread, to the observers registered when the
// post began that are still registered. The object slot carries a pointer or
// an integer (see ObjectFromInteger). Nodes leave as observers when destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class NotificationCenter {
public:
    using Handler = std::function<void(void* object)>;

    static NotificationCenter& Instance();

    void AddObserver(const void* observer, std::string name, Handler handler, void* objectFilter = nullptr);
    void RemoveObserver(const void* observer, std::string_view name);
    void RemoveAllObservers(const void* observer);
    void RemoveAll();
    void PostNotification(std::string_view name, void* object = nullptr);
    std::size_t ObserverCount(std::string_view name) const;

    static void* ObjectFromInteger(std::intptr_t value) { return reinterpret_cast<void*>(value); }
    static std::intptr_t IntegerFromObject(void* object) { return reinterpret_cast<std::intptr_t>(object); }

private:
    struct Observer {
        const void* observer;
        std::string name;
        Handler handler;
        void* filter;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Observer>> observers_;
};

}  // namespace engine
