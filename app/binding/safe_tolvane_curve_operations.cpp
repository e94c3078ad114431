// Making, editing, fitting, trimming and moving curves (and moving surfaces) through the kernel.
// A creator answers the kernel's new handle or 0: when the kernel made nothing the binding says why
// and hands out no made-up handle.
#include "binding/binding_support.h"
#include "binding/safe_tolvane.h"

#include "support/text_format.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <iostream>

using namespace debug_config;
using binding_support::handle_text;
using binding_support::point_text;
using binding_support::query;
using binding_support::created_handle;
using binding_support::CreatorTexts;
using binding_support::joined;
using binding_support::kernel_reason;

namespace {

// Shorter than this a normal or direction has no direction the kernel could honour.
constexpr double shortest_direction = 1e-4;

// The unit normal, or no value (after saying so) when it is too short to give a plane.
std::optional<Eigen::Vector3d> unit_normal(const Eigen::Vector3d& normal, std::string_view what)
{
    // The finite test is needed in addition to the length test: the norm of a vector with a NaN
    // component is NaN, and NaN < 1e-4 is false, so it would pass as a usable normal. A length of
    // exactly 1e-4 is still accepted.
    if (!normal.allFinite() || normal.norm() < shortest_direction) {
        debug_error("geometry", joined(what, " refused: the normal ", point_text(normal), " has no direction"));
        return std::nullopt;
    }
    // Callers that compute with the normal use this unit vector. The circle creators use the
    // function only as a check and hand the kernel the normal as it was typed.
    return normal.normalized();
}

// The direction of angle 0 of an arc around `normal`, the one the arc dialog names: the x axis
// projected into the arc's plane. A normal along x leaves x no direction in that plane; there the
// projected y axis takes its place.
Eigen::Vector3d arc_start_axis(const Eigen::Vector3d& unit_normal)
{
    // Subtracting the part along the normal leaves the part in the plane, which holds only while
    // the argument has length 1. For the normal (0.6, 0, 0.8), x becomes (1, 0, 0) - 0.6 * (0.6,
    // 0, 0.8) = (0.64, 0, -0.48), and normalizing gives (0.8, 0, -0.6), which is perpendicular to
    // the normal.
    const auto in_plane = [&](const Eigen::Vector3d& axis) -> Eigen::Vector3d {
        return axis - axis.dot(unit_normal) * unit_normal;
    };
    const Eigen::Vector3d x = in_plane(Eigen::Vector3d::UnitX());
    // The projected x axis is as long as the sine of the angle between x and the normal, so it
    // falls below 1e-4 when the two nearly coincide. Normalizing so short a vector would mostly
    // amplify rounding error. In that case y is almost perpendicular to the normal, so its
    // projection has a length close to 1.
    return (x.norm() >= shortest_direction ? x : in_plane(Eigen::Vector3d::UnitY())).normalized();
}

// The angle about `unit_normal` from the axis an older kernel takes for angle 0 (the unit normal
// crossed with the x axis, or with the y axis within 0.9 of x) to `start_axis`: what such a kernel
// must add to the typed angles to start where the dialog says.
double legacy_angle_offset(const Eigen::Vector3d& unit_normal, const Eigen::Vector3d& start_axis)
{
    // This choice has to mirror the older kernel's own rule, including the 0.9 limit. It is not
    // the rule of arc_start_axis, which leaves x only when the normal practically coincides with
    // it, so between the two limits the axes come from different references.
    const Eigen::Vector3d reference =
        std::abs(unit_normal.x()) < 0.9 ? Eigen::Vector3d::UnitX() : Eigen::Vector3d::UnitY();
    const Eigen::Vector3d kernel_axis = unit_normal.cross(reference).normalized();
    // The cross product measured along the normal gives the sine and the dot product the cosine,
    // so atan2 yields a signed angle in radians about the normal. For the normal (0, 0, 1) the
    // kernel axis is y and the start axis x, giving -π/2. For (0.96, 0.28, 0) the reference is y,
    // the kernel axis is z and the start axis (0.28, -0.96, 0), giving +π/2. The offset therefore
    // depends on the normal and cannot be replaced by a constant.
    return std::atan2(kernel_axis.cross(start_axis).dot(unit_normal), kernel_axis.dot(start_axis));
}

// Shows a typed angle beside the value the kernel gets, for the log only. An input of 90 degrees
// ends in "1.5708 rad", because the radians are cut to four decimals here while the kernel
// receives the full double.
std::string radians_text(double degrees, double radians)
{
    return text_format::format_real(degrees) + "° → " + text_format::format_fixed(radians, 4) + " rad";
}

// Lays the points out as x, y, z, x, y, z, the flat form the fitting functions take. Two points
// give six doubles, yet the count passed beside the array is the number of points, not of values.
// The kernel call reads the returned vector through a raw pointer, so callers keep it in a local
// variable until the call is over.
std::vector<double> flattened(const PointList& points)
{
    std::vector<double> values;
    values.reserve(points.size() * 3);
    for (const auto& point : points) {
        values.insert(values.end(), {point.x(), point.y(), point.z()});
    }
    return values;
}

// Log text with three decimals per coordinate. Points that differ by less than that can print
// alike, so the log is no proof that two points coincide.
std::string fixed_point_text(const Eigen::Vector3d& point)
{
    return "(" + text_format::format_fixed(point.x(), 3) + ", " + text_format::format_fixed(point.y(), 3) + ", " +
           text_format::format_fixed(point.z(), 3) + ")";
}

// A degree the points can carry: below their count, but not below 1.
int degree_for(int degree, std::size_t point_count, std::string_view counted)
{
    // Four points carry degree 3 unchanged, because 3 < 4. With three points a requested 3 becomes
    // 2, and with two points it becomes 1. Each reduction is logged as a warning and the curve is
    // still made, so a caller that needs the exact degree must supply enough points beforehand.
    const int count = static_cast<int>(point_count);
    if (degree < count) {
        return degree;
    }
    const int adjusted = std::max(count - 1, 1);
    debug_warn("geometry", joined("Adjusted degree to ", adjusted, " (must be less than ", counted, ")"));
    return adjusted;
}

// Works on its own copy of the text, so the caller's string keeps its spelling for messages. The
// lambda takes unsigned char because std::tolower is undefined for negative values, which a plain
// char can hold for bytes above 127.
std::string lower_case(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The position of `name` in `names`: the code the kernel takes for it; no value for an unknown name.
std::optional<int> mode_code(const std::string& name, std::span<const std::string_view> names)
{
    // The comparison is exact, including case. The trim and intersection callers pass the name
    // through lower_case first, so "Remove_Inside" is understood there, while the Hermite caller
    // passes its text as given and "Start" is unknown.
    const auto found = std::find(names.begin(), names.end(), name);
    if (found == names.end()) {
        return std::nullopt;
    }
    return static_cast<int>(found - names.begin());
}

// The order is part of the kernel interface, since mode_code turns a position into the code:
// remove_outside is sent as 0 and remove_inside as 1. Sorting the list or inserting a name in
// front would change the operation without any compile error.
constexpr std::array<std::string_view, 2> trim_modes = {"remove_outside", "remove_inside"};
// By position these become 0 for real, 1 for projected and 2 for extrapolated. A new mode belongs
// at the end, unless the kernel renumbers its codes as well.
constexpr std::array<std::string_view, 3> intersection_modes = {"real", "projected", "extrapolated"};
// Start is 0, end is 1 and both is 2. The Hermite function also tests these numbers directly to
// find out which ends are constrained, so a change of order must be carried over to those tests.
constexpr std::array<std::string_view, 3> curve_ends = {"start", "end", "both"};

// Doubles per intersection record: three coordinates followed by two further values. It sets both
// the buffer size and the step from one record to the next, so it must agree with the layout the
// kernel writes.
constexpr int intersection_values = 5;
// Room for the first request, counted in records and not in doubles: 50 records take 250 doubles.
// A larger result costs a second kernel call but loses no points.
constexpr int first_intersection_capacity = 50;
// Size in bytes of the text buffer for validation messages. The same constant sizes the buffer and
// is told to the kernel as its capacity, so the two cannot drift apart.
constexpr int trim_message_size = 512;
// Size in bytes of the buffer for the curve type name, used for the allocation and for the
// capacity argument alike.
constexpr int curve_kind_size = 64;

// The 16 values of a matrix, row by row; no value (after saying why) for any other count or a
// value that is not a number.
std::optional<std::array<double, 16>> matrix_values(std::span<const double> values)
{
    std::array<double, 16> matrix{};
    // The count is tested before the copy because the destination is a fixed array of 16. A longer
    // span would write past its end, and a shorter one would leave zeros in the remaining places
    // that the kernel would take for real entries.
    if (values.size() != matrix.size()) {
        debug_error("geometry", joined("Transform matrix must have 16 elements, got ", values.size()));
        return std::nullopt;
    }
    // One NaN or infinity is enough to refuse the whole matrix, so the kernel is not called with
    // it.
    if (!std::all_of(values.begin(), values.end(), [](double value) { return std::isfinite(value); })) {
        debug_error("geometry", "Transform matrix elements must be finite numbers");
        return std::nullopt;
    }
    std::copy(values.begin(), values.end(), matrix.begin());
    return matrix;
}

// Returns a view and not a copy, so the matrix must outlive the span. The overloads that take a
// TransformMatrix pass the view straight to their span overload within one call, which keeps that
// rule. The 16 values come in the matrix's own storage order, without reordering.
std::span<const double> values_of(const TransformMatrix& matrix)
{
    return {matrix.data(), 16};
}

// The words of one deferred-matrix operation: "Successfully <done> curve 7", "Failed to
// <attempted> curve 7, error code: -2", "Exception <doing> curve 7: ...".
struct MatrixTexts {
    // Left empty in the shared constants below and filled in by named(). These members are views,
    // so the text behind them must outlive the object; the callers pass string literals.
    std::string_view function;
    std::string_view done;
    std::string_view attempted;
    std::string_view doing;
};

// Runs one matrix function of the kernel on `kind` ("curve" or "surface"): no value when the
// library or the function is missing or the call failed with an error; else the kernel's code.
template <typename Call>
std::optional<int> matrix_call(bool loaded, const KernelApi* api, std::string_view kind, int handle,
                               const MatrixTexts& texts, Call&& call)
{
    // The library is tested before the function so that a library that did not load is reported as
    // such, and not as one missing function. Both cases end in no value, which callers must keep
    // apart from an error code the kernel returned itself.
    if (!loaded) {
        debug_error("file_io", "Library not loaded");
        return std::nullopt;
    }
    if (api == nullptr) {
        debug_error(kind, joined(texts.function, " function not available in library"));
        return std::nullopt;
    }
    // An exception from the call is logged with the operation and the handle and becomes no value.
    // The callable may also answer no value on its own, as the matrix writers do when their 16
    // values are refused.
    return guarded::run_guarded<std::optional<int>>(
        [&]() -> std::optional<int> { return call(*api); },
        [&](const std::string& error) {
            debug_error("kernel", joined("Exception ", texts.doing, " ", kind, " ", handle, ": ", error));
        },
        std::nullopt);
}

// Whether a deferred-matrix code is the function's success value; logs the outcome.
bool matrix_call_succeeded(std::optional<int> code, int success_code, std::string_view kind, int handle,
                           const MatrixTexts& texts)
{
    // Nothing is logged here because the step that produced no value has already given the reason.
    // A second message would report the same failure twice.
    if (!code) {
        return false;
    }
    // The success value is a parameter because curves and surfaces use opposite conventions. A
    // code of 1 is a failure for a curve matrix and a success for a surface matrix.
    if (*code != success_code) {
        debug_error("kernel", joined("Failed to ", texts.attempted, " ", kind, " ", handle, ", error code: ", *code));
        return false;
    }
    debug_success("kernel", joined("Successfully ", texts.done, " ", kind, " ", handle));
    return true;
}

// One deferred-matrix step that takes only the handle (apply, reset): whether it succeeded.
template <typename Call>
bool matrix_step(bool loaded, const KernelApi* api, std::string_view kind, const MatrixTexts& texts, int success_code,
                 int handle, Call&& call)
{
    // Both halves receive the same kind, handle and texts, so the exception message and the
    // outcome message name the same object. The returned bool does not tell a missing function
    // from a kernel error; that difference is found only in the log.
    return matrix_call_succeeded(matrix_call(loaded, api, kind, handle, texts, call), success_code, kind, handle,
                                 texts);
}

// The deferred-matrix functions report success with 0 for curves and 1 for surfaces.
constexpr int curve_matrix_success = 0;
// Must not be exchanged with the curve constant: every successful surface call would then be
// reported as a failure, and a surface call that returned 0 as a success.
constexpr int surface_matrix_success = 1;

// Only the "doing" word of this entry reaches the log, through the exception message of
// matrix_call. transformed_copy writes its own success and failure lines because those also carry
// the new handle.
constexpr MatrixTexts transform_texts{"", "transformed", "transform", "transforming"};
// The wording must fit between the verb and the kind: "Successfully " + "set matrix for" + " curve
// 7". The following entries are built the same way and serve curves and surfaces alike.
constexpr MatrixTexts set_texts{"", "set matrix for", "set matrix for", "setting matrix for"};
constexpr MatrixTexts apply_texts{"", "applied matrix to", "apply matrix to", "applying matrix to"};
constexpr MatrixTexts get_texts{"", "retrieved matrix from", "get matrix from", "getting matrix from"};
constexpr MatrixTexts reset_texts{"", "reset matrix for", "reset matrix for", "resetting matrix for"};
// The done and attempted words stay empty because has_pending does not go through
// matrix_call_succeeded. Sending a pending query through that function would print messages with
// gaps in them.
constexpr MatrixTexts pending_texts{"", "", "", "checking pending transform for"};

// Takes the texts by value, so the shared constant is left unchanged and the filled copy belongs
// to the caller.
MatrixTexts named(MatrixTexts texts, std::string_view function)
{
    texts.function = function;
    return texts;
}

// A transformed copy: the new handle, the kernel's code after a kernel failure, -1 otherwise.
template <typename Call>
int transformed_copy(bool loaded, const KernelApi* api, std::string_view kind, std::string_view function, int handle,
                     std::span<const double> values, Call&& call)
{
    const MatrixTexts texts = named(transform_texts, function);
    // The matrix is checked inside the callable, which runs after the library and function tests.
    // With no library loaded the log therefore names the library even when the matrix is bad too.
    // The checked copy lives until the kernel call returns, so the pointer handed over stays
    // valid.
    const auto code = matrix_call(loaded, api, kind, handle, texts, [&](const KernelApi& kernel) -> std::optional<int> {
        const auto matrix = matrix_values(values);
        if (!matrix) {
            return std::nullopt;
        }
        return call(kernel, matrix->data());
    });
    // Covers a missing library or function, a refused matrix and an exception. The kernel can
    // return -1 as well, so callers should test for a result above 0 and not compare with one
    // particular code.
    if (!code) {
        return -1;
    }
    // Zero counts as failure here and is returned as 0, because only positive numbers are handles.
    // This differs from the matrix setters for curves, where 0 means success.
    if (*code <= 0) {
        debug_error("kernel", joined("Failed to transform ", kind, " ", handle, ", error code: ", *code));
        return *code;
    }
    debug_success("kernel", joined("Successfully transformed ", kind, " ", handle, ", new handle: ", *code));
    return *code;
}

// Stores a matrix on an existing object and makes no new handle, so the result is a bool. The
// check of the 16 values, the kernel call and the comparison with the kind's success code run in
// that order, and a refusal at any stage gives false.
template <typename Call>
bool set_matrix(bool loaded, const KernelApi* api, std::string_view kind, std::string_view function, int success_code,
                int handle, std::span<const double> values, Call&& call)
{
    const MatrixTexts texts = named(set_texts, function);
    const auto code = matrix_call(loaded, api, kind, handle, texts, [&](const KernelApi& kernel) -> std::optional<int> {
        const auto matrix = matrix_values(values);
        if (!matrix) {
            return std::nullopt;
        }
        return call(kernel, matrix->data());
    });
    return matrix_call_succeeded(code, success_code, kind, handle, texts);
}

// The kernel writes 16 doubles straight into the local matrix, which starts at zero. The matrix is
// handed out only when the code is the success value, so a partly written or untouched matrix does
// not reach the caller.
template <typename Call>
std::optional<TransformMatrix> read_matrix(bool loaded, const KernelApi* api, std::string_view kind,
                                           std::string_view function, int success_code, int handle, Call&& call)
{
    const MatrixTexts texts = named(get_texts, function);
    TransformMatrix matrix = TransformMatrix::Zero();
    const auto code = matrix_call(loaded, api, kind, handle, texts,
                                  [&](const KernelApi& kernel) { return call(kernel, matrix.data()); });
    if (!matrix_call_succeeded(code, success_code, kind, handle, texts)) {
        return std::nullopt;
    }
    return matrix;
}

// True only for the code 1. False covers the code 0, any other code, a missing library or function
// and an exception, so false alone does not prove that no transform is waiting; the log tells the
// cases apart.
template <typename Call>
bool has_pending(bool loaded, const KernelApi* api, std::string_view kind, std::string_view function, int handle,
                 Call&& call)
{
    const auto code = matrix_call(loaded, api, kind, handle, named(pending_texts, function), call);
    if (!code) {
        return false;
    }
    // The two regular answers are 0 and 1 for curves and surfaces alike. The success constants
    // used by the setters do not apply here, because the code is the answer itself and not a
    // status.
    if (*code != 0 && *code != 1) {
        debug_error("kernel",
                    joined("Error checking pending transform for ", kind, " ", handle, ", error code: ", *code));
        return false;
    }
    return *code == 1;
}

} // namespace

// --- Lines, circles and points ---------------------------------------------------------------------

int SafeTolvane::create_line(const Eigen::Vector3d& start_point, const Eigen::Vector3d& end_point)
{
    return created_handle(api_with({"create_curve_line"}), "create_curve_line",
                          {"Created line with handle: ", "Line creation failed, handle: ", "Error creating line: "},
                          [&](const KernelApi& api) {
                              return api.create_curve_line(start_point.x(), start_point.y(), start_point.z(),
                                                           end_point.x(), end_point.y(), end_point.z());
                          });
}

// Makes the same kernel call as create_line and differs only in the texts that are logged. A
// change to the arguments of one belongs in the other too.
int SafeTolvane::create_curve_line(const Eigen::Vector3d& start_point, const Eigen::Vector3d& end_point)
{
    return created_handle(
        api_with({"create_curve_line"}), "create_curve_line",
        {"Created line curve with handle: ", "Line creation failed, handle: ", "Error creating line curve: "},
        [&](const KernelApi& api) {
            return api.create_curve_line(start_point.x(), start_point.y(), start_point.z(), end_point.x(),
                                         end_point.y(), end_point.z());
        });
}

// Only the normal is checked before the kernel is asked. A refused normal gives 0, the same answer
// as a failed creation, so callers need a single test for both. The radius is left to the kernel
// to judge.
int SafeTolvane::create_circle(const Eigen::Vector3d& center, double radius, const Eigen::Vector3d& normal)
{
    if (!unit_normal(normal, "Circle")) {
        return 0;
    }
    return created_handle(
        api_with({"create_curve_circle"}), "create_curve_circle",
        {"Created circle with handle: ", "Circle creation failed, handle: ", "Error creating circle: "},
        [&](const KernelApi& api) {
            // The normal goes over with the length the caller gave it; the unit vector from the
            // check is not kept.
            return api.create_curve_circle(center.x(), center.y(), center.z(), radius, normal.x(), normal.y(),
                                           normal.z());
        });
}

// Same check and same kernel function as create_circle, with "circle curve" in the messages.
int SafeTolvane::create_curve_circle(const Eigen::Vector3d& center, double radius, const Eigen::Vector3d& normal)
{
    if (!unit_normal(normal, "Circle")) {
        return 0;
    }
    return created_handle(
        api_with({"create_curve_circle"}), "create_curve_circle",
        {"Created circle curve with handle: ", "Circle creation failed, handle: ", "Error creating circle curve: "},
        [&](const KernelApi& api) {
            return api.create_curve_circle(center.x(), center.y(), center.z(), radius, normal.x(), normal.y(),
                                           normal.z());
        });
}

int SafeTolvane::create_point(double x, double y, double z)
{
    return created_handle(api_with({"create_point"}), "create_point",
                          {"Created point with handle: ", "Point creation failed, handle: ", "Error creating point: "},
                          [&](const KernelApi& api) { return api.create_point(x, y, z); });
}

// --- Arcs and ellipses ------------------------------------------------------------------------

int SafeTolvane::create_arc(const Eigen::Vector3d& center, double radius, const Eigen::Vector3d& normal,
                            double start_angle, double end_angle)
{
    // The unit normal is required here and not just a check: arc_start_axis and
    // legacy_angle_offset both give wrong directions for a normal of any other length.
    const auto n = unit_normal(normal, "Arc");
    if (!n) {
        return 0;
    }
    // This function takes degrees and converts them for the kernel, so 180 becomes about 3.1416.
    // The ellipse functions below take radians and pass them on as they are, so angles cannot be
    // moved between the two without conversion.
    const double start = start_angle * std::numbers::pi / 180.0;
    const double end = end_angle * std::numbers::pi / 180.0;
    const std::string angles = radians_text(start_angle, start) + ", " + radians_text(end_angle, end);
    const Eigen::Vector3d a = arc_start_axis(*n);
    // The function with an explicit start axis is preferred because it fixes where angle 0 lies.
    // Once it is available its answer is final: a failure inside it is returned and the older
    // function is not tried.
    if (const KernelApi* api = api_with({"create_arc_enhanced"})) {
        debug_print("curve", "🔵 ENHANCED ARC: Using explicit start axis for meaningful angles");
        debug_print("geometry", joined("   Normal: ", point_text(*n)));
        debug_print("geometry", joined("   Start Axis: ", point_text(a), " (0° reference direction)"));
        debug_print("geometry", joined("   Angles: ", angles));
        return created_handle(api, "create_arc_enhanced",
                              {"Created enhanced arc with handle: ", "Enhanced arc creation failed, handle: ",
                               "Error creating enhanced arc: "},
                              [&](const KernelApi& kernel) {
                                  return kernel.create_arc_enhanced(center.x(), center.y(), center.z(), radius, n->x(),
                                                                    n->y(), n->z(), a.x(), a.y(), a.z(), start, end);
                              });
    }
    // An older kernel takes a start axis of its own; the angles turn by the difference.
    const double offset = legacy_angle_offset(*n, a);
    debug_warn("curve", "Using legacy arc creation (no explicit start axis)");
    debug_print("curve", joined("🌙 Arc angles: ", angles));
    return created_handle(
        api_with({"create_arc"}), "create_arc",
        {"Created legacy arc with handle: ", "Legacy arc creation failed, handle: ", "Error creating legacy arc: "},
        [&](const KernelApi& api) {
            return api.create_arc(center.x(), center.y(), center.z(), radius, n->x(), n->y(), n->z(), start + offset,
                                  end + offset);
        });
}

// Start and end angle are radians and reach the kernel unchanged, as do the axis lengths and the
// direction. There is no exchange of axes when the minor one is longer; that step belongs to
// create_curve_ellipse_enhanced.
int SafeTolvane::create_curve_ellipse(const Eigen::Vector3d& center, double semi_major_axis, double semi_minor_axis,
                                      const Eigen::Vector3d& major_axis_direction, double start_angle, double end_angle)
{
    debug_print("curve", "🔴 ELLIPSE CREATION (HOST WRAPPER):");
    debug_print("geometry", joined("   Center: ", point_text(center)));
    debug_print("geometry", joined("   Semi-major axis: ", semi_major_axis));
    debug_print("geometry", joined("   Semi-minor axis: ", semi_minor_axis));
    debug_print("geometry", joined("   Major axis direction: ", point_text(major_axis_direction)));
    debug_print("geometry", joined("   Angle range: ", text_format::format_fixed(start_angle, 4), " to ",
                                   text_format::format_fixed(end_angle, 4), " radians"));
    return created_handle(
        api_with({"create_curve_ellipse"}), "create_curve_ellipse",
        {"Created ellipse curve with handle: ", "Ellipse creation failed, handle: ", "Error creating ellipse curve: "},
        [&](const KernelApi& api) {
            return api.create_curve_ellipse(center.x(), center.y(), center.z(), semi_major_axis, semi_minor_axis,
                                            major_axis_direction.x(), major_axis_direction.y(),
                                            major_axis_direction.z(), start_angle, end_angle);
        });
}

int SafeTolvane::create_curve_ellipse_enhanced(const Eigen::Vector3d& center, double semi_major_axis,
                                               double semi_minor_axis, const Eigen::Vector3d& major_axis_direction,
                                               const Eigen::Vector3d& normal, const Eigen::Vector3d& start_axis,
                                               double start_angle, double end_angle)
{
    const auto n = unit_normal(normal, "Ellipse");
    if (!n) {
        return 0;
    }
    // Local copies, because the exchange below may alter lengths and direction while the log and
    // the kernel call must both use the final values.
    double major_length = semi_major_axis;
    double minor_length = semi_minor_axis;
    Eigen::Vector3d major = major_axis_direction;
    // For the normal z, the direction x and the axes 2 and 5, the lengths become 5 and 2 and the
    // direction becomes z × x = y. The long axis thus still lies along y, as the caller described.
    // Equal lengths need no exchange. The start axis and both angles are passed on as given in
    // either case.
    if (semi_minor_axis > semi_major_axis) {
        // The longer axis runs across the given direction: it becomes the major axis, so the
        // ellipse keeps the shape the caller described instead of turning by 90°.
        std::swap(major_length, minor_length);
        major = n->cross(major_axis_direction);
        // The cross product shrinks to nothing when the given direction is parallel to the normal
        // or has no length. There is then no axis across it in the plane, and the request is
        // refused with 0 before the kernel is called.
        if (major.norm() < shortest_direction) {
            debug_error("geometry", joined("Ellipse refused: the major axis direction ",
                                           point_text(major_axis_direction), " lies along the normal"));
            return 0;
        }
        debug_print("geometry",
                    joined("   Semi-minor axis longer than semi-major: major axis turned to ", point_text(major)));
    }
    debug_print("curve", "🔵 ENHANCED ELLIPSE CREATION (HOST WRAPPER):");
    debug_print("geometry", joined("   Center: ", point_text(center)));
    debug_print("geometry", joined("   Semi-major axis: ", major_length));
    debug_print("geometry", joined("   Semi-minor axis: ", minor_length));
    debug_print("geometry", joined("   Major axis direction: ", point_text(major)));
    debug_print("geometry", joined("   Normal: ", point_text(*n)));
    debug_print("geometry", joined("   Start axis: ", point_text(start_axis)));
    debug_print("geometry", joined("   Angle range: ", text_format::format_fixed(start_angle, 4), " to ",
                                   text_format::format_fixed(end_angle, 4), " radians"));
    return created_handle(api_with({"create_ellipse_enhanced"}), "create_ellipse_enhanced",
                          {"Created enhanced ellipse curve with handle: ", "Enhanced ellipse creation failed, handle: ",
                           "Error creating enhanced ellipse curve: "},
                          [&](const KernelApi& api) {
                              return api.create_ellipse_enhanced(center.x(), center.y(), center.z(), major_length,
                                                                 minor_length, major.x(), major.y(), major.z(), n->x(),
                                                                 n->y(), n->z(), start_axis.x(), start_axis.y(),
                                                                 start_axis.z(), start_angle, end_angle);
                          });
}

// A missing function, an error code or an exception each leave the caller without a value. The
// angles are handed on exactly as the kernel writes them, without conversion to the degrees that
// create_arc accepts.
std::optional<ArcProperties> SafeTolvane::get_arc_properties(int handle)
{
    const KernelApi* api = api_with({"get_arc_properties"});
    if (api == nullptr) {
        debug_warn("curve", "get_arc_properties not available");
        return std::nullopt;
    }
    return query<std::optional<ArcProperties>>(
        "kernel", "Error getting arc properties for handle " + handle_text(handle) + ": ",
        [&]() -> std::optional<ArcProperties> {
            ArcProperties arc{Eigen::Vector3d::Zero(), 0.0, Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), 0.0, 0.0};
            // The kernel fills the structure in place: each vector's data() is three adjacent
            // doubles and the scalars go by address. Zero is the success code of this call, unlike
            // the creators, where 0 means that nothing was made.
            const int result = api->get_arc_properties(handle, arc.center.data(), &arc.radius, arc.normal.data(),
                                                       arc.start_axis.data(), &arc.start_angle, &arc.end_angle);
            if (result != 0) {
                debug_error("kernel",
                            joined("Failed to get arc properties for handle ", handle, ", error code: ", result));
                return std::nullopt;
            }
            std::cout << "✅ Got real arc properties from backend: center=" << point_text(arc.center)
                      << ", radius=" << text_format::format_fixed(arc.radius, 3)
                      << ", angles=" << text_format::format_fixed(arc.start_angle, 3) << "→"
                      << text_format::format_fixed(arc.end_angle, 3) << std::endl;
            return arc;
        });
}

