// Joining: continuity analysis along one boundary of two bicubic patches with 1,000 samples at each
// order, a G2 stitch of the two followed by its measured quality, and a G2 multi-patch surface over
// a twelve-curve network with its tessellation at resolution 20.
#include "interface/tolvane.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// A bicubic 8 × 8 patch over x ∈ [0, 1], y ∈ [y0, y0 + 1], a wave of the given height.
int wavyPatch(double y0, double height)
{
    std::vector<double> points;
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 8; ++j) {
            // The 8 points a side are spaced by sevenths, so i = 7 gives x = 1 and j = 7 gives y =
            // y0 + 1 exactly.
            const double x = i / 7.0;
            const double y = y0 + j / 7.0;
            points.insert(points.end(), {x, y, height * std::sin(3 * x) * std::cos(2 * y)});
        }
    // The samples serve as control points: the clamped surface starts and ends on its outer rows
    // but only follows the wave between them.
    return create_surface_bspline_clamped(points.data(), 8, 8, 3, 3);
}

void continuityAlongOneBoundary(benchmark::State& state)
{
    // The benchmark argument indexes the table below unchecked, so registered arguments must stay
    // within 0 to 2.
    const int order = static_cast<int>(state.range(0));
    const int a = wavyPatch(0.0, 0.3);
    // The facing control rows share x and y at y = 1 but not z: at x = 4/7 the first has 0.3 ·
    // 0.99 · cos 2 ≈ -0.124, the second about 0.082.
    const int b = wavyPatch(1.0, -0.2);
    // Both buffers are as long as the sample count passed to the analysis; change the two
    // together.
    std::vector<double> values(1000), parameters(1000);
    double max = 0, average = 0;
    int continuous = 0;
    using Analysis = int (*)(int, int, int, int, double, double, double, double, int, double, double*, double*,
                             double*, double*, int*);
    const Analysis analyses[] = {analyze_g0_continuity, analyze_g1_continuity, analyze_g2_continuity};
    for (auto _ : state) {
        benchmark::DoNotOptimize(analyses[order](a, b, 3, 2, 0, 1, 0, 1, 1000, 0.01, &max, &average, values.data(),
                                                 parameters.data(), &continuous));
    }
    cleanup_all_surfaces();
}
BENCHMARK(continuityAlongOneBoundary)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void stitchG2AndMeasure(benchmark::State& state)
{
    double gap = 0, angle = 0, curvature = 0;
    int meets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration stitches a fresh pair, so no run starts from patches already joined.
        // Their making stays off the clock.
        const int a = wavyPatch(0.0, 0.3);
        // Starting at 1.2 leaves 0.2 in y between the facing control rows for the stitch to close.
        const int b = wavyPatch(1.2, -0.2);
        state.ResumeTiming();
        benchmark::DoNotOptimize(stitch_surfaces_c(a, 1, b, 0, 0, 2, 0.001, 0.01));
        // The check runs on the same handles inside the timed stretch, so the reported time is
        // stitch plus measurement.
        benchmark::DoNotOptimize(verify_stitching_quality_c(a, 1, b, 0, 1e-6, 1e-6, &gap, &angle, &curvature, &meets));
        state.PauseTiming();
        cleanup_all_surfaces();
        state.ResumeTiming();
    }
}
BENCHMARK(stitchG2AndMeasure)->Unit(benchmark::kMillisecond);


// The twelve edges of a cube as great-circle arcs of a sphere of radius 2: six four-sided faces.
struct CubeNetwork {
    std::vector<int> curves;
    // Six coordinates per curve, its start then its end; a corner is repeated for each of its
    // three edges.
    std::vector<double> points;
    std::vector<int> counts;
    // Two corner numbers per curve, equal wherever curves share a corner.
    std::vector<int> ends;

    CubeNetwork()
    {
        // A corner (±r, ±r, ±r) lies √3 · r = 2 from the origin.
        const double r = 2.0 / std::sqrt(3.0);
        // Bits 0, 1 and 2 of k choose the signs of x, y and z: k = 5 is (r, -r, r).
        auto corner = [r](int k) { return std::array<double, 3>{k & 1 ? r : -r, k & 2 ? r : -r, k & 4 ? r : -r}; };
        // An edge joins corners differing in one bit and is taken only from the end where that bit
        // is clear, giving 8 · 3 / 2 = 12 edges, each once. Corner 0 starts three, corner 7 none.
        for (int a = 0; a < 8; ++a)
            for (int bit : {1, 2, 4})
                if ((a & bit) == 0) {
                    const auto p = corner(a);
                    const auto q = corner(a | bit);
                    // The cross product p × q is normal to the arc's plane through the origin.
                    // Turning about it from p to q goes the short way, about 70.5° since the
                    // cosine is 1/3. It is not of unit length.
                    const double n[3] = {p[1] * q[2] - p[2] * q[1], p[2] * q[0] - p[0] * q[2], p[0] * q[1] - p[1] * q[0]};
                    curves.push_back(create_curve_arc_from_points(0, 0, 0, p[0], p[1], p[2], q[0], q[1], q[2], n[0], n[1], n[2]));
                    points.insert(points.end(), {p[0], p[1], p[2], q[0], q[1], q[2]});
                    counts.push_back(2);
                    ends.insert(ends.end(), {a, a | bit});
                }
    }

    int create() const
    {
        int surface = 0;
        create_g2_multi_patch_surface(curves.data(), static_cast<int>(curves.size()), points.data(), counts.data(),
                                      ends.data(), &surface);
        return surface;
    }
};

void multiPatchOverTwelveCurves(benchmark::State& state)
{
    // The curves are made once and reused by each iteration; only the surface is remade.
    const CubeNetwork network;
    for (auto _ : state) {
        const int surface = network.create();
        benchmark::DoNotOptimize(surface);
        state.PauseTiming();
        delete_g2_multi_patch_surface(surface);
        state.ResumeTiming();
    }
    // The network has no destructor, so its curves are released here.
    clear_all_curves();
}
BENCHMARK(multiPatchOverTwelveCurves)->Unit(benchmark::kMillisecond);

void multiPatchTessellationAtResolution20(benchmark::State& state)
{
    const CubeNetwork network;
    const int surface = network.create();
    for (auto _ : state) {
        double* vertices = nullptr;
        int* triangles = nullptr;
        int vertex_count = 0;
        int triangle_count = 0;
        benchmark::DoNotOptimize(tessellate_g2_multi_patch_surface(surface, 20, &vertices, &vertex_count, &triangles,
                                                                   &triangle_count));
        // The arrays are handed over by the call and must be released each time round; this
        // release is timed too.
        free_g2_multi_patch_tessellation(vertices, triangles);
    }
    delete_g2_multi_patch_surface(surface);
    clear_all_curves();
}
BENCHMARK(multiPatchTessellationAtResolution20)->Unit(benchmark::kMillisecond);

} // namespace
