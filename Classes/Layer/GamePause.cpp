#include "Classes/Layer/GamePause.h"

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameMenu.h"
#include "Classes/Layer/TouchBands.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;

std::unique_ptr<GamePause> GamePause::create(GameMenu* menu) {
    auto pause = std::make_unique<GamePause>(menu);
    pause->Build();
    return pause;
}

GamePause::GamePause(GameMenu* menu) : menu_ui::ModalLayer({0, 0, 0, 150}, touch_bands::kPause), menu_(menu) {}

void GamePause::Build() {
    const engine::Size win = Director::Instance().WinSize();
    menu_ui::EnsureFrames("continue1.png", "Image/MJ_new/mjtt.plist");
    auto frame = engine::Sprite::Create(menu_ui::IsTablet() ? "Image/Menu_new/frame_pause_ipad.png"
                                                            : "Image/Menu_new/frame_pause.png");
    frame->SetPosition(win.width * 0.5f, win.height * 0.5f);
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

    engine::Menu* buttons = AddControls(3);
    auto place = [&](const char* normal, const char* pressed, float dy, void (GamePause::*handler)()) {
        auto item = menu_ui::FrameButton(normal, pressed, [this, handler](engine::MenuItem*) { (this->*handler)(); });
        item->SetPosition(win.width * 0.5f, win.height * 0.5f + dy * fh);
        buttons->AddItem(std::move(item));
    };
    place("continue1.png", "continue2.png", -0.05f, &GamePause::menuResumeCallback);
    place("regk1.png", "regk2.png", -0.2f, &GamePause::menuReGKCallback);
    place("gkselect1.png", "gkselect2.png", -0.35f, &GamePause::menuBackToGKMenuCallback);
    SetVisible(false);
}

void GamePause::Renew() {
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    const int guanKa = store.GetInt(settings_keys::kCurrentGuanKa, 0);
    const GUAN_KA level = CommonFunction::GetGuanKa(guanKa);
    const GUANKA_STATS stats = CommonFunction::GetGuanKaStats(guanKa);
    const GUAN_KA_CONDITION& target = level.condition1;
    title_->SetString("第" + std::to_string(guanKa) + "关 " + std::string(level.szName));
    progress_->SetString("闯关进度: " + std::to_string(stats.nSet) + "局 \n积分（" + std::to_string(stats.nScore) +
                         "/" + std::to_string(target.nScore) + "）\n番数 （" + std::to_string(stats.nFan) + "/" +
                         std::to_string(target.nFan) + "）\n极品牌（" + std::to_string(stats.nJiPin) + "/" +
                         std::to_string(target.nJiPin) + "）");
    coins_->SetString("剩余游戏币: " + std::to_string(store.GetInt(settings_keys::kCoin, 0)));
}

void GamePause::Pause() {
    Director::Instance().Pause();
    menu_->onPause();
    Renew();
    SetVisible(true);
}

void GamePause::menuResumeCallback() {
    SetVisible(false);
    Director::Instance().Resume();
    menu_->onResume();
}

void GamePause::menuReGKCallback() {
    SetVisible(false);
    if (CommonFunction::IsEnoughCoin()) menu_->ShowReGKMessage();
    else menu_->ShowNoCoinMessage(true);
}

void GamePause::menuBackToGKMenuCallback() {
    if (!playing_ || status_ == 1) {
        handleBackToGuankaMenu();
        return;
    }
    SetVisible(false);
    menu_->ShowFleeMessage(kLeaveToGuanKa);
}

void GamePause::handleBackToGuankaMenu() { menu_->BackToGuanKa(); }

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
