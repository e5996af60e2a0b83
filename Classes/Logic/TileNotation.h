// The compact tile notation used by tests, fixtures and the command-line tools:
// digits followed by a suit letter, m characters, s bamboos, p dots
// ("123m456s789p55p"). Parsing keeps the order in which tiles are written (the
// last one can be a drawn tile); formatting sorts and groups by suit.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace notation {

// The tiles in written order, or nullopt with *error set to a one-line reason.
std::optional<std::vector<std::uint8_t>> ParseTiles(std::string_view text, std::string* error = nullptr);
// One tile ("5p"); nullopt for anything else.
std::optional<std::uint8_t> ParseTile(std::string_view text, std::string* error = nullptr);
// Ascending by code, grouped by suit: "123m456s789p".
std::string FormatTiles(std::span<const std::uint8_t> tiles);
std::string FormatTile(std::uint8_t tile);
// The suit letter of a PAI_TYPE, or of a letter its PAI_TYPE (255 when none).
char SuitLetter(std::uint8_t suit);
std::uint8_t SuitOfLetter(char letter);

}  // namespace notation
