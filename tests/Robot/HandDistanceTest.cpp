// The hand distances of the sighted opponent: exact on the shapes the rules
// engine recognises (a complete hand is at distance 0 exactly when the rules
// engine calls it a win, and the tiles that bring a 13-tile hand to 0 are its
// waiting tiles), a distance that moves by one tile at a time, and small
// cases of every shape.
#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/TileNotation.h"
#include "Classes/Robot/HandDistance.h"
#include "tests/common/LogicFixture.h"

namespace {

using namespace sighted;

constexpr std::uint8_t kSeat = 1;

HandTiles Tiles(const std::vector<std::uint8_t>& concealed, std::uint8_t suitA, std::uint8_t suitB,
                const std::vector<std::uint8_t>& pungs = {}) {
    HandTiles hand;
    for (std::uint8_t t : concealed) ++hand.counts[t];
    hand.frame.suitA = suitA;
    hand.frame.suitB = suitB;
    hand.frame.melds = static_cast<int>(pungs.size());
    for (std::uint8_t t : pungs) hand.frame.meldSuitMask = static_cast<std::uint8_t>(hand.frame.meldSuitMask | (1u << (t / 9)));
    return hand;
}

std::string Describe(const HandTiles& hand, const std::vector<std::uint8_t>& pungs = {}) {
    std::vector<std::uint8_t> tiles;
    for (int t = 0; t < kKinds; ++t) tiles.insert(tiles.end(), hand.counts[static_cast<size_t>(t)], static_cast<std::uint8_t>(t));
    std::string text = notation::FormatTiles(tiles);
    for (std::uint8_t t : pungs) text += " pung " + notation::FormatTile(t);
    return text;
}

bool Complete(const ShapeDistances& d) { return d.d[SHAPE_SETS] == 0 || d.d[SHAPE_PAIRS] == 0; }

// A random hand of two suits close to a win: four sets and a pair (some of
// the sets as pung melds), with up to two tiles swapped for random ones and,
// for a 13-tile hand, one tile taken out.
struct RandomHand {
    std::vector<std::uint8_t> concealed;
    std::vector<std::uint8_t> pungs;
    std::uint8_t suitA, suitB;
};

RandomHand MakeHand(std::mt19937& random, bool thirteen) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    RandomHand hand;
    hand.suitA = static_cast<std::uint8_t>(pick(2));
    hand.suitB = static_cast<std::uint8_t>(hand.suitA + 1 + pick(2 - hand.suitA));
    auto tileOf = [&](int suitSide, int rank) { return static_cast<std::uint8_t>((suitSide ? hand.suitB : hand.suitA) * 9 + rank); };
    std::array<int, CARD_KINDS> used{};
    auto take = [&](std::uint8_t t, int n) {
        if (used[t] + n > 4) return false;
        used[t] += n;
        return true;
    };
    const bool sevenPairs = pick(6) == 0;
    if (sevenPairs) {
        while (hand.concealed.size() < 14) {
            const std::uint8_t t = tileOf(pick(2), pick(9));
            if (take(t, 2)) hand.concealed.insert(hand.concealed.end(), 2, t);
        }
    } else {
        const int melds = pick(3);
        for (int set = 0; set < 4; ++set) {
            for (;;) {
                const int side = pick(2);
                if (pick(2) == 0) {
                    const std::uint8_t t = tileOf(side, pick(9));
                    if (!take(t, 3)) continue;
                    if (set < melds) hand.pungs.push_back(t);
                    else hand.concealed.insert(hand.concealed.end(), 3, t);
                } else {
                    const int rank = pick(7);
                    const std::uint8_t t = tileOf(side, rank);
                    if (used[t] >= 4 || used[t + 1] >= 4 || used[t + 2] >= 4) continue;
                    for (int k = 0; k < 3; ++k) take(static_cast<std::uint8_t>(t + k), 1), hand.concealed.push_back(static_cast<std::uint8_t>(t + k));
                }
                break;
            }
        }
        for (;;) {
            const std::uint8_t t = tileOf(pick(2), pick(9));
            if (take(t, 2)) {
                hand.concealed.insert(hand.concealed.end(), 2, t);
                break;
            }
        }
    }
    const int swaps = pick(3);
    for (int s = 0; s < swaps; ++s) {
        const int at = pick(static_cast<int>(hand.concealed.size()));
        const std::uint8_t t = tileOf(pick(2), pick(9));
        if (used[t] >= 4) continue;
        --used[hand.concealed[static_cast<size_t>(at)]];
        ++used[t];
        hand.concealed[static_cast<size_t>(at)] = t;
    }
    if (thirteen) hand.concealed.erase(hand.concealed.begin() + pick(static_cast<int>(hand.concealed.size())));
    return hand;
}

