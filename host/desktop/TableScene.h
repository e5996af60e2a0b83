// The desktop table shown until the game's own screens exist: four computer
// seats play whole hands of the real rules engine, drawn with the generated
// table sheet, with voices and music, one decision every half second; a new
// hand follows each result.
//
// Calls the rules engine, the robots' relay and the engine layer; called by
// the desktop main().
#pragma once

#include <memory>

#include "engine/scene/SceneGraph.h"

namespace demo {

// Null when the table's sheets cannot be loaded.
std::unique_ptr<engine::Scene> CreateTableScene(unsigned seed);

}  // namespace demo
