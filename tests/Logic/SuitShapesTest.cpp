// The per-suit tables against the literal searches they are generated from,
// on every suit count vector (each rank 0 to 4 times, at most 14 tiles), read
// through the same path as the rules engine reads a seat's suit list.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/SuitShapes.h"
#include "Classes/Logic/TileNotation.h"
#include "tests/common/LogicFixture.h"

namespace {

using namespace suit_shapes;

// Calls `check(counts, total)` for every count vector of at most 14 tiles.
template <typename Check>
long ForEveryVector(Check check) {
    std::array<int, kRanks> counts{};
    long vectors = 0;
    for (;;) {
        int total = 0;
        for (int c : counts) total += c;
        if (total <= kMaxTiles) {
            check(counts, total);
            ++vectors;
        }
        int rank = 0;
        while (rank < kRanks && ++counts[static_cast<size_t>(rank)] > 4) counts[static_cast<size_t>(rank++)] = 0;
        if (rank == kRanks) return vectors;
    }
}

std::array<std::uint8_t, CARD_LIST_SIZE + 1> ListOf(const std::array<int, kRanks>& counts, int suit) {
    std::array<std::uint8_t, CARD_LIST_SIZE + 1> list{};
    list.fill(INVALID_CARD);
    int at = 1;
    for (int rank = 0; rank < kRanks; ++rank)
        for (int k = 0; k < counts[static_cast<size_t>(rank)]; ++k) list[static_cast<size_t>(at++)] = static_cast<std::uint8_t>(suit * 9 + rank);
    list[0] = static_cast<std::uint8_t>(at - 1);
    return list;
}

std::string Describe(const std::uint8_t* list) {
    return "\"" + notation::FormatTiles(std::vector<std::uint8_t>(list + 1, list + 1 + list[0])) + "\"";
}

TEST(SuitShapes, EveryCountVectorAnswersAsTheSearches) {
    CGameLogical logic;  // for the root walk of a seat
    long wins = 0;
    const long vectors = ForEveryVector([&](const std::array<int, kRanks>& counts, int total) {
        const int suit = static_cast<int>((counts[0] + 2 * counts[4] + counts[8]) % 3);  // every suit gets its share
        const auto list = ListOf(counts, suit);
        std::uint32_t key = 0;
        Shape shape{};
        ASSERT_TRUE(ShapeOfList(list.data(), suit, &key, &shape)) << Describe(list.data());
        const std::string what = Describe(list.data());

        std::uint8_t pair = 0;
        const int normal = CGameLogical::ListJudgeNormal32(list.data(), &pair);
        ASSERT_EQ(Normal(shape), normal) << what;
        if (normal == 2) {
            ASSERT_EQ(suit * 9 + PairRank(shape), pair) << what;
        }
        wins += normal != 0;
        std::uint8_t pungPair = 0;
        ASSERT_EQ(PengPeng(shape), CGameLogical::ListJudgePengPeng(list.data(), &pungPair)) << what;
        ASSERT_EQ(Dui(shape), CGameLogical::ListJudgeDui(list.data()) == 1) << what;
        ASSERT_EQ(YaoJiu(shape), CGameLogical::ListJudgeYaoJiu(list.data()) == 1) << what;
        bool has456 = false;
        bool only258 = true;
        for (int i = 1; i <= total; ++i) {
            has456 = has456 || CGameLogical::Is456(list[static_cast<size_t>(i)]);
            only258 = only258 && CGameLogical::Is258(list[static_cast<size_t>(i)]);
        }
        ASSERT_EQ(Has456(shape), has456) << what;
        ASSERT_EQ(Only258(shape), only258) << what;
        std::memcpy(logic.GetPlayerData()[0].ShouCard[0], list.data(), CARD_LIST_SIZE);
        ASSERT_EQ(Roots(shape), logic.JudgeGen(0)) << what;
        // The ranks whose tile completes the list.
        for (int rank = 0; rank < kRanks; ++rank) {
            bool completes = false;
            if (counts[static_cast<size_t>(rank)] < 4 && total < kMaxTiles) {
                auto more = list;
                CGameLogical::ListInsert(more.data(), static_cast<std::uint8_t>(suit * 9 + rank));
                completes = CGameLogical::ListJudgeNormal32(more.data(), &pair) != 0;
                // The key of one more tile indexes that list's shape.
                std::uint32_t moreKey = 0;
                Shape moreShape{};
                ASSERT_TRUE(ShapeOfList(more.data(), suit, &moreKey, &moreShape));
                ASSERT_EQ(moreKey, key + kRankKey[static_cast<size_t>(rank)]);
                ASSERT_EQ(moreShape.bits, ShapeAt(Index(moreKey, total + 1)).bits);
            }
            ASSERT_EQ((Completions(shape) >> rank & 1u) != 0, completes) << what << " and rank " << rank + 1;
        }
    });
    EXPECT_EQ(vectors, kShapeCount);
    EXPECT_GT(wins, 20000);
}

// Lists the tables do not describe are left to the searches.
TEST(SuitShapes, ListsOutsideTheTablesAreNotIndexed) {
    struct Case {
        std::vector<std::uint8_t> list;  // count byte first
        int suit;
    } cases[] = {
        {{3, 1, 0, 2}, 0},                                      // unsorted
        {{5, 4, 4, 4, 4, 4}, 0},                                // five of a tile
        {{3, 7, 8, 9}, 0},                                      // a bamboo in the character list
        {{2, 17, 18}, 1},                                       // a dot in the bamboo list
        {{2, 26, 200}, 2},                                      // no tile code
        {{15, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}, 0},  // fifteen tiles
        {{200, 1, 2, 3}, 0},                                    // a count no list has
        {{2, 8, 9}, 0},
    };
    for (const Case& c : cases) {
        std::uint8_t list[CARD_LIST_SIZE + 2] = {};
        std::copy(c.list.begin(), c.list.end(), list);
        std::uint32_t key = 0;
        Shape shape{};
        EXPECT_FALSE(ShapeOfList(list, c.suit, &key, &shape)) << static_cast<int>(c.list[1]);
    }
    // The slots past the count are left as deletes leave them: never read as tiles.
    const std::uint8_t clean[CARD_LIST_SIZE + 1] = {3, 2, 2, 7, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    const std::uint8_t left[CARD_LIST_SIZE + 1] = {3, 2, 2, 7, 1, 200, 9, 0, 26, 3, 3, 3, 3, 3, 3, 3};
    std::uint32_t cleanKey = 0, leftKey = 0;
    Shape cleanShape{}, leftShape{};
    ASSERT_TRUE(ShapeOfList(clean, 0, &cleanKey, &cleanShape));
    ASSERT_TRUE(ShapeOfList(left, 0, &leftKey, &leftShape));
    EXPECT_EQ(leftKey, cleanKey);
    EXPECT_EQ(leftShape.bits, cleanShape.bits);
    // Keys whose counts do not add up to the tiles are refused too.
    EXPECT_EQ(Index(5, 5), -1);  // five ones carry into one two
    EXPECT_EQ(Index(0, 0), 0);
    EXPECT_EQ(Index(kKeyLimit, 1), -1);
    EXPECT_EQ(Index(1, 15), -1);
}

}  // namespace
