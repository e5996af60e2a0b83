/*
 * Converts between UTF-8 bytes and code points, and checks and quotes text. The DecodeUtf8
 * overload with an offset is the core: the whole-text decoder, IsValidUtf8 and QuoteForLine step
 * through their input with it. It reports bad input only by returning kReplacementCharacter, so
 * callers that must tell an error from a real U+FFFD compare the consumed bytes with EF BF BD.
 * AppendUtf8 is the reverse step, which EncodeUtf8 repeats. No state is kept between calls.
 */
#include "engine/base/Utf8.h"

namespace engine {

// The offset must be below text.size(), because the lead byte is read unchecked. Each call moves
// it forward by at least one byte, which is what ends the callers' loops.
char32_t DecodeUtf8(std::string_view text, std::size_t& offset) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    int length = 0;
    char32_t value = 0;
    // Smallest value that needs this many bytes. It rejects overlong forms: C0 AF carries the
    // value 0x2F in two bytes, below the minimum of 0x80.
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++offset;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        // A continuation byte (80 to BF) or F8 and above cannot start a sequence.
        ++offset;
        return kReplacementCharacter;
    }
    if (offset + length > text.size()) {
        ++offset;
        return kReplacementCharacter;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(offset + i);
        if ((next & 0xC0) != 0x80) {
            // Skips the lead alone, so the byte that broke the sequence gets its own turn: E4 41
            // decodes as U+FFFD, then 'A'.
            ++offset;
            return kReplacementCharacter;
        }
        // Each continuation byte adds six bits: E4 B8 AD goes from 0x4 to 0x138 to 0x4E2D.
        value = (value << 6) | (next & 0x3F);
    }
    offset += length;
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return kReplacementCharacter;
    }
    return value;
}

std::vector<char32_t> DecodeUtf8(std::string_view text) {
    std::vector<char32_t> result;
    // One code point per byte is the upper limit, so the vector never has to grow in the loop.
    result.reserve(text.size());
    std::size_t offset = 0;
    while (offset < text.size()) result.push_back(DecodeUtf8(text, offset));
    return result;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t before = offset;
        const char32_t value = DecodeUtf8(text, offset);
        // A genuine U+FFFD is three bytes long; a replacement for bad input is not.
        if (value == kReplacementCharacter &&
            text.substr(before, offset - before) != "\xEF\xBF\xBD") {
            return false;
        }
    }
    return true;
}

void AppendUtf8(std::string& out, char32_t c) {
    // Surrogates and values past the Unicode range have no UTF-8 form; they are written as EF BF
    // BD, which keeps the appended bytes valid.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacementCharacter;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string EncodeUtf8(const std::vector<char32_t>& codePoints) {
    std::string out;
    for (char32_t c : codePoints) AppendUtf8(out, c);
    return out;
}

std::string QuoteForLine(std::string_view text) {
    std::string out = "'";
    auto hex = [&out](unsigned char byte) {
        static constexpr char kDigits[] = "0123456789abcdef";
        out += "\\x";
        out += kDigits[byte >> 4];
        out += kDigits[byte & 15];
    };
    std::size_t at = 0;
    while (at < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            if (c == '\n') out += "\\n";
            else if (c == '\t') out += "\\t";
            else if (c == '\r') out += "\\r";
            else if (c == '\'') out += "\\'";
            else if (c == '\\') out += "\\\\";
            else if (c < 0x20 || c == 0x7f) hex(c);
            else out += char(c);
            ++at;
            continue;
        }
        std::size_t next = at;
        const char32_t point = DecodeUtf8(text, next);
        if (point == kReplacementCharacter && text.substr(at, next - at) != "\xEF\xBF\xBD") {
            // One failed decode can span several bytes: the encoded surrogate ED A0 80 comes out
            // as \xed\xa0\x80.
            for (std::size_t i = at; i < next; ++i) hex(static_cast<unsigned char>(text[i]));
        } else {
            out.append(text.substr(at, next - at));
        }
        at = next;
    }
    return out + "'";
}

}  // namespace engine
