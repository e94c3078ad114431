// What the dialog does with the notifications of the constraint system's step widgets.
#include "boundary_visualization_tool/boundary_visualization_dialog.h"

#include "boundary_visualization_tool/step_widgets.h"
#include "support/guarded.h"
#include "support/text_format.h"

#include <QMessageBox>
#include <QTabWidget>

namespace {

using text_format::format_value;

// A payload counts as valid only when it is an object whose "valid" entry is a real boolean true.
// The type test comes before the conversion to bool, so {"valid": "yes"} or {"valid": 1} simply
// gives false and is not converted; a missing entry gives false too.
bool marked_valid(const Json& payload)
{
    return payload.is_object() && payload.value("valid", Json(false)).is_boolean() &&
           payload.value("valid", false);
}

} // namespace

// Unlocks the Optimize tab once the configuration says it is valid. An invalid one leaves the tab
// as it is: a tab that was enabled earlier is not locked again here.
void BoundaryVisualizationDialog::on_constraint_config_changed(const Json& config_data)
{
    log_result("⚙️ Constraint configuration changed");
    // Covers both a null payload and an empty object or array, which would add nothing to the log.
    if (config_data.is_null() || config_data.empty()) {
        return;
    }
    log_result("📋 Configuration: " + format_value(config_data));
    guarded::run_guarded_void(
        [&] {
            if (marked_valid(config_data)) {
                // Tab indices count from zero, so index 2 is the tab labelled "3. Optimize". The
                // number depends on the order in which the tabs were added.
                tab_widget->setTabEnabled(2, true);
                log_result("✅ Constraint configuration valid - Tab 3 (Optimize) enabled");
            }
        },
        [&](const std::string& error) { log_result("⚠️ Error in constraint config callback: " + error); });
}

// Takes over a new set of constraints, passes it to the settings widget and opens the last two
// tabs together, so Tab 4 can be reached without a valid settings notification from Tab 3.
void BoundaryVisualizationDialog::on_constraints_extracted(
    const std::vector<constraint_system::G1G2Constraint>& extracted_data)
{
    log_result("🎯 Constraints extracted from backend Native API");
    // An empty result changes nothing: constraints kept from an earlier extraction stay, and no
    // tab is unlocked.
    if (extracted_data.empty()) {
        return;
    }
    log_result("📊 Extracted " + std::to_string(extracted_data.size()) + " total constraints (list format)");
    extracted_constraints = extracted_data;
    // The pointer is null when Tab 3 was built from the dialog's own form, which has no place for
    // the constraints.
    if (optimization_widget != nullptr) {
        step_widgets::set_constraints(optimization_widget, extracted_data);
    }
    tab_widget->setTabEnabled(2, true);
    log_result("✅ Constraints extracted - Tab 3 (Optimize) enabled");
    tab_widget->setTabEnabled(3, true);
    log_result("✅ Constraints ready - Tab 4 (Apply & Results) enabled");
}

void BoundaryVisualizationDialog::on_constraint_preview_requested(const Json& preview_data)
{
    log_result("🔍 Constraint preview requested from Native API backend");
    // The items are read by position below, so anything but a filled array ends here.
    if (!preview_data.is_array() || preview_data.empty()) {
        return;
    }
    log_result("📋 Preview data: " + std::to_string(preview_data.size()) + " constraint items");
    // At most five items are listed, to keep the log short: for 7 items the line above reports 7
    // and the loop prints the first 5; for 3 it prints all 3.
    for (std::size_t i = 0; i < std::min<std::size_t>(5, preview_data.size()); ++i) {
        const Json& item = preview_data[i];
        // The defaults are Json values, so an entry may be a number or a string and format_value
        // renders either. The lookups by key need each item to be an object.
        log_result("   • " + format_value(item.value("type", Json("Unknown"))) + " constraint on Surface " +
                   format_value(item.value("surface_id", Json("N/A"))) + ", Boundary " +
                   format_value(item.value("boundary_id", Json("N/A"))));
    }
}

// The settings are logged whether valid or not; only a payload that marked_valid accepts opens Tab
// 4, at index 3.
void BoundaryVisualizationDialog::on_optimization_settings_changed(const Json& settings)
{
    log_result("⚙️ Optimization settings updated: " + format_value(settings));
    if (marked_valid(settings)) {
        tab_widget->setTabEnabled(3, true);
        log_result("✅ Optimization configured - Tab 4 (Apply & Results) enabled");
    }
}

// Only logs. The method is not stored here, because chosen_solver_parameters asks the settings
// widget for it when it is needed.
void BoundaryVisualizationDialog::on_solver_method_changed(constraint_system::SolverMethod method)
{
    log_result("🔧 Solver method changed to: " + constraint_system::to_text(method));
}

void BoundaryVisualizationDialog::on_results_analyzed(const Json& analysis)
{
    log_result("📊 Results analysis complete: " + format_value(analysis));
}

void BoundaryVisualizationDialog::on_recovery_requested(const std::string& recovery_method)
{
    log_result("🔄 Recovery requested: " + recovery_method);
    // Each recovery leads to the tab where it is made; nothing is applied until Apply is pressed.
    if (recovery_method == "modify_selection") {
        // Switching the page is all this branch does besides logging; the other two known
        // recoveries also open a box.
        tab_widget->setCurrentIndex(0);
        log_result("💡 Choose other surfaces or extract and match the boundaries again, then apply.");
    } else if (recovery_method == "alternative_method" || recovery_method == "retry_relaxed") {
        tab_widget->setCurrentIndex(2);
        const std::string advice =
            recovery_method == "alternative_method"
                ? "Nothing was run again: choose another solver here. It drives the constraint system's pipeline, "
                  "which runs when Tab 2 holds no extracted constraints; then press Apply again."
                : "Nothing was run again: relax the tolerance or the weights here. The constraint system's pipeline "
                  "already ends with the constraints at half weight when the exact solution fails; it runs when "
                  "Tab 2 holds no extracted constraints. Then press Apply again.";
        log_result("💡 " + advice);
        // The button only leads to the settings: the box says so, so that nobody waits for a run.
        QMessageBox::information(this, "Recovery", QString::fromStdString(advice));
    } else {
        // An unknown name leaves the current tab where it is and is reported to the user.
        QMessageBox::information(this, "Recovery",
                                 QString::fromStdString("Unknown recovery method '" + recovery_method + "'."));
    }
}

// Reports the change without touching the tabs, unlike the two other configuration handlers.
void BoundaryVisualizationDialog::on_constraint_config_changed_basic(const Json& config)
{
    guarded::run_guarded_void(
        [&] {
            // An object is reduced to its "level" entry, or "unknown" without one; any other
            // payload is logged whole, since it has no keys to look up.
            log_result("🔧 Constraint configuration updated: " +
                       (config.is_object() ? format_value(config.value("level", Json("unknown"))) : format_value(config)));
            log_result("📋 Constraint configuration change registered");
        },
        [&](const std::string& error) { log_result("⚠️ Error in basic constraint config callback: " + error); });
}

// Has no early return for an empty payload: that is logged as well, and then fails the
// marked_valid test, so the tab stays as it was.
void BoundaryVisualizationDialog::on_constraint_config_changed_legacy(const Json& config)
{
    log_result("⚙️ Constraint configuration updated: " + format_value(config));
    guarded::run_guarded_void(
        [&] {
            if (marked_valid(config)) {
                tab_widget->setTabEnabled(2, true);
                log_result("✅ Configuration valid - Tab 3 (Optimize) enabled");
            }
        },
        [&](const std::string& error) { log_result("⚠️ Error in legacy constraint config callback: " + error); });
}
