/*
 * Checks ruled surfaces, which blend two boundary curves with an optional twist and reversal, and
 * lofts through several sections. Small factories return the boundary curves as owning pointers
 * that the surfaces consume, so a test that also needs a curve for comparison builds it a second
 * time. The curves differ in degree, knots and parameter interval, which brings the mapping
 * between intervals into play. Expected values are either points worked out by hand or a second
 * surface compared through largestDeviation, with a parameter map where the two run differently.
 */
#include "construction/loft_surface.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"
#include "construction/ruled_surface.h"

#include "surface_difference_checks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <memory>
#include <numbers>

namespace orn::geometry {
namespace {

using surface_checks::largestDeviation;
constexpr double kPi = std::numbers::pi;

std::unique_ptr<Curve> line(const Point3D& a, const Point3D& b) { return std::make_unique<LineCurve>(a, b); }

std::unique_ptr<Curve> circle(double z, double radius)
{
    // The angles 0 and 2π close the circle, but the curve parameter covers that turn from 0 to 1,
    // which is why the coaxial test can step round it in i/64.
    return std::make_unique<CircleCurve>(Point3D(0, 0, z), radius, Vector3D::unitZ(), 0.0, 2.0 * kPi);
}

// A cubic over [2, 5] with a double interior knot.
std::unique_ptr<Curve> cubic()
{
    const std::vector<Point3D> points = {{0, 0, 0},      {1, 0.5, 0.2}, {2, -0.3, 0.1},
                                         {3, 0.4, -0.2}, {4, 0, 0.3},   {5, 0.2, 0}};
    // Six points of degree 3 take 6 + 3 + 1 = 10 knots. The fourfold end knots make the curve
    // start at its first point and end at its last.
    return std::make_unique<BSplineCurve>(points, std::vector<double>{2, 2, 2, 2, 3, 3, 5, 5, 5, 5}, 3);
}

// A quadratic over [0, 1].
std::unique_ptr<Curve> quadratic()
{
    const std::vector<Point3D> points = {{0, 2, 1}, {1.5, 3, 1.5}, {3, 2.5, 0.5}, {5, 3, 1}};
    // The interior knot 0.4 has no partner in the cubic, whose double knot at 3 lands at (3 - 2) /
    // 3 = 1/3 when its interval is mapped to [0, 1]. Pairing the two therefore exercises unlike
    // knot vectors.
    return std::make_unique<BSplineCurve>(points, std::vector<double>{0, 0, 0, 0.4, 1, 1, 1}, 2);
}

TEST(RuledSurface, PassesThroughBothCurves)
{
    const RuledSurface s(cubic(), quadratic());
    const auto first = cubic();
    const auto second = quadratic();
    const ParameterDomain d = s.getParameterDomain();
    // The surface takes its u interval from the first curve, unchanged, so it is [2, 5] and not
    // [0, 1].
    EXPECT_EQ(d.uMin, 2.0);
    EXPECT_EQ(d.uMax, 5.0);
    for (int i = 0; i <= 12; ++i) {
        // Thirteen samples include both ends and, at i = 4, u = 3, the double knot of the cubic.
        const double u = 2.0 + 3.0 * i / 12.0;
        EXPECT_LT(s.evaluate(u, 0.0).distanceTo(first->evaluate(u)), 1e-14);
        // The second curve runs over its own interval, mapped linearly from the first's.
        EXPECT_LT(s.evaluate(u, 1.0).distanceTo(second->evaluate((u - 2.0) / 3.0)), 1e-14);
    }
    surface_checks::expectDerivativesMatchDifferences(s, 1e-8, "ruled");
}

TEST(RuledSurface, ParallelLinesAndReversedDirection)
{
    const RuledSurface s(line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 0}));
    EXPECT_LT(s.evaluate(0.5, 0.5).distanceTo(Point3D(0.5, 0.5, 0)), 1e-15);
    // The u direction is +x and the v direction +y, so the normal u × v must be +z and not its
    // opposite.
    EXPECT_LT((s.getNormal(0.5, 0.5) - Vector3D::unitZ()).magnitude(), 1e-15);
    EXPECT_LT((s.getNormal(0.0, 0.0) - Vector3D::unitZ()).magnitude(), 1e-15) << "exact derivatives at the edge too";
    EXPECT_TRUE(s.isFlat());
    EXPECT_TRUE(s.isDevelopable());
    EXPECT_EQ(s.computeRulingDeviation(), 0.0);

