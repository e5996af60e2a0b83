// GameMenu: the in-game menu, the layer on top of the table.
//
// Owns what the table shows over the hand: the pause and settings buttons,
// the start buttons for the next hand, the short information messages, the
// achievement popup, and the overlays (the pause menu, the message dialog, the
// result panel, the rule options). It decides what the back key does, what
// leaving a running hand costs, and how the table's rewarded videos are asked
// for and granted. It reaches the table only through TableControl, the data
// only through CommonFunction, and the host only through the platform bridge.
// Created by the table controller (GameDesk) for one hand; dies with the scene.
//
// Pausing: every overlay that holds the game pauses the director (the game's
// reason) and the table (TableControl::onPause); every way out of a paused
// table resumes first. While any overlay is up (IsModalOpen) it swallows every
// touch outside its own controls, so the table takes none.
#pragma once

#include <string_view>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Layer/HandResultView.h"
#include "Classes/Layer/ParentLayer.h"
#include "Classes/Layer/TableControl.h"

class GamePause;
class GameResult;
class GameShowCJ;
class GameSet;

// The short messages of the table.
enum InfoMsgType : int {
    INFO_HU = 1,
    INFO_GOOD_CARD = 4,
};

// The table's rewarded videos.
inline constexpr int kVideoAddCoin = 52018;    // 2000 coins
inline constexpr int kVideoGoodCard = 52019;   // a good deal at the next hand
inline constexpr int kVideoCoinReward = 2000;
// The achievement number the popup shows as a plain message.
inline constexpr int kCJPlainMessage = 250;
// Where leaving a running hand leads (ShowFleeMessage).
inline constexpr int kLeaveRestart = 1;
inline constexpr int kLeaveToGuanKa = 2;

class GameMenu : public ParentLayer {
public:
    std::string_view ClassName() const override { return "GameMenu"; }
    // Menu states: a hand can be played, or an overlay (pause, rule options,
    // result) holds the game.
    static constexpr int kStatePlaying = 0;
    static constexpr int kStateHeld = 2;

    // Built with initWithGameType (the single-player game is type 0).
    static std::unique_ptr<GameMenu> create(int gameType = 0);
    GameMenu();
    ~GameMenu() override;
    virtual bool initWithGameType(int gameType);

    // The table the menu sits on (non-owning); set right after creation.
    void setTable(TableControl* table) { table_ = table; }
    TableControl* table() const { return table_; }

    // The hand. SetPlaying(true) starts a hand (status back to 0); the table
    // sets status 1 when the human wins and 2 when an opponent wins a top
    // hand; 2 is final for the hand.
    void SetPlaying(bool playing);
    bool IsPlaying() const { return playing_; }
    void SetStatus(int status);
    int GetStatus() const { return status_; }
    // A hand is running: played and not yet won by the human. Leaving it costs coins.
    bool IsHandRunning() const { return playing_ && status_ != 1; }

    // The achievement popup: records earned (any count; a number-250 record
    // is a plain message), or a plain message of any length.
    void showCJ(const CHENGJIU* records, std::size_t count);
    void showCJ(const std::vector<CHENGJIU>& records) { showCJ(records.data(), records.size()); }
    void ShowCJMessage(const std::string& text);

    // INFO_HU (number: winners so far, 0 when the human won first) or
    // INFO_GOOD_CARD, for 3 s; any other type shows nothing.
    void ShowInfoMsg(int infoMsgType, int number);
    // Any short message in the same place, for 3 s or the seconds given.
    void ShowInfoText(std::string text, float seconds = 3.0f);
    void HideInfoMsg();
    bool IsInfoMsgVisible() const;
    std::string InfoMsgText() const;

    // The end of the hand: the result panel applies and shows it (once per table).
    void ShowResult(const HandResultView& result);
    // The achievement popup's place while the table plays.
    void RestPopupOnTable();
    // "回放" on the result panel (`thisHand`) or the pause menu: the table's
    // replay viewer opens over them; answers whether it did.
    bool ShowReplay(bool thisHand);
    bool HasReplay(bool thisHand) const { return table_ && table_->HasReplay(thisHand); }
    // The result panel was closed: the start buttons show.
    void onResultHide();
    // Set by the result panel: the level was passed, the start button leads to the level map.
    void SetPassed(bool passed) { passed_ = passed; }
    bool IsPassed() const { return passed_; }

