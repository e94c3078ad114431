// Building RBF N-sided patches through the dialog and the real kernel: the patch meets its
// boundaries, the trimmed copy shows only the loop's inside, and whatever ends a build leaves the
// kernel holding only the user's surfaces.
#include "rbf_nsided/rbf_nsided_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>

#include <atomic>

namespace {

using RbfPatchCreationTest = RbfNSidedTest;

// Whether (x, y) lies inside the closed polygon, or within `margin` of it.
bool inside_or_near(const std::vector<Eigen::Vector2d>& polygon, const Eigen::Vector2d& p, double margin)
{
    // Even-odd ray cast: a ray from p towards larger x flips this at each edge it crosses. In the
    // square (0,0), (2,0), (2,2), (0,2), the point (1,1) crosses the edge at x = 2 but not the one
    // at x = 0, so it flips once and ends true.
    bool inside = false;
    double nearest = 1e300;
    // j trails i and starts at the last point, so the closing edge from last to first is tested
    // without repeating a point. An empty polygon skips the loop and nothing counts as inside it.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Eigen::Vector2d& a = polygon[i];
        const Eigen::Vector2d& b = polygon[j];
        // The strict comparison on both ends counts a corner lying on the ray for one of two edges
        // passing through it, not both. It also rules out horizontal edges before the division by
        // b.y() - a.y().
        if ((a.y() > p.y()) != (b.y() > p.y()) && p.x() < (b.x() - a.x()) * (p.y() - a.y()) / (b.y() - a.y()) + a.x()) {
            inside = !inside;
        }
        const Eigen::Vector2d ab = b - a;
        // t is the foot of the perpendicular along the edge; the clamp keeps it between the end
        // points, so a point beyond a corner is measured to that corner and not to the extended
        // line.
        const double t = std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0);
        nearest = std::min(nearest, (a + t * ab - p).norm());
    }
    // The margin matters because an arc bends away from the chords between its samples: a mesh
    // vertex exactly on the curve can fall slightly outside the sampled polygon.
    return inside || nearest <= margin;
}

// Goes through the create button like a user would, then measures the stored surface by projecting
// arc samples onto it, so the verdict does not rest on a deviation the kernel reports about
// itself.
TEST_F(RbfPatchCreationTest, PatchMeetsEveryBoundaryWithinTheTolerance)
{
    RBFNSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    // Has to be taken before the build: the entities made are found by comparing against this set.
    const std::set<int> before = entity_handles();
    // Picked out of loop order: the kernel puts them in order.
    add_curves(dialog, {arcs_[0], arcs_[2], arcs_[4], arcs_[1], arcs_[3]});
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << (messages_.empty() ? "" : messages_.back().text);
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(registered_type(made[0]), "bspline_surface");
    // boundary_distance yields 1e300 when a sample cannot be projected, so a failed projection
    // fails here as well as a distant surface.
    EXPECT_LE(boundary_distance(made[0], arcs_), dialog.tolerance_spin->value());
    // The streamed text is evaluated only when the expectation fails, which is when the list has a
    // front element to read.
    EXPECT_TRUE(messages_.empty()) << messages_.front().text;
    EXPECT_TRUE(unseen_surfaces().empty());
}

