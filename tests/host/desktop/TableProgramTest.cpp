// The game as it starts today: the table of a level, played to the result by
// autoplay through the script runner, the next hand after the result panel,
// and a replay file of every hand that reaches the table's totals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"
#include "tests/engine/common/EngineTestSupport.h"
#include "tools/cli/Replay.h"

namespace fs = std::filesystem;
using enginetest::TempDir;
using testing_cli::RunProgram;

namespace {

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::string kProgram = XUEZHAN_PROGRAM;

TEST(TableProgram, AutoplayPlaysAHandToTheResultAndTheNextHandFollows) {
    TempDir dir;
    const std::string result = dir.File("result.json"), next = dir.File("next.json");
    std::ofstream(dir.File("play.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"autoplay": 4},
        {"until": {"frame": "return.png"}, "timeout": 600},
        {"dump": ")" + result + R"("},
        {"until": {"frame": "start2.png"}, "timeout": 30},
        {"until": {"gone": {"frame": "start2.png"}}, "timeout": 30},
        {"advance": 2},
        {"until": {"class": "MyCard"}, "timeout": 10},
        {"dump": ")" + next + R"("}
    ])";
    const std::string records = dir.File("hands");
    const auto run = RunProgram(kProgram, "--data-dir " + dir.File("data") + " --level 1 --seed 7 --record " + records +
                                              " --script " + dir.File("play.json"));
    ASSERT_EQ(run.status, 0) << run.err;

    const nlohmann::json atResult = nlohmann::json::parse(Slurp(result));
    const nlohmann::json table = atResult["table"];
    EXPECT_EQ(table["state"], 8);  // the hand is over
    EXPECT_EQ(table["refused_commands"], 0);
    EXPECT_GT(table["autoplay_decisions"].get<int>(), 0);
    // The overlays are named as the game names them, so scripts can wait for them.
    std::set<std::string> classes;
    for (const auto& node : atResult["nodes"]) classes.insert(node["class"].get<std::string>());
    for (const char* name : {"GameDesk", "MyCardsBatch", "GameResult"}) EXPECT_TRUE(classes.count(name)) << name;
    EXPECT_EQ(nlohmann::json::parse(Slurp(next))["table"]["hand"], 2);

    // The first hand's replay reaches the totals the table showed.
    std::string error;
    const auto scenario = replay::ParseScenario(Slurp(fs::path(records) / "hand-1.json"), &error);
    ASSERT_TRUE(scenario) << error;
    CGameLogical logic;
    replay::Play(*scenario, logic, [](const replay::Json&) {});
    for (int seat = 0; seat < GAME_PLAYER; ++seat)
        EXPECT_EQ(logic.GetScore()[seat].lScore, table["totals"][seat].get<long long>()) << "seat " << seat;
    EXPECT_EQ(logic.sysPhase, PhaseSetOver);
}

// Autoplay at the levels that decide on the seat's view (5, and 6 that plays
// its choices out) goes through the relay, as do the computer seats of a
// level whose opponents are level 6: a hand is played to its result with
// every command taken, and its record replays to the totals shown.
TEST(TableProgram, AutoplayAtTheSightedLevelsPlaysAgainstLevelSixOpponents) {
    for (int level : {5, 6}) {
        SCOPED_TRACE("autoplay level " + std::to_string(level));
        TempDir dir;
        const std::string result = dir.File("result.json");
        std::ofstream(dir.File("play.json")) << R"([
            {"until": {"scene": "GameCScene"}, "timeout": 10},
            {"until": {"class": "MyCard"}, "timeout": 5},
            {"autoplay": )" + std::to_string(level) + R"(},
            {"until": {"frame": "return.png"}, "timeout": 600},
            {"dump": ")" + result + R"("}
        ])";
        const std::string records = dir.File("hands");
        const auto run = RunProgram(kProgram, "--data-dir " + dir.File("data") + " --level 12 --seed 3 --record " +
                                                  records + " --script " + dir.File("play.json"));
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json table = nlohmann::json::parse(Slurp(result))["table"];
        EXPECT_EQ(table["state"], 8);
        EXPECT_EQ(table["refused_commands"], 0);
        EXPECT_GT(table["autoplay_decisions"].get<int>(), 0);
        EXPECT_EQ(table["autoplay"], level);
        std::string error;
        const auto scenario = replay::ParseScenario(Slurp(fs::path(records) / "hand-1.json"), &error);
        ASSERT_TRUE(scenario) << error;
        CGameLogical logic;
        replay::Play(*scenario, logic, [](const replay::Json&) {});
        for (int seat = 0; seat < GAME_PLAYER; ++seat)
            EXPECT_EQ(logic.GetScore()[seat].lScore, table["totals"][seat].get<long long>()) << "seat " << seat;
    }
}

// Keyboard steps reach the table through the script: Escape opens the pause
// menu (nothing on the table takes it at the deal), Enter resumes.
TEST(TableProgram, KeyStepsOpenAndCloseThePauseMenu) {
    TempDir dir;
    std::ofstream(dir.File("keys.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"key": "escape"},
        {"until": {"frame": "regk1.png"}, "timeout": 1},
        {"key": "enter"},
        {"until": {"gone": {"frame": "regk1.png"}}, "timeout": 1}
    ])";
    const auto run = RunProgram(kProgram, "--data-dir " + dir.File("data") + " --level 1 --seed 7 --script " +
                                              dir.File("keys.json"));
    EXPECT_EQ(run.status, 0) << run.err;
}

TEST(TableProgram, TheLevelOptionChoosesTheTable) {
    TempDir dir;
    const std::string dump = dir.File("level.json");
    std::ofstream(dir.File("look.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"dump": ")" + dump + R"("}
    ])";
    auto run = RunProgram(kProgram, "--data-dir " + dir.File("data") + " --level 5 --script " + dir.File("look.json"));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::string text = Slurp(dump);
    EXPECT_NE(text.find("Image/bg_new/bg_gk_name_5.png"), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(text)["table"]["level"], 5);

    run = RunProgram(kProgram, "--data-dir " + dir.File("data") + " --level 13 --headless --frames 5");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("xuezhan: there is no level 13 in guanka.xml (it has 12)"), std::string::npos) << run.err;
}

}  // namespace
