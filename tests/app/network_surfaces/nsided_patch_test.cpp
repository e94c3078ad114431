// The N-sided patch dialog and its manager through the widgets and the real kernel: the patches
// are read back from the kernel and must meet every boundary curve; an open loop makes nothing.
#include "network_surfaces/network_surfaces_test_support.h"

#include "indicator_click.h"

#include "binding/safe_tolvane.h"
#include "dialogs/network_surfaces/nsided_patch_dialog.h"
#include "dialogs/unavailable_control.h"
#include "core/nsided_patch_manager.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <map>
#include <numbers>

namespace {

// The loop builder and the deviation measure both read this radius, so changing it moves the arcs
// and the circle they are compared with together. The loop then covers x from 8 to 12 and y from
// -2 to 2.
constexpr double loop_radius = 2.0;
// The loop lies in the plane z = 0 of this centre with its normal along +z.
// edge_deviation_from_arc depends on that: it takes x and y of an offset as the radial part and z
// as the height off the plane.
const Eigen::Vector3d loop_centre{10.0, 0.0, 0.0};

// A closed loop of five arcs of one circle around (10, 0, 0), beside the fixture surfaces, each
// running from corner k to corner k + 1; `gap` opens the last corner by a chord of that length.
class NSidedPatchTest : public NetworkSurfacesTest {
protected:
    // Returns the registered handles in loop order, so the successor of element k is element (k +
    // 1) % sides; the sorting test relies on this. `gap` must not exceed the circle's diameter of
    // 4, or asin leaves its domain and the last arc gets a NaN start angle.
    std::vector<int> make_loop(double gap = 0.0, int sides = 5)
    {
        std::vector<int> arcs;
        const double step = 2.0 * std::numbers::pi / sides;
        for (int k = 0; k < sides; ++k) {
            // A chord of length `gap` on this circle spans 2 asin(gap / 2R) of angle.
            const double shift = k == sides - 1 ? 2.0 * std::asin(gap / (2.0 * loop_radius)) : 0.0;
            // Only the start of the last arc moves. With five sides and gap = 0.01 the shift is 2
            // asin(0.0025), about 0.005 rad, so the opening lies between the end of arc 3 and the
            // start of arc 4, while arc 4 still ends at 2 pi, where arc 0 begins.
            arcs.push_back(registered(kernel_api().create_arc(loop_centre.x(), loop_centre.y(), loop_centre.z(),
                                                              loop_radius, 0.0, 0.0, 1.0, k * step + shift,
                                                              (k + 1) * step)));
        }
        return arcs;
    }

