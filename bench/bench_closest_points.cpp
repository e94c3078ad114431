// Speed of the closest point on a surface through the flat interface: 10,000 points within 0.02 of
// a wavy bicubic surface of 20 × 20 control points, one call per point and one batch call. The
// counter items_per_second is the throughput in points per second. The first query on bicubic
// nets of growing size, which builds the part of the surface's index it searches (its growth from
// one size to the next follows the net's, or less), and the memory left after the surface is
// deleted.

#include "interface/tolvane.h"
#include "surfaces/bspline_surface.h"

#include "bench_growth.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

using orn::foundation::Point3D;

constexpr int kNet = 20;
constexpr int kPoints = 10000;
constexpr double kReach = 0.02;

std::vector<std::vector<Point3D>> wavyNet()
{
    std::vector<std::vector<Point3D>> net(kNet, std::vector<Point3D>(kNet));
    for (int i = 0; i < kNet; ++i)
        for (int j = 0; j < kNet; ++j) {
            const double x = i / (kNet - 1.0);
            const double y = j / (kNet - 1.0);
            net[i][j] = Point3D(x, y, 0.12 * std::sin(3.0 * M_PI * x) * std::cos(2.0 * M_PI * y) + 0.05 * x * y);
        }
    return net;
}

struct Scene {
    int surface = 0;
    std::vector<double> points; // x, y, z per point
};

// The stored surface and points off it along its normal, at most kReach away.
Scene scene()
{
    const auto net = wavyNet();
    std::vector<double> flat;
    for (const auto& row : net)
        for (const Point3D& p : row)
            flat.insert(flat.end(), {p.x(), p.y(), p.z()});
    Scene s;
    s.surface = create_surface_bspline_clamped(flat.data(), kNet, kNet, 3, 3);
    const auto surface = orn::geometry::BSplineSurface::createClamped(net, 3, 3);
    std::mt19937 random(31600);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int k = 0; k < kPoints; ++k) {
        const double u = unit(random);
        const double v = unit(random);
        const Point3D p = surface.evaluate(u, v) + surface.getNormal(u, v) * (kReach * (2.0 * unit(random) - 1.0));
        s.points.insert(s.points.end(), {p.x(), p.y(), p.z()});
    }
    return s;
}

void BM_ClosestPointOneCallEach(benchmark::State& state)
{
    const Scene s = scene();
    double x = 0.0, y = 0.0, z = 0.0, u = 0.0, v = 0.0;
    for (auto _ : state) {
        for (int k = 0; k < kPoints; ++k) {
            const double* p = &s.points[3 * k];
            if (project_point_to_surface_unified(p[0], p[1], p[2], s.surface, "closest_point", 0, 0, 0, 1e-6, &x, &y,
                                                 &z, &u, &v) != 1) {
                state.SkipWithError("a closest point was refused");
                return;
            }
            benchmark::DoNotOptimize(u);
        }
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    cleanup_all_surfaces();
}
BENCHMARK(BM_ClosestPointOneCallEach)->Unit(benchmark::kMillisecond);

void BM_ClosestPointsOneBatch(benchmark::State& state)
{
    const Scene s = scene();
    std::vector<double> feet(3 * kPoints), uv(2 * kPoints), distances(kPoints);
    for (auto _ : state) {
        if (closest_points_on_surface(s.surface, s.points.data(), kPoints, feet.data(), uv.data(), distances.data()) !=
            1) {
            state.SkipWithError("the batch was refused");
            return;
        }
        benchmark::DoNotOptimize(distances.data());
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    cleanup_all_surfaces();
}
BENCHMARK(BM_ClosestPointsOneBatch)->Unit(benchmark::kMillisecond);

// A wavy n × n bicubic net over [0, 1]², created, asked once for a closest point and deleted.
void BM_FirstClosestPointOnALargeNet(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<double> flat;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = i / (n - 1.0);
            const double y = j / (n - 1.0);
            flat.insert(flat.end(), {x, y, 0.1 * std::sin(9.0 * x) * std::cos(7.0 * y)});
        }
    double seconds = 0.0;
    for (auto _ : state) {
        const int surface = create_surface_bspline_clamped(flat.data(), n, n, 3, 3);
        double x = 0.0, y = 0.0, z = 0.0, u = 0.0, v = 0.0;
        const auto start = std::chrono::steady_clock::now();
        project_point_to_surface_unified(0.3, 0.6, 0.5, surface, "closest_point", 0, 0, 0, 1e-6, &x, &y, &z, &u, &v);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        delete_surface(surface);
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
    reportGrowth(state, "first closest point", seconds / static_cast<double>(state.iterations()));
}

BENCHMARK(BM_FirstClosestPointOnALargeNet)->ArgName("n")->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
