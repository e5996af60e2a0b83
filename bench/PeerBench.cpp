// The rules engine's win test, waiting tiles and waits after each discard
// side by side with a public calculator (a folder of ../shared/peers, see
// bench/CMakeLists.txt), on the same random hands of two suits, in one run
// with the rounds of both interleaved; prints each question's ratio of our
// time to the peer's.
//
// Ours is asked afresh: before every question the seat's memo of suit shapes
// is forgotten, as for a hand the rules engine has not seen. The peer is
// asked through its fastest entry points for each question, built from its
// count of tiles to replace (0: the 14 tiles win; 1 for 13 tiles: ready):
//   win test:              standard hand, then seven pairs, each == 0;
//   waits of 13 tiles:     the 13-tile count first, then every tile of the
//                          27 held fewer than four times, added and tested;
//   waits after discards:  the 14-tile count first, then for each distinct
//                          tile held its waits as above, with it taken out.
// Thirteen orphans need honour tiles, which this game has none of.
//
// The peer reads four of a kind as one pair where seven pairs are concerned;
// the rules engine reads it as two. Answers are checked equal before timing
// on every hand where that cannot matter.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <nyanten/seven_pairs/replacement_number.hpp>
#include <nyanten/standard/replacement_number.hpp>

#include "Classes/Logic/GameLogical.h"