    // How far the patch edge that joins the arc's two ends strays from the arc's circle (its
    // distance from the circle, sampled at 21 points; the kernel may run the edge at its own
    // speed, so points are compared with the circle, not with the arc at equal parameters).
    // Infinite when no edge joins the arc's ends.
    static double edge_deviation_from_arc(int arc, int patch)
    {
        // The arc itself supplies just its two end points, which pick out the matching patch edge;
        // the shape is then measured against the circle through loop_radius and loop_centre. An
        // arc that is not on this loop's circle would give a meaningless number.
        const std::vector<Eigen::Vector3d> ends = {curve_at(arc, 0.0), curve_at(arc, 1.0)};
        // Numbers the four sides of the patch: 0 and 1 hold the first parameter at 0 or 1 and let
        // s run along the second, 2 and 3 hold the second and let s run along the first.
        const auto edge = [&](int which, double s) {
            return which < 2 ? surface_point(patch, which == 0 ? 0.0 : 1.0, s)
                             : surface_point(patch, s, which == 2 ? 0.0 : 1.0);
        };
        double best = std::numeric_limits<double>::infinity();
        for (int which = 0; which < 4; ++which) {
            const Eigen::Vector3d first = edge(which, 0.0);
            const Eigen::Vector3d last = edge(which, 1.0);
            // An edge may run along the arc or against it, so both pairings of ends are tried and
            // the smaller sum of the two end distances counts. Both ends together must fit within
            // 1e-9; one shared corner is not enough.
            const bool joins = std::min((first - ends[0]).norm() + (last - ends[1]).norm(),
                                        (first - ends[1]).norm() + (last - ends[0]).norm()) < 1e-9;
            if (!joins) {
                continue;
            }
            // Keeps the largest of the radial error and the height off the plane over the samples.
            // A point at (10, 2.1, 0) has offset (0, 2.1, 0) and counts as 0.1; a point on the
            // circle but lifted to z = 0.3 counts as 0.3.
            double worst = 0.0;
            for (int i = 0; i <= 20; ++i) {
                const Eigen::Vector3d offset = edge(which, i / 20.0) - loop_centre;
                worst = std::max({worst, std::abs(offset.head<2>().norm() - loop_radius), std::abs(offset.z())});
            }
            // If more than one edge joins the same two ends, the closest one decides, so a second
            // edge that bulges away does not spoil a patch that does follow the arc.
            best = std::min(best, worst);
        }
        return best;
    }
};

TEST_F(NSidedPatchTest, TheMenuCommandsOpenTheDialogNonModal)
{
    // Both menu entries must lead to the same dialog class, and the second pass starts from the
    // list of open dialogs that the first one restored.
    for (const char* action : {"create.surfaces.advanced_surfaces.N-Sided Patch",
                               "create.surfaces.advanced_surfaces.Advanced N-Sided Patch (Phase 1/2)"}) {
        SCOPED_TRACE(action);
        const std::size_t open = window_->_active_dialogs.size();
        window_->handle_action(action);
        // This has to stop the test on failure, since the next line takes back() of the list and
        // would otherwise read some other dialog or an empty vector.
        ASSERT_EQ(window_->_active_dialogs.size(), open + 1);
        auto* dialog = qobject_cast<NSidedPatchDialog*>(window_->_active_dialogs.back());
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isModal());
        EXPECT_FALSE(dialog->create_button->isEnabled());
        // The button is looked up by its object name, so renaming the object makes findChild
        // return null and the assertion below fail.
        const auto* preview = dialog->findChild<QPushButton*>("preview_button");
        ASSERT_NE(preview, nullptr);
        EXPECT_FALSE(preview->isEnabled());
        EXPECT_TRUE(unavailable_control::reason_of(preview).startsWith("Preview is not available"));
        dialog->reject();
        EXPECT_EQ(window_->_active_dialogs.size(), open);
    }
}

TEST_F(NSidedPatchTest, AClosedLoopIsFilledWithPatchesMeetingEveryBoundary)
{
    const std::vector<int> loop = make_loop();
    // Taken after the arcs are registered, so that new_entities(before) later yields the patches
    // alone and not the boundary curves.
    const std::set<int> before = entity_handles();
    NSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    // Out of loop order on purpose: Auto-Sort puts them right.
    for (const int curve : {loop[2], loop[0], loop[4], loop[1], loop[3]}) {
        ASSERT_TRUE(dialog.add_boundary(curve));
    }
    QTest::mouseClick(dialog.auto_sort_button, Qt::LeftButton);
    ASSERT_TRUE(messages_.empty()) << messages_.back().text;
    const std::vector<int> sorted = dialog.boundary_handles;
    ASSERT_EQ(sorted.size(), 5u);
    // Successors are compared rather than whole lists because a closed loop has no fixed first
    // curve. The order 2, 3, 4, 0, 1 passes, as the last entry's successor wraps round to curve 2;
    // a loop sorted in the reverse direction would fail.
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        // Each curve's successor in the sorted order is its successor in the loop.
        const auto at = std::find(loop.begin(), loop.end(), sorted[i]) - loop.begin();
        EXPECT_EQ(sorted[(i + 1) % 5], loop[(at + 1) % 5]);
    }
    // Messages accumulate through the test: sorting adds none, validation adds the first and
    // creation the second, so each count also shows that nothing else was reported in between.
    QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.back().icon, QMessageBox::Information) << messages_.back().text;
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 2u) << messages_.back().text;
    EXPECT_EQ(messages_.back().title, "Patches Created");
    EXPECT_EQ(messages_.back().text, "N-sided patch network created successfully!\n\nBoundary curves: 5\n"
                                     "Strategy: adaptive\nTarget continuity: G1 (Tangent)\nQuality threshold: 0.80");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::vector<int> patches = new_entities(before);
    ASSERT_EQ(patches.size(), 5u);
    // An arc borders only some of the patches, and the others return infinity for it. Taking the
    // minimum asks for one patch that follows the arc; if none has an edge between its ends,
    // infinity remains and the check fails.
    for (const int curve : loop) {
        double nearest = std::numeric_limits<double>::infinity();
        for (const int patch : patches) {
            nearest = std::min(nearest, edge_deviation_from_arc(curve, patch));
        }
        EXPECT_LT(nearest, 1e-9) << "curve " << curve;
    }
}

