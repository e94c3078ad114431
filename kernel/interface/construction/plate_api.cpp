// Plate patches: creation from four curve handles with G0, G1 or G2 presets, measured quality,
// evaluation, module settings and the module's own error text.

#include "construction/model_diameter.h"
#include "construction/plate_patch.h"
#include "curves/curve.h"
#include "foundation/model_size.h"
#include "interface/construction/curve_family.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>

using orn::geometry::PlateCoonsPatch;

namespace {

// The plate's unit normal at an evaluation of order 2. Where du × dv is rounding alone, a tangent
// vanishing (a collapsed side) or the two lined up (a straight corner of the frame), its direction
// is noise: the normal is then the limit of the normals met stepping into the plate along the
// diagonal, whose du × dv grows as the step times the derivative of du × dv along it. Far from the
// origin the rounding of the points leaves du and dv that far off (each eps·|p| over its length),
// measured at up to 11 times that a step of 1e-10 from a straight corner. Its direction is then off
// by that over its length, so only 1024 times it (half a degree off at most) counts as sound; the
// limit holds far beyond the steps below that. beforeU / beforeV:
// the parameter lies in the far half of [0, 1], so the step into the plate goes back along it;
// asking only whether it stands at the end would step out of the plate a rounding short of it.
// fitNoise: what of du × dv the plate's miss of its sides may leave there.
orn::geometry::Vector3D plateNormal(const orn::geometry::SurfaceEvaluation& e, bool beforeU, bool beforeV,
                                    double fitNoise)
{
    const Eigen::Vector3d su = e.du.asVector(), sv = e.dv.asVector();
    const double lengths = su.norm() * sv.norm();
    const double rounding = 1024.0 * std::numeric_limits<double>::epsilon() * e.point.asVector().norm() *
                            (su.norm() + sv.norm());
    const double noise = std::max({orn::geometry::kCollapsedNormalRatio * lengths, rounding, fitNoise});
    const Eigen::Vector3d across = su.cross(sv);
    if (lengths > 0.0 && across.norm() > noise)
        return orn::geometry::Vector3D(across.normalized());
    const orn::geometry::Vector3D pole = orn::geometry::poleLimitNormal(e, beforeU, beforeV);
    return pole.magnitude() > 0.0 ? pole : orn::geometry::diagonalLimitNormal(e, beforeU, beforeV);
}

struct Settings {
    double positionTolerance = 1e-6; // a share of the frame's size
    // A share of the patch's diameter: the second cross derivatives it bounds, over parameters
    // running 0 to 1, grow with the patch.
    double curvatureTolerance = 0.001;
    int maxIterations = 50;
    bool thinPlate = true;
};

// A patch and the surface it put in the registry: the patch counts as live only while the
// registry still holds that very surface under its handle.
struct Entry {
    std::shared_ptr<PlateCoonsPatch> patch;
    std::shared_ptr<orn::geometry::Surface> surface;
};

std::unordered_map<int, Entry>& plates()
{
    static std::unordered_map<int, Entry> map = [] {
        orn_internal::subscribeRelease(orn_internal::HandleKind::Surface, [](int handle) { plates().erase(handle); });
        return std::unordered_map<int, Entry>{};
    }();
    return map;
}

Settings& settings()
{
    static Settings s;
    return s;
}

std::string& plateError()
{
    static std::string text;
    return text;
}

template <typename Result>
Result plateFail(Result value, const std::string& text)
{
    plateError() = text;
    return value;
}

// Runs a plate function under the kernel lock; exceptions become the module's error text.
template <typename Result, typename Body>
Result guarded(const char* prefix, Result failure, Body&& body)
{
    return orn_internal::runGuarded(prefix, failure, [&] {
        try {
            return body();
        } catch (const std::exception& e) {
            return plateFail(failure, std::string(prefix) + e.what());
        }
    });
}

const PlateCoonsPatch* livePlate(int handle)
{
    auto& map = plates();
    const auto found = map.find(handle);
    if (found == map.end())
        return nullptr;
    const auto& registry = orn_internal::getSurfaceRegistry();
    const auto stored = registry.find(handle);
    if (stored == registry.end() || stored->second != found->second.surface) {
        map.erase(found);
        return nullptr;
    }
    return found->second.patch.get();
}

// The settings' share of the size of a box, never finer than the rounding of coordinates as far
// out as it reaches: held to a distance in the world, a frame of 1e-4 would be held to 1e-2 of its
// size and one of 1e5 to 1e-11.
double toleranceOfSize(const orn::foundation::BoundingBox& box)
{
    return std::max(settings().positionTolerance * box.diagonal().magnitude(), orn::foundation::coordinateRounding(box));
}

// Of a frame with an unknown handle the plate is refused naming it, so the bare share stands.
double frameTolerance(const int curves[4])
{
    orn::foundation::BoundingBox box;
    for (int k = 0; k < 4; ++k) {
        const auto* curve = orn_internal::getCurveAs<orn::geometry::Curve>(curves[k]);
        if (curve == nullptr)
            return settings().positionTolerance;
        box.addBoundingBox(curve->getBoundingBox());
    }
    return toleranceOfSize(box);
}

PlateSurfaceParams preset(const int curves[4], int order)
{
    PlateSurfaceParams p{};
    std::copy(curves, curves + 4, p.boundary_curves);
    p.continuity_order = order;
    p.position_tolerance = frameTolerance(curves);
    p.curvature_tolerance = settings().curvatureTolerance;
    p.max_iterations = settings().maxIterations;
    p.use_thin_plate_spline = settings().thinPlate ? 1 : 0;
    return p;
}

} // namespace

