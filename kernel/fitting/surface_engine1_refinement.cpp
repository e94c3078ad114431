// Surface engine 1 to a target deviation: the knots go where the points stray, and the counts
// follow from them.

#include "fitting/surface_engine1.h"

#include "foundation/spline_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <numeric>

namespace orn::geometry {

namespace {

namespace spline = foundation::spline;

constexpr int kPasses = 60;
constexpr int kStalledPasses = 3;
constexpr double kLittleGain = 0.75; // a pass that leaves three quarters of the deviation gains little

// The knots with every interval whose largest deviation exceeds `target` halved.
std::vector<double> halved(const std::vector<double>& knots, int degree, const std::vector<double>& largest, double target)
{
    std::vector<double> result = knots;
    for (std::size_t k = 0; k < largest.size(); ++k) {
        if (largest[k] > target) {
            const auto start = static_cast<std::size_t>(degree) + k;
            result.push_back(0.5 * (knots[start] + knots[start + 1]));
        }
    }
    std::sort(result.begin(), result.end());
    return result;
}

std::string figure(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", value);
    return text;
}

} // namespace

bool SurfaceEngine1::refine_to_target(const ParameterizationResult& projection, std::string& failure)
{
    const double target = options.target_deviation;
    const int pointCount = static_cast<int>(points.size());
    parameterization = projection;
    parameterization_computed = true;
    struct State {
        std::vector<double> uKnots, vKnots;
        // Shared: a trial takes over the basis of the direction whose knots it keeps.
        std::shared_ptr<const DirectionBasis> uBasis, vBasis;
        std::vector<std::vector<foundation::Point3D>> net;
        std::vector<foundation::Point3D> flat;
        std::vector<double> deviations;
        double largest = std::numeric_limits<double>::infinity();
        double squares = std::numeric_limits<double>::infinity();
    };
    const auto restore = [&](const State& state) {
        u_knots = state.uKnots;
        v_knots = state.vKnots;
        control_points = state.net;
        flat_points = state.flat;
        control_count_u = static_cast<int>(u_knots.size()) - degree_u - 1;
        control_count_v = static_cast<int>(v_knots.size()) - degree_v - 1;
    };
    // A trial fit on other knots, with the basis values of the direction that keeps its knots
    // taken over; an unsolvable one (control points the points do not reach) counts as no
    // candidate.
    using Basis = std::shared_ptr<const DirectionBasis>;
    const auto tryKnots = [&](std::vector<double> uKnots, std::vector<double> vKnots, Basis uBasis, Basis vBasis) {
        u_knots = std::move(uKnots);
        v_knots = std::move(vKnots);
        const int count = (static_cast<int>(u_knots.size()) - degree_u - 1) *
                          (static_cast<int>(v_knots.size()) - degree_v - 1);
        State state;
        if (count > pointCount)
            return state;
        state.uBasis = uBasis != nullptr ? std::move(uBasis) : std::make_shared<const DirectionBasis>(basis_along(true, u_knots));
        state.vBasis = vBasis != nullptr ? std::move(vBasis) : std::make_shared<const DirectionBasis>(basis_along(false, v_knots));
        if (!solve_with_bases(*state.uBasis, *state.vBasis))
            return state;
        state.uKnots = u_knots;
        state.vKnots = v_knots;
        state.net = control_points;
        state.flat = flat_points;
        state.deviations = deviations(*state.uBasis, *state.vBasis);
        state.largest = *std::max_element(state.deviations.begin(), state.deviations.end());
        state.squares = std::inner_product(state.deviations.begin(), state.deviations.end(), state.deviations.begin(), 0.0);
        return state;
    };

    State best = tryKnots(generate_clamped_knot_vector(degree_u + 1, degree_u, pointCount),
                          generate_clamped_knot_vector(degree_v + 1, degree_v, pointCount), nullptr, nullptr);
    if (!std::isfinite(best.largest)) {
        failure = "The points do not determine a single patch of degrees " + std::to_string(degree_u) + ", " +
                  std::to_string(degree_v);
        return false;
    }
    // The net that came closest, for the refusal when none reaches the target.
    State closest = best;
    // Points with noise above the target stop lowering the deviation: after a few passes that
    // gain little the net is as good as the points allow.
    int stalled = 0;
    for (int pass = 0; pass < kPasses && best.largest > target && stalled < kStalledPasses; ++pass) {
        // The knots inside are simple, so a point's first control point is its knot interval.
        const std::vector<int>& uIntervals = best.uBasis->first;
        const std::vector<int>& vIntervals = best.vBasis->first;
        std::vector<double> alongU(best.uKnots.size() - 2 * static_cast<std::size_t>(degree_u) - 1, 0.0);
        std::vector<double> alongV(best.vKnots.size() - 2 * static_cast<std::size_t>(degree_v) - 1, 0.0);
        for (std::size_t i = 0; i < best.deviations.size(); ++i) {
            auto& u = alongU[static_cast<std::size_t>(uIntervals[i])];
            auto& v = alongV[static_cast<std::size_t>(vIntervals[i])];
            u = std::max(u, best.deviations[i]);
            v = std::max(v, best.deviations[i]);
        }
        State cutU = tryKnots(halved(best.uKnots, degree_u, alongU, target), best.vKnots, nullptr, best.vBasis);
        State cutV = tryKnots(best.uKnots, halved(best.vKnots, degree_v, alongV, target), best.uBasis, nullptr);
        State* chosen = cutU.largest <= cutV.largest ? &cutU : &cutV;
        // The largest deviation of a least-squares fit need not fall with every cut while the
        // fit as a whole still improves; only when neither falls is the pass of little gain.
        const auto gainsLittle = [&](const State& state) {
            return state.largest > kLittleGain * best.largest && state.squares > kLittleGain * kLittleGain * best.squares;
        };
        // Detail that a net still resolves nowhere (a wave along the diagonal of the parameters,
        // seen by one or two intervals) yields to no single cut: when they gain little, every
        // interval is halved instead, while the fit as a whole improves.
        State everywhere;
        if (gainsLittle(*chosen)) {
            everywhere = tryKnots(halved(best.uKnots, degree_u, std::vector<double>(alongU.size(), 1.0), 0.0),
                                  halved(best.vKnots, degree_v, std::vector<double>(alongV.size(), 1.0), 0.0), nullptr,
                                  nullptr);
            if (everywhere.squares < chosen->squares)
                chosen = &everywhere;
        }
        if (!std::isfinite(chosen->largest))
            break;
        stalled = gainsLittle(*chosen) ? stalled + 1 : 0;
        best = std::move(*chosen);
        if (best.largest < closest.largest)
            closest = best;
    }
    if (best.largest <= target) {
        restore(best);
        return true;
    }
    restore(closest);
    failure = "Deviation " + figure(target) + " not reached: " + figure(closest.largest) + " at best, with " +
              std::to_string(control_count_u) + " x " + std::to_string(control_count_v) +
              " control points (a finer net does not lower it or the points determine none)";
    return false;
}

} // namespace orn::geometry
