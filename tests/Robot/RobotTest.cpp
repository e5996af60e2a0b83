// The computer opponents' decisions on hands written in the compact notation:
// missing suit, claims, kongs after the draw, and the discard choice with its
// three stages and its grades.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Robot/LiveTiles.h"
#include "Classes/Robot/Robot.h"
#include "tests/common/LogicFixture.h"

namespace {

using testing_logic::MeldSpec;
using testing_logic::Tile;

constexpr std::uint8_t kSeat = 1;

// A rules engine that lets a test lay tiles into the discard lists.
class TestLogic : public CGameLogical {
public:
    void AddDiscards(std::uint8_t seat, const std::string& tiles) {
        for (std::uint8_t tile : testing_logic::Tiles(tiles)) m_TableCards[seat][m_nNumTableCards[seat]++] = tile;
    }
    void ClearDiscards() {
        for (auto& n : m_nNumTableCards) n = 0;
    }
    void AddDiscard(std::uint8_t seat, std::uint8_t tile) { m_TableCards[seat][m_nNumTableCards[seat]++] = tile; }
};

// A rules engine with the robot's seat set up mid-hand.
struct Table {
    explicit Table(bool missingSuit = false, std::uint8_t missing = INVALID_CARD) {
        logic.InitData();
        logic.OnInit(missingSuit, false, true, GFXY_JIAJIAYOU);
        logic.sysPhase = PhaseThinkingOutCard;
        logic.m_nCountAllot = 60;
        if (missing != INVALID_CARD) {
            for (int seat = 0; seat < GAME_PLAYER; ++seat) logic.GetDingQue()[seat] = {1, missing};
        }
    }
    // Concealed tiles, the drawn tile ("" for none) and the melds of the robot's seat.
    void Hand(const std::string& concealed, const std::string& drawn, std::vector<MeldSpec> melds = {}) {
        testing_logic::SetSeat(logic, kSeat, concealed, std::move(melds));
        logic.GetPlayerData()[kSeat].nMoCard = drawn.empty() ? INVALID_CARD : Tile(drawn);
        logic.InitHuList(kSeat);
    }
    Robot MakeRobot(std::uint8_t level = 4) {
        Robot robot;
        robot.Init(&logic, kSeat);
        robot.SetAILevel(level);
        return robot;
    }
    TestLogic logic;
};

std::string Describe(const std::string& concealed, const std::string& drawn) {
    return "hand " + concealed + " drawn " + (drawn.empty() ? "-" : drawn);
}

// ---- Missing suit.

TEST(RobotDingQue, FewestTilesTiesToTheLowerSuit) {
    struct Case {
        const char* hand;
        std::uint8_t suit;
    } cases[] = {
        {"1234m1234s12345p", PAI_WAN},   // 4, 4, 5: characters
        {"12345m1234s1234p", PAI_TIAO},  // 5, 4, 4: bamboos
        {"1234m12345s1234p", PAI_WAN},   // 4, 5, 4: characters
        {"123456789m1234s", PAI_TONG},   // no dots at all
    };
    for (const Case& c : cases) {
        Table table;
        table.Hand(c.hand, "9p");  // the drawn tile is not counted
        EXPECT_EQ(table.MakeRobot().DingQue(), c.suit) << c.hand;
    }
}

// ---- Claims on a discard.

TEST(RobotChoosingCommon, AnswersByOfferReadinessAndMissingSuit) {
    struct Case {
        const char* name;
        bool missingSuitRule;
        const char* hand;   // 13 tiles
        const char* offer;  // the discard
        bool peng, gang, hu;
        std::uint8_t expected;
    } cases[] = {
        {"win before kong", false, "111m234m567m89s55p", "1m", false, true, true, CLIENT_HU},
        {"kong even when ready", false, "111m234m567m789m5p", "1m", true, true, false, CLIENT_MINGGANG_C},
        {"ready hand passes a pung", false, "11m234m567m789m55p", "1m", true, false, false, CLIENT_CANCEL},
        {"not ready takes a pung", false, "11m234m567m79s159p", "1m", true, false, false, CLIENT_PENG},
        {"missing suit never punged", true, "11m234m567m79s159p", "1m", true, false, false, CLIENT_CANCEL},
        {"missing suit never konged", true, "111m34m567m79s159p", "1m", true, true, false, CLIENT_CANCEL},
        {"other suit punged under the rule", true, "11s234s567s79s159p", "1s", true, false, false, CLIENT_PENG},
        {"nothing offered", false, "11m234m567m79s159p", "1m", false, false, false, CLIENT_CANCEL},
    };
    for (const Case& c : cases) {
        Table table(c.missingSuitRule, PAI_WAN);
        table.Hand(c.hand, "");
        table.logic.m_OutCard = {0, Tile(c.offer)};
        EXPECT_EQ(table.MakeRobot().ChoosingCommon(c.peng, c.gang, c.hu), c.expected) << c.name;
    }
}

// ---- After the own draw.

TEST(RobotChoosingCommonAfterMo, KongsWinsAndTheMissingSuit) {
    struct Case {
        const char* name;
        bool missingSuitRule;
        const char* hand;
        const char* drawn;
        std::vector<MeldSpec> melds;
        bool an, wan, hu;
        std::uint8_t expected;
        const char* tile;  // selected tile, "" for none
        std::uint8_t index;
    } cases[] = {
        {"self-drawn win alone", false, "123m456m789m123s5p", "5p", {}, false, false, true, CLIENT_HU, "", 255},
        {"kong preferred to the self-drawn win", false, "555p123m456m789m1s", "5p", {}, true, false, true,
         CLIENT_ANGANG, "5p", 255},
        {"four in hand", false, "5555p12m456m789m1s", "9s", {}, true, false, false, CLIENT_ANGANG, "5p", 255},
        {"fourth tile of a pung", false, "12m456m789m12s", "5p", {{STAND_PENG, "5p"}}, false, true, false,
         CLIENT_MINGGANG_M, "5p", 13},
        {"missing-suit four is thrown, not konged", true, "1111m456s789s123p", "2p", {}, true, false, false,
         CLIENT_OUTCARD, "1m", 13},
        {"four outside the missing suit under the rule", true, "1111s456s789s123p", "2p", {}, true, false, false,
         CLIENT_ANGANG, "1s", 255},
        {"no offer", false, "12m456m789m1s2s5p", "5p", {}, false, false, false, CLIENT_OUTCARD, "", 255},
    };
    for (const Case& c : cases) {
        Table table(c.missingSuitRule, PAI_WAN);
        table.Hand(c.hand, c.drawn, c.melds);
        Robot robot = table.MakeRobot();
        EXPECT_EQ(robot.ChoosingCommonAfterMo(c.an, c.wan, c.hu), c.expected) << c.name;
        EXPECT_EQ(robot.SelectedCard(), *c.tile ? Tile(c.tile) : INVALID_CARD) << c.name;
        EXPECT_EQ(robot.SelectedIndex(), c.index) << c.name;
    }
}

// ---- The discard.

struct DiscardCase {
    const char* name;
    bool missingSuitRule;
    std::uint8_t missing;
    const char* hand;
    const char* drawn;
    std::vector<MeldSpec> melds;
    std::uint8_t level;
    const char* tile;
    std::uint8_t index;
};

void CheckDiscards(const std::vector<DiscardCase>& cases) {
    for (const DiscardCase& c : cases) {
        Table table(c.missingSuitRule, c.missing);
        table.Hand(c.hand, c.drawn, c.melds);
        Robot robot = table.MakeRobot(c.level);
        robot.ChoosingOutCard();
        EXPECT_EQ(robot.SelectedCard(), Tile(c.tile)) << c.name << ": " << Describe(c.hand, c.drawn);
        EXPECT_EQ(robot.SelectedIndex(), c.index) << c.name << ": " << Describe(c.hand, c.drawn);
        EXPECT_EQ(table.logic.CardAtHandIndex(kSeat, robot.SelectedIndex()), Tile(c.tile)) << c.name;
    }
}

TEST(RobotChoosingOutCard, ThirdSuitGoesFirst) {
    CheckDiscards({
        // Missing-suit rule on, characters declared.
        {"drawn tile of the missing suit", true, PAI_WAN, "3m456s789s123445p", "7m", {}, 4, "7m", 13},
        {"lowest missing-suit tile", true, PAI_WAN, "37m45s789s123445p", "5s", {}, 4, "3m", 0},
        // Rule off, no melds, three suits: the shortest suit, ties to dots.
        {"3m 4s 7p: lowest character", false, 0, "123m1234s123456p", "7p", {}, 4, "1m", 0},
        {"3m 8s 3p: lowest dot", false, 0, "123m1234567s123p", "8s", {}, 4, "1p", 10},
        // Rule off, one pung of dots: of the other suits the shorter, ties to the higher.
        {"pung of dots, 3m 3s 5p: lowest bamboo", false, 0, "123m123s1234p", "5p", {{STAND_PENG, "9p"}}, 4, "1s",
         6},
        {"pung of dots, 3m 5s 3p: lowest character", false, 0, "123m12345s12p", "3p", {{STAND_PENG, "9p"}}, 4, "1m",
         3},
        // Rule off, melds in two suits: the third suit goes.
        {"melds in two suits", false, 0, "12m34566s", "7s", {{STAND_PENG, "9p"}, {STAND_PENG, "9s"}}, 4, "1m", 6},
    });
}

TEST(RobotChoosingOutCard, ReadyHandSearchAndBasicGrading) {
    CheckDiscards({
        // Ready after 8s (waits 2s, 5s) or after 5s (waits 8s): level 3 keeps the wider wait,
        // level 2 grades 5s and 8s as isolated singles and throws the first.
        {"level 3 searches the ready hands", false, 0, "123456789m3455s", "8s", {}, 3, "8s", 13},
        {"level 2 grades only", false, 0, "123456789m3455s", "8s", {}, 2, "5s", 11},
        // An isolated single before a pair or a partial sequence; a one or a nine first.
        {"isolated nine before the pair and the edge", false, 0, "123456789m12s55s", "9s", {}, 2, "9s", 13},
        {"first isolated single when no terminal", false, 0, "123456789m2558s", "5s", {}, 2, "2s", 9},
        // The drawn tile chosen while a copy is among the concealed tiles: index 13.
        {"chosen tile equals the drawn tile", false, 0, "123456789m3458s", "8s", {}, 2, "8s", 13},
    });
}

TEST(RobotChoosingOutCard, EveryReadyCandidateScoringZeroStillSelectsTheFirst) {
    Table table;
    table.Hand("123456789m3455s", "8s");
    table.logic.m_nCountAllot = 107;  // nothing left to draw: every count of live tiles is 0
    Robot robot = table.MakeRobot(4);
    robot.ChoosingOutCard();
    EXPECT_EQ(robot.SelectedCard(), Tile("1m"));
    EXPECT_EQ(robot.SelectedIndex(), 0);
}

TEST(RobotBasicAI, GradesOfSequencesPairsAndPartialSequences) {
    // 2m 2m 2m 3m 4m: the sequence is taken first, the other twos are a pair (grade 3).
    {
        Table table;
        table.Hand("22234m56789s", "1s");
        Robot robot = table.MakeRobot(2);
        robot.ChoosingOutCard();
        const std::uint8_t expected[] = {0, 3, 3, 0, 0};
        for (int k = 1; k <= 5; ++k) EXPECT_EQ(robot.OutLevel(PAI_WAN, k), expected[k - 1]) << "position " << k;
    }
    // An eight-nine edge below level 4: 4 + the sevens seen.
    struct EdgeCase {
        const char* discards;
        std::uint8_t grade;
    } edges[] = {{"", 8}, {"77s", 10}};
    for (const EdgeCase& e : edges) {
        Table table;
        table.logic.AddDiscards(2, e.discards);
        table.Hand("123456789m5589s", "1s");  // bamboos 1 5 5 8 9 once the drawn tile is in
        Robot robot = table.MakeRobot(2);
        robot.ChoosingOutCard();
        EXPECT_EQ(robot.OutLevel(PAI_TIAO, 4), e.grade) << "sevens seen: " << e.discards;
        EXPECT_EQ(robot.OutLevel(PAI_TIAO, 5), e.grade) << "sevens seen: " << e.discards;
    }
}

// The grades and the discard the public passes give one tile at a time, and
// the choice among the grades: the highest, its first one or nine if any,
// else its first tile.
struct Grading {
    std::uint8_t level[PLAYING_SUIT_COUNT][CARD_LIST_SIZE] = {};
    std::uint8_t tile = INVALID_CARD;
};

Grading GradeTileByTile(Robot& robot, const PLAYER_DATA& player, const STAND_CARD* stand) {
    Grading g;
    std::uint8_t highest = 0;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = player.ShouCard[suit];
        bool used[CARD_LIST_SIZE] = {};
        g.level[suit][0] = list[0];
        robot.FindShunReference(list, used);
        robot.FindSanZhangReference(list, used);
        robot.FindDuiReference(list, used, g.level[suit]);
        robot.FindXiangJinReference(list, used, g.level[suit], stand);
        for (int k = 1; k <= list[0]; ++k) highest = std::max(highest, g.level[suit][k]);
    }
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        for (int k = 1; k <= player.ShouCard[suit][0]; ++k) {
            if (g.level[suit][k] != highest) continue;
            const std::uint8_t tile = player.ShouCard[suit][k];
            if (tile % 9 == 0 || tile % 9 == 8) {
                g.tile = tile;
                return g;
            }
            if (g.tile == INVALID_CARD) g.tile = tile;
        }
    }
    return g;
}

