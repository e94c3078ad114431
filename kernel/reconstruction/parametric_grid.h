#pragma once

// The tensor-product B-spline space of a reconstruction: degree and control count per direction,
// clamped knot vectors on [0, 1], the basis rows of the least-squares system and the evaluation
// of a control net (u index outer: point (i, j) at i * control_points_v + j). A net is always
// evaluated as the B-spline it is, through the spline core.

#include "foundation/point.h"
#include "foundation/vector3d.h"
#include "surfaces/bspline_surface.h"

#include <string>
#include <utility>
#include <vector>

namespace orn::geometry::zevovid_ozidur4 {

class ParametricGrid {
public:
    // Any numbers are accepted; is_valid tells whether the grid can be used.
    ParametricGrid(int degree_u, int degree_v, int control_points_u, int control_points_v);

    const std::vector<double>& getUKnots() const { return u_knots; }
    const std::vector<double>& getVKnots() const { return v_knots; }
    int getUCount() const { return control_points_u; }
    int getVCount() const { return control_points_v; }
    int getUDegree() const { return degree_u; }
    int getVDegree() const { return degree_v; }
    int total_control_points() const { return control_points_u * control_points_v; }
    static int expected_knot_count(int degree, int count) { return count + degree + 1; }

    // Clamped knots with a uniform interior: p + 1 zeros, j / (n - p), p + 1 ones.
    void generate_clamped_knots();
    // n + p + 1 evenly spaced knots i / (n + p) from 0 to 1, not clamped: the ends are single, so
    // such a grid fails validation and its basis rows stay zero.
    void generate_uniform_knots();
    bool set_custom_knots(const std::vector<double>& u, const std::vector<double>& v);
    // Length n + p + 1, non-decreasing, both ends repeated p + 1 times (within 1e-12).
    static bool validate_knot_vector(const std::vector<double>& knots, int degree, int count);
    std::vector<std::string> get_validation_errors() const;
    bool is_valid() const { return get_validation_errors().empty(); }

    // N(i, degree) over any knot vector, and its derivative of `order`: 0 for an index, degree or
    // order out of range (order above the degree included) or a knot vector too short for the degree.
    static double basis_function(int i, int degree, double t, const std::vector<double>& knots);
    static double basis_derivative(int i, int degree, int order, double t, const std::vector<double>& knots);
    // The local scheme over a valid knot vector: the span s holding t (the last non-empty span at the
    // end), the degree + 1 basis values N(s - degree .. s) at t, and rows 0 .. order of their
    // derivatives (rows above the degree are zero). A knot vector too short for the degree gives
    // span -1, and a span without degree knots on each side zero values.
    static int find_span(int degree, double t, const std::vector<double>& knots);
    static void evaluate_basis_functions(int degree, double t, const std::vector<double>& knots, int span,
                                         std::vector<double>& values);
    static void evaluate_basis_derivatives(int degree, double t, const std::vector<double>& knots, int span, int order,
                                           std::vector<std::vector<double>>& derivatives);
    double basis_function_u(int i, double u) const;
    double basis_function_v(int j, double v) const;
    // Derivative of order 0 .. 2 of one basis function; 0 outside the index range.
    double basis_derivative_u(int i, int order, double u) const;
    double basis_derivative_v(int j, int order, double v) const;
    bool check_partition_of_unity(double u, double v, double tolerance) const;

    // Dense rows of total_control_points() entries in grid order.
    void fill_basis_row(double u, double v, std::vector<double>& row) const;
    void fill_derivative_row(double u, double v, int order_u, int order_v, std::vector<double>& row) const;
    // Zero except the entry of control point (i, j), which holds its basis product; all zero for an
    // index outside the grid.
    void fill_control_point_basis_row(int i, int j, double u, double v, std::vector<double>& row) const;
    // The non-zero part of a (derivative) row: (degree_u + 1) x (degree_v + 1) products starting at
    // control index (first_u, first_v), product (a, b) at values[a * (degree_v + 1) + b]. Allocates
    // nothing; the grid must be valid.
    void local_basis(double u, double v, int order_u, int order_v, int& first_u, int& first_v, double* values) const;
    int local_basis_size() const { return (degree_u + 1) * (degree_v + 1); }

