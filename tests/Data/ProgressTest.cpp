// Levels and progress: the condition test, the stored record, and the
// evaluation of finished hands with its passes and stars.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Logic/LogicTypes.h"
#include "engine/base/Log.h"
#include "tests/Data/DataTestSupport.h"

namespace {
using namespace data_test;
using ProgressTest = DataTest;

// Score, fan and top hands are lower bounds, while the hand count is an upper bound, so the four
// fields can't be compared the same way. A zero switches its test off: {0, 0, 20, 0} holds after
// 40 hands, and the all-zero condition holds even at a score of -500.
TEST(IsReachCONDITION, AllFourTargetsMustHold) {
    struct Case {
        GUAN_KA_CONDITION condition;
        int score, set, fan, jiPin;
        bool reached;
    };
    // Each row gives the condition as score, hands, fan and top hands, then the totals in the same
    // order. The hand limit includes its own number: with {100, 8, 0, 0}, a score of 100 passes at
    // hand 8 and fails at hand 9.
    const Case cases[] = {
        // All zeros ask nothing, also after the first hand or with a negative score.
        {{0, 0, 0, 0}, 0, 1, 0, 0, true},
        {{0, 0, 0, 0}, -500, 30, 0, 0, true},
        // Hand limit 8 and score target 100.
        {{100, 8, 0, 0}, 100, 8, 0, 0, true},
        {{100, 8, 0, 0}, 100, 9, 0, 0, false},
        {{100, 8, 0, 0}, 99, 3, 0, 0, false},
        {{100, 8, 0, 0}, 250, 1, 0, 0, true},
        // Fan and top-hand targets are lower bounds.
        {{0, 0, 20, 0}, 0, 40, 19, 0, false},
        {{0, 0, 20, 0}, 0, 40, 20, 0, true},
        {{0, 10, 0, 2}, 0, 10, 0, 2, true},
        {{0, 10, 0, 2}, 0, 10, 0, 1, false},
        {{0, 10, 0, 2}, 0, 11, 0, 5, false},
        {{50, 10, 20, 1}, 50, 10, 20, 1, true},
        {{50, 10, 20, 1}, 50, 10, 20, 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommonFunction::IsReachCONDITION(c.condition, c.score, c.set, c.fan, c.jiPin), c.reached)
            << "condition {" << c.condition.nScore << "," << c.condition.nSet << "," << c.condition.nFan << ","
            << c.condition.nJiPin << "} totals " << c.score << "/" << c.set << "/" << c.fan << "/" << c.jiPin;
    }
}

// The record is stored as separate settings keys, so a level that was never played still reads
// back as a complete one: locked, with its own number and zero totals.
TEST_F(ProgressTest, StoredRecordAndItsDefaults) {
    GUANKA_STATS fresh = CommonFunction::GetGuanKaStats(4);
    EXPECT_EQ(fresh.nGuanKaID, 4);
    EXPECT_EQ(fresh.bLock, 1);
    // The bitwise OR is zero only if every one of the fields is zero, and a negative score can't
    // cancel another value as it could in a sum.
    EXPECT_EQ(fresh.nScore | fresh.nSet | fresh.nFan | fresh.nJiPin | fresh.nStar, 0);

    // Level 1 is always open, whatever its lock key says.
    Store().SetBool("guanka_1_islock", true);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(1).bLock, 0);

    // The fields are id, score, hands, fan, top hands, lock and stars. The negative score checks
    // that a losing run is stored with its sign.
    CommonFunction::SetGuanKaStats(GUANKA_STATS{4, -36, 5, 11, 2, 0, 2});
    GUANKA_STATS back = CommonFunction::GetGuanKaStats(4);
    EXPECT_EQ(back.nScore, -36);
    EXPECT_EQ(back.nSet, 5);
    EXPECT_EQ(back.nFan, 11);
    EXPECT_EQ(back.nJiPin, 2);
    EXPECT_EQ(back.bLock, 0);
    EXPECT_EQ(back.nStar, 2);
    // Reading the key by its literal name pins the spelling. The round trip above would pass with
    // any name, but renaming the key would lose the progress players have already stored.
    EXPECT_EQ(Store().GetInt("guanka_4_score"), -36);

