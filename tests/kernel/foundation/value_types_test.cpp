/*
 * Exercises the small value types the geometry code rests on: vectors, points, transforms, boxes,
 * tolerances and parameter ranges. The tests build values directly and share no state, so they can
 * run in any order. Expected results are worked out by hand, with exact comparison where no
 * rounding should occur and a tight bound elsewhere.
 */
#include "foundation/bounding_box.h"
#include "foundation/parameter_records.h"
#include "foundation/tolerance_context.h"
#include "foundation/transform3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace orn::foundation;

namespace {
// The bound applies to x, y and z separately, not to the distance between the points.
void expectNear(const Point3D& actual, const Point3D& expected, double tol = 1e-12)
{
    EXPECT_NEAR(actual.x(), expected.x(), tol);
    EXPECT_NEAR(actual.y(), expected.y(), tol);
    EXPECT_NEAR(actual.z(), expected.z(), tol);
}
} // namespace

TEST(VectorTest, NormalisationKeepsTheDirectionOfAnyLength)
{
    // Scaled 3-4-5 triangles, so the answer stays (0.6, 0, -0.8). At 1e300 the squared components
    // overflow and at 1e-200 they underflow to zero, so a plain square root of the sum of squares
    // would fail here.
    for (const double length : {1e-300, 1e-200, 1e-100, 1e-6, 5e-5, 1e-4, 1.0, 1e100, 1e300}) {
        const Vector3D unit = Vector3D(3 * length, 0, -4 * length).normalized();
        EXPECT_NEAR(unit.x(), 0.6, 1e-15) << length;
        EXPECT_NEAR(unit.z(), -0.8, 1e-15) << length;
        EXPECT_EQ(unit.y(), 0.0) << length;
    }
    // A vector with no usable direction normalises to zero rather than to NaN.
    EXPECT_EQ(Vector3D::zero().normalized().magnitude(), 0.0);
    EXPECT_EQ(Vector3D(0, 4e-320, 0).normalized().magnitude(), 0.0); // below the normal doubles
    Vector3D v(3, 4, 0);
    v.normalize();
    EXPECT_NEAR(v.x(), 0.6, 1e-15);
    EXPECT_NEAR(Vector3D::unitX().angleTo(Vector3D::unitY()), std::numbers::pi / 2, 1e-15);
    EXPECT_NEAR(Vector3D::unitX().angleTo(Vector3D(-2, 0, 0)), std::numbers::pi, 1e-15);
    EXPECT_EQ(Vector3D::zero().angleTo(Vector3D::unitX()), 0.0);
}

TEST(TransformTest, ComposeAppliesRightOperandFirst)
{
    const Vector3D t(1, 2, 3);
    const Transform3D moveThenNothing = Transform3D::translation(t);
    expectNear(moveThenNothing.transform(Point3D(1, 0, 0)), Point3D(2, 2, 3));
    // Directions ignore the translation part; points do not.
    const Vector3D moved = moveThenNothing.transform(Vector3D(1, 0, 0));
    EXPECT_EQ(moved.x(), 1.0);
    EXPECT_EQ(moved.y(), 0.0);

    // The rotation acts first: (1,0,0) turns to (0,1,0), then moves to (1,3,3). The other order
    // would give (-2,2,3).
    const Transform3D rt = Transform3D::translation(t).compose(Transform3D::rotation(Vector3D::unitZ(), std::numbers::pi / 2));
    expectNear(rt * Point3D(1, 0, 0), Point3D(1, 3, 3));
    EXPECT_TRUE(Transform3D::identity().isIdentity(ToleranceContext()));
    EXPECT_FALSE(Transform3D::scaling(1, 1, 1.001).isIdentity(ToleranceContext()));

    const Transform3D rowMajor(1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1);
    expectNear(rowMajor * Point3D::origin(), Point3D(5, 6, 7));
}

TEST(BoundingBoxTest, OrdersCornersAndHandlesEmptiness)
{
    // The corners are mixed per axis, so the box must sort them; the volume is 1 * 3 * 3.
    const BoundingBox box(Point3D(1, 5, 0), Point3D(0, 2, 3));
    expectNear(box.minPoint(), Point3D(0, 2, 0));
    expectNear(box.maxPoint(), Point3D(1, 5, 3));
    EXPECT_DOUBLE_EQ(box.volume(), 9.0);

    BoundingBox empty;
    const ToleranceContext tol;
    EXPECT_FALSE(empty.contains(Point3D(), tol));
    EXPECT_FALSE(empty.intersects(box, tol));
    EXPECT_EQ(empty.volume(), 0.0);
    // Growing an empty box must not create one around some default corner.
    empty.expand(1.0);
    EXPECT_TRUE(empty.isEmpty());
    empty.addPoint(Point3D(1, 1, 1));
    EXPECT_TRUE(empty.contains(Point3D(1, 1, 1), tol));

    // The geometric tolerance widens containment, on every axis at once.
    const BoundingBox unit(Point3D(0, 0, 0), Point3D(1, 1, 1));
    EXPECT_TRUE(unit.contains(Point3D(1 + 1e-4, -1e-4, 1 + 1e-4), tol));
    EXPECT_FALSE(unit.contains(Point3D(1 + 2e-4, 0.5, 0.5), tol));
}

TEST(ToleranceTest, SettersRejectNonPositiveValues)
{
    ToleranceContext tol;
    // A refused value leaves the earlier setting in place.
    EXPECT_THROW(tol.setGeometricTolerance(0.0), std::invalid_argument);
    EXPECT_EQ(tol.geometricTolerance(), 1e-4);
    tol.setGeometricTolerance(1e-9);
    EXPECT_EQ(tol.geometricTolerance(), 1e-9);
    EXPECT_THROW(tol.setSurfaceTolerance(-1.0), std::invalid_argument);
    // NaN compares false with zero, so a plain "value <= 0" check would let it through.
    EXPECT_THROW(tol.setAngularTolerance(std::nan("")), std::invalid_argument);

    const ToleranceContext defaults;
    // The two numbers differ by 5e-5: equal when the third argument is -1, unequal when it is 0.
    EXPECT_TRUE(defaults.isEqual(1.0, 1.00005, -1));
    EXPECT_FALSE(defaults.isEqual(1.0, 1.00005, 0));
}

TEST(ParameterRecordsTest, ClampAndContain)
{
    const orn::geometry::ParameterInterval2D interval(0, 1);
    EXPECT_EQ(interval.clamp(1.5), 1.0);
    EXPECT_TRUE(interval.contains(1.0));
    const orn::geometry::ParameterDomain domain(0, 2, -1, 1);
    // Both ranges are closed, so the corner u = 2, v = -1 still belongs.
    EXPECT_TRUE(domain.contains(2, -1));
    EXPECT_EQ(domain.uLength(), 2.0);
}
