#include "Classes/Data/MyTinyXmlParser.h"

#include <cstring>
#include <limits>
#include <optional>

#include <tinyxml.h>

#include "Classes/Data/SettingsKeys.h"
#include "Classes/Robot/RobotLevels.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/XmlCheck.h"
#include "engine/base/Log.h"

namespace {

// Static storage starts as zeros, so bValid is 0 in unused slots and marks the end of the entries.
// A full table has no such slot, so a reader must stop at the array size as well.
GUAN_KA gGuanKa[MAX_GUANKA];
CHENGJIU gChengJiu[MAX_CHENGJIU];

// Reads and parses a data file; false (with a log line) when it is missing
// or not well-formed XML. TinyXML's white-space mode is process-wide, so it
// is set for this parse only.
bool LoadDocument(const char* file, TiXmlDocument* document, bool keepWhiteSpace) {
    if (!engine::FileUtils::Instance().IsFileExist(file)) {
        engine::DebugLog("MyTinyXmlParser: %s: not found in the asset folders; no entries", file);
        return false;
    }
    std::optional<std::string> data = engine::FileUtils::Instance().GetFileData(file);
    if (!data) {
        engine::DebugLog("MyTinyXmlParser: %s: cannot read the file; no entries", file);
        return false;
    }
    // TinyXML recurses once per level of nesting: a file nested too deep
    // must not reach it.
    if (std::optional<std::string> trouble = engine::XmlTextTrouble(*data)) {
        engine::DebugLog("MyTinyXmlParser: %s: %s; no entries", file, trouble->c_str());
        return false;
    }
    // The old mode is remembered and put back right after the parse, before the error test, so a
    // failed parse restores it too.
    bool condensed = TiXmlBase::IsWhiteSpaceCondensed();
    TiXmlBase::SetCondenseWhiteSpace(!keepWhiteSpace);
    document->Parse(data->c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    TiXmlBase::SetCondenseWhiteSpace(condensed);
    if (document->Error()) {
        engine::DebugLog("MyTinyXmlParser: %s: XML error at line %d, column %d: %s; no entries", file,
                         document->ErrorRow(), document->ErrorCol(), document->ErrorDesc());
        return false;
    }
    // The loaders use RootElement() without testing it; this check is what allows that.
    if (!document->RootElement()) {
        engine::DebugLog("MyTinyXmlParser: %s: no root element; no entries", file);
        return false;
    }
    return true;
}

// Where in a file an element sits, for log lines: "level entry 2, element 5 (feature-deal numerator)".
struct Place {
    const char* file;
    const char* entryKind;  // "level entry", "achievement entry"
    int entry;              // 1-based position among the entries
};

std::string Describe(const Place& place, int element, const char* what) {
    // snprintf cuts a long description at 159 characters and still ends it with a zero.
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%s %d, element %d (%s)", place.entryKind, place.entry, element, what);
    return buffer;
}

// The element's text, or nullptr with a log line when the element or its
// text is missing.
const char* RequiredText(TiXmlElement* element, const Place& place, int index, const char* what) {
    // A null element is an expected input: the callers pass on whatever the walk over the siblings
    // gave, without testing it.
    if (!element) {
        engine::DebugLog("MyTinyXmlParser: %s: %s is missing; the entries end here", place.file,
                         Describe(place, index, what).c_str());
        return nullptr;
    }
    // GetText looks only at the first child. An element that begins with a comment or another
    // element therefore counts as having no text, even if text follows.
    const char* text = element->GetText();
    if (!text) {
        engine::DebugLog("MyTinyXmlParser: %s: %s has no text; the entries end here", place.file,
                         Describe(place, index, what).c_str());
    }
    return text;
}

// The number at the start of text as atoi reads it (white space, a sign,
// leading digits; none give 0), kept within int; clean is false when the
// text holds anything else.
int LeadingNumber(const char* text, bool* clean) {
    // Worked cases: " 12 " gives 12 and clean, "12x" gives 12 and not clean, "-" gives 0 and not
    // clean.
    const char* p = text;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    long long value = 0;
    const char* digits = p;
    while (*p >= '0' && *p <= '9') {
        // Once past the int range the value stops growing, so long long cannot overflow however
        // many digits come. The digits are still stepped over, so the test for trailing text looks
        // at the right place. Eleven nines stop at 9999999999 and are returned as the int maximum.
        if (value <= std::numeric_limits<int>::max()) value = value * 10 + (*p - '0');
        ++p;
    }
    bool anyDigit = p != digits;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') ++p;
    *clean = anyDigit && *p == '\0' && value <= std::numeric_limits<int>::max();
    if (negative) value = -value;
    if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(value);
}

// An integer element: false when it or its text is missing. Text that is not
// a plain whole number, or a number outside [low, high], is logged; the value
// is still read as atoi would.
bool ReadNumber(TiXmlElement* element, const Place& place, int index, const char* what, long long low, long long high,
                int* value) {
    // False means only that there was nothing to read, and *value is then untouched. A malformed
    // or out-of-range number is logged and still answers true, so one odd value does not cut the
    // list short.
    const char* text = RequiredText(element, place, index, what);
    if (!text) return false;
    bool clean = false;
    *value = LeadingNumber(text, &clean);
    if (!clean) {
        engine::DebugLog("MyTinyXmlParser: %s: %s is '%s', not a whole number; read as %d", place.file,
                         Describe(place, index, what).c_str(), text, *value);
    } else if (*value < low || *value > high) {
        engine::DebugLog("MyTinyXmlParser: %s: %s is %d, outside %lld to %lld", place.file,
                         Describe(place, index, what).c_str(), *value, low, high);
    }
    return true;
}

bool ReadByte(TiXmlElement* element, const Place& place, int index, const char* what, std::uint8_t* field) {
    int value = 0;
    if (!ReadNumber(element, place, index, what, 0, 255, &value)) return false;
    *field = static_cast<std::uint8_t>(value);
    return true;
}

bool ReadFlag(TiXmlElement* element, const Place& place, int index, const char* what, std::uint8_t* field) {
    int value = 0;
    // The full int range switches the range message off, because any number is a valid flag here:
    // 0 stays 0 and all others are stored as 1.
    if (!ReadNumber(element, place, index, what, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                    &value))
        return false;
    *field = value != 0 ? 1 : 0;
    return true;
}

// Copies text into a zero-terminated field of size bytes, cutting a text
// that does not fit at the last whole UTF-8 character that does.
void CopyText(const char* text, char* field, size_t size, const Place& place, int index, const char* what) {
    size_t length = std::strlen(text);
    size_t keep = length;
    if (length > size - 1) {
        // One byte is kept back for the closing zero. The loop that follows looks at the first
        // byte to be dropped: if that is a UTF-8 continuation byte, it steps back to the start of
        // the character. With size 8 and three characters of three bytes, keep goes from 7 to 6,
        // which leaves two whole characters.
        keep = size - 1;
        while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80) --keep;
        engine::DebugLog("MyTinyXmlParser: %s: %s has %zu bytes, more than the %zu that fit; cut to %zu", place.file,
                         Describe(place, index, what).c_str(), length, size - 1, keep);
    }
    std::memcpy(field, text, keep);
    // Fills the rest of the field, not just one byte, so nothing of an earlier text remains. At
    // least one byte is left, as keep is at most size - 1.
    std::memset(field + keep, 0, size - keep);
}

// A text element: false when the element is missing; an element without
// text gives an empty text (logged) unless the text is required.
bool ReadText(TiXmlElement* element, const Place& place, int index, const char* what, char* field, size_t size,
              bool required = false) {
    // A missing element takes this branch even when the text is optional: RequiredText logs it and
    // returns null, so the read fails.
    if (!element || required) {
        const char* text = RequiredText(element, place, index, what);
        if (!text) return false;
        CopyText(text, field, size, place, index, what);
        return true;
    }
    const char* text = element->GetText();
    if (!text) {
        engine::DebugLog("MyTinyXmlParser: %s: %s has no text; read as empty", place.file,
                         Describe(place, index, what).c_str());
        text = "";
    }
    CopyText(text, field, size, place, index, what);
    return true;
}

// The place of the level being loaded, for loadCondition's log lines.
Place gLevelPlace{MyTinyXmlParser::kGuanKaFile, "level entry", 0};
// loadCondition has no parameter for the element's number or name, so ReadLevel sets these two
// before each call. A forgotten update would make the log point at the wrong condition.
int gConditionElement = 0;
const char* gConditionName = "condition";

// Fills one level slot from its element; false when the level is incomplete.
bool ReadLevel(TiXmlElement* level, GUAN_KA* table, int index) {
    GUAN_KA& g = table[index];
    const Place& place = gLevelPlace;
    TiXmlElement* e = level->FirstChildElement();
    auto next = [&e]() {
        if (e) e = e->NextSiblingElement();
        return e;
    };
    if (!ReadByte(e, place, 1, "level number", &g.nGuanKaID)) return false;
    if (!ReadText(next(), place, 2, "name", g.szName, sizeof g.szName)) return false;
    // The robot level must be one the robots have; another is reported (and
    // its opponents play as the plain robot of that number does).
    int aiLevel = 0;
    if (!ReadNumber(next(), place, 3, "robot level", 0, kHighestAILevel, &aiLevel)) return false;
    g.nAILevel = static_cast<std::uint8_t>(aiLevel);
    if (!ReadFlag(next(), place, 4, "fast mode", &g.bFastMode)) return false;
    if (!ReadByte(next(), place, 5, "feature-deal numerator", &g.nExCardNum)) return false;
    if (!ReadByte(next(), place, 6, "feature-deal denominator", &g.nExCardDen)) return false;
    if (!ReadText(next(), place, 7, "one-star text", g.szCondition1, sizeof g.szCondition1)) return false;
    gConditionElement = 8;
    gConditionName = "one-star condition";
    if (!MyTinyXmlParser::loadCondition(next(), table, index, 1, 1)) return false;
    if (!ReadText(next(), place, 9, "two-star text", g.szCondition2, sizeof g.szCondition2)) return false;
    gConditionElement = 10;
    gConditionName = "two-star condition";
    if (!MyTinyXmlParser::loadCondition(next(), table, index, 2, 1)) return false;
    if (!ReadFlag(next(), place, 11, "has second three-star condition", &g.bHasCondition3_2)) return false;
    if (!ReadText(next(), place, 12, "three-star text", g.szCondition3, sizeof g.szCondition3)) return false;
    gConditionElement = 13;
    gConditionName = "three-star condition";
    if (!MyTinyXmlParser::loadCondition(next(), table, index, 3, 1)) return false;
    if (g.bHasCondition3_2) {
        gConditionElement = 14;
    gConditionName = "second three-star condition";
        if (!MyTinyXmlParser::loadCondition(next(), table, index, 3, 2)) return false;
    }
    g.bValid = 1;
    return true;
}

bool ReadChengJiu(TiXmlElement* entry, const Place& place, CHENGJIU* c) {
    TiXmlElement* e = entry->FirstChildElement();
    auto next = [&e]() {
        if (e) e = e->NextSiblingElement();
        return e;
    };
    if (!ReadByte(e, place, 1, "number", &c->nID)) return false;
    // The key is the one text that must not be missing: an entry without it ends the list, whereas
    // an empty description or name is only logged.
    if (!ReadText(next(), place, 2, "key", c->szKey, sizeof c->szKey, true)) return false;
    if (!ReadText(next(), place, 3, "description", c->szDescription, sizeof c->szDescription)) return false;
    if (!ReadText(next(), place, 4, "name", c->szName, sizeof c->szName)) return false;
    c->bValid = 1;
    return true;
}

// Numbers or keys given twice, and keys that the game uses for something
// else, would make achievements share a flag or never be found.
void CheckChengJiuTable() {
    // Compares each entry with all those before it and only logs; the table stays as loaded. An
    // entry that repeats the number of two earlier ones is reported twice.
    for (int i = 0; i < MAX_CHENGJIU && gChengJiu[i].bValid; ++i) {
        const CHENGJIU& c = gChengJiu[i];
        for (int j = 0; j < i; ++j) {
            if (gChengJiu[j].nID == c.nID)
                engine::DebugLog("MyTinyXmlParser: cj.xml: achievement entry %d repeats number %d of entry %d; "
                                 "the first one counts",
                                 i + 1, c.nID, j + 1);
            if (std::strcmp(gChengJiu[j].szKey, c.szKey) == 0)
                engine::DebugLog("MyTinyXmlParser: cj.xml: achievement entry %d repeats key '%s' of entry %d", i + 1,
                                 c.szKey, j + 1);
        }
        if (settings_keys::Find(c.szKey))
            engine::DebugLog("MyTinyXmlParser: cj.xml: achievement entry %d uses key '%s', which the game stores "
                             "something else under",
                             i + 1, c.szKey);
    }
}

}  // namespace

