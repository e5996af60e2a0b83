// The waits panel above the human's hand: on seeded hands its tiles, counts
// and fan agree with the rules engine's waiting lists and fan judgement and
// with the copies still hidden (wall and other hands); a lifted tile shows
// the waits after throwing it; a dead wait is greyed with 0; the settings
// dialog's check box turns it off and stores that. With XUEZHAN_SHOT_DIR set
// the ready hand is saved there as a PNG.
#include "tests/Layer/TableTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "Classes/Layer/GameSet.h"
#include "Classes/Layer/TingPanel.h"
#include "Classes/Sprite/SelectSprite.h"

using namespace tabletest;

namespace {

std::uint8_t T(const char* text) { return *notation::ParseTile(text); }

engine::Rect WorldBox(const engine::Node* node) {
    const engine::Size size = node->ContentSize();
    return node->NodeToWorldTransform().ApplyRect({0, 0, size.width, size.height});
}

// What the panel must show for seat 0, found the other way round: the tiles
// from the rules engine's own waiting list, the fan from its judgement of
// each win, the unseen copies as those still in the wall or another hand.
std::vector<wait_counts::Wait> Expected(const CGameLogical& logic) {
    CGameLogical copy = logic;
    copy.SetHost(nullptr);
    // The win comes on another seat's discard: once the human has thrown,
    // the turn has moved on and its first turn is over.
    if (copy.m_nCurrentChair == 0) {
        copy.m_bFirstTurn = 0;
        copy.m_nCurrentChair = 1;
    }
    copy.InitHuList(0);
    std::array<int, CARD_KINDS> hidden{};
    for (int i = logic.m_nCountAllot; i < ALL_CARD_COUNT; ++i) ++hidden[logic.GetCardBuf()[i]];
    for (std::uint8_t s = 1; s < GAME_PLAYER; ++s) {
        for (std::uint8_t t : ConcealedOf(logic.GetPlayerData()[s])) ++hidden[t];
        const std::uint8_t drawn = logic.GetPlayerData()[s].nMoCard;
        if (!logic.m_bHu[s] && drawn <= MAX_CARD_CODE) ++hidden[drawn];
    }
    std::vector<wait_counts::Wait> waits;
    const std::uint8_t* list = copy.GetHuList(0);
    for (int i = 1; i <= list[0]; ++i) {
        const std::uint8_t tile = list[i];
        std::uint8_t* suit = copy.GetPlayerData()[0].ShouCard[tile / 9];
        CGameLogical::ListInsert(suit, tile);
        EXPECT_TRUE(copy.JudgeHu(0));
        const int fan = copy.JudgeFan(0);
        copy.ClearHuCurt(0);
        CGameLogical::ListDelete(suit, tile);
        waits.push_back({tile, hidden[tile], fan});
    }
    std::sort(waits.begin(), waits.end(), [](const auto& a, const auto& b) { return a.tile < b.tile; });
    return waits;
}

class TingPanelTest : public TableTest {
protected:
    TingPanel* Panel() { return Desk()->Waits(); }
    // The labels and tiles say what the list says.
    void ExpectDrawn(const std::string& where) {
        TingPanel* panel = Panel();
        const auto& shown = panel->Shown();
        EXPECT_EQ(panel->IsVisibleOnScreen(), !shown.empty()) << where;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            ASSERT_NE(panel->TileSprite(i), nullptr) << where;
            EXPECT_EQ(TileOfFrame(panel->TileSprite(i)), shown[i].tile) << where;
            EXPECT_EQ(panel->CountLabel(i)->String(), TingPanel::CountText(shown[i])) << where;
            EXPECT_EQ(panel->FanLabel(i)->String(), TingPanel::FanText(shown[i])) << where;
            const engine::Color3B tint = panel->TileSprite(i)->Color();
            EXPECT_EQ(tint == TingPanel::kDead, shown[i].unseen == 0) << where << " tile " << i;
        }
    }
    // The panel lies in the window, clear of the hand (a lifted tile too) and of the action bar.
    void ExpectClear(const std::string& where) {
        const engine::Rect box = Panel()->Area();
        EXPECT_TRUE(box.MinX() >= 0 && box.MaxX() <= 1138 && box.MinY() >= 0 && box.MaxY() <= 640) << where;
        std::vector<const engine::Node*> others;
        for (int i = 0; i < MyCardsBatch::kHandSprites; ++i) others.push_back(Desk()->Hand()->Tile(i));
        others.push_back(Desk()->Hand()->DrawnTile());
        for (auto* item : screentest::FindAll<engine::MenuItemSprite>(Desk()->Bar(), true)) others.push_back(item);
        // Every tile on the table: walls, the other hands and their drawn
        // tiles (a winner's tile among them), melds, discards, the tile on offer.
        for (auto* card : screentest::FindAll<Card>(Desk()->Table(), true)) others.push_back(card);
        for (const engine::Node* node : others) {
            if (!node || !node->IsVisibleOnScreen()) continue;
            engine::Rect other = WorldBox(node);
            if (dynamic_cast<const MyCard*>(node)) other.size.height += MyCard::kLift;
            const bool overlap = box.MinX() < other.MaxX() && other.MinX() < box.MaxX() && box.MinY() < other.MaxY() &&
                                 other.MinY() < box.MaxY();
            EXPECT_FALSE(overlap) << where << ": the panel covers a " << node->ClassName();
        }
    }
    const MyCard* HandTile(std::uint8_t tile) {
        for (int i = 0; i < MyCardsBatch::kHandSprites; ++i) {
            const MyCard* card = Desk()->Hand()->Tile(i);
            if (card && card->IsVisibleOnScreen() && card->GetCardValue() == tile) return card;
        }
        const MyCard* drawn = Desk()->Hand()->DrawnTile();
        return drawn && drawn->IsVisibleOnScreen() && drawn->GetCardValue() == tile ? drawn : nullptr;
    }
};

