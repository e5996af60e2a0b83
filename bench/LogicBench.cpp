// Win recognition and waiting lists of the rules engine.
#include <benchmark/benchmark.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/TileNotation.h"

namespace {

void SetHand(CGameLogical& logic, const char* text) {
    logic.InitData();
    logic.m_bFirstTurn = 0;
    logic.m_nBanker = 1;
    logic.m_nCurrentChair = 0;
    logic.m_nMoCount[0] = 2;
    auto tiles = notation::ParseTiles(text).value();
    PLAYER_DATA& player = logic.GetPlayerData()[0];
    for (std::uint8_t tile : tiles) CGameLogical::ListInsert(player.ShouCard[tile / 9], tile);
    player.nShouCount = static_cast<std::uint8_t>(tiles.size());
}

void BM_JudgeHu(benchmark::State& state, const char* hand) {
    CGameLogical logic;
    SetHand(logic, hand);
    for (auto _ : state) {
        benchmark::DoNotOptimize(logic.JudgeHu(0));
        logic.ClearHuCurt(0);
    }
}
BENCHMARK_CAPTURE(BM_JudgeHu, win_plain, "123m456m789m123s55s");
BENCHMARK_CAPTURE(BM_JudgeHu, win_one_suit, "11122233378999m");
BENCHMARK_CAPTURE(BM_JudgeHu, win_seven_pairs, "11223344556677p");
BENCHMARK_CAPTURE(BM_JudgeHu, no_win_two_suits, "1235689m134679s");
BENCHMARK_CAPTURE(BM_JudgeHu, no_win_one_suit, "11123456789935m");
BENCHMARK_CAPTURE(BM_JudgeHu, no_win_near_miss, "123m456m789m12s56s");

void BM_InitHuList(benchmark::State& state, const char* hand) {
    CGameLogical logic;
    SetHand(logic, hand);
    for (auto _ : state) {
        logic.InitHuList(0);
        benchmark::DoNotOptimize(logic.GetHuList(0)[0]);
    }
}
BENCHMARK_CAPTURE(BM_InitHuList, ready_nine_gates, "1112345678999m");
BENCHMARK_CAPTURE(BM_InitHuList, ready_two_suits, "123m456m789m23s55s");
BENCHMARK_CAPTURE(BM_InitHuList, not_ready, "1358m2469s13579s");

void BM_SetHuList(benchmark::State& state, const char* hand) {
    CGameLogical logic;
    SetHand(logic, hand);
    for (auto _ : state) {
        logic.SetHuList(0);
        benchmark::DoNotOptimize(logic.GetHuList(0)[0]);
    }
}
BENCHMARK_CAPTURE(BM_SetHuList, ready_nine_gates, "1112345678999m");
BENCHMARK_CAPTURE(BM_SetHuList, ready_two_suits, "123m456m789m23s55s");
BENCHMARK_CAPTURE(BM_SetHuList, not_ready, "1358m2469s1357s9s");

void BM_JudgeDajiao14(benchmark::State& state) {
    CGameLogical logic;
    SetHand(logic, "1122334455667m");
    logic.GetPlayerData()[0].nMoCard = 9 + 7;  // 8s
    for (auto _ : state) benchmark::DoNotOptimize(logic.JudgeDajiao(0));
}
BENCHMARK(BM_JudgeDajiao14);

}  // namespace
