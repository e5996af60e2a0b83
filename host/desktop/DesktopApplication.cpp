/*
 * Starts the desktop game and quiets it while its window is away. Launch takes one of two paths:
 * the demo scene alone, or the game, for which it prepares the chosen level's saved state, the
 * table session and the hooks before handing over to game_. The hooks capture this object and run
 * later, from the frame loop, a script or a scene dump, and share autoplay_ and the list of
 * effects. The background and foreground calls work as a pair guarded by inBackground_.
 */
#include "host/desktop/DesktopApplication.h"

#include <filesystem>
#include <random>

#include <nlohmann/json.hpp>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/HandHistory.h"
#include "Classes/Data/MyTinyXmlParser.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/HintPanel.h"
#include "Classes/Layer/ReviewPanel.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Layer/ReplayViewer.h"
#include "Classes/Layer/TableAutoplay.h"
#include "Classes/Layer/TableSession.h"
#include "Classes/Robot/RobotLevels.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/settings/SettingsStore.h"
#include "host/desktop/DemoScene.h"

namespace desktop {

using namespace engine;

std::vector<std::string> DesktopApplication::RequiredAssets() {
    return {"Image/MJ_new/mjtt.plist", "Image/MJ_new/mjtt.png", "Image/Net/Chat/chat.plist",
            "Image/Menu_new/number.fnt", "Image/Menu_new/menu.plist", "Image/GK_new/guanka.plist",
            "guanka.xml", "cj.xml", "help.xml"};
}

DesktopApplication::DesktopApplication() = default;
DesktopApplication::~DesktopApplication() = default;

bool DesktopApplication::ApplicationDidFinishLaunching() {
    Director& director = Director::Instance();
    director.SetAnimationInterval(1.0 / 60.0);
    // Autoplay plays the robots' levels; a script naming another is refused.
    SetHighestAutoplayLevel(kHighestAILevel);
    // The demo path returns before any setting is written or hook installed, so level, seed and
    // recordFolder have no effect on it.
    if (!showTable) {
        const Size frame = director.FrameSize();
        DebugLog("ScreenSize width:%f, height:%f", static_cast<double>(frame.width), static_cast<double>(frame.height));
        director.SetDesignResolutionSize({1138, 640}, ResolutionPolicy::ShowAll);
        director.RunWithScene(demo::CreateDemoScene());
        return true;
    }
    if (level > 0) {
        const GUAN_KA chosen = CommonFunction::GetGuanKa(level);
        // Checked before the store is touched: an unknown level ends the launch with the saved
        // settings as they were.
        if (!chosen.bValid) {
            ReportProblem("xuezhan: there is no level %d in guanka.xml (it has %d)", level,
                          MyTinyXmlParser::GetGuanKaCount());
            return false;
        }
        SettingsStore& store = SettingsStore::Shared();
        // The first start's coins, which the main menu grants when it comes first.
        if (store.GetBool(settings_keys::kFirstRun, true)) {
            DebugLog("*****App First Run*****");
            // The flag is cleared along with the grant, so a later start finds it false and leaves
            // the coin balance alone.
            store.SetBool(settings_keys::kFirstRun, false);
            store.SetInt(settings_keys::kCoin, 3000);
        }
        store.SetInt(settings_keys::kCurrentGuanKa, level);
        // A level started afresh gets new opponents, as the level map draws them;
        // a run in progress keeps its own.
        if (CommonFunction::GetGuanKaStats(level).nSet == 0) {
            // std::mt19937 gives a fixed sequence for a given seed, so the same seed feeds the
            // same numbers to the drawing of opponents.
            std::mt19937 random(seed);
            CommonFunction::CreatePlayersByGuan(level, [&random] { return static_cast<std::uint32_t>(random()); });
        }
        // Has to be set before game_ launches at the end of this method. Without a level it is
        // left unset, and game_ chooses its own first scene.
        game_.SetFirstScene([] { return LoadingScene::scene(TARGET_GAME); });
    }
    TableSession& session = TableSession::Current();
    session.seed = seed;
    session.recordDir = recordFolder;
    session.historyDir = (std::filesystem::path(SettingsStore::DataFolder()) / HandHistory::kFolderName).string();
    // The sounds GameDesk::preloadAllEffects loads, spread over the first frames.
    effectsToLoad_.clear();
    for (const std::string& sound : CommonFunction::TableSounds()) {
        // The other names keep the order of TableSounds, and PreloadNextEffect loads them in that
        // order.
        if (sound != "sound/gaming.mp3") effectsToLoad_.push_back(sound);
    }
    effectsLoaded_ = 0;

    // Zero or a negative level switches autoplay off. Any other level builds a new TableAutoplay
    // that replaces a running one, so pointers taken from Autoplay() do not survive a call of this
    // hook.
    SetAutoplayHook([this](int robotLevel) {
        if (robotLevel <= 0) {
            autoplay_.reset();
            DebugLog("autoplay off");
        } else {
            autoplay_ = std::make_unique<TableAutoplay>(robotLevel);
            DebugLog("autoplay on: robot level %d plays seat 0", robotLevel);
        }
    });
    SetFrameHook([this](double) {
        PreloadNextEffect();
        // Tested on each frame because the hook above can create or drop the player between two
        // frames.
        if (autoplay_) autoplay_->Step();
    });
    SetDumpHook("table", [this](nlohmann::json& dump) {
        auto* scene = dynamic_cast<GameCScene*>(Director::Instance().RunningScene());
        GameDesk* desk = scene ? scene->Desk() : nullptr;
        // On any other screen the dump simply gets no "table" key; dynamic_cast also gives null
        // when no scene is running.
        if (!desk) return;
        const CGameLogical& logic = desk->Logic();
        const CGameLogical& records = logic;
        nlohmann::json table;
        table["level"] = desk->Level().nGuanKaID;
        table["hand"] = TableSession::Current().handsDealt;
        table["state"] = desk->State();
        table["countdown"] = desk->Countdown();
        table["phase"] = logic.sysPhase;
        table["current"] = logic.m_nCurrentChair;
        table["dealer"] = logic.m_nBanker;
        table["wall_position"] = logic.m_nCountAllot;
        table["refused_commands"] = desk->RefusedCommands();
        nlohmann::json totals = nlohmann::json::array();
        for (int seat = 0; seat < GAME_PLAYER; ++seat) totals.push_back(records.GetScore()[seat].lScore);
        table["totals"] = totals;
        table["end_reason"] = logic.GetEndReason();
        table["autoplay"] = autoplay_ ? autoplay_->Level() : 0;
        if (autoplay_) table["autoplay_decisions"] = autoplay_->Decisions();
        // The "replay" key exists just while the viewer is open, so its presence tells a reader of
        // the dump that a replay is on screen.
        if (const ReplayViewer* replay = desk->Replay(); replay && replay->IsOpen()) {
            table["replay"] = {{"step", replay->Step()},
                               {"steps", replay->StepCount()},
                               {"playing", replay->IsPlaying()},
                               {"speed", replay->Speed()},
                               {"caption", replay->StepText()}};
            // Added after the assignment above, which replaces the whole "replay" object and would
            // wipe out keys set earlier.
            const ReplayViewer::Shown shown = replay->CountShown();
            table["replay"]["shown"] = {{"hands", shown.hands},     {"melds", shown.melds},
                                        {"discards", shown.discards}, {"wall", shown.wall},
                                        {"offer", shown.offer}};
            if (const ReviewPanel* review = replay->Review()) table["replay"]["review"] = review->Describe();
        }
        if (const HintPanel* hint = desk->Hint()) table["hint"] = hint->Describe();
        dump["table"] = table;
    });
    // The requests to the host, the view, the screens of the loading screen, the first scene.
    return game_.ApplicationDidFinishLaunching();
}

void DesktopApplication::PreloadNextEffect() {
    // Frames one and two raise framesSeen_ to 1 and 2 and return; frame three loads index 0. With
    // ten sounds the last is loaded on frame twelve. After that the first test is true and the
    // counter is no longer touched.
    if (effectsLoaded_ >= effectsToLoad_.size() || ++framesSeen_ < 3) return;
    AudioEngine::Instance().PreloadEffect(effectsToLoad_[effectsLoaded_++]);
}

void DesktopApplication::ApplicationDidEnterBackground() {
    // A second notice in a row must not get through: it would find the music already paused, set
    // musicPausedByBackground_ to false, and the music would stay silent on return.
    if (inBackground_) return;
    inBackground_ = true;
    Director::Instance().StopAnimation();
    AudioEngine& audio = AudioEngine::Instance();
    // Read before pausing, since afterwards the answer would no longer tell whether the music had
    // been running.
    musicPausedByBackground_ = audio.IsBackgroundMusicPlaying();
    if (musicPausedByBackground_) audio.PauseBackgroundMusic();
    audio.PauseAllEffects();
}

void DesktopApplication::ApplicationWillEnterForeground() {
    // A foreground notice with no background notice before it changes nothing, so the animation is
    // not started a second time.
    if (!inBackground_) return;
    inBackground_ = false;
    Director::Instance().StartAnimation();
    AudioEngine& audio = AudioEngine::Instance();
    if (musicPausedByBackground_) audio.ResumeBackgroundMusic();
    musicPausedByBackground_ = false;
    audio.ResumeAllEffects();
}

}  // namespace desktop
