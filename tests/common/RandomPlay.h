// Seeded random play of whole hands through the command protocol, checking
// the rules engine's invariants after every step. Shared by the hand-flow
// tests (and usable by simulations of later work).
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Logic/GameLogical.h"

namespace testing_logic {

class CountingHost : public GameLogicHost {
public:
    void OnLogicOver() override { ++logicOvers; }
    void OnGetExCard() override { ++exCards; }
    int logicOvers = 0;
    int exCards = 0;
};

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
        for (int seat = 0; seat < GAME_PLAYER; ++seat) {
            if (logic.m_bHu[seat] && !wonBefore_[seat]) {
                ++newWinners;
                wonTile = logic.GetPlayerData()[seat].nMoCard;
            }
        }
        if (newWinners > 0) wonTiles_.push_back(wonTile);
        lastStepWonTile_ = newWinners > 0 ? wonTile : INVALID_CARD;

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

struct Move {
    std::uint8_t seat;
    std::uint8_t command;
    std::uint8_t byte0;
};

// A plausible command for the position: mostly what is offered, sometimes noise.
inline Move ChooseMove(CGameLogical& logic, std::mt19937& random, int noisePercent) {
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    if (pick(100) < noisePercent) {
        return {static_cast<std::uint8_t>(pick(4)), static_cast<std::uint8_t>(31 + pick(9)),
                static_cast<std::uint8_t>(pick(16))};
    }
    if (logic.sysPhase == PhaseDingQue) {
        std::vector<std::uint8_t> waiting;
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            if (!logic.GetDingQue()[seat].bDone) waiting.push_back(seat);
        }
        return {waiting[static_cast<size_t>(pick(static_cast<int>(waiting.size())))], CLIENT_DINGQUE,
                static_cast<std::uint8_t>(pick(3))};
    }
    if (logic.sysPhase == PhaseThinkingOutCard) {
        const std::uint8_t seat = logic.m_nCurrentChair;
        const std::uint8_t* offers = logic.GetChooseBuf(seat);
        const PLAYER_DATA& player = logic.GetPlayerData()[seat];
        if (offers[CHOOSE_HU] && pick(10) < 7) return {seat, CLIENT_HU, 0};
        if (offers[CHOOSE_PENG] && pick(10) < 4) {
            for (std::uint8_t tile = 0; tile < CARD_KINDS; ++tile) {
                if (logic.CanAnGang(seat, tile)) return {seat, CLIENT_ANGANG, tile};
            }
        }
        if (offers[CHOOSE_GANG] && pick(10) < 4) {
            for (std::uint8_t tile = 0; tile < CARD_KINDS; ++tile) {
                if (logic.CanWanGang(seat, tile)) return {seat, CLIENT_MINGGANG_M, tile};
            }
        }
        if ((offers[1] || offers[2] || offers[3]) && pick(10) < 2) return {seat, CLIENT_CANCEL, 0};
        // Discard a tile of the declared missing suit first when there is one, like a player.
        int held = 0;
        for (const auto& list : player.ShouCard) held += list[0];
        std::vector<int> indexes{13};
        for (int i = 13 - held; i < 13; ++i) indexes.push_back(i);
        if (logic.m_bDingQue) {
            const std::uint8_t missing = logic.GetDingQue()[seat].nQueType;
            for (int index : indexes) {
                const std::uint8_t tile = logic.CardAtHandIndex(seat, index);
                if (tile / 9 == missing) return {seat, CLIENT_OUTCARD, static_cast<std::uint8_t>(index)};
            }
        }
        // Then, mostly, a tile with no neighbour within two ranks (so hands do get ready).
        if (pick(10) < 8) {
            std::array<int, CARD_KINDS> count{};
            for (int index : indexes) ++count[logic.CardAtHandIndex(seat, index)];
            auto isolated = [&](int tile) {
                if (count[tile] != 1) return false;
                for (int other = tile - 2; other <= tile + 2; ++other) {
                    if (other != tile && other >= 0 && other < CARD_KINDS && other / 9 == tile / 9 && count[other] > 0)
                        return false;
                }
                return true;
            };
            std::vector<int> loose;
            for (int index : indexes) {
                if (isolated(logic.CardAtHandIndex(seat, index))) loose.push_back(index);
            }
            if (!loose.empty())
                return {seat, CLIENT_OUTCARD, static_cast<std::uint8_t>(loose[static_cast<size_t>(pick(static_cast<int>(loose.size())))])};
        }
        return {seat, CLIENT_OUTCARD, static_cast<std::uint8_t>(indexes[static_cast<size_t>(pick(static_cast<int>(indexes.size())))])};
    }
    if (logic.sysPhase == PhaseChoosing) {
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            const std::uint8_t* offers = logic.GetChooseBuf(seat);
            if (seat == logic.m_nCurrentChair || logic.m_bHu[seat]) continue;
            if (!(offers[1] || offers[2] || offers[3])) continue;
            if (offers[CHOOSE_HU] && pick(10) < 7) return {seat, CLIENT_HU, 0};
            if (offers[CHOOSE_GANG] && pick(10) < 5) return {seat, CLIENT_MINGGANG_C, 0};
            if (offers[CHOOSE_PENG] && pick(10) < 5) return {seat, CLIENT_PENG, 0};
            return {seat, CLIENT_CANCEL, 0};
        }
    }
    return {static_cast<std::uint8_t>(pick(4)), CLIENT_CANCEL, 0};
}

}  // namespace testing_logic
