/*
 * Checks the extraction of G1 and G2 constraints against surfaces whose geometry is known:
 * cylinder and cone patches and the halves of a split patch. Matches are written by hand and
 * passed to set_boundary_matches(), so no detection is involved. Extraction then samples the
 * neighbour along the shared side and turns the samples into records, table rows and a
 * configuration. It finishes within the call, so results are read directly after it without
 * waiting. Later changes in the panel either reweight the records or discard them, and the tests
 * pin down which.
 */
#include "message_recorder.h"

#include "boundary_visualization_tool/boundary_visualization_dialog.h"
#include "constraint_system/boundary_fixtures.h"
#include "constraint_system/frontend/ui_components/constraint_configuration_widget.h"
#include "analysis/surface_differential.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace constraint_system;
using namespace boundary_fixtures;

// The curvature round the axis is 1 / 2.5 = 0.4. With a radius of 1 the two numbers would be equal
// and a mix-up would go unnoticed.
constexpr double radius = 2.5;

// A cylinder patch of radius `radius` about the z axis, height 2, from angle `from` to `to`: u runs
// up the line over the profile's domain [1, 4], v round the axis.
int cylinder_patch_on_domain(double from, double to)
{
    const double points[] = {radius, 0.0, 0.0, radius, 0.0, 2.0};
    // Two points of degree 1 need 2 + 1 + 1 = 4 knots. The line is 2 long over a domain of length
    // 3, so its derivative has length 2/3, and a tangent that was not normalised would show.
    const double knots[] = {1.0, 1.0, 4.0, 4.0};
    const int line = api().create_curve_bspline(points, 2, knots, 4, 1);
    return api().create_surface_revolve(line, 0, 0, 0, 0, 0, 1, from, to);
}

TEST(ConstraintConfigurationWidget, StartsDisabledWithItsDefaults)
{
    ConstraintConfigurationWidget widget(nullptr, &kernel());
    EXPECT_FALSE(widget.isEnabled());
    EXPECT_FALSE(widget.is_valid());
    EXPECT_FALSE(widget.get_configuration().has_value());
    EXPECT_TRUE(widget.get_extracted_constraints().empty());
    // The summary describes a configuration, which does not exist before an extraction. It
    // therefore reports 0 samples although the spin box below already stands at 20.
    const ConstraintConfigurationSummary summary = widget.get_configuration_summary();
    EXPECT_FALSE(summary.continuity_level.has_value());
    EXPECT_EQ(summary.constraint_count, 0);
    EXPECT_EQ(summary.samples_per_boundary, 0);
    EXPECT_FALSE(summary.extract_twist);

    // Index 1 is G2 and index 0 is G1; the tests below select the level by these positions.
    EXPECT_EQ(widget.continuity_combo->currentIndex(), 1);
    EXPECT_EQ(widget.continuity_description->text(),
              ConstraintConfigurationWidget::get_continuity_description(ConstraintLevel::G2));
    EXPECT_EQ(widget.samples_per_boundary_spin->value(), 20);
    EXPECT_EQ(widget.samples_per_boundary_spin->minimum(), 4);
    EXPECT_EQ(widget.samples_per_boundary_spin->maximum(), 100);
    EXPECT_DOUBLE_EQ(widget.smoothing_factor_spin->value(), 0.1);
    EXPECT_DOUBLE_EQ(widget.smoothing_factor_spin->maximum(), 1.0);
    // Smoothing keeps every target as measured, so it is shown without effect, like the sampling.
    for (QWidget* inert : std::initializer_list<QWidget*>{widget.smoothing_factor_spin, widget.adaptive_sampling_check}) {
        EXPECT_FALSE(inert->isEnabled());
        EXPECT_TRUE(inert->toolTip().startsWith("No effect: ")) << inert->toolTip().toStdString();
    }
    EXPECT_TRUE(widget.extract_twist_check->isChecked());
    EXPECT_TRUE(widget.adaptive_sampling_check->isChecked());
    // The slider counts in hundredths, so 100 stands for a weight of 1.0.
    EXPECT_EQ(widget.global_weight_slider->value(), 100);
    EXPECT_EQ(widget.global_weight_label->text(), "1.0");
    EXPECT_DOUBLE_EQ(widget.weight_falloff_spin->value(), 1.0);
    EXPECT_FALSE(widget.advanced_group->isChecked());
    // An unchecked checkable group box disables its children, so the slider stays locked until the
    // advanced group is opened.
    EXPECT_FALSE(widget.global_weight_slider->isEnabled());
    EXPECT_EQ(widget.constraint_preview_table->columnCount(), 5);
    EXPECT_EQ(widget.constraint_preview_table->rowCount(), 0);
    EXPECT_TRUE(widget.extraction_progress->isHidden());
    EXPECT_EQ(widget.constraint_count_label->text(), "Constraints: 0 G1, 0 G2");
    EXPECT_EQ(widget.constraint_status_label->text(), "⚠️ Extract constraints to preview");
}