TEST_F(RbfPatchCreationTest, TrimmedPatchShowsOnlyTheInsideOfItsLoop)
{
    RBFNSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    const std::set<int> before = entity_handles();
    dialog.select_all_curves();
    dialog.trimmed_to_boundaries_cb->setChecked(true);
    dialog.create_surface();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << (messages_.empty() ? "" : messages_.back().text);
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1u);
    const int trimmed = made[0];
    EXPECT_EQ(registered_type(trimmed), "trimmed_surface");
    // The untrimmed patch went with the build: the kernel holds only what the model shows.
    EXPECT_TRUE(unseen_surfaces().empty());

    // The loop seen from above, and the drawn mesh: inside it and reaching it.
    std::vector<Eigen::Vector2d> loop;
    // The same samples are kept in two forms: flattened to x and y for the inside test, in space
    // for the test that the mesh reaches its edge.
    std::vector<Eigen::Vector3d> boundary;
    // arcs_ runs corner to corner round the pentagon, so samples appended arc after arc form one
    // closed polygon. In another order the edges would cross and the inside test would mean
    // nothing.
    for (const int arc : arcs_) {
        for (const Eigen::Vector3d& p : curve_samples(arc, 41)) {
            loop.emplace_back(p.x(), p.y());
            boundary.push_back(p);
        }
    }
    const std::vector<Eigen::Vector3d> vertices = drawn_vertices(trimmed);
    // Without this stop an undrawn surface would pass the next loop, which has nothing to check
    // when the list is empty.
    ASSERT_FALSE(vertices.empty());
    for (const Eigen::Vector3d& v : vertices) {
        ASSERT_TRUE(inside_or_near(loop, v.head<2>(), 2e-3)) << v.transpose();
    }
    // The other direction: a mesh covering just the middle of the loop would pass the inside test,
    // so each boundary sample must also have a vertex nearby. The limit is loose because mesh
    // vertices are discrete points.
    for (const Eigen::Vector3d& p : boundary) {
        double nearest = 1e300;
        for (const Eigen::Vector3d& v : vertices) {
            nearest = std::min(nearest, (v - p).norm());
        }
        ASSERT_LT(nearest, 0.1) << "the drawn mesh does not reach " << p.transpose();
    }
}

