// The level-map scene: choosing a level (no coins, continue, restart, a fresh
// start), the dialog keeping touches from the map, paging by drag, the
// panels and the back key.
#include <string>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/GameConfigs.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/GameCjLayer.h"
#include "Classes/Layer/GameMessage.h"
#include "Classes/Layer/GkInfoLayer.h"
#include "Classes/Layer/GuanKaBatch.h"
#include "Classes/Layer/GuanKaLayer.h"
#include "Classes/Layer/GuanKaScene.h"
#include "Classes/Layer/MenuScene.h"
#include "tests/Layer/AppScreensTestSupport.h"

namespace {

namespace keys = settings_keys;

// Fixture for the level map. Each test changes the store first and then calls Open, so the scene
// is built from what that test stored; map_ and scene_ stay null until then, and the helpers that
// use map_ must come after Open.
class GuanKaSceneTest : public apptest::AppScreenTest {
protected:
    // 3000 coins get a tap past the no-coin dialog, and level 2 is unlocked so that the tests have
    // an open level besides level 1.
    void SetUp() override {
        AppScreenTest::SetUp();
        Store().SetInt(keys::kCoin, 3000);
        Store().SetBool("guanka_2_islock", false);
    }
    // Runs a new scene and points scene_ and map_ at it. A test that opens twice must fetch
    // labels, dialogs and level positions again from the new map.
    GuanKaScene* Open() {
        scene_ = Run(GuanKaScene::create());
        map_ = scene_->Map();
        // The random source returns 0, 1, 2 and so on, so draws repeat from run to run and draws_
        // tells how many numbers were taken. The count belongs to the fixture and carries on over
        // a second Open.
        map_->setRandomSource([this] { return draws_++; });
        return scene_;
    }
    // Level ids count from 1 and the sprites from 0: level 2 is sprite 1.
    engine::Vec2 LevelCentre(int id) { return screentest::CentreOf(map_->Batch()->GuanKaSprites()[id - 1]); }
    float BatchX() const { return map_->Batch()->Position().x; }
    // One horizontal stroke in a single move. No time is advanced here, so a page turn it sets off
    // is still running when it returns.
    void Drag(float from, float to) {
        Down({from, 300});
        Move({to, 300});
        Up({to, 300});
    }
    // The opponents stored for a level.
    std::string Opponents(int id) {
        // Every number is followed by a space, so three slots never written read as "0 0 0 " with
        // the space at the end.
        std::string out;
        for (int slot = 0; slot < 3; ++slot)
            out += std::to_string(Store().GetInt(keys::PlayerKey(keys::kPlayerWord, id, slot), 0)) + " ";
        return out;
    }
    // 0 stands for no loading screen found, so a check for non-zero is enough to show that a level
    // started.
    int TargetOfRunningLoading() {
        LoadingScene* loading = Find<LoadingScene>();
        return loading ? loading->GetTarget() : 0;
    }

    GuanKaScene* scene_ = nullptr;
    GuanKaLayer* map_ = nullptr;
    std::uint32_t draws_ = 0;
};

TEST_F(GuanKaSceneTest, AFreshLevelDrawsOpponentsAndStartsThroughTheLoadingScreen) {
    Open();
    Tap(LevelCentre(2));
    EXPECT_EQ(Store().GetInt(keys::kCurrentGuanKa, 0), 2);
    // Unset slots read 0, so any other text shows that opponents were stored by the tap.
    EXPECT_NE(Opponents(2), "0 0 0 ");
    Frames(1);
    EXPECT_EQ(TargetOfRunningLoading(), TARGET_GAME);
}

TEST_F(GuanKaSceneTest, WithoutCoinsTheNoCoinDialogAndNoStart) {
    Store().SetInt(keys::kCoin, 0);
    Open();
    Tap(LevelCentre(1));
    GameMessage* dialog = map_->Dialog();
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetMessageType(), MSG_NO_COIN);
    EXPECT_TRUE(Log().Contains("***** no coin *****"));
    // The levels and the scene's buttons hide while the dialog is up; the confirm below must bring
    // both back.
    EXPECT_FALSE(map_->Batch()->IsVisible());
    EXPECT_FALSE(scene_->Buttons()->IsVisible());
    // Two frames give a scene change, had the tap asked for one, time to show before the running
    // scene is compared.
    Frames(2);
    EXPECT_EQ(Director().RunningScene(), scene_);
    map_->onConfirm(MSG_NO_COIN);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_TRUE(map_->Batch()->IsVisible());
    EXPECT_TRUE(scene_->Buttons()->IsVisible());
}

