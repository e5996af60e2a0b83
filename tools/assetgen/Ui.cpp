// Interface frames of the sheets: the table's action bar, marks, timer and
// buttons; dialog, pause and settings buttons; the main menu items; the level
// map's plaques, stars, locks and list entries.
#include "tools/assetgen/Pictures.h"
#include "tools/assetgen/Widgets.h"

#include <cmath>
#include <string>

namespace assetgen {
namespace {

// Names of the levels beyond the data file's (and the defaults before it is read).
std::string kLevelNames[15] = {"初入茶馆", "巷口牌局", "锦里风云", "宽窄巷子", "春熙夜话",
                                     "青城论道", "峨眉金顶", "都江堰边", "乐山大佛", "九寨仙境",
                                     "蜀道难行", "血战之巅", "天府雀神", "川西高手", "无敌雀圣"};

// Adds the normal, pressed and disabled looks of one medallion under the suffixes 1, 2 and 3, so
// the stem "action_x" gives action_x1.png, action_x2.png and action_x3.png. The digit is part of
// the frame name, so reordering these calls is harmless but swapping the looks is not.
void AddThree(Sheet& sheet, const std::string& stem, const std::string& glyph, Theme theme, int size) {
    sheet.Add(stem + "1.png", RoundButton(glyph, size, theme, Look::Normal));
    sheet.Add(stem + "2.png", RoundButton(glyph, size, theme, Look::Pressed));
    sheet.Add(stem + "3.png", RoundButton(glyph, size, theme, Look::Disabled));
}

// Draws one arrow pointing up around the origin and turns it into place, so all four directions
// share a shape. The direction indexes a table of four and must be 0 to 3.
Surface Arrow(int w, int h, int direction) {  // 0 up, 1 down, 2 left, 3 right
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    cairo_translate(cr, w / 2.0, h / 2.0);
    // Turns are in units of pi. With y running down, a positive angle turns clockwise, so 0.5
    // takes the upward tip to the right and -0.5 to the left.
    const double turns[4] = {0, 1.0, -0.5, 0.5};
    cairo_rotate(cr, turns[direction] * M_PI);
    // Half the width across the arrow and half its length along it, less 2 pixels for the outline.
    // A sideways arrow swaps the two: 30 x 22 pointing up and 22 x 30 pointing left both give a =
    // 13 and b = 9, so they match once turned.
    double a = (direction <= 1) ? w / 2.0 - 2 : h / 2.0 - 2;
    double b = (direction <= 1) ? h / 2.0 - 2 : w / 2.0 - 2;
    cairo_move_to(cr, 0, -b);
    cairo_line_to(cr, a, b);
    // The tail's middle point lies before its corners, which cuts a notch: with b = 9 it is at
    // about 4 while the corners are at 9.
    cairo_line_to(cr, 0, b * 0.45);
    cairo_line_to(cr, -a, b);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, Hex(0x6a3a08));
    cairo_set_line_width(cr, 3);
    // The path is kept for the fill, which then covers the inner half of the 3 pixel stroke and
    // leaves about 1.5 pixels of dark edge outside.
    cairo_stroke_preserve(cr);
    FillVertical(cr, -b, b, Hex(0xfff4a0), Hex(0xf0a020));
    return s;
}

// Three nested rounded rectangles, inset by 1, 5 and 9 pixels: the gold rim, the green field on
// top of it, and a thin half-transparent gold line inside the field. The radii shrink with the
// insets to keep the corners roughly parallel.
Surface TimerBack(int w, int h) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    RoundedRect(cr, 1, 1, w - 2, h - 2, 18);
    FillVertical(cr, 0, h, Hex(0xfff0a8), kGoldDark);
    RoundedRect(cr, 5, 5, w - 10, h - 10, 14);
    FillRadial(cr, w / 2.0, h / 2.0, w * 0.6, Hex(0x1d5a3a), Hex(0x0b2a1a));
    RoundedRect(cr, 9, 9, w - 18, h - 18, 11);
    SetColor(cr, {kGold.r, kGold.g, kGold.b, 0.5});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    return s;
}

