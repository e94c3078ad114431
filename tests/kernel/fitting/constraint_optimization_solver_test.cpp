// The constraint optimisation solver on an advanced Gordon surface: a G1 target that the scaled
// correction can reach is driven to tolerance, one it cannot is reported as not converged.

#include "curves/bspline_curve.h"
#include "construction/constraint_optimization_solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using namespace orn::geometry;

std::shared_ptr<Curve> curve(std::vector<Point3D> points)
{
    const int degree = static_cast<int>(points.size()) - 1;
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return std::make_shared<BSplineCurve>(points, knots, degree);
}

// The height field z = x² − x / 2 over the unit square: its edge v = 0 is a parabola in the plane
// y = 0 whose tangent at the middle, (1, 0, 0.5), rises by atan(0.5).
AdvancedGordonSurface parabolicSheet()
{
    const auto across = [](double y) { return curve({Point3D(0, y, 0), Point3D(0.5, y, -0.25), Point3D(1, y, 0.5)}); };
    return AdvancedGordonSurface({across(0.0), across(1.0)},
                                 {curve({Point3D(0, 0, 0), Point3D(0, 1, 0)}), curve({Point3D(1, 0, 0.5), Point3D(1, 1, 0.5)})},
                                 1e-9);
}

Vector3D elevated(double degrees)
{
    const double a = degrees * std::numbers::pi / 180.0;
    return Vector3D(std::cos(a), 0.0, std::sin(a));
}

double angleToTarget(const Surface& s, const Vector3D& target)
{
    const Eigen::Vector3d t = ConstraintOptimizationSolver::computeBoundaryTangent(s, BoundaryType::VMin, 0.5).asVector();
    return std::atan2(t.cross(target.asVector()).norm(), t.dot(target.asVector()));
}

TEST(ConstraintOptimizationSolver, DrivesAReachableG1TargetToTolerance)
{
    // The correction turns the edge's tangent within its plane, so a flatter tangent is reachable.
    const Vector3D target = elevated(std::atan(0.5) * 180.0 / std::numbers::pi - 10.0);
    for (const bool lineSearch : {false, true}) {
        SCOPED_TRACE(lineSearch ? "with line search" : "full steps");
        AdvancedGordonSurface sheet = parabolicSheet();
        EXPECT_NEAR(angleToTarget(sheet, target), 10.0 * std::numbers::pi / 180.0, 1e-6);
        ConstraintOptimizationSolver solver;
        solver.use_line_search = lineSearch;
        const auto result = solver.optimizeConstraints(sheet, {BoundaryContinuityConstraint(BoundaryType::VMin, target, 1.0)});
        EXPECT_TRUE(result.converged) << result.message << ", residual " << result.final_residual;
        EXPECT_EQ(result.message, "Function tolerance achieved");
        EXPECT_GT(result.iterations, 1);
        // Measured on the surface left behind, independently of the solver's residual.
        EXPECT_LT(angleToTarget(sheet, target), 1e-7);
        ASSERT_EQ(solver.parameters.size(), 1u);
        EXPECT_GT(solver.parameters[0], 0.01);
        EXPECT_LT(solver.parameters[0], 1.0);
    }
}

TEST(ConstraintOptimizationSolver, GradientDescentReachesTheSameTarget)
{
    const Vector3D target = elevated(std::atan(0.5) * 180.0 / std::numbers::pi - 10.0);
    AdvancedGordonSurface sheet = parabolicSheet();
    ConstraintOptimizationSolver solver;
    solver.method = ConstraintOptimizationSolver::GRADIENT_DESCENT;
    solver.learning_rate = 1.0;
    solver.max_iterations = 200;
    const auto result = solver.optimizeConstraints(sheet, {BoundaryContinuityConstraint(BoundaryType::VMin, target, 1.0)});
    EXPECT_TRUE(result.converged) << result.message << ", residual " << result.final_residual;
    EXPECT_LT(angleToTarget(sheet, target), 1e-7);
}

