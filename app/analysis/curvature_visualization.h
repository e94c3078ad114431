#pragma once

#include "analysis/curvature_computation.h"

#include <vtkSmartPointer.h>

#include <array>
#include <map>
#include <optional>
#include <vector>

class vtkActor;
class vtkRenderer;

// Curvature combs, curvature-coloured curves, inflection markers, surface needles and curvature
// point clouds as VTK actors, kept per entity so that they can be redrawn at another scale or
// taken away. Nothing here renders the view: the caller does after each call.

enum class CombDisplayMode { NEEDLES_ONLY, CURVE_COLORED, COMBINED, HEATMAP_SURFACE };
enum class CombColorScheme { RED_BLUE, RAINBOW, HEAT, GRAYSCALE };

using ActorList = std::vector<vtkSmartPointer<vtkActor>>;
using RgbColor = std::array<int, 3>;

class CurvatureCombVisualizer {
public:
    explicit CurvatureCombVisualizer(vtkRenderer* renderer = nullptr);

    // Replaces the entity's earlier drawing; returns the actors now stored for it. A result that
    // failed draws nothing (an empty list is stored).
    const ActorList& visualize_curve_curvature(const CurvatureAnalysisPtr& analysis_result,
                                               std::optional<CombDisplayMode> display_mode = std::nullopt,
                                               std::optional<CombColorScheme> color_scheme = std::nullopt,
                                               std::optional<double> comb_width = std::nullopt);
    // HEATMAP_SURFACE draws the coloured point cloud, every other mode the needles.
    const ActorList& visualize_surface_curvature(const CurvatureAnalysisPtr& analysis_result,
                                                 CombDisplayMode display_mode = CombDisplayMode::HEATMAP_SURFACE,
                                                 std::optional<CombColorScheme> color_scheme = std::nullopt);

    // Multiplies the stored comb vectors by new / old scale and redraws the entity with the
    // display mode, colour scheme and width it was drawn with. Unknown handles change nothing; a
    // scale that is not positive is refused with std::invalid_argument before anything changes.
    void update_scale_factor(int entity_handle, double new_scale);
    void remove_curvature_visualization(int entity_handle);
    void remove_all_visualizations();

    ActorList _create_curve_comb_needles(const CurvatureAnalysisResult& analysis, CombColorScheme color_scheme,
                                         double line_width) const;
    vtkSmartPointer<vtkActor> _create_colored_curve(const CurvatureAnalysisResult& analysis,
                                                    CombColorScheme color_scheme) const;
    ActorList _create_inflection_markers(const CurvatureAnalysisResult& analysis) const;
    vtkSmartPointer<vtkActor> _create_curvature_heatmap_surface(const CurvatureAnalysisResult& analysis,
                                                                CombColorScheme color_scheme) const;
    ActorList _create_surface_comb_needles(const CurvatureAnalysisResult& analysis, CombColorScheme color_scheme) const;
    static RgbColor _curvature_to_color(double curvature, CombColorScheme color_scheme);

    // How an entity was drawn, so that a rescale draws it the same way.
    struct DrawStyle {
        CombDisplayMode display_mode;
        CombColorScheme color_scheme;
        double comb_width;
    };

    vtkRenderer* const renderer;
    std::map<int, ActorList> comb_actors;
    std::map<int, CurvatureAnalysisPtr> active_analyses;
    std::map<int, DrawStyle> draw_styles;
    CombDisplayMode default_display_mode = CombDisplayMode::NEEDLES_ONLY;
    CombColorScheme default_color_scheme = CombColorScheme::RED_BLUE;
    double default_comb_width = 2.0;
    bool show_inflection_points = true;

private:
    const ActorList& store(const CurvatureAnalysisPtr& analysis, ActorList actors, DrawStyle style);
};
