// xuezhan-cli data: what it prints for sound and faulty data files, and its
// exit status.
#include <cstdio>
#include <filesystem>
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

// Each test starts the program's data command anew and judges it by three things: exit status,
// standard output and standard error. Status 0 goes with sound files, 1 with files that have
// trouble, and 2 with arguments it cannot use. With 0 and 1 the output is one JSON object whose
// "trouble" array lists the faults; with 2 it is empty and the message goes to standard error. The
// input is either a fixture folder or a temporary one that the test writes before the run and
// removes right after it.
Result RunCli(const std::string& args) { return testing_cli::RunProgram(XUEZHAN_CLI, "data " + args); }

std::string Fixture(const char* name) { return std::string(XUEZHAN_FIXTURES) + "/data/" + name; }

TEST(DataCli, SoundFilesPrintEverythingWithoutTrouble) {
    Result result = RunCli("--dir " + Fixture("good"));
    // Checked before parsing, because json::parse throws on text that is not JSON; both streams
    // are printed so that a failure explains itself.
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    auto out = nlohmann::json::parse(result.out);
    EXPECT_EQ(out["count"], 3);
    // The size must be certain first: indexing a non-const JSON array past its end adds nulls
    // instead of failing.
    ASSERT_EQ(out["levels"].size(), 3u);
    const auto& three = out["levels"][2];
    EXPECT_EQ(three["number"], 3);
    EXPECT_EQ(three["name"], "渐入佳境");
    EXPECT_EQ(three["robot_level"], 2);
    EXPECT_EQ(three["fast_mode"], false);
    EXPECT_EQ(three["feature_deal"]["denominator"], 1);
    EXPECT_EQ(three["two_star"]["condition"]["score"], 120);
    EXPECT_EQ(three["three_star"]["second_condition"]["top_hands"], 1);
    // A level without a second three-star condition prints null, not a condition of four zeros.
    EXPECT_TRUE(out["levels"][1]["three_star"]["second_condition"].is_null());
    EXPECT_EQ(out["levels"][1]["one_star"]["text"], "10局内得50分");
    ASSERT_EQ(out["achievements"].size(), 64u);
    // The whole object is compared, so an extra key would fail as well as a wrong value.
    EXPECT_EQ(out["achievements"][63],
              (nlohmann::json{{"number", 64}, {"key", "cj_64"}, {"name", "成就64"}, {"description", "第64个成就的说明"}}));
    // This page begins with a line break, so first_line is the first line with text, its
    // indentation kept.
    EXPECT_EQ(out["help"][0]["first_line"], "  第一页：玩法介绍");
    EXPECT_EQ(out["help"][1]["first_line"], "第二页：番数   计算");
    EXPECT_EQ(out["help"][1]["bytes"], std::string("第二页：番数   计算\n\t清一色 4番\n").size());
    // Characters are not bytes: 12 Chinese characters of three bytes and 8 single-byte ones make
    // 20 characters but 44 bytes.
    EXPECT_EQ(out["help"][1]["characters"], 20);
    EXPECT_TRUE(out["trouble"].empty());
}

TEST(DataCli, FaultsAreListedAsTrouble) {
    Result result = RunCli("--dir " + Fixture("faults"));
    ASSERT_EQ(result.status, 1) << result.err;
    auto out = nlohmann::json::parse(result.out);
    EXPECT_EQ(out["levels"].size(), 1u);
    EXPECT_EQ(out["levels"][0]["name"], "一二三四五六");
    EXPECT_EQ(out["achievements"].size(), 2u);
    const auto& trouble = out["trouble"];
    // The reader logs eight lines for this folder; the ninth, without the reader's prefix,
    // compares the count element with the levels actually read.
    ASSERT_EQ(trouble.size(), 9u) << trouble.dump(1);
    EXPECT_EQ(trouble[3],
              "MyTinyXmlParser: guanka.xml: level entry 2, element 13 (three-star condition) is missing; the entries "
              "end here");
    EXPECT_EQ(trouble[8], "guanka.xml: the count element says 3, but 1 level was read");

    result = RunCli("--dir " + Fixture("broken"));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(nlohmann::json::parse(result.out)["trouble"][0].get<std::string>().find("XML error at line 5"),
              std::string::npos);
}

