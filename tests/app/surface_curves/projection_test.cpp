// Projecting curves onto surfaces through the dialog, checked against the surfaces.
#include "surface_curves/surface_curves_test_support.h"

#include "dialogs/surface_curves/project_curve_dialog.h"
#include "dialogs/surface_curves/projection_direction_group.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <vtkActor.h>

#include <functional>
#include <set>

namespace {

// The tests fill in the projection form and press its apply button, then judge the result by the
// registry, the kernel and the recorded boxes.
class ProjectionTest : public SurfaceCurvesTest {
protected:
    static void select_only(QListWidget* list, const std::vector<int>& handles)
    {
        // The lists take several selected rows, so anything selected beforehand would otherwise
        // stay in the run.
        list->clearSelection();
        for (int row = 0; row < list->count(); ++row) {
            QListWidgetItem* item = list->item(row);
            // Each item carries its entity handle under Qt::UserRole. A handle that is not in the
            // list is passed over without a failure.
            if (std::find(handles.begin(), handles.end(), item->data(Qt::UserRole).toInt()) != handles.end()) {
                item->setSelected(true);
            }
        }
    }

    // Projects through the form; the entities it registered.
    std::vector<int> project(ProjectCurveDialog& dialog, const std::vector<int>& curves, const std::vector<int>& surfaces,
                             int direction_id, int result_id)
    {
        select_only(dialog.source_listbox, curves);
        select_only(dialog.target_listbox, surfaces);
        // Ids come from the dialog's button groups. As used in these tests, direction 1 is the
        // view, 2 the surface normal and 3 the custom vector, whose three fields must be filled in
        // before this helper is called.
        dialog.direction_group->button_group->button(direction_id)->setChecked(true);
        // Result 0 registers curves of type "curve_on_surface" and result 1 of type
        // "bspline_curve".
        dialog.result_button_group->button(result_id)->setChecked(true);
        const auto before = entity_handles();
        // The projection runs to its end inside this click. Callers replace the message boxes with
        // record_messages first, so that the outcome is recorded and no box is opened.
        QTest::mouseClick(dialog.apply_button, Qt::LeftButton);
        return new_entities(before);
    }

