/*
 * Supplies named curve builders to the parameterised tests and the geometric checks they apply.
 * Each entry stores a function instead of a curve, and calling it yields a separate object owned
 * by the caller. The checks compare positions by nearest point, so they also work for curves whose
 * parameterisations differ.
 */
#pragma once

// The small table of curves that every identity test runs through, and the checks they share.

#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace curve_tests {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::Curve;

struct CurveCase {
    std::string name;
    // A function can be copied along with the case as the test framework passes it around, which a
    // unique_ptr member would prevent.
    std::function<std::unique_ptr<Curve>()> make;
};

inline std::vector<CurveCase> curveCases()
{
    using namespace orn::geometry;
    // The lambdas use it without a capture because it is a constant used only by value, inside
    // expressions such as 2 * pi. Passing plain pi to make_unique would bind a reference to it and
    // require a capture.
    constexpr double pi = std::numbers::pi;
    return {
        {"Line", [] { return std::make_unique<LineCurve>(Point3D(1, -2, 0.5), Point3D(4, 2, 3)); }},
        {"Circle",
         [] { return std::make_unique<CircleCurve>(Point3D(1, 2, 3), 2.5, Vector3D(0, 0, 1), Vector3D(1, 0, 0), 0.0, 2 * pi); }},
        {"Arc",
         [] {
             // The first vector has length 3, so it is not normalised in advance; the second is
             // perpendicular to it (0 + 2 - 2 = 0). The sweep of 1.4 pi is more than a half turn.
             return std::make_unique<CircleCurve>(Point3D(-1, 0, 2), 1.5, Vector3D(1, 2, 2), Vector3D(0, 1, -1), 0.3,
                                                  0.3 + 1.4 * pi);
         }},
        {"Ellipse",
         [] { return std::make_unique<EllipseCurve>(Point3D(0, 1, 0), 3.0, 1.2, Vector3D(1, 1, 0), -0.4, 4.1); }},
        {"TiltedEllipse",
         [] {
             // The two directions are not perpendicular, their dot product being 1, so this case
             // also covers how the constructor copes with that.
             return std::make_unique<EllipseCurve>(Point3D(2, -1, 1), 2.0, 0.7, Vector3D(0, 0, 1), 0.0, 2 * pi,
                                                   Vector3D(1, 1, 1));
         }},
        {"CubicBSplineRepeatedKnots",
         [] {
             // The double knot at 0.4 lowers a cubic to one continuous derivative there. Seven
             // points of degree 3 take 7 + 3 + 1 = 11 knots.
             return std::make_unique<BSplineCurve>(
                 std::vector<Point3D>{{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {3, 0, 1}, {4, -1, 0}, {5, 1, 2}, {6, 0, 0}},
                 std::vector<double>{0, 0, 0, 0, 0.4, 0.4, 0.7, 1, 1, 1, 1}, 3);
         }},
        {"RationalQuadraticNurbs",
         [] {
             return std::make_unique<NurbsCurve>(
                 std::vector<Point3D>{{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 1}, {5, -1, 0}},
                 std::vector<double>{1.0, 0.5, 2.0, 0.8, 1.0}, std::vector<double>{0, 0, 0, 0.3, 0.6, 1, 1, 1}, 2);
         }},
        {"CubicBezier",
         [] { return std::make_unique<BezierCurve>(std::vector<Point3D>{{0, 0, 0}, {1, 3, 1}, {3, -1, 2}, {4, 1, 0}}); }},
    };
}

// Found by GoogleTest through the namespace of CurveCase; without it, failures would show the raw
// bytes of the struct.
inline void PrintTo(const CurveCase& c, std::ostream* os) { *os << c.name; }

// GoogleTest accepts only letters, digits and underscores in these names and needs them to be
// unique, so new table entries must keep to that.
inline std::string caseName(const testing::TestParamInfo<CurveCase>& info) { return info.param.name; }

inline double distance(const Point3D& a, const Point3D& b) { return a.distanceTo(b); }

// The point lies on `curve`: its distance to the curve's closest point, scaled by the curve size.
inline double gapToCurve(const Curve& curve, const Point3D& p)
{
    // The gap relies on getClosestParameter: if the search stops at a wrong point, the result is
    // too large, never too small.
    return p.distanceTo(curve.evaluate(curve.getClosestParameter(p)));
}

// Uniform parameters strictly inside the curve's interval.
inline std::vector<double> interiorParameters(const Curve& curve, int count)
{
    const auto interval = curve.getParameterInterval();
    std::vector<double> ts;
    for (int i = 1; i <= count; ++i) {
        // Dividing by count + 1 leaves out both ends: a count of 3 on [0, 1] gives 0.25, 0.5 and
        // 0.75.
        ts.push_back(interval.start + interval.length() * i / (count + 1.0));
    }
    return ts;
}

// Every sample of `piece` lies on `whole`, and the piece starts and ends at the given points.
inline void expectPieceOfCurve(const Curve& whole, const Curve& piece, const Point3D& start, const Point3D& end,
                               double tol)
{
    // The ends are read from the piece's own interval, which may differ from that of the whole.
    // They matter because the samples below would also pass for a piece that is too short.
    const auto interval = piece.getParameterInterval();
    EXPECT_LT(distance(piece.evaluate(interval.start), start), tol);
    EXPECT_LT(distance(piece.evaluate(interval.end), end), tol);
    for (const Point3D& p : piece.tessellateUniform(23)) {
        EXPECT_LT(gapToCurve(whole, p), tol);
    }
}

} // namespace curve_tests
