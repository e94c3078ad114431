/*
 * Connects the curvature engine to the VTK visualizer and prints a console summary of each
 * analysis. An analysis call samples the entity first, returns early with a printed reason if the
 * result has failed, and otherwise hands the same shared result to the visualizer and then to the
 * caller. Scale changes and removals go to the visualizer alone, addressed by entity handle, so
 * they never sample the geometry again.
 */
#include "analysis/curvature_comb_manager.h"

#include "support/text_format.h"

#include <iostream>

namespace {

// The member pointer lets one helper read whichever statistic is asked for. Absent statistics read
// as 0.0, so the optional is never dereferenced while empty.
std::string statistic(const CurvatureAnalysisResult& result, double CurvatureStatistics::*field)
{
    return text_format::format_fixed(result.statistics ? (*result.statistics).*field : 0.0, 6);
}

std::string range_text(const CurvatureAnalysisResult& result)
{
    return statistic(result, &CurvatureStatistics::min) + " to " + statistic(result, &CurvatureStatistics::max);
}

// Takes the handle and the reason from the result itself, so curves and surfaces differ only in
// the word passed as kind.
void report_failure(const std::string& kind, const CurvatureAnalysisResult& result)
{
    std::cout << "❌ " << kind << " " << result.entity_handle << ": no curvature data: " << result.error << std::endl;
}

} // namespace

// The kernel goes only to the engine and the renderer only to the visualizer. Both owning pointers
// are const, so neither part can be replaced during the manager's life.
CurvatureCombAnalysisManager::CurvatureCombAnalysisManager(SafeTolvane* kernel, vtkRenderer* renderer)
    : computation_engine(create_curvature_engine(kernel))
    , visualizer(std::make_unique<CurvatureCombVisualizer>(renderer))
{
}

CurvatureAnalysisPtr CurvatureCombAnalysisManager::analyze_and_visualize_curve(int curve_handle, int sample_count,
                                                                               double scale_factor,
                                                                               CombDisplayMode display_mode,
                                                                               CombColorScheme color_scheme)
{
    auto result = computation_engine->analyze_curve_curvature(curve_handle, sample_count,
                                                              SamplingMethod::UNIFORM_PARAMETER, scale_factor);
    // This test has to come before the drawing and the summary, which both expect a result with
    // points.
    if (result->failed()) {
        report_failure("Curve", *result);
        return result;
    }
    const auto& actors = visualizer->visualize_curve_curvature(result, display_mode, color_scheme);
    std::cout << "🔍 Curve " << curve_handle << " curvature analysis complete:\n"
              << "   📊 " << result->points.size() << " sample points\n"
              << "   📈 Curvature range: " << range_text(*result) << "\n"
              << "   🎨 Created " << actors.size() << " VTK actors for visualization\n";
    if (!result->inflection_points.empty()) {
        std::cout << "   ⚠️ " << result->inflection_points.size() << " inflection points found\n";
    }
    // The summary lines end in plain newlines, so one flush here makes the whole block appear at
    // once.
    std::cout.flush();
    return result;
}

CurvatureAnalysisPtr CurvatureCombAnalysisManager::analyze_and_visualize_surface(int surface_handle,
                                                                                 CurvatureType curvature_type,
                                                                                 int u_samples, int v_samples,
                                                                                 double scale_factor,
                                                                                 CombDisplayMode display_mode,
                                                                                 CombColorScheme color_scheme)
{
    auto result = computation_engine->analyze_surface_curvature(surface_handle, curvature_type, u_samples, v_samples,
                                                                scale_factor);
    if (result->failed()) {
        report_failure("Surface", *result);
        return result;
    }
    const auto& actors = visualizer->visualize_surface_curvature(result, display_mode, color_scheme);
    // The point count can be lower than the grid printed beside it: a 20×20 request with 3 skipped
    // samples shows 397 sample points (20×20).
    std::cout << "🔍 Surface " << surface_handle << " curvature analysis complete:\n"
              << "   📊 " << result->points.size() << " sample points (" << u_samples << "×" << v_samples << ")\n"
              << "   📈 " << curvature_type_value(curvature_type) << " range: " << range_text(*result) << "\n"
              << "   🎨 Created " << actors.size() << " VTK actors for visualization\n";
    if (result->skipped_count > 0) {
        std::cout << "   ⚠️ " << result->skipped_count << " grid points without curvature skipped\n";
    }
    std::cout.flush();
    return result;
}

void CurvatureCombAnalysisManager::update_visualization_scale(int entity_handle, double new_scale)
{
    visualizer->update_scale_factor(entity_handle, new_scale);
}

// Only the visualizer is asked to let go; a caller still holding the shared result keeps it alive.
void CurvatureCombAnalysisManager::remove_analysis(int entity_handle)
{
    visualizer->remove_curvature_visualization(entity_handle);
}

void CurvatureCombAnalysisManager::clear_all_analyses()
{
    visualizer->remove_all_visualizations();
}

std::unique_ptr<CurvatureCombAnalysisManager> create_curvature_comb_manager(SafeTolvane* kernel, vtkRenderer* renderer)
{
    return std::make_unique<CurvatureCombAnalysisManager>(kernel, renderer);
}
