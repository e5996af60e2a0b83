/*
 * Draws rounded boxes, gradients, outlined text and scaled images with Cairo and Pango on
 * in-memory ARGB surfaces. NewSurface makes the pixels, a Canvas opens a drawing context on them,
 * and the free functions draw through that context. The gradient fills paint whatever path the
 * context holds, so a shape such as RoundedRect must be added first; filling then clears the path.
 * Text that is measured and text that is drawn share one layout setup, so their sizes agree.
 */
#include "tools/assetgen/Canvas.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace assetgen {

// Takes 0xRRGGBB and ignores higher bits; 0xff8000 gives red 1.0, green about 0.502 and blue 0.
Rgba Hex(unsigned rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

// Blends linearly, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so values
// outside that range overshoot the two colours.
Rgba Mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Lighter(Rgba c, double amount) { return Mix(c, {1, 1, 1, c.a}, amount); }
Rgba Darker(Rgba c, double amount) { return Mix(c, {0, 0, 0, c.a}, amount); }

Surface NewSurface(int width, int height) {
    // Raising sizes to at least one pixel avoids the error surface Cairo returns for a negative
    // size and keeps zero out of the divisions in PaintScaled.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
    return Surface(s, SurfaceDeleter());
}

int Width(const Surface& s) { return cairo_image_surface_get_width(s.get()); }
int Height(const Surface& s) { return cairo_image_surface_get_height(s.get()); }

// The context holds its own reference to the surface, which the destructor releases along with the
// context.
Canvas::Canvas(const Surface& surface) : cr_(cairo_create(surface.get())) {
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() { cairo_destroy(cr_); }

void SetColor(cairo_t* cr, Rgba c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limits the radius to half the shorter side so that corners cannot overlap: a 100 by 20 box
    // with r = 30 gets r = 10 and round ends.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path, Cairo would join the first arc to the previous current point with a
    // stray line.
    cairo_new_sub_path(cr);
    // Each cairo_arc first draws a line from the current point to its start, which makes the
    // straight sides; closing the path adds the top edge.
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void FillRounded(cairo_t* cr, double x, double y, double w, double h, double r, Rgba c) {
    RoundedRect(cr, x, y, w, h, r);
    SetColor(cr, c);
    cairo_fill(cr);
}

// Above y0 and below y1 the end colours continue, since Cairo pads gradients by default.
void FillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context keeps its own reference to the pattern, so only the local one is dropped here.
    cairo_pattern_destroy(p);
}

// Parts of the path farther than r from the centre get the outer colour; an outer alpha of 0 makes
// the fill fade out.
void FillRadial(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(p, 0, inner.r, inner.g, inner.b, inner.a);
    cairo_pattern_add_color_stop_rgba(p, 1, outer.r, outer.g, outer.b, outer.a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
}

namespace {

const char* FamilyOf(Face face) {
    switch (face) {
    case Face::Serif:
    case Face::SerifBold:
        return "Noto Serif CJK SC";
    default:
        return "Noto Sans CJK SC";
    }
}

// The caller owns the returned layout and must release it with g_object_unref.
PangoLayout* MakeLayout(cairo_t* cr, const std::string& text, const TextStyle& style) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    cairo_font_options_t* options = cairo_font_options_create();
    // Hinting would snap glyph shapes and advances to pixels; without it, text width follows font
    // size closely, which the fitting functions rely on.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
    cairo_font_options_destroy(options);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, FamilyOf(style.face));
    bool bold = style.face == Face::SansBold || style.face == Face::SerifBold;
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in drawing units, independent of the font resolution. Pango counts in
    // 1/1024 units, so 24 is passed as 24576.
    pango_font_description_set_absolute_size(desc, style.size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    if (style.letterSpacing != 0) {
        PangoAttrList* attrs = pango_attr_list_new();
        // The attribute covers the whole text by default, and the list takes ownership of it.
        pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(int(style.letterSpacing * PANGO_SCALE)));
        pango_layout_set_attributes(layout, attrs);
        pango_attr_list_unref(attrs);
    }
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    pango_layout_set_text(layout, text.c_str(), -1);
    pango_cairo_update_layout(cr, layout);
    return layout;
}

}  // namespace

// The tiny surface only supplies a context to lay out with. The outline counts on both sides, so
// an outline of 3 adds 6 to each dimension; the shadow is not counted.
void MeasureText(const std::string& text, const TextStyle& style, double* width, double* height) {
    Surface s = NewSurface(4, 4);
    Canvas c(s);
    PangoLayout* layout = MakeLayout(*c, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    *width = logical.width + 2 * style.outline;
    *height = logical.height + 2 * style.outline;
    g_object_unref(layout);
}

void DrawTextCentered(cairo_t* cr, const std::string& text, const TextStyle& style, double cx, double cy) {
    cairo_save(cr);
    PangoLayout* layout = MakeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double lw = double(logical.width) / PANGO_SCALE;
    double lh = double(logical.height) / PANGO_SCALE;
    // Centres the logical box, not the visible ink, so the baseline does not shift with the
    // letters used. With cx = 100, width 40 and logical.x = 0, x is 80.
    double x = cx - lw / 2 - double(logical.x) / PANGO_SCALE;
    double y = cy - lh / 2 - double(logical.y) / PANGO_SCALE;
    if (style.shadow > 0) {
        // The shadow goes down first so the text covers it; a shadow of 5 lies 3 to the right and
        // 5 down.
        cairo_move_to(cr, x + style.shadow * 0.6, y + style.shadow);
        pango_cairo_layout_path(cr, layout);
        SetColor(cr, style.shadowColor);
        if (style.outline > 0) {
            cairo_set_line_width(cr, style.outline * 2);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    if (style.outline > 0) {
        SetColor(cr, style.outlineColor);
        // A stroke straddles the glyph edge, so twice the width leaves the full outline outside;
        // the fill that follows covers the inner half.
        cairo_set_line_width(cr, style.outline * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Preserving the path lets the fill below use the same glyphs.
        cairo_stroke_preserve(cr);
    }
    SetColor(cr, style.color);
    cairo_fill(cr);
    g_object_unref(layout);
    cairo_restore(cr);
}

void DrawTextFit(cairo_t* cr, const std::string& text, TextStyle style, double cx, double cy, double maxWidth) {
    double w, h;
    MeasureText(text, style, &w, &h);
    if (w > maxWidth && w > 0) {
        // Every measure shrinks by one factor to keep the proportions: text 300 wide in a space of
        // 150 gets k = 0.5. Text that already fits is never enlarged.
        double k = maxWidth / w;
        style.size *= k;
        style.outline *= k;
        style.shadow *= k;
        style.letterSpacing *= k;
    }
    DrawTextCentered(cr, text, style, cx, cy);
}

// Fits and centres the visible ink instead of the logical box, and draws it in the plain colour
// without outline or shadow.
void DrawInkFit(cairo_t* cr, const std::string& text, TextStyle style, double cx, double cy, double maxWidth,
                double maxHeight) {
    cairo_save(cr);
    PangoLayout* layout = MakeLayout(cr, text, style);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    double iw = double(ink.width) / PANGO_SCALE, ih = double(ink.height) / PANGO_SCALE;
    double k = 1.0;
    // Ink of 80 by 100 in a space of 60 by 50 gives min(1, 0.75, 0.5) = 0.5. Text without ink,
    // such as a space, keeps k at 1 and avoids a division by zero.
    if (iw > 0 && ih > 0) k = std::min({1.0, maxWidth / iw, maxHeight / ih});
    if (k < 1.0) {
        // The font size is fixed in the layout, so a smaller size needs a new one, and its extents
        // must be read again for the centring.
        g_object_unref(layout);
        style.size *= k;
        layout = MakeLayout(cr, text, style);
        pango_layout_get_extents(layout, &ink, &logical);
        iw = double(ink.width) / PANGO_SCALE, ih = double(ink.height) / PANGO_SCALE;
    }
    const double x = cx - iw / 2 - double(ink.x) / PANGO_SCALE;
    const double y = cy - ih / 2 - double(ink.y) / PANGO_SCALE;
    cairo_move_to(cr, x, y);
    pango_cairo_layout_path(cr, layout);
    SetColor(cr, style.color);
    cairo_fill(cr);
    g_object_unref(layout);
    cairo_restore(cr);
}

void PaintScaled(cairo_t* cr, const Surface& src, double x, double y, double w, double h, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, w / Width(src), h / Height(src));
    cairo_set_source_surface(cr, src.get(), 0, 0);
    // The filter belongs to the source pattern, so it must be set after the surface becomes the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    // The clip is in source pixels because the scale already applies; cairo_restore lifts it
    // again.
    cairo_rectangle(cr, 0, 0, Width(src), Height(src));
    cairo_clip(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// An xorshift step: the same starting state repeats the same sequence, and a state of 0 would
// yield only zeros.
unsigned Rng::Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
}

// Keeps the bits above the lowest eight and divides by 2^24, so for 32-bit values the result is at
// least 0 and below 1; 0x80000000 gives 0.5.
double Rng::Uniform() { return (Next() >> 8) / double(1u << 24); }

}  // namespace assetgen
