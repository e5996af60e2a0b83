// Kong and win payments, the end-of-wall settlement, the shuffle and the
// feature deals.
#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/common/LogicFixture.h"
#include "tests/common/RandomPlay.h"

namespace {

using namespace testing_logic;

// The using-declarations make these two members public in Probe, so a test can set up kong scores
// and the end reason directly instead of playing a hand up to that point.
struct Probe : CGameLogical {
    using CGameLogical::m_llGangScore;
    using CGameLogical::m_nEndReason;
};

// Copies one value per seat into a vector, so that a single comparison covers the table and a
// failure prints the whole row. The pointer must lead to at least four values.
std::vector<std::int64_t> Four(const std::int64_t* values) { return {values[0], values[1], values[2], values[3]}; }

// Seat 2 makes the kong while seat 0 has already won. Seats 1 and 3 pay 12 each, so the row is 0,
// -12, 24, -12 and sums to zero.
TEST(KongPayments, ConcealedKongSkipsSeatsThatHaveWon) {
    Probe logic;
    SetSeat(logic, 2, "555p123m456m789m");
    PLAYER_DATA& player = logic.GetPlayerData()[2];
    CGameLogical::ListDelete(player.ShouCard[2], Tile("5p"));
    player.nMoCard = Tile("5p");
    player.nShouCount = 12;
    logic.m_bHu[0] = 1;
    logic.m_nHuCount = 1;
    logic.sysPhase = PhaseThinkingOutCard;
    const std::uint8_t payload[8] = {Tile("5p")};
    logic.HandleChooseAnGang(2, payload);
    EXPECT_EQ(Four(logic.GetGangDelta()), (std::vector<std::int64_t>{0, -12, 24, -12}));
    // In row 2 of the matrix the diagonal holds seat 2's own balance and the other columns hold
    // what it got from that seat: 24 = 12 from seat 1 + 12 from seat 3, and nothing from seat 0.
    EXPECT_EQ(logic.m_llGangScore[2][2], 24);
    EXPECT_EQ(logic.m_llGangScore[2][1], 12);
    EXPECT_EQ(logic.m_llGangScore[2][3], 12);
    EXPECT_EQ(logic.m_llGangScore[2][0], 0);
    EXPECT_EQ(logic.GetStandCard()[2].nStandType[0], STAND_AN_GANG);
    // A drawn tile lies in nMoCard and is not part of nShouCount, so the count goes from 12 to 9,
    // three down and not four.
    EXPECT_EQ(logic.GetPlayerData()[2].nShouCount, 9);
}

// Runs the same hand with the third OnInit flag off and on. The win itself pays the same both
// times; the flag adds 6 from each payer, which is booked apart in GetZiMoScore.
TEST(WinPayments, SelfDrawnThreeFanWithAndWithoutTheBase) {
    for (bool base : {false, true}) {
        CGameLogical logic;
        logic.OnInit(false, false, base, GFXY_JIAJIAYOU);
        logic.m_bHu[1] = 1;  // two seats in play besides the winner
        SetSeat(logic, 0, "123456789m11m234m");
        // The order matters: JudgeHu has to accept the hand first, then nState tells the scoring
        // how it was won. INVALID_CHAIR stands in for the discarder, since a self-drawn win has
        // none.
        ASSERT_EQ(logic.JudgeHu(0), 1);
        logic.GetHuCurt()[0].nState = HU_ZIMO;
        ASSERT_EQ(logic.ScoreOneHuCal(0, INVALID_CHAIR), 1);
        EXPECT_EQ(logic.GetNumFan()[0], 3);
        // Three fan cost 24 for each seat still in play. Seat 1 has won and pays nothing, so seats
        // 2 and 3 bring the winner 2 * 24 = 48.
        EXPECT_EQ(Four(logic.GetLoseScore()), (std::vector<std::int64_t>{0, 0, -24, -24}));
        EXPECT_EQ(logic.GetSetWinScore()[0], 48);
        const std::vector<std::int64_t> bonus =
            base ? std::vector<std::int64_t>{12, 0, -6, -6} : std::vector<std::int64_t>{0, 0, 0, 0};
        EXPECT_EQ(Four(logic.GetZiMoScore()), bonus);
        EXPECT_EQ(logic.GetHuCurt()[0].nPayerCount, 2);
    }
}

// The shape is a complete hand, so JudgeHu returns 1, yet the scoring turns it down. This
// separates "can be laid out as a win" from "is worth enough to be paid".
TEST(WinPayments, BelowTheMinimumFanIsRefused) {
    engine::LogCapture capture;
    CGameLogical logic;
    logic.OnInit(false, true, true, GFXY_JIAJIAYOU);
    SetSeat(logic, 0, "123m456m789m123s55s");
    ASSERT_EQ(logic.JudgeHu(0), 1);
    logic.GetHuCurt()[0].nState = HU_DIANPAO;
    // A refusal must leave no trace: it returns 0, the methods gathered for the hand are emptied
    // and the discarder, seat 1, is charged nothing.
    EXPECT_EQ(logic.ScoreOneHuCal(0, 1), 0);
    EXPECT_EQ(logic.GetHuCurt()[0].nMethodCount, 0);  // cleared
    EXPECT_EQ(logic.GetLoseScore()[1], 0);
    // Chair 7 is outside the four seats; the call returns 0 and logs the error.
    EXPECT_EQ(logic.ScoreOneHuCal(7, 1), 0);
    EXPECT_TRUE(capture.Contains("错误椅子号"));
}

// End of the wall: seat 0 ready at 2 fan, seat 1 not ready (holding kong
// income from seats 0 and 2), seat 2 a hua zhu, seat 3 already won.
TEST(EndOfWall, HuaZhuDaJiaoAndRefund) {
    Probe logic;
    // Seat 0 waits for 4s or 9s to finish a hand of pungs. Seat 1 holds two suits but waits for
    // nothing. Seat 2 holds tiles of three suits, which is what makes it a hua zhu.
    SetSeat(logic, 0, "111m222m333s44s99s");
    SetSeat(logic, 1, "1357m2468m1357s9s");
    SetSeat(logic, 2, "123m456s789p11p234p");
    logic.m_bHu[3] = 1;
    logic.m_nHuCount = 1;
    // Seat 1's balance of 12 matches the 6 it took from seat 0 and the 6 from seat 2, and those
    // two carry -6 on their own diagonals. The four balances must sum to zero for the refund to
    // bring them all back to zero.
    logic.m_llGangScore[1][1] = 12;
    logic.m_llGangScore[1][0] = 6;
    logic.m_llGangScore[1][2] = 6;
    logic.m_llGangScore[0][0] = -6;
    logic.m_llGangScore[2][2] = -6;
    // The hand is settled with no drawn tile pending at any seat, so the seats are judged on their
    // concealed tiles alone.
    for (int seat = 0; seat < 4; ++seat) logic.GetPlayerData()[seat].nMoCard = INVALID_CARD;
    logic.GetPlayerData()[3].nState = PLAYER_HU;

    // The end reason has to be in place before HandleSetOver, which is called without arguments.
    logic.m_nEndReason = END_NO_CARD;
    logic.HandleSetOver();
    EXPECT_EQ(logic.sysPhase, PhaseSetOver);
    EXPECT_EQ(logic.GetPlayerData()[2].nState, PLAYER_HUAZHU);
    EXPECT_EQ(logic.GetPlayerData()[1].nState, PLAYER_NOJIAO);
    EXPECT_EQ(logic.GetHuCurt()[0].nState, HU_TING);
    // The hua zhu pays 96 to each other seat, the one that has already won included: 3 * 96 = 288.
    EXPECT_EQ(Four(logic.GetHuaZhuScore()), (std::vector<std::int64_t>{96, 96, -288, 96}));
    // Seat 1 pays the ready seat 0 the price of its 2 fan hand, 12. Seat 2 is not charged here on
    // top of its hua zhu payment, and seat 3, having won, takes no part.
    EXPECT_EQ(Four(logic.GetDaJiaoScore()), (std::vector<std::int64_t>{12, -12, 0, 0}));
    EXPECT_EQ(logic.GetNumFan()[0], 2);
    EXPECT_EQ(Four(logic.GetGangScore()), (std::vector<std::int64_t>{0, 0, 0, 0}));
    std::vector<std::int64_t> totals;
    for (const Score_Struct& score : std::span(logic.GetScore(), 4)) totals.push_back(score.lScore);
    // Sums of the rows above: seat 0 has 96 + 12 = 108, seat 1 has 96 - 12 = 84, and seats 2 and 3
    // have just the hua zhu payment. The kong scores add nothing after the refund.
    EXPECT_EQ(totals, (std::vector<std::int64_t>{108, 84, -288, 96}));
    EXPECT_EQ(logic.GetScore()[2].lLose, 1);
}

// Seats 0, 1 and 3 are not ready and seat 2 is a hua zhu. The hua zhu still pays the other three,
// but with no ready hand at the table there is nobody to pay da jiao to, and seat 1 keeps its kong
// income of 6.
TEST(EndOfWall, NobodyReadyMeansNoDaJiaoAndNoRefund) {
    Probe logic;
    SetSeat(logic, 0, "1357m2468m1357s9s");
    SetSeat(logic, 1, "1357m2468m1357s9s");
    SetSeat(logic, 2, "123m456s789p11p234p");
    SetSeat(logic, 3, "1357m2468m1357s9s");
    logic.m_llGangScore[1][1] = 6;
    logic.m_llGangScore[1][0] = 6;
    logic.m_llGangScore[0][0] = -6;
    logic.m_nEndReason = END_NO_CARD;
    logic.HandleSetOver();
    EXPECT_EQ(Four(logic.GetHuaZhuScore()), (std::vector<std::int64_t>{96, 96, -288, 96}));
    EXPECT_EQ(Four(logic.GetDaJiaoScore()), (std::vector<std::int64_t>{0, 0, 0, 0}));
    EXPECT_EQ(logic.m_llGangScore[1][1], 6);
}

// With the same three-suit hand at each seat there is no one left to receive the payment, so the
// scores stay at zero and no seat counts as ready.
TEST(EndOfWall, FourHuaZhuPayNothing) {
    Probe logic;
    for (std::uint8_t seat = 0; seat < 4; ++seat) SetSeat(logic, seat, "123m456s789p11p234p");
    logic.m_nEndReason = END_NO_CARD;
    logic.HandleSetOver();
    EXPECT_EQ(Four(logic.GetHuaZhuScore()), (std::vector<std::int64_t>{0, 0, 0, 0}));
    for (std::uint8_t seat = 0; seat < 4; ++seat) EXPECT_EQ(logic.GetHuCurt()[seat].nState, HU_NONE);
}

// ---- Dealing.

struct DealFixture : ::testing::Test {
    void SetUp() override { engine::SetLogToStandardError(false); }
    // GoogleTest builds a new fixture object for each test, so a flag set in one test does not
    // reach the next. Logics get a raw pointer to this store, which the fixture owns and which
    // outlives them.
    std::unique_ptr<engine::SettingsStore> store = engine::SettingsStore::OpenInMemory();
};

// Checks that hold for plain and feature deals alike: 4 * 13 + 1 = 53 tiles are handed out, and
// the wall still has four copies of each kind, so placing feature tiles neither adds nor loses
// any.
void ExpectDealtWell(CGameLogical& logic) {
    EXPECT_EQ(logic.m_nCountAllot, 53);
    std::array<int, CARD_KINDS> copies{};
    for (int i = 0; i < ALL_CARD_COUNT; ++i) ++copies[logic.GetCardBuf()[i]];
    for (int code = 0; code < CARD_KINDS; ++code) EXPECT_EQ(copies[code], 4) << code;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        const PLAYER_DATA& player = logic.GetPlayerData()[seat];
        EXPECT_EQ(player.nShouCount, 13);
        int held = 0;
        // Each suit list keeps its length in element 0 and its tiles from element 1 on, sorted
        // upwards. The lengths of the lists must add up to 13.
        for (const auto& list : player.ShouCard) {
            held += list[0];
            EXPECT_TRUE(std::is_sorted(list + 1, list + 1 + list[0]));
        }
        EXPECT_EQ(held, 13);
        // The dealer's fourteenth tile is held apart in nMoCard; for the other seats that field
        // must be INVALID_CARD.
        EXPECT_EQ(player.nMoCard != INVALID_CARD, seat == logic.m_nBanker) << int(seat);
    }
}

