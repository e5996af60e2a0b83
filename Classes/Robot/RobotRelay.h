// The relay between the rules engine and the computer seats: it finds the
// seat the rules engine is waiting on, asks that seat's Robot and turns the
// answer into one command of the command protocol, exactly as the table
// controller does for its computer seats. Used by xuezhan-cli simulate, by
// replays with robot seats, and by the table controller.
//
// A seat at AI level 5 is played by RobotSighted, which is handed only that
// seat's view of the hand (SightedView.h); a seat at level 6 by RobotPlayout,
// handed that view and the rules engine wiped of what the seat cannot see
// (RobotPlayout.h); every other level by its Robot.
//
// Robots answer only what the rules engine offers: missing suits in the
// missing-suit phase, the current seat's after-draw choice or discard, and the
// claims of the seats whose choose buffer still holds an offer. In the claim
// phase the seats are asked one at a time in seat order and the phase is read
// again before every answer: once the last answer resolves the claims, the
// seat that has meanwhile drawn gets its after-draw question, never a claim
// answer that the rules engine would take as declining its offer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/Robot.h"
#include "Classes/Robot/RobotLevels.h"


struct RelayMove {
    std::uint8_t seat;
    std::uint8_t command;
    std::uint8_t byte0;  // payload byte 0: suit, hand index or kong tile
};

class RobotRelay {
public:
    explicit RobotRelay(CGameLogical& logic) : logic_(logic) {}

    // Makes the seat a computer seat with the given AI level (Init and
    // SetAILevel of its Robot); call after the deal.
    void SetRobot(std::uint8_t seat, std::uint8_t level);
    bool IsRobot(std::uint8_t seat) const { return seat < GAME_PLAYER && isRobot_[seat]; }
    Robot& RobotAt(std::uint8_t seat) { return robots_[seat & 3]; }

    // The seat among the rules engine's open questions that the relay answers
    // next, with its robot's decision; nullopt when the rules engine waits on
    // no computer seat (a scripted or human seat, or the hand is over). The
    // decision reads the rules engine's records and leaves them unchanged.
    std::optional<RelayMove> Decide();
    // The suit the seat's robot declares missing, by its level (the table
    // asks every computer seat at once, right after the deal).
    std::uint8_t DingQueOf(std::uint8_t seat);
    // The seat the rules engine waits on next that no robot plays, if any.
    std::optional<std::uint8_t> WaitingSeat() const;
    // Sends the move; answers OnGameMessage's result (1 taken, 0 refused).
    int Send(const RelayMove& move);

private:
    // The seats the rules engine waits on in the claim phase, in seat order.
    bool WaitsOnClaim(std::uint8_t seat) const;
    bool IsSighted(std::uint8_t seat) const { return robots_[seat & 3].AILevel() == kSightedLevel; }
    bool IsPlayout(std::uint8_t seat) const { return robots_[seat & 3].AILevel() == kPlayoutLevel; }
    RelayMove AfterDraw(std::uint8_t seat);
    RelayMove Discard(std::uint8_t seat);

    CGameLogical& logic_;
    std::array<Robot, GAME_PLAYER> robots_{};
    std::array<bool, GAME_PLAYER> isRobot_{};
};
