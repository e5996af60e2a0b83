// Fonts: the font-name table, TrueType text rendering and AngelCode bitmap fonts.
//
// Owns the table that maps the font names the game uses ("Thonburi",
// "Verdana", "Verdana-Bold", ...) to installed fonts (Noto Sans CJK SC, found
// through fontconfig: face 2 of the Debian collection), the open TrueType faces (SDL_ttf), and the parsed
// bitmap fonts. Text is rendered white into a `Texture`; labels tint it with
// their colour. Called by the scene graph's labels; calls FileUtils, the
// texture cache and the log.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Texture.h"
#include "engine/base/Geometry.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

struct FontFace {
    std::string path;
    int faceIndex = 0;
};

// Where a font name is found: one table for the whole program.
class FontTable {
public:
    static FontTable& Instance();

    // The installed face for a font name. A name ending in ".ttf"/".ttc"/".otf"
    // is an asset or an absolute path; other names go through the table, and an
    // unknown name uses the regular face (logged once per name).
    FontFace Resolve(std::string_view fontName);
    void Map(std::string fontName, FontFace face);
    // The installed Noto Sans CJK SC faces, found through fontconfig, else in
    // the usual font folders, else in the assets' "fonts/" folder.
    const FontFace& RegularFace() const { return regular_; }
    const FontFace& BoldFace() const { return bold_; }

private:
    FontTable();
    FontFace regular_;
    FontFace bold_;
    std::map<std::string, FontFace, std::less<>> table_;
    std::vector<std::string> reportedUnknown_;
};

struct TextStyle {
    std::string fontName = "Thonburi";
    float fontSize = 24.0f;
    // 0 x 0: the text takes the size it needs. A width wraps lines at that width;
    // a height fixes the box, and text that does not fit is cut at the bottom.
    Size dimensions;
    TextHAlignment hAlignment = TextHAlignment::Center;
    TextVAlignment vAlignment = TextVAlignment::Top;
    bool operator==(const TextStyle&) const = default;
};

// Renders UTF-8 text (with "\n" line breaks) into a white-on-transparent
// texture. Answers an empty 0 x 0 texture when the font cannot be opened
// (with one log line per font).
std::shared_ptr<Texture> RenderText(std::string_view text, const TextStyle& style);
// Closes every open TrueType face; they reopen on demand.
void CloseAllFonts();

struct BitmapGlyph {
    Rect rect;  // in the page picture, pixels, origin top-left
    float xOffset = 0.0f;
    float yOffset = 0.0f;
    float xAdvance = 0.0f;
};

// An AngelCode BMFont text-format font with one page.
struct BitmapFont {
    std::shared_ptr<Texture> page;
    float lineHeight = 0.0f;
    float base = 0.0f;
    std::map<char32_t, BitmapGlyph> glyphs;
    std::map<std::pair<char32_t, char32_t>, float> kerning;

    // Cached by asset name; nullptr with a log line when the file or its picture is missing or bad.
    static std::shared_ptr<BitmapFont> Load(std::string_view fntName);
    // Parses the text of a .fnt; the page picture is resolved against folder.
    static std::shared_ptr<BitmapFont> Parse(std::string_view text, std::string_view folder,
                                             std::string_view fontName);
    static void ClearCache();
    // Forgets the fonts that no label holds (called by TextureCache::RemoveUnusedTextures).
    static void RemoveUnused();
};

}  // namespace engine
