// Tiles, seats, card lists, records and the compact notation.
#include <algorithm>
#include <random>
#include <type_traits>

#include <gtest/gtest.h>

#include "Classes/Logic/ListSteps.h"
#include "engine/base/Log.h"
#include "tests/common/LogicFixture.h"

namespace {

using testing_logic::List;
using testing_logic::Tiles;

// A code is suit * 9 + rank - 1, so 17 is 1 * 9 + 8, which reads as suit 1, rank 9. The cases are
// the lowest and highest code of each suit, where an off-by-one in the division would show.
TEST(Tiles, SuitAndRank) {
    struct Case { int code; int suit; int rank; };
    const Case cases[] = {{0, 0, 1}, {8, 0, 9}, {9, 1, 1}, {17, 1, 9}, {18, 2, 1}, {26, 2, 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(CGameLogical::GetCardType(static_cast<std::uint8_t>(c.code)), c.suit) << c.code;
        EXPECT_EQ(CGameLogical::GetCardValue(static_cast<std::uint8_t>(c.code)), c.rank) << c.code;
    }
}

// The two getters fail differently: GetCardType answers 255 and logs two lines, GetCardValue
// answers -1 and logs nothing.
TEST(Tiles, InvalidCodeLogsForTypeOnly) {
    engine::LogCapture capture;
    EXPECT_EQ(CGameLogical::GetCardType(27), 255);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"nCard wrong in GetCardType", "nCard == 27"}));
    // Without this the two lines logged by GetCardType would still be held, and the last check
    // could not show that GetCardValue is silent.
    capture.Clear();
    EXPECT_EQ(CGameLogical::GetCardValue(27), -1);
    EXPECT_EQ(CGameLogical::GetCardValue(255), -1);
    EXPECT_TRUE(capture.Lines().empty());
}

// AntiClock steps one seat down and wraps from 0 to 3, while ChairTo counts upwards from its first
// seat to its second, modulo 4. From 3 to 0 is therefore 1, although AntiClock needs three steps
// for the same way.
TEST(Seats, TurnOrderAndDistance) {
    EXPECT_EQ(CGameLogical::AntiClock(0), 3);
    EXPECT_EQ(CGameLogical::AntiClock(1), 0);
    EXPECT_EQ(CGameLogical::AntiClock(3), 2);
    EXPECT_EQ(CGameLogical::ChairTo(3, 0), 1);
    EXPECT_EQ(CGameLogical::ChairTo(0, 3), 3);
    EXPECT_EQ(CGameLogical::ChairTo(2, 2), 0);
    EXPECT_TRUE(CGameLogical::IsValidChair(3));
    EXPECT_FALSE(CGameLogical::IsValidChair(4));
    EXPECT_FALSE(CGameLogical::IsValidChair(255));
}

// Builds the layout the list functions work on: the count in slot 0, the tiles from slot 1,
// INVALID_CARD in the rest. The tiles are copied in the order given and without a size check, so a
// caller passes at most CARD_LIST_SIZE - 1 of them, ascending where the test needs that.
std::vector<std::uint8_t> Counted(std::vector<std::uint8_t> tiles) {
    std::vector<std::uint8_t> list(CARD_LIST_SIZE, INVALID_CARD);
    list[0] = static_cast<std::uint8_t>(tiles.size());
    std::copy(tiles.begin(), tiles.end(), list.begin() + 1);
    return list;
}

// Cuts the list at its count byte, so comparisons made through it ignore whatever the slots past
// the count hold.
std::vector<std::uint8_t> Entries(const std::vector<std::uint8_t>& list) {
    return std::vector<std::uint8_t>(list.begin() + 1, list.begin() + 1 + list[0]);
}

TEST(CardList, InsertKeepsAscendingOrder) {
    auto list = Counted({2, 5, 7});
    // The return value is the new count. A tile already in the list is added again beside its
    // copy, not dropped.
    EXPECT_EQ(CGameLogical::ListInsert(list.data(), 5), 4);
    EXPECT_EQ(Entries(list), (std::vector<std::uint8_t>{2, 5, 5, 7}));
    // The two ends: 0 has to move every entry up, 8 goes behind the last one without moving any.
    EXPECT_EQ(CGameLogical::ListInsert(list.data(), 0), 5);
    EXPECT_EQ(CGameLogical::ListInsert(list.data(), 8), 6);
    EXPECT_EQ(Entries(list), (std::vector<std::uint8_t>{0, 2, 5, 5, 7, 8}));

    auto empty = Counted({});
    EXPECT_EQ(CGameLogical::ListInsert(empty.data(), 4), 1);
    EXPECT_EQ(Entries(empty), (std::vector<std::uint8_t>{4}));
}

