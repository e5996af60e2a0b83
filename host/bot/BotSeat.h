// A seat played by an outside bot: the relay's OutsideSeat carried over a
// BotProcess in the lines of the bot protocol (Classes/Robot/OutsideBot.h).
//
// At every decision the bot is sent the candidates and has the time limit to
// answer one of them. An answer that comes too late, one that is not a
// candidate (or not an answer at all), and every decision after the bot has
// gone are given the fallback instead (the level-4 robot's choice), and
// counted. Nothing the bot sends reaches the rules engine except the move of
// a candidate it was offered.
//
// The seat waits for an answer at most `waitSlice` per Decide call: with the
// slice as long as the time limit it answers every call (xuezhan-cli arena, a
// headless table); with a short slice Decide answers "not yet" and the caller
// asks again on a later tick, so that a slow bot holds no frame of a window.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Robot/OutsideBot.h"
#include "Classes/Robot/RobotRelay.h"
#include "host/bot/BotProcess.h"

namespace bot_host {

struct BotCounts {
    std::uint64_t decisions = 0;  // decisions asked (those after the bot had gone included)
    std::uint64_t late = 0;       // no answer within the time limit
    std::uint64_t invalid = 0;    // an answer that is not one of the candidates, or no answer at all
    std::uint64_t gone = 0;       // decisions after the bot had exited or been stopped
    std::uint64_t Fallbacks() const { return late + invalid + gone; }
    void Add(const BotCounts& other) {
        decisions += other.decisions;
        late += other.late;
        invalid += other.invalid;
        gone += other.gone;
    }
};

class BotSeat : public OutsideSeat {
public:
    struct Settings {
        std::vector<std::string> argv;
        std::string name;  // in front of the bot's standard error lines: "seat 2"
        std::chrono::milliseconds limit{1000};
        std::chrono::milliseconds waitSlice{1000};
    };

    // Starts the bot; nullptr with *error set when it cannot start.
    static std::unique_ptr<BotSeat> Start(Settings settings, std::string* error);

    void HandStarted(const CGameLogical& logic, std::uint8_t seat) override;
    void Observe(const CGameLogical& logic, const RelayMove& taken) override;
    std::optional<RelayMove> Decide(const CGameLogical& logic, const RelayMove& fallback) override;

    const BotCounts& Counts() const { return counts_; }
    // The first few problems, one line each ("answer 12: not a candidate").
    const std::vector<std::string>& Problems() const { return problems_; }
    // How the bot ended, or "" while it runs.
    std::string Ended() const { return process_->Ended(); }
    const std::string& Name() const { return settings_.name; }

private:
    explicit BotSeat(Settings settings) : settings_(std::move(settings)) {}
    void Problem(std::string what);
    RelayMove Fallback(std::uint64_t* counter, const std::string& why, const RelayMove& fallback);

    Settings settings_;
    std::unique_ptr<BotProcess> process_;
    outside_bot::Feed feed_;
    std::uint64_t nextId_ = 1;
    // The question awaiting an answer, if any, and which state of the hand it was asked in.
    bool asking_ = false;
    std::uint64_t askedId_ = 0;
    std::uint64_t askedAt_ = 0;
    outside_bot::Question question_;
    BotProcess::Clock::time_point deadline_{};
    std::uint64_t step_ = 0;  // commands observed (and hands started): the state of the hand
    BotCounts counts_;
    std::vector<std::string> problems_;
};

}  // namespace bot_host
