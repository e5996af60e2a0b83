// LoadingScene: the screen that stands between heavy screens, and where each
// TargetScene leads.
//
// The loading picture is drawn at least once; on the first frame tick after
// that the screen builds its target's scene (the picture stays up while it is
// built) and replaces itself with it. The scenes of the targets come from
// factories the application registers (the game scene, the main menu, the
// level map), so that the menu's layers need no screen above them. Until a
// main menu or level map exists, those targets fall back to the game scene of
// "current_guanka_id", with a log line. Every move between screens resumes a
// paused director first: a paused director would never run the loading tick.
#pragma once

#include <string_view>

#include <functional>
#include <memory>

#include "engine/scene/SceneGraph.h"

enum TargetScene : int {
    TARGET_MENU = 1,
    TARGET_GAME = 2,
    TARGET_GUANKA = 3,
};

class LoadingScene : public engine::Layer {
public:
    std::string_view ClassName() const override { return "LoadingScene"; }
    using SceneFactory = std::function<std::unique_ptr<engine::Scene>()>;

    // A new scene holding a loading screen for the target; the caller runs it.
    static std::unique_ptr<engine::Scene> scene(int target);
    // Resumes the director and replaces the running scene with a loading screen for the target.
    static void ReplaceWithLoading(int target);
    // Resumes the director and replaces the running scene with the target's scene directly.
    static void GoTo(int target);

    // The application's screens. An empty factory removes the registration.
    static void SetSceneFactory(int target, SceneFactory factory);
    static void ResetSceneFactories();
    // The scene a target leads to; nullptr (with a log line) when nothing can build it.
    static std::unique_ptr<engine::Scene> MakeTargetScene(int target);

    explicit LoadingScene(int target);
    ~LoadingScene() override;
    int GetTarget() const { return target_; }
    void OnEnter() override;
    void OnExit() override;

private:
    void Load();
    int target_;
    bool shown_ = false;
    engine::Sprite* picture_ = nullptr;
};
