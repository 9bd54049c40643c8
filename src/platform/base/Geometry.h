// Points, sizes, rectangles and 2D affine transforms. Plain value types;
// y grows upwards (origin at the lower left), as everywhere in fw.
#pragma once

#include <cmath>

namespace fw {

// Serves both as a position and as a vector from (0, 0), which is how length(), normalized() and
// angle() read it.
struct Point {
    float x = 0;
    float y = 0;

    constexpr Point() = default;
    constexpr Point(float x_, float y_) : x(x_), y(y_) {}

    constexpr Point operator+(const Point& o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(const Point& o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator-() const { return {-x, -y}; }
    constexpr Point operator*(float s) const { return {x * s, y * s}; }
    constexpr Point operator/(float s) const { return {x / s, y / s}; }
    Point& operator+=(const Point& o) { x += o.x; y += o.y; return *this; }
    Point& operator-=(const Point& o) { x -= o.x; y -= o.y; return *this; }
    // Exact comparison; for computed coordinates, which carry rounding errors, use fuzzyEquals().
    constexpr bool operator==(const Point& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Point& o) const { return !(*this == o); }

    [[nodiscard]] float length() const { return std::sqrt(x * x + y * y); }
    // Saves the square root when lengths are only compared: (3, 4) gives 25, to be held against a
    // squared radius.
    [[nodiscard]] float lengthSquared() const { return x * x + y * y; }
    [[nodiscard]] float distance(const Point& o) const { return (*this - o).length(); }
    [[nodiscard]] float dot(const Point& o) const { return x * o.x + y * o.y; }
    [[nodiscard]] Point normalized() const {
        float l = length();
        // The zero vector has no direction and comes back as (0, 0) instead of being divided by 0.
        return l > 0 ? Point{x / l, y / l} : Point{};
    }
    // Angle of this vector against the x axis, radians.
    [[nodiscard]] float angle() const { return std::atan2(y, x); }
    // Tests each axis on its own, limits included, so with eps 1 the points (0, 0) and (1, 1)
    // match although they are about 1.41 apart.
    [[nodiscard]] bool fuzzyEquals(const Point& o, float eps) const {
        return std::fabs(x - o.x) <= eps && std::fabs(y - o.y) <= eps;
    }
};

struct Size {
    float width = 0;
    float height = 0;

    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
};

// The origin is the lower left corner. The min and max getters do not sort, so width and height
// must not be negative, or getMaxX() falls below getMinX() and the tests and overlaps built on
// them fail.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Point& o, const Size& s) : origin(o), size(s) {}

    [[nodiscard]] constexpr float getMinX() const { return origin.x; }
    [[nodiscard]] constexpr float getMaxX() const { return origin.x + size.width; }
    [[nodiscard]] constexpr float getMidX() const { return origin.x + size.width / 2; }
    [[nodiscard]] constexpr float getMinY() const { return origin.y; }
    [[nodiscard]] constexpr float getMaxY() const { return origin.y + size.height; }
    [[nodiscard]] constexpr float getMidY() const { return origin.y + size.height / 2; }
    // Edges included, as touch hit tests expect.
    [[nodiscard]] constexpr bool containsPoint(const Point& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    [[nodiscard]] constexpr bool intersectsRect(const Rect& r) const {
        // Rules out the four ways to lie wholly to one side. Touching counts as meeting: x ranges
        // 0 to 10 and 10 to 20 intersect.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // The smallest rectangle holding both.
    [[nodiscard]] Rect unionWith(const Rect& r) const;
    // The overlap; an empty rectangle at the origin when there is none.
    [[nodiscard]] Rect intersection(const Rect& r) const;
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// | a c tx |
// | b d ty |
// | 0 0 1  |
struct AffineTransform {
    // The defaults form the identity, which identity() and inverted() rely on when they return {}.
    // Brace lists run down the columns, so b comes before c: {a, b, c, d, tx, ty}.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static constexpr AffineTransform identity() { return {}; }
    static AffineTransform translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise rotation by `degrees` (the convention nodes use).
    static AffineTransform rotationClockwise(float degrees);

    // The translation is added last and is not scaled: {2, 0, 0, 2, 5, 0} takes (3, 1) to (11, 2).
    [[nodiscard]] Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Bounding box of the transformed rectangle.
    [[nodiscard]] Rect apply(const Rect& r) const;
    // this applied after `first`: result(p) = this(first(p)).
    [[nodiscard]] AffineTransform after(const AffineTransform& first) const;
    // Undoes apply(), up to float rounding, as long as a * d - b * c is not 0.
    [[nodiscard]] AffineTransform inverted() const;
    // Exact, so a transform chained with its inverse may miss by a rounding error.
    [[nodiscard]] bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
};

// The factor is pi / 180, so 180 gives about 3.14159.
constexpr float degreesToRadians(float d) { return d * 0.017453292519943295f; }
constexpr float radiansToDegrees(float r) { return r * 57.29577951308232f; }

}  // namespace fw
