// Invariants of a hand in play, checked after every step: every tile in
// exactly one place, and the points booked so far adding up. The tiles are
// checked two ways: TileRecount counts every part afresh (plain loops, the
// oracle of the seeded random-play tests); TileLedger books only what a step
// changed (fast enough for xuezhan-cli simulate's millions of steps) and is
// held against the recount by its tests.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Classes/Logic/GameLogical.h"

namespace invariants {

// Every physical tile in exactly one place, counted afresh from every part
// after each step: the undrawn wall, each seat's lists, drawn tile, melds
// and discards, the tiles won so far and the tile on offer. Winners of one
// step share the won tile (each holds it as its drawn tile, and the tile on
// offer may show it when the win ended the hand); it is counted once.
class TileRecount {
public:
    void BeforeStep(const CGameLogical& logic) { std::memcpy(wonBefore_.data(), logic.m_bHu, GAME_PLAYER); }
    // Returns an empty string when every code is there exactly four times.
    std::string AfterStep(const CGameLogical& logic) {
        BookWins(logic);
        return Describe(logic);
    }

    // The report of the hand as it is: empty when sound, otherwise every
    // invalid tile with its place and every code not there four times, with
    // its count.
    std::string Describe(const CGameLogical& logic) const {
        std::array<int, CARD_KINDS + 1> copies{};
        std::string where;
        Count(logic, [&](std::uint8_t tile, const char* place) {
            ++copies[tile < CARD_KINDS ? tile : CARD_KINDS];
            if (tile > MAX_CARD_CODE) where += std::string("invalid tile in ") + place + "; ";
        });
        for (int code = 0; code < CARD_KINDS; ++code) {
            const int n = copies[static_cast<size_t>(code)];
            if (n != 4) where += "code " + std::to_string(code) + " x" + std::to_string(n) + "; ";
        }
        return where;
    }

    // Books the tile won in the step since BeforeStep, if a seat won: the
    // winner's drawn tile (a self-drawn win takes it, not the one on offer,
    // which may be an earlier discard of the same code that the winner let
    // pass; a win on a discard or robbing a kong holds the offer there too).
    // Answers the booked tile.
    std::optional<std::uint8_t> BookWins(const CGameLogical& logic) {
        bool won = false;
        std::uint8_t wonTile = INVALID_CARD;
        bool wonOnOffer = false;
        for (int seat = 0; seat < GAME_PLAYER; ++seat) {
            if (!logic.m_bHu[seat] || wonBefore_[static_cast<size_t>(seat)]) continue;
            won = true;
            wonTile = logic.GetPlayerData()[seat].nMoCard;
            const HU_CURT& record = logic.GetHuCurt()[seat];
            bool robbed = false;
            for (int m = 1; m < record.nMethodCount && m < MAX_HU_METHOD; ++m) robbed |= record.nMethod[m] == METHOD_QIANG_GANG;
            wonOnOffer |= record.nState == HU_DIANPAO || robbed;
        }
        lastStepWonTile_ = won && wonOnOffer ? wonTile : INVALID_CARD;
        if (!won) return std::nullopt;
        wonTiles_.push_back(wonTile);
        return wonTile;
    }
    // Whether the tile on offer is a tile of its own: not when the win that
    // ended the hand took it.
    bool CountsOffer(const CGameLogical& logic) const {
        const std::uint8_t offer = logic.m_OutCard.nCard;
        return offer != INVALID_CARD && !(offer == lastStepWonTile_ && logic.sysPhase == PhaseSetOver);
    }

