// The boundary list of the RBF N-sided patch dialog: what it offers by mode, the limits of the
// selection, and the status line it keeps.
#include "rbf_nsided/rbf_nsided_test_support.h"

#include "gui/text_tones.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using RbfBoundaryListTest = RbfNSidedTest;

// Drives the patch dialog through its widgets and handlers, then compares list rows, selected
// handles, label texts and recorded messages with exact expected values. Each test builds its own
// dialog on the fixture's window, or on none, and takes its boundary curves from the shared arcs_.
// Where a refusal is expected, record_messages has to run on the dialog first, so that the text
// lands in messages_. The helper here turns a list widget into plain strings, so a whole list can
// be compared at once.
std::vector<std::string> rows(const QListWidget& list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list.count(); ++i) {
        texts.push_back(list.item(i)->text().toStdString());
    }
    return texts;
}

TEST_F(RbfBoundaryListTest, ModesOfferTheModelsCurvesOfTheirKindsOnly)
{
    // A curve the kernel holds but the model does not show is never offered.
    const int hidden = kernel_api().create_curve_line(0, 0, 0, 1, 1, 1);
    RBFNSidedPatchDialog dialog(window_.get());
    EXPECT_EQ(dialog.curve_handles, arcs_);
    EXPECT_FALSE(std::ranges::find(dialog.curve_handles, hidden) != dialog.curve_handles.end());
    EXPECT_EQ(rows(*dialog.available_list).front(), registry_->entities.at(arcs_[0]).name + " (arc)");

    dialog.input_mode_combo->setCurrentText("COS (Curve-on-Surface)");
    // With nothing to offer, the list still holds one placeholder row, so a count of zero would be
    // the wrong test for an empty list.
    EXPECT_EQ(rows(*dialog.available_list), std::vector<std::string>{"No curves available"});
    EXPECT_TRUE(dialog.continuity_combo->isEnabled());
    EXPECT_EQ(dialog.continuity_combo->currentText(), "G0 (Position)");
    EXPECT_FALSE(dialog.cos_params_group->isHidden());

    // Coming back from COS mode must refill the curves, since that mode had replaced them with the
    // placeholder.
    dialog.input_mode_combo->setCurrentText("Mixed (Traditional + COS)");
    EXPECT_EQ(dialog.curve_handles, arcs_);
    dialog.input_mode_combo->setCurrentText("Traditional (3D Curves)");
    EXPECT_EQ(dialog.continuity_combo->currentText(), "G0 (Position)");
    EXPECT_FALSE(dialog.continuity_combo->isEnabled());
    EXPECT_TRUE(dialog.cos_params_group->isHidden());
    // The curve was made directly in the kernel and never registered with the model, so the test
    // deletes it itself.
    kernel_api().delete_curve(hidden);
}

TEST_F(RbfBoundaryListTest, StatusFollowsTheBoundaryCount)
{
    RBFNSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    struct Step {
        int curves;
        const char* text;
        TextTone tone;
    };
    const Step steps[] = {
        {0, "Select at least 3 boundary curves to continue", TextTone::info},
        {1, "Need 2 more boundaries (have 1/3 minimum)", TextTone::warning},
        {2, "Need 1 more boundaries (have 2/3 minimum)", TextTone::warning},
        {3, "Ready to create N-Sided Patch with 3 boundary curves!", TextTone::success},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.curves);
        // Each step starts from an empty selection, so step.curves is the total and not an
        // increment. The last step leaves three curves selected, and the checks after the loop
        // rely on them.
        dialog.clear_curves();
        add_curves(dialog, std::vector<int>(arcs_.begin(), arcs_.begin() + step.curves));
        EXPECT_EQ(dialog.status_label->text().toStdString(), step.text);
        EXPECT_EQ(dialog.status_label->styleSheet(), text_tones::style(step.tone));
        EXPECT_EQ(dialog.selected_list->count(), step.curves);
    }
    EXPECT_EQ(dialog.selected_list->item(0)->text().toStdString(),
              "Boundary 1: Curve " + std::to_string(arcs_[0]) + " (Unknown)");

    // A boundary already chosen is refused; removing by row drops that boundary.
    add_curves(dialog, {arcs_[1]});
    ASSERT_FALSE(messages_.empty());
    EXPECT_EQ(messages_.back().text, "This curve is already selected");
    // Rows count from 0 while the labels count from 1: row 1 is "Boundary 2", which holds
    // arcs_[1], so arcs_[0] and arcs_[2] remain in their order.
    dialog.selected_list->setCurrentRow(1);
    dialog.remove_curve();
    EXPECT_EQ(dialog.selected_curves, (std::vector<int>{arcs_[0], arcs_[2]}));
}

