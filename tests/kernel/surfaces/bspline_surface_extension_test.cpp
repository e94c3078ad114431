/*
 * Tests extend(distance, boundary, type), which lengthens a B-spline surface past one edge.
 * Boundaries 0 to 3 are uMin, uMax, vMin and vMax; types 0 to 2 are linear, natural and reflected.
 * Flat patches give control points and knots that can be worked out by hand, while the curved fan
 * and cylinder are probed on both sides of the old edge for normals, curvature and arc length. The
 * original part has to keep its parameters, so old and new surfaces are compared at the same u and
 * v. The last test covers the debug file, which depends on a global switch and the working
 * directory.
 */
#include "spline_surface_cases.h"

#include "foundation/debug_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <numbers>

namespace orn::geometry::testing {
namespace {

// (i, j, 0) for i, j = 0..3: a flat bicubic Bézier patch.
BSplineSurface flatPatch()
{
    // Evenly spaced control points give linear precision, S(u, v) = (3u, 3v, 0). The speed across
    // each edge is thus 3, and one unit of length takes 1/3 of parameter.
    Net net(4, std::vector<Point3D>(4));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            net[i][j] = Point3D(i, j, 0);
        }
    }
    return BSplineSurface::createClamped(net, 3, 3);
}

void expectKnots(const std::vector<double>& actual, const std::vector<double>& expected)
{
    // A failed ASSERT leaves only this helper, which keeps the loop from indexing past the shorter
    // vector; the calling test carries on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t k = 0; k < actual.size(); ++k) {
        EXPECT_NEAR(actual[k], expected[k], 1e-12) << "knot " << k;
    }
}

TEST(BSplineSurfaceExtension, RejectsBadArguments)
{
    const BSplineSurface s = flatPatch();
    // One argument is bad in each call: the distance in the first two, the boundary just below and
    // just above 0..3 in the next two, and the type just above 0..2 in the last.
    EXPECT_EQ(s.extend(0.0, 1, 0), nullptr);
    EXPECT_EQ(s.extend(-1.0, 1, 0), nullptr);
    EXPECT_EQ(s.extend(1.0, -1, 0), nullptr);
    EXPECT_EQ(s.extend(1.0, 4, 0), nullptr);
    EXPECT_EQ(s.extend(1.0, 1, 3), nullptr);
}

TEST(BSplineSurfaceExtension, LinearExtensionOfAFlatPatch)
{
    const BSplineSurface s = flatPatch();
    // Length 1 at speed 3 adds 1/3 of parameter, so the new end knot is 4/3. The added cubic span
    // brings three rows, 4 + 3 = 7, and shares row 3 with the patch through the triple knot at 1.
    // Its rows lie at x = 3 + 1/3, 3 + 2/3 and 4.
    const auto uMax = s.extend(1.0, 1, 0);
    ASSERT_TRUE(uMax);
    ASSERT_EQ(uMax->getUControlPointCount(), 7);
    EXPECT_EQ(uMax->getUDegree(), 3);
    const double third = 1.0 / 3.0;
    for (int j = 0; j < 4; ++j) {
        EXPECT_LT(uMax->getControlPoint(4, j).distanceTo(Point3D(3 + third, j, 0)), 1e-12);
        EXPECT_LT(uMax->getControlPoint(6, j).distanceTo(Point3D(4, j, 0)), 1e-12);
    }
    expectKnots(uMax->getUKnotVector(), {0, 0, 0, 0, 1, 1, 1, 4 * third, 4 * third, 4 * third, 4 * third});
    EXPECT_EQ(uMax->getVKnotVector(), s.getVKnotVector());

    // Growth at the start runs into negative parameters, down to -1/3, instead of shifting the old
    // knots. That is what keeps the patch at its own u values.
    const auto uMin = s.extend(1.0, 0, 0);
    ASSERT_TRUE(uMin);
    EXPECT_LT(uMin->getControlPoint(0, 2).distanceTo(Point3D(-1, 2, 0)), 1e-12);
    expectKnots(uMin->getUKnotVector(), {-third, -third, -third, -third, 0, 0, 0, 1, 1, 1, 1});

    // The same step across v: column 5 is the second of the three added columns, hence y = 3 +
    // 2/3, while the number of rows stays at 4.
    const auto vMax = s.extend(1.0, 3, 0);
    ASSERT_TRUE(vMax);
    EXPECT_EQ(vMax->getUControlPointCount(), 4);
    ASSERT_EQ(vMax->getVControlPointCount(), 7);
    EXPECT_LT(vMax->getControlPoint(2, 5).distanceTo(Point3D(2, 3 + 2 * third, 0)), 1e-12);
}

