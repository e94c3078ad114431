/*
 * Exercises moving entities from the window down to the kernel, by emitted signals, mode commands,
 * Edit menu actions and drags on the view. The transformation manager holds the shared state: its
 * mode, its selected handles and its gizmo, which the status line and the toolbar are compared
 * with. The gizmo drags need a fixed order: select, switch Move on, draw a frame, work out the
 * press point from the selection centre and gizmo scale, then press, move and release. Control
 * points read from the kernel before and after a drag give the shift that is judged.
 */
#include "selection/selection_test_support.h"

#include "gui/menu_system.h"
#include "gui/transformation_toolbar.h"
#include "interaction/entity_transformation_manager.h"
#include "interaction/transformation_gizmo.h"
#include "window_system_pointer.h"

#include <QAction>
#include <QPushButton>
#include <QTreeWidget>

#include <vtkActor.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

using TransformationEventsTest = SelectionWindowTest;

TEST_F(TransformationEventsTest, StartAndEndAreLoggedAndTheToolbarCountsTheManagersSelection)
{
    // Two handles are selected while the signal below carries three, so the two texts reveal their
    // sources: the log line counts the signal's list (3), the toolbar counts the manager's
    // selection (2).
    window_->entity_transformation_manager->selected_entities = {40000, 40001};
    emit window_->entity_transformation_manager->transformation_started("rotate", {1, 2, 3});
    EXPECT_EQ(last_line(), "Rotate transformation started on 3 entities");
    EXPECT_EQ(window_->transformation_toolbar->selection_label->text(), "2 entities selected");
    emit window_->entity_transformation_manager->transformation_ended("move", {7});
    EXPECT_EQ(last_line(), "Move transformation completed on 1 entities");
    // An empty list is still reported, as a count of zero, rather than passed over in silence.
    emit window_->entity_transformation_manager->entities_transformed({});
    EXPECT_EQ(last_line(), "Transformed 0 entities");
}

TEST_F(TransformationEventsTest, ModeCommandsDriveTheManagerAndSayWhenThereIsNone)
{
    EXPECT_TRUE(window_->set_rotate_mode());
    EXPECT_EQ(window_->entity_transformation_manager->transformation_mode, "rotate");
    // The wrench stays in the expected text because it is not among the marks the status bar
    // strips; the same holds for the arrow of the cancel message.
    EXPECT_EQ(last_line(), "🔧 Rotate mode activated - select entities to transform");
    EXPECT_TRUE(window_->clear_transformation_mode());
    EXPECT_FALSE(window_->entity_transformation_manager->transformation_mode);
    // Cancelling succeeds even though the mode was cleared just before and no drag is running.
    EXPECT_TRUE(window_->cancel_transformation());
    EXPECT_EQ(last_line(), "↶ Transformation cancelled - positions restored");

    // Moving the pointer out leaves the window's own one null while the manager lives on in this
    // local, so it can be handed back afterwards. The checks in the loop are EXPECTs, which do not
    // return early and so cannot skip that return.
    auto manager = std::move(window_->entity_transformation_manager);
    for (const auto command : {&VellaroApplication::set_move_mode, &VellaroApplication::clear_entity_selection}) {
        // Both commands log the same sentence; without clearing the label, the second check could
        // pass on the first command's message.
        forget_last_line();
        EXPECT_FALSE((window_.get()->*command)());
        EXPECT_EQ(last_line(), "Entity transformation system not available");
    }
    window_->entity_transformation_manager = std::move(manager);
}

