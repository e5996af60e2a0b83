// Sprites, sprite batch nodes and the bar-type progress display.
//
// A sprite shows a rectangle of a texture: a whole picture file or a named
// frame of a sprite sheet (through the asset layer's caches). A picture or
// frame that cannot be found gives an empty sprite and a log line, so a
// missing asset never crashes a screen. Content sizes are in design units:
// pixels divided by the director's content scale factor.
#pragma once

#include <memory>
#include <string_view>

#include "engine/assets/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    Sprite();
    static std::unique_ptr<Sprite> Create(std::string_view pictureName);
    static std::unique_ptr<Sprite> CreateWithFrameName(std::string_view frameName);
    static std::unique_ptr<Sprite> CreateWithFrame(std::shared_ptr<SpriteFrame> frame);
    static std::unique_ptr<Sprite> CreateWithTexture(std::shared_ptr<Texture> texture);

    // Shows another frame; an unknown name keeps the current one (with a log line).
    bool SetDisplayFrameName(std::string_view frameName);
    void SetDisplayFrame(std::shared_ptr<SpriteFrame> frame);
    bool IsFrameDisplayed(const SpriteFrame* frame) const { return frame_.get() == frame; }
    const std::shared_ptr<SpriteFrame>& DisplayFrame() const { return frame_; }
    const Texture* GetTexture() const { return frame_ ? frame_->texture.get() : nullptr; }
    // Shows a part of the frame, in the frame's pixels (origin top-left).
    void SetTextureRect(const Rect& rect);
    Rect TextureRect() const { return rect_; }

    void SetFlipX(bool flip) {
        flipX_ = flip;
        MarkSceneChanged();
    }
    void SetFlipY(bool flip) {
        flipY_ = flip;
        MarkSceneChanged();
    }
    bool IsFlipX() const { return flipX_; }
    bool IsFlipY() const { return flipY_; }

    void Draw(Renderer& renderer, const Transform2D& nodeToWorld, std::uint8_t displayedOpacity) override;
    std::string_view ClassName() const override { return "Sprite"; }

private:
    std::shared_ptr<SpriteFrame> frame_;
    Rect rect_;  // the part of the texture shown, pixels
    bool flipX_ = false;
    bool flipY_ = false;
};

// A node that holds sprites of one texture (one sheet). Sprites of another
// texture are refused with a log line.
class SpriteBatchNode : public Node {
public:
    static std::unique_ptr<SpriteBatchNode> Create(std::string_view pictureName);
    static std::unique_ptr<SpriteBatchNode> CreateWithTexture(std::shared_ptr<Texture> texture);
    const Texture* GetTexture() const { return texture_.get(); }
    // Adds a sprite of the batch's texture; nullptr (sprite dropped) for another texture.
    Sprite* AddSprite(std::unique_ptr<Sprite> sprite, int zOrder = 0, int tag = kNoTag);
    std::string_view ClassName() const override { return "SpriteBatchNode"; }

private:
    std::shared_ptr<Texture> texture_;
};

// Shows the left part of a sprite's picture: percentage 0 shows nothing, 100 all of it.
class ProgressBar : public Node {
public:
    static std::unique_ptr<ProgressBar> Create(std::unique_ptr<Sprite> sprite);
    void SetPercentage(float percentage);
    float Percentage() const { return percentage_; }
    Sprite* GetSprite() const { return sprite_; }
    std::string_view ClassName() const override { return "ProgressBar"; }

private:
    void Apply();
    Sprite* sprite_ = nullptr;  // owned as a child
    Rect fullRect_;
    float percentage_ = 0.0f;
};

}  // namespace engine
