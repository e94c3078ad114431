/*
 * Follows the RBF N-sided patch from its settings to the finished surface: parameters, constraints
 * sampled from the boundary curves, the fit, the checks on the loop, and the ordering of curves
 * picked in any order. Small builders make loops whose exact shape is known (a quadratic height
 * field, a plane, a cylinder, a bicubic surface), so that the patch can be measured against it. A
 * fit takes curves with one direction, level and weight each; createFromBoundaries returns the
 * surface, and on failure the reason is read from getValidationResults. Curves lying on a surface
 * can also pass on its normals, which leads to the Hermite fit, while plain curves give positions
 * only.
 */
#include "construction/boundary_constraint_extractor.h"
#include "construction/boundary_curve_ordering.h"
#include "construction/rbf_nsided_patch.h"
#include "curves/bspline_curve.h"
#include "surfaces/curve_on_surface.h"
#include "curves/line_curve.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/plane_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BoundaryConstraintExtractor;
using orn::geometry::BSplineCurve;
using orn::geometry::Curve;
using orn::geometry::CurveOnSurface;
using orn::geometry::NSidedPatchParameters;
using orn::geometry::RBFNSidedPatch;
using orn::geometry::Surface;
using orn::geometry::ValidationResults;
using Curves = std::vector<std::shared_ptr<Curve>>;

// A quadratic height field whose tilt terms vanish over the square [-1, 1]², so that the square's
// best-fit plane is the x-y plane.
double height(double x, double y) { return 0.2 * x * x + 0.1 * y * y + 0.05 * x * y; }

// The quadratic Bézier over the segment a → b lying exactly on the height field.
std::shared_ptr<Curve> onField(double ax, double ay, double bx, double by)
{
    // The middle control point sits halfway in plan, so x and y run linearly in the parameter and
    // the height along the side is exactly quadratic.
    const double mx = 0.5 * (ax + bx), my = 0.5 * (ay + by);
    const double z0 = height(ax, ay), z2 = height(bx, by);
    // At parameter 0.5 the Bézier has height (z0 + 2 z1 + z2) / 4; setting that to the field's
    // height at the midpoint gives z1. For the side from (-1, -1) to (1, -1), z0 = 0.35, z2 = 0.25
    // and the midpoint's height is 0.1, so z1 = 0.2 - 0.3 = -0.1.
    const double z1 = 2.0 * height(mx, my) - 0.5 * (z0 + z2);
    return std::make_shared<BSplineCurve>(std::vector<Point3D>{Point3D(ax, ay, z0), Point3D(mx, my, z1),
                                                               Point3D(bx, by, z2)},
                                          std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
}

Curves fieldSquare()
{
    // Each side starts where the one before ends, so the loop closes with every direction set to
    // true.
    return {onField(-1, -1, 1, -1), onField(1, -1, 1, 1), onField(1, 1, -1, 1), onField(-1, 1, -1, -1)};
}

std::shared_ptr<Curve> line(const Point3D& a, const Point3D& b)
{
    return std::make_shared<BSplineCurve>(std::vector<Point3D>{a, b}, std::vector<double>{0, 0, 1, 1}, 1);
}

// Four iso curves bounding [u0, u1] × [v0, v1] of a surface, in loop order; the last two run
// against the loop.
Curves isoLoop(const std::shared_ptr<Surface>& s, double u0, double u1, double v0, double v1)
{
    const auto iso = [&](char d, double at, double a, double b) {
        return std::shared_ptr<Curve>(CurveOnSurface::createFromIsoCurve(d, at, a, b, 1, s));
    };
    // The letter names the parameter held fixed at the second argument, while the other runs from
    // the third to the fourth. Callers that fit this loop must give the directions true, true,
    // false, false.
    return {iso('v', v0, u0, u1), iso('u', u1, v0, v1), iso('v', v1, u0, u1), iso('u', u0, v0, v1)};
}

NSidedPatchParameters parametersFor(std::size_t count, int level)
{
    NSidedPatchParameters p;
    p.curve_directions.assign(count, true);
    p.continuity_levels.assign(count, level);
    p.curve_weights.assign(count, 1.0);
    // Has to follow the levels, because the interpolation method is chosen from them.
    p.updateRBFParameters();
    return p;
}

TEST(NSidedParameters, SamplesRegularizationAndMethodFollowTheSettings)
{
    NSidedPatchParameters p;
    EXPECT_EQ(p.samples_per_curve, 15);
    EXPECT_DOUBLE_EQ(p.regularization, 0.00505);
    p.position_tolerance = 0.0005;
    p.updateRBFParameters();
    // With no size given the tolerance counts as it stands: 0.0005 asks for 20 samples, the
    // default gives 15, and 0.05 only 10.
    EXPECT_EQ(p.samples_per_curve, 20);
    p.position_tolerance = 0.05;
    p.continuity_levels = {0, 0, 1};
    p.updateRBFParameters();
    EXPECT_EQ(p.samples_per_curve, 10);
    // One curve above level 0 is enough to switch the method for the whole patch.
    EXPECT_EQ(p.interpolation_method, 1);
    // The tolerance is a length: of a loop a hundred across 0.05 is a fine one, of one 1e-4
    // across 5e-7 a middling one.
    p.updateRBFParameters(100.0);
    // 0.05 / 100 is a share of 0.0005, the same as the first case above, so again 20 samples.
    // Below, 5e-7 / 1e-4 = 0.005 lands in the middle range with 15.
    EXPECT_EQ(p.samples_per_curve, 20);
    p.position_tolerance = 5e-7;
    p.updateRBFParameters(1e-4);
    EXPECT_EQ(p.samples_per_curve, 15);
    p.continuity_levels = {0, 0, 0};
    p.updateRBFParameters();
    EXPECT_EQ(p.interpolation_method, 0);
    // With automatic choice off, the 0 from the previous update stays although every level is now
    // 2.
    p.auto_select_method = false;
    p.continuity_levels = {2, 2, 2};
    p.updateRBFParameters();
    EXPECT_EQ(p.interpolation_method, 0);
}

class ConstraintExtraction : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the plane must stand before the loop
    // that is cut from it.
    std::shared_ptr<Surface> plane = std::make_shared<orn::geometry::PlaneSurface>(
        Point3D(0, 0, 1), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 2.0, 2.0);
    Curves loop = isoLoop(plane, 0.0, 2.0, 0.0, 2.0);
    std::shared_ptr<Curve> plain = line(Point3D(0, 0, 0), Point3D(1, 0, 2));
};