// With Move on, a drag from empty space with the real pointer turns the camera and keeps the
// selection: the transformation bar, the manager and the model tree still count the one curve.
TEST_F(TransformationEventsTest, ADragFromEmptySpaceInMoveModeKeepsTheSelection)
{
    if (!window_system_pointer::available()) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    look_from_top(5.0);
    // The line runs from (-1, 1, 0) to (1, 1, 0), so the click at (0, 1, 0) meets its middle,
    // while the drag's start at (-3.5, -3.5, 0) is well away from it.
    const int line = registered(kernel_api().create_curve_line(-1, 1, 0, 1, 1, 0), "line");
    // The tree has to list the curve before the click, because the selected rows of the tree are
    // counted right after it.
    wait_for_model_tree();
    frame();
    click_at({0.0, 1.0, 0.0});
    ASSERT_EQ(selection(), std::set<int>{line});
    ASSERT_EQ(window_->selection_manager->_model_tree()->selectedItems().size(), 1);
    ASSERT_TRUE(window_->set_move_mode());
    // GetPosition returns a pointer to the camera's own array; building a vector copies the three
    // numbers, so the drag cannot change the value kept for comparison.
    const Eigen::Vector3d camera_before(view_->renderer()->GetActiveCamera()->GetPosition());
    window_->activateWindow();
    ASSERT_TRUE(window_system_pointer::drag(*view_, widget_position({-3.5, -3.5, 0.0}),
                                            {QPoint(30, 10), QPoint(60, 20), QPoint(90, 30)}));
    const Eigen::Vector3d camera_after(view_->renderer()->GetActiveCamera()->GetPosition());
    // Shows that the pointer's drag really reached the view. Without it, the selection checks
    // below would also pass if nothing had happened at all.
    EXPECT_GT((camera_after - camera_before).norm(), 1e-6) << "the drag turned the camera";
    // Gives late events time to run, so a selection cleared with a delay would still be noticed.
    QTest::qWait(200);
    EXPECT_EQ(selection(), std::set<int>{line});
    EXPECT_EQ(window_->entity_transformation_manager->selected_entities, std::vector<int>{line});
    EXPECT_EQ(window_->transformation_toolbar->selection_label->text(), "1 entity selected");
    EXPECT_EQ(window_->selection_manager->_model_tree()->selectedItems().size(), 1);
    EXPECT_EQ(window_->entity_transformation_manager->transformation_mode, "move");
}

// Every selection command of the Edit menu reaches the Transform panel: it counts what the view
// highlights, and Move then moves every selected curve, not nothing.
TEST_F(TransformationEventsTest, TheEditMenusSelectionCommandsReachTheTransformPanelAndMove)
{
    look_from_top(5.0);
    // Four points of x, y, z for a cubic: (0, 0), (0, 2), (2, 2), (2, 0), all at z = 0. The second
    // curve has three points for degree 2 and lies below y = 0, apart from the arch.
    const std::vector<double> arch{0, 0, 0, 0, 2, 0, 2, 2, 0, 2, 0, 0};
    const std::vector<double> low{0, -1, 0, 2, -1, 0, 2, -2, 0};
    const int first = registered(kernel_api().create_curve_bspline_clamped(arch.data(), 4, 3), "bspline_curve");
    const int second = registered(kernel_api().create_curve_bspline_clamped(low.data(), 3, 2), "bspline_curve");
    frame();
    EntityTransformationManager& manager = *window_->entity_transformation_manager;
    TransformationToolbar& panel = *window_->transformation_toolbar;
    // The steps build on one another: inverting a full selection empties it, inverting the empty
    // one fills it again. The last step must leave both curves selected, because the Move drag
    // below works on that selection.
    const struct {
        const char* action;
        std::set<int> selected;
        const char* count;
    } steps[] = {
        {"edit.Select All", {first, second}, "2 entities selected"},
        {"edit.Invert Selection", {}, "0 entities selected"},
        {"edit.Invert Selection", {first, second}, "2 entities selected"},
        {"edit.Deselect All", {}, "0 entities selected"},
        {"edit.Select All", {first, second}, "2 entities selected"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        QAction* action = window_->menu_system->get_action(step.action);
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_EQ(selection(), step.selected);
        // Compared as a set, so the order in which the manager holds the handles does not matter.
        const std::set<int> counted(manager.selected_entities.begin(), manager.selected_entities.end());
        EXPECT_EQ(counted, step.selected);
        EXPECT_EQ(panel.selection_label->text().toStdString(), step.count);
        EXPECT_EQ(panel.move_button->isEnabled(), !step.selected.empty());
    }

    const PointRows first_before = test_kernel().get_curve_control_points(first).value().control_points;
    const PointRows second_before = test_kernel().get_curve_control_points(second).value().control_points;
    QTest::mouseClick(panel.move_button, Qt::LeftButton);
    ASSERT_EQ(manager.transformation_mode, "move");
    ASSERT_TRUE(manager.gizmo->visible);
    frame();
    const Eigen::Vector3d centre = manager.selection_center().value();
    // The x scale of the first gizmo actor is taken as the axis length in world units. Reading it
    // from the gizmo keeps the press point on the axis whatever size the gizmo is drawn at.
    const double length = manager.gizmo->actors.front().second->GetScale()[0];
    const QPoint press = widget_position(centre + Eigen::Vector3d(0.6 * length, 0.0, 0.0));
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, press);
    // Proves that the press caught the gizmo; a press beside it would make the following moves
    // something other than a transformation.
    ASSERT_TRUE(manager.is_transforming);
    QTest::mouseMove(view_, press + QPoint(40, 0));
    QTest::mouseMove(view_, press + QPoint(80, 0));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, press + QPoint(80, 0));
    const PointRows first_after = test_kernel().get_curve_control_points(first).value().control_points;
    const PointRows second_after = test_kernel().get_curve_control_points(second).value().control_points;
    const Eigen::Vector3d shift = (first_after.row(0) - first_before.row(0)).transpose();
    EXPECT_GT(shift.x(), 0.1) << "Move after Select All moved nothing";
    // The shift measured on the first curve is the yardstick for the second: if only one of the
    // selected curves moved, or they moved by different amounts, the difference would exceed the
    // bound.
    for (Eigen::Index k = 0; k < second_after.rows(); ++k) {
        EXPECT_LT((second_after.row(k) - second_before.row(k) - shift.transpose()).norm(), 1e-12) << k;
    }
}

