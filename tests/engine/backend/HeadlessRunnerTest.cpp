// The SDL backend's renderer through the headless runner: pixels on an
// offscreen surface, exact fit, screenshots, labels (with a golden picture of
// Chinese text), progress bars and bitmap fonts.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneGraph.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::SolidSprite;
using enginetest::SolidTexture;
using enginetest::TempDir;

#ifndef XUEZHAN_ENGINE_GOLDEN
#error "XUEZHAN_ENGINE_GOLDEN must name the folder of golden pictures"
#endif

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

class HeadlessRunnerTest : public EngineTest {
protected:
    // The scene passes to the Director, so the returned pointer is borrowed and holds only while
    // that scene is the running one. Readiness is checked with EXPECT because gtest's ASSERT
    // macros cannot be used in a function that returns a value.
    Scene* Run(HeadlessRunner& runner) {
        EXPECT_TRUE(runner.IsReady());
        Director::Instance().RunWithScene(std::make_unique<Scene>());
        return Director::Instance().RunningScene();
    }
};

// The ink of a label: pixels brighter than the black background.
struct Ink {
    int count = 0;
    // The bounds start inside out, so the first ink pixel sets all four. With no ink they keep
    // these values, so a caller must check count before using them.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
};

Ink FindInk(HeadlessRunner& runner, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const Color4B p = runner.PixelAtPixel(x, y);
            if (p.r + p.g + p.b < 96) continue;
            ++ink.count;
            ink.minX = std::min(ink.minX, x), ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y), ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

TEST_F(HeadlessRunnerTest, SpritesLandWhereTheDesignSaysStretchedToExactFit) {
    HeadlessRunner runner(569, 320);  // half the design size on both axes... stretched unevenly below
    Scene* scene = Run(runner);
    Sprite* red = scene->AddChild(SolidSprite("red", 100, 100, kRed));
    // With the anchor at the bottom-left corner the position is that corner, so the sprite covers
    // exactly 100..200 on both axes and the checks below can sit just inside and outside its
    // edges.
    red->SetAnchorPoint({0, 0});
    red->SetPosition(100, 100);
    Sprite* tinted = scene->AddChild(SolidSprite("white", 100, 100));
    tinted->SetAnchorPoint({0, 0});
    tinted->SetPosition(600, 100);
    // The tint multiplies the white picture to pure green. Opacity 128 over black then leaves 255
    // * 128 / 255 = 128 in green and nothing in red; the tolerance of 2 allows for rounding in the
    // blend.
    tinted->SetColor({0, 255, 0});
    tinted->SetOpacity(128);
    runner.Step();
    EXPECT_EQ(runner.PixelAt({150, 150}), kRed);
    EXPECT_EQ(runner.PixelAt({95, 150}), kBlack);
    EXPECT_EQ(runner.PixelAt({150, 205}), kBlack);
    // Design (100..200, 100..200) is pixels (50..100, 220..270) at half scale, y flipped.
    EXPECT_EQ(runner.PixelAtPixel(51, 268), kRed);
    // One pixel beyond the left edge, which lies at 100 * 569 / 1138 = 50.
    EXPECT_EQ(runner.PixelAtPixel(49, 268), kBlack);
    const Color4B blended = runner.PixelAt({650, 150});
    EXPECT_EQ(blended.r, 0);
    EXPECT_NEAR(blended.g, 128, 2);

    // Another window shape: each axis on its own.
    HeadlessRunner wide(2276, 320);
    Run(wide)->AddChild(SolidSprite("red", 100, 100, kRed))->SetPosition(569, 320);
    wide.Step();
    EXPECT_EQ(wide.PixelAtPixel(1138 - 98, 160), kRed);   // 50 design units left of the middle = 100 pixels
    EXPECT_EQ(wide.PixelAtPixel(1138 - 102, 160), kBlack);
    EXPECT_EQ(wide.PixelAtPixel(1138, 160 - 24), kRed);   // 50 design units up = 25 pixels
    EXPECT_EQ(wide.PixelAtPixel(1138, 160 - 26), kBlack);
}