// Paints from back to front: a wheel of rays, a bright disc, then the character. Rays and disc
// both fade to zero alpha at their outer edge, so the picture has no visible border. All measures
// scale with the size; at 120 the text is 74.4 high and its outline 3.6 wide.
Surface Burst(const std::string& glyph, int size, Rgba color) {
    Surface s = NewSurface(size, size);
    Canvas c(s);
    cairo_t* cr = *c;
    double cx = size / 2.0;
    // Sixteen thin triangles, one every 22.5 degrees and 0.18 radians wide, gathered into a single
    // path. Filling them together gives one gradient from the centre out, with no extra brightness
    // where they meet.
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        cairo_move_to(cr, cx, cx);
        cairo_line_to(cr, cx + std::cos(a - 0.09) * cx, cx + std::sin(a - 0.09) * cx);
        cairo_line_to(cr, cx + std::cos(a + 0.09) * cx, cx + std::sin(a + 0.09) * cx);
        cairo_close_path(cr);
    }
    FillRadial(cr, cx, cx, cx, {1, 0.95, 0.6, 0.85}, {1, 0.8, 0.2, 0});
    cairo_arc(cr, cx, cx, cx * 0.62, 0, 2 * M_PI);
    FillRadial(cr, cx, cx, cx * 0.62, {1, 1, 0.85, 0.9}, {1, 0.85, 0.3, 0.0});
    TextStyle style;
    style.face = Face::SerifBold;
    style.size = size * 0.62;
    style.color = color;
    style.outline = size * 0.03;
    style.outlineColor = Hex(0xfff6c0);
    style.shadow = 3;
    DrawTextCentered(cr, glyph, style, cx, cx);
    return s;
}

// A translucent dark plate with a gold rim. The corner radius is a quarter of the height, so a
// height of 150 gives 37.5.
Surface InfoBackground(int w, int h) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    RoundedRect(*c, 2, 2, w - 4, h - 4, h * 0.25);
    SetColor(*c, {0.08, 0.05, 0.02, 0.78});
    // The fill keeps the path so that the rim follows exactly the same outline. The rim is 3 wide
    // on a line inset by 2, so it stays half a pixel inside the picture.
    cairo_fill_preserve(*c);
    SetColor(*c, kGold);
    cairo_set_line_width(*c, 3);
    cairo_stroke(*c);
    return s;
}

// A round coin with a square hole. The hole is painted in a dark colour and not cut out, so the
// coin stays opaque over whatever it is placed on.
Surface Coin(int size) {
    Surface s = NewSurface(size, size);
    Canvas c(s);
    double r = size / 2.0;
    cairo_arc(*c, r, r, r - 1, 0, 2 * M_PI);
    FillVertical(*c, 0, size, Hex(0xfff2a0), Hex(0xc07a10));
    cairo_arc(*c, r, r, r * 0.7, 0, 2 * M_PI);
    SetColor(*c, Hex(0xe8a828));
    cairo_fill(*c);
    // The square has a side of half the radius and is centred: for a 26 pixel coin the radius is
    // 13 and the side 6.5.
    cairo_rectangle(*c, r - r * 0.25, r - r * 0.25, r * 0.5, r * 0.5);
    SetColor(*c, Hex(0x8a5208));
    cairo_fill(*c);
    return s;
}

// A small table button with a coin or a tile in front of its label.
Surface IconButton(const std::string& label, bool coinIcon, Theme theme, Look look) {
    const int w = 124, h = 38;
    // The button is made with an empty label because the text must leave room for the icon; both
    // are painted on afterwards.
    Surface s = Button("", w, h, theme, look);
    Canvas c(s);
    // Icon and label move down 2 pixels together in the pressed look, to follow the sunken button.
    // Whatever is added to the face needs the same offset.
    double sink = look == Look::Pressed ? 2 : 0;
    if (coinIcon) {
        Surface coin = Coin(26);
        PaintScaled(*c, coin, 7, 4 + sink, 26, 26);
    } else {
        // The tile is 19 x 25 at (10, 5), and the character below is centred on it: 10 + 9.5 =
        // 19.5 and 5 + 12.5 = 17.5.
        RoundedRect(*c, 10, 5 + sink, 19, 25, 4);
        FillVertical(*c, 5, 30, Hex(0xfff8ea), Hex(0xe8dcb8));
        TextStyle glyph;
        glyph.face = Face::SerifBold;
        glyph.size = 15;
        glyph.color = Hex(0xc4262e);
        DrawTextCentered(*c, "好", glyph, 19.5, 17.5 + sink);
    }
    TextStyle style;
    style.face = Face::SansBold;
    style.size = 17;
    style.color = Hex(0xffffff);
    style.outline = 1.5;
    // The outline is derived from the theme's own colour, darkened, so the white label stands out
    // on any theme without a table of outline colours.
    style.outlineColor = Darker(ThemeColor(theme), 0.6);
    DrawTextFit(*c, label, style, 78, 16.5 + sink, 84);
    return s;
}

