// xuezhan-cli simulate: its JSON summary, its exit status and its refusals of
// bad arguments.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"

namespace {

using testing_cli::Result;

Result RunCli(const std::string& args) { return testing_cli::RunProgram(XUEZHAN_CLI, args); }

TEST(SimulateCli, PrintsTheSummaryOfCleanHands) {
    const Result result = RunCli("simulate --hands 200 --seed 5 --ai 4,2,2,2 --missing-suit --contract --threads 2");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    // The ordered type keeps the keys as printed, so the comparison below checks their order as
    // well as their names; plain nlohmann::json would sort them.
    const auto out = nlohmann::ordered_json::parse(result.out);
    std::vector<std::string> keys;
    for (const auto& item : out.items()) keys.push_back(item.key());
    const std::vector<std::string> expected = {"hands",  "seconds", "hands_per_second", "threads", "seed", "ai",
                                               "rules",  "end_reasons", "seats", "false_wins", "refused_commands",
                                               "invariant_violations", "max_decision_us", "p99_decision_us"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(out["hands"], 200);
    EXPECT_EQ(out["threads"], 2);
    EXPECT_EQ(out["ai"], nlohmann::json::array({4, 2, 2, 2}));
    EXPECT_EQ(out["rules"]["missing_suit"], true);
    EXPECT_EQ(out["rules"]["contract"], true);
    // Each of the 200 hands must end for one of these two reasons, for instance 150 and 50; a hand
    // counted under another reason leaves the sum short.
    EXPECT_EQ(out["end_reasons"]["END_HU"].get<int>() + out["end_reasons"]["END_NO_CARD"].get<int>(), 200);
    ASSERT_EQ(out["seats"].size(), 4u);
    double meanSum = 0;
    for (const auto& seat : out["seats"]) {
        for (const char* key : {"wins", "self_drawn", "dealt_in", "mean_total", "hua_zhu", "no_jiao",
                                "mean_fan_of_wins"})
            EXPECT_TRUE(seat.contains(key)) << key;
        meanSum += seat["mean_total"].get<double>();
    }
    EXPECT_NEAR(meanSum, 0.0, 0.01);  // every hand's totals add up to zero
    EXPECT_EQ(out["false_wins"], 0);
    EXPECT_EQ(out["refused_commands"], 0);
    EXPECT_EQ(out["invariant_violations"], 0);
}

TEST(SimulateCli, PrintedReplayPlaysTheHand) {
    // Hands are numbered from 0, so 7 is the eighth of the ten.
    const Result printed = RunCli("simulate --hands 10 --seed 3 --ai 3 --print-replay 7");
    ASSERT_EQ(printed.status, 0) << printed.err;
    // mkstemp writes the chosen name over the six X's, so this must be a writable array, and it
    // must run before the path goes into the replay command.
    char path[] = "/tmp/xuezhan-simulate-replay-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_EQ(write(fd, printed.out.data(), printed.out.size()), static_cast<ssize_t>(printed.out.size()));
    close(fd);
    const Result replayed = RunCli(std::string("replay ") + path);
    // Removed before the status is asserted, because a failed ASSERT returns at once and would
    // leave the file behind.
    std::remove(path);
    ASSERT_EQ(replayed.status, 0) << replayed.err;
    // Dropping the final newline lets rfind find the one before the last line: "a\nb\n" becomes
    // "a\nb", then "b". With a single line rfind gives npos, and npos + 1 wraps to 0, which keeps
    // the whole line.
    std::string last = replayed.out.substr(0, replayed.out.size() - 1);
    last = last.substr(last.rfind('\n') + 1);
    const auto line = nlohmann::json::parse(last);
    EXPECT_EQ(line["robot"], true);
    EXPECT_EQ(line["state"]["phase"], 4);  // the hand is over
}

TEST(SimulateCli, BadArgumentsGetOneLineAndStatusTwo) {
    // Several cases sit just past a limit: 256 would become 0 if narrowed to a byte before its
    // check, 3/2 is a fraction above one, and replay 5 is one past the last of hands 0 to 4.
    const char* cases[] = {
        "simulate",
        "simulate --hands",
        "simulate --hands 0",
        "simulate --hands ten",
        "simulate --hands 5 --ai 4,4",
        "simulate --hands 5 --ai 256",
        "simulate --hands 5 --ai 9",
        "simulate --hands 5 --ai 6,3,7,3",
        "simulate --hands 5 --feature 3/2",
        "simulate --hands 5 --feature 1",
        "simulate --hands 5 --threads -1",
        "simulate --hands 5 --seed -3",
        "simulate --hands 5 --fast",
        "simulate --hands 5 --print-replay 5",
    };
    for (const char* args : cases) {
        const Result result = RunCli(args);
        EXPECT_EQ(result.status, 2) << args;
        EXPECT_TRUE(result.out.empty()) << args;
        // Exactly one newline means the message is a single finished line, with no usage text
        // after it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << args << ": " << result.err;
        // With position 0, rfind tries only the start of the text, so this is a prefix test.
        EXPECT_EQ(result.err.rfind("xuezhan-cli simulate: ", 0), 0u) << args << ": " << result.err;
    }
    EXPECT_EQ(RunCli("simulate --help").status, 0);
}

}  // namespace
