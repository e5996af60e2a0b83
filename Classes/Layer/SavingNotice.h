// SavingNotice: tells the player once, over whatever screen is running, that
// progress cannot be saved ("进度无法保存").
//
// The save store answers TakeSavingNotice() once when saving stops working (a
// data folder it cannot use at start, or a write that failed later). A
// director frame hook asks it every frame; the first answer puts a small
// toast, a dark band with the text, near the top of the running scene for a
// few seconds, fading out at the end. It never blocks play: it takes no
// touches and no keys. When the scene is replaced while it shows, the toast
// moves to the new one for the time left. Installed by the application at
// start-up; the store's once-only answer keeps it from coming back. The same
// hook tries again, about once a second, to write what a busy store kept in
// memory.
#pragma once

#include <string>
#include <string_view>

#include "engine/scene/SceneGraph.h"

class SavingNotice {
public:
    static constexpr const char* kText = "进度无法保存";
    static constexpr double kSeconds = 4.0;      // on screen in all
    static constexpr double kFadeSeconds = 0.5;  // of which the last part fades out
    static constexpr int kZOrder = 100000;       // above every layer of every screen

    // Adds the frame hook (once); Uninstall removes it and any toast showing.
    static void Install();
    static void Uninstall();
    // Whether the toast is on screen now.
    static bool Showing();

    // The toast node; its class name is how dumps and tests find it.
    class Toast : public engine::Node {
    public:
        Toast();
        std::string_view ClassName() const override { return "SavingNotice"; }
    };

private:
    static void Frame(double delta);
};
