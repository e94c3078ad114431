// Curve operations through the application's binding and through the bare kernel function side by
// side, on the real kernel library: the difference is what the binding costs per call.

#include "binding/safe_tolvane.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

// Loads the library on first use and keeps it for the whole run. The kernel() function below
// reaches into this same instance, so a handle made on one road is valid on the other, and drop()
// can delete curves from both.
SafeTolvane& binding()
{
    static SafeTolvane loaded({TOLVANE_LIBRARY_PATH});
    return loaded;
}

const KernelApi& kernel()
{
    return binding().library()->api();
}

// Fills one row of x, y, z per point. The Kernel benchmarks pass rows.data() straight to the
// library, while the Binding ones hand over the matrix or a list made from it.
PointRows wave_rows(int count)
{
    PointRows rows(count, 3);
    for (int i = 0; i < count; ++i) {
        rows.row(i) << 0.01 * i, std::sin(0.05 * i), 0.3 * std::cos(0.02 * i);
    }
    return rows;
}

// Built from wave_rows, so that both interpolation benchmarks fit exactly the same points and
// differ only in the form of the input.
PointList wave_points(int count)
{
    const PointRows rows = wave_rows(count);
    PointList points;
    for (int i = 0; i < count; ++i) {
        points.emplace_back(rows.row(i).transpose());
    }
    return points;
}

// Every created curve is deleted again in the loop, on both roads alike, so the registry stays small.
void drop(benchmark::State& state, int handle)
{
    // A handle of zero or less counts as failure: the run is marked as failed and nothing is
    // deleted.
    if (handle <= 0) {
        state.SkipWithError("the kernel made no curve");
        return;
    }
    kernel().delete_curve(handle);
}

// Shared by the two benchmarks below, since their difference is the cost of the binding only while
// both build the same curve.
constexpr int clamped_points = 1000;

void BM_ClampedBspline_Binding(benchmark::State& state)
{
    const PointRows rows = wave_rows(clamped_points);
    for (auto _ : state) {
        drop(state, binding().create_curve_bspline_clamped(rows, clamped_points, 3));
    }
}
BENCHMARK(BM_ClampedBspline_Binding)->Unit(benchmark::kMicrosecond);

void BM_ClampedBspline_Kernel(benchmark::State& state)
{
    const PointRows rows = wave_rows(clamped_points);
    for (auto _ : state) {
        drop(state, kernel().create_curve_bspline_clamped(rows.data(), clamped_points, 3));
    }
}
BENCHMARK(BM_ClampedBspline_Kernel)->Unit(benchmark::kMicrosecond);

int quarter_arc()
{
    return kernel().create_arc(1, 2, 3, 2.5, 0, 0, 1, 0.0, 1.5);
}

void BM_ArcProperties_Binding(benchmark::State& state)
{
    const int arc = quarter_arc();
    // The reader's console line is part of its work; it goes to a buffer here, not the report.
    std::ostringstream sink;
    // rdbuf returns the buffer that was in use, which is kept so that it can be put back after the
    // loop.
    auto* const console = std::cout.rdbuf(sink.rdbuf());
    for (auto _ : state) {
        benchmark::DoNotOptimize(binding().get_arc_properties(arc));
        // Emptied on each round, or the text would pile up over a large number of iterations and
        // its growth would enter the timing.
        sink.str({});
    }
    // Must happen before sink goes out of scope, or std::cout would be left writing to a destroyed
    // buffer.
    std::cout.rdbuf(console);
}
BENCHMARK(BM_ArcProperties_Binding);

void BM_ArcProperties_Kernel(benchmark::State& state)
{
    const int arc = quarter_arc();
    // The kernel writes its answers into these variables. An Eigen Vector3d stores three doubles
    // in a row, so data() serves as a plain output array.
    Eigen::Vector3d center, normal, axis;
    double radius = 0.0, start = 0.0, end = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            kernel().get_arc_properties(arc, center.data(), &radius, normal.data(), axis.data(), &start, &end));
    }
}
BENCHMARK(BM_ArcProperties_Kernel);

constexpr int interpolated_points = 10000;

void BM_Interpolation_Binding(benchmark::State& state)
{
    const PointList points = wave_points(interpolated_points);
    for (auto _ : state) {
        // An empty optional becomes 0, which drop() reports as a failure, the same as a bad handle
        // from the bare call.
        drop(state, binding().interpolate_bspline_curve(points, 3).value_or(0));
    }
}
BENCHMARK(BM_Interpolation_Binding)->Unit(benchmark::kMillisecond);

void BM_Interpolation_Kernel(benchmark::State& state)
{
    const PointRows rows = wave_rows(interpolated_points);
    for (auto _ : state) {
        drop(state, kernel().interpolate_bspline_curve(rows.data(), interpolated_points, 3));
    }
}
BENCHMARK(BM_Interpolation_Kernel)->Unit(benchmark::kMillisecond);

// A quarter turn about the z axis followed by a shift of (1, 2, 3): the point (1, 0, 0) turns to
// (0, 1, 0) and ends at (1, 3, 3).
TransformMatrix turn_and_shift()
{
    TransformMatrix matrix = TransformMatrix::Identity();
    matrix.block<2, 2>(0, 0) << 0, -1, 1, 0;
    matrix.block<3, 1>(0, 3) << 1, 2, 3;
    return matrix;
}

void BM_TransformCurve_Binding(benchmark::State& state)
{
    // The temporary matrix lives until the end of this statement, so its data pointer is valid for
    // the whole call.
    const int curve = kernel().create_curve_bspline_clamped(wave_rows(50).data(), 50, 3);
    const TransformMatrix matrix = turn_and_shift();
    for (auto _ : state) {
        // drop() deletes the handle that transform_curve returns. The loop therefore relies on
        // getting a new curve each time, with the source staying in place for the next round.
        drop(state, binding().transform_curve(curve, matrix));
    }
}
BENCHMARK(BM_TransformCurve_Binding);

void BM_TransformCurve_Kernel(benchmark::State& state)
{
    const int curve = kernel().create_curve_bspline_clamped(wave_rows(50).data(), 50, 3);
    const TransformMatrix matrix = turn_and_shift();
    for (auto _ : state) {
        drop(state, kernel().transform_curve(curve, matrix.data()));
    }
}
BENCHMARK(BM_TransformCurve_Kernel);

} // namespace