// The two rows are refused for different reasons: two arcs fail the minimum of three, while three
// neighbouring arcs meet the minimum but leave the loop open between corners 3 and 0.
TEST_F(RbfPatchCreationTest, BadInputIsRefusedAndNothingStored)
{
    struct Case {
        const char* name;
        // Positions in arcs_, not kernel handles; the handles exist only once SetUp has run and
        // are looked up inside the loop.
        std::vector<int> curves;
        // Only the start of the message is compared, so the kernel may add its own details after
        // it.
        const char* message_start;
    };
    const Case cases[] = {
        {"two curves", {0, 1}, "Please select at least 3 boundary curves/surfaces"},
        {"open loop", {0, 1, 2}, "Failed to create RBF N-sided patch: Boundary validation failed"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The list belongs to the fixture and outlives each row, so the first row's message must
        // not be counted in the second.
        messages_.clear();
        RBFNSidedPatchDialog dialog(window_.get());
        record_messages(dialog);
        const int surfaces = kernel_api().get_surfaces_count();
        std::vector<int> chosen;
        for (const int index : row.curves) {
            chosen.push_back(arcs_[std::size_t(index)]);
        }
        add_curves(dialog, chosen);
        dialog.create_surface();
        // A hard stop, since the next lines read element 0.
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_EQ(messages_[0].icon, QMessageBox::Critical);
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with".
        EXPECT_EQ(messages_[0].text.rfind(row.message_start, 0), 0u) << messages_[0].text;
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

// The markers exist only while the message box is up, so the test looks at the view from inside
// the message handler and again after create_surface has returned.
TEST_F(RbfPatchCreationTest, ConstraintMarkersShowWhileTheBoxIsOpenAndLeaveWithTheDialog)
{
    RBFNSidedPatchDialog dialog(window_.get());
    std::vector<vtkActor*> shown;
    // Stands in for the modal box and runs in the middle of create_surface. The stored icon is
    // always Information, whatever was passed, so this test says nothing about the icon.
    dialog.show_message = [&](QMessageBox::Icon, const QString& title, const QString& text) {
        messages_.push_back({QMessageBox::Information, title.toStdString(), text.toStdString()});
        for (const auto& actor : dialog.markers().actors()) {
            // Listing an actor in the dialog is not enough; it counts only if the view really
            // shows it at that moment.
            if (view_->shows_temporary_actor(actor)) {
                shown.push_back(actor);
            }
        }
    };
    dialog.select_all_curves();
    dialog.visualize_constraints_cb->setChecked(true);
    dialog.create_surface();
    ASSERT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].title, "Constraint Visualization");
    // Plain curves give positions only: spheres, and no arrow claiming a normal.
    EXPECT_NE(messages_[0].text.find("constrain position only (no normal, no arrow)"), std::string::npos)
        << messages_[0].text;
    EXPECT_EQ(messages_[0].text.find("Cyan arrows"), std::string::npos);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_TRUE(dialog.markers().actors().empty());
    for (vtkActor* actor : shown) {
        EXPECT_FALSE(view_->shows_temporary_actor(actor));
    }
    // Capture went off with the build: nothing is captured for later builds.
    EXPECT_FALSE(test_kernel().get_captured_rbf_constraints().success);
}

// Calls the two reporting steps directly with hand-made captures, so the wording and number format
// can be compared exactly without depending on what a build extracts.
TEST_F(RbfPatchCreationTest, AnEmptyCaptureWarnsAndTheReportListsEachConstraint)
{
    RBFNSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    RbfBuildOutcome outcome;
    outcome.constraints = RbfConstraintCapture{};
    // Marked successful but holding no points: the warning must come from the capture being empty,
    // not from a failure flag.
    outcome.constraints->success = true;
    dialog.show_constraints(outcome);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages_[0].title, "No Constraints Captured");
    EXPECT_EQ(messages_[0].text, "No constraints were captured. This may indicate:\n"
                                 "• Constraint capture was not enabled\n"
                                 "• Surface creation failed before constraint extraction\n"
                                 "• No valid constraints were generated");
    EXPECT_TRUE(dialog.markers().actors().empty());

    // Two points but one normal: the report walks the lists in step and stops at the shorter.
    RbfConstraintCapture captured;
    captured.success = true;
    captured.points.resize(2, 3);
    // The comma initialiser fills row by row and needs the size set first: the points are (1,
    // -2.5, 0.125) and (3, 4, 5).
    captured.points << 1.0, -2.5, 0.125, 3.0, 4.0, 5.0;
    captured.normals.resize(1, 3);
    // Length sqrt(0 + 9 + 16) = 5, which the report must print as "Magnitude: 5.0000".
    captured.normals << 0.0, 3.0, 4.0;
    captured.types = {1, 0};
    dialog.select_all_curves();
    QString shown;
    QFont font;
    // Queued before the call below because that call blocks in a modal window; the timer fires in
    // the window's own event loop, reads the text and presses the only button so the call can
    // return.
    QTimer::singleShot(0, &dialog, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // An ASSERT inside the lambda leaves only the lambda; the test body carries on with an
        // empty text and fails in the comparisons below.
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), "Constraint Debug Information");
        const auto* text = window->findChild<QTextEdit*>();
        ASSERT_NE(text, nullptr);
        shown = text->toPlainText();
        font = text->font();
        const auto buttons = window->findChildren<QPushButton*>();
        ASSERT_EQ(buttons.size(), 1);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
    });
    dialog._show_constraint_details(captured);
    EXPECT_EQ(font.family(), "Courier");
    EXPECT_EQ(font.pointSize(), 9);
    // The total counts both points although only the first is listed, as the second has no normal
    // to pair with.
    EXPECT_EQ(shown.toStdString(), "CONSTRAINT EXTRACTION DEBUG REPORT\n" + std::string(50, '=') +
                                       "\n\nTotal Constraints: 2\nBoundary Curves: " +
                                       std::to_string(dialog.selected_curves.size()) +
                                       "\n\nConstraint   1: Type=1\n"
                                       "   Point:  (  1.0000,  -2.5000,   0.1250)\n"
                                       "   Normal: (  0.0000,   3.0000,   4.0000)\n"
                                       "   Magnitude: 5.0000\n");
    EXPECT_EQ(dialog.constraint_details_report(captured), shown);
}

