/*
 * Builds the statistics page from one PlayerStats snapshot. Build reads the snapshot into stats_
 * first, because the summary, the level table and the coin plot added after it take their numbers
 * from there. Text goes through AddText, which hands ownership to the layer and returns a plain
 * pointer for later adjustment. The coin line is rasterised on the CPU into a texture by
 * PolylinePicture, then shown as a sprite under the point marks. Both ways out of the page end in
 * MenuScene::GoToMenu.
 */
#include "Classes/Layer/GameStatsLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "Classes/Data/MyTinyXmlParser.h"
#include "Classes/Layer/MenuScene.h"

using engine::Director;

namespace {

constexpr engine::Color3B kGold{255, 240, 0};
constexpr engine::Color3B kSky{108, 222, 255};
constexpr engine::Color3B kCream{255, 250, 215};
constexpr const char* kFont = "Verdana-Bold";

// The value is already in percent and is not multiplied here: 62.5 gives "62.5%".
std::string Percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", value);
    return text;
}

std::string OneDecimal(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// A filled rectangle of the plot, its lower-left corner at (x, y).
std::unique_ptr<engine::ColorLayer> Strip(engine::Color4B colour, float x, float y, float w, float h, const char* name) {
    auto strip = std::make_unique<engine::ColorLayer>(colour, engine::Size{w, h});
    strip->SetPosition(x, y);
    strip->SetName(name);
    return strip;
}

// The line through the points (x, y in the picture's pixels, y up), drawn
// into a transparent picture of that size: each segment a smooth stroke of
// the given width, so that any slope reads as a line.
std::shared_ptr<engine::Texture> PolylinePicture(int width, int height, const std::vector<engine::Vec2>& points,
                                                 float strokeWidth, engine::Color4B colour) {
    // One coverage value from 0 to 1 per pixel, gathered over all segments before any colour is
    // written. With fewer than two points no segment is drawn and the picture stays fully
    // transparent.
    std::vector<float> coverage(static_cast<std::size_t>(width) * height, 0.0f);
    const float half = 0.5f * strokeWidth;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vec2 a = points[i - 1], b = points[i];
        // Only the pixels around the segment are visited: its bounding box grown by half the
        // stroke and one pixel for the soft edge, then cut to the picture so that no index falls
        // outside it.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - half - 1)));
        const int x1 = std::min(width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + half + 1)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - half - 1)));
        const int y1 = std::min(height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + half + 1)));
        const float dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
                // The position along the segment of the point nearest to the pixel's centre, 0 at
                // a and 1 at b. Clamping it gives the stroke round ends; a segment of no length
                // uses t = 0 and becomes a round dot.
                float t = length2 > 0 ? ((cx - a.x) * dx + (cy - a.y) * dy) / length2 : 0.0f;
                t = std::clamp(t, 0.0f, 1.0f);
                const float ex = cx - (a.x + t * dx), ey = cy - (a.y + t * dy);
                // Coverage falls from 1 to 0 over one pixel at the stroke's edge. For a stroke 5
                // wide, a centre 2 away from the line gets 1, one 2.5 away gets 0.5, and one 3
                // away gets 0.
                const float cover = std::clamp(half + 0.5f - std::sqrt(ex * ex + ey * ey), 0.0f, 1.0f);
                // Rows of the picture run from the top.
                float& kept = coverage[static_cast<std::size_t>(height - 1 - y) * width + x];
                // The larger value is kept, not the sum, so that the joint where two segments
                // overlap looks no heavier than the rest of the line.
                kept = std::max(kept, cover);
            }
        }
    }
    std::vector<std::uint8_t> rgba(coverage.size() * 4);
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        // The colour is the same in every pixel, clear ones included; only alpha carries the
        // coverage, scaled by the colour's own alpha.
        rgba[4 * i] = colour.r, rgba[4 * i + 1] = colour.g, rgba[4 * i + 2] = colour.b;
        rgba[4 * i + 3] = static_cast<std::uint8_t>(std::lround(coverage[i] * colour.a));
    }
    return std::make_shared<engine::Texture>(width, height, std::move(rgba), "stats coin line");
}

}  // namespace

std::unique_ptr<engine::Scene> GameStatsLayer::scene() {
    auto scene = std::make_unique<engine::Scene>();
    GameStatsLayer* page = scene->AddChild(std::make_unique<GameStatsLayer>());
    page->Build();
    return scene;
}

GameStatsLayer::GameStatsLayer() = default;

// The anchor sets how x is read: 0 puts the text's left edge there, 0.5 its middle, 1 its right
// edge. The y is the middle of the line in each case. An empty name leaves the label unnamed.
engine::Label* GameStatsLayer::AddText(std::string text, std::string_view name, float x, float y, float size,
                                       engine::Color3B colour, float anchorX) {
    auto label = engine::Label::Create(std::move(text), kFont, size);
    label->SetColor(colour);
    label->SetAnchorPoint({anchorX, 0.5f});
    label->SetPosition(x, y);
    if (!name.empty()) label->SetName(std::string(name));
    return AddChild(std::move(label), 3);
}

