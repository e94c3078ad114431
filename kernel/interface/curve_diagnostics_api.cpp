// Developer diagnostics of stored curves: validation reports, internal dumps, sample evaluations,
// curve comparisons, a reported clamped B-spline construction, and derivative lines saved to a file.

#include "curves/bspline_curve.h"
#include "curves/line_curve.h"
#include "foundation/debug_dump.h"
#include "foundation/debug_output.h"
#include "foundation/spline_core.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

using orn::foundation::Point3D;
using orn_internal::fail;
using orn_internal::runGuarded;
namespace geometry = orn::geometry;

namespace {

// An absolute difference in knot value, not scaled by the length of the knot range; isClamped uses
// it to decide whether end knots coincide.
constexpr double kClampTolerance = 1e-10;
// A distance in model units between a curve's end and its end control point.
// validate_bspline_curve accepts a distance equal to it, while debug_create_clamped_bspline passes
// only a smaller one.
constexpr double kEndpointTolerance = 1e-6;

const char* boolText(bool value) { return value ? "true" : "false"; }

// A null buffer or a size of zero or less makes this do nothing, so callers may decline the report
// by passing nullptr and 0. Text that is too long is cut to fit, and snprintf still ends it with a
// null character.
template <typename... Args>
void writeReport(char* buffer, int size, const char* format, Args... args)
{
    if (buffer != nullptr && size > 0)
        std::snprintf(buffer, static_cast<std::size_t>(size), format, args...);
}

// Looks for the first neighbouring pair whose left knot is greater than its right one. Equal
// neighbours pass, as repeated knots are legal: 0, 0, 1, 1 is accepted, while 0, 0.6, 0.5, 1 stops
// at the pair 0.6, 0.5. A vector of no knots or one knot passes too.
bool nonDecreasing(const std::vector<double>& knots)
{
    return std::adjacent_find(knots.begin(), knots.end(), std::greater<>()) == knots.end();
}

// Clamped means that the first p + 1 knots agree with the first knot and the last p + 1 with the
// last. For degree 3, the vector 0, 0, 0, 0, 1, 1, 1, 1 is the shortest that qualifies.
bool isClamped(const std::vector<double>& knots, int p)
{
    // The count is widened to long long so that it compares with 2 * p + 2 in the same signed
    // type, without int overflow for a large degree. The size test must come before the loop,
    // which indexes the vector without further checks.
    const auto m = static_cast<long long>(knots.size());
    if (m < 2LL * p + 2)
        return false;
    // Walks inwards from both ends at once. With 8 knots and degree 3 it compares knots 0 to 3
    // with the front and knots 7 down to 4 with the back.
    for (int i = 0; i <= p; ++i)
        if (std::abs(knots[i] - knots.front()) > kClampTolerance || std::abs(knots[m - 1 - i] - knots.back()) > kClampTolerance)
            return false;
    return true;
}

// Six fixed decimals keep the reports aligned and comparable, but a coordinate smaller than half a
// millionth prints as zero. The point (1, 0.5, 0) becomes [1.000000, 0.500000, 0.000000].
std::string pointText(const Point3D& p)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(6) << "[" << p.x() << ", " << p.y() << ", " << p.z() << "]";
    return text.str();
}

std::string joined(const std::vector<double>& values)
{
    std::ostringstream text;
    text << std::fixed << std::setprecision(6);
    for (std::size_t i = 0; i < values.size(); ++i)
        text << (i ? ", " : "") << values[i];
    return text.str();
}