// Puts a white symbol on a blank teal medallion. A kind of 0 gives the two bars; every other value
// gives the gear.
Surface IconCircleButton(int kind, Look look) {  // 0 pause, 1 settings
    const int size = 60;
    Surface s = RoundButton("", size, Theme::Teal, look);
    Canvas c(s);
    cairo_t* cr = *c;
    double sink = look == Look::Pressed ? 2 : 0, cx = size / 2.0, cy = size / 2.0 + sink;
    SetColor(cr, Hex(0xffffff));
    if (kind == 0) {
        // The bars run from 11 to 3 pixels left of the centre and from 3 to 11 right of it, so
        // they are symmetrical with a gap of 6. The centre moves with the sink, so no offset is
        // needed here.
        RoundedRect(cr, cx - 11, cy - 12, 8, 24, 2);
        RoundedRect(cr, cx + 3, cy - 12, 8, 24, 2);
        cairo_fill(cr);
    } else {
        // Eight teeth, 45 degrees apart. In cairo the current path is not part of the saved state,
        // so each rectangle survives the restore and keeps the rotation it was drawn with; one
        // fill after the loop paints them all.
        for (int i = 0; i < 8; ++i) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            cairo_rotate(cr, i * M_PI / 4);
            cairo_rectangle(cr, -4, -16, 8, 8);
            cairo_restore(cr);
        }
        cairo_fill(cr);
        // The teeth reach from 16 to 8 pixels from the centre, so a hub of radius 11 overlaps
        // their feet and joins them. It starts after a fill that cleared the path; otherwise
        // cairo_arc would draw a line to it from the last point.
        cairo_arc(cr, cx, cy, 11, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_arc(cr, cx, cy, 5, 0, 2 * M_PI);
        // The middle of the gear is painted in a darker teal to look like a hole; nothing is cut
        // through the button.
        SetColor(cr, Darker(ThemeColor(Theme::Teal), 0.2));
        cairo_fill(cr);
    }
    return s;
}

// A gold frame with a dark red body 4 pixels inside it and a cup on the left. No text is drawn
// here; the rest of the body stays plain.
Surface AchievementBanner() {
    const int w = 520, h = 66;
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    RoundedRect(cr, 2, 2, w - 4, h - 4, 20);
    FillVertical(cr, 0, h, Hex(0xfff0a8), kGoldDark);
    RoundedRect(cr, 6, 6, w - 12, h - 12, 16);
    FillVertical(cr, 6, h - 6, Hex(0x6a1f14), Hex(0x2e0a06));
    // A small cup at the left end.
    cairo_move_to(cr, 26, 18);
    cairo_line_to(cr, 50, 18);
    // Two mirrored curves meet at the cup's lowest point (38, 42). Stem and foot are centred on
    // the same x: 35 to 41 and 30 to 46.
    cairo_curve_to(cr, 50, 36, 44, 42, 38, 42);
    cairo_curve_to(cr, 32, 42, 26, 36, 26, 18);
    SetColor(cr, kGold);
    cairo_fill(cr);
    cairo_rectangle(cr, 35, 42, 6, 6);
    cairo_rectangle(cr, 30, 48, 16, 4);
    cairo_fill(cr);
    return s;
}

// A five-pointed star in gold or grey. Both variants have the same geometry, so one can replace
// the other in place without shifting.
Surface Star(int size, bool gold) {
    Surface s = NewSurface(size, size);
    Canvas c(s);
    cairo_t* cr = *c;
    // The centre is 1 pixel low because a star reaches less far down than up. The top tip is then
    // 2 pixels from the edge at any size, enough for the outline: at size 28 the centre is at y =
    // 15 and the outer radius is 13.
    double cx = size / 2.0, cy = size / 2.0 + 1, R = size / 2.0 - 1, r = R * 0.45;
    for (int i = 0; i < 10; ++i) {
        // Ten corners 36 degrees apart, starting straight up. Even ones lie on the outer radius
        // and odd ones on the inner, which is 0.45 of it.
        double a = -M_PI / 2 + i * M_PI / 5;
        double rad = i % 2 ? r : R;
        if (i == 0) cairo_move_to(cr, cx + std::cos(a) * rad, cy + std::sin(a) * rad);
        else cairo_line_to(cr, cx + std::cos(a) * rad, cy + std::sin(a) * rad);
    }
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, gold ? Hex(0x8a4a00) : Hex(0x2a2a2a));
    cairo_set_line_width(cr, 2);
    // Stroking first lets the fill cover the inner half of the line, leaving a 1 pixel edge.
    cairo_stroke_preserve(cr);
    if (gold) FillVertical(cr, 0, size, Hex(0xfff6a0), Hex(0xf0a010));
    else FillVertical(cr, 0, size, Hex(0x707070), Hex(0x3a3a3a));
    return s;
}

// All parts are fractions of the width and height except the body's corner radius, which stays 6
// at every size.
Surface Lock(int w, int h) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    // From pi to 2 pi is the upper half circle, as y runs down. Its ends lie at 0.42 of the height
    // and the body begins at 0.4, so the body must be drawn afterwards to hide them.
    cairo_arc(cr, w / 2.0, h * 0.42, w * 0.3, M_PI, 2 * M_PI);
    cairo_set_line_width(cr, w * 0.13);
    SetColor(cr, Hex(0xb8b8c0));
    cairo_stroke(cr);
    RoundedRect(cr, w * 0.12, h * 0.4, w * 0.76, h * 0.56, 6);
    FillVertical(cr, h * 0.4, h, Hex(0xffe27a), Hex(0xb8741a));
    // The keyhole's circle and slot overlap in one path and run the same way round, so a single
    // fill joins them without a gap.
    cairo_arc(cr, w / 2.0, h * 0.62, w * 0.08, 0, 2 * M_PI);
    cairo_rectangle(cr, w / 2.0 - w * 0.035, h * 0.62, w * 0.07, h * 0.16);
    SetColor(cr, Hex(0x4a2a06));
    cairo_fill(cr);
    return s;
}

