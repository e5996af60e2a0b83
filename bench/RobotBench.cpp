// The computer opponents' decisions on mid-hand positions taken from seeded
// hands, and whole simulated hands on one and on several threads.
#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tools/cli/Simulate.h"

namespace {

// The logic needs a host to report to, but these hands have nobody to inform, so both callbacks do
// nothing. SetHost is given its address, so the object has to outlive the play of the hand.
class NoHost : public GameLogicHost {
public:
    void OnLogicOver() override {}
    void OnGetExCard() override {}
};

enum class Question { Discard, AfterDraw };

// Positions of seeded four-robot hands where the current seat must discard
// (from the 60th wall tile on), or must answer an after-draw offer.
std::vector<CGameLogical> Positions(Question question, size_t wanted) {
    engine::SetLogToStandardError(false);
    // Static so that the store outlives this call: the returned positions are copies of a logic
    // that was given its address, and only the host is reset on them.
    static auto store = engine::SettingsStore::OpenInMemory();
    std::vector<CGameLogical> positions;
    NoHost host;
    // Each seed yields at most one position, which keeps the sample spread over different hands.
    // The seed cap ends the search when the question comes up too rarely, so the result can hold
    // fewer than the wanted number.
    for (std::uint32_t seed = 1; positions.size() < wanted && seed < 100000; ++seed) {
        CGameLogical logic;
        logic.SetHost(&host);
        logic.SetSettingsStore(store.get());
        // Even seeds pass true and odd seeds false, so the sample mixes hands played under both
        // values of this first setting.
        logic.OnInit(seed % 2 == 0, false, true, GFXY_JIAJIAYOU);
        logic.Random().SetSeed(seed);
        logic.OnTableStatusToPlaying();
        logic.OnSceneStatusToPlaying(0, 1);
        RobotRelay relay(logic);
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, 4);
        bool taken = false;
        while (logic.sysPhase != PhaseSetOver && !taken) {
            if (logic.sysPhase == PhaseThinkingOutCard) {
                const PLAYER_DATA& player = logic.GetPlayerData()[logic.m_nCurrentChair];
                const bool choosing = player.nState == PLAYER_CHOOSING;
                // In this phase a seat in PLAYER_CHOOSING has an offer to answer first; any other
                // state means it must discard. Only the discard question waits for the wall count,
                // so an after-draw position may come from early in a hand.
                if ((question == Question::AfterDraw && choosing) ||
                    (question == Question::Discard && !choosing && logic.m_nCountAllot >= 60)) {
                    // The copy is taken before the relay decides, so the stored position still has
                    // its question open. Its host is cleared because that object is local to this
                    // function.
                    positions.push_back(logic);
                    positions.back().SetHost(nullptr);
                    taken = true;
                }
            }
            auto move = relay.Decide();
            // No move, or a move that is refused, gives up this hand and goes on to the next seed.
            if (!move || !relay.Send(*move)) break;
        }
    }
    return positions;
}

// Each iteration answers one position; the counters give the 99th percentile.
template <typename Decide>
void RunDecisions(benchmark::State& state, std::vector<CGameLogical>& positions, Decide decide) {
    engine::LogCapture quiet(engine::LogCapture::Scope::Thread);
    std::vector<double> micros;
    // Room for 1,048,576 samples up front, so that growing the vector does not disturb the runs
    // below that count.
    micros.reserve(1 << 20);
    size_t i = 0;
    for (auto _ : state) {
        // Positions are reused in a ring: with 256 of them, the 257th iteration has i = 256 and
        // starts again at index 0. The list must not be empty.
        CGameLogical& logic = positions[i++ % positions.size()];
        const auto start = std::chrono::steady_clock::now();
        decide(logic);
        // The clock is read before push_back stores the value, so a sample covers the decision
        // alone. The log clearing below also falls outside it, though both count in the
        // benchmark's own time.
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        // The capture keeps every line; drop them now and then.
        if ((i & 1023) == 0) quiet.Clear();
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["p50_us"] = micros[micros.size() / 2];
        // With 1000 sorted samples this reads index 990, and the median index 500. Integer
        // division keeps the index below the size for any non-empty list.
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["max_us"] = micros.back();
    }
}

void BM_ChoosingOutCard(benchmark::State& state) {
    // The library may call this function several times for each level; the static list is built
    // once, so levels 2, 3 and 4 all answer the same positions, reached by level-4 play.
    static std::vector<CGameLogical> positions = Positions(Question::Discard, 256);
    const auto level = static_cast<std::uint8_t>(state.range(0));
    RunDecisions(state, positions, [&](CGameLogical& logic) {
        // A fresh robot for every answer carries nothing over from the previous position; its
        // setup is part of the timed span.
        Robot robot;
        robot.Init(&logic, logic.m_nCurrentChair);
        robot.SetAILevel(level);
        robot.ChoosingOutCard();
        benchmark::DoNotOptimize(robot.SelectedIndex());
    });
}
BENCHMARK(BM_ChoosingOutCard)->Arg(2)->Arg(3)->Arg(4);