// The rules engine's view of the same hand: whether it wins, or its waits.
struct EngineHand {
    explicit EngineHand(const RandomHand& hand) {
        logic.InitData();
        logic.OnInit(false, false, true, GFXY_JIAJIAYOU);
        std::vector<testing_logic::MeldSpec> melds;
        std::vector<std::string> names;
        for (std::uint8_t t : hand.pungs) names.push_back(notation::FormatTile(t));
        for (const std::string& name : names) melds.push_back({STAND_PENG, name.c_str()});
        testing_logic::SetSeat(logic, kSeat, notation::FormatTiles(hand.concealed), melds);
    }
    bool Wins() {
        const bool win = logic.JudgeHu(kSeat) != 0;
        logic.ClearHuCurt(kSeat);
        return win;
    }
    std::vector<std::uint8_t> Waits() {
        logic.SetHuList(kSeat);
        return testing_logic::HuList(logic, kSeat);
    }
    CGameLogical logic;
};

TEST(HandDistance, AgreesWithTheRulesEngineOnWinsAndWaits) {
    std::mt19937 random(20240611);
    int wins = 0;
    int ready = 0;
    for (int i = 0; i < 4000; ++i) {
        const bool thirteen = i % 2 == 1;
        const RandomHand hand = MakeHand(random, thirteen);
        HandTiles tiles = Tiles(hand.concealed, hand.suitA, hand.suitB, hand.pungs);
        EngineHand engine(hand);
        const ShapeDistances d = DistancesOf(tiles);
        if (!thirteen) {
            const bool win = engine.Wins();
            wins += win;
            EXPECT_EQ(Complete(d), win) << Describe(tiles, hand.pungs);
            continue;
        }
        std::vector<std::uint8_t> waits;
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if (t / 9 != hand.suitA && t / 9 != hand.suitB) continue;
            // A tile held four times (melds included) cannot come; the
            // distance itself does not know that a fifth copy is missing.
            if (tiles.counts[t] + 3 * std::count(hand.pungs.begin(), hand.pungs.end(), t) >= 4) continue;
            ++tiles.counts[t];
            if (Complete(DistancesOf(tiles))) waits.push_back(t);
            --tiles.counts[t];
        }
        const std::vector<std::uint8_t> engineWaits = engine.Waits();
        ready += !engineWaits.empty();
        if (!engineWaits.empty()) {
            EXPECT_EQ(d.Best(), 1) << Describe(tiles, hand.pungs);
        }
        EXPECT_EQ(notation::FormatTiles(waits), notation::FormatTiles(engineWaits)) << Describe(tiles, hand.pungs);
    }
    // Enough of both answers to mean something.
    EXPECT_GT(wins, 300);
    EXPECT_GT(ready, 300);
}

