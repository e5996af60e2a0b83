/*
 * Runs what surrounds a hand on the playing screen: the start, pause and settings buttons, the
 * dialogs, the result panel, the short messages and the rewarded videos. menuState_ decides
 * whether a button may act: it is kStatePlaying while the table is live and kStateHeld while a
 * panel or dialog has stopped it. Dialogs go through OpenDialog and come back through onConfirm or
 * onCancel, with dialogHold_ remembering whether the dialog itself stopped the game. A video goes
 * from StartVideo to raward_result, which grants the reward, and then to refreashLabel, which
 * announces it from a frame hook. Ways out of the scene drop the reward observer before the next
 * scene is requested.
 */
#include "Classes/Layer/GameMenu.h"

#include <ctime>
#include <random>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GamePause.h"
#include "Classes/Layer/GameResult.h"
#include "Classes/Layer/GameSet.h"
#include "Classes/Layer/GameShowCJ.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Platform/HostCallbacks.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;
namespace keys = settings_keys;

namespace {

engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }

constexpr double kPollSeconds = 0.1;
constexpr float kInfoSeconds = 3.0f;
constexpr float kPopupScaleOnTable = 0.8f;
constexpr float kPopupScaleOverResult = 0.6f;

}  // namespace

std::unique_ptr<GameMenu> GameMenu::create(int gameType) {
    auto menu = std::make_unique<GameMenu>();
    menu->initWithGameType(gameType);
    return menu;
}

GameMenu::GameMenu() : ParentLayer({0, 0, 0, 0}) {
    random_ = [] {
        // The generator is static, so it is seeded once per run and shared by later menus. Seeding
        // in each constructor would give two menus made within the same second the same sequence.
        static std::mt19937 generator(static_cast<std::uint32_t>(std::time(nullptr)));
        return static_cast<std::uint32_t>(generator());
    };
}

GameMenu::~GameMenu() {
    // Both calls do no harm after OnExit has already run. The frame hook captures this and is held
    // by the Director, not by the node, so it must not outlive the menu.
    StopPoll();
    StopListening();
}

