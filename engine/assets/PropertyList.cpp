/*
 * Turns the text of an XML property list into a tree of PlistValue. ParsePropertyList first checks
 * the raw text for faults that TinyXML would let through, then parses it, steps inside the plist
 * element if there is one, and hands the value to ReadValue, which calls itself for dicts and
 * arrays. The first fault ends the whole read: the caller gets no value, and error says what was
 * wrong. Find and AsInteger then read from the finished tree.
 */
#include "engine/assets/PropertyList.h"

#include <tinyxml.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/assets/XmlCheck.h"

namespace engine {

PlistValue::PlistValue() = default;
PlistValue::PlistValue(const PlistValue&) = default;
PlistValue::PlistValue(PlistValue&&) noexcept = default;
PlistValue& PlistValue::operator=(const PlistValue&) = default;
PlistValue& PlistValue::operator=(PlistValue&&) noexcept = default;
PlistValue::~PlistValue() = default;

// Searches in document order, so of two equal keys the first wins. The pointer leads into this
// value's own dict and is good only as long as that is unchanged.
const PlistValue* PlistValue::Find(std::string_view key) const {
    for (const auto& [name, value] : dict) {
        if (name == key) return &value;
    }
    return nullptr;
}

// A real is rounded to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives
// -3. Infinity, NaN and the other types give nothing, so a string "12" is not converted.
std::optional<long long> PlistValue::AsInteger() const {
    if (type == Type::Integer) return integer;
    if (type == Type::Real && std::isfinite(real)) return static_cast<long long>(std::llround(real));
    return std::nullopt;
}

namespace {

// TinyXML keeps a reference it does not know ("&bogus;") as plain text; in a
// property list that is a fault, found here in the raw text (comments and
// CDATA sections, where '&' is plain, are passed over).
std::optional<std::string> UnknownReference(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (text.compare(at, 4, "<!--") == 0) {
            at = text.find("-->", at + 4);
        } else if (text.compare(at, 9, "<![CDATA[") == 0) {
            at = text.find("]]>", at + 9);
        } else if (text[at] == '&') {
            size_t end = text.find(';', at);
            // Without a ';' the name is empty and so counts as unknown, which makes a bare '&' a
            // fault too.
            std::string_view name = text.substr(at + 1, end == std::string_view::npos ? 0 : end - at - 1);
            bool known = name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos";
            // For "&#x41;" the name is "#x41" and the digits are "41", so it is known; "&#x;" has
            // no digits and is refused.
            if (!known && name.size() >= 2 && name[0] == '#') {
                const bool hex = name[1] == 'x';
                std::string_view digits = name.substr(hex ? 2 : 1);
                known = !digits.empty() && digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                                               std::string_view::npos;
            }
            if (!known) return "unknown character reference at byte " + std::to_string(at);
        }
        // An unclosed comment or CDATA section leaves at at npos. It must stop here, because ++at
        // would wrap to 0 and start the scan over.
        if (at == std::string_view::npos) break;
    }
    return std::nullopt;
}

std::string Where(const TiXmlNode* node) {
    return " (line " + std::to_string(node->Row()) + ", column " + std::to_string(node->Column()) + ")";
}

// The text of an element that holds only text (TinyXML may split it around
// comments and CDATA sections); false when it holds elements.
bool TextOf(const TiXmlElement* element, std::string* text) {
    text->clear();
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        // Comments are neither text nor element and are passed over, so 12<!-- x -->34 reads as
        // "1234".
        if (const TiXmlText* part = child->ToText()) *text += part->Value();
        else if (child->ToElement()) return false;
    }
    return true;
}

// The values of a dict or an array: its child elements. Text between them
// (other than white space, which TinyXML drops) is a fault.
bool ChildElements(const TiXmlElement* element, std::vector<const TiXmlElement*>* children, std::string& error) {
    for (const TiXmlNode* child = element->FirstChild(); child; child = child->NextSibling()) {
        if (const TiXmlElement* e = child->ToElement()) {
            children->push_back(e);
        } else if (child->ToText()) {
            error = std::string("text in <") + element->Value() + ">" + Where(child);
            return false;
        }
    }
    return true;
}

