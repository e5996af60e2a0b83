// Tile frames.
//
// Each face is drawn once, upright, at four times the largest size, and then
// placed into every style: standing (the human's hand), lying face up seen
// from the bottom, top, left or right seat, and the backs. The frame sizes
// follow from the table layout at 1138 x 640 (W, H; wide screen):
//   - human's hand "x_" 68 x 96: 13 tiles and the drawn tile span
//     W - 15.7 tw .. W - 1.5 tw, leaving 70 px at the left;
//   - bottom melds "sz_" and backs "bs" 68 x 86: four kongs end at 12 tw = 816 px,
//     left of the one remaining hand tile; the raised fourth tile stays below
//     the bottom wall (1.2 th < 0.2 H - half a wall tile);
//   - walls "bsx" 38 x 44 and "bh" 46 x 38: 13 stacks of 38 px centre the bottom
//     and top walls on W / 2; side walls centre between them with 0.7 th steps;
//   - discards "szx_" 38 x 48, "sfx_" 38 x 44, "zx_" / "yx_" 46 x 38: two rows of 14
//     and three columns of 9 leave a free middle for the timer;
//   - side hands "bz" / "by" 26 x 36 and top hand "bxx" 38 x 48 keep clear of
//     the meld rows up to three melds (a hair of overlap with four kongs).
// The "large tiles" layout has larger pictures, prefixed "large_": the hand
// "x_" 78 x 110 spans the whole width (13 tiles, a gap, the drawn tile), the
// bottom melds "sz_" and "bs" 78 x 99 keep its places, and the discards are
// 1.14 times the usual size ("szx_" 43 x 55, "sfx_" 43 x 50, "zx_" / "yx_"
// 52 x 43), the most that four blocks of 27 fit between the moved walls
// around the timer.
// Every face also comes in the "clear" look, prefixed "clear_": each suit its
// own shape and colour (dots blue rings, bamboos orange sticks with black
// nodes, characters a black square seal with the numeral), colours that stay
// apart under protanopia, deuteranopia and tritanopia, and a large rank
// numeral in the face's top left corner, in a box of its own that nothing
// else of the face enters. The numeral is drawn upright for the human in
// every style: on the faces turned towards another seat only the shapes
// turn, the numeral sits upright in the turned corner (upside down, a 2, 6
// or 7 reads as another sign).
#include "tools/assetgen/Pictures.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace assetgen {
namespace {

constexpr int kFaceW = 240, kFaceH = 320;

const Rgba kInk = Hex(0x1b1f3a);
const Rgba kRed = Hex(0xc4262e);
const Rgba kGreen = Hex(0x18844a);
const Rgba kBlue = Hex(0x1f4f9e);

const Rgba kIvoryTop = Hex(0xfdf8ea);
const Rgba kIvoryBottom = Hex(0xefe3c4);
const Rgba kIvoryEdge = Hex(0xe2d3ab);
const Rgba kIvoryEdgeDark = Hex(0xcdbb8c);
const Rgba kBackLight = Hex(0x36a866);
const Rgba kBackDark = Hex(0x1a6b3c);
const Rgba kBackEdge = Hex(0x145a31);
const Rgba kOutline = Hex(0x3a3424, 0.55);

void Stick(cairo_t* cr, double cx, double cy, double w, double h, Rgba color, double angle = 0) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    RoundedRect(cr, -w / 2, -h / 2, w, h, w * 0.45);
    cairo_pattern_t* p = cairo_pattern_create_linear(-w / 2, 0, w / 2, 0);
    Rgba l = Lighter(color, 0.35), d = Darker(color, 0.25);
    cairo_pattern_add_color_stop_rgb(p, 0, d.r, d.g, d.b);
    cairo_pattern_add_color_stop_rgb(p, 0.4, l.r, l.g, l.b);
    cairo_pattern_add_color_stop_rgb(p, 1, d.r, d.g, d.b);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    // Nodes of the bamboo: at both ends and in the middle.
    for (double t : {-0.5 + 0.13, 0.0, 0.5 - 0.13}) {
        RoundedRect(cr, -w * 0.62, t * h - w * 0.14, w * 1.24, w * 0.28, w * 0.14);
        SetColor(cr, Darker(color, 0.35));
        cairo_fill(cr);
    }
    // A light line along the stick.
    cairo_move_to(cr, 0, -h * 0.32);
    cairo_line_to(cr, 0, -h * 0.08);
    cairo_move_to(cr, 0, h * 0.08);
    cairo_line_to(cr, 0, h * 0.32);
    SetColor(cr, Lighter(color, 0.6));
    cairo_set_line_width(cr, w * 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void Dot(cairo_t* cr, double cx, double cy, double r, Rgba c) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    FillRadial(cr, cx - r * 0.2, cy - r * 0.2, r * 1.1, Lighter(c, 0.2), Darker(c, 0.2));
    cairo_arc(cr, cx, cy, r * 0.74, 0, 2 * M_PI);
    SetColor(cr, kIvoryTop);
    cairo_fill(cr);
    // Eight small petals around the middle.
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4;
        cairo_arc(cr, cx + std::cos(a) * r * 0.5, cy + std::sin(a) * r * 0.5, r * 0.13, 0, 2 * M_PI);
        SetColor(cr, c);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r * 0.3, 0, 2 * M_PI);
    SetColor(cr, c);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.11, 0, 2 * M_PI);
    SetColor(cr, kIvoryTop);
    cairo_fill(cr);
}