// A quarter cylinder of radius R and its continuation round the axis (angle domains, not [0, 1]);
// they share the line at angle π/2: the V_MAX side of the first, the V_MIN side of the second.
class CylinderConfiguration : public ::testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_KERNEL();
        target = cylinder_patch_on_domain(0.0, std::numbers::pi / 2.0);
        neighbor = cylinder_patch_on_domain(std::numbers::pi / 2.0, std::numbers::pi);
        ASSERT_GT(target, 0);
        ASSERT_GT(neighbor, 0);
        widget.show_message = messages.sink();
        // The sides are numbered 0 to 3 as U_MIN, U_MAX, V_MIN, V_MAX. The ids and the type names
        // have to agree: 3 goes with V_MAX on the target and 2 with V_MIN on the neighbour.
        DetectedBoundaryMatch best;
        best.target_surface = target;
        best.neighbor_surface = neighbor;
        best.target_boundary_id = 3;
        best.neighbor_boundary_id = 2;
        best.target_type = "V_MAX";
        best.neighbor_type = "V_MIN";
        widget.set_boundary_matches({best});
    }

    // Going through the button also tests that it is enabled, since a click on a disabled one
    // would extract nothing.
    void extract() { QTest::mouseClick(widget.extract_constraints_btn, Qt::LeftButton); }

    int target = 0;
    int neighbor = 0;
    MessageRecorder messages;
    ConstraintConfigurationWidget widget{nullptr, &kernel()};
};

TEST_F(CylinderConfiguration, TheNeighbourDomainIsNotTheUnitSquare)
{
    const auto domain = surface_domain(kernel(), neighbor);
    ASSERT_TRUE(domain.has_value());
    // Sampling has to map t to u = 1 + 3t. Halfway, t = 0.5 gives u = 2.5 and height 1; using t
    // itself as u would leave the domain.
    EXPECT_EQ(domain->u_min, 1.0);
    EXPECT_EQ(domain->u_max, 4.0);
}

