// Fuzz target: the XML data files (guanka.xml, cj.xml, help.xml) through the
// game's own reader, and the nesting check that guards TinyXML. The input is
// each of the three files in turn. Promises checked: every text field read
// ends with a zero byte inside its field and is not cut inside a UTF-8
// character; the nesting the check measures is never below the nesting
// TinyXML builds.
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include <tinyxml.h>

#include "Classes/Data/MyTinyXmlParser.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/XmlCheck.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Ends with a zero byte inside the field, and the text before it does not
// end inside a UTF-8 sequence (texts too long are cut at a whole character).
void CheckField(const char* field, std::size_t size) {
    const char* end = static_cast<const char*>(std::memchr(field, 0, size));
    fuzz::Require(end != nullptr, "a text field without its ending zero");
    const auto* text = reinterpret_cast<const unsigned char*>(field);
    std::size_t length = static_cast<std::size_t>(end - field), continuation = 0;
    while (continuation < length && continuation < 4 && (text[length - 1 - continuation] & 0xC0) == 0x80)
        ++continuation;
    if (continuation == length) {
        fuzz::Require(continuation == 0, "a text field that is only UTF-8 continuation bytes");
        return;
    }
    const unsigned char lead = text[length - 1 - continuation];
    const std::size_t wanted = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    fuzz::Require(continuation == wanted, "a text field cut inside a UTF-8 character");
}

// The deepest nesting of elements in TinyXML's tree, walked without recursion.
int TreeDepth(const TiXmlDocument& document) {
    int deepest = 0, depth = 0;
    const TiXmlNode* node = document.FirstChild();
    while (node) {
        if (node->ToElement()) deepest = std::max(deepest, depth + 1);
        if (node->FirstChild()) {
            if (node->ToElement()) ++depth;
            node = node->FirstChild();
            continue;
        }
        while (node && !node->NextSibling()) {
            node = node->Parent();
            if (node && node->ToElement()) --depth;
            if (node == &document) node = nullptr;
        }
        if (node) node = node->NextSibling();
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::FileUtils::Instance().SetSearchPaths({fuzz::Folder()});
        return true;
    }();
    (void)ready;
    const std::string_view text = fuzz::Text(data, size);

    if (!engine::XmlTextTrouble(text)) {
        TiXmlDocument document;
        document.Parse(std::string(text).c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        fuzz::Require(TreeDepth(document) <= engine::XmlElementDepth(text),
                      "TinyXML nests deeper than the check measured");
    }

    // The same text as each file, the others missing.
    for (const char* file : {MyTinyXmlParser::kGuanKaFile, MyTinyXmlParser::kChengJiuFile, MyTinyXmlParser::kHelpFile}) {
        std::filesystem::remove(std::filesystem::path(fuzz::Folder()) / MyTinyXmlParser::kGuanKaFile);
        std::filesystem::remove(std::filesystem::path(fuzz::Folder()) / MyTinyXmlParser::kChengJiuFile);
        std::filesystem::remove(std::filesystem::path(fuzz::Folder()) / MyTinyXmlParser::kHelpFile);
        fuzz::WriteFile(file, text);
        MyTinyXmlParser::ClearCache();
        (void)MyTinyXmlParser::GetGuanKaCount();
        const GUAN_KA* levels = MyTinyXmlParser::GetGuanKa();
        for (int i = 0; i < MAX_GUANKA && levels[i].bValid; ++i) {
            CheckField(levels[i].szName, sizeof levels[i].szName);
            CheckField(levels[i].szCondition1, sizeof levels[i].szCondition1);
            CheckField(levels[i].szCondition2, sizeof levels[i].szCondition2);
            CheckField(levels[i].szCondition3, sizeof levels[i].szCondition3);
        }
        const CHENGJIU* achievements = MyTinyXmlParser::GetChengJiu();
        for (int i = 0; i < MAX_CHENGJIU && achievements[i].bValid; ++i) {
            CheckField(achievements[i].szName, sizeof achievements[i].szName);
            CheckField(achievements[i].szKey, sizeof achievements[i].szKey);
            CheckField(achievements[i].szDescription, sizeof achievements[i].szDescription);
        }
        for (int page : {0, 1}) (void)MyTinyXmlParser::GetHelp(page);
    }
    return 0;
}
