// The table controller through whole hands and single steps: seeded hands
// played by autoplay through the touch path, the think time and the forced
// moves on the manual clock, and the faults of the table mended.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/Layer/TableTestSupport.h"
#include "Classes/Layer/GameShowCJ.h"
#include "tools/cli/Replay.h"

using namespace tabletest;

namespace {

// A label drawn on screen shows exactly this text.
bool TextShown(const std::string& text) {
    for (auto* label : screentest::FindAll<engine::Label>(nullptr, true)) {
        if (label->String() == text) return true;
    }
    return false;
}

struct HandCase {
    std::uint32_t seed;
    bool missingSuit;
    int level;  // its robots' strength and think time
};

class WholeHandTest : public TableTest, public ::testing::WithParamInterface<HandCase> {};

// Seat 0 played by autoplay to the result: at every turn of the human and at
// the end the screen agrees with the records; nothing refused, no hang; the
// replay file reaches the same records.
TEST_P(WholeHandTest, AutoplayPlaysToTheResultAndTheScreenFollowsTheRecords) {
    const HandCase hand = GetParam();
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("xuezhan-table-" + std::to_string(::getpid()) + "-" +
                                                  std::to_string(hand.seed) + (hand.missingSuit ? "-dq" : ""));
    std::filesystem::remove_all(folder);
    TableSession::Current().recordDir = folder.string();
    CommonFunction::CreatePlayersByGuan(hand.level, [n = hand.seed]() mutable { return n = n * 69069u + 1u; });
    GameDesk* desk = StartTable(hand.seed, hand.missingSuit, hand.level);
    ASSERT_NE(desk, nullptr);
    std::uint32_t checked = 0;
    int humanTurns = 0;
    const int limit = 60 * 60 * 20;  // twenty minutes of game time
    int frame = 0;
    for (; frame < limit && desk->State() != DESK_GAME_OVER; ++frame) {
        AutoFrame();
        const bool humanTurn = desk->State() == DESK_OUT_CARD && desk->Logic().m_nCurrentChair == 0;
        if (humanTurn && desk->CurrentQuestion() != checked) {
            checked = desk->CurrentQuestion();
            ++humanTurns;
            const std::string problems = CheckTable(*desk);
            ASSERT_TRUE(problems.empty()) << "seed " << hand.seed << " turn " << humanTurns << ": " << problems;
        }
    }
    ASSERT_EQ(desk->State(), DESK_GAME_OVER) << "seed " << hand.seed << ": the hand hung in state " << desk->State();
    EXPECT_EQ(desk->RefusedCommands(), 0) << "seed " << hand.seed;
    const std::string problems = CheckTable(*desk);
    EXPECT_TRUE(problems.empty()) << "seed " << hand.seed << " at the end: " << problems;
    EXPECT_GT(autoplay_.Decisions(), 0);
    // Every discard voiced once; every pung, kong and win voiced once.
    const VoiceCounts voices = CountVoices(Audio().EffectsPlayed());
    const VoiceCounts expected = ExpectedVoices(*desk);
    EXPECT_EQ(voices.tiles, expected.tiles) << "seed " << hand.seed;
    EXPECT_EQ(voices.pungs, expected.pungs) << "seed " << hand.seed;
    EXPECT_EQ(voices.kongs, expected.kongs) << "seed " << hand.seed;
    EXPECT_EQ(voices.wins, expected.wins) << "seed " << hand.seed;
    EXPECT_TRUE(desk->Menu()->GetResult()->IsVisibleOnScreen());

    // The replay of the recorded hand reaches the records of the table.
    std::ifstream in(folder / "hand-1.json");
    ASSERT_TRUE(in) << "no replay file";
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto scenario = replay::ParseScenario(text.str(), &error);
    ASSERT_TRUE(scenario) << error;
    CGameLogical replayed;
    replay::Play(*scenario, replayed, [](const replay::Json&) {});
    EXPECT_EQ(replay::DescribeState(replayed).dump(), replay::DescribeState(desk->Logic()).dump());
    std::filesystem::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Seeds, WholeHandTest,
                         ::testing::Values(HandCase{1, false, 1}, HandCase{2, false, 1}, HandCase{3, true, 1},
                                           HandCase{4, true, 5}, HandCase{5, false, 5}, HandCase{6, true, 9},
                                           HandCase{7, false, 9}, HandCase{8, true, 12}, HandCase{9, false, 12}));

}  // namespace

