/*
 * Draws textured quads and filled rectangles in software onto an SDL surface, using copies cached
 * per texture. BeginFrame comes first: it sets the view rectangle and scales that later mapping
 * reads, and only notes the clear, which the first draw settles, or EndFrame if nothing was drawn.
 * DrawTexture maps the quad to pixels, has Prepare find or renew the texture's Binding, and blits
 * a copy that already has the final size, flips and tint. The texture owns its Binding while the
 * renderer keeps plain pointers to it, so each detaches from the other when destroyed.
 */
#include "engine/backend/SurfaceRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

SDL_Surface* NewArgbSurface(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) DebugLog("SurfaceRenderer: cannot create a %dx%d surface: %s", width, height, SDL_GetError());
    return surface;
}

// Packs bytes stored in the order R, G, B, A into one ARGB8888 value: {0x11, 0x22, 0x33, 0xFF}
// becomes 0xFF112233.
Uint32 Argb(const std::uint8_t* rgba) {
    return (static_cast<Uint32>(rgba[3]) << 24) | (static_cast<Uint32>(rgba[0]) << 16) |
           (static_cast<Uint32>(rgba[1]) << 8) | rgba[2];
}

// The source rectangle of the texture, scaled to width x height (nearest
// pixel) and mirrored as asked, as a new ARGB surface.
SDL_Surface* ScaledCopy(const Texture& texture, const SDL_Rect& source, int width, int height, bool flipX,
                        bool flipY, Color3B tint = kWhite) {
    // White leaves channels unchanged (255 * x == x), so untinted copies skip the three
    // multiplications per pixel.
    const bool tinted = !(tint == kWhite);
    SDL_Surface* surface = NewArgbSurface(width, height);
    if (!surface) return nullptr;
    const std::uint8_t* pixels = texture.Pixels();
    for (int y = 0; y < height; ++y) {
        // Rounds down to a source row: with source.h 4 and height 2, rows 0 and 1 read source rows
        // 0 and 2. The product is 64-bit so that large sizes cannot overflow. The caller must pass
        // positive sizes and a source inside the texture, as nothing is checked here.
        int sy = source.y + static_cast<int>((static_cast<long long>(y) * source.h) / height);
        // Mirrors within the source rectangle, not the texture: with source.h 4, offset 0 becomes
        // 3.
        if (flipY) sy = source.y + source.h - 1 - (sy - source.y);
        // Rows are stepped by pitch, in bytes, because SDL may pad them; the texture's own rows
        // are packed at four bytes a pixel.
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            int sx = source.x + static_cast<int>((static_cast<long long>(x) * source.w) / width);
            if (flipX) sx = source.x + source.w - 1 - (sx - source.x);
            const std::uint8_t* p = pixels + (static_cast<std::size_t>(sy) * texture.Width() + sx) * 4;
            if (!tinted) {
                row[x] = Argb(p);
            } else {
                const std::uint8_t c[4] = {MultiplyChannel(p[0], tint.r), MultiplyChannel(p[1], tint.g),
                                           MultiplyChannel(p[2], tint.b), p[3]};
                row[x] = Argb(c);
            }
        }
    }
    return surface;
}

}  // namespace

// The surfaces made from one texture for one renderer: at most one plain copy, and a map of
// prepared ones. The map holds raw pointers, so an entry must be freed before it is erased.
class SurfaceRenderer::Binding : public TextureBinding {
public:
    // Source, size, flips, tint colour (packed RGB), faded.
    using Key = std::tuple<int, int, int, int, int, int, bool, bool, std::uint32_t, bool>;

    explicit Binding(SurfaceRenderer* owner) : owner(owner) {}
    ~Binding() override {
        Release();
        // Without this the renderer's set would keep a dangling pointer once the texture drops its
        // binding.
        if (owner) owner->bindings_.erase(this);
    }

    void Release() {
        if (plain) SDL_FreeSurface(plain);
        for (auto& [key, surface] : scaled) SDL_FreeSurface(surface);
        plain = nullptr;
        scaled.clear();
        scaledBytes = 0;
        fadedBytes = 0;
        // Makes the next Prepare build again even if the texture's version has not moved.
        built = false;
    }

