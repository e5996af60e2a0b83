// The desktop program as a user meets it: where its log goes, what a missing
// asset folder or a bad option says, and the music across background and
// foreground.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/scene/Director.h"
#include "engine/settings/FolderLock.h"
#include "host/desktop/DesktopApplication.h"
#include "tests/common/RunProgram.h"
#include "tests/engine/common/EngineTestSupport.h"

namespace fs = std::filesystem;
using enginetest::TempDir;
using testing_cli::RunProgram;

namespace {

std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int CountLines(const std::string& text) {
    int lines = 0;
    for (char c : text) lines += c == '\n';
    return lines;
}

const std::string kProgram = XUEZHAN_PROGRAM;
const std::string kHeadless = " --headless --frames 20 --seed 3 --level 1";

// In a window (SDL's dummy video driver) the log tells when the first frame
// of each screen was shown, counted from the process's start: the loading
// picture first, then the main menu, each once.
TEST(DesktopProgram, TheLogTellsWhenEachScreensFirstFrameWasShown) {
    TempDir data;
    auto result = RunProgram("env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + kProgram,
                             "--frames 20 --data-dir " + data.Path().string());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string log = Slurp(data.Path() / "xuezhan.log");
    auto shownAt = [&](const std::string& scene) {
        const std::string line = "SDL backend: first frame of " + scene + " shown ";
        const std::size_t at = log.find(line);
        if (at == std::string::npos) return -1.0;
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << scene << " logged twice";
        return std::stod(log.substr(at + line.size()));
    };
    const double loading = shownAt("LoadingScene"), menu = shownAt("MenuScene");
    EXPECT_GT(loading, 0.0) << log;
    EXPECT_GT(menu, loading) << log;
    EXPECT_LT(menu, 60000.0);
    EXPECT_NE(log.find("ms after the process started"), std::string::npos);
}

// The debug log goes to the data folder's log file, the previous run's kept
// as ".1", nothing older; standard error stays empty unless asked for.
TEST(DesktopProgram, DebugLogGoesToTheDataFolder) {
    TempDir data;
    for (int run = 0; run < 3; ++run) {
        auto result = RunProgram("env -u XUEZHAN_LOG " + kProgram, kHeadless + " --data-dir " + data.Path().string());
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err, "");
    }
    const std::string log = Slurp(data.Path() / "xuezhan.log");
    EXPECT_NE(log.find("ScreenSize width:1138.000000, height:640.000000"), std::string::npos) << log;
    EXPECT_NE(log.find("DealAllCardEx done"), std::string::npos);
    EXPECT_TRUE(fs::exists(data.Path() / "xuezhan.log.1"));
    int files = 0;
    for (const auto& entry : fs::directory_iterator(data.Path()))
        files += entry.path().filename().string().rfind("xuezhan.log", 0) == 0;
    EXPECT_EQ(files, 2);

    for (const char* how : {"--verbose", "XUEZHAN_LOG=stderr"}) {
        const bool option = how[0] == '-';
        auto result = RunProgram(option ? kProgram : std::string("env ") + how + " " + kProgram,
                                 kHeadless + " --data-dir " + data.Path().string() + (option ? " --verbose" : ""));
        ASSERT_EQ(result.status, 0) << how;
        EXPECT_NE(result.err.find("ScreenSize width:"), std::string::npos) << how;
        EXPECT_NE(Slurp(data.Path() / "xuezhan.log").find("ScreenSize width:"), std::string::npos) << how;
    }
}

