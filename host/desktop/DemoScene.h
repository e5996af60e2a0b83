// The desktop demo scene, shown until the game's screens exist.
//
// Built only from the engine's own parts: a colour layer, sprites from a
// sheet made in memory, a batch node, a Chinese label, a bitmap-free counter
// label, a menu of picture buttons and running actions. Calls engine/scene
// and engine/assets; called by the desktop main().
#pragma once

#include <memory>

#include "engine/scene/SceneGraph.h"

namespace demo {

std::unique_ptr<engine::Scene> CreateDemoScene();

class DemoApplication : public engine::Application {
public:
    // The table of four computer seats (when its assets are there), or the engine demo.
    bool showTable = true;
    unsigned seed = 0;
    bool ApplicationDidFinishLaunching() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;
};

}  // namespace demo
