// The game's events saved whole: the main menu's first start and a hand's
// result (coins, the level's totals, stars and the next level's lock, the
// passed flags, the opponents' scores, the statistics, the achievements) are
// each one transaction of the settings store. A power cut or a kill at every
// write and sync of the event (through faultvfs) leaves the store as before
// the event or with all of it, never in between; a failing disk leaves the
// run's values as before the event too.
//
// A kill is a cut that lands everything written so far (the system keeps
// what the process handed it); the power cuts lose, keep or tear what was
// not synced. XUEZHAN_STORE_SEED (1) varies the cuts' choices; the counts
// are printed as "store faults: ..." for scripts/soak.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/DailyGift.h"
#include "Classes/Data/PlayerStats.h"
#include "Classes/Data/SettingsKeys.h"
#include "tests/Data/DataTestSupport.h"
#include "tests/engine/settings/faultvfs/faultvfs.h"

namespace {
namespace fs = std::filesystem;
namespace keys = settings_keys;
using engine::SettingsStore;
using Rows = std::map<std::string, std::string>;

Rows ReadRows(const std::string& path) {
    std::string problem;
    std::optional<Rows> rows = SettingsStore::ReadSnapshot(path, &problem);
    EXPECT_TRUE(rows) << problem;
    return rows ? *rows : Rows{};
}

std::string Describe(const Rows& rows, const Rows& none, const Rows& whole) {
    std::string text;
    for (const auto& [key, value] : rows) {
        const auto a = none.find(key), b = whole.find(key);
        const bool likeNone = a != none.end() && a->second == value, likeWhole = b != whole.end() && b->second == value;
        if (!likeNone || !likeWhole) text += key + "=" + value + (likeNone ? "(before) " : likeWhole ? "(after) " : "(?) ");
    }
    return text;
}

// The same draw of opponents on every run of an event.
RandomNumber Counter(std::uint32_t seed) {
    return [n = seed]() mutable { return n = n * 1103515245u + 12345u; };
}

struct Event {
    const char* name;
    // Makes the store as the event finds it (through the shared store).
    void (*prepare)();
    // The event itself.
    void (*run)();
};

LocalTime Day(int day) {
    LocalTime time;
    time.year = 2027;
    time.month = 1;
    time.day = day;
    return time;
}

HandResult Hand(std::int64_t score, std::uint8_t fan) {
    HandResult hand;
    hand.score[0] = score;
    hand.score[1] = -score / 3;
    hand.score[2] = -score / 3;
    hand.score[3] = -score - 2 * (-score / 3);
    hand.fan = fan;
    hand.state = PLAYER_HU;
    hand.endReason = END_HU;
    return hand;
}

StatsHand Stats(std::uint8_t fan) {
    StatsHand stats;
    stats.won = true;
    stats.ziMo = true;
    stats.fan = fan;
    stats.methods = "清一色3番";
    return stats;
}

const Event kEvents[] = {
    {"the first start", [] {}, [] { DailyGift::Apply(Day(5)); }},
    {"a hand that passes level 1 with 3 stars",
     [] {
         DailyGift::Apply(Day(5));
         CommonFunction::StartGuanKa(1, true, Counter(7));
         CommonFunction::ApplyHandResult(Hand(12, 2), Stats(2));
         CommonFunction::StartGuanKa(1, true, Counter(7));
     },
     [] { CommonFunction::ApplyHandResult(Hand(216, 9), Stats(9)); }},
    {"a lost hand of level 2",
     [] {
         DailyGift::Apply(Day(5));
         CommonFunction::StartGuanKa(2, true, Counter(7));
         CommonFunction::ApplyHandResult(Hand(30, 4), Stats(4));
     },
     [] { CommonFunction::ApplyHandResult(Hand(-13, 0), StatsHand{}); }},
    {"the start of a level", [] { DailyGift::Apply(Day(5)); }, [] { CommonFunction::StartGuanKa(2, true, Counter(7)); }},
};

class SaveGroupsTest : public data_test::DataTest, public ::testing::WithParamInterface<Event> {
protected:
    void SetUp() override {
        DataTest::SetUp();
        path_ = (fs::path(folder_.Path()) / SettingsStore::kFileName).string();
    }
    void TearDown() override {
        faultvfs_uninstall();
        DataTest::TearDown();
    }
    void Open() { SettingsStore::SetShared(SettingsStore::OpenFile(path_)); }
    void Close() { SettingsStore::SetShared(SettingsStore::OpenInMemory()); }
    void RemoveFiles() {
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path_ + suffix);
    }
    std::map<std::string, std::string> SaveFiles() {
        std::map<std::string, std::string> files;
        for (const char* suffix : {"", "-wal"}) {
            std::ifstream in(path_ + suffix, std::ios::binary);
            if (in) files[suffix] = std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }
    void RestoreFiles(const std::map<std::string, std::string>& files) {
        RemoveFiles();
        for (const auto& [suffix, bytes] : files) std::ofstream(path_ + suffix, std::ios::binary) << bytes;
    }

    data_test::TempFolder folder_;
    std::string path_;
};

TEST_P(SaveGroupsTest, ACutOrAKillAtEveryWriteLeavesAllOrNothing) {
    const Event& event = GetParam();
    const std::uint64_t seed = std::uint64_t(std::max(1L, std::atol(std::getenv("XUEZHAN_STORE_SEED") ? std::getenv("XUEZHAN_STORE_SEED") : "1")));
    // The store as the event finds it, and as it leaves it when nothing fails.
    RemoveFiles();
    Open();
    event.prepare();
    Close();
    const auto files = SaveFiles();
    const Rows none = ReadRows(path_);

    ASSERT_EQ(faultvfs_install(), SQLITE_OK);
    RestoreFiles(files);
    ASSERT_EQ(faultvfs_power_on(seed), SQLITE_OK);
    Open();
    const long opened = faultvfs_power_ops();
    event.run();
    const long ops = faultvfs_power_ops() - opened;
    Close();
    ASSERT_EQ(faultvfs_reboot(), SQLITE_OK);
    const Rows whole = ReadRows(path_);
    ASSERT_NE(none, whole) << "the event changes nothing";
    ASSERT_GT(ops, 0);

    long checked = 0, torn = 0, foundNone = 0, foundWhole = 0;
    const int modes[] = {FAULTVFS_CUT_LAND_ALL, FAULTVFS_CUT_LOSE_ALL, FAULTVFS_CUT_SOME, FAULTVFS_CUT_TORN};
    for (int mode : modes) {
        for (long nth = 1; nth <= ops + 1; ++nth) {
            RestoreFiles(files);
            ASSERT_EQ(faultvfs_power_on(seed * 1000003 + std::uint64_t(nth)), SQLITE_OK);
            Open();
            faultvfs_cut_after(nth, mode);
            event.run();
            faultvfs_cut(mode);
            Close();
            ASSERT_EQ(faultvfs_reboot(), SQLITE_OK);
            const Rows found = ReadRows(path_);
            ++checked;
            if (found == none) {
                ++foundNone;
            } else if (found == whole) {
                ++foundWhole;
            } else {
                ++torn;
                ADD_FAILURE() << event.name << ": cut " << nth << " of " << ops << " in mode " << mode
                              << " left a torn store: " << Describe(found, none, whole);
            }
        }
    }
    std::printf("store faults: %s: %ld cuts and kills at every write and sync, torn states: %ld of %ld (%ld as "
                "before, %ld whole)\n",
                event.name, checked, torn, checked, foundNone, foundWhole);
}

INSTANTIATE_TEST_SUITE_P(Events, SaveGroupsTest, ::testing::ValuesIn(kEvents),
                         [](const ::testing::TestParamInfo<Event>& info) { return "Event" + std::to_string(info.index); });

// A disk that fails in the middle of a hand's result: nothing of it on disk,
// every value of the run as before the hand, one notice.
TEST_P(SaveGroupsTest, AFailingDiskLeavesTheRunAsBeforeTheEvent) {
    const Event& event = GetParam();
    RemoveFiles();
    Open();
    event.prepare();
    Close();
    const Rows before = ReadRows(path_);
    ASSERT_EQ(faultvfs_install(), SQLITE_OK);
    for (unsigned kind : {unsigned(FAULTVFS_WRITE), unsigned(FAULTVFS_SYNC)}) {
        SCOPED_TRACE(kind == FAULTVFS_WRITE ? "writes fail" : "syncs fail");
        Open();
        faultvfs_fail(1, kind, 1);
        event.run();
        Rows memory;
        for (const std::string& key : SettingsStore::Shared().Keys())
            memory[key] = SettingsStore::Shared().GetString(key);
        EXPECT_EQ(memory, before) << Describe(memory, before, before);
        EXPECT_FALSE(SettingsStore::Shared().SavingWorks());
        EXPECT_NE(SettingsStore::Shared().TakeSavingNotice(), "");
        EXPECT_EQ(SettingsStore::Shared().TakeSavingNotice(), "");
        faultvfs_fail(0, 0, 0);
        Close();
        EXPECT_EQ(ReadRows(path_), before);
    }
}

// What the result panel shows of a hand comes from the door.
using HandsDoorTest = data_test::DataTest;

TEST_F(HandsDoorTest, AnswersWhatThePanelShows) {
    CommonFunction::StartGuanKa(2, true, Counter(7));
    Store().SetInt(keys::kCoin, 3000);
    HandEvaluation shown = CommonFunction::ApplyHandResult(Hand(30, 4), Stats(4));
    EXPECT_TRUE(shown.saved);
    EXPECT_EQ(shown.coinChange, 5000);
    EXPECT_EQ(shown.coinBalance, 8000);
    EXPECT_FALSE(shown.passed);
    // Level 2 of the fixture: one star for 50 points within 10 hands.
    EXPECT_EQ(shown.nextStar.star, 1);
    EXPECT_EQ(shown.nextStar.score, 30);
    EXPECT_EQ(shown.nextStar.hands, 1);
    EXPECT_EQ(shown.nextStar.targetScore, 50);
    EXPECT_EQ(shown.nextStar.handLimit, 10);
    EXPECT_EQ(PlayerStats::Read().coins, std::vector<int>{8000});
    EXPECT_EQ(PlayerStats::Read().levels[2].hands, 1);

    shown = CommonFunction::ApplyHandResult(Hand(24, 1), Stats(1));
    EXPECT_TRUE(shown.passed);
    EXPECT_EQ(shown.stars, 1);
    EXPECT_EQ(shown.nextStar.star, 0);
    EXPECT_EQ(shown.nextStar.score, 54);
    EXPECT_EQ(shown.nextStar.hands, 2);
    EXPECT_EQ(shown.coinBalance, 12000);
    EXPECT_FALSE(CommonFunction::GetGuanKaStats(3).bLock);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(2).nSet, 0);
}

}  // namespace