// The B-spline under a handle, with the report text for an unknown handle (-3) or another kind (-1).
std::pair<const geometry::BSplineCurve*, int> bsplineOrReport(int handle, char* buffer, int size)
{
    // Existence is tested before kind, so that an unknown handle and a curve of another class get
    // different codes. In both cases the pointer is null and the second member is the code the
    // caller must return.
    if (!orn_internal::isValidCurveId(handle)) {
        writeReport(buffer, size, "ERROR: Invalid curve ID %d", handle);
        return {nullptr, fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve ID " + std::to_string(handle))};
    }
    const auto* curve = orn_internal::getCurveAs<geometry::BSplineCurve>(handle);
    if (curve == nullptr) {
        writeReport(buffer, size, "ERROR: Curve %d is not a B-spline", handle);
        return {nullptr, fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve " + std::to_string(handle) + " is not a B-spline")};
    }
    return {curve, 0};
}

} // namespace

// The return value rests on three checks: the curve's own isValid, the knot count relation and the
// knot order. Clamping, the endpoint test and closedness are reported but don't make the call
// fail, so an unclamped curve can still return 0.
TOLVANE_API int validate_bspline_curve(int curve_handle, char* buffer, int buffer_size)
{
    // This label has to stay the same as the text searched for in g_last_error after the call, or
    // an exception would no longer be recognised there.
    const int result = runGuarded("Exception during validation", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto [curve, code] = bsplineOrReport(curve_handle, buffer, buffer_size);
        if (curve == nullptr)
            return code;
        const auto points = curve->getControlPoints();
        const auto knots = curve->getKnotVector();
        const int p = curve->getDegree();
        const bool valid = curve->isValid();
        // The knot count must be the control point count plus the degree plus one: 4 points of
        // degree 3 need 8 knots.
        const bool relation = knots.size() == points.size() + static_cast<std::size_t>(p) + 1;
        const bool clamped = isClamped(knots, p);
        const bool monotonic = nonDecreasing(knots);
        // The ends of a clamped curve are its end control points; they are evaluated at the true
        // ends of the knot range.
        const auto interval = curve->getParameterInterval();
        // An unclamped curve need not touch its end control points, so the test counts as passed
        // for it. The same short circuit keeps front() and back() from being called on an empty
        // point list.
        const bool endpoints = !clamped || points.empty() ||
                               (curve->evaluate(interval.start).distanceTo(points.front()) <= kEndpointTolerance &&
                                curve->evaluate(interval.end).distanceTo(points.back()) <= kEndpointTolerance);
        const bool closed = curve->isClosed(orn::foundation::ToleranceContext());
        // Written before the verdict below, so a curve that fails validation still leaves its full
        // report in the buffer. An empty knot vector prints its range as 0 to 0 instead of reading
        // missing elements.
        writeReport(buffer, buffer_size,
                    "CURVE_VALIDATION_REPORT:\ncurve_id: %d\ntype: BSplineCurve\nis_valid: %s\ndegree: %d\n"
                    "control_points: %zu\nknots: %zu\nnurbs_relation: %s (m=%zu, n=%zu, p=%d)\nis_clamped: %s\n"
                    "knot_vector_valid: %s\nendpoint_test: %s\nis_closed: %s\nknot_range: [%.6f, %.6f]\n",
                    curve_handle, boolText(valid), p, points.size(), knots.size(), boolText(relation), knots.size(),
                    points.size(), p, boolText(clamped), boolText(monotonic), boolText(endpoints), boolText(closed),
                    knots.empty() ? 0.0 : knots.front(), knots.empty() ? 0.0 : knots.back());
        return valid && relation && monotonic ? 0 : fail(TOLVANE_ERROR_OPERATION_FAILED, "B-spline curve " + std::to_string(curve_handle) +
                                                                 " failed validation");
    });
    // A search from position 0 that returns 0 means "starts with". It tells a caught exception
    // from an ordinary failed validation, which has the same code but whose finished report must
    // not be overwritten.
    if (result == TOLVANE_ERROR_OPERATION_FAILED && g_last_error.rfind("Exception during validation", 0) == 0)
        writeReport(buffer, buffer_size, "ERROR: %s", g_last_error.c_str());
    return result;
}

