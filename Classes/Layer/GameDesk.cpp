#include "Classes/Layer/GameDesk.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/HandHistory.h"
#include "Classes/Data/HandReplay.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/DeskCardsBatch.h"
#include "Classes/Layer/GameMenu.h"
#include "Classes/Layer/HintPanel.h"
#include "Classes/Layer/HandResultView.h"
#include "Classes/Layer/MarkBatch.h"
#include "Classes/TableLayout/TableLayout.h"
#include "Classes/Layer/TableSession.h"
#include "Classes/Layer/Timer.h"
#include "engine/assets/Texture.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace keys = settings_keys;

namespace {

engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }
engine::AudioEngine& Audio() { return engine::AudioEngine::Instance(); }

// The layout functions get the visible area's left edge, width and height; its lower edge is not
// passed on.
table_layout::View VisibleView() {
    engine::Director& director = engine::Director::Instance();
    return {director.VisibleOrigin().x, director.VisibleSize().width, director.VisibleSize().height};
}

constexpr const char* kTick = "undateState";
// After the human's win: how long each later win is held at the usual
// pace, and the tick of the quick finish.
constexpr int kLaterWinHoldTicks = 2;
constexpr float kQuickFinishTick = 0.25f;
constexpr const char* kTimedOutMessage = "超时自动出牌";
constexpr const char* kKongPickMessage = "可杠的牌不止一张：把要杠的牌拖上去";

}  // namespace

std::unique_ptr<GameDesk> GameDesk::create() {
    auto desk = std::make_unique<GameDesk>();
    desk->init();
    return desk;
}

// INVALID_CHAIR means that no win of the seat has been drawn yet; DrawHu later enters the seat
// whose slot shows the won tile.
GameDesk::GameDesk() { wonTileShownBy_.fill(INVALID_CHAIR); }

// RecordHand sets recorded_, so a hand that reached GameOver is not written a second time here.
// The host is cleared so that the engine keeps no pointer to a destroyed desk.
GameDesk::~GameDesk() {
    // A table left before its result still leaves its replay behind.
    if (dealt_ && !recorded_) RecordHand();
    logic_.SetHost(nullptr);
}

bool GameDesk::init() {
    // 1. The hand's data.
    huDrawn_.fill(false);
    viewSeat_ = 0;
    levelNumber_ = Store().GetInt(keys::kCurrentGuanKa, 1);
    level_ = CommonFunction::GetGuanKa(levelNumber_);
    if (!level_.bValid) engine::DebugLog("GameDesk: level %d is not in guanka.xml; plain defaults", levelNumber_);
    fastMode_ = level_.bFastMode != 0;
    exCardNum_ = level_.nExCardNum;
    exCardDen_ = level_.nExCardDen;
    opponents_ = CommonFunction::GetPlayersByGuan(levelNumber_);
    user_ = CommonFunction::GetUser();
    voice_[0] = user_.nVoice;
    for (int seat = 1; seat < GAME_PLAYER; ++seat) voice_[seat] = opponents_[seat - 1].nVoice;

    // 2. The sheets.
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::Instance();
    if (!frames.AddSpriteFramesWithFile(CommonFunction::isIpad() ? "Image/MJ_new/mjtt_ipad.plist"
                                                                 : "Image/MJ_new/mjtt.plist")) {
        engine::DebugLog("GameDesk: the table's sheet is missing; the table shows empty sprites");
    }
    frames.AddSpriteFramesWithFile(CommonFunction::isIpad() ? "Image/Net/Chat/chat_ipad.plist"
                                                            : "Image/Net/Chat/chat.plist");

    // 3. The drawing parts and the menu.
    table_ = AddChild(DeskCardsBatch::create(viewSeat_), 2);
    timer_ = AddChild(Timer::timerWithFrameName("timer_bj.png"), 3);
    hand_ = AddChild(MyCardsBatch::create(this), 6);
    bar_ = AddChild(ActionBatch::create(this), 4);
    marks_ = AddChild(MarkBatch::create(viewSeat_), 5);
    menu_ = AddChild(GameMenu::create(0), 10);
    menu_->setTable(this);

    // 4. The coin and good-cards buttons and the coin label.
    const table_layout::View view = VisibleView();
    auto buttons = engine::Menu::Create();
    auto coin = engine::MenuItemSprite::CreateWithFrames("btn_coin_1.png", "btn_coin_5.png", "",
                                                         [this](engine::MenuItem*) { menuBuyCoinCallback(); });
    coin->SetAnchorPoint({0, 0});
    const table_layout::Point coinAt = table_layout::CoinButton(view);
    coin->SetPosition(coinAt.x, coinAt.y);
    coinItem_ = static_cast<engine::MenuItemSprite*>(buttons->AddItem(std::move(coin)));
    auto card = engine::MenuItemSprite::CreateWithFrames("btn_buycard_1.png", "btn_buycard_2.png", "",
                                                         [this](engine::MenuItem*) { menuBuyCardCallback(); });
    card->SetAnchorPoint({0, 0});
    const table_layout::Point cardAt = table_layout::GoodCardsButton(view);
    card->SetPosition(cardAt.x, cardAt.y);
    cardItem_ = static_cast<engine::MenuItemSprite*>(buttons->AddItem(std::move(card)));
    AddChild(std::move(buttons), 5);
    coinLabel_ = AddChild(engine::Label::Create("", "Thonburi", static_cast<float>(CommonFunction::GetValueByDev(10))), 8);
    const table_layout::Point labelAt = table_layout::CoinLabel(view);
    coinLabel_->SetPosition(labelAt.x, labelAt.y);
    ting_ = AddChild(TingPanel::create(&logic_, hand_, bar_, cardItem_, table_), 6);
    hint_ = AddChild(CreateHintPanel(), 7);
    coinLabel_->SetColor({255, 240, 0});
    UpdateCoinLabel();

    // 5. The seat marks.
    const GUANKA_STATS stats = CommonFunction::GetGuanKaStats(levelNumber_);
    marks_->SetMarkPerson(0, CommonFunction::kHumanName, stats.nScore, user_.szIco, user_.nVoice);
    scoreBefore_[0] = stats.nScore;
    for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) {
        const PLAYER& player = opponents_[seat - 1];
        marks_->SetMarkPerson(seat, player.szName, player.lScore, player.szIco, player.nVoice);
        scoreBefore_[seat] = player.lScore;
    }

    SetTouchEnabled(true);
    SetTouchPriority(0);
    SetTouchSwallows(true);
    SetKeypadEnabled(true);
    return true;
}

