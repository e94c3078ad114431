/*
 * Drives a solver settings panel through its own child controls: a test moves a slider, combo box
 * or check box, or hands over constraints, and reads back labels, spin boxes, indicators and the
 * reported parameters. One helper builds the constraint lists, because both their length and their
 * share of G2 entries feed the estimates. Signal spies count emissions, so a change that must stay
 * silent is checked as strictly as one that must be announced. What the controls show and what the
 * getters return have to agree after a change.
 */
#include "constraint_system/frontend/ui_components/optimization_settings_widget.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QTextEdit>

namespace {

using namespace constraint_system;

// The first g2_count entries are G2 and the rest G1: constraints_of(40, 20) is an even mix, and a
// g2_count of 0 leaves G1 only.
std::vector<G1G2Constraint> constraints_of(int count, int g2_count)
{
    std::vector<G1G2Constraint> made;
    for (int i = 0; i < count; ++i) {
        G1G2Constraint constraint({static_cast<double>(i), 0.0, 0.0});
        constraint.level = i < g2_count ? ConstraintLevel::G2 : ConstraintLevel::G1;
        made.push_back(constraint);
    }
    return made;
}

TEST(OptimizationSettingsWidget, StartsDisabledWithTheRecordsDefaults)
{
    OptimizationSettingsWidget widget;
    // The spy is attached after construction, so anything emitted by the constructor is not
    // counted.
    QSignalSpy changed(&widget, &OptimizationSettingsWidget::settings_changed);
    EXPECT_FALSE(widget.isEnabled());
    EXPECT_EQ(widget.solver_method_combo->currentText(), "L-BFGS (Recommended)");
    EXPECT_EQ(widget.speed_indicator->value(), 90);
    EXPECT_EQ(widget.accuracy_indicator->value(), 95);
    EXPECT_EQ(widget.memory_indicator->value(), 60);
    // text() includes the suffix and the fixed decimals, so the display format is checked too. The
    // slider stands at 3 here while the iterations are 100, not the 500 of that preset: a preset
    // takes effect only once the slider moves.
    EXPECT_EQ(widget.max_iterations_spin->text(), "100 iterations");
    EXPECT_EQ(widget.tolerance_spin->text(), "0.00000100");
    EXPECT_EQ(widget.gradient_tolerance_spin->text(), "0.00000001");
    EXPECT_EQ(widget.performance_quality_slider->value(), 3);
    EXPECT_FALSE(widget.advanced_group->isChecked());
    // Settings the solver never reads stay in view, disabled, and say so; opening the advanced
    // group does not wake them.
    widget.setEnabled(true);
    // An unchecked group box disables its children, as does a disabled parent. Both must be opened
    // here, or the checks below would pass without showing that the settings themselves are inert.
    widget.advanced_group->setChecked(true);
    for (QWidget* inert : std::initializer_list<QWidget*>{
             widget.early_stopping_check, widget.parallel_processing_check, widget.thread_count_spin,
             widget.line_search_steps_spin, widget.lbfgs_memory_spin, widget.constraint_scaling_check,
             widget.debug_output_check}) {
        EXPECT_FALSE(inert->isEnabled()) << inert->metaObject()->className();
        EXPECT_EQ(inert->toolTip(), "No effect: the constraint solver does not read this setting");
        bool told = false;
        // The explanation must be readable without hovering, so some label under the same parent
        // has to carry exactly the tooltip's text.
        for (const QLabel* label : inert->parentWidget()->findChildren<QLabel*>()) {
            told = told || label->text() == inert->toolTip();
        }
        EXPECT_TRUE(told) << inert->metaObject()->className();
    }
    EXPECT_TRUE(widget.max_iterations_spin->isEnabled());
    widget.advanced_group->setChecked(false);
    widget.setEnabled(false);
    EXPECT_EQ(widget.complexity_label->text(), "--");
    EXPECT_EQ(widget.estimated_time_label->text(), "-- seconds");
    EXPECT_FALSE(widget.get_settings().has_value());
    // Enabling the panel and toggling the advanced group are not changes of a setting.
    EXPECT_EQ(changed.count(), 0);
}

TEST(OptimizationSettingsWidget, ComplexityAndTimeEstimates)
{
    struct Case {
        int count;
        int g2;
        int quality;
        int method_index;
        int bar;
        const char* band;
        const char* time;
    };
    // The bars fit half the count plus 20 times the G2 share, capped at 100: 40 constraints with
    // 20 at G2 give 20 + 10 = 30. At quality 3 with method 0 the time is 10 ms per constraint, and
    // the unit becomes seconds from 1.0 second on. The last two cases vary quality and method,
    // which scale that time.
    for (const Case& c : {Case{10, 0, 3, 0, 5, "Low", "100 ms"}, Case{40, 20, 3, 0, 30, "Medium", "400 ms"},
                          Case{100, 100, 3, 0, 70, "High", "1.0 seconds"}, Case{250, 0, 3, 0, 100, "High", "2.5 seconds"},
                          Case{2000, 0, 5, 3, 100, "High", "1.7 minutes"}, Case{1, 0, 1, 2, 0, "Low", "3 ms"}}) {
        // A fresh widget for each case keeps the previous quality and method out of the next
        // estimate.
        OptimizationSettingsWidget widget;
        widget.performance_quality_slider->setValue(c.quality);
        widget.solver_method_combo->setCurrentIndex(c.method_index);
        widget.set_constraints(constraints_of(c.count, c.g2));
        EXPECT_EQ(widget.complexity_progress->value(), c.bar) << c.count;
        EXPECT_EQ(widget.complexity_label->text(), c.band) << c.count;
        EXPECT_EQ(widget.estimated_time_label->text(), c.time) << c.count;
    }
    OptimizationSettingsWidget widget;
    // An empty list is not the same as none given: the panel becomes enabled and says so in words
    // instead of showing "--", yet it stays invalid.
    widget.set_constraints({});
    EXPECT_TRUE(widget.isEnabled());
    EXPECT_EQ(widget.complexity_label->text(), "No constraints");
    EXPECT_EQ(widget.settings_summary->toPlainText(), "No constraints available for optimization.");
    EXPECT_FALSE(widget.is_valid());
}

TEST(OptimizationSettingsWidget, QualityPresets)
{
    struct Preset {
        int level;
        int iterations;
        double tolerance;
        const char* description;
    };
    OptimizationSettingsWidget widget;
    widget.set_constraints(constraints_of(10, 0));
    // Level 3 comes last because the slider starts there: setValue with the current value emits no
    // change, so its preset would not be applied. Arriving from 5 applies it and leaves the 500
    // iterations and 1e-6 that the summary below expects.
    for (const Preset& p : {Preset{1, 100, 1e-4, "Fastest: Quick results with basic accuracy"},
                            Preset{2, 300, 1e-5, "Fast: Good balance favoring speed"},
                            Preset{4, 1000, 1e-7, "Quality: Higher accuracy with longer computation"},
                            Preset{5, 2000, 1e-8, "Best: Maximum accuracy regardless of time"},
                            Preset{3, 500, 1e-6, "Balanced: Good compromise between speed and accuracy"}}) {
        widget.performance_quality_slider->setValue(p.level);
        EXPECT_EQ(widget.max_iterations_spin->value(), p.iterations);
        // The spin box rounds to its eight decimals, so the 1e-8 of level 5 is the smallest step
        // it can hold.
        EXPECT_DOUBLE_EQ(widget.tolerance_spin->value(), p.tolerance);
        EXPECT_EQ(widget.quality_description->text(), p.description);
        EXPECT_EQ(widget.get_optimization_parameters().max_iterations, p.iterations);
        EXPECT_EQ(widget.get_settings()->quality_level, p.level);
    }
    EXPECT_EQ(widget.settings_summary->toPlainText(),
              "Optimization Configuration:\n• Method: L-BFGS (Recommended)\n• Quality Level: 3/5\n"
              "• Constraints: 10\n• Max Iterations: 500\n• Tolerance: 1.00e-06\n• Parallel: No");

    ConstraintConfiguration config;
    // One constraint above 100 lowers the quality to 2, yet the iterations end at 500 rather than
    // at that preset's 300. With exactly 100, the G2 level raises the quality to 4 and the
    // preset's own values stand.
    config.constraint_count = 101;
    widget.update_for_constraints(config);
    EXPECT_EQ(widget.performance_quality_slider->value(), 2);
    EXPECT_EQ(widget.max_iterations_spin->value(), 500);
    config.constraint_count = 100;
    config.continuity_level = ConstraintLevel::G2;
    widget.update_for_constraints(config);
    EXPECT_EQ(widget.performance_quality_slider->value(), 4);
    EXPECT_EQ(widget.max_iterations_spin->value(), 1000);
    EXPECT_DOUBLE_EQ(widget.tolerance_spin->value(), 1e-7);
}

TEST(OptimizationSettingsWidget, MethodChangeUpdatesCharacteristics)
{
    OptimizationSettingsWidget widget;
    widget.set_constraints(constraints_of(10, 0));
    const QString time_before = widget.estimated_time_label->text();
    QSignalSpy settings(&widget, &OptimizationSettingsWidget::settings_changed);
    QSignalSpy method(&widget, &OptimizationSettingsWidget::solver_method_changed);
    QSignalSpy parameters(&widget, &OptimizationSettingsWidget::parameters_updated);
    widget.solver_method_combo->setCurrentIndex(1);
    EXPECT_EQ(widget.speed_indicator->value(), 75);
    EXPECT_EQ(widget.accuracy_indicator->value(), 85);
    EXPECT_EQ(widget.memory_indicator->value(), 40);
    EXPECT_FALSE(widget.lbfgs_memory_spin->isEnabled());
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(method.count(), 1);
    // Choosing a method emits settings_changed and solver_method_changed only; parameters_updated
    // is left to controls such as the parallel check box below.
    EXPECT_EQ(parameters.count(), 0);
    EXPECT_EQ(widget.get_optimization_parameters().solver_method, SolverMethod::CONJUGATE_GRADIENT);
    // Only solver_method follows the combo box; method keeps LBFGS, so code reading the parameters
    // must know which of the two it takes.
    EXPECT_EQ(widget.get_optimization_parameters().method, SolverMethod::LBFGS);
    // The estimate is not recomputed by a method change alone; it keeps the value it had once the
    // constraints were set.
    EXPECT_EQ(widget.estimated_time_label->text(), time_before);
    EXPECT_EQ(OptimizationSettingsWidget::get_method_description(std::nullopt), "No description available.");

    // setChecked also works on a disabled box, since disabling blocks only user input. The value
    // is therefore still stored and announced.
    widget.parallel_processing_check->setChecked(true);
    EXPECT_FALSE(widget.thread_count_spin->isEnabled()) << "the thread count has no effect either way";
    EXPECT_TRUE(widget.get_optimization_parameters().use_parallel_processing);
    EXPECT_EQ(parameters.count(), 1);
}

} // namespace
