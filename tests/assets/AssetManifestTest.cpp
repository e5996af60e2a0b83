// Every asset the game names exists after the build, each frame in the sheet
// that its screen loads, every sheet and font consistent with its picture,
// and the generator gives the same bytes when run again.
#include "tests/assets/AssetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include <unistd.h>

namespace {

using assettest::Find;

// Checks the built and hand-written assets against the manifest and against each other. Each
// manifest line holds a kind, a name and, for frames and fonts, a second word with the frame name
// or the characters needed. Files are looked up among the generated assets before the hand-written
// ones, and parsed sheets are kept in a map that the tests share. The last test runs the generator
// again into a temporary directory and compares its output with the built assets, so a build has
// to come first.
const std::filesystem::path kManifest = std::filesystem::path(XUEZHAN_ASSET_TESTS) / "manifest.txt";

// A static inside a function is built on first use, so the map does not depend on the
// initialisation order of other globals.
std::map<std::string, assettest::SheetInfo>& Sheets() {
    static std::map<std::string, assettest::SheetInfo> sheets;
    return sheets;
}

// Reads a sheet on the first request and returns the stored one afterwards. A missing file is
// stored too, as an entry with parsed false, so callers test parsed before they use the frames.
// The reference stays valid when more sheets are added, because std::map does not move its
// elements.
const assettest::SheetInfo& Sheet(const std::string& plist) {
    auto it = Sheets().find(plist);
    if (it == Sheets().end()) {
        auto path = Find(plist);
        it = Sheets().emplace(plist, path ? assettest::ReadSheet(*path) : assettest::SheetInfo{}).first;
    }
    return it->second;
}

TEST(AssetManifest, EveryNamedAssetExistsWhereItsScreenLoadsIt) {
    auto lines = assettest::Lines(kManifest);
    // An unreadable manifest gives no lines, and without this check the loop would pass having
    // tested nothing.
    ASSERT_GT(lines.size(), 500u) << "manifest not read: " << kManifest;
    int missing = 0;
    for (const std::string& line : lines) {
        std::istringstream in(line);
        // Declared inside the loop so that b is empty on a line with two words instead of keeping
        // the previous line's value.
        std::string kind, a, b;
        in >> kind >> a >> b;
        if (kind == "file") {
            if (!Find(a)) {
                // Missing files and frames are recorded without stopping, so one run lists them
                // all; an unreadable sheet does stop the test, as every frame in it would fail.
                ADD_FAILURE() << "missing file " << a;
                ++missing;
            }
        } else if (kind == "frame") {
            const auto& sheet = Sheet(a);
            ASSERT_TRUE(sheet.parsed) << "sheet " << a << " missing or not a property list";
            if (!sheet.frames.count(b)) {
                ADD_FAILURE() << "frame " << b << " missing from " << a;
                ++missing;
            }
        } else if (kind == "font") {
            auto path = Find(a);
            ASSERT_TRUE(path) << "missing font " << a;
            std::string fnt = assettest::Slurp(*path);
            for (char c : b) {
                // The font is searched by character code: '0' looks for "char id=48 ". The closing
                // space keeps a short code such as 4 from matching 48.
                EXPECT_NE(fnt.find("char id=" + std::to_string(int(c)) + " "), std::string::npos)
                    << a << " lacks '" << c << "'";
            }
        } else {
            ADD_FAILURE() << "bad manifest line: " << line;
        }
    }
    EXPECT_EQ(missing, 0);
}

TEST(AssetManifest, SheetsMatchTheirPictures) {
    for (const char* plist : {"Image/MJ_new/mjtt.plist", "Image/Net/Chat/chat.plist", "Image/Menu_new/menu.plist",
                              "Image/GK_new/guanka.plist"}) {
        SCOPED_TRACE(plist);
        const auto& sheet = Sheet(plist);
        ASSERT_TRUE(sheet.parsed);
        EXPECT_EQ(sheet.format, 1);
        std::filesystem::path dir = std::filesystem::path(plist).parent_path();
        // The texture name is relative to the sheet's directory.
        auto png = Find((dir / sheet.texture).string());
        ASSERT_TRUE(png) << "texture " << sheet.texture << " not beside the sheet";
        auto size = assettest::PngSize(*png);
        ASSERT_TRUE(size);
        std::vector<std::pair<std::string, assettest::Rect>> frames(sheet.frames.begin(), sheet.frames.end());
        for (size_t i = 0; i < frames.size(); ++i) {
            const auto& [name, r] = frames[i];
            // A frame may touch the picture's edge: x 90 with width 10 fits a width of 100. A
            // number missing from the sheet was read as -1 and fails here.
            EXPECT_TRUE(r.width > 0 && r.height > 0 && r.x >= 0 && r.y >= 0 && r.x + r.width <= size->first &&
                        r.y + r.height <= size->second)
                << name << " lies outside the picture";
            // Starting at i + 1 compares each pair once and no frame with itself.
            for (size_t j = i + 1; j < frames.size(); ++j) {
                const auto& s = frames[j].second;
                // Two frames are apart when one ends at or before the start of the other on either
                // axis, so frames that share an edge pass.
                bool apart = r.x + r.width <= s.x || s.x + s.width <= r.x || r.y + r.height <= s.y ||
                             s.y + s.height <= r.y;
                EXPECT_TRUE(apart) << name << " overlaps " << frames[j].first;
            }
        }
    }
}

TEST(AssetManifest, BitmapFontFitsItsPicture) {
    auto fnt = Find("Image/Menu_new/number.fnt");
    ASSERT_TRUE(fnt);
    std::string text = assettest::Slurp(*fnt);
    ASSERT_NE(text.find("page id=0 file=\"number.png\""), std::string::npos);
    auto size = assettest::PngSize(fnt->parent_path() / "number.png");
    ASSERT_TRUE(size);
    std::istringstream in(text);
    int chars = 0;
    for (std::string line; std::getline(in, line);) {
        // A match at position 0 is a prefix test; the "chars count=" line does not pass it and is
        // not counted as a character.
        if (line.rfind("char id=", 0) != 0) continue;
        ++chars;
        // The leading space makes the key match as a whole word, and size + 2 skips that space and
        // the equals sign: for " x=12" the number starts 3 past the match.
        auto field = [&line](const std::string& key) {
            size_t at = line.find(" " + key + "=");
            return at == std::string::npos ? -1L : std::stol(line.substr(at + key.size() + 2));
        };
        EXPECT_LE(field("x") + field("width"), size->first) << line;
        EXPECT_LE(field("y") + field("height"), size->second) << line;
        EXPECT_GT(field("xadvance"), 0) << line;
    }
    // The newline ends the number, so a count of 12 does not match a declared 120.
    EXPECT_NE(text.find("chars count=" + std::to_string(chars) + "\n"), std::string::npos);
}

TEST(AssetManifest, SoundsAreUntaggedMp3) {
    std::set<std::string> seen;
    for (const std::string& line : assettest::Lines(kManifest)) {
        // The length is tested first because size() - 4 would wrap around on a shorter line.
        if (line.size() < 4 || line.compare(line.size() - 4, 4, ".mp3") != 0) continue;
        // Drops the five characters of "file " to leave the asset's name.
        std::string name = line.substr(5);
        auto path = Find(name);
        ASSERT_TRUE(path) << name;
        std::string bytes = assettest::Slurp(*path);
        // This also guards the reads below, which take the first two bytes and the 128 bytes at
        // the end.
        ASSERT_GT(bytes.size(), 1000u) << name << " is too short to hold a word";
        EXPECT_EQ(uint8_t(bytes[0]), 0xff) << name << " does not start with an MPEG frame";
        // An MPEG frame starts with eleven set bits: the whole first byte and the top three bits
        // of the second.
        EXPECT_EQ(uint8_t(bytes[1]) & 0xe0, 0xe0) << name;
        // An ID3v1 tag fills the last 128 bytes of a file and begins with "TAG".
        EXPECT_NE(bytes.compare(bytes.size() - 128, 3, "TAG"), 0) << name << " carries an ID3 tag";
        seen.insert(name);
    }
    // The two voices are recorded apart: no woman's file is a copy of the man's.
    for (const std::string& name : seen) {
        if (name.rfind("sound/man/", 0) != 0) continue;
        // "sound/man/" is ten characters long, so "sound/man/hu.mp3" becomes "sound/woman/hu.mp3".
        std::string woman = "sound/woman/" + name.substr(10);
        ASSERT_TRUE(seen.count(woman)) << woman;
        EXPECT_NE(assettest::Slurp(*Find(name)), assettest::Slurp(*Find(woman))) << name;
    }
}

TEST(AssetManifest, GeneratorIsDeterministic) {
    // The process id keeps test runs at the same time out of each other's directory; clearing it
    // first removes files left under a reused id, which would otherwise be compared.
    std::filesystem::path again = std::filesystem::temp_directory_path() / ("xuezhan-assetgen-" + std::to_string(getpid()));
    std::filesystem::remove_all(again);
    std::string command = std::string("\"") + XUEZHAN_ASSETGEN + "\" --out \"" + again.string() + "\" --resources \"" +
                          XUEZHAN_SOURCE_RESOURCES + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(again)) {
        if (!entry.is_regular_file()) continue;
        std::string rel = std::filesystem::relative(entry.path(), again).string();
        std::filesystem::path built = std::filesystem::path(XUEZHAN_GENERATED_ASSETS) / rel;
        ASSERT_TRUE(std::filesystem::exists(built)) << rel;
        // Compared inside EXPECT_TRUE so that a difference reports the file name and does not
        // print binary contents.
        EXPECT_TRUE(assettest::Slurp(entry.path()) == assettest::Slurp(built)) << rel << " differs between runs";
        ++compared;
    }
    // Guards against a generator that succeeds but writes little or nothing, which would leave the
    // loop with almost nothing to compare.
    EXPECT_GT(compared, 140);
    std::filesystem::remove_all(again);
}

}  // namespace
