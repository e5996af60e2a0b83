/*
 * Turns touches on a bar into a value from 0 to 100 and, on release, into a stored setting and an
 * audio volume. The type picks the settings key, so it has to be set before a drag can store
 * anything. During a drag only value_ and the pictures change. The end of the touch commits
 * value_, while a cancel reads the stored value back.
 */
#include "Classes/Sprite/SetProgress.h"

#include <algorithm>

#include "Classes/Data/SettingsKeys.h"
#include "engine/assets/Texture.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/settings/SettingsStore.h"

namespace {
// Null marks a type without a setting, including the initial 0; callers test for it before they
// touch the store.
const char* KeyOf(int type) {
    if (type == PROGRESS_MUSIC) return settings_keys::kMusicVolume;
    if (type == PROGRESS_EFFECT) return settings_keys::kEffectVolume;
    return nullptr;
}
}  // namespace

std::unique_ptr<SetProgress> SetProgress::create() { return std::make_unique<SetProgress>(); }

SetProgress::SetProgress() {
    // A layer places its corner at its position; the slider is centred on it.
    SetContentSize({0, 0});
    SetTouchPriority(0);
    SetTouchSwallows(true);
    SetTouchEnabled(true);
    // The sheet is loaded before the sprites below ask for its frames by name.
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Image/Menu_new/menu.plist");
    background_ = AddChild(engine::Sprite::CreateWithFrameName("set_progress_bg.png"), 0, 0);
    bar_ = AddChild(engine::ProgressBar::Create(engine::Sprite::Create("Image/Menu_new/set_progress.png")), 0, 1);
    bar_->SetAnchorPoint({0.5f, 0.5f});
    knob_ = AddChild(engine::Sprite::CreateWithFrameName("set_progress_button.png"), 0, 2);
}

float SetProgress::BarWidth() const { return background_->ContentSize().width; }

void SetProgress::Show(int value) {
    value_ = value;
    bar_->SetPercentage(static_cast<float>(std::clamp(value, 0, 100)));
    // The knob's x is measured from the bar's centre: on a bar 200 wide, value 75 gives (75 - 50)
    // * 200 * 0.01 = 50.
    knob_->SetPosition((static_cast<float>(value) - 50.0f) * BarWidth() * 0.01f, 0.0f);
}

void SetProgress::SetProgressType(int type) {
    type_ = type;
    const char* key = KeyOf(type);
    Show(key ? engine::SettingsStore::Shared().GetInt(key, 100) : 0);
}

void SetProgress::SetProgressShow(int value) {
    Show(value);
    SetProgressValue(value);
}

void SetProgress::SetProgressValue(int value) {
    const char* key = KeyOf(type_);
    if (!key) return;
    engine::SettingsStore::Shared().SetInt(key, value);
    const float volume = static_cast<float>(value) * 0.01f;
    // KeyOf has already turned away other types, so the else branch can only be the effects
    // volume.
    if (type_ == PROGRESS_MUSIC) engine::AudioEngine::Instance().SetBackgroundMusicVolume(volume);
    else engine::AudioEngine::Instance().SetEffectsVolume(volume);
}

// The inverse of the knob placement in Show: on a bar 200 wide, x = 50 gives (50 + 100) / 200 *
// 100 = 75. Touches beyond either end count as that end, and fractions are cut off.
int SetProgress::ValueAt(engine::Vec2 world) const {
    const float width = BarWidth();
    if (width <= 0) return value_;
    const float x = std::clamp(ConvertToNodeSpace(world).x, -width / 2, width / 2);
    return static_cast<int>((x + width / 2) / width * 100.0f);
}

bool SetProgress::OnTouchBegan(engine::Touch& touch) {
    // A second touch is refused while a drag is running, so one finger at a time controls value_.
    if (dragging_ || !IsVisibleOnScreen()) return false;
    if (BarWidth() <= 0) {
        engine::DebugLog("SetProgress: the bar picture is missing; the slider takes no touches");
        return false;
    }
    const engine::Vec2 at = ConvertToNodeSpace(touch.Location());
    if (knob_->BoundingBox().ContainsPoint(at)) {
        // Grabbing the knob leaves the value alone until the first move, which then centres the
        // knob on the touch.
        dragging_ = true;
        return true;
    }
    // A touch on the track moves the knob there and drags it from there;
    // the track is as tall as the knob, which is easier to hit than the bar.
    const engine::Rect bar = background_->BoundingBox();
    const float height = std::max(bar.size.height, knob_->BoundingBox().size.height);
    const engine::Rect track(bar.MinX(), bar.MidY() - 0.5f * height, bar.size.width, height);
    if (!track.ContainsPoint(at)) return false;
    dragging_ = true;
    Show(ValueAt(touch.Location()));
    return true;
}

void SetProgress::OnTouchMoved(engine::Touch& touch) {
    if (dragging_) Show(ValueAt(touch.Location()));
}

void SetProgress::OnTouchEnded(engine::Touch&) {
    if (!dragging_) return;
    dragging_ = false;
    SetProgressValue(value_);
}

void SetProgress::OnTouchCancelled(engine::Touch&) {
    if (!dragging_) return;
    dragging_ = false;
    // The drag never reached the store or the audio engine, so reloading the setting is enough to
    // undo it.
    SetProgressType(type_);
}