// One value from its element. The nesting is bounded before TinyXML parses,
// so the recursion is too.
std::optional<PlistValue> ReadValue(const TiXmlElement* element, std::string& error) {
    // Adds the element's position to the message. A fault in a nested value is passed up without
    // calling this again, so error keeps the innermost place.
    auto fail = [&](const std::string& message) -> std::optional<PlistValue> {
        if (error.empty()) error = message + Where(element);
        return std::nullopt;
    };
    const std::string name = element->Value();
    PlistValue value;
    // All three are kept as plain text: data is not decoded and a date is not interpreted.
    if (name == "string" || name == "data" || name == "date") {
        value.type = PlistValue::Type::String;
        if (!TextOf(element, &value.text)) return fail("<" + name + "> holds elements");
    } else if (name == "integer") {
        value.type = PlistValue::Type::Integer;
        if (!TextOf(element, &value.text)) return fail("<integer> holds elements");
        // strtoll sets errno on overflow but does not clear it on success, so an old value would
        // make a good number look bad.
        errno = 0;
        char* stop = nullptr;
        value.integer = std::strtoll(value.text.c_str(), &stop, 10);
        while (stop && (*stop == ' ' || *stop == '\n' || *stop == '\t' || *stop == '\r')) ++stop;
        // White space around the number is allowed, so " 42 " gives 42. Other trailing characters
        // and numbers out of range are refused.
        if (value.text.empty() || errno != 0 || *stop != '\0') return fail("bad integer '" + value.text + "'");
    } else if (name == "real") {
        value.type = PlistValue::Type::Real;
        if (!TextOf(element, &value.text)) return fail("<real> holds elements");
        char* stop = nullptr;
        // strtod also accepts "inf" and "nan", so a real may hold a value that is not finite;
        // AsInteger tests for that.
        value.real = std::strtod(value.text.c_str(), &stop);
        if (value.text.empty() || *stop != '\0') return fail("bad real '" + value.text + "'");
    } else if (name == "true" || name == "false") {
        value.type = PlistValue::Type::Boolean;
        value.boolean = name == "true";
        std::string text;
        if (!TextOf(element, &text) || !text.empty()) return fail("<" + name + "> holds something");
    } else if (name == "dict") {
        value.type = PlistValue::Type::Dict;
        std::vector<const TiXmlElement*> children;
        if (!ChildElements(element, &children, error)) return std::nullopt;
        // Children come in pairs, key then value. With three children the third is a key at i = 2
        // with nothing after it, which is reported as having no value.
        for (size_t i = 0; i < children.size(); i += 2) {
            const TiXmlElement* keyElement = children[i];
            if (std::strcmp(keyElement->Value(), "key") != 0)
                return fail(std::string("expected <key> in <dict>, got <") + keyElement->Value() + ">");
            std::string key;
            if (!TextOf(keyElement, &key)) return fail("<key> holds elements");
            if (i + 1 == children.size()) return fail("key '" + key + "' has no value");
            auto item = ReadValue(children[i + 1], error);
            if (!item) return std::nullopt;
            // Equal keys are not merged; each pair is kept in document order.
            value.dict.emplace_back(std::move(key), std::move(*item));
        }
    } else if (name == "array") {
        value.type = PlistValue::Type::Array;
        std::vector<const TiXmlElement*> children;
        if (!ChildElements(element, &children, error)) return std::nullopt;
        for (const TiXmlElement* child : children) {
            auto item = ReadValue(child, error);
            if (!item) return std::nullopt;
            value.array.push_back(std::move(*item));
        }
    } else {
        return fail("unknown element <" + name + ">");
    }
    return value;
}

}  // namespace

std::optional<PlistValue> ParsePropertyList(std::string_view text, std::string& error) {
    error.clear();
    // The parser reads a zero-terminated string, so a zero byte would silently end the text there.
    if (text.find('\0') != std::string_view::npos) {
        error = "a zero byte at byte " + std::to_string(text.find('\0'));
        return std::nullopt;
    }
    // Has to come before the parse, since ReadValue recurses as deep as the elements nest.
    if (std::optional<std::string> trouble = XmlTextTrouble(text)) {
        error = *trouble;
        return std::nullopt;
    }
    if (std::optional<std::string> trouble = UnknownReference(text)) {
        error = *trouble;
        return std::nullopt;
    }
    // Texts are kept as written. TinyXML's white-space mode is process-wide,
    // so it is set for this parse only.
    const std::string terminated(text);
    // Owns the nodes that root points to. ReadValue copies what it needs, so the answer does not
    // depend on the document.
    TiXmlDocument document;
    const bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    // With condensing on, "a  b" would come back with a single space.
    TiXmlBase::SetCondenseWhiteSpace(false);
    document.Parse(terminated.c_str(), nullptr, TIXML_ENCODING_UTF8);
    // Restored before the error test, so that the early return leaves the setting as it was found.
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    if (document.Error()) {
        error = std::string("XML error at line ") + std::to_string(document.ErrorRow()) + ", column " +
                std::to_string(document.ErrorCol()) + ": " + document.ErrorDesc();
        return std::nullopt;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root) {
        error = "no root element";
        return std::nullopt;
    }
    // The plist wrapper is optional: a bare value element as the root is read directly. With the
    // wrapper, exactly one value must be inside.
    if (std::strcmp(root->Value(), "plist") == 0) {
        std::vector<const TiXmlElement*> values;
        if (!ChildElements(root, &values, error)) return std::nullopt;
        if (values.size() != 1) {
            error = values.empty() ? "plist element holds no value" : "plist element holds more than one value";
            return std::nullopt;
        }
        root = values[0];
    }
    return ReadValue(root, error);
}

}  // namespace engine