// A chance of 0 in 1 must give no feature deal for any of the 50 seeds. The dealer moves with the
// seed, so the fourteenth tile is checked at all four seats.
TEST_F(DealFixture, PlainDealAtZeroChance) {
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        CGameLogical logic;
        CountingHost host;
        logic.SetHost(&host);
        logic.SetSettingsStore(store.get());
        logic.Random().SetSeed(seed);
        logic.m_nBanker = static_cast<std::uint8_t>(seed % 4);
        logic.OnSceneStatusToPlaying(0, 1);
        EXPECT_EQ(host.exCards, 0);
        EXPECT_EQ(logic.m_nTAChair, INVALID_CHAIR);
        ExpectDealtWell(logic);
    }
}

// The stored flag overrides the chance: the call passes 0 in 1, but the log shows 1/1 and the
// feature hand goes to chair 0.
TEST_F(DealFixture, GoodCardsFlagForcesAFeatureDealOnce) {
    store->SetBool("single_game_card", true);
    CGameLogical logic;
    CountingHost host;
    logic.SetHost(&host);
    logic.SetSettingsStore(store.get());
    logic.Random().SetSeed(9);
    engine::LogCapture capture;
    logic.OnSceneStatusToPlaying(0, 1);
    EXPECT_EQ(host.exCards, 1);
    // The default given here is true, so a false answer shows that the deal wrote false to the
    // store and did not just remove the key.
    EXPECT_FALSE(store->GetBool("single_game_card", true));
    EXPECT_TRUE(capture.Contains("p:1/1, TAChair:0"));
    ExpectDealtWell(logic);
}