// Show all: in a window of another shape the picture keeps the design's
// shape, centred, and the bars beside it keep the clear colour, even where a
// node reaches past the design area.
TEST_F(HeadlessRunnerTest, AWindowOfAnotherShapeLetterboxesThePicture) {
    const struct {
        int width, height;
        SDL_Rect view;  // where the design area lands
    } cases[] = {
        {700, 700, {0, 153, 700, 394}},
        {1200, 500, {155, 0, 889, 500}},
        {1138, 640, {0, 0, 1138, 640}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Director::Instance().SetDesignResolutionSize({1138, 640}, ResolutionPolicy::ShowAll);
        HeadlessRunner runner(c.width, c.height);
        Scene* scene = Run(runner);
        Sprite* square = scene->AddChild(SolidSprite("red", 200, 200, kRed));
        square->SetPosition(569, 320);
        // Wider than the design area: clipped at its edges.
        Sprite* band = scene->AddChild(SolidSprite("white", 2000, 20));
        band->SetPosition(569, 600);
        runner.Step();
        int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                if (runner.PixelAtPixel(x, y) != kRed) continue;
                minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
            }
        }
        const float scale = static_cast<float>(c.view.w) / 1138.0f;
        EXPECT_NEAR(maxX - minX + 1, 200 * scale, 1.0);
        EXPECT_NEAR(maxY - minY + 1, 200 * scale, 1.0);  // square, not squashed
        EXPECT_NEAR((minX + maxX + 1) / 2.0, c.view.x + c.view.w / 2.0, 1.0);
        EXPECT_NEAR((minY + maxY + 1) / 2.0, c.view.y + c.view.h / 2.0, 1.0);
        EXPECT_EQ(runner.PixelAt({569, 320}), kRed);
        // The band: white inside the design area, the bars stay black.
        const int bandY = c.view.y + static_cast<int>(40 * scale);
        EXPECT_EQ(runner.PixelAtPixel(c.view.x + 2, bandY), (Color4B{255, 255, 255, 255}));
        EXPECT_EQ(runner.PixelAtPixel(c.view.x + c.view.w - 3, bandY), (Color4B{255, 255, 255, 255}));
        if (c.view.x > 0) {
            EXPECT_EQ(runner.PixelAtPixel(c.view.x - 2, bandY), kBlack);
            EXPECT_EQ(runner.PixelAtPixel(c.view.x + c.view.w + 1, bandY), kBlack);
        }
        if (c.view.y > 0) {
            EXPECT_EQ(runner.PixelAtPixel(c.width / 2, c.view.y - 2), kBlack);
            EXPECT_EQ(runner.PixelAtPixel(c.width / 2, c.view.y + c.view.h + 1), kBlack);
        }
        Director::Instance().Reset();
    }
}

// A node's clip: it and its children draw only inside it; a clip inside a
// clip draws only where both allow; after it, drawing is whole again; in a
// letterbox too.
TEST_F(HeadlessRunnerTest, ClipsLimitWhatANodeAndItsChildrenDraw) {
    for (const bool letterbox : {false, true}) {
        SCOPED_TRACE(letterbox ? "letterbox" : "exact fit");
        Director::Instance().SetDesignResolutionSize(
            {1138, 640}, letterbox ? ResolutionPolicy::ShowAll : ResolutionPolicy::ExactFit);
        HeadlessRunner runner(letterbox ? 700 : 1138, letterbox ? 700 : 640);
        Scene* scene = Run(runner);
        Node* outer = scene->AddChild(std::make_unique<Node>());
        outer->SetClip({100, 100, 400, 300});  // 100..500 x 100..400
        Sprite* wide = outer->AddChild(SolidSprite("red", 1000, 600, kRed));
        wide->SetPosition(569, 320);
        Node* inner = outer->AddChild(std::make_unique<Node>());
        inner->SetPosition(50, 50);
        inner->SetClip({400, 0, 300, 200});  // world 450..750 x 50..250, inside the outer: 450..500 x 100..250
        Sprite* white = inner->AddChild(SolidSprite("white", 1000, 600));
        white->SetPosition(519, 270);
        Sprite* after = scene->AddChild(SolidSprite("green", 40, 40, {0, 255, 0, 255}));
        after->SetPosition(900, 500);
        runner.Step();
        const Color4B kWhite4{255, 255, 255, 255};
        EXPECT_EQ(runner.PixelAt({120, 380}), kRed);
        EXPECT_EQ(runner.PixelAt({300, 120}), kRed);
        EXPECT_EQ(runner.PixelAt({80, 200}), kBlack);
        EXPECT_EQ(runner.PixelAt({300, 420}), kBlack);
        EXPECT_EQ(runner.PixelAt({520, 200}), kBlack);
        EXPECT_EQ(runner.PixelAt({470, 200}), kWhite4);
        EXPECT_EQ(runner.PixelAt({470, 300}), kRed);   // outside the inner clip
        EXPECT_EQ(runner.PixelAt({470, 80}), kBlack);  // outside the outer clip
        EXPECT_EQ(runner.PixelAt({900, 500}), (Color4B{0, 255, 0, 255}));
        Director::Instance().Reset();
    }
}

