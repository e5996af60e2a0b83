// Pictures, sprite sheets, the frame and texture caches, and fonts.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/FileUtils.h"
#include "engine/assets/Font.h"
#include "engine/assets/PropertyList.h"
#include "engine/assets/Texture.h"
#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::TempDir;

namespace {

// A sheet picture: left half red, right half blue, 64 x 32.
void WriteSheetPicture(const std::string& path) {
    // Both halves are opaque, and the 64 x 32 size is what later cases measure against: a frame or
    // glyph at x=60 that is 8 wide ends at 68 and falls outside.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect left{0, 0, 32, 32}, right{32, 0, 32, 32};
    SDL_FillRect(surface, &left, SDL_MapRGBA(surface->format, 255, 0, 0, 255));
    SDL_FillRect(surface, &right, SDL_MapRGBA(surface->format, 0, 0, 255, 255));
    // A fatal gtest assertion returns only from the function it stands in, so this helper must
    // stay void, and the calling test goes on after a failure here.
    ASSERT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    SDL_FreeSurface(surface);
}

// Builds one entry of a sheet's frame dictionary, a key followed by its dict, so that several can
// be joined with +. Numbers are written as given, which lets a test produce a negative width.
std::string Frame(const std::string& name, int x, int y, int w, int h) {
    return "<key>" + name + "</key><dict><key>x</key><integer>" + std::to_string(x) +
           "</integer><key>y</key><integer>" + std::to_string(y) + "</integer><key>width</key><integer>" +
           std::to_string(w) + "</integer><key>height</key><integer>" + std::to_string(h) + "</integer></dict>";
}

// Wraps joined frame entries in a complete property list. With an empty `frames` the result is
// still a valid document, whose frame dictionary has no entries.
std::string Sheet(const std::string& frames, const std::string& texture = "sheet.png") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>\n<key>frames</key><dict>" +
           frames + "</dict>\n<key>texture</key><string>" + texture +
           "</string>\n<key>format</key><integer>1</integer>\n</dict></plist>\n";
}

// The temporary stream closes at the end of the statement, so the text is on disk before a loader
// opens the file. An existing file is overwritten, which the loops below rely on when they reuse
// one name.
void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// Gives each test a folder of its own holding sheet.png and makes it a search path, so tests can
// load files by bare name.
class AssetsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WriteSheetPicture(dir.File("sheet.png"));
        FileUtils::Instance().AddSearchPath(dir.Path().string(), true);
    }
    // The search paths belong to a singleton that outlives the fixture, so they are reset here,
    // while `dir` still exists. Otherwise later tests would go on searching this folder.
    void TearDown() override {
        FileUtils::Instance().ResetSearchPaths();
        EngineTest::TearDown();
    }
    TempDir dir;
};

