// How far a hand is from winning, for the sighted opponent (RobotSighted.h).
//
// The distance of a hand to a winning shape is the fewest tiles it must take
// in (each one replacing a tile it lets go) before it holds that shape; a
// 13-tile hand at distance 1 is ready, a 14-tile hand at distance 0 has won.
// Distances are counted for the shapes that pay differently: four sets and a
// pair in the two suits kept, the same in one suit alone (one suit, 3 fan),
// all pungs (2 fan) and seven pairs (3 fan, four of a kind counting as two
// pairs). Tiles of a suit that is not kept are junk that must go.
//
// The sets-and-pair distance of one suit comes from a small dynamic
// programme over its nine ranks and is kept in a process-wide table, filled
// on first use of each rank-count vector (lock-free, every thread computes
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
// contain exactly m sets (pungs or sequences, m = 0 to 4) and h pairs (0 or 1).
struct SuitDistance {
    std::uint8_t d[5][2];
};

// The distance table of one suit's rank counts (each 0 to 4, at most 14 tiles).
SuitDistance DistanceOfSuit(const std::uint8_t* counts);
// The same by the dynamic programme alone, bypassing the table (for tests).
SuitDistance ComputeDistanceOfSuit(const std::uint8_t* counts);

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

// A hand as the distance functions see it: concealed tile counts by code and
// the melds (all pungs or kongs in this game), with the suits it may keep.
struct HandTiles {
    std::array<std::uint8_t, kKinds> counts{};
    int melds = 0;
    std::uint8_t meldSuitMask = 0;  // bit s: some meld is of suit s
    std::uint8_t suitA = 0;         // the two kept suits (suitA < suitB)
    std::uint8_t suitB = 1;
};

// Distances of every shape (kFar where a shape is impossible, e.g. seven
// pairs with a meld, or one suit while a meld is of the other).
struct ShapeDistances {
    std::array<std::uint8_t, SHAPE_COUNT> d{};
    std::uint8_t Best() const;
};

ShapeDistances DistancesOf(const HandTiles& hand);

// The fewest tiles to add for all pungs and a pair among the given ranks
// (counts of the kept ranks), with `sets` pungs wanted.
std::uint8_t PungsDistance(const std::uint8_t* counts, int ranks, int sets);
// Seven pairs among the given ranks.
std::uint8_t PairsDistance(const std::uint8_t* counts, int ranks);

}  // namespace sighted
