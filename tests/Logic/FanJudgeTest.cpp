// Hand kinds, fan, hua zhu and the ready test.
#include <cstring>
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/common/LogicFixture.h"

namespace {

using namespace testing_logic;

// One row of a win table. The hand string holds only the concealed tiles, with exposed and kong
// sets in melds. The methods are compared whole and in order: the kind comes first, then the
// extras. The fan of a row with no methods is not checked.
struct KindCase {
    const char* note;
    const char* hand;
    std::vector<MeldSpec> melds;
    std::vector<std::uint8_t> methods;  // empty: no win
    int fan;
};

// Judges each row on a fresh logic, so no record carries over. JudgeHu has to run first, because
// it writes the method record that Methods and JudgeFan then read. After a judgement of no win
// there is nothing to compare, so the row ends there.
void ExpectKinds(const std::vector<KindCase>& cases, bool firstTurnDealer = false) {
    for (const KindCase& c : cases) {
        CGameLogical logic;
        SetSeat(logic, 0, c.hand, c.melds);
        // Seat 0 becomes the dealer on the first turn with no draw counted, which is what adds
        // method 41 to a win. Both fields must be set before JudgeHu.
        if (firstTurnDealer) {
            logic.m_bFirstTurn = 1;
            logic.m_nBanker = 0;
        }
        const int win = logic.JudgeHu(0);
        EXPECT_EQ(win, c.methods.empty() ? 0 : 1) << c.note << ": " << c.hand;
        if (!win) continue;
        EXPECT_EQ(Methods(logic, 0), c.methods) << c.note << ": " << c.hand;
        EXPECT_EQ(logic.JudgeFan(0), c.fan) << c.note << ": " << c.hand;
    }
}

TEST(HandKind, EachOfTheElevenKinds) {
    // Every row is a full 14 tiles without melds. Four of a kind appears only in the rows for
    // kinds 28 and 31, so each record has a single entry and the fan shown is that of the kind
    // alone.
    ExpectKinds({
        {"plain", "123m456m789m123s55s", {}, {21}, 1},
        {"all pungs", "111m222m333s444s55s", {}, {22}, 2},
        {"one suit", "123456789m11m234m", {}, {23}, 3},
        {"terminals in every set", "123m789m111s789s99s", {}, {24}, 3},
        {"seven pairs", "1122m3344s5566s99s", {}, {25}, 3},
        {"one-suit all pungs", "111222333444m55m", {}, {26}, 4},
        {"all pungs of 2, 5, 8", "222m555m888m22s555s", {}, {27}, 4},
        {"seven pairs with four of a kind", "1111m22m33s44s55s66s", {}, {28}, 4},
        {"one-suit seven pairs", "11223344556677p", {}, {29}, 5},
        {"one-suit terminals", "11122233378999m", {}, {30}, 5},
        {"one-suit seven pairs with four of a kind", "11112233445566p", {}, {31}, 6},
    });
}

TEST(HandKind, PrecedenceAndExtras) {
    // Each 48 (root) and each 49 (kong) adds one fan to the kind: terminals with both give 3 + 1 +
    // 1 = 5, and all pungs with two kongs give 2 + 1 + 1 = 4. A pung meld plus one concealed tile
    // is no root: 5m in the row "melds decide the suit" is held four times, yet the record is only
    // 23.
    ExpectKinds({
        // a second four of a kind in dragon seven pairs is still a root
        {"dragon with two fours", "11112222334455p", {}, {31, 48}, 7},
        // one-suit all pungs of 2, 5, 8 is kind 7, not 6 (a fifth 2m only to reach the shape)
        {"one-suit 2-5-8 pungs", "555888m22m", {{STAND_PENG, "2m"}, {STAND_PENG, "5m"}}, {27}, 4},
        {"2-5-8 pungs with a meld", "222m555m888m22s", {{STAND_PENG, "5s"}}, {27}, 4},
        {"terminals with a concealed kong and a root", "111123m789s99s", {{STAND_AN_GANG, "1s"}}, {24, 48, 49}, 5},
        {"melds decide the suit", "123m456m789m11m", {{STAND_PENG, "5m"}}, {23}, 3},
        {"melds break one suit", "123m456m789m11m", {{STAND_PENG, "5s"}}, {21}, 1},
        {"seven pairs need no melds", "11223344m55m", {{STAND_PENG, "9m"}}, {}, 0},
        {"all pungs with melds", "11m", {{STAND_PENG, "3m"}, {STAND_MING_GANG, "4m"}, {STAND_WAN_GANG, "5s"}, {STAND_PENG, "6s"}},
         {22, 49, 49}, 4},
        {"one-suit plain with a root", "111123m456789m99m", {}, {23, 48}, 4},
    });
}

// The limit applies to the sum that JudgeFan returns. The record still lists both methods, 29 and
// 41.
TEST(HandKind, CapAtNineFan) {
    // A heavenly one-suit seven pairs: 5 + 6 = 11, answered as 9.
    ExpectKinds({{"heavenly one-suit seven pairs", "11223344556677p", {}, {29, 41}, 9}}, true);
}

// The record is filled by hand, without tiles or JudgeHu, so JudgeFan must work from the record
// alone. An unknown extra makes the whole answer 0 and does not just drop out of the sum; the same
// kind with an accepted extra then gives 9.
TEST(JudgeFan, RejectsUnknownMethods) {
    engine::LogCapture capture;
    CGameLogical logic;
    HU_CURT& record = logic.GetHuCurt()[0];
    record.nMethodCount = 2;
    record.nMethod[0] = METHOD_QI_DUI;
    record.nMethod[1] = METHOD_RESERVED_ZIMO;
    EXPECT_EQ(logic.JudgeFan(0), 0);
    EXPECT_TRUE(capture.Contains("未知的附加胡类型44, 发生在ScoreOneHuCal"));

    record.nMethod[1] = METHOD_RESERVED_DI_HU;
    EXPECT_EQ(logic.JudgeFan(0), 9);

    // Lines() is compared with the full log below, so the line from the first refusal has to go.
    capture.Clear();
    // The kinds run from 21 to 31, so 20 lies just below them. The second entry is still the
    // accepted extra, which leaves the kind as the only reason for the 0.
    record.nMethod[0] = 20;
    EXPECT_EQ(logic.JudgeFan(0), 0);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"未知的胡类型 发生在ScoreOneHuCal",
                                                         "m_HuCurt[nWinChair].nMethod[0] == 20"}));
}

