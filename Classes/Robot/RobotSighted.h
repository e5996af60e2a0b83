// AI level 5: an opponent that decides only on what its seat can see.
//
// Every decision takes a SightedView (SightedView.h) and nothing else: the
// seat's own tiles and melds, every discard and meld on the table, the
// declared missing suits, the wins shown and the size of the wall. It never
// looks at the order of the wall or another seat's concealed tiles; the
// relay (RobotRelay.h) builds the view from the rules engine's records and
// sends the answer as a command.
//
// How it plays. A hand is valued by the shapes it can still reach (sets and
// a pair, one suit, all pungs, seven pairs, and their one-suit forms): for
// each, the tiles it lacks (HandDistance.h), the unseen tiles that bring it
// closer, the fan it would pay with its kongs and roots, and the chance of
// completing it in the draws left. A discard is the tile whose loss leaves
// the most valuable hand, less the risk of it winning another seat's hand
// (judged from that seat's missing suit, its discards and melds, and the
// tiles still unseen). Claims, kongs and wins compare the value of the hand
// with and without them, counting the kong payments, the chance of losing
// them on the next discard, and the exit a win gives from later payments.
#pragma once

#include <cstdint>

#include "Classes/Robot/SightedView.h"

struct SightedDecision {
    std::uint8_t command;  // CLIENT_OUTCARD, CLIENT_ANGANG, CLIENT_MINGGANG_M or CLIENT_HU
    std::uint8_t byte0;    // hand index for a discard, the tile for a kong
};

class RobotSighted {
public:
    // The suit (0, 1 or 2) to declare missing: the one whose loss leaves the best hand.
    static std::uint8_t DingQue(const SightedView& view);
    // The answer to another seat's discard or added kong: CLIENT_HU,
    // CLIENT_MINGGANG_C, CLIENT_PENG or CLIENT_CANCEL, only among the offers.
    static std::uint8_t ChoosingCommon(const SightedView& view);
    // The answer after the seat's own draw, with the offers of its choose buffer.
    static SightedDecision ChoosingCommonAfterMo(const SightedView& view);
    // The hand index of the tile to discard.
    static std::uint8_t ChoosingOutCard(const SightedView& view);
    // The tiles the discard choice weighs, best first, at most `max` of them
    // (the first is the tile ChoosingOutCard throws); answers their number.
    static int RankedDiscards(const SightedView& view, std::uint8_t* tiles, int max);
};
