// The coach: every choice of one decision weighed by playing the hand out.
//
// The coach answers "what is each option worth here?" for the seat the rules
// engine asks now, on what that seat can see: the decision is handed to the
// level-6 machinery (RobotPlayout.h), which deals the unseen tiles at random
// consistently with the seat's view; every option of the decision is played
// on every deal (the same deals for all, so that their differences are
// measured on the same luck) to the end of the hand by the quick level-3
// robot at all four seats, and scored by the seat's result. The table's hint,
// the review after a hand and xuezhan-cli review all ask this one function.
//
// The options are every distinct choice the table offers: the three suits to
// declare missing; win, kong, pung or pass on another seat's tile; after an
// own draw, win, each kong and each distinct tile to throw (only tiles of the
// missing suit while the hand holds any, as the table allows).
// The coach's choice is the option of the best mean result, ties to the
// level-5 robot's own choice (listed first).
//
// Reproducible: the deals come from the seed given and the seat's view, and
// their number is a function of the view, never of the clock. Nothing is
// shared between calls, so several threads may weigh at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/SightedView.h"

namespace coach {

// What kind of question the seat faces.
enum class Question : std::uint8_t {
    None,         // the rules engine does not wait on this seat
    MissingSuit,  // declare the missing suit
    Claim,        // another seat's discard or added kong: win, kong, pung or pass
    Turn,         // after an own draw (or a pung): win, kong or a discard
};

// One option: the command and what it names. `tile` is the tile thrown for a
// discard, the kong's tile for a concealed or added kong, the suit (0-2) for
// a missing-suit declaration, INVALID_CARD for win, pung, kong on a discard
// and pass.
struct Choice {
    std::uint8_t command = 0;
    std::uint8_t tile = INVALID_CARD;
    bool operator==(const Choice&) const = default;
};

// The hand an option leaves, by its shape: the tiles still needed to be
// ready (0 when ready, -1 for a win), the live tiles that bring it closer
// (copies the seat cannot see), and, when ready, the waits with their live
// copies.
struct HandShape {
    int shanten = 8;
    int improving = 0;
    struct Wait {
        std::uint8_t tile;
        int live;
    };
    std::vector<Wait> waits;
};

struct Option {
    Choice choice;
    double mean = 0;   // the seat's mean result of the hand, in points
    double error = 0;  // the standard error of that mean
    HandShape shape;
};

struct Weighing {
    Question question = Question::None;
    std::uint8_t seat = 0;
    std::vector<Option> options;  // the level-5 robot's choice first
    int best = -1;                // the coach's choice, -1 when nothing is asked
    int deals = 0;                // deals played
    // results[o][d]: option o's result on deal d.
    std::vector<std::vector<double>> results;

    // The option that is `choice`, or -1.
    int Find(const Choice& choice) const;
    // The mean of option a less that of option b, and the standard error of
    // that difference over the same deals.
    double Difference(int a, int b) const;
    double DifferenceError(int a, int b) const;
};

// The question the rules engine puts to `seat` now.
Question QuestionOf(const CGameLogical& logic, std::uint8_t seat);
// The choice a command of `seat` makes on these records (the tile thrown for
// a discard by hand index); nullopt-like {0, INVALID_CARD} when it is none.
Choice ChoiceOfCommand(const CGameLogical& logic, std::uint8_t seat, std::uint8_t command, std::uint8_t byte0);
// The command's payload byte 0 for a choice on these records.
std::uint8_t PayloadOf(const SightedView& view, const Choice& choice);

// Weighs the question `seat` faces on these records; `seed` varies the deals
// (the same seed and records give the same weighing). `also`, when given and
// not an option already, is weighed too: a choice made that the table would
// not offer (a tile outside the missing suit while the hand still holds it,
// which the rules engine takes from a script).
Weighing Weigh(const CGameLogical& logic, std::uint8_t seat, std::uint64_t seed = 0, const Choice* also = nullptr);

// A short name of a choice for the command line and the pages: "discard 5m",
// "missing m", "win", "pung", "kong", "kong 3s", "pass".
std::string ChoiceName(const Choice& choice);
// The same in the table's words: "打 5万", "定缺 万", "胡", "碰", "杠", "杠 3条", "过".
std::string ChoiceLabel(const Choice& choice);
// A tile in the table's words: "5万", "3条", "7筒".
std::string TileLabel(std::uint8_t tile);

}  // namespace coach
