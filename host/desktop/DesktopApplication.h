// The desktop game's application object: what the frame loop calls at
// start-up and when the window leaves or regains the screen.
//
// Holds the options of the command line that the game itself uses (the
// first deal's seed, the level, where hand records go) and builds the first
// scene. Leaving the screen stops the frames and pauses the music and the
// effects; coming back starts the frames and resumes exactly what leaving
// paused (music that was already paused stays paused). Calls the engine
// layer and the desktop scenes; called by the desktop main() and by tests.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Application.h"

namespace desktop {

class DesktopApplication : public engine::Application {
public:
    // The table (when its assets are there), or the engine demo.
    bool showTable = true;
    unsigned seed = 0;
    int level = 1;            // --level N
    std::string recordFolder; // --record DIR; empty: hands are not recorded

    bool ApplicationDidFinishLaunching() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;

    // The assets without which the game cannot start (the demo needs none).
    static std::vector<std::string> RequiredAssets();

private:
    bool musicPausedByBackground_ = false;
    bool inBackground_ = false;
};

}  // namespace desktop
