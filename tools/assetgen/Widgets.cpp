/*
 * Paints finished interface pictures with cairo. The functions that return a Surface allocate it,
 * wrap it in a Canvas and paint layers from back to front: shadow or gold first, then the coloured
 * body, any gloss, and the text last. A later layer hides what lies under it, so the order of the
 * fills is part of the look. Each path is laid down just before the fill that paints it, and the
 * two must stay together. Sizes and offsets are pixels, and many offsets in one layer are derived
 * from those in the layer below.
 */
#include "tools/assetgen/Widgets.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

const Rgba kGold = Hex(0xf6cf5a);
const Rgba kGoldDark = Hex(0xa8701c);
const Rgba kCream = Hex(0xfff4d2);
const Rgba kLacquer = Hex(0x7a1c14);

// The switch covers all seven themes. The return after it serves a value outside the enum, and
// would also serve a newly added theme that has no case yet.
Rgba ThemeColor(Theme theme) {
    switch (theme) {
    case Theme::Red: return Hex(0xd8382c);
    case Theme::Green: return Hex(0x2e9e4e);
    case Theme::Blue: return Hex(0x2f6fd0);
    case Theme::Gold: return Hex(0xf0a020);
    case Theme::Purple: return Hex(0x8a44c8);
    case Theme::Teal: return Hex(0x1f9c9a);
    case Theme::Grey: return Hex(0x8a8a8a);
    }
    return Hex(0x888888);
}

namespace {

// Fills the whole rounded rectangle, not a ring. The rim is what stays visible once the caller
// paints a smaller body on top, so its thickness comes from the caller's inset: Button starts the
// rim at x 1 and the body at x 4, which leaves 3 pixels.
void GoldRim(cairo_t* cr, double x, double y, double w, double h, double r, double width) {
    RoundedRect(cr, x, y, w, h, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(p, 0, 1.0, 0.93, 0.62);
    cairo_pattern_add_color_stop_rgb(p, 0.45, kGold.r, kGold.g, kGold.b);
    cairo_pattern_add_color_stop_rgb(p, 1, kGoldDark.r, kGoldDark.g, kGoldDark.b);
    // The context takes its own reference to the pattern, so destroying it after the fill releases
    // only the one held here.
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    (void)width;
}

}  // namespace

// Measures follow from the height unless textSize is above zero. With h 100 the corner radius is
// 32, the text size 46 and the outline 3.68; small text keeps an outline of at least 1.5.
Surface Button(const std::string& label, int w, int h, Theme theme, Look look, double textSize) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    Rgba base = look == Look::Disabled ? Hex(0x7d7d7d) : ThemeColor(theme);
    if (look == Look::Pressed) base = Darker(base, 0.22);
    // A pressed button moves rim, body, gloss and text down two pixels while the shadow stays put
    // and gets fainter, which gives the sunk look. The rim then ends at h - 2, still inside the
    // picture.
    double sink = look == Look::Pressed ? 2 : 0;
    double r = h * 0.32;
    // Shadow under the button.
    RoundedRect(cr, 2, 4, w - 4, h - 4, r);
    SetColor(cr, {0, 0, 0, look == Look::Pressed ? 0.15 : 0.35});
    cairo_fill(cr);
    if (look == Look::Disabled) {
        RoundedRect(cr, 1, 1 + sink, w - 2, h - 5, r);
        FillVertical(cr, 1, h - 4, Hex(0xc8c8c8), Hex(0x6e6e6e));
    } else {
        GoldRim(cr, 1, 1 + sink, w - 2, h - 5, r, 3);
    }
    RoundedRect(cr, 4, 4 + sink, w - 8, h - 11, r * 0.85);
    // The gradient ends match the body's own edges: it starts at 4 and is h - 11 high, so it ends
    // at h - 7, both moved by sink.
    FillVertical(cr, 4 + sink, h - 7 + sink, Lighter(base, 0.3), Darker(base, 0.25));
    // Gloss on the upper half.
    RoundedRect(cr, 7, 6 + sink, w - 14, (h - 11) * 0.45, r * 0.7);
    // Translucent white that fades downwards, so the body colour shows through. Rectangle and
    // gradient share the same height and must change together.
    FillVertical(cr, 6 + sink, 6 + sink + (h - 11) * 0.45, {1, 1, 1, 0.42}, {1, 1, 1, 0.05});
    TextStyle style;
    style.face = Face::SansBold;
    style.size = textSize > 0 ? textSize : h * 0.46;
    style.color = look == Look::Disabled ? Hex(0xe6e6e6) : Hex(0xffffff);
    style.outline = std::max(1.5, style.size * 0.08);
    style.outlineColor = look == Look::Disabled ? Hex(0x555555) : Darker(base, 0.55);
    style.shadow = 1.5;
    // The rim starts at 1 and is h - 5 high, so its middle is (h - 5) / 2 + 1. Centring on h / 2
    // would place the text too low.
    DrawTextFit(cr, label, style, w / 2.0, (h - 5) / 2.0 + sink + 1, w - 20);
    return s;
}

