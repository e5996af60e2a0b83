/*
 * Plays whole hands between four robot seats and totals the results, checking the engine's tiles
 * and scores after each command. Workers started by Run take batches of hand numbers from one
 * atomic counter and give each number to PlayHand. PlayHand has PlayOne deal the hand, loop over
 * the relay's decide and send steps, and add the outcome to the worker's own Tally. A hand is
 * fixed by its options and number alone, which lets PlayHand repeat a failing hand to collect its
 * log and lets HandReplay rebuild its wall. Workers merge their tallies under a mutex, and ToJson
 * turns the merged sums into means and spreads.
 */
#include "tools/cli/Simulate.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tools/cli/HandInvariants.h"
#include "tools/cli/Replay.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define XUEZHAN_TSC 1
#else
// Elsewhere the two x86 headers above are not included, and DecisionClock compiles down to the
// steady clock alone.
#define XUEZHAN_TSC 0
#endif

namespace simulate {
namespace {

// A hand that has not ended after this many commands never will.
constexpr int kMaxCommands = 1000;

// Each step can be undone, so two different inputs never give the same 64-bit result. The
// arithmetic is unsigned and is meant to wrap.
std::uint64_t SplitMix64(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The settings store of this thread's hands: in memory, so that no hand
// touches the player's file, and opened once per thread.
engine::SettingsStore* ThreadStore() {
    // The thread owns the store and destroys it on exit, so an engine holding the pointer must be
    // gone by then. The engines in PlayOne and HandReplay are locals and meet this.
    thread_local std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    return store.get();
}

// The clock of the decision times. Where the processor's time-stamp counter
// runs at one rate whatever the core's speed or sleep, it is read directly
// (a few cycles, where a call for the system's steady clock costs more than
// many a decision) and scaled to nanoseconds by a rate measured once against
// the steady clock; elsewhere the steady clock is read.
class DecisionClock {
public:
    static const DecisionClock& Get() {
        // A local static is built once even when several threads arrive together. The first caller
        // pays for the calibration and the others wait for it.
        static const DecisionClock clock;
        return clock;
    }
    // The result is in raw ticks whose unit depends on the clock chosen. Only the difference of
    // two readings, passed through Nanos, is a time.
    std::uint64_t Now() const {
#if XUEZHAN_TSC
        if (tsc_) return __rdtsc();
#endif
        return static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
    std::int64_t Nanos(std::uint64_t from, std::uint64_t to) const {
        const double ticks = static_cast<double>(to - from);
        return static_cast<std::int64_t>(ticks * nanosPerTick_);
    }

private:
    DecisionClock() {
        using Steady = std::chrono::steady_clock;
        // The steady clock's own tick length is set first, so that each early return below leaves
        // a rate that matches tsc_ being false. A period of 1/1000000000 s gives 1 ns per tick.
        nanosPerTick_ = static_cast<double>(Steady::period::num) * 1e9 / static_cast<double>(Steady::period::den);
#if XUEZHAN_TSC
        unsigned a = 0, b = 0, c = 0, d = 0;
        // CPUID leaf 0x80000007, EDX bit 8: the counter is invariant.
        if (!__get_cpuid(0x80000007u, &a, &b, &c, &d) || !(d & (1u << 8))) return;
        // Both ends read the steady clock first and the counter second, so the small delay between
        // the two reads largely cancels out of the interval.
        const auto start = Steady::now();
        const std::uint64_t first = __rdtsc();
        Steady::time_point end;
        // Spins instead of sleeping until at least 2 ms have passed, long enough for the cost of
        // the reads themselves to matter little.
        do {
            end = Steady::now();
        } while (end - start < std::chrono::milliseconds(2));
        const std::uint64_t last = __rdtsc();
        if (last <= first) return;
        // The rate and tsc_ change together, since Now and Nanos must agree on the clock. For
        // example, 2,000,000 ns over 6,000,000 ticks is a third of a nanosecond per tick, and a
        // decision of 3,000 ticks then reads as 1,000 ns.
        nanosPerTick_ = static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
                        static_cast<double>(last - first);
        tsc_ = true;
#endif
    }
    double nanosPerTick_ = 1;
    bool tsc_ = false;
};

// One broken rule of a hand. The log stays empty except for a refused command on a pass played
// with its log kept.
struct Violation {
    std::string what;
    std::vector<std::string> log;
};

// A replay file that plays the hand from its wall with the same robots.
nlohmann::ordered_json ReplayScenario(const Options& options, std::uint8_t dealer, const std::uint8_t* wall) {
    nlohmann::ordered_json scenario;
    // The contract option is stored inverted: contract false becomes everyone_pays_kongs true.
    scenario["options"] = {{"missing_suit", options.missingSuit},
                           {"three_fan", options.threeFan},
                           {"self_draw_adds_base", options.selfDrawAddsBase},
                           {"everyone_pays_kongs", !options.contract}};
    scenario["dealer"] = dealer;
    scenario["wall"] = std::vector<int>(wall, wall + ALL_CARD_COUNT);
    scenario["robots"] = {{"seats", {0, 1, 2, 3}},
                          {"ai", {options.ai[0], options.ai[1], options.ai[2], options.ai[3]}}};
    return scenario;
}

// The hand's rules engine, dealt as every simulated hand is.
void Deal(const Options& options, std::uint64_t hand, CGameLogical& logic) {
    // The seed is set before the two status calls, so that what they draw from this generator
    // follows from the run seed and the hand number. PlayOne and HandReplay both deal through
    // here; a step added to only one of them could make the printed replay differ from the hand
    // played.
    logic.SetSettingsStore(ThreadStore());
    logic.OnInit(options.missingSuit, options.threeFan, options.selfDrawAddsBase,
                 options.contract ? GFXY_CHENGBAO : GFXY_JIAJIAYOU);
    logic.Random().SetSeed(HandSeed(options.seed, hand));
    logic.OnTableStatusToPlaying();
    logic.OnSceneStatusToPlaying(options.featureP, options.featureQ);
}

}  // namespace

nlohmann::ordered_json HandReplay(const Options& options, std::uint64_t hand) {
    // Only deals: no relay, robots or hooks are involved. The wall is copied into the JSON before
    // the local engine goes away.
    CGameLogical logic;
    Deal(options, hand, logic);
    return ReplayScenario(options, logic.m_nBanker, logic.GetCardBuf());
}

std::uint32_t HandSeed(std::uint64_t seed, std::uint64_t hand) {
    // The seed is mixed before the hand number is folded in. With a plain seed ^ hand, seed 1 hand
    // 2 and seed 3 hand 0 would both give 3 and play the same hand. Only the upper 32 bits are
    // kept, so two hands of a long run can still share a seed.
    return static_cast<std::uint32_t>(SplitMix64(SplitMix64(seed) ^ hand) >> 32);
}

// Everything is a sum except the slowest decision, which is a maximum, so workers can be merged in
// any order. A field added to Tally or SeatTally must be added here too, or the workers' counts
// for it are lost.
void Tally::Add(const Tally& other) {
    hands += other.hands;
    endHu += other.endHu;
    endNoCard += other.endNoCard;
    for (size_t s = 0; s < seats.size(); ++s) {
        SeatTally& a = seats[s];
        const SeatTally& b = other.seats[s];
        a.wins += b.wins;
        a.selfDrawn += b.selfDrawn;
        a.dealtIn += b.dealtIn;
        a.totalSum += b.totalSum;
        a.totalSquares += b.totalSquares;
        a.huaZhu += b.huaZhu;
        a.noJiao += b.noJiao;
        a.fanOfWins += b.fanOfWins;
    }
    falseWins += other.falseWins;
    refusedCommands += other.refusedCommands;
    invariantViolations += other.invariantViolations;
    commands += other.commands;
    maxDecisionNanos = std::max(maxDecisionNanos, other.maxDecisionNanos);
    for (size_t i = 0; i < decisionMicros.size(); ++i) decisionMicros[i] += other.decisionMicros[i];
}

// Walks the buckets until the wanted share has been seen and returns that bucket's upper edge, as
// bucket i holds times from i up to i + 1 microseconds. With counts 90, 9 and 1 in the first three
// buckets and a share of 0.99, 99 decisions are wanted; they are reached in bucket 1, so the
// answer is 2. Without any decisions it is 0. The last bucket is open-ended, so an answer of 1001
// stands for 1000 microseconds or more.
double Tally::DecisionPercentile(double share) const {
    std::uint64_t all = 0;
    for (std::uint64_t n : decisionMicros) all += n;
    if (all == 0) return 0;
    const double wanted = share * static_cast<double>(all);
    std::uint64_t seen = 0;
    for (size_t i = 0; i < decisionMicros.size(); ++i) {
        seen += decisionMicros[i];
        if (static_cast<double>(seen) >= wanted) return static_cast<double>(i + 1);
    }
    return static_cast<double>(decisionMicros.size());
}

namespace {

// One hand; answers whether it broke an invariant. With `withLog` the rules
// engine's log lines of every command are kept for the report (otherwise
// nobody listens and nothing is formatted).
bool PlayOne(const Options& options, std::uint64_t hand, Tally& tally, std::vector<std::string>* reports,
             bool withLog) {
    const std::uint32_t seed = HandSeed(options.seed, hand);
    CGameLogical logic;
    CountingLogicHost host;
    // Set before the deal, so that the host is already in place while the engine deals.
    logic.SetHost(&host);
    Deal(options, hand, logic);
    std::uint8_t wall[ALL_CARD_COUNT];
    // Wall and dealer are saved before the first command, so the replay in a report starts from
    // the deal whatever play does to the engine's state.
    std::copy(logic.GetCardBuf(), logic.GetCardBuf() + ALL_CARD_COUNT, wall);
    const std::uint8_t dealer = logic.m_nBanker;

    RobotRelay relay(logic);
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, options.ai[seat]);
    // Runs after every seat has its robot, so a hook can put another player in a seat.
    if (options.hooks) options.hooks->SetUp(hand, logic, relay);

    invariants::TileLedger ledger;
    // Fetched before the loop, so that the calibration is never timed as part of a decision.
    const DecisionClock& clock = DecisionClock::Get();
    std::vector<Violation> violations;
    // Only records the problem. The loop ends through its own breaks, and the checks after it can
    // add more to the same list.
    auto violate = [&](std::string what, std::vector<std::string> log = {}) {
        violations.push_back({std::move(what), std::move(log)});
    };
    int commands = 0;
    while (logic.sysPhase != PhaseSetOver) {
        if (commands >= kMaxCommands) {
            violate("the hand did not end after " + std::to_string(kMaxCommands) + " commands");
            break;
        }
        // Pairs with AfterStep below and has to see the engine before the command changes it.
        ledger.BeforeStep(logic);
        // Times the decision alone; sending the command and checking the result stay outside.
        const std::uint64_t start = clock.Now();
        const std::optional<RelayMove> move = relay.Decide();
        const std::int64_t nanos = clock.Nanos(start, clock.Now());
        tally.maxDecisionNanos = std::max<std::int64_t>(tally.maxDecisionNanos, nanos);
        // Whole microseconds pick the bucket: 2,500 ns goes to bucket 2, and 5 ms is capped to the
        // last one, 1000.
        ++tally.decisionMicros[std::min<size_t>(static_cast<size_t>(nanos / 1000), Tally::kDecisionBuckets - 1)];
        if (!move) {
            violate("no seat to act in phase " + std::to_string(logic.sysPhase));
            break;
        }
        std::optional<engine::LogCapture> capture;
        // Has to start before Send to catch the lines it logs. The capture ends with this pass of
        // the loop, so only a refused command's lines reach the report. The scope is this thread
        // because other workers play hands at the same time.
        if (withLog) capture.emplace(engine::LogCapture::Scope::Thread);
        const int taken = relay.Send(*move);
        // A refused command is counted as well.
        ++commands;
        if (!taken) {
            ++tally.refusedCommands;
            violate("refused command [" + std::to_string(move->seat) + ", " + std::to_string(move->command) + ", " +
                        std::to_string(move->byte0) + "]",
                    capture ? capture->Lines() : std::vector<std::string>{});
            break;
        }
        // Tiles and scores are both checked before the loop stops, so one command can leave two
        // violations.
        const std::string tiles = ledger.AfterStep(logic);
        if (!tiles.empty()) violate("tile ledger after command " + std::to_string(commands) + ": " + tiles);
        const std::int64_t imbalance = invariants::ScoreImbalance(logic);
        if (imbalance != 0)
            violate("scores off by " + std::to_string(imbalance) + " after command " + std::to_string(commands));
        if (!violations.empty()) break;
    }

    // Reached by every way out of the loop, so each SetUp is matched by one Finished.
    if (options.hooks) options.hooks->Finished(hand, logic, relay);
    std::uint64_t falseWins = 0;
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) falseWins += logic.GetHuFalseCount(seat);
    if (falseWins) violate(std::to_string(falseWins) + " false win(s)");
    // A hand stopped early has no end reason or final totals to check, so it adds to hands but to
    // neither end count.
    if (logic.sysPhase == PhaseSetOver) {
        if (logic.GetEndReason() == END_HU) ++tally.endHu;
        else if (logic.GetEndReason() == END_NO_CARD) ++tally.endNoCard;
        else violate("the hand ended with end reason " + std::to_string(logic.GetEndReason()));
        std::int64_t sum = 0;
        for (int seat = 0; seat < GAME_PLAYER; ++seat) sum += logic.GetScore()[seat].lScore;
        // Totals must cancel out, apart from 96 points lost per false win: none expects 0, two
        // expect -192.
        if (sum != -96 * static_cast<std::int64_t>(falseWins)) violate("totals add up to " + std::to_string(sum));
    }

    ++tally.hands;
    tally.commands += static_cast<std::uint64_t>(commands);
    tally.falseWins += falseWins;
    const HU_CURT* records = logic.GetHuCurt();
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        SeatTally& one = tally.seats[seat];
        const std::int64_t total = logic.GetScore()[seat].lScore;
        one.totalSum += total;
        // Sum and sum of squares are enough to compute the spread later, and unlike a running
        // variance they merge by addition.
        one.totalSquares += total * total;
        const std::uint8_t state = logic.GetPlayerData()[seat].nState;
        if (state == PLAYER_HUAZHU) ++one.huaZhu;
        if (state == PLAYER_NOJIAO) ++one.noJiao;
        if (!logic.m_bHu[seat]) continue;
        ++one.wins;
        one.fanOfWins += logic.GetNumFan()[seat];
        if (records[seat].nState == HU_ZIMO) ++one.selfDrawn;
        // The discarder is charged through the winner's record. The payer count and seat are
        // checked first because the seat becomes an index into the tally.
        if (records[seat].nState == HU_DIANPAO && records[seat].nPayerCount > 0 && records[seat].nPayer[0] < GAME_PLAYER)
            ++tally.seats[records[seat].nPayer[0]].dealtIn;
    }

