/*
 * Lists the tiles a seat may kong after its own draw, working on copies of its records so the
 * caller's stay unchanged. GetAGEnableCards walks the sorted suit lists once, asking
 * IsWangGangCard whether a tile completes a pung, and tries the tile held apart last.
 */
#include "Classes/Logic/KongCards.h"

bool KongCards::IsWangGangCard(std::uint8_t tile, STAND_CARD stand) {
    for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
        if (stand.nStandType[i] == STAND_PENG && stand.nStandCard[i] == tile) return true;
    }
    return false;
}

KongCards::Cards KongCards::GetAGEnableCards(PLAYER_DATA player, STAND_CARD stand, bool addedKongAllowed) {
    Cards cards;
    cards.fill(INVALID_CARD);
    int found = 0;
    auto append = [&](std::uint8_t tile) {
        // A tile can qualify twice, say as a hand tile and again as the drawn one, so it is
        // entered once; a fifth candidate is dropped.
        for (int i = 0; i < found; ++i) {
            if (cards[static_cast<size_t>(i)] == tile) return;
        }
        if (found < static_cast<int>(cards.size())) cards[static_cast<size_t>(found++)] = tile;
    };
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        for (int k = 1; k <= list[0] && k < CARD_LIST_SIZE; ++k) {
            if (addedKongAllowed && IsWangGangCard(list[k], stand)) {
                append(list[k]);
                continue;
            }
            // Three in hand and the fourth just drawn.
            if (k + 2 <= list[0] && list[k + 2] == list[k] && list[k] == player.nMoCard) {
                append(list[k]);
                k += 2;
            }
            // Four in hand.
            if (k + 3 <= list[0] && list[k + 3] == list[k]) {
                append(list[k]);
                k += 3;
            }
        }
    }
    if (addedKongAllowed && player.nMoCard != INVALID_CARD && IsWangGangCard(player.nMoCard, stand))
        append(player.nMoCard);
    return cards;
}