TEST_F(CylinderConfiguration, G2RecordsAreTheNeighboursTrueGeometry)
{
    EXPECT_TRUE(widget.isEnabled());
    EXPECT_EQ(widget.constraint_status_label->text(), "📍 1 boundary matches available");
    QSignalSpy started(&widget, &ConstraintConfigurationWidget::extraction_started);
    QSignalSpy complete(&widget, &ConstraintConfigurationWidget::extraction_complete);
    QSignalSpy changed(&widget, &ConstraintConfigurationWidget::configuration_changed);
    extract();

    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(complete.count(), 1);
    // All three signals have arrived by the time the click returns, each of them once.
    EXPECT_EQ(changed.count(), 1);
    const auto& constraints = widget.get_extracted_constraints();
    ASSERT_EQ(constraints.size(), 20u);
    for (std::size_t i = 0; i < constraints.size(); ++i) {
        const G1G2Constraint& constraint = constraints[i];
        // The 20 samples include both ends of the side, so the step is 1/19: record 0 lies at z =
        // 0 and record 19 at z = 2.
        const double t = static_cast<double>(i) / 19.0;
        EXPECT_EQ(constraint.level, ConstraintLevel::G2);
        EXPECT_DOUBLE_EQ(*constraint.boundary_parameter, t);
        // On the shared line x = 0, y = R, climbing from z = 0 to the height 2.
        EXPECT_NEAR(constraint.position.x, 0.0, 1e-9);
        EXPECT_NEAR(constraint.position.y, radius, 1e-9);
        EXPECT_NEAR(constraint.position.z, 2.0 * t, 1e-9);
        // The target's u runs up the line, its v round the axis (here along -x).
        EXPECT_NEAR((constraint.target_tangent_u->to_array() - Eigen::Vector3d(0, 0, 1)).norm(), 0.0, 1e-9);
        // At the angle π/2 the derivative round the axis is (-2.5, 0, 0), so the expected (-1, 0,
        // 0) holds only for unit tangents.
        EXPECT_NEAR((constraint.target_tangent_v->to_array() - Eigen::Vector3d(-1, 0, 0)).norm(), 0.0, 1e-9);
        // Straight along the line, 1/R round the axis (the target's normal points to the axis).
        EXPECT_NEAR(*constraint.target_curvature_u, 0.0, 1e-9);
        // The normal is z × (-x) = -y, which points from y = 2.5 to the axis and makes the
        // curvature +0.4. Swapping the two tangents would turn its sign.
        EXPECT_NEAR(*constraint.target_curvature_v, 1.0 / radius, 1e-9);
        EXPECT_NEAR(*constraint.target_twist, 0.0, 1e-9);
        EXPECT_FALSE(constraint.target_normal.has_value());
    }

    EXPECT_EQ(widget.constraint_status_label->text(), "✅ 20 constraints extracted");
    EXPECT_EQ(widget.constraint_count_label->text(), "Constraints: 0 G1, 20 G2");
    ASSERT_EQ(widget.constraint_preview_table->rowCount(), 20);
    EXPECT_EQ(widget.constraint_preview_table->item(0, 0)->text(), "G2+Twist");
    EXPECT_EQ(widget.constraint_preview_table->item(19, 1)->text(), "(0.00, 2.50, 2.00)");
    EXPECT_EQ(widget.constraint_preview_table->item(0, 4)->text(), "1.00");
    EXPECT_TRUE(widget.extract_constraints_btn->isEnabled());
    EXPECT_EQ(widget.extract_constraints_btn->text(), "📐 Extract Constraints");
    ASSERT_TRUE(widget.get_configuration().has_value());
    EXPECT_EQ(widget.get_configuration()->constraint_count, 20);
    EXPECT_TRUE(widget.is_valid());
}

TEST_F(CylinderConfiguration, G1RunCarriesNoCurvature)
{
    // The twist box is locked for G1 but has not been unchecked. The level alone must keep
    // curvature and twist out of the records.
    widget.continuity_combo->setCurrentIndex(0);
    EXPECT_FALSE(widget.extract_twist_check->isEnabled());
    widget.samples_per_boundary_spin->setValue(4);
    extract();
    const auto& constraints = widget.get_extracted_constraints();
    ASSERT_EQ(constraints.size(), 4u);
    for (const G1G2Constraint& constraint : constraints) {
        EXPECT_EQ(constraint.level, ConstraintLevel::G1);
        EXPECT_FALSE(constraint.target_curvature_u || constraint.target_curvature_v || constraint.target_twist);
    }
    // Four samples leave three steps, so record 1 lies at t = 1/3.
    EXPECT_DOUBLE_EQ(*constraints[1].boundary_parameter, 1.0 / 3.0);
    EXPECT_EQ(widget.constraint_count_label->text(), "Constraints: 4 G1, 0 G2");
    EXPECT_EQ(widget.constraint_preview_table->item(0, 0)->text(), "G1");
}

