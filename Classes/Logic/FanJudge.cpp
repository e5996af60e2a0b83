// Hand patterns, the kind of a winning hand and its fan, and the end-of-wall
// questions (hua zhu, ready) of CGameLogical.
#include <cstring>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/ListDecompose.h"
#include "engine/base/Log.h"

using engine::DebugLog;

namespace {

// Rank tests without logging, for the list walk (its tiles are valid).
inline bool RankIs19(int tile) { return tile % 9 == 0 || tile % 9 == 8; }
inline bool RankIs17(int tile) { return tile % 9 == 0 || tile % 9 == 6; }

using list_decompose::TakeSequence;

// Sets of terminals on n ascending tiles: pungs of rank 1 or 9, sequences
// from rank 1 or 7, and (when n = 3k + 2) one pair of rank 1 or 9.
bool YaoJiu(const std::uint8_t* tiles, int n) {
    if (n == 0) return true;
    if (n == 1) return false;
    const int x = tiles[0];
    if (n == 2) return tiles[1] == x && RankIs19(x);
    if (n == 3) {
        if (tiles[1] == x && tiles[2] == x && RankIs19(x)) return true;
        return tiles[1] == x + 1 && tiles[2] == x + 2 && RankIs17(x);
    }
    if (n % 3 == 1) return false;

    if (tiles[1] == x) {
        if (tiles[2] == x && RankIs19(x) && YaoJiu(tiles + 3, n - 3)) return true;
        if (n % 3 == 2 && RankIs19(x) && YaoJiu(tiles + 2, n - 2)) return true;
        if (!RankIs17(x)) return false;
        std::uint8_t rest[MAX_LIST_CARDS];
        const int kept = TakeSequence(tiles, n, rest);
        return kept >= 0 && YaoJiu(rest, kept);
    }
    if (!RankIs17(x) || tiles[1] != x + 1) return false;
    std::uint8_t rest[MAX_LIST_CARDS];
    const int kept = TakeSequence(tiles, n, rest);
    return kept >= 0 && YaoJiu(rest, kept);
}

}  // namespace

int CGameLogical::IsYaoJiu(std::uint8_t nCard) {
    if (nCard > MAX_CARD_CODE) {
        DebugLog("错误的牌类型，发生在IsYaoJiu");
        return 0;
    }
    return RankIs19(nCard) ? 1 : 0;
}

int CGameLogical::IsYaoQi(std::uint8_t nCard) {
    if (nCard > MAX_CARD_CODE) {
        DebugLog("错误的牌类型，发生在IsYaoJiu");
        return 0;
    }
    return RankIs17(nCard) ? 1 : 0;
}

int CGameLogical::Is456(std::uint8_t nCard) {
    if (nCard > MAX_CARD_CODE) {
        DebugLog("错误的牌类型，发生在Is456()");
        return 0;
    }
    const int rank = nCard % 9 + 1;
    return rank >= 4 && rank <= 6 ? 1 : 0;
}

int CGameLogical::Is258(std::uint8_t nCard) {
    const int rank = (nCard + 1) % 9;
    return rank == 2 || rank == 5 || rank == 8 ? 1 : 0;
}

int CGameLogical::JudgeGen(std::uint8_t seat) const {
    int roots = 0;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = m_PlayerData[seat & 3].ShouCard[suit];
        const int count = list[0];
        int i = 1;
        while (i <= count) {
            if (i + 3 <= count && list[i] == list[i + 3]) {
                ++roots;
                i += 4;
            } else {
                ++i;
            }
        }
    }
    return roots;
}

int CGameLogical::JudgeQiQiaoDui(std::uint8_t seat) const {
    if (m_StandCard[seat & 3].nStandCount != 0) return 0;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (!ListJudgeDui(m_PlayerData[seat & 3].ShouCard[suit])) return 0;
    }
    return 1;
}

int CGameLogical::JudgeQingYiSe(std::uint8_t seat) const {
    const STAND_CARD& stand = m_StandCard[seat & 3];
    const PLAYER_DATA& player = m_PlayerData[seat & 3];
    if (stand.nStandCount == 0) {
        int suitsHeld = 0;
        for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit) suitsHeld += player.ShouCard[suit][0] != 0;
        return suitsHeld <= 1 ? 1 : 0;
    }
    const std::uint8_t meldSuit = GetCardType(stand.nStandCard[0]);
    for (int i = 1; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (GetCardType(stand.nStandCard[i]) != meldSuit) return 0;
    }
    for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit) {
        if (suit != meldSuit && player.ShouCard[suit][0] != 0) return 0;
    }
    return 1;
}

