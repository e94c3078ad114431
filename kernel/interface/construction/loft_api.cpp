// Lofts through registered section curves: creation, their settings and records, the ruled
// surface's conversion to a loft and the loft-checked sweep.

#include "construction/loft_surface.h"
#include "curves/curve.h"
#include "interface/surface_parameter_records.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/surface_parameter_records.h"
#include "interface/tolvane.h"
#include "surfaces/path_guided_sweep_surface.h"
#include "construction/ruled_surface.h"

#include <cmath>
#include <memory>

using orn::geometry::Curve;
using orn::geometry::LoftContinuity;
using orn::geometry::LoftMethod;
using orn::geometry::LoftSurface;
using orn::geometry::PathGuidedSweepSurface;
using orn::geometry::RuledSurface;
using orn_internal::fail;
using orn_internal::runGuarded;
using orn_internal::writeIfGiven;


namespace {

// Guards the casts from a caller's int to LoftContinuity and LoftMethod. Both ends count, so 0 and
// 2 pass while -1 and 3 are refused. It has to run before those casts, since a static_cast to an
// enum checks nothing.
bool inCodeRange(int value) { return value >= 0 && value <= 2; }

// The loft's own settings, each where a pointer is given.
void writeLoftSettings(const LoftSurface& loft, int* continuity, int* method, int* closed, double* twist_angle,
                       double* scale_factor)
{
    // The enums go out as the same integer codes that creation takes in and the closed flag as 0
    // or 1, so the values can be handed back to create_loft_surface. They are read from the loft
    // itself, not from its creation record.
    writeIfGiven(continuity, static_cast<int>(loft.getContinuity()));
    writeIfGiven(method, static_cast<int>(loft.getMethod()));
    writeIfGiven(closed, loft.isClosed() ? 1 : 0);
    writeIfGiven(twist_angle, loft.getTwistAngle());
    writeIfGiven(scale_factor, loft.getScaleFactor());
}

// Runs a body on the loft under the handle; -1 with a reason for any other handle.
template <typename Body>
int withLoft(const char* operation, int handle, Body&& body)
{
    // The lambda declares no return type, so a body must return exactly the type that fail
    // returns. The lookup comes before the body: a wrong handle is reported ahead of a wrong
    // value, and a body never meets a null loft.
    return runGuarded(operation, TOLVANE_ERROR_OPERATION_FAILED, [&] {
        auto* loft = orn_internal::getSurfaceAs<LoftSurface>(handle);
        if (loft == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface " + std::to_string(handle) + " is not a loft surface");
        return body(*loft);
    });
}

} // namespace

TOLVANE_API int create_loft_surface(int* curve_handles, int curve_count, int continuity, int method, int closed,
                                    double twist_angle, double scale_factor)
{
    return runGuarded("create_loft_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // The number checks all come before the first curve is cloned, so a refused call has
        // nothing to undo. curve_count must match the array, because the loop and the record below
        // both read that many handles.
        if (curve_handles == nullptr || curve_count < 2)
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "A loft needs an array of at least 2 curve handles");
        if (!inCodeRange(continuity) || !inCodeRange(method))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Loft continuity and method must be 0, 1 or 2");
        // Needed ahead of the sign test: NaN <= 0.0 is false, so a NaN scale factor would pass
        // that test alone.
        if (!std::isfinite(twist_angle) || !std::isfinite(scale_factor))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Loft twist angle and scale factor must be finite numbers");
        if (scale_factor <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Loft scale factor must be positive");
        // The vector owns the clones, so leaving at a bad handle halfway frees those already made.
        std::vector<std::unique_ptr<Curve>> sections;
        for (int i = 0; i < curve_count; ++i) {
            const auto* curve = orn_internal::getCurveAs<Curve>(curve_handles[i]);
            if (curve == nullptr)
                return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid loft curve handle: " + std::to_string(curve_handles[i]));
            // The loft gets its own copy of each section, so it does not depend on the registered
            // curve staying in place. A handle passed twice simply gives two clones.
            sections.push_back(curve->clone());
        }
        std::shared_ptr<LoftSurface> loft;
        // Only std::invalid_argument is turned into the "could not be built" reason here; other
        // exceptions pass on to runGuarded. The sections are moved into the constructor and must
        // not be used afterwards.
        try {
            loft = std::make_shared<LoftSurface>(std::move(sections), static_cast<LoftContinuity>(continuity),
                                                 static_cast<LoftMethod>(method), closed != 0, twist_angle,
                                                 scale_factor);
        } catch (const std::invalid_argument& error) {
            return fail(TOLVANE_ERROR_OPERATION_FAILED, std::string("Loft could not be built: ") + error.what());
        }
        const int handle = orn_internal::storeSurface(loft);
        // A handle of zero or less means the surface was not stored. It is returned as it is, and
        // no record is filed under it.
        if (handle > 0) {
            // The record keeps what the loft cannot give back: it received clones, not handles.
            // get_loft_surface_parameters reads this record.
            orn_internal::LoftSurfaceParams params;
            params.curve_handles.assign(curve_handles, curve_handles + curve_count);
            params.continuity = continuity;
            params.method = method;
            // Any non-zero flag counts as closed, so a loft asked for with 5 reads back as 1.
            params.closed = closed != 0;
            params.twist_angle = twist_angle;
            params.scale_factor = scale_factor;
            g_loft_params.put(handle, params);
        }
        return handle;
    });
}

