// The native half of the Java bridge harness: test controls the Java side
// calls (start the engine, run a frame, read what the game received). Loaded
// after the bridge library, whose code it drives; the Java VM runs with
// -Xcheck:jni.
#include <jni.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Data/GameConfigs.h"
#include "Classes/Platform/HostCallbacks.h"
#include "Classes/Platform/PlatformHandler.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/settings/SettingsStore.h"

extern "C" {
// Entries of the bridge library, called directly to reach what Java cannot
// (an entry called with an exception already pending).
JNIEXPORT void JNICALL Java_com_person_agent_GameJNI_setChannel(JNIEnv*, jclass, jstring);
JNIEXPORT void JNICALL Java_com_person_engine_EngineActivity_nativeSetUploadResult(JNIEnv*, jobject, jstring);
JNIEXPORT void JNICALL Java_com_person_engine_EngineActivity_nativeSetUploadResultTRQM(JNIEnv*, jobject, jstring);
}

namespace {

std::unique_ptr<engine::LogCapture> gLog;
std::vector<std::intptr_t> gRewards;
int gObserver;

// Java strings of the harness are ASCII or basic-plane text: modified UTF-8 is UTF-8 then.
std::string Text(JNIEnv* env, jstring text) {
    const char* chars = env->GetStringUTFChars(text, nullptr);
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(text, chars);
    return out;
}

jbyteArray Bytes(JNIEnv* env, const std::string& text) {
    jbyteArray array = env->NewByteArray(static_cast<jsize>(text.size()));
    if (array) env->SetByteArrayRegion(array, 0, static_cast<jsize>(text.size()), reinterpret_cast<const jbyte*>(text.data()));
    return array;
}

jintArray Ints(JNIEnv* env, const std::vector<jint>& values) {
    jintArray array = env->NewIntArray(static_cast<jsize>(values.size()));
    if (array) env->SetIntArrayRegion(array, 0, static_cast<jsize>(values.size()), values.data());
    return array;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_BridgeHarness_startEngine(JNIEnv*, jclass) {
    engine::SetLogToStandardError(false);
    gLog = std::make_unique<engine::LogCapture>();
    engine::SettingsStore::SetShared(engine::SettingsStore::OpenInMemory());
    engine::Director::Instance();  // this thread runs the engine
    PlatformHandler::getInstance();
    engine::NotificationCenter::Instance().AddObserver(&gObserver, platform::kRewardNotification, [](void* object) {
        gRewards.push_back(engine::NotificationCenter::IntegerFromObject(object));
    });
}

JNIEXPORT jboolean JNICALL Java_BridgeHarness_request(JNIEnv* env, jclass, jstring operation, jint argument) {
    const std::string op = Text(env, operation);
    PlatformHandler* handler = PlatformHandler::getInstance();
    bool delivered = false;
    if (op == "getOnlineKey") delivered = handler->getOnlineKey();
    else if (op == "initInterstitialAd") delivered = handler->initInterstitialAd();
    else if (op == "initVideoAd") delivered = handler->initVideoAd();
    else if (op == "showInterstitialAd") delivered = handler->showInterstitialAd();
    else if (op == "showAdVideo") delivered = handler->showAdVideo(argument);
    else if (op == "startUp") handler->sendStartUpRequests(), delivered = true;
    return delivered ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jint JNICALL Java_BridgeHarness_requestMany(JNIEnv*, jclass, jint count, jint videoId) {
    jint delivered = 0;
    for (jint i = 0; i < count; ++i) delivered += PlatformHandler::getInstance()->showAdVideo(videoId) ? 1 : 0;
    return delivered;
}

JNIEXPORT void JNICALL Java_BridgeHarness_runFrame(JNIEnv*, jclass) { engine::Director::Instance().Tick(1.0 / 60.0); }

JNIEXPORT jint JNICALL Java_BridgeHarness_pending(JNIEnv*, jclass) {
    return static_cast<jint>(platform::PendingEngineWork());
}

JNIEXPORT jintArray JNICALL Java_BridgeHarness_takeRewards(JNIEnv* env, jclass) {
    std::vector<jint> values(gRewards.begin(), gRewards.end());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The slot holds the sign-extended value: it must read back unchanged.
        if (gRewards[i] != static_cast<std::intptr_t>(values[i])) values[i] = 0x7EADBEEF;
    }
    gRewards.clear();
    return Ints(env, values);
}

// The settings singleton's host fields, then the thresholds, then "isMusic"
// as stored (-1 when absent).
JNIEXPORT jintArray JNICALL Java_BridgeHarness_configs(JNIEnv* env, jclass) {
    GameConfigs* configs = GameConfigs::getInstance();
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    return Ints(env, {configs->getIsMusic(), configs->getIsAndGame3(), configs->getIsMoreGame(), configs->getIsNamed(),
                      configs->getResultCount(), configs->getSelectCount(), configs->getMainCount(),
                      store.Has("isMusic") ? store.GetBool("isMusic") : -1});
}

JNIEXPORT jbyteArray JNICALL Java_BridgeHarness_stored(JNIEnv* env, jclass, jstring key) {
    const std::string name = Text(env, key);
    engine::SettingsStore& store = engine::SettingsStore::Shared();
    if (!store.Has(name)) return nullptr;
    return Bytes(env, store.GetString(name));
}

JNIEXPORT void JNICALL Java_BridgeHarness_forget(JNIEnv* env, jclass, jstring key) {
    engine::SettingsStore::Shared().Remove(Text(env, key));
}

// The last log line that starts with the prefix, as bytes; null when none.
JNIEXPORT jbyteArray JNICALL Java_BridgeHarness_lastLogLine(JNIEnv* env, jclass, jstring prefix) {
    const std::string start = Text(env, prefix);
    const std::vector<std::string> lines = gLog->Lines();
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->rfind(start, 0) == 0) return Bytes(env, *line);
    }
    return nullptr;
}

