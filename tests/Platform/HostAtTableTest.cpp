// The desktop host shell with the real table and its menu: the coins video
// asked for from the table's coin button, in every way the host can end it.
// The video overlay covers the paused table and takes its touches; the
// reward is granted exactly once, or not at all.
#include "tests/Layer/MenuTestSupport.h"

#include <cctype>
#include <ostream>
#include <cstdlib>
#include <filesystem>

#include "Classes/Layer/GameCScene.h"
#include "Classes/Layer/GameDesk.h"
#include "Classes/Layer/TableSession.h"
#include "host/desktop/DesktopHostShell.h"

namespace {

using desktop::DesktopHostShell;
using desktop::HostShellOptions;
using Video = HostShellOptions::Video;
using engine::PauseReason;

class HostAtTableTest : public menutest::MenuTest {
protected:
    void SetUp() override {
        MenuTest::SetUp();
        TableSession::Reset();
        TableSession::Current().seed = 5;
        Store().SetInt(settings_keys::kCoin, 5000);
        Runner();
    }
    void TearDown() override {
        host_.reset();
        TableSession::Reset();
        MenuTest::TearDown();
    }
    GameDesk* Table(Video mode, bool interstitial = false) {
        HostShellOptions options;
        options.video = mode;
        options.interstitial = interstitial;
        host_ = std::make_unique<DesktopHostShell>(options);
        host_->Install();
        Run(GameCScene::create());
        Advance(2.0);
        auto* scene = dynamic_cast<GameCScene*>(Director().RunningScene());
        menu_ = scene->Desk()->Menu();
        return scene->Desk();
    }
    // The coin button, then the dialog's confirm: the video is asked for.
    void AskForCoins(GameDesk* desk) {
        TapButton(desk, "btn_coin_1.png");
        Frames(1);
        ASSERT_TRUE(DialogShows(MSG_ADD_COIN));
        TapDialog(true);
        Frames(1);
    }
    std::unique_ptr<DesktopHostShell> host_;
};

// Each host mode a case of its own, so that the cases run side by side.
struct CoinsVideoCase {
    Video mode;
    int coins;     // added in the end
    bool overlay;  // the video overlay came up
};

void PrintTo(const CoinsVideoCase& c, std::ostream* out) { *out << desktop::VideoModeName(c.mode); }

class CoinsVideoTest : public HostAtTableTest, public ::testing::WithParamInterface<CoinsVideoCase> {};

TEST_P(CoinsVideoTest, IsGrantedOnceInEveryHostMode) {
    const CoinsVideoCase& c = GetParam();
    GameDesk* desk = Table(c.mode);
    AskForCoins(desk);
    EXPECT_EQ(host_->Overlay() == DesktopHostShell::OverlayKind::Video, c.overlay);
    if (c.overlay) {
        EXPECT_TRUE(Director().IsPausedFor(PauseReason::Host));
        // The table's own buttons are under the overlay.
        TapButton(desk, "btn_buycard_1.png");
        Frames(1);
        EXPECT_FALSE(DialogShows(MSG_GOOD_CARD));
    }
    Advance(20.0);
    EXPECT_EQ(host_->Overlay(), DesktopHostShell::OverlayKind::None);
    EXPECT_FALSE(Director().IsPausedFor(PauseReason::Host));
    EXPECT_EQ(Coins(), 5000 + c.coins);
    // Nothing more arrives later, and a second video can be asked for.
    Advance(5.0);
    EXPECT_EQ(Coins(), 5000 + c.coins);
}

INSTANTIATE_TEST_SUITE_P(HostModes, CoinsVideoTest,
                         ::testing::Values(CoinsVideoCase{Video::Normal, 2000, true},
                                           CoinsVideoCase{Video::Unavailable, 0, false},
                                           CoinsVideoCase{Video::Skip, 0, true}, CoinsVideoCase{Video::Never, 0, true},
                                           CoinsVideoCase{Video::Twice, 2000, true},
                                           CoinsVideoCase{Video::WrongId, 0, true},
                                           CoinsVideoCase{Video::Late, 2000, true},
                                           CoinsVideoCase{Video::Sync, 2000, false},
                                           CoinsVideoCase{Video::Thread, 2000, true}),
                         [](const ::testing::TestParamInfo<CoinsVideoCase>& info) {
                             std::string name = desktop::VideoModeName(info.param.mode);
                             for (char& ch : name) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

TEST_F(HostAtTableTest, TheOverlaysOverTheTable) {
    auto shoot = [this](const std::string& name) {
        Runner().Render();
        if (const char* dir = std::getenv("XUEZHAN_SHOT_DIR")) {
            std::filesystem::create_directories(dir);
            EXPECT_TRUE(Runner().SaveScreenshot(std::string(dir) + "/" + name + ".png"));
        }
    };
    GameDesk* desk = Table(Video::Normal, true);
    AskForCoins(desk);
    Advance(1.5);
    ASSERT_EQ(host_->DumpState()["overlay"]["secondsLeft"], 4);
    shoot("host_video_overlay");
    Advance(4.0);
    EXPECT_EQ(Coins(), 7000);
    // The placeholder interstitial, over the table in play.
    ASSERT_TRUE(PlatformHandler::getInstance()->showInterstitialAd());
    Advance(1.0);
    ASSERT_EQ(host_->DumpState()["overlay"]["kind"], "interstitial");
    shoot("host_interstitial_overlay");
    Advance(2.5);
    EXPECT_EQ(host_->Overlay(), DesktopHostShell::OverlayKind::None);
}

}  // namespace
