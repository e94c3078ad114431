/*
 * Samples the sides of surfaces into points, tangents, normals and parameters, and compares two
 * sides sample by sample to find those that run together. An edge must be sampled before it is
 * compared, since every comparison pairs entries by index in these parallel lists. EdgeAnalyzer
 * builds on this: it samples every side of every surface once, then tests each pair of sides in
 * both running directions and ranks the matches by score.
 */
#include "analysis/surface_edge.h"

#include "analysis/continuity_analyzer.h"
#include "foundation/model_size.h"
#include "surfaces/surface.h"

#include <algorithm>
#include <cmath>

namespace orn::surface_joining {

namespace {

constexpr int kMatchSamples = 10;

// Expects unit vectors. The absolute value makes opposite directions equal, so the angle runs from
// 0 to a right angle. The clamp matters because rounding can lift the dot product of two unit
// vectors just above 1, where acos returns NaN. A tangent left near zero gives almost a right
// angle, so such an edge rarely passes.
double tangentAngle(const Vector3D& a, const Vector3D& b)
{
    return std::acos(std::clamp(std::abs(a.asVector().dot(b.asVector())), 0.0, 1.0));
}

// Falls linearly from 1 at a perfect fit to 0 at the tolerance: 0.25 against a tolerance of 1
// scores 0.75. A tolerance of zero scores 0 even for an exact fit, which also avoids dividing by
// zero.
double toleranceScore(double value, double tolerance)
{
    return tolerance > 0.0 && tolerance >= value ? 1.0 - value / tolerance : 0.0;
}

} // namespace

SurfaceEdge::SurfaceEdge(std::shared_ptr<orn::geometry::Surface> surface_, SurfaceEdgeType type, int samples)
    : surface(std::move(surface_)), edge_type(type), num_samples(samples)
{
}

// Fills the four lists together or leaves all of them empty, so other methods can take a non-empty
// point list as proof of a complete sampling. Old samples go first, even if the new attempt then
// fails.
bool SurfaceEdge::sample_edge()
{
    points.clear();
    tangents.clear();
    normals.clear();
    parameters.clear();
    // At least two samples are needed because the parameter step divides by num_samples - 1.
    if (!surface || edge_type < U_MIN || edge_type > V_MAX || num_samples < 2)
        return false;
    const orn::geometry::ParameterDomain domain = surface->getParameterDomain();
    // Types below V_MIN hold u fixed, so the edge runs along v and takes its length and tangent
    // from v; the others run along u. This depends on the order of the enumerators.
    const double span = edge_type < V_MIN ? domain.vLength() : domain.uLength();
    for (int i = 0; i < num_samples; ++i) {
        const double t = static_cast<double>(i) / (num_samples - 1);
        const auto [u, v] = orn::analysis::boundaryToSurfaceParameters(*surface, edge_type, t);
        const auto e = surface->evaluateDerivatives(u, v, 1);
        if (!e.valid) {
            points.clear();
            tangents.clear();
            normals.clear();
            parameters.clear();
            return false;
        }
        Eigen::Vector3d tangent = (edge_type < V_MIN ? e.dv : e.du).asVector();
        // A direction is known once the edge's sweep at this rate stands clear of the rounding of
        // coordinates here, however small the surface: a shallow neighbour far out has an edge
        // across it of a few 1e-7 that still runs one clear way.
        const double rounding = orn::foundation::coordinateRounding(orn::foundation::BoundingBox(e.point, e.point));
        // Below this limit the vector stays unnormalised, because normalising would turn rounding
        // noise into a full-length direction.
        if (tangent.norm() * span > rounding)
            tangent.normalize();
        points.push_back(e.point);
        tangents.emplace_back(tangent);
        normals.push_back(surface->getNormal(u, v));
        parameters.push_back(t);
    }
    return true;
}

// Compares over the shorter list and returns 0 when either is empty, which looks like a perfect
// fit. Callers must rule out unsampled edges first, as analyze_edge_compatibility does.
double SurfaceEdge::max_gap_distance(const SurfaceEdge& other) const
{
    double max = 0.0;
    for (std::size_t i = 0; i < std::min(points.size(), other.points.size()); ++i)
        max = std::max(max, (points[i].asVector() - other.points[i].asVector()).norm());
    return max;
}

// In radians, and at most a right angle, since tangentAngle ignores which way each edge runs.
double SurfaceEdge::max_angle_difference(const SurfaceEdge& other) const
{
    double max = 0.0;
    for (std::size_t i = 0; i < std::min(tangents.size(), other.tangents.size()); ++i)
        max = std::max(max, tangentAngle(tangents[i], other.tangents[i]));
    return max;
}

// Parameters are mirrored and then reversed, so they still ascend: 0, 0.25, 1 becomes 0, 0.75, 1.
// A point once at t is now at 1 - t, which is no longer its parameter on the surface. Tangents
// keep their sign, which tangentAngle disregards.
SurfaceEdge SurfaceEdge::reversed() const
{
    SurfaceEdge backwards = *this;
    std::reverse(backwards.points.begin(), backwards.points.end());
    std::reverse(backwards.tangents.begin(), backwards.tangents.end());
    std::reverse(backwards.normals.begin(), backwards.normals.end());
    for (double& t : backwards.parameters)
        t = 1.0 - t;
    std::reverse(backwards.parameters.begin(), backwards.parameters.end());
    return backwards;
}

// Works on averages, half for position and half for angle. An average gap of 0.002 at tolerance
// 0.01 scores 0.8 and an average angle of 0.05 at tolerance 0.1 scores 0.5, giving 0.65. Lists of
// different length score 0, as their samples do not correspond.
double SurfaceEdge::compatibility_score(const SurfaceEdge& other, double position_tolerance,
                                        double angle_tolerance) const
{
    if (points.size() != other.points.size() || points.empty())
        return 0.0;
    double gaps = 0.0;
    double angles = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        gaps += (points[i].asVector() - other.points[i].asVector()).norm();
        angles += tangentAngle(tangents[i], other.tangents[i]);
    }
    const auto n = static_cast<double>(points.size());
    return 0.5 * (toleranceScore(gaps / n, position_tolerance) + toleranceScore(angles / n, angle_tolerance));
}

