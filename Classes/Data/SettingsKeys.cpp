/*
 * Holds the table of setting keys, matches concrete names against it and builds names from its
 * patterns. Find walks kKeys in order and lets Matches compare the key with an entry's pattern, so
 * "guanka_3_score" leads to the kGuanKaScore entry. Format and PlayerKey work the other way and
 * print numbers into a pattern. The two directions must agree: what Format prints for %d, Matches
 * has to accept. Nothing here reads or writes the settings store.
 */
#include "Classes/Data/SettingsKeys.h"

#include <array>
#include <cstdio>

namespace settings_keys {
namespace {

// Find returns the first entry that matches, so two patterns should not cover the same key. The
// array size is deduced from the entries. kPlayerFormat has no entry, because Matches knows %d but
// not %s; its two expansions kPlayer and kPlayerScore stand for it.
constexpr std::array kKeys{
    KeyInfo{kCoin, KeyType::Int, "coin balance, 0 to 99999"},
    KeyInfo{kDailyGiftDay, KeyType::Int, "day of the month of the last daily gift"},
    KeyInfo{kDailyGiftDate, KeyType::Int, "date of the last daily gift, yyyymmdd"},
    KeyInfo{kFirstRun, KeyType::Bool, "the first-start grant has not run yet"},
    KeyInfo{kCurrentGuanKa, KeyType::Int, "number of the level being played"},
    KeyInfo{kGuanKaScore, KeyType::Int, "score total of the level's run"},
    KeyInfo{kGuanKaSet, KeyType::Int, "hands played in the level's run"},
    KeyInfo{kGuanKaFan, KeyType::Int, "fan total of the level's run"},
    KeyInfo{kGuanKaJiPin, KeyType::Int, "top hands of the level's run"},
    KeyInfo{kGuanKaLock, KeyType::Bool, "level still locked"},
    KeyInfo{kGuanKaStar, KeyType::Int, "star grade of the level's latest pass"},
    KeyInfo{kPassedGuanKa1, KeyType::Bool, "level 1 passed at least once"},
    KeyInfo{kPassedGuanKa3, KeyType::Bool, "level 3 passed at least once"},
    KeyInfo{kPlayer, KeyType::Int, "character number of a level's opponent slot"},
    KeyInfo{kPlayerScore, KeyType::Int, "accumulated score of a level's opponent slot"},
    KeyInfo{kUserIco, KeyType::Int, "the human's character number"},
    KeyInfo{kDingQue, KeyType::Bool, "missing-suit rule on"},
    KeyInfo{kPlainRules, KeyType::Bool, "plain rules chosen"},
    KeyInfo{kChengBao, KeyType::Bool, "contract settlement rule chosen"},
    KeyInfo{kJiaJiaYou, KeyType::Bool, "every-family settlement rule chosen"},
    KeyInfo{kThreeFan, KeyType::Bool, "minimum three fan to win"},
    KeyInfo{kZiMoJiaDi, KeyType::Bool, "self-drawn win adds the base"},
    KeyInfo{kTingHint, KeyType::Bool, "the waits panel is shown when ready (on by default)"},
    KeyInfo{kClearTiles, KeyType::Bool, "clear tile faces: a shape and colour per suit, large numerals (off by default)"},
    KeyInfo{kLargeTiles, KeyType::Bool, "the human's hand and the discards drawn larger (off by default)"},
    KeyInfo{kQuickFinish, KeyType::Bool,
            "after the human's win the rest of the hand plays quickly, later wins not held (off by default)"},
    KeyInfo{kCoachHint, KeyType::Bool, "the table's hint button (提示) is shown (on by default)"},
    KeyInfo{kMusicVolume, KeyType::Int, "music volume in percent"},
    KeyInfo{kEffectVolume, KeyType::Int, "sound-effect volume in percent"},
    KeyInfo{kMusicVolumeBeforeMute, KeyType::Int, "music volume before silent mode, restored when it ends"},
    KeyInfo{kEffectVolumeBeforeMute, KeyType::Int, "sound-effect volume before silent mode, restored when it ends"},
    KeyInfo{kContinueSet, KeyType::Bool, "the next deal may be a feature deal"},
    KeyInfo{kGoodCard, KeyType::Bool, "a good-cards deal is pending for the next hand"},
    KeyInfo{kHostMusic, KeyType::Bool, "the host shell's music wish"},
    KeyInfo{kRecordVersion, KeyType::String, "version string reported by the host shell"},
    KeyInfo{kRecordVersionTrqm, KeyType::String, "second version string reported by the host shell"},
    KeyInfo{kLastHu, KeyType::Bool, "the human's fan count of the previous hand was not 0"},
    KeyInfo{kLastHuIn3, KeyType::Int, "length of the current run of early wins"},
    KeyInfo{kCountHu, KeyType::Int, "length of the current run of won hands"},
    KeyInfo{kCountHuTime5, KeyType::Int, "number of runs of 5 won hands"},
    KeyInfo{kCountJiPin, KeyType::Int, "wins with 4 fan or more"},
    KeyInfo{kCountLiuJu, KeyType::Int, "length of the current run of hands ending with an empty wall"},
    KeyInfo{kCountFan, KeyType::Int, "sum of the human's fan counts over all hands"},
    KeyInfo{kCountFanMoreThan9, KeyType::Int, "hands with a fan count of 9 or more"},
    KeyInfo{kCountOutCardOverTime, KeyType::Int, "discards forced by the turn timer"},
    KeyInfo{kStatsHands, KeyType::Int, "hands played, over all"},
    KeyInfo{kStatsWins, KeyType::Int, "hands won, over all"},
    KeyInfo{kStatsZiMo, KeyType::Int, "hands won self-drawn"},
    KeyInfo{kStatsDealtIn, KeyType::Int, "hands in which a discard of the human was won on"},
    KeyInfo{kStatsFanOfWins, KeyType::Int, "fan of the won hands added up"},
    KeyInfo{kStatsLevelHands, KeyType::Int, "hands played in the level"},
    KeyInfo{kStatsLevelWins, KeyType::Int, "hands won in the level"},
    KeyInfo{kStatsLevelFanOfWins, KeyType::Int, "fan of the level's won hands added up"},
    KeyInfo{kStatsBestFan, KeyType::Int, "fan of the best won hand, 0 before the first win"},
    KeyInfo{kStatsBestMethods, KeyType::String, "win methods of the best hand as text"},
    KeyInfo{kStatsBestLevel, KeyType::Int, "level of the best hand, 0 for none"},
    KeyInfo{kStatsCoins, KeyType::String, "coin balance after each of the last 100 hands, comma-separated"},
    KeyInfo{kStatsReviewAgreement, KeyType::String, "agreement with the coach in percent, each of the last 100 reviewed hands, comma-separated"},
    KeyInfo{kStatsReviewLoss, KeyType::String, "mean loss per decision in hundredths of a point, each of the last 100 reviewed hands, comma-separated"},
    KeyInfo{kStatsReviewLast, KeyType::String, "a mark of the hand reviewed last, so that it counts once"},
};

// Whether key is pattern with each %d standing for a decimal number (an
// optional minus sign and at least one digit).
bool Matches(std::string_view pattern, std::string_view key) {
    // k walks the key while p walks the pattern. For "guanka_%d_fan" and "guanka_12_fan" the
    // literal start brings k to 7, the number takes it to 9 and "_fan" to 13, the key's length.
    size_t k = 0;
    for (size_t p = 0; p < pattern.size(); ++p) {
        if (pattern[p] == '%' && p + 1 < pattern.size() && pattern[p + 1] == 'd') {
            ++p;
            // Format prints negative numbers with a minus, so one is accepted here.
            if (k < key.size() && key[k] == '-') ++k;
            // The run takes as many digits as there are and gives none back; a pattern with a
            // digit right after %d could not match.
            size_t digits = 0;
            while (k < key.size() && key[k] >= '0' && key[k] <= '9') ++k, ++digits;
            // Refuses "guanka__fan" and a minus with no digit after it.
            if (digits == 0) return false;
        } else {
            if (k >= key.size() || key[k] != pattern[p]) return false;
            ++k;
        }
    }
    // Leftover characters mean another key: without this test "last_hu_in3" would match the
    // earlier entry "last_hu".
    return k == key.size();
}

}  // namespace

// The span points at the static table, so it stays valid for the whole run, as do the pointers
// from Find.
std::span<const KeyInfo> AllKeys() { return kKeys; }

const KeyInfo* Find(std::string_view key) {
    for (const KeyInfo& info : kKeys)
        if (Matches(info.pattern, key)) return &info;
    return nullptr;
}

std::string Format(const char* pattern, int number) {
    // The longest pattern in the table with one number, kStatsLevelFanOfWins, gives at most 36
    // characters with a 32-bit int. snprintf would cut a longer text at 95 characters and still
    // terminate it.
    char buffer[96];
    // The pattern must ask for exactly one int: Format(kGuanKaScore, 3) gives "guanka_3_score".
    std::snprintf(buffer, sizeof buffer, pattern, number);
    return buffer;
}

std::string Format(const char* pattern, int first, int second) {
    char buffer[96];
    // Two ints are needed here, in pattern order: Format(kPlayer, 3, 1) gives "player_3_1".
    std::snprintf(buffer, sizeof buffer, pattern, first, second);
    return buffer;
}

std::string PlayerKey(const char* word, int guanKa, int slot) {
    char buffer[96];
    // The word goes in first, so kPlayerScoreWord with 3 and 1 gives "player_source_3_1", the same
    // key Format builds from kPlayerScore.
    std::snprintf(buffer, sizeof buffer, kPlayerFormat, word, guanKa, slot);
    return buffer;
}

}  // namespace settings_keys
