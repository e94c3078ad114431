/*
 * Checks LoftSurface directly, without handles: sections are built as curves, cloned into a loft,
 * and the surface is compared with the sections, with finite differences and with its B-spline
 * form. Sections either keep the order given, which is the default, or are sorted by position with
 * LoftSectionOrder::Automatic, and many expectations depend on which applies. Lofts without twist
 * or scale are expected to equal their B-spline form, whereas twisted ones are only fitted within
 * a tolerance. Closed lofts, refused inputs and setters that alter an existing loft are covered as
 * well.
 */
#include "construction/loft_surface.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "curves/line_curve.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/twist_axis.h"

#include "surfaces/surface_difference_checks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orn::geometry {
namespace {

using foundation::Vector3D;
using surface_checks::largestDeviation;
constexpr double kPi = std::numbers::pi;

// A wavy open cubic section at height z: its control points shifted by `shift` along x.
std::unique_ptr<Curve> section(double z, double shift, double wave)
{
    // The third point is raised by a tenth of the wave, so a section is not quite flat: with z = 1
    // and wave = 0.8 it sits at 1.08. The end points stay at z exactly, which is why tests read a
    // section's height at u = 0.
    const std::vector<Point3D> points = {{shift, 0, z},
                                         {shift + 1, wave, z},
                                         {shift + 2, -wave, z + 0.1 * wave},
                                         {shift + 3, 0.5 * wave, z},
                                         {shift + 4, 0, z}};
    // Nine knots for five points at degree 3, with one simple inner knot at 0.5, so the section
    // keeps continuous second derivatives there.
    return std::make_unique<BSplineCurve>(points, std::vector<double>{0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3);
}

// The loft takes ownership of its sections, so tests hand it copies and keep the originals to
// compare with. The order lists indices into curves and may shuffle or repeat them, as {0, 1, 1,
// 3} does.
std::vector<std::unique_ptr<Curve>> clones(const std::vector<std::unique_ptr<Curve>>& curves,
                                           const std::vector<int>& order)
{
    std::vector<std::unique_ptr<Curve>> result;
    for (const int i : order) {
        result.push_back(curves[i]->clone());
    }
    return result;
}

// Sections at heights 0, 1 and 3 (given out of order) and at 4.5.
std::vector<std::unique_ptr<Curve>> fourSections()
{
    std::vector<std::unique_ptr<Curve>> s;
    s.push_back(section(1.0, 0.3, 0.8));
    s.push_back(section(0.0, 0.0, 0.5));
    s.push_back(section(4.5, 0.2, 0.2));
    s.push_back(section(3.0, -0.4, 1.0));
    return s;
}

// Derivatives against one-sided differences of second order at the domain's edges (where central
// differences would step outside) and central ones inside.
void expectDerivativesMatchEverywhere(const Surface& s, double tolerance)
{
    const ParameterDomain d = s.getParameterDomain();
    // A fraction of the domain's length. The error of the differences falls with its square, about
    // 1e-10, and rounding adds about 1e-16 / 1e-5 = 1e-11, both well under the tolerances of 1e-6
    // and 1e-5 that callers pass.
    const double h = 1e-5;
    const auto difference = [&](double u, double v, bool alongU) {
        const double length = alongU ? d.uLength() : d.vLength();
        const double t = alongU ? u : v;
        const double lo = alongU ? d.uMin : d.vMin;
        const double step = h * length;
        const auto at = [&](double offset) {
            return (alongU ? s.evaluate(u + offset, v) : s.evaluate(u, v + offset)).asVector();
        };
        // Three-point forward formula at the lower edge; the next branch mirrors it at the upper
        // edge. Both keep second order, so the edges can be held to the same tolerance as the
        // inside.
        if (t - step < lo) {
            return Eigen::Vector3d((-3.0 * at(0) + 4.0 * at(step) - at(2 * step)) / (2 * step));
        }
        if (t + step > lo + length) {
            return Eigen::Vector3d((3.0 * at(0) - 4.0 * at(-step) + at(-2 * step)) / (2 * step));
        }
        // Each branch converts to Vector3d because the lambda needs one return type and an Eigen
        // expression could outlive the temporaries it refers to.
        return Eigen::Vector3d((at(step) - at(-step)) / (2 * step));
    };
    // The fractions 0 and 1 reach the one-sided branches, the others the central one.
    for (const double fu : {0.0, 0.21, 0.5, 1.0}) {
        for (const double fv : {0.0, 0.37, 0.66, 1.0}) {
            const double u = d.uMin + fu * d.uLength();
            const double v = d.vMin + fv * d.vLength();
            const SurfaceEvaluation e = s.evaluateDerivatives(u, v, 2);
            // A failed ASSERT leaves only this helper; the calling test goes on with its next
            // statement.
            ASSERT_TRUE(e.valid);
            EXPECT_LT((e.du.asVector() - difference(u, v, true)).norm(), tolerance) << u << " " << v;
            EXPECT_LT((e.dv.asVector() - difference(u, v, false)).norm(), tolerance) << u << " " << v;
        }
    }
}

TEST(LoftSurface, OrdersSectionsByPositionOnRequestAndPassesThroughThem)
{
    const auto given = fourSections();
    const LoftSurface loft(clones(given, {0, 1, 2, 3}), LoftContinuity::G1, LoftMethod::Smooth, false, 0.0, 1.0,
                           LoftSectionOrder::Automatic);
    // Centroids at heights 0, 1, 3, 4.5 (plus small x shifts, which the principal axis sees too).
    ASSERT_EQ(loft.getProfileCurveCount(), 4);
    EXPECT_EQ(loft.getCurveParameter(0), 0.0);
    EXPECT_EQ(loft.getCurveParameter(3), 1.0);
    for (int k = 0; k + 1 < 4; ++k) {
        // Heights are compared strictly, so the sort must also settle the direction: the lowest
        // section belongs at v = 0.
        EXPECT_LT(loft.getProfileCurve(k).evaluate(0.0).z(), loft.getProfileCurve(k + 1).evaluate(0.0).z());
    }
    for (int k = 0; k < 4; ++k) {
        for (int i = 0; i <= 8; ++i) {
            const double u = i / 8.0;
            EXPECT_LT(loft.evaluate(u, loft.getCurveParameter(k)).distanceTo(loft.getProfileCurve(k).evaluate(u)),
                      1e-9);
        }
    }
    // Shuffled sections give the same loft.
    const LoftSurface shuffled(clones(given, {3, 1, 2, 0}), LoftContinuity::G1, LoftMethod::Smooth, false, 0.0, 1.0,
                               LoftSectionOrder::Automatic);
    // The shuffled list gives heights 3, 0, 4.5, 1. Had the direction of the sort depended on the
    // input order, v could run backwards here and the two lofts would be far apart.
    EXPECT_LT(largestDeviation(loft, shuffled), 1e-12);
    // The shape is the exact form, whose degree across is min(3, n − 1).
    const auto form = loft.toBSpline();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->getVDegree(), 3);
    EXPECT_LT(largestDeviation(loft, *form, [](double u, double v) { return std::make_pair(u, v); }, 17), 1e-12);
    // Exactly zero, not merely small: without twist or scale nothing is fitted.
    EXPECT_EQ(loft.getBSplineFormDeviation(), 0.0);
    expectDerivativesMatchEverywhere(loft, 1e-6);
    surface_checks::expectDerivativesMatchDifferences(loft, 1e-6, "smooth loft");
}

TEST(LoftSurface, KeepsTheGivenOrder)
{
    const auto given = fourSections(); // heights 1, 0, 4.5, 3
    // With no order argument the sections stay as listed, so v = 0 lies at height 1 and v = 1 at
    // height 3, and the loft doubles back on the way.
    LoftSurface loft(clones(given, {0, 1, 2, 3}), LoftContinuity::G1, LoftMethod::Smooth, false, 0.0, 1.0);
    ASSERT_EQ(loft.getProfileCurveCount(), 4);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(loft.getProfileCurve(k).evaluate(0.3).distanceTo(given[k]->evaluate(0.3)), 0.0);
        for (const double u : {0.0, 0.45, 1.0}) {
            EXPECT_LT(loft.evaluate(u, loft.getCurveParameter(k)).distanceTo(given[k]->evaluate(u)), 1e-9);
        }
    }
    // A replaced section keeps its place.
    loft.updateProfileCurve(0, section(9.0, 0.0, 0.3));
    EXPECT_NEAR(loft.getProfileCurve(0).evaluate(0.0).z(), 9.0, 1e-12);
    EXPECT_LT(loft.evaluate(0.2, 0.0).distanceTo(loft.getProfileCurve(0).evaluate(0.2)), 1e-12);
}

