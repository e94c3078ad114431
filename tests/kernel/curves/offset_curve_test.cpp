/*
 * Wraps shared base curves in OffsetCurve and compares points, derivatives and derived curves with
 * the base or with values worked out by hand. Without a direction vector the curve moves sideways
 * by a signed distance, positive being the right of travel seen from +Z; with one it is the base
 * translated. Later tests take an offset through reversal, trimming, splitting, transforms and
 * NURBS conversion and expect the same points back. The helpers at the top supply flat, tilted and
 * truly spatial bases.
 */
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/curve_fitting.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "curves/offset_curve.h"
#include "derivative_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

using namespace orn::geometry;
using orn::foundation::Point3D;
using orn::foundation::Transform3D;
using orn::foundation::Vector3D;

namespace {

constexpr double kPi = std::numbers::pi;

std::shared_ptr<Curve> circle(const Point3D& center, double radius, const Vector3D& normal, double start = 0.0,
                              double end = 2 * kPi)
{
    // The helper must not be parallel to the normal, or the cross product used as start direction
    // would be zero. Z serves until the normal comes near it; from a z of 0.9 the normal's x is at
    // most about 0.44, so X is well clear.
    const Vector3D helper = std::abs(normal.normalized().z()) < 0.9 ? Vector3D::unitZ() : Vector3D::unitX();
    return std::make_shared<CircleCurve>(center, radius, normal, normal.cross(helper), start, end);
}

std::shared_ptr<Curve> tiltedCubic()
{
    // A planar cubic in the plane through the origin with normal (1, -2, 2) / 3.
    const Eigen::Vector3d u = Eigen::Vector3d(2, 1, 0).normalized();
    // Both u and v are unit vectors perpendicular to each other, so the 2D coordinates below keep
    // their lengths and the curvature is the same as in an untilted drawing.
    const Eigen::Vector3d v = Eigen::Vector3d(1, -2, 2).normalized().cross(u);
    std::vector<Point3D> points;
    const double coordinates[][2] = {{0, 0}, {1, 2}, {2.5, 2.2}, {3.5, 0.5}, {5, 1.5}, {6, 0}};
    for (const auto& c : coordinates) {
        // The explicit Vector3d evaluates the Eigen expression before Point3D receives it. Adding
        // (1, 1, 1) shifts every point alike and leaves the shape unchanged.
        points.emplace_back(Eigen::Vector3d(c[0] * u + c[1] * v + Eigen::Vector3d(1, 1, 1)));
    }
    return std::make_shared<BSplineCurve>(points, std::vector<double>{0, 0, 0, 0, 0.4, 0.6, 1, 1, 1, 1}, 3);
}

std::shared_ptr<Curve> spaceCubic()
{
    // The control points do not share a plane, so this base has no plane normal to take its offset
    // direction from.
    return std::make_shared<BSplineCurve>(
        std::vector<Point3D>{{0, 0, 0}, {1, 2, 1}, {2, 2, -1}, {3, 0, 2}, {4, 1, 0}},
        std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3);
}

// Distance from p to the base's nearest point, as found by getClosestParameter, whatever parameter
// p itself came from.
double distanceToBase(const Curve& base, const Point3D& p)
{
    return base.evaluate(base.getClosestParameter(p)).distanceTo(p);
}

} // namespace

TEST(OffsetCurveTest, NormalOffsetOfLines)
{
    auto line = std::make_shared<LineCurve>(Point3D(0, 0, 0), Point3D(10, 0, 0));
    // Travel along +X crossed with +Z gives -Y, so distance 2 lands at y = -2 and distance -2 at y
    // = 2.
    const OffsetCurve right(line, 2.0);
    const OffsetCurve left(line, -2.0);
    EXPECT_EQ(right.getTypeIdentifier(), "OffsetCurve");
    for (double t : {0.0, 0.3, 1.0}) {
        EXPECT_LT(right.evaluate(t).distanceTo(Point3D(10 * t, -2, 0)), 1e-12);
        EXPECT_LT(left.evaluate(t).distanceTo(Point3D(10 * t, 2, 0)), 1e-12);
    }
    // A vertical line has no right side seen from +Z, so a fallback direction applies: the point
    // (1, 1, 2) at t = 0.4 moves by 1 along -X.
    const OffsetCurve vertical(std::make_shared<LineCurve>(Point3D(1, 1, 0), Point3D(1, 1, 5)), 1.0);
    EXPECT_LT(vertical.evaluate(0.4).distanceTo(Point3D(0, 1, 2)), 1e-12);
    // A straight line has no radius of curvature to run out of, which is reported as the largest
    // double.
    EXPECT_EQ(right.getCriticalOffsetDistance(), std::numeric_limits<double>::max());
}

