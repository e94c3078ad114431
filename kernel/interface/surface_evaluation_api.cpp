// Points, normals and exact partial derivatives of stored surfaces, boundary samples and the
// derivatives across a boundary.

#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/surface.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::ParameterDomain;
using orn::geometry::Surface;
using orn::geometry::SurfaceEvaluation;
using orn_internal::fail;
using orn_internal::findSurface;
using orn_internal::runGuarded;

namespace {

// Points and normals both arrive here through asVector(), so this one conversion serves both
// point-valued queries.
HostPoint3D toHost(const Eigen::Vector3d& value) { return HostPoint3D{value.x(), value.y(), value.z()}; }

// The three targets are written without a null check, so callers must test every output pointer
// before the first call.
void writeVector(const Vector3D& value, double* x, double* y, double* z)
{
    *x = value.x();
    *y = value.y();
    *z = value.z();
}

// A point-valued query: the origin, with the reason in the last error, when it cannot answer.
template <typename Evaluate>
HostPoint3D pointQuery(const char* operation, int handle, double u, double v, Evaluate&& evaluate)
{
    // The origin is also a legitimate point on a surface, so a zero result does not by itself mean
    // failure; the last error tells the two apart. The fallback given to runGuarded is the same
    // value as the explicit early returns.
    return runGuarded(operation, HostPoint3D{0.0, 0.0, 0.0}, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr) {
            orn_internal::reportFailure("Invalid surface handle");
            return HostPoint3D{0.0, 0.0, 0.0};
        }
        // This comes after the handle test, so when both the handle and the parameters are bad,
        // the handle is what gets reported. The callback never runs with a NaN or an infinity.
        if (!std::isfinite(u) || !std::isfinite(v)) {
            orn_internal::reportFailure("Surface parameters must be finite numbers");
            return HostPoint3D{0.0, 0.0, 0.0};
        }
        return toHost(evaluate(*surface));
    });
}

// (u, v) on boundary 0 (v = v-min), 1 (v = v-max), 2 (u = u-min) or 3 (u = u-max) at the running
// parameter t; nothing for another boundary number.
std::optional<std::pair<double, double>> boundaryPoint(const ParameterDomain& d, int boundary, double t)
{
    // The running parameter takes the free slot and the domain edge the other. With u in [0, 2], v
    // in [0, 5] and t = 1.5, boundary 1 gives (1.5, 5) and boundary 2 gives (0, 1.5). t is passed
    // through as it is, neither clamped nor tested against the domain.
    switch (boundary) {
    case 0: return std::pair{t, d.vMin};
    case 1: return std::pair{t, d.vMax};
    case 2: return std::pair{d.uMin, t};
    case 3: return std::pair{d.uMax, t};
    default: return std::nullopt;
    }
}

// Must accept exactly the numbers that boundaryPoint has a case for, because
// sample_surface_boundary dereferences that result on the strength of this test.
bool isValidBoundary(int boundary) { return boundary >= 0 && boundary <= 3; }

} // namespace

// u and v go to the surface as given, without clamping to its domain; only non-finite values are
// turned away beforehand.
TOLVANE_API HostPoint3D evaluate_surface_at_parameter(int handle, double u, double v)
{
    return pointQuery("evaluate_surface_at_parameter", handle, u, v,
                      [&](const Surface& surface) { return surface.evaluate(u, v).asVector(); });
}

TOLVANE_API HostPoint3D get_surface_normal_at_parameter(int handle, double u, double v)
{
    return pointQuery("get_surface_normal_at_parameter", handle, u, v,
                      [&](const Surface& surface) { return surface.getNormal(u, v).asVector(); });
}

