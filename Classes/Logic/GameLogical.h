// The rules engine: one authoritative hand of Sichuan blood-battle mahjong.
//
// CGameLogical owns every record of one hand (hands, melds, discards, the
// wall, win records, scores) and the rules that change them. It may call only
// the engine's debug log (and, for the deal, the settings store its host
// gives it); it knows nothing of screens, SDL, files or the clock. The table
// controller and the computer opponents call it and read its records in
// place through the accessors; screens change records only through commands.
//
// The tile, seat and list functions need no state. The win recognition, the
// waiting lists, the claim tests and the pattern and fan tests work on one
// seat's records in place: a caller that asks whether tile t completes a hand
// inserts t into the seat's suit list, asks, and deletes it again.
//
// Each question asked in an inner loop has one fast path and one literal
// reference, named ...Reference, that states the rule as written; the fast
// path answers where it can, the reference where it cannot (records the
// tables do not describe, lists the vector form does not cover), and one
// test holds the two together:
//
//   question                      fast path                     reference                        held by
//   insert/delete in a list       list_steps::Insert, Delete    list_steps::InsertReference,     CardList.InsertAndDelete-
//                                 (ListSteps.h)                 DeleteReference                  MatchTheEntryLoops
//   one suit's decompositions     suit_shapes::ShapeOfList      ListJudgeNormal32, ListJudge-    SuitShapes.EveryCountVector-
//                                 (SuitShapes.h tables)         PengPeng, ListJudgeDui,          AnswersAsTheSearches
//                                                               ListJudgeYaoJiu (SuitSearch.h)
//   win test and its record       JudgeHu (HandShapes.h)        JudgeHuReference (JudgeHuType)   WinTables.JudgeHuAnswers-
//                                                                                                AsTheSearch
//   waiting lists                 InitHuList, SetHuList         InitHuListReference,             WinTables.WaitingLists-
//                                                               SetHuListReference               AnswerAsTheSearch
//   waits after each discard      WaitsAfterDiscards            InitHuListReference, one         WinTables.WaitsAfterEach-
//                                 (hand_shapes::DiscardWaits)   discard at a time                DiscardAnswerAsInitHuList
//   ready test (best fan)         JudgeDajiao                   JudgeDajiaoReference             WinTables.ReadyTestAnswers-
//                                                                                                AsTheSearch
//   the robot's tile grades       Robot::GradeSuitByRanks       Robot::FindShunReference, Find-  RobotBasicAI.GradesEqualThe-
//                                                               SanZhang..., FindDui..., Find-   TileByTilePassesOnRandomHands
//                                                               XiangJinReference
//   the robot's live tiles        live_tiles::TileRun           Robot::FindCountOfOutCardFrom-   RobotLiveTiles.RunCounts-
//                                                               TableReference, ...LeftReference EqualThePlainLoops
#pragma once

#include <cstdint>
#include <cstring>
#include <span>

#include "Classes/Logic/LogicHost.h"
#include "Classes/Logic/LogicRandom.h"
#include "Classes/Logic/LogicTypes.h"
#include "Classes/Logic/SeatMemo.h"

namespace engine {
class SettingsStore;
}

// Records of the server-style interface that this single-player program does not use.
struct VERSION_STRUCT {
    std::int64_t nVersionLow;
    std::int64_t nVersionHigh;
};

struct tagServerOption {
    std::int32_t nFieldType;  // 0: a plain field, every option off
};

// A snapshot of the hand as one seat may see it.
struct SCENE {
    std::int32_t sysPhase;
    std::uint8_t nChair;
    std::uint8_t nBanker;
    std::uint8_t nCurrentChair;
    OUTED_CARD outCard;
    std::uint8_t nCountAllot;
    PLAYER_DATA player;
    STAND_CARD stand[GAME_PLAYER];
    std::uint8_t nNumTableCards[GAME_PLAYER];
    std::uint8_t tableCards[GAME_PLAYER][TABLE_CARD_SIZE];
    DING_QUE dingQue[GAME_PLAYER];
};

namespace hand_shapes {
struct Hand;
}

class CGameLogical {
public:
    CGameLogical();

