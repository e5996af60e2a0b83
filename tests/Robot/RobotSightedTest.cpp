// AI level 5: decisions depend on nothing a seat cannot see (the other
// seats' concealed tiles and the wall are shuffled under it), whole hands
// with sighted seats keep every invariant under every rule option, and
// small positions get the answers a player would give.
#include <algorithm>
#include <array>
#include <cctype>
#include <ostream>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/RobotRelay.h"
#include "Classes/Robot/RobotSighted.h"
#include "Classes/Robot/SightedView.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"
#include "tests/Robot/HiddenShuffle.h"
#include "tests/common/LogicFixture.h"
#include "tools/cli/Simulate.h"

namespace {

using testing_robot::NoHost;

using testing_logic::MeldSpec;
using testing_logic::Tile;
using testing_robot::ShuffleHidden;

// Every answer the sighted robot can give from the seat's view.
struct Answers {
    std::uint8_t dingQue, discard, claim;
    // Equality compares the command and byte0 of this decision, so any other field it may carry
    // could differ without failing the test.
    SightedDecision afterDraw;
    bool operator==(const Answers& o) const {
        return dingQue == o.dingQue && discard == o.discard && claim == o.claim &&
               afterDraw.command == o.afterDraw.command && afterDraw.byte0 == o.afterDraw.byte0;
    }
};

// Puts all four questions to one view, whatever phase the table is in. Calling RobotSighted
// directly also lets the caller question seats that the relay runs at another level.
Answers AskAll(CGameLogical& logic, std::uint8_t seat) {
    const SightedView view = BuildSightedView(logic, seat);
    return {RobotSighted::DingQue(view), RobotSighted::ChoosingOutCard(view), RobotSighted::ChoosingCommon(view),
            RobotSighted::ChoosingCommonAfterMo(view)};
}

// Plays 48 hands, 24 with the missing-suit rule and 24 without. At every second step one seat's
// answers are compared with those it gives on a copy whose hidden tiles were rearranged; any
// difference means a decision used something the seat cannot see.
TEST(RobotSighted, DecidesOnlyOnWhatItsSeatCanSee) {
    auto store = engine::SettingsStore::OpenInMemory();
    engine::LogCapture quiet(engine::LogCapture::Scope::Thread);
    // A fixed seed repeats the same shuffles on each run, so a failing hand, step and seat can be
    // reproduced.
    std::mt19937 random(5);
    int positions = 0;
    int changed = 0;
    for (bool missingSuit : {true, false}) {
        for (std::uint64_t hand = 0; hand < 24; ++hand) {
            NoHost host;
            CGameLogical logic;
            logic.SetHost(&host);
            logic.SetSettingsStore(store.get());
            logic.OnInit(missingSuit, false, true, GFXY_JIAJIAYOU);
            // The seed depends on the hand number alone, so both rule settings run over the same
            // 24 seeds.
            logic.Random().SetSeed(simulate::HandSeed(3, hand));
            logic.OnTableStatusToPlaying();
            logic.OnSceneStatusToPlaying(0, 1);
            RobotRelay relay(logic);
            for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) relay.SetRobot(seat, seat == 0 ? 5 : 3);
            // The step limit bounds the loop should a hand never reach PhaseSetOver.
            for (int step = 0; step < 1000 && logic.sysPhase != PhaseSetOver; ++step) {
                if (step % 2 == 0) {
                    // The seat rotates with the checks: steps 0, 2, 4 and 6 ask seats 0, 1, 2 and
                    // 3, and step 8 returns to seat 0.
                    const std::uint8_t seat = static_cast<std::uint8_t>(step / 2 % GAME_PLAYER);
                    const Answers before = AskAll(logic, seat);
                    // The shuffle works on a copy because the real hand must go on with its own
                    // tiles. The copy is also cut off from the host that serves the original.
                    CGameLogical shuffled = logic;
                    shuffled.SetHost(nullptr);
                    ShuffleHidden(shuffled, seat, random);
                    // Adds 1 when the card buffer really differs after the shuffle. An unchanged
                    // buffer would make the comparison below prove little, which is why the total
                    // is checked at the end.
                    changed += std::memcmp(shuffled.GetCardBuf(), logic.GetCardBuf(), ALL_CARD_COUNT) != 0;
                    // A fatal assertion, so the test stops at the first position that differs
                    // instead of reporting every later one.
                    ASSERT_TRUE(AskAll(shuffled, seat) == before) << "hand " << hand << " step " << step << " seat " << int(seat);
                    ++positions;
                }
                auto move = relay.Decide();
                // While the hand is not over the relay must always have a move, and the engine
                // must accept it with a result of 1.
                ASSERT_TRUE(move.has_value());
                ASSERT_EQ(relay.Send(*move), 1);
                quiet.Clear();
            }
        }
    }
    // Over 48 hands this asks for about 21 checked positions each, so hands that end almost at
    // once cannot pass unnoticed.
    EXPECT_GT(positions, 1000);
    EXPECT_GT(changed, positions / 2);
}