int CGameLogical::JudgePengPengHu(std::uint8_t seat) const {
    if (IsShunInStandCards(seat)) return 0;
    int sum = 0;
    for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit) {
        std::uint8_t pair = INVALID_CARD;
        const int result = ListJudgePengPeng(m_PlayerData[seat & 3].ShouCard[suit], &pair);
        if (result == 0) return 0;
        sum += result;
    }
    return sum == 6 ? 1 : 0;
}

int CGameLogical::Judge258(std::uint8_t seat) const {
    if (IsShunInStandCards(seat)) return 0;
    const STAND_CARD& stand = m_StandCard[seat & 3];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (!Is258(stand.nStandCard[i])) return 0;
    }
    for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit) {
        const std::uint8_t* list = m_PlayerData[seat & 3].ShouCard[suit];
        for (int i = 1; i <= list[0]; ++i) {
            if (!Is258(list[i])) return 0;
        }
    }
    return 1;
}

int CGameLogical::JudgeYaoJiuHu(std::uint8_t seat) const {
    const STAND_CARD& stand = m_StandCard[seat & 3];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        const bool ok = stand.nStandType[i] == STAND_SHUN ? IsYaoQi(stand.nStandCard[i]) : IsYaoJiu(stand.nStandCard[i]);
        if (!ok) return 0;
    }
    const PLAYER_DATA& player = m_PlayerData[seat & 3];
    for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        for (int i = 1; i <= list[0]; ++i) {
            if (Is456(list[i])) return 0;
        }
    }
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (!ListJudgeYaoJiu(player.ShouCard[suit])) return 0;
    }
    return 1;
}

int CGameLogical::ListJudgeYaoJiu(const std::uint8_t* list) {
    const int count = list[0] < MAX_LIST_CARDS ? list[0] : MAX_LIST_CARDS;
    if (count == 0) return 1;
    // The search of sets above, answered from the rank counts of the suit:
    // ranks 2 and 3 only fit in 1-2-3 and 8 and 7 only in 7-8-9, so the ones
    // and nines left over must be pungs and at most one pair. The tests check
    // this against the search over every list of one suit.
    int ranks[9] = {};
    const int suit = list[1] / 9;
    for (int i = 1; i <= count; ++i) {
        if (list[i] / 9 != suit || list[i] > MAX_CARD_CODE) return YaoJiu(list + 1, count) ? 1 : 0;
        ++ranks[list[i] % 9];
    }
    if (ranks[3] || ranks[4] || ranks[5]) return 0;
    if (ranks[1] != ranks[2] || ranks[6] != ranks[7]) return 0;
    const int ones = ranks[0] - ranks[1];
    const int nines = ranks[8] - ranks[7];
    if (ones < 0 || nines < 0 || ones % 3 == 1 || nines % 3 == 1) return 0;
    const int pairs = (ones % 3 == 2) + (nines % 3 == 2);
    return pairs == (count % 3 == 2 ? 1 : 0) ? 1 : 0;
}

int CGameLogical::ListJudgeYaoJiuSearch(const std::uint8_t* list) {
    const int count = list[0] < MAX_LIST_CARDS ? list[0] : MAX_LIST_CARDS;
    return YaoJiu(list + 1, count) ? 1 : 0;
}

int CGameLogical::JudgeHuType(std::uint8_t seat) {
    m_nGenCount[seat] = static_cast<std::uint8_t>(JudgeGen(seat));
    const int standard = Judge32(seat);
    const int sevenPairs = JudgeQiQiaoDui(seat);
    const int oneSuit = JudgeQingYiSe(seat);
    if (!standard && !sevenPairs) return 0;

    if (sevenPairs) {
        // The four of a kind that makes the dragon is not paid again as a root.
        if (m_nGenCount[seat] == 0) return oneSuit ? 9 : 5;
        --m_nGenCount[seat];
        return oneSuit ? 11 : 8;
    }

    const int terminals = JudgeYaoJiuHu(seat);
    if (terminals && oneSuit) return 10;
    const int allPungs = JudgePengPengHu(seat);
    const int twoFiveEight = Judge258(seat);
    if (twoFiveEight && allPungs) return 7;
    if (!twoFiveEight && allPungs && oneSuit) return 6;
    if (terminals) return 4;
    if (oneSuit) return 3;
    if (allPungs) return 2;
    return 1;
}

