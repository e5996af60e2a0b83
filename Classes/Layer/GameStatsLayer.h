// GameStatsLayer: the statistics page, reached from the main menu.
//
// Left, the totals over every hand (played, won with the win rate, self-drawn,
// dealt in, the mean fan of a win), the best hand and the achievement count;
// right, one row per level of "guanka.xml" (hands, win rate, mean fan) and
// the total; below the totals, the coin balance after each of the last hands
// as a small plot: a line of thin colour strips in a framed box, the lowest
// and highest balance written at its side. Everything is read from the save
// store once, when the page is built (PlayerStats::Read). The lower-right
// button and the back key return to the main menu.
#pragma once

#include <memory>
#include <string_view>

#include "Classes/Data/PlayerStats.h"
#include "engine/scene/SceneGraph.h"

class GameStatsLayer : public engine::Layer {
public:
    std::string_view ClassName() const override { return "GameStatsLayer"; }
    // The plot's box in design coordinates.
    static constexpr float kPlotX = 90.0f, kPlotY = 60.0f, kPlotW = 440.0f, kPlotH = 170.0f;

    static std::unique_ptr<engine::Scene> scene();

    const PlayerStatsView& Stats() const { return stats_; }
    void menuBackCallback(engine::MenuItem* item);
    void OnKeyBackClicked() override;

    GameStatsLayer();

private:
    void Build();
    void AddSummary();
    void AddLevelTable();
    void AddCoinPlot();
    void AddReviewPlot();  // GameStatsReview.cpp
    engine::Label* AddText(std::string text, std::string_view name, float x, float y, float size,
                           engine::Color3B colour, float anchorX);
    PlayerStatsView stats_;
};
