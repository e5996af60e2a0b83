// Points, sizes, rectangles and the 2-D transform of the scene graph.
//
// Plain value types in design units with the y axis pointing up (origin at the
// bottom-left of the screen), as the scene graph uses them. No dependencies;
// used by every layer of the engine above it.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float xValue, float yValue) : x(xValue), y(yValue) {}

    constexpr Vec2 operator+(Vec2 other) const { return {x + other.x, y + other.y}; }
    constexpr Vec2 operator-(Vec2 other) const { return {x - other.x, y - other.y}; }
    constexpr Vec2 operator*(float factor) const { return {x * factor, y * factor}; }
    constexpr bool operator==(const Vec2&) const = default;
    float Distance(Vec2 other) const { return std::hypot(x - other.x, y - other.y); }
};

struct Size {
    float width = 0.0f;
    float height = 0.0f;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size&) const = default;
};

struct Rect {
    Vec2 origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}

    constexpr float MinX() const { return origin.x; }
    constexpr float MaxX() const { return origin.x + size.width; }
    constexpr float MinY() const { return origin.y; }
    constexpr float MaxY() const { return origin.y + size.height; }
    constexpr float MidX() const { return origin.x + size.width * 0.5f; }
    constexpr float MidY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside, so a tap on the border of a button still hits it.
    constexpr bool ContainsPoint(Vec2 point) const {
        return point.x >= MinX() && point.x <= MaxX() && point.y >= MinY() && point.y <= MaxY();
    }
    constexpr bool Intersects(const Rect& other) const {
        return !(other.MinX() > MaxX() || other.MaxX() < MinX() || other.MinY() > MaxY() ||
                 other.MaxY() < MinY());
    }
    constexpr bool operator==(const Rect&) const = default;
};

// Scale then translate: the only transforms the scene graph uses (no rotation),
// so that every drawn quad stays axis-aligned.
struct Transform2D {
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float translateX = 0.0f;
    float translateY = 0.0f;

    constexpr Vec2 Apply(Vec2 point) const {
        return {point.x * scaleX + translateX, point.y * scaleY + translateY};
    }
    // this * inner: first inner, then this.
    constexpr Transform2D Then(const Transform2D& outer) const {
        return {scaleX * outer.scaleX, scaleY * outer.scaleY,
                translateX * outer.scaleX + outer.translateX,
                translateY * outer.scaleY + outer.translateY};
    }
    // The inverse; a zero scale maps everything to the origin of the node
    // rather than producing infinities.
    Transform2D Inverse() const {
        Transform2D result;
        result.scaleX = scaleX != 0.0f ? 1.0f / scaleX : 0.0f;
        result.scaleY = scaleY != 0.0f ? 1.0f / scaleY : 0.0f;
        result.translateX = -translateX * result.scaleX;
        result.translateY = -translateY * result.scaleY;
        return result;
    }
    // The axis-aligned rectangle covered by the local rectangle after this transform.
    Rect ApplyRect(const Rect& rect) const {
        Vec2 a = Apply(rect.origin);
        Vec2 b = Apply({rect.MaxX(), rect.MaxY()});
        float minX = std::min(a.x, b.x);
        float minY = std::min(a.y, b.y);
        return {minX, minY, std::max(a.x, b.x) - minX, std::max(a.y, b.y) - minY};
    }
};

}  // namespace engine
