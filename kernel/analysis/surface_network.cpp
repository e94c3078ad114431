/*
 * Matches the edges of a set of surfaces into connections and derives neighbours, free edges,
 * holes and a summary from them. Surfaces and topology records stand in two parallel vectors, and
 * the position in them is the index by which a connection names a surface, so adding and removing
 * must change both. build_topology has to run first: it fills the connection list and then the
 * per-surface records, and before it the summary and the free-edge queries come back empty. Holes
 * are found in stages: the unconnected edges are chained into closed loops, and loops that
 * surround a surface are dropped.
 */
#include "analysis/surface_network.h"

#include "foundation/debug_output.h"
#include "surfaces/surface.h"

#include <Eigen/Eigenvalues>

#include <algorithm>
#include <exception>
#include <iostream>
#include <map>

namespace orn::surface_joining {

// Creates one topology record per surface in the same order, without matching edges yet.
SurfaceNetwork::SurfaceNetwork(const std::vector<std::shared_ptr<orn::geometry::Surface>>& surfaces)
    : surfaces_(surfaces)
{
    for (const auto& surface : surfaces_)
        topologies_.emplace_back(surface);
}

int SurfaceNetwork::add_surface(std::shared_ptr<orn::geometry::Surface> surface)
{
    if (!surface)
        return -1;
    surfaces_.push_back(surface);
    topologies_.emplace_back(std::move(surface));
    // Matches were made without the new surface, so all of them go, and the records are rebuilt
    // from the empty list to shed their old neighbours. The caller has to run build_topology
    // again.
    if (topology_built_) {
        topology_built_ = false;
        connections_.clear();
        build_surface_topology();
    }
    return get_surface_count() - 1;
}

bool SurfaceNetwork::remove_surface(int index)
{
    if (index < 0 || index >= get_surface_count())
        return false;
    surfaces_.erase(surfaces_.begin() + index);
    topologies_.erase(topologies_.begin() + index);
    // Connections of the removed surface must go before the renumbering. With surface 1 removed, a
    // connection 2-3 becomes 1-2; filtering afterwards would take it for one of the removed
    // surface's.
    std::erase_if(connections_, [index](const SurfaceConnection& c) {
        return c.surface1_index == index || c.surface2_index == index;
    });
    for (SurfaceConnection& c : connections_) {
        if (c.surface1_index > index)
            --c.surface1_index;
        if (c.surface2_index > index)
            --c.surface2_index;
    }
    // Neighbour lists hold indices too, so they are derived afresh from the renumbered
    // connections. The edges are not matched again, and the surviving connections keep their
    // scores and stitched flags.
    if (topology_built_)
        build_surface_topology();
    return true;
}

// Replaces any earlier connections, so stitched marks from a previous build are lost. An exception
// during the build is logged and reported as false.
bool SurfaceNetwork::build_topology(double position_tolerance, double angle_tolerance, double minimum_score)
{
    if (surfaces_.empty())
        return false;
    try {
        foundation::debugLog() << "🏗️ Building surface network topology for " << surfaces_.size() << " surfaces\n";
        connections_.clear();
        const auto matches = EdgeAnalyzer::find_compatible_edges(surfaces_, position_tolerance, angle_tolerance);
        foundation::debugLog() << "🔍 Found " << matches.size() << " potential edge matches\n";
        // The matches arrive best score first and are filtered in order, so the connection list is
        // sorted by score too. A score equal to the minimum is kept.
        for (const EdgeMatch& match : matches)
            if (match.compatibility_score >= minimum_score)
                connections_.push_back({match.surface1_index, match.surface2_index, match.edge1, match.edge2,
                                        match.compatibility_score, match.max_gap, match.max_angle, false, match.reversed});
        foundation::debugLog() << "✅ Created " << connections_.size() << " surface connections\n";
        build_surface_topology();
        topology_built_ = true;
        // Kept because analyze_network later looks for holes with the same tolerance.
        position_tolerance_ = position_tolerance;
        return true;
    } catch (const std::exception& error) {
        std::cerr << "❌ Error building surface network topology: " << error.what() << '\n';
        return false;
    }
}

// Derives every per-surface record from the connection list alone, starting from a reset, so it
// can be run repeatedly without counting twice. It needs connection indices that already fit the
// current surfaces, and it leaves the built flag to its callers.
void SurfaceNetwork::build_surface_topology()
{
    for (SurfaceTopology& t : topologies_) {
        t.adjacent_surfaces.clear();
        t.edge_connections.clear();
        t.is_boundary = true;
        t.connection_count = 0;
    }
    auto link = [this](int own, SurfaceEdgeType edge, int other) {
        SurfaceTopology& t = topologies_[static_cast<std::size_t>(own)];
        if (std::find(t.adjacent_surfaces.begin(), t.adjacent_surfaces.end(), other) == t.adjacent_surfaces.end())
            t.adjacent_surfaces.push_back(other);
        t.edge_connections[edge] = other;
        ++t.connection_count;
        // Counts distinct connected edges, not connections: a surface with four connections that
        // all sit on two of its edges has a map of size 2 and remains a boundary surface.
        t.is_boundary = t.edge_connections.size() < 4;
    };
    // Each connection is entered from both sides, which gives the symmetry validate_network
    // checks.
    for (const SurfaceConnection& c : connections_) {
        link(c.surface1_index, c.edge1, c.surface2_index);
        link(c.surface2_index, c.edge2, c.surface1_index);
    }
}

// Gives a default result while the topology is unbuilt. Scores of 0.9 and 0.7 give an average of
// 0.8 and a minimum of 0.7; with no connections the average stays 0 and the minimum 1.
NetworkAnalysisResult SurfaceNetwork::analyze_network() const
{
    NetworkAnalysisResult result;
    if (!topology_built_ || surfaces_.empty())
        return result;
    result.total_surfaces = get_surface_count();
    result.total_connections = static_cast<int>(connections_.size());
    if (!connections_.empty()) {
        double sum = 0.0;
        for (const SurfaceConnection& c : connections_) {
            sum += c.compatibility_score;
            result.min_compatibility = std::min(result.min_compatibility, c.compatibility_score);
            result.max_gap = std::max(result.max_gap, c.max_gap);
        }
        result.average_compatibility = sum / static_cast<double>(connections_.size());
    }
    // A surface with no connection is counted in both totals, since its record still has the
    // boundary flag set.
    for (const SurfaceTopology& t : topologies_) {
        result.boundary_surfaces += t.is_boundary ? 1 : 0;
        result.isolated_surfaces += t.connection_count == 0 ? 1 : 0;
    }
    // Free edges alone make no gap: a patchwork's outline has them too.
    result.has_gaps = !find_gaps(position_tolerance_).empty();
    result.is_manifold = analyze_manifold_properties();
    return result;
}

// Counts how many connections use each edge of each surface, keyed by surface index and edge. An
// edge that appears in three connections makes the test fail; a network without connections
// passes.
bool SurfaceNetwork::analyze_manifold_properties() const
{
    std::map<std::pair<int, int>, int> uses;
    for (const SurfaceConnection& c : connections_) {
        ++uses[{c.surface1_index, c.edge1}];
        ++uses[{c.surface2_index, c.edge2}];
    }
    return std::all_of(uses.begin(), uses.end(), [](const auto& entry) { return entry.second <= 2; });
}

std::vector<FreeEdge> SurfaceNetwork::find_boundary_edges() const
{
    std::vector<FreeEdge> edges;
    if (!topology_built_)
        return edges;
    for (int i = 0; i < get_surface_count(); ++i)
        for (int edge = U_MIN; edge <= V_MAX; ++edge)
            if (topologies_[static_cast<std::size_t>(i)].edge_connections.count(edge) == 0)
                edges.emplace_back(i, static_cast<SurfaceEdgeType>(edge));
    return edges;
}

// The edge count is tested first, which spares two-edge loops the costlier covering test.
std::vector<FreeEdgeLoop> SurfaceNetwork::find_gaps(double tolerance) const
{
    std::vector<FreeEdgeLoop> holes;
    for (FreeEdgeLoop& loop : chain_free_edges(tolerance))
        if (loop.edges.size() >= 3 && !covers_a_surface(loop))
            holes.push_back(std::move(loop));
    return holes;
}

// Joins free edges end to end into closed loops, greedily and with each edge used at most once.
// Edges of a chain that fails to close stay used and start no further chain. If a single edge
// cannot be sampled, no loops are returned at all.
std::vector<FreeEdgeLoop> SurfaceNetwork::chain_free_edges(double tolerance) const
{
    const std::vector<FreeEdge> edges = find_boundary_edges();
    std::vector<Point3D> starts;
    std::vector<Point3D> ends;
    for (const FreeEdge& edge : edges) {
        // Two samples are enough here, as only the edge's start and end points matter.
        const auto sampled = EdgeAnalyzer::create_sampled_edge(get_surface(edge.first), edge.second, 2);
        if (!sampled)
            return {};
        starts.push_back(sampled->points.front());
        ends.push_back(sampled->points.back());
    }
    std::vector<FreeEdgeLoop> loops;
    std::vector<bool> used(edges.size(), false);
    for (std::size_t first = 0; first < edges.size(); ++first) {
        if (used[first])
            continue;
        used[first] = true;
        FreeEdgeLoop loop{{edges[first]}, {true}};
        Point3D reached = ends[first];
        // Walk on from the loose end to the nearest unused free edge that touches it, until the
        // chain comes back to its start or nothing touches it any more.
        while (reached.distanceTo(starts[first]) > tolerance || loop.edges.size() < 2) {
            std::size_t next = edges.size();
            bool forward = true;
            // Starting at the tolerance makes it the cut-off: with 0.01, an end 0.02 away is never
            // taken, and one 0.004 away then lowers the bar for the rest.
            double nearest = tolerance;
            for (std::size_t k = 0; k < edges.size(); ++k) {
                if (used[k])
                    continue;
                // Both ends are tried because neighbouring surfaces may run their edges in
                // opposite directions. An edge met at its end is walked backwards, so the chain
                // goes on from its start.
                for (const bool along : {true, false}) {
                    const double d = reached.distanceTo(along ? starts[k] : ends[k]);
                    if (d <= nearest) {
                        nearest = d;
                        next = k;
                        forward = along;
                    }
                }
            }
            if (next == edges.size())
                break;
            used[next] = true;
            loop.edges.push_back(edges[next]);
            loop.forward.push_back(forward);
            reached = forward ? ends[next] : starts[next];
        }
        if (loop.edges.size() >= 2 && reached.distanceTo(starts[first]) <= tolerance)
            loops.push_back(std::move(loop));
    }
    return loops;
}

// Projects the loop onto its best-fit plane and tests whether the middle of some surface falls
// inside. An edge that cannot be sampled counts as covering, so a doubtful loop is not reported as
// a hole.
bool SurfaceNetwork::covers_a_surface(const FreeEdgeLoop& loop) const
{
    std::vector<Eigen::Vector3d> rim;
    for (std::size_t i = 0; i < loop.edges.size(); ++i) {
        const auto sampled = EdgeAnalyzer::create_sampled_edge(get_surface(loop.edges[i].first), loop.edges[i].second, 9);
        if (!sampled)
            return true;
        auto points = sampled->points;
        if (!loop.forward[i])
            std::reverse(points.begin(), points.end());
        // The last sample of each edge is left out because the next edge begins there; four edges
        // of nine samples give 32 rim points.
        for (std::size_t k = 0; k + 1 < points.size(); ++k)
            rim.push_back(points[k].asVector());
    }
    Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (const auto& p : rim)
        centre += p;
    centre /= static_cast<double>(rim.size());
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    for (const auto& p : rim)
        scatter += (p - centre) * (p - centre).transpose();
    // Eigenvalues ascend: the last two vectors span the best-fit plane.
    const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(scatter);
    const Eigen::Vector3d ax = solver.eigenvectors().col(2);
    const Eigen::Vector3d ay = solver.eigenvectors().col(1);
    // The signs of the two axes are arbitrary, but rim and surface middles go through the same
    // projection, so the inside test is unaffected.
    auto inPlane = [&](const Eigen::Vector3d& p) { return Eigen::Vector2d((p - centre).dot(ax), (p - centre).dot(ay)); };
    std::vector<Eigen::Vector2d> polygon;
    for (const auto& p : rim)
        polygon.push_back(inPlane(p));
    for (const auto& surface : surfaces_) {
        const orn::geometry::ParameterDomain d = surface->getParameterDomain();
        const Eigen::Vector2d q =
            inPlane(surface->evaluate(0.5 * (d.uMin + d.uMax), 0.5 * (d.vMin + d.vMax)).asVector());
        // Even-odd crossings of a ray from q along +x.
        bool inside = false;
        for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const Eigen::Vector2d& a = polygon[i];
            const Eigen::Vector2d& b = polygon[j];
            // With q at (0, 0), a at (1, -1) and b at (1, 1), the side crosses the ray at x = 1
            // and flips the flag. Sides with both ends on the same side of the ray, horizontal
            // ones included, fail the first test, so the division never meets a zero height.
            if ((a.y() > q.y()) != (b.y() > q.y()) && q.x() < a.x() + (q.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y()))
                inside = !inside;
        }
        if (inside)
            return true;
    }
    return false;
}