    // ---- The server-style interface, in slot order.
    virtual ~CGameLogical() = default;
    virtual int OnGetCheckStartMode() { return 0; }
    virtual int OnGetChairScene(std::uint8_t seat, SCENE* scene);
    virtual int OnGetServerVersionScope(VERSION_STRUCT* version);
    virtual int OnGetLookOnOption() { return 0; }
    virtual int OnInit(tagServerOption* option);
    virtual int OnSceneStatusToPlaying(int p, int q);
    virtual void OnSceneStatusToFree();
    // One decision of a seat: a command with its 8-byte payload (`length`
    // bytes at `payload`; a shorter or missing payload is refused). Answers 1
    // when the command was taken, 0 when refused.
    virtual int OnGameMessage(std::uint8_t seat, std::uint8_t command, const std::uint8_t* payload, int length);
    virtual void OnTimer(int /*timerId*/) {}
    virtual void OnTableStatusToPlaying();
    virtual void OnUserEnter(std::uint8_t /*seat*/) {}
    virtual void OnPlayerOffline(std::uint8_t /*seat*/) {}
    virtual void OnPlayerReplay(std::uint8_t /*seat*/) {}
    virtual int OnPlayerReady(std::uint8_t /*seat*/) { return 1; }
    virtual void OnSentence(std::uint8_t /*seat*/, const char* /*text*/) {}
    virtual int OnIsCasinoGame() { return 0; }
    virtual int OnIsOneScoreInOneSet() { return 0; }
    virtual int OnIsSupportGameConcept(int /*concept*/) { return 0; }
    virtual int OnGameStatusToPlaying() { return 0; }
    virtual int OnGameStatusToFree() { return 0; }
    virtual int OnGetOldScoreBuffer(std::uint8_t* /*buffer*/, int /*length*/) { return 0; }
    virtual void Release() {}
    virtual int OnIsSupportNegotiateDismiss() { return 0; }
    virtual int OnGetMatchSetContext(char* /*buffer*/, int* length) {
        if (length) *length = 0;
        return 1;
    }
    virtual int OnGetTableOpChair() { return 0; }
    virtual void OnSetGameRuleCanceled(int /*rule*/) {}
    virtual int OnGetCreateClientMethod() { return 0; }
    virtual int OnPlayerLookonStateChanged(std::uint8_t /*seat*/, int /*lookOn*/) { return 0; }
    virtual int OnIsNetChessAcademy() { return 0; }
    virtual int OnGetAcademyLevelScoreBuf(std::uint8_t* /*buffer*/, int /*length*/) { return 0; }
    virtual int OnGetAcademyLevelDesc(char* /*buffer*/, int /*length*/) { return 0; }
    virtual void OnWriteUBReturn(int /*result*/) {}
    virtual int OnMatchCheckStart() { return 0; }

    // ---- Set-up by the host.
    // Stores the four rule options and the minimum fan; answers 1.
    int OnInit(bool missingSuit, bool threeFan, bool selfDrawAddsBase, GuaFengXiaYu rule);
    void SetHost(GameLogicHost* host) { m_pHost = host; }
    // The store holding "single_game_card" (a pending good-cards deal); null
    // (the default) means none is ever pending.
    void SetSettingsStore(engine::SettingsStore* store) { m_pSettings = store; }
    LogicRandom& Random() { return m_Random; }
    // Every value of the hand back to its initial state.
    void InitData();

    // ---- Hand flow.
    void SceneStatusToPhasePlaying();
    void HandleDingQue(std::uint8_t seat, std::uint8_t suit);
    int DealCard(std::uint8_t seat);
    void HandleOutCard(std::uint8_t seat, const std::uint8_t* payload);
    void HandleSetOver();
    // The tile at a hand index (0..12 concealed, right-aligned; 13 nMoCard), 255 for none.
    std::uint8_t CardAtHandIndex(std::uint8_t seat, int index) const;

    // ---- Claims, kongs and wins.
    void ClearChooseBuf(std::uint8_t seat, bool clearRob);
    void HandleChooseResult();
    void HandleChoosePeng(std::uint8_t seat);
    void HandleChooseMingGangC(std::uint8_t seat);
    void HandleChooseAnGang(std::uint8_t seat, const std::uint8_t* payload);
    void HandleChooseMingGangM(std::uint8_t seat, const std::uint8_t* payload);
    void HandleHuZiMo(std::uint8_t seat);
    // Whether the seat, after its draw, may kong this tile concealed or add it to a pung.
    bool CanAnGang(std::uint8_t seat, std::uint8_t tile) const;
    bool CanWanGang(std::uint8_t seat, std::uint8_t tile) const;

    // ---- Scoring and settlement.
    int ScoreOneHuCal(std::uint8_t winner, std::uint8_t loser);
    void HandleZhaHu(std::uint8_t seat);
    void SettleNoCard();
    void CalculateSetResult();

