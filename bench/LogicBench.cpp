// Win recognition, waiting lists and the ready test of the rules engine, on
// fixed hands and on pools of random hands (wins and non-wins apart, two
// suits and three).
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/TileNotation.h"

namespace {

// A seat in the middle of a hand: not the first turn, another seat deals,
// draws counted past the earthly win.
void MidHand(CGameLogical& logic) {
    // InitData comes first, so that the values set below it are the ones that stand.
    logic.InitData();
    logic.m_bFirstTurn = 0;
    logic.m_nBanker = 1;
    logic.m_nCurrentChair = 0;
    for (auto& draws : logic.m_nMoCount) draws = 2;
}

// The suit lists are added to but the count is assigned, so the seat must hold no tiles yet. Codes
// run nine to a suit: tile 16 goes into list 16 / 9 = 1.
void PutTiles(CGameLogical& logic, std::uint8_t seat, const std::vector<std::uint8_t>& tiles) {
    PLAYER_DATA& player = logic.GetPlayerData()[seat];
    for (std::uint8_t tile : tiles) CGameLogical::ListInsert(player.ShouCard[tile / 9], tile);
    player.nShouCount = static_cast<std::uint8_t>(tiles.size());
}

// The hand goes to seat 0, the seat that the fixed-hand benchmarks ask about.
void SetHand(CGameLogical& logic, const char* text) {
    MidHand(logic);
    PutTiles(logic, 0, notation::ParseTiles(text).value());
}

// ---- Random hands.

enum class Kind { Win, NoWin, ThreeSuits, Waiting, Ready };

// An independent test of a standard win on tile counts, to sort random hands.
bool SetsOnly(std::array<int, CARD_KINDS> counts) {
    // Works from the lowest tile up on its own copy of the counts. Taking a triplet first loses
    // nothing, since three equal runs are the same tiles as three triplets.
    for (int tile = 0; tile < CARD_KINDS; ++tile) {
        while (counts[tile] > 0) {
            if (counts[tile] >= 3) {
                counts[tile] -= 3;
                continue;
            }
            // One or two copies are left here and no lower tile is, so each must start a run. A
            // run cannot start on the 8 or 9 of a suit; testing that first also keeps tile + 2
            // within the suit and the array.
            if (tile % 9 > 6 || counts[tile + 1] < counts[tile] || counts[tile + 2] < counts[tile]) return false;
            // All copies start their runs together: counts 2, 2, 2 give n = 2 and fall to 0, 0, 0.
            const int n = counts[tile];
            counts[tile] -= n;
            counts[tile + 1] -= n;
            counts[tile + 2] -= n;
        }
    }
    return true;
}

// Expects 14 tiles, as only the evenness of the counts is tested for seven pairs; four of a kind
// passes as two pairs. The number of suits is not looked at.
bool Wins(const std::vector<std::uint8_t>& tiles) {
    std::array<int, CARD_KINDS> counts{};
    for (std::uint8_t tile : tiles) ++counts[tile];
    bool pairs = true;
    for (int c : counts) pairs = pairs && c % 2 == 0;
    if (pairs) return true;
    for (int pair = 0; pair < CARD_KINDS; ++pair) {
        if (counts[pair] < 2) continue;
        // A fresh copy for each candidate pair, so that a failed try leaves the counts whole for
        // the next.
        auto rest = counts;
        rest[pair] -= 2;
        if (SetsOnly(rest)) return true;
    }
    return false;
}

int SuitsOf(const std::vector<std::uint8_t>& tiles) {
    bool used[3] = {};
    for (std::uint8_t tile : tiles) used[tile / 9] = true;
    return used[0] + used[1] + used[2];
}

// A winning 14-tile hand of two suits: four sets and a pair.
std::vector<std::uint8_t> WinningHand(std::mt19937& random, int suitA, int suitB) {
    // Starts over with an empty hand whenever the sets or the pair do not fit.
    for (;;) {
        std::array<int, CARD_KINDS> counts{};
        std::vector<std::uint8_t> tiles;
        auto add = [&](int tile, int n) {
            // Refuses before anything changes, so a failed add leaves both the counts and the
            // tiles as they were.
            if (counts[tile] + n > 4) return false;
            counts[tile] += n;
            for (int k = 0; k < n; ++k) tiles.push_back(static_cast<std::uint8_t>(tile));
            return true;
        };
        // Drawn anew for each set and for the pair, so a hand may also end up in one suit alone.
        auto suit = [&] { return random() % 2 ? suitA : suitB; };
        int sets = 0;
        for (int tries = 0; sets < 4 && tries < 100; ++tries) {
            const int base = suit() * 9;
            if (random() % 3 == 0) {
                if (add(base + static_cast<int>(random() % 9), 3)) ++sets;
            } else {
                const int start = base + static_cast<int>(random() % 7);
                // All three tiles are checked before the first is added: a refusal halfway would
                // leave part of a run in the hand.
                if (counts[start] < 4 && counts[start + 1] < 4 && counts[start + 2] < 4) {
                    add(start, 1), add(start + 1, 1), add(start + 2, 1);
                    ++sets;
                }
            }
        }
        if (sets < 4) continue;
        const int pair = suit() * 9 + static_cast<int>(random() % 9);
        if (!add(pair, 2)) continue;
        // Callers take the last tile away as the missing or the drawn one; unshuffled, it would
        // always be a tile of the pair.
        std::shuffle(tiles.begin(), tiles.end(), random);
        return tiles;
    }
}

// `count` tiles dealt from the tiles of the given suits.
std::vector<std::uint8_t> Dealt(std::mt19937& random, std::vector<int> suits, int count) {
    // Each suit gives 36 tiles, so two suits allow a count of up to 72. Dealing from real copies
    // keeps any tile from appearing more than four times.
    std::vector<std::uint8_t> pool;
    for (int suit : suits) {
        for (int code = suit * 9; code < suit * 9 + 9; ++code) pool.insert(pool.end(), 4, static_cast<std::uint8_t>(code));
    }
    std::shuffle(pool.begin(), pool.end(), random);
    return std::vector<std::uint8_t>(pool.begin(), pool.begin() + count);
}

std::vector<std::uint8_t> RandomHand(std::mt19937& random, Kind kind) {
    const int a = static_cast<int>(random() % 3);
    // One or two steps on from a, so never a itself: a = 2 gives 0 or 1.
    const int b = (a + 1 + static_cast<int>(random() % 2)) % 3;
    // Only NoWin and ThreeSuits come round again, when the hand dealt is not of the kind asked
    // for.
    for (;;) {
        switch (kind) {
        case Kind::Win:
            return WinningHand(random, a, b);
        case Kind::NoWin: {
            auto tiles = Dealt(random, {a, b}, 14);
            if (!Wins(tiles)) return tiles;
            break;
        }
        case Kind::ThreeSuits: {
            auto tiles = Dealt(random, {0, 1, 2}, 14);
            // Tiles dealt from three suits may still miss one, and such a hand is dealt again.
            if (SuitsOf(tiles) == 3) return tiles;
            break;
        }
        case Kind::Waiting:
            // Thirteen tiles as they fall, with no test that any tile would complete them; Ready
            // is the kind sure to have a wait.
            return Dealt(random, {a, b}, 13);
        case Kind::Ready: {
            // The tile taken off completes the hand again, so there is at least one wait.
            auto tiles = WinningHand(random, a, b);
            tiles.pop_back();
            return tiles;
        }
        }
    }
}

// A rules engine whose last waiting lists a benchmark can make it forget, so
// that SetHuList searches again rather than giving an unchanged hand its list.
struct BenchLogic : CGameLogical {
    // Only the waiting list is dropped; the suit shapes remembered for the seat stay.
    void ForgetWaits(std::uint8_t seat) { m_Memo[seat].waits.valid = false; }
    // The suit shapes are read again, as of a hand that has just changed in every suit.
    void ForgetShapes(std::uint8_t seat) {
        m_Memo[seat].shapes.valid = 0;
    }
};

// 256 random hands, four to a rules engine; with `drawn` the last tile of
// each hand is its drawn tile (nMoCard) rather than in its suit lists.
struct Pool {
    static constexpr size_t kHands = 256;
    Pool(Kind kind, std::uint32_t seed, bool drawn = false) : logics(kHands / GAME_PLAYER) {
        std::mt19937 random(seed);
        for (CGameLogical& logic : logics) MidHand(logic);
        for (size_t i = 0; i < kHands; ++i) {
            CGameLogical& logic = logics[i / GAME_PLAYER];
            const auto seat = static_cast<std::uint8_t>(i % GAME_PLAYER);
            auto tiles = RandomHand(random, kind);
            if (drawn) {
                // The drawn tile leaves the vector before PutTiles, so nShouCount is 13 for a hand
                // of 14.
                logic.GetPlayerData()[seat].nMoCard = tiles.back();
                tiles.pop_back();
            }
            PutTiles(logic, seat, tiles);
        }
    }
    // Wraps round, so a benchmark's counter can just keep growing. Seat needs no wrap because 256
    // is a multiple of four: i = 257 gives engine 0, seat 1, as i = 1 does.
    BenchLogic& Logic(size_t i) { return logics[(i % kHands) / GAME_PLAYER]; }
    static std::uint8_t Seat(size_t i) { return static_cast<std::uint8_t>(i % GAME_PLAYER); }
    std::vector<BenchLogic> logics;
};

// JudgeHu of hands it has read before (each suit list as it was), unless
// `changed`: then every suit is read afresh, as after a move in each.
void BM_JudgeHuRandom(benchmark::State& state, Kind kind, bool changed = false) {
    // Indexed by the value of the kind, so only Win, NoWin and ThreeSuits, the first three of the
    // enum, may be passed.
    static const std::uint32_t seeds[] = {11, 12, 13};
    auto pool = std::make_unique<Pool>(kind, seeds[static_cast<int>(kind)]);
    int expected = kind == Kind::Win ? 1 : 0;
    // Checks the pool against the independent test that sorted it, and reads each hand once before
    // timing, so that the unchanged runs start with hands already seen.
    for (size_t i = 0; i < Pool::kHands; ++i) {
        if (pool->Logic(i).JudgeHu(Pool::Seat(i)) != expected) state.SkipWithError("the pool holds a wrong hand");
    }
    size_t i = 0;
    for (auto _ : state) {
        BenchLogic& logic = pool->Logic(i);
        // Inside the timed loop, so the small cost of forgetting is part of the result.
        if (changed) logic.ForgetShapes(Pool::Seat(i));
        benchmark::DoNotOptimize(logic.JudgeHu(Pool::Seat(i)));
        ++i;
    }
}
// A function of its own gives these runs their own name in the report.
void BM_JudgeHuRandomChanged(benchmark::State& state, Kind kind) { BM_JudgeHuRandom(state, kind, true); }
BENCHMARK_CAPTURE(BM_JudgeHuRandom, win_two_suits, Kind::Win);
BENCHMARK_CAPTURE(BM_JudgeHuRandom, no_win_two_suits, Kind::NoWin);
BENCHMARK_CAPTURE(BM_JudgeHuRandom, no_win_three_suits, Kind::ThreeSuits);
BENCHMARK_CAPTURE(BM_JudgeHuRandomChanged, win_two_suits, Kind::Win);
BENCHMARK_CAPTURE(BM_JudgeHuRandomChanged, no_win_two_suits, Kind::NoWin);

// SetHuList of a hand it has not seen, unless `unchanged`.
template <bool kInit>
void BM_HuListRandom(benchmark::State& state, Kind kind, bool unchanged = false) {
    // The seed depends on the kind alone, so InitHuList and SetHuList are timed on the same hands.
    auto pool = std::make_unique<Pool>(kind, kind == Kind::Ready ? 21 : 22);
    size_t i = 0;
    for (auto _ : state) {
        BenchLogic& logic = pool->Logic(i);
        const std::uint8_t seat = Pool::Seat(i);
        if (kInit) {
            logic.InitHuList(seat);
        } else {
            // With `unchanged` the memo is left alone, so from the second round of the pool on the
            // timing is that of giving back a remembered list.
            if (!unchanged) logic.ForgetWaits(seat);
            logic.SetHuList(seat);
        }
        // Element 0 is the length of the list; the waiting tiles follow from element 1.
        benchmark::DoNotOptimize(logic.GetHuList(seat)[0]);
        ++i;
    }
}
void BM_InitHuListRandom(benchmark::State& state, Kind kind) { BM_HuListRandom<true>(state, kind); }
void BM_SetHuListRandom(benchmark::State& state, Kind kind) { BM_HuListRandom<false>(state, kind); }
void BM_SetHuListUnchangedHand(benchmark::State& state, Kind kind) { BM_HuListRandom<false>(state, kind, true); }
BENCHMARK_CAPTURE(BM_InitHuListRandom, two_suits, Kind::Waiting);
BENCHMARK_CAPTURE(BM_InitHuListRandom, ready_two_suits, Kind::Ready);
BENCHMARK_CAPTURE(BM_SetHuListRandom, two_suits, Kind::Waiting);
BENCHMARK_CAPTURE(BM_SetHuListRandom, ready_two_suits, Kind::Ready);
BENCHMARK_CAPTURE(BM_SetHuListUnchangedHand, two_suits, Kind::Waiting);

// `drawn` belongs with the 14-tile kinds, NoWin and Win: 13 tiles lie in the suit lists and one in
// nMoCard. The 13-tile kinds are asked without a drawn tile.
void BM_JudgeDajiaoRandom(benchmark::State& state, Kind kind, bool drawn) {
    auto pool = std::make_unique<Pool>(kind, drawn ? 31 : 32, drawn);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pool->Logic(i).JudgeDajiao(Pool::Seat(i)));
        ++i;
    }
}
BENCHMARK_CAPTURE(BM_JudgeDajiaoRandom, waiting_two_suits, Kind::Waiting, false);
BENCHMARK_CAPTURE(BM_JudgeDajiaoRandom, ready_two_suits, Kind::Ready, false);
BENCHMARK_CAPTURE(BM_JudgeDajiaoRandom, drawn_two_suits, Kind::NoWin, true);
BENCHMARK_CAPTURE(BM_JudgeDajiaoRandom, drawn_winning_two_suits, Kind::Win, true);

