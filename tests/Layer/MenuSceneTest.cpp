// The main menu (first-start coins, the daily gift and its dialog, music,
// interstitial pacing, the back key, the ways out), the coin shop (modal, one
// request at a time, the reward rule, no cap, no overflow, no late rewards)
// and the help screen (scrolling, the ends in the same frame, the way back).
#include <climits>
#include <string>

#include "Classes/Data/DailyGift.h"
#include "Classes/Data/GameConfigs.h"
#include "Classes/Data/SettingsKeys.h"
#include "Classes/Layer/CStoreLayer.h"
#include "Classes/Layer/GameHelp.h"
#include "Classes/Layer/GameMessage.h"
#include "Classes/Layer/GuanKaScene.h"
#include "Classes/Layer/HelpScene.h"
#include "Classes/Layer/MenuScene.h"
#include "Classes/Layer/SetScene.h"
#include "Classes/Platform/HostCallbacks.h"
#include "tests/Layer/AppScreensTestSupport.h"

namespace {

namespace keys = settings_keys;
using apptest::VideoRequest;

// Fixture for the menu tests. Its helpers work on whatever scene is running, while the store lives
// on through a test, so opening the menu twice stands for two visits by the same player.
class MenuSceneTest : public apptest::AppScreenTest {
protected:
    // Runs a new menu scene and looks the menu up in it. Take the returned pointer afresh after
    // each call; one from an earlier call belongs to the earlier screen.
    MenuScene* Open() {
        Run(MenuScene::scene());
        return Find<MenuScene>();
    }
    // Finds an item by its place as a fraction of the 1138 x 640 screen, within one unit on each
    // axis: (0.5, 0.05) looks for an item at (569, 32). Moving a button in the menu's layout makes
    // this return null, which TapItem reports as a failure.
    engine::MenuItem* ItemAt(float x, float y) {
        for (engine::MenuItem* item : screentest::FindAll<engine::MenuItem>()) {
            const engine::Vec2 p = item->Position();
            if (std::abs(p.x - x * 1138) < 1 && std::abs(p.y - y * 640) < 1) return item;
        }
        return nullptr;
    }
    // Taps the middle of a menu item.
    void TapItem(engine::MenuItem* item) {
        // A fatal assertion in a helper leaves only the helper, so the calling test records the
        // failure and runs on.
        ASSERT_NE(item, nullptr);
        // The tap is sent to a point on the screen and not to the item itself, so a modal layer
        // above the item can swallow it. The tests of modality depend on this.
        const engine::Rect box = item->WorldRect();
        Tap(engine::Vec2{box.MidX(), box.MidY()});
    }
    // The default of -1 tells a balance that was never stored from a balance of 0.
    int Coins() { return Store().GetInt(keys::kCoin, -1); }
    // Counts over the whole event log, so a test that opens the menu again has to compare with an
    // earlier count.
    int MusicStarts() {
        int n = 0;
        for (const auto& event : Audio().Events()) n += event.what == "music" && event.file == MenuScene::kMusic;
        return n;
    }
    // The last music event decides; without one the answer is false.
    bool LastMusicLoops() {
        bool loop = false;
        for (const auto& event : Audio().Events())
            if (event.what == "music") loop = event.loop;
        return loop;
    }
};

TEST_F(MenuSceneTest, AFreshInstallShowsTheGiftAndEndsWith3000) {
    // The gift accounts for 2000 of the final 3000 coins, so the first start itself brings 1000.
    MenuScene* menu = Open();
    GameMessage* dialog = menu->Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsVisible());
    EXPECT_EQ(dialog->GetMessageType(), MSG_DAILY_GIFT);
    EXPECT_EQ(dialog->GetText(), "今日免费赠送金币2000");
    EXPECT_FALSE(dialog->IsCancelVisible());
    EXPECT_EQ(Coins(), 3000);
    // The stored day is what marks the gift as given: the second visit below finds today's number
    // and pays nothing.
    EXPECT_EQ(Store().GetInt(keys::kDailyGiftDay, 0), ReadLocalClock()->day);
    EXPECT_TRUE(Log().Contains("*****App First Run*****"));
    EXPECT_EQ(Audio().CurrentMusic(), MenuScene::kMusic);
    ASSERT_EQ(MusicStarts(), 1);
    EXPECT_TRUE(LastMusicLoops());
    // No avatar for character number 0.
    EXPECT_EQ(menu->GetChildByTag(MenuScene::kAvatarTag), nullptr);

