// The seat marks as the player reads them: each seat's total follows every
// payment of the hand and ends on what the level's records say, and the human
// has one name and a face no opponent shares.
#include "tests/Layer/TableTestSupport.h"

using namespace tabletest;

namespace {

namespace keys = settings_keys;

std::int64_t Shown(const GameDesk& desk, std::uint8_t seat) {
    return std::stoll(desk.Marks()->ScoreLabel(seat)->String());
}

// Whole hands by autoplay: the four totals move only by payments (they add
// up to what they were before the hand), a win shows at once, and at the end
// the human's total is the level's run score of the pause menu and each
// opponent's the score kept for it.
TEST_F(TableTest, TheTotalsUnderTheAvatarsFollowEveryPayment) {
    for (std::uint32_t seed : {3u, 8u, 21u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TearDown();
        SetUp();
        // A run that cannot pass in one hand, so its totals stay stored.
        Store().SetInt("guanka_1_score", -1000);
        Store().SetInt("guanka_1_set", 1);
        const std::int64_t before[4] = {-1000, 40, -25, 7};
        for (int slot = 0; slot < 3; ++slot)
            Store().SetInt(keys::PlayerKey(keys::kPlayerScoreWord, 1, slot), int(before[slot + 1]));
        GameDesk* desk = StartTable(seed, true);
        ASSERT_NE(desk, nullptr);
        for (std::uint8_t seat = 0; seat < 4; ++seat) EXPECT_EQ(Shown(*desk, seat), before[seat]);
        bool movedAfterAWin = false;
        int framesAfterAWin = -1;
        for (int frame = 0; frame < 60 * 60 * 20 && desk->State() != DESK_GAME_OVER; ++frame) {
            AutoFrame();
            std::int64_t moved = 0, distance = 0;
            for (std::uint8_t seat = 0; seat < 4; ++seat) {
                moved += Shown(*desk, seat) - before[seat];
                distance += std::llabs(Shown(*desk, seat) - before[seat]);
            }
            ASSERT_EQ(moved, 0) << "frame " << frame;
            if (desk->Logic().m_nHuCount > 0 && framesAfterAWin < 0) framesAfterAWin = 0;
            // A tick (one second) after the first win its payment shows.
            if (framesAfterAWin >= 0 && ++framesAfterAWin > 70) movedAfterAWin |= distance > 0;
        }
        ASSERT_EQ(desk->State(), DESK_GAME_OVER);
        ASSERT_GT(framesAfterAWin, 70) << "no win a second before the end";
        EXPECT_TRUE(movedAfterAWin);
        ASSERT_FALSE(desk->Menu()->GetResult()->Evaluation().passed);
        EXPECT_EQ(Shown(*desk, 0), CommonFunction::GetGuanKaStats(1).nScore);
        EXPECT_EQ(Shown(*desk, 0), before[0] + desk->Logic().GetScore()[0].lScore);
        const auto opponents = CommonFunction::GetPlayersByGuan(1);
        for (std::uint8_t seat = 1; seat < 4; ++seat) EXPECT_EQ(Shown(*desk, seat), opponents[seat - 1].lScore);
    }
}

// The table, the result panel and the replay call the human alike, and no
// opponent wears the human's face or name, whatever the draw.
TEST_F(TableTest, TheHumanHasOneNameAndAFaceOfHisOwn) {
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("draw " + std::to_string(seed));
        CommonFunction::CreatePlayersByGuan(1, [n = seed]() mutable { return n = n * 69069u + 1u; });
        GameDesk* desk = StartTable(seed, false);
        ASSERT_NE(desk, nullptr);
        MarkBatch* marks = desk->Marks();
        const std::string human = marks->NameLabel(0)->String();
        EXPECT_EQ(human, desk->Menu()->GetResult()->GetUserName(0));
        for (std::uint8_t seat = 1; seat < 4; ++seat) {
            EXPECT_NE(marks->NameLabel(seat)->String(), human);
            EXPECT_NE(marks->Avatar(seat)->DisplayFrame()->name, marks->Avatar(0)->DisplayFrame()->name);
        }
    }
}

}  // namespace
