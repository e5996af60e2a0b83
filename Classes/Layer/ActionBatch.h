// The action bar: the buttons with which the human passes, pungs, kongs or
// wins, and the three buttons of the missing-suit declaration. Owned by the
// table controller, which it calls through ActionBatchTarget. A tap acts
// only if the question that showed the bar is still the table's current one
// (a button held down across a timeout does nothing when released).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/scene/SceneGraph.h"

enum ActionMenuType : std::int32_t {
    ACTION_MENU_CLAIM = 0,
    ACTION_MENU_DINGQUE = 1,
};

// What the bar's buttons call: the table controller (GameDesk).
class ActionBatchTarget {
public:
    virtual ~ActionBatchTarget() = default;
    virtual void ActionX() = 0;
    virtual void ActionP() = 0;
    virtual void ActionZG() = 0;
    virtual void ActionMoG() = 0;
    virtual void ActionH() = 0;
    virtual void ActionDingQue(std::uint8_t seat, std::uint8_t suit) = 0;
    // A number that changes whenever the table's question to the human
    // changes (a new state, a timeout, a new turn).
    virtual std::uint32_t CurrentQuestion() const = 0;
};

class ActionBatch : public engine::Node {
public:
    std::string_view ClassName() const override { return "ActionBatch"; }
    enum Button { kPass, kPung, kKong, kWin, kWan, kTiao, kTong, kButtonCount };

    static std::unique_ptr<ActionBatch> create(ActionBatchTarget* target);

    // The claim buttons: pung, kong (kong a or kong b) and win enabled as
    // offered, pass always; shown only when something is offered.
    void show(bool pung, bool kongA, bool kongB, bool win, bool afterDraw);
    void showDingQue();
    void showType(ActionMenuType type);
    void onPause();
    void onResume();

    // The button handlers (each hides the bar first).
    void ActionX();
    void ActionP();
    void ActionG();
    void ActionH();
    void ActionDingQueWan();
    void ActionDingQueTiao();
    void ActionDingQueTong();
    void ActionDingQue(std::uint8_t suit);

    engine::MenuItemSprite* GetButton(Button button) const { return buttons_[button]; }
    bool IsAfterDraw() const { return afterDraw_; }
    bool IsPaused() const { return paused_; }

private:
    // Hides the bar; answers whether the tap still answers the current question.
    bool TakeTap(const char* what);

    ActionBatchTarget* target_ = nullptr;
    std::array<engine::MenuItemSprite*, kButtonCount> buttons_{};  // children of menu_
    engine::Menu* menu_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* caption_ = nullptr;
    bool afterDraw_ = false;
    bool paused_ = false;
    bool visibleAtPause_ = false;
    std::uint32_t question_ = 0;
};
