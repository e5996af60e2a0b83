// The tile frames have the sizes that make the table lay out cleanly at the
// design resolution 1138 x 640 with the placement rules of the table, the
// hand and the timer (the game's own table_layout functions): nothing leaves
// the screen, and the areas that must stay apart (walls, hands, meld rows,
// discard areas, the timer) do not overlap.
#include "tests/assets/AssetFiles.h"

#include "Classes/Layer/TableLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double W = 1138, H = 640;
namespace layout = table_layout;
const layout::View kView{0, float(W), float(H)};

// The frame a sprite of that CARDTYPE shows for a tile.
std::string Frame(int cardType, int tile = 0) {
    return layout::TileFrame(layout::CardStyle(cardType), static_cast<std::uint8_t>(tile));
}

struct Box {
    double x0, y0, x1, y1;
    std::string what;
};

bool Overlap(const Box& a, const Box& b) {
    const double eps = 0.5;
    return a.x0 + eps < b.x1 && b.x0 + eps < a.x1 && a.y0 + eps < b.y1 && b.y0 + eps < a.y1;
}

class TableLayout : public ::testing::Test {
protected:
    void SetUp() override {
        auto plist = assettest::Find("Image/MJ_new/mjtt.plist");
        ASSERT_TRUE(plist);
        sheet_ = assettest::ReadSheet(*plist);
        ASSERT_TRUE(sheet_.parsed);
    }
    double Tw(const std::string& f) const { return sheet_.frames.at(f).width; }
    double Th(const std::string& f) const { return sheet_.frames.at(f).height; }
    layout::Size SizeOf(const std::string& f) const { return {float(Tw(f)), float(Th(f))}; }
    Box At(const std::string& f, double x, double y, const std::string& what) const {
        return {x - Tw(f) / 2, y - Th(f) / 2, x + Tw(f) / 2, y + Th(f) / 2, what};
    }
    Box At(const std::string& f, layout::Point p, const std::string& what) const { return At(f, p.x, p.y, what); }
    static Box Around(const std::vector<Box>& boxes, const std::string& what) {
        Box b{1e9, 1e9, -1e9, -1e9, what};
        for (const Box& x : boxes) {
            b.x0 = std::min(b.x0, x.x0);
            b.y0 = std::min(b.y0, x.y0);
            b.x1 = std::max(b.x1, x.x1);
            b.y1 = std::max(b.y1, x.y1);
        }
        return b;
    }
    std::vector<Box> Wall(int side) const {
        std::string f = Frame(20 + side);
        std::vector<Box> out;
        for (int i = 0; i < layout::kWallSprites; ++i)
            out.push_back(At(f, layout::WallSprite(side, i, SizeOf(f), kView), "wall " + std::to_string(side)));
        return out;
    }
    Box Discards(int p) const {
        std::string f = Frame(12 + p);
        std::vector<Box> out;
        for (int q = 0; q < layout::kDiscardSlots; ++q) out.push_back(At(f, layout::DiscardSlot(p, q, SizeOf(f), kView), ""));
        return Around(out, "discards " + std::to_string(p));
    }
    // Meld row of a position with m melds, each a kong (fourth tile included).
    Box Melds(int p, int m) const {
        std::string f = Frame(4 + p);
        std::vector<Box> out;
        for (int j = 0; j < 4 * m; ++j) out.push_back(At(f, layout::MeldSprite(p, j, SizeOf(f), kView), ""));
        return Around(out, "melds " + std::to_string(p) + " x" + std::to_string(m));
    }
    // Concealed hand of a position holding n tiles (the human's: the standing tiles).
    Box Hand(int p, int n) const {
        std::string f = Frame(p);
        std::vector<Box> out;
        for (int t = 0; t < n; ++t) {
            layout::Point at = p == 0 ? layout::MyHandTile(t, SizeOf(f), kView) : layout::HandSprite(p, t, SizeOf(f), kView);
            out.push_back(At(f, at, ""));
        }
        return Around(out, "hand " + std::to_string(p) + " of " + std::to_string(n));
    }
    assettest::SheetInfo sheet_;
};

