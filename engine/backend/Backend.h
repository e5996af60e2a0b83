// The SDL backend and the headless runner: where frames come from.
//
// Owns the process's SDL resources. `RunApplication` opens a resizable window
// (a hardware renderer with vsync when there is one; otherwise, and when the
// OpenGL driver rasterises on the processor, our SurfaceRenderer on the
// window's surface; on both, a frame in which nothing drawn changed is
// neither drawn nor presented),
// installs the SDL_mixer audio engine, calls the application's entries, and
// runs the frame loop: events become touches (left mouse button, or SDL
// touch events, never both for one gesture), the back key (Escape,
// Backspace, Android back), the menu key, resizes and background/foreground
// entries; each frame's measured delta goes to the director. With `headless`
// it runs the same code on an offscreen surface with a manual clock and can
// save a screenshot. `HeadlessRunner` is that offscreen mode for tests:
// frame stepping, injected input at design coordinates, pixel reads and PNG
// screenshots from the same rendering code. With a script (RunOptions::
// scriptPath) the headless run follows its steps instead (ScriptRunner.h:
// scripted input, SceneDump.h: what is on screen as JSON). Calls everything
// below it; called by host/desktop and by the tests.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/backend/SdlRenderer.h"
#include "engine/backend/SurfaceRenderer.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/scene/Application.h"
#include "engine/scene/Touch.h"

namespace engine {

struct RunOptions {
    std::string title = "xuezhan";
    int width = 1138;   // window or offscreen size, pixels
    int height = 640;
    bool headless = false;
    int frames = 0;                 // 0: until the application ends (headless: 120 frames)
    std::string screenshotPath;     // saved after the last frame when not empty
    bool audio = true;              // install the SDL_mixer engine (silent without a device)
    bool headlessAudio = false;     // headless runs are silent unless this is set
    // Headless only: run the JSON steps of this file (ScriptRunner.h) after the
    // first frame instead of a number of frames. Exit status 0 when every step
    // ran, 3 when one failed, 2 for a bad script; one line on standard error.
    std::string scriptPath;
};

// Turns SDL events into the director's touches and keys and the
// application's background and foreground entries.
class SdlEventTranslator {
public:
    explicit SdlEventTranslator(Application& application);
    // The window's size in points (mouse coordinates are in points).
    void SetWindowSize(int width, int height);
    // Answers false when the application should end.
    bool Handle(const SDL_Event& event);
    bool InBackground() const { return background_; }

    static constexpr int kMouseTouch = 0;
    static constexpr int kFingerTouch = 1;

private:
    Vec2 WindowToDesign(float x, float y) const;
    Vec2 FingerToDesign(float x, float y) const;
    void EnterBackground();
    void EnterForeground();

    Application& app_;
    int windowWidth_ = 1138;
    int windowHeight_ = 640;
    bool background_ = false;
    bool mouseDown_ = false;
    bool fingerActive_ = false;
    SDL_FingerID finger_ = 0;
};

// Runs the application; answers the process exit status (1 when the
// application's start-up entry answers false; a script's statuses above).
int RunApplication(Application& application, const RunOptions& options);

// Milliseconds since the process started (on Linux from its start time in
// /proc, so exec and loading the libraries count; resolution one clock tick).
double MillisecondsSinceProcessStart();

// Whether an OpenGL GL_RENDERER text names a rasteriser that runs on the
// processor (Mesa's llvmpipe, softpipe, swrast): the window then draws with
// our SurfaceRenderer, which leaves out what did not change and blits faster.
bool IsSoftwareGl(std::string_view glRenderer);

// A problem that stops the program, shown in a dialog box over the desktop
// (no window of ours needed); false when no dialog can be shown.
bool ShowProblemDialog(const std::string& title, const std::string& text);

// Writes the pixels of a surface as PNG; false with a log line on failure.
bool SaveSurfacePng(SDL_Surface* surface, const std::string& path);

class HeadlessRunner {
public:
    explicit HeadlessRunner(int width = 1138, int height = 640);
    ~HeadlessRunner();
    HeadlessRunner(const HeadlessRunner&) = delete;
    HeadlessRunner& operator=(const HeadlessRunner&) = delete;

    bool IsReady() const { return renderer_ != nullptr; }
    // One frame: the director's tick with this delta, then drawing.
    void Step(double delta = 1.0 / 60.0);
    // One frame that nobody looks at: the same tick, and the scene walked as
    // drawing walks it (texts laid out, children put in order) with nothing
    // put on the surface. The picture is drawn when it is next read (a
    // pixel, a screenshot, the surface, Render), as the scene is then.
    void StepUndrawn(double delta = 1.0 / 60.0);
    // Frames of frameDelta until seconds have passed on the manual clock;
    // drawn, or undrawn steps.
    void Advance(double seconds, double frameDelta = 1.0 / 60.0);
    void AdvanceUndrawn(double seconds, double frameDelta = 1.0 / 60.0);
    // Draws the running scene without advancing time.
    void Render();
    double Now() const { return clock_; }

    // Input at design coordinates (origin bottom-left).
    void TouchDown(Vec2 point, int id = 0);
    void TouchMove(Vec2 point, int id = 0);
    void TouchUp(Vec2 point, int id = 0);
    void TouchCancel(Vec2 point, int id = 0);
    void Tap(Vec2 point, int id = 0);
    void PressBack();
    void PressMenu();
    // A keyboard key (Escape falls back to the back key when nothing takes it).
    void PressKey(KeyCode code);

    // The last rendered frame's pixel under a design point (after undrawn
    // steps, the frame is drawn first).
    Color4B PixelAt(Vec2 point);
    Color4B PixelAtPixel(int x, int y);
    bool SaveScreenshot(const std::string& path);
    SDL_Surface* Surface();
    SurfaceRenderer& Renderer() { return *renderer_; }

private:
    // Draws the frame that undrawn steps left out, if any.
    void DrawLeftOut();
    void AdvanceBy(double seconds, double frameDelta, void (HeadlessRunner::*step)(double));

    SDL_Surface* surface_ = nullptr;
    std::unique_ptr<SurfaceRenderer> renderer_;
    double clock_ = 0.0;
    bool leftOut_ = false;  // an undrawn step left out a changed frame since the last drawing
    std::uint64_t walkedScene_ = 0;   // the scene and picture revisions of the last undrawn walk
    std::uint64_t walkedPixels_ = 0;
};

}  // namespace engine