    // ---- Shuffling and dealing.
    void DealAllCardEx(int p, int q);
    // Seats 0 to 3 take 13 tiles each from wall position 0, then the dealer its fourteenth.
    void DealFromWall();
    // Starts a hand on the given 108-tile wall with the given dealer, without
    // shuffle or feature deal (replays and tests); otherwise as
    // OnSceneStatusToPlaying.
    int StartHandWithWall(std::span<const std::uint8_t, ALL_CARD_COUNT> wall, std::uint8_t dealer);
    // Starts a hand with the given dealer: OnSceneStatusToPlaying(p, q)
    // without OnTableStatusToPlaying's draw of the dealer.
    int StartHand(std::uint8_t dealer, int p, int q);
    void WashCard(int fixed, std::uint8_t seat);
    void ResetTACardBuf(int n);
    static int CheckTACard(const std::uint8_t* tiles, int length);
    static int ReplaceCardFromBuf(std::uint8_t* buffer, int length, std::uint8_t find, std::uint8_t replace,
                                  int firstOnly);
    int TAQingYiSe();
    int TAYaoJiu();
    int TAQiDui();
    int TAQingPeng();
    int TAJiangPeng();
    int TALongQiDui();
    int TAQingQiDui();
    int TAQingYaJiu();
    const std::uint8_t* GetTACardBuf() const { return m_nTACardBuf; }
    std::uint8_t m_nTAChair = INVALID_CHAIR;

    // ---- Tiles and seats (no state).
    // Inline: the robots and the rules ask it in their inner loops; an invalid
    // tile is logged out of line.
    static std::uint8_t GetCardType(std::uint8_t nCard) {
        return nCard > MAX_CARD_CODE ? InvalidCardType(nCard) : static_cast<std::uint8_t>(nCard / 9);
    }
    static std::uint8_t InvalidCardType(std::uint8_t nCard);  // logs it; INVALID_CARD
    static int GetCardValue(std::uint8_t nCard);
    static std::uint8_t AntiClock(std::uint8_t seat) { return static_cast<std::uint8_t>((seat + 3) % 4); }
    static std::uint8_t ChairTo(std::uint8_t from, std::uint8_t to) {
        return static_cast<std::uint8_t>((to - from + 4) % 4);
    }
    static bool IsValidChair(std::uint8_t seat) { return seat < GAME_PLAYER; }

    // ---- Card lists (list points at the count byte): the steps of
    // ListSteps.h, which the rules engine's own loops call in line.
    static int ListInsert(std::uint8_t* list, std::uint8_t tile);
    static void ListDelete(std::uint8_t* list, std::uint8_t tile);
    static int ListFind(const std::uint8_t* list, std::uint8_t tile);
    static void ListSort(std::uint8_t* array, int length);

    // ---- Winning hands and waiting tiles.
    static int ListJudgeNormal32(const std::uint8_t* list, std::uint8_t* pair);
    static int ListJudgePengPeng(const std::uint8_t* list, std::uint8_t* pair);
    static int ListJudgeDui(const std::uint8_t* list);
    int Judge32(std::uint8_t seat);
    int JudgeHu(std::uint8_t seat);
    // The waiting lists. Built from the tables, they leave the scratch values
    // of the last recognition (GetPairCard, GetGenCount) as they were; those
    // belong to the last JudgeHu, Judge32 or JudgeHuType called.
    void InitHuList(std::uint8_t seat);
    void SetHuList(std::uint8_t seat);
    // For each concealed tile in hand order (suits 0, 1, 2, ascending; at
    // most 14), the waiting tiles InitHuList would list with that tile taken
    // out of the seat's suit lists, a bit per tile code. Changes nothing.
    // Answers the number of tiles written to `waits`.
    int WaitsAfterDiscards(std::uint8_t seat, std::uint32_t waits[MAX_LIST_CARDS]) const;
    // The literal answers: every tile tried with the decompositions of
    // SuitSearch.h, as the rules state them.
    int JudgeHuReference(std::uint8_t seat);
    void InitHuListReference(std::uint8_t seat);
    void SetHuListReference(std::uint8_t seat);
    int JudgeDajiaoReference(std::uint8_t seat);
    int IsInHuList(std::uint8_t seat, std::uint8_t tile) const;
    // Copies of a tile among the seat's concealed tiles and melds.
    int HeldCount(std::uint8_t seat, std::uint8_t tile) const;
    int FindPeng(std::uint8_t seat);
    int FindMingGangCome(std::uint8_t seat);
    int FindAnGang(std::uint8_t seat);
    int FindWanGang(std::uint8_t seat);
    int IsShunInStandCards(std::uint8_t seat) const;

