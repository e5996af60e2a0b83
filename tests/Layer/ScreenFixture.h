// The shared fixture of the screen tests (table, menu, dialogs, sprites).
//
// Every test starts and ends with a clean process: no running scene, the
// director unpaused at the design resolution 1138 x 640, empty texture,
// frame and font caches, no notification observers, a fresh recording audio
// engine, a fresh in-memory settings store, a fresh GameConfigs, the XML
// tables read again from the default asset folders (the generated assets of
// the build tree, then Resources/), no platform handler, no screens
// registered for the loading targets, a fresh table session (no seed, no
// recording). A headless runner (offscreen software
// renderer) is made on first use, for tests that draw, read pixels or save
// screenshots; tests that only tick the clock do without it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Data/GameConfigs.h"
#include "Classes/Data/MyTinyXmlParser.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Layer/TableSession.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/assets/FileUtils.h"
#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/audio/Audio.h"
#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneGraph.h"
#include "engine/settings/SettingsStore.h"
#include "tests/common/EngineReset.h"

namespace screentest {

// Resets every process-wide object the screens use.
inline void ResetProcess() {
    testsupport::ResetEngine();
    engine::AudioEngine::Install(std::make_unique<engine::RecordingAudio>());
    engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
    engine::FileUtils::Instance().ResetSearchPaths();
    MyTinyXmlParser::ClearCache();
    GameConfigs::destroy();
    PlatformHandler::destroy();
    LoadingScene::ResetSceneFactories();
    TableSession::Reset();
}

// Every node of the subtree in drawing order, the root first.
inline void Walk(engine::Node* node, const std::function<void(engine::Node*)>& visit) {
    if (!node) return;
    visit(node);
    for (engine::Node* child : node->Children()) Walk(child, visit);
}

// Nodes of type T under root (the running scene by default); with drawnOnly,
// only those visible with all their ancestors and not fully transparent.
template <class T>
std::vector<T*> FindAll(engine::Node* root = nullptr, bool drawnOnly = false) {
    if (!root) root = engine::Director::Instance().RunningScene();
    std::vector<T*> found;
    Walk(root, [&](engine::Node* node) {
        T* typed = dynamic_cast<T*>(node);
        if (!typed) return;
        if (drawnOnly && (!node->IsVisibleOnScreen() || node->Opacity() == 0)) return;
        found.push_back(typed);
    });
    return found;
}

template <class T>
T* FindFirst(engine::Node* root = nullptr) {
    std::vector<T*> all = FindAll<T>(root);
    return all.empty() ? nullptr : all.front();
}

// The centre of a node's box in design (world) coordinates.
inline engine::Vec2 CentreOf(const engine::Node* node) {
    engine::Size size = node->ContentSize();
    return node->ConvertToWorldSpace({size.width / 2, size.height / 2});
}

// A node's box in design (world) coordinates.
inline engine::Rect WorldBox(const engine::Node* node) {
    const engine::Size size = node->ContentSize();
    return node->NodeToWorldTransform().ApplyRect({0, 0, size.width, size.height});
}

// Whether two boxes share area (touching edges do not).
inline bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.MinX() < b.MaxX() && b.MinX() < a.MaxX() && a.MinY() < b.MaxY() && b.MinY() < a.MaxY();
}

// Whether the box lies inside the frame.
inline bool Inside(const engine::Rect& box, const engine::Rect& frame) {
    return box.MinX() >= frame.MinX() && box.MaxX() <= frame.MaxX() && box.MinY() >= frame.MinY() &&
           box.MaxY() <= frame.MaxY();
}

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SetLogToStandardError(false);
        ResetProcess();
    }
    void TearDown() override {
        runner_.reset();
        ResetProcess();
        engine::SetLogToStandardError(true);
    }

    engine::RecordingAudio& Audio() {
        return static_cast<engine::RecordingAudio&>(engine::AudioEngine::Instance());
    }
    engine::SettingsStore& Store() { return engine::SettingsStore::Shared(); }
    engine::Director& Director() { return engine::Director::Instance(); }
    const engine::LogCapture& Log() const { return log_; }

    // The offscreen runner; made on first use.
    engine::HeadlessRunner& Runner() {
        if (!runner_) runner_ = std::make_unique<engine::HeadlessRunner>(1138, 640);
        return *runner_;
    }
    bool HasRunner() const { return runner_ != nullptr; }

    // Runs a scene as the director's running scene and answers it.
    template <class T>
    T* Run(std::unique_ptr<T> scene) {
        T* raw = scene.get();
        Director().RunWithScene(std::move(scene));
        return raw;
    }

    // Seconds of frames of 1/60 s on the manual clock: stepped through the
    // runner when there is one, ticked only otherwise. The runner's steps
    // leave their pictures undrawn; a pixel read or a screenshot draws the
    // scene as it is then.
    void Advance(double seconds) {
        if (runner_) {
            runner_->AdvanceUndrawn(seconds);
            return;
        }
        const double frame = 1.0 / 60.0;
        for (double passed = 0; passed + frame / 2 < seconds; passed += frame) Director().Tick(frame);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            if (runner_) runner_->StepUndrawn();
            else Director().Tick(1.0 / 60.0);
        }
    }

    // Touches at design coordinates (origin bottom-left).
    void Down(engine::Vec2 at) { Director().DispatchTouchBegan(0, at); }
    void Move(engine::Vec2 at) { Director().DispatchTouchMoved(0, at); }
    void Up(engine::Vec2 at) { Director().DispatchTouchEnded(0, at); }
    void Cancel(engine::Vec2 at) { Director().DispatchTouchCancelled(0, at); }
    void Tap(engine::Vec2 at) {
        Down(at);
        Up(at);
    }
    void Tap(const engine::Node* node) { Tap(CentreOf(node)); }

private:
    engine::LogCapture log_;
    std::unique_ptr<engine::HeadlessRunner> runner_;
};

}  // namespace screentest
