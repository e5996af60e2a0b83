// The decisions of AI level 5 (RobotSighted) over the positions of simulated
// hands: one sighted seat against three level-3 seats under the missing-suit
// rule. Every decision the sighted seat met in those hands is timed (its view
// built from the records included); the counters give the median, the 99th
// percentile and the slowest.
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"
#include "Classes/Robot/RobotSighted.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tools/cli/Simulate.h"

namespace {

class NoHost : public GameLogicHost {
public:
    void OnLogicOver() override {}
    void OnGetExCard() override {}
};

// All is only a filter for BM_SightedDecision; a stored position carries one of the other three.
enum class Question { Discard, AfterDraw, Claim, All };

struct Position {
    CGameLogical logic;
    std::uint8_t seat;
    Question question;
};

// Every position of seeded hands where the sighted seat 0 is asked something.
const std::vector<std::unique_ptr<Position>>& Positions() {
    // Built on first use and then shared by the four registered benchmarks, so the 400 hands are
    // played once per process.
    static const auto positions = [] {
        engine::SetLogToStandardError(false);
        auto store = engine::SettingsStore::OpenInMemory();
        engine::LogCapture quiet(engine::LogCapture::Scope::Thread);
        std::vector<std::unique_ptr<Position>> out;
        NoHost host;
        for (std::uint64_t hand = 0; hand < 400; ++hand) {
            CGameLogical logic;
            logic.SetHost(&host);
            logic.SetSettingsStore(store.get());
            logic.OnInit(true, false, true, GFXY_JIAJIAYOU);
            // The seed follows from a fixed base and the hand number, so every run of the program
            // asks for the same hands.
            logic.Random().SetSeed(simulate::HandSeed(11, hand));
            logic.OnTableStatusToPlaying();
            logic.OnSceneStatusToPlaying(0, 1);
            RobotRelay relay(logic);
            relay.SetRobot(0, kSightedLevel);
            for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, 3);
            // The step limit bounds a hand that does not reach PhaseSetOver.
            for (int step = 0; step < 1000 && logic.sysPhase != PhaseSetOver; ++step) {
                auto move = relay.Decide();
                if (!move) break;
                // Positions from PhaseDingQue are left out because Decide below has no answer for
                // that phase; the relay still plays those moves.
                if (move->seat == 0 && logic.sysPhase != PhaseDingQue) {
                    // A question to seat 0 outside the discard phase counts as a claim. Inside
                    // that phase, the seat's state tells an offer after the draw from a plain
                    // discard.
                    Question question = Question::Claim;
                    if (logic.sysPhase == PhaseThinkingOutCard)
                        question = logic.GetPlayerData()[0].nState == PLAYER_CHOOSING ? Question::AfterDraw : Question::Discard;
                    // Copied before Send changes the logic, so the question is still open. The
                    // host and the store are local to this lambda, which is why both pointers are
                    // cleared on the copy.
                    out.push_back(std::make_unique<Position>(Position{logic, 0, question}));
                    out.back()->logic.SetHost(nullptr);
                    out.back()->logic.SetSettingsStore(nullptr);
                }
                if (!relay.Send(*move)) break;
                if ((step & 255) == 0) quiet.Clear();
            }
        }
        return out;
    }();
    return positions;
}

// Building the view is inside the timed call, so its cost counts with the decision. Claim takes
// the default branch.
std::uint8_t Decide(Position& position) {
    const SightedView view = BuildSightedView(position.logic, position.seat);
    switch (position.question) {
    case Question::Discard: return RobotSighted::ChoosingOutCard(view);
    case Question::AfterDraw: return RobotSighted::ChoosingCommonAfterMo(view).byte0;
    default: return RobotSighted::ChoosingCommon(view);
    }
}

// Each iteration answers one position of the chosen kind, in the order met.
void BM_SightedDecision(benchmark::State& state, Question question) {
    std::vector<Position*> chosen;
    for (const auto& p : Positions()) {
        // Plain pointers are enough here, since the static list owns the positions and does not
        // change once built.
        if (question == Question::All || p->question == question) chosen.push_back(p.get());
    }
    // Leaving here also keeps the modulo in the loop from dividing by zero.
    if (chosen.empty()) {
        state.SkipWithError("no positions");
        return;
    }
    std::vector<double> micros;
    micros.reserve(1 << 20);
    size_t i = 0;
    for (auto _ : state) {
        // Kinds with few positions are simply gone through more often: with 40 of them, the 41st
        // iteration returns to the first.
        Position& position = *chosen[i++ % chosen.size()];
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Decide(position));
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(micros.begin(), micros.end());
    state.counters["positions"] = static_cast<double>(chosen.size());
    state.counters["p50_us"] = micros[micros.size() / 2];
    // With 250 samples, 250 * 99 / 100 gives index 247, counted from the fastest.
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["max_us"] = micros.back();
}
// The four entries differ only in the filter; "all" keeps the mix of questions as the hands
// produced it.
BENCHMARK_CAPTURE(BM_SightedDecision, all, Question::All);
BENCHMARK_CAPTURE(BM_SightedDecision, discard, Question::Discard);
BENCHMARK_CAPTURE(BM_SightedDecision, after_draw, Question::AfterDraw);
BENCHMARK_CAPTURE(BM_SightedDecision, claim, Question::Claim);

}  // namespace
