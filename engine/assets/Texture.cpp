/*
 * Turns picture files and sprite-sheet property lists into shared `Texture` and `SpriteFrame`
 * objects, kept by two process-wide caches. A sheet passes through path lookup, parsing, loading
 * of its picture by the texture cache and a check of its frames, and only then are frames stored
 * by name. Each frame holds a shared reference to its texture, so a cached frame keeps its picture
 * in use. To free memory between screens, release unused frames first and unused textures after
 * them. Failures are answered with nullptr or false, not with exceptions of this code's own.
 */
#include "engine/assets/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Font.h"
#include "engine/assets/PropertyList.h"
#include "engine/base/Log.h"

namespace engine {

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(width), height_(height), pixels_(std::move(rgba)), name_(std::move(name)) {
    // The width is widened to size_t before multiplying, so a large picture does not overflow int.
    // A 2x2 picture needs 2 * 2 * 4 = 16 bytes; with any other count the texture stays usable as
    // an empty 0x0 one that keeps its name.
    if (pixels_.size() != static_cast<std::size_t>(width_) * height_ * 4) {
        DebugLog("Texture %s: %zu bytes do not make %dx%d pixels; left empty", name_.c_str(),
                 pixels_.size(), width_, height_);
        width_ = height_ = 0;
        pixels_.clear();
    }
}

// The size may change along with the pixels. Both counters move only after a successful
// replacement: `version_` tells that this texture changed, the static `pixelsRevision_` that some
// texture did. A refused replacement leaves size, pixels and counters as they were.
void Texture::ReplacePixels(int width, int height, std::vector<std::uint8_t> rgba) {
    if (rgba.size() != static_cast<std::size_t>(width) * height * 4) {
        DebugLog("Texture %s: replacement of %zu bytes does not make %dx%d pixels; kept the old picture",
                 name_.c_str(), rgba.size(), width, height);
        return;
    }
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
    ++pixelsRevision_;
}

std::shared_ptr<Texture> Texture::LoadFile(const std::string& fullPath) {
    SDL_Surface* loaded = IMG_Load(fullPath.c_str());
    if (!loaded) {
        DebugLog("Texture: cannot decode picture %s: %s", fullPath.c_str(), IMG_GetError());
        return nullptr;
    }
    // RGBA32 names the byte order in memory, so the bytes come out as R, G, B, A on little- and
    // big-endian machines alike. The conversion makes a new surface, which is why the loaded one
    // can be freed before the result is checked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        DebugLog("Texture: cannot convert picture %s: %s", fullPath.c_str(), SDL_GetError());
        return nullptr;
    }
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because a surface row takes `pitch` bytes, which may include
    // padding, while `Texture` expects exactly width * 4 bytes per row.
    for (int row = 0; row < rgba->h; ++row) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(row) * rgba->w * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(row) * rgba->pitch,
                    static_cast<std::size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    // The surface still supplies the width and height here, so it is freed only afterwards.
    auto texture = std::make_shared<Texture>(rgba->w, rgba->h, std::move(pixels), fullPath);
    SDL_FreeSurface(rgba);
    return texture;
}

TextureCache& TextureCache::Instance() {
    static TextureCache instance;
    return instance;
}

// The key is the resolved path, so two names that lead to the same file share one texture. A
// failed load is not remembered, and the next call tries the file again.
std::shared_ptr<Texture> TextureCache::AddImage(std::string_view name) {
    std::string fullPath = FileUtils::Instance().FullPathForFilename(name);
    if (fullPath.empty()) {
        DebugLog("TextureCache: picture %.*s not found along the asset search paths",
                 static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    if (auto found = textures_.find(fullPath); found != textures_.end()) return found->second;
    auto texture = Texture::LoadFile(fullPath);
    if (texture) textures_.emplace(fullPath, texture);
    return texture;
}

// Looks up without loading. An unresolved name gives an empty path, which AddImage never stores as
// a key, so it ends as nullptr too.
std::shared_ptr<Texture> TextureCache::Find(std::string_view name) const {
    std::string fullPath = FileUtils::Instance().FullPathForFilename(name);
    auto found = textures_.find(fullPath);
    return found == textures_.end() ? nullptr : found->second;
}

// Gives up the cache's reference only. Sprites and frames that hold the texture keep it alive, and
// a later AddImage then loads a second, separate copy.
void TextureCache::RemoveTexture(std::string_view name) {
    std::string fullPath = FileUtils::Instance().FullPathForFilename(name);
    if (auto found = textures_.find(fullPath); found != textures_.end()) textures_.erase(found);
}

void TextureCache::RemoveUnusedTextures() {
    // Bitmap fonts that no label shows hold their page pictures; let those go first.
    BitmapFont::RemoveUnused();
    // A use count of 1 means that the map holds the last reference. Frames stored in
    // SpriteFrameCache count as users, so RemoveUnusedSpriteFrames has to run before this for
    // their pictures to go.
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second.use_count() == 1) it = textures_.erase(it);
        else ++it;
    }
}