    if (violations.empty()) return false;
    // Counts hands, not problems: a hand with three violations adds one.
    ++tally.invariantViolations;
    if (!reports) return true;
    replay::Json report;
    report["hand"] = hand;
    report["seed"] = seed;
    replay::Json what = replay::Json::array();
    for (const Violation& v : violations) {
        what.push_back(v.what);
        for (const std::string& line : v.log) what.push_back("  log: " + line);
    }
    report["violations"] = what;
    report["state"] = replay::DescribeState(logic);
    report["replay"] = options.hooks ? options.hooks->Replay() : nullptr;
    // Used without hooks, and also when the hooks return null for a hand that the robots' replay
    // describes.
    if (report["replay"].is_null()) report["replay"] = ReplayScenario(options, dealer, wall);
    reports->push_back(report.dump());
    return true;
}

}  // namespace

void PlayHand(const Options& options, std::uint64_t hand, Tally& tally, std::vector<std::string>* reports) {
    // A hand that broke an invariant is played again, the same way, with its
    // log lines kept for the report.
    if (PlayOne(options, hand, tally, nullptr, false) && reports) {
        // The second pass fills a throwaway tally, so the hand is not counted twice. Hooks see
        // SetUp and Finished again for this hand and must lead to the same play, or the report may
        // be missing or differ.
        Tally again;
        PlayOne(options, hand, again, reports, true);
    }
}

