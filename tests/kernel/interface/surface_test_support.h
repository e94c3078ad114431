#pragma once

// Surfaces with closed forms for the surface interface tests. A B-spline surface whose control
// points sit at the Greville abscissae of x = u, y = v, z = u·v reproduces that saddle exactly for
// any degrees and knots, so S(u, v) = (u, v, u·v) is the independent truth.

#include "interface/tolvane.h"
#include "registry_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace tolvane_test {

inline std::vector<double> clampedKnots(int count, int degree, const std::vector<double>& interior = {})
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    if (interior.empty()) {
        for (int k = 1; k < count - degree; ++k)
            knots.push_back(static_cast<double>(k) / (count - degree));
    } else {
        knots.insert(knots.end(), interior.begin(), interior.end());
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

inline std::vector<double> greville(const std::vector<double>& knots, int degree)
{
    std::vector<double> abscissae;
    for (std::size_t i = 0; i + degree + 1 < knots.size(); ++i) {
        double sum = 0.0;
        for (int k = 1; k <= degree; ++k)
            sum += knots[i + k];
        abscissae.push_back(sum / degree);
    }
    return abscissae;
}

inline std::array<double, 3> saddle(double u, double v) { return {u, v, u * v}; }

// Flat grid of the saddle's control points, V index fastest.
inline std::vector<double> saddleGrid(const std::vector<double>& uKnots, int p, const std::vector<double>& vKnots, int q)
{
    std::vector<double> grid;
    for (double x : greville(uKnots, p))
        for (double y : greville(vKnots, q))
            grid.insert(grid.end(), {x, y, x * y});
    return grid;
}

// The saddle as a stored B-spline surface.
inline int createSaddle(int nu, int nv, int p, int q, const std::vector<double>& uInterior = {},
                        const std::vector<double>& vInterior = {})
{
    const auto U = clampedKnots(nu, p, uInterior);
    const auto V = clampedKnots(nv, q, vInterior);
    const auto grid = saddleGrid(U, p, V, q);
    return create_bspline_surface(grid.data(), nu, nv, p, q, U.data(), static_cast<int>(U.size()), V.data(),
                                  static_cast<int>(V.size()));
}

inline std::array<double, 3> pointAt(int handle, double u, double v)
{
    const HostPoint3D p = evaluate_surface_at_parameter(handle, u, v);
    return {p.x, p.y, p.z};
}

inline void expectNear3(const std::array<double, 3>& actual, const std::array<double, 3>& expected, double tolerance)
{
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(actual[k], expected[k], tolerance) << "component " << k;
}

inline std::string lastErrorText()
{
    char buffer[1024] = {};
    get_last_error(buffer, sizeof buffer);
    return buffer;
}

} // namespace tolvane_test
