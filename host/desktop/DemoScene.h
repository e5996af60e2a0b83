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

}  // namespace demo
