/*
 * Offsets curves through their own offset methods and compares sampled points with positions
 * worked out separately from the base curve, the circle's radius or a straight line. Positive
 * distances go to the left of travel, seen from the side the plane normal points to. Planes supply
 * frames in which the same 2D shapes are built flat and tilted, so a result that only works in XY
 * shows up. The remaining tests compare classes with one another and cover inputs for which offset
 * must return an empty pointer.
 */
#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

using namespace orn::geometry;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;

namespace {

// Serves both as the tolerance handed to offset and as the base of the checks; with the slack
// below, a sampled point may be off by up to 1.5e-6.
constexpr double kTolerance = 1e-6;
// The fit is checked at a finite set of parameters; between them it may stray a little further.
constexpr double kCheckSlack = 5e-7;

// A plane through `origin` with unit normal (z >= 0) and an orthonormal frame in it.
struct Plane {
    std::string name;
    Eigen::Vector3d origin;
    Eigen::Vector3d normal;
    // Must have unit length and be perpendicular to normal. Otherwise v() is not a unit vector and
    // at() distorts the shapes built from 2D coordinates.
    Eigen::Vector3d u;
    Eigen::Vector3d v() const { return normal.cross(u); }
    Point3D at(double x, double y) const { return Point3D(origin + x * u + y * v()); }
    // Signed distance from the plane, positive on the side the normal points to.
    double height(const Point3D& p) const { return (p.asVector() - origin).dot(normal); }
};

std::vector<Plane> planes()
{
    // Perpendicular to the u given below: (2, -1, 2) · (1, 2, 0) = 2 - 2 + 0 = 0. Anyone changing
    // one of the two vectors has to keep that product zero.
    const Eigen::Vector3d tilted = Eigen::Vector3d(2, -1, 2).normalized();
    return {{"XY", {0, 0, 0}, Eigen::Vector3d::UnitZ(), Eigen::Vector3d::UnitX()},
            {"Tilted", {1, -1, 2}, tilted, Eigen::Vector3d(1, 2, 0).normalized()}};
}

struct PlanarCase {
    std::string name;
    // Builds a fresh base curve in the given plane, so one case serves every plane.
    std::function<std::unique_ptr<Curve>(const Plane&)> make;
    // Degree of the offset, not of the base: the quartic case expects 3.
    int expectedDegree;
};

std::vector<PlanarCase> planarCases()
{
    return {
        {"RationalNurbs",
         [](const Plane& p) {
             // Five points of degree 2 need 5 + 2 + 1 = 8 knots. The inner knots are single, which
             // keeps the tangent continuous; a double one could put a corner in the base, and the
             // offset would tear there.
             return std::make_unique<NurbsCurve>(
                 std::vector<Point3D>{p.at(0, 0), p.at(1, 2), p.at(2.5, 2.2), p.at(3.5, 0.5), p.at(5, 1.5)},
                 std::vector<double>{1.0, 0.7, 1.6, 0.9, 1.0}, std::vector<double>{0, 0, 0, 0.45, 0.7, 1, 1, 1}, 2);
         },
         2},
        {"CubicBezier",
         [](const Plane& p) {
             return std::make_unique<BezierCurve>(std::vector<Point3D>{p.at(0, 0), p.at(1, 2), p.at(3, -1), p.at(4, 1)});
         },
         3},
        {"QuarticBezier",
         [](const Plane& p) {
             return std::make_unique<BezierCurve>(
                 std::vector<Point3D>{p.at(0, 0), p.at(1, 1.5), p.at(2, -0.5), p.at(3, 1), p.at(4, 0)});
         },
         3},
    };
}

// The cast is to a reference, so a curve that is not a ParametricCurve throws std::bad_cast
// instead of giving a null pointer.
int degreeOf(const Curve& curve) { return dynamic_cast<const ParametricCurve&>(curve).getDegree(); }

} // namespace

TEST(OffsetConsistencyTest, PlanarCurvesOffsetWithinTheirOwnPlane)
{
    for (const Plane& plane : planes()) {
        for (const PlanarCase& c : planarCases()) {
            for (double d : {0.3, -0.25}) {
                SCOPED_TRACE(plane.name + " " + c.name + " d=" + std::to_string(d));
                const auto base = c.make(plane);
                const auto offset = base->offset(d, kTolerance);
                ASSERT_TRUE(offset);
                EXPECT_EQ(degreeOf(*offset), c.expectedDegree);
                // A NURBS base keeps its class, while the Bézier bases come back as B-splines.
                EXPECT_EQ(offset->getTypeIdentifier(),
                          dynamic_cast<NurbsCurve*>(base.get()) ? "NurbsCurve" : "BSplineCurve");
                const Vector3D normal(plane.normal);
                for (int i = 0; i <= 200; ++i) {
                    // Base and offset are evaluated at the same t, so the offset has to keep the
                    // base's parameters as well as its shape. All the bases run over [0, 1].
                    const double t = i / 200.0;
                    const Point3D p = offset->evaluate(t);
                    // Left of travel seen from the side the plane normal points to (from +Z in XY).
                    const Point3D expected = base->evaluate(t) + normal.cross(base->getTangent(t)) * d;
                    EXPECT_NEAR(plane.height(p), 0.0, kTolerance + kCheckSlack);
                    EXPECT_LE(p.distanceTo(expected), kTolerance + kCheckSlack) << "t=" << t;
                }
            }
        }
    }
}

