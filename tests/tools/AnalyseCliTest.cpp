// xuezhan-cli analyse: its JSON and its refusals of bad input.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/common/RunProgram.h"

namespace {

using testing_cli::Result;

// The arguments go in as shell text, so a caller must quote a value that holds spaces or shell
// characters.
Result RunCli(const std::string& args) { return testing_cli::RunProgram(XUEZHAN_CLI, args); }

// EXPECT is used because gtest's ASSERT macros need a function that returns void. After a failed
// expectation the parse still runs, and output that is not JSON throws, which gtest reports as a
// failure of the calling test.
nlohmann::json Analyse(const std::string& args) {
    Result result = RunCli("analyse " + args);
    EXPECT_EQ(result.status, 0) << args << "\n" << result.err;
    EXPECT_TRUE(result.err.empty()) << result.err;
    return nlohmann::json::parse(result.out);
}

TEST(AnalyseCli, WinningHandWithDrawnTile) {
    // Fourteen tiles, with the drawn one written last: 1s completes 23s, giving 123m 456m 789m
    // 123s and the pair 55s. The tiles are echoed sorted and grouped by suit.
    auto out = Analyse("123m456m789m23s55s1s");
    EXPECT_EQ(out["tiles"], "123456789m12355s");
    EXPECT_EQ(out["hua_zhu"], 0);
    EXPECT_EQ(out["win"], 1);
    EXPECT_EQ(out["kind"], 21);
    EXPECT_EQ(out["methods"], nlohmann::json::array({21}));
    EXPECT_EQ(out["fan"], 1);
    EXPECT_EQ(out["roots"], 0);
    // Tile codes give each suit nine numbers, m from 0 and s from 9, so 5s is 9 + 4 = 13.
    EXPECT_EQ(out["pair"], 13);  // 5s
    EXPECT_EQ(out["best_ready_fan"], 1);
    // Keys in the documented order.
    std::vector<std::string> keys;
    // A plain nlohmann::json object sorts its keys, which would hide the printed order. The
    // program is run again and parsed as ordered_json, which keeps it.
    auto ordered = nlohmann::ordered_json::parse(RunCli("analyse 123m456m789m23s55s1s").out);
    for (auto& item : ordered.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"tiles", "hua_zhu", "win", "kind", "methods", "fan", "roots", "pair",
                                              "best_ready_fan"}));
}

TEST(AnalyseCli, MeldsAndExtras) {
    // A meld stands for three tiles whatever its kind, so the eleven tiles here and one kong fill
    // a hand of fourteen. The four 1m are split between 111m and 123m.
    auto out = Analyse("--concealed-kong 1s 111123m789s99s");
    EXPECT_EQ(out["win"], 1);
    EXPECT_EQ(out["methods"], nlohmann::json::array({24, 48, 49}));
    EXPECT_EQ(out["fan"], 5);
    EXPECT_EQ(out["roots"], 1);

    // Four melds leave room for only the pair: 14 - 4 * 3 = 2 tiles. The hand has two kongs and 49
    // is expected twice, so repeated entries in methods must not be merged.
    out = Analyse("--pung 3m --kong 4m --added-kong 5s --pung 6s 1m1m");
    EXPECT_EQ(out["methods"], nlohmann::json::array({22, 49, 49}));
    EXPECT_EQ(out["fan"], 4);

    out = Analyse("123m456m789m23s55s9p");  // the drawn tile makes three suits
    EXPECT_EQ(out["hua_zhu"], 1);
    EXPECT_EQ(out["win"], 0);
    EXPECT_EQ(out["kind"], 0);
    EXPECT_EQ(out["methods"], nlohmann::json::array());
    // Without a win there is no pair to name, and 255 lies outside the tile codes 0 to 26.
    EXPECT_EQ(out["pair"], 255);
    EXPECT_EQ(out["best_ready_fan"], 1);  // discarding 9p waits on 1s and 4s
}