Summary Run(const Options& options, std::vector<std::string>* reports, size_t maxReports) {
    Summary summary;
    unsigned threads = options.threads;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // No more workers than hands: 3 hands on 8 threads use 3, and 0 hands still use 1.
    if (options.hands < threads) threads = static_cast<unsigned>(std::max<std::uint64_t>(1, options.hands));
    summary.threads = threads;

    const std::uint64_t end = options.firstHand + options.hands;
    std::atomic<std::uint64_t> next{options.firstHand};
    std::mutex mutex;
    constexpr std::uint64_t kBatch = 64;
    auto work = [&] {
        Tally local;
        std::vector<std::string> localReports;
        for (;;) {
            // Each worker claims 64 numbers at a time. With 100 hands from 0, the claims are 0 to
            // 63 and 64 to 99; the next one starts at 128, is past the end and stops its worker.
            const std::uint64_t first = next.fetch_add(kBatch);
            if (first >= end) break;
            const std::uint64_t last = std::min(end, first + kBatch);
            for (std::uint64_t hand = first; hand < last; ++hand) {
                // Once this worker holds maxReports reports, further failing hands are still
                // counted but not played a second time.
                PlayHand(options, hand, local, localReports.size() < maxReports ? &localReports : nullptr);
            }
        }
        std::lock_guard<std::mutex> lock(mutex);
        summary.tally.Add(local);
        if (reports) {
            for (std::string& r : localReports) {
                // Each worker may bring up to maxReports, so the limit is applied again here.
                if (reports->size() < maxReports) reports->push_back(std::move(r));
            }
        }
    };
    const auto start = std::chrono::steady_clock::now();
    if (threads == 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
        // The workers refer to locals of this function, so all must be joined before the summary
        // is read or returned.
        for (std::thread& thread : pool) thread.join();
    }
    summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return summary;
}

