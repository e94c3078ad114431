// The Coons patch dialog through its widgets and the real kernel: the patch it makes is read back
// from the kernel and must reproduce its four boundary curves.
#include "gui/status_system.h"
#include "network_surfaces/network_surfaces_test_support.h"

#include "indicator_click.h"

#include "binding/safe_tolvane.h"
#include "dialogs/network_surfaces/coons_patch_dialog.h"
#include "dialogs/unavailable_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>

#include <array>

namespace {

// Four cubic curves bounding a saddle over the square [5, 7] x [0, 2], beside the fixture surfaces
// so that the view shows the curves uncovered from above: the bottom and top run in +x, the left
// and right in +y, and each corner is shared by exactly two of them.
class CoonsPatchTest : public NetworkSurfacesTest {
protected:
    void SetUp() override
    {
        NetworkSurfacesTest::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be checked here
        // before the kernel is used.
        if (IsSkipped()) {
            return;
        }
        // The end points are repeated exactly from curve to curve: bottom and left both start at
        // (0, 0, 0), and top and right both end at (2, 2, 0). Changing one end without its partner
        // opens a corner.
        bottom_ = registered(cubic({0, 0, 0}, {0.7, 0, 0.5}, {1.3, 0, 0.5}, {2, 0, 0}));
        top_ = registered(cubic({0, 2, 0}, {0.7, 2, 0.5}, {1.3, 2, 0.5}, {2, 2, 0}));
        left_ = registered(cubic({0, 0, 0}, {0, 0.7, -0.5}, {0, 1.3, -0.5}, {0, 2, 0}));
        right_ = registered(cubic({2, 0, 0}, {2, 0.7, -0.5}, {2, 1.3, -0.5}, {2, 2, 0}));
    }

    // The cubic with these control points, shifted by 5 in x.
    static int cubic(Eigen::Vector3d a, Eigen::Vector3d b, Eigen::Vector3d c, Eigen::Vector3d d)
    {
        // The four points are copies, so shifting them leaves the caller's values alone. The list
        // holds pointers because the elements of a braced list themselves are const.
        for (Eigen::Vector3d* point : {&a, &b, &c, &d}) {
            point->x() += 5.0;
        }
        // The kernel takes a flat array of x, y, z. Four control points at degree 3 make a single
        // clamped span, which passes through the first and last point, so those two are the
        // curve's corners.
        const double points[] = {a.x(), a.y(), a.z(), b.x(), b.y(), b.z(), c.x(), c.y(), c.z(), d.x(), d.y(), d.z()};
        return kernel_api().create_curve_bspline_clamped(points, 4, 3);
    }

    // Puts the curve of `handle` into the next empty slot through the list and the Add button.
    static void add_through_list(CoonsPatchDialog& dialog, int handle)
    {
        for (int row = 0; row < dialog.available_curves_list->count(); ++row) {
            // Rows are matched by the handle stored in the item and not by their text, so a change
            // of wording does not matter here.
            if (dialog.available_curves_list->item(row)->data(Qt::UserRole).toInt() == handle) {
                dialog.available_curves_list->setCurrentRow(row);
                QTest::mouseClick(dialog.add_curve_button, Qt::LeftButton);
                // Stops at the first match, so one call clicks Add once.
                return;
            }
        }
        // Does not end the test: the slot stays empty and the checks that follow fail as well.
        ADD_FAILURE() << "curve " << handle << " is not listed";
    }

    // The order of the handles is the order of the slots: U0 bottom, U1 top, V0 left, V1 right.
    // Once all four are in, the dialog may still move curves to the sides they close.
    void fill(CoonsPatchDialog& dialog, const std::array<int, 4>& handles)
    {
        for (const int handle : handles) {
            add_through_list(dialog, handle);
        }
    }

    static std::vector<int> listed_handles(const CoonsPatchDialog& dialog)
    {
        std::vector<int> handles;
        for (int row = 0; row < dialog.available_curves_list->count(); ++row) {
            const QVariant data = dialog.available_curves_list->item(row)->data(Qt::UserRole);
            // A row without a stored handle is no curve; toInt would turn it into a handle 0.
            if (data.isValid()) {
                handles.push_back(data.toInt());
            }
        }
        return handles;
    }

