#pragma once

#include "support/json.h"

#include <Eigen/Core>

#include <array>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The vocabulary the constraint system exchanges: surface kinds, continuity levels and solver
// methods; its own points and vectors (not the kernel's); the boundary match and G1/G2 constraint
// records that flow from detection to extraction to the solver; and the settings records of the
// three stages. Records are plain values whose member initialisers are the documented defaults;
// nothing is validated when they are made.
namespace constraint_system {

enum class SurfaceType { COONS, NSIDED, GORDON, BSPLINE, UNKNOWN };
// The values equal the system-wide continuity codes.
enum class ConstraintLevel { G0 = 0, G1 = 1, G2 = 2 };
enum class SolverMethod { LBFGS, CONJUGATE_GRADIENT, LEVENBERG_MARQUARDT, DIFFERENTIAL_EVOLUTION, HYBRID };

// Members in declaration order, their names ("COONS") and values ("coons"; 0, 1, 2 for levels).
const std::array<SurfaceType, 5>& surface_type_members();
const std::array<ConstraintLevel, 3>& constraint_level_members();
const std::array<SolverMethod, 5>& solver_method_members();
std::string_view member_name(SurfaceType member);
std::string_view member_name(ConstraintLevel member);
std::string_view member_name(SolverMethod member);
std::string_view member_value(SurfaceType member);
int member_value(ConstraintLevel member);
std::string_view member_value(SolverMethod member);
// "SurfaceType.COONS", "ConstraintLevel.G2", "SolverMethod.LBFGS".
std::string to_text(SurfaceType member);
std::string to_text(ConstraintLevel member);
std::string to_text(SolverMethod member);
// Look-ups by value; std::invalid_argument when no member has that value.
SurfaceType surface_type_from_value(std::string_view value);
ConstraintLevel constraint_level_from_value(int value);
SolverMethod solver_method_from_value(std::string_view value);

// Lower-cases the text (no trimming): the matching kind, else UNKNOWN.
SurfaceType validate_surface_type(std::string_view surface_type);
// Lower-cases the text: "g0", "g1", "g2" give their level, anything else G1.
ConstraintLevel validate_constraint_level(std::string_view level);

struct Point3D {
    double x;
    double y;
    double z;

    Eigen::Vector3d to_array() const { return {x, y, z}; }
    // Elements 0, 1 and 2; std::out_of_range for fewer than three.
    static Point3D from_array(std::span<const double> arr);
    static Point3D from_vector(const Eigen::Vector3d& v) { return {v.x(), v.y(), v.z()}; }
    bool operator==(const Point3D&) const = default;
};

struct Vector3D {
    double x;
    double y;
    double z;

    Eigen::Vector3d to_array() const { return {x, y, z}; }
    static Vector3D from_array(std::span<const double> arr);
    static Vector3D from_vector(const Eigen::Vector3d& v) { return {v.x(), v.y(), v.z()}; }
    // A unit vector in the same direction; a copy when the length is 1e-12 or less.
    Vector3D normalize() const;
    double dot(const Vector3D& other) const { return x * other.x + y * other.y + z * other.z; }
    bool operator==(const Vector3D&) const = default;
};

// "Point3D(x=1.0, y=2.0, z=3.0)".
std::string to_text(const Point3D& point);
std::string to_text(const Vector3D& vector);

// A point of a surface's parameter domain.
struct SurfaceUv {
    double u = 0.0;
    double v = 0.0;
    bool operator==(const SurfaceUv&) const = default;
};

// One side of one surface sampled on the surface itself: the side's id (0 u minimum, 1 u maximum,
// 2 v minimum, 3 v maximum), its name ("U_MIN", "U_MAX", "V_MIN", "V_MAX"), the points in order
// along the side and each point's (u, v) on the surface, with the surface's unit normal there and
// its normal curvature across the side (no value where the tangent plane degenerates).
struct BoundaryRecord {
    int boundary_id = 0;
    int surface_handle = 0;
    std::string type;
    std::vector<Point3D> sample_points;
    std::vector<SurfaceUv> sample_parameters;
    std::vector<std::optional<Vector3D>> sample_normals;
    std::vector<std::optional<double>> sample_cross_curvatures;
    bool operator==(const BoundaryRecord&) const = default;
};

// A boundary of the target surface paired with a boundary of one neighbour. Boundary ids are the
// side numbers 0 u minimum, 1 u maximum, 2 v minimum, 3 v maximum.
//
// Beyond the pair and its scores the match keeps what extraction needs to measure the real
// surfaces: the target's handle, every sample of the target boundary with its (u, v) on the
// target, and the (u, v) on the neighbour of the neighbour point that corresponds to each sample.
struct BoundaryMatch {
    int target_boundary_id = 0;
    int neighbor_surface_handle = 0;
    int neighbor_boundary_id = 0;
    double match_score = 0.0;
    // Mean of the per-sample distances between the two boundaries, measured both ways.
    double average_distance = 0.0;
    double normal_alignment = 0.0;
    double curvature_similarity = 0.0;
    std::vector<Point3D> sample_points;
    // The symmetric Hausdorff distance between the two sampled boundaries.
    double max_distance = 0.0;
    int target_surface_handle = 0;
    std::vector<SurfaceUv> sample_parameters;
    std::vector<SurfaceUv> neighbor_sample_parameters;

