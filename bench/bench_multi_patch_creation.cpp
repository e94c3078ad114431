// G2 multi-patch surfaces made over representative networks: an L with a curved side, a 3 x 3
// grid on a saddle, plates with round holes (one whose quads need no cut from a bulging side, one
// whose quads do) and a star. Each is made whole, every patch checked, and deleted again; the
// patch count says how far its faces were cut. Flat grids of 64 to 1,024 square faces show how the
// cost grows with the network, one beside a far larger square aslant that a long chord costs the
// contact search no more than a short one, and one under a square standing over it that the
// search for faces crossing grows with the patches alone. A stored quad whose side runs back on
// itself shows what refusing a folded patch costs.
#include "bench_growth.h"
#include "interface/tolvane.h"
#include "interface/io/tolvane_io.h"
#include "support/hard_networks.h"

#include <Eigen/Core>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NetworkCase;
using tolvane::test_support::NetworkShape;

// The first draw of the shape from the seed whose name holds `kind`, after `skip` such draws.
NetworkCase drawn(NetworkShape shape, std::uint64_t seed, const std::string& kind, int skip = 0)
{
    HardInputRandom random(seed);
    for (int k = 0; k < 200; ++k) {
        NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
        if (network.name.find(kind) != std::string::npos && skip-- == 0)
            return network;
    }
    throw std::logic_error("no draw of " + kind);
}

// 4 x 4 nodes on z = 0.2 (x² − y²) over [0, 3]², joined along the grid lines by the saddle's own
// quadratic sections: nine four-sided faces, curved every way.
NetworkCase saddleGrid()
{
    NetworkCase network;
    const auto z = [](double x, double y) { return 0.2 * (x * x - y * y); };
    const auto node = [](int i, int j) { return 4 * j + i; };
    const auto section = [&](int i0, int j0, int i1, int j1) {
        // A quadratic's Bézier middle point stands at its end's value plus half the step's slope.
        const double x0 = i0, y0 = j0, x1 = i1, y1 = j1;
        const double slope = 0.4 * (x0 * (x1 - x0) - y0 * (y1 - y0));
        const double controls[9] = {x0, y0, z(x0, y0), 0.5 * (x0 + x1), 0.5 * (y0 + y1), z(x0, y0) + 0.5 * slope,
                                    x1, y1, z(x1, y1)};
        network.curve_ids.push_back(create_curve_bezier(controls, 3));
        network.points.insert(network.points.end(), {x0, y0, z(x0, y0), x1, y1, z(x1, y1)});
        network.point_counts.push_back(2);
        network.endpoints.insert(network.endpoints.end(), {node(i0, j0), node(i1, j1)});
    };
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 3; ++i) {
            section(i, j, i + 1, j);
            section(j, i, j, i + 1);
        }
    return network;
}

// An n x n grid of unit squares on z = 0, joined by straight lines.
NetworkCase flatGrid(int n)
{
    NetworkCase network;
    const auto node = [n](int i, int j) { return (n + 1) * j + i; };
    const auto line = [&](int i0, int j0, int i1, int j1) {
        const double x0 = i0, y0 = j0, x1 = i1, y1 = j1;
        network.curve_ids.push_back(create_curve_line(x0, y0, 0.0, x1, y1, 0.0));
        network.points.insert(network.points.end(), {x0, y0, 0.0, x1, y1, 0.0});
        network.point_counts.push_back(2);
        network.endpoints.insert(network.endpoints.end(), {node(i0, j0), node(i1, j1)});
    };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i < n; ++i) {
            line(i, j, i + 1, j);
            line(j, i, j, i + 1);
        }
    return network;
}

// The square of corners `at`, its lines joining nodes `first` to `first` + 3 in turn.
void addSquare(NetworkCase& network, const Eigen::Vector3d (&at)[4], int first)
{
    for (int k = 0; k < 4; ++k) {
        const Eigen::Vector3d& a = at[k];
        const Eigen::Vector3d& b = at[(k + 1) % 4];
        network.curve_ids.push_back(create_curve_line(a.x(), a.y(), a.z(), b.x(), b.y(), b.z()));
        network.points.insert(network.points.end(), {a.x(), a.y(), a.z(), b.x(), b.y(), b.z()});
        network.point_counts.push_back(2);
        network.endpoints.insert(network.endpoints.end(), {first + k, first + (k + 1) % 4});
    }
}

// The n x n grid and, apart from it, a square `side` wide standing aslant to all three axes: its
// chords, far longer than the grid's, must cost the contact search no more than short ones.
NetworkCase gridBesideAslantSquare(int n, double side)
{
    NetworkCase network = flatGrid(n);
    const Eigen::Vector3d e1 = Eigen::Vector3d(1, 1, 1).normalized(), e2 = Eigen::Vector3d(1, -1, 0).normalized();
    const Eigen::Vector3d corner = Eigen::Vector3d::Constant(n + 24.0);
    const Eigen::Vector3d at[] = {corner, corner + side * e1, corner + side * (e1 + e2), corner + side * e2};
    addSquare(network, at, (n + 1) * (n + 1));
    return network;
}

