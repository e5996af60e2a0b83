// SDL backend, software renderer: implements engine::Renderer by blitting
// SDL surfaces onto a target surface (the offscreen surface of the headless
// runner, or the window's surface when there is no hardware renderer).
//
// Implements: a run-length-encoded ARGB copy of each texture (opaque runs are
// copied, only soft edges are blended: SDL's per-pixel blending costs about
// 5 ns a pixel on its own, too slow for a full table at 60 frames a second);
// a second, unencoded copy for tinted or faded drawing; scaled and mirrored
// rectangles prepared once (nearest pixel) and kept until the texture
// changes; filled rectangles with alpha blending; leaving out frames in which
// nothing drawn changed (the target keeps its pixels); the exact-fit mapping of
// design units (y up) to the target's pixels (y down); clipping to the target.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/scene/Renderer.h"

namespace engine {

class SurfaceRenderer : public Renderer {
public:
    explicit SurfaceRenderer(SDL_Surface* target);  // not owned; 32 bits per pixel
    ~SurfaceRenderer() override;
    SurfaceRenderer(const SurfaceRenderer&) = delete;
    SurfaceRenderer& operator=(const SurfaceRenderer&) = delete;

    // The window's surface changes when the window is resized.
    void SetTarget(SDL_Surface* target) { target_ = target; }
    SDL_Surface* Target() const { return target_; }
    // Starts a frame: the design-to-pixel mapping from the director, and a clear
    // of the target (left out when the first thing drawn covers all of it).
    void BeginFrame(Color4B clear = {0, 0, 0, 255});
    // Ends a frame; the target then holds the whole picture.
    void EndFrame();
    void DrawTexture(const Texture& texture, const Rect& source, const Rect& destination, bool flipX, bool flipY,
                     Color4B tint) override;
    void FillRect(const Rect& destination, Color4B color) override;
    void PushClip(const Rect& area) override;
    void PopClip() override;

    // Whether the target still shows the scene as it is: nothing drawn has
    // changed since MarkDrawn, and the target is the same.
    bool UpToDate() const;
    void MarkDrawn();
    // Forces the next frame to be drawn (the window's contents were lost).
    void Invalidate() { drawnRevision_ = 0; }

    std::uint64_t DrawCalls() const { return drawCalls_; }
    std::uint64_t Uploads() const { return uploads_; }
    // Bytes of the prepared (scaled, mirrored, tinted or faded) copies kept now.
    std::size_t PreparedBytes() const;

    // Prepared copies of one texture may take this many bytes; a texture drawn
    // at ever new sizes (an animated scale) starts its cache afresh when full.
    // The busiest table keeps about 4 MB of its tiles' copies.
    static constexpr std::size_t kPreparedBytesLimit = 12u << 20;
    // Faded copies have a budget of their own: they are mostly the frames of
    // an animation that scales and fades at once (a new size every frame,
    // never drawn again), which would otherwise fill the cache with dead copies.
    static constexpr std::size_t kFadedBytesLimit = 3u << 20;

    class Binding;

private:
    Binding* Prepare(const Texture& texture);
    void Clear();
    bool ToPixels(const Rect& destination, SDL_Rect& out) const;
    // The design area covers the whole target (no letterbox bars).
    bool FillsTarget() const;
    // The pixels drawing may reach now: the design area, narrowed by each clip.
    const SDL_Rect& CurrentClip() const { return clips_.empty() ? view_ : clips_.back(); }

    SDL_Surface* target_;
    std::unordered_set<Binding*> bindings_;
    SDL_Rect view_{0, 0, 0, 0};  // the design area on the target, in its pixels
    std::vector<SDL_Rect> clips_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float designHeight_ = 640.0f;
    Color4B clear_{0, 0, 0, 255};
    bool pendingClear_ = false;
    std::uint64_t drawnRevision_ = 0;
    std::uint64_t drawnPixels_ = 0;
    SDL_Surface* drawnTarget_ = nullptr;
    int drawnWidth_ = 0;
    int drawnHeight_ = 0;
    std::uint64_t drawCalls_ = 0;
    std::uint64_t uploads_ = 0;
};

}  // namespace engine
