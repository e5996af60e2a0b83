// The table's drawing parts on their own: the layout of walls, hands, melds
// and discards (DeskCardsBatch), the human's hand and its touches
// (MyCardsBatch), the action bar, the seat marks and the turn timer.
#include "tests/Layer/TableTestSupport.h"

#include "Classes/Layer/ActionBatch.h"
#include "Classes/Logic/TileNotation.h"

#include <cstring>

using namespace tabletest;

namespace {

// A seat's record holding the tiles of a compact notation ("123m55p").
PLAYER_DATA Player(const std::string& tiles, std::uint8_t drawn = INVALID_CARD, std::uint8_t state = PLAYER_IDLE) {
    PLAYER_DATA player{};
    std::memset(player.ShouCard, INVALID_CARD, sizeof player.ShouCard);
    for (auto& list : player.ShouCard) list[0] = 0;
    const std::vector<std::uint8_t> parsed = notation::ParseTiles(tiles).value_or(std::vector<std::uint8_t>{});
    for (std::uint8_t tile : parsed) CGameLogical::ListInsert(player.ShouCard[tile / 9], tile);
    player.nShouCount = static_cast<std::uint8_t>(parsed.size());
    player.nMoCard = drawn;
    player.nState = state;
    return player;
}

class PartsTest : public screentest::ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Image/MJ_new/mjtt.plist"));
        engine::SpriteFrameCache::Instance().AddSpriteFramesWithFile("Image/Net/Chat/chat.plist");
        scene_ = Run(std::make_unique<engine::Scene>());
    }
    template <class T>
    T* Add(std::unique_ptr<T> node) {
        return scene_->AddChild(std::move(node));
    }
    static std::vector<int> Visible(const std::vector<Card*>& cards) {
        std::vector<int> shown;
        for (Card* card : cards) shown.push_back(card->IsVisible() ? TileOfFrame(card) : -2);
        return shown;
    }
    engine::Scene* scene_ = nullptr;
};

// ---- Walls.

TEST_F(PartsTest, WallsServeTheDealerFirstAndEmptyInTheirOrder) {
    DeskCardsBatch* desk = Add(DeskCardsBatch::create(0));
    desk->InitWall(2);
    // Positions 1 to 30 from the top wall (dealer 2), 31 to 56 right, 57 to 82 bottom, 83 to 108 left.
    for (auto [n, side] : std::vector<std::pair<int, int>>{{1, 2}, {30, 2}, {31, 3}, {56, 3}, {57, 0}, {82, 0}, {83, 1}, {108, 1}})
        EXPECT_EQ(desk->GetWallByCard(n), side) << "position " << n;
    // The top wall is empty; the right one keeps its last two stacks (sprites 22 to 25).
    for (int i = 0; i < 26; ++i) {
        EXPECT_FALSE(desk->WallSprite(2, i)->IsVisible()) << i;
        EXPECT_EQ(desk->WallSprite(3, i)->IsVisible(), i >= 22) << i;
        EXPECT_TRUE(desk->WallSprite(0, i)->IsVisible());
    }
    // Taking by count shows the same wall as taking one by one.
    std::vector<bool> before;
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < 26; ++i) before.push_back(desk->WallSprite(side, i)->IsVisible());
    desk->SetWallTaken(52);
    std::vector<bool> after;
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < 26; ++i) after.push_back(desk->WallSprite(side, i)->IsVisible());
    EXPECT_EQ(before, after);
    desk->SetWallTaken(108);
    for (int side = 0; side < 4; ++side)
        for (int i = 0; i < 26; ++i) EXPECT_FALSE(desk->WallSprite(side, i)->IsVisible());
}

// ---- Hands, drawn tiles and the large display.

