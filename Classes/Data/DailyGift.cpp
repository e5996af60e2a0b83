/*
 * Turns the device clock into a calendar time and hands out the main menu's coins. The time from
 * ReadLocalClock goes into DailyGift::Apply, which asks IsDue whether the stored day and date
 * allow a gift, then handles the first start. An empty time skips the gift but not the first-start
 * grant.
 */
#include "Classes/Data/DailyGift.h"

#include <ctime>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace keys = settings_keys;

std::optional<LocalTime> ReadLocalClock() {
    const std::time_t now = std::time(nullptr);
    // std::time reports failure as -1, which is sorted out here because LocalTimeFrom would
    // convert it like any other second.
    std::optional<LocalTime> local =
        now == static_cast<std::time_t>(-1) ? std::nullopt : LocalTimeFrom(static_cast<long long>(now));
    if (!local) engine::DebugLog("local clock: the time cannot be read as local time; no daily gift");
    return local;
}

std::optional<LocalTime> LocalTimeFrom(long long secondsSinceEpoch) {
    const std::time_t moment = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    // The reentrant form: it answers null instead of a shared buffer, and null is checked.
    if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
    // yyyymmdd must fit the stored number: years 1 to 9999.
    if (local.tm_year < 1 - 1900 || local.tm_year > 9999 - 1900) return std::nullopt;
    LocalTime time;
    // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    time.year = local.tm_year + 1900;
    time.month = local.tm_mon + 1;
    time.day = local.tm_mday;
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    return time;
}

bool DailyGift::IsDue(int storedDay, int storedDate, const LocalTime& today) {
    if (storedDay == today.day) return false;
    // The whole date is compared because day numbers fall at a month's end: after 20240131, day 1
    // is due since 20240201 is larger.
    return storedDate == 0 || today.DateNumber() > storedDate;
}

MainMenuGrants DailyGift::Apply(const std::optional<LocalTime>& today) {
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    // The gift and the first-start grant are one event of the main menu: saved together.
    engine::SettingsStore::Group group(store);
    MainMenuGrants grants;
    if (today) {
        const int storedDay = store.GetInt(keys::kDailyGiftDay, 0);
        const int storedDate = store.GetInt(keys::kDailyGiftDate, 0);
        if (IsDue(storedDay, storedDate, *today)) {
            store.SetInt(keys::kDailyGiftDay, today->day);
            store.SetInt(keys::kDailyGiftDate, today->DateNumber());
            CommonFunction::AddCoin(kCoins);
            grants.dailyGift = true;
        } else if (storedDay != today->day) {
            engine::DebugLog("daily gift: today %d is not later than the last gift's date %d; nothing given",
                             today->DateNumber(), storedDate);
        }
    }
    // A missing flag reads as true, so an empty store counts as a first start.
    if (store.GetBool(keys::kFirstRun, true)) {
        engine::DebugLog("*****App First Run*****");
        store.SetBool(keys::kFirstRun, false);
        // The balance is set, not added to, so a first start ends at 3000 even if the gift was
        // given just above.
        store.SetInt(keys::kCoin, kFirstRunCoins);
        grants.firstRun = true;
    }
    return grants;
}
