// Outside bots at the game's table (xuezhan --bot N=CMD): the example bot
// plays its seat through a whole hand, a hostile one is given our robot's
// moves and the hand still ends cleanly, and bad --bot options stop the
// program before it starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"
#include "tests/engine/common/EngineTestSupport.h"

namespace fs = std::filesystem;
using enginetest::TempDir;
using testing_cli::RunProgram;

namespace {

const std::string kProgram = XUEZHAN_PROGRAM;
const std::string kBots = XUEZHAN_BOTS;

// Runs one whole hand in the real program and returns the JSON dumped at its end. The exit status
// is checked with EXPECT, so a failed run still goes on to read whatever dump exists.
nlohmann::json PlayToTheResult(TempDir& dir, const std::string& bots) {
    const std::string result = dir.File("result.json");
    // The stream is a temporary, so the script is flushed and closed at the semicolon, before the
    // program opens it. The result path is spliced in unescaped and must hold no quote or
    // backslash.
    std::ofstream(dir.File("play.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"autoplay": 4},
        {"until": {"frame": "return.png"}, "timeout": 600},
        {"dump": ")" + result + R"("}
    ])";
    const auto run = RunProgram(kProgram, "--data-dir " + dir.File("data") + " --level 2 --seed 11 " + bots +
                                              " --script " + dir.File("play.json"));
    EXPECT_EQ(run.status, 0) << run.err;
    std::ifstream in(result);
    std::stringstream text;
    text << in.rdbuf();
    // A run that wrote no dump yields a null value here, since parsing empty text would throw.
    return text.str().empty() ? nlohmann::json() : nlohmann::json::parse(text.str());
}

TEST(BotTableProgram, TheExampleBotPlaysItsSeatToTheResult) {
    TempDir dir;
    const nlohmann::json dump = PlayToTheResult(dir, "--bot 2=" + kBots + "/example_bot.py --bot-timeout 20000");
    ASSERT_TRUE(dump.contains("bots"));
    ASSERT_EQ(dump["bots"].size(), 1u);
    const nlohmann::json& bot = dump["bots"][0];
    EXPECT_EQ(bot["seat"], 2);
    EXPECT_GT(bot["decisions"].get<int>(), 3);
    EXPECT_EQ(bot["late"].get<int>() + bot["invalid"].get<int>() + bot["gone"].get<int>(), 0) << bot;
    // Empty because the bot had not ended when the dump was written.
    EXPECT_EQ(bot["ended"], "");
    EXPECT_EQ(dump["table"]["state"], 8);  // the hand is over
    EXPECT_EQ(dump["table"]["refused_commands"], 0);
}

TEST(BotTableProgram, AHostileBotGetsOurRobotsMovesAndTheHandEnds) {
    TempDir dir;
    // The escaped space keeps script and argument in one shell word: the option's value is
    // "3=.../exit_bot.py 1", which is split into words only afterwards.
    const nlohmann::json dump = PlayToTheResult(dir, "--bot 1=" + kBots + "/test/garbage_bot.py --bot 3=" + kBots +
                                                         "/test/exit_bot.py\\ 1 --bot-timeout 5000");
    ASSERT_EQ(dump["bots"].size(), 2u);
    // Entries are expected in seat order: seat 1 first, then seat 3.
    const nlohmann::json& garbage = dump["bots"][0];
    const nlohmann::json& leaving = dump["bots"][1];
    EXPECT_GT(garbage["invalid"].get<int>(), 0) << garbage;
    // Each question got an unusable answer, none late or unanswered. The check above rules out 0
    // == 0.
    EXPECT_EQ(garbage["invalid"], garbage["decisions"]);
    EXPECT_GT(leaving["gone"].get<int>(), 0) << leaving;
    // The 3 is the process's exit status, not its seat.
    EXPECT_EQ(leaving["ended"], "exited with status 3");
    EXPECT_EQ(dump["table"]["state"], 8);
    EXPECT_EQ(dump["table"]["refused_commands"], 0);
}

TEST(BotTableProgram, BadBotOptionsStopTheProgram) {
    TempDir dir;
    // In turn: seats outside 1 to 3, no "=", an empty command, an unclosed quote (the shell strips
    // only the outer pair), a program that cannot be started, a zero timeout.
    for (const std::string& option : {std::string("--bot 0=bot"), std::string("--bot 4=bot"), std::string("--bot 2"),
                                      std::string("--bot 2="), std::string("--bot \"2=bot 'open\""),
                                      std::string("--bot 2=/nonexistent/bot"), std::string("--bot-timeout 0")}) {
        // One headless frame keeps the run short should an option be accepted, and the status
        // check then fails.
        const auto run = RunProgram(kProgram, "--headless --frames 1 --data-dir " + dir.File("data") + " " + option);
        EXPECT_EQ(run.status, 2) << option << "\n" << run.err;
        EXPECT_NE(run.err.find("xuezhan: "), std::string::npos) << option;
    }
}

}  // namespace