bool GameMenu::initWithGameType(int gameType) {
    gameType_ = gameType;
    SetKeypadEnabled(true);
    // Under the node itself: the observer leaves with the menu.
    engine::NotificationCenter::Instance().AddObserver(this, platform::kRewardNotification, [this](void* object) {
        // The notification carries the video's id, which raward_result compares with the awaited
        // one.
        raward_result(static_cast<int>(engine::NotificationCenter::IntegerFromObject(object)));
    });

    const engine::Size win = Director::Instance().WinSize();
    const float W = win.width, H = win.height;
    // The sheet is requested before the children are built, because the buttons below find their
    // images by frame name.
    menu_ui::EnsureFrames("pause.png", "Image/MJ_new/mjtt.plist");

    // The z-orders decide what covers what: pause menu 3, result 4, settings 5, dialogs 6,
    // achievement popup 7. A dialog can therefore open over the pause menu or the result, and the
    // popup stays visible above them all.
    result_ = AddChild(GameResult::create(this, gameType), 4);
    gameSet_ = AddChild(GameSet::create(gameType), 5);
    gameSet_->SetReturnToGame([this] { onResume(); });
    // The table is checked at call time, not here, because table_ may be unset while the menu is
    // being built.
    gameSet_->SetTileLookChanged([this] {
        if (table_) table_->ApplyTileLook();
    });
    message_ = AddChild(GameMessage::create(this), 6);

    auto start = engine::Menu::Create();
    auto ready = menu_ui::FrameButton("start2.png", "start.png", [this](engine::MenuItem*) { menuReadyCallback(); });
    // The two start buttons are anchored on their facing edges, so their images may differ in
    // width and the gap stays 0.1 of the screen: on a 960-wide screen, from 432 to 528. Both stay
    // hidden until onResultHide.
    ready->SetAnchorPoint({1.0f, 0.5f});
    ready->SetScale(1.2f);
    ready->SetPosition(0.45f * W, 0.5f * H);
    ready->SetVisible(false);
    startItem_ = start->AddItem(std::move(ready));
    auto cardStart = menu_ui::FrameButton("btn_cardstart_1.png", "btn_cardstart_2.png",
                                          [this](engine::MenuItem*) { menuCardStartCallback(); });
    cardStart->SetAnchorPoint({0.0f, 0.5f});
    cardStart->SetScale(1.2f);
    cardStart->SetPosition(0.55f * W, 0.5f * H);
    cardStart->SetVisible(false);
    cardStartItem_ = start->AddItem(std::move(cardStart));
    startMenu_ = AddChild(std::move(start), 1);

    auto top = engine::Menu::Create();
    auto pause = menu_ui::FrameButton("pause.png", "pause1.png", [this](engine::MenuItem*) { menuPauseCallback(); });
    pause->SetAnchorPoint({1.0f, 1.0f});
    pause->SetPosition(W, H);
    // The width must be read before the button is moved into the menu, as pause is null
    // afterwards. It places the settings button to the left: with a screen 960 wide and a pause
    // button of 80, the settings button's right edge is at 851.2, 28.8 short of the pause button.
    const float pauseWidth = pause->ContentSize().width;
    pauseItem_ = top->AddItem(std::move(pause));
    auto set = menu_ui::FrameButton("set.png", "set1.png", [this](engine::MenuItem*) { menuSetCallback(); });
    set->SetAnchorPoint({1.0f, 1.0f});
    set->SetPosition(0.97f * W - pauseWidth, H);
    setItem_ = top->AddItem(std::move(set));
    topMenu_ = AddChild(std::move(top), 2);

    pause_ = AddChild(GamePause::create(this), 3);
    showCJ_ = AddChild(GameShowCJ::create(), 7);
    // Needs showCJ_, so it comes after the popup is created.
    RestPopupOnTable();

    // The background and its label are separate children at z-orders 4 and 5, so the text is drawn
    // over its panel. They are shown and hidden together.
    auto background = engine::Sprite::CreateWithFrameName("msg_info_bg.png");
    background->SetPosition(0.5f * W, 0.5f * H);
    background->SetVisible(false);
    infoBackground_ = AddChild(std::move(background), 4);
    auto label = menu_ui::MakeLabel("", "Thonburi", menu_ui::ByDev(12));
    label->SetPosition(0.5f * W, 0.5f * H);
    label->SetVisible(false);
    infoLabel_ = AddChild(std::move(label), 5);
    return true;
}

// ---------------------------------------------------------------- The hand.

void GameMenu::SetPlaying(bool playing) {
    playing_ = playing;
    pause_->SetPlaying(playing);
    // A new hand clears status 2 here by writing the field directly, since SetStatus would refuse
    // to.
    if (playing) {
        status_ = 0;
        pause_->SetStatus(0);
    }
}

void GameMenu::SetStatus(int status) {
    // Status 2 sticks for the rest of the hand: a later, different status is dropped.
    // ShowFleeMessage picks the penalty from this value, and onConfirm uses it to decide whether a
    // restart counts as fleeing.
    if (status_ == 2) return;
    status_ = status;
    pause_->SetStatus(status);
}

// ---------------------------------------------------------------- Popup and short messages.

void GameMenu::showCJ(const CHENGJIU* records, std::size_t count) { showCJ_->showCJ(records, count); }

void GameMenu::ShowCJMessage(const std::string& text) { showCJ_->showEntry(CJEntry{kCJPlainMessage, text}); }

void GameMenu::ShowInfoMsg(int infoMsgType, int number) {
    std::string text;
    if (infoMsgType == INFO_HU) {
        // Zero means the player at this screen has won; another number is how many seats won
        // first, so 2 gives "有2家先胡了！".
        text = number == 0 ? "您先胡了！\n牌局继续，剩余玩家血战到底！"
                           : "有" + std::to_string(number) + "家先胡了！\n牌局继续，血战到底！";
    } else if (infoMsgType == INFO_GOOD_CARD) {
        text = "好牌道具已使用!\n下一局您将获得一手好牌！";
    } else {
        // An unknown type leaves a message already on screen, and its pending hide, untouched.
        return;
    }
    ShowInfoText(std::move(text), kInfoSeconds);
}

