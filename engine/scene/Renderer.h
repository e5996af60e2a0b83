// The drawing interface of the scene graph.
//
// Nodes draw through this interface only; the SDL backend implements it
// (engine/backend/SdlRenderer.h), so the scene graph compiles without SDL.
// Rectangles are in design units with the y axis up; the renderer maps them
// to the window's pixels and leaves out what falls outside the screen.
#pragma once

#include "engine/assets/Texture.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {

class Renderer {
public:
    virtual ~Renderer() = default;
    // Draws the source rectangle of the texture (pixels, origin top-left) onto
    // the destination rectangle, multiplied by the tint (RGB) and its alpha.
    virtual void DrawTexture(const Texture& texture, const Rect& source, const Rect& destination, bool flipX,
                             bool flipY, Color4B tint) = 0;
    // Fills the destination rectangle, blended by the colour's alpha.
    virtual void FillRect(const Rect& destination, Color4B color) = 0;
    // Until the matching PopClip, nothing is drawn outside the rectangle
    // (design units); clips nest, each inside the one before.
    virtual void PushClip(const Rect& area) = 0;
    virtual void PopClip() = 0;
};

}  // namespace engine
