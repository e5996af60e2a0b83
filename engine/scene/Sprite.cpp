/*
 * Turns pictures and sheet frames into nodes that draw a rectangle of a texture. The sprite
 * factories lead to SetDisplayFrame, which sets frame, shown rectangle and content size together;
 * SetTextureRect then narrows the rectangle within that frame, and Draw hands the result to the
 * renderer. The progress bar works by narrowing its child sprite's rectangle.
 */
#include "engine/scene/Sprite.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

namespace {
// With a content scale factor of 2, 100 by 60 pixels measure 50 by 30 units. The factor is read at
// the call, so sizes set earlier do not follow a later change.
Size PointsFromPixels(Size pixels) {
    const float factor = Director::Instance().ContentScaleFactor();
    return {pixels.width / factor, pixels.height / factor};
}
}  // namespace

Sprite::Sprite() { SetAnchorPoint({0.5f, 0.5f}); }

std::unique_ptr<Sprite> Sprite::Create(std::string_view pictureName) {
    auto sprite = std::make_unique<Sprite>();
    if (auto texture = TextureCache::Instance().AddImage(pictureName)) {
        sprite->SetDisplayFrame(SpriteFrame::WholeTexture(std::move(texture)));
    } else {
        DebugLog("Sprite: picture %.*s unavailable; the sprite stays empty", static_cast<int>(pictureName.size()),
                 pictureName.data());
    }
    return sprite;
}

std::unique_ptr<Sprite> Sprite::CreateWithFrameName(std::string_view frameName) {
    auto sprite = std::make_unique<Sprite>();
    sprite->SetDisplayFrameName(frameName);
    return sprite;
}

std::unique_ptr<Sprite> Sprite::CreateWithFrame(std::shared_ptr<SpriteFrame> frame) {
    auto sprite = std::make_unique<Sprite>();
    sprite->SetDisplayFrame(std::move(frame));
    return sprite;
}

std::unique_ptr<Sprite> Sprite::CreateWithTexture(std::shared_ptr<Texture> texture) {
    return CreateWithFrame(SpriteFrame::WholeTexture(std::move(texture)));
}

bool Sprite::SetDisplayFrameName(std::string_view frameName) {
    auto frame = SpriteFrameCache::Instance().SpriteFrameByName(frameName);
    if (!frame) return false;
    SetDisplayFrame(std::move(frame));
    return true;
}

void Sprite::SetDisplayFrame(std::shared_ptr<SpriteFrame> frame) {
    if (!frame) return;
    frame_ = std::move(frame);
    // A part chosen earlier through SetTextureRect is lost here: the new frame is shown whole.
    rect_ = frame_->rect;
    SetContentSize(PointsFromPixels(rect_.size));
}

void Sprite::SetTextureRect(const Rect& rect) {
    if (!frame_) return;
    // Kept inside the frame.
    const Rect& frame = frame_->rect;
    // Coordinates are the texture's, as in the frame's own rectangle. The corner is clamped first
    // so that the room left for the size is not negative: in a frame spanning x 100 to 150, a
    // request at 120 of width 80 becomes width 30.
    const float x = std::clamp(rect.origin.x, frame.MinX(), frame.MaxX());
    const float y = std::clamp(rect.origin.y, frame.MinY(), frame.MaxY());
    const float w = std::clamp(rect.size.width, 0.0f, frame.MaxX() - x);
    const float h = std::clamp(rect.size.height, 0.0f, frame.MaxY() - y);
    rect_ = Rect(x, y, w, h);
    SetContentSize(PointsFromPixels(rect_.size));
}

void Sprite::Draw(Renderer& renderer, const Transform2D& nodeToWorld, std::uint8_t displayedOpacity) {
    if (!frame_ || !frame_->texture || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    const Size size = ContentSize();
    const Color3B tint = Color();
    // A negative scale mirrors the picture.
    bool flipX = flipX_ != (nodeToWorld.scaleX < 0);
    // Flag and negative scale cancel out: a flipped sprite with a scale of -1 shows its picture
    // unmirrored.
    bool flipY = flipY_ != (nodeToWorld.scaleY < 0);
    renderer.DrawTexture(*frame_->texture, rect_, nodeToWorld.ApplyRect(Rect(0, 0, size.width, size.height)), flipX,
                         flipY, {tint.r, tint.g, tint.b, displayedOpacity});
}

std::unique_ptr<SpriteBatchNode> SpriteBatchNode::Create(std::string_view pictureName) {
    auto texture = TextureCache::Instance().AddImage(pictureName);
    if (!texture) {
        DebugLog("SpriteBatchNode: picture %.*s unavailable; the batch stays empty",
                 static_cast<int>(pictureName.size()), pictureName.data());
    }
    return CreateWithTexture(std::move(texture));
}

std::unique_ptr<SpriteBatchNode> SpriteBatchNode::CreateWithTexture(std::shared_ptr<Texture> texture) {
    auto batch = std::make_unique<SpriteBatchNode>();
    batch->texture_ = std::move(texture);
    return batch;
}

Sprite* SpriteBatchNode::AddSprite(std::unique_ptr<Sprite> sprite, int zOrder, int tag) {
    if (!sprite) return nullptr;
    // Textures are compared by identity, not by name, and a batch without a texture refuses every
    // sprite.
    if (!texture_ || sprite->GetTexture() != texture_.get()) {
        DebugLog("SpriteBatchNode: a sprite of another picture (%s) cannot join the batch of %s",
                 sprite->GetTexture() ? sprite->GetTexture()->Name().c_str() : "none",
                 texture_ ? texture_->Name().c_str() : "none");
        return nullptr;
    }
    return AddChild(std::move(sprite), zOrder, tag);
}

std::unique_ptr<ProgressBar> ProgressBar::Create(std::unique_ptr<Sprite> sprite) {
    auto bar = std::make_unique<ProgressBar>();
    bar->SetAnchorPoint({0.5f, 0.5f});
    if (sprite) {
        // Rectangle and size are read before the sprite is moved away. The bar keeps the full
        // picture's size while the sprite shrinks.
        bar->fullRect_ = sprite->TextureRect();
        bar->SetContentSize(sprite->ContentSize());
        // Anchored at its left edge, the sprite keeps that edge in place as its width changes; a
        // centred anchor would make it shrink from both sides.
        sprite->SetAnchorPoint({0.0f, 0.0f});
        sprite->SetPosition(0, 0);
        bar->sprite_ = bar->AddChild(std::move(sprite));
    }
    // At the initial 0 percent this leaves nothing of the picture showing until SetPercentage
    // raises it.
    bar->Apply();
    return bar;
}

void ProgressBar::SetPercentage(float percentage) {
    percentage_ = std::clamp(percentage, 0.0f, 100.0f);
    Apply();
}

void ProgressBar::Apply() {
    if (!sprite_) return;
    Rect shown = fullRect_;
    // Computed from the full width each time, so that repeated changes do not add up: of 200
    // pixels, 25 percent shows 50.
    shown.size.width = fullRect_.size.width * percentage_ / 100.0f;
    sprite_->SetTextureRect(shown);
}

}  // namespace engine