std::optional<EllipseProperties> SafeTolvane::get_ellipse_properties(int handle)
{
    const KernelApi* api = api_with({"get_ellipse_properties"});
    if (api == nullptr) {
        debug_warn("curve", "get_ellipse_properties not available");
        return std::nullopt;
    }
    return query<std::optional<EllipseProperties>>(
        "kernel", "Error getting ellipse properties for handle " + handle_text(handle) + ": ",
        [&]() -> std::optional<EllipseProperties> {
            EllipseProperties ellipse{Eigen::Vector3d::Zero(),
                                      0.0,
                                      0.0,
                                      Eigen::Vector3d::Zero(),
                                      Eigen::Vector3d::Zero(),
                                      Eigen::Vector3d::Zero(),
                                      Eigen::Vector3d::Zero(),
                                      0.0,
                                      0.0};
            // The output pointers must follow the kernel's order: center, the two lengths, the
            // major and minor directions, the normal and then the angles. Two vectors exchanged by
            // mistake would still compile, as they are all pointers to double.
            const int result = api->get_ellipse_properties(
                handle, ellipse.center.data(), &ellipse.semi_major_axis, &ellipse.semi_minor_axis,
                ellipse.major_axis_direction.data(), ellipse.minor_axis_direction.data(), ellipse.normal.data(),
                &ellipse.start_angle, &ellipse.end_angle);
            if (result != 0) {
                debug_error("kernel",
                            joined("Failed to get ellipse properties for handle ", handle, ", error code: ", result));
                return std::nullopt;
            }
            // The kernel call has no output for a start axis, so the major axis direction fills
            // that field. Without this line the field would keep its initial zero vector, which
            // gives no direction to measure angles from.
            ellipse.start_axis = ellipse.major_axis_direction;
            std::cout << "✅ Got real ellipse properties from backend: center=" << point_text(ellipse.center)
                      << ", semi_major=" << text_format::format_fixed(ellipse.semi_major_axis, 3)
                      << ", semi_minor=" << text_format::format_fixed(ellipse.semi_minor_axis, 3) << std::endl;
            return ellipse;
        });
}

