/*
 * Checks surfaces made by carrying a profile curve along v: extrusions, revolutions and sweeps
 * guided by a path. A table of named factories feeds the parameterised tests, which cover
 * derivatives, domain, copying, closest parameter and bounding box for every kind. Separate tests
 * then pin down what is particular to one kind, such as rejected input, the normals of a cylinder,
 * and the effect of reversal, trimming and transforms. Shapes are often compared through a map
 * from the parameters of one surface to those of another, so the parameterisation is tested along
 * with the shape.
 */
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "surfaces/extrude_surface.h"
#include "surfaces/path_guided_sweep_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/revolve_surface.h"

#include "surface_difference_checks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace orn::geometry {
namespace {

using surface_checks::largestDeviation;
constexpr double kPi = std::numbers::pi;

// A non-planar cubic profile over the parameter interval [1, 4] with a double interior knot.
std::unique_ptr<Curve> wavyProfile()
{
    const std::vector<Point3D> points = {{1.0, 0.0, 0.0},  {1.4, 0.3, 0.5}, {1.1, -0.2, 1.0},
                                         {1.6, 0.1, 1.6},  {1.3, 0.4, 2.1}, {1.8, 0.0, 2.5}};
    // Six points of degree 3 need 6 + 3 + 1 = 10 knots. The double knot at 2 lowers the continuity
    // there to C1, so the second derivative may jump.
    return std::make_unique<BSplineCurve>(points, std::vector<double>{1, 1, 1, 1, 2, 2, 4, 4, 4, 4}, 3);
}

std::shared_ptr<Curve> curvedPath()
{
    const std::vector<Point3D> points = {{0, 0, 0}, {2, 1, 0.5}, {4, -1, 1.5}, {6, 2, 1}, {8, 0, 3}};
    return std::make_shared<BSplineCurve>(BSplineCurve::createClamped(points, 3));
}

// A valid line whose derivative evaluation reports failure.
class FailingLine : public LineCurve {
public:
    // The two points differ, so the line is valid and gets past the profile check in the surface
    // constructor, which refuses a line of zero length.
    FailingLine() : LineCurve(Point3D(1, 0, 0), Point3D(1, 0, 1)) {}
    // Keeps the failing type through a copy; without this override the inherited clone would run,
    // and the copy's derivatives could no longer be relied on to fail.
    std::unique_ptr<Curve> clone() const override { return std::make_unique<FailingLine>(); }
    CurveEvaluation evaluateDerivatives(double, int) const override { return {}; }
};

// make is a factory because gtest needs parameters it can copy, which a unique_ptr to a finished
// surface is not. It also gives each test a newly built surface.
struct SweepCase {
    std::string name;
    std::function<std::unique_ptr<Surface>()> make;
};

// gtest finds this overload by argument-dependent lookup and prints the name, not the raw bytes of
// the object, when a test fails.
void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }

std::vector<SweepCase> sweepCases()
{
    return {
        {"Extrude", [] { return std::make_unique<ExtrudeSurface>(wavyProfile(), Vector3D(0.3, -1.0, 0.4), 2.5); }},
        {"Revolve",
         [] {
             // The axis misses the origin and is not of unit length, and the angles span part of a
             // turn, 2.4 - 0.3 = 2.1 radians, so shortcuts that hold for a unit axis through the
             // origin would show.
             return std::make_unique<RevolveSurface>(wavyProfile(), Point3D(0.2, -0.5, 0.1), Vector3D(0.1, 0.2, 1.0),
                                                     0.3, 2.4);
         }},
        {"PathGuidedTwistedScaled",
         [] {
             auto profile =
                 std::make_unique<CircleCurve>(Point3D(0.2, 0.1, 0.0), 0.4, Vector3D::unitZ(), 0.0, 2.0 * kPi);
             return std::make_unique<PathGuidedSweepSurface>(std::move(profile), curvedPath(), 1.2, 1.5, 0.3, true,
                                                             true);
         }},
        {"PathGuidedUnaligned",
         [] {
             // Sets both flags opposite to the case above, and uses an open profile where that one
             // has a full circle.
             return std::make_unique<PathGuidedSweepSurface>(wavyProfile(), curvedPath(), -0.7, 0.8, 0.0, false, false);
         }},
    };
}

class SweepSurfaceTest : public ::testing::TestWithParam<SweepCase> {};

