// Surface edges for joining through the flat interface.

#include "analysis/surface_edge.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <cmath>
#include <memory>
#include <vector>

using orn::surface_joining::EdgeAnalyzer;
using orn::surface_joining::SurfaceEdgeType;
using orn_internal::fail;

namespace {

// Shared ownership of the stored surface, so an edge outlives a deletion of its handle.
std::shared_ptr<orn::geometry::Surface> sharedSurface(int handle)
{
    // The lookup only reads the registry. A handle that isn't stored gives a null pointer rather
    // than an error, so each caller must test the result and choose its own message.
    const auto& registry = orn_internal::getSurfaceRegistry();
    const auto found = registry.find(handle);
    return found == registry.end() ? nullptr : found->second;
}

// This must run before an int is cast to SurfaceEdgeType, since the casts below do no range check
// of their own. 0 and 3 pass; -1 and 4 are refused.
bool isEdgeType(int type) { return type >= 0 && type <= 3; }

// NaN and infinity both fail isfinite, so a caller can't switch a limit off by passing infinity.
// Zero is accepted.
bool finiteTolerances(double position, double angle)
{
    return std::isfinite(position) && std::isfinite(angle) && position >= 0.0 && angle >= 0.0;
}

} // namespace

TOLVANE_API int extract_surface_edge(int surface_handle, int edge_type, int num_samples, double* points,
                                     double* tangents, double* normals)
{
    // The return statements inside the lambda leave only the lambda; its value goes back through
    // runGuarded. TOLVANE_EDGE_NOT_SAMPLED is the code handed over for the guard to use.
    return orn_internal::runGuarded("Edge extraction", TOLVANE_EDGE_NOT_SAMPLED, [&] {
        if (!isEdgeType(edge_type))
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Edge type must be 0=u_min, 1=u_max, 2=v_min, 3=v_max");
        if (num_samples < 2)
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Sample count must be at least 2");
        if (points == nullptr || tangents == nullptr || normals == nullptr)
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Output arrays must be given");
        // The local shared pointer keeps the surface alive while its edge is sampled.
        auto surface = sharedSurface(surface_handle);
        if (!surface)
            return fail(TOLVANE_EDGE_UNKNOWN_SURFACE, "Invalid surface handle for edge extraction");
        const auto edge =
            EdgeAnalyzer::create_sampled_edge(surface, static_cast<SurfaceEdgeType>(edge_type), num_samples);
        if (!edge)
            return fail(TOLVANE_EDGE_NOT_SAMPLED, "Failed to create and sample surface edge");
        // Coordinates are packed per sample: component c of sample k lands at 3 * k + c, so y of
        // sample 2 is at index 7, and 10 samples fill 30 doubles per array. The loop relies on the
        // edge holding num_samples entries in each of its three lists.
        for (int k = 0; k < num_samples; ++k)
            for (int c = 0; c < 3; ++c) {
                points[3 * k + c] = edge->points[k].asVector()[c];
                tangents[3 * k + c] = edge->tangents[k].asVector()[c];
                normals[3 * k + c] = edge->normals[k].asVector()[c];
            }
        // Success is 0 here, not the number of samples written.
        return 0;
    });
}

