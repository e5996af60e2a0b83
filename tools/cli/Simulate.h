// Whole hands played by four computer seats through the real command
// protocol, driven by the same relay as the table, with the hand's invariants
// checked after every step. Used by xuezhan-cli simulate, its tests and the
// benchmarks.
//
// Each hand runs its own rules engine, seeded from the run's seed and the
// hand's number, with an in-memory settings store; so the results do not
// depend on how the hands are spread over threads.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class RobotRelay;
class CGameLogical;

namespace simulate {

// Seats played by something other than a Robot, and a look at every hand
// when it is over (xuezhan-cli arena). Called on the thread that plays the hand.
class HandHooks {
public:
    virtual ~HandHooks() = default;
    // The hand is dealt and the robots are seated; no decision made yet.
    virtual void SetUp(std::uint64_t hand, CGameLogical& logic, RobotRelay& relay) = 0;
    // The hand is over (or stopped by a violation).
    virtual void Finished(std::uint64_t hand, CGameLogical& logic, RobotRelay& relay) = 0;
    // The replay file of the hand just finished on this thread, for a
    // violation report; null: the robots' replay of the hand.
    virtual nlohmann::ordered_json Replay() { return nullptr; }
};

struct Options {
    std::uint64_t hands = 1000;
    std::uint64_t seed = 1;
    std::array<std::uint8_t, 4> ai{4, 4, 4, 4};
    bool missingSuit = false;
    bool threeFan = false;
    bool selfDrawAddsBase = true;
    bool contract = false;  // kong on a discard paid by its discarder only
    int featureP = 0;       // feature-deal chance P/Q
    int featureQ = 1;
    unsigned threads = 1;   // 0: every core
    std::uint64_t firstHand = 0;  // the run plays hand numbers firstHand to firstHand + hands - 1
    HandHooks* hooks = nullptr;
};

// The seed of hand number `hand` of a run seeded with `seed`.
std::uint32_t HandSeed(std::uint64_t seed, std::uint64_t hand);

struct SeatTally {
    std::uint64_t wins = 0;
    std::uint64_t selfDrawn = 0;
    std::uint64_t dealtIn = 0;
    std::int64_t totalSum = 0;
    std::int64_t totalSquares = 0;
    std::uint64_t huaZhu = 0;
    std::uint64_t noJiao = 0;
    std::uint64_t fanOfWins = 0;
};

struct Tally {
    std::uint64_t hands = 0;
    std::uint64_t endHu = 0;
    std::uint64_t endNoCard = 0;
    std::array<SeatTally, 4> seats{};
    std::uint64_t falseWins = 0;
    std::uint64_t refusedCommands = 0;
    std::uint64_t invariantViolations = 0;
    std::uint64_t commands = 0;
    std::int64_t maxDecisionNanos = 0;
    // Robot decisions by whole microseconds taken; the last bucket holds the slower ones.
    std::vector<std::uint64_t> decisionMicros = std::vector<std::uint64_t>(kDecisionBuckets, 0);
    static constexpr size_t kDecisionBuckets = 1001;
    // The decision time (microseconds) that the given share of decisions stays within.
    double DecisionPercentile(double share) const;
    void Add(const Tally& other);
};

// One hand. A violation adds to the tally's counts and appends a report
// (the hand's seed, what broke, a state dump and a replay file) to `reports`.
void PlayHand(const Options& options, std::uint64_t hand, Tally& tally, std::vector<std::string>* reports);

// A replay file (xuezhan-cli replay) that plays hand number `hand` of the run
// from its wall with the same robots, decision for decision.
nlohmann::ordered_json HandReplay(const Options& options, std::uint64_t hand);

struct Summary {
    Tally tally;
    double seconds = 0;
    unsigned threads = 1;
};

// Plays options.hands hands on options.threads threads. Reports of violations
// go to `reports` (at most `maxReports` of them are kept).
Summary Run(const Options& options, std::vector<std::string>* reports, size_t maxReports = 20);

// The summary as simulate prints it.
nlohmann::ordered_json ToJson(const Options& options, const Summary& summary);

}  // namespace simulate