    int bottom_ = 0;
    int top_ = 0;
    int left_ = 0;
    int right_ = 0;
};

TEST_F(CoonsPatchTest, TheMenuCommandOpensTheDialogNonModal)
{
    // The window may already hold dialogs, so the count is compared with the one taken before the
    // command, and the new dialog is looked for at the back.
    const std::size_t open = window_->_active_dialogs.size();
    window_->handle_action("create.surfaces.multi-curve_networks.Coons Patch");
    ASSERT_EQ(window_->_active_dialogs.size(), open + 1);
    auto* dialog = qobject_cast<CoonsPatchDialog*>(window_->_active_dialogs.back());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle().toStdString(), "Create Coons Patch Surface");
    // Row 2 is V0, because both U slots come before the V slots.
    EXPECT_EQ(dialog->boundary_list->item(2)->text().toStdString(), "V0 (Left): (Not selected)");
    EXPECT_EQ(dialog->validation_status->text().toStdString(), "❌ No curves selected");
    EXPECT_FALSE(dialog->create_button->isEnabled());
    // Rejecting must also take the dialog off the window's list, or the list would keep an entry
    // for a closed dialog.
    dialog->reject();
    EXPECT_EQ(window_->_active_dialogs.size(), open);
}

TEST_F(CoonsPatchTest, OnlyTheModelsCurvesAreListed)
{
    // This curve exists in the kernel but was never registered in the model, so the dialog must
    // leave it out. The test deletes it itself at the end.
    const int unregistered = cubic({5, 5, 0}, {6, 5, 0}, {7, 5, 0}, {8, 5, 0});
    CoonsPatchDialog dialog(window_.get());
    // The comparison also fixes the order, which is that of registration in SetUp.
    EXPECT_EQ(listed_handles(dialog), (std::vector<int>{bottom_, top_, left_, right_}));
    kernel_api().delete_curve(unregistered);
}

TEST_F(CoonsPatchTest, SubdivisionAboveTheKernelsLimitCannotBeEntered)
{
    CoonsPatchDialog dialog(window_.get());
    dialog.subdivision_level->clear();
    // Typing goes through the spin box's validation, as a user's input does; setValue would only
    // show that values are clamped.
    QTest::keyClicks(dialog.subdivision_level, "11");
    // Turns the typed text into the value at once, without waiting for the box to lose the focus.
    dialog.subdivision_level->interpretText();
    // What is left of a refused "11" does not matter, only that it stays within the limit.
    EXPECT_LE(dialog.subdivision_level->value(), CoonsPatchDialog::max_subdivision_level);
    EXPECT_EQ(dialog.subdivision_level->maximum(), 10);
}

TEST_F(CoonsPatchTest, SlotsFillInSlotOrderAndRefuseAFifthOrARepeatedCurve)
{
    CoonsPatchDialog dialog(window_.get());
    record_messages(dialog);
    fill(dialog, {bottom_, top_, left_, right_});
    EXPECT_TRUE(dialog.create_button->isEnabled());
    // Row 1 is U1, so the gap is in the middle of the slots and not at their end.
    dialog.boundary_list->setCurrentRow(1);
    QTest::mouseClick(dialog.remove_curve_button, Qt::LeftButton);
    EXPECT_FALSE(dialog.create_button->isEnabled());
    EXPECT_EQ(dialog.validation_status->text().toStdString(), "⚠️ 3/4 curves selected");
    // One slot is empty here, so the refusal is due to the repeated curve and not to a lack of
    // room.
    add_through_list(dialog, bottom_);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.back().title, "Already Selected");
    add_through_list(dialog, top_);
    // The curve goes into the gap at index 1; the slots after it do not move up.
    EXPECT_EQ(dialog.boundary_handles[1], top_);
    // This curve is both a repeat and a fifth one. The message shows that the full slots are
    // reported first.
    add_through_list(dialog, top_);
    EXPECT_EQ(messages_.back().title, "Boundary Limit");
}

