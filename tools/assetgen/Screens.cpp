// Whole-screen pictures and single picture files: the felt table, the
// loading picture, the main-menu and level-map backgrounds, the level map's
// window frame, the dialog, pause, settings, shop and result frames, the
// shop's three video items, the level names shown on the table, and the
// bitmap font of the timer digits.
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/Widgets.h"

#include <cmath>
#include <string>

namespace assetgen {

// Declared by hand, so the signature has to match the definition the linker finds. It must stay
// outside the unnamed namespace below: in there it would name a separate, file-local function, and
// the call in WriteScreens would no longer reach the real one.
Surface ProgressTrack(bool filled);

namespace {

// Canvas size of the full-screen painters. Speckle and Vignette read it directly instead of asking
// the surface, so they fit only pictures of this size; the smaller frames and banners use their
// own local w and h.
constexpr int W = 1138, H = 640;

// Indexed by the level number itself, so entry 0 is there to put the numeral for level 1 at index
// 1. Levels have to stay within 0 to 15; WriteScreens asks for 1 to 15.
const char* const kNumerals[16] = {"零", "一", "二", "三", "四", "五", "六", "七", "八",
                                   "九", "十", "十一", "十二", "十三", "十四", "十五"};

void Speckle(cairo_t* cr, unsigned seed, int count, double alpha) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        double x = rng.Uniform() * W, y = rng.Uniform() * H;
        bool light = rng.Next() & 1;
        cairo_rectangle(cr, x, y, 1.2, 1.2);
        SetColor(cr, light ? Rgba{1, 1, 1, alpha} : Rgba{0, 0, 0, alpha});
        cairo_fill(cr);
    }
}

void Vignette(cairo_t* cr, double strength) {
    cairo_rectangle(cr, 0, 0, W, H);
    // The gradient is clear out to 224 from the centre and would reach full strength at about 706.
    // A corner lies about 653 away, so it gets roughly (653 - 224) / (706 - 224) = 0.89 of the
    // requested strength.
    cairo_pattern_t* p = cairo_pattern_create_radial(W / 2.0, H / 2.0, H * 0.35, W / 2.0, H / 2.0, W * 0.62);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, strength);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

// Auspicious cloud scrolls used as a faint ornament.
void Cloud(cairo_t* cr, double x, double y, double k, Rgba color) {
    // The scale is still in force while stroking, so the line width of 3 grows with the shape: at
    // k = 2 it is drawn 6 wide. Each stroke empties the path, which keeps the next arc from being
    // joined to the previous one by a line.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, k, k);
    cairo_set_line_width(cr, 3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, color);
    cairo_arc(cr, 0, 0, 14, M_PI * 0.9, M_PI * 2.2);
    cairo_arc_negative(cr, 24, 4, 10, M_PI * 1.2, M_PI * 0.1);
    cairo_stroke(cr);
    cairo_arc(cr, -22, 6, 9, M_PI * 1.1, M_PI * 2.3);
    cairo_stroke(cr);
    cairo_move_to(cr, -34, 14);
    cairo_line_to(cr, 40, 14);
    cairo_stroke(cr);
    cairo_restore(cr);
}

// Paints the red backdrop that Loading and MainMenuPicture draw on. Layers go from back to front:
// gradient, clouds, border, grain, and the darkened edges last, so the vignette dims the ornament
// but not the titles that the callers add afterwards.
Surface Festive(unsigned seed) {
    Surface s = NewSurface(W, H);
    Canvas c(s);
    cairo_t* cr = *c;
    cairo_rectangle(cr, 0, 0, W, H);
    FillRadial(cr, W / 2.0, H * 0.38, W * 0.7, Hex(0xc8321e), Hex(0x4a0a06));
    Rng rng(seed);
    for (int i = 0; i < 18; ++i) {
        Cloud(cr, rng.Uniform() * W, rng.Uniform() * H, 0.8 + rng.Uniform() * 1.4, {1, 0.82, 0.4, 0.10});
    }
    // A lattice border in gold.
    for (int i = 0; i < 2; ++i) {
        double inset = 10 + i * 10;
        RoundedRect(cr, inset, inset, W - 2 * inset, H - 2 * inset, 24);
        SetColor(cr, {kGold.r, kGold.g, kGold.b, i ? 0.35 : 0.7});
        cairo_set_line_width(cr, i ? 1.5 : 3);
        cairo_stroke(cr);
    }
    Speckle(cr, seed * 7, 9000, 0.05);
    Vignette(cr, 0.45);
    return s;
}

