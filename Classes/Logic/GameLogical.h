// The rules engine: one authoritative hand of Sichuan blood-battle mahjong.
//
// CGameLogical owns every record of one hand (hands, melds, discards, the
// wall, win records, scores) and the rules that change them. It may call only
// the engine's debug log (and, for the deal, the settings store); it knows
// nothing of screens, SDL or files. The table controller and the computer
// opponents call it and read its records in place through the accessors;
// screens change records only through commands.
//
// The tile, seat and list functions need no state. The win recognition, the
// waiting lists, the claim tests and the pattern and fan tests work on one
// seat's records in place: a caller that asks whether tile t completes a hand
// inserts t into the seat's suit list, asks, and deletes it again.
#pragma once

#include <cstdint>

#include "Classes/Logic/LogicTypes.h"

class CGameLogical {
public:
    CGameLogical();
    virtual ~CGameLogical() = default;

    // ---- Options of the hand.
    // Stores the four rule options and the minimum fan; answers 1.
    int OnInit(bool missingSuit, bool threeFan, bool selfDrawAddsBase, GuaFengXiaYu rule);
    // Every value of the hand back to its initial state.
    void InitData();

    // ---- Tiles and seats (no state).
    static std::uint8_t GetCardType(std::uint8_t nCard);
    static int GetCardValue(std::uint8_t nCard);
    static std::uint8_t AntiClock(std::uint8_t seat) { return static_cast<std::uint8_t>((seat + 3) % 4); }
    static std::uint8_t ChairTo(std::uint8_t from, std::uint8_t to) {
        return static_cast<std::uint8_t>((to - from + 4) % 4);
    }
    static bool IsValidChair(std::uint8_t seat) { return seat < GAME_PLAYER; }

    // ---- Card lists (list points at the count byte).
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
    void InitHuList(std::uint8_t seat);
    void SetHuList(std::uint8_t seat);
    int IsInHuList(std::uint8_t seat, std::uint8_t tile) const;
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
    static int ListJudgeYaoJiu(const std::uint8_t* list);
    int JudgeHuType(std::uint8_t seat);
    int JudgeFan(std::uint8_t seat) const;
    int JudgeQueYimen(std::uint8_t seat) const;
    int JudgeHuaZhu(std::uint8_t seat) const;
    int JudgeDajiao(std::uint8_t seat);

    // ---- Read accessors: the rules engine's own arrays, read in place.
    PLAYER_DATA* GetPlayerData() { return m_PlayerData; }
    STAND_CARD* GetStandCard() { return m_StandCard; }
    std::uint8_t* GetCardBuf() { return m_nCardBuf; }
    std::uint8_t* GetChooseBuf(std::uint8_t seat) { return m_ChooseBuf[seat & 3]; }
    DING_QUE* GetDingQue() { return m_DingQue; }
    std::uint8_t* GetTableCards(std::uint8_t seat) { return m_TableCards[seat & 3]; }
    std::uint8_t GetNumTableCards(std::uint8_t seat) const { return m_nNumTableCards[seat & 3]; }
    std::uint8_t* GetHuList(std::uint8_t seat) { return m_HuList[seat & 3]; }
    Score_Struct* GetScore() { return m_Score; }
    HU_CURT* GetHuCurt() { return m_HuCurt; }
    std::uint8_t* GetNumFan() { return m_nNumFan; }
    std::int64_t* GetGangScore();
    std::int64_t* GetHuaZhuScore() { return m_llHuaZhuScore; }
    std::int64_t* GetDaJiaoScore() { return m_llDaJiaoScore; }
    std::int64_t* GetSetWinScore() { return m_llWinScore; }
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

protected:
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
    std::int64_t m_llGangScoreDiagonal[GAME_PLAYER];
    std::uint8_t m_nEndReason = END_NONE;
    std::uint8_t m_nPairCard[GAME_PLAYER];  // pair of the last standard-hand test
    std::uint8_t m_nGenCount[GAME_PLAYER];  // roots found by the last classification

public:
    // Scratch values of the last recognition, for tools and tests.
    std::uint8_t GetPairCard(std::uint8_t seat) const { return m_nPairCard[seat & 3]; }
    std::uint8_t GetGenCount(std::uint8_t seat) const { return m_nGenCount[seat & 3]; }
};
