// Winning-hand recognition, waiting lists and claim tests of CGameLogical.
//
// The per-list decompositions answer 0 (no decomposition), 1 (sets only) or
// 2 (sets and exactly one pair). They work on stack copies of the caller's
// list and allocate nothing; the order of attempts (pung, then pair, then
// sequence) decides which pair is reported and must not change.
#include <cstring>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/ListDecompose.h"
#include "engine/base/Log.h"

using engine::DebugLog;

namespace {

using list_decompose::TakeSequence;

// The decomposition on n ascending tiles. Removing leading tiles needs no
// copy (the rest is a suffix); taking a sequence copies into this level's
// stack buffer. The caller's list is never written.
int Normal32(const std::uint8_t* tiles, int n, std::uint8_t* pair) {
    if (n == 0) {
        *pair = INVALID_CARD;
        return 1;
    }
    if (n == 1) {
        *pair = INVALID_CARD;
        return 0;
    }
    if (n == 2) {
        if (tiles[0] == tiles[1]) {
            *pair = tiles[0];
            return 2;
        }
        *pair = INVALID_CARD;
        return 0;
    }
    // A list of 3k + 1 tiles never decomposes. Answering at once only
    // shortens the search: the pair reported with a non-zero result is
    // always set on the successful path.
    if (n % 3 == 1) return 0;

    const int x = tiles[0];
    if (tiles[1] == x) {
        if (tiles[2] == x) {  // pung first
            const int result = Normal32(tiles + 3, n - 3, pair);
            if (result != 0) return result;
        }
        if (Normal32(tiles + 2, n - 2, pair) == 1) {  // then the pair; the rest must hold no pair
            *pair = static_cast<std::uint8_t>(x);
            return 2;
        }
        std::uint8_t rest[MAX_LIST_CARDS];  // then the sequence
        const int kept = TakeSequence(tiles, n, rest);
        return kept < 0 ? 0 : Normal32(rest, kept, pair);
    }
    // The smallest tile is single: it can only start a sequence.
    if (tiles[1] != x + 1) return 0;
    std::uint8_t rest[MAX_LIST_CARDS];
    const int kept = TakeSequence(tiles, n, rest);
    return kept < 0 ? 0 : Normal32(rest, kept, pair);
}

}  // namespace

int CGameLogical::ListJudgeNormal32(const std::uint8_t* list, std::uint8_t* pair) {
    const int count = list[0] < MAX_LIST_CARDS ? list[0] : MAX_LIST_CARDS;
    return Normal32(list + 1, count, pair);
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

int CGameLogical::HeldCount(std::uint8_t seat, std::uint8_t tile) const {
    const std::uint8_t suit = tile / 9;
    int held = suit < SUIT_LIST_COUNT ? ListFind(m_PlayerData[seat & 3].ShouCard[suit], tile) : 0;
    const STAND_CARD& stand = m_StandCard[seat & 3];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandCard[i] == tile) held += stand.nStandType[i] == STAND_PENG ? 3 : 4;
    }
    return held;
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
        // A tile the seat holds all four of cannot come: it is no wait.
        if (HeldCount(seat, card) >= 4) continue;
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
        if (HeldCount(seat, card) >= 4) continue;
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
