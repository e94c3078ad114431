#pragma once

// Surface engine 2: the B-spline surface through every point of a rectangular grid, by curve
// interpolation of every column (along u) and then of every row of the intermediate net (along v).
// Point (i, j): row i along u, column j along v.

#include "surfaces/bspline_surface.h"

#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class SurfaceEngine2 {
public:
    SurfaceEngine2(const std::vector<std::vector<foundation::Point3D>>& grid, int degree_u, int degree_v);
    // rows × cols points row after row; a count that does not match leaves the grid empty.
    SurfaceEngine2(const std::vector<foundation::Point3D>& flat, int rows, int cols, int degree_u, int degree_v);

    // Checks the grid and computes the averaged chord-length parameters.
    bool initialize();
    bool create_interpolated_surface();
    // A new surface owned by the caller; empty without a result.
    std::unique_ptr<BSplineSurface> getBsplineSurface() const;

    bool is_valid() const { return initialized; }
    std::string get_validation_message() const { return message; }
    bool has_surface() const { return has_result && !control_points.empty(); }
    int get_degree_u() const { return degree_u; }
    int get_degree_v() const { return degree_v; }
    int get_rows_count() const { return rows; }
    int get_cols_count() const { return cols; }
    const std::vector<double>& get_u_parameters() const { return u_parameters; }
    const std::vector<double>& get_v_parameters() const { return v_parameters; }

private:
    bool validate_input();
    bool fail(const std::string& text);

    std::vector<std::vector<foundation::Point3D>> points;
    bool initialized = false;
    std::string message;
    int degree_u;
    int degree_v;
    int rows = 0;
    int cols = 0;
    std::vector<std::vector<foundation::Point3D>> control_points;
    std::vector<double> knots_u;
    std::vector<double> knots_v;
    bool has_result = false;
    std::vector<double> u_parameters;
    std::vector<double> v_parameters;
};

} // namespace orn::geometry