TEST_F(CoonsPatchTest, CreateMakesAPatchThatReproducesItsFourBoundaries)
{
    // Taken before the dialog exists, so that whatever it creates shows up as a difference.
    const std::set<int> before = entity_handles();
    CoonsPatchDialog dialog(window_.get());
    record_messages(dialog);
    fill(dialog, {bottom_, top_, left_, right_});
    QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_.back().icon, QMessageBox::Information) << messages_.back().text;
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    // Still the one message from Validate: a successful Create closes the dialog without a message
    // of its own.
    EXPECT_EQ(messages_.size(), 1u) << messages_.back().text;
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::vector<int> made = new_entities(before);
    ASSERT_EQ(made.size(), 1u);
    const int patch = made.front();
    // The count includes the fixture's surfaces, so it has to change along with them.
    EXPECT_EQ(kernel_api().get_surfaces_count(), 5);
    for (int i = 0; i <= 20; ++i) {
        // Steps of 0.05 from 0 to 1 with both ends, so the corners are checked from both curves
        // that meet there.
        const double s = i / 20.0;
        SCOPED_TRACE(s);
        // Bottom and top are the edges v = 0 and v = 1, left and right the edges u = 0 and u = 1.
        // Patch and curve are compared at the same parameter, so an edge with the right shape but
        // the opposite direction fails too.
        EXPECT_LT((surface_point(patch, s, 0.0) - curve_at(bottom_, s)).norm(), 1e-9);
        EXPECT_LT((surface_point(patch, s, 1.0) - curve_at(top_, s)).norm(), 1e-9);
        EXPECT_LT((surface_point(patch, 0.0, s) - curve_at(left_, s)).norm(), 1e-9);
        EXPECT_LT((surface_point(patch, 1.0, s) - curve_at(right_, s)).norm(), 1e-9);
    }
}

TEST_F(CoonsPatchTest, CornersThatDoNotMeetAreNamedAndMakeNothing)
{
    // The top curve ends 0.05 short of the right curve's end: corner (1,1) is open.
    const int short_top = registered(cubic({0, 2, 0}, {0.7, 2, 0.5}, {1.3, 2, 0.5}, {1.95, 2, 0}));
    // Taken after the short top curve was registered, so only what the dialog makes would count as
    // new.
    const std::set<int> before = entity_handles();
    const int surfaces = kernel_api().get_surfaces_count();
    CoonsPatchDialog dialog(window_.get());
    record_messages(dialog);
    // A child's isVisible is false while its window is hidden. Without this call the check that
    // the reverse button is hidden would pass whatever the dialog does.
    dialog.show();
    fill(dialog, {bottom_, short_top, left_, right_});
    // The kernel's corner test runs as soon as the four slots are filled: no "ready" before it.
    EXPECT_EQ(dialog.validation_status->text().toStdString(), "❌ The boundary does not close");
    // Corner (1,1) is where the top curve ends at x = 6.95 and the right curve at x = 7 after the
    // shift by 5.
    EXPECT_NE(dialog.validation_details->text().toStdString().find("(1,1)"), std::string::npos);
    EXPECT_FALSE(dialog.create_button->isEnabled());
    EXPECT_FALSE(dialog.reverse_button->isVisible()) << "no reversal closes a gap";
    QTest::mouseClick(dialog.validate_button, Qt::LeftButton);
    ASSERT_EQ(messages_.size(), 1u);
    // Validate reports the same corner as a warning, and the dialog stays open for a correction.
    EXPECT_EQ(messages_.back().icon, QMessageBox::Warning);
    EXPECT_NE(messages_.back().text.find("(1,1)"), std::string::npos) << messages_.back().text;
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    EXPECT_EQ(entity_handles(), before);
}

