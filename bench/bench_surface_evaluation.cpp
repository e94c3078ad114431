// Evaluation speed of bicubic B-spline and NURBS surfaces (point; point with first and second
// derivatives), of the batch grid evaluation with normals on grids of 50, 100 and 200 samples a
// side (items are grid samples; the checksum of the last sample of each row lets two builds be
// compared) and of the base class's display tessellation on a 100 × 100 grid. The single-point
// cases report the heap allocations they made per evaluation; those must make none.

#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

namespace {

// Raised by the replaced operator new below, which serves the whole program, so it also counts
// allocations made inside the libraries. Atomic because that operator may run on more than one
// thread.
std::atomic<long> g_allocations{0};

} // namespace

// Out of line so that an inlined malloc or free is never paired with the other side of new/delete.
[[gnu::noinline]] void* operator new(std::size_t size)
{
    // Relaxed order is enough: only the total matters, and no other data is published through it.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhausted memory here, so a request for no
    // bytes asks for one.
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    // This form of operator new must not return null; callers rely on the exception.
    throw std::bad_alloc();
}

// Both forms give back what malloc handed out above, so the three must be changed together; the
// sized form has no use for the size.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BSplineSurface;
using orn::geometry::NurbsSurface;
using orn::geometry::Surface;

constexpr int kNet = 12;
constexpr int kParameters = 64; // 64 × 64 evaluation points, cycled

std::vector<std::vector<Point3D>> net()
{
    std::vector<std::vector<Point3D>> points(kNet, std::vector<Point3D>(kNet));
    for (int i = 0; i < kNet; ++i) {
        for (int j = 0; j < kNet; ++j) {
            points[i][j] = Point3D(i, j, std::sin(0.7 * i) * std::cos(0.4 * j));
        }
    }
    return points;
}

// Built on the first call and shared by every later one, so the cases all measure the same object.
const BSplineSurface& bspline()
{
    static const BSplineSurface surface = BSplineSurface::createClamped(net(), 3, 3);
    return surface;
}

const NurbsSurface& nurbs()
{
    static const NurbsSurface surface = [] {
        std::vector<std::vector<double>> weights(kNet, std::vector<double>(kNet));
        for (int i = 0; i < kNet; ++i) {
            for (int j = 0; j < kNet; ++j) {
                // The weights stay within 0.5 and 1.5, so they are positive and the rational
                // denominator cannot vanish, yet they differ enough to keep the surface truly
                // rational.
                weights[i][j] = 1.0 + 0.5 * std::sin(1.3 * i + 0.9 * j);
            }
        }
        // Same net, knots and degrees as the plain B-spline, so the two sets of timings differ by
        // the weights alone.
        return NurbsSurface(net(), weights, bspline().getUKnotVector(), bspline().getVKnotVector(), 3, 3);
    }();
    return surface;
}

template <typename Evaluate>
void runEvaluation(benchmark::State& state, Evaluate evaluate)
{
    std::vector<double> ts(kParameters);
    for (int k = 0; k < kParameters; ++k) {
        // Midpoints of 64 equal cells, from 0.5/64 = 0.0078125 to 63.5/64 = 0.9921875, so the ends
        // 0 and 1 are never evaluated.
        ts[k] = (k + 0.5) / kParameters;
    }
    int i = 0;
    int j = 0;
    // Read after the parameter table is built, so that its allocation is not counted.
    const long before = g_allocations.load();
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate(ts[i], ts[j]));
        // v runs fastest and u steps on when v wraps, so the sequence repeats after 64 × 64 = 4096
        // evaluations.
        if (++j == kParameters) {
            j = 0;
            i = (i + 1) % kParameters;
        }
    }
    // Taken before the counter below is stored, since adding an entry to the counters may itself
    // allocate.
    const long allocations = g_allocations.load() - before;
    state.counters["allocs_per_eval"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_BSplinePoint(benchmark::State& state)
{
    runEvaluation(state, [](double u, double v) { return bspline().evaluate(u, v); });
}

void BM_BSplineSecondDerivatives(benchmark::State& state)
{
    runEvaluation(state, [](double u, double v) { return bspline().evaluateDerivatives(u, v, 2); });
}

void BM_NurbsPoint(benchmark::State& state)
{
    runEvaluation(state, [](double u, double v) { return nurbs().evaluate(u, v); });
}

void BM_NurbsSecondDerivatives(benchmark::State& state)
{
    runEvaluation(state, [](double u, double v) { return nurbs().evaluateDerivatives(u, v, 2); });
}

void runGrid(benchmark::State& state, const Surface& surface)
{
    const int kSamples = static_cast<int>(state.range(0));
    std::vector<double> ts(kSamples);
    for (int k = 0; k < kSamples; ++k) {
        // Unlike the single-point cases this includes both ends: 50 samples step by 1/49 from 0 to
        // 1. At least two samples are needed, as one would give 0/0.
        ts[k] = static_cast<double>(k) / (kSamples - 1);
    }
    double checksum = 0.0;
    for (auto _ : state) {
        // Restarted on each pass, so the reported sum covers one grid and does not depend on the
        // number of iterations.
        checksum = 0.0;
        surface.evaluateGrid(ts, ts, true, [&](std::size_t, std::span<const Point3D> points,
                                               std::span<const Vector3D> normals) {
            checksum += points.back().x() + normals.back().z();
        });
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["checksum"] = checksum;
    state.SetItemsProcessed(state.iterations() * kSamples * kSamples);
    // The size is the number of samples, 2,500, 10,000 and 40,000 for the three arguments, so the
    // linear fit requested at registration is per sample, not per side.
    state.SetComplexityN(static_cast<long>(kSamples) * kSamples);
}

void BM_BSplineGridWithNormals(benchmark::State& state) { runGrid(state, bspline()); }

void BM_NurbsGridWithNormals(benchmark::State& state) { runGrid(state, nurbs()); }

void runTessellation(benchmark::State& state, const Surface& surface)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface.tessellateUniform(100, 100));
    }
    state.SetItemsProcessed(state.iterations() * 100 * 100);
}

void BM_BSplineTessellation100(benchmark::State& state) { runTessellation(state, bspline()); }

void BM_NurbsTessellation100(benchmark::State& state) { runTessellation(state, nurbs()); }

} // namespace

BENCHMARK(BM_BSplinePoint);
BENCHMARK(BM_BSplineSecondDerivatives);
BENCHMARK(BM_NurbsPoint);
BENCHMARK(BM_NurbsSecondDerivatives);
BENCHMARK(BM_BSplineGridWithNormals)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_NurbsGridWithNormals)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(BM_BSplineTessellation100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsTessellation100)->Unit(benchmark::kMillisecond);
