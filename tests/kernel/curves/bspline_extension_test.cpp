/*
 * Checks how B-spline curves are lengthened at either end and offset sideways. The helpers build a
 * straight cubic with exactly known values, and an arc and a wave in a tilted plane, so that
 * results can be measured against geometry and not against stored output. In calls to extend the
 * arguments are the added length, whether to grow the start, and the kind: 0 continues straight
 * along the tangent, 1 continues the bend of the curve. The debug output test changes the working
 * directory and a process-wide switch, and puts both back before it ends.
 */
#include "curves/bspline_curve.h"
#include "curves/curve_fitting.h"
#include "foundation/debug_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

using namespace orn::geometry;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;

namespace {

constexpr double kPi = std::numbers::pi;

// The evenly spaced control points give x = 3t exactly, a constant speed of 3, so an added length
// of 1 takes 1/3 of parameter.
BSplineCurve straightCubic()
{
    return BSplineCurve({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 0, 0, 0, 1, 1, 1, 1}, 3);
}

// A frame of the plane through (1, -1, 2) with normal (2, -1, 2) / 3.
struct TiltedPlane {
    Eigen::Vector3d origin{1, -1, 2};
    Eigen::Vector3d normal = Eigen::Vector3d(2, -1, 2).normalized();
    // Perpendicular to the normal, since 1·2 + 2·(-1) + 0·2 = 0. With v as the cross product the
    // three form an orthonormal frame, so x and y passed to at() are true lengths.
    Eigen::Vector3d u = Eigen::Vector3d(1, 2, 0).normalized();
    // Members are initialised in the order of declaration, so this one must stay after normal and
    // u.
    Eigen::Vector3d v = normal.cross(u);
    Point3D at(double x, double y) const { return Point3D(origin + x * u + y * v); }
    // Signed distance from the plane, zero for a point in it.
    double height(const Point3D& p) const { return (p.asVector() - origin).dot(normal); }
};

// A cubic through points of a circle of radius 2 about the plane's origin: close to a circle.
BSplineCurve circularArc(const TiltedPlane& plane, int degree = 3)
{
    std::vector<Point3D> points;
    // 41 points over a quarter turn, from (2, 0) to (0, 2) in plane coordinates; the interpolated
    // curve is therefore about π long.
    for (int i = 0; i <= 40; ++i) {
        const double a = 0.5 * kPi * i / 40;
        points.push_back(plane.at(2 * std::cos(a), 2 * std::sin(a)));
    }
    return BSplineCurve::interpolatePoints(points, degree);
}

BSplineCurve planarWave(const TiltedPlane& plane)
{
    // Six control points of degree 3 need 6 + 3 + 1 = 10 knots. The interior knots 0.4 and 0.6
    // give three spans, and the bends make the curvature vary, unlike on the arc.
    return BSplineCurve({plane.at(0, 0), plane.at(1, 2), plane.at(2.5, 2.2), plane.at(3.5, 0.5), plane.at(5, 1.5),
                         plane.at(6, 0)},
                        {0, 0, 0, 0, 0.4, 0.6, 1, 1, 1, 1}, 3);
}

double distanceTo(const Curve& curve, const Point3D& p)
{
    // Relies on getClosestParameter: a poor parameter can make the distance too large but not too
    // small.
    return curve.evaluate(curve.getClosestParameter(p)).distanceTo(p);
}

// Runs a body inside a fresh temporary directory, restoring the working directory afterwards.
template <typename Body>
void inScratchDirectory(const std::string& name, Body body)
{
    const auto previous = std::filesystem::current_path();
    const auto scratch = std::filesystem::temp_directory_path() / name;
    // Files left by an interrupted run would spoil checks that a file does not exist, so the
    // directory is emptied first.
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    std::filesystem::current_path(scratch);
    body();
    // Leave the directory before deleting it, as some platforms refuse to remove the current one.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(scratch);
}

} // namespace