// Lines drawn head to tail around the square give a top and a left side running the wrong way:
// the dialog says beforehand which slots face each other, places curves added in drawing order on
// the sides they close, names the wrong-way ones before Create, offers to reverse them, and after
// the reversal the patch is made.
TEST_F(CoonsPatchTest, BoundariesRunningTheWrongWayAreNamedAndReversedOnRequest)
{
    const double x = 10.0;
    // The lines run (10,0) to (14,0) to (14,4) to (10,4) and back to (10,0). A patch needs both U
    // curves in +x and both V curves in +y, so top and left point the wrong way.
    const int bottom = registered(kernel_api().create_curve_line(x, 0, 0, x + 4, 0, 0));
    const int right = registered(kernel_api().create_curve_line(x + 4, 0, 0, x + 4, 4, 1));
    const int top = registered(kernel_api().create_curve_line(x + 4, 4, 1, x, 4, 0));
    const int left = registered(kernel_api().create_curve_line(x, 4, 0, x, 0, 0));
    // Holds the four lines already, so that in the end the patch alone is new and the reversal
    // must not have added an entity.
    const std::set<int> before = entity_handles();
    CoonsPatchDialog dialog(window_.get());
    record_messages(dialog);
    dialog.show();
    bool sides_told = false;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        // Only a visible label counts, which is why the dialog is shown before.
        sides_told = sides_told || (label->isVisible() && label->text().contains("U0 (Bottom) and U1 (Top) are opposite "
                                                                                 "sides"));
    }
    EXPECT_TRUE(sides_told) << "nothing says which slots face each other";
    // In drawing order the second line is the right side, not the top: it goes to the right.
    fill(dialog, {bottom, right, top, left});
    // By order of adding, the right line would stand in U1 and the top line in V0. By the time the
    // fourth curve is in, the dialog has moved them to their sides.
    EXPECT_EQ(dialog.boundary_handles, (std::array<std::optional<int>, 4>{bottom, top, left, right}));
    EXPECT_NE(dialog.validation_details->text().toStdString().find("The curves were placed on the sides they close"),
              std::string::npos)
        << dialog.validation_details->text().toStdString();
    EXPECT_TRUE(dialog.reverse_button->isVisible());
    // The second round fills the slots in their own order, so nothing has to be moved and the
    // wrong directions are the one thing left to report.
    QTest::mouseClick(dialog.clear_all_button, Qt::LeftButton);
    fill(dialog, {bottom, top, left, right});
    EXPECT_EQ(dialog.validation_status->text().toStdString(), "❌ The boundary does not close");
    EXPECT_FALSE(dialog.create_button->isEnabled());
    const std::string details = dialog.validation_details->text().toStdString();
    EXPECT_NE(details.find("U1 (Top) and V0 (Left) run the wrong way"), std::string::npos) << details;
    // Must hold before the click below, since a hidden button could not be clicked.
    ASSERT_TRUE(dialog.reverse_button->isVisible());
    EXPECT_EQ(dialog.reverse_button->text().toStdString(), "Reverse U1 (Top) and V0 (Left) in the Model");
    // The reversal changes the curves in the model and not copies, so the user has to be told
    // before the click.
    EXPECT_TRUE(dialog.reverse_button->toolTip().contains("the model's curves themselves"));
    QTest::mouseClick(dialog.reverse_button, Qt::LeftButton);
    // Reversing runs the corner test again without another click on Validate.
    EXPECT_EQ(dialog.validation_status->text().toStdString(), "✅ Ready to create: the corners meet");
    // The reversal is told in the log, and the preview says it is not built, drawing nothing.
    EXPECT_TRUE(window_->status_system->current_message().contains("reversed in the model"))
        << window_->status_system->current_message().toStdString();
    // Taken after the reversal, so the comparison shows the effect of the preview alone.
    const std::set<int> shown_before = entity_handles();
    QTest::mouseClick(dialog.preview_button, Qt::LeftButton);
    EXPECT_EQ(dialog.quality_info->text().toStdString(), "Preview: Surface preview not yet implemented.");
    EXPECT_EQ(entity_handles(), shown_before);
    // The top line used to end at (10, 4, 0); now it starts there, and its handle still names it.
    EXPECT_LT((curve_at(top, 0.0) - Eigen::Vector3d(x, 4, 0)).norm(), 1e-12) << "reversed under its own handle";
    ASSERT_TRUE(dialog.create_button->isEnabled());
    QTest::mouseClick(dialog.create_button, Qt::LeftButton);
    // The text after << is evaluated only on failure, when the list has a last message to read.
    EXPECT_TRUE(messages_.empty()) << messages_.back().text;
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(new_entities(before).size(), 1u);
}

TEST_F(CoonsPatchTest, WithoutAKernelLibraryCreationFailsVisiblyAndMakesNothing)
{
    const std::set<int> before = entity_handles();
    const int surfaces = kernel_api().get_surfaces_count();
    // With no paths to look in, this binding has no library to load. It is declared before the
    // dialog and therefore outlives the dialog's pointer to it.
    SafeTolvane no_library(std::vector<std::filesystem::path>{});
    CoonsPatchDialog dialog(window_.get());
    record_messages(dialog);
    fill(dialog, {bottom_, top_, left_, right_});
    // Replaced only after the slots are filled, so the corner test still ran on the real kernel
    // and enabled Create. Only the two clicks below meet the missing library.
    dialog.kernel = &no_library;
    for (QPushButton* button : {dialog.validate_button, dialog.create_button}) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // One message for each of the two clicks: neither may fail silently.
    ASSERT_EQ(messages_.size(), 2u);
    EXPECT_EQ(messages_.back().icon, QMessageBox::Critical);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(kernel_api().get_surfaces_count(), surfaces);
    EXPECT_EQ(entity_handles(), before);
}

