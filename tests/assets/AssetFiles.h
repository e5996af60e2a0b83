// Shared helpers of the asset checks: where the generated and hand-written
// assets live, reading files, and the sprite-sheet property lists.
#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace assettest {

inline std::string Slurp(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The asset as the game finds it: generated first, then hand-written.
inline std::optional<std::filesystem::path> Find(const std::string& name) {
    for (const char* dir : {XUEZHAN_GENERATED_ASSETS, XUEZHAN_SOURCE_RESOURCES}) {
        std::filesystem::path p = std::filesystem::path(dir) / name;
        if (std::filesystem::is_regular_file(p)) return p;
    }
    return std::nullopt;
}

inline std::vector<std::string> Lines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        lines.push_back(line);
    }
    return lines;
}

struct Rect {
    long x = 0, y = 0, width = 0, height = 0;
};

struct SheetInfo {
    bool parsed = false;
    std::string texture;
    long format = 0;
    std::map<std::string, Rect> frames;
};

inline long IntegerOf(const TiXmlElement* e) {
    return (e && e->GetText()) ? std::stol(e->GetText()) : -1;
}

// Reads the property list of a sprite sheet: frames with their rectangles,
// the texture file name and the format number.
inline SheetInfo ReadSheet(const std::filesystem::path& plist) {
    SheetInfo info;
    std::string text = Slurp(plist);
    TiXmlDocument doc;
    doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (doc.Error()) return info;
    const TiXmlElement* root = doc.RootElement();
    const TiXmlElement* dict = root ? root->FirstChildElement("dict") : nullptr;
    if (!dict) return info;
    for (const TiXmlElement* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const TiXmlElement* value = key->NextSiblingElement();
        std::string k = key->GetText() ? key->GetText() : "";
        if (!value) break;
        if (k == "texture" && value->GetText()) info.texture = value->GetText();
        if (k == "format") info.format = IntegerOf(value);
        if (k != "frames") continue;
        for (const TiXmlElement* name = value->FirstChildElement("key"); name; name = name->NextSiblingElement("key")) {
            const TiXmlElement* fields = name->NextSiblingElement("dict");
            Rect r;
            for (const TiXmlElement* f = fields ? fields->FirstChildElement("key") : nullptr; f;
                 f = f->NextSiblingElement("key")) {
                std::string field = f->GetText() ? f->GetText() : "";
                long v = IntegerOf(f->NextSiblingElement());
                if (field == "x") r.x = v;
                if (field == "y") r.y = v;
                if (field == "width") r.width = v;
                if (field == "height") r.height = v;
            }
            info.frames[name->GetText() ? name->GetText() : ""] = r;
        }
    }
    info.parsed = true;
    return info;
}

// Width and height from a PNG header; nullopt when the file is no PNG.
inline std::optional<std::pair<long, long>> PngSize(const std::filesystem::path& path) {
    std::string bytes = Slurp(path);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    auto be32 = [&bytes](size_t at) {
        return (long(uint8_t(bytes[at])) << 24) | (long(uint8_t(bytes[at + 1])) << 16) |
               (long(uint8_t(bytes[at + 2])) << 8) | long(uint8_t(bytes[at + 3]));
    };
    return std::make_pair(be32(16), be32(20));
}

}  // namespace assettest
