#include "engine/backend/Backend.h"

#include "engine/backend/SceneDump.h"
#include "engine/backend/ScriptRunner.h"

#include <SDL_image.h>

#ifdef __linux__
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr Color4B kClearColor{0, 0, 0, 255};
// Sound events a script's recording engine keeps (a dump lists those since the last one).
constexpr std::size_t kScriptAudioEvents = 4096;

// Takes a frame's drawing and puts nothing anywhere: the walk of an undrawn step.
class NoPixels : public Renderer {
public:
    void DrawTexture(const Texture&, const Rect&, const Rect&, bool, bool, Color4B) override {}
    void FillRect(const Rect&, Color4B) override {}
    void PushClip(const Rect&) override {}
    void PopClip() override {}
};
}  // namespace

double MillisecondsSinceProcessStart() {
#ifdef __linux__
    // The process's start in clock ticks since boot is field 22 of /proc/self/stat,
    // counted after the command name's closing parenthesis (the name may hold spaces).
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    timespec now{};
    if (close != std::string::npos && clock_gettime(CLOCK_BOOTTIME, &now) == 0) {
        std::istringstream fields(text.substr(close + 1));
        std::string field;
        unsigned long long startTicks = 0;
        for (int index = 3; index <= 22 && (fields >> field); ++index) {
            if (index == 22) startTicks = std::strtoull(field.c_str(), nullptr, 10);
        }
        const long hertz = sysconf(_SC_CLK_TCK);
        if (startTicks > 0 && hertz > 0) {
            const double nowMs = static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
            return nowMs - static_cast<double>(startTicks) * 1000.0 / static_cast<double>(hertz);
        }
    }
#endif
    static const Uint64 first = SDL_GetPerformanceCounter();
    return static_cast<double>(SDL_GetPerformanceCounter() - first) * 1000.0 /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

bool IsSoftwareGl(std::string_view glRenderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer", "SWR", "lavapipe"}) {
        if (glRenderer.find(name) != std::string_view::npos) return true;
    }
    return false;
}

bool ShowProblemDialog(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, title.c_str(), text.c_str(), nullptr) == 0;
}

bool SaveSurfacePng(SDL_Surface* surface, const std::string& path) {
    if (!surface) return false;
    if (IMG_SavePNG(surface, path.c_str()) != 0) {
        DebugLog("Screenshot: cannot write %s: %s", path.c_str(), IMG_GetError());
        return false;
    }
    return true;
}

HeadlessRunner::HeadlessRunner(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // ARGB8888 is the layout SDL's fast blending blitters are written for.
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        DebugLog("HeadlessRunner: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
        return;
    }
    renderer_ = std::make_unique<SurfaceRenderer>(surface_);
    Director::Instance().SetFrameSize({static_cast<float>(width), static_cast<float>(height)});
}

HeadlessRunner::~HeadlessRunner() {
    Director::Instance().Reset();
    renderer_.reset();
    if (surface_) SDL_FreeSurface(surface_);
}

void HeadlessRunner::Render() {
    leftOut_ = false;
    if (!renderer_ || renderer_->UpToDate()) return;
    renderer_->BeginFrame(kClearColor);
    Director::Instance().Draw(*renderer_);
    renderer_->EndFrame();
    renderer_->MarkDrawn();
}

void HeadlessRunner::DrawLeftOut() {
    if (leftOut_) Render();
}

void HeadlessRunner::Step(double delta) {
    clock_ += delta;
    Director& director = Director::Instance();
    if (!director.IsAnimating()) return;
    director.Tick(delta);
    Render();
}

void HeadlessRunner::StepUndrawn(double delta) {
    clock_ += delta;
    Director& director = Director::Instance();
    if (!director.IsAnimating()) return;
    director.Tick(delta);
    // As drawing does, the walk leaves out frames in which nothing changed.
    if (!renderer_ || renderer_->UpToDate()) return;
    if (leftOut_ && walkedScene_ == SceneRevision() && walkedPixels_ == Texture::PixelsRevision()) return;
    NoPixels walk;
    director.Draw(walk);
    leftOut_ = true;
    walkedScene_ = SceneRevision();
    walkedPixels_ = Texture::PixelsRevision();
}

void HeadlessRunner::Advance(double seconds, double frameDelta) { AdvanceBy(seconds, frameDelta, &HeadlessRunner::Step); }