// Unlike validate_bspline_curve, this call requires a buffer, since the dump is its whole result.
TOLVANE_API int dump_curve_internal_data(int curve_handle, char* buffer, int buffer_size)
{
    if (buffer == nullptr || buffer_size <= 0)
        return runGuarded("dump_curve_internal_data", TOLVANE_ERROR_INVALID_ARGUMENT, [] { return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Buffer is null or has no room"); });
    const int result = runGuarded("Exception during dump", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto [curve, code] = bsplineOrReport(curve_handle, buffer, buffer_size);
        if (curve == nullptr)
            return code;
        // The dump is gathered here and copied in one go at the end, so an exception halfway
        // leaves no partial dump in the buffer.
        std::ostringstream text;
        text << "INTERNAL_CURVE_DUMP:\ncurve_id: " << curve_handle << "\nmemory_address: "
             << static_cast<const void*>(curve) << "\ntype_name: " << curve->getTypeIdentifier()
             << "\nbasic_properties:\n  valid: " << boolText(curve->isValid())
             << "\n  closed: " << boolText(curve->isClosed(orn::foundation::ToleranceContext()))
             << "\n  periodic: " << boolText(curve->isPeriodic()) << "\n  degree: " << curve->getDegree() << "\n";
        const auto points = curve->getControlPoints();
        text << "control_points[" << points.size() << "]:\n";
        for (std::size_t i = 0; i < points.size(); ++i)
            text << "  " << i << ": " << pointText(points[i]) << "\n";
        const auto knots = curve->getKnotVector();
        text << "knot_vector[" << knots.size() << "]:\n  " << joined(knots) << "\n";
        const auto interval = curve->getParameterInterval();
        // The fixed format stays set on this stream, so the parameters in the loop below also
        // print with six decimals, as in t=0.250000.
        text << std::fixed << std::setprecision(6) << "parameter_interval: [" << interval.start << ", "
             << interval.end << "]\nevaluation_tests:\n";
        // These are parameter values as they stand, not fractions of the interval printed above:
        // on a curve running from 0 to 2, t = 1 is the middle.
        for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
            text << "  t=" << t << ": ";
            // Caught per parameter, so that one evaluation that throws becomes an error line and
            // the remaining parameters are still tried.
            try {
                text << pointText(curve->evaluate(t)) << "\n";
            } catch (const std::exception& error) {
                text << "ERROR: " << error.what() << "\n";
            }
        }
        orn_internal::copyTextToBuffer(text.str(), buffer, buffer_size);
        return 0;
    });
    // No prefix test is needed here: the body itself returns failure codes just from
    // bsplineOrReport, whose own messages stay in the buffer.
    if (result == TOLVANE_ERROR_OPERATION_FAILED)
        writeReport(buffer, buffer_size, "ERROR: %s", g_last_error.c_str());
    return result;
}

// Returns the number of points written, 3, not the number of doubles, 9.
TOLVANE_API int test_bspline_evaluation(int curve_handle, double* out, int capacity)
{
    return runGuarded("test_bspline_evaluation", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (out == nullptr || capacity < 9)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output array needs room for 9 values");
        const auto [curve, code] = bsplineOrReport(curve_handle, nullptr, 0);
        if (curve == nullptr)
            return code;
        int written = 0;
        // The counter advances after its use in the offset, so the points land at out + 0, out + 3
        // and out + 6.
        for (double t : {0.0, 0.5, 1.0})
            orn_internal::pointToArray(curve->evaluate(t), out + 3 * written++);
        return written;
    });
}

// Both curves are evaluated at the same parameter values, without mapping their intervals onto
// each other. The return value counts samples of eight doubles, so a caller reads eight times that
// many values.
TOLVANE_API int compare_curve_evaluation(int first_curve, int second_curve, double* out, int capacity)
{
    return runGuarded("compare_curve_evaluation", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (out == nullptr || capacity < 30)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output array needs room for 30 values");
        const auto* a = orn_internal::getCurveAs<geometry::Curve>(first_curve);
        const auto* b = orn_internal::getCurveAs<geometry::Curve>(second_curve);
        if (a == nullptr || b == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid curve handle(s) for comparison");
        constexpr int kSamples = 10;
        constexpr int kValuesPerSample = 8;
        int written = 0;
        // Stops at ten samples or at the last one that fits whole. The full set takes 80 doubles;
        // the smallest accepted capacity, 30, gives 3 samples, because a fourth would need 32.
        for (; written < kSamples && (written + 1) * kValuesPerSample <= capacity; ++written) {
            // Dividing by nine rather than ten makes the last of the ten samples fall exactly on
            // 1.
            const double t = written / double(kSamples - 1);
            const Point3D pa = a->evaluate(t);
            const Point3D pb = b->evaluate(t);
            double* sample = out + kValuesPerSample * written;
            // The layout of a sample is the parameter, the first curve's point, the second curve's
            // point and the distance between them.
            sample[0] = t;
            orn_internal::pointToArray(pa, sample + 1);
            orn_internal::pointToArray(pb, sample + 4);
            sample[7] = pa.distanceTo(pb);
        }
        return written;
    });
}

