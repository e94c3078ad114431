// G1 and G2 joins through SurfaceConstraintSystem::apply_constraints over the shared-edge cases,
// measured afterwards on the kernel's surfaces alone: the shared edge must stay in the neighbour's
// plane, its normal must be the plane's and (G2) its normal curvature across the edge must vanish.
#include "constraint_system/join_cases.h"

#include "constraint_system/core/surface_constraint_system.h"
#include "analysis/surface_differential.h"
#include "binding/entity_kernel_reader.h"

#include <Eigen/Geometry>
#include <Eigen/LU>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace constraint_system;
using namespace boundary_fixtures;

// Stations are 1/120 apart, so both ends and the middle, at k = 60, are sampled.
constexpr int samples = 121;

std::vector<Eigen::Vector3d> net_of(int handle)
{
    std::vector<Eigen::Vector3d> net;
    if (const auto control = entity_kernel::surface_control(api(), handle)) {
        for (const Json& p : control->control_points) {
            net.emplace_back(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
        }
    }
    return net;
}

// Nets of different sizes cannot be paired point by point, so the result is infinity and fails the
// upper limits the test sets.
double largest_move(const std::vector<Eigen::Vector3d>& before, const std::vector<Eigen::Vector3d>& after)
{
    double largest = before.size() == after.size() ? 0.0 : std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k < before.size() && k < after.size(); ++k) {
        largest = std::max(largest, (after[k] - before[k]).norm());
    }
    return largest;
}

// The (u, v) at fraction t along a side of the surface's own domain.
SurfaceUv on_side(int handle, int side, double t)
{
    const auto domain = surface_domain(kernel(), handle);
    return domain ? side_parameter(*domain, side, t) : SurfaceUv{};
}

// Samples the four sides in order, 121 points each, 484 in total, with each corner visited from
// both of its sides. The fixed order lets largest_move pair a list taken before a solve with one
// taken after it.
std::vector<Eigen::Vector3d> edge_points(int handle)
{
    std::vector<Eigen::Vector3d> points;
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < samples; ++k) {
            const SurfaceUv uv = on_side(handle, side, k / (samples - 1.0));
            points.push_back(kernel().evaluate_surface_at_parameter(handle, uv.u, uv.v).value_or(
                Eigen::Vector3d::Constant(std::numeric_limits<double>::quiet_NaN())));
        }
    }
    return points;
}

// The angle is in radians. The three maxima are independent and may come from different stations.
struct EdgeFigures {
    double gap = 0.0;
    double angle = 0.0;
    double curvature = 0.0;
};

// The edit patch against the plane z = height along one of its sides: distance to the plane, angle
// of the normal to the plane's and the normal curvature across the side, the worst of each.
EdgeFigures against_plane(int handle, int side, double height)
{
    EdgeFigures worst;
    for (int k = 0; k < samples; ++k) {
        const SurfaceUv uv = on_side(handle, side, k / (samples - 1.0));
        const auto point = kernel().evaluate_surface_at_parameter(handle, uv.u, uv.v);
        const auto first = kernel().get_surface_first_derivatives(handle, uv.u, uv.v);
        const auto second = kernel().get_surface_second_derivatives(handle, uv.u, uv.v);
        if (!point || !first || !second) {
            // A missing value gives figures far above the tolerances, so an unmeasured station
            // fails the test instead of being skipped.
            return {1e300, 1e300, 1e300};
        }
        const Eigen::Vector3d n = first->su.cross(first->sv).normalized();
        // Sides 0 and 1 hold u constant and run along v; sides 2 and 3 run along u. This decides
        // which direction counts as across.
        const Eigen::Vector3d along = side == 0 || side == 1 ? first->sv : first->su;
        const Eigen::Vector3d across = n.cross(along.normalized());
        Eigen::Matrix2d metric;
        metric << first->su.dot(first->su), first->su.dot(first->sv), first->su.dot(first->sv),
            first->sv.dot(first->sv);
        // Components of the unit vector `across` on su and sv, found through the metric so that
        // skewed or unevenly scaled parameters do not distort the curvature.
        const Eigen::Vector2d a = metric.inverse() * Eigen::Vector2d(first->su.dot(across), first->sv.dot(across));
        const double curvature = second->suu.dot(n) * a.x() * a.x() + 2.0 * second->suv.dot(n) * a.x() * a.y() +
                                 second->svv.dot(n) * a.y() * a.y();
        worst.gap = std::max(worst.gap, std::abs(point->z() - height));
        // For a unit normal, hypot(x, y) is the sine and |z| the cosine of its angle to the z
        // axis, so it does not matter which way the normal points.
        worst.angle = std::max(worst.angle, std::atan2(std::hypot(n.x(), n.y()), std::abs(n.z())));
        worst.curvature = std::max(worst.curvature, std::abs(curvature));
    }
    return worst;
}