// A level plaque: a lacquered frame with a scene colour of its own.
Surface LevelPlaque(int level, int kind) {  // kind 0 open, 1 dark (initial), 2 locked
    const int w = 124, h = 120;
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    static const unsigned hues[15] = {0xd8382c, 0xe07020, 0xd0a020, 0x58a838, 0x20a070, 0x2090b0, 0x3060c8,
                                      0x6848c0, 0xa040b0, 0xc83878, 0xb03020, 0x802018, 0x208888, 0x506878,
                                      0x905020};
    // Levels map onto the table from its start: level 1 gives (1 + 14) % 15 = 0 and level 15 gives
    // 14. Kinds 1 and 2 use fixed greys and ignore the level, so callers may pass 0 for them.
    Rgba base = kind == 2 ? Hex(0x6a6a6a) : kind == 1 ? Hex(0x3a3a44) : Hex(hues[(level + 14) % 15]);
    // The shadow ends at y = 119 and the frame over it at 116, so 3 pixels of shadow show below.
    RoundedRect(cr, 3, 5, w - 6, h - 6, 18);
    SetColor(cr, {0, 0, 0, 0.4});
    cairo_fill(cr);
    RoundedRect(cr, 2, 2, w - 4, h - 6, 18);
    if (kind == 2) FillVertical(cr, 0, h, Hex(0xd0d0d0), Hex(0x707070));
    else FillVertical(cr, 0, h, Hex(0xfff0a8), kGoldDark);
    RoundedRect(cr, 8, 8, w - 16, h - 18, 13);
    FillRadial(cr, w / 2.0, h * 0.35, w * 0.75, Lighter(base, 0.3), Darker(base, 0.35));
    if (kind == 0) {
        // A few faint tiles as a motif behind the number.
        Rng rng(unsigned(level) * 977u);
        for (int i = 0; i < 3; ++i) {
            // The generator is read in a fixed order for each tile: x, y, then the angle. An
            // added, removed or moved draw changes the motif of the plaques, even if the drawing
            // stays the same.
            double x = 12 + i * 33 + rng.Uniform() * 6, y = 24 + rng.Uniform() * 10;
            cairo_save(cr);
            // The origin moves to the tile's middle, half of 28 x 38, so that it tilts about its
            // own centre. As the path outlives the restore, the fill can follow it.
            cairo_translate(cr, x + 14, y + 19);
            cairo_rotate(cr, (rng.Uniform() - 0.5) * 0.6);
            RoundedRect(cr, -14, -19, 28, 38, 5);
            cairo_restore(cr);
            SetColor(cr, {1, 1, 1, 0.13});
            cairo_fill(cr);
        }
    }
    // A white sheen over the upper 42 percent of the inner field, fading to nothing at about y =
    // 51. It comes last so that it lies over the tiles too, and it is given to all three kinds.
    RoundedRect(cr, 8, 8, w - 16, (h - 18) * 0.42, 13);
    FillVertical(cr, 8, 8 + (h - 18) * 0.42, {1, 1, 1, 0.3}, {1, 1, 1, 0});
    return s;
}

// The number is a picture of its own with a transparent ground, separate from the plaque. The size
// is fixed at 100 x 64 for one and two digits alike, so each number is centred at the same spot.
Surface LevelNumber(int level) {
    TextStyle style;
    style.face = Face::SerifBold;
    style.size = 52;
    style.color = Hex(0xfff6c8);
    style.outline = 3;
    style.outlineColor = Hex(0x5a2a04);
    style.shadow = 2.5;
    const int w = 100, h = 64;
    Surface s = NewSurface(w, h);
    Canvas c(s);
    DrawTextCentered(*c, std::to_string(level), style, w / 2.0, h / 2.0);
    return s;
}

// Background of one row, with a shadow, rim, body and star; the row's text is not part of it.
// Earned and unearned rows have the same measures and differ in colours only.
Surface ListEntry(bool earned) {
    const int w = 640, h = 84;
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    RoundedRect(cr, 2, 2, w - 4, h - 6, 16);
    SetColor(cr, {0, 0, 0, 0.35});
    cairo_fill(cr);
    RoundedRect(cr, 1, 1, w - 4, h - 6, 16);
    if (earned) FillVertical(cr, 0, h, Hex(0xfff0a8), kGoldDark);
    else FillVertical(cr, 0, h, Hex(0x8a8a90), Hex(0x4a4a50));
    RoundedRect(cr, 5, 5, w - 12, h - 14, 12);
    if (earned) FillVertical(cr, 5, h - 9, Hex(0xa8321e), Hex(0x5a140a));
    else FillVertical(cr, 5, h - 9, Hex(0x3c3c44), Hex(0x24242a));
    // A medal at the left end: gold when earned, dark otherwise.
    Surface star = Star(40, earned);
    // The frame spans y = 1 to 79, so its middle is 40; (84 - 4) / 2 - 20 = 20 puts the 40 pixel
    // star exactly there. It is painted at its own size, unscaled.
    PaintScaled(cr, star, 22, (h - 4) / 2.0 - 20, 40, 40);
    return s;
}