namespace {

constexpr int kPeerKinds = 34;  // the peer counts honour tiles too, always 0 here
using Counts = std::array<std::uint8_t, kPeerKinds>;

// ---- The peer, each question flattened (every call inside it in line), so
// that the compiler's inlining choices for this file never slow it down.

int PeerReplacement(const Counts& counts, int n) {
    const int standard = Nyanten::Standard_::calculateReplacementNumber(counts.cbegin(), static_cast<std::uint_fast8_t>(n));
    if (standard == 0) return 0;
    const int pairs = Nyanten::SevenPairs_::calculateReplacementNumber(counts.cbegin(), counts.cend(), static_cast<std::uint_fast8_t>(n));
    return std::min(standard, pairs);
}

[[gnu::flatten]] bool PeerWins(const Counts& counts, int n) { return PeerReplacement(counts, n) == 0; }

[[gnu::flatten]] std::uint32_t PeerWaits(Counts& counts, int n) {
    if (PeerReplacement(counts, n) != 1) return 0;
    std::uint32_t waits = 0;
    for (int tile = 0; tile < CARD_KINDS; ++tile) {
        if (counts[static_cast<size_t>(tile)] >= 4) continue;
        ++counts[static_cast<size_t>(tile)];
        if (PeerWins(counts, n + 1)) waits |= 1u << tile;
        --counts[static_cast<size_t>(tile)];
    }
    return waits;
}

// Waits after each distinct discard, a bit mask per tile code held (0 for the others).
[[gnu::flatten]] void PeerWaitsAfterDiscards(Counts& counts, int n, std::uint32_t* byTile) {
    const bool any = PeerReplacement(counts, n) <= 1;
    for (int tile = 0; tile < CARD_KINDS; ++tile) {
        byTile[tile] = 0;
        if (!any || counts[static_cast<size_t>(tile)] == 0) continue;
        --counts[static_cast<size_t>(tile)];
        byTile[tile] = PeerWaits(counts, n - 1);
        ++counts[static_cast<size_t>(tile)];
    }
}

// ---- The hands.

// A rules engine whose memo of suit shapes a benchmark can make it forget.
struct FreshLogic : CGameLogical {
    void ForgetShapes(std::uint8_t seat) { m_Memo[seat].shapes.valid = 0; }
};

// Four sets and a pair of the two suits, shuffled.
std::vector<std::uint8_t> WinningHand(std::mt19937& random, int a, int b) {
    for (;;) {
        std::array<int, CARD_KINDS> held{};
        std::vector<std::uint8_t> tiles;
        auto add = [&](int tile, int copies) {
            if (held[static_cast<size_t>(tile)] + copies > 4) return false;
            held[static_cast<size_t>(tile)] += copies;
            tiles.insert(tiles.end(), static_cast<size_t>(copies), static_cast<std::uint8_t>(tile));
            return true;
        };
        auto suit = [&] { return random() % 2 ? a : b; };
        int sets = 0;
        for (int tries = 0; sets < 4 && tries < 100; ++tries) {
            const int base = suit() * 9;
            if (random() % 3 == 0) {
                sets += add(base + static_cast<int>(random() % 9), 3);
            } else {
                const int start = base + static_cast<int>(random() % 7);
                if (held[static_cast<size_t>(start)] < 4 && held[static_cast<size_t>(start + 1)] < 4 &&
                    held[static_cast<size_t>(start + 2)] < 4) {
                    add(start, 1), add(start + 1, 1), add(start + 2, 1);
                    ++sets;
                }
            }
        }
        if (sets == 4 && add(suit() * 9 + static_cast<int>(random() % 9), 2)) {
            std::shuffle(tiles.begin(), tiles.end(), random);
            return tiles;
        }
    }
}

// A pool of random hands of two suits, `tiles` each (with `wins`, every other
// one a winning hand), as the seats of rules engines (four to one, in the
// middle of a hand: not the first turn, drawn past the earthly win) and as
// the peer's counts.
struct Pool {
    // Hands in a pool (a power of two, --hands=N): few enough that both sides'
    // data stay in the caches; the processor may come to foresee some of the
    // branches of a small pool, of either side.
    static inline size_t kHands = 512;
    static size_t Next(size_t i) { return (i + 1) & (kHands - 1); }
    Pool(int tiles, std::uint32_t seed, bool wins = false) : logics(kHands / GAME_PLAYER), counts(kHands) {
        std::mt19937 random(seed);
        for (CGameLogical& logic : logics) {
            logic.InitData();
            logic.m_bFirstTurn = 0;
            logic.m_nBanker = 1;
            logic.m_nCurrentChair = 0;
            for (auto& draws : logic.m_nMoCount) draws = 2;
        }
        for (size_t i = 0; i < kHands; ++i) {
            const int a = static_cast<int>(random() % 3);
            const int b = (a + 1 + static_cast<int>(random() % 2)) % 3;
            std::vector<std::uint8_t> wall;
            for (int suit : {a, b}) {
                for (int code = suit * 9; code < suit * 9 + 9; ++code) wall.insert(wall.end(), 4, static_cast<std::uint8_t>(code));
            }
            std::shuffle(wall.begin(), wall.end(), random);
            if (wins && i % 2 == 0) wall = WinningHand(random, a, b);
            PLAYER_DATA& player = Logic(i).GetPlayerData()[Seat(i)];
            for (int k = 0; k < tiles; ++k) {
                CGameLogical::ListInsert(player.ShouCard[wall[static_cast<size_t>(k)] / 9], wall[static_cast<size_t>(k)]);
                ++counts[i][wall[static_cast<size_t>(k)]];
            }
            player.nShouCount = static_cast<std::uint8_t>(tiles);
        }
    }
    FreshLogic& Logic(size_t i) { return logics[i / GAME_PLAYER]; }
    static std::uint8_t Seat(size_t i) { return static_cast<std::uint8_t>(i % GAME_PLAYER); }
    // Whether a tile is held `copies` times or more.
    bool Holds(size_t i, int copies) const {
        return std::any_of(counts[i].begin(), counts[i].end(), [&](std::uint8_t c) { return c >= copies; });
    }
    std::vector<FreshLogic> logics;
    std::vector<Counts> counts;
};

Pool& WinPool() {
    static Pool pool(14, 101);
    return pool;
}
Pool& HalfWinsPool() {
    static Pool pool(14, 104, true);
    return pool;
}
Pool& WaitsPool() {
    static Pool pool(13, 102);
    return pool;
}
Pool& DiscardsPool() {
    static Pool pool(14, 103);
    return pool;
}

// Our waits after each discard, as PeerWaitsAfterDiscards gives them.
void OurWaitsAfterDiscards(FreshLogic& logic, std::uint8_t seat, std::uint32_t* byTile) {
    std::uint32_t waits[MAX_LIST_CARDS];
    const int count = logic.WaitsAfterDiscards(seat, waits);
    std::fill(byTile, byTile + CARD_KINDS, 0u);
    int at = 0;
    for (int suit = 0; suit < PLAYING_SUIT_COUNT; ++suit) {
        const std::uint8_t* list = logic.GetPlayerData()[seat].ShouCard[suit];
        for (int i = 1; i <= list[0] && at < count; ++i) byTile[list[i]] = waits[at++];
    }
}

std::uint32_t OurWaits(FreshLogic& logic, std::uint8_t seat) {
    logic.InitHuList(seat);
    const std::uint8_t* list = logic.GetHuList(seat);
    std::uint32_t waits = 0;
    for (int i = 1; i <= list[0]; ++i) waits |= 1u << list[i];
    return waits;
}

// Every hand of the pools answered alike by both (but where four of a kind may count apart).
bool SameAnswers() {
    int differ = 0;
    for (size_t i = 0; i < Pool::kHands; ++i) {
        Pool& wins = WinPool();
        Pool& waits = WaitsPool();
        Pool& discards = DiscardsPool();
        Pool& halfWins = HalfWinsPool();
        const bool winsAlike = (wins.Logic(i).JudgeHu(Pool::Seat(i)) != 0) == PeerWins(wins.counts[i], 14);
        wins.Logic(i).ClearHuCurt(Pool::Seat(i));
        const bool halfWinsAlike = (halfWins.Logic(i).JudgeHu(Pool::Seat(i)) != 0) == PeerWins(halfWins.counts[i], 14);
        halfWins.Logic(i).ClearHuCurt(Pool::Seat(i));
        const bool waitsAlike = OurWaits(waits.Logic(i), Pool::Seat(i)) == PeerWaits(waits.counts[i], 13);
        std::uint32_t ours[CARD_KINDS], peer[CARD_KINDS];
        OurWaitsAfterDiscards(discards.Logic(i), Pool::Seat(i), ours);
        PeerWaitsAfterDiscards(discards.counts[i], 14, peer);
        const bool discardsAlike = std::equal(ours, ours + CARD_KINDS, peer);
        // Four of a kind in the 14 tiles, or three that the tile coming in makes four.
        if ((!winsAlike && !wins.Holds(i, 4)) || (!halfWinsAlike && !halfWins.Holds(i, 4)) || (!waitsAlike && !waits.Holds(i, 3)) ||
            (!discardsAlike && !discards.Holds(i, 3))) {
            std::fprintf(stderr, "bench_peer: hand %zu answered differently\n", i);

            return false;
        }
        differ += !winsAlike + !halfWinsAlike + !waitsAlike + !discardsAlike;
    }
    std::printf("answers alike on every hand of the pools (%d apart where four of a kind count apart)\n", differ);
    return true;
}

// ---- The benchmarks: each question asked of one hand after another.

void WinTestOurs(benchmark::State& state, Pool& pool) {
    size_t i = 0;
    for (auto _ : state) {
        FreshLogic& logic = pool.Logic(i);
        logic.ForgetShapes(Pool::Seat(i));
        benchmark::DoNotOptimize(logic.JudgeHu(Pool::Seat(i)));
        i = Pool::Next(i);
    }
}

void WinTestPeer(benchmark::State& state, Pool& pool) {
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PeerWins(pool.counts[i], 14));
        i = Pool::Next(i);
    }
}

