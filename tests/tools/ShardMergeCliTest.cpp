// simulate --shard K/N and xuezhan-cli merge: shards are disjoint blocks of
// the run's hands with the run's seeds, and their merge prints exactly the
// summary of the run on one machine, in any order and in stages; summaries
// that do not belong together are refused.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using testing_cli::Result;
using Json = nlohmann::json;

Result RunCli(const std::string& args) { return testing_cli::RunProgram(XUEZHAN_CLI, args); }

class ShardMerge : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests of one process share this name, so each relies on SetUp to clear whatever the
        // one before it left.
        dir_ = fs::temp_directory_path() / ("xuezhan-shards-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Runs simulate with `args`, keeps its summary in a file and answers the file's path.
    std::string Summary(const std::string& name, const std::string& args) {
        const Result run = RunCli("simulate " + args);
        EXPECT_EQ(run.status, 0) << args << "\n" << run.err;
        const fs::path file = dir_ / (name + ".json");
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a merge reads it.
        std::ofstream(file) << run.out;
        // The leading space lets callers join several paths straight onto "merge" without
        // separators.
        return " " + file.string();
    }
    fs::path dir_;
};

// 1001 hands do not divide by four, so the shards differ in size: three of 250 and one of 251.
constexpr const char* kRun = "--hands 1001 --seed 13 --ai 4,3,5,1 --missing-suit --contract --feature 1/3";

TEST_F(ShardMerge, FourShardsMergeIntoExactlyTheSummaryOfOneRun) {
    // The reference for every merge below. Times differ from run to run, so only output without
    // them can be compared byte for byte.
    const Result one = RunCli(std::string("simulate ") + kRun + " --threads 2 --no-timing");
    ASSERT_EQ(one.status, 0) << one.err;
    // Each shard runs with a different number of threads, from 1 to 4, and the reference with 2,
    // so the results must not depend on the thread count.
    std::vector<std::string> shards;
    for (int k = 1; k <= 4; ++k)
        shards.push_back(Summary("s" + std::to_string(k),
                                 std::string(kRun) + " --shard " + std::to_string(k) + "/4 --threads " + std::to_string(k)));

    const Result merged = RunCli("merge --no-timing" + shards[0] + shards[1] + shards[2] + shards[3]);
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, one.out);  // byte for byte
    const Result shuffled = RunCli("merge --no-timing" + shards[3] + shards[1] + shards[0] + shards[2]);
    EXPECT_EQ(shuffled.out, one.out);

    // In stages: two half merges carry their blocks and sums, and merge on.
    const Result front = RunCli("merge" + shards[0] + shards[2]);
    ASSERT_EQ(front.status, 0) << front.err;
    const Json part = Json::parse(front.out);
    EXPECT_EQ(part["hands"], 250 + 250);
    EXPECT_EQ(part["shard"]["blocks"], Json::parse("[[0, 250], [500, 750]]"));
    // The output of a merge is itself the input of the next, so a partial summary has to be
    // accepted wherever a shard's is.
    std::ofstream(dir_ / "front.json") << front.out;
    const Result staged =
        RunCli("merge --no-timing " + (dir_ / "front.json").string() + shards[1] + shards[3]);
    EXPECT_EQ(staged.out, one.out);

    // With the times: the longest shard's seconds, every shard's threads.
    const Result timed = RunCli("merge" + shards[0] + shards[1] + shards[2] + shards[3]);
    const Json summary = Json::parse(timed.out);
    EXPECT_EQ(summary["threads"], 1 + 2 + 3 + 4);
    EXPECT_TRUE(summary.contains("p99_decision_us"));
    // The blocks and sums serve only further merging. Once all hands are covered they are gone, as
    // in the summary of an unsharded run.
    EXPECT_FALSE(summary.contains("shard"));
    EXPECT_FALSE(summary.contains("sums"));
}

