// Surface networks, stitches and the joining workflow through the flat interface. Networks live
// in a table of their own under ids from 1000; each shares ownership of its surfaces.

#include "analysis/network_stitching_coordinator.h"
#include "interface/construction/g2_blend.h"
#include "interface/registry.h"
#include "interface/tolvane.h"
#include "surfaces/surface.h"

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using orn::geometry::Surface;
using orn::surface_joining::BlendRequest;
using orn::surface_joining::ContinuityLevel;
using orn::surface_joining::NetworkStitchingCoordinator;
using orn::surface_joining::StitchingResult;
using orn::surface_joining::SurfaceEdgeType;
using orn::surface_joining::SurfaceNetwork;
using orn::surface_joining::SurfaceStitcher;
using orn_internal::fail;

namespace {

// create_surface_network adds the entries and destroy_surface_network removes them; the other
// functions reach a network through findNetwork and work on the object the table shares with them.
std::map<int, std::shared_ptr<SurfaceNetwork>> g_surface_networks;
// The counter only rises, so the id of a destroyed network is not handed out again. Create gives
// 1000; destroy that network and create another, and the new one gets 1001. A stale id then misses
// in the table instead of reaching a newer network.
int g_next_network_id = 1000;

// Hands out a shared pointer, so the network lives to the end of the caller's work even if its
// table entry goes meanwhile. An unknown id gives null, which each caller must turn into its own
// code: the network functions use TOLVANE_NETWORK_UNKNOWN, the stitching and joining functions
// TOLVANE_JOIN_UNKNOWN.
std::shared_ptr<SurfaceNetwork> findNetwork(int id)
{
    // The lookup uses find because operator[] would insert a null network under an unknown id, and
    // destroying that id would then succeed.
    const auto found = g_surface_networks.find(id);
    return found == g_surface_networks.end() ? nullptr : found->second;
}

// The stitch functions cast the number straight to SurfaceEdgeType, so this check has to come
// before the cast.
bool isEdge(int edge) { return edge >= 0 && edge <= 3; }
// Guards the cast to ContinuityLevel in the same way; 0, 1 and 2 pass.
bool isContinuity(int continuity) { return continuity >= 0 && continuity <= 2; }
// The comparison alone would already refuse NaN, but positive infinity would pass it, hence the
// finite test. Zero is accepted here; filling a gap needs a positive tolerance and so tests its
// own.
bool isTolerance(double value) { return std::isfinite(value) && value >= 0.0; }

// The registry handle of a surface, 0 when it is not stored.
int handleOf(const std::shared_ptr<Surface>& surface)
{
    // The match is by pointer, not by shape: two surfaces with equal geometry are still different
    // entries. The scan walks the whole registry in the worst case, so each call costs time in
    // proportion to the number of stored surfaces.
    for (const auto& [handle, stored] : orn_internal::getSurfaceRegistry())
        if (stored == surface)
            return handle;
    // Callers read 0 as "not stored", which works only as long as no stored surface has the handle
    // 0.
    return 0;
}

// The G2 blend between boundaries of two stored surfaces, stored itself (with its loft record) as
// the blend function leaves it.
std::shared_ptr<Surface> blendStoredSurfaces(const BlendRequest& request, std::string& error)
{
    // The request carries surfaces as shared pointers while the blend function takes handles, so
    // both are traced back through the registry. A network may still own a surface that has left
    // the registry; its handle then comes back as 0.
    const int handle1 = handleOf(request.surface1);
    const int handle2 = handleOf(request.surface2);
    // This is the only branch that fills the error text. A null result with the text unchanged
    // means that the blend function itself gave no surface.
    if (handle1 == 0 || handle2 == 0) {
        error = "A surface of the stitch is no longer stored";
        return nullptr;
    }
    // Only a positive number counts as a handle. The surface is then fetched back from the
    // registry rather than built here, which is what lets keepStitch find it again by pointer and
    // return the handle it already has.
    const int blend = orn_internal::createG2BlendWithoutBridges(handle1, request.boundary1, handle2, request.boundary2,
                                                                request.samples, request.span, request.continuity);
    return blend > 0 ? orn_internal::getSurfaceShared<Surface>(blend) : nullptr;
}

// The handle of a finished stitch or fill: a blend is stored already, anything else is stored now.
int keepStitch(const std::shared_ptr<Surface>& surface)
{
    // Looking first keeps one surface from being stored under two handles. If a blend already sits
    // under handle 57, the scan finds 57 and returns it; a freshly built stitch gives 0 and goes
    // to storeSurface. Calling this twice with the same stored surface is therefore harmless.
    const int stored = handleOf(surface);
    return stored != 0 ? stored : orn_internal::storeSurface(surface);
}

// A stitch is kept and its handle and measures go out; otherwise its reason becomes the last error.
int reportStitch(const StitchingResult& result, const char* failure, int* result_handle, double* max_deviation,
                 double* surface_area)
{
    // On failure none of the three outputs is written, so a caller must look at the return code
    // before reading them. The stitcher's own reason is preferred; the fixed text serves only when
    // that reason is empty. The outputs are written without a null test below, so each caller
    // checks them first.
    if (!result.success)
        return fail(TOLVANE_JOIN_FAILED, result.error_message.empty() ? failure : result.error_message);
    *result_handle = keepStitch(result.stitching_surface);
    *max_deviation = result.max_deviation;
    *surface_area = result.surface_area;
    return 0;
}

// T is deduced from both arguments, so pointer and value must agree exactly. That is why flags are
// passed as 1 or 0 and edge types are cast to int before they come here.
template <typename T>
void put(T* out, T value)
{
    // A null pointer means that the caller does not want this value; the remaining outputs are
    // still written.
    if (out != nullptr)
        *out = value;
}

} // namespace