void BigDot(cairo_t* cr) {
    double cx = kFaceW / 2.0, cy = kFaceH / 2.0;
    cairo_arc(cr, cx, cy, 104, 0, 2 * M_PI);
    SetColor(cr, kGreen);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, 92, 0, 2 * M_PI);
    SetColor(cr, kIvoryTop);
    cairo_fill(cr);
    for (int i = 0; i < 16; ++i) {
        double a = i * M_PI / 8;
        cairo_save(cr);
        cairo_translate(cr, cx + std::cos(a) * 74, cy + std::sin(a) * 74);
        cairo_rotate(cr, a);
        cairo_scale(cr, 1.0, 0.55);
        cairo_arc(cr, 0, 0, 15, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, i % 2 ? kBlue : kGreen);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 56, 0, 2 * M_PI);
    FillRadial(cr, cx - 12, cy - 12, 64, Lighter(kRed, 0.25), Darker(kRed, 0.2));
    cairo_arc(cr, cx, cy, 42, 0, 2 * M_PI);
    SetColor(cr, kIvoryTop);
    cairo_fill(cr);
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 + M_PI / 8;
        cairo_arc(cr, cx + std::cos(a) * 27, cy + std::sin(a) * 27, 7, 0, 2 * M_PI);
        SetColor(cr, kBlue);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, 14, 0, 2 * M_PI);
    SetColor(cr, kRed);
    cairo_fill(cr);
}

