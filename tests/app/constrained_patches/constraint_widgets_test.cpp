// The boundary constraint editors and the packing of their records into the kernel's arrays; no
// kernel and no window needed.
#include "dialogs/constrained_patches/boundary_constraint_widgets.h"
#include "dialogs/constrained_patches/constrained_coons_kernel.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

namespace {

using constrained_coons::collect_constraint_parameters;

// The label is read before the click as well as after it, so set_vector alone must refresh the
// length. Typing (3, 0, 4) shows 5.000000, and the click then leaves (0.6, 0, 0.8).
TEST(Vector3DInputTest, NormalizesAndShowsTheLength)
{
    struct Case {
        Eigen::Vector3d typed;
        Eigen::Vector3d normalized;
    };
    // The zero vector has no direction to keep, so normalizing it has to give the X axis. That is
    // why the label reads 1.000000 after the click in every case.
    const Case cases[] = {
        {{3.0, 0.0, 4.0}, {0.6, 0.0, 0.8}},
        {{0.0, 0.0, 0.0}, {1.0, 0.0, 0.0}},
        {{0.0, -2.0, 0.0}, {0.0, -1.0, 0.0}},
    };
    for (const Case& c : cases) {
        Vector3DInput input;
        input.set_vector(c.typed.x(), c.typed.y(), c.typed.z());
        EXPECT_EQ(input.magnitude_label->text(), QString("Magnitude: %1").arg(c.typed.norm(), 0, 'f', 6));
        input.normalize_button->click();
        EXPECT_LT((input.get_vector() - c.normalized).norm(), 1e-6);
        EXPECT_EQ(input.magnitude_label->text(), "Magnitude: 1.000000");
    }
}

TEST(BoundaryConstraintWidgetTest, TheRecordFollowsTheControlsAndEveryChangeIsReported)
{
    BoundaryConstraintWidget editor("U1 Boundary (v=1 - Top)", 1);
    QSignalSpy changes(&editor, &BoundaryConstraintWidget::constraintChanged);
    // An unchecked group means the boundary is unconstrained, which is reported as an empty
    // optional rather than as a record with zero strength.
    EXPECT_FALSE(editor.get_constraint_data().has_value());

    editor.group_box->setChecked(true);
    editor.strength_slider->setValue(45);
    EXPECT_EQ(editor.strength_value_label->text(), "0.45");
    auto g1 = editor.get_constraint_data();
    ASSERT_TRUE(g1.has_value());
    EXPECT_EQ(g1->boundary_index, 1);
    // The continuity combo has not been touched yet, so this also pins G1 as the editor's starting
    // choice.
    EXPECT_EQ(g1->continuity, 1);
    EXPECT_DOUBLE_EQ(g1->strength, 0.45);
    ASSERT_TRUE(g1->g1_tangent.has_value());
    EXPECT_FALSE(g1->g2_curvature.has_value());

    editor.continuity_combo->setCurrentIndex(2);
    // The editor is not shown in this test, so isVisible() would be false for any child.
    // isHidden() tells whether the child itself was hidden.
    EXPECT_FALSE(editor.g2_widget->isHidden());
    EXPECT_TRUE(editor.get_constraint_data()->g2_curvature.has_value());
    editor.continuity_combo->setCurrentIndex(0);
    EXPECT_TRUE(editor.g1_widget->isHidden());
    EXPECT_FALSE(editor.get_constraint_data()->g1_tangent.has_value());
    // One signal per change: the check box, the slider, then the combo to 2 and to 0. Reading the
    // record must not emit.
    EXPECT_EQ(changes.count(), 4);
}

TEST(BoundaryConstraintWidgetTest, AutoDetectSendsOnlyTheChosenNeighbour)
{
    BoundaryConstraintWidget editor("V0 Boundary (u=0 - Left)", 2);
    editor.group_box->setChecked(true);
    editor.set_neighbor_surfaces({{40001, "Surface A"}, {40002, "Surface B"}});
    EXPECT_FALSE(editor.neighbor_surface_combo->isEnabled());
    EXPECT_FALSE(editor.set_neighbor_surface(40009));

    editor.neighbor_combo->setCurrentIndex(BoundaryConstraintWidget::auto_detect_source);
    EXPECT_TRUE(editor.neighbor_surface_combo->isEnabled());
    EXPECT_TRUE(editor.get_constraint_data()->auto_extract);
    // -1 stands for no neighbour: auto-detect is on, but no surface has been chosen yet.
    EXPECT_EQ(editor.get_constraint_data()->neighbor_handle, -1);
    ASSERT_TRUE(editor.set_neighbor_surface(40002));
    EXPECT_EQ(editor.get_constraint_data()->neighbor_handle, 40002);
    // A refreshed list keeps the choice.
    editor.set_neighbor_surfaces({{40002, "Surface B"}, {40003, "Surface C"}});
    // Surface B moved from the second place to the first, so the choice has to be restored by
    // handle and not by row.
    EXPECT_EQ(editor.neighbor_surface(), 40002);

    editor.neighbor_combo->setCurrentIndex(BoundaryConstraintWidget::manual_source);
    // Going back to the manual source must keep the earlier choice of 40002 out of the record.
    EXPECT_EQ(editor.get_constraint_data()->neighbor_handle, -1);
}

TEST(ConstraintPackingTest, EachBoundaryFillsItsOwnGroups)
{
    BoundaryConstraint g2;
    g2.boundary_index = 2;
    g2.continuity = 2;
    g2.strength = 0.8;
    g2.auto_extract = true;
    g2.neighbor_handle = 40005;
    g2.g1_tangent = Eigen::Vector3d(0.1, 0.2, 0.3);
    g2.g2_curvature = CurvatureData{1.5, -0.5, {0, 0, 1}, {0, 1, 0}};
    BoundaryConstraint g1;
    g1.boundary_index = 0;
    g1.strength = 0.3;
    g1.g1_tangent = Eigen::Vector3d(1, 0, 0);
    BoundaryConstraint g0;
    g0.boundary_index = 3;
    g0.continuity = 0;

    // The records arrive in the order 2, 0, 3, so a slot can only come from boundary_index, not
    // from the position in the list.
    const auto set = collect_constraint_parameters({g2, g1, g0});
    EXPECT_TRUE(set.has_g1);
    EXPECT_TRUE(set.has_g2);
    // Tangents take three doubles per boundary, so boundary 2 starts at 2 * 3 = 6 and boundary 0
    // at 0.
    EXPECT_EQ(set.g1_tangent_vectors[6], 0.1);
    EXPECT_EQ(set.g1_tangent_vectors[8], 0.3);
    EXPECT_EQ(set.g1_tangent_vectors[0], 1.0);
    // A G2 record also fills the G1 weight of its boundary, while the G0 record leaves slot 3 at
    // zero.
    EXPECT_EQ(set.g1_constraint_weights, (std::array<double, 4>{0.3, 0.0, 0.8, 0.0}));
    EXPECT_EQ(set.g1_auto_extract, (std::array<int, 4>{0, 0, 1, 0}));
    EXPECT_EQ(set.g1_neighbor_handles, (std::array<int, 4>{-1, -1, 40005, -1}));
    EXPECT_EQ(set.g2_curvature_values[4], 1.5);
    EXPECT_EQ(set.g2_curvature_values[5], -0.5);
    // Directions take six doubles per boundary, so boundary 2 starts at 12. The z of the first
    // direction lands at 14 and the y of the second at 12 + 3 + 1 = 16.
    EXPECT_EQ(set.g2_curvature_directions[14], 1.0);
    EXPECT_EQ(set.g2_curvature_directions[16], 1.0);
    EXPECT_EQ(set.g2_constraint_weights, (std::array<double, 4>{0.0, 0.0, 0.8, 0.0}));
    EXPECT_EQ(set.g2_neighbor_handles, (std::array<int, 4>{-1, -1, 40005, -1}));

    const auto only_g0 = collect_constraint_parameters({g0});
    EXPECT_FALSE(only_g0.has_g1);
    EXPECT_FALSE(only_g0.has_g2);
}

} // namespace