TEST(CardList, DeleteRemovesOneOrLogs) {
    engine::LogCapture capture;
    auto list = Counted({2, 5, 5, 7});
    CGameLogical::ListDelete(list.data(), 5);
    EXPECT_EQ(Entries(list), (std::vector<std::uint8_t>{2, 5, 7}));
    EXPECT_TRUE(capture.Lines().empty());

    // A miss must leave the whole buffer as it was, count and unused slots included, so the full
    // vectors are compared here and not just their entries.
    auto before = list;
    CGameLogical::ListDelete(list.data(), 4);
    EXPECT_EQ(list, before);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"Cant fine the card when delete card\n"});

    // An empty list has its own message, and its count must stay 0: a decrement would wrap the
    // byte to 255.
    capture.Clear();
    auto empty = Counted({});
    CGameLogical::ListDelete(empty.data(), 4);
    EXPECT_EQ(empty[0], 0);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"buffer len cant be 0"});
}

// Insert and delete against the entry loops (the references of ListSteps.h),
// on every count, sorted or not, whatever lies past the count: the whole
// buffer must match.
TEST(CardList, InsertAndDeleteMatchTheEntryLoops) {
    auto insert = list_steps::InsertReference;
    auto remove = list_steps::DeleteReference;
    // Many rounds delete a tile that is absent or use an empty list, and ListDelete logs both. The
    // capture collects those lines; this test does not compare them.
    engine::LogCapture capture;
    // The seed is fixed, so the round number in a failure message leads back to the same buffer
    // and tile on every run.
    std::mt19937 random(23);
    for (int round = 0; round < 60000; ++round) {
        std::vector<std::uint8_t> given(CARD_LIST_SIZE);
        const bool wide = round % 3 == 0;  // any byte, else a few nearby codes
        // With only the codes 0 to 5, duplicates and successful deletes are frequent; over the
        // full byte range most deletes would miss.
        for (std::uint8_t& b : given) b = static_cast<std::uint8_t>(wide ? random() % 256 : random() % 6);
        // Set after the random fill, which also wrote slot 0: a random count could reach 255 and
        // point far outside the buffer. The remainder walks through every count from 0 to
        // MAX_LIST_CARDS.
        given[0] = static_cast<std::uint8_t>(round % (MAX_LIST_CARDS + 1));
        // Odd rounds sort only the counted entries; the slots behind them keep their random bytes.
        if (round % 2) std::sort(given.begin() + 1, given.begin() + 1 + given[0]);
        const auto tile = static_cast<std::uint8_t>(wide ? random() % 256 : random() % 6);
        // A full list has no slot left for another tile, so insertion is skipped there, while
        // deletion below runs on every count.
        if (given[0] < MAX_LIST_CARDS) {
            std::uint8_t fast[CARD_LIST_SIZE], slow[CARD_LIST_SIZE];
            std::copy(given.begin(), given.end(), fast);
            std::copy(given.begin(), given.end(), slow);
            ASSERT_EQ(CGameLogical::ListInsert(fast, tile), insert(slow, tile));
            ASSERT_TRUE(std::equal(fast, fast + CARD_LIST_SIZE, slow)) << "insert, round " << round;
        }
        // Fresh copies of the given buffer, so the delete comparison does not depend on what the
        // insert did.
        std::uint8_t fast[CARD_LIST_SIZE], slow[CARD_LIST_SIZE];
        std::copy(given.begin(), given.end(), fast);
        std::copy(given.begin(), given.end(), slow);
        CGameLogical::ListDelete(fast, tile);
        remove(slow, tile);
        ASSERT_TRUE(std::equal(fast, fast + CARD_LIST_SIZE, slow)) << "delete, round " << round;
    }
}

TEST(CardList, FindCountsCopiesWithinTheCount) {
    auto list = Counted({3, 3, 3, 3, 9});
    EXPECT_EQ(CGameLogical::ListFind(list.data(), 3), 4);
    EXPECT_EQ(CGameLogical::ListFind(list.data(), 9), 1);
    // The 9 sits in slot 5, so lowering the count to 4 hides it although its byte is still there.
    list[0] = 4;  // slots past the count do not count
    EXPECT_EQ(CGameLogical::ListFind(list.data(), 9), 0);

    // Every count 0 to 14 (and one past), on lists of few codes, whatever lies past the count.
    std::mt19937 random(91);
    for (int round = 0; round < 20000; ++round) {
        // The count goes up to 15 here, and the double size keeps that slot inside the array with
        // random bytes following it.
        std::uint8_t bytes[2 * CARD_LIST_SIZE];
        // With four codes the slots past the count often hold the searched tile, so a search that
        // runs too far gives a wrong total.
        for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random() % 4);
        bytes[0] = static_cast<std::uint8_t>(round % 16);
        const auto tile = static_cast<std::uint8_t>(random() % 4);
        int expected = 0;
        for (int i = 1; i <= bytes[0]; ++i) expected += bytes[i] == tile;
        ASSERT_EQ(CGameLogical::ListFind(bytes, tile), expected) << "count " << int{bytes[0]};
    }
}