// The n x n grid and a square as wide standing upright over its middle, from half a cell above
// it up to its width: every patch of the grid is compared with the square's for crossings.
NetworkCase gridUnderUprightSquare(int n)
{
    NetworkCase network = flatGrid(n);
    const double x = 0.5 * n;
    const Eigen::Vector3d at[] = {{x, 0, 0.5}, {x, double(n), 0.5}, {x, double(n), double(n)}, {x, 0, double(n)}};
    addSquare(network, at, (n + 1) * (n + 1));
    return network;
}

void makeAndDelete(benchmark::State& state, const NetworkCase& network)
{
    for (auto _ : state) {
        int surface = 0;
        if (network.create(&surface) != 0) {
            state.SkipWithError("the network was refused");
            break;
        }
        state.PauseTiming();
        int patches = 0;
        int faces = 0;
        get_g2_multi_patch_info(surface, &patches, &faces);
        state.counters["patches"] = patches; // how far its faces were cut
        delete_g2_multi_patch_surface(surface);
        state.ResumeTiming();
    }
}

void curvedSideL(benchmark::State& state)
{
    makeAndDelete(state, drawn(NetworkShape::CurvedSide, 7814, " L "));
}
BENCHMARK(curvedSideL)->Unit(benchmark::kMillisecond);

void saddleGridOfNine(benchmark::State& state)
{
    makeAndDelete(state, saddleGrid());
}
BENCHMARK(saddleGridOfNine)->Unit(benchmark::kMillisecond);

void holedPlate(benchmark::State& state)
{
    makeAndDelete(state, drawn(NetworkShape::HoledPlate, 7835, "plate", static_cast<int>(state.range(0))));
}
// Case 0 is made without a cut from a bulging side; case 8 needs one.
BENCHMARK(holedPlate)->Arg(0)->Arg(8)->Unit(benchmark::kMillisecond);

void star(benchmark::State& state)
{
    makeAndDelete(state, drawn(NetworkShape::Star, 7809, "star"));
}
BENCHMARK(star)->Unit(benchmark::kMillisecond);

// Made and deleted, its growth over the draws of the size before reported as `what`'s.
void madeGrowing(benchmark::State& state, const NetworkCase& network, const char* what)
{
    double seconds = 0.0;
    for (auto _ : state) {
        int surface = 0;
        const auto start = std::chrono::steady_clock::now();
        const bool made = network.create(&surface) == 0;
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!made) {
            state.SkipWithError("the network was refused");
            break;
        }
        delete_g2_multi_patch_surface(surface);
    }
    reportGrowth(state, what, seconds / static_cast<double>(state.iterations()));
}

void flatGridOfSquares(benchmark::State& state)
{
    madeGrowing(state, flatGrid(static_cast<int>(state.range(0))), "flat grid");
}
// Four times the faces from size to size: a growth near 4 is linear.
BENCHMARK(flatGridOfSquares)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(1);

void flatGridUnderAnUprightSquare(benchmark::State& state)
{
    madeGrowing(state, gridUnderUprightSquare(static_cast<int>(state.range(0))), "grid under a square");
}
// As the grid alone: growth near 4 is linear, the crossing search no dearer than the patches.
BENCHMARK(flatGridUnderAnUprightSquare)->Arg(8)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond)->Iterations(1);

void flatGridBesideAslantSquare(benchmark::State& state)
{
    makeAndDelete(state, gridBesideAslantSquare(16, static_cast<double>(state.range(0))));
}
// Sides of 1 to 10,000 grid cells: the cost should stay near that of the grid alone.
BENCHMARK(flatGridBesideAslantSquare)->Arg(1)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A quad whose third side, a quadratic, has its middle control point behind its start: its patch
// turns over, and the check must find that without splitting every cell down to the least.
void foldedQuadRefused(benchmark::State& state)
{
    const char* record =
        "tolvane-record 1 multi_patch_surface 4 0 0 0 0 1 2 0 0.3 2 2 2 0 3 0 2 0.3 4 20000 0 1 bezier 3 0 0 0 1 "
        "0 0.4 2 0 0.3 20001 1 2 bezier 3 2 0 0.3 2 1 0.4 2 2 0 20002 2 3 bezier 3 2 2 0 0 2 0.4 0 2 0.3 20003 3 0 "
        "bezier 3 0 2 0.3 0 1 0.4 0 0 0 0";
    for (auto _ : state) {
        int isSurface = 0;
        if (read_object_record(record, &isSurface) != -1) {
            state.SkipWithError("the folded quad was made");
            break;
        }
    }
}
BENCHMARK(foldedQuadRefused)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
