// Which tabs of the boundary tool can be used, the hand-over of the best match to Tab 2, and
// what a switch of tab refreshes and says.
#include "boundary_visualization_tool/boundary_visualization_dialog.h"

#include "boundary_visualization_tool/boundary_visualization_tool.h"
#include "boundary_visualization_tool/step_widgets.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <QTabWidget>

#include <array>

namespace {

// Indexed by tab position, as is `guidance` below; both must keep the order of the tabs, and their
// length must match the limit of 4 tested in the functions that read them.
const std::array<const char*, 4> tab_names{"Select & Extract", "Configure", "Optimize", "Apply & Results"};

const std::array<const char*, 4> guidance{
    "💡 Tab 1: Select target surface and neighbor surfaces, then extract boundaries and analyze matches.",
    "💡 Tab 2: Configure G1/G2 constraints using the selected best boundary match from Tab 1.",
    "💡 Tab 3: Configure optimization strategy and validate constraint setup before application.",
    "💡 Tab 4: Apply constraints using Phase 1+2 integration and review results."};

} // namespace

// Opens the tabs without looking at the analysis state. The effect lasts only until
// `update_tab_states` next runs, which sets the same three tabs from the actual state and may
// close them again.
void BoundaryVisualizationDialog::manually_enable_all_tabs()
{
    log_result("\n🔓 Manually enabling all constraint workflow tabs...");
    // Starts at 1 because the first tab is not gated by any of these functions.
    for (int index = 1; index <= 3; ++index) {
        tab_widget->setTabEnabled(index, true);
    }
    log_result("✅ Tab 2: Constraint Configuration - ENABLED");
    log_result("✅ Tab 3: Optimization Settings - ENABLED");
    log_result("✅ Tab 4: Apply & Results - ENABLED");
    log_result("🎯 All tabs are now accessible - you can navigate through the workflow");
}

// Opens only Tab 2; Tabs 3 and 4 are left to `update_tab_states`. The status refresh and
// `best_match_changed` come after the hand-over, whichever branch was taken.
void BoundaryVisualizationDialog::enable_constraint_workflow()
{
    log_result("\n🚀 Boundary analysis complete - Enabling constraint workflow tabs...");
    tab_widget->setTabEnabled(1, true);
    log_result("✅ Tab 2: Advanced Constraint Configuration - ENABLED");
    if (constraint_config_widget != nullptr && constraint_widgets_available()) {
        guarded::run_guarded_void(
            [&] {
                // This return leaves the lambda, not the method: without a target, a neighbour or
                // a best match the hand-over is skipped, but the refresh and the signal below
                // still happen.
                if (!get_selected_target_surface() || get_selected_neighbor_surfaces().empty() ||
                    !best_boundary_match) {
                    return;
                }
                // The widget takes a list, so the single best match is wrapped in a vector of one.
                step_widgets::set_boundary_matches(constraint_config_widget, {*best_boundary_match});
                log_result("✅ Best boundary match passed to constraint widget:");
                log_result("   • " + best_boundary_match->target_type + " ↔ " + best_boundary_match->neighbor_type);
                log_result("   • Distance: " + text_format::format_fixed(best_boundary_match->average_distance, 6));
            },
            [&](const std::string& error) { log_result("⚠️ Error feeding data to constraint widget: " + error); });
    } else {
        refresh_constraint_info();
    }
    refresh_best_match_status();
    emit best_match_changed();
    log_result("📋 Advanced constraint configuration ready with Native API integration");
}

// Each condition includes the one before it, so a later tab is never opened while an earlier one
// is closed. With a best match and both radio buttons present, but neither a tolerance box nor an
// optimisation widget, Tabs 2 and 3 open and Tab 4 stays closed.
void BoundaryVisualizationDialog::update_tab_states()
{
    // Extracted boundaries are enough on their own; a best match is not required.
    const bool analysis_done = best_boundary_match.has_value() || !surface_boundaries.empty();
    // Tab 2 exists in two forms, and either counts: the constraint widget, or the dialog's own
    // pair of G1 and G2 radio buttons.
    const bool configuration_ready =
        analysis_done && ((constraint_widgets_available() && constraint_config_widget != nullptr) ||
                          (g1_radio != nullptr && g2_radio != nullptr));
    // Tab 3 in either form holds the optimisation settings.
    const bool optimisation_configured =
        configuration_ready && (tolerance_spinbox != nullptr || optimization_widget != nullptr);
    guarded::run_guarded_void(
        [&] {
            tab_widget->setTabEnabled(1, analysis_done);
            tab_widget->setTabEnabled(2, configuration_ready);
            tab_widget->setTabEnabled(3, optimisation_configured);
            std::string states;
            for (int index = 0; index < tab_widget->count(); ++index) {
                states += (index > 0 ? " | " : "") + std::string("Tab ") + std::to_string(index + 1) + ": " +
                          (tab_widget->isTabEnabled(index) ? "✅" : "❌");
            }
            log_result("📊 Tab States: " + states);
        },
        [&](const std::string& error) { log_result("⚠️ Error setting tab states: " + error); });
}

// Refreshes what the newly shown tab displays, then logs its guidance. The first tab has nothing
// to refresh and goes straight to the guidance.
void BoundaryVisualizationDialog::on_tab_changed(int index)
{
    // Qt reports -1 when a tab widget has no current tab. Returning here also keeps the index
    // inside `tab_names`.
    if (index < 0 || index >= 4) {
        return;
    }
    log_result("📑 Switched to Tab " + std::to_string(index + 1) + ": " + tab_names[std::size_t(index)]);
    if (index == 1) {
        if (boundary_matches_label != nullptr) {
            refresh_constraint_info();
        } else if (constraint_config_widget != nullptr) {
            log_result("🔄 Refreshing advanced constraint widget with best match data");
        }
    } else if (index == 2) {
        refresh_best_match_status();
        update_readiness_indicators();
    } else if (index == 3) {
        update_readiness_indicators();
    }
    provide_tab_guidance(index);
}

void BoundaryVisualizationDialog::provide_tab_guidance(int tab_index)
{
    // Repeats the range check because this method indexes `guidance` itself and does not rely on
    // its caller.
    if (tab_index >= 0 && tab_index < 4) {
        log_result(guidance[std::size_t(tab_index)]);
    }
}
