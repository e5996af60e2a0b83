// Scripted input and the scene dump on a small scene of the engine's own
// parts: every step kind, the failures a script reports, and the dump's
// fields.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/backend/SceneDump.h"
#include "engine/backend/ScriptRunner.h"
#include "engine/scene/SceneGraph.h"
#include "tests/engine/common/EngineTestSupport.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::SolidSprite;
using enginetest::TempDir;
using nlohmann::json;

namespace {

// A game class as the game would name it.
class Tile : public Sprite {
public:
    // Scripts and dumps find a node by this string and not by its C++ type, so the tests target
    // tiles as {"class": "MyCard"}.
    std::string_view ClassName() const override { return "MyCard"; }
};

// Records every touch and key it gets, at whole design coordinates.
class Board : public Layer {
public:
    // The journal is borrowed: the fixture owns the vector, and the board appends to it from its
    // input callbacks.
    explicit Board(std::vector<std::string>* journal) : journal_(journal) {
        SetTouchEnabled(true);
        SetKeypadEnabled(true);
        SetTouchPriority(10);  // after the menu
    }
    // Log answers true for whatever touch comes, so the board claims each one offered to it and
    // then gets its moves and its end or cancel.
    bool OnTouchBegan(Touch& t) override { return Log("began", t); }
    void OnTouchMoved(Touch& t) override { Log("moved", t); }
    void OnTouchEnded(Touch& t) override { Log("ended", t); }
    void OnTouchCancelled(Touch& t) override { Log("cancelled", t); }
    void OnKeyBackClicked() override { journal_->push_back("back"); }
    void OnKeyMenuClicked() override { journal_->push_back("menu"); }
    // Takes the keyboard keys but Escape, which then comes as the back key.
    bool OnKeyPressed(KeyCode code) override {
        journal_->push_back("key " + std::to_string(static_cast<int>(code)));
        // Escape therefore leaves two entries, "key 6" from this method and then "back" from
        // OnKeyBackClicked; the other keys leave one.
        return code != KeyCode::Escape;
    }
    std::string_view ClassName() const override { return "BoardLayer"; }

private:
    // Rounding to whole numbers with %.0f keeps small float errors of the coordinate conversion
    // out of the string comparison. A touch at (20, 30) gives "began 20,30". snprintf cuts
    // anything longer than the buffer.
    bool Log(const char* what, Touch& t) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %.0f,%.0f", what, t.Location().x, t.Location().y);
        journal_->push_back(line);
        return true;
    }
    std::vector<std::string>* journal_;
};

// An application that does nothing at launch. Tests give it behaviour through its frame, autoplay
// and dump hooks; without an autoplay hook the autoplay step fails.
class TestApp : public Application {
public:
    bool ApplicationDidFinishLaunching() override { return true; }
};

// json::parse throws when the file is missing, empty or malformed, so a dump that was not written
// fails the test here and does not pass as an empty value.
json ReadJson(const std::string& path) {
    std::ifstream in(path);
    return json::parse(in);
}