// Resolves every handle before it draws an id, so one bad handle leaves the table and the counter
// as they were. The new network has no topology yet as far as this function is concerned:
// build_network_topology has to follow before stitching, joining or the readiness assessment will
// accept the id.
TOLVANE_API int create_surface_network(int* surface_handles, int num_surfaces, int* network_id)
{
    // The guard gets a step name and a code with which an exception from the body is reported, so
    // that none crosses the flat interface. The exported functions below follow the same pattern.
    return orn_internal::runGuarded("Surface network creation", TOLVANE_NETWORK_FAILED, [&] {
        // The array must hold at least num_surfaces handles; its real length cannot be checked
        // here.
        if (surface_handles == nullptr || num_surfaces < 1 || network_id == nullptr)
            return fail(TOLVANE_NETWORK_BAD_ARGUMENT, "Invalid parameters for surface network creation");
        std::vector<std::shared_ptr<orn::geometry::Surface>> surfaces;
        // Repeated handles are not filtered out: with 5, 5 the same surface enters the list twice.
        for (int k = 0; k < num_surfaces; ++k) {
            // The shared pointer is what lets the network keep its surfaces when their handles are
            // later dropped from the registry.
            auto surface = orn_internal::getSurfaceShared<orn::geometry::Surface>(surface_handles[k]);
            if (!surface)
                return fail(TOLVANE_NETWORK_UNKNOWN, "Invalid surface handle(s) for network creation");
            surfaces.push_back(std::move(surface));
        }
        // Drawn only now, after the last way to return early.
        const int id = g_next_network_id++;
        // The right side is evaluated first under C++17, so if building the network throws, no
        // empty entry stays behind. The id drawn above is then simply skipped.
        g_surface_networks[id] = std::make_shared<SurfaceNetwork>(surfaces);
        *network_id = id;
        return 0;
    });
}

// The step between creating a network and stitching it: stitch_network_connections,
// perform_complete_joining and assess_joining_readiness refuse a network whose is_topology_built
// is still false.
TOLVANE_API int build_network_topology(int network_id, double position_tolerance, double angle_tolerance,
                                       double minimum_score)
{
    return orn_internal::runGuarded("Network topology", TOLVANE_NETWORK_FAILED, [&] {
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_NETWORK_UNKNOWN, "Invalid network handle");
        // The score only has to be finite; unlike the two tolerances it may be negative, since no
        // lower bound is tested.
        if (!isTolerance(position_tolerance) || !isTolerance(angle_tolerance) || !std::isfinite(minimum_score))
            return fail(TOLVANE_NETWORK_BAD_ARGUMENT, "Tolerances must be finite and not negative");
        if (!network->build_topology(position_tolerance, angle_tolerance, minimum_score))
            return fail(TOLVANE_NETWORK_FAILED, "Failed to build network topology");
        return 0;
    });
}