TEST_F(PartsTest, OpponentHandsAndDrawnSlotsFollowTheRecords) {
    DeskCardsBatch* desk = Add(DeskCardsBatch::create(0));
    PLAYER_DATA players[4] = {Player("123m"), Player("1234567m", 18), Player("55p"), Player("9s")};
    // A list longer than its count holds stale codes: only the counted tiles show.
    players[2].ShouCard[2][3] = 20;
    players[2].ShouCard[2][4] = 21;
    desk->SetCardHand(players);
    int shown[4] = {};
    for (int p = 1; p <= 3; ++p)
        for (int t = 0; t < 13; ++t) shown[p] += desk->HandSprite(p, t)->IsVisible();
    EXPECT_EQ(shown[1], 7);
    EXPECT_EQ(shown[2], 2);
    EXPECT_EQ(shown[3], 1);
    // The drawn-tile slot shows exactly when the seat holds a tile apart.
    EXPECT_TRUE(desk->DrawnSlot(1)->IsVisible());
    EXPECT_EQ(desk->DrawnSlot(1)->GetCardValue(), 18);
    EXPECT_FALSE(desk->DrawnSlot(2)->IsVisible());
    players[1].nMoCard = INVALID_CARD;
    desk->SetCardHand(players);
    EXPECT_FALSE(desk->DrawnSlot(1)->IsVisible());
    // The human's seat has no slot here: nothing happens, with a log line.
    desk->MoCardActive(0, 4);
    EXPECT_TRUE(Log().Contains("DeskCardsBatch::MoCardActive: seat 0 has no drawn-tile slot here"));
    // A winner lies down; its winning tile shows face up in its slot.
    desk->SetHU(2, 22);
    EXPECT_EQ(desk->DrawnSlot(2)->DisplayFrame()->name, "sfx_23.png");
    EXPECT_EQ(desk->HandSprite(2, 0)->DisplayFrame()->name, "bsx.png");
    // The large display: one position at a time, hidden for no tile.
    desk->ShowOutCard({3, 7});
    EXPECT_TRUE(desk->LargeDiscard(3)->IsVisible());
    EXPECT_EQ(TileOfFrame(desk->LargeDiscard(3)), 7);
    desk->ShowOutCard({1, INVALID_CARD});
    for (int p = 0; p < 4; ++p) EXPECT_FALSE(desk->LargeDiscard(p)->IsVisible());
}

TEST_F(PartsTest, MeldsFollowTheRecordAlsoWhenAKongIsRobbed) {
    DeskCardsBatch* desk = Add(DeskCardsBatch::create(0));
    STAND_CARD stands[4] = {};
    stands[1].nStandCount = 3;
    stands[1].nStandType[0] = STAND_PENG, stands[1].nStandCard[0] = 4;
    stands[1].nStandType[1] = STAND_AN_GANG, stands[1].nStandCard[1] = 12;
    stands[1].nStandType[2] = STAND_WAN_GANG, stands[1].nStandCard[2] = 20;
    desk->SetCardStand(stands);
    auto row = [&](int p) {
        std::vector<Card*> cards;
        for (int j = 0; j < 16; ++j) cards.push_back(desk->MeldSprite(p, j));
        return Visible(cards);
    };
    // A pung: three faces, the fourth sprite hidden; a concealed kong: three
    // backs and the face on top; an added kong: four faces.
    EXPECT_EQ(row(1), (std::vector<int>{4, 4, 4, -2, 255, 255, 255, 12, 20, 20, 20, 20, -2, -2, -2, -2}));
    // The added kong is robbed: the record is a pung again and so is the row.
    stands[1].nStandType[2] = STAND_PENG;
    desk->SetCardStand(stands);
    EXPECT_EQ(row(1), (std::vector<int>{4, 4, 4, -2, 255, 255, 255, 12, 20, 20, 20, -2, -2, -2, -2, -2}));
}

