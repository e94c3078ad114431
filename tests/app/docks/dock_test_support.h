#pragma once

// Kernel objects of known shape for the dock tests, made through the real kernel library.
#include "viewport/viewport_test_support.h"

#include <QLibrary>

#include <cmath>
#include <vector>

// A clamped cubic B-spline curve with `count` control points (count + 4 knots).
inline int make_curve(int count)
{
    std::vector<double> points;
    for (int i = 0; i < count; ++i) {
        points.insert(points.end(), {0.1 * i, std::sin(0.3 * i), 0.0});
    }
    return kernel_api().create_curve_bspline_clamped(points.data(), count, 3);
}

// A clamped B-spline surface whose point (i, j) is (i, j, 0.1 * ((i + j) mod 3)).
inline int make_grid_surface(int nu, int nv, int degree = 3)
{
    std::vector<double> points;
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            points.insert(points.end(), {1.0 * i, 1.0 * j, 0.1 * ((i + j) % 3)});
        }
    }
    return kernel_api().create_surface_bspline_clamped(points.data(), nu, nv, degree, degree);
}

// A rational sphere, through the kernel's own export (the binding's table does not list it).
inline int make_nurbs_sphere()
{
    QLibrary library(QString::fromStdString(test_kernel().library()->path().string()));
    using Maker = int (*)(double, double, double, double);
    const auto make = reinterpret_cast<Maker>(library.resolve("create_sphere_nurbs_surface_default"));
    return make != nullptr ? make(1.0, 0.0, 0.0, 0.0) : -1;
}

// A loft between two curves of five points, one above the other.
inline int make_loft()
{
    int curves[2] = {};
    for (int level = 0; level < 2; ++level) {
        std::vector<double> points;
        for (int i = 0; i < 5; ++i) {
            points.insert(points.end(), {0.1 * i, std::sin(0.3 * i), 1.0 * level});
        }
        curves[level] = kernel_api().create_curve_bspline_clamped(points.data(), 5, 3);
    }
    return kernel_api().create_loft_surface_c(curves, 2, 0, 0, 0, 0.0, 1.0);
}

