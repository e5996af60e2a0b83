// SDL backend, renderer: implements engine::Renderer with an SDL_Renderer.
//
// Implements: uploading textures on first use (and again when their pixels
// change) into SDL textures kept in the texture's backend slot; drawing
// texture rectangles tinted by colour and alpha modulation; filled
// rectangles; the exact-fit mapping of design units (y up) to window pixels
// (y down); leaving out quads that fall outside the window. Works with any
// SDL_Renderer: hardware with vsync in the window, software on an offscreen
// surface in tests and benchmarks.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/scene/Renderer.h"

namespace engine {

class SdlRenderer : public Renderer {
public:
    explicit SdlRenderer(SDL_Renderer* renderer);  // not owned; must outlive this object
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears the target and sets the design-to-pixel mapping from the director.
    void BeginFrame(Color4B clear = {0, 0, 0, 255});
    void DrawTexture(const Texture& texture, const Rect& source, const Rect& destination, bool flipX, bool flipY,
                     Color4B tint) override;
    void FillRect(const Rect& destination, Color4B color) override;
    void PushClip(const Rect& area) override;
    void PopClip() override;

    SDL_Renderer* Handle() const { return renderer_; }
    std::uint64_t DrawCalls() const { return drawCalls_; }
    std::uint64_t Uploads() const { return uploads_; }

    class Binding;

private:
    SDL_Texture* Upload(const Texture& texture);
    bool ToPixels(const Rect& destination, SDL_FRect& out) const;

    SDL_Renderer* renderer_;
    std::unordered_set<Binding*> bindings_;
    std::vector<Uint32> staging_;  // pixels on their way to SDL
    void ApplyClip();
    std::vector<SDL_Rect> clips_;  // in output pixels; the first is the design area
    float offsetX_ = 0.0f;  // the design area's top-left corner in the output
    float offsetY_ = 0.0f;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    float designHeight_ = 640.0f;
    int outputWidth_ = 0;
    int outputHeight_ = 0;
    std::uint64_t drawCalls_ = 0;
    std::uint64_t uploads_ = 0;
};

}  // namespace engine
