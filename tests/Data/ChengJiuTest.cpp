// Achievements: the award sequences of the win, end-of-hand, dealing-in and
// forced-discard checks, their counters and caps.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Data/CommonFunction.h"
#include "engine/base/Log.h"
#include "tests/Data/DataTestSupport.h"

namespace {
using namespace data_test;
using ChengJiuTest = DataTest;
using List = std::vector<int>;

// The flags of one win of the human.
struct Win {
    bool ziMo = false, tianHu = false, diHu = false, longQiDui = false, gangKai = false;
    // The defaults lie between the limits WinCheck tests: 80 is neither above 103 nor at most 63,
    // and one fan is below four. A plain Win therefore sets none of the flags.
    int wallPosition = 80;
    int fan = 1;
};

// Turns the wall position and the fan into the three flags the game function takes. Position 104
// sets the first and 103 does not; 63 still sets the last.
List WinCheck(const Win& w) {
    return Numbers(CommonFunction::GetChengJiu_Hu(w.ziMo, w.tianHu, w.diHu, w.longQiDui, w.gangKai,
                                                  w.wallPosition > 103, w.fan >= 4, w.wallPosition <= 63));
}

// The game function takes huaZhu, noJiao and noCard in that order, while this helper puts noCard
// first because more tests need it. Its fourth flag is derived from the fan, so zero fan means a
// hand that was not won.
List HandCheck(int fan, bool noCard = false, bool huaZhu = false, bool noJiao = false) {
    return Numbers(CommonFunction::GetChengJiu_GameOver(huaZhu, noJiao, noCard, fan != 0, std::uint8_t(fan)));
}

// A whole hand the human wins: the win check, then the end-of-hand check.
List WonHand(int fan = 1) {
    Win win;
    win.fan = fan;
    List earned = WinCheck(win);
    List more = HandCheck(fan);
    earned.insert(earned.end(), more.begin(), more.end());
    return earned;
}

// No fan and no other flag: a hand that earns nothing itself and breaks the runs of wins.
List LostHand() { return HandCheck(0); }

TEST_F(ChengJiuTest, FirstSelfDrawnWinWithFourFanEarly) {
    Win win;
    win.ziMo = true;
    win.wallPosition = 60;
    win.fan = 4;
    // Lists are compared element by element, so the order in which achievements are awarded is
    // checked as well as the set.
    EXPECT_EQ(WinCheck(win), (List{2, 1, 30, 34}));
    EXPECT_EQ(HandCheck(4), (List{16, 17}));
    EXPECT_EQ(Store().GetInt("count_fan"), 4);
    EXPECT_TRUE(Store().GetBool("last_hu"));
    EXPECT_TRUE(Store().GetBool("cj_34"));
    EXPECT_EQ(WinCheck(win), List{});  // each achievement once only
}

TEST_F(ChengJiuTest, WinMethodsAndWallPositions) {
    struct Case {
        Win win;
        List earned;
    };
    // All cases share one store, so an achievement earned by one is not given again: only the
    // first win brings 2. Number 30 is still free for the last case, which shows that neither 53
    // nor 55 counted as an early win before it.
    const Case cases[] = {
        {{.tianHu = true, .wallPosition = 53}, {2, 4}},  // heavenly: not an early win
        {{.diHu = true, .wallPosition = 55}, {5}},
        {{.longQiDui = true}, {6}},
        {{.gangKai = true, .wallPosition = 104}, {9, 64}},
        {{.wallPosition = 103}, {}},
        {{.wallPosition = 63}, {30}},
    };
    for (const Case& c : cases) EXPECT_EQ(WinCheck(c.win), c.earned) << "wall " << c.win.wallPosition;
}

TEST_F(ChengJiuTest, NineFanHandsAndTheFanTotal) {
    // The fan total after each hand is 9, 18, 27, 36, 45, 54 and 63. It reaches 10 in the second
    // hand (46), 30 in the fourth (47) and 60 in the seventh (48); the other numbers belong to the
    // nine-fan hands themselves.
    const List expected[] = {{16, 17, 18, 19, 20, 21, 22}, {23, 46}, {24}, {25, 47}, {26}, {27}, {48}};
    for (size_t hand = 0; hand < std::size(expected); ++hand)
        EXPECT_EQ(HandCheck(9), expected[hand]) << "hand " << hand + 1;
    EXPECT_EQ(Store().GetInt("count_fan_morethan9"), 7);
}

TEST_F(ChengJiuTest, NineFanHandThatBringsTheTotalToTen) {
    // 1 + 9 is exactly 10, so 46 must come when the step is reached and not only when it is
    // passed.
    Store().SetInt("count_fan", 1);
    EXPECT_EQ(HandCheck(9), (List{16, 17, 18, 19, 20, 21, 22, 46}));
}

TEST_F(ChengJiuTest, ReadyHandAtTheEmptyWallCountsLikeItsFan) {
    // The hand ends with the wall empty and yet has fan: it earns 12 for the wall and 16 for three
    // fan, and is stored as a won hand.
    EXPECT_EQ(HandCheck(3, /*noCard=*/true), (List{12, 16}));
    EXPECT_EQ(Store().GetInt("count_fan"), 3);
    EXPECT_TRUE(Store().GetBool("last_hu"));
    EXPECT_EQ(HandCheck(2), List{});  // two fan earn nothing by themselves
}

// For hands that may earn other achievements too, where comparing the whole list would fail.
bool Has(const List& list, int number) { return std::find(list.begin(), list.end(), number) != list.end(); }

TEST_F(ChengJiuTest, RunsOfFiveWins) {
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Has(WonHand(), 28)) << i;
    EXPECT_EQ(WonHand(), List{28});
    // These three wins would count towards the next five if the lost hand did not clear them. They
    // also bring the fan total to 8, so the second win of the next loop reaches 10 and earns 46,
    // which is why that part looks only for 29.
    for (int i = 1; i <= 3; ++i) WonHand();
    LostHand();  // restarts the run
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(Has(WonHand(), 29)) << i;
    EXPECT_TRUE(Has(WonHand(), 29));
    EXPECT_EQ(Store().GetInt("count_hu_time_5"), 2);
    // Completing a run of five sets the count back to zero, while count_hu_time_5 keeps the number
    // of runs.
    EXPECT_EQ(Store().GetInt("count_hu"), 0);
}

