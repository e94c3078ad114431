// Curves made from stored surfaces: iso-parametric curves, the four boundary curves and plane
// sections, stored as curves.

#include "curves/curve.h"
#include "surfaces/curve_on_surface.h"
#include "foundation/debug_output.h"
#include "fitting/plane_section_fit.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/surface.h"
#include "surfaces/surface_curve_extraction.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::ParameterDomain;
using orn::geometry::Surface;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Stands in for a section tolerance that is zero, negative or infinite; a NaN tolerance is refused
// before this value comes into play.
constexpr double kDefaultSectionTolerance = 1e-6;

// Stores the curve along which one parameter stays constant: `fixedU` holds u and lets the curve
// run in v, and the other way round when false. `p` is a fraction of the held parameter's domain,
// not a value in it. The result is the handle from the registry or the code from `fail`.
int isoCurve(const char* operation, int handle, double p, bool fixedU)
{
    const char* letter = fixedU ? "U" : "V";
    return runGuarded(operation, TOLVANE_ERROR_CURVE_NOT_MADE, [&] {
        // The test is written as a negated range so that NaN is refused too: both comparisons are
        // false for it, whereas `p < 0.0 || p > 1.0` would let it through.
        if (!(p >= 0.0 && p <= 1.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, std::string("Iso parameter must lie in [0, 1]"));
        const Surface* surface = orn_internal::findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_CURVE_NOT_MADE, "Invalid surface handle");
        const ParameterDomain d = surface->getParameterDomain();
        const double start = fixedU ? d.uMin : d.vMin;
        const double end = fixedU ? d.uMax : d.vMax;
        // The clamp keeps a rounding error in the interpolation from putting the value just
        // outside the domain, which matters most at p = 0 and p = 1, the boundary curves.
        const double value = std::clamp(orn_internal::lerpParameter(start, end, p), start, end);
        orn::foundation::debugPrintf("🔍 Creating ISO curve %s=%.6f (mapped from %.3f) in domain [%.6f,%.6f]\n", letter,
                                     value, p, start, end);
        std::shared_ptr<orn::geometry::Curve> curve;
        // Stays empty unless the extraction reports how far the curve departs from the surface;
        // the figure goes to the debug output and does not decide success.
        std::optional<double> deviation;
        // Extraction errors are caught here rather than left to the surrounding guard, so that the
        // message can name the direction that failed.
        try {
            curve = orn::geometry::extractIsoCurve(*surface, fixedU, value, &deviation);
        } catch (const std::exception& error) {
            return fail(TOLVANE_ERROR_CURVE_NOT_MADE, std::string("ISO curve ") + letter + " creation failed: " + error.what());
        }
        const int curveHandle = orn_internal::storeCurve(curve);
        orn::foundation::debugPrintf("✅ Created ISO curve %s at parameter %.3f: handle %d\n", letter, p, curveHandle);
        if (deviation)
            orn::foundation::debugPrintf("   it keeps within %.3g of the surface\n", *deviation);
        return curveHandle;
    });
}

// The iso line bound to its surface: the curve shares the surface, so it stays valid after the
// surface's handle is deleted or replaced.
int curveOnSurfaceIso(const char* operation, int handle, double p, bool fixedU)
{
    return runGuarded(operation, TOLVANE_ERROR_CURVE_NOT_MADE, [&] {
        if (!(p >= 0.0 && p <= 1.0))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Iso parameter must lie in [0, 1]");
        // The shared pointer is handed on to the curve, so the raw pointer that `isoCurve` works
        // with would not be enough here.
        const auto surface = orn_internal::getSurfaceShared<Surface>(handle);
        if (!surface)
            return fail(TOLVANE_ERROR_CURVE_NOT_MADE, "Invalid surface handle");
        orn::foundation::debugPrintf("🔧 Creating CurveOnSurface ISO-%s at parameter %.6f\n", fixedU ? "U" : "V", p);
        const ParameterDomain d = surface->getParameterDomain();
        // The value comes from the held direction's range, while the two limits passed below come
        // from the other direction, along which the curve runs. With u in [0, 2], v in [0, 5] and
        // u held, the value lies in the u range and the curve spans v from 0 to 5.
        const double value = fixedU ? orn_internal::lerpParameter(d.uMin, d.uMax, p)
                                    : orn_internal::lerpParameter(d.vMin, d.vMax, p);
        std::shared_ptr<orn::geometry::Curve> curve = orn::geometry::CurveOnSurface::createFromIsoCurve(
            fixedU ? 'u' : 'v', value, fixedU ? d.vMin : d.uMin, fixedU ? d.vMax : d.uMax, handle, surface);
        // A missing curve and one that was built but reports itself invalid are refused alike,
        // before either can be given a handle.
        if (!curve || !curve->isValid())
            return fail(TOLVANE_ERROR_CURVE_NOT_MADE, "The curve on the surface could not be built");
        const int curveHandle = orn_internal::storeCurve(curve);
        orn::foundation::debugPrintf("✅ CurveOnSurface ISO-%s created with handle %d (G1 ready)\n", fixedU ? "U" : "V",
                                     curveHandle);
        return curveHandle;
    });
}