TEST(BSplineExtensionTest, LinearExtensionContinuesAlongTheTangent)
{
    const BSplineCurve curve = straightCubic();
    // A length of zero or less is refused with null, for both ends and both kinds.
    EXPECT_FALSE(curve.extend(0.0, false, 0));
    EXPECT_FALSE(curve.extend(-1.0, true, 1));

    const auto atEnd = curve.extend(1.0, false, 0);
    const auto& end = dynamic_cast<const BSplineCurve&>(*atEnd);
    EXPECT_EQ(end.getDegree(), 3);
    // The joint knot 1 drops from four copies to three, the degree, and the new end knot is 1 +
    // 1/3 because the curve moves 3 units per unit of parameter. That makes 11 knots for 7 points
    // of degree 3.
    const std::vector<double> expectedKnots{0, 0, 0, 0, 1, 1, 1, 4.0 / 3, 4.0 / 3, 4.0 / 3, 4.0 / 3};
    ASSERT_EQ(end.getKnotVector().size(), expectedKnots.size());
    for (std::size_t k = 0; k < expectedKnots.size(); ++k) {
        EXPECT_NEAR(end.getKnotVector()[k], expectedKnots[k], 1e-14);
    }
    // The four old points stay; the added unit of length is divided into thirds by the new ones.
    const std::vector<Point3D> expectedPoints{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0},
                                              {10.0 / 3, 0, 0}, {11.0 / 3, 0, 0}, {4, 0, 0}};
    for (std::size_t i = 0; i < expectedPoints.size(); ++i) {
        EXPECT_LT(end.getControlPoint(static_cast<int>(i)).distanceTo(expectedPoints[i]), 1e-14);
    }
    EXPECT_LT(end.evaluate(4.0 / 3).distanceTo(Point3D(4, 0, 0)), 1e-14);

    const auto atStart = curve.extend(1.0, true, 0);
    const auto& start = dynamic_cast<const BSplineCurve&>(*atStart);
    // Growing the start runs the knots down to -1/3 and leaves the old interval [0, 1] where it
    // was. Index 4 is the first knot after the four copies of the new start.
    EXPECT_NEAR(start.getKnotVector().front(), -1.0 / 3, 1e-14);
    EXPECT_NEAR(start.getKnotVector()[4], 0.0, 1e-14);
    EXPECT_LT(start.getControlPoint(0).distanceTo(Point3D(-1, 0, 0)), 1e-14);
}

TEST(BSplineExtensionTest, ExtensionsAreTangentAndStayInThePlane)
{
    const TiltedPlane plane;
    const BSplineCurve arc = circularArc(plane);
    for (int kind : {0, 1}) {
        for (bool atStart : {false, true}) {
            const auto extended = arc.extend(0.8, atStart, kind);
            ASSERT_TRUE(extended) << kind;
            const auto original = arc.getParameterInterval();
            const auto grown = extended->getParameterInterval();
            // The original curve is kept (the natural kind smooths its joint within 1e-6).
            for (int i = 0; i <= 20; ++i) {
                // Both curves are evaluated at the same parameter, so this checks that the
                // parametrisation is kept as well as the shape.
                const double t = original.start + original.length() * i / 20;
                EXPECT_LT(extended->evaluate(t).distanceTo(arc.evaluate(t)), kind == 0 ? 1e-12 : 1e-6);
            }
            const double joint = atStart ? original.start : original.end;
            const Vector3D before = arc.getTangent(joint);
            const Vector3D after = extended->getTangent(joint);
            // The dot product of unit tangents is the cosine of their angle; 1e-9 below 1 still
            // allows about 4.5e-5 rad. A reversed tangent would give -1.
            EXPECT_NEAR(before.dot(after), 1.0, 1e-9) << "G1 at the joint, kind " << kind;
            for (int i = 0; i <= 20; ++i) {
                const double t = grown.start + grown.length() * i / 20;
                EXPECT_NEAR(plane.height(extended->evaluate(t)), 0.0, 1e-9);
            }
            // The added stretch lies before the old start or after the old end, so the limits
            // depend on the side that grew.
            const double added = atStart ? extended->getArcLength(grown.start, original.start)
                                         : extended->getArcLength(original.end, grown.end);
            // The straight kind meets the requested length closely; the natural kind only
            // approximates it, hence the wider 0.02.
            EXPECT_NEAR(added, 0.8, kind == 0 ? 1e-9 : 0.02);
            if (kind != 0) {
                // The natural extension follows the circle the arc belongs to.
                const Point3D tip = extended->evaluate(atStart ? grown.start : grown.end);
                EXPECT_NEAR(tip.distanceTo(plane.at(0, 0)), 2.0, 0.01);
            }
        }
    }
}