namespace {


struct ThinkCase {
    int level;
    int seconds;
};

class ThinkTimeTest : public TableTest, public ::testing::WithParamInterface<ThinkCase> {};

// The countdown shows 0 for one tick and the forced discard (the drawn
// tile) comes at the next: 31 ticks after the 30-second state began.
TEST_P(ThinkTimeTest, TheTimedOutDiscardThrowsTheDrawnTile) {
    const ThinkCase c = GetParam();
    GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 0, false, c.level);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 3));
    Advance(0.5);
    EXPECT_EQ(desk->Countdown(), c.seconds);
    EXPECT_TRUE(desk->TurnTimer()->IsVisible());
    Advance(c.seconds);
    EXPECT_EQ(desk->Countdown(), 0);
    EXPECT_EQ(desk->TurnTimer()->Digits()->String(), "0");
    EXPECT_TRUE(HumanMustDiscard());
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(TextShown("超时自动出牌"));
    Advance(1.0);
    ASSERT_EQ(Commands().size(), 1u);
    EXPECT_EQ(Commands()[0], (std::array<int, 3>{0, CLIENT_OUTCARD, 13}));
    // The player is told why a tile left the hand.
    EXPECT_TRUE(TextShown("超时自动出牌"));
    EXPECT_EQ(desk->Logic().GetTableCards(0)[0] == 3 || desk->Logic().m_OutCard.nCard == 3, true);
    EXPECT_EQ(Store().GetInt(settings_keys::kCountOutCardOverTime, 0), 1);
}

INSTANTIATE_TEST_SUITE_P(Levels, ThinkTimeTest, ::testing::Values(ThinkCase{1, 30}, ThinkCase{5, 15}));

// The human's discard, dragged or thrown by the timeout, comes while the
// previous seat's discard is still on the large display: at once, before
// any redraw, that one is in its discard area and the new one on display.
TEST_F(TableTest, TheDiscardBeforeTheHumansReachesItsAreaAtOnce) {
    for (const bool timeout : {false, true}) {
        SCOPED_TRACE(timeout ? "timed out" : "dragged");
        GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 0);
        // The first discard, then the three opponents', back to the human.
        ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 5));
        DragUp(desk->Hand()->DrawnTile());
        ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 10));
        ASSERT_EQ(desk->Logic().m_OutCard.nChair, 1) << "seat 1's discard is on offer";
        ASSERT_TRUE(CheckTable(*desk).empty()) << CheckTable(*desk);
        const std::size_t before = Commands().size();
        if (timeout) {
            ASSERT_TRUE(AdvanceUntil([&] { return Commands().size() > before; }, 40));
        } else {
            DragUp(desk->Hand()->DrawnTile());
        }
        ASSERT_EQ(Commands().size(), before + 1);
        EXPECT_EQ(desk->Logic().m_OutCard.nChair, 0);
        EXPECT_EQ(desk->Logic().GetNumTableCards(1), 1);
        // The next seat's draw (made by the rules engine with the discard)
        // is shown at the next tick; everything else agrees already.
        std::string problems;
        std::stringstream all(CheckTable(*desk));
        for (std::string part; std::getline(all, part, ';');) {
            if (part.find("wall shows") != std::string::npos || part.find("drawn tile shows") != std::string::npos)
                continue;
            if (part.find_first_not_of(' ') != std::string::npos) problems += part + ";";
        }
        EXPECT_EQ(problems, "");
    }
}

