/*
 * Checks the four-sided Coons patch in two ways: directly on CoonsPatch objects, and through
 * handle-based functions that keep curves and surfaces in a registry. Sides are given in the order
 * v = 0, v = 1, u = 0, u = 1 and must share their corners within a tolerance. The direct tests
 * compare evaluation with the side curves, finite differences and the B-spline form. The handle
 * tests attach a cylinder as neighbour of the side v = 0 and compare normals and curvature with
 * its closed form, looking up the stored patch where the handle functions do not report enough.
 */
#include "construction/coons_patch.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <algorithm>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BSplineCurve;
using orn::geometry::CoonsPatch;
using orn::geometry::Curve;
using Curves = std::vector<std::shared_ptr<Curve>>;

std::shared_ptr<Curve> spline(std::vector<Point3D> points, std::vector<double> knots, int degree)
{
    return std::make_shared<BSplineCurve>(points, knots, degree);
}

// Four polynomial sides with corners P00 = 0, P10 = (3, 0, 0), P01 = (0, 2, 0), P11 = (3, 2.5, 1),
// read over intervals other than [0, 1], one with an interior knot.
Curves polynomialSides()
{
    // This side has 4 points of degree 2, so 7 knots; its interval is [2, 5] and the knot 3 sits a
    // third of the way along. Opposite sides differ in knots (degree 2 with and without an
    // interior knot) or in degree (1 against 3), so an exact tensor-product form has to bring each
    // pair to a common basis.
    return {spline({Point3D(0, 0, 0), Point3D(1, -0.5, 0.4), Point3D(2, 0.3, -0.2), Point3D(3, 0, 0)},
                   {2, 2, 2, 3, 5, 5, 5}, 2),
            spline({Point3D(0, 2, 0), Point3D(1.5, 3, 0.8), Point3D(3, 2.5, 1)}, {0, 0, 0, 1, 1, 1}, 2),
            spline({Point3D(0, 0, 0), Point3D(0, 2, 0)}, {-1, -1, 1, 1}, 1),
            spline({Point3D(3, 0, 0), Point3D(3.6, 0.8, 0.2), Point3D(3.1, 1.7, 0.9), Point3D(3, 2.5, 1)},
                   {0, 0, 0, 0, 4, 4, 4, 4}, 3)};
}

// Turns a fraction of the side into the curve's own parameter: 0.5 on [2, 5] reads the curve at 2
// + 0.5 · 3 = 3.5. The patch runs over [0, 1] whatever intervals its sides have, so comparing the
// two needs this step.
Point3D at(const Curve& c, double s)
{
    const auto i = c.getParameterInterval();
    return c.evaluate(i.start + s * i.length());
}

const std::vector<double> kOffGrid = {0.0, 0.0917, 0.333, 0.5, 0.7071, 1.0};

// The eight maps of the unit square onto itself.
std::pair<double, double> squareSymmetry(int k, double u, double v)
{
    // Bits 1 and 2 of k flip u and v, and bit 4 swaps the results afterwards: k = 5 turns (0.2,
    // 0.7) into (0.8, 0.7) and returns (0.7, 0.8).
    const double a = (k & 1) ? 1.0 - u : u;
    const double b = (k & 2) ? 1.0 - v : v;
    return (k & 4) ? std::pair{b, a} : std::pair{a, b};
}

