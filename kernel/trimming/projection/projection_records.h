#pragma once

// The vocabulary of projecting curves and points onto surfaces: keywords, parameters and the
// records that carry results.

#include "foundation/point.h"
#include "foundation/vector3d.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orn::geometry {
class Curve;
class CurveOnSurface;
} // namespace orn::geometry

namespace orn::projection {

enum class ProjectionType : int { VIEW = 0, SURFACE_NORMAL = 1, CLOSEST_POINT = 2, CUSTOM_VECTOR = 3 };
enum class ResultType : int { CURVE_ON_SURFACE = 0, CURVE_3D = 1, BOTH = 2 };
enum class FittingMethod : int { LOOSE = 0, TIGHT = 1, ADAPTIVE = 2 };
enum class MultipleHitsPolicy : int { NEAREST = 0, ALL = 1, USER_SELECT = 2 };

struct UnifiedProjectionParams {
    ProjectionType projection_type = ProjectionType::CLOSEST_POINT;
    foundation::Vector3D direction{0.0, 0.0, -1.0};
    ResultType result_type = ResultType::CURVE_ON_SURFACE;
    FittingMethod fitting_method = FittingMethod::LOOSE;
    // Largest model-space distance allowed between a fitted result and the projected curve.
    double tolerance = 0.001;
    // Carried only, changing nothing: the tangent-continuity step the first flag runs leaves the
    // samples as they are, nothing reads the other two (deleting the input is the caller's
    // business), and every sample takes its one nearest hit, whatever the policy.
    bool tangent_continuity = false;
    bool delete_input = false;
    MultipleHitsPolicy multiple_hits_policy = MultipleHitsPolicy::NEAREST;
    bool preview_mode = false;
    // Samples taken along each curve at first; the fit doubles them until it meets the tolerance.
    int sample_density = 50;
    // Step size below which a point solve has converged, relative to the surface's extent.
    double convergence_tolerance = 1e-12;
    // Newton iterations allowed per point solve.
    int max_iterations = 50;

    // A positive tolerance, at least 5 samples and, for a custom vector, a direction.
    bool validate() const;
};

// One directional solve: surface parameters, signed distance along the unit direction.
struct UVS {
    double u = 0.0;
    double v = 0.0;
    double s = 0.0;
    bool valid = false;
};

struct SamplePoint {
    double parameter = 0.0;
    foundation::Point3D curve_point;
    foundation::Point3D surface_point;
    UVS uvs;
    bool valid = false;

    double projection_error() const { return curve_point.distanceTo(surface_point); }
};

struct ProjectionReport {
    bool success = false;
    // Distances from the curve samples to their projections.
    double max_error = 0.0;
    double mean_error = 0.0;
    int sample_count = 0;
    int failed_count = 0;
    // Largest measured distance between the fitted result and the projected curve.
    double fitting_deviation = 0.0;
    double processing_time = 0.0; // milliseconds
};

// A (curve, surface) pair that gave no curve: the indices into the lists given, and why.
struct ProjectionFailure {
    int curve_index = 0;
    int surface_index = 0;
    std::string reason;
};

struct ProjectionResult {
    std::vector<std::shared_ptr<geometry::CurveOnSurface>> curves_on_surface;
    std::vector<std::shared_ptr<geometry::Curve>> curves_3d;
    // One per curve built; a curve on surface and its 3-D twin share one.
    std::vector<ProjectionReport> reports;
    bool success = false;
    // The first failure's reason; every failure is in failures.
    std::string error_message;
    std::vector<ProjectionFailure> failures;
    int success_count = 0;
    int failure_count = 0;
};

namespace utils {

// Exact, case-sensitive keywords; an unknown text gives no value. Read without a copy, as the flat
// interface hands them on every call.
std::optional<ProjectionType> string_to_projection_type(std::string_view text);
std::optional<ResultType> string_to_result_type(std::string_view text);
std::optional<FittingMethod> string_to_fitting_method(std::string_view text);
std::optional<MultipleHitsPolicy> string_to_multiple_hits_policy(std::string_view text);
std::string projection_type_to_string(ProjectionType type);
std::string result_type_to_string(ResultType type);
std::string fitting_method_to_string(FittingMethod method);

} // namespace utils

} // namespace orn::projection