// Both states share size and radius, so switching between them does not move the dot. The circle
// is laid a second time for its dark rim.
Surface PageDot(bool selected) {
    const int size = 20;
    Surface s = NewSurface(size, size);
    Canvas c(s);
    cairo_arc(*c, 10, 10, 8, 0, 2 * M_PI);
    if (selected) FillVertical(*c, 0, size, Hex(0xfff4a0), Hex(0xe09010));
    else FillVertical(*c, 0, size, Hex(0x9a9a9a), Hex(0x555555));
    cairo_arc(*c, 10, 10, 8, 0, 2 * M_PI);
    SetColor(*c, {0, 0, 0, 0.5});
    cairo_set_line_width(*c, 1.5);
    cairo_stroke(*c);
    return s;
}

// Only the empty box. The tick is a separate picture of the same 40 x 40 size, so the two can be
// laid over each other without an offset.
Surface CheckBox() {
    const int size = 40;
    Surface s = NewSurface(size, size);
    Canvas c(s);
    RoundedRect(*c, 2, 2, size - 4, size - 4, 8);
    FillVertical(*c, 0, size, Hex(0xfff0a8), kGoldDark);
    RoundedRect(*c, 6, 6, size - 12, size - 12, 5);
    FillVertical(*c, 6, size - 6, Hex(0xfffaf0), Hex(0xe8d8b0));
    return s;
}

Surface CheckMark() {
    const int size = 40;
    Surface s = NewSurface(size, size);
    Canvas c(s);
    cairo_t* cr = *c;
    cairo_move_to(cr, 6, 20);
    cairo_line_to(cr, 16, 32);
    cairo_line_to(cr, 36, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    SetColor(cr, Hex(0xffffff));
    cairo_set_line_width(cr, 10);
    // The wide white stroke goes first and its path is kept; the red one, 6 wide on top of 10,
    // leaves a white edge of 2 pixels on each side.
    cairo_stroke_preserve(cr);
    SetColor(cr, Hex(0xd02a20));
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    return s;
}

Surface Knob() {
    const int size = 40;
    Surface s = NewSurface(size, size);
    Canvas c(s);
    // The shadow is the same disc as the knob, 2 pixels lower, so only a crescent shows beneath
    // it.
    cairo_arc(*c, 20, 21, 17, 0, 2 * M_PI);
    SetColor(*c, {0, 0, 0, 0.35});
    cairo_fill(*c);
    cairo_arc(*c, 20, 19, 17, 0, 2 * M_PI);
    FillVertical(*c, 0, size, Hex(0xfff6b0), Hex(0xc07a10));
    cairo_arc(*c, 20, 19, 11, 0, 2 * M_PI);
    // The gradient's centre lies up and to the left of the disc's own centre at (20, 19), which
    // makes the red face look rounded and lit from that side.
    FillRadial(*c, 17, 15, 14, Hex(0xe84a34), Hex(0x8e1810));
    return s;
}

}  // namespace

// Stands outside the unnamed namespace and so has external linkage: another source can call it by
// repeating this declaration. A change of signature must be carried there too.
Surface ProgressTrack(bool filled);

Surface ProgressTrack(bool filled) {
    const int w = 300, h = 24;
    Surface s = NewSurface(w, h);
    Canvas c(s);
    // The radius is half the height of the shape, 11 for 22, so the ends are half circles. Filled
    // and empty tracks use the same outline and cover each other exactly.
    RoundedRect(*c, 1, 1, w - 2, h - 2, h / 2.0 - 1);
    if (filled) FillVertical(*c, 0, h, Hex(0xfff0a0), Hex(0xe08a10));
    else {
        FillVertical(*c, 0, h, Hex(0x2a0c06), Hex(0x5a2010));
        RoundedRect(*c, 1, 1, w - 2, h - 2, h / 2.0 - 1);
        SetColor(*c, kGoldDark);
        cairo_set_line_width(*c, 2);
        cairo_stroke(*c);
    }
    return s;
}

// Here the plain name is the normal look and "_2" the pressed one. There is no disabled look for
// these buttons.
void AddDialogButtons(Sheet& sheet) {
    sheet.Add("cancel.png", Button("取消", 130, 58, Theme::Blue, Look::Normal));
    sheet.Add("cancel_2.png", Button("取消", 130, 58, Theme::Blue, Look::Pressed));
    sheet.Add("confirm.png", Button("确定", 130, 58, Theme::Red, Look::Normal));
    sheet.Add("confirm_2.png", Button("确定", 130, 58, Theme::Red, Look::Pressed));
    sheet.Add("return.png", Button("返回", 130, 58, Theme::Gold, Look::Normal));
    sheet.Add("return_2.png", Button("返回", 130, 58, Theme::Gold, Look::Pressed));
}