TEST_F(RbfBoundaryListTest, CosBoundariesAreTakenOnceAndGradeTheConstraints)
{
    RBFNSidedPatchDialog dialog(window_.get());
    dialog.input_mode_combo->setCurrentText("Mixed (Traditional + COS)");
    add_curves(dialog, {arcs_[0], arcs_[1]});
    const CosBoundary boundary{20999, bicubic_, "cos_iso_u", 0.5, "COS-cos_iso_u-40000-0.500"};
    dialog.on_cos_boundary_created(boundary);
    // The same boundary is handed over twice on purpose; the second call must leave the selection
    // at one.
    dialog.on_cos_boundary_created(boundary);
    EXPECT_EQ(dialog.selected_cos_boundaries.size(), 1u);
    // Two curves and one COS boundary count together: 2 + 1 = 3 reaches the minimum, though
    // neither kind does so alone.
    EXPECT_EQ(dialog.status_label->text(), "Ready to create N-Sided Patch with 3 boundaries (1 COS)!");
    EXPECT_EQ(dialog.selected_list->item(2)->text(), "Boundary 3: COS-cos_iso_u-40000-0.500 (COS)");
    // Coverage is the COS share of all boundaries, here 1 of 3, or 33.3%.
    EXPECT_EQ(dialog.cos_quality_label->text(),
              "Constraint Quality: Basic | COS Coverage: 33.3% | Surface Derivatives: Yes | Cross-Boundary: Yes");
    // Mixed mode sends the chosen level; traditional input is always G0.
    dialog.continuity_combo->setCurrentText("G2 (COS Only)");
    EXPECT_EQ(dialog.get_parameters()->continuity, 2);
    EXPECT_TRUE(dialog.get_parameters()->cos_road);
    dialog.input_mode_combo->setCurrentText("Traditional (3D Curves)");
    // G2 was picked before the mode changed, and it must not leak into the parameters of
    // traditional input.
    EXPECT_EQ(dialog.get_parameters()->continuity, 0);
    EXPECT_FALSE(dialog.get_parameters()->cos_road);
    EXPECT_TRUE(dialog.cos_quality_label->text().isEmpty());
}

TEST_F(RbfBoundaryListTest, WithoutAnApplicationItWorksOnItsOwnBinding)
{
    RBFNSidedPatchDialog dialog(nullptr);
    // A fatal check, because the next line dereferences the pointer.
    ASSERT_NE(dialog.kernel, nullptr);
    EXPECT_TRUE(dialog.kernel->is_loaded());
    EXPECT_EQ(rows(*dialog.available_list), std::vector<std::string>{"No curves available"});
    record_messages(dialog);
    dialog.create_surface();
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Please select at least 3 boundary curves/surfaces");
}

TEST_F(RbfBoundaryListTest, AtMostEightBoundaries)
{
    for (int i = 0; i < 5; ++i) {
        // The lines are registered before the dialog is built, so its list already offers them;
        // appended to arcs_, they bring the total to ten.
        arcs_.push_back(registered(kernel_api().create_curve_line(i, 5, 0, i + 1, 5, 0), "line"));
    }
    RBFNSidedPatchDialog dialog(window_.get());
    record_messages(dialog);
    dialog.select_all_curves();
    EXPECT_EQ(dialog.selected_curves, std::vector<int>(arcs_.begin(), arcs_.begin() + 8));
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].text, "Maximum 8 boundary curves supported.\nSelecting first 8 of 10 available curves.");
    // The tenth curve is not among the eight selected, so it is the limit that refuses it and not
    // the check for duplicates.
    add_curves(dialog, {arcs_[9]});
    EXPECT_EQ(messages_.back().text, "Maximum 8 boundary curves supported.\nRemove a curve first.");
    EXPECT_EQ(dialog.selected_curves.size(), 8u);
}

} // namespace
