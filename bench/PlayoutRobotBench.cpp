// The decisions of AI level 6 (RobotPlayout) in real play: one level-6 seat
// against three level-5 seats under the missing-suit rule. Every position
// where the level-6 seat was asked something in those hands (missing suit,
// discard, after its draw, claims) is answered once more, on one core, its
// wiped table built from the records included; the counters give the
// median, the 99th percentile and the slowest, over all positions and by kind.
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotPlayout.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tools/cli/Simulate.h"

namespace {

class NoHost : public GameLogicHost {
public:
    void OnLogicOver() override {}
    void OnGetExCard() override {}
};

enum class Question { MissingSuit, Discard, AfterDraw, Claim, All };

struct Position {
    CGameLogical logic;
    Question question;
};

constexpr std::uint64_t kHands = 60;

// Every position of seeded hands where the level-6 seat 0 is asked something.
const std::vector<std::unique_ptr<Position>>& Positions() {
    static const auto positions = [] {
        engine::SetLogToStandardError(false);
        auto store = engine::SettingsStore::OpenInMemory();
        engine::LogCapture quiet(engine::LogCapture::Scope::Thread);
        std::vector<std::unique_ptr<Position>> out;
        NoHost host;
        for (std::uint64_t hand = 0; hand < kHands; ++hand) {
            CGameLogical logic;
            logic.SetHost(&host);
            logic.SetSettingsStore(store.get());
            logic.OnInit(true, false, true, GFXY_JIAJIAYOU);
            logic.Random().SetSeed(simulate::HandSeed(13, hand));
            logic.OnTableStatusToPlaying();
            logic.OnSceneStatusToPlaying(0, 1);
            RobotRelay relay(logic);
            relay.SetRobot(0, kPlayoutLevel);
            for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, kSightedLevel);
            for (int step = 0; step < 1000 && logic.sysPhase != PhaseSetOver; ++step) {
                auto move = relay.Decide();
                if (!move) break;
                if (move->seat == 0) {
                    Question question = Question::Claim;
                    if (logic.sysPhase == PhaseDingQue) question = Question::MissingSuit;
                    if (logic.sysPhase == PhaseThinkingOutCard)
                        question = logic.GetPlayerData()[0].nState == PLAYER_CHOOSING ? Question::AfterDraw : Question::Discard;
                    out.push_back(std::make_unique<Position>(Position{logic, question}));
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

std::uint8_t Decide(Position& position) {
    const SeatTable table(position.logic, 0);
    switch (position.question) {
    case Question::MissingSuit: return RobotPlayout::DingQue(table);
    case Question::Discard: return RobotPlayout::ChoosingOutCard(table);
    case Question::AfterDraw: return RobotPlayout::ChoosingCommonAfterMo(table).byte0;
    default: return RobotPlayout::ChoosingCommon(table);
    }
}

// One iteration answers every position of the chosen kind once, each timed.
void BM_PlayoutDecision(benchmark::State& state, Question question) {
    std::vector<Position*> chosen;
    for (const auto& p : Positions()) {
        if (question == Question::All || p->question == question) chosen.push_back(p.get());
    }
    if (chosen.empty()) {
        state.SkipWithError("no positions");
        return;
    }
    std::vector<double> micros;
    for (auto _ : state) {
        for (Position* position : chosen) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(Decide(*position));
            micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["positions"] = static_cast<double>(chosen.size());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
}
BENCHMARK_CAPTURE(BM_PlayoutDecision, all, Question::All)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayoutDecision, missing_suit, Question::MissingSuit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayoutDecision, discard, Question::Discard)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayoutDecision, after_draw, Question::AfterDraw)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlayoutDecision, claim, Question::Claim)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