// Sides given shuffled and some reversed make the same patch as the loop in its own order, up to
// a symmetry of the parameter square; sides that cannot close, or three of them, make none.
TEST(CoonsPatch, AutoOrderingFindsTheLoopWhateverTheOrderAndDirections)
{
    const Curves c = polynomialSides();
    const auto reference = CoonsPatch::create(c[0], c[1], c[2], c[3], 1e-9);
    ASSERT_NE(reference, nullptr);
    for (const unsigned seed : {1U, 7U, 42U, 1234U}) {
        std::mt19937 random(seed);
        Curves given = c;
        std::shuffle(given.begin(), given.end(), random);
        for (auto& curve : given) {
            if (random() % 2 == 0) {
                curve = std::shared_ptr<Curve>(curve->reverse());
            }
        }
        const auto patch = CoonsPatch::createWithAutoOrdering(given, 1e-9);
        ASSERT_NE(patch, nullptr) << seed;
        // Three corners are enough to pick the symmetry: the four corner points of the patch
        // differ, and no two of the eight maps agree on three corners. The whole grid is then
        // compared under that map, so a patch that merely got its corners right would still fail.
        int symmetry = -1;
        for (int k = 0; k < 8 && symmetry < 0; ++k) {
            bool corners = true;
            for (const auto& [u, v] : {std::pair{0.0, 0.0}, std::pair{1.0, 0.0}, std::pair{0.0, 1.0}}) {
                const auto [a, b] = squareSymmetry(k, u, v);
                corners = corners && patch->evaluate(u, v).distanceTo(reference->evaluate(a, b)) < 1e-9;
            }
            symmetry = corners ? k : -1;
        }
        ASSERT_GE(symmetry, 0) << seed;
        for (double u : kOffGrid) {
            for (double v : kOffGrid) {
                const auto [a, b] = squareSymmetry(symmetry, u, v);
                EXPECT_LT(patch->evaluate(u, v).distanceTo(reference->evaluate(a, b)), 1e-12) << seed;
            }
        }
    }
    // Sides already in order keep it.
    const auto kept = CoonsPatch::createWithAutoOrdering(c, 1e-9);
    ASSERT_NE(kept, nullptr);
    for (double u : kOffGrid) {
        EXPECT_LT(kept->evaluate(u, 0.3).distanceTo(reference->evaluate(u, 0.3)), 1e-15);
    }
    Curves gapped = c;
    // The start moves from (0, 2, 0) to (0, 2.01, 0), a miss of 0.01 at one corner: too wide for a
    // tolerance of 1e-3, but within 0.02.
    gapped[1] = spline({Point3D(0, 2.01, 0), Point3D(1.5, 3, 0.8), Point3D(3, 2.5, 1)}, {0, 0, 0, 1, 1, 1}, 2);
    EXPECT_EQ(CoonsPatch::createWithAutoOrdering(gapped, 1e-3), nullptr);
    EXPECT_NE(CoonsPatch::createWithAutoOrdering(gapped, 0.02), nullptr);
    EXPECT_EQ(CoonsPatch::createWithAutoOrdering({c[0], c[1], c[2]}, 1e-9), nullptr);
    // Ordered comparisons with NaN are false, so a corner check alone could go either way
    // depending on how it is written. The result required here is no patch.
    EXPECT_EQ(CoonsPatch::createWithAutoOrdering(c, std::numeric_limits<double>::quiet_NaN()), nullptr);
}

