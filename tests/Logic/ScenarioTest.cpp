// Scripted hands from tests/fixtures/replay, played through the same code as
// xuezhan-cli replay, with the points that each scenario shows.
#include <algorithm>
#include <array>
#include <fstream>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/common/LogicFixture.h"
#include "tests/common/RandomPlay.h"
#include "tools/cli/Replay.h"

namespace {

using replay::Json;

struct Played {
    std::vector<Json> lines;  // the deal, then one per command
    const Json& Last() const { return lines.back(); }
    // The line of the step with that label.
    const Json& At(const std::string& label) const {
        for (const Json& line : lines) {
            if (line.value("label", "") == label) return line;
        }
        ADD_FAILURE() << "no step labelled \"" << label << "\"";
        return lines.front();
    }
    const Json& Seat(const std::string& label, int seat) const { return At(label)["state"]["seats"][seat]; }
    const Json& Final(int seat) const { return Last()["state"]["seats"][seat]; }
    bool Logged(const std::string& label, const std::string& line) const {
        for (const auto& entry : At(label)["log"])
            if (entry == line) return true;
        return false;
    }
};

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(XUEZHAN_FIXTURES) + "/replay/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Played PlayText(const std::string& name, const std::string& text, CGameLogical& logic) {
    engine::SetLogToStandardError(false);
    std::string error;
    auto scenario = replay::ParseScenario(text, &error);
    EXPECT_TRUE(scenario.has_value()) << name << ": " << error;
    Played played;
    if (scenario) {
        EXPECT_TRUE(replay::Play(*scenario, logic, [&](const Json& line) { played.lines.push_back(line); })) << name;
    }
    EXPECT_EQ(testing_logic::ScoreImbalance(logic), 0) << name;
    return played;
}

Played PlayFixture(const std::string& name, CGameLogical& logic) { return PlayText(name, ReadFixture(name), logic); }

Json Codes(std::initializer_list<int> codes) { return Json(std::vector<int>(codes)); }

TEST(Scenario, TwoWinnersOnOneDiscardThenTurnSkipsWinners) {
    CGameLogical logic;
    Played p = PlayFixture("two_winners_one_discard", logic);
    // Seat 2 was offered nothing: its win is a false win.
    EXPECT_TRUE(p.Logged("seat 2 false win", "有人诈胡 at OnGameMessage PhaseChoosing"));
    EXPECT_EQ(p.Seat("seat 2 false win", 2)["win_score"], -96);
    EXPECT_EQ(p.Seat("seat 2 false win", 2)["false_wins"], 1);
    EXPECT_FALSE(p.At("seat 3 wins")["logic_over"]);  // seat 1 still to answer
    // Both winners are paid by the discarder, in answer order; an earthly win each.
    const Json& after = p.At("seat 1 wins");
    EXPECT_TRUE(after["logic_over"]);
    EXPECT_EQ(after["state"]["winners"], Codes({1, 3}));
    for (int seat : {1, 3}) {
        EXPECT_EQ(p.Seat("seat 1 wins", seat)["hu"]["methods"], Codes({METHOD_PING_HU, METHOD_DI_HU}));
        EXPECT_EQ(p.Seat("seat 1 wins", seat)["hu"]["payers"], Codes({0}));
        EXPECT_EQ(p.Seat("seat 1 wins", seat)["win_score"], 384);
        EXPECT_EQ(p.Seat("seat 1 wins", seat)["mo"], 13);  // holds the won tile
    }
    EXPECT_EQ(p.Seat("seat 1 wins", 0)["loss_score"], -768);
    EXPECT_EQ(p.Seat("seat 1 wins", 0)["discards"], Json::array());  // a won discard does not enter the list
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
    EXPECT_EQ(p.Seat("seat 3 pungs", 3)["melds"][0]["kind"], STAND_PENG);
    EXPECT_EQ(p.Seat("seat 3 pungs", 3)["mo"], 26);
    // Discard indexes that name no tile are refused and change nothing.
    EXPECT_TRUE(p.Logged("index 0 names no tile", "Invaild out card index 0 from chair 3"));
    EXPECT_TRUE(p.Logged("index 14 names no tile", "Invaild out card index 14 from chair 3"));
    for (const char* refused : {"index 0 names no tile", "index 14 names no tile"}) {
        EXPECT_FALSE(p.At(refused)["logic_over"]) << refused;
        EXPECT_EQ(p.At(refused)["state"], p.At("seat 3 pungs")["state"]) << refused;
    }
    // The added kong: everybody else pays 6, seat 2 may rob.
    const Json& kong = p.At("seat 3 adds the fourth 7m")["state"];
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
        EXPECT_EQ(p.Seat("seat 3 kongs 5p", 3)["gang"], c.kongIncome) << c.fixture;
        EXPECT_EQ(p.Seat("seat 3 kongs 5p", 0)["gang"], c.payersNet[0]) << c.fixture;
        EXPECT_EQ(p.Seat("seat 3 kongs 5p", 2)["gang"], c.payersNet[1]) << c.fixture;
        // Two fan of all pungs plus the win on the kong maker's discard: 3 fan,
        // offered and paid even under the three-fan rule.
        EXPECT_EQ(p.Seat("seat 3 discards 9s", 1)["choose"][3], 1) << c.fixture;
        EXPECT_EQ(p.Final(1)["hu"]["methods"], Codes({METHOD_PENG_PENG_HU, METHOD_GANG_PAO})) << c.fixture;
        EXPECT_EQ(p.Final(1)["fan"], 3) << c.fixture;
        EXPECT_EQ(p.Final(3)["loss_score"], -24) << c.fixture;
        // The kong's income moves from the kong maker to the winner, once.
        EXPECT_EQ(p.Final(3)["gang"], 0) << c.fixture;
        EXPECT_EQ(p.Final(1)["gang"], p.Seat("seat 3 kongs 5p", 1)["gang"].get<int>() + c.kongIncome) << c.fixture;
        EXPECT_EQ(logic.m_bGangFlag, 0) << c.fixture;
    }
}