// The one of bamboos: a green bird with a red crest and a fanned tail.
void Bird(cairo_t* cr) {
    cairo_save(cr);
    cairo_translate(cr, kFaceW / 2.0, kFaceH / 2.0 + 6);
    // Tail feathers, fanned down to the left.
    for (int i = 0; i < 5; ++i) {
        double a = M_PI * (0.62 + i * 0.09);
        cairo_save(cr);
        cairo_rotate(cr, a);
        cairo_move_to(cr, 20, 0);
        cairo_curve_to(cr, 60, -22, 110, -18, 128, 0);
        cairo_curve_to(cr, 110, 18, 60, 22, 20, 0);
        SetColor(cr, i % 2 ? kGreen : Darker(kGreen, 0.15));
        cairo_fill(cr);
        cairo_arc(cr, 112, 0, 9, 0, 2 * M_PI);
        SetColor(cr, kBlue);
        cairo_fill(cr);
        cairo_arc(cr, 112, 0, 4, 0, 2 * M_PI);
        SetColor(cr, kRed);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Body.
    cairo_save(cr);
    cairo_translate(cr, 18, -6);
    cairo_rotate(cr, -0.5);
    cairo_scale(cr, 1.0, 0.68);
    cairo_arc(cr, 0, 0, 58, 0, 2 * M_PI);
    cairo_restore(cr);
    FillRadial(cr, 30, -24, 80, Lighter(kGreen, 0.35), Darker(kGreen, 0.2));
    // Wing.
    cairo_move_to(cr, -12, -6);
    cairo_curve_to(cr, 10, -44, 52, -30, 60, 6);
    cairo_curve_to(cr, 34, 0, 10, 12, -12, -6);
    SetColor(cr, kBlue);
    cairo_fill(cr);
    // Neck and head.
    cairo_arc(cr, 58, -72, 26, 0, 2 * M_PI);
    SetColor(cr, Lighter(kGreen, 0.1));
    cairo_fill(cr);
    cairo_move_to(cr, 40, -56);
    cairo_curve_to(cr, 44, -36, 50, -20, 46, 0);
    cairo_line_to(cr, 66, -4);
    cairo_curve_to(cr, 70, -30, 74, -50, 72, -60);
    SetColor(cr, Lighter(kGreen, 0.1));
    cairo_fill(cr);
    // Crest.
    for (int i = 0; i < 3; ++i) {
        cairo_save(cr);
        cairo_translate(cr, 52 + i * 8, -96);
        cairo_rotate(cr, -0.5 + i * 0.3);
        cairo_scale(cr, 0.45, 1.0);
        cairo_arc(cr, 0, -12, 12, 0, 2 * M_PI);
        cairo_restore(cr);
        SetColor(cr, kRed);
        cairo_fill(cr);
    }
    // Beak and eye.
    cairo_move_to(cr, 80, -78);
    cairo_line_to(cr, 104, -70);
    cairo_line_to(cr, 80, -64);
    cairo_close_path(cr);
    SetColor(cr, Hex(0xe89a1c));
    cairo_fill(cr);
    cairo_arc(cr, 64, -76, 6, 0, 2 * M_PI);
    SetColor(cr, kIvoryTop);
    cairo_fill(cr);
    cairo_arc(cr, 65, -76, 3.2, 0, 2 * M_PI);
    SetColor(cr, kInk);
    cairo_fill(cr);
    // Legs on a bamboo perch.
    cairo_set_line_width(cr, 6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    SetColor(cr, kRed);
    cairo_move_to(cr, 10, 30);
    cairo_line_to(cr, 2, 76);
    cairo_move_to(cr, 30, 28);
    cairo_line_to(cr, 30, 76);
    cairo_stroke(cr);
    cairo_restore(cr);
    Stick(cr, kFaceW / 2.0 + 4, kFaceH / 2.0 + 92, 20, 150, kGreen, M_PI / 2);
}

void DrawBamboo(cairo_t* cr, int rank) {
    const double w = 30, h = 104;
    switch (rank) {
    case 1: Bird(cr); break;
    case 2:
        Stick(cr, 120, 92, 34, 116, kGreen);
        Stick(cr, 120, 228, 34, 116, kGreen);
        break;
    case 3:
        Stick(cr, 120, 92, 32, 112, kGreen);
        Stick(cr, 76, 228, 32, 112, kGreen);
        Stick(cr, 164, 228, 32, 112, kGreen);
        break;
    case 4:
        for (double x : {78.0, 162.0})
            for (double y : {92.0, 228.0}) Stick(cr, x, y, 32, 112, kGreen);
        break;
    case 5:
        for (double x : {64.0, 176.0})
            for (double y : {88.0, 232.0}) Stick(cr, x, y, w, h, kGreen);
        Stick(cr, 120, 160, w, h, kRed);
        break;
    case 6:
        for (double x : {60.0, 120.0, 180.0})
            for (double y : {92.0, 228.0}) Stick(cr, x, y, w, h, kGreen);
        break;
    case 7:
        Stick(cr, 120, 62, 28, 86, kRed);
        for (double x : {60.0, 120.0, 180.0})
            for (double y : {166.0, 262.0}) Stick(cr, x, y, 28, 86, kGreen);
        break;
    case 8:
        for (int row = 0; row < 2; ++row) {
            double y = row == 0 ? 92 : 228;
            double tilt = row == 0 ? 0.42 : -0.42;
            Stick(cr, 40, y, 26, 110, kGreen);
            Stick(cr, 200, y, 26, 110, kGreen);
            Stick(cr, 96, y, 26, 110, kBlue, tilt);
            Stick(cr, 144, y, 26, 110, kBlue, -tilt);
        }
        break;
    case 9:
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                Stick(cr, 60 + 60 * c, 60 + 100 * r, 28, 86, c == 1 ? kRed : kGreen);
        break;
    }
}

void DrawDots(cairo_t* cr, int rank) {
    switch (rank) {
    case 1: BigDot(cr); break;
    case 2:
        Dot(cr, 120, 88, 56, kGreen);
        Dot(cr, 120, 232, 56, kBlue);
        break;
    case 3:
        Dot(cr, 62, 70, 44, kBlue);
        Dot(cr, 120, 160, 44, kRed);
        Dot(cr, 178, 250, 44, kGreen);
        break;
    case 4:
        Dot(cr, 70, 92, 46, kBlue);
        Dot(cr, 170, 92, 46, kGreen);
        Dot(cr, 70, 228, 46, kGreen);
        Dot(cr, 170, 228, 46, kBlue);
        break;
    case 5:
        Dot(cr, 62, 74, 40, kBlue);
        Dot(cr, 178, 74, 40, kGreen);
        Dot(cr, 120, 160, 40, kRed);
        Dot(cr, 62, 246, 40, kGreen);
        Dot(cr, 178, 246, 40, kBlue);
        break;
    case 6:
        Dot(cr, 74, 62, 36, kGreen);
        Dot(cr, 166, 62, 36, kGreen);
        for (double y : {176.0, 262.0}) {
            Dot(cr, 74, y, 38, kRed);
            Dot(cr, 166, y, 38, kRed);
        }
        break;
    case 7:
        Dot(cr, 52, 46, 30, kGreen);
        Dot(cr, 120, 78, 30, kGreen);
        Dot(cr, 188, 110, 30, kGreen);
        for (double y : {196.0, 270.0}) {
            Dot(cr, 78, y, 34, kRed);
            Dot(cr, 162, y, 34, kRed);
        }
        break;
    case 8:
        for (int r = 0; r < 4; ++r) {
            Dot(cr, 78, 50 + 73 * r, 33, kBlue);
            Dot(cr, 162, 50 + 73 * r, 33, kBlue);
        }
        break;
    case 9: {
        const Rgba rows[3] = {kBlue, kRed, kGreen};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) Dot(cr, 50 + 70 * c, 58 + 102 * r, 33, rows[r]);
        break;
    }
    }
}

void DrawCharacters(cairo_t* cr, int rank) {
    static const char* kNumerals[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
    TextStyle numeral;
    numeral.face = Face::SerifBold;
    numeral.size = 142;
    numeral.color = kInk;
    DrawTextFit(cr, kNumerals[rank - 1], numeral, 120, 92, 220);
    TextStyle wan = numeral;
    wan.size = 150;
    wan.color = kRed;
    DrawTextFit(cr, "萬", wan, 120, 226, 226);
}

// ---- The clear look. One colour per suit, chosen far apart in lightness
// and in the blue-yellow direction that every common colour-blindness keeps.
const Rgba kClearDots = Hex(0x1f56d8);
const Rgba kClearBamboo = Hex(0xf07800);
const Rgba kClearCharacters = Hex(0x141418);

// Centres of n shapes in a grid inside the box (x, y, w, h), rows from the
// top; *cell is the size of the smallest cell (the room of one shape).
std::vector<std::pair<double, double>> GridPlaces(int n, double x, double y, double w, double h, double* cellW,
                                                  double* cellH) {
    static const int kRows[10][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {2, 2, 0},
                                     {3, 2, 0}, {3, 3, 0}, {3, 1, 3}, {3, 2, 3}, {3, 3, 3}};
    std::vector<std::pair<double, double>> out;
    int rows = 0;
    for (int r = 0; r < 3; ++r)
        if (kRows[n][r]) ++rows;
    *cellW = w;
    *cellH = h / rows;
    for (int r = 0; r < rows; ++r) {
        const int inRow = kRows[n][r];
        *cellW = std::min(*cellW, w / inRow);
        for (int k = 0; k < inRow; ++k)
            out.push_back({x + w * (k + 0.5) / inRow, y + h * (r + 0.5) / rows});
    }
    return out;
}

void ClearDot(cairo_t* cr, double cx, double cy, double r) {
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    SetColor(cr, kClearDots);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.48, 0, 2 * M_PI);
    SetColor(cr, kIvoryTop);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.22, 0, 2 * M_PI);
    SetColor(cr, kClearDots);
    cairo_fill(cr);
}

