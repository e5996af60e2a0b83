// The native entry points the host's Java side calls: the static natives of
// com.person.agent.GameJNI, the activity's pause and resume, and the upload
// results declared by the engine's activity class.
//
// Each converts its Java arguments here, on the calling thread (a JNIEnv is
// only good on its own thread), and hands plain values to HostCallbacks,
// which acts at once on the engine's thread and otherwise queues for the next
// frame. Every entry is safe with null strings and with an exception already
// pending (it then does nothing and leaves the exception to Java), creates
// no local reference it does not delete, and never throws into Java. Built
// into the bridge library (the game's library on a phone) as its own objects,
// so that the linker keeps every entry although nothing in C++ calls them.
#include <jni.h>

#include <optional>
#include <string>

#include "Classes/Platform/HostCallbacks.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"

namespace {

bool ExceptionPending(JNIEnv* env, const char* entry) {
    if (!env->ExceptionCheck()) return false;
    engine::DebugLog("GameJNI: %s called with a Java exception pending; ignored", entry);
    return true;
}

// The characters of a Java string as UTF-8, read as UTF-16 (the string's own
// form; the modified UTF-8 of GetStringUTFChars differs for characters outside
// the basic plane). An unpaired surrogate becomes U+FFFD. Nothing for null.
std::optional<std::string> Utf8FromJavaString(JNIEnv* env, jstring text, const char* entry) {
    if (!text) {
        engine::DebugLog("GameJNI: %s got a null string; ignored", entry);
        return std::nullopt;
    }
    const jsize length = env->GetStringLength(text);
    std::u16string units(static_cast<std::size_t>(length), u'\0');
    if (length > 0) env->GetStringRegion(text, 0, length, reinterpret_cast<jchar*>(units.data()));
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::DebugLog("GameJNI: %s could not read its string; ignored", entry);
        return std::nullopt;
    }
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = engine::kReplacementCharacter;
        }
        engine::AppendUtf8(out, c);
    }
    return out;
}

// The channel name as the bytes of String.getBytes("utf-8"), sized from the
// array the call returns.
std::optional<std::string> ChannelBytes(JNIEnv* env, jstring channel) {
    if (!channel) {
        engine::DebugLog("GameJNI: setChannel got a null string; ignored");
        return std::nullopt;
    }
    std::optional<std::string> result;
    jclass stringClass = env->GetObjectClass(channel);
    jmethodID getBytes = stringClass ? env->GetMethodID(stringClass, "getBytes", "(Ljava/lang/String;)[B") : nullptr;
    jstring charset = getBytes ? env->NewStringUTF("utf-8") : nullptr;
    jbyteArray bytes = charset ? static_cast<jbyteArray>(env->CallObjectMethod(channel, getBytes, charset)) : nullptr;
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        engine::DebugLog("GameJNI: setChannel: getBytes failed; ignored");
    } else if (bytes) {
        const jsize length = env->GetArrayLength(bytes);
        std::string text(static_cast<std::size_t>(length), '\0');
        if (length > 0) env->GetByteArrayRegion(bytes, 0, length, reinterpret_cast<jbyte*>(text.data()));
        if (env->ExceptionCheck()) env->ExceptionClear();
        else result = std::move(text);
    }
    if (bytes) env->DeleteLocalRef(bytes);
    if (charset) env->DeleteLocalRef(charset);
    if (stringClass) env->DeleteLocalRef(stringClass);
    return result;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_person_agent_GameJNI_initOnlineKey(JNIEnv*, jclass, jint resultCount, jint selectCount,
                                                                    jint mainCount) {
    platform::initOnlineKey(resultCount, selectCount, mainCount);
}

JNIEXPORT void JNICALL Java_com_person_agent_GameJNI_postReward(JNIEnv*, jclass, jint value) {
    platform::rewardBack(value);
}

JNIEXPORT void JNICALL Java_com_person_agent_GameJNI_isMusice(JNIEnv*, jclass, jboolean music, jboolean flag) {
    platform::isMusiced(music == 1, flag == 1);
}

JNIEXPORT void JNICALL Java_com_person_agent_GameJNI_postPress(JNIEnv*, jclass, jboolean moreGame, jboolean named) {
    platform::createMoreGame(moreGame == 1, named == 1);
}

JNIEXPORT void JNICALL Java_com_person_agent_GameJNI_setChannel(JNIEnv* env, jclass, jstring channel) {
    if (ExceptionPending(env, "setChannel")) return;
    if (auto text = ChannelBytes(env, channel)) platform::setChannel(std::move(*text));
}

JNIEXPORT void JNICALL Java_com_person_agent_GameJNI_isDebug(JNIEnv*, jclass) {}

// The game's activity: the host pauses and resumes the game around its own windows.
JNIEXPORT void JNICALL Java_com_vkt_tolv_single_tolvSingle_nativePause(JNIEnv*, jobject) { platform::hostPause(); }

JNIEXPORT void JNICALL Java_com_vkt_tolv_single_tolvSingle_nativeResume(JNIEnv*, jobject) { platform::hostResume(); }

// The engine's activity class, which the game's activity extends.
JNIEXPORT void JNICALL Java_com_person_engine_EngineActivity_nativeSetUploadResult(JNIEnv* env, jobject,
                                                                                    jstring version) {
    if (ExceptionPending(env, "nativeSetUploadResult")) return;
    if (auto text = Utf8FromJavaString(env, version, "nativeSetUploadResult")) {
        platform::setUploadResult(std::move(*text));
    }
}

JNIEXPORT void JNICALL Java_com_person_engine_EngineActivity_nativeSetUploadResultTRQM(JNIEnv* env, jobject,
                                                                                        jstring version) {
    if (ExceptionPending(env, "nativeSetUploadResultTRQM")) return;
    if (auto text = Utf8FromJavaString(env, version, "nativeSetUploadResultTRQM")) {
        platform::setUploadResultTRQM(std::move(*text));
    }
}

}  // extern "C"
