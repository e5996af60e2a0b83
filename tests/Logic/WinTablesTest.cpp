// The win test, the waiting lists, the ready test and the robots' waiting
// lists answered from the per-suit tables, held against the literal way
// (every tile tried with the searches) on random seats of every kind: one,
// two and three suits, melds, the missing-suit and three-fan rules, early
// wins, sets built for wins, ready hands and near misses.
#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/TileNotation.h"
#include "engine/base/Log.h"
#include "tests/common/LogicFixture.h"

namespace {

// A rules engine whose scratch values a test can compare.
struct Seat {
    CGameLogical logic;
    std::uint8_t seat = 0;
};

std::string Describe(const CGameLogical& logic, std::uint8_t seat) {
    const PLAYER_DATA& player = logic.GetPlayerData()[seat];
    std::vector<std::uint8_t> tiles;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit)
        tiles.insert(tiles.end(), player.ShouCard[suit] + 1, player.ShouCard[suit] + 1 + player.ShouCard[suit][0]);
    std::string text = notation::FormatTiles(tiles);
    const STAND_CARD& stand = logic.GetStandCard()[seat];
    for (int i = 0; i < stand.nStandCount; ++i)
        text += " meld" + std::to_string(stand.nStandType[i]) + ":" + notation::FormatTile(stand.nStandCard[i]);
    if (player.nMoCard != INVALID_CARD) text += " drawn " + notation::FormatTile(player.nMoCard);
    text += " missing " + std::to_string(logic.m_bDingQue) + "/" + std::to_string(logic.GetDingQue()[seat].nQueType);
    text += " three-fan " + std::to_string(logic.m_bThreeFan) + " first " + std::to_string(logic.m_bFirstTurn);
    return text;
}

// Where the fourteenth tile of a random seat goes.
enum class Fourteenth { InLists, Drawn, Apart, Either };

