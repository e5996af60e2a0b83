// The wall, the shuffle, the feature deals and the deal of CGameLogical.
#include <cstring>
#include <type_traits>

#include "Classes/Logic/GameLogical.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

using engine::DebugLog;

namespace {

// Deals the hands from the wall in m_nCardBuf, after a plain shuffle or with a prepared set of
// tiles for seat 0. DealAllCardEx chooses; for a prepared deal a generator writes tiles to
// m_nTACardBuf and returns their number, ResetTACardBuf moves them to the head of the wall, and
// WashCard shuffles what lies behind. DealFromWall then deals from the front, so the head goes to
// seat 0. The steps rearrange the wall without filling it, so it must hold the full set, and the
// suit lists must be empty, beforehand.
constexpr int kTACardCount = 13;

// Exchanges groups g and h (of `size` tiles) of a pattern after checking that
// both are pungs or pairs; false (with the generator's log line) otherwise.
bool SwapGroups(std::uint8_t* pattern, int size, int g, int h, const char* generator) {
    // Both groups are checked before anything moves, so a refusal leaves the pattern as it was.
    for (int group : {g, h}) {
        const std::uint8_t* first = pattern + group * size;
        for (int k = 1; k < size; ++k) {
            if (first[k] != first[0]) {
                if (size == 3)
                    DebugLog("特征库初始化错误，发生在%s: %d - %d - %d", generator, first[0], first[1], first[2]);
                else
                    DebugLog("特征库初始化错误，发生在%s: %d - %d", generator, first[0], first[1]);
                return false;
            }
        }
    }
    // Whole groups trade places, which keeps the pattern cut at multiples of size: with size 3,
    // groups 1 and 4 exchange positions 3 to 5 and 12 to 14.
    for (int k = 0; k < size; ++k) {
        std::uint8_t held = pattern[g * size + k];
        pattern[g * size + k] = pattern[h * size + k];
        pattern[h * size + k] = held;
    }
    return true;
}

// Exchanges the second and third tiles of two groups of three.
void SwapGroupTails(std::uint8_t* pattern, int g, int h) {
    for (int k = 1; k < 3; ++k) {
        std::uint8_t held = pattern[g * 3 + k];
        pattern[g * 3 + k] = pattern[h * 3 + k];
        pattern[h * 3 + k] = held;
    }
}

}  // namespace

// The setting is good for one deal, as it is cleared when found on. Without a settings store the
// answer is false.
bool CGameLogical::TakeGoodCardsFlag() {
    if (!m_pSettings || !m_pSettings->GetBool("single_game_card", false)) return false;
    m_pSettings->SetBool("single_game_card", false);
    return true;
}

// The chance of a prepared deal is p in q: with p = 1 and q = 4, just the remainder 0 passes. The
// one-time setting forces it without that draw; otherwise a q of 0 or less gives a plain deal.
void CGameLogical::DealAllCardEx(int p, int q) {
    bool feature = TakeGoodCardsFlag();
    if (feature) {
        p = 1;
        q = 1;
    } else if (q > 0) {
        const int r = m_Random.Next() % q;
        feature = r < p;
    }

    if (!feature) {
        WashCard(0, INVALID_CHAIR);
    } else {
        m_nTAChair = 0;
        // The table sets the odds by repetition: its first three generators appear three times,
        // the next three twice and the last two once, 9 + 6 + 2 = 17. A new entry means changing
        // this 17 and the array size together.
        const int which = m_Random.Next() % 17;
        static int (CGameLogical::*const kGenerators[17])() = {
            &CGameLogical::TAQingYiSe, &CGameLogical::TAYaoJiu,    &CGameLogical::TAQiDui,
            &CGameLogical::TAQingYiSe, &CGameLogical::TAYaoJiu,    &CGameLogical::TAQiDui,
            &CGameLogical::TAQingYiSe, &CGameLogical::TAYaoJiu,    &CGameLogical::TAQiDui,
            &CGameLogical::TAQingPeng, &CGameLogical::TAJiangPeng, &CGameLogical::TALongQiDui,
            &CGameLogical::TAQingPeng, &CGameLogical::TAJiangPeng, &CGameLogical::TALongQiDui,
            &CGameLogical::TAQingQiDui, &CGameLogical::TAQingYaJiu,
        };
        const int placed = (this->*kGenerators[which])();
        // This must come before the shuffle, which leaves the first placed positions alone. A
        // generator that fails returns 0; then no tile is moved and WashCard shuffles the whole
        // wall.
        ResetTACardBuf(placed);
        DebugLog("p:%d/%d, TAChair:%d", p, q, m_nTAChair);
        WashCard(placed, 0);
        if (m_pHost) m_pHost->OnGetExCard();
    }
    DealFromWall();
}

