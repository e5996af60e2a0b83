// The rule options dialog and its widgets: defaults, the two exclusive pairs,
// silent mode, the volume slider's drag (stored and applied on release only,
// never through a hidden dialog, a cancelled drag or a missing bar), the
// check box, the settings screen and the way back from each.
#include "tests/Layer/MenuTestSupport.h"

#include "Classes/Layer/SetScene.h"
#include "Classes/Sprite/SelectSprite.h"
#include "Classes/Sprite/SetProgress.h"

namespace {
using namespace menutest;
namespace keys = settings_keys;

using GameSetTest = MenuTest;

// Opens the dialog through the menu's own callback, as the settings button would, and then asks
// the menu for it. The callback has to come first so that the tests work on a dialog that is
// shown.
GameSet* ShowDialog(MenuTest*, GameMenu* menu) {
    menu->menuSetCallback();
    return menu->GetGameSet();
}

TEST_F(GameSetTest, AFreshInstallationShowsTheDefaults) {
    Store().Remove(keys::kCoin);
    GameSet* set = ShowDialog(this, MakeMenu());
    // Each exclusive pair has one side on: kXzdq against kPtxz, and kJjy against kCbz. kSdms is
    // off, which goes with the effect volume of 100 checked below.
    const std::pair<GameSet::Box, bool> expected[] = {
        {GameSet::kSdms, false}, {GameSet::kXzdq, true}, {GameSet::kPtxz, false}, {GameSet::kCbz, false},
        {GameSet::kJjy, true},   {GameSet::kSfqh, false}, {GameSet::kZmjd, true},
        {GameSet::kTpts, true},  {GameSet::kQxpm, false}, {GameSet::kDhpm, false}, {GameSet::kHhkj, false},
    };
    for (const auto& [box, on] : expected) EXPECT_EQ(set->GetBox(box)->IsOn(), on) << box;
    EXPECT_EQ(set->GetMusicSlider()->GetValue(), 100);
    EXPECT_EQ(set->GetEffectSlider()->GetValue(), 100);
    // The knob's x counts from the middle of the bar, so 100 lies at plus half the width, 50 at 0
    // and 0 at minus half.
    EXPECT_FLOAT_EQ(set->GetMusicSlider()->Knob()->Position().x,
                    set->GetMusicSlider()->BarBackground()->ContentSize().width / 2);
    // Showing the dialog writes nothing.
    for (const char* key : {keys::kDingQue, keys::kPlainRules, keys::kChengBao, keys::kJiaJiaYou, keys::kThreeFan,
                            keys::kZiMoJiaDi, keys::kTingHint, keys::kClearTiles, keys::kLargeTiles,
                            keys::kQuickFinish, keys::kMusicVolume, keys::kEffectVolume})
        EXPECT_FALSE(Store().Has(key)) << key;
}

// The steps run in order on one dialog, and each starts from the state the one before left, so
// moving or dropping a step changes what the later ones must store.
TEST_F(GameSetTest, TapsStoreTheirOptionsAndThePairsExcludeEachOther) {
    GameSet* set = ShowDialog(this, MakeMenu());
    // One tap and what the store must hold after it. For a box of a pair both keys are listed,
    // because the tap has to write its partner's option as well.
    struct Step {
        GameSet::Box tap;
        std::vector<std::pair<const char*, bool>> stored;
    };
    // Traced for the first pair: kPtxz starts off, so its first tap stores plain rules on and ding
    // que off, and its second tap reverses both. The tap on kXzdq, on again by then, turns it off
    // and hands the choice back to kPtxz.
    const Step steps[] = {
        {GameSet::kPtxz, {{keys::kPlainRules, true}, {keys::kDingQue, false}}},
        {GameSet::kPtxz, {{keys::kPlainRules, false}, {keys::kDingQue, true}}},
        {GameSet::kXzdq, {{keys::kDingQue, false}, {keys::kPlainRules, true}}},
        {GameSet::kCbz, {{keys::kChengBao, true}, {keys::kJiaJiaYou, false}}},
        {GameSet::kJjy, {{keys::kJiaJiaYou, true}, {keys::kChengBao, false}}},
        {GameSet::kSfqh, {{keys::kThreeFan, true}}},
        {GameSet::kZmjd, {{keys::kZiMoJiaDi, false}}},
        {GameSet::kZmjd, {{keys::kZiMoJiaDi, true}}},
        {GameSet::kTpts, {{keys::kTingHint, false}}},
        {GameSet::kQxpm, {{keys::kClearTiles, true}}},
        {GameSet::kDhpm, {{keys::kLargeTiles, true}}},
        {GameSet::kHhkj, {{keys::kQuickFinish, true}}},
        {GameSet::kHhkj, {{keys::kQuickFinish, false}}},
        {GameSet::kQxpm, {{keys::kClearTiles, false}}},
    };
    for (const Step& step : steps) {
        Tap(set->GetBoxItem(step.tap));
        for (const auto& [key, value] : step.stored) {
            EXPECT_TRUE(Store().Has(key)) << key;
            // The default is the opposite of the expected value, so a missing key cannot pass as a
            // stored one.
            EXPECT_EQ(Store().GetBool(key, !value), value) << key;
        }
        // Checked after every step, also those that tap an unrelated box: one side of each pair is
        // on, never both or neither.
        EXPECT_NE(set->GetBox(GameSet::kXzdq)->IsOn(), set->GetBox(GameSet::kPtxz)->IsOn());
        EXPECT_NE(set->GetBox(GameSet::kCbz)->IsOn(), set->GetBox(GameSet::kJjy)->IsOn());
    }
    // A tap cancelled on the box changes nothing.
    const bool before = set->GetBox(GameSet::kSfqh)->IsOn();
    Down(screentest::CentreOf(set->GetBoxItem(GameSet::kSfqh)));
    Cancel(screentest::CentreOf(set->GetBoxItem(GameSet::kSfqh)));
    EXPECT_EQ(set->GetBox(GameSet::kSfqh)->IsOn(), before);
}

// Every control, caption and the return button lie inside the dialog's
// frame, none over another.
TEST_F(GameSetTest, EverythingLiesInsideTheFrame) {
    GameSet* set = ShowDialog(this, MakeMenu());
    engine::Rect frame;
    std::vector<std::pair<std::string, engine::Rect>> parts;
    // A first pass finds the frame alone, since the parts collected below are all compared with
    // it, wherever it stands in the tree.
    for (auto* sprite : screentest::FindAll<engine::Sprite>(set, true)) {
        const std::string name = sprite->DisplayFrame() ? sprite->DisplayFrame()->name : "";
        const engine::Rect box = screentest::WorldBox(sprite);
        if (name.find("frame_set") != std::string::npos) frame = box;
    }
    ASSERT_GT(frame.size.width, 0);
    for (auto* item : screentest::FindAll<engine::MenuItemSprite>(set, true)) parts.push_back({"button", screentest::WorldBox(item)});
    for (auto* label : screentest::FindAll<engine::Label>(set, true)) parts.push_back({label->String(), screentest::WorldBox(label)});
    for (auto* sprite : screentest::FindAll<engine::Sprite>(set, true)) {
        const std::string name = sprite->DisplayFrame() ? sprite->DisplayFrame()->name : "";
        // Takes the dialog's caption pictures. The check box pictures belong to buttons collected
        // above, and the slider's knob lies on its bar by design, so both would count as overlaps.
        // The frame's own name does not begin with "set_" and stays out too.
        if (name.rfind("set_", 0) == 0 && name.find("checkbox") == std::string::npos &&
            name.find("progress") == std::string::npos)
            parts.push_back({name, screentest::WorldBox(sprite)});
    }
    // Guards the loops below, which would pass without checking anything if the search found no
    // parts.
    ASSERT_GT(parts.size(), 20u);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const engine::Rect& a = parts[i].second;
        EXPECT_TRUE(screentest::Inside(a, frame)) << parts[i].first << " sticks out of the frame";
        // Starting at i + 1 compares each pair once and no part with itself.
        for (std::size_t j = i + 1; j < parts.size(); ++j) {
            EXPECT_FALSE(screentest::Overlap(a, parts[j].second)) << parts[i].first << " lies over " << parts[j].first;
        }
    }
}