TOLVANE_API int create_loft_surface_c(int* curve_handles, int curve_count, int continuity, int method, int closed,
                                      double twist_angle, double scale_factor)
{
    // The guard sits in the called function, so failures are reported under the name
    // create_loft_surface.
    return create_loft_surface(curve_handles, curve_count, continuity, method, closed, twist_angle, scale_factor);
}

TOLVANE_API int get_loft_curve_count(int surface_handle)
{
    return withLoft("get_loft_curve_count", surface_handle,
                    [](const LoftSurface& loft) { return loft.getProfileCurveCount(); });
}

TOLVANE_API int get_loft_parameters(int surface_handle, int* continuity, int* method, int* closed,
                                    double* twist_angle, double* scale_factor)
{
    // A caller may pass null for each setting it does not want; with all of them null the call
    // only tests whether the handle is a loft.
    return withLoft("get_loft_parameters", surface_handle, [&](const LoftSurface& loft) {
        writeLoftSettings(loft, continuity, method, closed, twist_angle, scale_factor);
        return 0;
    });
}

TOLVANE_API int set_loft_continuity(int surface_handle, int continuity)
{
    return withLoft("set_loft_continuity", surface_handle, [&](LoftSurface& loft) {
        // The range is tested before the loft is touched, so a refused code leaves the old
        // continuity in place.
        if (!inCodeRange(continuity))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Loft continuity must be 0, 1 or 2");
        loft.setContinuity(static_cast<LoftContinuity>(continuity));
        return 0;
    });
}

