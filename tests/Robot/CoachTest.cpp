// The coach on the positions of a recorded hand: the options of each kind of
// question, the shape of the hand an option leaves, the command round trip,
// reproducibility by seed, and no question for a seat the rules engine does
// not wait on.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "Classes/Data/HandReplay.h"
#include "Classes/Data/HandReview.h"
#include "Classes/Logic/TileNotation.h"
#include "Classes/Robot/Coach.h"

namespace {

HandRecord Fixture() {
    std::ifstream in(std::string(XUEZHAN_FIXTURES) + "/review/kongs_and_a_pass.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto record = ParseHandRecord(text.str(), &error);
    EXPECT_TRUE(record) << error;
    return *record;
}

std::vector<std::string> Names(const coach::Weighing& w) {
    std::vector<std::string> names;
    for (const auto& o : w.options) names.push_back(coach::ChoiceName(o.choice));
    std::sort(names.begin(), names.end());
    return names;
}

class CoachTest : public ::testing::Test {
protected:
    HandReplay replay_{Fixture()};
    const CGameLogical& At(int step) {
        replay_.GoTo(step);
        return replay_.Logic();
    }
};

TEST_F(CoachTest, EachQuestionOffersExactlyTheChoicesTheRulesEngineTakes) {
    // Step 3: seat 0 declares its missing suit; step 10: a discard it may kong or pung.
    EXPECT_EQ(coach::QuestionOf(At(3), 0), coach::Question::MissingSuit);
    EXPECT_EQ(Names(coach::Weigh(At(3), 0)), (std::vector<std::string>{"missing m", "missing p", "missing s"}));
    EXPECT_EQ(coach::QuestionOf(At(10), 0), coach::Question::Claim);
    EXPECT_EQ(Names(coach::Weigh(At(10), 0)), (std::vector<std::string>{"kong", "pass", "pung"}));
    // A turn: one option per distinct tile held (and each kong or win on offer).
    for (int step = 0; step < replay_.StepCount(); ++step) {
        const CGameLogical& logic = At(step);
        if (coach::QuestionOf(logic, 0) != coach::Question::Turn) continue;
        SCOPED_TRACE("step " + std::to_string(step));
        const coach::Weighing w = coach::Weigh(logic, 0);
        const SightedView view = BuildSightedView(const_cast<CGameLogical&>(logic), 0);
        std::array<std::uint8_t, CARD_KINDS> held = view.concealed;
        if (view.drawn <= MAX_CARD_CODE) ++held[view.drawn];
        const std::uint8_t missing = view.OwnMissingSuit();
        bool holdsMissing = false;
        for (int t = 0; t < CARD_KINDS; ++t) holdsMissing |= held[t] && t / 9 == missing;
        int discards = 0;
        for (const auto& o : w.options) {
            if (o.choice.command != CLIENT_OUTCARD) continue;
            ++discards;
            EXPECT_GT(held[o.choice.tile], 0);
            if (holdsMissing) {
                EXPECT_EQ(o.choice.tile / 9, missing);
            }
        }
        int distinct = 0;
        for (int t = 0; t < CARD_KINDS; ++t) distinct += held[t] && (!holdsMissing || t / 9 == missing);
        EXPECT_EQ(discards, distinct);
        EXPECT_GE(w.best, 0);
        for (const auto& o : w.options) EXPECT_LE(o.mean, w.options[w.best].mean);
    }
    // Nobody asks seat 0 while another seat discards.
    for (int step = 0; step < replay_.StepCount(); ++step) {
        const CGameLogical& logic = At(step);
        if (logic.sysPhase == PhaseThinkingOutCard && logic.m_nCurrentChair != 0) {
            EXPECT_EQ(coach::QuestionOf(logic, 0), coach::Question::None);
            EXPECT_TRUE(coach::Weigh(logic, 0).options.empty());
            break;
        }
    }
}

TEST_F(CoachTest, EveryRecordedDiscardIsATileOfTheHandAndComesBackAsTheSameCommand) {
    const HandRecord& record = replay_.Record();
    int checked = 0;
    for (int step = 0; step < replay_.StepCount(); ++step) {
        const HandRecord::Command& c = record.commands[static_cast<size_t>(step)];
        const CGameLogical& logic = At(step);
        const coach::Choice choice = coach::ChoiceOfCommand(logic, c.seat, c.command, c.byte0);
        const SightedView view = BuildSightedView(const_cast<CGameLogical&>(logic), c.seat);
        if (c.command != CLIENT_OUTCARD) continue;
        ASSERT_LE(choice.tile, MAX_CARD_CODE) << "step " << step;
        EXPECT_TRUE(view.drawn == choice.tile || view.concealed[choice.tile] > 0) << "step " << step;
        // The same tile again: the drawn tile is thrown by its own index, a
        // concealed copy by the first index of that tile.
        const coach::Choice again = coach::ChoiceOfCommand(logic, c.seat, c.command, coach::PayloadOf(view, choice));
        EXPECT_EQ(again, choice) << "step " << step;
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

TEST_F(CoachTest, TheShapeOfAReadyHandListsItsWaitsWithTheirLiveCopies) {
    // Step 46: 6668m with 8p and three kongs; throwing 8p waits on 7m (every
    // copy in sight) and 8m (one live), throwing 8m waits on 8p.
    const coach::Weighing w = coach::Weigh(At(46), 0);
    const int keep = w.Find({CLIENT_OUTCARD, *notation::ParseTile("8p")});
    const int other = w.Find({CLIENT_OUTCARD, *notation::ParseTile("8m")});
    const int apart = w.Find({CLIENT_OUTCARD, *notation::ParseTile("6m")});
    ASSERT_TRUE(keep >= 0 && other >= 0 && apart >= 0);
    const coach::HandShape& ready = w.options[keep].shape;
    EXPECT_EQ(ready.shanten, 0);
    ASSERT_EQ(ready.waits.size(), 2u);
    EXPECT_EQ(notation::FormatTile(ready.waits[0].tile), "7m");
    EXPECT_EQ(ready.waits[0].live, 0);
    EXPECT_EQ(notation::FormatTile(ready.waits[1].tile), "8m");
    EXPECT_EQ(ready.waits[1].live, 1);
    EXPECT_EQ(ready.improving, 1);
    EXPECT_EQ(w.options[other].shape.shanten, 0);
    EXPECT_EQ(w.options[apart].shape.shanten, 1);
    EXPECT_TRUE(w.options[apart].shape.waits.empty());
    // A win is no hand left to shape.
    for (int step = 0; step < replay_.StepCount(); ++step) {
        const coach::Weighing here = coach::Weigh(At(step), 0);
        const int win = here.Find({CLIENT_HU, INVALID_CARD});
        if (win >= 0) {
            EXPECT_EQ(here.options[win].shape.shanten, -1);
            return;
        }
    }
    ADD_FAILURE() << "no win offered to seat 0 in the fixture";
}

TEST_F(CoachTest, TheSameSeedWeighsAlikeAndAnotherDealsOtherwise) {
    const CGameLogical& logic = At(5);
    const coach::Weighing a = coach::Weigh(logic, 0, 3), b = coach::Weigh(logic, 0, 3), c = coach::Weigh(logic, 0, 4);
    ASSERT_EQ(a.options.size(), b.options.size());
    bool differ = false;
    for (size_t i = 0; i < a.options.size(); ++i) {
        EXPECT_EQ(a.options[i].mean, b.options[i].mean);
        EXPECT_EQ(a.options[i].error, b.options[i].error);
        differ |= a.options[i].mean != c.options[i].mean;
    }
    EXPECT_TRUE(differ);
    // The differences are measured on the same deals: a paired error, never
    // above what the two errors apart allow.
    for (size_t i = 1; i < a.options.size(); ++i) {
        const double paired = a.DifferenceError(0, static_cast<int>(i));
        EXPECT_GT(paired, 0.0);
        EXPECT_LE(paired, a.options[0].error + a.options[i].error + 1e-9);
        EXPECT_EQ(a.DifferenceError(static_cast<int>(i), static_cast<int>(i)), 0.0);
    }
}

// The rules engine takes a tile outside the missing suit from a script while
// the hand still holds that suit (the table never offers it): the review
// weighs that choice too, instead of passing over the decision.
TEST_F(CoachTest, AChoiceTheTableWouldNotOfferIsStillReviewed) {
    HandRecord record = replay_.Record();
    for (int step = 0; step < replay_.StepCount(); ++step) {
        const HandRecord::Command& c = record.commands[static_cast<size_t>(step)];
        const CGameLogical& logic = At(step);
        if (c.seat != 0 || c.command != CLIENT_OUTCARD || coach::QuestionOf(logic, 0) != coach::Question::Turn) continue;
        const SightedView view = BuildSightedView(const_cast<CGameLogical&>(logic), 0);
        const std::uint8_t missing = view.OwnMissingSuit();
        std::uint8_t outside = INVALID_CARD;
        bool holdsMissing = false;
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            const bool held = view.concealed[t] > 0 || view.drawn == t;
            holdsMissing |= held && t / 9 == missing;
            if (held && t / 9 != missing) outside = t;
        }
        if (!holdsMissing || outside == INVALID_CARD) continue;
        // The hand up to here, then that tile thrown instead.
        record.commands.resize(static_cast<size_t>(step) + 1);
        record.commands.back().byte0 = view.HandIndexOf(outside);
        const std::vector<ReviewedDecision> review = ReviewHand(record, 1u, 0);
        ASSERT_FALSE(review.empty());
        const ReviewedDecision& last = review.back();
        EXPECT_EQ(last.step, step);
        EXPECT_EQ(last.played, (coach::Choice{CLIENT_OUTCARD, outside}));
        ASSERT_GE(last.playedIndex, 0);
        EXPECT_EQ(last.weighing.options[static_cast<size_t>(last.playedIndex)].choice.tile, outside);
        EXPECT_GE(last.loss, 0.0);
        return;
    }
    ADD_FAILURE() << "seat 0 never threw while holding its missing suit";
}

}  // namespace