TEST(BSplineSurfaceExtension, NaturalExtensionRaisesToCubic)
{
    // Degree 2 in u over three spans and degree 3 in v. The result has to be cubic in u as well,
    // so the old spans are degree-raised, and the comparison confirms that this leaves their shape
    // alone.
    const BSplineSurface s(wavyNet(5, 4), {0, 0, 0, 0.4, 0.6, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 2, 3);
    const auto e = s.extend(0.5, 1, 1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->getUDegree(), 3);
    EXPECT_EQ(e->getVDegree(), 3);
    expectSameShape(s, *e, identityMap, 1e-11);
}

// Every boundary and every kind on a non-uniform surface: the original part is untouched, the
// extension starts at the boundary and lies beyond it.
TEST(BSplineSurfaceExtension, EveryBoundaryAndKindContinuesTheSurface)
{
    const BSplineSurface s(wavyNet(8, 6), kNonUniformU, kNonUniformV, 3, 2);
    const ParameterDomain d = s.getParameterDomain();
    for (int boundary = 0; boundary < 4; ++boundary) {
        for (int type = 0; type < 3; ++type) {
            SCOPED_TRACE(::testing::Message() << "boundary " << boundary << ", type " << type);
            const auto e = s.extend(0.4, boundary, type);
            ASSERT_TRUE(e);
            ASSERT_TRUE(e->isValid());
            expectSameShape(s, *e, identityMap, 1e-11);
            const ParameterDomain ed = e->getParameterDomain();
            const bool grewU = ed.uMin < d.uMin || ed.uMax > d.uMax;
            // Boundaries 0 and 1 may widen only the u range; for 2 and 3 the u range has to stay
            // as it was.
            EXPECT_EQ(grewU, boundary < 2);
            // Just beyond the boundary the surface stays close to it.
            const double t = 1e-6;
            // The fraction f first sets both parameters; the switch then replaces the one across
            // the edge, so f survives only as the position along it.
            for (double f : {0.2, 0.5, 0.9}) {
                double u = d.uMin + f * d.uLength();
                double v = d.vMin + f * d.vLength();
                double uOut = u;
                double vOut = v;
                switch (boundary) {
                case 0: u = d.uMin; uOut = u - t; break;
                case 1: u = d.uMax; uOut = u + t; break;
                case 2: v = d.vMin; vOut = v - t; break;
                default: v = d.vMax; vOut = v + t; break;
                }
                // Over a step of 1e-6 the bound of 1e-4 leaves room for any speed below 100, yet a
                // gap between the extension and the edge would exceed it.
                EXPECT_LT(e->evaluate(uOut, vOut).distanceTo(s.evaluate(u, v)), 1e-4);
            }
        }
    }
}

// A fan: radius 1 + 2u (spaced unevenly), angle 0.3 + 1.2v (spaced unevenly), lifted into a gentle
// dome; the cross-edge speed changes along every side.
BSplineSurface fanPatch()
{
    // The radii step by 0.4, 0.9 and 0.7 and the angles by 0.25, 0.55 and 0.4, so the parameter
    // speed at one end differs from that at the other. These are positions of control points; the
    // surface itself passes through the four corner ones only.
    const std::vector<double> radii = {1.0, 1.4, 2.3, 3.0};
    const std::vector<double> angles = {0.3, 0.55, 1.1, 1.5};
    Net net(4, std::vector<Point3D>(4));
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double r = radii[i];
            net[i][j] = Point3D(r * std::cos(angles[j]), r * std::sin(angles[j]), 0.15 * r * r - 0.1 * j * j);
        }
    }
    return BSplineSurface::createClamped(net, 3, 3);
}

