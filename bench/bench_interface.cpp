// The flat interface at the sizes the application uses, on a 20 × 20 bicubic B-spline surface and
// its rational twin: one point through evaluate_surface_at_parameter, coherent and at random, the
// bare per-call cost (the guard, the lock and the handle lookup of a body that does nothing else),
// the fixed-grid display tessellation at resolution 50 (the application's) and 200 (the limit)
// beside the floor of only writing its arrays, and the mesh with normals at 200; first and second
// derivatives together, as the curvature displays read them, at one point and over grids of 50,
// 100 and 200 samples a side. Then OBJ import of a generated 100,000-quad mesh (reading the file;
// reading and making one patch per quad).

#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/nurbs_surface.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int kGridQuadsU = 250;
constexpr int kGridQuadsV = 400; // 100,000 quads
constexpr int kVertices = (kGridQuadsU + 1) * (kGridQuadsV + 1);
constexpr int kQuads = kGridQuadsU * kGridQuadsV;

constexpr int kNet = 20;
constexpr int kParameters = 64; // 64 × 64 evaluation points, visited row by row and cycled

std::vector<double> wavyNet()
{
    std::vector<double> grid;
    for (int i = 0; i < kNet; ++i)
        for (int j = 0; j < kNet; ++j)
            grid.insert(grid.end(), {double(i), double(j), std::sin(0.7 * i) * std::cos(0.5 * j)});
    return grid;
}

int wavySurface()
{
    const std::vector<double> grid = wavyNet();
    return create_surface_bspline_clamped(grid.data(), kNet, kNet, 3, 3);
}

// The same net and knots with weights between 0.5 and 1.5, stored the way an importer stores it.
int wavyRationalSurface()
{
    const std::vector<double> grid = wavyNet();
    std::vector<std::vector<orn::foundation::Point3D>> net(kNet);
    std::vector<std::vector<double>> weights(kNet);
    for (int i = 0; i < kNet; ++i)
        for (int j = 0; j < kNet; ++j) {
            const double* p = &grid[3 * (i * kNet + j)];
            net[i].emplace_back(p[0], p[1], p[2]);
            weights[i].push_back(1.0 + 0.5 * std::sin(1.3 * i + 0.9 * j));
        }
    std::vector<double> knots(kNet + 4, 0.0);
    for (int k = 4; k < kNet; ++k)
        knots[k] = double(k - 3) / (kNet - 3);
    std::fill(knots.end() - 4, knots.end(), 1.0);
    orn_internal::KernelLock lock;
    return orn_internal::storeSurface(
        std::make_shared<orn::geometry::NurbsSurface>(net, weights, knots, knots, 3, 3));
}

int benchSurface(bool rational) { return rational ? wavyRationalSurface() : wavySurface(); }

// query(u, v) at the kParameters × kParameters points in turn, row by row, cycled.
template <typename Query>
void atCycledParameters(benchmark::State& state, const Query& query)
{
    int i = 0;
    int j = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(query((i + 0.5) / kParameters, (j + 0.5) / kParameters));
        if (++j == kParameters) {
            j = 0;
            i = (i + 1) % kParameters;
        }
    }
}

void BM_EvaluatePoint(benchmark::State& state)
{
    const int surface = benchSurface(state.range(0) != 0);
    atCycledParameters(state, [&](double u, double v) { return evaluate_surface_at_parameter(surface, u, v); });
    delete_surface(surface);
}
BENCHMARK(BM_EvaluatePoint)->ArgName("rational")->Arg(0)->Arg(1);

// One point at a random (u, v) per call: no span is remembered from the call before.
void BM_EvaluateRandomPoint(benchmark::State& state)
{
    const int surface = benchSurface(state.range(0) != 0);
    std::mt19937 random(2711);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> parameters(2 * 4096);
    for (double& t : parameters)
        t = unit(random);
    std::size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(evaluate_surface_at_parameter(surface, parameters[k], parameters[k + 1]));
        k = (k + 2) % parameters.size();
    }
    delete_surface(surface);
}
BENCHMARK(BM_EvaluateRandomPoint)->ArgName("rational")->Arg(0)->Arg(1);