Surface RoundButton(const std::string& glyph, int size, Theme theme, Look look) {
    Surface s = NewSurface(size, size);
    Canvas c(s);
    cairo_t* cr = *c;
    // The 3 pixel margin is room for the shadow, whose centre is 3 pixels lower and whose edge
    // therefore just touches the bottom of the picture.
    double cx = size / 2.0, cy = size / 2.0, r = size / 2.0 - 3;
    Rgba base = look == Look::Disabled ? Hex(0x808080) : ThemeColor(theme);
    if (look == Look::Pressed) base = Darker(base, 0.22);
    double sink = look == Look::Pressed ? 2 : 0;
    cairo_arc(cr, cx + 1, cy + 3, r, 0, 2 * M_PI);
    SetColor(cr, {0, 0, 0, 0.35});
    cairo_fill(cr);
    cairo_arc(cr, cx, cy + sink, r, 0, 2 * M_PI);
    if (look == Look::Disabled) FillVertical(cr, 0, size, Hex(0xd0d0d0), Hex(0x707070));
    else FillVertical(cr, 0, size, Hex(0xfff0a8), kGoldDark);
    cairo_arc(cr, cx, cy + sink, r * 0.86, 0, 2 * M_PI);
    FillRadial(cr, cx - r * 0.25, cy - r * 0.3 + sink, r * 1.2, Lighter(base, 0.35), Darker(base, 0.3));
    // The clip is set before the scale, so it stays a true circle while the highlight is squashed
    // to an ellipse. Dividing the centre's y by 0.55 cancels the scale: for size 100, 28.85
    // becomes about 52.45 and lands on 28.85 again. The restore must come before the text, which
    // would otherwise be clipped and flattened.
    cairo_save(cr);
    cairo_arc(cr, cx, cy + sink, r * 0.8, 0, 2 * M_PI);
    cairo_clip(cr);
    cairo_scale(cr, 1, 0.55);
    cairo_arc(cr, cx, (cy - r * 0.45 + sink) / 0.55, r * 0.7, 0, 2 * M_PI);
    SetColor(cr, {1, 1, 1, 0.25});
    cairo_fill(cr);
    cairo_restore(cr);
    TextStyle style;
    style.face = Face::SerifBold;
    style.size = size * 0.5;
    style.color = look == Look::Disabled ? Hex(0xeeeeee) : Hex(0xffffff);
    style.outline = size * 0.035;
    style.outlineColor = look == Look::Disabled ? Hex(0x505050) : Darker(base, 0.6);
    style.shadow = 2;
    DrawTextCentered(cr, glyph, style, cx, cy + sink);
    return s;
}

