/*
 * Turns strings into textures, either by drawing TrueType text or by parsing bitmap fonts. For a
 * label, RenderText resolves the style's font name through FontTable, gets a face at the rounded
 * size from FontStore, lets LayOut split the text into lines, and copies the lines' coverage into
 * one RGBA buffer. Bitmap fonts take a separate path: Load finds the .fnt, Parse reads it and
 * fetches its page picture, and the result stays in a cache. The table, the store and the cache
 * are function-local statics, created on first use and shared by all callers without a lock.
 */
#include "engine/assets/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>

#include "engine/assets/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace engine {

namespace {

// Used for the faces found by file name; when fontconfig answers, the index comes from its match
// instead.
constexpr int kSimplifiedChineseFace = 2;

// Where Noto Sans CJK is usually installed, for systems without a usable fontconfig.
constexpr const char* kKnownFolders[] = {
    "/usr/share/fonts/opentype/noto", "/usr/share/fonts/noto-cjk", "/usr/share/fonts/google-noto-cjk",
    "/usr/share/fonts/OTF", "/usr/share/fonts/truetype/noto", "/usr/local/share/fonts", "/usr/share/fonts"};

// Asks fontconfig for Noto Sans CJK SC (regular or bold). Fontconfig answers
// its best substitute for anything; only a face that is Noto Sans CJK, or
// at least holds Chinese, is taken.
std::optional<FontFace> AskFontconfig(FcConfig* config, bool bold) {
    // A null configuration means fontconfig could not load; the caller then goes on to probe the
    // known folders.
    if (!config) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("Noto Sans CJK SC"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
    // Both substitutions must run before FcFontMatch: they apply the configuration's rules and
    // fill in the properties the pattern leaves open, and the matcher expects a pattern prepared
    // this way.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return std::nullopt;
    std::optional<FontFace> face;
    // These three pointers will refer to memory owned by match, so they are valid only until match
    // is destroyed below. The path is copied into face before that.
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcCharSet* characters = nullptr;
    int index = 0;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        // The result is not checked: a match without an index leaves index at 0, the first face of
        // the file.
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        const bool noto = FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
                          std::strstr(reinterpret_cast<const char*>(family), "Noto Sans CJK") != nullptr;
        // The second way to qualify: a font of another family is accepted if its character set
        // holds both sample characters.
        const bool chinese = FcPatternGetCharSet(match, FC_CHARSET, 0, &characters) == FcResultMatch &&
                             FcCharSetHasChar(characters, 0x4E2D) && FcCharSetHasChar(characters, 0x724C);
        if (noto || chinese) face = FontFace{reinterpret_cast<const char*>(file), index};
    }
    FcPatternDestroy(match);
    return face;
}

// Tries fontconfig, then the known folders in order, then the assets, and stops at the first hit.
// It answers a face even when nothing is found, so callers need no failure case.
FontFace FindInstalledFace(FcConfig* config, bool bold) {
    if (auto face = AskFontconfig(config, bold)) return *face;
    const char* file = bold ? "NotoSansCJK-Bold.ttc" : "NotoSansCJK-Regular.ttc";
    std::error_code error;
    for (const char* folder : kKnownFolders) {
        const std::filesystem::path candidate = std::filesystem::path(folder) / file;
        // The overload with an error code reports a missing or unreadable folder as false instead
        // of throwing, so the search just moves on.
        if (std::filesystem::is_regular_file(candidate, error)) return {candidate.string(), kSimplifiedChineseFace};
    }
    // Fonts shipped with the assets.
    std::string shipped = FileUtils::Instance().FullPathForFilename(std::string("fonts/") + file);
    if (!shipped.empty()) return {shipped, kSimplifiedChineseFace};
    DebugLog("Font: Noto Sans CJK %s is not installed; labels stay empty", bold ? "Bold" : "Regular");
    // This path was not found by the search above. It is returned so that the later open fails in
    // FontStore::Open, which logs it, and RenderText answers an empty texture.
    return {std::string(kKnownFolders[0]) + "/" + file, kSimplifiedChineseFace};
}

// The length test comes first because the sizes are unsigned: for a text shorter than the suffix
// the subtraction would wrap round.
bool EndsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Open TrueType faces by (path, face), each at the point size it was last
// asked for, plus the paths that failed to open. One FreeType face per font
// file, resized on demand (SDL_ttf's own open is an open and a resize): a face
// of the CJK fonts holds about a quarter of a megabyte of tables, and the
// screens ask for dozens of sizes. Labels are drawn once into a texture, so a
// resize's flushed glyph cache costs little.
struct FontStore {
    // The defaulted comparison orders by path, then by face, which is what std::map needs. Two
    // faces of one collection file are therefore two entries.
    struct Key {
        std::string path;
        int face;
        auto operator<=>(const Key&) const = default;
    };
    // size is the point size the font is set to now, and lets Open skip a resize when the same
    // size is asked for again.
    struct Opened {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    // Holds only fonts that opened; a failure adds no entry, so the next request tries the file
    // again.
    std::map<Key, Opened> fonts;
    // Serves only to log a path once. CloseAll leaves it alone, so reopening after that does not
    // repeat the message.
    std::vector<std::string> failedPaths;
    // True only after a TTF_Init that succeeded here, so that TTF_Quit is called once for it.
    bool initialised = false;

