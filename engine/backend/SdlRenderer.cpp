/*
 * Draws textures and filled rectangles, given in design coordinates, through an `SDL_Renderer`.
 * `BeginFrame` comes first in a frame: it works out the scale and offset used by `ToPixels` and
 * `PushClip`, clears the output and lays the bottom entry of the clip stack. `DrawTexture` drops
 * what falls outside the output, then gets an SDL copy of the pixels from `Upload`, which
 * refreshes it when the texture's version has changed. Textures own these copies through `Binding`
 * objects and the renderer keeps plain pointers to them, so each side has to tell the other when
 * it goes.
 */
#include "engine/backend/SdlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

// The SDL copy of one texture. The renderer tracks its bindings, so that when
// the renderer goes first the textures it made are released with it and the
// bindings left in long-lived textures do not point at freed memory.
class SdlRenderer::Binding : public TextureBinding {
public:
    Binding(SdlRenderer* owner, SDL_Texture* texture, std::uint64_t version)
        : owner(owner), texture(texture), version(version) {}
    // Runs when the texture drops or replaces its binding. A null owner means the renderer went
    // first and has already freed the SDL copy.
    ~Binding() override {
        if (owner) {
            owner->bindings_.erase(this);
            SDL_DestroyTexture(texture);
        }
    }
    SdlRenderer* owner;
    SDL_Texture* texture;
    std::uint64_t version;
};

SdlRenderer::SdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {}

// The bindings belong to their textures, so only the SDL copies are freed. Clearing `owner` keeps
// a later `~Binding` from reaching into the destroyed set and freeing the copy twice.
SdlRenderer::~SdlRenderer() {
    for (Binding* binding : bindings_) {
        SDL_DestroyTexture(binding->texture);
        binding->texture = nullptr;
        binding->owner = nullptr;
    }
}

void SdlRenderer::BeginFrame(Color4B clear) {
    const Director& director = Director::Instance();
    SDL_GetRendererOutputSize(renderer_, &outputWidth_, &outputHeight_);
    const Size design = director.DesignResolutionSize();
    // The design area's place in the output (the whole of it, or a letterbox).
    const Rect view = director.ViewportIn({static_cast<float>(outputWidth_), static_cast<float>(outputHeight_)});
    offsetX_ = view.origin.x;
    offsetY_ = view.origin.y;
    // Pixels per design unit, for each axis: a 2276 x 1280 view of a 1138 x 640 design gives 2 and
    // 2.
    scaleX_ = view.size.width / design.width;
    scaleY_ = view.size.height / design.height;
    designHeight_ = design.height;
    // The bars beside the picture are the clear colour; nothing drawn reaches them.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(renderer_);
    // Starting the stack anew drops any clip the previous frame left unpopped. The design area
    // stays at the bottom, since `PopClip` keeps the last entry.
    clips_.clear();
    clips_.push_back({static_cast<int>(view.origin.x), static_cast<int>(view.origin.y),
                      static_cast<int>(view.size.width), static_cast<int>(view.size.height)});
    ApplyClip();
}

void SdlRenderer::ApplyClip() {
    const SDL_Rect& clip = clips_.back();
    if (clips_.size() == 1 && clip.w >= outputWidth_ && clip.h >= outputHeight_) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        SDL_RenderSetClipRect(renderer_, &clip);
    }
}

// The area is rounded to whole pixels and cut to the clip in force, so a nested clip can only
// shrink it. Before the first `BeginFrame` the stack is empty and the call does nothing.
void SdlRenderer::PushClip(const Rect& area) {
    if (clips_.empty()) return;
    const float x = offsetX_ + area.origin.x * scaleX_;
    const float y = offsetY_ + (designHeight_ - area.MaxY()) * scaleY_;
    const SDL_Rect wanted{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                          std::max(0, static_cast<int>(std::lround(area.size.width * scaleX_))),
                          std::max(0, static_cast<int>(std::lround(area.size.height * scaleY_)))};
    SDL_Rect clip{0, 0, 0, 0};
    // An area with no overlap still pushes an entry, of size zero, so that the matching `PopClip`
    // removes this one and not its parent.
    if (!SDL_IntersectRect(&wanted, &clips_.back(), &clip)) clip = {0, 0, 0, 0};
    clips_.push_back(clip);
    ApplyClip();
}

void SdlRenderer::PopClip() {
    if (clips_.size() <= 1) return;
    clips_.pop_back();
    ApplyClip();
}

