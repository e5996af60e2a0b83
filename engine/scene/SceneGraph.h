// The scene graph: what the game's screens are built from.
//
// Owns nodes, scenes, layers and colour layers, sprites, batch nodes, TTF and
// bitmap-font labels, menus of picture buttons, the bar-type progress display,
// actions, the scheduler, the director, touch and key dispatch and the
// notification centre. It may call engine/base and the SDL-free interfaces of
// engine/assets (textures, frames, fonts); it includes no SDL header and
// draws through the `Renderer` interface, which engine/backend implements.
// Called by the game's screens (Classes/) and driven by engine/backend (the
// window's frame loop or the headless runner), which hands in each frame's
// delta and the input at design coordinates. One main thread.
#pragma once

#include "engine/scene/Action.h"
#include "engine/scene/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Node.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/scene/Renderer.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Touch.h"
