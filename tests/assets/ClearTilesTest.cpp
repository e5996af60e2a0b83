// The clear tile faces stay apart by suit for the common colour-blindnesses.
//
// Each clear face of the sheet is read back from the generated picture; its
// ink (every pixel of the face far from the ivory ground) is averaged in
// linear light, seen through the Machado, Oliveira and Fernandes (2009)
// simulation of full protanopia, deuteranopia and tritanopia (and by normal
// vision), and compared in CIELAB. The measure: the smallest CIE76 colour
// difference between the ink of two faces of different suits, for every
// vision and every picture size of the faces (the hand's and the discards').
#include "tests/assets/AssetFiles.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Rgb = std::array<double, 3>;
using Matrix = std::array<Rgb, 3>;

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

Rgb Apply(const Matrix& m, const Rgb& c) {
    Rgb out{};
    for (int i = 0; i < 3; ++i) out[i] = std::clamp(m[i][0] * c[0] + m[i][1] * c[1] + m[i][2] * c[2], 0.0, 1.0);
    return out;
}

// CIELAB (D65) of a linear-light sRGB colour.
Rgb Lab(const Rgb& c) {
    const double x = (0.4124 * c[0] + 0.3576 * c[1] + 0.1805 * c[2]) / 0.95047;
    const double y = 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2];
    const double z = (0.0193 * c[0] + 0.1192 * c[1] + 0.9505 * c[2]) / 1.08883;
    auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(const Rgb& a, const Rgb& b) {
    const Rgb p = Lab(a), q = Lab(b);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

struct Vision {
    const char* name;
    Matrix matrix;
};

const Vision kVisions[] = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

// The smallest difference the inks of two suits may show under any vision
// (a difference of about 2.3 is the smallest one seen side by side; 30 is
// two clearly different colours).
constexpr double kMinimumSuitDifference = 30;

class ClearTiles : public ::testing::Test {
protected:
    void SetUp() override {
        auto plist = assettest::Find("Image/MJ_new/mjtt.plist");
        ASSERT_TRUE(plist);
        sheet_ = assettest::ReadSheet(*plist);
        ASSERT_TRUE(sheet_.parsed);
        const std::string png = (plist->parent_path() / sheet_.texture).string();
        picture_ = cairo_image_surface_create_from_png(png.c_str());
        ASSERT_EQ(cairo_surface_status(picture_), CAIRO_STATUS_SUCCESS) << png;
        ASSERT_EQ(cairo_image_surface_get_format(picture_), CAIRO_FORMAT_ARGB32);
    }
    void TearDown() override {
        if (picture_) cairo_surface_destroy(picture_);
    }

    // The mean ink of a frame's face (the top faceShare of the frame, less a
    // margin), in linear light; counts the ink pixels in *count.
    Rgb Ink(const std::string& frame, double faceShare, int* count) const {
        const assettest::Rect r = sheet_.frames.at(frame);
        const unsigned char* data = cairo_image_surface_get_data(picture_);
        const int stride = cairo_image_surface_get_stride(picture_);
        const Rgb ivory[2] = {{ToLinear(0xfd / 255.0), ToLinear(0xf8 / 255.0), ToLinear(0xea / 255.0)},
                              {ToLinear(0xef / 255.0), ToLinear(0xe3 / 255.0), ToLinear(0xc4 / 255.0)}};
        Rgb sum{};
        *count = 0;
        const long faceH = std::lround(r.height * faceShare);
        for (long y = r.y + faceH / 10; y < r.y + faceH - faceH / 10; ++y) {
            for (long x = r.x + r.width / 10; x < r.x + r.width - r.width / 10; ++x) {
                const unsigned char* p = data + y * stride + x * 4;  // premultiplied B, G, R, A
                if (p[3] < 250) continue;
                const Rgb c{ToLinear(p[2] / 255.0), ToLinear(p[1] / 255.0), ToLinear(p[0] / 255.0)};
                if (DeltaE(c, ivory[0]) < 30 || DeltaE(c, ivory[1]) < 30) continue;
                for (int i = 0; i < 3; ++i) sum[i] += c[i];
                ++*count;
            }
        }
        if (*count)
            for (double& v : sum) v /= *count;
        return sum;
    }

    // The numeral of a clear frame: the connected patch of ink nearest to the
    // corner where the face's top-left corner lies in that frame (the face
    // turned by quarter turns clockwise). Its box and the centre of its ink,
    // in frame pixels, y down.
    struct Patch {
        int count = 0;
        double minX = 1e9, maxX = -1, minY = 1e9, maxY = -1, sumX = 0, sumY = 0;
        bool alone = true;  // no other ink's box meets the numeral's
        double Width() const { return maxX - minX + 1; }
        double Height() const { return maxY - minY + 1; }
        // Where the ink's weight lies, from -0.5 (top) to 0.5 (bottom) of the box.
        double Lean() const { return (sumY / count - minY) / Height() - 0.5 + 0.5 / Height(); }
    };
    Patch Numeral(const std::string& frame, double faceShare, int quarterTurns) const {
        const assettest::Rect r = sheet_.frames.at(frame);
        const unsigned char* data = cairo_image_surface_get_data(picture_);
        const int stride = cairo_image_surface_get_stride(picture_);
        const Rgb ivory[2] = {{ToLinear(0xfd / 255.0), ToLinear(0xf8 / 255.0), ToLinear(0xea / 255.0)},
                              {ToLinear(0xef / 255.0), ToLinear(0xe3 / 255.0), ToLinear(0xc4 / 255.0)}};
        const int w = static_cast<int>(r.width), h = static_cast<int>(std::lround(r.height * faceShare));
        const int mx = std::max(1, w / 14), my = std::max(1, h / 14);  // the face's inset from the tile's edge
        std::vector<int> ink(static_cast<std::size_t>(w) * h, 0);
        for (int y = my; y < h - my; ++y) {
            for (int x = mx; x < w - mx; ++x) {
                const unsigned char* p = data + (r.y + y) * stride + (r.x + x) * 4;
                if (p[3] < 250) continue;
                const Rgb c{ToLinear(p[2] / 255.0), ToLinear(p[1] / 255.0), ToLinear(p[0] / 255.0)};
                if (DeltaE(c, ivory[0]) < 40 || DeltaE(c, ivory[1]) < 40) continue;
                ink[y * w + x] = 1;
            }
        }
        const double cornerX = (quarterTurns == 1 || quarterTurns == 2) ? w : 0;
        const double cornerY = (quarterTurns == 2 || quarterTurns == 3) ? h : 0;
        std::vector<Patch> patches;
        std::size_t best = 0;
        double bestDistance = 1e18;
        for (int start = 0; start < w * h; ++start) {
            if (ink[start] != 1) continue;
            Patch patch;
            std::vector<int> open{start};
            ink[start] = 2;
            while (!open.empty()) {
                const int at = open.back();
                open.pop_back();
                const int x = at % w, y = at / w;
                ++patch.count, patch.sumX += x, patch.sumY += y;
                patch.minX = std::min<double>(patch.minX, x), patch.maxX = std::max<double>(patch.maxX, x);
                patch.minY = std::min<double>(patch.minY, y), patch.maxY = std::max<double>(patch.maxY, y);
                // Eight neighbours: a thin diagonal stroke stays one patch.
                const int next[8][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1},
                                        {x + 1, y + 1}, {x - 1, y - 1}, {x + 1, y - 1}, {x - 1, y + 1}};
                for (const auto& n : next) {
                    if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h || ink[n[1] * w + n[0]] != 1) continue;
                    ink[n[1] * w + n[0]] = 2;
                    open.push_back(n[1] * w + n[0]);
                }
            }
            if (patch.count < 6) continue;
            const double dx = 0.5 * (patch.minX + patch.maxX) - cornerX, dy = 0.5 * (patch.minY + patch.maxY) - cornerY;
            if (dx * dx + dy * dy < bestDistance) bestDistance = dx * dx + dy * dy, best = patches.size();
            patches.push_back(patch);
        }
        if (patches.empty()) return {};
        Patch numeral = patches[best];
        for (std::size_t i = 0; i < patches.size(); ++i) {
            const Patch& o = patches[i];
            if (i == best) continue;
            if (o.minX <= numeral.maxX + 1 && numeral.minX <= o.maxX + 1 && o.minY <= numeral.maxY + 1 &&
                numeral.minY <= o.maxY + 1)
                numeral.alone = false;
        }
        return numeral;
    }

    assettest::SheetInfo sheet_;
    cairo_surface_t* picture_ = nullptr;
};

