// Hand patterns, the kind of a winning hand and its fan, and the end-of-wall
// questions (hua zhu, ready) of CGameLogical.
#include <cstring>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/ListSteps.h"
#include "Classes/Logic/HandShapes.h"
#include "Classes/Logic/SuitSearch.h"
#include "engine/base/Log.h"

using engine::DebugLog;

namespace {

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

// The range test has to come first: a byte of 255 would otherwise give 255 % 9 + 1 = 4 and pass as
// a middle tile.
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

// Sums the roots over the concealed lists alone; m_StandCard is not read, so a kong already laid
// down adds nothing here.
int CGameLogical::JudgeGen(std::uint8_t seat) const {
    int roots = 0;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) roots += suit_search::Roots(m_PlayerData[seat & 3].ShouCard[suit]);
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
    // The first meld fixes the suit for the rest. Melds on codes 10 and 15 are both suit 1, so a
    // concealed tile in list 0 or 2 then answers 0.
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
    // The target 6 depends on both SUIT_LIST_COUNT and the values ListJudgePengPeng returns, so a
    // change to either needs a change here.
    return sum == 6 ? 1 : 0;
}

int CGameLogical::Judge258(std::uint8_t seat) const {
    // Each meld is tested below by its one stored tile, which says nothing of the other ranks in a
    // run, so melded runs are refused first.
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
        // A run is judged by its stored tile, which must be rank 1 or 7 as the start of 1-2-3 or
        // 7-8-9; a pung or kong has one rank throughout, which must be 1 or 9.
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
        // Each list may hold a pair of its own, yet a complete hand cannot pass with two: its
        // concealed count leaves 2 when divided by 3, while two pairs leave 1 and three leave 0.
        if (!ListJudgeYaoJiu(player.ShouCard[suit])) return 0;
    }
    return 1;
}

int CGameLogical::ListJudgeYaoJiu(const std::uint8_t* list) { return suit_search::YaoJiu(list); }

// Expects the winning tile already in the suit lists and a seat of 0 to 3, since seat indexes
// m_nGenCount directly. The root count is stored before the win is known, so KIND_NONE updates it
// too.
HandKind CGameLogical::JudgeHuType(std::uint8_t seat) {
    m_nGenCount[seat] = static_cast<std::uint8_t>(JudgeGen(seat));
    const int standard = Judge32(seat);
    const int sevenPairs = JudgeQiQiaoDui(seat);
    const int oneSuit = JudgeQingYiSe(seat);
    if (!standard && !sevenPairs) return KIND_NONE;

    // A hand can be both standard and seven pairs, and then the pairs decide:
    // 1-1-2-2-3-3-4-4-5-5-6-6-7-7 in one suit also splits into runs and a pair, but is classed
    // KIND_QING_QI_DUI.
    if (sevenPairs) {
        // The four of a kind that makes the dragon is not paid again as a root.
        if (m_nGenCount[seat] == 0) return oneSuit ? KIND_QING_QI_DUI : KIND_QI_DUI;
        --m_nGenCount[seat];
        return oneSuit ? KIND_QING_LONG_QI_DUI : KIND_LONG_QI_DUI;
    }

    const int terminals = JudgeYaoJiuHu(seat);
    if (terminals && oneSuit) return KIND_QING_YAO_JIU;
    const int allPungs = JudgePengPengHu(seat);
    const int twoFiveEight = Judge258(seat);
    if (twoFiveEight && allPungs) return KIND_JIANG_PENG;
    if (!twoFiveEight && allPungs && oneSuit) return KIND_QING_PENG;
    // From here the first match decides. Pungs of 1 and 9 spread over three suits satisfy both
    // terminals and allPungs, and are classed KIND_YAO_JIU.
    if (terminals) return KIND_YAO_JIU;
    if (oneSuit) return KIND_QING_YI_SE;
    if (allPungs) return KIND_PENG_PENG_HU;
    return KIND_PING_HU;
}

