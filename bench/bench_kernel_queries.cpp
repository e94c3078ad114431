// Speed of the everyday queries through the flat interface, each call paying the guard, the lock
// and the handle lookup as the application does: curvature, unit tangent and total length of a
// planar cubic B-spline with 100 control points over non-uniform knots; interpolation through
// 1,000 points; the intersection of a curve of 200 control points with one of 20 that cross 50
// times; the area of a wavy bicubic with a 300 × 300 net, and of one whose poles lie at the Greville
// abscissae of its knots (the integrand as cheap as a bicubic gets) to 1e-2, 1e-6 and 1e-10, for
// the cost's growth as the tolerance tightens; the refinement of a wavy 20 × 20 bicubic
// by 1,000 knots.

#include "interface/tolvane.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kControlPoints = 100;
constexpr int kDegree = 3;
constexpr int kParameters = 97; // parameters visited in turn, so that every span is met

// Knots whose spans grow and shrink by a factor of three along the curve.
std::vector<double> nonUniformKnots(int count, int degree)
{
    std::vector<double> knots(static_cast<std::size_t>(count + degree + 1), 0.0);
    double position = 0.0;
    for (int k = degree + 1; k < count; ++k) {
        position += 1.0 + 0.5 * std::sin(0.7 * k);
        knots[k] = position;
    }
    position += 1.0;
    for (int k = count; k < count + degree + 1; ++k)
        knots[k] = position;
    return knots;
}

int planarCurve()
{
    std::vector<double> points;
    for (int i = 0; i < kControlPoints; ++i) {
        const double t = 0.12 * i;
        points.insert(points.end(), {t * std::cos(t), t * std::sin(t) + 0.3 * std::sin(3.0 * t), 0.0});
    }
    const std::vector<double> knots = nonUniformKnots(kControlPoints, kDegree);
    return create_curve_bspline(points.data(), kControlPoints, knots.data(), static_cast<int>(knots.size()), kDegree);
}

template <typename Query>
void runCurveQuery(benchmark::State& state, Query query)
{
    const int curve = planarCurve();
    double start = 0.0;
    double end = 0.0;
    get_curve_parameter_range(curve, &start, &end);
    int k = 0;
    for (auto _ : state) {
        query(curve, start + (end - start) * (k + 0.5) / kParameters);
        k = (k + 1) % kParameters;
    }
    clear_all_curves();
}

void BM_CurveCurvature(benchmark::State& state)
{
    runCurveQuery(state, [](int curve, double t) {
        double position[3], tangent[3], normal[3], curvature = 0.0;
        benchmark::DoNotOptimize(evaluate_curve_curvature(curve, t, position, tangent, normal, &curvature));
        benchmark::DoNotOptimize(curvature);
    });
}
BENCHMARK(BM_CurveCurvature);

void BM_CurveTangent(benchmark::State& state)
{
    runCurveQuery(state, [](int curve, double t) {
        double x = 0.0, y = 0.0, z = 0.0;
        benchmark::DoNotOptimize(get_curve_tangent(curve, t, &x, &y, &z));
        benchmark::DoNotOptimize(x);
    });
}
BENCHMARK(BM_CurveTangent);

void BM_CurveTotalLength(benchmark::State& state)
{
    const int curve = planarCurve();
    double length = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(get_total_length(curve, &length));
        benchmark::DoNotOptimize(length);
    }
    state.counters["length"] = length;
    clear_all_curves();
}
BENCHMARK(BM_CurveTotalLength)->Unit(benchmark::kMicrosecond);

void BM_InterpolateThrough1000Points(benchmark::State& state)
{
    std::vector<double> points;
    for (int i = 0; i < 1000; ++i) {
        const double t = 12.0 * i / 999.0;
        points.insert(points.end(), {std::cos(t) * (1 + 0.1 * t), std::sin(t) * (1 + 0.1 * t), 0.2 * t});
    }
    for (auto _ : state) {
        const int curve = interpolate_bspline_curve(points.data(), 1000, 3);
        if (curve <= 0) {
            state.SkipWithError("the interpolation was refused");
            break;
        }
        delete_curve(curve);
    }
    clear_all_curves();
}
BENCHMARK(BM_InterpolateThrough1000Points)->Unit(benchmark::kMicrosecond);

