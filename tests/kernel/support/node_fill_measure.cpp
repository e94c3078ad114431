#include "support/node_fill_measure.h"

#include "surfaces/surface.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tolvane::test_support {

namespace {

// Node parameters of one direction of a surface's domain, as many as asked, spread evenly by how far
// its points move (summed along three lines across it): a side run at 1:1000 crowds its fast part
// into a sliver of the domain, which nodes even in the parameter would step over. A step that moves
// more than an even step's share is halved until it does not: a side pulled to its ends by a heavy
// weight runs a tenth of its length within a few millionths of its parameter, and a node spread
// over that one step lands far from the side's end, so the polyhedron cuts the corner there.
std::vector<double> movedEvenly(const orn::geometry::Surface& s, bool alongU, int nodes)
{
    constexpr int kSamples = 1024;
    constexpr int kHalvings = 40;
    const auto d = s.getParameterDomain();
    // The points of the three lines at one step along, each evaluated once however many steps
    // it ends.
    using Across = std::array<Eigen::Vector3d, 3>;
    const auto at = [&](double t) {
        Across points;
        const double acrosses[] = {0.2, 0.5, 0.8};
        for (std::size_t k = 0; k < points.size(); ++k) {
            const double across = acrosses[k];
            const double u = alongU ? d.uMin + t * d.uLength() : d.uMin + across * d.uLength();
            const double v = alongU ? d.vMin + across * d.vLength() : d.vMin + t * d.vLength();
            points[k] = s.evaluate(u, v).asVector();
        }
        return points;
    };
    const auto movedBetween = [](const Across& from, const Across& to) {
        double step = 0.0;
        for (std::size_t k = 0; k < from.size(); ++k)
            step += (to[k] - from[k]).norm();
        return step;
    };
    std::vector<Across> samples;
    for (int k = 0; k <= kSamples; ++k)
        samples.push_back(at(double(k) / kSamples));
    double evenShare = 0.0;
    for (int k = 1; k <= kSamples; ++k)
        evenShare += movedBetween(samples[k - 1], samples[k]) / kSamples;
    std::vector<double> ts{0.0};
    std::vector<double> moved{0.0};
    const auto follow = [&](const auto& self, double from, double to, const Across& fromPoints,
                            const Across& toPoints, int halvings) -> void {
        const double step = movedBetween(fromPoints, toPoints);
        if (step > evenShare && halvings < kHalvings) {
            const double middle = 0.5 * (from + to);
            const Across middlePoints = at(middle);
            self(self, from, middle, fromPoints, middlePoints, halvings + 1);
            self(self, middle, to, middlePoints, toPoints, halvings + 1);
            return;
        }
        ts.push_back(to);
        moved.push_back(moved.back() + step);
    };
    for (int k = 1; k <= kSamples; ++k)
        follow(follow, double(k - 1) / kSamples, double(k) / kSamples, samples[k - 1], samples[k], 0);
    std::vector<double> params;
    for (int n = 0; n < nodes; ++n) {
        const double share = moved.back() * n / (nodes - 1);
        const auto k = std::min<std::size_t>(std::lower_bound(moved.begin(), moved.end(), share) - moved.begin(),
                                             ts.size() - 1);
        const double t = k == 0 ? 0.0
                                : ts[k - 1] + (moved[k] > moved[k - 1] ? (share - moved[k - 1]) / (moved[k] - moved[k - 1]) : 1.0) *
                                                  (ts[k] - ts[k - 1]);
        params.push_back(alongU ? d.uMin + t * d.uLength() : d.vMin + t * d.vLength());
    }
    return params;
}

} // namespace

FillMeasure measureNodes(const Placement& place, const Outside& outside, const std::vector<int>& patches)
{
    constexpr int kNodes = 65;
    FillMeasure m;
    for (const auto* s : patchSurfaces(patches)) {
        const auto us = movedEvenly(*s, true, kNodes), vs = movedEvenly(*s, false, kNodes);
        std::vector<std::vector<Eigen::Vector3d>> q(kNodes, std::vector<Eigen::Vector3d>(kNodes));
        for (int i = 0; i < kNodes; ++i)
            for (int j = 0; j < kNodes; ++j) {
                const Eigen::Vector3d w = s->evaluate(us[i], vs[j]).asVector();
                q[i][j] = place.turn.transpose() * (w - place.origin) / place.scale;
                m.off = std::max(m.off, std::abs(place.height(w)));
                const bool edge = i == 0 || j == 0 || i == kNodes - 1 || j == kNodes - 1;
                if (edge)
                    m.outside = std::max(m.outside, outside(place.local(w)));
            }
        const auto triangle = [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c) {
            const Eigen::Vector3d n = (b - a).cross(c - a);
            m.area += 0.5 * n.norm();
            // A triangle of a collapsed edge (the fans' centre) has no facing to judge: its area is
            // rounding, far below a cell's (about 1e-4).
            if (n.norm() > 1e-9) {
                const double facing = n.z() / n.norm() * (place.mirrored ? -1.0 : 1.0);
                m.least_facing = std::min(m.least_facing, facing);
                m.most_facing = std::max(m.most_facing, facing);
            }
        };
        for (int i = 0; i + 1 < kNodes; ++i)
            for (int j = 0; j + 1 < kNodes; ++j) {
                triangle(q[i][j], q[i + 1][j], q[i + 1][j + 1]);
                triangle(q[i][j], q[i + 1][j + 1], q[i][j + 1]);
            }
    }
    return m;
}

} // namespace tolvane::test_support