TEST_F(PartsTest, DiscardAreasShowEveryDiscardUpToTheirSlots) {
    DeskCardsBatch* desk = Add(DeskCardsBatch::create(0));
    std::uint8_t list[32];
    for (int i = 0; i < 32; ++i) list[i] = static_cast<std::uint8_t>(i % 27);
    // Two discards between two redraws both show at the redraw.
    desk->SetCardTable(2, 2, list);
    EXPECT_TRUE(desk->DiscardSlot(2, 0)->IsVisible());
    EXPECT_TRUE(desk->DiscardSlot(2, 1)->IsVisible());
    EXPECT_FALSE(desk->DiscardSlot(2, 2)->IsVisible());
    // More than 27 discards: 27 show and the log says so; nothing is read past the slots.
    desk->SetCardTable(0, 30, list);
    for (int q = 0; q < 27; ++q) EXPECT_EQ(TileOfFrame(desk->DiscardSlot(0, q)), q) << q;
    EXPECT_TRUE(Log().Contains("DeskCardsBatch: seat 0 has 30 discards; 27 are shown"));
}

// ---- The human's hand.

class FakeTarget : public MyCardsTarget {
public:
    void Action_ChooseCard(std::uint8_t seat, std::uint8_t tile, std::uint8_t index) override {
        chosen.push_back({seat, tile, index});
    }
    std::uint32_t CurrentQuestion() const override { return question; }
    struct Choice {
        std::uint8_t seat, tile, index;
    };
    std::vector<Choice> chosen;
    std::uint32_t question = 1;
};

class HandTest : public PartsTest {
protected:
    void SetUp() override {
        PartsTest::SetUp();
        hand_ = Add(MyCardsBatch::create(&target_));
    }
    engine::Touch At(engine::Vec2 p) { return engine::Touch(0, p); }
    void Down(engine::Vec2 p) {
        touch_ = At(p);
        hand_->touchBegan(touch_);
    }
    void MoveTo(engine::Vec2 p) {
        touch_.MoveTo(p);
        hand_->touchMoved(touch_);
    }
    void UpAt(engine::Vec2 p) {
        touch_.MoveTo(p);
        hand_->touchEnded(touch_);
    }
    engine::Vec2 CentreOf(const MyCard* card) const {
        const engine::Rect box = card->BoundingBox();
        return {box.MidX(), box.MidY()};
    }
    engine::Vec2 Above(const MyCard* card) const { return {card->BoundingBox().MidX(), card->BoundingBox().MaxY() + 40}; }
    // Lifts the tile and drags it up past its top edge.
    void Discard(const MyCard* card) {
        Down(CentreOf(card));
        MoveTo(Above(card));
        UpAt(Above(card));
    }
    FakeTarget target_;
    MyCardsBatch* hand_ = nullptr;
    engine::Touch touch_;
};

TEST_F(HandTest, TheHandIsOrderedAndTheDrawnTileStandsApart) {
    // The drawn-tile sprite is born hidden (no 一万 during the missing-suit phase).
    EXPECT_FALSE(hand_->DrawnTile()->IsVisible());
    hand_->SetMyCard(Player("19p55s123m"));
    // Sprite 0 is the rightmost: the highest code; indexes count from the left.
    EXPECT_EQ(hand_->Tile(0)->GetCardValue(), 26);
    EXPECT_EQ(hand_->Tile(0)->GetPosIndex(), 12);
    EXPECT_EQ(hand_->Tile(6)->GetCardValue(), 0);
    EXPECT_EQ(hand_->Tile(6)->GetPosIndex(), 6);
    EXPECT_FALSE(hand_->Tile(7)->IsVisible());
    EXPECT_LT(hand_->Tile(1)->Position().x, hand_->Tile(0)->Position().x);
    hand_->MoCardActive(Player("19p55s123m", 3));
    EXPECT_TRUE(hand_->DrawnTile()->IsVisible());
    EXPECT_GT(hand_->DrawnTile()->Position().x - hand_->Tile(0)->Position().x, hand_->Tile(0)->ContentSize().width);
}

