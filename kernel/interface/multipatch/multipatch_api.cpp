// G2 multi-patch surfaces through the flat interface. They live in a table of their own; their
// numbers come from the surface counter, skipping any number either table holds.

#include "curves/curve.h"
#include "foundation/debug_output.h"
#include "foundation/model_size.h"
#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry.h"
#include "interface/tolvane.h"
#include "multipatch/network_topology.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using tolvane::g2_system::CurveMap;
using tolvane::g2_system::CurveNetwork;
using tolvane::g2_system::CurveNetworkNode;
using tolvane::g2_system::MultiPatchSurface;

namespace orn_internal {

std::map<int, std::shared_ptr<const MultiPatchSurface>>& multiPatchSurfaces()
{
    static std::map<int, std::shared_ptr<const MultiPatchSurface>> surfaces;
    return surfaces;
}

std::shared_ptr<const MultiPatchSurface> findMultiPatchSurface(int handle)
{
    const auto found = multiPatchSurfaces().find(handle);
    return found == multiPatchSurfaces().end() ? nullptr : found->second;
}

int storeMultiPatchSurface(std::shared_ptr<const MultiPatchSurface> surface)
{
    int handle = 0;
    do
        handle = takeHandle(getNextSurfaceId(), getSurfaceRegistry());
    while (multiPatchSurfaces().count(handle) != 0);
    multiPatchSurfaces()[handle] = std::move(surface);
    return handle;
}

} // namespace orn_internal