// Parses the file on each call and returns the count written in it, not the number of levels
// GetGuanKa could load. A count outside 0 to MAX_GUANKA is logged but returned as it stands.
int MyTinyXmlParser::GetGuanKaCount() {
    TiXmlDocument document;
    if (!LoadDocument(kGuanKaFile, &document, false)) return 0;
    Place place{kGuanKaFile, "root", 1};
    TiXmlElement* count = document.RootElement()->FirstChildElement();
    int value = 0;
    if (!ReadNumber(count, place, 1, "level count", 0, MAX_GUANKA, &value)) return 0;
    return value;
}

// Reads four numbers from the children of one condition element into the slot chosen by kind and
// which. Only kind 3 looks at which, where 2 picks condition3_2 and anything else condition3_1. On
// false, the fields already read keep their new values.
bool MyTinyXmlParser::loadCondition(TiXmlElement* element, GUAN_KA* table, int index, int kind, int which) {
    if (!element) {
        engine::DebugLog("MyTinyXmlParser: %s: %s is missing; the entries end here", gLevelPlace.file,
                         Describe(gLevelPlace, gConditionElement, gConditionName).c_str());
        return false;
    }
    // Tested before any address is formed from index, since the function can be called from
    // outside ReadLevel.
    if (!table || index < 0 || index >= MAX_GUANKA) return false;
    GUAN_KA_CONDITION* condition = nullptr;
    switch (kind) {
        case 1: condition = &table[index].condition1; break;
        case 2: condition = &table[index].condition2; break;
        case 3: condition = which == 2 ? &table[index].condition3_2 : &table[index].condition3_1; break;
        default: return false;
    }
    static const char* const kParts[] = {"score target", "hand limit", "fan target", "top-hand target"};
    // kParts, fields and lowest run in parallel, in the order of the child elements. A new target
    // needs an entry in all three and a higher loop limit.
    std::int32_t* fields[] = {&condition->nScore, &condition->nSet, &condition->nFan, &condition->nJiPin};
    // A score may fall below zero, so may its target; hands, fan and top
    // hands cannot: a negative limit is never met, a negative target always.
    const long long lowest[] = {std::numeric_limits<int>::min(), 0, 0, 0};
    TiXmlElement* child = element->FirstChildElement();
    for (int i = 0; i < 4; ++i) {
        char what[64];
        std::snprintf(what, sizeof what, "%s, child %d: %s", gConditionName, i + 1, kParts[i]);
        int value = 0;
        if (!ReadNumber(child, gLevelPlace, gConditionElement, what, lowest[i], std::numeric_limits<int>::max(),
                        &value))
            return false;
        *fields[i] = value;
        // child cannot be null here: ReadNumber answers true only for an element that exists.
        // After the last sibling it becomes null, and the next round reports it as missing.
        child = child->NextSiblingElement();
    }
    return true;
}