// ---- Entering and leaving the screen.

void GameDesk::OnEnter() {
    Layer::OnEnter();
    // The host is set before the deal below, so that the engine can already report back while it
    // deals.
    logic_.SetHost(this);
    // The stored volumes are percentages: 80 becomes 0.8, and a missing setting means full volume.
    Audio().SetBackgroundMusicVolume(Store().GetInt(keys::kMusicVolume, 100) * 0.01f);
    Audio().SetEffectsVolume(Store().GetInt(keys::kEffectVolume, 100) * 0.01f);
    Audio().PlayBackgroundMusic("sound/gaming.mp3", true);
    // Entering again with a hand already dealt goes on with that hand instead of dealing over it.
    if (!dealt_) DealAllCardAction();
}

void GameDesk::OnExit() {
    Audio().StopBackgroundMusic();
    Audio().StopAllEffects();
    Layer::OnExit();
}

// The background music is in the same list but is started through PlayBackgroundMusic, so it is
// not loaded as an effect.
void GameDesk::preloadAllEffects() {
    for (const std::string& sound : CommonFunction::TableSounds()) {
        if (sound != "sound/gaming.mp3") Audio().PreloadEffect(sound);
    }
}

// ---- The rules engine's callbacks.

void GameDesk::OnLogicOver() {
    // A call that arrives inside Send is noted, so that Send can store the finished step in step_
    // once the engine has returned. The redraw waits for undateState, which keeps drawing out of
    // the engine's own call.
    if (sendDepth_ > 0) logicOverInSend_ = true;
    SetDeskState(DESK_LOGIC_OVER);
}

void GameDesk::OnGetExCard() {
    // The message is longer than an achievement's name field: the popup
    // takes it as plain text.
    if (menu_) menu_->ShowCJMessage(kGoodDealMessage);
}

// ---- The menu's calls.

void GameDesk::onPause() {
    Audio().PauseBackgroundMusic();
    bar_->onPause();
}

void GameDesk::onResume() {
    Audio().ResumeBackgroundMusic();
    bar_->onResume();
}

void GameDesk::ApplyTileLook() {
    table_->ApplyTileLook();
    hand_->ApplyTileLook();
    ting_->ApplyTileLook();
}

void GameDesk::UpdateCoinLabel() {
    coins_ = CommonFunction::GetCoin();
    coinLabel_->SetString("剩余币:" + std::to_string(coins_));
    // A long balance is made smaller, never wider than its place.
    const float room = table_layout::CoinLabelRoom(VisibleView());
    const float width = coinLabel_->ContentSize().width;
    coinLabel_->SetScale(width > room ? room / width : 1.0f);
}

void GameDesk::BuyCard() {
    if (Store().GetBool(keys::kGoodCard, false)) {
        menu_->ShowInfoMsg(INFO_GOOD_CARD, 0);
    } else {
        menu_->ShowGetGoodCardMessage();
    }
}

void GameDesk::menuBuyCoinCallback() {
    // While a dialog is open the button does nothing, so no second dialog is stacked on the first.
    if (menu_->IsModalOpen()) return;
    menu_->ShowAddCoinMessage();
}

void GameDesk::menuBuyCardCallback() {
    if (menu_->IsModalOpen()) return;
    BuyCard();
}

// ---- State, timer and the records on screen.

void GameDesk::SetState(DeskState state) {
    // The kong pick's hint lasts as long as the pick.
    if (state != DESK_MO_GANG && menu_ && menu_->IsInfoMsgVisible() && menu_->InfoMsgText() == kKongPickMessage)
        menu_->HideInfoMsg();
    state_ = state;
    ++question_;
}

void GameDesk::SetDeskState(DeskState state) {
    SetState(state);
    // The value counts one-second ticks, so a choice gets 30 seconds, or 15 in fast mode.
    const std::uint16_t thinkTime = fastMode_ ? 15 : 30;
    switch (state) {
        // With the countdown at zero, undateState does not wait in these two states and goes
        // straight to their step.
        case DESK_START:
        case DESK_LOGIC_OVER: SetTimer(0); break;
        case DESK_DINGQUE:
        case DESK_MO_CHOOSE:
        case DESK_OUT_CARD:
        case DESK_CHOOSE:
        case DESK_MO_GANG: SetTimer(thinkTime); break;
        // These two states leave countdown_ as it was, since undateState does nothing in them when
        // it runs out.
        case DESK_WAIT:
        case DESK_GAME_OVER: break;
    }
}

// For DESK_LOGIC_OVER only the counter is cleared and the display keeps its last number.
// SetDeskState sets state_ before it calls this, which is what makes the test below work.
void GameDesk::SetTimer(std::uint16_t seconds) {
    countdown_ = seconds;
    if (state_ == DESK_LOGIC_OVER) return;
    // No current seat before play starts (the missing-suit phase): the
    // pointers stay as they are.
    if (logic_.m_nCurrentChair < GAME_PLAYER) timer_->SetTime(seconds, logic_.m_nCurrentChair);
    else timer_->SetTime(seconds);
}

void GameDesk::CountDown() {
    if (countdown_ > 0) --countdown_;
    timer_->SetTime(countdown_);
}

// Returns a copy, so that a winner's drawn tile can be blanked for display without touching the
// engine's record. When seats 1 and 3 win on one discard, wonTileShownBy_[3] is 1: seat 3 gets
// INVALID_CARD here and the tile appears once, with seat 1.
std::array<PLAYER_DATA, GAME_PLAYER> GameDesk::DisplayedPlayers() const {
    std::array<PLAYER_DATA, GAME_PLAYER> players;
    std::memcpy(players.data(), logic_.GetPlayerData(), sizeof(PLAYER_DATA) * GAME_PLAYER);
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        const std::uint8_t shownBy = wonTileShownBy_[seat];
        if (players[seat].nState == PLAYER_HU && shownBy != INVALID_CHAIR && shownBy != seat)
            players[seat].nMoCard = INVALID_CARD;
    }
    return players;
}