TEST(OffsetConsistencyTest, CircleShapedNurbsOffsetsAreConcentricCircles)
{
    constexpr double kRadius = 2.5;
    for (const Vector3D& axis : {Vector3D(0, 0, 1), Vector3D(1, 2, 2)}) {
        const Point3D center(1, 2, 3);
        // Any vector across the axis will do as the start direction. The cross product is nonzero
        // because neither axis is parallel to X.
        const Vector3D start = axis.cross(Vector3D(1, 0, 0)).normalized();
        const auto circle = CircleCurve(center, kRadius, axis, start, 0.0, 2 * std::numbers::pi).toNurbs();
        for (double d : {0.5, -0.75}) {
            const auto offset = circle->offset(d, kTolerance);
            ASSERT_TRUE(offset);
            EXPECT_TRUE(dynamic_cast<NurbsCurve*>(offset.get()));
            // Only the shape is checked here, so the samples follow the offset's own interval.
            // Expected radii are 2.5 - 0.5 = 2 and 2.5 + 0.75 = 3.25.
            const ParameterInterval interval = offset->getParameterInterval();
            for (int i = 0; i <= 400; ++i) {
                const Point3D p = offset->evaluate(interval.start + interval.length() * i / 400);
                // The circle runs counter-clockwise about its axis, so the left side is inwards.
                EXPECT_NEAR(p.distanceTo(center), kRadius - d, kTolerance + kCheckSlack);
                EXPECT_NEAR(Vector3D(center, p).dot(axis.normalized()), 0.0, kTolerance + kCheckSlack);
            }
        }
    }
}

TEST(OffsetConsistencyTest, LineOffsetIsExactAndHorizontal)
{
    EXPECT_LT(LineCurve(Point3D(0, 0, 0), Point3D(2, 0, 0)).offset(1, 0)->evaluate(1).distanceTo(Point3D(2, 1, 0)),
              1e-15);
    // Direction (3, 4, 2.5) has the horizontal left normal (-4, 3, 0) / 5, so 0.7 moves the line
    // by (-0.56, 0.42, 0). The four checks in the loop together admit only that shift.
    const LineCurve slanted(Point3D(1, -2, 0.5), Point3D(4, 2, 3));
    const auto moved = slanted.offset(0.7, 0);
    ASSERT_TRUE(dynamic_cast<LineCurve*>(moved.get()));
    const Vector3D direction = slanted.getDirection().normalized();
    for (double t : {0.0, 1.0}) {
        const Vector3D shift(slanted.evaluate(t), moved->evaluate(t));
        EXPECT_NEAR(shift.magnitude(), 0.7, 1e-12);
        EXPECT_NEAR(shift.dot(direction), 0.0, 1e-12);
        EXPECT_NEAR(shift.z(), 0.0, 1e-12);
        // To the left of travel seen from +Z.
        EXPECT_GT(direction.cross(shift).z(), 0.0);
    }
}

// One straight segment in four classes: every class moves it the same way.
TEST(OffsetConsistencyTest, StraightSegmentOffsetsAgreeAcrossClasses)
{
    // The second end makes the segment vertical, where +Z gives no left side. The test does not
    // say which way it should move, only that the classes choose the same way.
    for (const Point3D& end : {Point3D(3, 1, 2), Point3D(0, 0, 3)}) {
        SCOPED_TRACE(end.z());
        const Point3D start(0, 0, 0);
        // Filled by push_back inside a lambda because unique_ptr cannot be copied out of an
        // initializer list, while the finished vector can still be const.
        const std::vector<std::unique_ptr<Curve>> curves = [&] {
            std::vector<std::unique_ptr<Curve>> list;
            list.push_back(std::make_unique<LineCurve>(start, end));
            list.push_back(std::make_unique<BezierCurve>(BezierCurve::createLinear(start, end)));
            list.push_back(std::make_unique<NurbsCurve>(std::vector<Point3D>{start, end}, std::vector<double>{1, 1},
                                                        std::vector<double>{0, 0, 1, 1}, 1));
            list.push_back(std::make_unique<BSplineCurve>(std::vector<Point3D>{start, end},
                                                          std::vector<double>{0, 0, 1, 1}, 1));
            return list;
        }();
        const auto reference = curves.front()->offset(1.5, kTolerance);
        ASSERT_TRUE(reference);
        for (const auto& curve : curves) {
            SCOPED_TRACE(curve->getTypeIdentifier());
            const auto offset = curve->offset(1.5, kTolerance);
            ASSERT_TRUE(offset);
            for (double t : {0.0, 0.3, 1.0}) {
                EXPECT_LT(offset->evaluate(t).distanceTo(reference->evaluate(t)), 1e-9);
            }
        }
    }
}

TEST(OffsetConsistencyTest, NoFitMeansNoResult)
{
    // A corner of a polyline and a cusp of a Bézier curve tear the offset apart.
    const NurbsCurve polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, {1, 1, 1}, {0, 0, 0.5, 1, 1}, 1);
    // At knot 0.5 the travel turns from +X to +Y, so the left offset would jump from (1, 0.2, 0)
    // to (0.8, 0, 0).
    EXPECT_FALSE(polyline.offset(0.2, kTolerance));
    const BezierCurve cusp({{0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}});
    // The derivative vanishes at t = 0.5, at the point (0.5, 0.75, 0), and the tangent reverses
    // there, which throws the offset to the other side.
    EXPECT_FALSE(cusp.offset(0.2, kTolerance));
    // Without a tangent there is no direction to move along.
    EXPECT_FALSE(BezierCurve({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}).offset(1.0, kTolerance));
}
