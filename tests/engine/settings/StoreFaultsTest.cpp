// The settings store under faults: a writer killed with SIGKILL at random
// moments, power cut at any point of a session (through faultvfs), and every
// single I/O operation of a session failing in turn. After each, the store
// must open from its own file (never moved aside), hold every value whose
// setter said it was saved, and hold no torn value.
//
// The counts come from the environment so that scripts/soak runs the same
// tests for much longer: XUEZHAN_STORE_KILLS (300), XUEZHAN_STORE_CUTS (100),
// XUEZHAN_STORE_ERROR_SESSIONS (1: session scripts for the I/O errors, each
// run with every operation failing in turn, once and from then on, and every
// operation of each kind failing from then on), XUEZHAN_STORE_SEED (1) and
// XUEZHAN_STORE_KILL_SYNCS (0: the killed writer skips the real syncs) and
// XUEZHAN_STORE_GROUP_KILLS (200: kills of a writer of groups of keys). Each
// test prints one line of counts ("store faults: ...") for the soak to add up.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "engine/settings/SettingsStore.h"
#include "tests/engine/settings/faultvfs/faultvfs.h"

namespace {
namespace fs = std::filesystem;
using engine::SettingsStore;

long Knob(const char* name, long fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    return end && *end == '\0' && value >= 0 ? value : fallback;
}

// ---- self-checking values ----
//
// A value names its key and the number of the change that wrote it, is
// padded to a length of its own (some span several pages) and ends with a
// checksum of everything before it, so that a value torn or mixed from two
// writes is seen.

std::uint32_t Checksum(std::string_view text) {
    std::uint32_t sum = 2166136261u;
    for (unsigned char c : text) sum = (sum ^ c) * 16777619u;
    return sum;
}

std::string MakeValue(const std::string& key, long long change, std::size_t padding) {
    std::string value = key + "#" + std::to_string(change) + "#";
    std::uint32_t fill = Checksum(value);
    for (std::size_t i = 0; i < padding; ++i) {
        fill = fill * 1103515245u + 12345u;
        value += char('a' + (fill >> 16) % 26);
    }
    char sum[16];
    std::snprintf(sum, sizeof sum, "#%08x", Checksum(value));
    return value + sum;
}

// The change that wrote the value, or nullopt when it is not a whole value of this key.
std::optional<long long> ChangeOf(const std::string& key, const std::string& value) {
    if (value.size() < 10 || value.compare(0, key.size() + 1, key + "#") != 0) return std::nullopt;
    const std::string body = value.substr(0, value.size() - 9);
    char sum[16];
    std::snprintf(sum, sizeof sum, "#%08x", Checksum(body));
    if (value.compare(value.size() - 9, 9, sum) != 0) return std::nullopt;
    return std::strtoll(body.c_str() + key.size() + 1, nullptr, 10);
}

// Mostly short values as the game writes them, some long enough to span pages.
std::size_t Padding(std::mt19937_64& random) {
    switch (random() % 10) {
        case 0: return 1000 + random() % 9000;
        case 1: return 200 + random() % 800;
        default: return random() % 40;
    }
}

constexpr int kKeys = 24;
std::string KeyName(int index) { return "guanka_" + std::to_string(index) + "_score"; }

// ---- what the store may hold ----

// A key's state: the change that last wrote it (-1: never), and whether it
// is there (a removal is a change too).
struct KeyState {
    long long change = -1;
    bool present = false;
    bool operator==(const KeyState&) const = default;
};

std::string Describe(const KeyState& state) {
    if (state.change < 0) return "never written";
    return (state.present ? "value of change " : "removed by change ") + std::to_string(state.change);
}

// Every key's acknowledged state, and the changes under way when the
// process stopped (their setters never answered, or answered false): after
// the fault a key may hold either.
struct Model {
    std::map<std::string, KeyState> acknowledged;
    std::map<std::string, std::vector<KeyState>> underWay;
    // Every value ever written to the key, saved or not.
    std::map<std::string, std::set<long long>> history;

