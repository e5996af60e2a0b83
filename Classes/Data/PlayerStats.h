// PlayerStats: the player's statistics over every hand played, kept in the
// save store.
//
// Each finished hand is recorded once, with the rest of its result and in the
// same transaction (CommonFunction::ApplyHandResult): hands played, won, self-drawn and
// dealt in, over all and per level, the fan of the wins, the best hand (fan,
// methods as text, level) and the coin balance after the hand (the last
// kCoinHistorySize values, one comma-separated text). Read() gathers it all
// for the statistics page, with the achievement count taken from the
// achievement flags.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Data/DataTypes.h"

// What the statistics need of one finished hand; seat 0 is the human.
struct StatsHand {
    bool won = false;      // the human won the hand (self-drawn or on a discard)
    bool ziMo = false;     // the win was self-drawn
    bool dealtIn = false;  // the human's discard (or kong) was won on at least once
    int fan = 0;           // the human's fan count
    std::string methods;   // the win methods as text, as the result panel lists them
    int guanKa = 0;        // the level played, 0 for none
    int coinsAfter = 0;    // the coin balance after the hand
};

struct LevelStats {
    int hands = 0;
    int wins = 0;
    int fanOfWins = 0;  // the fan of the won hands added up
    // Percent of hands won; 0 without hands.
    double WinRate() const { return hands > 0 ? 100.0 * wins / hands : 0.0; }
    // Mean fan of a won hand; 0 without wins.
    double MeanFan() const { return wins > 0 ? double(fanOfWins) / wins : 0.0; }
};

struct PlayerStatsView {
    LevelStats overall;
    int ziMo = 0;
    int dealtIn = 0;
    std::array<LevelStats, MAX_GUANKA + 1> levels{};  // by level number, [0] unused
    int bestFan = 0;  // 0: no win yet
    std::string bestMethods;
    int bestLevel = 0;
    std::vector<int> coins;  // oldest first
    int achievements = 0;      // achievement flags set
    int achievementTotal = 0;  // achievements in "cj.xml"
};

class PlayerStats {
public:
    static constexpr size_t kCoinHistorySize = 100;

    // Adds one hand (one group of the store, or part of the caller's); answers whether it was saved.
    static bool RecordHand(const StatsHand& hand);
    static PlayerStatsView Read();
    // The coin values of the stored text; an entry that is no number is
    // skipped with a log line.
    static std::vector<int> ParseCoins(std::string_view text);
};
