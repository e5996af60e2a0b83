// How far a hand is from winning, for the sighted opponent (RobotSighted.h).
//
// The distance of a hand to a winning shape is the fewest tiles it must take
// in (each one replacing a tile it lets go) before it holds that shape; a
// 13-tile hand at distance 1 is ready, a 14-tile hand at distance 0 has won.
// Distances are counted for the shapes that pay differently: four sets and a
// pair in the two suits kept, the same in one suit alone (one suit, 3 fan),
// all pungs (2 fan) and seven pairs (3 fan, four of a kind counting as two
// pairs), and the one-suit forms of the last two. Tiles of a suit that is not
// kept are junk that must go. A distance counts the tiles a shape lacks, not
// whether they can still come: a hand whose only wait is a fifth copy of a
// tile it holds four of is at distance 1 all the same.
//
// The sets-and-pair distances of one suit come from a small dynamic
// programme over its nine ranks and are kept in a process-wide table, filled
// on first use of each rank-count vector (lock-free: every thread computes
// the same value). Nothing here reads the rules engine.
#pragma once

#include <array>
#include <cstdint>

namespace sighted {

constexpr int kRanks = 9;
constexpr int kSuits = 3;
constexpr int kKinds = 27;
constexpr std::uint8_t kFar = 99;  // a shape that cannot be reached

// For one suit: d[m][h] is the fewest tiles to add so that the suit's tiles
// contain m sets (pungs or sequences, m = 0 to 4) and h pairs (0 or 1).
struct SuitDistance {
    std::uint8_t d[5][2];
};

// The distance table of one suit's rank counts (each 0 to 4, at most 14 tiles).
SuitDistance DistanceOfSuit(const std::uint8_t* counts);
// The same by the dynamic programme alone, bypassing the table (for tests).
SuitDistance ComputeDistanceOfSuit(const std::uint8_t* counts);

// What the shape distances need of one suit: its sets table and how many of
// its ranks hold 0, 1, 2, 3 and 4 copies.
struct SuitShape {
    SuitDistance sets;
    std::array<std::uint8_t, 5> ranksHolding{};
};
SuitShape ShapeOfSuit(const std::uint8_t* counts);

// The shapes a hand may aim at.
enum Shape : int {
    SHAPE_SETS = 0,     // four sets and a pair in the kept suits
    SHAPE_ONE_SUIT_A,   // sets and a pair in the first kept suit only
    SHAPE_ONE_SUIT_B,   // ... in the second kept suit only
    SHAPE_PUNGS,        // all pungs and a pair
    SHAPE_PAIRS,        // seven pairs (no melds)
    SHAPE_PAIRS_ONE_A,  // seven pairs of the first kept suit
    SHAPE_PAIRS_ONE_B,
    SHAPE_PUNGS_ONE_A,  // all pungs in the first kept suit
    SHAPE_PUNGS_ONE_B,
    SHAPE_COUNT,
};

// Distances of every shape (kFar where a shape is impossible, e.g. seven
// pairs with a meld, or one suit while a meld is of the other).
struct ShapeDistances {
    std::array<std::uint8_t, SHAPE_COUNT> d{};
    std::uint8_t Best() const;
};

// The melds of a hand (all pungs or kongs in this game), the suits it keeps
// and whether the all-pungs shapes are wanted (they are never nearer than
// sets and a pair, pungs being sets, so they matter only for their value).
struct HandFrame {
    int melds = 0;
    std::uint8_t meldSuitMask = 0;  // bit s: some meld is of suit s
    std::uint8_t suitA = 0;         // the two kept suits
    std::uint8_t suitB = 1;
    bool pungs = true;
};

// The distances of a hand whose kept suits have these shapes.
ShapeDistances DistancesOf(const HandFrame& frame, const SuitShape& a, const SuitShape& b);

// A hand as a whole: concealed tile counts by code, and its frame.
struct HandTiles {
    std::array<std::uint8_t, kKinds> counts{};
    HandFrame frame;
};
ShapeDistances DistancesOf(const HandTiles& hand);

// All pungs and a pair among ranks holding these numbers of copies, with
// `sets` pungs wanted; seven pairs among them.
std::uint8_t PungsDistance(const std::array<std::uint8_t, 5>& ranksHolding, int sets);
std::uint8_t PairsDistance(const std::array<std::uint8_t, 5>& ranksHolding);

}  // namespace sighted
