#include "host/desktop/DesktopApplication.h"

#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "host/desktop/DemoScene.h"
#include "host/desktop/TableScene.h"

namespace desktop {

using namespace engine;

std::vector<std::string> DesktopApplication::RequiredAssets() {
    return {"Image/MJ_new/mjtt.plist", "Image/MJ_new/mjtt.png", "Image/Net/Chat/chat.plist",
            "Image/Menu_new/number.fnt", "guanka.xml", "cj.xml", "help.xml"};
}

bool DesktopApplication::ApplicationDidFinishLaunching() {
    Director& director = Director::Instance();
    const Size frame = director.FrameSize();
    DebugLog("ScreenSize width:%f, height:%f", static_cast<double>(frame.width), static_cast<double>(frame.height));
    director.SetDesignResolutionSize({1138, 640}, ResolutionPolicy::ExactFit);
    director.SetAnimationInterval(1.0 / 60.0);
    if (!showTable) {
        director.RunWithScene(demo::CreateDemoScene());
        return true;
    }
    std::unique_ptr<Scene> table = demo::CreateTableScene(seed);
    if (!table) {
        ReportProblem("xuezhan: the table's pictures cannot be loaded (see the log for the file)");
        return false;
    }
    director.RunWithScene(std::move(table));
    return true;
}

void DesktopApplication::ApplicationDidEnterBackground() {
    if (inBackground_) return;
    inBackground_ = true;
    Director::Instance().StopAnimation();
    AudioEngine& audio = AudioEngine::Instance();
    musicPausedByBackground_ = audio.IsBackgroundMusicPlaying();
    if (musicPausedByBackground_) audio.PauseBackgroundMusic();
    audio.PauseAllEffects();
}

void DesktopApplication::ApplicationWillEnterForeground() {
    if (!inBackground_) return;
    inBackground_ = false;
    Director::Instance().StartAnimation();
    AudioEngine& audio = AudioEngine::Instance();
    if (musicPausedByBackground_) audio.ResumeBackgroundMusic();
    musicPausedByBackground_ = false;
    audio.ResumeAllEffects();
}

}  // namespace desktop
