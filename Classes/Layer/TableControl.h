// What the in-game menu asks of the table it sits on.
//
// The menu (GameMenu) and its overlays never see the table controller's
// concrete class: they reach the table through this small interface, which
// the table controller implements and hands to the menu right after creating
// it (GameMenu::setTable). Tests of the menu use a double of it.
#pragma once

#include <optional>

#include "Classes/Data/HandHistory.h"
#include "engine/scene/Touch.h"

class TableControl {
public:
    virtual ~TableControl() = default;
    // The table stops its own motion (background music, the action bar's
    // animations) while an overlay holds the game, and takes it up again.
    virtual void onPause() = 0;
    virtual void onResume() = 0;
    // Shows the stored coin balance on the table's coin label.
    virtual void UpdateCoinLabel() = 0;
    // The good-cards start button of the menu: the table decides between the
    // "card in use" message and the good-cards dialog.
    virtual void BuyCard() = 0;
    // The tile look (clear or large tiles) changed in the settings: the table
    // draws every tile again in it, at once.
    virtual void ApplyTileLook() {}


    // The replay viewer over the table, on the hand just played
    // (`thisHand`) or on the last finished hand of the history. HasReplay
    // says whether there is such a hand; OpenReplay answers whether the
    // viewer opened. While it is open the menu hands it the keys, and the
    // back key closes it. A table without a viewer has none of it.
    virtual bool HasReplay(bool /*thisHand*/) const { return false; }
    virtual bool OpenReplay(bool /*thisHand*/) { return false; }
    virtual bool IsReplayOpen() const { return false; }
    virtual void CloseReplay() {}
    virtual bool ReplayKey(engine::KeyCode /*code*/) { return false; }
    // The record of the hand just played (for its review), if there is one.
    virtual std::optional<HandRecord> ThisHandRecord() const { return std::nullopt; }
};
