// SelectSprite: the check box of the rule options dialog.
//
// A sprite on a box frame with a check-mark child that shows the on state.
// The owner reads and toggles the state (GameSet); the box is the normal
// look of a menu item, so a tap on it goes through the menu.
#pragma once

#include <memory>
#include <string_view>

#include "engine/scene/Sprite.h"

enum SelectState : int {
    SELECT_ON = 0,
    SELECT_OFF = 1,
};

class SelectSprite : public engine::Sprite {
public:
    std::string_view ClassName() const override { return "SelectSprite"; }
    // A box on that frame, off, with its check mark hidden.
    static std::unique_ptr<SelectSprite> selectWithFrameName(std::string_view frameName);

    // SELECT_ON shows the check mark and the box; SELECT_OFF hides the mark;
    // other values change nothing.
    void setSelectDisplay(int state);
    int GetSelectState() const { return state_; }
    bool IsOn() const { return state_ == SELECT_ON; }
    engine::Sprite* CheckMark() const { return check_; }

private:
    engine::Sprite* check_ = nullptr;
    int state_ = SELECT_OFF;
};