// --- Free-form curves -----------------------------------------------------------------------------

namespace {

// Shares the failure and exception wording between the Bezier creators, so that only the success
// text differs. The views are returned as given, so the success text must outlive the use; the
// callers pass literals.
constexpr CreatorTexts bezier_texts(std::string_view success)
{
    return {success, "Bezier creation failed, handle: ", "Error creating Bezier curve: "};
}
constexpr CreatorTexts bspline_texts(std::string_view success)
{
    return {success, "B-spline creation failed, handle: ", "Error creating B-spline curve: "};
}

// Whether the rows hold the `num_points` control points asked for; the rows are the kernel's flat
// x, y, z array already (row-major, three columns).
bool holds_control_points(const PointRows& rows, int num_points)
{
    // Asking for fewer points than there are rows is allowed and uses the first ones: with 10 rows
    // and num_points 4 the kernel reads 12 doubles. Asking for more would make it read past the
    // end of the array, and a negative count has no meaning. Zero passes this test and is left to
    // the kernel.
    if (num_points < 0 || num_points > rows.rows()) {
        debug_error("curve", joined("Asked for ", num_points, " control points but ", rows.rows(), " were given"));
        return false;
    }
    return true;
}

} // namespace

// Takes no points from the caller; the kernel function has no arguments, so the shape is entirely
// the kernel's choice. create_bspline_simple works the same way.
int SafeTolvane::create_bezier_simple()
{
    return created_handle(api_with({"create_curve_bezier_simple"}), "create_curve_bezier_simple",
                          bezier_texts("Created simple Bezier curve with handle: "),
                          [](const KernelApi& api) { return api.create_curve_bezier_simple(); });
}