TEST(CardList, SortMatchesStandardSort) {
    // ListSort takes bare tiles and a length, with no count byte in front. As unsigned bytes, 255
    // entries end up behind all real tiles.
    std::uint8_t given[] = {7, 255, 2, 2};
    CGameLogical::ListSort(given, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(given, given + 4), (std::vector<std::uint8_t>{2, 2, 7, 255}));

    std::mt19937 random(7);
    for (int round = 0; round < 500; ++round) {
        // Lengths run from 0 to 19, so the empty range is covered as well.
        std::vector<std::uint8_t> values(random() % 20);
        for (auto& v : values) v = static_cast<std::uint8_t>(random() % 2 ? random() % 27 : 255);
        auto expected = values;
        std::sort(expected.begin(), expected.end());
        CGameLogical::ListSort(values.data(), static_cast<int>(values.size()));
        ASSERT_EQ(values, expected);
    }
}

// The using-declaration makes the score table public in this struct, so the test can write single
// cells directly.
struct RecordProbe : CGameLogical {
    using CGameLogical::m_llGangScore;
};

TEST(Records, GangScoreIsTheDiagonal) {
    RecordProbe logic;
    logic.m_llGangScore[0][0] = 12;
    logic.m_llGangScore[1][1] = -6;
    // An off-diagonal cell: 99 must not turn up in the result or be added to a seat's 12 or -6.
    logic.m_llGangScore[0][1] = 99;
    const std::int64_t* diagonal = logic.GetGangScore();
    EXPECT_EQ(diagonal[0], 12);
    EXPECT_EQ(diagonal[1], -6);
    logic.m_llGangScore[2][0] = 50;
    logic.m_llGangScore[3][3] = 18;
    // Asked again after the cells changed, since the test does not assume that the earlier pointer
    // follows them. Seat 2 still reads 0 because its 50 lies off the diagonal.
    diagonal = logic.GetGangScore();
    EXPECT_EQ(diagonal[2], 0);
    EXPECT_EQ(diagonal[3], 18);
}

// A reader holding a const CGameLogical& sees every record through the same
// accessor names, and cannot change them.
template <typename Accessor>
constexpr bool ReadOnly = std::is_const_v<std::remove_pointer_t<Accessor>>;

TEST(Records, ConstReadersUseTheSameAccessors) {
    CGameLogical logic;
    logic.GetPlayerData()[2].nMoCard = 7;
    logic.GetHuList(1)[0] = 3;
    const CGameLogical& view = logic;
    // Checked while compiling: decltype does not run the call, it only shows which overload a
    // const object gets. An accessor that handed out a writable pointer here would stop the build.
    static_assert(ReadOnly<decltype(view.GetPlayerData())>);
    static_assert(ReadOnly<decltype(view.GetStandCard())>);
    static_assert(ReadOnly<decltype(view.GetCardBuf())>);
    static_assert(ReadOnly<decltype(view.GetChooseBuf(0))>);
    static_assert(ReadOnly<decltype(view.GetDingQue())>);
    static_assert(ReadOnly<decltype(view.GetTableCards(0))>);
    static_assert(ReadOnly<decltype(view.GetHuList(0))>);
    static_assert(ReadOnly<decltype(view.GetScore())>);
    static_assert(ReadOnly<decltype(view.GetHuCurt())>);
    static_assert(ReadOnly<decltype(view.GetNumFan())>);
    static_assert(ReadOnly<decltype(view.GetGangScore())>);
    static_assert(ReadOnly<decltype(view.GetHuaZhuScore())>);
    static_assert(ReadOnly<decltype(view.GetDaJiaoScore())>);
    static_assert(ReadOnly<decltype(view.GetSetWinScore())>);
    // The same arrays, read in place.
    EXPECT_EQ(&view.GetPlayerData()[2], &logic.GetPlayerData()[2]);
    EXPECT_EQ(view.GetPlayerData()[2].nMoCard, 7);
    EXPECT_EQ(view.GetHuList(1)[0], 3);
    // The last slot of the untouched wall: 107 / 4 is 26, the highest tile code.
    EXPECT_EQ(view.GetCardBuf()[107], 26);
}