std::string ListText(const std::uint8_t* list) {
    std::string text;
    for (int k = 1; k <= list[0]; ++k) text += std::to_string(list[k]) + " ";
    return text;
}

// Random hands of one to three suits, most lists sorted as in play and some
// not, with random discards, melds and wall: the grades of every tile and the
// discard equal the passes', at the levels that count live tiles by what is
// seen and by the wall; so does a whole discard decision at level 2.
TEST(RobotBasicAI, GradesEqualTheTileByTilePassesOnRandomHands) {
    std::mt19937 random(20261224);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Table table;
    CGameLogical& logic = table.logic;
    for (int trial = 0; trial < 6000; ++trial) {
        // Discards, the wall and how far it is drawn.
        table.logic.ClearDiscards();
        for (int d = below(40); d > 0; --d)
            table.logic.AddDiscard(static_cast<std::uint8_t>(below(GAME_PLAYER)), static_cast<std::uint8_t>(below(27)));
        std::shuffle(logic.GetCardBuf(), logic.GetCardBuf() + ALL_CARD_COUNT, random);
        logic.m_nCountAllot = static_cast<std::uint8_t>(50 + below(58));
        // The hand: tiles of one to three suits, at most four of a code (now
        // and then six, as play never has them).
        const int suits = 1 + below(3);
        const int firstSuit = below(3);
        const int most = below(16) == 0 ? 6 : 4;
        int held[CARD_KINDS] = {};
        PLAYER_DATA& player = logic.GetPlayerData()[kSeat];
        for (auto& list : player.ShouCard) list[0] = 0;
        const int tiles = 1 + below(MAX_LIST_CARDS);
        for (int placed = 0; placed < tiles;) {
            const int code = ((firstSuit + below(suits)) % 3) * 9 + below(9);
            if (held[code] == most) continue;
            ++held[code];
            CGameLogical::ListInsert(player.ShouCard[code / 9], static_cast<std::uint8_t>(code));
            ++placed;
        }
        player.nShouCount = static_cast<std::uint8_t>(tiles);
        player.nMoCard = INVALID_CARD;
        const bool shuffled = below(8) == 0;
        if (shuffled) {
            std::uint8_t* list = player.ShouCard[firstSuit];
            if (list[0] >= 2) std::swap(list[1 + below(list[0])], list[1 + below(list[0])]);
        }
        STAND_CARD& stand = logic.GetStandCard()[kSeat];
        stand.nStandCount = static_cast<std::uint8_t>(below(3));
        for (int m = 0; m < stand.nStandCount; ++m) {
            stand.nStandType[m] = static_cast<std::uint8_t>(below(4));
            stand.nStandCard[m] = static_cast<std::uint8_t>(below(27));
        }
        const std::string hand = ListText(player.ShouCard[0]) + "| " + ListText(player.ShouCard[1]) + "| " +
                                 ListText(player.ShouCard[2]);
        for (std::uint8_t level : {2, 4}) {
            Robot robot = table.MakeRobot(level);
            const Grading expected = GradeTileByTile(robot, player, &stand);
            robot.BasicAI(kSeat, logic.GetPlayerData(), logic.GetStandCard());
            for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
                for (int k = 0; k <= player.ShouCard[suit][0]; ++k)
                    ASSERT_EQ(robot.OutLevel(suit, k), expected.level[suit][k])
                        << "level " << int(level) << " suit " << suit << " position " << k << ": " << hand;
            }
            ASSERT_EQ(robot.SelectedCard(), expected.tile) << "level " << int(level) << ": " << hand;
        }
        // The same hand as a discard decision at level 2 (sorted, as the
        // drawn tile goes in sorted; two suits at most and no melds, so no
        // tile of a third suit is thrown first).
        if (!shuffled && suits < 3 && tiles >= 2) {
            stand.nStandCount = 0;
            Robot robot = table.MakeRobot(2);
            const Grading expected = GradeTileByTile(robot, player, &stand);
            const int last = player.ShouCard[firstSuit][0] ? firstSuit : (firstSuit + 1) % 3;
            std::uint8_t* list = player.ShouCard[last];
            player.nMoCard = list[list[0]];
            CGameLogical::ListDelete(list, player.nMoCard);
            --player.nShouCount;
            robot.ChoosingOutCard();
            ASSERT_EQ(robot.SelectedCard(), expected.tile) << "decision: " << hand;
        }
    }
}

