/*
 * Runs the frame step, switches scenes and maps output pixels to design units. Calls into hooks,
 * scheduled callbacks and actions happen inside a DispatchScope, which counts nesting in
 * dispatchDepth_. Meanwhile removed nodes collect in graveyard_ and a requested scene waits in
 * pending_. When the outermost scope closes, FinishDispatch applies the scene and destroys the
 * nodes, so running code does not lose the objects it is using.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/NotificationCenter.h"

namespace engine {

Director& Director::Instance() {
    static Director director;
    return director;
}

// The notification centre must outlive the director: nodes destroyed with the
// last scene leave it as observers.
Director::Director() { NotificationCenter::Instance(); }

Director::~Director() { Reset(); }

Director::DispatchScope::DispatchScope() { ++Director::Instance().dispatchDepth_; }

Director::DispatchScope::~DispatchScope() {
    Director& director = Director::Instance();
    if (--director.dispatchDepth_ == 0) director.FinishDispatch();
}

// Takes ownership in either case. While FinishDispatch runs, nodes are queued too, so a destructor
// that removes more nodes does not nest their destruction inside its own; the loop there picks
// them up.
void Director::DestroyNode(std::unique_ptr<Node> node) {
    if (!node) return;
    if (dispatchDepth_ > 0 || finishing_) graveyard_.push_back(std::move(node));
    else node.reset();
}

void Director::FinishDispatch() {
    // Scopes opened during the loop below end up here again when they close; the flag makes them
    // return and leaves the work to the loop already running.
    if (finishing_) return;
    finishing_ = true;
    while (hasPending_ || !graveyard_.empty()) {
        if (hasPending_) ApplyPendingScene();
        // Destroying may remove more nodes (destructors of game objects); take turns.
        std::vector<std::unique_ptr<Node>> doomed;
        // Destructors may push onto graveyard_, so the batch is moved to a local vector first;
        // clearing graveyard_ itself would change it while it is being emptied.
        doomed.swap(graveyard_);
        doomed.clear();
    }
    finishing_ = false;
}

void Director::ApplyPendingScene() {
    // Cleared before any scene code runs, so that a ReplaceScene from OnExit or OnEnter sets it
    // afresh and FinishDispatch goes round once more. During the old scene's OnExit running_ is
    // null.
    hasPending_ = false;
    std::unique_ptr<Scene> next = std::move(pending_);
    std::unique_ptr<Scene> previous = std::move(running_);
    {
        DispatchScope scope;
        if (previous && previous->IsRunning()) previous->OnExit();
        running_ = std::move(next);
        MarkSceneChanged();
        if (running_) running_->OnEnter();
    }
    // The old scene is kept until the new one has entered, then destroyed by the loop in
    // FinishDispatch.
    if (previous) graveyard_.push_back(std::move(previous));
}

void Director::RunWithScene(std::unique_ptr<Scene> scene) {
    if (running_ || hasPending_) {
        DebugLog("Director: RunWithScene while a scene runs; replacing it");
    }
    ReplaceScene(std::move(scene));
}

void Director::ReplaceScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        DebugLog("Director: ReplaceScene without a scene ignored");
        return;
    }
    // A second replacement in the same dispatch wins; the first scene never ran.
    if (pending_) graveyard_.push_back(std::move(pending_));
    pending_ = std::move(scene);
    hasPending_ = true;
    // Outside a dispatch the switch happens before this call returns; inside one, the closing
    // scope or the running loop does it.
    if (dispatchDepth_ == 0 && !finishing_) FinishDispatch();
}

// One bit per reason, not a counter: with Game (1) and Host (2) both set the value is 3, and
// Resume(Host) leaves 1, still paused. Pausing twice for one reason needs a single Resume.
void Director::Pause(PauseReason reason) { pauseReasons_ |= ReasonBit(reason); }
void Director::Resume(PauseReason reason) { pauseReasons_ &= ~ReasonBit(reason); }

int Director::AddFrameHook(FrameHook hook) {
    const int id = nextHookId_++;
    frameHooks_.push_back({id, std::move(hook)});
    return id;
}

// Emptying the entry instead of erasing it keeps the indices valid for the loop in Tick, which may
// be running this very hook.
void Director::RemoveFrameHook(int id) {
    for (auto& entry : frameHooks_) {
        if (entry.id == id) entry.hook = nullptr;  // swept after the frame's hooks have run
    }
}

void Director::SetFrameSize(Size pixels) {
    if (pixels.width <= 0 || pixels.height <= 0) {
        DebugLog("Director: frame size %.0f x %.0f ignored", pixels.width, pixels.height);
        return;
    }
    frameSize_ = pixels;
    MarkSceneChanged();
}

void Director::SetDesignResolutionSize(Size design, ResolutionPolicy policy) {
    if (design.width <= 0 || design.height <= 0) {
        DebugLog("Director: design resolution %.0f x %.0f ignored", design.width, design.height);
        return;
    }
    designSize_ = design;
    policy_ = policy;
    MarkSceneChanged();
}

Rect Director::ViewportIn(Size output) const {
    if (policy_ == ResolutionPolicy::ExactFit || output.width <= 0 || output.height <= 0) {
        return {0, 0, output.width, output.height};
    }
    // The smaller ratio makes both axes fit. A 1000 x 500 design in a 1200 x 900 output gives
    // min(1.2, 1.8) = 1.2, so a 1200 x 600 picture at y = 150.
    const float scale = std::min(output.width / designSize_.width, output.height / designSize_.height);
    // Whole pixels, so that the picture and its bars meet on a pixel edge.
    const float width = std::round(designSize_.width * scale), height = std::round(designSize_.height * scale);
    const float x = std::floor((output.width - width) / 2), y = std::floor((output.height - height) / 2);
    return {x, y, width, height};
}

float Director::ViewScaleX() const { return ViewportIn(frameSize_).size.width / designSize_.width; }
float Director::ViewScaleY() const { return ViewportIn(frameSize_).size.height / designSize_.height; }

Vec2 Director::ConvertOutputToDesign(Vec2 pixel, Size output) const {
    const Rect view = ViewportIn(output);
    if (view.size.width <= 0 || view.size.height <= 0) return {0, 0};
    // The y axis flips here. In that same example pixel (600, 450) becomes (500, 250). Points on
    // the bars are not clamped: pixel y = 0 gives 625, above the design's top edge of 500.
    return {(pixel.x - view.origin.x) * designSize_.width / view.size.width,
            designSize_.height - (pixel.y - view.origin.y) * designSize_.height / view.size.height};
}

Vec2 Director::ConvertFrameToDesign(Vec2 pixel) const { return ConvertOutputToDesign(pixel, frameSize_); }

void Director::SetContentScaleFactor(float factor) {
    // Written as a negation so that NaN, which fails every comparison, is refused along with zero
    // and negative values.
    if (!(factor > 0.0f)) {
        DebugLog("Director: content scale factor %f ignored", static_cast<double>(factor));
        return;
    }
    contentScaleFactor_ = factor;
    MarkSceneChanged();
}

void Director::SetAnimationInterval(double seconds) {
    if (seconds > 0.0) animationInterval_ = seconds;
}

void Director::Tick(double delta) {
    if (delta < 0.0) delta = 0.0;
    ++totalFrames_;
    fpsWindow_ += delta;
    ++fpsFrames_;
    // Averages over at least one second of deltas: three frames of 0.4 s give 3 / 1.2 = 2.5. Until
    // the first window fills, the rate stays at its earlier value.
    if (fpsWindow_ >= 1.0) {
        framesPerSecond_ = fpsFrames_ / fpsWindow_;
        fpsWindow_ = 0.0;
        fpsFrames_ = 0;
    }
    if (!frameHooks_.empty()) {
        DispatchScope scope;
        // By index: a hook may add hooks (they run from the next frame) or remove any.
        const std::size_t count = frameHooks_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (frameHooks_[i].hook) {
                // The copy also survives a hook that adds another, since the vector may then
                // reallocate.
                FrameHook hook = frameHooks_[i].hook;  // a copy: the hook may remove itself
                hook(delta);
            }
        }
        std::erase_if(frameHooks_, [](const HookEntry& entry) { return !entry.hook; });
    }
    // Tested after the hooks, so a hook that pauses or resumes the director affects this same
    // frame.
    if (IsPaused()) return;
    {
        // Callbacks and actions get separate scopes: unless Tick itself runs inside a dispatch, a
        // scene replaced by a callback is already in place when the actions advance.
        DispatchScope scope;
        scheduler_.Update(delta);
    }
    {
        DispatchScope scope;
        actions_.Update(delta);
    }
}

void Director::Draw(Renderer& renderer) {
    if (running_) running_->Visit(renderer, Transform2D{}, 255);
    if (overlay_) overlay_->Visit(renderer, Transform2D{}, 255);
}

void Director::SetOverlay(Node* node) {
    if (overlay_ == node) return;
    overlay_ = node;
    MarkSceneChanged();
}

// A waiting scene is dropped without being entered. Outside a dispatch, closing the inner scope
// destroys the scenes before the managers are emptied, so registrations made during their teardown
// go as well. View settings and the animation interval keep their values.
void Director::Reset() {
    {
        DispatchScope scope;
        if (pending_) graveyard_.push_back(std::move(pending_));
        hasPending_ = false;
        if (running_) {
            if (running_->IsRunning()) running_->OnExit();
            graveyard_.push_back(std::move(running_));
        }
        MarkSceneChanged();
    }
    scheduler_.UnscheduleAll();
    actions_.RemoveAll();
    touches_.RemoveAll();
    keypad_.RemoveAll();
    pauseReasons_ = 0;
    animating_ = true;
    ended_ = false;
    totalFrames_ = 0;
}

}  // namespace engine