// Six unit circles in the planes through the z axis round a ring of radius 5: the lofts through
// them run round the torus they lie on, section after section in the order given (or chained by
// position from a shuffled list), and close on themselves.
TEST(LoftSurface, ClosedLoftThroughRingsRunsRoundTheRing)
{
    constexpr double ring = 5.0;
    // A cubic through sections 60° (up to 70°) apart strays from the torus by a few hundredths.
    const std::vector<std::pair<std::vector<double>, double>> spacings = {{{0, 60, 120, 180, 240, 300}, 0.05},
                                                                          {{0, 50, 110, 180, 230, 300}, 0.12}};
    // The second list has gaps of 50, 60, 70, 50, 70 and 60 degrees, counting the one from 300
    // back to 360, which tests uneven spacing across the seam too and needs the looser bound.
    for (const auto& [degrees, bound] : spacings) {
        std::vector<std::unique_ptr<Curve>> circles;
        for (const double a : degrees) {
            const double phi = a * kPi / 180.0;
            const Vector3D radial(std::cos(phi), std::sin(phi), 0.0);
            // The normal is the ring's tangent at phi, so each circle stands in a plane through
            // the z axis.
            circles.push_back(std::make_unique<CircleCurve>(Point3D(0, 0, 0) + radial * ring, 1.0,
                                                            Vector3D(-std::sin(phi), std::cos(phi), 0.0), radial,
                                                            0.0, 2.0 * kPi));
        }
        for (const LoftSectionOrder order : {LoftSectionOrder::AsGiven, LoftSectionOrder::Automatic}) {
            const std::vector<int> listed =
                order == LoftSectionOrder::AsGiven ? std::vector<int>{0, 1, 2, 3, 4, 5} : std::vector<int>{3, 0, 5, 1, 4, 2};
            const LoftSurface loft(clones(circles, listed), LoftContinuity::G2, LoftMethod::Smooth, true, 0.0, 1.0,
                                   order);
            ASSERT_TRUE(loft.isValid());
            // Round the ring: the sections' angles about z rise (or fall) steadily.
            double turned = 0.0;
            // The remainder brings each step into the range from -180 to 180 degrees. From 180 to
            // 240, atan2 gives 180 and -120, a raw difference of -300, which becomes +60. The
            // total is taken without sign because sorting may run round the ring either way.
            for (int k = 0; k < 6; ++k) {
                const Point3D a = arcLengthCentroid(loft.getProfileCurve(k));
                const Point3D b = arcLengthCentroid(loft.getProfileCurve((k + 1) % 6));
                turned += std::remainder(std::atan2(b.y(), b.x()) - std::atan2(a.y(), a.x()), 2.0 * kPi);
            }
            EXPECT_NEAR(std::abs(turned), 2.0 * kPi, 1e-9) << degrees[1];
            double stray = 0.0;
            for (int i = 0; i <= 24; ++i) {
                for (int j = 0; j <= 60; ++j) {
                    const Point3D p = loft.evaluate(i / 24.0, j / 60.0);
                    // The inner part is the distance from p to the ring's centre line, which is 1
                    // on the torus. At (6, 0, 0) it is hypot(6 - 5, 0) = 1, so the stray is 0.
                    stray = std::max(stray, std::abs(std::hypot(std::hypot(p.x(), p.y()) - ring, p.z()) - 1.0));
                }
            }
            EXPECT_LT(stray, bound) << degrees[1];
            for (int k = 0; k < 6; ++k) {
                // The cast to a reference throws if the loft keeps its section as another curve
                // type.
                const auto& circle = dynamic_cast<const CircleCurve&>(loft.getProfileCurve(k));
                for (const double u : {0.0, 0.3, 0.8}) {
                    const Point3D p = loft.evaluate(u, loft.getCurveParameter(k));
                    // Membership of the circle is checked as a point set, by distance from the
                    // centre and height over its plane, so the test does not demand that u on the
                    // loft match u on the circle.
                    EXPECT_NEAR(p.distanceTo(circle.getCenter()), 1.0, 1e-12);
                    EXPECT_NEAR(Vector3D(p - circle.getCenter()).dot(circle.getNormal()), 0.0, 1e-12);
                }
            }
            for (const double u : {0.0, 0.5}) {
                EXPECT_LT(loft.evaluate(u, 0.0).distanceTo(loft.evaluate(u, 1.0)), 1e-12);
            }
        }
    }
}

