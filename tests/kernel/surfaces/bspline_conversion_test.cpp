/*
 * Checks how surfaces are turned into B-splines: a B-spline is copied, a polynomial patch is
 * reproduced and a rational sphere is refitted within a tolerance. The successful conversions are
 * measured with deviation(), which compares source and result at equal parameters. The failure
 * tests call toNurbs in a try block, where ADD_FAILURE marks a call that returns, and then inspect
 * the exception's type, text or tolerances.
 */
#include "spline_surface_cases.h"

#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_conversion.h"
#include "surfaces/sphere_nurbs_creator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace orn::geometry::testing {
namespace {

// Largest distance between the two surfaces at the same parameters over a grid that avoids the
// refit's own sample positions.
double deviation(const Surface& a, const Surface& b)
{
    // The domain is read from a alone, so b has to cover the same parameter range. Both loops
    // include their last index, so all four edges are compared as well.
    const ParameterDomain d = a.getParameterDomain();
    double worst = 0.0;
    for (int i = 0; i <= 37; ++i) {
        for (int j = 0; j <= 29; ++j) {
            const double u = d.uMin + d.uLength() * i / 37.0;
            const double v = d.vMin + d.vLength() * j / 29.0;
            worst = std::max(worst, a.evaluate(u, v).distanceTo(b.evaluate(u, v)));
        }
    }
    return worst;
}

TEST(ToNurbs, BSplineSurfaceIsCopied)
{
    const BSplineSurface s(wavyNet(8, 6), kNonUniformU, kNonUniformV, 3, 2);
    // The loose tolerance of 1.0 and the degrees {1, 1} would visibly change a refitted surface of
    // degrees 3 and 2. A deviation of exactly zero therefore shows that neither argument was
    // applied.
    const std::shared_ptr<BSplineSurface> copy = defaultToNurbsImplementation(s, {1.0, 1.0}, {1, 1});
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), &s);
    EXPECT_EQ(copy->getUKnotVector(), s.getUKnotVector());
    EXPECT_EQ(deviation(s, *copy), 0.0);
}

TEST(ToNurbs, PolynomialPatchIsReproduced)
{
    const BezierSurface b(wavyNet(4, 3));
    const auto converted = b.toNurbs({1e-10, 1e-12}, {3, 2});
    ASSERT_TRUE(converted);
    EXPECT_LT(deviation(b, *converted), 1e-10);
    EXPECT_EQ(converted->getUDegree(), 3);
    EXPECT_EQ(converted->getVDegree(), 2);
}

TEST(ToNurbs, RationalSurfacesAreApproximatedWithinTolerance)
{
    const auto r = sphere::SphereNURBSCreator::createSphereNURBS(3.0, Point3D(1, 2, 3));
    const NurbsSurface sphere(r.controlPoints, r.weights, r.uKnots, r.vKnots, 2, 2);
    const auto [tolerances, degrees] = sphere.getRecommendedNurbsParameters();
    EXPECT_EQ(degrees, (std::array<int, 2>{2, 2}));
    const auto converted = sphere.toNurbs({1e-5, 1e-7}, {3, 3});
    ASSERT_TRUE(converted);
    EXPECT_LT(deviation(sphere, *converted), 1e-5);
    // The kinks of the rational net's parameterisation become knots of multiplicity 3.
    const std::vector<double> u = converted->getUKnotVector();
    // A cubic with a triple knot need only be continuous there, which lets the derivative jump
    // where the sphere's parameterisation does.
    EXPECT_EQ(std::count_if(u.begin(), u.end(), [](double k) { return std::abs(k - std::numbers::pi) < 1e-12; }), 3);
}

TEST(ToNurbs, FailuresAreReportedByKind)
{
    // The net, knots and degrees agree with each other (2 points + degree 1 + 1 = 4 knots); the
    // zero weight in the last corner is what spoils the surface.
    const NurbsSurface invalid(wavyNet(2, 2), {{1, 1}, {1, 0}}, {0, 0, 1, 1}, {0, 0, 1, 1}, 1, 1);
    try {
        invalid.toNurbs({1e-4, 1e-6}, {3, 3});
        ADD_FAILURE() << "no exception";
    } catch (const ToNurbsInvalidSurfaceException& e) {
        EXPECT_STREQ(e.what(), "Surface of type NurbsSurface is invalid for ToNurbs conversion");
    }

    // A cubic cannot follow a circle to 1e-13 within the refit's span limit.
    const double s = std::sqrt(0.5);
    // An exact quarter circle of radius 1, extruded by 1 along z. At u = 0.5 the x coordinate is
    // (0.25 + 0.5 s) / (0.5 + 0.5 s) = 0.7071, as is y.
    const NurbsSurface arc({{Point3D(1, 0, 0), Point3D(1, 0, 1)}, {Point3D(1, 1, 0), Point3D(1, 1, 1)},
                            {Point3D(0, 1, 0), Point3D(0, 1, 1)}},
                           {{1, 1}, {s, s}, {1, 1}}, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, 2, 1);
    try {
        arc.toNurbs({1e-13, 1e-14}, {1, 1});
        ADD_FAILURE() << "no exception";
    } catch (const ToNurbsConvergenceException& e) {
        EXPECT_GT(e.getAchievedTolerance(), 1e-13);
        EXPECT_EQ(e.getTargetTolerance(), 1e-13);
    }

    const ToNurbsConvergenceException text(0.5, 0.0001);
    EXPECT_STREQ(text.what(), "ToNurbs conversion failed to meet tolerance requirements: achieved 0.500000, target 0.000100");
}

// A surface whose evaluation fails with a standard exception.
class FailingPatch : public BezierSurface {
public:
    using BezierSurface::BezierSurface;
    SurfaceEvaluation evaluateDerivatives(double, double, int) const override { throw std::domain_error("no data"); }
};

TEST(ToNurbs, OtherStandardExceptionsBecomeConversionFailures)
{
    const FailingPatch patch(wavyNet(3, 3));
    try {
        patch.toNurbs({1e-4, 1e-6}, {3, 3});
        ADD_FAILURE() << "no exception";
    } catch (const ToNurbsConvergenceException&) {
        ADD_FAILURE() << "wrong kind";
    } catch (const ToNurbsException& e) {
        // The text names BezierSurface because FailingPatch overrides nothing but
        // evaluateDerivatives and so reports its base's type name.
        EXPECT_STREQ(e.what(), "ToNurbs conversion failed for BezierSurface: no data");
    }
}

} // namespace
} // namespace orn::geometry::testing
