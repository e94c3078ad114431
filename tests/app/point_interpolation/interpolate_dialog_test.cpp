// The interpolation dialog: the point file import, the choice between ticked entity points and
// typed points, and the interpolated surface checked against the points it must pass through.
#include "point_interpolation/point_dialog_test_support.h"

#include "dialogs/point_interpolation/surface_interpolate_dialog.h"
#include "dialogs/unavailable_control.h"

#include <QDoubleSpinBox>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Each test here adds its point entities before open_dialog, and the dialogs read the same
// entities_ map through a pointer. Box texts from all dialogs of a test collect in one boxes_
// list, so a check on back() concerns the latest box only.
class InterpolateDialogTest : public PointDialogTest {
protected:
    std::unique_ptr<SurfaceFromPointsInterpolateDialog> open_dialog()
    {
        auto dialog = std::make_unique<SurfaceFromPointsInterpolateDialog>(window_.get(), &entities_);
        record_boxes(*dialog);
        return dialog;
    }

    // Each call writes to the same path and truncates it, so a file has to be imported before the
    // next one is written. The QFile destructor closes and flushes the file on return. The open is
    // checked with EXPECT because ASSERT cannot be used in a function that returns a value.
    QString write_file(const QByteArray& text)
    {
        const QString path = folder_.filePath("points.txt");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    QTemporaryDir folder_;
};

TEST_F(InterpolateDialogTest, AFailingImportKeepsThePreviousListAndNamesItsLine)
{
    auto dialog = open_dialog();
    dialog->points.replace({{9, 9, 9}});
    // The import appends: the comment, the blank line and the two-field line "2 1" are skipped, so
    // two points join the typed (9, 9, 9). That gives three records with (1, 0, 0.5) at row 2,
    // while the box counts only the two imported.
    const QString good = write_file("# points\n\n0 0 0\n1,0,0.5\n2 1\n");
    dialog->choose_import_file = [&] { return good; };
    dialog->import_points();
    ASSERT_EQ(dialog->points.records.size(), 3u);
    EXPECT_EQ(dialog->points_list->item(2)->text(), "(1.000, 0.000, 0.500)");
    EXPECT_EQ(dialog->manual_count_label->text(), "Manual Points: 3");
    EXPECT_EQ(boxes_.back().text, "Imported 2 points");

    const QString bad = write_file("# comment\n\n1 2 3\n4 5\nshort\n7 8 9\nnan 1 2\n3 3 3\n");
    dialog->choose_import_file = [&] { return bad; };
    dialog->import_points();
    EXPECT_EQ(boxes_.back().title, "Import Error");
    EXPECT_NE(boxes_.back().text.find("line 7"), std::string::npos) << boxes_.back().text;
    EXPECT_EQ(dialog->points.records.size(), 3u);
    EXPECT_EQ(dialog->points_list->count(), 3);

    dialog->choose_import_file = [&] { return folder_.filePath("missing.txt"); };
    dialog->import_points();
    EXPECT_EQ(boxes_.back().title, "Import Error");
    EXPECT_EQ(dialog->points.records.size(), 3u);
}

TEST_F(InterpolateDialogTest, TheSurfacePassesThroughEveryPointOfAFiveBySixGrid)
{
    const int known = known_bicubic();
    const PointList grid = grid_samples(known, 5, 6);
    // The two refused counts run first and the accepted one last. Each round opens a fresh dialog,
    // so neither typed points nor a result carry over.
    for (const std::size_t count : {29u, 31u, 30u}) {
        SCOPED_TRACE(count);
        auto dialog = open_dialog();
        // Interpolation is exact, so the tolerance is shown without effect, with the reason.
        EXPECT_FALSE(dialog->tolerance_spinbox->isEnabled());
        EXPECT_EQ(dialog->tolerance_spinbox->decimals(), 12);
        EXPECT_EQ(dialog->tolerance_spinbox->value(), 1e-06);
        EXPECT_TRUE(unavailable_control::reason_of(dialog->tolerance_spinbox).startsWith("No effect: "));
        PointList points = grid;
        // Resizing to 29 drops the last sample, 31 appends the extra point (4, 1, 0.5), and 30
        // leaves the grid as sampled. Only the count differs from the 5 x 6 = 30 asked for.
        points.resize(count, Eigen::Vector3d(4.0, 1.0, 0.5));
        dialog->points.replace(points);
        dialog->u_count_spinbox->setValue(5);
        dialog->v_count_spinbox->setValue(6);
        const int before = surface_count();
        QTest::mouseClick(dialog->create_btn, Qt::LeftButton);
        if (count != 30u) {
            // Too few would be read past their end, too many would lose points: both refused.
            EXPECT_TRUE(shown(QMessageBox::Critical, "Error"));
            EXPECT_NE(boxes_.back().text.find("exactly 30 points"), std::string::npos) << boxes_.back().text;
            EXPECT_EQ(surface_count(), before);
            // Rejected is also the value a QDialog has before it is finished, so this shows that
            // the dialog was not accepted, not that it was closed.
            EXPECT_EQ(dialog->result(), QDialog::Rejected);
            EXPECT_EQ(dialog->created_surface, 0);
            // Without this, the box of the 29-point round would satisfy shown() in the 31-point
            // round, since shown() searches the whole list.
            boxes_.clear();
            continue;
        }
        ASSERT_GT(dialog->created_surface, 0) << (boxes_.empty() ? "" : boxes_.back().text);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        for (const Eigen::Vector3d& p : grid) {
            EXPECT_LT(distance_to(dialog->created_surface, p), 1e-9) << p.transpose();
        }
    }
}

TEST_F(InterpolateDialogTest, TickedEntityPointsReplaceTypedOnesAndUnreadableOnesAreNamed)
{
    const PointList grid = grid_samples(known_bicubic(), 3, 3);
    for (std::size_t i = 0; i < grid.size(); ++i) {
        add_point_entity("P" + std::to_string(i), grid[i]);
    }
    // This entity gets handle 900009, from the nine entries already in the map, and no kernel
    // point stands behind it. The list still shows it and ticks it, hence ten rows and ten
    // selected.
    add_point_entity("Ghost", {0.0, 0.0, 0.0}, false);
    auto dialog = open_dialog();
    EXPECT_EQ(dialog->point_list_widget->count(), 10);
    EXPECT_EQ(dialog->selected_count_label->text(), "Selected Points: 10");
    // Nine typed points are loaded beside the nine readable ticked ones. Only one of the two sets
    // fits a 3 x 3 grid: both together would make 18 points, and the ghost read as a point would
    // make 10.
    dialog->points.replace(grid);
    dialog->u_count_spinbox->setValue(3);
    dialog->v_count_spinbox->setValue(3);
    // Three points in a direction carry at most degree 2.
    dialog->u_degree_spinbox->setValue(2);
    dialog->v_degree_spinbox->setValue(2);

    // Ten ticked, one unreadable: nine points read, and the ghost is never taken as the origin.
    dialog->create_surface();
    ASSERT_GT(dialog->created_surface, 0) << (boxes_.empty() ? "" : boxes_.back().text);
    for (const Eigen::Vector3d& p : grid) {
        EXPECT_LT(distance_to(dialog->created_surface, p), 1e-9);
    }

    auto second = open_dialog();
    second->u_count_spinbox->setValue(3);
    second->v_count_spinbox->setValue(3);
    // Row 0 is a readable point, as the box further down still names Ghost among the ticked ones.
    // Nine ticks therefore yield eight coordinates, one short of the 3 x 3 grid, and the refusal
    // has to say which entity was left out.
    second->point_list_widget->item(0)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(second->selected_count_label->text(), "Selected Points: 9");
    second->create_surface();
    ASSERT_FALSE(boxes_.empty());
    EXPECT_NE(boxes_.back().text.find("Left out (coordinates could not be read): Ghost"), std::string::npos)
        << boxes_.back().text;
    EXPECT_EQ(second->created_surface, 0);
}

TEST_F(InterpolateDialogTest, AKernelFailureIsShownAndKeepsTheDialogOpen)
{
    auto dialog = open_dialog();
    // Nine copies of one point: no surface interpolates them.
    dialog->points.replace(PointList(9, Eigen::Vector3d(1.0, 2.0, 3.0)));
    // 3 x 3 matches the nine points, so the count check lets them through and the failure comes
    // from the interpolation itself.
    dialog->u_count_spinbox->setValue(3);
    dialog->v_count_spinbox->setValue(3);
    const int before = surface_count();
    dialog->create_surface();
    EXPECT_TRUE(shown(QMessageBox::Critical, "Error"));
    EXPECT_NE(boxes_.back().text.find("Surface interpolation failed"), std::string::npos) << boxes_.back().text;
    EXPECT_EQ(surface_count(), before);
    // The typed points survive the failure, so the user can correct them without entering them
    // again.
    EXPECT_EQ(dialog->points.records.size(), 9u);
}

TEST_F(InterpolateDialogTest, TheTestGridReplacesTheTypedPoints)
{
    auto dialog = open_dialog();
    dialog->coordinates.set({1.25, 0.0, -3.125});
    dialog->add_point();
    EXPECT_EQ(dialog->points_list->item(0)->text(), "(1.250, 0.000, -3.125)");
    // Adding a point sets the coordinate fields back to zero.
    EXPECT_EQ(dialog->coordinates.value(), Eigen::Vector3d::Zero());
    // Generating twice gives 16 points rather than 32, or 17 with the typed one, because each call
    // replaces the list.
    dialog->generate_test_grid();
    dialog->generate_test_grid();
    ASSERT_EQ(dialog->points.records.size(), 16u);
    // The 4 x 4 grid has spacing 2 and y runs fastest, so row 4 is (2, 0) and row 15 is (6, 6).
    // Both heights agree with 2 sin(x/2) cos(y/2): 2 sin 1 = 1.683 and 2 sin 3 cos 3 = -0.279.
    EXPECT_EQ(dialog->points_list->item(4)->text(), "(2.000, 0.000, 1.683)");
    EXPECT_EQ(dialog->points_list->item(15)->text(), "(6.000, 6.000, -0.279)");
    EXPECT_EQ(dialog->manual_count_label->text(), "Manual Points: 16");
    // Removal acts on the current row, so one has to be set first.
    dialog->points_list->setCurrentRow(1);
    dialog->remove_point();
    EXPECT_EQ(dialog->manual_count_label->text(), "Manual Points: 15");
    dialog->clear_points();
    EXPECT_EQ(dialog->manual_count_label->text(), "Manual Points: 0");
}

} // namespace