TEST(LoftSurface, CurveParametersAreNormalisedDistancesBetweenSections)
{
    std::vector<std::unique_ptr<Curve>> s;
    // Given at heights 3, 0 and 1, sorted to 0, 1 and 3. The gaps 1 and 2 out of a total of 3 put
    // the parameters at 0, 1/3 and 1.
    s.push_back(std::make_unique<LineCurve>(Point3D(-1, 0, 3), Point3D(1, 0, 3)));
    s.push_back(std::make_unique<LineCurve>(Point3D(-1, 0, 0), Point3D(1, 0, 0)));
    s.push_back(std::make_unique<LineCurve>(Point3D(-1, 0, 1), Point3D(1, 0, 1)));
    const LoftSurface loft(std::move(s), LoftContinuity::G0, LoftMethod::Linear, false, 0.0, 1.0,
                           LoftSectionOrder::Automatic);
    EXPECT_NEAR(loft.getCurveParameter(1), 1.0 / 3.0, 1e-15);
    EXPECT_EQ(loft.findCurveIndex(0.5), 1);
    // The second value is the fraction within the span: (0.5 - 1/3) / (1 - 1/3) = 0.25.
    EXPECT_NEAR(loft.interpolateV(0.5).second, 0.25, 1e-15);
    // The end of the domain belongs to the last span with fraction 1, not to a span 2 that would
    // have no section after it.
    EXPECT_EQ(loft.interpolateV(1.0), std::make_pair(1, 1.0));
    EXPECT_NEAR(loft.evaluate(0.5, 0.5).z(), 1.5, 1e-12); // linear across: halfway between 1 and 3 at v = 2/3
    EXPECT_NEAR(loft.evaluate(0.5, 2.0 / 3.0).z(), 2.0, 1e-12);
    // Linear lofts have degree 1 across; a flat loft has no bending energy.
    EXPECT_EQ(loft.toBSpline()->getVDegree(), 1);
    EXPECT_NEAR(loft.computeFairnessMetric(), 0.0, 1e-12);
    const std::vector<double> curvature = loft.computeCurvatureDistribution(3);
    // An argument of 3 gives 3 by 3 samples.
    ASSERT_EQ(curvature.size(), 9U);
    EXPECT_TRUE(std::all_of(curvature.begin(), curvature.end(), [](double k) { return std::abs(k) < 1e-12; }));
}

