// Drawing helpers of the asset generator.
//
// A thin layer over cairo and pango: owned image surfaces, rounded shapes,
// gradients and Chinese text in the Noto CJK fonts. Every picture of the game
// is drawn through these helpers, always on the calling thread, so that the
// output depends only on the inputs (no clock, no shared random state).
#pragma once

#include <cairo.h>

#include <memory>
#include <string>

namespace assetgen {

struct Rgba {
    double r, g, b, a = 1.0;
};

// Hex colour 0xRRGGBB with an optional alpha.
Rgba Hex(unsigned rgb, double alpha = 1.0);
Rgba Mix(Rgba a, Rgba b, double t);
Rgba Lighter(Rgba c, double amount);  // towards white
Rgba Darker(Rgba c, double amount);   // towards black

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Surface = std::shared_ptr<cairo_surface_t>;

Surface NewSurface(int width, int height);
int Width(const Surface& s);
int Height(const Surface& s);

// A cairo context on a surface, destroyed with the object.
class Canvas {
public:
    explicit Canvas(const Surface& surface);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    cairo_t* operator*() const { return cr_; }
    cairo_t* get() const { return cr_; }

private:
    cairo_t* cr_;
};

void SetColor(cairo_t* cr, Rgba c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void FillRounded(cairo_t* cr, double x, double y, double w, double h, double r, Rgba c);
// Vertical linear gradient fill of the current path (top colour to bottom colour).
void FillVertical(cairo_t* cr, double y0, double y1, Rgba top, Rgba bottom);
void FillRadial(cairo_t* cr, double cx, double cy, double r, Rgba inner, Rgba outer);

enum class Face { Sans, SansBold, Serif, SerifBold };

struct TextStyle {
    Face face = Face::SansBold;
    double size = 24;           // pixel height of the em square
    Rgba color = {1, 1, 1, 1};
    double outline = 0;         // outline width in pixels, 0 for none
    Rgba outlineColor = {0, 0, 0, 1};
    double shadow = 0;          // drop-shadow offset in pixels
    Rgba shadowColor = {0, 0, 0, 0.45};
    double letterSpacing = 0;   // extra pixels between letters
};

// Size of the inked text box (logical extents) in pixels.
void MeasureText(const std::string& text, const TextStyle& style, double* width, double* height);
// Draws UTF-8 text centred on (cx, cy) in the current user space.
void DrawTextCentered(cairo_t* cr, const std::string& text, const TextStyle& style, double cx, double cy);
// Draws text centred and shrunk so that it fits within maxWidth.
void DrawTextFit(cairo_t* cr, const std::string& text, TextStyle style, double cx, double cy, double maxWidth);
// Draws text with its ink (not its line box) centred on (cx, cy), shrunk so
// that the ink fits within maxWidth x maxHeight: for a glyph that must keep
// clear of what is drawn around it.
void DrawInkFit(cairo_t* cr, const std::string& text, TextStyle style, double cx, double cy, double maxWidth,
                double maxHeight);

// Pastes a picture scaled into the rectangle, with good filtering.
void PaintScaled(cairo_t* cr, const Surface& src, double x, double y, double w, double h, double alpha = 1.0);

// Deterministic pseudo-random numbers for textures (fixed seeds only).
class Rng {
public:
    explicit Rng(unsigned seed) : state_(seed * 2654435761u + 12345u) {}
    unsigned Next();
    double Uniform();  // [0, 1)

private:
    unsigned state_;
};

}  // namespace assetgen
