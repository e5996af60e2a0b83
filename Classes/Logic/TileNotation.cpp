/*
 * Converts between tile codes 0 to 26 and short text such as "46s", in both directions. A code is
 * suit * 9 + rank - 1, and both directions rely on that layout and on the same pair of suit letter
 * functions. Parsing collects ranks until a suit letter turns them into codes, and gives up at the
 * first error. Formatting works on a sorted copy and writes a letter where the suit changes.
 */
#include "Classes/Logic/TileNotation.h"

#include <algorithm>

namespace notation {

char SuitLetter(std::uint8_t suit) {
    switch (suit) {
    case 0: return 'm';
    case 1: return 's';
    case 2: return 'p';
    default: return '?';
    }
}

std::uint8_t SuitOfLetter(char letter) {
    switch (letter) {
    case 'm': return 0;
    case 's': return 1;
    case 'p': return 2;
    default: return 255;
    }
}

// Empty text is not an error and gives an empty list. On failure no partial list is returned, and
// the reason is written only if error is not null.
std::optional<std::vector<std::uint8_t>> ParseTiles(std::string_view text, std::string* error) {
    auto fail = [&](std::string reason) -> std::optional<std::vector<std::uint8_t>> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    std::vector<std::uint8_t> tiles;
    std::vector<int> pendingRanks;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '1' && c <= '9') {
            pendingRanks.push_back(c - '0');
        } else if (c == '0') {
            return fail("rank 0 at position " + std::to_string(i + 1) + " of \"" + std::string(text) +
                        "\": ranks are 1 to 9");
        } else if (c >= 'a' && c <= 'z') {
            const std::uint8_t suit = SuitOfLetter(c);
            if (suit == 255)
                return fail(std::string("bad suit letter '") + c + "' in \"" + std::string(text) +
                            "\": use m (characters), s (bamboos) or p (dots)");
            if (pendingRanks.empty())
                return fail(std::string("suit letter '") + c + "' without ranks before it in \"" +
                            std::string(text) + "\"");
            // The letter applies to all ranks waiting: "46s" gives 1 * 9 + 4 - 1 = 12 and then 14.
            // The ranks must be cleared afterwards, or the next letter would use them again.
            for (int rank : pendingRanks) tiles.push_back(static_cast<std::uint8_t>(suit * 9 + rank - 1));
            pendingRanks.clear();
        } else {
            return fail(std::string("unknown character '") + c + "' in \"" + std::string(text) + "\"");
        }
    }
    if (!pendingRanks.empty()) return fail("ranks without a suit letter at the end of \"" + std::string(text) + "\"");
    return tiles;
}

// Parses the text as a list first, so a syntax error keeps its own reason; empty text and "55p"
// fail on the count instead.
std::optional<std::uint8_t> ParseTile(std::string_view text, std::string* error) {
    auto tiles = ParseTiles(text, error);
    if (!tiles) return std::nullopt;
    if (tiles->size() != 1) {
        if (error) {
            std::string message(1, '"');
            message.append(text).append("\" is not one tile");
            *error = std::move(message);
        }
        return std::nullopt;
    }
    return tiles->front();
}

std::string FormatTiles(std::span<const std::uint8_t> tiles) {
    std::vector<std::uint8_t> sorted(tiles.begin(), tiles.end());
    std::sort(sorted.begin(), sorted.end());
    std::string out;
    for (size_t i = 0; i < sorted.size(); ++i) {
        const std::uint8_t tile = sorted[i];
        // Invalid codes sort to the end and are dropped. The last valid tile still gets its
        // letter, since 27 / 9 is 3 and differs from every valid suit.
        if (tile > 26) continue;
        out += static_cast<char>('1' + tile % 9);
        const bool lastOfSuit = i + 1 == sorted.size() || sorted[i + 1] / 9 != tile / 9;
        if (lastOfSuit) out += SuitLetter(static_cast<std::uint8_t>(tile / 9));
    }
    return out;
}

// A code above 26 gives an empty string.
std::string FormatTile(std::uint8_t tile) {
    const std::uint8_t one[1] = {tile};
    return FormatTiles(one);
}

}  // namespace notation
