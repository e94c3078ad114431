// Speed of surface construction: a loft built through 10 cubic sections of 20 control points and
// a point of it (beside a bicubic B-spline point for comparison), lofts through 100 to 1,000
// coaxial circles or cubics on knots of their own with their growth, the fitted form of that loft
// twisted and scaled, a twisted loft of 8 or 100 sections stored through the interface, a surface through a 5 × 5 curve network, and a G2 blend between boundaries
// of two bicubic patches with 20 samples; a Gordon surface over a 6 × 6 network and a point of it,
// a plate patch over four cubic curves, an HRBF fit of 500 oriented sphere points and marching
// cubes of that function at 64³; the HRBF surface through a dome of 20 × 20 and of 31 × 31 points
// with three given normals; an RBF N-sided patch beside a bicubic neighbour.

#include "construction/gordon_surface.h"
#include "construction/hrbf_interpolator.h"
#include "construction/loft_surface.h"
#include "construction/marching_cubes.h"
#include "construction/plate_patch.h"
#include "construction/rbf_nsided_patch.h"
#include "construction/through_curve_network_surface.h"
#include "curves/bspline_curve.h"
#include "curves/circle_curve.h"
#include "surfaces/curve_on_surface.h"
#include "interface/tolvane.h"
#include "surfaces/bspline_surface.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <map>
#include <cmath>
#include <numbers>
#include <span>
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

// The control points of cubic section k (clamped uniform knots).
std::vector<Point3D> sectionPoints(int k)
{
    std::vector<Point3D> points;
    for (int i = 0; i < kSectionPoints; ++i) {
        points.emplace_back(i, 0.3 * std::sin(0.5 * i + k), k + 0.1 * std::cos(0.7 * i));
    }
    return points;
}