TEST_F(CoonsPatchTest, AClickInTheViewPicksTheSlotsCurveAndNothingAfterClose)
{
    // The view has to look down on the curves, so that a point on a curve can be reached by a
    // click on the screen.
    look_from_top(8.0);
    auto dialog = std::make_unique<CoonsPatchDialog>(window_.get());
    record_messages(*dialog);
    dialog->show();
    QTest::mouseClick(dialog->pick_buttons[3], Qt::LeftButton);
    EXPECT_TRUE(dialog->picking_status_label->isVisibleTo(dialog.get()));
    EXPECT_EQ(dialog->pick_buttons[3]->text().toStdString(), "Cancel V1 (Right)");
    // Only one pick can run at a time, so the other slots' buttons are locked until it ends.
    EXPECT_FALSE(dialog->pick_buttons[0]->isEnabled());
    // The middle of the curve is far from the corners, where two curves meet and the click could
    // hit either.
    click_at(curve_at(right_, 0.5));
    // The curve goes into the slot whose button was pressed, not into the first empty one as the
    // Add button would do.
    EXPECT_EQ(dialog->boundary_handles[3], right_);
    EXPECT_FALSE(dialog->boundary_handles[0].has_value());
    // One hit ends the pick, and the other buttons become usable again.
    EXPECT_FALSE(dialog->current_boundary_index.has_value());
    EXPECT_TRUE(dialog->pick_buttons[0]->isEnabled());

    QTest::mouseClick(dialog->pick_buttons[0], Qt::LeftButton);
    EXPECT_TRUE(window_->selection_manager->_curve_picking_active);
    // Closed in the middle of a pick: the selection manager has to leave picking mode as well, or
    // later clicks in the view would still go to this dialog.
    dialog->close();
    EXPECT_FALSE(window_->selection_manager->_curve_picking_active);
    // Counted after closing, so only a message caused by the click below would show. The dialog
    // object still exists, which lets its fields be read.
    const std::size_t shown = messages_.size();
    click_at(curve_at(bottom_, 0.5));
    EXPECT_FALSE(dialog->boundary_handles[0].has_value());
    EXPECT_EQ(messages_.size(), shown);
    EXPECT_FALSE(dialog->current_boundary_index.has_value());
}

TEST_F(CoonsPatchTest, SettingsTheKernelDoesNotTakeAreShownDisabledWithTheReason)
{
    CoonsPatchDialog dialog(window_.get());
    dialog.show();
    const auto* tabs = dialog.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->tabText(0), "Basic Parameters");
    EXPECT_EQ(tabs->tabText(1), "Continuity");
    EXPECT_EQ(tabs->tabText(2), "Advanced");
    // The element type is spelled out because the controls have different classes, from which no
    // common one could be deduced.
    for (QWidget* taken : std::initializer_list<QWidget*>{dialog.corner_tolerance, dialog.corner_continuity,
                                                          dialog.subdivision_level, dialog.auto_preview}) {
        EXPECT_TRUE(taken->isEnabled()) << taken->metaObject()->className();
    }
    // These controls exist but have no influence on the patch. Each must be disabled and give the
    // reason; one that starts to take effect belongs in the list above.
    std::vector<QWidget*> inert = {dialog.smoothness_factor,     dialog.u_patches,      dialog.v_patches,
                                   dialog.auto_corner_match,     dialog.preserve_edges, dialog.fairness_optimization,
                                   dialog.minimize_twist};
    inert.insert(inert.end(), dialog.boundary_continuity.begin(), dialog.boundary_continuity.end());
    inert.insert(inert.end(), dialog.boundary_weight.begin(), dialog.boundary_weight.end());
    for (QWidget* control : inert) {
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
        EXPECT_TRUE(control->toolTip().startsWith("No effect: the kernel's Coons construction takes only"))
            << control->toolTip().toStdString();
        // The reason is on the control's own page, not only in its tooltip.
        const QWidget* page = control->parentWidget();
        bool told = false;
        // The search covers all labels below the control's parent, so the reason may stand once
        // for a whole group of controls.
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            told = told || label->text() == control->toolTip();
        }
        EXPECT_TRUE(told) << control->metaObject()->className();
    }
    // The wireframe box is checked apart from the others, because it only has to give some reason
    // and not the one about the Coons construction.
    EXPECT_FALSE(dialog.show_wireframe->isEnabled());
    EXPECT_FALSE(unavailable_control::reason_of(dialog.show_wireframe).isEmpty());
    EXPECT_EQ(dialog.boundary_continuity[3]->itemText(3), "Free");
    // text() includes the spin box's suffix, so the unit is part of the comparison.
    EXPECT_EQ(dialog.u_patches->text(), "1 patches");
}

