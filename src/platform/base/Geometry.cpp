/*
 * Computes rectangle unions and overlaps from their edges, and builds, chains, inverts and applies
 * the 2D matrices that move points and rectangles.
 */
#include "platform/base/Geometry.h"

#include <algorithm>

namespace fw {

Rect Rect::unionWith(const Rect& r) const {
    float minX = std::min(getMinX(), r.getMinX());
    float minY = std::min(getMinY(), r.getMinY());
    float maxX = std::max(getMaxX(), r.getMaxX());
    float maxY = std::max(getMaxY(), r.getMaxY());
    return {minX, minY, maxX - minX, maxY - minY};
}

Rect Rect::intersection(const Rect& r) const {
    float minX = std::max(getMinX(), r.getMinX());
    float minY = std::max(getMinY(), r.getMinY());
    float maxX = std::min(getMaxX(), r.getMaxX());
    float maxY = std::min(getMaxY(), r.getMaxY());
    // Strictly less, so rectangles that only share an edge give a result of zero width or height
    // at that edge, not Rect{}.
    if (maxX < minX || maxY < minY) return {};
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::rotationClockwise(float degrees) {
    // Negated because a positive angle turns counterclockwise with y up; 90 degrees takes (1, 0)
    // to about (0, -1).
    float r = -degreesToRadians(degrees);
    float cs = std::cos(r);
    float sn = std::sin(r);
    return {cs, sn, -sn, cs, 0, 0};
}

Rect AffineTransform::apply(const Rect& r) const {
    // All four corners are needed: after a rotation any of them can be the outermost.
    Point p[4] = {apply(Point{r.getMinX(), r.getMinY()}), apply(Point{r.getMaxX(), r.getMinY()}),
                  apply(Point{r.getMinX(), r.getMaxY()}), apply(Point{r.getMaxX(), r.getMaxY()})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Point& q : p) {
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    return {minX, minY, maxX - minX, maxY - minY};
}

AffineTransform AffineTransform::after(const AffineTransform& f) const {
    return {a * f.a + c * f.b,         b * f.a + d * f.b,         a * f.c + c * f.d,
            b * f.c + d * f.d,         a * f.tx + c * f.ty + tx,  b * f.tx + d * f.ty + ty};
}

AffineTransform AffineTransform::inverted() const {
    float det = a * d - b * c;
    // A matrix that flattens the plane, such as scaling(0, 1), has no inverse; the result is then
    // the identity.
    if (det == 0) return {};
    float inv = 1.0f / det;
    return {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
}

}  // namespace fw
