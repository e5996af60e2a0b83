#include "Classes/Robot/HandDistance.h"

#include <algorithm>
#include <atomic>

namespace sighted {
namespace {

// 5^9 rank-count vectors; an entry holds the ten distances in nibbles and
// bit 63 once filled.
constexpr int kVectors = 1953125;
constexpr std::uint64_t kFilled = 1ull << 63;
std::atomic<std::uint64_t> gSuitTable[kVectors];

int KeyOf(const std::uint8_t* counts) {
    int key = 0;
    for (int r = kRanks - 1; r >= 0; --r) key = key * 5 + counts[r];
    return key;
}

std::uint64_t Pack(const SuitDistance& s) {
    std::uint64_t bits = 0;
    for (int m = 0; m < 5; ++m) {
        for (int h = 0; h < 2; ++h)
            bits |= static_cast<std::uint64_t>(std::min<int>(s.d[m][h], 15)) << (4 * (m * 2 + h));
    }
    return bits | kFilled;
}

SuitDistance Unpack(std::uint64_t bits) {
    SuitDistance s{};
    for (int m = 0; m < 5; ++m) {
        for (int h = 0; h < 2; ++h) {
            const auto v = static_cast<std::uint8_t>((bits >> (4 * (m * 2 + h))) & 15);
            s.d[m][h] = v == 15 ? kFar : v;
        }
    }
    return s;
}

std::uint8_t Clamp(int value) { return static_cast<std::uint8_t>(std::min(value, static_cast<int>(kFar))); }

}  // namespace

SuitDistance ComputeDistanceOfSuit(const std::uint8_t* counts) {
    // State at a rank: a = sequences started two ranks below (still needing
    // this rank), b = sequences started one rank below (needing this rank and
    // the next), m = sets so far, h = pair taken. Value: tiles added so far.
    std::uint8_t cur[5][5][5][2];
    std::uint8_t next[5][5][5][2];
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
                        for (int k = 0; k <= maxStart && m + k <= 4; ++k) {
                            for (int p = 0; p <= 1 && m + k + p <= 4; ++p) {
                                for (int q = 0; q <= 1 - h; ++q) {
                                    const int wanted = a + b + k + 3 * p + 2 * q;
                                    if (wanted > 4) continue;
                                    const int cost = base + std::max(0, wanted - held);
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
        for (int h = 0; h < 2; ++h) out.d[m][h] = cur[0][0][m][h];
    }
    return out;
}

SuitDistance DistanceOfSuit(const std::uint8_t* counts) {
    const int key = KeyOf(counts);
    std::uint64_t bits = gSuitTable[key].load(std::memory_order_relaxed);
    if (!(bits & kFilled)) {
        bits = Pack(ComputeDistanceOfSuit(counts));
        gSuitTable[key].store(bits, std::memory_order_relaxed);
    }
    return Unpack(bits);
}

SuitShape ShapeOfSuit(const std::uint8_t* counts) {
    SuitShape shape;
    shape.sets = DistanceOfSuit(counts);
    for (int r = 0; r < kRanks; ++r) ++shape.ranksHolding[counts[r]];
    return shape;
}

std::uint8_t PungsDistance(const std::array<std::uint8_t, 5>& ranksHolding, int sets) {
    // A pung on a rank holding c copies costs max(0, 3 - c), the pair
    // max(0, 2 - c). Ranks by pung cost 0 to 3: those holding 3 or 4, 2, 1, 0.
    const int byCost[4] = {ranksHolding[3] + ranksHolding[4], ranksHolding[2], ranksHolding[1], ranksHolding[0]};
    if (byCost[0] + byCost[1] + byCost[2] + byCost[3] < sets + 1) return kFar;
    // The `sets` cheapest pungs, the dearest cost among them, and the next one.
    int cheapest = 0;
    int cutoff = 0;
    int spare = 3;
    int taken = 0;
    for (int cost = 0; cost < 4; ++cost) {
        for (int n = 0; n < byCost[cost]; ++n) {
            if (taken < sets) {
                cheapest += cost;
                cutoff = cost;
                ++taken;
            } else {
                spare = cost;
                cost = 4;
                break;
            }
        }
    }
    int best = kFar;
    for (int held = 0; held <= 4; ++held) {
        if (!ranksHolding[static_cast<size_t>(held)]) continue;
        // The pair on a rank holding `held`; when that rank may be among the
        // pungs taken, the next cheapest pung stands in (which changes nothing
        // at the cutoff when another rank of that cost was left out).
        const int pung = std::max(0, 3 - held);
        int total = cheapest + std::max(0, 2 - held);
        if (sets > 0 && pung <= cutoff) total += spare - pung;
        best = std::min(best, total);
    }
    return Clamp(best);
}

std::uint8_t PairsDistance(const std::array<std::uint8_t, 5>& ranksHolding) {
    const int pairs = ranksHolding[2] + ranksHolding[3] + 2 * ranksHolding[4];
    const int odd = ranksHolding[1] + ranksHolding[3];
    const int need = std::max(0, 7 - pairs);
    return Clamp(need + std::max(0, need - odd));
}

std::uint8_t ShapeDistances::Best() const { return *std::min_element(d.begin(), d.end()); }

ShapeDistances DistancesOf(const HandFrame& frame, const SuitShape& a, const SuitShape& b) {
    ShapeDistances out;
    out.d.fill(kFar);
    const int sets = 4 - frame.melds;
    if (sets < 0) return out;
    const unsigned keptMask = (1u << frame.suitA) | (1u << frame.suitB);
    // A meld outside the kept suits makes every shape impossible.
    if (frame.meldSuitMask & ~keptMask) return out;
    const bool meldsInA = (frame.meldSuitMask & ~(1u << frame.suitA)) == 0;
    const bool meldsInB = (frame.meldSuitMask & ~(1u << frame.suitB)) == 0;

    int best = kFar;
    for (int ma = 0; ma <= sets; ++ma) {
        best = std::min(best, a.sets.d[ma][0] + b.sets.d[sets - ma][1]);
        best = std::min(best, a.sets.d[ma][1] + b.sets.d[sets - ma][0]);
    }
    out.d[SHAPE_SETS] = Clamp(best);
    if (meldsInA) out.d[SHAPE_ONE_SUIT_A] = a.sets.d[sets][1];
    if (meldsInB) out.d[SHAPE_ONE_SUIT_B] = b.sets.d[sets][1];

    std::array<std::uint8_t, 5> both{};
    for (size_t c = 0; c < both.size(); ++c) both[c] = static_cast<std::uint8_t>(a.ranksHolding[c] + b.ranksHolding[c]);
    if (frame.pungs) {
        out.d[SHAPE_PUNGS] = PungsDistance(both, sets);
        if (meldsInA) out.d[SHAPE_PUNGS_ONE_A] = PungsDistance(a.ranksHolding, sets);
        if (meldsInB) out.d[SHAPE_PUNGS_ONE_B] = PungsDistance(b.ranksHolding, sets);
    }
    if (frame.melds == 0) {
        out.d[SHAPE_PAIRS] = PairsDistance(both);
        out.d[SHAPE_PAIRS_ONE_A] = PairsDistance(a.ranksHolding);
        out.d[SHAPE_PAIRS_ONE_B] = PairsDistance(b.ranksHolding);
    }
    return out;
}

ShapeDistances DistancesOf(const HandTiles& hand) {
    return DistancesOf(hand.frame, ShapeOfSuit(&hand.counts[hand.frame.suitA * kRanks]),
                       ShapeOfSuit(&hand.counts[hand.frame.suitB * kRanks]));
}

}  // namespace sighted