// The captions are pictures sized to their text, so their widths differ. The box, its tick, the
// track and the knob are separate pictures to be combined by whoever shows them.
void AddSettingsFrames(Sheet& sheet) {
    const Rgba text = Hex(0xfff2c0), edge = Hex(0x4a1208);
    sheet.Add("set_yy.png", Label("音乐", 28, text, edge));
    sheet.Add("set_yx.png", Label("音效", 28, text, edge));
    sheet.Add("set_sdms.png", Label("静音模式", 26, text, edge));
    sheet.Add("set_xzdq.png", Label("血战定缺", 26, text, edge));
    sheet.Add("set_ptxz.png", Label("普通血战", 26, text, edge));
    sheet.Add("set_cbz.png", Label("承包制", 26, text, edge));
    sheet.Add("set_jjy.png", Label("家家有", 26, text, edge));
    sheet.Add("set_sfqh.png", Label("三番起胡", 26, text, edge));
    sheet.Add("set_zmjd.png", Label("自摸加底", 26, text, edge));
    sheet.Add("set_checkbox_bj.png", CheckBox());
    sheet.Add("set_checkbox.png", CheckMark());
    sheet.Add("set_progress_bg.png", ProgressTrack(false));
    sheet.Add("set_progress_button.png", Knob());
}

void AddPauseFrames(Sheet& sheet) {
    sheet.Add("continue1.png", Button("继续游戏", 230, 64, Theme::Green, Look::Normal));
    sheet.Add("continue2.png", Button("继续游戏", 230, 64, Theme::Green, Look::Pressed));
    sheet.Add("regk1.png", Button("重新开始", 230, 64, Theme::Gold, Look::Normal));
    sheet.Add("regk2.png", Button("重新开始", 230, 64, Theme::Gold, Look::Pressed));
    sheet.Add("gkselect1.png", Button("选关", 230, 64, Theme::Blue, Look::Normal));
    sheet.Add("gkselect2.png", Button("选关", 230, 64, Theme::Blue, Look::Pressed));
}

// The replay viewer's buttons (and the "回放" buttons that open it): the
// result panel's small one beside its close button, the pause menu's wide one.
void AddReplayFrames(Sheet& sheet) {
    // The sizes repeat those of the buttons they stand beside: 130 x 58 as in AddDialogButtons and
    // 230 x 64 as in AddPauseFrames. Change them together.
    sheet.Add("replay_result.png", Button("回放", 130, 58, Theme::Purple, Look::Normal));
    sheet.Add("replay_result_2.png", Button("回放", 130, 58, Theme::Purple, Look::Pressed));
    sheet.Add("replay_pause.png", Button("回放", 230, 64, Theme::Purple, Look::Normal));
    sheet.Add("replay_pause_2.png", Button("回放", 230, 64, Theme::Purple, Look::Pressed));
    sheet.Add("replay_pause_3.png", Button("回放", 230, 64, Theme::Purple, Look::Disabled));
    struct Control {
        const char* stem;
        const char* text;
        int width;
        Theme theme;
    };
    // One row gives three frames: "replay_back" becomes replay_back.png, replay_back_2.png and
    // replay_back_3.png for normal, pressed and disabled. A new control needs only a new row.
    static const Control kControls[] = {
        {"replay_back", "上一步", 112, Theme::Blue}, {"replay_forward", "下一步", 112, Theme::Blue},
        {"replay_play", "播放", 96, Theme::Green},    {"replay_stop", "暂停", 96, Theme::Gold},
        {"replay_x1", "1×", 64, Theme::Teal},        {"replay_x2", "2×", 64, Theme::Teal},
        {"replay_x4", "4×", 64, Theme::Teal},        {"replay_close", "关闭", 96, Theme::Red},
    };
    // Small enough for two rows in the middle of the table, inside the discards.
    for (const Control& control : kControls) {
        const std::string stem = control.stem;
        sheet.Add(stem + ".png", Button(control.text, control.width, 44, control.theme, Look::Normal, 22));
        sheet.Add(stem + "_2.png", Button(control.text, control.width, 44, control.theme, Look::Pressed, 22));
        sheet.Add(stem + "_3.png", Button(control.text, control.width, 44, control.theme, Look::Disabled, 22));
    }
}

