/*
 * Builds one level's picture once and afterwards only changes its dress. The factory sets the body
 * frame before Layout runs, because Layout places the children by fractions of the body's size.
 * setDisplayFrameName then swaps frames and visibility without moving anything.
 */
#include "Classes/Sprite/GuanKaSprite.h"

#include <string>

std::unique_ptr<GuanKaSprite> GuanKaSprite::guanKaWithFrameName(std::string_view frameName) {
    auto sprite = std::make_unique<GuanKaSprite>();
    sprite->SetDisplayFrameName(frameName);
    sprite->Layout();
    return sprite;
}

void GuanKaSprite::Layout() {
    const engine::Size size = ContentSize();
    const float w = size.width, h = size.height;
    auto child = [this](const char* frame, int z, float x, float y) {
        engine::Sprite* sprite = AddChild(engine::Sprite::CreateWithFrameName(frame), z);
        sprite->SetPosition(x, y);
        // Children start hidden, so just the body shows until the first setDisplayFrameName.
        sprite->SetVisible(false);
        return sprite;
    };
    number_ = child("gk_num_1.png", 1, 0.5f * w, 0.55f * h);
    lock_ = child("gk_lock_3.png", 2, 0.5f * w, 0.5f * h);
    // A temporary sprite is made to read a star's width, which spaces the row: with s = 40 the
    // outer stars stand 50 units from the middle.
    const float s = engine::Sprite::CreateWithFrameName("gk_star.png")->ContentSize().width;
    const float starX[3] = {0.5f * w - 1.25f * s, 0.5f * w, 0.5f * w + 1.25f * s};
    for (int i = 0; i < 3; ++i) gold_[i] = child("gk_star.png", 3, starX[i], 0.25f * h);
    for (int i = 0; i < 3; ++i) dark_[i] = child("gk_star_dark.png", 2, starX[i], 0.25f * h);
    // The name hangs under the level, a little smaller and closer than a tenth
    // of its height, so that it stays clear of the row below (the rows are
    // less than the name's height apart).
    name_ = child("gk_1_text.png", 2, 0.5f * w, -0.06f * h);
    name_->SetScale(0.9f);
}

void GuanKaSprite::setDisplayFrameName(GuanKaState state, int guanKaId) {
    int gold = 0;
    bool locked = false;
    switch (state) {
    case GK_STATE_OPEN: gold = 0; break;
    case GK_STATE_LOCKED: locked = true; break;
    case GK_STATE_STAR1: gold = 1; break;
    case GK_STATE_STAR2: gold = 2; break;
    case GK_STATE_STAR3: gold = 3; break;
    default: return;
    }
    // The switch returns before anything is written, so the stored state, the id and the picture
    // stay in step.
    state_ = state;
    guanKaId_ = guanKaId;
    const std::string id = std::to_string(guanKaId);
    SetDisplayFrameName(locked ? std::string("gk_un_pay.png") : "gk_" + id + ".png");
    number_->SetDisplayFrameName("gk_num_" + id + ".png");
    name_->SetDisplayFrameName("gk_" + id + "_text.png");
    number_->SetVisible(!locked);
    lock_->SetVisible(locked);
    // Gold lies at z 3 over dark at z 2 in the same places. With gold = 2 the first two cover
    // their dark stars and the third shows dark.
    for (int i = 0; i < 3; ++i) {
        gold_[i]->SetVisible(i < gold);
        dark_[i]->SetVisible(!locked);
    }
    name_->SetVisible(true);
    SetVisible(true);
}

int GuanKaSprite::StarsShown() const {
    int shown = 0;
    for (engine::Sprite* star : gold_) shown += star->IsVisible() ? 1 : 0;
    return shown;
}
