// The tile looks at the table: the "clear tiles" and "large tiles" boxes of
// the in-game settings dialog redraw the table under the dialog at once (the
// frames of the new look, the larger pictures at their places in the large
// layout, a lifted tile still lifted), the records still agree with the
// screen, nothing overlaps, and the hand plays on; a stored look is the
// table's from the deal. With XUEZHAN_SHOT_DIR set, each look is saved.
#include "tests/Layer/TableTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "Classes/Layer/GameSet.h"
#include "Classes/Sprite/SelectSprite.h"

using namespace tabletest;

namespace {

namespace keys = settings_keys;

class TileLookTest : public TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        Runner();
    }

    // Plays until the human must discard with at least `discards` tiles on
    // the table (autoplay may deal the next hand on a new table).
    GameDesk* PlayUntilDiscards(int discards) {
        StartTable(21, false);
        auto onTable = [&] {
            GameDesk* desk = Desk();
            int n = 0;
            for (int p = 0; p < 4; ++p)
                for (int q = 0; q < table_layout::kDiscardSlots; ++q) n += desk->Table()->DiscardSlot(p, q)->IsVisible();
            return n;
        };
        for (int frame = 0; frame < 600 * 60 && !(HumanMustDiscard() && onTable() >= discards); ++frame) AutoFrame();
        EXPECT_TRUE(HumanMustDiscard()) << "the hand never came to the human's discard";
        return Desk();
    }

    static std::string FrameOf(const engine::Sprite* sprite) {
        return sprite->DisplayFrame() ? sprite->DisplayFrame()->name : "";
    }

    static engine::Rect Box(const engine::Node* node) {
        const engine::Size size = node->ContentSize();
        return node->NodeToWorldTransform().ApplyRect({0, 0, size.width, size.height});
    }
    static bool Overlap(const engine::Rect& a, const engine::Rect& b) {
        const float eps = 0.5f;
        return a.MinX() + eps < b.MaxX() && b.MinX() + eps < a.MaxX() && a.MinY() + eps < b.MaxY() &&
               b.MinY() + eps < a.MaxY();
    }

    // Every drawn tile of the table in the look: the frame prefix of the
    // human's tiles and of the discards, and their sizes; the walls never
    // change. Nothing of the hand, the discards or the meld rows overlaps a
    // wall, and the records agree with the screen.
    void ExpectLook(bool clear, bool large, const std::string& shot) {
        SCOPED_TRACE(shot);
        Frames(1);
        GameDesk* desk = Desk();
        const std::string prefix = std::string(clear ? "clear_" : "") + (large ? "large_" : "");
        const float handWidth = large ? 78 : 68, discardWidth = large ? 43 : 38;
        std::vector<engine::Rect> walls;
        for (int side = 0; side < 4; ++side)
            for (int i = 0; i < table_layout::kWallSprites; ++i) {
                const Card* stack = desk->Table()->WallSprite(side, i);
                EXPECT_TRUE(FrameOf(stack) == "bsx.png" || FrameOf(stack) == "bh.png") << FrameOf(stack);
                if (stack->IsVisible()) walls.push_back(Box(stack));
            }
        std::vector<const engine::Node*> tiles;
        int hand = 0;
        for (int i = 0; i < MyCardsBatch::kHandSprites + 1; ++i) {
            const MyCard* tile = desk->Hand()->Tile(i);
            if (!tile || !tile->IsVisible()) continue;
            ++hand;
            EXPECT_EQ(FrameOf(tile).rfind(prefix + "x_", 0), 0u) << FrameOf(tile);
            EXPECT_EQ(tile->ContentSize().width, handWidth);
            const engine::Rect box = Box(tile);
            EXPECT_TRUE(box.MinX() >= 0 && box.MaxX() <= 1138) << FrameOf(tile) << " leaves the window";
            for (const engine::Node* other : tiles)
                EXPECT_FALSE(Overlap(box, Box(other))) << FrameOf(tile) << " covers a tile of the hand";
            tiles.push_back(tile);
        }
        EXPECT_GE(hand, 4);
        const std::vector<const engine::Node*> handTiles = tiles;
        std::vector<std::pair<int, engine::Rect>> areas;
        int discards = 0;
        const char* styles[4] = {"szx_", "zx_", "sfx_", "yx_"};
        for (int p = 0; p < 4; ++p)
            for (int q = 0; q < table_layout::kDiscardSlots; ++q) {
                const Card* tile = desk->Table()->DiscardSlot(p, q);
                if (!tile->IsVisible()) continue;
                ++discards;
                EXPECT_EQ(FrameOf(tile), prefix + styles[p] + std::to_string(tile->GetCardValue() + 1) + ".png");
                if (p % 2 == 0) {
                    EXPECT_EQ(tile->ContentSize().width, discardWidth);
                }
                for (const auto& [area, box] : areas)
                    EXPECT_FALSE(area != p && Overlap(box, Box(tile))) << "discards of " << p << " and " << area;
                for (const engine::Node* own : handTiles) EXPECT_FALSE(Overlap(Box(own), Box(tile))) << "a discard on the hand";
                areas.push_back({p, Box(tile)});
                tiles.push_back(tile);
            }
        EXPECT_GE(discards, 6);
        for (int p = 0; p < 4; ++p)
            for (int j = 0; j < table_layout::kMeldSprites; ++j)
                if (desk->Table()->MeldSprite(p, j)->IsVisible()) tiles.push_back(desk->Table()->MeldSprite(p, j));
        for (const engine::Node* tile : tiles)
            for (const engine::Rect& wall : walls)
                EXPECT_FALSE(Overlap(Box(tile), wall)) << FrameOf(static_cast<const engine::Sprite*>(tile));
        const std::string problems = CheckTable(*desk);
        EXPECT_TRUE(problems.empty()) << problems;
        if (const char* dir = std::getenv("XUEZHAN_SHOT_DIR")) {
            Runner().Render();
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(Runner().SaveScreenshot(std::string(dir) + "/" + shot + ".png"));
        }
    }
};