    static int ListTiles(const std::uint8_t* list) { return list[0] < CARD_LIST_SIZE ? list[0] : CARD_LIST_SIZE - 1; }
    static int Thrown(const CGameLogical& logic, std::uint8_t seat) {
        return std::min<int>(logic.GetNumTableCards(seat), TABLE_CARD_SIZE);
    }

private:
    // Hands every tile of the hand, with its place, to `add`.
    template <typename Add>
    void Count(const CGameLogical& logic, Add add) const {
        const std::uint8_t* wall = logic.GetCardBuf();
        for (int i = logic.m_nCountAllot; i < ALL_CARD_COUNT; ++i) add(wall[i], "wall");
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const PLAYER_DATA& player = logic.GetPlayerData()[seat];
            for (const auto& list : player.ShouCard) {
                for (int i = 1; i <= ListTiles(list); ++i) add(list[i], "hand");
            }
            if (!logic.m_bHu[seat] && player.nMoCard != INVALID_CARD) add(player.nMoCard, "drawn tile");
            const STAND_CARD& stand = logic.GetStandCard()[seat];
            for (int i = 0; i < stand.nStandCount && i < MAX_STAND; ++i) {
                const int size = stand.nStandType[i] == STAND_PENG ? 3 : 4;
                for (int k = 0; k < size; ++k) add(stand.nStandCard[i], "meld");
            }
            const std::uint8_t* discards = logic.GetTableCards(seat);
            for (int i = 0; i < Thrown(logic, seat); ++i) add(discards[i], "discards");
        }
        for (std::uint8_t tile : wonTiles_) add(tile, "won tile");
        if (CountsOffer(logic)) add(logic.m_OutCard.nCard, "offer");
    }

    std::array<std::uint8_t, GAME_PLAYER> wonBefore_{};
    std::vector<std::uint8_t> wonTiles_;
    std::uint8_t lastStepWonTile_ = INVALID_CARD;
};

// Row k: a 1 in byte k of the 32 (the count of one tile in slot k of the
// tile ledger); row 32, all zeros, is no tile.
struct OneHotRows {
    alignas(16) std::uint8_t rows[33][32];
    constexpr OneHotRows() : rows{} {
        for (int k = 0; k < 32; ++k) rows[k][k] = 1;
    }
};
inline constexpr OneHotRows kOneHot{};

// The answers of TileRecount from the parts a step changed.
//
// A step moves few tiles, so the ledger keeps a copy of every part it counts
// (the undrawn wall, each seat's lists, drawn tile and melds, each discard
// list) with the counts of those copies summed. Each check compares the parts
// with their copies and, for a part that differs, takes the copy's tiles out
// of the sum and the part's tiles in, from the first byte where they differ.
// The sum then holds the counts of the hand as it is, whatever changed it;
// the won tiles and the report of a fault are the recount's.
class TileLedger {
    // A slot per tile code, one for every byte above 26, and padding.
    static constexpr int kSlots = 32;
    // Sixteen 8-bit lanes (a vector of the compiler's, in registers).
    typedef std::uint8_t Lanes __attribute__((vector_size(16)));
    // A count per slot, modulo 256, in two vectors: slots 0-15 and 16-31.
    struct Tally {
        Lanes low, high;
    };

public:
    void BeforeStep(const CGameLogical& logic) { recount_.BeforeStep(logic); }
    // Returns an empty string when every code is there exactly four times.
    std::string AfterStep(const CGameLogical& logic) {
        Tally sum = sum_;
        int total = total_;
        if (const auto won = recount_.BookWins(logic)) Add(&*won, 1, sum, total);

        RefreshWall(logic, sum, total);
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) RefreshSeat(logic, seat, sum, total);
        sum_ = sum;
        total_ = total;
        const std::uint8_t offer = logic.m_OutCard.nCard;
        if (recount_.CountsOffer(logic)) Add(&offer, 1, sum, total);

        // Sound when the codes read four each and the other slots none, and
        // 108 tiles were counted: a count that is right modulo 256 is at
        // least right, so a total of exactly 108 leaves none above it.
        const Tally& four = kFourOfEachCode;
        if (total == kSlotsFilled && Zero((sum.low ^ four.low) | (sum.high ^ four.high))) return {};
        return Describe(logic);
    }

    // The report of the hand as it is, counted afresh from every part.
    std::string Describe(const CGameLogical& logic) const { return recount_.Describe(logic); }