void ClearStick(cairo_t* cr, double cx, double cy, double w, double h) {
    RoundedRect(cr, cx - w / 2, cy - h / 2, w, h, w * 0.4);
    SetColor(cr, kClearBamboo);
    cairo_fill(cr);
    for (double t : {-0.22, 0.22}) {
        cairo_rectangle(cr, cx - w * 0.62, cy + t * h - w * 0.17, w * 1.24, w * 0.34);
        SetColor(cr, kClearCharacters);
        cairo_fill(cr);
    }
}

// The numeral's box on the clear face (face units): its ink is fitted into
// it; the seals, sticks and rings keep out of it.
constexpr double kNumeralX = 14, kNumeralY = 14, kNumeralW = 106, kNumeralH = 106;

Rgba ClearColour(int suit) { return suit == 0 ? kClearCharacters : (suit == 1 ? kClearBamboo : kClearDots); }

// The rank numeral of a clear face, its ink fitted into a box of the
// current user space.
void DrawClearNumeral(cairo_t* cr, int suit, int rank, double cx, double cy, double w, double h) {
    TextStyle numeral;
    numeral.face = Face::SansBold;
    numeral.size = 138;
    numeral.color = ClearColour(suit);
    DrawInkFit(cr, std::to_string(rank), numeral, cx, cy, w, h);
}

