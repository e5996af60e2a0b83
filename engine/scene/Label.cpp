/*
 * Draws text as scene nodes in two ways. The setters of Label only store a value and mark the
 * label stale; PrepareContent later renders the text to a texture, which Draw reuses until the
 * next change. BitmapLabel lays out its glyph quads at once, in Create and whenever the text
 * changes, so its Draw has only one textured rectangle to issue per glyph. Both work in picture
 * pixels and divide by the director's content scale factor to get design units.
 */
#include "engine/scene/Label.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/scene/Director.h"

namespace engine {

Label::Label() { SetAnchorPoint({0.5f, 0.5f}); }

// Writes the fields directly instead of using the setters: dirty_ starts out true, so the first
// PrepareContent renders without an Invalidate.
std::unique_ptr<Label> Label::Create(std::string text, std::string fontName, float fontSize, Size dimensions,
                                     TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto label = std::make_unique<Label>();
    label->text_ = std::move(text);
    label->style_.fontName = std::move(fontName);
    label->style_.fontSize = fontSize;
    label->style_.dimensions = dimensions;
    label->style_.hAlignment = hAlignment;
    label->style_.vAlignment = vAlignment;
    return label;
}

// An equal text returns before Invalidate, so repeating the same string costs no render. Several
// setters called in a row cost a single render, as each only raises dirty_.
void Label::SetString(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Invalidate();
}

void Label::SetFontName(std::string fontName) {
    if (fontName == style_.fontName) return;
    style_.fontName = std::move(fontName);
    Invalidate();
}

void Label::SetFontSize(float size) {
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    Invalidate();
}

void Label::SetDimensions(Size dimensions) {
    if (dimensions == style_.dimensions) return;
    style_.dimensions = dimensions;
    Invalidate();
}

void Label::SetHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == style_.hAlignment) return;
    style_.hAlignment = alignment;
    Invalidate();
}

void Label::SetVerticalAlignment(TextVAlignment alignment) {
    if (alignment == style_.vAlignment) return;
    style_.vAlignment = alignment;
    Invalidate();
}

// Const because it only fills the cache, whose members are mutable. With a factor of 2, font size
// 20 is rendered at 40, and a resulting texture of 300 x 80 pixels gives a content size of 150 x
// 40.
void Label::PrepareContent() const {
    if (!dirty_) return;
    dirty_ = false;
    // Rendered at the picture resolution, shown at design size.
    const float factor = Director::Instance().ContentScaleFactor();
    TextStyle scaled = style_;
    scaled.fontSize *= factor;
    scaled.dimensions = {style_.dimensions.width * factor, style_.dimensions.height * factor};
    texture_ = RenderText(text_, scaled);
    ++renderCount_;
    contentSize_ = {texture_->Width() / factor, texture_->Height() / factor};
    // A box counts as the content size only when both sides are positive; with just a width set,
    // the measured size stays.
    if (style_.dimensions.width > 0 && style_.dimensions.height > 0) contentSize_ = style_.dimensions;
}

void Label::Draw(Renderer& renderer, const Transform2D& nodeToWorld, std::uint8_t displayedOpacity) {
    // Must come before texture_ is read, which is null before the first render and stale after a
    // setter.
    PrepareContent();
    if (!texture_ || texture_->Width() == 0 || texture_->Height() == 0) return;
    const Size size = ContentSize();
    const Color3B tint = Color();
    // The source rectangle is in texture pixels, the target in world units. A negative scale is
    // handed over as a flip flag for its axis.
    renderer.DrawTexture(*texture_, Rect(0, 0, static_cast<float>(texture_->Width()), static_cast<float>(texture_->Height())),
                         nodeToWorld.ApplyRect(Rect(0, 0, size.width, size.height)), nodeToWorld.scaleX < 0,
                         nodeToWorld.scaleY < 0, {tint.r, tint.g, tint.b, displayedOpacity});
}

BitmapLabel::BitmapLabel() { SetAnchorPoint({0.5f, 0.5f}); }