    void Acknowledge(const std::string& key, KeyState state) {
        acknowledged[key] = state;
        underWay.erase(key);
        if (state.present) history[key].insert(state.change);
    }
    void Attempt(const std::string& key, KeyState state) {
        underWay[key].push_back(state);
        if (state.present) history[key].insert(state.change);
    }
};

struct Found {
    int checked = 0;
    int underWayFound = 0;  // keys holding a change whose setter had not said so
};

// Reads every key through a freshly opened store and checks it against the
// model; on success the model becomes what was found. Failures name `where`.
Found CheckStore(const std::string& path, Model& model, const std::string& where) {
    Found found;
    const fs::path folder = fs::path(path).parent_path();
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        EXPECT_EQ(name.find(".corrupt-"), std::string::npos) << where << ": the store was moved aside to " << name;
    }
    auto store = SettingsStore::OpenFile(path);
    EXPECT_FALSE(store->IsInMemory()) << where << ": " << store->SavingProblem();
    EXPECT_TRUE(store->SavingWorks()) << where << ": " << store->SavingProblem();

    std::set<std::string> keys;
    for (const auto& [key, state] : model.acknowledged) keys.insert(key);
    for (const auto& [key, states] : model.underWay) keys.insert(key);
    for (const std::string& key : store->Keys()) {
        EXPECT_TRUE(key.rfind("guanka_", 0) == 0) << where << ": a key nobody wrote: " << key;
        keys.insert(key);
    }
    for (const std::string& key : keys) {
        KeyState actual;
        if (store->Has(key)) {
            const std::string value = store->GetString(key);
            std::optional<long long> change = ChangeOf(key, value);
            if (!change) {
                ADD_FAILURE() << where << ": " << key << " holds a torn value (" << value.size()
                              << " bytes): " << value.substr(0, 60);
                continue;
            }
            actual = {*change, true};
        } else {
            // Absent: never written, or removed; which change removed it
            // cannot be read back, so any removal the model allows will do.
            actual = {-1, false};
        }
        const KeyState acknowledged = model.acknowledged.count(key) ? model.acknowledged[key] : KeyState{};
        std::vector<KeyState> allowed{acknowledged};
        for (const KeyState& state : model.underWay[key]) allowed.push_back(state);
        const KeyState* match = nullptr;
        for (const KeyState& state : allowed) {
            if (state.present == actual.present && (!actual.present || state.change == actual.change)) {
                match = &state;
                break;
            }
        }
        ++found.checked;
        if (!match) {
            std::string choices;
            for (const KeyState& state : allowed) choices += (choices.empty() ? "" : " or ") + Describe(state);
            ADD_FAILURE() << where << ": " << key << " holds "
                          << (actual.present ? "the value of change " + std::to_string(actual.change) : "nothing")
                          << "; acknowledged: " << Describe(acknowledged) << "; allowed: " << choices;
            continue;
        }
        if (!(*match == acknowledged)) ++found.underWayFound;
        model.acknowledged[key] = *match;
    }
    model.underWay.clear();
    return found;
}

// A fresh folder per test, removed afterwards.
class StoreFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("xuezhan-store-faults-" + std::to_string(::getpid()) + "-" +
                                               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        path_ = (folder_ / SettingsStore::kFileName).string();
    }
    void TearDown() override {
        faultvfs_uninstall();
        fs::remove_all(folder_);
    }
    void RemoveStoreFiles() {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(path_ + suffix);
    }

    fs::path folder_;
    std::string path_;
};

// ---- kill -9 ----

// What the writer tells its parent: a change it is about to make, and that
// the store said it is saved.
struct Report {
    int key;
    int saved;  // 0: about to make it; 1: saved
    long long change;
    int present;
};