    // A second visit the same day: no dialog, no coins.
    menu = Open();
    // Here the dialog object exists but is hidden. After a confirm, Dialog() is null instead, so
    // code that handles both states must check the pointer before the visibility.
    EXPECT_FALSE(menu->Dialog()->IsVisible());
    EXPECT_EQ(Coins(), 3000);
}

TEST_F(MenuSceneTest, TheGiftDialogsConfirmRemovesItAndTheMenuGoesOn) {
    MenuScene* menu = Open();
    GameMessage* dialog = menu->Dialog();
    ASSERT_TRUE(dialog && dialog->IsVisible());
    // The dialog is modal: the single-game item under it takes nothing.
    TapItem(ItemAt(0.5f, 0.30f));
    // An accepted tap would have brought up the loading screen within a frame, so the same menu
    // after three frames means that the dialog took the tap.
    Frames(3);
    EXPECT_EQ(Find<MenuScene>(), menu);
    // The confirm button is the last item in a dialog; the cancel button, where a test needs it,
    // is the first.
    TapItem(screentest::FindAll<engine::MenuItem>(dialog).back());  // confirm
    Frames(1);
    EXPECT_EQ(menu->Dialog(), nullptr);
    // The menu works on without its dialog: the shop opens, the back key ends.
    TapItem(ItemAt(0.5f, 0.05f));
    EXPECT_NE(menu->Store(), nullptr);
    // Calls the close handler directly with the close item, without a touch. The shop is gone from
    // the menu one frame later.
    menu->Store()->CanleCallback(menu->Store()->Item(CStoreLayer::kClose));
    Frames(1);
    EXPECT_EQ(menu->Store(), nullptr);
    Director().DispatchBackKey();
    EXPECT_FALSE(Director().HasEnded());
    EXPECT_TRUE(menu->QuitDialog()->IsVisible());
}