TEST_F(ShardMerge, ShardsAreDisjointBlocksAndAShardMayBeEmpty) {
    struct Case {
        int hands;
        const char* shard;
        int first, end;
    };
    // Blocks include their first hand and exclude their end. The bounds are hands * (K - 1) / N
    // and hands * K / N, rounded down: for 10 hands, shard 2/4 runs from 10 / 4 = 2 to 20 / 4 = 5.
    // With 2 hands, shard 1/4 runs from 0 to 0 and is empty.
    const std::vector<Case> cases = {
        {10, "1/4", 0, 2}, {10, "2/4", 2, 5}, {10, "4/4", 7, 10}, {2, "1/4", 0, 0}, {2, "2/4", 0, 1}, {7, "1/1", 0, 7},
    };
    for (const Case& c : cases) {
        const Result run = RunCli("simulate --hands " + std::to_string(c.hands) + " --shard " + c.shard);
        ASSERT_EQ(run.status, 0) << c.shard << run.err;
        const Json out = Json::parse(run.out);
        EXPECT_EQ(out["hands"], c.end - c.first) << c.hands << " " << c.shard;
        EXPECT_EQ(out["shard"]["blocks"], Json::array({Json::array({c.first, c.end})})) << c.shard;
        // A shard also carries the size of the whole run, which its own count of hands does not
        // tell.
        EXPECT_EQ(out["shard"]["run_hands"], c.hands);
    }
    // Hand k of a shard is hand k of the run: its replay is the same.
    EXPECT_EQ(RunCli("simulate --hands 10 --shard 3/4 --print-replay 6").out,
              RunCli("simulate --hands 10 --print-replay 6").out);
    // An empty shard merges in like any other.
    const std::string a = Summary("a", "--hands 2 --shard 1/4 --no-timing");
    const std::string b = Summary("b", "--hands 2 --shard 2/4 --no-timing");
    const std::string c = Summary("c", "--hands 2 --shard 3/4 --no-timing");
    const std::string d = Summary("d", "--hands 2 --shard 4/4 --no-timing");
    // Two hands over four shards give the bounds 0, 0, 1, 1, 2, so the first and third shards are
    // empty and the other two hold one hand each.
    EXPECT_EQ(RunCli("merge --no-timing" + a + b + c + d).out, RunCli("simulate --hands 2 --no-timing").out);
}

TEST_F(ShardMerge, RefusesWhatIsNotOneRunsShards) {
    // This half stays fixed in the cases below. Each other second half covers the right block but
    // changes one option, the seed, the levels or the rules, so that difference alone must cause
    // the refusal.
    const std::string first = Summary("first", "--hands 40 --seed 2 --shard 1/2");
    const std::string second = Summary("second", "--hands 40 --seed 2 --shard 2/2");
    const std::string otherSeed = Summary("seed", "--hands 40 --seed 3 --shard 2/2");
    const std::string otherLevels = Summary("levels", "--hands 40 --seed 2 --ai 3 --shard 2/2");
    const std::string otherRules = Summary("rules", "--hands 40 --seed 2 --three-fan --shard 2/2");
    const std::string whole = Summary("whole", "--hands 40 --seed 2");
    // Cut off after the key, so the file can be read but not parsed. The missing.json used below
    // is never written, which tests the other failure.
    std::ofstream(dir_ / "broken.json") << "{\"hands\": ";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {first + first, "in two of the summaries"},
        {first + otherSeed, "not a part of the same run"},
        {first + otherLevels, "not a part of the same run"},
        {first + otherRules, "not a part of the same run"},
        {first + whole, "not the summary of a shard"},
        {first + " " + (dir_ / "broken.json").string(), "is not JSON"},
        {first + " " + (dir_ / "missing.json").string(), "cannot read"},
        {"", "no summaries"},
        {" --threads 2" + first, "unknown argument"},
    };
    for (const auto& [args, message] : cases) {
        // The argument strings bring their own leading space, and the empty one leaves a bare
        // "merge".
        const Result run = RunCli("merge" + args);
        EXPECT_EQ(run.status, 2) << args;
        EXPECT_NE(run.err.find(message), std::string::npos) << args << "\n" << run.err;
        EXPECT_TRUE(run.out.empty()) << args;
    }
    // The matching halves do merge, so the refusals above come from the mismatches and not from
    // the first file.
    EXPECT_EQ(RunCli("merge" + first + second).status, 0);
    // K must lie between 1 and N, N must not be zero, and both must be plain whole numbers with a
    // slash between them and nothing after.
    for (const char* shard : {"0/4", "5/4", "1/0", "a/b", "1/4x", "1", "-1/4"})
        EXPECT_EQ(RunCli(std::string("simulate --hands 10 --shard ") + shard).status, 2) << shard;
}

}  // namespace
