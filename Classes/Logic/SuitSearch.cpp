#include "Classes/Logic/SuitSearch.h"

#include "Classes/Logic/LogicTypes.h"

namespace suit_search {
namespace {

// Takes x = tiles[0], the first x + 1 and the first x + 2 out of the n
// ascending tiles, writing the others to `out`; answers the new count, or -1
// when x + 1 or x + 2 is missing.
int TakeSequence(const std::uint8_t* tiles, int n, std::uint8_t* out) {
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

// The decomposition on n ascending tiles. Removing leading tiles needs no
// copy (the rest is a suffix); taking a sequence copies into this level's
// stack buffer. The caller's list is never written.
int Normal32Tiles(const std::uint8_t* tiles, int n, std::uint8_t* pair) {
    if (n == 0) {
        *pair = INVALID_CARD;
        return 1;
    }
    if (n == 1) {
        *pair = INVALID_CARD;
        return 0;
    }
    if (n == 2) {
        if (tiles[0] == tiles[1]) {
            *pair = tiles[0];
            return 2;
        }
        *pair = INVALID_CARD;
        return 0;
    }
    // A list of 3k + 1 tiles never decomposes. Answering at once only
    // shortens the search: the pair reported with a non-zero result is
    // always set on the successful path.
    if (n % 3 == 1) return 0;

    const int x = tiles[0];
    if (tiles[1] == x) {
        if (tiles[2] == x) {  // pung first
            const int result = Normal32Tiles(tiles + 3, n - 3, pair);
            if (result != 0) return result;
        }
        if (Normal32Tiles(tiles + 2, n - 2, pair) == 1) {  // then the pair; the rest must hold no pair
            *pair = static_cast<std::uint8_t>(x);
            return 2;
        }
        std::uint8_t rest[MAX_LIST_CARDS];  // then the sequence
        const int kept = TakeSequence(tiles, n, rest);
        return kept < 0 ? 0 : Normal32Tiles(rest, kept, pair);
    }
    // The smallest tile is single: it can only start a sequence.
    if (tiles[1] != x + 1) return 0;
    std::uint8_t rest[MAX_LIST_CARDS];
    const int kept = TakeSequence(tiles, n, rest);
    return kept < 0 ? 0 : Normal32Tiles(rest, kept, pair);
}

// Rank tests without logging, for the list walk (its tiles are valid).
bool RankIs19(int tile) { return tile % 9 == 0 || tile % 9 == 8; }
bool RankIs17(int tile) { return tile % 9 == 0 || tile % 9 == 6; }

bool YaoJiuTiles(const std::uint8_t* tiles, int n) {
    if (n == 0) return true;
    if (n == 1) return false;
    const int x = tiles[0];
    if (n == 2) return tiles[1] == x && RankIs19(x);
    if (n == 3) {
        if (tiles[1] == x && tiles[2] == x && RankIs19(x)) return true;
        return tiles[1] == x + 1 && tiles[2] == x + 2 && RankIs17(x);
    }
    if (n % 3 == 1) return false;

    if (tiles[1] == x) {
        if (tiles[2] == x && RankIs19(x) && YaoJiuTiles(tiles + 3, n - 3)) return true;
        if (n % 3 == 2 && RankIs19(x) && YaoJiuTiles(tiles + 2, n - 2)) return true;
        if (!RankIs17(x)) return false;
        std::uint8_t rest[MAX_LIST_CARDS];
        const int kept = TakeSequence(tiles, n, rest);
        return kept >= 0 && YaoJiuTiles(rest, kept);
    }
    if (!RankIs17(x) || tiles[1] != x + 1) return false;
    std::uint8_t rest[MAX_LIST_CARDS];
    const int kept = TakeSequence(tiles, n, rest);
    return kept >= 0 && YaoJiuTiles(rest, kept);
}

int Clamped(const std::uint8_t* list) { return list[0] < MAX_LIST_CARDS ? list[0] : MAX_LIST_CARDS; }

}  // namespace

int Normal32(const std::uint8_t* list, std::uint8_t* pair) { return Normal32Tiles(list + 1, Clamped(list), pair); }

int PengPeng(const std::uint8_t* list, std::uint8_t* pair) {
    *pair = INVALID_CARD;
    bool pairTaken = false;
    int at = 1;
    const int end = list[0] + 1;
    while (at < end) {
        const std::uint8_t tile = list[at];
        int same = 1;
        while (at + same < end && list[at + same] == tile) ++same;
        if (same == 2 && !pairTaken) {
            pairTaken = true;
            *pair = tile;
            at += 2;
            if (at >= end) return 2;
            continue;
        }
        if (same != 3) {
            *pair = INVALID_CARD;
            return 0;
        }
        at += 3;
    }
    return pairTaken ? 2 : 1;
}

int Dui(const std::uint8_t* list) {
    const int count = list[0];
    if (count % 2 != 0) return 0;
    int at = 1;
    while (at <= count) {
        int same = 1;
        while (at + same <= count && list[at + same] == list[at]) ++same;
        if (same != 2 && same != 4) return 0;
        at += same;
    }
    return 1;
}

int YaoJiu(const std::uint8_t* list) { return YaoJiuTiles(list + 1, Clamped(list)) ? 1 : 0; }

int Roots(const std::uint8_t* list) {
    int roots = 0;
    const int count = list[0];
    int i = 1;
    while (i <= count) {
        if (i + 3 <= count && list[i] == list[i + 3]) {
            ++roots;
            i += 4;
        } else {
            ++i;
        }
    }
    return roots;
}

}  // namespace suit_search
