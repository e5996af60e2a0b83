// The settings store: typed values, persistence, damaged files, files that
// cannot be used for a while, failed writes, literal keys.
#include <atomic>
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
#include "engine/settings/FolderLock.h"
#include "engine/settings/SettingsStore.h"

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {
namespace fs = std::filesystem;
using engine::SettingsStore;

// A fresh folder per test, removed afterwards; its name holds characters
// that paths and URIs treat specially.
class SettingsFileTest : public ::testing::Test {
protected:
    // The process id and the test's name in the folder name keep parallel runs and neighbouring
    // tests apart. Removing the folder first clears what a crashed run with the same process id
    // may have left. The store file itself is not created here, so each test begins without one.
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("xuezhan-settings 存档?#%20-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / SettingsStore::kFileName).string();
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Binary mode and truncation make the file hold exactly these bytes, whatever was there
    // before.
    void WriteBytes(const std::string& path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << bytes;
    }
    // A file that cannot be opened reads as an empty string, so comparing the result with bytes
    // that are not empty also proves that the file exists. It reads through the plain file system,
    // so the faults of FaultyDisk do not touch it.
    std::string ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder_;
    std::string path_;
};

// A disk that fails on demand: a SQLite VFS over the default one, made the
// default while it lives, so that the store's own connections go through it.
// It fails the way a full file system, a failing drive, a file without
// permission and a read-only file do.
class FaultyDisk {
public:
    // Full fails writes and the growth of the shared-memory index, ReadError fails reads,
    // NoPermission fails the opening of named files, and ReadOnly takes write access from the main
    // database file as it is opened.
    enum class Fault { None, Full, ReadError, NoPermission, ReadOnly };

    // Starts from a copy of the default VFS, so everything but opening files behaves as before.
    // Declare the disk before the stores that use it: locals are destroyed in reverse order, so
    // their connections close while the VFS is still registered.
    FaultyDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "faulty-disk";
        // SQLite allocates szOsFile bytes for each open file. The sum makes room for the wrapper
        // and, right behind it, the file object of the real VFS.
        vfs_.szOsFile = int(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = Open;
        // The copied link belongs to the real VFS's place in SQLite's own list; registering sets a
        // new one.
        vfs_.pNext = nullptr;
        sqlite3_vfs_register(&vfs_, 1);
    }
    // The fault is static and outlives the object, so it is cleared here, or the next disk would
    // start out failing.
    ~FaultyDisk() {
        fault_ = Fault::None;
        sqlite3_vfs_unregister(&vfs_);
    }
    void Set(Fault fault) { fault_ = fault; }

private:
    // The base must stay the first member: SQLite hands around a pointer to it, which Real() casts
    // back to the whole File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    // Opens the file through the real VFS and puts the wrapper's method table in front, so that
    // later reads and writes pass through this class.
    static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        File* self = reinterpret_cast<File*>(file);
        self->real = reinterpret_cast<sqlite3_file*>(self + 1);
        // SQLite may call xClose even after a failed open if the method table is set. It therefore
        // stays null until the real open has supplied its own methods.
        self->base.pMethods = nullptr;
        // Temporary files come without a name and can still be opened under this fault.
        if (fault_ == Fault::NoPermission && name) return SQLITE_CANTOPEN;
        // Downgrades the request instead of refusing it, so the database opens and can be read but
        // not written. The create flag has to go too, as it makes no sense together with
        // read-only. Logs and journals keep their flags.
        if (fault_ == Fault::ReadOnly && (flags & SQLITE_OPEN_MAIN_DB) && (flags & SQLITE_OPEN_READWRITE))
            flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
        int rc = real_->xOpen(real_, name, self->real, flags, outFlags);
        if (self->real->pMethods) self->base.pMethods = &kMethods;
        return rc;
    }
    static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        if (fault_ == Fault::ReadError) return SQLITE_IOERR_READ;
        return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
    }
    static int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        if (fault_ == Fault::Full) return SQLITE_FULL;
        return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
    }
    // Growing the shared-memory index writes to it; a full disk refuses that.
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** memory) {
        // With extend at zero SQLite just asks for a region that exists already, which a full disk
        // can still serve.
        if (fault_ == Fault::Full && extend) return SQLITE_IOERR_SHMSIZE;
        return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, memory);
    }

    // The VFS callbacks are plain function pointers without an object to work on, so what they
    // need is static. That allows for one FaultyDisk at a time.
    static inline sqlite3_vfs* real_ = nullptr;
    static inline std::atomic<Fault> fault_{Fault::None};
    sqlite3_vfs vfs_{};

    // Version 2 of the table includes the shared-memory methods, which write-ahead logging needs.
    // The two null entries at the end are the memory-mapping methods of version 3; without them
    // SQLite reads through Read, where the fault can act.
    static constexpr sqlite3_io_methods kMethods = {
        2,
        [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
        Read,
        Write,
        [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
        [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
        [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        ShmMap,
        [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); },
        nullptr,
        nullptr,
    };
};
using Fault = FaultyDisk::Fault;

// The value under key as another connection sees it: what is on disk.
std::string RawValue(const std::string& path, const std::string& key) {
    // Opens a connection of its own, so it sees committed changes and nothing that the store still
    // holds back. The connection uses the default VFS, so a living FaultyDisk serves it too; the
    // tests call it while no fault is set. A file that cannot be opened or has no settings table
    // also answers "<absent>".
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* stmt = nullptr;
    std::string value = "<absent>";
    if (sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    // The statement has to go before the connection: sqlite3_close refuses to close while one is
    // left. Finalizing a null statement does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return value;
}

// Without a fallback argument an absent key reads as false, 0 or an empty text.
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
    // A store in memory by choice saves as asked.
    EXPECT_TRUE(store->SetInt("single_game_coin", 1));
    // IsInMemory alone does not mean trouble. A store that fell back to memory answers true there
    // as well, but false here.
    EXPECT_TRUE(store->SavingWorks());
    EXPECT_EQ(store->SavingProblem(), "");
}

// The checks compare exactly, with no tolerance, so the stored form must carry enough digits to
// give back the same bits, down to the smallest denormal and up to the largest finite value.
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
    // The length is 11 because each star takes three bytes in UTF-8: 6 + 1 + 4. Without it the
    // string would end at the zero byte, and the tail would not be tested.
    store->SetString("s", std::string("星星\0tail", 11));  // UTF-8 and an embedded zero byte
    EXPECT_EQ(store->GetString("s"), std::string("星星\0tail", 11));
    // An empty text is a stored value, not an absent one, so the fallback "x" must not show.
    store->SetString("s", "");
    EXPECT_TRUE(store->Has("s"));
    EXPECT_EQ(store->GetString("s", "x"), "");
    // The keys come back sorted, not in the order of writing (f, d, i, b, s), and the many writes
    // to one key leave one entry.
    EXPECT_EQ(store->Keys(), (std::vector<std::string>{"b", "d", "f", "i", "s"}));
    store->Remove("s");
    EXPECT_FALSE(store->Has("s"));
}

// Text that is not wholly a number counts as no number: "12abc" gives the fallback, not 12. Blanks
// around a number and a leading plus are accepted. Reading as an int cuts toward zero, so "-2.5"
// gives -2, and clamps what does not fit, so "1e12" gives 2147483647.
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
    // The fallback -7 appears nowhere among the stored texts, so a -7 shows that the conversion
    // was refused. With true as the fallback for booleans, a false must come from the text itself.
    for (const Case& c : cases) {
        store->SetString("k", c.stored);
        EXPECT_EQ(store->GetBool("k", true), c.asBool) << "'" << c.stored << "'";
        EXPECT_EQ(store->GetInt("k", -7), c.asInt) << "'" << c.stored << "'";
        EXPECT_EQ(store->GetDouble("k", -7), c.asDouble) << "'" << c.stored << "'";
    }
    store->SetInt("n", 5);
    EXPECT_EQ(store->GetString("n"), "5");
    // A boolean is stored as a word, yet it reads as 1 through the number getters.
    store->SetBool("b", true);
    EXPECT_EQ(store->GetInt("b"), 1);
    EXPECT_EQ(store->GetFloat("b"), 1.0f);
}