TEST_F(DealFixture, FeatureTilesReachSeatZero) {
    int featureDeals = 0;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        CGameLogical logic;
        CountingHost host;
        logic.SetHost(&host);
        logic.SetSettingsStore(store.get());
        logic.Random().SetSeed(seed);
        logic.OnSceneStatusToPlaying(1, 2);
        ExpectDealtWell(logic);
        // The host's counter tells whether this seed gave a feature deal. Plain deals have been
        // checked above and have no feature tiles to compare.
        if (host.exCards == 0) continue;
        ++featureDeals;
        // Every feature tile is among seat 0's first 13 wall tiles.
        std::vector<std::uint8_t> dealt(logic.GetCardBuf(), logic.GetCardBuf() + 13);
        std::vector<std::uint8_t> feature;
        // The feature buffer has 13 places, and those the generator left empty hold INVALID_CARD.
        // What remains must match the start of the wall in the same order.
        for (std::uint8_t tile : std::span(logic.GetTACardBuf(), 13))
            if (tile != INVALID_CARD) feature.push_back(tile);
        ASSERT_GE(feature.size(), 11u) << seed;
        EXPECT_TRUE(std::equal(feature.begin(), feature.end(), dealt.begin())) << seed;
    }
    // At a chance of 1 in 2, about 100 of the 200 deals are expected. The seeds are fixed, so the
    // count is the same on each run, and the wide bounds leave room for a change in the order of
    // draws.
    EXPECT_GT(featureDeals, 60);
    EXPECT_LT(featureDeals, 140);
}

