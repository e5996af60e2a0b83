// Autoplay: a robot that plays seat 0 through the touches a player makes.
//
// Each frame (Step) it looks at the running screen; when the table asks the
// human something, it lets a Robot of its AI level decide on a scratch copy
// and delivers the decision as touches: a tap on a missing-suit, pass,
// pung, kong or win button of the action bar, or a tile touched, dragged
// above the hand and let go. It never sends a command to the rules engine
// itself, so the touch path is what is played. At the result panel it closes
// the panel and starts the next hand with the start button; it never opens
// the pause menu or the shop. Driven by the game's script runner
// ({"autoplay": L}) and by tests.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "engine/base/Geometry.h"

class GameDesk;

namespace engine {
class Node;
}

class TableAutoplay {
public:
    explicit TableAutoplay(int aiLevel = 4) : level_(aiLevel) {}

    void SetLevel(int aiLevel) { level_ = aiLevel; }
    int Level() const { return level_; }
    // One frame's worth: at most one touch event.
    void Step();
    // Decisions delivered so far, and the next hands started.
    int Decisions() const { return decisions_; }
    int HandsStarted() const { return handsStarted_; }
    // The decision last delivered, for logs ("discard 13", "pung", ...).
    const std::string& LastDecision() const { return last_; }

    // Frames between a question's appearance and the answer, like a player's glance.
    static constexpr int kThinkFrames = 6;
    static constexpr int kTouchId = 5;

private:
    enum class Phase { Down, Move, Up };
    struct TouchEvent {
        Phase phase;
        engine::Vec2 at;
    };
    void Tap(engine::Vec2 at);
    void Drag(engine::Vec2 from, engine::Vec2 to);
    bool TapButton(engine::Node* root, const std::string& frame);
    void Decide(GameDesk& desk);
    bool AtResult();

    int level_;
    std::deque<TouchEvent> pending_;
    std::uint32_t answered_ = 0;  // the desk question already answered
    const void* answeredDesk_ = nullptr;
    std::uint32_t seen_ = 0;
    int waited_ = 0;
    int decisions_ = 0;
    int handsStarted_ = 0;
    std::uint8_t kongTile_ = 255;
    std::string last_;
};