TEST_F(HeadlessRunnerTest, ScreenshotsAreThePixelsDrawnAndChangedPicturesAreUploadedAgain) {
    TempDir dir;
    HeadlessRunner runner;
    Scene* scene = Run(runner);
    // The test keeps its own reference to the texture so that it can change the pixels after the
    // sprite has been drawn with them.
    auto texture = SolidTexture(50, 50, kRed, "changing");
    Sprite* sprite = scene->AddChild(Sprite::CreateWithTexture(texture));
    sprite->SetPosition(100, 100);
    // The red picture has to be drawn once before the change. Without this frame the white pixels
    // would be the first ones the renderer sees, and a stale copy could not show up.
    runner.Step();
    texture->ReplacePixels(50, 50, std::vector<std::uint8_t>(50 * 50 * 4, 255));
    runner.Step();
    EXPECT_EQ(runner.PixelAt({100, 100}), (Color4B{255, 255, 255, 255}));
    ASSERT_TRUE(runner.SaveScreenshot(dir.File("shot.png")));
    SDL_Surface* loaded = IMG_Load(dir.File("shot.png").c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->w, 1138);
    EXPECT_EQ(loaded->h, 640);
    // RGBA32 means the bytes lie in the order red, green, blue, alpha on any machine, so the
    // indexes below hold whatever format the PNG was loaded in.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    // Rows in the file run from the top, so design y 100 is row 640 - 100 = 540. The offset uses
    // pitch, the byte length of a row, because SDL may pad rows beyond width * 4.
    const auto* pixel = static_cast<const std::uint8_t*>(rgba->pixels) + (640 - 100) * rgba->pitch + 100 * 4;
    EXPECT_EQ(pixel[0], 255);
    // Green tells white from the earlier red; the red channel is 255 in both pictures.
    EXPECT_EQ(pixel[1], 255);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(loaded);
    // A folder that does not exist: failure is reported, not a crash.
    LogCapture log;
    EXPECT_FALSE(runner.SaveScreenshot(dir.File("missing/shot.png")));
    EXPECT_FALSE(log.Lines().empty());
}

