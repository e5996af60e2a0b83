// MenuScene: the main menu, where the application starts and every screen
// returns to.
//
// Five items lead to the level map (through the loading screen), the settings
// screen, the help screen, the statistics page and the coin shop (an overlay
// on this screen). Each
// time the menu is built it gives the daily gift (with its dialog) and, on the
// very first start, the first-start coins (DailyGift), sets the volumes,
// starts its music and counts itself for the interstitial advertisement. The
// coin balance shows beside the shop and follows every change of it.
//
// The back key goes to the topmost thing that takes it: the shop's reward
// dialog, the shop, the gift dialog, the question before quitting (each
// closes as its cancel). On the bare menu it ends the application: on a
// phone at once, on the desktop after the question "退出游戏？" (Enter
// confirms). Enter confirms whichever dialog shows. The dialog is looked up by
// its tag whenever it is needed, never kept in a pointer: the gift dialog's
// confirm destroys it.
#pragma once

#include <memory>
#include <string_view>
#include <optional>

#include "Classes/Data/DailyGift.h"
#include "Classes/Layer/ParentLayer.h"
#include "engine/scene/SceneGraph.h"

class GameMessage;
class CStoreLayer;

class MenuScene : public engine::Layer {
public:
    std::string_view ClassName() const override { return "MenuScene"; }
    static constexpr int kDialogTag = 6;
    static constexpr int kAvatarTag = 2;
    static constexpr int kQuitTag = 7;
    static constexpr int kStoreNoticeTag = 8;
    static constexpr int kStoreTag = 999;
    static constexpr const char* kSheet = "Image/Menu_new/menu.plist";
    static constexpr const char* kMusic = "sound/gmain.mp3";

    // A new scene holding the main menu; the caller makes it the running scene.
    static std::unique_ptr<engine::Scene> scene();
    // Replaces the running scene by a new main menu (resuming a paused director first).
    static void GoToMenu();

    // The local time, logged as "%d年，%d月，%d日，%d时，%d分，%d秒"; the day of
    // the month, or 0 when the clock cannot be read.
    static int CurrentTimeNow();
    static std::optional<LocalTime> CurrentTime();

    void menuSingleSceneCallback(engine::MenuItem* item);
    void menuSetSceneCallback(engine::MenuItem* item);
    void menuHelpSceneCallback(engine::MenuItem* item);
    void menuStoreCallback(engine::MenuItem* item);
    void menuStatsCallback(engine::MenuItem* item);

    // The dialog while it exists (the gift dialog removes itself on confirm).
    GameMessage* Dialog() const;
    CStoreLayer* Store() const;
    // The question before the application ends (hidden until the back key asks it).
    GameMessage* QuitDialog() const;
    // The notice of a damaged save file moved aside, while it shows.
    GameMessage* StoreNotice() const;
    engine::Label* CoinLabel() const { return coinLabel_; }
    const MainMenuGrants& Grants() const { return grants_; }

    void OnKeyBackClicked() override;
    bool OnKeyPressed(engine::KeyCode code) override;
    // The quit question's answers.
    void onCancel(MessageType type);
    void onConfirm(MessageType type);

    MenuScene();

private:
    void Build();
    void RefreshCoins();
    MainMenuGrants grants_;
    engine::Label* coinLabel_ = nullptr;  // a child
    int shownCoins_ = -1;
};
