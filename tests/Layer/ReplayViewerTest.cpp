// The replay viewer over the table: opened from the result panel on the hand
// just played and from the pause menu on the last finished hand of the
// history; at every step the table's drawing parts show exactly the records
// of that step with every hand open, the last step reaches the table's own
// records, stepping back shows each step as it was, playing at 4× reaches the
// end on the frame's time, and closing brings back what it was opened from.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Classes/Data/HandHistory.h"
#include "Classes/Layer/GamePause.h"
#include "Classes/Layer/ReplayViewer.h"
#include "tests/Layer/TableTestSupport.h"
#include "tests/engine/common/EngineTestSupport.h"
#include "tools/cli/Replay.h"

namespace {

using engine::KeyCode;
using namespace tabletest;

class ReplayViewerTest : public TableTest {
protected:
    // Autoplay plays the hand to its result panel.
    GameDesk* PlayToResult(std::uint32_t seed, bool missingSuit) {
        GameDesk* desk = StartTable(seed, missingSuit);
        for (int frame = 0; frame < 60 * 60 * 20 && !desk->Menu()->GetResult()->IsVisible(); ++frame) AutoFrame();
        EXPECT_TRUE(desk->Menu()->GetResult()->IsVisible()) << "seed " << seed;
        return desk;
    }
    void Press(KeyCode code) { Director().DispatchKey(code); }

