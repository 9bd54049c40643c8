/*
 * Checks rectangle tests and affine transforms with small numbers that can be worked out by hand.
 * Results that pass through a rotation are compared with a tolerance, because sine and cosine
 * round.
 */
#include <gtest/gtest.h>

#include "platform/base/Geometry.h"

namespace {

using fw::AffineTransform;
using fw::Point;
using fw::Rect;

TEST(Geometry, RectContainsEdgesAndIntersects) {
    Rect r(10, 20, 30, 40);
    // Origin (10, 20) plus size (30, 40) puts the far corner at (40, 60); both edges count as
    // inside.
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_FALSE(r.containsPoint({40.1f, 60}));
    EXPECT_TRUE(r.intersectsRect(Rect(39, 59, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(41, 0, 5, 5)));
    EXPECT_EQ(r.intersection(Rect(0, 0, 20, 30)), Rect(10, 20, 10, 10));
    EXPECT_EQ(r.unionWith(Rect(0, 0, 1, 1)), Rect(0, 0, 40, 60));
}

TEST(Geometry, ClockwiseRotationTurnsUpIntoRight) {
    Point p = AffineTransform::rotationClockwise(90).apply(Point{0, 1});
    EXPECT_NEAR(p.x, 1, 1e-5);
    EXPECT_NEAR(p.y, 0, 1e-5);
}

TEST(Geometry, ComposedTransformAndInverseRoundTrip) {
    // a.after(b) applies b first, so the chain reads backwards: (7, 11) is scaled to (14, 5.5),
    // then turned, then moved.
    AffineTransform t = AffineTransform::translation(5, -3)
                            .after(AffineTransform::rotationClockwise(30))
                            .after(AffineTransform::scaling(2, 0.5f));
    Point p{7, 11};
    Point q = t.apply(p);
    Point back = t.inverted().apply(q);
    EXPECT_NEAR(back.x, p.x, 1e-4);
    EXPECT_NEAR(back.y, p.y, 1e-4);
    // Scale first, then rotate, then move.
    Point expected = AffineTransform::rotationClockwise(30).apply(Point{14, 5.5f}) + Point{5, -3};
    EXPECT_NEAR(q.x, expected.x, 1e-4);
    EXPECT_NEAR(q.y, expected.y, 1e-4);
}

TEST(Geometry, TransformedRectIsBoundingBox) {
    // A quarter turn swaps the sides, 10 by 2 becoming 2 by 10.
    Rect r = AffineTransform::rotationClockwise(90).apply(Rect(0, 0, 10, 2));
    EXPECT_NEAR(r.size.width, 2, 1e-4);
    EXPECT_NEAR(r.size.height, 10, 1e-4);
}

}  // namespace