// Su, Sv, then Suu, Svv, Suv at (u, v), two calls as a curvature display makes them.
double firstAndSecondDerivatives(int surface, double u, double v)
{
    double d[15];
    get_surface_first_derivatives(surface, u, v, &d[0], &d[1], &d[2], &d[3], &d[4], &d[5]);
    get_surface_second_derivatives(surface, u, v, &d[6], &d[7], &d[8], &d[9], &d[10], &d[11], &d[12], &d[13],
                                   &d[14]);
    double sum = 0.0;
    for (double value : d)
        sum += value;
    return sum;
}

void BM_FirstAndSecondDerivatives(benchmark::State& state)
{
    const int surface = benchSurface(state.range(0) != 0);
    atCycledParameters(state, [&](double u, double v) { return firstAndSecondDerivatives(surface, u, v); });
    delete_surface(surface);
}
BENCHMARK(BM_FirstAndSecondDerivatives)->ArgName("rational")->Arg(0)->Arg(1);

// Every sample of a resolution × resolution grid, row by row; items are samples, and the checksum
// of all values lets two builds be compared.
void runDerivativeGrid(benchmark::State& state, bool rational)
{
    const int resolution = static_cast<int>(state.range(0));
    const int surface = benchSurface(rational);
    double sum = 0.0;
    for (auto _ : state) {
        sum = 0.0;
        for (int i = 0; i < resolution; ++i)
            for (int j = 0; j < resolution; ++j)
                sum += firstAndSecondDerivatives(surface, i / (resolution - 1.0), j / (resolution - 1.0));
        benchmark::DoNotOptimize(sum);
    }
    state.counters["checksum"] = sum;
    state.SetItemsProcessed(state.iterations() * resolution * resolution);
    state.SetComplexityN(static_cast<long>(resolution) * resolution);
    delete_surface(surface);
}

void BM_DerivativeGridBSpline(benchmark::State& state) { runDerivativeGrid(state, false); }
BENCHMARK(BM_DerivativeGridBSpline)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void BM_DerivativeGridNurbs(benchmark::State& state) { runDerivativeGrid(state, true); }
BENCHMARK(BM_DerivativeGridNurbs)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// What every exported function pays before its own work: the guard, the kernel lock and the
// lookup of its handle.
void BM_LookupOnly(benchmark::State& state)
{
    const int surface = wavySurface();
    for (auto _ : state)
        benchmark::DoNotOptimize(orn_internal::runGuarded(
            "lookup", -1, [&] { return orn_internal::findSurface(surface) != nullptr ? 0 : -1; }));
    delete_surface(surface);
}
BENCHMARK(BM_LookupOnly);

