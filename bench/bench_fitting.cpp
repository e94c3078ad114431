// Speed of the fitting engines: a least-squares curve fit, curve interpolation, surface engine 1 on
// a grid and on growing scattered point sets (its growth is linear in the point count), surface
// engine 2 through growing grids, and surface engine 3 with G1 constraints, at one size and over
// growing grids, and on a fixed net through the flat interface beside engine 1's adaptive fit of the
// same grid.

#include "fitting/bspline_fitting_engine.h"
#include "fitting/bspline_interpolation_engine.h"
#include "fitting/constrained_bspline_engine.h"
#include "fitting/surface_constrained_fitting_engine.h"
#include "fitting/surface_engine1.h"
#include "fitting/surface_engine2.h"
#include "interface/tolvane.h"

#include "bench_growth.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using namespace orn::geometry;

std::vector<Point3D> spiral(int n)
{
    std::vector<Point3D> points;
    for (int i = 0; i < n; ++i) {
        const double t = 12.0 * i / (n - 1);
        points.emplace_back(std::cos(t) * (1 + 0.1 * t), std::sin(t) * (1 + 0.1 * t), 0.2 * t);
    }
    return points;
}

// Even in x and y, so that over a symmetric domain the best-fit plane is the xy plane and the
// projection covers the whole parameter square.
double height(double x, double y) { return 0.3 * std::cos(2.0 * x) * std::cos(1.5 * y); }

// Scattered points of the even field over [-1, 1] x [-0.8, 0.8].
std::vector<Point3D> rectangleCloud(std::int64_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::vector<Point3D> points;
    for (std::int64_t i = 0; i < count; ++i) {
        const double x = unit(random);
        const double y = 0.8 * unit(random);
        points.emplace_back(x, y, height(x, y));
    }
    return points;
}

// Scattered points of a wave with a twist over [0, 2]^2.
std::vector<Point3D> squareCloud(std::int64_t count)
{
    std::mt19937 random(13);
    std::uniform_real_distribution<double> unit(0.0, 2.0);
    std::vector<Point3D> points;
    for (std::int64_t i = 0; i < count; ++i) {
        const double x = unit(random);
        const double y = unit(random);
        points.emplace_back(x, y, 0.3 * std::sin(2 * x) * std::cos(1.5 * y) + 0.1 * x * y);
    }
    return points;
}

void BM_CurveFit10000To100(benchmark::State& state)
{
    const auto points = spiral(10000);
    BSplineFittingEngine::FittingOptions options;
    options.degree = 3;
    options.control_point_count = 100;
    for (auto _ : state) {
        auto result = BSplineFittingEngine::fit_points_detailed(points, options);
        if (!result.success) {
            state.SkipWithError(result.error_message.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.curve);
    }
}
BENCHMARK(BM_CurveFit10000To100)->Unit(benchmark::kMillisecond);

void BM_Interpolation1000(benchmark::State& state)
{
    const auto points = spiral(1000);
    for (auto _ : state) {
        auto result = BSplineInterpolationEngine::interpolate_points_detailed(points);
        if (!result.success) {
            state.SkipWithError(result.error_message.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.curve);
    }
}
BENCHMARK(BM_Interpolation1000)->Unit(benchmark::kMillisecond);

void BM_Engine1Grid100x100(benchmark::State& state)
{
    std::vector<Point3D> points;
    for (int i = 0; i < 100; ++i) {
        for (int j = 0; j < 100; ++j) {
            const double x = -1.0 + 2.0 * i / 99.0;
            const double y = 0.8 * (-1.0 + 2.0 * j / 99.0);
            points.emplace_back(x, y, height(x, y));
        }
    }
    for (auto _ : state) {
        SurfaceEngine1 engine(points);
        const auto result = engine.fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
        if (!result.valid) {
            state.SkipWithError("fit failed");
            break;
        }
        benchmark::DoNotOptimize(result.max_deviation);
    }
}
BENCHMARK(BM_Engine1Grid100x100)->Unit(benchmark::kMillisecond);

// An n × n grid of z = 0.3 sin(3x) cos(2y) on [0, 1]² to 1e-4, the engine choosing its counts:
// the control points it needs, the deviation it reaches and the time to find them.
void BM_Engine1SineGridToTolerance(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    std::vector<Point3D> points;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = i / (n - 1.0);
            const double y = j / (n - 1.0);
            points.emplace_back(x, y, 0.3 * std::sin(3 * x) * std::cos(2 * y));
        }
    }
    SurfaceEngine1Options options;
    options.fitting_mode = static_cast<int>(SurfaceFittingMode::FAST);
    options.target_deviation = 1e-4;
    for (auto _ : state) {
        SurfaceEngine1 engine(points, options);
        const auto result = engine.fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
        if (!result.valid) {
            state.SkipWithError(result.warnings.empty() ? "fit failed" : result.warnings.back().c_str());
            break;
        }
        state.counters["control_points"] = result.total_control_points;
        state.counters["max_deviation"] = result.max_deviation;
    }
}
BENCHMARK(BM_Engine1SineGridToTolerance)->Arg(30)->Arg(50)->Arg(100)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

