// The menu's screens drawn over a real table: the pause menu, every dialog,
// the result panel (a won hand, a lost one, hua zhu and da jiao), the rule
// options and the settings screen. Every screen is checked for texts that
// overlap one another or leave the window; with XUEZHAN_SHOT_DIR set, each
// is also saved there as a PNG to be looked at.
#include "tests/Layer/MenuTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/SetScene.h"
#include "Classes/Layer/TableSession.h"

namespace {
using namespace menutest;
namespace keys = settings_keys;

// Each test builds a state, then hands one overlay node to Shoot, which settles the frame, checks
// the texts and perhaps saves the picture. Unlike MenuTest::MakeMenu, which uses FakeTable, Table
// runs the real GameCScene, so the overlays lie over a table that has been dealt and played.
class MenuShotsTest : public MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        // The session is reached through static calls and so outlives a test. It is reset here and
        // again in TearDown, so that neither this test nor the next starts from a leftover one.
        TableSession::Reset();
        TableSession::Current().seed = 5;
        // The shots show a hand in play, not the missing-suit choice.
        Store().SetBool(keys::kDingQue, false);
        // The slots are stored under 1, the same number that MenuTest::SetUp stores as
        // kCurrentGuanKa. They must be in the store before Table creates the scene.
        const int ids[3] = {2, 6, 11};
        for (int slot = 0; slot < 3; ++slot)
            Store().SetInt(settings_keys::PlayerKey(keys::kPlayerWord, 1, slot), ids[slot]);
        Runner();
    }
    void TearDown() override {
        TableSession::Reset();
        MenuTest::TearDown();
    }

    // Starts a fresh table and lets it run three seconds before anyone touches the menu. The
    // pointer is also kept in menu_, because inherited helpers such as Dialog work on that member.
    // It belongs to the running scene, so a pointer from an earlier call must not be used after
    // the next one.
    GameMenu* Table() {
        Run(GameCScene::create());
        Advance(3.0);
        auto* scene = dynamic_cast<GameCScene*>(Director().RunningScene());
        menu_ = scene->Desk()->Menu();
        return menu_;
    }

    // Draws the frame, checks the texts of the overlay, saves the shot.
    void Shoot(const std::string& name, engine::Node* overlay) {
        Frames(2);
        Runner().Render();
        // The check comes before the environment test, so an ordinary run without the directory
        // still verifies every screen.
        CheckTexts(name, overlay);
        if (const char* dir = std::getenv("XUEZHAN_SHOT_DIR")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(Runner().SaveScreenshot(std::string(dir) + "/" + name + ".png")) << name;
        }
    }

    // No two drawn texts of the overlay overlap, and each lies inside the window.
    static void CheckTexts(const std::string& name, engine::Node* overlay) {
        struct Text {
            std::string text;
            engine::Rect rect;
        };
        std::vector<Text> texts;
        for (engine::Label* label : screentest::FindAll<engine::Label>(overlay, true)) {
            if (label->String().empty()) continue;
            // Only the middle 70 percent of the height counts: a label 40 high is judged from y 6
            // to y 34. Stacked lines may therefore have boxes that overlap slightly without being
            // reported. The transform brings labels with different parents into the same window
            // coordinates, which the comparisons below need.
            const engine::Size size = label->ContentSize();
            // The glyphs: the label's box without its line spacing.
            engine::Rect rect = label->NodeToWorldTransform().ApplyRect(
                {0, size.height * 0.15f, size.width, size.height * 0.7f});
            texts.push_back({label->String(), rect});
            // A text that just touches the edge of the 1138 by 640 window passes. These are EXPECT
            // checks, so one run reports every misplaced text.
            EXPECT_GE(rect.MinX(), 0) << name << ": " << label->String();
            EXPECT_LE(rect.MaxX(), 1138) << name << ": " << label->String();
            EXPECT_GE(rect.MinY(), 0) << name << ": " << label->String();
            EXPECT_LE(rect.MaxY(), 640) << name << ": " << label->String();
        }
        // Starting j at i + 1 compares each pair once and never a text with itself: three texts
        // give 0-1, 0-2 and 1-2.
        for (std::size_t i = 0; i < texts.size(); ++i)
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                EXPECT_FALSE(texts[i].rect.Intersects(texts[j].rect))
                    << name << ": \"" << texts[i].text << "\" overlaps \"" << texts[j].text << "\"";
    }
};

// Fills in one seat's winning hand but no scores, which the caller sets. Repeated methods stay
// separate entries, so two METHOD_GEN count as two. Both lists must fit nMethod and nPayer,
// because std::copy checks no bounds.
void Win(HandResultView& view, int seat, std::uint8_t how, int fan, std::vector<std::uint8_t> methods,
         std::vector<std::uint8_t> payers) {
    view.huCurt[seat].nState = how;
    view.fan[seat] = static_cast<std::uint8_t>(fan);
    view.huCurt[seat].nMethodCount = static_cast<std::uint8_t>(methods.size());
    std::copy(methods.begin(), methods.end(), view.huCurt[seat].nMethod);
    view.huCurt[seat].nPayerCount = static_cast<std::uint8_t>(payers.size());
    std::copy(payers.begin(), payers.end(), view.huCurt[seat].nPayer);
    view.playerData[seat].nState = PLAYER_HU;
}

