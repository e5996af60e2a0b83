/*
 * Turns the rank counts of a suit into a base-5 key, looks up that key's packed distances in a
 * shared table, and combines two suits into distances for a whole hand. PackedOf fills a missing
 * entry through ComputeDistanceOfSuit, the only costly step. A search can build a SuitShape once,
 * step it tile by tile with WithTile and WithoutTile, and pass the results to DistancesOf or
 * NearestOf.
 */
#include "Classes/Robot/HandDistance.h"

#include <algorithm>
#include <atomic>

namespace sighted {
namespace {

// 5^9 rank-count vectors; an entry holds the ten distances in nibbles (15
// for unreachable) and bit 63 once filled.
constexpr int kVectors = 1953125;
// The ten nibbles take bits 0 to 39, so bit 63 is free. The static table starts as zeros, which
// therefore reads as not yet computed.
constexpr std::uint64_t kFilled = 1ull << 63;
std::atomic<std::uint64_t> gSuitTable[kVectors];

constexpr std::int32_t kPow5[kRanks] = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};

// Rank r weighs kPow5[r]: two copies at rank 0 and one at rank 2 give 2 + 25 = 27. A count above 4
// would spill into the next rank's digit.
std::int32_t KeyOf(const std::uint8_t* counts) {
    std::int32_t key = 0;
    for (int r = kRanks - 1; r >= 0; --r) key = key * 5 + counts[r];
    return key;
}

// Entry d[m][h] sits in nibble m * 2 + h, so d[3][1] takes bits 28 to 31. Four sets and a pair
// need 14 tiles at most, so a real distance never collides with 15, which Sets turns back into
// kFar.
std::uint64_t Pack(const SuitDistance& s) {
    std::uint64_t bits = 0;
    for (int m = 0; m < 5; ++m) {
        for (int h = 0; h < 2; ++h)
            bits |= static_cast<std::uint64_t>(std::min<int>(s.d[m][h], 15)) << (4 * (m * 2 + h));
    }
    return bits | kFilled;
}

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::min(value, static_cast<int>(kFar))); }

// The packed sets table of a key, computed on first use.
std::uint64_t PackedOf(std::int32_t key) {
    // Relaxed order is enough because an entry is one self-contained word and no other memory is
    // published through it.
    std::uint64_t bits = gSuitTable[key].load(std::memory_order_relaxed);
    if (!(bits & kFilled)) {
        std::uint8_t counts[kRanks];
        std::int32_t rest = key;
        for (int r = 0; r < kRanks; ++r) {
            counts[r] = static_cast<std::uint8_t>(rest % 5);
            rest /= 5;
        }
        bits = Pack(ComputeDistanceOfSuit(counts));
        gSuitTable[key].store(bits, std::memory_order_relaxed);
    }
    return bits;
}

// A meld outside the kept suits rules every shape out.
bool MeldsFit(const HandFrame& frame) {
    // With kept suits 0 and 2 the allowed bits are 101; a meld of suit 1 leaves bit 010 standing
    // and fails.
    return (frame.meldSuitMask & ~((1u << frame.suitA) | (1u << frame.suitB))) == 0;
}

// Tries every split of the sets between the two suits, with the pair taken from either one.
// Starting from kFar means that a sum with an unreachable part never wins.
std::uint8_t SetsDistance(const SuitShape& a, const SuitShape& b, int sets) {
    int best = kFar;
    for (int ma = 0; ma <= sets; ++ma) {
        best = std::min(best, a.Sets(ma, 0) + b.Sets(sets - ma, 1));
        best = std::min(best, a.Sets(ma, 1) + b.Sets(sets - ma, 0));
    }
    return Clamp(best);
}

std::array<std::uint8_t, 5> Both(const SuitShape& a, const SuitShape& b) {
    std::array<std::uint8_t, 5> both{};
    for (size_t c = 0; c < both.size(); ++c) both[c] = static_cast<std::uint8_t>(a.ranksHolding[c] + b.ranksHolding[c]);
    return both;
}

}  // namespace

SuitDistance ComputeDistanceOfSuit(const std::uint8_t* counts) {
    // State at a rank: a = sequences started two ranks below (still needing
    // this rank), b = sequences started one rank below (needing this rank and
    // the next), m = sets so far, h = pair taken. Value: tiles added so far.
    std::uint8_t cur[5][5][5][2];
    std::uint8_t next[5][5][5][2];
    // The elements are single bytes, so sizeof is also their number.
    std::fill(&cur[0][0][0][0], &cur[0][0][0][0] + sizeof cur, kFar);
    cur[0][0][0][0] = 0;
    for (int r = 0; r < kRanks; ++r) {
        std::fill(&next[0][0][0][0], &next[0][0][0][0] + sizeof next, kFar);
        const int held = counts[r];
        for (int a = 0; a <= 4; ++a) {
            for (int b = 0; a + b <= 4; ++b) {
                for (int m = 0; m <= 4; ++m) {
                    for (int h = 0; h <= 1; ++h) {
                        const std::uint8_t base = cur[a][b][m][h];
                        if (base == kFar) continue;
                        // Sequences start at ranks one to seven only.
                        const int maxStart = r <= 6 ? 4 - a - b : 0;
                        // k is the number of sequences starting at this rank. Each open sequence
                        // needs a copy of the rank, hence the limit of 4 - a - b.
                        for (int k = 0; k <= maxStart && m + k <= 4; ++k) {
                            for (int p = 0; p <= 1 && m + k + p <= 4; ++p) {
                                for (int q = 0; q <= 1 - h; ++q) {
                                    // Copies of this rank used: one for each sequence through it,
                                    // three for a pung (p), two for the pair (q). Only four copies
                                    // exist, so a larger demand is skipped.
                                    const int wanted = a + b + k + 3 * p + 2 * q;
                                    if (wanted > 4) continue;
                                    // Only missing copies cost: wanting 4 while holding 2 adds 2,
                                    // and surplus copies add nothing. Holding just ranks 0 and 1,
                                    // one sequence pays a single tile at rank 2, so d[1][0] is 1.
                                    const int cost = base + std::max(0, wanted - held);
                                    // Moving up a rank, the sequences in b now need only one more
                                    // rank and become a, while the k new ones become b.
                                    std::uint8_t& slot = next[b][k][m + k + p][h + q];
                                    if (cost < slot) slot = static_cast<std::uint8_t>(cost);
                                }
                            }
                        }
                    }
                }
            }
        }
        std::copy(&next[0][0][0][0], &next[0][0][0][0] + sizeof next, &cur[0][0][0][0]);
    }
    SuitDistance out{};
    for (int m = 0; m < 5; ++m) {
        // No sequence starts after r = 6, so each has closed by the last rank and only a = b = 0
        // remains to be read.
        for (int h = 0; h < 2; ++h) out.d[m][h] = cur[0][0][m][h];
    }
    return out;
}

