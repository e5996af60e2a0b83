// The waits of a ready hand with the copies its player has not seen: what
// counts as seen (own tiles and melds, every discard and meld, the tile on
// offer, a winner's tile) and what never does (the wall, other hands, another
// seat's drawn tile); the waits after throwing a tile of a 14-tile hand; the
// hands that have none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/Data/WaitCounts.h"
#include "Classes/Logic/TileNotation.h"

namespace {

using wait_counts::Wait;

// The rules engine with the discard counts open to the test.
struct Records : CGameLogical {
    using CGameLogical::m_nNumTableCards;

    Records() {
        InitData();
        OnInit(false, false, true, GFXY_JIAJIAYOU);
        for (std::uint8_t s = 0; s < GAME_PLAYER; ++s) Deal(s, "", INVALID_CARD);
    }
    void Deal(std::uint8_t seat, const std::string& text, std::uint8_t drawn) {
        PLAYER_DATA& player = GetPlayerData()[seat];
        for (auto& list : player.ShouCard) list[0] = 0;
        for (std::uint8_t tile : notation::ParseTiles(text).value_or(std::vector<std::uint8_t>{}))
            ListInsert(player.ShouCard[tile / 9], tile);
        player.nShouCount = static_cast<std::uint8_t>(player.ShouCard[0][0] + player.ShouCard[1][0] +
                                                      player.ShouCard[2][0]);
        player.nMoCard = drawn;
    }
    void Discard(std::uint8_t seat, std::uint8_t tile) { GetTableCards(seat)[m_nNumTableCards[seat]++] = tile; }
    void Pung(std::uint8_t seat, std::uint8_t tile) {
        STAND_CARD& stand = GetStandCard()[seat];
        stand.nStandType[stand.nStandCount] = STAND_PENG;
        stand.nStandCard[stand.nStandCount++] = tile;
    }
};

std::uint8_t T(const char* text) { return *notation::ParseTile(text); }

std::vector<std::uint8_t> TilesOf(const std::vector<Wait>& waits) {
    std::vector<std::uint8_t> tiles;
    for (const Wait& w : waits) tiles.push_back(w.tile);
    return tiles;
}

TEST(WaitCountsTest, CountsWhatThePlayerHasSeenAndNothingHidden) {
    Records r;
    r.Deal(0, "123456789m5599s", INVALID_CARD);  // waits on 5s and 9s, two of each in hand
    std::vector<Wait> waits = wait_counts::WaitsOf(r, 0);
    ASSERT_EQ(TilesOf(waits), (std::vector<std::uint8_t>{T("5s"), T("9s")}));
    EXPECT_EQ(waits[0].unseen, 2);
    EXPECT_EQ(waits[1].unseen, 2);
    EXPECT_GE(waits[0].fan, r.m_nMinFan);

    // Other hands, another seat's drawn tile and the wall are never looked at.
    r.Deal(1, "5s9s9s", T("5s"));
    r.Deal(2, "5s", INVALID_CARD);
    waits = wait_counts::WaitsOf(r, 0);
    EXPECT_EQ(waits[0].unseen, 2);
    EXPECT_EQ(waits[1].unseen, 2);

    struct Step {
        const char* what;
        void (*apply)(Records&);
        int five, nine;  // unseen after the step
    };
    const Step steps[] = {
        {"a discard of 5s", [](Records& x) { x.Discard(3, T("5s")); }, 1, 2},
        {"9s on offer", [](Records& x) { x.m_OutCard = {2, T("9s")}; }, 1, 1},
        {"a second 5s discarded: a dead wait", [](Records& x) { x.Discard(1, T("5s")); }, 0, 1},
        {"seat 2 won on 9s", [](Records& x) { x.m_OutCard = {INVALID_CHAIR, INVALID_CARD}; x.m_bHu[2] = 1;
                                               x.GetPlayerData()[2].nMoCard = T("9s"); }, 0, 1},
        {"a pung of 9s is more than four in sight", [](Records& x) { x.Pung(1, T("9s")); }, 0, 0},
    };
    for (const Step& step : steps) {
        step.apply(r);
        waits = wait_counts::WaitsOf(r, 0);
        ASSERT_EQ(waits.size(), 2u) << step.what;
        EXPECT_EQ(waits[0].unseen, step.five) << step.what;
        EXPECT_EQ(waits[1].unseen, step.nine) << step.what;
    }
    EXPECT_EQ(wait_counts::SeenBy(r, 0)[T("9s")], 4);
}

TEST(WaitCountsTest, WaitsAfterThrowingATileOfAFourteenTileHand) {
    Records r;
    r.Deal(0, "123456789m5599s", T("1p"));
    EXPECT_TRUE(wait_counts::WaitsOf(r, 0).empty()) << "14 tiles wait on nothing before a throw";
    const std::vector<Wait> afterDrawn = wait_counts::WaitsOf(r, 0, T("1p"));
    EXPECT_EQ(TilesOf(afterDrawn), (std::vector<std::uint8_t>{T("5s"), T("9s")}));
    // The thrown tile was seen by its thrower either way.
    EXPECT_EQ(wait_counts::SeenBy(r, 0)[T("1p")], 1);

    // Throwing a tile from the hand keeps the drawn one.
    r.Deal(0, "123456789m1p599s", T("5s"));
    EXPECT_EQ(wait_counts::WaitsOf(r, 0, T("1p")), afterDrawn);
    EXPECT_TRUE(wait_counts::WaitsOf(r, 0, T("9s")).empty()) << "not ready after throwing 9s";
    EXPECT_TRUE(wait_counts::WaitsOf(r, 0, T("3p")).empty()) << "a tile the hand does not hold";
    EXPECT_TRUE(wait_counts::WaitsOf(r, 0, INVALID_CARD - 1).empty()) << "no tile code";
}

TEST(WaitCountsTest, HandsWithoutWaits) {
    Records r;
    r.Deal(0, "123456789m5599s", INVALID_CARD);
    ASSERT_FALSE(wait_counts::WaitsOf(r, 0).empty());
    EXPECT_TRUE(wait_counts::WaitsOf(r, 0, T("5s")).empty()) << "a throw from a 13-tile hand";

    // A declared missing suit still in the hand: no win on anything.
    r.m_bDingQue = 1;
    r.GetDingQue()[0] = {1, 1};
    EXPECT_TRUE(wait_counts::WaitsOf(r, 0).empty());
    r.GetDingQue()[0] = {1, 2};
    EXPECT_FALSE(wait_counts::WaitsOf(r, 0).empty());

    // A seat that has won waits on nothing more.
    r.m_bHu[0] = 1;
    EXPECT_TRUE(wait_counts::WaitsOf(r, 0).empty());
    r.m_bHu[0] = 0;

    // Not ready, or of the wrong size.
    r.Deal(0, "13579m13579s24p", INVALID_CARD);
    EXPECT_TRUE(wait_counts::WaitsOf(r, 0).empty());
    r.Deal(0, "123456789m559s", INVALID_CARD);
    EXPECT_TRUE(wait_counts::WaitsOf(r, 0).empty());

    // Melds count as three tiles: one pung and ten concealed is ready.
    r.Deal(0, "123456789m5s", INVALID_CARD);
    r.Pung(0, T("9s"));
    const std::vector<Wait> waits = wait_counts::WaitsOf(r, 0);
    ASSERT_EQ(TilesOf(waits), (std::vector<std::uint8_t>{T("5s")}));
    EXPECT_EQ(waits[0].unseen, 3);
}

}  // namespace