TEST(SettingsStore, KeysAndValuesWithSqlTextAreStoredLiterally) {
    auto store = SettingsStore::OpenInMemory();
    // Pasted into a statement, this key would close the quoted text and drop the table. The value
    // below tries the same with a DELETE that matches every row.
    const std::string key = "x'); DROP TABLE settings; --\"";
    const std::string value = "'; DELETE FROM settings WHERE '1'='1";
    store->SetInt("guanka_1_score", 12);
    store->SetString(key, value);
    store->SetInt("a' OR '1'='1", 3);
    EXPECT_EQ(store->GetString(key), value);
    // The row written first is still there, so neither the DROP nor the DELETE was run.
    EXPECT_EQ(store->GetInt("guanka_1_score"), 12);
    // If a quote could end a key early, the rows would be found under "x" and "a". Has must
    // compare the whole key, as the last check shows with one that differs in a single character.
    EXPECT_FALSE(store->Has("x"));
    EXPECT_FALSE(store->Has("a"));
    EXPECT_EQ(store->GetInt("a' OR '1'='1"), 3);
    EXPECT_FALSE(store->Has("a' OR '1'='2"));
}

TEST_F(SettingsFileTest, ValuesSurviveReopeningAndEachSetIsCommittedAtOnce) {
    {
        // Creating a new store and writing to it is the normal case and must log nothing.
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
    // The first store was closed at the end of its block, so these values come from the file.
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
    // Write-ahead logging is recorded in the database file itself, so a fresh connection that sets
    // nothing still reports the mode chosen by the store.
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

// Each case puts one unusable file at the path and opens the store. The file must end up under a
// new name with its bytes unchanged, while an empty, working store takes its place.
TEST_F(SettingsFileTest, DamagedFilesAreMovedAsideAndReplaced) {
    // A sound store with enough rows to span many pages, as the source of a truncated copy.
    std::string sound;
    {
        auto store = SettingsStore::OpenFile(path_);
        // 300 values of 200 bytes come to 60000 bytes before any overhead, which gives the file
        // many pages.
        for (int i = 0; i < 300; ++i) store->SetString("key_" + std::to_string(i), std::string(200, 'v'));
        store->Flush();
    }
    // The cases below put other files at this path, and a leftover log or index of the sound store
    // must not be taken for theirs. Removing a file that is not there is no error.
    fs::remove(path_ + "-wal");
    fs::remove(path_ + "-shm");
    sound = ReadBytes(path_);
    // Half of such a file is still over 8192 bytes, so the truncated case keeps its whole header
    // and loses pages, unlike the case cut at 60 bytes.
    ASSERT_GT(sound.size(), 16384u);

    // The fixed seed gives the same noise on every run.
    std::mt19937 random(7);
    std::string noise(5000, '\0');
    for (char& byte : noise) byte = char(random());
    struct Case {
        const char* what;
        std::string bytes;
        const char* sql;  // when set, the file is a database made with these statements
        const char* reason;  // in the log line
    };
    const Case cases[] = {
        {"random bytes", noise, nullptr, "(file is not a database)"},
        {"a few bytes of text", "hello", nullptr, "(file is not a database)"},
        {"truncated store", sound.substr(0, sound.size() / 2), nullptr, "malformed"},
        {"cut inside the header", sound.substr(0, 60), nullptr, "malformed"},
        {"our table name with other columns", "", "CREATE TABLE settings (name INTEGER, other BLOB)",
         "(unexpected contents: "},
        {"another program's tables", "",
         "CREATE TABLE scores (player TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);"
         "CREATE INDEX by_player ON scores (player)",
         "(another program's database: table scores, index by_player)"},
        {"our table's name as a view", "", "CREATE TABLE t (key, value); CREATE VIEW settings AS SELECT * FROM t",
         "(another program's database: table t, view settings)"},
        {"our table with a column that must be given", "",
         "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL, owner TEXT NOT NULL)",
         "(unexpected contents: column owner must be given)"},
    };
    // The files moved aside in earlier rounds stay in the folder, so the store has to find a free
    // number each time: .corrupt-1 in the first round, .corrupt-8 in the last.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path_);
        if (c.sql) {
            sqlite3* db = nullptr;
            sqlite3_open(path_.c_str(), &db);
            ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            WriteBytes(path_, c.bytes);
        }
        // Read after the file is complete and before the store opens, since the store may move it
        // at once.
        std::string before = ReadBytes(path_);
        engine::LogCapture log;
        auto store = SettingsStore::OpenFile(path_);
        ++n;
        const std::string aside = path_ + ".corrupt-" + std::to_string(n);
        ASSERT_FALSE(store->IsInMemory());
        EXPECT_TRUE(store->SavingWorks());
        // Moved aside untouched: a foreign database never gets our table.
        EXPECT_TRUE(ReadBytes(aside) == before) << "the file moved aside differs from the damaged one";
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("moved aside to " + aside), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.reason), std::string::npos) << log.Lines()[0];
        // The truncated copy comes from a store that held key_1, so this shows that nothing is
        // salvaged into the replacement.
        EXPECT_FALSE(store->Has("key_1"));
        // The player is told once where the file went.
        EXPECT_EQ(store->TakeMovedAsideNotice(), aside);
        EXPECT_EQ(store->TakeMovedAsideNotice(), "");
        EXPECT_TRUE(store->SetInt("single_game_coin", 5));
        // Closing and opening again proves that the replacement is a real file and is not judged
        // damaged in its turn.
        store.reset();
        EXPECT_EQ(SettingsStore::OpenFile(path_)->GetInt("single_game_coin"), 5);
    }
}

