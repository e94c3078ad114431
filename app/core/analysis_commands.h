#pragma once

#include "analysis/zebra_stripe_analysis_manager.h"
#include "support/json.h"

class ActionDispatcher;
class VellaroApplication;

// The application's Analyze-menu, Measure and Tools commands of the curvature analysis: the
// curvature comb dialog, the windows of neighbouring components (through analysis_tools) and the
// commands that are not built yet, which say so and report failure.
namespace analysis_commands {

void register_analysis_commands(ActionDispatcher& dispatcher, VellaroApplication& app);

bool analyze_curvature_comb(VellaroApplication& app);
bool analyze_zebra_stripes(VellaroApplication& app);
bool show_boundary_visualization(VellaroApplication& app);
bool show_performance_monitor(VellaroApplication& app);

// Reports the result of a G1/G2 constraint application ("success", "surface_handle",
// "constraint_info" with "level" and "boundary_matches", "error") and redraws the view.
void handle_constraint_application(VellaroApplication& app, const Json& constraint_result);

// The application's view, registry, user log and model-tree selection, for a zebra-stripe analysis.
ZebraStripeAnalysisManager::Parts zebra_analysis_parts(VellaroApplication& app);
// Makes Analyze > Zebra Stripe Analysis open the application's one zebra-stripe analysis.
void register_zebra_stripe_analysis();

} // namespace analysis_commands