// The scene under test: a board with three tiles, a menu above it with one enabled and one
// disabled button, and a timed message on top. gtest builds a new fixture for each test, so the
// clock, the journal and the recorded sounds start afresh, but several Run calls inside one test
// share them.
class ScriptRunnerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Install takes the engine over and returns it as the base type. The cast down is valid
        // because the object just handed in is a RecordingAudio; the pointer does not own it.
        audio = static_cast<RecordingAudio*>(&AudioEngine::Install(std::make_unique<RecordingAudio>()));
        Director::Instance().RunWithScene(std::make_unique<Scene>());
        Scene* scene = Director::Instance().RunningScene();
        board = scene->AddChild(std::make_unique<Board>(&journal));
        board->SetName("board");

        // Two tiles of the same class, the second hidden then shown.
        for (int i = 0; i < 3; ++i) {
            auto tile = std::make_unique<Tile>();
            tile->SetDisplayFrame(SpriteFrame::WholeTexture(enginetest::SolidTexture(40, 60, {250, 250, 240, 255}, "tile")));
            // The tiles' centres lie at x 100, 150 and 200, all at y 100. Tests rely on these
            // numbers for taps, drags and dumped rectangles.
            tile->SetPosition(100.0f + 50.0f * static_cast<float>(i), 100.0f);
            tiles.push_back(board->AddChild(std::move(tile), 1));
        }
        // With the third tile hidden, just indexes 0 and 1 can be found among the drawn tiles;
        // index 2 serves as the out-of-range case.
        tiles[2]->SetVisible(false);

        auto menu = Menu::Create();
        // The callback leaves a journal entry and a sound, so a tap on this button can be checked
        // both in the input order and in a dump's effects.
        auto play = MenuItemSprite::Create(SolidSprite("button", 120, 40), nullptr, nullptr, [this](MenuItem*) {
            journal.push_back("play");
            AudioEngine::Instance().PlayEffect("sound/click.mp3");
        });
        play->SetPosition(569, 300);
        auto playText = Label::Create("开始", "Verdana-Bold", 24);
        // (60, 20) is the middle of the 120 by 40 button in the button's own coordinates, so a tap
        // aimed at the text lands on the button's centre, (569, 300).
        playText->SetPosition(60, 20);
        play->AddChild(std::move(playText), 1);
        auto shop = MenuItemSprite::Create(SolidSprite("button", 120, 40), nullptr, nullptr,
                                           [this](MenuItem*) { journal.push_back("shop"); });
        shop->SetPosition(569, 200);
        auto shopText = Label::Create("商店", "Verdana-Bold", 24);
        shopText->SetPosition(60, 20);
        shop->AddChild(std::move(shopText), 1);
        // A disabled item lets the touch through to the board, which is why a tap on this button's
        // text shows up in the journal as a board touch at (569, 200).
        shop->SetEnabled(false);
        // The shop item is added before the play item, so it is drawn and dumped first. Swapping
        // the two AddItem calls would shift the node indexes the dump test reads.
        shopItem = static_cast<MenuItem*>(menu->AddItem(std::move(shop)));
        menu->AddItem(std::move(play));
        scene->AddChild(std::move(menu), 5);

        // A message that shows after two seconds and leaves two seconds later.
        auto message = Label::Create("您先胡了！", "Verdana", 30);
        message->SetPosition(569, 500);
        message->SetVisible(false);
        Label* shown = scene->AddChild(std::move(message), 6);
        scene->ScheduleOnce("show", [shown](float) { shown->SetVisible(true); }, 2.0f);
        // Both times count from the start of the fixture's clock, so the message is drawn from
        // about second 2 to second 4 and stays hidden after that.
        scene->ScheduleOnce("hide", [shown](float) { shown->SetVisible(false); }, 4.0f);
    }
    void TearDown() override {
        AudioEngine::Install(nullptr);
        EngineTest::TearDown();
    }

    // Parses and runs a script; answers the failure line, empty when every step ran.
    std::string Run(const std::string& text) {
        std::string error;
        auto script = Script::Parse(text, &error);
        EXPECT_TRUE(script) << error;
        // Returning here keeps the empty script from being dereferenced. The text differs from any
        // expected failure line, so the caller's comparison fails too and shows the parse error.
        if (!script) return "bad script: " + error;
        auto failure = steps.Run(*script);
        // A failure line has the form "step N (kind): reason", with N counted from 0 inside this
        // one script.
        return failure ? failure->Line() : "";
    }

    HeadlessRunner runner;
    TestApp app;
    // Built from the runner and the application, so it is declared after both: members are
    // constructed in this order and destroyed in reverse.
    ScriptRunner steps{runner, &app};
    RecordingAudio* audio = nullptr;
    std::vector<std::string> journal;
    Board* board = nullptr;
    // Plain pointers to nodes that the board owns, kept so that tests can hide or fade a tile
    // directly.
    std::vector<Sprite*> tiles;
    MenuItem* shopItem = nullptr;
    TempDir dir;
};

