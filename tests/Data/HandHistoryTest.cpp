// The history of hands: files numbered and rotated at the limit, written
// whole, a folder that cannot be written, files that do not parse or are not
// ours skipped, and the checks of a record's text.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Classes/Data/HandHistory.h"
#include "engine/base/Log.h"
#include "tests/engine/common/EngineTestSupport.h"

namespace {

namespace fs = std::filesystem;

// A record of a hand: the wall in code order, the given commands, the hand's
// number in "hand" so that the tests can tell the files apart.
nlohmann::ordered_json Record(int hand, bool finished = true) {
    nlohmann::ordered_json record;
    record["options"] = {{"missing_suit", false}, {"three_fan", true}};
    record["dealer"] = 2;
    std::vector<int> wall;
    for (int code = 0; code < CARD_KINDS; ++code)
        for (int k = 0; k < 4; ++k) wall.push_back(code);
    record["wall"] = wall;
    record["commands"] = {{2, CLIENT_OUTCARD, 13}, {0, CLIENT_CANCEL, 0}, {1, CLIENT_PENG, 0}};
    record["robot_commands"] = {0, 2};
    record["refused_commands"] = nlohmann::ordered_json::array();
    record["level"] = 3;
    record["hand"] = hand;
    record["finished"] = finished;
    return record;
}

std::string Text(const nlohmann::ordered_json& record) { return record.dump() + "\n"; }

class HandHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { engine::SetLogToStandardError(false); }
    void TearDown() override { engine::SetLogToStandardError(true); }
    enginetest::TempDir dir_;
    HandHistory history_{dir_.Path() / "history"};
    engine::LogCapture log_;
};

TEST_F(HandHistoryTest, KeepsTheLastFiftyHandsNumberedInOrder) {
    for (int hand = 1; hand <= HandHistory::kKeep + 3; ++hand) EXPECT_EQ(history_.Add(Text(Record(hand))), hand);
    const std::vector<int> numbers = history_.Numbers();
    ASSERT_EQ(numbers.size(), std::size_t(HandHistory::kKeep));
    EXPECT_EQ(numbers.front(), 4);  // the three oldest went
    EXPECT_EQ(numbers.back(), HandHistory::kKeep + 3);
    EXPECT_FALSE(fs::exists(history_.PathOf(3)));
    // Nothing but the hands is left in the folder (no temporary files).
    int files = 0;
    for (const auto& entry : fs::directory_iterator(history_.Folder())) {
        ++files;
        EXPECT_EQ(entry.path().filename().string().rfind("hand-", 0), 0u) << entry.path();
    }
    EXPECT_EQ(files, HandHistory::kKeep);

    const std::optional<HandRecord> last = history_.LastFinished();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->hand, HandHistory::kKeep + 3);
    EXPECT_EQ(last->level, 3);
    EXPECT_EQ(last->dealer, 2);
    EXPECT_TRUE(last->threeFan);
    EXPECT_TRUE(last->selfDrawAddsBase);  // left out: the default
    ASSERT_EQ(last->commands.size(), 3u);
    EXPECT_EQ(last->commands[2].seat, 1);
    EXPECT_EQ(last->commands[2].command, CLIENT_PENG);

    // The counter goes on from the highest number there, after a restart too.
    EXPECT_EQ(HandHistory(history_.Folder()).Add(Text(Record(99))), HandHistory::kKeep + 4);
}

TEST_F(HandHistoryTest, TheLastFinishedHandSkipsBrokenUnfinishedAndForeignFiles) {
    ASSERT_EQ(history_.Add(Text(Record(1))), 1);
    ASSERT_EQ(history_.Add(Text(Record(2, false))), 2);  // left halfway
    ASSERT_EQ(history_.Add("{\"wall\": [1, 2"), 3);      // cut short
    // Names that are not "hand-N.json" with a plain N are never read; a link is not a hand.
    for (const char* name : {"hand-0.json", "hand-007.json", "hand-x.json", "hand-9.json.bak", "notes.txt"})
        std::ofstream(history_.Folder() / name) << Text(Record(50));
    fs::create_symlink(history_.PathOf(1), history_.Folder() / "hand-40.json");
    fs::create_directory(history_.Folder() / "hand-41.json");
    EXPECT_EQ(history_.Numbers(), (std::vector<int>{1, 2, 3}));

    const std::optional<HandRecord> last = history_.LastFinished();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->hand, 1);
    EXPECT_TRUE(log_.Contains("HandHistory: " + history_.PathOf(3).string() + " skipped: the file is not valid JSON"));
    EXPECT_FALSE(history_.Load(4).has_value());  // no such hand: a log line, no crash
    // A file far too large for a hand is not read at all.
    fs::resize_file(history_.PathOf(1), HandHistory::kLargestFile + 1);
    EXPECT_FALSE(history_.LastFinished().has_value());
}

