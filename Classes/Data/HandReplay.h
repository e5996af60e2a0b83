// HandReplay: a recorded hand rebuilt step by step on a rules engine of its
// own, for the replay viewer.
//
// Step 0 is the hand as dealt; step k is the records after the k-th command
// of the record. Moving forward sends the next commands; moving back deals
// again from the recorded wall and sends the commands up to that step (a
// hand is a few hundred commands, so this is immediate). The rules engine
// here has an in-memory store of its own: a replay never touches the save
// file. Besides the records, it keeps what the table shows on top of them:
// which winner shows a tile that several seats won on one discard, and
// whether the tile on offer went to the winners.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Classes/Data/HandHistory.h"
#include "Classes/Logic/GameLogical.h"

namespace engine {
class SettingsStore;
}

// Of several seats that won at once on one discard, the first in seat order
// shows the tile: the seat among `earlier` (the new winners of the same step
// before `seat`, `count` of them) that shows `seat`'s won tile, or `seat`.
std::uint8_t WonTileShownBy(const HU_CURT* records, const std::uint8_t* earlier, int count, std::uint8_t seat);

class HandReplay {
public:
    explicit HandReplay(HandRecord record);
    ~HandReplay();
    HandReplay(const HandReplay&) = delete;
    HandReplay& operator=(const HandReplay&) = delete;

    const HandRecord& Record() const { return record_; }
    // The last step (the number of commands).
    int StepCount() const { return static_cast<int>(record_.commands.size()); }
    int Step() const { return step_; }
    bool AtEnd() const { return step_ >= StepCount(); }
    // Moves to `step`, held to 0 .. StepCount().
    void GoTo(int step);

    const CGameLogical& Logic() const { return *logic_; }
    // The command that led to this step; null at the deal.
    const HandRecord::Command* LastCommand() const { return step_ > 0 ? &record_.commands[step_ - 1] : nullptr; }
    // The seat records as the table shows them: a won tile that several
    // winners share is held apart only by the first of them.
    std::array<PLAYER_DATA, GAME_PLAYER> DisplayedPlayers() const;
    // Whether the tile on offer is still on the table (not taken by a win).
    bool OfferOnTable() const;
    // The calls the step made, for the table's marks: a pung or kong claimed
    // on a discard (by the claimer), a kong after a draw, each new win.
    struct Call {
        std::uint8_t seat;
        std::uint8_t command;  // CLIENT_PENG, CLIENT_MINGGANG_C, CLIENT_ANGANG, CLIENT_MINGGANG_M or CLIENT_HU
    };
    const std::vector<Call>& Calls() const { return calls_; }
    // Commands the rules engine refused while rebuilding (0 for a sound record).
    int Refused() const { return refused_; }

private:
    void Deal();
    void Forward();

    HandRecord record_;
    std::unique_ptr<engine::SettingsStore> store_;
    CountingLogicHost host_;
    std::unique_ptr<CGameLogical> logic_;
    int step_ = 0;
    int refused_ = 0;
    // The last step that the rules engine completed: its phase before and its claim.
    std::int32_t phaseBefore_ = PhaseNone;
    std::uint8_t claimCommand_ = 0;
    std::array<std::uint8_t, GAME_PLAYER> wonTileShownBy_{};
    std::array<bool, GAME_PLAYER> won_{};
    std::vector<Call> calls_;
};