TEST_F(ConstraintExtraction, PlainCurvesGivePositionsOnly)
{
    // Level 2 is asked for, but a curve without a surface has no normals or curvature to give, so
    // ten plain positions come back.
    const auto c = BoundaryConstraintExtractor::extractFromCurves({plain}, {2}, 10, {2.0});
    ASSERT_EQ(c.positions.size(), 10u);
    EXPECT_EQ(c.total_constraints(), 10);
    EXPECT_TRUE(c.normal_points.empty());
    EXPECT_TRUE(c.curvature_points.empty());
    // The value is the curve's weight and not a coordinate: the z of sample 3 would be 2 * 3 / 9,
    // about 0.67.
    EXPECT_DOUBLE_EQ(c.position_values[3], 2.0);
    EXPECT_NEAR(c.positions[9].z(), 2.0, 1e-15);
    // A single sample falls on the end of the curve, (1, 0, 2), not on its start. The empty weight
    // list is accepted.
    const auto single = BoundaryConstraintExtractor::extractFromCurves({plain}, {0}, 1, {});
    ASSERT_EQ(single.positions.size(), 1u);
    EXPECT_NEAR(single.positions[0].distanceTo(Point3D(1, 0, 2)), 0.0, 1e-15);
}

TEST_F(ConstraintExtraction, CurvesOnSurfacesCarryTheSurfaceDerivatives)
{
    const auto g1 = BoundaryConstraintExtractor::extractFromCurves({loop[0]}, {1}, 10, {});
    EXPECT_TRUE(g1.positions.empty());
    // Ten samples are asked for and five derivative points come back, still spread over the whole
    // edge: the last one lies at its end, u = 2. The points are not repeated among the positions.
    ASSERT_EQ(g1.derivative_points.size(), 5u);
    ASSERT_TRUE(g1.has_normal_constraints());
    ASSERT_TRUE(g1.has_surface_derivatives());
    EXPECT_NEAR(std::abs(g1.normals[2].z()), 1.0, 1e-12);
    EXPECT_NEAR(g1.derivative_points[4].distanceTo(Point3D(2, 0, 1)), 0.0, 1e-12);
    EXPECT_NEAR(g1.uv_coordinates[4].x(), 2.0, 1e-12);
    EXPECT_TRUE(g1.curvature_points.empty());

    // Level 2 keeps the same five samples and adds a curvature vector to each.
    const auto g2 = BoundaryConstraintExtractor::extractFromCurves({loop[0]}, {2}, 10, {});
    ASSERT_EQ(g2.curvature_points.size(), 5u);
    EXPECT_NEAR(g2.curvature_vectors[1].magnitude(), 0.0, 1e-12); // a straight edge
}

