#include "construction/gordon_neighbour_requests.h"

#include "curves/curves_diameter.h"
#include "fitting/fitting_trace.h"
#include "foundation/model_size.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <sstream>

namespace orn::geometry {

namespace {

constexpr std::array<BoundaryType, 4> kBoundaries = {BoundaryType::UMin, BoundaryType::UMax, BoundaryType::VMin,
                                                     BoundaryType::VMax};

constexpr double kOnePointApart = 1e-12; // boundary parameter between two feet taken as one point
constexpr double kOnBoundaryShare = 1e-6; // of the network's diameter, as its curves meet at the nodes
constexpr int kBoundarySamples = 200;     // spans along a boundary, for its nearest point and its size

bool runsInV(BoundaryType b) { return b == BoundaryType::UMin || b == BoundaryType::UMax; }

struct Foot {
    BoundaryType boundary = BoundaryType::UMin;
    double t = 0.0;
    double distance = 0.0;
};

// The nearest point of each boundary of the network: a scan, then a golden-section search in the
// bracket round the best sample.
std::array<Foot, 4> nearestBoundaryPoints(const BasicGordonSurface& surface, const Point3D& p)
{
    const auto distanceAt = [&](BoundaryType b, double t) {
        const auto [u, v] = boundaryPoint(b, t);
        return surface.evaluateNetwork(u, v, 0).point.distanceTo(p);
    };
    std::array<Foot, 4> feet;
    for (std::size_t n = 0; n < kBoundaries.size(); ++n) {
        const BoundaryType b = kBoundaries[n];
        int bestK = 0;
        double bestD = distanceAt(b, 0.0);
        for (int k = 1; k <= kBoundarySamples; ++k) {
            const double d = distanceAt(b, static_cast<double>(k) / kBoundarySamples);
            if (d < bestD) {
                bestD = d;
                bestK = k;
            }
        }
        double lo = std::max(0.0, (bestK - 1.0) / kBoundarySamples);
        double hi = std::min(1.0, (bestK + 1.0) / kBoundarySamples);
        const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
        for (int step = 0; step < 60; ++step) {
            const double a = hi - ratio * (hi - lo);
            const double c = lo + ratio * (hi - lo);
            if (distanceAt(b, a) < distanceAt(b, c)) {
                hi = c;
            } else {
                lo = a;
            }
        }
        const double t = 0.5 * (lo + hi);
        feet[n] = distanceAt(b, t) < bestD ? Foot{b, t, distanceAt(b, t)} : Foot{b, static_cast<double>(bestK) / kBoundarySamples, bestD};
    }
    return feet;
}

struct OnBoundaryTolerance {
    // Off the boundary nearest a record: a share of the network's own size, never finer than the
    // rounding of coordinates as far out as the network reaches. Held in world units instead, a
    // network of 1e-4 would take a record a thousandth of its size from a corner as lying on the
    // other edge there too, and one of 1e5 far out would be held finer than its coordinates are
    // known.
    double nearest = 0.0;
    // How much farther off another boundary than off its nearest one a record may lie and still
    // stand at their corner, read on both; by the nearest boundary, in the order of kBoundaries.
    // A share of that nearest boundary's own size, with the same floor: the tangent plane along an
    // edge turns as that edge bends, so a record that close to the corner along it has the
    // corner's plane; a share of the whole network would take a record on a short arc of a long
    // thin network as standing at the corner though its plane has turned from the corner's.
    std::array<double, 4> corner{};
};

OnBoundaryTolerance onBoundaryTolerance(const BasicGordonSurface& surface)
{
    std::vector<std::shared_ptr<Curve>> curves = surface.getUCurves();
    curves.insert(curves.end(), surface.getVCurves().begin(), surface.getVCurves().end());
    foundation::BoundingBox box;
    for (const auto& curve : curves)
        box.addBoundingBox(curve->getBoundingBox());
    const double rounding = foundation::coordinateRounding(box);
    OnBoundaryTolerance tolerance{std::max(kOnBoundaryShare * curvesDiameter(curves), rounding)};
    for (std::size_t n = 0; n < kBoundaries.size(); ++n) {
        std::vector<Point3D> along;
        for (int k = 0; k <= kBoundarySamples; ++k) {
            const auto [u, v] = boundaryPoint(kBoundaries[n], static_cast<double>(k) / kBoundarySamples);
            along.push_back(surface.evaluateNetwork(u, v, 0).point);
        }
        tolerance.corner[n] = std::max(kOnBoundaryShare * diameter(along), rounding);
    }
    return tolerance;
}

// The neighbour's normal curvature in the direction of `direction` (taken into its tangent plane),
// signed against `normal`.
double neighbourCurvature(const NeighbourSample& s, const Eigen::Vector3d& direction, const Eigen::Vector3d& normal)
{
    const auto& [su, sv, n] = *s.frame;
    const auto& [suu, svv, suv] = *s.second;
    Eigen::Matrix2d first;
    first << su.dot(su), su.dot(sv), su.dot(sv), sv.dot(sv);
    const Eigen::Vector2d ab = first.ldlt().solve(Eigen::Vector2d(su.asVector().dot(direction), sv.asVector().dot(direction)));
    const double a = ab[0], b = ab[1];
    const Eigen::Vector3d nb = n.asVector().normalized();
    const double secondForm = a * a * suu.asVector().dot(nb) + 2 * a * b * suv.asVector().dot(nb) + b * b * svv.asVector().dot(nb);
    const double firstForm = ab.dot(first * ab);
    const double kappa = firstForm > 0.0 ? secondForm / firstForm : 0.0;
    return nb.dot(normal) < 0.0 ? -kappa : kappa;
}

// How far the records' curvatures, read linearly between them, may stray from the curvature
// they sample: on a span of length h, h² / 8 times the curvature's second derivative, estimated
// by the records' second divided differences at either end of the span, doubled for the estimate.
double chordError(const std::vector<std::pair<double, double>>& profile)
{
    double worst = 0.0;
    for (std::size_t i = 1; i + 1 < profile.size(); ++i) {
        const auto& [t0, k0] = profile[i - 1];
        const auto& [t1, k1] = profile[i];
        const auto& [t2, k2] = profile[i + 1];
        if (!(t1 > t0 && t2 > t1))
            continue;
        const double second = 2.0 * ((k2 - k1) / (t2 - t1) - (k1 - k0) / (t1 - t0)) / (t2 - t0);
        const double h = std::max(t1 - t0, t2 - t1);
        worst = std::max(worst, 2.0 * h * h / 8.0 * std::abs(second));
    }
    return worst;
}

// Two records at one point of `boundary` (a corner's records of its two boundaries) that ask
// different curvatures across it: a surface bends one way at a point, so reading them as a jump
// or an average would answer neither.
std::string disagreementAtOnePoint(BoundaryType boundary, const std::vector<std::pair<double, double>>& profile,
                                   const std::vector<std::size_t>& records)
{
    for (std::size_t i = 0; i < profile.size(); ++i) {
        for (std::size_t j = i + 1; j < profile.size(); ++j) {
            // Feet apart along the boundary are read as a ramp, however short: only records whose
            // feet the nearest-point search cannot tell apart stand at one point.
            if (std::abs(profile[i].first - profile[j].first) > kOnePointApart) {
                continue;
            }
            const double ki = profile[i].second, kj = profile[j].second;
            const double allowed = BoundaryContinuityConstraint(boundary, ki, 1.0).allowedCurvatureMiss(std::max(std::abs(ki), std::abs(kj)));
            if (std::abs(ki - kj) > allowed) {
                std::ostringstream text;
                text << "Boundary constraint record " << records[i] << " and record " << records[j]
                     << " lie at one point of boundary " << static_cast<int>(boundary) << " and disagree on the curvature across it: "
                     << ki << " against " << kj << " (allowed " << allowed << ")";
                return text.str();
            }
        }
    }
    return {};
}

} // namespace

std::string applyNeighbourSamples(AdvancedGordonSurface& surface, const std::vector<NeighbourSample>& samples,
                                  int level, double weight)
{
    // The boundaries each record lies on: a record at a corner lies on two, and joins each of them
    // that records lying on a single boundary use (both ends of a request read it there), or the
    // first when none does.
    std::vector<std::vector<Foot>> onBoundaries(samples.size());
    std::map<BoundaryType, int> use;
    const OnBoundaryTolerance onBoundary = onBoundaryTolerance(surface);
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const std::array<Foot, 4> feet = nearestBoundaryPoints(surface, samples[k].position);
        const auto nearest = std::min_element(feet.begin(), feet.end(), [](const Foot& a, const Foot& b) { return a.distance < b.distance; });
        if (nearest->distance > onBoundary.nearest) {
            return "Boundary constraint record " + std::to_string(k) + " lies on no boundary of the network (nearest at " +
                   figure(nearest->distance) + ", tolerance " + figure(onBoundary.nearest) + ")";
        }
        const double cornerReach = nearest->distance + onBoundary.corner[static_cast<std::size_t>(nearest - feet.begin())];
        std::copy_if(feet.begin(), feet.end(), std::back_inserter(onBoundaries[k]),
                     [&](const Foot& foot) { return foot.distance <= cornerReach; });
        if (onBoundaries[k].size() == 1) {
            ++use[onBoundaries[k].front().boundary];
        }
    }
    std::map<BoundaryType, std::vector<std::pair<double, double>>> profiles;
    std::map<BoundaryType, std::vector<std::size_t>> recordsOf; // beside `profiles`, the record each entry reads
    for (std::size_t k = 0; k < samples.size(); ++k) {
        const NeighbourSample& s = samples[k];
        if (level < 1 || !s.frame) {
            continue;
        }
        std::vector<Foot> joined;
        std::copy_if(onBoundaries[k].begin(), onBoundaries[k].end(), std::back_inserter(joined),
                     [&](const Foot& foot) { return use[foot.boundary] > 0; });
        if (joined.empty()) {
            joined.push_back(onBoundaries[k].front());
        }
        for (const Foot& foot : joined) {
            const auto [u, v] = boundaryPoint(foot.boundary, foot.t);
            const SurfaceEvaluation e = surface.evaluateNetwork(u, v, 1);
            const Eigen::Vector3d normal = e.normal.asVector();
            const double sine = normal.cross((*s.frame)[2].asVector().normalized()).norm();
            if (!(sine <= std::sin(kTangentPlaneTolerance))) {
                return "Boundary constraint record " + std::to_string(k) +
                       " asks for a tangent plane the network's curves do not give (off by " +
                       std::to_string(std::asin(std::min(1.0, sine))) + " rad); a Gordon surface keeps its curves' tangent planes";
            }
            if (level >= 2 && s.second) {
                const Eigen::Vector3d cross = runsInV(foot.boundary) ? e.du.asVector() : e.dv.asVector();
                profiles[foot.boundary].emplace_back(foot.t, neighbourCurvature(s, cross, normal));
                recordsOf[foot.boundary].push_back(k);
            }
        }
    }
    for (const auto& [boundary, profile] : profiles) {
        if (const std::string conflict = disagreementAtOnePoint(boundary, profile, recordsOf[boundary]); !conflict.empty()) {
            return conflict;
        }
    }
    const auto before = surface.getContinuitySystem().getConstraints();
    for (auto& [boundary, profile] : profiles) {
        std::sort(profile.begin(), profile.end());
        BoundaryContinuityConstraint request(boundary, profile.front().second, weight);
        request.curvature_profile = profile;
        request.profile_slack = chordError(profile);
        surface.addBoundaryConstraint(request);
    }
    for (const auto& [boundary, profile] : profiles) {
        if (const std::string shortfall = surface.curvatureRequestShortfall(boundary); !shortfall.empty()) {
            surface.clearAllConstraints();
            for (const auto& kept : before)
                surface.addBoundaryConstraint(kept);
            return shortfall;
        }
    }
    return {};
}

} // namespace orn::geometry
