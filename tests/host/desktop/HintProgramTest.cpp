// The table's hint in the real program, through the script runner and the
// scene dump: key T at the missing-suit choice and at a discard shows the
// coach's choice (the button marked, the tile ringed) and the best options;
// asking again for the same decision counts once; the advice goes with the
// decision; it is what xuezhan-cli review says of the same record at that
// step; with the settings box off there is no button and T does nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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

// The review's line of each step.
std::map<int, nlohmann::json> ReviewByStep(const std::string& record) {
    const auto run = RunProgram(XUEZHAN_CLI, "review " + record);
    EXPECT_EQ(run.status, 0) << run.err;
    std::map<int, nlohmann::json> out;
    std::istringstream in(run.out);
    for (std::string line; std::getline(in, line);) {
        nlohmann::json j = nlohmann::json::parse(line);
        if (j.contains("step")) out[j["step"].get<int>()] = j;
    }
    return out;
}

bool Drawn(const nlohmann::json& dump, const std::string& name) {
    for (const auto& node : dump["nodes"]) {
        if (node["name"] == name) return true;
    }
    return false;
}

// A seeded table at level 1: the missing suit, then the human's first discard.
std::string Script(const TempDir& dir) {
    auto dump = [&](int k) { return dir.File("dump" + std::to_string(k) + ".json"); };
    return R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"advance": 4},
        {"key": "t"},
        {"until": {"name": "hint-ring"}, "timeout": 25},
        {"dump": ")" + dump(0) + R"("},
        {"key": "3"},
        {"advance": 6},
        {"dump": ")" + dump(1) + R"("},
        {"key": "t"},
        {"until": {"name": "hint-ring"}, "timeout": 25},
        {"key": "t"},
        {"frames": 2},
        {"dump": ")" + dump(2) + R"("},
        {"key": "up"}, {"key": "space"},
        {"advance": 1},
        {"dump": ")" + dump(3) + R"("}
    ])";
}

TEST(HintProgram, TheHintMarksTheCoachsChoiceAndIsTheReviewsChoiceForTheSameRecord) {
    TempDir dir;
    std::ofstream(dir.File("play.json")) << Script(dir);
    const std::string data = dir.File("data"), hands = dir.File("hands");
    const auto run = RunProgram(XUEZHAN_PROGRAM, "--data-dir " + data + " --level 1 --seed 7 --record " + hands +
                                                     " --script " + dir.File("play.json"));
    ASSERT_EQ(run.status, 0) << run.err;

    const nlohmann::json suit = ReadJson(dir.File("dump0.json"))["table"]["hint"];
    const nlohmann::json waitingTurn = ReadJson(dir.File("dump1.json"))["table"]["hint"];
    const nlohmann::json discard = ReadJson(dir.File("dump2.json"))["table"]["hint"];
    const nlohmann::json after = ReadJson(dir.File("dump3.json"))["table"]["hint"];

    // The missing suit: a suit button marked, the three suits compared.
    EXPECT_EQ(suit["state"], "shown");
    EXPECT_EQ(suit["hints_used"], 1);
    const std::map<std::string, std::string> buttons{{"missing m", "wan"}, {"missing s", "tiao"}, {"missing p", "tong"}};
    EXPECT_EQ(suit["marked_button"], buttons.at(suit["coach"]));
    EXPECT_EQ(suit["options"].size(), 3u);
    // Gone once the suit is chosen.
    EXPECT_EQ(waitingTurn["state"], "hidden");
    EXPECT_EQ(waitingTurn["hints_used"], 1);

    // The discard: the coach's tile ringed; asked twice, counted once; the
    // title and at most three options.
    EXPECT_EQ(discard["state"], "shown");
    EXPECT_EQ(discard["hints_used"], 2);
    EXPECT_FALSE(discard["ringed_tile"].is_null());
    EXPECT_GE(discard["texts"].size(), 2u);
    int optionLines = 0;
    for (const auto& text : discard["texts"]) optionLines += text.get<std::string>().rfind("打 ", 0) == 0;
    EXPECT_GE(optionLines, 1);
    EXPECT_LE(optionLines, 3);
    EXPECT_NE(discard["texts"][0].get<std::string>().find(discard["ringed_tile"].get<std::string>()), std::string::npos);
    EXPECT_EQ(after["state"], "hidden");

    // The record keeps the hints asked.
    std::ifstream recorded(hands + "/hand-1.json");
    EXPECT_EQ(nlohmann::json::parse(recorded)["hints_used"], 2);

    // The review of the recorded hand says the same at those steps.
    const auto review = ReviewByStep(hands + "/hand-1.json");
    for (const nlohmann::json* hint : {&suit, &discard}) {
        const int step = (*hint)["step"].get<int>();
        ASSERT_TRUE(review.count(step)) << "step " << step;
        const nlohmann::json& line = review.at(step);
        EXPECT_EQ(line["coach"], (*hint)["coach"]) << "step " << step;
        ASSERT_EQ(line["options"].size(), (*hint)["options"].size());
        for (size_t i = 0; i < line["options"].size(); ++i) {
            EXPECT_EQ(line["options"][i]["choice"], (*hint)["options"][i]["choice"]);
            EXPECT_NEAR(line["options"][i]["mean"].get<double>(), (*hint)["options"][i]["mean"].get<double>(), 0.006);
        }
    }
}