void Title(cairo_t* cr, double cx, double cy, double size) {
    TextStyle big;
    big.face = Face::SerifBold;
    big.size = size;
    big.color = Hex(0xffe27a);
    big.outline = size * 0.06;
    big.outlineColor = Hex(0x5a0c04);
    big.shadow = size * 0.06;
    big.letterSpacing = size * 0.12;
    DrawTextCentered(cr, "血战到底", big, cx, cy);
    TextStyle small = big;
    small.size = size * 0.32;
    small.letterSpacing = size * 0.18;
    small.color = Hex(0xfff4d0);
    small.outline = size * 0.02;
    DrawTextCentered(cr, "四 川 麻 将", small, cx, cy - size * 0.78);
}

// A fan of the three ones (characters, bamboos, dots), as a decoration of the title screens.
void TileFan(cairo_t* cr, double cx, double cy, double k) {
    const int codes[3] = {0, 9, 18};
    const int w = int(68 * k * 1.4), h = int(96 * k * 1.4);
    for (int i = 0; i < 3; ++i) {
        Surface tile = TilePicture(codes[i], w, h);
        cairo_save(cr);
        // Moving the origin to the tile's centre before rotating makes each tile turn about its
        // own middle. The outer two lean 0.22 radians, about 13 degrees, to either side; the
        // middle one is upright and sits 16 * k higher than they do.
        cairo_translate(cr, cx + (i - 1) * w * 0.92, cy + (i == 1 ? -10 : 6) * k);
        cairo_rotate(cr, (i - 1) * 0.22);
        RoundedRect(cr, -w / 2.0 + 3, -h / 2.0 + 5, w, h, w * 0.12);
        SetColor(cr, {0, 0, 0, 0.35});
        cairo_fill(cr);
        cairo_set_source_surface(cr, tile.get(), -w / 2.0, -h / 2.0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
}

Surface Loading() {
    Surface s = Festive(11);
    Canvas c(s);
    Title(*c, W / 2.0, H * 0.42, 120);
    TileFan(*c, W / 2.0, H * 0.72, 0.9);
    TextStyle t;
    t.face = Face::SansBold;
    t.size = 26;
    t.color = Hex(0xfff0c0);
    t.outline = 2;
    t.outlineColor = Hex(0x3a0804);
    DrawTextCentered(*c, "正在加载，请稍候…", t, W / 2.0, H * 0.9);
    return s;
}

Surface MainMenuPicture() {
    Surface s = Festive(23);
    Canvas c(s);
    cairo_t* cr = *c;
    // A lantern on each side.
    for (double x : {120.0, W - 120.0}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, 70);
        SetColor(cr, kGold);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The circle is traced under a vertical scale of 0.8, and the scale is dropped before
        // filling; cairo keeps the path across a restore. The ellipse reaches from about 80 to
        // 180, so the gold caps at 74 and 174 overlap its ends, and the gradient can be given in
        // unscaled coordinates.
        cairo_save(cr);
        cairo_translate(cr, x, 130);
        cairo_scale(cr, 1.0, 0.8);
        cairo_arc(cr, 0, 0, 62, 0, 2 * M_PI);
        cairo_restore(cr);
        FillRadial(cr, x - 10, 118, 80, Hex(0xff7040), Hex(0xb01808));
        RoundedRect(cr, x - 30, 74, 60, 12, 3);
        RoundedRect(cr, x - 30, 174, 60, 12, 3);
        SetColor(cr, kGold);
        cairo_fill(cr);
        TextStyle f;
        f.face = Face::SerifBold;
        f.size = 54;
        f.color = Hex(0xffe27a);
        f.outline = 2;
        f.outlineColor = Hex(0x6a1004);
        DrawTextCentered(cr, "福", f, x, 130);
        for (int i = 0; i < 5; ++i) {
            cairo_move_to(cr, x - 12 + i * 6, 186);
            cairo_line_to(cr, x - 12 + i * 6, 226);
        }
        SetColor(cr, Hex(0xffc040));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    Title(cr, W / 2.0, H * 0.3, 130);
    TileFan(cr, W / 2.0, H * 0.462, 0.55);
    return s;
}

Surface LevelMapBackground() {
    Surface s = NewSurface(W, H);
    Canvas c(s);
    cairo_t* cr = *c;
    cairo_rectangle(cr, 0, 0, W, H);
    FillVertical(cr, 0, H, Hex(0xffd89a), Hex(0xf08a4a));
    // Layered hills of Sichuan in the evening light.
    const unsigned colors[4] = {0xc8785a, 0xa85a48, 0x7a3e3a, 0x4a2630};
    Rng rng(97);
    for (int layer = 0; layer < 4; ++layer) {
        // The baselines fall at 288, 377.6, 467.2 and 556.8. Each layer is filled down to the
        // bottom edge, so the lower, darker ones have to be painted after those behind them.
        double base = H * (0.45 + layer * 0.14);
        cairo_move_to(cr, 0, H);
        cairo_line_to(cr, 0, base);
        double x = 0;
        // Each pass adds one hill, 80 to 200 wide, from two curves that meet at the peak. It
        // starts where the last one ended, so the ridge has no gaps. The final hill may run past
        // W, which only extends the shape beyond the canvas.
        while (x < W) {
            double step = 80 + rng.Uniform() * 120;
            double peak = base - 30 - rng.Uniform() * 70;
            double end = base - rng.Uniform() * 20;
            cairo_curve_to(cr, x + step * 0.25, base - (base - peak) * 0.5, x + step * 0.45, peak + 6, x + step * 0.5, peak);
            cairo_curve_to(cr, x + step * 0.55, peak + 6, x + step * 0.75, end - (base - peak) * 0.4, x + step, end);
            x += step;
        }
        cairo_line_to(cr, W, H);
        cairo_close_path(cr);
        SetColor(cr, Hex(colors[layer]));
        cairo_fill(cr);
    }
    cairo_arc(cr, W * 0.78, H * 0.2, 46, 0, 2 * M_PI);
    SetColor(cr, {1, 0.97, 0.85, 0.85});
    cairo_fill(cr);
    Vignette(cr, 0.35);
    return s;
}

// Opaque lacquer border with a transparent window where the levels and lists scroll.
Surface LevelMapFrame() {
    Surface s = NewSurface(W, H);
    Canvas c(s);
    cairo_t* cr = *c;
    const double wx = 0.13 * W, wy = 0.09 * H, ww = 0.685 * W, wh = 0.81 * H;
    // Under the even-odd rule a point inside both outlines counts twice and stays unpainted, so
    // one fill colours just the area between the canvas edge and the window. Under the winding
    // rule the window could be filled too.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, W, H);
    RoundedRect(cr, wx, wy, ww, wh, 26);
    FillVertical(cr, 0, H, Hex(0x7a2a16), Hex(0x3a0e08));
    Speckle(cr, 5, 2500, 0.05);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // Gold trim around the window.
    RoundedRect(cr, wx - 7, wy - 7, ww + 14, wh + 14, 30);
    SetColor(cr, kGold);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    RoundedRect(cr, wx - 15, wy - 15, ww + 30, wh + 30, 34);
    SetColor(cr, {kGold.r, kGold.g, kGold.b, 0.5});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (double x : {60.0, W - 70.0}) {
        for (int i = 0; i < 4; ++i) Cloud(cr, x, 120 + i * 140, 0.9, {1, 0.85, 0.45, 0.25});
    }
    return s;
}

Surface ResultFrame() {
    const int w = 920, h = 560;
    Surface s = Panel(w, h, "结算", true);
    Canvas c(s);
    cairo_t* cr = *c;
    // Row bands for the four seats and the totals, lined up with the panel's rows.
    for (int i = 0; i < 4; ++i) {
        // Tops are offsets from the panel's centre in fractions of h: 280 - 0.40 * 560 = 56 for
        // the first band, then 75.6 further down each time. A band is 70 high, which leaves 5.6
        // between neighbours.
        double top = h / 2.0 - (0.40 - 0.135 * i) * h;
        RoundedRect(cr, 34, top, w - 68, 0.125 * h, 10);
        SetColor(cr, {0, 0, 0, i % 2 ? 0.18 : 0.28});
        cairo_fill(cr);
    }
    double totalsTop = h / 2.0 + 0.27 * h;
    cairo_move_to(cr, 40, totalsTop);
    cairo_line_to(cr, w - 40, totalsTop);
    SetColor(cr, {kGold.r, kGold.g, kGold.b, 0.6});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    return s;
}

Surface ShopItem(int coins) {
    const int w = 420, h = 96;
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    RoundedRect(cr, 2, 4, w - 4, h - 6, 22);
    SetColor(cr, {0, 0, 0, 0.35});
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, w - 4, h - 6, 22);
    FillVertical(cr, 0, h, Hex(0xfff0a8), kGoldDark);
    RoundedRect(cr, 6, 6, w - 14, h - 16, 18);
    FillVertical(cr, 6, h - 10, Hex(0xfff8e0), Hex(0xf2d9a0));
    // A play triangle and a stack of coins.
    cairo_arc(cr, 52, h / 2.0 - 3, 28, 0, 2 * M_PI);
    FillVertical(cr, 14, 76, Hex(0xff6a4a), Hex(0xb81c10));
    cairo_move_to(cr, 44, h / 2.0 - 17);
    cairo_line_to(cr, 66, h / 2.0 - 3);
    cairo_line_to(cr, 44, h / 2.0 + 11);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xffffff));
    cairo_fill(cr);
    // Integer division sets the height of the stack: 2000 gives 2 coins, 4000 gives 3 and 6000
    // gives 4. They are drawn from the bottom up, 9 apart, so each covers part of the one beneath
    // it.
    for (int i = 0; i < coins / 2000 + 1; ++i) {
        cairo_save(cr);
        cairo_translate(cr, w - 60, h / 2.0 + 14 - i * 9);
        cairo_scale(cr, 1, 0.4);
        cairo_arc(cr, 0, 0, 24, 0, 2 * M_PI);
        cairo_restore(cr);
        // The outline is copied before the fill because the rim strokes the same ellipse again.
        // The copy belongs to the caller, hence the destroy once it has been appended.
        cairo_path_t* rim = cairo_copy_path(cr);
        FillVertical(cr, 0, h, Hex(0xffe27a), Hex(0xc07a10));
        cairo_append_path(cr, rim);
        cairo_path_destroy(rim);
        SetColor(cr, Hex(0x8a5208));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    TextStyle t;
    t.face = Face::SansBold;
    t.size = 22;
    t.color = Hex(0x7a3008);
    DrawTextCentered(cr, "观看视频", t, 190, 30);
    TextStyle big = t;
    big.size = 30;
    big.color = Hex(0xc8201a);
    DrawTextCentered(cr, "+" + std::to_string(coins) + " 金币", big, 200, 62);
    return s;
}