// Seats are dealt in blocks: seat 0 takes wall positions 0 to 12, seat 1 takes 13 to 25, and with
// four seats the dealer's extra tile is at 52. m_nCountAllot is left at the next undealt tile.
void CGameLogical::DealFromWall() {
    m_nCountAllot = 0;
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
        PLAYER_DATA& player = m_PlayerData[seat];
        for (int k = 0; k < 13; ++k) {
            const std::uint8_t tile = m_nCardBuf[m_nCountAllot++];
            if (tile > MAX_CARD_CODE) {
                DebugLog("发牌错误，出现未定义类型的牌");
                continue;
            }
            std::uint8_t* list = player.ShouCard[tile / 9];
            if (list[0] < MAX_LIST_CARDS) list[++list[0]] = tile;
        }
        player.nShouCount = 13;
        // Index 0 is the length, so sorting starts after it. HandleChoosePeng relies on this order
        // to find the highest tile at the end.
        for (auto& list : player.ShouCard) ListSort(list + 1, list[0]);
    }
    m_PlayerData[m_nBanker & 3].nMoCard = m_nCardBuf[m_nCountAllot++];
    DebugLog("DealAllCardEx done");
}

void CGameLogical::WashCard(int fixed, std::uint8_t seat) {
    m_Random.Reseed();
    if (fixed < 0) fixed = 0;
    // Stopping one short of the full wall keeps span at 1 or more, so the remainders below cannot
    // divide by zero.
    if (fixed > ALL_CARD_COUNT - 1) fixed = ALL_CARD_COUNT - 1;
    const bool whole = seat == INVALID_CHAIR || fixed == 0;
    const int span = whole ? ALL_CARD_COUNT : ALL_CARD_COUNT - fixed;
    const int start = whole ? 0 : fixed;
    // The 800 draws of the 400 swaps, in the order the swaps take them.
    int draws[800];
    m_Random.Fill(draws, 800);
    // Draws are never negative, so an unsigned remainder is the same one.
    auto swaps = [&](auto span) {
        for (int k = 0; k < 400; ++k) {
            // With fixed = 11 the positions start at 11, which keeps the prepared head out of
            // reach. Drawing the same position twice changes nothing.
            const int a = start + static_cast<int>(static_cast<unsigned>(draws[2 * k]) % span);
            const int b = start + static_cast<int>(static_cast<unsigned>(draws[2 * k + 1]) % span);
            std::uint8_t held = m_nCardBuf[a];
            m_nCardBuf[a] = m_nCardBuf[b];
            m_nCardBuf[b] = held;
        }
    };
    // The whole wall, the usual case, divides by a constant.
    if (span == ALL_CARD_COUNT) swaps(std::integral_constant<unsigned, ALL_CARD_COUNT>{});
    else swaps(static_cast<unsigned>(span));
}

// Each wanted tile trades places with the one in its way: if position 0 holds 17 and the wanted 5
// is found at 20, then 17 goes to 20 and 5 to 0. The search starts at i, so tiles already placed
// are not taken again. A kind may be wanted four times at most, as the wall has no fifth copy.
void CGameLogical::ResetTACardBuf(int n) {
    if (n > kTACardCount) n = kTACardCount;
    for (int i = 0; i < n; ++i) {
        const std::uint8_t feature = m_nTACardBuf[i];
        ReplaceCardFromBuf(m_nCardBuf + i, ALL_CARD_COUNT - i, feature, m_nCardBuf[i], 1);
        m_nCardBuf[i] = feature;
    }
}

// Returns 0 for a fifth copy of a kind or an invalid code; an empty list passes.
int CGameLogical::CheckTACard(const std::uint8_t* tiles, int length) {
    if (length <= 0) return 1;
    int copies[CARD_KINDS] = {};
    for (int i = 0; i < length; ++i) {
        if (tiles[i] > MAX_CARD_CODE) {
            DebugLog("错误的牌类型，发生在CheckTACard");
            return 0;
        }
        if (++copies[tiles[i]] > 4) {
            DebugLog("特征库初始化错误，发生在CheckTACard");
            return 0;
        }
    }
    return 1;
}

// Returns whether the tile was met. ResetTACardBuf needs firstOnly, as replacing the other copies
// too would lose them from the wall.
int CGameLogical::ReplaceCardFromBuf(std::uint8_t* buffer, int length, std::uint8_t find, std::uint8_t replace,
                                     int firstOnly) {
    if (length <= 0) return 0;
    int found = 0;
    for (int i = 0; i < length; ++i) {
        if (buffer[i] != find) continue;
        buffer[i] = replace;
        found = 1;
        if (firstOnly) break;
    }
    return found;
}