void TextureCache::RemoveAll() { textures_.clear(); }

// The frame is not entered in the frame cache. Its sheet stays empty, which marks it as loose, and
// its anchor stays at the centre. Size and name are read before the texture pointer is moved away.
std::shared_ptr<SpriteFrame> SpriteFrame::WholeTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    auto frame = std::make_shared<SpriteFrame>();
    frame->rect = Rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    frame->name = texture->Name();
    frame->texture = std::move(texture);
    return frame;
}

SpriteFrameCache& SpriteFrameCache::Instance() {
    static SpriteFrameCache instance;
    return instance;
}

bool SpriteFrameCache::AddSpriteFramesWithFile(std::string_view plistName) {
    std::string fullPath = FileUtils::Instance().FullPathForFilename(plistName);
    if (fullPath.empty()) {
        DebugLog("SpriteFrameCache: sprite sheet %.*s not found along the asset search paths",
                 static_cast<int>(plistName.size()), plistName.data());
        return false;
    }
    // A sheet counts as loaded by its full path, the same string that is handed on below as the
    // sheet name and recorded on success.
    for (const std::string& loaded : loadedSheets_) {
        if (loaded == fullPath) return true;
    }
    auto data = FileUtils::Instance().GetFileData(fullPath);
    if (!data) return false;
    std::string folder = std::filesystem::path(fullPath).parent_path().string();
    return AddSpriteFramesFromData(*data, folder, fullPath);
}

