// The menu on the real table: a hand played to its end lands on the result
// panel, which applies it once, and the next hand starts from it; rule
// options changed during a hand take effect at the next deal.
#include "tests/Layer/MenuTestSupport.h"

#include <cstdlib>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/TableSession.h"
#include "Classes/Sprite/SelectSprite.h"

namespace {
using namespace menutest;
namespace keys = settings_keys;

class MenuAtTableTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        TableSession::Reset();
        TableSession::Current().seed = 11;
        LoadingScene::SetSceneFactory(TARGET_GAME, [] { return GameCScene::create(); });
        CommonFunction::CreatePlayersByGuan(1, [n = 0u]() mutable { return n++; });
    }
    void TearDown() override {
        TableSession::Reset();
        MenuTest::TearDown();
    }
    GameDesk* Desk() {
        auto* scene = dynamic_cast<GameCScene*>(Director().RunningScene());
        return scene ? scene->Desk() : nullptr;
    }
    // Plays on (the human idle: every choice of seat 0 runs out) until the result shows.
    bool PlayToTheResult(double seconds) {
        for (double t = 0; t < seconds; t += 1.0) {
            Advance(1.0);
            if (Desk() && Desk()->Menu()->GetResult()->IsVisible()) return true;
        }
        return false;
    }
};

TEST_F(MenuAtTableTest, AHandEndsOnTheResultPanelAndTheNextStartsFromIt) {
    Store().SetInt(keys::kCoin, 50000);
    // An idle player never names a missing suit, and that choice waits for him.
    Store().SetBool(keys::kDingQue, false);
    Run(GameCScene::create());
    Frames(1);
    GameDesk* desk = Desk();
    ASSERT_NE(desk, nullptr);
    const int coins = Coins();
    ASSERT_TRUE(PlayToTheResult(3000));
    GameMenu* menu = desk->Menu();
    EXPECT_EQ(menu->MenuState(), GameMenu::kStateHeld);
    EXPECT_FALSE(menu->IsPlaying());
    const std::int64_t score = desk->Logic().GetScore()[0].lScore;
    const HandEvaluation applied = menu->GetResult()->Evaluation();
    EXPECT_EQ(applied.coinChange, CommonFunction::HandCoins(score));
    EXPECT_EQ(Coins(), std::max(0, coins + applied.coinChange));
    EXPECT_EQ(CommonFunction::GetGuanKaStats(1).nSet, applied.passed ? 0 : 1);
    EXPECT_TRUE(Store().GetBool(keys::kContinueSet, false));
    if (const char* dir = std::getenv("XUEZHAN_SHOT_DIR")) {
        Runner().Render();
        EXPECT_TRUE(Runner().SaveScreenshot(std::string(dir) + "/result_real_hand.png"));
    }

    // The back key closes the panel; the start button deals the next hand.
    Director().DispatchBackKey();
    ASSERT_FALSE(menu->GetResult()->IsVisible());
    ASSERT_GT(Coins(), 0) << "score " << score;
    TapButton(menu, "start2.png");
    Frames(2);
    GameDesk* next = Desk();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->Menu()->IsPlaying());
    EXPECT_FALSE(next->Menu()->GetResult()->IsApplied());
    EXPECT_EQ(Coins(), std::max(0, coins + applied.coinChange));
}

// What the settings dialog shows for the missing-suit rule is what the deal
// plays: on in a fresh install, the stored choice once the player made one.
TEST_F(MenuAtTableTest, TheMissingSuitRuleIsDealtAsTheSettingsShowIt) {
    for (const char* stored : {"none", "off", "on"}) {
        SCOPED_TRACE(stored);
        TearDown();
        SetUp();
        if (std::string(stored) != "none") Store().SetBool(keys::kDingQue, std::string(stored) == "on");
        Run(GameCScene::create());
        Frames(2);
        GameDesk* desk = Desk();
        ASSERT_NE(desk, nullptr);
        GameMenu* menu = menu_ = desk->Menu();
        TapButton(menu, "set.png");
        const bool shown = menu->GetGameSet()->GetBox(GameSet::kXzdq)->IsOn();
        Tap(menu->GetGameSet()->GetReturnItem());
        EXPECT_EQ(shown, std::string(stored) != "off");
        EXPECT_EQ(desk->Logic().m_bDingQue != 0, shown);
        EXPECT_EQ(desk->State() == DESK_DINGQUE, shown);
    }
}

TEST_F(MenuAtTableTest, RuleOptionsTakeEffectAtTheNextDeal) {
    Run(GameCScene::create());
    Frames(1);
    GameDesk* desk = Desk();
    ASSERT_NE(desk, nullptr);
    GameMenu* menu = menu_ = desk->Menu();
    ASSERT_EQ(desk->Logic().m_GuaFengXiaYu, GFXY_JIAJIAYOU);
    ASSERT_EQ(desk->Logic().m_bThreeFan, 0);
    TapButton(menu, "set.png");
    GameSet* set = menu->GetGameSet();
    Tap(set->GetBoxItem(GameSet::kCbz));
    Tap(set->GetBoxItem(GameSet::kSfqh));
    Tap(set->GetReturnItem());
    // The running hand keeps its rules.
    EXPECT_EQ(desk->Logic().m_GuaFengXiaYu, GFXY_JIAJIAYOU);
    EXPECT_EQ(desk->Logic().m_bThreeFan, 0);
    EXPECT_FALSE(Director().IsPaused());

    // Restart the level (a running hand: the leave dialog) and look at the new deal.
    TapButton(menu, "pause.png");
    TapButton(menu->GetPause(), "regk1.png");
    TapDialog(true);
    TapDialog(true);
    Frames(4);
    GameDesk* next = Desk();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Logic().m_GuaFengXiaYu, GFXY_CHENGBAO);
    EXPECT_EQ(next->Logic().m_bThreeFan, 1);
    EXPECT_FALSE(Director().IsPaused());
    EXPECT_EQ(Coins(), 3000);
}

}  // namespace
