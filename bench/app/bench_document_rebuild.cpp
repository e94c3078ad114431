// Reopening a document: a generated model of 2,000 mixed entities, twenty of them 100 × 100
// B-spline nets, rebuilt in the kernel and registered, and documents of one entity type each to
// show the cost per entity of every type. The kernel library is loaded through the binding, as
// the application loads it; the registry draws into an off-screen renderer.

#include "bench_kernel.h"
#include "entities/entity_lifecycle_manager.h"
#include "files/proven_geometry_recreation.h"

#include <benchmark/benchmark.h>

#include <vtkNew.h>
#include <vtkRenderer.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Wraps the geometry in two nested "properties" objects, the shape shared by every entry here
// except points, which carry their coordinates under "geometry".
Json entry(const std::string& type, int handle, const Json& block)
{
    return {{"type", type}, {"handle", handle}, {"properties", {{"properties", block}}}};
}

Json point_entry(int handle, int k)
{
    return {{"type", "point"}, {"handle", handle}, {"geometry", {{"coordinates", {k, 0.5 * k, 1.0}}}}};
}
Json line_entry(int handle, int k)
{
    return entry("line", handle, {{"start_point", {k, 0, 0}}, {"end_point", {k, 1, 0.5}}});
}
Json circle_entry(int handle, int k)
{
    return entry("circle", handle, {{"center", {k, 2, 0}}, {"radius", 0.4}, {"normal", {0, 0, 1}}});
}
Json arc_entry(int handle, int k)
{
    return entry("arc", handle,
                 {{"center", {k, 3, 0}}, {"radius", 0.4}, {"normal", {0, 0, 1}}, {"start_angle", 0.0}, {"end_angle", 2.0}});
}
// Places eight points over x from k to k + 1; dividing by 7.0 keeps the fractions, with the last
// point exactly at k + 1. A cubic with 8 control points needs 8 + 3 + 1 = 12 knots, the number
// listed below, so changing either count means changing the other.
Json curve_entry(int handle, int k)
{
    Json points = Json::array();
    for (int i = 0; i < 8; ++i) {
        points.push_back({k + i / 7.0, 4 + std::sin(i + k), 0.0});
    }
    return entry("bspline_curve", handle, {{"control_points", points}, {"degree", 3},
                                           {"knots", {0, 0, 0, 0, 0.2, 0.4, 0.6, 0.8, 1, 1, 1, 1}}});
}
// One net holds 10,000 points with j running fastest. Net k covers x from 10k to 10k + 9.9, so
// neighbouring nets do not overlap. No knots are given for this type.
Json net_entry(int handle, int k)
{
    constexpr int n = 100;
    Json points = Json::array();
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            points.push_back({10.0 * k + i * 0.1, j * 0.1, 0.2 * std::sin(0.3 * i) * std::cos(0.2 * j)});
        }
    }
    return entry("bspline_surface", handle, {{"control_points", points}, {"u_count", n}, {"v_count", n},
                                             {"u_degree", 3}, {"v_degree", 3}});
}
Json sphere_entry(int handle, int k) { return entry("sphere", handle, {{"center", {k, -3, 0}}, {"radius", 0.5}}); }
Json plane_entry(int handle, int k)
{
    return entry("plane", handle, {{"origin", {k, -5, 0}}, {"u_vector", {1, 0, 0}}, {"v_vector", {0, 1, 0}}});
}

// Pairs a type name with the function that makes its entries from a handle and a running index k,
// which spreads the entities out in space.
struct Kind {
    const char* type;
    std::function<Json(int, int)> make;
    int count; // in the mixed document
};

// The order matters in two places: BM_RebuildType picks an entry by its index, and mixed_document
// numbers its handles in this order. A new kind also needs a wider range at that benchmark's
// registration and changes the total of the mixed document.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"point", point_entry, 400},   {"line", line_entry, 400},           {"circle", circle_entry, 300},
        {"arc", arc_entry, 200},       {"bspline_curve", curve_entry, 300}, {"bspline_surface", net_entry, 20},
        {"sphere", sphere_entry, 100}, {"plane", plane_entry, 80},
    };
    return all;
}

// Extrusions of the document's first 200 lines.
Json extrude_entry(int handle, int line_handle)
{
    return entry("extrude_surface", handle,
                 {{"profile_curve_handle", line_handle}, {"direction", {0, 0, 1}}, {"distance", 1.0}});
}

