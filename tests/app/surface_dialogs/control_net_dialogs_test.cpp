// Bézier and B-spline net dialogs: the net and knots the kernel and the registry hold are the dialog's.
#include "surface_dialogs/surface_dialogs_test_support.h"

#include "support/knot_vector_utils.h"
#include "dialogs/surfaces/control_net_dialogs.h"
#include "dialogs/surfaces/loft_ruled_dialogs.h"
#include "dialogs/unavailable_control.h"

#include <QCheckBox>
#include <QPushButton>
#include <QDoubleSpinBox>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

using namespace surface_dialogs;

namespace {

// A net that no pattern makes, so that a transposed or shifted read shows (the boxes keep 3 decimals).
Eigen::Vector3d custom_point(int i, int j)
{
    // The two indices enter each coordinate differently: (1, 2) gives x = 2.0 and y = 1.375, while
    // (2, 1) gives x = 3.25 and y = 0.25. The sine is not a three-decimal number, so the tests
    // compare with what the grid returns and not with this function.
    return {1.5 * i + 0.25 * j, 0.75 * j - 0.125 * i * i, std::sin(1.0 + i + 2.0 * j)};
}

class ControlNetDialogTest : public SurfaceDialogTest {
protected:
    // Call this after the degrees and counts are set, since the loops cover the grid at its size
    // of that moment. Custom mode is switched on before the first point is written.
    template <typename Dialog>
    void fill_custom(Dialog& dialog)
    {
        dialog.custom_radio->setChecked(true);
        for (int i = 0; i < dialog.grid->u_count(); ++i) {
            for (int j = 0; j < dialog.grid->v_count(); ++j) {
                dialog.grid->set_point(i, j, custom_point(i, j));
            }
        }
    }