// A random seat: suits, sets and melds of a random style, so that wins of
// every kind, ready hands and near misses all come up. The waiting lists and
// the ready test are asked of 13 tiles in the lists (a fourteenth drawn tile
// apart), as the hand flow asks them.
void RandomSeat(std::mt19937& random, Seat& s, Fourteenth fourteenth) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    CGameLogical& logic = s.logic;
    logic.InitData();
    logic.OnInit(pick(3) == 0, pick(4) == 0, true, GFXY_JIAJIAYOU);
    s.seat = static_cast<std::uint8_t>(pick(4));
    logic.m_bFirstTurn = pick(8) == 0;
    logic.m_nBanker = static_cast<std::uint8_t>(pick(4));
    logic.m_nCurrentChair = static_cast<std::uint8_t>(pick(2) ? s.seat : pick(4));
    logic.m_nMoCount[s.seat] = static_cast<std::uint8_t>(pick(3));

    const int suitCount = 1 + pick(3);
    std::array<int, 3> suits = {0, 1, 2};
    std::shuffle(suits.begin(), suits.end(), random);
    auto suitTile = [&](int rank) { return suits[static_cast<size_t>(pick(suitCount))] * 9 + rank; };
    if (logic.m_bDingQue) {
        // Mostly a suit the hand does not hold; sometimes one it does.
        const int missing = pick(4) == 0 ? suits[0] : suits[2];
        logic.GetDingQue()[s.seat] = {1, static_cast<std::uint8_t>(missing)};
    }

    std::array<int, CARD_KINDS> counts{};
    std::vector<std::uint8_t> tiles;
    auto add = [&](int tile, int n) {
        if (counts[static_cast<size_t>(tile)] + n > 4) return false;
        counts[static_cast<size_t>(tile)] += n;
        for (int k = 0; k < n; ++k) tiles.push_back(static_cast<std::uint8_t>(tile));
        return true;
    };
    const int style = pick(7);  // 0 plain, 1 pungs, 2 terminals, 3 two-five-eight, 4 seven pairs, 5 random, 6 roots
    STAND_CARD& stand = logic.GetStandCard()[s.seat];
    const int melds = style == 4 ? 0 : pick(3) == 0 ? pick(5) : 0;
    for (int m = 0; m < melds; ++m) {
        int rank = style == 2 ? (pick(2) ? 0 : 8) : style == 3 ? 1 + 3 * pick(3) : pick(9);
        const int tile = suitTile(rank);
        const std::uint8_t kind = static_cast<std::uint8_t>(pick(3) == 0 ? STAND_PENG + 1 + pick(3) : STAND_PENG);
        if (counts[static_cast<size_t>(tile)] + 4 > 4) continue;
        counts[static_cast<size_t>(tile)] += kind == STAND_PENG ? 3 : 4;
        const int slot = stand.nStandCount++;
        stand.nStandType[slot] = kind;
        stand.nStandCard[slot] = static_cast<std::uint8_t>(tile);
        stand.nTakeCard[slot] = static_cast<std::uint8_t>(tile);
        stand.nFromChair[slot] = static_cast<std::uint8_t>((s.seat + 1) % 4);
    }
    const int concealed = 14 - 3 * stand.nStandCount;
    for (int tries = 0; static_cast<int>(tiles.size()) < concealed - 2 && tries < 200; ++tries) {
        switch (style) {
        case 1: add(suitTile(pick(9)), 3); break;
        case 2:
            if (pick(2)) add(suitTile(pick(2) ? 0 : 8), 3);
            else {
                const int start = suitTile(pick(2) ? 0 : 6);
                if (counts[static_cast<size_t>(start)] < 4 && counts[static_cast<size_t>(start + 1)] < 4 &&
                    counts[static_cast<size_t>(start + 2)] < 4)
                    add(start, 1), add(start + 1, 1), add(start + 2, 1);
            }
            break;
        case 3: add(suitTile(1 + 3 * pick(3)), 3); break;
        case 4: add(suitTile(pick(9)), 2); break;
        case 5: add(suitTile(pick(9)), 1); break;
        case 6: add(suitTile(pick(9)), pick(2) ? 4 : 3); break;
        default:
            if (pick(3) == 0) add(suitTile(pick(9)), 3);
            else {
                const int start = suitTile(pick(7));
                if (counts[static_cast<size_t>(start)] < 4 && counts[static_cast<size_t>(start + 1)] < 4 &&
                    counts[static_cast<size_t>(start + 2)] < 4)
                    add(start, 1), add(start + 1, 1), add(start + 2, 1);
            }
        }
    }
    while (static_cast<int>(tiles.size()) > concealed - 2) {
        counts[tiles.back()]--;
        tiles.pop_back();
    }
    // The pair, then near misses: a tile swapped now and then.
    for (int tries = 0; tries < 50 && !add(style == 2 ? suitTile(pick(2) ? 0 : 8) : suitTile(pick(9)), 2); ++tries) {}
    while (static_cast<int>(tiles.size()) < concealed) add(suitTile(pick(9)), 1);
    if (pick(3) == 0) {
        const size_t at = static_cast<size_t>(pick(static_cast<int>(tiles.size())));
        for (int tries = 0; tries < 20; ++tries) {
            const int other = pick(5) == 0 ? pick(CARD_KINDS) : suitTile(pick(9));
            if (counts[static_cast<size_t>(other)] < 4) {
                counts[tiles[at]]--;
                tiles[at] = static_cast<std::uint8_t>(other);
                counts[static_cast<size_t>(other)]++;
                break;
            }
        }
    }
    std::shuffle(tiles.begin(), tiles.end(), random);
    // Now and then a tile short, as no hand in play is (the answers must agree all the same).
    if (pick(10) == 0) tiles.pop_back();
    PLAYER_DATA& player = logic.GetPlayerData()[s.seat];
    const std::uint8_t last = tiles.back();
    tiles.pop_back();
    for (std::uint8_t tile : tiles) CGameLogical::ListInsert(player.ShouCard[tile / 9], tile);
    // The fourteenth tile: in the lists, apart as the drawn tile, or not there.
    if (fourteenth == Fourteenth::Drawn) player.nMoCard = last;
    else if (fourteenth == Fourteenth::InLists || (fourteenth == Fourteenth::Either && pick(2)))
        CGameLogical::ListInsert(player.ShouCard[last / 9], last);
    player.nShouCount = static_cast<std::uint8_t>(tiles.size());
}