std::vector<std::unique_ptr<Curve>> sections()
{
    std::vector<std::unique_ptr<Curve>> result;
    for (int k = 0; k < kSections; ++k) {
        result.push_back(std::make_unique<BSplineCurve>(
            sectionPoints(k), orn::foundation::spline::clampedUniformKnots(3, kSectionPoints), 3));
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

// Lofts through 100 to 1,000 sections: coaxial circles, and cubics of 8 control points each on
// knots of their own (so that the merged knots grow with the count). Each size prints its time
// per build against the previous size's, beside the ratio of the sizes: a ratio of times near the
// ratio of sizes is linear growth.
// Seconds per build of each size run so far (the library runs a size more than once).
using SizeTimes = std::map<long, double>;

void reportGrowth(benchmark::State& state, SizeTimes& times, double seconds)
{
    times[state.range(0)] = seconds;
    const auto here = times.find(state.range(0));
    if (here != times.begin()) {
        const auto previous = std::prev(here);
        state.counters["size_ratio"] = static_cast<double>(here->first) / static_cast<double>(previous->first);
        state.counters["time_ratio"] = here->second / previous->second;
    }
}

template <typename MakeSections>
void loftGrowth(benchmark::State& state, SizeTimes& previous, MakeSections&& makeSections)
{
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<Curve>> source = makeSections(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        LoftSurface surface(std::move(source), LoftContinuity::G2, LoftMethod::Smooth, false, 0.0, 1.0);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(surface);
    }
    reportGrowth(state, previous, seconds / static_cast<double>(state.iterations()));
}

void LoftThroughCoaxialCircles(benchmark::State& state)
{
    static SizeTimes previous;
    loftGrowth(state, previous, [](int count) {
        std::vector<std::unique_ptr<Curve>> result;
        for (int k = 0; k < count; ++k) {
            result.push_back(std::make_unique<orn::geometry::CircleCurve>(Point3D(0, 0, 0.01 * k), 2.0,
                                                                          orn::foundation::Vector3D(0, 0, 1), 0.0,
                                                                          2.0 * std::numbers::pi));
        }
        return result;
    });
}
BENCHMARK(LoftThroughCoaxialCircles)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Arg(1000)->Unit(benchmark::kMillisecond);

void LoftThroughCubicsWithOwnKnots(benchmark::State& state)
{
    static SizeTimes previous;
    loftGrowth(state, previous, [](int count) {
        std::vector<std::unique_ptr<Curve>> result;
        for (int k = 0; k < count; ++k) {
            std::vector<Point3D> points;
            for (int i = 0; i < 8; ++i) {
                points.emplace_back(i, 0.3 * std::sin(0.5 * i + k), 0.01 * k);
            }
            std::vector<double> knots(4, 0.0);
            for (int i = 1; i <= 4; ++i) {
                knots.push_back(0.2 * i + 0.1 * std::sin(1.7 * k + i) * 0.5);
            }
            knots.insert(knots.end(), 4, 1.0);
            result.push_back(std::make_unique<BSplineCurve>(points, knots, 3));
        }
        return result;
    });
}
BENCHMARK(LoftThroughCubicsWithOwnKnots)->Arg(100)->Arg(200)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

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

// Storing a loft of many sections twisted by two turns and scaled by 2 through the interface,
// whose model-size check builds the fitted form.
void TwistedLoftOfManySectionsStored(benchmark::State& state)
{
    std::vector<int> handles;
    for (int k = 0; k < state.range(0); ++k) {
        std::vector<double> flat;
        for (const Point3D& p : sectionPoints(k)) {
            flat.insert(flat.end(), {p.x(), p.y(), p.z()});
        }
        handles.push_back(create_curve_bspline_clamped(flat.data(), kSectionPoints, 3));
    }
    for (auto _ : state) {
        const int loft = create_loft_surface(handles.data(), static_cast<int>(handles.size()), 1, 1, 0,
                                             4.0 * std::numbers::pi, 2.0);
        benchmark::DoNotOptimize(loft);
        state.PauseTiming();
        delete_surface(loft);
        state.ResumeTiming();
    }
}
BENCHMARK(TwistedLoftOfManySectionsStored)->Arg(8)->Arg(100)->Unit(benchmark::kMillisecond);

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

// The bicubic sheet z = sheet(x, y) over the unit square.
double sheet(double x, double y) { return 0.3 * (2 * x - 1.3 * x * x * x) * (1 - 2 * y * y + y * y * y); }

// Its iso-curves as cubic Béziers running at unit speed in x (or y), exact for a cubic: the inner
// control values come from the end slopes. The curves of the two families meet exactly at the
// nodes, as a Gordon network must.
std::vector<std::shared_ptr<Curve>> wavyFamily(bool alongX, int count)
{
    std::vector<std::shared_ptr<Curve>> curves;
    constexpr double h = 1e-6;
    for (int c = 0; c < count; ++c) {
        const double fixed = static_cast<double>(c) / (count - 1);
        const auto f = [&](double s) { return alongX ? sheet(s, fixed) : sheet(fixed, s); };
        const auto slope = [&](double s) { return (f(s + h) - f(s - h)) / (2 * h); };
        const double z[4] = {f(0), f(0) + slope(0) / 3, f(1) - slope(1) / 3, f(1)};
        std::vector<Point3D> points;
        for (int k = 0; k < 4; ++k) {
            const double s = k / 3.0;
            points.emplace_back(alongX ? s : fixed, alongX ? fixed : s, z[k]);
        }
        curves.push_back(std::make_shared<BSplineCurve>(points, std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}, 3));
    }
    return curves;
}

void GordonSurfaceBuild6x6(benchmark::State& state)
{
    const auto u = wavyFamily(true, 6);
    const auto v = wavyFamily(false, 6);
    for (auto _ : state) {
        orn::geometry::BasicGordonSurface surface(u, v, 1e-3);
        benchmark::DoNotOptimize(surface.isValid());
    }
}
BENCHMARK(GordonSurfaceBuild6x6)->Unit(benchmark::kMillisecond);

void GordonSurfacePoint6x6(benchmark::State& state)
{
    const orn::geometry::BasicGordonSurface surface(wavyFamily(true, 6), wavyFamily(false, 6), 1e-3);
    double u = 0.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(surface.evaluate(u, 0.37));
        u = u + 0.013 > 1.0 ? 0.0 : u + 0.013;
    }
}
BENCHMARK(GordonSurfacePoint6x6)->Unit(benchmark::kMicrosecond);

