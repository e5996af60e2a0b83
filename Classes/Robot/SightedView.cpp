/*
 * Copies the engine's records into one flat snapshot for a seat, then derives tile counts and hand
 * positions from that copy alone. BuildSightedView does all the reading from the engine, bounding
 * list lengths and tile codes as it goes. The member functions then work on the stored arrays, so
 * their answers stay fixed while the game moves on. The drawn tile is held apart from the
 * concealed counts, and each method has to account for it separately.
 */
#include "Classes/Robot/SightedView.h"

#include <algorithm>

SightedView BuildSightedView(CGameLogical& logic, std::uint8_t seat) {
    SightedView view;
    // Wraps the seat into 0 to 3, so the array lookups below stay in range.
    seat &= 3;
    view.missingSuitRule = logic.m_bDingQue != 0;
    view.minFan = logic.m_nMinFan;
    view.selfDrawAddsBase = logic.m_bZiMoJiaDi != 0;
    view.everyonePaysKongs = logic.m_GuaFengXiaYu == GFXY_JIAJIAYOU;
    view.phase = logic.sysPhase;
    view.dealer = logic.m_nBanker;
    view.currentSeat = logic.m_nCurrentChair;
    // Capping the dealt count stops the difference from going negative and wrapping to a large
    // byte value.
    view.wallLeft = static_cast<std::uint8_t>(ALL_CARD_COUNT - std::min<int>(logic.m_nCountAllot, ALL_CARD_COUNT));
    view.offer = logic.m_OutCard;
    view.robbing = logic.m_bRobGang != 0;
    view.robTile = logic.m_nRobCard;
    view.robSeat = logic.m_nRobChair;

    view.seat = seat;
    const PLAYER_DATA& own = logic.GetPlayerData()[seat];
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = own.ShouCard[suit];
        // Entry 0 of each suit list holds its length and the tiles start at 1, hence the loop
        // bounds.
        for (int i = 1; i <= list[0] && i < CARD_LIST_SIZE; ++i) {
            if (list[i] <= MAX_CARD_CODE) ++view.concealed[list[i]];
        }
    }
    view.drawn = own.nMoCard <= MAX_CARD_CODE ? own.nMoCard : INVALID_CARD;
    const std::uint8_t* offers = logic.GetChooseBuf(seat);
    std::copy(offers, offers + CHOOSE_BUF_SIZE, view.offers.begin());

    const STAND_CARD* stands = logic.GetStandCard();
    const DING_QUE* dingQue = logic.GetDingQue();
    const HU_CURT* records = logic.GetHuCurt();
    for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
        SightedSeat& one = view.seats[s];
        const STAND_CARD& stand = stands[s];
        one.meldCount = std::min<std::uint8_t>(stand.nStandCount, MAX_STAND);
        for (int i = 0; i < one.meldCount; ++i)
            one.melds[static_cast<size_t>(i)] = {stand.nStandType[i], stand.nStandCard[i], stand.nFromChair[i]};
        one.discardCount = std::min<std::uint8_t>(logic.GetNumTableCards(s), TABLE_CARD_SIZE);
        const std::uint8_t* cards = logic.GetTableCards(s);
        std::copy(cards, cards + one.discardCount, one.discards.begin());
        one.declared = dingQue[s].bDone != 0;
        // The suit is copied only once declared, so an undecided seat reads as INVALID_CARD and
        // not as a real suit.
        one.missingSuit = one.declared ? dingQue[s].nQueType : INVALID_CARD;
        one.won = logic.m_bHu[s] != 0;
        one.winningTile = one.won ? records[s].nHuCard : INVALID_CARD;
    }
    return view;
}

std::array<std::uint8_t, CARD_KINDS> SightedView::Unseen() const {
    std::array<int, CARD_KINDS> seen{};
    for (int t = 0; t < CARD_KINDS; ++t) seen[static_cast<size_t>(t)] = concealed[static_cast<size_t>(t)];
    if (drawn <= MAX_CARD_CODE) ++seen[drawn];
    for (const SightedSeat& one : seats) {
        for (int i = 0; i < one.meldCount; ++i) {
            const SightedMeld& meld = one.melds[static_cast<size_t>(i)];
            if (meld.tile > MAX_CARD_CODE) continue;
            // A pung hides three copies and a kong four, while a STAND_SHUN entry counts just the
            // tile it names.
            seen[meld.tile] += meld.kind == STAND_PENG ? 3 : meld.kind == STAND_SHUN ? 1 : 4;
        }
        for (int i = 0; i < one.discardCount; ++i) {
            if (one.discards[static_cast<size_t>(i)] <= MAX_CARD_CODE) ++seen[one.discards[static_cast<size_t>(i)]];
        }
        if (one.won && one.winningTile <= MAX_CARD_CODE) ++seen[one.winningTile];
    }
    // (A win on the tile on offer leaves it on offer only when the hand is over.)
    if (offer.nCard <= MAX_CARD_CODE) ++seen[offer.nCard];
    std::array<std::uint8_t, CARD_KINDS> unseen{};
    // With a pung on the table and one copy in hand, 4 - 3 - 1 leaves 0. The floor at 0 keeps an
    // overcount from wrapping in the byte.
    for (int t = 0; t < CARD_KINDS; ++t) unseen[static_cast<size_t>(t)] = static_cast<std::uint8_t>(std::max(0, 4 - seen[static_cast<size_t>(t)]));
    return unseen;
}

int SightedView::ConcealedCount() const {
    int n = 0;
    for (std::uint8_t c : concealed) n += c;
    return n;
}

// Hand slots are right-aligned against slot 13, which is the drawn tile, and sorted by tile code.
// With 10 concealed tiles, two of them lower than the one asked for, the index is 13 - 10 + 2 = 5.
// Of equal tiles the first slot is given, unless the tile matches the drawn one, and a tile not
// held also gives 13.
std::uint8_t SightedView::HandIndexOf(std::uint8_t tile) const {
    if (tile == drawn) return 13;
    if (tile > MAX_CARD_CODE || concealed[tile] == 0) return 13;
    int below = 0;
    for (int t = 0; t < tile; ++t) below += concealed[static_cast<size_t>(t)];
    return static_cast<std::uint8_t>(13 - ConcealedCount() + below);
}

int SightedView::SeatsInPlay() const {
    int n = 0;
    for (const SightedSeat& one : seats) n += one.won ? 0 : 1;
    return n;
}
