/*
 * Builds the shared pieces of the overlays. ModalLayer shields what lies under it by claiming
 * touches while it is visible, and its menus get a priority derived from its own band.
 */
#include "Classes/Layer/MenuWidgets.h"

#include "Classes/Layer/TouchBands.h"
#include "engine/assets/Texture.h"

namespace menu_ui {

void EnsureFrames(std::string_view frameName, std::string_view sheet) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::Instance();
    // One known name stands for the whole sheet: the other frames are not checked.
    if (!frames.Has(frameName)) frames.AddSpriteFramesWithFile(sheet);
}

std::unique_ptr<engine::MenuItemSprite> FrameButton(std::string_view normal, std::string_view pressed,
                                                    engine::MenuItem::Callback callback) {
    return engine::MenuItemSprite::CreateWithFrames(normal, pressed, {}, std::move(callback));
}

std::unique_ptr<engine::Label> MakeLabel(std::string text, const char* font, float size, engine::Color3B color) {
    auto label = engine::Label::Create(std::move(text), font, size);
    label->SetColor(color);
    return label;
}

ModalLayer::ModalLayer(engine::Color4B color, int band) : engine::ColorLayer(color), band_(band) {
    SetTouchPriority(band);
    SetTouchSwallows(true);
    SetTouchEnabled(true);
}

engine::Menu* ModalLayer::AddControls(int zOrder) {
    auto menu = engine::Menu::Create();
    // At the overlay's own priority the buttons could lose their touches to the layer that
    // swallows them.
    menu->SetTouchPriority(touch_bands::Controls(band_));
    return AddChild(std::move(menu), zOrder);
}

// A refused touch is not swallowed, so a hidden overlay lets it travel on.
bool ModalLayer::OnTouchBegan(engine::Touch&) { return IsVisibleOnScreen(); }

}  // namespace menu_ui
