// The waiting tiles of a ready hand, as the player at that seat may know
// them: for each tile that would complete the hand, the copies the player
// has not seen and the fan a win on it would bring.
//
// "Seen" is what lies open to that player: the seat's own concealed tiles
// and melds, every discard, the tile on offer, every meld on the table (a
// concealed kong shows its tile) and the tile each winner won on. The wall
// and the other hands are never looked at. The fan is the rules engine's
// own judgement of the win, made on a copy so the hand is left as it was.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Classes/Logic/GameLogical.h"

namespace wait_counts {

struct Wait {
    std::uint8_t tile = INVALID_CARD;
    int unseen = 0;  // 0 marks a dead wait: every copy is in sight
    int fan = 0;     // of a win on another seat's discard of that tile
    bool operator==(const Wait&) const = default;
};

// Copies of each tile code open to the seat's player.
std::array<int, CARD_KINDS> SeenBy(const CGameLogical& logic, std::uint8_t seat);

// The waits of the seat's hand, in code order. With `thrown` INVALID_CARD
// the hand must hold 13 tiles (melds counted as three); with a tile of a
// 14-tile hand, the waits after throwing that tile. Empty when the hand is
// not ready, has won, is of the wrong size or does not hold `thrown`; a
// tile only counts as a wait when its win reaches the hand's minimum fan.
std::vector<Wait> WaitsOf(const CGameLogical& logic, std::uint8_t seat, std::uint8_t thrown = INVALID_CARD);

}  // namespace wait_counts
