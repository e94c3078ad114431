#pragma once

#include "constraint_system/frontend/surface_constraint_manager.h"
#include "support/json.h"

#include <string>
#include <string_view>
#include <vector>

class EntityLifecycleManager;
class SafeTolvane;

// Builds a surface through the kernel (a Coons patch, a Gordon surface or an RBF N-sided patch with
// G0 boundaries) and, in the same call, constrains it to G1 or G2 against neighbouring surfaces.
// The result says which continuity was reached, so a G0 patch is never taken for the G2 one asked
// for. A creation that fails deletes every surface it made. The kernel functions are looked up in
// the loaded library just before the call; one the library lacks is reported as not available.
namespace constraint_system::frontend {

struct CreatedSurface {
    // The new surface, or 0 when the creation failed.
    int handle = 0;
    // "G0" when no constraint step ran or it failed; otherwise the level applied ("G1", "G2").
    std::string continuity_reached = "G0";
    // Why the constraint step did not reach the level asked for, or empty.
    std::string message;

    explicit operator bool() const { return handle > 0; }
};

class EnhancedSurfaceCreator {
public:
    explicit EnhancedSurfaceCreator(SafeTolvane* tolvane, EntityLifecycleManager* registry = nullptr);

    SafeTolvane* tolvane = nullptr;
    SurfaceConstraintManager constraint_manager;

    CreatedSurface create_constrained_coons_patch(const std::vector<int>& boundary_curves,
                                                  const std::vector<int>& neighbor_surfaces = {},
                                                  std::string_view continuity_level = "G2", double tolerance = 0.001,
                                                  int subdivision_level = 3);
    CreatedSurface create_constrained_gordon_surface(const std::vector<int>& u_curves,
                                                     const std::vector<int>& v_curves,
                                                     const std::vector<int>& neighbor_surfaces = {},
                                                     std::string_view continuity_level = "G2");
    CreatedSurface create_constrained_nsided_patch(const std::vector<int>& boundary_curves,
                                                   const std::vector<int>& neighbor_surfaces = {},
                                                   std::string_view continuity_level = "G2", double tolerance = 0.001,
                                                   double stiffness = 1.0);
    bool apply_constraints_to_existing_surface(int surface_handle, std::string_view surface_type,
                                               const std::vector<int>& neighbor_surfaces,
                                               std::string_view continuity_level = "G2");
    Json validate_surface_continuity(int surface_handle, const std::vector<int>& neighbor_surfaces,
                                     std::string_view required_level = "G2");

    // The kernel's result (a handle, or its negative code); 0 when the function cannot be called.
    int _create_base_coons_patch(const std::vector<int>& boundary_curves, double tolerance, int subdivision_level);
    // U curves sit at evenly spaced v parameters and V curves at evenly spaced u parameters.
    int _create_enhanced_gordon_surface(const std::vector<int>& u_curves, const std::vector<int>& v_curves);
    int _create_base_nsided_patch(const std::vector<int>& boundary_curves, double tolerance, double stiffness);
    // Through the binding's curve and surface queries; false (logged) when they cannot be asked.
    bool _curve_exists(int curve_handle);
    bool _surface_exists(int surface_handle);

private:
    struct Creation;
    CreatedSurface create(const Creation& creation, const std::vector<int>& neighbor_surfaces,
                          std::string_view continuity_level);
};

} // namespace constraint_system::frontend