TEST_F(CylinderConfiguration, G2WithoutTwist)
{
    // Twist is a separate choice within G2: switching it off must leave both curvatures in place
    // and change the label in the table from G2+Twist to G2.
    widget.extract_twist_check->setChecked(false);
    extract();
    const auto& constraints = widget.get_extracted_constraints();
    ASSERT_EQ(constraints.size(), 20u);
    for (const G1G2Constraint& constraint : constraints) {
        EXPECT_TRUE(constraint.target_curvature_u && constraint.target_curvature_v);
        EXPECT_FALSE(constraint.target_twist.has_value());
    }
    EXPECT_EQ(widget.constraint_preview_table->item(0, 0)->text(), "G2");
    EXPECT_FALSE(widget.get_configuration()->extract_twist);
}

TEST_F(CylinderConfiguration, WeightsOverSliderAndFalloff)
{
    struct Case {
        int slider;
        double falloff;
        double t;
        double weight;
    };
    widget.advanced_group->setChecked(true);
    // The rows follow slider / 100 · max(0.1, 1 - falloff · d), where d is the distance of t from
    // the nearer end. For slider 50, falloff 2 and t = 0.5 the bracket falls to 0 and is held at
    // 0.1, giving 0.05. At t = 1 the distance is 0, so only the slider counts. The last row gives
    // 0.01 · (1 - 0.1 · 0.5) = 0.0095.
    for (const Case& c : {Case{100, 1.0, 0.0, 1.0}, Case{100, 1.0, 0.25, 0.75}, Case{100, 1.0, 0.5, 0.5},
                          Case{100, 2.0, 0.25, 0.5}, Case{100, 2.0, 0.5, 0.1}, Case{50, 2.0, 0.5, 0.05},
                          Case{50, 1.0, 1.0, 0.5}, Case{1, 0.1, 0.5, 0.0095}}) {
        widget.global_weight_slider->setValue(c.slider);
        widget.weight_falloff_spin->setValue(c.falloff);
        EXPECT_NEAR(widget.get_constraint_weight(c.t), c.weight, 1e-12)
            << c.slider << " " << c.falloff << " " << c.t;
    }
}

TEST_F(CylinderConfiguration, WeightChangeRescalesWhileSettingChangesDiscard)
{
    widget.samples_per_boundary_spin->setValue(5);
    extract();
    ASSERT_EQ(widget.get_extracted_constraints().size(), 5u);
    // The spy is attached after the extraction, so it counts only the changes that follow.
    QSignalSpy changed(&widget, &ConstraintConfigurationWidget::configuration_changed);

    widget.advanced_group->setChecked(true);
    widget.global_weight_slider->setValue(50);
    EXPECT_EQ(widget.global_weight_label->text(), "0.50");
    ASSERT_EQ(widget.get_extracted_constraints().size(), 5u);
    // With five samples record 2 lies at t = 0.5, so its weight is 0.5 · (1 - 1 · 0.5) = 0.25. The
    // records are rescaled where they stand, and opening the group and moving the slider add up to
    // one change signal.
    EXPECT_DOUBLE_EQ(widget.get_extracted_constraints()[2].weight, 0.25);
    EXPECT_EQ(widget.constraint_preview_table->item(2, 4)->text(), "0.25");
    EXPECT_EQ(widget.constraint_status_label->text(), "✅ 5 constraints extracted");
    ASSERT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(widget.get_configuration()->global_weight, 0.5);

    // This is a copy, so it still says 5 constraints after the widget has dropped its own to 0.
    const ConstraintConfiguration before = *widget.get_configuration();
    // The spin box is disabled for the user, but a value set from code still emits its signal.
    // Such a change discards the records, while the configuration lives on with a count of 0 and
    // the new factor.
    widget.smoothing_factor_spin->setValue(0.5);
    EXPECT_TRUE(widget.get_extracted_constraints().empty());
    EXPECT_EQ(widget.constraint_preview_table->rowCount(), 0);
    EXPECT_EQ(widget.constraint_status_label->text(), "⚠️ Extract constraints to preview");
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(widget.get_configuration()->constraint_count, 0);
    EXPECT_DOUBLE_EQ(widget.get_configuration()->smoothing_factor, 0.5);
    EXPECT_EQ(before.constraint_count, 5);
}