void BM_WinTestOurs(benchmark::State& state) { WinTestOurs(state, WinPool()); }
void BM_WinTestPeer(benchmark::State& state) { WinTestPeer(state, WinPool()); }
void BM_WinTestHalfWinsOurs(benchmark::State& state) { WinTestOurs(state, HalfWinsPool()); }
void BM_WinTestHalfWinsPeer(benchmark::State& state) { WinTestPeer(state, HalfWinsPool()); }

void BM_WaitsOurs(benchmark::State& state) {
    Pool& pool = WaitsPool();
    size_t i = 0;
    for (auto _ : state) {
        FreshLogic& logic = pool.Logic(i);
        logic.ForgetShapes(Pool::Seat(i));
        logic.InitHuList(Pool::Seat(i));
        benchmark::DoNotOptimize(logic.GetHuList(Pool::Seat(i))[0]);
        i = Pool::Next(i);
    }
}

void BM_WaitsPeer(benchmark::State& state) {
    Pool& pool = WaitsPool();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PeerWaits(pool.counts[i], 13));
        i = Pool::Next(i);
    }
}

void BM_WaitsAfterDiscardsOurs(benchmark::State& state) {
    Pool& pool = DiscardsPool();
    size_t i = 0;
    std::uint32_t waits[MAX_LIST_CARDS];
    for (auto _ : state) {
        FreshLogic& logic = pool.Logic(i);
        logic.ForgetShapes(Pool::Seat(i));
        benchmark::DoNotOptimize(logic.WaitsAfterDiscards(Pool::Seat(i), waits));
        benchmark::DoNotOptimize(waits);
        i = Pool::Next(i);
    }
}