// ---- Fixed hands.

void BM_JudgeHu(benchmark::State& state, const char* hand) {
    CGameLogical logic;
    SetHand(logic, hand);
    for (auto _ : state) {
        benchmark::DoNotOptimize(logic.JudgeHu(0));
        // Clears what JudgeHu recorded for the seat, so that each round starts alike; its time is
        // counted too.
        logic.ClearHuCurt(0);
    }
}
BENCHMARK_CAPTURE(BM_JudgeHu, win_plain, "123m456m789m123s55s");
// Reads as 111 222 333 789 with the pair 99, or with three runs of 123 in place of the triplets.
BENCHMARK_CAPTURE(BM_JudgeHu, win_one_suit, "11122233378999m");
// Wins in two ways: as seven pairs, and as 123 123 456 456 with the pair 77.
BENCHMARK_CAPTURE(BM_JudgeHu, win_seven_pairs, "11223344556677p");
BENCHMARK_CAPTURE(BM_JudgeHu, no_win_two_suits, "1235689m134679s");
BENCHMARK_CAPTURE(BM_JudgeHu, no_win_one_suit, "11123456789935m");
BENCHMARK_CAPTURE(BM_JudgeHu, no_win_near_miss, "123m456m789m12s56s");

void BM_InitHuList(benchmark::State& state, const char* hand) {
    CGameLogical logic;
    SetHand(logic, hand);
    for (auto _ : state) {
        logic.InitHuList(0);
        benchmark::DoNotOptimize(logic.GetHuList(0)[0]);
    }
}
// Any of the nine tiles of the suit completes this hand, the widest wait there is.
BENCHMARK_CAPTURE(BM_InitHuList, ready_nine_gates, "1112345678999m");
// 23s waits on both ends, for 1s and 4s.
BENCHMARK_CAPTURE(BM_InitHuList, ready_two_suits, "123m456m789m23s55s");
BENCHMARK_CAPTURE(BM_InitHuList, not_ready, "1358m2469s13579s");