TEST_F(AssetsTest, SheetFramesAreFoundByNameAndTheFirstDuplicateWins) {
    // The two frames sit side by side in the picture: x_1.png is the whole red half, x_2.png the
    // upper 16 rows of the blue half.
    Write(dir.File("a.plist"), Sheet(Frame("x_1.png", 0, 0, 32, 32) + Frame("x_2.png", 32, 0, 32, 16)));
    Write(dir.File("b.plist"), Sheet(Frame("x_2.png", 0, 0, 10, 10) + Frame("b_only.png", 0, 16, 8, 16)));
    SpriteFrameCache& cache = SpriteFrameCache::Instance();
    ASSERT_TRUE(cache.AddSpriteFramesWithFile("a.plist"));
    // Capturing starts after the first sheet is loaded, so the counts below cover only b.plist and
    // the repeated a.plist.
    LogCapture log;
    ASSERT_TRUE(cache.AddSpriteFramesWithFile("b.plist"));
    EXPECT_EQ(log.Lines().size(), 1u);  // the duplicate x_2.png
    ASSERT_TRUE(cache.AddSpriteFramesWithFile("a.plist"));  // again: nothing new, no complaint
    EXPECT_EQ(log.Lines().size(), 1u);
    // Four entries were read from the two sheets, but x_2.png is in both, which leaves x_1.png,
    // x_2.png and b_only.png.
    EXPECT_EQ(cache.Count(), 3u);
    // The rectangle is that of a.plist; b.plist had offered (0, 0, 10, 10) under the same name.
    EXPECT_EQ(cache.SpriteFrameByName("x_2.png")->rect, Rect(32, 0, 32, 16));
    // Both sheets name sheet.png, so frames from different sheets must share one texture and not
    // load the picture twice.
    EXPECT_EQ(cache.SpriteFrameByName("x_1.png")->texture, cache.SpriteFrameByName("b_only.png")->texture);

    auto sprite = Sprite::CreateWithFrameName("x_2.png");
    // The parentheses around the braced Size are needed: the preprocessor would otherwise take its
    // comma as separating two macro arguments.
    EXPECT_EQ(sprite->ContentSize(), (Size{32, 16}));
    EXPECT_TRUE(sprite->SetDisplayFrameName("b_only.png"));
    EXPECT_EQ(sprite->ContentSize(), (Size{8, 16}));
    EXPECT_FALSE(sprite->SetDisplayFrameName("unknown.png"));  // keeps its frame
    EXPECT_EQ(sprite->ContentSize(), (Size{8, 16}));
    // Content sizes are design units: pixels over the content scale factor.
    Director::Instance().SetContentScaleFactor(2.0f);
    // The frame is 32 x 32 pixels, so a factor of 2 gives 16 x 16. The factor is set before this
    // sprite is created.
    EXPECT_EQ(Sprite::CreateWithFrameName("x_1.png")->ContentSize(), (Size{16, 16}));
}

TEST_F(AssetsTest, BadSheetsAreRefusedWholeWithALogLine) {
    // Each text breaks one rule. The cut at 200 characters falls inside the first frame's name,
    // since the text before the frames takes 193. The outside frame ends at 60 + 8 = 68 in a
    // picture 64 wide. The last case uses the largest signed 64-bit integer as x, so adding the
    // width to it would overflow.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"not a plist", "hello"},
        {"truncated", Sheet(Frame("bad_1.png", 0, 0, 4, 4)).substr(0, 200)},
        {"no frames", Sheet("").replace(Sheet("").find("frames"), 6, "framez")},
        {"frame outside the picture", Sheet(Frame("bad_1.png", 0, 0, 4, 4) + Frame("bad_2.png", 60, 0, 8, 8))},
        {"negative size", Sheet(Frame("bad_1.png", 0, 0, -4, 4))},
        {"missing picture", Sheet(Frame("bad_1.png", 0, 0, 4, 4), "absent.png")},
        {"text for a number", Sheet("<key>bad_1.png</key><dict><key>x</key><string>0</string></dict>")},
        {"corner past the largest integer",
         Sheet("<key>bad_1.png</key><dict><key>x</key><integer>9223372036854775807</integer><key>y</key>"
               "<integer>0</integer><key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Write(dir.File("bad.plist"), c.text);
        // A new capture for each case, so that a log line from an earlier case can't satisfy the
        // check for this one.
        LogCapture log;
        EXPECT_FALSE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("bad.plist"));
        EXPECT_FALSE(log.Lines().empty());
        // The case with a frame outside the picture lists a valid bad_1.png first. A count of zero
        // shows that it was not kept: a sheet goes in whole or not at all.
        EXPECT_EQ(SpriteFrameCache::Instance().Count(), 0u);
    }
    // This capture spans both failures below, the missing sheet and the missing picture, hence at
    // least two lines at the end.
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("nowhere.plist"));
    // A sprite of an unknown frame or a missing file is empty, never null.
    auto empty = Sprite::Create("nowhere.png");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->ContentSize(), (Size{0, 0}));
    EXPECT_GE(log.Lines().size(), 2u);
}