TEST(RobotLiveTiles, TableMeldsAndWall) {
    Table table;
    table.logic.AddDiscards(0, "5p5p");
    table.logic.AddDiscards(3, "5p1m");
    table.Hand("1m", "", {{STAND_PENG, "5p"}, {STAND_AN_GANG, "6p"}, {STAND_SHUN, "3p"}});
    Robot robot = table.MakeRobot();
    const STAND_CARD* stand = &table.logic.GetStandCard()[kSeat];
    EXPECT_EQ(robot.FindCountOfOutCardFromTableReference(Tile("5p")), 3);
    EXPECT_EQ(robot.FindCountOfOutCardFromStand(Tile("5p"), stand), 4);  // pung 3 + sequence 345p 1
    EXPECT_EQ(robot.FindCountOfOutCardFromStand(Tile("6p"), stand), 4);
    EXPECT_EQ(robot.FindCountOfOutCardFromStand(Tile("2p"), stand), 0);
    // The wall after InitData holds code i / 4 at position i; position m_nCountAllot is skipped.
    table.logic.m_nCountAllot = 20;  // positions 21..23 hold code 5
    EXPECT_EQ(robot.FindCountOfOutCardFromLeftReference(5), 3);
    EXPECT_EQ(robot.FindCountOfOutCardFromLeftReference(4), 0);
    table.logic.m_nCountAllot = 107;
    EXPECT_EQ(robot.FindCountOfOutCardFromLeftReference(26), 0);
}