// Returns 0 on success and an error code otherwise. The outputs are written only after the
// evaluation has proved valid, so on the failures tested here the caller's six values stay as they
// were.
TOLVANE_API int get_surface_first_derivatives(int handle, double u, double v, double* su_x, double* su_y,
                                              double* su_z, double* sv_x, double* sv_y, double* sv_z)
{
    return runGuarded("get_surface_first_derivatives", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (!su_x || !su_y || !su_z || !sv_x || !sv_y || !sv_z)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output arrays for derivatives");
        if (!std::isfinite(u) || !std::isfinite(v))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface parameters must be finite numbers");
        // Order 1 is enough for du and dv. The parameters are not clamped here, unlike in the
        // second-derivative query, so a position outside the domain reaches the surface unchanged.
        const SurfaceEvaluation e = surface->evaluateDerivatives(u, v, 1);
        if (!e.valid)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Derivative evaluation failed");
        writeVector(e.du, su_x, su_y, su_z);
        writeVector(e.dv, sv_x, sv_y, sv_z);
        return 0;
    });
}

// The output order is uu, vv, uv, with the mixed derivative last; swapping the last two triples
// would compile without complaint, as all are double pointers.
TOLVANE_API int get_surface_second_derivatives(int handle, double u, double v, double* suu_x, double* suu_y,
                                               double* suu_z, double* svv_x, double* svv_y, double* svv_z,
                                               double* suv_x, double* suv_y, double* suv_z)
{
    return runGuarded("get_surface_second_derivatives", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        if (!suu_x || !suu_y || !suu_z || !svv_x || !svv_y || !svv_z || !suv_x || !suv_y || !suv_z)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output arrays for second derivatives");
        if (!std::isfinite(u) || !std::isfinite(v))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface parameters must be finite numbers");
        if (!surface->isValid())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Invalid surface state");
        // Outside the domain the derivatives are those at the nearest point of the domain.
        const ParameterDomain d = surface->getParameterDomain();
        // Clamping must follow the finite test: an infinity would silently become a domain edge
        // and a NaN would pass straight through. With u in [0, 1], a request at u = 1.3 is
        // answered at u = 1. Order 2 is needed for duu, dvv and duv.
        const SurfaceEvaluation e =
            surface->evaluateDerivatives(std::clamp(u, d.uMin, d.uMax), std::clamp(v, d.vMin, d.vMax), 2);
        if (!e.valid)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Surface evaluation returned invalid result");
        writeVector(e.duu, suu_x, suu_y, suu_z);
        writeVector(e.dvv, svv_x, svv_y, svv_z);
        writeVector(e.duv, suv_x, suv_y, suv_z);
        return 0;
    });
}

// The result convention is the reverse of the neighbouring queries: 1 is success and 0 is failure,
// so 0 is also what runGuarded receives as its fallback. Each output array must hold three
// doubles.
TOLVANE_API int evaluate_surface_derivatives_at_uv(int handle, double u, double v, double* point, double* u_direction,
                                                   double* v_direction)
{
    return runGuarded("evaluate_surface_derivatives_at_uv", 0, [&] {
        if (point == nullptr || u_direction == nullptr || v_direction == nullptr)
            return fail(0, "Invalid output arrays");
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(0, "Invalid surface handle");
        if (!std::isfinite(u) || !std::isfinite(v))
            return fail(0, "Surface parameters must be finite numbers");
        const ParameterDomain d = surface->getParameterDomain();
        // The clamped pair is used for the point and for both tangents, so all three outputs
        // describe the same position even when the request lies outside the domain.
        const double uc = std::clamp(u, d.uMin, d.uMax);
        const double vc = std::clamp(v, d.vMin, d.vMax);
        const SurfaceEvaluation e = surface->evaluateDerivatives(uc, vc, 1);
        if (!e.valid)
            return fail(0, "Derivative evaluation failed");
        orn_internal::pointToArray(e.point, point);
        // The directions come from getTangentU and getTangentV, not from e.du and e.dv; the
        // evaluation above supplies the point and the validity test.
        orn_internal::vectorToArray(surface->getTangentU(uc, vc), u_direction);
        orn_internal::vectorToArray(surface->getTangentV(uc, vc), v_direction);
        return 1;
    });
}

TOLVANE_API int get_surface_normal_at_center(int handle, double* point, double* normal)
{
    return runGuarded("get_surface_normal_at_center", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (point == nullptr || normal == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output arrays");
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid surface handle");
        const ParameterDomain d = surface->getParameterDomain();
        // The centre is the middle of the parameter ranges, not of the shape: u in [0, 4] and v in
        // [-1, 1] give (2, 0). It derives from the domain alone, so there is no caller's parameter
        // to test.
        const double u = 0.5 * (d.uMin + d.uMax);
        const double v = 0.5 * (d.vMin + d.vMax);
        orn_internal::pointToArray(surface->evaluate(u, v), point);
        orn_internal::vectorToArray(surface->getNormal(u, v), normal);
        return 0;
    });
}