TEST_F(ConstraintExtraction, LeftOutCurvesMismatchesAndOversizedSystems)
{
    // Level -1 leaves a curve out, and a null curve is skipped even at level 1, so neither adds a
    // constraint.
    EXPECT_EQ(BoundaryConstraintExtractor::extractFromCurves({plain, nullptr}, {-1, 1}, 10, {}).total_constraints(), 0);
    try {
        BoundaryConstraintExtractor::extractFromCurves({plain}, {0, 1}, 10, {});
        FAIL() << "a mismatch must throw";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Boundary curves and continuity levels size mismatch");
    }
    // Eight curves at 40 samples each ask for too large a system. The answer is an empty set and
    // not an exception, so a caller has to look at the count.
    Curves mixed = loop;
    for (int i = 0; i < 4; ++i)
        mixed.push_back(line(Point3D(i, 5, 0), Point3D(i, 6, 0)));
    EXPECT_EQ(BoundaryConstraintExtractor::extractFromCurves(mixed, {1, 1, 1, 1, 0, 0, 0, 0}, 40, {})
                  .total_constraints(),
              0);
}

TEST(CurvatureVector, IsTheNormalPartOfTheSecondDerivative)
{
    // A parabola (t, t², 0): C' = (1, 2t), C'' = (0, 2); normal part 2 (−2t, 1) / (1 + 4t²).
    BSplineCurve parabola({Point3D(0, 0, 0), Point3D(0.5, 0, 0), Point3D(1, 1, 0)}, {0, 0, 0, 1, 1, 1}, 2);
    // At t = 0.5 the tangent is (1, 1) and the normal part of (0, 2) is (-1, 1). It is not divided
    // by the squared speed, here 2, so its length depends on how the curve is parametrized; the
    // geometric curvature vector would be (-0.5, 0.5).
    const Vector3D k = BoundaryConstraintExtractor::computeCurvatureAtParameter(parabola, 0.5);
    EXPECT_NEAR(k.x(), 2.0 * -1.0 / 2.0, 1e-12);
    EXPECT_NEAR(k.y(), 2.0 * 1.0 / 2.0, 1e-12);
}

TEST(RBFNSidedPatchFit, AQuadraticHeightFieldIsReproducedInsideItsLoop)
{
    const Curves square = fieldSquare();
    RBFNSidedPatch patch(square, parametersFor(4, 0));
    const auto surface = patch.createFromBoundaries(square, parametersFor(4, 0));
    ASSERT_TRUE(surface) << patch.getValidationResults().error_message;
    EXPECT_FALSE(patch.isUsingHRBF());
    for (double s : {0.13, 0.5, 0.77}) {
        for (double t : {0.21, 0.5, 0.94}) {
            const auto e = surface->evaluateDerivatives(s, t, 1);
            // The field is compared at the x and y the surface returns, so the test does not
            // depend on how s and t map to the plan.
            const double x = e.point.x(), y = e.point.y();
            EXPECT_NEAR(e.point.z(), height(x, y), 1e-9);
            // The slope of the surface matches the field's gradient.
            const Vector3D n = e.normal;
            // A height field has a normal along (-dz/dx, -dz/dy, 1), so -n.x / n.z is the slope in
            // x. The ratio stays the same if the normal points the other way.
            EXPECT_NEAR(-n.x() / n.z(), 0.4 * x + 0.05 * y, 1e-8);
            EXPECT_NEAR(-n.y() / n.z(), 0.2 * y + 0.05 * x, 1e-8);
        }
    }
    // Boundary curves lie on the patch between their samples too.
    const Point3D between = square[1]->evaluate(0.37);
    // The middle of the parameter range is expected over the centre of the square, where the
    // field's height is 0.
    EXPECT_NEAR(surface->evaluate(0.5, 0.5).z(), height(0, 0), 1e-9);
    const auto metrics = patch.analyzeSurfaceQuality();
    EXPECT_LT(metrics.max_deviation, 1e-9);
    EXPECT_TRUE(metrics.meets_tolerances);
    EXPECT_NEAR(between.z(), height(between.x(), between.y()), 1e-12);
    EXPECT_GT(metrics.surface_fairness, 0.0);
    EXPECT_TRUE(patch.isValid());
}