// After the human's win (a heavenly hand here), seat 3 and then seat 2 win
// on their first draws. At the usual pace each later win is held for a
// moment with its mark and a message naming the winner and the fan, the
// last one before the result covers the table; the quick finish (the
// settings dialog's box) plays the rest without holding.
TEST_F(TableTest, WinsAfterTheHumansAreShownForAMomentUnlessTheQuickFinishIsChosen) {
    const std::vector<std::uint8_t> wall =
        WallOf({"123456789m123s5s", "24689m2468p4678s", "777p888p999p111s2s", "111p222p333p444p6p"}, "5s", "6p2s");
    double usualSeconds = 0;
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick finish" : "usual pace");
        Store().SetBool(settings_keys::kQuickFinish, quick);
        GameDesk* desk = StartScripted(wall, 0);
        ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_MO_CHOOSE; }, 3));
        TapBar(ActionBatch::kWin);
        ASSERT_TRUE(desk->Logic().m_bHu[0]);
        // Each later win as the table shows it: the winner's mark and the message.
        auto said = [&](int seat) {
            return desk->Marks()->NameLabel(seat)->String() + "自摸 " +
                   std::to_string(desk->Logic().GetNumFan()[seat]) + "番";
        };
        int frames = 0;
        ASSERT_TRUE(AdvanceUntil(
            [&] { return ++frames, desk->Logic().m_bHu[3] && desk->Menu()->InfoMsgText() == said(3); }, 5));
        EXPECT_TRUE(TextShown(said(3)));
        EXPECT_TRUE(desk->Marks()->HuMark(3)->IsVisibleOnScreen());
        const int wallBefore = desk->Logic().m_nCountAllot;
        Advance(1.5);
        frames += 90;
        if (!quick) {
            EXPECT_EQ(desk->Logic().m_nCountAllot, wallBefore) << "the next seat drew while the win was shown";
        }
        ASSERT_TRUE(AdvanceUntil(
            [&] { return ++frames, desk->Logic().m_bHu[2] && desk->Menu()->InfoMsgText() == said(2); }, 5));
        if (!quick) {
            EXPECT_TRUE(TextShown(said(2)));
            EXPECT_TRUE(desk->Marks()->HuMark(2)->IsVisibleOnScreen());
            // The third win ends the hand: the result waits until it was seen.
            Advance(1.5);
            frames += 90;
            EXPECT_FALSE(desk->Menu()->GetResult()->IsVisibleOnScreen());
            EXPECT_TRUE(TextShown(said(2)));
        }
        ASSERT_TRUE(AdvanceUntil([&] { return ++frames, desk->Menu()->GetResult()->IsVisibleOnScreen(); }, 10));
        if (!quick) usualSeconds = frames / 60.0;
        else EXPECT_LT(frames / 60.0, usualSeconds - 2.0) << "the quick finish is no quicker";
    }
}

// The drawn boxes of the tiles on the table and in the hand.
std::vector<engine::Rect> TileBoxes(GameDesk* desk) {
    std::vector<engine::Rect> boxes;
    for (auto* card : screentest::FindAll<Card>(desk, true)) boxes.push_back(screentest::WorldBox(card));
    return boxes;
}

// The frame picture of a dialog: its drawn sprite whose picture path holds `name`.
engine::Rect FrameOf(engine::Node* dialog, const std::string& name) {
    for (auto* sprite : screentest::FindAll<engine::Sprite>(dialog, true)) {
        if (sprite->DisplayFrame() && sprite->DisplayFrame()->name.find(name) != std::string::npos)
            return screentest::WorldBox(sprite);
    }
    ADD_FAILURE() << "no frame " << name;
    return {};
}

