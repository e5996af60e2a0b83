// Pictures in memory, the texture cache and the sprite-frame cache.
//
// Owns every picture the scene graph draws: a `Texture` is an RGBA image kept
// in memory plus a slot where the backend keeps its own copy (an SDL texture),
// so that nothing above this header sees SDL. Pictures are loaded with
// SDL_image through `FileUtils`; sprite sheets are an Apple property list
// beside their picture. Called by the scene graph (sprites, labels, menus) and
// by the backend (which uploads and draws them); calls FileUtils and the log.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// The backend's copy of a texture (e.g. an SDL_Texture); destroyed with it.
class TextureBinding {
public:
    virtual ~TextureBinding() = default;
};

class Texture {
public:
    // Pixels are 8-bit R, G, B, A in memory order, rows top to bottom.
    Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    Size ContentSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    const std::uint8_t* Pixels() const { return pixels_.data(); }
    const std::string& Name() const { return name_; }
    // Counts changes of the pixels, so that the backend knows when to upload again.
    std::uint64_t Version() const { return version_; }
    void ReplacePixels(int width, int height, std::vector<std::uint8_t> rgba);
    // Counts pixel changes of all textures.
    static std::uint64_t PixelsRevision() { return pixelsRevision_; }

    // Backend slot; the backend creates it on first draw.
    TextureBinding* Binding() const { return binding_.get(); }
    void SetBinding(std::unique_ptr<TextureBinding> binding) const { binding_ = std::move(binding); }

    // Decodes a picture file (PNG, JPEG) at a full path; nullptr with a log line on failure.
    static std::shared_ptr<Texture> LoadFile(const std::string& fullPath);

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> pixels_;
    std::string name_;
    std::uint64_t version_ = 1;
    mutable std::unique_ptr<TextureBinding> binding_;
    static inline std::uint64_t pixelsRevision_ = 1;
};

// Pictures by asset name. Sprites hold shared references; a texture that only
// the cache still holds is "unused" and can be dropped between screens.
class TextureCache {
public:
    static TextureCache& Instance();

    // Loads once per full path; nullptr (with a log line) when missing or undecodable.
    std::shared_ptr<Texture> AddImage(std::string_view name);
    std::shared_ptr<Texture> Find(std::string_view name) const;
    void RemoveTexture(std::string_view name);
    // Drops every texture that no sprite, frame or label holds any more.
    void RemoveUnusedTextures();
    void RemoveAll();
    std::size_t Count() const { return textures_.size(); }

private:
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;  // by full path
};

// A named rectangle of a texture (a frame of a sprite sheet, or a whole picture).
struct SpriteFrame {
    std::shared_ptr<Texture> texture;
    Rect rect;  // in the picture's pixels, origin top-left
    Vec2 anchor{0.5f, 0.5f};
    std::string name;
    std::string sheet;  // full path of the sheet it came from; empty for loose frames

    static std::shared_ptr<SpriteFrame> WholeTexture(std::shared_ptr<Texture> texture);
};

// Frames of every loaded sprite sheet by frame name.
class SpriteFrameCache {
public:
    static SpriteFrameCache& Instance();

    // Reads NAME.plist and its picture; answers whether the sheet could be used.
    // A frame name that is already known keeps its first frame (one log line).
    // Loading the same sheet again does nothing.
    bool AddSpriteFramesWithFile(std::string_view plistName);
    // Parses a sheet from memory; the picture name is resolved against folder.
    bool AddSpriteFramesFromData(std::string_view plistText, std::string_view folder,
                                 std::string_view sheetName);
    void AddSpriteFrame(std::shared_ptr<SpriteFrame> frame);
    // nullptr with a log line when the name is unknown.
    std::shared_ptr<SpriteFrame> SpriteFrameByName(std::string_view name) const;
    bool Has(std::string_view name) const { return frames_.find(name) != frames_.end(); }
    // Drops the frames that no sprite or menu item shows any more.
    void RemoveUnusedSpriteFrames();
    void RemoveAll();
    std::size_t Count() const { return frames_.size(); }

private:
    std::map<std::string, std::shared_ptr<SpriteFrame>, std::less<>> frames_;
    std::vector<std::string> loadedSheets_;  // full paths
};

}  // namespace engine
