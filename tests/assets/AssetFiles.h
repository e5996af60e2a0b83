// Shared helpers of the asset checks: where the generated and hand-written
// assets live, reading files, and the sprite-sheet property lists.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/PropertyList.h"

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

// Reads the property list of a sprite sheet through the engine's own reader
// (the one the sprite-frame cache uses): frames with their rectangles, the
// texture file name and the format number; -1 for a number that is missing.
inline SheetInfo ReadSheet(const std::filesystem::path& plist) {
    SheetInfo info;
    std::string error;
    std::optional<engine::PlistValue> root = engine::ParsePropertyList(Slurp(plist), error);
    if (!root || root->type != engine::PlistValue::Type::Dict) return info;
    auto integer = [](const engine::PlistValue* value) -> long {
        std::optional<long long> number = value ? value->AsInteger() : std::nullopt;
        return number ? long(*number) : -1;
    };
    if (const engine::PlistValue* texture = root->Find("texture")) info.texture = texture->text;
    info.format = integer(root->Find("format"));
    if (const engine::PlistValue* frames = root->Find("frames")) {
        for (const auto& [name, fields] : frames->dict) {
            info.frames[name] = Rect{integer(fields.Find("x")), integer(fields.Find("y")),
                                     integer(fields.Find("width")), integer(fields.Find("height"))};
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