void AddTableFrames(Sheet& sheet) {
    AddThree(sheet, "action_x", "过", Theme::Teal, 96);
    AddThree(sheet, "action_p", "碰", Theme::Green, 96);
    AddThree(sheet, "action_g", "杠", Theme::Blue, 96);
    AddThree(sheet, "action_h", "胡", Theme::Red, 96);
    AddThree(sheet, "action_wan", "万", Theme::Red, 96);
    AddThree(sheet, "action_tiao", "条", Theme::Green, 96);
    AddThree(sheet, "action_tong", "筒", Theme::Blue, 96);
    {
        // The braces around this part and the next let both use the names w, h and c for pictures
        // of different sizes.
        const int w = 440, h = 124;
        Surface bar = NewSurface(w, h);
        Canvas c(bar);
        RoundedRect(*c, 2, 2, w - 4, h - 4, 30);
        SetColor(*c, {0.1, 0.05, 0.02, 0.78});
        cairo_fill_preserve(*c);
        SetColor(*c, {kGold.r, kGold.g, kGold.b, 0.9});
        cairo_set_line_width(*c, 3);
        cairo_stroke(*c);
        sheet.Add("action_bj.png", bar);
    }
    {
        const int w = 300, h = 48;
        Surface ribbon = NewSurface(w, h);
        Canvas c(ribbon);
        RoundedRect(*c, 2, 2, w - 4, h - 4, 14);
        FillVertical(*c, 0, h, Hex(0xe34a34), Hex(0x8e1810));
        RoundedRect(*c, 2, 2, w - 4, h - 4, 14);
        SetColor(*c, kGold);
        cairo_set_line_width(*c, 2.5);
        cairo_stroke(*c);
        TextStyle style;
        // The face is not set here, so the ribbon uses the default one of TextStyle.
        style.size = 26;
        style.color = Hex(0xfff2b0);
        style.outline = 2;
        style.outlineColor = Hex(0x4a0a04);
        style.letterSpacing = 3;
        DrawTextCentered(*c, "请选择定缺", style, w / 2.0, h / 2.0);
        sheet.Add("dingque_word.png", ribbon);
    }
    sheet.Add("action_a_p.png", Burst("碰", 120, Hex(0x1a8a3a)));
    sheet.Add("action_a_g.png", Burst("杠", 120, Hex(0x2050b8)));
    sheet.Add("action_a_h.png", Burst("胡", 120, Hex(0xc8201a)));

    // The order of the colours is the seal's fill, then its ink. The marks for 万, 条 and 筒 are red,
    // green and blue like the action buttons with the same characters.
    sheet.Add("mark_hu.png", Seal("胡", 52, 52, Hex(0xd02a20), Hex(0xfff6d0), 30));
    sheet.Add("mark_zimo.png", Seal("自摸", 76, 44, Hex(0xe07a10), Hex(0xfff6d0), 24));
    sheet.Add("mark_jipin.png", Seal("极品", 76, 44, Hex(0x8a2ab8), Hex(0xfff2a0), 24));
    sheet.Add("mark_wan.png", Seal("万", 34, 34, Hex(0xd02a20), Hex(0xffffff), 20));
    sheet.Add("mark_tiao.png", Seal("条", 34, 34, Hex(0x1f8a3a), Hex(0xffffff), 20));
    sheet.Add("mark_tong.png", Seal("筒", 34, 34, Hex(0x2050b8), Hex(0xffffff), 20));
    sheet.Add("mark_zhuang.png", Seal("庄", 34, 34, Hex(0xf0a020), Hex(0x5a2a00), 20));

    sheet.Add("timer_bj.png", TimerBack(84, 76));
    // Upright arrows are 30 x 22 and sideways ones 22 x 30, which gives all four the same shape.
    // The suffixes s, x, z and y stand for directions 0 to 3.
    sheet.Add("timer_s.png", Arrow(30, 22, 0));
    sheet.Add("timer_x.png", Arrow(30, 22, 1));
    sheet.Add("timer_z.png", Arrow(22, 30, 2));
    sheet.Add("timer_y.png", Arrow(22, 30, 3));

    sheet.Add("msg_info_bg.png", InfoBackground(600, 150));
    sheet.Add("cj.png", AchievementBanner());

    // Mind the names: start2.png is the normal look and start.png the pressed one, the reverse of
    // the pairs below.
    sheet.Add("start2.png", Button("开始", 170, 66, Theme::Red, Look::Normal));
    sheet.Add("start.png", Button("开始", 170, 66, Theme::Red, Look::Pressed));
    sheet.Add("start_map.png", Button("返回关卡", 170, 66, Theme::Red, Look::Normal));
    sheet.Add("start_map_2.png", Button("返回关卡", 170, 66, Theme::Red, Look::Pressed));
    sheet.Add("btn_cardstart_1.png", Button("好牌开局", 170, 66, Theme::Gold, Look::Normal));
    sheet.Add("btn_cardstart_2.png", Button("好牌开局", 170, 66, Theme::Gold, Look::Pressed));
    sheet.Add("btn_coin_1.png", IconButton("加金币", true, Theme::Gold, Look::Normal));
    sheet.Add("btn_coin_5.png", IconButton("加金币", true, Theme::Gold, Look::Pressed));
    sheet.Add("btn_buycard_1.png", IconButton("好牌卡", false, Theme::Purple, Look::Normal));
    sheet.Add("btn_buycard_2.png", IconButton("好牌卡", false, Theme::Purple, Look::Pressed));
    sheet.Add("pause.png", IconCircleButton(0, Look::Normal));
    sheet.Add("pause1.png", IconCircleButton(0, Look::Pressed));
    sheet.Add("set.png", IconCircleButton(1, Look::Normal));
    sheet.Add("set1.png", IconCircleButton(1, Look::Pressed));
}

