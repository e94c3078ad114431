#pragma once

#include "analysis/curvature_computation.h"
#include "analysis/curvature_visualization.h"

#include <memory>

class SafeTolvane;
class vtkRenderer;

// Runs one analysis through the engine, draws it through the visualizer, summarises it on the
// console and hands back the shared result. A result that failed is not drawn: the entity's
// earlier drawing stays as it was.
class CurvatureCombAnalysisManager {
public:
    explicit CurvatureCombAnalysisManager(SafeTolvane* kernel = nullptr, vtkRenderer* renderer = nullptr);

    CurvatureAnalysisPtr analyze_and_visualize_curve(int curve_handle, int sample_count = 100,
                                                     double scale_factor = 1.0,
                                                     CombDisplayMode display_mode = CombDisplayMode::NEEDLES_ONLY,
                                                     CombColorScheme color_scheme = CombColorScheme::RED_BLUE);
    CurvatureAnalysisPtr analyze_and_visualize_surface(
        int surface_handle, CurvatureType curvature_type = CurvatureType::SURFACE_MEAN, int u_samples = 20,
        int v_samples = 20, double scale_factor = 1.0,
        CombDisplayMode display_mode = CombDisplayMode::HEATMAP_SURFACE,
        CombColorScheme color_scheme = CombColorScheme::HEAT);
    void update_visualization_scale(int entity_handle, double new_scale);
    void remove_analysis(int entity_handle);
    void clear_all_analyses();

    const std::unique_ptr<CurvatureComputationEngine> computation_engine;
    const std::unique_ptr<CurvatureCombVisualizer> visualizer;
};

std::unique_ptr<CurvatureCombAnalysisManager> create_curvature_comb_manager(SafeTolvane* kernel = nullptr,
                                                                            vtkRenderer* renderer = nullptr);
