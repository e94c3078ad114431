// Gordon surfaces through networks of registered curves.

#include "construction/advanced_gordon_surface.h"
#include "interface/construction/curve_family.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <cmath>
#include <memory>
#include <vector>

using orn::geometry::AdvancedGordonSurface;
using orn::geometry::BasicGordonSurface;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// The Gordon surface of the given class over copies of the registered curves.
template <typename GordonSurface>
int createGordon(const char* operation, int num_u_curves, int num_v_curves, const int* u_curves, const int* v_curves,
                 const double* u_parameters, const double* v_parameters)
{
    return runGuarded(operation, -4, [&] {
        if (num_u_curves < 2 || num_v_curves < 2)
            return fail(-1, "Gordon surface requires at least 2 curves in each direction");
        if (u_curves == nullptr || v_curves == nullptr || u_parameters == nullptr || v_parameters == nullptr)
            return fail(-1, "Null pointer in Gordon surface parameters");
        if (!orn_internal::finiteValues(u_parameters, num_u_curves) ||
            !orn_internal::finiteValues(v_parameters, num_v_curves))
            return fail(-1, "Gordon surface parameters must be finite numbers");
        auto u = orn_internal::copyRegisteredCurves(u_curves, num_u_curves, "U-curve");
        if (u.empty())
            return -3;
        auto v = orn_internal::copyRegisteredCurves(v_curves, num_v_curves, "V-curve");
        if (v.empty())
            return -3;
        auto surface = std::make_shared<GordonSurface>(u, v, 1e-6);
        if (!surface->isValid())
            return fail(-4, "Failed to create valid Gordon surface");
        return orn_internal::storeSurface(std::move(surface));
    });
}

} // namespace

TOLVANE_API int create_basic_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves, int* v_curves,
                                            double* u_parameters, double* v_parameters)
{
    return createGordon<BasicGordonSurface>("create_basic_gordon_surface", num_u_curves, num_v_curves, u_curves,
                                            v_curves, u_parameters, v_parameters);
}

TOLVANE_API int create_advanced_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves, int* v_curves,
                                               double* u_parameters, double* v_parameters)
{
    return createGordon<AdvancedGordonSurface>("create_advanced_gordon_surface", num_u_curves, num_v_curves,
                                               u_curves, v_curves, u_parameters, v_parameters);
}

TOLVANE_API int add_g2_curvature_constraint(int surface_handle, int boundary, double parameter,
                                            double target_curvature, double weight)
{
    return runGuarded("add_g2_curvature_constraint", -1, [&] {
        if (orn_internal::findSurface(surface_handle) == nullptr)
            return fail(-1, "Invalid surface handle");
        auto* surface = orn_internal::getSurfaceAs<AdvancedGordonSurface>(surface_handle);
        if (surface == nullptr)
            return fail(-1, "Surface is not an Advanced Gordon surface");
        if (boundary < 0 || boundary > 3)
            return fail(-2, "Invalid boundary type");
        if (!std::isfinite(target_curvature) || !std::isfinite(weight))
            return fail(-2, "Curvature target and weight must be finite numbers");
        surface->addG2Constraint(static_cast<orn::geometry::BoundaryType>(boundary), target_curvature, weight);
        return 0;
    });
}

TOLVANE_API int get_gordon_constraint_quality(int surface_handle, double* max_violation, double* average_violation,
                                              int* constraints_met)
{
    return runGuarded("get_gordon_constraint_quality", -1, [&] {
        const auto* surface = orn_internal::getSurfaceAs<AdvancedGordonSurface>(surface_handle);
        if (surface == nullptr)
            return fail(-1, "Surface " + std::to_string(surface_handle) + " is not an Advanced Gordon surface");
        const auto m = surface->computeQualityMetrics();
        orn_internal::writeIfGiven(max_violation, m.max_constraint_violation);
        orn_internal::writeIfGiven(average_violation, m.average_constraint_violation);
        orn_internal::writeIfGiven(constraints_met, m.constraints_met ? 1 : 0);
        return 0;
    });
}