    const RuledSurface reversed(line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 0}), 0.0, true, true);
    // With the flags set, v runs from the second line to the first: v = 0.25 gives y = 1 - 0.25 =
    // 0.75.
    EXPECT_LT(reversed.evaluate(0.5, 0.25).distanceTo(Point3D(0.5, 0.75, 0)), 1e-15);
    surface_checks::expectDerivativesMatchDifferences(reversed, 1e-8, "reversed ruled");
}

TEST(RuledSurface, TwistTurnsAboutTheSurfacesOwnAxis)
{
    // Two segments whose midpoints lie on the z axis: the twist turns the second about that axis,
    // so the rulings' midpoints stay on it.
    const RuledSurface s(line({-1, 0, 0}, {1, 0, 0}), line({-1, 0, 2}, {1, 0, 2}), kPi / 2.0);
    // At v = 1 the full quarter turn applies: (-1, 0, 2) goes to (0, -1, 2), and below (1, 0, 2)
    // goes to (0, 1, 2). This also fixes the sense of rotation as counter-clockwise seen from +z.
    EXPECT_LT(s.evaluate(0.0, 1.0).distanceTo(Point3D(0, -1, 2)), 1e-14);
    EXPECT_LT(s.evaluate(1.0, 1.0).distanceTo(Point3D(0, 1, 2)), 1e-14);
    for (int j = 0; j <= 8; ++j) {
        const double v = j / 8.0;
        EXPECT_LT(s.evaluate(0.5, v).distanceTo(Point3D(0, 0, 2 * v)), 1e-14) << v;
    }
    // Half-way the second point has turned by π/4 before the blend.
    const double c = std::cos(kPi / 4.0);
    // The turn grows with v and comes before the averaging: (1, 0, 2) turned by π/4 is (c, c, 2),
    // and its mean with (1, 0, 0) is (0.854, 0.354, 1). Blending first and turning the result
    // would give a different point.
    EXPECT_LT(s.evaluate(1.0, 0.5).distanceTo(Point3D(0.5 * (1.0 + c), 0.5 * c, 1.0)), 1e-14);
    surface_checks::expectDerivativesMatchDifferences(s, 1e-8, "twisted ruled");
    // Under twist a line of constant u bends away from the chord between its ends, so the
    // deviation is clearly above zero.
    EXPECT_GT(s.computeRulingDeviation(), 0.1);
    const BoundingBox box = s.getBoundingBox();
    for (int i = 0; i <= 20; ++i) {
        for (int j = 0; j <= 20; ++j) {
            // Both input segments lie in the plane y = 0, yet the twisted surface reaches y = ±1
            // at v = 1. A box taken from the untwisted curves alone would miss those points.
            EXPECT_TRUE(box.contains(s.evaluate(i / 20.0, j / 20.0), ToleranceContext())) << "twisted points included";
        }
    }
    EXPECT_FALSE(s.isDevelopable());

    // Far from the origin and tilted, the twist still turns about the surface's own axis.
    const Transform3D away(Eigen::Matrix4d(
        Eigen::Affine3d(Eigen::Translation3d(10, -4, 7) * Eigen::AngleAxisd(0.8, Eigen::Vector3d(1, 1, 0).normalized()))
            .matrix()));
    const auto moved = s.transform(away);
    // A rotation followed by a translation preserves lengths and angles, so the twist survives and
    // the transform must return a surface.
    ASSERT_TRUE(moved);
    for (const auto& [u, v] : surface_checks::interiorParameters(s)) {
        EXPECT_LT(moved->evaluate(u, v).distanceTo(away.transform(s.evaluate(u, v))), 1e-12);
    }
    // Moving the finished surface and building one from moved end points must agree, which holds
    // only if the axis is derived from the curves and not fixed to the world z axis.
    const RuledSurface built(line(away.transform(Point3D(-1, 0, 0)), away.transform(Point3D(1, 0, 0))),
                             line(away.transform(Point3D(-1, 0, 2)), away.transform(Point3D(1, 0, 2))), kPi / 2.0);
    EXPECT_LT(largestDeviation(built, *moved), 1e-12);
    EXPECT_FALSE(s.transform(Transform3D::scaling(1, 2, 1))) << "a stretch does not keep the twist";
}