GUAN_KA* MyTinyXmlParser::GetGuanKa() {
    // A load that yields no level leaves slot 0 invalid, so the next call reads the file again and
    // logs again.
    if (gGuanKa[0].bValid) return gGuanKa;
    std::memset(gGuanKa, 0, sizeof gGuanKa);
    TiXmlDocument document;
    if (!LoadDocument(kGuanKaFile, &document, false)) return gGuanKa;
    // The root's first element is the level count. Here it serves only as the starting point: the
    // levels are its following siblings, and their number is not compared with it.
    TiXmlElement* count = document.RootElement()->FirstChildElement();
    if (!count) {
        engine::DebugLog("MyTinyXmlParser: %s: the root has no elements; no levels", kGuanKaFile);
        return gGuanKa;
    }
    int index = 0;
    int entry = 1;
    for (TiXmlElement* level = count->NextSiblingElement(); level; level = level->NextSiblingElement(), ++entry) {
        // Reached only when a further entry exists, so a file with exactly MAX_GUANKA levels logs
        // nothing.
        if (index == MAX_GUANKA) {
            engine::DebugLog("MyTinyXmlParser: %s: more than %d levels; level entries from %d on are left out",
                             kGuanKaFile, MAX_GUANKA, entry);
            break;
        }
        // Must be set before ReadLevel, which takes its log position from this shared place.
        gLevelPlace.entry = entry;
        if (!ReadLevel(level, gGuanKa, index)) {
            // Removes the half-read level and keeps those before it: if the third entry is broken,
            // slots 0 and 1 stay valid and slot 2 marks the end.
            std::memset(&gGuanKa[index], 0, sizeof(GUAN_KA));
            break;
        }
        ++index;
    }
    if (index == 0) engine::DebugLog("MyTinyXmlParser: %s: no levels", kGuanKaFile);
    return gGuanKa;
}

