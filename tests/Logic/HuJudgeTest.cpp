// Winning-hand recognition, waiting lists and claim tests.
#include <algorithm>
#include <array>
#include <random>

#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/common/LogicFixture.h"

namespace {

using namespace testing_logic;

// ---- Per-list decompositions.

struct ListCase {
    const char* tiles;
    int result;
    const char* pair;  // "" for none
};

std::uint8_t PairCode(const char* pair) { return *pair ? Tile(pair) : INVALID_CARD; }

TEST(ListJudgeNormal32, Table) {
    const ListCase cases[] = {
        // trivially decided sizes
        {"", 1, ""}, {"5m", 0, ""}, {"44m", 2, "4m"}, {"45m", 0, ""},
        // a pung, a sequence
        {"222m", 1, ""}, {"123m", 1, ""}, {"135m", 0, ""},
        // the pung attempt fails, the pair attempt succeeds: pair 1, sequence 1-2-3
        {"11123m", 2, "1m"},
        // two sequences, not three pairs
        {"112233m", 1, ""},
        // no decomposition
        {"22223m", 0, ""},
        // pung 1-1-1 then 1-2-3 and 2-3 fails; pair 1-1 and two sequences succeeds
        {"11112233m", 2, "1m"},
        {"1112345678999m", 0, ""}, {"11123456789999m", 2, "1m"}, {"11122233344455s", 2, "5s"},
        {"234456p", 1, ""}, {"2344566p", 0, ""}, {"23445566p", 0, ""}, {"23444p", 2, "4p"},
        {"55666777p", 2, "5p"}, {"55566677p", 2, "7p"},
    };
    for (const ListCase& c : cases) {
        auto list = List(c.tiles);
        auto before = list;
        std::uint8_t pair = 77;
        EXPECT_EQ(CGameLogical::ListJudgeNormal32(list.data(), &pair), c.result) << c.tiles;
        if (c.result == 2) {
            EXPECT_EQ(pair, PairCode(c.pair)) << c.tiles;
        }
        if (c.result == 1 && list[0] <= 1) {
            EXPECT_EQ(pair, INVALID_CARD) << c.tiles;
        }
        EXPECT_EQ(list, before) << "the caller's list must not change: " << c.tiles;
    }
}

TEST(ListJudgePengPeng, Table) {
    const ListCase cases[] = {
        {"", 1, ""}, {"111m", 1, ""}, {"11m", 2, "1m"}, {"11222m", 2, "1m"}, {"11122m", 2, "2m"},
        {"1122m", 0, ""},   // a second pair
        {"1111m", 0, ""},   // four of a kind
        {"1112m", 0, ""},   // a single tile
        {"123m", 0, ""},
        {"111222333m", 1, ""},
    };
    for (const ListCase& c : cases) {
        auto list = List(c.tiles);
        std::uint8_t pair = 77;
        EXPECT_EQ(CGameLogical::ListJudgePengPeng(list.data(), &pair), c.result) << c.tiles;
        EXPECT_EQ(pair, c.result == 2 ? PairCode(c.pair) : INVALID_CARD) << c.tiles;
    }
}

TEST(ListJudgeDui, Table) {
    const std::pair<const char*, int> cases[] = {
        {"", 1}, {"55m", 1}, {"5555m", 1}, {"5556m", 0}, {"555m", 0}, {"112299m", 1}, {"1122m9m", 0},
        {"11222m", 0},
    };
    for (auto [tiles, expected] : cases) {
        auto list = List(tiles);
        EXPECT_EQ(CGameLogical::ListJudgeDui(list.data()), expected) << tiles;
    }
}

// ---- The whole hand.

TEST(Judge32, PairMayBeInAnySuitButOnlyOnce) {
    CGameLogical logic;
    SetSeat(logic, 0, "123456789m12355s");
    EXPECT_EQ(logic.Judge32(0), 1);
    EXPECT_EQ(logic.GetPairCard(0), Tile("5s"));

    SetSeat(logic, 0, "12345678m99m11s");  // pairs in two suits: the results add up to 7
    EXPECT_EQ(logic.Judge32(0), 0);
    EXPECT_EQ(logic.GetPairCard(0), INVALID_CARD);

    SetSeat(logic, 0, "55m", {{STAND_PENG, "1s"}, {STAND_AN_GANG, "2s"}, {STAND_MING_GANG, "3s"}, {STAND_WAN_GANG, "4s"}});
    EXPECT_EQ(logic.Judge32(0), 1);  // melds take no part
    EXPECT_EQ(logic.GetPairCard(0), Tile("5m"));
}

// An independent reference for the winning shape: counts per tile, any pair,
// then sets greedily from the lowest tile (a pung before a sequence is never
// wrong when the lowest tile is held three times or more, see below).
bool SetsOnly(std::array<int, 27> counts) {
    for (int tile = 0; tile < 27; ++tile) {
        while (counts[tile] > 0) {
            if (counts[tile] >= 3) {
                counts[tile] -= 3;
                continue;
            }
            if (tile % 9 > 6 || counts[tile + 1] < counts[tile] || counts[tile + 2] < counts[tile]) return false;
            const int n = counts[tile];
            counts[tile] -= n;
            counts[tile + 1] -= n;
            counts[tile + 2] -= n;
        }
    }
    return true;
}

bool ReferenceStandard(const std::array<int, 27>& counts) {
    for (int pair = 0; pair < 27; ++pair) {
        if (counts[pair] < 2) continue;
        auto rest = counts;
        rest[pair] -= 2;
        if (SetsOnly(rest)) return true;
    }
    return false;
}

TEST(Judge32, AgreesWithAReferenceOnRandomHands) {
    std::mt19937 random(20261223);
    int wins = 0;
    for (int round = 0; round < 20000; ++round) {
        std::array<int, 27> counts{};
        CGameLogical logic;
        PLAYER_DATA& player = logic.GetPlayerData()[0];
        // Half the hands are built from sets so that wins are common.
        const bool build = round % 2 == 0;
        const int suits = 1 + static_cast<int>(random() % 3);
        int placed = 0;
        auto place = [&](int tile) {
            if (counts[tile] >= 4) return false;
            ++counts[tile];
            CGameLogical::ListInsert(player.ShouCard[tile / 9], static_cast<std::uint8_t>(tile));
            ++placed;
            return true;
        };
        auto randomTile = [&] { return static_cast<int>(random() % 9 + 9 * (random() % suits)); };
        if (build) {
            while (placed < 12) {
                int start = randomTile();
                if (random() % 2 && start % 9 <= 6) {
                    if (counts[start] < 4 && counts[start + 1] < 4 && counts[start + 2] < 4) {
                        place(start); place(start + 1); place(start + 2);
                    }
                } else if (counts[start] <= 1) {
                    place(start); place(start); place(start);
                }
            }
            int pair = randomTile();
            while (counts[pair] > 2) pair = randomTile();
            place(pair);
            place(pair);
            // Sometimes swap one tile for another to make near misses.
            if (random() % 3 == 0) {
                int from = randomTile();
                while (counts[from] == 0) from = randomTile();
                --counts[from];
                CGameLogical::ListDelete(player.ShouCard[from / 9], static_cast<std::uint8_t>(from));
                --placed;
                while (!place(randomTile())) {}
            }
        } else {
            while (placed < 14) place(randomTile());
        }
        const bool expected = ReferenceStandard(counts);
        ASSERT_EQ(logic.Judge32(0), expected ? 1 : 0) << "seed round " << round << ": "
            << notation::FormatTiles(std::vector<std::uint8_t>(player.ShouCard[0] + 1, player.ShouCard[0] + 1 + player.ShouCard[0][0]))
            << " " << notation::FormatTiles(std::vector<std::uint8_t>(player.ShouCard[1] + 1, player.ShouCard[1] + 1 + player.ShouCard[1][0]))
            << " " << notation::FormatTiles(std::vector<std::uint8_t>(player.ShouCard[2] + 1, player.ShouCard[2] + 1 + player.ShouCard[2][0]));
        wins += expected;
    }
    EXPECT_GT(wins, 2000);  // the generator really produced winning hands
}

TEST(JudgeHu, RecordsKindRootsKongsAndEarlyWins) {
    CGameLogical logic;
    SetSeat(logic, 0, "123m456m78m99m", {{STAND_AN_GANG, "9s"}});
    EXPECT_EQ(logic.JudgeHu(0), 0);  // 10 concealed tiles with one meld cannot win

    struct Case {
        const char* hand;
        std::vector<MeldSpec> melds;
        std::vector<std::uint8_t> methods;
    };
    const std::vector<Case> cases = {
        {"123m456m789m55s", {{STAND_PENG, "9s"}}, {21}},
        {"123m456m789m55s", {{STAND_MING_GANG, "9s"}}, {21, 49}},
        {"12m", {}, {}},  // not a hand at all
        {"1111m2345678m99m", {}, {}},  // 15 tiles do not win
        {"111123456789m99s", {}, {21, 48}},  // a root held concealed: 111 123 456 789
        {"11m", {{STAND_PENG, "2s"}, {STAND_AN_GANG, "3s"}, {STAND_WAN_GANG, "4s"}, {STAND_MING_GANG, "5s"}}, {22, 49, 49, 49}},
    };
    for (const Case& c : cases) {
        SetSeat(logic, 0, c.hand, c.melds);
        logic.ClearHuCurt(0);
        const int win = logic.JudgeHu(0);
        EXPECT_EQ(win, c.methods.empty() ? 0 : 1) << c.hand;
        if (win) {
            EXPECT_EQ(Methods(logic, 0), c.methods) << c.hand;
        }
    }
}

TEST(JudgeHu, HeavenlyAndEarthlyWins) {
    struct Case {
        bool firstTurn;
        bool dealer;
        std::uint8_t draws;
        bool current;
        std::vector<std::uint8_t> methods;
    };
    const Case cases[] = {
        {true, true, 0, true, {21, 41}},    // heavenly: the dealer before any draw
        {true, false, 0, false, {21, 42}},  // earthly on the first turn
        {false, false, 1, true, {21, 42}},  // earthly on the seat's first draw
        {false, false, 1, false, {21}},     // on a discard after the first turn
        {false, false, 2, true, {21}},
        {false, true, 1, true, {21}},       // the dealer's second turn gains nothing
    };
    for (const Case& c : cases) {
        CGameLogical logic;
        SetSeat(logic, 2, "123m456m789m23s55s1s");
        logic.m_bFirstTurn = c.firstTurn;
        logic.m_nBanker = c.dealer ? 2 : 0;
        logic.m_nMoCount[2] = c.draws;
        logic.m_nCurrentChair = c.current ? 2 : 1;
        ASSERT_EQ(logic.JudgeHu(2), 1);
        EXPECT_EQ(Methods(logic, 2), c.methods) << c.firstTurn << c.dealer << int(c.draws) << c.current;
    }
}

TEST(JudgeHu, HuaZhuNeverWins) {
    CGameLogical logic;
    SetSeat(logic, 0, "123m456s789p11p234p");  // three suits
    EXPECT_EQ(logic.Judge32(0), 1);
    EXPECT_EQ(logic.JudgeHu(0), 0);

    logic.OnInit(true, false, true, GFXY_JIAJIAYOU);
    SetSeat(logic, 0, "123m456m789m11p23p4p");
    logic.GetDingQue()[0] = {1, PAI_TONG};
    EXPECT_EQ(logic.JudgeHu(0), 0);  // holds its declared missing suit
    logic.GetDingQue()[0] = {1, PAI_TIAO};
    EXPECT_EQ(logic.JudgeHu(0), 1);
}

// ---- Waiting lists.

TEST(WaitingList, NineGatesWaitsOnEveryCharacter) {
    CGameLogical logic;
    SetSeat(logic, 0, "1112345678999m");
    logic.SetHuList(0);
    EXPECT_EQ(HuList(logic, 0), Tiles("123456789m"));
    logic.InitHuList(0);
    EXPECT_EQ(HuList(logic, 0), Tiles("123456789m"));
    EXPECT_EQ(logic.GetHuCurt()[0].nMethodCount, 0);  // probes leave the record clear
}

TEST(WaitingList, ThreeFanRuleFiltersOnlyInitHuList) {
    CGameLogical logic;
    logic.OnInit(false, true, true, GFXY_JIAJIAYOU);
    SetSeat(logic, 0, "123m456m789m23s55s");  // waits on 1s and 4s, plain wins of 1 fan
    logic.SetHuList(0);
    EXPECT_EQ(HuList(logic, 0), Tiles("14s"));
    logic.InitHuList(0);
    EXPECT_TRUE(HuList(logic, 0).empty());

    SetSeat(logic, 0, "1123455678999m");  // one suit: 3 fan or more on every wait
    logic.InitHuList(0);
    EXPECT_EQ(HuList(logic, 0), Tiles("15m"));
    EXPECT_EQ(logic.IsInHuList(0, Tile("5m")), 1);
    EXPECT_EQ(logic.IsInHuList(0, Tile("3m")), 0);
}

TEST(WaitingList, SetHuListClearsOldEntries) {
    CGameLogical logic;
    SetSeat(logic, 0, "1112345678999m");
    logic.SetHuList(0);
    SetSeat(logic, 0, "123m456m789m23s55s");
    logic.SetHuList(0);
    const std::uint8_t* list = logic.GetHuList(0);
    EXPECT_EQ(list[0], 2);
    EXPECT_EQ(list[3], 0);
    EXPECT_EQ(logic.IsInHuList(0, Tile("5m")), 0);
}

TEST(WaitingList, MissingSuitHandWaitsOnNothing) {
    CGameLogical logic;
    logic.OnInit(true, false, true, GFXY_JIAJIAYOU);
    SetSeat(logic, 0, "123m456m789m23s5p");
    logic.GetDingQue()[0] = {1, PAI_TONG};
    logic.SetHuList(0);
    EXPECT_TRUE(HuList(logic, 0).empty());
}

// ---- Claims.

TEST(Claims, PungAndKongOfTheDiscard) {
    struct Case { const char* hand; const char* offer; int peng; int gang; };
    const Case cases[] = {
        {"55m123s456s789s1p", "5m", 1, 0},
        {"555m12s456s789s1p", "5m", 1, 1},
        {"5m123s456s789s12p", "5m", 0, 0},
        {"5555m2s456s789s1p", "5m", 0, 0},  // holding four: neither
    };
    for (const Case& c : cases) {
        CGameLogical logic;
        SetSeat(logic, 1, c.hand);
        logic.m_OutCard = {0, Tile(c.offer)};
        EXPECT_EQ(logic.FindPeng(1), c.peng) << c.hand;
        EXPECT_EQ(logic.FindMingGangCome(1), c.gang) << c.hand;
    }
}

TEST(Claims, NoClaimOfTheMissingSuit) {
    CGameLogical logic;
    logic.OnInit(true, false, true, GFXY_JIAJIAYOU);
    SetSeat(logic, 1, "123m456m789m555p");
    logic.GetDingQue()[1] = {1, PAI_TONG};
    logic.m_OutCard = {0, Tile("5p")};
    EXPECT_EQ(logic.FindPeng(1), 0);
    EXPECT_EQ(logic.FindMingGangCome(1), 0);
    logic.m_bDingQue = 0;
    EXPECT_EQ(logic.FindPeng(1), 1);
    EXPECT_EQ(logic.FindMingGangCome(1), 1);
}

TEST(Claims, InvalidTileOnOfferLogs) {
    engine::LogCapture capture;
    CGameLogical logic;
    logic.m_OutCard = {0, INVALID_CARD};
    EXPECT_EQ(logic.FindPeng(1), 0);
    EXPECT_TRUE(capture.Contains("错误的牌类型，发生在FindPeng"));
    EXPECT_EQ(logic.FindMingGangCome(1), 0);
    EXPECT_TRUE(capture.Contains("错误的牌类型，发生在FindMingGangCome"));
}

// The concealed-kong search against the entry loop it replaces, on lists
// written straight into the seat: every count, sorted or not, any bytes.
TEST(Claims, ConcealedKongSearchMatchesTheEntryLoop) {
    CGameLogical logic;
    std::mt19937 random(5);
    for (int round = 0; round < 40000; ++round) {
        bool expected = false;
        for (auto& list : logic.GetPlayerData()[0].ShouCard) {
            const bool wide = random() % 4 == 0;
            for (std::uint8_t& b : list) b = static_cast<std::uint8_t>(wide ? random() % 256 : random() % 5);
            list[0] = static_cast<std::uint8_t>(random() % (MAX_LIST_CARDS + 1));
            if (random() % 2) std::sort(list + 1, list + 1 + list[0]);
        }
        for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
            const std::uint8_t* list = logic.GetPlayerData()[0].ShouCard[suit];
            for (int i = 1; i + 3 <= list[0]; ++i) expected |= list[i] == list[i + 3];
        }
        ASSERT_EQ(logic.FindAnGang(0), expected ? 1 : 0) << "round " << round;
    }
}

