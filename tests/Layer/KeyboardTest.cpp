// Keyboard play at the table: the keys go through the hand's own choose
// operations and the action bar's button handlers, so they act only when a
// touch would; Escape passes a claim, else opens the pause menu; dialogs
// answer Enter and Escape.
#include "tests/Layer/TableTestSupport.h"

#include <cstdlib>
#include <filesystem>

#include "Classes/Layer/GamePause.h"
#include "engine/backend/SceneDump.h"

using namespace tabletest;
using engine::KeyCode;

namespace {

class KeyboardTest : public TableTest {
protected:
    void Press(KeyCode code) { Director().DispatchKey(code); }
    // Tiles drawn with the key cursor's tint.
    int CursorTinted() {
        int n = 0;
        for (int i = 0; i < 16; ++i) {
            const MyCard* tile = Desk()->Hand()->Tile(i);
            if (tile->IsVisible() && tile->Color() == MyCardsBatch::kKeyCursor) ++n;
        }
        return n;
    }
    template <class F>
    bool AutoplayUntil(F&& done, double seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (done()) return true;
            AutoFrame();
        }
        return done();
    }
};

TEST_F(KeyboardTest, ArrowsSelectUpLiftsAndEnterDiscards) {
    GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 3));
    MyCardsBatch* hand = desk->Hand();
    // The first move puts the cursor on the drawn tile, drawn as selected.
    Press(KeyCode::Right);
    ASSERT_EQ(hand->KeyCursor(), hand->DrawnTile());
    EXPECT_EQ(hand->DrawnTile()->Color(), MyCardsBatch::kKeyCursor);
    EXPECT_EQ(CursorTinted(), 1);
    // Left steps to the hand's rightmost tile; up lifts it; moving on lowers it.
    Press(KeyCode::Left);
    MyCard* rightmost = hand->Tile(0);
    ASSERT_EQ(hand->KeyCursor(), rightmost);
    EXPECT_EQ(hand->DrawnTile()->Color(), MyCardsBatch::kEnabled);
    Press(KeyCode::Up);
    EXPECT_TRUE(rightmost->IsLifted());
    Press(KeyCode::Left);
    EXPECT_FALSE(rightmost->IsLifted());
    // Right wraps past the drawn tile to the leftmost tile and back.
    Press(KeyCode::Right);
    Press(KeyCode::Right);
    Press(KeyCode::Right);
    MyCard* leftmost = hand->KeyCursor();
    ASSERT_NE(leftmost, nullptr);
    for (int i = 0; i < 16; ++i) {
        const MyCard* tile = hand->Tile(i);
        if (tile->IsVisible() && tile != leftmost) {
            EXPECT_GT(tile->HomePosition().x, leftmost->HomePosition().x);
        }
    }
    Press(KeyCode::Up);
    const std::uint8_t thrown = leftmost->GetCardValue();
    EXPECT_TRUE(Commands().empty());
    Press(KeyCode::Space);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0][1], CLIENT_OUTCARD);
    EXPECT_EQ(desk->Logic().m_OutCard.nCard, thrown);
    // The relayout after the discard clears the cursor, and the keys choose
    // nothing while it is not the human's turn.
    EXPECT_EQ(hand->KeyCursor(), nullptr);
    EXPECT_EQ(CursorTinted(), 0);
    Press(KeyCode::Left);
    Press(KeyCode::Enter);
    EXPECT_EQ(hand->KeyCursor(), nullptr);
    EXPECT_EQ(Commands().size(), 1u);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 10));
    EXPECT_TRUE(CheckTable(*desk).empty()) << CheckTable(*desk);
}

