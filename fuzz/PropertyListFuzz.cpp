// Fuzz target: sprite-sheet property lists, read as a tree and as a sheet of
// frames over a picture (named as in the game's sheets and the seeds).
#include <cstdint>
#include <string>

#include "engine/assets/PropertyList.h"
#include "engine/assets/Texture.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Visits every value without recursion, so that a deep tree is no trouble here.
std::size_t CountValues(const engine::PlistValue& root) {
    std::size_t count = 0;
    std::vector<const engine::PlistValue*> pending{&root};
    while (!pending.empty()) {
        const engine::PlistValue* value = pending.back();
        pending.pop_back();
        ++count;
        (void)value->AsInteger();
        for (const auto& [key, child] : value->dict) pending.push_back(&child);
        for (const auto& child : value->array) pending.push_back(&child);
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        for (const char* name : {"sheet.png", "menu.png", "mjtt.png", "chat.png", "guanka.png"})
            fuzz::WritePicture(name, 1024, 1024);
        return true;
    }();
    (void)ready;
    const std::string_view text = fuzz::Text(data, size);
    std::string error;
    auto root = engine::ParsePropertyList(text, error);
    if (root) {
        fuzz::Require(error.empty(), "a property list read with an error");
        fuzz::Require(CountValues(*root) > 0, "an empty tree");
    } else {
        fuzz::Require(!error.empty(), "a property list refused without a reason");
    }
    // A sheet that loads has every frame inside its picture.
    auto& cache = engine::SpriteFrameCache::Instance();
    if (cache.AddSpriteFramesFromData(text, fuzz::Folder(), "fuzz.plist")) {
        fuzz::Require(root.has_value(), "a sheet loaded from text that is no property list");
        const engine::PlistValue* frames = root->Find("frames");
        fuzz::Require(frames != nullptr, "a sheet loaded without frames");
        for (const auto& [name, entry] : frames->dict) {
            auto frame = cache.SpriteFrameByName(name);
            fuzz::Require(frame && frame->texture, "a frame of a loaded sheet is missing");
            const engine::Rect& r = frame->rect;
            fuzz::Require(r.origin.x >= 0 && r.origin.y >= 0 && r.size.width > 0 && r.size.height > 0 &&
                              r.MaxX() <= float(frame->texture->Width()) && r.MaxY() <= float(frame->texture->Height()),
                          "a frame outside its picture");
        }
    }
    cache.RemoveAll();
    fuzz::ForgetPictures();
    return 0;
}
