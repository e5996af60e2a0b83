// The director: the running scene, the frame step, the view and input entry.
//
// One per process, used on the main thread only. It owns the running scene,
// the scheduler, the action manager and the touch and key dispatchers. The
// backend (or the headless runner) calls Tick with each frame's delta and
// Draw with its renderer, and feeds input through the Dispatch functions at
// design coordinates. Replacing the scene inside a dispatch (a callback,
// action or handler) takes effect when that dispatch ends; nodes removed
// inside a dispatch are destroyed then.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Action.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/Touch.h"

namespace engine {

// Who holds the director paused. The game pauses itself (its pause menu, a
// dialog over the table); the host shell pauses the game while its own
// windows cover it (an advertisement, the activity in the background). Each
// keeps its own reason, so the host's resume never un-pauses the game's pause.
enum class PauseReason { Game, Host };

// How the design resolution maps to the window: exact fit stretches both
// axes independently to fill the window (no borders, no cropping); show all
// scales both axes alike, as far as the window allows, and centres the
// picture, leaving bars of the background colour on two sides (letterbox).
enum class ResolutionPolicy { ExactFit, ShowAll };

class Director {
public:
    static Director& Instance();
    ~Director();
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Scenes.
    void RunWithScene(std::unique_ptr<Scene> scene);
    void ReplaceScene(std::unique_ptr<Scene> scene);
    Scene* RunningScene() const { return running_.get(); }

    // Pause stops scheduled callbacks and actions; drawing and touches go on.
    // The director runs only while no reason holds. Pause() and Resume()
    // without a reason are the game's own.
    void Pause(PauseReason reason = PauseReason::Game);
    void Resume(PauseReason reason = PauseReason::Game);
    bool IsPaused() const { return pauseReasons_ != 0; }
    bool IsPausedFor(PauseReason reason) const { return (pauseReasons_ & ReasonBit(reason)) != 0; }
    // Stopping the animation stops whole frames (callbacks, actions, drawing),
    // as when the application is in the background; input is still handled.
    void StopAnimation() { animating_ = false; }
    void StartAnimation() { animating_ = true; }
    bool IsAnimating() const { return animating_; }
    // Asks the frame loop to end the application after the current frame.
    void End() { ended_ = true; }
    bool HasEnded() const { return ended_; }

    // The view. The frame is the window in pixels; everything else is in design units.
    void SetFrameSize(Size pixels);
    Size FrameSize() const { return frameSize_; }
    void SetDesignResolutionSize(Size design, ResolutionPolicy policy = ResolutionPolicy::ExactFit);
    Size DesignResolutionSize() const { return designSize_; }
    Size WinSize() const { return designSize_; }
    Size VisibleSize() const { return designSize_; }
    Vec2 VisibleOrigin() const { return {0.0f, 0.0f}; }
    ResolutionPolicy Policy() const { return policy_; }
    // Where the design area lands in an output of that many pixels (origin
    // top-left, in the output's pixels): the whole output for exact fit, the
    // largest centred box of the design's shape for show all. Renderers and
    // input use it with their own output size (a HiDPI renderer has more
    // pixels than the window has points).
    Rect ViewportIn(Size output) const;
    // Pixels per design unit along each axis, in the frame.
    float ViewScaleX() const;
    float ViewScaleY() const;
    // A window pixel (origin top-left) to design coordinates (origin bottom-left).
    Vec2 ConvertFrameToDesign(Vec2 pixel) const;
    // The same for a point of an output of the given size.
    Vec2 ConvertOutputToDesign(Vec2 pixel, Size output) const;
    // Design units with the origin top-left to design coordinates (origin bottom-left).
    Vec2 ConvertToGl(Vec2 viewPoint) const { return {viewPoint.x, designSize_.height - viewPoint.y}; }
    // Pictures are authored for this many pixels per design unit.
    void SetContentScaleFactor(float factor);
    float ContentScaleFactor() const { return contentScaleFactor_; }

    void SetAnimationInterval(double seconds);
    double AnimationInterval() const { return animationInterval_; }
    // Frames per second over the last second of frames.
    double FramesPerSecond() const { return framesPerSecond_; }
    std::uint64_t TotalFrames() const { return totalFrames_; }

    // One frame: the frame hooks, then (unless paused) scheduled callbacks and actions.
    void Tick(double delta);

