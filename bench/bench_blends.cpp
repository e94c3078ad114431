// Blends: the surface-surface intersection of two bicubic 10 × 10 patches and of a plane with a
// sphere, the fitted offset of a bicubic patch, a rolling-ball blend between two cylinders, and a
// tube whose radius rises and falls along a line, over growing numbers of the law's values.
#include "bench_growth.h"
#include "blend/canal_surface.h"
#include "blend/offset_surface_generator.h"
#include "blend/radius_profile.h"
#include "blend/rolling_ball_blend.h"
#include "blend/surface_intersection.h"
#include "curves/line_curve.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/sphere_surface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BSplineSurface;
using namespace orn::geometry::blend;

// A bicubic 10 × 10 patch over [0, 9]², a wave of the given phase and height along both directions.
BSplineSurface wavyPatch(double phase, double height, bool transposed)
{
    std::vector<std::vector<Point3D>> net(10, std::vector<Point3D>(10));
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            const double z = height + 0.6 * std::sin(0.7 * i + phase) * std::cos(0.5 * j);
            net[i][j] = transposed ? Point3D(j, i, z) : Point3D(i, j, z);
        }
    }
    std::vector<double> knots = {0, 0, 0, 0};
    for (int k = 1; k <= 6; ++k)
        knots.push_back(k / 7.0);
    knots.insert(knots.end(), {1, 1, 1, 1});
    return BSplineSurface(net, knots, knots, 3, 3);
}

SurfaceIntersectionConfig intersectionConfig()
{
    SurfaceIntersectionConfig config;
    config.tolerance = 1e-4;
    config.grid_resolution = 20;
    config.max_grid_resolution = 50;
    return config;
}

void bicubicIntersection(benchmark::State& state)
{
    const BSplineSurface a = wavyPatch(0.0, 0.0, false);
    const BSplineSurface b = wavyPatch(1.3, 0.1, true);
    std::size_t branches = 0;
    for (auto _ : state) {
        auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(a, b, intersectionConfig());
        branches = curves.size();
        benchmark::DoNotOptimize(curves.data());
    }
    state.counters["branches"] = static_cast<double>(branches);
}

void planeSphereIntersection(benchmark::State& state)
{
    const orn::geometry::SphereSurface sphere(Point3D(0, 0, 0), 2.0);
    const orn::geometry::PlaneSurface plane(Point3D(-5, -5, 0.7), Vector3D(1, 0, 0), Vector3D(0, 1, 0), 10, 10);
    for (auto _ : state) {
        auto curves = SurfaceIntersectionGenerator::computeIntersectionCurves(plane, sphere, intersectionConfig());
        benchmark::DoNotOptimize(curves.data());
    }
}

void bicubicOffset(benchmark::State& state)
{
    const BSplineSurface patch = wavyPatch(0.0, 0.0, false);
    for (auto _ : state) {
        auto offset = OffsetSurfaceGenerator::createOffsetSurface(patch, 0.3, 20);
        benchmark::DoNotOptimize(offset.get());
    }
}

// Two parallel cylinders of radius 1 whose axes are 1.5 apart: the blend of radius 0.3 follows
// one of the two lines where their offsets meet.
void cylinderBlend(benchmark::State& state)
{
    const orn::geometry::CylinderSurface first(Point3D(0, 0, 0), Vector3D(0, 0, 1), 1.0, 4.0);
    const orn::geometry::CylinderSurface second(Point3D(1.5, 0, 0), Vector3D(0, 0, 1), 1.0, 4.0);
    RollingBallBlendConfig config;
    config.curve_resolution = 20;
    for (auto _ : state) {
        auto result = RollingBallBlendOrchestrator::createRollingBallBlend(first, second, 0.3, config);
        if (!result.success)
            state.SkipWithError(result.message.c_str());
        benchmark::DoNotOptimize(result.blend_surface.get());
    }
}

} // namespace

// Radius 0.1, 0.12, 0.1, ... at one value per unit of a line as long as the law has values.
void varyingTube(benchmark::State& state)
{
    const int values = static_cast<int>(state.range(0));
    std::vector<double> fractions;
    std::vector<double> radii;
    for (int k = 0; k < values; ++k) {
        fractions.push_back(static_cast<double>(k) / (values - 1));
        radii.push_back(k % 2 == 0 ? 0.1 : 0.12);
    }
    const RadiusProfile profile(fractions, radii);
    const orn::geometry::LineCurve spine(Point3D(0, 0, 0), Point3D(values - 1.0, 0, 0));
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto tube = CanalSurfaceConstructor::createVariableTube(spine, profile, 10, 12);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!tube) {
            state.SkipWithError("the tube was not made");
            break;
        }
    }
    state.counters["peak_MB"] = peakResidentMegabytes();
    reportGrowth(state, "varying tube", seconds / static_cast<double>(state.iterations()));
}

BENCHMARK(bicubicIntersection)->Unit(benchmark::kMillisecond);
BENCHMARK(planeSphereIntersection)->Unit(benchmark::kMillisecond);
BENCHMARK(bicubicOffset)->Unit(benchmark::kMillisecond);
BENCHMARK(cylinderBlend)->Unit(benchmark::kMillisecond);
BENCHMARK(varyingTube)->ArgName("values")->Arg(3)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);