TEST_F(HandTest, LiftDragAndReleaseAboveDiscards) {
    hand_->SetMyCard(Player("1234567m"));
    MyCard* three = hand_->Tile(4);  // 3m
    // A touch between tiles (below the hand) changes nothing.
    Down({CentreOf(three).x, -20});
    UpAt({CentreOf(three).x, -20});
    EXPECT_EQ(hand_->Selected(), nullptr);
    // Touch lifts; releasing on the tile keeps it lifted; releasing beside does not discard.
    Down(CentreOf(three));
    UpAt(CentreOf(three));
    EXPECT_TRUE(three->IsLifted());
    Down(CentreOf(three));  // tapping a lifted tile lowers it
    UpAt(CentreOf(three));
    EXPECT_FALSE(three->IsLifted());
    Down(CentreOf(three));
    MoveTo({CentreOf(three).x + 200, CentreOf(three).y});
    UpAt({CentreOf(three).x + 200, CentreOf(three).y});
    EXPECT_TRUE(target_.chosen.empty());
    // Touch, drag up past the top edge, let go: the tile is chosen.
    Discard(three);
    ASSERT_EQ(target_.chosen.size(), 1u);
    EXPECT_EQ(target_.chosen[0].tile, 2);
    EXPECT_EQ(target_.chosen[0].index, three->GetPosIndex());
    EXPECT_FALSE(hand_->DragImage()->IsVisible());
}

TEST_F(HandTest, StaleSelectionsAndGesturesChooseNothing) {
    hand_->SetMyCard(Player("1234567m"));
    MyCard* tile = hand_->Tile(2);
    Down(CentreOf(tile));
    UpAt(CentreOf(tile));
    ASSERT_TRUE(tile->IsLifted());
    // A relayout clears the selection: a tap above the hand later chooses nothing.
    hand_->SetMyCard(Player("1234567m"));
    EXPECT_EQ(hand_->Selected(), nullptr);
    Down(Above(tile));
    UpAt(Above(tile));
    EXPECT_TRUE(target_.chosen.empty());
    // A gesture begun under one question and ended under another chooses nothing.
    Down(CentreOf(tile));
    MoveTo(Above(tile));
    ++target_.question;
    UpAt(Above(tile));
    EXPECT_TRUE(target_.chosen.empty());
    EXPECT_FALSE(tile->IsLifted());
    // A cancelled drag leaves no floating tile and nothing lifted.
    Down(CentreOf(tile));
    MoveTo(Above(tile));
    EXPECT_TRUE(hand_->DragImage()->IsVisible());
    hand_->touchCancelled(touch_);
    EXPECT_FALSE(hand_->DragImage()->IsVisible());
    EXPECT_FALSE(tile->IsLifted());
    EXPECT_TRUE(target_.chosen.empty());
}

TEST_F(HandTest, TheMissingSuitAndTheKongPickLimitWhatCanBeLifted) {
    hand_->SetDingQue(PAI_TONG);
    hand_->SetMyCard(Player("123m456s9p"));
    hand_->MoCardActive(Player("123m456s9p", 4));
    // Only the last dot can be lifted; the others are tinted and ignore touches.
    ASSERT_EQ(hand_->EnabledTiles().size(), 1u);
    EXPECT_EQ(hand_->EnabledTiles()[0]->GetCardValue(), 26);
    EXPECT_EQ(hand_->Tile(3)->Color(), MyCardsBatch::kTinted);
    Discard(hand_->Tile(3));
    EXPECT_TRUE(target_.chosen.empty());
    Discard(hand_->Tile(0));
    ASSERT_EQ(target_.chosen.size(), 1u);
    EXPECT_EQ(target_.chosen[0].tile, 26);
    // Without the missing suit in the hand every tile is enabled again.
    hand_->SetMyCard(Player("123m456s"));
    hand_->MoCardActive(Player("123m456s", 4));
    EXPECT_EQ(hand_->EnabledTiles().size(), 7u);
    // The kong pick: only the candidates' tiles.
    hand_->SetMyCard(Player("1111m5555s9s"));
    hand_->ChooseCardAfterAction({0, 13, INVALID_CARD, INVALID_CARD});
    EXPECT_EQ(hand_->EnabledTiles().size(), 8u);
    EXPECT_EQ(hand_->Tile(0)->Color(), MyCardsBatch::kTinted);  // 9s
}

