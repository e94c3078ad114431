/*
 * Samples a patch's first derivatives over a grid of parameter fractions and counts the normals
 * facing against their sum. The first pass gathers the fastest speeds and the points' box, which
 * the second needs to drop degenerate normals; the third compares the rest with the finished sum.
 */
#include "construction/patch_folds.h"

#include "foundation/bounding_box.h"
#include "fitting/fitting_trace.h"

#include <Eigen/Core>

#include <algorithm>
#include <limits>

namespace orn::geometry {

// The spans mean something only where against is above zero; otherwise they print as their
// starting 1 to 0.
std::string FoldCount::told() const
{
    return std::to_string(against) + " of its " + std::to_string(judged) +
           " sampled normals face against the rest, over u " + figure(uSpan[0]) + " to " + figure(uSpan[1]) +
           " and v " + figure(vSpan[0]) + " to " + figure(vSpan[1]);
}

FoldCount foldsOf(const Surface& patch, const std::array<std::vector<double>, 2>& steps)
{
    const ParameterDomain d = patch.getParameterDomain();
    constexpr double kAlongOneLine = 1e-8;
    constexpr double kAtRest = 1e-10;
    constexpr double kRoundingUlps = 64;
    struct Read {
        double u, v;
        SurfaceEvaluation e;
    };
    std::vector<Read> reads;
    double fastest_u = 0.0, fastest_v = 0.0;
    orn::foundation::BoundingBox box;
    for (const double u : steps[0]) {
        for (const double v : steps[1]) {
            reads.push_back({u, v, patch.evaluateDerivatives(d.uMin + d.uLength() * u, d.vMin + d.vLength() * v, 1)});
            fastest_u = std::max(fastest_u, reads.back().e.du.asVector().norm());
            fastest_v = std::max(fastest_v, reads.back().e.dv.asVector().norm());
            box.addPoint(reads.back().e.point);
        }
    }
    const double size = box.diagonal().magnitude();
    // Points into reads, which must not grow from here on.
    std::vector<std::pair<const Read*, Eigen::Vector3d>> normals;
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const Read& read : reads) {
        const Eigen::Vector3d du = read.e.du.asVector(), dv = read.e.dv.asVector();
        const Eigen::Vector3d n = du.cross(dv);
        // A share of the fastest speed that grows with distance from the origin: a patch of size 1
        // lying 1e6 out gets 1e-10 + 64 × 2.2e-16 × 1e6, about 1.4e-8.
        const double at_rest =
            kAtRest + kRoundingUlps * std::numeric_limits<double>::epsilon() * read.e.point.asVector().norm() / size;
        if (du.norm() <= at_rest * fastest_u || dv.norm() <= at_rest * fastest_v ||
            n.norm() <= kAlongOneLine * du.norm() * dv.norm())
            continue;
        normals.emplace_back(&read, n);
        // Left undivided, since only its direction matters below; longer normals weigh more.
        mean += n;
    }
    FoldCount folds;
    folds.judged = normals.size();
    for (const auto& [read, n] : normals) {
        if (n.dot(mean) >= -1e-12 * n.norm() * mean.norm())
            continue;
        ++folds.against;
        // The inverted start (1, 0) lets the first hit set both ends: u = 0.3 gives (0.3, 0.3),
        // then 0.5 gives (0.3, 0.5).
        folds.uSpan = {std::min(folds.uSpan[0], read->u), std::max(folds.uSpan[1], read->u)};
        folds.vSpan = {std::min(folds.vSpan[0], read->v), std::max(folds.vSpan[1], read->v)};
    }
    return folds;
}

} // namespace orn::geometry
