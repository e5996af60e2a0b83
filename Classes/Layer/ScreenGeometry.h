// Places that several screens share, as fractions of the window (design
// units): the centre, where every screen's background, frame or board sits,
// and the lower-right corner of the back or close button of the full-screen
// pages (help, statistics, coin shop). A position only one screen uses stays
// with that screen.
#pragma once

#include "engine/base/Geometry.h"

namespace screen_geometry {

inline constexpr float kCentreX = 0.5f, kCentreY = 0.5f;
inline constexpr float kCornerButtonX = 0.9f, kCornerButtonY = 0.1f;

inline engine::Vec2 Centre(engine::Size win) { return {kCentreX * win.width, kCentreY * win.height}; }
inline engine::Vec2 CornerButton(engine::Size win) {
    return {kCornerButtonX * win.width, kCornerButtonY * win.height};
}

}  // namespace screen_geometry
