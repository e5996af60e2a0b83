// The main menu's grants: the daily gift's calendar rule, the first-start
// coins, and the local clock's refusal of a moment without a local time.
#include <climits>
#include <string>
#include <vector>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/DailyGift.h"
#include "Classes/Data/SettingsKeys.h"
#include "engine/base/Log.h"
#include "tests/Data/DataTestSupport.h"

namespace {

namespace keys = settings_keys;
using data_test::DataTest;

LocalTime Date(int year, int month, int day) {
    LocalTime time;
    time.year = year, time.month = month, time.day = day, time.hour = 12;
    return time;
}

class DailyGiftTest : public DataTest {};

TEST(DailyGiftRule, DueOnlyOnAnotherDayOfTheMonthThatIsLater) {
    struct Case {
        int storedDay, storedDate;
        LocalTime today;
        bool due;
    } cases[] = {
        {0, 0, Date(2024, 3, 5), true},                // nothing stored: the first gift
        {5, 20240305, Date(2024, 3, 5), false},        // the same day
        {5, 20240305, Date(2024, 3, 6), true},         // the next day
        {5, 20240305, Date(2024, 4, 5), false},        // the same day of the next month gives nothing, as ever
        {5, 20240305, Date(2024, 3, 4), false},        // the clock moved back: no gift
        {31, 20231231, Date(2024, 1, 1), true},        // across the year
        {6, 0, Date(2024, 3, 5), true},                // a day stored by an older version, no date: as before
        {6, 20240306, Date(2023, 3, 7), false},        // a year back
    };
    for (const Case& c : cases)
        EXPECT_EQ(DailyGift::IsDue(c.storedDay, c.storedDate, c.today), c.due)
            << c.storedDay << " " << c.storedDate << " -> " << c.today.DateNumber();
}

TEST_F(DailyGiftTest, AFreshInstallShowsTheGiftAndEndsWith3000) {
    MainMenuGrants grants = DailyGift::Apply(Date(2024, 3, 5));
    EXPECT_TRUE(grants.dailyGift);
    EXPECT_TRUE(grants.firstRun);
    EXPECT_EQ(Store().GetInt(keys::kCoin, -1), 3000);
    EXPECT_EQ(Store().GetInt(keys::kDailyGiftDay, -1), 5);
    EXPECT_EQ(Store().GetInt(keys::kDailyGiftDate, -1), 20240305);
    EXPECT_FALSE(Store().GetBool(keys::kFirstRun, true));

    // The same day again: nothing.
    grants = DailyGift::Apply(Date(2024, 3, 5));
    EXPECT_FALSE(grants.dailyGift || grants.firstRun);
    EXPECT_EQ(Store().GetInt(keys::kCoin, -1), 3000);
    // The next day: 2000 more, up to the cap.
    EXPECT_TRUE(DailyGift::Apply(Date(2024, 3, 6)).dailyGift);
    EXPECT_EQ(Store().GetInt(keys::kCoin, -1), 5000);
    Store().SetInt(keys::kCoin, 98500);
    EXPECT_TRUE(DailyGift::Apply(Date(2024, 3, 7)).dailyGift);
    EXPECT_EQ(Store().GetInt(keys::kCoin, -1), CommonFunction::kMaxCoin);
}

TEST_F(DailyGiftTest, SwitchingTheClockBetweenTwoDaysGivesOneGiftEach) {
    DailyGift::Apply(Date(2024, 3, 5));
    std::vector<bool> given;
    for (int day : {6, 5, 6, 5, 6, 7}) given.push_back(DailyGift::Apply(Date(2024, 3, day)).dailyGift);
    EXPECT_EQ(given, (std::vector<bool>{true, false, false, false, false, true}));
    EXPECT_EQ(Store().GetInt(keys::kCoin, -1), 3000 + 2 * DailyGift::kCoins);
    EXPECT_EQ(Store().GetInt(keys::kDailyGiftDate, -1), 20240307);
}

TEST_F(DailyGiftTest, NoLocalTimeGivesNoGiftAndWritesNothingOfIt) {
    Store().SetBool(keys::kFirstRun, false);
    Store().SetInt(keys::kCoin, 100);
    MainMenuGrants grants = DailyGift::Apply(std::nullopt);
    EXPECT_FALSE(grants.dailyGift || grants.firstRun);
    EXPECT_EQ(Store().GetInt(keys::kCoin, -1), 100);
    EXPECT_FALSE(Store().Has(keys::kDailyGiftDay));
    EXPECT_FALSE(Store().Has(keys::kDailyGiftDate));
    // The first-start grant does not depend on the clock.
    Store().Remove(keys::kFirstRun);
    EXPECT_TRUE(DailyGift::Apply(std::nullopt).firstRun);
    EXPECT_EQ(Store().GetInt(keys::kCoin, -1), 3000);
}

TEST(LocalClock, AMomentBeyondTheCalendarHasNoLocalTime) {
    EXPECT_FALSE(LocalTimeFrom(LLONG_MAX).has_value());
    EXPECT_FALSE(LocalTimeFrom(LLONG_MIN).has_value());
    std::optional<LocalTime> now = ReadLocalClock();
    ASSERT_TRUE(now.has_value());
    EXPECT_GE(now->year, 2000);
    EXPECT_GE(now->day, 1);
    EXPECT_LE(now->day, 31);
}

}  // namespace
