// A reader for Apple XML property lists, the format of our sprite sheets.
//
// Understands the element types a property list may hold (dict, array, key,
// string, integer, real, true, false, data and date kept as text), with
// texts kept as written. Parses with TinyXML, after the check that keeps
// text nested too deep (or not UTF-8) away from it (XmlCheck); a faulty text
// answers nullopt with a description, never a crash. Used by the
// sprite-frame cache and by the asset checks of the generated sheets, so both
// read a sheet the same way; depends on TinyXML and the XML check.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct PlistValue {
    enum class Type { String, Integer, Real, Boolean, Dict, Array };
    Type type = Type::String;
    std::string text;  // string, data and date content; the number as written
    long long integer = 0;
    double real = 0.0;
    bool boolean = false;
    std::vector<std::pair<std::string, PlistValue>> dict;  // in file order
    std::vector<PlistValue> array;

    // Defined where PlistValue is complete: a pair holding the type cannot be
    // instantiated inside its own definition (clang refuses, GCC lets it pass).
    PlistValue();
    PlistValue(const PlistValue&);
    PlistValue(PlistValue&&) noexcept;
    PlistValue& operator=(const PlistValue&);
    PlistValue& operator=(PlistValue&&) noexcept;
    ~PlistValue();

    const PlistValue* Find(std::string_view key) const;
    // Integer or real as an integer; nullopt for other types.
    std::optional<long long> AsInteger() const;
};

// The root value; nullopt with a description in error when the text is not a property list.
std::optional<PlistValue> ParsePropertyList(std::string_view text, std::string& error);

}  // namespace engine
