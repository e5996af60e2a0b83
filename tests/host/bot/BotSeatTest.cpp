// Outside bot processes and the seats they play: commands split without a
// shell, lines carried both ways with bounded length, deadlines kept, ended
// bots told apart from slow ones and stopped; a seat answers from its bot, or
// with the fallback once the answer is late, wrong or missing, and a short
// wait slice leaves the question open instead of blocking.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "host/bot/BotProcess.h"
#include "host/bot/BotSeat.h"

namespace {

using bot_host::BotProcess;
using bot_host::BotSeat;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kBots = XUEZHAN_BOTS;

TEST(BotCommand, IsSplitWithoutAShell) {
    struct Case {
        const char* text;
        std::vector<std::string> words;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"bot.py", {"bot.py"}},
        {"  python3   bot.py\t--fast ", {"python3", "bot.py", "--fast"}},
        {"bot 'two words' \"and \\\"three\\\"\"", {"bot", "two words", "and \"three\""}},
        {"bot a\\ b 'it'\"'\"'s'", {"bot", "a b", "it's"}},
        {"bot ''", {"bot", ""}},
        // no shell: these reach the program as they are
        {"bot; rm -rf x", {"bot;", "rm", "-rf", "x"}},
        {"bot $(id) `id` > out *", {"bot", "$(id)", "`id`", ">", "out", "*"}},
        {"~/bot $HOME", {"~/bot", "$HOME"}},
        // refused
        {"", {}},
        {"   ", {}},
        {"bot 'open", {}},
        {"bot \"open", {}},
        {"'' arg", {}},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto words = bot_host::SplitCommand(c.text, &error);
        if (c.words.empty()) {
            EXPECT_FALSE(words) << c.text;
            EXPECT_FALSE(error.empty()) << c.text;
        } else {
            ASSERT_TRUE(words) << c.text << ": " << error;
            EXPECT_EQ(*words, c.words) << c.text;
        }
    }
}

std::unique_ptr<BotProcess> Start(const std::vector<std::string>& argv) {
    std::string error;
    auto process = BotProcess::Start(argv, "test", &error);
    EXPECT_TRUE(process) << error;
    return process;
}

TEST(BotProcess, CarriesLinesAndKeepsTheirLengthBounded) {
    auto cat = Start({"cat"});
    ASSERT_TRUE(cat);
    std::string line;
    cat->Send(R"({"type":"start"})");
    ASSERT_EQ(cat->ReadLine(Clock::now() + 5s, &line), BotProcess::Read::Line);
    EXPECT_EQ(line, R"({"type":"start"})");
    // An over-long line comes cut just past the limit; the next one is whole.
    cat->Send(std::string(3 * bot_host::kMaxLineBytes, 'x'));
    cat->Send("after");
    ASSERT_EQ(cat->ReadLine(Clock::now() + 5s, &line), BotProcess::Read::Line);
    EXPECT_EQ(line.size(), bot_host::kMaxLineBytes + 1);
    ASSERT_EQ(cat->ReadLine(Clock::now() + 5s, &line), BotProcess::Read::Line);
    EXPECT_EQ(line, "after");
    cat->Stop();
    EXPECT_FALSE(cat->Open());
}

TEST(BotProcess, KeepsDeadlinesAndTellsHowABotEnded) {
    {
        auto silent = Start({"sleep", "30"});
        ASSERT_TRUE(silent);
        std::string line;
        const auto start = Clock::now();
        EXPECT_EQ(silent->ReadLine(start + 100ms, &line), BotProcess::Read::Timeout);
        const auto waited = Clock::now() - start;
        EXPECT_GE(waited, 100ms);
        EXPECT_LT(waited, 3s);
        // Stopping a bot that ignores its closed input kills it at once.
        silent->Stop();
        EXPECT_LT(Clock::now() - start, 5s);
        EXPECT_EQ(silent->Ended(), "killed by signal 9");
    }
    {
        auto leaving = Start({"sh", "-c", "exit 3"});
        ASSERT_TRUE(leaving);
        std::string line;
        EXPECT_EQ(leaving->ReadLine(Clock::now() + 5s, &line), BotProcess::Read::Closed);
        EXPECT_EQ(leaving->Ended(), "exited with status 3");
        leaving->Send("nobody reads this");  // no SIGPIPE, no error
    }
    std::string error;
    EXPECT_FALSE(BotProcess::Start({"/nonexistent/bot"}, "test", &error));
    EXPECT_NE(error.find("/nonexistent/bot"), std::string::npos) << error;
}

TEST(BotProcess, HoldsNoneOfOurFiles) {
    // Of our open files the bot holds only its standard streams.
    std::FILE* ours = std::tmpfile();
    ASSERT_TRUE(ours);
    auto lister = Start({"sh", "-c", "ls /proc/self/fd | sort -n | tr '\\n' ' '; echo"});
    ASSERT_TRUE(lister);
    std::string line;
    ASSERT_EQ(lister->ReadLine(Clock::now() + 5s, &line), BotProcess::Read::Line);
    EXPECT_EQ(line, "0 1 2 3 ") << "(3 is ls's own listing)";
    std::fclose(ours);
}