// One suit, four copies of nine kinds, is mixed tile by tile and cut at 11. Seat 0's other two
// tiles come from the shuffled wall.
int CGameLogical::TAQingYiSe() {
    std::memset(m_nTACardBuf, INVALID_CARD, sizeof m_nTACardBuf);
    const int base = (m_Random.Next() % 3) * 9;
    std::uint8_t pattern[36];
    for (int i = 0; i < 36; ++i) pattern[i] = static_cast<std::uint8_t>(base + i / 4);
    for (int k = 0; k < 50; ++k) {
        const int a = m_Random.Next() % 36;
        const int b = m_Random.Next() % 36;
        std::uint8_t held = pattern[a];
        pattern[a] = pattern[b];
        pattern[b] = held;
    }
    std::memcpy(m_nTACardBuf, pattern, 11);
    return 11;
}

// Nine pungs of one suit are moved as whole groups, so the cut gives three pungs and two tiles of
// a fourth, 3 + 3 + 3 + 2 = 11.
int CGameLogical::TAQingPeng() {
    std::memset(m_nTACardBuf, INVALID_CARD, sizeof m_nTACardBuf);
    const int base = (m_Random.Next() % 3) * 9;
    std::uint8_t pattern[27];
    for (int i = 0; i < 27; ++i) pattern[i] = static_cast<std::uint8_t>(base + i / 3);
    for (int k = 0; k < 50; ++k) {
        const int a = m_Random.Next();
        const int b = m_Random.Next();
        if (a % 9 != b % 9 && !SwapGroups(pattern, 3, a % 9, b % 9, "TAQingPeng")) return 0;
    }
    std::memcpy(m_nTACardBuf, pattern, 11);
    return 11;
}

int CGameLogical::TAJiangPeng() {
    std::memset(m_nTACardBuf, INVALID_CARD, sizeof m_nTACardBuf);
    const int count = m_Random.Next() % 2 == 0 ? 11 : 12;
    std::uint8_t pattern[27];
    // The codes run 1, 4, 7 and so on to 25, which are the 2, 5 and 8 of the three suits, three
    // copies of each.
    for (int i = 0; i < 27; ++i) pattern[i] = static_cast<std::uint8_t>(1 + 3 * (i / 3));
    if (!CheckTACard(pattern, 27)) {
        DebugLog("TA error, in TAJiangPeng");
        return 0;
    }
    for (int k = 0; k < 50; ++k) {
        const int a = m_Random.Next();
        const int b = m_Random.Next();
        if (a % 9 != b % 9 && !SwapGroups(pattern, 3, a % 9, b % 9, "TAJiangPeng")) return 0;
    }
    std::memcpy(m_nTACardBuf, pattern, static_cast<size_t>(count));
    return count;
}

// The wall's kinds are laid out as 54 pairs and shuffled as pairs. A cut at 12 gives six pairs,
// and at 11 five pairs and a single tile.
int CGameLogical::TAQiDui() {
    std::memset(m_nTACardBuf, INVALID_CARD, sizeof m_nTACardBuf);
    const int count = m_Random.Next() % 2 == 0 ? 11 : 12;
    std::uint8_t pattern[ALL_CARD_COUNT];
    for (int i = 0; i < ALL_CARD_COUNT; ++i) pattern[i] = static_cast<std::uint8_t>(i / 4);
    if (!CheckTACard(pattern, ALL_CARD_COUNT)) {
        DebugLog("TA error, in TAQiDui");
        return 0;
    }
    for (int k = 0; k < 200; ++k) {
        const int a = m_Random.Next() % 54;
        const int b = m_Random.Next() % 54;
        if (a != b && !SwapGroups(pattern, 2, a, b, "TAQiDui")) return 0;
    }
    std::memcpy(m_nTACardBuf, pattern, static_cast<size_t>(count));
    return count;
}

int CGameLogical::TALongQiDui() {
    std::memset(m_nTACardBuf, INVALID_CARD, sizeof m_nTACardBuf);
    std::uint8_t pattern[ALL_CARD_COUNT];
    for (int i = 0; i < ALL_CARD_COUNT; ++i) pattern[i] = static_cast<std::uint8_t>(i / 4);
    if (!CheckTACard(pattern, ALL_CARD_COUNT)) {
        DebugLog("TA error, in TALongQiDui");
        return 0;
    }
    for (int k = 0; k < 200; ++k) {
        const int a = m_Random.Next() % 54;
        const int b = m_Random.Next() % 54;
        if (a != b && !SwapGroups(pattern, 2, a, b, "TALongQiDui")) return 0;
    }
    // Pair 1 becomes the other pair of pair 0's tile: four of a kind up front.
    for (int pair = 1; pair < 54; ++pair) {
        // A kind has two pairs, so the first match is the one wanted. If it is already pair 1, no
        // swap is needed.
        if (pattern[pair * 2] != pattern[0]) continue;
        if (pair != 1 && !SwapGroups(pattern, 2, 1, pair, "TALongQiDui")) return 0;
        break;
    }
    // These are the four of a kind, three pairs and a single tile: 4 + 6 + 1 = 11.
    std::memcpy(m_nTACardBuf, pattern, 11);
    return 11;
}