void AddMainMenuFrames(Sheet& sheet) {
    // Text sizes are given explicitly and step down with the button's height, from 42 at a height
    // of 92 to 26 at 52. The shop button has a normal look only.
    sheet.Add("djcg1_x.png", Button("单机闯关", 300, 92, Theme::Red, Look::Normal, 42));
    sheet.Add("djcg2_x.png", Button("单机闯关", 300, 92, Theme::Red, Look::Pressed, 42));
    sheet.Add("gameset1_x.png", Button("游戏设置", 230, 76, Theme::Green, Look::Normal, 32));
    sheet.Add("gameset2_x.png", Button("游戏设置", 230, 76, Theme::Green, Look::Pressed, 32));
    sheet.Add("help_x.png", Button("游戏帮助", 230, 76, Theme::Blue, Look::Normal, 32));
    sheet.Add("help_2_x.png", Button("游戏帮助", 230, 76, Theme::Blue, Look::Pressed, 32));
    sheet.Add("gameshop1_x.png", Button("金币商城", 200, 62, Theme::Gold, Look::Normal, 28));
    sheet.Add("stats_x.png", Button("统计", 150, 52, Theme::Purple, Look::Normal, 26));
    sheet.Add("stats_2_x.png", Button("统计", 150, 52, Theme::Purple, Look::Pressed, 26));
}

void AddLevelMapFrames(Sheet& sheet) {
    // Each level gets three separate frames: plaque, number and name. The name is drawn from the
    // table as it is now, so SetLevelName has to be called before this to have an effect on the
    // pictures.
    for (int level = 1; level <= 15; ++level) {
        std::string n = std::to_string(level);
        sheet.Add("gk_" + n + ".png", LevelPlaque(level, 0));
        sheet.Add("gk_num_" + n + ".png", LevelNumber(level));
        sheet.Add("gk_" + n + "_text.png",
                  Label(LevelName(level), 20, Hex(0xfff2c0), Hex(0x3a1004), 2));
    }
    // One dark and one locked plaque serve all levels; the level argument is unused for these
    // kinds.
    sheet.Add("gk_dark.png", LevelPlaque(0, 1));
    sheet.Add("gk_un_pay.png", LevelPlaque(0, 2));
    sheet.Add("gk_lock_3.png", Lock(46, 56));
    sheet.Add("gk_star.png", Star(28, true));
    sheet.Add("gk_star_dark.png", Star(28, false));
    sheet.Add("gk_selected.png", PageDot(true));
    sheet.Add("gk_unselected.png", PageDot(false));
    sheet.Add("gk_cj.png", Button("成就", 104, 66, Theme::Gold, Look::Normal, 28));
    sheet.Add("gk_cj_2.png", Button("成就", 104, 66, Theme::Gold, Look::Pressed, 28));
    sheet.Add("gk_gksm.png", Button("关卡说明", 104, 66, Theme::Green, Look::Normal, 22));
    sheet.Add("gk_gksm_2.png", Button("关卡说明", 104, 66, Theme::Green, Look::Pressed, 22));
    sheet.Add("gk_return.png", Button("返回", 104, 66, Theme::Blue, Look::Normal, 28));
    sheet.Add("gk_return_2.png", Button("返回", 104, 66, Theme::Blue, Look::Pressed, 28));
    sheet.Add("gk_gksm_word.png", Label("关卡说明", 38, Hex(0xfff2b0), Hex(0x5a1006), 3, Face::SerifBold));
    sheet.Add("gk_cj_word.png", Label("成就", 38, Hex(0xfff2b0), Hex(0x5a1006), 3, Face::SerifBold));
    sheet.Add("cj_list_1.png", ListEntry(true));
    sheet.Add("cj_list_2.png", ListEntry(false));
}

// Expects a level of at least 1; beyond 15 the names repeat, so 16 gives the first. The pointer
// leads into the stored string and is good only until SetLevelName replaces that entry.
const char* LevelName(int level) { return kLevelNames[(level - 1) % 15].c_str(); }

// A level outside 1 to 15 or an empty name is ignored without notice, so the built-in name stays
// as the fallback.
void SetLevelName(int level, const std::string& name) {
    if (level >= 1 && level <= 15 && !name.empty()) kLevelNames[level - 1] = name;
}

}  // namespace assetgen
