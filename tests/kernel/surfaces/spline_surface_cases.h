#pragma once

// Spline surfaces shared by the B-spline, NURBS and Bézier tests: uniform and non-uniform knot
// vectors (with repeated interior knots and domains other than [0, 1]) and non-unit weights.

#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orn::geometry::testing {

using Net = std::vector<std::vector<Point3D>>;

// A smooth, non-planar net of rows × cols points.
inline Net wavyNet(int rows, int cols)
{
    Net net(rows, std::vector<Point3D>(cols));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            net[i][j] = Point3D(i + 0.1 * std::sin(j), j + 0.2 * std::cos(i),
                                std::sin(0.7 * i) * std::cos(0.5 * j) + 0.1 * i * j);
        }
    }
    return net;
}

inline std::vector<std::vector<double>> varyingWeights(int rows, int cols)
{
    std::vector<std::vector<double>> w(rows, std::vector<double>(cols));
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            w[i][j] = 1.0 + 0.6 * std::sin(1.3 * i + 0.7 * j);
        }
    }
    return w;
}

// Degree 3 in u with a double interior knot, degree 2 in v with a double knot, domain [-1, 2.5] × [0, 4].
inline const std::vector<double> kNonUniformU = {-1, -1, -1, -1, 0.2, 0.7, 0.7, 1.5, 2.5, 2.5, 2.5, 2.5};
inline const std::vector<double> kNonUniformV = {0, 0, 0, 0.8, 2.4, 2.4, 4, 4, 4};

struct SurfaceCase {
    std::string name;
    std::function<std::unique_ptr<SplineSurface>()> make;
};

inline std::vector<SurfaceCase> splineSurfaceCases()
{
    return {
        {"ClampedBicubic",
         [] { return std::make_unique<BSplineSurface>(BSplineSurface::createClamped(wavyNet(6, 5), 3, 3)); }},
        {"NonUniformBSpline",
         [] { return std::make_unique<BSplineSurface>(wavyNet(8, 6), kNonUniformU, kNonUniformV, 3, 2); }},
        {"WeightedNurbs",
         [] {
             return std::make_unique<NurbsSurface>(wavyNet(8, 6), varyingWeights(8, 6), kNonUniformU, kNonUniformV, 3, 2);
         }},
        {"RationalBiquadratic",
         [] {
             return std::make_unique<NurbsSurface>(wavyNet(4, 3), varyingWeights(4, 3),
                                                   std::vector<double>{0, 0, 0, 0.5, 1, 1, 1},
                                                   std::vector<double>{0, 0, 0, 1, 1, 1}, 2, 2);
         }},
    };
}

// Interior sample parameters at fixed fractions of the domain, away from every knot.
inline std::vector<std::pair<double, double>> interiorSamples(const Surface& s)
{
    const ParameterDomain d = s.getParameterDomain();
    std::vector<std::pair<double, double>> samples;
    for (double fu : {0.07, 0.33, 0.61, 0.93}) {
        for (double fv : {0.11, 0.47, 0.87}) {
            samples.emplace_back(d.uMin + fu * d.uLength(), d.vMin + fv * d.vLength());
        }
    }
    return samples;
}

// Every point of a parameter grid of `original` is reproduced by `changed` at the parameters
// mapped by `map`.
inline void expectSameShape(const Surface& original, const Surface& changed,
                            const std::function<std::pair<double, double>(double, double)>& map, double tolerance = 1e-12)
{
    const ParameterDomain d = original.getParameterDomain();
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 8; ++j) {
            const double u = d.uMin + d.uLength() * i / 8.0;
            const double v = d.vMin + d.vLength() * j / 8.0;
            const auto [mu, mv] = map(u, v);
            EXPECT_LE(original.evaluate(u, v).distanceTo(changed.evaluate(mu, mv)), tolerance)
                << "at (" << u << ", " << v << ")";
        }
    }
}

inline std::pair<double, double> identityMap(double u, double v) { return {u, v}; }

} // namespace orn::geometry::testing