TEST(RuledSurface, CoaxialCirclesTwistAboutTheirAxis)
{
    const RuledSurface s(circle(0.0, 1.0), circle(2.0, 1.5), kPi / 3.0);
    for (int j = 0; j <= 8; ++j) {
        // Every section of the surface keeps its centre on the axis.
        const double v = j / 8.0;
        Eigen::Vector3d mean = Eigen::Vector3d::Zero();
        for (int i = 0; i < 64; ++i) {
            // Evenly spaced points on a circle average to its centre, so the mean isolates the
            // centre of the section whatever its radius or turn.
            mean += s.evaluate(i / 64.0, v).asVector() / 64.0;
        }
        EXPECT_LT((mean - Eigen::Vector3d(0, 0, 2 * v)).norm(), 1e-12) << v;
    }
    const auto second = circle(2.0, 1.5);
    // At v = 1 the blend leaves just the second curve, turned by the whole angle, here about z
    // because both centres lie on that axis.
    const Eigen::Vector3d turned =
        Eigen::AngleAxisd(kPi / 3.0, Eigen::Vector3d::UnitZ()) * second->evaluate(0.3).asVector();
    EXPECT_LT(s.evaluate(0.3, 1.0).distanceTo(Point3D(turned)), 1e-12);
}

TEST(RuledSurface, ReversalKeepsTheSurface)
{
    const RuledSurface s(cubic(), quadratic(), 0.4);
    EXPECT_LT(largestDeviation(*s.reverseV(), s, [](double u, double v) { return std::make_pair(u, 1.0 - v); }), 1e-14);
    // Reversing u on [2, 5] maps u to 2 + 5 - u, so u = 3 is compared with u = 4.
    EXPECT_LT(largestDeviation(*s.reverseU(), s, [](double u, double v) { return std::make_pair(7.0 - u, v); }), 1e-12);
    EXPECT_FALSE(s.swapUV());
    EXPECT_FALSE(s.trim(2.5, 0.0, 4.0, 1.0)) << "a twisted surface depends on the whole curves";

    const RuledSurface plain(cubic(), quadratic());
    const auto piece = plain.trim(2.5, 0.0, 4.0, 1.0);
    ASSERT_TRUE(piece);
    // No parameter map is given: the trimmed piece keeps the u values 2.5 to 4 of the whole
    // surface instead of starting again from 0.
    EXPECT_LT(largestDeviation(*piece, plain), 1e-12);
    EXPECT_FALSE(plain.trim(2.5, 0.2, 4.0, 1.0)) << "v cannot be cut";
}

TEST(RuledSurface, ShapeTestsLookAtTheGeometry)
{
    // The directions (1, 0, 0) and (0, 1, -1) and the offset (0, 1, 1) between the start points
    // are linearly independent, so no plane holds both lines.
    const RuledSurface skew(line({0, 0, 0}, {1, 0, 0}), line({0, 1, 1}, {0, 2, 0}));
    EXPECT_FALSE(skew.isFlat()) << "skew lines span a saddle";
    EXPECT_FALSE(skew.isDevelopable());
    const RuledSurface cone(circle(0.0, 1.0), circle(3.0, 2.0));
    // The circles match parameter for parameter, so the rulings are generators of a cone and the
    // tangent plane stays the same along each of them.
    EXPECT_TRUE(cone.isDevelopable());
    EXPECT_FALSE(cone.isFlat());
}

TEST(RuledSurface, ConvertsToAnExactLoft)
{
    const RuledSurface s(cubic(), quadratic());
    const auto bspline = s.toBSpline();
    ASSERT_TRUE(bspline);
    // Untwisted rulings are straight, so degree 1 in v is enough to hold the surface exactly.
    EXPECT_EQ(bspline->getVDegree(), 1);
    EXPECT_LT(largestDeviation(s, *bspline), 1e-12);

    // The loft runs from the first curve to the second: reversed, its v runs the other way over the
    // same shape.
    const RuledSurface reversed(cubic(), quadratic(), 0.0, true, true);
    const auto loft = reversed.toLoftSurface();
    ASSERT_TRUE(loft);
    EXPECT_LT(largestDeviation(*loft, reversed, [](double u, double v) { return std::make_pair(u, 1.0 - v); }),
              1e-12);

    // Rational sections give a rational loft, which a polynomial B-spline cannot hold.
    const RuledSurface frustum(circle(0.0, 1.0), circle(3.0, 2.0));
    EXPECT_FALSE(frustum.toBSpline());
    const auto rationalLoft = frustum.toLoftSurface()->toNurbsSurface();
    for (const auto& [u, v] : surface_checks::interiorParameters(*rationalLoft)) {
        const Point3D p = rationalLoft->evaluate(u, v);
        // The radius grows linearly from 1 at z = 0 to 2 at z = 3, for example 1.5 at z = 1.5.
        // Testing it from the point's own z leaves the parametrisation out of the check.
        EXPECT_NEAR(std::hypot(p.x(), p.y()), 1.0 + p.z() / 3.0, 1e-12);
    }

    // A twisted ruled surface keeps its shape, reversed or not.
    const RuledSurface twisted(cubic(), quadratic(), 0.5);
    const auto twistedLoft = twisted.toLoftSurface();
    EXPECT_LT(largestDeviation(*twistedLoft, twisted), 1e-12);
    const RuledSurface twistedReversed(cubic(), quadratic(), 0.5, true, true);
    EXPECT_LT(largestDeviation(*twistedReversed.toLoftSurface(), twistedReversed,
                               [](double u, double v) { return std::make_pair(u, 1.0 - v); }),
              1e-12);
}