JNIEXPORT jint JNICALL Java_BridgeHarness_countLog(JNIEnv* env, jclass, jstring prefix) {
    const std::string start = Text(env, prefix);
    jint count = 0;
    for (const std::string& line : gLog->Lines()) count += line.rfind(start, 0) == 0 ? 1 : 0;
    return count;
}

JNIEXPORT void JNICALL Java_BridgeHarness_clearLog(JNIEnv*, jclass) { gLog->Clear(); }

// Whether the game takes itself to be on a phone (its back key then leaves the main menu at once).
JNIEXPORT jboolean JNICALL Java_BridgeHarness_isPhone(JNIEnv*, jclass) {
    return PlatformHandler::IsPhone() ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT jboolean JNICALL Java_BridgeHarness_pausedFor(JNIEnv*, jclass, jboolean host) {
    return engine::Director::Instance().IsPausedFor(host ? engine::PauseReason::Host : engine::PauseReason::Game);
}

JNIEXPORT void JNICALL Java_BridgeHarness_gamePause(JNIEnv*, jclass, jboolean pause) {
    if (pause) engine::Director::Instance().Pause();
    else engine::Director::Instance().Resume();
}

// Calls the string entries with a Java exception pending: they must do
// nothing and leave the exception as it was.
JNIEXPORT jboolean JNICALL Java_BridgeHarness_entriesLeavePendingExceptionsAlone(JNIEnv* env, jclass, jobject activity) {
    jclass error = env->FindClass("java/lang/IllegalStateException");
    if (!error) return JNI_FALSE;
    jstring channel = env->NewStringUTF("pending");
    engine::SettingsStore::Shared().Remove("record_version");
    bool ok = true;
    for (int entry = 0; entry < 3; ++entry) {
        env->ThrowNew(error, "pending before the call");
        if (entry == 0) Java_com_person_agent_GameJNI_setChannel(env, nullptr, channel);
        if (entry == 1) Java_com_person_engine_EngineActivity_nativeSetUploadResult(env, activity, channel);
        if (entry == 2) Java_com_person_engine_EngineActivity_nativeSetUploadResultTRQM(env, activity, channel);
        ok = ok && env->ExceptionCheck();
        env->ExceptionClear();
    }
    ok = ok && !engine::SettingsStore::Shared().Has("record_version");
    env->DeleteLocalRef(channel);
    env->DeleteLocalRef(error);
    return ok ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
