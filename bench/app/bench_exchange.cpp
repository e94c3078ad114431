// Exchange formats: a native document of 500 bicubic 20 × 20 B-spline surfaces written to STEP
// and read back, 500 ruled surfaces of the kernel written as B-splines within the model's
// tolerance, 500 trimmed surfaces of the kernel (bicubic sheets with a round hole) written as
// faces bounded by edge loops and read back trimmed by the kernel, and an OBJ mesh of 10,000 quads turned into patches in the kernel (loaded through
// the binding, as the application loads it). Times are whole operations, in seconds.

#include "bench_kernel.h"
#include "support/file_io.h"
#include "exchange/mesh_converter.h"
#include "exchange/step_exchange.h"
#include "files/native_json.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The handle also shapes the surface: it moves x by a hundredth of its value and shifts the sine,
// so that no two of the 500 entries hold the same points. The entry carries its whole geometry, so
// exporting it needs no kernel.
Json surface_entry(int handle)
{
    Json points = Json::array();
    for (int i = 0; i < 20; ++i) {
        for (int j = 0; j < 20; ++j) {
            points.push_back({i + 0.01 * handle, j, std::sin(0.3 * i + handle) * std::cos(0.2 * j)});
        }
    }
    // A clamped cubic knot vector for 20 control points: 3 zeros, the 18 values k / 17 and 3 ones
    // make 24 = 20 + 3 + 1. As k / 17 itself starts at 0 and ends at 1, both end knots occur four
    // times. The net is square, so u and v share the vector.
    std::vector<double> knots{0, 0, 0};
    for (int k = 0; k <= 17; ++k) {
        knots.push_back(k / 17.0);
    }
    knots.insert(knots.end(), {1, 1, 1});
    return {{"type", "bspline_surface"},
            {"handle", handle},
            {"name", "Surface " + std::to_string(handle)},
            {"properties",
             {{"properties",
               {{"control_points", points}, {"u_count", 20}, {"v_count", 20}, {"u_degree", 3}, {"v_degree", 3},
                {"u_knots", knots}, {"v_knots", knots}, {"is_rational", false}}}}}};
}

// The input files that the benchmarks share, in a folder that is removed with this object. The
// folder is a member, so it exists before the constructor's body asks path() for names in it.
struct ExchangeFiles {
    QTemporaryDir folder;
    std::string path(const char* name) const { return folder.filePath(name).toStdString(); }

    ExchangeFiles()
    {
        Json entities = Json::object();
        for (int k = 0; k < 500; ++k) {
            // The key in the entities object is the handle written out as text, and the entry
            // repeats it as a number; the two have to match.
            entities[std::to_string(40000 + k)] = surface_entry(40000 + k);
        }
        file_io::write_text_atomically(path("model.torvex"),
                                       native_json::dump({{"file_format", "Torvex_Professional"}, {"entities", entities}}));
        // The STEP import reads this file, while the export benchmark writes to out.stp; the
        // import can therefore run alone and its input is not replaced between benchmarks.
        SimpleSTEPExporter().export_torvex_to_step(path("model.torvex"), path("model.stp"));
        std::string mesh;
        for (int i = 0; i <= 100; ++i) {
            for (int j = 0; j <= 100; ++j) {
                // Heights repeat in steps of 0.01 from 0 to 0.06, so the quads are not all flat: i
                // = 2, j = 5 gives 10 % 7 = 3 and a height of 0.03.
                mesh += "v " + std::to_string(i) + " " + std::to_string(j) + " " + std::to_string(0.01 * (i * j % 7)) + "\n";
            }
        }
        for (int i = 0; i < 100; ++i) {
            for (int j = 0; j < 100; ++j) {
                // OBJ counts vertices from 1, and a row of the grid holds 101 of them. The first
                // quad is 1, 2, 103, 102, which goes around the cell; listing a + 101 before a +
                // 102 would cross its sides.
                const int a = i * 101 + j + 1;
                mesh += "f " + std::to_string(a) + " " + std::to_string(a + 1) + " " + std::to_string(a + 102) + " " +
                        std::to_string(a + 101) + "\n";
            }
        }
        file_io::write_text_atomically(path("mesh.obj"), mesh);
    }
};

// Made on the first call and kept to the end of the process, so that all benchmarks work in the
// same folder.
ExchangeFiles& files()
{
    static ExchangeFiles made;
    return made;
}