// A wave of 25 periods over 200 control points against a gentle curve of 20 along its axis.
void BM_Intersection200By20With50Crossings(benchmark::State& state)
{
    std::vector<double> wave;
    for (int i = 0; i < 200; ++i) {
        const double x = 10.0 * i / 199.0;
        wave.insert(wave.end(), {x, std::sin(5.0 * M_PI * x), 0.0});
    }
    std::vector<double> gentle;
    for (int i = 0; i < 20; ++i) {
        const double x = 10.0 * i / 19.0;
        gentle.insert(gentle.end(), {x, 0.05 + 0.1 * std::sin(0.3 * x), 0.0});
    }
    const int first = create_curve_bspline_clamped(wave.data(), 200, 3);
    const int second = create_curve_bspline_clamped(gentle.data(), 20, 3);
    std::vector<double> results(7 * 128);
    int found = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            compute_curve_intersections(first, second, 0, 1e-6, 1e-9, 100, 1, 10, results.data(), &found, 128));
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["crossings"] = found;
    clear_all_curves();
}
BENCHMARK(BM_Intersection200By20With50Crossings)->Unit(benchmark::kMicrosecond);

int wavyBicubic(int net)
{
    std::vector<double> grid;
    for (int i = 0; i < net; ++i)
        for (int j = 0; j < net; ++j) {
            const double x = i / (net - 1.0);
            const double y = j / (net - 1.0);
            grid.insert(grid.end(), {x, y, 0.1 * std::sin(6.0 * x) * std::cos(5.0 * y)});
        }
    return create_surface_bspline_clamped(grid.data(), net, net, 3, 3);
}

void BM_SurfaceArea300x300(benchmark::State& state)
{
    const int surface = wavyBicubic(300);
    double area = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(area = get_surface_area(surface, 1e-6));
    state.counters["area"] = area;
    cleanup_all_surfaces();
}
BENCHMARK(BM_SurfaceArea300x300)->Unit(benchmark::kMillisecond)->Iterations(1);

// z = 0.1 sin 6x cos 5y sampled at the Greville abscissae of the clamped uniform cubic knots, so
// that the surface's parametrisation is its own x and y.
int grevilleBicubic(int net)
{
    const int spans = net - 3;
    const auto knot = [&](int k) { return std::clamp(k - 3, 0, spans) / static_cast<double>(spans); };
    std::vector<double> abscissae;
    for (int i = 0; i < net; ++i)
        abscissae.push_back((knot(i + 1) + knot(i + 2) + knot(i + 3)) / 3.0);
    std::vector<double> grid;
    for (double x : abscissae)
        for (double y : abscissae)
            grid.insert(grid.end(), {x, y, 0.1 * std::sin(6.0 * x) * std::cos(5.0 * y)});
    return create_surface_bspline_clamped(grid.data(), net, net, 3, 3);
}

// The argument is the tolerance's exponent: 2 for 1e-2.
void BM_SurfaceAreaGreville300x300(benchmark::State& state)
{
    const int surface = grevilleBicubic(300);
    const double tolerance = std::pow(10.0, -static_cast<double>(state.range(0)));
    double area = 0.0;
    for (auto _ : state)
        benchmark::DoNotOptimize(area = get_surface_area(surface, tolerance));
    state.counters["area"] = area;
    state.SetComplexityN(state.range(0));
    cleanup_all_surfaces();
}
BENCHMARK(BM_SurfaceAreaGreville300x300)->ArgName("digits")->Arg(2)->Arg(6)->Arg(10)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_RefineBicubicBy1000Knots(benchmark::State& state)
{
    const int surface = wavyBicubic(20);
    std::vector<double> knots;
    for (int k = 0; k < 1000; ++k)
        knots.push_back((k + 0.5) / 1000.0);
    for (auto _ : state) {
        const int refined = refine_surface_knots(surface, 0, knots.data(), 1000);
        if (refined <= 0) {
            state.SkipWithError("the refinement was refused");
            break;
        }
        delete_surface(refined);
    }
    cleanup_all_surfaces();
}
BENCHMARK(BM_RefineBicubicBy1000Knots)->Unit(benchmark::kMicrosecond);

} // namespace
