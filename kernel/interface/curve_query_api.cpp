// Questions about a stored curve: kind, names, reports, validity, degree, circle and ellipse
// values, bounding box and length.

#include "curves/bezier_curve.h"
#include "curves/bspline_curve.h"
#include "curves/bspline_curve_2d.h"
#include "curves/circle_curve.h"
#include "surfaces/curve_on_surface.h"
#include "curves/ellipse_curve.h"
#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "interface/curve_kind.h"
#include "interface/registry.h"

#include <cmath>
#include "interface/tolvane.h"

#include <cstdio>
#include <numbers>
#include <string>

using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

const char* boolText(bool value) { return value ? "true" : "false"; }

// printf-style report cut to the caller's size and always terminated (nothing for size <= 0).
template <typename... Args>
void writeReport(char* buffer, int size, const char* format, Args... args)
{
    // The size is tested before the cast because a negative int would become a huge std::size_t
    // and lift the limit. With size 8 the caller gets at most 7 characters and the terminator. The
    // arguments go through C varargs, so strings must be passed as c_str() and counts must match
    // %zu.
    if (buffer != nullptr && size > 0)
        std::snprintf(buffer, static_cast<std::size_t>(size), format, args...);
}

// T is deduced from the pointer and from the value, so the two must agree exactly: an int value
// for a double* does not compile.
template <typename T>
void writeOptional(T* out, T value)
{
    if (out != nullptr)
        *out = value;
}

void writeOptionalVector(double* out, const orn::foundation::Vector3D& value)
{
    if (out != nullptr)
        orn_internal::vectorToArray(value, out);
}

// The circle under a handle, or the code for an unknown handle (-3) or another kind (-7).
template <typename T>
int lookUpAs(int handle, const T*& out)
{
    // T follows from the pointer the caller declares, so one lookup serves circles and ellipses
    // alike. The codes are returned bare, without a message through fail.
    const auto* curve = orn_internal::getCurveAs<geometry::Curve>(handle);
    if (curve == nullptr)
        return TOLVANE_ERROR_UNKNOWN_HANDLE;
    // A curve of another kind leaves out null, while an unknown handle returns earlier and leaves
    // it as it was. Callers start from nullptr and use the pointer after a 0 alone.
    out = dynamic_cast<const T*>(curve);
    return out == nullptr ? TOLVANE_ERROR_WRONG_KIND : 0;
}

// What every report states, gathered once per call.
struct CurveFacts {
    // get_curve_detailed_info fills this struct by position. The three bools in a row would still
    // compile if their order changed, and the reports would then print them under the wrong
    // labels.
    std::string type;
    bool valid;
    bool closed;
    bool periodic;
    orn::geometry::ParameterInterval interval;
};

