/*
 * Turns a group, a function name and a parameter fragment into one JSON-like text and hands it to
 * a single receiver. The receiver is looked up afresh for each request, so a shell registered or
 * removed between two requests takes effect at once.
 */
#include "Classes/Platform/JavaPlatform.h"

#include "Classes/Platform/HostShell.h"
#include "engine/base/Log.h"
#include "engine/java/JavaHelper.h"

namespace platform {
namespace {
HostShell* gHostShell = nullptr;
}
void SetHostShell(HostShell* shell) { gHostShell = shell; }
HostShell* GetHostShell() { return gHostShell; }
}  // namespace platform

std::string JavaPlatform::BuildMessage(std::string_view group, std::string_view func, std::string_view param) {
    std::string message;
    // The fixed pieces add up to exactly 40 characters (12 + 12 + 13 + 3), so the appends need no
    // reallocation.
    message.reserve(40 + group.size() + func.size() + param.size());
    message += "{ \"group\": \"";
    message += group;
    message += "\", \"func\": \"";
    message += func;
    message += "\", \"param\": {";
    message += param;
    message += "} }";
    return message;
}

bool JavaPlatform::HostIsPhone() {
    // A registered shell plays no part here, so false does not mean that requests will fail.
    return engine::JavaHelper::HasJavaVM() &&
           engine::JavaHelper::FindStaticMethod(kAgentClass, kAgentMethod, kAgentSignature);
}

bool JavaPlatform::callStaticVoidMethod(std::string_view group, std::string_view func) {
    return callStaticVoidMethod(group, func, {});
}

bool JavaPlatform::callStaticVoidMethod(std::string_view group, std::string_view func, std::string_view param) {
    // A string_view need not end in a null, which the %s below relies on.
    const std::string name(func);
    const bool java = engine::JavaHelper::FindStaticMethod(kAgentClass, kAgentMethod, kAgentSignature);
    platform::HostShell* shell = platform::GetHostShell();
    if (!java && !shell) {
        engine::DebugLog("%s方法不存在：%s", kLogPrefix, kAgentMethod);
        return false;
    }
    engine::DebugLog("%s开始执行：%s", kLogPrefix, name.c_str());
    const std::string message = BuildMessage(group, func, param);
    // Java wins when both are present; otherwise the check above guarantees a non-null shell.
    const bool delivered = java ? engine::JavaHelper::CallStaticVoidMethodWithString(kAgentClass, kAgentMethod, message)
                                : shell->Deliver(message);
    if (!delivered) {
        engine::DebugLog("%s未能送达：%s", kLogPrefix, name.c_str());
        return false;
    }
    engine::DebugLog("%s结束执行：%s", kLogPrefix, name.c_str());
    return true;
}
