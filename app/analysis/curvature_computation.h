#pragma once

#include "analysis/curvature_backend_fallback.h"

#include <Eigen/Core>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SafeTolvane;

// The records of a curvature analysis and the engine that samples curves and surfaces into them.

enum class CurvatureType {
    CURVE_CURVATURE,
    SURFACE_GAUSSIAN,
    SURFACE_MEAN,
    SURFACE_PRINCIPAL_MIN,
    SURFACE_PRINCIPAL_MAX,
    SURFACE_U_DIRECTION,
    SURFACE_V_DIRECTION,
};

enum class SamplingMethod { UNIFORM_PARAMETER, UNIFORM_ARC_LENGTH, ADAPTIVE };

// "curve_curvature", "surface_mean", ...
std::string_view curvature_type_value(CurvatureType type);
std::string_view sampling_method_value(SamplingMethod method);

// Where a sample was taken: the curve parameter in u, or the pair (u, v) on a surface.
struct CurvatureParameter {
    double u = 0.0;
    std::optional<double> v;
};

struct CurvaturePoint {
    CurvatureParameter parameter;
    Eigen::Vector3d position;
    double curvature;
    Eigen::Vector3d normal;
    Eigen::Vector3d tangent;
    // normal * |curvature| * the result's scale factor * its comb gain.
    Eigen::Vector3d comb_vector;
    // 1 / curvature with its sign; +infinity for zero curvature.
    double radius;
};

// Over the curvature values of the points; absent when there are none. A value that is not a
// number makes every entry not a number.
struct CurvatureStatistics {
    double min = 0.0;
    double max = 0.0;
    double mean = 0.0;
    double std_dev = 0.0;
    double median = 0.0;
    double range = 0.0;
};

// One analysis of one entity. Shared, not copied: the visualizer, the manager's caller and the
// dialog hold the same object, and a rescale changes its comb vectors and scale in place.
struct CurvatureAnalysisResult {
    int entity_handle = 0;
    // "curve" or "surface": the kind of analysis.
    std::string entity_type;
    CurvatureType curvature_type = CurvatureType::CURVE_CURVATURE;
    SamplingMethod sampling_method = SamplingMethod::UNIFORM_PARAMETER;
    int sample_count = 0;
    std::vector<CurvaturePoint> points;
    std::optional<CurvatureStatistics> statistics;
    // Positions among the requested samples, ascending; used only below sample_count.
    std::vector<int> inflection_points;
    double scale_factor = 1.0;
    // The length of a tooth of curvature 1 at scale 1 (a length squared): the square of a quarter
    // of the diagonal of the samples' box, so that the comb of an entity looks alike at every size.
    double comb_gain = 1.0;
    // Requested samples that gave no point (a degenerate point, parallel tangents).
    int skipped_count = 0;
    // Why the analysis yielded no point at all; empty for a result with points.
    std::string error;

    bool failed() const { return !error.empty(); }
};

using CurvatureAnalysisPtr = std::shared_ptr<CurvatureAnalysisResult>;

class CurvatureComputationEngine {
public:
    explicit CurvatureComputationEngine(SafeTolvane* kernel = nullptr);

    CurvatureAnalysisPtr analyze_curve_curvature(int curve_handle, std::optional<int> sample_count = std::nullopt,
                                                 SamplingMethod sampling_method = SamplingMethod::UNIFORM_PARAMETER,
                                                 double scale_factor = 1.0) const;
    CurvatureAnalysisPtr analyze_surface_curvature(int surface_handle, CurvatureType curvature_type,
                                                   int u_samples = 20, int v_samples = 20,
                                                   double scale_factor = 1.0) const;

    // count values evenly from start to end, both included (the end exactly); one value is start.
    // Every sampling method samples the curve parameter evenly.
    static std::vector<double> _generate_curve_parameters(double start, double end, int count,
                                                          SamplingMethod method = SamplingMethod::UNIFORM_PARAMETER);
    static std::optional<CurvatureStatistics> _compute_statistics(const std::vector<double>& curvatures);
    // One representative per group of nearby raw inflections: the member with the largest change
    // of |curvature| across it.
    static std::vector<int> _filter_inflection_points(const std::vector<CurvaturePoint>& points,
                                                      std::vector<int> raw_inflection_points);

    int default_sample_count = 100;
    std::unique_ptr<CurvatureBackendFallback> backend_fallback;

private:
    static CurvaturePoint make_point(CurvatureParameter parameter, const Eigen::Vector3d& position, double curvature,
                                     const Eigen::Vector3d& normal, const Eigen::Vector3d& tangent,
                                     double scale_factor);
};

std::unique_ptr<CurvatureComputationEngine> create_curvature_engine(SafeTolvane* kernel = nullptr);
CurvatureAnalysisPtr analyze_curve_curvature(int curve_handle, SafeTolvane* kernel = nullptr,
                                             std::optional<int> sample_count = std::nullopt,
                                             SamplingMethod sampling_method = SamplingMethod::UNIFORM_PARAMETER,
                                             double scale_factor = 1.0);
CurvatureAnalysisPtr analyze_surface_curvature(int surface_handle, CurvatureType curvature_type,
                                               SafeTolvane* kernel = nullptr, int u_samples = 20, int v_samples = 20,
                                               double scale_factor = 1.0);