void BM_TessellateSurface(benchmark::State& state)
{
    const int resolution = static_cast<int>(state.range(0));
    const int surface = benchSurface(state.range(1) != 0);
    std::vector<double> vertices(3 * resolution * resolution);
    std::vector<int> indices(6 * (resolution - 1) * (resolution - 1));
    int vertexCount = 0;
    int triangleCount = 0;
    for (auto _ : state) {
        if (tessellate_surface(surface, resolution, vertices.data(), &vertexCount, indices.data(), &triangleCount) !=
            0)
            state.SkipWithError("tessellation failed");
        benchmark::DoNotOptimize(vertices.data());
    }
    state.counters["vertices"] = vertexCount;
    delete_surface(surface);
}
BENCHMARK(BM_TessellateSurface)->ArgNames({"resolution", "rational"})->ArgsProduct({{50, 200}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// What BM_TessellateSurface cannot go below: its vertex and index arrays written once, each value
// a constant, with nothing evaluated or counted.
void BM_TessellationStoreFloor(benchmark::State& state)
{
    const int resolution = static_cast<int>(state.range(0));
    std::vector<double> vertices(3 * resolution * resolution);
    std::vector<int> indices(6 * (resolution - 1) * (resolution - 1));
    for (auto _ : state) {
        std::fill(vertices.begin(), vertices.end(), 0.5);
        std::fill(indices.begin(), indices.end(), resolution);
        benchmark::DoNotOptimize(vertices.data());
        benchmark::DoNotOptimize(indices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_TessellationStoreFloor)->ArgName("resolution")->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// The mesh the application draws: points, normals and triangles.
void BM_TessellationData(benchmark::State& state)
{
    constexpr int resolution = 200;
    const int surface = benchSurface(state.range(0) != 0);
    std::vector<double> vertices(3 * resolution * resolution);
    std::vector<double> normals(vertices.size());
    std::vector<int> indices(6 * (resolution - 1) * (resolution - 1));
    for (auto _ : state) {
        if (get_surface_tessellation_data(surface, vertices.data(), normals.data(), indices.data(),
                                          resolution * resolution, static_cast<int>(indices.size()), resolution,
                                          resolution) <= 0)
            state.SkipWithError("tessellation failed");
        benchmark::DoNotOptimize(normals.data());
    }
    delete_surface(surface);
}
BENCHMARK(BM_TessellationData)->ArgName("rational")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A gently curved quad grid, written once per process and removed at its end.
class MeshFile {
public:
    MeshFile() : path("/tmp/tolvane_bench_mesh_" + std::to_string(getpid()) + ".obj")
    {
        std::ofstream out(path);
        for (int i = 0; i <= kGridQuadsU; ++i)
            for (int j = 0; j <= kGridQuadsV; ++j)
                out << "v " << i * 0.01 << ' ' << j * 0.01 << ' ' << std::sin(i * 0.05) * std::cos(j * 0.03) << '\n';
        for (int i = 0; i < kGridQuadsU; ++i)
            for (int j = 0; j < kGridQuadsV; ++j) {
                const int a = i * (kGridQuadsV + 1) + j + 1; // 1-based
                out << "f " << a << ' ' << a + kGridQuadsV + 1 << ' ' << a + kGridQuadsV + 2 << ' ' << a + 1 << '\n';
            }
    }
    MeshFile(const MeshFile&) = delete;
    MeshFile& operator=(const MeshFile&) = delete;
    ~MeshFile() { std::remove(path.c_str()); }

    const std::string path;
};

const std::string& meshFile()
{
    static const MeshFile file;
    return file.path;
}

struct MeshBuffers {
    std::vector<double> vertices = std::vector<double>(3 * kVertices);
    std::vector<int> quads = std::vector<int>(4 * kQuads);
    int vertexCount = 0;
    int quadCount = 0;

    bool read()
    {
        return read_obj_mesh(meshFile().c_str(), vertices.data(), kVertices, quads.data(), kQuads, &vertexCount,
                             &quadCount) == 1;
    }
};

void BM_ObjRead(benchmark::State& state)
{
    MeshBuffers mesh;
    for (auto _ : state)
        if (!mesh.read())
            state.SkipWithError("read failed");
    state.counters["quads"] = mesh.quadCount;
}
BENCHMARK(BM_ObjRead)->Unit(benchmark::kMillisecond);

void BM_ObjImportToPatches(benchmark::State& state)
{
    MeshBuffers mesh;
    std::vector<int> handles(kQuads);
    for (auto _ : state) {
        if (!mesh.read() || convert_mesh_to_bspline_patches(mesh.vertices.data(), mesh.vertexCount, mesh.quads.data(),
                                                            mesh.quadCount, 0, handles.data(), kQuads) != kQuads)
            state.SkipWithError("import failed");
        state.PauseTiming();
        cleanup_all_surfaces();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ObjImportToPatches)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