// Where things sit on the table: the achievement popup hides no tile while
// the hand is played and stays off the result panel (its title) after it;
// the dialogs' buttons lie inside their frames; a balance of any length
// stays between the table's rim and the left seat's hand.
TEST_F(TableTest, PopupsButtonsAndTheBalanceStayInTheirPlaces) {
    Store().SetInt(settings_keys::kCoin, 123456);
    const std::vector<std::uint8_t> wall =
        WallOf({"123456789m123s5s", "24689m2468p4678s", "777p888p999p111s2s", "111p222p333p444p6p"}, "5s", "6p2s");
    GameDesk* desk = StartScripted(wall, 0);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_MO_CHOOSE; }, 3));

    // The balance: inside the rim (12 units of wood), left of the left hand.
    const engine::Rect coins = screentest::WorldBox(desk->CoinLabel());
    float leftHand = 1e9f;
    for (int t = 0; t < table_layout::kHandSprites; ++t) {
        const Card* card = desk->Table()->HandSprite(1, t);
        if (card->IsVisibleOnScreen()) leftHand = std::min(leftHand, screentest::WorldBox(card).MinX());
    }
    EXPECT_GE(coins.MinX(), 12.0f) << "剩余币 touches the table's edge: " << coins.MinX();
    EXPECT_LE(coins.MaxX(), leftHand);

    // A popup during play (the good-deal message at the deal comes this way).
    desk->Menu()->ShowCJMessage("您有幸发到好牌，努力做一把大胡吧！");
    for (int step = 0; step < 6; ++step) {
        Advance(0.5);
        ShowCJ* popup = desk->Menu()->GetShowCJ()->Popup();
        if (!popup->IsVisibleOnScreen()) continue;
        const engine::Rect box = screentest::WorldBox(popup);
        for (const engine::Rect& tile : TileBoxes(desk))
            EXPECT_FALSE(screentest::Overlap(box, tile)) << "the popup hides a tile at " << step * 0.5 << " s";
    }

    // The message dialog's buttons.
    desk->Menu()->ShowAddCoinMessage();
    GameMessage* message = desk->Menu()->GetMessage();
    ASSERT_TRUE(message->IsVisibleOnScreen());
    const engine::Rect messageFrame = FrameOf(message, "frame_message");
    for (auto* item : screentest::FindAll<engine::MenuItemSprite>(message, true))
        EXPECT_TRUE(screentest::Inside(screentest::WorldBox(item), messageFrame)) << "a dialog button sticks out";
    Tap(Button(message, "cancel.png"));
    ASSERT_FALSE(message->IsVisibleOnScreen());

    // The result panel: both buttons inside its frame, the popups of the
    // hand's achievements off the frame.
    ASSERT_EQ(desk->State(), DESK_MO_CHOOSE);
    TapBar(ActionBatch::kWin);
    ASSERT_TRUE(desk->Logic().m_bHu[0]);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->Menu()->GetResult()->IsVisibleOnScreen(); }, 20));
    GameResult* result = desk->Menu()->GetResult();
    const engine::Rect resultFrame = FrameOf(result, "frame_js");
    int buttons = 0;
    for (auto* item : screentest::FindAll<engine::MenuItemSprite>(result, true)) {
        ++buttons;
        EXPECT_TRUE(screentest::Inside(screentest::WorldBox(item), resultFrame)) << item->Name() << " sticks out";
    }
    EXPECT_EQ(buttons, 1 + (desk->Menu()->HasReplay(true) ? 2 : 0));  // 回放 and 复盘 with a replay
    int popups = 0;
    for (int step = 0; step < 12; ++step) {
        Advance(0.5);
        ShowCJ* popup = desk->Menu()->GetShowCJ()->Popup();
        if (!popup->IsVisibleOnScreen()) continue;
        ++popups;
        EXPECT_FALSE(screentest::Overlap(screentest::WorldBox(popup), resultFrame)) << "the popup covers the title";
        EXPECT_TRUE(screentest::Inside(screentest::WorldBox(popup), {0, 0, 1138, 640}));
    }
    EXPECT_GT(popups, 0) << "the heavenly hand earned no achievement to show";
}