TEST_F(SettingsFileTest, AnEmptyFileIsAdoptedWithOneLogLine) {
    WriteBytes(path_, "");
    {
        engine::LogCapture log;
        auto store = SettingsStore::OpenFile(path_);
        EXPECT_FALSE(store->IsInMemory());
        // Having no bytes, the file holds nothing worth keeping, so it is used in place and not
        // moved aside.
        EXPECT_EQ(log.Lines(), (std::vector<std::string>{"settings: " + path_ +
                                                         " is empty (0 bytes); adopted as a fresh store"}));
        EXPECT_TRUE(store->SetInt("single_game_coin", 3000));
    }
    // By now the file has contents, so opening it is an ordinary start without a log line.
    engine::LogCapture log;
    EXPECT_EQ(SettingsStore::OpenFile(path_)->GetInt("single_game_coin"), 3000);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

// A sound store that cannot be used this time (full disk, failing drive, no
// permission, read-only) is left exactly as it is; the run goes on in memory
// with what could be read, and says that saving does not work.
TEST_F(SettingsFileTest, ASoundFileThatCannotBeUsedNowIsLeftAsItIs) {
    {
        auto store = SettingsStore::OpenFile(path_);
        store->SetInt("single_game_coin", 4321);
        store->SetBool("guanka_2_islock", false);
    }
    struct Case {
        const char* what;
        Fault fault;
        bool readable;
    };
    // The last column says whether the fault leaves reading possible. If so, the values saved
    // earlier must be copied into the store in memory.
    const Case cases[] = {
        {"full disk", Fault::Full, true},
        {"read error", Fault::ReadError, false},
        {"no permission", Fault::NoPermission, false},
        {"read-only file", Fault::ReadOnly, true},
    };
    FaultyDisk disk;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = ReadBytes(path_);
        engine::LogCapture log;
        // The fault has to be set before opening, since it is the opening that decides between the
        // file and memory.
        disk.Set(c.fault);
        auto store = SettingsStore::OpenFile(path_);
        EXPECT_TRUE(store->IsInMemory());
        EXPECT_FALSE(store->SavingWorks());
        // rfind with position 0 can match at the start alone, so this tests for a prefix.
        EXPECT_EQ(store->SavingProblem().rfind("cannot use " + path_, 0), 0u) << store->SavingProblem();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find("kept in memory for this run"), std::string::npos) << log.Lines()[0];
        // What was saved shows for this run when the file can still be read.
        EXPECT_EQ(store->GetInt("single_game_coin", -1), c.readable ? 4321 : -1);
        // The saved value is false and the fallback is true: a readable file gives false, an
        // unreadable one true.
        EXPECT_EQ(store->GetBool("guanka_2_islock", true), !c.readable);
        // The game plays on: what it sets is kept for the run and reported as not saved.
        EXPECT_FALSE(store->SetInt("single_game_coin", 5));
        EXPECT_EQ(store->GetInt("single_game_coin"), 5);
        EXPECT_EQ(store->UnsavedWrites(), 1u);
        // The store closes while the fault is still on; the comparison then covers opening, use
        // and closing together.
        store.reset();
        disk.Set(Fault::None);
        EXPECT_TRUE(ReadBytes(path_) == before) << "the store file changed";
        EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
        // With the fault gone the progress is back.
        auto again = SettingsStore::OpenFile(path_);
        EXPECT_EQ(again->GetInt("single_game_coin"), 4321);
        EXPECT_TRUE(again->SavingWorks());
    }
    // A first start on a full disk leaves no empty file behind to be found next time.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    disk.Set(Fault::Full);
    // The store is a temporary and is gone at the end of this statement, so the next check also
    // covers what closing leaves behind.
    EXPECT_FALSE(SettingsStore::OpenFile(path_)->SavingWorks());
    EXPECT_FALSE(fs::exists(path_));
}

