// Winning-hand recognition, waiting lists and claim tests of CGameLogical.
//
// The per-list decompositions answer 0 (no decomposition), 1 (sets only) or
// 2 (sets and exactly one pair). They work on stack copies of the caller's
// list and allocate nothing; the order of attempts (pung, then pair, then
// sequence) decides which pair is reported and must not change.
#include <cstring>

#include "Classes/Logic/GameLogical.h"
#include "engine/base/Log.h"

using engine::DebugLog;

namespace {

// Copies a counted list without its first `skip` tiles.
inline void CopySkipping(const std::uint8_t* list, int skip, std::uint8_t* out) {
    int count = list[0] - skip;
    out[0] = static_cast<std::uint8_t>(count);
    std::memcpy(out + 1, list + 1 + skip, static_cast<size_t>(count));
}

inline void CopyList(const std::uint8_t* list, std::uint8_t* out) {
    std::memcpy(out, list, static_cast<size_t>(list[0]) + 1);
}

// Removes the first entry equal to tile; the caller knows it is there.
inline void RemoveFirst(std::uint8_t* list, int tile) {
    int count = list[0];
    for (int i = 1; i <= count; ++i) {
        if (list[i] != tile) continue;
        std::memmove(list + i, list + i + 1, static_cast<size_t>(count - i));
        list[0] = static_cast<std::uint8_t>(count - 1);
        return;
    }
}

inline bool Holds(const std::uint8_t* list, int tile) {
    for (int i = 1; i <= list[0]; ++i) {
        if (list[i] == tile) return true;
        if (list[i] > tile) return false;  // ascending
    }
    return false;
}

}  // namespace

int CGameLogical::ListJudgeNormal32(const std::uint8_t* list, std::uint8_t* pair) {
    const int count = list[0];
    if (count == 0) {
        *pair = INVALID_CARD;
        return 1;
    }
    if (count == 1) {
        *pair = INVALID_CARD;
        return 0;
    }
    if (count == 2) {
        if (list[1] == list[2]) {
            *pair = list[1];
            return 2;
        }
        *pair = INVALID_CARD;
        return 0;
    }

    const int x = list[1];
    std::uint8_t rest[CARD_LIST_SIZE];
    if (list[2] == x) {
        if (list[3] == x) {  // pung first
            CopySkipping(list, 3, rest);
            int result = ListJudgeNormal32(rest, pair);
            if (result != 0) return result;
        }
        CopySkipping(list, 2, rest);  // then the pair; the rest must have no pair of its own
        if (ListJudgeNormal32(rest, pair) == 1) {
            *pair = static_cast<std::uint8_t>(x);
            return 2;
        }
        if (!Holds(list, x + 1) || !Holds(list, x + 2)) return 0;  // then the sequence
        CopyList(list, rest);
        RemoveFirst(rest, x + 2);
        RemoveFirst(rest, x + 1);
        RemoveFirst(rest, x);
        return ListJudgeNormal32(rest, pair);
    }

    // The smallest tile is single: it can only start a sequence.
    if (list[2] != x + 1 || !Holds(list, x + 2)) return 0;
    CopyList(list, rest);
    RemoveFirst(rest, x + 2);
    RemoveFirst(rest, x + 1);
    RemoveFirst(rest, x);
    return ListJudgeNormal32(rest, pair);
}

int CGameLogical::ListJudgePengPeng(const std::uint8_t* list, std::uint8_t* pair) {
    *pair = INVALID_CARD;
    bool pairTaken = false;
    int at = 1;
    const int end = list[0] + 1;
    while (at < end) {
        const std::uint8_t tile = list[at];
        int same = 1;
        while (at + same < end && list[at + same] == tile) ++same;
        if (same == 2 && !pairTaken) {
            pairTaken = true;
            *pair = tile;
            at += 2;
            if (at >= end) return 2;
            continue;
        }
        if (same != 3) {
            *pair = INVALID_CARD;
            return 0;
        }
        at += 3;
    }
    return pairTaken ? 2 : 1;
}

int CGameLogical::ListJudgeDui(const std::uint8_t* list) {
    const int count = list[0];
    if (count % 2 != 0) return 0;
    int at = 1;
    while (at <= count) {
        int same = 1;
        while (at + same <= count && list[at + same] == list[at]) ++same;
        if (same != 2 && same != 4) return 0;
        at += same;
    }
    return 1;
}

int CGameLogical::Judge32(std::uint8_t seat) {
    m_nPairCard[seat] = INVALID_CARD;
    const PLAYER_DATA& player = m_PlayerData[seat];
    int sum = 0;
    std::uint8_t firstPair = INVALID_CARD;
    for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit) {
        std::uint8_t pair = INVALID_CARD;
        int result = suit < PLAYING_SUIT_COUNT ? ListJudgeNormal32(player.ShouCard[suit], &pair)
                                               : ListJudgePengPeng(player.ShouCard[suit], &pair);
        if (result == 0) return 0;
        if (result == 2 && firstPair == INVALID_CARD) firstPair = pair;
        sum += result;
    }
    if (sum != 6) {
        m_nPairCard[seat] = INVALID_CARD;
        return 0;
    }
    m_nPairCard[seat] = firstPair;
    return 1;
}

