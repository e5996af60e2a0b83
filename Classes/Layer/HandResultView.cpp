/*
 * Copies a hand's records out of the rules engine by value, then derives two smaller summaries
 * from that copy. Seat 0 is the human's seat: both summaries take the fan count from it, and the
 * statistics judge winning and dealing in from its side. Once the view is made, the conversions no
 * longer touch the engine.
 */
#include "Classes/Layer/HandResultView.h"

#include <cstring>

#include "Classes/Logic/GameLogical.h"

HandResult HandResultView::ToHandResult() const {
    HandResult hand;
    for (int seat = 0; seat < GAME_PLAYER; ++seat) hand.score[seat] = score[seat].lScore;
    hand.fan = fan[0];
    hand.state = playerData[0].nState;
    hand.endReason = endReason;
    return hand;
}

StatsHand HandResultView::ToStatsHand(int guanKa, int coinsAfter) const {
    StatsHand hand;
    const HU_CURT& own = huCurt[0];
    hand.won = own.nState == HU_ZIMO || own.nState == HU_DIANPAO;
    hand.ziMo = own.nState == HU_ZIMO;
    hand.fan = fan[0];
    if (hand.won) {
        // The count is capped at the size of the method array, so a larger value cannot read past
        // its end.
        const int count = own.nMethodCount < MAX_HU_METHOD ? own.nMethodCount : MAX_HU_METHOD;
        for (int k = 0; k < count; ++k) {
            const std::string text = CommonFunction::HuTypeToString(own.nMethod[k]);
            // A method without a text is skipped before the separator is added, so no double or
            // trailing space appears.
            if (text.empty()) continue;
            if (!hand.methods.empty()) hand.methods += ' ';
            hand.methods += text;
        }
    }
    // Another seat's win on a discard names its payer first.
    for (int seat = 1; seat < GAME_PLAYER; ++seat) {
        const HU_CURT& hu = huCurt[seat];
        // The payer count is tested first because a zeroed record also has nPayer[0] == 0, which
        // would look like seat 0 paying.
        if (hu.nState == HU_DIANPAO && hu.nPayerCount > 0 && hu.nPayer[0] == 0) hand.dealtIn = true;
    }
    hand.guanKa = guanKa;
    hand.coinsAfter = coinsAfter;
    return hand;
}

HandResultView MakeHandResultView(const CGameLogical& logic) {
    // The rules engine's record accessors answer its own arrays in place and
    // are not all const; the copy below only reads them.
    const CGameLogical& records = logic;
    HandResultView view;
    // Each copy takes its size from the destination, so the engine's array must hold at least
    // GAME_PLAYER entries of the same type.
    std::memcpy(view.score, records.GetScore(), sizeof view.score);
    std::memcpy(view.huCurt, records.GetHuCurt(), sizeof view.huCurt);
    std::memcpy(view.fan, records.GetNumFan(), sizeof view.fan);
    std::memcpy(view.huaZhuScore, records.GetHuaZhuScore(), sizeof view.huaZhuScore);
    std::memcpy(view.daJiaoScore, records.GetDaJiaoScore(), sizeof view.daJiaoScore);
    std::memcpy(view.setWinScore, records.GetSetWinScore(), sizeof view.setWinScore);
    std::memcpy(view.playerData, records.GetPlayerData(), sizeof view.playerData);
    // The diagonal entry of the kong matrix, [seat][seat], holds the seat's own net score.
    for (int seat = 0; seat < GAME_PLAYER; ++seat) view.gangScore[seat] = logic.GetGangMatrix(seat, seat);
    view.endReason = logic.GetEndReason();
    return view;
}