Surface LevelNameBanner(int level) {
    const int w = 420, h = 64;
    Surface s = NewSurface(w, h);
    Canvas c(s);
    TextStyle t;
    t.face = Face::SerifBold;
    t.size = 36;
    t.color = {1, 0.9, 0.55, 0.42};
    t.letterSpacing = 6;
    std::string text = std::string("第") + kNumerals[level] + "关  " + LevelName(level);
    DrawTextFit(*c, text, t, w / 2.0, h / 2.0, w - 10);
    return s;
}

}  // namespace

Surface TableBackground() {
    Surface s = NewSurface(W, H);
    Canvas c(s);
    cairo_t* cr = *c;
    cairo_rectangle(cr, 0, 0, W, H);
    FillRadial(cr, W / 2.0, H * 0.48, W * 0.62, Hex(0x2f9452), Hex(0x0f4a26));
    Speckle(cr, 3, 26000, 0.06);
    // A faint ring in the middle of the felt.
    for (int i = 0; i < 2; ++i) {
        cairo_save(cr);
        cairo_translate(cr, W / 2.0, H * 0.5);
        // Scaling only while the path is built gives ellipses with half-axes of 174 by 120 and
        // 188.5 by 130. Restoring before the stroke keeps the line equally thick all the way
        // round, which a stroke under the 1.45 scale would not.
        cairo_scale(cr, 1.45, 1.0);
        cairo_arc(cr, 0, 0, 120 + i * 10, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, {1, 0.9, 0.5, 0.09});
        cairo_set_line_width(cr, i ? 1.5 : 3);
        cairo_stroke(cr);
    }
    // Wooden rim showing at the very edge of the table.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, W, H);
    RoundedRect(cr, 8, 8, W - 16, H - 16, 30);
    FillVertical(cr, 0, H, Hex(0x8a4a20), Hex(0x4a2210));
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    RoundedRect(cr, 8, 8, W - 16, H - 16, 30);
    SetColor(cr, {kGold.r, kGold.g, kGold.b, 0.7});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Vignette(cr, 0.3);
    return s;
}

