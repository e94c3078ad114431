// Speed of surface construction: a loft built through 10 cubic sections of 20 control points and
// a point of it (beside a bicubic B-spline point for comparison), the fitted form of that loft
// twisted and scaled, a surface through a 5 × 5 curve network, and a G2 blend between boundaries
// of two bicubic patches with 20 samples.

#include "construction/loft_surface.h"
#include "construction/through_curve_network_surface.h"
#include "curves/bspline_curve.h"
#include "interface/tolvane.h"
#include "surfaces/bspline_surface.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using orn::foundation::Point3D;
using orn::geometry::BSplineCurve;
using orn::geometry::BSplineSurface;
using orn::geometry::Curve;
using orn::geometry::LoftContinuity;
using orn::geometry::LoftMethod;
using orn::geometry::LoftSurface;
using orn::geometry::ThroughCurveNetworkSurface;

constexpr int kSections = 10;
constexpr int kSectionPoints = 20;

std::vector<std::unique_ptr<Curve>> sections()
{
    std::vector<std::unique_ptr<Curve>> result;
    for (int k = 0; k < kSections; ++k) {
        std::vector<Point3D> points;
        for (int i = 0; i < kSectionPoints; ++i) {
            points.emplace_back(i, 0.3 * std::sin(0.5 * i + k), k + 0.1 * std::cos(0.7 * i));
        }
        result.push_back(std::make_unique<BSplineCurve>(
            points, orn::foundation::spline::clampedUniformKnots(3, kSectionPoints), 3));
    }
    return result;
}

const LoftSurface& loft()
{
    static const LoftSurface surface(sections(), LoftContinuity::G1, LoftMethod::Smooth, false, 0.0, 1.0);
    return surface;
}

void LoftBuild(benchmark::State& state)
{
    const auto source = sections();
    for (auto _ : state) {
        std::vector<std::unique_ptr<Curve>> copies;
        for (const auto& c : source) {
            copies.push_back(c->clone());
        }
        LoftSurface surface(std::move(copies), LoftContinuity::G1, LoftMethod::Smooth, false, 0.0, 1.0);
        benchmark::DoNotOptimize(surface);
    }
}
BENCHMARK(LoftBuild)->Unit(benchmark::kMicrosecond);

// The fitted B-spline form of the same loft twisted by 0.6 and scaled by 1.3.
void TwistedLoftBSplineForm(benchmark::State& state)
{
    for (auto _ : state) {
        const LoftSurface surface(sections(), LoftContinuity::G1, LoftMethod::Smooth, false, 0.6, 1.3);
        benchmark::DoNotOptimize(surface.toBSpline());
        state.counters["deviation"] = surface.getBSplineFormDeviation();
    }
}
BENCHMARK(TwistedLoftBSplineForm)->Unit(benchmark::kMillisecond);

template <typename S>
void pointsOf(benchmark::State& state, const S& surface)
{
    const auto d = surface.getParameterDomain();
    int k = 0;
    for (auto _ : state) {
        const double u = d.uMin + d.uLength() * ((k * 37) % 101) / 100.0;
        const double v = d.vMin + d.vLength() * ((k * 53) % 101) / 100.0;
        benchmark::DoNotOptimize(surface.evaluate(u, v));
        ++k;
    }
}

void LoftPoint(benchmark::State& state) { pointsOf(state, loft()); }
BENCHMARK(LoftPoint);

void BicubicBSplinePoint(benchmark::State& state)
{
    std::vector<std::vector<Point3D>> net(kSectionPoints, std::vector<Point3D>(kSections));
    for (int i = 0; i < kSectionPoints; ++i) {
        for (int j = 0; j < kSections; ++j) {
            net[i][j] = Point3D(i, j, std::sin(0.5 * i + j));
        }
    }
    const BSplineSurface surface = BSplineSurface::createClamped(net, 3, 3);
    pointsOf(state, surface);
}
BENCHMARK(BicubicBSplinePoint);

// Curves on z = 0.2 sin(x) cos(y) sampled as cubic B-splines: u curves along x, v curves along y.
std::shared_ptr<Curve> wave(bool alongX, double at)
{
    std::vector<Point3D> points;
    for (int i = 0; i <= 8; ++i) {
        const double s = 4.0 * i / 8.0;
        const double x = alongX ? s : at;
        const double y = alongX ? at : s;
        points.emplace_back(x, y, 0.2 * std::sin(x) * std::cos(y));
    }
    return std::make_shared<BSplineCurve>(points, orn::foundation::spline::clampedUniformKnots(3, 9), 3);
}

void Network5x5(benchmark::State& state)
{
    std::vector<std::shared_ptr<Curve>> u;
    std::vector<std::shared_ptr<Curve>> v;
    for (int k = 0; k < 5; ++k) {
        u.push_back(wave(true, k));
        v.push_back(wave(false, k));
    }
    for (auto _ : state) {
        ThroughCurveNetworkSurface surface(u, v, 0.1);
        benchmark::DoNotOptimize(surface);
    }
}
BENCHMARK(Network5x5)->Unit(benchmark::kMicrosecond);

int bicubicPatch(double offset)
{
    std::vector<double> points;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            points.insert(points.end(), {static_cast<double>(i), offset + j, 0.2 * std::sin(i + offset) * j});
        }
    }
    return create_surface_bspline_clamped(points.data(), 4, 4, 3, 3);
}

void G2BlendOfTwoBicubicPatches(benchmark::State& state)
{
    const int first = bicubicPatch(0.0);
    const int second = bicubicPatch(5.0);
    for (auto _ : state) {
        const int blend = create_g2_blend_surface(first, 1, second, 0, 20, 1.0, 2);
        state.PauseTiming();
        if (blend <= 0) {
            state.SkipWithError("the blend failed");
            break;
        }
        int bridges[20];
        int count = 20;
        get_loft_surface_parameters(blend, bridges, &count, nullptr, nullptr, nullptr, nullptr, nullptr);
        for (int k = 0; k < count; ++k) {
            delete_curve(bridges[k]);
        }
        delete_surface(blend);
        state.ResumeTiming();
    }
    delete_surface(first);
    delete_surface(second);
}
BENCHMARK(G2BlendOfTwoBicubicPatches)->Unit(benchmark::kMicrosecond);

} // namespace
