#include "host/desktop/DesktopApplication.h"

#include <ctime>
#include <random>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/TableSession.h"
#include "engine/audio/Audio.h"
#include "engine/settings/SettingsStore.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "host/desktop/DemoScene.h"
#include "host/desktop/TableScene.h"

namespace desktop {

using namespace engine;

std::vector<std::string> DesktopApplication::RequiredAssets() {
    return {"Image/MJ_new/mjtt.plist", "Image/MJ_new/mjtt.png", "Image/Net/Chat/chat.plist",
            "Image/Menu_new/number.fnt", "Image/Menu_new/menu.plist", "Image/GK_new/guanka.plist",
            "guanka.xml", "cj.xml", "help.xml"};
}

bool DesktopApplication::ApplicationDidFinishLaunching() {
    Director& director = Director::Instance();
    director.SetAnimationInterval(1.0 / 60.0);
    if (!showTable) {
        director.SetDesignResolutionSize({1138, 640}, ResolutionPolicy::ExactFit);
        director.RunWithScene(demo::CreateDemoScene());
        return true;
    }
    TableSession& session = TableSession::Current();
    if (seedGiven) session.seed = seed;
    session.recordDir = recordFolder;
    if (level > 0) {
        // The level's table at once, as if it had been chosen on the map.
        const int chosen = level;
        game_.SetFirstScene([chosen]() -> std::unique_ptr<Scene> {
            SettingsStore& store = SettingsStore::Shared();
            store.SetInt(settings_keys::kCurrentGuanKa, chosen);
            if (store.GetInt(settings_keys::PlayerKey(settings_keys::kPlayerWord, chosen, 0), 0) == 0) {
                std::mt19937 random(TableSession::Current().seed.value_or(static_cast<std::uint32_t>(std::time(nullptr))));
                CommonFunction::CreatePlayersByGuan(chosen, [&random] { return static_cast<std::uint32_t>(random()); });
            }
            return GameCScene::create();
        });
    }
    SetAutoplayHook([this](int aiLevel) {
        if (aiLevel <= 0) autoplay_.reset();
        else if (autoplay_) autoplay_->SetLevel(aiLevel);
        else autoplay_ = std::make_unique<TableAutoplay>(aiLevel);
    });
    SetFrameHook([this](double) {
        if (autoplay_) autoplay_->Step();
    });
    return game_.ApplicationDidFinishLaunching();
}

void DesktopApplication::ApplicationDidEnterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    Director::Instance().StopAnimation();
    AudioEngine& audio = AudioEngine::Instance();
    musicPausedByBackground_ = audio.IsBackgroundMusicPlaying();
    if (musicPausedByBackground_) audio.PauseBackgroundMusic();
    audio.PauseAllEffects();
}

void DesktopApplication::ApplicationWillEnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    Director::Instance().StartAnimation();
    AudioEngine& audio = AudioEngine::Instance();
    if (musicPausedByBackground_) audio.ResumeBackgroundMusic();
    musicPausedByBackground_ = false;
    audio.ResumeAllEffects();
}

}  // namespace desktop
