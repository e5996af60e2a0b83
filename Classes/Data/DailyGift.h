// The local clock and the main menu's grants: the daily gift and the
// first-start coins.
//
// ReadLocalClock is the game's one reader of the device's local time; the
// daily gift is its only user, and tests move the date by running the real
// program under faketime. The grants read and write the settings store
// (through CommonFunction's coin operations) and touch no screen; the main
// menu calls them each time it is built and shows the gift dialog.
#pragma once

#include <optional>

// A local date and time as the device clock tells it.
struct LocalTime {
    int year = 0;   // full number, e.g. 2024
    int month = 0;  // 1 to 12
    int day = 0;    // day of the month, 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;

    // The date as one ordered number, yyyymmdd.
    int DateNumber() const { return year * 10000 + month * 100 + day; }
};

// The wall clock in local time; nullopt (with a log line) when the clock
// cannot be read or converted.
std::optional<LocalTime> ReadLocalClock();
// A moment of the wall clock in local time; nullopt when it has no local time
// (a moment beyond the calendar's years).
std::optional<LocalTime> LocalTimeFrom(long long secondsSinceEpoch);

struct MainMenuGrants {
    bool dailyGift = false;  // 2000 coins given: the main menu shows its dialog
    bool firstRun = false;   // the first-start balance of 3000 was set
};

class DailyGift {
public:
    static constexpr int kCoins = 2000;
    static constexpr int kFirstRunCoins = 3000;

    // Whether the gift is due today, given the stored day of the month of the
    // last gift (0: none) and the stored date of that gift (yyyymmdd, 0:
    // none). The day of the month must differ, as it always did; and when a
    // date is stored, today must be later than it, so that moving the clock
    // back and forth between two days gives nothing.
    static bool IsDue(int storedDay, int storedDate, const LocalTime& today);

    // The main menu's grants in their order: the daily gift (day and date
    // stored, 2000 coins added with the cap), then the first start (the
    // balance set to 3000). Without a local time there is no gift and nothing
    // of the gift is written.
    static MainMenuGrants Apply(const std::optional<LocalTime>& today);
};