// Seen from the human's seat, every clear face's numeral stands upright and
// apart from the suit's shapes (a seal, sticks, rings), whichever seat the
// tile lies before: never on its side;
// and the 7, whose bar makes it heavy at the top, leans the way it leans on
// the bottom seat's tiles (upside down it reads as an L).
TEST_F(ClearTiles, NumeralsStandUprightForEverySeat) {
    const struct {
        const char* style;
        double faceShare;
        int quarterTurns;
    } styles[] = {{"szx_", 36.0 / 48, 0},       {"sfx_", 33.0 / 44, 2},       {"zx_", 28.0 / 38, 1},
                  {"yx_", 28.0 / 38, 3},        {"large_sfx_", 38.0 / 50, 2}, {"large_zx_", 32.0 / 43, 1},
                  {"large_yx_", 32.0 / 43, 3}, {"sz_", 68.0 / 86, 0}};
    for (int suit = 0; suit < 3; ++suit) {
        const Patch seven = Numeral("clear_large_sz_" + std::to_string(suit * 9 + 7) + ".png", 78.0 / 99, 0);
        ASSERT_LT(seven.Lean(), -0.06) << "the upright 7 is not heavy at the top";
        for (int rank = 1; rank <= 9; ++rank) {
            const std::string n = std::to_string(suit * 9 + rank) + ".png";
            for (const auto& style : styles) {
                const std::string frame = std::string("clear_") + style.style + n;
                const Patch patch = Numeral(frame, style.faceShare, style.quarterTurns);
                if (patch.count <= 6) {
                    ADD_FAILURE() << frame << ": no numeral in its corner";
                    continue;
                }
                // A pixel of slack: a bold 7 is about as wide as tall at the smallest size.
                EXPECT_GE(patch.Height() + 1, patch.Width()) << frame << ": the numeral lies on its side (" << patch.Width() << " x " << patch.Height() << " at " << patch.minX << "," << patch.minY << ")";
                EXPECT_TRUE(patch.alone) << frame << ": the numeral meets the suit's shapes";
                if (rank == 7) {
                    EXPECT_LT(patch.Lean(), -0.03) << frame << ": the 7 stands on its head (" << patch.Lean() << ")";
                }
            }
        }
    }
}

