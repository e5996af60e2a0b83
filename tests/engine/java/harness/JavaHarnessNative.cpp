// The native half of the Java harness: checks the engine's Java helper from
// inside a Java VM (started with -Xcheck:jni by the test).
#include <jni.h>

#include <cstdio>
#include <string>
#include <thread>

#include "engine/java/JavaHelper.h"

using engine::JavaHelper;

namespace {
bool Check(bool condition, const char* what) {
    if (!condition) std::fprintf(stderr, "native check failed: %s\n", what);
    return condition;
}
}  // namespace

extern "C" JNIEXPORT jboolean JNICALL Java_EngineJavaHarness_nativeRun(JNIEnv* env, jclass, jstring expected) {
    const char* chars = env->GetStringUTFChars(expected, nullptr);
    if (!chars) return JNI_FALSE;
    // Modified UTF-8 from Java, turned back into standard UTF-8 for the helper:
    // the test text's only supplementary character is U+1F004.
    std::string text(chars);
    env->ReleaseStringUTFChars(expected, chars);
    const std::string modifiedMahjong = "\xED\xA0\xBC\xED\xB0\x84";
    if (auto at = text.find(modifiedMahjong); at != std::string::npos) text.replace(at, modifiedMahjong.size(), "\xF0\x9F\x80\x84");

    bool ok = true;
    ok &= Check(JavaHelper::HasJavaVM(), "a Java VM is known after JNI_OnLoad");
    ok &= Check(JavaHelper::FindStaticMethod("EngineJavaHarness", "execTask", "(Ljava/lang/String;)V"),
                "execTask(String) is found");
    ok &= Check(!JavaHelper::FindStaticMethod("EngineJavaHarness", "execTask", "(I)V"), "a wrong signature is not found");
    ok &= Check(!JavaHelper::FindStaticMethod("com/person/agent/GameAgent", "execTask", "(Ljava/lang/String;)V"),
                "a missing class is not found");
    ok &= Check(!JavaHelper::CallStaticVoidMethodWithString("EngineJavaHarness", "absent", "x"),
                "a missing method is not called");
    ok &= Check(JavaHelper::CallStaticVoidMethodWithString("EngineJavaHarness", "execTask", text),
                "execTask is called");
    ok &= Check(!JavaHelper::CallStaticVoidMethodWithString("EngineJavaHarness", "boom", "x"),
                "a method that throws reports failure");
    ok &= Check(!env->ExceptionCheck(), "no exception is left pending");
    bool threadOk = false;
    std::thread worker([&] {
        threadOk = JavaHelper::CallStaticVoidMethodWithString("EngineJavaHarnessPeer", "execTask", "线程");
    });
    worker.join();
    ok &= Check(threadOk, "a native thread reaches an application class");
    return ok ? JNI_TRUE : JNI_FALSE;
}