// Returns the handle of the stored curve, or a failure code, with the report built up step by step
// so that it shows how far the construction got.
TOLVANE_API int debug_create_clamped_bspline(const double* points, int count, int degree, char* buffer,
                                             int buffer_size)
{
    std::ostringstream report;
    // Hands its code back unchanged, so it can wrap a return value. The report goes through "%s"
    // so that a percent sign in it isn't taken for a format directive.
    const auto finish = [&](int code) {
        writeReport(buffer, buffer_size, "%s", report.str().c_str());
        return code;
    };
    const int result = runGuarded("Exception during creation", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (points == nullptr || degree <= 0 || count <= degree || degree > orn::foundation::spline::kMaxDegree) {
            // The required count is worked out in long long because degree + 1 would overflow an
            // int at the largest degree a caller can pass.
            writeReport(buffer, buffer_size, "ERROR: Invalid parameters - need at least %lld control points for degree %d",
                        static_cast<long long>(degree) + 1, degree);
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid parameters for a clamped B-spline");
        }
        if (!orn_internal::allFinite(points, 3 * static_cast<std::size_t>(count))) {
            writeReport(buffer, buffer_size, "ERROR: Invalid parameters - control points must be finite");
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Control points must be finite");
        }
        std::vector<Point3D> controlPoints;
        for (int i = 0; i < count; ++i)
            controlPoints.push_back(orn_internal::arrayToPoint(points + 3 * static_cast<std::size_t>(i)));
        report << "DEBUG_CREATE_CLAMPED_BSPLINE:\ninput_parameters:\n  num_points: " << count
               << "\n  degree: " << degree << "\n  control_points:\n";
        for (int i = 0; i < count; ++i)
            report << "    CP" << i << ": " << pointText(controlPoints[static_cast<std::size_t>(i)]) << "\n";
        const auto knots = orn::foundation::spline::clampedUniformKnots(degree, count);
        // The internal count is the total less the p + 1 knots at either end. Six points of degree
        // 3 need 10 knots, of which 2 are internal.
        report << "knot_generation:\n  total_knots_needed: " << count + degree + 1 << " (n=" << count
               << " + p=" << degree << " + 1)\n  internal_knots: " << count - degree - 1 << "\n  generated_knots["
               << knots.size() << "]: [" << joined(knots) << "]\n";
        const bool monotonic = nonDecreasing(knots);
        const bool relation = knots.size() == static_cast<std::size_t>(count + degree + 1);
        report << "validation:\n  knot_vector_monotonic: " << boolText(monotonic)
               << "\n  nurbs_relation_valid: " << boolText(relation) << "\n";
        // Nothing has been stored at this stage, so leaving here needs no cleanup.
        if (!monotonic || !relation) {
            report << "ERROR: Validation failed\n";
            return finish(fail(TOLVANE_ERROR_OPERATION_FAILED, "Generated knot vector failed validation"));
        }
        const int handle =
            orn_internal::storeCurve(std::make_shared<geometry::BSplineCurve>(controlPoints, knots, degree));
        if (handle <= 0) {
            report << "ERROR: " << g_last_error << "\n";
            return finish(handle);
        }
        const auto& curve = *orn_internal::getCurveAs<geometry::Curve>(handle);
        const Point3D start = curve.evaluate(0.0);
        const Point3D end = curve.evaluate(1.0);
        const double startDistance = start.distanceTo(controlPoints.front());
        const double endDistance = end.distanceTo(controlPoints.back());
        // The clamping test is informative: on FAIL the curve remains stored and its handle is
        // still returned.
        report << "creation_result:\n  curve_id: " << handle << "\n  status: SUCCESS\nendpoint_test:\n  eval(0.0): "
               << pointText(start) << "\n  eval(1.0): " << pointText(end) << "\n  cp0: "
               << pointText(controlPoints.front()) << "\n  cpN: " << pointText(controlPoints.back())
               << std::fixed << std::setprecision(6) << "\n  start_distance: " << startDistance
               << "\n  end_distance: " << endDistance << "\n  clamping_test: "
               << (startDistance < kEndpointTolerance && endDistance < kEndpointTolerance ? "PASS" : "FAIL") << "\n";
        return finish(handle);
    });
    // An exception replaces the unfinished report with its error text. A knot vector refused above
    // shares the code but not the prefix, so its report is kept.
    if (result == TOLVANE_ERROR_OPERATION_FAILED && g_last_error.rfind("Exception during creation", 0) == 0)
        writeReport(buffer, buffer_size, "ERROR: %s", g_last_error.c_str());
    return result;
}

