// The rules engine's memos of one seat: what its last answers were read
// from, so that an unchanged hand is answered again without a new read. A
// memo only: it never changes an answer, and a copy of the rules engine
// carries its memos along. Internal to the rules engine: CGameLogical holds
// one per seat, and only Classes/Logic reads or writes them.
#pragma once

#include <cstdint>

#include "Classes/Logic/LogicTypes.h"

// Aligned to 64 bytes: 256 in all, so a seat's memo is found by a shift.
struct alignas(64) SeatMemo {
    // The seat's last SetHuList, with what it depends on (the suit lists and
    // melds as counted, the missing-suit rule and suit): a seat whose hand
    // is as it was then (a discard of the tile just drawn) gets the same
    // list again without a new search.
    struct Waits {
        bool valid = false;
        std::uint8_t lists[SUIT_LIST_COUNT][CARD_LIST_SIZE];
        STAND_CARD stand;
        std::int32_t missingRule;
        std::uint8_t missing;
        std::uint8_t waits[HU_LIST_SIZE];
    };
    // The table shapes of the seat's three suit lists as last read, with the
    // lists' bytes then: a list byte for byte as it was keeps its key and
    // shape without a new read (the win test of an unchanged hand, the suits
    // a move left alone), and a hand unchanged in every suit is told by one
    // comparison of the 45 bytes.
    struct alignas(16) Shapes {
        std::uint8_t lists[48];  // suit lists 0 to 2 as read (45 bytes) and padding
        std::uint32_t key[PLAYING_SUIT_COUNT];
        std::uint64_t shape[PLAYING_SUIT_COUNT];  // the suit_shapes::Shape bits of each
        std::uint8_t valid;                       // a bit per suit whose entries hold
    };

    Shapes shapes;
    Waits waits;
};
static_assert(sizeof(SeatMemo) == 256, "a seat's memo found by a shift");
