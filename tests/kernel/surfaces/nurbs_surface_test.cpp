/*
 * Checks rational spline surfaces against shapes with known answers and against surfaces rebuilt
 * from the same data. A quarter cylinder supplies closed-form points, derivatives and curvatures,
 * and deliberately malformed input shows how each query reports failure. Copies, assignments,
 * edits and transforms are compared bit for bit with fresh surfaces, since stale derived data
 * would show up there first. Parameter swaps and reversals are compared through a map between the
 * two parametrisations. The nets, varying weights, non-uniform knots and shape comparison come
 * from the shared case header.
 */
#include "spline_surface_cases.h"
#include "surfaces/control_net.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <span>
#include <stdexcept>

namespace orn::geometry::testing {
namespace {

constexpr double kRadius = 2.5;

// A quarter of a cylinder of radius kRadius around z, height 3: a rational quadratic arc in u,
// a line in v.
NurbsSurface quarterCylinder()
{
    // The middle weight is the cosine of half the arc's 90 degrees, which makes the rational
    // quadratic an exact circle. At u = 0.5 the x coordinate is 2.5 * 0.60355 / 0.85355 = 1.7678,
    // which is 2.5 * cos 45°.
    const double s = std::sqrt(0.5);
    Net net(3, std::vector<Point3D>(2));
    // The middle control point is the corner where the end tangents meet. It lies about 3.54 from
    // the axis, off the cylinder, and only its weight pulls the curve in to 2.5.
    const double ring[3][2] = {{kRadius, 0}, {kRadius, kRadius}, {0, kRadius}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 2; ++j) {
            net[i][j] = Point3D(ring[i][0], ring[i][1], 3.0 * j);
        }
    }
    // Rows of the net run along u, columns along v. Each knot vector must hold points + degree + 1
    // values: 3 + 2 + 1 = 6 in u and 2 + 1 + 1 = 4 in v.
    return NurbsSurface(net, {{1, 1}, {s, s}, {1, 1}}, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, 2, 1);
}

TEST(NurbsSurface, RationalEvaluationIsExactOnACylinder)
{
    const NurbsSurface c = quarterCylinder();
    ASSERT_TRUE(c.isValid());
    EXPECT_TRUE(c.isRational());
    for (int i = 0; i <= 20; ++i) {
        for (double v : {0.0, 0.4, 1.0}) {
            const SurfaceEvaluation e = c.evaluateDerivatives(i / 20.0, v, 2);
            ASSERT_TRUE(e.valid);
            EXPECT_NEAR(std::hypot(e.point.x(), e.point.y()), kRadius, 1e-12);
            EXPECT_NEAR(e.point.z(), 3.0 * v, 1e-12);
            // The u tangent is horizontal and perpendicular to the radius.
            EXPECT_NEAR(e.du.asVector().dot(Eigen::Vector3d(e.point.x(), e.point.y(), 0)), 0.0, 1e-12);
            // The height of 3 is covered while v goes from 0 to 1, so its rate is exactly 3.
            EXPECT_NEAR(e.dv.asVector().dot(Eigen::Vector3d(0, 0, 1)), 3.0, 1e-12);
            const double k = 1.0 / kRadius;
            // One principal curvature is 0 along the ruling, so the product vanishes and the mean
            // is half of 1 / 2.5, that is 0.2. Only its absolute value is tested here; the sign
            // depends on the normal and is pinned down after the loop.
            EXPECT_NEAR(c.getGaussianCurvature(i / 20.0, v), 0.0, 1e-12);
            EXPECT_NEAR(std::abs(c.getMeanCurvature(i / 20.0, v)), 0.5 * k, 1e-12);
        }
    }
    const auto [k1, k2] = c.getPrincipalCurvatures(0.3, 0.5);
    const auto [d1, d2] = c.getPrincipalDirections(0.3, 0.5);
    // du × dv points outwards: the circle bends away from it, the ruling not at all.
    EXPECT_NEAR(k1, 0.0, 1e-12);
    // The larger value comes first, so 0 precedes -0.4, and the directions must follow the same
    // order: first the ruling, then the circle.
    EXPECT_NEAR(k2, -1.0 / kRadius, 1e-12);
    // A principal direction is defined only up to its sign, hence the absolute value.
    EXPECT_NEAR(std::abs(d1.dot(Vector3D::unitZ())), 1.0, 1e-12);
    EXPECT_NEAR(d2.dot(Vector3D::unitZ()), 0.0, 1e-12);
}

TEST(NurbsSurface, ValidityIsCheckedButConstructionAcceptsAnything)
{
    // k2 fits two points of degree 1 and k3 three points of degree 2, so the first surface below
    // is well formed and each later one breaks a single condition.
    const std::vector<double> k2 = {0, 0, 1, 1};
    const std::vector<double> k3 = {0, 0, 0, 1, 1, 1};
    EXPECT_TRUE(NurbsSurface(wavyNet(2, 3), {{1, 1, 1}, {1, 1, 1}}, k2, k3, 1, 2).isValid());
    // Weight rows of two do not match net rows of three; the next two surfaces have the right
    // shape but hold a zero and a negative weight.
    EXPECT_FALSE(NurbsSurface(wavyNet(2, 3), {{1, 1}, {1, 1}}, k2, k3, 1, 2).isValid());
    EXPECT_FALSE(NurbsSurface(wavyNet(2, 3), {{1, 1, 1}, {1, 0, 1}}, k2, k3, 1, 2).isValid());
    EXPECT_FALSE(NurbsSurface(wavyNet(2, 3), {{1, 1, 1}, {1, -2, 1}}, k2, k3, 1, 2).isValid());
    // Three points of degree 2 need six knots in v, and this vector has five.
    const NurbsSurface shortKnots(wavyNet(2, 3), {{1, 1, 1}, {1, 1, 1}}, k2, {0, 0, 0, 1, 1}, 1, 2);
    EXPECT_FALSE(shortKnots.isValid());
    // An invalid surface says so instead of pretending.
    EXPECT_EQ(shortKnots.evaluate(0.5, 0.5).distanceTo(Point3D::origin()), 0.0);
    // Each kind of query has its own failure signal: a point query gives the origin, derivatives
    // clear their flag, operations that build a surface return null, and the closest-point search
    // throws.
    EXPECT_FALSE(shortKnots.evaluateDerivatives(0.5, 0.5, 1).valid);
    EXPECT_EQ(shortKnots.insertUKnot(0.5, 1), nullptr);
    EXPECT_EQ(shortKnots.swapUV(), nullptr);
    EXPECT_THROW(shortKnots.getClosestParameter(Point3D()), std::runtime_error);
}

// A surface keeps the homogeneous points and knot reciprocals of its own net beside it: a copy, an
// assignment, an edited control point and a transform must each evaluate (points, derivatives and
// grids) to the bits of a surface built afresh from the same data.
TEST(NurbsSurface, CopiesAndEditsEvaluateAsSurfacesBuiltFromTheirData)
{
    Net net = wavyNet(8, 6);
    const auto weights = varyingWeights(8, 6);
    // Compares with exact equality, not a tolerance, because both surfaces should do the same
    // arithmetic on the same data. A failed ASSERT leaves only this lambda, so later comparisons
    // in the test still run.
    const auto expectSame = [&](const NurbsSurface& surface, const NurbsSurface& fresh) {
        const std::vector<double> us = {-1.0, -0.3, 0.2, 0.45, 0.7, 1.1, 2.5};
        const std::vector<double> vs = {0.0, 0.5, 0.8, 2.4, 3.3, 4.0};
        for (double u : us)
            for (double v : vs) {
                ASSERT_EQ(surface.evaluate(u, v).asVector(), fresh.evaluate(u, v).asVector()) << u << ", " << v;
                const SurfaceEvaluation a = surface.evaluateDerivatives(u, v, 2);
                const SurfaceEvaluation b = fresh.evaluateDerivatives(u, v, 2);
                ASSERT_EQ(a.du.asVector(), b.du.asVector()) << u << ", " << v;
                ASSERT_EQ(a.duv.asVector(), b.duv.asVector()) << u << ", " << v;
                ASSERT_EQ(a.dvv.asVector(), b.dvv.asVector()) << u << ", " << v;
            }
        // The callback receives one row at a time: i picks the u value and the spans run over vs.
        // Rows are held against single-point queries on the fresh surface, which ties the grid
        // path to the pointwise path.
        surface.evaluateGrid(us, vs, true, [&](std::size_t i, std::span<const Point3D> points,
                                               std::span<const Vector3D> normals) {
            for (std::size_t j = 0; j < vs.size(); ++j) {
                ASSERT_EQ(points[j].asVector(), fresh.evaluate(us[i], vs[j]).asVector());
                ASSERT_EQ(normals[j].asVector(), fresh.getNormal(us[i], vs[j]).asVector());
            }
        });
    };
    // Held on the heap so that it can be destroyed before its copies are evaluated.
    auto source = std::make_unique<NurbsSurface>(net, weights, kNonUniformU, kNonUniformV, 3, 2);
    NurbsSurface copied(*source);
    // Starts with another net size and other degrees, so the assignment has to replace everything,
    // including data derived from the old net.
    NurbsSurface assigned(wavyNet(4, 3), varyingWeights(4, 3), {0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 1, 2);
    assigned = *source;
    // Editing and then destroying the source exposes any copy that still shares its storage or
    // points into it.
    source->setControlPoint(1, 2, Point3D(5, -4, 8));
    source.reset();
    const NurbsSurface original(net, weights, kNonUniformU, kNonUniformV, 3, 2);
    expectSame(copied, original);
    expectSame(assigned, original);

    assigned.setControlPoint(2, 1, Point3D(2, 1, 6));
    // The same edit is made to the plain net, from which the reference surface is then built.
    net[2][1] = Point3D(2, 1, 6);
    expectSame(assigned, NurbsSurface(net, weights, kNonUniformU, kNonUniformV, 3, 2));

    const Transform3D shift = Transform3D::translation(Vector3D(1, -2, 0.5));
    copied.applyTransformToGeometry(shift);
    // The reference starts from a new wavyNet because net already carries the edit made to
    // assigned, which copied did not receive.
    expectSame(copied, NurbsSurface(transformNet(wavyNet(8, 6), shift), weights, kNonUniformU, kNonUniformV, 3, 2));
}

TEST(NurbsSurface, FactoriesWeightsAndSwap)
{
    const BSplineSurface b = BSplineSurface::createClamped(wavyNet(4, 4), 2, 3);
    NurbsSurface n = NurbsSurface::fromBSpline(b);
    EXPECT_TRUE(n.isValid());
    EXPECT_FALSE(n.isRational());
    expectSameShape(b, n, identityMap, 1e-14);
    // Indices outside the net yield the neutral weight 1 instead of failing.
    EXPECT_EQ(n.getWeight(-1, 0), 1.0);
    EXPECT_EQ(n.getWeight(0, 99), 1.0);
    // A single weight off by 1e-11 is enough to count as rational, so the test for equal weights
    // must be stricter than that.
    EXPECT_TRUE(NurbsSurface(n.getControlPoints(), {{1, 1, 1, 1 + 1e-11}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}},
                             b.getUKnotVector(), b.getVKnotVector(), 2, 3)
                    .isRational());

    // The second corner lies along y and the third along x, so the order is not a walk around the
    // patch. The centre is the mean of the four corners, and the one raised corner gives z = 1 / 4
    // = 0.25.
    const NurbsSurface patch = NurbsSurface::createBilinearPatch(Point3D(0, 0, 0), Point3D(0, 1, 0), Point3D(1, 0, 0),
                                                                 Point3D(1, 1, 1));
    EXPECT_TRUE(patch.isValid());
    const ParameterDomain d = patch.getParameterDomain();
    EXPECT_EQ(std::vector<double>({d.uMin, d.uMax, d.vMin, d.vMax}), std::vector<double>({0, 1, 0, 1}));
    EXPECT_LT(patch.evaluate(0.5, 0.5).distanceTo(Point3D(0.5, 0.5, 0.25)), 1e-15);

    // Counts and degrees differ between the directions, so a swap that exchanges only some of them
    // is noticed.
    const NurbsSurface small(wavyNet(2, 3), varyingWeights(2, 3), {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1}, 1, 2);
    const auto swapped = small.swapUV();
    const auto* s = dynamic_cast<const NurbsSurface*>(swapped.get());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getUControlPointCount(), 3);
    EXPECT_EQ(s->getVControlPointCount(), 2);
    EXPECT_EQ(s->getUDegree(), 2);
    EXPECT_EQ(s->getVDegree(), 1);
    // Weights must be transposed with their points: row 1, column 2 becomes row 2, column 1.
    EXPECT_EQ(s->getWeight(2, 1), small.getWeight(1, 2));
    // Swapping twice has to restore the original parametrisation.
    expectSameShape(small, *s->swapUV(), identityMap, 1e-15);
}

TEST(NurbsSurface, ReversalMirrorsKnotsAndKeepsWeightsWithTheirPoints)
{
    const NurbsSurface n(wavyNet(4, 3), varyingWeights(4, 3), {0, 0, 0, 0.2, 1, 1, 1}, {0, 0, 0, 1, 1, 1}, 2, 2);
    const auto r = n.reverseU();
    const auto* rn = dynamic_cast<const NurbsSurface*>(r.get());
    ASSERT_TRUE(rn);
    // Reversal sends a knot k to 1 - k and reverses the order. Index 3 is the middle of seven, so
    // 0.2 becomes 0.8 in the same place.
    EXPECT_NEAR(rn->getUKnotVector()[3], 0.8, 1e-15);
    EXPECT_NEAR(rn->getWeight(0, 1), n.getWeight(3, 1), 1e-15);
    // The map is its own inverse, since 1 - (1 - u) = u.
    expectSameShape(n, *rn, [](double u, double v) { return std::pair{1.0 - u, v}; });
}

} // namespace
} // namespace orn::geometry::testing