// Each output may be null and is then skipped, so a caller can ask for a single figure. Unlike the
// stitching functions, this one does not test whether the topology has been built.
TOLVANE_API int analyze_surface_network(int network_id, int* total_surfaces, int* total_connections,
                                        int* boundary_surfaces, int* isolated_surfaces, double* average_compatibility,
                                        double* min_compatibility, double* max_gap, int* is_manifold, int* has_gaps)
{
    return orn_internal::runGuarded("Network analysis", TOLVANE_NETWORK_FAILED, [&] {
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_NETWORK_UNKNOWN, "Invalid network handle");
        const auto analysis = network->analyze_network();
        put(total_surfaces, analysis.total_surfaces);
        put(total_connections, analysis.total_connections);
        put(boundary_surfaces, analysis.boundary_surfaces);
        put(isolated_surfaces, analysis.isolated_surfaces);
        put(average_compatibility, analysis.average_compatibility);
        put(min_compatibility, analysis.min_compatibility);
        put(max_gap, analysis.max_gap);
        // Truth values leave as int because the outputs are int pointers and put needs matching
        // types.
        put(is_manifold, analysis.is_manifold ? 1 : 0);
        put(has_gaps, analysis.has_gaps ? 1 : 0);
        return 0;
    });
}

// On success this returns the number of entries written rather than 0. It is cut at max_edges
// without a sign that more exist, so a result equal to the capacity is a reason to ask again with
// larger arrays. A capacity of 0 writes nothing and returns 0.
TOLVANE_API int find_network_boundary_edges(int network_id, int max_edges, int* surface_indices, int* edge_types)
{
    return orn_internal::runGuarded("Network boundary edges", TOLVANE_NETWORK_FAILED, [&] {
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_NETWORK_UNKNOWN, "Invalid network handle");
        if (max_edges < 0)
            return fail(TOLVANE_NETWORK_BAD_ARGUMENT, "Capacity must not be negative");
        const auto edges = network->find_boundary_edges();
        // With 7 boundary edges and a capacity of 5, n is 5 and the last two are left out; with a
        // capacity of 10, n is 7 and the entries beyond stay untouched.
        const int n = std::min(static_cast<int>(edges.size()), max_edges);
        for (int k = 0; k < n; ++k) {
            // The null test must come before k is added: a null array moved on by k would no
            // longer compare equal to null, and put would write through it.
            put(surface_indices == nullptr ? nullptr : surface_indices + k, edges[static_cast<std::size_t>(k)].first);
            put(edge_types == nullptr ? nullptr : edge_types + k, static_cast<int>(edges[static_cast<std::size_t>(k)].second));
        }
        return n;
    });
}

// Lists the connections of one surface as seen from that surface, whichever side of the stored
// pair it is on. The count returned and the cut at the capacity work as in
// find_network_boundary_edges, and each of the six arrays may be null.
TOLVANE_API int get_surface_connections(int network_id, int surface_index, int max_connections,
                                        int* neighbour_indices, int* own_edges, int* neighbour_edges, double* scores,
                                        double* gaps, int* stitched)
{
    return orn_internal::runGuarded("Surface connections", TOLVANE_NETWORK_FAILED, [&] {
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_NETWORK_UNKNOWN, "Invalid network handle");
        if (max_connections < 0)
            return fail(TOLVANE_NETWORK_BAD_ARGUMENT, "Capacity must not be negative");
        const auto connections = network->get_surface_connections(surface_index);
        const int n = std::min(static_cast<int>(connections.size()), max_connections);
        for (int k = 0; k < n; ++k) {
            const auto& c = connections[static_cast<std::size_t>(k)];
            // A connection keeps its two surfaces in a fixed order, so the sides are swapped when
            // the asked surface is the second. Take surfaces 2 and 5 with edge1 1 and edge2 3:
            // asking for 5 makes first false and gives neighbour 2, own edge 3 and neighbour edge
            // 1.
            const bool first = c.surface1_index == surface_index;
            // Moves an array pointer to entry k but leaves null as null, for int and double arrays
            // alike. It holds k by value and so is made anew on each turn.
            auto at = [k](auto* array) { return array == nullptr ? nullptr : array + k; };
            put(at(neighbour_indices), first ? c.surface2_index : c.surface1_index);
            put(at(own_edges), static_cast<int>(first ? c.edge1 : c.edge2));
            put(at(neighbour_edges), static_cast<int>(first ? c.edge2 : c.edge1));
            put(at(scores), c.compatibility_score);
            put(at(gaps), c.max_gap);
            put(at(stitched), c.is_stitched ? 1 : 0);
        }
        return n;
    });
}

