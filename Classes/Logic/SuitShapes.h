// The per-suit tables of the rules engine: for every count vector of one
// suit (each of the nine ranks held 0 to 4 times, at most 14 tiles) the
// answers of the literal searches of SuitSearch.h and the ranks whose tile
// would complete it, packed in one 32-bit shape. The win test, the waiting
// lists and the ready test read these instead of searching.
//
// The shapes are generated at build time from the searches themselves
// (SuitShapesGen.cpp writes SuitShapesData.cpp), and the tests hold every
// shape against the searches. A suit's count vector is written as a key of
// two base-5 numbers side by side: the counts of ranks 1 to 4 in the low 11
// bits (count of rank r times 5^r), those of ranks 5 to 9 from bit 11 (times
// 5^(r-4)), so that adding a tile's key never carries from one into the
// other and the two halves index the index tables without a division. The
// index of a key is its place among the 405,350 vectors of at most 14 tiles,
// ordered by the counts of ranks 1 to 4 and then by the total and counts of
// ranks 5 to 9.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace suit_shapes {

constexpr int kRanks = 9;
constexpr int kMaxTiles = 14;
constexpr int kShapeCount = 405350;
constexpr std::uint32_t kLowKeys = 625;       // 5^4: ranks 1 to 4
constexpr std::uint32_t kHighKeys = 3125;     // 5^5: ranks 5 to 9
constexpr int kHighShift = 11;                // 14 tiles of rank 4 (1,750) stay below 2^11
constexpr std::uint32_t kLowMask = (1u << kHighShift) - 1;
constexpr std::uint32_t kKeyLimit = kHighKeys << kHighShift;  // the first key past the tables

constexpr std::array<std::uint32_t, kRanks> kRankKey = {
    1, 5, 25, 125, 1u << kHighShift, 5u << kHighShift, 25u << kHighShift, 125u << kHighShift, 625u << kHighShift};

// The count of a rank in a key.
constexpr int RankCount(std::uint32_t key, int rank) {
    constexpr std::uint32_t kPower[5] = {1, 5, 25, 125, 625};
    return rank < 4 ? static_cast<int>((key & kLowMask) / kPower[rank] % 5)
                    : static_cast<int>((key >> kHighShift) / kPower[rank - 4] % 5);
}

// Key of one tile of a suit: 5^rank (in its half of the key) for a code of
// the suit; for any other byte a value that puts the key past kKeyLimit, so
// that a list holding it is never indexed.
constexpr std::array<std::array<std::uint32_t, 256>, 3> MakeSuitCodeKeys() {
    std::array<std::array<std::uint32_t, 256>, 3> keys{};
    for (int suit = 0; suit < 3; ++suit) {
        for (int code = 0; code < 256; ++code)
            keys[static_cast<std::size_t>(suit)][static_cast<std::size_t>(code)] =
                code / 9 == suit && code < 27 ? kRankKey[static_cast<std::size_t>(code % 9)] : 1u << 26;
    }
    return keys;
}
inline constexpr std::array<std::array<std::uint32_t, 256>, 3> kSuitCodeKey = MakeSuitCodeKeys();

// The index tables: for the low digits (ranks 1 to 4) the first index of
// their vectors, for the high digits (ranks 5 to 9) the place among those;
// each with its digit sum in the top byte.
struct IndexTables {
    std::array<std::uint32_t, kLowMask + 1> low{};  // past kLowKeys: a digit sum no count reaches
    std::array<std::uint32_t, kHighKeys> high{};
};

constexpr int DigitSum(std::uint32_t key) {
    int sum = 0;
    for (; key; key /= 5) sum += static_cast<int>(key % 5);
    return sum;
}