// The domain curve (the uv curve) stands in for the degree, control points and knots.
void writeCurveOnSurfaceReport(const geometry::CurveOnSurface& curve, const CurveFacts& facts, int handle,
                               char* buffer, int size)
{
    // Kept in a local for the whole function, since the raw B-spline pointer taken from it below
    // must not outlive it.
    const auto domain = curve.getDomainCurve();
    // Without a domain curve the report still gives the validity and range from the facts, but
    // leaves out closed, periodic and the box.
    if (domain == nullptr) {
        writeReport(buffer, size,
                    "DETAILED_CURVE_INFO:\nid: %d\ntype: %s\ndomain_curve_type: INVALID\nvalid: %s\n"
                    "parameter_range: [%.6f, %.6f]",
                    handle, facts.type.c_str(), boolText(facts.valid), facts.interval.start, facts.interval.end);
        return;
    }
    const std::string domainType = domain->getTypeIdentifier();
    if (const auto* bspline = dynamic_cast<const geometry::BSplineCurve2D*>(domain.get())) {
        // The box belongs to the curve in space, whereas the degree, control point count and knot
        // count in the same report come from its uv curve.
        const auto box = curve.getBoundingBox();
        writeReport(buffer, size,
                    "DETAILED_CURVE_INFO:\nid: %d\ntype: %s\ndomain_curve_type: %s\nvalid: %s\nclosed: %s\n"
                    "periodic: %s\ndomain_degree: %d\ndomain_control_points_2d: %zu\ndomain_knots: %zu\n"
                    "parameter_range: [%.6f, %.6f]\nbbox_min: [%.6f, %.6f, %.6f]\nbbox_max: [%.6f, %.6f, %.6f]",
                    handle, facts.type.c_str(), domainType.c_str(), boolText(facts.valid), boolText(facts.closed),
                    boolText(facts.periodic), bspline->getDegree(), bspline->getControlPoints().size(),
                    bspline->getKnotVector().size(), facts.interval.start, facts.interval.end, box.minPoint().x(),
                    box.minPoint().y(), box.minPoint().z(), box.maxPoint().x(), box.maxPoint().y(),
                    box.maxPoint().z());
        return;
    }
    // Any other kind of domain curve is named by its identifier, with no degree, counts or box.
    writeReport(buffer, size,
                "DETAILED_CURVE_INFO:\nid: %d\ntype: %s\ndomain_curve_type: %s\nvalid: %s\nclosed: %s\n"
                "periodic: %s\nparameter_range: [%.6f, %.6f]",
                handle, facts.type.c_str(), domainType.c_str(), boolText(facts.valid), boolText(facts.closed),
                boolText(facts.periodic), facts.interval.start, facts.interval.end);
}

} // namespace

// Zero is a real answer here, CurveKind::Other, and a circle gives 2. Callers have to tell failure
// by the error codes, not by a zero result.
TOLVANE_API int get_curve_type(int curve_handle)
{
    return runGuarded("get_curve_type", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        return curve == nullptr ? TOLVANE_ERROR_UNKNOWN_HANDLE : static_cast<int>(orn_internal::curveKind(*curve));
    });
}

TOLVANE_API int get_curve_type_name(int curve_handle, char* buffer, int buffer_size)
{
    return runGuarded("get_curve_type_name", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // The buffer is checked before the handle, so a call with a bad buffer reports an invalid
        // argument even when the handle is unknown too.
        if (buffer == nullptr || buffer_size <= 0)
            return TOLVANE_ERROR_INVALID_ARGUMENT;
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        return orn_internal::copyTextToBuffer(curve->getTypeIdentifier(), buffer, buffer_size);
    });
}

// Unlike get_curve_type_name, this answers in text throughout: an unknown handle puts "Not Found"
// in the buffer and returns the result of that copy, not the unknown handle code.
TOLVANE_API int get_curve_info(int curve_handle, char* buffer, int buffer_size)
{
    const int written = runGuarded("get_curve_info", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        return orn_internal::copyTextToBuffer(curve == nullptr ? "Not Found" : curve->getTypeIdentifier(), buffer,
                                              buffer_size);
    });
    // Runs after the guarded call has ended, so the buffer says "Error" when the lookup or the
    // copy failed, and the caller receives the result of this second copy.
    return written == TOLVANE_ERROR_OPERATION_FAILED ? orn_internal::copyTextToBuffer("Error", buffer, buffer_size) : written;
}

