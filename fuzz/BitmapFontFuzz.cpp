// Fuzz target: bitmap font descriptions (AngelCode .fnt text) over a page
// picture (named as in the game's font and the seeds). Promise checked: a
// font that loads has every glyph inside its page.
#include <cstdint>
#include <string>

#include "engine/assets/Font.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        for (const char* name : {"page.png", "number.png"}) fuzz::WritePicture(name, 512, 256);
        return true;
    }();
    (void)ready;
    if (auto font = engine::BitmapFont::Parse(fuzz::Text(data, size), fuzz::Folder(), "fuzz.fnt")) {
        fuzz::Require(font->page != nullptr, "a font without its page");
        for (const auto& [id, glyph] : font->glyphs) {
            fuzz::Require(glyph.rect.origin.x >= 0 && glyph.rect.origin.y >= 0 &&
                              glyph.rect.MaxX() <= float(font->page->Width()) &&
                              glyph.rect.MaxY() <= float(font->page->Height()),
                          "a glyph outside its page");
        }
    }
    fuzz::ForgetPictures();
    return 0;
}
