/*
 * Drives the boundary tool's dialog as a user would, with mouse clicks on its buttons, and checks
 * its log text, stored results and plot. The fixture cuts one curved net in two at u = 0.5, so the
 * two surfaces share an edge and the right match is known beforehand. Steps must run in order:
 * select in the lists, extract the boundaries, then analyse or plot them. Needs both a display and
 * the kernel, and skips otherwise.
 */
#include "../constraint_system/boundary_fixtures.h"

#include "boundary_visualization_tool/boundary_plot_view.h"
#include "boundary_visualization_tool/boundary_visualization_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <set>

namespace {

using namespace boundary_fixtures;

// Has to be a macro: GTEST_SKIP returns from the function it stands in, so a helper function would
// end only itself and SetUp would go on to open the dialog.
#define REQUIRE_DISPLAY()                                                                                    \
    if (QGuiApplication::platformName() == "offscreen") {                                                    \
        GTEST_SKIP() << "the 3-D view needs a display";                                                       \
    }

// Adds to the list's selection and clears nothing, so a caller that wants a new selection in a
// multi-selection list must clear it first. A handle that is not listed selects nothing and raises
// no error.
void select(QListWidget* list, int handle)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(Qt::UserRole).toInt() == handle) {
            list->item(row)->setSelected(true);
        }
    }
}

bool logged(const BoundaryVisualizationDialog& dialog, const QString& part)
{
    return dialog.results_area->toPlainText().contains(part);
}

// Clicks `button`, answering the modal box it opens; returns the box's title (empty when none opened).
QString click_answering_box(QPushButton* button)
{
    QString title;
    // Must be armed before the click: the box runs its own event loop inside the click, and this
    // timer fires in that loop. Without it the box would wait for a user and the click would not
    // return.
    QTimer::singleShot(0, button, [&title] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            title = box->windowTitle();
            box->accept();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton);
    return title;
}

class BoundaryToolTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_DISPLAY();
        REQUIRE_KERNEL();
        // The left half ends where the right half begins, so the shared edge is U_MAX of the edit
        // surface and U_MIN of the constrained one. The matching test relies on exactly this pair.
        const auto [left, right] = split_in_u(curved_net(), 0.5);
        edit_surface = make_surface(left);
        constrained_surface = make_surface(right);
        // Built after both surfaces exist, because the tests select them in its lists without
        // reloading first.
        dialog = std::make_unique<BoundaryVisualizationDialog>(kernel());
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }

    // Leaves both selections in place after extracting, so a test that extracts again with other
    // surfaces has to deal with the old ones.
    void extract_pair()
    {
        select(dialog->target_surface_list, edit_surface);
        select(dialog->neighbor_surface_list, constrained_surface);
        QTest::mouseClick(dialog->extract_button, Qt::LeftButton);
    }

    int edit_surface = 0;
    int constrained_surface = 0;
    std::unique_ptr<BoundaryVisualizationDialog> dialog;
};

TEST_F(BoundaryToolTab, ListsHoldTheKernelsSurfaces)
{
    const AvailableSurfaces available = kernel().get_available_surfaces();
    ASSERT_TRUE(available.success);
    ASSERT_EQ(dialog->target_surface_list->count(), static_cast<int>(available.surfaces.size()));
    ASSERT_EQ(dialog->neighbor_surface_list->count(), static_cast<int>(available.surfaces.size()));
    for (int row = 0; row < dialog->target_surface_list->count(); ++row) {
        // The rows follow the order of the kernel's own list, so row and vector index can be
        // compared directly.
        const int handle = available.surfaces[static_cast<std::size_t>(row)];
        EXPECT_EQ(dialog->target_surface_list->item(row)->text(), QString("Surface %1").arg(handle));
        EXPECT_EQ(dialog->neighbor_surface_list->item(row)->data(Qt::UserRole).toInt(), handle);
    }
    EXPECT_TRUE(logged(*dialog, QString("✅ Loaded %1 available surfaces").arg(available.surfaces.size())));
    EXPECT_EQ(dialog->windowTitle(), "Boundary Extraction Visualization Tool");
}

