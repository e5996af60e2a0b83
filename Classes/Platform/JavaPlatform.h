// JavaPlatform: the one way out from the game to its host shell.
//
// Every request is one text message "{ "group": ..., "func": ..., "param": {...} }"
// handed to the static Java method com.person.agent.GameAgent.execTask(String)
// through the engine's Java helper. Where no Java VM or no such class is
// there, the message goes to the registered desktop host shell (HostShell.h);
// with neither, the request is logged as undeliverable and dropped. Static
// functions only, engine thread only. Called by PlatformHandler.
#pragma once

#include <string>
#include <string_view>

class JavaPlatform {
public:
    static constexpr const char* kAgentClass = "com/person/agent/GameAgent";
    static constexpr const char* kAgentMethod = "execTask";
    static constexpr const char* kAgentSignature = "(Ljava/lang/String;)V";
    static constexpr const char* kLogPrefix = "---- JavaPlatform ----  ||  ";

    // The request text: group and function names and the parameter members
    // inserted verbatim, with this exact spacing.
    static std::string BuildMessage(std::string_view group, std::string_view func, std::string_view param = {});

    // Sends one request; answers whether a host received it (the Java method
    // returned without throwing, or the desktop host shell took it).
    static bool callStaticVoidMethod(std::string_view group, std::string_view func, std::string_view param);
    static bool callStaticVoidMethod(std::string_view group, std::string_view func);

    // Whether the requests go to a phone's Java host (a Java VM with the
    // agent class), rather than to the desktop host shell.
    static bool HostIsPhone();
};