// A run that ended without closing the store leaves its latest changes in
// the write-ahead log; a later run that cannot use the file still sees them.
TEST_F(SettingsFileTest, AFileThatCannotBeUsedIsReadWithItsWriteAheadLog) {
    // The temporary store closes at once and moves its change into the main file, so 100 is the
    // value there.
    SettingsStore::OpenFile(path_)->SetInt("single_game_coin", 100);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
    // Normally the last connection to close copies the log into the main file and deletes it.
    // Switching that off leaves 250 in the log and 100 in the main file, as after a crash.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE settings SET value = '250' WHERE key = 'single_game_coin'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(fs::exists(path_ + "-wal"));

    FaultyDisk disk;
    disk.Set(Fault::Full);
    auto store = SettingsStore::OpenFile(path_);
    EXPECT_TRUE(store->IsInMemory());
    // A result of 100 would mean that the main file was read without its log.
    EXPECT_EQ(store->GetInt("single_game_coin"), 250);
}

// Here the file was opened in good order and the disk fills up later. The store stays on its file
// and refuses single changes, unlike one that fell back to memory at the start and keeps them.
TEST_F(SettingsFileTest, AFailedWriteIsReportedAndTheGameGoesOn) {
    FaultyDisk disk;
    auto store = SettingsStore::OpenFile(path_);
    EXPECT_TRUE(store->SetInt("single_game_coin", 100));
    EXPECT_TRUE(store->SavingWorks());
    EXPECT_EQ(store->TakeSavingNotice(), "");

    disk.Set(Fault::Full);
    engine::LogCapture log;
    EXPECT_FALSE(store->SetInt("single_game_coin", 200));
    EXPECT_FALSE(store->SavingWorks());
    EXPECT_EQ(store->SavingProblem().rfind("cannot store 'single_game_coin': ", 0), 0u) << store->SavingProblem();
    EXPECT_EQ(store->GetInt("single_game_coin"), 100);  // the old value stays
    EXPECT_FALSE(store->Remove("single_game_coin"));
    EXPECT_TRUE(store->Has("single_game_coin"));
    EXPECT_EQ(log.Lines().size(), 2u);
    // The failed set and the failed removal count as one each.
    EXPECT_EQ(store->UnsavedWrites(), 2u);
    // The player is told once.
    EXPECT_EQ(store->TakeSavingNotice(), store->SavingProblem());
    EXPECT_EQ(store->TakeSavingNotice(), "");

    // Space again: the next write saves, and saving works again.
    disk.Set(Fault::None);
    EXPECT_TRUE(store->SetInt("single_game_coin", 300));
    EXPECT_TRUE(store->SavingWorks());
    EXPECT_EQ(store->SavingProblem(), "");
    // The count covers the whole run and is not reset when saving works again, whereas the problem
    // text is cleared.
    EXPECT_EQ(store->UnsavedWrites(), 2u);
    EXPECT_EQ(RawValue(path_, "single_game_coin"), "300");
    // Saving fails again: the player was told already.
    disk.Set(Fault::Full);
    EXPECT_FALSE(store->SetInt("single_game_coin", 400));
    EXPECT_EQ(store->TakeSavingNotice(), "");
}

