// Outside seats at the table: a seat whose answer takes several ticks holds
// the table without a fallback and without freezing it, and its answer is
// played when it comes, also when the player has answered the same discard in
// between; its missing suit may come after the player's.
#include <functional>
#include <string>

#include "Classes/Robot/OutsideBot.h"
#include "tests/Layer/TableTestSupport.h"

namespace tabletest {
namespace {

// A seat played by a script that answers only every third time it is asked
// (a bot that thinks for a while), with the move `pick` chooses among the
// candidates, or the fallback when `pick` finds none.
class SlowSeat : public OutsideSeat {
public:
    explicit SlowSeat(std::function<bool(const nlohmann::ordered_json&)> pick) : pick_(std::move(pick)) {}
    void HandStarted(const CGameLogical&, std::uint8_t) override {}
    void Observe(const CGameLogical&, const RelayMove&) override {}
    std::optional<RelayMove> Decide(const CGameLogical& logic, const RelayMove& fallback) override {
        if (++asks % 3 != 0) return std::nullopt;
        ++answers;
        for (const outside_bot::Candidate& candidate : outside_bot::OpenQuestion(logic, fallback.seat).candidates) {
            if (pick_(candidate.shown)) return candidate.move;
        }
        return fallback;
    }
    int asks = 0;
    int answers = 0;

private:
    std::function<bool(const nlohmann::ordered_json&)> pick_;
};

bool Is(const nlohmann::ordered_json& shown, const char* action, const char* tile = nullptr) {
    return shown["action"] == action && (!tile || shown.value("tile", "") == tile);
}

class OutsideSeatTableTest : public TableTest {
protected:
    void TearDown() override {
        TableSession::Current().outsideSeats = {};
        TableTest::TearDown();
    }
};

TEST_F(OutsideSeatTableTest, ASlowSeatIsWaitedForAndItsClaimCountsAfterThePlayersAnswer) {
    // The dealer (seat 3) throws its fourteenth tile, 4s: seat 2 wins on it,
    // the player may pung it.
    SlowSeat dealer([](const auto& shown) { return Is(shown, "discard", "4s"); });
    SlowSeat winner([](const auto& shown) { return Is(shown, "hu"); });
    TableSession::Current().outsideSeats[3] = &dealer;
    TableSession::Current().outsideSeats[2] = &winner;
    const std::vector<std::uint8_t> wall =
        WallOf({"123m456m789p44s9m5p", "12346789m12356s", "789m789s666s222s4s", "578m13578s12369p"}, "4s", "");
    GameDesk* desk = StartScripted(wall, 3);

    ASSERT_TRUE(AdvanceUntil([&] { return !Commands().empty(); }, 8));
    EXPECT_EQ(Commands()[0], (std::array<int, 3>{3, CLIENT_OUTCARD, 13}));  // the seat's own choice, no fallback
    EXPECT_GE(dealer.asks, 3);
    // The player is offered the pung while seat 2 still thinks; the player passes.
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_CHOOSE; }, 3));
    EXPECT_EQ(winner.answers, 0);
    TapBar(ActionBatch::kPass);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->Logic().m_bHu[2] != 0; }, 8)) << "seat 2 was never asked again";
    const auto commands = Commands();
    EXPECT_EQ(commands[1], (std::array<int, 3>{0, CLIENT_CANCEL, 0}));
    EXPECT_EQ(commands[2], (std::array<int, 3>{2, CLIENT_HU, 0}));
    EXPECT_EQ(desk->RefusedCommands(), 0);
    EXPECT_EQ(CheckTable(*desk), "");
}

TEST_F(OutsideSeatTableTest, ASlowMissingSuitComesAfterThePlayersAndPlayStarts) {
    SlowSeat seat([](const auto& shown) { return Is(shown, "missing_suit") && shown["suit"] == "p"; });
    TableSession::Current().outsideSeats[1] = &seat;
    GameDesk* desk = StartTable(5, true);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_DINGQUE; }, 3));
    TapBar(ActionBatch::kWan);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->Logic().sysPhase == PhaseThinkingOutCard; }, 8));
    EXPECT_EQ(desk->Logic().GetDingQue()[1].nQueType, 2);  // the seat's own choice
    EXPECT_GE(seat.asks, 3);
    EXPECT_EQ(desk->RefusedCommands(), 0);
}

}  // namespace
}  // namespace tabletest
