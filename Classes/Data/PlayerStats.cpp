/*
 * Keeps running totals of the hands played in the shared settings store and gathers them into one
 * view for display. RecordHand adds a finished hand to the overall counts, to those of its level,
 * to the best win and to the coin history; Read collects the same keys again and counts the
 * achievements on top. Nothing is cached here, so both work from the stored values on each call,
 * and both pass the coin text through ParseCoins.
 */
#include "Classes/Data/PlayerStats.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

#include "Classes/Data/MyTinyXmlParser.h"
#include "Classes/Data/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace keys = settings_keys;

namespace {

engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }

// A stored count; a negative value (a damaged or hand-edited store) counts as 0.
int Count(const std::string& key) { return std::max(0, Store().GetInt(key, 0)); }

// Adds to a stored count, stopping at the largest int.
void Add(const std::string& key, int amount) {
    // Summed in 64 bits because an int would overflow before the cap applies: 2147483647 plus 1
    // stays 2147483647.
    const std::int64_t sum = std::int64_t(Count(key)) + amount;
    Store().SetInt(key, int(std::min<std::int64_t>(sum, std::numeric_limits<int>::max())));
}

bool ValidLevel(int guanKa) { return guanKa >= 1 && guanKa <= MAX_GUANKA; }

}  // namespace

bool PlayerStats::RecordHand(const StatsHand& hand) {
    engine::SettingsStore::Group group(Store());
    const int fan = std::max(0, hand.fan);
    const bool level = ValidLevel(hand.guanKa);
    if (!level && hand.guanKa != 0)
        engine::DebugLog("PlayerStats: level %d is out of range; the hand counts over all only", hand.guanKa);

    // Every count is written, zeros too, so the store lists them all from the first hand.
    const int win = hand.won ? 1 : 0, fanOfWin = hand.won ? fan : 0;
    Add(keys::kStatsHands, 1);
    Add(keys::kStatsWins, win);
    Add(keys::kStatsFanOfWins, fanOfWin);
    Add(keys::kStatsZiMo, hand.won && hand.ziMo ? 1 : 0);
    Add(keys::kStatsDealtIn, hand.dealtIn ? 1 : 0);
    if (level) {
        Add(keys::Format(keys::kStatsLevelHands, hand.guanKa), 1);
        Add(keys::Format(keys::kStatsLevelWins, hand.guanKa), win);
        Add(keys::Format(keys::kStatsLevelFanOfWins, hand.guanKa), fanOfWin);
    }
    // The first hand of the highest fan stays the best one.
    if (hand.won && fan > Count(keys::kStatsBestFan)) {
        // These three entries describe one hand and change together. With a best of 8, another win
        // of 8 leaves them alone, and a win of 0 fan never enters; level 0 stands for a hand
        // outside the valid levels.
        Store().SetInt(keys::kStatsBestFan, fan);
        Store().SetString(keys::kStatsBestMethods, hand.methods);
        Store().SetInt(keys::kStatsBestLevel, level ? hand.guanKa : 0);
    }

    std::vector<int> coins = ParseCoins(Store().GetString(keys::kStatsCoins));
    coins.push_back(hand.coinsAfter);
    // The oldest values sit at the front, so trimming there keeps the newest, including the one
    // just added.
    if (coins.size() > kCoinHistorySize) coins.erase(coins.begin(), coins.end() - kCoinHistorySize);
    std::string text;
    for (int value : coins) {
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    Store().SetString(keys::kStatsCoins, text);
    return group.Commit();
}

std::vector<int> PlayerStats::ParseCoins(std::string_view text) {
    std::vector<int> values;
    size_t skipped = 0;
    // An item counts only if the whole of it is a number: "12,x,,7" gives 12 and 7 with two
    // skipped. A comma at the very end adds no item, since the text is then empty.
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        int value = 0;
        const auto [end, error] = std::from_chars(item.data(), item.data() + item.size(), value);
        if (error == std::errc() && end == item.data() + item.size() && !item.empty()) values.push_back(value);
        else ++skipped;
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    if (skipped != 0) engine::DebugLog("PlayerStats: %zu coin entries are no numbers; skipped", skipped);
    // The stored text may hold more values than RecordHand writes, so the limit is applied here
    // too.
    if (values.size() > kCoinHistorySize) values.erase(values.begin(), values.end() - kCoinHistorySize);
    return values;
}

PlayerStatsView PlayerStats::Read() {
    PlayerStatsView view;
    view.overall = {Count(keys::kStatsHands), Count(keys::kStatsWins), Count(keys::kStatsFanOfWins)};
    view.ziMo = Count(keys::kStatsZiMo);
    view.dealtIn = Count(keys::kStatsDealtIn);
    for (int guanKa = 1; guanKa <= MAX_GUANKA; ++guanKa) {
        view.levels[guanKa] = {Count(keys::Format(keys::kStatsLevelHands, guanKa)),
                               Count(keys::Format(keys::kStatsLevelWins, guanKa)),
                               Count(keys::Format(keys::kStatsLevelFanOfWins, guanKa))};
    }
    view.bestFan = Count(keys::kStatsBestFan);
    // A best fan of 0 means no win has been kept, so methods and level stay at the view's
    // defaults.
    if (view.bestFan > 0) {
        view.bestMethods = Store().GetString(keys::kStatsBestMethods);
        view.bestLevel = Count(keys::kStatsBestLevel);
    }
    view.coins = ParseCoins(Store().GetString(keys::kStatsCoins));
    const CHENGJIU* table = MyTinyXmlParser::GetChengJiu();
    // The first slot without bValid ends the table. An entry with an empty key still counts
    // towards the total but can't be reached.
    for (int i = 0; table && i < MAX_CHENGJIU && table[i].bValid; ++i) {
        ++view.achievementTotal;
        if (table[i].szKey[0] != '\0' && Store().GetBool(table[i].szKey, false)) ++view.achievements;
    }
    return view;
}