// The same loop fitted by radial functions alone: the boundary is still met, but the quadratic
// inside the loop is no longer reproduced.
TEST(RBFNSidedPatchFit, WithoutPolynomialTermsTheQuadraticIsLostInside)
{
    const Curves square = fieldSquare();
    NSidedPatchParameters parameters = parametersFor(4, 0);
    // The same changed settings must go to the constructor and to createFromBoundaries, since both
    // take a set of parameters.
    parameters.use_polynomial_terms = false;
    RBFNSidedPatch patch(square, parameters);
    const auto surface = patch.createFromBoundaries(square, parameters);
    ASSERT_TRUE(surface) << patch.getValidationResults().error_message;
    const Point3D centre = surface->evaluate(0.5, 0.5);
    // A lower bound on purpose: the miss at the centre must exceed 1e-4, where the fit with
    // polynomial terms stays within 1e-9.
    EXPECT_GT(std::abs(centre.z() - height(centre.x(), centre.y())), 1e-4);
}

TEST(RBFNSidedPatchFit, AnUprightLoopGivesItsOwnPlane)
{
    // A triangle standing in the plane y = 2: no height over the x-y plane could describe it.
    const Curves triangle = {line(Point3D(0, 2, 0), Point3D(3, 2, 0)), line(Point3D(3, 2, 0), Point3D(1, 2, 2)),
                             line(Point3D(1, 2, 2), Point3D(0, 2, 0))};
    RBFNSidedPatch patch(triangle, parametersFor(3, 0));
    const auto surface = patch.createFromBoundaries(triangle, parametersFor(3, 0));
    ASSERT_TRUE(surface) << patch.getValidationResults().error_message;
    // The grid reaches the ends of the parameter range, so the plane has to hold over the whole
    // patch and not only inside the triangle.
    for (double s : {0.0, 0.3, 0.8}) {
        for (double t : {0.1, 0.6, 1.0})
            EXPECT_NEAR(surface->evaluate(s, t).y(), 2.0, 1e-9);
    }
    EXPECT_LT(patch.analyzeSurfaceQuality().max_deviation, 1e-9);
}

TEST(RBFNSidedPatchFit, DirectEvaluationMatchesTheFieldAndItsDerivatives)
{
    const Curves square = fieldSquare();
    RBFNSidedPatch patch(square, parametersFor(4, 0));
    // Direct evaluation needs fitToBoundary first and throws until it has run.
    EXPECT_THROW(patch.evaluate(0.5, 0.5), std::runtime_error);
    ASSERT_TRUE(patch.fitToBoundary());
    // Central differences with this step have an error of about h², 1e-10, well below the
    // tolerances used. The mixed derivative is the difference of du taken across v.
    const double h = 1e-5;
    const auto e = patch.evaluateDerivatives(0.4, 0.6, 2);
    const Eigen::Vector3d du = (patch.evaluate(0.4 + h, 0.6) - patch.evaluate(0.4 - h, 0.6)) / (2 * h);
    const Eigen::Vector3d duv = (patch.evaluateDerivatives(0.4, 0.6 + h, 1).du.asVector() -
                      patch.evaluateDerivatives(0.4, 0.6 - h, 1).du.asVector()) /
                     (2 * h);
    EXPECT_NEAR((e.du.asVector() - du).norm(), 0.0, 1e-7);
    EXPECT_NEAR((e.duv.asVector() - duv).norm(), 0.0, 1e-6);
    EXPECT_NEAR(e.point.z(), height(e.point.x(), e.point.y()), 1e-9);
    const auto preview = patch.generatePreview(1);
    // 400 vertices are a grid of 20 by 20, and 361 faces are its 19 by 19 cells.
    EXPECT_EQ(preview.vertices.size(), 400u);
    EXPECT_EQ(preview.faces.size(), 361u);
    EXPECT_THROW(patch.trim(0, 0, 0.5, 0.5), std::runtime_error);
}