// The seat's records a call may change, compared byte for byte.
std::vector<std::uint8_t> Records(const CGameLogical& logic, std::uint8_t seat) {
    std::vector<std::uint8_t> bytes;
    auto raw = [&](const void* data, size_t size) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + size);
    };
    const PLAYER_DATA& player = logic.GetPlayerData()[seat];
    raw(&player.nState, 3);
    for (const auto& list : player.ShouCard) raw(list, static_cast<size_t>(list[0]) + 1);
    raw(logic.GetHuList(seat), HU_LIST_SIZE);
    raw(&logic.GetHuCurt()[seat], sizeof(HU_CURT));
    raw(logic.GetChooseBuf(seat), CHOOSE_BUF_SIZE);
    return bytes;
}

TEST(WinTables, JudgeHuAnswersAsTheSearch) {
    std::mt19937 random(1701);
    std::array<int, 12> kinds{};
    for (int round = 0; round < 60000; ++round) {
        Seat s;
        RandomSeat(random, s, Fourteenth::Either);
        CGameLogical literal = s.logic;
        // A record with something in it, so that what JudgeHu leaves alone shows.
        s.logic.GetHuCurt()[s.seat].nMethodCount = 3;
        literal.GetHuCurt()[s.seat].nMethodCount = 3;
        const int fast = s.logic.JudgeHu(s.seat);
        const int search = literal.JudgeHuReference(s.seat);
        ASSERT_EQ(fast, search) << Describe(literal, s.seat);
        ASSERT_EQ(Records(s.logic, s.seat), Records(literal, s.seat)) << Describe(literal, s.seat);
        ASSERT_EQ(s.logic.GetPairCard(s.seat), literal.GetPairCard(s.seat)) << Describe(literal, s.seat);
        ASSERT_EQ(s.logic.GetGenCount(s.seat), literal.GetGenCount(s.seat)) << Describe(literal, s.seat);
        if (fast) ++kinds[s.logic.GetHuCurt()[s.seat].nMethod[0] - METHOD_KIND_BASE];
    }
    // Every kind of hand came up.
    for (int kind = 1; kind <= 11; ++kind) EXPECT_GT(kinds[static_cast<size_t>(kind)], 5) << "kind " << kind;
}

TEST(WinTables, WaitingListsAnswerAsTheSearch) {
    std::mt19937 random(1702);
    int ready = 0;
    int filtered = 0;
    for (int round = 0; round < 30000; ++round) {
        Seat s;
        RandomSeat(random, s, Fourteenth::Apart);
        for (const bool init : {true, false}) {
            CGameLogical fast = s.logic;
            CGameLogical literal = s.logic;
            // Old entries past the count stay where InitHuList does not clear them.
            std::memset(fast.GetHuList(s.seat), 77, HU_LIST_SIZE);
            std::memset(literal.GetHuList(s.seat), 77, HU_LIST_SIZE);
            if (init) {
                fast.InitHuList(s.seat);
                literal.InitHuListReference(s.seat);
            } else {
                fast.SetHuList(s.seat);
                literal.SetHuListReference(s.seat);
            }
            ASSERT_EQ(Records(fast, s.seat), Records(literal, s.seat))
                << (init ? "InitHuList " : "SetHuList ") << Describe(literal, s.seat);
            if (!init && literal.GetHuList(s.seat)[0] > 0) ++ready;
        }
        CGameLogical a = s.logic;
        CGameLogical b = s.logic;
        a.InitHuList(s.seat);
        b.SetHuList(s.seat);
        filtered += a.GetHuList(s.seat)[0] != b.GetHuList(s.seat)[0];
    }
    EXPECT_GT(ready, 3000);
    EXPECT_GT(filtered, 100);  // the fan minimum did take waits away
}

