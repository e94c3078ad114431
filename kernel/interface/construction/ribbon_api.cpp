// Derivative ribbons of surface boundaries and the quintic Hermite surface built from four of them.

#include "construction/hermite_patch.h"
#include "curves/bspline_curve.h"
#include "fitting/curve_interpolation.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "surfaces/surface.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

using orn::geometry::BSplineCurve;
using orn::geometry::Curve;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Indexed by side, in the same order as the boundary codes 0 to 3 of
// extract_surface_derivative_ribbon.
constexpr const char* kSideNames[] = {"U_MIN", "U_MAX", "V_MIN", "V_MAX"};
// Indexed by kind, the order of the three curves in a ribbon both when written and when read back.
constexpr const char* kKindNames[] = {"position", "tangent", "curvature"};
// Beyond this the net would be far larger than any ribbon can shape.
constexpr int kMaxHermiteControlPoints = 1000;
// Bounds the records array, which is allocated before the surface handle is looked at.
constexpr int kMaxRibbonSamples = 100000;

// The cubic (lower degree for fewer points) through the points at the boundary parameters: the
// interpolation runs on [0, 1] and its knots are then stretched onto the boundary's interval.
std::shared_ptr<BSplineCurve> ribbonCurve(const std::vector<orn::foundation::Point3D>& points,
                                          const std::vector<double>& parameters)
{
    // Two points give a line, three a parabola, four or more a cubic.
    const int degree = std::min(3, static_cast<int>(points.size()) - 1);
    const double start = parameters.front();
    const double length = parameters.back() - start;
    // Guards the division below; written as a negation so that a NaN length is refused too.
    if (!(length > 0.0))
        return nullptr;
    // Parameters 2, 3 and 4 become 0, 0.5 and 1.
    std::vector<double> unit;
    for (double t : parameters)
        unit.push_back((t - start) / length);
    auto fitted = orn::geometry::globalInterpolation(degree, points, unit);
    if (!fitted)
        return nullptr;
    // The map is linear, so the control points stay as they are and the curve at t equals the
    // fitted one at (t - start) / length. On the interval from 2 to 4 a knot at 0.5 moves to 3.
    std::vector<double> knots = fitted->getKnotVector();
    for (double& k : knots)
        k = start + k * length;
    auto curve = std::make_shared<BSplineCurve>(fitted->getControlPoints(), knots, degree);
    return curve->isValid() ? curve : nullptr;
}

} // namespace

// Writes three curve handles to out_curves: the boundary's position, then the first and second
// derivatives across it, all over the boundary's own parameter.
TOLVANE_API int extract_surface_derivative_ribbon(int surface_handle, int boundary, int num_samples, int* out_curves)
{
    return runGuarded("extract_surface_derivative_ribbon", TOLVANE_ERROR_EXCEPTION, [&] {
        if (num_samples < 2 || num_samples > kMaxRibbonSamples)
            return fail(TOLVANE_RIBBON_TOO_FEW_SAMPLES, "Need at least 2 samples (and at most " + std::to_string(kMaxRibbonSamples) + ")");
        if (boundary < 0 || boundary > 3)
            return fail(TOLVANE_RIBBON_BAD_BOUNDARY, "Invalid boundary type: " + std::to_string(boundary) +
                                " (valid: 0=U_MIN, 1=U_MAX, 2=V_MIN, 3=V_MAX)");
        if (out_curves == nullptr)
            return fail(TOLVANE_RIBBON_NULL_OUTPUT, "NULL output array");
        // From here on a failed call leaves -1 in all three places; the argument checks above
        // return with the array untouched.
        std::fill_n(out_curves, 3, -1);
        std::vector<torvex::BoundaryConstraint> records(num_samples);
        const int extracted =
            extract_surface_boundary_constraints(surface_handle, boundary, num_samples, records.data(), num_samples, 2);
        if (extracted <= 0)
            return fail(TOLVANE_RIBBON_NOT_SAMPLED, "extract_surface_boundary_constraints failed with error: " + std::to_string(extracted));
        // Boundaries 0 and 1 lie at a fixed u, so u runs across them and v along them; for 2 and 3
        // it is the reverse.
        const bool acrossU = boundary < 2;
        // Derivatives per unit of the source's parameter across, scaled to a parameter running over
        // [0, 1] across (as the Hermite surface's does): L and L² for an interval of length L.
        const auto domain = orn_internal::findSurface(surface_handle)->getParameterDomain();
        const double scale = acrossU ? domain.uLength() : domain.vLength();
        std::array<std::vector<orn::foundation::Point3D>, 3> lists;
        std::vector<double> parameters;
        // One incomplete record fails the whole ribbon, since a skipped sample would leave a hole
        // in the interpolation. A missing position is reported ahead of a missing derivative.
        for (const auto& r : records) {
            if (r.g0_valid == 0 || r.g1_valid == 0 || r.g2_valid == 0)
                return fail(r.g0_valid == 0 ? TOLVANE_RIBBON_POSITIONS_MISSING : TOLVANE_RIBBON_DERIVATIVES_MISSING, r.g0_valid == 0 ? "Incomplete position data"
                                                                        : "Incomplete derivative data (need G2 continuity level)");
            lists[0].emplace_back(r.position[0], r.position[1], r.position[2]);
            const double* first = acrossU ? r.tangent_u : r.tangent_v;
            const double* second = acrossU ? r.second_u : r.second_v;
            // For a u interval of length 4, a first derivative of (1, 0, 0) becomes (4, 0, 0),
            // while a second derivative is multiplied by 16.
            lists[1].emplace_back(scale * first[0], scale * first[1], scale * first[2]);
            lists[2].emplace_back(scale * scale * second[0], scale * scale * second[1], scale * scale * second[2]);
            // The parameter along the boundary: v for the two u sides, u for the two v sides.
            parameters.push_back(r.uv_parameter[acrossU ? 1 : 0]);
        }
        // All three are built before any is stored, so a failure leaves nothing behind.
        std::array<std::shared_ptr<BSplineCurve>, 3> curves;
        for (int kind = 0; kind < 3; ++kind) {
            curves[kind] = ribbonCurve(lists[kind], parameters);
            // The code tells which curve failed: the base value for position, one less for
            // tangent, two less for curvature.
            if (!curves[kind])
                return fail(TOLVANE_RIBBON_CURVE_NOT_MADE - kind, std::string("Failed to create ") + kKindNames[kind] + " curve");
        }
        for (int kind = 0; kind < 3; ++kind)
            out_curves[kind] = orn_internal::storeCurve(curves[kind]);
        return 0;
    });
}

