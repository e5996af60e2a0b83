/*
 * Carries each host call onto the engine's thread: the entry wraps its effect in a closure and
 * hands it to RunOnEngineThread, which runs it directly there or appends it to one mutex-guarded
 * queue. A frame hook then empties that queue through DrainEngineQueue. The hook is added by the
 * first RunOnEngineThread or DrainEngineQueue call made on the engine's thread, so work posted
 * earlier by other threads waits until then.
 */
#include "Classes/Platform/HostCallbacks.h"

#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "Classes/Data/GameConfigs.h"
#include "Classes/Data/SettingsKeys.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/settings/SettingsStore.h"

namespace platform {

namespace {

// Work handed over by other threads. Never destroyed: a host thread may still
// post while the process ends.
struct EngineQueue {
    std::mutex mutex;
    std::vector<std::function<void()>> work;
    // Read and written on the engine's thread alone, which is why HookFrameLoop touches it without
    // the mutex.
    bool hooked = false;
};

EngineQueue& Queue() {
    static EngineQueue* queue = new EngineQueue();
    return *queue;
}

// The frame hook that drains the queue, added once, on the engine's thread.
void HookFrameLoop() {
    EngineQueue& queue = Queue();
    if (queue.hooked) return;
    // The hook calls DrainEngineQueue, which comes back here; without this flag every frame would
    // add another hook.
    queue.hooked = true;
    engine::Director::Instance().AddFrameHook([](double) { DrainEngineQueue(); });
}

}  // namespace

void RunOnEngineThread(std::function<void()> work) {
    // An empty function is dropped here, because calling it during a drain would throw.
    if (!work) return;
    engine::Director& director = engine::Director::Instance();
    if (director.IsEngineThread()) {
        HookFrameLoop();
        // Runs ahead of anything still queued, so calls made from different threads keep no common
        // order.
        work();
        return;
    }
    EngineQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.work.push_back(std::move(work));
}

void DrainEngineQueue() {
    if (!engine::Director::Instance().IsEngineThread()) return;
    HookFrameLoop();
    EngineQueue& queue = Queue();
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(queue.mutex);
        // Taking the whole batch and running it after the lock is released lets an item post or
        // count work without deadlock, and posting threads do not wait for the items to finish.
        work.swap(queue.work);
    }
    // What these post from here on runs at once (engine thread); what other
    // threads post meanwhile waits for the next frame.
    for (auto& item : work) item();
}

std::size_t PendingEngineWork() {
    EngineQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    return queue.work.size();
}

void initOnlineKey(int resultCount, int selectCount, int mainCount) {
    RunOnEngineThread([=] { GameConfigs::getInstance()->initOnlineKey(resultCount, selectCount, mainCount); });
}

void rewardBack(int value) {
    RunOnEngineThread([value] {
        engine::NotificationCenter::Instance().PostNotification(
            kRewardNotification, engine::NotificationCenter::ObjectFromInteger(static_cast<std::intptr_t>(value)));
    });
}

void isMusiced(bool music, bool flag) {
    RunOnEngineThread([=] {
        GameConfigs* configs = GameConfigs::getInstance();
        configs->setIsAndGame3(flag);
        configs->setIsMusic(music);
        // With flag false this write is skipped and the wish goes to GameConfigs alone.
        if (flag) engine::SettingsStore::Shared().SetBool(settings_keys::kHostMusic, music);
    });
}

void createMoreGame(bool moreGame, bool named) {
    RunOnEngineThread([=] {
        GameConfigs* configs = GameConfigs::getInstance();
        configs->setIsMoreGame(moreGame);
        configs->setIsNamed(named);
    });
}

void setChannel(std::string channel) {
    // The closure owns the moved string, so the text is still there when a queued call runs after
    // the caller has returned.
    RunOnEngineThread([channel = std::move(channel)] { engine::DebugLog("channels------------->%s", channel.c_str()); });
}

void setUploadResult(std::string version) {
    RunOnEngineThread([version = std::move(version)] {
        engine::SettingsStore::Shared().SetString(settings_keys::kRecordVersion, version);
    });
}

void setUploadResultTRQM(std::string version) {
    RunOnEngineThread([version = std::move(version)] {
        engine::SettingsStore::Shared().SetString(settings_keys::kRecordVersionTrqm, version);
    });
}

void hostPause() {
    RunOnEngineThread([] {
        engine::Director& director = engine::Director::Instance();
        if (!director.IsPaused()) engine::DebugLog("host pause: the game pauses");
        // Called even when the game is already paused, so that the host's reason is recorded
        // beside the other one.
        director.Pause(engine::PauseReason::Host);
    });
}

void hostResume() {
    RunOnEngineThread([] {
        engine::DebugLog("host resume: the game resumes%s",
                         engine::Director::Instance().IsPausedFor(engine::PauseReason::Game) ? " (still paused by the game)"
                                                                                            : "");
        engine::Director::Instance().Resume(engine::PauseReason::Host);
    });
}

}  // namespace platform