TEST(OffsetCurveTest, DirectionalOffsetTranslatesTheBase)
{
    const auto base = spaceCubic();
    // Only the direction of the vector counts: its length is 5, yet the curve moves by the
    // distance, 3.
    const OffsetCurve moved(base, 3.0, Vector3D(0, 0, 5));
    for (double t : {0.0, 0.25, 0.8}) {
        const auto e = moved.evaluateDerivatives(t, 3);
        const auto b = base->evaluateDerivatives(t, 3);
        ASSERT_TRUE(e.valid);
        EXPECT_LT(e.point.distanceTo(b.point + Vector3D(0, 0, 3)), 1e-12);
        // A constant shift drops out on differentiation, so all three derivatives equal the
        // base's. The sideways offset refuses the third order, as DerivativesAreExact checks.
        for (int k = 0; k < 3; ++k) {
            EXPECT_LT((e.derivatives[k] - b.derivatives[k]).magnitude(), 1e-12);
        }
    }
}

TEST(OffsetCurveTest, ConstructionChecks)
{
    const auto line = std::make_shared<LineCurve>(Point3D(0, 0, 0), Point3D(1, 0, 0));
    // Returns the text of the invalid_argument that make throws, or an empty string when
    // construction succeeds. An exception of another type is not caught and fails the test.
    const auto message = [](auto make) {
        try {
            make();
        } catch (const std::invalid_argument& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    // Too small is below what the base's coordinates resolve (some 1.4e-14 on this unit line), not
    // a fixed figure: a short distance or a short direction vector is an offset like any other.
    EXPECT_EQ(message([&] { OffsetCurve(line, 1e-15); }), "OffsetCurve: Offset distance too small");
    EXPECT_EQ(message([&] { OffsetCurve(line, 0.0); }), "OffsetCurve: Offset distance too small");
    EXPECT_EQ(message([&] { OffsetCurve(line, 1.0, Vector3D(0, 0, 0)); }),
              "OffsetCurve: Invalid offset direction vector");
    EXPECT_EQ(message([&] { OffsetCurve(line, 5e-5); }), "");
    // Together with the zero vector above, this shows that a direction is refused for having no
    // direction, not for being short.
    EXPECT_EQ(message([&] { OffsetCurve(line, 1.0, Vector3D(0, 0, 1e-5)); }), "");
    EXPECT_TRUE(OffsetCurve(line, 5e-5).isValid());
    EXPECT_EQ(message([&] { OffsetCurve(nullptr, 1.0); }), "OffsetCurve: Invalid base curve provided");
}

TEST(OffsetCurveTest, OffsetOfACircleIsAConcentricCircleInItsPlane)
{
    struct Case {
        Vector3D normal;
        double start;
        double end;
    };
    const Point3D center(1, -2, 3);
    const double radius = 4.0;
    const std::vector<Case> cases{
        {Vector3D(0, 0, 1), 0.0, 2 * kPi},
        {Vector3D(1, 1, 1), 0.0, 2 * kPi},
        {Vector3D(0, 1, 0), 0.0, 2 * kPi},
        {Vector3D(2, -1, 0.5), 2.0, -1.0},
    };
    for (const Case& c : cases) {
        const Vector3D n = c.normal.normalized();
        const auto base = circle(center, radius, c.normal, c.start, c.end);
        for (double d : {1.5, -1.5}) {
            const OffsetCurve offset(base, d);
            // A circle lies in one plane, so the direction rule must have found that plane's
            // normal; the offset then stays in the plane.
            ASSERT_TRUE(offset.getDirectionRule().planeNormal().has_value());
            double signedChange = 0.0;
            for (int i = 0; i <= 40; ++i) {
                const double t = i / 40.0;
                const Point3D p = offset.evaluate(t);
                EXPECT_NEAR(std::abs((p - center).dot(n.asVector())), 0.0, 1e-12);
                const double r = p.distanceTo(center);
                EXPECT_NEAR(std::abs(r - radius), 1.5, 1e-12);
                // The first sample fixes which side the offset is on, +1.5 or -1.5, and the others
                // must agree with it. An offset that switched sides midway would still pass the
                // absolute check above.
                signedChange = i == 0 ? r - radius : signedChange;
                EXPECT_NEAR(r - radius, signedChange, 1e-12) << "the offset keeps one side";
                // Holds on both sides because 1.5 is less than the radius 4: the inner circle, of
                // radius 2.5, has not reached the centre.
                EXPECT_NEAR(distanceToBase(*base, p), 1.5, 1e-9);
            }
        }
    }
    // In the XY plane a positive distance moves a counter-clockwise circle outwards.
    const OffsetCurve outward(circle(center, radius, Vector3D(0, 0, 1)), 1.0);
    EXPECT_NEAR(outward.evaluate(0.3).distanceTo(center), 5.0, 1e-12);
}

TEST(OffsetCurveTest, DerivativesAreExact)
{
    const std::vector<std::pair<std::string, std::shared_ptr<Curve>>> bases{
        {"circle", circle(Point3D(0, 0, 0), 2.0, Vector3D(0, 0, 1))},
        {"tilted circle", circle(Point3D(1, 2, 3), 2.0, Vector3D(1, 2, 2))},
        {"tilted cubic", tiltedCubic()},
        {"space cubic", spaceCubic()},
        {"ellipse", std::make_shared<EllipseCurve>(Point3D(0, 0, 0), 3.0, 1.0, Vector3D(1, 0, 0), 0.0, 2 * kPi)},
    };
    for (const auto& [name, base] : bases) {
        const OffsetCurve offset(base, 0.7);
        const auto interval = offset.getParameterInterval();
        // The samples keep away from the inner knots at 0.4, 0.5 and 0.6. An offset's second
        // derivative depends on the base's third, which jumps at the knots of a cubic, so
        // differences taken across one would not match.
        for (double s : {0.13, 0.37, 0.55, 0.91}) {
            derivative_checks::expectDerivativesMatch(offset, interval.start + s * interval.length(), 2, name, 2e-5);
        }
        // The sideways offset supplies two derivatives; asking for a third must come back marked
        // invalid, not filled with a wrong value.
        EXPECT_FALSE(offset.evaluateDerivatives(interval.start + 0.5 * interval.length(), 3).valid) << name;
    }
}

TEST(OffsetCurveTest, PiecesAndReversalStayOnTheSameSide)
{
    const auto base = tiltedCubic();
    const OffsetCurve offset(base, 0.4);
    const auto reversed = offset.reverse();
    const auto piece = offset.trim(0.2, 0.7);
    auto [first, second] = offset.split(0.5);
    ASSERT_TRUE(reversed && piece && first && second);
    // Reversing travel swaps left and right, so the distance changes sign to keep the curve in
    // place.
    EXPECT_DOUBLE_EQ(dynamic_cast<OffsetCurve&>(*reversed).getOffsetDistance(), -0.4);
    for (double t : {0.0, 0.2, 0.45, 0.7, 1.0}) {
        EXPECT_LT(reversed->evaluate(1.0 - t).distanceTo(offset.evaluate(t)), 1e-12);
        if (t >= 0.2 && t <= 0.7) {
            // Pieces keep the parameters of the whole: trimming to [0.2, 0.7] does not rescale to
            // [0, 1], and neither does splitting.
            EXPECT_LT(piece->evaluate(t).distanceTo(offset.evaluate(t)), 1e-12);
        }
        const auto& half = t <= 0.5 ? first : second;
        EXPECT_LT(half->evaluate(t).distanceTo(offset.evaluate(t)), 1e-12);
    }
    // Offsetting an offset adds the distances, 0.4 + 0.2 = 0.6, over the same base object instead
    // of nesting one offset in another.
    const auto further = offset.offset(0.2, 0.0);
    ASSERT_TRUE(further);
    const auto& stacked = dynamic_cast<const OffsetCurve&>(*further);
    EXPECT_DOUBLE_EQ(stacked.getOffsetDistance(), 0.6);
    EXPECT_EQ(stacked.getBaseCurve().get(), base.get());
    // The cubic bends both ways: beyond its radius of curvature on either side the offset folds.
    EXPECT_FALSE(offset.offset(5.0, 0.0));
    // The totals are what count: 0.4 + 5.0 = 5.4 above and 0.4 - 5.8 = -5.4 here, equally far on
    // either side.
    EXPECT_FALSE(offset.offset(-5.8, 0.0));
    // The total is zero, which the constructor refuses, so this case throws where a folding offset
    // gives an empty pointer.
    EXPECT_THROW(offset.offset(-0.4, 0.0), std::invalid_argument);
}

TEST(OffsetCurveTest, TransformsGiveTheImageOfTheOffset)
{
    const auto base = tiltedCubic();
    const OffsetCurve offset(base, 0.6);
    const Transform3D rotation = Transform3D::rotation(Vector3D(1, 0.3, -0.2), 2.4);
    const Transform3D similarity = Transform3D::translation(Vector3D(3, 0, -1)) * Transform3D::scaling(2, 2, 2) * rotation;
    // A mirror swaps left and right, so carrying the distance over with its sign unchanged would
    // put the image on the wrong side.
    const Transform3D mirror = Transform3D::scaling(1, -1, 1);
    // Unequal scaling does not keep a constant distance between curve and base, so the image need
    // not be an offset curve at all.
    const Transform3D stretch = Transform3D::scaling(1, 2, 0.5);
    for (const Transform3D& m : {rotation, similarity, mirror, stretch}) {
        const auto image = offset.transform(m);
        ASSERT_TRUE(image);
        // The tolerance follows the class that comes back: 1e-11 for an OffsetCurve, 1e-5 for any
        // other curve, which may be a fit.
        const bool exact = dynamic_cast<const OffsetCurve*>(image.get()) != nullptr;
        for (double t : {0.0, 0.3, 0.77, 1.0}) {
            EXPECT_LT(image->evaluate(t).distanceTo(m.transform(offset.evaluate(t))), exact ? 1e-11 : 1e-5);
        }
    }
    OffsetCurve moved(base, 0.6);
    moved.setMatrix(similarity);
    // The matrix is set first and then applied; the curve changed in place must agree with the
    // transformed point just as the result of transform does.
    moved.applyMatrix();
    EXPECT_LT(moved.evaluate(0.42).distanceTo(similarity.transform(offset.evaluate(0.42))), 1e-11);
}

TEST(OffsetCurveTest, CriticalDistanceAndSelfIntersections)
{
    const OffsetCurve aroundCircle(circle(Point3D(0, 0, 0), 5.0, Vector3D(0, 0, 1)), 1.0);
    // The critical distance is the base's smallest radius of curvature, 5 here, and does not
    // depend on the offset's own distance of 1.
    EXPECT_NEAR(aroundCircle.getCriticalOffsetDistance(), 5.0, 1e-9);
    EXPECT_FALSE(aroundCircle.hasSelfIntersections(1e-3));

    // The ellipse's smallest radius of curvature is b²/a = 0.25, at the ends of its major axis.
    const auto ellipse = std::make_shared<EllipseCurve>(Point3D(0, 0, 0), 4.0, 1.0, Vector3D(1, 0, 0), 0.0, 2 * kPi);
    EXPECT_NEAR(OffsetCurve(ellipse, 0.1).getCriticalOffsetDistance(), 0.25, 1e-9);
    // Negative is inwards here, and 0.5 exceeds the critical 0.25, so the offset folds near the
    // ends of the major axis. Inwards by 0.1 stays below it, and outwards by 0.5 cannot fold
    // because the ellipse bends away from that side.
    EXPECT_TRUE(OffsetCurve(ellipse, -0.5).hasSelfIntersections(1e-6));
    EXPECT_FALSE(OffsetCurve(ellipse, -0.1).hasSelfIntersections(1e-6));
    EXPECT_FALSE(OffsetCurve(ellipse, 0.5).hasSelfIntersections(1e-6));
}

TEST(OffsetCurveTest, NurbsFormsWithinTolerance)
{
    const auto base = circle(Point3D(1, 2, 3), 2.0, Vector3D(1, 2, 2));
    OffsetCurve offset(base, 0.5);
    const auto nurbs = offset.toNurbs(1e-5);
    ASSERT_TRUE(nurbs);
    EXPECT_LT(CurveUtils::maximumDeviation(offset, *nurbs, 400), 1e-5);
    EXPECT_LT(CurveUtils::maximumDeviation(*nurbs, offset, 400), 1e-5);
    // A form made for 1e-5 also satisfies the looser 6e-5, so the same object is returned instead
    // of a new conversion.
    EXPECT_EQ(offset.toNurbs(1e-5 + 5e-5).get(), nurbs.get());

    offset.setMatrix(Transform3D::translation(Vector3D(0, 0, 1)));
    offset.applyMatrix();
    const auto moved = offset.toNurbs(1e-5);
    ASSERT_TRUE(moved);
    // Applying the matrix must drop the stored form, or the curve would keep its old position. The
    // old object is still held by nurbs, so a new one cannot share its address and the comparison
    // is sound.
    EXPECT_NE(moved.get(), nurbs.get());
    EXPECT_LT(moved->evaluate(0.3).distanceTo(offset.evaluate(0.3)), 1e-5);

    const OffsetCurve lifted(base, 2.0, Vector3D(0, 1, 0));
    const auto exact = lifted.toNurbs(1e-3);
    ASSERT_TRUE(exact);
    EXPECT_TRUE(exact->isRational());
    // A translated circle has an exact rational form, so the deviation is at rounding level
    // although 1e-3 was allowed.
    EXPECT_LT(CurveUtils::maximumDeviation(lifted, *exact, 200), 1e-12);

    const OffsetCurve box(tiltedCubic(), 0.3);
    const auto bounds = box.getBoundingBox();
    for (const Point3D& p : box.tessellateUniform(200)) {
        // Checks that the box encloses the offset itself, not merely its base; how tightly it fits
        // is not tested.
        EXPECT_TRUE(bounds.contains(p, orn::foundation::ToleranceContext()));
    }
}
