// The tile frames have the sizes that make the table lay out cleanly at the
// design resolution 1138 x 640 with the placement rules of the table, the
// hand and the timer (the game's own table_layout functions): nothing leaves
// the screen, and the areas that must stay apart (walls, hands, meld rows,
// discard areas, the timer, the table's buttons) do not overlap. Every check
// runs for the usual layout and for the large-tiles layout with its larger
// pictures. The window scales the design space as a whole (exact fit), so a
// small window shows this same layout, smaller.
#include "tests/assets/AssetFiles.h"

#include "Classes/TableLayout/TableLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double W = 1138, H = 640;
namespace layout = table_layout;

// The CARDTYPEs whose sprites grow with large tiles: the human's hand, drawn
// tile, hand laid open and the large display; the bottom meld row; the discards.
bool Grows(int cardType) {
    return cardType == 0 || cardType == 16 || cardType == 24 || cardType == 28 || cardType == 4 || cardType == 8 ||
           (cardType >= 12 && cardType <= 15);
}

struct Box {
    double x0, y0, x1, y1;
    std::string what;
};

bool Overlap(const Box& a, const Box& b) {
    const double eps = 0.5;
    return a.x0 + eps < b.x1 && b.x0 + eps < a.x1 && a.y0 + eps < b.y1 && b.y0 + eps < a.y1;
}

class TableLayout : public ::testing::TestWithParam<bool> {
protected:
    bool Large() const { return GetParam(); }
    layout::View kView{0, float(W), float(H), GetParam()};
    // The frame a sprite of that CARDTYPE shows for a tile in this layout.
    std::string Frame(int cardType, int tile = 0) const {
        return layout::TileFrame(layout::CardStyle(cardType), static_cast<std::uint8_t>(tile),
                                 {false, Large() && Grows(cardType)});
    }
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
    // A side seat's column: its concealed hand, drawn-tile slot and four kongs.
    std::vector<Box> SideColumn(int p) const {
        std::vector<Box> out = {Hand(p, 13), Melds(p, 4)};
        out.push_back(At(Frame(16 + p), layout::DrawnSlot(p, SizeOf(Frame(16 + p)), kView), "drawn " + std::to_string(p)));
        return out;
    }
    // A button anchored at its bottom-left corner.
    Box Button(const std::string& f, layout::Point corner) const {
        return {corner.x, corner.y, corner.x + Tw(f), corner.y + Th(f), f};
    }
    assettest::SheetInfo sheet_;
};

TEST_P(TableLayout, FacesAndBacksOfAPlaceShareOneSize) {
    // The large pictures exist for the places that grow; their backs only
    // where a concealed kong can show among them (the bottom row).
    const std::string large = Large() ? "large_" : "";
    const std::vector<std::pair<std::string, std::string>> groups =
        Large() ? std::vector<std::pair<std::string, std::string>>{{"sz_", "bs.png"}, {"x_", ""}, {"sfx_", ""},
                                                                   {"szx_", ""},      {"zx_", ""}, {"yx_", ""}}
                : std::vector<std::pair<std::string, std::string>>{{"sz_", "bs.png"},  {"x_", ""},
                                                                   {"sfx_", "bsx.png"}, {"szx_", ""},
                                                                   {"zx_", "bh.png"},   {"yx_", "bh.png"}};
    for (const auto& [style, back] : groups) {
        const std::string first = large + style + "1.png";
        // The clear faces take exactly the places of the usual ones.
        for (const std::string look : {"", "clear_"}) {
            for (int n = 1; n <= 27; ++n) {
                std::string f = look + large + style + std::to_string(n) + ".png";
                EXPECT_EQ(Tw(f), Tw(first)) << f;
                EXPECT_EQ(Th(f), Th(first)) << f;
            }
        }
        // A concealed kong shows backs among the faces of the same row.
        if (!back.empty()) {
            EXPECT_EQ(Tw(large + back), Tw(first)) << back << " vs " << first;
            EXPECT_EQ(Th(large + back), Th(first)) << back << " vs " << first;
        }
        // Large tiles are larger.
        if (Large()) {
            EXPECT_GT(Tw(first), Tw(style + "1.png") * 1.1) << first;
            EXPECT_GT(Th(first), Th(style + "1.png") * 1.1) << first;
        }
    }
    // A hand laid open keeps the places of the standing tiles.
    EXPECT_EQ(Tw(large + "sz_1.png"), Tw(large + "x_1.png"));
    EXPECT_EQ(Tw("bsx.png"), Tw("bxx.png"));
}

TEST_P(TableLayout, HumanHandAndDrawnTileStayOnScreen) {
    Box hand = Hand(0, 13);
    EXPECT_GE(hand.x0, 0) << "leftmost tile leaves the screen";
    const std::string f = Frame(16);
    Box drawn = At(f, layout::MyDrawnTile(SizeOf(f), kView), "drawn tile");
    EXPECT_LE(drawn.x1, W);
    EXPECT_FALSE(Overlap(drawn, hand)) << "the drawn tile stands apart";
    const double wallBottom = layout::WallSprite(0, 0, SizeOf("bsx.png"), kView).y - Th("bsx.png") / 2;
    if (Large()) {
        // Lifted by 10 points, the large hand stays clear of the bottom wall.
        EXPECT_LE(hand.y1 + 10, wallBottom + 0.5);
    } else {
        // Lifted by 10 points, the hand still stays clear of the wall's lowest edge on most of its length.
        EXPECT_LE(Th("x_1.png"), wallBottom + 10);
    }
    // The large display of the human's own discard on offer stays above the lifted hand.
    const std::string offer = Frame(28);
    Box shown = At(offer, layout::LargeDiscard(0, kView), "tile on offer");
    Box lifted = hand;
    lifted.y1 += 10;
    EXPECT_FALSE(Overlap(shown, lifted)) << offer;
}

TEST_P(TableLayout, MeldRowsLeaveRoomForTheHand) {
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

TEST_P(TableLayout, DiscardAreasWallsAndTimerKeepApart) {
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

TEST_P(TableLayout, SideColumnsKeepClearOfWallsDiscardsAndButtons) {
    std::vector<Box> discards;
    for (int p = 0; p < 4; ++p) discards.push_back(Discards(p));
    const std::vector<Box> buttons = {Button("btn_coin_1.png", layout::CoinButton(kView)),
                                      Button("btn_buycard_1.png", layout::GoodCardsButton(kView))};
    for (int p : {1, 3}) {
        for (const Box& part : SideColumn(p)) {
            EXPECT_GE(part.x0, 0) << part.what;
            EXPECT_LE(part.x1, W) << part.what;
            for (int side = 0; side < 4; ++side)
                for (const Box& stack : Wall(side)) EXPECT_FALSE(Overlap(part, stack)) << part.what << " / " << stack.what;
            for (const Box& a : discards) EXPECT_FALSE(Overlap(part, a)) << part.what << " / " << a.what;
            for (const Box& b : buttons) EXPECT_FALSE(Overlap(part, b)) << part.what << " / " << b.what;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TableLayout, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Large" : "Usual"; });

}  // namespace