TEST_P(SweepSurfaceTest, DerivativesMatchCentralDifferences)
{
    const auto s = GetParam().make();
    ASSERT_TRUE(s->isValid());
    // The samples have to keep clear of the double knot at u = 2 in the wavy profile, where
    // differences of the first derivative would mix both sides. On [1, 4] they fall at 1.27, 2.11,
    // 2.74 and 3.73, with a step of 3e-5.
    surface_checks::expectDerivativesMatchDifferences(*s, 1e-8, GetParam().name);
}

TEST_P(SweepSurfaceTest, DomainFollowsTheProfileAndTheSweep)
{
    const auto s = GetParam().make();
    // The profile and the sweep transform are reached through SweepSurface; the assert stops the
    // test before a null pointer could be used.
    const auto* sweep = dynamic_cast<const SweepSurface*>(s.get());
    ASSERT_TRUE(sweep);
    const ParameterDomain d = s->getParameterDomain();
    const ParameterInterval profile = sweep->getProfileCurve()->getParameterInterval();
    EXPECT_EQ(d.uMin, profile.start);
    EXPECT_EQ(d.uMax, profile.end);
    // v is normalised to [0, 1] whatever the distance, angle or path, while u takes over the
    // interval of the profile unchanged.
    EXPECT_EQ(d.vMin, 0.0);
    EXPECT_EQ(d.vMax, 1.0);
    // At v = 0 the profile is carried by the start transform.
    const Transform3D start = sweep->getSweepTransform(0.0);
    const double u = d.uMin + 0.45 * d.uLength();
    EXPECT_LT(s->evaluate(u, 0.0).distanceTo(start.transform(sweep->getProfileCurve()->evaluate(u))), 1e-12);
    // The profile is tied to u and the sweep to v, so exchanging them is refused with a null
    // result.
    EXPECT_FALSE(s->swapUV());
}

TEST_P(SweepSurfaceTest, CloneAndClosestParameter)
{
    const auto s = GetParam().make();
    const auto copy = s->clone();
    EXPECT_LT(largestDeviation(*s, *copy), 1e-14);
    const ParameterDomain d = s->getParameterDomain();
    // At 0.4 of the domain u0 stays away from the seam of the circle profile, where u = 0 and u =
    // 2π name one point. That allows parameters to be compared directly below.
    const double u0 = d.uMin + 0.4 * d.uLength();
    const SurfaceEvaluation e = s->evaluateDerivatives(u0, 0.63, 1);
    const auto [u, v] = s->getClosestParameter(e.point + e.normal * 0.01);
    EXPECT_NEAR(u, u0, 1e-6);
    EXPECT_NEAR(v, 0.63, 1e-6);
}

