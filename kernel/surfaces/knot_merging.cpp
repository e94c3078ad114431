/*
 * Brings B-spline surfaces onto common knot vectors. Merging takes each knot value at the highest
 * multiplicity found in any of three vectors, and refining inserts into a surface whatever it
 * lacks of given target vectors, first in u and then in v. Both rest on the same tolerant
 * multiplicity count.
 */
#include "surfaces/knot_merging.h"

#include "surfaces/bspline_surface.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>

namespace orn_internal {

using orn::geometry::BSplineSurface;

namespace {

constexpr double kKnotTolerance = 1e-10;

// The values of target that own lacks, each as often as it is missing, ascending.
std::vector<double> missingKnots(const std::vector<double>& own, const std::vector<double>& target)
{
    // The target must be ascending, since equal values are recognised only as neighbours. If own
    // holds 0.5 once and target twice, one 0.5 is returned. Knots that own has in excess are
    // ignored, as insertion cannot remove them.
    std::vector<double> missing;
    for (std::size_t k = 0; k < target.size(); ++k) {
        if (k > 0 && target[k] == target[k - 1])
            continue;
        const int have = countKnotMultiplicity(own, target[k], kKnotTolerance);
        const int want = countKnotMultiplicity(target, target[k], kKnotTolerance);
        missing.insert(missing.end(), static_cast<std::size_t>(std::max(0, want - have)), target[k]);
    }
    return missing;
}

} // namespace

int countKnotMultiplicity(const std::vector<double>& knots, double t, double tolerance)
{
    return static_cast<int>(
        std::count_if(knots.begin(), knots.end(), [&](double k) { return std::abs(k - t) < tolerance; }));
}

std::vector<double> mergeKnotVectors(const std::vector<double>& a, const std::vector<double>& b,
                                     const std::vector<double>& c)
{
    // The map keeps the values ascending, and a new value starts at count 0. Taking the maximum
    // rather than the sum avoids needless knots: 0.5 held once, twice and not at all is merged as
    // two.
    std::map<double, int> counts;
    for (const auto* vector : {&a, &b, &c})
        for (double t : *vector)
            counts[t] = std::max(counts[t], countKnotMultiplicity(*vector, t, kKnotTolerance));
    std::vector<double> merged;
    for (const auto& [value, count] : counts)
        merged.insert(merged.end(), static_cast<std::size_t>(count), value);
    return merged;
}

std::unique_ptr<BSplineSurface> refineSurfaceToKnots(const BSplineSurface& surface, const std::vector<double>& uKnots,
                                                     const std::vector<double>& vKnots)
{
    // Works on a copy, so the input stays unchanged and a surface that lacks nothing still yields
    // an object the caller owns.
    auto refined = std::make_unique<BSplineSurface>(surface);
    const auto uMissing = missingKnots(surface.getUKnotVector(), uKnots);
    if (!uMissing.empty()) {
        refined = refined->refineUKnots(uMissing);
        if (!refined) {
            std::cerr << "❌ Failed to insert U knots" << std::endl;
            return nullptr;
        }
    }
    const auto vMissing = missingKnots(surface.getVKnotVector(), vKnots);
    if (!vMissing.empty()) {
        refined = refined->refineVKnots(vMissing);
        if (!refined) {
            std::cerr << "❌ Failed to insert V knots" << std::endl;
            return nullptr;
        }
    }
    return refined;
}

} // namespace orn_internal
