// Gordon surfaces through networks of registered curves.

#include "construction/gordon_surface.h"
#include "interface/construction/curve_family.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"

#include <memory>
#include <vector>

using orn::geometry::BasicGordonSurface;
using orn_internal::fail;
using orn_internal::runGuarded;

TOLVANE_API int create_basic_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves, int* v_curves,
                                            double* u_parameters, double* v_parameters)
{
    return runGuarded("create_basic_gordon_surface", -4, [&] {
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
        auto surface = std::make_shared<BasicGordonSurface>(u, v, 1e-6);
        if (!surface->isValid())
            return fail(-4, "Failed to create valid Gordon surface");
        return orn_internal::storeSurface(std::move(surface));
    });
}