TEST(Claims, ConcealedAndAddedKongAfterTheDraw) {
    CGameLogical logic;
    SetSeat(logic, 0, "1111m23m456s789s1p");
    EXPECT_EQ(logic.FindAnGang(0), 1);
    logic.m_bDingQue = 1;
    logic.GetDingQue()[0] = {1, PAI_WAN};
    EXPECT_EQ(logic.FindAnGang(0), 0);  // the four are of the missing suit
    logic.m_bDingQue = 0;

    SetSeat(logic, 0, "1123m456s789s1p", {{STAND_PENG, "9m"}});
    EXPECT_EQ(logic.FindAnGang(0), 0);
    EXPECT_EQ(logic.FindWanGang(0), 0);
    SetSeat(logic, 0, "1239m456s789s1p", {{STAND_PENG, "9m"}});
    EXPECT_EQ(logic.FindWanGang(0), 1);
    SetSeat(logic, 0, "1239m456s789s1p", {{STAND_MING_GANG, "9m"}});
    EXPECT_EQ(logic.FindWanGang(0), 0);  // only a pung grows into a kong
    EXPECT_EQ(logic.IsShunInStandCards(0), 0);
    logic.GetStandCard()[0].nStandType[0] = STAND_SHUN;
    EXPECT_EQ(logic.IsShunInStandCards(0), 1);
}

}  // namespace

namespace {

// A tile the seat already holds four of (concealed, or with its melds) can
// never come, so it is no wait: such a hand is not ready at the end of the wall.
TEST(WaitingList, NoWaitOnAFifthTile) {
    using namespace testing_logic;
    struct Case { const char* hand; std::vector<MeldSpec> melds; const char* waits; int best; };
    const std::vector<Case> cases = {
        {"1111666999m345p", {}, "", 0},
        {"1111234567m999s", {}, "47m", 2},  // 1m is no wait; 4m and 7m are, with a root
        {"5558889p", {{STAND_PENG, "9p"}, {STAND_AN_GANG, "4p"}}, "7p", 4},
    };
    for (const Case& c : cases) {
        CGameLogical logic;
        SetSeat(logic, 0, c.hand, c.melds);
        logic.SetHuList(0);
        EXPECT_EQ(HuList(logic, 0), Tiles(c.waits)) << c.hand;
        logic.InitHuList(0);
        EXPECT_EQ(HuList(logic, 0), Tiles(c.waits)) << c.hand;
        EXPECT_EQ(logic.JudgeDajiao(0), c.best) << c.hand;
    }
}

}  // namespace
