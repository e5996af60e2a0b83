// Helpers of the rules engine's per-list decompositions (internal).
#pragma once

#include <cstdint>

namespace list_decompose {

// Takes x = tiles[0], the first x + 1 and the first x + 2 out of the n
// ascending tiles, writing the others to `out`; answers the new count, or -1
// when x + 1 or x + 2 is missing.
inline int TakeSequence(const std::uint8_t* tiles, int n, std::uint8_t* out) {
    const int x = tiles[0];
    bool gotSecond = false;
    bool gotThird = false;
    int kept = 0;
    for (int i = 1; i < n; ++i) {
        const int tile = tiles[i];
        if (!gotSecond && tile == x + 1) {
            gotSecond = true;
        } else if (!gotThird && tile == x + 2) {
            gotThird = true;
        } else {
            out[kept++] = static_cast<std::uint8_t>(tile);
        }
    }
    return gotSecond && gotThird ? kept : -1;
}

}  // namespace list_decompose