int SafeTolvane::create_bspline_simple()
{
    return created_handle(api_with({"create_curve_bspline_simple"}), "create_curve_bspline_simple",
                          bspline_texts("Created simple B-spline curve with handle: "),
                          [](const KernelApi& api) { return api.create_curve_bspline_simple(); });
}

// The points go over without a copy, as a pointer into the caller's rows. That works because
// PointRows already has the kernel's layout, so a change to its storage order or column count
// would scramble the coordinates.
int SafeTolvane::create_curve_bezier(const PointRows& control_points_array, int num_points)
{
    if (!holds_control_points(control_points_array, num_points)) {
        return 0;
    }
    return created_handle(
        api_with({"create_curve_bezier"}), "create_curve_bezier", bezier_texts("Created Bezier curve with handle: "),
        [&](const KernelApi& api) { return api.create_curve_bezier(control_points_array.data(), num_points); });
}

// The degree is passed on unchanged. The reduction by degree_for applies to the fitting functions
// further down and not to curves built from control points, so the kernel decides whether degree
// and point count fit together.
int SafeTolvane::create_curve_bspline_clamped(const PointRows& control_points_array, int num_points, int degree)
{
    if (!holds_control_points(control_points_array, num_points)) {
        return 0;
    }
    return created_handle(api_with({"create_curve_bspline_clamped"}), "create_curve_bspline_clamped",
                          bspline_texts("Created clamped B-spline curve with handle: "), [&](const KernelApi& api) {
                              return api.create_curve_bspline_clamped(control_points_array.data(), num_points, degree);
                          });
}

// Differs from the clamped version in the kernel function and the success text. The control point
// check and the unchanged degree are the same, so a new rule for one usually concerns both.
int SafeTolvane::create_curve_bspline_uniform(const PointRows& control_points_array, int num_points, int degree)
{
    if (!holds_control_points(control_points_array, num_points)) {
        return 0;
    }
    return created_handle(api_with({"create_curve_bspline_uniform"}), "create_curve_bspline_uniform",
                          bspline_texts("Created uniform B-spline curve with handle: "), [&](const KernelApi& api) {
                              return api.create_curve_bspline_uniform(control_points_array.data(), num_points, degree);
                          });
}

// A second name for clear_all_surfaces; it does no work of its own, so a change there takes effect
// for callers of either name.
void SafeTolvane::cleanup_all_surfaces()
{
    clear_all_surfaces();
}

// --- Fitting and interpolation ----------------------------------------------------------------