    // Distance from p to the segment a-b.
    static double to_segment(const Eigen::Vector3d& p, const Eigen::Vector3d& a, const Eigen::Vector3d& b)
    {
        // The fraction along a-b of the point nearest to p, held within the segment. For a =
        // (0,0,0), b = (2,0,0) and p = (3,1,0) it is 6 / 4 = 1.5, clamped to 1, so the distance is
        // measured to b and is about 1.414. The ends must differ, or the division is by zero.
        const double t = std::clamp((p - a).dot(b - a) / (b - a).squaredNorm(), 0.0, 1.0);
        return (p - (a + t * (b - a))).norm();
    }
};

TEST_F(ProjectionTest, ProjectedCurvesLieWhereTheDirectionTakesThem)
{
    const Eigen::Vector3d a(-1.0, -0.5, 3.0), b(1.0, 0.5, 3.0);
    const int line = registered(kernel_api().create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
    // Parallel to the cylinder's axis, one unit outside its wall, and between z = 0.2 and 1.8, so
    // it stays within the height of 0 to 2.
    const int upright = registered(kernel_api().create_curve_line(2.0, 0.0, 0.2, 2.0, 0.0, 1.8));
    // Straight down keeps x and y, so only the height changes, from 3 to 1.
    const Eigen::Vector3d moved_a(a.x(), a.y(), 1.0), moved_b(b.x(), b.y(), 1.0);
    struct Case {
        const char* name;
        int curve;
        int surface;
        int direction_id;
        // Returns how far a point of the result lies from where it belongs, which lets one loop
        // check both the plane and the cylinder.
        std::function<double(const Eigen::Vector3d&)> error;
    };
    const auto on_moved_line = [&](const Eigen::Vector3d& p) { return to_segment(p, moved_a, moved_b); };
    const Case cases[] = {
        {"custom vector -Z onto the plane z = 1", line, plane_, 3, on_moved_line},
        {"view from the top onto the plane z = 1", line, plane_, 1, on_moved_line},
        {"surface normal onto the cylinder", upright, cylinder_, 2,
         [](const Eigen::Vector3d& p) { return std::abs(p.head<2>().norm() - cylinder_radius); }},
    };
    // The second case takes its direction from the camera. Seen from the top that is straight
    // down, so it shares its expected line with the custom vector (0, 0, -1).
    look_from_top(5.0);
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ProjectCurveDialog dialog(window_.get());
        record_messages(dialog);
        dialog.direction_group->vector_x->setText("0");
        dialog.direction_group->vector_y->setText("0");
        dialog.direction_group->vector_z->setText("-1");
        const std::vector<int> made = project(dialog, {row.curve}, {row.surface}, row.direction_id, 1);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_EQ(messages_[0].title, "Success") << messages_[0].text;
        ASSERT_EQ(made.size(), 1U);
        EXPECT_EQ(registered_type(made[0]), "bspline_curve");
        for (const Eigen::Vector3d& point : curve_samples(made[0])) {
            EXPECT_LT(row.error(point), 2e-3);
        }
        // Points on the segment alone would also fit a curve that is too short. Two samples are
        // exactly the two ends, so this checks the full length and that the curve still runs from
        // a to b.
        if (row.surface == plane_) {
            const auto ends = curve_samples(made[0], 2);
            EXPECT_LT((ends[0] - moved_a).norm(), 2e-3);
            EXPECT_LT((ends[1] - moved_b).norm(), 2e-3);
        }
        // A successful run shows a box too, so the list has to be emptied before the next case
        // asserts a single message.
        messages_.clear();
    }
}

TEST_F(ProjectionTest, EveryCurveTheKernelReturnsBecomesAnEntity)
{
    const int first = registered(kernel_api().create_curve_line(-1.0, 0.0, 3.0, 1.0, 0.0, 3.0));
    const int second = registered(kernel_api().create_curve_line(-1.0, 1.0, 3.0, 1.0, 1.5, 3.0));
    // Parallel to the fixture plane and of the same size, but at z = -1. The projection has to
    // reach it although the plane at z = 1 lies in between.
    const int lower_plane =
        registered(kernel_api().create_surface_plane(-4.0, -4.0, -1.0, 8.0, 0.0, 0.0, 0.0, 8.0, 0.0), "plane");
    ProjectCurveDialog dialog(window_.get());
    record_messages(dialog);
    dialog.direction_group->vector_z->setText("-1");
    // Two curves onto two surfaces give four results, one for each pair.
    const std::vector<int> made = project(dialog, {first, second}, {plane_, lower_plane}, 3, 0);
    ASSERT_EQ(made.size(), 4U);
    for (const int handle : made) {
        EXPECT_EQ(registered_type(handle), "curve_on_surface");
    }
    ASSERT_EQ(messages_.size(), 1U);
    EXPECT_TRUE(messages_[0].text.find("Projected 2 curves onto 2 surfaces: 4 curves made") != std::string::npos)
        << messages_[0].text;
    // A run that succeeds also closes the dialog as accepted.
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ProjectionTest, ACurveThatMissesIsNamedAndACancelledRunKeepsNothing)
{
    const int inside = registered(kernel_api().create_curve_line(-1.0, 0.0, 3.0, 1.0, 0.0, 3.0));
    // Beyond the plane's edge at x = 4: straight down it meets nothing.
    const int outside = registered(kernel_api().create_curve_line(9.0, 0.0, 3.0, 10.0, 0.0, 3.0));
    {
        ProjectCurveDialog dialog(window_.get());
        record_messages(dialog);
        dialog.direction_group->vector_z->setText("-1");
        const std::vector<int> made = project(dialog, {inside, outside}, {plane_}, 3, 1);
        // One curve that misses does not undo the other. The run still counts as a success, and
        // its box lists the missed curve by handle with a reason after it.
        EXPECT_EQ(made.size(), 1U);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_EQ(messages_[0].title, "Success");
        EXPECT_NE(messages_[0].text.find("Not projected:\ncurve " + std::to_string(outside) + ": "), std::string::npos)
            << messages_[0].text;
    }
    // The box of the first run is still in the fixture's list and would break the count for the
    // second.
    messages_.clear();
    ProjectCurveDialog dialog(window_.get());
    record_messages(dialog);
    // Queued ahead of the click, because the run handles events only while it is in progress and
    // the click returns after it has ended.
    QTimer::singleShot(0, &dialog, [&dialog] {
        if (auto* progress = dialog.findChild<QProgressDialog*>()) {
            progress->cancel();
        }
    });
    // Taken after the first run, whose curve stays, so the comparison covers the cancelled run
    // alone.
    const int curves = kernel_curve_count();
    const std::vector<int> made = project(dialog, {inside, outside}, {plane_}, 0, 2);
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(kernel_curve_count(), curves);
    ASSERT_EQ(messages_.size(), 1U);
    // A cancel is reported through the same failure text as an error, and unlike a miss it keeps
    // no curve at all.
    EXPECT_EQ(messages_[0].text, "Curve projection failed: Cancelled: no projected curve was kept.");
}

TEST_F(ProjectionTest, DeleteInputCurvesRemovesTheSources)
{
    const int line = registered(kernel_api().create_curve_line(-1.0, 0.0, 3.0, 1.0, 0.0, 3.0));
    ProjectCurveDialog dialog(window_.get());
    record_messages(dialog);
    dialog.delete_input_check->setChecked(true);
    const std::vector<int> made = project(dialog, {line}, {plane_}, 0, 1);
    EXPECT_EQ(made.size(), 1U);
    // The source has to go from the registry and from the kernel. Checking one of them would miss
    // a curve left behind in the other.
    EXPECT_FALSE(registry_->entities.contains(line));
    EXPECT_NE(test_kernel().handle_kind(line), kernel_handles::HandleKind::curve);
}

// The title tells how far a run got: "Invalid Input" for a vector refused while reading the form,
// "Error" for a projection that was attempted and failed.
TEST_F(ProjectionTest, FailuresMakeNothing)
{
    const int line = registered(kernel_api().create_curve_line(-1.0, 0.0, 3.0, 1.0, 0.0, 3.0));
    // Lives outside the loop because a dialog keeps only a pointer to it.
    SafeTolvane partial({PARTIAL_KERNEL_PATH});
    ASSERT_TRUE(partial.load_library());
    struct Case {
        const char* name;
        // The text typed into the x, y and z fields, so that a row can hold something that is not
        // a number.
        const char* vector[3];
        bool without_projection;
        const char* title;
        const char* text_start;
    };
    // The third vector is a valid direction, but along (1, 0, 0) a line at z = 3 stays two units
    // above the plane and never meets it. With no curve made at all the run is an error, not a
    // success with a list of misses.
    const Case cases[] = {
        {"a custom vector that is not three numbers", {"1", "abc", "0"}, false, "Invalid Input",
         "The custom vector must be three numbers."},
        {"a zero custom vector", {"0", "0", "0"}, false, "Invalid Input", "The custom vector cannot be zero."},
        {"a direction along the plane", {"1", "0", "0"}, false, "Error", "Curve projection failed: "},
        {"a kernel without the projection", {"0", "0", "-1"}, true, "Error",
         "Curve projection failed: The kernel offers no curve projection"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ProjectCurveDialog dialog(window_.get());
        record_messages(dialog);
        if (row.without_projection) {
            dialog.kernel = &partial;
        }
        dialog.direction_group->vector_x->setText(row.vector[0]);
        dialog.direction_group->vector_y->setText(row.vector[1]);
        dialog.direction_group->vector_z->setText(row.vector[2]);
        const int curves = kernel_curve_count();
        const std::vector<int> made = project(dialog, {line}, {plane_}, 3, 1);
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(kernel_curve_count(), curves);
        ASSERT_EQ(messages_.size(), 1U);
        EXPECT_EQ(messages_[0].title, row.title);
        // Only the beginning is compared; what follows in the third case is the reason for that
        // particular failure.
        EXPECT_TRUE(messages_[0].text.starts_with(row.text_start)) << messages_[0].text;
        // A failed run must not close the dialog as accepted.
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        messages_.clear();
    }
}

TEST_F(ProjectionTest, TheViewDirectionIsTheCamerasAndPicksStopWithTheDialog)
{
    vtkCamera* camera = view_->renderer()->GetActiveCamera();
    camera->SetPosition(8.0, 6.0, 10.0);
    camera->SetFocalPoint(0.0, 0.0, 0.0);
    auto dialog = std::make_unique<ProjectCurveDialog>(window_.get());
    dialog->show();
    // The direction runs from the camera to its focal point: (-8, -6, -10), of length sqrt(200),
    // which normalizes to about (-0.566, -0.424, -0.707).
    EXPECT_LT((dialog->get_current_view_direction() - Eigen::Vector3d(-8.0, -6.0, -10.0).normalized()).norm(), 1e-12);
    dialog->direction_group->view_radio->setChecked(true);
    QString error;
    const auto parameters = dialog->get_projection_parameters(error);
    ASSERT_TRUE(parameters);
    EXPECT_EQ(parameters->projection_direction, "view");
    // The view's direction is handed over in custom_direction, while projection_direction keeps
    // the name "view".
    EXPECT_LT((parameters->custom_direction - Eigen::Vector3d(-8.0, -6.0, -10.0).normalized()).norm(), 1e-12);

    // A picked surface that is listed already is selected, not listed twice.
    dialog->target_listbox->clearSelection();
    QTest::mouseClick(dialog->pick_surfaces_button, Qt::LeftButton);
    EXPECT_EQ(dialog->pick_surfaces_button->text(), "Stop Picking Surfaces");
    // The camera was placed at an angle for the checks above. The pick needs the top view, where
    // this point shows the plane with no other fixture surface over it.
    look_from_top(5.0);
    const int rows = dialog->target_listbox->count();
    click_at({-3.0, -3.0, 1.0});
    EXPECT_EQ(dialog->target_listbox->count(), rows);
    EXPECT_EQ(dialog->selected_surfaces(), std::vector<int>{plane_});
    // Picking goes on after a hit, so that several surfaces can be collected. It ends with the
    // button or with the dialog.
    EXPECT_TRUE(window_->selection_manager->_surface_picking_active);
    QTest::mouseClick(dialog->pick_curves_button, Qt::LeftButton);
    EXPECT_TRUE(window_->selection_manager->_curve_picking_active);
    // Closing has to end the surface pick and the curve pick, whichever was started last.
    dialog->close();
    EXPECT_FALSE(window_->selection_manager->_surface_picking_active);
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
}

// The preview shows where the kernel lands samples of the curve, makes nothing, and is gone when
// the choice changes and however the dialog ends.
TEST_F(ProjectionTest, ThePreviewShowsTheProjectedSamplesAndLeavesNothingBehind)
{
    // A line two units above the plane z = 1: along (1, 0, -1) its samples land two units on in x.
    const Eigen::Vector3d a(-1.0, -0.5, 3.0), b(1.0, 0.5, 3.0);
    const int line = registered(kernel_api().create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
    // Going from z = 3 to z = 1 takes two steps of (1, 0, -1), hence (2, 0, -2). The moved line
    // covers x from 1 to 3, inside the plane's edge at 4.
    const Eigen::Vector3d shift(2.0, 0.0, -2.0);
    // Escape, closing the window and a completed projection each end the dialog along a different
    // path, and each of them has to remove the preview.
    const std::function<void(QDialog&)> ways_out[] = {
        [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); },
        [](QDialog& dialog) { dialog.close(); },
        [this](QDialog& dialog) {
            // The downcast holds because the loop below passes nothing but a ProjectCurveDialog.
            auto& projection = static_cast<ProjectCurveDialog&>(dialog);
            record_messages(projection);
            QTest::mouseClick(projection.apply_button, Qt::LeftButton);
        },
    };
    for (std::size_t way = 0; way < std::size(ways_out); ++way) {
        SCOPED_TRACE(way);
        ProjectCurveDialog dialog(window_.get());
        dialog.show();
        select_only(dialog.source_listbox, {line});
        select_only(dialog.target_listbox, {plane_});
        dialog.direction_group->custom_vector_radio->setChecked(true);
        dialog.direction_group->vector_x->setText("1");
        dialog.direction_group->vector_y->setText("0");
        dialog.direction_group->vector_z->setText("-1");
        const auto entities_before = entity_handles();
        const int curves_before = kernel_curve_count();
        ASSERT_TRUE(dialog.preview_button->isEnabled());
        QTest::mouseClick(dialog.preview_button, Qt::LeftButton);
        vtkActor* shown = dialog.preview.actor();
        ASSERT_NE(shown, nullptr) << dialog.preview_label->text().toStdString();
        EXPECT_TRUE(view_->shows_temporary_actor(shown));
        // The preview evaluates the projection without leaving anything behind: no entity in the
        // registry and no curve in the kernel.
        EXPECT_EQ(entity_handles(), entities_before);
        EXPECT_EQ(kernel_curve_count(), curves_before);
        // The samples themselves: each on the line moved along the direction, down on the plane.
        const auto points = dialog.preview_projection();
        ASSERT_TRUE(points.has_value());
        EXPECT_EQ(points->rows(), 20);
        for (Eigen::Index k = 0; k < points->rows(); ++k) {
            // Each row is one point. It is transposed because Eigen keeps a matrix row as a row
            // vector, while Vector3d is a column.
            const Eigen::Vector3d p = points->row(k).transpose();
            EXPECT_NEAR(p.z(), 1.0, 1e-6);
            EXPECT_LT(to_segment(p, a + shift, b + shift), 1e-6) << p.transpose();
        }
        // Read again after the direct call to preview_projection, so that the checks below follow
        // the actor the dialog holds now.
        shown = dialog.preview.actor();
        if (way == 0) {
            // Another direction leaves the preview stale: it goes at once.
            dialog.direction_group->closest_radio->setChecked(true);
            EXPECT_FALSE(view_->shows_temporary_actor(shown));
            // The closest point on a flat horizontal plane is straight below, so x and y stay as
            // they are and only z becomes 1. The sideways shift of the custom vector must be gone.
            const auto straight_down = dialog.preview_projection();
            ASSERT_TRUE(straight_down.has_value());
            for (Eigen::Index k = 0; k < straight_down->rows(); ++k) {
                const Eigen::Vector3d p = straight_down->row(k).transpose();
                EXPECT_LT(to_segment(p, Eigen::Vector3d(a.x(), a.y(), 1.0), Eigen::Vector3d(b.x(), b.y(), 1.0)), 1e-6);
            }
            shown = dialog.preview.actor();
        }
        ways_out[way](dialog);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(view_->shows_temporary_actor(shown));
        // The dialog object still exists here, so it must have given up its actor on closing and
        // not merely in its destructor.
        EXPECT_EQ(dialog.preview.actor(), nullptr);
    }
}

TEST_F(ProjectionTest, TangentContinuityIsShownDisabledWithItsReason)
{
    // The kernel carries the flag and runs no step for it.
    ProjectCurveDialog dialog(window_.get());
    EXPECT_FALSE(dialog.tangent_continuity_check->isEnabled());
    EXPECT_TRUE(dialog.tangent_continuity_check->toolTip().startsWith("No effect: "));
    // The dialog is not shown in this test, so visibility is asked relative to it.
    EXPECT_TRUE(dialog.tangent_continuity_check->isVisibleTo(&dialog));
    // A neighbouring option stays enabled, so the disabled state above does not come from the
    // dialog as a whole.
    EXPECT_TRUE(dialog.delete_input_check->isEnabled());
}

} // namespace