// Reads 12 handles, three for each side in the order U_MIN, U_MAX, V_MIN, V_MAX. The three that
// extract_surface_derivative_ribbon writes for a boundary fit at index 3 * boundary unchanged.
// Returns the new surface's handle.
TOLVANE_API int create_hermite_surface_4sided(const int* boundary_curves, int num_u_samples, int num_v_samples)
{
    return runGuarded("create_hermite_surface_4sided", TOLVANE_ERROR_EXCEPTION, [&] {
        // A quintic has degree 5 and so needs at least 6 control points in each direction.
        if (num_u_samples < 6 || num_v_samples < 6)
            return fail(TOLVANE_HERMITE_BAD_COUNTS, "Need at least 6x6 control points for quintic Hermite surface");
        if (num_u_samples > kMaxHermiteControlPoints || num_v_samples > kMaxHermiteControlPoints)
            return fail(TOLVANE_HERMITE_BAD_COUNTS, "At most " + std::to_string(kMaxHermiteControlPoints) +
                                " control points each way for a quintic Hermite surface");
        if (boundary_curves == nullptr)
            return fail(TOLVANE_HERMITE_BAD_CURVES, "Null boundary curve handles array");
        std::array<orn::geometry::DerivativeRibbon, 4> sides;
        for (int side = 0; side < 4; ++side) {
            std::array<const Curve*, 3> kinds{};
            for (int kind = 0; kind < 3; ++kind) {
                // Side 2 with kind 1, the tangent curve of V_MIN, is entry 7.
                const int handle = boundary_curves[3 * side + kind];
                kinds[kind] = orn_internal::getCurveAs<Curve>(handle);
                if (kinds[kind] == nullptr || !kinds[kind]->isValid())
                    return fail(TOLVANE_HERMITE_BAD_CURVES, std::string("Invalid curve handle: ") + kSideNames[side] + " " + kKindNames[kind] +
                                        " (" + std::to_string(handle) + ")");
            }
            // These are plain pointers to curves the registry owns, so sides must not outlive this
            // guarded call.
            sides[side] = {kinds[0], kinds[1], kinds[2]};
        }
        auto surface = orn::geometry::quinticHermiteSurface(sides, num_u_samples, num_v_samples);
        // Tested before storing, so a failed build never takes up a handle.
        if (!surface || !surface->isValid())
            return fail(TOLVANE_HERMITE_NO_SURFACE, "Created surface is invalid");
        // Ownership moves to a shared pointer to the base class, the form the surface registry
        // keeps.
        return orn_internal::storeSurface(std::shared_ptr<orn::geometry::Surface>(std::move(surface)));
    });
}