void GameMenu::ShowInfoText(std::string text, float seconds) {
    infoLabel_->SetString(std::move(text));
    infoBackground_->SetScale(0.9f, 0.6f);
    infoBackground_->SetVisible(true);
    infoLabel_->SetVisible(true);
    // One pending hide: a second message within the 3 s gets its own full time.
    ScheduleOnce("HideInfoMsg", [this](float) { HideInfoMsg(); }, seconds);
}

void GameMenu::HideInfoMsg() {
    // Hiding early also cancels the timed hide, which could otherwise cut short a message shown
    // later.
    Unschedule("HideInfoMsg");
    infoBackground_->SetVisible(false);
    infoLabel_->SetVisible(false);
    infoBackground_->SetScale(1.0f);
}

bool GameMenu::IsInfoMsgVisible() const { return infoLabel_->IsVisible(); }

std::string GameMenu::InfoMsgText() const { return infoLabel_->String(); }

// ---------------------------------------------------------------- The result.

void GameMenu::ShowResult(const HandResultView& result) {
    Store().SetBool(keys::kContinueSet, true);
    pauseItem_->SetVisible(false);
    setItem_->SetVisible(false);
    // Over the result panel the popups rest above its frame, clear of its title.
    const engine::Size popup = showCJ_->Popup()->ContentSize();
    const engine::Size win = engine::Director::Instance().WinSize();
    // The rest height is the screen height less half the scaled popup: a popup 200 high at scale
    // 0.6 rests 60 units below the top. RestPopupOnTable puts it back when the result is hidden.
    showCJ_->SetRestPlace({0.5f * win.width, win.height - 0.5f * popup.height * kPopupScaleOverResult},
                          kPopupScaleOverResult);
    result_->ShowLocalResult(result);
    // Held while the result shows, so Pause and the settings button do nothing until onResultHide.
    menuState_ = kStateHeld;
}

void GameMenu::RestPopupOnTable() {
    // In the middle of the table, above the turn timer and below the top
    // seat's discards: over no hand, wall or discard.
    const engine::Size win = engine::Director::Instance().WinSize();
    showCJ_->SetRestPlace({0.52f * win.width, 0.622f * win.height}, kPopupScaleOnTable);
}

void GameMenu::onResultHide() {
    RestPopupOnTable();
    startItem_->SetVisible(true);
    pauseItem_->SetVisible(true);
    // The state returns to playing although the hand is over, which lets the pause and settings
    // buttons work again beside the start buttons.
    menuState_ = kStatePlaying;
    if (table_) table_->UpdateCoinLabel();
    // A passed level goes back to the map: the start button says so, alone,
    // and no good-cards start is offered for a hand that will not be dealt.
    if (passed_) {
        if (auto* start = dynamic_cast<engine::MenuItemSprite*>(startItem_)) {
            start->NormalLook()->SetDisplayFrameName("start_map.png");
            if (start->PressedLook()) start->PressedLook()->SetDisplayFrameName("start_map_2.png");
        }
        // The button was anchored by its right edge to leave room for its neighbour; alone, it is
        // centred on its own middle. Its height is kept.
        startItem_->SetAnchorPoint({0.5f, 0.5f});
        startItem_->SetPosition(0.5f * Director::Instance().WinSize().width, startItem_->Position().y);
    }
    cardStartItem_->SetVisible(!passed_);
}

// ---------------------------------------------------------------- Buttons.

void GameMenu::menuReadyCallback() {
    // Checked before anything is hidden, so a player short of coins still has both start buttons
    // after closing the dialog. The false argument makes that dialog close back to the table, not
    // to the pause menu.
    if (!CommonFunction::IsEnoughCoin()) {
        ShowNoCoinMessage(false);
        return;
    }
    startItem_->SetVisible(false);
    cardStartItem_->SetVisible(false);
    StopListening();
    if (passed_) LoadingScene::ReplaceWithLoading(TARGET_GUANKA);
    else LoadingScene::GoTo(TARGET_GAME);
}

void GameMenu::menuCardStartCallback() {
    if (table_) table_->BuyCard();
}

void GameMenu::menuPauseCallback() { Pause(); }

void GameMenu::Pause() {
    if (menuState_ == kStatePlaying) pause_->Pause();
}