// Two quarter cones sharing a ruling that starts at the apex, where the tangent plane collapses:
// that one sample is skipped and said, the others are kept.
TEST(ConstraintConfigurationWidget, SamplesTheKernelCannotEvaluateAreSkippedAndCounted)
{
    REQUIRE_KERNEL();
    // The profile starts on the axis, where the radius is 0 and the derivative round the axis
    // vanishes. Without two independent tangents there is no normal at the sample t = 0.
    const int ruling = api().create_curve_line(0.0, 0.0, 0.0, 1.0, 0.0, 2.0);
    DetectedBoundaryMatch match;
    match.target_surface = api().create_surface_revolve(ruling, 0, 0, 0, 0, 0, 1, 0.0, std::numbers::pi / 2.0);
    match.neighbor_surface =
        api().create_surface_revolve(ruling, 0, 0, 0, 0, 0, 1, std::numbers::pi / 2.0, std::numbers::pi);
    match.target_boundary_id = 3;
    match.neighbor_boundary_id = 2;
    ConstraintConfigurationWidget widget(nullptr, &kernel());
    widget.set_boundary_matches({match});
    QSignalSpy complete(&widget, &ConstraintConfigurationWidget::extraction_complete);
    LogCapture log;
    widget.extract_constraints();
    ASSERT_EQ(complete.count(), 1);
    const auto& constraints = widget.get_extracted_constraints();
    // Of the default 20 samples only the apex drops out. The first record left lies at t = 1/19,
    // so after a skip the index of a record no longer gives its parameter.
    ASSERT_EQ(constraints.size(), 19u);
    EXPECT_GT(*constraints.front().boundary_parameter, 0.0) << "the apex sample is not among the records";
    EXPECT_TRUE(widget.constraint_status_label->text().startsWith("⚠️ 19 constraints extracted, 1 sample could not be evaluated: "))
        << widget.constraint_status_label->text().toStdString();
    EXPECT_TRUE(log.has(LogLevel::warning, "1 sample could not be evaluated: "));
}

TEST_F(CylinderConfiguration, DeletedNeighbourFailsTheRun)
{
    // The match was set while the neighbour still existed and keeps its handle. The deletion is
    // noticed only when the extraction asks the kernel for the surface.
    kernel().delete_surface(neighbor);
    QSignalSpy complete(&widget, &ConstraintConfigurationWidget::extraction_complete);
    LogCapture log;
    extract();
    EXPECT_EQ(complete.count(), 0);
    EXPECT_TRUE(widget.get_extracted_constraints().empty());
    EXPECT_EQ(widget.constraint_status_label->text(), "❌ Extraction failed");
    // A failed run has to clean up like a successful one: the progress bar is hidden and the
    // button can be used again.
    EXPECT_TRUE(widget.extraction_progress->isHidden());
    EXPECT_TRUE(widget.extract_constraints_btn->isEnabled());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, QMessageBox::Critical);
    EXPECT_EQ(messages.messages[0].title, "Extraction Failed");
    EXPECT_TRUE(messages.messages[0].text.contains("is not in the kernel")) << messages.messages[0].text.toStdString();
    EXPECT_TRUE(log.has(LogLevel::error, "Constraint extraction failed"));
}