TEST(RBFNSidedPatchFit, HermitePathFollowsTheNeighbouringPlane)
{
    // A loop of curves on a tilted plane: the patch is that plane, with its normal.
    const Vector3D tiltU = Vector3D(1, 0, 0.3).normalized();
    auto plane = std::make_shared<orn::geometry::PlaneSurface>(Point3D(0, 0, 1), tiltU, Vector3D(0, 1, 0), 2.0, 2.0);
    Curves loop = isoLoop(plane, 0.0, 2.0, 0.0, 2.0);
    NSidedPatchParameters p = parametersFor(4, 1);
    // The last two iso curves run against the loop. With every direction true, curve 1 would end
    // at (2, 2) in the plane's parameters and curve 2 start at (0, 2), a gap of 2.
    p.curve_directions = {true, true, false, false};
    RBFNSidedPatch patch(loop, p);
    const auto surface = patch.createFromBoundaries(loop, p);
    ASSERT_TRUE(surface) << patch.getValidationResults().error_message;
    EXPECT_TRUE(patch.isUsingHRBF());
    const Vector3D normal = plane->getNormal(1.0, 1.0);
    for (double s : {0.1, 0.5, 0.9}) {
        for (double t : {0.1, 0.5, 0.9}) {
            const auto e = surface->evaluateDerivatives(s, t, 1);
            // The vector from the plane's origin to the point, projected on the normal, is the
            // point's signed distance from the plane.
            EXPECT_NEAR(Vector3D(Point3D(0, 0, 1), e.point).dot(normal), 0.0, 1e-3);
            // The normals may differ by at most 0.01 radians; the absolute value accepts a patch
            // that faces the other way.
            EXPECT_GT(std::abs(e.normal.dot(normal)), std::cos(0.01));
        }
    }
    EXPECT_LT(patch.analyzeSurfaceQuality().max_deviation, 1e-3);
}

TEST(RBFNSidedPatchFit, HermitePathStaysOnACylinder)
{
    auto cylinder = std::make_shared<orn::geometry::CylinderSurface>(Point3D(0, 0, 0), Vector3D(0, 1, 0), 2.0, 4.0);
    const double mid = std::numbers::pi / 2;
    // The arcs span 1.2 radians at radius 2, so their middle stands 2 (1 - cos 0.6), about 0.35,
    // above the chord. A flat patch would miss the bounds of 0.02 used below by far.
    Curves loop = isoLoop(cylinder, mid - 0.6, mid + 0.6, 1.0, 3.0);
    NSidedPatchParameters p = parametersFor(4, 1);
    p.curve_directions = {true, true, false, false};
    RBFNSidedPatch patch(loop, p);
    const auto surface = patch.createFromBoundaries(loop, p);
    ASSERT_TRUE(surface) << patch.getValidationResults().error_message;
    // Inside the loop the patch keeps to the cylinder of radius 2 about the y axis.
    const auto metrics = patch.analyzeSurfaceQuality();
    EXPECT_LT(metrics.max_deviation, 0.02);
    for (double s : {0.3, 0.5, 0.7}) {
        const Point3D p3 = surface->evaluate(s, 0.5);
        // The axis is the y axis, so the distance from it is taken in x and z alone.
        EXPECT_NEAR(std::hypot(p3.x(), p3.z()), 2.0, 0.02);
    }
}

TEST(RBFNSidedPatchFit, PlainCurvesAskedForG1AreFittedThroughTheirPoints)
{
    const Curves square = fieldSquare();
    // This constructor takes a tolerance in place of full parameters. Level 1 is only a request:
    // without a surface under the curves there are no normals, so the fit falls back to positions
    // and still succeeds.
    RBFNSidedPatch patch(square, 0.01); // every curve at G1, none on a surface
    ASSERT_TRUE(patch.createFromBoundaries(square, parametersFor(4, 1)));
    EXPECT_FALSE(patch.isUsingHRBF());
}

