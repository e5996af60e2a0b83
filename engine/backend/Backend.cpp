#include "engine/backend/Backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/Font.h"
#include "engine/assets/Texture.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
constexpr Color4B kClearColor{0, 0, 0, 255};
}  // namespace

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
    if (!renderer_ || renderer_->UpToDate()) return;
    renderer_->BeginFrame(kClearColor);
    Director::Instance().Draw(*renderer_);
    renderer_->EndFrame();
    renderer_->MarkDrawn();
}

void HeadlessRunner::Step(double delta) {
    clock_ += delta;
    Director& director = Director::Instance();
    if (!director.IsAnimating()) return;
    director.Tick(delta);
    Render();
}

void HeadlessRunner::Advance(double seconds, double frameDelta) {
    if (frameDelta <= 0.0) frameDelta = 1.0 / 60.0;
    const double end = clock_ + seconds;
    // Whole frames, the last one shortened so that the clock lands on the end.
    while (clock_ + 1e-9 < end) Step(std::min(frameDelta, end - clock_));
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

Color4B HeadlessRunner::PixelAtPixel(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    const auto* row = static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::size_t>(y) * surface_->pitch;
    Uint32 value = 0;
    std::memcpy(&value, row + static_cast<std::size_t>(x) * 4, 4);
    Color4B color;
    SDL_GetRGBA(value, surface_->format, &color.r, &color.g, &color.b, &color.a);
    return color;
}

Color4B HeadlessRunner::PixelAt(Vec2 point) const {
    if (!surface_) return {0, 0, 0, 0};
    const Size design = Director::Instance().DesignResolutionSize();
    const float x = point.x * static_cast<float>(surface_->w) / design.width;
    const float y = (design.height - point.y) * static_cast<float>(surface_->h) / design.height;
    return PixelAtPixel(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)));
}

bool HeadlessRunner::SaveScreenshot(const std::string& path) const { return SaveSurfacePng(surface_, path); }

namespace {

class FrameLoop {
public:
    FrameLoop(Application& application, const RunOptions& options) : app_(application), options_(options) {}

    int Run() {
        if (options_.headless) return RunHeadless();
        return RunWindow();
    }

private:
    int RunHeadless() {
        HeadlessRunner runner(options_.width, options_.height);
        if (!runner.IsReady()) return 1;
        if (options_.headlessAudio) InstallAudio();
        if (!app_.ApplicationDidFinishLaunching()) return Finish(0);
        const int frames = options_.frames > 0 ? options_.frames : 120;
        Director& director = Director::Instance();
        for (int frame = 0; frame < frames && !director.HasEnded(); ++frame) runner.Step(director.AnimationInterval());
        int status = 0;
        if (!options_.screenshotPath.empty()) {
            if (runner.SaveScreenshot(options_.screenshotPath)) {
                DebugLog("Screenshot written to %s", options_.screenshotPath.c_str());
            } else {
                status = 1;
            }
        }
        return Finish(status);
    }

    int RunWindow() {
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // the mouse is handled as the mouse
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            DebugLog("SDL backend: cannot start video: %s (without a display, run with --headless)",
                     SDL_GetError());
            return 1;
        }
        window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   options_.width, options_.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            DebugLog("SDL backend: cannot open a window: %s", SDL_GetError());
            SDL_Quit();
            return 1;
        }
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        SDL_RendererInfo info{};
        if (sdlRenderer_ && SDL_GetRendererInfo(sdlRenderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
            // SDL's own software renderer blends too slowly; ours draws on the window's surface.
            SDL_DestroyRenderer(sdlRenderer_);
            sdlRenderer_ = nullptr;
        }
        if (sdlRenderer_) {
            vsync_ = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
            renderer_ = std::make_unique<SdlRenderer>(sdlRenderer_);
        } else {
            DebugLog("SDL backend: no hardware renderer; drawing in software on the window's surface");
            SDL_Surface* surface = SDL_GetWindowSurface(window_);
            if (!surface) {
                DebugLog("SDL backend: the window has no surface either: %s", SDL_GetError());
                SDL_DestroyWindow(window_);
                SDL_Quit();
                return 1;
            }
            software_ = std::make_unique<SurfaceRenderer>(surface);
        }
        UpdateFrameSize();
        InstallAudio();

        Director& director = Director::Instance();
        if (!app_.ApplicationDidFinishLaunching()) return Finish(0);
        Uint64 last = SDL_GetPerformanceCounter();
        const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
        int frame = 0;
        while (!director.HasEnded()) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                if (!events_.Handle(event)) director.End();
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    UpdateFrameSize();
                }
                if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED && software_) {
                    software_->Invalidate();
                }
            }
            if (director.HasEnded()) break;
            const Uint64 now = SDL_GetPerformanceCounter();
            // A long stall (a dragged window, a debugger) counts as one ordinary long frame.
            const double delta = std::min(0.25, static_cast<double>(now - last) / frequency);
            last = now;
            if (director.IsAnimating()) {
                director.Tick(delta);
                DrawFrame();
                if (options_.frames > 0 && ++frame >= options_.frames) break;
            }
            if (!vsync_ || !director.IsAnimating()) {
                const double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / frequency;
                const double wait = director.AnimationInterval() - spent;
                if (wait > 0.0) SDL_Delay(static_cast<Uint32>(wait * 1000.0));
            }
        }
        int status = 0;
        if (!options_.screenshotPath.empty()) status = WindowScreenshot() ? 0 : 1;
        return Finish(status);
    }

    void DrawFrame() {
        Director& director = Director::Instance();
        if (renderer_) {
            renderer_->BeginFrame(kClearColor);
            director.Draw(*renderer_);
            SDL_RenderPresent(sdlRenderer_);
            return;
        }
        SDL_Surface* surface = SDL_GetWindowSurface(window_);  // a new one after each resize
        if (!surface) return;
        software_->SetTarget(surface);
        if (software_->UpToDate()) return;  // the window keeps showing the last frame
        software_->BeginFrame(kClearColor);
        director.Draw(*software_);
        software_->EndFrame();
        software_->MarkDrawn();
        SDL_UpdateWindowSurface(window_);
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
    SdlEventTranslator events_{app_};
};

}  // namespace

SdlEventTranslator::SdlEventTranslator(Application& application) : app_(application) {}

void SdlEventTranslator::SetWindowSize(int width, int height) {
    if (width > 0 && height > 0) windowWidth_ = width, windowHeight_ = height;
}

Vec2 SdlEventTranslator::WindowToDesign(float x, float y) const {
    // Mouse coordinates are in window points; the renderer may have more pixels (HiDPI).
    const Size design = Director::Instance().DesignResolutionSize();
    return {x * design.width / static_cast<float>(windowWidth_),
            design.height - y * design.height / static_cast<float>(windowHeight_)};
}

Vec2 SdlEventTranslator::FingerToDesign(float x, float y) const {
    const Size design = Director::Instance().DesignResolutionSize();
    return {x * design.width, design.height - y * design.height};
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
                case SDLK_ESCAPE:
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
