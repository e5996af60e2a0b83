// The one reset of the engine's process-wide objects that every fixture uses:
// no running scene, the director unpaused at the design resolution
// 1138 x 640 with a content scale of 1, no notification observers, empty
// frame, texture and font caches. Fixtures of the game's layers reset their
// own objects on top of it (tests/Layer/ScreenFixture.h).
#pragma once

#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/scene/SceneGraph.h"

namespace testsupport {

inline void ResetEngine() {
    engine::Director& director = engine::Director::Instance();
    director.Reset();
    director.SetDesignResolutionSize({1138, 640});
    director.SetFrameSize({1138, 640});
    director.SetContentScaleFactor(1.0f);
    engine::NotificationCenter::Instance().RemoveAll();
    engine::SpriteFrameCache::Instance().RemoveAll();
    engine::TextureCache::Instance().RemoveAll();
    engine::BitmapFont::ClearCache();
}

}  // namespace testsupport