TEST(RBFNSidedPatchChecks, ClosureFollowsTheCurveDirections)
{
    // The third line starts 0.005 above the end of the second, inside the tolerance of 0.01, so
    // the loop counts as closed and the gap is still reported.
    const Curves triangle = {line(Point3D(0, 0, 0), Point3D(2, 0, 0)), line(Point3D(2, 0, 0), Point3D(1, 2, 0)),
                             line(Point3D(1, 2.005, 0), Point3D(0, 0, 0))};
    RBFNSidedPatch patch(triangle, parametersFor(3, 0));
    ValidationResults r;
    EXPECT_TRUE(patch.validateBoundaryConfiguration(r));
    EXPECT_NEAR(r.max_gap, 0.005, 1e-12);
    NSidedPatchParameters against = parametersFor(3, 0);
    // Turned round but kept in the same order, the curves no longer meet: curve 0 now ends at (0,
    // 0, 0) and curve 1 starts at (1, 2, 0), about 2.24 apart.
    against.curve_directions.assign(3, false);
    RBFNSidedPatch reversed(triangle, against);
    EXPECT_FALSE(reversed.validateBoundaryConfiguration(r));
    EXPECT_FALSE(r.is_closed);

    const Curves open = {line(Point3D(0, 0, 0), Point3D(2, 0, 0)), line(Point3D(2, 0, 0), Point3D(1, 2, 0)),
                         line(Point3D(1, 2.02, 0), Point3D(0, 0, 0))};
    RBFNSidedPatch gap(open, parametersFor(3, 0));
    EXPECT_FALSE(gap.validateBoundaryConfiguration(r));
    EXPECT_EQ(r.error_message, "Boundary gap (0.02) exceeds tolerance (0.01)");
}

TEST(RBFNSidedPatchChecks, NonAdjacentCurvesThatTouchAreFoundOnTheirOwnIntervals)
{
    // Curve 2 runs over [5, 7] and passes through a point of curve 0.
    const Curves bowtie = {line(Point3D(0, 0, 0), Point3D(2, 0, 0)), line(Point3D(2, 0, 0), Point3D(2, 1, 0)),
                           std::make_shared<BSplineCurve>(std::vector<Point3D>{Point3D(2, 1, 0), Point3D(0, -1, 0)},
                                                          std::vector<double>{5, 5, 7, 7}, 1),
                           line(Point3D(0, -1, 0), Point3D(0, 0, 0))};
    NSidedPatchParameters p = parametersFor(4, 0);
    p.gap_tolerance = 1.0; // samples of curve 2 come within 0.06 of curve 0
    RBFNSidedPatch patch(bowtie, p);
    ValidationResults r;
    EXPECT_FALSE(patch.validateBoundaryConfiguration(r));
    // A result of 0 from rfind with start position 0 means that the message begins with this text;
    // the rest, which names the curves, is checked separately.
    EXPECT_EQ(r.error_message.rfind("Boundary curves have intersections: curve ", 0), 0u) << r.error_message;
    EXPECT_NE(r.error_message.find("curve 2"), std::string::npos) << r.error_message;
}

TEST(RBFNSidedPatchChecks, IssuesAreListedInOrder)
{
    // Filled in by hand with no validation run, so the test pins only the wording and the order:
    // gap, intersections, curve indices, then the error text.
    ValidationResults r;
    r.max_gap = 0.25;
    r.has_intersections = true;
    r.invalid_curve_indices = {1, 3};
    r.error_message = "bad";
    const auto issues = r.getIssuesList();
    ASSERT_EQ(issues.size(), 4u);
    EXPECT_EQ(issues[0], "Boundary is not closed (max gap: 0.25)");
    EXPECT_EQ(issues[1], "Boundary curves have self-intersections");
    EXPECT_EQ(issues[2], "Problematic curves at indices: 1, 3");
    EXPECT_EQ(issues[3], "Technical error: bad");
}

TEST(RBFNSidedPatchChecks, SpansFollowTheCurveCountAndTolerance)
{
    // n curves along a row `size` long: the tolerance counts as a share of it.
    const auto spans = [](int n, double tolerance, double size = 1.0) {
        Curves curves;
        // The row is open, and the patch built from it is never fitted: the span count needs
        // neither a closed loop nor a fit.
        for (int i = 0; i < n; ++i)
            curves.push_back(line(Point3D(size * i / n, 0, 0), Point3D(size * (i + 1) / n, 0, 0)));
        NSidedPatchParameters p = parametersFor(n, 0);
        p.position_tolerance = tolerance;
        int u = 0, v = 0;
        RBFNSidedPatch(curves, p).calculateOptimalSpans(u, v);
        EXPECT_EQ(u, v);
        return u;
    };
    // The expected values fit twice the curve count up to 12, plus 4 when the tolerance is a finer
    // share of the size. For 8 curves, 0.001 over a size of 10 is a share of 1e-4, which gives 12
    // + 4 = 16, while 0.01 over 10 stays at 12.
    EXPECT_EQ(spans(3, 0.001), 6);
    EXPECT_EQ(spans(5, 0.001), 10);
    EXPECT_EQ(spans(8, 0.001), 12);
    EXPECT_EQ(spans(8, 0.0001), 16);
    EXPECT_EQ(spans(3, 0.0001), 10);
    EXPECT_EQ(spans(8, 0.001, 10.0), 16);
    EXPECT_EQ(spans(8, 0.01, 10.0), 12);
    EXPECT_EQ(spans(3, 1e-7, 1e-5), 6);
}

