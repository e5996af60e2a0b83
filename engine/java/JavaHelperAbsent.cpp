// Built when no JDK (jni.h) is installed: there is never a Java VM.
#include "engine/java/JavaHelper.h"

namespace engine {

bool JavaHelper::HasJavaVM() { return false; }
bool JavaHelper::FindStaticMethod(std::string_view, std::string_view, std::string_view) { return false; }
bool JavaHelper::CallStaticVoidMethodWithString(std::string_view, std::string_view, std::string_view) {
    return false;
}
void JavaHelper::ReleaseClasses() {}

}  // namespace engine