void BM_WaitsAfterDiscardsPeer(benchmark::State& state) {
    Pool& pool = DiscardsPool();
    size_t i = 0;
    std::uint32_t waits[CARD_KINDS];
    for (auto _ : state) {
        PeerWaitsAfterDiscards(pool.counts[i], 14, waits);
        benchmark::DoNotOptimize(waits);
        i = Pool::Next(i);
    }
}

BENCHMARK(BM_WinTestOurs);
BENCHMARK(BM_WinTestPeer);
BENCHMARK(BM_WinTestHalfWinsOurs);
BENCHMARK(BM_WinTestHalfWinsPeer);
BENCHMARK(BM_WaitsOurs);
BENCHMARK(BM_WaitsPeer);
BENCHMARK(BM_WaitsAfterDiscardsOurs);
BENCHMARK(BM_WaitsAfterDiscardsPeer);

// The console's lines as usual, and each benchmark's time per repetition kept.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
    }
    double Median(const std::string& name) const {
        auto found = times_.find(name);
        if (found == times_.end() || found->second.empty()) return 0;
        std::vector<double> t = found->second;
        std::sort(t.begin(), t.end());
        return t.size() % 2 ? t[t.size() / 2] : (t[t.size() / 2 - 1] + t[t.size() / 2]) / 2;
    }
    size_t Rounds(const std::string& name) const {
        auto found = times_.find(name);
        return found == times_.end() ? 0 : found->second.size();
    }

private:
    std::map<std::string, std::vector<double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
    // Interleaved rounds unless the command line says otherwise.
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::string repetitions = "--benchmark_repetitions=15";
    std::string minTime = "--benchmark_min_time=0.05";
    auto given = [&](const char* flag) {
        return std::any_of(args.begin() + 1, args.end(), [&](const char* a) { return std::string(a).rfind(flag, 0) == 0; });
    };
    if (!given("--benchmark_enable_random_interleaving")) args.push_back(interleave.data());
    if (!given("--benchmark_repetitions")) args.push_back(repetitions.data());
    if (!given("--benchmark_min_time")) args.push_back(minTime.data());
    // --hands=N, ours: the size of each pool of hands.
    for (auto a = args.begin() + 1; a != args.end();) {
        const std::string arg = *a;
        if (arg.rfind("--hands=", 0) != 0) {
            ++a;
            continue;
        }
        const long hands = std::strtol(arg.c_str() + 8, nullptr, 10);
        if (hands < 4 || hands > (1 << 16) || (hands & (hands - 1)) != 0) {
            std::fprintf(stderr, "bench_peer: --hands=N takes a power of two from 4 to 65536\n");
            return 2;
        }
        Pool::kHands = static_cast<size_t>(hands);
        a = args.erase(a);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;
    if (!SameAnswers()) return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    struct Question {
        const char* title;
        const char* ours;
        const char* peer;
    };
    const Question questions[] = {
        {"win test of 14 tiles (JudgeHu and its record)", "BM_WinTestOurs", "BM_WinTestPeer"},
        {"  the same, every other hand a winning one", "BM_WinTestHalfWinsOurs", "BM_WinTestHalfWinsPeer"},
        {"waits of 13 tiles (InitHuList)", "BM_WaitsOurs", "BM_WaitsPeer"},
        {"waits after each discard of 14 tiles (WaitsAfterDiscards)", "BM_WaitsAfterDiscardsOurs",
         "BM_WaitsAfterDiscardsPeer"},
    };
    std::printf("\n%zu hands of two suits in each pool, medians\n", Pool::kHands);
    std::printf("%-60s %10s %10s %7s  rounds\n", "question", "ours ns", "peer ns", "ratio");
    for (const Question& q : questions) {
        const double ours = reporter.Median(q.ours), peer = reporter.Median(q.peer);
        if (ours == 0 || peer == 0) continue;
        std::printf("%-60s %10.1f %10.1f %7.2f  %zu\n", q.title, ours, peer, ours / peer, reporter.Rounds(q.ours));
    }
    return 0;
}