// The back key goes to the topmost thing that takes it; only the bare menu
// ends the game, on the desktop after a question; Enter confirms every dialog.
TEST_F(MenuSceneTest, EscapeClosesTheTopmostDialogAndEnterConfirmsIt) {
    using engine::KeyCode;
    // The first three flags say what is open before the key, the last four what must be left one
    // frame after it. Quit is asked only when nothing else was there to take Escape.
    struct Case {
        const char* what;
        bool gift;                       // the day's gift dialog is up
        bool shop;                       // the shop is open
        bool reward;                     // the shop's reward dialog is up
        KeyCode key;
        bool giftAfter, shopAfter, rewardAfter, quitAsked;
    };
    const Case cases[] = {
        {"gift dialog, escape: closes it", true, false, false, KeyCode::Escape, false, false, false, false},
        {"gift dialog, enter: confirms it", true, false, false, KeyCode::Enter, false, false, false, false},
        {"shop, escape: closes it", false, true, false, KeyCode::Escape, false, false, false, false},
        {"shop, enter: nothing to confirm", false, true, false, KeyCode::Enter, false, true, false, false},
        {"reward over the shop, escape: the dialog only", false, true, true, KeyCode::Escape, false, true, false, false},
        {"reward over the shop, enter: its confirm", false, true, true, KeyCode::Enter, false, true, false, false},
        {"bare menu, escape: asks first", false, false, false, KeyCode::Escape, false, false, false, true},
        {"bare menu, enter: nothing", false, false, false, KeyCode::Enter, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework prepares the fixture once per test, not once per row. Renewing it by hand
        // gives each row a fresh install; otherwise the gift day stored by an earlier row would
        // keep the gift dialog from showing.
        TearDown();
        SetUp();
        // A row without the gift needs both values: no first run, and today's number as the day of
        // the last gift.
        if (!c.gift) {
            Store().SetBool(keys::kFirstRun, false);
            Store().SetInt(keys::kDailyGiftDay, ReadLocalClock()->day);
        }
        Host().onDeliver = [](const std::string& message) {
            if (message.find("showVideoAd") != std::string::npos) platform::rewardBack(CStoreLayer::kVideo2000);
        };
        MenuScene* menu = Open();
        if (c.shop) TapItem(ItemAt(0.5f, 0.05f));
        if (c.reward) {
            TapItem(menu->Store()->Item(CStoreLayer::kVideo2000));
            // The reward dialog is not raised when the reward arrives but by a later check that
            // runs on the director's time, so time has to pass before it can be found.
            Advance(0.2);
            ASSERT_NE(menu->Store()->RewardDialog(), nullptr);
        }
        // Read after any gift or reward has been paid, so the comparison below covers the key
        // press alone.
        const int coins = Coins();
        Director().DispatchKey(c.key);
        Frames(1);
        EXPECT_FALSE(Director().HasEnded());
        // A removed dialog and a hidden one both count as closed.
        EXPECT_EQ(menu->Dialog() && menu->Dialog()->IsVisible(), c.giftAfter);
        EXPECT_EQ(menu->Store() != nullptr, c.shopAfter);
        EXPECT_EQ(menu->Store() && menu->Store()->RewardDialog(), c.rewardAfter);
        EXPECT_EQ(menu->QuitDialog()->IsVisible(), c.quitAsked);
        EXPECT_EQ(Coins(), coins);  // closing a gift or reward dialog neither adds nor takes
    }
}

TEST_F(MenuSceneTest, TheQuitQuestionEndsTheGameOnEnterAndStaysOnEscape) {
    Store().SetBool(keys::kFirstRun, false);
    Store().SetInt(keys::kDailyGiftDay, ReadLocalClock()->day);
    MenuScene* menu = Open();
    Director().DispatchKey(engine::KeyCode::Escape);
    // The quit dialog belongs to the menu from the start and is only shown and hidden. That is why
    // this pointer stays usable through two cancels, unlike the gift dialog's after its confirm.
    GameMessage* quit = menu->QuitDialog();
    ASSERT_TRUE(quit->IsVisibleOnScreen());
    EXPECT_EQ(quit->GetText(), "退出游戏？");
    EXPECT_TRUE(quit->IsCancelVisible());
    // The question is modal: the level button under it takes nothing.
    TapItem(ItemAt(0.5f, 0.30f));
    Frames(3);
    EXPECT_EQ(Find<MenuScene>(), menu);
    Director().DispatchKey(engine::KeyCode::Escape);  // its cancel
    EXPECT_FALSE(quit->IsVisible());
    EXPECT_FALSE(Director().HasEnded());
    Director().DispatchBackKey();
    TapItem(screentest::FindAll<engine::MenuItem>(quit)[0]);  // the cancel button
    EXPECT_FALSE(quit->IsVisible());
    Director().DispatchBackKey();
    Director().DispatchKey(engine::KeyCode::Enter);
    EXPECT_TRUE(Director().HasEnded());
}

// The balance shows on the menu and follows the day's gift and the shop.
TEST_F(MenuSceneTest, TheMenuShowsTheCoinBalanceAsItChanges) {
    // Not a first run, so no starting coins are added, but day 0 is not today, so the gift is due:
    // 700 + 2000 = 2700.
    Store().SetBool(keys::kFirstRun, false);
    Store().SetInt(keys::kCoin, 700);
    Store().SetInt(keys::kDailyGiftDay, 0);
    MenuScene* menu = Open();
    ASSERT_NE(menu->CoinLabel(), nullptr);
    EXPECT_TRUE(menu->CoinLabel()->IsVisibleOnScreen());
    EXPECT_EQ(menu->CoinLabel()->String(), "金币：2700");  // the gift is in it
    Host().onDeliver = [](const std::string& message) {
        if (message.find("showVideoAd") != std::string::npos) platform::rewardBack(CStoreLayer::kVideo4000);
    };
    // Confirms the gift dialog, which would otherwise swallow the tap on the shop. No frame runs
    // in between, so the dialog must stop taking touches as soon as it is confirmed.
    Director().DispatchKey(engine::KeyCode::Enter);
    TapItem(ItemAt(0.5f, 0.05f));
    TapItem(menu->Store()->Item(CStoreLayer::kVideo4000));
    Advance(0.2);
    // This is the menu's own label, not the shop's: it has to follow the purchase while the shop
    // is still open, 2700 + 4000.
    EXPECT_EQ(menu->CoinLabel()->String(), "金币：6700");
}

TEST_F(MenuSceneTest, VolumesFromTheStoreAndMusicFromTheStartEachTime) {
    // Volumes are stored as percentages and played as fractions, so 40 becomes 0.4. A stored 0
    // means silence and must not be mistaken for a missing value.
    Store().SetInt(keys::kMusicVolume, 40);
    Store().SetInt(keys::kEffectVolume, 0);
    Open();
    EXPECT_FLOAT_EQ(Audio().BackgroundMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(Audio().EffectsVolume(), 0.0f);
    const int started = MusicStarts();
    Open();
    EXPECT_EQ(MusicStarts(), started + 1);
}

TEST_F(MenuSceneTest, InterstitialOnEveryThirdMenuWithAThresholdOf3) {
    std::string shown;
    for (int i = 0; i < 3; ++i) {
        Open();  // before the host's thresholds: none
    }
    EXPECT_EQ(Host().Count("showInterstitialAd"), 0);
    GameConfigs::getInstance()->initOnlineKey(5, 5, 3);
    for (int i = 0; i < 7; ++i) {
        // Comparing the count around each visit ties an ad to the visit that asked for it. The
        // third and sixth of the seven visits show one, and the seventh begins the next round; a
        // bare total of two would not prove the spacing.
        const int before = Host().Count("showInterstitialAd");
        Open();
        shown += Host().Count("showInterstitialAd") > before ? 'A' : '-';
    }
    EXPECT_EQ(shown, "--A--A-");
}

TEST_F(MenuSceneTest, EveryItemLeadsToItsScreenAndBack) {
    // With the gift already given today, no dialog lies over the items to block the taps below.
    Store().SetBool(keys::kFirstRun, false);
    Store().SetInt(keys::kCoin, 500);
    Store().SetInt(keys::kDailyGiftDay, ReadLocalClock()->day);
    Open();
    TapItem(ItemAt(0.75f, 0.15f));
    Frames(1);
    ASSERT_NE(Find<HelpScene>(), nullptr);
    Director().DispatchBackKey();
    Frames(1);
    ASSERT_NE(Find<MenuScene>(), nullptr);

    TapItem(ItemAt(0.25f, 0.15f));
    Frames(1);
    ASSERT_NE(Find<SetScene>(), nullptr);
    Director().DispatchBackKey();
    Frames(3);
    ASSERT_NE(Find<MenuScene>(), nullptr);

    TapItem(ItemAt(0.5f, 0.30f));
    Frames(1);
    ASSERT_NE(Find<LoadingScene>(), nullptr);
    // The level button goes through the loading screen, so its target is checked first, while that
    // screen is still up. Three more frames then let it build the level map.
    EXPECT_EQ(Find<LoadingScene>()->GetTarget(), TARGET_GUANKA);
    Frames(3);
    ASSERT_NE(dynamic_cast<GuanKaScene*>(Director().RunningScene()), nullptr);
    Director().DispatchBackKey();
    Frames(1);
    EXPECT_NE(Find<MenuScene>(), nullptr);
    EXPECT_FALSE(Director().HasEnded());
}

// ---------------------------------------------------------------- The coin shop.

class CStoreLayerTest : public MenuSceneTest {
protected:
    // Starts each test with the shop open over the menu and exactly 1000 coins. The store is
    // filled before the menu opens, because opening would otherwise pay the gift and put its
    // dialog in the way of the tap.
    void SetUp() override {
        MenuSceneTest::SetUp();
        Store().SetBool(keys::kFirstRun, false);
        Store().SetInt(keys::kDailyGiftDay, ReadLocalClock()->day);
        Store().SetInt(keys::kCoin, 1000);
        menu_ = Open();
        TapItem(ItemAt(0.5f, 0.05f));
        shop_ = menu_->Store();
        // A fatal failure in SetUp keeps the test body from running, so the tests may use shop_
        // unchecked.
        ASSERT_NE(shop_, nullptr);
    }
    // Goes through a real tap, so a reward dialog left open over the shop blocks it.
    void Press(int tag) { TapItem(shop_->Item(tag)); }
    void Reward(int id) { platform::rewardBack(id); }
    MenuScene* menu_ = nullptr;
    // Not updated when the shop closes; from then on ask menu_->Store() instead.
    CStoreLayer* shop_ = nullptr;
};

TEST_F(CStoreLayerTest, TheShopIsModalAndOpensOnce) {
    EXPECT_EQ(shop_->CoinLabel()->String(), "金币：1000");
    // Taps on the menu's items under the shop go nowhere: no second shop, no level map.
    TapItem(ItemAt(0.5f, 0.05f));
    TapItem(ItemAt(0.5f, 0.30f));
    Frames(3);
    EXPECT_EQ(Find<MenuScene>(), menu_);
    EXPECT_EQ(screentest::FindAll<CStoreLayer>().size(), 1u);
    // Calls the menu's handler without a touch, so it is not the shop's modality that is tested
    // here but the menu's own refusal to open a second one.
    menu_->menuStoreCallback(nullptr);
    EXPECT_EQ(screentest::FindAll<CStoreLayer>().size(), 1u);
}

TEST_F(CStoreLayerTest, OneRequestAtATimeAndTheRewardOfTheRequestOnce) {
    Press(CStoreLayer::kVideo4000);
    Press(CStoreLayer::kVideo4000);
    Press(CStoreLayer::kVideo2000);
    // Three presses send one request, that of the first press: while it is pending, neither the
    // same item nor another one sends anything.
    EXPECT_EQ(Host().messages.back(), VideoRequest(52015));
    EXPECT_EQ(Host().Count("showVideoAd"), 1);
    EXPECT_TRUE(shop_->IsWaiting());

    // Another id (the table's, or another item's) is not this request's reward.
    Reward(52018);
    Reward(CStoreLayer::kVideo6000);
    // A foreign id must leave the wait open as well as pay nothing, or the proper reward that
    // follows would be lost.
    EXPECT_TRUE(shop_->IsWaiting());
    EXPECT_EQ(Coins(), 1000);

    // The reward is granted in the observer, even while the director is paused.
    Director().Pause(engine::PauseReason::Host);
    Reward(CStoreLayer::kVideo4000);
    EXPECT_FALSE(shop_->IsWaiting());
    EXPECT_EQ(Coins(), 5000);
    Reward(CStoreLayer::kVideo4000);  // delivered twice: granted once
    EXPECT_EQ(Coins(), 5000);
    // Longer than the 0.2 seconds that suffice once the director resumes, so it is the pause that
    // holds the dialog back. The coins are not held back: 1000 + 4000 are already stored.
    Advance(0.3);
    EXPECT_EQ(screentest::FindAll<GameMessage>(shop_).size(), 0u);  // the check waits for the director
    Director().Resume(engine::PauseReason::Host);
    Advance(0.2);
    std::vector<GameMessage*> dialogs = screentest::FindAll<GameMessage>(shop_);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0]->GetMessageType(), MSG_SHOP_COIN_4000);
    EXPECT_EQ(dialogs[0]->GetText(), "您已经成功获取金币4000");
    EXPECT_EQ(shop_->CoinLabel()->String(), "金币：5000");
    // The dialog is over the shop: its confirm removes it and the shop stays.
    TapItem(screentest::FindAll<engine::MenuItem>(dialogs[0]).back());
    Frames(1);
    EXPECT_EQ(screentest::FindAll<GameMessage>(shop_).size(), 0u);
    EXPECT_EQ(menu_->Store(), shop_);
    // The next video can be asked for.
    Press(CStoreLayer::kVideo2000);
    EXPECT_EQ(Host().messages.back(), VideoRequest(52014));
}