bool SpriteFrameCache::AddSpriteFramesFromData(std::string_view plistText, std::string_view folder,
                                               std::string_view sheetName) {
    const std::string sheet(sheetName);
    std::string error;
    auto root = ParsePropertyList(plistText, error);
    if (!root || root->type != PlistValue::Type::Dict) {
        DebugLog("SpriteFrameCache: sheet %s is not a property list dictionary: %s", sheet.c_str(),
                 error.empty() ? "root is not a dict" : error.c_str());
        return false;
    }
    const PlistValue* frames = root->Find("frames");
    const PlistValue* textureName = root->Find("texture");
    if (!frames || frames->type != PlistValue::Type::Dict || !textureName ||
        textureName->type != PlistValue::Type::String || textureName->text.empty()) {
        DebugLog("SpriteFrameCache: sheet %s needs a 'frames' dict and a 'texture' string", sheet.c_str());
        return false;
    }
    // A format that is not a number gives nullopt, which also differs from 1, so it is logged as
    // well. Loading goes on in either case.
    if (const PlistValue* format = root->Find("format"); format && format->AsInteger() != 1) {
        DebugLog("SpriteFrameCache: sheet %s has format %s; reading it as format 1", sheet.c_str(),
                 format->text.c_str());
    }
    // The picture's name is relative to the sheet's folder; absolute names are taken as they are.
    std::filesystem::path picture(textureName->text);
    std::string pictureName = picture.is_absolute() || folder.empty()
                                  ? picture.string()
                                  : (std::filesystem::path(folder) / picture).string();
    auto texture = TextureCache::Instance().AddImage(pictureName);
    if (!texture) {
        DebugLog("SpriteFrameCache: sheet %s: its picture %s cannot be loaded", sheet.c_str(),
                 pictureName.c_str());
        return false;
    }
    // Check every frame before adding any, so that a bad sheet changes nothing.
    std::vector<std::shared_ptr<SpriteFrame>> parsed;
    for (const auto& item : frames->dict) {
        // Not a structured binding: lambdas may capture those only from C++20 compilers on (clang 16).
        const std::string& name = item.first;
        const PlistValue& entry = item.second;
        // Keeps two cases apart: a missing field takes the fallback, while a field of the wrong
        // type gives nullopt and so rejects the sheet.
        auto number = [&](const char* key, long long fallback) -> std::optional<long long> {
            const PlistValue* field = entry.Find(key);
            if (!field) return fallback;
            return field->AsInteger();
        };
        // The fallback -1 fails the checks below, which makes all four rectangle fields mandatory.
        // The anchors are optional and fall back to 500, the centre.
        auto x = number("x", -1), y = number("y", -1), w = number("width", -1), h = number("height", -1);
        auto ax = number("anchorX1000", 500), ay = number("anchorY1000", 500);
        // Width and height are compared with the room left instead of adding them to x and y,
        // since a huge value in the file could overflow the sum. In a picture 100 wide, x = 90
        // leaves 10, so width 10 passes and width 20 is refused.
        if (entry.type != PlistValue::Type::Dict || !x || !y || !w || !h || !ax || !ay || *x < 0 ||
            *y < 0 || *w <= 0 || *h <= 0 || *w > texture->Width() - *x || *h > texture->Height() - *y) {
            DebugLog("SpriteFrameCache: sheet %s: frame %s has no valid rectangle inside its %dx%d picture; "
                     "sheet not loaded",
                     sheet.c_str(), name.c_str(), texture->Width(), texture->Height());
            return false;
        }
        auto frame = std::make_shared<SpriteFrame>();
        frame->texture = texture;
        frame->rect = Rect(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*w),
                           static_cast<float>(*h));
        // Anchors are stored in thousandths, so 250 becomes 0.25.
        frame->anchor = Vec2(static_cast<float>(*ax) / 1000.0f, static_cast<float>(*ay) / 1000.0f);
        frame->name = name;
        frame->sheet = sheet;
        parsed.push_back(std::move(frame));
    }
    // A clash of names does not fail the sheet: the earlier frame stays and the remaining ones are
    // still added. The sheet is recorded only now, so a failed one can be tried again.
    for (auto& frame : parsed) AddSpriteFrame(std::move(frame));
    loadedSheets_.push_back(sheet);
    return true;
}

// The first frame under a name wins in every case; the sheet comparison decides only whether the
// clash is logged.
void SpriteFrameCache::AddSpriteFrame(std::shared_ptr<SpriteFrame> frame) {
    if (!frame) return;
    auto found = frames_.find(frame->name);
    if (found != frames_.end()) {
        // The same sheet loaded again after some of its frames were released is no clash.
        if (frame->sheet.empty() || found->second->sheet != frame->sheet) {
            DebugLog("SpriteFrameCache: frame %s of %s is already defined by %s; keeping the first",
                     frame->name.c_str(), frame->sheet.c_str(), found->second->sheet.c_str());
        }
        return;
    }
    frames_.emplace(frame->name, std::move(frame));
}

// The returned reference raises the use count, which protects the frame from
// RemoveUnusedSpriteFrames for as long as the caller keeps it.
std::shared_ptr<SpriteFrame> SpriteFrameCache::SpriteFrameByName(std::string_view name) const {
    auto found = frames_.find(name);
    if (found == frames_.end()) {
        DebugLog("SpriteFrameCache: no frame named %.*s", static_cast<int>(name.size()), name.data());
        return nullptr;
    }
    return found->second;
}

void SpriteFrameCache::RemoveUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // Losing a single frame is enough to forget its sheet. If one of three frames goes, the
        // next AddSpriteFramesWithFile parses the sheet again, adds the missing one and silently
        // keeps the other two. The sheet name is read through the iterator, so this must come
        // before the erase.
        if (it->second.use_count() == 1) {
            // Its sheet may be loaded again later to bring the frame back.
            std::erase(loadedSheets_, it->second->sheet);
            it = frames_.erase(it);
        } else {
            ++it;
        }
    }
}

// Both containers must be emptied together: a sheet still listed as loaded would make
// AddSpriteFramesWithFile answer true without bringing its frames back.
void SpriteFrameCache::RemoveAll() {
    frames_.clear();
    loadedSheets_.clear();
}

}  // namespace engine
