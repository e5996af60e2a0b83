// Invariants of a hand in play, checked after every step by the seeded
// random-play tests and by xuezhan-cli simulate: every tile in exactly one
// place, and the points booked so far adding up.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/Logic/GameLogical.h"

namespace invariants {

// Row k: a 1 in byte k of the 32, the count of one tile of code k.
struct OneHotRows {
    alignas(16) std::uint8_t rows[32][32];
    constexpr OneHotRows() : rows{} {
        for (int k = 0; k < 32; ++k) rows[k][k] = 1;
    }
};
inline constexpr OneHotRows kOneHot{};

// Every physical tile in exactly one place. Winners of one step share the
// won tile (each holds it as its drawn tile, and the tile on offer may show
// it when the win ended the hand); it is counted once.
class TileLedger {
    // A count per tile code, one for every byte above 26, and padding.
    static constexpr int kSlots = 32;
    // Counts of one kind for every source, so that sums of sources vectorise.
    using Counts = std::array<std::uint16_t, kSlots>;

public:
    void BeforeStep(const CGameLogical& logic) {
        for (int seat = 0; seat < GAME_PLAYER; ++seat) wonBefore_[seat] = logic.m_bHu[seat];
    }
    // Returns an empty string when every code is there exactly four times.
    std::string AfterStep(const CGameLogical& logic) {
        bool wallCounted = false;
        int newWinners = 0;
        std::uint8_t wonTile = INVALID_CARD;
        bool wonOnOffer = false;
        for (int seat = 0; seat < GAME_PLAYER; ++seat) {
            if (logic.m_bHu[seat] && !wonBefore_[seat]) {
                ++newWinners;
                wonTile = logic.GetPlayerData()[seat].nMoCard;
                // A self-drawn win takes the drawn tile, not the one on offer
                // (which may be an earlier discard of the same code that the
                // winner let pass); a win on a discard or robbing a kong takes it.
                const HU_CURT& record = logic.GetHuCurt()[seat];
                bool robbed = false;
                for (int m = 1; m < record.nMethodCount && m < MAX_HU_METHOD; ++m) robbed |= record.nMethod[m] == METHOD_QIANG_GANG;
                wonOnOffer |= record.nState == HU_DIANPAO || robbed;
            }
        }
        if (newWinners > 0) wonTiles_.push_back(wonTile);
        lastStepWonTile_ = newWinners > 0 && wonOnOffer ? wonTile : INVALID_CARD;

        // Counted by code, every byte above 26 in one extra slot: sound when
        // the codes hold four each and that slot is empty. The undrawn wall,
        // unchanged since the deal, is counted as the whole wall less what
        // has been drawn of it, and each discard list and each seat from the
        // counts of the last check while it is unchanged since (with the
        // discards since added). (A step counts fewer than 700 tiles, so 16
        // bits hold every count.)
        // The counts of every discard list and seat part are kept summed, and
        // a list or part that changed takes its old counts out of the sum and
        // its new ones in (16-bit sums wrap alike both ways).
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            RefreshDiscards(logic, seat);
            RefreshSeat(logic, seat);
        }
        Counts copies = sum_;
        if (WallKept(logic)) {
            for (int code = 0; code < kSlots; ++code)
                copies[static_cast<size_t>(code)] = static_cast<std::uint16_t>(copies[static_cast<size_t>(code)] + undrawn_[static_cast<size_t>(code)]);
        } else {
            wallCounted = true;
        }
        Count(logic, wallCounted, false, false, [&](std::uint8_t tile, const char*) {
            ++copies[tile < CARD_KINDS ? tile : CARD_KINDS];
        });
        // Four of every code, none in the other slots.
        unsigned off = 0;
        for (int code = 0; code < kSlots; ++code) off |= copies[static_cast<size_t>(code)] ^ (code < CARD_KINDS ? 4u : 0u);
        if (off == 0) return {};