TOLVANE_API int create_enhanced_surface(const PlateSurfaceParams* params)
{
    plateError().clear();
    return guarded("Exception during surface creation: ", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (params == nullptr)
            return plateFail(TOLVANE_ERROR_INVALID_ARGUMENT, "NULL parameters provided");
        if (!(params->position_tolerance > 0.0) || !std::isfinite(params->position_tolerance) ||
            !(params->curvature_tolerance > 0.0) || !std::isfinite(params->curvature_tolerance))
            return plateFail(TOLVANE_ERROR_INVALID_ARGUMENT, "Plate tolerances must be positive numbers");
        std::array<std::shared_ptr<orn::geometry::Curve>, 4> curves;
        for (int i = 0; i < 4; ++i) {
            const auto copy = orn_internal::copyRegisteredCurves(&params->boundary_curves[i], 1, "boundary curve");
            if (copy.empty())
                return plateFail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary curve handle: " + std::to_string(params->boundary_curves[i]));
            curves[i] = copy[0];
        }
        const auto order = params->continuity_order == 0   ? PlateCoonsPatch::G0
                           : params->continuity_order == 1 ? PlateCoonsPatch::G1
                                                           : PlateCoonsPatch::G2;
        std::string reason;
        std::shared_ptr<PlateCoonsPatch> patch = PlateCoonsPatch::construct(
            curves, order, params->position_tolerance, params->use_thin_plate_spline != 0, params->max_iterations,
            reason);
        if (!patch)
            return plateFail(TOLVANE_ERROR_INVALID_ARGUMENT, "Failed to construct PLATE Coons patch surface: " + reason);
        const int handle = orn_internal::storeSurface(patch->getSurface());
        if (handle <= 0)
            return plateFail(TOLVANE_ERROR_INVALID_ARGUMENT, "Failed to get valid surface handle");
        plates()[handle] = {patch, patch->getSurface()};
        return handle;
    });
}

TOLVANE_API int create_g2_coons_patch(int curve1, int curve2, int curve3, int curve4)
{
    const int curves[4] = {curve1, curve2, curve3, curve4};
    PlateSurfaceParams p = preset(curves, 2);
    p.subdivision_level = 3;
    p.energy_weight = 1.0;
    return create_enhanced_surface(&p);
}

TOLVANE_API int create_g1_coons_patch(int curve1, int curve2, int curve3, int curve4, double tolerance)
{
    const int curves[4] = {curve1, curve2, curve3, curve4};
    PlateSurfaceParams p = preset(curves, 1);
    p.position_tolerance = tolerance;
    p.use_thin_plate_spline = 0;
    p.subdivision_level = 2;
    p.energy_weight = 0.5;
    return create_enhanced_surface(&p);
}

TOLVANE_API int create_g0_coons_patch(int curve1, int curve2, int curve3, int curve4)
{
    const int curves[4] = {curve1, curve2, curve3, curve4};
    PlateSurfaceParams p = preset(curves, 0);
    p.curvature_tolerance = 10 * settings().curvatureTolerance;
    p.max_iterations = 25;
    p.use_thin_plate_spline = 0;
    p.subdivision_level = 1;
    p.energy_weight = 0.1;
    return create_enhanced_surface(&p);
}

TOLVANE_API int analyze_surface_quality(int surface_handle, PlateQualityMetrics* metrics)
{
    plateError().clear();
    return guarded("Exception during quality analysis: ", 0, [&] {
        if (metrics == nullptr)
            return plateFail(0, "NULL metrics pointer provided");
        const PlateCoonsPatch* patch = livePlate(surface_handle);
        if (patch == nullptr)
            return plateFail(0, "Invalid or unknown surface handle: " + std::to_string(surface_handle));
        const auto& q = patch->getQuality();
        const orn::foundation::BoundingBox box = patch->getSurface()->getBoundingBox();
        const double tolerance = toleranceOfSize(box);
        const double size = orn::geometry::surfaceDiameter(*patch->getSurface());
        *metrics = {q.positionError,
                    q.tangentError,
                    patch->getMaxCurvatureDiscontinuity(),
                    q.bendingEnergy,
                    tolerance / std::max(tolerance, q.positionError),
                    patch->validateG2Continuity(settings().curvatureTolerance * size) ? 1 : 0};
        return 1;
    });
}