Surface LevelNamePicture(int level) { return LevelNameBanner(level); }

Surface MainMenuBackground() { return MainMenuPicture(); }

// The three JPEG pictures each start with a fill of the whole canvas, which matters because JPEG
// cannot store transparency. Pictures that need see-through areas, such as the level names and the
// map's window frame, have to stay PNG.
void WriteScreens(const std::string& outDir) {
    WriteJpeg(outDir, "Image/bg_new/bg.jpg", TableBackground());
    WriteJpeg(outDir, "Image/bg_new/loading.jpg", Loading());
    WriteJpeg(outDir, "Image/Menu_new/frame_mainmenu.jpg", MainMenuPicture());
    for (int level = 1; level <= 15; ++level) {
        WritePng(outDir, "Image/bg_new/bg_gk_name_" + std::to_string(level) + ".png", LevelNameBanner(level));
    }
    WritePng(outDir, "Image/GK_new/gk_bg.png", LevelMapBackground());
    WritePng(outDir, "Image/GK_new/gk_kuang.png", LevelMapFrame());
    WritePng(outDir, "Image/MJ_new/frame_js.png", ResultFrame());
    WritePng(outDir, "Image/Menu_new/frame_message.png", Panel(720, 360, "提示", true));
    WritePng(outDir, "Image/Menu_new/frame_pause.png", Panel(460, 520, "暂停", true));
    WritePng(outDir, "Image/Menu_new/frame_set.png", Panel(760, 520, "设置", true));
    {
        Surface shop = Panel(600, 480, "金币商城", true);
        WritePng(outDir, "Image/Menu_new/frame_shop.png", shop);
    }
    WritePng(outDir, "Image/Menu_new/TowRMB.png", ShopItem(2000));
    WritePng(outDir, "Image/Menu_new/FourRMB.png", ShopItem(4000));
    WritePng(outDir, "Image/Menu_new/SixRMB.png", ShopItem(6000));
    WritePng(outDir, "Image/Menu_new/confirm.png", Button("返回", 130, 58, Theme::Red, Look::Normal));
    WritePng(outDir, "Image/Menu_new/set_progress.png", ProgressTrack(true));
}

