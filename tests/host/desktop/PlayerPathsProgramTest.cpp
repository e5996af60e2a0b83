// What a new player meets first, through the script interface as a player
// drives the game: the keys on the main menu and its quit question, the
// settings screen's way back, a locked level's message and the table's coin
// video, which ends at the running table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"
#include "tests/engine/common/EngineTestSupport.h"

using enginetest::TempDir;
using testing_cli::RunProgram;

namespace {

const std::string kProgram = XUEZHAN_PROGRAM;

nlohmann::json Load(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// Whether a drawn node of the dump has that text (or that class).
bool Shows(const nlohmann::json& dump, const std::string& field, const std::string& value) {
    for (const auto& node : dump["nodes"])
        if (node.contains(field) && node[field] == value) return true;
    return false;
}

TEST(PlayerPathsProgram, EscapeOnTheMainMenuClosesTheGiftThenAsksBeforeQuitting) {
    TempDir dir;
    const std::string gift = dir.File("gift.json"), asked = dir.File("asked.json"), kept = dir.File("kept.json");
    const std::string steps = R"([
        {"until": {"scene": "MenuScene"}, "timeout": 10},
        {"until": {"text": "今日免费赠送金币2000"}, "timeout": 2},
        {"key": "escape"},
        {"until": {"gone": {"text": "今日免费赠送金币2000"}}, "timeout": 1},
        {"dump": ")" + gift + R"("},
        {"key": "escape"},
        {"until": {"text": "退出游戏？"}, "timeout": 1},
        {"dump": ")" + asked + R"("},
        {"key": "escape"},
        {"until": {"gone": {"text": "退出游戏？"}}, "timeout": 1},
        {"tap": {"frame": "gameset1_x.png"}},
        {"until": {"scene": "SetScene"}, "timeout": 5},
        {"key": "escape"},
        {"until": {"scene": "MenuScene"}, "timeout": 5},
        {"dump": ")" + kept + R"("},
        {"key": "back"},
        {"until": {"text": "退出游戏？"}, "timeout": 1},
        {"key": "enter"})";
    std::ofstream(dir.File("quit.json")) << steps + "]";
    // One step more after the confirm: the game has ended by then.
    std::ofstream(dir.File("after.json")) << steps + R"(, {"advance": 0.1}])";
    const std::string args = "--headless --script ";
    const auto run = RunProgram(kProgram, args + dir.File("quit.json") + " --data-dir " + dir.File("data"));
    ASSERT_EQ(run.status, 0) << run.err;
    // The gift is kept and the balance shows on the menu.
    EXPECT_TRUE(Shows(Load(gift), "text", "金币：3000"));
    EXPECT_TRUE(Shows(Load(asked), "class", "GameMessage"));
    EXPECT_TRUE(Shows(Load(kept), "class", "MenuScene"));
    EXPECT_FALSE(Shows(Load(kept), "text", "退出游戏？"));
    const auto after = RunProgram(kProgram, args + dir.File("after.json") + " --data-dir " + dir.File("fresh"));
    EXPECT_EQ(after.status, 3);
    EXPECT_NE(after.err.find("ended"), std::string::npos) << after.err;
}

TEST(PlayerPathsProgram, ALockedLevelSaysWhichLevelUnlocksIt) {
    TempDir dir;
    std::ofstream(dir.File("map.json")) << R"([
        {"until": {"scene": "MenuScene"}, "timeout": 10},
        {"key": "enter"},
        {"tap": {"frame": "djcg1_x.png"}},
        {"until": {"scene": "GuanKaScene"}, "timeout": 10},
        {"tap": {"frame": "gk_un_pay.png", "index": 3}},
        {"until": {"text": "完成第4关后解锁"}, "timeout": 1},
        {"drag": {"from": [600, 300], "to": [250, 300]}},
        {"advance": 0.6},
        {"tap": {"frame": "gk_un_pay.png", "index": 0}},
        {"until": {"text": "完成第1关后解锁"}, "timeout": 1},
        {"advance": 2.5},
        {"until": {"gone": {"text": "完成第1关后解锁"}}, "timeout": 1},
        {"until": {"scene": "GuanKaScene"}, "timeout": 1}
    ])";
    const auto run = RunProgram(kProgram, "--headless --data-dir " + dir.File("data") + " --script " + dir.File("map.json"));
    EXPECT_EQ(run.status, 0) << run.err;
}

// The coins video asked for from the table's button: after the reward's
// dialog the hand runs on, no pause menu in sight.
TEST(PlayerPathsProgram, TheTablesCoinVideoEndsAtTheRunningTable) {
    TempDir dir;
    const std::string end = dir.File("end.json");
    std::ofstream(dir.File("video.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"tap": {"frame": "btn_coin_1.png"}},
        {"until": {"text": "完整观看视频可获得2000枚游戏币"}, "timeout": 1},
        {"key": "enter"},
        {"advance": 3},
        {"until": {"frame": "confirm.png"}, "timeout": 5},
        {"key": "enter"},
        {"advance": 0.5},
        {"dump": ")" + end + R"("}
    ])";
    const auto run = RunProgram(kProgram, "--headless --level 1 --seed 7 --host-video-seconds 1 --data-dir " +
                                              dir.File("data") + " --script " + dir.File("video.json"));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json dump = Load(end);
    EXPECT_FALSE(dump["paused"].get<bool>()) << dump["paused"];
    EXPECT_FALSE(Shows(dump, "class", "GamePause"));
    EXPECT_FALSE(Shows(dump, "class", "GameMessage"));
    EXPECT_TRUE(Shows(dump, "frame", "pause.png"));  // the table's own buttons are back
}

}  // namespace