TEST_F(BoundaryToolTab, ExtractWithoutTargetIsRefused)
{
    // A neighbour is selected so that the missing target is the sole reason for the refusal.
    select(dialog->neighbor_surface_list, constrained_surface);
    EXPECT_EQ(click_answering_box(dialog->extract_button), "Invalid Selection");
    EXPECT_TRUE(logged(*dialog, "❌ Surface selection validation failed:"));
    EXPECT_TRUE(logged(*dialog, "   ❌ No target surface selected"));
    EXPECT_TRUE(dialog->surface_boundaries.empty());
}

TEST_F(BoundaryToolTab, AnalyzeMatchingStoresTheBestMatch)
{
    // Taken before the extraction, so the comparison at the end covers extraction and analysis
    // together.
    const int curves = kernel().get_curves_count();
    extract_pair();
    ASSERT_EQ(dialog->surface_boundaries.size(), 2u);
    // Two surfaces with four sides each: 2 x 4 = 8 curves.
    EXPECT_EQ(dialog->boundary_curves.size(), 8u);
    QTest::mouseClick(dialog->analyze_button, Qt::LeftButton);
    ASSERT_TRUE(dialog->best_boundary_match);
    const DetectedBoundaryMatch& best = *dialog->best_boundary_match;
    EXPECT_EQ(best.target_surface, edit_surface);
    EXPECT_EQ(best.neighbor_surface, constrained_surface);
    EXPECT_EQ(best.target_type, "U_MAX");
    EXPECT_EQ(best.neighbor_type, "U_MIN");
    EXPECT_NEAR(best.average_distance, 0.0, 1e-9);
    EXPECT_TRUE(best.is_matching);
    // The list of matches has to start with a pair from the same target side as the chosen best
    // one.
    EXPECT_EQ(dialog->detected_boundary_matches->front().target_type, "U_MAX");
    EXPECT_TRUE(logged(*dialog, "🎯 SELECTED BEST MATCH FOR CONSTRAINT COMPUTATION:"));
    EXPECT_TRUE(logged(*dialog, "Boundary Pair: U_MAX ↔ U_MIN"));
    EXPECT_TRUE(logged(*dialog, "✅ EXCELLENT boundary match - Ideal for constraint computation!"));
    EXPECT_TRUE(logged(*dialog, "🎯 Matching analysis complete"));
    EXPECT_EQ(kernel().get_curves_count(), curves) << "the analysis made no kernel curves";
}

TEST_F(BoundaryToolTab, DeletedSurfaceIsReportedAndTakesNoPart)
{
    // Deleted after the dialog has filled its lists, so the stale handle can still be selected and
    // the extraction has to notice that the surface is gone.
    kernel().delete_surface(constrained_surface);
    extract_pair();
    EXPECT_TRUE(logged(*dialog, QString("⚠️ Neighbor surface %1 not found in tolvane").arg(constrained_surface)));
    EXPECT_TRUE(logged(*dialog, "  ❌ No boundaries extracted - surface " + QString::number(constrained_surface) +
                                    " is not in the kernel"));
    EXPECT_FALSE(logged(*dialog, "mock"));
    // The surviving target is still extracted, which leaves one surface, one too few for the
    // analysis that follows.
    ASSERT_EQ(dialog->surface_boundaries.size(), 1u);
    QTest::mouseClick(dialog->analyze_button, Qt::LeftButton);
    EXPECT_TRUE(logged(*dialog, "⚠️ Need at least 2 surfaces to analyze boundary matching"));
    EXPECT_FALSE(dialog->best_boundary_match);
}