TEST(AnalyseCli, WaitingHand) {
    // Thirteen tiles ask for the waits instead of a win. This hand is completed by any tile of its
    // suit, hence all nine codes 0 to 8, and every one of them also passes the minimum fan.
    auto out = Analyse("1112345678999m");
    EXPECT_EQ(out["waits"], nlohmann::json::array({0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(out["waits_min_fan"], out["waits"]);
    EXPECT_EQ(out["best_ready_fan"], 4);
    // The win fields are left out when no tile has been drawn, so a reader must test for the key
    // and not for a zero.
    EXPECT_FALSE(out.contains("win"));

    // 23s waits on 1s and 4s, codes 9 and 12. The first test scores this hand with 1s at 1 fan, so
    // under the three-fan option the plain waits stay while the filtered list is empty.
    out = Analyse("--three-fan 123m456m789m23s55s");
    EXPECT_EQ(out["waits"], nlohmann::json::array({9, 12}));
    EXPECT_EQ(out["waits_min_fan"], nlohmann::json::array());

    // The hand still holds 23s55s of the suit it declared missing. That sets hua_zhu and removes
    // the waits the same tiles had above.
    out = Analyse("--missing-suit s 123m456m789m23s55s");
    EXPECT_EQ(out["hua_zhu"], 1);
    EXPECT_EQ(out["waits"], nlohmann::json::array());
}

TEST(AnalyseCli, BadInputIsRefusedWithOneLine) {
    // Apart from the cases about length, the tile counts fit, so another rule has to refuse them.
    // For example, 11111m23456789m has 5 + 8 = 13 tiles, and --kong 1m with 1m23456789m55s has the
    // 11 that go with one meld.
    const char* cases[] = {
        "123m456m789m23s55x",           // bad suit letter
        "123m456m789m23s5#5s",          // unknown character
        "123m456m789m23s",              // 11 tiles fit neither form
        "--pung 1m 123m456m789m23s55s",  // 13 tiles with a meld
        "11111m23456789m",              // five of one tile
        "--kong 1m 1m23456789m55s",     // five counting the meld
        "--missing-suit x 1112345678999m",
        "--pung 12m 11123456789m",
        "--bogus 1112345678999m",
        "",
        "1112345678999m 1m",
        "0m",
        // melds of the declared missing suit can never be made
        "--pung 2m --missing-suit m 123s456s789s55s",
        "--missing-suit p --concealed-kong 9p 111222333m44s",
        "--kong 5s --added-kong 6s --missing-suit s 11122233m",
    };
    for (const char* args : cases) {
        Result result = RunCli(std::string("analyse ") + args);
        // Only the form of a refusal is checked here, not its wording: status 2, nothing on
        // standard output, and exactly one newline on standard error.
        EXPECT_EQ(result.status, 2) << args;
        EXPECT_TRUE(result.out.empty()) << args << ": " << result.out;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << args << ": " << result.err;
    }
}

TEST(ReplayCli, PrintsOneLinePerStep) {
    Result result = RunCli(std::string("replay ") + XUEZHAN_FIXTURES + "/replay/third_win_ends_hand.json");
    ASSERT_EQ(result.status, 0) << result.err;
    std::vector<nlohmann::json> lines;
    std::istringstream in(result.out);
    // Each line is parsed alone, so a record spread over several lines would throw here.
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    // This must be an ASSERT, as the checks below index up to lines[4] and would read past the end
    // of a shorter vector.
    ASSERT_EQ(lines.size(), 5u);  // the deal and four commands
    EXPECT_EQ(lines[0]["step"], "deal");
    // Steps count from 0 after the deal, so lines[n] holds step n - 1 and lines[4] is step 3, the
    // last.
    EXPECT_EQ(lines[1]["step"], 0);
    // The fixtures write commands by name, yet the output gives the numeric code, here 31 for
    // discard.
    EXPECT_EQ(lines[1]["command"], nlohmann::json::array({0, 31, 13}));
    EXPECT_EQ(lines[4]["logic_over"], true);
    EXPECT_EQ(lines[4]["state"]["end_reason"], 2);
    EXPECT_EQ(lines[4]["state"]["seats"].size(), 4u);
    // Only the presence of these keys is checked, and only for seat 0. Adding a key passes, while
    // renaming or dropping one fails.
    for (const char* key : {"state", "hand", "mo", "melds", "discards", "choose", "can_choose", "waits", "dingque",
                            "hu", "fan", "total", "win_score", "loss_score", "self_draw_bonus", "gang", "huazhu",
                            "dajiao", "false_wins"})
        EXPECT_TRUE(lines[4]["state"]["seats"][0].contains(key)) << key;
}

// A scripted command is a code or its name; every fixture, written with
// names, prints what the same scenario written with codes prints.
TEST(ReplayCli, CommandNamesPlayAsTheirCodes) {
    // 33 has no name in this table, although the refusal text expected further down speaks of
    // codes 31 to 39.
    const std::pair<const char*, int> codes[] = {
        {"discard", 31}, {"pass", 32},  {"pung", 34}, {"kong", 35}, {"concealed-kong", 36},
        {"added-kong", 37}, {"win", 38}, {"missing-suit", 39},
    };
    std::vector<std::string> used;
    // New fixtures are picked up without a change here, but each must write its commands by name
    // and replay with status 0. The directory order does not matter, since a fixture is compared
    // only with itself.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(XUEZHAN_FIXTURES) + "/replay")) {
        const std::string named = entry.path().string();
        std::ifstream in(named);
        // The ordered type keeps the fixture's key order when it is dumped, so the rewritten
        // scenario differs in its commands and spacing only.
        nlohmann::ordered_json scenario = nlohmann::ordered_json::parse(in);
        for (auto& command : scenario["commands"]) {
            ASSERT_TRUE(command[1].is_string()) << named << ": " << command.dump();
            const auto code = std::find_if(std::begin(codes), std::end(codes),
                                           [&](const auto& c) { return command[1] == c.first; });
            // This stops the test before code is dereferenced, which would be invalid at the end
            // of the table.
            ASSERT_NE(code, std::end(codes)) << named << ": " << command.dump();
            used.push_back(code->first);
            command[1] = code->second;
        }
        // mkstemp writes the chosen name over the X characters, so it needs a writable array,
        // fresh for every fixture.
        char path[] = "/tmp/xuezhan-replay-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        const std::string text = scenario.dump();
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        const Result withCodes = RunCli(std::string("replay ") + path);
        std::remove(path);
        const Result withNames = RunCli("replay " + named);
        // Two runs that failed in the same way would also compare equal, so success is required
        // before the outputs are compared.
        ASSERT_EQ(withNames.status, 0) << named << ": " << withNames.err;
        EXPECT_EQ(withNames.out, withCodes.out) << named;
        EXPECT_EQ(withNames.err, withCodes.err) << named;
    }
    // The fixtures between them use every name.
    for (const auto& [name, code] : codes) EXPECT_NE(std::find(used.begin(), used.end(), name), used.end()) << name;
}

TEST(ReplayCli, BadFilesAreRefused) {
    // Each text is paired with a fragment its error must contain. Most include a seed so that they
    // get past the check for a wall, hands or seed and reach the rule under test. The "Discard"
    // case shows that command names are case-sensitive.
    const std::pair<const char*, const char*> cases[] = {
        {"not json", "not valid JSON"},
        {"{\"wall\": [1, 2]}", "108 tile codes"},
        {"{\"commands\": []}", "needs a wall, the hands or a seed"},
        {"{\"seed\": 1, \"wall\": [1]}", "one of wall, hands and seed"},
        {"{\"hands\": [\"123m\", \"\", \"\", \"\"]}", "hands[0] holds 3 tiles; seat 0 deals and needs 14"},
        {"{\"hands\": [\"11111m\"]}", "four hands"},
        {"{\"seed\": 1, \"draws\": \"1m\"}", "draws go with hands"},
        {"{\"seed\": 1, \"draw\": \"1m\"}", "unknown key \"draw\""},
        {"{\"seed\": 1, \"options\": {\"missingsuit\": true}}", "unknown option \"missingsuit\""},
        {"{\"seed\": 1, \"commands\": [[0, 36, \"5x\"]]}", "byte0: bad suit letter"},
        {"{\"seed\": 1, \"commands\": [[0, 32, 0, \"a\"], [1, 32, 0, \"a\"]]}", "names an earlier step"},
        {"{\"seed\": 1, \"commands\": [[4, 31, 0]]}", "seat must be 0 to 3"},
        {"{\"seed\": 1, \"commands\": [[0, 40, 0]]}", "code 31 to 39"},
        {"{\"seed\": 1, \"commands\": [[0, \"chow\", 0]]}", "or one of discard, pass, pung, kong"},
        {"{\"seed\": 1, \"commands\": [[0, \"Discard\", 13]]}", "or one of discard, pass, pung, kong"},
        {"{\"seed\": 1, \"dealer\": 7}", "dealer"},
    };
    for (auto [text, reason] : cases) {
        char path[] = "/tmp/xuezhan-replay-XXXXXX";
        int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text, strlen(text)), static_cast<ssize_t>(strlen(text)));
        close(fd);
        Result result = RunCli(std::string("replay ") + path);
        std::remove(path);
        EXPECT_EQ(result.status, 2) << text;
        EXPECT_TRUE(result.out.empty()) << text;
        EXPECT_NE(result.err.find(reason), std::string::npos) << text << ": " << result.err;
    }
    // A wall with a tile five times.
    std::string wall = "{\"wall\": [";
    // The count stays at 108, so only the copies are wrong. Index 0 gives 1 instead of 0 and the
    // rest give i / 4, so code 1 appears five times (i = 0 and 4 to 7) and code 0 three times.
    for (int i = 0; i < 108; ++i) wall += std::to_string(i == 0 ? 1 : i / 4) + (i < 107 ? "," : "]}");
    char path[] = "/tmp/xuezhan-replay-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_EQ(write(fd, wall.data(), wall.size()), static_cast<ssize_t>(wall.size()));
    close(fd);
    Result result = RunCli(std::string("replay ") + path);
    std::remove(path);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("exactly four times"), std::string::npos) << result.err;
}