// Refining changes the level of the B-spline form only; widening the corner tolerance validates a
// loop whose corners miss by less, and a refused tolerance leaves the patch as it was.
TEST(CoonsPatch, RefineKeepsThePatchAndTheCornerToleranceCanBeWidened)
{
    Curves c = polynomialSides();
    const auto patch = CoonsPatch::create(c[0], c[1], c[2], c[3], 1e-9);
    ASSERT_NE(patch, nullptr);
    // Pairs of requested and kept level: 99 is cut to 10 rather than refused. Creation through the
    // handle functions is stricter and turns down level 11.
    for (const auto& [level, kept] : {std::pair{1, 1}, std::pair{7, 7}, std::pair{99, 10}}) {
        const auto refined = patch->refine(level);
        ASSERT_NE(refined, nullptr);
        EXPECT_EQ(refined->getSubdivisionLevel(), kept);
        EXPECT_TRUE(refined->isValid());
        for (double u : kOffGrid) {
            for (double v : kOffGrid) {
                EXPECT_LT(refined->evaluate(u, v).distanceTo(patch->evaluate(u, v)), 1e-15);
            }
        }
    }
    c[1] = spline({Point3D(0, 2.01, 0), Point3D(1.5, 3, 0.8), Point3D(3, 2.5, 1)}, {0, 0, 0, 1, 1, 1}, 2);
    // The constructor gives an invalid object where create returns null, which makes it possible
    // to widen the tolerance afterwards. The calls go from values that are refused (NaN, a
    // negative one, and 0.005, which is less than the gap of 0.01) to 0.02, and validity is asked
    // in between to show that a refusal changed nothing.
    CoonsPatch gapped(c, 1e-3);
    EXPECT_FALSE(gapped.isValid());
    EXPECT_FALSE(gapped.optimizeCornerConnectivity(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_FALSE(gapped.optimizeCornerConnectivity(-1.0));
    EXPECT_FALSE(gapped.optimizeCornerConnectivity(0.005));
    EXPECT_FALSE(gapped.isValid());
    EXPECT_TRUE(gapped.optimizeCornerConnectivity(0.02));
    EXPECT_TRUE(gapped.isValid());
    // A valid patch evaluates: at the gapped corner it takes the u = 0 side.
    EXPECT_LT(gapped.evaluate(0.0, 1.0).distanceTo(Point3D(0, 2, 0)), 1e-12);
}

TEST(CoonsPatch, ReproducesItsSidesAndEqualsItsExactBSplineForm)
{
    const Curves c = polynomialSides();
    const auto patch = CoonsPatch::create(c[0], c[1], c[2], c[3], 1e-9);
    ASSERT_NE(patch, nullptr);
    for (double s : kOffGrid) {
        EXPECT_LT(patch->evaluate(s, 0).distanceTo(at(*c[0], s)), 1e-12);
        EXPECT_LT(patch->evaluate(s, 1).distanceTo(at(*c[1], s)), 1e-12);
        EXPECT_LT(patch->evaluate(0, s).distanceTo(at(*c[2], s)), 1e-12);
        EXPECT_LT(patch->evaluate(1, s).distanceTo(at(*c[3], s)), 1e-12);
    }
    // The blend of piecewise polynomial sides, with its bilinear corner term, is itself piecewise
    // polynomial, so a form without approximation exists and the bound of 1e-12 only leaves room
    // for rounding.
    const auto form = patch->toBSpline();
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(patch->isBSplineFormExact());
    EXPECT_LT(patch->getBSplineDeviation(), 1e-12);
    for (double u : kOffGrid) {
        for (double v : kOffGrid) {
            EXPECT_LT(form->evaluate(u, v).distanceTo(patch->evaluate(u, v)), 1e-12);
        }
    }
    // Clamping outside the domain.
    EXPECT_LT(patch->evaluate(1.5, -0.2).distanceTo(patch->evaluate(1, 0)), 1e-15);
}

TEST(CoonsPatch, DerivativesMatchFiniteDifferences)
{
    const Curves c = polynomialSides();
    const auto patch = CoonsPatch::create(c[0], c[1], c[2], c[3], 1e-9);
    const double h = 1e-4;
    const auto p = [&](double u, double v) { return patch->evaluate(u, v).asVector(); };
    // The interior knot of the first side lies at u = 1/3, where its second derivative jumps
    // because the degree is 2. With h = 1e-4 the samples around 0.3, 0.5 and 0.71 each stay on one
    // side of it; a point at the knot would mix two values of duu.
    for (const auto& [u, v] : {std::pair{0.3, 0.6}, std::pair{0.71, 0.13}, std::pair{0.5, 0.5}}) {
        const auto e = patch->evaluateDerivatives(u, v, 2);
        ASSERT_TRUE(e.valid);
        EXPECT_LT((e.du.asVector() - (p(u + h, v) - p(u - h, v)) / (2 * h)).norm(), 1e-6);
        EXPECT_LT((e.dv.asVector() - (p(u, v + h) - p(u, v - h)) / (2 * h)).norm(), 1e-6);
        EXPECT_LT((e.duu.asVector() - (p(u + h, v) - 2 * p(u, v) + p(u - h, v)) / (h * h)).norm(), 1e-5);
        EXPECT_LT((e.dvv.asVector() - (p(u, v + h) - 2 * p(u, v) + p(u, v - h)) / (h * h)).norm(), 1e-5);
        const Eigen::Vector3d mixed = (p(u + h, v + h) - p(u + h, v - h) - p(u - h, v + h) + p(u - h, v - h)) / (4 * h * h);
        EXPECT_LT((e.duv.asVector() - mixed).norm(), 1e-5);
    }
    const auto [u, v] = patch->getClosestParameter(patch->evaluate(0.33, 0.71));
    EXPECT_NEAR(u, 0.33, 1e-7);
    EXPECT_NEAR(v, 0.71, 1e-7);
}

TEST(CoonsPatch, CornerGapsAndCountsMakeItInvalid)
{
    Curves c = polynomialSides();
    // This side now ends at z = 1.002 while the side v = 1 ends at z = 1, a gap of 0.002 against a
    // tolerance of 1e-3.
    c[3] = spline({Point3D(3, 0, 0), Point3D(3, 2.5, 1.002)}, {0, 0, 1, 1}, 1);
    CoonsPatch gap(c, 1e-3);
    EXPECT_FALSE(gap.isValid());
    EXPECT_EQ(gap.getLastValidationError().rfind("Corner (1,1) mismatch. Distance: ", 0), 0u);
    // An invalid patch reports the largest double as its gap, so a caller that tests the gap
    // against a limit sees it fail as well. Evaluation throws instead of returning a value.
    EXPECT_EQ(gap.getMaximumCornerGap(), std::numeric_limits<double>::max());
    EXPECT_EQ(CoonsPatch::create(c[0], c[1], c[2], c[3], 1e-3), nullptr);
    EXPECT_THROW(gap.evaluate(0.5, 0.5), std::logic_error);

    CoonsPatch three({c[0], c[1], c[2]}, 1e-3);
    EXPECT_FALSE(three.isValid());
    EXPECT_EQ(three.getLastValidationError(), "CoonsPatch requires exactly 4 boundary curves");
}

TEST(CoonsPatch, ArcSidesGetAFittedFormWithItsMeasuredDeviation)
{
    // A quarter circle as the edge v = 0 of a planar patch: no polynomial form exists.
    const auto quarter =
        std::make_shared<orn::geometry::CircleCurve>(Point3D(0, 0, 0), 1.0, Vector3D(0, 0, 1), 0.0, std::numbers::pi / 2);
    const Point3D a = at(*quarter, 0), b = at(*quarter, 1);
    const Curves c = {quarter, spline({a + Vector3D(0, 0, 1), b + Vector3D(0, 0, 1)}, {0, 0, 1, 1}, 1),
                      spline({a, a + Vector3D(0, 0, 1)}, {0, 0, 1, 1}, 1), spline({b, b + Vector3D(0, 0, 1)}, {0, 0, 1, 1}, 1)};
    const auto patch = CoonsPatch::create(c[0], c[1], c[2], c[3], 1e-9, CoonsPatch::G0, 6);
    ASSERT_NE(patch, nullptr);
    const auto form = patch->toBSpline();
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(patch->isBSplineFormExact());
    EXPECT_GT(patch->getBSplineDeviation(), 0.0);
    EXPECT_LT(patch->getBSplineDeviation(), 1e-2);
    EXPECT_LE(form->evaluate(0.37, 0.0).distanceTo(patch->evaluate(0.37, 0.0)), 2 * patch->getBSplineDeviation());
}

class CoonsApi : public tolvane_test::RegistryTest {
protected:
    static int curve(std::vector<double> points, int degree)
    {
        return create_curve_bspline_clamped(points.data(), static_cast<int>(points.size() / 3), degree);
    }
    // Sides leaving the ruling x = 1, z = 0 of that cylinder with its curvature (the third control
    // point sets it), so that a G2 request can hold up to the corners.
    static std::vector<int> curvingOffCylinder()
    {
        // With evenly spaced interior knots the sides in v start with derivative 3 · 0.15 / 0.25 =
        // 1.8 along z and second derivative 24 · (−0.0675 / 0.5) = −3.24 along x. That makes the
        // curvature −3.24 / 1.8² = −1, the one of the unit cylinder. The value 0.9325 = 1 − 0.0675
        // thus belongs to the spacing 0.15 and the radius 1 and has to change with them.
        return {curve({1, 0, 0, 1, 0.4, 0, 1, 0.8, 0, 1, 1.2, 0, 1, 1.6, 0, 1, 2, 0}, 3),
                curve({1.5, 0, 0.8, 1.8, 0.4, 0.8, 2.2, 0.8, 0.8, 2.2, 1.2, 0.8, 1.8, 1.6, 0.8, 1.5, 2, 0.8}, 3),
                curve({1, 0, 0, 1, 0, 0.15, 0.9325, 0, 0.3, 1, 0, 0.45, 1.2, 0, 0.6, 1.35, 0, 0.72, 1.5, 0, 0.8}, 3),
                curve({1, 2, 0, 1, 2, 0.15, 0.9325, 2, 0.3, 1, 2, 0.45, 1.2, 2, 0.6, 1.35, 2, 0.72, 1.5, 2, 0.8}, 3)};
    }
    // A patch leaning off a cylinder of radius 1 about the y axis along its ruling x = 1, z = 0.
    static std::vector<int> besideCylinder()
    {
        // Both sides in v start along z, which lies in the cylinder's tangent plane x = 1, so a G1
        // request fits at the corners. Their bend does not fit: the second derivative at the start
        // has the x part 2 · (1.5 − 2 · 1 + 1) = 1, away from the axis, so a G2 request could not
        // hold there.
        return {curve({1, 0, 0, 1, 2, 0}, 1), curve({1.5, 0, 0.8, 2.2, 1, 0.8, 1.5, 2, 0.8}, 2),
                curve({1, 0, 0, 1, 0, 0.5, 1.5, 0, 0.8}, 2), curve({1, 2, 0, 1, 2, 0.5, 1.5, 2, 0.8}, 2)};
    }
};

TEST_F(CoonsApi, G1AgainstACylinderMeetsItsTangentPlaneWithTheBoundaryFixed)
{
    std::vector<int> sides = besideCylinder();
    const int cylinder = create_surface_cylinder(0, 0, 0, 1, 0, 1, 0, 2);
    ASSERT_GT(cylinder, 0);
    const int g0 = create_coons_patch_surface(sides.data(), 1e-6, 0, 4);
    const int g1 = create_coons_patch_surface(sides.data(), 1e-6, 1, 4);
    ASSERT_GT(g1, 0) << tolvane_test::lastError();
    for (int patch : {g0, g1}) {
        // The last two arguments ask for tangent plane and curvature. The G0 patch accepts the
        // request too and returns 1, but it does not measure or meet it, as its angle of exactly
        // zero below shows.
        ASSERT_EQ(enable_coons_patch_auto_constraint_extraction(patch, 0, cylinder, 1, 0), 1);
    }
    // These are two patches from the same sides, one G0 and one G1, not one patch at two times.
    const auto* before = orn_internal::getSurfaceAs<CoonsPatch>(g0);
    const auto* after = orn_internal::getSurfaceAs<CoonsPatch>(g1);
    // The G0 patch is not tangent to the cylinder; the G1 patch is, and its boundary stays.
    EXPECT_EQ(before->getMeasuredG1Angle(0), 0.0);
    EXPECT_GT(std::abs(before->evaluateDerivatives(0.5, 0.0, 1).normal.x()), 1e-3);
    EXPECT_LT(after->getMeasuredG1Angle(0), 1e-9);
    for (double s : kOffGrid) {
        EXPECT_LT(after->evaluate(s, 0.0).distanceTo(Point3D(1, 2 * s, 0)), 1e-12);
        const Vector3D n = after->evaluateDerivatives(s, 0.0, 1).normal;
        EXPECT_NEAR(std::abs(n.x()), 1.0, 1e-12);
    }
}

TEST_F(CoonsApi, G2AgainstACylinderMeetsItsCurvatureWithTangentAndBoundaryKept)
{
    std::vector<int> sides = curvingOffCylinder();
    const int cylinder = create_surface_cylinder(0, 0, 0, 1, 0, 1, 0, 2);
    const int g1 = create_coons_patch_surface(sides.data(), 1e-6, 1, 4);
    const int g2 = create_coons_patch_surface(sides.data(), 1e-6, 2, 4);
    ASSERT_GT(g2, 0) << tolvane_test::lastError();
    for (int patch : {g1, g2}) {
        ASSERT_EQ(enable_coons_patch_auto_constraint_extraction(patch, 0, cylinder, 1, 1), 1);
    }
    const auto* tangent = orn_internal::getSurfaceAs<CoonsPatch>(g1);
    const auto* curved = orn_internal::getSurfaceAs<CoonsPatch>(g2);
    // The cylinder bends by 1 / radius across its rulings, towards its axis.
    const auto gap = [](const CoonsPatch& patch, double s) {
        const auto e = patch.evaluateDerivatives(s, 0.0, 2);
        // The second derivative along the normal over the squared speed is the normal curvature in
        // the direction of dv. On the ruling x = 1 the outward normal is x, so normal.x() is 1 or
        // −1 and fits the sign to the patch's normal. The value −1 applies to a dv at right angles
        // to the ruling.
        const double own = e.dvv.dot(e.normal) / e.dv.dot(e.dv);
        return std::abs(own - (-1.0) * e.normal.x());
    };
    EXPECT_LT(curved->getMeasuredG2CurvatureError(0), 1e-9);
    EXPECT_LT(curved->getMeasuredG1Angle(0), 1e-9);
    for (double s : kOffGrid) {
        // At the two ends the side curves already have the cylinder's curvature, so the
        // tangent-only patch shows no gap there and is tested in between.
        if (s > 0.0 && s < 1.0) {
            EXPECT_GT(gap(*tangent, s), 0.1); // tangent only: the curvature is the Coons patch's
        }
        EXPECT_LT(gap(*curved, s), 1e-9);
        EXPECT_LT(curved->evaluate(s, 0.0).distanceTo(tangent->evaluate(s, 0.0)), 1e-12);
        EXPECT_LT(std::hypot(curved->evaluate(s, 0.0).x() - 1.0, curved->evaluate(s, 0.0).z()), 1e-12);
        EXPECT_NEAR(std::abs(curved->evaluateDerivatives(s, 0.0, 1).normal.x()), 1.0, 1e-12);
    }
}

TEST_F(CoonsApi, CreatesQueriesAndConstrainsPatches)
{
    std::vector<int> sides = besideCylinder();
    const int patch = create_coons_patch_surface(sides.data(), 1e-6, 2, 5);
    ASSERT_GT(patch, 0);
    int handles[4] = {};
    double tolerance = 0;
    int continuity = -1, level = -1;
    // Success codes differ: this query and the curve validation return 0, while the calls that set
    // or read constraints return 1.
    ASSERT_EQ(get_coons_patch_properties(patch, handles, &tolerance, &continuity, &level), 0);
    // The first curve handle reads −1, not the handle that was passed in.
    EXPECT_EQ(handles[0], -1);
    EXPECT_EQ(tolerance, 1e-6);
    EXPECT_EQ(continuity, 2);
    EXPECT_EQ(level, 5);
    EXPECT_LE(get_coons_patch_max_corner_gap(patch), 1e-6);
    EXPECT_GT(compute_coons_patch_fairness(patch), 0.0);

    double tangent[3] = {0, 0, 2};
    double values[2] = {0.5, -0.25};
    double directions[6] = {1, 0, 0, 0, 1, 0};
    ASSERT_EQ(set_coons_patch_g1_constraint(patch, 2, tangent, 0.75, 0, -1), 1);
    ASSERT_EQ(set_coons_patch_g2_constraint(patch, 3, values, directions, 0.5, 0, -1), 1);
    double g1t[12] = {}, g1w[4] = {}, g2v[8] = {}, g2d[24] = {}, g2w[4] = {};
    int g1a[4] = {}, g2a[4] = {};
    // The arrays hold the four sides one after another: 3 numbers each for the tangent, 2 for the
    // curvatures and 6 for the two directions. Side 2 has its tangent's z at 2 · 3 + 2 = 8, and
    // side 3 has the y of its second direction at 3 · 6 + 3 + 1 = 22, written 6 * 3 + 4 below.
    ASSERT_EQ(get_coons_patch_constraints(patch, g1t, g1w, g1a, g2v, g2d, g2w, g2a), 1);
    EXPECT_EQ(g1t[8], 2.0);
    EXPECT_EQ(g1w[2], 0.75);
    EXPECT_EQ(g1a[2], 1);
    EXPECT_EQ(g1a[0], 0);
    EXPECT_EQ(g2v[6], 0.5);
    EXPECT_EQ(g2v[7], -0.25);
    EXPECT_EQ(g2d[6 * 3 + 4], 1.0);
    EXPECT_EQ(g2w[3], 0.5);
    EXPECT_EQ(g2a[3], 1);

    char report[128] = {};
    EXPECT_EQ(validate_coons_patch_curves(sides.data(), 1e-6, report, sizeof report), 0);
    EXPECT_STREQ(report, "Validation successful - curves form valid closed boundary loop");
    std::vector<int> swapped = {sides[1], sides[0], sides[2], sides[3]};
    // With the first two sides swapped, side 0 starts at (1.5, 0, 0.8) and side 2 at (1, 0, 0),
    // about 0.94 apart. Validation reports this as −8, whereas creating a patch from sides swapped
    // the same way returns −4.
    EXPECT_EQ(validate_coons_patch_curves(swapped.data(), 1e-6, report, sizeof report), -8);
    EXPECT_EQ(std::string(report).rfind("Validation failed - Corner (0,0) mismatch", 0), 0u);

    // A planar bilinear patch does not bend.
    std::vector<int> flat = {curve({0, 0, 0, 1, 0, 0}, 1), curve({0, 1, 0, 1, 1, 0}, 1), curve({0, 0, 0, 0, 1, 0}, 1),
                             curve({1, 0, 0, 1, 1, 0}, 1)};
    EXPECT_NEAR(compute_coons_patch_fairness(create_coons_patch_surface(flat.data(), 1e-6, 0, 4)), 0.0, 1e-20);
}

TEST_F(CoonsApi, ConvertsToTheBSplineFormOfItsBlend)
{
    // Both surfaces are read at the same (u, v), so the form has to keep the patch's
    // parametrisation as well as its shape.
    const auto distance = [](int a, int b, double u, double v) {
        const HostPoint3D p = evaluate_surface_at_parameter(a, u, v);
        const HostPoint3D q = evaluate_surface_at_parameter(b, u, v);
        return std::hypot(p.x - q.x, p.y - q.y, p.z - q.z);
    };
    // Polynomial sides: the exact form.
    std::vector<int> sides = besideCylinder();
    const int patch = create_coons_patch_surface(sides.data(), 1e-6, 1, 4);
    // The patch was made with continuity 1 but without a request, so its blend is the plain one
    // and converts exactly.
    const int form = convert_surface_to_bspline(patch);
    ASSERT_GT(form, 0) << tolvane_test::lastError();
    EXPECT_NE(orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(form), nullptr);
    for (double u : kOffGrid) {
        for (double v : kOffGrid) {
            EXPECT_LT(distance(form, patch, u, v), 1e-12) << u << ", " << v;
        }
    }

    // A quarter-circle side: a bicubic form within the conversion tolerance of the patch, also
    // between the points where the conversion measured it.
    const auto circle = std::make_shared<orn::geometry::CircleCurve>(Point3D(0, 0, 0), 1.0, Vector3D(0, 0, 1), 0.0,
                                                                     std::numbers::pi / 2);
    const int circleHandle = orn_internal::storeCurve(circle);
    const Point3D a = at(*circle, 0), b = at(*circle, 1);
    std::vector<int> round = {circleHandle, curve({a.x(), a.y(), 1, b.x(), b.y(), 1}, 1),
                              curve({a.x(), a.y(), 0, a.x(), a.y(), 1}, 1), curve({b.x(), b.y(), 0, b.x(), b.y(), 1}, 1)};
    const int roundPatch = create_coons_patch_surface(round.data(), 1e-6, 0, 4);
    ASSERT_GT(roundPatch, 0) << tolvane_test::lastError();
    const int roundForm = convert_surface_to_bspline(roundPatch);
    ASSERT_GT(roundForm, 0) << tolvane_test::lastError();
    double worst = 0.0;
    // Fractions of 37 coincide with halves, quarters and other binary subdivisions at the ends
    // only, so samples inside do not fall on a grid of that kind.
    for (int i = 0; i <= 37; ++i) {
        for (double v : {0.0, 0.5, 1.0}) {
            worst = std::max(worst, distance(roundForm, roundPatch, i / 37.0, v));
        }
    }
    EXPECT_GT(worst, 0.0);
    EXPECT_LT(worst, 2e-4);
}

TEST_F(CoonsApi, ExtractsFromANamedNeighbourWithoutWeightsAndConvertsWithTheRequestsMet)
{
    // The requests come from the cylinder through creation alone.
    std::vector<int> sides = curvingOffCylinder();
    const int cylinder = create_surface_cylinder(0, 0, 0, 1, 0, 1, 0, 2);
    // Side 0 alone is switched on, and −1 fills the places without a neighbour. The calls below
    // pass null for tangents and weights, so the flag and the neighbour have to be enough.
    int autoOn[4] = {1, 0, 0, 0};
    int neighbours[4] = {cylinder, -1, -1, -1};
    // The normal's angle to the cylinder's (along x on its ruling x = 1, z = 0) at the side v = 0.
    const auto angleToCylinder = [](int surface, double s) {
        const HostPoint3D n = get_surface_normal_at_parameter(surface, s, 0.0);
        // The absolute value makes the orientation of the normal irrelevant: (−1, 0, 0) gives 0
        // and (0.6, 0, 0.8) gives 0.93 rad. atan2 stays accurate for tiny angles, which the bound
        // of 1e-9 on the patch needs; an arc cosine would round them away.
        return std::atan2(std::hypot(n.y, n.z), std::abs(n.x));
    };
    const int plain = create_coons_patch_surface(sides.data(), 1e-6, 0, 4);
    double plainWorst = 0.0;
    for (int k = 1; k < 40; ++k) {
        plainWorst = std::max(plainWorst, angleToCylinder(plain, k / 40.0));
    }
    ASSERT_GT(plainWorst, 1e-2);
    for (int continuity : {1, 2}) {
        SCOPED_TRACE(continuity);
        const int patch = create_coons_patch_surface_with_constraints(
            sides.data(), 1e-6, continuity, 4, nullptr, nullptr, autoOn, neighbours, nullptr, nullptr, nullptr,
            continuity == 2 ? autoOn : nullptr, continuity == 2 ? neighbours : nullptr);
        ASSERT_GT(patch, 0) << tolvane_test::lastError();
        double g1t[12], g1w[4], g2v[8], g2d[24], g2w[4];
        int g1a[4] = {}, g2a[4] = {};
        ASSERT_EQ(get_coons_patch_constraints(patch, g1t, g1w, g1a, g2v, g2d, g2w, g2a), 1);
        EXPECT_EQ(g1a[0], 1);
        EXPECT_EQ(g2a[0], continuity == 2 ? 1 : 0);
        const int form = convert_surface_to_bspline(patch);
        ASSERT_GT(form, 0) << tolvane_test::lastError();
        double worstDistance = 0.0, worstPatchAngle = 0.0, worstFormAngle = 0.0;
        for (int i = 0; i <= 40; ++i) {
            const double u = i / 40.0;
            for (int j = 0; j <= 40; ++j) {
                const HostPoint3D p = evaluate_surface_at_parameter(patch, u, j / 40.0);
                const HostPoint3D q = evaluate_surface_at_parameter(form, u, j / 40.0);
                worstDistance = std::max(worstDistance, std::hypot(p.x - q.x, p.y - q.y, p.z - q.z));
            }
            worstPatchAngle = std::max(worstPatchAngle, angleToCylinder(patch, u));
            worstFormAngle = std::max(worstFormAngle, angleToCylinder(form, u));
        }
        // The patch itself meets the cylinder to rounding, while its converted form is an
        // approximation and is held to 1e-4 in distance and in angle.
        EXPECT_LT(worstPatchAngle, 1e-9);
        EXPECT_LE(worstDistance, 1e-4);
        // The form carries the patch's tangency, not the plain patch's crease.
        EXPECT_LE(worstFormAngle, 1e-4);
    }
    // A G0 patch would not use what it extracted: that is refused, not stored as the plain patch.
    EXPECT_EQ(create_coons_patch_surface_with_constraints(sides.data(), 1e-6, 0, 4, nullptr, nullptr, autoOn, neighbours,
                                                          nullptr, nullptr, nullptr, nullptr, nullptr),
              -1);
    // The same rule one step up: extracting curvature needs continuity 2, so asking for it on a G1
    // patch is refused at creation.
    EXPECT_EQ(create_coons_patch_surface_with_constraints(sides.data(), 1e-6, 1, 4, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr, nullptr, nullptr, autoOn, neighbours),
              -1);
}

TEST_F(CoonsApi, RefusesBadInput)
{
    std::vector<int> sides = besideCylinder();
    const int patch = create_coons_patch_surface(sides.data(), 1e-6, 1, 4);
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    std::vector<int> unknown = {sides[0], sides[1], 99999, sides[3]};
    std::vector<int> swapped = {sides[1], sides[0], sides[2], sides[3]};
    double tangent[3] = {0, 0, 1};
    double nanTangent[3] = {0, std::nan(""), 1};
    double values[2] = {0, 0};
    double directions[6] = {};
    char report[64];
    double g1Tangents[12] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    // The NaN sits in the tangent of side 1, whose weight is 0, so a bad value is refused even on
    // a side that has no weight.
    double nanTangents[12] = {0, 0, 1, std::nan(""), 0, 1, 0, 0, 1, 0, 0, 1};
    double g1Weights[4] = {1, 0, 0, 0};
    int autoOn[4] = {1, 0, 0, 0};
    int unknownNeighbours[4] = {4242, -1, -1, -1};
    // Each row holds a name, a call and the code expected. The codes depend on the function:
    // corners that do not meet give −4 on creation, and a plane gives −7 when asked for patch
    // properties but −1 when asked for its corner gap or given a G2 constraint. Results that are
    // not integers are cast, so that one table can hold them.
    tolvane_test::expectAllRejected({
        {"null curves", [&] { return create_coons_patch_surface(nullptr, 1e-6, 0, 4); }, -1},
        {"zero tolerance", [&] { return create_coons_patch_surface(sides.data(), 0.0, 0, 4); }, -1},
        {"NaN tolerance", [&] { return create_coons_patch_surface(sides.data(), std::nan(""), 0, 4); }, -1},
        {"level 11", [&] { return create_coons_patch_surface(sides.data(), 1e-6, 0, 11); }, -1},
        {"continuity 3", [&] { return create_coons_patch_surface(sides.data(), 1e-6, 3, 4); }, -1},
        {"unknown curve", [&] { return create_coons_patch_surface(unknown.data(), 1e-6, 0, 4); }, -1},
        {"corners apart", [&] { return create_coons_patch_surface(swapped.data(), 1e-6, 0, 4); }, -4},
        {"validate without buffer", [&] { return validate_coons_patch_curves(sides.data(), 1e-6, nullptr, 8); }, -1},
        {"validate unknown curve", [&] { return validate_coons_patch_curves(unknown.data(), 1e-6, report, 64); }, -1},
        {"properties of a plane", [&] { int h[4]; double t; int c, l; return get_coons_patch_properties(plane, h, &t, &c, &l); }, -7},
        {"properties of nothing", [&] { int h[4]; double t; int c, l; return get_coons_patch_properties(4242, h, &t, &c, &l); }, -1},
        {"gap of a plane", [&] { return static_cast<long long>(get_coons_patch_max_corner_gap(plane)); }, -1},
        {"fairness of nothing", [&] { return static_cast<long long>(compute_coons_patch_fairness(4242)); }, -1},
        {"boundary 4", [&] { return set_coons_patch_g1_constraint(patch, 4, tangent, 1.0, 0, -1); }, -1},
        {"weight 1.5", [&] { return set_coons_patch_g1_constraint(patch, 0, tangent, 1.5, 0, -1); }, -1},
        {"NaN tangent", [&] { return set_coons_patch_g1_constraint(patch, 0, nanTangent, 1.0, 0, -1); }, -1},
        {"unknown neighbour", [&] { return set_coons_patch_g1_constraint(patch, 0, tangent, 1.0, 1, 4242); }, -1},
        {"null curvature", [&] { return set_coons_patch_g2_constraint(patch, 0, nullptr, directions, 1.0, 0, -1); }, -1},
        {"G2 on a plane", [&] { return set_coons_patch_g2_constraint(plane, 0, values, directions, 1.0, 0, -1); }, -1},
        {"constraints of a curve handle", [&] { return get_coons_patch_constraints(sides[0], nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, -1},
        {"constrained with an unknown neighbour", [&] { return create_coons_patch_surface_with_constraints(sides.data(), 1e-6, 1, 4, g1Tangents, g1Weights, autoOn, unknownNeighbours, nullptr, nullptr, nullptr, nullptr, nullptr); }, -1},
        {"constrained with a NaN tangent", [&] { return create_coons_patch_surface_with_constraints(sides.data(), 1e-6, 1, 4, nanTangents, g1Weights, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, -1},
        {"constrained with corners apart", [&] { return create_coons_patch_surface_with_constraints(swapped.data(), 1e-6, 1, 4, g1Tangents, g1Weights, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, -4},
        {"extraction from nothing", [&] { return enable_coons_patch_auto_constraint_extraction(patch, 0, 4242, 1, 0); }, -1},
    });
}

} // namespace