int CGameLogical::JudgeFan(std::uint8_t seat) const {
    const HU_CURT& record = m_HuCurt[seat & 3];
    const std::uint8_t kind = record.nMethod[0];
    if (kind < METHOD_PING_HU || kind > METHOD_QING_LONG_QI_DUI) {
        DebugLog("未知的胡类型 发生在ScoreOneHuCal");
        DebugLog("m_HuCurt[nWinChair].nMethod[0] == %d", kind);
        return 0;
    }
    int fan = MethodFan(kind);
    const int count = record.nMethodCount < MAX_HU_METHOD ? record.nMethodCount : MAX_HU_METHOD;
    for (int i = 1; i < count; ++i) {
        const std::uint8_t method = record.nMethod[i];
        if (method == METHOD_TIAN_HU || method == METHOD_DI_HU || method == METHOD_RESERVED_DI_HU) {
            fan += 6;
        } else if (method >= METHOD_GANG_KAI && method <= METHOD_GANG) {
            fan += 1;
        } else {
            DebugLog("未知的附加胡类型%d, 发生在ScoreOneHuCal", method);
            return 0;
        }
    }
    return fan > MAX_FAN ? MAX_FAN : fan;
}

int CGameLogical::JudgeQueYimen(std::uint8_t seat) const {
    bool used[PLAYING_SUIT_COUNT] = {false, false, false};
    const STAND_CARD& stand = m_StandCard[seat & 3];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        const std::uint8_t suit = GetCardType(stand.nStandCard[i]);
        if (suit < PLAYING_SUIT_COUNT) used[suit] = true;
    }
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (m_PlayerData[seat & 3].ShouCard[suit][0] != 0) used[suit] = true;
    }
    return used[0] + used[1] + used[2] <= 2 ? 1 : 0;
}

int CGameLogical::JudgeHuaZhu(std::uint8_t seat) const {
    if (!JudgeQueYimen(seat)) return 1;
    if (m_bDingQue) {
        const std::uint8_t missing = m_DingQue[seat & 3].nQueType;
        if (missing < SUIT_LIST_COUNT && m_PlayerData[seat & 3].ShouCard[missing][0] != 0) return 1;
    }
    return 0;
}

int CGameLogical::JudgeDajiao(std::uint8_t seat) {
    PLAYER_DATA& player = m_PlayerData[seat];
    int best = 0;

    // Best fan over the waiting tiles of the 13 tiles now in the suit lists.
    auto probeWaits = [&](const char* invalidLog) -> bool {
        SetHuList(seat);
        std::uint8_t waits[HU_LIST_SIZE];
        std::memcpy(waits, m_HuList[seat], sizeof waits);
        for (int i = 1; i <= waits[0]; ++i) {
            const std::uint8_t tile = waits[i];
            const std::uint8_t suit = GetCardType(tile);
            if (suit == INVALID_CARD) {
                DebugLog("%s", invalidLog);
                return false;
            }
            ListInsert(player.ShouCard[suit], tile);
            if (JudgeHu(seat)) {
                const int fan = JudgeFan(seat);
                if (fan > best) best = fan;
            }
            ClearHuCurt(seat);
            ListDelete(player.ShouCard[suit], tile);
        }
        return true;
    };

    if (player.nMoCard == INVALID_CARD) {
        if (!probeWaits("错误的牌类型，发生在JudgeDajiao3")) return 0;
        return best;
    }

    const std::uint8_t drawn = player.nMoCard;
    const std::uint8_t drawnSuit = GetCardType(drawn);
    if (drawnSuit == INVALID_CARD) {
        DebugLog("错误的牌类型，发生在JudgeDajiao1");
        return 0;
    }
    ListInsert(player.ShouCard[drawnSuit], drawn);

    // Every distinct concealed tile, once each, as the discard to try.
    std::uint8_t candidates[MAX_LIST_CARDS * PLAYING_SUIT_COUNT];
    int candidateCount = 0;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        for (int i = 1; i <= list[0]; ++i) {
            if (i > 1 && list[i] == list[i - 1]) continue;
            candidates[candidateCount++] = list[i];
        }
    }
    bool ok = true;
    for (int c = 0; c < candidateCount && ok; ++c) {
        const std::uint8_t discard = candidates[c];
        std::uint8_t* list = player.ShouCard[discard / 9];
        ListDelete(list, discard);
        ok = probeWaits("错误的牌类型，发生在JudgeDajiao2");
        ListInsert(list, discard);
    }
    ListDelete(player.ShouCard[drawnSuit], drawn);
    return ok ? best : 0;
}
