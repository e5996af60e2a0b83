#include "Classes/Layer/LoadingScene.h"

#include <map>

#include "Classes/Layer/ScreenGeometry.h"
#include "engine/base/Log.h"

using engine::Director;

namespace {

std::map<int, LoadingScene::SceneFactory>& Factories() {
    static std::map<int, LoadingScene::SceneFactory> factories;
    return factories;
}

const char* TargetName(int target) {
    switch (target) {
    case TARGET_MENU: return "main menu";
    case TARGET_GAME: return "game scene";
    case TARGET_GUANKA: return "level map";
    }
    return "unknown";
}

}  // namespace

std::unique_ptr<engine::Scene> LoadingScene::scene(int target) {
    auto scene = std::make_unique<engine::Scene>();
    scene->AddChild(std::make_unique<LoadingScene>(target));
    return scene;
}

void LoadingScene::ReplaceWithLoading(int target) {
    Director::Instance().Resume();
    Director::Instance().ReplaceScene(scene(target));
}

void LoadingScene::GoTo(int target) {
    Director::Instance().Resume();
    if (auto next = MakeTargetScene(target)) Director::Instance().ReplaceScene(std::move(next));
}

void LoadingScene::SetSceneFactory(int target, SceneFactory factory) {
    if (factory) Factories()[target] = std::move(factory);
    else Factories().erase(target);
}

void LoadingScene::ResetSceneFactories() { Factories().clear(); }

std::unique_ptr<engine::Scene> LoadingScene::MakeTargetScene(int target) {
    if (target != TARGET_MENU && target != TARGET_GAME && target != TARGET_GUANKA) {
        // Never stay on the loading picture: an unknown target is the main menu.
        engine::DebugLog("LoadingScene: no screen for target %d; the main menu instead", target);
        target = TARGET_MENU;
    }
    auto found = Factories().find(target);
    if (found != Factories().end()) return found->second();
    if (target != TARGET_GAME) {
        engine::DebugLog("LoadingScene: no %s yet; the game scene of current_guanka_id instead", TargetName(target));
        return MakeTargetScene(TARGET_GAME);
    }
    engine::DebugLog("LoadingScene: no game scene registered");
    return nullptr;
}

LoadingScene::LoadingScene(int target) : target_(target) {
    const engine::Size win = Director::Instance().WinSize();
    auto picture = engine::Sprite::Create("Image/bg_new/loading.jpg");
    picture->SetPosition(screen_geometry::Centre(win));
    picture_ = AddChild(std::move(picture), 0);
    // Every frame until the target is built: the first run only lets the
    // frame that shows the picture be drawn.
    Schedule("load", [this](float) { Load(); });
}

LoadingScene::~LoadingScene() = default;

void LoadingScene::OnEnter() {
    // Whoever left a paused screen for this one, the loading tick must run.
    Director::Instance().Resume(engine::PauseReason::Game);
    engine::Layer::OnEnter();
}

void LoadingScene::OnExit() {
    // The picture is this screen's alone; the next screen drops it from the cache.
    if (picture_) RemoveChild(picture_);
    picture_ = nullptr;
    engine::Layer::OnExit();
}

void LoadingScene::Load() {
    if (!shown_) {
        shown_ = true;
        return;
    }
    UnscheduleAll();
    auto next = MakeTargetScene(target_);
    if (!next) return;
    Director::Instance().ReplaceScene(std::move(next));
}