void HeadlessRunner::AdvanceUndrawn(double seconds, double frameDelta) {
    AdvanceBy(seconds, frameDelta, &HeadlessRunner::StepUndrawn);
}

void HeadlessRunner::AdvanceBy(double seconds, double frameDelta, void (HeadlessRunner::*step)(double)) {
    if (frameDelta <= 0.0) frameDelta = 1.0 / 60.0;
    const double end = clock_ + seconds;
    // Whole frames, the last one shortened so that the clock lands on the end.
    while (clock_ + 1e-9 < end) (this->*step)(std::min(frameDelta, end - clock_));
}

void HeadlessRunner::TouchDown(Vec2 point, int id) { Director::Instance().DispatchTouchBegan(id, point); }
void HeadlessRunner::TouchMove(Vec2 point, int id) { Director::Instance().DispatchTouchMoved(id, point); }
void HeadlessRunner::TouchUp(Vec2 point, int id) { Director::Instance().DispatchTouchEnded(id, point); }
void HeadlessRunner::TouchCancel(Vec2 point, int id) { Director::Instance().DispatchTouchCancelled(id, point); }
void HeadlessRunner::Tap(Vec2 point, int id) {
    TouchDown(point, id);
    TouchUp(point, id);
}
void HeadlessRunner::PressBack() { Director::Instance().DispatchBackKey(); }
void HeadlessRunner::PressMenu() { Director::Instance().DispatchMenuKey(); }
void HeadlessRunner::PressKey(KeyCode code) { Director::Instance().DispatchKey(code); }

