/*
 * Measures how far a fitted spline surface leaves the bounding box of its points. cellsHolding
 * marks the knot cells where data lies, and reachBeyondData can then skip the others. The two must
 * agree on the cell index, which counts spans and not distinct knots.
 */
#include "fitting/data_reach.h"

#include "fitting/fitting_trace.h"

#include <algorithm>

namespace orn::geometry {

namespace spline = foundation::spline;

std::string DataReach::figures() const
{
    return "it comes up to " + figure(beyond) + " beyond the points' box (of diagonal " + figure(diagonal) + ")";
}

std::vector<bool> cellsHolding(const spline::SurfaceView& surface, const std::vector<std::pair<double, double>>& parameters)
{
    std::vector<bool> held(static_cast<std::size_t>(surface.uCount) * static_cast<std::size_t>(surface.vCount), false);
    for (const auto& [u, v] : parameters) {
        const int su = spline::findSpan(surface.uDegree, u, surface.uKnots);
        const int sv = spline::findSpan(surface.vDegree, v, surface.vKnots);
        held[static_cast<std::size_t>(su) * static_cast<std::size_t>(surface.vCount) + static_cast<std::size_t>(sv)] = true;
    }
    return held;
}

DataReach reachBeyondData(const spline::SurfaceView& surface, const Eigen::AlignedBox3d& box, const std::vector<bool>& measured)
{
    constexpr int kSamples = 8;
    DataReach reach;
    reach.diagonal = box.diagonal().norm();
    // Distance from q to its nearest point in the box, zero inside: for a box from 0 to 1 on each
    // axis, (3, 0.5, 0.5) gives 2.
    const auto beyond = [&](const Eigen::Vector3d& q) { return (q - q.cwiseMax(box.min()).cwiseMin(box.max())).norm(); };
    const int pu = surface.uDegree;
    const int pv = surface.vDegree;
    const int nu = surface.uCount;
    const int nv = surface.vCount;
    for (int su = pu; su < nu; ++su) {
        for (int sv = pv; sv < nv; ++sv) {
            if (!measured.empty() && !measured[static_cast<std::size_t>(su) * static_cast<std::size_t>(nv) + static_cast<std::size_t>(sv)])
                continue;
            double bound = 0.0;
            for (int i = su - pu; i <= su; ++i) {
                for (int j = sv - pv; j <= sv; ++j)
                    bound = std::max(bound, beyond(surface.points[static_cast<std::size_t>(i * nv + j)].asVector()));
            }
            // The cheap bound may overstate the reach, but a value up to the diagonal cannot turn
            // within() false. The reported figure can therefore exceed what the surface really
            // reaches.
            if (bound <= reach.diagonal) {
                reach.beyond = std::max(reach.beyond, bound);
                continue;
            }
            const double u0 = surface.uKnots[static_cast<std::size_t>(su)];
            const double u1 = surface.uKnots[static_cast<std::size_t>(su + 1)];
            const double v0 = surface.vKnots[static_cast<std::size_t>(sv)];
            const double v1 = surface.vKnots[static_cast<std::size_t>(sv + 1)];
            // Nine by nine samples, cell edges included. Control points may lie far out while the
            // surface stays near, so a cell that failed the bound can still pass here.
            for (int a = 0; a <= kSamples; ++a) {
                for (int b = 0; b <= kSamples; ++b)
                    reach.beyond = std::max(reach.beyond, beyond(spline::surfacePoint(surface, u0 + (u1 - u0) * a / kSamples,
                                                                                      v0 + (v1 - v0) * b / kSamples)));
            }
        }
    }
    return reach;
}

} // namespace orn::geometry