TEST_F(ClearTiles, SuitsStayApartForEveryCommonColourBlindness) {
    struct Size {
        const char* style;
        double faceShare;  // the face's part of the frame height, from the top
    };
    const Size sizes[] = {{"sz_", 68.0 / 86}, {"szx_", 36.0 / 48}, {"large_sz_", 78.0 / 99}, {"large_szx_", 41.0 / 55}};
    for (const Size& size : sizes) {
        SCOPED_TRACE(size.style);
        std::vector<Rgb> inks;
        for (int n = 1; n <= 27; ++n) {
            const std::string frame = std::string("clear_") + size.style + std::to_string(n) + ".png";
            int count = 0;
            inks.push_back(Ink(frame, size.faceShare, &count));
            ASSERT_GT(count, 10) << frame << " shows no ink";
        }
        for (const Vision& vision : kVisions) {
            double smallest = 1e9;
            int a = -1, b = -1;
            for (int i = 0; i < 27; ++i)
                for (int j = 0; j < 27; ++j) {
                    if (i / 9 == j / 9) continue;
                    const double d = DeltaE(Apply(vision.matrix, inks[i]), Apply(vision.matrix, inks[j]));
                    if (d < smallest) smallest = d, a = i, b = j;
                }
            std::printf("%-11s %-12s smallest difference between suits %.1f (tiles %d and %d)\n", size.style,
                        vision.name, smallest, a, b);
            EXPECT_GE(smallest, kMinimumSuitDifference) << vision.name << ": tiles " << a << " and " << b;
        }
    }
}

}  // namespace
