// Hand patterns, the kind of a winning hand and its fan, and the end-of-wall
// questions (hua zhu, ready) of CGameLogical.
#include <cstring>

#include "Classes/Logic/GameLogical.h"
#include "engine/base/Log.h"

using engine::DebugLog;

namespace {

inline void CopySkipping(const std::uint8_t* list, int skip, std::uint8_t* out) {
    int count = list[0] - skip;
    out[0] = static_cast<std::uint8_t>(count);
    std::memcpy(out + 1, list + 1 + skip, static_cast<size_t>(count));
}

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
    }
    return false;
}

// Rank tests without logging, for the list walk (its tiles are valid).
inline bool RankIs19(int tile) { return tile % 9 == 0 || tile % 9 == 8; }
inline bool RankIs17(int tile) { return tile % 9 == 0 || tile % 9 == 6; }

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
    const int count = list[0];
    if (count == 0) return 1;
    if (count == 1) return 0;
    const int x = list[1];
    if (count == 2) return list[2] == x && RankIs19(x) ? 1 : 0;
    if (count == 3) {
        if (list[2] == x && list[3] == x && RankIs19(x)) return 1;
        return list[2] == x + 1 && list[3] == x + 2 && RankIs17(x) ? 1 : 0;
    }
    if (count % 3 == 1) return 0;

    std::uint8_t rest[CARD_LIST_SIZE];
    if (list[2] == x) {
        if (list[3] == x && RankIs19(x)) {
            CopySkipping(list, 3, rest);
            if (ListJudgeYaoJiu(rest)) return 1;
        }
        if (count % 3 == 2 && RankIs19(x)) {
            CopySkipping(list, 2, rest);
            if (ListJudgeYaoJiu(rest)) return 1;
        }
        if (RankIs17(x) && Holds(list, x + 1) && Holds(list, x + 2)) {
            std::memcpy(rest, list, static_cast<size_t>(count) + 1);
            RemoveFirst(rest, x);
            RemoveFirst(rest, x + 1);
            RemoveFirst(rest, x + 2);
            return ListJudgeYaoJiu(rest);
        }
        return 0;
    }
    if (!RankIs17(x) || list[2] != x + 1 || !Holds(list, x + 2)) return 0;
    std::memcpy(rest, list, static_cast<size_t>(count) + 1);
    RemoveFirst(rest, x);
    RemoveFirst(rest, x + 1);
    RemoveFirst(rest, x + 2);
    return ListJudgeYaoJiu(rest);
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
