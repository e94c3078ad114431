// Conversions of stored surfaces to B-spline form and the exchange of a B-spline surface's U and V
// directions, each stored under a new handle.

#include "construction/coons_patch.h"
#include "construction/loft_surface.h"
#include "foundation/debug_output.h"
#include "interface/bspline_form.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/bezier_surface.h"
#include "surfaces/bspline_conversion.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/nurbs_surface.h"
#include "construction/ruled_surface.h"
#include "surfaces/sweep_surface.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <limits>

using orn::geometry::AnalyticSurface;
using orn::geometry::BezierSurface;
using orn::geometry::BSplineSurface;
using orn::geometry::CoonsPatch;
using orn::geometry::LoftSurface;
using orn::geometry::NurbsSurface;
using orn::geometry::RuledSurface;
using orn::geometry::Surface;
using orn::geometry::SweepSurface;
using orn::geometry::trimmed_surface::TrimmedSurface;
using orn_internal::fail;
using orn_internal::runGuarded;

namespace {

// Turns the surface behind a handle into B-spline form and stores the result as a new surface,
// leaving the input untouched. The four entry points share one path: look the surface up, choose a
// conversion by its dynamic type, then store the form or return an error code. They differ in
// strictness: convert_surface_to_bspline takes three kinds and refuses the rest,
// approximate_surface_as_bspline measures its result against the caller's tolerance, and
// convert_surface_to_nurbs works from the fixed requests below without measuring.
// transpose_bspline_surface obtains a B-spline form first and stores it with U and V swapped.
struct ConversionRequest {
    // Handed to toNurbs unchanged; coonsForm also reads element 0 as the distance that a form's
    // deviation is held to.
    std::array<double, 2> tolerances;
    std::array<int, 2> degrees;
};

// Doubles as the fallback in convert_surface_to_nurbs for kinds that requestFor does not list.
constexpr ConversionRequest kGeneralConversion{{1e-4, 1e-6}, {3, 3}};
// Differs from the general request in the first degree alone, 1 instead of 3: a ruled surface is
// straight along its rulings, so degree 1 is enough there.
constexpr ConversionRequest kRuledConversion{{1e-4, 1e-6}, {1, 3}};

// The request for the kinds with a request of their own, tested in their documented order.
const ConversionRequest* requestFor(const Surface& surface)
{
    // dynamic_cast also matches derived classes, so the order matters: a type that passed both
    // this test and the ruled one would get the general request.
    if (dynamic_cast<const BezierSurface*>(&surface) || dynamic_cast<const AnalyticSurface*>(&surface) ||
        dynamic_cast<const LoftSurface*>(&surface) || dynamic_cast<const SweepSurface*>(&surface))
        return &kGeneralConversion;
    if (dynamic_cast<const RuledSurface*>(&surface))
        return &kRuledConversion;
    // Null is not an error; it sends convert_surface_to_nurbs to its attempt with the general
    // request.
    return nullptr;
}

// A null result and any exception from toNurbs both pass through, so the caller has to handle
// each.
std::shared_ptr<BSplineSurface> convert(const Surface& surface, const ConversionRequest& request)
{
    return surface.toNurbs(request.tolerances, request.degrees);
}

// The B-spline form of the Coons patch as it stands, boundary requests included. Polynomial sides
// without requests give the exact form; otherwise a bicubic interpolant refined until its measured
// deviation from the patch is within the general conversion tolerance and its normals along the
// sides within kSideNormalTolerance of the patch's (so it meets the neighbours as the patch does).
// Null with the reason when neither is reached.
std::unique_ptr<BSplineSurface> coonsForm(const CoonsPatch& patch, std::string& reason)
{
    // In radians, about 0.0057 degrees.
    constexpr double kSideNormalTolerance = 1e-4;
    const double tolerance = kGeneralConversion.tolerances[0];
    // toBSplineWithin fills both values by reference. They are read on the failure path too, so
    // the message can say how far off the finest form was.
    double deviation = 0.0;
    double angle = 0.0;
    auto form = patch.toBSplineWithin(tolerance, kSideNormalTolerance, deviation, angle);
    if (!form) {
        // std::to_string prints six decimals, so the tolerance 1e-4 appears as 0.000100.
        reason = "The Coons patch's finest B-spline form deviates from it by " + std::to_string(deviation) +
                 " and turns its normals along the sides by up to " + std::to_string(angle) +
                 " rad, more than the conversion tolerances " + std::to_string(tolerance) + " and " +
                 std::to_string(kSideNormalTolerance) + " rad";
        return nullptr;
    }
    orn::foundation::debugLog() << "   Coons patch: B-spline form, measured deviation " << deviation
                                << ", side normal angle " << angle << std::endl;
    return form;
}

// The largest distance between the surface and its B-spline form at matching parameters, on a
// grid four times as fine as the form's net in each direction (at least 33 lines), both domains
// mapped onto each other linearly.
double measuredDeviation(const Surface& surface, const BSplineSurface& form)
{
    const auto d = surface.getParameterDomain();
    const auto f = form.getParameterDomain();
    // A form with 5 control points in U gets max(33, 21) = 33 lines, one with 20 gets 81. The
    // floor of 33 also keeps the divisor uLines - 1 well above zero.
    const int uLines = std::max(33, 4 * form.getUControlPointCount() + 1);
    const int vLines = std::max(33, 4 * form.getVControlPointCount() + 1);
    double deviation = 0.0;
    for (int i = 0; i < uLines; ++i) {
        // The last line gives s = 1 exactly, so both borders of the domain are sampled.
        const double s = static_cast<double>(i) / (uLines - 1);
        for (int j = 0; j < vLines; ++j) {
            const double t = static_cast<double>(j) / (vLines - 1);
            // If the surface runs over 0 to 10 in U and the form over 0 to 1, s = 0.25 compares
            // the surface at 2.5 with the form at 0.25.
            const auto exact = surface.evaluate(d.uMin + s * d.uLength(), d.vMin + t * d.vLength());
            const auto approximate = form.evaluate(f.uMin + s * f.uLength(), f.vMin + t * f.vLength());
            const double gap = exact.distanceTo(approximate);
            // std::max(deviation, NaN) would keep the old deviation and hide the bad point, so a
            // NaN or infinite gap is returned at once; no finite tolerance accepts it.
            if (!std::isfinite(gap))
                return gap;
            deviation = std::max(deviation, gap);
        }
    }
    return deviation;
}

} // namespace