// Sets the mark only; this function builds and stores no surface. A missing connection and one
// already marked come back with the same code and text, so a caller cannot tell them apart.
TOLVANE_API int mark_connection_stitched(int network_id, int surface1_index, int surface2_index)
{
    return orn_internal::runGuarded("Marking a connection", TOLVANE_NETWORK_FAILED, [&] {
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_NETWORK_UNKNOWN, "Invalid network handle");
        if (!network->mark_connection_stitched(surface1_index, surface2_index))
            return fail(TOLVANE_NETWORK_BAD_ARGUMENT, "Connection not found or already stitched");
        return 0;
    });
}

// Only the table's share in the network is given up. Surfaces in the registry keep their handles,
// and stitches made from the network stay stored.
TOLVANE_API int destroy_surface_network(int network_id)
{
    return orn_internal::runGuarded("Network destruction", TOLVANE_NETWORK_FAILED, [&] {
        // erase reports how many entries it removed, so an unknown id and a second destroy of the
        // same id both end in TOLVANE_NETWORK_UNKNOWN.
        if (g_surface_networks.erase(network_id) == 0)
            return fail(TOLVANE_NETWORK_UNKNOWN, "Invalid network handle");
        return 0;
    });
}

// Tests the outputs first, then the handles, then the values, so the first fault found decides the
// code. No blend maker is passed on here, unlike in the G1 stitch; the result gets its handle from
// reportStitch.
TOLVANE_API int create_g0_stitch(int surface1, int surface2, int edge1, int edge2, double tolerance,
                                 int* result_handle, double* max_deviation, double* surface_area)
{
    return orn_internal::runGuarded("G0 stitch exception", TOLVANE_JOIN_FAILED, [&] {
        if (result_handle == nullptr || max_deviation == nullptr || surface_area == nullptr)
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Invalid output parameters for G0 stitch");
        const auto s1 = orn_internal::getSurfaceShared<orn::geometry::Surface>(surface1);
        const auto s2 = orn_internal::getSurfaceShared<orn::geometry::Surface>(surface2);
        if (!s1 || !s2)
            return fail(TOLVANE_JOIN_UNKNOWN, "Invalid surface handles");
        // An edge or tolerance out of range gives TOLVANE_JOIN_FAILED, the same code as a stitch
        // that was tried and failed; only the text separates the two.
        if (!isEdge(edge1) || !isEdge(edge2) || !isTolerance(tolerance))
            return fail(TOLVANE_JOIN_FAILED, "Edges must be 0 to 3 and the tolerance finite and not negative");
        return reportStitch(SurfaceStitcher::create_g0_stitch(s1, s2, static_cast<SurfaceEdgeType>(edge1),
                                                              static_cast<SurfaceEdgeType>(edge2), tolerance),
                            "G0 stitching failed", result_handle, max_deviation, surface_area);
    });
}

// Runs as the G0 stitch does, with an angle tolerance added and blendStoredSurfaces handed over,
// through which the stitcher can have a blend made.
TOLVANE_API int create_g1_stitch(int surface1, int surface2, int edge1, int edge2, double position_tolerance,
                                 double angle_tolerance, int* result_handle, double* max_deviation,
                                 double* surface_area)
{
    return orn_internal::runGuarded("G1 stitch exception", TOLVANE_JOIN_FAILED, [&] {
        if (result_handle == nullptr || max_deviation == nullptr || surface_area == nullptr)
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Invalid output parameters for G1 stitch");
        const auto s1 = orn_internal::getSurfaceShared<orn::geometry::Surface>(surface1);
        const auto s2 = orn_internal::getSurfaceShared<orn::geometry::Surface>(surface2);
        if (!s1 || !s2)
            return fail(TOLVANE_JOIN_UNKNOWN, "Invalid surface handles");
        if (!isEdge(edge1) || !isEdge(edge2) || !isTolerance(position_tolerance) || !isTolerance(angle_tolerance))
            return fail(TOLVANE_JOIN_FAILED, "Edges must be 0 to 3 and the tolerances finite and not negative");
        // Both surfaces have just been fetched by handle, so the callback can trace them back to
        // the registry. A blend made that way is already stored when reportStitch sees it and
        // keeps its handle.
        return reportStitch(SurfaceStitcher::create_g1_stitch(s1, s2, static_cast<SurfaceEdgeType>(edge1),
                                                              static_cast<SurfaceEdgeType>(edge2), position_tolerance,
                                                              angle_tolerance, blendStoredSurfaces),
                            "G1 stitching failed", result_handle, max_deviation, surface_area);
    });
}