CHENGJIU* MyTinyXmlParser::GetChengJiu() {
    if (gChengJiu[0].bValid) return gChengJiu;
    std::memset(gChengJiu, 0, sizeof gChengJiu);
    TiXmlDocument document;
    if (!LoadDocument(kChengJiuFile, &document, false)) return gChengJiu;
    int index = 0;
    int entry = 1;
    // This file has no leading count, so the first child of the root is already an achievement.
    for (TiXmlElement* item = document.RootElement()->FirstChildElement(); item;
         item = item->NextSiblingElement(), ++entry) {
        if (index == MAX_CHENGJIU) {
            engine::DebugLog("MyTinyXmlParser: %s: more than %d achievements; entries from %d on are left out",
                             kChengJiuFile, MAX_CHENGJIU, entry);
            break;
        }
        Place place{kChengJiuFile, "achievement entry", entry};
        if (!ReadChengJiu(item, place, &gChengJiu[index])) {
            // The cleared slot ends the table for readers and for CheckChengJiuTable, which stops
            // at the first entry without bValid.
            std::memset(&gChengJiu[index], 0, sizeof(CHENGJIU));
            break;
        }
        ++index;
    }
    if (index == 0) engine::DebugLog("MyTinyXmlParser: %s: no achievements", kChengJiuFile);
    CheckChengJiuTable();
    return gChengJiu;
}

