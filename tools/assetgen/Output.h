// Files the asset generator writes: pictures (PNG, JPEG), sprite sheets with
// their property lists, and plain text files, all below one output folder.
//
// A sprite sheet collects named frames, packs them on shelves without
// rotation or trimming, and writes NAME.png beside NAME.plist in the Apple XML
// property-list form the engine reads (frames with x, y, width, height;
// texture; format 1). Sheets are kept after writing so that the preview
// pictures can be composed from exactly the frames the game will load.
#pragma once

#include "tools/assetgen/Canvas.h"

#include <map>
#include <string>
#include <vector>

namespace assetgen {

struct FrameRect {
    int x, y, width, height;
};

class Sheet {
public:
    explicit Sheet(std::string path) : path_(std::move(path)) {}
    // Adds a frame; a name already in this sheet is a generator bug.
    void Add(const std::string& name, const Surface& picture);
    bool Has(const std::string& name) const { return pictures_.count(name) != 0; }
    const Surface& Get(const std::string& name) const;
    const std::string& Path() const { return path_; }
    const std::map<std::string, Surface>& Frames() const { return pictures_; }
    // Packs and writes "<path>.png" and "<path>.plist" below the output folder.
    void Write(const std::string& outDir);
    const std::map<std::string, FrameRect>& Rects() const { return rects_; }
    const Surface& Texture() const { return texture_; }

private:
    std::string path_;  // relative, without extension, e.g. "Image/MJ_new/mjtt"
    std::map<std::string, Surface> pictures_;
    std::map<std::string, FrameRect> rects_;
    Surface texture_;
};

void EnsureParent(const std::string& path);
void WritePng(const std::string& outDir, const std::string& relPath, const Surface& s);
void WriteJpeg(const std::string& outDir, const std::string& relPath, const Surface& s, int quality = 90);
void WriteText(const std::string& outDir, const std::string& relPath, const std::string& text);

}  // namespace assetgen
