// Lines, circles and ellipses against their closed forms.

#include "curve_test_cases.h"

#include "foundation/transform3d.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

namespace curve_tests {
namespace {

using orn::foundation::ToleranceContext;
using orn::foundation::Transform3D;
using orn::geometry::CircleCurve;
using orn::geometry::EllipseCurve;
using orn::geometry::LineCurve;
using orn::geometry::NurbsCurve;

// Checks lines, circles and ellipses by holding computed points, lengths, curvatures and converted
// forms against values worked out by hand. Each test builds its own curves and shares no state, so
// they can run in any order. Parameters differ by class: a circular arc or a line runs over 0 to
// 1, while an ellipse takes the angle itself, from its start to its end. Where a transform or
// offset may move the parameter, points are compared by their gap to the curve and not at equal
// parameters.
constexpr double pi = std::numbers::pi;

// Local coordinates of p in the frame (center; x, y, z) of an orthonormal basis.
Eigen::Vector3d local(const Point3D& p, const Point3D& center, const Vector3D& x, const Vector3D& y, const Vector3D& z)
{
    // The vector runs from the centre to p. Its dot products are coordinates only because the axes
    // are unit and mutually perpendicular; a longer axis would scale its coordinate.
    const Vector3D d(center, p);
    return {d.dot(x), d.dot(y), d.dot(z)};
}

// An arc by its angles in radians and the number of quadratic pieces its NURBS form should have,
// one for every quarter turn begun. An end below the start is an arc run clockwise.
struct ArcCase {
    double start;
    double end;
    int segments;
};

TEST(CircleCurveTest, NurbsFormIsTheExactArc)
{
    const Point3D center(1, -2, 0.5);
    const Vector3D normal = Vector3D(1, 2, 2).normalized();
    // The sweeps sit around the quarter turn steps: 1.5π + 0.1 is just over three quarters and so
    // needs 4 pieces, 0.6π is 1.2 quarters and needs 2, and a sweep of π/2 from -1 must stay at 1
    // despite rounding.
    for (const ArcCase& c : {ArcCase{0, 2 * pi, 4}, ArcCase{0.4, 0.4 + 1.5 * pi + 0.1, 4}, ArcCase{0, pi / 6, 1},
                             ArcCase{2.0, 2.0 - 0.6 * pi, 2}, ArcCase{-1, -1 + pi / 2, 1}}) {
        const CircleCurve circle(center, 2.5, normal, Vector3D(0, 1, -1), c.start, c.end);
        const auto nurbs = circle.toNurbs();
        ASSERT_TRUE(nurbs);
        EXPECT_EQ(nurbs->getDegree(), 2);
        // Neighbouring pieces share an end point, so each piece adds two control points to the
        // first: 4 pieces give 9.
        EXPECT_EQ(nurbs->getControlPointCount(), 2 * c.segments + 1);
        // A quadratic piece is a circular arc when its middle weight is the cosine of half its
        // angle and its end weights are 1. For the full circle the half step is π/4 and the weight
        // about 0.7071.
        const double halfStep = std::abs(c.end - c.start) / c.segments / 2;
        // Odd indices are the middle control points of the pieces; the even ones lie on the arc.
        for (int i = 1; i < nurbs->getControlPointCount(); i += 2) {
            EXPECT_NEAR(nurbs->getWeights()[i], std::cos(halfStep), 1e-15);
        }
        EXPECT_LT(distance(nurbs->evaluate(0), circle.evaluate(0)), 1e-12);
        EXPECT_LT(distance(nurbs->evaluate(1), circle.evaluate(1)), 1e-12);
        // On the circle, and running through the arc (not its complement) monotonically.
        double previous = -1.0;
        for (const Point3D& p : nurbs->tessellateUniform(101)) {
            EXPECT_NEAR(p.distanceTo(center), 2.5, 1e-12);
            EXPECT_NEAR(Vector3D(center, p).dot(normal), 0.0, 1e-12);
            // The circle's own parameter of each sample has to keep rising. A form that ran
            // backwards or took the complement would still pass the radius and plane checks above.
            const double t = circle.getClosestParameter(p);
            EXPECT_GE(t, previous - 1e-12);
            EXPECT_LT(distance(circle.evaluate(t), p), 1e-12);
            previous = t;
        }
        EXPECT_TRUE(circle.isExact());
    }
}

TEST(CircleCurveTest, DefaultStartAxisAndDerivativeLengths)
{
    const CircleCurve circle(Point3D(0, 0, 0), 2.0, Vector3D(0, 0, 1), 0.0, pi / 2);
    // With no start axis given and a normal along z, angle 0 lies on +Y, and turning
    // counter-clockwise by π/2 leads to -X.
    EXPECT_LT(distance(circle.evaluate(0), Point3D(0, 2, 0)), 1e-15);
    EXPECT_LT(distance(circle.evaluate(1), Point3D(-2, 0, 0)), 1e-15);
    const auto e = circle.evaluateDerivatives(0.3, 2);
    // Derivatives are taken by the 0 to 1 parameter, not the angle, so each order brings another
    // factor of the sweep π/2: lengths of about 3.1416 and 4.9348 at radius 2. Entry 0 is the
    // first derivative, not the point.
    EXPECT_NEAR(e.derivatives[0].magnitude(), 2.0 * pi / 2, 1e-14);
    EXPECT_NEAR(e.derivatives[1].magnitude(), 2.0 * (pi / 2) * (pi / 2), 1e-14);
    EXPECT_NEAR(circle.getCurvature(0.3), 0.5, 1e-14);
}

TEST(CircleCurveTest, FullCircleDetectionToleratesReversal)
{
    // A sweep 5e-7 over a turn still counts as full, while one 1e-5 short of it does not.
    const CircleCurve nearlyFull(Point3D(), 1.0, Vector3D::unitZ(), 0.0, 2 * pi + 5e-7);
    const CircleCurve short_(Point3D(), 1.0, Vector3D::unitZ(), 0.0, 2 * pi - 1e-5);
    EXPECT_TRUE(nearlyFull.isFullCircle());
    EXPECT_FALSE(short_.isFullCircle());
    EXPECT_TRUE(dynamic_cast<CircleCurve&>(*nearlyFull.reverse()).isFullCircle());
}

TEST(CircleCurveTest, ExtensionContinuesInTheDirectionOfTravel)
{
    // A clockwise quarter arc: the extension must keep turning clockwise.
    const CircleCurve arc(Point3D(0, 0, 0), 2.0, Vector3D::unitZ(), Vector3D::unitX(), pi / 2, 0.0);
    const auto longer = arc.extend(pi, false, 1); // a quarter of the circumference
    ASSERT_TRUE(longer);
    // The arc ended at angle 0. A length of π at radius 2 is π/2 radians more, which clockwise
    // ends at -π/2, the point (0, -2, 0).
    EXPECT_LT(distance(longer->evaluate(1), Point3D(0, -2, 0)), 1e-12);
    EXPECT_NEAR(longer->getTotalLength(), 2 * pi, 1e-8);

    // A last argument of 0 gives just the added straight piece, along the tangent. At (2, 0, 0)
    // clockwise travel heads to -Y, so a length of 1 ends at (2, -1, 0).
    const auto straight = arc.extend(1.0, false, 0);
    ASSERT_TRUE(dynamic_cast<LineCurve*>(straight.get()));
    EXPECT_LT(distance(straight->evaluate(1), Point3D(2, -1, 0)), 1e-12);

    const CircleCurve full(Point3D(), 1.0, Vector3D::unitZ(), 0.0, 2 * pi);
    // A full circle has no free end to continue from, and an extension by zero length is refused
    // as well.
    EXPECT_FALSE(full.extend(0.5, true, 1));
    EXPECT_FALSE(arc.extend(0.0, true, 1));
}

TEST(CircleCurveTest, OffsetChangesTheRadius)
{
    const CircleCurve arc(Point3D(1, 1, 1), 2.0, Vector3D::unitZ(), 0.0, pi);
    EXPECT_NEAR(dynamic_cast<CircleCurve&>(*arc.offset(0.5, 1e-6)).getRadius(), 2.5, 1e-15);
    // An inward offset by the whole radius would leave a circle of radius 0, so no curve is
    // returned.
    EXPECT_FALSE(arc.offset(-2.0, 1e-6));
}

TEST(CircleCurveTest, TransformsMapEveryPoint)
{
    const CircleCurve arc(Point3D(1, 2, 3), 1.5, Vector3D(0, 1, 1), Vector3D(1, 0, 0), 0.2, 2.5);
    const Transform3D similarity = Transform3D::translation(Vector3D(1, -1, 2)) *
                                   Transform3D::rotation(Vector3D(1, 1, 0), 0.7) * Transform3D::scaling(2, 2, 2);
    // Unequal scaling turns the circle into an ellipse, whereas the uniform scaling by 2 above
    // keeps it a circle, of radius 2 · 1.5 = 3.
    const Transform3D stretch = Transform3D::scaling(1, 3, 0.5) * Transform3D::rotation(Vector3D(0, 0, 1), 0.3);
    for (const Transform3D& T : {similarity, stretch}) {
        const auto image = arc.transform(T);
        ASSERT_TRUE(image);
        expectPieceOfCurve(*image, *image, T.transform(arc.evaluate(0)), T.transform(arc.evaluate(1)), 1e-12);
        // Points are matched by their gap to the image, since the stretched arc is an ellipse
        // whose parameter need not agree with the circle's.
        for (const Point3D& p : arc.tessellateUniform(17)) {
            EXPECT_LT(gapToCurve(*image, T.transform(p)), 1e-12);
        }
    }
    EXPECT_NEAR(dynamic_cast<CircleCurve&>(*arc.transform(similarity)).getRadius(), 3.0, 1e-14);
    EXPECT_TRUE(dynamic_cast<EllipseCurve*>(arc.transform(stretch).get()));

    CircleCurve moved = arc;
    // The matrix is set first and then applied to the curve's own data. A similarity keeps angles,
    // so here the same parameter must give the mapped point.
    moved.setMatrix(similarity);
    moved.applyMatrix();
    for (double t : {0.0, 0.4, 1.0}) {
        EXPECT_LT(distance(moved.evaluate(t), similarity.transform(arc.evaluate(t))), 1e-12);
    }
}

TEST(CircleCurveTest, ClosestParameterOnTheArc)
{
    const CircleCurve arc(Point3D(0, 0, 0), 1.0, Vector3D::unitZ(), Vector3D::unitX(), 0.0, pi);
    // The height above the plane plays no part: (0, 3, 1) lies at angle π/2 of a sweep of π, hence
    // 0.5.
    EXPECT_NEAR(arc.getClosestParameter(Point3D(0, 3, 1)), 0.5, 1e-15);
    // Points just below the x axis fall outside the half circle, so the answer is exactly the
    // parameter of the nearer end.
    EXPECT_EQ(arc.getClosestParameter(Point3D(1, -0.1, 0)), 0.0);
    EXPECT_EQ(arc.getClosestParameter(Point3D(-1, -0.1, 0)), 1.0);
}

TEST(EllipseCurveTest, NurbsFormIsTheExactEllipse)
{
    for (const Vector3D& normal : {Vector3D::unitZ(), Vector3D(1, 1, 1), Vector3D(0, 1, 0)}) {
        for (const auto& [start, end] : {std::pair{0.0, 2 * pi}, std::pair{-0.4, 4.1}, std::pair{1.0, 1.3}}) {
            const EllipseCurve ellipse(Point3D(2, -1, 1), 3.0, 1.25, Vector3D(1, 0, 1), start, end, normal);
            const auto nurbs = ellipse.toNurbs();
            ASSERT_TRUE(nurbs);
            // The axes are read back from the curve because the requested (1, 0, 1) does not lie
            // in the plane of the first two normals.
            const Vector3D x = ellipse.getMajorAxis();
            const Vector3D y = ellipse.getMinorAxis();
            for (const Point3D& p : nurbs->tessellateUniform(101)) {
                const Eigen::Vector3d q = local(p, ellipse.getCenter(), x, y, ellipse.getNormal());
                EXPECT_NEAR(q.x() * q.x() / 9.0 + q.y() * q.y() / (1.25 * 1.25), 1.0, 1e-12);
                EXPECT_NEAR(q.z(), 0.0, 1e-12);
            }
            // The NURBS form runs over 0 to 1 and the ellipse over its angles, so only the ends
            // can be paired directly. The middle goes through the closest parameter, as 0.5 need
            // not be the middle angle.
            EXPECT_LT(distance(nurbs->evaluate(0), ellipse.evaluate(start)), 1e-12);
            EXPECT_LT(distance(nurbs->evaluate(1), ellipse.evaluate(end)), 1e-12);
            EXPECT_LT(distance(nurbs->evaluate(0.5), ellipse.evaluate(ellipse.getClosestParameter(nurbs->evaluate(0.5)))),
                      1e-12);
        }
    }
}

TEST(EllipseCurveTest, PlaneComesFromTheNormal)
{
    // Default normal: minor = Z × major, as before.
    const EllipseCurve flat(Point3D(), 2, 1, Vector3D(1, 1, 0), 0, 2 * pi);
    EXPECT_LT((flat.getMinorAxis() - Vector3D(-1, 1, 0).normalized()).magnitude(), 1e-15);
    EXPECT_LT((flat.getNormal() - Vector3D::unitZ()).magnitude(), 1e-15);

    // A major axis along z lies in the plane of an x normal; the minor axis is normal × major.
    const EllipseCurve upright(Point3D(1, 2, 3), 2, 1, Vector3D(0, 0, 1), 0, 2 * pi, Vector3D(1, 0, 0));
    EXPECT_LT((upright.getMajorAxis() - Vector3D::unitZ()).magnitude(), 1e-15);
    // Worked through, X × Z = -Y.
    EXPECT_LT((upright.getMinorAxis() - Vector3D(0, -1, 0)).magnitude(), 1e-15);
    EXPECT_LT(distance(upright.evaluate(0), Point3D(1, 2, 5)), 1e-15);

    // A major axis along the normal gets a usable in-plane fallback.
    const EllipseCurve fallback(Point3D(), 2, 1, Vector3D(0, 0, 1), 0, 2 * pi);
    EXPECT_TRUE(fallback.isValid());
    EXPECT_NEAR(fallback.getMajorAxis().dot(Vector3D::unitZ()), 0.0, 1e-15);
    for (const Point3D& p : fallback.tessellateUniform(9)) {
        EXPECT_NEAR(p.z(), 0.0, 1e-15);
    }
}

TEST(EllipseCurveTest, CurvatureAtTheVertices)
{
    const EllipseCurve ellipse(Point3D(), 3.0, 2.0, Vector3D::unitX(), 0, 2 * pi);
    // At the end of the major axis the curvature is a/b² = 3/4, at the end of the minor axis b/a²
    // = 2/9.
    EXPECT_NEAR(ellipse.getCurvature(0.0), 3.0 / 4.0, 1e-14);
    EXPECT_NEAR(ellipse.getCurvature(pi / 2), 2.0 / 9.0, 1e-14);
    // Order 0 is a valid request, a negative order is not.
    EXPECT_TRUE(ellipse.evaluateDerivatives(0.3, 0).valid);
    EXPECT_FALSE(ellipse.evaluateDerivatives(0.3, -1).valid);
    EXPECT_TRUE(ellipse.isClosed(ToleranceContext()));
    ToleranceContext tight;
    tight.setAngularTolerance(1e-6);
    // A sweep of 6.28 stops about 0.0032 radians short of a full turn, far more than the angular
    // tolerance of 1e-6 set here.
    EXPECT_FALSE(EllipseCurve(Point3D(), 3, 2, Vector3D::unitX(), 0, 6.28).isClosed(tight));
}

TEST(EllipseCurveTest, TransformsMapEveryPoint)
{
    const EllipseCurve ellipse(Point3D(1, 0, 2), 3.0, 1.0, Vector3D(1, 1, 0), 0.3, 5.0, Vector3D(0, 0.2, 1));
    // The sixteen numbers are given row by row: x' = x + 0.5y + 1, y' = y + 0.3z - 2, z' = 2z +
    // 0.5. A shear does not keep the ellipse's axes perpendicular, so the image needs new ones.
    const Transform3D shear(1, 0.5, 0, 1, 0, 1, 0.3, -2, 0, 0, 2, 0.5, 0, 0, 0, 1);
    for (const Transform3D& T : {Transform3D::rotation(Vector3D(1, 0, 0), pi / 2), Transform3D::scaling(-1, 2, 1), shear}) {
        const auto image = ellipse.transform(T);
        // The image's ends are taken from its own interval, because new principal axes may shift
        // the angles away from 0.3 and 5.0. The scaling by -1 also checks that a mirrored curve
        // keeps its direction of travel.
        EXPECT_LT(distance(image->evaluate(image->getParameterInterval().start), T.transform(ellipse.evaluate(0.3))), 1e-12);
        EXPECT_LT(distance(image->evaluate(image->getParameterInterval().end), T.transform(ellipse.evaluate(5.0))), 1e-12);
        for (const Point3D& p : ellipse.tessellateUniform(17)) {
            EXPECT_LT(gapToCurve(*image, T.transform(p)), 1e-12);
        }
        EllipseCurve moved = ellipse;
        moved.setMatrix(T);
        moved.applyMatrix();
        EXPECT_FALSE(moved.hasPendingTransform());
        for (const Point3D& p : ellipse.tessellateUniform(9)) {
            EXPECT_LT(gapToCurve(moved, T.transform(p)), 1e-12);
        }
    }
}

TEST(EllipseCurveTest, ExtensionAddsTheRequestedArcLength)
{
    const EllipseCurve arc(Point3D(), 3.0, 1.0, Vector3D::unitX(), 0.0, 1.0);
    for (bool atStart : {true, false}) {
        const auto longer = arc.extend(0.8, atStart, 1);
        ASSERT_TRUE(longer);
        // A last argument of 1 returns the arc together with its continuation, so the lengths add
        // up; 0 returns the straight piece alone, of length 0.8.
        EXPECT_NEAR(longer->getTotalLength(), arc.getTotalLength() + 0.8, 1e-8);
        const auto straight = arc.extend(0.8, atStart, 0);
        ASSERT_TRUE(straight);
        EXPECT_NEAR(straight->getTotalLength(), 0.8, 1e-12);
    }
    EXPECT_FALSE(EllipseCurve(Point3D(), 3, 1, Vector3D::unitX(), 0, 2 * pi).extend(1.0, false, 1));
}

TEST(EllipseCurveTest, OffsetFollowsTheTrueOffsetWithinTolerance)
{
    const EllipseCurve ellipse(Point3D(1, 1, 0), 3.0, 1.5, Vector3D(1, 0.5, 0), 0.2, 4.0, Vector3D(0, 0, 1));
    for (double d : {0.5, -0.4}) {
        const auto offset = ellipse.offset(d, 1e-6);
        ASSERT_TRUE(offset) << d;
        for (const Point3D& p : offset->tessellateUniform(200)) {
            // The parallel curve of an ellipse is in general no ellipse, so the result is held
            // only to the tolerance passed to the offset.
            EXPECT_NEAR(gapToCurve(ellipse, p), std::abs(d), 1e-6);
        }
    }
    EXPECT_FALSE(ellipse.offset(-0.8, 1e-6)); // beyond the smallest radius of curvature, 0.75
    // A distance far below any length of the curve but above the tolerance is still an offset.
    const auto tiny = ellipse.offset(5e-5, 1e-6);
    ASSERT_TRUE(tiny);
    for (const Point3D& p : tiny->tessellateUniform(200)) {
        EXPECT_NEAR(gapToCurve(ellipse, p), 5e-5, 1e-6);
    }
}

TEST(EllipseCurveTest, ClosestParameterIsTheGlobalMinimum)
{
    const EllipseCurve ellipse(Point3D(), 3.0, 1.0, Vector3D::unitX(), 0, 2 * pi);
    // One point lies outside, one off the plane, and one inside near the centre. From the last,
    // both the upper and the lower half hold a local minimum, and the lower one is nearer.
    for (const Point3D& q : {Point3D(3.5, 0.2, 0), Point3D(-1, 2, 1), Point3D(0.1, -0.3, 0)}) {
        const double t = ellipse.getClosestParameter(q);
        double best = 1e300;
        for (const Point3D& p : ellipse.tessellateUniform(20001)) {
            best = std::min(best, p.distanceTo(q));
        }
        // Sampling can only overestimate the true least distance, so the comparison is one-sided:
        // the returned parameter may beat the best sample but not lose to it.
        EXPECT_LE(ellipse.evaluate(t).distanceTo(q), best + 1e-9);
    }
}

TEST(LineCurveTest, StraightAndExact)
{
    const LineCurve line(Point3D(0, 0, 0), Point3D(2, 0, 0));
    // A parameter beyond the end is held to the end, so 1.5 gives the point at 1.
    EXPECT_LT(distance(line.evaluate(1.5), Point3D(2, 0, 0)), 1e-15);
    EXPECT_DOUBLE_EQ(line.getClosestParameter(Point3D(1, 5, 0)), 0.5);
    // Bounds given in falling order are put in rising order: the piece still starts at 0.25 · 2 =
    // 0.5.
    const auto trimmed = line.trim(0.75, 0.25);
    EXPECT_LT(distance(trimmed->evaluate(0), Point3D(0.5, 0, 0)), 1e-15);
    EXPECT_LT(distance(trimmed->evaluate(1), Point3D(1.5, 0, 0)), 1e-15);
    // The offset goes towards reference axis × direction, here Z × X = +Y.
    EXPECT_LT(distance(line.offset(1, 0)->evaluate(0), Point3D(0, 1, 0)), 1e-15);
    EXPECT_LT(distance(line.extend(1, true, 0)->evaluate(0), Point3D(-1, 0, 0)), 1e-15);
    EXPECT_EQ(line.getNormal(0.3).magnitude(), 0.0);
    EXPECT_EQ(line.getCurvature(0.3), 0.0);

    const auto nurbs = line.toNurbs();
    for (const Point3D& p : nurbs->tessellateUniform(11)) {
        EXPECT_NEAR(p.y(), 0.0, 1e-15);
        EXPECT_NEAR(p.z(), 0.0, 1e-15);
    }
    const LineCurve vertical(Point3D(1, 1, 0), Point3D(1, 1, 5));
    // Along z the reference axis becomes Y, as for every curve class: Y × Z = +X.
    EXPECT_LT(distance(vertical.offset(1, 0)->evaluate(0), Point3D(2, 1, 0)), 1e-15);
}

// A line has no direction only when its ends differ by the rounding of their own coordinates:
// a zero-length line, and one whose ends 1e5 out are a few units in the last place apart.
TEST(LineCurveTest, DegenerateLineIsRefused)
{
    // At 1e5 neighbouring doubles are about 1.46e-11 apart, so 1e-10 is some 7 steps; at 7 the
    // spacing is about 8.9e-16, so 1e-15 rounds to a single step.
    const std::vector<LineCurve> degenerate = {
        LineCurve(Point3D(0, 0, 0), Point3D(0, 0, 0)),
        LineCurve(Point3D(1e5, 0, 0), Point3D(1e5 + 1e-10, 0, 0)),
        LineCurve(Point3D(-3, 7, 2), Point3D(-3, 7 + 1e-15, 2)),
    };
    for (const LineCurve& tiny : degenerate) {
        SCOPED_TRACE(testing::Message() << tiny.getDirection().magnitude());
        EXPECT_FALSE(tiny.isValid());
        EXPECT_FALSE(tiny.extend(1, false, 0));
        EXPECT_FALSE(tiny.offset(1, 0));
        // Offsetting by zero needs no direction, so it succeeds even here, unlike the offset by 1
        // above it.
        EXPECT_TRUE(tiny.offset(0, 0));
        EXPECT_FALSE(tiny.trim(0.5, 0.5));
        EXPECT_FALSE(tiny.split(1.0).first);
    }
}

// A line is as exact at 1e-12 as at 1e5, and as far out as its length allows: its foot points,
// extensions and offsets hold to rounding of its length, whatever that is.
TEST(LineCurveTest, LinesOfEverySizeAreValidAndExact)
{
    for (double length : {1e-12, 1e-8, 1e-4, 5e-5, 1.0, 1e5}) {
        for (double shift : {0.0, 1.0, 1e3}) {
            // At shift 1e3 the limit is 1e-6, which drops the lengths 1e-12 and 1e-8; at shift 1
            // it is 1e-9 and drops only 1e-12.
            if (shift * 1e-9 > length) {
                continue; // beyond what doubles resolve out there
            }
            SCOPED_TRACE(testing::Message() << "length " << length << " shift " << shift);
            const Point3D start(shift + 0.3 * length, shift - 0.2 * length, shift);
            const Vector3D along = Vector3D(2, -1, 2).normalized() * length;
            const LineCurve line(start, start + along);
            ASSERT_TRUE(line.isValid());
            // The allowance follows the larger of position and length, since coordinates round by
            // their own size. Divided by the length it becomes an error in the parameter: length
            // 1e-4 at shift 1e3 allows 1e-9 / 1e-4 = 1e-5.
            const double rounding = 1e-12 * std::max(shift, length);
            // (1, 2, 0) is perpendicular to (2, -1, 2), as 2 - 2 = 0, so adding it leaves the foot
            // point at 0.25.
            const Vector3D across = Vector3D(1, 2, 0).normalized() * length;
            EXPECT_NEAR(line.getClosestParameter(start + along * 0.25 + across), 0.25, rounding / length);
            const auto longer = line.extend(length, false, 0);
            ASSERT_TRUE(longer);
            EXPECT_LT(distance(longer->evaluate(1), start + along * 2.0), rounding);
            const auto moved = line.offset(length, 0);
            ASSERT_TRUE(moved);
            const Point3D foot = moved->evaluate(0.5);
            EXPECT_NEAR(distance(foot, line.evaluate(line.getClosestParameter(foot))), length, rounding);
        }
    }
}

// Far out, a line is judged by the precision of its own ends, which are given and exact: over
// random places up to 1e8 out and random directions, ends sixteen epsilons of their farthest
// coordinate apart and more are a line that extends along itself, ends under two apart are none.
TEST(LineCurveTest, FarOutLinesAreValidByThePrecisionOfTheirEnds)
{
    constexpr double eps = std::numeric_limits<double>::epsilon();
    // The engine's sequence is fixed by its seed, but the standard leaves the distribution's
    // mapping and the order in which the three arguments are drawn to the implementation, so
    // samples can differ between toolchains.
    std::mt19937_64 random(76);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const auto randomVector = [&] { return Vector3D(unit(random), unit(random), unit(random)); };
    int lines = 0, points = 0;
    for (int k = 0; k < 400; ++k) {
        // The exponent runs from 3 to 8, spreading the places evenly over the powers of ten.
        const double out = std::pow(10.0, 3.0 + 5.0 * (0.5 + 0.5 * unit(random)));
        const Point3D start = Point3D(0, 0, 0) + randomVector() * out;
        const double apartWanted = std::pow(10.0, 1.5 * unit(random) + 1.0); // 0.3 to 300 epsilons
        const Point3D end = start + randomVector().normalized() * (apartWanted * eps * out);
        const double farthest = std::max({std::abs(start.x()), std::abs(start.y()), std::abs(start.z()),
                                          std::abs(end.x()), std::abs(end.y()), std::abs(end.z())});
        const double length = distance(start, end);
        // The separation is measured again from the stored ends, because rounding the end's
        // coordinates can change the wanted distance by a large share when it is only a few
        // epsilons.
        const double apart = length / (eps * farthest);
        const LineCurve line(start, end);
        SCOPED_TRACE(testing::Message() << "out " << out << ", ends " << apart << " epsilons apart");
        // Between 2 and 16 epsilons neither verdict is asserted, so the exact threshold may move
        // within that band.
        if (apart >= 16.0) {
            ++lines;
            ASSERT_TRUE(line.isValid());
            const auto longer = line.extend(length, false, 0);
            ASSERT_TRUE(longer);
            // The end moved by the line's own length along the line, to the rounding of the far point.
            const Vector3D reach(end, longer->evaluate(1));
            EXPECT_NEAR(reach.magnitude(), length, 4 * eps * farthest);
            // Dividing by the squared length gives 1 only if the direction carries the line's full
            // length and is not a unit vector. The slack grows as the ends close up: 8/16 = 0.5 at
            // the limit, 0.08 at 100 epsilons.
            EXPECT_NEAR(reach.dot(line.getDirection()) / (length * length), 1.0, 8.0 / apart);
        } else if (apart < 2.0) {
            ++points;
            EXPECT_FALSE(line.isValid());
        }
    }
    // The draw reaches both verdicts many times over.
    EXPECT_GT(lines, 100);
    EXPECT_GT(points, 50);
}

} // namespace
} // namespace curve_tests
