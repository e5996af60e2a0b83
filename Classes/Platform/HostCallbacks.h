// What the host shell's callbacks do in the game.
//
// The native entry points (GameJNI.cpp) convert their Java arguments and call
// these; the desktop host shell calls them directly. Each may be called from
// any thread: on the engine's thread it acts at once; from any other thread
// it is queued and acts at the start of the next frame, on the engine's
// thread (the engine is single-threaded and takes no locks).
#pragma once

#include <functional>
#include <string>

namespace platform {

// The reward notification; its object slot carries the reward value as an integer.
inline constexpr const char* kRewardNotification = "REWARDCALLBACK";

// initOnlineKey: the three interstitial thresholds.
void initOnlineKey(int resultCount, int selectCount, int mainCount);
// postReward: posts "REWARDCALLBACK" with the value (sign-extended) as its object.
void rewardBack(int value);
// isMusice: stores the flag, then the music wish; with the flag set, the wish
// is also stored under "isMusic".
void isMusiced(bool music, bool flag);
// postPress: the more-games and named flags.
void createMoreGame(bool moreGame, bool named);
// setChannel: logs the channel name; nothing is stored.
void setChannel(std::string channel);
// The activity's upload results, stored under "record_version" and
// "record_version_trqm".
void setUploadResult(std::string version);
void setUploadResultTRQM(std::string version);
// The activity's pause and resume: the director's host reason only.
void hostPause();
void hostResume();

// Runs work on the engine's thread: now when called there, otherwise at the
// start of the next frame. Thread-safe.
void RunOnEngineThread(std::function<void()> work);
// Runs what other threads have queued; the frame loop calls it (also while
// the director is paused). Engine thread only.
void DrainEngineQueue();
// Work waiting for the next frame; for tests.
std::size_t PendingEngineWork();

}  // namespace platform