// Taking a tile in never brings a shape more than one tile closer, some tile
// always brings it one closer, and letting go of the best tile of a hand
// that has not won leaves its distance as it was.
TEST(HandDistance, MovesOneTileAtATime) {
    std::mt19937 random(7);
    for (int i = 0; i < 1500; ++i) {
        const RandomHand hand = MakeHand(random, true);
        HandTiles tiles = Tiles(hand.concealed, hand.suitA, hand.suitB, hand.pungs);
        const ShapeDistances base = DistancesOf(tiles);
        std::array<bool, SHAPE_COUNT> closer{};
        for (std::uint8_t t = 0; t < CARD_KINDS; ++t) {
            if ((t / 9 != hand.suitA && t / 9 != hand.suitB) || tiles.counts[t] >= 4) continue;
            ++tiles.counts[t];
            const ShapeDistances next = DistancesOf(tiles);
            for (int s = 0; s < SHAPE_COUNT; ++s) {
                if (base.d[static_cast<size_t>(s)] == kFar) continue;
                EXPECT_GE(next.d[static_cast<size_t>(s)] + 1, base.d[static_cast<size_t>(s)]) << Describe(tiles) << " shape " << s;
                closer[static_cast<size_t>(s)] |= next.d[static_cast<size_t>(s)] + 1 == base.d[static_cast<size_t>(s)];
            }
            // A 14-tile hand at distance k >= 1 has k tiles outside its best target.
            std::array<std::uint8_t, SHAPE_COUNT> kept;
            kept.fill(kFar);
            for (std::uint8_t x = 0; x < CARD_KINDS; ++x) {
                if (!tiles.counts[x]) continue;
                --tiles.counts[x];
                const ShapeDistances rest = DistancesOf(tiles);
                for (size_t s = 0; s < kept.size(); ++s) kept[s] = std::min(kept[s], rest.d[s]);
                ++tiles.counts[x];
            }
            for (size_t s = 0; s < kept.size(); ++s) {
                if (next.d[s] != kFar) {
                    EXPECT_EQ(kept[s], std::max<int>(next.d[s], 1)) << Describe(tiles) << " shape " << s;
                }
            }
            --tiles.counts[t];
        }
        for (int s = 0; s < SHAPE_COUNT; ++s) {
            // (The tiles are all there: 36 of the two suits' 72 at most are held.)
            if (base.d[static_cast<size_t>(s)] != kFar) {
                EXPECT_TRUE(closer[static_cast<size_t>(s)]) << Describe(tiles) << " shape " << s;
            }
        }
    }
}

TEST(HandDistance, TableMatchesTheDynamicProgramme) {
    std::mt19937 random(99);
    for (int i = 0; i < 20000; ++i) {
        std::uint8_t counts[kRanks] = {};
        int total = 0;
        for (int r = 0; r < kRanks; ++r) {
            counts[r] = static_cast<std::uint8_t>(std::min<int>(random() % 5, 14 - total));
            total += counts[r];
        }
        const SuitDistance cached = DistanceOfSuit(counts);
        const SuitDistance computed = ComputeDistanceOfSuit(counts);
        for (int m = 0; m < 5; ++m) {
            for (int h = 0; h < 2; ++h) ASSERT_EQ(cached.d[m][h], computed.d[m][h]) << "m " << m << " h " << h;
        }
    }
}

TEST(HandDistance, EveryShape) {
    struct Case {
        const char* hand;
        std::uint8_t suitA, suitB;
        std::vector<const char*> pungs;
        std::array<int, SHAPE_COUNT> expected;  // sets, one suit A, one suit B, seven pairs; -1: unreachable
    } cases[] = {
        {"123456789m11s22s", 0, 1, {}, {1, 5, 10, 5}},          // ready on 1s or 2s
        {"1112345678999m", 0, 1, {}, {1, 1, 14, 5}},            // one suit, ready on any character
        {"11m22m33m44s55s66s77s", 0, 1, {}, {0, 8, 6, 0}},     // won: sets, and seven pairs
        {"111m222m333m444s55s", 0, 1, {}, {0, 5, 9, 2}},       // won: all pungs
        {"111m444s55s", 0, 1, {"2m", "3m"}, {0, 5, -1, -1}},   // melds rule out seven pairs
        {"123m456m78m99m", 0, 2, {"5m"}, {1, 1, -1, -1}},      // and the suit without them
        {"111m444s55s", 0, 2, {"2m", "3s"}, {-1, -1, -1, -1}}, // a meld outside the kept suits
        {"159m357s2468p", 0, 1, {}, {8, 11, 11, 8}},           // dots are junk
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> pungs;
        for (const char* p : c.pungs) pungs.push_back(testing_logic::Tile(p));
        const ShapeDistances d = DistancesOf(Tiles(testing_logic::Tiles(c.hand), c.suitA, c.suitB, pungs));
        for (int s = 0; s < SHAPE_COUNT; ++s) {
            const int want = c.expected[static_cast<size_t>(s)] < 0 ? kFar : c.expected[static_cast<size_t>(s)];
            EXPECT_EQ(d.d[static_cast<size_t>(s)], want) << c.hand << " shape " << s;
        }
    }
}

}  // namespace