TEST_F(NSidedPatchTest, TheRecordCarriesEveryTabsValues)
{
    const std::vector<int> loop = make_loop(0.0, 4);
    NSidedPatchDialog dialog(window_.get());
    dialog.show();
    for (const int curve : loop) {
        ASSERT_TRUE(dialog.add_boundary(curve));
    }
    click_indicator(dialog.strategy_group->button(2));
    dialog.center_method->setCurrentText("Energy Minimization");
    // The record carries this choice as the index, 2, whereas the centre method goes in as its
    // text and the strategy as a value string of its own.
    dialog.boundary_continuity->setCurrentIndex(2);
    dialog.boundary_tolerance->setValue(0.002);
    dialog.optimization_iterations->setValue(25);
    // The five settings changed above appear with their new values and the rest with the dialog's
    // defaults. Controls that are disabled in the dialog, such as the quality threshold and the
    // smoothness factor, are still part of the record.
    const Json expected = {{"boundary_curves", loop},
                           {"strategy", "quad_dominant"},
                           {"center_method", "Energy Minimization"},
                           {"boundary_continuity", 2},
                           {"internal_continuity", 1},
                           {"quality_threshold", 0.8},
                           {"boundary_tolerance", 0.002},
                           {"smoothness_factor", 1.0},
                           {"optimization_iterations", 25},
                           {"auto_optimize", true},
                           {"enable_fallback", true}};
    // Comparing the dumped text is stricter than comparing the values: nlohmann's json holds 1 and
    // 1.0 to be equal, but prints them differently, so a smoothness factor stored as an integer
    // would fail here.
    EXPECT_EQ(dialog.parameters().dump(), expected.dump());
}