// For this to pay, the shop must count as waiting before the message goes out, since a reward
// nobody waits for is ignored. The next test is the other side of it: the wait has to be given up
// again when the delivery fails.
TEST_F(CStoreLayerTest, AHostThatAnswersInsideTheRequestIsPaidOnce) {
    Host().onDeliver = [](const std::string& message) {
        if (message.find("showVideoAd") != std::string::npos) platform::rewardBack(CStoreLayer::kVideo2000);
    };
    Press(CStoreLayer::kVideo2000);
    EXPECT_EQ(Coins(), 3000);
    Advance(0.2);
    EXPECT_EQ(screentest::FindAll<GameMessage>(shop_).size(), 1u);
    EXPECT_EQ(Coins(), 3000);
}

TEST_F(CStoreLayerTest, ARequestNoHostReceivedIsNotAwaited) {
    Host().accepts = false;
    Press(CStoreLayer::kVideo6000);
    EXPECT_FALSE(shop_->IsWaiting());
    // A reward that turns up although the request was never received pays nothing.
    Reward(CStoreLayer::kVideo6000);
    EXPECT_EQ(Coins(), 1000);
    Host().accepts = true;
    Press(CStoreLayer::kVideo6000);
    EXPECT_TRUE(shop_->IsWaiting());
}