    // Clearing ends a run, not the level's history: the four totals go back to zero, while the
    // open lock and the two stars stay for the next attempt.
    CommonFunction::ClearGuanKaSaveData(4);
    back = CommonFunction::GetGuanKaStats(4);
    EXPECT_EQ(back.nScore | back.nSet | back.nFan | back.nJiPin, 0);
    EXPECT_EQ(back.bLock, 0);
    EXPECT_EQ(back.nStar, 2);
}

// The lookup answers with a record by value, so an unknown number can't be told by a null pointer.
// Callers have to look at bValid, which is 0 for level 9 along with a zero id and an empty name.
TEST_F(ProgressTest, LevelLookupByNumber) {
    EXPECT_STREQ(CommonFunction::GetGuanKa(2).szName, "小试牛刀");
    EXPECT_EQ(CommonFunction::GetGuanKa(3).nGuanKaID, 3);
    GUAN_KA none = CommonFunction::GetGuanKa(9);
    EXPECT_EQ(none.bValid, 0);
    EXPECT_EQ(none.nGuanKaID, 0);
    EXPECT_STREQ(none.szName, "");
}

// The division comes first and truncates toward zero, then the thousand is applied: -7 / 6 is -1,
// giving -1000, where rounding down would give -2000. Multiplying first would turn 5 into 833
// instead of 0. The result stops at 1000000000, so a score of 2^60 can't overflow the int.
TEST(HandCoins, TruncatedSixthsTimesAThousand) {
    const std::pair<long long, int> cases[] = {{5, 0},        {6, 1000},     {-7, -1000}, {-13, -2000},
                                               {-5, 0},       {0, 0},        {12, 2000},  {600000, 100000000},
                                               {1LL << 60, 1000000000}};
    for (auto [score, coins] : cases) EXPECT_EQ(CommonFunction::HandCoins(score), coins) << score;
}

// Builds a finished hand with the human in seat 0, as a win unless the state says otherwise. Fan
// is narrowed to 8 bits, so values above 255 would wrap. Tests that need opponent scores fill in
// seats 1 to 3 themselves.
HandResult Hand(long long score, int fan, std::uint8_t state = PLAYER_HU, std::uint8_t end = END_HU) {
    HandResult hand;
    hand.score[0] = score;
    hand.fan = static_cast<std::uint8_t>(fan);
    hand.state = state;
    hand.endReason = end;
    return hand;
}

// One hand together with the answer expected right after it. Stars stay 0 until the hand that
// passes the level.
struct Step {
    HandResult hand;
    bool passed;
    int stars;
};

// The steps of a case run in order on one store, so each expectation depends on all the hands
// before it.
struct EvaluationCase {
    const char* what;
    int guanKa;
    std::vector<Step> steps;
};

