/*
 * Interpolates a rectangular grid of points with a B-spline surface, solved as curve
 * interpolations in two passes. initialize() must succeed first: it checks the grid and stores one
 * parameter list per direction, from which create_interpolated_surface() derives the knots and the
 * control net. getBsplineSurface() builds a surface from the stored net and knots, and gives null
 * as long as there is no result. The first two steps report failure through fail(), which keeps
 * the reason in message.
 */
#include "fitting/surface_engine2.h"

#include "curves/spline_interpolation.h"
#include "fitting/curve_interpolation.h"
#include "fitting/fitting_trace.h"

namespace orn::geometry {

using foundation::Point3D;

SurfaceEngine2::SurfaceEngine2(const std::vector<std::vector<Point3D>>& grid, int degree_u_, int degree_v_)
    : points(grid), degree_u(degree_u_), degree_v(degree_v_), rows(static_cast<int>(grid.size())),
      cols(grid.empty() ? 0 : static_cast<int>(grid.front().size()))
{
}

SurfaceEngine2::SurfaceEngine2(const std::vector<Point3D>& flat, int rows_, int cols_, int degree_u_, int degree_v_)
    : degree_u(degree_u_), degree_v(degree_v_), rows(rows_), cols(cols_)
{
    // The product is formed in long long because rows * cols can exceed int: 50000 x 50000 is
    // 2.5e9. On a mismatch points stays empty while rows and cols keep the given values, so
    // validate_input() rejects the grid later.
    if (rows < 0 || cols < 0 || static_cast<long long>(flat.size()) != static_cast<long long>(rows) * cols) {
        message = "Point count doesn't match grid dimensions";
        return;
    }
    for (int i = 0; i < rows; ++i) {
        // Row i takes the half-open range from i * cols to (i + 1) * cols; with cols = 4, row 2
        // holds flat[8] to flat[11].
        points.emplace_back(flat.begin() + static_cast<long>(i) * cols, flat.begin() + static_cast<long>(i + 1) * cols);
    }
}

bool SurfaceEngine2::fail(const std::string& text)
{
    message = text;
    trace("❌ SurfaceEngine2: ", text);
    return false;
}

bool SurfaceEngine2::validate_input()
{
    if (rows <= 0 || cols <= 0) {
        return fail("Invalid grid dimensions");
    }
    if (static_cast<int>(points.size()) != rows) {
        return fail("Point grid row count mismatch");
    }
    // cols may come from the first row alone, so a ragged grid shows up here; initialize() indexes
    // every row up to cols without checking again.
    for (const auto& row : points) {
        if (static_cast<int>(row.size()) != cols) {
            return fail("Point grid column count mismatch");
        }
        for (const auto& p : row) {
            if (!p.asVector().allFinite()) {
                return fail("Point grid contains a non-finite coordinate");
            }
        }
    }
    if (degree_u < 1 || degree_v < 1) {
        return fail("Degrees must be >= 1");
    }
    // A direction needs at least degree + 1 points, so degree 3 needs 4 rows.
    if (rows <= degree_u) {
        return fail("Not enough rows for U degree " + std::to_string(degree_u) + " (need > " +
                    std::to_string(degree_u) + ")");
    }
    if (cols <= degree_v) {
        return fail("Not enough columns for V degree " + std::to_string(degree_v) + " (need > " +
                    std::to_string(degree_v) + ")");
    }
    return true;
}

bool SurfaceEngine2::initialize()
{
    if (!validate_input()) {
        return false;
    }
    // Mean chord-length parameters over the columns (u) and over the rows (v); a row or column
    // with coincident neighbours cannot be interpolated.
    std::vector<double> u(static_cast<std::size_t>(rows), 0.0);
    std::vector<double> v(static_cast<std::size_t>(cols), 0.0);
    try {
        for (int j = 0; j < cols; ++j) {
            std::vector<Point3D> column;
            for (int i = 0; i < rows; ++i) {
                column.push_back(points[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
            }
            const auto t = foundation::spline::interpolationParameters(column, foundation::spline::Parameterization::ChordLength);
            for (int i = 0; i < rows; ++i) {
                // Each column adds its share of the mean: with two columns giving 0.4 and 0.6 for
                // row i, u[i] becomes 0.2 + 0.3 = 0.5. One list for all columns is what lets them
                // share a knot vector.
                u[static_cast<std::size_t>(i)] += t[static_cast<std::size_t>(i)] / cols;
            }
        }
        for (int i = 0; i < rows; ++i) {
            const auto t = foundation::spline::interpolationParameters(points[static_cast<std::size_t>(i)],
                                                                       foundation::spline::Parameterization::ChordLength);
            for (int j = 0; j < cols; ++j) {
                v[static_cast<std::size_t>(j)] += t[static_cast<std::size_t>(j)] / rows;
            }
        }
    } catch (const std::exception&) {
        return fail("Surface parameterization failed: coincident neighbouring grid points");
    }
    // Adding up the shares can miss 1 by rounding, as adding 0.1 ten times gives
    // 0.9999999999999999, so the end of the range is set exactly.
    u.back() = 1.0;
    v.back() = 1.0;
    u_parameters = u;
    v_parameters = v;
    initialized = true;
    message = "Initialization completed successfully";
    return true;
}

bool SurfaceEngine2::create_interpolated_surface()
{
    if (!initialized) {
        return fail("Engine not properly initialized");
    }
    knots_u = generateAverageKnotVector(degree_u, u_parameters);
    knots_v = generateAverageKnotVector(degree_v, v_parameters);
    std::vector<std::vector<Point3D>> net(static_cast<std::size_t>(rows), std::vector<Point3D>(static_cast<std::size_t>(cols)));
    try {
        // A 4 x 5 grid takes five solves of 4 points here and four solves of 5 points below. After
        // this pass net holds the control points of the column curves, which serve as the data
        // points of the row pass.
        for (int j = 0; j < cols; ++j) {
            std::vector<Point3D> column;
            for (int i = 0; i < rows; ++i) {
                column.push_back(points[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]);
            }
            const auto solved = foundation::spline::interpolationControlPoints(column, u_parameters, knots_u, degree_u);
            for (int i = 0; i < rows; ++i) {
                net[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = solved[static_cast<std::size_t>(i)];
            }
        }
        for (int i = 0; i < rows; ++i) {
            net[static_cast<std::size_t>(i)] = foundation::spline::interpolationControlPoints(
                net[static_cast<std::size_t>(i)], v_parameters, knots_v, degree_v);
        }
    } catch (const std::exception& error) {
        return fail(std::string("Failed to interpolate the grid: ") + error.what());
    }
    // The net stays local until both passes are through, so an exception leaves no half-solved net
    // in control_points.
    control_points = std::move(net);
    has_result = true;
    return true;
}

std::unique_ptr<BSplineSurface> SurfaceEngine2::getBsplineSurface() const
{
    if (!has_surface()) {
        return nullptr;
    }
    try {
        return std::make_unique<BSplineSurface>(control_points, knots_u, knots_v, degree_u, degree_v);
    } catch (const std::exception& error) {
        trace("❌ SurfaceEngine2: Failed to create BSplineSurface: ", error.what());
        return nullptr;
    }
}

} // namespace orn::geometry