// The same n × n grid fitted by engine 3 on a fixed 11 × 6 bicubic net through the flat interface:
// the engine made, its surface fitted and stored. The deviations are not asked for, so the closest
// point search behind them does not run.
void BM_Engine3FixedNetSineGrid(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    std::vector<double> xyz;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double x = i / (n - 1.0);
            const double y = j / (n - 1.0);
            xyz.insert(xyz.end(), {x, y, 0.3 * std::sin(3 * x) * std::cos(2 * y)});
        }
    }
    for (auto _ : state) {
        const int id = create_surface_engine3_with_control_counts(xyz.data(), n * n, nullptr, 0, 3, 3, 11, 6, 0);
        const int surface = create_surface_from_engine3(id);
        if (surface < 0) {
            state.SkipWithError("engine 3 fit failed");
            break;
        }
        delete_surface(surface);
        cleanup_surface_engine3(id);
    }
}
BENCHMARK(BM_Engine3FixedNetSineGrid)->Arg(30)->Arg(50)->Arg(100)->Arg(200)->Arg(300)->Unit(benchmark::kMillisecond);

// Scattered points to a 20 × 20 net: construction (point check, sizing, projection) and fit.
void BM_Engine1Scattered(benchmark::State& state)
{
    const auto points = rectangleCloud(state.range(0), 11);
    SurfaceEngine1Options options;
    options.fitting_mode = static_cast<int>(SurfaceFittingMode::FAST);
    options.control_points_u = 20;
    options.control_points_v = 20;
    for (auto _ : state) {
        SurfaceEngine1 engine(points, options);
        const auto result = engine.fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
        if (!result.valid) {
            state.SkipWithError("fit failed");
            break;
        }
        benchmark::DoNotOptimize(result.rms_deviation);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Engine1Scattered)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// One engine-1 fit per iteration, made by `fit`: the net it gives, the deviation it reaches, the
// time, its growth from the size before and the peak resident memory.
template <class Fit>
void timeEngine1Fit(benchmark::State& state, const std::string& family, Fit fit)
{
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = fit();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result.valid) {
            state.SkipWithError(result.warnings.empty() ? "fit failed" : result.warnings.back().c_str());
            break;
        }
        state.counters["control_points"] = result.total_control_points;
        state.counters["max_deviation"] = result.max_deviation;
    }
    reportGrowth(state, family, seconds / static_cast<double>(state.iterations()));
    state.counters["peak_RSS_MB"] = peakResidentMegabytes();
    state.SetComplexityN(state.range(0));
}

// Scattered points with the net sized from their count (degrees 3 and 3, rule A: about
// sqrt(n) / 3 control points a side), as create_surface_engine1_with_degrees makes it.
void fitDefaultNet(benchmark::State& state, const std::vector<Point3D>& points, const std::string& family)
{
    timeEngine1Fit(state, family, [&] {
        SurfaceEngine1 engine(points, 3, 3);
        return engine.fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
    });
}

