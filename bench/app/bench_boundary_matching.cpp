// Boundary matching at the sizes of the boundary tool: "Analyze Matching" over 20 bicubic
// surfaces (190 surface pairs, 20 samples per side: every pair of sides scored by the detector and
// measured by the curve distance analyzer), and G2 constraint extraction along one matched edge.
// The kernel library is loaded through the binding, as the application loads it.

#include "bench_kernel.h"
#include "binding/safe_tolvane.h"
#include "constraint_system/constraint_system.h"
#include "measurement/measurement.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using namespace constraint_system;

SafeTolvane& kernel() { return bench_kernel(); }

// A wavy bicubic patch over [x0, x0 + 1] x [y0, y0 + 1]; neighbouring patches share their edges.
int patch(double x0, double y0)
{
    std::vector<double> points;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double x = x0 + i / 3.0;
            const double y = y0 + j / 3.0;
            points.insert(points.end(), {x, y, 0.2 * std::sin(1.7 * x) * std::cos(1.3 * y)});
        }
    }
    return kernel().library()->api().create_surface_bspline_clamped(points.data(), 4, 4, 3, 3);
}

// Skips the benchmark when the kernel library is not there.
bool kernel_ready(benchmark::State& state)
{
    if (!kernel().is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return false;
    }
    return true;
}

std::vector<int> twenty_patches()
{
    static const std::vector<int> handles = [] {
        std::vector<int> made;
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 5; ++column) {
                made.push_back(patch(column, row));
            }
        }
        return made;
    }();
    return handles;
}

void BM_AnalyzeMatching190Pairs(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    const auto handles = twenty_patches();
    BoundaryDetector detector;
    detector.tolvane = &kernel();
    const measurement::CurveDistanceAnalyzer analyzer;
    const DetectionParameters params;
    for (auto _ : state) {
        std::vector<std::vector<BoundaryRecord>> sides;
        for (int handle : handles) {
            sides.push_back(detector._extract_real_boundaries(handle, params.sampling_density).boundaries);
        }
        std::size_t found = 0;
        for (std::size_t i = 0; i < sides.size(); ++i) {
            for (std::size_t j = i + 1; j < sides.size(); ++j) {
                found += detector.match_boundaries(sides[i], {{handles[j], sides[j]}}, params).size();
                for (const BoundaryRecord& target : sides[i]) {
                    for (const BoundaryRecord& neighbor : sides[j]) {
                        benchmark::DoNotOptimize(analyzer.compare_boundary_curves(target, neighbor, 0.5));
                    }
                }
            }
        }
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_AnalyzeMatching190Pairs)->Unit(benchmark::kMillisecond);

void BM_ExtractConstraintsAlongEdge(benchmark::State& state)
{
    if (!kernel_ready(state)) {
        return;
    }
    const auto handles = twenty_patches();
    BoundaryDetector detector;
    detector.tolvane = &kernel();
    const auto matches = detector.detect_matches_by_handles(handles[0], {handles[1]}, {});
    if (matches.empty()) {
        state.SkipWithError("the neighbouring patches did not match");
        return;
    }
    const std::vector<BoundaryMatch> edge{matches.front()};
    ConstraintExtractor extractor(&kernel());
    for (auto _ : state) {
        benchmark::DoNotOptimize(extractor.extract_constraints(edge, ConstraintLevel::G2, {}));
    }
}
BENCHMARK(BM_ExtractConstraintsAlongEdge)->Unit(benchmark::kMillisecond);

} // namespace
