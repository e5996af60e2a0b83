// The desktop host shell: its answers, its overlays and every failure mode
// of the rewarded video, on a manual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Data/GameConfigs.h"
#include "Classes/Platform/HostCallbacks.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/backend/Backend.h"
#include "engine/base/Log.h"
#include "engine/scene/SceneGraph.h"
#include "engine/settings/SettingsStore.h"
#include "host/desktop/DesktopHostShell.h"
#include "tests/common/RunProgram.h"
#include "tests/engine/common/EngineTestSupport.h"

namespace {

using desktop::DesktopHostShell;
using desktop::HostShellOptions;
using engine::Director;
using engine::PauseReason;
using Video = HostShellOptions::Video;

// A layer that counts the touches it gets, below the game's menus.
class CountingLayer : public engine::Layer {
public:
    CountingLayer() {
        SetTouchEnabled(true);
        SetTouchPriority(-100000);
    }
    bool OnTouchBegan(engine::Touch&) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

// Fixture with its own clock. Advance() is what moves now, and the reward observer stamps each
// reward with it, so a test can check when a reward came as well as which one.
class HostShellTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // These members are reset here and not left to their initializers, because
        // EveryVideoModeEndsAsItSays calls SetUp() again on the same object for each of its cases.
        rewards.clear();
        gameTicks = 0;
        now = 0.0;
        // The empty store is put in place before the old GameConfigs goes, so the next
        // getInstance() already meets the new store.
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
        GameConfigs::destroy();
        auto scene = std::make_unique<engine::Scene>();
        // layer is a borrowed pointer: the scene owns the node and is handed to the director
        // below. It must not be used once a test has replaced the scene.
        layer = scene->AddChild(std::make_unique<CountingLayer>());
        // Counts the frames in which the scene's schedules ran. It stays at 0 as long as the
        // director is paused, which is how the tests see that the game stood still.
        scene->Schedule("tick", [this](float) { ++gameTicks; });
        Director::Instance().RunWithScene(std::move(scene));
        engine::NotificationCenter::Instance().AddObserver(this, platform::kRewardNotification, [this](void* object) {
            rewards.push_back({engine::NotificationCenter::IntegerFromObject(object), now});
        });
    }
    void TearDown() override {
        // The shell goes first, while the handler and the engine it was installed into still
        // exist.
        shell.reset();
        PlatformHandler::destroy();
        GameConfigs::destroy();
        EngineTest::TearDown();
    }
    // Installs a new shell in place of the one before. The assignment destroys the old shell
    // before the new one's Install() runs, so the old one's clean-up cannot undo the new
    // installation. References returned by an earlier call are dead after this.
    DesktopHostShell& Install(HostShellOptions options = {}) {
        shell = std::make_unique<DesktopHostShell>(options);
        shell->Install();
        return *shell;
    }
    // Runs the director in frames of 1/60 s, with a shorter last frame if needed: Advance(0.04)
    // makes two full frames and one of about 0.0067 s. The 1e-9 keeps rounding in done from adding
    // a tiny extra frame. Zero seconds runs no frame.
    void Advance(double seconds) {
        const double frame = 1.0 / 60.0;
        for (double done = 0.0; done + 1e-9 < seconds; done += frame) {
            const double delta = std::min(frame, seconds - done);
            // The clock moves before the tick, so a reward that arrives during the tick is stamped
            // with the end of that frame.
            now += delta;
            Director::Instance().Tick(delta);
        }
    }
    std::vector<std::intptr_t> RewardValues() const {
        std::vector<std::intptr_t> values;
        for (const auto& reward : rewards) values.push_back(reward.value);
        return values;
    }
    struct Reward {
        std::intptr_t value;
        // Time on the fixture's clock, counted from SetUp(). Subtract the time of the request to
        // get a delay.
        double at;
    };
    std::unique_ptr<DesktopHostShell> shell;
    CountingLayer* layer = nullptr;
    std::vector<Reward> rewards;
    int gameTicks = 0;
    double now = 0.0;
};