TOLVANE_API int convert_surface_to_bspline(int handle)
{
    return runGuarded("convert_surface_to_bspline", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = orn_internal::findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        std::unique_ptr<BSplineSurface> form;
        // Stands for loft and ruled surfaces whose toBSpline gives null; coonsForm replaces it
        // with its measured figures.
        std::string reason = "The surface has no polynomial B-spline form";
        if (const auto* coons = dynamic_cast<const CoonsPatch*>(surface))
            form = coonsForm(*coons, reason);
        else if (const auto* loft = dynamic_cast<const LoftSurface*>(surface))
            form = loft->toBSpline();
        else if (const auto* ruled = dynamic_cast<const RuledSurface*>(surface))
            form = ruled->toBSpline();
        else
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Only loft, ruled and Coons surfaces are converted to B-spline form");
        if (!form)
            return fail(TOLVANE_CONVERSION_NO_FORM, reason);
        return orn_internal::storeSurface(std::move(form));
    });
}

// Returns the new handle and writes *deviation on success; on failure *deviation keeps whatever
// the caller had in it.
TOLVANE_API int approximate_surface_as_bspline(int handle, double tolerance, double* deviation)
{
    return runGuarded("approximate_surface_as_bspline", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Written as !(tolerance > 0.0) because comparisons with NaN are false: tolerance <= 0.0
        // would let NaN through. Infinity is left to the isfinite test.
        if (deviation == nullptr || !(tolerance > 0.0) || !std::isfinite(tolerance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "The tolerance must be a positive number and the deviation needs somewhere to go");
        const Surface* surface = orn_internal::findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        // A B-spline of the base alone would show what the loops cut away.
        if (dynamic_cast<const TrimmedSurface*>(surface) != nullptr)
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "A trimmed surface has no single B-spline form: its base and trim loops go together");
        if (const auto* bspline = dynamic_cast<const BSplineSurface*>(surface)) {
            *deviation = 0.0;
            // Already in the wanted form, so a copy is stored without any refit and the deviation
            // is zero by definition.
            return orn_internal::storeSurface(bspline->clone());
        }
        // A kind's own conversion may stop at a fixed net (a Coons patch's form does); the general
        // refit then goes on to the tolerance.
        const std::array<double, 2> tolerances{0.5 * tolerance, 1e-2};
        const std::array<int, 2> degrees{3, 3};
        std::string reason = "The surface could not be approximated";
        // Infinity marks that no attempt has yet produced a form with a finite deviation.
        double closest = std::numeric_limits<double>::infinity();
        // The surface's own toNurbs goes first and the general refit second. The first form within
        // tolerance wins, so the refit runs only when the own conversion threw, gave null or
        // missed the tolerance.
        for (const bool own : {true, false}) {
            std::shared_ptr<BSplineSurface> form;
            try {
                // The request asks for half the tolerance while the check below accepts the whole
                // of it: with 0.01 the conversion aims at 0.005 and passes when measured at up to
                // 0.01.
                form = own ? surface->toNurbs(tolerances, degrees)
                           : orn::geometry::defaultToNurbsImplementation(*surface, tolerances, degrees);
            } catch (const std::exception& error) {
                // An exception ends this attempt, not the call. form stays null, the loop moves
                // on, and a later exception overwrites this reason.
                reason = std::string("The surface could not be approximated: ") + error.what();
            }
            if (!form)
                continue;
            const double measured = measuredDeviation(*surface, *form);
            if (measured <= tolerance) {
                *deviation = measured;
                return orn_internal::storeSurface(std::make_shared<BSplineSurface>(*form));
            }
            // A NaN measurement leaves closest unchanged, since std::min returns its first
            // argument when the comparison is false.
            closest = std::min(closest, measured);
        }
        // A form that was found but missed the tolerance says more than an exception text from the
        // other attempt, so its deviation takes precedence.
        if (std::isfinite(closest))
            reason = "The closest B-spline form found deviates from the surface by " + std::to_string(closest) +
                     ", more than the tolerance " + std::to_string(tolerance);
        return fail(TOLVANE_CONVERSION_NO_FORM, reason);
    });
}