// Conditions are tested on the totals of the run after each hand, and the highest star level that
// holds wins. In the fan case on level 2, six hands of 3 fan make 18, and the seventh adds 2 to
// reach 20 within 10 hands, which gives two stars. In the last case, hand 11 brings 500 points and
// 9 fan but is already past every limit of 10 hands.
TEST_F(ProgressTest, EvaluationPassesOnTheFirstHandAfterWhichAConditionHolds) {
    // Level 1: one star asks nothing; two stars 100 in 8; three stars 200 in 8.
    // Level 2: one star 50 in 10; two stars 20 fan in 10; three stars 2 top hands in 10.
    // Level 3: 60 / 120 in 12; three stars 240 in 12 and 1 top hand in 12.
    const EvaluationCase cases[] = {
        {"all-zero condition passes after the first hand", 1, {{Hand(0, 0, PLAYER_IDLE), true, 1}}},
        {"three stars on score", 1, {{Hand(204, 3), true, 3}}},
        {"three-star met, its second not: two stars", 3, {{Hand(240, 3), true, 2}}},
        {"both three-star conditions", 3, {{Hand(240, 4), true, 3}}},
        {"only 4 fan or more counts as a top hand", 2,
         {{Hand(-12, 4), false, 0}, {Hand(-12, 3), false, 0}, {Hand(-12, 5), true, 3}}},
        {"fan adds up over the run", 2,
         {{Hand(0, 3), false, 0}, {Hand(0, 3), false, 0}, {Hand(0, 3), false, 0}, {Hand(-6, 3), false, 0},
          {Hand(-6, 3), false, 0}, {Hand(-6, 3), false, 0}, {Hand(-6, 2), true, 2}}},
        {"a ready hand at the empty wall adds its fan", 2,
         {{Hand(6, 2, PLAYER_IDLE, END_NO_CARD), false, 0}, {Hand(0, 9), false, 0}, {Hand(0, 3), false, 0},
          {Hand(0, 3), false, 0}, {Hand(0, 3), true, 2}}},
        {"past every hand limit nothing passes", 2,
         {{Hand(0, 0), false, 0}, {Hand(0, 0), false, 0}, {Hand(0, 0), false, 0}, {Hand(0, 0), false, 0},
          {Hand(0, 0), false, 0}, {Hand(0, 0), false, 0}, {Hand(0, 0), false, 0}, {Hand(0, 0), false, 0},
          {Hand(0, 0), false, 0}, {Hand(0, 0), false, 0}, {Hand(500, 9), false, 0}}},
    };
    // The totals and the current level live in the store, so each case starts with an empty one.
    // Otherwise the hands of one case would count toward the next.
    for (const EvaluationCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
        Store().SetInt("current_guanka_id", c.guanKa);
        // These sums are kept apart from the code under test and are compared with the stored
        // record. They don't go back to zero on a pass, so a passing hand has to be the last step
        // of its case.
        int totalScore = 0, totalFan = 0, jiPin = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            HandEvaluation result = CommonFunction::EvaluateHandResult(step.hand);
            totalScore += int(step.hand.score[0]);
            totalFan += step.hand.fan;
            // The comparison adds 1 for a hand of 4 fan or more and 0 otherwise, so a 9-fan hand
            // still counts as one top hand.
            jiPin += step.hand.fan >= 4;
            EXPECT_EQ(result.passed, step.passed) << "hand " << i + 1;
            EXPECT_EQ(result.stars, step.stars) << "hand " << i + 1;
            GUANKA_STATS stored = CommonFunction::GetGuanKaStats(c.guanKa);
            // A pass clears the stored totals at once, so the number of hands it took survives
            // only in the pass report. The stars are the one result still found in the record.
            if (step.passed) {
                EXPECT_EQ(stored.nScore | stored.nSet | stored.nFan | stored.nJiPin, 0);
                EXPECT_EQ(stored.nStar, step.stars);
                EXPECT_EQ(result.passReport.hands, int(i + 1));
                EXPECT_EQ(result.passReport.guanKa, c.guanKa);
            } else {
                EXPECT_EQ(stored.nScore, totalScore) << "hand " << i + 1;
                EXPECT_EQ(stored.nSet, int(i + 1));
                EXPECT_EQ(stored.nFan, totalFan);
                EXPECT_EQ(stored.nJiPin, jiPin);
            }
            // The returned stats match the store after the evaluation. On a passing hand they
            // therefore already show 0 hands, not the count that led to the pass.
            EXPECT_EQ(result.stats.nSet, stored.nSet);
        }
    }
}

// Level 2 gives three stars for two top hands. The first hand has 4 fan but no points, so nothing
// holds yet. The second brings the top hands to two, and its 12 points add 2000 coins to the 4000.
TEST_F(ProgressTest, APassOpensTheNextLevelAndKeepsOnlyTheLatestStars) {
    Store().SetInt("current_guanka_id", 2);
    Store().SetInt("single_game_coin", 4000);
    // Level 3 has to start locked, or finding it open after the pass would prove nothing.
    ASSERT_EQ(CommonFunction::GetGuanKaStats(3).bLock, 1);
    HandEvaluation first = CommonFunction::EvaluateHandResult(Hand(0, 4));
    EXPECT_FALSE(first.passed);
    HandEvaluation pass = CommonFunction::EvaluateHandResult(Hand(12, 4));
    ASSERT_TRUE(pass.passed);
    EXPECT_EQ(pass.stars, 3);
    EXPECT_EQ(pass.coinBalance, 6000);
    EXPECT_EQ(pass.passReport.coins, 6000);  // the balance after this hand's coins
    EXPECT_EQ(pass.passReport.hands, 2);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(3).bLock, 0);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(2).nStar, 3);

    // The pass cleared the totals, so this is hand 1 of a new run. Its 60 points meet only the
    // one-star target of 50, and that single star replaces the three stored before.
    HandEvaluation again = CommonFunction::EvaluateHandResult(Hand(60, 0));
    ASSERT_TRUE(again.passed);
    EXPECT_EQ(again.stars, 1);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(2).nStar, 1);
    EXPECT_FALSE(Store().Has("isPassedGuanka1"));
}

