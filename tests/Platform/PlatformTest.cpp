// The platform bridge without a Java VM: the request texts and their delivery
// to the desktop host shell, the host's callbacks, and the engine-thread rule.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Data/CommonFunction.h"
#include "Classes/Data/GameConfigs.h"
#include "Classes/Platform/HostCallbacks.h"
#include "Classes/Platform/HostShell.h"
#include "Classes/Platform/JavaPlatform.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/settings/SettingsStore.h"
#include "tests/common/EngineReset.h"

namespace {

using engine::Director;
using engine::NotificationCenter;
using engine::PauseReason;

// Keeps each delivered text in arrival order so a test can compare whole requests, and its return
// value decides whether the request reports success to its caller.
class RecordingShell : public platform::HostShell {
public:
    bool Deliver(const std::string& message) override {
        messages.push_back(message);
        // Runs after the message is recorded and before the return, so a test can call back into
        // the platform while the request is still in progress.
        if (onDeliver) onDeliver(message);
        return accepts;
    }
    std::vector<std::string> messages;
    bool accepts = true;
    std::function<void(const std::string&)> onDeliver;
};

class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The in-memory store goes in first, so each test starts without stored keys;
        // HostSettingsCallbacks depends on that when it counts them.
        engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
        testsupport::ResetEngine();
        GameConfigs::destroy();
        PlatformHandler::getInstance();
        platform::SetHostShell(&shell);
    }
    void TearDown() override {
        // The platform was given a plain pointer to a fixture member, so it is taken back while
        // the shell still exists.
        platform::SetHostShell(nullptr);
        // Callbacks queued by other threads are cleared out before the singletons they may use are
        // destroyed, and none is left for the next test.
        platform::DrainEngineQueue();
        PlatformHandler::destroy();
        GameConfigs::destroy();
        testsupport::ResetEngine();
    }
    // Observes the reward notification; the values seen, in order.
    std::vector<std::intptr_t>& ObserveRewards() {
        // The reward travels as an integer inside the notification's object pointer, so it is
        // unpacked with IntegerFromObject and never dereferenced.
        NotificationCenter::Instance().AddObserver(this, platform::kRewardNotification, [this](void* object) {
            rewards.push_back(NotificationCenter::IntegerFromObject(object));
        });
        // A reference to the member, not a copy, so the caller sees rewards that arrive later.
        return rewards;
    }
    RecordingShell shell;
    std::vector<std::intptr_t> rewards;
};

TEST_F(PlatformTest, EveryRequestIsOneMessageInTheExactFormat) {
    PlatformHandler* handler = PlatformHandler::getInstance();
    EXPECT_TRUE(handler->getOnlineKey());
    EXPECT_TRUE(handler->initInterstitialAd());
    EXPECT_TRUE(handler->initVideoAd());
    EXPECT_TRUE(handler->showInterstitialAd());
    EXPECT_TRUE(handler->showAdVideo(52018));
    EXPECT_TRUE(handler->showAdVideo(-1));
    // One comparison covers order, count and spacing. The func text need not match the method
    // name: showAdVideo sends "showVideoAd", and -1 passes through as a plain number.
    EXPECT_EQ(shell.messages, (std::vector<std::string>{
                                  R"({ "group": "common", "func": "getOnlineKey", "param": {} })",
                                  R"({ "group": "ad", "func": "initInterestitialAd", "param": {} })",
                                  R"({ "group": "ad", "func": "initVideoAd", "param": {} })",
                                  R"({ "group": "ad", "func": "showInterstitialAd", "param": {} })",
                                  R"({ "group": "ad", "func": "showVideoAd", "param": {"videoId": 52018} })",
                                  R"({ "group": "ad", "func": "showVideoAd", "param": {"videoId": -1} })",
                              }));
    // Parameters go in verbatim.
    EXPECT_EQ(JavaPlatform::BuildMessage("g", "f", R"("a": "x\"y")"), R"({ "group": "g", "func": "f", "param": {"a": "x\"y"} })");
}

TEST_F(PlatformTest, DeliveryIsReportedAndTheFinishedLineOnlyOnSuccess) {
    engine::LogCapture log;
    PlatformHandler* handler = PlatformHandler::getInstance();
    EXPECT_TRUE(handler->showAdVideo(52019));
    EXPECT_TRUE(log.Contains("---- JavaPlatform ----  ||  开始执行：showVideoAd"));
    EXPECT_TRUE(log.Contains("---- JavaPlatform ----  ||  结束执行：showVideoAd"));
    // Without this, the finished line of the accepted request would still be found and the check
    // after the refused one would fail.
    log.Clear();
    shell.accepts = false;
    EXPECT_FALSE(handler->showAdVideo(52019));
    EXPECT_FALSE(log.Contains("---- JavaPlatform ----  ||  结束执行：showVideoAd"));
    log.Clear();
    // No Java VM and no host shell: only the missing-method line.
    platform::SetHostShell(nullptr);
    EXPECT_FALSE(handler->getOnlineKey());
    // Comparing the whole log also shows that no start line is written when nobody can take the
    // request.
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"---- JavaPlatform ----  ||  方法不存在：execTask"});
}