TEST_F(AssetsTest, UnusedFramesAndTexturesAreDroppedOnlyWhenNothingShowsThem) {
    Write(dir.File("a.plist"), Sheet(Frame("x_1.png", 0, 0, 32, 32) + Frame("x_2.png", 32, 0, 32, 16)));
    ASSERT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("a.plist"));
    // This sprite is what keeps x_1.png in use; nothing shows x_2.png, so the first cleanup may
    // drop only that one.
    auto shown = Sprite::CreateWithFrameName("x_1.png");
    auto loose = Sprite::Create("sheet.png");  // the same picture, by file
    EXPECT_EQ(TextureCache::Instance().Count(), 1u);
    EXPECT_EQ(shown->GetTexture(), loose->GetTexture());

    SpriteFrameCache::Instance().RemoveUnusedSpriteFrames();
    EXPECT_TRUE(SpriteFrameCache::Instance().Has("x_1.png"));
    EXPECT_FALSE(SpriteFrameCache::Instance().Has("x_2.png"));
    // The texture has to survive this call: both sprites still show it, and so does the remaining
    // frame.
    TextureCache::Instance().RemoveUnusedTextures();
    EXPECT_EQ(TextureCache::Instance().Count(), 1u);

    shown.reset();
    loose.reset();
    // Frames are cleared before textures because a cached frame refers to its texture. In the
    // other order the picture could still count as used.
    SpriteFrameCache::Instance().RemoveUnusedSpriteFrames();
    TextureCache::Instance().RemoveUnusedTextures();
    EXPECT_EQ(SpriteFrameCache::Instance().Count(), 0u);
    EXPECT_EQ(TextureCache::Instance().Count(), 0u);
    // The sheet can be loaded again afterwards.
    EXPECT_TRUE(SpriteFrameCache::Instance().AddSpriteFramesWithFile("a.plist"));
    // x_2.png was dropped in the first cleanup, so finding it shows that the second load really
    // added the frames again and did not take the sheet as already present.
    EXPECT_TRUE(SpriteFrameCache::Instance().Has("x_2.png"));
}

TEST(PropertyListTest, ReadsTheValueTypesAndRejectsBrokenText) {
    std::string error;
    auto root = ParsePropertyList(
        "<?xml version=\"1.0\"?><!-- note --><plist version=\"1.0\"><dict>"
        "<key>name</key><string>a &amp; b &#x9EBB;</string><key>list</key><array><integer>-3</integer>"
        "<real>2.5</real><true/><false/><dict/></array><key>empty</key><string/></dict></plist>",
        error);
    ASSERT_TRUE(root) << error;
    // Both kinds of reference are decoded: the named &amp; and the numeric &#x9EBB;, which becomes
    // the UTF-8 bytes of that character.
    EXPECT_EQ(root->Find("name")->text, "a & b 麻");
    const auto& list = root->Find("list")->array;
    // The empty dict at the end counts as an element too, beside the integer, the real and the two
    // booleans.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].AsInteger(), -3);
    EXPECT_EQ(list[1].AsInteger(), 3);  // rounded
    EXPECT_TRUE(list[2].boolean);
    EXPECT_FALSE(list[3].boolean);
    // An empty string element is found and has empty text, while a key that isn't there gives a
    // null pointer. Callers can tell the two apart.
    EXPECT_EQ(root->Find("empty")->text, "");
    EXPECT_EQ(root->Find("missing"), nullptr);
    // In order: no text, an unclosed element, a key without a value, a value without a key,
    // trailing characters in a number, an unknown entity and an unclosed array.
    for (const char* bad : {"", "<plist>", "<dict><key>a</key></dict>", "<dict><string>x</string></dict>",
                            "<integer>12x</integer>", "<string>&bogus;</string>", "<array><integer>1</integer>"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ParsePropertyList(bad, error));
        EXPECT_FALSE(error.empty());
    }
    std::string deep;
    // The arrays are never closed either, yet the expected message is about depth: the nesting
    // limit must be reported before the missing end tags.
    for (int i = 0; i < 1000; ++i) deep += "<array>";
    EXPECT_FALSE(ParsePropertyList(deep, error));  // no stack overflow on hostile nesting
    EXPECT_EQ(error, "elements nested more than 64 deep");
}

