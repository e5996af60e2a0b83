// Every character the game shows or logs in Chinese has a glyph in the
// game's font (Noto Sans CJK, face 2: Simplified Chinese, regular and bold):
// the texts of the data files and the program's quoted texts.
#include "tests/assets/AssetFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <set>

namespace {

// Code points of a UTF-8 text; invalid bytes are reported as 0xFFFD.
std::set<char32_t> CodePoints(const std::string& text) {
    std::set<char32_t> out;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = text[i];
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            out.insert(0xfffd);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3f >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        out.insert(cp);
        i += extra + 1;
    }
    return out;
}

class FontCoverage : public ::testing::TestWithParam<const char*> {};

TEST_P(FontCoverage, EveryChineseCharacterHasAGlyph) {
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, GetParam(), 2, &face), 0) << GetParam();
    EXPECT_NE(std::string(face->family_name).find("SC"), std::string::npos) << face->family_name;
    std::string all;
    for (const char* name : {"guanka.xml", "cj.xml", "help.xml"})
        all += assettest::Slurp(std::filesystem::path(XUEZHAN_SOURCE_RESOURCES) / name);
    all += assettest::Slurp(std::filesystem::path(XUEZHAN_ASSET_TESTS) / "texts.txt");
    auto points = CodePoints(all);
    EXPECT_EQ(points.count(0xfffd), 0u) << "a file is not valid UTF-8";
    size_t checked = 0;
    for (char32_t cp : points) {
        if (cp < 0x80 || cp == 0xfffd) continue;
        ++checked;
        EXPECT_NE(FT_Get_Char_Index(face, cp), 0u) << "no glyph for U+" << std::hex << uint32_t(cp);
    }
    EXPECT_GT(checked, 300u);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

INSTANTIATE_TEST_SUITE_P(Fonts, FontCoverage,
                         ::testing::Values("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                                           "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"));

}  // namespace