TEST_F(GuanKaSceneTest, ContinuingKeepsTheProgressAndTheOpponents) {
    GUANKA_STATS stats = CommonFunction::GetGuanKaStats(2);
    // Played sets make the tap ask before starting. The four values differ so that a swapped pair
    // would show in the dialog's text: 3 sets, score 24, 5 fan, 1 top hand.
    stats.nSet = 3, stats.nScore = 24, stats.nFan = 5, stats.nJiPin = 1;
    CommonFunction::SetGuanKaStats(stats);
    // 7 is a marker: if opponents were drawn again, slot 0 would be overwritten.
    Store().SetInt(keys::PlayerKey(keys::kPlayerWord, 2, 0), 7);
    Open();
    Tap(LevelCentre(2));
    GameMessage* dialog = map_->Dialog();
    ASSERT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetMessageType(), MSG_CONTINUE_PROGRESS);
    EXPECT_EQ(dialog->GetText(), "当前进度:3局 积分:24 番数:5 极品牌:1\n是否继续当前进度？");
    EXPECT_EQ(dialog->GetGuanKaID(), 2);
    map_->onConfirm(MSG_CONTINUE_PROGRESS);
    EXPECT_EQ(Store().GetInt(keys::kCurrentGuanKa, 0), 2);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(2).nSet, 3);
    EXPECT_EQ(Store().GetInt(keys::PlayerKey(keys::kPlayerWord, 2, 0), 0), 7);
    // Continuing takes no random number at all, which also covers the slots that hold no marker.
    EXPECT_EQ(draws_, 0u);
    Frames(1);
    EXPECT_EQ(TargetOfRunningLoading(), TARGET_GAME);
}

TEST_F(GuanKaSceneTest, CancellingThenRestartingClearsTheProgressWithNewOpponents) {
    GUANKA_STATS stats = CommonFunction::GetGuanKaStats(2);
    stats.nSet = 3, stats.nScore = 24;
    CommonFunction::SetGuanKaStats(stats);
    Open();
    Tap(LevelCentre(2));
    // Declining to continue does not close the dialog. The same dialog turns into the restart
    // question, and only cancelling that one leads back to the map.
    map_->onCancel(MSG_CONTINUE_PROGRESS);
    GameMessage* dialog = map_->Dialog();
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetMessageType(), MSG_RESTART_GUANKA);
    EXPECT_EQ(dialog->GetText(), "重新开始本关，以前的记录将会被替换\n确定重新开始？");
    // Cancelling the restart question goes back to the map with nothing changed.
    map_->onCancel(MSG_RESTART_GUANKA);
    EXPECT_FALSE(dialog->IsVisible());
    EXPECT_TRUE(map_->Batch()->IsVisible());
    EXPECT_EQ(CommonFunction::GetGuanKaStats(2).nSet, 3);
    // Again, and confirmed this time.
    Tap(LevelCentre(2));
    map_->onCancel(MSG_CONTINUE_PROGRESS);
    map_->onConfirm(MSG_RESTART_GUANKA);
    // Unlike continuing, a confirmed restart draws numbers for new opponents.
    EXPECT_GT(draws_, 0u);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(2).nSet, 0);
    EXPECT_EQ(CommonFunction::GetGuanKaStats(2).nScore, 0);
    EXPECT_EQ(Store().GetInt(keys::kCurrentGuanKa, 0), 2);
    Frames(1);
    EXPECT_EQ(TargetOfRunningLoading(), TARGET_GAME);
}