// The shapes of a clear face (the numeral apart).
void DrawClearFace(cairo_t* cr, int suit, int rank) {
    const Rgba colour = ClearColour(suit);
    // The suit's shapes below and beside the numeral's box.
    if (suit == 0) {
        // A square seal frame with the numeral of the characters inside.
        static const char* kNumerals[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
        const double x = 36, y = 138, side = 168;
        cairo_rectangle(cr, x, y, side, side);
        SetColor(cr, colour);
        cairo_set_line_width(cr, 18);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        cairo_stroke(cr);
        cairo_rectangle(cr, x + 20, y + 20, side - 40, side - 40);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        TextStyle seal;
        seal.face = Face::SerifBold;
        seal.size = 118;
        seal.color = colour;
        DrawTextFit(cr, kNumerals[rank - 1], seal, x + side / 2, y + side / 2, side - 52);
        // The suit's mark beside the numeral: a small seal square.
        cairo_rectangle(cr, 138, 28, 76, 76);
        cairo_set_line_width(cr, 12);
        cairo_stroke(cr);
        TextStyle wan = seal;
        wan.size = 56;
        DrawTextCentered(cr, "萬", wan, 176, 66);
    } else if (suit == 1) {
        ClearStick(cr, 176, 66, 26, 92);
        const double x = 22, y = 130, w = 196, h = 180;
        double cellW = 0, cellH = 0;
        for (const auto& [cx, cy] : GridPlaces(rank, x, y, w, h, &cellW, &cellH))
            ClearStick(cr, cx, cy, std::min(26.0, cellW * 0.42), cellH * 0.84);
    } else {
        ClearDot(cr, 176, 66, 40);
        const double x = 22, y = 130, w = 196, h = 180;
        double cellW = 0, cellH = 0;
        const auto places = GridPlaces(rank, x, y, w, h, &cellW, &cellH);
        const double r = std::min(cellW, cellH) * 0.44;
        for (const auto& [cx, cy] : places) ClearDot(cr, cx, cy, r);
    }
}

// A face, upright. The clear look's numeral is left out when the frame
// draws it itself (upright, whatever way the face is turned).
Surface DrawFace(int code, bool clear = false, bool numeral = true) {
    Surface s = NewSurface(kFaceW, kFaceH);
    Canvas c(s);
    int suit = code / 9, rank = code % 9 + 1;
    if (clear) {
        DrawClearFace(*c, suit, rank);
        if (numeral) {
            DrawClearNumeral(*c, suit, rank, kNumeralX + kNumeralW / 2, kNumeralY + kNumeralH / 2, kNumeralW,
                             kNumeralH);
        }
    }
    else if (suit == 0) DrawCharacters(*c, rank);
    else if (suit == 1) DrawBamboo(*c, rank);
    else DrawDots(*c, rank);
    return s;
}

// The clear look's numeral of a face pasted by PasteFace: drawn upright
// after the face is turned.
struct Numeral {
    int suit = 0;
    int rank = 0;
};

// The face's own coordinates (face units, origin top-left) to the frame's,
// for a face placed into a rectangle, turned by quarter turns clockwise.
void FaceToFrame(cairo_t* cr, double x, double y, double w, double h, int quarterTurns) {
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_rotate(cr, quarterTurns * M_PI / 2);
    if (quarterTurns % 2) cairo_scale(cr, h / kFaceW, w / kFaceH);
    else cairo_scale(cr, w / kFaceW, h / kFaceH);
    cairo_translate(cr, -kFaceW / 2.0, -kFaceH / 2.0);
}

// Places the upright face into a rectangle, turned by quarter turns
// clockwise; then the numeral, if any, upright into the turned numeral box.
void PasteFace(cairo_t* cr, const Surface& face, double x, double y, double w, double h, int quarterTurns,
               const Numeral* numeral = nullptr) {
    cairo_save(cr);
    FaceToFrame(cr, x, y, w, h, quarterTurns);
    cairo_set_source_surface(cr, face.get(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint(cr);
    double x0 = kNumeralX, y0 = kNumeralY, x1 = kNumeralX + kNumeralW, y1 = kNumeralY + kNumeralH;
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    cairo_restore(cr);
    if (!numeral) return;
    // The box where the face's corner went, in the frame's own upright space.
    double dx0 = x0, dy0 = y0, dx1 = x1, dy1 = y1;
    cairo_device_to_user(cr, &dx0, &dy0);
    cairo_device_to_user(cr, &dx1, &dy1);
    const double bx = std::min(dx0, dx1), by = std::min(dy0, dy1);
    const double bw = std::abs(dx1 - dx0), bh = std::abs(dy1 - dy0);
    cairo_save(cr);
    // The digit drawn at the face's scale, then shrunk into the box.
    const double scale = std::min(bw, bh) / kNumeralW;
    cairo_translate(cr, bx + bw / 2, by + bh / 2);
    cairo_scale(cr, scale, scale);
    DrawClearNumeral(cr, numeral->suit, numeral->rank, 0, 0, bw / scale, bh / scale);
    cairo_restore(cr);
}

void Outline(cairo_t* cr, double w, double h, double r) {
    RoundedRect(cr, 0.5, 0.5, w - 1, h - 1, r);
    SetColor(cr, kOutline);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void Gloss(cairo_t* cr, double x, double y, double w, double h, double r, double alpha) {
    RoundedRect(cr, x, y, w, h, r);
    FillVertical(cr, y, y + h, {1, 1, 1, alpha}, {1, 1, 1, 0});
}

// A tile lying face up: the face on top, the edge towards the viewer below it
// (ivory layer over the coloured back layer).
Surface LyingFaceUp(const Surface& face, int w, int h, int faceH, int quarterTurns, const Numeral* numeral = nullptr) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    double r = std::max(2.0, w * 0.11);
    RoundedRect(*c, 0, 0, w, h, r);
    FillVertical(*c, faceH, h, kBackLight, kBackEdge);
    double ivoryBottom = faceH + (h - faceH) * 0.55;
    RoundedRect(*c, 0, 0, w, ivoryBottom, r);
    FillVertical(*c, faceH, ivoryBottom, kIvoryEdge, kIvoryEdgeDark);
    RoundedRect(*c, 0.8, 0.8, w - 1.6, faceH, r);
    FillVertical(*c, 0, faceH, kIvoryTop, kIvoryBottom);
    double insetX = w * 0.07, insetY = faceH * 0.07;
    PasteFace(*c, face, insetX, insetY, w - 2 * insetX, faceH - 2 * insetY, quarterTurns, numeral);
    Gloss(*c, 1.5, 1.5, w - 3, faceH * 0.35, r * 0.8, 0.35);
    Outline(*c, w, h, r);
    return s;
}

void BackPattern(cairo_t* cr, double x, double y, double w, double h) {
    // A faint lattice emblem in the middle of the back.
    double cx = x + w / 2, cy = y + h / 2, k = std::min(w, h) * 0.28;
    cairo_move_to(cr, cx, cy - k);
    cairo_line_to(cr, cx + k, cy);
    cairo_line_to(cr, cx, cy + k);
    cairo_line_to(cr, cx - k, cy);
    cairo_close_path(cr);
    SetColor(cr, {1, 1, 1, 0.12});
    cairo_set_line_width(cr, std::max(1.0, k * 0.18));
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, k * 0.32, 0, 2 * M_PI);
    SetColor(cr, {1, 1, 1, 0.12});
    cairo_fill(cr);
}

// A tile lying face down: the coloured back on top, the edge below it
// (back layer over the ivory layer).
Surface LyingFaceDown(int w, int h, int topH) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    double r = std::max(2.0, std::min(w, h) * 0.11);
    RoundedRect(*c, 0, 0, w, h, r);
    FillVertical(*c, topH, h, kIvoryEdge, kIvoryEdgeDark);
    double backBottom = topH + (h - topH) * 0.5;
    RoundedRect(*c, 0, 0, w, backBottom, r);
    FillVertical(*c, topH, backBottom, kBackDark, kBackEdge);
    RoundedRect(*c, 0.8, 0.8, w - 1.6, topH, r);
    FillVertical(*c, 0, topH, kBackLight, kBackDark);
    BackPattern(*c, 0, 0, w, topH);
    Gloss(*c, 1.5, 1.5, w - 3, topH * 0.4, r * 0.8, 0.3);
    Outline(*c, w, h, r);
    return s;
}

// The human's standing tile: a strip of the tile's top (back layer behind,
// ivory in front), then the face.
Surface StandingFront(const Surface& face, int w, int h, const Numeral* numeral = nullptr) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    double r = w * 0.12, top = h * 0.1;
    RoundedRect(*c, 0, 0, w, h, r);
    FillVertical(*c, 0, top, kBackLight, kBackDark);
    RoundedRect(*c, 0, top * 0.5, w, h - top * 0.5, r);
    FillVertical(*c, top * 0.5, top, kIvoryTop, kIvoryEdge);
    RoundedRect(*c, 0.8, top, w - 1.6, h - top - 0.8, r);
    FillVertical(*c, top, h, kIvoryTop, kIvoryBottom);
    // Shade along the lower edge: the tile stands on the table.
    cairo_rectangle(*c, 0, h - 6, w, 6);
    FillVertical(*c, h - 6, h, {0, 0, 0, 0}, {0.35, 0.28, 0.12, 0.25});
    double insetX = w * 0.07;
    PasteFace(*c, face, insetX, top + h * 0.035, w - 2 * insetX, (h - top) * 0.9, 0, numeral);
    Gloss(*c, 2, top + 1, w * 0.3, (h - top) * 0.8, r * 0.6, 0.25);
    Outline(*c, w, h, r);
    return s;
}