    // ---- Patterns and fan.
    static int IsYaoJiu(std::uint8_t nCard);
    static int IsYaoQi(std::uint8_t nCard);
    static int Is456(std::uint8_t nCard);
    static int Is258(std::uint8_t nCard);
    int JudgeGen(std::uint8_t seat) const;
    int JudgeQiQiaoDui(std::uint8_t seat) const;
    int JudgeQingYiSe(std::uint8_t seat) const;
    int JudgePengPengHu(std::uint8_t seat) const;
    int Judge258(std::uint8_t seat) const;
    int JudgeYaoJiuHu(std::uint8_t seat) const;
    // The list in sets of terminals (1-1-1, 9-9-9, 1-2-3, 7-8-9) and at most
    // one pair of 1 or 9, by the search of SuitSearch.h.
    static int ListJudgeYaoJiu(const std::uint8_t* list);
    HandKind JudgeHuType(std::uint8_t seat);
    int JudgeFan(std::uint8_t seat) const;
    int JudgeQueYimen(std::uint8_t seat) const;
    int JudgeHuaZhu(std::uint8_t seat) const;
    int JudgeDajiao(std::uint8_t seat);

    // ---- Read accessors: the rules engine's own arrays, read in place.
    // Readers (the table, tools, tests) hold a const CGameLogical& and get
    // const views; only the computer opponents, which change their own
    // seat's suit lists for the length of a decision, use the others.
    PLAYER_DATA* GetPlayerData() { return m_PlayerData; }
    const PLAYER_DATA* GetPlayerData() const { return m_PlayerData; }
    STAND_CARD* GetStandCard() { return m_StandCard; }
    const STAND_CARD* GetStandCard() const { return m_StandCard; }
    std::uint8_t* GetCardBuf() { return m_nCardBuf; }
    const std::uint8_t* GetCardBuf() const { return m_nCardBuf; }
    std::uint8_t* GetChooseBuf(std::uint8_t seat) { return m_ChooseBuf[seat & 3]; }
    const std::uint8_t* GetChooseBuf(std::uint8_t seat) const { return m_ChooseBuf[seat & 3]; }
    DING_QUE* GetDingQue() { return m_DingQue; }
    const DING_QUE* GetDingQue() const { return m_DingQue; }
    std::uint8_t* GetTableCards(std::uint8_t seat) { return m_TableCards[seat & 3]; }
    const std::uint8_t* GetTableCards(std::uint8_t seat) const { return m_TableCards[seat & 3]; }
    std::uint8_t GetNumTableCards(std::uint8_t seat) const { return m_nNumTableCards[seat & 3]; }
    std::uint8_t* GetHuList(std::uint8_t seat) { return m_HuList[seat & 3]; }
    const std::uint8_t* GetHuList(std::uint8_t seat) const { return m_HuList[seat & 3]; }
    Score_Struct* GetScore() { return m_Score; }
    const Score_Struct* GetScore() const { return m_Score; }
    HU_CURT* GetHuCurt() { return m_HuCurt; }
    const HU_CURT* GetHuCurt() const { return m_HuCurt; }
    std::uint8_t* GetNumFan() { return m_nNumFan; }
    const std::uint8_t* GetNumFan() const { return m_nNumFan; }
    // The diagonal of the kong matrix (each seat's net kong score), copied
    // afresh into an array of the rules engine at every call.
    const std::int64_t* GetGangScore() const;
    std::int64_t* GetHuaZhuScore() { return m_llHuaZhuScore; }
    const std::int64_t* GetHuaZhuScore() const { return m_llHuaZhuScore; }
    std::int64_t* GetDaJiaoScore() { return m_llDaJiaoScore; }
    const std::int64_t* GetDaJiaoScore() const { return m_llDaJiaoScore; }
    std::int64_t* GetSetWinScore() { return m_llWinScore; }
    const std::int64_t* GetSetWinScore() const { return m_llWinScore; }
    std::uint8_t GetEndReason() const { return m_nEndReason; }

    // Clears one seat's win record to its initial state.
    void ClearHuCurt(std::uint8_t seat);