// Design y runs up and pixel y runs down, so the upper edge becomes `out.y`: with height 640,
// scale 2 and no offset, a box at y 100 and 40 high gives (640 - 140) * 2 = 1000. False means
// empty or wholly off the output.
bool SdlRenderer::ToPixels(const Rect& destination, SDL_FRect& out) const {
    out.x = offsetX_ + destination.origin.x * scaleX_;
    out.y = offsetY_ + (designHeight_ - destination.MaxY()) * scaleY_;
    out.w = destination.size.width * scaleX_;
    out.h = destination.size.height * scaleY_;
    if (out.w <= 0.0f || out.h <= 0.0f) return false;
    return out.x < static_cast<float>(outputWidth_) && out.y < static_cast<float>(outputHeight_) &&
           out.x + out.w > 0.0f && out.y + out.h > 0.0f;
}

SDL_Texture* SdlRenderer::Upload(const Texture& texture) {
    auto* binding = dynamic_cast<Binding*>(texture.Binding());
    if (binding && binding->owner == this && binding->version == texture.Version()) return binding->texture;
    SDL_Texture* sdlTexture = nullptr;
    if (binding && binding->owner == this) {
        int w = 0, h = 0;
        SDL_QueryTexture(binding->texture, nullptr, nullptr, &w, &h);
        // A stale copy of the right size is kept and only its pixels are rewritten; another size
        // needs a new SDL texture.
        if (w == texture.Width() && h == texture.Height()) sdlTexture = binding->texture;
    }
    if (!sdlTexture) {
        sdlTexture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                       texture.Width(), texture.Height());
        if (!sdlTexture) {
            DebugLog("SdlRenderer: cannot create a %dx%d texture for %s: %s", texture.Width(), texture.Height(),
                     texture.Name().c_str(), SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(sdlTexture, SDL_BLENDMODE_BLEND);
        auto fresh = std::make_unique<Binding>(this, sdlTexture, texture.Version());
        bindings_.insert(fresh.get());
        texture.SetBinding(std::move(fresh));  // destroys a previous binding of this renderer
        // Fetched again because `SetBinding` has destroyed the previous binding, and the version
        // is written through this pointer below.
        binding = static_cast<Binding*>(texture.Binding());
    }
    // ARGB8888 textures: the layout of SDL's fast blending blitters, on every renderer.
    const std::size_t count = static_cast<std::size_t>(texture.Width()) * texture.Height();
    staging_.resize(count);
    const std::uint8_t* rgba = texture.Pixels();
    for (std::size_t i = 0; i < count; ++i, rgba += 4) {
        // Packs R, G, B, A bytes into one word with alpha on top: 11 22 33 44 in hex becomes
        // 0x44112233.
        staging_[i] = (static_cast<Uint32>(rgba[3]) << 24) | (static_cast<Uint32>(rgba[0]) << 16) |
                      (static_cast<Uint32>(rgba[1]) << 8) | rgba[2];
    }
    SDL_UpdateTexture(sdlTexture, nullptr, staging_.data(), texture.Width() * 4);
    binding->version = texture.Version();
    ++uploads_;
    return sdlTexture;
}

void SdlRenderer::DrawTexture(const Texture& texture, const Rect& source, const Rect& destination, bool flipX,
                              bool flipY, Color4B tint) {
    if (tint.a == 0 || texture.Width() <= 0 || texture.Height() <= 0) return;
    SDL_FRect target;
    if (!ToPixels(destination, target)) return;
    SDL_Texture* sdlTexture = Upload(texture);
    if (!sdlTexture) return;
    SDL_Rect src{static_cast<int>(source.origin.x), static_cast<int>(source.origin.y),
                 static_cast<int>(source.size.width + 0.5f), static_cast<int>(source.size.height + 0.5f)};
    if (src.w <= 0 || src.h <= 0) return;
    // The tint is state of the SDL texture and lasts between draws, so it is set each time, even
    // for plain white.
    SDL_SetTextureColorMod(sdlTexture, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(sdlTexture, tint.a);
    const int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip == 0) SDL_RenderCopyF(renderer_, sdlTexture, &src, &target);
    else SDL_RenderCopyExF(renderer_, sdlTexture, &src, &target, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    ++drawCalls_;
}

void SdlRenderer::FillRect(const Rect& destination, Color4B color) {
    if (color.a == 0) return;
    SDL_FRect target;
    if (!ToPixels(destination, target)) return;
    // At full opacity blending would give the same colour, so it is switched off.
    SDL_SetRenderDrawBlendMode(renderer_, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer_, &target);
    ++drawCalls_;
}

}  // namespace engine
