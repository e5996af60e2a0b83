// How far a hand is from winning, for the sighted opponent (RobotSighted.h).
//
// The distance of a hand to a winning shape is the fewest tiles it must take
// in (each one replacing a tile it lets go) before it holds that shape; a
// 13-tile hand at distance 1 is ready, a 14-tile hand at distance 0 has won.
// Distances are counted for four sets and a pair in the two suits kept, for
// the same in one suit alone (one suit, 3 fan), and for seven pairs (four of
// a kind counting as two pairs). Tiles of a suit that is not kept are junk
// that must go. A distance counts the tiles a shape lacks, not whether they
// can still come: a hand whose only wait is a fifth copy of a tile it holds
// four of is at distance 1 all the same.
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

// What the distances need of one suit: its sets table (packed, as the table
// keeps it), its rank counts as a number in base 5, and how many of its
// ranks hold 0, 1, 2, 3 and 4 copies.
struct SuitShape {
    std::uint64_t packed = 0;
    std::int32_t key = 0;
    std::array<std::uint8_t, 5> ranksHolding{};
    std::uint8_t Sets(int m, int h) const {
        const auto v = static_cast<std::uint8_t>((packed >> (4 * (m * 2 + h))) & 15);
        return v == 15 ? kFar : v;
    }
};
SuitShape ShapeOfSuit(const std::uint8_t* counts);
// The shape of the same suit with one tile more (or less) of a rank that
// held `held` copies before.
SuitShape WithTile(const SuitShape& shape, int rank, int held);
SuitShape WithoutTile(const SuitShape& shape, int rank, int held);

// The shapes a hand may aim at.
enum Shape : int {
    SHAPE_SETS = 0,    // four sets and a pair in the kept suits
    SHAPE_ONE_SUIT_A,  // sets and a pair in the first kept suit only
    SHAPE_ONE_SUIT_B,  // ... in the second kept suit only
    SHAPE_PAIRS,       // seven pairs (no melds)
    SHAPE_COUNT,
};

// Distances of every shape (kFar where a shape is impossible: seven pairs
// with a meld, one suit while a meld is of the other, any shape with a meld
// outside the kept suits).
struct ShapeDistances {
    std::array<std::uint8_t, SHAPE_COUNT> d{};
    std::uint8_t Best() const;
};

// The melds of a hand (all pungs or kongs in this game) and the suits it keeps.
struct HandFrame {
    int melds = 0;
    std::uint8_t meldSuitMask = 0;  // bit s: some meld is of suit s
    std::uint8_t suitA = 0;         // the two kept suits
    std::uint8_t suitB = 1;
};

// The distances of a hand whose kept suits have these shapes.
ShapeDistances DistancesOf(const HandFrame& frame, const SuitShape& a, const SuitShape& b);
// The nearest of them (a one-suit hand is also a hand of sets and a pair).
std::uint8_t NearestOf(const HandFrame& frame, const SuitShape& a, const SuitShape& b);

// A hand as a whole: concealed tile counts by code, and its frame.
struct HandTiles {
    std::array<std::uint8_t, kKinds> counts{};
    HandFrame frame;
};
ShapeDistances DistancesOf(const HandTiles& hand);

// Seven pairs among ranks holding these numbers of copies.
std::uint8_t PairsDistance(const std::array<std::uint8_t, 5>& ranksHolding);

}  // namespace sighted