// A run gathered from the undrawn wall, or from four seats' discards, and
// refilled between uses, against plain loops over random buffers (with
// invalid codes among the tiles), for random starts of the wall and numbers
// of discards, the empty ones included.
TEST(RobotLiveTiles, RunCountsEqualThePlainLoops) {
    std::mt19937 random(108);
    std::uint8_t wall[CARD_BUF_SIZE];
    std::uint8_t table[GAME_PLAYER][TABLE_CARD_SIZE];
    auto tile = [&] { return static_cast<std::uint8_t>(random() % 8 == 0 ? INVALID_CARD : random() % CARD_KINDS); };
    live_tiles::TileRun run;
    for (int trial = 0; trial < 400; ++trial) {
        for (auto& t : wall) t = tile();
        for (auto& row : table) {
            for (auto& t : row) t = tile();
        }
        const int from = trial < 2 ? ALL_CARD_COUNT * trial : static_cast<int>(random() % (ALL_CARD_COUNT + 1));
        int held[GAME_PLAYER];
        for (int& n : held) {
            n = trial == 0 ? 0 : trial == 1 ? TABLE_CARD_SIZE : static_cast<int>(random() % (TABLE_CARD_SIZE + 1));
        }
        for (int code = 0; code < CARD_KINDS; ++code) {
            const auto c = static_cast<std::uint8_t>(code);
            run.Clear();
            run.Append(wall + from, ALL_CARD_COUNT - from);
            run.Seal();
            int expected = 0;
            for (int i = from; i < ALL_CARD_COUNT; ++i) expected += wall[i] == c;
            ASSERT_EQ(run.Count(c), expected) << "wall from " << from << " code " << code;
            run.Clear();
            expected = 0;
            for (int seat = 0; seat < GAME_PLAYER; ++seat) {
                run.Append(table[seat], held[seat]);
                for (int i = 0; i < held[seat]; ++i) expected += table[seat][i] == c;
            }
            run.Seal();
            ASSERT_EQ(run.Count(c), expected) << "discards, code " << code;
        }
    }
}

}  // namespace
