// The claim rule on a discard, shared by FindPeng, FindMingGangCome and the
// offers made after each discard: the copies of the tile a seat may claim
// with. Internal to the rules engine.
#pragma once

#include <cstdint>

#include "Classes/Logic/GameLogical.h"
#include "Classes/Logic/ListSteps.h"

namespace claim_count {

// The copies of the tile (of a valid suit) among the seat's concealed tiles;
// none when the tile is of its declared missing suit.
inline int Claimable(const CGameLogical& logic, std::uint8_t seat, std::uint8_t tile, std::uint8_t suit) {
    if (logic.m_bDingQue && logic.GetDingQue()[seat].nQueType == suit) return 0;
    return list_steps::Find(logic.GetPlayerData()[seat].ShouCard[suit], tile);
}
// A pung takes two copies (a third held allows the kong as well).
constexpr bool Pung(int copies) { return copies == 2 || copies == 3; }
constexpr bool Kong(int copies) { return copies == 3; }

}  // namespace claim_count
