// Tiles, seats, card lists, the hand reset and the accessors of CGameLogical.
#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/ListSteps.h"

#include <atomic>
#include <cstring>

#include "engine/base/Log.h"

using engine::DebugLog;

// Gives 0 for a code it does not know. JudgeFan uses it for the hand pattern only and adds extras
// with its own constants 6 and 1, so a new value for an extra has to go into both places.
int MethodFan(std::uint8_t method) {
    switch (method) {
    case METHOD_PING_HU: return 1;
    case METHOD_PENG_PENG_HU: return 2;
    case METHOD_QING_YI_SE:
    case METHOD_YAO_JIU:
    case METHOD_QI_DUI: return 3;
    case METHOD_QING_PENG:
    case METHOD_JIANG_PENG:
    case METHOD_LONG_QI_DUI: return 4;
    case METHOD_QING_QI_DUI:
    case METHOD_QING_YAO_JIU: return 5;
    case METHOD_QING_LONG_QI_DUI: return 6;
    case METHOD_TIAN_HU:
    case METHOD_DI_HU:
    case METHOD_RESERVED_DI_HU: return 6;
    case METHOD_GANG_KAI:
    case METHOD_GANG_PAO:
    case METHOD_QIANG_GANG:
    case METHOD_GEN:
    case METHOD_GANG: return 1;
    default: return 0;
    }
}

// The fan in each label is plain text, not taken from MethodFan. Unknown codes give an empty
// string and not null; the results are literals, so the caller must not free them.
const char* MethodText(std::uint8_t method) {
    switch (method) {
    case METHOD_PING_HU: return "平胡1番";
    case METHOD_PENG_PENG_HU: return "碰碰胡2番";
    case METHOD_QING_YI_SE: return "清一色3番";
    case METHOD_YAO_JIU: return "幺九3番";
    case METHOD_QI_DUI: return "七对3番";
    case METHOD_QING_PENG: return "清碰4番";
    case METHOD_JIANG_PENG: return "将碰4番";
    case METHOD_LONG_QI_DUI: return "龙七对4番";
    case METHOD_QING_QI_DUI: return "清七对5番";
    case METHOD_QING_YAO_JIU: return "清幺九5番";
    case METHOD_QING_LONG_QI_DUI: return "青龙七对6番";
    case METHOD_TIAN_HU: return "天胡6番";
    case METHOD_DI_HU: return "地胡6番";
    case METHOD_RESERVED_DI_HU: return "地胡6番";
    case METHOD_RESERVED_ZIMO: return "自摸加番1番";
    case METHOD_GANG_KAI: return "杠开1番";
    case METHOD_GANG_PAO: return "杠炮1番";
    case METHOD_QIANG_GANG: return "抢杠1番";
    case METHOD_GEN: return "根1番";
    case METHOD_GANG: return "杠1番";
    default: return "";
    }
}

CGameLogical::CGameLogical() {
    InitData();
}

int CGameLogical::OnInit(bool missingSuit, bool threeFan, bool selfDrawAddsBase, GuaFengXiaYu rule) {
    // The option line is written once per run of the program.
    static std::atomic<bool> optionsLogged{false};
    // exchange returns the old value while storing true, so of several instances starting at once,
    // on whatever threads, just one sees false and writes the line.
    if (!optionsLogged.exchange(true)) {
        DebugLog("游戏场：%s, 快牌：%s, 三番起胡：%s, 定缺：%s, 自摸加底：%s, 刮风下雨：%s", "血战场", "否",
                 threeFan ? "是" : "否", missingSuit ? "是" : "否", selfDrawAddsBase ? "是" : "否",
                 rule == GFXY_JIAJIAYOU ? "家家有" : "承包制");
    }
    m_bDingQue = missingSuit ? 1 : 0;
    m_bThreeFan = threeFan ? 1 : 0;
    m_bZiMoJiaDi = selfDrawAddsBase ? 1 : 0;
    m_GuaFengXiaYu = rule;
    m_nMinFan = threeFan ? 3 : 1;
    return 1;
}

