// Kong helpers of the rules engine's records, shared by the table controller
// (for the human seat) and the computer opponents: whether a tile completes
// one of a seat's pungs, and which tiles a seat may kong after its own draw.
//
// They read plain copies of the records and nothing else. The data layer's
// CommonFunction forwards its IsWangGangCard and GetAGEnableCards here, which
// keeps the names the table uses.
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Logic/LogicTypes.h"

class KongCards {
public:
    // The four kong candidates in order of preference; empty slots hold 255.
    using Cards = std::array<std::uint8_t, 4>;

    // True when one of the first nStandCount melds (at most five) is a pung of the tile.
    static bool IsWangGangCard(std::uint8_t tile, STAND_CARD stand);
    // The tiles with which the seat can declare a kong after its draw: in suit
    // order and ascending, the added kongs of hand tiles (when allowed), the
    // concealed kongs of three in hand with the fourth drawn and of four in
    // hand, then the added kong of the drawn tile.
    static Cards GetAGEnableCards(PLAYER_DATA player, STAND_CARD stand, bool addedKongAllowed);
};
