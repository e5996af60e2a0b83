// Counts of one tile code among the discards or the undrawn wall, sixteen
// tiles at a time: a discard decision asks for a few codes only, so counting
// just those is cheaper than counting every code of the wall and the table.
// The plain loops (Robot::FindCountOfOutCardFrom*) give the same numbers.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Classes/Logic/LogicTypes.h"

namespace live_tiles {

// Tiles gathered from a few places into one run, then counted code by code
// over whole blocks of sixteen: the lanes past the run hold a code no tile
// has (INVALID_CARD, which is never counted).
class TileRun {
public:
    static constexpr int kCapacity = 144;

    void Clear() { size_ = 0; }
    // Appends the first n of the tiles at `tiles` (at most kCapacity - 16 in
    // all); reads up to the next multiple of sixteen past them.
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
    // The tiles of the run equal to the code (not INVALID_CARD).
    std::uint8_t Count(std::uint8_t code) const {
#if defined(__SSE2__)
        const __m128i wanted = _mm_set1_epi8(static_cast<char>(code));
        __m128i hits = _mm_setzero_si128();
        for (int at = 0; at < size_; at += 16)
            hits = _mm_sub_epi8(hits, _mm_cmpeq_epi8(_mm_load_si128(reinterpret_cast<const __m128i*>(tiles_ + at)),
                                                     wanted));
        // At most nine blocks, so no lane passes 255; the sum of the lanes.
        const __m128i sums = _mm_sad_epu8(hits, _mm_setzero_si128());
        return static_cast<std::uint8_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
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