TEST_F(TableTest, TheMissingSuitChoiceWaitsForeverAndItsMarksShowTogether) {
    GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 1, true);
    Advance(45);
    // The countdown ran down to 0 and stays; the hand has not started.
    EXPECT_EQ(desk->State(), DESK_DINGQUE);
    EXPECT_EQ(desk->Countdown(), 0);
    EXPECT_FALSE(desk->TurnTimer()->IsVisible());
    EXPECT_EQ(desk->Logic().sysPhase, PhaseDingQue);
    EXPECT_FALSE(desk->Hand()->DrawnTile()->IsVisible());
    EXPECT_FALSE(Log().Contains("Timer::SetChair: no seat 255; the pointers stay"));
    // The computer seats have declared; no mark shows before the human has.
    for (int p = 0; p < 4; ++p) EXPECT_FALSE(desk->Marks()->DingQueMark(p)->IsVisible()) << p;
    EXPECT_TRUE(desk->Bar()->GetButton(ActionBatch::kWan)->IsVisibleOnScreen());
    TapBar(ActionBatch::kWan);
    for (int p = 0; p < 4; ++p) EXPECT_TRUE(desk->Marks()->DingQueMark(p)->IsVisible()) << p;
    // Tiles of the missing suit are the only ones the human may throw.
    EXPECT_EQ(desk->Hand()->Tile(0)->Color(), MyCardsBatch::kTinted);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->TurnTimer()->IsVisible(); }, 3));
    EXPECT_TRUE(AdvanceUntil([&] { return desk->Logic().GetNumTableCards(1) > 0 || desk->Logic().m_OutCard.nChair == 1; }, 3));
}

// After the human's own draw with a concealed kong: the bar offers pass, a
// disabled pung, the kong and a disabled win; letting the time run out gives
// the kong up and starts a fresh think time for the discard.
TEST_F(TableTest, AnOfferAfterTheDrawTimesOutIntoAFreshThinkTime) {
    GameDesk* desk = StartScripted(HumanDeals("555s5m9s5p1p4p6p7p8p9p1m", "5s"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_MO_CHOOSE; }, 3));
    ActionBatch* bar = desk->Bar();
    EXPECT_TRUE(bar->IsVisibleOnScreen());
    EXPECT_TRUE(bar->GetButton(ActionBatch::kPass)->IsEnabled());
    EXPECT_FALSE(bar->GetButton(ActionBatch::kPung)->IsEnabled());
    EXPECT_TRUE(bar->GetButton(ActionBatch::kKong)->IsEnabled());
    EXPECT_FALSE(bar->GetButton(ActionBatch::kWin)->IsEnabled());
    Advance(31);
    EXPECT_TRUE(HumanMustDiscard());
    EXPECT_FALSE(bar->IsVisibleOnScreen());
    EXPECT_GE(desk->Countdown(), 29);
    EXPECT_TRUE(Commands().empty());
}

TEST_F(TableTest, TheKongPickOffersOnlyTheCandidatesAndDeclaresThePickedOne) {
    GameDesk* desk = StartScripted(HumanDeals("5555s555p5m9s1p4p6p7p", "5p"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_MO_CHOOSE; }, 3));
    const std::string hint = "可杠的牌不止一张：把要杠的牌拖上去";
    EXPECT_FALSE(TextShown(hint));
    TapBar(ActionBatch::kKong);
    ASSERT_EQ(desk->State(), DESK_MO_GANG);
    // The pick is explained on screen, for as long as it lasts.
    Advance(10);
    EXPECT_TRUE(TextShown(hint));
    std::vector<int> enabled;
    for (MyCard* tile : desk->Hand()->EnabledTiles()) enabled.push_back(tile->GetCardValue());
    EXPECT_EQ(Sorted(std::vector<std::uint8_t>(enabled.begin(), enabled.end())),
              (std::vector<std::uint8_t>{13, 13, 13, 13, 22, 22, 22, 22}));
    // A tinted tile cannot be picked.
    DragUp(desk->Hand()->Tile(0));
    EXPECT_EQ(desk->State(), DESK_MO_GANG);
    MyCard* fivePin = desk->Hand()->DrawnTile();
    DragUp(fivePin);
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(Commands()[0], (std::array<int, 3>{0, CLIENT_ANGANG, 22}));
    // Three backs and the face on top; the replacement is drawn at once.
    EXPECT_EQ(desk->Logic().GetStandCard()[0].nStandType[0], STAND_AN_GANG);
    EXPECT_TRUE(CheckTable(*desk).empty()) << CheckTable(*desk);
    EXPECT_TRUE(desk->State() == DESK_OUT_CARD || desk->State() == DESK_MO_CHOOSE);
    EXPECT_EQ(CountVoices(Audio().EffectsPlayed()).kongs, 1);
    EXPECT_FALSE(TextShown(hint)) << "the hint outlives the pick";
}

