// The player is told once, over whatever screen runs, that progress cannot be
// saved: in-process with a store whose disk starts failing mid-run (the fault
// VFS), and through the real program whose save file cannot be opened at all.
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "Classes/Data/DailyGift.h"
#include "Classes/Layer/GuanKaScene.h"
#include "Classes/Layer/MenuScene.h"
#include "Classes/Layer/SavingNotice.h"
#include "engine/backend/SceneDump.h"
#include "engine/scene/Label.h"
#include "tests/Layer/AppScreensTestSupport.h"
#include "tests/Layer/ScreenFixture.h"
#include "tests/common/RunProgram.h"
#include "tests/engine/settings/faultvfs/faultvfs.h"

namespace {

namespace fs = std::filesystem;

// The notice's text as drawn now on the running scene, or "" when none shows.
std::string NoticeShown() {
    for (SavingNotice::Toast* toast : screentest::FindAll<SavingNotice::Toast>(nullptr, true)) {
        for (engine::Label* label : screentest::FindAll<engine::Label>(toast, true)) return label->String();
    }
    return "";
}

// The centre of the drawn node showing a sheet frame.
engine::Vec2 FrameCentre(const std::string& frame) {
    for (const engine::DrawnNode& drawn : engine::DrawnNodes()) {
        if (engine::FrameNameOf(*drawn.node) == frame) return drawn.Centre();
    }
    ADD_FAILURE() << "no " << frame << " on screen";
    return {};
}

int NoticesIn(engine::Node* root) { return int(screentest::FindAll<SavingNotice::Toast>(root).size()); }

class SavingNoticeTest : public apptest::AppScreenTest {
protected:
    void SetUp() override {
        AppScreenTest::SetUp();
        folder_ = fs::temp_directory_path() / ("xuezhan-saving-notice-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        ASSERT_EQ(faultvfs_install(), 0);
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenFile((folder_ / "save.db").string()));
        ASSERT_TRUE(Store().SavingWorks());
        SavingNotice::Install();
        Runner();
    }
    void TearDown() override {
        SavingNotice::Uninstall();
        faultvfs_fail(0, 0, 0);
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
        faultvfs_uninstall();
        AppScreenTest::TearDown();
        fs::remove_all(folder_);
    }
    // From now on every write and sync of the disk fails.
    void DiskFails() { faultvfs_fail(1, FAULTVFS_WRITE | FAULTVFS_SYNC, 1); }
    fs::path folder_;
};

TEST_F(SavingNoticeTest, AFailedSaveIsToldOnceOnTheRunningScreenAndFollowsItToTheNext) {
    DailyGift::Apply(ReadLocalClock());  // today's gift taken: no dialog over the menu
    Run(MenuScene::scene());
    Advance(1.0);
    EXPECT_EQ(NoticeShown(), "");

    DiskFails();
    Store().SetInt("coin", 4321);
    EXPECT_FALSE(Store().SavingWorks());
    Frames(1);
    EXPECT_EQ(NoticeShown(), SavingNotice::kText);
    EXPECT_TRUE(SavingNotice::Showing());
    // It takes no touch: the main menu under it still answers. Its start
    // button opens the level map, and the new screen carries the notice for
    // the time left, once.
    Advance(0.5);
    Tap(FrameCentre("djcg1_x.png"));
    Frames(3);
    ASSERT_EQ(engine::RunningSceneClass(), "GuanKaScene");
    EXPECT_EQ(NoticeShown(), SavingNotice::kText);
    EXPECT_EQ(NoticesIn(Director().RunningScene()), 1);

    Advance(SavingNotice::kSeconds);
    EXPECT_FALSE(SavingNotice::Showing());
    EXPECT_EQ(NoticesIn(Director().RunningScene()), 0);

    // More failed saves, another screen: never told again in this run.
    Store().SetInt("coin", 1234);
    Store().SetBool("guanka_2_islock", false);
    Director().ReplaceScene(MenuScene::scene());
    Advance(2.0);
    EXPECT_EQ(NoticeShown(), "");
    EXPECT_FALSE(Store().SavingWorks());
}

TEST_F(SavingNoticeTest, FadesOutAtTheEndAndSavingThatWorksTellsNothing) {
    Run(MenuScene::scene());
    Store().SetInt("coin", 500);  // saved
    Advance(1.0);
    EXPECT_EQ(NoticeShown(), "");

    DiskFails();
    Store().SetInt("coin", 600);
    Frames(1);
    auto* toast = screentest::FindFirst<SavingNotice::Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->Opacity(), 255);
    Advance(SavingNotice::kSeconds - SavingNotice::kFadeSeconds / 2);
    toast = screentest::FindFirst<SavingNotice::Toast>();
    ASSERT_NE(toast, nullptr);
    EXPECT_GT(toast->Opacity(), 0);
    EXPECT_LT(toast->Opacity(), 200);
}

// The real program with a save file it cannot open (its path is a folder, which
// stops it whatever the user's rights): the script sees the notice on the main
// menu, sees it go, and finds it gone for good on the level map.
TEST(SavingNoticeProgramTest, TheGameTellsOnceThatProgressCannotBeSaved) {
    const fs::path root = fs::temp_directory_path() / ("xuezhan-saving-program-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "data" / engine::SettingsStore::kFileName);
    const std::string notice = SavingNotice::kText;
    const nlohmann::json steps = nlohmann::json::array({
        {{"until", {{"class", "MenuScene"}}}},
        {{"until", {{"text", notice}}}, {"timeout", 1.0}},
        {{"dump", (root / "shown.json").string()}},
        {{"until", {{"gone", {{"text", notice}}}}}, {"timeout", SavingNotice::kSeconds + 1.0}},
        {{"tap", {{"frame", "confirm.png"}}}},  // the daily gift, whose coins cannot be kept either
        {{"frames", 2}},
        {{"tap", {{"frame", "djcg1_x.png"}}}},
        {{"until", {{"scene", "GuanKaScene"}}}},
        {{"advance", 2.0}},
        {{"dump", (root / "later.json").string()}},
    });
    std::ofstream(root / "script.json") << steps.dump(1);
    const testing_cli::Result result = testing_cli::RunProgram(
        XUEZHAN_PROGRAM, "--headless --script " + (root / "script.json").string() + " --data-dir " + (root / "data").string());
    ASSERT_EQ(result.status, 0) << result.err;

    auto texts = [&](const char* file) {
        std::ifstream in(root / file);
        const nlohmann::json dump = nlohmann::json::parse(in);
        int count = 0;
        for (const auto& node : dump["nodes"]) count += node.value("text", "") == notice;
        return count;
    };
    EXPECT_EQ(texts("shown.json"), 1);
    EXPECT_EQ(texts("later.json"), 0);
    std::ifstream log(root / "data" / "xuezhan.log");
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    std::size_t told = 0;
    for (std::size_t at = text.find("SavingNotice: telling the player"); at != std::string::npos;
         at = text.find("SavingNotice: telling the player", at + 1))
        ++told;
    EXPECT_EQ(told, 1u);
    fs::remove_all(root);
}

}  // namespace