// The refusal of a tolerance below what a section of the surface is fitted to, or nothing (an
// unknown surface is told apart later).
std::optional<int> belowSectionFloor(int handle, double tolerance)
{
    const Surface* surface = orn_internal::findSurface(handle);
    // Returning nothing lets the caller go on to `sectionBranches`, which reports the missing
    // surface under its own code, TOLVANE_ERROR_UNKNOWN_SURFACE.
    if (surface == nullptr)
        return std::nullopt;
    const double floor = orn_internal::planeSectionToleranceFloor(*surface);
    // A tolerance equal to the floor is accepted.
    if (tolerance >= floor)
        return std::nullopt;
    std::ostringstream text;
    // The size in the message is worked back from the floor by dividing by 16 epsilon, about
    // 3.55e-15: a floor of 3.55e-12 is shown as a size of about 1000. Should the floor's formula
    // change, this division and the wording must change with it.
    text << "Tolerance " << tolerance << " is below " << floor
         << ", the least a section is fitted to at this surface's size (16 units in the last place of "
         << floor / (16.0 * std::numeric_limits<double>::epsilon()) << ")";
    return fail(TOLVANE_ERROR_INVALID_ARGUMENT, text.str());
}

// Every branch of one plane's section as a fitted curve, longest first; a failure code (with
// the reason set) when the plane misses the surface or a branch cannot be fitted. Chains that
// collapse to a point (the plane only touching the surface) are no branches.
struct SectionBranches {
    // Filled in the order of the chains. The callers move the curves out of here into the
    // registry.
    std::vector<std::shared_ptr<orn::geometry::Curve>> curves;
    // Zero means success, and then `curves` holds at least one entry. Callers must test this
    // before they touch the curves.
    int code = 0;
    // Kept beside the code because `create_section_curves_multiple` goes on after a failed plane
    // and quotes the reason in its final message.
    std::string reason;
};

// Records the failure through `fail` and returns it as a result without curves, so the code in the
// struct and the reported reason come from one place.
SectionBranches refusedSection(int code, const std::string& reason) { return {{}, fail(code, reason), reason}; }

// Collects the chains where the plane meets the surface and fits a curve to each. Nothing is
// stored here, so a failure halfway leaves no handles behind to be cleaned up. Callers pass a unit
// normal from `planeNormal` and a tolerance that has been through `belowSectionFloor`.
SectionBranches sectionBranches(int handle, const Point3D& origin, const Vector3D& normal, double tolerance)
{
    const Surface* surface = orn_internal::findSurface(handle);
    if (surface == nullptr)
        return refusedSection(TOLVANE_ERROR_UNKNOWN_SURFACE, "Surface not found");
    const auto chains = orn::geometry::planeSectionChains(*surface, origin, normal, tolerance);
    // This return must come before the log line below, which reads the first chain.
    if (chains.empty())
        return refusedSection(TOLVANE_SECTION_NO_CURVE, "No intersection found between surface and plane - try different plane "
                                  "position or larger tolerance");
    orn::foundation::debugLog() << "✅ Found " << chains.size() << " section chain(s), the longest with "
                                << chains.front().size() << " points" << std::endl;
    SectionBranches result;
    // Message of the last chain that was dropped; it is used when no chain at all gave a curve.
    std::string collapsed;
    for (const auto& chain : chains) {
        // The two exception types carry different meanings. `std::invalid_argument` drops this one
        // chain and the loop goes on; `std::runtime_error` gives up the whole plane, including
        // branches already fitted. Neither type derives from the other, so the order of the
        // handlers does not matter.
        try {
            result.curves.push_back(orn_internal::fitPlaneSection(*surface, origin, normal, chain, tolerance));
        } catch (const std::invalid_argument& error) {
            collapsed = error.what();
        } catch (const std::runtime_error& error) {
            return refusedSection(TOLVANE_ERROR_CURVE_NOT_MADE, std::string("Section curve creation failed: ") + error.what());
        }
    }
    // Reached with no curves when every chain collapsed. Of three chains with one collapsed, the
    // other two are still returned as a success.
    if (result.curves.empty())
        return refusedSection(TOLVANE_SECTION_NO_CURVE, "Insufficient intersection points for curve creation: " + collapsed);
    return result;
}