TEST_F(TingPanelTest, ReadyHandsAgreeWithTheRulesEngine) {
    int readyStates = 0, deadWaits = 0, endsWhileReady = 0;
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        GameDesk* desk = StartTable(seed, seed % 2 == 1, 4);
        ASSERT_NE(desk, nullptr);
        for (int frame = 0; frame < 60 * 60 * 20 && desk->State() != DESK_GAME_OVER; ++frame) {
            AutoFrame();
            const CGameLogical& logic = desk->Logic();
            const PLAYER_DATA& own = logic.GetPlayerData()[0];
            if (logic.m_bHu[0] || own.nMoCard != INVALID_CARD || logic.sysPhase == PhaseNone) continue;
            Panel()->Refresh();
            // The panel stands aside while the action bar asks for a decision,
            // and is gone once the hand is over.
            const bool over = logic.sysPhase == PhaseSetOver;
            endsWhileReady += over && !Expected(logic).empty();
            const std::vector<wait_counts::Wait> expected =
                desk->Bar()->IsVisibleOnScreen() || over ? std::vector<wait_counts::Wait>{} : Expected(logic);
            ASSERT_EQ(Panel()->Shown(), expected) << "seed " << seed << " frame " << frame;
            EXPECT_FALSE(Panel()->Preview());
            if (expected.empty()) continue;
            ++readyStates;
            for (const auto& wait : expected) deadWaits += wait.unseen == 0;
            ExpectDrawn("seed " + std::to_string(seed));
            ExpectClear("seed " + std::to_string(seed));
        }
        EXPECT_EQ(desk->State(), DESK_GAME_OVER) << "seed " << seed;
    }
    // The seeds reach ready hands, so the comparison above had work to do.
    EXPECT_GT(readyStates, 20);
    EXPECT_GT(endsWhileReady, 0) << "no hand ended with the human ready";
    std::cout << "frames with a ready hand checked: " << readyStates << ", dead waits among them: " << deadWaits << "\n";
}