int CGameLogical::JudgeFan(std::uint8_t seat) const {
    const HU_CURT& record = m_HuCurt[seat & 3];
    // Slot 0 is the hand pattern and the slots after it are extras, so the pattern has to be the
    // first method appended to the record.
    const std::uint8_t kind = record.nMethod[0];
    if (kind < METHOD_PING_HU || kind > METHOD_QING_LONG_QI_DUI) {
        DebugLog("未知的胡类型 发生在ScoreOneHuCal");
        DebugLog("m_HuCurt[nWinChair].nMethod[0] == %d", kind);
        return 0;
    }
    // Worked sum: METHOD_PENG_PENG_HU gives 2, and METHOD_GANG_KAI and METHOD_GANG add 1 each,
    // which makes 4 before the cap at MAX_FAN.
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
            // One unknown extra voids the whole sum, the pattern's fan included.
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

// Answers 1 for a seat holding all three suits or, under the missing-suit rule, a concealed tile
// of its declared suit. A nQueType of SUIT_LIST_COUNT or more names no list and skips the second
// test.
int CGameLogical::JudgeHuaZhu(std::uint8_t seat) const {
    if (!JudgeQueYimen(seat)) return 1;
    if (m_bDingQue) {
        const std::uint8_t missing = m_DingQue[seat & 3].nQueType;
        if (missing < SUIT_LIST_COUNT && m_PlayerData[seat & 3].ShouCard[missing][0] != 0) return 1;
    }
    return 0;
}

// Answers the best fan among the seat's possible wins, 0 when there is none. The fast path tries
// discards on local copies and leaves the suit lists alone, but it rewrites the seat's m_HuList
// and win record.
int CGameLogical::JudgeDajiao(std::uint8_t seat) {
    const PLAYER_DATA& player = m_PlayerData[seat];
    hand_shapes::Hand hand;
    if (!ReadSeatHand(seat, &hand)) return JudgeDajiaoReference(seat);
    const std::uint8_t drawn = player.nMoCard;
    // An invalid drawn tile is logged and answered by the literal way.
    if (drawn != INVALID_CARD && (drawn > MAX_CARD_CODE || !hand_shapes::Change(&hand, drawn / 9, drawn % 9, +1)))
        return JudgeDajiaoReference(seat);
    const hand_shapes::Context context = hand_shapes::ContextOf(*this, seat);

    // Copies of each tile held (the drawn tile among them), as HeldCount counts them.
    std::uint8_t held[CARD_KINDS] = {};
    // The concealed codes, a bit each, and the ranks held an odd number of times.
    std::uint32_t concealed = 0;
    unsigned oddRanks[PLAYING_SUIT_COUNT] = {};
    // Tile 13 is suit 1, rank index 4: it raises held[13], sets bit 13 of concealed and flips bit
    // 4 of oddRanks[1]. A second copy flips that last bit back.
    auto hold = [&](std::uint8_t tile) {
        ++held[tile];
        concealed |= 1u << tile;
        oddRanks[tile / 9] ^= 1u << (tile % 9);
    };
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        for (int i = 1; i <= player.ShouCard[suit][0]; ++i) hold(player.ShouCard[suit][i]);
    }
    if (drawn != INVALID_CARD) hold(drawn);
    const STAND_CARD& stand = m_StandCard[seat];
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i)
        held[stand.nStandCard[i]] = static_cast<std::uint8_t>(held[stand.nStandCard[i]] + (stand.nStandType[i] == STAND_PENG ? 3 : 4));
    auto heldCount = [&](std::uint8_t tile) { return held[tile]; };

    int best = 0;
    std::uint32_t lastWaits = 0;
    if (drawn == INVALID_CARD) {
        // The waiting tiles of the 13 tiles in hand, and the best fan among them.
        lastWaits = hand_shapes::Waits(hand, context, false, heldCount, &best);
    } else {
        // Every distinct concealed tile, once each, as the discard to try;
        // the last one tried leaves its waiting list behind.
        const hand_shapes::DiscardFilter filter(hand, context, held, oddRanks);
        // The fan of the 14 tiles themselves, which each discard that waits
        // on its own tile gets back (a grown hand that waits is a win).
        const int wholeFan = hand_shapes::WinFan(hand_shapes::Classify(hand), context, hand.melds.kongs);
        // Clearing the lowest set bit each time gives the tiles in ascending code order, and the
        // loop test keeps __builtin_ctz away from 0, for which it is undefined.
        for (std::uint32_t left = concealed; left; left &= left - 1) {
            const int tile = __builtin_ctz(left);
            // Cleared before the filter, so that a last discard that cannot wait leaves an empty
            // list and not the waits of the tile before it.
            lastWaits = 0;
            if (!filter.MayWait(tile / 9, static_cast<std::uint8_t>(tile))) continue;
            hand_shapes::Hand without = hand;
            hand_shapes::Change(&without, tile / 9, tile % 9, -1);
            // heldCount reads held by reference, so the discarded copy has to be out of the count
            // during Waits and back in before the next tile.
            --held[tile];
            lastWaits = hand_shapes::Waits(without, context, false, heldCount, &best, tile, wholeFan);
            ++held[tile];
        }
    }
    // The seat's waiting list is left as the last try's SetHuList leaves it,
    // and its win record clear.
    std::uint8_t* waits = m_HuList[seat];
    std::memset(waits, 0, HU_LIST_SIZE);
    int count = 0;
    for (std::uint32_t left = lastWaits; left; left &= left - 1)
        waits[1 + count++] = static_cast<std::uint8_t>(__builtin_ctz(left));
    waits[0] = static_cast<std::uint8_t>(count);
    ClearHuCurt(seat);
    return best;
}

