#include "boundary_visualization_tool/step_widgets.h"

#include "boundary_visualization_tool/boundary_visualization_dialog.h"

namespace step_widgets {

QWidget* make_configuration_widget(BoundaryVisualizationDialog&) { return nullptr; }

void set_boundary_matches(QWidget*, const std::vector<DetectedBoundaryMatch>&) {}

Json configuration_of(QWidget*) { return Json::object(); }

std::vector<constraint_system::G1G2Constraint> extracted_constraints_of(QWidget*) { return {}; }

QWidget* make_optimization_widget(BoundaryVisualizationDialog&) { return nullptr; }

QWidget* make_results_widget(BoundaryVisualizationDialog&) { return nullptr; }

void show_results(QWidget*, const Json&) {}

} // namespace step_widgets