// Only kongs the rules engine takes are offered: four of the missing suit are no kong.
TEST_F(TableTest, KongsOfTheMissingSuitAreNotOffered) {
    {
        GameDesk* desk = StartScripted(HumanDeals("5555s55m9p5p1p4p6p7p8p", "9s"), 0, true);
        TapBar(ActionBatch::kTiao);
        ASSERT_TRUE(AdvanceUntil([&] { return desk->State() != DESK_DINGQUE && desk->State() != DESK_START; }, 4));
        EXPECT_TRUE(HumanMustDiscard());
        EXPECT_FALSE(desk->Bar()->IsVisibleOnScreen());
    }
    // With one valid candidate left the kong is declared at once.
    GameDesk* desk = StartScripted(HumanDeals("5555s555p5m9s1p4p6p7p", "5p"), 0, true);
    TapBar(ActionBatch::kTiao);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_MO_CHOOSE; }, 4));
    TapBar(ActionBatch::kKong);
    EXPECT_NE(desk->State(), DESK_MO_GANG);
    EXPECT_EQ(Commands().back(), (std::array<int, 3>{0, CLIENT_ANGANG, 22}));
    EXPECT_EQ(desk->RefusedCommands(), 0);
}

// A kong pick released after its timeout chooses nothing in the next turn,
// and the timeout replays no earlier mark or voice.
TEST_F(TableTest, AKongPickReleasedAfterTheTimeoutChoosesNothing) {
    GameDesk* desk = StartScripted(HumanDeals("5555s555p5m9s1p4p6p7p", "5p"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_MO_CHOOSE; }, 3));
    TapBar(ActionBatch::kKong);
    ASSERT_EQ(desk->State(), DESK_MO_GANG);
    MyCard* tile = desk->Hand()->DrawnTile();
    const engine::Vec2 from = screentest::CentreOf(tile);
    const engine::Vec2 above{from.x, tile->BoundingBox().MaxY() + 60};
    Down(from);
    Move(above);
    Advance(33);
    ASSERT_TRUE(HumanMustDiscard());
    Up(above);
    EXPECT_EQ(Commands(), (std::vector<std::array<int, 3>>{{0, CLIENT_CANCEL, 0}}));
    EXPECT_TRUE(HumanMustDiscard());
    const VoiceCounts voices = CountVoices(Audio().EffectsPlayed());
    EXPECT_EQ(voices.kongs + voices.pungs + voices.wins + voices.tiles, 0);
}

// A win button held down across the timeout sends nothing when released:
// no win given up and then claimed, no false win.
TEST_F(TableTest, AButtonHeldAcrossTheTimeoutDoesNothing) {
    GameDesk* desk = StartScripted(HumanDeals("555s999s111p234p9p", "9p"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_MO_CHOOSE; }, 3));
    ASSERT_TRUE(desk->Bar()->GetButton(ActionBatch::kWin)->IsEnabled());
    const engine::Vec2 win = screentest::CentreOf(desk->Bar()->GetButton(ActionBatch::kWin));
    Down(win);
    Advance(31);
    ASSERT_TRUE(HumanMustDiscard());
    Up(win);
    EXPECT_TRUE(Commands().empty());
    EXPECT_EQ(desk->Logic().GetHuFalseCount(0), 0);
    EXPECT_TRUE(HumanMustDiscard());
    // Tapped in time, the same offer wins.
    GameDesk* again = StartScripted(HumanDeals("555s999s111p234p9p", "9p"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return again->State() == DESK_MO_CHOOSE; }, 3));
    TapBar(ActionBatch::kWin);
    EXPECT_EQ(Commands(), (std::vector<std::array<int, 3>>{{0, CLIENT_HU, 0}}));
    ASSERT_TRUE(AdvanceUntil([&] { return again->Marks()->HuMark(0)->IsVisible(); }, 3));
    EXPECT_EQ(Store().GetBool(CommonFunction::GetChengJiu(4).szKey, false), true);  // heavenly win
}