// Problems a user must see are one plain line on standard error.
TEST(DesktopProgram, ProblemsAreOneLineAndANonZeroStatus) {
    TempDir data;
    const std::string dataDir = " --data-dir " + data.Path().string();
    const struct {
        const char* args;
        int status;
        const char* says;
    } cases[] = {
        {"--frames zero", 2, "--frames wants a number"},
        {"--frames", 2, "--frames needs a value"},
        {"--size 10x10", 2, "--size wants WIDTHxHEIGHT"},
        {"--seed -4", 2, "--seed wants a number"},
        {"--level 0", 2, "--level wants a number"},
        {"--fast", 2, "unknown option '--fast'"},
        {"--record /proc/version/hands", 2, "--record: cannot make the folder"},
        {"--script", 2, "--script needs a value"},
        // Numbers are digits only; what was given is quoted on one line.
        {"--frames ' 5'", 2, "--frames wants a number from 1 to 10000000, not ' 5'"},
        {"--frames +5", 2, "--frames wants a number from 1 to 10000000, not '+5'"},
        {"--seed 4294967296", 2, "--seed wants a number"},
        {"--size ' 64x64'", 2, "--size wants WIDTHxHEIGHT (64 to 8192), not ' 64x64'"},
        {"\"$(printf 'bad\\nopt')\"", 2, "unknown option 'bad\\nopt'"},
        {"--headless --frames 2 --screenshot /proc/version/shot.png", 1,
         "cannot write the screenshot '/proc/version/shot.png'"},
    };
    for (const auto& c : cases) {
        auto result = RunProgram(kProgram, dataDir + " " + c.args);
        EXPECT_EQ(result.status, c.status) << c.args;
        EXPECT_EQ(CountLines(result.err), 1) << c.args << ": " << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
}

// One game per data folder: a second one says so in one line and leaves the
// folder as it is (no store, no log of its own).
TEST(DesktopProgram, ASecondGameOnTheSameFolderExits) {
    TempDir data;
    std::string problem;
    auto first = engine::FolderLock::TryLock(data.Path().string(), &problem, nullptr);
    ASSERT_TRUE(first) << problem;
    auto result = RunProgram(kProgram, "--data-dir " + data.Path().string() + kHeadless);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(CountLines(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("another game is running on the data folder " + data.Path().string() +
                              " (held by process " + std::to_string(::getpid()) + ")"),
              std::string::npos)
        << result.err;
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "settings.sqlite3"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "xuezhan.log"));
    first.reset();
    result = RunProgram(kProgram, "--data-dir " + data.Path().string() + kHeadless);
    EXPECT_EQ(result.status, 0) << result.err;
}

// A damaged save file is moved aside and the main menu says once where it went.
TEST(DesktopProgram, TheMainMenuTellsWhereADamagedStoreWent) {
    TempDir data;
    std::ofstream(data.Path() / "settings.sqlite3", std::ios::binary) << std::string(5000, '\x17');
    const std::string script = (data.Path() / "menu.json").string(), dump = (data.Path() / "dump.json").string();
    const std::string closed = (data.Path() / "closed.json").string();
    // The back key closes the notice, the topmost thing on the menu; it does not ask to quit.
    std::ofstream(script) << R"([{"until": {"scene": "MenuScene"}, "timeout": 20}, {"dump": ")" + dump +
                                 R"("}, {"key": "escape"}, {"frames": 2}, {"dump": ")" + closed + R"("}])";
    const std::string aside = (data.Path() / "settings.sqlite3.corrupt-1").string();
    const std::string told = "原存档已移到:\\n" + aside;
    auto result = RunProgram(kProgram, "--data-dir " + data.Path().string() + " --script " + script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(aside));
    EXPECT_NE(Slurp(dump).find(told), std::string::npos);
    EXPECT_EQ(Slurp(closed).find("原存档已移到"), std::string::npos);
    EXPECT_EQ(Slurp(closed).find("退出游戏"), std::string::npos);
    EXPECT_NE(Slurp(closed).find("\"scene\": \"MenuScene\""), std::string::npos);
    result = RunProgram(kProgram, "--data-dir " + data.Path().string() + " --script " + script);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Slurp(dump).find("原存档已移到"), std::string::npos);
}

