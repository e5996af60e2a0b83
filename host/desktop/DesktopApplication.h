// The desktop game's application object: what the frame loop calls at
// start-up and when the window leaves or regains the screen.
//
// Holds the options of the command line that the game itself uses (the
// first deal's seed, the level, where hand records go) and starts the game
// through its own application entries (AppDelegate): the loading screen and
// the main menu, or with --level N that level's table directly (its opponents
// drawn as the level map draws them), through the loading screen. It plugs autoplay into the script runner's
// hook and adds the table's state to the scene dump ("table"). Leaving the screen stops the frames and pauses the music and the
// effects; coming back starts the frames and resumes exactly what leaving
// paused (music that was already paused stays paused). Calls the engine
// layer and the desktop scenes; called by the desktop main() and by tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Classes/Layer/AppDelegate.h"
#include "engine/scene/Application.h"

class TableAutoplay;

namespace desktop {

class DesktopApplication : public engine::Application {
public:
    // The table (when its assets are there), or the engine demo.
    bool showTable = true;
    unsigned seed = 0;
    int level = 0;            // --level N: that level's table directly; 0: the main menu
    std::string recordFolder; // --record DIR; empty: hands are not recorded

    DesktopApplication();
    ~DesktopApplication() override;
    bool ApplicationDidFinishLaunching() override;
    void ApplicationDidEnterBackground() override;
    void ApplicationWillEnterForeground() override;

    // The assets without which the game cannot start (the demo needs none).
    static std::vector<std::string> RequiredAssets();

    // The robot playing seat 0, while a script has turned it on.
    TableAutoplay* Autoplay() const { return autoplay_.get(); }

    // The game's own application entries (start-up, the screens).
    AppDelegate& Game() { return game_; }

private:
    // The table's sound effects, loaded one a frame from the third frame on
    // (the first screen is up by then) instead of before the first frame:
    // decoding them all takes longer than the whole rest of the start. One
    // played before its turn loads when it is played.
    void PreloadNextEffect();

    AppDelegate game_;
    std::unique_ptr<TableAutoplay> autoplay_;
    std::vector<std::string> effectsToLoad_;
    std::size_t effectsLoaded_ = 0;
    int framesSeen_ = 0;
    bool musicPausedByBackground_ = false;
    bool inBackground_ = false;
};

}  // namespace desktop