namespace {

// The texts of one fitting road.
struct FittingTexts {
    // The six views are filled by position in the calls below: function, too few, progress,
    // success, failure, error. As they all have the same type, two exchanged texts compile and
    // show up only as wrong messages in the log.
    std::string_view function;
    std::string_view too_few;
    std::string_view progress;
    std::string_view success;
    std::string_view failure;
    std::string_view error;
};

// Approximation or interpolation through `points`: the new curve's handle, or no value after
// saying why. Without the kernel function there is no curve: no other road stands in for it.
template <typename Call>
std::optional<int> curve_through_points(const KernelApi* api, const PointList& points, int degree,
                                        const FittingTexts& texts, Call&& call)
{
    // Tested first because the later steps rely on it: degree_for expects a usable count, and
    // front() and back() are undefined on an empty list.
    if (points.size() < 2) {
        debug_error("curve", texts.too_few);
        return std::nullopt;
    }
    // The degree is settled before the kernel function is looked up, so the adjustment warning can
    // appear even when the function then turns out to be missing. The lambda below uses the
    // adjusted value and not the requested one.
    const int used_degree = degree_for(degree, points.size(), "number of points");
    if (api == nullptr) {
        debug_error("kernel", joined(texts.function, " not available"));
        return std::nullopt;
    }
    return query<std::optional<int>>("curve", std::string(texts.error), [&]() -> std::optional<int> {
        // Kept in a local variable so that the array behind values.data() exists for the whole
        // kernel call. A temporary inside the argument list would be easy to break when the call
        // is rearranged.
        const std::vector<double> values = flattened(points);
        debug_print("curve", joined(texts.progress, points.size(), " points, degree ", used_degree));
        debug_print("geometry", joined("   First point: ", fixed_point_text(points.front())));
        debug_print("geometry", joined("   Last point: ", fixed_point_text(points.back())));
        const int handle = call(*api, values.data(), static_cast<int>(points.size()), used_degree);
        // Only a positive number is a handle. Zero and negative codes are logged with the kernel's
        // reason and become no value, so callers of the two fitting functions do not see the code
        // itself.
        if (handle > 0) {
            debug_success("kernel", joined(texts.success, handle));
            return handle;
        }
        debug_error("kernel", joined(texts.failure, handle, kernel_reason(*api)));
        return std::nullopt;
    });
}

} // namespace

// Supplies the texts and the kernel function; the checks, the degree adjustment and the handling
// of the result are in curve_through_points. The lambda captures nothing, since all it needs
// arrives as arguments.
std::optional<int> SafeTolvane::fit_bspline_curve_simple(const PointList& points, int degree)
{
    return curve_through_points(api_with({"fit_bspline_curve_simple"}), points, degree,
                                {"fit_bspline_curve_simple", "Need at least 2 points to fit a curve",
                                 "🔄 Fitting B-spline curve to ", "Successfully fitted B-spline curve with handle: ",
                                 "Curve fitting failed, handle: ", "Error fitting B-spline curve: "},
                                [](const KernelApi& api, const double* values, int count, int used_degree) {
                                    return api.fit_bspline_curve_simple(values, count, used_degree);
                                });
}

// Follows the same path as the fit, with the same minimum of two points and the same degree limit.
// It differs in the kernel function it calls and in the messages.
std::optional<int> SafeTolvane::interpolate_bspline_curve(const PointList& points, int degree)
{
    return curve_through_points(api_with({"interpolate_bspline_curve"}), points, degree,
                                {"interpolate_bspline_curve", "Need at least 2 points to interpolate a curve",
                                 "🔄 Interpolating B-spline curve through ",
                                 "Successfully interpolated B-spline curve with handle: ",
                                 "Curve interpolation failed, handle: ", "Error interpolating B-spline curve: "},
                                [](const KernelApi& api, const double* values, int count, int used_degree) {
                                    return api.interpolate_bspline_curve(values, count, used_degree);
                                });
}

std::optional<int> SafeTolvane::fit_constrained_bspline_curve(const PointList& interp_points,
                                                              const PointList& approx_points, int degree)
{
    // The minimum and the degree limit count both lists together. Two interpolation points and
    // three approximation points make 5, so a requested degree of 5 becomes 4. Either list may be
    // empty as long as the other brings the total to 2.
    const std::size_t total = interp_points.size() + approx_points.size();
    if (total < 2) {
        debug_error("geometry", "Need at least 2 constraint points total (interpolation + approximation)");
        return std::nullopt;
    }
    const int used_degree = degree_for(degree, total, "total number of points");
    const KernelApi* api = api_with({"fit_constrained_bspline_curve"});
    if (api == nullptr) {
        debug_error("kernel", "fit_constrained_bspline_curve not available");
        return std::nullopt;
    }
    return query<std::optional<int>>("curve", "Exception in constrained curve creation: ", [&]() -> std::optional<int> {
        const std::vector<double> interp = flattened(interp_points);
        const std::vector<double> approx = flattened(approx_points);
        debug_print("curve", "🔄 Creating constrained B-spline curve:");
        debug_print("geometry", joined("   Interpolation points: ", interp_points.size()));
        debug_print("geometry", joined("   Approximation points: ", approx_points.size()));
        debug_print("geometry", joined("   Degree: ", used_degree));
        // front() on an empty vector is undefined, and one of the two lists may well be empty
        // here, so each is tested before its first point is printed.
        if (!interp_points.empty()) {
            debug_print("geometry", joined("   First interp point: ", fixed_point_text(interp_points.front())));
        }
        if (!approx_points.empty()) {
            debug_print("geometry", joined("   First approx point: ", fixed_point_text(approx_points.front())));
        }
        // An empty list is announced with a null pointer and the count 0, so the result does not
        // depend on what data() returns for an empty vector. The counts are numbers of points, a
        // third of the number of doubles behind each pointer.
        const int handle = api->fit_constrained_bspline_curve(
            interp.empty() ? nullptr : interp.data(), static_cast<int>(interp_points.size()),
            approx.empty() ? nullptr : approx.data(), static_cast<int>(approx_points.size()), used_degree);
        if (handle > 0) {
            debug_success("kernel", joined("Created constrained curve with handle: ", handle));
            return handle;
        }
        debug_error("kernel",
                    joined("Failed to create constrained curve (error code: ", handle, ")", kernel_reason(*api)));
        return std::nullopt;
    });
}

// --- Split, reverse, rebuild, handle replacement ----------------------------------------------------

std::vector<int> SafeTolvane::split_curve(int curve_id, double parameter)
{
    const KernelApi* api = api_with({"split_curve"});
    if (api == nullptr) {
        debug_warn("kernel", "split_curve function not available in Native kernel");
        return {};
    }
    return query<std::vector<int>>("curve", "Error splitting curve " + handle_text(curve_id) + ": ", [&] {
        debug_print("curve", joined("🟨 Splitting curve ", curve_id, " at parameter ", parameter));
        // One parameter cuts a curve into at most two pieces, which is why the output array has
        // two places and the count passed is 1. Sending more parameters would need one more place
        // for each.
        const std::array<double, 1> parameters{parameter};
        std::array<int, 2> pieces{0, 0};
        const int count = api->split_curve(curve_id, parameters.data(), 1, pieces.data());
        if (count <= 0) {
            debug_error("curve", joined("Curve split failed with error code: ", count, kernel_reason(*api)));
            return std::vector<int>{};
        }
        std::vector<int> handles;
        // The limit of 2 keeps the copy inside the array if the kernel reports a larger count.
        // Places that hold no positive handle are dropped: a count of 2 with the pieces 12 and 0
        // gives a list with 12 alone. Callers should therefore check the size before they use a
        // second piece.
        std::copy_if(pieces.begin(), pieces.begin() + std::min<int>(count, 2), std::back_inserter(handles),
                     [](int handle) { return handle > 0; });
        debug_success("kernel",
                      joined("Curve split successful, new curve handles: ", binding_support::list_text(handles)));
        return handles;
    });
}

// Answers a new handle and gives -1 for every failure, whatever code the kernel returned; the code
// itself is only in the log. rebuild_curve behaves differently on this point.
int SafeTolvane::reverse_curve(int curve_id)
{
    const KernelApi* api = api_with({"reverse_curve"});
    if (api == nullptr) {
        debug_warn("kernel", "reverse_curve function not available in Native kernel");
        return -1;
    }
    return query<int>(
        "curve", "Error reversing curve " + handle_text(curve_id) + ": ",
        [&] {
            debug_print("curve", joined("🟨 Reversing curve ", curve_id));
            const int result = api->reverse_curve(curve_id);
            if (result <= 0) {
                debug_error("curve", joined("Curve reverse failed with error code: ", result, kernel_reason(*api)));
                return -1;
            }
            debug_success("kernel", joined("Curve reversed successfully, new handle: ", result));
            return result;
        },
        -1);
}

// On a kernel failure the kernel's own code is returned, which may be 0. The value -1 also stands
// for a missing function or an exception. Success is a result above 0, the one test that holds in
// all these cases.
int SafeTolvane::rebuild_curve(int curve_id, int degree, int num_control_points)
{
    const KernelApi* api = api_with({"rebuild_curve"});
    if (api == nullptr) {
        debug_warn("kernel", "rebuild_curve function not available in Native kernel");
        return -1;
    }
    return query<int>(
        "ui", "Error rebuilding curve " + handle_text(curve_id) + ": ",
        [&] {
            debug_print("ui", joined("🟨 Rebuilding curve ", curve_id, " with degree ", degree, ", points ",
                                     num_control_points));
            const int result = api->rebuild_curve(curve_id, degree, num_control_points);
            if (result <= 0) {
                debug_error("ui", joined("Curve rebuild failed with error code: ", result, kernel_reason(*api)));
                return result;
            }
            debug_success("kernel", joined("Curve rebuild successful, new curve handle: ", result));
            return result;
        },
        -1);
}