// Calls each generator through a member pointer with 100 seeds. The return value is the number of
// tiles placed, which the later checks use as the length of the valid part of the buffer.
TEST_F(DealFixture, GeneratorsMakeTheirPatterns) {
    using Generator = int (CGameLogical::*)();
    struct Case {
        const char* name;
        Generator generator;
        std::set<int> sizes;
        bool oneSuit;
        int groupSize;  // 3: pungs first, 2: pairs; 0: no grouping check
    };
    const Case cases[] = {
        {"TAQingYiSe", &CGameLogical::TAQingYiSe, {11}, true, 0},
        {"TAQingPeng", &CGameLogical::TAQingPeng, {11}, true, 3},
        {"TAJiangPeng", &CGameLogical::TAJiangPeng, {11, 12}, false, 3},
        {"TAQiDui", &CGameLogical::TAQiDui, {11, 12}, false, 2},
        {"TALongQiDui", &CGameLogical::TALongQiDui, {11}, false, 2},
        {"TAQingQiDui", &CGameLogical::TAQingQiDui, {11}, true, 2},
        {"TAYaoJiu", &CGameLogical::TAYaoJiu, {11, 12}, false, 0},
        {"TAQingYaJiu", &CGameLogical::TAQingYaJiu, {11}, true, 0},
    };
    for (const Case& c : cases) {
        for (std::uint32_t seed = 1; seed <= 100; ++seed) {
            CGameLogical logic;
            logic.Random().SetSeed(seed);
            const int placed = (logic.*c.generator)();
            ASSERT_TRUE(c.sizes.count(placed)) << c.name << " seed " << seed << " gave " << placed;
            const std::uint8_t* tiles = logic.GetTACardBuf();
            // This comes before the pattern checks, since it establishes that the codes are real
            // tiles and that none occurs more than four times.
            ASSERT_EQ(CGameLogical::CheckTACard(tiles, placed), 1) << c.name;
            for (int i = placed; i < 13; ++i) EXPECT_EQ(tiles[i], INVALID_CARD) << c.name;
            if (c.oneSuit) {
                for (int i = 1; i < placed; ++i) EXPECT_EQ(tiles[i] / 9, tiles[0] / 9) << c.name << " seed " << seed;
            }
            if (c.groupSize > 0) {
                // Only whole groups are compared. With 11 tiles and pungs, i takes 0, 3 and 6, and
                // the last two tiles go unchecked; with pairs the eleventh tile does.
                for (int i = 0; i + c.groupSize <= placed; i += c.groupSize) {
                    for (int k = 1; k < c.groupSize; ++k) EXPECT_EQ(tiles[i + k], tiles[i]) << c.name << " seed " << seed;
                }
            }
            if (std::string(c.name) == "TALongQiDui") {
                // The pair check has already shown tiles 0 and 1 equal and tiles 2 and 3 equal, so
                // this one comparison makes it four of a kind.
                EXPECT_EQ(tiles[2], tiles[0]) << "four of a kind up front";
            }
            if (std::string(c.name) == "TAJiangPeng") {
                for (int i = 0; i < placed; ++i) EXPECT_EQ(CGameLogical::Is258(tiles[i]), 1);
            }
        }
    }
}