TEST_F(CoonsPatchTest, TheParameterRecordReadsTheSlotsAndTheControlsAsTheyStand)
{
    CoonsPatchDialog dialog(window_.get());
    dialog.show();
    // Only two slots are filled, so the record must keep all four places and show the empty ones
    // as null.
    add_through_list(dialog, bottom_);
    add_through_list(dialog, top_);
    dialog.corner_tolerance->setValue(0.05);
    dialog.corner_continuity->setCurrentIndex(2);
    dialog.subdivision_level->setValue(7);
    // The disabled check boxes are recorded too, with the state they show: corner matching and
    // twist are on, the other two off. The continuity is the index in its combo box.
    const Json expected = {{"boundary_curves", {bottom_, top_, nullptr, nullptr}},
                           {"tolerance", 0.05},
                           {"continuity_type", 2},
                           {"subdivision_level", 7},
                           {"auto_corner_match", true},
                           {"preserve_edges", false},
                           {"fairness_optimization", false},
                           {"minimize_twist", true}};
    EXPECT_EQ(dialog.get_parameters().dump(), expected.dump());
}

TEST_F(CoonsPatchTest, AutoPreviewRefreshesThePreviewOnceAfterABurstOfEdits)
{
    CoonsPatchDialog dialog(window_.get());
    record_messages(dialog);
    dialog.show();
    // With slots empty, neither the edits nor the box ask for the curves.
    dialog.corner_tolerance->setValue(0.02);
    // An edit starts the timer even with empty slots; whether there is anything to preview is
    // decided when it fires.
    EXPECT_TRUE(dialog.update_timer->isActive());
    // Long enough for the timer to fire, so that a complaint about missing curves would have been
    // recorded by now.
    QTest::qWait(300);
    // The box starts ticked, so two clicks take it off and on again. The second one asks for a
    // refresh at once, which must also stay quiet.
    click_indicator(dialog.auto_preview);
    click_indicator(dialog.auto_preview);
    EXPECT_TRUE(messages_.empty());
    EXPECT_EQ(dialog.quality_info->text(), "No preview available");

    fill(dialog, {bottom_, top_, left_, right_});
    int refreshes = 0;
    // Counts the timer's timeouts, each of which stands for one refresh.
    QObject::connect(dialog.update_timer, &QTimer::timeout, [&] { ++refreshes; });
    // The event loop does not run between these edits, so the timer cannot fire in the middle.
    // Each one restarts it, and the three edits end in one timeout.
    for (const double tolerance : {0.03, 0.04, 0.05}) {
        dialog.corner_tolerance->setValue(tolerance);
    }
    QTest::qWait(400);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(dialog.quality_info->text(), "Preview: Surface preview not yet implemented.");

    // Unticked, edits start nothing; ticking again refreshes at once.
    dialog.quality_info->setText("No preview available");
    click_indicator(dialog.auto_preview);
    // Differs from the 0.05 set last, because a spin box sends no change signal for the value it
    // already has.
    dialog.corner_tolerance->setValue(0.06);
    EXPECT_FALSE(dialog.update_timer->isActive());
    click_indicator(dialog.auto_preview);
    // There is no wait before this check, so the refresh has to happen within the click and not
    // through the timer.
    EXPECT_EQ(dialog.quality_info->text(), "Preview: Surface preview not yet implemented.");
    EXPECT_TRUE(messages_.empty());
}

} // namespace
