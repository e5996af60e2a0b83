// Invariants of a hand in play, checked after every step by the seeded
// random-play tests and by xuezhan-cli simulate: every tile in exactly one
// place, and the points booked so far adding up.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/Logic/GameLogical.h"

namespace invariants {

// Every physical tile in exactly one place. Winners of one step share the
// won tile (each holds it as its drawn tile, and the tile on offer may show
// it when the win ended the hand); it is counted once.
class TileLedger {
public:
    void BeforeStep(CGameLogical& logic) {
        for (int seat = 0; seat < GAME_PLAYER; ++seat) wonBefore_[seat] = logic.m_bHu[seat];
    }
    // Returns an empty string when every code is there exactly four times.
    std::string AfterStep(CGameLogical& logic) {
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

        std::array<int, CARD_KINDS> copies{};
        std::string where;
        auto add = [&](std::uint8_t tile, const char* place) {
            if (tile > MAX_CARD_CODE) {
                where += std::string("invalid tile in ") + place + "; ";
                return;
            }
            ++copies[tile];
        };
        for (int i = logic.m_nCountAllot; i < ALL_CARD_COUNT; ++i) add(logic.GetCardBuf()[i], "wall");
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const PLAYER_DATA& player = logic.GetPlayerData()[seat];
            for (const auto& list : player.ShouCard) {
                for (int i = 1; i <= list[0]; ++i) add(list[i], "hand");
            }
            if (!logic.m_bHu[seat] && player.nMoCard != INVALID_CARD) add(player.nMoCard, "drawn tile");
            const STAND_CARD& stand = logic.GetStandCard()[seat];
            for (int i = 0; i < stand.nStandCount; ++i) {
                const int size = stand.nStandType[i] == STAND_PENG ? 3 : 4;
                for (int k = 0; k < size; ++k) add(stand.nStandCard[i], "meld");
            }
            for (int i = 0; i < logic.GetNumTableCards(seat); ++i) add(logic.GetTableCards(seat)[i], "discards");
        }
        for (std::uint8_t tile : wonTiles_) add(tile, "won tile");
        const std::uint8_t offer = logic.m_OutCard.nCard;
        if (offer != INVALID_CARD && !(offer == lastStepWonTile_ && logic.sysPhase == PhaseSetOver)) add(offer, "offer");
        for (int code = 0; code < CARD_KINDS; ++code) {
            if (copies[code] != 4) where += "code " + std::to_string(code) + " x" + std::to_string(copies[code]) + "; ";
        }
        return where;
    }

private:
    std::array<std::uint8_t, GAME_PLAYER> wonBefore_{};
    std::vector<std::uint8_t> wonTiles_;
    std::uint8_t lastStepWonTile_ = INVALID_CARD;
};

// The points booked so far add up to -96 per false win.
inline std::int64_t ScoreImbalance(CGameLogical& logic) {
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