TEST(LoftSurface, TwistAndScaleHoldEachSectionAndStayContinuous)
{
    const double twist = 0.9;
    const double scale = 1.6;
    // The same sections without twist or scale, kept to prove at the end that both really alter
    // the shape.
    const LoftSurface plain(fourSections(), LoftContinuity::G0, LoftMethod::Smooth, false, 0.0, 1.0);
    for (const LoftMethod method : {LoftMethod::Linear, LoftMethod::Smooth}) {
        const LoftSurface loft(fourSections(), LoftContinuity::G0, method, false, twist, scale);
        ASSERT_TRUE(loft.isValid());
        const Eigen::Vector3d first = loft.getProfileCurve(0).evaluate(0.5).asVector();
        for (int k = 0; k < 4; ++k) {
            const double vk = loft.getCurveParameter(k);
            const Curve& c = loft.getProfileCurve(k);
            // The loft's axis runs from the first section's centroid to the last's.
            const Eigen::Vector3d c0 = arcLengthCentroid(loft.getProfileCurve(0));
            const Eigen::Vector3d c3 = arcLengthCentroid(loft.getProfileCurve(3));
            const Eigen::Vector3d ck = arcLengthCentroid(c);
            // Twist and scale grow linearly with v: halfway, at v = 0.5, a section would be turned
            // by 0.45 and scaled by 1 + 0.5 * 0.6 = 1.3, both about its own centroid, which stays
            // in place.
            const Eigen::AngleAxisd turn(vk * twist, (c3 - c0).normalized());
            const double f = 1.0 + vk * (scale - 1.0);
            for (const double u : {0.0, 0.3, 0.75, 1.0}) {
                const Eigen::Vector3d expected = ck + f * (turn * (c.evaluate(u).asVector() - ck));
                EXPECT_LT((loft.evaluate(u, vk).asVector() - expected).norm(), 1e-9) << k << " " << u;
            }
        }
        EXPECT_LT(loft.evaluate(0.5, 0.0).distanceTo(Point3D(first)), 1e-12);
        // Continuous across interior sections: no tear between the segments meeting there.
        const double v1 = loft.getCurveParameter(1);
        // The two points are 2e-9 apart in v, so a smooth surface moves far less than 1e-7 between
        // them while a jump would show.
        EXPECT_LT(loft.evaluate(0.4, v1 - 1e-9).distanceTo(loft.evaluate(0.4, v1 + 1e-9)), 1e-7);
        // A linear loft may crease at its inner sections, which lie near v = 0.15 and 0.78 here.
        // The helper's inner probes at 0.37 and 0.66 fall between them, so differences never
        // straddle a crease.
        expectDerivativesMatchEverywhere(loft, 1e-5);
        surface_checks::expectDerivativesMatchDifferences(loft, 1e-5, "twisted loft");
        // The fitted form stays within its stated tolerance, and its deviation is measured.
        const auto form = loft.toBSpline();
        ASSERT_TRUE(form);
        const double deviation = loft.getBSplineFormDeviation();
        EXPECT_GT(deviation, 0.0);
        EXPECT_LE(deviation, LoftSurface::kFittedFormTolerance);
        // This comparison uses its own sample points, which can hit a slightly larger gap than the
        // stated one; the factor 1.5 leaves room for that.
        EXPECT_LE(largestDeviation(loft, *form, [](double u, double v) { return std::make_pair(u, v); }, 9),
                  deviation * 1.5);
        EXPECT_GT(largestDeviation(loft, plain), 0.1);
    }
}