// Takes next_handle by reference and leaves it at the first unused number, so successive calls
// never reuse a handle within one document.
Json document_of(const Kind& kind, int count, int& next_handle)
{
    Json entities = Json::object();
    for (int k = 0; k < count; ++k) {
        const int handle = next_handle++;
        entities[std::to_string(handle)] = kind.make(handle, k);
    }
    return entities;
}

Json mixed_document()
{
    Json entities = Json::object();
    int next_handle = 1;
    int first_line = 0;
    for (const Kind& kind : kinds()) {
        if (std::string(kind.type) == "line") {
            // Remembered before the lines are made, as this is the handle the first of them will
            // get. With 400 points ahead it is 401.
            first_line = next_handle;
        }
        // Merging overwrites equal keys, so it loses nothing only because the running handle keeps
        // the keys distinct.
        entities.update(document_of(kind, kind.count, next_handle));
    }
    for (int k = 0; k < 200; ++k) {
        const int handle = next_handle++;
        entities[std::to_string(handle)] = extrude_entry(handle, first_line + k);
    }
    return entities;
}

// Rebuilds the document once per iteration into a fresh registry, removing everything again
// outside the timed part.
void rebuild(benchmark::State& state, const Json& entities)
{
    SafeTolvane& kernel = bench_kernel();
    if (!kernel.is_kernel_ready()) {
        state.SkipWithError("the kernel library did not load");
        return;
    }
    const Json document{{"file_format", "Torvex_Professional"}, {"entities", entities}};
    // Declared outside the loop so that it outlives every registry that draws into it.
    vtkNew<vtkRenderer> renderer;
    std::size_t rebuilt = 0;
    for (auto _ : state) {
        EntityLifecycleManager registry(&kernel);
        registry.setup_vtk_integration(renderer, nullptr);
        ProvenGeometryRecreator recreator(&kernel, &registry);
        const RecreationReport report = recreator.recreate_model_from_import(document);
        state.PauseTiming();
        // Copied out because the report ends with the iteration, while the counter is set after
        // the loop.
        rebuilt = report.rebuilt.size();
        if (!report.failed.empty()) {
            state.SkipWithError(report.summary().c_str());
        }
        // Entities are removed by new_handle, the handle given at rebuilding, not by the one
        // written in the document.
        for (const auto& entity : report.rebuilt) {
            registry.delete_entity(entity.new_handle);
        }
        state.ResumeTiming();
    }
    state.counters["entities"] = static_cast<double>(rebuilt);
    // The rate flag gives entities per second over all iterations, and the invert flag turns that
    // into seconds per entity: 2,000 entities in 4 seconds give 500, shown as 0.002.
    state.counters["seconds_per_entity"] = benchmark::Counter(
        static_cast<double>(rebuilt), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_RebuildMixedDocument(benchmark::State& state)
{
    static const Json entities = mixed_document();
    rebuild(state, entities);
}
BENCHMARK(BM_RebuildMixedDocument)->Unit(benchmark::kSecond)->Iterations(1);

// One pass alone: the points and curves of the mixed document, or its surfaces on their curves
// (timed with the curves they need, less the curve pass measured above).
void BM_RebuildPointsAndCurves(benchmark::State& state)
{
    static const Json entities = [] {
        const Json all = mixed_document();
        Json curves = Json::object();
        for (const auto& [key, value] : all.items()) {
            // The registry's own test decides what counts as a surface, so the split does not
            // depend on a second list of type names. Entries keep their keys and handles from the
            // mixed document.
            if (!EntityLifecycleManager::_is_surface_entity(value["type"].get<std::string>())) {
                curves[key] = value;
            }
        }
        return curves;
    }();
    rebuild(state, entities);
}
BENCHMARK(BM_RebuildPointsAndCurves)->Unit(benchmark::kSecond)->Iterations(1);

void BM_RebuildType(benchmark::State& state)
{
    const Kind& kind = kinds()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(kind.type);
    int next_handle = 1;
    // At most 100 entities are made, so the expensive kinds keep their smaller counts: 20 nets and
    // 80 planes. The document is not static, unlike those above, because this function runs once
    // for each kind.
    const Json entities = document_of(kind, std::min(kind.count, 100), next_handle);
    rebuild(state, entities);
}
// The range 0 to 7 covers the eight entries of kinds(); a larger index would read past the end of
// that list.
BENCHMARK(BM_RebuildType)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
