// TableReplays: the replay viewer as the table hosts it. It tells which hand
// there is to show (the hand just finished, or the last finished hand of the
// hand history), makes the viewer over the table the first time one is
// opened and passes it the keys while it is open. The table controller
// (GameDesk) keeps one and answers the in-game menu's replay questions
// through it.
#pragma once

#include "Classes/Layer/HandRecorder.h"
#include "Classes/Logic/GameLogical.h"
#include "engine/scene/Touch.h"

namespace engine {
class Layer;
}
class ReplayViewer;

class TableReplays {
public:
    // Whether there is a hand to show: this hand once it is over (its
    // recording started), else the history's last finished hand.
    bool Has(bool thisHand, const HandRecorder& recorder, const CGameLogical& logic) const;
    // Opens the viewer on that hand over `table` (the viewer is made there,
    // as a child, the first time); false when there is none.
    bool Open(bool thisHand, const HandRecorder& recorder, const CGameLogical& logic, engine::Layer& table);
    bool IsOpen() const;
    void Close();
    // A key while the viewer is open; false when it is closed or leaves the key.
    bool Key(engine::KeyCode code);
    // The viewer, made when first opened (null before).
    ReplayViewer* Viewer() const { return viewer_; }

private:
    ReplayViewer* viewer_ = nullptr;  // child of the table, owned by the scene graph
};