TEST_F(ChengJiuTest, EmptyWallsInARow) {
    EXPECT_EQ(HandCheck(0, true), List{12});
    EXPECT_EQ(HandCheck(0, true), List{});
    EXPECT_EQ(HandCheck(0, true), List{13});
    EXPECT_EQ(HandCheck(0, true), List{14});
    EXPECT_EQ(HandCheck(0, true), List{});
    HandCheck(0);  // a hand that ends otherwise restarts the run
    // Eleven empty walls come in all, but only the sixth of an unbroken run earns 15. The restart
    // above is what delays it to the last line.
    for (int i = 0; i < 5; ++i) HandCheck(0, true);
    EXPECT_EQ(Store().GetInt("count_liuju"), 5);
    EXPECT_EQ(HandCheck(0, true), List{15});
}

TEST_F(ChengJiuTest, EarlyWinsInARowAndWhatBreaksThem) {
    Win early;
    early.wallPosition = 40;
    WinCheck(early);
    HandCheck(1);
    WinCheck(early);
    HandCheck(0);  // a hand without fan breaks the run of early wins
    WinCheck(early);
    WinCheck(early);
    // Third early win since the break. Had the hand without fan not broken the run, 31 would have
    // come two wins sooner and this list would be empty.
    EXPECT_EQ(WinCheck(early), List{31});
    Store().SetInt("last_hu_in3", 2);
    Win late;
    WinCheck(late);  // a win that is not early breaks it too
    EXPECT_EQ(Store().GetInt("last_hu_in3"), 0);
}

TEST_F(ChengJiuTest, BigWinSteps) {
    struct Case {
        int before;
        List earned;
    };
    // Each win adds one to the stored count before the step is tested: 2 becomes 3 and earns 35,
    // while 1 becomes 2 and earns nothing.
    const Case cases[] = {{0, {34}}, {1, {}}, {2, {35}}, {4, {36}}, {9, {37}}, {19, {38}}, {39, {39}},
                          {79, {40}}, {199, {41}}, {299, {42}}, {399, {43}}, {799, {44}}, {999, {45}}, {1000, {}}};
    Win big;
    big.fan = 4;
    for (const Case& c : cases) {
        Store().SetInt("count_jipin", c.before);
        List earned = WinCheck(big);
        // The store's first win also earns 2, which is not what this table is about, so it is
        // taken out of each list.
        earned.erase(std::remove(earned.begin(), earned.end(), 2), earned.end());
        EXPECT_EQ(earned, c.earned) << "count_jipin before: " << c.before;
    }
}

TEST_F(ChengJiuTest, FanTotalSteps) {
    const std::pair<int, int> steps[] = {{10, 46},   {30, 47},   {60, 48},   {100, 49},  {200, 50},  {300, 51},
                                         {400, 52},  {500, 53},  {600, 54},  {700, 55},  {800, 56},  {900, 57},
                                         {1000, 58}, {2000, 59}, {3000, 60}, {5000, 61}, {10000, 62}};
    for (auto [total, number] : steps) {
        // One short of the step, so a single fan lands exactly on it. A list with just one number
        // also shows that the smaller steps are not awarded again.
        Store().SetInt("count_fan", total - 1);
        EXPECT_EQ(HandCheck(1), List{number}) << total;
    }
}

