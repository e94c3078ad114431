// Constraint optimisation of advanced Gordon surfaces through the exported functions: a reachable
// G1 target is met on the stored surface, an unreachable one is reported as not met and leaves the
// surface as it was, bad input is refused.

#include "construction/advanced_gordon_surface.h"
#include "curves/bspline_curve.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::AdvancedGordonSurface;
using orn::geometry::BoundaryType;
using orn::geometry::BSplineCurve;
using orn::geometry::Curve;

std::shared_ptr<Curve> bezier(std::vector<Point3D> points)
{
    const auto degree = points.size() - 1;
    std::vector<double> knots(degree + 1, 0.0);
    knots.insert(knots.end(), degree + 1, 1.0);
    return std::make_shared<BSplineCurve>(points, knots, static_cast<int>(degree));
}

Eigen::Vector3d at(int surface, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
    return {p.x, p.y, p.z};
}

// The angle between the edge v = 0 at its middle (central difference of exported evaluations) and
// the target direction.
double creaseAngle(int surface, const Eigen::Vector3d& target)
{
    const Eigen::Vector3d t = at(surface, 0.5 + 1e-5, 0.0) - at(surface, 0.5 - 1e-5, 0.0);
    return std::atan2(t.cross(target).norm(), t.dot(target));
}

Eigen::Vector3d elevated(double radians) { return {std::cos(radians), 0.0, std::sin(radians)}; }

class GordonOptimisation : public tolvane_test::RegistryTest {
protected:
    // The height field z = x² − x / 2 over the unit square as an advanced Gordon surface: its edge
    // v = 0 is a parabola in the plane y = 0 rising by atan(0.5) at its middle.
    int sheet()
    {
        const auto across = [](double y) {
            return bezier({Point3D(0, y, 0), Point3D(0.5, y, -0.25), Point3D(1, y, 0.5)});
        };
        return orn_internal::storeSurface(std::make_shared<AdvancedGordonSurface>(
            std::vector{across(0.0), across(1.0)},
            std::vector{bezier({Point3D(0, 0, 0), Point3D(0, 1, 0)}), bezier({Point3D(1, 0, 0.5), Point3D(1, 1, 0.5)})},
            1e-9));
    }

    static void requestG1(int surface, const Eigen::Vector3d& target)
    {
        orn_internal::getSurfaceAs<AdvancedGordonSurface>(surface)->addG1Constraint(
            BoundaryType::VMin, Vector3D(target.x(), target.y(), target.z()), 1.0);
    }
};

TEST_F(GordonOptimisation, AReachableG1TargetIsMetOnTheStoredSurface)
{
    // Ten degrees flatter than the edge: the correction turns the tangent within its plane.
    const Eigen::Vector3d target = elevated(std::atan(0.5) - 10.0 * std::numbers::pi / 180.0);
    for (const int lineSearch : {0, 1}) {
        SCOPED_TRACE(lineSearch != 0 ? "with line search" : "full steps");
        const int surface = sheet();
        requestG1(surface, target);
        // The correction at weight 1 overshoots: the request is not met before optimising.
        ASSERT_GT(creaseAngle(surface, target), 1e-3);
        const int solver = create_constraint_optimization_solver(0, 1e-8, 50, lineSearch);
        ASSERT_GT(solver, 0) << tolvane_test::lastError();
        int converged = -1, iterations = -1;
        double error = -1.0;
        ASSERT_EQ(optimize_gordon_constraints(surface, solver, &converged, &iterations, &error), 0)
            << tolvane_test::lastError();
        EXPECT_EQ(converged, 1);
        EXPECT_GT(iterations, 1);
        EXPECT_LT(error, 1e-8);
        EXPECT_LT(creaseAngle(surface, target), 1e-7);
        EXPECT_EQ(destroy_constraint_optimization_solver(solver), 0);
    }
}

// z = 0.4 x² from 4 × 4 cubic iso curves: the normal curvature across u = 0 is 0.8. A G2 request
// there is judged by that curvature, measured in the test by second differences of exported
// points across the edge: asked exactly, or at half weight rising to 1 between the crossing curves
// at v = 1/3 and 2/3 (which keep 0.8; Newton must double the factor, which gradient descent does
// only slowly), it is met.
TEST_F(GordonOptimisation, AG2RequestIsJudgedByTheNormalCurvatureAcrossTheEdge)
{
    const auto parabola = [](double y) {
        return bezier({Point3D(0, y, 0), Point3D(1.0 / 3, y, 0), Point3D(2.0 / 3, y, 0.4 / 3), Point3D(1, y, 0.4)});
    };
    const auto line = [](double x) {
        const double z = 0.4 * x * x;
        return bezier({Point3D(x, 0, z), Point3D(x, 1.0 / 3, z), Point3D(x, 2.0 / 3, z), Point3D(x, 1, z)});
    };
    const auto across = [](int surface) {
        constexpr double h = 1e-5;
        return (at(surface, 2 * h, 0.5) - 2 * at(surface, h, 0.5) + at(surface, 0, 0.5)).z() / (h * h);
    };
    struct Case {
        double middle, weight;
        int method;
    };
    for (const Case c : {Case{0.8, 1.0, 0}, Case{0.8, 1.0, 2}, Case{1.0, 0.5, 0}}) {
        SCOPED_TRACE(testing::Message() << "middle " << c.middle << ", method " << c.method);
        const int surface = orn_internal::storeSurface(std::make_shared<AdvancedGordonSurface>(
            std::vector{parabola(0), parabola(1.0 / 3), parabola(2.0 / 3), parabola(1)},
            std::vector{line(0), line(1.0 / 3), line(2.0 / 3), line(1)}, 1e-9));
        orn::geometry::BoundaryContinuityConstraint request(BoundaryType::UMin, 0.8, c.weight);
        request.curvature_profile = {{0.0, 0.8}, {1.0 / 3, 0.8}, {0.5, c.middle}, {2.0 / 3, 0.8}, {1.0, 0.8}};
        orn_internal::getSurfaceAs<AdvancedGordonSurface>(surface)->addBoundaryConstraint(request);
        const int solver = create_constraint_optimization_solver(c.method, 1e-8, 200, 1);
        int converged = -1;
        double error = -1.0;
        ASSERT_EQ(optimize_gordon_constraints(surface, solver, &converged, nullptr, &error), 0)
            << tolvane_test::lastError();
        EXPECT_EQ(converged, 1) << "final error " << error;
        EXPECT_NEAR(across(surface), c.middle, 1e-3);
        EXPECT_EQ(destroy_constraint_optimization_solver(solver), 0);
    }
}

