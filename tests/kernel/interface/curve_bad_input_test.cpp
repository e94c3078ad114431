// Every curve and point function of the interface against the arguments a careless caller passes.

#include "bad_input_support.h"
#include "registry_fixture.h"

#include <cmath>
#include <limits>

namespace {

// The rows treat 2000, 20000 and 29999 as unknown handles, so the test depends on starting with
// nothing registered under those numbers. The two curves made during setup must not reach 29999
// either.
class CurveBadInput : public tolvane_test::RegistryTest {};

// NaN answers false to every ordered comparison, so a range check such as "radius <= 0" does not
// catch it. The rows pass it as coordinate, angle, knot, weight, distance, tolerance and matrix
// entry to show that each of these is tested for it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Infinity passes a "greater than zero" check, so refusing it as a radius takes a test for
// finiteness.
constexpr double kInf = std::numeric_limits<double>::infinity();

} // namespace

// Setup builds valid arguments first, and most rows then spoil a single one, so the returned code
// can be tied to that flaw. The lambdas run later, inside expectAllRejected, and those that use
// the locals capture them by reference. This works because the locals outlive the call.
TEST_F(CurveBadInput, EveryCurveFunctionRejectsWhatItCannotUse)
{
    const double points[] = {0, 0, 0, 1, 1, 0, 2, 0, 0, 3, 1, 0};
    // Differs from points in one coordinate, the x of the second point. Pointer and count are
    // good, so the refusal has to come from reading the values.
    const double nanPoints[] = {0, 0, 0, kNaN, 1, 0, 2, 0, 0, 3, 1, 0};
    // Four points of degree 3 need 4 + 3 + 1 = 8 knots. The mismatch row passes the same eight
    // with degree 2, which needs seven. The overflow row passes the largest int as the count,
    // where adding degree + 1 in int arithmetic would overflow.
    const double knots[] = {0, 0, 0, 0, 1, 1, 1, 1};
    // A usable matrix, so in the row for an unknown curve the handle is the sole flaw.
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int spline = create_curve_bspline(points, 4, knots, 8, 3);
    // A valid curve without control points or knots. It separates "wrong kind of curve" from
    // "unknown handle": asking it for circle parameters gives -7, while a deleted circle gives -3.
    const int line = create_curve_line(0, 0, 0, 1, 0, 0);
    // No curve is stored under this number. create_offset_curve reports it as -3, the G2 blend as
    // -1.
    const int surfaceHandle = 40000;
    // Roomy enough for the spline's 12 coordinates or 8 knots, so the capacity rows fail on the
    // number they pass and not on the real size of the buffer.
    double out[64];
    // One split parameter would give two pieces, hence two slots; the NaN row passes them so that
    // its output pointer is valid.
    int handles[2];
    // Gives the knot and control point queries a valid count pointer, so the flaw lies elsewhere:
    // a null buffer, a line without knots, or room for 3 points where the spline has 4.
    int count = 0;

    // The codes are part of the interface and differ between functions, so copy them from the
    // function and not from a neighbouring row: an unknown curve is -3 for reverse_curve, -2 for
    // set_curve_matrix and -1 for get_curve_points. A trailing false marks rows where no message
    // is demanded. The order of checks shows too: get_point_coordinates reports null outputs (-1)
    // though point 2000 does not exist, while get_circle_parameters reports the deleted handle
    // (-3) before its nulls. That row deletes its own circle, which keeps the curve count level.
    tolvane_test::expectAllRejected({
        // creation
        {"line NaN", [] { return create_curve_line(kNaN, 0, 0, 1, 0, 0); }, -1},
        {"circle inf radius", [] { return create_curve_circle(0, 0, 0, kInf, 0, 0, 1); }, -1},
        {"circle negative radius", [] { return create_curve_circle(0, 0, 0, -1, 0, 0, 1); }, -1},
        {"circle zero start axis", [] { return create_curve_circle_enhanced(0, 0, 0, 1, 0, 0, 1, 0, 0, 0); }, -1},
        {"arc equal angles", [] { return create_arc(0, 0, 0, 1, 0, 0, 1, 1, 1); }, -1},
        {"arc NaN angle", [] { return create_arc_enhanced(0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, kNaN); }, -1},
        {"arc from points NaN", [] { return create_curve_arc_from_points(0, 0, 0, kNaN, 0, 0, 0, 1, 0, 0, 0, 1); }, -1},
        {"ellipse zero axis", [] { return create_curve_ellipse(0, 0, 0, 0, 1, 1, 0, 0, 0, 1); }, -1},
        {"enhanced ellipse axis along normal", [] { return create_ellipse_enhanced(0, 0, 0, 2, 1, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 1); }, -1},
        {"bezier null", [] { return create_curve_bezier(nullptr, 4); }, -2},
        {"bezier negative count", [&] { return create_curve_bezier(points, -3); }, -2},
        {"bezier NaN", [&] { return create_curve_bezier(nanPoints, 4); }, -2},
        {"clamped huge degree", [&] { return create_curve_bspline_clamped(points, 4, 1 << 30); }, -2},
        {"clamped negative degree", [&] { return create_curve_bspline_clamped(points, 4, -2); }, -4},
        {"bspline null knots", [&] { return create_curve_bspline(points, 4, nullptr, 8, 3); }, -1},
        {"bspline knot count mismatch", [&] { return create_curve_bspline(points, 4, knots, 8, 2); }, -1},
        {"bspline NaN knot", [&] { const double k[] = {0, 0, 0, 0, kNaN, 1, 1, 1}; return create_curve_bspline(points, 4, k, 8, 3); }, -1},
        {"bspline overflow count", [&] { return create_curve_bspline(points, std::numeric_limits<int>::max(), knots, 8, 3); }, -1},
        {"nurbs negative weight", [&] { const double w[] = {1, -1, 1, 1}; return create_curve_nurbs(points, 4, w, knots, 8, 3); }, -1},
        {"nurbs NaN weight", [&] { const double w[] = {1, kNaN, 1, 1}; return create_curve_nurbs(points, 4, w, knots, 8, 3); }, -1},
        {"offset unknown", [] { return create_offset_curve(29999, 1, 0); }, -3},
        {"offset of a surface handle", [&] { return create_offset_curve(surfaceHandle, 1, 0); }, -3},
        {"offset NaN distance", [&] { return create_offset_curve(line, kNaN, 0); }, -1},
        // queries
        {"type name null", [&] { return get_curve_type_name(spline, nullptr, 10); }, -1, false},
        {"degree unknown", [] { return get_curve_degree(29999); }, -3},
        {"circle params of a line", [&] { double c[3], r; return get_circle_parameters(line, c, &r); }, -7, false},
        {"circle params null", [&] { const int c = create_curve_circle(0, 0, 0, 1, 0, 0, 1); delete_curve(c); return get_circle_parameters(c, nullptr, nullptr); }, -3, false},
        {"bounding box null", [&] { return get_curve_bounding_box(spline, nullptr, out); }, -1},
        {"length null", [&] { return get_total_length(spline, nullptr); }, -1},
        // evaluation
        {"position null", [&] { double x, z; return evaluate_curve_position(spline, 0.5, &x, nullptr, &z); }, -1},
        {"position NaN", [&] { double x, y, z; return evaluate_curve_position(spline, kNaN, &x, &y, &z); }, -1},
        {"tangent unknown", [&] { double x, y, z; return get_curve_tangent(29999, 0.5, &x, &y, &z); }, -3},
        {"mesh negative capacity", [&] { return get_curve_mesh_data(spline, out, -5); }, -1},
        {"mesh unknown", [&] { return get_curve_points(29999, out, 5); }, -1},
        {"sample null", [&] { return sample_curve_advanced(spline, 0, 5, nullptr, 5); }, -1},
        {"point negative index", [&] { return get_curve_point(spline, -1, out) ? 1 : 0; }, 0, false},
        {"regenerate unknown", [] { return regenerate_curve_tessellation(29999, 5); }, -3},
        // control data
        {"control points zero capacity", [&] { return get_control_points(spline, out, 0); }, -1},
        {"control points of a line", [&] { return get_control_points(line, out, 4); }, -1},
        {"with degree null", [&] { return get_curve_control_points_with_degree(spline, out, 4, nullptr); }, -1},
        {"knots of a line", [&] { return get_bspline_knot_vector(line, out, 8); }, -1},
        {"knots with count null", [&] { return get_bspline_knot_vector_with_count(spline, nullptr, 8, &count); }, -1},
        {"ex points small", [&] { return get_curve_control_points_ex(spline, out, &count, 3); }, -4},
        {"ex knots of a line", [&] { return get_curve_knot_vector_ex(line, out, &count, 16); }, -3},
        {"ex degree null", [&] { return get_curve_degree_ex(spline, nullptr); }, -1},
        // editing
        {"transform NaN matrix", [&] { double m[16] = {kNaN}; return transform_curve(spline, m); }, -1},
        {"extend negative", [&] { return extend_curve(spline, -1, false, 0); }, -1},
        {"extend NaN", [&] { return extend_curve(spline, kNaN, false, 0); }, -1},
        {"reverse unknown", [] { return reverse_curve(29999); }, -3},
        {"split null out", [&] { const double f[] = {0.5}; return split_curve(spline, f, 1, nullptr); }, -1},
        {"split NaN", [&] { const double f[] = {kNaN}; return split_curve(spline, f, 1, handles); }, -1},
        {"modify negative index", [&] { return modify_curve_control_point(spline, -1, 0, 0, 0); }, -1},
        {"modify NaN", [&] { return modify_curve_control_point(spline, 0, kNaN, 0, 0); }, -1},
        {"elevate null", [&] { return elevate_curve_degree(spline, 1, nullptr); }, -1},
        {"elevate beyond the maximum degree", [&] { int h; return elevate_curve_degree(spline, 1 << 30, &h); }, -5},
        {"set matrix unknown", [&] { return set_curve_matrix(29999, identity); }, -2},
        {"set matrix NaN", [&] { double m[16] = {kNaN}; return set_curve_matrix(spline, m); }, -1},
        {"get matrix null", [&] { return get_curve_matrix(spline, nullptr); }, -1},
        // blends and joins
        {"g0 unknown", [&] { return create_g0_blend_curve(spline, 29999, 1, 0.5); }, -1},
        {"g1 NaN tension", [&] { return create_g1_blend_curve(spline, line, kNaN, 0.5, 1); }, -1},
        {"g2 wrong registry", [&] { return create_g2_blend_curve(spline, surfaceHandle, 1, 0.5, 1); }, -1},
        {"blend NaN length", [&] { return create_blend_curve(spline, line, kNaN, 1); }, -1},
        {"join negative tolerance", [&] { return join_curves_c0(spline, line, -1); }, -1},
        {"join NaN tolerance", [&] { return join_curves_advanced(spline, line, 1, kNaN, 0, false); }, -1},
        {"connect unknown", [&] { return connect_curves_simple(29999, line); }, -3},
        // points
        {"point NaN", [] { return create_point(kNaN, 0, 0); }, -1},
        {"point coordinates null", [] { return get_point_coordinates(2000, nullptr, nullptr, nullptr); }, -1},
        {"point visualisation unknown", [&] { return get_point_visualization_data(20000, out); }, -3},
        {"delete unknown point", [] { return delete_point(2000); }, -3},
    });
}