// A neighbour whose shared side runs the other way: the records follow the target's directions.
TEST(ConstraintConfigurationWidget, OppositeSidesFollowTheTarget)
{
    REQUIRE_KERNEL();
    auto [left, right] = split_in_u(curved_net(), 0.5);
    // Reversing each column turns v round and leaves u alone. Side 0 of the right half is still
    // the shared edge, but it is now traversed against the target's side 1.
    for (auto& column : right) {
        std::reverse(column.begin(), column.end());
    }
    DetectedBoundaryMatch match;
    match.target_surface = make_surface(left);
    match.neighbor_surface = make_surface(right);
    match.target_boundary_id = 1;
    match.neighbor_boundary_id = 0;
    ConstraintConfigurationWidget widget(nullptr, &kernel());
    widget.set_boundary_matches({match});
    // The seven samples lie at t = i/6. Only the middle one, t = 0.5, is the same point in both
    // directions, so the other six reveal a wrong orientation.
    widget.samples_per_boundary_spin->setValue(7);
    widget.extract_constraints();
    const auto& constraints = widget.get_extracted_constraints();
    ASSERT_EQ(constraints.size(), 7u);
    const ParameterDomain domain = *surface_domain(kernel(), match.target_surface);
    for (const G1G2Constraint& constraint : constraints) {
        // The neighbour's sample runs from the target's far end: t on the neighbour is 1 - t here.
        const SurfaceUv uv = side_parameter(domain, 1, 1.0 - *constraint.boundary_parameter);
        // For t = 1/6 on the neighbour the target is evaluated at 5/6 of its side, which has to be
        // the same point in space.
        const DifferentialResult target = evaluate_differential(kernel(), match.target_surface, uv);
        ASSERT_TRUE(target.frame.has_value());
        EXPECT_NEAR((constraint.position.to_array() - target.frame->point).norm(), 0.0, 1e-9);
        // Along the side (v for U_MAX) oriented like the target's own derivative; across like its u.
        EXPECT_NEAR((constraint.target_tangent_v->to_array() - target.frame->sv.normalized()).norm(), 0.0, 1e-9);
        // Across the edge only the direction is compared, by the sign of the dot product. The next
        // check adds that the tangent lies in the target's tangent plane, which both halves share
        // along the cut.
        EXPECT_GT(constraint.target_tangent_u->to_array().dot(target.frame->su), 0.0);
        EXPECT_NEAR(constraint.target_tangent_u->to_array().dot(*target.frame->normal()), 0.0, 1e-9);
    }
}

TEST(ConstraintConfigurationWidget, NoMatchesOnlyWarns)
{
    MessageRecorder messages;
    ConstraintConfigurationWidget widget(nullptr, &kernel());
    widget.show_message = messages.sink();
    widget.set_boundary_matches({});
    EXPECT_EQ(widget.constraint_status_label->text(), "📍 0 boundary matches available");
    QSignalSpy started(&widget, &ConstraintConfigurationWidget::extraction_started);
    widget.extract_constraints();
    // The warning comes before the run begins, so there is no started signal and no progress bar
    // to put away.
    EXPECT_EQ(started.count(), 0);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].title, "No Boundary Matches");
    EXPECT_TRUE(widget.extraction_progress->isHidden());
}

TEST(ConstraintConfigurationWidget, WithoutBindingExtractIsDisabledWithTheReason)
{
    // Built without arguments, the widget has no kernel. Matches still enable it as a whole, and
    // only the extract button stays locked.
    ConstraintConfigurationWidget widget;
    DetectedBoundaryMatch match;
    match.neighbor_surface = 40001;
    widget.set_boundary_matches({match});
    EXPECT_TRUE(widget.isEnabled());
    EXPECT_FALSE(widget.extract_constraints_btn->isEnabled());
    EXPECT_TRUE(widget.constraint_status_label->text().contains("No kernel binding"));
    // A change of level normally resets the status to the extract hint. Here the reason for the
    // locked button must remain visible.
    widget.continuity_combo->setCurrentIndex(0);
    EXPECT_TRUE(widget.constraint_status_label->text().contains("No kernel binding"));
    // Calling the method directly goes past the disabled button, so the method itself also has to
    // cope without a kernel and leave no records.
    widget.extract_constraints();
    EXPECT_TRUE(widget.get_extracted_constraints().empty());
}

} // namespace