void BM_SetHuList(benchmark::State& state, const char* hand) {
    // A BenchLogic rather than a plain CGameLogical, for ForgetWaits: without it, rounds after the
    // first would find the hand unchanged.
    BenchLogic logic;
    SetHand(logic, hand);
    for (auto _ : state) {
        logic.ForgetWaits(0);
        logic.SetHuList(0);
        benchmark::DoNotOptimize(logic.GetHuList(0)[0]);
    }
}
BENCHMARK_CAPTURE(BM_SetHuList, ready_nine_gates, "1112345678999m");
BENCHMARK_CAPTURE(BM_SetHuList, ready_two_suits, "123m456m789m23s55s");
// The same thirteen tiles as the not_ready hand of BM_InitHuList, only grouped differently in the
// text.
BENCHMARK_CAPTURE(BM_SetHuList, not_ready, "1358m2469s1357s9s");

void BM_JudgeDajiao14(benchmark::State& state) {
    CGameLogical logic;
    // Six pairs and a single 7m, with a drawn tile of another suit: no win as it stands, but ready
    // once the 8s is discarded, since a second 7m makes seven pairs.
    SetHand(logic, "1122334455667m");
    logic.GetPlayerData()[0].nMoCard = 9 + 7;  // 8s
    for (auto _ : state) benchmark::DoNotOptimize(logic.JudgeDajiao(0));
}
BENCHMARK(BM_JudgeDajiao14);

}  // namespace