// The code and chair are range-checked first, so an empty offer counts as none. step_ must still
// describe the step that ended the hand, because it alone tells a win on a claim from any other
// ending.
bool GameDesk::OfferOnTable() const {
    const OUTED_CARD offer = logic_.m_OutCard;
    if (offer.nCard > MAX_CARD_CODE || offer.nChair >= GAME_PLAYER) return false;
    // A win on the discard (or on a robbed kong) that ended the hand took
    // the tile: the winners hold it.
    return !(logic_.sysPhase == PhaseSetOver && step_.phaseBefore == PhaseChoosing && step_.claimCommand == CLIENT_HU);
}

// Redraws walls, melds, discards, hands and the tile on offer from the records. Nothing is carried
// over from the previous picture, so it can be called at any point, also after a refused command
// to undo what the hand showed in advance.
void GameDesk::SyncTable() {
    const std::array<PLAYER_DATA, GAME_PLAYER> players = DisplayedPlayers();
    table_->SetWallTaken(logic_.m_nCountAllot);
    table_->SetCardStand(logic_.GetStandCard());
    DrawTableCards();
    table_->SetCardHand(players.data());
    hand_->SetMyCard(players[0]);
    if (OfferOnTable()) table_->ShowOutCard(logic_.m_OutCard);
    else table_->SetAllOutCardHide();
}

void GameDesk::DrawTableCards() {
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        table_->SetCardTable(seat, logic_.GetNumTableCards(seat), logic_.GetTableCards(seat));
    }
}

// The serial number, not the tile, decides whether a discard is new, since the same tile can be
// discarded twice in a row. The human's discard is voiced as it is sent: if that was number 5,
// voicedDiscard_ becomes 5, and the redraw that follows finds 5 == 5 and stays silent.
void GameDesk::VoiceNewDiscard() {
    if (discardSerial_ == voicedDiscard_) return;
    voicedDiscard_ = discardSerial_;
    if (lastDiscard_.nChair >= GAME_PLAYER || lastDiscard_.nCard > MAX_CARD_CODE) return;
    const std::string voice = CommonFunction::GetSoundByByte(voice_[lastDiscard_.nChair], lastDiscard_.nCard);
    if (!voice.empty()) Audio().PlayEffect(voice);
}

const char* GameDesk::SeatName(std::uint8_t seat) const {
    if (seat == 0) return user_.szName;
    return seat < GAME_PLAYER ? opponents_[seat - 1].szName : "";
}

void GameDesk::ShowChengJiu(const std::vector<CHENGJIU>& records) {
    if (!records.empty()) menu_->showCJ(records);
}

// ---- Sending commands.

int GameDesk::Send(std::uint8_t seat, std::uint8_t command, std::uint8_t byte0, By by) {
    const DeskState stateBefore = state_;
    const std::uint16_t countdownBefore = countdown_;
    const std::int32_t phaseBefore = logic_.sysPhase;
    std::uint8_t payload[COMMAND_PAYLOAD_SIZE] = {byte0};
    // The table waits on the rules engine (a declaration of the missing suit
    // leaves the table's state alone: no step completes with it).
    if (command != CLIENT_DINGQUE) state_ = DESK_WAIT;
    ++sendDepth_;
    logicOverInSend_ = false;
    const int taken = logic_.OnGameMessage(seat, command, payload, COMMAND_PAYLOAD_SIZE);
    --sendDepth_;
    recorder_.Command(seat, command, byte0, by == By::Robot, taken != 0);
    if (taken) {
        relay_.Observe({seat, command, byte0});
        if (command == CLIENT_OUTCARD) {
            ++discardSerial_;
            lastDiscard_ = logic_.m_OutCard;
            // The discard before it left the large display for its discard
            // area: both are shown now, not at the next redraw.
            DrawTableCards();
            table_->ShowOutCard(lastDiscard_);
        }
        if (logicOverInSend_) {
            step_ = Step{seat, command, phaseBefore, logic_.m_nClaimCmd, false};
        }
        return 1;
    }
    ++refused_;
    engine::DebugLog("GameDesk: the rules engine refused command %d (byte %d) of seat %d in phase %d; state %d kept",
                     command, byte0, seat, phaseBefore, stateBefore);
    state_ = stateBefore;
    countdown_ = countdownBefore;
    ++question_;
    timer_->SetTime(countdown_);
    SyncTable();
    return 0;
}

// After a refusal in one of the human's own states: the hand offers the
// same choice again.
void GameDesk::RestoreHumanChoice() {
    // Relies on Send having put state_ back, so the state still names the question that was open.
    // The last argument of show is true for a choice after a draw and false for a claim on a
    // discard.
    const std::uint8_t* offers = logic_.GetChooseBuf(0);
    switch (state_) {
        case DESK_OUT_CARD: hand_->setEnableCard(); break;
        case DESK_MO_CHOOSE:
            hand_->setEnableCard();
            bar_->show(false, HumanKongCandidates()[0] != INVALID_CARD, false, offers[CHOOSE_HU] != 0, true);
            break;
        case DESK_MO_GANG: hand_->ChooseCardAfterAction(HumanKongCandidates()); break;
        case DESK_CHOOSE:
            bar_->show(offers[CHOOSE_PENG] != 0, offers[CHOOSE_GANG] != 0, false, offers[CHOOSE_HU] != 0, false);
            break;
        default: break;
    }
}

// ---- The deal.

