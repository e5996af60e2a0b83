// xuezhan-cli arena: the example bot plays clean hands whose records replay to
// the totals counted; hostile bots (garbage, too slow, silent, gone) get the
// fallback, counted per seat, and break nothing; commands are never run by a
// shell; shards of an arena merge into the whole run.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Classes/Logic/GameLogical.h"
#include "engine/base/Log.h"
#include "tests/common/RunProgram.h"
#include "tools/cli/Replay.h"

namespace {

namespace fs = std::filesystem;
using testing_cli::Result;
using Json = nlohmann::json;

const std::string kBots = XUEZHAN_BOTS;

Result RunCli(const std::string& args) { return testing_cli::RunProgram(XUEZHAN_CLI, args); }

// The process id keeps test processes running at the same time apart, and remove_all clears what
// an earlier process with the same id left. Callers delete the folder themselves at the end, so a
// test stopped by an ASSERT leaves it in place.
fs::path TempFolder(const std::string& name) {
    const fs::path dir = fs::temp_directory_path() / ("xuezhan-arena-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A file that cannot be opened gives an empty string, not an error, so the caller has to check
// what it makes of the text.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ArenaCli, TheExampleBotPlaysCleanHandsThatReplay) {
    const fs::path records = TempFolder("records");
    // Seat 0 is not named, and the run reports level 4 for it below. The long bot timeout keeps a
    // busy machine from causing late answers, which would break the expectation of zero fallbacks.
    const Result run = RunCli("arena --seat 1=" + kBots + "/example_bot.py --seat 3=" + kBots +
                              "/example_bot.py --seat 2=level:2 --hands 300 --seed 8 --missing-suit --threads 3"
                              " --bot-timeout 20000 --shard 1/1 --record " + records.string());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const Json out = Json::parse(run.out);
    EXPECT_EQ(out["hands"], 300);
    EXPECT_EQ(out["ai"], Json::parse(R"([4, "bot", 2, "bot"])"));
    EXPECT_EQ(out["fallbacks"], 0);
    EXPECT_EQ(out["invariant_violations"], 0);
    EXPECT_EQ(out["refused_commands"], 0);
    EXPECT_EQ(out["false_wins"], 0);
    for (int seat : {1, 3}) {
        const Json& one = out["seats"][seat];
        EXPECT_EQ(one["bot"], kBots + "/example_bot.py");
        // More than 3000 decisions in 300 hands means over ten a hand on average, so a bot that
        // was hardly consulted would fail here even with no fallbacks.
        EXPECT_GT(one["decisions"].get<int>(), 300 * 10);
        EXPECT_EQ(one["fallbacks"], Json::parse(R"({"late": 0, "invalid": 0, "gone": 0})"));
        EXPECT_GT(one["wins"].get<int>(), 50);
    }
    EXPECT_FALSE(out["seats"][0].contains("bot"));

    // Every hand's record replays through the rules engine to its end, and
    // the totals add up to the run's exact sums.
    engine::SetLogToStandardError(false);
    std::array<long long, GAME_PLAYER> totals{};
    for (int hand = 0; hand < 300; ++hand) {
        std::string error;
        const auto scenario = replay::ParseScenario(Slurp(records / ("hand-" + std::to_string(hand) + ".json")), &error);
        // The scenario is dereferenced below, so a record that does not parse must stop the test
        // here.
        ASSERT_TRUE(scenario) << hand << ": " << error;
        // Each hand gets a new logic object, so no score or state carries over from the hand
        // before.
        CGameLogical logic;
        replay::Play(*scenario, logic, [](const replay::Json&) {});
        // The scores are added only for a finished hand. A record that stopped early would
        // otherwise show up just as a wrong total, without naming the hand.
        ASSERT_EQ(logic.sysPhase, PhaseSetOver) << "hand " << hand;
        for (int seat = 0; seat < GAME_PLAYER; ++seat) totals[seat] += logic.GetScore()[seat].lScore;
    }
    for (int seat = 0; seat < GAME_PLAYER; ++seat)
        EXPECT_EQ(totals[seat], out["sums"]["seats"][seat]["total"].get<long long>()) << "seat " << seat;
    fs::remove_all(records);
}

TEST(ArenaCli, HostileBotsGetTheFallbackAndAreCounted) {
    struct Case {
        std::string bot;
        std::string timeoutMs;
        std::string counter;  // the only kind of fallback it may cause
    };
    // The timeouts keep the causes apart: short where lateness is wanted, 5000 where a late answer
    // would blur the count. The single quotes around slow_bot.py pass through our shell's double
    // quotes untouched, so the arena itself must remove them and split off the argument 0.3.
    const std::vector<Case> cases = {
        {"test/garbage_bot.py", "5000", "invalid"},
        {"'test/slow_bot.py' 0.3", "100", "late"},
        {"test/silent_bot.py", "60", "late"},
        {"test/exit_bot.py 4", "5000", "gone"},
    };
    for (const Case& c : cases) {
        // The seat's command is one argument of our shell line: quoted here.
        const Result run = RunCli("arena --seat \"1=" + kBots + "/" + c.bot + "\" --hands 3 --seed 5 --missing-suit" +
                                  " --bot-timeout " + c.timeoutMs + " --no-timing");
        ASSERT_EQ(run.status, 0) << c.bot << "\n" << run.err;
        const Json out = Json::parse(run.out);
        EXPECT_EQ(out["invariant_violations"], 0) << c.bot;
        EXPECT_EQ(out["refused_commands"], 0) << c.bot;
        EXPECT_EQ(out["false_wins"], 0) << c.bot;
        const Json& fallbacks = out["seats"][1]["fallbacks"];
        EXPECT_GT(fallbacks[c.counter].get<int>(), 0) << c.bot;
        // Seat 1 is the only bot, so equality with the overall count means the other two counters
        // are zero. With 7 late and 1 invalid, the total of 8 would not match 7.
        EXPECT_EQ(out["fallbacks"], fallbacks[c.counter]) << c.bot << ": " << fallbacks;
        EXPECT_NE(run.err.find("xuezhan-cli arena: seat 1: "), std::string::npos) << c.bot << "\n" << run.err;
    }
    // The bots' standard error reaches ours with the seat's name, cleaned of
    // terminal control bytes.
    const Result garbage = RunCli("arena --seat 2=" + kBots + "/test/garbage_bot.py --hands 1 --no-timing");
    ASSERT_EQ(garbage.status, 0) << garbage.err;
    EXPECT_NE(garbage.err.find("[seat 2] garbage bot ?[31mred?[0m ?bell\n"), std::string::npos) << garbage.err;
    // The whole of standard error is searched, so a control byte outside the expected line fails
    // too.
    EXPECT_EQ(garbage.err.find('\x1b'), std::string::npos);
    EXPECT_EQ(garbage.err.find('\a'), std::string::npos);
}

TEST(ArenaCli, RefusesBadSeatsAndRunsNoShell) {
    const fs::path dir = TempFolder("shell");
    const std::string marker = (dir / "ran").string();
    // The inner double quotes and the escaped dollar sign keep our own shell from acting on these
    // strings, so the marker file could only come from a shell started by the arena. The last case
    // puts a newline in an option name, which the error must still report on one line.
    const std::vector<std::string> bad = {
        "--seat 4=level:4",
        "--seat 1=level:256",
        "--seat 1=level:7",  // no robot has that level
        "--seat 1=level:x",
        "--seat '1='",
        "--seat \"1=bot 'open\"",
        "--seat 1=/nonexistent/bot",
        "--seat \"1=/bin/true; touch " + marker + "\"",
        "--seat \"1=\\$(touch " + marker + ")\"",
        "--bot-timeout 0",
        "--hands 0",
        "--threads x",
        "\"--bad\nline\"",
    };
    // The valid --hands 1 comes last, so "--hands 0" has to be refused even though a good value
    // follows it.
    for (const std::string& args : bad) {
        const Result run = RunCli("arena " + args + " --hands 1");
        EXPECT_EQ(run.status, 2) << args << "\n" << run.err;
        EXPECT_NE(run.err.find("xuezhan-cli arena: "), std::string::npos) << args;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << args << ": " << run.err;
        EXPECT_TRUE(run.out.empty()) << args;
    }
    EXPECT_FALSE(fs::exists(marker)) << "a bot's command went through a shell";
    fs::remove_all(dir);
}

TEST(ArenaCli, ShardsOfAnArenaMergeIntoTheWholeRun) {
    const fs::path dir = TempFolder("shards");
    // Timing differs from run to run, so it is switched off here and in the merge to let the
    // outputs be compared as text.
    const std::string args = "arena --seat 0=" + kBots + "/example_bot.py --hands 90 --seed 3 --bot-timeout 20000 --no-timing";
    const Result whole = RunCli(args);
    ASSERT_EQ(whole.status, 0) << whole.err;
    std::string files;
    for (int k = 1; k <= 3; ++k) {
        const Result part = RunCli(args + " --shard " + std::to_string(k) + "/3");
        ASSERT_EQ(part.status, 0) << part.err;
        const fs::path file = dir / ("shard-" + std::to_string(k) + ".json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // merge reads it.
        std::ofstream(file) << part.out;
        files += " " + file.string();
    }
    const Result merged = RunCli("merge --no-timing" + files);
    ASSERT_EQ(merged.status, 0) << merged.err;
    // The comparison is byte for byte, so key order and number formatting must agree as well as
    // the sums.
    EXPECT_EQ(merged.out, whole.out);
    fs::remove_all(dir);
}

}  // namespace
