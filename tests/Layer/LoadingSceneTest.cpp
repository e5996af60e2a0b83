// The loading screen: its picture first, then its target's scene; targets
// without a screen of their own fall back to the game scene with a log line.
#include "tests/Layer/MenuTestSupport.h"

namespace {
using namespace menutest;

using LoadingSceneTest = MenuTest;

TEST_F(LoadingSceneTest, ShowsItsPictureThenBuildsTheTarget) {
    Runner();
    Run(LoadingScene::scene(TARGET_GAME));
    Frames(1);
    EXPECT_EQ(LeadsTo(), 100 + TARGET_GAME);
    auto pictures = screentest::FindAll<engine::Sprite>(nullptr, true);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_NE(pictures[0]->GetTexture(), nullptr);
    Frames(2);
    EXPECT_EQ(LeadsTo(), TARGET_GAME);
}

TEST_F(LoadingSceneTest, TargetsWithoutAScreenFallBackToTheGameScene) {
    LoadingScene::SetSceneFactory(TARGET_MENU, nullptr);
    LoadingScene::SetSceneFactory(TARGET_GUANKA, nullptr);
    for (int target : {TARGET_MENU, TARGET_GUANKA}) {
        Director().Reset();
        Run(LoadingScene::scene(target));
        Frames(3);
        EXPECT_EQ(LeadsTo(), TARGET_GAME);
    }
    EXPECT_TRUE(Log().Contains("LoadingScene: no main menu yet; the game scene of current_guanka_id instead"));
    EXPECT_TRUE(Log().Contains("LoadingScene: no level map yet; the game scene of current_guanka_id instead"));
    // An unknown target is the main menu (here: its fallback), never the loading picture forever.
    EXPECT_NE(LoadingScene::MakeTargetScene(9), nullptr);
    EXPECT_TRUE(Log().Contains("LoadingScene: no screen for target 9; the main menu instead"));
}

TEST_F(LoadingSceneTest, LeavingAPausedScreenResumesFirst) {
    Run(std::make_unique<engine::Scene>());
    Director().Pause();
    LoadingScene::ReplaceWithLoading(TARGET_GUANKA);
    EXPECT_FALSE(Director().IsPaused());
    Frames(3);
    EXPECT_EQ(LeadsTo(), TARGET_GUANKA);
}

}  // namespace
