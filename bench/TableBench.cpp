// The playing screen's cost: one frame of the busiest table (every wall
// stack, the three opponents' hands and drawn tiles, four meld rows, four
// full discard areas, the human's fourteen tiles, the tile on offer, the
// action bar, the seat marks, the timer and the achievement popup) drawn by
// the software renderer at 1138 x 640, as the headless runner draws; and the
// memory the process holds after a whole hand played by autoplay.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/ActionBatch.h"
#include "Classes/Layer/DeskCardsBatch.h"
#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/GameMenu.h"
#include "Classes/Layer/MarkBatch.h"
#include "Classes/Layer/TableAutoplay.h"
#include "Classes/Layer/TableSession.h"
#include "Classes/Layer/Timer.h"
#include "engine/audio/Audio.h"
#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace {

double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A table of level 1 on a fresh in-memory store, silent.
GameDesk* StartTable(std::uint32_t seed) {
    engine::SetLogToStandardError(false);
    engine::AudioEngine::Install(std::make_unique<engine::RecordingAudio>());
    engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
    engine::SettingsStore::Shared().SetInt(settings_keys::kCurrentGuanKa, 1);
    engine::SettingsStore::Shared().SetInt(settings_keys::kCoin, 50000);
    std::uint32_t draw = seed;
    CommonFunction::CreatePlayersByGuan(1, [&draw] { return draw = draw * 1103515245u + 12345u, draw >> 8; });
    TableSession::Reset();
    TableSession::Current().seed = seed;
    engine::Director::Instance().RunWithScene(GameCScene::create());
    auto* scene = static_cast<GameCScene*>(engine::Director::Instance().RunningScene());
    return scene->Desk();
}

PLAYER_DATA FullHand(std::uint8_t first) {
    PLAYER_DATA player{};
    std::memset(player.ShouCard, INVALID_CARD, sizeof player.ShouCard);
    for (auto& list : player.ShouCard) list[0] = 0;
    for (int i = 0; i < 13; ++i) {
        const std::uint8_t tile = static_cast<std::uint8_t>((first + 2 * i) % CARD_KINDS);
        CGameLogical::ListInsert(player.ShouCard[tile / 9], tile);
    }
    player.nShouCount = 13;
    player.nMoCard = first;
    return player;
}

// Every sprite of the table shown at once: more than any moment of a real
// hand holds (full walls and full discard areas never meet).
void ShowEverything(GameDesk& desk) {
    DeskCardsBatch* table = desk.Table();
    table->SetWallTaken(0);
    PLAYER_DATA players[GAME_PLAYER];
    STAND_CARD stands[GAME_PLAYER] = {};
    std::uint8_t discards[32];
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        players[seat] = FullHand(static_cast<std::uint8_t>(seat * 5));
        stands[seat].nStandCount = 4;
        for (int m = 0; m < 4; ++m) {
            stands[seat].nStandType[m] = m == 1 ? STAND_AN_GANG : STAND_MING_GANG;
            stands[seat].nStandCard[m] = static_cast<std::uint8_t>(seat * 6 + m);
        }
        for (int q = 0; q < 32; ++q) discards[q] = static_cast<std::uint8_t>((q * 7 + seat) % CARD_KINDS);
        table->SetCardTable(static_cast<std::uint8_t>(seat), 27, discards);
    }
    table->SetCardHand(players);
    table->SetCardStand(stands);
    table->ShowOutCard({2, 16});
    desk.Hand()->SetMyCard(players[0]);
    desk.Hand()->MoCardActive(players[0]);
    desk.Bar()->show(true, true, false, true, false);
    desk.TurnTimer()->SetVisible(true);
    desk.TurnTimer()->SetTime(30, 2);
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        desk.Marks()->SetMarkDingQue(seat, seat % 3);
        desk.Marks()->SetMarkHU(seat, HUTYPE_JIPIN);
    }
    desk.Marks()->SetMarkAction(1, CLIENT_PENG);
    desk.Menu()->ShowCJMessage(GameDesk::kGoodDealMessage);
}

void BM_TableFrameBusiest(benchmark::State& state) {
    engine::HeadlessRunner runner(1138, 640);
    GameDesk* desk = StartTable(1);
    runner.Step();
    ShowEverything(*desk);
    runner.Advance(1.0);  // the popup and the mark reach their places
    // Frozen there: the table's tick and the animations stop, drawing goes on.
    engine::Director::Instance().Pause();
    runner.Step();
    if (const char* shot = std::getenv("XUEZHAN_BENCH_SCREENSHOT")) runner.SaveScreenshot(shot);
    for (auto _ : state) {
        runner.Renderer().Invalidate();
        runner.Step();
    }
    state.counters["rss_mb"] = ResidentMegabytes();
    engine::Director::Instance().Reset();
}
BENCHMARK(BM_TableFrameBusiest)->Unit(benchmark::kMillisecond);

// A whole hand played by autoplay, drawn every frame: the memory held at its result.
void BM_WholeHandResidentMemory(benchmark::State& state) {
    for (auto _ : state) {
        engine::HeadlessRunner runner(1138, 640);
        GameDesk* desk = StartTable(5);
        TableAutoplay autoplay(4);
        for (int frame = 0; frame < 60 * 60 * 20 && desk->State() != DESK_GAME_OVER; ++frame) {
            autoplay.Step();
            runner.Step();
        }
        runner.Advance(1.0);
        state.counters["hand_over"] = desk->State() == DESK_GAME_OVER ? 1 : 0;
        state.counters["rss_mb"] = ResidentMegabytes();
        engine::Director::Instance().Reset();
    }
}
BENCHMARK(BM_WholeHandResidentMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
