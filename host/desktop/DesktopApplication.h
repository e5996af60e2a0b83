// The desktop game's application object: what the frame loop calls at
// start-up and when the window leaves or regains the screen.
//
// Holds the options of the command line that the game itself uses (the
// first deal's seed, the level, where hand records go) and starts the game
// (AppDelegate: the loading screen and the main menu, or with --level N that
// level's table directly); a script's autoplay step plays seat 0 through
// touches (TableAutoplay), stepped every frame. Leaving the screen stops the frames and pauses the music and the
// effects; coming back starts the frames and resumes exactly what leaving
// paused (music that was already paused stays paused). Calls the engine
// layer and the desktop scenes; called by the desktop main() and by tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/Layer/TableAutoplay.h"
#include "Classes/Platform/AppDelegate.h"
#include "engine/scene/Application.h"

namespace desktop {

class DesktopApplication : public engine::Application {
public:
    // The table (when its assets are there), or the engine demo.
    bool showTable = true;
    unsigned seed = 0;
    bool seedGiven = false;   // --seed N: the deals of the run are seed, seed + 1, ...
    int level = 0;            // --level N: that level's table directly; 0: the main menu
    std::string recordFolder; // --record DIR; empty: hands are not recorded

    bool ApplicationDidFinishLaunching() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;

    // The assets without which the game cannot start (the demo needs none).
    static std::vector<std::string> RequiredAssets();

    // The game's own application entries (start-up, the screens).
    AppDelegate& Game() { return game_; }
    TableAutoplay* Autoplay() const { return autoplay_.get(); }

private:
    AppDelegate game_;
    std::unique_ptr<TableAutoplay> autoplay_;
    bool musicPausedByBackground_ = false;
    bool inBackground_ = false;
};

}  // namespace desktop