TEST(Scenario, ConcealedKongKeepsTheDiscardAndWinsOnTheReplacement) {
    CGameLogical logic;
    Played p = PlayFixture("concealed_kong_win_on_replacement", logic);
    // The dealer's unclaimed discard enters its discard list when the kong clears the offer.
    EXPECT_EQ(p.Seat("seat 3 kongs 6s", 0)["discards"], Codes({18}));
    EXPECT_EQ(p.At("seat 3 kongs 6s")["state"]["offer"]["tile"], 255);
    EXPECT_EQ(p.Seat("seat 3 kongs 6s", 3)["gang"], 36);
    EXPECT_EQ(p.Seat("seat 3 kongs 6s", 3)["choose"][3], 1);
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
    EXPECT_EQ(p.At("a discard before the declarations")["state"], p.lines[0]["state"]);  // ignored
    EXPECT_TRUE(p.Logged("suit 3 is no suit", "chair[0] Ding Que card type error"));
    EXPECT_TRUE(p.Logged("seat 0 declares again", "chair[0] Ding Que recved\n"));
    EXPECT_EQ(p.Seat("seat 0 declares again", 0)["dingque"]["suit"], 0);
    EXPECT_EQ(p.Seat("seat 0 declares characters", 0)["dingque"], (Json{{"done", 1}, {"suit", 0}}));
    for (const auto& line : p.lines) EXPECT_FALSE(line.value("logic_over", false));
    EXPECT_EQ(p.At("the last declaration")["state"]["phase"], PhaseThinkingOutCard);
    EXPECT_EQ(p.At("the last declaration")["state"]["current"], 1);
}

