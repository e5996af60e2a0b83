/*
 * Finds a hand's waits by trial: WaitsOf copies the game, brings the seat to 13 tiles, adds one
 * tile code after another, asks the copy's rules for win and fan and takes the tile out again.
 * SeenBy counts the open copies in the caller's game, and the unseen number follows from that.
 * Both rely on tile lists whose entry 0 is the length, which ListsSound checks before they are
 * walked.
 */
#include "Classes/Data/WaitCounts.h"

#include <algorithm>

#include "Classes/Logic/ListSteps.h"

namespace wait_counts {

namespace {

int ConcealedCount(const PLAYER_DATA& player) {
    int n = 0;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) n += player.ShouCard[suit][0];
    return n;
}

bool ListsSound(const PLAYER_DATA& player) {
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        if (player.ShouCard[suit][0] >= CARD_LIST_SIZE) return false;
    }
    return true;
}

}  // namespace

std::array<int, CARD_KINDS> SeenBy(const CGameLogical& logic, std::uint8_t seat) {
    std::array<int, CARD_KINDS> seen{};
    auto add = [&](std::uint8_t tile, int copies) {
        if (tile <= MAX_CARD_CODE) seen[tile] += copies;
    };
    const PLAYER_DATA& own = logic.GetPlayerData()[seat & 3];
    if (ListsSound(own)) {
        for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
            for (int i = 1; i <= own.ShouCard[suit][0]; ++i) add(own.ShouCard[suit][i], 1);
        }
    }
    add(own.nMoCard, 1);
    for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) {
        const STAND_CARD& stand = logic.GetStandCard()[s];
        for (int m = 0; m < std::min<int>(stand.nStandCount, MAX_STAND); ++m)
            add(stand.nStandCard[m], stand.nStandType[m] == STAND_PENG ? 3 : 4);
        const int discards = std::min<int>(logic.GetNumTableCards(s), TABLE_CARD_SIZE);
        for (int q = 0; q < discards; ++q) add(logic.GetTableCards(s)[q], 1);
        // A winner's tile lies open beside the hand; another seat's drawn tile does not.
        if (s != (seat & 3) && logic.m_bHu[s]) add(logic.GetPlayerData()[s].nMoCard, 1);
    }
    add(logic.m_OutCard.nCard, 1);
    // A tile has four copies, so one counted in two places must not go beyond that.
    for (int& n : seen) n = std::min(n, 4);
    return seen;
}

std::vector<Wait> WaitsOf(const CGameLogical& logic, std::uint8_t seat, std::uint8_t thrown) {
    seat &= 3;
    std::vector<Wait> waits;
    if (logic.m_bHu[seat]) return waits;
    CGameLogical copy = logic;
    copy.SetHost(nullptr);
    PLAYER_DATA& player = copy.GetPlayerData()[seat];
    if (!ListsSound(player)) return waits;
    if (thrown != INVALID_CARD) {
        if (thrown > MAX_CARD_CODE || player.nMoCard > MAX_CARD_CODE) return waits;
        // Throwing the drawn tile leaves the lists as they are; otherwise the thrown tile goes out
        // and the drawn one comes in.
        if (player.nMoCard != thrown) {
            std::uint8_t* list = player.ShouCard[thrown / 9];
            if (!list_steps::Find(list, thrown)) return waits;
            list_steps::Delete(list, thrown);
            list_steps::Insert(player.ShouCard[player.nMoCard / 9], player.nMoCard);
        }
        player.nMoCard = INVALID_CARD;
    }
    if (player.nMoCard != INVALID_CARD) return waits;
    const STAND_CARD& stand = copy.GetStandCard()[seat];
    // One meld and 10 concealed tiles pass, as 10 + 3 = 13; a kong also counts as three.
    if (ConcealedCount(player) + 3 * std::min<int>(stand.nStandCount, MAX_STAND) != 13) return waits;
    player.nShouCount = static_cast<std::uint8_t>(ConcealedCount(player));
    // A win on these waits comes on another seat's tile, after the turn has
    // moved on: a seat that has just thrown (or is about to) no longer wins
    // in its first turn.
    if (thrown != INVALID_CARD || copy.m_nCurrentChair == seat) {
        copy.m_bFirstTurn = 0;
        copy.m_nCurrentChair = static_cast<std::uint8_t>((seat + 1) % GAME_PLAYER);
    }

    // Counted on logic, not on copy: the copy has lost the thrown tile, which the player has still
    // seen.
    const std::array<int, CARD_KINDS> seen = SeenBy(logic, seat);
    for (int code = 0; code <= MAX_CARD_CODE; ++code) {
        const auto tile = static_cast<std::uint8_t>(code);
        if (copy.HeldCount(seat, tile) >= 4) continue;
        std::uint8_t* list = player.ShouCard[code / 9];
        list_steps::Insert(list, tile);
        // Stays -1 for a tile that does not win, which is below even a minimum fan of 0.
        int fan = -1;
        if (copy.JudgeHu(seat)) fan = copy.JudgeFan(seat);
        // This and the Delete undo the trial, so the next code starts from the same hand.
        copy.ClearHuCurt(seat);
        list_steps::Delete(list, tile);
        // With 3 copies seen, 1 is unseen; with 4 seen the wait is still listed, with 0.
        if (fan >= copy.m_nMinFan) waits.push_back({tile, std::max(0, 4 - seen[code]), fan});
    }
    return waits;
}

}  // namespace wait_counts