// Each join case runs with two surface types and two levels. A skip or failed assertion in SetUp
// keeps the test body from running, so the body can rely on the handles.
class JoinTable : public ::testing::TestWithParam<std::tuple<JoinCase, SurfaceType, ConstraintLevel>> {
protected:
    void SetUp() override
    {
        if (!kernel().is_kernel_ready()) {
            GTEST_SKIP() << "the kernel library did not load";
        }
        const JoinCase& c = std::get<0>(GetParam());
        height = c.offset;
        neighbours = make_join_neighbours(c);
        edit = make_join_edit(c);
        shared_side = join_shared_side(c);
        ASSERT_GT(edit, 0);
        for (const int neighbour : neighbours) {
            ASSERT_GT(neighbour, 0);
        }
    }

    double height = 0.0;
    int edit = 0;
    int shared_side = 0;
    std::vector<int> neighbours;
};

TEST_P(JoinTable, ASuccessHoldsAlongTheWholeEdgeWithEveryEdgeInPlace)
{
    const auto& [join, type, level] = GetParam();
    const std::vector<Eigen::Vector3d> net_before = net_of(edit);
    const std::vector<Eigen::Vector3d> edges_before = edge_points(edit);
    const EdgeFigures crease = against_plane(edit, shared_side, height);
    ASSERT_NEAR(crease.angle, 20.0 * std::numbers::pi / 180.0, 1e-9) << "the constructed crease";

    SurfaceConstraintSystem system(&kernel());
    // Validation comes before the solve to show that a 20 degree crease does not hide any
    // neighbour from detection. The report is in degrees, unlike the figures of against_plane.
    const ContinuityReport creased = system.validate_continuity(edit, neighbours, level);
    ASSERT_EQ(system.last_boundary_matches.size(), neighbours.size()) << "a creased shared edge is still shared";
    EXPECT_NEAR(creased.g1_max_angle_error, 20.0, 0.1) << "the crease reported as it is";

    ASSERT_TRUE(system.apply_constraints(edit, type, neighbours, level)) << system.last_application.outcome.message;
    const std::vector<Eigen::Vector3d> net_after = net_of(edit);
    // BSPLINE masks list boundary rows as adjustable, so this check over the four sides is what
    // holds the solve to leaving the edges in place.
    EXPECT_LT(largest_move(edges_before, edge_points(edit)), 1e-9) << "no edge moved";
    const EdgeFigures joined = against_plane(edit, shared_side, height);
    EXPECT_LT(joined.gap, 1e-9);
    EXPECT_LT(joined.angle, 1e-5);
    if (level == ConstraintLevel::G2) {
        EXPECT_LT(joined.curvature, 1e-4);
    }
    // An adjacent case has a second join along side 2, and the one solve has to satisfy both sides
    // together.
    if (join.adjacent) {
        const EdgeFigures second = against_plane(edit, 2, height);
        EXPECT_LT(second.angle, 1e-5);
        if (level == ConstraintLevel::G2) {
            EXPECT_LT(second.curvature, 1e-4);
        }
    }
    EXPECT_LT(largest_move(net_before, net_after), 3.0 * join_lift) << "the net moved far beyond the join's need";
    ASSERT_TRUE(system.last_application.measured_join);
    // The system's own measurement must agree with the one made here.
    EXPECT_TRUE(system.last_application.measured_join->meets(level));
}

// gtest needs unique test names made of letters, digits and underscores, so the parts are joined
// with underscores and the case names must differ.
INSTANTIATE_TEST_SUITE_P(
    Joins, JoinTable,
    ::testing::Combine(::testing::ValuesIn(join_cases), ::testing::Values(SurfaceType::BSPLINE, SurfaceType::COONS),
                       ::testing::Values(ConstraintLevel::G1, ConstraintLevel::G2)),
    [](const auto& test) {
        return std::string(std::get<0>(test.param).name) + "_" +
               std::string(member_name(std::get<1>(test.param))) + "_" +
               std::string(member_name(std::get<2>(test.param)));
    });

} // namespace