// SetHuList gives an unchanged hand its last list again, and the win test
// and the waiting lists an unchanged suit list its last shape: one rules
// engine through a long run of small changes (a tile in or out, a tile
// rewritten in place, the missing suit, a meld), with and without a change
// between two calls, each time with SetHuList and with JudgeHu of a
// fourteenth tile (often a waiting one).
TEST(WinTables, KeptAnswersNoticeEveryChange) {
    std::mt19937 random(1705);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    Seat s;
    RandomSeat(random, s, Fourteenth::Apart);
    int kept = 0;
    int wins = 0;
    for (int round = 0; round < 40000; ++round) {
        CGameLogical& logic = s.logic;
        PLAYER_DATA& player = logic.GetPlayerData()[s.seat];
        switch (pick(9)) {
        case 0:
            RandomSeat(random, s, Fourteenth::Apart);
            break;
        case 1: {  // a tile out and another in, as a draw and a discard do
            const int suit = pick(3);
            if (player.ShouCard[suit][0] == 0) break;
            CGameLogical::ListDelete(player.ShouCard[suit], player.ShouCard[suit][1 + pick(player.ShouCard[suit][0])]);
            const std::uint8_t tile = static_cast<std::uint8_t>(pick(CARD_KINDS));
            if (logic.HeldCount(s.seat, tile) < 4) CGameLogical::ListInsert(player.ShouCard[tile / 9], tile);
            break;
        }
        case 2:
            logic.GetDingQue()[s.seat].nQueType = static_cast<std::uint8_t>(pick(3));
            break;
        case 3:
            logic.m_bDingQue = !logic.m_bDingQue;
            break;
        case 4: {  // a pung grows into a kong
            STAND_CARD& stand = logic.GetStandCard()[s.seat];
            if (stand.nStandCount > 0) stand.nStandType[0] = STAND_WAN_GANG;
            break;
        }
        case 5: {  // a tile rewritten in place as another of its suit, the list sorted again
            const int suit = pick(3);
            std::uint8_t* list = player.ShouCard[suit];
            if (list[0] == 0) break;
            const std::uint8_t tile = static_cast<std::uint8_t>(suit * 9 + pick(9));
            if (logic.HeldCount(s.seat, tile) >= 4) break;
            list[1 + pick(list[0])] = tile;
            CGameLogical::ListSort(list + 1, list[0]);
            break;
        }
        default:  // nothing changes
            ++kept;
            break;
        }
        CGameLogical literal = logic;
        std::memset(logic.GetHuList(s.seat), 77, HU_LIST_SIZE);
        std::memset(literal.GetHuList(s.seat), 77, HU_LIST_SIZE);
        logic.SetHuList(s.seat);
        literal.SetHuListReference(s.seat);
        ASSERT_EQ(Records(logic, s.seat), Records(literal, s.seat)) << "round " << round << " " << Describe(literal, s.seat);

        const std::uint8_t* waits = literal.GetHuList(s.seat);
        const std::uint8_t tile = waits[0] > 0 && pick(2) ? waits[1 + pick(waits[0])] : static_cast<std::uint8_t>(pick(CARD_KINDS));
        if (logic.HeldCount(s.seat, tile) >= 4) continue;
        for (CGameLogical* one : {&logic, &literal}) CGameLogical::ListInsert(one->GetPlayerData()[s.seat].ShouCard[tile / 9], tile);
        const int win = logic.JudgeHu(s.seat);
        ASSERT_EQ(win, literal.JudgeHuReference(s.seat)) << "round " << round << " " << Describe(literal, s.seat);
        ASSERT_EQ(Records(logic, s.seat), Records(literal, s.seat)) << "round " << round << " " << Describe(literal, s.seat);
        wins += win;
        for (CGameLogical* one : {&logic, &literal}) {
            CGameLogical::ListDelete(one->GetPlayerData()[s.seat].ShouCard[tile / 9], tile);
            one->ClearHuCurt(s.seat);
        }
    }
    EXPECT_GT(kept, 10000);
    EXPECT_GT(wins, 3000);
}

TEST(WinTables, ReadyTestAnswersAsTheSearch) {
    std::mt19937 random(1703);
    int ready = 0;
    for (int round = 0; round < 12000; ++round) {
        Seat s;
        RandomSeat(random, s, round % 2 == 0 ? Fourteenth::Drawn : Fourteenth::Apart);
        CGameLogical fast = s.logic;
        CGameLogical literal = s.logic;
        const int best = fast.JudgeDajiao(s.seat);
        ASSERT_EQ(best, literal.JudgeDajiaoReference(s.seat)) << Describe(literal, s.seat);
        ASSERT_EQ(Records(fast, s.seat), Records(literal, s.seat)) << Describe(literal, s.seat);
        ready += best > 0;
    }
    EXPECT_GT(ready, 2000);
}

