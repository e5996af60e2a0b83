// xuezhan-cli save: the store as typed JSON, values written with --set, and
// the refusals that write nothing.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "engine/settings/SettingsStore.h"
#include "tests/common/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using testing_cli::Result;

// Runs the command-line program's save command as a separate process on a folder of its own for
// each test, and checks exit status, printed JSON, error text and what is left in the store. Save
// puts the folder in front of the arguments, and SaveJson builds on it for runs that must succeed.
// Some tests also open the same store file directly through SettingsStore, to plant values before
// a run or to read them back after one.
class SaveCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time in separate folders.
        folder_ = fs::temp_directory_path() /
                  ("xuezhan-save-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was killed before TearDown may have left a folder
        // of this name.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    Result Save(const std::string& args) {
        return testing_cli::RunProgram(XUEZHAN_CLI, "save --data-dir " + folder_.string() + " " + args);
    }
    nlohmann::json SaveJson(const std::string& args) {
        Result result = Save(args);
        // An ASSERT would need a void function, so a failed run still goes on to the parse, which
        // throws if the output is not JSON.
        EXPECT_EQ(result.status, 0) << args << "\n" << result.err;
        return nlohmann::json::parse(result.out);
    }
    fs::path StoreFile() const { return folder_ / engine::SettingsStore::kFileName; }

    fs::path folder_;
};

TEST_F(SaveCli, AnEmptyFolderIsAnEmptyStoreAndStaysEmpty) {
    EXPECT_EQ(SaveJson(""), nlohmann::json::object());
    // SetUp makes only the folder, so a store file here would mean that reading had created one.
    EXPECT_FALSE(fs::exists(StoreFile()));
}

TEST_F(SaveCli, SetWritesTypedValuesAndPrintsTheWholeStore) {
    // The flags are given both as words and as a digit: guanka_3_islock=0 has to come back as
    // false, not as the number 0.
    auto out = SaveJson(
        "--set single_game_coin=500 --set isFirstRun=false --set record_version=v1.2 --set cj_zimo=true "
        "--set guanka_3_islock=0 --set player_source_2_1=-42");
    EXPECT_EQ(out, (nlohmann::json{{"cj_zimo", true},
                                   {"guanka_3_islock", false},
                                   {"isFirstRun", false},
                                   {"player_source_2_1", -42},
                                   {"record_version", "v1.2"},
                                   {"single_game_coin", 500}}));
    // Kept: a second run without --set reads the same.
    EXPECT_EQ(SaveJson(""), out);
    // The game reads what the tool wrote.
    auto store = engine::SettingsStore::OpenFile(StoreFile().string());
    EXPECT_EQ(store->GetInt("single_game_coin", 0), 500);
    EXPECT_TRUE(store->GetBool("cj_zimo", false));
}

TEST_F(SaveCli, AnyRefusedValueWritesNothing) {
    // The cases that start with a valid single_game_coin=700 would leave 700 behind if values were
    // written one by one before the later argument was refused.
    SaveJson("--set single_game_coin=500");
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--set single_game_coin=700 --set no_such_key=1", "unknown key 'no_such_key'"},
        {"--set single_game_coin=700 --set isFirstRun=maybe", "'isFirstRun' wants a flag"},
        {"--set single_game_coin=5x", "'single_game_coin' wants a whole number"},
        {"--set single_game_coin=99999999999", "wants a whole number"},
        {"--set guanka_x_star=1", "unknown key"},
        {"--set =1", "KEY=VALUE"},
        {"--set single_game_coin", "KEY=VALUE"},
        {"--bogus", "unknown argument"},
    };
    for (const Case& c : cases) {
        Result result = Save(c.args);
        EXPECT_EQ(result.status, 2) << c.args;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.args << ": " << result.err;
        EXPECT_TRUE(result.out.empty()) << c.args;
    }
    EXPECT_EQ(SaveJson(""), (nlohmann::json{{"single_game_coin", 500}}));
    // Called without the Save helper, which would supply the folder that has to be absent here.
    Result noFolder = testing_cli::RunProgram(XUEZHAN_CLI, "save --data-dir");
    EXPECT_EQ(noFolder.status, 2);
}

TEST_F(SaveCli, ValuesThatDoNotReadAsTheirTypeAreShownAsStored) {
    {
        // The inner block destroys the store before the program opens the same file. SetString
        // stores plain text, so it can plant a number that does not parse.
        auto store = engine::SettingsStore::OpenFile(StoreFile().string());
        store->SetString("single_game_coin", "lots");
        store->SetString("left_by_an_old_version", "7");
        store->SetString("isFirstRun", "yes");
    }
    Result result = Save("");
    ASSERT_EQ(result.status, 0) << result.err;
    // The stored "yes" reads as a flag and prints as true, while "lots" stays a string.
    EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"isFirstRun", true},
                                                                 {"left_by_an_old_version", "7"},
                                                                 {"single_game_coin", "lots"}}));
    // The notes go to the error stream, so the output stays parseable JSON.
    EXPECT_NE(result.err.find("'single_game_coin' holds 'lots', which is not a whole number"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("'left_by_an_old_version' is not a key of the game"), std::string::npos) << result.err;
}

}  // namespace
