/*
 * Makes a check box from a box frame and a mark child, then shows or hides the mark as the state
 * changes. The frame is set before the mark is placed, since the mark's position comes from the
 * box's size.
 */
#include "Classes/Sprite/SelectSprite.h"

#include "engine/assets/Texture.h"

std::unique_ptr<SelectSprite> SelectSprite::selectWithFrameName(std::string_view frameName) {
    auto box = std::make_unique<SelectSprite>();
    // An unknown frame name sets no frame, but the box still gets its mark.
    if (auto frame = engine::SpriteFrameCache::Instance().SpriteFrameByName(frameName)) box->SetDisplayFrame(frame);
    const engine::Size size = box->ContentSize();
    auto check = engine::Sprite::CreateWithFrameName("set_checkbox.png");
    check->SetPosition(size.width * 0.65f, size.height * 0.55f);
    check->SetVisible(false);
    box->check_ = box->AddChild(std::move(check), 1);
    return box;
}

void SelectSprite::setSelectDisplay(int state) {
    if (state == SELECT_ON) {
        state_ = SELECT_ON;
        check_->SetVisible(true);
        SetVisible(true);
    } else if (state == SELECT_OFF) {
        state_ = SELECT_OFF;
        check_->SetVisible(false);
    }
}
