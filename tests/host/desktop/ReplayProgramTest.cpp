// The hand history and the replay viewer in the real program, through the
// script runner and the scene dump: a seeded hand played by autoplay is kept
// in the data folder's history; "回放" on its result panel opens the viewer,
// whose steps forward and back (keys and buttons) show what the rules engine,
// replaying the history's file alone, holds at those steps; playing at 4×
// reaches the end; Escape returns to the result panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"
#include "tests/engine/common/EngineTestSupport.h"
#include "tools/cli/Replay.h"

namespace {

using enginetest::TempDir;
using testing_cli::RunProgram;

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// What a step holds for the table, from the replay's printed state.
nlohmann::json Counts(const replay::Json& state) {
    nlohmann::json hands = nlohmann::json::array(), melds = nlohmann::json::array(),
                   discards = nlohmann::json::array();
    for (const auto& seat : state["seats"]) {
        hands.push_back(seat["hand"].size() + (seat["mo"].get<int>() <= 26 ? 1 : 0));
        int tiles = 0;
        for (const auto& meld : seat["melds"]) tiles += meld["kind"].get<int>() == STAND_PENG ? 3 : 4;
        melds.push_back(tiles);
        discards.push_back(seat["discards"].size());
    }
    return {{"hands", hands}, {"melds", melds}, {"discards", discards},
            {"wall", ALL_CARD_COUNT - state["wall_pos"].get<int>()}};
}

nlohmann::json ShownCounts(const nlohmann::json& dump) {
    nlohmann::json shown = dump["table"]["replay"]["shown"];
    shown.erase("offer");
    return shown;
}

TEST(ReplayProgram, TheHandJustPlayedStepsForwardAndBackAsTheRulesEngineReplaysIt) {
    TempDir dir;
    auto dump = [&](int k) { return dir.File("dump" + std::to_string(k) + ".json"); };
    std::ofstream(dir.File("play.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"autoplay": 4},
        {"until": {"frame": "return.png"}, "timeout": 600},
        {"autoplay": 0},
        {"tap": {"frame": "replay_result.png"}},
        {"until": {"class": "ReplayViewer"}, "timeout": 2},
        {"dump": ")" + dump(0) + R"("},
        {"key": "right"}, {"key": "right"}, {"key": "right"}, {"key": "right"}, {"key": "right"},
        {"tap": {"frame": "replay_forward.png"}},
        {"dump": ")" + dump(1) + R"("},
        {"key": "left"}, {"key": "left"},
        {"dump": ")" + dump(2) + R"("},
        {"tap": {"frame": "replay_x4.png"}},
        {"key": "space"},
        {"advance": 5},
        {"dump": ")" + dump(3) + R"("},
        {"advance": 60},
        {"dump": ")" + dump(4) + R"("},
        {"key": "escape"},
        {"until": {"gone": {"class": "ReplayViewer"}}, "timeout": 2},
        {"dump": ")" + dump(5) + R"("}
    ])";
    const std::string data = dir.File("data");
    const auto run =
        RunProgram(XUEZHAN_PROGRAM, "--data-dir " + data + " --level 1 --seed 7 --script " + dir.File("play.json"));
    ASSERT_EQ(run.status, 0) << run.err;

    // The hand is the history's one file; the rules engine alone replays it.
    const std::filesystem::path file = std::filesystem::path(data) / "history" / "hand-1.json";
    ASSERT_TRUE(std::filesystem::exists(file));
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const nlohmann::json record = nlohmann::json::parse(text.str());
    EXPECT_TRUE(record["finished"].get<bool>());
    ASSERT_TRUE(record["refused_commands"].empty());
    std::string error;
    const std::optional<replay::Scenario> scenario = replay::ParseScenario(text.str(), &error);
    ASSERT_TRUE(scenario) << error;
    CGameLogical logic;
    std::vector<nlohmann::json> steps;  // the counts after the deal and after each command
    ASSERT_TRUE(replay::Play(*scenario, logic,
                             [&](const replay::Json& line) { steps.push_back(Counts(line["state"])); }));
    const int last = static_cast<int>(steps.size()) - 1;
    ASSERT_GT(last, 10);

    const struct {
        int dump, step;
        bool playing;
    } expected[] = {{0, 0, false}, {1, 6, false}, {2, 4, false}, {3, 24, true}, {4, last, false}};
    for (const auto& e : expected) {
        const nlohmann::json shown = ReadJson(dump(e.dump));
        const nlohmann::json& replayed = shown["table"]["replay"];
        ASSERT_TRUE(replayed.is_object()) << "dump " << e.dump;
        EXPECT_EQ(replayed["steps"], last) << "dump " << e.dump;
        EXPECT_NEAR(replayed["step"].get<int>(), e.step, e.playing ? 1 : 0) << "dump " << e.dump;
        EXPECT_EQ(replayed["playing"], e.playing) << "dump " << e.dump;
        EXPECT_EQ(ShownCounts(shown), steps[replayed["step"].get<int>()]) << "dump " << e.dump << ": "
                                                                          << replayed["caption"];
    }
    EXPECT_EQ(ReadJson(dump(3))["table"]["replay"]["speed"], 4);
    // Closed: the result panel again, with its buttons.
    const nlohmann::json closed = ReadJson(dump(5));
    EXPECT_FALSE(closed["table"].contains("replay"));
    bool panel = false, button = false;
    for (const auto& node : closed["nodes"]) {
        panel = panel || node["class"] == "GameResult";
        button = button || node["frame"] == "replay_result.png";
    }
    EXPECT_TRUE(panel);
    EXPECT_TRUE(button);
}

}  // namespace