namespace {

using orn_internal::multiPatchSurfaces;

// Runs a body under the kernel lock; an exception is printed after `prefix` and gives -1.
// A surface that cannot be built is reported with its own prefix.
template <typename Body>
int guarded(const char* prefix, Body&& body) noexcept
{
    return orn_internal::runGuarded("Multi-patch surface", TOLVANE_ERROR_INVALID_ARGUMENT, [&]() -> int {
        try {
            return body();
        } catch (const std::exception& error) {
            std::cerr << prefix << error.what() << '\n';
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        }
    });
}

// Refusals of malformed input reach the caller as "Error creating multi-patch surface: ...".
[[noreturn]] void refuse(const std::string& reason)
{
    throw std::invalid_argument(reason);
}

// A curve end given at `at` on a curve `length` long, whose place rounds its points by `rounding`.
struct GivenEnd {
    Eigen::Vector3d at;
    double length;
    double rounding;
};

// The most any curve whose end was given turns when its end is taken to `node`: a curve moved by
// a miss turns by about the miss over its length (see take_ends_to_nodes).
double largestTurn(const std::vector<GivenEnd>& given, const Eigen::Vector3d& node)
{
    double largest = 0.0;
    for (const GivenEnd& end : given)
        largest = std::max(largest, (end.at - node).norm() / end.length);
    return largest;
}

// Where a node stands of the points its curve ends were given at, all within `tolerance` of the
// first. Where some of them coincide (to the rounding of their curves' places, below which no
// curve is moved), at the one of them that turns its curves least, of those alike to a hundredth
// the one where most coincide, so that exact curves stay exact: a short curve keeps its end and
// the long ones come to it (at the point most ends shared, a short line was tilted by 0.9 of the
// tolerance over its length 1e-2, 2e-4 rad, and kinked where its face runs straight on). Where
// none coincide, at the point that sums the squares of their turns least, each within the
// tolerance of it: at the first end given, a saddle grid's line taken there lay kinked sideways
// 2.1e-6 rad at its middle node, and the grid 6.25e-5 off the saddle.
Eigen::Vector3d nodePosition(const std::vector<GivenEnd>& given, double tolerance)
{
    constexpr double kAlikeTurns = 1.01;
    const auto coinciding = [&](const GivenEnd& here) {
        return std::count_if(given.begin(), given.end(), [&](const GivenEnd& end) {
            return (end.at - here.at).norm() <= std::max(end.rounding, here.rounding);
        });
    };
    const GivenEnd* chosen = &given.front();
    for (const GivenEnd& end : given) {
        const double turn = largestTurn(given, end.at), chosen_turn = largestTurn(given, chosen->at);
        if (turn * kAlikeTurns < chosen_turn ||
            (turn < chosen_turn * kAlikeTurns && coinciding(end) > coinciding(*chosen)))
            chosen = &end;
    }
    if (std::any_of(given.begin(), given.end(), [&](const GivenEnd& end) { return coinciding(end) > 1; }))
        return chosen->at;
    Eigen::Vector3d sum = Eigen::Vector3d::Zero();
    double weights = 0.0;
    for (const GivenEnd& end : given) {
        const double weight = 1.0 / (end.length * end.length);
        sum += weight * end.at;
        weights += weight;
    }
    const Eigen::Vector3d centre = sum / weights;
    const bool holds = std::all_of(given.begin(), given.end(),
                                   [&](const GivenEnd& end) { return (end.at - centre).norm() <= tolerance; });
    return holds && centre.allFinite() ? centre : chosen->at;
}

// The network of the arrays, checked: node positions from the curves' first and last points, which
// every curve must actually reach; positions given twice for one node must agree.
CurveNetwork networkFromArrays(const int* curve_ids, int num_curves, const double* points, const int* point_counts,
                               const int* endpoints, const CurveMap& curves)
{
    std::vector<const orn::geometry::Curve*> geometry;
    for (int i = 0; i < num_curves; ++i)
        geometry.push_back(curves.at(curve_ids[i]).get());
    const double tolerance = tolvane::g2_system::network_topology::joint_tolerance(geometry);
    std::map<int, std::vector<GivenEnd>> given;
    long offset = 0;
    for (int i = 0; i < num_curves; ++i) {
        if (endpoints[2 * i] == endpoints[2 * i + 1])
            refuse("curve " + std::to_string(curve_ids[i]) + " starts and ends at node " +
                   std::to_string(endpoints[2 * i]));
        if (point_counts[i] < 1)
            refuse("curve " + std::to_string(curve_ids[i]) + " has a point count of " +
                   std::to_string(point_counts[i]));
        const double* first = points + 3 * offset;
        const double* last = points + 3 * (offset + point_counts[i] - 1);
        if (!orn_internal::allFinite(first, 3) || !orn_internal::allFinite(last, 3))
            refuse("curve " + std::to_string(curve_ids[i]) + " has a point that is not finite");
        offset += point_counts[i];
        for (const auto& [node, at] : {std::pair{endpoints[2 * i], first}, std::pair{endpoints[2 * i + 1], last}}) {
            const Eigen::Vector3d position(at[0], at[1], at[2]);
            std::vector<GivenEnd>& ends = given[node];
            const double apart = ends.empty() ? 0.0 : (ends.front().at - position).norm();
            if (!(apart <= tolerance))
                refuse("node " + std::to_string(node) + " is given two positions, apart" +
                       tolvane::g2_system::network_topology::missed_joint(apart, tolerance));
            const orn::geometry::Curve& curve = *geometry[static_cast<std::size_t>(i)];
            ends.push_back(
                {position, curve.getTotalLength(), orn::foundation::coordinateRounding(curve.getBoundingBox())});
        }
    }
    CurveNetwork network;
    for (const auto& [id, ends] : given) {
        CurveNetworkNode node;
        node.id = id;
        node.position = nodePosition(ends, tolerance);
        network.add_node(node);
    }
    for (int i = 0; i < num_curves; ++i)
        network.add_curve(curve_ids[i], endpoints[2 * i], endpoints[2 * i + 1]);
    tolvane::g2_system::network_topology::check_network(network, curves);
    return network;
}

} // namespace

TOLVANE_API int create_g2_multi_patch_surface(const int* curve_ids, int num_curves, const double* points,
                                              const int* point_counts, const int* endpoints, int* out_surface)
{
    return guarded("Error creating multi-patch surface: ", [&] {
        if (curve_ids == nullptr || points == nullptr || point_counts == nullptr || endpoints == nullptr ||
            out_surface == nullptr)
            refuse("a null array or output");
        if (num_curves <= 0)
            refuse("a curve count of " + std::to_string(num_curves));
        CurveMap curves;
        std::string missing;
        for (int i = 0; i < num_curves; ++i) {
            const auto found = orn_internal::getCurveRegistry().find(curve_ids[i]);
            if (found == orn_internal::getCurveRegistry().end())
                missing += std::to_string(curve_ids[i]) + " ";
            else if (!curves.emplace(curve_ids[i], found->second).second)
                refuse("curve " + std::to_string(curve_ids[i]) + " is listed twice");
        }
        if (!missing.empty()) {
            missing.pop_back();
            refuse("no curve is stored under " + missing);
        }
        const auto surface = std::make_shared<const MultiPatchSurface>(
            networkFromArrays(curve_ids, num_curves, points, point_counts, endpoints, curves), curves);
        if (!surface->is_valid()) {
            std::cerr << "Multi-patch surface creation failed: " << surface->error_message() << '\n';
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        }
        const int handle = orn_internal::storeMultiPatchSurface(surface);
        *out_surface = handle;
        orn::foundation::debugLog() << "Created G² multi-patch surface with " << surface->num_patches()
                                    << " patches (ID: " << handle << ")\n";
        return 0;
    });
}