class QuietLog : public ::testing::Environment {
public:
    void SetUp() override { engine::SetLogToStandardError(false); }
};
const auto* const kQuietLog = ::testing::AddGlobalTestEnvironment(new QuietLog);

struct Table {
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
    CGameLogical logic;
    RobotRelay relay{logic};
    Table() {
        logic.SetSettingsStore(store.get());
        logic.OnInit(false, false, true, GFXY_JIAJIAYOU);
        logic.Random().SetSeed(99);
        logic.OnTableStatusToPlaying();
        logic.OnSceneStatusToPlaying(0, 1);
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, 4);
    }
};

std::unique_ptr<BotSeat> Seat(const std::vector<std::string>& argv, std::chrono::milliseconds limit,
                              std::chrono::milliseconds slice) {
    std::string error;
    auto seat = BotSeat::Start({argv, "seat", limit, slice}, &error);
    EXPECT_TRUE(seat) << error;
    return seat;
}

// Plays the hand to its end with `bot` at the dealer's seat, asking again
// while the seat answers "not yet"; answers how many times it did.
int PlayOut(Table& table, BotSeat& bot) {
    const std::uint8_t seat = table.logic.m_nBanker;
    table.relay.SetOutside(seat, &bot);
    int notYet = 0;
    for (int step = 0; step < 2000 && table.logic.sysPhase != PhaseSetOver; ++step) {
        const std::optional<RelayMove> move = table.relay.Decide();
        if (!move) {
            EXPECT_TRUE(table.relay.OutsidePending());
            ++notYet;
            continue;
        }
        EXPECT_EQ(table.relay.Send(*move), 1);
    }
    EXPECT_EQ(table.logic.sysPhase, PhaseSetOver);
    return notYet;
}

TEST(BotSeat, PlaysFromItsBotAndFallsBackWhenItFails) {
    {
        Table table;
        auto bot = Seat({kBots + "/example_bot.py"}, 10s, 10s);
        ASSERT_TRUE(bot);
        EXPECT_EQ(PlayOut(table, *bot), 0);
        EXPECT_GT(bot->Counts().decisions, 5u);
        EXPECT_EQ(bot->Counts().Fallbacks(), 0u) << (bot->Problems().empty() ? "" : bot->Problems()[0]);
    }
    struct Case {
        const char* script;
        std::vector<std::string> args;
        std::uint64_t bot_host::BotCounts::*counter;
        std::chrono::milliseconds limit;  // the quick ones get time to start up
    };
    const std::vector<Case> cases = {
        {"garbage_bot.py", {}, &bot_host::BotCounts::invalid, 5s},
        {"silent_bot.py", {}, &bot_host::BotCounts::late, 60ms},
        {"exit_bot.py", {"2"}, &bot_host::BotCounts::gone, 5s},
    };
    for (const Case& c : cases) {
        Table table;
        std::vector<std::string> argv = {kBots + "/test/" + c.script};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto bot = Seat(argv, c.limit, c.limit);
        ASSERT_TRUE(bot);
        EXPECT_EQ(PlayOut(table, *bot), 0) << c.script;
        const bot_host::BotCounts& counts = bot->Counts();
        EXPECT_GT(counts.*c.counter, 0u) << c.script;
        EXPECT_EQ(counts.Fallbacks(), counts.*c.counter) << c.script;
        EXPECT_FALSE(bot->Problems().empty()) << c.script;
    }
}

TEST(BotSeat, AShortSliceLeavesTheQuestionOpenUntilTheAnswer) {
    Table table;
    // Each of its answers takes 0.3 s; the seat waits 5 ms per ask.
    auto bot = Seat({"python3", "-c",
                     "import json,sys,time\n"
                     "for l in sys.stdin:\n"
                     "  m=json.loads(l)\n"
                     "  if m['type']=='decide':\n"
                     "    time.sleep(0.3); print(json.dumps({'id':m['id'],'choice':0}),flush=True)\n"},
                    5s, 5ms);
    ASSERT_TRUE(bot);
    const std::uint8_t seat = table.logic.m_nBanker;
    table.relay.SetOutside(seat, bot.get());
    const auto start = Clock::now();
    const std::optional<RelayMove> first = table.relay.Decide();
    EXPECT_LT(Clock::now() - start, 200ms);  // did not wait for the bot
    EXPECT_FALSE(first);
    EXPECT_TRUE(table.relay.OutsidePending());
    std::optional<RelayMove> move;
    while (!(move = table.relay.Decide()) && Clock::now() - start < 10s) {
    }
    ASSERT_TRUE(move);
    EXPECT_EQ(bot->Counts().decisions, 1u);  // one question, asked once
    EXPECT_EQ(bot->Counts().Fallbacks(), 0u);
    EXPECT_EQ(table.relay.Send(*move), 1);
}

}  // namespace
