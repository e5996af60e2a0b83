// SetProgress: the volume slider of the rule options dialog.
//
// A bar background, a bar showing the value as a percentage, and a knob, all
// centred on the slider's position. Dragging the knob shows the value at
// once; a touch on the track moves the knob there first. Releasing stores the
// value ("music_value" or "effect_value") and applies the volume. A cancelled
// drag stores nothing and shows the stored value again. The slider takes
// touches only while it is visible on screen and only on its knob or track; a
// slider without its bar picture takes none.
#pragma once

#include <string_view>

#include <memory>

#include "engine/scene/SceneGraph.h"

enum ProgressType : int {
    PROGRESS_MUSIC = 1,
    PROGRESS_EFFECT = 2,
};

class SetProgress : public engine::Layer {
public:
    std::string_view ClassName() const override { return "SetProgress"; }
    static std::unique_ptr<SetProgress> create();
    SetProgress();

    // Sets the type and shows its stored value (default 100); stores nothing.
    void SetProgressType(int type);
    // Shows the value, then stores and applies it.
    void SetProgressShow(int value);
    // Stores and applies the value for the slider's type; other types do nothing.
    void SetProgressValue(int value);

    int GetProgressType() const { return type_; }
    int GetValue() const { return value_; }
    engine::Sprite* Knob() const { return knob_; }
    engine::Sprite* BarBackground() const { return background_; }
    engine::ProgressBar* Bar() const { return bar_; }

    bool OnTouchBegan(engine::Touch& touch) override;
    void OnTouchMoved(engine::Touch& touch) override;
    void OnTouchEnded(engine::Touch& touch) override;
    void OnTouchCancelled(engine::Touch& touch) override;

private:
    void Show(int value);
    int ValueAt(engine::Vec2 world) const;
    float BarWidth() const;
    engine::Sprite* background_ = nullptr;  // children
    engine::ProgressBar* bar_ = nullptr;
    engine::Sprite* knob_ = nullptr;
    int type_ = 0;
    int value_ = 0;
    bool dragging_ = false;
};