std::unique_ptr<SurfaceEdge> EdgeAnalyzer::create_sampled_edge(std::shared_ptr<orn::geometry::Surface> surface,
                                                               SurfaceEdgeType type, int num_samples)
{
    auto edge = std::make_unique<SurfaceEdge>(std::move(surface), type, num_samples);
    return edge->sample_edge() ? std::move(edge) : nullptr;
}

EdgeCompatibilityResult EdgeAnalyzer::analyze_edge_compatibility(const SurfaceEdge& edge1, const SurfaceEdge& edge2,
                                                                 double position_tolerance, double angle_tolerance)
{
    EdgeCompatibilityResult result;
    // Without this return two empty edges would show zero gap and zero angle and pass as
    // compatible.
    if (edge1.points.empty() || edge2.points.empty())
        return result;
    result.max_gap = edge1.max_gap_distance(edge2);
    result.max_angle = edge1.max_angle_difference(edge2);
    result.compatibility_score = edge1.compatibility_score(edge2, position_tolerance, angle_tolerance);
    // The worst sample decides compatibility, while the score reflects the average, so a good
    // score alone does not make a match.
    result.is_compatible = result.max_gap <= position_tolerance && result.max_angle <= angle_tolerance;
    return result;
}

// Indices in a match refer to the surfaces argument, with the first always the smaller. One side
// may appear in several matches.
std::vector<EdgeMatch> EdgeAnalyzer::find_compatible_edges(
    const std::vector<std::shared_ptr<orn::geometry::Surface>>& surfaces, double position_tolerance,
    double angle_tolerance)
{
    // A side that cannot be sampled keeps a null entry, so the position in the inner list remains
    // the side's type.
    std::vector<std::vector<std::unique_ptr<SurfaceEdge>>> edges(surfaces.size());
    for (std::size_t s = 0; s < surfaces.size(); ++s)
        for (int type = U_MIN; type <= V_MAX; ++type)
            edges[s].push_back(create_sampled_edge(surfaces[s], static_cast<SurfaceEdgeType>(type), kMatchSamples));
    std::vector<EdgeMatch> matches;
    for (std::size_t i = 0; i < surfaces.size(); ++i)
        for (std::size_t j = i + 1; j < surfaces.size(); ++j) {
            if (surfaces[i] == surfaces[j])
                continue;  // a surface listed twice is not its own neighbour
            for (int e1 = U_MIN; e1 <= V_MAX; ++e1)
                for (int e2 = U_MIN; e2 <= V_MAX; ++e2) {
                    if (!edges[i][e1] || !edges[j][e2])
                        continue;
                    const auto along = analyze_edge_compatibility(*edges[i][e1], *edges[j][e2], position_tolerance,
                                                                  angle_tolerance);
                    const auto against = analyze_edge_compatibility(*edges[i][e1], edges[j][e2]->reversed(),
                                                                    position_tolerance, angle_tolerance);
                    // The reversed reading wins only if it fits and the forward one either fails
                    // or has a larger gap. Both can fit when an edge is shorter than the
                    // tolerance; equal gaps then keep the forward reading.
                    const bool reversed = against.is_compatible &&
                                          (!along.is_compatible || against.max_gap < along.max_gap);
                    const EdgeCompatibilityResult& r = reversed ? against : along;
                    if (r.is_compatible)
                        matches.push_back({static_cast<int>(i), static_cast<int>(j), static_cast<SurfaceEdgeType>(e1),
                                           static_cast<SurfaceEdgeType>(e2), r.compatibility_score, r.max_gap,
                                           r.max_angle, reversed});
                }
        }
    // Best score first. The stable sort leaves equal scores in the order they were found, so the
    // same input gives the same list.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const EdgeMatch& a, const EdgeMatch& b) { return a.compatibility_score > b.compatibility_score; });
    return matches;
}

} // namespace orn::surface_joining
