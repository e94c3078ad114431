// Span search and basis evaluation of the spline core, the innermost loop of every evaluation.
#include "foundation/spline_core.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

using namespace orn::foundation::spline;

void basisValues(benchmark::State& state)
{
    const int p = static_cast<int>(state.range(0));
    const std::vector<double> U = clampedUniformKnots(p, 40);
    // Degree p has p + 1 functions that are nonzero on a span, so the buffer fits degrees up to
    // kMaxDegree.
    std::array<double, kMaxDegree + 1> N{};
    double t = 0.0;
    for (auto _ : state) {
        t += 0.0137;
        // Subtracting 1 instead of resetting to 0 shifts the samples on each pass: step 73 reaches
        // 1.0001 and goes on from 0.0001.
        if (t >= 1.0) {
            t -= 1.0;
        }
        const int span = findSpan(p, t, U);
        basisFunctions(span, t, p, U, N.data());
        benchmark::DoNotOptimize(N.data());
    }
}

void basisDerivatives(benchmark::State& state)
{
    const int p = static_cast<int>(state.range(0));
    const std::vector<double> U = clampedUniformKnots(p, 40);
    // Room for orders 0, 1 and 2 of up to kMaxDegree + 1 functions; a higher order than the 2
    // passed below needs a larger factor.
    std::array<double, 3 * (kMaxDegree + 1)> ders{};
    double t = 0.0;
    for (auto _ : state) {
        t += 0.0137;
        if (t >= 1.0) {
            t -= 1.0;
        }
        // The search is inside the loop, so its time counts with that of the derivatives.
        const int span = findSpan(p, t, U);
        basisFunctionDerivatives(span, t, p, 2, U, ders.data());
        benchmark::DoNotOptimize(ders.data());
    }
}

} // namespace

BENCHMARK(basisValues)->Arg(2)->Arg(3)->Arg(5);
BENCHMARK(basisDerivatives)->Arg(2)->Arg(3)->Arg(5);