TOLVANE_API int set_loft_twist_angle(int surface_handle, double angle)
{
    return withLoft("set_loft_twist_angle", surface_handle, [&](LoftSurface& loft) {
        // Only NaN and the infinities are refused; zero and negative angles are accepted.
        if (!std::isfinite(angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Loft twist angle must be a finite number");
        loft.setTwistAngle(angle);
        return 0;
    });
}

TOLVANE_API int set_loft_scale_factor(int surface_handle, double scale)
{
    return withLoft("set_loft_scale_factor", surface_handle, [&](LoftSurface& loft) {
        // Both tests are needed: infinity is greater than zero, and zero is finite.
        if (!std::isfinite(scale) || scale <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Loft scale factor must be a positive number");
        loft.setScaleFactor(scale);
        return 0;
    });
}

TOLVANE_API int get_loft_surface_parameters(int surface_handle, int* curve_handles, int* curve_count,
                                            int* continuity, int* method, int* closed, double* twist_angle,
                                            double* scale_factor)
{
    return withLoft("get_loft_surface_parameters", surface_handle, [&](const LoftSurface& loft) {
        // Handles are copied only when both pointers are given, because curve_count then works
        // both ways: the array's capacity on entry, the recorded number on return.
        const bool handlesWanted = curve_handles != nullptr && curve_count != nullptr;
        // Tested before anything is written, so this failure leaves the caller's variables as they
        // were.
        if (handlesWanted && *curve_count <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The curve handle array needs a positive capacity in curve_count");
        const orn_internal::LoftSurfaceParams* record = g_loft_params.find(surface_handle);
        // A loft that did not come from create_loft_surface has no record; convert_ruled_to_loft,
        // for one, stores its result without filing one. The count is then 0 and the settings come
        // from the loft itself.
        if (record == nullptr) {
            writeIfGiven(curve_count, 0);
            writeLoftSettings(loft, continuity, method, closed, twist_angle, scale_factor);
            return 0;
        }
        if (handlesWanted) {
            // The cast gives std::min two ints. With 5 recorded handles and a capacity of 3, three
            // are copied and curve_count becomes 5, which tells the caller that the array was too
            // short and how large it must be.
            const int recorded = static_cast<int>(record->curve_handles.size());
            std::copy_n(record->curve_handles.begin(), std::min(recorded, *curve_count), curve_handles);
            *curve_count = recorded;
        }
        writeIfGiven(continuity, record->continuity);
        writeIfGiven(method, record->method);
        writeIfGiven(closed, record->closed ? 1 : 0);
        writeIfGiven(twist_angle, record->twist_angle);
        writeIfGiven(scale_factor, record->scale_factor);
        return 0;
    });
}

TOLVANE_API int convert_ruled_to_loft(int surface_handle)
{
    return runGuarded("convert_ruled_to_loft", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* ruled = orn_internal::getSurfaceAs<RuledSurface>(surface_handle);
        if (ruled == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface " + std::to_string(surface_handle) + " is not a ruled surface");
        // The ruled surface is only read and stays under its own handle; the loft is stored as a
        // further surface under a new one.
        std::shared_ptr<LoftSurface> loft = ruled->toLoftSurface();
        if (!loft)
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "The ruled surface gave no loft");
        return orn_internal::storeSurface(std::move(loft));
    });
}

TOLVANE_API int create_sweep_surface_loft(int profile_curve, int path_curve, double twist_angle, double scale_factor,
                                          double banking_angle, int maintain_orientation, int align_to_path,
                                          int section_count)
{
    return runGuarded("create_sweep_surface_loft", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // NaN and infinities are refused before any curve is looked up or cloned, as they would
        // otherwise go straight into the sweep's constructor.
        if (!std::isfinite(twist_angle) || !std::isfinite(scale_factor) || !std::isfinite(banking_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Sweep angles and scale factor must be finite numbers");
        // Each section is a fitted profile held in memory at once: far beyond this a loft is of no
        // use, and its fit would hold the kernel for hours.
        constexpr int kMaxSweepSections = 1000;
        if (section_count > kMaxSweepSections)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Section count " + std::to_string(section_count) +
                                                            " is above the limit of 1000 sections");
        const auto* profile = orn_internal::getCurveAs<Curve>(profile_curve);
        const auto* path = orn_internal::getCurveAs<Curve>(path_curve);
        if (profile == nullptr || path == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid sweep profile or path curve handle");
        if (!profile->isValid() || !path->isValid())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "The sweep profile or path curve is not valid");
        // Counts below 3, zero and negatives included, mean the default of 10: 2 gives 10, while 3
        // stays 3. The upper limit has been tested already, so sections lies between 3 and 1000.
        const int sections = section_count < 3 ? 10 : section_count;
        // Profile and path are both cloned, so the sweep does not share the registered curves. The
        // two integer flags become booleans, any non-zero value counting as true.
        auto sweep = std::make_shared<PathGuidedSweepSurface>(profile->clone(), std::shared_ptr<Curve>(path->clone()),
                                                              twist_angle, scale_factor, banking_angle,
                                                              maintain_orientation != 0, align_to_path != 0);
        if (!sweep->isValid())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Sweep surface could not be built");
        // A trial run: the loft made here is only asked whether it is empty and then dropped. What
        // gets stored is the sweep, so a sweep whose sections give nothing never receives a
        // handle.
        if (sweep->createLoftBasedSweepSurface(sections).isEmpty())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "The sweep's sections give no surface");
        const int handle = orn_internal::storeSurface(std::move(sweep));
        g_sweep_params.put(handle, {profile_curve, path_curve, twist_angle, scale_factor, banking_angle,
                                    maintain_orientation != 0, align_to_path != 0});
        return handle;
    });
}
