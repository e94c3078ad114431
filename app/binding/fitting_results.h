#pragma once

#include "binding/kernel_results.h"

#include "support/json.h"

#include <Eigen/Core>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Options and results of the fitting, fairing, reconstruction and constraint methods of the binding.

struct MultiPatchInfo {
    int num_patches = 0;
    int num_faces = 0;
};

struct Reconstruction {
    int surface_handle = 0;
    double quality_score = 0.0;
    double fitting_error = 0.0;
};

struct ConstrainedReconstruction : Reconstruction {
    double constraint_error = 0.0;
};

struct ReconstructorMetrics {
    double computation_time = 0.0;
    double memory_usage = 0.0;
    int grid_size_u = 0;
    int grid_size_v = 0;
    int num_outliers = 0;
};

struct ConstraintSetValidation {
    bool is_valid = false;
    int error_count = 0;
    int conflict_count = 0;
};

// One constraint of a constrained reconstruction; `type` is "position" or "tangent".
struct SurfaceFitConstraint {
    std::string type;
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    double u = 0.0;
    double v = 0.0;
    Eigen::Vector3d tangent = Eigen::Vector3d::Zero();
    bool u_direction = true;
    double weight = 1.0;
};

// The form of a constrained reconstruction's surface: degrees 1 .. 9 (0 bicubic where the grid
// has room) and the points' parameterisation, 0 uniform, 1 chord length, 2 centripetal, 3 automatic.
struct SurfaceFitForm {
    int degree_u = 0;
    int degree_v = 0;
    int parameterization = 1;
    bool operator==(const SurfaceFitForm&) const = default;
};

// Manual settings of point fitting in expert mode.
struct PointFittingExpertOptions {
    std::string parameterization_method = "Universal";
    bool condition_analysis = true;
    bool force_regularization = false;
    double regularization_lambda = 1e-06;
    bool advanced_parameterization = true;
    bool shape_analysis = true;
    bool boundary_detection = true;
    double fitting_tolerance = 1e-06;
    double condition_threshold = 1e12;
};

// The control net with which surface engine 1, choosing its own knots, fits every point within a
// tolerance; `failure` says why no net does (empty when one does).
struct Engine1ToleranceReach {
    int control_u = 0;
    int control_v = 0;
    std::string failure;
};

// The surface passes through `position` at (u, v) with the two tangents.
struct G1Constraint {
    Eigen::Vector3d position = Eigen::Vector3d::Zero();
    double u = 0.0;
    double v = 0.0;
    Eigen::Vector3d tangent_u = Eigen::Vector3d::Zero();
    Eigen::Vector3d tangent_v = Eigen::Vector3d::Zero();
    double weight = 1.0;
};

// Measured at the test points: each point's distance from the surface and how many lie within
// the tolerance. A tangent angle needs prescribed tangents, which plain test points do not carry,
// so it stays unmeasured (no value) and no G1 constraint counts as satisfied.
struct G1ContinuityAnalysis : KernelStatus {
    double max_g0_error = 0.0;
    std::optional<double> max_g1_tangent_angle_error;
    int g0_constraints_satisfied = 0;
    int g1_constraints_satisfied = 0;
};

// The G1 constraints of a fitting engine measured on its fitted surface: the largest angle between
// a prescribed and the surface's tangent (degrees), the share of constraints met (percent) and
// their number.
struct G1ConstraintValidation : KernelStatus {
    double max_tangent_angle_error = 0.0;
    double constraint_satisfaction_rate = 0.0;
    int constraint_count = 0;
};

struct SimplificationPreview {
    int estimated_u_control_points = 0;
    int estimated_v_control_points = 0;
    double estimated_reduction_percent = 0.0;
    int estimated_total_control_points = 0;
};

struct SimplificationValidation {
    bool passes_quality_check = false;
    bool has_self_intersections = false;
    double actual_max_deviation = 0.0;
    int continuity_level = 0;
    bool validation_success = false;
};

struct FairnessAnalysis {
    double current_fairness = 0.0;
    double improvement_potential = 0.0;
    int recommended_iterations = 0;
    bool analysis_success = false;
};

struct CurveFairingRecord {
    double initial_energy = 0.0;
    double final_energy = 0.0;
    double improvement_ratio = 0.0;
    int iterations_performed = 0;
    bool converged = false;
    double length_deviation = 0.0;
    bool result_success = false;
};

// Constraints measured between two surfaces; `errors` names each limit that was passed.
struct SurfaceConstraintValidation {
    double satisfaction_percentage = 0.0;
    Json errors = Json::object();
    std::optional<double> max_position_error;
    std::optional<double> max_tangent_error;
    std::optional<double> max_curvature_error;
};

struct SurfaceConstraintApplication : KernelStatus {
    double satisfaction_percentage = 0.0;
    Json errors = Json::object();
};

// One sampled boundary point; the second-order members only at level G2.
struct SurfaceBoundarySample {
    Eigen::Vector3d position;
    Eigen::Vector3d tangent_u;
    Eigen::Vector3d tangent_v;
    Eigen::Vector3d normal;
    Eigen::Vector2d uv_parameter;
    bool g0_valid = false;
    bool g1_valid = false;
    bool g2_valid = false;
    std::optional<Eigen::Vector3d> second_u;
    std::optional<Eigen::Vector3d> second_v;
    std::optional<Eigen::Vector3d> mixed_uv;
    std::optional<double> gaussian_curvature;
    std::optional<double> mean_curvature;
};

// Constraints of an RBF patch as points, normals and continuity types (0 G0, 1 G1, 2 G2).
struct RbfConstraintCapture : KernelStatus {
    PointRows points;
    PointRows normals;
    std::vector<int> types;
    std::optional<int> count;
};

// How far points lie from a stored surface: each point's distance to its closest surface point.
struct PointDistances {
    double max_distance = 0.0;
    double rms_distance = 0.0;
    std::size_t measured = 0;
    // Points no farther than the caller's `within_distance`.
    std::size_t within = 0;
};

// The surface point and first derivatives at (u, v) given as fractions of the surface's domain,
// the derivatives taken with respect to those fractions.
struct SurfaceFractionFrame {
    Eigen::Vector3d point;
    Eigen::Vector3d du;
    Eigen::Vector3d dv;
};