TEST_P(SweepSurfaceTest, BoundingBoxEnclosesTheSurface)
{
    const auto s = GetParam().make();
    const BoundingBox box = s->getBoundingBox();
    const ParameterDomain d = s->getParameterDomain();
    for (int i = 0; i <= 60; ++i) {
        for (int j = 0; j <= 60; ++j) {
            // j / 60.0 is v itself because the domain of v is [0, 1]. Both loops include their
            // last index, so the edges and corners are tested too.
            const Point3D p = s->evaluate(d.uMin + d.uLength() * i / 60.0, j / 60.0);
            EXPECT_TRUE(box.contains(p, ToleranceContext())) << GetParam().name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, SweepSurfaceTest, ::testing::ValuesIn(sweepCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& p) { return p.param.name; });

TEST(ExtrudeSurface, ExtrusionOfALineIsAPlanePatch)
{
    // Only the direction of (0, 0, 2) counts, and the distance sets the height: the far edge lies
    // at z = 3 + 5 = 8, not at 3 + 2 * 5 = 13.
    const ExtrudeSurface extrusion(std::make_unique<LineCurve>(Point3D(1, 2, 3), Point3D(3, 2, 3)),
                                   Vector3D(0, 0, 2), 5.0);
    const PlaneSurface plane(Point3D(1, 2, 3), Vector3D::unitX(), Vector3D::unitZ(), 2.0, 5.0);
    // The extrusion runs over [0, 1] in both parameters and the plane over lengths 2 and 5, so
    // (0.5, 0.5) corresponds to (1, 2.5).
    EXPECT_LT(largestDeviation(extrusion, plane, [](double u, double v) { return std::make_pair(2.0 * u, 5.0 * v); }),
              1e-14);
    for (const auto& [u, v] : surface_checks::interiorParameters(extrusion)) {
        const SurfaceEvaluation e = extrusion.evaluateDerivatives(u, v, 2);
        EXPECT_LT((e.dv - Vector3D(0, 0, 5)).magnitude(), 1e-14) << "the exact v-derivative, distance included";
        EXPECT_LT((e.normal - plane.getNormal()).magnitude(), 1e-14);
    }
    EXPECT_DOUBLE_EQ(extrusion.getSweepLength(), 5.0);
    EXPECT_LT((extrusion.getSweepDirection(0.7) - Vector3D::unitZ()).magnitude(), 1e-15);
}

TEST(ExtrudeSurface, RejectsBadInput)
{
    // Builds a new line per call, because each surface takes ownership of its profile.
    const auto line = [] { return std::make_unique<LineCurve>(Point3D(), Point3D(1, 0, 0)); };
    // Returns the text so that a wrong message and a missing exception both show in the
    // comparison. An exception of another type is not caught here and fails the test.
    const auto message = [](const std::function<void()>& build) {
        try {
            build();
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("no exception");
    };
    EXPECT_EQ(message([&] { ExtrudeSurface(nullptr, Vector3D::unitZ(), 1.0); }), "Profile curve cannot be null");
    EXPECT_EQ(
        message([&] { ExtrudeSurface(std::make_unique<LineCurve>(Point3D(), Point3D()), Vector3D::unitZ(), 1.0); }),
        "Profile curve is not valid");
    // A length of 5e-11 is treated as zero although the vector has a direction.
    EXPECT_EQ(message([&] { ExtrudeSurface(line(), Vector3D(0, 0, 5e-11), 1.0); }),
              "Extrude direction vector cannot be zero");
    // A short direction is a direction all the same: the distance gives the length.
    EXPECT_NEAR(ExtrudeSurface(line(), Vector3D(0, 0, 5e-5), 1.0).evaluate(0.5, 1.0).z(), 1.0, 1e-15);
    EXPECT_EQ(message([&] { ExtrudeSurface(line(), Vector3D::unitZ(), 0.0); }), "Extrude distance must be positive");
    EXPECT_EQ(message([&] { ExtrudeSurface(line(), Vector3D::unitZ(), -1.0); }), "Extrude distance must be positive");
}

TEST(ExtrudeSurface, ReversalTrimAndAffineTransformKeepTheShape)
{
    const ExtrudeSurface s(wavyProfile(), Vector3D(0.3, -1.0, 0.4), 2.5);
    // The mirrored u is 1 + 4 - u, from the profile interval [1, 4].
    EXPECT_LT(largestDeviation(*s.reverseU(), s, [](double u, double v) { return std::make_pair(5.0 - u, v); }), 1e-12);
    EXPECT_LT(largestDeviation(*s.reverseV(), s, [](double u, double v) { return std::make_pair(u, 1.0 - v); }), 1e-12);
    // Trimming keeps the values of u but stretches v back to [0, 1]: v = 0.5 on the piece is 0.2 +
    // 0.4 * 0.5 = 0.4 on s.
    const auto piece = s.trim(1.5, 0.2, 3.0, 0.6);
    ASSERT_TRUE(piece);
    EXPECT_LT(largestDeviation(*piece, s, [](double u, double v) { return std::make_pair(u, 0.2 + 0.4 * v); }), 1e-12);

    // Row by row this is x' = x + 0.5y + 1, y' = 2y - 1, z' = 0.5z + 3. Parallel segments of equal
    // length stay so under it, which is why the result can be an extrusion with the same
    // parameters.
    const Transform3D shear(1, 0.5, 0, 1, 0, 2, 0, -1, 0, 0, 0.5, 3, 0, 0, 0, 1);
    const auto moved = s.transform(shear);
    ASSERT_TRUE(moved) << "an extrusion follows every affine transform";
    for (const auto& [u, v] : surface_checks::interiorParameters(s)) {
        EXPECT_LT(moved->evaluate(u, v).distanceTo(shear.transform(s.evaluate(u, v))), 1e-12);
    }
}

TEST(RevolveSurface, NormalsAreRightOnEveryMeridian)
{
    // A line parallel to the axis revolves into a cylinder: the normal is radial everywhere.
    const Point3D axisPoint(1.0, -2.0, 0.5);
    const Vector3D axis = Vector3D(0.2, 0.3, 1.0).normalized();
    // The cross product gives a vector perpendicular to the axis, so the axis must not be parallel
    // to x.
    const Vector3D radial = axis.cross(Vector3D::unitX()).normalized();
    const Point3D foot = axisPoint + radial * 1.5;
    const RevolveSurface s(std::make_unique<LineCurve>(foot, foot + axis * 2.0), axisPoint, axis, 0.0, 2.0 * kPi);
    // j = 0 and j = 16 reach the same meridian from the two ends of the full turn.
    for (int j = 0; j <= 16; ++j) {
        const double v = j / 16.0;
        for (const double u : {0.0, 0.4, 1.0}) {
            const Point3D p = s.evaluate(u, v);
            const Eigen::Vector3d d = p - axisPoint;
            // Taking away the part along the axis leaves the radial vector, whose length has to be
            // the radius 1.5.
            const Vector3D expected(d - axis.asVector() * d.dot(axis.asVector()));
            const Vector3D n = s.getNormal(u, v);
            // The cross product vanishes for an inward normal as well as an outward one, so the
            // sign is left open here. The check against the record's normal below does hold both
            // accessors to one sign.
            EXPECT_LT((n.cross(expected.normalized())).magnitude(), 1e-12) << "meridian v = " << v;
            EXPECT_NEAR(expected.magnitude(), 1.5, 1e-12);
            EXPECT_LT((s.evaluateDerivatives(u, v, 1).normal - n).magnitude(), 1e-12);
        }
    }
    EXPECT_TRUE(s.isPeriodicV());
    EXPECT_TRUE(s.isClosed());
}

TEST(RevolveSurface, AnglesAxisAndReversal)
{
    const auto profile = [] { return std::make_unique<LineCurve>(Point3D(2, 0, 0), Point3D(2, 0, 1)); };
    // The angles run down from 2π to 0. The sweep length is the size of the turn, without its
    // sign.
    const RevolveSurface full(profile(), Point3D(), Vector3D::unitZ(), 2.0 * kPi, 0.0);
    EXPECT_TRUE(full.isPeriodicV()) << "a full turn either way round";
    EXPECT_DOUBLE_EQ(full.getSweepLength(), 2.0 * kPi);

    // Half a turn about x = 1 takes (2, 0, 0) to the origin; about the z axis itself it would end
    // at (-2, 0, 0).
    const RevolveSurface shifted(profile(), Point3D(1, 0, 0), Vector3D::unitZ(), 0.0, kPi);
    EXPECT_LT(shifted.evaluate(0.0, 1.0).distanceTo(Point3D(0, 0, 0)), 1e-14) << "about the line through (1, 0, 0)";

    const RevolveSurface s(wavyProfile(), Point3D(0.2, -0.5, 0.1), Vector3D(0.1, 0.2, 1.0), 0.3, 2.4);
    EXPECT_LT(largestDeviation(*s.reverseV(), s, [](double u, double v) { return std::make_pair(u, 1.0 - v); }), 1e-12);
    EXPECT_LT(largestDeviation(*s.reverseU(), s, [](double u, double v) { return std::make_pair(5.0 - u, v); }), 1e-12);
    // u keeps its full range while v is cut to the angles 0.3 + 2.1 * 0.25 = 0.825 up to 1.875,
    // then stretched back to [0, 1].
    const auto piece = s.trim(1.0, 0.25, 4.0, 0.75);
    ASSERT_TRUE(piece);
    EXPECT_LT(largestDeviation(*piece, s, [](double u, double v) { return std::make_pair(u, 0.25 + 0.5 * v); }), 1e-12);

    Eigen::Matrix4d m = Eigen::Matrix4d::Identity();
    // The factor -1.5 mirrors and scales evenly, so circles stay circles and the result can still
    // be a revolution. A mirror reverses the sense of a turn about the carried axis, which has to
    // be made up for if points are to match at the same v.
    m.topLeftCorner<3, 3>() =
        -1.5 * Eigen::AngleAxisd(1.1, Eigen::Vector3d(1, -1, 0.5).normalized()).toRotationMatrix();
    m.topRightCorner<3, 1>() = Eigen::Vector3d(3, 0, -1);
    const Transform3D mirrorAndScale(m);
    const auto moved = s.transform(mirrorAndScale);
    ASSERT_TRUE(moved);
    for (const auto& [u, v] : surface_checks::interiorParameters(s)) {
        EXPECT_LT(moved->evaluate(u, v).distanceTo(mirrorAndScale.transform(s.evaluate(u, v))), 1e-12);
    }
    // A stretched revolution is no revolution: it is the stretched exact rational form, the
    // profile's net times the rational arc, through the stretched profile and end circle.
    const Transform3D stretch = Transform3D::scaling(1, 2, 1);
    const auto stretched = s.transform(stretch);
    ASSERT_TRUE(stretched);
    // The v of a rational arc does not run in proportion to the angle, so points along the arc
    // cannot be matched at equal v. The profile edge is compared point by point, at u = 1 + 3a on
    // s, and the arc by its height and radius about the axis.
    const ParameterDomain d = stretched->getParameterDomain();
    for (int k = 0; k <= 20; ++k) {
        const double a = k / 20.0;
        EXPECT_LT(stretched->evaluate(d.uMin + a * d.uLength(), d.vMin).distanceTo(stretch.transform(s.evaluate(1.0 + 3.0 * a, 0.0))),
                  1e-12);
        // On the circle the profile's start turns on: at its height along the axis and its
        // distance from the axis.
        const Point3D back = Transform3D::scaling(1, 0.5, 1).transform(stretched->evaluate(d.uMin, d.vMin + a * d.vLength()));
        const Vector3D axis = s.getAxisDirection();
        const Vector3D start(s.getAxisPoint(), s.evaluate(1.0, 0.0));
        const Vector3D onCircle(s.getAxisPoint(), back);
        EXPECT_NEAR(onCircle.dot(axis), start.dot(axis), 1e-12);
        EXPECT_NEAR((onCircle - axis * onCircle.dot(axis)).magnitude(), (start - axis * start.dot(axis)).magnitude(), 1e-12);
    }
    EXPECT_LT(stretched->evaluate(d.uMin, d.vMax).distanceTo(stretch.transform(s.evaluate(1.0, 1.0))), 1e-12);
    // The first angle given still belongs to the smallest v, so the two opposite corners are
    // checked to catch an arc built from 0.3 up to 2.4.
    const RevolveSurface turnedBack(wavyProfile(), Point3D(0.2, -0.5, 0.1), Vector3D(0.1, 0.2, 1.0), 2.4, 0.3);
    const auto stretchedBack = turnedBack.transform(stretch);
    ASSERT_TRUE(stretchedBack) << "a revolution whose angles run down";
    EXPECT_LT(stretchedBack->evaluate(d.uMin, d.vMin).distanceTo(stretch.transform(turnedBack.evaluate(1.0, 0.0))), 1e-12);
    EXPECT_LT(stretchedBack->evaluate(d.uMax, d.vMax).distanceTo(stretch.transform(turnedBack.evaluate(4.0, 1.0))), 1e-12);
}

TEST(SweepSurface, AFailedProfileEvaluationIsNotValid)
{
    // Construction succeeds because the line itself is valid; the failure appears on evaluation.
    // It is passed on as valid == false, and the accessors turn it into zero vectors instead of
    // throwing.
    const ExtrudeSurface s(std::make_unique<FailingLine>(), Vector3D::unitX(), 1.0);
    EXPECT_FALSE(s.evaluateDerivatives(0.5, 0.5, 1).valid);
    EXPECT_EQ(s.derivative_u(0.5, 0.5).magnitude(), 0.0);
    EXPECT_EQ(s.getNormal(0.5, 0.5).magnitude(), 0.0);
}

TEST(SweepSurface, OrderZeroFillsThePointAndTheNormal)
{
    const ExtrudeSurface s(std::make_unique<LineCurve>(Point3D(), Point3D(1, 0, 0)), Vector3D::unitY(), 1.0);
    // At order 0 du stays zero although the surface has a tangent along x, so a zero du here does
    // not mean a degenerate point. The normal is filled all the same, as x × y = z.
    const SurfaceEvaluation e = s.evaluateDerivatives(0.5, 0.5, 0);
    EXPECT_TRUE(e.valid);
    EXPECT_LT((e.normal - Vector3D::unitZ()).magnitude(), 1e-15);
    EXPECT_EQ(e.du.magnitude(), 0.0);
}

} // namespace
} // namespace orn::geometry
