// Invariants of a hand in play, checked after every step by the seeded
// random-play tests and by xuezhan-cli simulate: every tile in exactly one
// place, and the points booked so far adding up.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Classes/Logic/GameLogical.h"

namespace invariants {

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
        // unchanged since the deal, is counted from its counts, and each
        // discard list from the counts of what it held at the last check,
        // when that is still there unchanged, and the discards since.
        // (A step counts fewer than 700 tiles, so 16 bits hold every count.)
        Counts copies{};
        const bool wallKept = WallKept(logic);
        if (wallKept) {
            const auto& tail = wallCounts_[logic.m_nCountAllot];
            for (int code = 0; code < kSlots; ++code) copies[static_cast<size_t>(code)] = tail[static_cast<size_t>(code)];
        }
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const std::uint8_t* discards = logic.GetTableCards(seat);
            const int thrown = std::min<int>(logic.GetNumTableCards(seat), TABLE_CARD_SIZE);
            int& seen = discardsSeen_[seat];
            auto& counts = discardCounts_[seat];
            if (thrown < seen || !SameBytes<TABLE_CARD_SIZE>(discards, discardCopy_[seat].data(), 0, seen)) {
                seen = 0;
                counts.fill(0);
            }
            for (; seen < thrown; ++seen) {
                discardCopy_[seat][static_cast<size_t>(seen)] = discards[seen];
                ++counts[discards[seen] < CARD_KINDS ? discards[seen] : CARD_KINDS];
            }
            for (int code = 0; code < kSlots; ++code) copies[static_cast<size_t>(code)] = static_cast<std::uint16_t>(copies[static_cast<size_t>(code)] + counts[static_cast<size_t>(code)]);
        }
        // Each seat's hand, melds and drawn tile from the counts of the last
        // check when its records are unchanged since.
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const auto& counts = SeatCounts(logic, seat);
            for (int code = 0; code < kSlots; ++code) copies[static_cast<size_t>(code)] = static_cast<std::uint16_t>(copies[static_cast<size_t>(code)] + counts[static_cast<size_t>(code)]);
        }
        Count(logic, !wallKept, false, false, [&](std::uint8_t tile, const char*) {
            ++copies[tile < CARD_KINDS ? tile : CARD_KINDS];
        });
        int off = copies[CARD_KINDS];
        for (int code = 0; code < CARD_KINDS; ++code) off |= copies[static_cast<size_t>(code)] ^ 4;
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

    // Whether bytes [from, to) of a and b, buffers of `Size` bytes, are
    // equal: read in whole 8-byte words and masked, no library call and no
    // branch per byte.
    template <int Size>
    static bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, int from, int to) {
        std::uint64_t differ = 0;
        for (int w = 0; w < Size / 8; ++w) {
            std::uint64_t x, y;
            std::memcpy(&x, a + 8 * w, 8);
            std::memcpy(&y, b + 8 * w, 8);
            const int lo = std::clamp(from - 8 * w, 0, 8);
            const int hi = std::clamp(to - 8 * w, 0, 8);
            // Bytes lo..hi-1 of the word (byte k is bits 8k..8k+7 as loaded).
            const std::uint64_t upTo = hi == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * hi)) - 1;
            const std::uint64_t below = lo == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * lo)) - 1;
            differ |= (x ^ y) & upTo & ~below;
        }
        for (int i = Size / 8 * 8; i < Size; ++i) differ |= static_cast<std::uint64_t>(a[i] ^ b[i]) & (0u - static_cast<unsigned>(i >= from && i < to));
        return differ == 0;
    }

    // What CountSeat reads of a seat.
    struct SeatRecords {
        std::uint8_t lists[SUIT_LIST_COUNT][CARD_LIST_SIZE];
        std::uint8_t drawn;
        std::uint8_t won;
        STAND_CARD stand;
        bool Matches(const CGameLogical& logic, std::uint8_t seat) const {
            const PLAYER_DATA& player = logic.GetPlayerData()[seat];
            return drawn == player.nMoCard && won == (logic.m_bHu[seat] != 0) &&
                   SameBytes<sizeof lists>(&lists[0][0], &player.ShouCard[0][0], 0, sizeof lists) &&
                   std::memcmp(&stand, &logic.GetStandCard()[seat], sizeof stand) == 0;
        }
        void Take(const CGameLogical& logic, std::uint8_t seat) {
            const PLAYER_DATA& player = logic.GetPlayerData()[seat];
            std::memcpy(lists, player.ShouCard, sizeof lists);
            drawn = player.nMoCard;
            won = logic.m_bHu[seat] != 0;
            std::memcpy(&stand, &logic.GetStandCard()[seat], sizeof stand);
        }
    };

    // The counts of a seat's tiles, kept from the last check while its records are unchanged.
    const Counts& SeatCounts(const CGameLogical& logic, std::uint8_t seat) {
        auto& counts = seatCounts_[seat];
        SeatRecords& kept = seatRecords_[seat];
        if (seatKept_[seat] && kept.Matches(logic, seat)) return counts;
        counts.fill(0);
        CountSeat(logic, seat, [&](std::uint8_t tile, const char*) { ++counts[tile < CARD_KINDS ? tile : CARD_KINDS]; });
        kept.Take(logic, seat);
        seatKept_[seat] = true;
        return counts;
    }

    // Whether the undrawn part of the wall is as it was at the first check;
    // the first check keeps the wall and the counts of each of its tails.
    bool WallKept(const CGameLogical& logic) {
        const std::uint8_t* wall = logic.GetCardBuf();
        const int at = logic.m_nCountAllot;
        if (at > ALL_CARD_COUNT) return false;
        if (!wallTaken_) {
            for (int i = 0; i < ALL_CARD_COUNT; ++i) {
                if (wall[i] > MAX_CARD_CODE) return false;
            }
            std::memcpy(wall_.data(), wall, ALL_CARD_COUNT);
            wallCounts_[ALL_CARD_COUNT].fill(0);
            for (int i = ALL_CARD_COUNT - 1; i >= 0; --i) {
                wallCounts_[static_cast<size_t>(i)] = wallCounts_[static_cast<size_t>(i) + 1];
                ++wallCounts_[static_cast<size_t>(i)][wall_[static_cast<size_t>(i)]];
            }
            wallTaken_ = true;
        }
        return SameBytes<ALL_CARD_COUNT>(wall, wall_.data(), at, ALL_CARD_COUNT);
    }

    std::array<SeatRecords, GAME_PLAYER> seatRecords_{};
    std::array<bool, GAME_PLAYER> seatKept_{};
    std::array<Counts, GAME_PLAYER> seatCounts_{};
    std::array<int, GAME_PLAYER> discardsSeen_{};
    std::array<std::array<std::uint8_t, TABLE_CARD_SIZE>, GAME_PLAYER> discardCopy_{};
    std::array<Counts, GAME_PLAYER> discardCounts_{};
    bool wallTaken_ = false;
    std::array<std::uint8_t, ALL_CARD_COUNT> wall_{};
    std::array<Counts, ALL_CARD_COUNT + 1> wallCounts_{};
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