// PassGuan works on the stats it is given, without testing any condition. It stores their stars,
// clears the totals and opens the next level. Level 11 still opens level 12, but levels 12 and 14
// open nothing.
TEST_F(ProgressTest, PassGuanFlagsAndTheLastLevelThatOpensAnother) {
    struct Case {
        int guanKa;
        bool opensNext;
        const char* flag;
    };
    // A null flag means that neither of the two isPassedGuanka keys may be set; of these levels,
    // just 1 and 3 have one.
    const Case cases[] = {{1, true, "isPassedGuanka1"}, {3, true, "isPassedGuanka3"}, {5, true, nullptr},
                          {11, true, nullptr},          {12, false, nullptr},           {14, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guanKa);
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
        GUANKA_STATS stats{static_cast<std::uint8_t>(c.guanKa), 90, 7, 12, 1, 0, 2};
        PassReport report = CommonFunction::PassGuan(stats);
        EXPECT_EQ(report.hands, 7);
        EXPECT_EQ(report.guanKa, c.guanKa);
        // The presence of the key is tested, not its value, because a level without a lock key
        // reads as locked too. Only this shows that nothing was written past level 12.
        EXPECT_EQ(Store().Has("guanka_" + std::to_string(c.guanKa + 1) + "_islock"), c.opensNext);
        if (c.opensNext) {
            EXPECT_EQ(CommonFunction::GetGuanKaStats(c.guanKa + 1).bLock, 0);
        }
        GUANKA_STATS after = CommonFunction::GetGuanKaStats(c.guanKa);
        EXPECT_EQ(after.nScore | after.nSet | after.nFan | after.nJiPin, 0);
        EXPECT_EQ(after.nStar, 2);
        // The null test has to come first, since building a std::string from a null pointer is
        // undefined behaviour.
        EXPECT_EQ(Store().GetBool("isPassedGuanka1"), c.flag && std::string(c.flag) == "isPassedGuanka1");
        EXPECT_EQ(Store().GetBool("isPassedGuanka3"), c.flag && std::string(c.flag) == "isPassedGuanka3");
    }
}

// The hand is still counted in the level's record, but with no conditions to test it can neither
// pass nor open level 10. The log line is what tells this from a hand that merely missed its
// targets.
TEST_F(ProgressTest, AHandOfALevelWithoutDefinitionPassesNothing) {
    Store().SetInt("current_guanka_id", 9);  // not in guanka.xml
    engine::LogCapture log;
    HandEvaluation result = CommonFunction::EvaluateHandResult(Hand(60, 2));
    EXPECT_FALSE(result.passed);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(9).nSet, 1);
    EXPECT_TRUE(log.Contains("GuanKa 9 is not in guanka.xml; no stars tested"));
    EXPECT_FALSE(Store().Has("guanka_10_islock"));
}

TEST_F(ProgressTest, AHandWithoutACurrentLevelWritesNoLevelRecord) {
    // "current_guanka_id" absent: coins and achievements still settle, no level, opponent or star key is written.
    Store().SetInt("single_game_coin", 500);
    engine::LogCapture log;
    HandEvaluation result = CommonFunction::EvaluateHandResult(Hand(60, 4));
    // 60 / 6 is 10, so the hand pays 10000 coins on top of the 500 stored.
    EXPECT_EQ(result.coinBalance, 10500);
    EXPECT_EQ(Numbers(result.chengJiu), (std::vector<int>{16, 17}));
    EXPECT_FALSE(result.passed);
    // Level 0 stands for no level, so a key with 0 in its level place would be a record that
    // belongs to nothing. The scan covers the whole store instead of a list of known names.
    for (const std::string& key : Store().Keys()) {
        EXPECT_EQ(key.find("guanka_0_"), std::string::npos) << key;
        EXPECT_EQ(key.find("player_source_0_"), std::string::npos) << key;
    }
    EXPECT_TRUE(log.Contains("EvaluateHandResult: no current level (0); only coins and achievements change"));
}