TEST_F(GameSetTest, SilentModeSetsBothVolumes) {
    GameSet* set = ShowDialog(this, MakeMenu());
    Tap(set->GetBoxItem(GameSet::kSdms));
    // The default of -1 is no volume, so a key that was never written fails here instead of
    // reading as silence.
    EXPECT_EQ(Store().GetInt(keys::kMusicVolume, -1), 0);
    EXPECT_EQ(Store().GetInt(keys::kEffectVolume, -1), 0);
    EXPECT_FLOAT_EQ(Audio().BackgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(Audio().EffectsVolume(), 0.0f);
    EXPECT_EQ(set->GetMusicSlider()->GetValue(), 0);
    Tap(set->GetBoxItem(GameSet::kSdms));
    EXPECT_EQ(Store().GetInt(keys::kMusicVolume, -1), 100);
    EXPECT_FLOAT_EQ(Audio().EffectsVolume(), 1.0f);

    // Ending silent mode brings back the volumes chosen before it, also in a
    // dialog opened later; none at all before it gives full sound.
    const struct {
        int music, effect;
        int musicAfter, effectAfter;
    } mutes[] = {{45, 70, 45, 70}, {0, 30, 0, 30}, {0, 0, 100, 100}};
    // In the second row the music is already at 0 but the effects are at 30, so 0 and 30 must come
    // back as they were. In the third both are 0; bringing those back would leave the game silent,
    // so 100 and 100 are expected.
    for (const auto& m : mutes) {
        SCOPED_TRACE(std::to_string(m.music) + "/" + std::to_string(m.effect));
        // SetProgressShow stores the volume as well as showing it, so these two calls set what the
        // mute has to remember.
        set->GetMusicSlider()->SetProgressShow(m.music);
        set->GetEffectSlider()->SetProgressShow(m.effect);
        Tap(set->GetBoxItem(GameSet::kSdms));
        ASSERT_TRUE(set->GetBox(GameSet::kSdms)->IsOn());
        // The mute is ended in a second menu's dialog, so the earlier volumes have to outlive the
        // dialog that muted them. From here on set points to the new dialog, and the next round
        // goes on with it.
        GameMenu* later = MakeMenu();
        set = ShowDialog(this, later);
        ASSERT_TRUE(set->GetBox(GameSet::kSdms)->IsOn());
        Tap(set->GetBoxItem(GameSet::kSdms));
        EXPECT_EQ(Store().GetInt(keys::kMusicVolume, -1), m.musicAfter);
        EXPECT_EQ(Store().GetInt(keys::kEffectVolume, -1), m.effectAfter);
        EXPECT_EQ(set->GetMusicSlider()->GetValue(), m.musicAfter);
        EXPECT_FLOAT_EQ(Audio().EffectsVolume(), m.effectAfter * 0.01f);
    }

    // A dialog built with the effects at 0 shows silent mode on; above 0, off.
    Store().SetInt(keys::kEffectVolume, 0);
    EXPECT_TRUE(GameSet::create(0)->GetBox(GameSet::kSdms)->IsOn());
    Store().SetInt(keys::kEffectVolume, 30);
    EXPECT_FALSE(GameSet::create(0)->GetBox(GameSet::kSdms)->IsOn());
}

TEST_F(GameSetTest, DraggingTheKnobShowsAtOnceAndStoresOnRelease) {
    GameSet* set = ShowDialog(this, MakeMenu());
    SetProgress* music = set->GetMusicSlider();
    const float width = music->BarBackground()->ContentSize().width;
    // Used below as a touch point, which holds as long as the slider's parent adds no offset to
    // the screen's coordinates.
    const engine::Vec2 centre = music->Position();
    const engine::Vec2 knob = screentest::CentreOf(music->Knob());
    struct Case {
        const char* what;
        float toX;   // from the slider's left end, in bar widths
        int value;
    };
    // With 0.25 the finger ends a quarter of the bar's width left of its centre, which reads as
    // 25. The targets 1.5 and -0.7 lie beyond the bar and must be held at 100 and 0.
    const Case cases[] = {
        {"a quarter", 0.25f, 25}, {"past the right end", 1.5f, 100}, {"past the left end", -0.7f, 0}, {"middle", 0.5f, 50},
    };
    engine::Vec2 from = knob;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first round nothing is stored yet, so both reads give the default of 100, while a
        // write during the move would show as 25.
        const int storedBefore = Store().GetInt(keys::kMusicVolume, 100);
        const engine::Vec2 to{centre.x - width / 2 + c.toX * width, centre.y};
        Down(from);
        Move(to);
        EXPECT_EQ(music->GetValue(), c.value);
        EXPECT_EQ(Store().GetInt(keys::kMusicVolume, 100), storedBefore);  // nothing stored while moving
        Up(to);
        EXPECT_EQ(Store().GetInt(keys::kMusicVolume, -1), c.value);
        EXPECT_FLOAT_EQ(Audio().BackgroundMusicVolume(), c.value * 0.01f);
        // Read from the knob again, because after a drag past an end it rests at the end of the
        // bar and not under the finger.
        from = screentest::CentreOf(music->Knob());
    }
    // A drag that starts above the track is refused.
    Down({from.x + 60, from.y + 60});
    // Had the drag been taken, this would store 0; the 50 comes from the last round above.
    Move({centre.x - width / 2, centre.y});
    Up({centre.x - width / 2, centre.y});
    EXPECT_EQ(Store().GetInt(keys::kMusicVolume, -1), 50);

    // A cancelled drag stores nothing and shows the stored value again.
    Down(from);
    // The right end would read 100, so a value of 50 afterwards shows that the drag was undone, in
    // the store, on the slider and in the sound.
    Move({centre.x + width / 2, centre.y});
    Cancel({centre.x + width / 2, centre.y});
    EXPECT_EQ(Store().GetInt(keys::kMusicVolume, -1), 50);
    EXPECT_EQ(music->GetValue(), 50);
    EXPECT_FLOAT_EQ(Audio().BackgroundMusicVolume(), 0.5f);
}