TEST_F(HeadlessRunnerTest, ChineseLabelMatchesTheGoldenPicture) {
    HeadlessRunner runner(400, 200);
    // Making the design size equal to the window turns one design unit into one pixel, so the
    // label's centre at (200, 100) is also the centre of the picture and the line break falls near
    // row 100.
    Director::Instance().SetDesignResolutionSize({400, 200});
    Scene* scene = Run(runner);
    Label* label = scene->AddChild(Label::Create("血战到底\n麻将", "Verdana-Bold", 40));
    label->SetColor({255, 240, 0});
    label->SetPosition(200, 100);
    runner.Step();

    // Two lines of ink, centred, in the label's colour.
    const Ink top = FindInk(runner, 0, 0, 400, 100);
    const Ink bottom = FindInk(runner, 0, 100, 400, 200);
    // These stop the test when a line has too little ink, since the bounds used next mean nothing
    // for an empty Ink.
    ASSERT_GT(top.count, 500);
    ASSERT_GT(bottom.count, 250);
    EXPECT_NEAR((top.minX + top.maxX) / 2.0, 200, 3);
    EXPECT_NEAR((bottom.minX + bottom.maxX) / 2.0, 200, 3);
    EXPECT_GT(top.maxX - top.minX, 2 * (bottom.maxX - bottom.minX) - 10);  // four characters against two
    int solid = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            const Color4B p = runner.PixelAtPixel(x, y);
            // Keeps the pixels that the glyphs cover almost fully. A soft edge blends all channels
            // towards black, for example (128, 120, 0), and would fail the green check although
            // its colour is right.
            if (p.r < 250) continue;
            ++solid;
            EXPECT_GE(p.g, 230);
            EXPECT_LE(p.b, 10);
        }
    }
    EXPECT_GT(solid, 200);

    const std::string golden = std::string(XUEZHAN_ENGINE_GOLDEN) + "/label_chinese.png";
    // With the variable set to 1 the current picture replaces the golden one before it is loaded,
    // so the comparison below then runs against the file just written.
    if (const char* update = std::getenv("XUEZHAN_UPDATE_GOLDEN"); update && *update == '1') {
        ASSERT_TRUE(runner.SaveScreenshot(golden));
    }
    SDL_Surface* loaded = IMG_Load(golden.c_str());
    ASSERT_NE(loaded, nullptr) << "missing golden picture " << golden;
    SDL_Surface* expected = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // The size is settled before the loop, which reads 400 by 200 pixels from the surface without
    // further checks.
    ASSERT_EQ(expected->w, 400);
    ASSERT_EQ(expected->h, 200);
    // Font rasterisers differ slightly between versions: allow soft edges to
    // move, not glyphs.
    int different = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            const auto* e = static_cast<const std::uint8_t*>(expected->pixels) + y * expected->pitch + x * 4;
            const Color4B a = runner.PixelAtPixel(x, y);
            // Sums the differences of the three colour channels and ignores alpha. A pixel that is
            // off by 32 in each channel gives 96 and still passes; 97 counts as different.
            const int diff = std::abs(a.r - e[0]) + std::abs(a.g - e[1]) + std::abs(a.b - e[2]);
            if (diff > 96) ++different;
        }
    }
    SDL_FreeSurface(expected);
    // The limit is 80000 / 200 = 400 pixels, half a percent of the picture.
    EXPECT_LT(different, 400 * 200 / 200) << different << " pixels differ from " << golden;
}

