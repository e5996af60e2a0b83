// The helper that finds and calls static Java methods.
//
// When the process runs inside a Java VM (the game's native library loaded
// by the host's Java side), JNI_OnLoad keeps the VM and the class loader of
// the loading thread; classes are looked up once and held as global
// references, and every JNI call is checked for a pending exception, which is
// logged and cleared. Without a VM (the desktop build) every lookup answers
// "not found" and the caller logs, as a desktop build expects. Called by the
// game's platform bridge; calls JNI and the debug log. No JNI types appear
// here, so callers need no jni.h. The library that links this helper gets
// its JNI_OnLoad from here; it must not define another one.
#pragma once

#include <string>
#include <string_view>

namespace engine {

class JavaHelper {
public:
    // Whether a Java VM is known to this process.
    static bool HasJavaVM();
    // Whether the static method exists (with that exact JNI signature).
    static bool FindStaticMethod(std::string_view className, std::string_view methodName,
                                 std::string_view signature);
    // Calls static void method(String) with the UTF-8 text; answers false (with
    // a log line) when there is no VM, no such class or method, or the call threw.
    static bool CallStaticVoidMethodWithString(std::string_view className, std::string_view methodName,
                                               std::string_view utf8Text);
    // Forgets the classes held; for tests.
    static void ReleaseClasses();
};

}  // namespace engine
