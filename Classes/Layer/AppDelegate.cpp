/*
 * Brings the application up, then stops and restarts its frames as it leaves and returns to the
 * foreground. Launching sends the host its requests, sizes the view and registers the screens
 * before it runs a scene, because the default first scene is the loading screen, which builds its
 * target from those registrations. The two handlers after it keep no state of their own and act on
 * the engine's shared director and audio.
 */
#include "Classes/Layer/AppDelegate.h"

#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/GuanKaScene.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Layer/MenuScene.h"
#include "Classes/Layer/SavingNotice.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"

using engine::Director;

// The smaller ratio wins: a 2276 x 640 resource on a 1138 x 640 design gives 2 by width and 1 by
// height, so the answer is 1. Neither design side may be zero.
float AppDelegate::ContentScaleFor(float resourceWidth, float resourceHeight, float designWidth, float designHeight) {
    const float byWidth = resourceWidth / designWidth;
    const float byHeight = resourceHeight / designHeight;
    return byWidth > byHeight ? byHeight : byWidth;
}

void AppDelegate::RegisterScreens() {
    LoadingScene::SetSceneFactory(TARGET_MENU, [] { return MenuScene::scene(); });
    GameCScene::RegisterScene();
    LoadingScene::SetSceneFactory(TARGET_GUANKA, []() -> std::unique_ptr<engine::Scene> { return GuanKaScene::create(); });
}

bool AppDelegate::ApplicationDidFinishLaunching() {
    // Online keys, then interstitial and video advertisements.
    PlatformHandler::getInstance()->sendStartUpRequests();

    Director& director = Director::Instance();
    const engine::Size frame = director.FrameSize();
    engine::DebugLog("ScreenSize width:%f, height:%f", frame.width, frame.height);
    director.SetDesignResolutionSize({kDesignWidth, kDesignHeight}, engine::ResolutionPolicy::ShowAll);
    const float scale = ContentScaleFor(kResourceWidth, kResourceHeight, kDesignWidth, kDesignHeight);
    director.SetContentScaleFactor(scale);
    engine::DebugLog("setContentScaleFactor fscale: %f, res.size(%f, %f), deSize(%f, %f)", scale, kResourceWidth,
                     kResourceHeight, kDesignWidth, kDesignHeight);

    RegisterScreens();
    // Whatever screen runs when saving stops working tells the player once.
    SavingNotice::Install();
    // An empty first_ tests false, so SetFirstScene counts only if it was called before this
    // point.
    director.RunWithScene(first_ ? first_() : LoadingScene::scene(TARGET_MENU));
    return true;
}

void AppDelegate::ApplicationDidEnterBackground() {
    Director::Instance().StopAnimation();
    engine::AudioEngine::Instance().PauseBackgroundMusic();
    engine::AudioEngine::Instance().PauseAllEffects();
}

void AppDelegate::ApplicationWillEnterForeground() {
    // Music and effects stay paused: the table resumes its own when play resumes.
    Director::Instance().StartAnimation();
}