TEST_F(HandTest, ForcedDiscardThrowsTheDrawnTileOrTheMissingSuit) {
    struct Case {
        const char* hand;
        std::uint8_t drawn;
        std::uint8_t missing;
        std::uint8_t expected;
    } cases[] = {
        {"123m456s789p1234m", 9, 255, 9},        // no missing suit: the drawn tile
        {"123m456s789p1234m", 20, PAI_TONG, 20},  // the drawn tile is of the missing suit
        {"123m456s789p1234m", 9, PAI_TONG, 24},   // else the lowest tile of the missing suit
        {"123m456s1234m", 9, PAI_TONG, 9},        // the missing suit gone: the drawn tile
    };
    for (const Case& c : cases) {
        hand_->SetDingQue(c.missing);
        hand_->SetMyCard(Player(c.hand));
        hand_->MoCardActive(Player(c.hand, c.drawn));
        MyCard* forced = hand_->GetForceOutCard();
        ASSERT_NE(forced, nullptr) << c.hand;
        EXPECT_EQ(forced->GetCardValue(), c.expected) << c.hand << " drawn " << int(c.drawn);
    }
}

// ---- The action bar.

class FakeBarTarget : public ActionBatchTarget {
public:
    void ActionX() override { calls.push_back("pass"); }
    void ActionP() override { calls.push_back("pung"); }
    void ActionZG() override { calls.push_back("kong on discard"); }
    void ActionMoG() override { calls.push_back("kong after draw"); }
    void ActionH() override { calls.push_back("win"); }
    void ActionDingQue(std::uint8_t seat, std::uint8_t suit) override {
        calls.push_back("suit " + std::to_string(seat) + " " + std::to_string(suit));
    }
    std::uint32_t CurrentQuestion() const override { return question; }
    std::vector<std::string> calls;
    std::uint32_t question = 1;
};

TEST_F(PartsTest, ActionBarShowsWhatIsOfferedAndActsOnlyForItsQuestion) {
    FakeBarTarget target;
    ActionBatch* bar = Add(ActionBatch::create(&target));
    // Nothing offered: the bar stays hidden.
    bar->show(false, false, false, false, false);
    EXPECT_FALSE(bar->IsVisible());
    // After the human's own draw with a concealed kong: pass, a disabled pung,
    // an enabled kong that starts the after-draw kong, a disabled win.
    bar->show(false, true, false, false, true);
    ASSERT_TRUE(bar->IsVisible());
    EXPECT_TRUE(bar->GetButton(ActionBatch::kPass)->IsEnabled());
    EXPECT_FALSE(bar->GetButton(ActionBatch::kPung)->IsEnabled());
    EXPECT_TRUE(bar->GetButton(ActionBatch::kKong)->IsEnabled());
    EXPECT_FALSE(bar->GetButton(ActionBatch::kWin)->IsEnabled());
    EXPECT_EQ(bar->GetButton(ActionBatch::kKong)->DisabledLook()->DisplayFrame()->name, "action_g3.png");
    Tap(bar->GetButton(ActionBatch::kKong));
    EXPECT_EQ(target.calls, std::vector<std::string>{"kong after draw"});
    EXPECT_FALSE(bar->IsVisible());
    // A claim: the kong button is the kong on the discard.
    bar->show(true, true, false, false, false);
    Tap(bar->GetButton(ActionBatch::kKong));
    EXPECT_EQ(target.calls.back(), "kong on discard");
    // A button held down while the bar closes does nothing when released
    // (the engine's menu checks again that the item is on screen).
    bar->show(true, false, false, true, false);
    Down(screentest::CentreOf(bar->GetButton(ActionBatch::kWin)));
    bar->SetVisible(false);
    Up(screentest::CentreOf(bar->GetButton(ActionBatch::kWin)));
    EXPECT_EQ(target.calls.size(), 2u);
    // Shown again but for a question already gone: the tap is dropped.
    bar->show(true, false, false, false, false);
    ++target.question;
    Tap(bar->GetButton(ActionBatch::kPung));
    EXPECT_EQ(target.calls.size(), 2u);
    // The missing-suit buttons replace the claim buttons.
    bar->showDingQue();
    EXPECT_FALSE(bar->GetButton(ActionBatch::kPass)->IsVisible());
    Tap(bar->GetButton(ActionBatch::kTiao));
    EXPECT_EQ(target.calls.back(), "suit 0 1");
}