TEST_F(CStoreLayerTest, NoCapButNoOverflow) {
    // 98000 + 6000 goes past any five-digit limit, INT_MAX - 100 + 6000 stops at INT_MAX instead
    // of wrapping round, and -500 + 2000 gives 2000, not 1500.
    struct Case {
        int balance, video, expected;
    } cases[] = {{98000, CStoreLayer::kVideo6000, 104000},
                 {INT_MAX - 100, CStoreLayer::kVideo6000, INT_MAX},
                 {-500, CStoreLayer::kVideo2000, 2000}};  // a negative balance reads as 0
    for (const Case& c : cases) {
        // The balance changes behind the open shop, so the reward has to be added to the stored
        // value and not to one remembered from when the shop opened.
        Store().SetInt(keys::kCoin, c.balance);
        Press(c.video);
        Reward(c.video);
        EXPECT_EQ(Coins(), c.expected) << c.balance;
        Advance(0.2);
        // The reward dialog is modal; left open, it would swallow the next row's press.
        for (GameMessage* dialog : screentest::FindAll<GameMessage>(shop_)) dialog->menuConfirmCallback();
        Frames(1);
    }
}

TEST_F(CStoreLayerTest, ALateRewardNeverReachesAClosedShop) {
    Press(CStoreLayer::kVideo2000);
    EXPECT_EQ(engine::NotificationCenter::Instance().ObserverCount(platform::kRewardNotification), 1u);
    Press(CStoreLayer::kClose);
    Frames(1);
    EXPECT_EQ(menu_->Store(), nullptr);
    // An observer that outlived its shop would be called for a shop that is no longer there.
    EXPECT_EQ(engine::NotificationCenter::Instance().ObserverCount(platform::kRewardNotification), 0u);
    Reward(CStoreLayer::kVideo2000);
    EXPECT_EQ(Coins(), 1000);
    // A shop left with its screen stops listening too.
    TapItem(ItemAt(0.5f, 0.05f));
    ASSERT_NE(menu_->Store(), nullptr);
    // Replaces the whole screen without pressing close, so here the shop has to stop observing as
    // part of being torn down with its scene.
    Run(MenuScene::scene());
    Frames(1);
    Reward(CStoreLayer::kVideo2000);
    EXPECT_EQ(engine::NotificationCenter::Instance().ObserverCount(platform::kRewardNotification), 0u);
    EXPECT_EQ(Coins(), 1000);
}

