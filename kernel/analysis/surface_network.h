#pragma once

// A surface network: an ordered set of surfaces whose edges have been matched into connections
// (which edge of which surface meets which edge of another, how well, whether the pair has been
// stitched). From the connections come each surface's neighbours and free edges, the free edges of
// the whole network, the groups of free edges around holes, a summary and a manifold test. The
// network shares ownership of its surfaces, so a surface deleted from the registry stays whole
// inside a network that still lists it.

#include "analysis/surface_edge.h"

#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orn::surface_joining {

struct SurfaceConnection {
    int surface1_index = -1;
    int surface2_index = -1;
    SurfaceEdgeType edge1 = U_MIN;
    SurfaceEdgeType edge2 = U_MIN;
    double compatibility_score = 0.0;
    double max_gap = 0.0;
    double max_angle = 0.0;
    bool is_stitched = false;
    bool reversed = false; // edge2 runs against edge1
};

struct SurfaceTopology {
    explicit SurfaceTopology(std::shared_ptr<orn::geometry::Surface> s) : surface(std::move(s)) {}

    std::shared_ptr<orn::geometry::Surface> surface;
    std::vector<int> adjacent_surfaces;                      // each once, in order of first connection
    std::unordered_map<int, int> edge_connections;           // edge → surface it meets (last one wins)
    bool is_boundary = true;                                 // fewer than four edges connected
    int connection_count = 0;
};

struct NetworkAnalysisResult {
    int total_surfaces = 0;
    int total_connections = 0;
    int boundary_surfaces = 0;
    int isolated_surfaces = 0;
    double average_compatibility = 0.0;
    double min_compatibility = 1.0;
    double max_gap = 0.0;
    bool is_manifold = false;
    bool has_gaps = false; // find_gaps at the build's position tolerance finds a hole
};

using FreeEdge = std::pair<int, SurfaceEdgeType>;
using FreeEdgeGroup = std::vector<FreeEdge>;

// A closed chain of free edges in order round the loop; forward[i] is true when edge i is walked
// from its start (smallest parameter) to its end.
struct FreeEdgeLoop {
    FreeEdgeGroup edges;
    std::vector<bool> forward;
};

class SurfaceNetwork {
public:
    explicit SurfaceNetwork(const std::vector<std::shared_ptr<orn::geometry::Surface>>& surfaces);

    // The new surface's index, -1 for an empty pointer. A built network becomes unbuilt and loses
    // its connections.
    int add_surface(std::shared_ptr<orn::geometry::Surface> surface);
    // Drops the surface and its connections and renumbers the later surfaces.
    bool remove_surface(int index);

    // Every match of two edges (EdgeAnalyzer::find_compatible_edges) whose score reaches
    // minimum_score becomes a connection, best first. False with no surfaces.
    bool build_topology(double position_tolerance, double angle_tolerance, double minimum_score);

    NetworkAnalysisResult analyze_network() const;
    // (surface index, edge) of every edge without a connection, by surface and edge; none unbuilt.
    std::vector<FreeEdge> find_boundary_edges() const;
    // The holes between surfaces: closed loops of three or more free edges, chained end to end
    // within the tolerance, that no surface of the network covers. A loop covers a surface when the
    // middle of that surface, projected onto the loop's best-fit plane, falls inside the projected
    // loop: so the outline of a patchwork (or of a lone surface) is no hole, while the rim of a
    // missing patch is. Free edges that do not close into a loop make no hole.
    std::vector<FreeEdgeLoop> find_gaps(double tolerance) const;
    // Connections that involve the surface, either side, in list order.
    std::vector<SurfaceConnection> get_surface_connections(int index) const;
    const SurfaceConnection* get_connection(int index1, int index2) const;
    // False when no connection joins the two or it is already stitched.
    bool mark_connection_stitched(int index1, int index2);

    std::shared_ptr<orn::geometry::Surface> get_surface(int index) const;
    const SurfaceTopology* get_surface_topology(int index) const;
    int get_surface_count() const { return static_cast<int>(surfaces_.size()); }
    bool is_topology_built() const { return topology_built_; }
    // The position tolerance the topology was built with.
    double position_tolerance() const { return position_tolerance_; }
    const std::vector<SurfaceConnection>& connections() const { return connections_; }
    void clear();
    bool validate_network() const;

private:
    void build_surface_topology();
    int find_connection_index(int index1, int index2) const;
    bool are_surfaces_connected(int index1, int index2) const { return find_connection_index(index1, index2) >= 0; }
    bool analyze_manifold_properties() const;
    std::vector<FreeEdgeLoop> chain_free_edges(double tolerance) const;
    bool covers_a_surface(const FreeEdgeLoop& loop) const;

    std::vector<std::shared_ptr<orn::geometry::Surface>> surfaces_;
    std::vector<SurfaceTopology> topologies_;
    std::vector<SurfaceConnection> connections_;
    bool topology_built_ = false;
    double position_tolerance_ = 0.0;
};

} // namespace orn::surface_joining