std::string MyTinyXmlParser::GetHelp(int page) {
    TiXmlDocument document;
    if (!LoadDocument(kHelpFile, &document, true)) return {};
    // Page 1 is the second element of the root; any other number gives the first.
    int wanted = page == 1 ? 1 : 0;
    TiXmlElement* element = document.RootElement()->FirstChildElement();
    for (int i = 0; i < wanted && element; ++i) element = element->NextSiblingElement();
    if (!element) {
        engine::DebugLog("MyTinyXmlParser: %s: help page %d (element %d of the root) is missing; the page is empty",
                         kHelpFile, wanted, wanted + 1);
        return {};
    }
    // The page's text, also when comments or CDATA sections split it.
    std::string text;
    for (const TiXmlNode* node = element->FirstChild(); node; node = node->NextSibling())
        if (const TiXmlText* part = node->ToText()) text += part->Value();
    if (text.empty())
        engine::DebugLog("MyTinyXmlParser: %s: help page %d (element %d of the root) has no text", kHelpFile, wanted,
                         wanted + 1);
    return text;
}

void MyTinyXmlParser::ClearCache() {
    // The arrays themselves stay, so pointers handed out earlier remain valid but show empty
    // entries until the next GetGuanKa or GetChengJiu fills the same memory again.
    std::memset(gGuanKa, 0, sizeof gGuanKa);
    std::memset(gChengJiu, 0, sizeof gChengJiu);
}