// What the robots ask instead of rebuilding 14 waiting lists: for each
// concealed tile, the list InitHuList gives with that tile out of the hand.
TEST(WinTables, WaitsAfterEachDiscardAnswerAsInitHuList) {
    std::mt19937 random(1704);
    int ready = 0;
    for (int round = 0; round < 8000; ++round) {
        Seat s;
        RandomSeat(random, s, Fourteenth::InLists);
        const auto before = Records(s.logic, s.seat);
        std::uint32_t waits[MAX_LIST_CARDS] = {};
        const int count = s.logic.WaitsAfterDiscards(s.seat, waits);
        ASSERT_EQ(Records(s.logic, s.seat), before) << "nothing changes";

        CGameLogical literal = s.logic;
        PLAYER_DATA& player = literal.GetPlayerData()[s.seat];
        int expected = 0;
        for (int suit = 0; suit < PLAYING_SUIT_COUNT && expected < MAX_LIST_CARDS; ++suit) {
            std::uint8_t* list = player.ShouCard[suit];
            for (int i = 1; i <= list[0] && expected < MAX_LIST_CARDS; ++i) {
                const std::uint8_t tile = list[i];
                CGameLogical::ListDelete(list, tile);
                literal.InitHuListReference(s.seat);
                CGameLogical::ListInsert(list, tile);
                std::uint32_t bits = 0;
                const std::uint8_t* found = literal.GetHuList(s.seat);
                for (int w = 1; w <= found[0]; ++w) bits |= 1u << found[w];
                ASSERT_LT(expected, count) << Describe(s.logic, s.seat);
                ASSERT_EQ(waits[expected], bits) << Describe(s.logic, s.seat) << " without " << notation::FormatTile(tile);
                ready += bits != 0;
                ++expected;
            }
        }
        ASSERT_EQ(count, expected) << Describe(s.logic, s.seat);
    }
    EXPECT_GT(ready, 2000);
}

// Records the tables cannot describe are answered the literal way, with its
// log lines: a tile in an unused suit list, a tile of another suit in a list,
// five of a tile, an invalid meld tile.
TEST(WinTables, RecordsOutsideTheTablesTakeTheLiteralWay) {
    struct Case {
        const char* name;
        void (*spoil)(CGameLogical&);
    } cases[] = {
        {"tile in list 3", [](CGameLogical& l) { CGameLogical::ListInsert(l.GetPlayerData()[0].ShouCard[3], 5); }},
        {"bamboo among the characters",
         [](CGameLogical& l) { CGameLogical::ListInsert(l.GetPlayerData()[0].ShouCard[0], 9); }},
        {"five of a tile", [](CGameLogical& l) {
             for (int k = 0; k < 2; ++k) CGameLogical::ListInsert(l.GetPlayerData()[0].ShouCard[0], 0);
         }},
        {"invalid meld tile", [](CGameLogical& l) {
             STAND_CARD& stand = l.GetStandCard()[0];
             stand.nStandCount = 1;
             stand.nStandType[0] = STAND_PENG;
             stand.nStandCard[0] = 40;
         }},
    };
    for (const Case& c : cases) {
        CGameLogical base;
        testing_logic::SetSeat(base, 0, "1112345678999m");
        c.spoil(base);
        CGameLogical fast = base;
        CGameLogical literal = base;
        engine::LogCapture fastLog(engine::LogCapture::Scope::Thread);
        fast.InitHuList(0);
        const int fastHu = fast.JudgeHu(0);
        const int fastBest = fast.JudgeDajiao(0);
        const auto fastLines = fastLog.Lines();
        fastLog.Clear();
        literal.InitHuListReference(0);
        const int literalHu = literal.JudgeHuReference(0);
        const int literalBest = literal.JudgeDajiaoReference(0);
        EXPECT_EQ(fastLines, fastLog.Lines()) << c.name;
        EXPECT_EQ(fastHu, literalHu) << c.name;
        EXPECT_EQ(fastBest, literalBest) << c.name;
        EXPECT_EQ(Records(fast, 0), Records(literal, 0)) << c.name;
        std::uint32_t waits[MAX_LIST_CARDS];
        const auto before = Records(fast, 0);
        fast.WaitsAfterDiscards(0, waits);
        EXPECT_EQ(Records(fast, 0), before) << c.name;
    }
}

}  // namespace
