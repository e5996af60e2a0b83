// The application entries the frame loop calls.
//
// The backend calls ApplicationDidFinishLaunching once, after the window (or
// the offscreen surface) and the director are ready; the game builds its first
// scene there. The background and foreground entries follow the window being
// minimised or hidden and shown again, and the platform's own events.
#pragma once

namespace engine {

class Application {
public:
    virtual ~Application() = default;
    // Answers false to end the application at once.
    virtual bool ApplicationDidFinishLaunching() = 0;
    virtual void ApplicationDidEnterBackground() {}
    virtual void ApplicationWillEnterForeground() {}
};

}  // namespace engine