TEST_F(TingPanelTest, LiftedTilePreviewDeadWaitAndTheSwitch) {
    Runner();
    // 14 tiles: throwing 1p leaves 123456789m 5599s, waiting on 5s and 9s.
    GameDesk* desk = StartScripted(HumanDeals("123456789m599s1p", "5s"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 10));
    Frames(1);
    EXPECT_FALSE(Panel()->IsVisibleOnScreen()) << "14 tiles and nothing lifted";

    Tap(HandTile(T("1p")));
    Frames(1);
    ASSERT_NE(desk->Hand()->Selected(), nullptr);
    EXPECT_TRUE(Panel()->Preview());
    // No first-turn win in the preview: the win would come after the throw.
    const std::vector<wait_counts::Wait> both{{T("5s"), 2, 1}, {T("9s"), 2, 1}};
    EXPECT_EQ(Panel()->Shown(), both);
    ExpectDrawn("1p lifted");
    ExpectClear("1p lifted");

    Tap(HandTile(T("9s")));  // lifting another tile: not ready after throwing it
    Frames(1);
    EXPECT_TRUE(Panel()->Shown().empty());
    EXPECT_FALSE(Panel()->IsVisibleOnScreen());

    DragUp(HandTile(T("1p")));
    ASSERT_TRUE(AdvanceUntil([&] { return Panel()->IsVisibleOnScreen(); }, 2));
    EXPECT_FALSE(Panel()->Preview());
    EXPECT_EQ(Panel()->Shown(), Expected(desk->Logic()));
    ASSERT_EQ(Panel()->Shown().size(), 2u);
    EXPECT_EQ(Panel()->Shown()[0].fan, both[0].fan);
    ExpectDrawn("ready after 1p");
    ExpectClear("ready after 1p");
    if (const char* dir = std::getenv("XUEZHAN_SHOT_DIR")) {
        Runner().Render();
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(Runner().SaveScreenshot(std::string(dir) + "/waits_ready.png"));
    }

    // Every other 5s in sight (a pung of them on seat 1): a dead wait.
    STAND_CARD& stand = desk->Logic().GetStandCard()[1];
    const STAND_CARD kept = stand;
    stand.nStandType[stand.nStandCount] = STAND_PENG;
    stand.nStandCard[stand.nStandCount++] = T("5s");
    Panel()->Refresh();
    ASSERT_EQ(Panel()->Shown().size(), 2u);
    EXPECT_EQ(Panel()->Shown()[0].unseen, 0);
    EXPECT_EQ(Panel()->CountLabel(0)->String(), "剩0");
    EXPECT_EQ(Panel()->TileSprite(0)->Color(), TingPanel::kDead);
    EXPECT_NE(Panel()->TileSprite(1)->Color(), TingPanel::kDead);
    ExpectDrawn("dead 5s");
    if (const char* dir = std::getenv("XUEZHAN_SHOT_DIR")) {
        Runner().Render();
        EXPECT_TRUE(Runner().SaveScreenshot(std::string(dir) + "/waits_dead.png"));
    }
    stand = kept;
    Panel()->Refresh();

    // The check box of the in-game settings dialog turns the panel off, stored.
    desk->Menu()->menuSetCallback();
    GameSet* set = desk->Menu()->GetGameSet();
    ASSERT_TRUE(set->IsVisibleOnScreen());
    EXPECT_TRUE(set->GetBox(GameSet::kTpts)->IsOn());
    Tap(set->GetBoxItem(GameSet::kTpts));
    EXPECT_FALSE(set->GetBox(GameSet::kTpts)->IsOn());
    EXPECT_TRUE(Store().Has(settings_keys::kTingHint));
    EXPECT_FALSE(Store().GetBool(settings_keys::kTingHint, true));
    Tap(set->GetReturnItem());
    Frames(20);
    EXPECT_FALSE(Panel()->IsVisibleOnScreen());
    EXPECT_TRUE(Panel()->Shown().empty());
    // On again: back with the same waits while the hand still holds 13.
    Store().SetBool(settings_keys::kTingHint, true);
    Panel()->Refresh();
    if (desk->Logic().GetPlayerData()[0].nMoCard == INVALID_CARD) {
        EXPECT_EQ(Panel()->Shown(), Expected(desk->Logic()));
    }
}

}  // namespace