// Drives the build without a dialog, cancelling from the progress callback so that each run stops
// at a known step and not after some delay.
TEST_F(RbfPatchCreationTest, CancelledBuildsLeaveNoSurface)
{
    const int surfaces = kernel_api().get_surfaces_count();
    for (const int cancel_at : {1, 2}) {
        SCOPED_TRACE(cancel_at);
        RbfBuildSettings settings;
        settings.curves = arcs_;
        settings.tolerance = 0.0007;
        settings.trim = true;
        settings.capture_constraints = true;
        std::atomic<bool> cancelled = false;
        // The step callback latches the flag: once the chosen step is announced it stays set
        // through later steps, and the first callback hands it to the build when asked.
        const RbfBuildOutcome outcome = build_rbf_patch(
            test_kernel(), settings, [&] { return cancelled.load(); },
            [&](int step, const std::string&) { cancelled = cancelled || step == cancel_at; });
        EXPECT_TRUE(outcome.cancelled);
        EXPECT_EQ(outcome.surface, 0);
        EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
        // The settings switched capture on, so a cancelled build must switch it off again just as
        // a finished one does.
        EXPECT_FALSE(test_kernel().get_captured_rbf_constraints().success);
    }
}

TEST_F(RbfPatchCreationTest, CancelInTheProgressWindowKeepsNoSurface)
{
    RBFNSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    dialog.select_all_curves();
    dialog.trimmed_to_boundaries_cb->setChecked(true);
    const int surfaces = kernel_api().get_surfaces_count();
    bool pressed = false;
    // Runs inside the build's event loop, while the kernel works on the other thread.
    QTimer::singleShot(0, &dialog, [&] {
        if (auto* progress = dialog.findChild<QProgressDialog*>()) {
            // Emits the progress window's own signal by name, which is what its Cancel button
            // triggers. The result is true only if the window was found and the signal could be
            // invoked.
            pressed = QMetaObject::invokeMethod(progress, "canceled");
        }
    });
    dialog.create_surface();
    // Checked first, because without a cancel having been sent the expectations below would be
    // judging an ordinary build.
    ASSERT_TRUE(pressed);
    EXPECT_EQ(dialog.status_label->text(), "Cancelled: no surface was kept");
    // Cancelling is the user's choice, so it shows in the status label and raises no message box.
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// Four fixed spans are too coarse to follow the field between the arcs' samples, so the kernel
// pulls that net onto the arcs: it meets the tolerance as the kernel's own spans do.
TEST_F(RbfPatchCreationTest, KernelAndCoarseFixedSpansMeetTheTolerance)
{
    RbfPatchRequest request;
    request.curves = arcs_;
    request.tolerance = 0.0007;
    // 0 leaves the number of spans to the kernel; 4 fixes it.
    for (const int spans : {0, 4}) {
        SCOPED_TRACE(spans);
        request.spans = spans;
        const RbfPatchResult result = test_kernel().create_nsided_patch_rbf(request);
        ASSERT_TRUE(result.success) << result.error;
        EXPECT_TRUE(result.meets_tolerance);
        EXPECT_LE(result.max_deviation, request.tolerance);
        // The measurement is the kernel's; check it against an independent one.
        EXPECT_NEAR(boundary_distance(result.surface_handle, arcs_), result.max_deviation, result.max_deviation);
        // The patch was made directly in the kernel and no model entity owns it, so the test has
        // to delete it.
        test_kernel().delete_surface(result.surface_handle);
    }
    // Asked directly, the kernel refuses two curves with an error of its own, independent of the
    // dialog's check for three.
    request.curves = {arcs_[0], arcs_[1]};
    const RbfPatchResult refused = test_kernel().create_nsided_patch_rbf(request);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.error, "Invalid input parameters");
}