// A quarter of a cylinder of radius 2 (u around, v along the axis), two cubic spans around.
BSplineSurface cylinderPatch()
{
    Net net(5, std::vector<Point3D>(4));
    // A cubic arc of angle a and radius r has handles of length (4/3) tan(a/4) r. Here a = π/4 and
    // r = 2, so the handle is 0.5304, which is the 4 * k used below.
    const double k = 0.5 * 4.0 / 3.0 * std::tan(std::numbers::pi / 16.0);
    const double angles[] = {0.0, std::numbers::pi / 4.0, std::numbers::pi / 2.0};
    std::vector<Point3D> around;
    for (int piece = 0; piece < 2; ++piece) {
        const double a0 = angles[piece];
        const double a1 = angles[piece + 1];
        const Point3D p0(2 * std::cos(a0), 2 * std::sin(a0), 0);
        const Point3D p1(2 * std::cos(a1), 2 * std::sin(a1), 0);
        const Vector3D t0(-std::sin(a0), std::cos(a0), 0);
        const Vector3D t1(-std::sin(a1), std::cos(a1), 0);
        // The first piece also adds the outgoing handle at its end, so the second has only its
        // incoming handle and end point left to add: 5 + 2 = 7 points. Equal handles either side
        // of the shared point make the joint C1.
        if (piece == 0) {
            around.push_back(p0);
            around.push_back(p0 + t0 * (4 * k));
        }
        around.push_back(p1 - t1 * (4 * k));
        around.push_back(p1);
        if (piece == 0) {
            around.push_back(p1 + t1 * (4 * k));
        }
    }
    // around: 7 points of two C1 cubic pieces; keep it as such with a double knot at 1/2.
    Net rows(7, std::vector<Point3D>(4));
    for (int i = 0; i < 7; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The heights 0, 0.5, 2 and 4.5 are uneven on purpose of speed: along v it rises from
            // 3 * 0.5 = 1.5 at the bottom to 3 * 2.5 = 7.5 at the top.
            rows[i][j] = around[i] + Vector3D(0, 0, 1.5 * j * j / 3.0);
        }
    }
    // With 0.5 three times in the knots, row 3 lies on the surface and each arc remains a Bézier
    // piece of its own. The count fits: 7 rows + degree 3 + 1 = 11 knots.
    return BSplineSurface(rows, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, 3, 3);
}

// What is compared on the two sides of an old edge. Both vectors are independent of the parameter
// speed, so a change of speed there does not count as a crease or a bend.
struct Probe {
    Eigen::Vector3d normal;
    Eigen::Vector3d bend; // curvature vector of the cross-edge iso-curve
};

// Normal and iso-curve curvature at (across, along) with the cross-edge direction as given.
Probe probe(const BSplineSurface& s, double across, double along, bool uAcross)
{
    // The arguments swap with the direction, since evaluation takes u first whichever parameter
    // runs across the edge.
    const SurfaceEvaluation e = uAcross ? s.evaluateDerivatives(across, along, 2) : s.evaluateDerivatives(along, across, 2);
    const Eigen::Vector3d d1 = (uAcross ? e.du : e.dv).asVector();
    const Eigen::Vector3d d2 = (uAcross ? e.duu : e.dvv).asVector();
    const Eigen::Vector3d t = d1.normalized();
    // The part of the second derivative along the tangent is only a change of speed and is
    // removed. On a circle of radius 2 run at speed 3, the remainder is 9/2, and dividing by 3²
    // gives 1/2, the curvature. The normal keeps the order du × dv for both directions, so its
    // sign is comparable. Both derivatives must be nonzero and not parallel.
    return {e.du.asVector().cross(e.dv.asVector()).normalized(), (d2 - t * d2.dot(t)) / d1.squaredNorm()};
}

// Arc length of the iso-curve across the edge between two parameters, by the trapezoid rule on
// a fine grid.
double crossLength(const BSplineSurface& s, double from, double to, double along, bool uAcross)
{
    constexpr int steps = 4000;
    double length = 0.0;
    Point3D previous = uAcross ? s.evaluate(from, along) : s.evaluate(along, from);
    for (int k = 1; k <= steps; ++k) {
        // The step is signed, so the walk also works towards a smaller parameter, as at boundaries
        // 0 and 2. Chords fall slightly short of the arc: for a quarter circle in 4000 steps by
        // about 6e-9 of its length.
        const double x = from + (to - from) * k / steps;
        const Point3D p = uAcross ? s.evaluate(x, along) : s.evaluate(along, x);
        length += p.distanceTo(previous);
        previous = p;
    }
    return length;
}