// Resets the records of a hand but assigns neither the rule options nor m_nBanker nor sysPhase.
// Tile fields are filled with INVALID_CARD because 0 would read as a real tile, code 0.
void CGameLogical::InitData() {
    for (PLAYER_DATA& player : m_PlayerData) {
        player.nState = PLAYER_IDLE;
        player.nShouCount = 0;
        player.nMoCard = INVALID_CARD;
        for (auto& list : player.ShouCard) {
            list[0] = 0;
            std::memset(list + 1, INVALID_CARD, CARD_LIST_SIZE - 1);
        }
        player.bCanChoose = 1;
    }
    for (STAND_CARD& stand : m_StandCard) {
        stand.nStandCount = 0;
        std::memset(stand.nStandType, 0, sizeof stand.nStandType);
        std::memset(stand.nFromChair, 0, sizeof stand.nFromChair);
        std::memset(stand.nTakeCard, INVALID_CARD, sizeof stand.nTakeCard);
        std::memset(stand.nStandCard, INVALID_CARD, sizeof stand.nStandCard);
    }
    for (DING_QUE& dingQue : m_DingQue) dingQue = {0, INVALID_CARD};
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) ClearHuCurt(seat);

    // The wall in order: four copies of every code.
    std::memset(m_nCardBuf, INVALID_CARD, sizeof m_nCardBuf);
    // Places 0 to 3 hold code 0, places 4 to 7 code 1, and place 107 holds 107 / 4 = 26, the last
    // code. Any bytes past ALL_CARD_COUNT keep INVALID_CARD.
    for (int i = 0; i < ALL_CARD_COUNT; ++i) m_nCardBuf[i] = static_cast<std::uint8_t>(i / 4);

    std::memset(m_ChooseBuf, 0, sizeof m_ChooseBuf);
    std::memset(m_TableCards, INVALID_CARD, sizeof m_TableCards);
    std::memset(m_nNumTableCards, 0, sizeof m_nNumTableCards);
    std::memset(m_HuList, 0, sizeof m_HuList);
    std::memset(m_Score, 0, sizeof m_Score);
    std::memset(m_nNumFan, 0, sizeof m_nNumFan);
    std::memset(m_nHuFalseCount, 0, sizeof m_nHuFalseCount);
    std::memset(m_llWinScore, 0, sizeof m_llWinScore);
    std::memset(m_llLoseScore, 0, sizeof m_llLoseScore);
    std::memset(m_llZiMoScore, 0, sizeof m_llZiMoScore);
    std::memset(m_llHuaZhuScore, 0, sizeof m_llHuaZhuScore);
    std::memset(m_llDaJiaoScore, 0, sizeof m_llDaJiaoScore);
    std::memset(m_llGangScore, 0, sizeof m_llGangScore);
    std::memset(m_llGangScoreDiagonal, 0, sizeof m_llGangScoreDiagonal);
    std::memset(m_nPairCard, INVALID_CARD, sizeof m_nPairCard);
    for (SeatMemo& memo : m_Memo) memo.waits.valid = false;
    std::memset(m_nGenCount, 0, sizeof m_nGenCount);

    m_nEndReason = END_NONE;
    m_nCurrentChair = INVALID_CHAIR;
    m_OutCard = {INVALID_CHAIR, INVALID_CARD};
    m_nCountAllot = 0;
    m_nClaimCmd = 0;
    m_bFirstTurn = 1;
    std::memset(m_nMoCount, 0, sizeof m_nMoCount);

    std::memset(m_bHu, 0, sizeof m_bHu);
    m_nHuCount = 0;
    m_nBestChair = INVALID_CHAIR;
    m_nWinnerCount = 0;
    std::memset(m_nWinners, INVALID_CHAIR, sizeof m_nWinners);
    m_bRobGang = 0;
    m_nRobCard = INVALID_CARD;
    m_nRobChair = INVALID_CHAIR;
    ClearGangRecord();
    m_bGangKai = 0;
    std::memset(m_llHuDelta, 0, sizeof m_llHuDelta);
    std::memset(m_llGangDelta, 0, sizeof m_llGangDelta);
    std::memset(m_nTACardBuf, INVALID_CARD, sizeof m_nTACardBuf);
    m_nTAChair = INVALID_CHAIR;
}

// The argument is not read, so null is accepted. The values set here differ from the members'
// initial ones, where m_bZiMoJiaDi starts at 1 and m_GuaFengXiaYu at GFXY_JIAJIAYOU.
int CGameLogical::OnInit(tagServerOption* /*option*/) {
    // A plain field: no blood battle options, every rule off.
    m_bDingQue = 0;
    m_bThreeFan = 0;
    m_bZiMoJiaDi = 0;
    m_GuaFengXiaYu = GFXY_CHENGBAO;
    m_nMinFan = 1;
    return 1;
}

int CGameLogical::OnGetServerVersionScope(VERSION_STRUCT* version) {
    if (version) {
        version->nVersionLow = 2;
        version->nVersionHigh = 2;
    }
    return 2;
}