    ~FontStore() { CloseAll(); }

    // Fonts are closed before TTF_Quit because closing one still needs the library running.
    // Afterwards the map is empty and initialised is false, so a second call does nothing and the
    // next Open starts SDL_ttf again.
    void CloseAll() {
        for (auto& [key, open] : fonts) TTF_CloseFont(open.font);
        fonts.clear();
        if (initialised) {
            TTF_Quit();
            initialised = false;
        }
    }

    // Answers a font that the store keeps owning; callers must not close it. Sizes share one
    // handle: asking for a face at 24 and then at 32 returns the same pointer, now set to 32, so
    // finish measuring and drawing at one size before asking for another.
    TTF_Font* Open(const FontFace& face, int size) {
        Key key{face.path, face.faceIndex};
        if (auto found = fonts.find(key); found != fonts.end()) {
            Opened& open = found->second;
            if (open.size != size) {
                if (TTF_SetFontSize(open.font, size) != 0) {
                    DebugLog("Font: cannot size font %s to %d: %s", face.path.c_str(), size, TTF_GetError());
                    return nullptr;
                }
                // Recorded only after the resize succeeded, so a failed size is tried again at the
                // next request for it.
                open.size = size;
            }
            return open.font;
        }
        if (!initialised) {
            if (TTF_Init() != 0) {
                DebugLog("Font: SDL_ttf cannot start: %s", TTF_GetError());
                return nullptr;
            }
            initialised = true;
        }
        TTF_Font* font = TTF_OpenFontIndex(face.path.c_str(), size, face.faceIndex);
        if (!font) {
            // The test is by path alone, so two faces of the same bad file give one log line.
            if (std::find(failedPaths.begin(), failedPaths.end(), face.path) == failedPaths.end()) {
                failedPaths.push_back(face.path);
                DebugLog("Font: cannot open font %s (face %d): %s; its labels stay empty", face.path.c_str(),
                         face.faceIndex, TTF_GetError());
            }
            return nullptr;
        }
        fonts.emplace(std::move(key), Opened{font, size});
        return font;
    }
};

FontStore& Fonts() {
    static FontStore store;
    return store;
}

// One output line. LayOut fills in width, in pixels, only after all lines are split.
struct LineLayout {
    std::string text;
    int width = 0;
};

// A character whose metrics cannot be read counts as zero wide, so it never causes a line break by
// itself.
int GlyphAdvance(TTF_Font* font, char32_t c) {
    int advance = 0;
    if (TTF_GlyphMetrics32(font, static_cast<Uint32>(c), nullptr, nullptr, nullptr, nullptr, &advance) != 0) {
        return 0;
    }
    return advance;
}

// Measures the line as a whole, the way SDL_ttf lays it out, whereas the wrapping in LayOut adds
// up single advances; the two can differ slightly, for example through kerning.
int MeasureLine(TTF_Font* font, const std::string& text) {
    if (text.empty()) return 0;
    int width = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &width, nullptr) != 0) return 0;
    return width;
}

