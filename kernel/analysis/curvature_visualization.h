#pragma once

// Display data for the curvature of a surface and for the continuity analyser's results:
// colours through one of four colour maps, curvature combs over a parameter grid and along one
// boundary, Gaussian and mean curvature heat maps, red/green highlights of G0, G1 and G2 results
// at their boundary samples, and curvature statistics. Grids span the surface's own parameter
// domain. A comb tooth stands along the unit normal with length |mean curvature| × comb scale
// (scale / R on a sphere of radius R). Nothing is drawn here.

#include "analysis/continuity_analyzer.h"

#include <vector>

namespace orn::analysis {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;

struct Color {
    Color() = default;
    Color(double red, double green, double blue, double alpha) : r(red), g(green), b(blue), a(alpha) {}
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 1.0;
};

struct CurvatureComb {
    Point3D position;
    Vector3D comb_vector; // tip at position + comb_vector
    double curvature = 0.0; // the mean curvature the tooth shows (signed against the normal)
    Color color;
};

struct VisualizationData {
    std::vector<Point3D> points;
    std::vector<Vector3D> vectors;
    std::vector<Color> colors;
    std::vector<double> values;

    void clear();
};

// Stored unchecked; a value outside the four maps colours with the rainbow map.
enum ColorMapType : int { RAINBOW = 0, HEAT = 1, BLUE_RED = 2, GRAYSCALE = 3 };

class CurvatureVisualization {
public:
    struct CurvatureStatistics {
        double min_gaussian = 0.0;
        double max_gaussian = 0.0;
        double avg_gaussian = 0.0;
        double min_mean = 0.0;
        double max_mean = 0.0;
        double avg_mean = 0.0;
        int sample_count = 0;
    };

    void set_comb_scale(double scale); // at least 0.1
    void set_color_map_type(ColorMapType type) { color_map_type_ = type; }
    double comb_scale() const { return comb_scale_; }

    // Every result is empty (statistics zero) for a missing (null) surface or fewer than two
    // samples in a direction; u_samples × v_samples entries, u in the outer loop, otherwise.
    std::vector<CurvatureComb> render_curvature_combs(const orn::geometry::Surface* surface, int u_samples,
                                                      int v_samples) const;
    std::vector<CurvatureComb> render_boundary_curvature_combs(const orn::geometry::Surface* surface,
                                                               const BoundaryEdge& edge) const;
    VisualizationData render_gaussian_curvature_heatmap(const orn::geometry::Surface* surface, int u_samples,
                                                        int v_samples) const;
    VisualizationData render_mean_curvature_heatmap(const orn::geometry::Surface* surface, int u_samples,
                                                    int v_samples) const;
    // Green for a value at or below the result's tolerance, red above, at the boundary samples.
    VisualizationData highlight_g0_gaps(const G0Result& result) const;
    VisualizationData highlight_g1_discontinuities(const G1Result& result) const;
    VisualizationData highlight_g2_discontinuities(const G2Result& result) const;
    CurvatureStatistics analyze_surface_curvature(const orn::geometry::Surface* surface, int u_samples,
                                                  int v_samples) const;

    // The colour of value between minimum and maximum (clamped); grey when the range is empty.
    Color map_value_to_color(double value, double minimum, double maximum) const;

private:
    // One surface sample: point, unit normal, Gaussian and mean curvature.
    struct Sample {
        Point3D point;
        Vector3D normal;
        double gaussian = 0.0;
        double mean = 0.0;
    };
    static std::vector<Sample> sample_grid(const orn::geometry::Surface* surface, int u_samples, int v_samples);
    CurvatureComb comb_at(const Sample& sample) const;
    VisualizationData heatmap(const std::vector<Sample>& samples, double Sample::*value) const;

    double comb_scale_ = 1.0;
    ColorMapType color_map_type_ = RAINBOW;
};

} // namespace orn::analysis