void GameStatsLayer::Build() {
    // Lets the layer receive the back key, which OnKeyBackClicked handles.
    SetKeypadEnabled(true);
    stats_ = PlayerStats::Read();
    const engine::Size win = Director::Instance().WinSize();
    const float W = win.width, H = win.height;

    auto background = engine::Sprite::Create("Image/bg_new/bg.jpg");
    background->SetAnchorPoint({0.0f, 0.0f});
    background->SetPosition(0.0f, 0.0f);
    AddChild(std::move(background), 1);
    // A dark veil keeps the text readable on the cloth.
    AddChild(std::make_unique<engine::ColorLayer>(engine::Color4B{0, 0, 0, 110}, engine::Size{W, H}), 2);

    AddText("统计", "title", 0.5f * W, H - 36.0f, 36, kGold, 0.5f);
    AddSummary();
    AddLevelTable();
    AddCoinPlot();
    AddReviewPlot();

    auto menu = engine::Menu::Create();
    auto back = engine::MenuItemSprite::CreateWithFiles("Image/Menu_new/confirm.png", "Image/Menu_new/confirm.png", {},
                                                        [this](engine::MenuItem* item) { menuBackCallback(item); });
    back->SetPosition(0.9f * W, 0.1f * H);
    back->SetName("back");
    menu->AddItem(std::move(back));
    menu->SetPosition(0.0f, 0.0f);
    AddChild(std::move(menu), 4);
}

void GameStatsLayer::AddSummary() {
    const LevelStats& all = stats_.overall;
    const float x = 70.0f, size = 24.0f, step = 38.0f;
    float y = 555.0f;
    // Each call moves y down by one step, so the order of the calls is the order on the page and a
    // line left out closes the gap. With a best hand the achievements line lands at 327, without
    // one at 365.
    auto line = [&](std::string text, std::string_view name, engine::Color3B colour = kCream) {
        AddText(std::move(text), name, x, y, size, colour, 0.0f);
        y -= step;
    };
    line("已玩 " + std::to_string(all.hands) + " 局", "hands");
    line("胜 " + std::to_string(all.wins) + " 局  胜率 " + Percent(all.WinRate()), "wins");
    line("自摸 " + std::to_string(stats_.ziMo) + " 局  点炮 " + std::to_string(stats_.dealtIn) + " 局", "zimo");
    line("胡牌平均 " + OneDecimal(all.MeanFan()) + " 番", "mean_fan");
    if (stats_.bestFan > 0) {
        std::string where = stats_.bestLevel > 0 ? "  第" + std::to_string(stats_.bestLevel) + "关" : "";
        line("最佳 " + std::to_string(stats_.bestFan) + " 番" + where, "best", kGold);
        // The methods on a line of their own, narrowed to the column when long.
        engine::Label* methods = AddText(stats_.bestMethods, "best_methods", x + 20.0f, y, 20, kCream, 0.0f);
        const float room = 480.0f, width = methods->ContentSize().width;
        // Only the width shrinks, so the text keeps its height: methods 600 wide are scaled to 0.8
        // across and end at x = 570, short of the level table.
        if (width > room) methods->SetScaleX(room / width);
        y -= step;
    } else {
        line("最佳 还没有胡牌", "best", kGold);
    }
    line("成就 " + std::to_string(stats_.achievements) + " / " + std::to_string(stats_.achievementTotal), "achievements",
         kSky);
}

void GameStatsLayer::AddLevelTable() {
    // The number of the last level to get a row. The file's table counts from index 0 and stops at
    // its first invalid entry, while stats_.levels is indexed by the level number itself. With 10
    // valid entries and hands played on level 13, this becomes 13, and levels 11 and 12 get rows
    // too.
    int levels = 0;
    const GUAN_KA* table = MyTinyXmlParser::GetGuanKa();
    while (table && levels < MAX_GUANKA && table[levels].bValid) ++levels;
    // Levels played outside the file's list (an older file) still get their rows.
    for (int guanKa = levels + 1; guanKa <= MAX_GUANKA; ++guanKa)
        if (stats_.levels[guanKa].hands > 0) levels = guanKa;

    const float columns[4] = {680.0f, 800.0f, 920.0f, 1040.0f};
    const float size = 20.0f, step = 26.0f;
    float y = 555.0f;
    const char* heads[4] = {"关卡", "局数", "胜率", "平均番"};
    for (int c = 0; c < 4; ++c) AddText(heads[c], "", columns[c], y, size, kSky, 0.5f);
    auto row = [&](const std::string& title, const LevelStats& s, const std::string& name, engine::Color3B colour) {
        y -= step;
        AddText(title, name + "_name", columns[0], y, size, colour, 0.5f);
        AddText(std::to_string(s.hands), name + "_hands", columns[1], y, size, colour, 0.5f);
        // A dash marks a figure with nothing to average: no hands for the rate, no wins for the
        // fan. A level played but not yet won shows 0.0% beside a dash.
        AddText(s.hands > 0 ? Percent(s.WinRate()) : "-", name + "_rate", columns[2], y, size, colour, 0.5f);
        AddText(s.wins > 0 ? OneDecimal(s.MeanFan()) : "-", name + "_fan", columns[3], y, size, colour, 0.5f);
    };
    for (int guanKa = 1; guanKa <= levels; ++guanKa)
        row("第" + std::to_string(guanKa) + "关", stats_.levels[guanKa], "level_" + std::to_string(guanKa), kCream);
    row("总计", stats_.overall, "overall", kGold);
}