TEST_F(PartsTest, ActionBarPauseKeepsTheVisibilityOfTheFirstPause) {
    FakeBarTarget target;
    ActionBatch* bar = Add(ActionBatch::create(&target));
    bar->onPause();
    bar->onResume();
    EXPECT_FALSE(bar->IsVisible());
    bar->show(true, false, false, false, false);
    bar->onPause();
    EXPECT_FALSE(bar->IsVisible());
    bar->onPause();
    bar->onResume();
    EXPECT_TRUE(bar->IsVisible());
}

// ---- Seat marks and the timer.

TEST_F(PartsTest, MissingSuitMarksShowTogetherAndActionMarksRestart) {
    MarkBatch* marks = Add(MarkBatch::create(0));
    for (std::uint8_t seat = 1; seat < 4; ++seat) marks->SetMarkDingQue(seat, seat - 1);
    for (int p = 0; p < 4; ++p) EXPECT_FALSE(marks->DingQueMark(p)->IsVisible()) << p;
    marks->SetMarkDingQue(0, 2);
    for (int p = 0; p < 4; ++p) EXPECT_TRUE(marks->DingQueMark(p)->IsVisible()) << p;
    EXPECT_EQ(marks->DingQueMark(1)->DisplayFrame()->name, "mark_wan.png");
    EXPECT_EQ(marks->DingQueMark(2)->DisplayFrame()->name, "mark_tiao.png");

    marks->SetMarkPerson(3, "美美", -12, "ico_2.png", USER_WOMAN);
    EXPECT_EQ(marks->ScoreLabel(3)->String(), "-12");
    marks->SetMarkAction(3, CLIENT_PENG);
    Advance(0.5);
    marks->SetMarkAction(3, CLIENT_MINGGANG_C);
    // The second mark starts afresh: big, with its own picture, one animation.
    EXPECT_FLOAT_EQ(marks->ActionMark(3)->Scale(), 4.0f);
    EXPECT_EQ(marks->ActionMark(3)->DisplayFrame()->name, "action_a_g.png");
    EXPECT_EQ(marks->ActionMark(3)->NumberOfRunningActions(), 1u);
    Advance(1.0);
    EXPECT_FALSE(marks->ActionMark(3)->IsVisibleOnScreen());
    const auto effects = Audio().EffectsPlayed();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].file.rfind("sound/woman/peng-", 0), 0u);
    EXPECT_EQ(effects[1].file.rfind("sound/woman/gang-", 0), 0u);
    // A pass has no mark and no voice.
    marks->SetMarkAction(3, CLIENT_CANCEL);
    EXPECT_EQ(Audio().EffectsPlayed().size(), 2u);
}

TEST_F(PartsTest, TimerPointsAtSeatsAndKeepsItsPointerForNoSeat) {
    Timer* timer = Add(Timer::timerWithFrameName("timer_bj.png"));
    timer->SetTime(30, 1);
    EXPECT_EQ(timer->Digits()->String(), "30");
    EXPECT_TRUE(timer->Pointer(1)->IsVisible());
    // No current seat yet (255): the pointers stay, nothing is read out of bounds.
    timer->SetTime(12, 255);
    EXPECT_EQ(timer->Digits()->String(), "12");
    EXPECT_TRUE(timer->Pointer(1)->IsVisible());
    for (int p : {0, 2, 3}) EXPECT_FALSE(timer->Pointer(p)->IsVisible());
    timer->SetChair(0);
    EXPECT_EQ(timer->Pointer(0)->DisplayFrame()->name, "timer_x.png");
    EXPECT_TRUE(timer->Pointer(0)->IsVisible());
}

}  // namespace