// The result tells whether the curve was found and described, not whether the text fitted: a
// report cut to buffer_size still returns 0.
TOLVANE_API int get_curve_detailed_info(int curve_handle, char* buffer, int buffer_size)
{
    const int result = runGuarded("Exception getting curve info", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr) {
            // The buffer gets a readable line as well as the code. With a null buffer nothing is
            // written and the code comes back all the same.
            writeReport(buffer, buffer_size, "ERROR: Invalid curve ID %d", curve_handle);
            return TOLVANE_ERROR_UNKNOWN_HANDLE;
        }
        // The facts are gathered before any text is written, so an exception in one of these calls
        // leaves no half-made report. Closedness is judged with a default ToleranceContext, not
        // one the caller can choose.
        const CurveFacts facts{curve->getTypeIdentifier(), curve->isValid(),
                               curve->isClosed(orn::foundation::ToleranceContext()), curve->isPeriodic(),
                               curve->getParameterInterval()};
        const std::string& type = facts.type;
        const bool valid = facts.valid;
        const bool closed = facts.closed;
        const bool periodic = facts.periodic;
        const auto& interval = facts.interval;
        // The surface case comes first because its degree and knots have to be read from the uv
        // curve. The B-spline case reads them from the curve itself, and what is left has neither
        // in its report.
        if (const auto* onSurface = dynamic_cast<const geometry::CurveOnSurface*>(curve)) {
            writeCurveOnSurfaceReport(*onSurface, facts, curve_handle, buffer, buffer_size);
        } else if (const auto* bspline = dynamic_cast<const geometry::BSplineCurve*>(curve)) {
            // The box is computed in this branch alone, since the plain report below does not
            // print one.
            const auto box = curve->getBoundingBox();
            writeReport(buffer, buffer_size,
                        "DETAILED_CURVE_INFO:\nid: %d\ntype: %s\nvalid: %s\nclosed: %s\nperiodic: %s\ndegree: %d\n"
                        "control_points: %zu\nknots: %zu\nparameter_range: [%.6f, %.6f]\n"
                        "bbox_min: [%.6f, %.6f, %.6f]\nbbox_max: [%.6f, %.6f, %.6f]",
                        curve_handle, type.c_str(), boolText(valid), boolText(closed), boolText(periodic),
                        bspline->getDegree(), static_cast<std::size_t>(bspline->getControlPointCount()),
                        bspline->getKnotVector().size(), interval.start, interval.end, box.minPoint().x(),
                        box.minPoint().y(), box.minPoint().z(), box.maxPoint().x(), box.maxPoint().y(),
                        box.maxPoint().z());
        } else {
            writeReport(buffer, buffer_size,
                        "DETAILED_CURVE_INFO:\nid: %d\ntype: %s\nvalid: %s\nclosed: %s\nperiodic: %s\n"
                        "parameter_range: [%.6f, %.6f]",
                        curve_handle, type.c_str(), boolText(valid), boolText(closed), boolText(periodic),
                        interval.start, interval.end);
        }
        return 0;
    });
    // The body itself returns 0 or the unknown handle code, so this code means that the guarded
    // call failed. The error line replaces whatever the buffer held.
    if (result == TOLVANE_ERROR_OPERATION_FAILED)
        writeReport(buffer, buffer_size, "ERROR: Exception getting curve info: %s", g_last_error.c_str());
    return result;
}

// Three outcomes share the int: 1 for valid, 0 for invalid and an error code for an unknown
// handle. Compare with 1, since a plain non-zero test would count the error code as valid.
TOLVANE_API int is_curve_valid(int curve_handle)
{
    return runGuarded("is_curve_valid", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        return curve == nullptr ? TOLVANE_ERROR_UNKNOWN_HANDLE : (curve->isValid() ? 1 : 0);
    });
}

TOLVANE_API int get_curve_degree(int curve_handle)
{
    return runGuarded("get_curve_degree", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        // The kind decides, not the presence of a degree somewhere beneath: a curve on a surface
        // is refused here although its detailed report may show a domain_degree.
        if (!orn_internal::isFreeFormKind(orn_internal::curveKind(*curve)))
            return fail(TOLVANE_ERROR_WRONG_KIND, "Curve type does not have a degree");
        // A cast to a reference throws std::bad_cast instead of giving null, so a free-form kind
        // that were not a ParametricCurve would end in the guard and not in a null dereference.
        return dynamic_cast<const geometry::ParametricCurve&>(*curve).getDegree();
    });
}