void GameStatsLayer::AddCoinPlot() {
    const std::vector<int>& coins = stats_.coins;
    AddChild(Strip({0, 0, 0, 140}, kPlotX, kPlotY, kPlotW, kPlotH, "plot_box"), 3);
    const engine::Color4B edge{255, 240, 0, 200};
    AddChild(Strip(edge, kPlotX, kPlotY, kPlotW, 2.0f, "plot_axis"), 3);
    AddChild(Strip(edge, kPlotX, kPlotY, 2.0f, kPlotH, "plot_axis"), 3);
    AddText("金币 (最近 " + std::to_string(coins.size()) + " 局)", "plot_title", kPlotX, kPlotY + kPlotH + 18.0f, 20, kSky,
            0.0f);
    // Must return before the extremes are read, since an empty list has no element for low and
    // high to point at.
    if (coins.empty()) {
        AddText("还没有对局", "plot_empty", kPlotX + 0.5f * kPlotW, kPlotY + 0.5f * kPlotH, 20, kCream, 0.5f);
        return;
    }
    const auto [low, high] = std::minmax_element(coins.begin(), coins.end());
    AddText(std::to_string(*high), "plot_max", kPlotX - 6.0f, kPlotY + kPlotH - 8.0f, 16, kCream, 1.0f);
    AddText(std::to_string(*low), "plot_min", kPlotX - 6.0f, kPlotY + 8.0f, 16, kCream, 1.0f);

    // Each hand is a point at its balance, the points joined by one smooth
    // line (drawn at twice the design resolution, shown at half size). The
    // points shrink as they crowd, never wider than the room between them.
    const float inset = 8.0f;
    const float spanX = kPlotW - 2.0f * inset, spanY = kPlotH - 2.0f * inset;
    // Taken in double, as the difference of two balances far apart could overflow an int.
    const double range = double(*high) - double(*low);
    // Spreads the points evenly from inset to inset: five balances stand 106 apart, from x = 98 to
    // 522. A single one goes in the middle, which also avoids a division by zero.
    auto px = [&](size_t i) {
        return kPlotX + inset + (coins.size() > 1 ? spanX * float(i) / float(coins.size() - 1) : 0.5f * spanX);
    };
    // The lowest balance sits at y = 68 and the highest at 222. For 1000, 1500 and 3000 the middle
    // one is a quarter of the way up, at 106.5. When all are equal the range is 0 and the points
    // lie at mid-height, 145.
    auto py = [&](size_t i) {
        return kPlotY + inset + (range > 0 ? float(spanY * (double(coins[i]) - *low) / range) : 0.5f * spanY);
    };
    if (coins.size() > 1) {
        constexpr float kOversample = 2.0f;
        // Points are relative to the box's corner, because the picture has its own origin there;
        // the sprite is put back at that corner below.
        std::vector<engine::Vec2> points;
        for (size_t i = 0; i < coins.size(); ++i)
            points.push_back({(px(i) - kPlotX) * kOversample, (py(i) - kPlotY) * kOversample});
        auto picture = PolylinePicture(static_cast<int>(kPlotW * kOversample), static_cast<int>(kPlotH * kOversample),
                                       points, 2.5f * kOversample, {255, 240, 0, 255});
        auto line = engine::Sprite::CreateWithTexture(std::move(picture));
        line->SetAnchorPoint({0, 0});
        line->SetPosition(kPlotX, kPlotY);
        line->SetScale(1.0f / kOversample);
        line->SetName("plot_line");
        AddChild(std::move(line), 4);
    }
    const float room = coins.size() > 1 ? spanX / float(coins.size() - 1) : spanX;
    // Five points are 106 apart and get the full 8; a hundred are about 4.3 apart and get about
    // 3.4.
    const float dot = std::clamp(room * 0.8f, 2.0f, 8.0f);
    for (size_t i = 0; i < coins.size(); ++i) {
        AddChild(Strip({255, 255, 255, 255}, px(i) - 0.5f * dot, py(i) - 0.5f * dot, dot, dot, "coin_point"), 5);
    }
}

void GameStatsLayer::menuBackCallback(engine::MenuItem*) { MenuScene::GoToMenu(); }

void GameStatsLayer::OnKeyBackClicked() { MenuScene::GoToMenu(); }