    // Point (i, j) is the same in the dialog, the kernel and the registry's record.
    void expect_same_net(const ControlPointGrid& grid, int surface)
    {
        // A failed ASSERT leaves this helper but not the test that called it, so the caller's
        // later checks still run.
        const auto net = window_->safe_kernel->get_surface_control_points(surface);
        ASSERT_TRUE(net.has_value());
        ASSERT_EQ(net->u_count, grid.u_count());
        ASSERT_EQ(net->v_count, grid.v_count());
        const Json record = registry_->get_control_points(surface);
        // The record is one flat list of points. Its length is checked first because the loop
        // below indexes it directly.
        ASSERT_EQ(record.size(), std::size_t(grid.u_count() * grid.v_count()));
        for (int i = 0; i < grid.u_count(); ++i) {
            for (int j = 0; j < grid.v_count(); ++j) {
                const Eigen::Vector3d expected = grid.point(i, j);
                // v runs fastest in both the kernel's rows and the record: in a 4 by 6 net, point
                // (2, 3) is row 2 * 6 + 3 = 15. With u running fastest it would be row 14.
                const int row = i * grid.v_count() + j;
                EXPECT_LT((Eigen::Vector3d(net->control_points.row(row).transpose()) - expected).norm(), 1e-12)
                    << "(" << i << ", " << j << ")";
                const Json& p = record[std::size_t(row)];
                const Eigen::Vector3d recorded(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
                EXPECT_LT((recorded - expected).norm(), 1e-12);
            }
        }
        // The drawing is there for the registered surface.
        EXPECT_NE(registry_->entities.at(surface).vtk_actor, nullptr);
    }
};

TEST_F(ControlNetDialogTest, BsplineNetAndKnotsReachTheKernelAsEntered)
{
    // The mixed case shows a swap of the two flags, which the equal pairs cannot.
    const struct {
        bool clamped_u;
        bool clamped_v;
    } cases[] = {{true, true}, {false, false}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "clamped " << c.clamped_u << c.clamped_v);
        const std::vector<int> before = handles();
        CreateBSplineDialog dialog(window_.get());
        watch(dialog);
        // Degrees come before counts because a count cannot go below degree + 1. The sizes are
        // asserted afterwards, so a count that was not accepted stops the test here.
        dialog.u_degree_spin->setValue(2);
        dialog.v_degree_spin->setValue(3);
        dialog.u_points_spin->setValue(4);
        dialog.v_points_spin->setValue(6);
        ASSERT_EQ(dialog.grid->u_count(), 4);
        ASSERT_EQ(dialog.grid->v_count(), 6);
        fill_custom(dialog);
        dialog.clamped_u->setChecked(c.clamped_u);
        dialog.clamped_v->setChecked(c.clamped_v);
        press_create(dialog);
        ASSERT_EQ(dialog.result(), QDialog::Accepted) << (shown_.empty() ? "" : shown_.back());
        const int surface = new_surface(before);
        expect_same_net(*dialog.grid, surface);
        const auto u_knots = window_->safe_kernel->get_surface_u_knot_vector(surface);
        const auto v_knots = window_->safe_kernel->get_surface_v_knot_vector(surface);
        ASSERT_TRUE(u_knots && v_knots);
        // The comparison is exact: the kernel has to hold the very numbers the dialog computed.
        // The directions differ in degree and count, 4 + 2 + 1 = 7 knots against 6 + 3 + 1 = 10,
        // so swapped vectors fail too.
        EXPECT_EQ(u_knots->knots, dialog.u_knots());
        EXPECT_EQ(v_knots->knots, dialog.v_knots());
        // This ties the dialog's own knots to an independent calculation; agreement with the
        // kernel alone would not show that the checkbox had any effect.
        EXPECT_EQ(dialog.u_knots(), c.clamped_u ? knot_vector_utils::calculate_clamped_knot_vector(4, 2)
                                                : knot_vector_utils::calculate_uniform_knot_vector(4, 2));
        // A clamped direction reaches its corner control point; a uniform one does not.
        const auto d = domain(surface);
        // d[0] and d[2] are the starts of u and v. A clamped start gives the first control point
        // the whole weight. At the start of a uniform cubic the first three points weigh 1/6, 4/6
        // and 1/6, so with only v uniform x is 0.25 * (4 + 2) / 6 = 0.25 away from the corner, far
        // above the 1e-3 limit.
        const double corner_gap = (at(surface, d[0], d[2]) - dialog.grid->point(0, 0)).norm();
        if (c.clamped_u && c.clamped_v) {
            EXPECT_LT(corner_gap, 1e-12);
        } else {
            EXPECT_GT(corner_gap, 1e-3);
        }
    }
}

TEST_F(ControlNetDialogTest, BezierNetReachesTheKernelAsEntered)
{
    const std::vector<int> before = handles();
    CreateBezierDialog dialog(window_.get());
    // A Bézier net has degree + 1 points per direction, here 4 by 6, which makes (3, 5) the last
    // point. Unequal degrees let a transposed net show.
    dialog.u_degree_spin->setValue(3);
    dialog.v_degree_spin->setValue(5);
    fill_custom(dialog);
    press_create(dialog);
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    const int surface = new_surface(before);
    expect_same_net(*dialog.grid, surface);
    const auto d = domain(surface);
    // A Bézier surface ends on its last control point, so the far corner also checks the evaluated
    // surface and not just the stored net.
    EXPECT_LT((at(surface, d[1], d[3]) - dialog.grid->point(3, 5)).norm(), 1e-12);
}

TEST_F(ControlNetDialogTest, PointCountsFollowTheDegreesAndPatternsFillTheGrid)
{
    CreateBSplineDialog dialog(window_.get());
    // The smooth dome of W = H = 6 and E = 2.
    EXPECT_LT((dialog.grid->point(0, 0) - Eigen::Vector3d(-3.0, -3.0, 1.0)).norm(), 1e-9);
    // The three heights fit z = 2 - (x² + y²) / 18: 2 at the centre, 2 - 4.5 / 18 = 1.75 at (1, 1)
    // and 2 - 18 / 18 = 1 at the corner.
    EXPECT_LT((dialog.grid->point(2, 2) - Eigen::Vector3d(0.0, 0.0, 2.0)).norm(), 1e-9);
    EXPECT_LT((dialog.grid->point(1, 1) - Eigen::Vector3d(-1.5, -1.5, 1.75)).norm(), 1e-9);
    dialog.wavy_radio->setChecked(true);
    // Indices 1 and 3 are the crest and the trough, plus and minus E.
    EXPECT_NEAR(dialog.grid->point(1, 0).z(), 2.0, 1e-9);
    EXPECT_NEAR(dialog.grid->point(3, 0).z(), -2.0, 1e-9);
    // The expected count is the larger of points and degree + 1: degree 10 with 2 points gives 11,
    // degree 2 with 7 points gives 7.
    const struct {
        int degree;
        int points;
        int expected;
    } cases[] = {{5, 5, 6}, {3, 3, 4}, {10, 2, 11}, {2, 7, 7}};
    for (const auto& c : cases) {
        // The count is set on both sides of the degree because the previous case's degree still
        // limits the first call. In the last case 7 is held at 11 by degree 10, and only the
        // second call, under degree 2, can bring it down to 7.
        dialog.u_points_spin->setValue(c.points);
        dialog.u_degree_spin->setValue(c.degree);
        dialog.u_points_spin->setValue(c.points);
        EXPECT_EQ(dialog.u_points_spin->value(), c.expected);
        EXPECT_EQ(dialog.grid->u_count(), c.expected);
    }
    dialog.flat_radio->setChecked(true);
    EXPECT_EQ(dialog.grid->point(1, 1).z(), 0.0);
    // Custom points survive a change of count; the added ones start at the origin.
    dialog.custom_radio->setChecked(true);
    dialog.grid->set_point(1, 1, {7.0, -8.0, 9.0});
    dialog.v_points_spin->setValue(dialog.v_points_spin->value() + 1);
    // The point must keep its index pair, not its flat position: when v grows from 5 to 6, (1, 1)
    // moves from position 6 to 7.
    EXPECT_EQ(dialog.grid->point(1, 1), Eigen::Vector3d(7.0, -8.0, 9.0));
    EXPECT_EQ(dialog.grid->point(1, dialog.grid->v_count() - 1), Eigen::Vector3d::Zero());
}

// The Bezier, B-spline and loft dialogs show their surface only once it is made: their Preview
// button is there, disabled, and says so.
TEST_F(ControlNetDialogTest, PreviewButtonsSayThatNoPreviewIsMade)
{
    CreateBezierDialog bezier(window_.get());
    CreateBSplineDialog bspline(window_.get());
    LoftSurfaceDialog loft(window_.get());
    // The list type is spelled out because the three addresses have different class types, from
    // which no common element type can be deduced.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&bezier, &bspline, &loft}) {
        SCOPED_TRACE(dialog->metaObject()->className());
        const auto* preview = dialog->findChild<QPushButton*>("preview_button");
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(preview->text(), "Preview");
        EXPECT_FALSE(preview->isEnabled());
        // Only the start of the reason is fixed, so each dialog may word the rest for itself.
        EXPECT_TRUE(unavailable_control::reason_of(preview).startsWith("Preview is not available"));
    }
}

} // namespace
