#pragma once

#include "binding/kernel_results.h"

#include <Eigen/Core>

#include <array>
#include <optional>
#include <string>
#include <vector>

// Options and results of the surface construction methods of the binding.

struct LoftOptions {
    int continuity_type = 1;
    int method_type = 1;
    bool closed = false;
    double twist_angle = 0.0;
    double scale_factor = 1.0;
};

// A sweep's settings: angles in radians, the profile's scale and whether the section keeps its
// orientation and follows the path's direction.
struct SweepSettings {
    double twist_angle = 0.0;
    double scale_factor = 1.0;
    double banking_angle = 0.0;
    bool maintain_orientation = false;
    bool align_to_path = false;
};

// The boundary requests of a constrained Coons patch in the kernel's array layout, one entry
// group per boundary (0 bottom, 1 top, 2 left, 3 right); a boundary that is inactive or G0 keeps
// the initial values, and a G2 boundary fills both its G1 and its G2 group.
struct CoonsBoundaryConstraints {
    bool has_g1 = false;
    bool has_g2 = false;
    std::array<double, 12> g1_tangent_vectors{};
    std::array<double, 4> g1_constraint_weights{};
    std::array<int, 4> g1_auto_extract{};
    std::array<int, 4> g1_neighbor_handles{-1, -1, -1, -1};
    std::array<double, 8> g2_curvature_values{};
    std::array<double, 24> g2_curvature_directions{};
    std::array<double, 4> g2_constraint_weights{};
    std::array<int, 4> g2_auto_extract{};
    std::array<int, 4> g2_neighbor_handles{-1, -1, -1, -1};
};

// The settings of a G2 blend between two surface boundaries: bridge curves sampled along them,
// their length, the continuity (0 G0, 1 G1, 2 G2) and the scale of their end tangents.
struct G2BlendSettings {
    int sample_count = 10;
    double blend_length = 5.0;
    int continuity = 2;
    double tangent_scale = 0.2;
};

// The position, tangent and curvature curves of one surface boundary.
struct DerivativeRibbon {
    int position_curve = 0;
    int tangent_curve = 0;
    int curvature_curve = 0;
};

// What a caller knows of a surface along one Gordon boundary; absent members are not constrained.
struct GordonBoundaryConstraint {
    std::optional<Eigen::Vector3d> position;
    std::optional<Eigen::Vector3d> tangent_u;
    std::optional<Eigen::Vector3d> tangent_v;
    std::optional<Eigen::Vector3d> normal;
    std::optional<Eigen::Vector3d> second_u;
    std::optional<Eigen::Vector3d> second_v;
    std::optional<Eigen::Vector3d> mixed_uv;
    std::optional<int> adjacent_surface_handle;
    std::optional<Eigen::Vector2d> uv_parameter;
    std::optional<double> curve_parameter;
};

// A point the surface passes through with a prescribed normal.
struct NormalConstraint {
    Eigen::Vector3d position;
    Eigen::Vector3d normal;
    double weight = 1.0;
};

// The triangle mesh of a Hermite RBF zero set, copied out of the kernel's blocks: three 0-based
// vertex indices per triangle.
struct HrbfMesh {
    std::vector<Eigen::Vector3d> vertices;
    std::vector<std::array<int, 3>> triangles;
};

struct HoleAnalysis : KernelStatus {
    std::string hole_type;
    std::string recommended_strategy;
    // The kernel's estimate; absent when no kernel judged the hole.
    std::optional<double> quality_estimate;
    std::string validation_status;
};

// Whether consecutive boundary curves meet; a refusal carries only `error`.
struct BoundaryLoopValidation {
    bool valid = false;
    double max_gap = 0.0;
    double tolerance = 0.0;
    int curve_count = 0;
    std::string error;
};

struct SurfaceQuality : KernelStatus {
    double max_position_error = 0.0;
    double max_tangent_error = 0.0;
    double max_curvature_error = 0.0;
    double bending_energy = 0.0;
    double construction_quality = 0.0;
    bool g2_validation_passed = false;
};

struct G2Enforcement : KernelStatus {
    bool continuity_achieved = false;
    std::optional<std::string> continuity_level;
    std::optional<double> tolerance;
    std::optional<std::string> message;
};

// A section curve cut by one plane.
struct SectionCurveResult : KernelStatus {
    int curve_handle = 0;
    int surface_handle = 0;
    std::string type;
    Eigen::Vector3d plane_origin;
    Eigen::Vector3d plane_normal;
    double tolerance = 0.0;
};

// An RBF N-sided patch over boundary curves in loop order: each curve's direction along the loop,
// one continuity code for all (0 G0, 1 G1, 2 G2), the fit's position tolerance (also the allowed
// closure gap) and the stiffness 0 (flexible) to 1 (stiff). Spans 0 ask the kernel for the spans
// that meet the tolerance.
struct RbfPatchRequest {
    std::vector<int> curves;
    std::vector<bool> forward;
    int continuity = 0;
    double tolerance = 0.001;
    double stiffness = 0.5;
    int spans = 0;
};

// How an RBF N-sided patch meets its curves on neighbouring surfaces: the stations along each such
// curve at which it is held to the curve and the surface's tangent plane (3 to 200), whether the
// surfaces' derivatives are followed at all (without them the curves are met in position only),
// and whether the patch is held to the tangent planes along the curves or left as its fitted
// field gives it.
struct RbfCosSettings {
    int samples_per_curve = 10;
    bool use_surface_derivatives = true;
    bool cross_boundary_matching = true;
};

// The patch made, or the kernel's code and reason; the deviation of the boundary samples from the
// stored patch and whether it lies within the asked tolerance.
struct RbfPatchResult : KernelStatus {
    int surface_handle = 0;
    int code = 0;
    int spans = 0;
    double max_deviation = 0.0;
    bool meets_tolerance = false;
};