TOLVANE_API int check_surface_g2_continuity(int surface_handle, double tolerance, int samples)
{
    plateError().clear();
    return guarded("Exception during G2 continuity check: ", 0, [&] {
        const PlateCoonsPatch* patch = livePlate(surface_handle);
        if (patch == nullptr)
            return plateFail(0, "Invalid surface handle for G2 check: " + std::to_string(surface_handle));
        if (!(tolerance >= 0.0))
            return plateFail(0, "G2 tolerance must be a non-negative number");
        return patch->validateG2Continuity(tolerance) ? 1 : 0;
    });
}

TOLVANE_API double get_max_curvature_discontinuity(int surface_handle)
{
    plateError().clear();
    return guarded("Exception during curvature discontinuity check: ", -1.0, [&] {
        const PlateCoonsPatch* patch = livePlate(surface_handle);
        if (patch == nullptr)
            return plateFail(-1.0, "Invalid surface handle for curvature check: " + std::to_string(surface_handle));
        return patch->getMaxCurvatureDiscontinuity();
    });
}

TOLVANE_API int evaluate_plate_surface(int surface_handle, double u, double v, double* point, double* normal,
                                       double* du, double* dv)
{
    plateError().clear();
    return guarded("Exception during surface evaluation: ", 0, [&] {
        if (point == nullptr || normal == nullptr || du == nullptr || dv == nullptr)
            return plateFail(0, "NULL output arrays provided");
        const PlateCoonsPatch* patch = livePlate(surface_handle);
        if (patch == nullptr)
            return plateFail(0, "Invalid surface handle for evaluation: " + std::to_string(surface_handle));
        if (!std::isfinite(u) || !std::isfinite(v)) {
            char text[96];
            std::snprintf(text, sizeof text, "Surface evaluation failed at (%f, %f)", u, v);
            return plateFail(0, text);
        }
        const double uIn = std::clamp(u, 0.0, 1.0), vIn = std::clamp(v, 0.0, 1.0);
        const auto& plate = *patch->getSurface();
        const auto e = plate.evaluateDerivatives(uIn, vIn, 2);
        const double fitNoise =
            orn::geometry::edgeFitCrossNoise(plate, patch->getQuality().positionError, uIn, vIn, e);
        orn_internal::pointToArray(e.point, point);
        orn_internal::vectorToArray(plateNormal(e, u > 0.5, v > 0.5, fitNoise), normal);
        orn_internal::vectorToArray(e.du, du);
        orn_internal::vectorToArray(e.dv, dv);
        return 1;
    });
}

TOLVANE_API int get_plate_surface_bounds(int surface_handle, double* u_min, double* u_max, double* v_min,
                                         double* v_max)
{
    plateError().clear();
    return guarded("Exception during bounds query: ", 0, [&] {
        if (u_min == nullptr || u_max == nullptr || v_min == nullptr || v_max == nullptr)
            return plateFail(0, "NULL output pointers provided");
        if (livePlate(surface_handle) == nullptr)
            return plateFail(0, "Invalid surface handle for bounds query: " + std::to_string(surface_handle));
        *u_min = 0.0;
        *u_max = 1.0;
        *v_min = 0.0;
        *v_max = 1.0;
        return 1;
    });
}

TOLVANE_API void set_plate_tolerances(double position_tolerance, double curvature_tolerance)
{
    orn_internal::runGuardedVoid("set_plate_tolerances", [&] {
        if (position_tolerance > 0.0 && std::isfinite(position_tolerance))
            settings().positionTolerance = position_tolerance;
        if (curvature_tolerance > 0.0 && std::isfinite(curvature_tolerance))
            settings().curvatureTolerance = curvature_tolerance;
    });
}

TOLVANE_API void enable_plate_thin_plate_spline(int enable)
{
    orn_internal::runGuardedVoid("enable_plate_thin_plate_spline", [&] { settings().thinPlate = enable != 0; });
}

TOLVANE_API void set_plate_max_iterations(int max_iterations)
{
    orn_internal::runGuardedVoid("set_plate_max_iterations", [&] { settings().maxIterations = max_iterations; });
}

TOLVANE_API int initialize_plate_module(void)
{
    return orn_internal::runGuarded("initialize_plate_module", 0, [&] {
        plateError().clear();
        plates().clear();
        settings() = Settings{};
        return 1;
    });
}

TOLVANE_API void cleanup_plate_module(void)
{
    orn_internal::runGuardedVoid("cleanup_plate_module", [&] {
        plates().clear();
        plateError().clear();
    });
}

TOLVANE_API int get_plate_module_version(char* buffer, int size)
{
    static const std::string kVersion = "Plate module 1.1 - Coons patches faired by thin-plate relaxation";
    if (buffer == nullptr || size <= static_cast<int>(kVersion.size()))
        return 0;
    orn_internal::copyTextToBuffer(kVersion, buffer, size);
    return 1;
}

TOLVANE_API int get_plate_last_error(char* buffer, int size)
{
    return orn_internal::runGuarded("get_plate_last_error", 0, [&] {
        if (buffer == nullptr || size <= 0)
            return 0;
        orn_internal::copyTextToBuffer(plateError(), buffer, size);
        return static_cast<int>(plateError().size());
    });
}

TOLVANE_API void clear_plate_error(void)
{
    orn_internal::runGuardedVoid("clear_plate_error", [&] { plateError().clear(); });
}
