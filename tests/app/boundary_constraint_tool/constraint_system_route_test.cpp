// The boundary tool's constraint-system route (no constraints extracted in Tab 2) through the real
// window, measured afterwards on the kernel's surfaces alone. The constraint surface is the plane
// z = offset; two points of the edit surface next to the shared edge stand `lift` off it, which
// creases the edge by 20°; putting them back is an exact join, so `lift` is the least move.
#include "boundary_constraint_tool_support.h"

namespace {

using namespace boundary_tool_test;

const double lift = std::tan(20.0 * std::numbers::pi / 180.0) / 2.25;
constexpr int samples = 121;

// A bicubic patch over [x0, x0 + 1] x [0, 1] in the plane z = offset, shifted by `offset` along x
// and y as well; `lifted` raises points (1, 1) and (1, 2).
int make_lifted_patch(double x0, double offset, bool lifted)
{
    std::vector<double> net;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const bool raised = lifted && i == 1 && (j == 1 || j == 2);
            net.insert(net.end(), {offset + x0 + i / 3.0, offset + j / 3.0, offset + (raised ? lift : 0.0)});
        }
    }
    return kernel_api().create_surface_bspline_clamped(net.data(), 4, 4, 3, 3);
}

struct Figures {
    double angle_degrees = 0.0;
    double curvature = 0.0;
};

// The edit surface's edge u = u_min against the plane: normal angle and normal curvature across.
Figures against_plane(int edit)
{
    const ParameterBox box = ParameterBox::of(edit);
    Figures worst;
    for (int k = 0; k < samples; ++k) {
        const SurfaceFrame f = SurfaceFrame::at(edit, box.u0, box.v0 + (box.v1 - box.v0) * k / (samples - 1.0));
        const Eigen::Vector3d n = f.normal();
        worst.angle_degrees =
            std::max(worst.angle_degrees, std::atan2(std::hypot(n.x(), n.y()), std::abs(n.z())) * 180.0 / std::numbers::pi);
        const Eigen::Vector3d across = n.cross(f.sv).normalized();
        worst.curvature = std::max(worst.curvature, std::abs(f.normal_curvature(across)));
    }
    return worst;
}

// Points along all four edges of the surface.
std::vector<Eigen::Vector3d> all_edges(int surface)
{
    const ParameterBox b = ParameterBox::of(surface);
    std::vector<Eigen::Vector3d> points;
    for (int k = 0; k < samples; ++k) {
        const double t = k / (samples - 1.0);
        for (const auto& [u, v] : {std::pair(b.u0, b.v0 + t * (b.v1 - b.v0)), std::pair(b.u1, b.v0 + t * (b.v1 - b.v0)),
                                   std::pair(b.u0 + t * (b.u1 - b.u0), b.v0), std::pair(b.u0 + t * (b.u1 - b.u0), b.v1)}) {
            points.push_back(SurfaceFrame::at(surface, u, v).point);
        }
    }
    return points;
}

// The largest coordinate change of any control point.
double largest_move(const PointRows& before, const PointRows& after)
{
    return before.rows() == after.rows() ? (after - before).cwiseAbs().maxCoeff()
                                         : std::numeric_limits<double>::infinity();
}

struct RouteCase {
    const char* name;
    double offset;
    bool g2;
};

class ConstraintSystemRoute : public BoundaryConstraintWorkflow, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(ConstraintSystemRoute, MeetsTheLevelWithEveryEdgeInPlace)
{
    const RouteCase& route = GetParam();
    const int constraint = registered(make_lifted_patch(-1.0, route.offset, false), "bspline_surface");
    const int edit = registered(make_lifted_patch(0.0, route.offset, true), "bspline_surface");
    const PointRows before = net_of(edit);
    const std::vector<Eigen::Vector3d> edges_before = all_edges(edit);
    ASSERT_NEAR(against_plane(edit).angle_degrees, 20.0, 1e-9);
    open_tool();
    analyse(edit, constraint);
    (route.g2 ? dialog->g2_radio : dialog->g1_radio)->setChecked(true);
    dialog->apply_constraints_btn->click();

    ASSERT_EQ(dialog->success_indicator->text(), "✅ Success") << log_text();
    const std::vector<Eigen::Vector3d> edges_after = all_edges(edit);
    for (std::size_t k = 0; k < edges_before.size(); ++k) {
        EXPECT_LT((edges_after[k] - edges_before[k]).norm(), 1e-9) << "edge sample " << k;
    }
    const Figures joined = against_plane(edit);
    EXPECT_LT(joined.angle_degrees, 1e-3);
    if (route.g2) {
        EXPECT_LT(joined.curvature, 1e-4);
    }
    EXPECT_LT(largest_move(before, net_of(edit)), 3.0 * lift) << "the net moved far beyond the join's need";
}

INSTANTIATE_TEST_SUITE_P(Joins, ConstraintSystemRoute,
                         ::testing::Values(RouteCase{"crease_G1", 0.0, false}, RouteCase{"crease_G2", 0.0, true},
                                           RouteCase{"shifted_1e4_G1", 1e4, false},
                                           RouteCase{"shifted_1e4_G2", 1e4, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plane creased along the whole edge, corners included: only moving the edges could join it, so
// the run fails with the solver's figures and every control point goes back.
TEST_F(BoundaryConstraintWorkflow, AJoinThatWouldMoveTheEdgesFailsWithItsFigures)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(crease_point), "bspline_surface");
    const PointRows before = net_of(edit);
    open_tool();
    analyse(edit, constraint);
    dialog->g1_radio->setChecked(true);
    dialog->apply_constraints_btn->click();

    EXPECT_EQ(dialog->success_indicator->text(), "❌ Failed") << log_text();
    EXPECT_TRUE(logged("❌ The constraint system could not solve the constraints: ")) << log_text();
    EXPECT_EQ(net_of(edit), before);
    EXPECT_NEAR(max_normal_angle(edit, constraint), 20.0, 1e-9);
}

} // namespace
