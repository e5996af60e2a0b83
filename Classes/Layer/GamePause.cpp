/*
 * Builds a hidden pause overlay once and refills its texts from the stored data each time Pause()
 * is called. Pause() stops the director, tells the menu, calls Renew() and then shows the layer;
 * the button callbacks pass control on to GameMenu, which carries out the restart, the replay and
 * the leaving. The layer keeps a raw pointer to that menu, so the menu has to outlive it. playing_
 * and status_, set from outside, decide whether leaving asks first.
 */
#include "Classes/Layer/GamePause.h"

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameMenu.h"
#include "Classes/Layer/ScreenGeometry.h"
#include "Classes/Layer/TouchBands.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;

std::unique_ptr<GamePause> GamePause::create(GameMenu* menu) {
    auto pause = std::make_unique<GamePause>(menu);
    // The labels and replay_ stay null until Build() has run, and Renew() needs them, so a usable
    // panel comes from create().
    pause->Build();
    return pause;
}

GamePause::GamePause(GameMenu* menu) : menu_ui::ModalLayer({0, 0, 0, 150}, touch_bands::kPause), menu_(menu) {}

void GamePause::Build() {
    const engine::Size win = Director::Instance().WinSize();
    menu_ui::EnsureFrames("continue1.png", "Image/MJ_new/mjtt.plist");
    auto frame = engine::Sprite::Create(menu_ui::IsTablet() ? "Image/Menu_new/frame_pause_ipad.png"
                                                            : "Image/Menu_new/frame_pause.png");
    frame->SetPosition(screen_geometry::Centre(win));
    // Read before the frame is moved away; every vertical offset below is a fraction of this
    // height, so the layout follows whichever picture was loaded.
    const float fh = frame->ContentSize().height;
    AddChild(std::move(frame), 0);

    auto title = menu_ui::MakeLabel("", "Verdana-Bold", menu_ui::ByDev(14), {255, 86, 116});
    title->SetPosition(win.width * 0.5f, win.height * 0.5f + 0.37f * fh);
    title_ = AddChild(std::move(title), 1);
    // The four progress lines and the coins fit between the title and the
    // resume button at these sizes (13 scaled would overlap them).
    auto progress = menu_ui::MakeLabel("", "Verdana", menu_ui::ByDev(10), {255, 250, 105});
    progress->SetPosition(win.width * 0.5f, win.height * 0.5f + 0.15f * fh);
    progress_ = AddChild(std::move(progress), 1);
    auto coins = menu_ui::MakeLabel("", "Verdana-Bold", menu_ui::ByDev(11), {255, 180, 0});
    coins->SetPosition(win.width * 0.5f, win.height * 0.5f + 0.3f * fh);
    coins_ = AddChild(std::move(coins), 1);

    // Four buttons, a little smaller than their pictures so that they fit
    // between the coins and the frame's lower edge.
    engine::Menu* buttons = AddControls(3);
    auto place = [&](const char* normal, const char* pressed, const char* disabled, float dy,
                     void (GamePause::*handler)()) {
        // The handlers are virtual, so calling through the member pointer still reaches an
        // override in a derived class.
        auto item = engine::MenuItemSprite::CreateWithFrames(normal, pressed, disabled,
                                                             [this, handler](engine::MenuItem*) { (this->*handler)(); });
        item->SetScale(0.9f);
        item->SetPosition(win.width * 0.5f, win.height * 0.5f + dy * fh);
        return buttons->AddItem(std::move(item));
    };
    place("continue1.png", "continue2.png", "", -0.03f, &GamePause::menuResumeCallback);
    place("regk1.png", "regk2.png", "", -0.155f, &GamePause::menuReGKCallback);
    menu_ui::EnsureFrames("replay_pause.png", "Image/MJ_new/mjtt.plist");
    replay_ = place("replay_pause.png", "replay_pause_2.png", "replay_pause_3.png", -0.28f,
                    &GamePause::menuReplayCallback);
    replay_->SetName("pause-replay");
    place("gkselect1.png", "gkselect2.png", "", -0.405f, &GamePause::menuBackToGKMenuCallback);
    SetVisible(false);
}

void GamePause::Renew() {
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    const int guanKa = store.GetInt(settings_keys::kCurrentGuanKa, 0);
    const GUAN_KA level = CommonFunction::GetGuanKa(guanKa);
    const GUANKA_STATS stats = CommonFunction::GetGuanKaStats(guanKa);
    // Progress is measured against the first condition whatever the run has reached, so a score of
    // 45 with a target of 60 reads 45/60.
    const GUAN_KA_CONDITION& target = level.condition1;
    title_->SetString("第" + std::to_string(guanKa) + "关 " + std::string(level.szName));
    progress_->SetString("闯关进度: " + std::to_string(stats.nSet) + "局 \n积分（" + std::to_string(stats.nScore) +
                         "/" + std::to_string(target.nScore) + "）\n番数 （" + std::to_string(stats.nFan) + "/" +
                         std::to_string(target.nFan) + "）\n极品牌（" + std::to_string(stats.nJiPin) + "/" +
                         std::to_string(target.nJiPin) + "）");
    coins_->SetString("剩余游戏币: " + std::to_string(CommonFunction::GetCoin()));
    // "回放" only when the history holds a finished hand.
    replay_->SetEnabled(menu_ && menu_->HasReplay(false));
}

void GamePause::Pause() {
    Director::Instance().Pause();
    menu_->onPause();
    // Refreshed while still hidden, so the layer does not appear with the previous pause's
    // numbers.
    Renew();
    SetVisible(true);
}

void GamePause::menuResumeCallback() {
    SetVisible(false);
    Director::Instance().Resume();
    menu_->onResume();
}

void GamePause::menuReplayCallback() {
    // The viewer opens over the menu, which stays paused under it.
    if (menu_) menu_->ShowReplay(false);
}

// Hides the overlay without resuming the director, then lets the coin check choose between the
// restart message and the no-coin one.
void GamePause::menuReGKCallback() {
    SetVisible(false);
    if (CommonFunction::IsEnoughCoin()) menu_->ShowReGKMessage();
    else menu_->ShowNoCoinMessage(true);
}

void GamePause::menuBackToGKMenuCallback() {
    // The fields start as false and 0, so without SetPlaying(true) the player leaves at once. With
    // playing_ true, a status_ of 1 also leaves directly and other values lead to the dialog.
    if (!playing_ || status_ == 1) {
        handleBackToGuankaMenu();
        return;
    }
    SetVisible(false);
    menu_->ShowFleeMessage(kLeaveToGuanKa);
}

void GamePause::handleBackToGuankaMenu() { menu_->BackToGuanKa(); }

// With enough coins the menu restarts the level and the overlay is not hidden here; without them
// it is hidden first and the level is cleared.
void GamePause::handleRestartGuanka() {
    if (CommonFunction::IsEnoughCoin()) {
        menu_->ReStartGuanka();
        return;
    }
    SetVisible(false);
    menu_->ClearGuanKaAndLeave();
}

const std::string& GamePause::TitleText() const { return title_->String(); }
const std::string& GamePause::ProgressText() const { return progress_->String(); }
const std::string& GamePause::CoinText() const { return coins_->String(); }
