// The boundary tool's constraint-system route (no constraints extracted in Tab 2) through the real
// window over the shared-edge cases of one neighbour (join_cases.h), measured afterwards on the
// kernel's surfaces alone.
#include "boundary_constraint_tool_support.h"

#include "constraint_system/join_cases.h"

namespace {

using namespace boundary_tool_test;
using boundary_fixtures::JoinCase;

// Both ends of an edge are sampled, because every loop divides by samples - 1: k = 0 gives the
// start, k = 120 the end and k = 60 the exact middle.
constexpr int samples = 121;

// Worst values over one edge. Both start at 0 and only absolute values are fed in, so std::max can
// do nothing but raise them.
struct Figures {
    double angle_degrees = 0.0;
    double curvature = 0.0;
};

// The edit surface's u side (0 minimum, 1 maximum) against the plane: normal angle and normal
// curvature across.
Figures against_plane(int edit, int side)
{
    const ParameterBox box = ParameterBox::of(edit);
    Figures worst;
    for (int k = 0; k < samples; ++k) {
        // Side 0 or 1 fixes u at its minimum or maximum, so the samples run along v from one
        // corner of the edge to the other.
        const SurfaceFrame f =
            SurfaceFrame::at(edit, side == 0 ? box.u0 : box.u1, box.v0 + (box.v1 - box.v0) * k / (samples - 1.0));
        const Eigen::Vector3d n = f.normal();
        // The plane is horizontal, so the angle is measured from the z axis: a normal (0, sin 20°,
        // -cos 20°) gives atan2(sin 20°, cos 20°), which is 20 degrees. Taking |z| makes a normal
        // that points down count like one that points up.
        worst.angle_degrees =
            std::max(worst.angle_degrees, std::atan2(std::hypot(n.x(), n.y()), std::abs(n.z())) * 180.0 / std::numbers::pi);
        // The edge runs along v, so n x sv lies in the tangent plane at right angles to the edge.
        // A plane has curvature 0 in every direction, which makes the absolute curvature itself
        // the error against it.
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
        // Each t adds four points in a fixed order: u0, u1, v0, v1. Two calls can therefore be
        // compared index by index, 484 points each. Index 242 in a failure message is edge 242 % 4
        // = 2 (the v0 edge) at k = 242 / 4 = 60, its middle. Corners come up twice.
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
    // A net with another number of rows has no point-to-point difference, and Eigen may not
    // subtract it. Infinity makes any upper bound on the move fail instead.
    return before.rows() == after.rows() ? (after - before).cwiseAbs().maxCoeff()
                                         : std::numeric_limits<double>::infinity();
}

// The parameter is a pair: the join case, and true for G2 or false for G1.
class ConstraintSystemRoute : public BoundaryConstraintWorkflow,
                              public ::testing::WithParamInterface<std::tuple<JoinCase, bool>> {};

TEST_P(ConstraintSystemRoute, MeetsTheLevelWithEveryEdgeInPlace)
{
    const auto& [join, g2] = GetParam();
    // Only the first neighbour is registered, which is enough because the suite is instantiated
    // with single-neighbour cases.
    const int constraint = registered(boundary_fixtures::make_join_neighbours(join).front(), "bspline_surface");
    const int edit = registered(boundary_fixtures::make_join_edit(join), "bspline_surface");
    const int side = boundary_fixtures::join_shared_side(join);
    // The net and the edge points are taken before the tool opens, since the run changes the same
    // surface under the same handle.
    const PointRows before = net_of(edit);
    const std::vector<Eigen::Vector3d> edges_before = all_edges(edit);
    // The join must start out broken by 20 degrees; on a join that was already smooth the final
    // angle check would pass without any work done.
    ASSERT_NEAR(against_plane(edit, side).angle_degrees, 20.0, 1e-9);
    open_tool();
    analyse(edit, constraint);
    (g2 ? dialog->g2_radio : dialog->g1_radio)->setChecked(true);
    dialog->apply_constraints_btn->click();

    ASSERT_EQ(dialog->success_indicator->text(), "✅ Success") << log_text();
    const std::vector<Eigen::Vector3d> edges_after = all_edges(edit);
    // Points are compared at equal fractions of the parameter range, so a change of
    // parametrisation along an edge counts as a move too, even if the curve keeps its shape.
    for (std::size_t k = 0; k < edges_before.size(); ++k) {
        EXPECT_LT((edges_after[k] - edges_before[k]).norm(), 1e-9) << "edge sample " << k;
    }
    const Figures joined = against_plane(edit, side);
    EXPECT_LT(joined.angle_degrees, 1e-3);
    // A G1 run promises nothing about curvature, so this figure is checked for G2 alone.
    if (g2) {
        EXPECT_LT(joined.curvature, 1e-4);
    }
    // Fixed edges and a met level still allow a wildly displaced interior, so the control net gets
    // a bound of its own. A changed number of control points fails here as well, through the
    // infinity.
    EXPECT_LT(largest_move(before, net_of(edit)), 3.0 * boundary_fixtures::join_lift)
        << "the net moved far beyond the join's need";
}

INSTANTIATE_TEST_SUITE_P(Joins, ConstraintSystemRoute,
                         ::testing::Combine(::testing::ValuesIn(boundary_fixtures::single_neighbour_join_cases()),
                                            ::testing::Bool()),
                         [](const auto& test) {
                             // GoogleTest needs unique test names, and the level suffix keeps the
                             // two runs of one join case apart.
                             return std::string(std::get<0>(test.param).name) +
                                    (std::get<1>(test.param) ? "_G2" : "_G1");
                         });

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
    // Compared without a tolerance: after a failed run the net has to equal the old one exactly,
    // not just nearly.
    EXPECT_EQ(net_of(edit), before);
    EXPECT_NEAR(max_normal_angle(edit, constraint), 20.0, 1e-9);
}

// The tool names the surfaces as the model tree does, in its lists, its plot and its summary.
TEST_F(BoundaryConstraintWorkflow, SurfacesAreNamedAsTheModelTreeNamesThem)
{
    const int constraint = registered(make_patch(flat_point), "bspline_surface");
    const int edit = registered(make_patch(crease_point), "bspline_surface");
    // Only the edit surface is renamed. The other keeps the name it was given on registration, so
    // the loop covers a chosen name and a default one.
    ASSERT_TRUE(registry_->update_entity_properties(edit, "Fender"));
    wait_for_model_tree();
    open_tool();
    for (const int handle : {constraint, edit}) {
        const QString tree_name = QString::fromStdString(registry_->entities.at(handle).name);
        QStringList listed;
        for (QListWidget* list : {dialog->target_surface_list, dialog->neighbor_surface_list}) {
            for (int row = 0; row < list->count(); ++row) {
                // Rows are found by the handle stored in Qt::UserRole, not by their text, so a
                // wrong name shows up as a mismatch and not as a missing row.
                if (list->item(row)->data(Qt::UserRole).toInt() == handle) {
                    listed << list->item(row)->text();
                }
            }
        }
        // Each surface has to appear once in the target list and once in the neighbour list; a
        // missing or repeated row changes the length and fails too.
        EXPECT_EQ(listed, QStringList({tree_name, tree_name}));
    }
    EXPECT_EQ(registry_->entities.at(edit).name, "Fender");
    EXPECT_NE(registry_->entities.at(constraint).name.find(std::to_string(constraint)), std::string::npos);
}

} // namespace
