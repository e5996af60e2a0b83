// The table's rewarded videos: one rule for every host. The menu waits only
// for a request a host received, accepts only the awaited id, grants in the
// observer exactly once, and shows the message from its poll, which runs
// while the table is paused.
#include "tests/Layer/MenuTestSupport.h"

#include <cctype>
#include <ostream>
#include <string>
#include <tuple>

#include "Classes/Data/CommonFunction.h"

namespace {
using namespace menutest;
namespace keys = settings_keys;

using MenuVideoTest = MenuTest;

// Opens the coins (or good-cards) video from the table's button, as a player does.
void AskForVideo(GameMenu* menu, bool coins) {
    if (coins) menu->ShowAddCoinMessage();
    else menu->ShowGetGoodCardMessage();
    menu->GetMessage()->menuConfirmCallback();
}

// Each way a host answers, for the coins and the good-cards video, a case of
// its own, so that the cases run side by side.
struct HostAnswerCase {
    const char* what;
    VideoAnswer answer;
    bool answerLater;  // the host answers after a while
    bool granted;
    bool stillWaiting;
};

const HostAnswerCase kHostAnswers[] = {
    {"answered inside the request", VideoAnswer::Inside, false, true, false},
    {"answered later", VideoAnswer::Later, true, true, false},
    {"answered twice", VideoAnswer::Twice, false, true, false},
    {"answered twice, later", VideoAnswer::Later, true, true, false},
    {"answered with another id", VideoAnswer::WrongId, false, false, true},
    {"never answered (skipped)", VideoAnswer::Never, false, false, true},
    {"no host takes the request", VideoAnswer::Unavailable, false, false, false},
};

void PrintTo(const HostAnswerCase& c, std::ostream* out) { *out << c.what; }

class HostFailureTest : public MenuTest, public ::testing::WithParamInterface<std::tuple<bool, HostAnswerCase>> {};

TEST_P(HostFailureTest, EachRewardIsGrantedOnce) {
    const auto& [coins, c] = GetParam();
    SCOPED_TRACE(std::string(c.what) + (coins ? ", coins" : ", good cards"));
    TestHost host;
    host.answer = c.answer;
    GameMenu* menu = MakeMenu();
    AskForVideo(menu, coins);
    EXPECT_EQ(host.videoRequests, 1);
    EXPECT_EQ(host.lastVideo, coins ? kVideoAddCoin : kVideoGoodCard);
    // The video starts from the table as it was: no pause menu the player never opened.
    EXPECT_FALSE(menu->GetPause()->IsVisible());
    EXPECT_FALSE(Dialog()->IsVisible() && Dialog()->GetMessageType() != MSG_COIN_GOT);
    Advance(1.0);
    if (c.answerLater) {
        host.Answer();
        if (std::string(c.what).find("twice") != std::string::npos) host.Answer();
        Advance(1.0);
    }
    EXPECT_EQ(menu->IsWaitingForReward(), c.stillWaiting);
    EXPECT_EQ(Coins(), coins && c.granted ? 7000 : 5000);
    EXPECT_EQ(Store().GetBool(keys::kGoodCard, false), !coins && c.granted);
    // The message shows while the table is still paused.
    EXPECT_EQ(DialogShows(MSG_COIN_GOT), coins && c.granted);
    EXPECT_EQ(menu->IsInfoMsgVisible(), !coins && c.granted);
    if (coins && c.granted) {
        EXPECT_EQ(Dialog()->GetText(), "成功获取游戏币！\n现在您的游戏币数量为:7000");
        EXPECT_FALSE(Dialog()->IsCancelVisible());
        EXPECT_TRUE(Director().IsPaused());
        EXPECT_EQ(menu->GetPause()->CoinText(), "剩余游戏币: 7000");
        TapDialog(true);
        // Back at the running table, as before the video.
        EXPECT_FALSE(menu->GetPause()->IsVisible());
        EXPECT_FALSE(Director().IsPaused());
        EXPECT_EQ(menu->MenuState(), GameMenu::kStatePlaying);
        EXPECT_FALSE(menu->IsModalOpen());
        EXPECT_TRUE(Dialog()->IsCancelVisible());
    }
    // Nothing more arrives later on its own.
    Advance(2.0);
    EXPECT_EQ(Coins(), coins && c.granted ? 7000 : 5000);
}

INSTANTIATE_TEST_SUITE_P(MenuVideoTest, HostFailureTest,
                         ::testing::Combine(::testing::Bool(), ::testing::ValuesIn(kHostAnswers)),
                         [](const ::testing::TestParamInfo<std::tuple<bool, HostAnswerCase>>& info) {
                             std::string name = std::get<0>(info.param) ? "coins_" : "good_cards_";
                             for (const char* c = std::get<1>(info.param).what; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                                 else if (*c == ' ') name += '_';
                             }
                             return name;
                         });

TEST_F(MenuVideoTest, ASecondVideoWaitsForTheFirst) {
    TestHost host;
    host.answer = VideoAnswer::Later;
    GameMenu* menu = MakeMenu();
    AskForVideo(menu, true);
    EXPECT_TRUE(menu->IsWaitingForReward());
    // Back to the table and ask for the good cards while the coins video runs.
    menu->GetPause()->menuResumeCallback();
    AskForVideo(menu, false);
    EXPECT_EQ(host.videoRequests, 1);
    host.Answer();
    Advance(0.5);
    EXPECT_EQ(Coins(), 7000);
    EXPECT_FALSE(Store().GetBool(keys::kGoodCard, false));
    // A reward that nobody asked for is ignored.
    platform::rewardBack(kVideoGoodCard);
    EXPECT_FALSE(Store().GetBool(keys::kGoodCard, false));
    // Now the next video can start.
    TapDialog(true);
    menu->GetPause()->menuResumeCallback();
    AskForVideo(menu, false);
    EXPECT_EQ(host.videoRequests, 2);
    host.Answer();
    EXPECT_TRUE(Store().GetBool(keys::kGoodCard, false));
}

TEST_F(MenuVideoTest, ARewardThatArrivesAfterTheTableIsLeftReachesNothing) {
    TestHost host;
    host.answer = VideoAnswer::Later;
    GameMenu* menu = MakeMenu();
    AskForVideo(menu, true);
    // Leave through the pause menu while the video runs.
    menu->GetPause()->menuBackToGKMenuCallback();
    TapDialog(true);
    EXPECT_EQ(Coins(), 3000);
    Frames(3);
    EXPECT_EQ(LeadsTo(), TARGET_GUANKA);
    EXPECT_EQ(engine::NotificationCenter::Instance().ObserverCount(platform::kRewardNotification), 0u);
    host.Answer();
    Frames(10);
    EXPECT_EQ(Coins(), 3000);

    // A menu whose scene was replaced without leaving (the start button) stops listening too.
    screentest::ResetProcess();
    SetUp();
    TestHost second;
    second.answer = VideoAnswer::Later;
    menu = MakeMenu();
    AskForVideo(menu, false);
    menu->GetPause()->menuResumeCallback();
    Director().ReplaceScene(std::make_unique<engine::Scene>());
    Frames(2);
    second.Answer();
    Frames(2);
    EXPECT_FALSE(Store().GetBool(keys::kGoodCard, false));
}

TEST_F(MenuVideoTest, AGrantedMessageWaitsForAnOpenDialog) {
    TestHost host;
    host.answer = VideoAnswer::Later;
    GameMenu* menu = MakeMenu();
    AskForVideo(menu, true);
    menu->GetPause()->menuReGKCallback();  // the player opens the restart dialog meanwhile
    host.Answer();
    Advance(0.5);
    EXPECT_TRUE(DialogShows(MSG_RESTART_GUANKA));
    EXPECT_EQ(Coins(), 7000);
    TapDialog(false);
    Advance(0.2);
    EXPECT_TRUE(DialogShows(MSG_COIN_GOT));
}

TEST_F(MenuVideoTest, RequestsLeaveAsTheBridgesMessages) {
    TestHost host;
    host.answer = VideoAnswer::Never;
    GameMenu* menu = MakeMenu();
    AskForVideo(menu, true);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back(), R"({ "group": "ad", "func": "showVideoAd", "param": {"videoId": 52018} })");
    // Cancelling the good-cards dialog starts no video.
    menu->GetPause()->menuResumeCallback();
    menu->ShowGetGoodCardMessage();
    TapDialog(false);
    EXPECT_EQ(host.videoRequests, 1);
    EXPECT_FALSE(Director().IsPaused());
}

}  // namespace