TEST(Records, InitialState) {
    CGameLogical logic;
    for (std::uint8_t seat = 0; seat < 4; ++seat) {
        const PLAYER_DATA& player = logic.GetPlayerData()[seat];
        EXPECT_EQ(player.nMoCard, INVALID_CARD);
        EXPECT_EQ(player.bCanChoose, 1);
        for (const auto& list : player.ShouCard) {
            EXPECT_EQ(list[0], 0);
            // Starts behind the count byte, which is 0 and not 255 in an empty list.
            EXPECT_TRUE(std::all_of(list + 1, list + CARD_LIST_SIZE, [](std::uint8_t v) { return v == 255; }));
        }
        const HU_CURT& record = logic.GetHuCurt()[seat];
        EXPECT_EQ(record.nHuCard, 255);
        EXPECT_EQ(record.nReserved, 255);
        EXPECT_EQ(record.nMethodCount, 0);
        EXPECT_EQ(logic.GetDingQue()[seat].nQueType, 255);
        EXPECT_EQ(logic.GetStandCard()[seat].nTakeCard[0], 255);
    }
    // The wall in order holds every code four times.
    for (int i = 0; i < ALL_CARD_COUNT; ++i) EXPECT_EQ(logic.GetCardBuf()[i], i / 4);
    EXPECT_EQ(logic.m_OutCard.nCard, 255);
    EXPECT_EQ(logic.m_nCurrentChair, 255);
}

TEST(Records, MethodTable) {
    struct Case { std::uint8_t code; int fan; const char* text; };
    const Case cases[] = {
        {21, 1, "平胡1番"}, {22, 2, "碰碰胡2番"}, {25, 3, "七对3番"}, {27, 4, "将碰4番"},
        {30, 5, "清幺九5番"}, {31, 6, "青龙七对6番"}, {41, 6, "天胡6番"}, {43, 6, "地胡6番"},
        {46, 1, "杠炮1番"}, {49, 1, "杠1番"}, {44, 0, "自摸加番1番"}, {50, 0, ""},
    };
    // The fan value and the text are checked separately because one does not follow from the
    // other: code 44 has fan 0 while its text ends in 1番. The codes are cast to int since a byte
    // would be printed as a character.
    for (const Case& c : cases) {
        EXPECT_EQ(MethodFan(c.code), c.fan) << int(c.code);
        EXPECT_STREQ(MethodText(c.code), c.text) << int(c.code);
    }
}

TEST(Notation, RoundTripsAndNormalises) {
    struct Case { const char* text; const char* normal; };
    const Case cases[] = {
        {"123m456s789p", "123m456s789p"},
        {"55p123m", "123m55p"},
        {"9m1m1s9s1p9p", "19m19s19p"},
        {"", ""},
    };
    for (const Case& c : cases) {
        auto tiles = Tiles(c.text);
        EXPECT_EQ(notation::FormatTiles(tiles), c.normal) << c.text;
        // Normalised text must come back unchanged, so formatting a second time alters nothing.
        EXPECT_EQ(notation::FormatTiles(Tiles(c.normal)), c.normal);
    }
    // The letters m, s and p start at 0, 9 and 18: 4s is 9 + 3 = 12 and 9p is 18 + 8 = 26.
    EXPECT_EQ(Tiles("123m456s789p"), (std::vector<std::uint8_t>{0, 1, 2, 12, 13, 14, 24, 25, 26}));
    EXPECT_EQ(Tiles("55p1m").back(), 0);  // written order kept: the last tile can be the drawn one

    for (int code = 0; code < 27; ++code) {
        auto text = notation::FormatTile(static_cast<std::uint8_t>(code));
        EXPECT_EQ(notation::ParseTile(text), code) << text;
    }
}

TEST(Notation, RejectsMalformedText) {
    // Digits without a closing suit letter, also after a complete group, an unknown or capital
    // letter, rank 0, a letter without digits, and a space between groups. Each must give no value
    // and also fill in the error text.
    for (const char* bad : {"123", "12x", "0m", "m", "1m 2m", "1M", "12m3"}) {
        std::string error;
        EXPECT_FALSE(notation::ParseTiles(bad, &error).has_value()) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // ParseTile takes exactly one tile, so a group of two is refused even though ParseTiles reads
    // such groups.
    EXPECT_FALSE(notation::ParseTile("12m").has_value());
}

}  // namespace
