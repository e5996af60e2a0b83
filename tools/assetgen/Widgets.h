// Shared look of the generated interface: lacquered buttons with gold rims,
// framed panels, seals and labels. One palette for every screen.
#pragma once

#include "tools/assetgen/Canvas.h"

#include <string>

namespace assetgen {

enum class Theme { Red, Green, Blue, Gold, Purple, Grey, Teal };

enum class Look { Normal, Pressed, Disabled };

// A rounded button with a label; pressed is darker and sunk, disabled grey.
Surface Button(const std::string& label, int w, int h, Theme theme, Look look, double textSize = 0);
// A round medallion button with one big character (the table's action bar).
Surface RoundButton(const std::string& glyph, int size, Theme theme, Look look);
// A framed panel: gold rim, lacquer body, optional title ribbon.
Surface Panel(int w, int h, const std::string& title, bool dark = true);
void DrawPanel(cairo_t* cr, double x, double y, double w, double h, const std::string& title, bool dark);
// Text alone on a transparent picture, sized to the text.
Surface Label(const std::string& text, double size, Rgba color, Rgba outline, double outlineWidth = 2,
              Face face = Face::SansBold);
// A round seal with a character (marks of the table).
Surface Seal(const std::string& text, int w, int h, Rgba fill, Rgba ink, double textSize);

Rgba ThemeColor(Theme theme);

extern const Rgba kGold;
extern const Rgba kGoldDark;
extern const Rgba kCream;
extern const Rgba kLacquer;

}  // namespace assetgen
