#include "engine/assets/PropertyList.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/base/Utf8.h"

namespace engine {

const PlistValue* PlistValue::Find(std::string_view key) const {
    for (const auto& [name, value] : dict) {
        if (name == key) return &value;
    }
    return nullptr;
}

std::optional<long long> PlistValue::AsInteger() const {
    if (type == Type::Integer) return integer;
    if (type == Type::Real && std::isfinite(real)) return static_cast<long long>(std::llround(real));
    return std::nullopt;
}

namespace {

class Parser {
public:
    Parser(std::string_view text, std::string& error) : text_(text), error_(error) {}

    std::optional<PlistValue> ParseDocument() {
        SkipMisc();
        Tag tag;
        if (!ReadTag(tag)) return Fail("no root element");
        if (tag.name == "plist") {
            if (tag.selfClosing) return Fail("empty plist element");
            SkipMisc();
            Tag inner;
            if (!ReadTag(inner)) return Fail("plist element holds no value");
            auto value = ParseValue(inner);
            if (!value) return std::nullopt;
            if (!ExpectClose("plist")) return std::nullopt;
            return value;
        }
        return ParseValue(tag);
    }

private:
    struct Tag {
        std::string name;
        bool closing = false;
        bool selfClosing = false;
    };

    std::optional<PlistValue> Fail(std::string message) {
        if (error_.empty()) error_ = message + " (at byte " + std::to_string(pos_) + ")";
        return std::nullopt;
    }

    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // Skips white space, the XML declaration, the DOCTYPE and comments.
    void SkipMisc() {
        for (;;) {
            SkipSpace();
            if (text_.compare(pos_, 4, "<!--") == 0) {
                std::size_t end = text_.find("-->", pos_ + 4);
                pos_ = end == std::string_view::npos ? text_.size() : end + 3;
            } else if (text_.compare(pos_, 2, "<?") == 0) {
                std::size_t end = text_.find("?>", pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else if (text_.compare(pos_, 2, "<!") == 0) {
                std::size_t end = text_.find('>', pos_ + 2);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                return;
            }
        }
    }

    bool ReadTag(Tag& tag) {
        if (pos_ >= text_.size() || text_[pos_] != '<') return false;
        std::size_t end = text_.find('>', pos_);
        if (end == std::string_view::npos) return false;
        std::string_view body = text_.substr(pos_ + 1, end - pos_ - 1);
        pos_ = end + 1;
        tag = Tag{};
        if (!body.empty() && body.front() == '/') {
            tag.closing = true;
            body.remove_prefix(1);
        }
        if (!body.empty() && body.back() == '/') {
            tag.selfClosing = true;
            body.remove_suffix(1);
        }
        std::size_t nameEnd = body.find_first_of(" \t\r\n");
        tag.name = std::string(body.substr(0, nameEnd));
        return !tag.name.empty();
    }

    bool ExpectClose(std::string_view name) {
        SkipMisc();
        Tag tag;
        if (!ReadTag(tag) || !tag.closing || tag.name != name) {
            Fail("expected </" + std::string(name) + ">");
            return false;
        }
        return true;
    }

    // Text up to the next '<', with the five predefined entities and character references decoded.
    bool ReadText(std::string& out) {
        std::size_t end = text_.find('<', pos_);
        if (end == std::string_view::npos) return false;
        std::string_view raw = text_.substr(pos_, end - pos_);
        pos_ = end;
        out.clear();
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out.push_back(raw[i]);
                continue;
            }
            std::size_t semi = raw.find(';', i);
            if (semi == std::string_view::npos) return false;
            std::string_view entity = raw.substr(i + 1, semi - i - 1);
            if (entity == "amp") out.push_back('&');
            else if (entity == "lt") out.push_back('<');
            else if (entity == "gt") out.push_back('>');
            else if (entity == "quot") out.push_back('"');
            else if (entity == "apos") out.push_back('\'');
            else if (!entity.empty() && entity[0] == '#') {
                std::string digits(entity.substr(1));
                int base = 10;
                if (!digits.empty() && (digits[0] == 'x' || digits[0] == 'X')) base = 16, digits.erase(0, 1);
                char* stop = nullptr;
                unsigned long code = std::strtoul(digits.c_str(), &stop, base);
                if (digits.empty() || *stop != '\0' || code > 0x10FFFF) return false;
                AppendUtf8(out, static_cast<char32_t>(code));
            } else {
                return false;
            }
            i = semi;
        }
        return true;
    }

