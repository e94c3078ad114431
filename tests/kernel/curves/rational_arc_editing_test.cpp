// Editing exact circles and arcs held as rational curves: natural extension goes on along the
// same circle for any length, the closest point looks across the seam of a closed curve, and
// offsets far smaller than the curve are still offsets.

#include "curves/bspline_curve.h"
#include "curves/nurbs_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace orn::geometry;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;

namespace {

constexpr double kPi = std::numbers::pi;

// The quarter arc of radius r about c in the xy plane from angle 0 to π/2, one rational quadratic.
NurbsCurve quarterArc(const Point3D& c, double r)
{
    return NurbsCurve({c + Vector3D(r, 0, 0), c + Vector3D(r, r, 0), c + Vector3D(0, r, 0)},
                      {1.0, std::sqrt(0.5), 1.0}, {0, 0, 0, 1, 1, 1}, 2);
}

// The whole circle of radius r about c: nine points, four rational quadratic quarters.
NurbsCurve fullCircle(const Point3D& c, double r)
{
    const double w = std::sqrt(0.5);
    std::vector<Point3D> points;
    const int corners[9][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
    for (const auto& k : corners) {
        points.push_back(c + Vector3D(r * k[0], r * k[1], 0));
    }
    return NurbsCurve(points, {1, w, 1, w, 1, w, 1, w, 1}, {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1}, 2);
}

// Length of the curve over [t0, t1] as a fine polyline.
double polylineLength(const Curve& curve, double t0, double t1)
{
    constexpr int steps = 20000;
    double length = 0.0;
    Point3D previous = curve.evaluate(t0);
    for (int k = 1; k <= steps; ++k) {
        const Point3D p = curve.evaluate(t0 + (t1 - t0) * k / steps);
        length += p.distanceTo(previous);
        previous = p;
    }
    return length;
}

TEST(RationalArcEditing, NaturalExtensionStaysOnTheCircleForAnyLength)
{
    const Point3D centre(3, -2, 1);
    const NurbsCurve arc = quarterArc(centre, 5.0);
    for (double length : {7.85, 12.0, 20.0, 40.0}) {
        for (bool atStart : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "length " << length << (atStart ? " at start" : " at end"));
            const auto extended = arc.extend(length, atStart, 1);
            ASSERT_TRUE(extended);
            const ParameterInterval grown = extended->getParameterInterval();
            const double t0 = atStart ? grown.start : 1.0;
            const double t1 = atStart ? 0.0 : grown.end;
            EXPECT_NEAR(polylineLength(*extended, t0, t1), length, 1e-6 * length);
            for (int k = 0; k <= 50; ++k) {
                const double t = t0 + (t1 - t0) * k / 50.0;
                EXPECT_NEAR(extended->evaluate(t).distanceTo(centre), 5.0, 1e-9);
                EXPECT_NEAR(extended->getCurvature(t), 0.2, 1e-9);
            }
            // The old arc is untouched.
            for (double t : {0.0, 0.3, 0.7, 1.0}) {
                EXPECT_LT(extended->evaluate(t).distanceTo(arc.evaluate(t)), 1e-12);
            }
        }
    }
}

// A polynomial arc stays polynomial; its continuation follows the osculating circle closely.
TEST(RationalArcEditing, PolynomialCurvesContinueAlongTheirOsculatingCircle)
{
    std::vector<Point3D> points;
    for (int i = 0; i <= 60; ++i) {
        const double a = 0.5 * kPi * i / 60;
        points.push_back(Point3D(5 * std::cos(a), 5 * std::sin(a), 0));
    }
    const BSplineCurve arc = BSplineCurve::interpolatePoints(points, 3);
    // The osculating circle at the end, from the curve's own derivatives.
    const CurveEvaluation end = arc.evaluateDerivatives(1.0, 2);
    const double curvature = arc.getCurvature(1.0);
    const Point3D centre = end.point + arc.getNormal(1.0) * (1.0 / curvature);
    ASSERT_NEAR(curvature, 0.2, 1e-3);
    for (double length : {7.85, 12.0, 20.0}) {
        SCOPED_TRACE(length);
        const auto extended = arc.extend(length, false, 1);
        ASSERT_TRUE(dynamic_cast<const BSplineCurve*>(extended.get()));
        const ParameterInterval grown = extended->getParameterInterval();
        EXPECT_NEAR(polylineLength(*extended, 1.0, grown.end), length, 1e-4 * length);
        for (int k = 0; k <= 50; ++k) {
            const double t = 1.0 + (grown.end - 1.0) * k / 50.0;
            EXPECT_NEAR(extended->evaluate(t).distanceTo(centre), 1.0 / curvature, 1e-4);
            EXPECT_NEAR(extended->getCurvature(t), curvature, 2e-3);
        }
    }
}

// Points just before the seam of closed circles, near the origin and far from it.
TEST(RationalArcEditing, ClosestPointLooksAcrossTheSeam)
{
    for (double r : {1.0, 100.0}) {
        for (double shift : {0.0, 1e4}) {
            SCOPED_TRACE(::testing::Message() << "radius " << r << ", shift " << shift);
            const Point3D centre(shift, -shift, 0.5 * shift);
            const NurbsCurve circle = fullCircle(centre, r);
            for (double t : {0.9999, 0.995, 0.98, 0.0001, 0.005}) {
                const Point3D onCurve = circle.evaluate(t);
                for (double lift : {0.0, 0.01 * r}) {
                    const Point3D q = onCurve + (onCurve - centre).normalized() * lift;
                    const double found = circle.getClosestParameter(q);
                    EXPECT_NEAR(circle.evaluate(found).distanceTo(q), lift, 1e-9 * r) << t;
                }
            }
        }
    }
}

// An offset far smaller than the curve, yet above the tolerance, is an offset at that distance.
TEST(RationalArcEditing, SmallOffsetsOfRationalCurves)
{
    const NurbsCurve circle = fullCircle(Point3D(1, 2, 0), 3.0);
    // A rational cubic that is no conic: weights vary along it.
    const NurbsCurve wave({{0, 0, 0}, {1, 2, 0}, {3, -1, 0}, {4, 1, 0}, {6, 0, 0}}, {1.0, 2.0, 0.7, 1.5, 1.0},
                          {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3);
    for (double distance : {5e-5, -5e-5, 2e-5, 1e-3}) {
        SCOPED_TRACE(distance);
        const auto ring = circle.offset(distance, 1e-6);
        ASSERT_TRUE(ring);
        const auto moved = wave.offset(distance, 1e-6);
        ASSERT_TRUE(moved);
        for (int k = 0; k <= 200; ++k) {
            const double t = k / 200.0;
            // Anticlockwise in the xy plane: a positive distance moves to the left, inwards.
            EXPECT_NEAR(ring->evaluate(t).distanceTo(Point3D(1, 2, 0)), 3.0 - distance, 1e-6);
            const Point3D p = moved->evaluate(t);
            EXPECT_NEAR(wave.evaluate(wave.getClosestParameter(p)).distanceTo(p), std::abs(distance), 1e-6);
        }
    }
}

} // namespace
