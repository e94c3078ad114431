#include "analysis/surface_stitcher.h"

#include "construction/rbf_nsided_patch.h"
#include "fitting/fitting_trace.h"
#include "surfaces/curve_on_surface.h"
#include "foundation/debug_output.h"
#include "construction/ruled_surface.h"
#include "surfaces/surface_area.h"
#include "surfaces/surface_curve_extraction.h"
#include "trimming/trimmed_surface/trimmed_surface_mesh.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iostream>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>

namespace orn::surface_joining {

namespace {

constexpr int kStitchSamples = 20;

// The exact boundary curve of one edge, running the way the edge is sampled.
std::unique_ptr<orn::geometry::Curve> edgeCurve(const orn::geometry::Surface& surface, SurfaceEdgeType edge)
{
    const orn::geometry::ParameterDomain d = surface.getParameterDomain();
    switch (edge) {
    case U_MIN:
        return orn::geometry::extractIsoCurve(surface, true, d.uMin);
    case U_MAX:
        return orn::geometry::extractIsoCurve(surface, true, d.uMax);
    case V_MIN:
        return orn::geometry::extractIsoCurve(surface, false, d.vMin);
    case V_MAX:
        return orn::geometry::extractIsoCurve(surface, false, d.vMax);
    }
    return nullptr;
}

// The same edge as a curve on its surface (the domain line along the edge), so that it brings the
// surface's normals with it. It only feeds the fill and names no stored surface (id 0).
std::shared_ptr<orn::geometry::Curve> edgeCurveOnSurface(const std::shared_ptr<orn::geometry::Surface>& surface,
                                                         SurfaceEdgeType edge)
{
    const orn::geometry::ParameterDomain d = surface->getParameterDomain();
    constexpr int id = 0;
    switch (edge) {
    case U_MIN:
    case U_MAX:
        return orn::geometry::CurveOnSurface::createFromIsoCurve('u', edge == U_MIN ? d.uMin : d.uMax, d.vMin, d.vMax,
                                                                 id, surface);
    case V_MIN:
    case V_MAX:
        return orn::geometry::CurveOnSurface::createFromIsoCurve('v', edge == V_MIN ? d.vMin : d.vMax, d.uMin, d.uMax,
                                                                 id, surface);
    }
    return nullptr;
}

// Largest distance of the hole's edge samples from the fill and largest angle (radians) between
// the fill's normal there and the neighbour's, as lines (either orientation).
std::pair<double, double> measureGapClosure(const orn::geometry::Surface& fill, const SurfaceGap& gap)
{
    double distance = 0.0;
    double angle = 0.0;
    for (const auto& edge : gap.edge_samples)
        for (std::size_t k = 0; k < edge->points.size(); ++k) {
            const auto [u, v] = fill.getClosestParameter(edge->points[k]);
            distance = std::max(distance, (fill.evaluate(u, v) - edge->points[k]).norm());
            const double cosine = std::abs(fill.getNormal(u, v).normalized().dot(edge->normals[k].normalized()));
            angle = std::max(angle, std::acos(std::min(1.0, cosine)));
        }
    return {distance, angle};
}

// Samples per hole edge of the loop that bounds a fill, and grid of the area integration.
constexpr int kFillLoopSamplesPerEdge = 65;
constexpr int kFillAreaGrid = 64;

// The fill seen only inside the hole: the RBF patch covers the hole's box and a margin round it,
// which would lie over the neighbours. The hole's edges, taken to the patch's parameters, become
// its outer trim loop.
std::shared_ptr<orn::geometry::trimmed_surface::WireTrimmedSurface>
boundedByHole(const std::shared_ptr<orn::geometry::Surface>& fill, const SurfaceGap& gap)
{
    using namespace orn::geometry::trimmed_surface;
    TrimLoop loop;
    for (std::size_t i = 0; i < gap.edge_samples.size(); ++i) {
        const SurfaceEdge& edge = *gap.edge_samples[i];
        const auto dense = EdgeAnalyzer::create_sampled_edge(edge.surface, edge.edge_type, kFillLoopSamplesPerEdge);
        if (!dense)
            throw std::runtime_error("a hole's edge cannot be sampled");
        std::vector<foundation::Point3D> points = dense->points;
        if (!gap.edge_forward[i])
            std::reverse(points.begin(), points.end());
        points.pop_back(); // the next edge starts there
        for (const foundation::Point3D& p : points) {
            const auto [u, v] = fill->getClosestParameter(p);
            loop.points.emplace_back(u, v);
        }
    }
    loop.isClosed = true;
    auto bounded = std::make_shared<WireTrimmedSurface>(fill);
    bounded->addOuterLoop(loop);
    return bounded;
}

// Model-space area of a trimmed fill over the triangulation of its visible region.
double visibleArea(const orn::geometry::trimmed_surface::TrimmedSurface& surface)
{
    const auto mesh = orn::geometry::trimmed_surface::triangulateVisibleRegion(surface, kFillAreaGrid, kFillAreaGrid);
    if (!mesh.success)
        throw std::runtime_error("the hole's outline cannot be triangulated on the fill: " + mesh.error);
    double area = 0.0;
    const auto at = [&](int k) {
        const auto& q = mesh.parameters[static_cast<std::size_t>(k)];
        return surface.getBaseSurface()->evaluate(q.x(), q.y()).asVector();
    };
    for (const auto& t : mesh.triangles)
        area += 0.5 * (at(t[1]) - at(t[0])).cross(at(t[2]) - at(t[0])).norm();
    return area;
}

// The widest the hole is: the diagonal of its edges' samples' box.
double holeSpan(const SurfaceGap& gap)
{
    Eigen::AlignedBox3d box;
    for (const auto& edge : gap.edge_samples)
        for (const auto& p : edge->points)
            box.extend(p.asVector());
    return box.diagonal().norm();
}

// The farthest the inside of a trimmed fill, read at the vertices of its visible region's
// triangulation, lies from another surface.
double farthestInsideFrom(const orn::geometry::trimmed_surface::TrimmedSurface& fill,
                          const orn::geometry::Surface& other)
{
    const auto mesh = orn::geometry::trimmed_surface::triangulateVisibleRegion(fill, kFillAreaGrid, kFillAreaGrid);
    if (!mesh.success)
        throw std::runtime_error("the hole's outline cannot be triangulated on the fill: " + mesh.error);
    double farthest = 0.0;
    for (const auto& q : mesh.parameters) {
        const foundation::Point3D p = fill.getBaseSurface()->evaluate(q.x(), q.y());
        const auto [u, v] = other.getClosestParameter(p);
        farthest = std::max(farthest, (other.evaluate(u, v) - p).norm());
    }
    return farthest;
}

// Largest distance of the edges' samples from the stitch.
double deviationFrom(const orn::geometry::Surface& stitch, const SurfaceEdge& a, const SurfaceEdge& b)
{
    double worst = 0.0;
    for (const SurfaceEdge* edge : {&a, &b})
        for (const foundation::Point3D& p : edge->points) {
            const auto [u, v] = stitch.getClosestParameter(p);
            worst = std::max(worst, (stitch.evaluate(u, v) - p).norm());
        }
    return worst;
}

// Gives the stitch and fills the measured fields.
void completeStitch(StitchingResult& result, std::shared_ptr<orn::geometry::Surface> stitch, ContinuityLevel level,
                    const SurfaceEdge& a, const SurfaceEdge& b)
{
    result.stitching_surface = std::move(stitch);
    result.achieved_continuity = level;
    result.max_deviation = deviationFrom(*result.stitching_surface, a, b);
    result.surface_area = orn::geometry::integrateSurfaceArea(*result.stitching_surface, 1e-6).area;
    result.success = true;
}

// Blend boundaries count 0 v-min, 1 v-max, 2 u-min, 3 u-max.
int blendBoundary(SurfaceEdgeType edge)
{
    return edge == U_MIN ? 2 : edge == U_MAX ? 3 : edge == V_MIN ? 0 : 1;
}

} // namespace

StitchingResult SurfaceStitcher::create_g0_stitch(const std::shared_ptr<orn::geometry::Surface>& surface1,
                                                  const std::shared_ptr<orn::geometry::Surface>& surface2,
                                                  SurfaceEdgeType edge1, SurfaceEdgeType edge2, double tolerance)
{
    StitchingResult result;
    try {
        foundation::debugLog() << "🔧 Creating G0 stitching surface...\n";
        const auto a = EdgeAnalyzer::create_sampled_edge(surface1, edge1, kStitchSamples);
        const auto b = EdgeAnalyzer::create_sampled_edge(surface2, edge2, kStitchSamples);
        if (!a || !b) {
            result.error_message = "Failed to sample surface edges";
            return result;
        }
        const auto compatibility = EdgeAnalyzer::analyze_edge_compatibility(*a, *b, tolerance, 0.001);
        if (!compatibility.is_compatible) {
            result.error_message = "Edges are not compatible for G0 stitching";
            return result;
        }
        auto first = edgeCurve(*surface1, edge1);
        auto second = edgeCurve(*surface2, edge2);
        // The ruling joins points at the same fraction of both edges, as the samples pair them.
        auto stitch = std::make_shared<orn::geometry::RuledSurface>(std::move(first), std::move(second));
        completeStitch(result, std::move(stitch), ContinuityLevel::G0, *a, *b);
        foundation::debugLog() << "✅ G0 stitching surface created successfully\n   Max deviation: "
                               << result.max_deviation << "\n   Surface area: " << result.surface_area << '\n';
    } catch (const std::exception& error) {
        result = StitchingResult();
        result.error_message = error.what();
        std::cerr << "❌ G0 stitching failed: " << error.what() << '\n';
    }
    return result;
}

StitchingResult SurfaceStitcher::create_g1_stitch(const std::shared_ptr<orn::geometry::Surface>& surface1,
                                                  const std::shared_ptr<orn::geometry::Surface>& surface2,
                                                  SurfaceEdgeType edge1, SurfaceEdgeType edge2,
                                                  double position_tolerance, double angle_tolerance,
                                                  const BoundaryBlender& blender)
{
    return create_blend_stitch(surface1, surface2, edge1, edge2, position_tolerance, angle_tolerance,
                               ContinuityLevel::G1, blender);
}

StitchingResult SurfaceStitcher::create_blend_stitch(const std::shared_ptr<orn::geometry::Surface>& surface1,
                                                     const std::shared_ptr<orn::geometry::Surface>& surface2,
                                                     SurfaceEdgeType edge1, SurfaceEdgeType edge2,
                                                     double position_tolerance, double angle_tolerance,
                                                     ContinuityLevel level, const BoundaryBlender& blender)
{
    StitchingResult result;
    try {
        foundation::debugLog() << "🔧 Creating G" << static_cast<int>(level) << " stitching surface...\n";
        const auto a = EdgeAnalyzer::create_sampled_edge(surface1, edge1, kStitchSamples);
        const auto b = EdgeAnalyzer::create_sampled_edge(surface2, edge2, kStitchSamples);
        if (!a || !b) {
            result.error_message = "Failed to sample surface edges for G" + std::to_string(static_cast<int>(level)) + " stitching";
            return result;
        }
        const auto compatibility =
            EdgeAnalyzer::analyze_edge_compatibility(*a, *b, position_tolerance, angle_tolerance);
        if (!compatibility.is_compatible) {
            foundation::debugLog() << "⚠️ G" << static_cast<int>(level) << " compatibility failed, attempting G0 fallback...\n";
            return create_g0_stitch(surface1, surface2, edge1, edge2, position_tolerance);
        }
        // The blend spans the distance between the edges' middles, at least the tolerance.
        const double span = std::max(position_tolerance, (a->points[kStitchSamples / 2] - b->points[kStitchSamples / 2]).norm());
        std::string why;
        auto blend = blender({surface1, blendBoundary(edge1), surface2, blendBoundary(edge2), kStitchSamples, span,
                              static_cast<int>(level)},
                             why);
        if (!blend) {
            result.error_message = !why.empty() ? why
                                                : "Failed to create G" + std::to_string(static_cast<int>(level)) +
                                                      " blend stitching surface";
            return result;
        }
        completeStitch(result, std::move(blend), level, *a, *b);
    } catch (const std::exception& error) {
        result = StitchingResult();
        result.error_message = error.what();
        std::cerr << "❌ G" << static_cast<int>(level) << " stitching failed: " << error.what() << '\n';
    }
    return result;
}

std::vector<StitchingResult> SurfaceStitcher::stitch_network_connections(
    const std::shared_ptr<SurfaceNetwork>& network, ContinuityLevel target, double position_tolerance,
    double angle_tolerance, const BoundaryBlender& blender)
{
    std::vector<StitchingResult> results;
    if (!network || !network->is_topology_built()) {
        std::cerr << "❌ Invalid network or topology not built\n";
        return results;
    }
    for (int i = 0; i < network->get_surface_count(); ++i)
        for (const SurfaceConnection& c : network->get_surface_connections(i)) {
            if (c.surface1_index != i)
                continue;
            const auto first = network->get_surface(c.surface1_index);
            const auto second = network->get_surface(c.surface2_index);
            StitchingResult result =
                target == ContinuityLevel::G0
                    ? create_g0_stitch(first, second, c.edge1, c.edge2, position_tolerance)
                    : create_blend_stitch(first, second, c.edge1, c.edge2, position_tolerance, angle_tolerance, target,
                                          blender);
            if (result.success)
                network->mark_connection_stitched(c.surface1_index, c.surface2_index);
            results.push_back(std::move(result));
        }
    return results;
}

std::vector<SurfaceGap> SurfaceStitcher::identify_surface_gaps(const std::shared_ptr<SurfaceNetwork>& network,
                                                               double tolerance)
{
    std::vector<SurfaceGap> gaps;
    if (!network || !network->is_topology_built())
        return gaps;
    for (const FreeEdgeLoop& loop : network->find_gaps(tolerance)) {
        SurfaceGap gap;
        gap.boundary_edges = loop.edges;
        gap.edge_forward = loop.forward;
        gap.complexity = static_cast<int>(loop.edges.size());
        gap.requires_rbf = gap.complexity >= 3;
        for (const FreeEdge& edge : loop.edges)
            if (auto sampled = EdgeAnalyzer::create_sampled_edge(network->get_surface(edge.first), edge.second, 15))
                gap.edge_samples.push_back(std::move(sampled));
        gap.estimated_area = estimate_gap_area(gap);
        gaps.push_back(std::move(gap));
    }
    return gaps;
}

double SurfaceStitcher::estimate_gap_area(const SurfaceGap& gap)
{
    if (gap.edge_samples.size() < 3)
        return 0.0;
    double lowest_x = std::numeric_limits<double>::infinity();
    double lowest_y = lowest_x;
    double highest_x = -lowest_x;
    double highest_y = -lowest_x;
    for (const auto& edge : gap.edge_samples)
        for (const foundation::Point3D& p : edge->points) {
            lowest_x = std::min(lowest_x, p.x());
            highest_x = std::max(highest_x, p.x());
            lowest_y = std::min(lowest_y, p.y());
            highest_y = std::max(highest_y, p.y());
        }
    return std::abs((highest_x - lowest_x) * (highest_y - lowest_y));
}

StitchingResult SurfaceStitcher::fill_gap_with_rbf(const SurfaceGap& gap, ContinuityLevel target, double tolerance)
{
    StitchingResult result;
    if (!gap.requires_rbf) {
        result.error_message = "Gap does not require RBF filling";
        return result;
    }
    if (gap.edge_samples.size() != gap.boundary_edges.size() || gap.edge_forward.size() != gap.boundary_edges.size() ||
        gap.edge_samples.size() < 3) {
        result.error_message = "Insufficient boundary edges for RBF filling";
        return result;
    }
    if (!std::isfinite(tolerance) || tolerance <= 0.0) {
        result.error_message = "The gap filling tolerance must be finite and positive";
        return result;
    }
    try {
        foundation::debugLog() << "🔧 Filling a " << gap.complexity << "-sided gap with an RBF N-sided patch...\n";
        const bool alongNormals = target != ContinuityLevel::G0;
        std::vector<std::shared_ptr<orn::geometry::Curve>> curves;
        orn::geometry::NSidedPatchParameters parameters;
        for (std::size_t i = 0; i < gap.edge_samples.size(); ++i) {
            const SurfaceEdge& edge = *gap.edge_samples[i];
            // A curve on the neighbour carries its normals into the fit; a plain edge curve only
            // its points.
            if (alongNormals)
                curves.push_back(edgeCurveOnSurface(edge.surface, edge.edge_type));
            else
                curves.push_back(edgeCurve(*edge.surface, edge.edge_type));
            parameters.curve_directions.push_back(gap.edge_forward[i]);
            parameters.continuity_levels.push_back(alongNormals ? 1 : 0);
            parameters.curve_weights.push_back(1.0);
        }
        parameters.position_tolerance = tolerance;
        parameters.gap_tolerance = tolerance;
        parameters.updateRBFParameters();
        // The patch is fitted over its whole box, margin and all, and trimmed to the hole below.
        // The field alone is tried first: the ring's patches need not meet one another
        // tangentially at the hole's corners, which the refit to the edges and the neighbours'
        // tangent planes would fold into that margin. But the field meets the edges only at its
        // samples, and over some sheets (a cubic saddle) it leaves them between by more than the
        // tolerance, its normal turning past the limit: there the refit is what holds it to them.
        const auto fit = [&](bool holdEdges) -> std::shared_ptr<orn::geometry::Surface> {
            parameters.hold_tangent_boundaries = holdEdges;
            orn::geometry::RBFNSidedPatch patch(curves, parameters);
            auto made = patch.createFromBoundaries(curves, parameters);
            if (!made)
                result.error_message = "RBF N-sided patch failed: " + patch.getValidationResults().error_message;
            return made;
        };
        const auto missed = [&](double deviation, double angle) {
            return "The RBF N-sided patch misses the gap: deviation " + orn::geometry::figure(deviation) +
                   " (the tolerance " + orn::geometry::figure(tolerance) + "), normal angle " +
                   orn::geometry::figure(angle) + " rad";
        };
        const auto holds = [&](double deviation, double angle) {
            return deviation <= tolerance && (!alongNormals || angle <= kGapFillAngleTolerance);
        };
        std::shared_ptr<orn::geometry::Surface> filled = fit(false);
        if (!filled)
            return result;
        auto [deviation, angle] = measureGapClosure(*filled, gap);
        if (!holds(deviation, angle)) {
            const std::string plainMiss = missed(deviation, angle);
            const auto refit = fit(true);
            if (!refit) {
                result.error_message = plainMiss;
                return result;
            }
            const auto [refitDeviation, refitAngle] = measureGapClosure(*refit, gap);
            if (!holds(refitDeviation, refitAngle)) {
                result.error_message = missed(refitDeviation, refitAngle);
                return result;
            }
            // The refit is held to the edges alone and may bulge inside the hole. Mending the
            // field's miss of the edges moves its inside by that distance and by what turning its
            // normal there brings across the hole: a bend of that slope at both edges rises a
            // quarter of the slope times the width at the middle. A refit farther off bulges.
            const double bound = deviation + std::sin(angle) * holeSpan(gap) / 4.0;
            const double strays = farthestInsideFrom(*boundedByHole(refit, gap), *filled);
            if (strays > bound) {
                result.error_message = plainMiss + "; refitted to the edges it stands " + orn::geometry::figure(strays) +
                                       " off the field inside the hole (the most its miss accounts for " +
                                       orn::geometry::figure(bound) + ")";
                return result;
            }
            filled = refit;
            std::tie(deviation, angle) = std::tie(refitDeviation, refitAngle);
        }
        const auto bounded = boundedByHole(filled, gap);
        result.stitching_surface = bounded;
        result.achieved_continuity = alongNormals ? ContinuityLevel::G1 : ContinuityLevel::G0;
        result.max_deviation = deviation;
        result.max_normal_angle = angle;
        result.surface_area = visibleArea(*bounded);
        result.success = true;
        foundation::debugLog() << "✅ Gap filled: deviation " << deviation << ", normal angle " << angle << '\n';
    } catch (const std::exception& error) {
        result = StitchingResult();
        result.error_message = error.what();
        std::cerr << "❌ RBF gap filling failed: " << error.what() << '\n';
    }
    return result;
}

} // namespace orn::surface_joining