TOLVANE_API int analyze_edge_compatibility(int surface1, int surface2, int edge1, int edge2,
                                           double position_tolerance, double angle_tolerance, double* max_gap,
                                           double* max_angle, double* compatibility_score)
{
    return orn_internal::runGuarded("Edge compatibility analysis", TOLVANE_EDGE_NOT_SAMPLED, [&] {
        if (!isEdgeType(edge1) || !isEdgeType(edge2))
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Edge types must be 0-3");
        if (!finiteTolerances(position_tolerance, angle_tolerance))
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Tolerances must be finite and not negative");
        if (max_gap == nullptr || max_angle == nullptr || compatibility_score == nullptr)
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Output pointers must be given");
        auto s1 = sharedSurface(surface1);
        auto s2 = sharedSurface(surface2);
        // Both handles are resolved before any sampling, so one unknown handle ends the call with
        // the three outputs untouched.
        if (!s1 || !s2)
            return fail(TOLVANE_EDGE_UNKNOWN_SURFACE, "Invalid surface handle(s) for edge compatibility analysis");
        // Both edges need the same count because their samples are compared in pairs.
        constexpr int kSamples = 10;
        const auto e1 = EdgeAnalyzer::create_sampled_edge(s1, static_cast<SurfaceEdgeType>(edge1), kSamples);
        const auto e2 = EdgeAnalyzer::create_sampled_edge(s2, static_cast<SurfaceEdgeType>(edge2), kSamples);
        if (!e1 || !e2)
            return fail(TOLVANE_EDGE_NOT_SAMPLED, "Failed to create and sample surface edges");
        // The measures are written for incompatible edges too: a gap of 0.02 against a tolerance
        // of 0.01 returns 0, yet max_gap still receives 0.02.
        const auto result = EdgeAnalyzer::analyze_edge_compatibility(*e1, *e2, position_tolerance, angle_tolerance);
        *max_gap = result.max_gap;
        *max_angle = result.max_angle;
        *compatibility_score = result.compatibility_score;
        // Refusals are negative, so callers must compare with 1; testing for non-zero would take
        // an error for a match.
        return result.is_compatible ? 1 : 0;
    });
}

TOLVANE_API int find_compatible_edges(int* surface_handles, int num_surfaces, double position_tolerance,
                                      double angle_tolerance, int max_matches, int* surface1_handles,
                                      int* surface2_handles, int* edge1_types, int* edge2_types, double* scores)
{
    return orn_internal::runGuarded("Compatible edge search", TOLVANE_EDGE_NOT_SAMPLED, [&] {
        if (surface_handles == nullptr || num_surfaces < 2)
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Need at least 2 surfaces for edge compatibility search");
        if (max_matches <= 0)
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Max matches must be positive");
        if (!finiteTolerances(position_tolerance, angle_tolerance))
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Tolerances must be finite and not negative");
        if (surface1_handles == nullptr || surface2_handles == nullptr || edge1_types == nullptr ||
            edge2_types == nullptr || scores == nullptr)
            return fail(TOLVANE_EDGE_BAD_ARGUMENT, "Output arrays must be given");
        // This list keeps the order of surface_handles, which lets the indices in each match be
        // turned back into handles below.
        std::vector<std::shared_ptr<orn::geometry::Surface>> surfaces;
        for (int i = 0; i < num_surfaces; ++i) {
            surfaces.push_back(sharedSurface(surface_handles[i]));
            // One unknown handle refuses the whole search, before any output array is written.
            if (!surfaces.back())
                return fail(TOLVANE_EDGE_UNKNOWN_SURFACE, "Invalid surface handle in input array");
        }
        const auto matches = EdgeAnalyzer::find_compatible_edges(surfaces, position_tolerance, angle_tolerance);
        // With 7 matches and max_matches 5, the first 5 are written and 5 is returned. A result
        // equal to max_matches may therefore mean that more pairs exist.
        const int n = std::min(static_cast<int>(matches.size()), max_matches);
        for (int k = 0; k < n; ++k) {
            // Matches carry positions in the list, not handles. For handles 12, 40, 7, a match of
            // positions 0 and 2 is reported as 12 and 7.
            surface1_handles[k] = surface_handles[matches[k].surface1_index];
            surface2_handles[k] = surface_handles[matches[k].surface2_index];
            edge1_types[k] = matches[k].edge1;
            edge2_types[k] = matches[k].edge2;
            scores[k] = matches[k].compatibility_score;
        }
        // Zero is a valid result meaning no compatible pair; entries from n onwards are left as
        // the caller had them.
        return n;
    });
}