void BM_ChoosingCommonAfterMo(benchmark::State& state) {
    static std::vector<CGameLogical> positions = Positions(Question::AfterDraw, 256);
    RunDecisions(state, positions, [&](CGameLogical& logic) {
        Robot robot;
        robot.Init(&logic, logic.m_nCurrentChair);
        // Bytes 1 to 3 of the seat's choose buffer are the offers the robot is asked about. No
        // level is set here, so the robot keeps the one it has after Init.
        const std::uint8_t* offers = logic.GetChooseBuf(logic.m_nCurrentChair);
        benchmark::DoNotOptimize(robot.ChoosingCommonAfterMo(offers[1], offers[2], offers[3]));
    });
}
BENCHMARK(BM_ChoosingCommonAfterMo);

// Every decision of level-4 robots over whole simulated hands (missing-suit
// rule, seeded hands): each iteration plays one hand and times each of its
// decisions; the counters give the mean and percentiles over all decisions,
// and over the discard decisions alone.
void BM_RobotDecisionsInPlay(benchmark::State& state) {
    engine::SetLogToStandardError(false);
    static auto store = engine::SettingsStore::OpenInMemory();
    std::vector<double> all;
    std::vector<double> discards;
    all.reserve(1 << 22);
    discards.reserve(1 << 21);
    NoHost host;
    std::uint32_t seed = 1;
    for (auto _ : state) {
        // Dealing and seating stay out of the benchmark's own time. The counters do not depend on
        // this, since they sum only the spans around Decide.
        state.PauseTiming();
        CGameLogical logic;
        logic.SetHost(&host);
        logic.SetSettingsStore(store.get());
        logic.OnInit(true, false, true, GFXY_JIAJIAYOU);
        logic.Random().SetSeed(seed++);
        logic.OnTableStatusToPlaying();
        logic.OnSceneStatusToPlaying(0, 1);
        RobotRelay relay(logic);
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, 4);
        state.ResumeTiming();
        while (logic.sysPhase != PhaseSetOver) {
            const auto start = std::chrono::steady_clock::now();
            const auto move = relay.Decide();
            const double micros =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            // The time is dropped when no move comes back, so the lists hold only decisions that
            // produced one.
            if (!move) break;
            all.push_back(micros);
            // A discard goes into both lists, so the overall figures include the discards.
            if (move->command == CLIENT_OUTCARD) discards.push_back(micros);
            if (!relay.Send(*move)) break;
        }
    }
    // Sorts the list in place, so the order of the decisions is lost. An empty list adds no
    // counters, and the prefix keeps the two sets apart: "mean_us" against "discard_mean_us".
    auto report = [&](std::vector<double>& times, const char* prefix) {
        if (times.empty()) return;
        std::sort(times.begin(), times.end());
        double sum = 0;
        for (double t : times) sum += t;
        const std::string name(prefix);
        state.counters[name + "mean_us"] = sum / static_cast<double>(times.size());
        state.counters[name + "p50_us"] = times[times.size() / 2];
        state.counters[name + "p99_us"] = times[times.size() * 99 / 100];
        state.counters[name + "max_us"] = times.back();
    };
    state.counters["decisions"] = static_cast<double>(all.size());
    report(all, "");
    report(discards, "discard_");
}
// The fixed count makes each run play seeds 1 to 3000, so the percentiles of two runs rest on the
// same seeds.
BENCHMARK(BM_RobotDecisionsInPlay)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// One whole hand at AI level 4 with the missing-suit rule, invariant checks included.
void BM_SimulatedHand(benchmark::State& state) {
    engine::SetLogToStandardError(false);
    simulate::Options options;
    options.missingSuit = true;
    simulate::Tally tally;
    std::uint64_t hand = 0;
    // The hand number moves on with each iteration, so no hand is repeated within a run, while the
    // tally adds up over all of them.
    for (auto _ : state) simulate::PlayHand(options, hand++, tally, nullptr);
    state.SetItemsProcessed(static_cast<std::int64_t>(hand));
    state.counters["violations"] = static_cast<double>(tally.invariantViolations);
}
BENCHMARK(BM_SimulatedHand)->Unit(benchmark::kMicrosecond);

// Hands per second of a whole run on T threads (scaling with the thread count).
void BM_SimulateThreads(benchmark::State& state) {
    engine::SetLogToStandardError(false);
    simulate::Options options;
    options.missingSuit = true;
    options.hands = 16000;
    options.threads = static_cast<unsigned>(state.range(0));
    std::uint64_t hands = 0;
    for (auto _ : state) {
        const auto summary = simulate::Run(options, nullptr);
        hands += summary.tally.hands;
        // The next run starts from another seed instead of repeating the same one.
        ++options.seed;
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(hands));
}
// The hands are played on worker threads, whose work the calling thread's CPU time would not show,
// so the rate is taken over wall-clock time.
BENCHMARK(BM_SimulateThreads)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
