// Point-cloud reconstruction at 10 000, 100 000 and 1 000 000 points (time, peak resident memory
// and the working memory of the run's matrices), the surface rebuild of a bicubic 20 x 20 patch to
// 1e-4 and 1e-4 rad, the curve rebuild of curves through 1 000 to 100 000 points, to a tolerance and to a
// count, for their growth with the size, and the approximation of 10 000 and 100 000 points of a
// smooth curve, given as a polyline, to 1e-4 with the count it needs.
#include "curves/bspline_curve.h"
#include "fitting/curve_evaluators.h"
#include "fitting/surface_evaluators.h"
#include "foundation/spline_core.h"
#include "reconstruction/curve_refit.h"
#include "reconstruction/surface_rebuild.h"
#include "reconstruction/surface_reconstructor.h"
#include "curves/curve_utilities.h"

#include "bench_growth.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>

namespace {

using orn::foundation::Point3D;
using namespace orn::geometry;

std::vector<Point3D> saddleCloud(int count)
{
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::normal_distribution<double> noise(0.0, 1e-3);
    std::vector<Point3D> points;
    points.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        const double x = unit(random);
        const double y = unit(random);
        points.emplace_back(x, y, 0.5 * (x * x - y * y) + 0.1 * std::sin(3 * x) + noise(random));
    }
    return points;
}

void reconstruction(benchmark::State& state)
{
    const auto points = saddleCloud(static_cast<int>(state.range(0)));
    zevovid_ozidur4::ReconstructionConfig config;
    config.initial_grid_u = 20;
    config.initial_grid_v = 20;
    const zevovid_ozidur4::ConstraintSet none(1e-10);
    zevovid_ozidur4::ReconstructionMetrics metrics;
    for (auto _ : state) {
        zevovid_ozidur4::SurfaceReconstructor reconstructor(config);
        auto surface = reconstructor.reconstruct_surface(points, none, metrics);
        if (!surface)
            state.SkipWithError(metrics.error_message.c_str());
        benchmark::DoNotOptimize(surface);
    }
    state.counters["rms"] = metrics.rms_error;
    state.counters["working_MB"] = metrics.working_memory / 1e6;
    state.counters["peak_RSS_MB"] = peakResidentMegabytes();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(reconstruction)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A bicubic of 20 x 20 control points rebuilt to 1e-4 in position and 1e-4 rad in normal angle:
// the cuts go to its own knots, so it comes back with at most its own 400 control points.
void surfaceRebuild(benchmark::State& state)
{
    std::vector<std::vector<Point3D>> net(20);
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j)
            net[static_cast<std::size_t>(i)].emplace_back(i, j, 0.5 * std::sin(0.7 * i) * std::cos(0.5 * j));
    }
    std::vector<double> knots{0, 0, 0, 0};
    for (int k = 1; k < 17; ++k)
        knots.push_back(k / 17.0);
    knots.insert(knots.end(), {1, 1, 1, 1});
    const auto patch = std::make_shared<BSplineSurface>(net, knots, knots, 3, 3);
    const BSplineSurfaceEvaluator evaluator(patch);
    for (auto _ : state) {
        const auto result = rebuildToTolerance(evaluator, ParameterBox(0, 1, 0, 1), {1e-4, 1e-4}, {3, 3});
        if (!result.toleranceMet || !result.surface)
            state.SkipWithError("tolerance not met");
        else
            state.counters["control_points"] = static_cast<double>(result.surface->getUControlPointCount() *
                                                                    result.surface->getVControlPointCount());
    }
}
BENCHMARK(surfaceRebuild)->Unit(benchmark::kMillisecond);

// A bicubic net of 100 x 100 control points on z = 0.3 sin(3x) cos(2y) over [0, 1]² (the points
// at the Greville abscissae, so x and y are the parameters themselves).
std::shared_ptr<BSplineSurface> sineNet100()
{
    constexpr int side = 100;
    const std::vector<double> knots = orn::foundation::spline::clampedUniformKnots(3, side);
    std::vector<double> greville;
    for (int i = 0; i < side; ++i)
        greville.push_back((knots[static_cast<std::size_t>(i) + 1] + knots[static_cast<std::size_t>(i) + 2] +
                            knots[static_cast<std::size_t>(i) + 3]) / 3.0);
    std::vector<std::vector<Point3D>> net(side);
    for (int i = 0; i < side; ++i) {
        for (int j = 0; j < side; ++j) {
            const double x = greville[static_cast<std::size_t>(i)];
            const double y = greville[static_cast<std::size_t>(j)];
            net[static_cast<std::size_t>(i)].emplace_back(x, y, 0.3 * std::sin(3 * x) * std::cos(2 * y));
        }
    }
    return std::make_shared<BSplineSurface>(net, knots, knots, 3, 3);
}