// The section of one plane as one curve: refused, naming the count, when it has several branches.
int sectionCurve(int handle, const Point3D& origin, const Vector3D& normal, double tolerance)
{
    SectionBranches branches = sectionBranches(handle, origin, normal, tolerance);
    if (branches.code != 0)
        return branches.code;
    // The count is checked before anything is stored, so a refusal adds no curve to the registry.
    if (branches.curves.size() > 1)
        return fail(TOLVANE_SECTION_SEVERAL_BRANCHES, "The plane cuts the surface in " + std::to_string(branches.curves.size()) +
                            " separate branches; one curve cannot hold them (create_section_curves_multiple "
                            "returns every branch)");
    // Exactly one branch is left at this point: a zero code rules out none, and the check above
    // rules out more.
    const int curveHandle = orn_internal::storeCurve(std::move(branches.curves.front()));
    orn::foundation::debugLog() << "✅ SECTION CURVE: Created section curve with handle " << curveHandle << std::endl;
    return curveHandle;
}

// The unit normal, or nothing (with the reason set) for a zero or non-finite normal.
std::optional<Vector3D> planeNormal(const double* normal)
{
    const Vector3D n = orn_internal::arrayToVector(normal);
    // Finiteness has to be tested first, because a NaN length compares false with the threshold
    // below and would pass as a usable normal.
    if (!n.asVector().allFinite()) {
        orn_internal::reportFailure("Plane normal vector must be finite numbers");
        return std::nullopt;
    }
    // The limit is on the length as given, so (1e-11, 0, 0) is refused although its direction is
    // clear. (0, 0, 2) passes and becomes (0, 0, 1).
    if (n.magnitude() < 1e-10) {
        orn_internal::reportFailure("Plane normal vector cannot be zero");
        return std::nullopt;
    }
    return n.normalized();
}

} // namespace

// The letter names the parameter that is held: the U variants give a curve at constant u that runs
// along v.
TOLVANE_API int create_iso_curve_u(int handle, double p) { return isoCurve("create_iso_curve_u", handle, p, true); }

TOLVANE_API int create_iso_curve_v(int handle, double p) { return isoCurve("create_iso_curve_v", handle, p, false); }

TOLVANE_API int create_cos_iso_curve_u(int handle, double p)
{
    return curveOnSurfaceIso("create_cos_iso_curve_u", handle, p, true);
}

TOLVANE_API int create_cos_iso_curve_v(int handle, double p)
{
    return curveOnSurfaceIso("create_cos_iso_curve_v", handle, p, false);
}

// Writes the handles of the requested boundaries to the front of `handles` and returns how many
// were written, or a failure code.
TOLVANE_API int extract_boundary_curves(int handle, int boundary_type, int* handles, int capacity)
{
    return runGuarded("extract_boundary_curves", TOLVANE_ERROR_CURVE_NOT_MADE, [&] {
        if (handles == nullptr || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output array");
        if (orn_internal::findSurface(handle) == nullptr)
            return fail(TOLVANE_ERROR_CURVE_NOT_MADE, "Invalid surface handle");
        orn::foundation::debugPrintf("🔍 Extracting boundary curves for surface %d, boundary_type=%d\n", handle,
                                     boundary_type);
        // (fixed direction is U, normalised parameter) per boundary 1 … 4.
        const std::pair<bool, double> boundaries[4] = {{true, 0.0}, {true, 1.0}, {false, 0.0}, {false, 1.0}};
        if (boundary_type < 0 || boundary_type > 4)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid boundary type " + std::to_string(boundary_type) +
                                ". Use 0=All, 1=U-min, 2=U-max, 3=V-min, 4=V-max");
        // A single boundary needs one slot, which the check at the top has already ensured; just
        // the request for all of them needs this larger minimum.
        if (boundary_type == 0 && capacity < 4)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Need at least 4 slots for all boundaries");
        // Turns the 1-based type into an index range. Type 3 gives first = last = 2, the entry
        // {false, 0.0}, which is v at its minimum; type 0 gives 0 to 3.
        const int first = boundary_type == 0 ? 0 : boundary_type - 1;
        const int last = boundary_type == 0 ? 3 : boundary_type - 1;
        int made = 0;
        for (int b = first; b <= last; ++b) {
            const auto [fixedU, p] = boundaries[b];
            const int curve = fixedU ? create_iso_curve_u(handle, p) : create_iso_curve_v(handle, p);
            // A boundary that fails is skipped and the next handle takes its slot. If the second
            // of four fails, the return value is 3 and the slots hold boundaries 1, 3 and 4.
            if (curve > 0)
                handles[made++] = curve;
        }
        if (boundary_type == 0)
            orn::foundation::debugPrintf("✅ Created all boundary curves: %d curves\n", made);
        return made;
    });
}