    // ---- Plain values read directly by the table controller and the robots.
    std::int32_t m_bDingQue = 0;        // the missing-suit rule is on for this hand
    std::int32_t m_bThreeFan = 0;       // a win needs at least 3 fan
    std::int32_t m_bZiMoJiaDi = 1;      // every payer of a self-drawn win also pays 6
    GuaFengXiaYu m_GuaFengXiaYu = GFXY_JIAJIAYOU;
    std::uint8_t m_nMinFan = 1;
    std::uint8_t m_nBanker = 0;         // dealer
    std::int32_t sysPhase = PhaseNone;
    std::uint8_t m_nCurrentChair = INVALID_CHAIR;
    OUTED_CARD m_OutCard{INVALID_CHAIR, INVALID_CARD};  // the tile on offer
    std::uint8_t m_nCountAllot = 0;     // index of the next wall tile, 0..108
    std::uint8_t m_nClaimCmd = 0;       // highest claim command of the current decision
    std::uint8_t m_bFirstTurn = 1;      // no draw and no claim resolution yet
    std::uint8_t m_nMoCount[GAME_PLAYER] = {};  // draws per seat, up to 2; 255 after a claim

    // ---- More plain values, read by tools, tests and the table.
    std::uint8_t m_bHu[GAME_PLAYER] = {};     // the seat has won
    std::uint8_t m_nHuCount = 0;
    std::uint8_t m_nBestChair = INVALID_CHAIR;
    std::uint8_t m_nWinnerCount = 0;          // winners answered in the current choosing
    std::uint8_t m_nWinners[3] = {INVALID_CHAIR, INVALID_CHAIR, INVALID_CHAIR};
    std::uint8_t m_bRobGang = 0;              // robbing state: an added kong is being answered
    std::uint8_t m_nRobCard = INVALID_CARD;
    std::uint8_t m_nRobChair = INVALID_CHAIR;
    std::uint8_t m_bGangFlag = 0;             // kong record: the last kong may be paid on
    std::int64_t m_llGangPoints = 0;          // what the kong maker received for it
    std::uint8_t m_nGangRecordChair = INVALID_CHAIR;
    std::uint8_t m_nGangMaker = INVALID_CHAIR;
    std::uint8_t m_bGangPointsMoved = 0;      // the kong's points already went to a winner
    std::uint8_t m_bGangKai = 0;              // the kong maker's next self-drawn win is on the replacement
    std::uint8_t GetHuFalseCount(std::uint8_t seat) const { return m_nHuFalseCount[seat & 3]; }
    const std::int64_t* GetLoseScore() const { return m_llLoseScore; }
    const std::int64_t* GetZiMoScore() const { return m_llZiMoScore; }
    const std::int64_t* GetHuDelta() const { return m_llHuDelta; }
    const std::int64_t* GetGangDelta() const { return m_llGangDelta; }
    std::int64_t GetGangMatrix(int i, int j) const { return m_llGangScore[i & 3][j & 3]; }

protected:
    // Kong payments of one payer to the kong maker.
    void GangPay(std::uint8_t maker, std::uint8_t payer, std::int64_t amount);
    void BeginGang(std::uint8_t maker, std::uint8_t recordedSeat);
    void ClearGangRecord();
    void WinPay(std::uint8_t payer, std::uint8_t winner, std::int64_t amount);
    void LogHuScores();
    void MarkWon(std::uint8_t seat, std::uint8_t tile);
    void AppendMeld(std::uint8_t seat, std::uint8_t kind, std::uint8_t tile, std::uint8_t from);
    // The next seat in turn order after `from` that has not won; `from` when none.
    std::uint8_t NextUnHuChair(std::uint8_t from) const;
    // The tile on offer leaves the table; an unclaimed discard first enters its discarder's list.
    void RetireOutCard();
    void DrawAfterWins(std::uint8_t from);
    // Makes the seat current in PhaseThinkingOutCard (first rebuilding its
    // waiting list when asked) and draws for it; logs when the wall ran out.
    // Answers DealCard's result.
    int DrawTurn(std::uint8_t seat, bool rebuildWaits);
    // Whether the seat wins on the tile (a valid code, not in its suit lists):
    // the tile is put in, the win judged with `extraMethod` appended (0 for
    // none) and its fan checked, and the tile taken out again, leaving the
    // win record clear. A win worth the minimum fan is offered: choose-buffer
    // byte 3 and the choosing state. Answers whether it was offered.
    bool OfferWin(std::uint8_t seat, std::uint8_t tile, std::uint8_t extraMethod);
    // Tests and pays each seat of the winners list on the tile; true when one was paid.
    bool PayWinners(std::uint8_t tile, std::uint8_t loser, bool robbing);
    void LogicOver();
    int HandleThinkingMessage(std::uint8_t seat, std::uint8_t command, const std::uint8_t* payload);
    int HandleChoosingMessage(std::uint8_t seat, std::uint8_t command);
    bool TakeGoodCardsFlag();
    // InitHuList (with the fan minimum) or SetHuList from the tables; false
    // when the seat's records lie outside them.
    bool BuildWaits(std::uint8_t seat, bool withFan);
    // JudgeHu after its hua zhu test, the literal way.
    int RecordWinReference(std::uint8_t seat);
    // Appends a method code to the seat's win record (bounded by its ten slots).
    void AppendHuMethod(std::uint8_t seat, std::uint8_t method);

