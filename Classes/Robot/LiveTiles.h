// Counts of one tile code in the undrawn wall and in the discards, sixteen
// positions at a time: a discard decision asks for a few codes only, so
// counting just those is cheaper than counting every code of the wall and
// the table. The plain loops (Robot::FindCountOfOutCardFrom*) give the same
// numbers on every input.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Classes/Logic/LogicTypes.h"

namespace live_tiles {

#if defined(__SSE2__)
namespace detail {

// The sum of the sixteen byte lanes.
inline int LaneSum(__m128i lanes) {
    const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
    return _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
}

inline __m128i LaneIndex(int at) {
    return _mm_add_epi8(_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                        _mm_set1_epi8(static_cast<char>(at)));
}

}  // namespace detail
#endif

// The wall positions from `from` to ALL_CARD_COUNT - 1 that hold the code.
// `wall` is the rules engine's wall buffer of CARD_BUF_SIZE bytes (the last
// block of sixteen reads past ALL_CARD_COUNT but inside it).
inline std::uint8_t CountInWall(const std::uint8_t* wall, int from, std::uint8_t code) {
    if (from < 0) from = 0;
    if (from >= ALL_CARD_COUNT) return 0;
#if defined(__SSE2__)
    static_assert(ALL_CARD_COUNT <= 112 && (ALL_CARD_COUNT + 15) / 16 * 16 <= CARD_BUF_SIZE,
                  "the blocks of sixteen stay inside the wall buffer and their positions fit a signed byte");
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(code));
    const __m128i before = _mm_set1_epi8(static_cast<char>(from - 1));
    const __m128i end = _mm_set1_epi8(static_cast<char>(ALL_CARD_COUNT));
    __m128i hits = _mm_setzero_si128();
    for (int at = from & ~15; at < ALL_CARD_COUNT; at += 16) {
        const __m128i index = detail::LaneIndex(at);
        const __m128i inside = _mm_and_si128(_mm_cmpgt_epi8(index, before), _mm_cmplt_epi8(index, end));
        const __m128i equal =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(wall + at)), wanted);
        hits = _mm_sub_epi8(hits, _mm_and_si128(equal, inside));
    }
    return static_cast<std::uint8_t>(detail::LaneSum(hits));
#else
    std::uint8_t count = 0;
    for (int i = from; i < ALL_CARD_COUNT; ++i) count = static_cast<std::uint8_t>(count + (wall[i] == code));
    return count;
#endif
}

// The first n (at most TABLE_CARD_SIZE) of a seat's TABLE_CARD_SIZE discard
// slots that hold the code.
inline std::uint8_t CountInDiscards(const std::uint8_t* cards, int n, std::uint8_t code) {
    if (n > TABLE_CARD_SIZE) n = TABLE_CARD_SIZE;
    if (n <= 0) return 0;
#if defined(__SSE2__)
    static_assert(TABLE_CARD_SIZE == 32, "two blocks of sixteen");
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(code));
    const __m128i count = _mm_set1_epi8(static_cast<char>(n));
    const __m128i low = _mm_and_si128(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cards)), wanted),
        _mm_cmplt_epi8(detail::LaneIndex(0), count));
    const __m128i high = _mm_and_si128(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cards + 16)), wanted),
        _mm_cmplt_epi8(detail::LaneIndex(16), count));
    return static_cast<std::uint8_t>(detail::LaneSum(_mm_sub_epi8(_mm_setzero_si128(), _mm_add_epi8(low, high))));
#else
    std::uint8_t hits = 0;
    for (int i = 0; i < n; ++i) hits = static_cast<std::uint8_t>(hits + (cards[i] == code));
    return hits;
#endif
}

// Tiles gathered from a few places into one run, then counted code by code
// over whole blocks of sixteen: the lanes past the run hold a code no tile
// has (INVALID_CARD, which is never counted).
class TileRun {
public:
    static constexpr int kCapacity = 144;

    void Clear() { size_ = 0; }
    // Appends the first n of the tiles at `tiles` (n at most kCapacity - 16
    // in all); reads up to the next multiple of sixteen past them.
    void Append(const std::uint8_t* tiles, int n) {
        if (n <= 0) return;
        if (n > kCapacity - 16 - size_) n = kCapacity - 16 - size_;
#if defined(__SSE2__)
        for (int i = 0; i < n; i += 16)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(tiles_ + size_ + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(tiles + i)));
#else
        for (int i = 0; i < n; ++i) tiles_[size_ + i] = tiles[i];
#endif
        size_ += n;
    }
    // Fills the lanes past the run; call after the last Append.
    void Seal() {
        for (int i = 0; i < 16; ++i) tiles_[size_ + i] = INVALID_CARD;
    }
    int Size() const { return size_; }
    // The tiles of the run equal to the code (not INVALID_CARD).
    std::uint8_t Count(std::uint8_t code) const {
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(code));
        __m128i hits = _mm_setzero_si128();
        for (int at = 0; at < size_; at += 16)
            hits = _mm_sub_epi8(hits, _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(tiles_ + at)),
                                                     wanted));
        return static_cast<std::uint8_t>(detail::LaneSum(hits));
#else
        std::uint8_t count = 0;
        for (int i = 0; i < size_; ++i) count = static_cast<std::uint8_t>(count + (tiles_[i] == code));
        return count;
#endif
    }

private:
    alignas(16) std::uint8_t tiles_[kCapacity];  // written before it is read: the run, then the seal
    int size_ = 0;
};

}  // namespace live_tiles
