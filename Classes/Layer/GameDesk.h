// The table controller: one hand of play on the playing screen.
//
// GameDesk owns the rules engine of the hand (CGameLogical) and the three
// computer opponents (through the shared RobotRelay), and it is the only
// place where commands reach the rules engine. Everything runs from one
// scheduled callback every 1.0 s (undateState): it counts down the human's
// think time, asks a robot when a computer seat must act, and redraws the
// table from the rules engine's records after each step. The human acts
// through touches on the hand (MyCardsBatch) and the action bar
// (ActionBatch). It creates the table's drawing parts and the in-game menu
// (GameMenu), which it reaches for messages, the achievement popup and the
// result; the menu reaches it back only through TableControl.
//
// Soundness rules kept here: every command's result is checked (a refused
// one restores the state and countdown held before it and redraws from the
// records); each discard is voiced once, keyed on its identity; marks are
// drawn only for the command just accepted; a tap or a drag acts only while
// the question it began under is still the current one (CurrentQuestion).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Layer/ActionBatch.h"
#include "Classes/Layer/HandRecorder.h"
#include "Classes/Layer/MyCardsBatch.h"
#include "Classes/Layer/TingPanel.h"
#include "Classes/Layer/TableControl.h"
#include "Classes/Layer/TableReplays.h"
#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/scene/SceneGraph.h"

class DeskCardsBatch;
class HintPanel;
class GameMenu;
class MarkBatch;
class ReplayViewer;
class Timer;

enum DeskState : std::int32_t {
    DESK_START = 0,
    DESK_WAIT = 1,
    DESK_DINGQUE = 2,
    DESK_MO_CHOOSE = 3,
    DESK_OUT_CARD = 4,
    DESK_CHOOSE = 5,
    DESK_MO_GANG = 6,
    DESK_LOGIC_OVER = 7,
    DESK_GAME_OVER = 8,
};