// The writing child: changes keys (sets of values of all sizes, removals),
// folds the log into the file now and then, and closes and reopens the
// store, until it is killed. Never returns.
// A kill cannot undo a write the system has taken, synced or not, so the
// writer skips the real syncs (through faultvfs, which passes everything
// else on) and the kills fall among many more writes; with
// XUEZHAN_STORE_KILL_SYNCS=1 it syncs for real.
[[noreturn]] void WriterChild(const std::string& path, int reports, std::uint64_t seed, long long firstChange) {
    if (Knob("XUEZHAN_STORE_KILL_SYNCS", 0) == 0 && faultvfs_install() != SQLITE_OK) _exit(6);
    std::mt19937_64 random(seed);
    auto store = SettingsStore::OpenFile(path);
    if (store->IsInMemory()) _exit(4);
    long long change = firstChange;
    auto report = [reports](const Report& r) {
        if (write(reports, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(5);
    };
    for (int step = 0; step < 200000; ++step) {
        const unsigned roll = unsigned(random() % 100);
        if (roll < 3) {
            store->Flush();
            continue;
        }
        if (roll < 5) {
            store.reset();
            store = SettingsStore::OpenFile(path);
            if (store->IsInMemory()) _exit(4);
            continue;
        }
        const int key = int(random() % kKeys);
        const bool present = roll >= 10;
        report({key, 0, change, present});
        const bool saved = present ? store->SetString(KeyName(key), MakeValue(KeyName(key), change, Padding(random)))
                                   : store->Remove(KeyName(key));
        if (!saved) _exit(3);
        report({key, 1, change, present});
        ++change;
    }
    _exit(0);
}

TEST_F(StoreFaultsTest, KillNineNeverLosesWhatWasSaved) {
    const long kills = Knob("XUEZHAN_STORE_KILLS", 300);
    const std::uint64_t seed = std::uint64_t(Knob("XUEZHAN_STORE_SEED", 1));
    std::mt19937_64 random(seed * 7919 + 1);
    Model model;
    long long acknowledged = 0, checked = 0, underWayFound = 0, fresh = 0;
    for (long round = 0; round < kills && !HasFailure(); ++round) {
        // Now and then the game starts on a new machine: the kills fall on the store's creation too.
        if (round % 50 == 0) {
            RemoveStoreFiles();
            model = Model{};
            ++fresh;
        }
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            WriterChild(path_, pipeEnds[1], random(), (round + 1) * 1000000LL);
        }
        close(pipeEnds[1]);
        // Anywhere from before the store is open to dozens of sets in, the odd one much later.
        const long delay = round % 10 == 9 ? long(random() % 30000) : long(random() % 6000);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        Report r{};
        while (read(pipeEnds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
            const KeyState state{r.change, r.present != 0};
            if (r.saved) {
                model.Acknowledge(KeyName(r.key), state);
                ++acknowledged;
            } else {
                model.Attempt(KeyName(r.key), state);
            }
        }
        close(pipeEnds[0]);
        Found found = CheckStore(path_, model, "kill " + std::to_string(round + 1) + " (seed " +
                                                   std::to_string(seed) + ", after " + std::to_string(delay) + " us)");
        checked += found.checked;
        underWayFound += found.underWayFound;
    }
    std::printf("store faults: kill -9: %ld kills, %lld saved changes, %lld values checked, %lld changes under way "
                "found, %lld fresh starts\n",
                kills, acknowledged, checked, underWayFound, fresh);
}

// ---- kill -9 in the middle of groups ----

// The writer of groups: each group sets two to six keys to values of one
// change number and commits them as one transaction. It reports every key of
// a group before it starts (saved 0) and the group once committed (key -1,
// saved 1). Never returns.
[[noreturn]] void GroupWriterChild(const std::string& path, int reports, std::uint64_t seed, long long firstChange) {
    if (Knob("XUEZHAN_STORE_KILL_SYNCS", 0) == 0 && faultvfs_install() != SQLITE_OK) _exit(6);
    std::mt19937_64 random(seed);
    auto store = SettingsStore::OpenFile(path);
    if (store->IsInMemory()) _exit(4);
    auto report = [reports](const Report& r) {
        if (write(reports, &r, sizeof r) != static_cast<ssize_t>(sizeof r)) _exit(5);
    };
    for (long long change = firstChange; change < firstChange + 100000; ++change) {
        if (random() % 50 == 0) {
            store.reset();
            store = SettingsStore::OpenFile(path);
            if (store->IsInMemory()) _exit(4);
        }
        std::set<int> keys;
        const int size = 2 + int(random() % 5);
        while (int(keys.size()) < size) keys.insert(int(random() % kKeys));
        for (int key : keys) report({key, 0, change, 1});
        SettingsStore::Group group(*store);
        for (int key : keys) store->SetString(KeyName(key), MakeValue(KeyName(key), change, Padding(random)));
        if (!group.Commit()) _exit(3);
        report({-1, 1, change, 1});
    }
    _exit(0);
}

TEST_F(StoreFaultsTest, KillNineLeavesEveryGroupWholeOrNotAtAll) {
    const long kills = Knob("XUEZHAN_STORE_GROUP_KILLS", 200);
    const std::uint64_t seed = std::uint64_t(Knob("XUEZHAN_STORE_SEED", 1));
    std::mt19937_64 random(seed * 6151 + 5);
    // Every group written since the last fresh start: its keys, and whether it was acknowledged.
    std::map<long long, std::pair<std::set<int>, bool>> groups;
    long long acknowledged = 0, checked = 0, torn = 0, underWayFound = 0;
    for (long round = 0; round < kills && !HasFailure(); ++round) {
        if (round % 50 == 0) {
            RemoveStoreFiles();
            groups.clear();
        }
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            GroupWriterChild(path_, pipeEnds[1], random(), (round + 1) * 1000000LL);
        }
        close(pipeEnds[1]);
        const long delay = round % 10 == 9 ? long(random() % 30000) : long(random() % 6000);
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        Report r{};
        while (read(pipeEnds[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r)) {
            if (r.saved) {
                groups[r.change].second = true;
                ++acknowledged;
            } else {
                groups[r.change].first.insert(r.key);
            }
        }
        close(pipeEnds[0]);

        const std::string where = "group kill " + std::to_string(round + 1) + " (seed " + std::to_string(seed) + ")";
        auto store = SettingsStore::OpenFile(path_);
        ASSERT_FALSE(store->IsInMemory()) << where << ": " << store->SavingProblem();
        std::map<int, long long> held;  // key: the change of its value
        for (int key = 0; key < kKeys; ++key) {
            if (!store->Has(KeyName(key))) continue;
            const std::optional<long long> change = ChangeOf(KeyName(key), store->GetString(KeyName(key)));
            ASSERT_TRUE(change) << where << ": " << KeyName(key) << " holds a torn value";
            held[key] = *change;
        }
        for (const auto& [change, group] : groups) {
            const auto& [keys, saved] = group;
            bool found = false;
            for (int key : keys) found |= held.count(key) && held[key] == change;
            if (!saved && !found) continue;
            if (!saved) ++underWayFound;
            ++checked;
            // Whole: every key holds this group's value or a later group's.
            for (int key : keys) {
                if (!held.count(key) || held[key] < change) {
                    ++torn;
                    ADD_FAILURE() << where << ": group " << change << (saved ? " (saved)" : " (under way)") << " is torn: "
                                  << KeyName(key) << " holds " << (held.count(key) ? held[key] : -1);
                    break;
                }
            }
        }
    }
    std::printf("store faults: groups under kill -9: %ld kills, %lld groups saved, %lld groups checked, %lld under way "
                "found whole, torn states: %lld\n",
                kills, acknowledged, checked, underWayFound, torn);
}

// ---- power cuts ----

// One session of the game under a power cut: opens the store, changes keys
// (with a flush and a reopen now and then) until a change fails; every
// failure must be the power's. Answers the number of changes saved.
int PoweredSession(const std::string& path, Model& model, std::mt19937_64& random, long long& change, int steps) {
    auto store = SettingsStore::OpenFile(path);
    int saved = 0;
    for (int step = 0; step < steps && !faultvfs_power_is_off(); ++step) {
        if (store->IsInMemory()) break;  // the power went while it opened
        const unsigned roll = unsigned(random() % 100);
        if (roll < 4) {
            store->Flush();
            continue;
        }
        if (roll < 7) {
            store.reset();
            store = SettingsStore::OpenFile(path);
            continue;
        }
        const std::string key = KeyName(int(random() % kKeys));
        const bool present = roll >= 12;
        const std::string value = MakeValue(key, change, Padding(random));
        const KeyState state{change++, present};
        model.Attempt(key, state);
        const bool ok = present ? store->SetString(key, value) : store->Remove(key);
        if (!ok) {
            EXPECT_TRUE(faultvfs_power_is_off()) << "a change failed with the power on: " << store->SavingProblem();
            break;
        }
        model.Acknowledge(key, state);
        ++saved;
        EXPECT_EQ(store->Has(key), present);
        if (present) {
            EXPECT_EQ(store->GetString(key), value);
        }
    }
    return saved;
}

TEST_F(StoreFaultsTest, PowerCutsNeverLoseWhatWasSaved) {
    const long cuts = Knob("XUEZHAN_STORE_CUTS", 100);
    const std::uint64_t seed = std::uint64_t(Knob("XUEZHAN_STORE_SEED", 1));
    ASSERT_EQ(faultvfs_install(), SQLITE_OK);
    faultvfs_clear_stats();
    std::mt19937_64 random(seed * 104729 + 3);
    Model model;
    long long change = 1, saved = 0, checked = 0, underWayFound = 0, opsTotal = 0;
    for (long round = 0; round < cuts && !HasFailure(); ++round) {
        if (round % 25 == 0) {
            RemoveStoreFiles();
            model = Model{};
        }
        const std::uint64_t roundSeed = random();
        ASSERT_EQ(faultvfs_power_on(roundSeed), SQLITE_OK);
        const int mode = int(1 + round % 4);
        const int steps = int(5 + random() % 40);
        // A session makes two to four writes and syncs per change; the cut
        // falls anywhere in it, or after it (then it cuts at the end).
        faultvfs_cut_after(long(1 + random() % (std::uint64_t(steps) * 4 + 20)), mode);
        saved += PoweredSession(path_, model, random, change, steps);
        opsTotal += faultvfs_power_ops();
        faultvfs_cut(mode);
        ASSERT_EQ(faultvfs_reboot(), SQLITE_OK);
        Found found = CheckStore(path_, model, "cut " + std::to_string(round + 1) + " (seed " + std::to_string(seed) +
                                                   ", round seed " + std::to_string(roundSeed) + ", mode " +
                                                   std::to_string(mode) + ")");
        checked += found.checked;
        underWayFound += found.underWayFound;
    }
    faultvfs_stats stats{};
    faultvfs_get_stats(&stats);
    std::printf("store faults: power: %lld cuts, %lld saved changes, %lld values checked, %lld changes under way "
                "found, %lld writes and syncs, sectors after the cuts: %lld landed, %lld lost, %lld torn; "
                "directory changes: %lld kept, %lld undone\n",
                stats.cuts, saved, checked, underWayFound, opsTotal, stats.sectorsLanded, stats.sectorsLost,
                stats.sectorsTorn, stats.directoryChangesKept, stats.directoryChangesUndone);
}

// The cuts bite: without syncs, SQLite itself loses committed rows, a file
// made without a directory sync goes, and with everything landed nothing is lost.
TEST_F(StoreFaultsTest, PowerCutsLoseWhatWasNeverSynced) {
    ASSERT_EQ(faultvfs_install(), SQLITE_OK);
    faultvfs_clear_stats();
    auto rowsAfterCut = [this](const char* synchronous, int mode) {
        RemoveStoreFiles();
        faultvfs_power_on(11);
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(path_.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
        sqlite3_exec(db, (std::string("PRAGMA synchronous=") + synchronous).c_str(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
        for (int i = 0; i < 20; ++i)
            EXPECT_EQ(sqlite3_exec(db, "INSERT INTO t VALUES (randomblob(700))", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        faultvfs_cut(mode);
        sqlite3_close(db);
        EXPECT_EQ(faultvfs_reboot(), SQLITE_OK);
        int rows = -1;
        if (fs::exists(path_)) {
            sqlite3_open(path_.c_str(), &db);
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &stmt, nullptr) == SQLITE_OK &&
                sqlite3_step(stmt) == SQLITE_ROW)
                rows = sqlite3_column_int(stmt, 0);
            sqlite3_finalize(stmt);
            sqlite3_close(db);
        }
        return rows;
    };
    EXPECT_EQ(rowsAfterCut("OFF", FAULTVFS_CUT_LOSE_ALL), -1);  // the file was never made for good
    EXPECT_EQ(rowsAfterCut("OFF", FAULTVFS_CUT_LAND_ALL), 20);
    EXPECT_EQ(rowsAfterCut("FULL", FAULTVFS_CUT_LOSE_ALL), 20);
    // One row synced, then twenty without syncs: the cut keeps the log and
    // the first row, and loses the sectors of the others.
    RemoveStoreFiles();
    {
        sqlite3* db = nullptr;
        sqlite3_open(path_.c_str(), &db);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE t (x)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    faultvfs_power_on(12);
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_exec(db, "INSERT INTO t VALUES (0); PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    for (int i = 0; i < 20; ++i) sqlite3_exec(db, "INSERT INTO t VALUES (1)", nullptr, nullptr, nullptr);
    faultvfs_cut(FAULTVFS_CUT_LOSE_ALL);
    sqlite3_close(db);
    ASSERT_EQ(faultvfs_reboot(), SQLITE_OK);
    sqlite3_open(path_.c_str(), &db);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM t", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 1);
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    faultvfs_stats stats{};
    faultvfs_get_stats(&stats);
    EXPECT_GT(stats.sectorsLost, 0);
    EXPECT_GT(stats.directoryChangesUndone, 0);
}

// ---- I/O errors ----

// A typical session: opens the store, changes keys (values of all sizes,
// removals), flushes once, reopens once, closes. Checks as it goes that a
// failure is reported and that a read gives the old or the new value.
struct SessionCounts {
    int changes = 0, failed = 0, notices = 0;
};

// The notice of one store: given at most once, and given when a change of it
// was not saved (or it runs in memory in place of its file).
class NoticeCheck {
public:
    void Poll(SettingsStore& store, SessionCounts& counts) {
        if (!store.TakeSavingNotice().empty()) {
            ++notices_;
            ++counts.notices;
        }
        if (!store.SavingWorks()) due_ = true;
    }
    void Failed() { due_ = true; }
    // At the end of the store's life (after a last Poll).
    void Done() {
        EXPECT_LE(notices_, 1) << "the player was told more than once";
        if (due_) {
            EXPECT_EQ(notices_, 1) << "saving did not work and the player was never told";
        }
        *this = NoticeCheck();
    }

private:
    int notices_ = 0;
    bool due_ = false;
};

SessionCounts ErrorSession(const std::string& path, Model& model, std::uint64_t script, long long firstChange) {
    SessionCounts counts;
    std::mt19937_64 random(script);
    long long change = firstChange;
    auto store = SettingsStore::OpenFile(path);
    // What a read may answer for each key while the session runs.
    auto readable = [&model](const std::string& key) {
        std::vector<KeyState> states{model.acknowledged.count(key) ? model.acknowledged[key] : KeyState{}};
        for (const KeyState& state : model.underWay[key]) states.push_back(state);
        return states;
    };
    auto checkRead = [&](const std::string& key, const char* when) {
        KeyState actual{-1, store->Has(key)};
        if (actual.present) {
            std::optional<long long> read = ChangeOf(key, store->GetString(key));
            if (!read) {
                ADD_FAILURE() << key << " reads a torn value " << when;
                return;
            }
            actual.change = *read;
        }
        // A store that runs in memory in place of a file it could not use
        // starts from what it could read of it: without a part it could not
        // read (a new run cannot know it), or, when the file could be read
        // only without its write-ahead log, as of an earlier checkpoint.
        if (store->IsInMemory() && !store->SavingProblem().empty() &&
            (!actual.present || model.history[key].count(actual.change)))
            return;
        for (const KeyState& state : readable(key))
            if (state.present == actual.present && (!actual.present || state.change == actual.change)) return;
        ADD_FAILURE() << key << " reads " << Describe(actual) << " " << when << ", neither old nor new (failed so far: '"
                      << faultvfs_last_injected() << "')";
    };
    NoticeCheck notices;
    auto notice = [&] { notices.Poll(*store, counts); };
    const int steps = 30;
    const int flushAt = 4 + int(random() % 24);
    const int reopenAt = flushAt + 1 + int(random() % 4);
    for (int step = 0; step < steps; ++step) {
        notice();
        if (step == flushAt) {
            store->Flush();
            continue;
        }
        if (step == reopenAt) {
            notices.Done();
            store.reset();
            store = SettingsStore::OpenFile(path);
            continue;
        }
        const std::string key = KeyName(int(random() % 8));
        const bool present = random() % 8 != 0;
        const KeyState state{change++, present};
        checkRead(key, "before a change");
        model.Attempt(key, state);
        const bool ok = present ? store->SetString(key, MakeValue(key, state.change, Padding(random)))
                                : store->Remove(key);
        ++counts.changes;
        if (ok) {
            model.Acknowledge(key, state);
            EXPECT_TRUE(store->SavingWorks());
            EXPECT_EQ(store->Has(key), present) << key << " after a change the store said was saved (failed so far: '"
                                                << faultvfs_last_injected() << "')";
        } else {
            ++counts.failed;
            notices.Failed();
            EXPECT_FALSE(store->SavingWorks()) << "a failed change of " << key << " left SavingWorks() true";
            EXPECT_FALSE(store->SavingProblem().empty());
            checkRead(key, "after a failed change");
        }
    }
    notice();
    notices.Done();
    return counts;
}

// How the operations fail: every operation failing once; every operation
// failing and all after it (a disk gone); or every operation of one kind
// failing with all of that kind after it (a full disk, syncs refused, locks
// refused, a bad patch).
struct ErrorMode {
    unsigned kinds;
    bool persistent;
    const char* what;
};
constexpr ErrorMode kOnce[] = {{FAULTVFS_ALL, false, "operation"}};
constexpr ErrorMode kForGood[] = {{FAULTVFS_ALL, true, "operation"}};
constexpr ErrorMode kKindForGood[] = {
    {FAULTVFS_WRITE, true, "write"}, {FAULTVFS_SYNC, true, "sync"}, {FAULTVFS_LOCK, true, "lock"},
    {FAULTVFS_READ, true, "read"},   {FAULTVFS_OPEN | FAULTVFS_DELETE | FAULTVFS_TRUNCATE | FAULTVFS_SIZE, true,
                                      "open, delete, truncate or size"},
};

// One group of modes from one starting point: a first start (no file yet)
// or a store with progress in it. Separate tests, so that they run side by side.
struct ErrorCase {
    const char* name;
    bool firstStart;
    const ErrorMode* modes;
    std::size_t modeCount;
};
const ErrorCase kErrorCases[] = {
    {"OnceOnAFirstStart", true, kOnce, std::size(kOnce)},
    {"OnceWithProgress", false, kOnce, std::size(kOnce)},
    {"ForGoodOnAFirstStart", true, kForGood, std::size(kForGood)},
    {"ForGoodWithProgress", false, kForGood, std::size(kForGood)},
    {"EachKindForGoodOnAFirstStart", true, kKindForGood, std::size(kKindForGood)},
    {"EachKindForGoodWithProgress", false, kKindForGood, std::size(kKindForGood)},
};

class StoreIoErrorsTest : public StoreFaultsTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(StoreIoErrorsTest, EveryErrorIsReportedAndNeverCostsTheFile) {
    const ErrorCase& param = GetParam();
    const long scripts = Knob("XUEZHAN_STORE_ERROR_SESSIONS", 1);
    const std::uint64_t seed = std::uint64_t(Knob("XUEZHAN_STORE_SEED", 1));
    ASSERT_EQ(faultvfs_install(), SQLITE_OK);
    faultvfs_clear_stats();
    long long sessions = 0, failedChanges = 0;

    for (long script = 0; script < scripts && !HasFailure(); ++script) {
        const std::uint64_t sessionSeed = seed * 1000 + std::uint64_t(script);
        RemoveStoreFiles();
        Model baseline;
        if (!param.firstStart) {
            auto store = SettingsStore::OpenFile(path_);
            std::mt19937_64 random(sessionSeed + 99);
            for (int i = 0; i < 12; ++i) {
                const std::string key = KeyName(i % 8);
                ASSERT_TRUE(store->SetString(key, MakeValue(key, i + 1, Padding(random))));
                baseline.Acknowledge(key, {i + 1, true});
            }
        }
        // The files as the session finds them, put back before every run.
        std::map<std::string, std::string> files;
        for (const char* suffix : {"", "-wal"}) {
            std::ifstream in(path_ + suffix, std::ios::binary);
            if (in) files[suffix] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        auto restore = [&] {
            RemoveStoreFiles();
            for (const auto& [suffix, bytes] : files) std::ofstream(path_ + suffix, std::ios::binary) << bytes;
        };

        for (std::size_t m = 0; m < param.modeCount; ++m) {
            const ErrorMode& mode = param.modes[m];
            // How many such operations the session makes when nothing fails.
            restore();
            Model clean = baseline;
            faultvfs_fail(0, mode.kinds, 0);
            SessionCounts counts = ErrorSession(path_, clean, sessionSeed, 100);
            const long total = faultvfs_counted();
            ASSERT_EQ(counts.failed, 0);
            ASSERT_EQ(counts.notices, 0);
            ASSERT_GT(total, 0) << mode.what;

            for (long nth = 1; nth <= total && !HasFailure(); ++nth) {
                const std::string where = std::string(param.firstStart ? "first start" : "store with progress") +
                                          ", script seed " + std::to_string(sessionSeed) + ", " + mode.what + " " +
                                          std::to_string(nth) + " of " + std::to_string(total) +
                                          (mode.persistent ? " and every one after it" : "") + " failing";
                SCOPED_TRACE(where);
                restore();
                Model model = baseline;
                faultvfs_fail(nth, mode.kinds, mode.persistent);
                counts = ErrorSession(path_, model, sessionSeed, 100);
                SCOPED_TRACE(std::string("the first failure in ") + faultvfs_last_injected());
                faultvfs_fail(0, 0, 0);
                ++sessions;
                failedChanges += counts.failed;
                // The disk is well again: the file opens as it is, with everything saved.
                CheckStore(path_, model, where);
            }
        }
    }
    faultvfs_stats stats{};
    faultvfs_get_stats(&stats);
    std::printf("store faults: I/O errors: %lld sessions, one for each operation of the clean sessions, %lld "
                "errors injected, %lld changes reported as not saved\n",
                sessions, stats.errorsInjected, failedChanges);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreIoErrorsTest, ::testing::ValuesIn(kErrorCases),
                         [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

}  // namespace