private:
    static constexpr int kSlotsFilled = 4 * CARD_KINDS;

    static inline const Tally kFourOfEachCode = [] {
        std::uint8_t bytes[kSlots] = {};
        for (int code = 0; code < CARD_KINDS; ++code) bytes[code] = 4;
        Tally t;
        std::memcpy(&t.low, bytes, 16);
        std::memcpy(&t.high, bytes + 16, 16);
        return t;
    }();

    static bool Zero(Lanes v) {
        std::uint64_t halves[2];
        std::memcpy(halves, &v, 16);
        return (halves[0] | halves[1]) == 0;
    }
    static Lanes Vector(const std::uint8_t* p) {
        Lanes v;
        std::memcpy(&v, p, 16);
        return v;
    }
    // The bytes that differ among the first `Size` of a and b (Size 16 or
    // more), or'ed together: read in whole 16-byte vectors, the last one
    // overlapping the one before, no library call and no branch per byte.
    template <int Size>
    [[gnu::always_inline]] static Lanes Differ(const std::uint8_t* a, const std::uint8_t* b) {
        static_assert(Size >= 16);
        Lanes differ = Vector(a) ^ Vector(b);
        for (int at = 16; at + 16 <= Size; at += 16) differ |= Vector(a + at) ^ Vector(b + at);
        if (Size % 16) differ |= Vector(a + Size - 16) ^ Vector(b + Size - 16);
        return differ;
    }
    // Whether the first `Size` bytes of a and b are equal (Size 16 or more).
    template <int Size>
    [[gnu::always_inline]] static bool Same(const std::uint8_t* a, const std::uint8_t* b) {
        return Zero(Differ<Size>(a, b));
    }
    template <typename T>
    static const std::uint8_t* Bytes(const T& record) {
        return reinterpret_cast<const std::uint8_t*>(&record);
    }
    // Adds the `n` tiles at `tiles` to a tally, a tile's one-hot row at a
    // time, so that no count waits on the one before, as it would in memory
    // (a sorted list repeats codes).
    static void Add(const std::uint8_t* tiles, int n, Tally& sum, int& total) {
        Lanes low = sum.low, high = sum.high;
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* row = kOneHot.rows[tiles[i] < CARD_KINDS ? tiles[i] : CARD_KINDS];
            low += Vector(row);
            high += Vector(row + 16);
        }
        sum.low = low;
        sum.high = high;
        total += n;
    }
    static void Take(const std::uint8_t* tiles, int n, Tally& sum, int& total) {
        Lanes low = sum.low, high = sum.high;
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* row = kOneHot.rows[tiles[i] < CARD_KINDS ? tiles[i] : CARD_KINDS];
            low -= Vector(row);
            high -= Vector(row + 16);
        }
        sum.low = low;
        sum.high = high;
        total -= n;
    }
    // The row of a tile, or of no tile.
    static int Slot(std::uint8_t tile) { return tile < CARD_KINDS ? tile : CARD_KINDS; }
    static constexpr int kNoTile = kSlots;
    // Takes the tile of row `out` out of the tally and puts that of row `in`
    // in (either may be kNoTile), with no branch.
    [[gnu::always_inline]] static void Swap(int out, int in, Tally& sum, int& total) {
        sum.low += Vector(kOneHot.rows[in]) - Vector(kOneHot.rows[out]);
        sum.high += Vector(kOneHot.rows[in] + 16) - Vector(kOneHot.rows[out] + 16);
        total += (in != kNoTile) - (out != kNoTile);
    }
    // Replaces the kept tiles of a part, `keptTiles` of `kept`, by the
    // `tiles` of `live` in the tally; both agree on their first `same`.
    static void Replace(const std::uint8_t* kept, int keptTiles, const std::uint8_t* live, int tiles, int same,
                        Tally& sum, int& total) {
        same = std::min({same, keptTiles, tiles});
        Take(kept + same, keptTiles - same, sum, total);
        Add(live + same, tiles - same, sum, total);
    }

    static int ListTiles(const std::uint8_t* list) { return TileRecount::ListTiles(list); }
    static int Thrown(const CGameLogical& logic, std::uint8_t seat) { return TileRecount::Thrown(logic, seat); }

    // The undrawn wall, from the index of the next draw (108 or more when
    // none is left). It never changes after the deal, so the whole wall is
    // compared at once and a draw takes the tiles drawn since out.
    [[gnu::always_inline]] void RefreshWall(const CGameLogical& logic, Tally& sum, int& total) {
        const std::uint8_t* wall = logic.GetCardBuf();
        const int at = std::min<int>(logic.m_nCountAllot, ALL_CARD_COUNT);
        if (Same<ALL_CARD_COUNT>(wall, wall_.data())) {
            if (at == wallAt_) return;
            if (at > wallAt_) Take(wall_.data() + wallAt_, at - wallAt_, sum, total);
            else Add(wall_.data() + at, wallAt_ - at, sum, total);
        } else {
            // The tiles from the last difference on are counted in both.
            int kept = ALL_CARD_COUNT;
            while (kept > 0 && wall[kept - 1] == wall_[static_cast<size_t>(kept - 1)]) --kept;
            kept = std::max({kept, at, wallAt_});
            Take(wall_.data() + wallAt_, kept - wallAt_, sum, total);
            Add(wall + at, kept - at, sum, total);
            std::memcpy(wall_.data(), wall, ALL_CARD_COUNT);
        }
        wallAt_ = at;
    }

    // What the recount reads of a seat, and its discards, as they were at the
    // last check: the suit lists, the drawn tile and whether the seat had
    // won (a seat that has won counts no drawn tile), the melds and the
    // discard list. The kept records start as empty lists, no drawn tile,
    // no melds and no discards, so the first check counts every part that
    // holds a tile.
    static constexpr int kListsSize = SUIT_LIST_COUNT * CARD_LIST_SIZE;
    static_assert(sizeof(PLAYER_DATA::ShouCard) == kListsSize);
    static_assert(kListsSize > 64 && kListsSize <= 80, "the lists are read in five 16-byte pieces");
    struct SeatRecords {
        alignas(16) std::uint8_t lists[80];  // the lists, and bytes to read a whole 16 from the last
        alignas(16) std::uint8_t discards[TABLE_CARD_SIZE];
        alignas(16) STAND_CARD stand;
        std::uint8_t drawn;
        std::uint8_t won;
        int thrown;  // of the discards, the first `thrown` are counted
    };

    // Brings a seat's changed parts up to date in the tally: the drawn tile,
    // each list that changed (usually one or two, a tile in or out), the
    // melds, and the discards (usually unchanged or one longer).
    [[gnu::always_inline]] void RefreshSeat(const CGameLogical& logic, std::uint8_t seat, Tally& sum, int& total) {
        const PLAYER_DATA& player = logic.GetPlayerData()[seat];
        SeatRecords& kept = seatRecords_[seat];
        const std::uint8_t* lists = player.ShouCard[0];
        const STAND_CARD& stand = logic.GetStandCard()[seat];
        const std::uint8_t* discards = logic.GetTableCards(seat);
        const Lanes listsDiffer = Differ<kListsSize>(lists, kept.lists);
        const Lanes meldsDiffer = Differ<sizeof(STAND_CARD)>(Bytes(stand), Bytes(kept.stand));
        const Lanes discardsDiffer = Differ<TABLE_CARD_SIZE>(discards, kept.discards);
        const std::uint8_t won = logic.m_bHu[seat];
        const int thrown = Thrown(logic, seat);
        const bool drawnChanged = player.nMoCard != kept.drawn || won != kept.won;
        // Most seats are untouched by a step: one look at all they hold.
        if (Zero(listsDiffer | meldsDiffer | discardsDiffer) && !drawnChanged && thrown == kept.thrown) return;

        if (drawnChanged) {
            const int was = !kept.won && kept.drawn != INVALID_CARD ? Slot(kept.drawn) : kNoTile;
            const int now = !won && player.nMoCard != INVALID_CARD ? Slot(player.nMoCard) : kNoTile;
            Swap(was, now, sum, total);
            kept.drawn = player.nMoCard;
            kept.won = won;
        }
        if (!Zero(listsDiffer)) {
            // A bit per byte of the lists that differs, bytes 0-63 and 64-74.
            const std::uint64_t low = Differing(lists, kept.lists) | Differing(lists + 16, kept.lists + 16) << 16 |
                                      static_cast<std::uint64_t>(Differing(lists + 32, kept.lists + 32)) << 32 |
                                      static_cast<std::uint64_t>(Differing(lists + 48, kept.lists + 48)) << 48;
            const std::uint64_t high = Differing(lists + kListsSize - 16, kept.lists + kListsSize - 16) >> (80 - kListsSize);
            unsigned changed = 0;
            for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit)
                changed |= static_cast<unsigned>(Window(low, high, suit * CARD_LIST_SIZE) != 0) << suit;
            for (; changed != 0; changed &= changed - 1) {
                const int suit = std::countr_zero(changed);
                // Bit 0 is the list's count, the others its tiles.
                const unsigned differ = Window(low, high, suit * CARD_LIST_SIZE) >> 1;
                const int same = differ != 0 ? std::countr_zero(differ) : CARD_LIST_SIZE - 1;
                const std::uint8_t* list = lists + suit * CARD_LIST_SIZE;
                const std::uint8_t* keptList = kept.lists + suit * CARD_LIST_SIZE;
                if (!OneInOrOut(list, keptList, same, sum, total))
                    Replace(keptList + 1, ListTiles(keptList), list + 1, ListTiles(list), same, sum, total);
            }
            std::memcpy(kept.lists, lists, kListsSize);
        }
        if (!Zero(meldsDiffer)) {
            Melds(kept.stand, -1, sum, total);
            Melds(stand, +1, sum, total);
            std::memcpy(&kept.stand, &stand, sizeof stand);
        }
        if (thrown != kept.thrown || !Zero(discardsDiffer)) {
            const int seen = kept.thrown;
            const int same = FirstDifference<TABLE_CARD_SIZE>(discards, kept.discards);
            if (same >= seen && thrown == seen + 1) Swap(kNoTile, Slot(discards[seen]), sum, total);
            else Replace(kept.discards, seen, discards, thrown, same, sum, total);
            std::memcpy(kept.discards, discards, TABLE_CARD_SIZE);
            kept.thrown = thrown;
        }
    }

    static std::uint64_t Word(const std::uint8_t* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
    // A bit per byte of the 16 at a and b, set where they differ.
    [[gnu::always_inline]] static std::uint32_t Differing(const std::uint8_t* a, const std::uint8_t* b) {
#if defined(__SSE2__)
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        return ~static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) & 0xffffu;
#else
        std::uint32_t bits = 0;
        for (int i = 0; i < 16; ++i) bits |= static_cast<std::uint32_t>(a[i] != b[i]) << i;
        return bits;
#endif
    }
    // The 15 bits from bit `start` (below 64) of a map kept in two words.
    static unsigned Window(std::uint64_t low, std::uint64_t high, int start) {
        const std::uint64_t bits = start + CARD_LIST_SIZE <= 64 ? low >> start : (low >> start) | (high << (64 - start));
        return static_cast<unsigned>(bits) & 0x7fffu;
    }
    // The index of the first byte where two words differ, from their
    // exclusive or (not zero).
    static int FirstDifference(std::uint64_t differ) {
        if constexpr (std::endian::native == std::endian::little) return std::countr_zero(differ) / 8;
        else return std::countl_zero(differ) / 8;
    }
    // The index of the first byte where a and b differ among the first
    // `Size` (a multiple of 8), `Size` when none.
    template <int Size>
    static int FirstDifference(const std::uint8_t* a, const std::uint8_t* b) {
        static_assert(Size % 8 == 0);
        for (int at = 0; at < Size; at += 8) {
            if (Word(a + at) != Word(b + at)) return at + FirstDifference(Word(a + at) ^ Word(b + at));
        }
        return Size;
    }

    // A list that differs from its kept copy from tile `same` on usually has
    // one tile put in there or taken out there, the tiles after it moved
    // by one: when the tiles show that, the one tile is booked (with no loop
    // over the rest) and the answer is true.
    static bool OneInOrOut(const std::uint8_t* list, const std::uint8_t* keptList, int same, Tally& sum, int& total) {
#if defined(__SSE2__)
        const int was = ListTiles(keptList), now = ListTiles(list);
        // The bits of bytes [from, to) of a list.
        const auto bytes = [](int from, int to) { return to > from ? (1u << to) - (1u << from) : 0u; };
        // Byte b is a list's count for b = 0 and its tile b - 1 above.
        const __m128i live = _mm_loadu_si128(reinterpret_cast<const __m128i*>(list));
        const __m128i old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keptList));
        if (now == was + 1 && same < now) {
            // Live tile i + 1 is kept tile i for every i from `same` on.
            const unsigned moved = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(live, _mm_slli_si128(old, 1))));
            const unsigned wanted = bytes(2 + same, 1 + now);
            if ((moved & wanted) != wanted) return false;
            Swap(kNoTile, Slot(list[1 + same]), sum, total);
            return true;
        }
        if (now + 1 == was && same < was) {
            // Live tile i is kept tile i + 1 for every i from `same` on.
            const unsigned moved = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(live, _mm_srli_si128(old, 1))));
            const unsigned wanted = bytes(1 + same, 1 + now);
            if ((moved & wanted) != wanted) return false;
            Swap(Slot(keptList[1 + same]), kNoTile, sum, total);
            return true;
        }