// Whatever XML allows, the sheet reader reads as the asset checks do (both go
// through TinyXML): CDATA, comments inside a text, quoted '>' in attributes,
// a byte-order mark, a DOCTYPE.
TEST(PropertyListTest, ReadsEveryFormOfWellFormedXml) {
    const struct {
        const char* what;
        std::string text;
        const char* key;
        const char* value;
    } cases[] = {
        {"CDATA", "<dict><key><![CDATA[a<b>&c]]></key><string>x</string></dict>", "a<b>&c", "x"},
        {"a comment inside a text", "<dict><key>k</key><string>x<!-- note -->y</string></dict>", "k", "xy"},
        {"'>' in a quoted attribute",
         "<plist version=\"1>0\"><dict note=\"a>b\"><key>k</key><string>v</string></dict></plist>", "k", "v"},
        {"byte-order mark and DOCTYPE",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"x.dtd\">\n<plist><dict>\n  <key>k</key>\n  <string>  two  spaces </string>\n</dict></plist>",
         "k", "  two  spaces "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        auto root = ParsePropertyList(c.text, error);
        ASSERT_TRUE(root) << error;
        ASSERT_NE(root->Find(c.key), nullptr);
        // The text must match exactly. In the last case that includes the leading, doubled and
        // trailing spaces, although TinyXML condenses white space by default.
        EXPECT_EQ(root->Find(c.key)->text, c.value);
    }
}

// Installed, the assets sit beside the program; in a build tree, the folder
// list above the program names them; $XUEZHAN_ASSET_DIR comes after either.
TEST(FileUtilsTest, DefaultFoldersComeFromTheProgramsOwnFolder) {
    TempDir root;
    namespace fs = std::filesystem;
    const fs::path installed = root.Path() / "prefix";
    fs::create_directories(installed / "bin");
    fs::create_directories(installed / "share" / "xuezhan");
    fs::create_directories(root.Path() / "extra");
    const std::string extra = (root.Path() / "extra").string();
    // The extra list is split at colons; its empty entry and the folder that doesn't exist are
    // left out. The program folder is passed with a trailing slash here and without one below, and
    // both must work.
    EXPECT_EQ(FileUtils::SearchPathsFor((installed / "bin").string() + "/", extra + "::/no/such/folder"),
              (std::vector<std::string>{(installed / "share" / "xuezhan").string(), extra}));

    const fs::path build = root.Path() / "build";
    fs::create_directories(build / "tests" / "engine" / "assets");
    fs::create_directories(build / "assets");
    // One folder per line: the comment is skipped, "assets" is taken relative to the folder of the
    // list, the absolute path is used as it stands, and "missing" is dropped because no such
    // folder exists.
    Write((build / FileUtils::kFolderListName).string(), "# comment\nassets\n" + extra + "\nmissing\n");
    const std::vector<std::string> listed{(build / "assets").string(), extra};
    // The list lies three levels above this program folder, so it is found by walking upwards; in
    // the next check it lies in the program folder itself.
    EXPECT_EQ(FileUtils::SearchPathsFor((build / "tests" / "engine" / "assets").string(), ""), listed);
    EXPECT_EQ(FileUtils::SearchPathsFor(build.string() + "/", ""), listed);
    EXPECT_EQ(FileUtils::SearchPathsFor((root.Path() / "elsewhere").string(), ""), std::vector<std::string>{});

    // This test program finds the real build tree's assets that way.
    const auto defaults = FileUtils::SearchPathsFor(FileUtils::ProgramFolder(), "");
    ASSERT_FALSE(defaults.empty());
    FileUtils::Instance().SetSearchPaths(defaults);
    // The result names only the files that can't be found, so the two real assets must be absent
    // from it.
    EXPECT_EQ(FileUtils::Instance().MissingFiles({"guanka.xml", "Image/MJ_new/mjtt.plist", "no/such.png"}),
              std::vector<std::string>{"no/such.png"});
    FileUtils::Instance().ResetSearchPaths();
}

TEST(FontTableTest, GameFontNamesMapToTheInstalledFaces) {
    FontTable& table = FontTable::Instance();
    // Found through fontconfig: the Simplified Chinese face of the installed collections.
    const FontFace regular = table.RegularFace();
    const FontFace bold = table.BoldFace();
    EXPECT_TRUE(std::filesystem::is_regular_file(regular.path)) << regular.path;
    EXPECT_NE(regular.path.find("NotoSansCJK-Regular"), std::string::npos) << regular.path;
    EXPECT_NE(bold.path.find("NotoSansCJK-Bold"), std::string::npos) << bold.path;
    EXPECT_EQ(regular.faceIndex, 2);
    EXPECT_EQ(bold.faceIndex, 2);
    // The path alone isn't enough to compare faces: one collection file holds several, told apart
    // by their index.
    auto same = [](const FontFace& a, const FontFace& b) { return a.path == b.path && a.faceIndex == b.faceIndex; };
    EXPECT_TRUE(same(table.Resolve("Thonburi"), regular));
    EXPECT_TRUE(same(table.Resolve("Verdana"), regular));
    EXPECT_TRUE(same(table.Resolve("Verdana-Bold"), bold));
    LogCapture log;
    // An unknown name falls back to the regular face, or to the bold one if it ends in -Bold.
    // Asking for Papyrus twice logs once; Papyrus-Bold is a name of its own, which makes two
    // lines.
    EXPECT_TRUE(same(table.Resolve("Papyrus"), regular));
    EXPECT_TRUE(same(table.Resolve("Papyrus"), regular));
    EXPECT_TRUE(same(table.Resolve("Papyrus-Bold"), bold));
    EXPECT_EQ(log.Lines().size(), 2u);  // once per unknown name
}

TEST_F(AssetsTest, BitmapFontsNeedAPageAndGlyphsInsideIt) {
    const std::string header = "common lineHeight=12 base=10 pages=1\n";
    // Only the first text is complete. The glyph outside its page ends at x = 60 + 8 = 68, while
    // sheet.png, used here as the font page, is 64 wide.
    const struct {
        const char* what;
        std::string text;
        bool loads;
    } cases[] = {
        {"good", header + "page id=0 file=\"sheet.png\"\nchar id=48 x=0 y=0 width=8 height=12 xadvance=9\n"
                          "kerning first=48 second=48 amount=-1\n", true},
        {"no page", header + "char id=48 x=0 y=0 width=8 height=12\n", false},
        {"missing picture", header + "page id=0 file=\"absent.png\"\n", false},
        {"glyph outside", header + "page id=0 file=\"sheet.png\"\nchar id=48 x=60 y=0 width=8 height=12\n", false},
        {"bad number", header + "page id=0 file=\"sheet.png\"\nchar id=48 x=a y=0 width=8 height=12\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case writes the same f.fnt, so without this the good font of the first case could
        // be returned for the broken texts after it.
        BitmapFont::ClearCache();
        Write(dir.File("f.fnt"), c.text);
        auto font = BitmapFont::Load("f.fnt");
        EXPECT_EQ(font != nullptr, c.loads);
        if (font) {
            // The glyph table is keyed by code point: char id 48 in the file is the digit '0'.
            EXPECT_EQ(font->glyphs.at(U'0').xAdvance, 9);
            EXPECT_EQ((font->kerning.at({U'0', U'0'})), -1);
        }
    }
}

}  // namespace