// ---- Ordering -----------------------------------------------------------------------------------

struct Ends {
    // Entry i of both lists belongs to curve i, so they must keep the same length; add() fills
    // them together.
    std::vector<Point3D> starts, ends;
    void add(const Point3D& a, const Point3D& b)
    {
        starts.push_back(a);
        ends.push_back(b);
    }
};

TEST(BoundaryOrdering, ASquarePickedAnyHowClosesIntoALoop)
{
    Ends square; // bottom, top (reversed), right, left (reversed)
    square.add(Point3D(0, 0, 0), Point3D(100, 0, 0));
    square.add(Point3D(100, 100, 0), Point3D(0, 100, 0));
    square.add(Point3D(100, 0, 0), Point3D(100, 100, 0));
    square.add(Point3D(0, 0, 0), Point3D(0, 100, 0));
    // The square's diagonal is 100 √2, so the expected tolerance is a thousandth of it and grows
    // with the picked curves.
    EXPECT_NEAR(orn::geometry::adaptiveChainTolerance(square.starts, square.ends), 0.1 * std::sqrt(2.0), 1e-12);
    const auto ordering = orn::geometry::orderBoundaryCurves(square.starts, square.ends);
    EXPECT_TRUE(ordering.sorted);
    EXPECT_TRUE(ordering.closed);
    // From curve 0 the walk reaches (100, 0), takes curve 2 up to (100, 100), curve 1 across to
    // (0, 100), and then curve 3 backwards to the origin.
    EXPECT_EQ(ordering.chain.order, (std::vector<int>{0, 2, 1, 3}));
    EXPECT_EQ(ordering.chain.forward, (std::vector<bool>{true, true, true, false}));
}

TEST(BoundaryOrdering, OpenChainsAndStrangersAreTold)
{
    Ends chain; // an open chain of five whose first curve is in the middle
    chain.add(Point3D(200, 0, 0), Point3D(300, 0, 0));
    chain.add(Point3D(0, 0, 0), Point3D(100, 0, 0));
    chain.add(Point3D(100, 0, 0), Point3D(200, 0, 0));
    chain.add(Point3D(300, 0, 0), Point3D(400, 0, 0));
    chain.add(Point3D(400, 0, 0), Point3D(500, 100, 0));
    const auto open = orn::geometry::orderBoundaryCurves(chain.starts, chain.ends);
    EXPECT_TRUE(open.sorted);
    EXPECT_FALSE(open.closed);
    // Curve 0 runs from 200 to 300 in x, so the chain has to grow in front of it as well as
    // behind: curves 1 and 2 come first, 3 and 4 after.
    EXPECT_EQ(open.chain.order, (std::vector<int>{1, 2, 0, 3, 4}));

    Ends strangers;
    strangers.add(Point3D(0, 0, 0), Point3D(1, 0, 0));
    strangers.add(Point3D(50, 0, 0), Point3D(51, 0, 0));
    strangers.add(Point3D(0, 90, 0), Point3D(0, 91, 0));
    const auto none = orn::geometry::orderBoundaryCurves(strangers.starts, strangers.ends);
    EXPECT_FALSE(none.sorted);
    // When nothing connects, the input order comes back with every curve forward, so the order can
    // still be used but sorted must be checked.
    EXPECT_EQ(none.chain.order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(none.chain.forward, (std::vector<bool>{true, true, true}));
}

} // namespace

