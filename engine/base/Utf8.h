// UTF-8 helpers: decoding text into code points and checking it.
//
// Labels lay text out code point by code point (Chinese text has no spaces to
// break at). Invalid bytes decode as U+FFFD each, so that bad text shows as
// replacement marks instead of cutting the label short. No dependencies.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point starting at text[offset] and advances offset past it.
char32_t DecodeUtf8(std::string_view text, std::size_t& offset);
std::vector<char32_t> DecodeUtf8(std::string_view text);
bool IsValidUtf8(std::string_view text);
void AppendUtf8(std::string& out, char32_t codePoint);
std::string EncodeUtf8(const std::vector<char32_t>& codePoints);
// The text in single quotes on one line, for error lines that quote what
// they were given: quotes, backslashes and control characters escaped (\n,
// \t, \', \\, \xNN), bytes that are not UTF-8 as \xNN; other text as it is.
std::string QuoteForLine(std::string_view text);

}  // namespace engine
