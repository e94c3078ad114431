/*
 * Checks the exact rational sphere produced by the creator: its control net, knots and weights,
 * its distance from the centre, its curvature, and the errors raised for unusable parameters. The
 * geometric tests turn the result into a NurbsSurface and measure that, so they cover the net and
 * its evaluation together. In this parametrisation u goes round the axis from 0 to 2π and v goes
 * from pole to pole over [0, 1].
 */
#include "surfaces/nurbs_surface.h"
#include "surfaces/sphere_nurbs_creator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry::testing {
namespace {

using sphere::SphereNURBSCreator;
using sphere::SphereNURBSParameters;
using sphere::SphereNURBSResult;

// Off the origin and not of unit radius, so a forgotten offset or scale changes the results.
const Point3D kCenter(1, -2, 3);
constexpr double kRadius = 2.0;

NurbsSurface surfaceOf(const SphereNURBSResult& r)
{
    return NurbsSurface(r.controlPoints, r.weights, r.uKnots, r.vKnots, r.uDegree, r.vDegree);
}

TEST(SphereNURBSCreator, NetKnotsAndWeights)
{
    const SphereNURBSResult r = SphereNURBSCreator::createSphereNURBS(1.0, Point3D());
    ASSERT_TRUE(r.valid);
    // The point (1, 0, 1) is the corner where the tangents at the pole (0, 0, 1) and at the
    // equator point (1, 0, 0) meet; (1, 1, 0) plays the same part along the equator.
    EXPECT_EQ(r.controlPoints[0][1].distanceTo(Point3D(1, 0, 1)), 0.0);
    EXPECT_EQ(r.controlPoints[1][2].distanceTo(Point3D(1, 1, 0)), 0.0);
    for (int j = 0; j < 5; ++j) {
        // The ninth column repeats the first exactly, which closes the surface without a gap at
        // the seam.
        EXPECT_EQ(r.controlPoints[8][j].distanceTo(r.controlPoints[0][j]), 0.0);
    }
    // A corner in both directions multiplies two quarter-arc weights: √½ · √½ = 0.5.
    EXPECT_DOUBLE_EQ(r.weights[1][1], 0.5);
    // Nine columns of degree 2 take 9 + 2 + 1 = 12 knots.
    ASSERT_EQ(r.uKnots.size(), 12u);
    EXPECT_DOUBLE_EQ(r.uKnots.back(), 2 * std::numbers::pi);
    EXPECT_EQ(r.vKnots, (std::vector<double>{0, 0, 0, 0.5, 0.5, 1, 1, 1}));
    // This bound is an angle, on a different scale from the v knots, which end at 1.
    EXPECT_DOUBLE_EQ(r.vMax, std::numbers::pi / 2);
}

TEST(SphereNURBSCreator, LiesOnTheSphereAndMeasuresSo)
{
    const SphereNURBSParameters parameters(kRadius, kCenter);
    const SphereNURBSResult r = SphereNURBSCreator::createSphereNURBS(parameters);
    const NurbsSurface s = surfaceOf(r);
    ASSERT_TRUE(s.isValid());
    for (int i = 0; i <= 64; ++i) {
        for (int j = 0; j <= 32; ++j) {
            const Point3D p = s.evaluate(2 * std::numbers::pi * i / 64, j / 32.0);
            EXPECT_NEAR(p.distanceTo(kCenter), kRadius, 1e-12);
        }
    }
    EXPECT_LT(r.maxDeviation, 1e-14);
    EXPECT_LE(r.rmsDeviation, r.maxDeviation);
    EXPECT_TRUE(SphereNURBSCreator::validateSphereNURBS(r, parameters));
    EXPECT_FALSE(SphereNURBSCreator::validateSphereNURBS(SphereNURBSResult(), parameters));
    // Both poles are reached.
    EXPECT_LT(s.evaluate(1.0, 0.0).distanceTo(kCenter + Vector3D(0, 0, kRadius)), 1e-14);
    // v = 0 is the pole at +z and v = 1 the one at -z, whatever u is.
    EXPECT_LT(s.evaluate(1.0, 1.0).distanceTo(kCenter - Vector3D(0, 0, kRadius)), 1e-14);
}

TEST(SphereNURBSCreator, CurvatureIsThatOfTheSphere)
{
    const NurbsSurface s = surfaceOf(SphereNURBSCreator::createSphereNURBS(kRadius, kCenter));
    for (double u : {0.3, 1.9, 4.4}) {
        // These values stay clear of the poles at 0 and 1 and of the double knot at 0.5.
        for (double v : {0.15, 0.4, 0.72}) {
            EXPECT_NEAR(s.getGaussianCurvature(u, v), 1.0 / (kRadius * kRadius), 1e-12);
            // The sign depends on which side the normal points to, so just the size, 1/2 here, is
            // compared.
            EXPECT_NEAR(std::abs(s.getMeanCurvature(u, v)), 1.0 / kRadius, 1e-12);
            const auto [k1, k2] = s.getPrincipalCurvatures(u, v);
            EXPECT_NEAR(k1, k2, 1e-12);
            const Eigen::Vector3d radial = (s.evaluate(u, v) - kCenter).normalized();
            EXPECT_NEAR(std::abs(s.getNormal(u, v).asVector().dot(radial)), 1.0, 1e-12);
        }
    }
}

TEST(SphereNURBSCreator, ChecksItsParameters)
{
    const auto message = [](const SphereNURBSParameters& p) {
        try {
            SphereNURBSCreator::createSphereNURBS(p);
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        // Returned when the parameters are accepted, so a missing error appears as a readable
        // mismatch.
        return std::string("no exception");
    };
    EXPECT_EQ(message(SphereNURBSParameters(0.0, kCenter)), "Sphere radius must be positive");
    SphereNURBSParameters p(1.0, kCenter);
    p.uControlPoints = 6;
    EXPECT_EQ(message(p), "Minimum 7 control points required in U direction for sphere");
    p.uControlPoints = 7;
    // Seven passes as a minimum, yet the net still has nine columns: the count is a lower limit,
    // not the size of the result.
    EXPECT_EQ(SphereNURBSCreator::createSphereNURBS(p).controlPoints.size(), 9u);
    p.vControlPoints = 4;
    EXPECT_EQ(message(p), "Minimum 5 control points required in V direction for sphere");
    // The same object is reused, so the previous value is put right before the next one is
    // spoiled; otherwise the earlier error could hide the later one.
    p.vControlPoints = 5;
    p.vDegree = 1;
    EXPECT_EQ(message(p), "Minimum degree 2 required for circular cross-sections");
    p.vDegree = 2;
    p.uDegree = 3;
    EXPECT_THROW(SphereNURBSCreator::createSphereNURBS(p), std::runtime_error);
    EXPECT_EQ(message(p), "NURBS mathematics validation failed");
}

} // namespace
} // namespace orn::geometry::testing