TEST_F(PlatformTest, RewardReachesEveryObserverAtOnceOnTheEngineThread) {
    auto& seen = ObserveRewards();
    int second = 0;
    NotificationCenter::Instance().AddObserver(&second, platform::kRewardNotification, [&](void*) { ++second; });
    // The negative value and both ends of the int range must survive the trip through the
    // pointer-sized payload.
    for (int value : {52019, -1, INT_MAX, INT_MIN}) platform::rewardBack(value);
    EXPECT_EQ(seen, (std::vector<std::intptr_t>{52019, -1, INT_MAX, INT_MIN}));
    EXPECT_EQ(second, 4);
    // With no observer, nothing happens.
    NotificationCenter::Instance().RemoveAll();
    platform::rewardBack(7);
    EXPECT_EQ(platform::PendingEngineWork(), 0u);
}

TEST_F(PlatformTest, AHostMayAnswerInsideTheRequest) {
    auto& seen = ObserveRewards();
    shell.onDeliver = [&](const std::string&) {
        // Nothing has arrived before the host answers. The answer comes on the engine thread, so
        // the reward is delivered nested inside showAdVideo instead of being queued.
        EXPECT_TRUE(seen.empty());
        platform::rewardBack(52018);
        EXPECT_EQ(seen.size(), 1u);  // delivered before the request returns
    };
    EXPECT_TRUE(PlatformHandler::getInstance()->showAdVideo(52018));
    EXPECT_EQ(seen, std::vector<std::intptr_t>{52018});
}

TEST_F(PlatformTest, CallbacksFromAnotherThreadWaitForTheNextFrameEvenWhilePaused) {
    auto& seen = ObserveRewards();
    // Pause without an argument sets the Game reason, so the director is now held for two
    // independent reasons.
    Director::Instance().Pause();
    Director::Instance().Pause(PauseReason::Host);
    std::thread host([] {
        platform::rewardBack(52019);
        platform::initOnlineKey(3, 4, 5);
        platform::hostResume();
    });
    // Joining before the checks makes the pending count definite: three callbacks, three queued
    // entries, none of them run yet.
    host.join();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(platform::PendingEngineWork(), 3u);
    EXPECT_FALSE(GameConfigs::getInstance()->hasOnlineKey());
    // One tick empties the whole queue although the director is paused; otherwise a queued
    // hostResume could never lift the pause.
    Director::Instance().Tick(1.0 / 60);
    EXPECT_EQ(seen, std::vector<std::intptr_t>{52019});
    // The third argument of initOnlineKey is the main count, here 5.
    EXPECT_EQ(GameConfigs::getInstance()->getMainCount(), 5);
    EXPECT_FALSE(Director::Instance().IsPausedFor(PauseReason::Host));
    EXPECT_TRUE(Director::Instance().IsPausedFor(PauseReason::Game));
    EXPECT_EQ(platform::PendingEngineWork(), 0u);
}

TEST_F(PlatformTest, ManyThreadsPostingLoseNothing) {
    auto& seen = ObserveRewards();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            // The value carries its origin: 2037 is thread 2, index 37. Indices stay below 250, so
            // two threads never post the same value.
            for (int i = 0; i < 250; ++i) platform::rewardBack(t * 1000 + i);
        });
    }
    // Frames run while the threads post.
    for (int frame = 0; seen.size() < 1000 && frame < 10000000; ++frame) {
        // Rewards posted by the other threads are appended to seen during this call, on this
        // thread, so the loop can read its size without a lock.
        Director::Instance().Tick(1.0 / 60);
        std::this_thread::yield();
    }
    for (auto& thread : threads) thread.join();
    // Picks up whatever was posted after the last frame of the loop, which is certain to be queued
    // once the threads are joined.
    Director::Instance().Tick(1.0 / 60);
    EXPECT_EQ(seen.size(), 1000u);
    // Each thread's rewards keep their order.
    std::vector<int> last(4, -1);
    for (std::intptr_t value : seen) {
        const int t = static_cast<int>(value / 1000), i = static_cast<int>(value % 1000);
        // Starting from -1, the first index expected is 0. A gap, a repeat or a swap within one
        // thread fails here.
        EXPECT_EQ(i, last[t] + 1);
        last[t] = i;
    }
}

