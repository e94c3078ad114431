// G1 and G2 joins through SurfaceConstraintSystem::apply_constraints, measured afterwards on the
// kernel's surfaces alone. Every neighbour is flat, so the truth is closed-form: the edit patch's
// shared edge must stay in the neighbour's plane, its normal must be the plane's and (G2) its normal
// curvature across the edge must vanish. The edit patch creases against the neighbour because two
// points next to the edge stand `lift` off the plane; putting them back is an exact join, so the
// least move any join needs is `lift`.
#include "constraint_system/boundary_fixtures.h"

#include "constraint_system/core/surface_constraint_system.h"
#include "constraint_system/core/surface_differential.h"
#include "entities/entity_kernel_reader.h"

#include <Eigen/Geometry>
#include <Eigen/LU>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace constraint_system;
using namespace boundary_fixtures;

constexpr int samples = 121;
// The crease at the middle of the edge: tan(20°) = 3 · lift · (3/4) on a patch one unit across.
const double lift = std::tan(20.0 * std::numbers::pi / 180.0) / 2.25;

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
            return {1e300, 1e300, 1e300};
        }
        const Eigen::Vector3d n = first->su.cross(first->sv).normalized();
        const Eigen::Vector3d along = side == 0 || side == 1 ? first->sv : first->su;
        const Eigen::Vector3d across = n.cross(along.normalized());
        Eigen::Matrix2d metric;
        metric << first->su.dot(first->su), first->su.dot(first->sv), first->su.dot(first->sv),
            first->sv.dot(first->sv);
        const Eigen::Vector2d a = metric.inverse() * Eigen::Vector2d(first->su.dot(across), first->sv.dot(across));
        const double curvature = second->suu.dot(n) * a.x() * a.x() + 2.0 * second->suv.dot(n) * a.x() * a.y() +
                                 second->svv.dot(n) * a.y() * a.y();
        worst.gap = std::max(worst.gap, std::abs(point->z() - height));
        worst.angle = std::max(worst.angle, std::atan2(std::hypot(n.x(), n.y()), std::abs(n.z())));
        worst.curvature = std::max(worst.curvature, std::abs(curvature));
    }
    return worst;
}

enum class Neighbour { bicubic, mixed_degrees, rational };

struct JoinCase {
    const char* name;
    Neighbour neighbour = Neighbour::bicubic;
    // The edit patch's domain (both directions) and the offset of the whole scene.
    double domain_start = 0.0;
    double domain_end = 1.0;
    double offset = 0.0;
    // The edit patch's u runs from x = 1 to x = 0, so its u maximum meets the neighbour's.
    bool like_sides = false;
    // A second flat neighbour along the edit patch's v minimum side.
    bool adjacent = false;
};

std::ostream& operator<<(std::ostream& out, const JoinCase& c) { return out << c.name; }

class JoinTable : public ::testing::TestWithParam<std::tuple<JoinCase, SurfaceType, ConstraintLevel>> {
protected:
    void SetUp() override
    {
        if (!kernel().is_kernel_ready()) {
            GTEST_SKIP() << "the kernel library did not load";
        }
        const JoinCase& c = std::get<0>(GetParam());
        const Eigen::Vector3d shift = Eigen::Vector3d::Constant(c.offset);
        height = c.offset;
        neighbours.push_back(make_neighbour(c.neighbour, shift + Eigen::Vector3d(-1.0, 0.0, 0.0),
                                            {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}));
        if (c.adjacent) {
            neighbours.push_back(make_surface(flat_net(shift + Eigen::Vector3d(0.0, -1.0, 0.0), {1.0, 0.0, 0.0},
                                                       {0.0, 1.0, 0.0})));
        }
        Net net = c.like_sides ? flat_net(shift + Eigen::Vector3d(1.0, 0.0, 0.0), {-1.0, 0.0, 0.0}, {0.0, 1.0, 0.0})
                               : flat_net(shift, {1.0, 0.0, 0.0}, {0.0, 1.0, 0.0});
        const int row = c.like_sides ? 2 : 1;
        net[row][1].z() += lift;
        net[row][2].z() += lift;
        shared_side = c.like_sides ? 1 : 0;
        edit = make_surface_on_domain(net, c.domain_start, c.domain_end, c.domain_start, c.domain_end);
        ASSERT_GT(edit, 0);
        for (const int neighbour : neighbours) {
            ASSERT_GT(neighbour, 0);
        }
    }