// The random source is the Mersenne Twister of the standard library, draw
// for draw, whether drawn one at a time or in batches.
TEST(LogicRandom, DrawsWhatStdMt19937Draws) {
    for (std::uint32_t seed : {0u, 1u, 5489u, 20261223u, 0xffffffffu}) {
        std::mt19937 reference(seed);
        LogicRandom random;
        random.SetSeed(seed);
        int drawn = 0;
        for (int batch = 0; batch < 400; ++batch) {
            // Every fifth batch is a single draw; the others run from 3 up to 896. Batches above
            // 624, the twister's state size, force a refill in the middle of a Fill.
            const int size = batch % 5 == 0 ? 1 : batch * 7 % 900;
            std::vector<int> draws(static_cast<size_t>(size));
            if (size == 1) draws[0] = random.Next();
            else random.Fill(draws.data(), size);
            for (int d : draws) {
                // The mask drops the top bit so that the draw fits a non-negative int. The
                // reference advances once per value, so one draw skipped or repeated would put
                // everything after it out of step.
                ASSERT_EQ(d, static_cast<int>(reference() & 0x7fffffffu)) << "seed " << seed << " draw " << drawn;
                ++drawn;
            }
        }
        EXPECT_GT(drawn, 100000);
    }
}

// The generator reads no clock: the host's seed source is asked at the first
// draw and at every shuffle, a fixed seed silences it, and without either the
// draws are std::mt19937's from its default seed.
TEST(LogicRandom, SeedsComeFromTheHostsSourceOrAFixedSeed) {
    std::uint32_t nextSeed = 40;
    int asked = 0;
    auto source = [&] {
        ++asked;
        return nextSeed++;
    };
    auto firstDrawOf = [](std::uint32_t seed) { return static_cast<int>(std::mt19937(seed)() & 0x7fffffffu); };

    LogicRandom sourced;
    sourced.SetSeedSource(source);
    EXPECT_EQ(sourced.Next(), firstDrawOf(40));
    sourced.Reseed();
    EXPECT_EQ(sourced.Next(), firstDrawOf(41));
    // One request came from the first Next and one from Reseed; installing the source asked for
    // nothing.
    EXPECT_EQ(asked, 2);

    LogicRandom fixed;
    fixed.SetSeedSource(source);
    fixed.SetSeed(7);
    // With a fixed seed set, Reseed must not turn to the source, so the count below stays at 2.
    fixed.Reseed();
    EXPECT_EQ(fixed.Next(), firstDrawOf(7));
    EXPECT_EQ(asked, 2);

    LogicRandom plain;
    plain.Reseed();
    EXPECT_EQ(plain.Next(), firstDrawOf(5489));

    // The table's deal: the source's seed picks the dealer, and the shuffle
    // starts again from a seed of its own.
    CGameLogical a, b;
    // The source gives the same seed each time on purpose. If the shuffle carried on from the
    // dealer's draw instead of reseeding, its wall would differ from b's, which is shuffled
    // straight from 1234.
    a.Random().SetSeedSource([] { return 1234u; });
    a.OnTableStatusToPlaying();
    EXPECT_EQ(a.m_nBanker, firstDrawOf(1234) % 4);
    a.OnSceneStatusToPlaying(0, 1);
    b.Random().SetSeed(1234);
    b.WashCard(0, INVALID_CHAIR);
    EXPECT_TRUE(std::equal(a.GetCardBuf(), a.GetCardBuf() + ALL_CARD_COUNT, b.GetCardBuf()));
}