// Checks run from the arguments to the surface, and each returns before any section is computed. A
// plane that gives several branches is refused by `sectionCurve` rather than reduced to its
// longest one.
TOLVANE_API int create_section_curve_single(int handle, const double* plane_origin, const double* plane_normal,
                                            double tolerance)
{
    return runGuarded("create_section_curve_single", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugLog() << "🔧 SECTION CURVE: Creating section curve for surface " << handle << std::endl;
        if (plane_origin == nullptr || plane_normal == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid plane parameters");
        // NaN is singled out for the tolerance, since an infinite one is replaced by the default
        // below.
        if (!orn_internal::finiteValues(plane_origin, 3) || std::isnan(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Plane origin and tolerance must be finite numbers");
        const double usedTolerance = tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : kDefaultSectionTolerance;
        // The test uses the tolerance after substitution, so the default can be refused as well:
        // by the formula in the message, 1e-6 falls below the floor once the surface's size passes
        // about 2.8e8.
        if (const auto refused = belowSectionFloor(handle, usedTolerance))
            return *refused;
        const auto normal = planeNormal(plane_normal);
        // `planeNormal` has already recorded the reason, so the bare code is returned without a
        // second message.
        if (!normal)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        return sectionCurve(handle, orn_internal::arrayToPoint(plane_origin), *normal, usedTolerance);
    });
}

// Cuts the surface with one plane per offset, moved along the normal, and packs the handles of all
// branches into `handles`. The return value counts curves, not planes, so it can be larger than
// `count`.
TOLVANE_API int create_section_curves_multiple(int handle, const double* origin, const double* normal,
                                               double tolerance, const double* offsets, int count, int* handles,
                                               int capacity)
{
    return runGuarded("create_section_curves_multiple", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugLog() << "🔧 SECTION CURVES: Creating " << count << " section curves" << std::endl;
        if (origin == nullptr || normal == nullptr || offsets == nullptr || handles == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters");
        // Must precede the finiteness check, which reads `count` values from `offsets`.
        if (count < 1 || capacity < 1)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid count parameters");
        if (!orn_internal::finiteValues(origin, 3) || !orn_internal::finiteValues(offsets, count))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Plane origin and offsets must be finite numbers");
        const auto n = planeNormal(normal);
        if (!n)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        if (std::isnan(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Plane origin and tolerance must be finite numbers");
        const double usedTolerance = tolerance > 0.0 && std::isfinite(tolerance) ? tolerance : kDefaultSectionTolerance;
        // Checked once ahead of the loop, as the floor depends on the surface and not on the
        // plane's position.
        if (const auto refused = belowSectionFloor(handle, usedTolerance))
            return *refused;
        int made = 0;
        std::string lastReason;
        for (int i = 0; i < count && made < capacity; ++i) {
            // The normal has unit length, so an offset is a distance: from origin (0, 0, 0) with
            // normal (0, 0, 2), an offset of 5 puts the plane through (0, 0, 5).
            const Point3D planeOrigin = orn_internal::arrayToPoint(origin) + *n * offsets[i];
            // Every branch of the plane, or none of them when one fails.
            SectionBranches branches = sectionBranches(handle, planeOrigin, *n, usedTolerance);
            // A failed plane does not end the run; its reason replaces that of any earlier
            // failure, and the next offset is tried.
            if (branches.code != 0) {
                lastReason = branches.reason;
                orn::foundation::debugLog() << "⚠️ Failed to create section curve " << i + 1 << "/" << count
                                            << " (offset: " << offsets[i] << ")" << std::endl;
                continue;
            }
            for (auto& branch : branches.curves) {
                // Applies when the array fills up partway through a plane. With room for 3 and two
                // planes of 2 branches each, the second plane stores one branch, a message is
                // recorded and the call still returns 3. If the array fills exactly at the end of
                // a plane, the outer loop stops without a message.
                if (made == capacity) {
                    orn_internal::reportFailure("The handle array is full: plane " + std::to_string(i + 1) +
                                                " has more branches than were made");
                    break;
                }
                const int curve = orn_internal::storeCurve(std::move(branch));
                handles[made++] = curve;
                orn::foundation::debugLog()
                    << "✅ Created section curve " << i + 1 << "/" << count << " with handle " << curve << std::endl;
            }
        }
        // The call fails as a whole when no plane gave a curve; otherwise the planes that failed
        // show up in the debug log.
        if (made == 0)
            return fail(TOLVANE_SECTION_NO_CURVE, "Failed to create any section curves" + (lastReason.empty() ? "" : ": " + lastReason));
        orn::foundation::debugLog() << "✅ SECTION CURVES: Successfully created " << made << "/" << count
                                    << " section curves" << std::endl;
        return made;
    });
}