// Seat n of the hand belongs to opponent slot n - 1, since seat 0 is the human: the 30 points of
// seat 1 raise slot 0 from 100 to 130.
TEST_F(ProgressTest, EvaluationSettlesCoinsAndOpponentScores) {
    Store().SetInt("current_guanka_id", 3);
    Store().SetInt("single_game_coin", 500);
    for (int slot = 0; slot < 3; ++slot) Store().SetInt("player_source_3_" + std::to_string(slot), 100);
    HandResult hand = Hand(-18, 0, PLAYER_IDLE);
    hand.score[1] = 30;
    hand.score[2] = -12;
    hand.score[3] = 0;
    HandEvaluation result = CommonFunction::EvaluateHandResult(hand);
    // The change is the full price of the hand, -18 / 6 = -3 thousand, even though only 500 coins
    // were there to take. The balance stops at 0, so change and balance don't have to add up.
    EXPECT_EQ(result.coinChange, -3000);
    EXPECT_EQ(result.coinBalance, 0);
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(Store().GetInt("single_game_coin", -1), 0);
    EXPECT_EQ(Store().GetInt("player_source_3_0"), 130);
    EXPECT_EQ(Store().GetInt("player_source_3_1"), 88);
    EXPECT_EQ(Store().GetInt("player_source_3_2"), 100);

    // A draw leaves the balance and reports it.
    HandEvaluation draw = CommonFunction::EvaluateHandResult(Hand(5, 0, PLAYER_IDLE));
    // 5 points are less than one sixth-step, so 5 / 6 gives 0 coins and the hand counts as a draw
    // for the balance.
    EXPECT_EQ(draw.coinChange, 0);
    EXPECT_EQ(draw.coinBalance, 0);
    HandEvaluation win = CommonFunction::EvaluateHandResult(Hand(6, 1));
    EXPECT_EQ(win.coinBalance, 1000);
    // A loss with no balance stored changes nothing and reports 0.
    Store().Remove("single_game_coin");
    HandEvaluation loss = CommonFunction::EvaluateHandResult(Hand(-6, 0, PLAYER_IDLE));
    EXPECT_EQ(loss.coinChange, -1000);
    // The evaluation reports 0 here, where SubCoin by itself answers -1 for a missing balance. The
    // key must stay absent and not be created with a 0.
    EXPECT_EQ(loss.coinBalance, 0);
    EXPECT_FALSE(Store().Has("single_game_coin"));
}

// A store that cannot save (here: its folder cannot be made) lets the run go
// on, and the writers of progress say that nothing was saved.
TEST_F(ProgressTest, ProgressThatCannotBeSavedIsReported) {
    // With the in-memory store the same hand reports success, so the false below can come only
    // from the store that can't save.
    Store().SetInt("current_guanka_id", 1);
    EXPECT_TRUE(CommonFunction::EvaluateHandResult(Hand(6, 1)).saved);

    TempFolder folder;
    // A plain file stands where the settings path needs a folder, so the folder can't be created.
    folder.Write("plain-file", "not a folder");
    engine::SettingsStore::SetShared(engine::SettingsStore::OpenFile(folder.Path() + "/plain-file/settings.sqlite3"));
    ASSERT_FALSE(Store().SavingWorks());
    // The replacement store starts empty, so the current level has to be set again before the hand
    // is evaluated.
    Store().SetInt("current_guanka_id", 1);
    HandEvaluation result = CommonFunction::EvaluateHandResult(Hand(6, 1));
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.coinBalance, 1000);  // kept for this run
    // Each writer of progress has its own return value, so each is asked separately; one that
    // dropped the store's answer would hide the loss from its caller.
    EXPECT_FALSE(CommonFunction::SetGuanKaStats(result.stats));
    EXPECT_FALSE(CommonFunction::ClearGuanKaSaveData(1));
    std::mt19937 random(3);
    EXPECT_FALSE(CommonFunction::CreatePlayersByGuan(1, [&random] { return std::uint32_t(random()); }));
    EXPECT_FALSE(CommonFunction::SetPlayers(CommonFunction::GetPlayersByGuan(1).data()));
}

// Both hands end at the empty wall and differ in the player's state and score. The second list
// holds 11 alone, so the answer covers the current hand and doesn't repeat what an earlier one
// earned.
TEST_F(ProgressTest, EvaluationAsksTheEndOfHandAchievements) {
    Store().SetInt("current_guanka_id", 2);
    HandEvaluation result = CommonFunction::EvaluateHandResult(Hand(-30, 0, PLAYER_HUAZHU, END_NO_CARD));
    EXPECT_EQ(Numbers(result.chengJiu), (std::vector<int>{10, 12}));
    result = CommonFunction::EvaluateHandResult(Hand(-6, 0, PLAYER_NOJIAO, END_NO_CARD));
    EXPECT_EQ(Numbers(result.chengJiu), (std::vector<int>{11}));
}

}  // namespace
