// xuezhan-cli review: the coach's lines for a recorded hand, their
// consistency with the record and with each other, reproducibility, the page
// it writes, and its refusals of bad input.
#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"

namespace {

using testing_cli::Result;

const std::string kHand = std::string(XUEZHAN_FIXTURES) + "/review/kongs_and_a_pass.json";

Result RunCli(const std::string& args) { return testing_cli::RunProgram(XUEZHAN_CLI, args); }

// Every line must be a whole JSON value. The parser throws on an empty or broken line, which fails
// the calling test.
std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// Answers the parsed lines of a review that must succeed without a word on stderr. The checks do
// not stop the caller, so after a failed run the output is still parsed and returned.
std::vector<nlohmann::json> Review(const std::string& args) {
    const Result result = RunCli("review " + args);
    EXPECT_EQ(result.status, 0) << args << "\n" << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    return Lines(result.out);
}

// Answers a pointer into `line`, valid only while that object lives, or null when no option has
// this choice. Callers must check it before reading the mean.
const nlohmann::json* OptionNamed(const nlohmann::json& line, const std::string& choice) {
    for (const auto& option : line["options"]) {
        if (option["choice"] == choice) return &option;
    }
    return nullptr;
}

TEST(ReviewCli, EachDecisionOfTheSeatComparesTheChoiceMadeWithTheCoachsAndTheSummaryAddsThemUp) {
    const std::vector<nlohmann::json> lines = Review(kHand);
    // Four decisions and the summary at the least. Stopping here also keeps back() and end() - 1
    // below valid, and the divisions by the number of decisions away from zero.
    ASSERT_GE(lines.size(), 5u);
    nlohmann::json record;
    std::ifstream(kHand) >> record;

    // The summary is the last line; the lines before it are the decisions, in the order printed.
    const nlohmann::json& summary = lines.back()["summary"];
    const std::vector<nlohmann::json> decisions(lines.begin(), lines.end() - 1);
    int agreed = 0;
    double total = 0, largest = 0;
    std::set<std::string> questions;
    for (const auto& d : decisions) {
        SCOPED_TRACE(d.dump());
        // A command of seat 0 in the record, at that step.
        const auto& command = record["commands"][d["step"].get<int>()];
        // A decision's step is an index into the record's commands, and the first element of a
        // command is the seat that gave it.
        EXPECT_EQ(command[0], 0);
        EXPECT_EQ(d["seat"], 0);
        questions.insert(d["question"]);
        ASSERT_GE(d["options"].size(), 2u);
        const nlohmann::json* played = OptionNamed(d, d["played"]);
        const nlohmann::json* coach = OptionNamed(d, d["coach"]);
        // Both pointers are read below, so a choice that is not among the options must end the
        // test here.
        ASSERT_TRUE(played && coach);
        // The coach takes the best mean; the loss is its lead over the choice made.
        for (const auto& option : d["options"]) EXPECT_LE(option["mean"].get<double>(), (*coach)["mean"].get<double>());
        // The loss is checked against the difference of the printed means. A gap of 0.01 passes
        // and one of 0.02 fails.
        EXPECT_NEAR(d["loss"].get<double>(), (*coach)["mean"].get<double>() - (*played)["mean"].get<double>(), 0.011);
        EXPECT_GE(d["loss"].get<double>(), 0.0);
        EXPECT_EQ(d["agree"], d["played"] == d["coach"]);
        // Agreement must give a loss of exactly zero, without tolerance. Where the choices differ,
        // the loss may still be zero, but its error must be positive.
        if (d["agree"]) EXPECT_EQ(d["loss"], 0.0);
        else EXPECT_GT(d["loss_error"].get<double>(), 0.0);
        EXPECT_GT(d["deals"].get<int>(), 0);
        // Options are distinct.
        std::set<std::string> names;
        for (const auto& option : d["options"]) names.insert(option["choice"]);
        // The set drops repeated names, so it is smaller than the list as soon as two options
        // share a choice.
        EXPECT_EQ(names.size(), d["options"].size());
        agreed += d["agree"].get<bool>();
        total += d["loss"].get<double>();
        largest = std::max(largest, d["loss"].get<double>());
    }
    // The fixture holds a missing suit, discards, and claims (kongs and a pass).
    EXPECT_EQ(questions, (std::set<std::string>{"missing_suit", "turn", "claim"}));
    // Neither --seat nor --all was given, so this also fixes the default: seat 0 alone.
    EXPECT_EQ(summary["seats"], nlohmann::json::array({0}));
    EXPECT_EQ(summary["decisions"], decisions.size());
    EXPECT_EQ(summary["agreed"], agreed);
    // The tolerance covers a share given to two decimals: 2 of 3 is 0.6667, and 0.67 is 0.0033
    // away.
    EXPECT_NEAR(summary["agreement"].get<double>(), static_cast<double>(agreed) / decisions.size(), 0.006);
    // The total adds the losses as printed, not at full precision, so the mean can differ a little
    // from the summary's. Decisions that agree add zero but still count in the divisor.
    EXPECT_NEAR(summary["mean_loss"].get<double>(), total / decisions.size(), 0.011);
    EXPECT_NEAR(summary["largest_loss"].get<double>(), largest, 0.011);
}

// The two equal runs also put --seed on different sides of the file name, so the order of the
// arguments must not matter either.
TEST(ReviewCli, TheSameSeedGivesTheSameLines) {
    const Result first = RunCli("review " + kHand + " --seed 11");
    const Result again = RunCli("review --seed 11 " + kHand);
    ASSERT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, again.out);
    // Another seed deals otherwise: the same decisions, other figures.
    const Result other = RunCli("review " + kHand + " --seed 12");
    const auto a = Lines(first.out), b = Lines(other.out);
    // Both lists are read with one index below, so their lengths must match first.
    ASSERT_EQ(a.size(), b.size());
    bool differ = false;
    // Stops before the summary, whose figures may differ between seeds. Writing i + 1 on the left
    // avoids the wraparound that size() - 1 would have on an empty list.
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        EXPECT_EQ(a[i]["step"], b[i]["step"]);
        EXPECT_EQ(a[i]["played"], b[i]["played"]);
        // One decision with other figures is enough. Some may come out equal under both seeds.
        differ |= a[i]["options"] != b[i]["options"];
    }
    EXPECT_TRUE(differ);
}