void GameMenu::menuSetCallback() {
    if (menuState_ != kStatePlaying) return;
    gameSet_->ShowGameSet(GAMESET_FROM_GAME);
    // The Director is paused as well as the table, so the ways back from the settings must undo
    // both; OnKeyBackClicked does so explicitly.
    Director::Instance().Pause();
    onPause();
}

void GameMenu::onPause() {
    if (table_) table_->onPause();
    topMenu_->SetVisible(false);
    menuState_ = kStateHeld;
}

void GameMenu::onResume() {
    if (table_) table_->onResume();
    engine::AudioEngine& audio = engine::AudioEngine::Instance();
    // Volumes are stored as percentages and read again here, so a change made in the settings
    // applies on return: 70 becomes 0.7, and a missing key means full volume.
    audio.SetBackgroundMusicVolume(static_cast<float>(Store().GetInt(keys::kMusicVolume, 100)) * 0.01f);
    audio.SetEffectsVolume(static_cast<float>(Store().GetInt(keys::kEffectVolume, 100)) * 0.01f);
    topMenu_->SetVisible(true);
    menuState_ = kStatePlaying;
}

bool GameMenu::IsModalOpen() const {
    // While this is true, OnKeyPressed keeps Enter for the open panel. Each new panel that stops
    // the game must be added here and to the key handlers.
    return pause_->IsVisible() || message_->IsVisible() || result_->IsVisible() || gameSet_->IsVisible() ||
           (table_ && table_->IsReplayOpen());
}

bool GameMenu::ShowReplay(bool thisHand) {
    if (!table_) return false;
    if (table_->OpenReplay(thisHand)) return true;
    engine::DebugLog("GameMenu: no hand to replay");
    return false;
}

void GameMenu::OnKeyBackClicked() {
    // The replay viewer over everything: the back key closes it, and what it
    // was opened from shows again.
    if (table_ && table_->IsReplayOpen()) {
        table_->CloseReplay();
        return;
    }
    // A dialog up: the back key is its cancel (nothing for a confirm-only dialog).
    if (message_->IsVisible()) {
        message_->BackKey();
        return;
    }
    // The checks run from the topmost panel down, so one press closes one layer. The settings have
    // no cancel call of their own, so the game is resumed here.
    if (gameSet_->IsVisible()) {
        gameSet_->SetVisible(false);
        Director::Instance().Resume();
        onResume();
        return;
    }
    if (pause_->IsVisible()) {
        pause_->menuResumeCallback();
        return;
    }
    // The result branch runs only while the result panel shows.
    if (result_->IsVisible()) {
        result_->menuHideCallback();
        return;
    }
    if (menuState_ == kStatePlaying) Pause();
}

bool GameMenu::OnKeyPressed(engine::KeyCode code) {
    // Enter is the confirm of the dialog up: the message's confirm, the pause
    // menu's resume, the settings' and the result panel's only button. Escape
    // is left to the back key, their cancel. The replay viewer takes its own keys.
    if (table_ && table_->IsReplayOpen()) return table_->ReplayKey(code);
    // Returning false leaves the key unhandled, so that it can serve the table instead.
    if (code != engine::KeyCode::Enter || !IsModalOpen()) return false;
    if (message_->IsVisible()) return message_->ConfirmKey();
    if (gameSet_->IsVisible() || pause_->IsVisible() || result_->IsVisible()) {
        // The back key's action on these three panels is the same as their confirm. The replay and
        // the message were ruled out above, so the call reaches the panel that is showing.
        OnKeyBackClicked();
        return true;
    }
    return false;
}

void GameMenu::OnExit() {
    StopPoll();
    StopListening();
    ParentLayer::OnExit();
}

// ---------------------------------------------------------------- Dialogs.

void GameMenu::OpenDialog(MessageType type, int parameter) {
    // A dialog over a running table holds the game until it closes.
    if (menuState_ == kStatePlaying && !dialogHold_) {
        Director::Instance().Pause();
        onPause();
        dialogHold_ = true;
    }
    message_->SetMessageType(type, parameter);
}

void GameMenu::CloseDialog() {
    message_->SetVisible(false);
    // A dialog opened while the game was already held did not stop it, so closing that dialog must
    // not start it again.
    if (dialogHold_) {
        dialogHold_ = false;
        Director::Instance().Resume();
        onResume();
    }
}

