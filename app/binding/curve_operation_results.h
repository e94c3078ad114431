#pragma once

#include "binding/kernel_results.h"

#include <Eigen/Core>

#include <array>
#include <optional>
#include <string>
#include <vector>

// Results of the curve operations of the binding.

// A 4 x 4 transform, element (row, column) at 4 * row + column as the kernel reads it; points
// transform as the matrix times (x, y, z, 1).
using TransformMatrix = Eigen::Matrix<double, 4, 4, Eigen::RowMajor>;

struct ArcProperties {
    Eigen::Vector3d center;
    double radius = 0.0;
    Eigen::Vector3d normal;
    Eigen::Vector3d start_axis;
    double start_angle = 0.0;
    double end_angle = 0.0;
};

struct EllipseProperties {
    Eigen::Vector3d center;
    double semi_major_axis = 0.0;
    double semi_minor_axis = 0.0;
    Eigen::Vector3d major_axis_direction;
    Eigen::Vector3d minor_axis_direction;
    Eigen::Vector3d normal;
    // The direction of angle 0: the major axis again.
    Eigen::Vector3d start_axis;
    double start_angle = 0.0;
    double end_angle = 0.0;
};

// One point where two curves meet.
// A curve's frame and curvature at one parameter.
struct CurveCurvature {
    Eigen::Vector3d position;
    Eigen::Vector3d tangent;
    Eigen::Vector3d normal;
    double curvature = 0.0;
};

struct CurveIntersection {
    Eigen::Vector3d point;
    double parameter_curve1 = 0.0;
    double parameter_curve2 = 0.0;
};

// What a trim did: the kept pieces became one new curve, nothing of the curve was kept, or the
// trim failed (the kernel's code, or 0 when the binding refused before asking, and the reason).
struct CurveTrimResult {
    enum class Outcome { trimmed, nothing_left, failed };
    Outcome outcome = Outcome::failed;
    int curve_handle = 0;
    int code = 0;
    std::string error;
};

struct TrimValidation {
    bool valid = false;
    std::string message;
};

struct CurveTrimInfo {
    std::string curve_type;
    Eigen::Vector3d start_point;
    Eigen::Vector3d end_point;
    double length = 0.0;
};

// What trimming a curve against boundary curves would meet; a failure carries only the message.
struct TrimPreview : KernelStatus {
    int curve_handle = 0;
    std::optional<CurveTrimInfo> curve_info;
    int boundary_count = 0;
    int intersection_count = 0;
    std::vector<CurveIntersection> intersections;
    std::string message;
};

// A new iso or section curve on a surface.
struct IsoCurveResult : KernelStatus {
    int curve_handle = 0;
    int surface_handle = 0;
    std::string type;
    double parameter = 0.0;
};

// The halves of a cut curve: the kernel's count of handles it wrote (0, 1 or 2, or -1 when it
// refused or could not be asked) and the handles, 0 where it wrote none.
struct CurveSplitPieces {
    int count = -1;
    std::array<int, 2> pieces{0, 0};
};

// A curve's control points and knots now and after a trial simplification, and how much less
// complex it would be, in per cent.
struct CurveSimplificationEstimate {
    int control_points = 0;
    int knots = 0;
    int estimated_control_points = 0;
    int estimated_knots = 0;
    double reduction_percent = 0.0;
};

// How curves are projected onto surfaces, in the kernel's keywords: the direction
// ("closest_point", "view", "surface_normal" or "custom_vector") with its vector, what is made
// ("curve_on_surface", "3d_curve" or "both"), the fitting, and which hit counts where a
// direction meets a surface more than once.
struct CurveProjectionSettings {
    std::string projection_direction = "closest_point";
    Eigen::Vector3d custom_direction{0.0, 0.0, 1.0};
    std::string result_type = "curve_on_surface";
    std::string fitting_method = "loose";
    double tolerance = 0.001;
    bool tangent_continuity = false;
    std::string multiple_hits_policy = "nearest";
};

// The curves one projection made, those on a surface first; on failure the kernel's message.
struct CurveProjection : KernelStatus {
    std::vector<int> curves;
};