// Runs each mode through the same steps: ask, check the immediate answer, check both sides of the
// closing time, then wait for whatever still arrives. A new mode needs a row here.
TEST_F(HostShellTest, EveryVideoModeEndsAsItSays) {
    struct Case {
        Video mode;
        bool delivered;
        bool overlay;              // the video overlay comes up
        double closesAt;           // seconds after the request
        std::vector<std::intptr_t> rewards;
        double rewardAt;           // seconds after the request (first reward)
    };
    // With default options a video lasts 5 s. Skip closes halfway, at 2.5 s, without a reward.
    // Late closes at 5 s like the others, but its reward follows 10 s after that, at 15 s. Sync
    // rewards inside the request itself, so no overlay is left to see.
    const std::vector<Case> cases = {
        {Video::Normal, true, true, 5.0, {52018}, 5.0},
        {Video::Unavailable, false, false, 0.0, {}, 0.0},
        {Video::Skip, true, true, 2.5, {}, 0.0},
        {Video::Never, true, true, 5.0, {}, 0.0},
        {Video::Twice, true, true, 5.0, {52018, 52018}, 5.0},
        {Video::WrongId, true, true, 5.0, {52019}, 5.0},
        {Video::Late, true, true, 5.0, {52018}, 15.0},
        {Video::Sync, true, false, 0.0, {52018}, 0.0},
        {Video::Thread, true, true, 5.0, {52018}, 5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(desktop::VideoModeName(c.mode));
        // Gives each mode a fresh store, handler and scene. The calls stay paired: the first
        // TearDown() matches the framework's SetUp(), and the framework's TearDown() matches the
        // last SetUp() here.
        TearDown();
        SetUp();
        HostShellOptions options;
        options.video = c.mode;
        DesktopHostShell& host = Install(options);
        Advance(0.5);
        const double asked = now;
        EXPECT_EQ(PlatformHandler::getInstance()->showAdVideo(52018), c.delivered);
        // Checked before any frame has run: the overlay and the host's pause must be up by the
        // time the request returns.
        EXPECT_EQ(host.Overlay() == DesktopHostShell::OverlayKind::Video, c.overlay);
        EXPECT_EQ(Director::Instance().IsPausedFor(PauseReason::Host), c.overlay);
        if (c.overlay) {
            EXPECT_EQ(host.VideoId(), 52018);
            // Looks 0.05 s before and 0.05 s after the closing time. For Skip that means still
            // open at 2.45 s and gone at 2.55 s.
            Advance(c.closesAt - 0.05);
            EXPECT_EQ(host.Overlay(), DesktopHostShell::OverlayKind::Video);
            Advance(0.1);
            EXPECT_EQ(host.Overlay(), DesktopHostShell::OverlayKind::None);
            EXPECT_FALSE(Director::Instance().IsPaused());
        }
        // Long enough for the slowest reward, Late at 15 s, and for any surplus reward to show up
        // in the comparison.
        Advance(20.0);
        EXPECT_EQ(RewardValues(), c.rewards);
        if (!rewards.empty()) {
            EXPECT_NEAR(rewards.front().at - asked, c.rewardAt, 0.05);
        }
        // Applies to Twice. now is constant within a tick, so two rewards from the same frame
        // would have equal times and fail here.
        if (rewards.size() == 2) {
            EXPECT_GT(rewards[1].at, rewards[0].at);  // the second a frame later
        }
    }
}

TEST_F(HostShellTest, TheVideoCountsDownOverEverySceneTakesEveryTouchAndRunsWhilePaused) {
    HostShellOptions options;
    options.videoSeconds = 3.0;
    DesktopHostShell& host = Install(options);
    Director& director = Director::Instance();
    director.Pause();  // the table pauses itself before asking for the video
    ASSERT_TRUE(PlatformHandler::getInstance()->showAdVideo(52019));
    // The whole object is compared, so an extra or missing key fails too.
    EXPECT_EQ(host.DumpState()["overlay"], (nlohmann::json{{"kind", "video"}, {"videoId", 52019}, {"secondsLeft", 3}}));

    // Drawn over the scene; touches stop at the overlay.
    layer->AddChild(enginetest::SolidSprite("table"));
    enginetest::RecordingRenderer renderer;
    director.Draw(renderer);
    ASSERT_FALSE(renderer.calls.empty());
    EXPECT_EQ(renderer.calls.front().texture, "table");
    // rfind with position 0 matches at the start of the name, so npos means that the last thing
    // drawn is not the table.
    EXPECT_EQ(renderer.calls.back().texture.rfind("table", 0), std::string::npos);
    director.DispatchTouchBegan(0, {500, 300});
    director.DispatchTouchEnded(0, {500, 300});
    // Has to be read before ReplaceScene() below, since the layer belongs to the first scene.
    EXPECT_EQ(layer->touches, 0);

    Advance(1.2);
    // The countdown rounds up: 3 - 1.2 leaves 1.8 s, shown as 2.
    EXPECT_EQ(host.DumpState()["overlay"]["secondsLeft"], 2);
    // A new scene meanwhile: the overlay stays on top.
    director.ReplaceScene(std::make_unique<engine::Scene>());
    Advance(0.3);
    EXPECT_EQ(director.Overlay() != nullptr, true);
    EXPECT_EQ(gameTicks, 0);
    // 1.2 + 0.3 + 1.6 makes 3.1 s, just past the end of the 3 s video.
    Advance(1.6);
    EXPECT_EQ(RewardValues(), std::vector<std::intptr_t>{52019});
    EXPECT_EQ(director.Overlay(), nullptr);
    // The game's own pause outlives the host's.
    EXPECT_TRUE(director.IsPausedFor(PauseReason::Game));
    EXPECT_FALSE(director.IsPausedFor(PauseReason::Host));
    EXPECT_EQ(host.DumpState()["overlay"]["kind"], "none");
    EXPECT_EQ(host.DumpState()["requests"].size(), 1u);
}

TEST_F(HostShellTest, TheOverlayDarkensTheTableAndShowsItsPanel) {
    engine::HeadlessRunner runner;
    ASSERT_TRUE(runner.IsReady());
    // As large as the 1138 by 640 view and anchored at its corner, so the sample point at (100,
    // 100) lies on the felt.
    auto table = enginetest::SolidSprite("felt", 1138, 640, {40, 140, 70, 255});
    table->SetAnchorPoint({0, 0});
    layer->AddChild(std::move(table));
    runner.Step();
    const engine::Color4B before = runner.PixelAt({100, 100});
    Install();
    ASSERT_TRUE(PlatformHandler::getInstance()->showAdVideo(52018));
    runner.Advance(1.5);
    const engine::Color4B shaded = runner.PixelAt({100, 100});
    // Drawn plain, the felt has green 140, and 140 / 3 is 46 in whole numbers, so the shaded green
    // must be 45 or less.
    EXPECT_LT(shaded.g, before.g / 3);  // the table shows through, darkened
    // 569 and 320 are the middle of the view, so this samples 250 units left of the centre.
    const engine::Color4B panel = runner.PixelAt({569 - 250, 320});
    EXPECT_EQ(panel.b, 70);  // the panel's own colour at its left edge
    EXPECT_TRUE(runner.SaveScreenshot(::testing::TempDir() + "/host_overlay_test.png"));
}

// The refused second request leaves the first video and its reward as they were, yet it still
// counts in Requests().
TEST_F(HostShellTest, OneVideoAtATime) {
    DesktopHostShell& host = Install();
    EXPECT_TRUE(PlatformHandler::getInstance()->showAdVideo(52018));
    EXPECT_FALSE(PlatformHandler::getInstance()->showAdVideo(52019));
    Advance(5.1);
    EXPECT_EQ(RewardValues(), std::vector<std::intptr_t>{52018});
    EXPECT_EQ(host.Requests().size(), 2u);
}

TEST_F(HostShellTest, StartUpAnswersComeOnceAfterStartUp) {
    engine::LogCapture log;
    HostShellOptions options;
    // Three different numbers, so that values landing in the wrong fields would be noticed.
    options.resultCount = 2, options.selectCount = 5, options.mainCount = 0;
    Install(options);
    PlatformHandler::getInstance()->sendStartUpRequests();
    GameConfigs* configs = GameConfigs::getInstance();
    EXPECT_FALSE(configs->hasOnlineKey());  // not inside the request
    // One frame is enough to deliver the answers that the request itself held back.
    Advance(1.0 / 60);
    EXPECT_TRUE(configs->hasOnlineKey());
    EXPECT_EQ(configs->getResultCount(), 2);
    EXPECT_EQ(configs->getSelectCount(), 5);
    EXPECT_EQ(configs->getMainCount(), 0);
    EXPECT_TRUE(configs->getIsMusic());
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    // The music flag reads true above although nothing is stored under its key.
    EXPECT_FALSE(store.Has("isMusic"));
    EXPECT_EQ(store.GetString("record_version"), "desktop");
    EXPECT_EQ(store.GetString("record_version_trqm"), "desktop");
    // Another second of frames, so that a repeated answer would show up as a second channel line
    // below.
    Advance(1.0);
    int channelLines = 0;
    for (const auto& line : log.Lines()) channelLines += line == "channels------------->desktop";
    EXPECT_EQ(channelLines, 1);
    EXPECT_EQ(shell->Requests().size(), 3u);
}

TEST_F(HostShellTest, InterstitialsAreLoggedOrShownAsAPlaceholder) {
    engine::LogCapture log;
    DesktopHostShell& quiet = Install();
    // True says that the host took the request, not that anything was shown.
    EXPECT_TRUE(PlatformHandler::getInstance()->showInterstitialAd());
    EXPECT_EQ(quiet.Overlay(), DesktopHostShell::OverlayKind::None);
    EXPECT_TRUE(log.Contains("host: interstitial not shown (desktop)"));
    EXPECT_FALSE(Director::Instance().IsPaused());

    HostShellOptions options;
    options.interstitial = true;
    // This destroys the first shell, so quiet must not be used from here on.
    DesktopHostShell& shown = Install(options);
    EXPECT_TRUE(PlatformHandler::getInstance()->showInterstitialAd());
    EXPECT_EQ(shown.Overlay(), DesktopHostShell::OverlayKind::Interstitial);
    EXPECT_TRUE(Director::Instance().IsPausedFor(PauseReason::Host));
    // 2.9 s and then 3.1 s: the placeholder closes by itself at about 3 s.
    Advance(2.9);
    EXPECT_EQ(gameTicks, 0);
    Advance(0.2);
    EXPECT_EQ(shown.Overlay(), DesktopHostShell::OverlayKind::None);
    EXPECT_FALSE(Director::Instance().IsPaused());
    EXPECT_TRUE(rewards.empty());
}

// Calls Deliver() directly to send what the handler would not: text that is not JSON, a video
// request without an id, and an unknown function. All three are refused but still recorded.
TEST_F(HostShellTest, RequestsItCannotReadAreTurnedDown) {
    DesktopHostShell& host = Install();
    EXPECT_FALSE(host.Deliver("not json"));
    EXPECT_FALSE(host.Deliver(R"({ "group": "ad", "func": "showVideoAd", "param": {} })"));
    EXPECT_FALSE(host.Deliver(R"({ "group": "ad", "func": "fly", "param": {} })"));
    EXPECT_EQ(host.Overlay(), DesktopHostShell::OverlayKind::None);
    EXPECT_EQ(host.Requests().size(), 3u);
}

TEST_F(HostShellTest, UninstallingClosesTheOverlayAndForgetsPendingAnswers) {
    HostShellOptions options;
    options.video = Video::Late;
    options.videoSeconds = 1.0;
    Install(options);
    EXPECT_TRUE(PlatformHandler::getInstance()->showAdVideo(52018));
    // The 1 s video is over by now and its late reward is still due, so Uninstall() has a pending
    // answer to drop.
    Advance(1.5);
    shell->Uninstall();
    EXPECT_EQ(Director::Instance().Overlay(), nullptr);
    Advance(20.0);
    EXPECT_TRUE(rewards.empty());
    EXPECT_FALSE(PlatformHandler::getInstance()->showAdVideo(52018));  // no host any more
}

TEST_F(HostShellTest, Options) {
    // ok tells whether the value is accepted. Zero is refused for the video's length but allowed
    // for the lateness of a reward.
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    const std::vector<Case> cases = {
        {{"--host-video=skip"}, true},          {{"--host-video", "wrong-id"}, true},
        {{"--host-video=fast"}, false},         {{"--host-video"}, false},
        {{"--host-online-key", "1,2,3"}, true}, {{"--host-online-key=1,2"}, false},
        {{"--host-online-key=1,2,3,4"}, false}, {{"--host-online-key=1,-2,3"}, false},
        {{"--host-video-seconds", "2.5"}, true}, {{"--host-video-seconds=0"}, false},
        {{"--host-video-seconds=x"}, false},    {{"--host-late-seconds=0"}, true},
        {{"--host-interstitial"}, true},        {{"--host-interstitial=yes"}, false},
        {{"--host-colour=red"}, false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"xuezhan"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        // argv points into the strings of args, so args must be complete before this loop and stay
        // unchanged while argv is in use.
        for (auto& arg : args) argv.push_back(arg.data());
        int i = 1;
        HostShellOptions options;
        std::string error;
        // The result says whether the option belongs to the host shell, not whether it is valid. A
        // bad value, or an unknown name such as --host-colour, still returns true and reports
        // through error.
        EXPECT_TRUE(desktop::ParseHostShellOption(static_cast<int>(argv.size()), argv.data(), i, options, error));
        EXPECT_EQ(error.empty(), c.ok) << c.args[0] << ": " << error;
        if (c.ok) {
            // i must end on the last argument used: it stays 1 for --host-video=skip and moves to
            // 2 for --host-video wrong-id, so the caller's loop can step on from there.
            EXPECT_EQ(i, static_cast<int>(args.size()) - 1) << c.args[0];
        }
    }
    std::vector<std::string> args = {"xuezhan", "--host-video=late", "--host-online-key=4,5,6", "--seed"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    HostShellOptions options;
    std::string error;
    int i = 1;
    EXPECT_TRUE(desktop::ParseHostShellOption(4, argv.data(), i, options, error));
    i = 2;
    EXPECT_TRUE(desktop::ParseHostShellOption(4, argv.data(), i, options, error));
    i = 3;
    // --seed is not a host option, so it is left to the caller, and the values parsed before it
    // stay in options.
    EXPECT_FALSE(desktop::ParseHostShellOption(4, argv.data(), i, options, error));
    EXPECT_EQ(options.video, Video::Late);
    EXPECT_EQ(options.mainCount, 6);
}

}  // namespace

namespace {

// The desktop program's scene dump carries the host shell's state.
TEST(HostShellProgram, TheSceneDumpShowsTheHost) {
    enginetest::TempDir folder;
    const std::string script = folder.File("steps.json"), dump = folder.File("dump.json");
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the program reads it.
    std::ofstream(script) << R"([{"frames": 3}, {"dump": ")" << dump << R"("}])";
    const auto result = testing_cli::RunProgram(XUEZHAN_PROGRAM, "--headless --seed 1 --data-dir " + folder.Path().string() +
                                                                    " --host-video=late --script " + script);
    ASSERT_EQ(result.status, 0) << result.err;
    std::ifstream in(dump);
    // Parsing without exceptions turns a missing or broken dump into a discarded value, for which
    // contains() is false, so the next check fails cleanly. That check must come before the
    // lookups, as a const object cannot add a missing key.
    const nlohmann::json state = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(state.contains("host")) << state.dump();
    const nlohmann::json& host = state["host"];
    EXPECT_EQ(host["videoMode"], "late");
    EXPECT_EQ(host["overlay"]["kind"], "none");
    EXPECT_TRUE(host["requests"].is_array());
    EXPECT_EQ(host["paused"]["host"], false);
}

}  // namespace