void GameMenu::ReopenPause() {
    message_->SetVisible(false);
    // The pause menu takes over the hold of a dialog opened over the table.
    dialogHold_ = false;
    // After a dialog that held the table, the state is still held, so the second branch runs: the
    // pause menu is refreshed and shown while the game stays stopped throughout.
    if (menuState_ == kStatePlaying) {
        pause_->Pause();
    } else {
        Director::Instance().Pause();
        pause_->Renew();
        pause_->SetVisible(true);
    }
    if (table_) table_->UpdateCoinLabel();
}

void GameMenu::ShowReGKMessage() { OpenDialog(MSG_RESTART_GUANKA, 0); }

void GameMenu::ShowNoCoinMessage(bool reopenPause) {
    reopenPause_ = reopenPause;
    OpenDialog(MSG_NO_COIN, 0);
}

void GameMenu::ShowAddCoinMessage() { OpenDialog(MSG_ADD_COIN, 0); }

void GameMenu::ShowGetGoodCardMessage() { OpenDialog(MSG_GOOD_CARD, 0); }

void GameMenu::ShowFleeMessage(int leaveTarget) {
    leaveTarget_ = leaveTarget;
    // Fixed now because status_ may change before the player confirms. Cancelling or confirming
    // sets it back to 0.
    fleePenalty_ = status_ == 2 ? kFleePenaltyTopHand : kFleePenalty;
    OpenDialog(MSG_FLEE, status_);
}

void GameMenu::onConfirm(MessageType type) {
    switch (type) {
    case MSG_RESTART_GUANKA:
        // Restarting during a running hand with status 0 or 2 counts as leaving it, so the flee
        // question follows in the same dialog. With another status, or between hands, the level
        // restarts at once and free of charge.
        if (playing_ && (status_ == 0 || status_ == 2)) ShowFleeMessage(kLeaveRestart);
        else ReStartGuanka();
        break;
    case MSG_NO_COIN:
        // Confirming starts no video (as the no-coin dialog always did).
        if (reopenPause_) ReopenPause();
        else CloseDialog();
        break;
    case MSG_ADD_COIN:
    case MSG_GOOD_CARD:
        // The video plays over the table the player asked from (the host
        // holds the game while it shows); its reward's dialog holds the table
        // again until confirmed, and then play goes on where it was.
        CloseDialog();
        StartVideo(type == MSG_ADD_COIN ? kVideoAddCoin : kVideoGoodCard);
        break;
    case MSG_FLEE:
        // Hidden directly, not through CloseDialog, which could set the table running again just
        // before the scene is left.
        message_->SetVisible(false);
        StopListening();
        // The penalty was fixed when the dialog opened; a hand that ended meanwhile costs nothing.
        if (IsHandRunning()) {
            engine::DebugLog("flee: %d coins", fleePenalty_);
            CommonFunction::SubCoin(fleePenalty_);
        } else {
            engine::DebugLog("flee: the hand is over; no penalty");
        }
        fleePenalty_ = 0;
        if (leaveTarget_ == kLeaveRestart) pause_->handleRestartGuanka();
        else pause_->handleBackToGuankaMenu();
        break;
    case MSG_COIN_GOT:
        pause_->Renew();
        // Turns the cancel button back on for the dialogs that use this box next.
        message_->setVisibleCancel(true);
        CloseDialog();
        if (table_) table_->UpdateCoinLabel();
        break;
    default:
        break;
    }
}

