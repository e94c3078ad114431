/*
 * Runs G1 and G2 constraint solves on kernel surfaces and judges them by reading the geometry
 * back. The PatchPair fixture builds a flat neighbour and a 4 by 4 edit patch with a known defect
 * and keeps the edit net in `before`; tests then go through SurfaceConstraintSystem or call
 * ConstraintSolver directly. A refused or partial solve must leave the kernel's net equal to
 * `before`. make has to run before the measuring helpers, which use the handles it stores. The
 * LeastSquares tests at the end check the linear solver alone, without a kernel.
 */
#include "constraint_system/boundary_fixtures.h"

#include "constraint_system/core/constraint_solver.h"
#include "constraint_system/core/surface_constraint_system.h"
#include "binding/entity_kernel_reader.h"

#include <Eigen/Geometry>
#include <Eigen/LU>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace constraint_system;
using namespace boundary_fixtures;

// Cubic Bernstein polynomials 1 and 2, whose control points (columns 1 and 2) are the ones moved.
double middle_bernstein(double t) { return 3.0 * t * (1.0 - t) * (1.0 - t) + 3.0 * t * t * (1.0 - t); }

// Reads the net from the kernel, so comparisons show what was really stored. For the 4 by 4 patch,
// point (i, j) is at index 4 * i + j. A failed read gives an empty list, which the size check in
// make catches.
std::vector<Eigen::Vector3d> net_of(int handle)
{
    const auto control = entity_kernel::surface_control(api(), handle);
    std::vector<Eigen::Vector3d> net;
    if (control) {
        for (const Json& p : control->control_points) {
            net.emplace_back(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
        }
    }
    return net;
}

Eigen::Vector3d unit_normal(int handle, double u, double v)
{
    const auto first = kernel().get_surface_first_derivatives(handle, u, v);
    return first ? Eigen::Vector3d(first->su.cross(first->sv).normalized()) : Eigen::Vector3d::Zero();
}

// The normal curvature across the iso-u line at (0, v) of the edit patch (its side U_MIN).
double across_curvature(int handle, double v)
{
    const auto first = kernel().get_surface_first_derivatives(handle, 0.0, v);
    const auto second = kernel().get_surface_second_derivatives(handle, 0.0, v);
    const Eigen::Vector3d n = first->su.cross(first->sv).normalized();
    // Tangent to the surface, perpendicular to the side and of unit length, so the second
    // fundamental form applied to it is the normal curvature with no further division.
    const Eigen::Vector3d across = n.cross(first->sv.normalized());
    // Coefficients of `across` on (su, sv), then the second fundamental form.
    Eigen::Matrix2d metric;
    // Dotting across = a.x * su + a.y * sv with su and with sv gives metric * a = (su . across, sv
    // . across). Solving that system stays correct when su and sv are neither perpendicular nor of
    // unit length.
    metric << first->su.dot(first->su), first->su.dot(first->sv), first->su.dot(first->sv), first->sv.dot(first->sv);
    const Eigen::Vector2d a = metric.inverse() * Eigen::Vector2d(first->su.dot(across), first->sv.dot(across));
    return second->suu.dot(n) * a.x() * a.x() + 2.0 * second->suv.dot(n) * a.x() * a.y() +
           second->svv.dot(n) * a.y() * a.y();
}

// A flat neighbour over x in [-1, 0] and an edit patch over x in [0, 1] (both with y in [0, 1], u
// along x): they share the line x = 0, the neighbour's U_MAX and the edit patch's U_MIN side.
// `lift` raises the middle points of one row of the edit patch: row 1 makes a crease of known
// angle, row 2 a curvature jump with matching tangents.
class PatchPair : public ::testing::Test {
protected:
    // With `lifted_row` 1 or 2 only inner points rise: the four edges stay flat, and the points
    // the Coons mask frees are enough to undo the defect. The function returns void because the
    // ASSERT macros leave it with a bare return.
    void make(int lifted_row, double lift)
    {
        neighbor = make_surface(flat_net({-1.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));
        Net edit_net = flat_net({0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
        edit_net[lifted_row][1].z() = lift;
        edit_net[lifted_row][2].z() = lift;
        edit = make_surface(edit_net);
        ASSERT_GT(neighbor, 0);
        ASSERT_GT(edit, 0);
        before = net_of(edit);
        ASSERT_EQ(before.size(), 16u);
    }

    // Largest angle in radians between the two normals along x = 0, at 21 stations that include
    // the middle, where the defect peaks. The same v serves both patches because both run along y
    // from 0 to 1.
    double max_join_angle() const
    {
        double worst = 0.0;
        for (int k = 0; k <= 20; ++k) {
            const double v = k / 20.0;
            const Eigen::Vector3d a = unit_normal(edit, 0.0, v);
            const Eigen::Vector3d b = unit_normal(neighbor, 1.0, v);
            // atan2 of sine and cosine stays accurate near zero, where acos would lose the digits
            // a 1e-12 check needs. The absolute dot product makes opposite orientations count as
            // equal.
            worst = std::max(worst, std::atan2(a.cross(b).norm(), std::abs(a.dot(b))));
        }
        return worst;
    }

    // Uses exact equality: the twelve points outside rows and columns 1 and 2 must come back
    // unchanged, not merely close.
    void expect_fixed_points_unmoved(const std::vector<Eigen::Vector3d>& after) const
    {
        for (int i = 0; i < 4; ++i) {
            for (int j = 0; j < 4; ++j) {
                const bool adjustable = i >= 1 && i <= 2 && j >= 1 && j <= 2;
                if (!adjustable) {
                    EXPECT_EQ(after[static_cast<std::size_t>(4 * i + j)], before[static_cast<std::size_t>(4 * i + j)])
                        << "point (" << i << ", " << j << ") is outside the Coons mask";
                }
            }
        }
    }

    int neighbor = 0;
    int edit = 0;
    std::vector<Eigen::Vector3d> before;
};

// Along u = 0 the normal depends on net rows 0 and 1. The mask keeps row 0 and the ends of row 1,
// so the crease can be removed only through points (1, 1) and (1, 2).
TEST_F(PatchPair, G1RemovesTheCrease)
{
    REQUIRE_KERNEL();
    const double lift = 0.05;
    make(1, lift);
    // Net rows are 1/3 apart in x, so su has x = 1 and z = 3 * lift * middle_bernstein(v). At v =
    // 0.5 that is 3 * 0.05 * 0.75 = 0.1125, an angle of about 6.42 degrees.
    ASSERT_NEAR(max_join_angle(), std::atan(3.0 * lift * middle_bernstein(0.5)), 1e-9) << "the constructed crease";

    SurfaceConstraintSystem system(&kernel());
    ASSERT_TRUE(system.apply_constraints(edit, SurfaceType::COONS, {neighbor}, ConstraintLevel::G1))
        << system.last_application.status_text();
    EXPECT_TRUE(system.last_application.applied);
    EXPECT_FALSE(system.last_application.relaxed);
    EXPECT_LT(max_join_angle(), 1e-6);
    const std::vector<Eigen::Vector3d> after = net_of(edit);
    expect_fixed_points_unmoved(after);
    EXPECT_NE(after, before);
}

TEST_F(PatchPair, G2RemovesTheCurvatureJump)
{
    REQUIRE_KERNEL();
    const double lift = 0.03;
    make(2, lift);
    // The second u derivative at u = 0 is 6 * (P2 - 2 * P1 + P0). With just row 2 lifted its z is
    // 6 * 0.03 * 0.75 = 0.135, while the first derivatives stay flat.
    ASSERT_NEAR(across_curvature(edit, 0.5), 6.0 * lift * middle_bernstein(0.5), 1e-9) << "the constructed jump";
    ASSERT_LT(max_join_angle(), 1e-12) << "tangents match before solving";

    SurfaceConstraintSystem system(&kernel());
    ASSERT_TRUE(system.apply_constraints(edit, SurfaceType::COONS, {neighbor}, ConstraintLevel::G2))
        << system.last_application.status_text();
    for (int k = 0; k <= 10; ++k) {
        EXPECT_LT(std::abs(across_curvature(edit, k / 10.0)), 1e-6) << "at v = " << k / 10.0;
    }
    // Tangents are checked again, because a solver that moved row 1 to gain curvature would open a
    // crease.
    EXPECT_LT(max_join_angle(), 1e-6);
    expect_fixed_points_unmoved(net_of(edit));
}

// Runs matching, extraction, loading, mask and solve one at a time, which lets the test trim the
// targets and choose the mask before the solver picks its method.
TEST_F(PatchPair, FewTangentTargetsAreSolvedAsALinearSystem)
{
    REQUIRE_KERNEL();
    make(1, 0.05);
    SurfaceConstraintSystem system(&kernel());
    const auto matches = system.detect_boundary_matches(edit, {neighbor});
    ASSERT_EQ(matches.size(), 1u);
    std::vector<G1G2Constraint> constraints = system.extract_g1g2_constraints(matches, ConstraintLevel::G1);
    ASSERT_GE(constraints.size(), 5u);
    constraints.erase(constraints.begin() + 5, constraints.end());
    auto surface = system._load_surface(edit);
    ASSERT_TRUE(surface);
    // Sixteen movable points for five targets: the linear path.
    const ConstraintMask mask = system.generate_constraint_mask(SurfaceType::BSPLINE, *surface);
    // The solver is called directly, so the shared side is named by hand: side 0 is the edit
    // patch's U_MIN.
    system.constraint_solver.matched_sides = {0};
    const SolveOutcome outcome = system.constraint_solver.solve_constraints(*surface, constraints, mask, {});
    ASSERT_TRUE(outcome.applied) << outcome.message;
    const Json& info = system.constraint_solver.last_optimization_info;
    EXPECT_EQ(info["method"], "linear");
    EXPECT_LT(info["residual"].get<double>(), 1e-9);
    EXPECT_GT(info["rank"].get<int>(), 0);
    // After a solve the caller's loaded surface and the net stored in the kernel must agree
    // exactly.
    EXPECT_EQ(surface->control_points, net_of(edit));
}

TEST_F(PatchPair, ContinuityIsMeasuredOnTheSurfaces)
{
    REQUIRE_KERNEL();
    const double lift = 0.05;
    make(1, lift);
    SurfaceConstraintSystem system(&kernel());
    const ContinuityReport report = system.validate_continuity(edit, {neighbor}, ConstraintLevel::G1);
    ASSERT_EQ(system.last_boundary_matches.size(), 1u);
    double expected = 0.0;
    // The report takes its maximum over the match's samples, so the expected angle is computed at
    // those same v values; the peak at v = 0.5 need not be among them.
    for (const SurfaceUv& uv : system.last_boundary_matches.front().sample_parameters) {
        expected = std::max(expected, std::atan(3.0 * lift * middle_bernstein(uv.v)));
    }
    EXPECT_NEAR(report.g1_max_angle_error, expected * 180.0 / std::numbers::pi, 1e-6);
    EXPECT_NEAR(report.g0_max_deviation, 0.0, 1e-9);
    EXPECT_TRUE(report.passes_g0);
    EXPECT_FALSE(report.passes_g1);
    EXPECT_FALSE(report.passes_g2);
}

TEST_F(PatchPair, AJoinMetOnlyWhereItWasSampledIsRefusedWithTheWholeEdgesFigures)
{
    REQUIRE_KERNEL();
    const double lift = 0.05;
    make(1, lift);
    SurfaceConstraintSystem system(&kernel());
    // One target, at the corner, where the edge is not creased: the solver meets it untouched.
    system.extraction_params.samples_per_boundary = 1;
    // Meeting the single target is not enough. middle_bernstein(0) is 0, so the corner shows no
    // angle, while the join measured along the whole edge still has its crease and the call fails.
    EXPECT_FALSE(system.apply_constraints(edit, SurfaceType::COONS, {neighbor}, ConstraintLevel::G1));
    EXPECT_EQ(net_of(edit), before);
    EXPECT_EQ(system.last_application.status_text(), "not applied");
    // The measurement is kept for a refused solve too; here its angle is atan(0.1125), about 6.42
    // degrees.
    ASSERT_TRUE(system.last_application.measured_join);
    // The crease at the middle of the edge, which the dense measurement finds.
    EXPECT_NEAR(system.last_application.measured_join->angle_degrees,
                std::atan(3.0 * lift * middle_bernstein(0.5)) * 180.0 / std::numbers::pi, 1e-9);
    EXPECT_LT(system.last_application.measured_join->gap, 1e-12);
    EXPECT_EQ(system.last_application.edge_movement, 0.0);
    EXPECT_NE(system.last_application.outcome.message.find("does not meet G1 along the shared boundary: gap "),
              std::string::npos)
        << system.last_application.outcome.message;
}

TEST_F(PatchPair, ASharpCreaseIsStillASharedEdge)
{
    REQUIRE_KERNEL();
    // 40 degrees at the middle of the edge: the normals agree far less than a smooth join's would.
    const double lift = std::tan(40.0 * std::numbers::pi / 180.0) / (3.0 * middle_bernstein(0.5));
    // tan 40 degrees is 0.839 and 3 * 0.75 is 2.25, so the lift is about 0.373, more than the 1/3
    // spacing of the net.
    make(1, lift);
    SurfaceConstraintSystem system(&kernel());
    const ContinuityReport report = system.validate_continuity(edit, {neighbor}, ConstraintLevel::G1);
    ASSERT_EQ(system.last_boundary_matches.size(), 1u);
    // A match with alignment this low must not be dropped, or the crease would be reported as no
    // shared boundary.
    EXPECT_LT(system.last_boundary_matches.front().normal_alignment, 0.9);
    double expected = 0.0;
    for (const SurfaceUv& uv : system.last_boundary_matches.front().sample_parameters) {
        expected = std::max(expected, std::atan(3.0 * lift * middle_bernstein(uv.v)));
    }
    EXPECT_NEAR(report.g1_max_angle_error, expected * 180.0 / std::numbers::pi, 1e-6);

    ASSERT_TRUE(system.apply_constraints(edit, SurfaceType::COONS, {neighbor}, ConstraintLevel::G1))
        << system.last_application.outcome.message;
    EXPECT_LT(max_join_angle(), 1e-6);
    expect_fixed_points_unmoved(net_of(edit));
}

// Without a match there is no gap to measure, and the absence of errors must not read as a pass:
// the flags are false, the score is 0 and the message gives the reason.
TEST_F(PatchPair, DisjointSurfacesPassNothing)
{
    REQUIRE_KERNEL();
    make(1, 0.0);
    const int far_away = make_surface(flat_net({10.0, 10.0, 5.0}, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));
    SurfaceConstraintSystem system(&kernel());
    const ContinuityReport report = system.validate_continuity(edit, {far_away}, ConstraintLevel::G1);
    EXPECT_FALSE(report.passes_g0);
    EXPECT_FALSE(report.passes_g1);
    EXPECT_FALSE(report.passes_g2);
    EXPECT_EQ(report.overall_quality_score, 0.0);
    EXPECT_EQ(report.detailed_errors["message"], "no shared boundary");
}

TEST_F(PatchPair, AHandleThatIsNoSurfaceChangesNothing)
{
    REQUIRE_KERNEL();
    make(1, 0.05);
    SurfaceConstraintSystem system(&kernel());
    EXPECT_FALSE(system.apply_constraints(987654, SurfaceType::COONS, {neighbor}, ConstraintLevel::G1));
    EXPECT_FALSE(system.apply_constraints(edit, SurfaceType::COONS, {987654}, ConstraintLevel::G1));
    EXPECT_EQ(net_of(edit), before);
    // A line is an existing entity of the wrong kind, a different case from a number that names no
    // surface.
    const int line = api().create_curve_line(0, 0, 0, 1, 0, 0);
    EXPECT_FALSE(system.apply_constraints(line, SurfaceType::COONS, {neighbor}, ConstraintLevel::G1));
    // No neighbour, or no automatic detection: nothing to match, nothing written.
    EXPECT_FALSE(system.apply_constraints(edit, SurfaceType::COONS, {}, ConstraintLevel::G1));
    EXPECT_FALSE(system.apply_constraints(edit, SurfaceType::COONS, {neighbor}, ConstraintLevel::G1, false));
    EXPECT_EQ(net_of(edit), before);
    EXPECT_EQ(system.last_application.status_text(), "not applied");
}

TEST_F(PatchPair, AWriteRefusedHalfWayLeavesTheNetAsItWas)
{
    REQUIRE_KERNEL();
    make(1, 0.05);
    const SurfaceLoad load = load_surface(kernel(), edit);
    ASSERT_TRUE(load.surface) << load.error;
    std::vector<Eigen::Vector3d> net = load.surface->control_points;
    for (Eigen::Vector3d& point : net) {
        point.z() += 0.25;
    }
    // Index 9 is 4 * 2 + 1, point (2, 1). Points 0 to 8 are finite and raised by 0.25, so a writer
    // that stored them in order and stopped here would leave nine points moved.
    net[9].x() = std::nan("");
    const std::string refusal = write_control_net(kernel(), *load.surface, net);
    EXPECT_NE(refusal.find("(2, 1)"), std::string::npos) << refusal;
    EXPECT_EQ(net_of(edit), before);
}

TEST_F(PatchPair, NaNInAConstraintIsRefused)
{
    REQUIRE_KERNEL();
    make(1, 0.05);
    SurfaceLoad load = load_surface(kernel(), edit);
    ASSERT_TRUE(load.surface);
    G1G2Constraint constraint = create_g1_constraint({0.0, 0.5, 0.0}, Vector3D{1.0, 0.0, 0.0}, Vector3D{0.0, 1.0, 0.0});
    // Replaced after construction, so the NaN reaches the solver whatever normal the helper
    // derived from the tangents.
    constraint.target_normal = Vector3D{0.0, 0.0, std::nan("")};
    ConstraintSolver solver(&kernel());
    ConstraintMaskGenerator masks;
    const SolveOutcome outcome =
        solver.solve_constraints(*load.surface, {constraint}, masks.generate_mask(SurfaceType::COONS, *load.surface), {});
    EXPECT_FALSE(outcome.applied);
    EXPECT_NE(outcome.message.find("not a number"), std::string::npos);
    EXPECT_EQ(net_of(edit), before);
}

TEST_F(PatchPair, ASurfaceTheSolverCannotEditIsRefused)
{
    REQUIRE_KERNEL();
    const int cylinder = make_cylinder_patch(2.0, 0.0, 1.0);
    // The kernel accepts the cylinder, so the refusal below comes from load_surface and not from a
    // failed construction.
    ASSERT_GT(cylinder, 0);
    const SurfaceLoad load = load_surface(kernel(), cylinder);
    EXPECT_FALSE(load.surface);
    EXPECT_FALSE(load.error.empty());
}

TEST_F(PatchPair, UnreachableTargetsAreAPartialResultWithNothingWritten)
{
    REQUIRE_KERNEL();
    make(1, 0.05);
    SurfaceLoad load = load_surface(kernel(), edit);
    ASSERT_TRUE(load.surface);
    // The corner normal is fixed by the boundary points the Coons mask keeps: tilting it is out of reach.
    const auto tilted = [](double y) {
        G1G2Constraint c = create_g1_constraint({0.0, y, 0.0});
        // A tilt of atan(0.3), about 16.7 degrees, toward x.
        c.target_normal = Vector3D{0.3, 0.0, 1.0}.normalize();
        return c;
    };
    G1G2Constraint reachable = create_g1_constraint({0.0, 0.5, 0.0});
    reachable.target_normal = Vector3D{0.0, 0.0, 1.0};
    ConstraintSolver solver(&kernel());
    solver.matched_sides = {0};
    ConstraintMaskGenerator masks;
    const SolveOutcome outcome = solver.solve_constraints(
        *load.surface, {reachable, tilted(0.0), tilted(1.0)}, masks.generate_mask(SurfaceType::COONS, *load.surface), {});
    EXPECT_FALSE(outcome.applied);
    // One target of three is met, hence partial with a ratio of 1/3, yet nothing is written.
    EXPECT_TRUE(outcome.partial());
    EXPECT_EQ(outcome.satisfied_count, 1);
    EXPECT_NEAR(outcome.satisfaction_ratio(), 1.0 / 3.0, 1e-12);
    EXPECT_EQ(net_of(edit), before);
}

TEST_F(PatchPair, ATargetMetOnlyAtHalfWeightIsAppliedAsRelaxed)
{
    REQUIRE_KERNEL();
    make(1, 0.05);
    SurfaceConstraintSystem system(&kernel());
    auto surface = system._load_surface(edit);
    ASSERT_TRUE(surface);
    // The corner's normal is fixed by kept points; its target is off by 1.5e-3 rad: out of reach at
    // full weight, within the relaxed tolerance at half weight.
    G1G2Constraint corner = create_g1_constraint({0.0, 0.0, 0.0});
    corner.target_normal = Vector3D::from_vector(Eigen::Vector3d(std::sin(1.5e-3), 0.0, std::cos(1.5e-3)));
    G1G2Constraint middle = create_g1_constraint({0.0, 0.5, 0.0});
    middle.target_normal = Vector3D{0.0, 0.0, 1.0};
    const std::vector<G1G2Constraint> constraints{corner, middle};
    const ConstraintMask mask = system.generate_constraint_mask(SurfaceType::COONS, *surface);
    system.constraint_solver.matched_sides = {0};
    // Full weight is tried first and must fail without touching the net, because the relaxed
    // attempt below starts from the same loaded surface.
    EXPECT_FALSE(system.apply_direct_constraints(*surface, constraints, mask));
    EXPECT_EQ(net_of(edit), before);
    const SolveOutcome outcome = system._try_alternative_optimization(*surface, constraints, mask);
    ASSERT_TRUE(outcome.applied) << outcome.message;
    EXPECT_TRUE(system.last_application.relaxed);
    EXPECT_EQ(system.last_application.status_text(), "applied (relaxed)");
    // Halving the weight must not halve the result: the middle normal still has to become
    // vertical.
    EXPECT_LT(std::abs(unit_normal(edit, 0.0, 0.5).x()), 1e-6) << "the reachable target is met";
}

TEST(LeastSquares, ReportsTheResidualOfTheSystem)
{
    Eigen::MatrixXd a(3, 2);
    a << 1, 0, 0, 1, 1, 1;
    Eigen::VectorXd consistent(3);
    consistent << 1, 2, 3;
    const LeastSquaresSolution exact = solve_least_squares(a, consistent);
    EXPECT_NEAR(exact.residual, 0.0, 1e-12);
    EXPECT_EQ(exact.rank, 2);
    Eigen::VectorXd inconsistent(3);
    inconsistent << 1, 2, 0;
    // The normal equations give x = (0, 1); the residual (1, 1, -1) has length sqrt(3).
    const LeastSquaresSolution nearest = solve_least_squares(a, inconsistent);
    EXPECT_NEAR(nearest.x[0], 0.0, 1e-12);
    EXPECT_NEAR(nearest.x[1], 1.0, 1e-12);
    EXPECT_NEAR(nearest.residual, std::sqrt(3.0), 1e-12);
    // Fewer rows than columns: the minimum-norm solution, and its residual is still measured.
    Eigen::MatrixXd wide(1, 2);
    wide << 1, 1;
    // Many pairs satisfy x0 + x1 = 2; the shortest is (1, 1).
    const LeastSquaresSolution minimum = solve_least_squares(wide, Eigen::VectorXd::Constant(1, 2.0));
    EXPECT_NEAR(minimum.x[0], 1.0, 1e-12);
    EXPECT_NEAR(minimum.residual, 0.0, 1e-12);
}

// A Jacobian by forward differences carries noise of about 1e-7 of its largest singular value: a
// direction that weak is noise, and dividing by it would move the parameters by 1e9 for nothing.
TEST(LeastSquares, DirectionsAtTheDifferencingNoiseDoNotMoveTheSolution)
{
    Eigen::MatrixXd a(2, 2);
    a << 1.0, 0.0, 0.0, 1e-9;
    // Dividing 1e-3 by 1e-9 would give x[1] = 1e6. The weak direction is dropped instead, so the
    // rank is 1, x[1] is exactly 0 and the unmet 1e-3 appears as the residual.
    const LeastSquaresSolution solution = solve_least_squares(a, Eigen::Vector2d(1.0, 1e-3));
    EXPECT_EQ(solution.rank, 1);
    EXPECT_NEAR(solution.x[0], 1.0, 1e-12);
    EXPECT_EQ(solution.x[1], 0.0);
    EXPECT_NEAR(solution.residual, 1e-3, 1e-12);
    // A weak but real direction, well above the noise, is kept.
    a(1, 1) = 1e-4;
    // Here 1e-3 / 1e-4 = 10 is a real answer, so the cutoff has to lie between 1e-9 and 1e-4 of
    // the largest singular value.
    const LeastSquaresSolution kept = solve_least_squares(a, Eigen::Vector2d(1.0, 1e-3));
    EXPECT_EQ(kept.rank, 2);
    EXPECT_NEAR(kept.x[1], 10.0, 1e-9);
}

} // namespace
