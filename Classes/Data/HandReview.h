// HandReview: the coach's view of every decision of a recorded hand.
//
// The record is replayed step by step (HandReplay.h); at each command of a
// reviewed seat that was a real choice (two options or more), the coach
// (Classes/Robot/Coach.h) weighs the options on the records as they stood,
// and the review keeps the choice made, the coach's choice and the loss: the
// coach's expected points less those of the choice made, with the standard
// error of that difference over the same deals. The table's review, the
// replay viewer and xuezhan-cli review all call ReviewHand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/Data/HandHistory.h"
#include "Classes/Robot/Coach.h"

struct ReviewedDecision {
    int step = 0;  // the records before the command: HandReplay's step
    std::uint8_t seat = 0;
    coach::Weighing weighing;
    coach::Choice played;
    int playedIndex = -1;  // among weighing.options
    double loss = 0;       // expected points of the coach's choice less the choice made's
    double lossError = 0;
    std::vector<std::uint8_t> hand;  // the seat's concealed tiles, the drawn tile last
    std::vector<std::uint8_t> melds;  // the tile of each meld
    bool Agrees() const { return playedIndex == weighing.best; }
};

struct ReviewSummary {
    int decisions = 0;
    int agreed = 0;
    double meanLoss = 0;
    double largestLoss = 0;
    int largestStep = -1;
    double Agreement() const { return decisions ? static_cast<double>(agreed) / decisions : 0.0; }
};

// The decisions of the seats in `seatMask` (bit s: seat s) in the order
// played. `progress` (may be empty) hears (steps done, steps in all) after
// every step and may answer false to stop early (what was reviewed is kept).
std::vector<ReviewedDecision> ReviewHand(const HandRecord& record, unsigned seatMask, std::uint64_t seed,
                                         const std::function<bool(int, int)>& progress = {});
ReviewSummary SummaryOf(const std::vector<ReviewedDecision>& decisions);
// A loss at least this large is a mistake the viewer steps to.
constexpr double kReviewMistake = 0.5;
