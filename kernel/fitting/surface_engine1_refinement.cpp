// Surface engine 1 to a target deviation: the knots go where the points stray, and the counts
// follow from them.

#include "fitting/surface_engine1.h"

#include "foundation/spline_core.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace orn::geometry {

namespace {

namespace spline = foundation::spline;

constexpr int kPasses = 60;
constexpr int kStalledPasses = 3;
constexpr double kLittleGain = 0.75; // a pass that leaves three quarters of the deviation gains little

// The knot intervals (index among the distinct ones) of each parameter; the knots inside are
// simple, so the interval is the span less the degree.
std::vector<int> intervalsOf(const std::vector<double>& parameters, int degree, const std::vector<double>& knots)
{
    std::vector<int> intervals(parameters.size());
    for (std::size_t i = 0; i < parameters.size(); ++i)
        intervals[i] = spline::findSpan(degree, parameters[i], knots) - degree;
    return intervals;
}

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
    u_knots = generate_clamped_knot_vector(degree_u + 1, degree_u, pointCount);
    v_knots = generate_clamped_knot_vector(degree_v + 1, degree_v, pointCount);
    if (!solve_on_knots(projection)) {
        failure = "The points do not determine a single patch of degrees " + std::to_string(degree_u) + ", " +
                  std::to_string(degree_v);
        return false;
    }
    struct State {
        std::vector<double> uKnots, vKnots;
        std::vector<std::vector<foundation::Point3D>> net;
        std::vector<foundation::Point3D> flat;
        std::vector<double> deviations;
        double largest = std::numeric_limits<double>::infinity();
    };
    const auto capture = [&] {
        State state{u_knots, v_knots, control_points, flat_points, deviations(), 0.0};
        state.largest = *std::max_element(state.deviations.begin(), state.deviations.end());
        return state;
    };
    const auto restore = [&](const State& state) {
        u_knots = state.uKnots;
        v_knots = state.vKnots;
        control_points = state.net;
        flat_points = state.flat;
        control_count_u = static_cast<int>(u_knots.size()) - degree_u - 1;
        control_count_v = static_cast<int>(v_knots.size()) - degree_v - 1;
    };
    // A trial fit on other knots; an unsolvable one (control points the points do not reach)
    // counts as no candidate.
    const auto tryKnots = [&](std::vector<double> uKnots, std::vector<double> vKnots) {
        u_knots = std::move(uKnots);
        v_knots = std::move(vKnots);
        const int count = (static_cast<int>(u_knots.size()) - degree_u - 1) *
                          (static_cast<int>(v_knots.size()) - degree_v - 1);
        State state;
        if (count <= pointCount && solve_on_knots(projection))
            state = capture();
        return state;
    };

    std::vector<double> us;
    std::vector<double> vs;
    for (const auto& [u, v] : projection.parameters) {
        us.push_back(u);
        vs.push_back(v);
    }
    State best = capture();
    // Points with noise above the target stop lowering the deviation: after a few passes that
    // gain little the net is as good as the points allow.
    int stalled = 0;
    for (int pass = 0; pass < kPasses && best.largest > target && stalled < kStalledPasses; ++pass) {
        const std::vector<int> uIntervals = intervalsOf(us, degree_u, best.uKnots);
        const std::vector<int> vIntervals = intervalsOf(vs, degree_v, best.vKnots);
        std::vector<double> alongU(best.uKnots.size() - 2 * static_cast<std::size_t>(degree_u) - 1, 0.0);
        std::vector<double> alongV(best.vKnots.size() - 2 * static_cast<std::size_t>(degree_v) - 1, 0.0);
        for (std::size_t i = 0; i < best.deviations.size(); ++i) {
            auto& u = alongU[static_cast<std::size_t>(uIntervals[i])];
            auto& v = alongV[static_cast<std::size_t>(vIntervals[i])];
            u = std::max(u, best.deviations[i]);
            v = std::max(v, best.deviations[i]);
        }
        State cutU = tryKnots(halved(best.uKnots, degree_u, alongU, target), best.vKnots);
        State cutV = tryKnots(best.uKnots, halved(best.vKnots, degree_v, alongV, target));
        State* chosen = cutU.largest <= cutV.largest ? &cutU : &cutV;
        if (!std::isfinite(chosen->largest))
            break;
        stalled = chosen->largest > kLittleGain * best.largest ? stalled + 1 : 0;
        best = std::move(*chosen);
    }
    restore(best);
    if (best.largest <= target)
        return true;
    failure = "Deviation " + figure(target) + " not reached: " + figure(best.largest) + " at best, with " +
              std::to_string(control_count_u) + " x " + std::to_string(control_count_v) +
              " control points (a finer net does not lower it or the points determine none)";
    return false;
}

} // namespace orn::geometry
