// Speed of curve trimming: curve-curve intersection of two cubic B-splines with 50 control points
// each (wavy curves crossing many times) and trimming a line with a circle; the visible-region mesh
// of a trimmed surface with four holes (at 50 x 50 and 200 x 200), the area of a ring between two
// circles, point classification through the loop index, point location
// through the spatial query engine, the union of two overlapping discs, the projection of a
// 100-control-point curve onto a bicubic surface, and the making of a region with 100 and 1,000
// circular holes (whose loops are all checked for meeting), with the growth from one to the other.

#include "bench_growth.h"
#include "interface/tolvane.h"
#include "surfaces/plane_surface.h"
#include "trimming/trimmed_surface/boolean_operations.h"
#include "trimming/trimmed_surface/spatial_query_engine.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

namespace {

// x from 0 to 10, y a sine wave of the given phase: two such curves cross about ten times.
int wave(double phase)
{
    std::vector<double> points;
    for (int i = 0; i < 50; ++i) {
        const double x = 10.0 * i / 49.0;
        points.insert(points.end(), {x, std::sin(2.0 * x + phase), 0.0});
    }
    return create_curve_bspline_clamped(points.data(), 50, 3);
}

void BM_CubicCubicIntersection50(benchmark::State& state)
{
    const int first = wave(0.0);
    const int second = wave(1.5);
    std::vector<double> results(5 * 64);
    int found = 0;
    for (auto _ : state) {
        found = get_curve_intersections_c(first, second, results.data(), 64, 0);
        benchmark::DoNotOptimize(results.data());
    }
    state.counters["crossings"] = found;
    clear_all_curves();
}
BENCHMARK(BM_CubicCubicIntersection50)->Unit(benchmark::kMillisecond);

void BM_TrimLineWithCircle(benchmark::State& state)
{
    const int line = create_curve_line(-2, 0.3, 0, 2, 0.3, 0);
    const int circle = create_curve_circle(0, 0, 0, 1.0, 0, 0, 1);
    for (auto _ : state) {
        const int kept = trim_curve_with_boundaries_c(line, &circle, 1, 0, 1e-6);
        benchmark::DoNotOptimize(kept);
        delete_curve(kept);
    }
    clear_all_curves();
}
BENCHMARK(BM_TrimLineWithCircle)->Unit(benchmark::kMicrosecond);

int squareWithFourHoles()
{
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    int outer[4] = {create_curve_line(0, 0, 0, 1, 0, 0), create_curve_line(1, 0, 0, 1, 1, 0),
                    create_curve_line(1, 1, 0, 0, 1, 0), create_curve_line(0, 1, 0, 0, 0, 0)};
    int holes[4] = {create_curve_circle(0.25, 0.25, 0, 0.1, 0, 0, 1), create_curve_circle(0.75, 0.25, 0, 0.12, 0, 0, 1),
                    create_curve_circle(0.3, 0.7, 0, 0.15, 0, 0, 1), create_curve_circle(0.75, 0.75, 0, 0.1, 0, 0, 1)};
    int sizes[4] = {1, 1, 1, 1};
    return create_wire_trimmed_surface(plane, 4, outer, 4, sizes, holes, nullptr);
}

// The surface with four holes meshed at resolution x resolution, with room for any such mesh.
void meshFourHoles(benchmark::State& state, int resolution)
{
    const int surface = squareWithFourHoles();
    const int room = 2 * resolution * resolution;
    std::vector<double> vertices(3 * static_cast<std::size_t>(room));
    std::vector<int> indices(6 * static_cast<std::size_t>(room));
    int vertexCount = 0;
    int indexCount = 0;
    for (auto _ : state) {
        if (tessellate_trimmed_surface_visible_region(surface, resolution, resolution, vertices.data(), indices.data(),
                                                      room, 6 * room, &vertexCount, &indexCount) != 0) {
            state.SkipWithError("the mesh failed");
            break;
        }
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["triangles"] = indexCount / 3;
    state.counters["vertices"] = vertexCount;
    cleanup_all_surfaces();
    clear_all_curves();
}

void BM_TrimmedSurfaceMeshFourHoles50(benchmark::State& state) { meshFourHoles(state, 50); }
BENCHMARK(BM_TrimmedSurfaceMeshFourHoles50)->Unit(benchmark::kMillisecond);

// The resolution a close view asks for.
void BM_TrimmedSurfaceMeshFourHoles200(benchmark::State& state) { meshFourHoles(state, 200); }
BENCHMARK(BM_TrimmedSurfaceMeshFourHoles200)->Unit(benchmark::kMillisecond);

// The area of a ring between two circles: both loops followed to 1e-7 of the domain's diagonal
// and triangulated with no inner point. A fresh surface each time, so no cached area answers.
void BM_RingArea(benchmark::State& state)
{
    using namespace orn::geometry::trimmed_surface;
    const auto base = std::make_shared<orn::geometry::PlaneSurface>(orn::geometry::PlaneSurface::createXYPlane(1.0));
    double area = 0.0;
    for (auto _ : state) {
        WireTrimmedSurface ring(base, TrimmedSurfaceOptions(), 0);
        ring.addOuterLoop(ring.createCircularLoop(Point2D(0.5, 0.5), 0.4));
        ring.addCircularHole(Point2D(0.5, 0.5), 0.2);
        area = ring.computeArea();
        benchmark::DoNotOptimize(area);
    }
    state.counters["area"] = area;
}
BENCHMARK(BM_RingArea)->Unit(benchmark::kMillisecond);

// Polygon loops (an outer square and four square holes), each query at a new point so that the
// classification cache never answers.
void BM_IndexedPointClassification(benchmark::State& state)
{
    using namespace orn::geometry::trimmed_surface;
    WireTrimmedSurface surface(std::make_shared<orn::geometry::PlaneSurface>(orn::geometry::PlaneSurface::createXYPlane(1.0)));
    TrimLoop outer;
    outer.points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    surface.addOuterLoop(outer);
    for (const auto& [u, v] : {std::pair{0.1, 0.1}, {0.6, 0.1}, {0.1, 0.6}, {0.6, 0.6}}) {
        TrimLoop hole;
        hole.loopType = TrimLoopType::INNER_HOLE;
        hole.points = {{u, v}, {u + 0.3, v}, {u + 0.3, v + 0.3}, {u, v + 0.3}};
        surface.addInnerLoop(hole);
    }
    double u = 0.0;
    int inside = 0;
    for (auto _ : state) {
        u = std::fmod(u + 0.6180339887, 1.0);
        inside += surface.classifyPoint(u, std::fmod(u * 7.0, 1.0)) == PointClassification::INSIDE;
    }
    benchmark::DoNotOptimize(inside);
}
BENCHMARK(BM_IndexedPointClassification)->Unit(benchmark::kNanosecond);

std::shared_ptr<orn::geometry::Surface> unitPlane()
{
    return std::make_shared<orn::geometry::PlaneSurface>(orn::geometry::PlaneSurface::createXYPlane(1.0));
}

// A square with four circular holes in the engine (five loops, eight curves); every query at a new
// point and uncached, so each one searches the R-tree and tests the loops it finds.
void BM_SpatialEnginePointLocation(benchmark::State& state)
{
    using namespace orn::geometry::trimmed_surface;
    WireTrimmedSurface surface(unitPlane(), TrimmedSurfaceOptions(), 0);
    surface.addOuterLoop(surface.createRectangularLoop(0, 1, 0, 1));
    surface.addMultipleCircularHoles({{Point2D(0.25, 0.25), 0.1}, {Point2D(0.75, 0.25), 0.12},
                                      {Point2D(0.3, 0.7), 0.15}, {Point2D(0.75, 0.75), 0.1}});
    const auto engine = SpatialQueryEngine::createFromTrimmedSurface(surface);
    SpatialQueryOptions options;
    options.useCache = false;
    double u = 0.0;
    std::size_t found = 0;
    for (auto _ : state) {
        u = std::fmod(u + 0.6180339887, 1.0);
        found += engine->findContainingGeometry(Point2D(u, std::fmod(u * 7.0, 1.0)), options).loops.size();
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_SpatialEnginePointLocation)->Unit(benchmark::kMicrosecond);

void BM_BooleanUnionOfTwoDiscs(benchmark::State& state)
{
    using namespace orn::geometry::trimmed_surface;
    const auto base = unitPlane();
    WireTrimmedSurface first(base, TrimmedSurfaceOptions(), 0);
    WireTrimmedSurface second(base, TrimmedSurfaceOptions(), 0);
    first.addOuterLoop(first.createCircularLoop(Point2D(0.4, 0.5), 0.25));
    second.addOuterLoop(second.createCircularLoop(Point2D(0.6, 0.5), 0.25));
    const BooleanOptions options;
    for (auto _ : state) {
        const BooleanResult result = BooleanOperations::performUnion(first, second, options);
        if (result.status != BooleanStatus::BOOLEAN_SUCCESS) {
            state.SkipWithError(result.errorMessage.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.results.data());
    }
}
BENCHMARK(BM_BooleanUnionOfTwoDiscs)->Unit(benchmark::kMillisecond);

void BM_ProjectCurveOntoBicubic(benchmark::State& state)
{
    std::vector<double> net;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            net.insert(net.end(), {i / 5.0, j / 5.0, 0.05 * std::sin(1.0 * i) * std::cos(0.8 * j)});
    const double knots[10] = {0, 0, 0, 0, 1.0 / 3.0, 2.0 / 3.0, 1, 1, 1, 1};
    int surface = create_bspline_surface(net.data(), 6, 6, 3, 3, knots, 10, knots, 10);
    std::vector<double> points;
    for (int i = 0; i < 100; ++i) {
        const double t = i / 99.0;
        points.insert(points.end(), {0.1 + 0.8 * t, 0.5 + 0.3 * std::sin(6.0 * t), 0.1});
    }
    int curve = create_curve_bspline_clamped(points.data(), 100, 3);
    int handle = 0;
    int count = 0;
    char error[128] = {};
    for (auto _ : state) {
        if (project_geometry_unified(&curve, 1, &surface, 1, "closest_point", 0, 0, 0, "curve_on_surface", "loose",
                                     1e-3, 0, 0, "nearest", 0, &handle, &count, nullptr, nullptr, error,
                                     sizeof error) != 1) {
            state.SkipWithError(error);
            break;
        }
        state.PauseTiming();
        delete_curve(handle);
        state.ResumeTiming();
    }
    state.counters["stored"] = count;
    cleanup_all_surfaces();
    clear_all_curves();
}
BENCHMARK(BM_ProjectCurveOntoBicubic)->Unit(benchmark::kMillisecond);


// A unit square with n circular holes on a grid, made through the factory that checks that no two
// loops meet: about ten times the time for ten times the holes.
void BM_RegionWithHoles(benchmark::State& state)
{
    const auto base = std::make_shared<orn::geometry::PlaneSurface>(orn::geometry::PlaneSurface::createXYPlane(1.0));
    const int count = static_cast<int>(state.range(0));
    const int side = static_cast<int>(std::ceil(std::sqrt(count)));
    const orn::geometry::trimmed_surface::WireTrimmedSurface shapes(base, {}, 0);
    std::vector<orn::geometry::trimmed_surface::TrimLoop> holes;
    for (int k = 0; k < count; ++k)
        holes.push_back(shapes.createCircularLoop(
            orn::foundation::Point2D((k % side + 0.5) / side, (k / side + 0.5) / side), 0.3 / side));
    const auto outer = shapes.createRectangularLoop(0, 1, 0, 1);
    double seconds = 0.0;
    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        auto region = orn::geometry::trimmed_surface::WireTrimmedSurface::createSurfaceWithMultipleHoles(base, outer, holes, {});
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        benchmark::DoNotOptimize(region);
    }
    reportGrowth(state, "region with holes", seconds / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_RegionWithHoles)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