TEST_F(MenuShotsTest, PauseMenuAndEveryDialog) {
    GameMenu* menu = Table();
    menu->Pause();
    Shoot("pause", menu->GetPause());

    const struct {
        const char* name;
        MessageType type;
        int parameter;
    } dialogs[] = {
        {"dialog_restart", MSG_RESTART_GUANKA, 0}, {"dialog_continue", MSG_CONTINUE_PROGRESS, 0},
        {"dialog_no_coin", MSG_NO_COIN, 0},         {"dialog_add_coin", MSG_ADD_COIN, 0},
        {"dialog_flee", MSG_FLEE, 0},               {"dialog_flee_top_hand", MSG_FLEE, 2},
        {"dialog_coin_got", MSG_COIN_GOT, 1},       {"dialog_daily_gift", MSG_DAILY_GIFT, 0},
        {"dialog_shop_2000", MSG_SHOP_COIN_2000, 0}, {"dialog_shop_4000", MSG_SHOP_COIN_4000, 0},
        {"dialog_shop_6000", MSG_SHOP_COIN_6000, 0}, {"dialog_good_card", MSG_GOOD_CARD, 0},
    };
    menu->GetMessage()->SetGuanKaID(1);
    // The pause menu stays open and one message node is reused, so each dialog is also drawn after
    // the texts of the one before it.
    for (const auto& dialog : dialogs) {
        menu->GetMessage()->SetMessageType(dialog.type, dialog.parameter);
        Shoot(dialog.name, menu->GetMessage());
    }
}

TEST_F(MenuShotsTest, ResultPanels) {
    struct Shot {
        const char* name;
        HandResultView view;
    };
    std::vector<Shot> shots;
    {
        HandResultView won;
        Win(won, 0, HU_ZIMO, 6, {METHOD_QING_YI_SE, METHOD_GEN, METHOD_GEN, METHOD_GANG_KAI}, {1, 2, 3});
        Win(won, 2, HU_DIANPAO, 2, {METHOD_PENG_PENG_HU}, {3});
        // The four totals add up to zero, and seat 0's 216 is its 192 for the win plus 24 from
        // gangScore.
        won.score[0].lScore = 216;
        won.score[1].lScore = -72;
        won.score[2].lScore = 12;
        won.score[3].lScore = -156;
        won.setWinScore[0] = 192;
        won.gangScore[0] = 24;
        won.setWinScore[2] = 12;
        won.gangScore[1] = -12;
        won.gangScore[3] = -12;
        won.endReason = END_HU;
        shots.push_back({"result_won", won});
    }
    {
        // Seat 0 wins nothing here and is among the payers of all three hands; its -102 balances
        // 24, 6 and 72.
        HandResultView lost;
        Win(lost, 1, HU_DIANPAO, 3, {METHOD_QI_DUI}, {0});
        Win(lost, 2, HU_ZIMO, 1, {METHOD_PING_HU}, {0, 1, 3});
        Win(lost, 3, HU_DIANPAO, 4, {METHOD_QING_PENG}, {0});
        lost.score[0].lScore = -102;
        lost.score[1].lScore = 24;
        lost.score[2].lScore = 6;
        lost.score[3].lScore = 72;
        lost.endReason = END_HU;
        shots.push_back({"result_lost", lost});
    }
    {
        HandResultView wall;
        wall.playerData[0].nState = PLAYER_NOJIAO;
        wall.daJiaoScore[0] = -36;
        // Seat 1 is filled in by hand because Win would mark it PLAYER_HU, while this seat is only
        // HU_TING.
        wall.huCurt[1].nState = HU_TING;
        wall.fan[1] = 3;
        wall.daJiaoScore[1] = 36;
        wall.playerData[2].nState = PLAYER_HUAZHU;
        wall.huaZhuScore[2] = -144;
        Win(wall, 3, HU_ZIMO, 6, {METHOD_QING_PENG, METHOD_GEN, METHOD_GEN, METHOD_GANG_KAI, METHOD_GANG}, {0, 1, 2});
        wall.score[0].lScore = -84;
        wall.score[1].lScore = 84;
        wall.score[2].lScore = -156;
        wall.score[3].lScore = 156;
        wall.endReason = END_NO_CARD;
        shots.push_back({"result_hua_zhu_da_jiao", wall});
    }
    for (Shot& shot : shots) {
        SCOPED_TRACE(shot.name);
        // Each result gets a new table, so no panel or dialog from the previous shot can appear in
        // the next.
        Director().Reset();
        GameMenu* menu = Table();
        menu->ShowResult(shot.view);
        Shoot(shot.name, menu->GetResult());
        // Closed: the table with the way on (back to the map after the pass).
        if (std::string(shot.name) == "result_won") {
            menu->GetResult()->menuHideCallback();
            Shoot("result_won_closed", menu->GetResult());  // the picture only: the popup slides in
        }
    }
}

TEST_F(MenuShotsTest, RuleOptionsAndTheSettingsScreen) {
    GameMenu* menu = Table();
    menu->menuSetCallback();
    Shoot("rule_options", menu->GetGameSet());
    // The boxes are tapped like a player would, then the same panel is checked again, since its
    // texts may differ after a change.
    Tap(menu->GetGameSet()->GetBoxItem(GameSet::kPtxz));
    Tap(menu->GetGameSet()->GetBoxItem(GameSet::kCbz));
    Tap(menu->GetGameSet()->GetBoxItem(GameSet::kSdms));
    Shoot("rule_options_changed", menu->GetGameSet());

    // This replaces the table's scene, so menu must not be used from here on.
    Run(SetScene::scene());
    Shoot("settings_screen", Director().RunningScene());
}

TEST_F(MenuShotsTest, PopupAndInfoMessage) {
    GameMenu* menu = Table();
    menu->ShowCJMessage(GameDesk::kGoodDealMessage);
    menu->ShowInfoMsg(INFO_HU, 2);
    Advance(1.6);
    // The whole menu is the overlay, so the popup and the info message are checked against each
    // other as well.
    Shoot("popup_and_info", menu);
}

}  // namespace