        // Only a broken ledger is described.
        std::string where;
        Count(logic, true, true, true, [&](std::uint8_t tile, const char* place) {
            if (tile > MAX_CARD_CODE) where += std::string("invalid tile in ") + place + "; ";
        });
        for (int code = 0; code < CARD_KINDS; ++code) {
            const int n = copies[static_cast<size_t>(code)];
            if (n != 4) where += "code " + std::to_string(code) + " x" + std::to_string(n) + "; ";
        }
        return where;
    }

private:
    // Sixteen 8-bit lanes (a vector of the compiler's, in registers).
    typedef std::uint8_t Lanes __attribute__((vector_size(16)));

    // Hands every tile of one seat's hand, melds and drawn tile, with its
    // place, to `add`.
    template <typename Add>
    static void CountSeat(const CGameLogical& logic, std::uint8_t seat, Add add) {
        const PLAYER_DATA& player = logic.GetPlayerData()[seat];
        for (const auto& list : player.ShouCard) {
            const int n = list[0] < CARD_LIST_SIZE ? list[0] : CARD_LIST_SIZE - 1;
            for (int i = 1; i <= n; ++i) add(list[i], "hand");
        }
        if (!logic.m_bHu[seat] && player.nMoCard != INVALID_CARD) add(player.nMoCard, "drawn tile");
        const STAND_CARD& stand = logic.GetStandCard()[seat];
        const int melds = stand.nStandCount < MAX_STAND ? stand.nStandCount : MAX_STAND;
        for (int i = 0; i < melds; ++i) {
            const int size = stand.nStandType[i] == STAND_PENG ? 3 : 4;
            for (int k = 0; k < size; ++k) add(stand.nStandCard[i], "meld");
        }
    }