// A display grid (points and normals) of a Gordon surface and of a bicubic B-spline of the same
// sheet, the grid side the argument: the Gordon path should keep pace with the spline's.
void gridOf(benchmark::State& state, const orn::geometry::Surface& surface)
{
    const std::vector<double> ts = orn::geometry::uniformSamples(0.0, 1.0, static_cast<int>(state.range(0)));
    for (auto _ : state) {
        surface.evaluateGrid(ts, ts, true, [](std::size_t, std::span<const Point3D> points, auto) {
            benchmark::DoNotOptimize(points.data());
        });
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ts.size() * ts.size()));
}

void GordonSurfaceGrid6x6(benchmark::State& state)
{
    gridOf(state, orn::geometry::BasicGordonSurface(wavyFamily(true, 6), wavyFamily(false, 6), 1e-3));
}
BENCHMARK(GordonSurfaceGrid6x6)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void BicubicBSplineGridOfTheSameSheet(benchmark::State& state)
{
    std::vector<std::vector<Point3D>> net(12, std::vector<Point3D>(12));
    for (int i = 0; i < 12; ++i) {
        for (int j = 0; j < 12; ++j) {
            const double x = i / 11.0, y = j / 11.0;
            net[i][j] = Point3D(x, y, sheet(x, y));
        }
    }
    gridOf(state, BSplineSurface::createClamped(net, 3, 3));
}
BENCHMARK(BicubicBSplineGridOfTheSameSheet)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

void PlatePatchOverFourCubicCurves(benchmark::State& state)
{
    const auto cubic = [](Point3D a, Point3D b, Point3D c, Point3D d) {
        return std::make_shared<BSplineCurve>(std::vector<Point3D>{a, b, c, d},
                                              std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}, 3);
    };
    const std::array<std::shared_ptr<Curve>, 4> sides = {
        cubic(Point3D(0, 0, 0), Point3D(0.3, -0.1, 0.2), Point3D(0.7, 0.1, -0.2), Point3D(1, 0, 0)),
        cubic(Point3D(0, 1, 0.1), Point3D(0.3, 1.1, 0.4), Point3D(0.7, 0.9, 0.0), Point3D(1, 1, 0.2)),
        cubic(Point3D(0, 0, 0), Point3D(-0.1, 0.3, 0.3), Point3D(0.1, 0.7, -0.1), Point3D(0, 1, 0.1)),
        cubic(Point3D(1, 0, 0), Point3D(1.1, 0.3, -0.3), Point3D(0.9, 0.7, 0.4), Point3D(1, 1, 0.2))};
    for (auto _ : state) {
        std::string error;
        auto plate = orn::geometry::PlateCoonsPatch::construct(sides, orn::geometry::PlateCoonsPatch::G2, 1e-6, true, 50,
                                                               error);
        if (!plate) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(plate->getQuality().bendingEnergy);
    }
}
BENCHMARK(PlatePatchOverFourCubicCurves)->Unit(benchmark::kMillisecond);

std::vector<orn::geometry::HRBFInterpolator::ConstraintPoint> orientedSpherePoints(int n)
{
    std::vector<orn::geometry::HRBFInterpolator::ConstraintPoint> points;
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < n; ++i) {
        const double z = 1.0 - 2.0 * (i + 0.5) / n;
        const double r = std::sqrt(1.0 - z * z);
        const Eigen::Vector3d p(r * std::cos(golden * i), r * std::sin(golden * i), z);
        points.emplace_back(Point3D(p), orn::foundation::Vector3D(p), 1.0);
    }
    return points;
}

void HrbfFitOf500OrientedPoints(benchmark::State& state)
{
    const auto points = orientedSpherePoints(500);
    for (auto _ : state) {
        orn::geometry::HRBFInterpolator hrbf{orn::foundation::ToleranceContext()};
        benchmark::DoNotOptimize(hrbf.FitToConstraints(points, 0.01));
    }
}
BENCHMARK(HrbfFitOf500OrientedPoints)->Unit(benchmark::kMillisecond);

