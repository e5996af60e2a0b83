/*
 * Walks a recorded hand from the deal to its last command and has the coach weigh the choices of
 * the wanted seats on the records just before each was made. ReviewHand drives a replay of its own
 * and returns the decisions in playing order; SummaryOf then reduces such a list to totals.
 * Neither keeps state between calls.
 */
#include "Classes/Data/HandReview.h"

#include <algorithm>

#include "Classes/Data/HandReplay.h"
#include "Classes/Robot/SightedView.h"

std::vector<ReviewedDecision> ReviewHand(const HandRecord& record, unsigned seatMask, std::uint64_t seed,
                                         const std::function<bool(int, int)>& progress) {
    std::vector<ReviewedDecision> out;
    HandReplay replay(record);
    const int steps = replay.StepCount();
    // After GoTo(step), commands[step] is still unsent, so a record of 3 commands is weighed at
    // steps 0, 1 and 2; step 3 has no command to judge.
    for (int step = 0; step < steps; ++step) {
        replay.GoTo(step);
        const HandRecord::Command& command = record.commands[static_cast<size_t>(step)];
        const std::uint8_t seat = command.seat & 3;
        if ((seatMask & (1u << seat)) && coach::QuestionOf(replay.Logic(), seat) != coach::Question::None) {
            const coach::Choice played = coach::ChoiceOfCommand(replay.Logic(), seat, command.command, command.byte0);
            if (played.command != 0) {
                ReviewedDecision decision;
                decision.step = step;
                decision.seat = seat;
                decision.played = played;
                decision.weighing = coach::Weigh(replay.Logic(), seat, seed, &played);
                decision.playedIndex = decision.weighing.Find(played);
                if (decision.weighing.options.size() >= 2 && decision.playedIndex >= 0) {
                    decision.loss = decision.weighing.Difference(decision.weighing.best, decision.playedIndex);
                    decision.lossError = decision.weighing.DifferenceError(decision.weighing.best, decision.playedIndex);
                    const SightedView view = BuildSightedView(const_cast<CGameLogical&>(replay.Logic()), seat);
                    // Inserts each code as often as it is held: two of tile 5 append 5, 5, so the
                    // codes rise until the drawn tile.
                    for (std::uint8_t t = 0; t < CARD_KINDS; ++t)
                        decision.hand.insert(decision.hand.end(), view.concealed[t], t);
                    if (view.drawn <= MAX_CARD_CODE) decision.hand.push_back(view.drawn);
                    const SightedSeat& own = view.seats[seat];
                    for (int i = 0; i < own.meldCount; ++i) decision.melds.push_back(own.melds[static_cast<size_t>(i)].tile);
                    out.push_back(std::move(decision));
                }
            }
        }
        if (progress && !progress(step + 1, steps)) break;
    }
    return out;
}

ReviewSummary SummaryOf(const std::vector<ReviewedDecision>& decisions) {
    ReviewSummary s;
    double total = 0;
    for (const ReviewedDecision& d : decisions) {
        ++s.decisions;
        if (d.Agrees()) ++s.agreed;
        total += d.loss;
        // The first decision is taken even at a loss of 0, so only an empty list leaves
        // largestStep at -1; a later equal loss does not replace it.
        if (s.largestStep < 0 || d.loss > s.largestLoss) {
            s.largestLoss = d.loss;
            s.largestStep = d.step;
        }
    }
    s.meanLoss = s.decisions ? total / s.decisions : 0.0;
    return s;
}