TOLVANE_API int evaluate_g2_multi_patch_surface(int surface, int face, double u, double v, double* out_point)
{
    return guarded("Error evaluating multi-patch surface: ", [&] {
        const auto found = orn_internal::findMultiPatchSurface(surface);
        if (found == nullptr) {
            std::cerr << "Multi-patch surface not found: " << surface << '\n';
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        }
        if (out_point == nullptr)
            throw std::invalid_argument("a null output");
        if (!(u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0))
            throw std::invalid_argument("patch parameters outside [0, 1]");
        const Eigen::Vector3d point = found->evaluate(face, u, v);
        orn_internal::vectorToArray(point, out_point);
        return 0;
    });
}

TOLVANE_API int get_g2_multi_patch_info(int surface, int* out_patches, int* out_faces)
{
    return guarded("Error getting multi-patch info: ", [&] {
        const auto found = orn_internal::findMultiPatchSurface(surface);
        if (found == nullptr)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        if (out_patches == nullptr || out_faces == nullptr)
            throw std::invalid_argument("a null output");
        *out_patches = found->num_patches();
        *out_faces = found->num_faces();
        return 0;
    });
}

TOLVANE_API int tessellate_g2_multi_patch_surface(int surface, int resolution, double** out_vertices,
                                                  int* out_vertex_count, int** out_triangles,
                                                  int* out_triangle_count)
{
    return guarded("Error tessellating multi-patch surface: ", [&] {
        const auto found = orn_internal::findMultiPatchSurface(surface);
        if (found == nullptr)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        if (out_vertices == nullptr || out_vertex_count == nullptr || out_triangles == nullptr ||
            out_triangle_count == nullptr)
            throw std::invalid_argument("a null output");
        if (resolution == 1 || resolution > 1000)
            throw std::invalid_argument("a resolution of " + std::to_string(resolution) +
                                        " (2 to 1000, or 0 or less for none)");
        if (resolution <= 0) {
            *out_vertices = nullptr;
            *out_triangles = nullptr;
            *out_vertex_count = 0;
            *out_triangle_count = 0;
            return 0;
        }
        const auto mesh = found->tessellate(resolution);
        // Both arrays are filled before either is handed out, so a failure hands out nothing.
        auto vertices = std::make_unique<double[]>(3 * mesh.vertices.size());
        auto triangles = std::make_unique<int[]>(3 * mesh.triangles.size());
        for (std::size_t k = 0; k < mesh.vertices.size(); ++k)
            orn_internal::vectorToArray(mesh.vertices[k], vertices.get() + 3 * k);
        for (std::size_t k = 0; k < mesh.triangles.size(); ++k)
            for (std::size_t c = 0; c < 3; ++c)
                triangles[3 * k + c] = mesh.triangles[k][c];
        *out_vertex_count = static_cast<int>(mesh.vertices.size());
        *out_triangle_count = static_cast<int>(mesh.triangles.size());
        *out_vertices = vertices.release();
        *out_triangles = triangles.release();
        return 0;
    });
}

TOLVANE_API void free_g2_multi_patch_tessellation(double* vertices, int* triangles)
{
    delete[] vertices;
    delete[] triangles;
}

TOLVANE_API int delete_g2_multi_patch_surface(int surface)
{
    return guarded("Error deleting multi-patch surface: ", [&] {
        if (multiPatchSurfaces().erase(surface) == 0)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        orn::foundation::debugLog() << "Deleted multi-patch surface: " << surface << '\n';
        return 0;
    });
}
