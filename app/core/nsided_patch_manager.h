#pragma once

#include "support/json.h"

#include <Eigen/Core>

#include <optional>
#include <string>
#include <vector>

class SafeTolvane;
class VellaroApplication;

// Fills a hole bounded by a closed loop of three or more curves with patches that meet at one
// interior centre, in four phases: the loop is ordered and checked to close (1), the centre is
// found (2), the hole is decomposed by a strategy (3) and the patches are described for the
// registry (4). Every geometric step is the kernel's, through the binding; the manager registers
// nothing and leaves no surface behind when it fails.
class NSidedPatchManager {
public:
    NSidedPatchManager(SafeTolvane* kernel, VellaroApplication* cad_app);
    virtual ~NSidedPatchManager() = default;

    // Parameters: "boundary_curves" (curve handles, at least 3), "strategy" ("adaptive",
    // "triangular" or "quad_dominant"; "adaptive" when absent), "center_method" ("Geometric
    // Centroid" or "Energy Minimization"), "optimization_iterations" (energy path, 50 when
    // absent), "boundary_tolerance" (the largest corner gap allowed, 0.001 when absent) and
    // "boundary_continuity" (handed to the kernel, 1 when absent). On success the result holds
    // "success", "patches" (one record per patch with "handle", "entity_type", "surface_type",
    // "name", "patch_index", "total_patches"), "center_point", "strategy_used" (what was built),
    // "boundary_curves" (the loop order used), "boundary_validation", "patch_count" and
    // "quality_metrics"; on failure "success" false, "error" and an empty "patches".
    virtual Json create_nsided_patch_network(const Json& params);

    // The kernel's classification of the hole with the measured loop check under
    // "boundary_validation"; no value with fewer than 3 curves or when the kernel cannot judge.
    std::optional<Json> analyze_hole_geometry(const std::vector<int>& boundary_curves, double tolerance = 0.001);

    SafeTolvane* kernel;
    VellaroApplication* cad_app;

private:
    // The first parameter problem, or no value.
    static std::optional<std::string> parameter_problem(const Json& params);
    std::optional<Eigen::Vector3d> center_point(const std::vector<int>& boundary_curves, const Json& params,
                                                std::string& failure);
    // The strategy that will be built for the request: "triangular" or "quad_dominant".
    std::string resolved_strategy(const std::string& requested, const std::vector<int>& boundary_curves);
    std::vector<int> build_patches(const std::string& strategy, const std::vector<int>& boundary_curves,
                                   const Eigen::Vector3d& center, int continuity);
    static Json patch_records(const std::vector<int>& patch_handles);
};