TEST_F(PlatformTest, HostSettingsCallbacks) {
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    GameConfigs* configs = GameConfigs::getInstance();
    // Without the flag the wish stays in memory.
    platform::isMusiced(false, false);
    EXPECT_FALSE(configs->getIsMusic());
    // This flag follows the second argument, which also decides whether the music wish is stored.
    EXPECT_FALSE(configs->getIsAndGame3());
    EXPECT_FALSE(store.Has("isMusic"));
    platform::isMusiced(true, false);
    EXPECT_TRUE(configs->getIsMusic());
    EXPECT_FALSE(store.Has("isMusic"));
    // With it, "isMusic" is written too.
    platform::isMusiced(false, true);
    EXPECT_TRUE(configs->getIsAndGame3());
    EXPECT_FALSE(configs->getIsMusic());
    ASSERT_TRUE(store.Has("isMusic"));
    // The fallback is true, so false can only come from the stored value.
    EXPECT_FALSE(store.GetBool("isMusic", true));

    platform::createMoreGame(true, false);
    EXPECT_TRUE(configs->getIsMoreGame());
    EXPECT_FALSE(configs->getIsNamed());

    engine::LogCapture log;
    platform::initOnlineKey(2, 3, 4);
    EXPECT_EQ(configs->getResultCount(), 2);
    EXPECT_EQ(configs->getSelectCount(), 3);
    EXPECT_EQ(configs->getMainCount(), 4);
    EXPECT_TRUE(log.Contains("result_count------>2,select_count------>3,main_count------->4"));

    platform::setChannel("渠道 test");
    EXPECT_TRUE(log.Contains("channels------------->渠道 test"));
    // The single key is "isMusic", so the online counts and the more-game flags were not stored
    // either.
    EXPECT_EQ(store.Keys().size(), 1u);  // the channel is not stored

    platform::setUploadResult("1.2 版本 \xF0\x9F\x80\x84");
    platform::setUploadResultTRQM("");
    // The escaped bytes form one four-byte UTF-8 character, which must come back unchanged.
    EXPECT_EQ(store.GetString("record_version"), "1.2 版本 \xF0\x9F\x80\x84");
    EXPECT_TRUE(store.Has("record_version_trqm"));
}

TEST_F(PlatformTest, HostPauseAndResumeTouchOnlyTheHostReason) {
    Director& director = Director::Instance();
    engine::LogCapture log;
    platform::hostPause();
    platform::hostPause();
    EXPECT_TRUE(director.IsPausedFor(PauseReason::Host));
    EXPECT_FALSE(director.IsPausedFor(PauseReason::Game));
    director.Pause();  // the player opens the pause menu meanwhile
    // One resume undoes both host pauses, because a reason is set or clear and not counted. The
    // Game reason set in between keeps the director paused.
    platform::hostResume();
    EXPECT_TRUE(director.IsPaused());
    EXPECT_TRUE(director.IsPausedFor(PauseReason::Game));
    director.Resume();
    EXPECT_FALSE(director.IsPaused());
    int pauseLines = 0;
    // Adds 1 for each line that contains the text.
    for (const auto& line : log.Lines()) pauseLines += line.find("host pause") != std::string::npos;
    EXPECT_EQ(pauseLines, 1);  // logged only when not already paused
}

TEST_F(PlatformTest, StatisticIsFormattedAndNotSent) {
    engine::LogCapture log;
    EXPECT_EQ(CommonFunction::sendStatistic(3, 2, 1000), 1);
    bool found = false;
    // Matches only the path and query, where the arguments 3, 2 and 1000 become count, version and
    // amount.
    for (const auto& line : log.Lines()) found |= line.find("/maj/default.aspx?count=3&version=2&amount=1000") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(PlatformTest, TheSingletonLivesUntilDestroyed) {
    PlatformHandler* first = PlatformHandler::getInstance();
    EXPECT_EQ(PlatformHandler::getInstance(), first);
    // Repeated getInstance calls do not retain the object, so the count stays at 1.
    EXPECT_EQ(first->getReferenceCount(), 1);
    PlatformHandler::destroy();
    PlatformHandler::destroy();  // twice is harmless
    // Checked only against null, since a new instance may land at the old address.
    EXPECT_NE(PlatformHandler::getInstance(), nullptr);
}

}  // namespace
