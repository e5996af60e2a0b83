// Text labels: TrueType labels and bitmap-font labels.
//
// A TrueType label renders its text once into a texture and keeps it until
// the text, font, size, box or alignment changes; its colour is a tint, so a
// colour change costs nothing. Font names go through the asset layer's font
// table. A bitmap-font label draws the glyphs of an AngelCode BMFont picture.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/Font.h"
#include "engine/scene/Node.h"

namespace engine {

class Label : public Node {
public:
    Label();
    static std::unique_ptr<Label> Create(std::string text, std::string fontName, float fontSize,
                                         Size dimensions = {}, TextHAlignment hAlignment = TextHAlignment::Center,
                                         TextVAlignment vAlignment = TextVAlignment::Top);

    void SetString(std::string text);
    const std::string& String() const { return text_; }
    void SetFontName(std::string fontName);
    const std::string& FontName() const { return style_.fontName; }
    void SetFontSize(float size);
    float FontSize() const { return style_.fontSize; }
    void SetDimensions(Size dimensions);
    void SetHorizontalAlignment(TextHAlignment alignment);
    void SetVerticalAlignment(TextVAlignment alignment);
    // How many times the text was rendered (the cache's effect shows in tests and benchmarks).
    int RenderCount() const { return renderCount_; }

    void Draw(Renderer& renderer, const Transform2D& nodeToWorld, std::uint8_t displayedOpacity) override;
    std::string_view ClassName() const override { return "Label"; }

protected:
    void PrepareContent() const override;

private:
    void Invalidate() {
        dirty_ = true;
        MarkSceneChanged();
    }
    std::string text_;
    TextStyle style_;
    mutable std::shared_ptr<Texture> texture_;
    mutable bool dirty_ = true;
    mutable int renderCount_ = 0;
};

class BitmapLabel : public Node {
public:
    BitmapLabel();
    // An empty label (with a log line) when the font cannot be loaded.
    static std::unique_ptr<BitmapLabel> Create(std::string text, std::string_view fntName);
    void SetString(std::string text);
    const std::string& String() const { return text_; }

    void Draw(Renderer& renderer, const Transform2D& nodeToWorld, std::uint8_t displayedOpacity) override;
    std::string_view ClassName() const override { return "BitmapLabel"; }

private:
    struct Placed {
        Rect source;   // in the page, pixels
        Rect quad;     // in the label, design units
    };
    void Layout();
    std::shared_ptr<BitmapFont> font_;
    std::string text_;
    std::vector<Placed> glyphs_;
};

}  // namespace engine