// Paints into the caller's context at any position, so a panel can be part of a larger picture;
// Panel uses it for a picture of its own.
void DrawPanel(cairo_t* cr, double x, double y, double w, double h, const std::string& title, bool dark) {
    double r = 22;
    RoundedRect(cr, x + 4, y + 8, w - 8, h - 8, r);
    SetColor(cr, {0, 0, 0, 0.45});
    cairo_fill(cr);
    GoldRim(cr, x + 2, y + 2, w - 6, h - 8, r, 6);
    RoundedRect(cr, x + 9, y + 9, w - 20, h - 22, r * 0.75);
    if (dark) FillVertical(cr, y, y + h, Hex(0x8a2a1a), Hex(0x3e0d08));
    else FillVertical(cr, y, y + h, Hex(0xfff3d6), Hex(0xf0d9a4));
    // Thin inner gold line and corner knots.
    RoundedRect(cr, x + 17, y + 17, w - 36, h - 38, r * 0.55);
    SetColor(cr, {kGold.r, kGold.g, kGold.b, dark ? 0.55 : 0.8});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The corners of the inner line's rectangle: its right edge is x + 17 + w - 36 = x + w - 19,
    // its bottom edge y + 17 + h - 38 = y + h - 21. A change to that rectangle must be repeated
    // here.
    const double corners[4][2] = {{x + 17, y + 17}, {x + w - 19, y + 17}, {x + 17, y + h - 21}, {x + w - 19, y + h - 21}};
    for (const auto& k : corners) {
        cairo_save(cr);
        cairo_translate(cr, k[0], k[1]);
        cairo_rotate(cr, M_PI / 4);
        cairo_rectangle(cr, -6, -6, 12, 12);
        // Cairo keeps the path across a restore, so the turned square survives while the next knot
        // starts again from the unrotated axes.
        cairo_restore(cr);
        SetColor(cr, kGold);
        cairo_fill(cr);
    }
    if (!title.empty()) {
        // The width is estimated from bytes, not letters: a Chinese character usually takes three
        // bytes in UTF-8 and so adds 34 pixels. Four of them give 60 + 136 = 196, unless half the
        // panel's width is less.
        double tw = std::min(w * 0.5, 60.0 + 34.0 * title.size() / 3);
        double tx = x + (w - tw) / 2, ty = y - 2;
        RoundedRect(cr, tx - 12, ty, tw + 24, 50, 14);
        FillVertical(cr, ty, ty + 50, Hex(0xfff0a8), kGoldDark);
        RoundedRect(cr, tx - 6, ty + 5, tw + 12, 40, 11);
        FillVertical(cr, ty + 5, ty + 45, Hex(0xe34a34), Hex(0x8e1810));
        TextStyle style;
        style.face = Face::SerifBold;
        style.size = 28;
        style.color = Hex(0xfff2b0);
        style.outline = 2;
        style.outlineColor = Hex(0x5a0c06);
        style.letterSpacing = 4;
        DrawTextFit(cr, title, style, x + w / 2, ty + 25, tw);
    }
}

Surface Panel(int w, int h, const std::string& title, bool dark) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    DrawPanel(*c, 0, title.empty() ? 0 : 0, w, h, title, dark);
    return s;
}

Surface Label(const std::string& text, double size, Rgba color, Rgba outline, double outlineWidth, Face face) {
    TextStyle style;
    style.face = face;
    style.size = size;
    style.color = color;
    style.outline = outlineWidth;
    style.outlineColor = outline;
    style.shadow = outlineWidth > 0 ? 1.5 : 0;
    double w, h;
    // Measuring comes before the surface exists because its size depends on the result. The size
    // is rounded up so no part of a pixel is lost: a width of 40.2 plus 6 becomes 47.
    MeasureText(text, style, &w, &h);
    Surface s = NewSurface(int(std::ceil(w + 6)), int(std::ceil(h + 4)));
    Canvas c(s);
    DrawTextCentered(*c, text, style, Width(s) / 2.0, Height(s) / 2.0);
    return s;
}

Surface Seal(const std::string& text, int w, int h, Rgba fill, Rgba ink, double textSize) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    cairo_t* cr = *c;
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    // A unit circle scaled to half the picture's size becomes an ellipse when w and h differ. The
    // scale is undone before the fill, so the gradient still runs from 0 to h in pixels. The
    // second ellipse is inset 5 pixels instead of 2, which leaves a gold ring 3 pixels wide.
    cairo_scale(cr, (w - 4) / 2.0, (h - 4) / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    FillVertical(cr, 0, h, Hex(0xfff0a8), kGoldDark);
    cairo_save(cr);
    cairo_translate(cr, w / 2.0, h / 2.0);
    cairo_scale(cr, (w - 10) / 2.0, (h - 10) / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    FillVertical(cr, 0, h, Lighter(fill, 0.25), Darker(fill, 0.25));
    TextStyle style;
    style.face = Face::SerifBold;
    style.size = textSize;
    style.color = ink;
    style.outline = textSize * 0.05;
    style.outlineColor = Darker(fill, 0.6);
    DrawTextFit(cr, text, style, w / 2.0, h / 2.0, w - 10);
    return s;
}

}  // namespace assetgen