TOLVANE_API int convert_surface_to_nurbs(int handle)
{
    return runGuarded("convert_surface_to_nurbs", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const Surface* surface = orn_internal::findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid surface handle");
        // Surfaces already in B-spline or NURBS form are copied as their own kind and skip the
        // conversion requests.
        if (const auto* bspline = dynamic_cast<const BSplineSurface*>(surface))
            return orn_internal::storeSurface(std::make_shared<BSplineSurface>(*bspline));
        if (const auto* nurbs = dynamic_cast<const NurbsSurface*>(surface))
            return orn_internal::storeSurface(std::make_shared<NurbsSurface>(*nurbs));
        std::shared_ptr<BSplineSurface> converted;
        // This attempt stands outside the try block below, so an exception here goes to runGuarded
        // and is not reported as TOLVANE_CONVERSION_NO_FORM.
        if (const ConversionRequest* request = requestFor(*surface))
            converted = convert(*surface, *request);
        // Reached by kinds without a request of their own and by those whose own request gave
        // null.
        if (!converted) {
            try {
                converted = convert(*surface, kGeneralConversion);
            } catch (const std::exception& error) {
                return fail(TOLVANE_CONVERSION_NO_FORM, std::string("Surface conversion failed: ") + error.what());
            }
        }
        if (!converted)
            return fail(TOLVANE_CONVERSION_NO_FORM, "The surface could not be converted");
        // Stores a fresh BSplineSurface, so the stored entry does not share the object that
        // toNurbs returned.
        return orn_internal::storeSurface(std::make_shared<BSplineSurface>(*converted));
    });
}

TOLVANE_API int transpose_bspline_surface(int handle)
{
    return runGuarded("Exception in transpose_bspline_surface", TOLVANE_ERROR_EXCEPTION, [&] {
        orn::foundation::debugLog() << "\n🔄 Transposing B-spline surface (swapping U ↔ V)\n   Input surface: " << handle
                                    << std::endl;
        const Surface* surface = orn_internal::findSurface(handle);
        if (surface == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface " + std::to_string(handle) + " not found");
        // Filled by bsplineFormOf and used when it gives no form, to explain why this kind could
        // not be converted.
        std::string reason;
        const auto form = orn_internal::bsplineFormOf(*surface, reason);
        if (!form)
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "Surface " + std::to_string(handle) + " is not a B-spline and cannot be converted: " +
                                reason);
        orn::foundation::debugLog() << "   Original: " << form->getUControlPointCount() << "×"
                                    << form->getVControlPointCount() << " control points, degree ("
                                    << form->getUDegree() << ", " << form->getVDegree() << ")" << std::endl;
        // Works on the form and not on the stored surface, so the input handle keeps its U and V
        // directions.
        std::unique_ptr<Surface> transposed = form->swapUV();
        if (!transposed)
            return fail(TOLVANE_ERROR_FUNCTION_SPECIFIC, "The B-spline form could not be transposed");
        const int stored = orn_internal::storeSurface(std::move(transposed));
        orn::foundation::debugLog() << "   ✅ Transposed surface created: " << stored << std::endl;
        return stored;
    });
}