TEST(BSplineExtensionTest, NaturalExtensionJoinsAtTheHigherDegree)
{
    const TiltedPlane plane;
    // The result takes the larger of 3 and the degree of the curve: degree 2 is raised to 3,
    // degree 5 stays.
    EXPECT_EQ(dynamic_cast<const BSplineCurve&>(*circularArc(plane, 2).extend(0.5, false, 1)).getDegree(), 3);
    EXPECT_EQ(dynamic_cast<const BSplineCurve&>(*circularArc(plane, 5).extend(0.5, false, 1)).getDegree(), 5);
    const auto straight = straightCubic().extend(1.5, false, 1);
    // Parameters above 1 lie in the added part. With no curvature to continue, it must stay on the
    // x axis.
    for (double t : {1.1, 1.3, 1.5}) {
        const Point3D p = straight->evaluate(t);
        EXPECT_NEAR(p.y(), 0.0, 1e-12);
        EXPECT_NEAR(p.z(), 0.0, 1e-12);
    }
}

TEST(BSplineExtensionTest, DebugSegmentOnlyWhenDebugOutputIsOn)
{
    inScratchDirectory("curves_b_extension_dump", [] {
        straightCubic().extend(1.0, false, 0);
        // This must come before the switch is turned on, because a file written later would stay
        // in the directory.
        EXPECT_FALSE(std::filesystem::exists("debug_extension_segment_end.torvex"));
        orn::foundation::setDebugOutputEnabled(true);
        straightCubic().extend(1.0, false, 0);
        straightCubic().extend(1.0, true, 1);
        // The switch is global, so it's turned off again to keep later tests from writing files.
        orn::foundation::setDebugOutputEnabled(false);
        EXPECT_TRUE(std::filesystem::exists("debug_extension_segment_end.torvex"));
        EXPECT_TRUE(std::filesystem::exists("debug_natural_segment_start.torvex"));
    });
}

TEST(BSplineExtensionTest, OffsetInTheCurvesPlaneWithinTolerance)
{
    const TiltedPlane plane;
    for (const BSplineCurve& base : {circularArc(plane), planarWave(plane)}) {
        // Opposite signs offset to opposite sides; the distance check below takes the absolute
        // value and so accepts either side.
        for (double d : {0.3, -0.25}) {
            const auto offset = base.offset(d, 1e-6);
            ASSERT_TRUE(offset);
            EXPECT_EQ(dynamic_cast<const BSplineCurve&>(*offset).getDegree(), 3);
            for (int i = 0; i <= 200; ++i) {
                const auto interval = offset->getParameterInterval();
                const Point3D p = offset->evaluate(interval.start + interval.length() * i / 200);
                EXPECT_NEAR(plane.height(p), 0.0, 1e-6);
                // Allows half as much again as the requested 1e-6.
                EXPECT_NEAR(distanceTo(base, p), std::abs(d), 1.5e-6);
            }
        }
    }
    // Offsets of the near-circle are near-concentric circles.
    const auto wider = circularArc(plane).offset(0.5, 1e-6);
    for (double t : {0.0, 0.33, 1.0}) {
        // Either radius passes, 2.5 or 1.5, since the test doesn't fix which side a positive
        // distance means.
        EXPECT_NEAR(std::abs(wider->evaluate(t).distanceTo(plane.at(0, 0)) - 2.0), 0.5, 1e-5);
    }
}

TEST(BSplineExtensionTest, OffsetOfStraightCurves)
{
    // A straight curve defines no plane of its own, so a fixed choice of direction is pinned here:
    // a line along x moves towards +y, and the line along z below moves towards +x.
    const auto alongX = straightCubic().offset(1.0, 1e-6);
    for (double t : {0.0, 0.4, 1.0}) {
        EXPECT_LT(alongX->evaluate(t).distanceTo(straightCubic().evaluate(t) + Vector3D(0, 1, 0)), 1e-9);
    }
    const BSplineCurve alongZ({{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}}, {0, 0, 0, 0, 1, 1, 1, 1}, 3);
    const auto moved = alongZ.offset(2.0, 1e-6);
    EXPECT_LT(moved->evaluate(0.5).distanceTo(Point3D(2, 0, 1.5)), 1e-9);
    const auto tiny = straightCubic().offset(5e-5, 1e-7);
    // The bound of 1e-9 is far below the 5e-5 shift, so returning the curve unmoved would fail.
    EXPECT_LT(tiny->evaluate(0.5).distanceTo(Point3D(1.5, 5e-5, 0)), 1e-9);
    // A zero distance gives a curve equal to the original, not null.
    EXPECT_LT(straightCubic().offset(0.0, 1e-6)->evaluate(0.5).distanceTo(Point3D(1.5, 0, 0)), 1e-15);
}