// Returns 0 even if single connections fail: those are left out of the count and the area, and
// their reasons are not passed on. A caller who needs every connection stitched must compare
// stitched_count with the number expected. The handles of the new surfaces are not reported
// either.
TOLVANE_API int stitch_network_connections(int network_id, int continuity, double position_tolerance,
                                           double angular_tolerance, int* stitched_count, double* total_area)
{
    return orn_internal::runGuarded("Network stitching exception", TOLVANE_JOIN_FAILED, [&] {
        if (stitched_count == nullptr || total_area == nullptr)
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Invalid output parameters for network stitching");
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_JOIN_UNKNOWN, "Invalid network handle");
        // Checked up front so that a network without topology is refused, not reported as a
        // success with nothing stitched.
        if (!network->is_topology_built())
            return fail(TOLVANE_JOIN_FAILED, "Network topology must be built before stitching");
        if (!isContinuity(continuity) || !isTolerance(position_tolerance) || !isTolerance(angular_tolerance))
            return fail(TOLVANE_JOIN_FAILED, "Continuity must be 0 to 2 and the tolerances finite and not negative");
        int count = 0;
        double area = 0.0;
        // Three results with area 2.0, a failure and area 3.5 give a count of 2 and a total of
        // 5.5. Both sums are local and go out only after the loop, so an exception midway leaves
        // the caller's values unchanged.
        for (const StitchingResult& result :
             SurfaceStitcher::stitch_network_connections(network, static_cast<ContinuityLevel>(continuity),
                                                         position_tolerance, angular_tolerance, blendStoredSurfaces))
            if (result.success) {
                // Storing puts the surface in the registry, so it outlives the list of results;
                // the handle returned is not needed here.
                keepStitch(result.stitching_surface);
                ++count;
                area += result.surface_area;
            }
        *stitched_count = count;
        *total_area = area;
        return 0;
    });
}

// Unlike in the network queries, the three arrays are required even when max_gaps is 0. The
// position of a gap in them is the gap_index that fill_gap_with_rbf expects.
TOLVANE_API int identify_surface_gaps(int network_id, double tolerance, int max_gaps, int* complexities,
                                      double* areas, int* requires_rbf)
{
    return orn_internal::runGuarded("Gap identification exception", TOLVANE_JOIN_FAILED, [&] {
        if (complexities == nullptr || areas == nullptr || requires_rbf == nullptr)
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Invalid output parameters for gap identification");
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_JOIN_UNKNOWN, "Invalid network handle");
        if (max_gaps < 0)
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Capacity must not be negative");
        if (!isTolerance(tolerance))
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "The tolerance must be finite and not negative");
        const auto gaps = SurfaceStitcher::identify_surface_gaps(network, tolerance);
        // The arrays need room for max_gaps entries; only the first n are written and n is
        // returned.
        const int n = std::min(static_cast<int>(gaps.size()), max_gaps);
        for (int k = 0; k < n; ++k) {
            complexities[k] = gaps[static_cast<std::size_t>(k)].complexity;
            areas[k] = gaps[static_cast<std::size_t>(k)].estimated_area;
            requires_rbf[k] = gaps[static_cast<std::size_t>(k)].requires_rbf ? 1 : 0;
        }
        return n;
    });
}

// The measured form refuses a null angle pointer, so a local variable takes the angle and is
// dropped.
TOLVANE_API int fill_gap_with_rbf(int network_id, int gap_index, int continuity, double tolerance,
                                  int* result_handle, double* max_deviation, double* surface_area)
{
    double ignored = 0.0;
    return fill_gap_with_rbf_measured(network_id, gap_index, continuity, tolerance, result_handle, max_deviation,
                                      surface_area, &ignored);
}