// Every side of a fan and a cylinder patch, every kind: no crease along the whole old edge, the
// asked arc length reached everywhere along it, and the iso-curves' curvature carried on
// (natural), dropped (linear) or mirrored (reflected).
TEST(BSplineSurfaceExtension, ExtensionsAreSmoothAndReachTheDistanceAlongTheWholeEdge)
{
    const struct {
        const char* name;
        BSplineSurface surface;
        double distance;
    } cases[] = {{"fan", fanPatch(), 2.0}, {"cylinder", cylinderPatch(), 1.5}};
    for (const auto& c : cases) {
        const ParameterDomain d = c.surface.getParameterDomain();
        for (int boundary = 0; boundary < 4; ++boundary) {
            for (int type = 0; type < 3; ++type) {
                SCOPED_TRACE(::testing::Message() << c.name << ", boundary " << boundary << ", type " << type);
                const auto e = c.surface.extend(c.distance, boundary, type);
                ASSERT_TRUE(e);
                expectSameShape(c.surface, *e, identityMap, 1e-11);
                const bool uAcross = boundary < 2;
                // Even boundaries are the start of their parameter, odd ones its end.
                const bool atStart = boundary % 2 == 0;
                const ParameterDomain ed = e->getParameterDomain();
                const double edge = uAcross ? (atStart ? d.uMin : d.uMax) : (atStart ? d.vMin : d.vMax);
                const double far = uAcross ? (atStart ? ed.uMin : ed.uMax) : (atStart ? ed.vMin : ed.vMax);
                const double alongMin = uAcross ? d.vMin : d.uMin;
                const double alongMax = uAcross ? d.vMax : d.uMax;
                // The sign follows far - edge, so edge + step always lies in the added part.
                // Evaluated at the edge itself, the extended surface could not show which side of
                // the joint it answers for.
                const double step = 1e-8 * (far - edge);
                double worstCrease = 0.0;
                double worstReach = 0.0;
                double worstBend = 0.0;
                for (int k = 0; k <= 60; ++k) {
                    const double along = alongMin + (alongMax - alongMin) * k / 60.0;
                    const Probe inside = probe(c.surface, edge, along, uAcross);
                    const Probe outside = probe(*e, edge + step, along, uAcross);
                    // Rounding can lift the dot product just above 1, where acos returns NaN.
                    // std::max would then keep the earlier worst value and the sample would go
                    // uncounted, hence the clamp.
                    worstCrease = std::max(worstCrease, std::acos(std::min(1.0, inside.normal.dot(outside.normal))));
                    worstReach = std::max(worstReach, std::abs(crossLength(*e, edge, far, along, uAcross) - c.distance));
                    // The factor on the inner curvature for each kind. Across the cylinder's u
                    // edges the bend has length about 1/2, so outside it should be 0 (linear), the
                    // same vector (natural) or its opposite (reflected).
                    const double carried = type == 0 ? 0.0 : (type == 1 ? 1.0 : -1.0);
                    worstBend = std::max(worstBend, (outside.bend - carried * inside.bend).norm());
                }
                EXPECT_LT(worstCrease, 1e-5) << "radians";
                EXPECT_LT(worstReach, 2e-6 * c.distance);
                EXPECT_LT(worstBend, 1e-4);
            }
        }
    }
}

// The linear kind ends on the straight line along the surface's own cross-edge tangent.
TEST(BSplineSurfaceExtension, LinearExtensionEndsOnTheTangentLine)
{
    const BSplineSurface s = fanPatch();
    const ParameterDomain d = s.getParameterDomain();
    const auto e = s.extend(2.0, 3, 0);
    ASSERT_TRUE(e);
    const double far = e->getParameterDomain().vMax;
    for (double u : {0.0, 0.25, 0.5, 0.75, 1.0}) {
        const SurfaceEvaluation edge = s.evaluateDerivatives(u, d.vMax, 1);
        // Normalising dv makes the 2.0 a length in space, whatever the parameter speed at this u.
        const Point3D expected = edge.point + edge.dv.normalized() * 2.0;
        EXPECT_LT(e->evaluate(u, far).distanceTo(expected), 1e-6) << u;
    }
}

TEST(BSplineSurfaceExtension, DebugDumpOnlyWhenSwitchedOn)
{
    const auto previous = std::filesystem::current_path();
    const auto folder = std::filesystem::temp_directory_path() / "surface_extension_dump_test";
    std::filesystem::create_directories(folder);
    // The dump goes to the working directory, so the process is moved into a folder of its own
    // while the test runs.
    std::filesystem::current_path(folder);
    const auto dump = folder / "debug_extended_surface_G1_UMax.torvex";
    // A file left by an earlier run would make the check with output switched off fail.
    std::filesystem::remove(dump);
    const BSplineSurface s = flatPatch();

    ASSERT_TRUE(s.extend(1.0, 1, 1));
    EXPECT_FALSE(std::filesystem::exists(dump));
    foundation::setDebugOutputEnabled(true);
    ASSERT_TRUE(s.extend(1.0, 1, 1));
    // The switch is global, so it goes off again before the result is checked and later tests
    // write no files.
    foundation::setDebugOutputEnabled(false);
    EXPECT_TRUE(std::filesystem::exists(dump));

    // The old directory is restored first because some platforms refuse to remove the current one.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace orn::geometry::testing