TEST_F(HandHistoryTest, AFolderThatCannotBeWrittenKeepsNothingAndSaysSo) {
    // A file where the folder should be.
    std::ofstream(dir_.File("blocked")) << "x";
    const HandHistory blocked(dir_.Path() / "blocked");
    EXPECT_EQ(blocked.Add(Text(Record(1))), 0);
    EXPECT_TRUE(blocked.Numbers().empty());
    EXPECT_FALSE(blocked.LastFinished().has_value());

    // A folder without write permission (root writes anyway: nothing to check then).
    ASSERT_EQ(history_.Add(Text(Record(1))), 1);
    ASSERT_EQ(::chmod(history_.Folder().c_str(), 0555), 0);
    if (::geteuid() != 0) {
        EXPECT_EQ(history_.Add(Text(Record(2))), 0);
        EXPECT_EQ(history_.Numbers(), std::vector<int>{1});
    }
    ::chmod(history_.Folder().c_str(), 0755);
    int lines = 0;
    for (const std::string& line : log_.Lines()) lines += line.rfind("HandHistory:", 0) == 0;
    EXPECT_EQ(lines, ::geteuid() != 0 ? 2 : 1);
    // A leftover of a write that never finished goes with the next write.
    std::ofstream(history_.Folder() / ".hand-2.json.tmp") << "{";
    EXPECT_EQ(history_.Add(Text(Record(2))), 2);
    EXPECT_FALSE(fs::exists(history_.Folder() / ".hand-2.json.tmp"));
}

TEST(HandRecordText, RefusedCommandsAreLeftOutAndBadRecordsAreRefused) {
    nlohmann::ordered_json refused = Record(1);
    refused["refused_commands"] = {1};
    std::string why;
    const std::optional<HandRecord> kept = ParseHandRecord(Text(refused), &why);
    ASSERT_TRUE(kept.has_value()) << why;
    ASSERT_EQ(kept->commands.size(), 2u);
    EXPECT_EQ(kept->commands[1].command, CLIENT_PENG);

    struct Case {
        const char* what;
        std::function<void(nlohmann::ordered_json&)> spoil;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"no wall", [](auto& r) { r.erase("wall"); }, "the file has no wall"},
        {"a short wall", [](auto& r) { r["wall"].erase(0); }, "the wall must be 108 tile codes"},
        {"a fifth copy", [](auto& r) { r["wall"][0] = 1; }, "the wall holds tile 0 3 times"},
        {"a tile code too high", [](auto& r) { r["wall"][0] = 27; },
         "the wall holds something that is not a tile code"},
        {"a seat too high", [](auto& r) { r["commands"][0][0] = 4; }, "command 0: the seat must be 0 to 3"},
        {"no such command", [](auto& r) { r["commands"][1][1] = 40; }, "command 1: no such command"},
        {"a byte too large", [](auto& r) { r["commands"][2][2] = 256; }, "command 2: byte0 must be 0 to 255"},
        {"a huge number", [](auto& r) { r["commands"][2][2] = 18446744073709551615ull; },
         "command 2: byte0 must be 0 to 255"},
        {"a dealer out of range", [](auto& r) { r["dealer"] = -1; }, "dealer must be a seat 0 to 3"},
        {"an option of another type", [](auto& r) { r["options"]["three_fan"] = 1; },
         "options.three_fan must be true or false"},
    };
    for (const Case& c : cases) {
        nlohmann::ordered_json record = Record(1);
        c.spoil(record);
        std::string reason;
        EXPECT_FALSE(ParseHandRecord(Text(record), &reason).has_value()) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
    std::string reason;
    EXPECT_FALSE(ParseHandRecord(std::string(100000, '[') + std::string(100000, ']'), &reason).has_value());
    EXPECT_EQ(reason, "the file nests more than 16 deep");
    EXPECT_FALSE(ParseHandRecord("[1, 2]", &reason).has_value());
    EXPECT_EQ(reason, "the file holds no JSON object");
}

}  // namespace