// One rule set a case, so that the cases run side by side.
struct RulesCase {
    const char* name;
    // One level per seat. Each case below has a 5 in at least one seat, so the sighted robot takes
    // part under every rule set.
    std::array<std::uint8_t, 4> ai;
    bool missingSuit, threeFan, selfDrawAddsBase, contract;
    int featureP, featureQ;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name rather than
// the raw bytes of the struct.
void PrintTo(const RulesCase& c, std::ostream* out) { *out << c.name; }

class WholeHandsTest : public ::testing::TestWithParam<RulesCase> {};

TEST_P(WholeHandsTest, KeepEveryInvariantUnderEveryRule) {
    const RulesCase& c = GetParam();
    simulate::Options options;
    options.hands = 150;
    options.seed = 17;
    options.ai = c.ai;
    options.missingSuit = c.missingSuit;
    options.threeFan = c.threeFan;
    options.selfDrawAddsBase = c.selfDrawAddsBase;
    options.contract = c.contract;
    options.featureP = c.featureP;
    options.featureQ = c.featureQ;
    std::vector<std::string> reports;
    const simulate::Summary summary = simulate::Run(options, &reports);
    // Only the first report is appended, and only if there is one, since indexing an empty vector
    // would be undefined.
    EXPECT_EQ(summary.tally.invariantViolations, 0u) << c.name << (reports.empty() ? "" : ": " + reports[0]);
    EXPECT_EQ(summary.tally.refusedCommands, 0u) << c.name;
    EXPECT_EQ(summary.tally.falseWins, 0u) << c.name;
    // Without this check the zero counts above could also come from a run that stopped early.
    EXPECT_EQ(summary.tally.hands, options.hands) << c.name;
}

INSTANTIATE_TEST_SUITE_P(RobotSighted, WholeHandsTest,
                         ::testing::Values(RulesCase{"missing suit", {5, 3, 3, 3}, true, false, true, false, 0, 1},
                                           RulesCase{"no rule options", {5, 5, 2, 4}, false, false, true, false, 0, 1},
                                           RulesCase{"three fan", {5, 5, 5, 5}, true, true, true, false, 0, 1},
                                           RulesCase{"contract kongs, no base", {3, 5, 4, 5}, true, false, false, true, 0, 1},
                                           RulesCase{"feature deals", {5, 1, 5, 3}, false, true, false, true, 1, 2}),
                         [](const ::testing::TestParamInfo<RulesCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must be unique. Spaces become underscores and other
                             // characters are dropped: "contract kongs, no base" turns into
                             // contract_kongs_no_base.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                                 else if (*c == ' ') name += '_';
                             }
                             return name;
                         });

// ---- Positions.

constexpr std::uint8_t kSeat = 1;

class TestLogic : public CGameLogical {
public:
    void AddDiscards(std::uint8_t seat, const std::string& tiles) {
        for (std::uint8_t tile : testing_logic::Tiles(tiles)) m_TableCards[seat][m_nNumTableCards[seat]++] = tile;
    }
};

// The sighted seat mid-hand, every seat having declared its missing suit.
struct Table {
    Table(bool missingSuit, std::array<std::uint8_t, 4> missing, int wallLeft) {
        logic.InitData();
        logic.OnInit(missingSuit, false, true, GFXY_JIAJIAYOU);
        logic.sysPhase = PhaseThinkingOutCard;
        // The engine counts tiles already dealt, not tiles left, so the wall size is converted:
        // wallLeft 6 means all but six are gone.
        logic.m_nCountAllot = static_cast<std::uint8_t>(ALL_CARD_COUNT - wallLeft);
        // The leading 1 marks the suit as declared; the missing-suit test below resets it to 0.
        for (int seat = 0; seat < GAME_PLAYER; ++seat) logic.GetDingQue()[seat] = {1, missing[static_cast<size_t>(seat)]};
    }
    void Hand(const std::string& concealed, const std::string& drawn, std::vector<MeldSpec> melds = {}) {
        testing_logic::SetSeat(logic, kSeat, concealed, std::move(melds));
        // The drawn tile is kept apart from the concealed ones, and INVALID_CARD means there is
        // none, as when the seat answers a discard.
        logic.GetPlayerData()[kSeat].nMoCard = drawn.empty() ? INVALID_CARD : Tile(drawn);
    }
    // Builds the view from the table as it stands at the call, so the hand, phase and offers have
    // to be set first.
    SightedView View() { return BuildSightedView(logic, kSeat); }
    TestLogic logic;
};

TEST(RobotSighted, MissingSuitByTheHandsProspects) {
    struct Case {
        const char* hand;
        std::uint8_t suit;
    } cases[] = {
        // Three tiles each: the characters make a set, the bamboos are
        // scattered (counting alone would drop the characters, the lower suit).
        {"123m159s1234567p", PAI_TIAO},
        {"159m123s1234567p", PAI_WAN},
        {"123456789m1234s", PAI_TONG},
    };
    for (const Case& c : cases) {
        Table table(true, {255, 255, 255, 255}, 55);
        table.logic.sysPhase = PhaseDingQue;
        // Undoes the declarations made by the constructor, because here every seat still has to
        // choose.
        for (int seat = 0; seat < GAME_PLAYER; ++seat) table.logic.GetDingQue()[seat] = {0, 255};
        table.Hand(c.hand, "");
        EXPECT_EQ(RobotSighted::DingQue(table.View()), c.suit) << c.hand;
    }
}