int CGameLogical::OnGetChairScene(std::uint8_t seat, SCENE* scene) {
    if (!scene || !IsValidChair(seat)) return 0;
    std::memset(scene, 0, sizeof *scene);
    scene->sysPhase = sysPhase;
    scene->nChair = seat;
    scene->nBanker = m_nBanker;
    scene->nCurrentChair = m_nCurrentChair;
    scene->outCard = m_OutCard;
    scene->nCountAllot = m_nCountAllot;
    // Of the four hands just the asking seat's is copied, while melds, discards and missing suits
    // go out for all seats. The other concealed tiles and the wall stay out of the snapshot.
    scene->player = m_PlayerData[seat];
    std::memcpy(scene->stand, m_StandCard, sizeof m_StandCard);
    std::memcpy(scene->nNumTableCards, m_nNumTableCards, sizeof m_nNumTableCards);
    std::memcpy(scene->tableCards, m_TableCards, sizeof m_TableCards);
    std::memcpy(scene->dingQue, m_DingQue, sizeof m_DingQue);
    return 1;
}

void CGameLogical::OnSceneStatusToFree() { DebugLog("OnSceneStatusToFree"); }

void CGameLogical::ClearHuCurt(std::uint8_t seat) {
    HU_CURT& record = m_HuCurt[seat & 3];
    std::memset(&record, 0, sizeof record);
    // Zero is a real tile code (suit 0, rank 1), so after the memset these fields need
    // INVALID_CARD to mean none.
    record.nHuCard = INVALID_CARD;
    record.nReserved = INVALID_CARD;
}

void CGameLogical::AppendHuMethod(std::uint8_t seat, std::uint8_t method) {
    HU_CURT& record = m_HuCurt[seat & 3];
    // A method beyond MAX_HU_METHOD is dropped without a log. The first one appended lands in slot
    // 0, where JudgeFan looks for the hand pattern, so extras must follow it.
    if (record.nMethodCount < MAX_HU_METHOD) record.nMethod[record.nMethodCount++] = method;
}

// Writes a mutable member although const, and returns the same array each time: a caller that
// compares two moments must copy the first result before calling again.
const std::int64_t* CGameLogical::GetGangScore() const {
    for (int i = 0; i < GAME_PLAYER; ++i) m_llGangScoreDiagonal[i] = m_llGangScore[i][i];
    return m_llGangScoreDiagonal;
}

std::uint8_t CGameLogical::InvalidCardType(std::uint8_t nCard) {
    DebugLog("nCard wrong in GetCardType");
    DebugLog("nCard == %d", nCard);
    return INVALID_CARD;
}

int CGameLogical::GetCardValue(std::uint8_t nCard) {
    if (nCard > MAX_CARD_CODE) return -1;
    return nCard % 9 + 1;
}

int CGameLogical::ListInsert(std::uint8_t* list, std::uint8_t tile) { return list_steps::Insert(list, tile); }
void CGameLogical::ListDelete(std::uint8_t* list, std::uint8_t tile) { list_steps::Delete(list, tile); }
int CGameLogical::ListFind(const std::uint8_t* list, std::uint8_t tile) { return list_steps::Find(list, tile); }

// Expects an ascending list with a free byte after its last tile. The new tile goes behind its
// equals: 4 put into the list 3, 2, 5, 5 finds place 2 and leaves 4, 2, 4, 5, 5.
int list_steps::InsertReference(std::uint8_t* list, std::uint8_t tile) {
    int count = list[0];
    int at = 1;
    while (at <= count && list[at] <= tile) ++at;
    // Moves from the top down, since going upward would copy the first shifted tile over all the
    // others.
    for (int i = count; i >= at; --i) list[i + 1] = list[i];
    list[at] = tile;
    list[0] = static_cast<std::uint8_t>(count + 1);
    return count + 1;
}

// Takes out one copy; an empty list or a missing tile is logged and changes nothing. Only the
// count tells where the list stops: 5 out of 3, 2, 5, 7 leaves 2, 2, 7 with the old 7 still behind
// it.
void list_steps::DeleteReference(std::uint8_t* list, std::uint8_t tile) {
    int count = list[0];
    if (count == 0) {
        DebugLog("buffer len cant be 0");
        return;
    }
    for (int i = 1; i <= count; ++i) {
        if (list[i] != tile) continue;
        for (int j = i; j < count; ++j) list[j] = list[j + 1];
        list[0] = static_cast<std::uint8_t>(count - 1);
        return;
    }
    DebugLog("Cant fine the card when delete card\n");
}

void CGameLogical::ListSort(std::uint8_t* array, int length) {
    int end = length - 1;  // last position the next pass compares up to
    while (end > 0) {
        int lastExchange = 0;
        for (int i = 0; i < end; ++i) {
            if (array[i] > array[i + 1]) {
                std::uint8_t held = array[i];
                array[i] = array[i + 1];
                array[i + 1] = held;
                lastExchange = i;
            }
        }
        // Nothing moved past the last exchange, so that tail is in order and the next pass can
        // stop there. For 3, 1, 2, 4 the first pass gives 1, 2, 3, 4 with lastExchange 1; the
        // second exchanges nothing, so end becomes 0.
        end = lastExchange;
    }
}
