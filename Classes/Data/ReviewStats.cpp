/*
 * Appends a reviewed hand to two histories kept as comma-separated text in the settings store. Add
 * turns away a summary without decisions and a hand whose mark equals the stored one. It then
 * reads both lists, appends one value to each and writes them back with the new mark inside one
 * Group, so lists and mark are committed together.
 */
#include "Classes/Data/ReviewStats.h"

#include <cmath>
#include <string>

#include "Classes/Data/PlayerStats.h"
#include "Classes/Data/SettingsKeys.h"
#include "engine/settings/SettingsStore.h"

namespace review_stats {

namespace {

namespace keys = settings_keys;

engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }

// A mark of the record, to know the hand added last.
std::string MarkOf(const HandRecord& record) {
    // 64-bit FNV-1a over wall, commands and dealer; unsigned overflow wraps, as the hash needs.
    // Other bytes or another order would change the mark, and the hand added last could then count
    // twice.
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto add = [&](std::uint8_t b) { h = (h ^ b) * 0x100000001b3ull; };
    for (std::uint8_t t : record.wall) add(t);
    for (const HandRecord::Command& c : record.commands) {
        add(c.seat);
        add(c.command);
        add(c.byte0);
    }
    add(record.dealer);
    return std::to_string(h);
}

std::string Join(std::vector<int> values) {
    // Drops from the front, the oldest end: 101 values lose the first.
    if (values.size() > kReviewHistorySize) values.erase(values.begin(), values.end() - kReviewHistorySize);
    std::string text;
    for (int v : values) {
        if (!text.empty()) text += ',';
        text += std::to_string(v);
    }
    return text;
}

}  // namespace

bool Add(const HandRecord& record, const ReviewSummary& summary) {
    if (summary.decisions == 0) return false;
    const std::string mark = MarkOf(record);
    if (Store().GetString(keys::kStatsReviewLast) == mark) return false;
    History history = Read();
    history.agreement.push_back(static_cast<int>(std::lround(100.0 * summary.Agreement())));
    history.loss.push_back(static_cast<int>(std::lround(100.0 * summary.meanLoss)));
    engine::SettingsStore::Group group(Store());
    Store().SetString(keys::kStatsReviewAgreement, Join(history.agreement));
    Store().SetString(keys::kStatsReviewLoss, Join(history.loss));
    Store().SetString(keys::kStatsReviewLast, mark);
    return group.Commit();
}

History Read() {
    return {PlayerStats::ParseCoins(Store().GetString(keys::kStatsReviewAgreement)),
            PlayerStats::ParseCoins(Store().GetString(keys::kStatsReviewLoss))};
}

}  // namespace review_stats