constexpr IndexTables MakeIndexTables() {
    IndexTables t;
    // High digits ordered by their sum, then by key.
    std::array<int, 21> perSum{};
    for (std::uint32_t h = 0; h < kHighKeys; ++h) ++perSum[static_cast<std::size_t>(DigitSum(h))];
    std::array<int, 22> start{};
    for (int s = 0; s < 21; ++s) start[static_cast<std::size_t>(s + 1)] = start[static_cast<std::size_t>(s)] + perSum[static_cast<std::size_t>(s)];
    std::array<int, 21> seen{};
    for (std::uint32_t h = 0; h < kHighKeys; ++h) {
        const int s = DigitSum(h);
        const int place = start[static_cast<std::size_t>(s)] + seen[static_cast<std::size_t>(s)]++;
        t.high[h] = static_cast<std::uint32_t>(place) | static_cast<std::uint32_t>(s) << 24;
    }
    // Each low digit vector owns the high vectors that keep the total within 14 tiles.
    std::uint32_t offset = 0;
    for (std::uint32_t l = kLowKeys; l <= kLowMask; ++l) t.low[l] = 0x7fu << 24;
    for (std::uint32_t l = 0; l < kLowKeys; ++l) {
        const int s = DigitSum(l);
        t.low[l] = offset | static_cast<std::uint32_t>(s) << 24;
        if (s <= kMaxTiles) offset += static_cast<std::uint32_t>(start[static_cast<std::size_t>(kMaxTiles - s + 1)]);
    }
    return t;
}
inline constexpr IndexTables kIndex = MakeIndexTables();

// The index of the vector with that key, or -1 when the key does not hold n
// tiles of counts 0 to 4 (a count of 5 or more carries into the next digit
// and lowers the digit sum) or n is above 14.
constexpr int Index(std::uint32_t key, int n) {
    const std::uint32_t highKey = key >> kHighShift;
    if (highKey >= kHighKeys || n > kMaxTiles) return -1;
    const std::uint32_t low = kIndex.low[key & kLowMask];
    const std::uint32_t high = kIndex.high[highKey];
    if (static_cast<int>((low >> 24) + (high >> 24)) != n) return -1;
    return static_cast<int>((low & 0xffffffu) + (high & 0xffffffu));
}

// The shapes (generated). The 405,350 vectors have only 1,545 distinct
// shapes, so a vector's entry is the number of its shape (kShapeClass, two
// bytes: 810 KB, which the second level cache holds) and the shape itself one
// word of a small table (kClassShape) that the first level cache holds: one
// read of each answers every question about the suit.
//
// The low fields of a shape are made to be added over the three suits: the
// sum of the words answers for the whole hand, one field each, with no carry
// from one field into the next.
//   0-4    ListJudgeNormal32 as 8 (for 0), 1 or 2: the suits decompose into
//          sets and exactly one pair when the fields add up to 4
//   5-9    ListJudgePengPeng likewise
//   10-13  the roots of the root walk (0 to 3; at most 9 in all)
//   14-15  1 when ListJudgeDui fails
//   16-17  1 when ListJudgeYaoJiu fails or a tile of rank 4, 5 or 6 is held
//   18-19  1 when a tile of a rank other than 2, 5 and 8 is held
//   20-21  1 when the list holds a tile
// and, suit by suit:
//   24-27  the rank of the pair ListJudgeNormal32 reports with 2 (15 otherwise)
//   32-40  bit 32 + r: one more tile of rank r (held fewer than four times,
//          in a list of fewer than 14) makes a list that ListJudgeNormal32
//          decomposes
//   41     ListJudgeYaoJiu; 42 a tile of rank 4, 5 or 6 is held; 43 every
//          tile held has rank 2, 5 or 8.
constexpr int kMaxClasses = 2048;
extern const std::uint16_t kShapeClass[kShapeCount];
extern const std::uint64_t kClassShape[kMaxClasses];

// One suit's shape, the word of kClassShape.
struct Shape {
    std::uint64_t bits;
};

inline Shape ShapeAt(int index) { return {kClassShape[kShapeClass[index]]}; }

// The fields of one shape, or of the sum of a hand's three.
constexpr int NormalSum(std::uint64_t bits) { return static_cast<int>(bits & 31); }
constexpr int PengPengSum(std::uint64_t bits) { return static_cast<int>(bits >> 5 & 31); }
constexpr int RootsSum(std::uint64_t bits) { return static_cast<int>(bits >> 10 & 15); }
constexpr int NotDuiSum(std::uint64_t bits) { return static_cast<int>(bits >> 14 & 3); }
constexpr int NotTerminalsSum(std::uint64_t bits) { return static_cast<int>(bits >> 16 & 3); }
constexpr int Not258Sum(std::uint64_t bits) { return static_cast<int>(bits >> 18 & 3); }
constexpr int HeldSum(std::uint64_t bits) { return static_cast<int>(bits >> 20 & 3); }