TEST_F(ScriptRunnerTest, ClockStepsAdvanceInFramesOfOneSixtieth) {
    int frames = 0;
    double seconds = 0;
    app.SetFrameHook([&](double delta) {
        ++frames;
        seconds += delta;
    });
    // 30 frames plus 0.25 s * 60 = 15 frames make 45, which is 45 / 60 = 0.75 s. Advancing by 0
    // runs no frame at all.
    EXPECT_EQ(Run(R"([{"frames": 30}, {"advance": 0.25}, {"advance": 0}])"), "");
    EXPECT_NEAR(runner.Now(), 0.75, 1e-9);
    EXPECT_EQ(frames, 45);
    // The deltas handed to the hook add up to the same time the clock shows, so no frame is lost
    // or given a different length.
    EXPECT_NEAR(seconds, 0.75, 1e-9);
    EXPECT_EQ(Director::Instance().TotalFrames(), 45u);
}

TEST_F(ScriptRunnerTest, InputStepsUseThePlayersPaths) {
    EXPECT_EQ(Run(R"([
        {"tap": [20, 30]},
        {"tap": {"text": "开始"}},
        {"tap": {"text": "商店"}},
        {"tap": {"class": "MyCard", "index": 1}},
        {"touch": "down", "at": [10, 10]}, {"touch": "move", "at": [15, 12]}, {"touch": "cancel", "at": [15, 12]},
        {"touch": "down", "at": [1, 2]}, {"touch": "up", "at": [3, 4]},
        {"drag": {"from": {"class": "MyCard"}, "to": [100, 400], "seconds": 0.05}},
        {"drag": {"from": [7, 7], "to": [9, 9], "seconds": 0}},
        {"key": "back"}, {"key": "menu"}, {"key": "left"}, {"key": "enter"}, {"key": "3"}, {"key": "escape"}
    ])"),
              "");
    // The whole journal is compared, so a surplus or misplaced event fails as surely as a missing
    // one. The drag of 0.05 s takes 3 frames and covers 300 units, 100 per frame; the drag of 0 s
    // still sends one move. The key numbers are the KeyCode values, so reordering that enum
    // changes them.
    const std::vector<std::string> expected{
        "began 20,30", "ended 20,30",
        "play",                                   // the menu took it
        "began 569,200", "ended 569,200",         // a disabled item takes no touch: the board gets it
        "began 150,100", "ended 150,100",         // the second tile drawn, the third is hidden
        "began 10,10", "moved 15,12", "cancelled 15,12",
        "began 1,2", "ended 3,4",
        "began 100,100", "moved 100,200", "moved 100,300", "moved 100,400", "ended 100,400",  // three frames
        "began 7,7", "moved 9,9", "ended 9,9",
        "back", "menu", "key 0", "key 4", "key 13", "key 6", "back"};
    EXPECT_EQ(journal, expected);
}

