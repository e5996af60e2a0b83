// xuezhan-cli save: the store as typed JSON, values written with --set, and
// the refusals that write nothing.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <sqlite3.h>

#include "engine/settings/FolderLock.h"
#include "engine/settings/SettingsStore.h"
#include "tests/common/RunProgram.h"

namespace {

namespace fs = std::filesystem;
using testing_cli::Result;

// Gives each test an empty data folder and runs the tool on it. Tests may also open the store file
// directly, to check what the tool wrote or to plant what it would refuse.
class SaveCli : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder_ = fs::temp_directory_path() /
                  ("xuezhan-save-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Answers the raw result without judging it, so refusals can be tested too. SaveJson is the
    // form for runs that must succeed.
    Result Save(const std::string& args) {
        return testing_cli::RunProgram(XUEZHAN_CLI, "save --data-dir " + folder_.string() + " " + args);
    }
    nlohmann::json SaveJson(const std::string& args) {
        Result result = Save(args);
        EXPECT_EQ(result.status, 0) << args << "\n" << result.err;
        return nlohmann::json::parse(result.out);
    }
    fs::path StoreFile() const { return folder_ / engine::SettingsStore::kFileName; }

    fs::path folder_;
};

TEST_F(SaveCli, AnEmptyFolderIsAnEmptyStoreAndStaysEmpty) {
    // An empty store is printed as an empty object, and the check after it shows that printing did
    // not create the file.
    EXPECT_EQ(SaveJson(""), nlohmann::json::object());
    EXPECT_FALSE(fs::exists(StoreFile()));
}

TEST_F(SaveCli, SetWritesTypedValuesAndPrintsTheWholeStore) {
    // The type belongs to the key, not to the way the value is written: "0" becomes false for
    // guanka_3_islock, while "500" becomes a number for single_game_coin.
    auto out = SaveJson(
        "--set single_game_coin=500 --set isFirstRun=false --set record_version=v1.2 --set cj_zimo=true "
        "--set guanka_3_islock=0 --set player_source_2_1=-42");
    // The whole object is compared, so a key that nobody set would fail here. The order of the
    // keys does not matter.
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
    // The 0 and false passed along differ from the values expected, so they cannot pass for values
    // read from the store.
    EXPECT_EQ(store->GetInt("single_game_coin", 0), 500);
    EXPECT_TRUE(store->GetBool("cj_zimo", false));
}

TEST_F(SaveCli, AnyRefusedValueWritesNothing) {
    // Leaves a known value behind, so that a write by any of the refused commands shows at the
    // end.
    SaveJson("--set single_game_coin=500");
    // Two cases put a valid single_game_coin=700 before the bad pair, so the tool must check every
    // pair before it writes the first. 99999999999 has only digits but lies beyond the 32-bit
    // limit of 2147483647.
    struct Case {
        const char* args;
        const char* message;
    } cases[] = {
        {"--set single_game_coin=700 --set no_such_key=1", "unknown key 'no_such_key'"},
        {"--set 'single_game_coin= 5'", "wants a whole number"},
        {"--set single_game_coin=+5", "wants a whole number"},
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
    // Still 500 and still the only key: neither the 700 nor any other part of a refused command
    // was stored.
    EXPECT_EQ(SaveJson(""), (nlohmann::json{{"single_game_coin", 500}}));
    Result noFolder = testing_cli::RunProgram(XUEZHAN_CLI, "save --data-dir");
    EXPECT_EQ(noFolder.status, 2);
}

TEST_F(SaveCli, ValuesThatDoNotReadAsTheirTypeAreShownAsStored) {
    {
        // Writing strings through the store goes around the tool's checks and can leave values
        // that --set would refuse. The block ends the store's handle before the tool opens the
        // file.
        auto store = engine::SettingsStore::OpenFile(StoreFile().string());
        store->SetString("single_game_coin", "lots");
        store->SetString("left_by_an_old_version", "7");
        store->SetString("isFirstRun", "yes");
    }
    Result result = Save("");
    ASSERT_EQ(result.status, 0) << result.err;
    // "yes" reads as a flag and is shown as true. The unknown key keeps the string "7" instead of
    // becoming a number, and "lots" stays as stored. The last two bring a warning on stderr, yet
    // the run still succeeds.
    EXPECT_EQ(nlohmann::json::parse(result.out), (nlohmann::json{{"isFirstRun", true},
                                                                 {"left_by_an_old_version", "7"},
                                                                 {"single_game_coin", "lots"}}));
    EXPECT_NE(result.err.find("'single_game_coin' holds 'lots', which is not a whole number"), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("'left_by_an_old_version' is not a key of the game"), std::string::npos) << result.err;
}

// Printing only reads: nothing is made, moved or changed, not even a damaged
// file or one with an index of another tool; a game may run meanwhile.
TEST_F(SaveCli, PrintingChangesNoFile) {
    // Names alone show files made, moved or deleted; changes inside the store file are caught by
    // comparing its bytes.
    auto listing = [this] {
        std::string names;
        for (const auto& entry : fs::directory_iterator(folder_)) names += entry.path().filename().string() + " ";
        return names;
    };
    auto bytes = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    SaveJson("--set single_game_coin=500");
    {
        // Adds an index through SQLite itself, so the file holds something the store did not
        // create. Closing the connection finishes the write before the bytes are taken.
        sqlite3* db = nullptr;
        sqlite3_open(StoreFile().c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, "CREATE INDEX by_value ON settings (value)", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // With the lock file gone, a print that created one would show in the listing.
    fs::remove(folder_ / engine::FolderLock::kFileName);
    const std::string before = listing(), file = bytes(StoreFile());
    EXPECT_EQ(SaveJson(""), (nlohmann::json{{"single_game_coin", 500}}));
    EXPECT_EQ(listing(), before);
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(bytes(StoreFile()) == file);

    // A game holds the folder and has the store open: printing still works.
    {
        std::string problem;
        // The lock and the open store both last to the end of this block, so the tool runs against
        // a folder in use.
        auto lock = engine::FolderLock::TryLock(folder_.string(), &problem, nullptr);
        ASSERT_TRUE(lock) << problem;
        auto game = engine::SettingsStore::OpenFile(StoreFile().string());
        game->SetInt("single_game_coin", 600);
        // 600 was written by the store that is still open, so printing must see current data and
        // not the 500 from before.
        EXPECT_EQ(SaveJson(""), (nlohmann::json{{"single_game_coin", 600}}));
        // Writing refuses while the game runs, in one line.
        Result refused = Save("--set single_game_coin=1");
        // A folder in use gives status 1; bad arguments give 2 in the tests above.
        EXPECT_EQ(refused.status, 1);
        EXPECT_NE(refused.err.find("a game is running on"), std::string::npos) << refused.err;
        EXPECT_EQ(std::count(refused.err.begin(), refused.err.end(), '\n'), 1) << refused.err;
        EXPECT_EQ(game->GetInt("single_game_coin"), 600);
    }

    // A damaged file is reported and left where and as it is.
    std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
    // Taken after the file was overwritten, since the damaged state is what must survive. A block
    // of 'x' lacks the header every SQLite file begins with.
    const std::string damaged = listing();
    Result result = Save("");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("damaged"), std::string::npos) << result.err;
    // The same names mean that the damaged file was neither set aside under another name nor
    // joined by a fresh one.
    EXPECT_EQ(listing(), damaged);
    EXPECT_TRUE(bytes(StoreFile()) == std::string(4096, 'x'));
}

// Error lines quote what they were given on one line.
TEST_F(SaveCli, ErrorLinesQuoteArgumentsOnOneLine) {
    Result result = Save("--set 'no\nsuch=1'");
    EXPECT_EQ(result.status, 2);
    // The key went in with a real line break and must come back as a backslash and an "n". The
    // only real newline is the one that ends the message.
    EXPECT_EQ(result.err, "xuezhan-cli save: unknown key 'no\\nsuch'; nothing written\n");
}

}  // namespace