// A program with no asset folder anywhere stops at once and says what is
// missing and where it looked.
TEST(DesktopProgram, MissingAssetsStopTheGame) {
    TempDir place;
    const fs::path copy = place.Path() / "bin" / "xuezhan";
    fs::create_directories(copy.parent_path());
    fs::copy_file(kProgram, copy);
    const std::string args = kHeadless + " --data-dir " + (place.Path() / "data").string();

    auto result = RunProgram("env -u XUEZHAN_ASSET_DIR " + copy.string(), args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(CountLines(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("assets are missing"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Image/MJ_new/mjtt.plist"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("guanka.xml"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find((place.Path() / "share" / "xuezhan").string()), std::string::npos) << result.err;

    // Only the hand-written data files there: the pictures are named, the folder too.
    const fs::path partial = place.Path() / "partial";
    fs::create_directories(partial);
    for (const char* name : {"guanka.xml", "cj.xml", "help.xml"})
        fs::copy_file(fs::path(XUEZHAN_RESOURCES) / name, partial / name);
    result = RunProgram("env XUEZHAN_ASSET_DIR=" + partial.string() + " " + copy.string(), args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(CountLines(result.err), 1) << result.err;
    EXPECT_NE(result.err.find("Image/MJ_new/mjtt.plist"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("guanka.xml"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(partial.string()), std::string::npos) << result.err;

    // The engine demo needs no assets.
    result = RunProgram("env -u XUEZHAN_ASSET_DIR " + copy.string(), args + " --demo");
    EXPECT_EQ(result.status, 0) << result.err;
}

// xuezhan --script: 0 when every step ran, 3 naming the failed step, 2 for a
// bad script; one line on standard error for either failure.
TEST(DesktopProgram, ScriptsReportThroughTheExitStatus) {
    TempDir dir;
    auto write = [&](const std::string& name, const std::string& text) {
        std::ofstream(dir.File(name)) << text;
        return dir.File(name);
    };
    const std::string dump = dir.File("demo.json");
    const std::string good = write("good.json", R"([
        {"until": {"text": "退出"}, "timeout": 2},
        {"tap": {"text": "暂停 / 继续"}},
        {"advance": 0.5},
        {"dump": ")" + dump + R"("},
        {"screenshot": ")" + dir.File("demo.png") + R"("}
    ])");
    const std::string args = " --data-dir " + dir.File("data") + " --script ";
    auto result = RunProgram(kProgram, "--demo" + args + good);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_TRUE(fs::exists(dir.File("demo.png")));
    const std::string text = Slurp(dump);
    EXPECT_NE(text.find("\"scene\": \"DemoLayer\""), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("\"paused\": true"), std::string::npos);  // the demo's button pauses
    EXPECT_NE(text.find("sound/click.mp3"), std::string::npos);

    const struct {
        std::string script;
        int status;
        std::string says;
    } failures[] = {
        {write("fails.json", R"([{"frames": 2}, {"advance": 0.1}, {"tap": {"text": "胡"}}])"), 3,
         "step 2 (tap): no drawn node matches {\"text\":\"胡\"}"},
        {write("late.json", R"([{"until": {"scene": "GameCScene"}, "timeout": 1}])"), 3,
         "step 0 (until): the scene is DemoLayer, not GameCScene"},
        {write("bad.json", R"([{"frames": 2}, {"tapp": [1, 2]}])"), 2, "step 1: unknown step kind \"tapp\""},
        {write("broken.json", "[{\"frames\": "), 2, "not valid JSON"},
        {dir.File("absent.json"), 2, "cannot read '" + dir.File("absent.json") + "'"},
        {write("nul.json", std::string("[{\"frames\": 2}]") + '\0' + "[{\"tapp\": 1}]"), 2,
         "the script holds a NUL byte at offset 15"},
        {"/dev/zero", 2, "'/dev/zero' is larger than 16777216 bytes"},
        {write("level.json", R"([{"frames": 2}, {"autoplay": 9}])"), 2,
         "step 1: \"autoplay\" wants a robot level 1 to 6 (0 stops), not 9"},
    };
    for (const auto& c : failures) {
        result = RunProgram(kProgram, "--demo" + args + c.script);
        EXPECT_EQ(result.status, c.status) << c.script;
        EXPECT_EQ(CountLines(result.err), 1) << result.err;
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
    }
}

class DesktopApplicationTest : public enginetest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        audio = static_cast<engine::RecordingAudio*>(
            &engine::AudioEngine::Install(std::make_unique<engine::RecordingAudio>()));
    }
    void TearDown() override {
        engine::AudioEngine::Install(nullptr);
        engine::Director::Instance().StartAnimation();
        EngineTest::TearDown();
    }
    engine::RecordingAudio* audio = nullptr;
    desktop::DesktopApplication app;
};

// Coming back resumes the music that going away paused, and only that.
TEST_F(DesktopApplicationTest, ForegroundResumesWhatTheBackgroundPaused) {
    engine::Director& director = engine::Director::Instance();
    audio->PlayBackgroundMusic("sound/gaming.mp3", true);
    app.ApplicationDidEnterBackground();
    EXPECT_FALSE(director.IsAnimating());
    EXPECT_FALSE(audio->IsBackgroundMusicPlaying());
    EXPECT_TRUE(audio->AreEffectsPaused());
    app.ApplicationWillEnterForeground();
    EXPECT_TRUE(director.IsAnimating());
    EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
    EXPECT_FALSE(audio->AreEffectsPaused());

    // Music the game had paused itself stays paused.
    audio->PauseBackgroundMusic();
    app.ApplicationDidEnterBackground();
    app.ApplicationWillEnterForeground();
    EXPECT_FALSE(audio->IsBackgroundMusicPlaying());
    EXPECT_TRUE(audio->IsMusicPaused());

    // A second background entry (minimised, then hidden) does not forget the first.
    audio->ResumeBackgroundMusic();
    app.ApplicationDidEnterBackground();
    app.ApplicationDidEnterBackground();
    app.ApplicationWillEnterForeground();
    EXPECT_TRUE(audio->IsBackgroundMusicPlaying());
}

}  // namespace