void MarchingCubesOfTheHrbfAt64(benchmark::State& state)
{
    orn::geometry::HRBFInterpolator hrbf{orn::foundation::ToleranceContext()};
    hrbf.FitToConstraints(orientedSpherePoints(500), 0.01);
    for (auto _ : state) {
        const auto mesh = orn::geometry::MarchingCubes::ExtractMesh(
            [&](const Point3D& p) { return hrbf.EvaluateValue(p); },
            [&](const Point3D& p) { return hrbf.EvaluateGradient(p); }, Point3D(-1.2, -1.2, -1.2),
            Point3D(1.2, 1.2, 1.2), 64, 0.0);
        benchmark::DoNotOptimize(mesh.second.size());
    }
}
BENCHMARK(MarchingCubesOfTheHrbfAt64)->Unit(benchmark::kMillisecond);

// The constrained-fit dialog's Hermite RBF route: implicit function, zero set sampled along z and
// the height surface through the points (the surface is deleted again each time), over a grid of
// 20 × 20 points and of 31 × 31, near the limit of 1000, whose net is finer than the sampler's rays.
void HrbfSurfaceThroughADomeGrid(benchmark::State& state)
{
    const int side = static_cast<int>(state.range(0));
    const auto dome = [](double x, double y) { return std::array<double, 3>{x, y, std::sqrt(4.0 - x * x - y * y)}; };
    std::vector<double> points;
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            for (double c : dome(-0.5 + i / (side - 1.0), -0.5 + j / (side - 1.0)))
                points.push_back(c);
    std::vector<double> normals;
    for (const auto& [x, y] : {std::pair{0.1, -0.05}, std::pair{-0.3, 0.25}, std::pair{0.35, 0.4}}) {
        const auto p = dome(x, y);
        normals.insert(normals.end(), {p[0], p[1], p[2], p[0] / 2.0, p[1] / 2.0, p[2] / 2.0, 1.0});
    }
    for (auto _ : state) {
        const int surface =
            create_hrbf_surface_from_points_and_normals(points.data(), side * side, normals.data(), 3, 1);
        if (surface <= 0) {
            state.SkipWithError("the HRBF surface was refused");
            break;
        }
        delete_surface(surface);
    }
}
BENCHMARK(HrbfSurfaceThroughADomeGrid)->Arg(20)->Arg(31)->Unit(benchmark::kMillisecond);

} // namespace

// An RBF N-sided patch closing a three-sided hole beside a bicubic neighbour, its edge a curve on
// that neighbour at G1 (the tangent refit included), at 8 and 20 spans each way.
static void RbfNSidedPatchBesideABicubic(benchmark::State& state)
{
    std::vector<std::vector<orn::foundation::Point3D>> net(5, std::vector<orn::foundation::Point3D>(4));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j)
            net[i][j] = orn::foundation::Point3D(i * 1.0, j * 1.2, 0.3 * std::sin(i + 0.7 * j) + 0.1 * i * j);
    auto neighbour = std::make_shared<orn::geometry::BSplineSurface>(
        net, std::vector<double>{0, 0, 0, 0, 0.3, 1, 1, 1, 1}, std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}, 3, 3);
    std::shared_ptr<orn::geometry::Curve> edge =
        orn::geometry::CurveOnSurface::createFromIsoCurve('v', 0.0, 0.0, 1.0, 1, neighbour);
    const orn::foundation::Point3D apex(2.0, -3.0, 0.5);
    const auto line = [](const orn::foundation::Point3D& a, const orn::foundation::Point3D& b) {
        return std::make_shared<orn::geometry::BSplineCurve>(std::vector<orn::foundation::Point3D>{a, b},
                                                             std::vector<double>{0, 0, 1, 1}, 1);
    };
    const std::vector<std::shared_ptr<orn::geometry::Curve>> loop = {edge, line(edge->evaluate(1.0), apex),
                                                                     line(apex, edge->evaluate(0.0))};
    orn::geometry::NSidedPatchParameters p;
    p.curve_directions.assign(3, true);
    p.continuity_levels = {1, 0, 0};
    p.curve_weights.assign(3, 1.0);
    p.u_spans = p.v_spans = static_cast<int>(state.range(0));
    p.position_tolerance = 0.01;
    p.updateRBFParameters();
    for (auto _ : state) {
        orn::geometry::RBFNSidedPatch patch(loop, p);
        benchmark::DoNotOptimize(patch.createFromBoundaries(loop, p));
    }
}
BENCHMARK(RbfNSidedPatchBesideABicubic)->Arg(8)->Arg(20)->Unit(benchmark::kMillisecond);
