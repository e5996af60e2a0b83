// The application entries the frame loop calls, and the hooks by which a
// script drives the game from outside.
//
// The backend calls ApplicationDidFinishLaunching once, after the window (or
// the offscreen surface) and the director are ready; the game builds its first
// scene there. The background and foreground entries follow the window being
// minimised or hidden and shown again, and the platform's own events.
//
// Hooks (all optional; the game sets them, usually at start-up):
// - autoplay: `xuezhan --script`'s {"autoplay": L} step calls it with the
//   robot level L (0 stops); the game then plays seat 0 by injected touches.
// - frame: called at the start of every frame with its delta, before the
//   director's tick, by every frame loop (window, headless, script).
// - dump fields: each adds top-level fields to the scene dump (the host shell
//   adds "host"); registered under a key, so a part can replace its own.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class Application {
public:
    using AutoplayHook = std::function<void(int level)>;
    using FrameHook = std::function<void(double delta)>;
    using DumpHook = std::function<void(nlohmann::json& dump)>;

    virtual ~Application() = default;
    // Answers false to end the application at once (exit status 1).
    virtual bool ApplicationDidFinishLaunching() = 0;
    virtual void ApplicationDidEnterBackground() {}
    virtual void ApplicationWillEnterForeground() {}

    void SetAutoplayHook(AutoplayHook hook) { autoplay_ = std::move(hook); }
    const AutoplayHook& GetAutoplayHook() const { return autoplay_; }
    // The highest level the autoplay hook plays (levels 1 to it; 0 stops);
    // a script asking for more is refused before it runs. -1: not known.
    void SetHighestAutoplayLevel(int level) { highestAutoplay_ = level; }
    int HighestAutoplayLevel() const { return highestAutoplay_; }
    void SetFrameHook(FrameHook hook) { frame_ = std::move(hook); }
    const FrameHook& GetFrameHook() const { return frame_; }
    // An empty hook removes the key's fields.
    void SetDumpHook(const std::string& key, DumpHook hook) {
        if (hook) dumpHooks_[key] = std::move(hook);
        else dumpHooks_.erase(key);
    }
    // Lets every dump hook add its fields, in the order of their keys.
    void ExtendDump(nlohmann::json& dump) const {
        for (const auto& [key, hook] : dumpHooks_) hook(dump);
    }

    // Runs the frame hook, if any.
    void BeginFrame(double delta) const {
        if (frame_) frame_(delta);
    }

private:
    AutoplayHook autoplay_;
    int highestAutoplay_ = -1;
    FrameHook frame_;
    std::map<std::string, DumpHook> dumpHooks_;
};

}  // namespace engine