// Faults that once passed unseen (a negative fan target) or stopped the
// program (elements nested 100,000 deep): trouble like any other.
TEST(DataCli, NegativeTargetsAndDeepNestingAreTrouble) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("xuezhan-data-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // As many closing tags as opening ones, so the depth is the only fault.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    const std::string zero = "<c><score>0</score><set>0</set><fan>0</fan><jipin>0</jipin></c>";
    // Score 0 and set 8 are in range; only children 3 and 4 may be reported.
    const std::string negative = "<c><score>0</score><set>8</set><fan>-1</fan><jipin>-1</jipin></c>";
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the program starts.
    std::ofstream(folder / "guanka.xml") << "<guanka><count>1</count><level><id>1</id><name>n</name><ai>0</ai>"
                                            "<fast>0</fast><x>1</x><y>10</y><t>t</t>"
                                         << negative << "<t>t</t>" << zero << "<f>0</f><t>t</t>" << zero
                                         << "</level></guanka>";
    std::ofstream(folder / "cj.xml") << "<chengjiu><cj><id>1</id><key>k</key><d>d</d><n>n</n></cj></chengjiu>";
    std::ofstream(folder / "help.xml") << "<help><p>one</p>" << deep << "</help>";
    Result result = RunCli("--dir " + folder.string());
    // Removed before the checks, since a failing ASSERT leaves the test at once.
    std::filesystem::remove_all(folder);
    ASSERT_EQ(result.status, 1) << result.err;
    auto out = nlohmann::json::parse(result.out);
    EXPECT_EQ(out["levels"][0]["one_star"]["condition"]["fan"], -1);
    // The full list is compared in order, so the repeated help.xml line is required too.
    EXPECT_EQ(out["trouble"],
              (nlohmann::json{"MyTinyXmlParser: guanka.xml: level entry 1, element 8 (one-star condition, child 3: fan "
                              "target) is -1, outside 0 to 2147483647",
                              "MyTinyXmlParser: guanka.xml: level entry 1, element 8 (one-star condition, child 4: "
                              "top-hand target) is -1, outside 0 to 2147483647",
                              "MyTinyXmlParser: help.xml: elements nested more than 64 deep; no entries",
                              "MyTinyXmlParser: help.xml: elements nested more than 64 deep; no entries"}));
}

// A character reference that names no character (a surrogate, NUL) would cut
// or spoil the text it stands in: trouble, and the file is not read.
TEST(DataCli, CharacterReferencesThatNameNoCharacterAreTrouble) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("xuezhan-data-cli-refs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // A sound level file, so that trouble can come only from the other two.
    std::filesystem::copy(Fixture("good") + "/guanka.xml", folder / "guanka.xml");
    // U+D800 is a surrogate, half of a UTF-16 pair, and has no valid UTF-8 form.
    std::ofstream(folder / "cj.xml") << "<chengjiu><cj><id>1</id><key>k</key><d>&#xD800;</d><n>n</n></cj></chengjiu>";
    std::ofstream(folder / "help.xml") << "<help><p>one&#0;two</p></help>";
    Result result = RunCli("--dir " + folder.string());
    std::filesystem::remove_all(folder);
    ASSERT_EQ(result.status, 1) << result.err;
    // Searched as one string, so neither the order nor the number of the lines matters here.
    const std::string trouble = nlohmann::json::parse(result.out)["trouble"].dump();
    EXPECT_NE(trouble.find("cj.xml: the character reference &#xD800; names no character"), std::string::npos)
        << trouble;
    EXPECT_NE(trouble.find("help.xml: the character reference &#0; names no character"), std::string::npos)
        << trouble;
}

TEST(DataCli, BadArguments) {
    // In turn: an option without its value, an empty value, a folder that does not exist, an
    // unknown option, and a stray word.
    const char* cases[] = {"--dir", "--dir ''", "--dir /nonexistent/folder", "--frobnicate", "extra"};
    for (const char* args : cases) {
        Result result = RunCli(args);
        EXPECT_EQ(result.status, 2) << args;
        EXPECT_EQ(result.out, "") << args;
        // rfind from position 0 can match only at the start, so this tests the prefix.
        EXPECT_EQ(result.err.rfind("xuezhan-cli data: ", 0), 0u) << result.err;
    }
    EXPECT_EQ(RunCli("--help").status, 0);
}

}  // namespace
