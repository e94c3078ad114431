// Every surface interface function against the arguments a careless caller can pass: null
// pointers, zero or negative counts and capacities, unknown handles, handles of the wrong kind,
// NaN and infinite values, knot vectors that do not fit. Each must return its code, leave a reason
// in get_last_error and change no registry.

#include "bad_input_support.h"
#include "surface_test_support.h"

#include <cmath>
#include <limits>

namespace tolvane_test {
namespace {

class SurfaceBadInput : public RegistryTest {};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr int kUnknown = 49999;

long long isOrigin(HostPoint3D p) { return p.x == 0.0 && p.y == 0.0 && p.z == 0.0 ? 0 : 1; }

TEST_F(SurfaceBadInput, EveryFunctionRefusesWithItsCode)
{
    const int bspline = createSaddle(4, 4, 3, 3);
    const int sphere = create_surface_sphere(0, 0, 0, 1);
    const int rational = create_sphere_nurbs_surface_default(1, 0, 0, 0);
    const int curve = create_curve_line(0, 0, 0, 1, 0, 0);
    ASSERT_GT(bspline, 0);
    ASSERT_GT(sphere, 0);
    ASSERT_GT(rational, 0);
    ASSERT_GT(curve, 0);

    const auto U = clampedKnots(4, 3);
    const auto grid = saddleGrid(U, 3, U, 3);
    std::vector<double> nanGrid = grid;
    nanGrid[5] = kNaN;
    std::vector<double> badKnots = U;
    badKnots[4] = 0.5; // decreasing after the interior
    badKnots[5] = 0.2;
    const double* g = grid.data();
    const double* k = U.data();
    double out[64] = {};
    int ints[64] = {};
    int a = 0, b = 0;
    double x = 0, y = 0, z = 0, w = 0;
    char text[64] = {};
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double nanMatrix[16] = {kNaN, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double origin[3] = {0, 0, 0}, up[3] = {0, 0, 1}, zero[3] = {0, 0, 0}, nanPoint[3] = {kNaN, 0, 0};
    const std::vector<double> meshVertices = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    const std::vector<int> meshQuads = {0, 1, 2, 3};
    const std::vector<int> outsideQuads = {0, 1, 2, 4};
    const std::vector<double> nanVertices = {0, 0, 0, 1, 0, 0, 1, kInf, 0, 0, 1, 0};

    expectAllRejected({
        // Free-form creation.
        {"bspline null points", [&] { return create_surface_bspline(nullptr, 4, 4, k, 8, k, 8, 3, 3); }, -1},
        {"bspline zero count", [&] { return create_surface_bspline(g, 0, 4, k, 8, k, 8, 3, 3); }, -1},
        {"bspline negative knot count", [&] { return create_surface_bspline(g, 4, 4, k, -8, k, 8, 3, 3); }, -1},
        {"bspline NaN point", [&] { return create_surface_bspline(nanGrid.data(), 4, 4, k, 8, k, 8, 3, 3); }, -1},
        {"bspline knots too few", [&] { return create_surface_bspline(g, 4, 4, k, 7, k, 8, 3, 3); }, -4},
        {"bspline decreasing knots",
         [&] { return create_surface_bspline(g, 4, 4, badKnots.data(), 8, k, 8, 3, 3); }, -4},
        {"bspline huge counts", [&] { return create_surface_bspline(g, 1 << 20, 1 << 20, k, 8, k, 8, 3, 3); }, -1},
        {"create_bspline_surface sizes", [&] { return create_bspline_surface(g, 4, 4, 3, 3, k, 9, k, 8); }, -1},
        {"create_bspline_surface degree 0", [&] { return create_bspline_surface(g, 4, 4, 0, 3, k, 5, k, 8); }, -1},
        {"create_bspline_surface decreasing",
         [&] { return create_bspline_surface(g, 4, 4, 3, 3, badKnots.data(), 8, k, 8); }, -4},
        {"clamped null", [&] { return create_surface_bspline_clamped(nullptr, 4, 4, 3, 3); }, -1},
        {"clamped degree too high", [&] { return create_surface_bspline_clamped(g, 4, 4, 4, 3); }, -1},
        {"clamped NaN", [&] { return create_surface_bspline_clamped(nanGrid.data(), 4, 4, 3, 3); }, -1},
        {"bezier one row", [&] { return create_surface_bezier(g, 1, 4); }, -1},
        {"bezier NaN", [&] { return create_surface_bezier(nanGrid.data(), 4, 4); }, -1},
        // Primitives.
        {"plane NaN", [&] { return create_surface_plane(kNaN, 0, 0, 1, 0, 0, 0, 1, 0); }, -1},
        {"plane zero side", [&] { return create_surface_plane(0, 0, 0, 0, 0, 0, 0, 1, 0); }, -1},
        {"sphere infinite radius", [&] { return create_surface_sphere(0, 0, 0, kInf); }, -1},
        {"sphere negative radius", [&] { return create_surface_sphere(0, 0, 0, -1); }, -1},
        {"cylinder zero axis", [&] { return create_surface_cylinder(0, 0, 0, 1, 0, 0, 0, 1); }, -1},
        {"cylinder NaN height", [&] { return create_surface_cylinder(0, 0, 0, 1, 0, 0, 1, kNaN); }, -1},
        {"cone zero height", [&] { return create_surface_cone(0, 0, 0, 0, 0, 1, 1, 0); }, -1},
        {"torus zero minor", [&] { return create_surface_torus(0, 0, 0, 0, 0, 1, 2, 0); }, -1},
        {"cube null out", [&] { return create_cube(0, 0, 0, 1, nullptr); }, -1},
        {"cube NaN side", [&] { return create_cube(0, 0, 0, kNaN, ints); }, -1},
        {"extrude unknown curve", [&] { return create_surface_extrude(kUnknown, 0, 0, 1, 1); }, -3},
        {"extrude surface as curve", [&] { return create_surface_extrude(bspline, 0, 0, 1, 1); }, -3},
        {"extrude zero direction", [&] { return create_surface_extrude(curve, 0, 0, 0, 1); }, -1},
        {"revolve NaN angle", [&] { return create_surface_revolve(curve, 0, 0, 0, 0, 0, 1, 0, kNaN); }, -1},
        {"revolve zero axis", [&] { return create_surface_revolve_full(curve, 0, 0, 0, 0, 0, 0); }, -1},
        {"plane params wrong kind", [&] { return get_plane_surface_parameters(bspline, out, out, out, out); }, -1},
        {"plane params unknown", [&] { return get_plane_surface_parameters(kUnknown, out, out, out, out); }, -9},
        {"sphere params null", [&] { return get_sphere_surface_parameters(sphere, nullptr, &x); }, -1},
        {"cylinder params wrong kind", [&] { return get_cylinder_surface_parameters(sphere, out, out, &x, &y); }, -7},
        {"revolve params unknown", [&] { return get_revolve_surface_parameters(kUnknown, &a, out, out, &x); }, -3},
        // Ruled, sweep, pipe.
        {"ruled unknown curve", [&] { return create_ruled_surface(curve, kUnknown, 0, 1, 0); }, -1},
        {"ruled NaN twist", [&] { return create_ruled_surface(curve, curve, kNaN, 1, 0); }, -1},
        {"ruled query wrong kind", [&] { return get_ruled_parameters(bspline, &x, &a, &b); }, -1},
        {"ruled deviation unknown",
         [&] { return static_cast<long long>(compute_ruled_surface_deviation(kUnknown)); }, -1},
        {"sweep zero scale", [&] { return create_sweep_surface(curve, curve, 0, 0, 0, 1, 1); }, -1},
        {"sweep unknown path", [&] { return create_sweep_surface(curve, kUnknown, 0, 1, 0, 1, 1); }, -1},
        {"sweep curves wrong kind", [&] { return get_sweep_curves(sphere, &a, &b); }, -1},
        {"pipe negative radius", [&] { return create_surface_pipe_radius(curve, -1, 0, 1); }, -1},
        {"pipe NaN scale", [&] { return create_surface_pipe(curve, curve, kNaN, 0, 1); }, -1},
        {"pipe profile unknown", [&] { return validate_pipe_surface_profile(kUnknown, &x); }, -1},
        {"pipe properties wrong kind", [&] { return get_pipe_surface_properties(sphere, &x, &y, &z, &a, &b); }, -1},
        // Rational sphere.
        {"rational sphere NaN centre", [&] { return create_sphere_nurbs_surface(1, kNaN, 0, 0, 9, 5, 2, 2); }, -1},
        {"rational sphere metrics unknown", [&] { return get_sphere_nurbs_quality_metrics(kUnknown, &x, &y, &a); }, -1},
        // Queries.
        {"info null buffer", [&] { return get_surface_info(bspline, nullptr, 10); }, -1},
        {"info unknown", [&] { return get_surface_info(kUnknown, text, 64); }, -3},
        {"type zero size", [&] { return get_surface_type(bspline, text, 0); }, -1},
        {"type curve handle", [&] { return get_surface_type(curve, text, 64); }, -1},
        {"domain null", [&] { return get_surface_parameter_domain(bspline, &x, nullptr, &z, &w); }, -1},
        {"ranges unknown", [&] { return get_surface_parameter_ranges(kUnknown, &x, &y, &z, &w); }, 0, false},
        {"area NaN tolerance", [&] { return static_cast<long long>(get_surface_area(bspline, kNaN)); }, 0},
        {"degree wrong kind", [&] { return get_surface_u_degree(sphere); }, -7},
        {"count unknown", [&] { return get_surface_v_control_points_count(kUnknown); }, -3},
        {"knots count unknown", [&] { return get_surface_u_knots_count(kUnknown); }, -3},
        {"knots null count", [&] { return get_surface_u_knot_vector(bspline, out, 64, nullptr); }, -1},
        {"knots negative capacity", [&] { return get_surface_v_knot_vector(bspline, out, -5, &a); }, -2},
        {"rational unknown", [&] { return is_surface_rational(kUnknown); }, -3},
        {"control points zero capacity", [&] { return get_surface_control_points(bspline, out, 0, &a, &b); }, -1},
        {"control points analytic", [&] { return get_surface_control_points(sphere, out, 64, &a, &b); }, -6},
        {"control points ex wrong kind", [&] { return get_surface_control_points_ex(rational, out, &a, &b, 64); }, -3},
        {"knots ex negative capacity", [&] { return get_surface_u_knot_vector_ex(bspline, out, &a, -1); }, -4},
        {"degrees ex unknown", [&] { return get_surface_degrees_ex(kUnknown, &a, &b); }, -2},
        // Evaluation.
        {"point NaN", [&] { return isOrigin(evaluate_surface_at_parameter(bspline, kNaN, 0.5)); }, 0},
        {"normal unknown", [&] { return isOrigin(get_surface_normal_at_parameter(kUnknown, 0.5, 0.5)); }, 0},
        {"first derivatives null",
         [&] { return get_surface_first_derivatives(bspline, 0.5, 0.5, &x, &y, &z, &w, nullptr, &x); }, -1},
        {"second derivatives infinite",
         [&] { return get_surface_second_derivatives(bspline, kInf, 0.5, &x, &x, &x, &x, &x, &x, &x, &x, &x); }, -1},
        {"derivatives at uv null", [&] { return evaluate_surface_derivatives_at_uv(bspline, 0.5, 0.5, out, nullptr, out); }, 0},
        {"normal at centre unknown", [&] { return get_surface_normal_at_center(kUnknown, out, out); }, -3},
        {"boundary samples zero", [&] { return sample_surface_boundary(bspline, 0, 0, out, out); }, -1},
        {"boundary samples null", [&] { return sample_surface_boundary(bspline, 0, 3, nullptr, out); }, -1},
        {"boundary samples unknown", [&] { return sample_surface_boundary(kUnknown, 0, 3, out, out); }, -9},
        {"cross derivatives bad boundary", [&] { return get_cross_boundary_derivatives(bspline, 7, 0.5, out, out); }, -1},
        {"cross derivatives NaN", [&] { return get_cross_boundary_derivatives(bspline, 0, kNaN, out, out); }, -1},
        // Tessellation.
        {"tessellate null count", [&] { return tessellate_surface(bspline, 3, out, nullptr, ints, &a); }, -1},
        {"tessellate unknown", [&] { return tessellate_surface(kUnknown, 3, out, &a, ints, &b); }, -1},
        {"tessellation data zero capacity",
         [&] { return get_surface_tessellation_data(bspline, out, out, ints, 0, 64, 3, 3); }, -1},
        {"tessellation data negative resolution",
         [&] { return get_surface_tessellation_data(bspline, out, out, ints, 64, 64, -3, 3); }, -1},
        {"tessellation data too large",
         [&] { return get_surface_tessellation_data(bspline, out, out, ints, 20, 64, 100000, 100000); }, -5},
        {"regenerate huge", [&] { return regenerate_surface_tessellation(bspline, 1 << 30, 1 << 30); }, -1},
        // Curves from surfaces.
        {"iso NaN", [&] { return create_iso_curve_u(bspline, kNaN); }, -1},
        {"iso unknown", [&] { return create_iso_curve_v(kUnknown, 0.5); }, -8},
        {"cos iso out of range", [&] { return create_cos_iso_curve_u(bspline, 2.0); }, -1},
        {"cos iso unknown", [&] { return create_cos_iso_curve_v(curve, 0.5); }, -8},
        {"boundaries null", [&] { return extract_boundary_curves(bspline, 0, nullptr, 4); }, -1},
        {"boundaries negative capacity", [&] { return extract_boundary_curves(bspline, 1, ints, -1); }, -1},
        {"section zero normal", [&] { return create_section_curve_single(bspline, origin, zero, 1e-6); }, -1},
        {"section NaN origin", [&] { return create_section_curve_single(bspline, nanPoint, up, 1e-6); }, -1},
        {"section unknown", [&] { return create_section_curve_single(kUnknown, origin, up, 1e-6); }, -9},
        {"sections zero count",
         [&] { return create_section_curves_multiple(bspline, origin, up, 1e-6, out, 0, ints, 4); }, -1},
        {"sections null offsets",
         [&] { return create_section_curves_multiple(bspline, origin, up, 1e-6, nullptr, 2, ints, 4); }, -1},
        // OBJ meshes.
        {"read null path", [&] { return read_obj_mesh(nullptr, out, 16, ints, 16, &a, &b); }, 0},
        {"read zero capacity", [&] { return read_obj_mesh("/nonexistent.obj", out, 0, ints, 16, &a, &b); }, 0},
        {"read missing file", [&] { return read_obj_mesh("/nonexistent.obj", out, 16, ints, 16, &a, &b); }, 0},
        {"patches index outside",
         [&] { return convert_mesh_to_bspline_patches(meshVertices.data(), 4, outsideQuads.data(), 1, 0, ints, 4); }, -1},
        {"patches infinite vertex",
         [&] { return convert_mesh_to_bspline_patches(nanVertices.data(), 4, meshQuads.data(), 1, 0, ints, 4); }, -1},
        {"patches negative count",
         [&] { return convert_mesh_to_bspline_patches(meshVertices.data(), -4, meshQuads.data(), 1, 0, ints, 4); }, -1},
        {"patches negative level",
         [&] { return convert_mesh_to_bspline_patches(meshVertices.data(), 4, meshQuads.data(), 1, -2, ints, 4); }, -1},
        {"quad patch null", [&] { return create_surface_from_quad_mesh(nullptr, 0); }, -1},
        {"quad patch NaN", [&] { return create_surface_from_quad_mesh(nanVertices.data(), 0); }, -1},
        {"subdivision null out",
         [&] {
             return apply_catmull_clark_subdivision(meshVertices.data(), 4, meshQuads.data(), 1, out, 64, ints, 64,
                                                    nullptr, &b);
         },
         0},
        {"subdivision index outside",
         [&] {
             return apply_catmull_clark_subdivision(meshVertices.data(), 4, outsideQuads.data(), 1, out, 64, ints, 64,
                                                    &a, &b);
         },
         0},
        {"subdivision small capacity",
         [&] {
             return apply_catmull_clark_subdivision(meshVertices.data(), 4, meshQuads.data(), 1, out, 8, ints, 64, &a,
                                                    &b);
         },
         0},
        // Editing.
        {"transform null", [&] { return transform_surface(bspline, nullptr); }, -1},
        {"transform NaN", [&] { return transform_surface(bspline, nanMatrix); }, -1},
        {"transform unknown", [&] { return transform_surface(kUnknown, identity); }, -1},
        {"set matrix null", [&] { return set_surface_matrix(bspline, nullptr); }, -1},
        {"set matrix NaN", [&] { return set_surface_matrix(bspline, nanMatrix); }, -1},
        {"apply matrix unknown", [&] { return apply_surface_matrix(kUnknown); }, -2},
        {"get matrix null", [&] { return get_surface_matrix(bspline, nullptr); }, -1},
        {"pending unknown", [&] { return surface_has_pending_transform(kUnknown); }, -2},
        {"reset unknown", [&] { return reset_surface_matrix(kUnknown); }, -2},
        {"reverse unknown", [&] { return reverse_surface_u(kUnknown); }, -1},
        {"extend bad type", [&] { return extend_surface(bspline, 1, 0, 0, 0, 3); }, -1},
        {"extend negative", [&] { return extend_surface(bspline, -1, 0, 0, 0, 0); }, -1},
        {"extend NaN", [&] { return extend_surface(bspline, kNaN, 0, 0, 0, 0); }, -1},
        {"extend analytic", [&] { return extend_surface(sphere, 1, 0, 0, 0, 0); }, -6},
        {"control point NaN", [&] { return modify_surface_control_point(bspline, 0, 0, kNaN, 0, 0); }, -1},
        {"control point rational", [&] { return modify_surface_control_point(rational, 0, 0, 0, 0, 0); }, -6},
        {"elevate null", [&] { return elevate_surface_u_degree(bspline, 1, nullptr); }, -1},
        {"elevate negative", [&] { return elevate_surface_v_degree(bspline, -1, &a); }, -2},
        {"elevate unknown", [&] { return elevate_surface_u_degree(kUnknown, 1, &a); }, -3},
        {"elevate analytic", [&] { return elevate_surface_u_degree(sphere, 1, &a); }, -4},
        {"simplify unknown", [&] { return simplify_surface(kUnknown, 1, 0.1, 0.1, 50, 50, 3, 3); }, -1},
        {"simplify bad percent", [&] { return simplify_surface(bspline, 1, 0.1, 0.1, 150, 50, 3, 3); }, -1},
        {"simplify bad method", [&] { return simplify_surface(bspline, 3, 0.1, 0.1, 50, 50, 3, 3); }, -1},
        {"simplify bad angle", [&] { return simplify_surface(bspline, 1, 0.1, -1.0, 50, 50, 3, 3); }, -1},
        {"simplify degree above", [&] { return simplify_surface(bspline, 2, 0.1, 0.1, 50, 50, 9, 1); }, -1},
        {"simplify degree zero", [&] { return simplify_surface(bspline, 2, 0.1, 0.1, 50, 50, 1, 0); }, -1},
        {"simplify analytic", [&] { return simplify_surface(sphere, 1, 0.1, 0.1, 50, 50, 3, 3); }, -6},
        {"simplify keeping boundary, unknown",
         [&] { return simplify_surface_keeping_boundary(kUnknown, 1, 0.1, 0.1, 50, 50, 3, 3, 1); }, -1},
        {"simplify keeping boundary, analytic",
         [&] { return simplify_surface_keeping_boundary(sphere, 1, 0.1, 0.1, 50, 50, 3, 3, 1); }, -6},
        {"split NaN", [&] { return split_surface_at_u(bspline, kNaN, &a, &b); }, -1},
        {"split null", [&] { return split_surface_at_v(bspline, 0.5, nullptr, &b); }, -1},
        {"split analytic", [&] { return split_surface_at_v(sphere, 0.5, &a, &b); }, -6},
        // Conversion and arithmetic.
        {"to bspline unknown", [&] { return convert_surface_to_bspline(kUnknown); }, -1},
        {"to bspline wrong kind", [&] { return convert_surface_to_bspline(bspline); }, -6},
        {"to nurbs unknown", [&] { return convert_surface_to_nurbs(curve); }, -1},
        {"transpose unknown", [&] { return transpose_bspline_surface(kUnknown); }, -1},
        {"arithmetic unknown first", [&] { return surface_arithmetic_operation(kUnknown, bspline, 0, 0); }, -1},
        {"arithmetic bad operation", [&] { return surface_arithmetic_operation(bspline, bspline, 0, -1); }, -30},
    });
}

} // namespace
} // namespace tolvane_test