bool SafeTolvane::replace_curve_handle(int old_handle, int new_handle)
{
    const KernelApi* api = api_with({"replace_curve_handle"});
    if (api == nullptr) {
        debug_warn("kernel", "replace_curve_handle not available in Native kernel");
        return false;
    }
    // The kernel's bool is returned as it is, and a false answer is not logged here. A caller that
    // wants the refusal reported has to do so itself.
    return query<bool>("kernel", "Host exception in replace_curve_handle: ", [&] {
        return api->replace_curve_handle(old_handle, new_handle);
    });
}

// --- Hermite end constraints --------------------------------------------------------------------

int SafeTolvane::modify_curve_with_hermite_constraints(int curve_handle, const std::string& which_end,
                                                       int continuity_level, const std::optional<Eigen::Vector3d>& T0,
                                                       const std::optional<Eigen::Vector3d>& C0,
                                                       const std::optional<Eigen::Vector3d>& T1,
                                                       const std::optional<Eigen::Vector3d>& C1, double scale_factor,
                                                       bool smooth_interior)
{
    // Kept apart from the function test below only for a clearer message; both return -1. The
    // checks that follow return -1 as well and run before the kernel sees anything, so a refused
    // request leaves the curve as it was.
    if (!lib) {
        debug_warn("kernel", "Native backend not available");
        return -1;
    }
    const KernelApi* api = api_with({"modify_curve_with_hermite_constraints"});
    if (api == nullptr) {
        debug_warn("kernel", "modify_curve_with_hermite_constraints not available in Native backend");
        return -1;
    }
    const auto end_code = mode_code(which_end, curve_ends);
    if (!end_code) {
        debug_error("geometry", joined("Invalid which_end: ", which_end, ". Use 'start', 'end', or 'both'"));
        return -1;
    }
    // With the codes 0, 1 and 2 for start, end and both, "not 1" selects start and both, and "not
    // 0" selects end and both. The code 2 makes both flags true, so both tangents are required.
    const bool at_start = *end_code != 1;
    const bool at_end = *end_code != 0;
    if (at_start && !T0) {
        debug_error("ui", "T0 (start tangent) required when constraining start");
        return -1;
    }
    if (at_end && !T1) {
        debug_error("ui", "T1 (end tangent) required when constraining end");
        return -1;
    }
    // Curvature is demanded only at level 2 and only for an end that is being constrained. For
    // "start" at level 2, T0 and C0 are needed while T1 and C1 may be absent. Levels other than 2
    // are passed on with the tangent check alone.
    if (continuity_level == 2 && at_start && !C0) {
        debug_error("ui", "C0 (start curvature) required for G2 at start");
        return -1;
    }
    if (continuity_level == 2 && at_end && !C1) {
        debug_error("ui", "C1 (end curvature) required for G2 at end");
        return -1;
    }
    // The kernel reads no interior smoothing: the flag is accepted and has no effect.
    static_cast<void>(smooth_interior);
    return query<int>(
        "curve", "Error modifying curve with Hermite constraints: ",
        [&] {
            debug_print("kernel", joined("\n🔧 Modifying curve ", curve_handle, " with Hermite constraints:"));
            debug_print("ui", joined("   Which end: ", which_end, ", Continuity: G", continuity_level));
            // Holds pointers to the caller's optionals, so the vectors are not copied just for
            // printing. The extra asterisk in the loop reaches the optional, and the arrow then
            // reaches the vector inside it.
            const std::array<std::pair<std::string_view, const std::optional<Eigen::Vector3d>*>, 4> vectors{
                {{"T0", &T0}, {"C0", &C0}, {"T1", &T1}, {"C1", &C1}}};
            for (const auto& [name, vector] : vectors) {
                if (*vector) {
                    // Printed whatever the debug switch: the user checks the vectors the dialog sent.
                    std::cout << "   " << name << ": [" << text_format::format_fixed((*vector)->x(), 3) << ", "
                              << text_format::format_fixed((*vector)->y(), 3) << ", "
                              << text_format::format_fixed((*vector)->z(), 3) << "]" << std::endl;
                }
            }
            // The parameter must stay a reference: the returned pointer leads into the caller's
            // vector, and with a copy it would dangle as soon as the lambda returned. An absent
            // vector becomes a null pointer. Vectors given for an end that is not constrained are
            // passed on too.
            const auto data = [](const std::optional<Eigen::Vector3d>& vector) {
                return vector ? vector->data() : nullptr;
            };
            const int result = api->modify_curve_with_hermite_constraints(
                curve_handle, *end_code, continuity_level, data(T0), data(C0), data(T1), data(C1), scale_factor);
            if (result > 0) {
                debug_success("kernel", joined("Modified curve created with handle ", result));
            } else {
                debug_error("curve", joined("Curve modification failed: ", result, kernel_reason(*api)));
            }
            // Returns the handle or the kernel's failure code without changing it. The fallback
            // -100 used for exceptions differs from the -1 of the checks above, so a caller can
            // tell the two apart.
            return result;
        },
        -100);
}

// --- Trimming -------------------------------------------------------------------------------------

CurveTrimResult SafeTolvane::trim_curve_with_boundaries(int curve_handle, const std::vector<int>& boundary_handles,
                                                        const std::string& trim_mode, double tolerance)
{
    // Logs first and moves the text into the result afterwards; the reverse order would log a
    // string that has been moved from. These results carry the code 0, because the kernel was not
    // asked to trim.
    const auto refused = [](std::string error) {
        debug_error("curve", error);
        return CurveTrimResult{CurveTrimResult::Outcome::failed, 0, 0, std::move(error)};
    };
    const KernelApi* api = api_with({"trim_curve_with_boundaries_c"});
    if (api == nullptr) {
        return refused("trim_curve_with_boundaries_c not available");
    }
    if (boundary_handles.empty()) {
        return refused("No boundary curves provided");
    }
    // The lowered copy is used for the lookup alone, and messages quote the mode as the caller
    // typed it. An unknown name is refused instead of falling back to a default, since the two
    // modes keep opposite parts of the curve.
    const auto mode = mode_code(lower_case(trim_mode), trim_modes);
    if (!mode) {
        return refused("Unknown trim mode '" + trim_mode + "': use 'remove_outside' or 'remove_inside'");
    }
    return guarded::run_guarded<CurveTrimResult>(
        [&] {
            debug_print("kernel",
                        joined("🔧 Trimming curve ", curve_handle, " with ", boundary_handles.size(), " boundaries"));
            debug_print("geometry", joined("   Mode: ", trim_mode, " (", *mode, "), Tolerance: ", tolerance));
            const int result = api->trim_curve_with_boundaries_c(
                curve_handle, boundary_handles.data(), static_cast<int>(boundary_handles.size()), *mode, tolerance);
            // The sign selects one of three outcomes. A positive number is the trimmed curve's
            // handle, 0 means that the operation worked and nothing remained, and a negative
            // number is an error. Treating 0 as a failure, as the creators do, would report a
            // completed trim as an error.
            if (result > 0) {
                debug_success("kernel", joined("Curve trimmed successfully: ", result));
                return CurveTrimResult{CurveTrimResult::Outcome::trimmed, result, 0, {}};
            }
            if (result == 0) {
                debug_success("curve", "Trim operation completed - entire curve was removed");
                return CurveTrimResult{CurveTrimResult::Outcome::nothing_left, 0, 0, {}};
            }
            const std::string reason = binding_support::last_error(*api);
            debug_error("kernel", joined("Curve trimming failed: ", result, reason.empty() ? "" : ": " + reason));
            // The kernel's own text is preferred and the numeric code serves when that text is
            // empty, so the error field is filled on this path. For the code -3 without a text it
            // reads "Curve trimming failed (code -3)".
            return CurveTrimResult{CurveTrimResult::Outcome::failed, 0, result,
                                   reason.empty() ? "Curve trimming failed (code " + std::to_string(result) + ")"
                                                  : reason};
        },
        [&](const std::string& error) { debug_error("curve", joined("Exception in curve trimming: ", error)); },
        CurveTrimResult{CurveTrimResult::Outcome::failed, 0, 0, "Exception in curve trimming"});
}