class GameDesk : public engine::Layer,
                 public GameLogicHost,
                 public TableControl,
                 public ActionBatchTarget,
                 public MyCardsTarget {
public:
    static constexpr int kTag = 1;
    static constexpr const char* kGoodDealMessage = "您有幸发到好牌，努力做一把大胡吧！";

    static std::unique_ptr<GameDesk> create();
    GameDesk();
    ~GameDesk() override;
    std::string_view ClassName() const override { return "GameDesk"; }
    bool init();

    // The two buttons at the left edge.
    virtual void menuBuyCoinCallback();
    virtual void menuBuyCardCallback();

    // Called by the rules engine, synchronously inside its calls.
    void OnLogicOver() override;
    void OnGetExCard() override;

    // Called by the in-game menu.
    void onPause() override;
    void onResume() override;
    void UpdateCoinLabel() override;
    void BuyCard() override;
    void ApplyTileLook() override;

    bool HasReplay(bool thisHand) const override;
    bool OpenReplay(bool thisHand) override;
    bool IsReplayOpen() const override;
    void CloseReplay() override;
    bool ReplayKey(engine::KeyCode code) override;
    std::optional<HandRecord> ThisHandRecord() const override;

    // Called by the action bar.
    void ActionX() override;
    void ActionP() override;
    void ActionZG() override;
    void ActionMoG() override;
    void ActionH() override;
    void ActionDingQue(std::uint8_t seat, std::uint8_t suit) override;
    std::uint32_t CurrentQuestion() const override { return question_; }

    // Called by the hand.
    void Action_ChooseCard(std::uint8_t seat, std::uint8_t tile, std::uint8_t index) override;

    // The steps of the hand.
    void SetDeskState(DeskState state);
    void SetTimer(std::uint16_t seconds);
    void DealAllCardAction();
    void Action_Mo();
    void ShowCardNo13();
    void Process_LogicOver();
    void Process_AfterMoPlayerChoose(std::uint8_t seat);
    void DrawTableCards();
    void DrawLastAction();
    void DrawHu();
    void Action_ChooseOutCard(std::uint8_t seat, std::uint8_t tile, std::uint8_t index);
    void Action_ChooseMoGCard(std::uint8_t seat, std::uint8_t tile, std::uint8_t index);
    void OutCardActionForce();
    void Action_H(std::uint8_t seat);
    bool IsOver();
    void GameOver();
    void undateState(float delta);

    static void preloadAllEffects();

    // Touches: taken only while the human must choose a tile.
    bool OnTouchBegan(engine::Touch& touch) override;
    void OnTouchMoved(engine::Touch& touch) override;
    void OnTouchEnded(engine::Touch& touch) override;
    void OnTouchCancelled(engine::Touch& touch) override;
    // Keys: the action bar's buttons while it shows, then the hand while
    // the human must choose a tile (GameMenu has them while a dialog is up).
    bool OnKeyPressed(engine::KeyCode code) override;
    void OnEnter() override;
    void OnExit() override;

    // For the game's drivers (autoplay, the scene dump) and tests.
    DeskState State() const { return state_; }
    std::uint16_t Countdown() const { return countdown_; }
    std::uint8_t ActingSeat() const { return actingSeat_; }
    const GUAN_KA& Level() const { return level_; }
    CGameLogical& Logic() { return logic_; }
    const CGameLogical& Logic() const { return logic_; }
    GameMenu* Menu() const { return menu_; }
    MyCardsBatch* Hand() const { return hand_; }
    TingPanel* Waits() const { return ting_; }
    HintPanel* Hint() const { return hint_; }
    DeskCardsBatch* Table() const { return table_; }
    ActionBatch* Bar() const { return bar_; }
    MarkBatch* Marks() const { return marks_; }
    Timer* TurnTimer() const { return timer_; }
    engine::MenuItemSprite* CoinItem() const { return coinItem_; }
    engine::MenuItemSprite* GoodCardsItem() const { return cardItem_; }
    engine::Label* CoinLabel() const { return coinLabel_; }
    const HandRecorder& Recorder() const { return recorder_; }
    // The replay viewer, made when first opened (null before).
    ReplayViewer* Replay() const { return replays_.Viewer(); }
    // Commands the rules engine refused during this hand (0 in sound play).
    int RefusedCommands() const { return refused_; }
    // The seat records as the table shows them: a won tile that two winners
    // share is held apart only by the first of them.
    std::array<PLAYER_DATA, GAME_PLAYER> DisplayedPlayers() const;
    // The kong tiles the human may declare now (255 for empty slots).
    std::array<std::uint8_t, 4> HumanKongCandidates() const;
    // Whether the rules engine still holds the tile on offer on the table
    // (it has not been taken by a win).
    bool OfferOnTable() const;

private:
    enum class By { Human, Robot };
    // Sends one command; answers 1 when the rules engine took it. Records
    // it; a refusal is logged, the state and countdown held before the send
    // come back and the table is redrawn from the records.
    int Send(std::uint8_t seat, std::uint8_t command, std::uint8_t byte0, By by);
    void SetState(DeskState state);
    void CountDown();
    // Everything of the table from the records: walls, hands, melds,
    // discards, the tile on offer.
    void SyncTable();
    void VoiceNewDiscard();
    void RobotTurn();
    void RobotClaims();
    void AskOutsideSeats();
    void RobotFallbackDiscard(std::uint8_t seat);
    // Plays the relay's decision for a seat whose turn it is after its draw;
    // false when the relay has none for it (the caller falls back).
    bool PlayRobotMove(std::uint8_t seat);
    bool IsRobotSeat(std::uint8_t seat) const { return seat >= 1 && seat <= 3; }
    void ShowChengJiu(const std::vector<CHENGJIU>& records);
    const char* SeatName(std::uint8_t seat) const;
    void RecordHand();
    void RestoreHumanChoice();
    std::unique_ptr<HintPanel> CreateHintPanel();

    DeskState state_ = DESK_WAIT;
    CGameLogical logic_;
    RobotRelay relay_{logic_};
    std::uint8_t viewSeat_ = 0;
    std::array<PLAYER, OPPONENT_COUNT> opponents_{};
    PLAYER user_{};
    // Each seat's total before this hand (the level's run for the human, the
    // opponent's score in the level); the marks add the hand's payments so far.
    std::array<std::int64_t, GAME_PLAYER> scoreBefore_{};
    void ShowSeatScores();
    std::array<USERTYPE, GAME_PLAYER> voice_{};
    GameMenu* menu_ = nullptr;  // children, owned by the scene graph
    MyCardsBatch* hand_ = nullptr;
    TingPanel* ting_ = nullptr;
    HintPanel* hint_ = nullptr;
    DeskCardsBatch* table_ = nullptr;
    Timer* timer_ = nullptr;
    ActionBatch* bar_ = nullptr;
    MarkBatch* marks_ = nullptr;
    engine::MenuItemSprite* coinItem_ = nullptr;
    engine::MenuItemSprite* cardItem_ = nullptr;
    engine::Label* coinLabel_ = nullptr;
    int coins_ = 0;
    GUAN_KA level_{};
    int levelNumber_ = 1;
    std::uint16_t countdown_ = 0;
    std::uint8_t actingSeat_ = 0;
    bool fastMode_ = false;
    int exCardNum_ = 0;
    int exCardDen_ = 1;
    std::array<bool, GAME_PLAYER> huDrawn_{};
    // The seat that shows each seat's won tile (itself, or the first winner
    // of the same discard).
    std::array<std::uint8_t, GAME_PLAYER> wonTileShownBy_{};
    bool humanWonThisCall_ = false;
    // Ticks the table holds still so that a win after the human's is seen
    // (its mark and its message), unless the quick finish is chosen.
    int holdTicks_ = 0;
    // The wall position at the moment the human's win was sent.
    int humanWinWallPosition_ = -1;

    // The question to the human (for the bar and the hand).
    std::uint32_t question_ = 1;
    // Discards: the serial of the last accepted discard and of the last voiced one.
    std::uint32_t discardSerial_ = 0;
    std::uint32_t voicedDiscard_ = 0;
    OUTED_CARD lastDiscard_{INVALID_CHAIR, INVALID_CARD};
    // The step that the last OnLogicOver completed.
    struct Step {
        std::uint8_t seat = INVALID_CHAIR;
        std::uint8_t command = 0;
        std::int32_t phaseBefore = PhaseNone;
        std::uint8_t claimCommand = 0;
        bool marked = true;  // its marks are drawn
    };
    Step step_;
    bool logicOverInSend_ = false;
    int refused_ = 0;
    int sendDepth_ = 0;

    HandRecorder recorder_;
    TableReplays replays_;
    int handNumber_ = 0;
    bool recorded_ = false;
    bool dealt_ = false;
    bool pausedByMenu_ = false;
};