// The top seat's standing tile seen from the human: its back, with the top edge.
Surface StandingBack(int w, int h) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    double r = w * 0.14, top = h * 0.16;
    RoundedRect(*c, 0, 0, w, h, r);
    FillVertical(*c, 0, top, kIvoryTop, kIvoryEdge);
    RoundedRect(*c, 0, top * 0.5, w, h - top * 0.5, r);
    FillVertical(*c, top * 0.5, top, Lighter(kBackLight, 0.2), kBackLight);
    RoundedRect(*c, 0.8, top, w - 1.6, h - top - 0.8, r);
    FillVertical(*c, top, h, kBackLight, kBackDark);
    BackPattern(*c, 0, top, w, h - top);
    Gloss(*c, 2, top + 1, w * 0.35, (h - top) * 0.75, r * 0.6, 0.22);
    Outline(*c, w, h, r);
    return s;
}

// A side seat's standing tile seen from the human: the ivory layer towards
// that seat, the back layer towards the middle of the table.
Surface StandingSide(int w, int h, bool ivoryOnLeft) {
    Surface s = NewSurface(w, h);
    Canvas c(s);
    double r = w * 0.2, ivory = w * 0.36;
    RoundedRect(*c, 0, 0, w, h, r);
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, w, 0);
    auto stop = [p](double at, Rgba col) { cairo_pattern_add_color_stop_rgb(p, at, col.r, col.g, col.b); };
    if (ivoryOnLeft) {
        stop(0, kIvoryEdge);
        stop(ivory / w, kIvoryTop);
        stop(ivory / w + 0.001, kBackLight);
        stop(1, kBackDark);
    } else {
        stop(0, kBackDark);
        stop(1 - ivory / w - 0.001, kBackLight);
        stop(1 - ivory / w, kIvoryTop);
        stop(1, kIvoryEdge);
    }
    cairo_set_source(*c, p);
    cairo_fill(*c);
    cairo_pattern_destroy(p);
    // The top edge of the tile, lit from above.
    RoundedRect(*c, 0, 0, w, h * 0.14, r);
    SetColor(*c, {1, 1, 1, 0.28});
    cairo_fill(*c);
    cairo_rectangle(*c, 0, h - 5, w, 5);
    FillVertical(*c, h - 5, h, {0, 0, 0, 0}, {0, 0, 0, 0.2});
    Outline(*c, w, h, r);
    return s;
}

}  // namespace

