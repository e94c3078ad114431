// The RBF N-sided road of HRBF surfaces. It needs the kernel's point-normal RBF function, which
// the kernel does not export yet: the road says so and makes nothing.
#include "binding/safe_tolvane.h"

#include "core/debug_config.h"

int SafeTolvane::_create_hrbf_via_rbf_nsided(const PointList& /*fit_points*/,
                                              const std::vector<NormalConstraint>& /*g1_normal_constraints*/)
{
    debug_config::debug_print("geometry", "📍 Using RBF N-sided HRBF infrastructure as fallback...");
    debug_config::debug_error("surface",
                              "Fallback function 'create_rbf_surface_with_point_normal_constraints' not available");
    return 0;
}