#else
        (void)list, (void)keptList, (void)same, (void)sum, (void)total;
#endif
        return false;
    }

    // Adds (sign +1) or takes out (-1) the tiles of a seat's melds.
    static void Melds(const STAND_CARD& stand, int sign, Tally& sum, int& total) {
        const int melds = stand.nStandCount < MAX_STAND ? stand.nStandCount : MAX_STAND;
        for (int i = 0; i < melds; ++i) {
            const std::uint8_t tile = stand.nStandCard[i];
            const std::uint8_t four[4] = {tile, tile, tile, tile};
            const int size = stand.nStandType[i] == STAND_PENG ? 3 : 4;
            if (sign > 0) Add(four, size, sum, total);
            else Take(four, size, sum, total);
        }
    }

    std::array<SeatRecords, GAME_PLAYER> seatRecords_ = [] {
        std::array<SeatRecords, GAME_PLAYER> records{};
        for (SeatRecords& r : records) r.drawn = INVALID_CARD;
        return records;
    }();
    std::array<std::uint8_t, ALL_CARD_COUNT> wall_{};
    int wallAt_ = ALL_CARD_COUNT;  // the kept wall's undrawn part starts here
    Tally sum_{};                  // the counts of every kept part and of the won tiles
    int total_ = 0;                // the number of tiles they hold
    TileRecount recount_;          // the won tiles, and the report of a fault
};

// The points booked so far add up to -96 per false win.
inline std::int64_t ScoreImbalance(const CGameLogical& logic) {
    std::int64_t sum = 0;
    int falseWins = 0;
    const std::int64_t* gang = logic.GetGangScore();
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        sum += logic.GetSetWinScore()[seat] + logic.GetLoseScore()[seat] + logic.GetZiMoScore()[seat] + gang[seat] +
               logic.GetHuaZhuScore()[seat] + logic.GetDaJiaoScore()[seat];
        falseWins += logic.GetHuFalseCount(static_cast<std::uint8_t>(seat));
    }
    return sum + 96 * falseWins;
}

}  // namespace invariants
