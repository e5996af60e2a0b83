// The statistics: recorded once from a real hand played on the table to the
// result panel; the page shows what the store holds (totals, levels, best
// hand, achievements, the coin plot); the main menu's button leads there
// without covering another, and the page's button and the back key lead back.
#include <cstdlib>
#include <string>

#include "Classes/Data/DailyGift.h"
#include "Classes/Data/PlayerStats.h"
#include "Classes/Layer/AppDelegate.h"
#include "Classes/Layer/GameStatsLayer.h"
#include "Classes/Layer/HandResultView.h"
#include "Classes/Layer/MenuScene.h"
#include "tests/Layer/AppScreensTestSupport.h"
#include "tests/Layer/TableTestSupport.h"

namespace {

namespace keys = settings_keys;

engine::Label* LabelNamed(const std::string& name) {
    for (engine::Label* label : screentest::FindAll<engine::Label>(nullptr, true))
        if (label->Name() == name) return label;
    return nullptr;
}

std::string TextOf(const std::string& name) {
    engine::Label* label = LabelNamed(name);
    return label ? label->String() : "<no label " + name + ">";
}

int CountNamed(const std::string& name) {
    int n = 0;
    for (engine::Node* node : screentest::FindAll<engine::Node>(nullptr, true)) n += node->Name() == name;
    return n;
}

void SaveShot(engine::HeadlessRunner& runner, const char* file) {
    if (const char* dir = std::getenv("XUEZHAN_SHOT_DIR")) {
        runner.Render();
        EXPECT_TRUE(runner.SaveScreenshot(std::string(dir) + "/" + file));
    }
}

// ---------------------------------------------------------------- A real hand.

// Seeds of level 2 where autoplay's hand ends won by a discard after dealing
// in once (6), self-drawn with 4 fan (8), and lost after dealing in (10).
class StatsAtTableTest : public tabletest::TableTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(StatsAtTableTest, AHandPlayedToTheResultIsRecordedOnce) {
    const std::uint32_t seed = GetParam();
    GameDesk* desk = StartTable(seed, true, 2);
    ASSERT_NE(desk, nullptr);
    GameResult* panel = desk->Menu()->GetResult();
    for (int frame = 0; frame < 60 * 60 * 20 && !panel->IsVisible(); ++frame) AutoFrame();
    ASSERT_TRUE(panel->IsVisible()) << "the hand did not reach the result panel";
    ASSERT_TRUE(panel->IsApplied());

    // What the rules engine's records say of the human.
    const CGameLogical& logic = desk->Logic();
    const HU_CURT* hu = logic.GetHuCurt();
    const bool won = hu[0].nState == HU_ZIMO || hu[0].nState == HU_DIANPAO;
    bool dealtIn = false;
    for (int seat = 1; seat < GAME_PLAYER; ++seat)
        dealtIn |= hu[seat].nState == HU_DIANPAO && hu[seat].nPayerCount > 0 && hu[seat].nPayer[0] == 0;
    const int fan = logic.GetNumFan()[0];

    auto check = [&] {
        EXPECT_EQ(Store().GetInt(keys::kStatsHands, -1), 1);
        EXPECT_EQ(Store().GetInt(keys::kStatsWins, -1), won ? 1 : 0);
        EXPECT_EQ(Store().GetInt(keys::kStatsZiMo, -1), hu[0].nState == HU_ZIMO ? 1 : 0);
        EXPECT_EQ(Store().GetInt(keys::kStatsDealtIn, -1), dealtIn ? 1 : 0);
        EXPECT_EQ(Store().GetInt(keys::kStatsFanOfWins, -1), won ? fan : 0);
        EXPECT_EQ(Store().GetInt(keys::Format(keys::kStatsLevelHands, 2), -1), 1);
        EXPECT_EQ(Store().GetInt(keys::Format(keys::kStatsLevelHands, 1), 0), 0);
        EXPECT_EQ(Store().GetInt(keys::kStatsBestFan, 0), won ? fan : 0);
        if (won) {
            EXPECT_EQ(Store().GetInt(keys::kStatsBestLevel, 0), 2);
            // The best hand's methods are the panel's own line for the human.
            const std::string methods = Store().GetString(keys::kStatsBestMethods);
            const std::vector<std::string> texts = panel->Texts();
            EXPECT_FALSE(methods.empty());
            EXPECT_NE(std::find(texts.begin(), texts.end(), methods), texts.end()) << methods;
        }
        // The coin history holds the balance the hand left.
        EXPECT_EQ(Store().GetString(keys::kStatsCoins), std::to_string(Store().GetInt(keys::kCoin, -1)));
    };
    check();
    // The panel shown again changes nothing.
    panel->ShowLocalResult(MakeHandResultView(logic));
    check();
}

INSTANTIATE_TEST_SUITE_P(Seeds, StatsAtTableTest, ::testing::Values(6u, 8u, 10u));

// ---------------------------------------------------------------- The page.

class GameStatsLayerTest : public apptest::AppScreenTest {
protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        // No gift dialog on the main menu.
        Store().SetBool(keys::kFirstRun, false);
        Store().SetInt(keys::kCoin, 500);
        if (auto now = ReadLocalClock()) Store().SetInt(keys::kDailyGiftDay, now->day);
    }
    // A store of several hands, written as the table writes them.
    void PlayedHands() {
        PlayerStats::RecordHand({true, true, false, 2, "碰碰胡2番", 1, 4000});
        PlayerStats::RecordHand({false, false, true, 0, "", 1, 1000});
        PlayerStats::RecordHand({true, false, false, 6, "清一色3番 根1番 杠开1番 自摸加番1番", 3, 9000});
        PlayerStats::RecordHand({false, false, false, 0, "", 3, 7000});
        Store().SetBool(MyTinyXmlParser::GetChengJiu()[0].szKey, true);
        Store().SetBool(MyTinyXmlParser::GetChengJiu()[4].szKey, true);
    }
};

