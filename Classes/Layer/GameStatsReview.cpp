// The statistics page's chart of the reviewed hands, beside the coin chart:
// the agreement with the coach (green, 0 to 100 %) and the mean loss per
// decision (orange, 0 to the largest mean loss shown, at least one point) of
// each of the last reviewed hands, oldest at the left.
#include <algorithm>
#include <cstdio>

#include "Classes/Data/ReviewStats.h"
#include "Classes/Layer/GameStatsLayer.h"

namespace {

constexpr float kX = 600.0f, kY = 50.0f, kW = 340.0f, kH = 120.0f;
constexpr engine::Color3B kSky{108, 222, 255};
constexpr engine::Color3B kCream{255, 250, 215};
constexpr engine::Color4B kAgreement{110, 230, 140, 255};
constexpr engine::Color4B kLoss{255, 160, 80, 255};

std::unique_ptr<engine::ColorLayer> Box(engine::Color4B colour, float x, float y, float w, float h, const char* name) {
    auto box = std::make_unique<engine::ColorLayer>(colour, engine::Size{w, h});
    box->SetPosition(x, y);
    box->SetName(name);
    return box;
}

}  // namespace

void GameStatsLayer::AddReviewPlot() {
    const review_stats::History history = review_stats::Read();
    // The two series may differ in length; only hands with a value in both are drawn.
    const size_t n = std::min(history.agreement.size(), history.loss.size());
    AddChild(Box({0, 0, 0, 140}, kX, kY, kW, kH, "review_plot_box"), 3);
    AddChild(Box({255, 240, 0, 200}, kX, kY, kW, 2.0f, "review_plot_axis"), 3);
    AddChild(Box({255, 240, 0, 200}, kX, kY, 2.0f, kH, "review_plot_axis"), 3);
    AddText("复盘 (最近 " + std::to_string(n) + " 局)", "review_plot_title", kX, kY + kH + 18.0f, 20, kSky, 0.0f);
    // Leaves before back() and max_element, which need at least one value.
    if (n == 0) {
        AddText("还没有复盘过的对局", "review_plot_empty", kX + 0.5f * kW, kY + 0.5f * kH, 18, kCream, 0.5f);
        return;
    }
    // The series start where both have values (the newest n of each).
    const std::vector<int> agreement(history.agreement.end() - static_cast<long>(n), history.agreement.end());
    // Counting from the end pairs the values by recency: with 12 agreements and 10 losses, the two
    // oldest agreements are left out.
    const std::vector<int> loss(history.loss.end() - static_cast<long>(n), history.loss.end());
    // Losses are held in hundredths of a point, so 100 is one point. A largest loss of 250 makes
    // the full height 2.50; a largest of 40 leaves it at 1.00, and small losses stay low in the
    // chart.
    const int top = std::max(100, *std::max_element(loss.begin(), loss.end()));
    char text[64];
    std::snprintf(text, sizeof text, "一致 %d%%", agreement.back());
    AddText(text, "review_agreement_last", kX + kW - 6.0f, kY + kH - 14.0f, 16, {110, 230, 140}, 1.0f);
    std::snprintf(text, sizeof text, "损失 %.2f (满格 %.2f)", loss.back() / 100.0, top / 100.0);
    AddText(text, "review_loss_last", kX + kW - 6.0f, kY + kH - 34.0f, 16, {255, 160, 80}, 1.0f);

    const float inset = 8.0f, dot = 4.0f;
    // The extra 40 keeps the curves below the two captions in the box's upper right: the highest
    // point is at y = 122, the lower caption is centred at 136.
    const float spanX = kW - 2.0f * inset, spanY = kH - 2.0f * inset - 40.0f;
    auto px = [&](size_t i) { return kX + inset + (n > 1 ? spanX * float(i) / float(n - 1) : 0.5f * spanX); };
    auto series = [&](const std::vector<int>& values, int high, engine::Color4B colour, const char* name) {
        // Values outside 0 to high are held at the edge of the chart. An agreement of 75 lands at
        // 50 + 8 + 48 = 106. high is at least 100 in both calls, so the division is sound.
        auto py = [&](size_t i) { return kY + inset + spanY * float(std::clamp(values[i], 0, high)) / float(high); };
        for (size_t i = 0; i < n; ++i) {
            const float x = px(i), y = py(i);
            if (i > 0) {
                const float x0 = px(i - 1), y0 = py(i - 1);
                // The line is drawn as steps: level at the previous value up to the new x, then
                // upright to the new value. The upright strip reaches one unit past both ends to
                // close the corners: from 80 to 106 it covers 79 to 107.
                AddChild(Box(colour, x0, y0 - 1.0f, x - x0, 2.0f, name), 4);
                AddChild(Box(colour, x - 1.0f, std::min(y0, y) - 1.0f, 2.0f, std::abs(y - y0) + 2.0f, name), 4);
            }
            AddChild(Box({255, 255, 255, 255}, x - 0.5f * dot, y - 0.5f * dot, dot, dot, name), 5);
        }
    };
    series(agreement, 100, kAgreement, "review_agreement_line");
    series(loss, top, kLoss, "review_loss_line");
}