    // What the viewer shows against the records of its step: every tile once,
    // where the records hold it, and no concealed tile drawn as a back.
    static std::string Check(const ReplayViewer& viewer) {
        const HandReplay& replay = *viewer.Replay();
        std::string problems = CheckTableParts(replay.Logic(), viewer.Table(), viewer.Hand(),
                                               replay.DisplayedPlayers(), replay.OfferOnTable());
        for (int p = 1; p <= 3; ++p) {
            for (int t = 0; t < table_layout::kHandSprites; ++t) {
                const Card* card = viewer.Table()->HandSprite(p, t);
                if (card->IsVisibleOnScreen() && TileOfFrame(card) == 255)
                    problems += "position " + std::to_string(p) + " hides tile " + std::to_string(t) + "; ";
            }
            const Card* drawn = viewer.Table()->DrawnSlot(p);
            if (drawn->IsVisibleOnScreen() && TileOfFrame(drawn) == 255)
                problems += "position " + std::to_string(p) + " hides its drawn tile; ";
        }
        return problems;
    }
    // Every tile picture the viewer draws, with its place: two steps look
    // alike exactly when these agree.
    static std::string Picture(ReplayViewer* viewer) {
        std::ostringstream out;
        for (Card* card : screentest::FindAll<Card>(viewer, true)) {
            const engine::Vec2 at = card->ConvertToWorldSpace({0, 0});
            out << (card->DisplayFrame() ? card->DisplayFrame()->name : "-") << '@' << int(at.x) << ',' << int(at.y)
                << ' ';
        }
        for (int p = 0; p < 4; ++p)
            out << viewer->Marks()->HuMark(p)->IsVisible() << viewer->Marks()->DingQueMark(p)->IsVisible();
        return out.str();
    }
    void Shoot(const std::string& name) {
        const char* dir = std::getenv("XUEZHAN_SHOT_DIR");
        if (!dir || !HasRunner()) return;
        Runner().Render();
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(Runner().SaveScreenshot(std::string(dir) + "/" + name + ".png"));
    }
};

TEST_F(ReplayViewerTest, TheHandJustPlayedFromTheResultPanelStepByStep) {
    if (std::getenv("XUEZHAN_SHOT_DIR")) Runner();
    GameDesk* desk = PlayToResult(7, true);
    ASSERT_TRUE(desk->Menu()->GetResult()->IsVisible());
    engine::MenuItemSprite* replayButton = Button(desk->Menu()->GetResult(), "replay_result.png");
    ASSERT_NE(replayButton, nullptr);
    Shoot("result_panel_replay_button");
    Tap(replayButton);
    ReplayViewer* viewer = desk->Replay();
    ASSERT_TRUE(viewer && viewer->IsOpen());
    EXPECT_TRUE(desk->Menu()->IsModalOpen());
    int taken = 0;
    const nlohmann::json record = nlohmann::json::parse(desk->Recorder().ToJson(desk->Logic()));
    taken = static_cast<int>(record["commands"].size() - record["refused_commands"].size());
    ASSERT_EQ(viewer->StepCount(), taken);
    ASSERT_GT(taken, 20);
    EXPECT_EQ(viewer->Step(), 0);
    Shoot("replay_deal");

    // Forward by the right key: each step shows its own records.
    std::vector<std::string> pictures;
    for (int step = 0;; ++step) {
        ASSERT_EQ(viewer->Step(), step);
        const std::string problems = Check(*viewer);
        ASSERT_TRUE(problems.empty()) << "step " << step << " (" << viewer->StepText() << "): " << problems;
        pictures.push_back(Picture(viewer));
        if (step == taken) break;
        if (step == 12) Shoot("replay_step_12");
        Press(KeyCode::Right);
    }
    Press(KeyCode::Right);  // nothing past the end
    EXPECT_EQ(viewer->Step(), taken);
    EXPECT_EQ(viewer->Replay()->Refused(), 0);
    Shoot("replay_end");
    // The last step holds the table's own records.
    const CGameLogical& mine = viewer->Replay()->Logic();
    const CGameLogical& table = desk->Logic();
    EXPECT_EQ(mine.sysPhase, PhaseSetOver);
    for (int seat = 0; seat < GAME_PLAYER; ++seat) {
        EXPECT_EQ(mine.GetScore()[seat].lScore, table.GetScore()[seat].lScore) << seat;
        EXPECT_EQ(mine.GetHuCurt()[seat].nState, table.GetHuCurt()[seat].nState) << seat;
        EXPECT_EQ(std::memcmp(&mine.GetPlayerData()[seat], &table.GetPlayerData()[seat], sizeof(PLAYER_DATA)), 0)
            << seat;
    }
    // Back by the left key, all the way: each step looks as it did on the way forward.
    for (int step = taken - 1; step >= 0; --step) {
        Press(KeyCode::Left);
        ASSERT_EQ(viewer->Step(), step);
        ASSERT_EQ(Picture(viewer), pictures[step]) << "step " << step;
    }
    Press(KeyCode::Left);
    EXPECT_EQ(viewer->Step(), 0);

    // Space plays; at 4× a step takes a quarter second of the frame's time.
    Tap(Button(viewer, "replay_x4.png"));
    EXPECT_EQ(viewer->Speed(), 4);
    Press(KeyCode::Space);
    EXPECT_TRUE(viewer->IsPlaying());
    Advance(10.0);
    EXPECT_NEAR(viewer->Step(), 40, 1);
    Shoot("replay_playing");
    Press(KeyCode::Space);
    const int paused = viewer->Step();
    Advance(2.0);
    EXPECT_EQ(viewer->Step(), paused);
    Tap(Button(viewer, "replay_play.png"));
    Advance(taken * ReplayViewer::kSecondsPerStep / 4);
    EXPECT_EQ(viewer->Step(), taken);
    EXPECT_FALSE(viewer->IsPlaying());
    EXPECT_EQ(Picture(viewer), pictures[taken]);

    // Keys meant for the table do nothing under the viewer; Escape closes it.
    Press(KeyCode::Enter);
    EXPECT_TRUE(desk->Menu()->GetResult()->IsVisible());
    Press(KeyCode::Escape);
    EXPECT_FALSE(viewer->IsOpen());
    EXPECT_FALSE(viewer->IsVisible());
    EXPECT_TRUE(desk->Menu()->GetResult()->IsVisible());
    Shoot("replay_closed");
    // The panel's own buttons work again.
    Tap(Button(desk->Menu()->GetResult(), "return.png"));
    EXPECT_FALSE(desk->Menu()->GetResult()->IsVisible());
}

TEST_F(ReplayViewerTest, ThePauseMenuReplaysTheLastFinishedHandOfTheHistory) {
    if (std::getenv("XUEZHAN_SHOT_DIR")) Runner();
    enginetest::TempDir dir;
    const std::filesystem::path folder = dir.Path() / "history";
    TableSession::Current().historyDir = folder.string();
    // No finished hand yet: the button is there, disabled.
    GameDesk* desk = StartTable(5, false);
    desk->Menu()->Pause();
    engine::MenuItem* button = desk->Menu()->GetPause()->ReplayButton();
    ASSERT_TRUE(button->IsVisibleOnScreen());
    EXPECT_FALSE(button->IsEnabled());
    Shoot("pause_replay_disabled");
    Tap(button);
    EXPECT_EQ(desk->Replay(), nullptr);
    desk->Menu()->GetPause()->menuResumeCallback();

    PlayToResult(5, false);
    const HandHistory history(folder);
    ASSERT_EQ(history.Numbers(), std::vector<int>{1});
    const std::optional<HandRecord> kept = history.Load(1);
    ASSERT_TRUE(kept.has_value());
    EXPECT_TRUE(kept->finished);
    // A newer file that does not parse is passed over.
    std::ofstream(history.PathOf(2)) << "{\"wall\": ";

    // The next hand, paused at its start.
    const int dealt = TableSession::Current().handsDealt;
    Tap(Button(Desk()->Menu()->GetResult(), "return.png"));
    ASSERT_NE(Button(Desk()->Menu(), "start2.png"), nullptr);
    Tap(Button(Desk()->Menu(), "start2.png"));
    ASSERT_TRUE(AdvanceUntil([&] { return TableSession::Current().handsDealt == dealt + 1 && Desk(); }, 10));
    desk = Desk();
    desk->Menu()->Pause();
    const int wallPosition = desk->Logic().m_nCountAllot;
    ASSERT_TRUE(Director().IsPaused());
    button = desk->Menu()->GetPause()->ReplayButton();
    ASSERT_TRUE(button->IsEnabled());
    Shoot("pause_replay");
    Tap(button);
    ReplayViewer* viewer = desk->Replay();
    ASSERT_TRUE(viewer && viewer->IsOpen());
    EXPECT_EQ(viewer->StepCount(), static_cast<int>(kept->commands.size()));
    EXPECT_TRUE(Log().Contains("HandHistory: " + history.PathOf(2).string() + " skipped: the file is not valid JSON"));
    // It plays on the frame's time while the game stays paused under it.
    Press(KeyCode::Space);
    Advance(3.0);
    EXPECT_NEAR(viewer->Step(), 3, 1);
    EXPECT_TRUE(Check(*viewer).empty()) << Check(*viewer);
    EXPECT_TRUE(Director().IsPaused());
    Shoot("replay_over_pause");
    EXPECT_EQ(desk->Logic().m_nCountAllot, wallPosition);  // the paused hand has not moved on
    // The back key closes it: the pause menu again, still paused.
    Director().DispatchBackKey();
    EXPECT_FALSE(viewer->IsOpen());
    EXPECT_TRUE(desk->Menu()->GetPause()->IsVisible());
    EXPECT_TRUE(Director().IsPaused());
    Director().DispatchBackKey();
    EXPECT_FALSE(desk->Menu()->GetPause()->IsVisible());
    EXPECT_FALSE(Director().IsPaused());
}

// Two winners on one discard: only the first shows the tile, the viewer
// shows every tile exactly once at every step (a refused command included).
TEST_F(ReplayViewerTest, TwoWinnersOnOneDiscardShowTheTileOnce) {
    std::ifstream in(std::string(XUEZHAN_FIXTURES) + "/replay/two_winners_one_discard.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const std::optional<replay::Scenario> scenario = replay::ParseScenario(text.str(), &error);
    ASSERT_TRUE(scenario && scenario->wall) << error;
    HandRecord record;
    record.dealer = static_cast<std::uint8_t>(scenario->dealer);
    record.wall = *scenario->wall;
    for (const replay::Command& c : scenario->commands)
        record.commands.push_back({std::uint8_t(c.seat), std::uint8_t(c.command), std::uint8_t(c.byte0)});

    auto scene = std::make_unique<engine::Scene>();
    ReplayViewer* viewer = scene->AddChild(ReplayViewer::create());
    Run(std::move(scene));
    viewer->Open(record, nullptr);
    int winCalls = 0;
    while (!viewer->Replay()->AtEnd()) {
        const int before = viewer->Step();
        viewer->StepForward();
        ASSERT_EQ(viewer->Step(), before + 1);
        ASSERT_TRUE(Check(*viewer).empty()) << "step " << viewer->Step() << ": " << Check(*viewer);
        for (const HandReplay::Call& call : viewer->Replay()->Calls()) winCalls += call.command == CLIENT_HU;
    }
    EXPECT_EQ(winCalls, 2);
    EXPECT_EQ(viewer->Replay()->Refused(), 1);  // seat 2's false win
    int winners = 0, showing = 0;
    for (const PLAYER_DATA& player : viewer->Replay()->DisplayedPlayers()) {
        if (player.nState != PLAYER_HU) continue;
        ++winners;
        showing += player.nMoCard != INVALID_CARD;
    }
    EXPECT_EQ(winners, 2);
    EXPECT_EQ(showing, 1);
}

// The controls and captions stand in the middle of the table, clear of
// every place a tile can be drawn in (each discard slot, meld, hand, wall and
// large display), even with the longest caption a step can have.
TEST_F(ReplayViewerTest, TheControlsStandClearOfEveryTilePlace) {
  for (const bool large : {false, true}) {
    SCOPED_TRACE(large ? "large tiles" : "usual tiles");
    Store().SetBool(settings_keys::kLargeTiles, large);
    HandRecord record;
    for (int i = 0; i < ALL_CARD_COUNT; ++i) record.wall[i] = static_cast<std::uint8_t>(i / 4);
    auto scene = std::make_unique<engine::Scene>();
    ReplayViewer* viewer = scene->AddChild(ReplayViewer::create());
    Run(std::move(scene));
    viewer->Open(record, nullptr);
    auto box = [](const engine::Node* node) {
        const engine::Size size = node->ContentSize();
        return node->NodeToWorldTransform().ApplyRect({0, 0, size.width, size.height});
    };
    std::vector<engine::Rect> places;
    const DeskCardsBatch* table = viewer->Table();
    for (int p = 0; p < 4; ++p) {
        for (int i = 0; i < table_layout::kWallSprites; ++i) places.push_back(box(table->WallSprite(p, i)));
        for (int j = 0; j < table_layout::kMeldSprites; ++j) places.push_back(box(table->MeldSprite(p, j)));
        for (int q = 0; q < table_layout::kDiscardSlots; ++q) places.push_back(box(table->DiscardSlot(p, q)));
        places.push_back(box(table->LargeDiscard(p)));
    }
    for (int p = 1; p <= 3; ++p) {
        for (int t = 0; t < table_layout::kHandSprites; ++t) places.push_back(box(table->HandSprite(p, t)));
        places.push_back(box(table->DrawnSlot(p)));
    }
    for (MyCard* tile : screentest::FindAll<MyCard>(viewer->Hand(), true)) places.push_back(box(tile));
    // The longest caption: the largest step numbers, a long name, a kong, the end.
    engine::Label* caption = viewer->StepLabel();
    caption->SetString("第 188/188 步  欧阳无敌大侠 补杠 九万  (终局)");
    std::vector<const engine::Node*> controls;
    for (auto* item : screentest::FindAll<engine::MenuItemSprite>(viewer)) controls.push_back(item);
    controls.push_back(caption);
    controls.push_back(viewer->TitleLabel());
    ASSERT_EQ(controls.size(), 13u);  // eight buttons, the review's three, two captions
    for (const engine::Node* control : controls) {
        const engine::Rect mine = box(control);
        for (const engine::Rect& place : places)
            EXPECT_FALSE(mine.Intersects(place))
                << control->Name() << " at " << mine.MinX() << "," << mine.MinY() << " overlaps a tile place at "
                << place.MinX() << "," << place.MinY();
    }
  }
}

}  // namespace