// The tile under the cursor is told apart in the scene dump (its tint) and
// on screen (saved to XUEZHAN_SHOT_DIR when set, to be looked at).
TEST_F(KeyboardTest, TheSelectedTileShowsInTheDumpAndOnScreen) {
    Runner();
    GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 3));
    for (int i = 0; i < 4; ++i) Press(KeyCode::Left);
    Press(KeyCode::Up);
    Frames(1);
    int tinted = 0;
    for (const engine::DrawnNode& drawn : engine::DrawnNodes()) {
        const nlohmann::json node = engine::DescribeNode(drawn);
        if (node["class"] == "MyCard" && node["color"] == nlohmann::json::array({255, 222, 120})) ++tinted;
    }
    EXPECT_EQ(tinted, 1);
    EXPECT_TRUE(desk->Hand()->KeyCursor()->IsLifted());
    Runner().Render();
    if (const char* dir = std::getenv("XUEZHAN_SHOT_DIR")) {
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(Runner().SaveScreenshot(std::string(dir) + "/table_key_cursor.png"));
    }
}

// The timed-out discard redraws the hand: the cursor goes, as a lifted tile does.
TEST_F(KeyboardTest, TheCursorIsClearedOnRelayout) {
    GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 3));
    Press(KeyCode::Left);
    Press(KeyCode::Left);
    Press(KeyCode::Up);
    ASSERT_NE(desk->Hand()->KeyCursor(), nullptr);
    Advance(32);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(desk->Hand()->KeyCursor(), nullptr);
    EXPECT_EQ(desk->Hand()->Selected(), nullptr);
    EXPECT_EQ(CursorTinted(), 0);
    for (int i = 0; i < 16; ++i) EXPECT_FALSE(desk->Hand()->Tile(i)->IsLifted()) << i;
}

TEST_F(KeyboardTest, DigitsDeclareTheMissingSuit) {
    const struct {
        KeyCode key;
        std::uint8_t suit;
    } cases[] = {{KeyCode::Num1, PAI_WAN}, {KeyCode::Num2, PAI_TIAO}, {KeyCode::Num3, PAI_TONG}};
    for (const auto& c : cases) {
        GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 1, true);
        ASSERT_EQ(desk->State(), DESK_DINGQUE);
        // Keys of the claim bar and the hand do nothing here.
        Press(KeyCode::P);
        Press(KeyCode::Enter);
        EXPECT_TRUE(desk->Bar()->IsVisibleOnScreen());
        Press(c.key);
        EXPECT_EQ(desk->Hand()->DingQue(), c.suit) << int(c.suit);
        EXPECT_FALSE(desk->Bar()->IsVisibleOnScreen());
        for (int p = 0; p < 4; ++p) EXPECT_TRUE(desk->Marks()->DingQueMark(p)->IsVisible()) << p;
    }
}

// Escape during the missing-suit choice is no pass: the pause menu opens.
TEST_F(KeyboardTest, EscapeOpensThePauseMenuAndEnterOrEscapeResumes) {
    for (KeyCode close : {KeyCode::Enter, KeyCode::Escape}) {
        GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 1, true);
        Press(KeyCode::Escape);
        EXPECT_TRUE(desk->Menu()->GetPause()->IsVisible());
        EXPECT_TRUE(Director().IsPaused());
        // The table takes no key while paused.
        Press(KeyCode::Num1);
        EXPECT_EQ(desk->Hand()->DingQue(), 255);
        Press(close);
        EXPECT_FALSE(desk->Menu()->GetPause()->IsVisible());
        EXPECT_FALSE(Director().IsPaused());
        EXPECT_TRUE(desk->Bar()->IsVisibleOnScreen());
    }
}

