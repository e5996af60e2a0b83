// The campaign walked through as a player would: the real game program,
// headless, driven by scripts of the player's own steps (main menu, coin
// shop, level map, the continue and restart dialogs), with autoplay playing
// seat 0 through the table's touches.
//
// One run is one process of `xuezhan --headless --script`: it starts on the
// main menu (taking the daily gift when the game will offer it), buys coins
// with the shop's videos when the balance is low, opens the level map,
// chooses the level (continuing its run, or restarting it once its hands
// have run out) and lets autoplay play until the game returns to the level
// map (the level passed) or the run's time is up (its hands go on, or the
// coins ran out at the table). Between runs the driver reads the save store
// to decide the next run. Every run records its hands (--record), so the
// hands can be checked against the data layer's rules afterwards. Used by
// xuezhan-campaign and the campaign test.
#pragma once

#include <string>
#include <vector>

namespace campaign {

struct Options {
    std::string program;      // the xuezhan program
    std::string dataDir;      // a fresh folder: the save store and the log
    std::string workDir;      // scripts, hand records and dumps
    int aiLevel = 4;          // autoplay's robot level for seat 0
    unsigned seed = 1;        // the deals: each run continues from seed + 1000 x run
    int firstLevel = 1;
    int lastLevel = 1;
    int attemptsPerLevel = 3;  // restarts allowed once a level's hands have run out
    int runsPerLevel = 12;     // processes at most per level
    double runSeconds = 900;   // game time of one run at most
    int coinsWanted = 30000;   // the shop is visited below this balance (6000 a video)
    bool unlockOnGiveUp = true;  // a level given up opens the next, for figures of every level
};

// One process of the game.
struct Run {
    int level = 0;
    int exitStatus = 0;
    bool tookGift = false;
    int videos = 0;            // 6000-coin videos watched before the level
    bool restarted = false;    // chose the restart dialog
    bool continued = false;    // chose the continue dialog
    std::string recordDir;     // hand-N.json of this run
    std::vector<std::string> hands;  // the finished hands' record files, in order
    int coinsBefore = 0, coinsAfter = 0;
};

struct LevelOutcome {
    int level = 0;
    bool passed = false;
    int stars = 0;
    int hands = 0;       // hands played in the level, all attempts
    int attempts = 1;    // runs of the level (1 + restarts)
    int videos = 0;
};

struct Report {
    std::vector<Run> runs;
    std::vector<LevelOutcome> levels;
    std::string failure;  // not empty when the walk could not go on (a script step failed)
};

// The hand limits of a level's conditions: the largest, or 0 when one of
// them asks no limit.
int HandLimit(int level);

Report Walk(const Options& options);

}  // namespace campaign