    // Drops the prepared copies, the faded ones only or all.
    void DropPrepared(bool fadedOnly) {
        for (auto it = scaled.begin(); it != scaled.end();) {
            // Element 9 of the key is the faded flag; its index must follow any change to Key.
            if (fadedOnly && !std::get<9>(it->first)) {
                ++it;
                continue;
            }
            SDL_FreeSurface(it->second);
            it = scaled.erase(it);
        }
        // The totals must match what is left in the map: with 10 MB in all and 3 MB of it faded,
        // dropping the faded copies leaves 7 MB.
        scaledBytes = fadedOnly ? scaledBytes - fadedBytes : 0;
        fadedBytes = 0;
    }

    // Takes the texture's current pixels: what is known of them now, copies later.
    bool Build(const Texture& texture) {
        // The old copies show the previous pixels, so they go before the new version is recorded.
        Release();
        version = texture.Version();
        opaque = true;
        const std::uint8_t* pixels = texture.Pixels();
        const std::size_t count = static_cast<std::size_t>(texture.Width()) * texture.Height();
        // Stops at the first pixel that is not fully opaque. DrawTexture uses the result to decide
        // whether a picture can stand in for the clear.
        for (std::size_t i = 0; i < count && opaque; ++i) opaque = pixels[i * 4 + 3] == 255;
        built = true;
        return true;
    }

