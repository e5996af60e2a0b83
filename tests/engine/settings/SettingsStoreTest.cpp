// The settings store: typed values, persistence, damaged files, literal keys.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace {
namespace fs = std::filesystem;
using engine::SettingsStore;

// A fresh folder per test, removed afterwards.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("xuezhan-settings-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / SettingsStore::kFileName).string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
    std::string path_;
};

// The value under key as another connection sees it: what is on disk.
std::string RawValue(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string value = "<absent>";
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

TEST(SettingsStore, AbsentKeysAnswerTheirFallbacks) {
    auto store = SettingsStore::OpenInMemory();
    EXPECT_FALSE(store->Has("single_game_card"));
    EXPECT_FALSE(store->GetBool("single_game_card"));
    EXPECT_TRUE(store->GetBool("isFirstRun", true));
    EXPECT_EQ(store->GetInt("single_game_coin"), 0);
    EXPECT_EQ(store->GetInt("single_game_coin", -1), -1);
    EXPECT_EQ(store->GetFloat("f", 1.5f), 1.5f);
    EXPECT_EQ(store->GetDouble("d", -2.25), -2.25);
    EXPECT_EQ(store->GetString("record_version"), "");
    EXPECT_EQ(store->GetString("record_version", "none"), "none");
    EXPECT_TRUE(store->IsInMemory());
}

TEST(SettingsStore, TypedValuesReadBackExactly) {
    auto store = SettingsStore::OpenInMemory();
    const float floats[] = {0.1f, -1e-30f, 3.4028235e38f, std::numeric_limits<float>::denorm_min(), 1.0f / 3};
    const double doubles[] = {0.1, M_PI, -1e-300, std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::denorm_min()};
    const int ints[] = {0, -1, 99999, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
    for (float value : floats) {
        store->SetFloat("f", value);
        EXPECT_EQ(store->GetFloat("f"), value);
    }
    for (double value : doubles) {
        store->SetDouble("d", value);
        EXPECT_EQ(store->GetDouble("d"), value);
    }
    for (int value : ints) {
        store->SetInt("i", value);
        EXPECT_EQ(store->GetInt("i"), value);
    }
    store->SetBool("b", true);
    EXPECT_TRUE(store->GetBool("b"));
    store->SetBool("b", false);
    EXPECT_FALSE(store->GetBool("b", true));
    store->SetString("s", std::string("星星\0tail", 11));  // UTF-8 and an embedded zero byte
    EXPECT_EQ(store->GetString("s"), std::string("星星\0tail", 11));
    store->SetString("s", "");
    EXPECT_TRUE(store->Has("s"));
    EXPECT_EQ(store->GetString("s", "x"), "");
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"b", "d", "f", "i", "s"}));
    store->Remove("s");
    EXPECT_FALSE(store->Has("s"));
}

TEST(SettingsStore, ReadsWithAnotherTypeConvertSensibly) {
    auto store = SettingsStore::OpenInMemory();
    struct Case {
        const char* stored;
        bool asBool;  // fallback true
        int asInt;    // fallback -7
        double asDouble;  // fallback -7
    };
    const Case cases[] = {
        {"1", true, 1, 1},          {"0", false, 0, 0},       {"true", true, 1, 1},
        {"TRUE", true, 1, 1},       {"false", false, 0, 0},   {"yes", true, 1, 1},
        {"no", false, 0, 0},        {"2.5", true, 2, 2.5},    {"-2.5", true, -2, -2.5},
        {" 42 ", true, 42, 42},     {"+3", true, 3, 3},       {"abc", true, -7, -7},
        {"", true, -7, -7},         {"12abc", true, -7, -7},  {"1e12", true, 2147483647, 1e12},
        {"-99999999999", true, std::numeric_limits<int>::min(), -99999999999.0},
    };
    for (const Case& c : cases) {
        store->SetString("k", c.stored);
        EXPECT_EQ(store->GetBool("k", true), c.asBool) << "'" << c.stored << "'";
        EXPECT_EQ(store->GetInt("k", -7), c.asInt) << "'" << c.stored << "'";
        EXPECT_EQ(store->GetDouble("k", -7), c.asDouble) << "'" << c.stored << "'";
    }
    store->SetInt("n", 5);
    EXPECT_EQ(store->GetString("n"), "5");
    store->SetBool("b", true);
    EXPECT_EQ(store->GetInt("b"), 1);
    EXPECT_EQ(store->GetFloat("b"), 1.0f);
}

TEST(SettingsStore, KeysAndValuesWithSqlTextAreStoredLiterally) {
    auto store = SettingsStore::OpenInMemory();
    const std::string key = "x'); DROP TABLE settings; --\"";
    const std::string value = "'; DELETE FROM settings WHERE '1'='1";
    store->SetInt("guanka_1_score", 12);
    store->SetString(key, value);
    store->SetInt("a' OR '1'='1", 3);
    EXPECT_EQ(store->GetString(key), value);
    EXPECT_EQ(store->GetInt("guanka_1_score"), 12);
    EXPECT_FALSE(store->Has("x"));
    EXPECT_FALSE(store->Has("a"));
    EXPECT_EQ(store->GetInt("a' OR '1'='1"), 3);
    EXPECT_FALSE(store->Has("a' OR '1'='2"));
}