void WriteNumberFont(const std::string& outDir) {
    const std::string glyphs = "0123456789+-:/";
    const int cellW = 32, cellH = 46, columns = 8;
    TextStyle t;
    t.face = Face::SansBold;
    t.size = 40;
    t.color = Hex(0xffe066);
    t.outline = 2.5;
    t.outlineColor = Hex(0x5a2a04);
    // Rounds up: 14 glyphs in 8 columns give (14 + 7) / 8 = 2 rows, so the sheet is 256 by 92.
    int rows = int((glyphs.size() + columns - 1) / columns);
    Surface sheet = NewSurface(columns * cellW, rows * cellH);
    std::string chars;
    {
        Canvas c(sheet);
        for (size_t i = 0; i < glyphs.size(); ++i) {
            int x = int(i % columns) * cellW, y = int(i / columns) * cellH;
            // The clip keeps a glyph's outline out of the neighbouring cells. A cairo clip can
            // only shrink, so without the save and restore the second cell would be cut against
            // the first and nothing more would appear.
            cairo_save(*c);
            cairo_rectangle(*c, x, y, cellW, cellH);
            cairo_clip(*c);
            DrawTextCentered(*c, std::string(1, glyphs[i]), t, x + cellW / 2.0, y + cellH / 2.0 + 1);
            cairo_restore(*c);
            double w, h;
            MeasureText(std::string(1, glyphs[i]), t, &w, &h);
            // The glyph is centred in a cell usually wider than itself, so the offset shifts the
            // cell left by half the surplus. A measured width of 24 gives an advance of 22 and an
            // offset of -(32 - 22) / 2 = -5. The advance is capped at the cell width, which keeps
            // the offset from becoming positive.
            int advance = std::min(cellW, int(std::lround(w)) - 2);
            int xoffset = -(cellW - advance) / 2;
            // The id is the value of a single byte, so the glyph list has to stay ASCII; a
            // multi-byte character would be split into several broken entries. For ':' at index 12
            // this gives id 58, x 128 and y 46.
            chars += "char id=" + std::to_string(int(glyphs[i])) + " x=" + std::to_string(x) + " y=" +
                     std::to_string(y) + " width=" + std::to_string(cellW) + " height=" + std::to_string(cellH) +
                     " xoffset=" + std::to_string(xoffset) + " yoffset=0 xadvance=" + std::to_string(advance) +
                     " page=0 chnl=15\n";
        }
    }
    WritePng(outDir, "Image/Menu_new/number.png", sheet);
    std::string fnt = "info face=\"number\" size=40 bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 "
                      "padding=0,0,0,0 spacing=0,0\n";
    fnt += "common lineHeight=" + std::to_string(cellH) + " base=38 scaleW=" + std::to_string(Width(sheet)) +
           " scaleH=" + std::to_string(Height(sheet)) + " pages=1 packed=0\n";
    fnt += "page id=0 file=\"number.png\"\n";
    fnt += "chars count=" + std::to_string(glyphs.size()) + "\n" + chars;
    WriteText(outDir, "Image/Menu_new/number.fnt", fnt);
}

}  // namespace assetgen