nlohmann::ordered_json ToJson(const Options& options, const Summary& summary) {
    const Tally& t = summary.tally;
    nlohmann::ordered_json out;
    // At least 1, so the divisions below hold for an empty run.
    const double hands = static_cast<double>(std::max<std::uint64_t>(1, t.hands));
    out["hands"] = t.hands;
    out["seconds"] = std::round(summary.seconds * 1000.0) / 1000.0;
    out["hands_per_second"] = summary.seconds > 0 ? std::round(static_cast<double>(t.hands) / summary.seconds) : 0.0;
    out["threads"] = summary.threads;
    out["seed"] = options.seed;
    out["ai"] = {options.ai[0], options.ai[1], options.ai[2], options.ai[3]};
    out["rules"] = {{"missing_suit", options.missingSuit},
                    {"three_fan", options.threeFan},
                    {"self_draw_adds_base", options.selfDrawAddsBase},
                    {"contract", options.contract},
                    {"feature", std::to_string(options.featureP) + "/" + std::to_string(options.featureQ)}};
    out["end_reasons"] = {{"END_HU", t.endHu}, {"END_NO_CARD", t.endNoCard}};
    nlohmann::ordered_json seats = nlohmann::ordered_json::array();
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        const SeatTally& s = t.seats[static_cast<size_t>(seat)];
        const double mean = static_cast<double>(s.totalSum) / hands;
        // Mean of the squares minus the square of the mean, clamped because rounding can leave it
        // just below zero and the square root would then be NaN. Totals of 3 and -1 over two hands
        // give mean 1, variance 5 - 1 = 4, spread 2 and standard error 1.414.
        const double variance = std::max(0.0, static_cast<double>(s.totalSquares) / hands - mean * mean);
        nlohmann::ordered_json one;
        one["seat"] = seat;
        one["ai"] = options.ai[static_cast<size_t>(seat)];
        one["wins"] = s.wins;
        one["self_drawn"] = s.selfDrawn;
        one["dealt_in"] = s.dealtIn;
        one["mean_total"] = std::round(mean * 1000.0) / 1000.0;
        // The spread of the total per hand, and the standard error of the mean.
        one["sd_total"] = std::round(std::sqrt(variance) * 1000.0) / 1000.0;
        one["se_mean_total"] = std::round(std::sqrt(variance / hands) * 1000.0) / 1000.0;
        one["hua_zhu"] = s.huaZhu;
        one["no_jiao"] = s.noJiao;
        // Averaged over the seat's wins, not over all hands, and 0 for a seat that never won.
        one["mean_fan_of_wins"] =
            s.wins ? std::round(static_cast<double>(s.fanOfWins) / static_cast<double>(s.wins) * 1000.0) / 1000.0 : 0.0;
        seats.push_back(one);
    }
    out["seats"] = seats;
    out["false_wins"] = t.falseWins;
    out["refused_commands"] = t.refusedCommands;
    out["invariant_violations"] = t.invariantViolations;
    // Nanoseconds to microseconds with one decimal: 12,345 ns becomes 123 tenths, printed as 12.3.
    out["max_decision_us"] = std::round(static_cast<double>(t.maxDecisionNanos) / 100.0) / 10.0;
    // Upper bound of the decision time of 99 % of the decisions, to the microsecond.
    out["p99_decision_us"] = t.DecisionPercentile(0.99);
    return out;
}

}  // namespace simulate