TEST_F(TileLookTest, TheSettingsBoxesRedrawTheTableAtOnce) {
    GameDesk* desk = PlayUntilDiscards(8);
    ASSERT_TRUE(HumanMustDiscard());
    // A lifted tile stays lifted through the redraws.
    MyCard* lifted = desk->Hand()->Tile(0);
    ASSERT_TRUE(lifted->IsVisible());
    Tap(lifted);
    ASSERT_TRUE(lifted->IsLifted());
    ExpectLook(false, false, "look_usual");

    desk->Menu()->menuSetCallback();
    GameSet* set = desk->Menu()->GetGameSet();
    ASSERT_TRUE(set->IsVisible());
    struct Step {
        GameSet::Box tap;
        bool clear, large;
        const char* shot;
    };
    const Step steps[] = {
        {GameSet::kQxpm, true, false, "look_clear"},
        {GameSet::kDhpm, true, true, "look_clear_large_dialog"},
        {GameSet::kQxpm, false, true, "look_large"},
        {GameSet::kDhpm, false, false, "look_usual_again"},
        {GameSet::kQxpm, true, false, ""},
        {GameSet::kDhpm, true, true, ""},
    };
    for (const Step& step : steps) {
        Tap(set->GetBoxItem(step.tap));
        EXPECT_EQ(Store().GetBool(keys::kClearTiles, false), step.clear);
        EXPECT_EQ(Store().GetBool(keys::kLargeTiles, false), step.large);
        EXPECT_EQ(set->GetBox(GameSet::kQxpm)->IsOn(), step.clear);
        EXPECT_EQ(set->GetBox(GameSet::kDhpm)->IsOn(), step.large);
        if (*step.shot) ExpectLook(step.clear, step.large, step.shot);
        EXPECT_TRUE(lifted->IsLifted()) << step.shot;
        EXPECT_FLOAT_EQ(lifted->Position().y, lifted->HomePosition().y + MyCard::kLift);
    }
    Tap(set->GetReturnItem());
    ASSERT_FALSE(set->IsVisible());
    ExpectLook(true, true, "look_clear_large");

    // The hand plays on in the new look: the lifted tile is dragged to the table.
    const std::size_t sent = Commands().size();
    const int index = lifted->GetPosIndex();
    DragUp(lifted);
    ASSERT_GT(Commands().size(), sent);
    EXPECT_EQ(Commands()[sent], (std::array<int, 3>{0, CLIENT_OUTCARD, index}));
    for (int frame = 0; frame < 120 * 60 && desk->State() != DESK_GAME_OVER; ++frame) AutoFrame();
    ASSERT_EQ(desk->State(), DESK_GAME_OVER);
    Advance(1.0);
    const std::string problems = CheckTable(*desk);
    EXPECT_TRUE(problems.empty()) << problems;
    for (int i = 0; i < MyCardsBatch::kHandSprites; ++i) {
        const MyCard* tile = desk->Hand()->Tile(i);
        if (tile->IsVisible()) {
            EXPECT_EQ(FrameOf(tile).rfind("clear_large_sz_", 0), 0u) << FrameOf(tile);
        }
    }
}

TEST_F(TileLookTest, AStoredLookIsTheTablesFromTheDeal) {
    struct Look {
        bool clear, large;
        const char* shot;
    };
    // Late in the hand, with many discards on the table.
    for (const Look& look : {Look{true, false, "look_stored_clear"}, Look{false, true, "look_stored_large"},
                             Look{true, true, "look_stored_clear_large"}}) {
        Store().SetBool(keys::kClearTiles, look.clear);
        Store().SetBool(keys::kLargeTiles, look.large);
        PlayUntilDiscards(30);
        ExpectLook(look.clear, look.large, look.shot);
    }
}

}  // namespace