TEST_F(ScriptRunnerTest, WaitsEndAtTheMatchOrFailAtTheTimeout) {
    EXPECT_EQ(Run(R"([{"until": {"text": "您先胡了！"}, "timeout": 5}])"), "");
    // The wait ends in the frame where the message appears, well before its 5 s limit. The
    // tolerance of 0.02 s is a little more than one frame of 1/60 s.
    EXPECT_NEAR(runner.Now(), 2.0, 0.02);
    EXPECT_EQ(Run(R"([{"until": {"gone": {"text": "您先胡了！"}}, "timeout": 5}])"), "");
    // The clock runs on between Run calls: this wait starts near second 2 and ends when the
    // message goes at second 4.
    EXPECT_NEAR(runner.Now(), 4.0, 0.02);
    // A timeout of 0 still checks the condition once. The scene is known by the board's class
    // name, although the running scene itself is a plain Scene.
    EXPECT_EQ(Run(R"([{"until": {"scene": "BoardLayer"}, "timeout": 0}])"), "");

    // These cases share one clock that is already past second 4, so the message is hidden for good
    // and waiting for it must time out. Targets are quoted back as compact JSON, and the lines are
    // compared in full.
    const struct {
        const char* script;
        const char* failure;
    } failures[] = {
        {R"([{"frames": 1}, {"until": {"text": "您先胡了！"}, "timeout": 0.5}])",
         "step 1 (until): nothing drawn matches {\"text\":\"您先胡了！\"} after 0.5 s"},
        {R"([{"until": {"gone": {"class": "MyCard"}}, "timeout": 0.25}])",
         "step 0 (until): {\"class\":\"MyCard\"} is still drawn after 0.25 s"},
        {R"([{"until": {"scene": "GameCScene"}, "timeout": 0}])",
         "step 0 (until): the scene is BoardLayer, not GameCScene, after 0 s"},
        {R"([{"tap": {"text": "胡"}}])", "step 0 (tap): no drawn node matches {\"text\":\"胡\"}"},
        {R"([{"tap": {"class": "MyCard", "index": 2}}])",
         "step 0 (tap): only 2 drawn nodes match {\"class\":\"MyCard\",\"index\":2}"},
        {R"([{"drag": {"from": {"name": "hand"}, "to": [1, 1]}}])",
         "step 0 (drag): no drawn node matches {\"name\":\"hand\"}"},
        {R"([{"autoplay": 4}])", "step 0 (autoplay): this game has no autoplay"},
        {R"([{"dump": "/no/such/folder/d.json"}])", "step 0 (dump): cannot write /no/such/folder/d.json"},
    };
    for (const auto& c : failures) EXPECT_EQ(Run(c.script), c.failure) << c.script;

    // An optional step that fails is skipped with a log line; the script goes on.
    const double before = runner.Now();
    EXPECT_EQ(Run(R"([{"tap": {"text": "胡"}, "optional": true},
                      {"until": {"class": "MyCard", "index": 9}, "timeout": 0.5, "optional": true},
                      {"frames": 3}])"), "");
    // The missed tap costs no time, the failed wait uses up its whole 0.5 s, and the three frames
    // add 0.05 s, about 0.55 s together.
    EXPECT_NEAR(runner.Now() - before, 0.5 + 3 / 60.0, 0.02);

    Director::Instance().End();
    // "optional" does not cover the end of the application: the step is reported as failed and not
    // skipped, so a script cannot run on after End.
    EXPECT_EQ(Run(R"([{"frames": 1, "optional": true}])"), "step 0 (frames): the application has ended");
    EXPECT_EQ(Run(R"([{"frames": 1}])"), "step 0 (frames): the application has ended");
}

TEST_F(ScriptRunnerTest, AutoplayGoesToTheApplicationsHook) {
    std::vector<int> levels;
    app.SetAutoplayHook([&](int level) { levels.push_back(level); });
    EXPECT_EQ(Run(R"([{"autoplay": 4}, {"frames": 2}, {"autoplay": 0}])"), "");
    // Level 0 reaches the hook like any other number and is not treated as a missing value.
    EXPECT_EQ(levels, (std::vector<int>{4, 0}));
}