// Gaps are not remembered between calls. The index counts in a list found anew here, so it fits
// the list from identify_surface_gaps only if the tolerance is the same and the network has not
// changed in between.
TOLVANE_API int fill_gap_with_rbf_measured(int network_id, int gap_index, int continuity, double tolerance,
                                           int* result_handle, double* max_deviation, double* surface_area,
                                           double* max_normal_angle)
{
    return orn_internal::runGuarded("RBF gap filling exception", TOLVANE_JOIN_FAILED, [&] {
        if (result_handle == nullptr || max_deviation == nullptr || surface_area == nullptr ||
            max_normal_angle == nullptr)
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Invalid output parameters for RBF gap filling");
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_JOIN_UNKNOWN, "Invalid network handle");
        // Zero is refused here although identify_surface_gaps accepts it, so a list obtained with
        // tolerance 0 cannot be used for filling.
        if (!isContinuity(continuity) || !std::isfinite(tolerance) || tolerance <= 0.0)
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Continuity must be 0 to 2 and the tolerance finite and positive");
        const auto gaps = SurfaceStitcher::identify_surface_gaps(network, tolerance);
        // With three gaps the indexes 0 to 2 pass and 3 is refused; with no gaps every index is
        // refused.
        if (gap_index < 0 || gap_index >= static_cast<int>(gaps.size()))
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Invalid gap index");
        const StitchingResult fill = SurfaceStitcher::fill_gap_with_rbf(gaps[static_cast<std::size_t>(gap_index)],
                                                                        static_cast<ContinuityLevel>(continuity),
                                                                        tolerance);
        const int code = reportStitch(fill, "RBF gap filling failed", result_handle, max_deviation, surface_area);
        // Written only on success, so the angle and the three outputs of reportStitch are either
        // all set or all left alone.
        if (code == 0)
            *max_normal_angle = fill.max_normal_angle;
        return code;
    });
}

// Hands the whole workflow to the coordinator and reports totals, not handles. Any value of
// enable_gap_filling other than 0 switches the filling on.
TOLVANE_API int perform_complete_joining(int network_id, int continuity, int enable_gap_filling,
                                         double position_tolerance, double angular_tolerance,
                                         int* connections_stitched, int* gaps_filled, double* total_area)
{
    return orn_internal::runGuarded("Complete joining exception", TOLVANE_JOIN_FAILED, [&] {
        if (connections_stitched == nullptr || gaps_filled == nullptr || total_area == nullptr)
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Invalid output parameters for complete joining");
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_JOIN_UNKNOWN, "Invalid network handle");
        if (!network->is_topology_built())
            return fail(TOLVANE_JOIN_FAILED, "Network topology must be built before joining");
        if (!isContinuity(continuity) || !isTolerance(position_tolerance) || !isTolerance(angular_tolerance))
            return fail(TOLVANE_JOIN_FAILED, "Continuity must be 0 to 2 and the tolerances finite and not negative");
        NetworkStitchingCoordinator coordinator(network, blendStoredSurfaces);
        const auto joined = coordinator.perform_complete_joining(static_cast<ContinuityLevel>(continuity),
                                                                 enable_gap_filling != 0, position_tolerance,
                                                                 angular_tolerance);
        // Surfaces are stored before success is looked at. A joining that fails part of the way
        // therefore still leaves what it generated in the registry, while the three outputs stay
        // unwritten and the summary becomes the error text.
        for (const auto& surface : joined.generated_surfaces)
            keepStitch(surface);
        if (!joined.success)
            return fail(TOLVANE_JOIN_FAILED, joined.summary);
        *connections_stitched = joined.connections_stitched;
        *gaps_filled = joined.gaps_filled;
        *total_area = joined.total_stitched_area;
        return 0;
    });
}

// Needs a built topology and all four outputs. A network that is not ready is still an answer: the
// call returns 0 and is_ready is 0.
TOLVANE_API int assess_joining_readiness(int network_id, int* is_ready, int* compatible_connections,
                                         int* problematic_connections, int* gaps_requiring_rbf)
{
    return orn_internal::runGuarded("Readiness assessment exception", TOLVANE_JOIN_FAILED, [&] {
        if (is_ready == nullptr || compatible_connections == nullptr || problematic_connections == nullptr ||
            gaps_requiring_rbf == nullptr)
            return fail(TOLVANE_JOIN_BAD_ARGUMENT, "Invalid output parameters for readiness assessment");
        const auto network = findNetwork(network_id);
        if (!network)
            return fail(TOLVANE_JOIN_UNKNOWN, "Invalid network handle");
        if (!network->is_topology_built())
            return fail(TOLVANE_JOIN_FAILED, "Network topology must be built before assessment");
        // The coordinator is needed for this one report only, so a temporary serves; the report is
        // held by value and outlives it.
        const auto report = NetworkStitchingCoordinator(network, blendStoredSurfaces).assess_joining_readiness();
        *is_ready = report.is_ready ? 1 : 0;
        *compatible_connections = report.compatible_connections;
        *problematic_connections = report.problematic_connections;
        *gaps_requiring_rbf = report.gaps_requiring_rbf;
        return 0;
    });
}
