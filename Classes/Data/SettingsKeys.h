// The settings keys of the game, in one table.
//
// Every key the game reads or writes in the settings store is named here once,
// with its type: fixed keys, keys formed with a level number or an opponent
// slot (printf patterns), and the achievement keys that come from "cj.xml".
// Code builds keys only from these constants, so the table is complete by
// construction and a test checks what was actually stored against it.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace settings_keys {

enum class KeyType { Bool, Int, String };

struct KeyInfo {
    const char* pattern;  // the key, or a printf pattern with %d for numbers
    KeyType type;
    const char* meaning;
};

// Coins and start-up.
inline constexpr const char* kCoin = "single_game_coin";
inline constexpr const char* kDailyGiftDay = "single_game_timer";
inline constexpr const char* kDailyGiftDate = "single_game_timer_date";
inline constexpr const char* kFirstRun = "isFirstRun";
// Levels.
inline constexpr const char* kCurrentGuanKa = "current_guanka_id";
inline constexpr const char* kGuanKaScore = "guanka_%d_score";
inline constexpr const char* kGuanKaSet = "guanka_%d_set";
inline constexpr const char* kGuanKaFan = "guanka_%d_fan";
inline constexpr const char* kGuanKaJiPin = "guanka_%d_jipin";
inline constexpr const char* kGuanKaLock = "guanka_%d_islock";
inline constexpr const char* kGuanKaStar = "guanka_%d_star";
inline constexpr const char* kPassedGuanKa1 = "isPassedGuanka1";
inline constexpr const char* kPassedGuanKa3 = "isPassedGuanka3";
// Roster: "%s_%d_%d" with one of these words, the level and the slot.
inline constexpr const char* kPlayerFormat = "%s_%d_%d";
inline constexpr const char* kPlayerWord = "player";
inline constexpr const char* kPlayerScoreWord = "player_source";
inline constexpr const char* kPlayer = "player_%d_%d";
inline constexpr const char* kPlayerScore = "player_source_%d_%d";
inline constexpr const char* kUserIco = "user_ico_id";
// Rule options.
inline constexpr const char* kDingQue = "xzdq_value";
// The missing-suit rule is on until the player turns it off: the settings
// dialog and the deal read the key with this one default.
inline constexpr bool kDingQueDefault = true;
inline constexpr const char* kPlainRules = "ptxz_value";
inline constexpr const char* kChengBao = "cbz_value";
inline constexpr const char* kJiaJiaYou = "jjy_value";
inline constexpr const char* kThreeFan = "sfqh_value";
inline constexpr const char* kZiMoJiaDi = "zmjd_value";
// Table aids.
inline constexpr const char* kTingHint = "tpts_value";
inline constexpr const char* kClearTiles = "qxpm_value";
inline constexpr const char* kLargeTiles = "dhpm_value";
inline constexpr const char* kQuickFinish = "hhkj_value";
inline constexpr const char* kCoachHint = "jlts_value";
inline constexpr bool kCoachHintDefault = true;  // the hint button shows until the player turns it off
// Sound.
inline constexpr const char* kMusicVolume = "music_value";
inline constexpr const char* kEffectVolume = "effect_value";
// The volumes before silent mode was turned on, which turning it off brings back.
inline constexpr const char* kMusicVolumeBeforeMute = "music_value_unmuted";
inline constexpr const char* kEffectVolumeBeforeMute = "effect_value_unmuted";
// Dealing.
inline constexpr const char* kContinueSet = "iscontinueset";
inline constexpr const char* kGoodCard = "single_game_card";
// Host shell.
inline constexpr const char* kHostMusic = "isMusic";
inline constexpr const char* kRecordVersion = "record_version";
inline constexpr const char* kRecordVersionTrqm = "record_version_trqm";
// Achievement counters.
inline constexpr const char* kLastHu = "last_hu";
inline constexpr const char* kLastHuIn3 = "last_hu_in3";
inline constexpr const char* kCountHu = "count_hu";
inline constexpr const char* kCountHuTime5 = "count_hu_time_5";
inline constexpr const char* kCountJiPin = "count_jipin";
inline constexpr const char* kCountLiuJu = "count_liuju";
inline constexpr const char* kCountFan = "count_fan";
inline constexpr const char* kCountFanMoreThan9 = "count_fan_morethan9";
inline constexpr const char* kCountOutCardOverTime = "count_outcard_overtime";
// Statistics page (PlayerStats).
inline constexpr const char* kStatsHands = "stats_hands";
inline constexpr const char* kStatsWins = "stats_wins";
inline constexpr const char* kStatsZiMo = "stats_zimo";
inline constexpr const char* kStatsDealtIn = "stats_dealt_in";
inline constexpr const char* kStatsFanOfWins = "stats_fan_of_wins";
inline constexpr const char* kStatsLevelHands = "stats_guanka_%d_hands";
inline constexpr const char* kStatsLevelWins = "stats_guanka_%d_wins";
inline constexpr const char* kStatsLevelFanOfWins = "stats_guanka_%d_fan_of_wins";
inline constexpr const char* kStatsBestFan = "stats_best_fan";
inline constexpr const char* kStatsBestMethods = "stats_best_methods";
inline constexpr const char* kStatsBestLevel = "stats_best_guanka";
inline constexpr const char* kStatsCoins = "stats_coins";
inline constexpr const char* kStatsReviewAgreement = "stats_review_agreement";
inline constexpr const char* kStatsReviewLoss = "stats_review_loss";
inline constexpr const char* kStatsReviewLast = "stats_review_last";

// Every fixed key and key pattern, each once.
std::span<const KeyInfo> AllKeys();
// The achievement earned flags are bool keys whose names come from "cj.xml".
inline constexpr KeyType kChengJiuKeyType = KeyType::Bool;

// The table entry a concrete key belongs to (a pattern's %d matching a
// decimal number); nullptr when the key is not in the table.
const KeyInfo* Find(std::string_view key);

// A key built from a pattern with one or two numbers.
std::string Format(const char* pattern, int number);
std::string Format(const char* pattern, int first, int second);
// A roster key: "%s_%d_%d" with a word (kPlayerWord or kPlayerScoreWord).
std::string PlayerKey(const char* word, int guanKa, int slot);

}  // namespace settings_keys
