#pragma once

// The step widgets of the constraint workflow, in workflow order: Step 1 select surfaces, Step 2
// boundary detection, Step 3 configure constraints (the boundary tool's "2. Configure" tab),
// Step 4 optimisation settings, Step 5 results.
#include "constraint_system/frontend/ui_components/surface_selection_widget.h"
#include "constraint_system/frontend/ui_components/boundary_detection_widget.h"
#include "constraint_system/frontend/ui_components/constraint_configuration_widget.h"
#include "constraint_system/frontend/ui_components/optimization_settings_widget.h"
#include "constraint_system/frontend/ui_components/results_display_widget.h"