TEST_F(GuanKaSceneTest, WhileTheDialogIsUpTheMapTakesNoTouch) {
    GUANKA_STATS stats = CommonFunction::GetGuanKaStats(2);
    stats.nSet = 1;
    CommonFunction::SetGuanKaStats(stats);
    Open();
    // Taken while the map is still open to touches, to aim at the spot later when the dialog
    // covers it.
    const engine::Vec2 level1 = LevelCentre(1);
    Tap(LevelCentre(2));
    ASSERT_TRUE(map_->Dialog()->IsVisible());
    // The hidden level 1 under the dialog: a tap must not start it.
    Tap(level1);
    Drag(600, 300);
    Frames(2);
    // 0 is the default handed to GetInt: no level has been chosen, neither level 2, which is still
    // being asked about, nor level 1.
    EXPECT_EQ(Store().GetInt(keys::kCurrentGuanKa, 0), 0);
    EXPECT_EQ(Director().RunningScene(), scene_);
    EXPECT_EQ(BatchX(), 0.0f);
    EXPECT_FALSE(map_->IsMoving());
    // Even with the map's own handler asked directly.
    engine::Touch touch(0, level1);
    // This call skips the normal touch dispatch, so the refusal must come from the map itself and
    // not just from the dialog taking the touch first.
    EXPECT_FALSE(map_->OnTouchBegan(touch));
}

TEST_F(GuanKaSceneTest, DragsTurnThePageOnlyBeyond40Units) {
    apptest::AssetOverlay assets;
    // The level file must be in place before Open, which reads the level count. A page holds
    // twelve levels, so thirteen are the fewest that give a second page.
    assets.Write("guanka.xml", apptest::GuanKaXml(13, 13));
    Open();
    ASSERT_EQ(map_->PageCount(), 2);
    EXPECT_TRUE(map_->PageMark(0)->IsVisibleOnScreen());
    EXPECT_TRUE(map_->PageMark(1)->IsVisibleOnScreen());
    // The page width is a fraction of the 1138 unit wide screen; the second page rests with the
    // batch at -P.
    const float P = GuanKaBatch::kPageWidth * 1138;
    Drag(600, 560);  // exactly 40: back to this page
    EXPECT_TRUE(map_->IsMoving());
    // 0.55 s is enough for the turn, or the slide back, to end; until then IsMoving holds and new
    // touches are refused.
    Advance(0.55);
    EXPECT_FALSE(map_->IsMoving());
    EXPECT_FLOAT_EQ(BatchX(), 0.0f);
    EXPECT_EQ(map_->Page(), 0);

    Drag(600, 559);  // 41: the second page, where level 13 is
    // Touches wait while the page turns.
    engine::Touch touch(0, {500, 300});
    EXPECT_FALSE(map_->OnTouchBegan(touch));
    Advance(0.55);
    EXPECT_NEAR(BatchX(), -P, 0.01);
    EXPECT_EQ(map_->Page(), 1);
    EXPECT_EQ(map_->PageMark(1)->DisplayFrame()->name, "gk_selected.png");
    EXPECT_EQ(map_->PageMark(0)->DisplayFrame()->name, "gk_unselected.png");
    // 100 units to the right, the other direction, turns back to the first page.
    Drag(300, 400);
    Advance(0.55);
    EXPECT_FLOAT_EQ(BatchX(), 0.0f);
    EXPECT_EQ(map_->PageMark(0)->DisplayFrame()->name, "gk_selected.png");

    // Touches outside 0.115 W .. 0.8 W are not the map's.
    engine::Touch outside(0, {0.9f * 1138, 300});
    // 0.9 W is x = 1024.2, past the right limit of 0.8 W = 910.4. The page is at rest by now, so
    // the position alone causes the refusal.
    EXPECT_FALSE(map_->OnTouchBegan(outside));
}

