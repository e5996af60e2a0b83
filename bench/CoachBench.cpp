// The coach's time: a hint at the table (one decision weighed) must be ready
// within 300 ms on one core, the review of a whole hand within 5 s.
//
// BM_HintEachDecision weighs every decision of seat 0 in the recorded hand,
// one after the other, and reports the slowest and the mean per decision
// (`worst_ms`, `mean_ms`) beside the target (`target_ms`). BM_ReviewHand
// reviews the whole hand as the result panel's 复盘 does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include "Classes/Data/HandReplay.h"
#include "Classes/Data/HandReview.h"
#include "Classes/Robot/Coach.h"

namespace {

HandRecord Fixture() {
    std::ifstream in(std::string(XUEZHAN_FIXTURES) + "/review/kongs_and_a_pass.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    return *ParseHandRecord(text.str(), &error);
}

// The records at each decision of seat 0.
std::vector<CGameLogical> Decisions(const HandRecord& record) {
    std::vector<CGameLogical> out;
    HandReplay replay(record);
    for (int step = 0; step < replay.StepCount(); ++step) {
        replay.GoTo(step);
        if (record.commands[static_cast<size_t>(step)].seat == 0 &&
            coach::QuestionOf(replay.Logic(), 0) != coach::Question::None)
            out.push_back(replay.Logic());
    }
    return out;
}

void BM_HintEachDecision(benchmark::State& state) {
    const std::vector<CGameLogical> decisions = Decisions(Fixture());
    double worst = 0, total = 0;
    int count = 0;
    for (auto _ : state) {
        for (const CGameLogical& logic : decisions) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(coach::Weigh(logic, 0, 0));
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            worst = std::max(worst, ms);
            total += ms;
            ++count;
        }
    }
    state.counters["decisions"] = static_cast<double>(decisions.size());
    state.counters["worst_ms"] = worst;
    state.counters["mean_ms"] = count ? total / count : 0.0;
    state.counters["target_ms"] = 300;
}
BENCHMARK(BM_HintEachDecision)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReviewHand(benchmark::State& state) {
    const HandRecord record = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(ReviewHand(record, 1u, 0));
    state.counters["target_ms"] = 5000;
}
BENCHMARK(BM_ReviewHand)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every seat's decisions: four times the work of a review at the table.
void BM_ReviewHandAllSeats(benchmark::State& state) {
    const HandRecord record = Fixture();
    for (auto _ : state) benchmark::DoNotOptimize(ReviewHand(record, 0xFu, 0));
}
BENCHMARK(BM_ReviewHandAllSeats)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