    static int make_neighbour(Neighbour kind, const Eigen::Vector3d& corner, const Eigen::Vector3d& a,
                              const Eigen::Vector3d& b)
    {
        if (kind == Neighbour::bicubic) {
            return make_surface(flat_net(corner, a, b));
        }
        // Quadratic across the edge, quartic along it; rational with uneven weights: still flat.
        const int nu = kind == Neighbour::rational ? 4 : 3;
        const int nv = kind == Neighbour::rational ? 4 : 5;
        const int du = nu - 1;
        const int dv = nv - 1;
        std::vector<double> points;
        std::vector<double> weights;
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                const Eigen::Vector3d p = corner + (i / double(nu - 1)) * a + (j / double(nv - 1)) * b;
                points.insert(points.end(), {p.x(), p.y(), p.z()});
                weights.push_back(1.0 + 0.4 * ((i + j) % 2));
            }
        }
        std::vector<double> u_knots(static_cast<std::size_t>(2 * nu), 0.0);
        std::vector<double> v_knots(static_cast<std::size_t>(2 * nv), 0.0);
        std::fill(u_knots.begin() + nu, u_knots.end(), 1.0);
        std::fill(v_knots.begin() + nv, v_knots.end(), 1.0);
        if (kind == Neighbour::rational) {
            return api().create_surface_nurbs(points.data(), nu, nv, weights.data(), u_knots.data(), 2 * nu,
                                              v_knots.data(), 2 * nv, du, dv);
        }
        return api().create_surface_bspline_clamped(points.data(), nu, nv, du, dv);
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
    const ContinuityReport creased = system.validate_continuity(edit, neighbours, level);
    ASSERT_EQ(system.last_boundary_matches.size(), neighbours.size()) << "a creased shared edge is still shared";
    EXPECT_NEAR(creased.g1_max_angle_error, 20.0, 0.1) << "the crease reported as it is";

    ASSERT_TRUE(system.apply_constraints(edit, type, neighbours, level)) << system.last_application.outcome.message;
    const std::vector<Eigen::Vector3d> net_after = net_of(edit);
    EXPECT_LT(largest_move(edges_before, edge_points(edit)), 1e-9) << "no edge moved";
    const EdgeFigures joined = against_plane(edit, shared_side, height);
    EXPECT_LT(joined.gap, 1e-9);
    EXPECT_LT(joined.angle, 1e-5);
    if (level == ConstraintLevel::G2) {
        EXPECT_LT(joined.curvature, 1e-4);
    }
    if (join.adjacent) {
        const EdgeFigures second = against_plane(edit, 2, height);
        EXPECT_LT(second.angle, 1e-5);
        if (level == ConstraintLevel::G2) {
            EXPECT_LT(second.curvature, 1e-4);
        }
    }
    EXPECT_LT(largest_move(net_before, net_after), 3.0 * lift) << "the net moved far beyond the join's need";
    ASSERT_TRUE(system.last_application.measured_join);
    EXPECT_TRUE(system.last_application.measured_join->meets(level));
}

const JoinCase join_cases[] = {
    {"crease"},
    {"mixed_degrees", Neighbour::mixed_degrees},
    {"rational_neighbour", Neighbour::rational},
    {"domain_2_5", Neighbour::bicubic, 2.0, 5.0},
    {"shifted_1e4", Neighbour::bicubic, 0.0, 1.0, 1e4},
    {"like_sides", Neighbour::bicubic, 0.0, 1.0, 0.0, true},
    {"adjacent_neighbours", Neighbour::bicubic, 0.0, 1.0, 0.0, false, true},
};

INSTANTIATE_TEST_SUITE_P(
    Joins, JoinTable,
    ::testing::Combine(::testing::ValuesIn(join_cases), ::testing::Values(SurfaceType::BSPLINE, SurfaceType::COONS),
                       ::testing::Values(ConstraintLevel::G1, ConstraintLevel::G2)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" +
               std::string(member_name(std::get<1>(info.param))) + "_" +
               std::string(member_name(std::get<2>(info.param)));
    });

} // namespace