    // Hands every tile of the hand, with its place, to `add` (the undrawn
    // wall, the seats' tiles and the discards when asked).
    template <typename Add>
    void Count(const CGameLogical& logic, bool withWall, bool withSeats, bool withDiscards, Add add) const {
        const std::uint8_t* wall = logic.GetCardBuf();
        if (withWall) {
            for (int i = logic.m_nCountAllot; i < ALL_CARD_COUNT; ++i) add(wall[i], "wall");
        }
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            if (withSeats) CountSeat(logic, seat, add);
            if (!withDiscards) continue;
            const std::uint8_t* discards = logic.GetTableCards(seat);
            const int thrown = logic.GetNumTableCards(seat) < TABLE_CARD_SIZE ? logic.GetNumTableCards(seat) : TABLE_CARD_SIZE;
            for (int i = 0; i < thrown; ++i) add(discards[i], "discards");
        }
        for (std::uint8_t tile : wonTiles_) add(tile, "won tile");
        const std::uint8_t offer = logic.m_OutCard.nCard;
        if (offer != INVALID_CARD && !(offer == lastStepWonTile_ && logic.sysPhase == PhaseSetOver)) add(offer, "offer");
    }

    // Whether the first `Size` bytes of a and b are equal (Size 8 or more):
    // read in whole 16-byte vectors (8-byte words below 16 bytes), the last
    // one overlapping the one before, no library call and no branch per byte.
    template <int Size>
    static bool Same(const std::uint8_t* a, const std::uint8_t* b) {
        static_assert(Size >= 8);
        if constexpr (Size < 16) {
            return ((Word(a) ^ Word(b)) | (Word(a + Size - 8) ^ Word(b + Size - 8))) == 0;
        } else {
            Lanes differ = Vector(a) ^ Vector(b);
            for (int at = 16; at + 16 <= Size; at += 16) differ |= Vector(a + at) ^ Vector(b + at);
            if (Size % 16) differ |= Vector(a + Size - 16) ^ Vector(b + Size - 16);
            std::uint64_t halves[2];
            std::memcpy(halves, &differ, 16);
            return (halves[0] | halves[1]) == 0;
        }
    }
    static std::uint64_t Word(const std::uint8_t* p) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        return w;
    }
    static Lanes Vector(const std::uint8_t* p) {
        Lanes v;
        std::memcpy(&v, p, 16);
        return v;
    }

    // Adds `sign` times `counts` to the kept sum.
    void AddToSum(const Counts& counts, int sign) {
        for (int code = 0; code < kSlots; ++code)
            sum_[static_cast<size_t>(code)] = static_cast<std::uint16_t>(sum_[static_cast<size_t>(code)] + sign * counts[static_cast<size_t>(code)]);
    }

    // The counts of a seat's discards: those of the last check while the
    // list then seen is still there, and the discards since.
    void RefreshDiscards(const CGameLogical& logic, std::uint8_t seat) {
        const std::uint8_t* discards = logic.GetTableCards(seat);
        const int thrown = std::min<int>(logic.GetNumTableCards(seat), TABLE_CARD_SIZE);
        int& seen = discardsSeen_[seat];
        auto& counts = discardCounts_[seat];
        auto& copy = discardCopy_[seat];
        if (thrown == seen && Same<TABLE_CARD_SIZE>(discards, copy.data())) return;
        if (thrown < seen || std::memcmp(discards, copy.data(), static_cast<size_t>(seen)) != 0) {
            AddToSum(counts, -1);
            seen = 0;
            counts.fill(0);
        }
        for (; seen < thrown; ++seen) {
            const int slot = discards[seen] < CARD_KINDS ? discards[seen] : CARD_KINDS;
            ++counts[static_cast<size_t>(slot)];
            ++sum_[static_cast<size_t>(slot)];
        }
        std::memcpy(copy.data(), discards, TABLE_CARD_SIZE);
    }

    // What CountSeat reads of a seat, kept by part with each part's counts:
    // every suit list, the drawn tile (when the seat has not won) and the
    // melds. A step changes few parts (a draw only the drawn tile), and only
    // a part that changed since the last check is counted afresh. The kept
    // records start as no drawn tile, empty lists and no melds, so the first
    // check counts every part that holds a tile.
    static constexpr size_t kTilesAt = offsetof(PLAYER_DATA, nMoCard);
    static constexpr int kTilesSize = static_cast<int>(offsetof(PLAYER_DATA, bCanChoose) - kTilesAt);
    static_assert(offsetof(PLAYER_DATA, ShouCard) == kTilesAt + 1);
    struct SeatRecords {
        std::uint8_t tiles[kTilesSize];  // the drawn tile and the suit lists
        bool won;
        std::array<Counts, SUIT_LIST_COUNT> listCounts;
        int drawnSlot;  // the slot the drawn tile is counted in, -1 for none
        STAND_CARD stand;
        Counts meldCounts;
    };

    // Brings the kept counts of a seat's changed parts, and so the sum, up to date.
    void RefreshSeat(const CGameLogical& logic, std::uint8_t seat) {
        const PLAYER_DATA& player = logic.GetPlayerData()[seat];
        SeatRecords& kept = seatRecords_[seat];
        const STAND_CARD& stand = logic.GetStandCard()[seat];
        const auto* tiles = reinterpret_cast<const std::uint8_t*>(&player) + kTilesAt;
        const bool won = logic.m_bHu[seat] != 0;
        const bool sameStand = Same<sizeof(STAND_CARD)>(reinterpret_cast<const std::uint8_t*>(&stand),
                                                        reinterpret_cast<const std::uint8_t*>(&kept.stand));
        // Most seats are untouched by a step: one look at all they hold.
        if (won == kept.won && sameStand && Same<kTilesSize>(tiles, kept.tiles)) return;
        for (int suit = 0; suit < SUIT_LIST_COUNT; ++suit) {
            const std::uint8_t* list = player.ShouCard[suit];
            std::uint8_t* keptList = kept.tiles + 1 + suit * CARD_LIST_SIZE;
            if (Same<CARD_LIST_SIZE>(list, keptList)) continue;
            Counts& counts = kept.listCounts[static_cast<size_t>(suit)];
            AddToSum(counts, -1);
            CountList(list, counts);
            AddToSum(counts, +1);
            std::memcpy(keptList, list, CARD_LIST_SIZE);
        }
        kept.tiles[0] = player.nMoCard;
        kept.won = won;
        const int drawn = !won && player.nMoCard != INVALID_CARD
                              ? (player.nMoCard < CARD_KINDS ? player.nMoCard : CARD_KINDS)
                              : -1;
        if (drawn != kept.drawnSlot) {
            if (kept.drawnSlot >= 0) --sum_[static_cast<size_t>(kept.drawnSlot)];
            if (drawn >= 0) ++sum_[static_cast<size_t>(drawn)];
            kept.drawnSlot = drawn;
        }
        if (!sameStand) {
            AddToSum(kept.meldCounts, -1);
            kept.meldCounts.fill(0);
            const int melds = stand.nStandCount < MAX_STAND ? stand.nStandCount : MAX_STAND;
            for (int i = 0; i < melds; ++i) {
                const int size = stand.nStandType[i] == STAND_PENG ? 3 : 4;
                const std::uint8_t tile = stand.nStandCard[i];
                kept.meldCounts[tile < CARD_KINDS ? tile : CARD_KINDS] = static_cast<std::uint16_t>(
                    kept.meldCounts[tile < CARD_KINDS ? tile : CARD_KINDS] + size);
            }
            AddToSum(kept.meldCounts, +1);
            std::memcpy(&kept.stand, &stand, sizeof stand);
        }
    }

    // The counts of one suit list as CountSeat reads it: 8-bit counts (a
    // list holds at most 14 tiles), added a tile's one-hot row at a time in
    // two 16-lane vectors, so that no count waits on the one before, as it
    // would in memory (a sorted list repeats codes).
    static void CountList(const std::uint8_t* list, Counts& counts) {
        const int n = list[0] < CARD_LIST_SIZE ? list[0] : CARD_LIST_SIZE - 1;
        Lanes low{}, high{};
        for (int i = 1; i <= n; ++i) {
            const std::uint8_t* row = kOneHot.rows[list[i] < CARD_KINDS ? list[i] : CARD_KINDS];
            Lanes a, b;
            std::memcpy(&a, row, 16);
            std::memcpy(&b, row + 16, 16);
            low += a;
            high += b;
        }
        std::uint8_t bytes[kSlots];
        std::memcpy(bytes, &low, 16);
        std::memcpy(bytes + 16, &high, 16);
        for (int code = 0; code < kSlots; ++code) counts[static_cast<size_t>(code)] = bytes[code];
    }

    // Whether the undrawn part of the wall is as it was at the first check;
    // the first check keeps the wall and its counts, and every check brings
    // the counts of the part drawn since up to date.
    bool WallKept(const CGameLogical& logic) {
        const std::uint8_t* wall = logic.GetCardBuf();
        const int at = logic.m_nCountAllot;
        if (at < 0 || at > ALL_CARD_COUNT) return false;
        if (!wallTaken_) {
            for (int i = 0; i < ALL_CARD_COUNT; ++i) {
                if (wall[i] > MAX_CARD_CODE) return false;
            }
            std::memcpy(wall_.data(), wall, ALL_CARD_COUNT);
            for (std::uint8_t tile : wall_) ++wallCounts_[tile];
            wallTaken_ = true;
            undrawn_ = wallCounts_;
        }
        if (at < drawnTo_) {
            drawnTo_ = 0;
            undrawn_ = wallCounts_;
        }
        for (; drawnTo_ < at; ++drawnTo_) --undrawn_[wall_[static_cast<size_t>(drawnTo_)]];
        return std::memcmp(wall + at, wall_.data() + at, static_cast<size_t>(ALL_CARD_COUNT - at)) == 0;
    }

    std::array<SeatRecords, GAME_PLAYER> seatRecords_ = [] {
        std::array<SeatRecords, GAME_PLAYER> records{};
        for (SeatRecords& r : records) {
            r.tiles[0] = INVALID_CARD;
            r.drawnSlot = -1;
        }
        return records;
    }();
    std::array<int, GAME_PLAYER> discardsSeen_{};
    std::array<std::array<std::uint8_t, TABLE_CARD_SIZE>, GAME_PLAYER> discardCopy_{};
    std::array<Counts, GAME_PLAYER> discardCounts_{};
    bool wallTaken_ = false;
    std::array<std::uint8_t, ALL_CARD_COUNT> wall_{};
    Counts wallCounts_{};
    Counts undrawn_{};  // counts of the kept wall's undrawn part
    Counts sum_{};      // the sum of discardCounts_ and of the seats' part counts
    int drawnTo_ = 0;
    std::array<std::uint8_t, GAME_PLAYER> wonBefore_{};
    std::vector<std::uint8_t> wonTiles_;
    std::uint8_t lastStepWonTile_ = INVALID_CARD;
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