TEST(ConstraintOptimizationSolver, AnUnreachableTargetIsNotConverged)
{
    // A target leaving the edge's plane: the correction cannot turn the tangent out of it.
    AdvancedGordonSurface sheet = parabolicSheet();
    ConstraintOptimizationSolver solver;
    solver.max_iterations = 15;
    const auto result =
        solver.optimizeConstraints(sheet, {BoundaryContinuityConstraint(BoundaryType::VMin, Vector3D(1, 0.6, 0.5), 1.0)});
    EXPECT_FALSE(result.converged) << result.message;
    EXPECT_GT(result.final_residual, 0.1);
    ASSERT_EQ(result.final_violations.size(), 1u);
    EXPECT_NEAR(result.final_violations[0], angleToTarget(sheet, Vector3D(1, 0.6, 0.5)), 1e-9);

    solver.method = ConstraintOptimizationSolver::GRADIENT_DESCENT;
    EXPECT_FALSE(solver.optimizeConstraints(sheet, {BoundaryContinuityConstraint(BoundaryType::VMin, Vector3D(1, 0.6, 0.5), 1.0)})
                     .converged);
}

TEST(ConstraintOptimizationSolver, EdgeCases)
{
    AdvancedGordonSurface sheet = parabolicSheet();
    ConstraintOptimizationSolver solver;
    const auto none = solver.optimizeConstraints(sheet, {});
    EXPECT_TRUE(none.converged);
    EXPECT_EQ(none.message, "No constraints to optimize");
    EXPECT_EQ(none.iterations, 0);

    solver.max_iterations = 0;
    const auto idle = solver.optimizeConstraints(sheet, {BoundaryContinuityConstraint(BoundaryType::VMin, elevated(5), 1.0)});
    EXPECT_FALSE(idle.converged);
    EXPECT_EQ(idle.message, "Maximum iterations reached");
    EXPECT_EQ(idle.final_violations.size(), 1u);

    // A zero target tangent counts as fully violated; a G0 request never.
    const std::vector<double> v = solver.evaluateConstraintViolations(
        sheet, {BoundaryContinuityConstraint(BoundaryType::UMin, Vector3D(0, 0, 0), 2.0),
                BoundaryContinuityConstraint(BoundaryType::UMax, 0.0, 1.0)});
    EXPECT_EQ(v[0], 2.0);

    const auto clash = solver.optimizeConstraints(sheet, {BoundaryContinuityConstraint(BoundaryType::VMin, elevated(5), 1.0),
                                                          BoundaryContinuityConstraint(BoundaryType::VMin, elevated(9), 1.0)});
    EXPECT_FALSE(clash.converged);
    EXPECT_NE(clash.message.find("share a boundary"), std::string::npos);

    // A rank-deficient system gets the least-norm step.
    Eigen::MatrixXd J(2, 2);
    J << 1, 1, 2, 2;
    const Eigen::VectorXd step = ConstraintOptimizationSolver::solveNewtonSystem(J, Eigen::Vector2d(-2, -4));
    EXPECT_NEAR(step(0), 1.0, 1e-12);
    EXPECT_NEAR(step(1), 1.0, 1e-12);

    // Boundary tangents are one-sided at the ends (exact for the edge u = 0, a straight line).
    const AdvancedGordonSurface plain = parabolicSheet();
    EXPECT_LT((ConstraintOptimizationSolver::computeBoundaryTangent(plain, BoundaryType::UMin, 0.0).asVector() -
               Eigen::Vector3d(0, 1, 0)).norm(), 1e-6);
    // The normal curvature across an edge, as a G2 request names it: across u = 0 the parabola
    // bends the sheet by 2 / (1 + 0.5²)^{3/2} all along the edge; across v = 0, along which the
    // sheet is straight, by nothing, though that edge is itself the curved parabola.
    for (const double t : {0.0, 0.5, 1.0}) {
        EXPECT_NEAR(ConstraintOptimizationSolver::computeBoundaryCurvature(plain, BoundaryType::UMin, t),
                    2.0 / std::pow(1.25, 1.5), 1e-9);
        EXPECT_NEAR(ConstraintOptimizationSolver::computeBoundaryCurvature(plain, BoundaryType::VMin, t), 0.0, 1e-9);
    }
}

} // namespace
