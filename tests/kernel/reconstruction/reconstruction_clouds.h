#pragma once

// Clouds sampled from known surfaces (a bicubic patch, a quarter cylinder of radius 2, a saddle)
// over their unit square, and a reconstruction of them with a chosen grid.

#include "reconstruction/surface_reconstructor.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace reconstruction_clouds {

using orn::foundation::Point3D;
using namespace orn::geometry::zevovid_ozidur4;

using Shape = std::function<Point3D(double, double)>;

inline Point3D bicubicPatch(double s, double t)
{
    return {4 * s, 3 * t, 0.5 * s * s * s - 0.8 * s * t * t + 0.3 * t};
}

inline Point3D quarterCylinder(double s, double t)
{
    const double angle = 0.5 * std::numbers::pi * s;
    return {2 * std::cos(angle), 2 * std::sin(angle), 3 * t};
}

inline Point3D saddle(double s, double t)
{
    const double x = 2 * s - 1;
    const double y = 2 * t - 1;
    return {x, y, 0.5 * (x * x - y * y)};
}

// A jittered n x n sample of the shape over its unit square, with Gaussian noise of deviation
// `noise` along every axis.
inline std::vector<Point3D> cloud(const Shape& shape, int n, double noise, unsigned seed = 7)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> jitter(-0.3, 0.3);
    std::normal_distribution<double> gauss(0.0, noise > 0 ? noise : 1.0);
    std::vector<Point3D> points;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double s = std::clamp((i + 0.5 + jitter(random)) / n, 0.0, 1.0);
            const double t = std::clamp((j + 0.5 + jitter(random)) / n, 0.0, 1.0);
            Point3D p = shape(s, t);
            if (noise > 0) {
                const double dz = gauss(random);
                const double dy = gauss(random);
                const double dx = gauss(random);
                p = Point3D(p.x() + dx, p.y() + dy, p.z() + dz);
            }
            points.push_back(p);
        }
    }
    return points;
}

inline std::unique_ptr<ReconstructedSurface> reconstruct(const std::vector<Point3D>& points, int grid,
                                                         ReconstructionMetrics& metrics,
                                                         const ConstraintSet& constraints = ConstraintSet(1e-10))
{
    ReconstructionConfig config;
    config.initial_grid_u = grid;
    config.initial_grid_v = grid;
    return SurfaceReconstructor(config).reconstruct_surface(points, constraints, metrics);
}

} // namespace reconstruction_clouds