// The shipped twelve levels fill one page: a drag pages nowhere, and no page
// marks promise a second page.
TEST_F(GuanKaSceneTest, OnePageOfLevelsHasNoEmptyPageToSwipeTo) {
    Open();
    ASSERT_EQ(map_->GuanKaCount(), 12);
    EXPECT_EQ(map_->PageCount(), 1);
    EXPECT_FALSE(map_->PageMark(0)->IsVisibleOnScreen());
    EXPECT_FALSE(map_->PageMark(1)->IsVisibleOnScreen());
    // Drags of 300, 41 and 500 units. Each is beyond the 40 that turn a page, so it is the single
    // page that holds the map in place.
    for (float to : {300.0f, 559.0f, 100.0f}) {
        Drag(600, to);
        Advance(0.55);
        EXPECT_FLOAT_EQ(BatchX(), 0.0f) << to;
        EXPECT_EQ(map_->Page(), 0) << to;
    }
    // The last level is still where a tap reaches it.
    Store().SetBool("guanka_12_islock", false);
    // Opened again so that the new map is built with level 12 unlocked.
    Open();
    Tap(LevelCentre(12));
    EXPECT_NE(TargetOfRunningLoading(), 0);
}

// A tap on a locked level starts nothing and says which level opens it, for a
// while; a second tap shows the message its full time again.
TEST_F(GuanKaSceneTest, ALockedLevelSaysWhichLevelUnlocksIt) {
    Open();
    engine::Label* text = map_->LockedText();
    EXPECT_FALSE(text->IsVisibleOnScreen());
    Tap(LevelCentre(5));
    EXPECT_TRUE(text->IsVisibleOnScreen());
    EXPECT_EQ(text->String(), "完成第4关后解锁");
    EXPECT_FALSE(map_->Dialog()->IsVisible());
    Frames(2);
    EXPECT_EQ(Director().RunningScene(), scene_);
    // With taps at 0 s and 1.5 s, the message is still up at 3.0 s, which the first tap alone
    // would not explain, and gone at 3.6 s. Its full time therefore lies between 1.5 and 2.1 s
    // after the latest tap.
    Advance(1.5);
    Tap(LevelCentre(3));
    EXPECT_EQ(text->String(), "完成第2关后解锁");
    Advance(1.5);
    EXPECT_TRUE(text->IsVisibleOnScreen());
    Advance(0.6);
    EXPECT_FALSE(text->IsVisibleOnScreen());
    // An open level still starts.
    Tap(LevelCentre(2));
    EXPECT_NE(TargetOfRunningLoading(), 0);
}

TEST_F(GuanKaSceneTest, AFourUnitDragIsATapAndACancelledTouchNeverChooses) {
    Open();
    const engine::Vec2 level2 = LevelCentre(2);
    Down(level2);
    Move({level2.x + 4, level2.y});
    // The same 4 unit stroke is made twice: ended by a cancel it chooses nothing, ended by a lift
    // it chooses level 2.
    Cancel({level2.x + 4, level2.y});
    EXPECT_EQ(Store().GetInt(keys::kCurrentGuanKa, 0), 0);
    EXPECT_FLOAT_EQ(BatchX(), 0.0f);  // and the levels are back in their place
    Down(level2);
    Move({level2.x + 4, level2.y});
    Up({level2.x + 4, level2.y});
    EXPECT_EQ(Store().GetInt(keys::kCurrentGuanKa, 0), 2);
}

TEST_F(GuanKaSceneTest, TapsOnLockedLevelsOrBesideThemDoNothing) {
    Open();
    Tap(LevelCentre(5));
    // x = 136.6 is just inside the map's touch area, which begins at 0.115 W = 130.9, so the map
    // may take this touch but finds no level under it.
    Tap({0.12f * 1138, 0.5f * 640});
    Frames(2);
    EXPECT_EQ(Director().RunningScene(), scene_);
    EXPECT_FALSE(map_->Dialog()->IsVisible());
}

