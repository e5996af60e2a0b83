// Small building blocks shared by the in-game menu's overlays.
//
// The modal overlay (a translucent full-window layer that, while visible,
// swallows every touch its own controls leave), picture buttons from sheet
// frames, the device-scaled size of fonts and layout, and loading a sheet only
// when its frames are not known yet. Used by GameMessage, GamePause,
// GameResult, GameSet, GameMenu and the loading and settings screens.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/SceneGraph.h"

namespace menu_ui {

// The phone's sizes: fonts and several layout sizes are given as n and drawn at 2n.
inline float ByDev(float n) { return 2.0f * n; }
// The target phones answer phone; the tablet pictures are never chosen.
inline bool IsTablet() { return false; }

// Loads the sheet unless the frame is already known (from this sheet or another).
void EnsureFrames(std::string_view frameName, std::string_view sheet);

// A picture button from two frames of a loaded sheet.
std::unique_ptr<engine::MenuItemSprite> FrameButton(std::string_view normal, std::string_view pressed,
                                                    engine::MenuItem::Callback callback);

// A TTF label with a colour.
std::unique_ptr<engine::Label> MakeLabel(std::string text, const char* font, float size,
                                         engine::Color3B color = engine::kWhite);

// A full-window colour layer that is modal while visible: it takes touches at
// its band (touch_bands) and swallows every touch that reaches it; its menus
// sit just below the band. Hidden, it takes nothing.
class ModalLayer : public engine::ColorLayer {
public:
    ModalLayer(engine::Color4B color, int band);
    int Band() const { return band_; }
    // A menu at the origin whose buttons go before the overlay itself.
    engine::Menu* AddControls(int zOrder);
    bool OnTouchBegan(engine::Touch& touch) override;

private:
    int band_;
};

}  // namespace menu_ui