// A drag of the gizmo's x axis with the real pointer, seen from the top: the kernel curve moves
// along +X by what the pointer moved, under its own handle, and the record and view follow.
TEST_F(TransformationEventsTest, APointerDragOnTheGizmoAxisMovesTheKernelCurveAlongIt)
{
    look_from_top(5.0);
    // An arch: its bounds' centre, where the gizmo stands, is off the curve and off its polygon.
    const std::vector<double> arch{0, 0, 0, 0, 2, 0, 2, 2, 0, 2, 0, 0};
    const int curve = registered(kernel_api().create_curve_bspline_clamped(arch.data(), 4, 3), "bspline_curve");
    const PointRows before = test_kernel().get_curve_control_points(curve).value().control_points;
    frame();
    // This is the arch's midpoint: at t = 0.5 the cubic weights 1/8, 3/8, 3/8, 1/8 give x = (3 * 2
    // + 2) / 8 = 1 and y = (3 * 2 + 3 * 2) / 8 = 1.5.
    click_at({1.0, 1.5, 0.0});
    EntityTransformationManager& manager = *window_->entity_transformation_manager;
    ASSERT_EQ(manager.selected_entities, std::vector<int>{curve});
    ASSERT_TRUE(window_->set_move_mode());
    ASSERT_TRUE(manager.gizmo->visible);
    frame();

    const Eigen::Vector3d centre = manager.selection_center().value();
    const double length = manager.gizmo->actors.front().second->GetScale()[0];
    const QPoint press = widget_position(centre + Eigen::Vector3d(0.6 * length, 0.0, 0.0));
    const QPoint release = press + QPoint(80, 0);
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, press);
    ASSERT_TRUE(manager.is_transforming);
    // The pointer strays 25 pixels sideways while going 80 to the right, so an axis move that let
    // the sideways part through would show up in the shift's y.
    QTest::mouseMove(view_, press + QPoint(40, 25));
    QTest::mouseMove(view_, release + QPoint(0, 25));
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, release + QPoint(0, 25));
    EXPECT_FALSE(manager.is_transforming);

    // Every control point moved by the same shift, along X only (the pointer's sideways part is
    // ignored by an axis move), and by what the pointer moved on the screen.
    const PointRows after = test_kernel().get_curve_control_points(curve).value().control_points;
    // Must hold before the loop below, which reads the same row index from both matrices.
    ASSERT_EQ(after.rows(), before.rows());
    const Eigen::Vector3d shift = (after.row(0) - before.row(0)).transpose();
    EXPECT_GT(shift.x(), 0.1);
    EXPECT_NEAR(shift.y(), 0.0, 1e-12);
    EXPECT_NEAR(shift.z(), 0.0, 1e-12);
    for (Eigen::Index k = 0; k < after.rows(); ++k) {
        EXPECT_LT((after.row(k) - before.row(k) - shift.transpose()).norm(), 1e-12) << k;
    }
    // The world shift is projected back to the screen, since its size in world units depends on
    // the widget's size. The two pixels of slack absorb rounding, as both positions are whole
    // pixels.
    EXPECT_LE(std::abs((widget_position(centre + shift) - widget_position(centre)).x() - 80), 2);
    // The actors carry no drag matrix any more; the record and the drawn points are the kernel's.
    for (const auto& actor : registry_->all_actors_of(curve)) {
        EXPECT_EQ(actor->GetUserTransform(), nullptr);
    }
    const Json stored = registry_->get_control_points(curve);
    ASSERT_EQ(stored.size(), static_cast<std::size_t>(after.rows()));
    for (Eigen::Index k = 0; k < after.rows(); ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Compared without a tolerance: the record has to hold the very numbers the kernel
        // returns, and so do the view's points on the next line.
        EXPECT_EQ(Eigen::Vector3d(stored[i][0].get<double>(), stored[i][1].get<double>(), stored[i][2].get<double>()),
                  after.row(k).transpose());
        EXPECT_EQ(view_->control_points.position({curve, static_cast<int>(k)}), Eigen::Vector3d(after.row(k).transpose()));
    }
}

} // namespace
