#pragma once

#include <Eigen/Core>

#include <optional>
#include <string>
#include <vector>

// Results of the binding methods. Point and triangle lists are n x 3 row-major matrices, in the
// kernel's flat x, y, z layout.
using PointRows = Eigen::Matrix<double, Eigen::Dynamic, 3, Eigen::RowMajor>;
using IndexRows = Eigen::Matrix<int, Eigen::Dynamic, 3, Eigen::RowMajor>;
// Points given one by one, as dialogs collect them.
using PointList = std::vector<Eigen::Vector3d>;

struct KernelStatus {
    bool success = false;
    std::string error;
};

// The kernel's type name of one curve or surface.
struct ObjectInfo {
    int handle = 0;
    std::string type;
    std::string status = "found";
};

struct CurveControlPoints {
    PointRows control_points;
    int degree = 0;
    int control_point_count = 0;
};

struct CurveKnotVector {
    std::vector<double> knots;
    int knot_count = 0;
    std::string status = "success";
};

// Knots and their count; the knots are absent when the kernel could not give them.
struct KnotsWithCount {
    std::optional<std::vector<double>> knots;
    int count = 0;
};

struct SurfaceControlNet {
    PointRows control_points;
    int u_count = 0;
    int v_count = 0;
    int total_points = 0;
};

struct SurfaceDegrees {
    std::optional<int> u_degree;
    std::optional<int> v_degree;
};

// One boundary of a spline surface as the kernel describes it.
struct SurfaceBoundaryDescription {
    int degree = 0;
    int control_point_count = 0;
    double parameter_start = 0.0;
    double parameter_end = 0.0;
};

// A kernel answer of a code (0 success, below 0 a refusal) and the one number it wrote.
struct KernelCodeValue {
    int code = -1;
    int value = 0;
};

// A kernel answer of a code (0 success, below 0 a refusal) and the one measure it wrote.
struct KernelCodeMeasure {
    int code = -1;
    double value = 0.0;
};

// A kernel answer of a code (0 success, below 0 a refusal) and the text it wrote.
struct KernelCodeText {
    int code = -1;
    std::string text;
};

// A creator's answer for a caller that reports a refusal in the kernel's own words: whether the
// library exports the creator, its result (above 0 the new handle) and, after a refusal, the
// kernel's last error text ("" when it gave none).
struct KernelCreation {
    bool offered = false;
    int result = 0;
    std::string error;
};

// The kernel's exact, versioned record of one curve or surface, or why it wrote none.
struct ObjectRecord {
    std::optional<std::string> text;
    std::string refusal;
};

// The object the kernel made from a record: its handle, or 0 with the reason it refused.
struct ObjectFromRecord {
    int handle = 0;
    bool surface = false;
    std::string refusal;
};

// The settings a Coons patch was made with (its boundary curves are copies, not handles).
struct CoonsPatchSettings {
    double tolerance = 0.0;
    int continuity_type = 0;
    int subdivision_level = 0;
};

// The kernel's measure of a seam between two boundaries: the largest gap, normal angle (radians)
// and curvature jump, and whether the seam is within both tolerances.
struct StitchingQuality {
    double gap = 0.0;
    double angle = 0.0;
    double curvature = 0.0;
    bool meets = false;
};

// Whatever structure details the kernel could give for a B-spline surface.
struct BsplineSurfaceDetails {
    std::optional<std::string> surface_info;
    SurfaceDegrees degrees;
    std::optional<int> u_control_count;
    std::optional<int> v_control_count;
    std::optional<SurfaceControlNet> control_net;

    // How many of the documented keys are present ("control_net" counts as its four keys).
    int property_count() const;
};

struct ParameterRanges {
    double u_min = 0.0;
    double u_max = 0.0;
    double v_min = 0.0;
    double v_max = 0.0;
};

struct SurfaceFirstDerivatives {
    Eigen::Vector3d su;
    Eigen::Vector3d sv;
};

struct SurfaceSecondDerivatives {
    Eigen::Vector3d suu;
    Eigen::Vector3d svv;
    Eigen::Vector3d suv;
};

// A display mesh: per-vertex normals are zero where the tessellator gives none.
struct SurfaceTessellation {
    PointRows vertices;
    PointRows normals;
    IndexRows triangles;
};

struct BoundaryCurveOrder : KernelStatus {
    std::vector<int> sorted_curves;
    std::vector<bool> sorted_directions;
    bool reordering_needed = false;
};

// The surface handles the kernel holds, in its order; empty on failure.
struct AvailableSurfaces : KernelStatus {
    std::vector<int> surfaces;
};