    foundation::Point3D evaluate_surface(const std::vector<foundation::Point3D>& control_points, double u,
                                         double v) const;
    // The net given as control_points_u rows of control_points_v points (row index u); throws
    // std::invalid_argument for another shape.
    foundation::Point3D evaluate_surface(const std::vector<std::vector<foundation::Point3D>>& rows, double u,
                                         double v) const;
    foundation::Vector3D evaluate_surface_derivative_u(const std::vector<foundation::Point3D>& control_points,
                                                       double u, double v) const;
    foundation::Vector3D evaluate_surface_derivative_v(const std::vector<foundation::Point3D>& control_points,
                                                       double u, double v) const;
    // The mixed derivative d²S / du dv.
    foundation::Vector3D evaluate_surface_derivative_uv(const std::vector<foundation::Point3D>& control_points,
                                                        double u, double v) const;
    // Point, first and second derivatives: d[k][l] = d^(k+l)S / du^k dv^l for k + l <= 2.
    void evaluate_derivatives(const std::vector<foundation::Point3D>& control_points, double u, double v,
                              foundation::Vector3D d[3][3]) const;
    // The net as a kernel surface, for the closest-point engine. Throws std::invalid_argument when
    // the net does not fit the grid or the grid is invalid.
    BSplineSurface surface_of(const std::vector<foundation::Point3D>& control_points) const;
    // Area of the surface by Gauss quadrature over every knot span.
    double compute_surface_area(const std::vector<foundation::Point3D>& control_points) const;
    double compute_surface_area(const std::vector<std::vector<foundation::Point3D>>& rows) const;

    // The evaluation cache's switch and record. No evaluation consults or fills the cache, so
    // neither the switch nor a clearing changes any result, and the counters report what copies
    // carry over (0 for a new grid). clear_cache forgets the cached pair (-1, -1) and keeps the
    // counters; switching caching off clears it. Every knot change clears it.
    void set_caching_enabled(bool enabled);
    void clear_cache() const;
    void get_cache_statistics(int& hits, int& misses) const;
    bool is_caching_enabled() const { return caching_enabled; }

    // Diagnostics.
    // The 2-norm condition number (largest over smallest singular value) of the collocation matrix
    // whose rows are the basis rows at up to 100 pairs (u outer, v inner) taken by even strides
    // from the two lists; infinity when those rows do not determine every control point.
    double estimate_condition_number(const std::vector<double>& u_parameters,
                                     const std::vector<double>& v_parameters) const;
    // Degrees, counts and knots as text, written through a temporary file. Written only when the
    // kernel's debug output is on; false otherwise or when the file cannot be written.
    bool export_grid_data(const std::string& filename) const;
    // Configuration, knots, validation and (for a valid grid) partition of unity, line by line.
    std::string generate_analysis_report() const;
    // "ParametricGrid(3x2 degree, 8x6 control points)".
    std::string to_string() const;

private:
    // The degree + 1 non-zero basis values of one direction (derivatives of `order`) into `out`.
    void directionBasis(bool inU, int order, double t, int& first, double* out) const;
    std::vector<foundation::Point3D> flattened(const std::vector<std::vector<foundation::Point3D>>& rows) const;

    std::vector<double> u_knots;
    std::vector<double> v_knots;
    int degree_u;
    int degree_v;
    int control_points_u;
    int control_points_v;
    mutable double cached_u = -1.0;
    mutable double cached_v = -1.0;
    mutable bool cache_valid = false;
    int cache_hits = 0;
    int cache_misses = 0;
    bool caching_enabled = true;
};

namespace parametric_grid_utils {

// One parameter per point in [0, 1] from the running (square-root) chord length; empty for fewer
// than 2 points, and the unnormalised running values when the points do not move.
std::vector<double> centripetal_parameterization(const std::vector<foundation::Point3D>& points);
std::vector<double> chord_length_parameterization(const std::vector<foundation::Point3D>& points);
// count evenly spaced values from 0 to 1 ([0] for one, empty for none).
std::vector<double> uniform_parameterization(int count);
// A clamped knot vector on [0, 1] of control_point_count + degree + 1 values whose interior knot j
// is the parameter at (size - 1) * j / (n - p), truncated. Throws std::invalid_argument when
// interior knots are needed and the parameters are empty, not sorted or outside [0, 1].
std::vector<double> optimize_knot_vector(const std::vector<double>& parameters, int degree, int control_point_count);
// The grid is valid, its basis sums to 1 on a 7 x 7 lattice, and the first derivatives of every
// basis function of both directions agree with central differences (within tolerance x 1000).
bool validate_basis_properties(const ParametricGrid& grid, double tolerance);

} // namespace parametric_grid_utils

} // namespace orn::geometry::zevovid_ozidur4