TEST(RuledSurface, RejectsMissingOrInvalidCurves)
{
    EXPECT_THROW(RuledSurface(cubic(), nullptr), std::invalid_argument);
    try {
        // A line whose end points coincide has no length. Comparing the message below shows that
        // the ruled surface itself turned it down, and FAIL reports the case where nothing is
        // thrown.
        RuledSurface(line({0, 0, 0}, {0, 0, 0}), cubic());
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid curves for ruled surface");
    }
    const auto simple = RuledSurface::createSimpleRuled(cubic(), quadratic());
    EXPECT_EQ(simple->getTwistAngle(), 0.0);
    EXPECT_TRUE(simple->hasUniformScaling());
    RuledSurface assigned(line({0, 0, 0}, {1, 0, 0}), line({0, 1, 0}, {1, 1, 0}));
    // The target starts with other curves and another u interval, so anything left over from them
    // after the assignment would show up as a deviation.
    assigned = *simple;
    EXPECT_LT(largestDeviation(assigned, *simple), 1e-15);
}

TEST(LoftSurface, LoftsExactlyThroughIncompatibleSections)
{
    std::vector<std::unique_ptr<Curve>> sections;
    sections.push_back(cubic());
    sections.push_back(quadratic());
    sections.push_back(line({0, 5, 0}, {5, 5, 1}));
    const auto first = cubic();
    const auto second = quadratic();
    const LineCurve third(Point3D(0, 5, 0), Point3D(5, 5, 1));
    for (const LoftMethod method : {LoftMethod::Linear, LoftMethod::Smooth}) {
        std::vector<std::unique_ptr<Curve>> copies;
        for (const auto& c : sections) {
            // A loft takes over the sections it is given, so both methods get clones and the
            // originals stay available for the next pass.
            copies.push_back(c->clone());
        }
        const LoftSurface loft(std::move(copies), LoftContinuity::G0, method, false, 0.0, 1.0);
        ASSERT_TRUE(loft.isValid());
        for (int i = 0; i <= 10; ++i) {
            const double u = 2.0 + 0.3 * i;
            // u follows the first section on [2, 5], while the other two are read at the mapped
            // value: u = 3.5 gives t = 0.5.
            const double t = (u - 2.0) / 3.0;
            EXPECT_LT(loft.evaluate(u, 0.0).distanceTo(first->evaluate(u)), 1e-12);
            // The middle section need not sit at v = 0.5, so its place is asked of the loft.
            EXPECT_LT(loft.evaluate(u, loft.getCurveParameter(1)).distanceTo(second->evaluate(t)), 1e-12);
            EXPECT_LT(loft.evaluate(u, 1.0).distanceTo(third.evaluate(t)), 1e-12);
        }
        // Three sections allow at most degree 2 across them, which the smooth method uses; the
        // linear one stays at 1.
        EXPECT_EQ(loft.toBSpline()->getVDegree(), method == LoftMethod::Linear ? 1 : 2);
    }
}

TEST(LoftSurface, SaysWhatItCannotBuild)
{
    // Builds a fresh pair on each call, since a loft consumes its sections.
    const auto two = [] {
        std::vector<std::unique_ptr<Curve>> sections;
        sections.push_back(cubic());
        sections.push_back(quadratic());
        return sections;
    };
    std::vector<std::unique_ptr<Curve>> one;
    one.push_back(cubic());
    try {
        LoftSurface(std::move(one), LoftContinuity::G0, LoftMethod::Linear, false, 0.0, 1.0);
        FAIL();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Invalid profile curves for loft surface");
    }
    // The same two sections are accepted just below, so the refusal comes from the arguments true
    // and 0.3.
    EXPECT_THROW(LoftSurface(two(), LoftContinuity::G0, LoftMethod::Linear, true, 0.3, 1.0), std::invalid_argument);
    const LoftSurface loft(two(), LoftContinuity::G0, LoftMethod::Linear, false, 0.0, 1.0);
    // Indices start at 0, so with two sections 2 is the first one out of range.
    EXPECT_THROW(loft.getProfileCurve(2), std::out_of_range);
    EXPECT_LT(largestDeviation(loft, *loft.reverseV(), [](double u, double v) { return std::make_pair(u, 1.0 - v); }),
              1e-12);
}

} // namespace
} // namespace orn::geometry
