/*
 * Queues achievement popups in a ring and shows them one at a time through a single ShowCJ
 * picture, reused for each entry. Queuing schedules the "checkCJ" check, which takes the oldest
 * entry unless busy_ says that one is still on screen. The action sequence started there ends in
 * showEnd, which clears busy_ and so lets the next check go on. A check that finds nothing on
 * screen and nothing queued unschedules itself.
 */
#include "Classes/Layer/GameShowCJ.h"

#include <algorithm>

#include "Classes/Layer/MenuWidgets.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

using engine::Director;

namespace {
constexpr int kPlainMessage = 250;
}

std::unique_ptr<ShowCJ> ShowCJ::creatShowCJ() {
    menu_ui::EnsureFrames("cj.png", "Image/MJ_new/mjtt.plist");
    auto popup = std::make_unique<ShowCJ>();
    if (auto frame = engine::SpriteFrameCache::Instance().SpriteFrameByName("cj.png")) popup->SetDisplayFrame(frame);
    // Read after the frame is set, since both labels are placed by fractions of this size.
    const engine::Size size = popup->ContentSize();
    auto caption = menu_ui::MakeLabel("成就: ", "Thonburi", menu_ui::ByDev(12), {255, 93, 116});
    caption->SetPosition(size.width * 0.25f, size.height * 0.5f);
    popup->caption_ = popup->AddChild(std::move(caption));
    auto text = menu_ui::MakeLabel("", "Thonburi", menu_ui::ByDev(12), {255, 240, 0});
    text->SetPosition(size.width * 0.6f, size.height * 0.5f);
    popup->text_ = popup->AddChild(std::move(text));
    return popup;
}

void ShowCJ::show(const CJEntry& entry) {
    const bool plain = entry.number == kPlainMessage;
    caption_->SetVisible(!plain);
    text_->SetString(entry.name);
    float scale = plain ? 0.8f : 1.0f;
    // The text is centred at 0.6 of the width: it has 0.8 of the width to fill.
    const float room = ContentSize().width * 0.8f;
    const float width = text_->ContentSize().width;
    // With a popup 300 wide the room is 240: a plain message 280 wide takes 224 at 0.8 and keeps
    // that scale, one 400 wide goes down to 0.6. An empty text cannot reach the division, as its
    // width of 0 never exceeds the room.
    if (room > 0 && width * scale > room) scale = room / width;
    text_->SetScale(scale);
}

std::unique_ptr<GameShowCJ> GameShowCJ::create() { return std::make_unique<GameShowCJ>(); }

GameShowCJ::GameShowCJ() {
    auto popup = ShowCJ::creatShowCJ();
    popup->SetVisible(false);
    popup_ = AddChild(std::move(popup));
}

void GameShowCJ::Push(CJEntry entry) {
    // When full, the slot freed here is the one written below: with read_ at 5 and 20 entries,
    // read_ moves to 6, count_ drops to 19, and (6 + 19) % 20 is slot 5 again.
    if (count_ == ring_.size()) {
        engine::DebugLog("ShowCJ: the queue is full; the oldest unshown popup (%d) is dropped", ring_[read_].number);
        read_ = (read_ + 1) % ring_.size();
        --count_;
    }
    ring_[(read_ + count_) % ring_.size()] = std::move(entry);
    ++count_;
}

void GameShowCJ::showCJ(const CHENGJIU* records, std::size_t count) {
    if (!records || count == 0) return;
    for (std::size_t i = 0; i < count; ++i) Push(CJEntry{records[i].nID, records[i].szName});
    Schedule("checkCJ", [this](float) { checkCJ(); });
}

void GameShowCJ::showEntry(CJEntry entry) {
    Push(std::move(entry));
    Schedule("checkCJ", [this](float) { checkCJ(); });
}

void GameShowCJ::checkCJ() { showNextCJ(); }

void GameShowCJ::showNextCJ() {
    // The check stays scheduled while a popup is up, so it must do nothing until showEnd has run.
    if (busy_) return;
    if (count_ == 0) {
        Unschedule("checkCJ");
        return;
    }
    busy_ = true;
    const engine::Size win = Director::Instance().WinSize();
    popup_->show(ring_[read_]);
    // Emptied only after show() has used the entry; the used slot then holds no old text until it
    // is written again.
    ring_[read_] = CJEntry{};
    read_ = (read_ + 1) % ring_.size();
    --count_;
    popup_->StopAllActions();
    popup_->SetScale(restScale_);
    popup_->SetVisible(true);
    if (restAtTop_) {
        const float half = popup_->ContentSize().height * 0.5f * restScale_;
        popup_->SetPosition(win.width * 0.5f, win.height + half);
        popup_->SetOpacity(255);
        const engine::Vec2 shown{win.width * 0.5f, win.height - half};
        // The second move goes to where the popup already is, so it serves as the 1.5 s stay
        // before showEnd.
        popup_->RunAction(engine::Sequence::Create(engine::MoveTo::Create(kMoveSeconds, shown),
                                                   engine::MoveTo::Create(kMoveSeconds, shown),
                                                   engine::CallFunc::Create([this] { showEnd(); })));
    } else {
        // Sliding down from the top would sweep over what the place keeps clear.
        popup_->SetPosition(restCentre_.x, restCentre_.y);
        popup_->SetOpacity(0);
        popup_->RunAction(engine::Sequence::Create(engine::FadeIn::Create(kMoveSeconds),
                                                   engine::MoveTo::Create(kMoveSeconds, restCentre_),
                                                   engine::CallFunc::Create([this] { showEnd(); })));
    }
    engine::AudioEngine::Instance().PlayEffect("sound/get.mp3");
}

void GameShowCJ::SetRestPlace(engine::Vec2 centre, float scale) {
    restAtTop_ = false;
    restCentre_ = centre;
    restScale_ = scale > 0 ? scale : 1.0f;
    MoveShownPopup();
}

void GameShowCJ::SetRestAtTop() {
    restAtTop_ = true;
    restScale_ = 1.0f;
    MoveShownPopup();
}

void GameShowCJ::MoveShownPopup() {
    // A popup on screen goes to the new place at once (what it kept clear of
    // may be covered now) and stays its full time there.
    if (!busy_) return;
    const engine::Size win = Director::Instance().WinSize();
    const float half = popup_->ContentSize().height * 0.5f * restScale_;
    const engine::Vec2 place = restAtTop_ ? engine::Vec2{win.width * 0.5f, win.height - half} : restCentre_;
    // Stopping the actions also discards the pending showEnd, so the new sequence must end with
    // its own; otherwise busy_ would stay true and the queue would stall. A fade may be cut
    // midway, hence the full opacity set below.
    popup_->StopAllActions();
    popup_->SetScale(restScale_);
    popup_->SetPosition(place.x, place.y);
    popup_->SetOpacity(255);
    popup_->RunAction(engine::Sequence::Create(engine::DelayTime::Create(kMoveSeconds),
                                               engine::CallFunc::Create([this] { showEnd(); })));
}

void GameShowCJ::showEnd() {
    popup_->SetVisible(false);
    busy_ = false;
}
