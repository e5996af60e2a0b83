// The level map's cost while it scrolls: one frame of the level-map scene
// during its page turn (a drag of more than 40 units moves the whole map of
// twelve levels, their stars and the page marks in 0.5 s), ticked and drawn
// by the software renderer at 1138 x 640, as the headless runner draws. Every
// frame of the move is a new picture, so none is left out as unchanged; when
// a turn ends the next drag starts another, back and forth.
#include <benchmark/benchmark.h>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GuanKaLayer.h"
#include "Classes/Layer/GuanKaScene.h"
#include "engine/audio/Audio.h"
#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/settings/SettingsStore.h"

namespace {

void BM_LevelMapScrollFrame(benchmark::State& state) {
    engine::SetLogToStandardError(false);
    engine::AudioEngine::Install(std::make_unique<engine::RecordingAudio>());
    engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    store.SetInt(settings_keys::kCoin, 50000);
    // Every level open and passed with stars: the most the map draws.
    for (int level = 1; level <= 12; ++level) {
        store.SetBool(settings_keys::Format(settings_keys::kGuanKaLock, level), false);
        store.SetInt(settings_keys::Format(settings_keys::kGuanKaStar, level), 1 + level % 3);
    }
    engine::HeadlessRunner runner(1138, 640);
    engine::Director::Instance().RunWithScene(GuanKaScene::create());
    auto* scene = static_cast<GuanKaScene*>(engine::Director::Instance().RunningScene());
    GuanKaLayer* map = scene->Map();
    runner.Advance(0.5);
    bool forward = true;
    long frames = 0, moving = 0;
    for (auto _ : state) {
        if (!map->IsMoving()) {
            const float from = forward ? 800.0f : 300.0f, to = forward ? 300.0f : 800.0f;
            runner.TouchDown({from, 300});
            runner.TouchMove({to, 300});
            runner.TouchUp({to, 300});
            forward = !forward;
        }
        runner.Step();
        ++frames;
        moving += map->IsMoving();
    }
    state.counters["moving_share"] = frames ? static_cast<double>(moving) / static_cast<double>(frames) : 0.0;
    engine::Director::Instance().Reset();
}
BENCHMARK(BM_LevelMapScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