TEST(RankTests, Table) {
    struct Case { const char* tile; int yaoJiu, yaoQi, is456, is258; };
    const Case cases[] = {
        {"1m", 1, 1, 0, 0}, {"9m", 1, 0, 0, 0}, {"7s", 0, 1, 0, 0}, {"4p", 0, 0, 1, 0},
        {"5p", 0, 0, 1, 1}, {"6s", 0, 0, 1, 0}, {"2m", 0, 0, 0, 1}, {"8s", 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        const std::uint8_t tile = Tile(c.tile);
        EXPECT_EQ(CGameLogical::IsYaoJiu(tile), c.yaoJiu) << c.tile;
        EXPECT_EQ(CGameLogical::IsYaoQi(tile), c.yaoQi) << c.tile;
        EXPECT_EQ(CGameLogical::Is456(tile), c.is456) << c.tile;
        EXPECT_EQ(CGameLogical::Is258(tile), c.is258) << c.tile;
    }
    // Tile codes run from 0 to 26, three suits of nine ranks, so 27 is the first code out of
    // range. Each call answers 0 and logs one line, and the lines are compared in call order.
    engine::LogCapture capture;
    EXPECT_EQ(CGameLogical::IsYaoJiu(27), 0);
    EXPECT_EQ(CGameLogical::IsYaoQi(27), 0);
    EXPECT_EQ(CGameLogical::Is456(27), 0);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"错误的牌类型，发生在IsYaoJiu", "错误的牌类型，发生在IsYaoJiu",
                                                         "错误的牌类型，发生在Is456()"}));
}

// Each list is one suit judged alone, and an empty one passes so that an unused suit does not
// spoil a hand. 11122233378999m passes only as 123 three times, 789 and the pair 99; read as
// pungs, 222 and 333 would have no terminal. The result does not tell whether a pair was used: 11m
// and 999m both give 1.
TEST(ListJudgeYaoJiu, Table) {
    const std::pair<const char*, int> cases[] = {
        {"", 1}, {"1m", 0}, {"11m", 1}, {"55m", 0}, {"999m", 1}, {"123m", 1}, {"789m", 1}, {"234m", 0},
        {"1111m", 0}, {"11123m", 1}, {"12399m", 1}, {"11789m", 1}, {"111789m", 1}, {"123345m", 0},
        {"11122233378999m", 1},
    };
    for (auto [tiles, expected] : cases) {
        auto list = List(tiles);
        EXPECT_EQ(CGameLogical::ListJudgeYaoJiu(list.data()), expected) << tiles;
    }
}

