// AI level 6: a decision depends on nothing its seat cannot see (the other
// hands, the wall's order and the tiles drawn from it are changed under it)
// and is the same every time it is asked; the deals it plays out agree with
// everything the seat has seen; whole hands with level-6 seats keep every
// invariant of the rules engine under every rule option.
#include <array>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotPlayout.h"
#include "Classes/Robot/RobotRelay.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/Robot/HiddenShuffle.h"
#include "tools/cli/Simulate.h"

namespace {

using testing_robot::NoHost;

using testing_robot::ShuffleHidden;

// A hand dealt as simulate deals it, with seat 0 at level 6 and the others
// at the given level; `visit` is called at every position where seat 0 decides.
template <typename Visit>
void PlayHand(bool missingSuit, std::uint64_t hand, std::uint8_t others, Visit visit) {
    auto store = engine::SettingsStore::OpenInMemory();
    NoHost host;
    CGameLogical logic;
    logic.SetHost(&host);
    logic.SetSettingsStore(store.get());
    logic.OnInit(missingSuit, false, true, GFXY_JIAJIAYOU);
    logic.Random().SetSeed(simulate::HandSeed(41, hand));
    logic.OnTableStatusToPlaying();
    logic.OnSceneStatusToPlaying(0, 1);
    RobotRelay relay(logic);
    for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, seat == 0 ? kPlayoutLevel : others);
    for (int step = 0; step < 1000 && logic.sysPhase != PhaseSetOver; ++step) {
        const auto move = relay.Decide();
        ASSERT_TRUE(move.has_value());
        if (move->seat == 0) visit(logic);
        ASSERT_EQ(relay.Send(*move), 1) << "hand " << hand << " step " << step;
    }
    ASSERT_EQ(logic.sysPhase, PhaseSetOver);
}

void ExpectSameWeighing(const RobotPlayout::Weighing& a, const RobotPlayout::Weighing& b, const std::string& where) {
    ASSERT_EQ(a.count, b.count) << where;
    ASSERT_EQ(a.deals, b.deals) << where;
    EXPECT_EQ(a.chosen, b.chosen) << where;
    for (int c = 0; c < a.count; ++c) {
        EXPECT_EQ(a.candidates[c].command, b.candidates[c].command) << where << " candidate " << c;
        EXPECT_EQ(a.candidates[c].byte0, b.candidates[c].byte0) << where << " candidate " << c;
        EXPECT_EQ(a.mean[c], b.mean[c]) << where << " candidate " << c;
    }
}

TEST(RobotPlayout, DecidesOnlyOnWhatItsSeatCanSee) {
    std::mt19937 random(8);
    int weighed = 0, switched = 0, claims = 0;
    for (bool missingSuit : {true, false}) {
        for (std::uint64_t hand = 0; hand < 2; ++hand) {
            PlayHand(missingSuit, hand, 3, [&](CGameLogical& logic) {
                const std::string where = "missing suit " + std::to_string(missingSuit) + " hand " +
                                          std::to_string(hand) + " wall " + std::to_string(logic.m_nCountAllot);
                const RobotPlayout::Weighing before = RobotPlayout::Weigh(SeatTable(logic, 0));
                // The other hands and the wall dealt anew, the tiles drawn so far rewritten.
                CGameLogical changed = logic;
                changed.SetHost(nullptr);
                ShuffleHidden(changed, 0, random);
                for (int i = 0; i < changed.m_nCountAllot; ++i)
                    changed.GetCardBuf()[i] = static_cast<std::uint8_t>(random() % CARD_KINDS);
                ExpectSameWeighing(before, RobotPlayout::Weigh(SeatTable(changed, 0)), where);
                // Asked again, the same seat answers the same.
                ExpectSameWeighing(before, RobotPlayout::Weigh(SeatTable(logic, 0)), where + " (again)");
                if (before.count > 1) ++weighed;
                switched += before.chosen != 0;
                claims += logic.sysPhase == PhaseChoosing;
            });
        }
    }
    EXPECT_GT(weighed, 20);
    EXPECT_GT(claims, 0);
    EXPECT_GT(switched, 0) << "playing out never overruled level 5";
}

// Counts of each tile code among the other seats' hidden tiles and the undrawn wall.
std::array<int, CARD_KINDS> HiddenTiles(const CGameLogical& logic, std::uint8_t seat) {
    std::array<int, CARD_KINDS> counts{};
    for (std::uint8_t o = 0; o < GAME_PLAYER; ++o) {
        if (o == seat) continue;
        const PLAYER_DATA& player = logic.GetPlayerData()[o];
        for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
            for (int i = 1; i <= player.ShouCard[suit][0]; ++i) ++counts[player.ShouCard[suit][i]];
        }
        if (!logic.m_bHu[o] && player.nMoCard <= MAX_CARD_CODE) ++counts[player.nMoCard];
    }
    for (int i = logic.m_nCountAllot; i < ALL_CARD_COUNT; ++i) ++counts[logic.GetCardBuf()[i]];
    return counts;
}