// Over a square, whose best-fit plane may turn the parameter axes anywhere: corners of the
// parameter square then hold no points and the net is bent there.
void BM_Engine1ScatteredDefaultNet(benchmark::State& state)
{
    const auto points = squareCloud(state.range(0));
    fitDefaultNet(state, points, "engine1 default net");
}
BENCHMARK(BM_Engine1ScatteredDefaultNet)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Over a rectangle, whose best-fit plane lies along its sides, so that the points fill the
// parameter square: up to 10^5 points every control point has points of its own, at 10^6 the
// chance gaps of the cloud leave one without and the net is bent there.
void BM_Engine1ScatteredDefaultNetOnARectangle(benchmark::State& state)
{
    const auto points = rectangleCloud(state.range(0), 13);
    fitDefaultNet(state, points, "engine1 default net on a rectangle");
}
BENCHMARK(BM_Engine1ScatteredDefaultNetOnARectangle)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Points fitted to `target` with the engine choosing its knots: the net it needs, the deviation
// it reaches, the time and its growth from the size before.
void fitToTolerance(benchmark::State& state, const std::vector<Point3D>& points, double target, const std::string& family)
{
    SurfaceEngine1Options options;
    options.fitting_mode = static_cast<int>(SurfaceFittingMode::FAST);
    options.target_deviation = target;
    timeEngine1Fit(state, family, [&] {
        SurfaceEngine1 engine(points, options);
        return engine.fit_bspline_surface(SurfaceParameterizationMethod::LEAST_SQUARES_PLANE);
    });
}

// The same scattered field fitted to 1e-4.
void BM_Engine1ScatteredToTolerance(benchmark::State& state)
{
    const std::vector<Point3D> points = squareCloud(state.range(0));
    fitToTolerance(state, points, 1e-4, "engine1 to tolerance");
}
BENCHMARK(BM_Engine1ScatteredToTolerance)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

// A narrow Gaussian bump (height 0.2, width 0.04) over the unit square, scattered, fitted to
// 1e-3 and (second argument 4) to 1e-4: a net fine only where the bump is.
void BM_Engine1ScatteredBumpToTolerance(benchmark::State& state)
{
    std::mt19937 random(17);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point3D> points;
    for (int i = 0; i < state.range(0); ++i) {
        const double x = unit(random);
        const double y = unit(random);
        const double r2 = (x - 0.5) * (x - 0.5) + (y - 0.45) * (y - 0.45);
        points.emplace_back(x, y, 0.2 * std::exp(-r2 / (2.0 * 0.04 * 0.04)));
    }
    fitToTolerance(state, points, std::pow(10.0, -static_cast<double>(state.range(1))),
                   "engine1 bump to 1e-" + std::to_string(state.range(1)));
}
BENCHMARK(BM_Engine1ScatteredBumpToTolerance)
    ->ArgsProduct({{10000, 100000, 1000000}, {3, 4}})
    ->Unit(benchmark::kMillisecond);