// A tap on the track puts the knob there; a drag from the track goes on from there.
TEST_F(GameSetTest, ATapOnTheTrackMovesTheKnobThere) {
    GameSet* set = ShowDialog(this, MakeMenu());
    SetProgress* effect = set->GetEffectSlider();
    const float width = effect->BarBackground()->ContentSize().width;
    const engine::Vec2 centre = effect->Position();
    // Turns a part of the bar into a touch point: on a bar 200 wide, 0.2 gives 60 left of the
    // centre.
    auto at = [&](float part) { return engine::Vec2{centre.x - width / 2 + part * width, centre.y}; };
    const struct {
        float part;
        int value;
    } taps[] = {{0.2f, 20}, {0.9f, 90}, {0.005f, 0}};
    for (const auto& t : taps) {
        SCOPED_TRACE(t.value);
        Down(at(t.part));
        // The value shows on the press already; the store follows on release.
        EXPECT_EQ(effect->GetValue(), t.value);
        Up(at(t.part));
        EXPECT_EQ(Store().GetInt(keys::kEffectVolume, -1), t.value);
        // Values are whole percents, so the knob may rest up to about one percent of the width
        // from the finger, as with 0.005, where it goes to 0.
        EXPECT_NEAR(screentest::CentreOf(effect->Knob()).x, at(t.part).x, width * 0.011f);
    }
    // The knob rests at 0 after the last tap, so this drag begins on the bare track, away from it.
    Down(at(0.3f));
    Move(at(0.6f));
    Up(at(0.6f));
    EXPECT_EQ(Store().GetInt(keys::kEffectVolume, -1), 60);
    EXPECT_FLOAT_EQ(Audio().EffectsVolume(), 0.6f);
}