TEST_F(GameStatsLayerTest, ThePageShowsWhatTheStoreHolds) {
    PlayedHands();
    Run(GameStatsLayer::scene());
    Frames(1);
    auto* page = Find<GameStatsLayer>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ClassName(), "GameStatsLayer");
    EXPECT_EQ(TextOf("hands"), "已玩 4 局");
    EXPECT_EQ(TextOf("wins"), "胜 2 局  胜率 50.0%");
    EXPECT_EQ(TextOf("zimo"), "自摸 1 局  点炮 1 局");
    EXPECT_EQ(TextOf("mean_fan"), "胡牌平均 4.0 番");
    EXPECT_EQ(TextOf("best"), "最佳 6 番  第3关");
    EXPECT_EQ(TextOf("best_methods"), "清一色3番 根1番 杠开1番 自摸加番1番");
    int total = 0;
    for (int i = 0; i < MAX_CHENGJIU && MyTinyXmlParser::GetChengJiu()[i].bValid; ++i) ++total;
    EXPECT_EQ(TextOf("achievements"), "成就 2 / " + std::to_string(total));
    // One row per level of the file; unplayed levels show dashes.
    EXPECT_EQ(TextOf("level_1_hands"), "2");
    EXPECT_EQ(TextOf("level_1_rate"), "50.0%");
    EXPECT_EQ(TextOf("level_1_fan"), "2.0");
    EXPECT_EQ(TextOf("level_2_hands"), "0");
    EXPECT_EQ(TextOf("level_2_rate"), "-");
    EXPECT_EQ(TextOf("level_3_fan"), "6.0");
    EXPECT_EQ(TextOf("overall_hands"), "4");
    EXPECT_EQ(TextOf("overall_rate"), "50.0%");
    EXPECT_NE(LabelNamed("level_" + std::to_string(MyTinyXmlParser::GetGuanKaCount()) + "_name"), nullptr);
    // The plot: a point per stored balance inside its box, the range at its side.
    EXPECT_EQ(CountNamed("coin_point"), 4);
    EXPECT_EQ(TextOf("plot_max"), "9000");
    EXPECT_EQ(TextOf("plot_min"), "1000");
    const engine::Rect box{GameStatsLayer::kPlotX, GameStatsLayer::kPlotY, GameStatsLayer::kPlotW,
                           GameStatsLayer::kPlotH};
    float lowest = 1e9f, highest = -1e9f;
    for (engine::Node* node : screentest::FindAll<engine::Node>(nullptr, true)) {
        if (node->Name() != "coin_point") continue;
        const engine::Vec2 centre = screentest::CentreOf(node);
        EXPECT_TRUE(box.ContainsPoint(centre)) << centre.x << "," << centre.y;
        lowest = std::min(lowest, centre.y);
        highest = std::max(highest, centre.y);
    }
    EXPECT_NEAR(lowest, box.MinY() + 8, 0.5);   // 1000 at the bottom
    EXPECT_NEAR(highest, box.MaxY() - 8, 0.5);  // 9000 at the top
    SaveShot(Runner(), "stats_page.png");
}