// The claim loop: after the last computer answer resolves the claims, the
// seat that has drawn meanwhile is not sent a claim answer; its own kong
// comes at the next tick.
TEST_F(TableTest, TheSeatThatDrewAfterTheClaimsIsAskedAtTheNextTick) {
    const std::vector<std::uint8_t> wall =
        WallOf({"2468s367p3579m24p", "2468m23459s1679p", "11234567789m12p", "246m13579s55589p"}, "1m", "5p");
    GameDesk* desk = StartScripted(wall, 0);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 3));
    DragUp(desk->Hand()->DrawnTile());
    ASSERT_TRUE(AdvanceUntil([&] { return Commands().size() >= 3; }, 4));
    const auto commands = Commands();
    EXPECT_EQ(commands[0], (std::array<int, 3>{0, CLIENT_OUTCARD, 13}));
    EXPECT_EQ(commands[1], (std::array<int, 3>{2, CLIENT_CANCEL, 0}));  // ready: the pung is passed
    EXPECT_EQ(commands[2], (std::array<int, 3>{3, CLIENT_ANGANG, 22}));  // its own kong, not a claim answer
    EXPECT_EQ(desk->RefusedCommands(), 0);
    EXPECT_EQ(desk->Logic().GetStandCard()[3].nStandType[0], STAND_AN_GANG);
}

// Refused commands: the state and countdown come back and the screen is
// redrawn from the records; a computer seat's refused kong ends in a discard.
TEST_F(TableTest, RefusedCommandsRestoreTheTable) {
    GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 3));
    Advance(3.5);
    const int countdown = desk->Countdown();
    desk->Action_ChooseOutCard(0, 3, 14);  // no tile has index 14
    EXPECT_EQ(desk->RefusedCommands(), 1);
    EXPECT_TRUE(HumanMustDiscard());
    EXPECT_EQ(desk->Countdown(), countdown);
    EXPECT_TRUE(CheckTable(*desk).empty()) << CheckTable(*desk);
    EXPECT_EQ(CountVoices(Audio().EffectsPlayed()).tiles, 0);
    DragUp(desk->Hand()->DrawnTile());
    ASSERT_EQ(Commands().back(), (std::array<int, 3>{0, CLIENT_OUTCARD, 13}));
    // Seat 3 draws; a kong it cannot make is not sent, and it discards instead.
    ASSERT_TRUE(AdvanceUntil([&] { return desk->State() == DESK_OUT_CARD && desk->Logic().m_nCurrentChair == 3; }, 3));
    desk->Action_ChooseMoGCard(3, 0, 0);
    EXPECT_EQ(Commands().back()[0], 3);
    EXPECT_EQ(Commands().back()[1], CLIENT_OUTCARD);
    EXPECT_NE(desk->Logic().m_nCurrentChair, 3);
}

// The early-win achievement reads the wall when the win is sent (63 here),
// not after the next seat has drawn (64); the previous discard is not
// voiced again after the self-drawn win.
TEST_F(TableTest, AnEarlyWinCountsTheWallWhenTheWinIsSent) {
    // Nobody can claim anything on the way: the opponents hold scattered singles.
    const std::vector<std::uint8_t> wall = WallOf(
        {"123456789m123s5s", "13579m2468s2468p", "147m369m147s147p2p", "2468m1379s13579p"}, "8p", "9s6s8s5p3p4p6p9p7s5s");
    GameDesk* desk = StartScripted(wall, 2);
    int winWall = -1;
    for (int step = 0; step < 6 && winWall < 0; ++step) {
        ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard() || desk->State() == DESK_MO_CHOOSE; }, 10))
            << "step " << step << " state " << desk->State();
        if (desk->State() == DESK_MO_CHOOSE) {
            winWall = desk->Logic().m_nCountAllot;
            TapBar(ActionBatch::kWin);
        } else {
            DragUp(desk->Hand()->DrawnTile());
        }
    }
    ASSERT_EQ(winWall, 63);
    ASSERT_TRUE(AdvanceUntil([&] { return desk->Marks()->HuMark(0)->IsVisible(); }, 3));
    EXPECT_EQ(desk->RefusedCommands(), 0);
    EXPECT_TRUE(Store().GetBool(CommonFunction::GetChengJiu(30).szKey, false));
    EXPECT_TRUE(Store().GetBool(CommonFunction::GetChengJiu(1).szKey, false));
    EXPECT_EQ(desk->Menu()->InfoMsgText(), "您先胡了！\n牌局继续，剩余玩家血战到底！");
    EXPECT_EQ(desk->Marks()->HuMark(0)->DisplayFrame()->name, "mark_zimo.png");
    Advance(2);
    EXPECT_EQ(CountVoices(Audio().EffectsPlayed()).tiles, ExpectedVoices(*desk).tiles);
    EXPECT_TRUE(CheckTable(*desk).empty()) << CheckTable(*desk);
}