// Deep nesting is refused before it is parsed or quoted: one line, status 2,
// and no stack overflow. Long values are quoted cut short.
TEST(ReplayCli, DeepOrHugeJsonIsRefusedWithOneLine) {
    const std::string deep = std::string(R"({"seed":1,"robots":{"seats":)") + std::string(100000, '[') +
                             std::string(100000, ']') + "}}";
    // One command grows to 50003 entries, about 150 KB of text, so an error that quoted it whole
    // would break the size limit checked below.
    std::string longList = R"({"seed": 1, "commands": [[0, 31, 0)";
    for (int i = 0; i < 50000; ++i) longList += ", 1";
    longList += "]]}";
    // The second case puts 40 arrays inside an object under the key "x" and still expects the
    // depth message, so depth must be judged before unknown keys.
    const std::pair<std::string, const char*> cases[] = {
        {deep, "nests arrays and objects more than 32 deep"},
        {std::string(R"({"seed":1,"x":)") + std::string(40, '[') + std::string(40, ']') + "}", "more than 32 deep"},
        {longList, "must be [seat, command]"},
    };
    for (const auto& [text, reason] : cases) {
        char path[] = "/tmp/xuezhan-replay-XXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        close(fd);
        Result result = RunCli(std::string("replay ") + path);
        std::remove(path);
        // Failures print the expected reason rather than the input, which can be 200 KB long.
        EXPECT_EQ(result.status, 2) << reason;
        EXPECT_TRUE(result.out.empty()) << reason;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err.substr(0, 300);
        EXPECT_NE(result.err.find(reason), std::string::npos) << result.err.substr(0, 300);
        EXPECT_LT(result.err.size(), 300u) << result.err.substr(0, 300);
    }
}

TEST(Cli, HelpAndUnknownCommand) {
    Result help = RunCli("--help");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("analyse"), std::string::npos);
    // An unknown command gives the same status 2 as bad input, while help succeeds and writes to
    // standard output.
    Result unknown = RunCli("frobnicate");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_FALSE(unknown.err.empty());
}

}  // namespace
