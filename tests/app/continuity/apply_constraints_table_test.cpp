// The apply-constraints dialog over a table of shared edges, each result measured on the kernel's
// surfaces alone. The neighbour is the plane z = offset; the editing patch lies on it with two
// points next to the shared edge x = offset raised, a 20° crease at the edge's middle. Whatever the
// dialog reports for the surface it made must be what the surface shows: its tangent planes agree
// (and, at G2, its curvature is continuous) exactly when the measurement says so, and a result
// reported as meeting the neighbour keeps the editing patch's edges where they were.
#include "continuity/continuity_test_support.h"

#include "dialogs/continuity/apply_constraints_dialog.h"

#include <QComboBox>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

const double lift = std::tan(20.0 * std::numbers::pi / 180.0) / 2.25;
constexpr int samples = 121;

enum class Neighbour { bicubic, mixed_degrees, rational };

struct TableCase {
    const char* name;
    Neighbour neighbour = Neighbour::bicubic;
    // Not 1: the editing patch on the domain [2, 5].
    double domain_end = 1.0;
    double offset = 0.0;
    bool like_sides = false;
};

std::ostream& operator<<(std::ostream& out, const TableCase& c) { return out << c.name; }

// The editing patch over [o, o + 1]^2 at z = o; on the domain [2, 5] when `other_domain`. With
// `like_sides` its u runs from x = o + 1 to x = o, so its u maximum lies on the shared edge.
int make_editing(double o, bool other_domain, bool like_sides)
{
    std::vector<double> points;
    for (int j = 0; j < 4; ++j) {
        for (int i = 0; i < 4; ++i) {
            const int row = like_sides ? 3 - i : i;
            const bool raised = row == 1 && (j == 1 || j == 2);
            points.insert(points.end(), {o + row / 3.0, o + j / 3.0, o + (raised ? lift : 0.0)});
        }
    }
    const double a = other_domain ? 2.0 : 0.0;
    const double b = other_domain ? 5.0 : 1.0;
    const double knots[] = {a, a, a, a, b, b, b, b};
    return kernel_api().create_surface_bspline(points.data(), 4, 4, knots, 8, knots, 8, 3, 3);
}

// The neighbour over [o - 1, o] x [o, o + 1] at z = o: bicubic, quadratic across by quartic along,
// or a rational bicubic with uneven weights.
int make_neighbour(Neighbour kind, double o)
{
    const int nu = kind == Neighbour::mixed_degrees ? 3 : 4;
    const int nv = kind == Neighbour::mixed_degrees ? 5 : 4;
    std::vector<double> points;
    std::vector<double> weights;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            points.insert(points.end(), {o - 1.0 + i / double(nu - 1), o + j / double(nv - 1), o});
            weights.push_back(1.0 + 0.4 * ((i + j) % 2));
        }
    }
    std::vector<double> u_knots(std::size_t(2 * nu), 0.0);
    std::vector<double> v_knots(std::size_t(2 * nv), 0.0);
    std::fill(u_knots.begin() + nu, u_knots.end(), 1.0);
    std::fill(v_knots.begin() + nv, v_knots.end(), 1.0);
    if (kind == Neighbour::rational) {
        return kernel_api().create_surface_nurbs(points.data(), nu, nv, weights.data(), u_knots.data(), 2 * nu,
                                                 v_knots.data(), 2 * nv, nu - 1, nv - 1);
    }
    return kernel_api().create_surface_bspline_clamped(points.data(), nu, nv, nu - 1, nv - 1);
}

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
                              public ::testing::WithParamInterface<std::tuple<TableCase, int>> {};

TEST_P(ApplyConstraintsTable, TheReportSaysWhatTheSurfaceShows)
{
    if (IsSkipped()) {
        return;
    }
    const auto& [c, continuity] = GetParam();
    const int editing = registered(make_editing(c.offset, c.domain_end != 1.0, c.like_sides), "bspline_surface");
    const int neighbour = registered(make_neighbour(c.neighbour, c.offset), "bspline_surface");
    ASSERT_NEAR(measure(editing, c.offset).angle, 20.0, 1e-9) << "the constructed crease";

    ApplyConstraintsDialog dialog(window_.get());
    record_messages(dialog);
    dialog.editing_surface_combo->setCurrentIndex(dialog.editing_surface_combo->findData(editing));
    QComboBox* slot = dialog.constraint_slots[0].surface_combo;
    slot->setCurrentIndex(slot->findData(neighbour));
    (continuity == 1 ? dialog.g1_radio : dialog.g2_radio)->setChecked(true);
    dialog.apply_constraints();
    ASSERT_TRUE(messages_.empty()) << messages_.front().text;
    ASSERT_TRUE(dialog.s2_handle) << "the shared edge is a u side of the editing patch";

    const Measured m = measure(*dialog.s2_handle, c.offset);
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

const TableCase table_cases[] = {
    {"crease"},
    {"mixed_degrees", Neighbour::mixed_degrees},
    {"rational_neighbour", Neighbour::rational},
    {"domain_2_5", Neighbour::bicubic, 5.0},
    {"shifted_1e4", Neighbour::bicubic, 1.0, 1e4},
    {"like_sides", Neighbour::bicubic, 1.0, 0.0, true},
};

INSTANTIATE_TEST_SUITE_P(Joins, ApplyConstraintsTable,
                         ::testing::Combine(::testing::ValuesIn(table_cases), ::testing::Values(1, 2)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_G" +
                                    std::to_string(std::get<1>(info.param));
                         });

} // namespace