    PLAYER_DATA m_PlayerData[GAME_PLAYER];
    STAND_CARD m_StandCard[GAME_PLAYER];
    std::uint8_t m_nCardBuf[CARD_BUF_SIZE];
    std::uint8_t m_ChooseBuf[GAME_PLAYER][CHOOSE_BUF_SIZE];
    DING_QUE m_DingQue[GAME_PLAYER];
    std::uint8_t m_TableCards[GAME_PLAYER][TABLE_CARD_SIZE];
    std::uint8_t m_nNumTableCards[GAME_PLAYER];
    std::uint8_t m_HuList[GAME_PLAYER][HU_LIST_SIZE];
    Score_Struct m_Score[GAME_PLAYER];
    HU_CURT m_HuCurt[GAME_PLAYER];
    std::uint8_t m_nNumFan[GAME_PLAYER];
    std::uint8_t m_nHuFalseCount[GAME_PLAYER];
    std::int64_t m_llWinScore[GAME_PLAYER];
    std::int64_t m_llLoseScore[GAME_PLAYER];
    std::int64_t m_llZiMoScore[GAME_PLAYER];
    std::int64_t m_llHuaZhuScore[GAME_PLAYER];
    std::int64_t m_llDaJiaoScore[GAME_PLAYER];
    std::int64_t m_llGangScore[GAME_PLAYER][GAME_PLAYER];  // [i][i] net, [i][j] received from j
    mutable std::int64_t m_llGangScoreDiagonal[GAME_PLAYER];  // refreshed by GetGangScore
    std::uint8_t m_nEndReason = END_NONE;
    std::uint8_t m_nPairCard[GAME_PLAYER];  // pair of the last standard-hand test
    std::uint8_t m_nGenCount[GAME_PLAYER];  // roots found by the last classification
    // Each seat's memos of its last answers (SeatMemo.h). Kept also by const
    // readers (like m_llGangScoreDiagonal): a memo only, it never changes an
    // answer.
    mutable SeatMemo m_Memo[GAME_PLAYER] = {};
    bool WaitsMemoHolds(std::uint8_t seat) const;
    void KeepWaitsMemo(std::uint8_t seat);
    // Brings the seat's memo up to date with its suit lists; false when a
    // list lies outside the tables (the memo then holds the lists before it).
    bool KeepShapes(std::uint8_t seat) const;
    // KeepShapes when some list is not as the memo has it.
    bool KeepShapesAfresh(std::uint8_t seat) const;
    // suit_shapes::ShapeOfList of the seat's three suit lists, through the
    // memo, into the hand's keys, shapes and counts; false when a list lies
    // outside the tables.
    bool ReadSuits(std::uint8_t seat, hand_shapes::Hand* hand) const;
    // hand_shapes::ReadHand of the seat, through the memo.
    bool ReadSeatHand(std::uint8_t seat, hand_shapes::Hand* hand) const;
    std::int64_t m_llHuDelta[GAME_PLAYER];
    std::int64_t m_llGangDelta[GAME_PLAYER];
    std::uint8_t m_nTACardBuf[13];
    GameLogicHost* m_pHost = nullptr;
    engine::SettingsStore* m_pSettings = nullptr;
    LogicRandom m_Random;

public:
    // Scratch values of the last recognition, for tools and tests.
    std::uint8_t GetPairCard(std::uint8_t seat) const { return m_nPairCard[seat & 3]; }
    std::uint8_t GetGenCount(std::uint8_t seat) const { return m_nGenCount[seat & 3]; }
};
