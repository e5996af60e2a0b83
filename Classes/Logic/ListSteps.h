// The card-list steps of the rules engine's inner loops: insert, delete and
// count of one tile in a sorted list (list[0] is the count, entries follow;
// a suit list holds at most 14).
//
// Insert puts the tile before the first entry above it; delete takes out the
// first copy (and logs when there is none). Both work on the 14 entries as
// one vector where SSE2 is there: bytes past the new count keep what they
// held. The entry loops (InsertReference, DeleteReference) answer for lists
// the vector form does not cover and are what the tests hold it against.
//
// Only the rules engine, the computer opponents and the data layer's counts
// include this header; everyone else calls CGameLogical's forwards
// (ListInsert, ListDelete, ListFind), which keeps vector code out of the
// screens' compile units.
#pragma once

#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Classes/Logic/LogicTypes.h"

namespace list_steps {

int InsertReference(std::uint8_t* list, std::uint8_t tile);
void DeleteReference(std::uint8_t* list, std::uint8_t tile);

#if defined(__SSE2__)
// Entries 1 to 14 as vector bytes 0 to 13 (14 and 15 zero), by two 8-byte
// reads within the 15-byte list, and back.
inline __m128i LoadEntries(const std::uint8_t* list) {
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(list + 1));
    const __m128i high = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(list + 7));
    return _mm_or_si128(low, _mm_slli_si128(_mm_srli_si128(high, 2), 8));
}
inline void StoreEntries(std::uint8_t* list, __m128i v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(list + 7), _mm_srli_si128(v, 6));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(list + 1), v);
}
#endif

inline int Insert(std::uint8_t* list, std::uint8_t tile) {
    const int count = list[0];
#if defined(__SSE2__)
    if (count < MAX_LIST_CARDS) {
        const __m128i v = LoadEntries(list);
        const __m128i t = _mm_set1_epi8(static_cast<char>(tile));
        const unsigned notAbove = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, t), t)));
        const int at = __builtin_ctz((~notAbove & ((1u << count) - 1)) | (1u << count));
        const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
        const __m128i here = _mm_cmpeq_epi8(index, _mm_set1_epi8(static_cast<char>(at)));
        const __m128i moved = _mm_and_si128(_mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(at))),
                                            _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(count + 1))));
        const __m128i kept = _mm_andnot_si128(_mm_or_si128(here, moved), v);
        StoreEntries(list, _mm_or_si128(kept, _mm_or_si128(_mm_and_si128(here, t),
                                                             _mm_and_si128(moved, _mm_slli_si128(v, 1)))));
        list[0] = static_cast<std::uint8_t>(count + 1);
        return count + 1;
    }
#endif
    return InsertReference(list, tile);
}

inline void Delete(std::uint8_t* list, std::uint8_t tile) {
    const int count = list[0];
#if defined(__SSE2__)
    if (count > 0 && count <= MAX_LIST_CARDS) {
        const __m128i v = LoadEntries(list);
        const unsigned equal =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(tile))))) &
            ((1u << count) - 1);
        if (equal) {
            const int at = __builtin_ctz(equal);
            const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
            const __m128i moved = _mm_and_si128(_mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(at - 1))),
                                                _mm_cmplt_epi8(index, _mm_set1_epi8(static_cast<char>(count - 1))));
            StoreEntries(list, _mm_or_si128(_mm_andnot_si128(moved, v), _mm_and_si128(moved, _mm_srli_si128(v, 1))));
            list[0] = static_cast<std::uint8_t>(count - 1);
            return;
        }
    }
#endif
    DeleteReference(list, tile);
}

// Copies of the tile among the entries.
inline int Find(const std::uint8_t* list, std::uint8_t tile) {
    const int n = list[0];
    if (n > MAX_LIST_CARDS) {
        int found = 0;
        for (int i = 1; i <= n; ++i) found += list[i] == tile;
        return found;
    }
    // Entries 1 to 8 and 9 to 14 (read as 7 to 14) in two words, each equal
    // byte marked by its top bit, the marks past the count masked.
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;
    auto equal = [&](const std::uint8_t* at) {
        std::uint64_t word;
        std::memcpy(&word, at, 8);
        const std::uint64_t x = word ^ (kOnes * tile);
        return ~(((x & kLow7) + kLow7) | x | kLow7);
    };
    const std::uint64_t first = n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
    const std::uint64_t second =
        n <= 8 ? 0 : (n >= 14 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * (n - 6))) - 1) & ~std::uint64_t{0xffff};
    const std::uint64_t marks = ((equal(list + 1) & first) >> 7) + ((equal(list + 7) & second) >> 7);
    return static_cast<int>((marks * kOnes) >> 56);
}

}  // namespace list_steps