    bool ReadTextElement(const Tag& tag, std::string& out) {
        out.clear();
        if (tag.selfClosing) return true;
        if (!ReadText(out)) {
            Fail("bad text in <" + tag.name + ">");
            return false;
        }
        return ExpectClose(tag.name);
    }

    std::optional<PlistValue> ParseValue(const Tag& tag) {
        if (++depth_ > 64) return Fail("nesting too deep");
        auto value = ParseValueInner(tag);
        --depth_;
        return value;
    }

    std::optional<PlistValue> ParseValueInner(const Tag& tag) {
        PlistValue value;
        if (tag.closing) return Fail("unexpected </" + tag.name + ">");
        if (tag.name == "string" || tag.name == "data" || tag.name == "date") {
            value.type = PlistValue::Type::String;
            if (!ReadTextElement(tag, value.text)) return std::nullopt;
        } else if (tag.name == "integer") {
            value.type = PlistValue::Type::Integer;
            if (!ReadTextElement(tag, value.text)) return std::nullopt;
            errno = 0;
            char* stop = nullptr;
            value.integer = std::strtoll(value.text.c_str(), &stop, 10);
            while (stop && (*stop == ' ' || *stop == '\n' || *stop == '\t' || *stop == '\r')) ++stop;
            if (value.text.empty() || errno != 0 || *stop != '\0') return Fail("bad integer '" + value.text + "'");
        } else if (tag.name == "real") {
            value.type = PlistValue::Type::Real;
            if (!ReadTextElement(tag, value.text)) return std::nullopt;
            char* stop = nullptr;
            value.real = std::strtod(value.text.c_str(), &stop);
            if (value.text.empty() || *stop != '\0') return Fail("bad real '" + value.text + "'");
        } else if (tag.name == "true" || tag.name == "false") {
            value.type = PlistValue::Type::Boolean;
            value.boolean = tag.name == "true";
            if (!tag.selfClosing && !ExpectClose(tag.name)) return std::nullopt;
        } else if (tag.name == "dict") {
            value.type = PlistValue::Type::Dict;
            if (tag.selfClosing) return value;
            for (;;) {
                SkipMisc();
                Tag keyTag;
                if (!ReadTag(keyTag)) return Fail("unterminated <dict>");
                if (keyTag.closing && keyTag.name == "dict") break;
                if (keyTag.name != "key") return Fail("expected <key> in <dict>, got <" + keyTag.name + ">");
                std::string key;
                if (!ReadTextElement(keyTag, key)) return std::nullopt;
                SkipMisc();
                Tag valueTag;
                if (!ReadTag(valueTag)) return Fail("key '" + key + "' has no value");
                auto item = ParseValue(valueTag);
                if (!item) return std::nullopt;
                value.dict.emplace_back(std::move(key), std::move(*item));
            }
        } else if (tag.name == "array") {
            value.type = PlistValue::Type::Array;
            if (tag.selfClosing) return value;
            for (;;) {
                SkipMisc();
                Tag itemTag;
                if (!ReadTag(itemTag)) return Fail("unterminated <array>");
                if (itemTag.closing && itemTag.name == "array") break;
                auto item = ParseValue(itemTag);
                if (!item) return std::nullopt;
                value.array.push_back(std::move(*item));
            }
        } else {
            return Fail("unknown element <" + tag.name + ">");
        }
        return value;
    }

    std::string_view text_;
    std::string& error_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

std::optional<PlistValue> ParsePropertyList(std::string_view text, std::string& error) {
    error.clear();
    Parser parser(text, error);
    return parser.ParseDocument();
}

}  // namespace engine