// ---------------------------------------------------------------- Help.

class HelpSceneTest : public apptest::AppScreenTest {
protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        Run(HelpScene::scene());
        help_ = Find<HelpScene>();
        ASSERT_NE(help_, nullptr);
    }
    // The scroll offset: 0 shows the top of the text, and it grows as the text moves up.
    float Y() const { return help_->Content()->Position().y; }
    HelpScene* help_ = nullptr;
};

TEST_F(HelpSceneTest, TwoPagesFromHelpXmlOneUnderTheOther) {
    EXPECT_EQ(Y(), 0.0f);
    EXPECT_EQ(help_->Content()->Page(0)->String(), MyTinyXmlParser::GetHelp(0));
    EXPECT_EQ(help_->Content()->Page(1)->String(), MyTinyXmlParser::GetHelp(1));
    // 1300 units between the tops of the two texts, a margin in from the top-left corner.
    EXPECT_FLOAT_EQ(help_->Content()->Page(0)->Position().y, 640 - 820 - GameHelp::kMargin);
    EXPECT_FLOAT_EQ(help_->Content()->Page(1)->Position().y, 640 - 2120 - GameHelp::kMargin);
    EXPECT_GT(help_->Content()->Page(0)->Position().x, 0);
    // The furthest scroll is the content's height less one screen: 2200 - 640 = 1560.
    EXPECT_FLOAT_EQ(help_->Scroller().Highest(), 2200 - 640);
}