void GameDesk::DealAllCardAction() {
    dealt_ = true;
    hint_->NewHand();
    menu_->SetPlaying(true);
    const bool missingSuit = Store().GetBool(keys::kDingQue, keys::kDingQueDefault);
    const bool everyone = Store().GetBool(keys::kJiaJiaYou, true);
    const bool threeFan = Store().GetBool(keys::kThreeFan, false);
    const bool selfDrawAddsBase = Store().GetBool(keys::kZiMoJiaDi, true);
    logic_.OnInit(missingSuit, threeFan, selfDrawAddsBase, everyone ? GFXY_JIAJIAYOU : GFXY_CHENGBAO);

    TableSession& session = TableSession::Current();
    handNumber_ = ++session.handsDealt;
    // The rules engine reads neither the clock nor the shared store: the
    // table gives it the player's store (a pending good-cards deal) and, short
    // of a fixed seed, the time of day to shuffle by.
    logic_.SetSettingsStore(&Store());
    if (session.seed) {
        logic_.Random().SetSeed(*session.seed + static_cast<std::uint32_t>(handNumber_ - 1));
    } else {
        logic_.Random().SetSeedSource([] { return static_cast<std::uint32_t>(std::time(nullptr)); });
    }
    // The deal uses up a pending good-cards deal and the feature-deal chance: one save.
    engine::SettingsStore::Group deal(Store());
    if (session.wall && session.wall->size() == ALL_CARD_COUNT) {
        logic_.StartHandWithWall(std::span<const std::uint8_t, ALL_CARD_COUNT>(session.wall->data(), ALL_CARD_COUNT),
                                 static_cast<std::uint8_t>(session.dealer & 3));
    } else {
        logic_.OnTableStatusToPlaying();
        if (Store().GetBool(keys::kContinueSet, true)) {
            logic_.OnSceneStatusToPlaying(exCardNum_, exCardDen_ > 0 ? exCardDen_ : 1);
        } else {
            logic_.OnSceneStatusToPlaying(0, 1);
        }
    }
    Store().SetBool(keys::kContinueSet, false);
    deal.Commit();
    recorder_.Start({missingSuit, threeFan, selfDrawAddsBase, everyone}, logic_, levelNumber_, handNumber_);

    marks_->SetMarkZhuang(logic_.m_nBanker);
    table_->InitWall(logic_.m_nBanker);
    const std::uint8_t aiLevel = level_.bValid ? level_.nAILevel : 1;
    for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) relay_.SetRobot(seat, aiLevel);
    for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) {
        if (session.outsideSeats[seat]) relay_.SetOutside(seat, session.outsideSeats[seat]);
    }

    // Every tile dealt, the dealer's fourteenth included, is in a hand.
    SyncTable();
    if (logic_.m_bDingQue) {
        SetDeskState(DESK_DINGQUE);
        bar_->showDingQue();
        for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) {
            if (!relay_.IsOutside(seat)) ActionDingQue(seat, relay_.DingQueOf(seat));
        }
        AskOutsideSeats();
    } else {
        SetDeskState(DESK_START);
    }
    Schedule(kTick, [this](float delta) { undateState(delta); }, 1.0f);
}

// ---- The tick.

void GameDesk::undateState(float delta) {
    // A dialog over the table holds it: no think time runs beneath it.
    if (menu_->IsModalOpen()) return;
    if (holdTicks_ > 0) {
        --holdTicks_;
        return;
    }
    AskOutsideSeats();
    if (state_ == DESK_OUT_CARD && IsRobotSeat(logic_.m_nCurrentChair)) {
        RobotTurn();
    } else if (state_ == DESK_OUT_CARD && logic_.m_nCurrentChair == 0) {
        if (countdown_ > 0) CountDown();
        else OutCardActionForce();
        return;
    }
    if (state_ == DESK_DINGQUE) {
        if (logic_.sysPhase == PhaseThinkingOutCard) {
            SetDeskState(DESK_START);
            return;
        }
        // The missing-suit choice has no time limit.
        if (countdown_ > 0) CountDown();
        return;
    }
    if (countdown_ > 0) {
        CountDown();
        return;
    }
    switch (state_) {
        case DESK_START:
            timer_->SetVisible(true);
            actingSeat_ = 0;
            Action_Mo();
            break;
        case DESK_MO_CHOOSE:
            ActionX();
            SetDeskState(DESK_OUT_CARD);
            break;
        case DESK_OUT_CARD: OutCardActionForce(); break;
        case DESK_CHOOSE:
        case DESK_MO_GANG: ActionX(); break;
        case DESK_LOGIC_OVER: Process_LogicOver(); break;
        case DESK_WAIT:
        case DESK_DINGQUE:
        case DESK_GAME_OVER: break;
    }
    (void)delta;
}

// ---- A seat's turn.

void GameDesk::Action_Mo() {
    // Opens the turn of the seat the engine names. PLAYER_CHOOSING means the engine offers that
    // seat a kong or a win on its drawn tile; otherwise it goes directly to the discard.
    SetState(DESK_WAIT);
    actingSeat_ = logic_.m_nCurrentChair;
    ShowCardNo13();
    if (actingSeat_ < GAME_PLAYER && logic_.GetPlayerData()[actingSeat_].nState == PLAYER_CHOOSING) {
        Process_AfterMoPlayerChoose(actingSeat_);
    } else {
        SetDeskState(DESK_OUT_CARD);
    }
}

// Shows the current seat's drawn tile and then brings the wall in line with the engine's count. A
// chair outside the table leaves everything as it is.
void GameDesk::ShowCardNo13() {
    actingSeat_ = logic_.m_nCurrentChair;
    if (actingSeat_ >= GAME_PLAYER) return;
    const PLAYER_DATA& player = logic_.GetPlayerData()[actingSeat_];
    if (IsRobotSeat(actingSeat_)) {
        table_->MoCardActive(actingSeat_, player.nMoCard);
        engine::DebugLog("AI摸牌%d, %d", actingSeat_, player.nMoCard);
    } else {
        hand_->MoCardActive(player);
    }
    table_->SetWallTaken(logic_.m_nCountAllot);
}

// The result always has four entries, filled from the front and padded with INVALID_CARD, so
// callers test entry 0 for any kong and entry 1 for a choice between several. Candidates 5, 5, 23
// that all pass give 5, 23 and two INVALID_CARD.
std::array<std::uint8_t, 4> GameDesk::HumanKongCandidates() const {
    const CGameLogical& logic = logic_;
    const std::uint8_t* offers = logic.GetChooseBuf(0);
    const CommonFunction::KongCards all =
        CommonFunction::GetAGEnableCards(logic.GetPlayerData()[0], logic.GetStandCard()[0], offers[CHOOSE_GANG] != 0);
    // Only what the rules engine will take: never four of the missing suit,
    // never a concealed four when only the added kong is offered.
    std::array<std::uint8_t, 4> valid;
    valid.fill(INVALID_CARD);
    int n = 0;
    for (std::uint8_t tile : all) {
        if (tile > MAX_CARD_CODE) continue;
        // After a draw the CHOOSE_PENG offer stands for a concealed kong and CHOOSE_GANG for an
        // added one; on a discard the same slots drive the pung and kong buttons.
        const bool concealed = offers[CHOOSE_PENG] && logic.CanAnGang(0, tile);
        const bool added = offers[CHOOSE_GANG] && logic.CanWanGang(0, tile);
        if (!concealed && !added) continue;
        bool repeated = false;
        for (int k = 0; k < n; ++k) repeated = repeated || valid[k] == tile;
        if (!repeated) valid[n++] = tile;
    }
    return valid;
}

