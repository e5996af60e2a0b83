// Seeded random play of whole hands through the command protocol, checking
// the rules engine's invariants after every step (the tiles by the plain
// recount). Shared by the hand-flow tests (and usable by simulations of
// later work).
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/Logic/GameLogical.h"
#include "tools/cli/HandInvariants.h"

namespace testing_logic {

using CountingHost = CountingLogicHost;

using invariants::ScoreImbalance;
using invariants::TileRecount;

// One command as it goes to the engine. The meaning of byte0 depends on the command: a suit 0 to 2
// for CLIENT_DINGQUE, a tile for CLIENT_ANGANG and CLIENT_MINGGANG_M, a hand index for
// CLIENT_OUTCARD, and 0 where ChooseMove has nothing to add.
struct Move {
    std::uint8_t seat;
    std::uint8_t command;
    std::uint8_t byte0;
};

// A plausible command for the position: mostly what is offered, sometimes noise.
inline Move ChooseMove(const CGameLogical& logic, std::mt19937& random, int noisePercent) {
    // Uniform enough over 0 to n - 1; n must be positive, because it is the divisor.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    if (pick(100) < noisePercent) {
        // Noise ignores phase and turn: any seat, commands 31 to 39, byte0 from 0 to 15. The
        // braces evaluate their picks from left to right, so a seed repeats the same move.
        return {static_cast<std::uint8_t>(pick(4)), static_cast<std::uint8_t>(31 + pick(9)),
                static_cast<std::uint8_t>(pick(16))};
    }
    if (logic.sysPhase == PhaseDingQue) {
        std::vector<std::uint8_t> waiting;
        for (std::uint8_t seat = 0; seat < GAME_PLAYER; ++seat) {
            if (!logic.GetDingQue()[seat].bDone) waiting.push_back(seat);
        }
        // Seats declare in random order. The phase has to leave at least one seat undone, since
        // pick cannot take an empty list.
        return {waiting[static_cast<size_t>(pick(static_cast<int>(waiting.size())))], CLIENT_DINGQUE,
                static_cast<std::uint8_t>(pick(3))};
    }
    if (logic.sysPhase == PhaseThinkingOutCard) {
        const std::uint8_t seat = logic.m_nCurrentChair;
        const std::uint8_t* offers = logic.GetChooseBuf(seat);
        const PLAYER_DATA& player = logic.GetPlayerData()[seat];
        if (offers[CHOOSE_HU] && pick(10) < 7) return {seat, CLIENT_HU, 0};
        // On a seat's own turn the CHOOSE_PENG slot leads to a concealed kong. The lowest tile
        // that qualifies is taken; if none does, control falls through to the next choice.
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
        // list[0] is the count of each suit list. The held tiles sit right-aligned before index
        // 13: with 10 held they are 3 to 12, with 13 held 0 to 12.
        for (const auto& list : player.ShouCard) held += list[0];
        std::vector<int> indexes{13};
        for (int i = 13 - held; i < 13; ++i) indexes.push_back(i);
        if (logic.m_bDingQue) {
            const std::uint8_t missing = logic.GetDingQue()[seat].nQueType;
            for (int index : indexes) {
                const std::uint8_t tile = logic.CardAtHandIndex(seat, index);
                // Tile / 9 is the suit, so tile 20 belongs to suit 2. Index 13 is tried first,
                // then the others from the left.
                if (tile / 9 == missing) return {seat, CLIENT_OUTCARD, static_cast<std::uint8_t>(index)};
            }
        }
        // Then, mostly, a tile with no neighbour within two ranks (so hands do get ready).
        if (pick(10) < 8) {
            std::array<int, CARD_KINDS> count{};
            for (int index : indexes) ++count[logic.CardAtHandIndex(seat, index)];
            auto isolated = [&](int tile) {
                // A pair or triplet is worth keeping, so only single tiles count as loose.
                if (count[tile] != 1) return false;
                for (int other = tile - 2; other <= tile + 2; ++other) {
                    // The suit test stops ranks from running across suits: tiles 8 and 9 are
                    // consecutive numbers but 8 / 9 is 0 and 9 / 9 is 1.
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
        // The lowest seat with an open offer answers first; the others get their turn in later
        // calls. With all three offers open, the odds are 70% hu, 15% kong, 7.5% peng and 7.5%
        // cancel.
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
    // Reached in the remaining phases, or while choosing when no seat has an offer left to answer.
    return {static_cast<std::uint8_t>(pick(4)), CLIENT_CANCEL, 0};
}

}  // namespace testing_logic
