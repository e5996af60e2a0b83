#include "engine/assets/XmlCheck.h"

#include <algorithm>
#include <vector>

#include "engine/base/Utf8.h"

namespace engine {
namespace {

// TinyXML's character classes: bytes from 127 up count as letters.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsLetter(char c) {
    unsigned char u = static_cast<unsigned char>(c);
    return u >= 127 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}
bool IsNameChar(char c) {
    return IsLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.' || c == ':';
}
char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Follows TinyXML's reading of the text token by token, keeping the open
// elements on a stack of its own. Wherever TinyXML gives up with an error,
// the scan stops too: TinyXML builds nothing past that point.
class DepthScan {
public:
    DepthScan(std::string_view text, int limit) : text_(text), limit_(limit) {}

    int Run() {
        // A byte-order mark at the start is skipped as TinyXML skips it.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") at_ = 3;
        for (;;) {
            SkipSpace();
            if (at_ >= text_.size() || text_[at_] != '<') return deepest_;  // TinyXML's document loop ends
            if (!open_.empty() && Peek(1) == '/') {
                if (!EndTag()) return deepest_;
            } else {
                const bool go = Node();
                if (deepest_ > limit_) return limit_ + 1;
                if (!go) return deepest_;
            }
            // Inside an element, text runs up to the next '<'; at the top
            // level TinyXML stops at anything that is not markup.
            if (!open_.empty()) {
                SkipSpace();
                if (at_ < text_.size() && text_[at_] != '<' && !ReadTextUntil('<')) return deepest_;
            }
        }
    }

private:
    char Peek(size_t ahead) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    void SkipSpace() {
        while (at_ < text_.size() && IsSpace(text_[at_])) ++at_;
    }
    bool StartsWith(std::string_view word, bool ignoreCase = false) const {
        if (text_.size() - at_ < word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i) {
            char c = text_[at_ + i];
            if (ignoreCase ? Lower(c) != Lower(word[i]) : c != word[i]) return false;
        }
        return true;
    }
    // Moves past the next end, or to the end of the text.
    void SkipPast(std::string_view end, size_t from) {
        size_t found = text_.find(end, from);
        at_ = found == std::string_view::npos ? text_.size() : found + end.size();
    }
    // Moves to the next end character as TinyXML's reading of text and of
    // quoted values does: a character reference "&#...;" there runs to the
    // next ';' and is taken whole when the characters just before that ';'
    // are digits after a '#' (or hex digits after an 'x'), even when it
    // reaches past markup. False where TinyXML gives up or the text ends.
    bool ReadTextUntil(char end) {
        while (at_ < text_.size() && text_[at_] != end) {
            if (text_[at_] != '&' || Peek(1) != '#' || Peek(2) == '\0') {
                ++at_;
                continue;
            }
            const bool hex = Peek(2) == 'x';
            if (hex && Peek(3) == '\0') return false;
            const size_t semicolon = text_.find(';', at_ + (hex ? 3 : 2));
            if (semicolon == std::string_view::npos) return false;
            for (size_t q = semicolon - 1; text_[q] != (hex ? 'x' : '#'); --q) {
                const char c = text_[q];
                const bool digit =
                    (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
                if (!digit) return false;
            }
            at_ = semicolon + 1;
        }
        return at_ < text_.size();
    }
    bool ReadName(std::string_view* name) {
        if (at_ >= text_.size() || !(IsLetter(text_[at_]) || text_[at_] == '_')) return false;
        size_t start = at_;
        while (at_ < text_.size() && IsNameChar(text_[at_])) ++at_;
        *name = text_.substr(start, at_ - start);
        return true;
    }
    // name = "value", 'value' or a bare value; false where TinyXML gives up.
    bool Attribute() {
        SkipSpace();
        std::string_view name;
        if (!ReadName(&name)) return false;
        SkipSpace();
        if (Peek(0) != '=') return false;
        ++at_;
        SkipSpace();
        if (at_ >= text_.size()) return false;
        char quote = text_[at_];
        if (quote == '"' || quote == '\'') {
            ++at_;
            if (!ReadTextUntil(quote)) return false;
            ++at_;
        } else {
            while (at_ < text_.size() && !IsSpace(text_[at_]) && text_[at_] != '/' && text_[at_] != '>') {
                if (text_[at_] == '"' || text_[at_] == '\'') return false;
                ++at_;
            }
        }
        return at_ < text_.size();
    }
    // "<?xml" and what follows, up to its '>': only the three known
    // attributes are read as attributes (their quoted values may hold '>').
    bool Declaration() {
        at_ += 5;
        while (at_ < text_.size()) {
            if (text_[at_] == '>') {
                ++at_;
                return true;
            }
            SkipSpace();
            if (StartsWith("version", true) || StartsWith("encoding", true) || StartsWith("standalone", true)) {
                if (!Attribute()) return false;
            } else {
                while (at_ < text_.size() && text_[at_] != '>' && !IsSpace(text_[at_])) ++at_;
            }
        }
        return false;
    }
    // The start tag of an element, at its '<'. TinyXML keeps an element in
    // its tree from its name on, also when its start tag turns out bad, so
    // the element is a level from there.
    bool Element() {
        ++at_;
        std::string_view name;
        ReadName(&name);
        deepest_ = std::max(deepest_, int(open_.size()) + 1);
        for (;;) {
            SkipSpace();
            if (at_ >= text_.size()) return false;
            if (text_[at_] == '/') {
                if (Peek(1) != '>') return false;
                at_ += 2;
                return true;
            }
            if (text_[at_] == '>') {
                ++at_;
                open_.push_back(name);
                return true;
            }
            if (!Attribute()) return false;
        }
    }
    // Any markup at a '<' other than an end tag, told apart as TinyXML does;
    // false where TinyXML gives up.
    bool Node() {
        if (StartsWith("<?xml", true)) return Declaration();
        if (StartsWith("<!--")) {
            SkipPast("-->", at_ + 4);
        } else if (StartsWith("<![CDATA[")) {
            SkipPast("]]>", at_ + 9);
        } else if (IsLetter(Peek(1)) || Peek(1) == '_') {
            return Element();
        } else {
            // "<!DOCTYPE ...>", "<?other ...>" and the like end at the first '>'.
            SkipPast(">", at_ + 1);
        }
        return true;
    }
    // "</name>" of the innermost open element (white space allowed before
    // the '>'); anything else makes TinyXML give up.
    bool EndTag() {
        std::string_view name = open_.back();
        at_ += 2;
        if (!StartsWith(name)) return false;
        at_ += name.size();
        SkipSpace();
        if (Peek(0) != '>') return false;
        ++at_;
        open_.pop_back();
        return true;
    }

    std::string_view text_;
    int limit_;
    size_t at_ = 0;
    int deepest_ = 0;
    std::vector<std::string_view> open_;
};

}  // namespace

int XmlElementDepth(std::string_view text, int limit) {
    text = text.substr(0, text.find('\0'));
    return DepthScan(text, limit).Run();
}

std::optional<std::string> XmlTextTrouble(std::string_view text, int maxDepth) {
    text = text.substr(0, text.find('\0'));
    // TinyXML takes a lead byte of UTF-8 with the bytes after it, whatever
    // they are, and skips byte-order marks as white space in some places but
    // not in others: only clean text is read the same way by it and the scan.
    for (size_t offset = 0; offset < text.size();) {
        const size_t start = offset;
        const char32_t c = DecodeUtf8(text, offset);
        const bool bad = (c == kReplacementCharacter && text.substr(start, offset - start) != "\xEF\xBF\xBD") ||
                         c == 0xFFFE || c == 0xFFFF || (c == 0xFEFF && start != 0);
        if (bad) return "not UTF-8 text (at byte " + std::to_string(start) + ")";
    }
    if (XmlElementDepth(text, maxDepth) > maxDepth)
        return "elements nested more than " + std::to_string(maxDepth) + " deep";
    // A character reference must name a character XML allows: TinyXML turns
    // "&#0;" into a NUL that cuts the text short and "&#xD800;" into bytes
    // that are not UTF-8.
    for (size_t at = text.find("&#"); at != std::string_view::npos; at = text.find("&#", at + 2)) {
        size_t end = at + 2;
        const bool hex = end < text.size() && (text[end] == 'x' || text[end] == 'X');
        if (hex) ++end;
        unsigned long long value = 0;
        size_t digits = 0;
        for (; end < text.size(); ++end, ++digits) {
            const char c = text[end];
            int digit = -1;
            if (c >= '0' && c <= '9') digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
            if (digit < 0) break;
            if (value <= 0x10FFFF) value = value * (hex ? 16 : 10) + unsigned(digit);
        }
        if (digits == 0 || end >= text.size() || text[end] != ';') continue;  // not a reference; TinyXML keeps it as text
        const bool allowed = value == 0x9 || value == 0xA || value == 0xD || (value >= 0x20 && value <= 0xD7FF) ||
                             (value >= 0xE000 && value <= 0xFFFD) || (value >= 0x10000 && value <= 0x10FFFF);
        if (!allowed)
            return "the character reference " + std::string(text.substr(at, end + 1 - at)) +
                   " names no character (at byte " + std::to_string(at) + ")";
    }
    return std::nullopt;
}

}  // namespace engine