// Splits at "\n", then, with a wrap width, breaks each line greedily: after
// the last space that fits when there is one (Latin text), otherwise between
// any two characters (Chinese text has no spaces).
std::vector<LineLayout> LayOut(TTF_Font* font, std::string_view text, int wrapWidth) {
    std::vector<LineLayout> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        if (wrapWidth <= 0) {
            lines.push_back({std::string(paragraph), 0});
        } else {
            std::vector<char32_t> points = DecodeUtf8(paragraph);
            std::size_t lineStart = 0;
            // The test for lineStart == 0 lets an empty paragraph in once, so a blank line is kept
            // and takes up its height; the break at the bottom then ends the loop.
            while (lineStart < points.size() || lineStart == 0) {
                int width = 0;
                std::size_t i = lineStart;
                std::size_t lastSpace = std::string::npos;
                for (; i < points.size(); ++i) {
                    int advance = GlyphAdvance(font, points[i]);
                    // The first character of a line is taken even if it is wider than the box.
                    // Without i > lineStart the line would be empty, lineStart would not move and
                    // the loop would never end.
                    if (width + advance > wrapWidth && i > lineStart) break;
                    if (points[i] == U' ') lastSpace = i;
                    width += advance;
                }
                std::size_t lineEnd = i;
                std::size_t next = i;
                // Going back to a space is needed only when characters remain, since a tail that
                // fits is kept whole. A space at the very start of the line does not count, as
                // breaking there would give an empty line.
                if (i < points.size() && lastSpace != std::string::npos && lastSpace > lineStart) {
                    lineEnd = lastSpace;
                    // The space at the break belongs to neither line.
                    next = lastSpace + 1;
                }
                lines.push_back({EncodeUtf8({points.begin() + static_cast<std::ptrdiff_t>(lineStart),
                                             points.begin() + static_cast<std::ptrdiff_t>(lineEnd)}),
                                 0});
                lineStart = next;
                if (lineStart >= points.size()) break;
            }
        }
        if (end == std::string_view::npos) break;
        // When "\n" is the last character, start equals the text's size; substr allows that and
        // gives a final empty line.
        start = end + 1;
    }
    for (auto& line : lines) line.width = MeasureLine(font, line.text);
    return lines;
}

}  // namespace

// The first call runs the constructor, which loads the fontconfig configuration and may probe
// folders and assets. The faces are chosen then and not searched for again, so the asset search
// paths should be set before it if the fonts ship with the assets.
FontTable& FontTable::Instance() {
    static FontTable table;
    return table;
}

// A configuration of our own, destroyed after the two look-ups: the process
// keeps no fontconfig state.
FontTable::FontTable() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    regular_ = FindInstalledFace(config, false);
    bold_ = FindInstalledFace(config, true);
    // The faces hold their own copies of the paths, so they outlive the configuration.
    if (config) FcConfigDestroy(config);
    const FontFace& regular = regular_;
    const FontFace& bold = bold_;
    for (const char* name : {"Thonburi", "Verdana", "Arial", "Helvetica", "Marker Felt", "Courier"}) {
        table_.emplace(name, regular);
    }
    for (const char* name : {"Verdana-Bold", "Thonburi-Bold", "Arial-BoldMT", "Helvetica-Bold"}) {
        table_.emplace(name, bold);
    }
}

// Assignment replaces an existing entry, where the constructor's emplace would keep it. Textures
// already rendered are not touched; the new face counts from the next Resolve.
void FontTable::Map(std::string fontName, FontFace face) { table_[std::move(fontName)] = std::move(face); }

FontFace FontTable::Resolve(std::string_view fontName) {
    if (EndsWith(fontName, ".ttf") || EndsWith(fontName, ".ttc") || EndsWith(fontName, ".otf")) {
        std::string path = FileUtils::Instance().FullPathForFilename(fontName);
        // A file that is not found keeps the name as given, so a failed open is logged under the
        // name the caller used. Index 0 takes the first face of a collection.
        return {path.empty() ? std::string(fontName) : path, 0};
    }
    if (auto found = table_.find(fontName); found != table_.end()) return found->second;
    // Only the exact ending counts: an unmapped "Foo-Bold" gets the bold face, an unmapped
    // "Foo-BoldMT" the regular one.
    const bool bold = EndsWith(fontName, "-Bold");
    if (std::find(reportedUnknown_.begin(), reportedUnknown_.end(), fontName) == reportedUnknown_.end()) {
        reportedUnknown_.emplace_back(fontName);
        DebugLog("Font: font name '%.*s' is not in the font table; using Noto Sans CJK %s",
                 static_cast<int>(fontName.size()), fontName.data(), bold ? "Bold" : "Regular");
    }
    return bold ? bold_ : regular_;
}