// Two seats win on one discard of the human: the tile shows once, with the
// first winner; the human earns the deal-in achievement; the message counts both.
TEST_F(TableTest, TwoWinnersOnOneDiscardShowTheTileOnce) {
    std::ifstream in(std::string(XUEZHAN_FIXTURES) + "/replay/two_winners_one_discard.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto scenario = replay::ParseScenario(text.str(), &error);
    ASSERT_TRUE(scenario && scenario->wall) << error;
    GameDesk* desk = StartScripted(std::vector<std::uint8_t>(scenario->wall->begin(), scenario->wall->end()), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 3));
    DragUp(desk->Hand()->DrawnTile());
    ASSERT_TRUE(AdvanceUntil([&] { return desk->Marks()->HuMark(1)->IsVisible(); }, 3));
    const CGameLogical& logic = desk->Logic();
    ASSERT_TRUE(logic.m_bHu[1] && logic.m_bHu[3]);
    EXPECT_TRUE(desk->Table()->DrawnSlot(1)->IsVisible());
    EXPECT_FALSE(desk->Table()->DrawnSlot(3)->IsVisible());
    for (int p = 0; p < 4; ++p) EXPECT_FALSE(desk->Table()->LargeDiscard(p)->IsVisible());
    EXPECT_TRUE(CheckTable(*desk).empty()) << CheckTable(*desk);
    EXPECT_TRUE(Store().GetBool(CommonFunction::GetChengJiu(3).szKey, false));
    EXPECT_EQ(desk->Menu()->InfoMsgText(), "有2家先胡了！\n牌局继续，血战到底！");
    EXPECT_EQ(CountVoices(Audio().EffectsPlayed()).wins, 2);
}

// The good-deal message is longer than an achievement's name: shown whole.
TEST_F(TableTest, TheGoodDealMessageShowsWhole) {
    Store().SetBool(settings_keys::kGoodCard, true);
    StartTable(3, false);
    Advance(0.2);
    bool found = false;
    for (engine::Label* label : screentest::FindAll<engine::Label>(nullptr, true))
        found = found || label->String() == GameDesk::kGoodDealMessage;
    EXPECT_TRUE(found);
    EXPECT_FALSE(Store().GetBool(settings_keys::kGoodCard, true));
    // Until a result is shown, the next table deals plainly: a table left
    // before its result brings no feature hand.
    EXPECT_FALSE(Store().GetBool(settings_keys::kContinueSet, true));
}

// A dialog over the table holds it: no think time runs, no tile lifts, the
// table's buttons do nothing.
TEST_F(TableTest, DialogsOverTheTableAreModal) {
    GameDesk* desk = StartScripted(HumanDeals(kDullHand, "4m"), 0);
    ASSERT_TRUE(AdvanceUntil([&] { return HumanMustDiscard(); }, 3));
    Advance(0.5);
    Tap(desk->CoinItem());
    ASSERT_TRUE(desk->Menu()->IsModalOpen());
    const int countdown = desk->Countdown();
    Advance(5);
    EXPECT_EQ(desk->Countdown(), countdown);
    Tap(desk->Hand()->Tile(3));
    EXPECT_FALSE(desk->Hand()->Tile(3)->IsLifted());
    const MessageType open = desk->Menu()->GetMessage()->GetMessageType();
    Tap(desk->GoodCardsItem());
    EXPECT_EQ(desk->Menu()->GetMessage()->GetMessageType(), open);
    EXPECT_TRUE(Commands().empty());
}

}  // namespace