// The same through the real file system, where permissions bind (not for root).
TEST_F(SettingsFileTest, AFileWithoutPermissionIsLeftAsItIs) {
    // Permission bits do not hold root back, so the store would open normally and the checks below
    // would fail.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    SettingsStore::OpenFile(path_)->SetInt("single_game_coin", 42);
    fs::permissions(path_, fs::perms::none);
    auto store = SettingsStore::OpenFile(path_);
    // Restored before the checks, so that the last one can open the file again. The store made its
    // decision when it was opened and stays in memory.
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(store->IsInMemory());
    EXPECT_FALSE(store->SavingWorks());
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
    EXPECT_EQ(SettingsStore::OpenFile(path_)->GetInt("single_game_coin"), 42);
}

TEST_F(SettingsFileTest, StaleWriteAheadLogOfAMovedFileIsMovedWithIt) {
    WriteBytes(path_, std::string(3000, 'x'));
    WriteBytes(path_ + "-wal", std::string(100, 'w'));
    auto store = SettingsStore::OpenFile(path_);
    // SQLite finds a log by the database's name with "-wal" added. Left behind, the old log would
    // lie beside the new store as if it were its own.
    EXPECT_TRUE(ReadBytes(path_ + ".corrupt-1-wal") == std::string(100, 'w'));
    EXPECT_TRUE(ReadBytes(path_ + ".corrupt-1") == std::string(3000, 'x'));
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
}

TEST_F(SettingsFileTest, UncreatableFileFallsBackToMemory) {
    WriteBytes((folder_ / "plain-file").string(), "not a folder");
    // A plain file stands where a folder is needed, so this path cannot be created whatever the
    // permissions are, even by root.
    const std::string impossible = (folder_ / "plain-file" / SettingsStore::kFileName).string();
    engine::LogCapture log;
    auto store = SettingsStore::OpenFile(impossible);
    EXPECT_TRUE(store->IsInMemory());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("kept in memory"), std::string::npos) << log.Lines()[0];
    EXPECT_FALSE(store->SetInt("single_game_coin", 9));
    EXPECT_EQ(store->GetInt("single_game_coin"), 9);
    EXPECT_FALSE(store->SavingWorks());
    EXPECT_EQ(ReadBytes((folder_ / "plain-file").string()), "not a folder");
}

