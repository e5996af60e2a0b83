// AppDelegate: the application's entries, called by the engine's frame loop.
//
// Start-up sends the host shell its three requests (online keys, interstitial
// and video advertisements), sizes the view (1138 x 640 design units, exact
// fit, content scale from the resource size), registers the screens the
// loading screen builds (main menu, game scene, level map), installs the
// notice that saving does not work (SavingNotice.h) and starts on the
// loading screen towards the main menu. Entering the background stops the
// frames and pauses the sound; returning starts the frames again. Built into
// the application's screens library, since it knows every screen.
#pragma once

#include <functional>
#include <memory>

#include "engine/scene/Application.h"
#include "engine/scene/SceneGraph.h"

class AppDelegate : public engine::Application {
public:
    static constexpr float kDesignWidth = 1138.0f;
    static constexpr float kDesignHeight = 640.0f;
    // The size the pictures are made for.
    static constexpr float kResourceWidth = 1138.0f;
    static constexpr float kResourceHeight = 640.0f;

    // The first scene; by default the loading screen towards the main menu
    // (the desktop's --level N opens a level's table instead).
    using FirstScene = std::function<std::unique_ptr<engine::Scene>()>;
    void SetFirstScene(FirstScene first) { first_ = std::move(first); }

    bool ApplicationDidFinishLaunching() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;

    // Registers the main menu, the game scene and the level map with the loading screen.
    static void RegisterScreens();
    // The content scale factor for a resource size and a design size.
    static float ContentScaleFor(float resourceWidth, float resourceHeight, float designWidth, float designHeight);

private:
    FirstScene first_;
};
