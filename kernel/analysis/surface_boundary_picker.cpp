/*
 * Measures distances between points and the four boundaries of a surface, working from samples
 * supplied by ContinuityAnalyzer. Picking takes a coarse nearest sample on each boundary, refines
 * it by a one-dimensional search and keeps the closest boundary within the pick tolerance.
 * Proximity between two boundaries uses plain samples without refinement. The tolerance is the
 * only state, and it governs both picking and the proximity verdict.
 */
#include "analysis/surface_boundary_picker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::analysis {

namespace {

constexpr int kBoundarySamples = 50;
// Each step keeps about 0.618 of the interval, so 60 steps shrink it by a factor of roughly 3e-13.
constexpr int kRefinementSteps = 60;

// A point that cannot be evaluated counts as infinitely far, so it loses every comparison with a
// real distance and needs no special case in the search.
double distanceAt(const geometry::Surface& surface, const BoundaryEdge& edge, double t, const Point3D& point)
{
    const auto sample = ContinuityAnalyzer::evaluate_boundary(surface, edge, t);
    return sample ? (sample->point.asVector() - point.asVector()).norm() : std::numeric_limits<double>::infinity();
}

// Distance from the point to the boundary: the nearest of the samples, then a golden-section
// search between its two neighbours, so a point between two samples is not reported farther than
// it is.
double distanceToBoundary(const Point3D& point, const geometry::Surface& surface, const BoundaryEdge& edge)
{
    const std::vector<double> parameters = ContinuityAnalyzer::parameterize_boundary_edge(edge);
    double best = std::numeric_limits<double>::infinity();
    std::size_t bestIndex = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const double d = distanceAt(surface, edge, parameters[i], point);
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    // If no sample could be evaluated the result stays infinite, which pick_surface_edge never
    // accepts.
    if (!std::isfinite(best) || parameters.size() < 2)
        return best;
    // At either end of the boundary the missing neighbour is replaced by the end sample itself, so
    // the search never leaves the edge's range.
    double a = parameters[bestIndex == 0 ? 0 : bestIndex - 1];
    double b = parameters[std::min(bestIndex + 1, parameters.size() - 1)];
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    for (int step = 0; step < kRefinementSteps; ++step) {
        // On an interval from 0 to 1 the probes lie at c = 0.382 and d = 0.618. The part beyond
        // the farther probe is dropped, which is right while the distance has a single minimum
        // between the neighbours.
        const double c = b - ratio * (b - a);
        const double d = a + ratio * (b - a);
        if (distanceAt(surface, edge, c, point) < distanceAt(surface, edge, d, point))
            b = d;
        else
            a = c;
    }
    // Keeping the best sample in the comparison means refinement can never make the answer worse,
    // even when the distance has several minima in the interval.
    return std::min(best, distanceAt(surface, edge, 0.5 * (a + b), point));
}

} // namespace

void SurfaceBoundaryPicker::set_pick_tolerance(double value) { pick_tolerance_ = std::max(value, 1e-6); }

// The four factories differ only in the boundary number, 0 to 3. Start and end are stored as
// given, without ordering or clamping.
BoundaryEdge SurfaceBoundaryPicker::create_u_min_edge(double start, double end)
{
    return {0, start, end, kBoundarySamples};
}
BoundaryEdge SurfaceBoundaryPicker::create_u_max_edge(double start, double end)
{
    return {1, start, end, kBoundarySamples};
}
BoundaryEdge SurfaceBoundaryPicker::create_v_min_edge(double start, double end)
{
    return {2, start, end, kBoundarySamples};
}
BoundaryEdge SurfaceBoundaryPicker::create_v_max_edge(double start, double end)
{
    return {3, start, end, kBoundarySamples};
}

