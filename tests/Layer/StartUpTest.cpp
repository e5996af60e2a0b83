// Start-up and the screen flow: the three requests, the view, the loading
// screen drawn before it builds its target, the targets, the paused
// director, the background and foreground entries, and the host's pause.
#include <string>
#include <vector>

#include "Classes/Layer/AppDelegate.h"
#include "Classes/Layer/GuanKaScene.h"
#include "Classes/Layer/LoadingScene.h"
#include "Classes/Layer/MenuScene.h"
#include "Classes/Platform/HostCallbacks.h"
#include "tests/Layer/AppScreensTestSupport.h"

namespace {

class StartUpTest : public apptest::AppScreenTest {};

TEST_F(StartUpTest, RequestsViewAndTheLoadingScreenTowardsTheMainMenu) {
    AppDelegate app;
    Director().SetFrameSize({2276, 1280});
    ASSERT_TRUE(app.ApplicationDidFinishLaunching());
    std::vector<std::string> funcs;
    for (const std::string& message : Host().messages) {
        // Cuts the request's name out of the message text: the key with its colon, space and
        // opening quote is 9 characters long, so the name starts at at + 9 and runs to the next
        // quote. It relies on each message holding that key.
        const size_t at = message.find("\"func\": \"");
        funcs.push_back(message.substr(at + 9, message.find('"', at + 9) - at - 9));
    }
    // Must stop the test here when it fails, since begin() + 3 below would otherwise run past the
    // end.
    ASSERT_GE(funcs.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(funcs.begin(), funcs.begin() + 3),
              (std::vector<std::string>{"getOnlineKey", "initInterestitialAd", "initVideoAd"}));
    // The frame is exactly twice 1138 x 640, so the aspect ratios match and neither side needs
    // extending.
    EXPECT_EQ(Director().DesignResolutionSize(), (engine::Size{1138, 640}));
    EXPECT_FLOAT_EQ(Director().ContentScaleFactor(), 1.0f);
    EXPECT_TRUE(Log().Contains("ScreenSize width:2276.000000, height:1280.000000"));
    EXPECT_TRUE(Log().Contains(
        "setContentScaleFactor fscale: 1.000000, res.size(1138.000000, 640.000000), deSize(1138.000000, 640.000000)"));
    LoadingScene* loading = Find<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->GetTarget(), TARGET_MENU);

    // The loading picture is drawn before the menu is built behind it.
    Runner().Step();
    EXPECT_NE(Find<LoadingScene>(), nullptr);
    // The centre of the 1138 x 640 design area; one non-zero channel is enough to count as drawn.
    const engine::Color4B shown = Runner().PixelAt({569, 320});
    EXPECT_FALSE(shown.r == 0 && shown.g == 0 && shown.b == 0) << "the loading picture was not drawn";
    // The first step only draws the loading screen; the menu appears on the second.
    Runner().Step();
    EXPECT_NE(Find<MenuScene>(), nullptr);
}

TEST_F(StartUpTest, TheContentScaleIsTheSmallerRatio) {
    EXPECT_FLOAT_EQ(AppDelegate::ContentScaleFor(1138, 640, 1138, 640), 1.0f);
    // Width gives 2276 / 1138 = 2 and height 960 / 640 = 1.5, so 1.5 wins; the next case has the
    // height ratio of 2 lose to the width's 1.
    EXPECT_FLOAT_EQ(AppDelegate::ContentScaleFor(2276, 960, 1138, 640), 1.5f);
    EXPECT_FLOAT_EQ(AppDelegate::ContentScaleFor(1138, 1280, 1138, 640), 1.0f);
}

TEST_F(StartUpTest, EveryTargetLeadsSomewhereAndAnUnknownOneToTheMainMenu) {
    struct Case {
        int target;
        bool menu, map;
    } cases[] = {{TARGET_MENU, true, false}, {TARGET_GUANKA, false, true}, {0, true, false}, {7, true, false}};
    for (const Case& c : cases) {
        Run(LoadingScene::scene(c.target));
        // One frame more than the two steps the loading screen took in the start-up test.
        Frames(3);
        // Comparing with the flag also checks that the other screen is absent.
        EXPECT_EQ(Find<MenuScene>() != nullptr, c.menu) << c.target;
        EXPECT_EQ(dynamic_cast<GuanKaScene*>(Director().RunningScene()) != nullptr, c.map) << c.target;
    }
    EXPECT_TRUE(Log().Contains("LoadingScene: no screen for target 7; the main menu instead"));
}

TEST_F(StartUpTest, AScreenReplacedWhileThePauseHoldsDoesNotHang) {
    Run(MenuScene::scene());
    Director().Pause();
    // Replaced while already paused, so the loading screen has to get through its frames and leave
    // the director running.
    Director().ReplaceScene(LoadingScene::scene(TARGET_GUANKA));
    Frames(3);
    EXPECT_NE(dynamic_cast<GuanKaScene*>(Director().RunningScene()), nullptr);
    EXPECT_FALSE(Director().IsPaused());
    // Every way out of a paused level map resumes too.
    Director().Pause();
    Director().DispatchBackKey();
    Frames(1);
    EXPECT_NE(Find<MenuScene>(), nullptr);
    EXPECT_FALSE(Director().IsPaused());
}

TEST_F(StartUpTest, BackgroundStopsFramesAndSoundForegroundOnlyTheFrames) {
    AppDelegate app;
    app.ApplicationDidFinishLaunching();
    // Moves past the loading screen, so the background entry is tested on the menu.
    Frames(3);
    ASSERT_NE(Find<MenuScene>(), nullptr);
    app.ApplicationDidEnterBackground();
    EXPECT_FALSE(Director().IsAnimating());
    EXPECT_TRUE(Audio().IsMusicPaused());
    EXPECT_TRUE(Audio().AreEffectsPaused());
    app.ApplicationWillEnterForeground();
    EXPECT_TRUE(Director().IsAnimating());
    // Returning to the foreground restarts the frames but leaves the music paused.
    EXPECT_TRUE(Audio().IsMusicPaused());
}

TEST_F(StartUpTest, AHostResumeKeepsThePlayersPause) {
    Run(MenuScene::scene());
    // The player's pause comes first, so the host's pause and resume are nested inside it and must
    // not lift it.
    Director().Pause();
    platform::hostPause();
    platform::hostResume();
    EXPECT_TRUE(Director().IsPaused());
    Director().Resume();
    EXPECT_FALSE(Director().IsPaused());
}

TEST_F(StartUpTest, AFirstSceneOfItsOwn) {
    AppDelegate app;
    // Has to be set before launching, which picks the first scene; no frame is stepped before the
    // check.
    app.SetFirstScene([] { return GuanKaScene::create(); });
    app.ApplicationDidFinishLaunching();
    EXPECT_NE(dynamic_cast<GuanKaScene*>(Director().RunningScene()), nullptr);
}

}  // namespace