void GameMenu::onCancel(MessageType type) {
    switch (type) {
    case MSG_RESTART_GUANKA:
    case MSG_FLEE:
        fleePenalty_ = 0;
        ReopenPause();
        break;
    case MSG_NO_COIN:
        if (reopenPause_) ReopenPause();
        else CloseDialog();
        break;
    case MSG_ADD_COIN:
    case MSG_GOOD_CARD:
        CloseDialog();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- Leaving.

void GameMenu::ResetLevel() {
    const int guanKa = Store().GetInt(keys::kCurrentGuanKa, 0);
    // Without a current level nothing is reset, but the callers still change the scene.
    if (guanKa <= 0) {
        engine::DebugLog("GameMenu: no current level (%d) to restart", guanKa);
        return;
    }
    CommonFunction::StartGuanKa(guanKa, true, random_);
}

void GameMenu::ReStartGuanka() {
    // The Director is shared by all scenes, so the pause set by a dialog or the pause menu is
    // lifted before the change.
    Director::Instance().Resume();
    StopListening();
    ResetLevel();
    LoadingScene::ReplaceWithLoading(TARGET_GAME);
}

void GameMenu::ClearGuanKaAndLeave() {
    Director::Instance().Resume();
    StopListening();
    ResetLevel();
    LoadingScene::ReplaceWithLoading(TARGET_GUANKA);
}

void GameMenu::BackToGuanKa() {
    StopListening();
    LoadingScene::ReplaceWithLoading(TARGET_GUANKA);
}

// ---------------------------------------------------------------- Rewarded videos.

bool GameMenu::StartVideo(int videoId) {
    // One video at a time: a second request would overwrite awaitedVideo_, and the first video's
    // reward would then be ignored as a mismatch.
    if (waitingReward_) {
        engine::DebugLog("GameMenu: video %d is awaited; video %d is not started", awaitedVideo_, videoId);
        return false;
    }
    // Set before the request: a host may answer inside it.
    waitingReward_ = true;
    awaitedVideo_ = videoId;
    const bool delivered = PlatformHandler::getInstance()->showAdVideo(videoId);
    // If the host answered inside the call, raward_result has already cleared waitingReward_ and
    // made the grant, so a false return no longer cancels anything.
    if (!delivered && waitingReward_) {
        engine::DebugLog("GameMenu: the request for video %d reached no host; no reward is awaited", videoId);
        waitingReward_ = false;
        awaitedVideo_ = 0;
    }
    // The poll runs for an awaited reward or for one granted inside the request. If it is already
    // running, this just restarts its interval.
    if (waitingReward_ || grantedVideo_ != 0) StartPoll();
    return delivered;
}

void GameMenu::raward_result(int videoId) {
    if (!waitingReward_) {
        engine::DebugLog("GameMenu: reward %d arrived while no video is awaited; ignored", videoId);
        return;
    }
    if (videoId != awaitedVideo_) {
        engine::DebugLog("GameMenu: reward %d is not for the awaited video %d; ignored", videoId, awaitedVideo_);
        return;
    }
    // Cleared before the grant, so a repeated notification for the same video is ignored and the
    // coins are added once.
    waitingReward_ = false;
    awaitedVideo_ = 0;
    // Granted here, once; the poll only shows the message.
    if (videoId == kVideoAddCoin) {
        CommonFunction::AddCoin(kVideoCoinReward);
    } else if (videoId == kVideoGoodCard) {
        Store().SetBool(keys::kGoodCard, true);
    }
    grantedVideo_ = videoId;
    StartPoll();
}

void GameMenu::StartPoll() {
    pollElapsed_ = 0.0;
    // One hook at most; 0 means none is installed.
    if (pollHook_ != 0) return;
    pollHook_ = Director::Instance().AddFrameHook([this](double delta) {
        pollElapsed_ += delta;
        // The small tolerance absorbs rounding: six frames of 1/60 s can add up to slightly less
        // than 0.1 and would otherwise wait for a seventh.
        if (pollElapsed_ + 1e-9 < kPollSeconds) return;
        pollElapsed_ = 0.0;
        refreashLabel();
    });
}

void GameMenu::StopPoll() {
    if (pollHook_ == 0) return;
    Director::Instance().RemoveFrameHook(pollHook_);
    pollHook_ = 0;
}

void GameMenu::refreashLabel() {
    if (waitingReward_) return;
    // The message waits for a dialog the player has open.
    if (message_->IsVisible()) return;
    const int granted = grantedVideo_;
    // The grant is taken and the poll stopped before the message opens, so one reward is announced
    // once.
    grantedVideo_ = 0;
    StopPoll();
    if (granted == kVideoAddCoin) {
        OpenDialog(MSG_COIN_GOT, 1);
        pause_->Renew();
        if (table_) table_->UpdateCoinLabel();
    } else if (granted == kVideoGoodCard) {
        ShowInfoMsg(INFO_GOOD_CARD, 0);
    }
}

void GameMenu::StopListening() { engine::NotificationCenter::Instance().RemoveObserver(this, platform::kRewardNotification); }