std::vector<SurfaceConnection> SurfaceNetwork::get_surface_connections(int index) const
{
    std::vector<SurfaceConnection> result;
    for (const SurfaceConnection& c : connections_)
        if (c.surface1_index == index || c.surface2_index == index)
            result.push_back(c);
    return result;
}

// Finds the pair in either order. When several edges of the two surfaces are connected, the first
// in the list is given, which is the best scoring one.
int SurfaceNetwork::find_connection_index(int index1, int index2) const
{
    for (std::size_t k = 0; k < connections_.size(); ++k) {
        const SurfaceConnection& c = connections_[k];
        if ((c.surface1_index == index1 && c.surface2_index == index2) ||
            (c.surface1_index == index2 && c.surface2_index == index1))
            return static_cast<int>(k);
    }
    return -1;
}

// The pointer refers into the connection list, so it must not be kept across a call that adds or
// removes surfaces, rebuilds or clears.
const SurfaceConnection* SurfaceNetwork::get_connection(int index1, int index2) const
{
    const int k = find_connection_index(index1, index2);
    return k < 0 ? nullptr : &connections_[static_cast<std::size_t>(k)];
}

bool SurfaceNetwork::mark_connection_stitched(int index1, int index2)
{
    const int k = find_connection_index(index1, index2);
    if (k < 0 || connections_[static_cast<std::size_t>(k)].is_stitched)
        return false;
    connections_[static_cast<std::size_t>(k)].is_stitched = true;
    return true;
}