std::optional<std::vector<CurveIntersection>> SafeTolvane::get_curve_intersections(int curve1_handle, int curve2_handle,
                                                                                   const std::string& intersection_mode)
{
    const KernelApi* api = api_with({"get_curve_intersections_c"});
    if (api == nullptr) {
        debug_error("curve", "get_curve_intersections_c not available");
        return std::nullopt;
    }
    const auto mode = mode_code(lower_case(intersection_mode), intersection_modes);
    if (!mode) {
        debug_error("curve", joined("Unknown intersection mode '", intersection_mode,
                                    "': use 'real', 'projected' or 'extrapolated'"));
        return std::nullopt;
    }
    return query<std::optional<std::vector<CurveIntersection>>>(
        "curve", "Error getting curve intersections: ", [&]() -> std::optional<std::vector<CurveIntersection>> {
            debug_print("kernel", joined("🔍 Computing intersections: curves ", curve1_handle, " ∩ ", curve2_handle));
            debug_print("geometry", joined("   Mode: ", intersection_mode, " (", *mode, ")"));
            // The kernel answers how many points there are; when they do not fit, ask again with room for all.
            std::vector<double> values;
            int capacity = first_intersection_capacity;
            int count = 0;
            while (true) {
                // Sized again on every round, because the capacity may have grown, and reset to
                // zeros so that nothing from the earlier round remains.
                values.assign(static_cast<std::size_t>(capacity) * intersection_values, 0.0);
                count = api->get_curve_intersections_c(curve1_handle, curve2_handle, values.data(), capacity, *mode);
                // If the first call reports 120 points for 50 places, the capacity becomes 120,
                // the buffer 600 doubles, and the second call fits. A negative error code is also
                // below the capacity, so it leaves the loop here and is handled after it. Reading
                // the records without this test would run past the buffer when the count is
                // larger.
                if (count <= capacity) {
                    break;
                }
                capacity = count;
            }
            // Must come before the vector below is made, since a negative count converted to
            // size_t would ask for an enormous size.
            if (count < 0) {
                debug_error("curve", joined("Curve intersection failed with error code: ", count, kernel_reason(*api)));
                return std::nullopt;
            }
            std::vector<CurveIntersection> intersections(static_cast<std::size_t>(count));
            for (std::size_t i = 0; i < intersections.size(); ++i) {
                // Record i begins at value i * 5, so the third record starts at index 10. Its
                // first three values form the point and the other two are stored unchanged.
                const double* record = values.data() + i * intersection_values;
                intersections[i] = {Eigen::Vector3d(record[0], record[1], record[2]), record[3], record[4]};
            }
            if (intersections.empty()) {
                debug_info("geometry", "No intersections found");
            } else {
                debug_success("geometry", joined("Found ", count, " intersections"));
            }
            // An empty list means that the calculation worked and found nothing, while no value
            // means that it failed. preview_trim_intersections depends on this difference: it goes
            // on after an empty list and stops at a missing one.
            return intersections;
        });
}

TrimValidation SafeTolvane::validate_trim_operation(int curve_handle, const std::vector<int>& boundary_handles)
{
    const KernelApi* api = api_with({"validate_trim_operation_c"});
    if (api == nullptr) {
        return {false, "Validation function not available"};
    }
    if (boundary_handles.empty()) {
        return {false, "No boundary curves provided"};
    }
    // Declared outside the guarded call so that the handler can leave the exception text here for
    // the final message. The optional result then shows whether the call finished: no value can
    // only come from an exception.
    std::string error;
    const auto validation = guarded::run_guarded<std::optional<TrimValidation>>(
        [&]() -> std::optional<TrimValidation> {
            // Filled with zeros, so the buffer reads as an empty text if the kernel writes
            // nothing. That case is replaced by "Operation is invalid" below, which keeps the
            // caller from getting a refusal without words.
            std::vector<char> message(trim_message_size, '\0');
            const int result = api->validate_trim_operation_c(curve_handle, boundary_handles.data(),
                                                              static_cast<int>(boundary_handles.size()), message.data(),
                                                              trim_message_size);
            // Here 1 means valid, 0 means invalid with a reason in the buffer, and any other
            // number means that the check itself failed. Both of the latter give a negative
            // answer, and only the text tells a bad trim from a failed check.
            if (result == 1) {
                return TrimValidation{true, "Trim operation is valid"};
            }
            if (result == 0) {
                const std::string text = binding_support::text_of(message);
                return TrimValidation{false, text.empty() ? "Operation is invalid" : text};
            }
            return TrimValidation{false, "Validation error (code " + std::to_string(result) + ")"};
        },
        [&](const std::string& text) { error = text; }, std::nullopt);
    return validation.value_or(TrimValidation{false, "Exception during validation: " + error});
}

std::optional<CurveTrimInfo> SafeTolvane::get_curve_trim_info(int curve_handle)
{
    const KernelApi* api = api_with({"get_curve_trim_info_c"});
    if (api == nullptr) {
        debug_error("curve", "get_curve_trim_info_c not available");
        return std::nullopt;
    }
    return query<std::optional<CurveTrimInfo>>(
        "curve", "Exception getting curve trim info: ", [&]() -> std::optional<CurveTrimInfo> {
            std::vector<char> kind(curve_kind_size, '\0');
            CurveTrimInfo info{{}, Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero(), 0.0};
            const int result = api->get_curve_trim_info_c(curve_handle, kind.data(), curve_kind_size,
                                                          info.start_point.data(), info.end_point.data(), &info.length);
            // Only negative codes are failures for this call, so 0 is accepted, unlike the
            // creators. The points and the length have been written straight into the result; the
            // type name still has to be converted from the character buffer.
            if (result < 0) {
                debug_error("kernel", joined("Failed to get curve info for handle ", curve_handle));
                return std::nullopt;
            }
            info.curve_type = binding_support::text_of(kind);
            return info;
        });
}

TrimPreview SafeTolvane::preview_trim_intersections(int curve_handle, const std::vector<int>& boundary_handles,
                                                    const std::string& intersection_mode)
{
    TrimPreview preview;
    if (boundary_handles.empty()) {
        preview.message = preview.error = "No boundary curves provided";
        return preview;
    }
    // Boundaries are handled one by one, so the collected points follow the order of the boundary
    // list. A boundary listed twice contributes its points twice, and a point shared by two
    // boundaries is counted for each of them.
    for (const int boundary : boundary_handles) {
        const auto found = get_curve_intersections(curve_handle, boundary, intersection_mode);
        // One failed boundary ends the preview, because a partial list could pass for the complete
        // one. The return happens before success is set, though points from earlier boundaries are
        // still in the result, so callers must look at success before they use the list.
        if (!found) {
            preview.message = preview.error =
                "Could not intersect curve " + handle_text(curve_handle) + " with boundary " + handle_text(boundary);
            return preview;
        }
        preview.intersections.insert(preview.intersections.end(), found->begin(), found->end());
    }
    preview.success = true;
    preview.curve_handle = curve_handle;
    // This may be empty even in a successful preview: a failure to read the curve's details does
    // not undo the intersections already found.
    preview.curve_info = get_curve_trim_info(curve_handle);
    preview.boundary_count = static_cast<int>(boundary_handles.size());
    preview.intersection_count = static_cast<int>(preview.intersections.size());
    preview.message = "Found " + std::to_string(preview.intersection_count) + " intersections with " +
                      std::to_string(preview.boundary_count) + " boundaries";
    return preview;
}

// --- Curves on surfaces ---------------------------------------------------------------------------

IsoCurveResult SafeTolvane::create_cos_iso_curve_u(int surface_handle, double parameter)
{
    return create_cos_iso_curve(surface_handle, parameter, "u");
}

IsoCurveResult SafeTolvane::create_cos_iso_curve_v(int surface_handle, double parameter)
{
    return create_cos_iso_curve(surface_handle, parameter, "v");
}

IsoCurveResult SafeTolvane::create_cos_iso_curve(int surface_handle, double parameter, const std::string& direction)
{
    // The direction text builds several names at once: "u" gives the function
    // create_cos_iso_curve_u, the label ISO-U and the type cos_iso_u. The label and the function
    // pointer treat any text other than "u" as v, so a new direction would need changes in all
    // these places.
    const std::string function = "create_cos_iso_curve_" + direction;
    const std::string label = "ISO-" + std::string(direction == "u" ? "U" : "V");
    debug_print("kernel", joined("🔧 Creating CurveOnSurface ", label, " curve for surface ", surface_handle, " at parameter ",
                                 parameter));
    IsoCurveResult failed;
    const KernelApi* api = api_with({function});
    if (api == nullptr) {
        failed.error = function + " function not available";
        return failed;
    }
    std::string error;
    const auto outcome = guarded::run_guarded<std::optional<IsoCurveResult>>(
        [&]() -> std::optional<IsoCurveResult> {
            // The function pointer is chosen by the same direction that was used for the lookup
            // above, so the function called is the one whose availability was tested.
            const int result = (direction == "u" ? api->create_cos_iso_curve_u : api->create_cos_iso_curve_v)(surface_handle, parameter);
            if (result <= 0) {
                failed.error = "Failed to create CurveOnSurface " + label + " curve (code " + std::to_string(result) + ")" + binding_support::kernel_reason(*api);
                return failed;
            }
            debug_success("kernel", joined("CurveOnSurface ", label, " curve created with handle ", result));
            // Runs only after the kernel has made the curve. The function catches its own
            // exceptions, so a problem there cannot turn a curve that exists into a reported
            // failure and lose its handle.
            register_cos_curve_entity(result, surface_handle, "cos_iso_" + direction, parameter);
            IsoCurveResult made;
            made.success = true;
            made.curve_handle = result;
            made.surface_handle = surface_handle;
            made.type = "cos_iso_" + direction;
            made.parameter = parameter;
            return made;
        },
        [&](const std::string& text) { error = text; }, std::nullopt);
    // A kernel refusal arrives here as a filled result with its own error text. No value remains
    // for exceptions alone, and only then is the text saved by the handler used.
    if (outcome) {
        return *outcome;
    }
    failed.error = "Exception in " + function + ": " + error;
    return failed;
}

