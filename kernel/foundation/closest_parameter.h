#pragma once

// The closest-point search shared by the 3-D and the parameter-space curves: the best of uniform
// samples over [a, b], polished by Newton's method on (C(t) - q)·C'(t) = 0.
//
// On a closed curve the two ends are one point, so the sampled best may sit at the wrong end of
// the seam (a tie between C(a) and C(b)) and Newton, held inside [a, b], stops on that end while
// the foot lies just across it. There the search is run again from the other end and the closer
// foot is kept.

#include "foundation/golden_section.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace orn::foundation {

// What one Newton step needs at t: f = (C(t) - q)·C'(t) and its derivative.
struct ClosestPointResidual {
    double f = 0.0;
    double derivative = 0.0;
};

// `distance(t)` gives |C(t) - q|; `residual(t)` the Newton residual, or nothing where the curve
// cannot be differentiated.
template <typename Distance, typename Residual>
double closestParameterOnInterval(double a, double b, int samples, bool closed, const Distance& distance,
                                  const Residual& residual)
{
    samples = std::max(samples, 2);
    double best = a;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i < samples; ++i) {
        const double t = a + (b - a) * i / (samples - 1);
        const double d = distance(t);
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    const auto polish = [&](double t) {
        for (int iteration = 0; iteration < 50; ++iteration) {
            const std::optional<ClosestPointResidual> r = residual(t);
            // Exact zeros only: f and its derivative scale with the curve's size and speed, which
            // a parameter range of 1e5 or a heavy weight makes tiny where the foot is far away.
            if (!r || r->f == 0.0 || r->derivative == 0.0) {
                break;
            }
            const double next = std::clamp(t - r->f / r->derivative, a, b);
            const bool converged = std::abs(next - t) < 1e-14 * std::max(1.0, std::abs(b - a));
            t = next;
            if (converged) {
                break;
            }
        }
        return t;
    };
    const double step = (b - a) / (samples - 1);
    double t = polish(best);
    double tDistance = distance(t);
    // Newton may wander off to a worse stationary point, or find no better one where the curve
    // crawls at the sample and crosses the next step in a sliver (a heavy weight): then the valley
    // between the sample's neighbours is searched by golden sections, and never worse than the
    // sample is returned.
    if (!(tDistance < bestDistance)) {
        const double valley =
            polish(goldenSectionMinimum(distance, std::max(a, best - step), std::min(b, best + step), 120).first);
        const double valleyDistance = distance(valley);
        t = valleyDistance < bestDistance ? valley : best;
        tDistance = std::min(valleyDistance, bestDistance);
    }
    if (closed && std::min(t - a, b - t) <= step) {
        const double across = polish(t - a < b - t ? b : a);
        if (distance(across) < tDistance) {
            t = across;
        }
    }
    return t;
}

} // namespace orn::foundation