SuitDistance DistanceOfSuit(const std::uint8_t* counts) {
    SuitShape shape;
    shape.packed = PackedOf(KeyOf(counts));
    SuitDistance out{};
    for (int m = 0; m < 5; ++m) {
        for (int h = 0; h < 2; ++h) out.d[m][h] = shape.Sets(m, h);
    }
    return out;
}

SuitShape ShapeOfSuit(const std::uint8_t* counts) {
    SuitShape shape;
    shape.key = KeyOf(counts);
    shape.packed = PackedOf(shape.key);
    for (int r = 0; r < kRanks; ++r) ++shape.ranksHolding[counts[r]];
    return shape;
}

// held must be the rank's present count, from 0 to 3; with 4 the key would carry into the next
// rank and the index would leave ranksHolding.
SuitShape WithTile(const SuitShape& shape, int rank, int held) {
    SuitShape more = shape;
    more.key += kPow5[rank];
    more.packed = PackedOf(more.key);
    --more.ranksHolding[static_cast<size_t>(held)];
    ++more.ranksHolding[static_cast<size_t>(held + 1)];
    return more;
}

// held must be from 1 to 4, since at 0 the key would borrow from another rank.
SuitShape WithoutTile(const SuitShape& shape, int rank, int held) {
    SuitShape less = shape;
    less.key -= kPow5[rank];
    less.packed = PackedOf(less.key);
    --less.ranksHolding[static_cast<size_t>(held)];
    ++less.ranksHolding[static_cast<size_t>(held - 1)];
    return less;
}

std::uint8_t PairsDistance(const std::array<std::uint8_t, 5>& ranksHolding) {
    // Three copies count as a pair plus an odd tile. With two fours and one pair, pairs is 5, odd
    // is 0 and need is 2, so the result is 2 + 2 = 4.
    const int pairs = ranksHolding[2] + ranksHolding[3] + 2 * ranksHolding[4];
    const int odd = ranksHolding[1] + ranksHolding[3];
    const int need = std::max(0, 7 - pairs);
    // A missing pair costs one tile on a rank holding an odd number, else two.
    return Clamp(need + std::max(0, need - odd));
}

std::uint8_t ShapeDistances::Best() const { return *std::min_element(d.begin(), d.end()); }

ShapeDistances DistancesOf(const HandFrame& frame, const SuitShape& a, const SuitShape& b) {
    ShapeDistances out;
    out.d.fill(kFar);
    const int sets = 4 - frame.melds;
    if (sets < 0 || !MeldsFit(frame)) return out;
    out.d[SHAPE_SETS] = SetsDistance(a, b, sets);
    // Open only if no meld lies outside suit A; a hand without melds passes this test and the
    // next.
    if ((frame.meldSuitMask & ~(1u << frame.suitA)) == 0) out.d[SHAPE_ONE_SUIT_A] = a.Sets(sets, 1);
    if ((frame.meldSuitMask & ~(1u << frame.suitB)) == 0) out.d[SHAPE_ONE_SUIT_B] = b.Sets(sets, 1);
    if (frame.melds == 0) out.d[SHAPE_PAIRS] = PairsDistance(Both(a, b));
    return out;
}

std::uint8_t NearestOf(const HandFrame& frame, const SuitShape& a, const SuitShape& b) {
    const int sets = 4 - frame.melds;
    if (sets < 0 || !MeldsFit(frame)) return kFar;
    // SetsDistance already covers giving all sets and the pair to one suit, so this equals Best()
    // of DistancesOf without the one-suit lookups.
    const std::uint8_t nearest = SetsDistance(a, b, sets);
    return frame.melds == 0 ? std::min(nearest, PairsDistance(Both(a, b))) : nearest;
}

ShapeDistances DistancesOf(const HandTiles& hand) {
    // Codes run suit by suit, nine ranks each, so suit 2 starts at index 18. Counts of the suit
    // not kept are never read.
    return DistancesOf(hand.frame, ShapeOfSuit(&hand.counts[hand.frame.suitA * kRanks]),
                       ShapeOfSuit(&hand.counts[hand.frame.suitB * kRanks]));
}

}  // namespace sighted
