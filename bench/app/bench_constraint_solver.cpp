// The constraint solver at the sizes of real edits: G1 along one edge of a 10 x 10 bicubic surface
// (20 samples) by L-BFGS, G2 along one edge of a 20 x 20 bicubic surface and G1 on it with every
// point free (the B-spline type), written back to the kernel and judged there. Each edit surface
// lifts interior points near the shared edge of a flat neighbour, so the join starts with a crease
// (G1) or a curvature jump (G2). Reports the time, the optimiser's iterations and its objective
// evaluations.

#include "bench_kernel.h"
#include "binding/safe_tolvane.h"
#include "constraint_system/core/surface_constraint_system.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace constraint_system;

SafeTolvane& kernel() { return bench_kernel(); }

// An n x n bicubic net over [x0, x0 + 1] x [0, 1] at z = 0, u along x; row `lifted_row` raised
// by `lift` away from its end columns.
int flat_patch(int n, double x0, int lifted_row, double lift)
{
    std::vector<double> points;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const bool raised = i == lifted_row && j > 0 && j < n - 1;
            points.insert(points.end(), {x0 + i / (n - 1.0), j / (n - 1.0), raised ? lift : 0.0});
        }
    }
    return kernel().library()->api().create_surface_bspline_clamped(points.data(), n, n, 3, 3);
}

struct Edit {
    LoadedSurface surface;
    std::vector<G1G2Constraint> constraints;
    ConstraintMask mask;
};

// The edit surface beside its neighbour, with the targets the extractor finds along the edge.
std::optional<Edit> prepare(int n, int lifted_row, ConstraintLevel level)
{
    if (!kernel().is_kernel_ready()) {
        return std::nullopt;
    }
    const int neighbor = flat_patch(n, -1.0, -1, 0.0);
    const int edit = flat_patch(n, 0.0, lifted_row, 0.02);
    SurfaceConstraintSystem system(&kernel());
    const auto surface = system._load_surface(edit);
    const auto matches = system.detect_boundary_matches(edit, {neighbor});
    if (!surface || matches.empty()) {
        return std::nullopt;
    }
    Edit prepared{*surface, system.extract_g1g2_constraints(matches, level), {}};
    prepared.mask = system.generate_constraint_mask(SurfaceType::COONS, *surface);
    return prepared;
}

void report(benchmark::State& state, const Json& info)
{
    state.counters["iterations"] = info.value("iterations", 0);
    state.counters["objective_evaluations"] = info.value("objective_evaluations", 0);
}

// Solves the edit's constraints by the given settings, and puts its net back after each run.
void solve_repeatedly(benchmark::State& state, const Edit& edit, const SolverParameters& params)
{
    ConstraintSolver solver(&kernel());
    solver.matched_sides = {0};
    for (auto _ : state) {
        LoadedSurface surface = edit.surface;
        const SolveOutcome outcome = solver.solve_constraints(surface, edit.constraints, edit.mask, params);
        state.PauseTiming();
        if (!outcome) {
            state.SkipWithError(("the solve did not meet the constraints: " + outcome.message).c_str());
            return;
        }
        write_control_net(kernel(), surface, edit.surface.control_points);
        state.ResumeTiming();
    }
    report(state, solver.last_optimization_info);
}

void BM_G1_10x10_LBFGS(benchmark::State& state)
{
    auto edit = prepare(10, 1, ConstraintLevel::G1);
    if (!edit) {
        state.SkipWithError("the kernel library did not load or found no shared edge");
        return;
    }
    // The two rows next to the edge move: fewer points than targets, so the optimiser runs.
    edit->mask.adjustable_rows = {1, 2};
    SolverParameters params;
    params.method = SolverMethod::LBFGS;
    solve_repeatedly(state, *edit, params);
}

void BM_G2_20x20(benchmark::State& state)
{
    const auto edit = prepare(20, 2, ConstraintLevel::G2);
    if (!edit) {
        state.SkipWithError("the kernel library did not load or found no shared edge");
        return;
    }
    solve_repeatedly(state, *edit, {});
}

// The B-spline type frees every point, edges included, and holds the edges by their anchors: the
// largest systems the solver meets.
void BM_G1_20x20_BSPLINE(benchmark::State& state)
{
    auto edit = prepare(20, 1, ConstraintLevel::G1);
    if (!edit) {
        state.SkipWithError("the kernel library did not load or found no shared edge");
        return;
    }
    edit->mask = ConstraintMaskGenerator().generate_mask(SurfaceType::BSPLINE, edit->surface);
    solve_repeatedly(state, *edit, {});
}

} // namespace

BENCHMARK(BM_G1_10x10_LBFGS)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_G2_20x20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_G1_20x20_BSPLINE)->Unit(benchmark::kMillisecond);
