#include "tools/assetgen/Pictures.h"

#include <tinyxml.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "engine/assets/XmlCheck.h"

namespace assetgen {

void ReadLevelNames(const std::string& guankaXml) {
    std::ifstream in(guankaXml, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + guankaXml);
    std::stringstream text;
    text << in.rdbuf();
    // The game's own check: TinyXML must never see text nested too deep.
    if (std::optional<std::string> trouble = engine::XmlTextTrouble(text.str()))
        throw std::runtime_error(guankaXml + ": " + *trouble);
    TiXmlDocument doc;
    doc.Parse(text.str().c_str(), nullptr, TIXML_ENCODING_UTF8);
    const TiXmlElement* root = doc.RootElement();
    if (doc.Error() || !root || !root->FirstChildElement()) throw std::runtime_error("cannot parse " + guankaXml);
    // As the game reads it: the first child is the count, each following one a level
    // whose first element is its number and whose second is its name.
    for (const TiXmlElement* level = root->FirstChildElement()->NextSiblingElement(); level;
         level = level->NextSiblingElement()) {
        const TiXmlElement* number = level->FirstChildElement();
        const TiXmlElement* name = number ? number->NextSiblingElement() : nullptr;
        if (number && name && number->GetText() && name->GetText()) {
            SetLevelName(std::atoi(number->GetText()), name->GetText());
        }
    }
}

}  // namespace assetgen
