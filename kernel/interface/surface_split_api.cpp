// Cutting a stored spline surface in two at a parameter, exactly, by knot insertion.

#include "foundation/debug_output.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

using orn::geometry::BezierSurface;
using orn::geometry::BSplineSurface;
using orn::geometry::NurbsSurface;
using orn::geometry::ParameterDomain;
using orn::geometry::Surface;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

using Halves = std::pair<std::unique_ptr<Surface>, std::unique_ptr<Surface>>;

// A Bézier patch lives on the unit square; the same polynomial piece over [u0, u1] × [v0, v1]
// keeps its parameter values as a B-spline surface with single-span clamped knots.
std::unique_ptr<Surface> bezierPieceOver(const BezierSurface& piece, double u0, double u1, double v0, double v1)
{
    const auto clamped = [](int degree, double start, double end) {
        std::vector<double> knots(static_cast<std::size_t>(degree + 1), start);
        // Growing the vector keeps the degree + 1 copies of start and appends as many of end:
        // degree 2 over [0, 0.5] gives 0, 0, 0, 0.5, 0.5, 0.5.
        knots.resize(2 * static_cast<std::size_t>(degree + 1), end);
        return knots;
    };
    // The control points carry over unchanged, because stretching the parameter interval linearly
    // does not alter the shape.
    return std::make_unique<BSplineSurface>(piece.getControlPoints(), clamped(piece.getUDegree(), u0, u1),
                                            clamped(piece.getVDegree(), v0, v1), piece.getUDegree(),
                                            piece.getVDegree());
}

// The two halves at the fraction s in (0, 1) of the domain in one direction, each keeping the
// source's orientation and parameter values; empty pointers for a surface that is not a spline.
Halves splitSpline(const Surface& surface, double s, bool uDirection)
{
    const ParameterDomain d = surface.getParameterDomain();
    // Two forms of the same place: s is the fraction, t the value in the surface's own domain. The
    // B-spline and NURBS branches cut at t, while Bézier subdivision works on the unit square and
    // takes s.
    const double t = uDirection ? orn_internal::lerpParameter(d.uMin, d.uMax, s)
                                : orn_internal::lerpParameter(d.vMin, d.vMax, s);
    if (const auto* bspline = dynamic_cast<const BSplineSurface*>(&surface)) {
        auto halves = uDirection ? bspline->splitU(t) : bspline->splitV(t);
        return {std::move(halves.first), std::move(halves.second)};
    }
    if (const auto* bezier = dynamic_cast<const BezierSurface*>(&surface)) {
        auto halves = uDirection ? bezier->subdivideU(s) : bezier->subdivideV(s);
        // bezierPieceOver takes references, so a missing piece has to be caught before the
        // dereferences below.
        if (!halves.first || !halves.second)
            return {};
        // The first piece ends at t and the second starts there, so together they cover the
        // source's domain. Both halves of a Bézier surface are thus stored as B-spline surfaces.
        return uDirection ? Halves{bezierPieceOver(*halves.first, d.uMin, t, d.vMin, d.vMax),
                                   bezierPieceOver(*halves.second, t, d.uMax, d.vMin, d.vMax)}
                          : Halves{bezierPieceOver(*halves.first, d.uMin, d.uMax, d.vMin, t),
                                   bezierPieceOver(*halves.second, d.uMin, d.uMax, t, d.vMax)};
    }
    if (dynamic_cast<const NurbsSurface*>(&surface) != nullptr) {
        // trim takes the low corner and then the high corner (u, v, u, v), not the order of the
        // ParameterDomain fields.
        return uDirection ? Halves{surface.trim(d.uMin, d.vMin, t, d.vMax), surface.trim(t, d.vMin, d.uMax, d.vMax)}
                          : Halves{surface.trim(d.uMin, d.vMin, d.uMax, t), surface.trim(d.uMin, t, d.uMax, d.vMax)};
    }
    return {};
}

// Stores two new surfaces and returns 2, their number; the source is only read and keeps its
// handle. The parameter is a fraction of the domain, not a value in it.
int splitSurface(int handle, double parameter, int* first_handle, int* second_handle, bool uDirection)
{
    const char* letter = uDirection ? "U" : "V";
    return runGuarded(uDirection ? "split_surface_at_u" : "split_surface_at_v", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugPrintf("🔧 SSSSSS Native: split_surface_at_%s called with handle=%d, %s_parameter=%f\n",
                                     uDirection ? "u" : "v", handle, uDirection ? "u" : "v", parameter);
        const Surface* surface = orn_internal::findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (first_handle == nullptr || second_handle == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output surface handles");
        // The negated range test also refuses NaN, for which both comparisons are false.
        if (!(parameter >= 0.0 && parameter <= 1.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string(letter) + " parameter must be between 0.0 and 1.0");
        if (parameter == 0.0 || parameter == 1.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string(letter) + " parameter must lie strictly inside (0, 1): a split at the "
                                                   "boundary leaves an empty half");
        auto [first, second] = splitSpline(*surface, parameter, uDirection);
        // Two missing halves stand for an unsupported kind, a single missing one for a cut that
        // failed.
        if (!first && !second)
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Surface splitting only supported for B-spline, NURBS and Bezier surfaces");
        if (!first || !second)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "The surface could not be split at this parameter");
        // Both halves are known to exist before either is stored, so a failed cut leaves no lone
        // half in the registry. The outputs are written after both stores.
        const int a = orn_internal::storeSurface(std::move(first));
        const int b = orn_internal::storeSurface(std::move(second));
        *first_handle = a;
        *second_handle = b;
        orn::foundation::debugPrintf("✅ Native: split_surface_at_%s SUCCESS - created %d and %d\n",
                                     uDirection ? "u" : "v", a, b);
        return 2;
    });
}

} // namespace

// The left half covers the lower u values, from the start of the domain to the cut.
TOLVANE_API int split_surface_at_u(int handle, double u_parameter, int* left_handle, int* right_handle)
{
    return splitSurface(handle, u_parameter, left_handle, right_handle, true);
}

// The bottom half covers the lower v values, the top half those from the cut upward.
TOLVANE_API int split_surface_at_v(int handle, double v_parameter, int* bottom_handle, int* top_handle)
{
    return splitSurface(handle, v_parameter, bottom_handle, top_handle, false);
}