void BM_StepExport500Bicubic20x20(benchmark::State& state)
{
    for (auto _ : state) {
        // A fresh exporter for each iteration, so that no message or count is carried over from
        // the one before.
        SimpleSTEPExporter exporter;
        if (!exporter.export_torvex_to_step(files().path("model.torvex"), files().path("out.stp"))) {
            state.SkipWithError(exporter.last_error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_StepExport500Bicubic20x20)->Unit(benchmark::kSecond)->Iterations(3);

void BM_StepImport500Bicubic20x20(benchmark::State& state)
{
    for (auto _ : state) {
        SimpleSTEPImporter importer;
        // Success of the call is not enough: an import that converts fewer than 500 surfaces would
        // do less work and show a time that cannot be compared.
        if (!importer.import_step_to_torvex(files().path("model.stp"), files().path("in.torvex")) ||
            importer.converted != 500) {
            state.SkipWithError(importer.last_error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_StepImport500Bicubic20x20)->Unit(benchmark::kSecond)->Iterations(3);

// 500 ruled surfaces between pairs of wavy cubic curves, none with an exact STEP form: each goes
// out as a B-spline that the kernel fits and measures.
void BM_StepExport500RuledApproximated(benchmark::State& state)
{
    const KernelApi& api = bench_kernel().library()->api();
    Json entities = Json::object();
    std::vector<int> curves;
    std::vector<int> surfaces;
    for (int k = 0; k < 500; ++k) {
        std::array<int, 2> sides{};
        for (int side = 0; side < 2; ++side) {
            std::vector<double> polygon;
            for (int i = 0; i < 5; ++i) {
                // Strips lie side by side in y: for k = 2 the two curves are at y = 10 and y = 13,
                // and the next strip starts at 15. The phase i + k + side makes the two sides of a
                // strip differ.
                polygon.insert(polygon.end(), {1.0 * i, 3.0 * side + 5.0 * k, std::sin(i + k + side)});
            }
            // Five control points of degree 3 need 5 + 3 + 1 = 9 knots, with one inner knot at
            // 0.5.
            const double knots[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
            sides[side] = api.create_curve_bspline(polygon.data(), 5, knots, 9, 3);
            curves.push_back(sides[side]);
        }
        const int ruled = api.create_ruled_surface(sides[0], sides[1], 0.0, 0, 0);
        surfaces.push_back(ruled);
        // The properties are empty, so the file says nothing of the shape: the exporter has to get
        // it from the kernel by the handle. The surfaces must therefore live until the last export
        // is done.
        entities[std::to_string(ruled)] = {{"type", "ruled_surface"}, {"handle", ruled}, {"properties", Json::object()}};
    }
    file_io::write_text_atomically(files().path("ruled.torvex"),
                                   native_json::dump({{"file_format", "Torvex_Professional"}, {"entities", entities}}));
    for (auto _ : state) {
        SimpleSTEPExporter exporter;
        exporter.kernel = &bench_kernel();
        // Requiring 500 entries in approximated makes sure that the fitted road is what was timed,
        // and not another form or a skipped entity.
        if (!exporter.export_torvex_to_step(files().path("ruled.torvex"), files().path("ruled.stp")) ||
            exporter.approximated.size() != 500) {
            state.SkipWithError(exporter.skipped.empty() ? exporter.last_error.c_str() : exporter.skipped.front().c_str());
            // A break and not a return, so that the surfaces and curves below are still deleted
            // after a failure.
            break;
        }
    }
    // The ruled surfaces go before the curves they were made from.
    for (const int handle : surfaces) {
        api.delete_surface(handle);
    }
    for (const int handle : curves) {
        api.delete_curve(handle);
    }
}
BENCHMARK(BM_StepExport500RuledApproximated)->Unit(benchmark::kSecond)->Iterations(3);

// 500 bicubic 6 × 6 sheets side by side, each less a disc of its parameter plane, held by the
// kernel while the benchmarks of them run.
class TrimmedSheets {
public:
    // Builds the sheets and writes trimmed.torvex, which names the trimmed surfaces by handle
    // without their geometry. An export of that file needs this object to be alive.
    explicit TrimmedSheets(const KernelApi& api) : api_(api)
    {
        std::vector<double> knots{0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1};
        Json entities = Json::object();
        for (int k = 0; k < 500; ++k) {
            std::vector<double> net;
            for (int j = 0; j < 6; ++j) {
                for (int i = 0; i < 6; ++i) {
                    // Sheets stand in rows of 25, 6 apart and 5 wide: k = 30 is column 5 of row 1,
                    // moved by 30 in x and 6 in y.
                    net.insert(net.end(), {1.0 * i + 6.0 * (k % 25), 1.0 * j + 6.0 * (k / 25),
                                           0.4 * std::sin(0.7 * i + k) * std::cos(0.5 * j)});
                }
            }
            const int base = api.create_surface_bspline(net.data(), 6, 6, knots.data(), 10, knots.data(), 10, 3, 3);
            // The radius grows from 0.2 to 0.2998 at k = 499, so the holes differ but stay inside
            // the unit parameter square: the lowest point reached is 0.45 - 0.2998 = 0.1502. A
            // larger step or count could push a hole over the edge.
            const int trimmed = api.create_trimmed_surface_with_circular_hole(base, 0.5, 0.45, 0.2 + 0.0002 * k, nullptr);
            // Both handles are kept, for the base surface has to be deleted as well as the trimmed
            // one.
            handles_.insert(handles_.end(), {base, trimmed});
            entities[std::to_string(trimmed)] = {{"type", "trimmed_surface"}, {"handle", trimmed},
                                                 {"properties", Json::object()}};
        }
        file_io::write_text_atomically(files().path("trimmed.torvex"),
                                       native_json::dump({{"file_format", "Torvex_Professional"}, {"entities", entities}}));
    }
    // A copy would hold the same handles, and its destructor would delete them a second time.
    TrimmedSheets(const TrimmedSheets&) = delete;
    TrimmedSheets& operator=(const TrimmedSheets&) = delete;
    ~TrimmedSheets()
    {
        for (const int handle : handles_) {
            api_.delete_surface(handle);
        }
    }

private:
    const KernelApi& api_;
    std::vector<int> handles_;
};

// Shared by both trimmed benchmarks: the timed step of the export and the preparation of the
// import. On false the state already carries the error, and the caller has only to leave.
bool export_trimmed(benchmark::State& state)
{
    SimpleSTEPExporter exporter;
    exporter.kernel = &bench_kernel();
    if (!exporter.export_torvex_to_step(files().path("trimmed.torvex"), files().path("trimmed.stp")) ||
        exporter.written != 500) {
        state.SkipWithError(exporter.skipped.empty() ? exporter.last_error.c_str() : exporter.skipped.front().c_str());
        return false;
    }
    return true;
}

void BM_StepExport500TrimmedFaces(benchmark::State& state)
{
    const KernelApi& api = bench_kernel().library()->api();
    // Made before the loop, so that building 500 sheets is not timed.
    const TrimmedSheets sheets(api);
    for (auto _ : state) {
        if (!export_trimmed(state)) {
            break;
        }
    }
}
BENCHMARK(BM_StepExport500TrimmedFaces)->Unit(benchmark::kSecond)->Iterations(3);

void BM_StepImport500TrimmedFaces(benchmark::State& state)
{
    const KernelApi& api = bench_kernel().library()->api();
    {
        // The inner block ends the life of the sheets before the timing starts: the import works
        // from the STEP file alone, and the kernel no longer holds the originals meanwhile.
        const TrimmedSheets sheets(api);
        if (!export_trimmed(state)) {
            return;
        }
    }
    for (auto _ : state) {
        SimpleSTEPImporter importer;
        importer.kernel = &bench_kernel();
        // The count of faces is checked too, and the first refused face, if there is one, gives
        // the reason shown.
        if (!importer.import_step_to_torvex(files().path("trimmed.stp"), files().path("trimmed_in.torvex")) ||
            importer.faces != 500) {
            state.SkipWithError(importer.refused_faces.empty() ? importer.last_error.c_str()
                                                                : importer.refused_faces.front().c_str());
            break;
        }
    }
}
BENCHMARK(BM_StepImport500TrimmedFaces)->Unit(benchmark::kSecond)->Iterations(3);

void BM_ObjConversion10000Quads(benchmark::State& state)
{
    SafeTolvane& kernel = bench_kernel();
    for (auto _ : state) {
        MeshToBSplineConverter converter(kernel);
        // Reading and parsing the mesh is part of the measured time, together with the conversion.
        if (!converter.read_obj_file(files().path("mesh.obj"))) {
            state.SkipWithError(converter.last_error.c_str());
            return;
        }
        const std::vector<int> handles = converter.convert_to_bspline_patches(1, 3);
        state.PauseTiming();
        // One patch for each of the 100 × 100 quads.
        if (handles.size() != 10000) {
            state.SkipWithError(converter.last_error.c_str());
            return;
        }
        // Deleted with the clock stopped; otherwise the kernel would gather 10,000 more surfaces
        // with each iteration and the later ones would run under other conditions.
        for (const int handle : handles) {
            kernel.delete_surface(handle);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ObjConversion10000Quads)->Unit(benchmark::kSecond)->Iterations(3);

} // namespace
