// UTF-8 decoding: what labels and the Java helper see of text.
#include <gtest/gtest.h>

#include "engine/base/Utf8.h"

using namespace engine;

// The valid column is what tells a U+FFFD that was really in the text from one put in for bad
// bytes, since both decode to the same code point. Bytes that are all there but encode something
// forbidden give one U+FFFD for the whole, as ED A0 80 does, while the cut-short E9 BA gives one
// per byte.
TEST(Utf8Test, DecodesValidTextAndReplacesEachBadSequence) {
    const struct {
        const char* what;
        std::string text;
        std::vector<char32_t> expected;
        bool valid;
    } cases[] = {
        {"ascii", "ab", {U'a', U'b'}, true},
        {"chinese", "麻将", {0x9EBB, 0x5C06}, true},
        {"four bytes", "\xF0\x9F\x80\x84", {0x1F004}, true},
        {"genuine replacement character", "\xEF\xBF\xBD", {0xFFFD}, true},
        {"lone continuation", "a\x80" "b", {U'a', 0xFFFD, U'b'}, false},
        {"cut short", "\xE9\xBA", {0xFFFD, 0xFFFD}, false},
        {"overlong slash", "\xC0\xAF", {0xFFFD}, false},
        {"surrogate", "\xED\xA0\x80", {0xFFFD}, false},
        {"beyond unicode", "\xF4\x90\x80\x80", {0xFFFD}, false},
        {"invalid lead", "\xFF" "a", {0xFFFD, U'a'}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecodeUtf8(c.text), c.expected);
        EXPECT_EQ(IsValidUtf8(c.text), c.valid);
        // Bad text cannot make the round trip: FF 61 decodes to U+FFFD and 'a', which would encode
        // as EF BF BD 61.
        if (c.valid) {
            EXPECT_EQ(EncodeUtf8(c.expected), c.text);
        }
    }
}

// Error lines quote what they were given: one line, nothing hidden.
TEST(Utf8Test, QuotedForOneLine) {
    // The explicit length 8 (3 + 1 + 4) keeps the zero byte inside the string.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "'plain'"},
        {"two\nlines", "'two\\nlines'"},
        {"tab\there", "'tab\\there'"},
        {"it's \\ x", "'it\\'s \\\\ x'"},
        {std::string("nul\0byte", 8), "'nul\\x00byte'"},
        {"bell\x07", "'bell\\x07'"},
        {"中文", "'中文'"},
        {"bad\xff\xc3", "'bad\\xff\\xc3'"},
        {"", "''"},
    };
    for (const auto& [text, quoted] : cases) EXPECT_EQ(QuoteForLine(text), quoted);
}