TEST_F(ScriptRunnerTest, DumpListsWhatIsDrawnAndTheSound) {
    audio->PlayBackgroundMusic("sound/gaming.mp3", true);
    audio->SetEffectsVolume(0.5f);
    app.SetDumpHook("host", [](json& dump) { dump["host"] = {{"videos", 0}}; });
    const std::string first = dir.File("first.json"), second = dir.File("second.json");
    // Pausing stops neither the clock nor the input: the script below still advances one frame,
    // and its tap still triggers the button and its sound.
    Director::Instance().Pause();
    // The file names are spliced into the JSON text as they are, so they must hold no quote or
    // backslash. The two dumps run back to back to show that the second no longer lists the click.
    EXPECT_EQ(Run(R"([{"frames": 1}, {"tap": {"text": "开始"}}, {"dump": ")" + first +
                  R"("}, {"dump": ")" + second + R"("}])"),
              "");
    const json dump = ReadJson(first);
    EXPECT_EQ(dump["scene"], "BoardLayer");
    // One frame was run, and the tap added no time of its own.
    EXPECT_NEAR(dump["clock"].get<double>(), 1.0 / 60, 1e-3);
    EXPECT_EQ(dump["paused"], true);
    EXPECT_EQ(dump["host"]["videos"], 0);
    EXPECT_EQ(dump["audio"]["music"], "sound/gaming.mp3");
    EXPECT_EQ(dump["audio"]["musicVolume"], 1.0);
    EXPECT_EQ(dump["audio"]["effectsVolume"], 0.5);
    EXPECT_EQ(dump["audio"]["effects"], json::array({"sound/click.mp3"}));
    EXPECT_EQ(ReadJson(second)["audio"]["effects"], json::array());  // only what started since

    // Draw order: the scene, the board, its two drawn tiles, the menu, its items
    // (in z-order then arrival) with their looks and labels; hidden nodes are left out.
    std::vector<std::string> classes;
    for (const auto& node : dump["nodes"]) classes.push_back(node["class"]);
    const std::vector<std::string> expected{"Scene",  "BoardLayer",     "MyCard", "MyCard", "Menu",
                                            "MenuItemSprite", "Sprite", "Label",  "MenuItemSprite",
                                            "Sprite", "Label"};
    EXPECT_EQ(classes, expected);
    // "z" is the node's place in the drawing order, counted from 0, and not its z-order among
    // siblings: the menu was added with z-order 5 but is dumped with z 4.
    for (std::size_t i = 0; i < dump["nodes"].size(); ++i) EXPECT_EQ(dump["nodes"][i]["z"], i);

    const json& boardNode = dump["nodes"][1];
    EXPECT_EQ(boardNode["name"], "board");
    EXPECT_EQ(boardNode["touch"], true);
    const json& tile = dump["nodes"][3];
    // The rectangle is [x, y, width, height] from the bottom-left corner. The second tile is
    // centred on (150, 100) and measures 40 by 60, so it starts at (150 - 20, 100 - 30) = (130,
    // 70).
    EXPECT_EQ(tile["rect"], json::array({130, 70, 40, 60}));
    EXPECT_EQ(tile["frame"], "tile");
    EXPECT_EQ(tile["touch"], false);
    EXPECT_EQ(tile["opacity"], 255);
    EXPECT_EQ(tile["color"], json::array({255, 255, 255}));
    const json& shop = dump["nodes"][5];
    // The centre (569, 200) less half of 120 by 40 gives (509, 180).
    EXPECT_EQ(shop["rect"], json::array({509, 180, 120, 40}));
    EXPECT_EQ(shop["enabled"], false);
    EXPECT_EQ(shop["touch"], false);
    EXPECT_EQ(dump["nodes"][7]["text"], "商店");
    EXPECT_EQ(dump["nodes"][7]["enabled"], false);  // a label on a disabled button
    EXPECT_EQ(dump["nodes"][8]["enabled"], true);
    EXPECT_EQ(dump["nodes"][8]["touch"], true);
    EXPECT_EQ(dump["nodes"][10]["text"], "开始");

    // Faded to nothing or hidden with a parent: not drawn.
    tiles[0]->SetOpacity(0);
    board->SetColor({10, 20, 30});
    shopItem->SetVisible(false);
    // No frame runs between the changes above and this dump, so it must read the nodes as they are
    // now and not as last drawn.
    const json later = SceneDumper(&app).Dump(runner.Now());
    std::vector<std::string> texts;
    int cards = 0;
    for (const auto& node : later["nodes"]) {
        // Reading the text as a string throws if the field is of another type, so nodes without
        // text must carry an empty string.
        if (!node["text"].get<std::string>().empty()) texts.push_back(node["text"]);
        cards += node["class"] == "MyCard";
    }
    EXPECT_EQ(texts, std::vector<std::string>{"开始"});
    // The first tile has faded out and the third is hidden, which leaves the second.
    EXPECT_EQ(cards, 1);
    EXPECT_EQ(later["nodes"][1]["color"], json::array({10, 20, 30}));
}