TEST(HintProgram, WithTheBoxOffThereIsNoButtonAndTheKeyDoesNothing) {
    TempDir dir;
    const std::string data = dir.File("data");
    std::filesystem::create_directories(data);
    const auto set = RunProgram(XUEZHAN_CLI, "save --data-dir " + data + " --set jlts_value=false");
    ASSERT_EQ(set.status, 0) << set.err;
    std::ofstream(dir.File("play.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"advance": 4},
        {"key": "t"},
        {"advance": 2},
        {"dump": ")" + dir.File("dump.json") + R"("}
    ])";
    const auto run =
        RunProgram(XUEZHAN_PROGRAM, "--data-dir " + data + " --level 1 --seed 7 --script " + dir.File("play.json"));
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json dump = ReadJson(dir.File("dump.json"));
    EXPECT_EQ(dump["table"]["hint"]["state"], "hidden");
    EXPECT_EQ(dump["table"]["hint"]["hints_used"], 0);
    EXPECT_EQ(dump["table"]["hint"]["switch"], false);
    EXPECT_FALSE(Drawn(dump, "hint-button"));
}

// The review on the result panel: a progress bar there while it runs, then
// the viewer opens on the hand; the list is
// what xuezhan-cli review says of the history's file, "下一处" steps to the
// first mistake, and the hand counts once in the statistics.
TEST(ReviewProgram, TheResultPanelsReviewIsTheCommandLinesAndStepsToTheMistakes) {
    TempDir dir;
    std::ofstream(dir.File("play.json")) << R"([
        {"until": {"scene": "GameCScene"}, "timeout": 10},
        {"until": {"class": "MyCard"}, "timeout": 5},
        {"autoplay": 4},
        {"until": {"frame": "return.png"}, "timeout": 600},
        {"autoplay": 0},
        {"tap": {"name": "result-review"}},
        {"frames": 1},
        {"dump": ")" + dir.File("working.json") + R"("},
        {"until": {"name": "review-summary"}, "timeout": 300},
        {"dump": ")" + dir.File("done.json") + R"("},
        {"tap": {"name": "review-next"}},
        {"frames": 2},
        {"dump": ")" + dir.File("next.json") + R"("},
        {"tap": {"name": "review-prev"}},
        {"frames": 2},
        {"dump": ")" + dir.File("prev.json") + R"("}
    ])";
    const std::string data = dir.File("data");
    const auto run =
        RunProgram(XUEZHAN_PROGRAM, "--data-dir " + data + " --level 1 --seed 7 --script " + dir.File("play.json"));
    ASSERT_EQ(run.status, 0) << run.err;

    // While it runs: the progress bar on the result panel, no viewer yet.
    const nlohmann::json working = ReadJson(dir.File("working.json"));
    EXPECT_TRUE(Drawn(working, "result-review-bar"));
    EXPECT_TRUE(Drawn(working, "result-review-progress"));
    EXPECT_FALSE(working["table"].contains("replay"));
    const nlohmann::json done = ReadJson(dir.File("done.json"))["table"]["replay"]["review"];
    ASSERT_EQ(done["state"], "done");

    const auto review = ReviewByStep(data + "/history/hand-1.json");
    ASSERT_EQ(done["decisions"].size(), review.size());
    int firstMistake = -1;
    for (const auto& d : done["decisions"]) {
        const nlohmann::json& line = review.at(d["step"].get<int>());
        EXPECT_EQ(d["played"], line["played"]);
        EXPECT_EQ(d["coach"], line["coach"]);
        EXPECT_NEAR(d["loss"].get<double>(), line["loss"].get<double>(), 0.006);
        if (firstMistake < 0 && d["loss"].get<double>() >= 0.5) firstMistake = d["step"].get<int>();
    }
    EXPECT_EQ(done["summary"]["decisions"], review.size());

    const nlohmann::json next = ReadJson(dir.File("next.json"))["table"]["replay"];
    if (firstMistake >= 0) {
        EXPECT_EQ(next["step"], firstMistake);
        EXPECT_EQ(next["review"]["here"].get<std::string>().rfind("此处：", 0), 0u) << next["review"]["here"];
    }
    // Nothing before the first mistake: it stays.
    EXPECT_EQ(ReadJson(dir.File("prev.json"))["table"]["replay"]["step"], next["step"]);

    // Counted in the statistics once.
    const auto save = RunProgram(XUEZHAN_CLI, "save --data-dir " + data);
    ASSERT_EQ(save.status, 0) << save.err;
    const nlohmann::json stored = nlohmann::json::parse(save.out);
    const double agreement = done["summary"]["agreement"].get<double>();
    EXPECT_EQ(stored["stats_review_agreement"], std::to_string(static_cast<int>(agreement * 100 + 0.5)));
    EXPECT_TRUE(stored.contains("stats_review_loss"));
}

}  // namespace