TEST_F(TableLayout, FacesAndBacksOfAPlaceShareOneSize) {
    const std::vector<std::pair<std::string, std::string>> groups = {
        {"sz_", "bs.png"}, {"x_", ""}, {"sfx_", "bsx.png"}, {"szx_", ""}, {"zx_", "bh.png"}, {"yx_", "bh.png"}};
    for (const auto& [prefix, back] : groups) {
        std::string first = prefix + "1.png";
        for (int n = 2; n <= 27; ++n) {
            std::string f = prefix + std::to_string(n) + ".png";
            EXPECT_EQ(Tw(f), Tw(first)) << f;
            EXPECT_EQ(Th(f), Th(first)) << f;
        }
        // A concealed kong shows backs among the faces of the same row.
        if (!back.empty()) {
            EXPECT_EQ(Tw(back), Tw(first)) << back << " vs " << first;
            EXPECT_EQ(Th(back), Th(first)) << back << " vs " << first;
        }
    }
    // A hand laid open keeps the places of the standing tiles.
    EXPECT_EQ(Tw("sz_1.png"), Tw("x_1.png"));
    EXPECT_EQ(Tw("bsx.png"), Tw("bxx.png"));
}

TEST_F(TableLayout, HumanHandAndDrawnTileStayOnScreen) {
    Box hand = Hand(0, 13);
    EXPECT_GE(hand.x0, 0) << "leftmost tile leaves the screen";
    Box drawn = At("x_1.png", layout::MyDrawnTile(SizeOf("x_1.png"), kView), "drawn tile");
    EXPECT_LE(drawn.x1, W);
    EXPECT_FALSE(Overlap(drawn, hand)) << "the drawn tile stands apart";
    // Lifted by 10 points, the hand still stays clear of the wall's lowest edge on most of its length.
    EXPECT_LE(Th("x_1.png"), 0.2 * H - Th("bsx.png") / 2 + 10);
}

TEST_F(TableLayout, MeldRowsLeaveRoomForTheHand) {
    for (int m = 1; m <= 4; ++m) {
        SCOPED_TRACE(m);
        EXPECT_FALSE(Overlap(Melds(0, m), Hand(0, 13 - 3 * m))) << "bottom";
        EXPECT_FALSE(Overlap(Melds(2, m), Hand(2, 13 - 3 * m))) << "top";
        EXPECT_FALSE(Overlap(Melds(3, m), Hand(3, 13 - 3 * m))) << "right";
        if (m < 4) {
            EXPECT_FALSE(Overlap(Melds(1, m), Hand(1, 13 - 3 * m))) << "left";
        }
    }
    // The raised fourth tiles of the bottom row stay below the bottom wall.
    Box row = Melds(0, 4);
    for (const Box& stack : Wall(0)) EXPECT_FALSE(Overlap(row, stack)) << stack.what;
}

TEST_F(TableLayout, DiscardAreasWallsAndTimerKeepApart) {
    std::vector<Box> areas;
    for (int p = 0; p < 4; ++p) areas.push_back(Discards(p));
    for (const Box& a : areas) {
        EXPECT_GE(a.x0, 0) << a.what;
        EXPECT_LE(a.x1, W) << a.what;
    }
    for (size_t i = 0; i < areas.size(); ++i)
        for (size_t j = i + 1; j < areas.size(); ++j)
            EXPECT_FALSE(Overlap(areas[i], areas[j])) << areas[i].what << " / " << areas[j].what;
    for (int side = 0; side < 4; ++side)
        for (const Box& stack : Wall(side))
            for (const Box& a : areas) EXPECT_FALSE(Overlap(a, stack)) << a.what << " / " << stack.what;
    Box timer = At("timer_bj.png", layout::TimerCentre(kView), "timer");
    for (const Box& a : areas) EXPECT_FALSE(Overlap(a, timer)) << a.what;
    // The top hand stands behind the top wall without covering it.
    Box top = Hand(2, 13);
    EXPECT_LE(top.y1, H);
    for (const Box& stack : Wall(2)) EXPECT_FALSE(Overlap(top, stack)) << stack.what;
}

}  // namespace