// Asks the seat that has just drawn about a kong or a win. A computer seat without a usable move
// goes to DESK_OUT_CARD, where the next tick asks it again through RobotTurn.
void GameDesk::Process_AfterMoPlayerChoose(std::uint8_t seat) {
    const std::uint8_t* offers = logic_.GetChooseBuf(seat);
    if (IsRobotSeat(seat)) {
        if (!PlayRobotMove(seat)) SetDeskState(DESK_OUT_CARD);
        return;
    }
    const bool kong = HumanKongCandidates()[0] != INVALID_CARD;
    const bool win = offers[CHOOSE_HU] != 0;
    if (!kong && !win) {
        // Nothing the rules engine would take: straight on to the discard.
        SetDeskState(DESK_OUT_CARD);
        return;
    }
    SetDeskState(DESK_MO_CHOOSE);
    bar_->show(false, kong, false, win, true);
}

// ---- The human's choices.

void GameDesk::ActionX() {
    // Passing after a draw sends nothing, since the seat simply goes on to its discard. Passing on
    // someone's discard, or backing out of the kong pick, must tell the engine, which is waiting
    // for an answer. The time-outs in undateState use this path too.
    bar_->SetVisible(false);
    if (state_ == DESK_MO_CHOOSE) {
        SetDeskState(DESK_OUT_CARD);
        hand_->setEnableCard();
        return;
    }
    if (state_ == DESK_MO_GANG) {
        // Giving up the kong pick.
        Send(0, CLIENT_CANCEL, 0, By::Human);
        return;
    }
    if (state_ != DESK_CHOOSE) {
        engine::DebugLog("GameDesk::ActionX in state %d: nothing to pass", state_);
        return;
    }
    Send(0, CLIENT_CANCEL, 0, By::Human);
}

void GameDesk::ActionP() {
    // A press that arrives after the question has closed is dropped here, as in the other bar
    // actions.
    if (state_ != DESK_CHOOSE) return;
    Send(0, CLIENT_PENG, 0, By::Human);
}

void GameDesk::ActionZG() {
    if (state_ != DESK_CHOOSE) return;
    Send(0, CLIENT_MINGGANG_C, 0, By::Human);
}

void GameDesk::ActionMoG() {
    if (state_ != DESK_MO_CHOOSE) return;
    const std::array<std::uint8_t, 4> candidates = HumanKongCandidates();
    if (candidates[0] == INVALID_CARD) {
        SetDeskState(DESK_OUT_CARD);
        hand_->setEnableCard();
        return;
    }
    if (candidates[1] == INVALID_CARD) {
        Action_ChooseMoGCard(0, candidates[0], 0);
        return;
    }
    SetDeskState(DESK_MO_GANG);
    hand_->ChooseCardAfterAction(candidates);
    menu_->ShowInfoText(kKongPickMessage, countdown_ + 1.0f);
}

void GameDesk::ActionH() {
    if (state_ != DESK_CHOOSE && state_ != DESK_MO_CHOOSE) return;
    Action_H(0);
}

// Used for all seats, but only the human's call depends on the table's state. After a refusal the
// human gets the suit buttons again, while a computer seat is merely left without a mark.
void GameDesk::ActionDingQue(std::uint8_t seat, std::uint8_t suit) {
    if (seat == 0 && state_ != DESK_DINGQUE) return;
    if (!Send(seat, CLIENT_DINGQUE, suit, seat == 0 ? By::Human : By::Robot)) {
        if (seat == 0) bar_->showDingQue();
        return;
    }
    if (seat == 0) {
        hand_->SetDingQue(suit);
        hand_->setEnableCard();
    }
    marks_->SetMarkDingQue(seat, suit);
}

// A tile chosen in the hand means a kong or a discard depending on the state; in any other state
// it is ignored.
void GameDesk::Action_ChooseCard(std::uint8_t seat, std::uint8_t tile, std::uint8_t index) {
    if (state_ == DESK_MO_GANG) Action_ChooseMoGCard(seat, tile, index);
    else if (state_ == DESK_OUT_CARD) Action_ChooseOutCard(seat, tile, index);
}

// ---- Kongs, discards and wins.

void GameDesk::Action_ChooseMoGCard(std::uint8_t seat, std::uint8_t tile, std::uint8_t index) {
    (void)index;
    const std::uint8_t* offers = logic_.GetChooseBuf(seat);
    // 0 stands for no kong possible. The engine is asked about this tile again because the offer
    // flags only say that some kong exists, not which one.
    std::uint8_t command = 0;
    if (offers[CHOOSE_GANG] && logic_.CanWanGang(seat, tile)) command = CLIENT_MINGGANG_M;
    else if (offers[CHOOSE_PENG] && logic_.CanAnGang(seat, tile)) command = CLIENT_ANGANG;
    if (!command) {
        engine::DebugLog("GameDesk: seat %d cannot kong tile %d now", seat, tile);
        ++refused_;
    }
    // Both failures leave state_ as it was before: either Send was not called or it put the state
    // back. RestoreHumanChoice depends on that.
    if (!command || !Send(seat, command, tile, seat == 0 ? By::Human : By::Robot)) {
        // The kong is not made: a robot discards instead, the human is asked again.
        if (IsRobotSeat(seat)) RobotFallbackDiscard(seat);
        else RestoreHumanChoice();
        return;
    }
    step_.marked = true;  // the kong's only mark is drawn now
    marks_->SetMarkAction(seat, command);
    if (logic_.sysPhase == PhaseSetOver || logic_.sysPhase == PhaseChoosing) {
        // The hand ended, or the added kong may be robbed: the redraw at the
        // next tick goes on (the rules engine has called OnLogicOver).
        return;
    }
    // The replacement tile is drawn: the same seat goes on at once.
    SyncTable();
    // The current chair is still this seat, so this shows the replacement tile, and that tile can
    // itself offer another kong or a win.
    ShowCardNo13();
    if (logic_.GetPlayerData()[seat].nState == PLAYER_CHOOSING) Process_AfterMoPlayerChoose(seat);
    else SetDeskState(DESK_OUT_CARD);
}

