#include "Classes/Layer/SavingNotice.h"

#include <algorithm>
#include <memory>

#include "Classes/Layer/MenuWidgets.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/settings/SettingsStore.h"

using engine::Director;

namespace {

struct NoticeState {
    int hook = -1;
    double left = 0.0;  // seconds still to show; 0 when not showing
    double sinceRetry = 0.0;  // seconds since changes kept back by a busy store were last tried
};

// A store that was busy (held by another program) kept its changes in
// memory; they are tried again about once a second, never waiting.
constexpr double kRetrySeconds = 1.0;

NoticeState& State() {
    static NoticeState state;
    return state;
}

// The toast in the running scene, if any. Found afresh each frame: a scene
// replaced under it took it along.
SavingNotice::Toast* ToastIn(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->Children()) {
        if (auto* toast = dynamic_cast<SavingNotice::Toast*>(child)) return toast;
    }
    return nullptr;
}

void RemoveToast() {
    if (SavingNotice::Toast* toast = ToastIn(Director::Instance().RunningScene())) toast->RemoveFromParent();
}

}  // namespace

SavingNotice::Toast::Toast() {
    auto label = menu_ui::MakeLabel(kText, "Thonburi", menu_ui::ByDev(13));
    const engine::Size text = label->ContentSize();
    const float padX = menu_ui::ByDev(12), padY = menu_ui::ByDev(6);
    const engine::Size box{text.width + 2 * padX, text.height + 2 * padY};
    SetContentSize(box);
    SetAnchorPoint({0.5f, 0.5f});
    auto band = std::make_unique<engine::ColorLayer>(engine::Color4B{0, 0, 0, 170}, box);
    AddChild(std::move(band), 0);
    label->SetPosition(box.width * 0.5f, box.height * 0.5f);
    AddChild(std::move(label), 1);
    // Frame sets the opacity on the toast alone; the cascade passes it on, so the band and the
    // text fade together.
    SetCascadeOpacity(true);
}

void SavingNotice::Install() {
    NoticeState& state = State();
    if (state.hook >= 0) return;
    state.hook = Director::Instance().AddFrameHook(&SavingNotice::Frame);
}

void SavingNotice::Uninstall() {
    NoticeState& state = State();
    if (state.hook >= 0) Director::Instance().RemoveFrameHook(state.hook);
    state.hook = -1;
    RemoveToast();
    state.left = 0.0;
}

bool SavingNotice::Showing() { return State().left > 0.0; }

void SavingNotice::Frame(double delta) {
    NoticeState& state = State();
    Director& director = Director::Instance();
    engine::Scene* running = director.RunningScene();
    state.sinceRetry += std::max(0.0, delta);
    if (state.sinceRetry >= kRetrySeconds) {
        state.sinceRetry = 0.0;
        engine::SettingsStore& store = engine::SettingsStore::Shared();
        if (store.HasPending()) store.RetryPending();
    }
    if (state.left <= 0.0) {
        // Asked only while a screen runs to show it on: the answer comes once.
        if (!running) return;
        const std::string problem = engine::SettingsStore::Shared().TakeSavingNotice();
        if (problem.empty()) return;
        engine::DebugLog("SavingNotice: telling the player %s (%s)", kText, problem.c_str());
        state.left = kSeconds;
    } else {
        state.left -= std::max(0.0, delta);
        if (state.left <= 0.0) {
            state.left = 0.0;
            RemoveToast();
            return;
        }
    }
    if (!running) return;
    Toast* toast = ToastIn(running);
    if (!toast) {
        // First shown, or the screen changed under it: on the running scene for the time left.
        const engine::Size win = director.WinSize();
        auto made = std::make_unique<Toast>();
        made->SetPosition(win.width * 0.5f, win.height * 0.82f);
        toast = running->AddChild(std::move(made), kZOrder);
    }
    const double shown = state.left < kFadeSeconds ? state.left / kFadeSeconds : 1.0;
    toast->SetOpacity(static_cast<std::uint8_t>(std::clamp(shown, 0.0, 1.0) * 255.0 + 0.5));
}