Color4B HeadlessRunner::PixelAtPixel(int x, int y) {
    DrawLeftOut();
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + static_cast<std::size_t>(x) * 4, 4);
    Color4B color;
    SDL_GetRGBA(value, surface_->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

Color4B HeadlessRunner::PixelAt(Vec2 point) {
    if (!surface_) return {0, 0, 0, 0};
    const Director& director = Director::Instance();
    const Size design = director.DesignResolutionSize();
    const Rect view = director.ViewportIn({static_cast<float>(surface_->w), static_cast<float>(surface_->h)});
    const float x = view.origin.x + point.x * view.size.width / design.width;
    const float y = view.origin.y + (design.height - point.y) * view.size.height / design.height;
    return PixelAtPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

bool HeadlessRunner::SaveScreenshot(const std::string& path) {
    DrawLeftOut();
    return SaveSurfacePng(surface_, path);
}

SDL_Surface* HeadlessRunner::Surface() {
    DrawLeftOut();
    return surface_;
}

namespace {

// The GL_RENDERER text of the system's OpenGL, asked in a child process so
// that this one loads no driver it may not use; empty when there is no OpenGL.
// Started before SDL's video and read once the window is open, so that the
// child's start of OpenGL (a tenth of a second with Mesa) and this process's
// own start of video and its window overlap.
class OpenGlProbe {
public:
    OpenGlProbe() = default;
    OpenGlProbe(const OpenGlProbe&) = delete;
    OpenGlProbe& operator=(const OpenGlProbe&) = delete;
    ~OpenGlProbe() { Result(); }

    void Start() {
#ifdef __linux__
        int fds[2];
        if (pipe(fds) != 0) return;
        const pid_t child = fork();
        if (child < 0) {
            close(fds[0]);
            close(fds[1]);
            return;
        }
        if (child == 0) {
            close(fds[0]);
            std::string name;
            if (SDL_Init(SDL_INIT_VIDEO) == 0) {
                SDL_Window* window = SDL_CreateWindow("probe", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
                SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
                using GetString = const unsigned char* (*)(unsigned int);
                auto getString = context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
                constexpr unsigned int kGlRenderer = 0x1F01;
                if (const unsigned char* text = getString ? getString(kGlRenderer) : nullptr)
                    name = reinterpret_cast<const char*>(text);
            }
            const ssize_t written = write(fds[1], name.data(), name.size());
            _exit(written == static_cast<ssize_t>(name.size()) ? 0 : 1);  // no atexit handlers, no stdio flush
        }
        close(fds[1]);
        child_ = child;
        fd_ = fds[0];
        deadline_ = SDL_GetTicks64() + 5000;
#endif
    }

    // Waits for the child's answer (5 s at most from the start); "" without one.
    std::string Result() {
#ifdef __linux__
        if (child_ <= 0) return name_;
        pollfd wait{fd_, POLLIN, 0};
        char buffer[256];
        for (;;) {
            const Sint64 left = static_cast<Sint64>(deadline_) - static_cast<Sint64>(SDL_GetTicks64());
            if (left <= 0 || poll(&wait, 1, static_cast<int>(left)) <= 0) {
                kill(child_, SIGKILL);
                break;
            }
            const ssize_t got = read(fd_, buffer, sizeof buffer);
            if (got <= 0) break;
            name_.append(buffer, static_cast<size_t>(got));
        }
        close(fd_);
        int status = 0;
        waitpid(child_, &status, 0);
        child_ = -1;
        fd_ = -1;
#endif
        return name_;
    }

private:
#ifdef __linux__
    pid_t child_ = -1;
    int fd_ = -1;
    Uint64 deadline_ = 0;
#endif
    std::string name_;
};

// $XUEZHAN_RENDERER=gpu: SDL's accelerated renderer whatever it runs on (for comparisons).
bool GpuChosen() {
    const char* chosen = std::getenv("XUEZHAN_RENDERER");
    return chosen && std::string_view(chosen) == "gpu";
}

// Why the window should draw with our surface renderer when that is chosen
// by hand ($XUEZHAN_RENDERER=surface, SDL_RENDER_DRIVER=software); empty otherwise.
std::string SurfaceRendererChosen() {
    const char* chosen = std::getenv("XUEZHAN_RENDERER");
    if (chosen && std::string_view(chosen) == "surface") return "XUEZHAN_RENDERER=surface";
    if (GpuChosen()) return {};
    if (const char* driver = std::getenv("SDL_RENDER_DRIVER"); driver && std::string_view(driver) == "software") {
        return "SDL_RENDER_DRIVER=software";
    }
    return {};
}

// Why the window should draw with our surface renderer, given the probe's
// answer; empty to try SDL's accelerated one.
std::string SurfaceRendererReason(const std::string& gl) {
    if (gl.empty()) return "no OpenGL";
    if (IsSoftwareGl(gl)) return "the OpenGL renderer '" + gl + "' draws on the processor";
    return {};
}

class FrameLoop {
public:
    FrameLoop(Application& application, const RunOptions& options) : app_(application), options_(options) {}

    int Run() {
        if (!options_.scriptPath.empty()) return RunScript();
        if (options_.headless) return RunHeadless();
        return RunWindow();
    }

private:
    int RunHeadless() {
        HeadlessRunner runner(options_.width, options_.height);
        if (!runner.IsReady()) return 1;
        if (options_.headlessAudio) InstallAudio();
        if (!app_.ApplicationDidFinishLaunching()) return Finish(1);
        const int frames = options_.frames > 0 ? options_.frames : 120;
        Director& director = Director::Instance();
        for (int frame = 0; frame < frames && !director.HasEnded(); ++frame) {
            app_.BeginFrame(director.AnimationInterval());
            runner.Step(director.AnimationInterval());
        }
        int status = 0;
        if (!options_.screenshotPath.empty()) {
            if (runner.SaveScreenshot(options_.screenshotPath)) {
                DebugLog("Screenshot written to %s", options_.screenshotPath.c_str());
            } else {
                ReportProblem("xuezhan: cannot write the screenshot %s", QuoteForLine(options_.screenshotPath).c_str());
                status = 1;
            }
        }
        return Finish(status);
    }

    // The script's steps on the manual clock, after the first frame. Silent:
    // the recording audio engine, which the dumps read.
    int RunScript() {
        std::string error;
        const std::optional<Script> script = Script::Load(options_.scriptPath, &error);
        if (!script) {
            ReportProblem("xuezhan: bad script: %s", error.c_str());
            return 2;
        }
        HeadlessRunner runner(options_.width, options_.height);
        if (!runner.IsReady()) return 1;
        auto audio = std::make_unique<RecordingAudio>();
        audio->SetLimit(kScriptAudioEvents);
        AudioEngine::Install(std::move(audio));
        if (!app_.ApplicationDidFinishLaunching()) return Finish(1);
        // Autoplay levels are known only once the game has set up its hooks.
        const int highest = app_.HighestAutoplayLevel();
        for (std::size_t i = 0; highest >= 0 && i < script->steps.size(); ++i) {
            const ScriptStep& step = script->steps[i];
            if (step.kind != ScriptStep::Kind::Autoplay || step.level <= highest) continue;
            ReportProblem("xuezhan: bad script: step %zu: \"autoplay\" wants a robot level 1 to %d (0 stops), not %d", i,
                          highest, step.level);
            return Finish(2);
        }
        ScriptRunner steps(runner, &app_);
        steps.Frame();
        if (auto failure = steps.Run(*script)) {
            ReportProblem("xuezhan: script %s: %s", options_.scriptPath.c_str(), failure->Line().c_str());
            return Finish(3);
        }
        runner.Render();
        if (!options_.screenshotPath.empty() && !runner.SaveScreenshot(options_.screenshotPath)) {
            ReportProblem("xuezhan: cannot write the screenshot %s", QuoteForLine(options_.screenshotPath).c_str());
            return Finish(1);
        }
        return Finish(0);
    }

    int RunWindow() {
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse is handled as the mouse
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        // The window's own surface is never drawn through SDL's renderers:
        // when the surface renderer draws, it draws there; otherwise SDL's
        // accelerated renderer draws and the window's surface is never asked
        // for. (SDL reads this hint when its video starts.)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        // OpenGL is probed in a child process: probing it in this one would
        // load the driver (about 70 MB with Mesa's llvmpipe) for good. Its
        // answer is needed only once the window is open, so that the probe
        // and this process's start of video overlap.
        std::string why = SurfaceRendererChosen();
        OpenGlProbe probe;
        if (why.empty() && !GpuChosen()) probe.Start();
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            ReportProblem("xuezhan: cannot start video: %s (without a display, run with --headless)", SDL_GetError());
            return 1;
        }
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            ReportProblem("xuezhan: cannot open a window: %s", SDL_GetError());
            SDL_Quit();
            return 1;
        }
        if (why.empty() && !GpuChosen()) why = SurfaceRendererReason(probe.Result());
        SDL_RendererInfo info{};
        if (why.empty()) {
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
            if (!sdlRenderer_) {
                why = std::string("no accelerated renderer: ") + SDL_GetError();
            } else if (SDL_GetRendererInfo(sdlRenderer_, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) {
                why = "SDL's own software renderer blends too slowly";
            } else if (const std::string gl = OpenGlRendererName(info); IsSoftwareGl(gl) && !GpuChosen()) {
                why = "the OpenGL renderer '" + gl + "' draws on the processor";
            }
            if (!why.empty() && sdlRenderer_) {
                SDL_DestroyRenderer(sdlRenderer_);
                sdlRenderer_ = nullptr;
            }
        }
        if (sdlRenderer_) {
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
            DebugLog("SDL backend: drawing with SDL's %s renderer", info.name ? info.name : "accelerated");
        } else {
            DebugLog("SDL backend: %s; drawing with the surface renderer on the window's surface", why.c_str());
            SDL_Surface* surface = SDL_GetWindowSurface(window_);
            if (!surface) {
                ReportProblem("xuezhan: the window has no surface to draw on: %s", SDL_GetError());
                SDL_DestroyWindow(window_);
                SDL_Quit();
                return 1;
            }
            software_ = std::make_unique<SurfaceRenderer>(surface);
        }
        UpdateFrameSize();
        InstallAudio();

        Director& director = Director::Instance();
        if (!app_.ApplicationDidFinishLaunching()) return Finish(1);
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        int frame = 0;
        while (!director.HasEnded()) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (!events_.Handle(event)) director.End();
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateFrameSize();
                    Invalidate();
                }
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) Invalidate();
                if (event.type == SDL_RENDER_TARGETS_RESET || event.type == SDL_RENDER_DEVICE_RESET) Invalidate();
            }
            if (director.HasEnded()) break;
            const Uint64 now = SDL_GetPerformanceCounter();
            // A long stall (a dragged window, a debugger) counts as one ordinary long frame.
            const double delta = std::min(0.25, static_cast<double>(now - last) / frequency);
            last = now;
            bool presented = false;
            if (director.IsAnimating()) {
                app_.BeginFrame(delta);
                director.Tick(delta);
                presented = DrawFrame();
                if (presented) NoteFirstFrameOfScene();
                if (options_.frames > 0 && ++frame >= options_.frames) break;
            }
            // Without a present to wait on (no vsync, or nothing changed), sleep out the frame.
            if (!vsync_ || !presented) {
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
                const double wait = director.AnimationInterval() - spent;
                if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
        int status = 0;
        if (!options_.screenshotPath.empty()) {
            status = WindowScreenshot() ? 0 : 1;
            if (status != 0)
                ReportProblem("xuezhan: cannot write the screenshot %s", QuoteForLine(options_.screenshotPath).c_str());
        }
        return Finish(status);
    }

    // Draws and shows a frame unless nothing drawn changed since the last one
    // (the window keeps showing it); answers whether a frame was shown.
    bool DrawFrame() {
        Director& director = Director::Instance();
        if (renderer_) {
            if (presentedRevision_ == SceneRevision()) return false;
            renderer_->BeginFrame(kClearColor);
            director.Draw(*renderer_);
            SDL_RenderPresent(sdlRenderer_);
            presentedRevision_ = SceneRevision();
            return true;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after each resize
        if (!surface) return false;
        software_->SetTarget(surface);
        if (software_->UpToDate()) return false;
        software_->BeginFrame(kClearColor);
        director.Draw(*software_);
        software_->EndFrame();
        software_->MarkDrawn();
        SDL_UpdateWindowSurface(window_);
        return true;
    }

    // One log line the first time a frame of each screen is shown, with the
    // time since the process started: how long the start takes to the first
    // picture and to the first usable screen (bench/figures.sh reads them).
    void NoteFirstFrameOfScene() {
        std::string scene = RunningSceneClass();
        if (scene.empty() || !scenesShown_.insert(scene).second) return;
        DebugLog("SDL backend: first frame of %s shown %.1f ms after the process started", scene.c_str(),
                 MillisecondsSinceProcessStart());
    }

    // The window's contents were lost or resized: the next frame is drawn whatever changed.
    void Invalidate() {
        presentedRevision_ = 0;
        if (software_) software_->Invalidate();
    }

    // The GL_RENDERER text of an OpenGL-based SDL renderer (its context is current).
    static std::string OpenGlRendererName(const SDL_RendererInfo& info) {
        if (!info.name || std::strncmp(info.name, "opengl", 6) != 0) return {};
        using GetString = const unsigned char* (*)(unsigned int);
        auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
        if (!getString) return {};
        constexpr unsigned int kGlRenderer = 0x1F01;
        const unsigned char* name = getString(kGlRenderer);
        return name ? reinterpret_cast<const char*>(name) : std::string();
    }

    bool WindowScreenshot() {
        if (software_) return SaveSurfacePng(software_->Target(), options_.screenshotPath);
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
        SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        if (!shot) return false;
        const bool ok = SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0 &&
                        SaveSurfacePng(shot, options_.screenshotPath);
        SDL_FreeSurface(shot);
        return ok;
    }

    // Headless runs stay silent (the recording engine) unless audio is asked for.
    void InstallAudio() {
        if (options_.audio) AudioEngine::Install(std::make_unique<MixerAudio>());
    }

    int Finish(int status) {
        Director::Instance().Reset();
        AudioEngine::Install(nullptr);
        renderer_.reset();
        software_.reset();
        if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
        if (window_) SDL_DestroyWindow(window_);
        sdlRenderer_ = nullptr;
        window_ = nullptr;
        CloseAllFonts();
        if (!options_.headless) SDL_Quit();
        return status;
    }

    void UpdateFrameSize() {
        int w = 0, h = 0;
        if (sdlRenderer_) {
            SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
        } else if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
            w = surface->w, h = surface->h;
        }
        if (w > 0 && h > 0) Director::Instance().SetFrameSize({static_cast<float>(w), static_cast<float>(h)});
        int windowW = 0, windowH = 0;
        SDL_GetWindowSize(window_, &windowW, &windowH);
        events_.SetWindowSize(windowW, windowH);
    }

    Application& app_;
    const RunOptions& options_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<SdlRenderer> renderer_;      // hardware
    std::unique_ptr<SurfaceRenderer> software_;  // or software on the window's surface
    bool vsync_ = false;
    std::uint64_t presentedRevision_ = 0;  // the scene revision the window shows (hardware)
    std::set<std::string> scenesShown_;     // screens whose first frame was logged
    SdlEventTranslator events_{app_};
};

}  // namespace