TEST(RobotPlayout, DealsAgreeWithWhatTheSeatHasSeen) {
    int positions = 0, cleared = 0;
    for (bool missingSuit : {true, false}) {
        PlayHand(missingSuit, 5, 5, [&](CGameLogical& logic) {
            const SeatTable table(logic, 0);
            const std::string where = "missing suit " + std::to_string(missingSuit) + " wall " +
                                      std::to_string(logic.m_nCountAllot) + " phase " + std::to_string(logic.sysPhase);
            ++positions;
            for (std::uint64_t seed = 1; seed <= 4; ++seed) {
                CGameLogical dealt;
                ASSERT_TRUE(RobotPlayout::DealUnseen(table, seed, &dealt)) << where;
                // The tiles the seat cannot see, and no others, are dealt.
                const std::array<int, CARD_KINDS> real = HiddenTiles(logic, 0);
                std::array<int, CARD_KINDS> expected{};
                for (int t = 0; t < CARD_KINDS; ++t) expected[t] = table.Unseen()[t];
                // A claim is answered on the discard thrown again on the deal.
                EXPECT_EQ(dealt.sysPhase, logic.sysPhase) << where;
                EXPECT_EQ(real, expected) << where << ": the seat's count of unseen tiles is the true one";
                const std::array<int, CARD_KINDS> got = HiddenTiles(dealt, 0);
                EXPECT_EQ(got, expected) << where << " seed " << seed;
                // What the seat sees stays as it is; each hand keeps its size.
                const PLAYER_DATA& own = dealt.GetPlayerData()[0];
                const PLAYER_DATA& ownReal = logic.GetPlayerData()[0];
                for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit)
                    EXPECT_EQ(std::vector<int>(own.ShouCard[suit], own.ShouCard[suit] + 1 + own.ShouCard[suit][0]),
                              std::vector<int>(ownReal.ShouCard[suit], ownReal.ShouCard[suit] + 1 + ownReal.ShouCard[suit][0]))
                        << where;
                EXPECT_EQ(own.nMoCard, ownReal.nMoCard) << where;
                EXPECT_EQ(dealt.m_nCountAllot, logic.m_nCountAllot) << where;
                for (std::uint8_t o = 1; o < GAME_PLAYER; ++o) {
                    EXPECT_EQ(dealt.GetPlayerData()[o].nShouCount, logic.GetPlayerData()[o].nShouCount) << where;
                    EXPECT_EQ(dealt.GetNumTableCards(o), logic.GetNumTableCards(o)) << where;
                    EXPECT_EQ(dealt.GetStandCard()[o].nStandCount, logic.GetStandCard()[o].nStandCount) << where;
                    // A seat that has thrown outside its missing suit holds none of it.
                    if (!table.ClearOfMissingSuit(o)) continue;
                    ++cleared;
                    const std::uint8_t missing = logic.GetDingQue()[o].nQueType;
                    EXPECT_EQ(dealt.GetPlayerData()[o].ShouCard[missing][0], 0) << where << " seat " << int(o);
                    EXPECT_FALSE(dealt.GetPlayerData()[o].nMoCard / 9 == missing && !dealt.m_bHu[o]) << where;
                }
            }
        });
    }
    EXPECT_GT(positions, 10);
    EXPECT_GT(cleared, 0);
}

// Whole hands with level-6 seats under each rule set, one case each so that
// they run side by side.
struct WholeHandsCase {
    const char* name;
    std::array<std::uint8_t, 4> ai;
    bool missingSuit, threeFan, selfDrawAddsBase, contract;
};

class RobotPlayoutWholeHands : public ::testing::TestWithParam<WholeHandsCase> {};

TEST_P(RobotPlayoutWholeHands, KeepEveryInvariant) {
    const WholeHandsCase& c = GetParam();
    simulate::Options options;
    options.hands = 6;
    options.seed = 29;
    options.ai = c.ai;
    options.missingSuit = c.missingSuit;
    options.threeFan = c.threeFan;
    options.selfDrawAddsBase = c.selfDrawAddsBase;
    options.contract = c.contract;
    options.threads = 2;
    std::vector<std::string> reports;
    const simulate::Summary summary = simulate::Run(options, &reports);
    EXPECT_EQ(summary.tally.invariantViolations, 0u) << c.name << (reports.empty() ? "" : ": " + reports[0]);
    EXPECT_EQ(summary.tally.refusedCommands, 0u) << c.name;
    EXPECT_EQ(summary.tally.falseWins, 0u) << c.name;
    EXPECT_EQ(summary.tally.hands, options.hands) << c.name;
}

const WholeHandsCase kWholeHandsCases[] = {
    {"MissingSuitAgainstLevel5", {6, 5, 5, 5}, true, false, true, false},
    {"NoRuleOptionsTwoLevel6Seats", {6, 3, 6, 4}, false, false, true, false},
    {"ThreeFan", {2, 6, 5, 3}, true, true, true, false},
    {"ContractKongsNoBase", {3, 5, 4, 6}, true, false, false, true},
};

INSTANTIATE_TEST_SUITE_P(EveryRule, RobotPlayoutWholeHands, ::testing::ValuesIn(kWholeHandsCases),
                         [](const ::testing::TestParamInfo<WholeHandsCase>& info) { return std::string(info.param.name); });

}  // namespace