TEST_F(BoundaryToolTab, CancelledAnalysisKeepsTheEarlierResults)
{
    extract_pair();
    QTest::mouseClick(dialog->analyze_button, Qt::LeftButton);
    ASSERT_TRUE(dialog->best_boundary_match);
    // A copy, not a reference, because the second analysis works on the same dialog member and the
    // comparison needs the values from before it.
    const DetectedBoundaryMatch earlier = *dialog->best_boundary_match;

    // Four other surfaces, analysed with the progress box shown at once and cancelled from it.
    const Net net = curved_net();
    std::vector<int> others;
    for (int k = 1; k <= 4; ++k) {
        // Shifted along y by 3, 6, 9 and 12, so the four are separate surfaces with new handles.
        others.push_back(make_surface(translated(net, {0.0, 3.0 * k, 0.0})));
    }
    // The constrained surface is still selected from the first extraction; left so, it could join
    // the new run and spoil the count of four.
    dialog->neighbor_surface_list->clearSelection();
    // The new surfaces were made after the dialog opened, so they have to be loaded into the lists
    // before they can be selected.
    dialog->load_available_surfaces();
    select(dialog->target_surface_list, others[0]);
    for (std::size_t k = 1; k < others.size(); ++k) {
        select(dialog->neighbor_surface_list, others[k]);
    }
    QTest::mouseClick(dialog->extract_button, Qt::LeftButton);
    ASSERT_EQ(dialog->surface_boundaries.size(), 4u);
    dialog->progress_delay_ms = 0;
    bool cancelled = false;
    // Queued before the click because the analysis runs inside it; the timer gets its turn when
    // the analysis lets events through. The flag proves that a progress box was found, so the test
    // cannot pass on an analysis that simply ran to its end.
    QTimer::singleShot(0, dialog.get(), [&] {
        for (auto* progress : dialog->findChildren<QProgressDialog*>()) {
            progress->cancel();
            cancelled = true;
        }
    });
    QTest::mouseClick(dialog->analyze_button, Qt::LeftButton);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(logged(*dialog, "⚠️ Matching analysis cancelled - the earlier results are kept"));
    ASSERT_TRUE(dialog->best_boundary_match);
    EXPECT_EQ(dialog->best_boundary_match->target_surface, earlier.target_surface);
    EXPECT_EQ(dialog->best_boundary_match->neighbor_surface, earlier.neighbor_surface);
}

TEST_F(BoundaryToolTab, PlotHoldsOneLinePerSideInItsColour)
{
    extract_pair();
    QTest::mouseClick(dialog->visualize_button, Qt::LeftButton);
    const auto& lines = dialog->canvas->lines();
    ASSERT_EQ(lines.size(), 8u);
    const std::map<std::string, std::string> colours{
        {"U_MIN", "red"}, {"U_MAX", "blue"}, {"V_MIN", "green"}, {"V_MAX", "orange"}};
    for (const BoundaryPlotView::PlotLine& line : lines) {
        // Looking up the colour with at() throws for a label outside the four sides, so an
        // unexpected label fails the test too.
        EXPECT_EQ(line.color, BoundaryPlotView::named_color(colours.at(line.label))) << line.label;
        EXPECT_EQ(line.point_count, 20);
    }
    EXPECT_TRUE(dialog->canvas->has_legend());
    EXPECT_EQ(dialog->canvas->label_count(), 2 + 8);
    const auto bounds = dialog->canvas->axis_bounds();
    // The bounds are read as low and high pairs for the three axes. Equal spans on all three keep
    // the plotted shape undistorted.
    EXPECT_NEAR(bounds[1] - bounds[0], bounds[3] - bounds[2], 1e-12);
    EXPECT_NEAR(bounds[1] - bounds[0], bounds[5] - bounds[4], 1e-12);
    EXPECT_TRUE(logged(*dialog, "  ✅ Visualization complete - 2 surfaces plotted"));

    dialog->color_by_boundary_type->setChecked(false);
    // The plot is drawn again by this click; the lines are then fetched anew from the canvas.
    QTest::mouseClick(dialog->visualize_button, Qt::LeftButton);
    for (const BoundaryPlotView::PlotLine& line : dialog->canvas->lines()) {
        EXPECT_EQ(line.color, BoundaryPlotView::named_color("black"));
    }
    EXPECT_FALSE(dialog->canvas->has_legend());
}

} // namespace