// The index decides which tile goes; the tile argument is only logged. A computer seat's discard
// is not shown here but by the redraw in Process_LogicOver.
void GameDesk::Action_ChooseOutCard(std::uint8_t seat, std::uint8_t tile, std::uint8_t index) {
    engine::DebugLog("out card : %d,%d", tile, index);
    if (!Send(seat, CLIENT_OUTCARD, index, seat == 0 ? By::Human : By::Robot)) {
        if (IsRobotSeat(seat)) {
            RobotFallbackDiscard(seat);
        } else {
            RestoreHumanChoice();
        }
        return;
    }
    // A discard settles no claim, so DrawLastAction has no mark to draw for it.
    step_.marked = true;
    if (seat == 0) {
        // The human's discard is voiced and shown at once.
        VoiceNewDiscard();
        const std::array<PLAYER_DATA, GAME_PLAYER> players = DisplayedPlayers();
        hand_->OutCardActive(players[0]);
        table_->OutCardAction(players.data(), lastDiscard_);
    }
}

void GameDesk::OutCardActionForce() {
    if (IsRobotSeat(actingSeat_)) {
        Action_ChooseOutCard(actingSeat_, 0, 13);
        return;
    }
    ShowChengJiu(CommonFunction::GetChengJiu_OutCard_OverTime());
    menu_->ShowInfoText(kTimedOutMessage);
    MyCard* forced = hand_->GetForceOutCard();
    if (forced) Action_ChooseOutCard(0, forced->GetCardValue(), forced->GetPosIndex());
    else Action_ChooseOutCard(0, logic_.GetPlayerData()[0].nMoCard, MyCardsBatch::kDrawnIndex);
}

void GameDesk::Action_H(std::uint8_t seat) {
    // The wall position of the win is the one when it is sent: the next seat
    // may already have drawn when the win is drawn.
    if (seat == 0) humanWinWallPosition_ = logic_.m_nCountAllot;
    // The phase tells how a refused win is to be repaired: a computer seat asked about a discard
    // must still answer, so it passes, while a seat on its own turn must discard instead.
    const std::int32_t phase = logic_.sysPhase;
    if (Send(seat, CLIENT_HU, 0, seat == 0 ? By::Human : By::Robot)) return;
    if (IsRobotSeat(seat)) {
        if (phase == PhaseChoosing) Send(seat, CLIENT_CANCEL, 0, By::Robot);
        else RobotFallbackDiscard(seat);
    } else {
        RestoreHumanChoice();
    }
}

// ---- Computer seats.

void GameDesk::RobotTurn() {
    const std::uint8_t seat = logic_.m_nCurrentChair;
    // An outside bot still thinking is asked again at the next tick.
    if (!PlayRobotMove(seat) && !relay_.OutsidePending()) RobotFallbackDiscard(seat);
}

void GameDesk::AskOutsideSeats() {
    if (!relay_.IsOutside(1) && !relay_.IsOutside(2) && !relay_.IsOutside(3)) return;
    // The questions to outside bots that the tick does not ask on its own:
    // their missing suits, and claims they have not answered yet (asked
    // afresh should the player have answered in between).
    if (logic_.sysPhase == PhaseDingQue) {
        for (int seats = 0; seats < GAME_PLAYER; ++seats) {
            const std::optional<RelayMove> move = relay_.Decide();
            if (!move || move->command != CLIENT_DINGQUE || !relay_.IsOutside(move->seat)) break;
            ActionDingQue(move->seat, move->byte0);
        }
    } else if (logic_.sysPhase == PhaseChoosing && state_ != DESK_LOGIC_OVER) {
        RobotClaims();
    }
}

// True means that the move was handed on, not that the engine took it. byte0 is a hand index for a
// discard but a tile for a kong, so the tile is looked up only in the first case.
bool GameDesk::PlayRobotMove(std::uint8_t seat) {
    const std::optional<RelayMove> move = relay_.Decide();
    // The relay chooses the seat itself, so an answer for some other seat is not played here.
    if (!move || move->seat != seat) return false;
    switch (move->command) {
        case CLIENT_OUTCARD:
            Action_ChooseOutCard(seat, logic_.CardAtHandIndex(seat, move->byte0), move->byte0);
            return true;
        case CLIENT_ANGANG:
        case CLIENT_MINGGANG_M: Action_ChooseMoGCard(seat, move->byte0, 0); return true;
        case CLIENT_HU: Action_H(seat); return true;
        default: return false;
    }
}

void GameDesk::RobotFallbackDiscard(std::uint8_t seat) {
    // A refused robot answer never loops: the drawn tile, else the first
    // index the rules engine takes.
    if (logic_.sysPhase != PhaseThinkingOutCard || logic_.m_nCurrentChair != seat) return;
    // Send is called directly, because Action_ChooseOutCard would come back here after a refusal
    // and recurse. The search starts at index 13 and goes down to 0, skipping empty places, and
    // ends with the first discard taken.
    if (logic_.GetPlayerData()[seat].nMoCard <= MAX_CARD_CODE) {
        for (int index = 13; index >= 0; --index) {
            if (logic_.CardAtHandIndex(seat, static_cast<std::uint8_t>(index)) == INVALID_CARD) continue;
            if (Send(seat, CLIENT_OUTCARD, static_cast<std::uint8_t>(index), By::Robot)) return;
        }
    }
    engine::DebugLog("GameDesk: seat %d has no discard the rules engine takes", seat);
    // The seat stays on turn, and the next tick asks it again.
    SetDeskState(DESK_OUT_CARD);
}