// Writes one log line and stores nothing, so no other method can look the curve up through it. The
// link between curve and surface reaches the caller only in the IsoCurveResult.
void SafeTolvane::register_cos_curve_entity(int curve_handle, int surface_handle, const std::string& curve_type,
                                            double parameter)
{
    guarded::run_guarded_void(
        [&] {
            debug_print("kernel",
                        joined("COS curve registered: Handle ", curve_handle, ", Surface ", surface_handle, ", Type ",
                               curve_type, ", Parameter ", text_format::format_fixed(parameter, 3)));
        },
        [](const std::string& error) {
            debug_error("curve", joined("⚠️ Warning: Failed to register COS curve entity: ", error));
        });
}

std::vector<int> SafeTolvane::extract_boundary_curves(int surface_handle, int boundary_type, int max_curves)
{
    const KernelApi* api = api_with({"extract_boundary_curves"});
    if (api == nullptr) {
        debug_warn("curve", "extract_boundary_curves function not available");
        return {};
    }
    return guarded::run_guarded<std::vector<int>>(
        [&] {
            // The test precedes the allocation because a negative int converted to size_t becomes
            // a huge number. Throwing inside the guarded call sends the mistake down the same path
            // as any other exception: a log entry, a stack trace and an empty list.
            if (max_curves < 0) {
                throw std::invalid_argument("capacity " + std::to_string(max_curves) + " is negative");
            }
            std::vector<int> handles(static_cast<std::size_t>(max_curves), 0);
            const int count = api->extract_boundary_curves(surface_handle, boundary_type, handles.data(), max_curves);
            if (count <= 0) {
                debug_warn("kernel", joined("No boundary curves found for surface ", surface_handle, ", boundary type ",
                                            boundary_type));
                return std::vector<int>{};
            }
            // Cuts the list to the handles received, but not beyond the room that was offered.
            // With room for 4 and a reported count of 10 the list keeps 4. Resizing to 10 would
            // append zeros that look like handles.
            handles.resize(static_cast<std::size_t>(std::min(count, max_curves)));
            debug_success("kernel", joined("Extracted ", count, " boundary curves from surface ", surface_handle));
            return handles;
        },
        [](const std::string& error) {
            debug_error("curve", joined("Exception in extract_boundary_curves: ", error));
            guarded::write_stack_trace(error);
        },
        std::vector<int>{});
}

// --- Transforms -----------------------------------------------------------------------------------

int SafeTolvane::transform_curve(int curve_handle, const TransformMatrix& transform_matrix)
{
    // Passes on a view of the matrix, so both overloads share one check of the values. The span
    // version is the one to change when the rules for a transform change; the other matrix
    // overloads follow the same pattern.
    return transform_curve(curve_handle, values_of(transform_matrix));
}

int SafeTolvane::transform_curve(int curve_handle, std::span<const double> transform_values)
{
    // Creates a transformed copy under a new handle, where set_curve_matrix stores a matrix for
    // the existing handle. The handle is captured by the lambda and also passed separately,
    // because the messages need it even when the kernel is not reached.
    return transformed_copy(
        is_loaded(), api_with({"transform_curve"}), "curve", "transform_curve", curve_handle, transform_values,
        [&](const KernelApi& api, const double* matrix) { return api.transform_curve(curve_handle, matrix); });
}

bool SafeTolvane::set_curve_matrix(int curve_handle, const TransformMatrix& transform_matrix)
{
    return set_curve_matrix(curve_handle, values_of(transform_matrix));
}

bool SafeTolvane::set_curve_matrix(int curve_handle, std::span<const double> transform_values)
{
    // The success constant must match the kind named beside it, here 0 for curves. A surface
    // constant in this place would compile and reverse the meaning of the result.
    return set_matrix(is_loaded(), api_with({"set_curve_matrix"}), "curve", "set_curve_matrix", curve_matrix_success,
                      curve_handle, transform_values, [&](const KernelApi& api, const double* matrix) {
                          return api.set_curve_matrix(curve_handle, matrix);
                      });
}

bool SafeTolvane::apply_curve_matrix(int curve_handle)
{
    return matrix_step(is_loaded(), api_with({"apply_curve_matrix"}), "curve", named(apply_texts, "apply_curve_matrix"), curve_matrix_success, curve_handle,
                       [&](const KernelApi& api) { return api.apply_curve_matrix(curve_handle); });
}

std::optional<TransformMatrix> SafeTolvane::get_curve_matrix(int curve_handle)
{
    // The lambda receives a pointer to 16 doubles owned by read_matrix, which returns them only
    // after the code has been checked. No value therefore means that nothing was read, and not
    // that the matrix is the identity.
    return read_matrix(
        is_loaded(), api_with({"get_curve_matrix"}), "curve", "get_curve_matrix", curve_matrix_success, curve_handle,
        [&](const KernelApi& api, double* matrix) { return api.get_curve_matrix(curve_handle, matrix); });
}

bool SafeTolvane::curve_has_pending_transform(int curve_handle)
{
    return has_pending(is_loaded(), api_with({"curve_has_pending_transform"}), "curve", "curve_has_pending_transform",
                       curve_handle,
                       [&](const KernelApi& api) { return api.curve_has_pending_transform(curve_handle); });
}

bool SafeTolvane::reset_curve_matrix(int curve_handle)
{
    return matrix_step(is_loaded(), api_with({"reset_curve_matrix"}), "curve", named(reset_texts, "reset_curve_matrix"), curve_matrix_success, curve_handle,
                       [&](const KernelApi& api) { return api.reset_curve_matrix(curve_handle); });
}

int SafeTolvane::transform_surface(int surface_handle, const TransformMatrix& transform_matrix)
{
    return transform_surface(surface_handle, values_of(transform_matrix));
}

int SafeTolvane::transform_surface(int surface_handle, std::span<const double> transform_values)
{
    // Uses the same path as transform_curve, and the result is judged as a handle, so the success
    // constant for surface matrices plays no part: a result of 1 means the surface with handle 1.
    return transformed_copy(
        is_loaded(), api_with({"transform_surface"}), "surface", "transform_surface", surface_handle, transform_values,
        [&](const KernelApi& api, const double* matrix) { return api.transform_surface(surface_handle, matrix); });
}

bool SafeTolvane::set_surface_matrix(int surface_handle, const TransformMatrix& transform_matrix)
{
    return set_surface_matrix(surface_handle, values_of(transform_matrix));
}

bool SafeTolvane::set_surface_matrix(int surface_handle, std::span<const double> transform_values)
{
    // Surfaces report success with 1, so a kernel answer of 0 makes this false, while the same
    // answer makes set_curve_matrix true.
    return set_matrix(
        is_loaded(), api_with({"set_surface_matrix"}), "surface", "set_surface_matrix", surface_matrix_success,
        surface_handle, transform_values,
        [&](const KernelApi& api, const double* matrix) { return api.set_surface_matrix(surface_handle, matrix); });
}

bool SafeTolvane::apply_surface_matrix(int surface_handle)
{
    return matrix_step(is_loaded(), api_with({"apply_surface_matrix"}), "surface", named(apply_texts, "apply_surface_matrix"), surface_matrix_success, surface_handle,
                       [&](const KernelApi& api) { return api.apply_surface_matrix(surface_handle); });
}

std::optional<TransformMatrix> SafeTolvane::get_surface_matrix(int surface_handle)
{
    return read_matrix(is_loaded(), api_with({"get_surface_matrix"}), "surface", "get_surface_matrix",
                       surface_matrix_success, surface_handle, [&](const KernelApi& api, double* matrix) {
                           return api.get_surface_matrix(surface_handle, matrix);
                       });
}

bool SafeTolvane::surface_has_pending_transform(int surface_handle)
{
    // Needs no success constant, because has_pending reads 1 as yes and 0 as no for curves and
    // surfaces alike.
    return has_pending(is_loaded(), api_with({"surface_has_pending_transform"}), "surface",
                       "surface_has_pending_transform", surface_handle,
                       [&](const KernelApi& api) { return api.surface_has_pending_transform(surface_handle); });
}

bool SafeTolvane::reset_surface_matrix(int surface_handle)
{
    return matrix_step(is_loaded(), api_with({"reset_surface_matrix"}), "surface", named(reset_texts, "reset_surface_matrix"), surface_matrix_success, surface_handle,
                       [&](const KernelApi& api) { return api.reset_surface_matrix(surface_handle); });
}
