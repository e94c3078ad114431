#pragma once

#include "support/constraint_types.h"
#include "support/json.h"

#include <vector>

class BoundaryVisualizationDialog;
class QWidget;
struct ApplicationRecord;
struct DetectedBoundaryMatch;

// The boundary tool's view of the constraint system's step widgets: it makes them for the
// dialog, connected to its receivers, and asks them what they hold. A maker returns null when
// the widget is not offered; a widget that fails while being made throws, and the dialog then
// builds its own form.
namespace step_widgets {

// Which step widgets the tool takes. All three are part of the build; tests switch them off to
// reach the dialog's own forms.
struct Offer {
    bool configuration = true;
    bool optimization = true;
    bool results = true;
};
Offer& offered();

// Tab 2: the configuration step, connected to on_constraint_config_changed and
// on_constraints_extracted.
QWidget* make_configuration_widget(BoundaryVisualizationDialog& dialog);
void set_boundary_matches(QWidget* configuration_widget, const std::vector<DetectedBoundaryMatch>& matches);
// The widget's configuration: "continuity_level" (the level's value, 1 or 2),
// "samples_per_boundary", "extract_twist", "adaptive_sampling", "smoothing_factor",
// "global_weight", "weight_falloff", "constraint_count".
Json configuration_of(QWidget* configuration_widget);
std::vector<constraint_system::G1G2Constraint> extracted_constraints_of(QWidget* configuration_widget);

// Tab 3: the optimisation-settings step, connected to on_optimization_settings_changed and
// on_solver_method_changed.
QWidget* make_optimization_widget(BoundaryVisualizationDialog& dialog);
// Hands the extracted constraints to the settings step, which sizes its estimate by them.
void set_constraints(QWidget* optimization_widget, const std::vector<constraint_system::G1G2Constraint>& constraints);
constraint_system::SolverParameters solver_parameters_of(QWidget* optimization_widget);

// Tab 4: the results step, connected to on_results_analyzed and on_recovery_requested; its export
// requests export the results text.
QWidget* make_results_widget(BoundaryVisualizationDialog& dialog);
void show_results(QWidget* results_widget, const ApplicationRecord& record);

} // namespace step_widgets