// Writes the given curves to one debug file together with line curves showing their derivatives at
// both ends. Those lines have to be stored first, because the dump looks its curves up by handle.
TOLVANE_API int save_modified_curves_debug(const int* curve_handles, int count, char* saved_path, double scale)
{
    return runGuarded("save_modified_curves_debug", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (curve_handles == nullptr || count <= 0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Curve handle array is null or empty");
        if (!std::isfinite(scale))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Scale must be finite");
        // Tested before any line is stored, so a call made with debug output off leaves the
        // registry unchanged.
        if (!orn::foundation::debugOutputEnabled())
            return fail(TOLVANE_ERROR_NOT_SUPPORTED, "Kernel debug output is off: no debug file written");

        std::vector<int> saved;
        std::vector<int> added;
        for (int i = 0; i < count; ++i) {
            // A handle without a curve is skipped rather than failing the call, so one stale
            // handle doesn't lose the rest.
            const auto* curve = orn_internal::getCurveAs<geometry::Curve>(curve_handles[i]);
            if (curve == nullptr)
                continue;
            saved.push_back(curve_handles[i]);
            const auto interval = curve->getParameterInterval();
            // Two ends with two derivative tips give up to four lines per curve. An end without
            // valid derivatives adds none.
            for (double t : {interval.start, interval.end}) {
                const auto e = curve->evaluateDerivatives(t, 2);
                if (!e.valid)
                    continue;
                // The second derivative entry is drawn at a fifth of the scale: a scale of 2
                // multiplies the first by 2 and the second by 0.4.
                for (const auto& tip : {e.point + e.derivatives[0] * scale, e.point + e.derivatives[1] * (0.2 * scale)}) {
                    added.push_back(orn_internal::storeCurve(std::make_shared<geometry::LineCurve>(e.point, tip)));
                }
            }
        }
        saved.insert(saved.end(), added.begin(), added.end());
        const std::string path = orn::foundation::timestampedFilename("modified_curves_debug", "torvex");
        if (!orn::foundation::dumpCurveCollection(saved, path, "Modified curves with derivative lines",
                                                  orn_internal::getCurveAs<const geometry::Curve>)) {
            // The lines were made for the file, so a failed write takes them out of the registry
            // again. After a successful write they stay stored.
            for (int handle : added)
                orn_internal::eraseCurve(handle);
            return fail(TOLVANE_ERROR_OPERATION_FAILED, "Could not write debug file " + path);
        }
        // No size is passed in, so a non-null saved_path must have room for
        // TOLVANE_DEBUG_PATH_CAPACITY characters.
        if (saved_path != nullptr)
            orn_internal::copyTextToBuffer(path, saved_path, TOLVANE_DEBUG_PATH_CAPACITY);
        return 0;
    });
}
