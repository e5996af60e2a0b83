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

    assettest::SheetInfo sheet_;
    cairo_surface_t* picture_ = nullptr;
};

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