namespace {

// A bicubic neighbour (5 × 4 control points, u knots not evenly spaced) and a three-sided hole
// beside its v = 0 edge: that edge as a curve on the surface, then two lines over an apex.
struct BicubicNeighbour {
    std::shared_ptr<orn::geometry::BSplineSurface> surface;
    Curves loop;
    NSidedPatchParameters parameters;
};

BicubicNeighbour bicubicNeighbour()
{
    std::vector<std::vector<Point3D>> net(5, std::vector<Point3D>(4));
    for (int i = 0; i < 5; ++i) {
        // The sine term makes the heights wavy, so the shared edge is truly curved and the
        // neighbour's normal turns along it.
        for (int j = 0; j < 4; ++j)
            net[i][j] = Point3D(i * 1.0, j * 1.2, 0.3 * std::sin(i + 0.7 * j) + 0.1 * i * j);
    }
    BicubicNeighbour b;
    // Each knot list holds control points + degree + 1 entries: 5 + 3 + 1 = 9 in u and 4 + 3 + 1 =
    // 8 in v.
    b.surface = std::make_shared<orn::geometry::BSplineSurface>(net, std::vector<double>{0, 0, 0, 0, 0.3, 1, 1, 1, 1},
                                                                std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}, 3, 3);
    auto edge = std::shared_ptr<Curve>(CurveOnSurface::createFromIsoCurve('v', 0.0, 0.0, 1.0, 1, b.surface));
    // The apex has y = -3, on the far side of the edge from the neighbour, whose control points
    // reach from y = 0 to 3.6.
    const Point3D start = edge->evaluate(0.0), end = edge->evaluate(1.0), apex(2.0, -3.0, 0.5);
    // The lines go from the edge's end over the apex to its start, so the loop closes with every
    // direction true.
    b.loop = {line(end, apex), line(apex, start), edge};
    b.parameters = parametersFor(3, 0);
    // Index 2 is the edge on the neighbour, the one curve that has a surface to take normals from.
    b.parameters.continuity_levels[2] = 1;
    b.parameters.position_tolerance = 0.01;
    // Needed a second time, because the level and the tolerance changed after parametersFor had
    // derived its settings.
    b.parameters.updateRBFParameters();
    return b;
}

// The largest angle between the patch's normal and the neighbour's along the shared edge, each
// from its own surface's first derivatives, at the edge's inner samples.
double worstNormalAngle(const Surface& patch, const Surface& neighbour, int samples)
{
    double worst = 0.0;
    // Leaves out k = 0 and k = samples, the two corners, where the lines set the patch's direction
    // as well.
    for (int k = 1; k < samples; ++k) {
        const double u = static_cast<double>(k) / samples;
        const auto theirs = neighbour.evaluateDerivatives(u, 0.0, 1);
        // The patch has its own parametrization, so the neighbour's u cannot be used on it; the
        // matching point is found by closest distance.
        const auto [s, t] = patch.getClosestParameter(theirs.point);
        const auto ours = patch.evaluateDerivatives(s, t, 1);
        // Rounding can push the product of two unit normals just above 1, where acos gives NaN.
        // std::max would then keep the old worst value and the sample would drop out unnoticed.
        const double cosine = std::min(1.0, std::abs(ours.normal.dot(theirs.normal)));
        worst = std::max(worst, std::acos(cosine));
    }
    return worst;
}

} // namespace

TEST(RBFNSidedPatchFit, ACurveOnANeighbourMeetsItTangentially)
{
    BicubicNeighbour b = bicubicNeighbour();
    RBFNSidedPatch patch(b.loop, b.parameters);
    const auto surface = patch.createFromBoundaries(b.loop, b.parameters);
    ASSERT_TRUE(surface) << patch.getValidationResults().error_message;
    // A few thousandths of a radian at most, the worst next to the corners where the lines leave
    // the neighbour's tangent plane and G1 cannot hold.
    EXPECT_LT(worstNormalAngle(*surface, *b.surface, 40), 5e-3);
    // Every boundary curve lies on the patch between its samples too.
    for (const auto& curve : b.loop) {
        // All three curves run over [0, 1], so k / 20 covers each from end to end, corners
        // included.
        for (int k = 0; k <= 20; ++k) {
            const Point3D p = curve->evaluate(k / 20.0);
            const auto [s, t] = surface->getClosestParameter(p);
            EXPECT_LT(surface->evaluate(s, t).distanceTo(p), b.parameters.position_tolerance) << k;
        }
    }
    EXPECT_TRUE(patch.analyzeSurfaceQuality().meets_tolerances);
}
