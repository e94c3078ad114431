#pragma once

#include "constraint_system/data/constraint_types.h"
#include "core/json.h"

#include <vector>

class BoundaryVisualizationDialog;
class QWidget;
struct DetectedBoundaryMatch;

// The boundary tool's view of the constraint system's step widgets: it makes them for the
// dialog (connected to its receivers) and asks them what they hold. A maker returns null when
// the widget is not part of the build; a widget that fails while being made throws, and the
// dialog then builds its own form.
namespace step_widgets {

// Tab 2: the configuration step, connected to on_constraint_config_changed and
// on_constraints_extracted.
QWidget* make_configuration_widget(BoundaryVisualizationDialog& dialog);
void set_boundary_matches(QWidget* configuration_widget, const std::vector<DetectedBoundaryMatch>& matches);
// The widget's configuration ("continuity_level", "samples_per_boundary", ...).
Json configuration_of(QWidget* configuration_widget);
std::vector<constraint_system::G1G2Constraint> extracted_constraints_of(QWidget* configuration_widget);

// Tab 3: the optimisation-settings step, connected to on_optimization_settings_changed and
// on_solver_method_changed.
QWidget* make_optimization_widget(BoundaryVisualizationDialog& dialog);
// Tab 4: the results step, connected to on_results_analyzed and on_recovery_requested.
QWidget* make_results_widget(BoundaryVisualizationDialog& dialog);
// Shows one application's results mapping in the results widget.
void show_results(QWidget* results_widget, const Json& results);

} // namespace step_widgets