TEST_F(GameSetTest, AHiddenDialogsSlidersTakeNoTouch) {
    GameMenu* menu = MakeMenu();
    GameSet* set = ShowDialog(this, menu);
    SetProgress* music = set->GetMusicSlider();
    // Taken while the dialog is still shown, to aim at the same spot once it is hidden.
    const engine::Vec2 knob = screentest::CentreOf(music->Knob());
    Tap(set->GetReturnItem());
    ASSERT_FALSE(set->IsVisible());
    // A drag on the table where the knob would be.
    Down(knob);
    Move({knob.x - 400, knob.y});
    Up({knob.x - 400, knob.y});
    EXPECT_FALSE(Store().Has(keys::kMusicVolume));
    EXPECT_EQ(music->GetValue(), 100);
}

TEST_F(GameSetTest, ASliderWithoutItsBarPictureTakesNoTouch) {
    // The knob's frame is there, the bar's pictures are not.
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::Instance();
    // Order matters here: the picture sheet is loaded, the knob's frame is kept, everything is
    // dropped and the knob alone goes back in. The search path then leads nowhere, so the slider
    // cannot load the bar's pictures when it is created.
    frames.AddSpriteFramesWithFile("Image/Menu_new/menu.plist");
    auto knob = frames.SpriteFrameByName("set_progress_button.png");
    frames.RemoveAll();
    frames.AddSpriteFrame(knob);
    engine::FileUtils::Instance().SetSearchPaths({"/nonexistent"});
    auto scene = std::make_unique<engine::Scene>();
    // The scene takes the slider over and is later moved into Run, so the raw pointer stays usable
    // while that scene lives.
    SetProgress* slider = scene->AddChild(SetProgress::create());
    slider->SetPosition(500, 300);
    slider->SetProgressType(PROGRESS_EFFECT);
    Run(std::move(scene));
    // Shows that the knob has a size to touch, so the refusal below is down to the missing bar.
    ASSERT_GT(slider->Knob()->ContentSize().width, 0);
    Down({500, 300});
    Move({520, 300});
    Up({520, 300});
    EXPECT_TRUE(Log().Contains("SetProgress: the bar picture is missing; the slider takes no touches"));
    EXPECT_FALSE(Store().Has(keys::kEffectVolume));
    EXPECT_EQ(slider->GetValue(), 100);
}