TEST_F(KeyboardTest, GStartsTheKongPickAndArrowsWithEnterPickTheTile) {
    GameDesk* desk = StartScripted(HumanDeals("5555s555p5m9s1p4p6p7p", "5p"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_MO_CHOOSE; }, 3));
    // Pung and win are not offered: their keys do nothing.
    Press(KeyCode::P);
    Press(KeyCode::H);
    EXPECT_EQ(desk->State(), DESK_MO_CHOOSE);
    EXPECT_TRUE(Commands().empty());
    Press(KeyCode::G);
    ASSERT_EQ(desk->State(), DESK_MO_GANG);
    // The cursor moves over the eight candidates only: the drawn 5p, then
    // left over the other three 5p onto the 5s.
    Press(KeyCode::Right);
    EXPECT_EQ(desk->Hand()->KeyCursor(), desk->Hand()->DrawnTile());
    for (int i = 0; i < 4; ++i) Press(KeyCode::Left);
    ASSERT_NE(desk->Hand()->KeyCursor(), nullptr);
    EXPECT_EQ(desk->Hand()->KeyCursor()->GetCardValue(), 13);
    for (int i = 0; i < 8; ++i) {
        Press(KeyCode::Left);
        const MyCard* at = desk->Hand()->KeyCursor();
        EXPECT_TRUE(at->GetCardValue() == 13 || at->GetCardValue() == 22) << int(at->GetCardValue());
    }
    Press(KeyCode::Enter);
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(Commands()[0], (std::array<int, 3>{0, CLIENT_ANGANG, 13}));
    EXPECT_EQ(desk->RefusedCommands(), 0);
    EXPECT_TRUE(CheckTable(*desk).empty()) << CheckTable(*desk);
}

// A claim on a computer seat's discard: P pungs; X and Escape pass (and
// Escape opens no pause menu then).
TEST_F(KeyboardTest, PPungsXAndEscapePassAClaim) {
    const struct {
        KeyCode key;
        int command;
    } cases[] = {{KeyCode::P, CLIENT_PENG}, {KeyCode::X, CLIENT_CANCEL}, {KeyCode::Escape, CLIENT_CANCEL}};
    for (const auto& c : cases) {
        StartTable(21, true);
        // The table in charge now (autoplay may go on to the next hand).
        ASSERT_TRUE(AutoplayUntil(
            [&] {
                GameDesk* now = Desk();
                return now && now->State() == DESK_CHOOSE && now->Bar()->IsVisibleOnScreen() &&
                       now->Bar()->GetButton(ActionBatch::kPung)->IsEnabled();
            },
            600));
        GameDesk* desk = Desk();
        const std::size_t before = Commands().size();
        Press(c.key);
        EXPECT_FALSE(desk->Menu()->GetPause()->IsVisible());
        ASSERT_GT(Commands().size(), before);
        EXPECT_EQ(Commands()[before][0], 0);
        EXPECT_EQ(Commands()[before][1], c.command);
        EXPECT_EQ(desk->RefusedCommands(), 0);
    }
}

// A dialog over the table: Enter is its confirm, Escape its cancel.
TEST_F(KeyboardTest, DialogsAnswerEnterAndEscape) {
    GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 3));
    const int coins = Store().GetInt(settings_keys::kCoin, 0);
    Press(KeyCode::Escape);
    ASSERT_TRUE(desk->Menu()->GetPause()->IsVisible());
    engine::MenuItemSprite* restart = Button(desk->Menu()->GetPause(), "regk1.png");
    ASSERT_NE(restart, nullptr);
    Tap(restart);
    GameMessage* message = desk->Menu()->GetMessage();
    ASSERT_TRUE(message->IsVisibleOnScreen());
    EXPECT_EQ(message->GetMessageType(), MSG_RESTART_GUANKA);
    // Confirmed, the restart in a running hand asks about leaving it.
    Press(KeyCode::Enter);
    ASSERT_TRUE(message->IsVisibleOnScreen());
    EXPECT_EQ(message->GetMessageType(), MSG_FLEE);
    // Cancelled, nothing is paid and no dialog stays up.
    Press(KeyCode::Escape);
    EXPECT_FALSE(message->IsVisibleOnScreen());
    EXPECT_EQ(Store().GetInt(settings_keys::kCoin, 0), coins);
    EXPECT_EQ(Desk(), desk);
    EXPECT_TRUE(Commands().empty());
}

}  // namespace
