// Scripted hands from tests/fixtures/replay, played through the same code as
// xuezhan-cli replay, with the points that each scenario shows.
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/common/RandomPlay.h"
#include "tools/cli/Replay.h"

namespace {

using replay::Json;

struct Played {
    std::vector<Json> lines;  // the deal, then one per command
    const Json& Last() const { return lines.back(); }
    const Json& Seat(size_t step, int seat) const { return lines.at(step + 1)["state"]["seats"][seat]; }
    const Json& Final(int seat) const { return Last()["state"]["seats"][seat]; }
    bool Logged(size_t step, const std::string& line) const {
        for (const auto& entry : lines.at(step + 1)["log"])
            if (entry == line) return true;
        return false;
    }
};

Played PlayFixture(const std::string& name, CGameLogical& logic) {
    engine::SetLogToStandardError(false);
    std::ifstream in(std::string(XUEZHAN_FIXTURES) + "/replay/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto scenario = replay::ParseScenario(text.str(), &error);
    EXPECT_TRUE(scenario.has_value()) << name << ": " << error;
    Played played;
    if (scenario) replay::Play(*scenario, logic, [&](const Json& line) { played.lines.push_back(line); });
    EXPECT_EQ(testing_logic::ScoreImbalance(logic), 0) << name;
    return played;
}

Json Codes(std::initializer_list<int> codes) { return Json(std::vector<int>(codes)); }

TEST(Scenario, TwoWinnersOnOneDiscardThenTurnSkipsWinners) {
    CGameLogical logic;
    Played p = PlayFixture("two_winners_one_discard", logic);
    // Seat 2 was offered nothing: its win is a false win.
    EXPECT_TRUE(p.Logged(1, "有人诈胡 at OnGameMessage PhaseChoosing"));
    EXPECT_EQ(p.Seat(1, 2)["win_score"], -96);
    EXPECT_EQ(p.Seat(1, 2)["false_wins"], 1);
    EXPECT_FALSE(p.lines[3]["logic_over"]);  // seat 1 still to answer
    // Both winners are paid by the discarder, in answer order; an earthly win each.
    const Json& after = p.lines[4];
    EXPECT_TRUE(after["logic_over"]);
    EXPECT_EQ(after["state"]["winners"], Codes({1, 3}));
    for (int seat : {1, 3}) {
        EXPECT_EQ(p.Seat(3, seat)["hu"]["methods"], Codes({METHOD_PING_HU, METHOD_DI_HU}));
        EXPECT_EQ(p.Seat(3, seat)["hu"]["payers"], Codes({0}));
        EXPECT_EQ(p.Seat(3, seat)["win_score"], 384);
        EXPECT_EQ(p.Seat(3, seat)["mo"], 13);  // holds the won tile
    }
    EXPECT_EQ(p.Seat(3, 0)["loss_score"], -768);
    EXPECT_EQ(p.Seat(3, 0)["discards"], Json::array());  // a won discard does not enter the list
    EXPECT_EQ(after["state"]["current"], 2);               // 3 has won: seat 2 draws
    // After seat 2's unclaimed discard the turn skips seat 1.
    EXPECT_EQ(p.Last()["state"]["current"], 0);
    EXPECT_EQ(p.Last()["state"]["offer"]["seat"], 2);
}

TEST(Scenario, ThirdWinEndsTheHand) {
    CGameLogical logic;
    Played p = PlayFixture("third_win_ends_hand", logic);
    const Json& state = p.Last()["state"];
    EXPECT_EQ(state["phase"], PhaseSetOver);
    EXPECT_EQ(state["end_reason"], END_HU);
    EXPECT_EQ(state["winners"], Codes({1, 2, 3}));
    EXPECT_EQ(p.Final(0)["total"], -3 * 384);
    for (int seat : {1, 2, 3}) EXPECT_EQ(p.Final(seat)["total"], 384);
    EXPECT_EQ(logic.GetScore()[0].lLose, 1);
    EXPECT_EQ(logic.GetScore()[1].lValid, 1);
}

TEST(Scenario, RobbingAnAddedKong) {
    CGameLogical logic;
    Played p = PlayFixture("rob_added_kong", logic);
    // Seat 2 passes its win on the dealer's discard; seat 3's pung sets 9p apart.
    EXPECT_EQ(p.Seat(2, 3)["melds"][0]["kind"], STAND_PENG);
    EXPECT_EQ(p.Seat(2, 3)["mo"], 26);
    // Discard indexes that name no tile are refused and change nothing.
    EXPECT_TRUE(p.Logged(3, "Invaild out card index 0 from chair 3"));
    EXPECT_FALSE(p.lines[4]["logic_over"]);
    EXPECT_EQ(p.lines[4]["state"], p.lines[3]["state"]);
    EXPECT_EQ(p.lines[5]["state"], p.lines[3]["state"]);
    // The added kong: everybody else pays 6, seat 2 may rob.
    const Json& kong = p.lines[10]["state"];
    EXPECT_EQ(kong["phase"], PhaseChoosing);
    EXPECT_EQ(kong["seats"][3]["gang"], 18);
    EXPECT_EQ(kong["seats"][2]["choose"], Codes({0, 0, 0, 1}));
    // The rob: seat 3 pays 2 fan for each of the three others in play, the
    // kong's income goes to the robber once, the kong is a pung again.
    const Json& robbed = p.Last()["state"];
    EXPECT_EQ(robbed["winners"], Codes({2}));
    EXPECT_EQ(p.Final(2)["hu"]["methods"], Codes({METHOD_PING_HU, METHOD_QIANG_GANG}));
    EXPECT_EQ(p.Final(2)["hu"]["payers"], Codes({3, 3, 3}));
    EXPECT_EQ(p.Final(2)["win_score"], 36);
    EXPECT_EQ(p.Final(2)["self_draw_bonus"], 18);
    EXPECT_EQ(p.Final(2)["gang"], 12);  // paid 6, took over 18
    EXPECT_EQ(p.Final(3)["gang"], 0);
    EXPECT_EQ(p.Final(3)["melds"][0]["kind"], STAND_PENG);
    EXPECT_EQ(p.Final(2)["mo"], 6);
    for (int j = 0; j < GAME_PLAYER; ++j) EXPECT_EQ(logic.GetGangMatrix(3, j), 0) << j;
    EXPECT_EQ(logic.m_bRobGang, 0);  // the robbing state ends with its choosing
    EXPECT_EQ(robbed["current"], 1);
}

TEST(Scenario, PassedRobLetsTheKongStand) {
    CGameLogical logic;
    Played p = PlayFixture("rob_passed", logic);
    const Json& state = p.Last()["state"];
    EXPECT_TRUE(p.Last()["logic_over"]);
    EXPECT_EQ(state["phase"], PhaseThinkingOutCard);
    EXPECT_EQ(state["current"], 3);
    EXPECT_EQ(state["claim"], CLIENT_MINGGANG_M);
    EXPECT_NE(p.Final(3)["mo"], 255);  // the replacement tile
    EXPECT_EQ(p.Final(3)["melds"][0]["kind"], STAND_WAN_GANG);
    EXPECT_EQ(p.Final(3)["gang"], 18);
    EXPECT_EQ(logic.m_bRobGang, 0);
}

TEST(Scenario, KongOnADiscardThenWinOnItsDiscard) {
    struct Case {
        const char* fixture;
        int kongIncome;
        std::vector<int> payersNet;  // kong scores of seats 0, 2 after the kong
    };
    const Case cases[] = {
        {"kong_on_discard_everyone", 24, {-12, -6}},
        {"kong_on_discard_contract_three_fan", 12, {-12, 0}},
    };
    for (const Case& c : cases) {
        CGameLogical logic;
        Played p = PlayFixture(c.fixture, logic);
        EXPECT_EQ(p.Seat(1, 3)["gang"], c.kongIncome) << c.fixture;
        EXPECT_EQ(p.Seat(1, 0)["gang"], c.payersNet[0]) << c.fixture;
        EXPECT_EQ(p.Seat(1, 2)["gang"], c.payersNet[1]) << c.fixture;
        // Two fan of all pungs plus the win on the kong maker's discard: 3 fan,
        // offered and paid even under the three-fan rule.
        EXPECT_EQ(p.Seat(2, 1)["choose"][3], 1) << c.fixture;
        EXPECT_EQ(p.Final(1)["hu"]["methods"], Codes({METHOD_PENG_PENG_HU, METHOD_GANG_PAO})) << c.fixture;
        EXPECT_EQ(p.Final(1)["fan"], 3) << c.fixture;
        EXPECT_EQ(p.Final(3)["loss_score"], -24) << c.fixture;
        // The kong's income moves from the kong maker to the winner, once.
        EXPECT_EQ(p.Final(3)["gang"], 0) << c.fixture;
        EXPECT_EQ(p.Final(1)["gang"], p.Seat(1, 1)["gang"].get<int>() + c.kongIncome) << c.fixture;
        EXPECT_EQ(logic.m_bGangFlag, 0) << c.fixture;
    }
}

TEST(Scenario, ConcealedKongKeepsTheDiscardAndWinsOnTheReplacement) {
    CGameLogical logic;
    Played p = PlayFixture("concealed_kong_win_on_replacement", logic);
    // The dealer's unclaimed discard enters its discard list when the kong clears the offer.
    EXPECT_EQ(p.Seat(1, 0)["discards"], Codes({18}));
    EXPECT_EQ(p.lines[2]["state"]["offer"]["tile"], 255);
    EXPECT_EQ(p.Seat(1, 3)["gang"], 36);
    EXPECT_EQ(p.Seat(1, 3)["choose"][3], 1);
    EXPECT_EQ(p.Final(3)["hu"]["methods"], Codes({METHOD_PING_HU, METHOD_GANG, METHOD_GANG_KAI}));
    EXPECT_EQ(p.Final(3)["hu"]["payers"], Codes({0, 1, 2}));
    EXPECT_EQ(p.Final(3)["win_score"], 72);
    EXPECT_EQ(p.Final(3)["self_draw_bonus"], 18);
    EXPECT_EQ(p.Last()["state"]["current"], 2);
}

TEST(Scenario, MissingSuitPhase) {
    CGameLogical logic;
    Played p = PlayFixture("missing_suit_phase", logic);
    EXPECT_EQ(p.lines[0]["state"]["phase"], PhaseDingQue);
    EXPECT_EQ(p.lines[1]["state"], p.lines[0]["state"]);  // a discard is ignored
    EXPECT_TRUE(p.Logged(1, "chair[0] Ding Que card type error"));
    EXPECT_TRUE(p.Logged(3, "chair[0] Ding Que recved\n"));
    EXPECT_EQ(p.Seat(3, 0)["dingque"]["suit"], 0);
    for (const auto& line : p.lines) EXPECT_FALSE(line.value("logic_over", false));
    EXPECT_EQ(p.Last()["state"]["phase"], PhaseThinkingOutCard);
    EXPECT_EQ(p.Last()["state"]["current"], 1);
}

}  // namespace