// A helix held at both ends with n - 2 points approximated between: the constrained curve fit's
// time and its growth from the size before.
void BM_ConstrainedHelix(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    std::vector<Point3D> inner;
    for (int i = 1; i + 1 < n; ++i) {
        const double t = 12.0 * i / (n - 1);
        inner.emplace_back(std::cos(t), std::sin(t), 0.1 * t);
    }
    const std::vector<Point3D> ends{{1, 0, 0}, {std::cos(12.0), std::sin(12.0), 1.2}};
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto curve = ConstrainedBSplineEngine::fit_constrained(ends, inner, 3);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!curve) {
            state.SkipWithError("constrained fit failed");
            break;
        }
        state.counters["control_points"] = curve->getControlPointCount();
    }
    reportGrowth(state, "constrained helix", seconds / static_cast<double>(state.iterations()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ConstrainedHelix)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A helix held at one point in ten and approximated at the others, n points in all: the factor
// stays banded, so time and memory follow the net whatever share of the points is held.
void BM_ConstrainedHelixDenselyHeld(benchmark::State& state)
{
    const auto n = static_cast<int>(state.range(0));
    std::vector<Point3D> held;
    std::vector<Point3D> inner;
    for (int i = 0; i < n; ++i) {
        const double t = 12.0 * i / (n - 1);
        (i % 10 == 0 || i + 1 == n ? held : inner).emplace_back(std::cos(t), std::sin(t), 0.1 * t);
    }
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto curve = ConstrainedBSplineEngine::fit_constrained(held, inner, 3);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!curve) {
            state.SkipWithError("constrained fit failed");
            break;
        }
        state.counters["control_points"] = curve->getControlPointCount();
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
    reportGrowth(state, "constrained helix densely held", seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_ConstrainedHelixDenselyHeld)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// side × side approximation points of a height field at engine 3's grid parameters, and 50 G1
// tangent constraints spread over the square.
void engine3Input(int side, std::vector<Point3D>& points, SurfaceConstraintSet& set)
{
    for (int i = 0; i < side * side; ++i) {
        const auto [u, v] = surfaceEngine3GridParameter(i, side * side);
        const Point3D p(u, v, height(u, 0.8 * v));
        points.push_back(p);
        set.add_approximation_point(p, u, v, 1.0);
    }
    for (int k = 0; k < 50; ++k) {
        const double u = 0.05 + 0.9 * (k % 10) / 9.0;
        const double v = 0.1 + 0.8 * (k / 10) / 4.0;
        set.add_g1_tangent_constraint(Point3D(u, v, 0.0), Vector3D(1.0, 0.0, 0.1), Vector3D(0.0, 1.0, -0.1), u, v, 1.0);
    }
}

void BM_Engine3With50G1(benchmark::State& state)
{
    std::vector<Point3D> points;
    SurfaceConstraintSet set;
    engine3Input(100, points, set);
    for (auto _ : state) {
        SurfaceConstrainedFittingEngine engine(points, {}, set);
        const auto result = engine.create_constrained_surface();
        if (!result.success) {
            state.SkipWithError(result.error_message.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.max_deviation);
    }
}
BENCHMARK(BM_Engine3With50G1)->Unit(benchmark::kMillisecond);

// Surface engine 2 through a side × side grid (10^4, about 10^5 and 10^6 points): time, its growth
// from the size before and the peak resident memory.
void BM_Engine2GridInterpolation(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<Point3D> points;
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const double x = -1.0 + 2.0 * i / (side - 1);
            const double y = -0.8 + 1.6 * j / (side - 1);
            points.emplace_back(x, y, height(x, y));
        }
    }
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SurfaceEngine2 engine(points, side, side, 3, 3);
        if (!engine.initialize() || !engine.create_interpolated_surface()) {
            state.SkipWithError(engine.get_validation_message().c_str());
            break;
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(engine.has_surface());
    }
    reportGrowth(state, "engine2 grid", seconds / static_cast<double>(state.iterations()));
    state.counters["points"] = static_cast<double>(side) * side;
    state.counters["peak_RSS_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_Engine2GridInterpolation)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

// Surface engine 3 on side × side approximation points (10^4, about 10^5 and 10^6) with 50 G1
// tangent constraints: time, growth and peak resident memory.
void BM_Engine3GridWith50G1(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    std::vector<Point3D> points;
    SurfaceConstraintSet set;
    engine3Input(side, points, set);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SurfaceConstrainedFittingEngine engine(points, {}, set);
        const auto result = engine.create_constrained_surface();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result.success) {
            state.SkipWithError(result.error_message.c_str());
            break;
        }
        state.counters["max_deviation"] = result.max_deviation;
    }
    reportGrowth(state, "engine3 grid", seconds / static_cast<double>(state.iterations()));
    state.counters["points"] = static_cast<double>(side) * side;
    state.counters["peak_RSS_MB"] = peakResidentMegabytes();
}
BENCHMARK(BM_Engine3GridWith50G1)->Arg(100)->Arg(316)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