// ---- groups of changes ----

// A group is all or none: on disk, and in memory when it fails.
TEST_F(SettingsFileTest, AGroupIsSavedWholeOrNotAtAll) {
    // The disk stands in before the store opens, so that the fault set further down reaches the
    // store's existing connection.
    FaultyDisk disk;
    auto store = SettingsStore::OpenFile(path_);
    ASSERT_TRUE(store->SetInt("single_game_coin", 100));
    ASSERT_TRUE(store->SetInt("guanka_1_score", 7));
    {
        SettingsStore::Group group(*store);
        EXPECT_TRUE(store->SetInt("single_game_coin", 1100));
        EXPECT_TRUE(store->SetInt("guanka_1_score", 13));
        // Changes within a group apply in order and the last one counts: the score set to 13 just
        // above is gone after the commit.
        EXPECT_TRUE(store->Remove("guanka_1_score"));
        EXPECT_TRUE(store->SetBool("guanka_2_islock", false));
        // Read back at once, before the commit; nothing of it on disk yet.
        EXPECT_EQ(store->GetInt("single_game_coin"), 1100);
        EXPECT_FALSE(store->Has("guanka_1_score"));
        // Another connection still sees the old value, because the group has not been committed.
        EXPECT_EQ(RawValue(path_, "single_game_coin"), "100");
        {
            SettingsStore::Group inner(*store);  // joins the outer group
            store->SetInt("guanka_1_set", 1);
            // For an inner group this reports success without writing; the checks around it show
            // that the outer commit is what saves.
            EXPECT_TRUE(inner.Commit());
        }
        EXPECT_EQ(RawValue(path_, "guanka_1_set"), "<absent>");
        EXPECT_TRUE(group.Commit());
    }
    EXPECT_EQ(RawValue(path_, "single_game_coin"), "1100");
    EXPECT_EQ(RawValue(path_, "guanka_1_score"), "<absent>");
    EXPECT_EQ(RawValue(path_, "guanka_2_islock"), "false");
    EXPECT_EQ(RawValue(path_, "guanka_1_set"), "1");

    // A full disk: the group fails as one, with one log line, and every value reads as before it.
    disk.Set(Fault::Full);
    engine::LogCapture log;
    {
        SettingsStore::Group group(*store);
        store->SetInt("single_game_coin", 2100);
        store->SetInt("guanka_1_score", 20);
        store->Remove("guanka_1_set");
        store->SetString("stats_coins", "1100,2100");
        // After this failure the store goes back to the values before the group, the removal
        // included: guanka_1_set is there again.
        EXPECT_FALSE(group.Commit());
        EXPECT_FALSE(group.Commit());  // answers the same, commits nothing again
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(store->GetInt("single_game_coin"), 1100);
    EXPECT_FALSE(store->Has("guanka_1_score"));
    EXPECT_EQ(store->GetInt("guanka_1_set"), 1);
    EXPECT_FALSE(store->Has("stats_coins"));
    EXPECT_FALSE(store->SavingWorks());
    // The group made four changes; the message names one and counts the other three.
    EXPECT_NE(store->SavingProblem().find("and 3 more"), std::string::npos) << store->SavingProblem();
    // A failed group counts as one unsaved write, however many changes it held.
    EXPECT_EQ(store->UnsavedWrites(), 1u);
    disk.Set(Fault::None);
    store.reset();
    // Opening the file again confirms that it holds the same state as memory did after the
    // failure.
    auto again = SettingsStore::OpenFile(path_);
    EXPECT_EQ(again->GetInt("single_game_coin"), 1100);
    EXPECT_FALSE(again->Has("guanka_1_score"));
    EXPECT_EQ(again->GetInt("guanka_1_set"), 1);
    EXPECT_FALSE(again->Has("stats_coins"));
}

// Another program holds the store: a write waits for nothing, keeps the
// group in memory whole, tells the player once, and is written once the
// store is free.
TEST_F(SettingsFileTest, ABusyStoreNeverWaitsAndIsWrittenLater) {
    auto store = SettingsStore::OpenFile(path_);
    ASSERT_TRUE(store->SetInt("single_game_coin", 100));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock right away, without changing anything. In write-ahead
    // mode others can still read, so only writes find the store busy.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    const auto start = std::chrono::steady_clock::now();
    {
        SettingsStore::Group group(*store);
        store->SetInt("single_game_coin", 1100);
        store->SetInt("guanka_1_score", 6);
        // A busy store is treated differently from a full disk: the commit reports failure, but
        // the values are kept as pending and not rolled back.
        EXPECT_FALSE(group.Commit());
    }
    // This later change joins the waiting group, and the retry below fails for the same reason.
    // All three attempts together must stay under a tenth of a second.
    EXPECT_FALSE(store->SetInt("guanka_1_set", 1));
    EXPECT_FALSE(store->RetryPending());
    const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(waited, 0.1) << "a write waited for the busy store";
    // The run goes on with the values in memory; nothing reached the file.
    EXPECT_EQ(store->GetInt("single_game_coin"), 1100);
    EXPECT_EQ(store->GetInt("guanka_1_set"), 1);
    EXPECT_TRUE(store->HasPending());
    EXPECT_FALSE(store->SavingWorks());
    EXPECT_NE(store->TakeSavingNotice(), "");
    EXPECT_EQ(store->TakeSavingNotice(), "");
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // Freeing the lock alone writes nothing; the store needs a further call to try again.
    EXPECT_EQ(RawValue(path_, "single_game_coin"), "100");

    // Free again: the next chance writes all of it.
    EXPECT_TRUE(store->RetryPending());
    EXPECT_FALSE(store->HasPending());
    EXPECT_TRUE(store->SavingWorks());
    EXPECT_EQ(RawValue(path_, "single_game_coin"), "1100");
    EXPECT_EQ(RawValue(path_, "guanka_1_score"), "6");
    EXPECT_EQ(RawValue(path_, "guanka_1_set"), "1");
}

// An index, a trigger or a view on our table, and a table of another tool
// beside it, are no damage: the store is kept as it is and works.
TEST_F(SettingsFileTest, WhatElseASoundStoreHoldsIsLeftAlone) {
    const char* extras[] = {
        "CREATE INDEX by_value ON settings (value)",
        "CREATE TRIGGER touched AFTER UPDATE ON settings BEGIN SELECT 1; END",
        "CREATE VIEW coins AS SELECT value FROM settings WHERE key = 'single_game_coin'",
        "CREATE TABLE notes (text TEXT)",
    };
    for (const char* extra : extras) {
        SCOPED_TRACE(extra);
        // Starts each round from a new store, so that the extra object of the previous round is
        // gone.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
        SettingsStore::OpenFile(path_)->SetInt("single_game_coin", 4321);
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        ASSERT_EQ(sqlite3_exec(db, extra, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        std::string problem;
        // The snapshot is checked before the store opens the file, so both ways of reading have to
        // accept the extra object.
        auto snapshot = SettingsStore::ReadSnapshot(path_, &problem);
        ASSERT_TRUE(snapshot) << problem;
        EXPECT_EQ(snapshot->at("single_game_coin"), "4321");
        auto store = SettingsStore::OpenFile(path_);
        EXPECT_FALSE(store->IsInMemory());
        EXPECT_EQ(store->GetInt("single_game_coin"), 4321);
        // Writing matters as much as opening here, since an index or a trigger on the table takes
        // part in changes to it.
        EXPECT_TRUE(store->SetInt("single_game_coin", 5));
        EXPECT_EQ(store->TakeMovedAsideNotice(), "");
        EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
    }
}

// A snapshot reads without making, moving or changing a file.
TEST_F(SettingsFileTest, ASnapshotChangesNothing) {
    std::string problem;
    auto none = SettingsStore::ReadSnapshot(path_, &problem);
    // A file that does not exist is an empty snapshot and no failure, while the damaged file at
    // the end gives no snapshot and a problem text.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_TRUE(fs::is_empty(folder_));

    SettingsStore::OpenFile(path_)->SetInt("single_game_coin", 77);
    // The closed store must have left no log, or the checks after the snapshot could not tell who
    // made one.
    ASSERT_FALSE(fs::exists(path_ + "-wal"));
    const std::string bytes = ReadBytes(path_);
    auto rows = SettingsStore::ReadSnapshot(path_, &problem);
    ASSERT_TRUE(rows) << problem;
    EXPECT_EQ(rows->at("single_game_coin"), "77");
    // Reading a database in write-ahead mode the ordinary way can create these two files, so the
    // snapshot must avoid or remove them.
    EXPECT_FALSE(fs::exists(path_ + "-wal"));
    EXPECT_FALSE(fs::exists(path_ + "-shm"));
    EXPECT_TRUE(ReadBytes(path_) == bytes);

    // While a game has it open and writes to it.
    {
        // With the store open, its latest change may still be in the log, and the snapshot has to
        // include it.
        auto game = SettingsStore::OpenFile(path_);
        game->SetInt("single_game_coin", 88);
        rows = SettingsStore::ReadSnapshot(path_, &problem);
        ASSERT_TRUE(rows) << problem;
        EXPECT_EQ(rows->at("single_game_coin"), "88");
    }

    // A damaged file is reported and left where it is.
    WriteBytes(path_, "not a database at all, but long enough to look like one......................");
    EXPECT_FALSE(SettingsStore::ReadSnapshot(path_, &problem));
    EXPECT_NE(problem.find("damaged"), std::string::npos) << problem;
    EXPECT_FALSE(fs::exists(path_ + ".corrupt-1"));
}

// One game per data folder: the lock is taken once, names its holder, and
// goes with the process, also when it is killed.
TEST_F(SettingsFileTest, TheFolderLockIsHeldOnceAndDiesWithItsProcess) {
    std::string problem;
    // Starts as true so that the false expected below must have been written by TryLock.
    bool held = true;
    auto first = engine::FolderLock::TryLock(folder_.string(), &problem, &held);
    ASSERT_TRUE(first) << problem;
    EXPECT_FALSE(held);
    // A second attempt is refused within the same process too, so the lock belongs to the object
    // and not to the process as a whole.
    EXPECT_FALSE(engine::FolderLock::TryLock(folder_.string(), &problem, &held));
    EXPECT_TRUE(held);
    EXPECT_EQ(problem, "held by process " + std::to_string(::getpid()));
    first.reset();
    // This lock is a temporary and is released within the statement, which leaves the folder free
    // for the child.
    ASSERT_TRUE(engine::FolderLock::TryLock(folder_.string(), &problem, &held));

    // The pipe lets the parent wait until the child has tried for the lock; otherwise the two
    // would race for it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    if (child == 0) {
        auto lock = engine::FolderLock::TryLock(folder_.string(), nullptr, nullptr);
        char byte = lock ? 1 : 0;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        // Holds the lock until the signal comes. The child leaves with _exit, because a normal
        // return would go on through the test framework and its TearDown, which deletes the
        // parent's folder.
        pause();
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    EXPECT_EQ(byte, 1);
    EXPECT_FALSE(engine::FolderLock::TryLock(folder_.string(), &problem, &held));
    EXPECT_EQ(problem, "held by process " + std::to_string(child));
    // SIGKILL gives the child no chance to run a destructor, so the release has to come from the
    // system.
    kill(child, SIGKILL);
    // Sending the signal does not wait for its effect. After waitpid the child has ended, and the
    // last attempt cannot meet a lock that is still held.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(engine::FolderLock::TryLock(folder_.string(), &problem, &held)) << problem;
}

TEST_F(SettingsFileTest, DataFolderAndSharedStore) {
    const char* old = std::getenv("XUEZHAN_DATA_DIR");
    // Copied because setenv may invalidate the pointer from getenv; afterwards the pointer is used
    // just to tell whether the variable was set.
    std::string saved = old ? old : "";
    const fs::path wanted = folder_ / "nested" / "data";
    setenv("XUEZHAN_DATA_DIR", wanted.c_str(), 1);
    EXPECT_EQ(SettingsStore::DataFolder(), wanted.string());
    // Neither "nested" nor "data" existed, so DataFolder creates the missing levels itself.
    EXPECT_TRUE(fs::is_directory(wanted));

    // Drops a shared store left from earlier use, so that the next call opens one in the folder
    // named above.
    SettingsStore::SetShared(nullptr);
    SettingsStore::Shared().SetInt("single_game_coin", 77);  // opened on first use in the data folder
    EXPECT_EQ(SettingsStore::Shared().Path(), (wanted / SettingsStore::kFileName).string());
    EXPECT_EQ(RawValue((wanted / SettingsStore::kFileName).string(), "single_game_coin"), "77");

    SettingsStore::SetShared(SettingsStore::OpenInMemory());
    // The value 77 was saved in the file store, so its absence shows that the replacement took
    // effect.
    EXPECT_FALSE(SettingsStore::Shared().Has("single_game_coin"));
    // Lets go of the store in memory, so that later users of the shared store open their own. An
    // unset variable is then restored as unset, not as empty.
    SettingsStore::SetShared(nullptr);
    if (old) setenv("XUEZHAN_DATA_DIR", saved.c_str(), 1);
    else unsetenv("XUEZHAN_DATA_DIR");
}

}  // namespace