// Tries each case by changing the seat's real suit lists, so each Insert and Delete is undone by
// its opposite before the method returns, also when a probe fails.
int CGameLogical::JudgeDajiaoReference(std::uint8_t seat) {
    PLAYER_DATA& player = m_PlayerData[seat];
    int best = 0;

    // Best fan over the waiting tiles of the 13 tiles now in the suit lists.
    auto probeWaits = [&](const char* invalidLog) -> bool {
        SetHuListReference(seat);
        std::uint8_t waits[HU_LIST_SIZE];
        std::memcpy(waits, m_HuList[seat], sizeof waits);
        for (int i = 1; i <= waits[0]; ++i) {
            const std::uint8_t tile = waits[i];
            const std::uint8_t suit = GetCardType(tile);
            if (suit == INVALID_CARD) {
                DebugLog("%s", invalidLog);
                return false;
            }
            list_steps::Insert(player.ShouCard[suit], tile);
            if (JudgeHuReference(seat)) {
                const int fan = JudgeFan(seat);
                if (fan > best) best = fan;
            }
            // JudgeFan reads the record the win test filled, so the clearing comes after it and
            // before the next tile is tried.
            ClearHuCurt(seat);
            list_steps::Delete(player.ShouCard[suit], tile);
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
    list_steps::Insert(player.ShouCard[drawnSuit], drawn);

    // Every distinct concealed tile, once each, as the discard to try.
    std::uint8_t candidates[MAX_LIST_CARDS * PLAYING_SUIT_COUNT];
    int candidateCount = 0;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        for (int i = 1; i <= list[0]; ++i) {
            // Lists are kept ascending, so equal tiles are neighbours and comparing with the one
            // before is enough: 2, 5, 5, 7 gives the candidates 2, 5 and 7.
            if (i > 1 && list[i] == list[i - 1]) continue;
            candidates[candidateCount++] = list[i];
        }
    }
    bool ok = true;
    // The candidates were gathered beforehand because the deletes and inserts below shift the very
    // lists they come from.
    for (int c = 0; c < candidateCount && ok; ++c) {
        const std::uint8_t discard = candidates[c];
        std::uint8_t* list = player.ShouCard[discard / 9];
        list_steps::Delete(list, discard);
        ok = probeWaits("错误的牌类型，发生在JudgeDajiao2");
        list_steps::Insert(list, discard);
    }
    list_steps::Delete(player.ShouCard[drawnSuit], drawn);
    return ok ? best : 0;
}
