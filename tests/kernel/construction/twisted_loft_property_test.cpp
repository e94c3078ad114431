// Twisted and scaled lofts through many sections, drawn from a seeded source: the fitted B-spline
// form that stores them must hold every section where the closed form puts it (turned by v_k·twist
// about the loft's axis and scaled about its own centroid) and follow the loft between them.

#include "construction/loft_surface.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/twist_axis.h"

#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <numbers>

namespace orn::geometry {
namespace {

using foundation::Vector3D;
using tolvane::test_support::HardInputRandom;

// A polynomial section about the plane z = height, far shifted with the whole loft: of its own
// degree and knots, or (for lofts of many sections, whose u knots would otherwise merge into
// hundreds) a cubic of 8 control points on the knots every such section shares.
std::unique_ptr<Curve> randomSection(HardInputRandom& random, double height, const std::array<double, 3>& shift,
                                     bool ownKnots)
{
    if (!ownKnots) {
        std::vector<Point3D> points;
        for (int i = 0; i < 8; ++i) {
            const double z = random.uniform(-0.2, 0.2);
            points.emplace_back(shift[0] + i, shift[1] + random.uniform(-1.0, 1.0), shift[2] + height + z);
        }
        return std::make_unique<BSplineCurve>(points, std::vector<double>{0, 0, 0, 0, 1, 2, 3, 4, 5, 5, 5, 5}, 3);
    }
    const int degree = random.integer(1, 3);
    const int count = random.integer(degree + 1, 12);
    std::vector<Point3D> points;
    for (int i = 0; i < count; ++i) {
        const double z = random.uniform(-0.2, 0.2);
        const double y = random.uniform(-1.0, 1.0);
        points.emplace_back(shift[0] + i + random.uniform(-0.3, 0.3), shift[1] + y, shift[2] + height + z);
    }
    std::vector<double> knots(degree + 1, 0.0);
    double knot = 0.0;
    for (int i = 0; i < count - degree - 1; ++i) {
        knot += random.uniform(0.2, 1.0);
        knots.push_back(knot);
    }
    knots.insert(knots.end(), degree + 1, knot + random.uniform(0.2, 1.0));
    return std::make_unique<BSplineCurve>(points, knots, degree);
}

// The largest distance between the fitted form and the loft at random points of the domain.
double largestGapBetweenSections(HardInputRandom& random, const Surface& form, const LoftSurface& loft)
{
    const ParameterDomain d = loft.getParameterDomain();
    double worst = 0.0;
    for (int j = 0; j < 60; ++j) {
        const double u = random.uniform(d.uMin, d.uMax);
        const double v = random.uniform(0.0, 1.0);
        worst = std::max(worst, form.evaluate(u, v).distanceTo(loft.evaluate(u, v)));
    }
    return worst;
}

TEST(TwistedLoftProperty, FittedFormHoldsEverySectionWhereTheTwistPutsIt)
{
    HardInputRandom random(8020);
    for (int sample = 0; sample < 8; ++sample) {
        const bool many = sample == 0;
        const int sectionCount = many ? 40 : random.integer(2, 12);
        const bool repeated = random.chance(0.2);
        const double twist = random.uniform(-4.0, 4.0) * std::numbers::pi;
        const double scale = random.chance(0.3) ? 1.0 : random.logUniform(0.25, 4.0);
        const std::array<double, 3> shift = random.chance(0.5) ? std::array<double, 3>{} : random.farShift();
        std::vector<std::unique_ptr<Curve>> sections;
        for (int k = 0; k < sectionCount; ++k) {
            sections.push_back(repeated && k > 0 ? sections.front()->clone()
                                                 : randomSection(random, k * random.uniform(0.5, 2.0), shift, !many));
        }
        SCOPED_TRACE(testing::Message() << "sample " << sample << ": " << sectionCount << " sections, twist " << twist
                                        << ", scale " << scale << ", shift " << shift[0]);
        const LoftMethod method = random.chance(0.5) ? LoftMethod::Linear : LoftMethod::Smooth;
        const LoftSurface loft(std::move(sections), LoftContinuity::G1, method, false, twist, scale);
        const std::unique_ptr<BSplineSurface> form = loft.toBSpline();
        ASSERT_TRUE(form);
        const double tolerance = LoftSurface::kFittedFormTolerance;
        EXPECT_LE(loft.getBSplineFormDeviation(), tolerance);

        const Curve& first = loft.getProfileCurve(0);
        const Curve& last = loft.getProfileCurve(sectionCount - 1);
        const Eigen::Vector3d axis =
            twistAxisDirection(first, last, arcLengthCentroid(first), arcLengthCentroid(last));
        const ParameterDomain d = loft.getParameterDomain();
        double worstAtSections = 0.0;
        for (int k = 0; k < sectionCount; ++k) {
            const Curve& c = loft.getProfileCurve(k);
            const ParameterInterval own = c.getParameterInterval();
            const double vk = loft.getCurveParameter(k);
            const Eigen::Vector3d centre = arcLengthCentroid(c);
            const Eigen::AngleAxisd turn(vk * twist, axis);
            const double grown = 1.0 + vk * (scale - 1.0);
            for (int j = 0; j <= 6; ++j) {
                const double s = j / 6.0;
                const Eigen::Vector3d expected =
                    centre + grown * (turn * (c.evaluate(own.start + s * own.length()).asVector() - centre));
                worstAtSections = std::max(
                    worstAtSections, (form->evaluate(d.uMin + s * d.uLength(), vk).asVector() - expected).norm());
            }
        }
        // The closed form's own rounding at the shift joins the fit's tolerance.
        const double rounding = 1e-15 * (std::abs(shift[0]) + std::abs(shift[1]) + std::abs(shift[2]));
        EXPECT_LE(worstAtSections, tolerance + 64 * rounding);
        EXPECT_LE(largestGapBetweenSections(random, *form, loft), tolerance + 64 * rounding);
    }
}

// Distance of x from the circle of the centre, radius and unit normal.
double distanceFromCircle(const Eigen::Vector3d& x, const Eigen::Vector3d& centre, double radius,
                          const Eigen::Vector3d& normal)
{
    const Eigen::Vector3d d = x - centre;
    const double height = d.dot(normal);
    return std::hypot((d - height * normal).norm() - radius, height);
}

// Full circles of their own radius and tilt, stacked along an axis: a rational loft, whose fitted
// form is a NURBS surface. At each section's v it lies on that circle turned by v_k·twist and
// grown by its scale; between sections it follows the loft.
TEST(TwistedLoftProperty, RationalSectionsGiveAFittedFormOnTheirTurnedCircles)
{
    HardInputRandom random(8022);
    for (int sample = 0; sample < 5; ++sample) {
        const int sectionCount = random.integer(2, 10);
        const double twist = random.uniform(-4.0, 4.0) * std::numbers::pi;
        const double scale = random.chance(0.3) ? 1.0 : random.logUniform(0.25, 4.0);
        const std::array<double, 3> shift = random.chance(0.5) ? std::array<double, 3>{} : random.farShift();
        std::vector<std::unique_ptr<Curve>> sections;
        for (int k = 0; k < sectionCount; ++k) {
            const std::array<double, 3> tilt = random.unitVector();
            const Vector3D normal(Eigen::Vector3d(Eigen::Vector3d(0.3 * tilt[0], 0.3 * tilt[1], 1.0).normalized()));
            const double radius = random.uniform(0.5, 3.0);
            const double z = random.uniform(-0.3, 0.3);
            const double y = random.uniform(-0.5, 0.5);
            const Point3D centre(shift[0] + random.uniform(-0.5, 0.5), shift[1] + y, shift[2] + 1.5 * k + z);
            sections.push_back(std::make_unique<CircleCurve>(centre, radius, normal, 0.0, 2.0 * std::numbers::pi));
        }
        SCOPED_TRACE(testing::Message() << "sample " << sample << ": " << sectionCount << " circles, twist " << twist
                                        << ", scale " << scale << ", shift " << shift[0]);
        const LoftSurface loft(std::move(sections), LoftContinuity::G1, LoftMethod::Smooth, false, twist, scale);
        const double tolerance = LoftSurface::kFittedFormTolerance;
        EXPECT_LE(loft.getBSplineFormDeviation(), tolerance);
        // Rational sections have no B-spline form; the fitted NURBS form is what trimming keeps.
        EXPECT_FALSE(loft.toBSpline());
        const ParameterDomain d = loft.getParameterDomain();
        const std::unique_ptr<Surface> form = loft.trim(d.uMin, 0.0, d.uMax, 1.0);
        ASSERT_TRUE(form);
        EXPECT_TRUE(dynamic_cast<const NurbsSurface*>(form.get()));

        const Curve& first = loft.getProfileCurve(0);
        const Curve& last = loft.getProfileCurve(sectionCount - 1);
        const Eigen::Vector3d axis =
            twistAxisDirection(first, last, arcLengthCentroid(first), arcLengthCentroid(last));
        const double rounding = 1e-15 * (std::abs(shift[0]) + std::abs(shift[1]) + std::abs(shift[2]));
        double worstAtSections = 0.0;
        for (int k = 0; k < sectionCount; ++k) {
            const auto& circle = dynamic_cast<const CircleCurve&>(loft.getProfileCurve(k));
            const double vk = loft.getCurveParameter(k);
            const Eigen::AngleAxisd turn(vk * twist, axis);
            const Eigen::Vector3d normal = turn * circle.getNormal().asVector();
            const double radius = (1.0 + vk * (scale - 1.0)) * circle.getRadius();
            for (int j = 0; j <= 12; ++j) {
                const Eigen::Vector3d x = form->evaluate(d.uMin + d.uLength() * j / 12.0, vk).asVector();
                worstAtSections =
                    std::max(worstAtSections, distanceFromCircle(x, circle.getCenter().asVector(), radius, normal));
            }
        }
        EXPECT_LE(worstAtSections, tolerance + 64 * rounding);
        EXPECT_LE(largestGapBetweenSections(random, *form, loft), tolerance + 64 * rounding);
    }
}

} // namespace
} // namespace orn::geometry