// A recording engine with a limit lets its oldest events go; a dump still
// lists exactly the effects since the last one, across the drops.
TEST_F(ScriptRunnerTest, DumpsCountSoundAcrossTheRecordingLimit) {
    audio->SetLimit(4);
    SceneDumper dumper(&app);
    // Each call takes a new dump and so moves the starting point for the next one; two calls in a
    // row do not give the same list.
    auto effects = [&] { return dumper.Dump(runner.Now())["audio"]["effects"]; };
    audio->PlayEffect("a.mp3");
    audio->PlayEffect("b.mp3");
    EXPECT_EQ(effects(), json::array({"a.mp3", "b.mp3"}));
    for (const char* name : {"c.mp3", "d.mp3", "e.mp3", "f.mp3", "g.mp3"}) audio->PlayEffect(name);
    EXPECT_LE(audio->Events().size(), 4u);
    // Seven effects were played in all. With at most 4 kept, at least 3 were dropped, so "a" and
    // "b", which were already dumped, are gone along with at least "c".
    EXPECT_EQ(audio->Dropped() + audio->Events().size(), 7u);
    // Only the last events of the seven remain; those since the dump that are kept show.
    const json since = effects();
    ASSERT_FALSE(since.empty());
    EXPECT_EQ(since.back(), "g.mp3");
    // What is kept therefore all started after the first dump, so the dump must list exactly as
    // many effects as the engine still holds.
    EXPECT_EQ(since.size(), audio->Events().size());
    EXPECT_EQ(effects(), json::array());
    // One more effect after the drops: a position remembered as a plain index into the shortened
    // list would now miss it or repeat older ones.
    audio->PlayEffect("h.mp3");
    EXPECT_EQ(effects(), json::array({"h.mp3"}));
}

TEST_F(ScriptRunnerTest, LabelsWithBrokenTextStillDump) {
    // The byte FF cannot occur in valid UTF-8, and the JSON library by default throws when asked
    // to write such a string. The dump must replace the byte, here with U+FFFD, which is EF BF BD
    // in UTF-8.
    auto broken = Label::Create("ab\xff", "Verdana", 20);
    broken->SetPosition(100, 600);
    board->AddChild(std::move(broken));
    const std::string file = dir.File("broken.json");
    EXPECT_EQ(Run(R"([{"dump": ")" + file + R"("}])"), "");
    std::ifstream in(file);
    const json dump = json::parse(in);
    bool found = false;
    for (const auto& node : dump["nodes"]) found = found || node["text"] == "ab\xEF\xBF\xBD";
    EXPECT_TRUE(found);
}

TEST_F(ScriptRunnerTest, ScreenshotsShowTheCurrentFrame) {
    const std::string shot = dir.File("shot.png");
    // No frame has run before this step, so the screenshot must produce a picture without relying
    // on an earlier one.
    EXPECT_EQ(Run(R"([{"screenshot": ")" + shot + R"("}])"), "");
    SDL_Surface* picture = IMG_Load(shot.c_str());
    // IMG_Load returns null on failure, so the test has to stop here before the size is read.
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 1138);
    EXPECT_EQ(picture->h, 640);
    SDL_FreeSurface(picture);
    EXPECT_EQ(Run(R"([{"screenshot": "/no/such/folder/s.png"}])"),
              "step 0 (screenshot): cannot write /no/such/folder/s.png");
}