// The coin plot reads as a chart for 1 to 100 hands: a point per hand from
// left to right, points apart from each other, and one line straight from
// point to point (two hands: a slope, not the step round an empty box).
TEST_F(GameStatsLayerTest, TheCoinPlotIsPointsJoinedByALine) {
    auto isLine = [](engine::Color4B p) { return p.r > 180 && p.g > 160 && p.b < 120; };
    for (const int hands : {1, 2, 7, 100}) {
        SCOPED_TRACE(std::to_string(hands) + " hands");
        std::string coins;
        for (int i = 0; i < hands; ++i) coins += (i ? "," : "") + std::to_string(1000 + (i * 7919) % 5000);
        if (hands == 2) coins = "1000,5000";
        Store().SetString(keys::kStatsCoins, coins);
        Run(GameStatsLayer::scene());
        Frames(1);
        Runner().Render();
        std::vector<engine::Rect> points;
        for (engine::Node* node : screentest::FindAll<engine::Node>(nullptr, true))
            if (node->Name() == "coin_point") points.push_back(screentest::WorldBox(node));
        ASSERT_EQ(points.size(), static_cast<std::size_t>(hands));
        for (std::size_t i = 1; i < points.size(); ++i) {
            EXPECT_GT(points[i].MinX(), points[i - 1].MaxX()) << "points " << i - 1 << " and " << i << " merge";
        }
        EXPECT_EQ(CountNamed("plot_line"), hands > 1 ? 1 : 0);
        // Along each segment, at a quarter, the half and three quarters: the line.
        for (std::size_t i = 1; i < points.size(); ++i) {
            const engine::Vec2 a{points[i - 1].MidX(), points[i - 1].MidY()}, b{points[i].MidX(), points[i].MidY()};
            for (float t : {0.25f, 0.5f, 0.75f}) {
                const engine::Vec2 at{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
                if (std::abs(b.x - a.x) < 6 && t != 0.5f) continue;  // crowded points: the middle is enough
                EXPECT_TRUE(isLine(Runner().PixelAt(at))) << "no line at " << at.x << "," << at.y;
            }
        }
        if (hands == 2) {
            // The corners of the old step stay empty.
            const engine::Vec2 a{points[0].MidX(), points[0].MidY()}, b{points[1].MidX(), points[1].MidY()};
            EXPECT_FALSE(isLine(Runner().PixelAt({0.5f * (a.x + b.x), a.y + 2})));
            EXPECT_FALSE(isLine(Runner().PixelAt({b.x - 2, 0.5f * (a.y + b.y)})));
            SaveShot(Runner(), "stats_two_hands.png");
        }
        if (hands == 100) SaveShot(Runner(), "stats_hundred_hands.png");
    }
}

TEST_F(GameStatsLayerTest, AFreshStoreShowsZerosAndAnEmptyPlot) {
    Run(GameStatsLayer::scene());
    Frames(1);
    EXPECT_EQ(TextOf("hands"), "已玩 0 局");
    EXPECT_EQ(TextOf("wins"), "胜 0 局  胜率 0.0%");
    EXPECT_EQ(TextOf("best"), "最佳 还没有胡牌");
    EXPECT_EQ(TextOf("overall_fan"), "-");
    EXPECT_EQ(CountNamed("coin_point"), 0);
    EXPECT_NE(LabelNamed("plot_empty"), nullptr);
    SaveShot(Runner(), "stats_page_empty.png");
}

TEST_F(GameStatsLayerTest, TheMenuButtonLeadsThereAndTheBackKeyAndButtonLeadBack) {
    Run(MenuScene::scene());
    Frames(1);
    engine::MenuItemSprite* stats = nullptr;
    for (auto* item : screentest::FindAll<engine::MenuItemSprite>(nullptr, true)) {
        auto* look = item->NormalLook();
        if (look && look->DisplayFrame() && look->DisplayFrame()->name == "stats_x.png") stats = item;
    }
    ASSERT_NE(stats, nullptr);
    // Clear of every other item of the menu.
    for (engine::MenuItem* item : screentest::FindAll<engine::MenuItem>(nullptr, true)) {
        if (item == stats) continue;
        EXPECT_FALSE(item->WorldRect().Intersects(stats->WorldRect()))
            << "the statistics button covers the item at " << item->Position().x << "," << item->Position().y;
    }
    SaveShot(Runner(), "main_menu_with_stats.png");
    Tap(stats);
    Frames(1);
    ASSERT_NE(Find<GameStatsLayer>(), nullptr);
    Director().DispatchBackKey();
    Frames(1);
    ASSERT_NE(Find<MenuScene>(), nullptr);

    Run(GameStatsLayer::scene());
    Frames(1);
    engine::MenuItem* back = screentest::FindFirst<engine::MenuItem>();
    ASSERT_NE(back, nullptr);
    Tap(back);
    Frames(1);
    EXPECT_NE(Find<MenuScene>(), nullptr);
}

}  // namespace
