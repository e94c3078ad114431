// Evaluation speed of B-spline and NURBS curves through the curve classes, degrees 2, 3 and 5
// (and 9, the degree of the fitted sides of many networks), and of Bezier curves of degrees 3 and 9.
// Every case also reports the heap allocations it made per evaluation, which must be zero. The
// length of a curve that turns back along itself, and the fold check of a normal offset of a long
// wave, over growing numbers of spans.

#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/normal_offset.h"
#include "curves/nurbs_curve.h"
#include "curves/offset_direction.h"

#include "bench_growth.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

// Every replacement stays out of line so the compiler never pairs an inlined malloc or free with
// the other side of a new/delete pair.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using orn::foundation::Point3D;
using orn::geometry::BezierCurve;
using orn::geometry::BSplineCurve;
using orn::geometry::Curve;
using orn::geometry::NurbsCurve;

constexpr int kControlPoints = 40;
constexpr int kParameters = 1024;

std::vector<Point3D> controlPoints(int count = kControlPoints)
{
    std::vector<Point3D> points;
    for (int i = 0; i < count; ++i) {
        points.emplace_back(i, std::sin(0.7 * i), std::cos(0.3 * i));
    }
    return points;
}

BSplineCurve bsplineOfDegree(int degree) { return BSplineCurve::createClamped(controlPoints(), degree); }

BezierCurve bezierOfDegree(int degree) { return BezierCurve(controlPoints(degree + 1)); }

NurbsCurve nurbsOfDegree(int degree)
{
    const BSplineCurve shape = bsplineOfDegree(degree);
    std::vector<double> weights;
    for (int i = 0; i < kControlPoints; ++i) {
        weights.push_back(1.0 + 0.5 * std::sin(1.3 * i));
    }
    return NurbsCurve(shape.getControlPoints(), weights, shape.getKnotVector(), degree);
}

std::vector<double> parameters()
{
    std::vector<double> ts;
    for (int i = 0; i < kParameters; ++i) {
        ts.push_back((i + 0.5) / kParameters);
    }
    return ts;
}

template <typename Evaluate>
void runEvaluation(benchmark::State& state, const Curve& curve, Evaluate evaluate)
{
    const std::vector<double> ts = parameters();
    std::size_t next = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(curve, ts[next]));
        next = (next + 1) % ts.size();
    }
    const long allocations = g_allocations.load() - before;
    state.counters["heap_allocations_per_call"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations());
}

const auto point = [](const Curve& c, double t) { return c.evaluate(t); };
const auto pointAndTwoDerivatives = [](const Curve& c, double t) { return c.evaluateDerivatives(t, 2); };

void BM_BSplinePoint(benchmark::State& state)
{
    runEvaluation(state, bsplineOfDegree(static_cast<int>(state.range(0))), point);
}

void BM_BSplinePointAndTwoDerivatives(benchmark::State& state)
{
    runEvaluation(state, bsplineOfDegree(static_cast<int>(state.range(0))), pointAndTwoDerivatives);
}

void BM_NurbsPoint(benchmark::State& state)
{
    runEvaluation(state, nurbsOfDegree(static_cast<int>(state.range(0))), point);
}

void BM_NurbsPointAndTwoDerivatives(benchmark::State& state)
{
    runEvaluation(state, nurbsOfDegree(static_cast<int>(state.range(0))), pointAndTwoDerivatives);
}

void BM_BezierPoint(benchmark::State& state)
{
    runEvaluation(state, bezierOfDegree(static_cast<int>(state.range(0))), point);
}

void BM_BezierPointAndTwoDerivatives(benchmark::State& state)
{
    runEvaluation(state, bezierOfDegree(static_cast<int>(state.range(0))), pointAndTwoDerivatives);
}

BENCHMARK(BM_BSplinePoint)->ArgName("degree")->Arg(2)->Arg(3)->Arg(5)->Arg(9);
BENCHMARK(BM_BSplinePointAndTwoDerivatives)->ArgName("degree")->Arg(2)->Arg(3)->Arg(5)->Arg(9);
BENCHMARK(BM_NurbsPoint)->ArgName("degree")->Arg(2)->Arg(3)->Arg(5);
BENCHMARK(BM_NurbsPointAndTwoDerivatives)->ArgName("degree")->Arg(2)->Arg(3)->Arg(5);
BENCHMARK(BM_BezierPoint)->ArgName("degree")->Arg(3)->Arg(9);
BENCHMARK(BM_BezierPointAndTwoDerivatives)->ArgName("degree")->Arg(3)->Arg(9);

// Times each run of the call alone, and reports its growth within the family.
template <typename Call>
void timeWithGrowth(benchmark::State& state, const std::string& family, Call&& call)
{
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(call());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    reportGrowth(state, family, seconds / static_cast<double>(state.iterations()));
}

// A cubic running to and fro on a line, its speed stopping inside every few spans.
void BM_LengthOfACurveTurningBack(benchmark::State& state)
{
    std::vector<Point3D> points;
    for (int i = 0; i < state.range(0); ++i) {
        points.emplace_back(3.0 * std::sin(0.9 * i), 1.0, 2.0);
    }
    const BSplineCurve curve = BSplineCurve::createClamped(points, 3);
    timeWithGrowth(state, "length turning back", [&] { return curve.getTotalLength(); });
}

BENCHMARK(BM_LengthOfACurveTurningBack)
    ->ArgName("control_points")
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

// A planar cubic wave whose radius of curvature stays above its offset: the whole curve is checked
// for a fold before every normal offset.
void BM_OffsetFoldCheckOfALongWave(benchmark::State& state)
{
    std::vector<Point3D> points;
    for (int i = 0; i < state.range(0); ++i) {
        points.emplace_back(static_cast<double>(i), 2.0 * std::sin(0.15 * i), 0.0);
    }
    const BSplineCurve curve = BSplineCurve::createClamped(points, 3);
    const auto rule = orn::geometry::OffsetDirectionRule::forCurve(curve);
    timeWithGrowth(state, "offset fold check", [&] { return orn::geometry::findOffsetFold(curve, rule, 0.5); });
}

BENCHMARK(BM_OffsetFoldCheckOfALongWave)
    ->ArgName("control_points")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

} // namespace
