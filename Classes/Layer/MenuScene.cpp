#include "Classes/Layer/MenuScene.h"

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/GameConfigs.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/CStoreLayer.h"
#include "Classes/Layer/GameMessage.h"
#include "Classes/Layer/GameStatsLayer.h"
#include "Classes/Layer/HelpScene.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Layer/SetScene.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;
namespace keys = settings_keys;

std::unique_ptr<engine::Scene> MenuScene::scene() {
    auto scene = std::make_unique<engine::Scene>();
    auto menu = std::make_unique<MenuScene>();
    MenuScene* raw = scene->AddChild(std::move(menu));
    raw->Build();
    return scene;
}

void MenuScene::GoToMenu() {
    // A paused director would leave the next screen frozen.
    Director::Instance().Resume();
    Director::Instance().ReplaceScene(scene());
}

MenuScene::MenuScene() = default;

std::optional<LocalTime> MenuScene::CurrentTime() {
    std::optional<LocalTime> now = ReadLocalClock();
    if (now)
        engine::DebugLog("%d年，%d月，%d日，%d时，%d分，%d秒", now->year, now->month, now->day, now->hour, now->minute,
                         now->second);
    return now;
}

int MenuScene::CurrentTimeNow() {
    std::optional<LocalTime> now = CurrentTime();
    return now ? now->day : 0;
}

void MenuScene::Build() {
    SetKeypadEnabled(true);
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile(kSheet);

    auto dialog = GameMessage::create(nullptr);
    AddChild(std::move(dialog), 6, kDialogTag);

    const engine::Size win = Director::Instance().WinSize();
    const float w = win.width, h = win.height;
    engine::DebugLog("WinSize:%f,%f", w, h);

    auto background = engine::Sprite::Create("Image/Menu_new/frame_mainmenu.jpg");
    background->SetPosition(0.5f * w, 0.5f * h);
    AddChild(std::move(background), 0);

    auto menu = engine::Menu::Create();
    auto item = [&](const char* normal, const char* pressed, float x, float y, void (MenuScene::*callback)(engine::MenuItem*)) {
        auto button = engine::MenuItemSprite::CreateWithFrames(normal, pressed, {},
                                                               [this, callback](engine::MenuItem* pressedItem) {
                                                                   (this->*callback)(pressedItem);
                                                               });
        button->SetAnchorPoint({0.5f, 0.0f});
        button->SetPosition(x * w, y * h);
        menu->AddItem(std::move(button));
    };
    item("djcg1_x.png", "djcg2_x.png", 0.5f, 0.30f, &MenuScene::menuSingleSceneCallback);
    item("gameset1_x.png", "gameset2_x.png", 0.25f, 0.15f, &MenuScene::menuSetSceneCallback);
    item("help_x.png", "help_2_x.png", 0.75f, 0.15f, &MenuScene::menuHelpSceneCallback);
    item("gameshop1_x.png", "gameshop1_x.png", 0.5f, 0.05f, &MenuScene::menuStoreCallback);
    // The statistics button sits between the shop and the level button, clear of both.
    item("stats_x.png", "stats_2_x.png", 0.5f, 0.18f, &MenuScene::menuStatsCallback);
    menu->SetPosition(0, 0);
    AddChild(std::move(menu), 1);

    const PLAYER user = CommonFunction::GetUser();
    if (user.nID != 0) {
        auto avatar = engine::Sprite::CreateWithFrameName(user.szIco);
        avatar->SetPosition(0.28f * w, 0.57f * h);
        AddChild(std::move(avatar), 2, kAvatarTag);
    }

    // The daily gift, then the first start: a fresh install shows the gift and ends with 3000.
    grants_ = DailyGift::Apply(CurrentTime());
    if (grants_.dailyGift)
        if (GameMessage* shown = Dialog()) shown->SetMessageType(MSG_DAILY_GIFT);

    engine::SettingsStore& store = engine::SettingsStore::Shared();
    // A damaged save file found at start: the player is told once where it went.
    if (const std::string aside = store.TakeMovedAsideNotice(); !aside.empty()) {
        auto notice = GameMessage::create(nullptr);
        notice->ShowStoreMovedAside(aside);
        AddChild(std::move(notice), 7);
    }
    engine::AudioEngine& audio = engine::AudioEngine::Instance();
    audio.SetBackgroundMusicVolume(float(store.GetInt(keys::kMusicVolume, 100)) * 0.01f);
    audio.SetEffectsVolume(float(store.GetInt(keys::kEffectVolume, 100)) * 0.01f);
    audio.PlayBackgroundMusic(kMusic, true);

    if (GameConfigs::getInstance()->CountScreenForInterstitial(InterstitialScreen::Main))
        PlatformHandler::getInstance()->showInterstitialAd();
}

GameMessage* MenuScene::Dialog() const { return dynamic_cast<GameMessage*>(GetChildByTag(kDialogTag)); }

CStoreLayer* MenuScene::Store() const { return dynamic_cast<CStoreLayer*>(GetChildByTag(kStoreTag)); }

void MenuScene::menuSingleSceneCallback(engine::MenuItem*) { LoadingScene::ReplaceWithLoading(TARGET_GUANKA); }

void MenuScene::menuSetSceneCallback(engine::MenuItem*) {
    Director::Instance().Resume();
    Director::Instance().ReplaceScene(SetScene::scene());
}

void MenuScene::menuHelpSceneCallback(engine::MenuItem*) {
    Director::Instance().Resume();
    Director::Instance().ReplaceScene(HelpScene::scene());
}

void MenuScene::menuStatsCallback(engine::MenuItem*) { Director::Instance().ReplaceScene(GameStatsLayer::scene()); }

void MenuScene::menuStoreCallback(engine::MenuItem*) {
    // One shop at a time: a second would pay one video twice.
    if (Store()) return;
    AddChild(CStoreLayer::create(), 999, kStoreTag);
}

void MenuScene::OnKeyBackClicked() {
    // The main menu's back key ends the application at once.
    engine::DebugLog("MenuScene: back key, the application ends");
    Director::Instance().End();
}