TEST(LoftSurface, ClosedLoftJoinsItsLastSectionToTheFirst)
{
    std::vector<std::unique_ptr<Curve>> s;
    for (const double z : {0.0, 1.0, 2.5, 3.0}) {
        s.push_back(section(z, 0.1 * z, 0.5 + 0.1 * z));
    }
    const auto loft = LoftSurface::createClosedLoft(std::move(s), LoftContinuity::G2);
    ASSERT_TRUE(loft->isValid());
    EXPECT_TRUE(loft->isClosed());
    EXPECT_TRUE(loft->isPeriodicV());
    // The last section stops short of 1 because the remaining range belongs to the span that leads
    // back to the first section.
    EXPECT_LT(loft->getCurveParameter(3), 1.0);
    for (const double u : {0.0, 0.4, 1.0}) {
        const SurfaceEvaluation start = loft->evaluateDerivatives(u, 0.0, 2);
        const SurfaceEvaluation end = loft->evaluateDerivatives(u, 1.0, 2);
        EXPECT_LT(start.point.distanceTo(end.point), 1e-12);
        // Tolerances grow with the derivative's size but never drop below the absolute value, so a
        // nearly zero derivative does not make the check impossibly strict. Matching dv and dvv
        // show that the seam is as smooth as G2 asks.
        EXPECT_LT((start.dv - end.dv).magnitude(), 1e-9 * std::max(1.0, start.dv.magnitude()));
        EXPECT_LT((start.dvv - end.dvv).magnitude(), 1e-8 * std::max(1.0, start.dvv.magnitude()));
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_LT(loft->evaluate(0.3, loft->getCurveParameter(k)).distanceTo(loft->getProfileCurve(k).evaluate(0.3)),
                  1e-9);
    }
    // Twist would turn the last section against the first that it has to join. The setter throws
    // before storing anything, so the angle still reads 0.
    EXPECT_THROW(loft->setTwistAngle(0.5), std::invalid_argument);
    EXPECT_EQ(loft->getTwistAngle(), 0.0);
}