TEST_F(HeadlessRunnerTest, LabelBoxesAlignWrapAndRenderOnlyWhenTheTextChanges) {
    HeadlessRunner runner;
    Scene* scene = Run(runner);
    struct Case {
        TextHAlignment h;
        const char* what;
    };
    const Case cases[] = {{TextHAlignment::Left, "left"}, {TextHAlignment::Center, "centre"},
                          {TextHAlignment::Right, "right"}};
    // Boxes 400 wide, anchored bottom-left at x = 100, one under the other.
    std::vector<Label*> labels;
    for (int i = 0; i < 3; ++i) {
        Label* label = scene->AddChild(Label::Create("一二", "Thonburi", 30, {400, 60}, cases[i].h,
                                                     TextVAlignment::Center));
        label->SetAnchorPoint({0, 0});
        // The boxes start at y 500, 400 and 300 and are 60 high, which leaves 40 empty units
        // between them, so a scan of one box does not pick up the ink of the next.
        label->SetPosition(100, 500 - 100.0f * i);
        labels.push_back(label);
    }
    // Chinese text without spaces wraps between characters in a narrow box.
    Label* wrapped = scene->AddChild(Label::Create("一二三四五六七八九十", "Thonburi", 30, {100, 0},
                                                   TextHAlignment::Left));
    wrapped->SetAnchorPoint({0, 0});
    wrapped->SetPosition(700, 100);
    runner.Step();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(labels[i]->ContentSize(), (Size{400, 60}));
        // The pixel row of the box's top edge, counted from the top of the window: 80, 180 and
        // 280. The default window has the design's size, so no scaling is needed.
        const int top = 640 - (560 - 100 * i);
        // The scan reaches 10 pixels past the box on both sides, so ink that spills a little out
        // of the box still moves the bounds.
        const Ink ink = FindInk(runner, 90, top, 510, top + 60);
        ASSERT_GT(ink.count, 50);
        if (cases[i].h == TextHAlignment::Left) {
            EXPECT_LT(ink.minX, 110);
        }
        if (cases[i].h == TextHAlignment::Right) {
            EXPECT_GT(ink.maxX, 490);
        }
        if (cases[i].h == TextHAlignment::Center) {
            // The box runs from 100 to 500, so its middle is 300.
            EXPECT_NEAR((ink.minX + ink.maxX) / 2.0, 300, 4);
        }
        EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, top + 30, 5);  // vertically centred in the box
    }
    EXPECT_EQ(wrapped->ContentSize().width, 100);
    EXPECT_GE(wrapped->ContentSize().height, 3 * 30);  // at least three lines of three characters

    // The texture is kept across frames and colour changes; text changes render again.
    const int renders = labels[0]->RenderCount();
    labels[0]->SetColor({255, 0, 0});
    runner.Step();
    runner.Step();
    EXPECT_EQ(labels[0]->RenderCount(), renders);
    // Setting the same text twice before a frame must cost one render, not two, which is why the
    // count below grows by exactly 1.
    labels[0]->SetString("三");
    labels[0]->SetString("三");
    runner.Step();
    EXPECT_EQ(labels[0]->RenderCount(), renders + 1);

    // Broken UTF-8 shows a replacement mark in place of the bad byte, not a cut-off label.
    LogCapture log;
    Label* broken = scene->AddChild(Label::Create("坏\xFF字", "Thonburi", 20));
    Label* whole = scene->AddChild(Label::Create("坏字", "Thonburi", 20));
    // The sizes are asked for with no Step in between, so a label must be able to measure its text
    // before it is first drawn.
    EXPECT_GT(broken->ContentSize().width, whole->ContentSize().width);
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(HeadlessRunnerTest, MissingFontsLeaveEmptyLabelsAndOneLogLine) {
    HeadlessRunner runner;
    Scene* scene = Run(runner);
    FontTable::Instance().Map("Gone", {"/nonexistent/font.ttc", 0});
    LogCapture log;
    Label* first = scene->AddChild(Label::Create("缺字体", "Gone", 20));
    // The second label asks for the same font again; its failure must not be logged a second time.
    Label* second = scene->AddChild(Label::Create("缺字体", "Gone", 20));
    runner.Step();
    EXPECT_EQ(first->ContentSize(), (Size{0, 0}));
    EXPECT_EQ(second->ContentSize(), (Size{0, 0}));
    int mentions = 0;
    // Adds 1 for each line that names the font file, so unrelated log lines do not disturb the
    // count.
    for (const std::string& line : log.Lines()) mentions += line.find("/nonexistent/font.ttc") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

TEST_F(HeadlessRunnerTest, ProgressBarShowsThePercentageFromTheLeft) {
    HeadlessRunner runner;
    Scene* scene = Run(runner);
    ProgressBar* bar = scene->AddChild(ProgressBar::Create(SolidSprite("bar", 200, 20, kRed)));
    bar->SetPosition(300, 300);  // covers x 200..400
    const struct {
        float percent;
        // The x at which red ends: 200 + 2 * percent, held at the bar's right end of 400, so 25
        // gives 250 and 150 gives the same as 100.
        float redUpTo;
    } cases[] = {{0, 200}, {25, 250}, {100, 400}, {150, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.percent);
        bar->SetPercentage(c.percent);
        runner.Step();
        // At 0 percent there is no red to sample, and at a full bar the point past the end would
        // lie outside it, so each check is skipped where it has no meaning.
        if (c.redUpTo > 200) {
            EXPECT_EQ(runner.PixelAt({c.redUpTo - 2, 300}), kRed);
        }
        if (c.redUpTo < 400) {
            EXPECT_EQ(runner.PixelAt({c.redUpTo + 2, 300}), kBlack);
        }
        // The size stays that of the full bar whatever part is shown, so layout does not shift
        // with the percentage.
        EXPECT_EQ(bar->ContentSize(), (Size{200, 20}));
    }
}

TEST_F(HeadlessRunnerTest, BitmapFontLabelsDrawTheirGlyphs) {
    TempDir dir;
    // A page with a white "1" block at (0,0) 8x10 and a red "2" block at (8,0) 8x10.
    SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 16, 10, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Rect one{0, 0, 8, 10}, two{8, 0, 8, 10};
    SDL_FillRect(page, &one, SDL_MapRGBA(page->format, 255, 255, 255, 255));
    SDL_FillRect(page, &two, SDL_MapRGBA(page->format, 255, 0, 0, 255));
    ASSERT_EQ(IMG_SavePNG(page, dir.File("number.png").c_str()), 0);
    SDL_FreeSurface(page);
    // The stream is a temporary: it is closed and flushed at the end of this statement, before the
    // label reads the file. The page is named without a folder and lies beside the font file.
    std::ofstream(dir.File("number.fnt"))
        << "info face=\"number\" size=10\n"
           "common lineHeight=10 base=8 scaleW=16 scaleH=10 pages=1\n"
           "page id=0 file=\"number.png\"\n"
           "chars count=2\n"
           "char id=49 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n"
           "char id=50 x=8 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n";
    HeadlessRunner runner;
    Scene* scene = Run(runner);
    BitmapLabel* label = scene->AddChild(BitmapLabel::Create("12", dir.File("number.fnt")));
    label->SetAnchorPoint({0, 0});
    label->SetPosition(100, 100);
    runner.Step();
    // Two advances of 10 by a line height of 10. The glyphs are 8 wide, so they cover x 100..108
    // and 110..118.
    EXPECT_EQ(label->ContentSize(), (Size{20, 10}));
    EXPECT_EQ(runner.PixelAt({104, 105}), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(runner.PixelAt({109, 105}), kBlack);  // the gap of the advance
    EXPECT_EQ(runner.PixelAt({114, 105}), kRed);
    label->SetString("21");
    runner.Step();
    EXPECT_EQ(runner.PixelAt({104, 105}), kRed);

    LogCapture log;
    BitmapLabel* missing = scene->AddChild(BitmapLabel::Create("1", dir.File("nothing.fnt")));
    EXPECT_EQ(missing->ContentSize(), (Size{0, 0}));
    EXPECT_FALSE(log.Lines().empty());

    // The page stays while a label shows it, and goes with the last one.
    TextureCache::Instance().RemoveUnusedTextures();
    // The one texture is the page that the first label still shows; the label with the missing
    // font added none.
    EXPECT_EQ(TextureCache::Instance().Count(), 1u);
    label->RemoveFromParent();
    TextureCache::Instance().RemoveUnusedTextures();
    EXPECT_EQ(TextureCache::Instance().Count(), 0u);
}

TEST_F(HeadlessRunnerTest, SoftwareRendererClearsUncoveredFramesAndDrawsFramesMirroredTintedAndScaled) {
    HeadlessRunner runner;
    Scene* scene = Run(runner);
    // A full-screen opaque layer, then none: the second frame must be cleared.
    auto* cover = scene->AddChild(std::make_unique<ColorLayer>(Color4B{0, 0, 255, 255}));
    runner.Step();
    EXPECT_EQ(runner.PixelAt({5, 5}), (Color4B{0, 0, 255, 255}));
    // With the layer hidden nothing covers this pixel, so the blue of the last frame would remain
    // if the surface were not cleared.
    cover->SetVisible(false);
    runner.Step();
    EXPECT_EQ(runner.PixelAt({5, 5}), kBlack);

    // A two-colour picture (left red, right white) used as a sheet of two frames.
    std::vector<std::uint8_t> pixels(20 * 10 * 4, 255);
    for (int y = 0; y < 10; ++y) {
        // Clears green and blue in the left ten columns, which turns white into opaque red there.
        for (int x = 0; x < 10; ++x) pixels[(y * 20 + x) * 4 + 1] = pixels[(y * 20 + x) * 4 + 2] = 0;
    }
    auto sheet = std::make_shared<Texture>(20, 10, std::move(pixels), "sheet");
    auto whole = SpriteFrame::WholeTexture(sheet);
    // Copied before its rect is narrowed, so that the whole frame keeps showing both halves.
    auto right = std::make_shared<SpriteFrame>(*whole);
    right->rect = Rect(10, 0, 10, 10);
    Sprite* plain = scene->AddChild(Sprite::CreateWithFrame(right));
    plain->SetPosition(100, 100);
    Sprite* mirrored = scene->AddChild(Sprite::CreateWithFrame(whole));
    mirrored->SetPosition(200, 100);
    // The sprite covers x 180..220 around its centre. Mirrored, white fills 180..200 and red
    // 200..220, which the points 185 and 215 tell apart.
    mirrored->SetScaleX(-2);  // 40 wide, red on the right
    Sprite* tinted = scene->AddChild(Sprite::CreateWithFrame(right));
    tinted->SetPosition(300, 100);
    tinted->SetColor({0, 255, 0});
    runner.Step();
    EXPECT_EQ(runner.PixelAt({100, 100}), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(runner.PixelAt({185, 100}), (Color4B{255, 255, 255, 255}));
    EXPECT_EQ(runner.PixelAt({215, 100}), kRed);
    EXPECT_EQ(runner.PixelAt({300, 100}), (Color4B{0, 255, 0, 255}));
    // Frames in which nothing changed are left out; any change draws again.
    const auto calls = runner.Renderer().DrawCalls();
    runner.Step();
    runner.Step();
    EXPECT_EQ(runner.Renderer().DrawCalls(), calls);
    plain->SetPosition(100, 150);
    runner.Step();
    EXPECT_GT(runner.Renderer().DrawCalls(), calls);
    EXPECT_EQ(runner.PixelAt({100, 150}), (Color4B{255, 255, 255, 255}));
    // The old place must be empty as well: a redraw that only added the sprite at its new place
    // would leave a copy behind.
    EXPECT_EQ(runner.PixelAt({100, 100}), kBlack);
    // Prepared copies follow changes of the picture.
    sheet->ReplacePixels(20, 10, std::vector<std::uint8_t>(20 * 10 * 4, 0));
    runner.Step();
    EXPECT_EQ(runner.PixelAt({100, 150}), kBlack);
    EXPECT_EQ(runner.PixelAt({215, 100}), kBlack);
}

// A sprite that grows and fades at once is a new copy every frame; those
// copies keep to their own small budget, and the picture is still right.
TEST_F(HeadlessRunnerTest, ScaleAndFadeAnimationsKeepTheirCopiesWithinABudget) {
    HeadlessRunner runner;
    Scene* scene = Run(runner);
    Sprite* still = scene->AddChild(SolidSprite("still", 40, 40, Color4B{0, 255, 0, 255}));
    still->SetPosition(1000, 100);
    still->SetScale(2.0f);
    Sprite* grows = scene->AddChild(SolidSprite("grows", 100, 100, Color4B{255, 0, 0, 255}));
    grows->SetPosition(569, 320);
    grows->SetOpacity(128);
    for (int frame = 0; frame < 300; ++frame) {
        grows->SetScale(1.0f + 0.01f * static_cast<float>(frame));
        runner.Step();
        // The second term is the copy of the still sprite: 40 * 2 = 80 pixels a side at 4 bytes
        // each, 25600 bytes outside the budget for faded copies. The scale runs from 1.00 to 3.99,
        // a new size in each frame.
        ASSERT_LE(runner.Renderer().PreparedBytes(), SurfaceRenderer::kFadedBytesLimit + 80u * 80u * 4u) << frame;
    }
    const Color4B centre = runner.PixelAt({569, 320});
    EXPECT_NEAR(centre.r, 128, 2);
    EXPECT_EQ(centre.g, 0);
    EXPECT_EQ(runner.PixelAt({1000, 100}), (Color4B{0, 255, 0, 255}));  // a scaled copy drawn all along
}

TEST_F(HeadlessRunnerTest, StoppedAnimationSkipsWholeFramesAndTheClockIsManual) {
    HeadlessRunner runner;
    Scene* scene = Run(runner);
    Sprite* sprite = scene->AddChild(SolidSprite("red", 10, 10, kRed));
    sprite->RunAction(MoveBy::Create(1.0, {100, 0}));
    runner.Advance(0.5);
    EXPECT_NEAR(runner.Now(), 0.5, 1e-9);
    EXPECT_NEAR(sprite->Position().x, 50, 0.01);
    Director::Instance().StopAnimation();
    // Ten seconds would carry the move to its end if these steps counted; the sprite must stay
    // halfway.
    runner.Advance(10);
    EXPECT_NEAR(sprite->Position().x, 50, 0.01);
    Director::Instance().StartAnimation();
    runner.Advance(0.5);
    EXPECT_NEAR(sprite->Position().x, 100, 0.01);
}

// Undrawn steps tick the scene exactly as drawn ones do and put no pixel on
// the surface; what reads the picture draws the scene as it then is, the
// same picture drawn steps leave, and texts are laid out at the same step.
TEST_F(HeadlessRunnerTest, UndrawnStepsTickAsDrawnOnesAndThePictureIsDrawnWhenRead) {
    TempDir dir;
    struct Run {
        Sprite* sprite;
        Label* label;
    };
    auto build = [&](HeadlessRunner& runner) {
        Scene* scene = this->Run(runner);
        Sprite* sprite = scene->AddChild(SolidSprite("red", 20, 20, kRed));
        sprite->SetPosition(100, 100);
        sprite->RunAction(MoveBy::Create(1.0, {200, 0}));
        Label* label = scene->AddChild(Label::Create("一", "Thonburi", 30));
        label->SetPosition(569, 500);
        return Run{sprite, label};
    };
    auto picture = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::string drawnShot;
    {
        HeadlessRunner drawn;
        const Run d = build(drawn);
        drawn.Step();
        drawn.Advance(0.5);
        d.label->SetString("二");
        drawn.Step();
        EXPECT_EQ(d.label->RenderCount(), 2);
        ASSERT_TRUE(drawn.SaveScreenshot(dir.File("drawn.png")));
        drawnShot = picture(dir.File("drawn.png"));
    }
    HeadlessRunner undrawn;
    const Run u = build(undrawn);
    undrawn.StepUndrawn();
    EXPECT_EQ(u.label->RenderCount(), 1);  // laid out by the walk, as a drawn frame would
    undrawn.AdvanceUndrawn(0.5);
    EXPECT_NEAR(undrawn.Now(), 0.5 + 1.0 / 60.0, 1e-9);
    EXPECT_NEAR(u.sprite->Position().x, 100 + 200 * (0.5 + 1.0 / 60.0), 0.01);
    u.label->SetString("二");
    undrawn.StepUndrawn();
    EXPECT_EQ(u.label->RenderCount(), 2);
    // Nothing was drawn until the picture is read.
    EXPECT_EQ(undrawn.Renderer().DrawCalls(), 0u);
    ASSERT_TRUE(undrawn.SaveScreenshot(dir.File("undrawn.png")));
    EXPECT_GT(undrawn.Renderer().DrawCalls(), 0u);
    EXPECT_EQ(picture(dir.File("undrawn.png")), drawnShot);
    EXPECT_EQ(undrawn.PixelAt({u.sprite->Position().x, 100}), kRed);
    // A change after the last step shows in the next read.
    u.sprite->SetVisible(false);
    undrawn.StepUndrawn();
    EXPECT_EQ(undrawn.PixelAt({u.sprite->Position().x, 100}), kBlack);
}

}  // namespace
