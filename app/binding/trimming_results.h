/*
 * Plain value types that carry settings into the binding's surface methods and answers back out.
 * Types derived from KernelStatus also say whether the call succeeded, and their other fields mean
 * something only once `success` is true. The rest have no such field, so a failure has to be told
 * some other way. Numbers and flags start at set values, but Eigen vectors are left uninitialized
 * by default, so code that fills a type must set each vector before it is read.
 */
#pragma once

#include "binding/kernel_results.h"

#include <Eigen/Core>

#include <string>
#include <vector>

// Options and results of the trimming, intersection, blend, mesh and surface parameter methods of
// the binding.

struct TrimmedSurfaceOptions {
    // The first two values reach the kernel unchanged; the flags below become 1 or 0 on the way.
    double position_tolerance = 1e-06;
    double angular_tolerance = 0.001;
    bool auto_heal_gaps = true;
    bool generate_3d_curves = true;
    bool validate_topology = true;
    int orientation_convention = 0;
};

struct TrimmedPointClassification : KernelStatus {
    // The initial 0 is also the code for "outside", so it is no answer by itself.
    int classification = 0;
    std::string classification_name;
    double u = 0.0;
    double v = 0.0;
};

struct TrimmedPointVisibility : KernelStatus {
    bool visible = false;
    double u = 0.0;
    double v = 0.0;
};

// Filled in place by the kernel, apart from `is_valid`, which is converted from an int.
struct TrimmedSurfaceInfo : KernelStatus {
    double area = 0.0;
    int num_loops = 0;
    int num_outer_loops = 0;
    int num_inner_loops = 0;
    bool is_valid = false;
};

struct TrimmedSurfaceDomain : KernelStatus {
    double u_min = 0.0;
    double u_max = 0.0;
    double v_min = 0.0;
    double v_max = 0.0;
};

// The visible part of a trimmed surface; `indices` holds three vertex indices per triangle.
struct TrimmedSurfaceMesh : KernelStatus {
    PointRows vertices;
    std::vector<int> indices;
    // Equals the number of points in `vertices`, while `num_indices` is three times the number of
    // triangles.
    int num_vertices = 0;
    int num_indices = 0;
};

// `is_valid` is true exactly when a completed check counted no errors; its initial false covers a
// check that did not run.
struct TrimmedSurfaceValidation : KernelStatus {
    int num_errors = 0;
    std::string error_message;
    bool is_valid = false;
};

struct PlaneSurfaceParameters {
    Eigen::Vector3d origin;
    Eigen::Vector3d normal;
    Eigen::Vector3d u_vector;
    Eigen::Vector3d v_vector;
};

struct SphereSurfaceParameters {
    Eigen::Vector3d center;
    double radius = 0.0;
};

struct SurfaceCenterNormal {
    Eigen::Vector3d center_point;
    Eigen::Vector3d normal;
};

struct CylinderSurfaceParameters {
    Eigen::Vector3d center;
    Eigen::Vector3d axis;
    double radius = 0.0;
    double height = 0.0;
};

struct RevolveSurfaceParameters {
    int profile_curve_handle = 0;
    Eigen::Vector3d axis_origin;
    Eigen::Vector3d axis_direction;
    double angle_degrees = 0.0;
};

struct LoftSurfaceParameters {
    std::vector<int> profile_curve_handles;
    // Text here, whereas LoftOptions holds the continuity and method as integer codes.
    std::string continuity_type;
    std::string method_type;
    bool is_closed = false;
    double twist_angle = 0.0;
    // Starts at 0, unlike the 1.0 in LoftOptions, so a default object does not describe an
    // unscaled loft.
    double scale_factor = 0.0;
    int curve_count = 0;
};

struct SweepSurfaceParameters {
    int profile_curve_handle = 0;
    int path_curve_handle = 0;
    double twist_angle = 0.0;
    // Starts at 0 as well, where SweepSettings starts at 1.0.
    double scale_factor = 0.0;
};

struct CircleParameters {
    Eigen::Vector3d center;
    double radius = 0.0;
};

struct SurfaceKnotVector {
    std::vector<double> knots;
    int knot_count = 0;
};

// The two surfaces a snip leaves, one on each side.
struct SurfaceHandlePair {
    // Handles of stored objects are above 0, so 0 stands for no surface.
    int first = 0;
    int second = 0;
};

// The two pieces of a surface split along an iso line: before and after the parameter.
struct SurfaceSplitResult : KernelStatus {
    SurfaceHandlePair pieces;
};

// Holds a list of curves with a list of offsets, where SectionCurveResult holds a single curve
// from one plane.
struct SectionCurvesResult : KernelStatus {
    std::vector<int> curve_handles;
    int curves_created = 0;
    int surface_handle = 0;
    std::string type;
    Eigen::Vector3d plane_origin;
    Eigen::Vector3d plane_normal;
    double tolerance = 0.0;
    std::vector<double> offsets;
};

struct SurfacePointDerivatives : KernelStatus {
    Eigen::Vector3d position;
    Eigen::Vector3d du_tangent;
    Eigen::Vector3d dv_tangent;
};

struct SurfaceCurvatureAtPoint : KernelStatus {
    struct FirstDerivatives {
        Eigen::Vector3d du;
        Eigen::Vector3d dv;
    };
    struct SecondDerivatives {
        Eigen::Vector3d duu;
        Eigen::Vector3d dvv;
        Eigen::Vector3d duv;
    };
    struct CurvatureData {
        double curvature_u = 0.0;
        double curvature_v = 0.0;
        double twist_curvature = 0.0;
        double gaussian_curvature = 0.0;
        double mean_curvature = 0.0;
    };
    // Each nested type declares its only member along with it, so values are reached through
    // `first_form` and `second_form`.
    struct FundamentalForms {
        struct First {
            double E = 0.0;
            double F = 0.0;
            double G = 0.0;
        } first_form;
        struct Second {
            double L = 0.0;
            double M = 0.0;
            double N = 0.0;
        } second_form;
    };

    Eigen::Vector3d position;
    FirstDerivatives first_derivatives;
    SecondDerivatives second_derivatives;
    CurvatureData curvature_data;
    FundamentalForms fundamental_forms;
};

// An OBJ file's mesh: x, y, z per vertex and four vertex indices per face.
struct ObjMeshData : KernelStatus {
    std::vector<double> vertices;
    std::vector<int> faces;
    int vertex_count = 0;
    int face_count = 0;
};

struct MeshConversion : KernelStatus {
    std::vector<int> surface_handles;
    int created_count = 0;
};

struct ObjImport : KernelStatus {
    struct MeshInfo {
        int vertex_count = 0;
        int face_count = 0;
        int created_surfaces = 0;
    };
    std::vector<int> surface_handles;
    MeshInfo mesh_info;
};

// What the kernel reports of a surface intersection computation.
struct IntersectionStats {
    int total_points = 0;
    double computation_time_ms = 0.0;
    double tolerance_achieved = 0.0;
    double fitting_error = 0.0;
};
