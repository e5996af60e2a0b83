/*
 * Shows the action bar and turns a tap into a call on the target. After create has built the
 * parts, show and showDingQue choose which group of buttons is visible and note the question the
 * target is asking. A tap goes through TakeTap, which hides the bar and lets the call through only
 * if that question is still current. onPause hides the bar and onResume brings back the state it
 * had.
 */
#include "Classes/Layer/ActionBatch.h"

#include <string>

#include "Classes/Logic/LogicTypes.h"
#include "Classes/TableLayout/TableLayout.h"
#include "engine/base/Log.h"

std::unique_ptr<ActionBatch> ActionBatch::create(ActionBatchTarget* target) {
    auto bar = std::make_unique<ActionBatch>();
    // The button callbacks keep this raw pointer; it stays valid when the unique_ptr changes
    // hands, because the object itself does not move.
    ActionBatch* self = bar.get();
    bar->target_ = target;
    bar->SetVisible(false);
    engine::Director& director = engine::Director::Instance();
    const table_layout::View window{0, director.WinSize().width, director.WinSize().height};

    auto background = engine::Sprite::CreateWithFrameName("action_bj.png");
    const table_layout::Point back = table_layout::ActionBackground(window);
    background->SetPosition(back.x, back.y);
    const float backgroundHeight = background->ContentSize().height;
    bar->background_ = bar->AddChild(std::move(background), 1);

    auto caption = engine::Sprite::CreateWithFrameName("dingque_word.png");
    const table_layout::Point captionAt = table_layout::DingQueCaption(backgroundHeight, window);
    caption->SetPosition(captionAt.x, captionAt.y);
    caption->SetVisible(false);
    bar->caption_ = bar->AddChild(std::move(caption), 2);

    // Looks and handlers run in parallel and must follow the button indices: entry b gives the
    // pictures and the method of buttons_[b].
    static constexpr const char* kLooks[kButtonCount] = {"action_x", "action_p",   "action_g",   "action_h",
                                                         "action_wan", "action_tiao", "action_tong"};
    void (ActionBatch::*const handlers[kButtonCount])() = {
        &ActionBatch::ActionX,          &ActionBatch::ActionP,           &ActionBatch::ActionG,
        &ActionBatch::ActionH,          &ActionBatch::ActionDingQueWan,  &ActionBatch::ActionDingQueTiao,
        &ActionBatch::ActionDingQueTong};
    auto menu = engine::Menu::Create();
    float buttonWidth = 0;
    for (int b = 0; b < kButtonCount; ++b) {
        const std::string look = kLooks[b];
        auto handler = handlers[b];
        auto item = engine::MenuItemSprite::CreateWithFrames(look + "1.png", look + "2.png", look + "3.png",
                                                             [self, handler](engine::MenuItem*) { (self->*handler)(); });
        // Measured at the pass button, then used to place the buttons that follow it.
        if (b == kPass) buttonWidth = item->ContentSize().width;
        const table_layout::Point at = table_layout::ActionButton(b, buttonWidth, window);
        item->SetPosition(at.x, at.y);
        if (b >= kWan) item->SetVisible(false);
        bar->buttons_[b] = static_cast<engine::MenuItemSprite*>(menu->AddItem(std::move(item)));
    }
    bar->menu_ = bar->AddChild(std::move(menu), 2);
    return bar;
}

void ActionBatch::show(bool pung, bool kongA, bool kongB, bool win, bool afterDraw) {
    afterDraw_ = afterDraw;
    showType(ACTION_MENU_CLAIM);
    buttons_[kPung]->SetEnabled(pung);
    buttons_[kKong]->SetEnabled(kongA || kongB);
    buttons_[kWin]->SetEnabled(win);
    buttons_[kPass]->SetEnabled(true);
    // An enabled pass button alone does not bring up the bar.
    if (pung || kongA || kongB || win) {
        question_ = target_ ? target_->CurrentQuestion() : 0;
        SetVisible(true);
    }
}

void ActionBatch::showDingQue() {
    showType(ACTION_MENU_DINGQUE);
    question_ = target_ ? target_->CurrentQuestion() : 0;
    SetVisible(true);
}

void ActionBatch::showType(ActionMenuType type) {
    const bool dingQue = type == ACTION_MENU_DINGQUE;
    caption_->SetVisible(dingQue);
    // For a claim dingQue is false, so the buttons below kWan show; for the missing suit it is the
    // other way round.
    for (int b = 0; b < kButtonCount; ++b) buttons_[b]->SetVisible((b >= kWan) == dingQue);
}

void ActionBatch::onPause() {
    // A second pause would save the hidden state, and resuming would then leave the bar hidden.
    if (paused_) return;
    visibleAtPause_ = IsVisible();
    SetVisible(false);
    paused_ = true;
}

void ActionBatch::onResume() {
    if (!paused_) return;
    paused_ = false;
    SetVisible(visibleAtPause_);
}

bool ActionBatch::TakeTap(const char* what) {
    // Hidden before the checks, so a stale tap also takes the bar away: shown for question 7 and
    // tapped at question 8, it closes without a call.
    SetVisible(false);
    if (!target_) return false;
    if (target_->CurrentQuestion() != question_) {
        engine::DebugLog("ActionBatch: %s tapped for a question already gone; ignored", what);
        return false;
    }
    return true;
}

void ActionBatch::ActionX() {
    // TakeTap answers false without a target, so the call needs no null check of its own.
    if (TakeTap("pass")) target_->ActionX();
}

void ActionBatch::ActionP() {
    if (TakeTap("pung")) target_->ActionP();
}

void ActionBatch::ActionG() {
    if (!TakeTap("kong")) return;
    // One button serves both kongs; the flag from the last show decides which call is made.
    if (afterDraw_) target_->ActionMoG();
    else target_->ActionZG();
}

void ActionBatch::ActionH() {
    if (TakeTap("win")) target_->ActionH();
}

void ActionBatch::ActionDingQueWan() { ActionDingQue(PAI_WAN); }
void ActionBatch::ActionDingQueTiao() { ActionDingQue(PAI_TIAO); }
void ActionBatch::ActionDingQueTong() { ActionDingQue(PAI_TONG); }

void ActionBatch::ActionDingQue(std::uint8_t suit) {
    if (TakeTap("missing suit")) target_->ActionDingQue(0, suit);
}