int CGameLogical::JudgeHu(std::uint8_t seat) {
    if (JudgeHuaZhu(seat)) return 0;
    const int kind = JudgeHuType(seat);
    if (kind == 0) return 0;

    HU_CURT& record = m_HuCurt[seat];
    record.nMethod[0] = static_cast<std::uint8_t>(METHOD_KIND_BASE + kind);
    record.nMethodCount = 1;

    // Early wins. The earthly win by draw count is for seats other than the
    // dealer: the dealer's early win is the heavenly one, and a dealer's
    // self-drawn win on its second turn must not gain 6 fan.
    if (m_bFirstTurn) {
        AppendHuMethod(seat, seat == m_nBanker ? METHOD_TIAN_HU : METHOD_DI_HU);
    } else if (m_nMoCount[seat] <= 1 && seat == m_nCurrentChair && seat != m_nBanker) {
        AppendHuMethod(seat, METHOD_DI_HU);
    }

    for (int root = 0; root < m_nGenCount[seat]; ++root) AppendHuMethod(seat, METHOD_GEN);

    const STAND_CARD& stand = m_StandCard[seat];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandType[i] != STAND_PENG) AppendHuMethod(seat, METHOD_GANG);
    }
    return 1;
}

void CGameLogical::InitHuList(std::uint8_t seat) {
    std::uint8_t* waits = m_HuList[seat];
    int found = 0;
    for (int tile = 0; tile <= MAX_CARD_CODE; ++tile) {
        const std::uint8_t card = static_cast<std::uint8_t>(tile);
        const std::uint8_t suit = GetCardType(card);
        if (suit == INVALID_CARD) {
            DebugLog("牌类型错误，发生在 InitHuList");
            break;
        }
        std::uint8_t* list = m_PlayerData[seat].ShouCard[suit];
        ListInsert(list, card);
        if (JudgeHu(seat) && JudgeFan(seat) >= m_nMinFan) waits[1 + found++] = card;
        ClearHuCurt(seat);
        ListDelete(list, card);
    }
    waits[0] = static_cast<std::uint8_t>(found);
}

void CGameLogical::SetHuList(std::uint8_t seat) {
    std::uint8_t* waits = m_HuList[seat];
    std::memset(waits, 0, HU_LIST_SIZE);
    int found = 0;
    for (int tile = 0; tile <= MAX_CARD_CODE; ++tile) {
        const std::uint8_t card = static_cast<std::uint8_t>(tile);
        const std::uint8_t suit = GetCardType(card);
        if (suit == INVALID_CARD) {
            DebugLog("card error in SetHulist");
            return;
        }
        std::uint8_t* list = m_PlayerData[seat].ShouCard[suit];
        ListInsert(list, card);
        if (JudgeHu(seat)) waits[1 + found++] = card;
        ClearHuCurt(seat);
        ListDelete(list, card);
    }
    waits[0] = static_cast<std::uint8_t>(found);
}

int CGameLogical::IsInHuList(std::uint8_t seat, std::uint8_t tile) const {
    const std::uint8_t* waits = m_HuList[seat & 3];
    const int count = waits[0] < HU_LIST_SIZE ? waits[0] : HU_LIST_SIZE - 1;
    for (int i = 1; i <= count; ++i) {
        if (waits[i] == tile) return 1;
    }
    return 0;
}

int CGameLogical::FindPeng(std::uint8_t seat) {
    const std::uint8_t tile = m_OutCard.nCard;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在FindPeng");
        return 0;
    }
    if (m_bDingQue && m_DingQue[seat].nQueType == suit) return 0;
    const int held = ListFind(m_PlayerData[seat].ShouCard[suit], tile);
    return held == 2 || held == 3 ? 1 : 0;
}

int CGameLogical::FindMingGangCome(std::uint8_t seat) {
    const std::uint8_t tile = m_OutCard.nCard;
    const std::uint8_t suit = GetCardType(tile);
    if (suit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在FindMingGangCome");
        return 0;
    }
    if (m_bDingQue && m_DingQue[seat].nQueType == suit) return 0;
    return ListFind(m_PlayerData[seat].ShouCard[suit], tile) == 3 ? 1 : 0;
}

int CGameLogical::FindAnGang(std::uint8_t seat) {
    const PLAYER_DATA& player = m_PlayerData[seat];
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (m_bDingQue && m_DingQue[seat].nQueType == suit) continue;
        const std::uint8_t* list = player.ShouCard[suit];
        for (int i = 1; i + 3 <= list[0]; ++i) {
            if (list[i] == list[i + 3]) return 1;
        }
    }
    return 0;
}

int CGameLogical::FindWanGang(std::uint8_t seat) {
    const STAND_CARD& stand = m_StandCard[seat];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandType[i] != STAND_PENG) continue;
        const std::uint8_t tile = stand.nTakeCard[i];
        const std::uint8_t suit = GetCardType(tile);
        if (suit == INVALID_CARD) {
            DebugLog("错误的牌类型，发生在FindMingGangCome");
            return 0;
        }
        if (ListFind(m_PlayerData[seat].ShouCard[suit], tile) > 0) return 1;
    }
    return 0;
}

int CGameLogical::IsShunInStandCards(std::uint8_t seat) const {
    const STAND_CARD& stand = m_StandCard[seat & 3];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandType[i] == STAND_SHUN) return 1;
    }
    return 0;
}