void GameDesk::RobotClaims() {
    // Claims in seat order, the phase read again before every answer: once
    // the last answer resolves the claims, the seat that has drawn meanwhile
    // is asked at the next tick. While the human is still to answer, the
    // table keeps its question to the human.
    while (logic_.sysPhase == PhaseChoosing) {
        const std::optional<RelayMove> move = relay_.Decide();
        if (!move) break;
        // Send leaves DESK_WAIT behind when the claims are still open. Restoring the saved state
        // keeps the human's DESK_CHOOSE alive while computer seats answer; when the last answer
        // completes the step, the state is DESK_LOGIC_OVER and is kept.
        const DeskState before = state_;
        const int refusedBefore = refused_;
        // A refused claim is followed by a pass. If that is refused as well, refused_ has risen by
        // 2, for example from 3 to 5, and the loop ends.
        if (move->command == CLIENT_HU) Action_H(move->seat);
        else if (!Send(move->seat, move->command, move->byte0, By::Robot)) Send(move->seat, CLIENT_CANCEL, 0, By::Robot);
        if (state_ == DESK_WAIT) state_ = before;
        // An answer refused twice would be asked again and again.
        if (refused_ - refusedBefore >= 2) break;
    }
}

// ---- The redraw.

void GameDesk::Process_LogicOver() {
    SetState(DESK_WAIT);
    actingSeat_ = logic_.m_nCurrentChair;
    SyncTable();
    ShowSeatScores();
    if (actingSeat_ < GAME_PLAYER) timer_->SetChair(actingSeat_);
    DrawLastAction();
    switch (logic_.sysPhase) {
        case PhaseThinkingOutCard:
            VoiceNewDiscard();
            Action_Mo();
            break;
        case PhaseChoosing: {
            VoiceNewDiscard();
            const PLAYER_DATA& human = logic_.GetPlayerData()[0];
            const bool humanAsked = human.nState == PLAYER_CHOOSING && logic_.m_nCurrentChair != 0;
            if (humanAsked) {
                const std::uint8_t* offers = logic_.GetChooseBuf(0);
                SetDeskState(DESK_CHOOSE);
                bar_->show(offers[CHOOSE_PENG] != 0, offers[CHOOSE_GANG] != 0, false, offers[CHOOSE_HU] != 0, false);
            }
            RobotClaims();
            break;
        }
        case PhaseSetOver:
            // The last discard before the wall ran out is heard too.
            VoiceNewDiscard();
            // The win that ended the hand is seen before the result covers it.
            if (holdTicks_ > 0) {
                SetDeskState(DESK_LOGIC_OVER);
                break;
            }
            IsOver();
            break;
        default: break;
    }
}

void GameDesk::DrawLastAction() {
    // step_ survives until the next completed step, so the flag keeps a later redraw from drawing
    // the same mark again.
    if (!step_.marked) {
        step_.marked = true;
        // Marks only for the step just completed: a claim resolved on a
        // discard. Kongs after a draw drew their mark when they were sent.
        if (step_.phaseBefore == PhaseChoosing) {
            // The claimer is the seat now on turn, not the seat stored in step_, which merely
            // answered last: seat 1 may win the claim although seat 3 closed it.
            const std::uint8_t claimer = logic_.m_nCurrentChair;
            if (step_.claimCommand == CLIENT_PENG) {
                marks_->SetMarkAction(claimer, CLIENT_PENG);
                table_->SetAllOutCardHide();
                ShowCardNo13();
            } else if (step_.claimCommand == CLIENT_MINGGANG_C) {
                marks_->SetMarkAction(claimer, CLIENT_MINGGANG_C);
                table_->SetAllOutCardHide();
            }
        }
    }
    // Called even when the mark is already drawn, since wins have a record of their own in
    // huDrawn_.
    DrawHu();
}

void GameDesk::DrawHu() {
    CGameLogical& logic = logic_;
    HU_CURT* records = logic.GetHuCurt();
    int winners = 0;
    bool anyNew = false;
    std::uint8_t newWinners[GAME_PLAYER] = {};
    int newCount = 0;
    humanWonThisCall_ = false;
    // Wins after the human's are named on screen, one line each.
    const bool humanWonBefore = huDrawn_[0];
    std::string laterWins;
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        const HU_CURT& record = records[seat];
        if (record.nState != HU_ZIMO && record.nState != HU_DIANPAO) continue;
        ++winners;
        if (huDrawn_[seat]) continue;
        anyNew = true;
        // A tile that several seats won at once on one discard shows once,
        // with the first of them.
        const std::uint8_t shownBy = WonTileShownBy(records, newWinners, newCount, seat);
        newWinners[newCount++] = seat;
        wonTileShownBy_[seat] = shownBy;
        const std::uint8_t shownTile = shownBy == seat ? record.nHuCard : INVALID_CARD;

        const HuType kind = record.nState == HU_ZIMO ? HUTYPE_ZIMO : HUTYPE_HU;
        // The winner calls it: the win's mark and voice.
        marks_->SetMarkAction(seat, CLIENT_HU);
        const std::uint8_t fan = logic.GetNumFan()[seat];
        if (record.nState == HU_DIANPAO && record.nPayerCount > 0 && record.nPayer[0] == 0) {
            ShowChengJiu(CommonFunction::GetChengJiu_FangPao(false));
        }
        if (seat != 0) {
            if (fan >= 4) {
                menu_->SetStatus(2);
                marks_->SetMarkHU(seat, HUTYPE_JIPIN);
            } else {
                marks_->SetMarkHU(seat, kind);
            }
            table_->SetHU(seat, shownTile);
            if (humanWonBefore) {
                if (!laterWins.empty()) laterWins += "\n";
                laterWins += std::string(SeatName(seat)) + (kind == HUTYPE_ZIMO ? "自摸 " : "胡了 ") +
                             std::to_string(fan) + "番";
            }
        } else {
            menu_->SetStatus(1);
            marks_->SetMarkHU(0, fan >= 4 ? HUTYPE_JIPIN : kind);
            hand_->SetHU(shownTile);
            humanWonThisCall_ = true;
            const int wall = humanWinWallPosition_ >= 0 ? humanWinWallPosition_ : logic.m_nCountAllot;
            ShowChengJiu(CommonFunction::GetChengJiu_Hu(
                record.nState == HU_ZIMO, CommonFunction::HaveHuType(METHOD_TIAN_HU, record),
                CommonFunction::HaveHuType(METHOD_DI_HU, record), CommonFunction::HaveHuType(METHOD_LONG_QI_DUI, record),
                CommonFunction::HaveHuType(METHOD_GANG_KAI, record), wall > 103, fan >= 4, wall <= 63));
        }
        huDrawn_[seat] = true;
    }
    if (!anyNew) return;
    // The tile on offer went to the winners.
    if (!OfferOnTable()) table_->SetAllOutCardHide();
    const bool quickFinish = Store().GetBool(keys::kQuickFinish, false);
    if (!laterWins.empty()) {
        menu_->ShowInfoText(laterWins);
        if (!quickFinish) holdTicks_ = kLaterWinHoldTicks;
    }
    if (humanWonThisCall_ && quickFinish && winners < 3) {
        // The rest of the hand without the human: four turns a second.
        Unschedule(kTick);
        Schedule(kTick, [this](float delta) { undateState(delta); }, kQuickFinishTick);
    }
    if (winners >= 3) return;
    if (humanWonThisCall_) {
        menu_->ShowInfoMsg(INFO_HU, 0);
    } else if (logic.GetPlayerData()[0].nState != PLAYER_HU) {
        menu_->ShowInfoMsg(INFO_HU, winners);
    }
}