TEST(RobotSighted, DiscardsAndWins) {
    struct Case {
        const char* name;
        const char* hand;
        const char* drawn;
        int wallLeft;
        const char* expected;  // the tile thrown
    } cases[] = {
        {"the one discard that makes the hand ready", "123456789m23s55s", "8s", 50, "8s"},
        {"the missing suit goes first", "12345678m2355s1p", "9m", 50, "1p"},
        {"an isolated tile before a pair", "123456789m2s55s", "9s", 50, "9s"},
    };
    for (const Case& c : cases) {
        Table table(true, {PAI_TONG, PAI_TONG, PAI_WAN, PAI_TIAO}, c.wallLeft);
        table.Hand(c.hand, c.drawn);
        const SightedView view = table.View();
        // The robot answers with a hand index, not a tile, so the index is translated back before
        // comparing.
        EXPECT_EQ(table.logic.CardAtHandIndex(kSeat, RobotSighted::ChoosingOutCard(view)), Tile(c.expected)) << c.name;
    }
}

TEST(RobotSighted, WinsKongsAndClaimsByValue) {
    // Ready on 1s or 4s, its missing suit dots.
    const char* ready = "123m456m789m11s23s";
    {
        // A self-drawn win is paid by every seat in play: taken.
        Table table(true, {PAI_TONG, PAI_TONG, PAI_WAN, PAI_TIAO}, 40);
        table.Hand(ready, "4s");
        // Marks the win as offered. These tests fill the offer buffer by hand, as no engine step
        // has run to do it.
        table.logic.GetChooseBuf(kSeat)[CHOOSE_HU] = 1;
        EXPECT_EQ(RobotSighted::ChoosingCommonAfterMo(table.View()).command, CLIENT_HU);
    }
    for (int wallLeft : {6, 50}) {
        // A 1-fan win on a discard: taken late; early, with six live waits
        // and a self-drawn win worth six times as much, it is let pass.
        Table table(true, {PAI_TONG, PAI_TONG, PAI_WAN, PAI_TIAO}, wallLeft);
        table.Hand(ready, "");
        table.logic.sysPhase = PhaseChoosing;
        // Seat 2 is both the current chair and the owner of the discard, so the win would be
        // claimed from another seat.
        table.logic.m_nCurrentChair = 2;
        table.logic.m_OutCard = {2, Tile("4s")};
        table.logic.GetChooseBuf(kSeat)[CHOOSE_HU] = 1;
        // The 10 merely separates the two wall sizes tried here, 6 and 50; it is not a threshold
        // of the robot.
        EXPECT_EQ(RobotSighted::ChoosingCommon(table.View()), wallLeft < 10 ? CLIENT_HU : CLIENT_CANCEL)
            << "wall " << wallLeft;
    }
    {
        // A concealed kong early: every other seat pays 12 and a tile is drawn.
        Table table(false, {255, 255, 255, 255}, 60);
        table.Hand("111s456m789m235m", "1s");
        // After the seat's own draw this slot offers a concealed kong, hence the expected
        // CLIENT_ANGANG. On another seat's discard, as in the last block, the same slot offers a
        // pung.
        table.logic.GetChooseBuf(kSeat)[CHOOSE_PENG] = 1;
        const SightedDecision decision = RobotSighted::ChoosingCommonAfterMo(table.View());
        EXPECT_EQ(decision.command, CLIENT_ANGANG);
        // byte0 names the tile to kong, which the command alone does not say.
        EXPECT_EQ(decision.byte0, Tile("1s"));
    }
    {
        // The fourth tile of a pung meld.
        Table table(false, {255, 255, 255, 255}, 60);
        table.Hand("123m456m789m1s", "5p", {{STAND_PENG, "5p"}});
        // After a draw this slot stands for adding the drawn tile to a pung already melded, here
        // the 5p.
        table.logic.GetChooseBuf(kSeat)[CHOOSE_GANG] = 1;
        const SightedDecision decision = RobotSighted::ChoosingCommonAfterMo(table.View());
        EXPECT_EQ(decision.command, CLIENT_MINGGANG_M);
        EXPECT_EQ(decision.byte0, Tile("5p"));
    }
    {
        // Only what is offered: a pung offer is answered with a pung or a pass.
        Table table(true, {PAI_TONG, PAI_TONG, PAI_WAN, PAI_TIAO}, 50);
        table.Hand("111m23m459s66s789s", "");
        table.logic.sysPhase = PhaseChoosing;
        table.logic.m_OutCard = {2, Tile("6s")};
        table.logic.GetChooseBuf(kSeat)[CHOOSE_PENG] = 1;
        const std::uint8_t answer = RobotSighted::ChoosingCommon(table.View());
        // Either answer passes, since the point is that no kong or win is returned when neither
        // was offered. The cast prints the code as a number rather than a character.
        EXPECT_TRUE(answer == CLIENT_PENG || answer == CLIENT_CANCEL) << int(answer);
    }
}

}  // namespace