std::shared_ptr<Texture> RenderText(std::string_view rawText, const TextStyle& style) {
    // Bad bytes show as replacement marks rather than cutting the text short.
    std::string cleaned;
    if (!IsValidUtf8(rawText)) {
        DebugLog("Font: label text is not valid UTF-8; bad bytes are shown as U+FFFD");
        // cleaned is declared outside this block because rawText views it from here on.
        cleaned = EncodeUtf8(DecodeUtf8(rawText));
        rawText = cleaned;
    }
    const std::string_view text = rawText;
    auto empty = [] { return std::make_shared<Texture>(0, 0, std::vector<std::uint8_t>{}, "text"); };
    // Rounded to whole points and kept at 1 or more: 23.5 becomes 24, and 0.3 becomes 1.
    const int size = std::max(1, static_cast<int>(std::lround(style.fontSize)));
    TTF_Font* font = Fonts().Open(FontTable::Instance().Resolve(style.fontName), size);
    if (!font) return empty();

    const int boxWidth = std::max(0, static_cast<int>(std::lround(style.dimensions.width)));
    const int boxHeight = std::max(0, static_cast<int>(std::lround(style.dimensions.height)));
    std::vector<LineLayout> lines = LayOut(font, text, boxWidth);
    // The larger of the two is used, so that lines do not run into each other in a font whose line
    // skip is less than its height.
    const int lineSkip = std::max(TTF_FontLineSkip(font), TTF_FontHeight(font));
    int textWidth = 0;
    for (const auto& line : lines) textWidth = std::max(textWidth, line.width);
    const int textHeight = static_cast<int>(lines.size()) * lineSkip;
    // Box and natural size are chosen separately for width and height. Text without any width and
    // without a box height gives height 0 and so an empty texture, while a full box around empty
    // text gives a transparent picture of that size.
    const int width = boxWidth > 0 ? boxWidth : textWidth;
    const int height = boxHeight > 0 ? boxHeight : (textWidth > 0 ? textHeight : 0);
    if (width <= 0 || height <= 0) return empty();

    // The cast comes first so that the product is computed in size_t rather than int. Zero bytes
    // make the buffer fully transparent.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4, 0);
    int top = 0;
    // top is negative when the text is taller than the box: with a height of 50 and 90 of text,
    // Center gives -20 and Bottom -40. The row test below drops what falls outside.
    if (style.vAlignment == TextVAlignment::Center) top = (height - textHeight) / 2;
    else if (style.vAlignment == TextVAlignment::Bottom) top = height - textHeight;
    const SDL_Color white{255, 255, 255, 255};
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const LineLayout& line = lines[index];
        // A blank line draws nothing, but index still counts it, so the lines after it keep their
        // place.
        if (line.text.empty()) continue;
        SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.text.c_str(), white);
        if (!rendered) continue;
        // RGBA32 means the bytes R, G, B, A in memory order on any machine, which is why the alpha
        // is read at offset 3 below.
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(rendered);
        if (!rgba) continue;
        // May also become negative, for a line wider than the texture; the column test then cuts
        // it on both sides when centred and on the left when right-aligned.
        int left = 0;
        if (style.hAlignment == TextHAlignment::Center) left = (width - rgba->w) / 2;
        else if (style.hAlignment == TextHAlignment::Right) left = width - rgba->w;
        const int lineTop = top + static_cast<int>(index) * lineSkip;
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            const int targetY = lineTop + y;
            if (targetY < 0 || targetY >= height) continue;
            // Rows are stepped by pitch, not by w * 4, because a surface may pad its rows.
            const auto* source = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * rgba->pitch;
            for (int x = 0; x < rgba->w; ++x) {
                const int targetX = left + x;
                if (targetX < 0 || targetX >= width) continue;
                std::uint8_t* target = pixels.data() + (static_cast<std::size_t>(targetY) * width + targetX) * 4;
                target[0] = target[1] = target[2] = 255;
                // Taking the larger alpha keeps glyph parts of the line above where two lines'
                // surfaces overlap; a plain copy would erase them with transparent pixels.
                target[3] = std::max(target[3], source[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    return std::make_shared<Texture>(width, height, std::move(pixels), "text");
}

// Pointers from FontStore::Open are dead after this. RenderText asks for its font anew on each
// call, so it is not affected.
void CloseAllFonts() { Fonts().CloseAll(); }

namespace {

// key=value pairs of one line of a .fnt file; values may be quoted.
std::map<std::string, std::string> ParseFntLine(std::string_view line, std::string& tag) {
    std::map<std::string, std::string> fields;
    std::size_t pos = 0;
    auto skipSpace = [&] {
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t' || line[pos] == '\r')) ++pos;
    };
    skipSpace();
    std::size_t tagEnd = line.find_first_of(" \t\r", pos);
    tag = std::string(line.substr(pos, tagEnd == std::string_view::npos ? std::string_view::npos : tagEnd - pos));
    pos = tagEnd == std::string_view::npos ? line.size() : tagEnd;
    while (pos < line.size()) {
        skipSpace();
        std::size_t eq = line.find('=', pos);
        // Without another '=' the rest of the line holds no pair and is ignored.
        if (eq == std::string_view::npos) break;
        std::string key(line.substr(pos, eq - pos));
        pos = eq + 1;
        std::string value;
        if (pos < line.size() && line[pos] == '"') {
            std::size_t close = line.find('"', pos + 1);
            // An unclosed quote takes the rest of the line. pos then ends one past the size, which
            // the loop condition turns into a normal end.
            if (close == std::string_view::npos) close = line.size();
            value = std::string(line.substr(pos + 1, close - pos - 1));
            pos = close + 1;
        } else {
            std::size_t end = line.find_first_of(" \t\r", pos);
            value = std::string(line.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos));
            pos = end == std::string_view::npos ? line.size() : end;
        }
        // A key given twice keeps its last value.
        fields[key] = value;
    }
    return fields;
}

// The whole value must be a decimal number: "12" gives 12, while "12px", an empty value and a
// missing key give nothing. Callers choose between a default, through value_or, and refusing the
// entry.
std::optional<long> FieldNumber(const std::map<std::string, std::string>& fields, const char* key) {
    auto found = fields.find(key);
    if (found == fields.end() || found->second.empty()) return std::nullopt;
    char* stop = nullptr;
    long value = std::strtol(found->second.c_str(), &stop, 10);
    if (*stop != '\0') return std::nullopt;
    return value;
}

std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>>& BitmapFontCache() {
    static std::map<std::string, std::shared_ptr<BitmapFont>, std::less<>> cache;
    return cache;
}

}  // namespace

std::shared_ptr<BitmapFont> BitmapFont::Load(std::string_view fntName) {
    std::string fullPath = FileUtils::Instance().FullPathForFilename(fntName);
    if (fullPath.empty()) {
        DebugLog("BitmapFont: font file %.*s not found along the asset search paths",
                 static_cast<int>(fntName.size()), fntName.data());
        return nullptr;
    }
    // The key is the resolved path, so different names that lead to the same file share one font.
    auto& cache = BitmapFontCache();
    if (auto found = cache.find(fullPath); found != cache.end()) return found->second;
    auto data = FileUtils::Instance().GetFileData(fullPath);
    if (!data) return nullptr;
    auto font = Parse(*data, std::filesystem::path(fullPath).parent_path().string(), fullPath);
    // Failures are not cached, so a later Load reads the file again.
    if (font) cache.emplace(fullPath, font);
    return font;
}

std::shared_ptr<BitmapFont> BitmapFont::Parse(std::string_view text, std::string_view folder,
                                              std::string_view fontName) {
    const std::string name(fontName);
    auto font = std::make_shared<BitmapFont>();
    std::string pageFile;
    // Glyphs wait here because they can be checked against the page only once its picture is
    // loaded, after the last line is read.
    std::vector<std::pair<char32_t, BitmapGlyph>> glyphs;
    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    while (std::getline(lines, line)) {
        ++lineNumber;
        std::string tag;
        auto fields = ParseFntLine(line, tag);
        if (tag == "common") {
            font->lineHeight = static_cast<float>(FieldNumber(fields, "lineHeight").value_or(0));
            font->base = static_cast<float>(FieldNumber(fields, "base").value_or(0));
            if (FieldNumber(fields, "pages").value_or(1) > 1) {
                DebugLog("BitmapFont: %s has several pages; only page 0 is used", name.c_str());
            }
        } else if (tag == "page") {
            // A page line without an id counts as page 0. A missing file name leaves pageFile
            // empty, which is refused after the loop.
            if (FieldNumber(fields, "id").value_or(0) == 0) pageFile = fields["file"];
        } else if (tag == "char") {
            auto id = FieldNumber(fields, "id"), x = FieldNumber(fields, "x"), y = FieldNumber(fields, "y"),
                 w = FieldNumber(fields, "width"), h = FieldNumber(fields, "height");
            // One bad entry refuses the whole font, even if it belongs to another page, since this
            // test comes before the page test. 0x10FFFF is the last Unicode code point.
            if (!id || !x || !y || !w || !h || *id < 0 || *id > 0x10FFFF || *x < 0 || *y < 0 || *w < 0 || *h < 0) {
                DebugLog("BitmapFont: %s line %d: bad char entry; font not loaded", name.c_str(), lineNumber);
                return nullptr;
            }
            if (FieldNumber(fields, "page").value_or(0) != 0) continue;
            BitmapGlyph glyph;
            glyph.rect = Rect(static_cast<float>(*x), static_cast<float>(*y), static_cast<float>(*w),
                              static_cast<float>(*h));
            glyph.xOffset = static_cast<float>(FieldNumber(fields, "xoffset").value_or(0));
            glyph.yOffset = static_cast<float>(FieldNumber(fields, "yoffset").value_or(0));
            // Without an xadvance the glyph moves the pen by its own width.
            glyph.xAdvance = static_cast<float>(FieldNumber(fields, "xadvance").value_or(*w));
            glyphs.emplace_back(static_cast<char32_t>(*id), glyph);
        } else if (tag == "kerning") {
            auto first = FieldNumber(fields, "first"), second = FieldNumber(fields, "second"),
                 amount = FieldNumber(fields, "amount");
            // An incomplete kerning pair is skipped rather than refused. With first=65 second=86
            // amount=-2, the pair (65, 86) maps to -2; the order of the two matters.
            if (first && second && amount) {
                font->kerning[{static_cast<char32_t>(*first), static_cast<char32_t>(*second)}] =
                    static_cast<float>(*amount);
            }
        }
    }
    if (pageFile.empty()) {
        DebugLog("BitmapFont: %s names no page picture; font not loaded", name.c_str());
        return nullptr;
    }
    std::filesystem::path picture(pageFile);
    std::string pictureName = picture.is_absolute() || folder.empty()
                                  ? picture.string()
                                  : (std::filesystem::path(folder) / picture).string();
    font->page = TextureCache::Instance().AddImage(pictureName);
    if (!font->page) {
        DebugLog("BitmapFont: %s: page picture %s cannot be loaded; font not loaded", name.c_str(),
                 pictureName.c_str());
        return nullptr;
    }
    for (auto& [id, glyph] : glyphs) {
        // A glyph may touch the edge but not pass it: on a page 256 wide, x=250 with width 6 fits
        // and width 10 does not.
        if (glyph.rect.MaxX() > font->page->Width() || glyph.rect.MaxY() > font->page->Height()) {
            DebugLog("BitmapFont: %s: glyph %u lies outside its %dx%d page; font not loaded", name.c_str(),
                     static_cast<unsigned>(id), font->page->Width(), font->page->Height());
            return nullptr;
        }
        font->glyphs[id] = glyph;
    }
    // A font without a usable line height takes that of its tallest glyph: heights of 18 and 22
    // give 22.
    if (font->lineHeight <= 0) {
        for (auto& [id, glyph] : font->glyphs) font->lineHeight = std::max(font->lineHeight, glyph.rect.size.height);
    }
    return font;
}

// Drops only the cache's references. A font still held elsewhere lives on, and the next Load of
// its file parses a new one.
void BitmapFont::ClearCache() { BitmapFontCache().clear(); }

void BitmapFont::RemoveUnused() {
    auto& cache = BitmapFontCache();
    for (auto it = cache.begin(); it != cache.end();) {
        // A count of 1 means that only the cache holds the font. Erasing it also lets go of its
        // page texture. erase answers the next iterator, so the loop must not advance again in
        // that case.
        if (it->second.use_count() == 1) it = cache.erase(it);
        else ++it;
    }
}

}  // namespace engine