TEST_F(SettingsFileTest, ValuesSurviveReopeningAndEachSetIsCommittedAtOnce) {
    {
        engine::LogCapture log;
        auto store = SettingsStore::OpenFile(path_);
        EXPECT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->Path(), path_);
        store->SetInt("single_game_coin", 3000);
        store->SetDouble("d", 0.1);
        store->SetFloat("f", 0.3f);
        store->SetBool("isFirstRun", false);
        store->SetString("record_version", "1.0.3");
        // Another connection sees the value while the store is still open.
        EXPECT_EQ(RawValue(path_, "single_game_coin"), "3000");
        EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    }
    auto store = SettingsStore::OpenFile(path_);
    EXPECT_EQ(store->GetInt("single_game_coin"), 3000);
    EXPECT_EQ(store->GetDouble("d"), 0.1);
    EXPECT_EQ(store->GetFloat("f"), 0.3f);
    EXPECT_FALSE(store->GetBool("isFirstRun", true));
    EXPECT_EQ(store->GetString("record_version"), "1.0.3");
    store->Flush();

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

TEST_F(SettingsFileTest, DamagedFilesAreMovedAsideAndReplaced) {
    // A sound store with enough rows to span many pages, as the source of a truncated copy.
    std::string sound;
    {
        auto store = SettingsStore::OpenFile(path_);
        for (int i = 0; i < 300; ++i) store->SetString("key_" + std::to_string(i), std::string(200, 'v'));
        store->Flush();
    }
    fs::remove(path_ + "-wal");
    fs::remove(path_ + "-shm");
    sound = ReadBytes(path_);
    ASSERT_GT(sound.size(), 16384u);

    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& byte : noise) byte = char(random());
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"random bytes", noise},
        {"truncated store", sound.substr(0, sound.size() / 2)},
        {"cut inside the header", sound.substr(0, 60)},
        {"foreign database", ""},  // filled below
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path_);
        if (std::string(c.what) == "foreign database") {
            sqlite3* db = nullptr;
            sqlite3_open(path_.c_str(), &db);
            sqlite3_exec(db, "CREATE TABLE settings (name INTEGER, other BLOB)", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        } else {
            WriteBytes(path_, c.bytes);
        }
        std::string before = ReadBytes(path_);
        engine::LogCapture log;
        auto store = SettingsStore::OpenFile(path_);
        ++n;
        const std::string aside = path_ + ".corrupt-" + std::to_string(n);
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_TRUE(ReadBytes(aside) == before) << "the file moved aside differs from the damaged one";
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("moved aside to " + aside), std::string::npos) << log.Lines()[0];
        EXPECT_FALSE(store->Has("key_1"));
        store->SetInt("single_game_coin", 5);
        store.reset();
        EXPECT_EQ(SettingsStore::OpenFile(path_)->GetInt("single_game_coin"), 5);
    }
}

TEST_F(SettingsFileTest, StaleWriteAheadLogOfAMovedFileIsMovedWithIt) {
    WriteBytes(path_, std::string(3000, 'x'));
    WriteBytes(path_ + "-wal", std::string(100, 'w'));
    auto store = SettingsStore::OpenFile(path_);
    EXPECT_TRUE(ReadBytes(path_ + ".corrupt-1-wal") == std::string(100, 'w'));
    EXPECT_TRUE(ReadBytes(path_ + ".corrupt-1") == std::string(3000, 'x'));
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(SettingsFileTest, UncreatableFileFallsBackToMemory) {
    WriteBytes((folder_ / "plain-file").string(), "not a folder");
    const std::string impossible = (folder_ / "plain-file" / SettingsStore::kFileName).string();
    engine::LogCapture log;
    auto store = SettingsStore::OpenFile(impossible);
    EXPECT_TRUE(store->IsInMemory());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("kept in memory"), std::string::npos) << log.Lines()[0];
    store->SetInt("single_game_coin", 9);
    EXPECT_EQ(store->GetInt("single_game_coin"), 9);
    EXPECT_EQ(ReadBytes((folder_ / "plain-file").string()), "not a folder");
}

TEST_F(SettingsFileTest, DataFolderAndSharedStore) {
    const char* old = std::getenv("XUEZHAN_DATA_DIR");
    std::string saved = old ? old : "";
    const fs::path wanted = folder_ / "nested" / "data";
    setenv("XUEZHAN_DATA_DIR", wanted.c_str(), 1);
    EXPECT_EQ(SettingsStore::DataFolder(), wanted.string());
    EXPECT_TRUE(fs::is_directory(wanted));

    SettingsStore::SetShared(nullptr);
    SettingsStore::Shared().SetInt("single_game_coin", 77);  // opened on first use in the data folder
    EXPECT_EQ(SettingsStore::Shared().Path(), (wanted / SettingsStore::kFileName).string());
    EXPECT_EQ(RawValue((wanted / SettingsStore::kFileName).string(), "single_game_coin"), "77");

    SettingsStore::SetShared(SettingsStore::OpenInMemory());
    EXPECT_FALSE(SettingsStore::Shared().Has("single_game_coin"));
    SettingsStore::SetShared(nullptr);
    if (old) setenv("XUEZHAN_DATA_DIR", saved.c_str(), 1);
    else unsetenv("XUEZHAN_DATA_DIR");
}

}  // namespace
