// The per-suit tables of the rules engine: for every count vector of one
// suit (each of the nine ranks held 0 to 4 times, at most 14 tiles) the
// answers of the literal searches of SuitSearch.h and the ranks whose tile
// would complete it, packed in one 32-bit shape. The win test, the waiting
// lists and the ready test read these instead of searching.
//
// The shapes are generated at build time from the searches themselves
// (SuitShapesGen.cpp writes SuitShapesData.cpp), and the tests hold every
// shape against the searches. A suit's count vector is written as a base-5
// key (count of rank r times 5^r); the index of a key is its place among the
// 405,350 vectors of at most 14 tiles, ordered by the counts of ranks 1 to 4
// and then by the total and counts of ranks 5 to 9.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace suit_shapes {

constexpr int kRanks = 9;
constexpr int kMaxTiles = 14;
constexpr int kShapeCount = 405350;
constexpr std::uint32_t kKeyLimit = 1953125;  // 5^9
constexpr std::uint32_t kLowKeys = 625;       // 5^4: ranks 1 to 4
constexpr std::uint32_t kHighKeys = 3125;     // 5^5: ranks 5 to 9

constexpr std::array<std::uint32_t, kRanks> kRankKey = {1, 5, 25, 125, 625, 3125, 15625, 78125, 390625};

// Key of one tile: 5^rank for a tile code 0..26; for any other byte a value
// that puts the key past kKeyLimit, so that a list holding it is never indexed.
constexpr std::array<std::uint32_t, 256> MakeCodeKeys() {
    std::array<std::uint32_t, 256> keys{};
    for (int code = 0; code < 256; ++code) keys[code] = code < 27 ? kRankKey[code % 9] : 1u << 26;
    return keys;
}
inline constexpr std::array<std::uint32_t, 256> kCodeKey = MakeCodeKeys();

// The index tables: for the low digits (ranks 1 to 4) the first index of
// their vectors, for the high digits (ranks 5 to 9) the place among those;
// each with its digit sum in the top byte.
struct IndexTables {
    std::array<std::uint32_t, kLowKeys> low{};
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
    if (key >= kKeyLimit || n > kMaxTiles) return -1;
    const std::uint32_t low = kIndex.low[key % kLowKeys];
    const std::uint32_t high = kIndex.high[key / kLowKeys];
    if (static_cast<int>((low >> 24) + (high >> 24)) != n) return -1;
    return static_cast<int>((low & 0xffffffu) + (high & 0xffffffu));
}

// The shapes, in index order (generated), in three tables so that each
// question reads only what it needs: the win test mostly the first, the
// kind of a win the second, the waiting tiles the third.
//   kShapeFirst:  bits 0-1 ListJudgeNormal32 (0, 1 or 2), 2 ListJudgeDui,
//                 3-4 the roots of the root walk, 5 ListJudgeYaoJiu, 6 a
//                 tile of rank 4, 5 or 6 is held, 7 every tile held has rank
//                 2, 5 or 8;
//   kShapeKind:   bits 0-3 the rank of the pair ListJudgeNormal32 reports
//                 with 2 (15 otherwise), 4-5 ListJudgePengPeng (0, 1 or 2);
//   kShapeCompletions: bit r, one more tile of rank r (held fewer than four
//                 times, in a list of fewer than 14) makes a list that
//                 ListJudgeNormal32 decomposes.
extern const std::uint8_t kShapeFirst[kShapeCount];
extern const std::uint8_t kShapeKind[kShapeCount];
extern const std::uint16_t kShapeCompletions[kShapeCount];

// One suit's shape: its index and the first table's byte.
struct Shape {
    std::uint32_t index;
    std::uint8_t first;
};

inline Shape ShapeAt(int index) { return {static_cast<std::uint32_t>(index), kShapeFirst[index]}; }

constexpr int Normal(Shape shape) { return shape.first & 3; }
constexpr bool Dui(Shape shape) { return shape.first >> 2 & 1; }
constexpr int Roots(Shape shape) { return shape.first >> 3 & 3; }
constexpr bool YaoJiu(Shape shape) { return shape.first >> 5 & 1; }
constexpr bool Has456(Shape shape) { return shape.first >> 6 & 1; }
constexpr bool Only258(Shape shape) { return shape.first >> 7 & 1; }
inline int PairRank(Shape shape) { return kShapeKind[shape.index] & 15; }
inline int PengPeng(Shape shape) { return kShapeKind[shape.index] >> 4 & 3; }
inline unsigned Completions(Shape shape) { return kShapeCompletions[shape.index]; }

constexpr std::uint8_t MakeFirst(int normal, bool dui, int roots, bool yaoJiu, bool has456, bool only258) {
    return static_cast<std::uint8_t>(normal | dui << 2 | roots << 3 | yaoJiu << 5 | has456 << 6 | only258 << 7);
}
constexpr std::uint8_t MakeKind(int pairRank, int pengPeng) { return static_cast<std::uint8_t>(pairRank | pengPeng << 4); }

// The shape of a suit list (count byte, ascending codes of `suit`); false
// when the list is not one the tables describe (unsorted, another suit's or
// an invalid code, more than four of a tile or more than 14 tiles). *key
// receives the list's key.
inline bool ShapeOfList(const std::uint8_t* list, int suit, std::uint32_t* key, Shape* shape) {
    const int n = list[0];
    if (n == 0) {
        *key = 0;
        *shape = ShapeAt(0);
        return true;
    }
    if (n > kMaxTiles || list[1] < suit * 9 || list[n] > suit * 9 + 8) return false;
    std::uint32_t sum = kCodeKey[list[1]];
    bool sorted = true;
    for (int i = 2; i <= n; ++i) {
        sum += kCodeKey[list[i]];
        sorted &= list[i - 1] <= list[i];
    }
    const int index = sorted ? Index(sum, n) : -1;
    if (index < 0) return false;
    *key = sum;
    *shape = ShapeAt(index);
    return true;
}

}  // namespace suit_shapes