TEST_F(NSidedPatchTest, SettingsTheKernelCannotTakeStayInViewDisabledWithTheirReason)
{
    NSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    dialog.show();
    const auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Strategy");
    EXPECT_EQ(tabs->tabText(1), "Continuity");
    EXPECT_EQ(tabs->tabText(2), "Advanced");

    const QList<QAbstractButton*> radios = dialog.strategy_group->buttons();
    ASSERT_EQ(radios.size(), 4);
    EXPECT_EQ(radios[3]->text(), "Mixed Strategy");
    EXPECT_EQ(radios[3]->property("strategy_value").toString(), "mixed");
    EXPECT_EQ(radios[3]->toolTip(), "Combination of approaches for optimal quality");
    EXPECT_FALSE(radios[3]->isEnabled());
    EXPECT_TRUE(unavailable_control::reason_of(radios[3]).contains("no mixed decomposition"));
    EXPECT_TRUE(radios[0]->isEnabled());
    EXPECT_EQ(radios[0]->toolTip(), "Automatically select best strategy based on hole geometry");

    // Only the methods the kernel offers can be chosen.
    ASSERT_EQ(dialog.center_method->count(), 4);
    // Whether a single row can be chosen is a property of its model item, not of the combo box, so
    // the check needs the standard item model behind it.
    const auto* methods = qobject_cast<QStandardItemModel*>(dialog.center_method->model());
    ASSERT_NE(methods, nullptr);
    for (int row = 0; row < 4; ++row) {
        const bool offered = row == 0 || row == 2;
        EXPECT_EQ(methods->item(row)->isEnabled(), offered) << methods->item(row)->text().toStdString();
    }
    EXPECT_EQ(methods->item(1)->text(), "Area-Weighted Centroid");
    EXPECT_EQ(methods->item(3)->text(), "Manual Specification");

    EXPECT_TRUE(dialog.boundary_continuity->isEnabled());
    EXPECT_TRUE(dialog.boundary_tolerance->isEnabled());
    EXPECT_EQ(dialog.boundary_tolerance->text(), "0.001000 units");
    // Each of these must be disabled and also give a reason starting with "No effect: "; a control
    // that is merely greyed out fails the second check.
    for (QWidget* inert : std::initializer_list<QWidget*>{dialog.internal_continuity, dialog.continuity_weight,
                                                          dialog.quality_threshold, dialog.smoothness_factor,
                                                          dialog.enable_preview, dialog.auto_optimize,
                                                          dialog.enable_fallback}) {
        EXPECT_FALSE(inert->isEnabled()) << inert->metaObject()->className();
        EXPECT_TRUE(unavailable_control::reason_of(inert).startsWith("No effect: ")) << inert->metaObject()->className();
    }

    QTest::mouseClick(dialog.info_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, "N-Sided Patch Information");
    // The 29 pieces are separated by 28 newlines, so index 28 is the last line and a trailing
    // newline in the text would break the count.
    const QStringList lines = QString::fromStdString(messages_[0].text).split('\n');
    ASSERT_EQ(lines.size(), 29);
    EXPECT_EQ(lines[0], "N-Sided Patch Network Creation");
    EXPECT_EQ(lines[17], "• Mixed: Combination for complex geometries");
    EXPECT_EQ(lines[28], "• G0/G1 continuity support");
}

TEST_F(NSidedPatchTest, ABurstOfParameterChangesIsValidatedOnceAfterTheLast)
{
    NSidedPatchDialog dialog(window_.get());
    int validations = 0;
    // Timeouts of the dialog's own timer are counted, as each one stands for a validation run; the
    // preview counter beside it must stay at zero throughout.
    QObject::connect(dialog.validation_timer, &QTimer::timeout, [&] { ++validations; });
    int previews = 0;
    QObject::connect(&dialog, &NSidedPatchDialog::preview_requested, [&] { ++previews; });
    dialog.show();
    EXPECT_FALSE(dialog.validation_timer->isActive());
    // Two changes in a row, neither followed by a wait for the interval, leave the timer pending
    // rather than fired.
    click_indicator(dialog.strategy_group->button(1));
    dialog.center_method->setCurrentIndex(2);
    EXPECT_TRUE(dialog.validation_timer->isActive());
    EXPECT_EQ(dialog.validation_timer->interval(), 500);
    // The tolerance is read only when the patches are made.
    dialog.validation_timer->stop();
    // The timer was stopped just before, so if it were active after this change, the tolerance
    // would have to be what started it.
    dialog.boundary_tolerance->setValue(0.01);
    EXPECT_FALSE(dialog.validation_timer->isActive());
    emit dialog.parameters_changed();
    EXPECT_TRUE(dialog.validation_timer->isActive());
    // Waits 200 ms past the 500 ms interval, enough for one timeout. The start caused by the first
    // two changes was cancelled by stop(), so the one validation counted comes from the signal
    // emitted above.
    QTest::qWait(700);
    EXPECT_EQ(validations, 1);
    EXPECT_EQ(previews, 0);
    EXPECT_EQ(dialog.validation_label->text(), "⚪ Ready for curve selection");
}