// The readable form deals what it says: the dealer's fourteenth tile last,
// then the draws in order, then every other tile in code order.
TEST(Scenario, HandsAndDrawsBuildTheWall) {
    std::string error;
    const auto wall = replay::WallFromHands({"123456789m1234s", "1112345678999p9s", "123456789s1235m", "1122334455667m"},
                                            1, "9m1p", &error);
    ASSERT_TRUE(wall.has_value()) << error;
    const auto expected = testing_logic::Tiles("123456789m1234s" "1112345678999p" "123456789s1235m" "1122334455667m"
                                               "9s" "9m1p");
    ASSERT_EQ(expected.size(), 55u);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), wall->begin()));
    int copies[CARD_KINDS] = {};
    for (std::uint8_t tile : *wall) ++copies[tile];
    for (int code = 0; code < CARD_KINDS; ++code) EXPECT_EQ(copies[code], 4) << code;
    EXPECT_TRUE(std::is_sorted(wall->begin() + 55, wall->end()));

    CGameLogical logic;
    const Played p = PlayFixture("missing_suit_phase", logic);
    EXPECT_EQ(p.lines[0]["state"]["seats"][1]["hand"], Json(testing_logic::Tiles("1112345678999p")));
    EXPECT_EQ(p.lines[0]["state"]["seats"][1]["mo"], testing_logic::Tile("9s"));
    EXPECT_EQ(p.lines[0]["state"]["wall_pos"], 53);

    const std::pair<std::array<std::string, 4>, const char*> bad[] = {
        {{"123m", "", "", ""}, "hands[0] holds 3 tiles; seat 0 deals and needs 14 (its fourteenth last)"},
        {{"11111m234567899s", "123456789p1234s", "123456789p5678s", "234567m234567s9s"},
         "the hands and draws hold 1m more than four times"},
        {{"1234567890m", "", "", ""}, "hands[0]: rank 0 at position 10"},
    };
    for (const auto& [hands, reason] : bad) {
        EXPECT_FALSE(replay::WallFromHands(hands, 0, "", &error).has_value()) << reason;
        EXPECT_EQ(error.rfind(reason, 0), 0u) << error;
    }
}

// Files holding the 108 codes of the wall still load, and play as the same
// scenario written in the readable form does.
TEST(Scenario, WallFilesOfCodesStillLoad) {
    const std::string text = ReadFixture("rob_added_kong");
    std::string error;
    const auto readable = replay::ParseScenario(text, &error);
    ASSERT_TRUE(readable.has_value()) << error;
    Json codes = Json::parse(text);
    codes.erase("hands");
    codes.erase("draws");
    codes["wall"] = std::vector<int>(readable->wall->begin(), readable->wall->end());

    CGameLogical a;
    CGameLogical b;
    const Played fromHands = PlayText("readable", text, a);
    const Played fromCodes = PlayText("codes", codes.dump(), b);
    EXPECT_EQ(fromHands.lines, fromCodes.lines);
    EXPECT_EQ(fromCodes.At("seat 2 robs the kong")["command"], Codes({2, 38, 0}));
    EXPECT_EQ(fromCodes.At("seat 3 adds the fourth 7m")["command"], Codes({3, 37, 6}));
}

// What the reader refuses of a scenario file: seeds beyond the rules engine's
// 32 bits, anything after the JSON value (a NUL byte included), a label
// given twice; a long labelled file reads whole.
TEST(Scenario, TheReaderRefusesWhatItCannotTakeWhole) {
    const std::string base = R"({"seed": )";
    const std::pair<std::string, const char*> bad[] = {
        {base + "4294967296}", "seed must be a whole number from 0 to 4294967295"},
        {base + "18446744073709551615}", "seed must be a whole number from 0 to 4294967295"},
        {base + "-1}", "seed must be a whole number from 0 to 4294967295"},
        {base + "2.5}", "seed must be a whole number from 0 to 4294967295"},
        {base + "1} trailing", "the file is not valid JSON"},
        {base + "1}" + std::string(1, '\0') + "{\"seed\": 2}", "the file holds a NUL byte at offset 11"},
        {base + R"(1, "commands": [[0, 33, 0, "a"], [1, 33, 0, "b"], [2, 33, 0, "a"]]})",
         "command 2 ([2,33,0,\"a\"]): the label \"a\" names an earlier step too"},
    };
    std::string error;
    for (const auto& [text, reason] : bad) {
        EXPECT_FALSE(replay::ParseScenario(text, &error).has_value()) << reason;
        EXPECT_EQ(error, reason);
    }
    auto largest = replay::ParseScenario(base + "4294967295}", &error);
    ASSERT_TRUE(largest.has_value()) << error;
    EXPECT_EQ(largest->seed, 4294967295u);

    // 200,000 labelled steps: each label is looked up once.
    std::string text = base + R"(1, "commands": [)";
    for (int i = 0; i < 200000; ++i) text += (i ? "," : "") + std::string("[0,33,0,\"step ") + std::to_string(i) + "\"]";
    text += "]}";
    auto many = replay::ParseScenario(text, &error);
    ASSERT_TRUE(many.has_value()) << error;
    EXPECT_EQ(many->commands.size(), 200000u);
    EXPECT_EQ(many->commands.back().label, "step 199999");
}

}  // namespace
