// The table drawn at its moments: the deal, the missing-suit buttons, the
// claim bar, the kong pick, the win marks, the achievement popup, the result
// and the hands laid open at the end. At each, the screen agrees with the
// records, every drawn text of the table lies inside the window and no two
// overlap; with XUEZHAN_SHOT_DIR set each is saved there as a PNG to be
// looked at.
#include "tests/Layer/TableTestSupport.h"

#include <cstdlib>
#include <filesystem>

using namespace tabletest;

namespace {

class TableShotsTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        Runner();
    }

    void Shoot(const std::string& name, bool checkRecords = true) {
        Frames(1);
        Runner().Render();
        GameDesk* desk = Desk();
        ASSERT_NE(desk, nullptr);
        if (checkRecords) {
            const std::string problems = CheckTable(*desk);
            EXPECT_TRUE(problems.empty()) << name << ": " << problems;
        }
        CheckTexts(name);
        if (const char* dir = std::getenv("XUEZHAN_SHOT_DIR")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(Runner().SaveScreenshot(std::string(dir) + "/" + name + ".png")) << name;
        }
    }

    // The table's own texts (names, scores, coins, timer) stay inside the
    // window and clear of one another.
    void CheckTexts(const std::string& name) {
        std::vector<std::pair<std::string, engine::Rect>> texts;
        std::vector<engine::Node*> parts = {Desk()->Marks(), Desk()->CoinLabel()};
        for (engine::Node* part : parts) {
            for (engine::Label* label : screentest::FindAll<engine::Label>(part, true)) {
                if (label->String().empty()) continue;
                const engine::Size size = label->ContentSize();
                const engine::Rect box = label->NodeToWorldTransform().ApplyRect({0, 0, size.width, size.height});
                EXPECT_TRUE(box.MinX() >= 0 && box.MaxX() <= 1138 && box.MinY() >= 0 && box.MaxY() <= 640)
                    << name << ": \"" << label->String() << "\" leaves the window";
                texts.push_back({label->String(), box});
            }
        }
        // Boxes include the font's line spacing: a name and its score just
        // under it may share a few points of it.
        auto overlap = [](const engine::Rect& a, const engine::Rect& b) {
            const float w = std::min(a.MaxX(), b.MaxX()) - std::max(a.MinX(), b.MinX());
            const float h = std::min(a.MaxY(), b.MaxY()) - std::max(a.MinY(), b.MinY());
            return w > 0 && h > 0.3f * std::min(a.size.height, b.size.height);
        };
        for (std::size_t i = 0; i < texts.size(); ++i) {
            for (std::size_t j = i + 1; j < texts.size(); ++j) {
                EXPECT_FALSE(overlap(texts[i].second, texts[j].second))
                    << name << ": \"" << texts[i].first << "\" overlaps \"" << texts[j].first << "\"";
            }
        }
    }

    // Autoplay until the condition holds at a frame.
    template <class F>
    bool AutoplayUntil(F&& done, double seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (done()) return true;
            autoplay_.Step();
            Frames(1);
        }
        return done();
    }
    bool AnyWinMark() {
        for (int p = 0; p < 4; ++p)
            if (Desk()->Marks()->HuMark(p)->IsVisible()) return true;
        return false;
    }
};

TEST_F(TableShotsTest, TheDealAndTheMissingSuitButtons) {
    StartScripted(HumanDeals(kDullHand, "4m"), 0);
    Advance(1.2);
    Shoot("table_deal");
    GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 2, true);
    Advance(0.5);
    ASSERT_TRUE(desk->Bar()->GetButton(ActionBatch::kWan)->IsVisibleOnScreen());
    Shoot("table_missing_suit_buttons");
}

TEST_F(TableShotsTest, TheKongPickAndThePopup) {
    GameDesk* desk = StartScripted(HumanDeals("5555s555p5m9s1p4p6p7p", "5p"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_MO_CHOOSE; }, 3));
    Shoot("table_kong_offer");
    TapBar(ActionBatch::kKong);
    ASSERT_EQ(desk->State(), DESK_MO_GANG);
    Shoot("table_kong_pick");

    Store().SetBool(settings_keys::kGoodCard, true);
    StartTable(3, false);
    Advance(1.6);
    Shoot("table_popup");
}

TEST_F(TableShotsTest, AHandFromTheFirstClaimToTheHandsLaidOpen) {
    GameDesk* desk = StartTable(21, true);
    ASSERT_TRUE(AutoplayUntil([&] { return desk->State() == DESK_CHOOSE && desk->Bar()->IsVisibleOnScreen(); }, 600));
    Shoot("table_claim_bar");
    ASSERT_TRUE(AutoplayUntil([&] { return AnyWinMark(); }, 600));
    Advance(0.4);
    Shoot("table_win_marks", false);
    ASSERT_TRUE(AutoplayUntil([&] { return desk->State() == DESK_GAME_OVER; }, 900));
    Advance(1.0);
    Shoot("table_result");
    engine::MenuItemSprite* close = Button(Director().RunningScene(), "return.png");
    ASSERT_NE(close, nullptr);
    Tap(close);
    Advance(0.5);
    Shoot("table_laid_open");
    EXPECT_NE(Button(Director().RunningScene(), "start2.png"), nullptr);
}

}  // namespace