    // The whole texture as it is, run-length encoded: made when first drawn
    // so, since a sheet's frames are drawn from prepared copies of their own
    // and a copy of the whole sheet would never be used.
    SDL_Surface* Plain(const Texture& texture) {
        // A failed attempt leaves plain null, so the next such draw tries again.
        if (plain) return plain;
        plain = ScaledCopy(texture, SDL_Rect{0, 0, texture.Width(), texture.Height()}, texture.Width(),
                           texture.Height(), false, false);
        if (!plain) return nullptr;
        SDL_SetSurfaceBlendMode(plain, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceRLE(plain, 1);
        return plain;
    }

    // A prepared copy with the tint colour baked in: run-length encoded unless
    // it is drawn faded (SDL cannot modulate alpha on encoded surfaces).
    SDL_Surface* Prepared(const Texture& texture, const SDL_Rect& source, int width, int height, bool flipX,
                          bool flipY, Color3B tint, bool faded) {
        // Packs the tint as 0xRRGGBB, so (255, 128, 0) gives 0xFF8000. Alpha stays out of the key:
        // one faded copy serves all alpha values below 255.
        const std::uint32_t rgb = (static_cast<std::uint32_t>(tint.r) << 16) | (tint.g << 8) | tint.b;
        const Key key{source.x, source.y, source.w, source.h, width, height, flipX, flipY, rgb, faded};
        if (auto found = scaled.find(key); found != scaled.end()) return found->second;
        const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
        // Checked only after a miss, so drawing from a cached copy never evicts anything. Faded
        // copies give way first and alone; the overall limit then clears everything prepared. A
        // 256x256 copy counts 262144 bytes, so twelve faded ones fit the 3 MB budget exactly and
        // the thirteenth drops them. A single copy above a limit is still made and kept. Surfaces
        // returned earlier may be freed here, so callers must not hold on to them.
        if (faded && fadedBytes + bytes > kFadedBytesLimit) DropPrepared(true);
        if (scaledBytes + bytes > kPreparedBytesLimit) DropPrepared(false);
        scaledBytes += bytes;
        if (faded) fadedBytes += bytes;
        SDL_Surface* surface = ScaledCopy(texture, source, width, height, flipX, flipY, tint);
        if (!surface) return nullptr;
        SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
        if (!faded) SDL_SetSurfaceRLE(surface, 1);
        scaled.emplace(key, surface);
        return surface;
    }

    SurfaceRenderer* owner;
    std::uint64_t version = 0;
    SDL_Surface* plain = nullptr;
    std::map<Key, SDL_Surface*> scaled;
    std::size_t scaledBytes = 0;  // all prepared copies
    std::size_t fadedBytes = 0;   // the faded ones among them
    bool opaque = false;  // every pixel's alpha is 255
    bool built = false;   // version and opaque are the texture's
};

SurfaceRenderer::SurfaceRenderer(SDL_Surface* target) : target_(target) {}

// Counts four bytes a pixel whether or not a copy is run-length encoded, and leaves the plain
// copies out.
std::size_t SurfaceRenderer::PreparedBytes() const {
    std::size_t bytes = 0;
    for (const Binding* binding : bindings_) bytes += binding->scaledBytes;
    return bytes;
}

SurfaceRenderer::~SurfaceRenderer() {
    // Textures outlive renderers; their copies go now, the bindings stay empty.
    for (Binding* binding : bindings_) {
        binding->Release();
        // The binding lives on in its texture; a null owner keeps its destructor from reaching
        // into a renderer that is gone.
        binding->owner = nullptr;
    }
}

// Compares the scene and pixel revisions as well as the target's address and size with those
// stored by MarkDrawn. Without a target the answer is false.
bool SurfaceRenderer::UpToDate() const {
    return target_ && drawnRevision_ == SceneRevision() && drawnPixels_ == Texture::PixelsRevision() &&
           drawnTarget_ == target_ && drawnWidth_ == target_->w && drawnHeight_ == target_->h;
}

// Belongs after a finished frame: it records the present state as drawn without checking that
// anything was.
void SurfaceRenderer::MarkDrawn() {
    drawnRevision_ = SceneRevision();
    drawnPixels_ = Texture::PixelsRevision();
    drawnTarget_ = target_;
    drawnWidth_ = target_ ? target_->w : 0;
    drawnHeight_ = target_ ? target_->h : 0;
}

void SurfaceRenderer::BeginFrame(Color4B clear) {
    if (!target_) return;
    const Director& director = Director::Instance();
    const Size design = director.DesignResolutionSize();
    // The design area's place on the target (the whole of it, or a letterbox
    // whose bars keep the clear colour: blits and fills are clipped to it).
    const Rect view = director.ViewportIn({static_cast<float>(target_->w), static_cast<float>(target_->h)});
    view_ = {static_cast<int>(view.origin.x), static_cast<int>(view.origin.y), static_cast<int>(view.size.width),
             static_cast<int>(view.size.height)};
    scaleX_ = view.size.width / design.width;
    scaleY_ = view.size.height / design.height;
    designHeight_ = design.height;
    // Clips left open in the last frame must not narrow this one; with the stack empty,
    // CurrentClip is the view itself.
    clips_.clear();
    SDL_SetClipRect(target_, &view_);
    // The clear waits for the first draw, which may cover the whole target.
    clear_ = clear;
    pendingClear_ = true;
}

bool SurfaceRenderer::ToPixels(const Rect& destination, SDL_Rect& out) const {
    // Edges are rounded on their own, so that neighbouring quads meet without gaps.
    const int x0 = view_.x + static_cast<int>(std::lround(destination.MinX() * scaleX_));
    const int x1 = view_.x + static_cast<int>(std::lround(destination.MaxX() * scaleX_));
    // Flips the y axis, so the top pixel comes from MaxY: at design height 640 and scale 0.5, y
    // from 100 to 200 maps to rows 220 to 270.
    const int y0 = view_.y + static_cast<int>(std::lround((designHeight_ - destination.MaxY()) * scaleY_));
    const int y1 = view_.y + static_cast<int>(std::lround((designHeight_ - destination.MinY()) * scaleY_));
    out = {x0, y0, x1 - x0, y1 - y0};
    // False for quads that round to nothing and for those that miss the view or only touch its
    // edge.
    return out.w > 0 && out.h > 0 && x0 < view_.x + view_.w && y0 < view_.y + view_.h && x1 > view_.x &&
           y1 > view_.y;
}

// Returns the binding as it is when it belongs to this renderer and matches the texture's version.
// A stale one of its own is rebuilt in place; one of another renderer or type is replaced.
SurfaceRenderer::Binding* SurfaceRenderer::Prepare(const Texture& texture) {
    auto* binding = dynamic_cast<Binding*>(texture.Binding());
    if (binding && binding->owner == this && binding->version == texture.Version() && binding->built) return binding;
    if (!binding || binding->owner != this) {
        auto fresh = std::make_unique<Binding>(this);
        binding = fresh.get();
        bindings_.insert(binding);
        texture.SetBinding(std::move(fresh));
    }
    // Counts builds, not the surfaces made from them later.
    ++uploads_;
    return binding->Build(texture) ? binding : nullptr;
}

void SurfaceRenderer::DrawTexture(const Texture& texture, const Rect& source, const Rect& destination, bool flipX,
                                  bool flipY, Color4B tint) {
    if (!target_ || tint.a == 0 || texture.Width() <= 0 || texture.Height() <= 0) return;
    SDL_Rect target;
    // Tested before Prepare, so a quad outside the view costs no scan or copy of the texture.
    if (!ToPixels(destination, target)) return;
    SDL_Rect src{static_cast<int>(std::lround(source.origin.x)), static_cast<int>(std::lround(source.origin.y)),
                 static_cast<int>(std::lround(source.size.width)), static_cast<int>(std::lround(source.size.height))};
    // Cuts the source to the texture, which keeps ScaledCopy from reading past the pixels.
    SDL_IntersectRect(&src, std::array<SDL_Rect, 1>{SDL_Rect{0, 0, texture.Width(), texture.Height()}}.data(), &src);
    if (src.w <= 0 || src.h <= 0) return;
    Binding* binding = Prepare(texture);
    if (!binding) return;
    const Color3B colour{tint.r, tint.g, tint.b};
    const bool faded = tint.a != 255;
    SDL_Surface* surface = nullptr;
    SDL_Rect from{0, 0, target.w, target.h};
    const bool whole = src.x == 0 && src.y == 0 && src.w == texture.Width() && src.h == texture.Height();
    // The plain copy serves only an unscaled, unmirrored, untinted and unfaded draw of the whole
    // texture.
    if (whole && target.w == src.w && target.h == src.h && !flipX && !flipY && colour == kWhite && !faded) {
        surface = binding->Plain(texture);
        from = src;
    } else {
        // Frames of a sheet get their own prepared copy too: clipping a blit out
        // of a run-length encoded sheet walks every run left of the frame.
        surface = binding->Prepared(texture, src, target.w, target.h, flipX, flipY, colour, faded);
    }
    if (!surface) return;
    // Set on each draw, because the shared faded copy still carries the alpha of its last use.
    if (faded) SDL_SetSurfaceAlphaMod(surface, tint.a);
    if (pendingClear_) {
        // An opaque picture over the whole target makes clearing it pointless.
        pendingClear_ = false;
        // Skipping the clear needs all of these: bars beside the view, an open clip or one
        // translucent pixel would let the previous frame show through.
        const bool covers = binding->opaque && tint.a == 255 && FillsTarget() && clips_.empty() && target.x <= 0 && target.y <= 0 &&
                            target.x + target.w >= target_->w && target.y + target.h >= target_->h;
        if (!covers) Clear();
    }
    // SDL writes the clipped rectangle back into target, so the cover test above has to read it
    // first.
    SDL_BlitSurface(surface, &from, target_, &target);
    ++drawCalls_;
}

void SurfaceRenderer::Clear() {
    pendingClear_ = false;
    // The whole target, the bars beside the design area included.
    SDL_SetClipRect(target_, nullptr);
    SDL_FillRect(target_, nullptr, SDL_MapRGBA(target_->format, clear_.r, clear_.g, clear_.b, clear_.a));
    // The clear may run inside a PushClip, so the clip in force is restored rather than the view.
    SDL_SetClipRect(target_, &CurrentClip());
}

void SurfaceRenderer::PushClip(const Rect& area) {
    if (!target_) return;
    // Uses the same rounding as ToPixels, so a clip and a quad with equal edges end on the same
    // pixel.
    const int x0 = view_.x + static_cast<int>(std::lround(area.MinX() * scaleX_));
    const int x1 = view_.x + static_cast<int>(std::lround(area.MaxX() * scaleX_));
    const int y0 = view_.y + static_cast<int>(std::lround((designHeight_ - area.MaxY()) * scaleY_));
    const int y1 = view_.y + static_cast<int>(std::lround((designHeight_ - area.MinY()) * scaleY_));
    const SDL_Rect wanted{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_Rect clip{0, 0, 0, 0};
    // An area outside the current clip still pushes an entry, an empty one that blocks drawing, so
    // that PopClip stays balanced. Otherwise clips narrow: 50 to 150 inside 0 to 100 leaves 50 to
    // 100.
    if (!SDL_IntersectRect(&wanted, &CurrentClip(), &clip)) clip = {0, 0, 0, 0};
    clips_.push_back(clip);
    SDL_SetClipRect(target_, &clips_.back());
}

void SurfaceRenderer::PopClip() {
    if (!target_ || clips_.empty()) return;
    clips_.pop_back();
    SDL_SetClipRect(target_, &CurrentClip());
}

// Reads target_ unchecked; callers make sure there is one.
bool SurfaceRenderer::FillsTarget() const {
    return view_.x == 0 && view_.y == 0 && view_.w == target_->w && view_.h == target_->h;
}

void SurfaceRenderer::EndFrame() {
    if (pendingClear_ && target_) Clear();  // nothing was drawn
}

void SurfaceRenderer::FillRect(const Rect& destination, Color4B color) {
    if (!target_ || color.a == 0) return;
    SDL_Rect rect;
    if (!ToPixels(destination, rect)) return;
    // Cut by hand because the blending loop writes pixels directly, where SDL's clip rectangle has
    // no effect.
    if (!SDL_IntersectRect(&rect, &CurrentClip(), &rect)) return;
    ++drawCalls_;
    if (pendingClear_) {
        const bool covers = color.a == 255 && FillsTarget() && clips_.empty() && rect.x == 0 && rect.y == 0 && rect.w == target_->w &&
                            rect.h == target_->h;
        if (covers) pendingClear_ = false;
        else Clear();
    }
    const SDL_PixelFormat* format = target_->format;
    // An opaque colour needs no blending, and the loop below works on 32-bit pixels only.
    if (color.a == 255 || format->BytesPerPixel != 4) {
        SDL_FillRect(target_, &rect, SDL_MapRGBA(target_->format, color.r, color.g, color.b, color.a));
        return;
    }
    // Source-over blending of one colour, on any 32-bit layout.
    const unsigned alpha = color.a, keep = 255 - alpha;
    // The colour's share is the same for each pixel, so it is multiplied once. A channel of 200 at
    // alpha 128 over 100 gives (25600 + 100 * 127 + 127) / 255 = 150; the 127 rounds to nearest.
    const unsigned r = color.r * alpha, g = color.g * alpha, b = color.b * alpha;
    SDL_LockSurface(target_);
    for (int y = rect.y; y < rect.y + rect.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(target_->pixels) + y * target_->pitch);
        for (int x = rect.x; x < rect.x + rect.w; ++x) {
            const Uint32 p = row[x];
            const unsigned pr = (p & format->Rmask) >> format->Rshift;
            const unsigned pg = (p & format->Gmask) >> format->Gshift;
            const unsigned pb = (p & format->Bmask) >> format->Bshift;
            const unsigned nr = (r + pr * keep + 127) / 255, ng = (g + pg * keep + 127) / 255,
                           nb = (b + pb * keep + 127) / 255;
            // Bits outside the three colour masks, such as the target's alpha, keep their value.
            row[x] = (p & ~(format->Rmask | format->Gmask | format->Bmask)) | (nr << format->Rshift) |
                     (ng << format->Gshift) | (nb << format->Bshift);
        }
    }
    SDL_UnlockSurface(target_);
}

}  // namespace engine