    // The dialogs.
    void ShowReGKMessage();
    void ShowNoCoinMessage(bool reopenPause);
    void ShowAddCoinMessage();
    void ShowGetGoodCardMessage();
    // Leaving a running hand: the penalty is fixed now (2000, or 10000 after
    // an opponent's top hand) and charged at confirm only if the hand is still running.
    void ShowFleeMessage(int leaveTarget);
    int PendingFleePenalty() const { return fleePenalty_; }

    // The pause menu (when the menu state is playing).
    void Pause();
    void onPause();
    void onResume();
    // Restarts the level: new opponents, cleared progress, a new table.
    void ReStartGuanka();
    // Leaves for the level map (resuming first).
    void BackToGuanKa();
    // Restarting without coins: new opponents and cleared progress, then the level map.
    void ClearGuanKaAndLeave();

    // Any overlay up: the table takes no touches.
    bool IsModalOpen() const;
    int MenuState() const { return menuState_; }

    // ParentLayer: the dialog's answers.
    void onCancel(MessageType type) override;
    void onConfirm(MessageType type) override;

    // Buttons.
    virtual void menuReadyCallback();
    virtual void menuCardStartCallback();
    virtual void menuPauseCallback();
    virtual void menuSetCallback();

    void OnKeyBackClicked() override;
    bool OnKeyPressed(engine::KeyCode code) override;
    void OnExit() override;

    // Rewarded videos: asks the host for a video unless one is awaited.
    // Answers whether the request reached a host (the menu waits only then).
    bool StartVideo(int videoId);
    bool IsWaitingForReward() const { return waitingReward_; }
    int AwaitedVideo() const { return awaitedVideo_; }
    // The "REWARDCALLBACK" observer: grants an awaited reward once.
    void raward_result(int videoId);

    // The overlays, for the table and for tests.
    GamePause* GetPause() const { return pause_; }
    GameResult* GetResult() const { return result_; }
    GameMessage* GetMessage() const { return message_; }
    GameShowCJ* GetShowCJ() const { return showCJ_; }
    GameSet* GetGameSet() const { return gameSet_; }

    // Where new opponents come from when the level restarts (default: a
    // generator seeded from the clock).
    void setRandomSource(RandomNumber random) { random_ = std::move(random); }

    // The 0.1 s poll that shows a granted reward's message; it runs on the
    // frame loop, so also while the table is paused.
    void refreashLabel();
    bool IsPolling() const { return pollHook_ != 0; }

private:
    void OpenDialog(MessageType type, int parameter);
    void CloseDialog();
    void ReopenPause();
    void ResetLevel();
    void StartPoll();
    void StopPoll();
    void StopListening();

    TableControl* table_ = nullptr;
    GamePause* pause_ = nullptr;     // children, owned by the scene graph
    GameResult* result_ = nullptr;
    GameMessage* message_ = nullptr;
    GameShowCJ* showCJ_ = nullptr;
    GameSet* gameSet_ = nullptr;
    engine::Menu* topMenu_ = nullptr;
    engine::Menu* startMenu_ = nullptr;
    engine::MenuItem* startItem_ = nullptr;
    engine::MenuItem* cardStartItem_ = nullptr;
    engine::MenuItem* pauseItem_ = nullptr;
    engine::MenuItem* setItem_ = nullptr;
    engine::Sprite* infoBackground_ = nullptr;
    engine::Label* infoLabel_ = nullptr;

    int gameType_ = 0;
    int menuState_ = kStatePlaying;
    bool reopenPause_ = false;
    int leaveTarget_ = 0;
    int fleePenalty_ = 0;
    int status_ = 0;
    bool passed_ = false;
    bool playing_ = false;
    bool waitingReward_ = false;
    int awaitedVideo_ = 0;
    int grantedVideo_ = 0;   // granted, its message not yet shown
    bool dialogHold_ = false;  // a dialog opened over a running table holds the game
    int pollHook_ = 0;
    double pollElapsed_ = 0.0;
    RandomNumber random_;
};
