// Rational surfaces from a caller's net, weights and knots: what a saved NURBS surface needs to
// come back exactly as it was.

#include "foundation/rational_weights.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/nurbs_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

using orn::geometry::NurbsSurface;
using orn_internal::fail;
using orn_internal::GridLayout;
using orn_internal::runGuarded;

namespace {

// Equal neighbours pass, which repeated knots need. NaN compares false both ways and could slip
// through, so knotsFit tests for finite values first.
bool nonDecreasing(const double* values, int count) { return std::is_sorted(values, values + count); }

bool knotsFit(const double* knots, int knotCount, int controlCount, int degree)
{
    // The order matters: once the count matches, knotCount - degree - 1 equals controlCount and
    // both indices in the last test are in range. With 4 control points and degree 3, 8 knots are
    // needed, and 0 0 0 0 1 1 1 1 gives the range from knots[3] = 0 to knots[4] = 1. Knots that
    // are all equal leave an empty range and are refused.
    return std::int64_t(knotCount) == std::int64_t(controlCount) + degree + 1 &&
           orn_internal::finiteValues(knots, knotCount) && nonDecreasing(knots, knotCount) &&
           knots[degree] < knots[knotCount - degree - 1];
}

} // namespace

TOLVANE_API int create_surface_nurbs(const double* control_points, int nu, int nv, const double* weights,
                                     const double* u_knots, int u_knot_count, const double* v_knots,
                                     int v_knot_count, int u_degree, int v_degree)
{
    return runGuarded("create_surface_nurbs", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (control_points == nullptr || weights == nullptr || u_knots == nullptr || v_knots == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "create_surface_nurbs: missing array");
        // These tests come before any array is read, because the counts decide how far the later
        // checks reach into the caller's memory.
        if (nu < 2 || nv < 2 || u_degree < 1 || v_degree < 1 || u_degree >= nu || v_degree >= nv ||
            !orn_internal::gridFitsInterface(nu, nv))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "create_surface_nurbs: counts and degrees do not fit");
        if (!knotsFit(u_knots, u_knot_count, nu, u_degree) || !knotsFit(v_knots, v_knot_count, nv, v_degree))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "create_surface_nurbs: knot vectors do not fit the counts and degrees");
        const std::int64_t count = std::int64_t(nu) * nv;
        if (!orn_internal::finiteValues(control_points, 3 * count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "create_surface_nurbs: control points must be finite");
        // Weights are tested twice so that a zero, negative or non-finite one gets its own
        // message, while one merely outside the usable range gets the range text.
        if (!std::all_of(weights, weights + count, [](double w) { return w > 0.0 && std::isfinite(w); }))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "create_surface_nurbs: weights must be finite and greater than 0");
        if (!std::all_of(weights, weights + count, orn::foundation::usableWeight))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string("create_surface_nurbs: ") + orn::foundation::kWeightRangeText);

        std::vector<std::vector<double>> weightNet(static_cast<std::size_t>(nu));
        // Row i holds the nv weights along V: with nv = 4, row 1 takes weights 4 to 7. This must
        // match the VIndexFastest layout of the points, or weights would be paired with the wrong
        // points.
        for (int i = 0; i < nu; ++i)
            weightNet[i].assign(weights + std::int64_t(i) * nv, weights + std::int64_t(i + 1) * nv);
        auto surface = std::make_unique<NurbsSurface>(
            orn_internal::readControlGrid(control_points, nu, nv, GridLayout::VIndexFastest), weightNet,
            std::vector<double>(u_knots, u_knots + u_knot_count), std::vector<double>(v_knots, v_knots + v_knot_count),
            u_degree, v_degree);
        // Tested before storing, so a surface that fails is destroyed with its unique_ptr and
        // never receives a handle.
        if (!surface->isValid())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "create_surface_nurbs: the surface is not valid");
        return orn_internal::storeSurface(std::move(surface));
    });
}