TEST(HuaZhu, SuitsHeldAndTheMissingSuit) {
    struct Case { const char* hand; std::vector<MeldSpec> melds; bool rule; std::uint8_t missing; int queYiMen, huaZhu; };
    const std::vector<Case> cases = {
        {"123m456s789p1122p", {}, false, 255, 0, 1},       // three suits, rule off
        {"123m456m789m1122s", {}, false, 255, 1, 0},
        {"123m456m789m11s", {{STAND_PENG, "5p"}}, false, 255, 0, 1},  // a meld counts
        {"123m456m789m112s3p", {}, false, 255, 0, 1},
        {"123m456m789m1122s", {}, true, PAI_TIAO, 1, 1},   // holds its declared suit
        {"123m456m789m1122s", {}, true, PAI_TONG, 1, 0},
        {"1234567891111m", {}, true, PAI_WAN, 1, 1},
    };
    for (const Case& c : cases) {
        CGameLogical logic;
        logic.m_bDingQue = c.rule;
        SetSeat(logic, 0, c.hand, c.melds);
        // The first field says whether a suit was declared and the second which one. A missing
        // value of 255 stands for no declaration and gives {0, 255}.
        logic.GetDingQue()[0] = {static_cast<std::uint8_t>(c.missing != 255), c.missing};
        EXPECT_EQ(logic.JudgeQueYimen(0), c.queYiMen) << c.hand;
        EXPECT_EQ(logic.JudgeHuaZhu(0), c.huaZhu) << c.hand;
    }
}

// The counted entries of seat 0's suit lists and its drawn tile (slots past a
// count are not cleared by deletes and may differ).
std::vector<std::uint8_t> Hand(CGameLogical& logic) {
    const PLAYER_DATA& player = logic.GetPlayerData()[0];
    // The drawn tile is included even when it is INVALID_CARD, so a tile left behind in that slot
    // shows up in the comparison.
    std::vector<std::uint8_t> out{player.nMoCard};
    // list[0] is the number of tiles and the tiles start at list[1].
    for (const auto& list : player.ShouCard) out.insert(out.end(), list, list + 1 + list[0]);
    return out;
}

TEST(JudgeDajiao, BestFanOfAWaitingHand) {
    const std::pair<const char*, int> cases[] = {
        {"123m456m789m23s55s", 1},
        {"1112345678999m", 4},  // one suit plus a root on 1m or 9m
        {"123m456m789m13s59s", 0},
        {"1122334455667m", 5},
    };
    // The answer is the highest fan over all waits, or 0 for a hand that is not ready. For
    // 1112345678999m, a 1m gives 111 123 456 789 99: one suit 3 plus a root 1 makes 4, while a
    // wait such as 5m is worth only 3.
    for (auto [hand, best] : cases) {
        CGameLogical logic;
        SetSeat(logic, 0, hand);
        auto before = Hand(logic);
        EXPECT_EQ(logic.JudgeDajiao(0), best) << hand;
        EXPECT_EQ(Hand(logic), before) << hand;
    }
}

TEST(JudgeDajiao, FourteenTilesTakeTheBestDiscard) {
    CGameLogical logic;
    // Discarding 8s waits on 7m for one-suit seven pairs (5 fan); discarding
    // 7m waits on 8s for seven pairs in two suits (3 fan).
    SetSeat(logic, 0, "1122334455667m");
    logic.GetPlayerData()[0].nMoCard = Tile("8s");
    auto before = Hand(logic);
    EXPECT_EQ(logic.JudgeDajiao(0), 5);
    EXPECT_EQ(Hand(logic), before);

    // These are the 13 tiles that discarding 7m leaves above, now with no drawn tile. They are
    // worth 3 by themselves, so the 5 before shows that the better discard was taken.
    SetSeat(logic, 0, "112233445566m8s");
    logic.GetPlayerData()[0].nMoCard = INVALID_CARD;
    EXPECT_EQ(logic.JudgeDajiao(0), 3);

    SetSeat(logic, 0, "1357m2468s13579p");
    logic.GetPlayerData()[0].nMoCard = Tile("9m");
    EXPECT_EQ(logic.JudgeDajiao(0), 0);
}

}  // namespace
