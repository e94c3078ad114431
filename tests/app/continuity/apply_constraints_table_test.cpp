// The apply-constraints dialog over the shared-edge cases (join_cases.h), each result measured on
// the kernel's surfaces alone. Whatever the dialog reports for the surface it made must be what the
// surface shows: its tangent planes agree (and, at G2, its curvature is continuous) exactly when
// the measurement says so, and a result reported as meeting the neighbour keeps the editing
// patch's edges where they were.
#include "continuity/continuity_test_support.h"

#include "constraint_system/join_cases.h"
#include "dialogs/continuity/apply_constraints_dialog.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr int samples = 121;

struct Measured {
    double edge_off = 0.0;   // largest distance of an edge point of the result from the square's outline
    double gap = 0.0;        // largest distance of the shared edge from the line x = o, z = o
    double angle = 0.0;      // degrees between the result's normal and the plane's along the shared edge
    double curvature = 0.0;  // normal curvature across the shared edge
};

// The result against the square [o, o + 1]^2 at z = o: its four sides must lie on the outline, its
// side nearest x = o on the shared line, with the plane's normal and (G2) no curvature across.
Measured measure(int surface, double o)
{
    const ParameterBox b = ParameterBox::of(surface);
    const auto at = [&](int side, double t) {
        const double u = side == 0 ? b.u0 : side == 1 ? b.u1 : b.u0 + t * (b.u1 - b.u0);
        const double v = side == 2 ? b.v0 : side == 3 ? b.v1 : b.v0 + t * (b.v1 - b.v0);
        return SurfaceFrame::at(surface, u, v);
    };
    int shared = 0;
    for (int side = 1; side < 4; ++side) {
        if (std::abs(at(side, 0.5).point.x() - o) < std::abs(at(shared, 0.5).point.x() - o)) {
            shared = side;
        }
    }
    Measured m;
    for (int side = 0; side < 4; ++side) {
        for (int k = 0; k < samples; ++k) {
            const SurfaceFrame f = at(side, k / (samples - 1.0));
            const Eigen::Vector3d p = f.point - Eigen::Vector3d::Constant(o);
            const double outline = std::min({std::abs(p.x()), std::abs(p.x() - 1.0), std::abs(p.y()), std::abs(p.y() - 1.0)});
            m.edge_off = std::max(m.edge_off, std::hypot(outline, p.z()));
            if (side != shared) {
                continue;
            }
            const Eigen::Vector3d n = f.normal();
            m.gap = std::max(m.gap, std::hypot(p.x(), p.z()));
            m.angle = std::max(m.angle, std::atan2(std::hypot(n.x(), n.y()), std::abs(n.z())) * 180.0 / std::numbers::pi);
            const Eigen::Vector3d along = side < 2 ? f.sv : f.su;
            m.curvature = std::max(m.curvature, std::abs(f.normal_curvature(n.cross(along).normalized())));
        }
    }
    return m;
}

class ApplyConstraintsTable : public SurfaceCurvesTest,
                              public ::testing::WithParamInterface<std::tuple<boundary_fixtures::JoinCase, int>> {};

TEST_P(ApplyConstraintsTable, TheReportSaysWhatTheSurfaceShows)
{
    if (IsSkipped()) {
        return;
    }
    const auto& [c, continuity] = GetParam();
    const int editing = registered(boundary_fixtures::make_join_edit(c), "bspline_surface");
    const int neighbour = registered(boundary_fixtures::make_join_neighbours(c).front(), "bspline_surface");
    ASSERT_NEAR(measure(editing, c.offset).angle, 20.0, 1e-9) << "the constructed crease";

    ApplyConstraintsDialog dialog(window_.get());
    record_messages(dialog);
    dialog.editing_surface_combo->setCurrentIndex(dialog.editing_surface_combo->findData(editing));
    QComboBox* slot = dialog.constraint_slots[0].surface_combo;
    slot->setCurrentIndex(slot->findData(neighbour));
    (continuity == 1 ? dialog.g1_radio : dialog.g2_radio)->setChecked(true);
    dialog.apply_constraints();
    ASSERT_TRUE(messages_.empty()) << messages_.front().text;
    ASSERT_TRUE(dialog.s1_handle) << "the shared edge is a u side of the editing patch";

    const Measured m = measure(*dialog.s1_handle, c.offset);
    const QString report = dialog.results_text->toPlainText();
    const bool claims_g1 = report.contains("tangent planes agree");
    const bool claims_g2 = report.contains("curvature continuous");
    EXPECT_EQ(claims_g1, m.gap <= 1e-3 && m.angle <= 1.0) << report.toStdString();
    if (continuity == 2) {
        EXPECT_EQ(claims_g2, m.gap <= 1e-3 && m.curvature <= 0.01) << report.toStdString();
    }
    if (claims_g1) {
        EXPECT_LT(m.edge_off, 1e-6) << "a join keeps the editing patch's edges";
    }
    // Lowering the two raised points joins the patches exactly: the dialog reaches the level.
    EXPECT_TRUE(claims_g1);
    EXPECT_EQ(claims_g2, continuity == 2);
}

INSTANTIATE_TEST_SUITE_P(Joins, ApplyConstraintsTable,
                         ::testing::Combine(::testing::ValuesIn(boundary_fixtures::single_neighbour_join_cases()),
                                            ::testing::Values(1, 2)),
                         [](const auto& test) {
                             return std::string(std::get<0>(test.param).name) + "_G" +
                                    std::to_string(std::get<1>(test.param));
                         });

} // namespace
