// The kong helpers: which tiles a seat may kong after its draw, and whether a
// tile completes one of its pungs.
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/KongCards.h"
#include "tests/common/LogicFixture.h"

namespace {

using testing_logic::MeldSpec;
using testing_logic::Tile;

// Sets up one seat of a fresh game at a time and checks which kongs KongCards finds for it. The
// table test puts the drawn tile in nMoCard, apart from the hand, and compares the whole array
// from GetAGEnableCards: fours held in hand come first in tile code order, then pungs that a held
// or drawn tile can raise. The second test asks IsWangGangCard about single tiles against one
// fixed set of melds.
constexpr std::uint8_t kSeat = 1;

TEST(KongCards, KongCandidatesInOrderOfPreference) {
    struct Case {
        const char* name;
        const char* hand;
        const char* drawn;
        std::vector<MeldSpec> melds;
        bool added;
        std::vector<const char*> expected;
    } cases[] = {
        {"three in hand, fourth drawn", "555p12m46m789m1s", "5p", {}, true, {"5p"}},
        {"three in hand, other tile drawn", "555p12m46m789m1s", "6p", {}, true, {}},
        {"four in hand", "1111m46m789m12s", "6p", {}, false, {"1m"}},
        {"two fours, suit order", "2222s1111m789m", "6p", {}, false, {"1m", "2s"}},
        {"added kong of the drawn tile last", "1111m46m789m", "7s", {{STAND_PENG, "7s"}}, true, {"1m", "7s"}},
        {"added kong of a hand tile in suit order", "1111m7s46p", "9p", {{STAND_PENG, "7s"}}, true, {"1m", "7s"}},
        {"added kongs not allowed", "1m46m789m", "7s", {{STAND_PENG, "7s"}}, false, {}},
    };
    for (const Case& c : cases) {
        CGameLogical logic;
        testing_logic::SetSeat(logic, kSeat, c.hand, c.melds);
        logic.GetPlayerData()[kSeat].nMoCard = Tile(c.drawn);
        const auto cards = KongCards::GetAGEnableCards(logic.GetPlayerData()[kSeat], logic.GetStandCard()[kSeat], c.added);
        KongCards::Cards expected;
        // Slots without a candidate must hold INVALID_CARD, so a surplus tile anywhere in the
        // array fails the comparison, and an empty expected list means no kong at all.
        expected.fill(INVALID_CARD);
        for (size_t i = 0; i < c.expected.size(); ++i) expected[i] = Tile(c.expected[i]);
        EXPECT_EQ(cards, expected) << c.name;
    }
}

TEST(KongCards, OnlyAPungTakesTheFourthTile) {
    CGameLogical logic;
    testing_logic::SetSeat(logic, kSeat, "1m",
                           {{STAND_MING_GANG, "2m"}, {STAND_AN_GANG, "3m"}, {STAND_SHUN, "4m"}, {STAND_PENG, "7s"}});
    const STAND_CARD stand = logic.GetStandCard()[kSeat];
    EXPECT_TRUE(KongCards::IsWangGangCard(Tile("7s"), stand));
    // 2m and 3m are already kongs, 4m belongs to a chow, 5m is in no meld and 1m lies only in the
    // hand.
    for (const char* tile : {"2m", "3m", "4m", "5m", "1m"})
        EXPECT_FALSE(KongCards::IsWangGangCard(Tile(tile), stand)) << tile;
    STAND_CARD counted = stand;
    counted.nStandCount = 3;  // the pung lies past the count
    EXPECT_FALSE(KongCards::IsWangGangCard(Tile("7s"), counted));
}

}  // namespace