// Without a store given by the host no good-cards deal is ever pending.
TEST_F(DealFixture, NoStoreMeansNoPendingGoodCards) {
    store->SetBool("single_game_card", true);
    CGameLogical logic;
    CountingHost host;
    logic.SetHost(&host);
    logic.Random().SetSeed(9);
    logic.OnSceneStatusToPlaying(0, 1);
    EXPECT_EQ(host.exCards, 0);
    EXPECT_TRUE(store->GetBool("single_game_card", false));
    ExpectDealtWell(logic);
}

TEST(DealHelpers, CheckAndReplace) {
    engine::LogCapture capture;
    const std::uint8_t fine[] = {1, 1, 1, 1, 2};
    const std::uint8_t five[] = {1, 1, 1, 1, 1};
    // Five copies of one tile are one too many; code 27 in the next array is one past the last
    // tile code, 26. Each fault has its own log text.
    const std::uint8_t bad[] = {3, 27};
    EXPECT_EQ(CGameLogical::CheckTACard(fine, 5), 1);
    EXPECT_EQ(CGameLogical::CheckTACard(fine, 0), 1);
    EXPECT_EQ(CGameLogical::CheckTACard(five, 5), 0);
    EXPECT_TRUE(capture.Contains("特征库初始化错误，发生在CheckTACard"));
    EXPECT_EQ(CGameLogical::CheckTACard(bad, 2), 0);
    EXPECT_TRUE(capture.Contains("错误的牌类型，发生在CheckTACard"));

    std::uint8_t buffer[] = {4, 5, 4, 6};
    // One call replaces one match: 4 5 4 6 becomes 9 5 4 6, and the second call turns the
    // remaining 4 into 9. A value that is not there, or a length of 0, gives 0.
    EXPECT_EQ(CGameLogical::ReplaceCardFromBuf(buffer, 4, 4, 9, 1), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 4), (std::vector<std::uint8_t>{9, 5, 4, 6}));
    EXPECT_EQ(CGameLogical::ReplaceCardFromBuf(buffer, 4, 4, 9, 0), 1);
    EXPECT_EQ(buffer[2], 9);
    EXPECT_EQ(CGameLogical::ReplaceCardFromBuf(buffer, 4, 7, 1, 0), 0);
    EXPECT_EQ(CGameLogical::ReplaceCardFromBuf(buffer, 0, 9, 1, 0), 0);
}

TEST(Interface, ServerStyleDefaults) {
    engine::LogCapture capture;
    CGameLogical logic;
    VERSION_STRUCT version{};
    EXPECT_EQ(logic.OnGetServerVersionScope(&version), 2);
    EXPECT_EQ(version.nVersionLow, 2);
    EXPECT_EQ(version.nVersionHigh, 2);
    // Starts at 9 so that the 0 expected below must have been written by the call, which also has
    // to accept a null buffer.
    int length = 9;
    EXPECT_EQ(logic.OnGetMatchSetContext(nullptr, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(logic.OnPlayerReady(0), 1);
    logic.OnSceneStatusToFree();
    EXPECT_TRUE(capture.Contains("OnSceneStatusToFree"));
    // Set beforehand so that the check after OnInit shows that a zeroed option block switches the
    // missing-suit phase off.
    logic.m_bDingQue = 1;
    tagServerOption option{};
    EXPECT_EQ(logic.OnInit(&option), 1);
    EXPECT_EQ(logic.m_bDingQue, 0);
}

}  // namespace