std::unique_ptr<BitmapLabel> BitmapLabel::Create(std::string text, std::string_view fntName) {
    auto label = std::make_unique<BitmapLabel>();
    label->font_ = BitmapFont::Load(fntName);
    // Only Create sets font_, so without a font later SetString calls store the text but place no
    // glyphs.
    if (!label->font_) {
        DebugLog("BitmapLabel: font %.*s unavailable; the label stays empty", static_cast<int>(fntName.size()),
                 fntName.data());
    }
    label->text_ = std::move(text);
    label->Layout();
    return label;
}

void BitmapLabel::SetString(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    Layout();
}

void BitmapLabel::Layout() {
    glyphs_.clear();
    if (!font_) {
        SetContentSize({});
        return;
    }
    const float factor = Director::Instance().ContentScaleFactor();
    const std::vector<char32_t> points = DecodeUtf8(text_);
    // Lines laid out top-down in pixels first, then flipped into the label's y-up space.
    std::vector<std::pair<Rect, Rect>> placed;  // source, quad with y from the top
    // Starting with one line keeps max_element off an empty range and gives an empty text the
    // height of one line.
    std::vector<float> lineWidths(1, 0.0f);
    std::vector<std::size_t> lineOf;
    float x = 0.0f;
    int line = 0;
    char32_t previous = 0;
    for (char32_t c : points) {
        if (c == U'\n') {
            // The pen position is the line's width. A newline at the end of the text opens one
            // more, empty line, which still counts in the height.
            lineWidths.back() = x;
            lineWidths.push_back(0.0f);
            ++line;
            x = 0.0f;
            previous = 0;
            continue;
        }
        auto found = font_->glyphs.find(c);
        if (found == font_->glyphs.end()) {
            // Forgetting the previous character keeps kerning from being applied across the gap.
            previous = 0;
            continue;  // a character the font lacks takes no room
        }
        // Kerning belongs to the pair, so it has to move the pen before this glyph is placed.
        if (auto kern = font_->kerning.find({previous, c}); kern != font_->kerning.end()) x += kern->second;
        const BitmapGlyph& glyph = found->second;
        placed.push_back({glyph.rect, Rect(x + glyph.xOffset, line * font_->lineHeight + glyph.yOffset,
                                           glyph.rect.size.width, glyph.rect.size.height)});
        // Runs parallel to placed: entry i is the line of glyph i, needed once all widths are
        // known.
        lineOf.push_back(static_cast<std::size_t>(line));
        x += glyph.xAdvance;
        previous = c;
    }
    // The last line has no newline to close it, so its width is stored here.
    lineWidths.back() = x;
    const float width = *std::max_element(lineWidths.begin(), lineWidths.end());
    const float height = static_cast<float>(lineWidths.size()) * font_->lineHeight;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        auto [source, quad] = placed[i];
        // Lines are centred, as the game's number labels expect.
        quad.origin.x += (width - lineWidths[lineOf[i]]) * 0.5f;
        // Turns the top-based y into that of the quad's lower edge. In a label 40 high, a glyph 12
        // high placed 3 from the top ends up at 40 - 3 - 12 = 25.
        quad.origin.y = height - quad.origin.y - quad.size.height;
        glyphs_.push_back({source, Rect(quad.origin.x / factor, quad.origin.y / factor, quad.size.width / factor,
                                        quad.size.height / factor)});
    }
    SetContentSize({width / factor, height / factor});
}

void BitmapLabel::Draw(Renderer& renderer, const Transform2D& nodeToWorld, std::uint8_t displayedOpacity) {
    if (!font_ || !font_->page) return;
    const Color3B tint = Color();
    for (const Placed& glyph : glyphs_) {
        // A glyph with an empty picture, as a space may have, has already moved the pen in Layout
        // and has nothing to draw.
        if (glyph.source.size.width <= 0 || glyph.source.size.height <= 0) continue;
        renderer.DrawTexture(*font_->page, glyph.source, nodeToWorld.ApplyRect(glyph.quad), nodeToWorld.scaleX < 0,
                             nodeToWorld.scaleY < 0, {tint.r, tint.g, tint.b, displayedOpacity});
    }
}

}  // namespace engine
