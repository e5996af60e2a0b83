// The computer opponents.
//
// A Robot answers the questions the rules engine puts to one seat: which suit
// to declare missing, whether to claim a discard, whether to kong or win after
// its own draw, and which tile to discard. It reads the rules engine's records
// in place (and may change the seat's hand for the length of one decision,
// restoring it before it returns), never sends a command itself and keeps
// nothing between calls besides the rules engine, its seat and its level.
// It may call only the rules engine (with its kong helpers, KongCards.h); the
// table controller and the tools' relay (RobotRelay.h) call it.
//
// AI levels: 0 to 2 discard by the missing-suit stage and the basic grading;
// 3 adds the ready-hand search with live tiles estimated from what is
// visible; 4 and above count live tiles in the undrawn wall.
// Level 5 is not played by this class: the relay (RobotRelay.h) hands it to
// RobotSighted, which decides on its seat's view only.
#pragma once

#include <cstdint>

#include "Classes/Logic/GameLogical.h"

class Robot {
public:
    Robot() {}

    void Init(CGameLogical* logic, std::uint8_t seat);
    void SetAILevel(std::uint8_t level) { m_nAILevel = level; }

    // The suit (0, 1 or 2) to declare missing: the one with the fewest
    // concealed tiles, ties to the lower suit.
    std::uint8_t DingQue();
    // The answer to another seat's discard (or added kong): CLIENT_HU,
    // CLIENT_MINGGANG_C, CLIENT_PENG or CLIENT_CANCEL.
    std::uint8_t ChoosingCommon(bool pengOffered, bool gangOffered, bool huOffered);
    // The answer after the seat's own draw: CLIENT_HU, CLIENT_MINGGANG_M,
    // CLIENT_ANGANG (selected tile = the kong tile) or CLIENT_OUTCARD.
    std::uint8_t ChoosingCommonAfterMo(bool anGangOffered, bool wanGangOffered, bool huOffered);
    // Chooses the discard; the result is the selected tile and index.
    void ChoosingOutCard();

    // Stage 1 of the discard: throw the third suit. Called with nMoCard in its
    // suit list and nShouCount raised by one.
    void DingQueAI(bool missingSuit, DING_QUE* dingQue, std::uint8_t seat, PLAYER_DATA* players, STAND_CARD* stands);
    // Stage 2: the discard that leaves the hand ready with the most live winning tiles.
    void TingHuAI(std::uint8_t seat, PLAYER_DATA* players, STAND_CARD* stands);
    // Stage 3: grade every tile and throw the worst.
    void BasicAI(std::uint8_t seat, PLAYER_DATA* players, STAND_CARD* stands);

    // The grading passes over one suit list (slot k of the arrays is the k-th tile).
    void FindShunReference(const std::uint8_t* list, bool* used);
    void FindSanZhangReference(const std::uint8_t* list, bool* used);
    void FindDuiReference(const std::uint8_t* list, bool* used, std::uint8_t* level);
    void FindXiangJinReference(const std::uint8_t* list, bool* used, std::uint8_t* level, const STAND_CARD* stand);
    void DealWithOutXiangJinLevel(std::uint8_t* level, int position, std::uint8_t count, bool pairTile);
    std::uint8_t GetOutCardSelectedContent(std::uint8_t seat, PLAYER_DATA* players);
    // The hand index of the tile; first takes nMoCard out of the suit lists again.
    std::uint8_t GetOutCardSelectedIndex(std::uint8_t tile, std::uint8_t seat, PLAYER_DATA* players);

    // Live-tile counts.
    std::uint8_t FindCountOfOutCardFromTableReference(std::uint8_t tile);
    std::uint8_t FindCountOfOutCardFromStand(std::uint8_t tile, const STAND_CARD* stand);
    std::uint8_t FindCountOfOutCardFromLeftReference(std::uint8_t tile);

    // Missing-suit helpers of stage 1 and DingQue.
    std::uint8_t FindLeastShouCardType(const PLAYER_DATA& player);
    std::uint8_t FindDingQueCard(const PLAYER_DATA& player, std::uint8_t suit);
    std::uint8_t FindLeastShouCard(const PLAYER_DATA& player);
    int CountStandCardType(const STAND_CARD& stand);
    int CountShouCardType(const PLAYER_DATA& player);
    std::uint8_t FindOnlyCardTypeInStand(const STAND_CARD& stand);
    std::uint8_t FindLessShouCardExcludeStand(const PLAYER_DATA& player, std::uint8_t standSuit);
    std::uint8_t FindDingQueCardType(const STAND_CARD& stand);
    static std::uint8_t FindMin(std::uint8_t a, std::uint8_t b) { return a < b ? a : b; }
    static std::uint8_t FindMax(std::uint8_t a, std::uint8_t b) { return a > b ? a : b; }

    std::uint8_t Seat() const { return m_nChair; }
    std::uint8_t AILevel() const { return m_nAILevel; }
    std::uint8_t SelectedCard() const { return m_nSelectedCard; }
    std::uint8_t SelectedIndex() const { return m_nSelectedIndex; }
    std::uint8_t OutLevel(int suit, int position) const { return m_nOutLevel[suit][position]; }

private:
    void Select(std::uint8_t tile, std::uint8_t seat, PLAYER_DATA* players);
    void ChooseDiscard();
    // The grades of one suit list by its rank counts, exactly as the four
    // passes give them; false (nothing written) when the list is not sorted
    // within its suit.
    bool GradeSuitByRanks(int suit, const std::uint8_t* list, const STAND_CARD* stand);
    // The live-tile counts of one discard decision (in the discards, in the
    // undrawn wall), each code counted when the decision first wants it and
    // the tiles gathered once; outside ChoosingOutCard they are counted
    // afresh at every ask. They live on the stack of ChoosingOutCard, so a
    // copy of the robot carries none of them. Defined in Robot.cpp, with the
    // vector runs it holds.
    struct DecisionTiles;
    std::uint8_t CountTable(std::uint8_t tile);
    std::uint8_t CountLeft(std::uint8_t tile);
    std::uint8_t TableCount(std::uint8_t tile);
    std::uint8_t LeftCount(std::uint8_t tile);

    CGameLogical* m_pLogic = nullptr;
    std::uint8_t m_nChair = 0;
    std::uint8_t m_nAILevel = 4;
    std::uint8_t m_nSelectedCard = INVALID_CARD;
    std::uint8_t m_nSelectedIndex = INVALID_CARD;
    std::uint8_t m_nOutLevel[PLAYING_SUIT_COUNT][CARD_LIST_SIZE] = {};
    DecisionTiles* m_pDecision = nullptr;  // set for the length of ChoosingOutCard
};