TEST(LoftSurface, RefusesWhatGivesNoLoft)
{
    // A section and its reverse, between two others, share a centroid: no order by position.
    std::vector<std::unique_ptr<Curve>> s;
    s.push_back(section(0.0, 0.0, 0.5));
    s.push_back(section(1.0, 0.0, 0.5));
    // Reversing changes the direction but not the points, so the centroids coincide and sorting
    // has nothing to separate the two.
    s.push_back(section(1.0, 0.0, 0.5)->reverse());
    s.push_back(section(2.0, 0.0, 0.5));
    EXPECT_THROW(LoftSurface(clones(s, {0, 1, 2, 3}), LoftContinuity::G0, LoftMethod::Smooth, false, 0.0, 1.0,
                             LoftSectionOrder::Automatic),
                 std::invalid_argument);
    // In the order given they are distinct neighbours; a repeated neighbour is not.
    EXPECT_NO_THROW(LoftSurface(clones(s, {0, 1, 2, 3}), LoftContinuity::G0, LoftMethod::Smooth, false, 0.0, 1.0));
    // Sections 1 and 1 next to each other have no distance between them, so they would share one
    // parameter.
    EXPECT_THROW(LoftSurface(clones(s, {0, 1, 1, 3}), LoftContinuity::G0, LoftMethod::Smooth, false, 0.0, 1.0),
                 std::invalid_argument);
    // Two equal sections fall back to the parameters 0 and 1.
    std::vector<std::unique_ptr<Curve>> equal;
    // Here the total distance is 0 and dividing by it would give no parameters, hence the fixed
    // ones.
    equal.push_back(section(0.0, 0.0, 0.5));
    equal.push_back(section(0.0, 0.0, 0.5));
    const LoftSurface flat(std::move(equal), LoftContinuity::G0, LoftMethod::Linear, false, 0.0, 1.0);
    EXPECT_EQ(flat.getCurveParameter(1), 1.0);
}

TEST(LoftSurface, SettersChangeTheShapeAndValidity)
{
    LoftSurface loft(fourSections(), LoftContinuity::G0, LoftMethod::Smooth, false, 0.0, 1.0,
                     LoftSectionOrder::Automatic);
    const Point3D before = loft.evaluate(0.5, 0.5);
    // A twist this tiny is stored as exactly 0, so the loft counts as untwisted.
    loft.setTwistAngle(1e-12);
    EXPECT_EQ(loft.getTwistAngle(), 0.0);
    loft.setTwistAngle(0.7);
    EXPECT_GT(loft.evaluate(0.5, 0.5).distanceTo(before), 1e-3);
    loft.setTwistAngle(0.0);
    // Returning to 0 must restore the first shape: the twist is applied to the kept sections
    // afresh and does not build up over calls.
    EXPECT_LT(loft.evaluate(0.5, 0.5).distanceTo(before), 1e-15);
    // Unlike set_loft_scale_factor in the handle API, which refuses -1, this setter accepts the
    // value and leaves it to isValid to report it.
    loft.setScaleFactor(-1.0);
    EXPECT_FALSE(loft.isValid());
    loft.setScaleFactor(1.0);
    // The scale goes back to 1 first, so that the excessive twist alone makes the loft invalid.
    loft.setTwistAngle(5.0 * kPi);
    EXPECT_FALSE(loft.isValid());
    loft.setTwistAngle(0.0);
    loft.setContinuity(LoftContinuity::G2);
    EXPECT_EQ(loft.getContinuity(), LoftContinuity::G2);

    // A replaced section is ordered afresh: moved to the top, it becomes the last.
    loft.updateProfileCurve(0, section(9.0, 0.0, 0.3));
    EXPECT_NEAR(loft.getProfileCurve(3).evaluate(0.0).z(), 9.0, 1e-12);
    EXPECT_LT(loft.evaluate(0.2, 1.0).distanceTo(loft.getProfileCurve(3).evaluate(0.2)), 1e-12);
    // An index past the last section is ignored without throwing, and no section is added.
    loft.updateProfileCurve(7, section(5.0, 0.0, 0.3));
    EXPECT_EQ(loft.getProfileCurveCount(), 4);

    const LoftSurface copy = loft;
    EXPECT_LT(largestDeviation(copy, loft), 1e-15);
    EXPECT_GT(loft.computeFairnessMetric(), 0.0);
}

} // namespace
} // namespace orn::geometry
