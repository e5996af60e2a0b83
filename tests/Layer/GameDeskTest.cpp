// The table controller through whole hands and single steps: seeded hands
// played by autoplay through the touch path, the think time and the forced
// moves on the manual clock, and the faults of the table mended.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/Layer/TableTestSupport.h"
#include "tools/cli/Replay.h"

using namespace tabletest;

namespace {

struct HandCase {
    std::uint32_t seed;
    bool missingSuit;
};

class WholeHandTest : public TableTest, public ::testing::WithParamInterface<HandCase> {};

// Seat 0 played by autoplay to the result: at every turn of the human and at
// the end the screen agrees with the records; nothing refused, no hang; the
// replay file reaches the same records.
TEST_P(WholeHandTest, AutoplayPlaysToTheResultAndTheScreenFollowsTheRecords) {
    const HandCase hand = GetParam();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("xuezhan-table-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(hand.seed) + (hand.missingSuit ? "-dq" : ""));
    std::filesystem::remove_all(folder);
    TableSession::Current().recordDir = folder.string();
    GameDesk* desk = StartTable(hand.seed, hand.missingSuit);
    ASSERT_NE(desk, nullptr);
    std::uint32_t checked = 0;
    int humanTurns = 0;
    const int limit = 60 * 60 * 20;  // twenty minutes of game time
    int frame = 0;
    for (; frame < limit && desk->State() != DESK_GAME_OVER; ++frame) {
        AutoFrame();
        const bool humanTurn = desk->State() == DESK_OUT_CARD && desk->Logic().m_nCurrentChair == 0;
        if (humanTurn && desk->CurrentQuestion() != checked) {
            checked = desk->CurrentQuestion();
            ++humanTurns;
            const std::string problems = CheckTable(*desk);
            ASSERT_TRUE(problems.empty()) << "seed " << hand.seed << " turn " << humanTurns << ": " << problems;
        }
    }
    ASSERT_EQ(desk->State(), DESK_GAME_OVER) << "seed " << hand.seed << ": the hand hung in state " << desk->State();
    EXPECT_EQ(desk->RefusedCommands(), 0) << "seed " << hand.seed;
    const std::string problems = CheckTable(*desk);
    EXPECT_TRUE(problems.empty()) << "seed " << hand.seed << " at the end: " << problems;
    EXPECT_GT(autoplay_.Decisions(), 0);
    std::printf("seed %u: %d frames, %d human turns, %d decisions, wall %d, end %d\n", hand.seed, frame, humanTurns, autoplay_.Decisions(), desk->Logic().m_nCountAllot, desk->Logic().GetEndReason());
    EXPECT_TRUE(desk->Menu()->GetResult()->IsVisibleOnScreen());

    // The replay of the recorded hand reaches the records of the table.
    std::ifstream in(folder / "hand-1.json");
    ASSERT_TRUE(in) << "no replay file";
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto scenario = replay::ParseScenario(text.str(), &error);
    ASSERT_TRUE(scenario) << error;
    CGameLogical replayed;
    replay::Play(*scenario, replayed, [](const replay::Json&) {});
    EXPECT_EQ(replay::DescribeState(replayed).dump(), replay::DescribeState(desk->Logic()).dump());
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeHandTest,
                         ::testing::Values(HandCase{1, false}, HandCase{2, false}, HandCase{3, true}, HandCase{4, true},
                                           HandCase{5, false}, HandCase{6, true}));

}  // namespace