// All or nothing: one failed evaluation discards the whole list, so a non-empty result has no
// holes. The count argument overrides the edge's own num_samples.
std::vector<Point3D> SurfaceBoundaryPicker::extract_boundary_points(const geometry::Surface* surface,
                                                                    const BoundaryEdge& edge, int count)
{
    if (surface == nullptr)
        return {};
    BoundaryEdge sampled = edge;
    sampled.num_samples = count;
    std::vector<Point3D> points;
    for (double t : ContinuityAnalyzer::parameterize_boundary_edge(sampled)) {
        const auto sample = ContinuityAnalyzer::evaluate_boundary(*surface, edge, t);
        if (!sample)
            return {};
        points.push_back(sample->point);
    }
    return points;
}

BoundaryEdge SurfaceBoundaryPicker::pick_surface_edge(const geometry::Surface* surface, const Point3D& point) const
{
    BoundaryEdge picked{-1, 0.0, 1.0, kBoundarySamples};
    if (surface == nullptr)
        return picked;
    double nearest = std::numeric_limits<double>::infinity();
    for (const BoundaryEdge& candidate :
         {create_u_min_edge(0, 1), create_u_max_edge(0, 1), create_v_min_edge(0, 1), create_v_max_edge(0, 1)}) {
        const double d = distanceToBoundary(point, *surface, candidate);
        // The strict comparison settles ties: for a point on the corner shared by u minimum and v
        // minimum both distances are about equal, and on exact equality the earlier candidate, u
        // minimum, stays. A distance equal to the tolerance is still accepted.
        if (d < nearest && pick_tolerance_ >= d) {
            nearest = d;
            picked = candidate;
        }
    }
    return picked;
}

SurfaceBoundaryPicker::SurfaceBoundaryInfo SurfaceBoundaryPicker::get_surface_boundary_info(
    const geometry::Surface* surface) const
{
    SurfaceBoundaryInfo info;
    info.edges = {create_u_min_edge(0, 1), create_u_max_edge(0, 1), create_v_min_edge(0, 1), create_v_max_edge(0, 1)};
    // Entry i of edge_points belongs to entry i of edges, also when sampling failed and the list
    // is empty.
    for (const BoundaryEdge& edge : info.edges)
        info.edge_points.push_back(extract_boundary_points(surface, edge, kBoundarySamples));
    return info;
}

// The measure is one-sided: several points of the first boundary may share one partner, and parts
// of the second may have none, so swapping the surfaces can change the result.
SurfaceBoundaryPicker::ProximityResult SurfaceBoundaryPicker::analyze_boundary_proximity(
    const geometry::Surface* surface1, const geometry::Surface* surface2, const BoundaryEdge& edge1,
    const BoundaryEdge& edge2) const
{
    ProximityResult result;
    const std::vector<Point3D> first = extract_boundary_points(surface1, edge1, kBoundarySamples);
    const std::vector<Point3D> second = extract_boundary_points(surface2, edge2, kBoundarySamples);
    // On this return the distances read 0 although nothing was measured; empty point lists tell it
    // from real contact.
    if (first.empty() || second.empty())
        return result;
    result.min_distance = std::numeric_limits<double>::max();
    double sum = 0.0;
    for (const Point3D& a : first) {
        const auto nearest = std::min_element(second.begin(), second.end(), [&](const Point3D& p, const Point3D& q) {
            return (p.asVector() - a.asVector()).norm() < (q.asVector() - a.asVector()).norm();
        });
        const double d = (nearest->asVector() - a.asVector()).norm();
        result.points1.push_back(a);
        result.points2.push_back(*nearest);
        sum += d;
        result.min_distance = std::min(result.min_distance, d);
        result.max_distance = std::max(result.max_distance, d);
    }
    result.average_distance = sum / static_cast<double>(first.size());
    // The average decides, not the maximum: distances of 0.002 and 0.016 average 0.009 and pass a
    // tolerance of 0.01.
    result.within_tolerance = pick_tolerance_ >= result.average_distance;
    return result;
}

// The picker is built on the first call and lives until the program ends, so a tolerance set
// through it applies to every later user of this reference.
SurfaceBoundaryPicker& sharedBoundaryPicker()
{
    static SurfaceBoundaryPicker picker;
    return picker;
}

} // namespace orn::analysis
