// The statistics in the real program, through the script runner and the
// scene dump: a hand played by autoplay at the table, then, in the next run,
// the main menu's statistics button opens the page, which shows that hand,
// and the back key returns to the main menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"
#include "tests/engine/common/EngineTestSupport.h"

namespace {

using enginetest::TempDir;
using testing_cli::RunProgram;

nlohmann::json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

std::string TextNamed(const nlohmann::json& dump, const std::string& name) {
    for (const auto& node : dump["nodes"])
        if (node["name"] == name) return node["text"].get<std::string>();
    return "<no node " + name + ">";
}

TEST(StatsProgram, AHandAtTheTableShowsOnThePageFromTheMainMenu) {
    TempDir dir;
    const std::string result = dir.File("result.json"), page = dir.File("page.json"), menu = dir.File("menu.json");
    std::ofstream(dir.File("play.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"autoplay": 4},
        {"until": {"frame": "return.png"}, "timeout": 600},
        {"dump": ")" + result + R"("}
    ])";
    auto run = RunProgram(XUEZHAN_PROGRAM, "--data-dir " + dir.File("data") + " --level 1 --seed 7 --script " +
                                               dir.File("play.json"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadJson(result)["table"]["state"], 8);  // the hand is over

    // The next start: the first-start gift's dialog, then the statistics.
    std::ofstream(dir.File("look.json")) << R"([
        {"until": {"scene": "MenuScene"}, "timeout": 20},
        {"until": {"frame": "confirm.png"}, "timeout": 5},
        {"tap": {"frame": "confirm.png"}},
        {"until": {"gone": {"frame": "confirm.png"}}, "timeout": 5},
        {"tap": {"frame": "stats_x.png"}},
        {"until": {"scene": "GameStatsLayer"}, "timeout": 5},
        {"dump": ")" + page + R"("},
        {"key": "back"},
        {"until": {"scene": "MenuScene"}, "timeout": 5},
        {"dump": ")" + menu + R"("}
    ])";
    run = RunProgram(XUEZHAN_PROGRAM, "--data-dir " + dir.File("data") + " --script " + dir.File("look.json"));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json shown = ReadJson(page);
    EXPECT_EQ(shown["scene"], "GameStatsLayer");
    EXPECT_EQ(TextNamed(shown, "hands"), "已玩 1 局");
    EXPECT_EQ(TextNamed(shown, "level_1_hands"), "1");
    EXPECT_EQ(TextNamed(shown, "overall_hands"), "1");
    int points = 0;
    for (const auto& node : shown["nodes"]) points += node["name"] == "coin_point";
    EXPECT_EQ(points, 1);
    EXPECT_EQ(ReadJson(menu)["scene"], "MenuScene");
}

}  // namespace