// ---- The end of the hand.

bool GameDesk::IsOver() {
    if (logic_.sysPhase != PhaseSetOver) return false;
    GameOver();
    return true;
}

void GameDesk::GameOver() {
    SetState(DESK_GAME_OVER);
    // The hands are laid open from the records, never from earlier sprites.
    const std::array<PLAYER_DATA, GAME_PLAYER> players = DisplayedPlayers();
    SyncTable();
    for (std::uint8_t seat = 1; seat < GAME_PLAYER; ++seat) table_->RedrawHand(seat, players[seat]);
    if (players[0].nState == PLAYER_HU) hand_->SetHU(players[0].nMoCard);
    hand_->SetLIANG();
    table_->SetLIANG(players.data());
    Unschedule(kTick);
    Audio().StopBackgroundMusic();
    RecordHand();
    ShowSeatScores();
    menu_->ShowResult(MakeHandResultView(logic_));
    timer_->SetVisible(false);
    menu_->SetPlaying(false);
}

void GameDesk::ShowSeatScores() {
    const bool over = logic_.sysPhase == PhaseSetOver;
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        // Paid so far: wins, losses and kongs; at the end the settled total,
        // which adds what the wall's end brings (hua zhu, not ready).
        const std::int64_t hand = over ? logic_.GetScore()[seat].lScore
                                       : logic_.GetSetWinScore()[seat] + logic_.GetLoseScore()[seat] +
                                             logic_.GetZiMoScore()[seat] + logic_.GetGangMatrix(seat, seat);
        marks_->SetMarkScore(seat, scoreBefore_[seat] + hand);
    }
}

void GameDesk::RecordHand() {
    recorded_ = true;
    TableSession& session = TableSession::Current();
    if (!recorder_.IsStarted()) return;
    recorder_.SetHintsUsed(hint_->HintsUsed());
    // A hand left before anyone acted was not played: the history keeps none of it.
    if (!session.historyDir.empty() && recorder_.CommandCount() > 0)
        HandHistory(session.historyDir).Add(recorder_.ToJson(logic_));
    if (session.recordDir.empty()) return;
    recorder_.Write(session.recordDir, ++session.handsRecorded, logic_);
}

// ---- The replay viewer (hosted by TableReplays).

bool GameDesk::HasReplay(bool thisHand) const { return replays_.Has(thisHand, recorder_, logic_); }

bool GameDesk::OpenReplay(bool thisHand) { return replays_.Open(thisHand, recorder_, logic_, *this); }

bool GameDesk::IsReplayOpen() const { return replays_.IsOpen(); }

void GameDesk::CloseReplay() { replays_.Close(); }

bool GameDesk::ReplayKey(engine::KeyCode code) { return replays_.Key(code); }

// ---- Touches.

bool GameDesk::OnTouchBegan(engine::Touch& touch) {
    if (engine::Director::Instance().IsPaused() || menu_->IsModalOpen()) return false;
    // The hand takes touches only while the human is on turn and has a tile to pick, for a discard
    // or for a kong.
    if (logic_.m_nCurrentChair != 0 || (state_ != DESK_OUT_CARD && state_ != DESK_MO_GANG)) return false;
    return hand_->touchBegan(touch);
}

void GameDesk::OnTouchMoved(engine::Touch& touch) { hand_->touchMoved(touch); }

void GameDesk::OnTouchEnded(engine::Touch& touch) { hand_->touchEnded(touch); }

void GameDesk::OnTouchCancelled(engine::Touch& touch) { hand_->touchCancelled(touch); }

// ---- Keys: the same paths as the touches, under the same conditions.

bool GameDesk::OnKeyPressed(engine::KeyCode code) {
    using engine::KeyCode;
    if (engine::Director::Instance().IsPaused() || menu_->IsModalOpen()) return false;
    if (code == KeyCode::T) return hint_->Request();
    // The action bar first: it stands over the hand while it shows.
    if (bar_->IsVisible() && !bar_->IsPaused()) {
        const auto shown = [this](ActionBatch::Button b) {
            return bar_->GetButton(b)->IsVisible() && bar_->GetButton(b)->IsEnabled();
        };
        switch (code) {
            case KeyCode::Num1: if (shown(ActionBatch::kWan)) bar_->ActionDingQueWan(); return true;
            case KeyCode::Num2: if (shown(ActionBatch::kTiao)) bar_->ActionDingQueTiao(); return true;
            case KeyCode::Num3: if (shown(ActionBatch::kTong)) bar_->ActionDingQueTong(); return true;
            case KeyCode::P: if (shown(ActionBatch::kPung)) bar_->ActionP(); return true;
            case KeyCode::G: if (shown(ActionBatch::kKong)) bar_->ActionG(); return true;
            case KeyCode::H: if (shown(ActionBatch::kWin)) bar_->ActionH(); return true;
            case KeyCode::X:
            case KeyCode::Escape:
                if (!shown(ActionBatch::kPass)) return false;  // the missing suit must be named
                bar_->ActionX();
                return true;
            default: break;
        }
    }
    if (logic_.m_nCurrentChair != 0 || (state_ != DESK_OUT_CARD && state_ != DESK_MO_GANG)) return false;
    switch (code) {
        case KeyCode::Left: hand_->MoveKeyCursor(-1); return true;
        case KeyCode::Right: hand_->MoveKeyCursor(1); return true;
        case KeyCode::Up: hand_->LiftByKey(); return true;
        case KeyCode::Enter:
        case KeyCode::Space: hand_->ChooseByKey(); return true;
        default: return false;
    }
}