TEST_F(NSidedPatchTest, AGappedLoopIsMeasuredAndRefused)
{
    // The opening of 0.01 is ten times the tolerance set below, so the loop is clearly open and
    // not a borderline case.
    const std::vector<int> loop = make_loop(0.01);
    const std::set<int> before = entity_handles();
    const int surfaces = kernel_api().get_surfaces_count();
    NSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    for (const int curve : loop) {
        ASSERT_TRUE(dialog.add_boundary(curve));
        // From the third curve on, each change analyses the hole again.
        EXPECT_EQ(dialog.analysis_text->toPlainText().contains("Hole type: "), dialog.boundary_handles.size() >= 3);
    }
    dialog.boundary_tolerance->setValue(0.001);
    QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.back().icon, QMessageBox::Warning);
    // The message must name the measured gap. The tolerance cannot satisfy this search by
    // accident, because "0.001" does not contain "0.01".
    EXPECT_NE(messages_.back().text.find("0.01"), std::string::npos) << messages_.back().text;

    // Analysis writes into the dialog's own fields and raises no message, which is why the count
    // after the Create click is 2 and not 3.
    QTest::mouseClick(dialog.analyze_button, Qt::LeftButton);
    const std::string analysis = dialog.analysis_text->toPlainText().toStdString();
    EXPECT_NE(analysis.find("open, largest gap 0.01"), std::string::npos) << analysis;
    EXPECT_NE(analysis.find("Quality: n/a"), std::string::npos) << analysis;
    EXPECT_EQ(dialog.quality_indicator->text(), "n/a (the kernel gives no estimate)");
    EXPECT_FALSE(dialog.strategy_recommendation->text().isEmpty());
    // Five sides: five triangles, or from two to five patches of another strategy.
    EXPECT_EQ(dialog.patch_count_label->text(), dialog.strategy_recommendation->text() == "Triangular" ? "5" : "2-5");

    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_.back().icon, QMessageBox::Critical);
    EXPECT_NE(messages_.back().text.find("does not close"), std::string::npos) << messages_.back().text;
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // A refused creation must leave both sides untouched: the kernel's surface count and the set
    // of entities in the model.
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    EXPECT_EQ(entity_handles(), before);
}

TEST_F(NSidedPatchTest, TheManagerRefusesBadRecordsAndNamesWhatItBuilt)
{
    const std::vector<int> loop = make_loop(0.0, 3);
    const int surfaces = kernel_api().get_surfaces_count();
    NSidedPatchManager manager(window_->safe_kernel.get(), window_.get());
    struct Case {
        Json params;
        const char* error;
    };
    // The first two rows lack enough curves; the others have a valid loop and one bad value each,
    // so the error can come only from that value. The threshold 1.01 lies just above its upper
    // limit, and a tolerance of 0.0 shows that zero does not count as positive.
    const Case refused[] = {
        {Json::object(), "Missing required parameter: boundary_curves"},
        {{{"boundary_curves", {loop[0], loop[1]}}}, "At least 3 boundary curves required"},
        {{{"boundary_curves", loop}, {"quality_threshold", 1.01}}, "Quality threshold must be between 0.1 and 1.0"},
        {{{"boundary_curves", loop}, {"boundary_tolerance", 0.0}}, "Boundary tolerance must be positive"},
        {{{"boundary_curves", loop}, {"quality_threshold", "high"}}, "Parameter validation error: "},
    };
    for (const Case& row : refused) {
        SCOPED_TRACE(row.params.dump());
        const Json result = manager.create_nsided_patch_network(row.params);
        EXPECT_FALSE(result["success"].get<bool>());
        // rfind with position 0 returns 0 just when the text begins with row.error. The last row
        // depends on this, as its expected text is only the start of the message.
        EXPECT_EQ(result["error"].get<std::string>().rfind(row.error, 0), 0u) << result["error"];
    }
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);

    // Three sides cannot carry quads: the fans that are built are what the result names.
    const Json made = manager.create_nsided_patch_network({{"boundary_curves", loop}, {"strategy", "quad_dominant"}});
    ASSERT_TRUE(made["success"].get<bool>()) << made.dump();
    // The result names the strategy that was built, not the one asked for: quad_dominant on three
    // sides comes back as triangular, with one patch per side.
    EXPECT_EQ(made["strategy_used"], "triangular");
    EXPECT_EQ(made["patch_count"], 3);
    EXPECT_LT(made["boundary_validation"]["max_gap"].get<double>(), 1e-9);
    // The patches made here are deleted by handle so that the kernel's count is back at
    // `surfaces`; the last check of the test compares with that number.
    for (const Json& patch : made["patches"]) {
        kernel_api().delete_surface(patch["handle"].get<int>());
    }

    // With an empty list of library paths there is no kernel to call, and the manager must report
    // failure in its result. The same valid loop succeeded above, so the curves are not the cause.
    SafeTolvane no_library(std::vector<std::filesystem::path>{});
    NSidedPatchManager unloaded(&no_library, nullptr);
    EXPECT_FALSE(unloaded.create_nsided_patch_network({{"boundary_curves", loop}})["success"].get<bool>());
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
}