TEST_F(HelpSceneTest, ReleasedPastAnEndItIsThereInTheSameFrame) {
    // The first drag pulls the text 100 units below its top and springs back to 0. The second
    // pushes it 1700 up, past the end at 1560, and is brought back to that.
    Down({500, 300});
    Move({500, 200});
    Up({500, 200});
    EXPECT_EQ(Y(), 0.0f);  // no frame has passed
    Down({500, 0});
    Move({500, 1700});
    Up({500, 1700});
    EXPECT_EQ(Y(), 1560.0f);
}

TEST_F(HelpSceneTest, AFlickGlidesWithTheSpeedShrinkingByATenth) {
    Down({500, 100});
    Frames(1);
    Move({500, 400});
    Frames(1);
    // The drag leaves the offset at 300 + 30 = 330, and the glide starts from the last move alone,
    // 30. Each frame first takes off a tenth and then moves: 27, 24.3, 21.87. The earlier jump of
    // 300 plays no part in the speed.
    Move({500, 430});
    Frames(1);
    Up({500, 430});
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 330 + 27);
    Frames(1);
    EXPECT_FLOAT_EQ(Y(), 330 + 27 + 24.3f);
    Frames(1);
    EXPECT_NEAR(Y(), 330 + 27 + 24.3f + 21.87f, 0.01);
}

// Scrolled anywhere, the text never reaches the background's wooden frame:
// the frame's pixels are those of the background alone.
TEST_F(HelpSceneTest, TheTextIsClippedInsideTheFrame) {
    // Samples thin strips along all four edges, at pixel centres and always in the same order, so
    // that two results can be compared element by element.
    auto frameStrips = [this] {
        Runner().Render();
        std::vector<engine::Color4B> pixels;
        for (int x = 0; x < 1138; x += 3) {
            for (int y : {1, 5, 9, 13, 626, 630, 634, 638}) pixels.push_back(Runner().PixelAt({x + 0.5f, y + 0.5f}));
        }
        for (int y = 20; y < 620; y += 3) {
            for (int x : {2, 8, 14, 1124, 1130, 1136}) pixels.push_back(Runner().PixelAt({x + 0.5f, y + 0.5f}));
        }
        return pixels;
    };
    // With the text hidden, the strips give the reference picture. The offsets tried against it
    // include both ends of the scroll, 0 and 1560.
    help_->Content()->SetVisible(false);
    const std::vector<engine::Color4B> bare = frameStrips();
    help_->Content()->SetVisible(true);
    for (float scrolled : {0.0f, 137.0f, 555.0f, 1211.0f, 1560.0f}) {
        help_->Content()->SetPosition(help_->Content()->Position().x, scrolled);
        EXPECT_TRUE(frameStrips() == bare) << "text over the frame scrolled by " << scrolled;
    }
    // And it is drawn inside: the first line's ink at the top.
    help_->Content()->SetPosition(help_->Content()->Position().x, 0);
    Runner().Render();
    int ink = 0;
    for (int x = 40; x < 600; ++x) {
        const engine::Color4B p = Runner().PixelAt({x + 0.5f, 600.5f});
        // Near-white pixels count as ink. Without this check the comparison above would also pass
        // if the text were not drawn at all.
        ink += p.r > 200 && p.g > 200 && p.b > 200;
    }
    EXPECT_GT(ink, 0);
}

TEST_F(HelpSceneTest, TheButtonTheBackKeyEnterAndEscapeLeadToTheMainMenu) {
    engine::MenuItem* back = screentest::FindFirst<engine::MenuItem>();
    ASSERT_NE(back, nullptr);
    const engine::Rect box = back->WorldRect();
    Tap(engine::Vec2{box.MidX(), box.MidY()});
    Frames(1);
    EXPECT_NE(Find<MenuScene>(), nullptr);
    // The unary plus turns each lambda into a plain function pointer. Lambdas have distinct types,
    // and a braced list in a range-for needs a single one.
    for (auto press : {+[] { engine::Director::Instance().DispatchBackKey(); },
                       +[] { engine::Director::Instance().DispatchKey(engine::KeyCode::Enter); },
                       +[] { engine::Director::Instance().DispatchKey(engine::KeyCode::Escape); }}) {
        // Each key leaves the help screen, so the next one needs a new screen to act on.
        Run(HelpScene::scene());
        press();
        Frames(1);
        EXPECT_NE(Find<MenuScene>(), nullptr);
    }
}

}  // namespace
