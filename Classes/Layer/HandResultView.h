// A finished hand as the result panel sees it.
//
// Copies of everything the result panel (GameResult) shows and applies, taken
// from the rules engine's records once the hand is over: every seat's
// settlement record, win record, fan count, kong, hua-zhu, da-jiao and
// set-win scores and seat record, and the end reason. The table controller
// builds it with MakeHandResultView and hands it to GameMenu::ShowResult, so
// the menu needs no rules engine object; tests build one by hand.
#pragma once

#include <cstdint>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/PlayerStats.h"
#include "Classes/Logic/LogicTypes.h"

class CGameLogical;

struct HandResultView {
    Score_Struct score[GAME_PLAYER] = {};       // lScore: the seat's total for the hand
    HU_CURT huCurt[GAME_PLAYER] = {};           // win records (state, methods, payers)
    std::uint8_t fan[GAME_PLAYER] = {};         // fan counts (GetNumFan)
    std::int64_t gangScore[GAME_PLAYER] = {};   // net kong scores ("wind and rain")
    std::int64_t huaZhuScore[GAME_PLAYER] = {};
    std::int64_t daJiaoScore[GAME_PLAYER] = {};
    std::int64_t setWinScore[GAME_PLAYER] = {};
    PLAYER_DATA playerData[GAME_PLAYER] = {};   // nState: PLAYER_HU, PLAYER_HUAZHU, PLAYER_NOJIAO...
    std::uint8_t endReason = END_NONE;          // END_HU or END_NO_CARD

    // What the data layer's evaluation of the hand needs of it.
    HandResult ToHandResult() const;
    // What the statistics record of the hand, played in level guanKa and
    // leaving the human with coinsAfter coins.
    StatsHand ToStatsHand(int guanKa, int coinsAfter) const;
};

// Copies the finished hand's records out of the rules engine.
HandResultView MakeHandResultView(const CGameLogical& logic);