TEST_F(GordonOptimisation, UnreachableTargetsAreNotMetAndLeaveTheSurface)
{
    const int solver = create_constraint_optimization_solver(0, 1e-9, 15, 1);
    ASSERT_GT(solver, 0);
    struct Case {
        const char* name;
        std::function<void(int)> request;
    };
    const std::vector<Case> cases = {
        // A direction leaving the edge's plane: the correction cannot turn the tangent out of it.
        {"G1 out of plane", [](int s) { requestG1(s, Eigen::Vector3d(1, 0.6, 0.5)); }},
        // The G2 correction only shifts points along x, which cannot bend the edge this much (the
        // interface refuses such a request; held on the surface itself, the solver cannot meet it).
        {"G2",
         [](int s) {
             ASSERT_EQ(add_g2_curvature_constraint(s, 2, 0.5, 40.0, 1.0), -3);
             orn_internal::getSurfaceAs<AdvancedGordonSurface>(s)->addG2Constraint(BoundaryType::VMin, 40.0, 1.0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int surface = sheet();
        c.request(surface);
        const Eigen::Vector3d before = at(surface, 0.4, 0.05);
        int converged = -1;
        double error = -1.0;
        ASSERT_EQ(optimize_gordon_constraints(surface, solver, &converged, nullptr, &error), 0);
        EXPECT_EQ(converged, 0);
        EXPECT_GT(error, 1e-3);
        EXPECT_EQ((at(surface, 0.4, 0.05) - before).norm(), 0.0);
    }
}

TEST_F(GordonOptimisation, TheStepFiveChecksReportWhatTheyMeasure)
{
    const int surface = sheet();
    const int solver = create_constraint_optimization_solver(0, 1e-9, 20, 1);
    const Eigen::Vector3d before = at(surface, 0.3, 0.1);
    char report[512];
    // The flat tangent (1, 0, 0) asked on the straight edges u = 0 and u = 1 is perpendicular to
    // them, so the convergence and robustness checks cannot pass on this sheet.
    EXPECT_EQ(validate_gordon_step5_comprehensive(surface, solver, 1e-6, report), 0) << report;
    const std::string text = report;
    for (const char* check : {"G2 accuracy: FAILED", "Convergence: FAILED (iterations, -1 not converged -1)",
                              "Satisfaction: FAILED", "Performance:", "Robustness: FAILED"})
        EXPECT_NE(text.find(check), std::string::npos) << check << " in\n" << text;
    // The checks ran on copies.
    EXPECT_EQ((at(surface, 0.3, 0.1) - before).norm(), 0.0);
    EXPECT_EQ(orn_internal::getSurfaceAs<AdvancedGordonSurface>(surface)->getContinuitySystem().getConstraints().size(),
              0u);
}

TEST_F(GordonOptimisation, BadInputIsRefused)
{
    const int surface = sheet();
    const int solver = create_constraint_optimization_solver(0, 1e-8, 10, 0);
    ASSERT_GT(solver, 0);
    char report[512];
    const std::vector<tolvane_test::BadInputCase> table = {
        {"method", [] { return create_constraint_optimization_solver(4, 1e-8, 10, 0); }, -1},
        {"negative method", [] { return create_constraint_optimization_solver(-1, 1e-8, 10, 0); }, -1},
        {"NaN tolerance", [] { return create_constraint_optimization_solver(0, std::nan(""), 10, 0); }, -1},
        {"zero tolerance", [] { return create_constraint_optimization_solver(0, 0.0, 10, 0); }, -1},
        {"no iterations", [] { return create_constraint_optimization_solver(0, 1e-8, 0, 0); }, -1},
        {"destroy unknown", [] { return destroy_constraint_optimization_solver(49999); }, -1},
        {"optimize unknown solver", [&] { return optimize_gordon_constraints(surface, 49999, nullptr, nullptr, nullptr); }, -3},
        {"step5 NaN tolerance", [&] { return validate_gordon_step5_comprehensive(surface, solver, std::nan(""), report); }, -4},
        {"step5 unknown surface", [&] { return validate_gordon_step5_comprehensive(49999, solver, 1e-6, report); }, -1},
    };
    tolvane_test::expectAllRejected(table);
    EXPECT_STREQ(report, "Invalid surface handle");
    EXPECT_EQ(destroy_constraint_optimization_solver(solver), 0);
    EXPECT_EQ(optimize_gordon_constraints(surface, solver, nullptr, nullptr, nullptr), -3);
    EXPECT_EQ(tolvane_test::lastError(), "Invalid solver handle");
}

} // namespace
