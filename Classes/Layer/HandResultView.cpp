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

HandResultView MakeHandResultView(const CGameLogical& logic) {
    // The rules engine's record accessors answer its own arrays in place and
    // are not all const; the copy below only reads them.
    CGameLogical& records = const_cast<CGameLogical&>(logic);
    HandResultView view;
    std::memcpy(view.score, records.GetScore(), sizeof view.score);
    std::memcpy(view.huCurt, records.GetHuCurt(), sizeof view.huCurt);
    std::memcpy(view.fan, records.GetNumFan(), sizeof view.fan);
    std::memcpy(view.huaZhuScore, records.GetHuaZhuScore(), sizeof view.huaZhuScore);
    std::memcpy(view.daJiaoScore, records.GetDaJiaoScore(), sizeof view.daJiaoScore);
    std::memcpy(view.setWinScore, records.GetSetWinScore(), sizeof view.setWinScore);
    std::memcpy(view.playerData, records.GetPlayerData(), sizeof view.playerData);
    for (int seat = 0; seat < GAME_PLAYER; ++seat) view.gangScore[seat] = logic.GetGangMatrix(seat, seat);
    view.endReason = logic.GetEndReason();
    return view;
}