TEST_F(GameSetTest, SliderTypesReadTheirStoreAndWriteOnlyWhenTold) {
    Store().SetInt(keys::kEffectVolume, 30);
    auto slider = SetProgress::create();
    slider->SetProgressType(PROGRESS_EFFECT);
    EXPECT_EQ(slider->GetValue(), 30);
    slider->SetProgressType(PROGRESS_MUSIC);
    // Switching the type reads the other volume at once; with no music volume stored that is the
    // full 100, and reading it must not write it.
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_FALSE(Store().Has(keys::kMusicVolume));
    // A type that is neither music nor effect has no stored volume: the value falls to 0 and the
    // knob goes to the left end.
    slider->SetProgressType(7);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_FLOAT_EQ(slider->Knob()->Position().x, -slider->BarBackground()->ContentSize().width / 2);
    slider->SetProgressValue(40);  // another type does nothing
    EXPECT_FALSE(Store().Has(keys::kMusicVolume));
    slider->SetProgressType(PROGRESS_MUSIC);
    // The limits of 0 and 100 seen in the drag test do not apply to this call, so its callers have
    // to keep to the range themselves.
    slider->SetProgressShow(120);  // passed through unchanged
    EXPECT_EQ(Store().GetInt(keys::kMusicVolume, -1), 120);
}

TEST_F(GameSetTest, CheckBoxStates) {
    // No menu is built in this test, so the sheet with the check box pictures is loaded by hand.
    engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Image/Menu_new/menu.plist");
    auto box = SelectSprite::selectWithFrameName("set_checkbox_bj.png");
    EXPECT_FALSE(box->CheckMark()->IsVisible());
    box->setSelectDisplay(SELECT_ON);
    EXPECT_TRUE(box->CheckMark()->IsVisible());
    EXPECT_EQ(box->GetSelectState(), SELECT_ON);
    // Tried while the box is on, so that treating an unknown value as off would be noticed.
    box->setSelectDisplay(5);  // other values change nothing
    EXPECT_EQ(box->GetSelectState(), SELECT_ON);
    box->setSelectDisplay(SELECT_OFF);
    EXPECT_FALSE(box->CheckMark()->IsVisible());
    EXPECT_EQ(box->GetSelectState(), SELECT_OFF);
}

TEST_F(GameSetTest, TheSettingsScreenReturnsToTheMainMenu) {
    auto scene = SetScene::scene();
    // Found before the scene is moved into Run, while it can still be searched through this
    // pointer.
    SetScene* screen = screentest::FindFirst<SetScene>(scene.get());
    Run(std::move(scene));
    GameSet* set = screen->GetGameSet();
    EXPECT_TRUE(set->IsVisible());
    EXPECT_EQ(set->GetSetType(), GAMESET_FROM_SETTINGS);
    Tap(set->GetBoxItem(GameSet::kCbz));
    EXPECT_TRUE(Store().GetBool(keys::kChengBao, false));
    Tap(set->GetReturnItem());
    // The change of screen is looked for one frame after the tap.
    Frames(1);
    EXPECT_EQ(LeadsTo(), TARGET_MENU);
}

// Escape (the back key) and Enter leave the screen as its return button does.
TEST_F(GameSetTest, TheKeysLeaveTheSettingsScreenAsItsReturnButtonDoes) {
    // The lambdas capture nothing, so they convert to plain function pointers and fit the table.
    const struct {
        const char* what;
        void (*press)();
    } presses[] = {
        {"back key", [] { engine::Director::Instance().DispatchBackKey(); }},
        {"escape", [] { engine::Director::Instance().DispatchKey(engine::KeyCode::Escape); }},
        {"enter", [] { engine::Director::Instance().DispatchKey(engine::KeyCode::Enter); }},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.what);
        // Each key needs a fresh start, because the press before has already left the screen and
        // its target must not count for the next one.
        screentest::ResetProcess();
        SetUp();
        Run(SetScene::scene());
        press.press();
        Frames(1);
        EXPECT_EQ(LeadsTo(), TARGET_MENU);
    }
}

}  // namespace
