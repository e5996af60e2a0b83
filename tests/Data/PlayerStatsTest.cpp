// The statistics kept per hand: the counts over all and per level, the best
// hand, the coin history and its limit, and stored texts that are no list.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Data/PlayerStats.h"
#include "Classes/Data/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace {

namespace keys = settings_keys;

class PlayerStatsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStandardError(false);
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
    }
    void TearDown() override { engine::SetLogToStandardError(true); }
    engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }
    static StatsHand Hand(bool won, bool ziMo, bool dealtIn, int fan, int guanKa, int coins, std::string methods = {}) {
        return StatsHand{won, ziMo, dealtIn, fan, std::move(methods), guanKa, coins};
    }
};

TEST_F(PlayerStatsTest, HandsAddUpOverAllAndPerLevel) {
    const std::vector<StatsHand> hands = {
        Hand(true, true, false, 2, 1, 4000, "碰碰胡2番"),
        Hand(false, false, true, 0, 1, 2000),
        Hand(true, false, true, 5, 2, 8000, "清七对5番"),  // dealt in before winning
        Hand(true, false, false, 5, 2, 9000, "清幺九5番"),  // a tie keeps the first best hand
        Hand(false, false, false, 1, 0, 9000),            // no level: over all only; a lost hand's fan is no win's
        Hand(true, true, false, 3, 99, 12000, "清一色3番"),  // a level out of range counts over all only
    };
    for (const StatsHand& hand : hands) EXPECT_TRUE(PlayerStats::RecordHand(hand));

    const PlayerStatsView stats = PlayerStats::Read();
    EXPECT_EQ(stats.overall.hands, 6);
    EXPECT_EQ(stats.overall.wins, 4);
    EXPECT_EQ(stats.overall.fanOfWins, 15);
    EXPECT_DOUBLE_EQ(stats.overall.MeanFan(), 3.75);
    EXPECT_NEAR(stats.overall.WinRate(), 66.67, 0.01);
    EXPECT_EQ(stats.ziMo, 2);
    EXPECT_EQ(stats.dealtIn, 2);
    EXPECT_EQ(stats.levels[1].hands, 2);
    EXPECT_EQ(stats.levels[1].wins, 1);
    EXPECT_EQ(stats.levels[1].fanOfWins, 2);
    EXPECT_EQ(stats.levels[2].hands, 2);
    EXPECT_DOUBLE_EQ(stats.levels[2].WinRate(), 100.0);
    EXPECT_DOUBLE_EQ(stats.levels[2].MeanFan(), 5.0);
    EXPECT_EQ(stats.levels[3].hands, 0);
    EXPECT_DOUBLE_EQ(stats.levels[3].WinRate(), 0.0);
    EXPECT_EQ(stats.bestFan, 5);
    EXPECT_EQ(stats.bestMethods, "清七对5番");
    EXPECT_EQ(stats.bestLevel, 2);
    EXPECT_EQ(stats.coins, (std::vector<int>{4000, 2000, 8000, 9000, 9000, 12000}));
    EXPECT_EQ(Store().GetString(keys::kStatsCoins), "4000,2000,8000,9000,9000,12000");
    // Every key written is a declared one, of its declared type.
    for (const char* key : {keys::kStatsHands, keys::kStatsBestFan, keys::kStatsCoins}) EXPECT_NE(keys::Find(key), nullptr);
    EXPECT_EQ(keys::Find("stats_guanka_2_fan_of_wins")->type, keys::KeyType::Int);
    EXPECT_EQ(keys::Find(keys::kStatsCoins)->type, keys::KeyType::String);
}

TEST_F(PlayerStatsTest, TheCoinHistoryKeepsTheLastHundred) {
    for (int i = 1; i <= 130; ++i) PlayerStats::RecordHand(Hand(false, false, false, 0, 1, i));
    const std::vector<int> coins = PlayerStats::Read().coins;
    ASSERT_EQ(coins.size(), PlayerStats::kCoinHistorySize);
    EXPECT_EQ(coins.front(), 31);
    EXPECT_EQ(coins.back(), 130);
    EXPECT_EQ(PlayerStats::Read().overall.hands, 130);
}

TEST_F(PlayerStatsTest, AStoredTextThatIsNoListLosesOnlyItsBadEntries) {
    struct Case {
        const char* stored;
        std::vector<int> read;
    };
    const Case cases[] = {
        {"", {}},
        {"5", {5}},
        {"1,x,3", {1, 3}},
        {",,7,", {7}},
        {"-2000,12 ,99999999999,4", {-2000, 4}},
    };
    for (const Case& c : cases) EXPECT_EQ(PlayerStats::ParseCoins(c.stored), c.read) << c.stored;

    // The next hand appends to what could be read.
    Store().SetString(keys::kStatsCoins, "1,bad,3");
    PlayerStats::RecordHand(Hand(false, false, false, 0, 1, 7));
    EXPECT_EQ(Store().GetString(keys::kStatsCoins), "1,3,7");
}

TEST_F(PlayerStatsTest, DamagedCountsStartFromZeroAndStopAtTheLargestInt) {
    Store().SetInt(keys::kStatsHands, -5);
    Store().SetInt(keys::kStatsWins, 2147483647);
    PlayerStats::RecordHand(Hand(true, false, false, 1, 1, 0));
    EXPECT_EQ(Store().GetInt(keys::kStatsHands), 1);
    EXPECT_EQ(Store().GetInt(keys::kStatsWins), 2147483647);
}

}  // namespace
