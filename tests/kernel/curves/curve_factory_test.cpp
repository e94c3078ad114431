/*
 * Pins down how CurveFactory builds curves and how it refuses bad input. The rejection tests run a
 * creator inside failure(), which turns the thrown exception into its message, so the exact
 * wording of each error is part of what is checked. The remaining tests evaluate the returned
 * curves at chosen parameters and compare them with known points, with a second creator or with
 * the source curve. Tolerances near 1e-12 mark results expected to be exact up to rounding, while
 * 1e-6 is allowed where an offset curve is converted.
 */
#include "curves/curve_factory.h"
#include "curves/curve_fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

using namespace orn::geometry;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;

namespace {

constexpr double kPi = std::numbers::pi;

// Returns what() of the exception that make() throws, or an empty string when it returns normally,
// so a creator that wrongly accepts its input fails the comparison with the expected message.
// Anything thrown that does not derive from std::exception passes through and fails the test by
// itself.
template <typename Make>
std::string failure(Make make)
{
    try {
        make();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "";
}

} // namespace

TEST(CurveFactoryTest, FreeFormCreatorsCheckTheirArguments)
{
    EXPECT_EQ(failure([] { CurveFactory::createBezier({Point3D()}); }), "Invalid control points for Bezier curve");
    // Two points are the fewest accepted, and the degree follows from the count: 2 - 1 = 1.
    EXPECT_EQ(CurveFactory::createBezier({Point3D(), Point3D(1, 0, 0)})->getDegree(), 1);

    const std::vector<Point3D> three{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
    const std::vector<Point3D> four{{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    // A cubic needs at least degree + 1 = 4 control points, so three are refused and the four
    // below are just enough.
    EXPECT_EQ(failure([&] { CurveFactory::createClampedBSpline(three, 3); }), "Invalid control points for B-spline");
    EXPECT_EQ(failure([&] { CurveFactory::createUniformBSpline(three, 3); }), "Invalid control points for B-spline");
    // Four points at degree 3 need 4 + 3 + 1 = 8 knots, which the two clamped ends use up, leaving
    // no interior knot.
    EXPECT_EQ(CurveFactory::createClampedBSpline(four, 3)->getKnotVector(),
              (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));

    // Three faults share one message: a zero weight here, then 5 knots where 3 + 2 + 1 = 6 are
    // needed, then a knot vector of the right length that falls from 1 to 0.5.
    EXPECT_EQ(failure([&] { CurveFactory::createNurbs(three, {1, 0, 1}, {0, 0, 0, 1, 1, 1}, 2); }),
              "Invalid NURBS parameters");
    EXPECT_EQ(failure([&] { CurveFactory::createNurbs(three, {1, 1, 1}, {0, 0, 0, 1, 1}, 2); }),
              "Invalid NURBS parameters");
    EXPECT_EQ(failure([&] { CurveFactory::createNurbs(four, {1, 1, 1, 1}, {0, 0, 1, 0.5, 1, 1, 1}, 2); }),
              "Invalid NURBS parameters");
    // A weight count that differs from the point count is reported with a different text from the
    // cases above, so the two messages must not be merged.
    EXPECT_EQ(failure([&] { CurveFactory::createNurbs(three, {1, 1}, {0, 0, 0, 1, 1, 1}, 2); }),
              "Invalid NURBS curve parameters");
    EXPECT_TRUE(CurveFactory::createNurbs(three, {1, 0.5, 1}, {0, 0, 0, 1, 1, 1}, 2)->isValid());
    EXPECT_EQ(failure([&] { CurveFactory::createInterpolatingBSpline(three, 3, {}); }),
              "Invalid points for interpolation");

    EXPECT_FALSE(CurveFactory::validateControlPoints(four, -1));
    // An empty weight list passes this check.
    EXPECT_TRUE(CurveFactory::validateWeights({}));
}

TEST(CurveFactoryTest, InterpolationUsesGivenParameters)
{
    const std::vector<Point3D> points{{0, 0, 0}, {1, 2, 0}, {2, 2, 1}, {4, 0, 0}, {5, 1, 1}};
    const std::vector<double> parameters{10, 11, 13, 14, 20};
    const auto curve = CurveFactory::createInterpolatingBSpline(points, 3, parameters);
    for (std::size_t k = 0; k < points.size(); ++k) {
        // Given parameters are mapped linearly onto [0, 1] before they are used: 13 becomes (13 -
        // 10) / 10 = 0.3, and the curve must pass through the third point there.
        EXPECT_LT(curve->evaluate((parameters[k] - 10) / 10).distanceTo(points[k]), 1e-12);
    }
    // Two parameters cannot serve five points, yet the call still has to return a curve through
    // all of them. The parameter of each point is not known here, so it is looked up with
    // getClosestParameter.
    const auto chordal = CurveFactory::createInterpolatingBSpline(points, 3, {1, 2});
    for (const Point3D& p : points) {
        EXPECT_LT(chordal->evaluate(chordal->getClosestParameter(p)).distanceTo(p), 1e-10);
    }
}

TEST(CurveFactoryTest, AnalyticCreators)
{
    const Point3D center(1, 2, 3);
    EXPECT_LT(CurveFactory::createCircle(center, 1, Vector3D(0, 0, 1), Vector3D(1, 0, 0))->evaluate(0).distanceTo(
                  Point3D(2, 2, 3)),
              1e-15);
    const auto legacy = CurveFactory::createCircularArcLegacy(center, 2.0, 0.3, 2.0, Vector3D(1, 0.2, 0.1));
    const auto rational = CurveFactory::createCircularArcNurbs(center, 2.0, 0.3, 2.0, Vector3D(1, 0.2, 0.1));
    for (double s : {0.0, 0.3, 0.8, 1.0}) {
        // The rational arc is sampled by fraction of its own interval, so the test does not depend
        // on what that interval is. The legacy arc is read at 0 and 1 for its ends.
        const auto interval = rational->getParameterInterval();
        const Point3D p = rational->evaluate(interval.start + s * interval.length());
        EXPECT_NEAR(p.distanceTo(center), 2.0, 1e-12);
    }
    EXPECT_LT(rational->evaluate(rational->getParameterInterval().start).distanceTo(legacy->evaluate(0)), 1e-12);
    EXPECT_LT(rational->evaluate(rational->getParameterInterval().end).distanceTo(legacy->evaluate(1)), 1e-12);
    const auto ellipse = CurveFactory::createEllipticalArc(center, 3.0, 1.0, 0.2, 2.2, Vector3D(1, 1, 0));
    EXPECT_NEAR(ellipse->getParameterInterval().start, 0.2, 1e-15);
}

TEST(CurveFactoryTest, OffsetCreatorsCheckBaseAndDirection)
{
    const auto line = std::make_shared<LineCurve>(Point3D(0, 0, 0), Point3D(1, 0, 0));
    // Both arguments are bad here, and the message names the base curve, which fixes the order of
    // the checks: base first, then direction.
    EXPECT_EQ(failure([] { CurveFactory::createDirectionalOffsetCurve(nullptr, 1.0, Vector3D(0, 0, 5e-5)); }),
              "CurveFactory::createDirectionalOffsetCurve: Invalid base curve");
    // A direction of length 5e-5 is not exactly zero but still counts as too short to define a
    // direction.
    EXPECT_EQ(failure([&] { CurveFactory::createDirectionalOffsetCurve(line, 1.0, Vector3D(0, 0, 5e-5)); }),
              "CurveFactory::createDirectionalOffsetCurve: Invalid direction vector");
    EXPECT_EQ(failure([] { CurveFactory::createNormalOffsetCurve(nullptr, 1.0); }),
              "CurveFactory::createNormalOffsetCurve: Invalid base curve");
    const auto offset = CurveFactory::createNormalOffsetCurve(line, 2.0);
    // The offset curve refers to the very object passed in, not to a copy of it.
    EXPECT_EQ(offset->getBaseCurve().get(), line.get());
}

TEST(CurveFactoryTest, ConversionToNurbs)
{
    const BezierCurve bezier({{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 0}});
    const auto fromBezier = CurveFactory::convertToNurbs(bezier);
    EXPECT_FALSE(fromBezier->isRational());
    for (double t : {0.0, 0.3, 1.0}) {
        // Comparing at equal t demands the same parameterisation, not merely the same shape.
        EXPECT_LT(fromBezier->evaluate(t).distanceTo(bezier.evaluate(t)), 1e-14);
    }
    // Every kind with a closed form converts exactly, the ellipse included.
    const EllipseCurve ellipse(Point3D(1, 0, 0), 3.0, 1.5, Vector3D(0, 1, 0), 0.0, 2 * kPi, Vector3D(1, 0, 1));
    const auto fromEllipse = CurveFactory::convertToNurbs(ellipse);
    EXPECT_LT(CurveUtils::maximumDeviation(*fromEllipse, ellipse, 200), 1e-12);

    const auto base = std::make_shared<CircleCurve>(Point3D(0, 0, 0), 2.0, Vector3D(0, 0, 1), Vector3D(1, 0, 0), 0.0,
                                                    kPi);
    const OffsetCurve offset(base, 0.5);
    const auto fromOffset = CurveFactory::convertToNurbs(offset);
    EXPECT_LT(CurveUtils::maximumDeviation(offset, *fromOffset, 300), 1e-6);
    // A base radius of 2 and an offset of 0.5 must give 2.5, so a positive distance moves this arc
    // away from its centre.
    EXPECT_NEAR(fromOffset->evaluate(0.5).distanceTo(Point3D(0, 0, 0)), 2.5, 1e-6);
}