TOLVANE_API int get_circle_parameters(int curve_handle, double* center, double* radius)
{
    return runGuarded("get_circle_parameters", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const geometry::CircleCurve* circle = nullptr;
        // The handle is looked up before the pointers are checked, so for a wrong handle its code
        // wins over the invalid argument.
        if (const int code = lookUpAs(curve_handle, circle); code != 0)
            return code;
        // Both outputs are required here and tested together, so neither is written when one is
        // missing. get_arc_properties takes null for a value the caller does not want.
        if (center == nullptr || radius == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output pointers cannot be null");
        orn_internal::pointToArray(circle->getCenter(), center);
        *radius = circle->getRadius();
        return 0;
    });
}

TOLVANE_API int get_circle_normal(int curve_handle, double* normal)
{
    return runGuarded("get_circle_normal", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const geometry::CircleCurve* circle = nullptr;
        if (const int code = lookUpAs(curve_handle, circle); code != 0)
            return code;
        if (normal == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output pointer cannot be null");
        orn_internal::vectorToArray(circle->getNormal(), normal);
        return 0;
    });
}

TOLVANE_API int get_arc_properties(int curve_handle, double* center, double* radius, double* normal,
                                   double* start_axis, double* start_angle, double* end_angle)
{
    return runGuarded("get_arc_properties", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const geometry::CircleCurve* circle = nullptr;
        if (const int code = lookUpAs(curve_handle, circle); code != 0)
            return code;
        // Every output may be null and is then skipped. With all six null the call still returns 0
        // for a circle, which makes it a plain test of the kind.
        if (center != nullptr)
            orn_internal::pointToArray(circle->getCenter(), center);
        writeOptional(radius, circle->getRadius());
        writeOptionalVector(normal, circle->getNormal());
        writeOptionalVector(start_axis, circle->getStartAxis());
        writeOptional(start_angle, circle->getStartAngle());
        writeOptional(end_angle, circle->getEndAngle());
        return 0;
    });
}

TOLVANE_API int get_ellipse_properties(int curve_handle, double* center, double* semi_major, double* semi_minor,
                                       double* major_axis, double* minor_axis, double* normal, double* start_angle,
                                       double* end_angle)
{
    return runGuarded("get_ellipse_properties", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // The declared type of this pointer is what makes lookUpAs cast to an ellipse, so changing
        // it changes which curves are accepted.
        const geometry::EllipseCurve* ellipse = nullptr;
        if (const int code = lookUpAs(curve_handle, ellipse); code != 0)
            return code;
        if (center != nullptr)
            orn_internal::pointToArray(ellipse->getCenter(), center);
        writeOptional(semi_major, ellipse->getSemiMajorAxis());
        writeOptional(semi_minor, ellipse->getSemiMinorAxis());
        writeOptionalVector(major_axis, ellipse->getMajorAxis());
        writeOptionalVector(minor_axis, ellipse->getMinorAxis());
        writeOptionalVector(normal, ellipse->getNormal());
        writeOptional(start_angle, ellipse->getStartAngle());
        writeOptional(end_angle, ellipse->getEndAngle());
        return 0;
    });
}

TOLVANE_API int get_curve_bounding_box(int curve_handle, double* min_point, double* max_point)
{
    return runGuarded("get_curve_bounding_box", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (min_point == nullptr || max_point == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output pointers cannot be null");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        const auto box = curve->getBoundingBox();
        // An empty box has no corners to report, so it counts as a failure. Both outputs are
        // written after the last check and keep their old values on any error returned above.
        if (box.isEmpty())
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Curve has an empty bounding box");
        orn_internal::pointToArray(box.minPoint(), min_point);
        orn_internal::pointToArray(box.maxPoint(), max_point);
        return 0;
    });
}

TOLVANE_API int get_total_length(int curve_handle, double* length)
{
    return runGuarded("get_total_length", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (length == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output pointer cannot be null");
        const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handle);
        if (curve == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle");
        const double total = curve->getTotalLength();
        // NaN and infinity both fail this test and are reported as a length that did not converge,
        // so *length receives finite values alone and is otherwise left as it was.
        if (!std::isfinite(total))
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "The curve's length did not converge");
        *length = total;
        return 0;
    });
}