// The pairs of TAQiDui within a single suit: 36 tiles make 18 pairs, and the cut leaves five of
// them and a single tile.
int CGameLogical::TAQingQiDui() {
    std::memset(m_nTACardBuf, INVALID_CARD, sizeof m_nTACardBuf);
    const int base = (m_Random.Next() % 3) * 9;
    std::uint8_t pattern[36];
    for (int i = 0; i < 36; ++i) pattern[i] = static_cast<std::uint8_t>(base + i / 4);
    if (!CheckTACard(pattern, 36)) {
        DebugLog("TA error, in TAQingQiDui");
        return 0;
    }
    for (int k = 0; k < 50; ++k) {
        const int a = m_Random.Next() % 18;
        const int b = m_Random.Next() % 18;
        if (a != b && !SwapGroups(pattern, 2, a, b, "TAQingQiDui")) return 0;
    }
    std::memcpy(m_nTACardBuf, pattern, 11);
    return 11;
}

int CGameLogical::TAYaoJiu() {
    std::memset(m_nTACardBuf, INVALID_CARD, sizeof m_nTACardBuf);
    const int count = m_Random.Next() % 2 == 0 ? 11 : 12;
    const int leftOut = m_Random.Next() % 3;
    int suits[2];
    for (int suit = 0, k = 0; suit < 3; ++suit) {
        if (suit != leftOut) suits[k++] = suit * 9;
    }
    const int a = suits[0];
    const int b = suits[1];
    // Eight groups of three: pungs of the 1 and the 9 in two suits, then the runs 1-2-3 and 9-8-7
    // with the terminal first. A terminal comes to 3 + 1 = 4 copies, the most CheckTACard accepts.
    const int ranks[24] = {
        a + 0, a + 0, a + 0, a + 8, a + 8, a + 8, b + 0, b + 0, b + 0, b + 8, b + 8, b + 8,
        a + 0, a + 1, a + 2, a + 8, a + 7, a + 6, b + 0, b + 1, b + 2, b + 8, b + 7, b + 6,
    };
    std::uint8_t pattern[24];
    for (int i = 0; i < 24; ++i) pattern[i] = static_cast<std::uint8_t>(ranks[i]);
    if (!CheckTACard(pattern, 24)) {
        DebugLog("TA error, in TAYaoJiu");
        return 0;
    }
    for (int k = 0; k < 50; ++k) {
        const int g = m_Random.Next();
        const int h = m_Random.Next();
        // The trade leaves the first tile of a group in place, so the groups still begin with a
        // terminal after the 50 rounds.
        if (g % 8 != h % 8) SwapGroupTails(pattern, g % 8, h % 8);
    }
    std::memcpy(m_nTACardBuf, pattern, static_cast<size_t>(count));
    if (!CheckTACard(m_nTACardBuf, count)) {
        DebugLog("TA error, in TAYaoJiu2");
        return 0;
    }
    return count;
}

int CGameLogical::TAQingYaJiu() {
    std::memset(m_nTACardBuf, INVALID_CARD, sizeof m_nTACardBuf);
    const int base = (m_Random.Next() % 3) * 9;
    // Ranks count from 1, hence base + rank - 1: with base 9, rank 9 becomes code 17. The first 12
    // entries are two pungs and two runs, and the last four are spares that the loop mixes in.
    const int ranks[16] = {1, 1, 1, 9, 9, 9, 1, 2, 3, 9, 8, 7, 2, 3, 7, 8};
    std::uint8_t pattern[16];
    for (int i = 0; i < 16; ++i) pattern[i] = static_cast<std::uint8_t>(base + ranks[i] - 1);
    if (!CheckTACard(pattern, 16)) {
        DebugLog("TA error, in TAQingYaJiu");
        return 0;
    }
    for (int k = 0; k < 50; ++k) {
        const int d = m_Random.Next();
        const int e = m_Random.Next();
        const int f = m_Random.Next();
        const int g = m_Random.Next();
        // One of the first 12 positions trades with one of the last four: f = 14 and g = 6
        // exchange positions 2 and 14. Position 15 belongs to no group, so it changes through this
        // step alone.
        std::uint8_t held = pattern[f % 12];
        pattern[f % 12] = pattern[12 + g % 4];
        pattern[12 + g % 4] = held;
        if (d % 5 != e % 5) {
            // Group 4 is positions 12 to 14.
            SwapGroupTails(pattern, e % 5, d % 5);
        }
    }
    std::memcpy(m_nTACardBuf, pattern, 11);
    if (!CheckTACard(m_nTACardBuf, 11)) {
        DebugLog("TA error, in TAYaoJiu2");
        return 0;
    }
    return 11;
}