// For each counter with a cap, one entry starts at the cap or one below it, runs a step and checks
// what is stored.
TEST_F(ChengJiuTest, CountersStopAtTheirCaps) {
    struct Case {
        const char* key;
        int stored;
        int after;
    };
    Win big;
    big.fan = 4;
    // Four fan at position 20 is both a big and an early win, so the same step moves both of those
    // counters.
    big.wallPosition = 20;
    auto winHand = [&] {
        // Marks the previous hand as won, so that the win goes on with a run instead of starting a
        // new one.
        Store().SetBool("last_hu", true);
        WinCheck(big);
    };
    const struct {
        Case c;
        std::function<void()> step;
    } cases[] = {
        {{"count_hu", 100, 0}, winHand},  // 100 stays, is 5 or more: a run is counted
        {{"count_hu_time_5", 1000, 1000}, [&] {
             // Four stored wins and this one make five, which completes a run and adds to
             // count_hu_time_5.
             Store().SetInt("count_hu", 4);
             winHand();
         }},
        {{"count_hu_time_5", 999, 1000}, [&] {
             Store().SetInt("count_hu", 4);
             winHand();
         }},
        {{"last_hu_in3", 100, 100}, winHand},
        {{"last_hu_in3", 99, 100}, winHand},
        {{"count_jipin", 10000, 10000}, winHand},
        {{"count_jipin", 9999, 10000}, winHand},
        {{"count_liuju", 100, 100}, [] { HandCheck(0, true); }},
        {{"count_fan_morethan9", 10000, 10000}, [] { HandCheck(9); }},
        {{"count_fan", 100000, 100000}, [] { HandCheck(9); }},
        {{"count_fan", 99999, 100008}, [] { HandCheck(9); }},
        {{"count_outcard_overtime", 10000, 10000}, [] { CommonFunction::GetChengJiu_OutCard_OverTime(); }},
        {{"count_outcard_overtime", 9999, 10000}, [] { CommonFunction::GetChengJiu_OutCard_OverTime(); }},
    };
    // The cap is tested before adding and the sum is not cut back to it: count_fan goes from 99999
    // to 100008 with nine fan, but from 100000 it no longer moves.
    for (const auto& entry : cases) {
        Store().SetInt(entry.c.key, entry.c.stored);
        entry.step();
        EXPECT_EQ(Store().GetInt(entry.c.key), entry.c.after) << entry.c.key << " from " << entry.c.stored;
    }
}

TEST_F(ChengJiuTest, DealingInAndForcedDiscards) {
    EXPECT_EQ(Numbers(CommonFunction::GetChengJiu_FangPao(false)), List{3});
    // The second time earns nothing, because an achievement is given once.
    EXPECT_EQ(Numbers(CommonFunction::GetChengJiu_FangPao(false)), List{});
    EXPECT_EQ(Numbers(CommonFunction::GetChengJiu_OutCard_OverTime()), List{32});
    EXPECT_EQ(Numbers(CommonFunction::GetChengJiu_OutCard_OverTime()), List{});
    // Both forced discards are counted although only the first earned something.
    EXPECT_EQ(Store().GetInt("count_outcard_overtime"), 2);
}

TEST_F(ChengJiuTest, HandStatesAtTheEnd) {
    EXPECT_EQ(HandCheck(0, false, /*huaZhu=*/true), List{10});
    EXPECT_EQ(HandCheck(0, false, false, /*noJiao=*/true), List{11});
}

TEST_F(ChengJiuTest, AnAchievementWithoutARecordIsNotAwarded) {
    UseAssets(FixtureFolder("faults"));  // defines only 1 and 2
    // Must exist before the call below, whose log line is checked further down.
    engine::LogCapture log;
    EXPECT_EQ(Numbers(CommonFunction::GetChengJiu_FangPao(false)), List{});
    EXPECT_FALSE(Store().Has(""));
    EXPECT_TRUE(log.Contains("ChengJiu 3 is not in cj.xml; nothing awarded"));
    EXPECT_EQ(CommonFunction::GetChengJiu(3).bValid, 0);
    EXPECT_EQ(CommonFunction::GetChengJiu(2).nID, 2);
}

TEST_F(ChengJiuTest, ProgressSurvivesReopeningAFileStore) {
    TempFolder folder;
    const std::string path = folder.Path() + "/settings.sqlite3";
    // Replaces the shared store with one opened afresh from the same file, so what the next hand
    // reads has to come from disk.
    auto reopen = [&] { engine::SettingsStore::SetShared(engine::SettingsStore::OpenFile(path)); };
    List earned;
    for (int hand = 1; hand <= 5; ++hand) {
        reopen();
        earned = WonHand();
    }
    // The fifth hand completes the run only if the four before it were read back from the file.
    EXPECT_EQ(earned, List{28});
    // Opened once more before the checks, so that they read what was written and not values held
    // in memory.
    reopen();
    EXPECT_EQ(Store().GetInt("count_hu_time_5"), 1);
    EXPECT_TRUE(Store().GetBool("cj_2"));
    EXPECT_FALSE(Store().IsInMemory());
    EXPECT_EQ(WonHand(), List{});
}

}  // namespace