// That net rebuilt to 1e-4: the control points the tolerance needs and the time to find them.
void surfaceRebuildGrid100(benchmark::State& state)
{
    const BSplineSurfaceEvaluator evaluator(sineNet100());
    for (auto _ : state) {
        const auto result = rebuildToTolerance(evaluator, ParameterBox(0, 1, 0, 1), {1e-4, 1e-2}, {3, 3});
        if (!result.toleranceMet || !result.surface)
            state.SkipWithError("tolerance not met");
        else
            state.counters["control_points"] = static_cast<double>(result.surface->getUControlPointCount() *
                                                                    result.surface->getVControlPointCount());
    }
}
BENCHMARK(surfaceRebuildGrid100)->Unit(benchmark::kMillisecond);

// The patch above rebuilt to n x n control points: the long call that must grow with n² only.
void surfaceRebuildToCount(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const BSplineSurfaceEvaluator evaluator(sineNet100());
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto result = rebuildToControlPoints(evaluator, ParameterBox(0, 1, 0, 1), {count, count}, {3, 3});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!result.surface)
            state.SkipWithError("no surface");
        else
            state.counters["deviation"] = result.maxDeviation;
    }
    // Four times the control points (and samples) from one size to the next: 4 for a linear cost.
    reportGrowth(state, "surface rebuild to a count", seconds / static_cast<double>(state.iterations()));
    state.SetComplexityN(static_cast<long>(count) * count);
}
BENCHMARK(surfaceRebuildToCount)->Arg(125)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

std::shared_ptr<BSplineCurve> helixThrough(int count)
{
    std::vector<Point3D> points;
    for (int k = 0; k < count; ++k) {
        const double t = k / (count - 1.0);
        points.emplace_back(std::cos(6 * t), std::sin(6 * t), 0.5 * t + 0.05 * std::sin(40 * t));
    }
    return std::make_shared<BSplineCurve>(BSplineCurve::interpolatePoints(points, 3));
}

// To a tolerance: the count follows the shape, the time grows with the source's size.
void curveRebuild(benchmark::State& state)
{
    ExistingCurveEvaluator evaluator(helixThrough(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const int code = rebuildCurve(evaluator, evaluator.getParameterRange(), {1e-3, 1e-3}, 3);
        if (code < 0)
            state.SkipWithError("curve rebuild failed");
        state.counters["control_points"] = code - 1000;
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(curveRebuild)->Arg(1000)->Arg(2000)->Arg(8000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A cubic of 20 control points with n - 20 knots more, simplified back to 1e-6: its time and the
// growth from the size before.
void curveSimplification(benchmark::State& state)
{
    const auto source = helixThrough(20);
    std::vector<double> more;
    const auto interval = source->getParameterInterval();
    for (int k = 1; k <= state.range(0) - 20; ++k)
        more.push_back(interval.start + interval.length() * (k - 0.5) / (state.range(0) - 20.0));
    const auto refined = source->refineKnots(more);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto simplified = CurveUtils::simplifySplineCurve(*refined, 1e-6);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["control_points"] = simplified->getControlPointCount();
    }
    reportGrowth(state, "simplification", seconds / static_cast<double>(state.iterations()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(curveSimplification)->Arg(1020)->Arg(2020)->Arg(4020)->Arg(10020)->Arg(100020)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// To as many control points as the source has: the long call that must not grow quadratically.
void curveRebuildToCount(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    ExistingCurveEvaluator evaluator(helixThrough(count));
    for (auto _ : state) {
        CurveRefit refit(3, count, std::make_shared<ConcreteFitCurve>(evaluator), evaluator.getParameterRange(),
                         {1e-6, 1e-4});
        refit.initialize();
        refit.iterate(1);
        state.counters["deviation"] = refit.getMaxDeviation();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(curveRebuildToCount)->Arg(2000)->Arg(8000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A smooth planar curve (a wave along an arc, extent about 2) given as the polyline of `count`
// samples, the form point data arrive in.
std::shared_ptr<BSplineCurve> polylineThrough(int count)
{
    std::vector<Point3D> points;
    std::vector<double> knots{0.0, 0.0};
    for (int k = 0; k < count; ++k) {
        const double t = k / (count - 1.0);
        const double radius = 1.0 + 0.1 * std::sin(10 * t);
        points.emplace_back(radius * std::cos(3 * t), radius * std::sin(3 * t), 0.0);
        if (k > 0 && k < count - 1)
            knots.push_back(t);
    }
    knots.insert(knots.end(), {1.0, 1.0});
    return std::make_shared<BSplineCurve>(points, knots, 1);
}

// The approximation of dense point data to 1e-4 (cubic, G1 1e-2): the net it finds and the time,
// near-linear in the number of points.
void polylineRebuildToTolerance(benchmark::State& state)
{
    ExistingCurveEvaluator evaluator(polylineThrough(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        CurveRefit refit(3, {1e-4, 1e-2}, std::make_shared<ConcreteFitCurve>(evaluator), evaluator.getParameterRange(),
                         nullptr);
        refit.initialize();
        if (!refit.iterate(200))
            state.SkipWithError("polyline rebuild missed its tolerance");
        state.counters["control_points"] = static_cast<double>(refit.getControlPoints().size());
        state.counters["deviation"] = refit.getMaxDeviation();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(polylineRebuildToTolerance)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