    // Frame hooks run at the start of every frame, before the scheduler, also
    // while the director is paused (work handed over from other threads, the
    // host shell's overlay). They survive Reset; whoever adds one removes it.
    using FrameHook = std::function<void(double delta)>;
    int AddFrameHook(FrameHook hook);
    void RemoveFrameHook(int id);
    // The thread that created the director, which runs the frame loop.
    bool IsEngineThread() const { return std::this_thread::get_id() == engineThread_; }
    // Draws the running scene, then the overlay.
    void Draw(Renderer& renderer);
    // A node drawn over every scene, across scene changes (the host shell's
    // own windows). Not owned: whoever sets it clears it before destroying it.
    // It is drawn only; it takes part in no scheduling or actions, and while
    // it is set the back and menu keys reach no handler.
    void SetOverlay(Node* node);
    Node* Overlay() const { return overlay_; }

    // Input at design coordinates.
    void DispatchTouchBegan(int id, Vec2 location) { touches_.TouchBegan(id, location); }
    void DispatchTouchMoved(int id, Vec2 location) { touches_.TouchMoved(id, location); }
    void DispatchTouchEnded(int id, Vec2 location) { touches_.TouchEnded(id, location); }
    void DispatchTouchCancelled(int id, Vec2 location) { touches_.TouchCancelled(id, location); }
    // While an overlay is up it has the keys, as it has the touches: the game gets none.
    void DispatchBackKey() {
        if (!overlay_) keypad_.DispatchBack();
    }
    void DispatchMenuKey() {
        if (!overlay_) keypad_.DispatchMenu();
    }
    // A keyboard key. Escape that no handler takes is the back key.
    void DispatchKey(KeyCode code) {
        if (overlay_) return;
        if (!keypad_.DispatchKey(code) && code == KeyCode::Escape) keypad_.DispatchBack();
    }

    Scheduler& GetScheduler() { return scheduler_; }
    ActionManager& GetActionManager() { return actions_; }
    TouchDispatcher& GetTouchDispatcher() { return touches_; }
    KeypadDispatcher& GetKeypadDispatcher() { return keypad_; }

    // Marks engine code that calls out to game code. Nodes removed and scenes
    // replaced while any scope is open are dealt with when the last one closes.
    class DispatchScope {
    public:
        DispatchScope();
        ~DispatchScope();
        DispatchScope(const DispatchScope&) = delete;
        DispatchScope& operator=(const DispatchScope&) = delete;
    };
    bool InDispatch() const { return dispatchDepth_ > 0; }
    // Destroys the node now, or after the current dispatch.
    void DestroyNode(std::unique_ptr<Node> node);
    std::size_t PendingDestructionCount() const { return graveyard_.size(); }

    // Ends the running scene and forgets all state: for tests and shutdown.
    // Frame hooks and the overlay stay: they belong to whoever set them.
    void Reset();

private:
    Director();
    static unsigned ReasonBit(PauseReason reason) { return 1u << static_cast<unsigned>(reason); }
    void FinishDispatch();
    void ApplyPendingScene();

    // The managers outlive the scenes: nodes unregister from them when destroyed.
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    KeypadDispatcher keypad_;
    std::unique_ptr<Scene> running_;
    Node* overlay_ = nullptr;
    std::unique_ptr<Scene> pending_;
    bool hasPending_ = false;
    std::vector<std::unique_ptr<Node>> graveyard_;
    int dispatchDepth_ = 0;
    bool finishing_ = false;

    unsigned pauseReasons_ = 0;
    struct HookEntry {
        int id;
        FrameHook hook;
    };
    std::vector<HookEntry> frameHooks_;
    int nextHookId_ = 1;
    const std::thread::id engineThread_ = std::this_thread::get_id();
    bool animating_ = true;
    bool ended_ = false;
    Size frameSize_{1138.0f, 640.0f};
    Size designSize_{1138.0f, 640.0f};
    ResolutionPolicy policy_ = ResolutionPolicy::ExactFit;
    float contentScaleFactor_ = 1.0f;
    double animationInterval_ = 1.0 / 60.0;
    double framesPerSecond_ = 0.0;
    double fpsWindow_ = 0.0;
    int fpsFrames_ = 0;
    std::uint64_t totalFrames_ = 0;
};

}  // namespace engine