std::shared_ptr<orn::geometry::Surface> SurfaceNetwork::get_surface(int index) const
{
    return index >= 0 && index < get_surface_count() ? surfaces_[static_cast<std::size_t>(index)] : nullptr;
}

// Points into the topology vector and goes stale when surfaces are added, removed or cleared.
const SurfaceTopology* SurfaceNetwork::get_surface_topology(int index) const
{
    return index >= 0 && index < get_surface_count() ? &topologies_[static_cast<std::size_t>(index)] : nullptr;
}

void SurfaceNetwork::clear()
{
    surfaces_.clear();
    topologies_.clear();
    connections_.clear();
    topology_built_ = false;
}

// Checks that both vectors have equal length, that connections have indices in range and scores
// from 0 to 1, and that neighbours list each other. It does not require a built topology, so an
// empty network passes.
bool SurfaceNetwork::validate_network() const
{
    const int count = get_surface_count();
    if (topologies_.size() != surfaces_.size())
        return false;
    for (const SurfaceConnection& c : connections_)
        if (c.surface1_index < 0 || c.surface1_index >= count || c.surface2_index < 0 ||
            c.surface2_index >= count || c.compatibility_score < 0.0 || c.compatibility_score > 1.0)
            return false;
    for (int i = 0; i < count; ++i)
        for (int neighbour : topologies_[static_cast<std::size_t>(i)].adjacent_surfaces) {
            // The range check must precede the lookup of the neighbour's own list, which would
            // otherwise read outside the vector.
            if (neighbour < 0 || neighbour >= count)
                return false;
            const auto& back = topologies_[static_cast<std::size_t>(neighbour)].adjacent_surfaces;
            if (std::find(back.begin(), back.end(), i) == back.end())
                return false;
        }
    return true;
}

} // namespace orn::surface_joining