// Fills sample_count parameters and three times as many coordinates, so points needs room for 3 *
// sample_count doubles. Samples are evenly spaced in the parameter, which need not mean evenly
// spaced along the curve.
TOLVANE_API int sample_surface_boundary(int handle, int boundary, int sample_count, double* points,
                                        double* parameters)
{
    return runGuarded("Boundary sampling failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_SURFACE, "Invalid surface handle");
        if (!isValidBoundary(boundary))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary type");
        if (sample_count < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Sample count must be positive");
        if (points == nullptr || parameters == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output arrays");
        const ParameterDomain d = surface->getParameterDomain();
        // Boundaries 0 and 1 hold v fixed and run in u; 2 and 3 hold u fixed and run in v.
        const bool runsInU = boundary < 2;
        const double start = runsInU ? d.uMin : d.vMin;
        const double end = runsInU ? d.uMax : d.vMax;
        std::vector<double> running(static_cast<std::size_t>(sample_count));
        for (int i = 0; i < sample_count; ++i) {
            // Both ends are included: five samples give s = 0, 0.25, 0.5, 0.75 and 1. A single
            // sample takes the start, which also avoids dividing zero by zero.
            const double s = sample_count == 1 ? 0.0 : static_cast<double>(i) / (sample_count - 1);
            // The value handed back to the caller is the very one evaluated below, so
            // parameters[i] and the i-th point belong together.
            running[i] = parameters[i] = orn_internal::lerpParameter(start, end, s);
        }
        // The boundary as a one-row grid: the running parameter against the fixed one.
        const auto [uFixed, vFixed] = *boundaryPoint(d, boundary, 0.0);
        // The 0.0 passed as running parameter above is only a placeholder; the structured binding
        // yields the domain edge in one slot, and that is the one picked here.
        const std::vector<double> fixed{runsInU ? vFixed : uFixed};
        // One side of the grid has a single entry, so of row index i and column index j one stays
        // 0 and i + j is the sample number whichever way the boundary runs. Sample 4 therefore
        // starts at points[12].
        const auto writeRow = [&](std::size_t i, std::span<const Point3D> row, std::span<const Vector3D>) {
            for (std::size_t j = 0; j < row.size(); ++j)
                orn_internal::pointToArray(row[j], points + 3 * (i + j));
        };
        surface->evaluateGrid(runsInU ? running : fixed, runsInU ? fixed : running, false, writeRow);
        return 0;
    });
}

// Both results are plain partial derivatives in the direction of increasing parameter, not turned
// towards the inside: on boundary 0 that direction leads into the domain, on boundary 1 out of it.
TOLVANE_API int get_cross_boundary_derivatives(int handle, int boundary, double t, double* first_derivative,
                                               double* second_derivative)
{
    return runGuarded("Cross-boundary derivative computation failed", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_SURFACE, "Invalid surface handle");
        if (first_derivative == nullptr || second_derivative == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output arrays");
        if (!std::isfinite(t))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Boundary parameter must be a finite number");
        // An empty result is how a bad boundary number is detected here, so no separate range test
        // is needed before the dereferences below.
        const auto uv = boundaryPoint(surface->getParameterDomain(), boundary, t);
        if (!uv)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary type");
        const SurfaceEvaluation e = surface->evaluateDerivatives(uv->first, uv->second, 2);
        if (!e.valid)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Derivative evaluation failed");
        // The derivative across an edge is taken in the parameter that the edge holds fixed: v for
        // boundaries 0 and 1, u for 2 and 3.
        const bool acrossV = boundary < 2;
        orn_internal::vectorToArray(acrossV ? e.dv : e.du, first_derivative);
        orn_internal::vectorToArray(acrossV ? e.dvv : e.duu, second_derivative);
        return 0;
    });
}