Surface TilePicture(int code, int width, int height) { return StandingFront(DrawFace(code), width, height); }

void AddTiles(Sheet& sheet) {
    for (bool clear : {false, true}) {
        const std::string look = clear ? "clear_" : "";
        for (int code = 0; code < 27; ++code) {
            // The clear look's numeral is drawn by each frame, upright.
            Surface face = DrawFace(code, clear, false);
            const Numeral digit{code / 9, code % 9 + 1};
            const Numeral* numeral = clear ? &digit : nullptr;
            std::string n = std::to_string(code + 1) + ".png";
            sheet.Add(look + "x_" + n, StandingFront(face, 68, 96, numeral));
            sheet.Add(look + "sz_" + n, LyingFaceUp(face, 68, 86, 68, 0, numeral));
            sheet.Add(look + "szx_" + n, LyingFaceUp(face, 38, 48, 36, 0, numeral));
            sheet.Add(look + "sfx_" + n, LyingFaceUp(face, 38, 44, 33, 2, numeral));
            sheet.Add(look + "zx_" + n, LyingFaceUp(face, 46, 38, 28, 1, numeral));
            sheet.Add(look + "yx_" + n, LyingFaceUp(face, 46, 38, 28, 3, numeral));
            const std::string large = look + "large_";
            sheet.Add(large + "x_" + n, StandingFront(face, 78, 110, numeral));
            sheet.Add(large + "sz_" + n, LyingFaceUp(face, 78, 99, 78, 0, numeral));
            sheet.Add(large + "szx_" + n, LyingFaceUp(face, 43, 55, 41, 0, numeral));
            sheet.Add(large + "sfx_" + n, LyingFaceUp(face, 43, 50, 38, 2, numeral));
            sheet.Add(large + "zx_" + n, LyingFaceUp(face, 52, 43, 32, 1, numeral));
            sheet.Add(large + "yx_" + n, LyingFaceUp(face, 52, 43, 32, 3, numeral));
        }
    }
    sheet.Add("bs.png", LyingFaceDown(68, 86, 68));
    sheet.Add("large_bs.png", LyingFaceDown(78, 99, 78));
    sheet.Add("bsx.png", LyingFaceDown(38, 44, 33));
    sheet.Add("bh.png", LyingFaceDown(46, 38, 28));
    sheet.Add("bxx.png", StandingBack(38, 48));
    sheet.Add("bz.png", StandingSide(26, 36, true));
    sheet.Add("by.png", StandingSide(26, 36, false));
}

}  // namespace assetgen