// A bad script is refused whole before anything runs, with the step and the reason.
TEST(ScriptParse, BadScriptsSayWhichStepAndWhy) {
    // Parsing needs no scene or runner, hence the plain TEST. Steps are numbered from 0, and a
    // valid first step does not save a script whose second step is bad.
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"", "not valid JSON"},
        {"{\"advance\": 1}", "a script is a JSON array of steps"},
        {"[1]", "step 0: a step is an object such as {\"advance\": 1}"},
        {"[{\"frames\": 1}, {\"jump\": 2}]", "step 1: unknown step kind \"jump\""},
        {"[{\"advance\": -1}]", "step 0: \"advance\" wants seconds"},
        {"[{\"advance\": 1, \"frames\": 2}]", "step 0: one step, one kind"},
        {"[{\"frames\": 1.5}]", "step 0: \"frames\" wants a whole number"},
        {"[{\"tap\": [1]}]", "step 0: \"tap\": a point is [x, y]"},
        {"[{\"tap\": {\"colour\": \"red\"}}]", "step 0: \"tap\": unknown target field \"colour\""},
        {"[{\"tap\": {\"index\": 1}}]", "step 0: \"tap\": a target needs text, frame, class or name"},
        {"[{\"tap\": {\"text\": \"a\", \"index\": -1}}]", "step 0: \"tap\": target \"index\" wants"},
        {"[{\"tap\": [1, 2], \"timeout\": 3}]", "step 0: \"tap\" takes no \"timeout\""},
        {"[{\"drag\": {\"from\": [1, 2]}}]", "step 0: \"drag\" wants"},
        {"[{\"drag\": {\"from\": [1, 2], \"to\": {\"text\": \"a\"}}}]", "step 0: \"drag\" to:"},
        {"[{\"touch\": \"press\", \"at\": [1, 2]}]", "step 0: \"touch\" wants \"down\""},
        {"[{\"touch\": \"down\"}]", "step 0: \"touch\" wants \"at\""},
        {"[{\"key\": \"home\"}]",
         "step 0: \"key\" wants \"back\", \"menu\" or \"left\", \"right\", \"up\", \"down\", \"enter\", \"space\", "
         "\"escape\", \"p\", \"g\", \"h\", \"x\", \"t\", \"1\", \"2\", \"3\""},
        {"[{\"until\": {\"scene\": 3}}]", "step 0: \"until\" {\"scene\": CLASS}"},
        {"[{\"until\": {\"text\": \"a\"}, \"timeout\": \"long\"}]", "step 0: \"timeout\" wants seconds"},
        {"[{\"dump\": \"\"}]", "step 0: \"dump\" wants a file name"},
        {"[{\"autoplay\": \"on\"}]", "step 0: \"autoplay\" wants a robot level"},
        {"[{\"frames\": 1, \"optional\": 1}]", "step 0: \"optional\" wants true or false"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Script::Parse(c.script, &error)) << c.script;
        // rfind with position 0 can match just at the start, so this checks a prefix: the table
        // gives the beginning of the message, and further detail may follow it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.script << " -> " << error;
    }
    // The brackets are never closed, so the text is not valid JSON either. Getting the depth
    // message shows that the nesting limit is what stops the parse.
    std::string deep(100000, '[');
    std::string error;
    EXPECT_FALSE(Script::Parse(deep, &error));
    EXPECT_EQ(error, "nested more than 32 deep");
    // A "comment" field may stand beside a step's kind without counting as a second kind.
    auto good = Script::Parse(R"([{"comment": "a note", "frames": 1}, {"until": {"class": "X"}}])", &error);
    ASSERT_TRUE(good) << error;
    // For a wait, the step's seconds hold its timeout, and one that names none gets the default.
    EXPECT_EQ(good->steps[1].seconds, ScriptRunner::kDefaultTimeout);
}

}  // namespace