// --all: the lines of every seat, each exactly those of that seat alone.
TEST(ReviewCli, EverySeatOfAllIsReviewedAsOnItsOwn) {
    const auto all = Review(kHand + " --all");
    std::map<int, std::vector<nlohmann::json>> bySeat;
    // Lines are appended in the order printed, so each seat's list can be compared with its own
    // run position by position.
    for (size_t i = 0; i + 1 < all.size(); ++i) bySeat[all[i]["seat"].get<int>()].push_back(all[i]);
    EXPECT_EQ(all.back()["summary"]["seats"], nlohmann::json::array({0, 1, 2, 3}));
    for (int seat = 0; seat < 4; ++seat) {
        auto alone = Review(kHand + " --seat " + std::to_string(seat));
        alone.pop_back();
        // The comparison covers the whole lines, figures included, so reviewing the other seats
        // must not shift a seat's results. A seat absent from the --all output gets an empty list
        // here and matches only a run without decisions.
        EXPECT_EQ(bySeat[seat], alone) << "seat " << seat;
    }
}

TEST(ReviewCli, BadInputIsOneLineAndNothingElse) {
    const std::string missing = "/nonexistent/hand.json";
    const std::string notRecord = std::string(XUEZHAN_FIXTURES) + "/review/../replay/missing_suit_phase.json";
    // Each case pairs the arguments with a piece of text the error must hold. 18446744073709551616
    // is 2^64, one more than an unsigned 64-bit seed can hold. The last case is a readable file
    // from the replay fixtures that review must still refuse, naming it.
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"", "FILE"},
        {missing, "nonexistent"},
        {kHand + " --seat 4", "--seat"},
        {kHand + " --seat", "--seat"},
        {kHand + " --seat -1", "--seat"},
        {kHand + " --seat 1 --all", "not both"},
        {kHand + " --seed x", "--seed"},
        {kHand + " --seed 18446744073709551616", "--seed"},
        {kHand + " --html", "--html"},
        {kHand + " --bogus", "unexpected"},
        {kHand + " " + kHand, "unexpected"},
        {notRecord, "missing_suit_phase"},
    };
    for (const auto& c : cases) {
        const Result result = RunCli("review " + c.args);
        EXPECT_EQ(result.status, 2) << c.args;
        EXPECT_TRUE(result.out.empty()) << c.args << ": " << result.out;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << c.args << ": " << result.err;
        // Exactly one newline means one line of error, with no usage text or second message after
        // it.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.args << ": " << result.err;
    }
}

}  // namespace