constexpr int Normal(Shape shape) { return static_cast<int>(shape.bits & 3); }  // 8 & 3 is 0
constexpr bool Dui(Shape shape) { return NotDuiSum(shape.bits) == 0; }
constexpr int Roots(Shape shape) { return RootsSum(shape.bits); }
constexpr bool YaoJiu(Shape shape) { return shape.bits >> 41 & 1; }
constexpr bool Has456(Shape shape) { return shape.bits >> 42 & 1; }
constexpr bool Only258(Shape shape) { return shape.bits >> 43 & 1; }
constexpr int PairRank(Shape shape) { return static_cast<int>(shape.bits >> 24 & 15); }
constexpr int PengPeng(Shape shape) { return static_cast<int>(shape.bits >> 5 & 3); }
constexpr unsigned Completions(Shape shape) { return static_cast<unsigned>(shape.bits >> 32 & 0x1ff); }

constexpr std::uint64_t MakeShape(int normal, bool dui, int roots, bool yaoJiu, bool has456, bool only258, bool held,
                                  int pairRank, int pengPeng, unsigned completions) {
    auto count = [](int answer) { return static_cast<std::uint64_t>(answer == 0 ? 8 : answer); };
    return count(normal) | count(pengPeng) << 5 | static_cast<std::uint64_t>(roots) << 10 |
           static_cast<std::uint64_t>(!dui) << 14 | static_cast<std::uint64_t>(!yaoJiu || has456) << 16 |
           static_cast<std::uint64_t>(!only258) << 18 | static_cast<std::uint64_t>(held) << 20 |
           static_cast<std::uint64_t>(pairRank) << 24 | static_cast<std::uint64_t>(completions) << 32 |
           static_cast<std::uint64_t>(yaoJiu) << 41 | static_cast<std::uint64_t>(has456) << 42 |
           static_cast<std::uint64_t>(only258) << 43;
}

// The shape of a suit list (count byte, ascending codes of `suit`); false
// when the list is not one the tables describe (unsorted, another suit's or
// an invalid code, more than four of a tile or more than 14 tiles). *key
// receives the list's key. Reads 16 bytes from `list`: the count, the 14
// slots and the byte after them (in a seat's records, the next list's count).
inline bool ShapeOfList(const std::uint8_t* list, int suit, std::uint32_t* key, Shape* shape) {
    const int n = list[0];
    if (n == 0) {
        *key = 0;
        *shape = ShapeAt(0);
        return true;
    }
    // The key added two slots at a time (a loop the processor foresees better
    // than a jump into an unrolled sum or a sum of all 14 slots masked); a
    // code of another suit, or none, puts it out of the tables' reach.
    const auto& keys = kSuitCodeKey[static_cast<std::size_t>(suit)];
    const int slots = n < kMaxTiles ? n : kMaxTiles;
    std::uint32_t sum = 0;
    int i = 1;
    for (; i < slots; i += 2) sum += keys[list[i]] + keys[list[i + 1]];
    if (i == slots) sum += keys[list[i]];
#if defined(__SSE2__)
    // Ascending, told side by side off the key's path: slots 1 to 14 in lanes
    // 0 to 13, each held one (lane i < n) at least the one before it (the
    // first at least 0).
    const __m128i tiles = _mm_srli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(list)), 1);
    const __m128i held = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(n)),
                                        _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 127, 127));
    const __m128i ascending = _mm_cmpeq_epi8(_mm_max_epu8(_mm_slli_si128(tiles, 1), tiles), tiles);
    const bool sorted = _mm_movemask_epi8(_mm_andnot_si128(ascending, held)) == 0;
#else
    bool sorted = true;
    for (int j = 2; j <= slots; ++j) sorted &= list[j - 1] <= list[j];
#endif
    const int index = sorted ? Index(sum, n) : -1;
    if (index < 0) return false;
    *key = sum;
    *shape = ShapeAt(index);
    return true;
}

}  // namespace suit_shapes