TEST_F(GuanKaSceneTest, PanelsAndTheBackKey) {
    Open();
    EXPECT_TRUE(map_->IsVisible());
    EXPECT_FALSE(scene_->ChengJiu()->IsVisible());
    // The panels share one scene with the map, so a hidden one must have its touches off as well.
    // The checks below pair both states for that reason.
    EXPECT_FALSE(scene_->ChengJiu()->IsTouchEnabled());
    scene_->menuCjSceneCallback(nullptr);
    EXPECT_TRUE(scene_->ChengJiu()->IsVisible() && scene_->ChengJiu()->IsTouchEnabled());
    EXPECT_FALSE(map_->IsVisible() || map_->IsTouchEnabled());
    EXPECT_TRUE(scene_->Buttons()->IsVisible());
    // Goes straight from one panel to the other, without the map in between.
    scene_->menuGkInfoSceneCallback(nullptr);
    EXPECT_TRUE(scene_->Info()->IsVisible());
    EXPECT_FALSE(scene_->ChengJiu()->IsVisible());
    // Back from a panel: the map, in the same scene.
    Director().DispatchBackKey();
    EXPECT_TRUE(map_->IsVisible() && map_->IsTouchEnabled());
    EXPECT_FALSE(scene_->Info()->IsVisible() || scene_->Info()->IsTouchEnabled());
    Frames(1);
    EXPECT_EQ(Director().RunningScene(), scene_);
    // Back from the map: the main menu.
    Director().DispatchBackKey();
    Frames(1);
    EXPECT_NE(Find<MenuScene>(), nullptr);
}

TEST_F(GuanKaSceneTest, TheBackKeyWithADialogUpIsItsCancel) {
    GUANKA_STATS stats = CommonFunction::GetGuanKaStats(2);
    stats.nSet = 1;
    CommonFunction::SetGuanKaStats(stats);
    Open();
    Tap(LevelCentre(2));
    // The first back key declines to continue and brings up the restart question; the second
    // closes that and returns to the map. Neither may leave the scene.
    Director().DispatchBackKey();
    EXPECT_EQ(map_->Dialog()->GetMessageType(), MSG_RESTART_GUANKA);
    Director().DispatchBackKey();
    EXPECT_FALSE(map_->Dialog()->IsVisible());
    EXPECT_TRUE(scene_->Buttons()->IsVisible());
    Frames(1);
    EXPECT_EQ(Director().RunningScene(), scene_);
}

// Enter confirms the dialog up; Escape, like the back key, cancels it.
TEST_F(GuanKaSceneTest, EnterAndEscapeAnswerTheDialogUp) {
    Store().SetInt(keys::kCoin, 0);
    Open();
    Tap(LevelCentre(1));
    ASSERT_EQ(map_->Dialog()->GetMessageType(), MSG_NO_COIN);
    Director().DispatchKey(engine::KeyCode::Enter);
    EXPECT_FALSE(map_->Dialog()->IsVisible());
    EXPECT_TRUE(scene_->Buttons()->IsVisible());
    // With no dialog up the map takes no Enter.
    Director().DispatchKey(engine::KeyCode::Enter);
    EXPECT_FALSE(map_->Dialog()->IsVisible());
    // Confirming gave no coins, so the same tap brings the dialog up again for Escape to answer.
    Tap(LevelCentre(1));
    ASSERT_TRUE(map_->Dialog()->IsVisible());
    Director().DispatchKey(engine::KeyCode::Escape);
    EXPECT_FALSE(map_->Dialog()->IsVisible());
    Frames(1);
    EXPECT_EQ(Director().RunningScene(), scene_);
}

TEST_F(GuanKaSceneTest, MusicAndTheInterstitialCounter) {
    // Set before the first Open, since that opening already counts towards the ad.
    GameConfigs::getInstance()->initOnlineKey(9, 2, 9);
    Open();
    EXPECT_EQ(Host().Count("showInterstitialAd"), 0);
    EXPECT_EQ(Audio().CurrentMusic(), MenuScene::kMusic);
    // The count outlives the scene: this is a new scene, yet it counts as the second opening and
    // shows the one ad.
    Open();
    EXPECT_EQ(Host().Count("showInterstitialAd"), 1);
}

}  // namespace
