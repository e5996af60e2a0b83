// The in-game menu: the back key in every state, the pause menu and its ways
// out, the leave penalty, restarting a level, the dialogs, the short
// messages, and the overlays being modal over the table.
#include "tests/Layer/MenuTestSupport.h"

#include "Classes/Data/CommonFunction.h"

namespace {
using namespace menutest;
namespace keys = settings_keys;

using GameMenuTest = MenuTest;

// ---------------------------------------------------------------- The back key.

TEST_F(GameMenuTest, BackKeyInEveryState) {
    // Each case drives a fresh menu into one state through prepare, then check inspects what a
    // single back key did to it. Both are std::function because some of the lambdas capture the
    // fixture and others capture nothing.
    struct Case {
        const char* what;
        std::function<void(GameMenu*)> prepare;
        std::function<void(GameMenu*)> check;
    };
    const Case cases[] = {
        {"playing: opens the pause menu", [](GameMenu*) {},
         [this](GameMenu* m) {
             EXPECT_TRUE(m->GetPause()->IsVisible());
             EXPECT_TRUE(Director().IsPaused());
             // The counts in these checks start after prepare has run, so the 1 here is the pause
             // made by the back key itself.
             EXPECT_EQ(table_.pauses, 1);
         }},
        {"pause menu: closes it and resumes", [](GameMenu* m) { m->Pause(); },
         [this](GameMenu* m) {
             EXPECT_FALSE(m->GetPause()->IsVisible());
             EXPECT_FALSE(Director().IsPaused());
             EXPECT_EQ(m->MenuState(), GameMenu::kStatePlaying);
             // The Pause() in prepare has already been wiped from the counters, leaving just the
             // resume caused by the key.
             EXPECT_EQ(table_.resumes, 1);
         }},
        {"leave dialog over the pause menu: its cancel, back to the pause menu",
         [](GameMenu* m) {
             // The leave callback opens its dialog only because the hand is still running; after a
             // win or a finished hand there would be no dialog for the key to cancel.
             m->Pause();
             m->GetPause()->menuBackToGKMenuCallback();
         },
         [this](GameMenu* m) {
             EXPECT_FALSE(Dialog()->IsVisible());
             EXPECT_TRUE(m->GetPause()->IsVisible());
             EXPECT_TRUE(Director().IsPaused());
             EXPECT_FALSE(Button(m, "start2.png"));  // no start button in a running hand
             EXPECT_EQ(Coins(), 5000);
             // LeadsTo() reads 0 while no scene change has been asked for, so cancelling has
             // neither charged coins nor begun to leave.
             EXPECT_EQ(LeadsTo(), 0);
         }},
        {"confirm-only dialog: closes as its confirm, back to the pause menu",
         [](GameMenu* m) {
             m->Pause();
             m->GetMessage()->SetMessageType(MSG_COIN_GOT, 1);
         },
         [](GameMenu* m) {
             EXPECT_FALSE(m->GetMessage()->IsVisible());
             EXPECT_TRUE(m->GetPause()->IsVisible());
         }},
        {"rule options: closes them and resumes", [](GameMenu* m) { m->menuSetCallback(); },
         [this](GameMenu* m) {
             EXPECT_FALSE(m->GetGameSet()->IsVisible());
             EXPECT_FALSE(Director().IsPaused());
             EXPECT_EQ(m->MenuState(), GameMenu::kStatePlaying);
         }},
        {"result panel: closes it and shows the start button",
         [](GameMenu* m) {
             // The panel is opened first and the hand ended afterwards, so that closing the panel
             // finds a finished hand and can offer the start button.
             m->ShowResult(HandResultView{});
             m->SetPlaying(false);
         },
         [this](GameMenu* m) {
             EXPECT_FALSE(m->GetResult()->IsVisible());
             EXPECT_TRUE(Button(m, "start2.png"));
             EXPECT_EQ(m->MenuState(), GameMenu::kStatePlaying);
             EXPECT_EQ(table_.coinLabels, 1);
         }},
        {"after the result: the pause menu again",
         [](GameMenu* m) {
             m->ShowResult(HandResultView{});
             m->SetPlaying(false);
             m->GetResult()->menuHideCallback();
         },
         [](GameMenu* m) { EXPECT_TRUE(m->GetPause()->IsVisible()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The framework runs SetUp once per test, not per loop pass, so each case wipes the
        // process state and calls it again. Without this, coins, pause state and scenes from one
        // case would leak into the next.
        screentest::ResetProcess();
        SetUp();
        table_ = FakeTable{};
        GameMenu* menu = MakeMenu();
        c.prepare(menu);
        // A second reset, after prepare, drops the pauses and resumes that were needed just to
        // reach the state. The counters then describe the back key alone.
        table_ = FakeTable{};
        Director().DispatchBackKey();
        // One frame runs before the check so that anything the key leaves for the next frame has
        // happened too.
        Frames(1);
        c.check(menu);
    }
}

TEST_F(GameMenuTest, PauseMenuShowsTheLevelAndItsTargets) {
    // Only the hand count and the score are stored. Fan and top-hand progress have no entry, which
    // is why the expected text shows 0 for both.
    Store().SetInt("guanka_1_set", 3);
    Store().SetInt("guanka_1_score", 42);
    GameMenu* menu = MakeMenu();
    menu->menuPauseCallback();
    // The name and the three targets are read from the level table instead of being written out,
    // so retuning level 1 does not break this test; the layout of the text is still fixed here.
    const GUAN_KA level = CommonFunction::GetGuanKa(1);
    EXPECT_EQ(menu->GetPause()->TitleText(), "第1关 " + std::string(level.szName));
    EXPECT_EQ(menu->GetPause()->ProgressText(),
              "闯关进度: 3局 \n积分（42/" + std::to_string(level.condition1.nScore) + "）\n番数 （0/" +
                  std::to_string(level.condition1.nFan) + "）\n极品牌（0/" + std::to_string(level.condition1.nJiPin) +
                  "）");
    EXPECT_EQ(menu->GetPause()->CoinText(), "剩余游戏币: 5000");
    // The pause button does nothing while the pause menu is up.
    table_ = FakeTable{};
    // The counters were just cleared, so a second pause reaching the table would show up as 1.
    menu->menuPauseCallback();
    EXPECT_EQ(table_.pauses, 0);
}

TEST_F(GameMenuTest, AHostResumeKeepsThePauseMenusHold) {
    GameMenu* menu = MakeMenu();
    int ticks = 0;
    // A one-second timer stands in for the table's own clock. If the host's resume released the
    // pause, the five seconds advanced below would make it tick.
    menu->Schedule("table-tick", [&ticks](float) { ++ticks; }, 1.0f);
    menu->Pause();
    // The host's activity goes away and comes back (or shows and closes its own window).
    platform::hostPause();
    platform::hostResume();
    // The pause menu's hold on the director must outlast the host's pause and resume pair;
    // otherwise the hand would play on behind an open menu.
    EXPECT_TRUE(Director().IsPaused());
    Advance(5.0);
    EXPECT_EQ(ticks, 0);
    // The leave penalty is still charged for the hand that is still running.
    menu->GetPause()->menuBackToGKMenuCallback();
    TapDialog(true);
    // 5000 coins less the 2000 penalty of an ordinary running hand.
    EXPECT_EQ(Coins(), 3000);
}

// ---------------------------------------------------------------- Leaving a hand.

TEST_F(GameMenuTest, LeavingARunningHandCostsItsPenaltyOnce) {
    // Status 0 costs 2000 and status 2 costs 10000, but never more than the player has: 3000 -
    // 10000 and 1500 - 2000 both end at 0, not below. A null text means the wording is not
    // compared for that case.
    struct Case {
        const char* what;
        int status;
        int balance;
        int after;
        const char* text;
    };
    const Case cases[] = {
        {"a running hand", 0, 5000, 3000, "本局游戏还未结束，请您先胡牌或打完后再离开哦\n若确定离开，您将损失2000游戏币"},
        {"after an opponent's top hand", 2, 15000, 5000,
         "您的对手胡了极品牌，请不要耍赖退出哦\n若确定离开，您将损失10000游戏币"},
        {"a top hand with 3000 coins left", 2, 3000, 0, nullptr},
        {"a small balance", 0, 1500, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screentest::ResetProcess();
        SetUp();
        Store().SetInt(keys::kCoin, c.balance);
        GameMenu* menu = MakeMenu();
        menu->SetStatus(c.status);
        menu->Pause();
        menu->GetPause()->menuBackToGKMenuCallback();
        ASSERT_TRUE(DialogShows(MSG_FLEE));
        EXPECT_TRUE(Dialog()->IsCancelVisible());
        // The guard is needed because comparing a string with a null pointer is undefined
        // behaviour.
        if (c.text) {
            EXPECT_EQ(Dialog()->GetText(), c.text);
        }
        EXPECT_EQ(Coins(), c.balance);  // nothing is taken before the confirm
        TapDialog(true);
        EXPECT_EQ(Coins(), c.after);
        // The game is resumed as part of leaving, so the pause is not carried into the next scene.
        EXPECT_FALSE(Director().IsPaused());
        // LeadsTo() gives 100 + target while the change of scene is still under way and the bare
        // target once it has finished, which takes no more than the three frames below.
        EXPECT_EQ(LeadsTo(), 100 + TARGET_GUANKA);
        Frames(3);
        EXPECT_EQ(LeadsTo(), TARGET_GUANKA);
        // Checked again after the scene has changed, so a second charge made during the transition
        // would be caught.
        EXPECT_EQ(Coins(), c.after);
    }
}

TEST_F(GameMenuTest, LeavingIsFreeAfterTheHumansWinOrTheHandsEnd) {
    // The human has won: no dialog, no penalty, the result is forfeited.
    GameMenu* menu = MakeMenu();
    // Status 1 is the human's own win. The running hand then costs nothing to leave, although
    // playing has not been set to false.
    menu->SetStatus(1);
    menu->Pause();
    menu->GetPause()->menuBackToGKMenuCallback();  // no dialog: the table is left at once
    EXPECT_EQ(LeadsTo(), 100 + TARGET_GUANKA);
    EXPECT_EQ(Coins(), 5000);
    EXPECT_FALSE(Director().IsPaused());

    // The hand is over.
    screentest::ResetProcess();
    SetUp();
    menu = MakeMenu();
    menu->SetPlaying(false);
    menu->Pause();
    // Restarting still asks for confirmation after the hand is over, but the leave dialog no
    // longer follows it: one confirm goes straight to a new table.
    menu->GetPause()->menuReGKCallback();
    ASSERT_TRUE(DialogShows(MSG_RESTART_GUANKA));
    TapDialog(true);
    EXPECT_EQ(Coins(), 5000);
    EXPECT_EQ(LeadsTo(), 100 + TARGET_GAME);
}

TEST_F(GameMenuTest, ThePenaltyIsFixedWhenTheDialogOpensAndChargedOnlyForARunningHand) {
    // An opponent's top hand after the dialog opened does not raise it.
    GameMenu* menu = MakeMenu();
    menu->Pause();
    menu->GetPause()->menuBackToGKMenuCallback();
    // The amount is worked out when the dialog opens and kept until the confirm. If it were
    // computed at the confirm, status 2 would ask for 10000 and leave 0 coins instead of 3000.
    EXPECT_EQ(menu->PendingFleePenalty(), 2000);
    menu->SetStatus(2);
    TapDialog(true);
    EXPECT_EQ(Coins(), 3000);

    // A hand that ends while the dialog is up costs nothing.
    screentest::ResetProcess();
    SetUp();
    menu = MakeMenu();
    menu->Pause();
    menu->GetPause()->menuBackToGKMenuCallback();
    // The pending 2000 is already recorded here, so the confirm has to look at whether the hand is
    // still running before it charges.
    menu->SetPlaying(false);
    TapDialog(true);
    EXPECT_EQ(Coins(), 5000);
    EXPECT_EQ(LeadsTo(), 100 + TARGET_GUANKA);

    // Cancelling returns to the pause menu; the next leave is charged once.
    screentest::ResetProcess();
    SetUp();
    menu = MakeMenu();
    menu->Pause();
    menu->GetPause()->menuBackToGKMenuCallback();
    // Cancelling must leave no charge behind. After the second dialog is confirmed the balance is
    // 3000; a leftover penalty added to the new one would give 1000.
    TapDialog(false);
    EXPECT_TRUE(menu->GetPause()->IsVisible());
    EXPECT_EQ(Coins(), 5000);
    menu->GetPause()->menuBackToGKMenuCallback();
    TapDialog(true);
    EXPECT_EQ(Coins(), 3000);
}

TEST_F(GameMenuTest, RestartingTheLevelDrawsNewOpponentsAndResumesFirst) {
    // An old run: opponents 7, 8, 9 with scores, and progress.
    for (int slot = 0; slot < 3; ++slot) {
        // The three opponents are stored per level and slot, so level 1 starts with ids 7, 8 and
        // 9, none of which can be mistaken for the newly drawn 2, 3 and 4.
        Store().SetInt(settings_keys::PlayerKey(keys::kPlayerWord, 1, slot), 7 + slot);
        Store().SetInt(settings_keys::PlayerKey(keys::kPlayerScoreWord, 1, slot), 120);
    }
    Store().SetInt("guanka_1_set", 4);
    Store().SetInt("guanka_1_score", 30);
    // Shared by both endings below, since the run must be cleared and the game resumed whether the
    // player goes on to a new table or to the level map.
    auto checkCleared = [this] {
        const auto players = CommonFunction::GetPlayersByGuan(1);
        for (int slot = 0; slot < 3; ++slot) {
            // Drawn from the test's source 0, 1, 2, 3: character 1 is the human's face.
            EXPECT_EQ(players[slot].nID, 2 + slot);
            EXPECT_EQ(players[slot].lScore, 0);
        }
        EXPECT_EQ(CommonFunction::GetGuanKaStats(1).nSet, 0);
        EXPECT_EQ(CommonFunction::GetGuanKaStats(1).nScore, 0);
        EXPECT_FALSE(Director().IsPaused());
    };

    // With coins, from a running hand: restart, leave dialog, 2000 coins, a new table.
    GameMenu* menu = MakeMenu();
    menu->Pause();
    menu->GetPause()->menuReGKCallback();
    ASSERT_TRUE(DialogShows(MSG_RESTART_GUANKA));
    // Two confirms are needed in a running hand: the first accepts the restart and brings up the
    // leave dialog, the second accepts the penalty. Neither clearing nor charging is complete
    // before the second.
    TapDialog(true);
    ASSERT_TRUE(DialogShows(MSG_FLEE));
    TapDialog(true);
    EXPECT_EQ(Coins(), 3000);
    checkCleared();
    EXPECT_EQ(LeadsTo(), 100 + TARGET_GAME);
    Frames(3);
    EXPECT_EQ(LeadsTo(), TARGET_GAME);

    // Without coins after the penalty: the same clearing, then the level map.
    screentest::ResetProcess();
    SetUp();
    for (int slot = 0; slot < 3; ++slot) Store().SetInt(settings_keys::PlayerKey(keys::kPlayerWord, 1, slot), 7 + slot);
    Store().SetInt("guanka_1_set", 4);
    // Exactly one penalty's worth of coins: 2000 - 2000 leaves 0, and with nothing left to play
    // for the restart ends at the level map instead of a new table.
    Store().SetInt(keys::kCoin, 2000);
    menu = MakeMenu();
    menu->Pause();
    menu->GetPause()->menuReGKCallback();
    TapDialog(true);
    TapDialog(true);
    EXPECT_EQ(Coins(), 0);
    checkCleared();
    EXPECT_EQ(LeadsTo(), 100 + TARGET_GUANKA);
}

TEST_F(GameMenuTest, RestartWithoutCoinsOffersTheNoCoinDialogAndReturnsToThePause) {
    // With an empty balance the restart callback shows the no-coin dialog in place of the restart
    // question, so stored progress is not put at stake.
    Store().SetInt(keys::kCoin, 0);
    GameMenu* menu = MakeMenu();
    menu->Pause();
    menu->GetPause()->menuReGKCallback();
    ASSERT_TRUE(DialogShows(MSG_NO_COIN));
    // The pause menu is hidden while this dialog is up and has to be brought back when it closes,
    // or the paused game would have no menu on screen.
    EXPECT_FALSE(menu->GetPause()->IsVisible());
    TestHost host;
    TapDialog(true);  // confirming starts no video
    EXPECT_EQ(host.videoRequests, 0);
    EXPECT_TRUE(menu->GetPause()->IsVisible());
    // Closing this dialog must not resume the game, because it was opened from the pause menu and
    // not from the running table.
    EXPECT_TRUE(Director().IsPaused());
    EXPECT_EQ(LeadsTo(), 0);
}

// ---------------------------------------------------------------- Dialogs.

TEST_F(GameMenuTest, EveryKindSetsItsCancelButton) {
    GameMenu* menu = MakeMenu();
    GameMessage* dialog = menu->GetMessage();
    // MSG_COIN_GOT is given 1 because its text depends on the parameter; the other kinds here take
    // 0.
    const struct {
        MessageType type;
        int parameter;
        bool cancel;
    } kinds[] = {
        {MSG_COIN_GOT, 1, false}, {MSG_FLEE, 0, true},          {MSG_DAILY_GIFT, 0, false},
        {MSG_NO_COIN, 0, true},   {MSG_SHOP_COIN_6000, 0, false}, {MSG_RESTART_GUANKA, 0, true},
        {MSG_ADD_COIN, 0, true},  {MSG_GOOD_CARD, 0, true},      {MSG_CONTINUE_PROGRESS, 0, true},
    };
    for (const auto& kind : kinds) {
        // The same dialog object goes through all the kinds, so each call has to set the cancel
        // button both ways. The list switches between hidden and shown to catch a state left over
        // from the kind before.
        dialog->SetMessageType(kind.type, kind.parameter);
        EXPECT_EQ(dialog->IsCancelVisible(), kind.cancel) << kind.type;
    }
}

TEST_F(GameMenuTest, DialogTexts) {
    // Progress is stored under level 4, the number passed as the third argument below. The
    // negative score checks that the minus sign reaches the text.
    Store().SetInt("guanka_4_set", 2);
    Store().SetInt("guanka_4_score", -18);
    Store().SetInt("guanka_4_fan", 3);
    Store().SetInt("guanka_4_jipin", 1);
    EXPECT_EQ(GameMessage::TextFor(MSG_CONTINUE_PROGRESS, 0, 4),
              "当前进度:2局 积分:-18 番数:3 极品牌:1\n是否继续当前进度？");
    EXPECT_EQ(GameMessage::TextFor(MSG_COIN_GOT, 1, 0), "成功获取游戏币！\n现在您的游戏币数量为:5000");
    EXPECT_EQ(GameMessage::TextFor(MSG_NO_COIN, 0, 0), "您的游戏币不足，完整观看视频2000枚游戏币");
    EXPECT_EQ(GameMessage::TextFor(MSG_ADD_COIN, 0, 0), "完整观看视频可获得2000枚游戏币");
    EXPECT_EQ(GameMessage::TextFor(MSG_GOOD_CARD, 0, 0), "完整观看视频可获得好牌功能卡");
    EXPECT_EQ(GameMessage::TextFor(MSG_DAILY_GIFT, 0, 0), "今日免费赠送金币2000");
    EXPECT_EQ(GameMessage::TextFor(MSG_SHOP_COIN_4000, 0, 0), "您已经成功获取金币4000");

    // Kind 8 with another parameter keeps the text shown before.
    GameMenu* menu = MakeMenu();
    menu->GetMessage()->SetMessageType(MSG_GOOD_CARD, 0);
    menu->GetMessage()->SetMessageType(MSG_COIN_GOT, 0);
    EXPECT_EQ(menu->GetMessage()->GetText(), "完整观看视频可获得好牌功能卡");

    // A notice kind's confirm removes the dialog without asking its parent.
    menu->GetMessage()->SetMessageType(MSG_SHOP_COIN_2000, 0);
    TapDialog(true);
    Frames(1);
    // The search covers the running scene, so this tells a removed dialog from one that is merely
    // hidden.
    EXPECT_EQ(screentest::FindFirst<GameMessage>(), nullptr);
}

TEST_F(GameMenuTest, ADialogOverTheRunningTableHoldsTheGameUntilItCloses) {
    GameMenu* menu = MakeMenu();
    // No pause menu is open here, so the dialog itself pauses the table and its closing is what
    // resumes it. Over the pause menu the same closing would leave the game paused.
    menu->ShowAddCoinMessage();
    EXPECT_TRUE(Director().IsPaused());
    EXPECT_TRUE(menu->IsModalOpen());
    EXPECT_EQ(table_.pauses, 1);
    TapDialog(false);
    EXPECT_FALSE(Dialog()->IsVisible());
    EXPECT_FALSE(Director().IsPaused());
    EXPECT_FALSE(menu->IsModalOpen());
    EXPECT_EQ(table_.resumes, 1);
}

// ---------------------------------------------------------------- Modal overlays.

// A table under the menu: its layer at priority 0 and one of its buttons at the menus' priority.
struct TableUnder {
    class Layer : public engine::Layer {
    public:
        Layer() {
            SetTouchEnabled(true);
            SetTouchPriority(0);
        }
        // Returning true claims the touch, so a tap that gets past an overlay is counted once at
        // its start.
        bool OnTouchBegan(engine::Touch&) override {
            ++touches;
            return true;
        }
        int touches = 0;
    };
    // Not owned: the scene owns the layer, and the pointer is used only while that scene is
    // running.
    Layer* layer = nullptr;
    int buttonTaps = 0;
};

TEST_F(GameMenuTest, EveryOverlayIsModalOverTheTable) {
    struct Case {
        const char* what;
        std::function<void(GameMenu*)> open;
    };
    const Case cases[] = {
        {"pause menu", [](GameMenu* m) { m->Pause(); }},
        {"dialog", [](GameMenu* m) { m->ShowGetGoodCardMessage(); }},
        {"dialog over the pause menu", [](GameMenu* m) {
             m->Pause();
             m->ShowReGKMessage();
         }},
        {"rule options", [](GameMenu* m) { m->menuSetCallback(); }},
        {"result panel", [](GameMenu* m) { m->ShowResult(HandResultView{}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screentest::ResetProcess();
        SetUp();
        // The scene is built by hand because the test needs something beneath the menu: the table
        // layer at 0, its button at 5 and the menu at 10.
        auto scene = std::make_unique<engine::Scene>();
        TableUnder table;
        table.layer = scene->AddChild(std::make_unique<TableUnder::Layer>(), 0);
        auto buttons = engine::Menu::Create();
        auto coin = engine::MenuItemSprite::CreateWithFiles("Image/Menu_new/confirm.png", "", "",
                                                            [&table](engine::MenuItem*) { ++table.buttonTaps; });
        coin->SetPosition(60, 180);
        engine::MenuItem* coinItem = buttons->AddItem(std::move(coin));
        scene->AddChild(std::move(buttons), 5);
        menu_ = scene->AddChild(GameMenu::create(0), 10);
        menu_->setTable(&table_);
        // Ownership of the scene passes on here. The raw pointers to its layer, button and menu
        // taken above remain the way to reach them.
        Run(std::move(scene));
        menu_->SetPlaying(true);
        Frames(1);

        // Before: the table takes touches.
        Tap({560, 60});
        Tap(coinItem);
        // This baseline shows that both tap points really hit their targets. Without it, the
        // unchanged counts after opening the overlay would prove nothing.
        EXPECT_EQ(table.layer->touches, 1);
        EXPECT_EQ(table.buttonTaps, 1);

        c.open(menu_);
        EXPECT_TRUE(menu_->IsModalOpen());
        Tap({560, 60});   // the dark area over the hand
        Tap(coinItem);    // the table's coin button
        // Both counts stay at 1, so the overlay has swallowed the tap on the table layer and the
        // one on a button at the menus' own priority.
        EXPECT_EQ(table.layer->touches, 1);
        EXPECT_EQ(table.buttonTaps, 1);
    }
}

// ---------------------------------------------------------------- Short messages.

TEST_F(GameMenuTest, InfoMessagesShowForThreeSecondsEach) {
    GameMenu* menu = MakeMenu();
    // For INFO_HU the second argument picks the wording: 0 means the human won first, while a
    // larger number is the count of winners put into the text.
    menu->ShowInfoMsg(INFO_HU, 0);
    EXPECT_EQ(menu->InfoMsgText(), "您先胡了！\n牌局继续，剩余玩家血战到底！");
    menu->ShowInfoMsg(INFO_HU, 2);
    EXPECT_EQ(menu->InfoMsgText(), "有2家先胡了！\n牌局继续，血战到底！");
    // An unknown type is ignored and does not clear what is there, so the text of the previous
    // message remains.
    menu->ShowInfoMsg(7, 0);  // any other type shows nothing
    EXPECT_EQ(menu->InfoMsgText(), "有2家先胡了！\n牌局继续，血战到底！");

    menu->HideInfoMsg();
    menu->ShowInfoMsg(INFO_GOOD_CARD, 0);
    EXPECT_EQ(menu->InfoMsgText(), "好牌道具已使用!\n下一局您将获得一手好牌！");
    Advance(2.0);
    // A second message 2 s into the first keeps its own 3 s.
    menu->ShowInfoMsg(INFO_HU, 1);
    // Now 4 s after the first message and 2 s after the second. A hide timer left from the first
    // would have fired at 3 s, so still being visible shows that the new message restarted the
    // time.
    Advance(2.0);
    EXPECT_TRUE(menu->IsInfoMsgVisible());
    // This brings the second message to 3.1 s, just past its own limit.
    Advance(1.1);
    EXPECT_FALSE(menu->IsInfoMsgVisible());
    auto backgrounds = screentest::FindAll<engine::Sprite>(menu);
    // The background is found by its frame name among all the menu's sprites; those without a
    // frame are skipped before the name is read. It must be hidden and back at scale 1, ready for
    // the next message.
    for (engine::Sprite* sprite : backgrounds)
        if (sprite->DisplayFrame() && sprite->DisplayFrame()->name == "msg_info_bg.png") {
            EXPECT_FALSE(sprite->IsVisible());
            EXPECT_FLOAT_EQ(sprite->ScaleX(), 1.0f);
            EXPECT_FLOAT_EQ(sprite->ScaleY(), 1.0f);
        }
}

// ---------------------------------------------------------------- Buttons.

TEST_F(GameMenuTest, StartButtonLeadsToTheNextHandOrTheLevelMap) {
    GameMenu* menu = MakeMenu();
    menu->ShowResult(HandResultView{});
    menu->SetPlaying(false);
    menu->GetResult()->menuHideCallback();
    EXPECT_TRUE(Button(menu, "btn_cardstart_1.png"));
    // The card button reports to the table and leaves the menu in place, so the start button can
    // still be tapped afterwards.
    TapButton(menu, "btn_cardstart_1.png");
    EXPECT_EQ(table_.buyCards, 1);
    TapButton(menu, "start2.png");
    Frames(1);
    // The next hand is reached within one frame and without the 100 offset, unlike the way to the
    // level map below, which goes through a transition.
    EXPECT_EQ(LeadsTo(), TARGET_GAME);

    screentest::ResetProcess();
    SetUp();
    menu = MakeMenu();
    menu->ShowResult(HandResultView{});
    // A passed level replaces both the start button and the card button with a single one leading
    // to the level map.
    menu->SetPassed(true);
    menu->GetResult()->menuHideCallback();
    EXPECT_FALSE(Button(menu, "start2.png"));
    EXPECT_FALSE(Button(menu, "btn_cardstart_1.png"));
    TapButton(menu, "start_map.png");
    EXPECT_EQ(LeadsTo(), 100 + TARGET_GUANKA);

    // Without coins: the no-coin dialog, which closes back to the table.
    screentest::ResetProcess();
    SetUp();
    menu = MakeMenu();
    menu->ShowResult(HandResultView{});
    menu->GetResult()->menuHideCallback();
    // The balance is emptied after the start button has appeared, so the tap itself has to check
    // the coins.
    Store().SetInt(keys::kCoin, 0);
    TapButton(menu, "start2.png");
    ASSERT_TRUE(DialogShows(MSG_NO_COIN));
    TapDialog(false);
    // This dialog was opened from the table, so cancelling goes back there and must not bring up a
    // pause menu that was never open.
    EXPECT_FALSE(menu->GetPause()->IsVisible());
    EXPECT_FALSE(Director().IsPaused());
    EXPECT_EQ(LeadsTo(), 0);
}

TEST_F(GameMenuTest, RuleOptionsFromTheTablePauseAndReturnToTheHand) {
    GameMenu* menu = MakeMenu();
    // Stored on a scale of 0 to 100 and applied as a fraction: 40 becomes 0.4. It is written after
    // the menu exists, so the later check shows that resuming reads the store again.
    Store().SetInt(keys::kMusicVolume, 40);
    TapButton(menu, "set.png");
    EXPECT_TRUE(menu->GetGameSet()->IsVisible());
    // The options panel is told that it was opened from the table, and its return button then
    // resumes the hand.
    EXPECT_EQ(menu->GetGameSet()->GetSetType(), GAMESET_FROM_GAME);
    EXPECT_TRUE(Director().IsPaused());
    EXPECT_EQ(table_.pauses, 1);
    Tap(menu->GetGameSet()->GetReturnItem());
    EXPECT_FALSE(menu->GetGameSet()->IsVisible());
    EXPECT_FALSE(Director().IsPaused());
    EXPECT_EQ(table_.resumes, 1);
    EXPECT_EQ(menu->MenuState(), GameMenu::kStatePlaying);
    // Resuming applies the stored volumes.
    EXPECT_FLOAT_EQ(Audio().BackgroundMusicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(Audio().EffectsVolume(), 1.0f);
}

}  // namespace
