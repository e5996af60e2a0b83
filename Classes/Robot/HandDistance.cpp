#include "Classes/Robot/HandDistance.h"

#include <algorithm>
#include <atomic>

namespace sighted {
namespace {

// 5^9 rank-count vectors; entry = the ten distances in nibbles, bit 63 set once filled.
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
        for (int h = 0; h < 2; ++h) bits |= static_cast<std::uint64_t>(std::min<int>(s.d[m][h], 15)) << (4 * (m * 2 + h));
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
                        // Sequences may start at ranks one to seven only.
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

std::uint8_t PungsDistance(const std::uint8_t* counts, int ranks, int sets) {
    if (sets == 0) {
        std::uint8_t best = kFar;
        for (int r = 0; r < ranks; ++r) best = std::min<std::uint8_t>(best, static_cast<std::uint8_t>(std::max(0, 2 - counts[r])));
        return best;
    }
    // The `sets` cheapest pungs, the pair on another rank.
    std::uint8_t pung[18];
    for (int r = 0; r < ranks; ++r) pung[r] = static_cast<std::uint8_t>(std::max(0, 3 - counts[r]));
    std::uint8_t sorted[18];
    std::copy(pung, pung + ranks, sorted);
    std::sort(sorted, sorted + ranks);
    if (ranks < sets + 1) return kFar;
    int cheapest = 0;
    for (int i = 0; i < sets; ++i) cheapest += sorted[i];
    const std::uint8_t cutoff = sorted[sets - 1];  // the dearest pung taken
    const std::uint8_t spare = sorted[sets];       // the next one
    int best = kFar;
    for (int r = 0; r < ranks; ++r) {
        // The pair goes on rank r; when r may be among the pungs taken, the
        // next cheapest pung stands in (at the cutoff that changes nothing
        // when another rank of that cost was left out, since spare == cutoff).
        int total = cheapest + std::max(0, 2 - counts[r]);
        if (pung[r] <= cutoff) total += spare - pung[r];
        best = std::min(best, total);
    }
    return static_cast<std::uint8_t>(std::min(best, static_cast<int>(kFar)));
}

std::uint8_t PairsDistance(const std::uint8_t* counts, int ranks) {
    int pairs = 0;
    int odd = 0;
    for (int r = 0; r < ranks; ++r) {
        pairs += counts[r] / 2;
        odd += counts[r] & 1;
    }
    const int need = std::max(0, 7 - pairs);
    return static_cast<std::uint8_t>(need + std::max(0, need - odd));
}

std::uint8_t ShapeDistances::Best() const { return *std::min_element(d.begin(), d.end()); }

ShapeDistances DistancesOf(const HandTiles& hand) {
    ShapeDistances out;
    out.d.fill(kFar);
    const int sets = 4 - hand.melds;
    if (sets < 0) return out;
    const std::uint8_t* a = &hand.counts[hand.suitA * kRanks];
    const std::uint8_t* b = &hand.counts[hand.suitB * kRanks];
    const std::uint8_t keptMask = static_cast<std::uint8_t>((1u << hand.suitA) | (1u << hand.suitB));
    // A meld outside the kept suits makes every shape impossible.
    if (hand.meldSuitMask & ~keptMask) return out;
    const bool meldsInA = (hand.meldSuitMask & ~(1u << hand.suitA)) == 0;
    const bool meldsInB = (hand.meldSuitMask & ~(1u << hand.suitB)) == 0;

    const SuitDistance da = DistanceOfSuit(a);
    const SuitDistance db = DistanceOfSuit(b);
    int best = kFar;
    for (int ma = 0; ma <= sets; ++ma) {
        for (int ha = 0; ha <= 1; ++ha) best = std::min(best, da.d[ma][ha] + db.d[sets - ma][1 - ha]);
    }
    out.d[SHAPE_SETS] = static_cast<std::uint8_t>(std::min(best, static_cast<int>(kFar)));
    if (meldsInA) out.d[SHAPE_ONE_SUIT_A] = da.d[sets][1];
    if (meldsInB) out.d[SHAPE_ONE_SUIT_B] = db.d[sets][1];

    std::uint8_t both[2 * kRanks];
    std::copy(a, a + kRanks, both);
    std::copy(b, b + kRanks, both + kRanks);
    out.d[SHAPE_PUNGS] = PungsDistance(both, 2 * kRanks, sets);
    if (meldsInA) out.d[SHAPE_PUNGS_ONE_A] = PungsDistance(a, kRanks, sets);
    if (meldsInB) out.d[SHAPE_PUNGS_ONE_B] = PungsDistance(b, kRanks, sets);
    if (hand.melds == 0) {
        out.d[SHAPE_PAIRS] = PairsDistance(both, 2 * kRanks);
        out.d[SHAPE_PAIRS_ONE_A] = PairsDistance(a, kRanks);
        out.d[SHAPE_PAIRS_ONE_B] = PairsDistance(b, kRanks);
    }
    return out;
}

}  // namespace sighted
