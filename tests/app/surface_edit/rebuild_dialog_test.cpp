#include "surface_edit/surface_edit_test_support.h"

#include "dialogs/surface_edit/rebuild_surface_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>

namespace {

TEST_F(SurfaceEditTest, ARebuildHasTheDegreesAndCountsAskedAndReplacesOnlyAfterRegistering)
{
    struct Case {
        bool from_plane;
        int u_degree, v_degree, u_count, v_count;
        bool replace;
    };
    const Case cases[] = {{true, 3, 3, 8, 8, false}, {true, 2, 3, 6, 9, false}, {true, 3, 2, 10, 5, true}};
    for (const Case& row : cases) {
        SCOPED_TRACE(std::to_string(row.u_degree) + "x" + std::to_string(row.v_degree) + ", " +
                     std::to_string(row.u_count) + "x" + std::to_string(row.v_count));
        const int source = row.from_plane ? plane_ : bicubic_;
        auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(source));
        dialog->u_degree_spin->setValue(row.u_degree);
        dialog->v_degree_spin->setValue(row.v_degree);
        dialog->u_count_spin->setValue(row.u_count);
        dialog->v_count_spin->setValue(row.v_count);
        dialog->replace_original_check->setChecked(row.replace);
        const auto before = handles_now();
        EXPECT_EQ(apply_answering(dialog), "");
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), 1U);
        EXPECT_EQ(kernel_api().get_surface_u_degree(made.front()), row.u_degree);
        EXPECT_EQ(kernel_api().get_surface_v_degree(made.front()), row.v_degree);
        int u_count = 0, v_count = 0;
        std::vector<double> net(3000);
        kernel_api().get_surface_control_points(made.front(), net.data(), 1000, &u_count, &v_count);
        EXPECT_EQ(u_count, row.u_count);
        EXPECT_EQ(v_count, row.v_count);
        EXPECT_EQ(registry_->get_entity(source) == nullptr, row.replace);
    }
}

TEST_F(SurfaceEditTest, ARebuildThatGetsMoreControlPointsThanAskedSaysSo)
{
    auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    dialog->u_count_spin->setValue(8);
    dialog->v_count_spin->setValue(8);
    const auto before = handles_now();
    const QString warning = apply_answering(dialog);
    const auto made = new_handles(before);
    ASSERT_EQ(made.size(), 1U);
    int u_count = 0, v_count = 0;
    std::vector<double> net(3000);
    kernel_api().get_surface_control_points(made.front(), net.data(), 1000, &u_count, &v_count);
    EXPECT_GE(u_count, 8);
    EXPECT_GE(v_count, 8);
    if (u_count != 8 || v_count != 8) {
        EXPECT_TRUE(warning.startsWith(QString("The rebuilt surface has %1 x %2 control points").arg(u_count).arg(v_count)))
            << warning.toStdString();
    } else {
        EXPECT_EQ(warning, "");
    }
}

TEST_F(SurfaceEditTest, KnotRefinementKeepsEveryPointAndAddsTheKnots)
{
    const auto knot_count = [](int surface, bool u) {
        std::vector<double> knots(64);
        int count = 0;
        (u ? kernel_api().get_surface_u_knot_vector : kernel_api().get_surface_v_knot_vector)(surface, knots.data(), 64,
                                                                                              &count);
        return count;
    };
    for (const int per_span : {1, 3}) {
        SCOPED_TRACE(per_span);
        auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
        dialog->method_combo->setCurrentText("Knot Refinement");
        EXPECT_FALSE(dialog->u_count_spin->isEnabled());
        dialog->knots_per_span_spin->setValue(per_span);
        const auto surfaces_before = kernel_api().get_surfaces_count();
        const auto before = handles_now();
        EXPECT_EQ(apply_answering(dialog).toStdString(), "");
        const auto made = new_handles(before);
        ASSERT_EQ(made.size(), 1U);
        // The intermediate surface of the U pass is gone again.
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces_before + 1);
        // Two spans in each direction of the bicubic, each given `per_span` knots.
        EXPECT_EQ(knot_count(made.front(), true), knot_count(bicubic_, true) + 2 * per_span);
        EXPECT_EQ(knot_count(made.front(), false), knot_count(bicubic_, false) + 2 * per_span);
        EXPECT_EQ(kernel_api().get_surface_u_degree(made.front()), 3);
        EXPECT_EQ(kernel_api().get_surface_v_degree(made.front()), 3);
        for (int a = 0; a <= 12; ++a) {
            for (int b = 0; b <= 12; ++b) {
                EXPECT_LT((point_of(made.front(), a / 12.0, b / 12.0) - point_of(bicubic_, a / 12.0, b / 12.0)).norm(),
                          1e-12);
            }
        }
    }
}

TEST_F(SurfaceEditTest, ARebuildWithTooFewControlPointsIsRefused)
{
    auto* dialog = open_dialog<RebuildSurfaceDialog>("rebuild_surface");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(dialog->surface_choice->choose(bicubic_));
    dialog->u_count_spin->setValue(3);
    const auto before = handles_now();
    EXPECT_EQ(apply_answering(dialog), "Invalid input: the control-point count in each direction must exceed its degree");
    EXPECT_TRUE(new_handles(before).empty());
    dialog->reject();
}

} // namespace
