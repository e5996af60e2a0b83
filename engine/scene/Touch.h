// Touch and key input: targeted single-touch handlers and keypad handlers.
//
// The backend turns the mouse's left button, SDL touch events and the
// headless runner's injected touches into TouchBegan/Moved/Ended/Cancelled
// calls at design coordinates (y up). Handlers are asked in order of priority,
// lower first; among equal priorities the one registered last goes first (the
// layer shown last is on top). A handler whose began answers true takes the
// touch and gets its moves and its end or cancel; a swallowing handler keeps it
// from the handlers after it. The back and menu keys go to every keypad
// handler in order of registration. Handlers removed during a dispatch get
// nothing more from it.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Touch {
public:
    Touch() = default;
    Touch(int id, Vec2 location) : id_(id), location_(location), previous_(location), start_(location) {}

    int Id() const { return id_; }
    // Design coordinates, origin bottom-left.
    Vec2 Location() const { return location_; }
    Vec2 PreviousLocation() const { return previous_; }
    Vec2 StartLocation() const { return start_; }
    // Design units with the origin at the top-left, as the window reports them.
    Vec2 LocationInView() const;
    void MoveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    int id_ = 0;
    Vec2 location_;
    Vec2 previous_;
    Vec2 start_;
};

class TouchHandler {
public:
    virtual ~TouchHandler() = default;
    virtual bool OnTouchBegan(Touch& touch) = 0;
    virtual void OnTouchMoved(Touch&) {}
    virtual void OnTouchEnded(Touch&) {}
    virtual void OnTouchCancelled(Touch&) {}
};

// Priority of menus: they take touches before layers at priority 0.
inline constexpr int kMenuTouchPriority = -128;

class TouchDispatcher {
public:
    void AddTargetedHandler(TouchHandler* handler, int priority, bool swallows);
    void RemoveHandler(TouchHandler* handler);
    bool HasHandler(const TouchHandler* handler) const;
    void SetPriority(TouchHandler* handler, int priority);
    void SetSwallows(TouchHandler* handler, bool swallows);
    void RemoveAll();

    void TouchBegan(int id, Vec2 location);
    void TouchMoved(int id, Vec2 location);
    void TouchEnded(int id, Vec2 location);
    void TouchCancelled(int id, Vec2 location);
    bool IsTouchActive(int id) const { return touches_.count(id) != 0; }

private:
    struct Entry {
        TouchHandler* handler;
        int priority;
        bool swallows;
        std::uint64_t serial;
    };
    struct ActiveTouch {
        Touch touch;
        std::vector<std::uint64_t> claimedBy;  // serials, in the order they took it
    };
    enum class Phase { Moved, Ended, Cancelled };
    void Sort();
    const Entry* FindBySerial(std::uint64_t serial) const;
    void Deliver(int id, Vec2 location, Phase phase);

    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
    std::map<int, ActiveTouch> touches_;
};

// The keys of a keyboard the game answers, named by their meaning on the
// keyboard (the backend maps its own key codes onto these).
enum class KeyCode { Left, Right, Up, Down, Enter, Space, Escape, P, G, H, X, Num1, Num2, Num3, T };

class KeypadHandler {
public:
    virtual ~KeypadHandler() = default;
    virtual void OnKeyBackClicked() {}
    virtual void OnKeyMenuClicked() {}
    // A keyboard key; answers whether the handler took it (the later
    // handlers then see nothing).
    virtual bool OnKeyPressed(KeyCode) { return false; }
};

class KeypadDispatcher {
public:
    void AddHandler(KeypadHandler* handler);
    void RemoveHandler(KeypadHandler* handler);
    bool HasHandler(const KeypadHandler* handler) const;
    void RemoveAll() { handlers_.clear(); }
    void DispatchBack();
    void DispatchMenu();
    // Offers the key to each handler in turn until one takes it; answers
    // whether one did.
    bool DispatchKey(KeyCode code);

private:
    void Dispatch(bool back);
    std::vector<KeypadHandler*> handlers_;
};

}  // namespace engine