TEST_F(NSidedPatchTest, PickingCountsTheCurvesStillNeededAndStopsAtTwenty)
{
    std::vector<int> lines;
    for (int k = 0; k < NSidedPatchDialog::max_picked_curves; ++k) {
        lines.push_back(registered(kernel_api().create_curve_line(20.0 + k, 0.0, 0.0, 20.0 + k, 1.0, 0.0)));
    }
    NSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    dialog.show();
    QTest::mouseClick(dialog.pick_curve_button, Qt::LeftButton);
    EXPECT_EQ(dialog.picking_status_label->text(), "Click on a curve in the viewport to select it (20 slots available)...");
    // Keyed by how many curves have been taken. Until three are in, the text counts down to the
    // minimum: after one curve, 3 - 1 = 2 more are needed and 20 - 1 = 19 slots remain. From the
    // third on, only the free slots are named.
    const std::map<int, std::string> status_after = {
        {1, "Need at least 2 more curves (19 slots available)..."},
        {2, "Need at least 1 more curves (18 slots available)..."},
        {3, "Click on another curve or press Cancel (17 more slots available)..."},
        {19, "Click on another curve or press Cancel (1 more slots available)..."},
    };
    for (int k = 0; k < NSidedPatchDialog::max_picked_curves; ++k) {
        dialog.on_curve_picked(lines[std::size_t(k)]);
        if (const auto expected = status_after.find(k + 1); expected != status_after.end()) {
            EXPECT_EQ(dialog.picking_status_label->text().toStdString(), expected->second);
        }
        // A curve picked twice is no new boundary and changes nothing.
        dialog.on_curve_picked(lines[0]);
    }
    // Equality with `lines` checks order and duplicates at once: the repeated lines[0] after each
    // pick, including the one made when the list is already full, must have added nothing.
    EXPECT_EQ(dialog.boundary_handles, lines);
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
    // A child of a hidden dialog is never visible, so this check means something only because the
    // dialog was shown above.
    EXPECT_FALSE(dialog.picking_status_label->isVisible());
    // Reaching twenty reports completion once; the duplicate pick that follows the twentieth curve
    // must not report it again.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, "Selection Complete");
    // With the list full, the button must answer with a message and leave picking off instead of
    // starting a session that could take no curve.
    QTest::mouseClick(dialog.pick_curve_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_[1].title, "Selection Full");
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
}

TEST_F(NSidedPatchTest, AClickInTheViewAddsABoundaryAndNothingAfterClose)
{
    const std::vector<int> loop = make_loop();
    look_from_top(14.0);
    auto dialog = std::make_unique<NSidedPatchDialog>(window_.get());
    record_messages(*dialog);
    dialog->show();
    QTest::mouseClick(dialog->pick_curve_button, Qt::LeftButton);
    EXPECT_TRUE(window_->selection_manager->_curve_picking_active);
    // Goes through the view with a click at a sampled point of the arc, so hit-testing is covered
    // too, unlike the test above, which hands handles straight to on_curve_picked.
    click_at(curve_samples(loop[1])[10]);
    EXPECT_EQ(dialog->boundary_handles, std::vector<int>{loop[1]});
    dialog->close();
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
    // A different arc is clicked after closing. A second click on loop[1] would prove nothing,
    // since a curve already in the list is ignored even while picking is active.
    click_at(curve_samples(loop[2])[10]);
    EXPECT_EQ(dialog->boundary_handles, std::vector<int>{loop[1]});
}

} // namespace