    // Shared by position (sampled along its length, average and largest distance below 0.01), or
    // match_score > 0.8, average_distance < 0.01 and normal_alignment > 0.9.
    bool is_high_confidence() const;
    bool operator==(const BoundaryMatch&) const = default;
};

// One continuity target at one point of the target surface's boundary.
struct G1G2Constraint {
    explicit G1G2Constraint(const Point3D& position) : position(position) {}

    Point3D position;
    std::optional<Vector3D> target_tangent_u;
    std::optional<Vector3D> target_tangent_v;
    std::optional<Vector3D> target_normal;
    std::optional<double> target_curvature_u;
    std::optional<double> target_curvature_v;
    std::optional<double> target_twist;
    ConstraintLevel level = ConstraintLevel::G1;
    double weight = 1.0;
    std::optional<double> boundary_parameter;

    // Presence only: a zero vector or a zero curvature counts.
    bool has_g1_constraints() const;
    bool has_g2_constraints() const;
    // G1 needs a G1 target; G2 needs both kinds; G0 always passes.
    bool validate() const;
    bool operator==(const G1G2Constraint&) const = default;
};

// Which control points of the surface being solved may move.
struct ConstraintMask {
    bool boundary_fixed = true;
    bool interior_adjustable = true;
    std::vector<int> adjustable_rows;
    std::vector<int> adjustable_cols;
    double adjustment_weight = 0.8;

    // With interior_adjustable an empty list stands for every index; without it the point must be
    // listed in both lists.
    bool is_point_adjustable(int row, int col) const;
    bool operator==(const ConstraintMask&) const = default;
};

struct ContinuityReport {
    double g0_max_deviation = 0.0;
    double g1_max_angle_error = 0.0;
    double g2_max_curvature_error = 0.0;
    bool passes_g0 = false;
    bool passes_g1 = false;
    bool passes_g2 = false;
    double overall_quality_score = 0.0;
    std::vector<Point3D> analysis_points;
    Json detailed_errors = Json::object();
    bool operator==(const ContinuityReport&) const = default;
};

struct SurfaceParameters {
    double u_min = 0.0;
    double u_max = 1.0;
    double v_min = 0.0;
    double v_max = 1.0;
    int control_points_u = 0;
    int control_points_v = 0;
    int degree_u = 3;
    int degree_v = 3;
    bool is_periodic_u = false;
    bool is_periodic_v = false;

    double u_range() const { return u_max - u_min; }
    double v_range() const { return v_max - v_min; }
    bool operator==(const SurfaceParameters&) const = default;
};

G1G2Constraint create_g1_constraint(const Point3D& position, std::optional<Vector3D> tangent_u = std::nullopt,
                                    std::optional<Vector3D> tangent_v = std::nullopt, double weight = 1.0);
G1G2Constraint create_g2_constraint(const Point3D& position, std::optional<Vector3D> tangent_u = std::nullopt,
                                    std::optional<Vector3D> tangent_v = std::nullopt,
                                    std::optional<double> curvature_u = std::nullopt,
                                    std::optional<double> curvature_v = std::nullopt,
                                    std::optional<double> twist = std::nullopt, double weight = 1.0);

struct DetectionParameters {
    double distance_threshold = 0.01;
    double normal_alignment_threshold = 0.9;
    double curvature_similarity_threshold = 0.1;
    // Samples taken along each side of a surface.
    int sampling_density = 20;
    bool use_adaptive_sampling = true;
    int min_samples = 4;
    int max_samples = 50;
    bool operator==(const DetectionParameters&) const = default;
};

struct ExtractionParameters {
    int samples_per_boundary = 20;
    bool extract_twist_constraints = true;
    double constraint_smoothing_factor = 0.1;
    bool use_curvature_adaptive_sampling = true;
    double constraint_weight_falloff = 1.0;
    bool operator==(const ExtractionParameters&) const = default;
};

struct SolverParameters {
    int max_iterations = 100;
    double convergence_tolerance = 1e-06;
    double smoothness_weight = 0.2;
    double constraint_weight = 0.8;
    double line_search_tolerance = 0.0001;
    double gradient_tolerance = 1e-08;
    SolverMethod method = SolverMethod::LBFGS;
    bool use_bounds = true;
    double bound_factor = 0.1;
    bool use_early_stopping = false;
    bool use_parallel_processing = false;
    int thread_count = 4;
    int line_search_max_steps = 20;
    int lbfgs_memory_size = 10;
    bool auto_scale_constraints = true;
    bool enable_debug_output = false;
    SolverMethod solver_method = SolverMethod::LBFGS;
    bool operator==(const SolverParameters&) const = default;
};

} // namespace constraint_system