SdlEventTranslator::SdlEventTranslator(Application& application) : app_(application) {}

void SdlEventTranslator::SetWindowSize(int width, int height) {
    if (width > 0 && height > 0) windowWidth_ = width, windowHeight_ = height;
}

Vec2 SdlEventTranslator::WindowToDesign(float x, float y) const {
    // Mouse coordinates are in window points; the renderer may have more pixels
    // (HiDPI), but the letterbox has the same share of either.
    return Director::Instance().ConvertOutputToDesign(
        {x, y}, {static_cast<float>(windowWidth_), static_cast<float>(windowHeight_)});
}

Vec2 SdlEventTranslator::FingerToDesign(float x, float y) const {
    // Fingers come as fractions of the window.
    return WindowToDesign(x * static_cast<float>(windowWidth_), y * static_cast<float>(windowHeight_));
}

void SdlEventTranslator::EnterBackground() {
    if (background_) return;
    background_ = true;
    app_.ApplicationDidEnterBackground();
}

void SdlEventTranslator::EnterForeground() {
    if (!background_) return;
    background_ = false;
    app_.ApplicationWillEnterForeground();
}

bool SdlEventTranslator::Handle(const SDL_Event& event) {
    Director& director = Director::Instance();
    switch (event.type) {
        case SDL_QUIT: return false;
        case SDL_APP_WILLENTERBACKGROUND: EnterBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: EnterForeground(); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN: EnterBackground(); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED: EnterForeground(); break;
                default: break;
            }
            break;
        // The mouse's left button is the touch. Mouse events that SDL makes up
        // from touches are ignored: the finger events below deliver those.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (fingerActive_ || mouseDown_) break;
            mouseDown_ = true;
            director.DispatchTouchBegan(kMouseTouch, WindowToDesign(static_cast<float>(event.button.x),
                                                                   static_cast<float>(event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            director.DispatchTouchMoved(kMouseTouch, WindowToDesign(static_cast<float>(event.motion.x),
                                                                   static_cast<float>(event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            if (!mouseDown_) break;
            mouseDown_ = false;
            director.DispatchTouchEnded(kMouseTouch, WindowToDesign(static_cast<float>(event.button.x),
                                                                   static_cast<float>(event.button.y)));
            break;
        // Single touch: the first finger down is the touch; others are ignored.
        case SDL_FINGERDOWN:
            if (fingerActive_ || mouseDown_) break;
            fingerActive_ = true;
            finger_ = event.tfinger.fingerId;
            director.DispatchTouchBegan(kFingerTouch, FingerToDesign(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (!fingerActive_ || event.tfinger.fingerId != finger_) break;
            director.DispatchTouchMoved(kFingerTouch, FingerToDesign(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_FINGERUP:
            if (!fingerActive_ || event.tfinger.fingerId != finger_) break;
            fingerActive_ = false;
            director.DispatchTouchEnded(kFingerTouch, FingerToDesign(event.tfinger.x, event.tfinger.y));
            break;
        case SDL_KEYDOWN:
            if (event.key.repeat) break;
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE: director.DispatchKey(KeyCode::Escape); break;
                case SDLK_LEFT: director.DispatchKey(KeyCode::Left); break;
                case SDLK_RIGHT: director.DispatchKey(KeyCode::Right); break;
                case SDLK_UP: director.DispatchKey(KeyCode::Up); break;
                case SDLK_DOWN: director.DispatchKey(KeyCode::Down); break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: director.DispatchKey(KeyCode::Enter); break;
                case SDLK_SPACE: director.DispatchKey(KeyCode::Space); break;
                case SDLK_p: director.DispatchKey(KeyCode::P); break;
                case SDLK_g: director.DispatchKey(KeyCode::G); break;
                case SDLK_h: director.DispatchKey(KeyCode::H); break;
                case SDLK_x: director.DispatchKey(KeyCode::X); break;
                case SDLK_t: director.DispatchKey(KeyCode::T); break;
                case SDLK_1:
                case SDLK_KP_1: director.DispatchKey(KeyCode::Num1); break;
                case SDLK_2:
                case SDLK_KP_2: director.DispatchKey(KeyCode::Num2); break;
                case SDLK_3:
                case SDLK_KP_3: director.DispatchKey(KeyCode::Num3); break;
                case SDLK_BACKSPACE:
                case SDLK_AC_BACK: director.DispatchBackKey(); break;
                case SDLK_MENU:
                case SDLK_APPLICATION: director.DispatchMenuKey(); break;
                default: break;
            }
            break;
        default: break;
    }
    return true;
}

int RunApplication(Application& application, const RunOptions& options) {
    FrameLoop loop(application, options);
    return loop.Run();
}

}  // namespace engine
