// The host shell as the platform bridge sees it when no Java VM is attached.
//
// On a phone the game's requests go to the host's Java class; on the desktop
// (or in any process without a Java VM) they go to the host shell registered
// here, which receives the same text messages. The bridge owns nothing here:
// the registrant keeps its shell alive while it is registered and removes it
// before it dies. Engine thread only.
#pragma once

#include <string>

namespace platform {

class HostShell {
public:
    virtual ~HostShell() = default;
    // Receives one request message; answers whether the host took it. A host
    // may answer the request (call the game's entries) before it returns.
    virtual bool Deliver(const std::string& message) = 0;
};

// The registered shell, or nullptr. Registering replaces the previous one.
void SetHostShell(HostShell* shell);
HostShell* GetHostShell();

}  // namespace platform