TEST_F(RbfPatchCreationTest, StagedTrimSaysWhatItNeeded)
{
    // A loop with a gap of 0.03 between its last and first curves: the patch allows it, the first
    // trim stage does not.
    const std::vector<int> gapped = {
        registered(kernel_api().create_curve_line(0, 0, 0, 4, 0, 0.5), "line"),
        registered(kernel_api().create_curve_line(4, 0, 0.5, 2, 3, 1.0), "line"),
        registered(kernel_api().create_curve_line(2, 3.03, 1.0, 0, 0, 0), "line"),
    };
    // The build tolerance of 0.1 is wider than the 0.03 gap, whereas trimming starts at 0.001 and
    // has to loosen by stages.
    RbfBuildSettings settings;
    settings.curves = gapped;
    settings.tolerance = 0.1;
    settings.trim = true;
    const RbfBuildOutcome outcome = build_rbf_patch(test_kernel(), settings, [] { return false; }, [](int, const std::string&) {});
    ASSERT_TRUE(outcome.failure.empty()) << outcome.failure;
    ASSERT_TRUE(outcome.trim.has_value());
    // Only a stage later than the first is required; which one succeeds is left open.
    EXPECT_GT(outcome.trim->stage, 1);
    EXPECT_EQ(outcome.entity_type, "trimmed_surface");
    ASSERT_FALSE(outcome.warnings.empty());
    // The expected text is built from the tolerance the trim reports, so it holds for whichever
    // stage succeeded; 0.05, for instance, would read "0.05 (asked 0.001)".
    EXPECT_EQ(outcome.warnings.back().rfind("The trim needed a tolerance of " +
                                                QString::number(outcome.trim->tolerance).toStdString() + " (asked 0.001)",
                                            0),
              0u)
        << outcome.warnings.back();

    // A chain that does not close cannot be followed at any stage: nothing trimmed, none stored.
    const int surfaces = kernel_api().get_surfaces_count();
    // Two neighbouring arcs leave the chain open from corner 2 back to corner 0. The error names
    // stage 5, the last one, so the trim went through to the end before giving up.
    const StagedTrim trim = staged_wire_trim(test_kernel(), outcome.surface, {arcs_[0], arcs_[1]}, [] { return false; });
    EXPECT_EQ(trim.handle, 0);
    EXPECT_EQ(trim.last_error, "Stage 5 returned invalid handle: 0");
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    test_kernel().delete_surface(outcome.surface);
}

// Pins the table the staged trim works through: position tolerance grows from 0.001 to 0.1, and
// topology validation is dropped from 0.05 onwards. The angular tolerance and gap healing stay the
// same throughout.
TEST_F(RbfPatchCreationTest, StageOptionsLoosenInOrder)
{
    const double tolerances[] = {0.001, 0.005, 0.01, 0.05, 0.1};
    const bool validated[] = {true, true, true, false, false};
    for (std::size_t i = 0; i < 5; ++i) {
        const TrimmedSurfaceOptions options = stage_options(trim_stages()[i]);
        EXPECT_DOUBLE_EQ(options.position_tolerance, tolerances[i]);
        EXPECT_EQ(options.validate_topology, validated[i]) << i;
        EXPECT_DOUBLE_EQ(options.angular_tolerance, 1e-06);
        EXPECT_TRUE(options.auto_heal_gaps);
    }
}

TEST_F(RbfPatchCreationTest, CommandOpensTheDialogModally)
{
    bool opened = false;
    // Must be queued before handle_action, which does not return while the dialog is open. The
    // active modal widget proves the dialog is modal, and reject() lets the action finish.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<RBFNSidedPatchDialog*>(QApplication::activeModalWidget());
        opened = dialog != nullptr;
        if (dialog != nullptr) {
            dialog->reject();
        }
    });
    window_->handle_action("create.surfaces.advanced_surfaces.NSided Fill Surface");
    EXPECT_TRUE(opened);
}

} // namespace
