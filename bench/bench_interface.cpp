// The flat interface at the sizes the application uses: the fixed-grid display tessellation of a
// bicubic B-spline surface at resolution 50 (the application's) and 200 (the limit), and OBJ
// import of a generated 100,000-quad mesh (reading the file; reading and making one patch per quad).

#include "interface/tolvane.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kGridQuadsU = 250;
constexpr int kGridQuadsV = 400; // 100,000 quads
constexpr int kVertices = (kGridQuadsU + 1) * (kGridQuadsV + 1);
constexpr int kQuads = kGridQuadsU * kGridQuadsV;

int wavySurface()
{
    constexpr int n = 12;
    std::vector<double> grid;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            grid.insert(grid.end(), {double(i), double(j), std::sin(0.7 * i) * std::cos(0.5 * j)});
    return create_surface_bspline_clamped(grid.data(), n, n, 3, 3);
}

void BM_TessellateSurface(benchmark::State& state)
{
    const int resolution = static_cast<int>(state.range(0));
    const int surface = wavySurface();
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
BENCHMARK(BM_TessellateSurface)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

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
