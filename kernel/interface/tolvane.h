#ifndef TOLVANE_H
#define TOLVANE_H

/*
 * The public face of the tolvane geometry kernel: plain C functions over integer handles.
 *
 * Handles: points from 2000, curves from 20000, surfaces from 40000. A creating function returns
 * the new handle (> 0); zero or a negative value is one of the codes below. After a failure the
 * reason can be read with get_last_error; a successful call leaves the previous text in place.
 * Every function may be called from any thread: calls are serialised inside the library.
 * Point lists cross as flat double arrays, x, y, z per point; 4 x 4 matrices as 16 doubles,
 * row by row (element (r, c) at index 4r + c).
 * Model size: no point, curve or surface may reach beyond 1e9 units from the origin; a creating
 * function refuses such geometry with -1 (the last error says so). Deleting or clearing an object
 * releases everything the kernel kept for it.
 */

#if defined(__GNUC__) || defined(__clang__)
#define TOLVANE_VISIBILITY __attribute__((visibility("default")))
#else
#define TOLVANE_VISIBILITY
#endif

#ifdef __cplusplus
#define TOLVANE_API extern "C" TOLVANE_VISIBILITY
#else
#include <stdbool.h>
#define TOLVANE_API extern TOLVANE_VISIBILITY
#endif

/* Return codes shared by the whole interface. */
#define TOLVANE_OK 0
#define TOLVANE_ERROR_INVALID_ARGUMENT (-1)
#define TOLVANE_ERROR_FUNCTION_SPECIFIC (-2)
#define TOLVANE_ERROR_UNKNOWN_HANDLE (-3)
#define TOLVANE_ERROR_OPERATION_FAILED (-4)
#define TOLVANE_ERROR_NO_OBJECT (-5)
#define TOLVANE_ERROR_NOT_SUPPORTED (-6)
#define TOLVANE_ERROR_WRONG_KIND (-7)

/* Codes beyond the shared ones. Each is given only by the functions named with it, whose
 * comments list their codes; the same number means something else elsewhere. */
/* Offsets, rolling-ball blends: a surface that fails its validity check. */
#define TOLVANE_ERROR_INVALID_SURFACE (-8)
/* get_trimmed_surface_base_surface, hold_trimmed_surface_base: a handle of another kind. */
#define TOLVANE_ERROR_NOT_TRIMMED_SURFACE (-8)
/* create_iso_curve_u/_v, create_cos_iso_curve_u/_v, extract_boundary_curves: any failure. */
#define TOLVANE_ERROR_CURVE_NOT_MADE (-8)
/* The RBF N-sided patch functions, validate_coons_patch_curves: no patch from these curves. */
#define TOLVANE_ERROR_PATCH_NOT_MADE (-8)
/* The analytic parameter getters, sample_surface_boundary, get_cross_boundary_derivatives, the
 * section curves and the exact offsets: an unknown surface handle. */
#define TOLVANE_ERROR_UNKNOWN_SURFACE (-9)
/* create_rectangular_trimmed_surface: a window outside the base surface's domain. */
#define TOLVANE_ERROR_OUTSIDE_DOMAIN (-12)
/* The ribbon, Hermite-patch, transposition and second surface-engine functions: an exception. */
#define TOLVANE_ERROR_EXCEPTION (-100)

/* ======================================================================================== */
/* Registry and lifecycle                                                                    */
/* ======================================================================================== */

TOLVANE_API int initialize_kernel(void);
TOLVANE_API void cleanup_kernel(void);
TOLVANE_API int get_last_error(char* buffer, int buffer_size);
TOLVANE_API void set_last_error_message(const char* message);
TOLVANE_API const char* get_last_error_message(void);
TOLVANE_API int get_version_info(char* buffer, int buffer_size);

/* Debug dumps (files written into the working directory); off by default. */
TOLVANE_API void set_kernel_debug_output(int enabled);
TOLVANE_API int get_kernel_debug_output(void);

/* Host surface kernel: a small separate store of B-spline grid surfaces with ids from 1,
 * created by initialize_kernel. */
typedef struct HostPoint3D {
    double x;
    double y;
    double z;
} HostPoint3D;

/* A triangle mesh allocated by the kernel; give it back with free_surface_data. */
typedef struct HostSurfaceData {
    HostPoint3D* vertices;
    int vertex_count;
    int* indices;
    int index_count;
    int surface_id;
} HostSurfaceData;

/* Knot arrays may be null (count 0): clamped uniform knots are used then. */
TOLVANE_API int create_nurbs_surface(const HostPoint3D* control_points, int u_count, int v_count,
                                     const double* u_knots, int u_knot_count, const double* v_knots,
                                     int v_knot_count, int u_degree, int v_degree);
TOLVANE_API HostSurfaceData* get_surface_mesh(int surface_id, int resolution);
TOLVANE_API void free_surface_data(HostSurfaceData* data);
TOLVANE_API int get_kernel_surface_count(void);

/* Self tests and kernel information. The test runs end by removing the host surface kernel
 * (call initialize_kernel again to use it) and leave their test curves in the registry. */
TOLVANE_API int test_function(void);
TOLVANE_API double add_numbers(double a, double b);
TOLVANE_API void print_hello(void);
TOLVANE_API int test_kernel_integration(void);
TOLVANE_API int test_curve_integration(void);
TOLVANE_API int test_kernel_connection(void);
TOLVANE_API void print_kernel_info(void);
TOLVANE_API int run_smoke_tests(void);
TOLVANE_API int run_comprehensive_kernel_tests(void);
TOLVANE_API int run_all_kernel_tests_extended(void);
/* mode 0 smoke, 1 integration, 2 curve integration, 3 comprehensive, 4 extended; others smoke. */
TOLVANE_API int run_configurable_tests(int mode);

/* Basis-function test exports. The evaluator is opaque: only the pointer returned last by
 * test_surface_matrix_get_evaluator is accepted. Result vectors hold 42 values, (i, j) at i*6 + j. */
TOLVANE_API void* test_surface_matrix_get_evaluator(void);
TOLVANE_API int test_basis_get_function_count(const void* evaluator);
TOLVANE_API bool test_basis_evaluate_functions(const void* evaluator, double u, double v, double* out, int expected);
TOLVANE_API bool test_basis_evaluate_derivatives_u(const void* evaluator, double u, double v, double* out,
                                                   int expected);
TOLVANE_API bool test_basis_evaluate_derivatives_v(const void* evaluator, double u, double v, double* out,
                                                   int expected);
TOLVANE_API bool test_basis_evaluate_second_derivatives_uu(const void* evaluator, double u, double v, double* out,
                                                           int expected);
TOLVANE_API bool test_basis_evaluate_second_derivatives_vv(const void* evaluator, double u, double v, double* out,
                                                           int expected);
TOLVANE_API bool test_basis_evaluate_second_derivatives_uv(const void* evaluator, double u, double v, double* out,
                                                           int expected);
/* Single-direction basis over the caller's knots (finite, non-decreasing, with a domain of some
 * length); out of foundation_evaluate_all_basis_functions must hold degree + 1 values, its
 * parameter inside the domain. Errors return 0.0, -1 or 0 with the reason in get_last_error. */
TOLVANE_API double foundation_evaluate_basis_function(int i, int p, double t, const double* knots, int knot_count);
TOLVANE_API double foundation_evaluate_basis_derivative(int i, int p, double t, const double* knots, int knot_count,
                                                        int k);
TOLVANE_API int foundation_evaluate_all_basis_functions(int p, double t, const double* knots, int knot_count,
                                                        double* out);
TOLVANE_API int foundation_get_domain_from_knots(const double* knots, int knot_count, double* start, double* end);
TOLVANE_API int foundation_is_at_domain_boundary(double t, const double* knots, int knot_count, double tolerance);

/* Deleting, clearing, counting and listing. */
TOLVANE_API int delete_curve(int curve_handle);
TOLVANE_API void delete_surface(int surface_handle);
TOLVANE_API int clear_all_curves(void);
TOLVANE_API int cleanup_all_curves(void);
TOLVANE_API int cleanup_all_surfaces(void);
TOLVANE_API int get_curve_count(void);
TOLVANE_API int get_curves_count(void);
TOLVANE_API int get_surfaces_count(void);
TOLVANE_API int get_all_curves(int* handles, int capacity);
TOLVANE_API int get_all_surfaces(int* handles, int capacity);
TOLVANE_API int get_available_surfaces(int* handles, int capacity);

/* Reserving surface handles. */
TOLVANE_API int get_next_surface_handle(void);
TOLVANE_API int storeSurface_get_next_handle(void);
TOLVANE_API int get_unified_surface_handle(void);
TOLVANE_API int debug_get_surface_start_id(void);
TOLVANE_API int debug_get_macro_value(void);

/* Moves the geometry of new_handle under old_handle; new_handle disappears. */
TOLVANE_API bool replace_surface_handle(int old_handle, int new_handle);
TOLVANE_API bool replace_curve_handle(int old_handle, int new_handle);

/* Stores a B-spline surface under a handle chosen by the caller (control point (i, j) at
 * 3 * (i * v_count + j)); null knot arrays give clamped uniform knots. Returns the handle; -1
 * null points, counts below 1, a handle <= 0 or points that are not finite, -2 degrees outside
 * 1 .. min(31, count - 1), -4 knots refused or another failure. */
TOLVANE_API int load_surface_from_control_points(int handle, const double* control_points, int u_count,
                                                 int v_count, int u_degree, int v_degree, const double* u_knots,
                                                 int u_knot_count, const double* v_knots, int v_knot_count);
TOLVANE_API int ensure_surface_in_registry(int surface_handle);
TOLVANE_API void debug_print_registry_status(void);

/* ======================================================================================== */
/* Points                                                                                    */
/* ======================================================================================== */

TOLVANE_API int create_point(double x, double y, double z);
TOLVANE_API int get_point_coordinates(int point_handle, double* x, double* y, double* z);
/* Returns 1 on success. */
TOLVANE_API int get_point_visualization_data(int point_handle, double* out);
TOLVANE_API int delete_point(int point_handle);
TOLVANE_API int clear_all_points(void);

/* ======================================================================================== */
/* Curves                                                                                    */
/* ======================================================================================== */

/* Analytic curves. Direction vectors need not be unit; a normal shorter than 1e-4 means the
 * XY plane. Circles and arcs run over t in [0, 1]; ellipses over their angle range (radians). */
TOLVANE_API int create_curve_line(double x1, double y1, double z1, double x2, double y2, double z2);
TOLVANE_API int create_curve_circle(double cx, double cy, double cz, double radius, double nx, double ny, double nz);
TOLVANE_API int create_curve_circle_enhanced(double cx, double cy, double cz, double radius, double nx, double ny,
                                             double nz, double sx, double sy, double sz);
TOLVANE_API int create_arc(double cx, double cy, double cz, double radius, double nx, double ny, double nz,
                           double start_angle, double end_angle);
TOLVANE_API int create_arc_enhanced(double cx, double cy, double cz, double radius, double nx, double ny, double nz,
                                    double sx, double sy, double sz, double start_angle, double end_angle);
/* The arc of less than half a turn from the start point to the end point around the centre; the
 * normal is not used (the points fix the plane and the sense). */
TOLVANE_API int create_curve_arc_from_points(double cx, double cy, double cz, double x1, double y1, double z1,
                                             double x2, double y2, double z2, double nx, double ny, double nz);
TOLVANE_API int create_curve_ellipse(double cx, double cy, double cz, double a, double b, double mx, double my,
                                     double mz, double start_angle, double end_angle);
/* The ellipse lies in the plane of the normal; its angles count from the start axis (angle 0 is
 * the ellipse point in the start axis's direction). */
TOLVANE_API int create_ellipse_enhanced(double cx, double cy, double cz, double a, double b, double mx, double my,
                                        double mz, double nx, double ny, double nz, double sx, double sy, double sz,
                                        double start_angle, double end_angle);

/* Free-form curves from flat point arrays (x, y, z per point, `count` points). Uniform and clamped
 * B-splines both get the clamped uniform knot vector on [0, 1]. The Bezier, uniform and clamped
 * creators give -2 for a null array, too few points (for the degree) or points that are not
 * finite, the others -1 for any argument refused; -4 a failure. */
TOLVANE_API int create_curve_bezier(const double* points, int count);
TOLVANE_API int create_curve_bspline_uniform(const double* points, int count, int degree);
TOLVANE_API int create_curve_bspline_clamped(const double* points, int count, int degree);
TOLVANE_API int create_curve_bspline(const double* points, int count, const double* knots, int knot_count,
                                     int degree);
TOLVANE_API int create_curve_nurbs(const double* points, int count, const double* weights, const double* knots,
                                   int knot_count, int degree);
TOLVANE_API int create_curve_bezier_simple(void);
TOLVANE_API int create_curve_bspline_simple(void);
/* Offsets of an independent copy of the base curve (|distance| >= 1e-4; -1 otherwise or for an
 * unknown base). A normal offset of a base that stops somewhere (no tangent direction there)
 * fails with -4; -5 an offset that cannot be stored. */
#define TOLVANE_OFFSET_NOT_STORED (-5)
TOLVANE_API int create_curve_normal_offset(int base_curve, double distance);
TOLVANE_API int create_curve_directional_offset(int base_curve, double distance, double dx, double dy, double dz);
/* The curve's own offset (a tolerance <= 0 means 1e-6). */
TOLVANE_API int create_offset_curve(int curve_handle, double distance, double tolerance);

/* Curve diagnostics. Reports go into the caller's buffer (at most size - 1 characters). */
TOLVANE_API int validate_bspline_curve(int curve_handle, char* buffer, int buffer_size);
TOLVANE_API int dump_curve_internal_data(int curve_handle, char* buffer, int buffer_size);
/* Points at t = 0, 0.5, 1 (capacity in doubles, at least 9). */
TOLVANE_API int test_bspline_evaluation(int curve_handle, double* out, int capacity);
/* Up to 10 samples of 8 doubles: t, A(t), B(t), |A(t) - B(t)| (capacity in doubles, at least 30). */
TOLVANE_API int compare_curve_evaluation(int first_curve, int second_curve, double* out, int capacity);
TOLVANE_API int debug_create_clamped_bspline(const double* points, int count, int degree, char* buffer,
                                             int buffer_size);
/* Adds lines showing the first and second derivatives (scaled by scale and 0.2 * scale) at both
 * ends of each curve and saves the curves with them to a time-stamped file in the working
 * directory, whose path goes to saved_path (room for TOLVANE_DEBUG_PATH_CAPACITY characters, or
 * null). Needs the kernel debug output on (-6 otherwise); -4 when the file cannot be written
 * (then no line is kept). */
#define TOLVANE_DEBUG_PATH_CAPACITY 256
TOLVANE_API int save_modified_curves_debug(const int* curve_handles, int count, char* saved_path, double scale);

/* Curve queries. Kind codes: 0 other, 1 line, 2 circle or arc, 3 Bezier, 4 B-spline, 5 NURBS,
 * 6 ellipse, 7 curve on surface, 8 offset curve; -3 unknown handle. */
TOLVANE_API int get_curve_type(int curve_handle);
TOLVANE_API int get_curve_type_name(int curve_handle, char* buffer, int buffer_size);
/* Writes the type name, or "Not Found" / "Error". */
TOLVANE_API int get_curve_info(int curve_handle, char* buffer, int buffer_size);
/* A "key: value" report, one per line, starting with "DETAILED_CURVE_INFO:". */
TOLVANE_API int get_curve_detailed_info(int curve_handle, char* buffer, int buffer_size);
TOLVANE_API int is_curve_valid(int curve_handle);
/* -3 unknown handle, -7 a curve without a degree of its own (not a free-form curve). */
TOLVANE_API int get_curve_degree(int curve_handle);
TOLVANE_API int get_circle_parameters(int curve_handle, double* center, double* radius);
TOLVANE_API int get_circle_normal(int curve_handle, double* normal);
/* Every output may be null (then it is skipped). */
TOLVANE_API int get_arc_properties(int curve_handle, double* center, double* radius, double* normal,
                                   double* start_axis, double* start_angle, double* end_angle);
TOLVANE_API int get_ellipse_properties(int curve_handle, double* center, double* semi_major, double* semi_minor,
                                       double* major_axis, double* minor_axis, double* normal, double* start_angle,
                                       double* end_angle);
TOLVANE_API int get_curve_bounding_box(int curve_handle, double* min_point, double* max_point);
TOLVANE_API int get_total_length(int curve_handle, double* length);

/* Curve evaluation at the curve's own parameter (lines and circles [0, 1], ellipses their angle
 * range, splines their knot range). Sampling functions take capacities in points. */
TOLVANE_API void evaluate_curve_at_parameter_to_array(int curve_handle, double t, double* out);
TOLVANE_API int evaluate_curve_position(int curve_handle, double t, double* x, double* y, double* z);
TOLVANE_API int get_curve_tangent(int curve_handle, double t, double* x, double* y, double* z);
/* The curve's own parameter interval; 1, or 0 with the last error for an unknown handle. */
TOLVANE_API int get_curve_parameter_range(int curve_handle, double* t_start, double* t_end);
/* Exact curvature from the curve's derivatives at t in its domain: position, unit tangent, unit
 * normal pointing away from the centre of curvature, and |C' x C''| / |C'|^3 (0 where the curve is
 * straight). A planar curve is signed against one plane normal for the whole curve (turned toward
 * +z, then +y, then +x): a counter-clockwise turn about it is negative. A non-planar curve is
 * unsigned. Returns 1, or 0 with the last error for an unknown handle, a parameter outside the
 * domain or a point where C' vanishes; nothing is written then. */
TOLVANE_API int evaluate_curve_curvature(int curve_handle, double t, double* position, double* tangent,
                                         double* normal, double* curvature);
TOLVANE_API int get_curve_mesh_data(int curve_handle, double* out, int capacity);
TOLVANE_API int get_curve_points(int curve_handle, double* out, int capacity);
/* mode 0: max(3, density) points; mode 1: 4 * max(2, density) points; at most capacity. */
TOLVANE_API int sample_curve_advanced(int curve_handle, int mode, int density, double* out, int capacity);
/* A fixed grid of 100 points over the curve's whole parameter interval. */
TOLVANE_API int get_curve_point_count(int curve_handle);
TOLVANE_API bool get_curve_point(int curve_handle, int index, double* out);
/* regenerate_curve_tessellation: resolution from 1 to 1000000, else -1. */
TOLVANE_API int regenerate_curve_tessellation(int curve_handle, int resolution);

/* Control data of free-form curves; capacities count points or knots. The plain functions copy
 * what fits: -3 unknown handle, -1 null output or a curve without them (-7 for the _with_degree
 * and _with_count readers), -4 a failure. The _ex family (B-splines only) is all or nothing with codes -1 null
 * output, -2 unknown handle, -3 not a B-spline, -4 capacity too small. */
#define TOLVANE_EX_NULL_OUTPUT (-1)
#define TOLVANE_EX_UNKNOWN_HANDLE (-2)
#define TOLVANE_EX_NOT_BSPLINE (-3)
#define TOLVANE_EX_CAPACITY_TOO_SMALL (-4)
TOLVANE_API int get_control_points(int curve_handle, double* out, int capacity);
TOLVANE_API int get_curve_control_points(int curve_handle, double* out, int capacity);
TOLVANE_API int get_curve_control_points_with_degree(int curve_handle, double* out, int capacity, int* degree);
TOLVANE_API int get_bspline_knot_vector(int curve_handle, double* out, int capacity);
/* All knots or none: -2 (with *count set to the number needed) when they do not fit. */
TOLVANE_API int get_bspline_knot_vector_with_count(int curve_handle, double* out, int capacity, int* count);
TOLVANE_API int get_curve_control_points_ex(int curve_handle, double* out, int* count, int capacity);
TOLVANE_API int get_curve_knot_vector_ex(int curve_handle, double* out, int* count, int capacity);
TOLVANE_API int get_curve_degree_ex(int curve_handle, int* degree);
/* Weights of a NURBS curve, one per control point: *count is set first; -2 when they do not fit
   (nothing copied), -3 unknown handle, -7 a curve without weights of its own. */
TOLVANE_API int get_curve_weights(int curve_handle, double* weights, int capacity, int* count);

/* Blend curves from the end of the first curve to the start of the second (the ends of each
 * curve's own parameter interval): single Bezier segments of degree 2, 3 or 5 on [0, 1]. */
TOLVANE_API int create_g0_blend_curve(int first_curve, int second_curve, double tension1, double tension2);
TOLVANE_API int create_g1_blend_curve(int first_curve, int second_curve, double tension1, double tension2,
                                      int symmetric);
TOLVANE_API int create_g2_blend_curve(int first_curve, int second_curve, double tension1, double tension2,
                                      int symmetric);
/* continuity: "G0", "G1" or "G2". */
TOLVANE_API int blend_curves(int first_curve, int second_curve, const char* continuity, double tension1,
                             double tension2, int symmetric);
/* continuity: 0 = G0, 1 = G1, 2 = G2. */
TOLVANE_API int create_blend_curve(int first_curve, int second_curve, double blend_length, int continuity);

/* Joining: one new B-spline curve made of the first curve, then (across a gap wider than the
 * tolerance) a connector, then the second curve, from the first curve's end to the second's start.
 * Every piece keeps its shape; the junctions are G0 at least. The input curves are kept.
 * connect_curves_simple makes only the connecting line. */
TOLVANE_API int join_curves_c0(int first_curve, int second_curve, double tolerance);
TOLVANE_API int connect_curves_simple(int first_curve, int second_curve);
/* continuity 0 = G0, 1 = G1, 2 = G2: the connector across a gap has that continuity, and curves
 * that meet within the tolerance must already meet so (tangent angle within angular_tolerance,
 * radians, 0 = 1e-3), else -2. A gap wider than the tolerance is bridged only with auto_extend,
 * else -2. */
TOLVANE_API int join_curves_advanced(int first_curve, int second_curve, int continuity, double tolerance,
                                     double angular_tolerance, bool auto_extend);

/* Editing. Results are new curves under new handles, except modify_curve_control_point, which
 * edits in place. Matrices: 16 doubles, row by row. */
TOLVANE_API int transform_curve(int curve_handle, const double* matrix);
/* extend_curve and modify_curve_control_point: -3 unknown handle, -1 bad arguments, -6 a kind of */
/* curve that cannot be extended or has no control points.                                      */
TOLVANE_API int extend_curve(int curve_handle, double length, bool at_start, int extension_type);
TOLVANE_API int reverse_curve(int curve_handle);
/* Cuts the curve exactly at the fraction parameters[0] (strictly between 0 and 1) of its own
 * parameter interval; out_handles receives the two halves. Returns the number of handles. */
TOLVANE_API int split_curve_by_sampling(int curve_handle, const double* parameters, int parameter_count,
                                        int* out_handles);
TOLVANE_API int split_curve(int curve_handle, const double* parameters, int parameter_count, int* out_handles);
TOLVANE_API int modify_curve_control_point(int curve_handle, int index, double x, double y, double z);
/* Degree elevation, of curves and (below) surfaces: the raised B-spline's handle goes to        */
/* result_handle and 0 is returned. -1 null result_handle, -2 times not positive (for surfaces     */
/* also a degree that would pass 31), -3 unknown handle, -4 not a B-spline, -5 the elevation       */
/* failed (for curves also a degree that would pass 31), -6 a result that is not a B-spline. An   */
/* exception gives -4 for curves, -5 for surfaces.                                                 */
#define TOLVANE_ELEVATION_BAD_TIMES (-2)
#define TOLVANE_ELEVATION_NOT_BSPLINE (-4)
#define TOLVANE_ELEVATION_FAILED (-5)
#define TOLVANE_ELEVATION_RESULT_NOT_BSPLINE (-6)
TOLVANE_API int elevate_curve_degree(int curve_handle, int times, int* result_handle);
/* A new B-spline or NURBS curve with knot_count (1 .. 1000) knots inserted at even steps strictly
 * inside the parameter interval, by exact insertion: the shape is unchanged. A step that falls on a
 * knot already repeated degree times is left out. -1 knot_count out of range, -3 unknown handle,
 * -4 not a B-spline or NURBS curve. */
TOLVANE_API int refine_curve_knots(int curve_handle, int knot_count);

/* Pending transform: recorded beside the geometry until applied; -2 for an unknown handle. A
 * circle or arc under a shear or an unequal scale becomes its exact ellipse under the same handle,
 * and a normal offset the transformed spline (its offset is not the offset of the moved base). */
TOLVANE_API int set_curve_matrix(int curve_handle, const double* matrix);
TOLVANE_API int get_curve_matrix(int curve_handle, double* matrix);
TOLVANE_API int curve_has_pending_transform(int curve_handle);
TOLVANE_API int apply_curve_matrix(int curve_handle);
TOLVANE_API int reset_curve_matrix(int curve_handle);

/* ======================================================================================== */
/* Surfaces                                                                                  */
/* ======================================================================================== */

/* --- Analytic and swept primitives -------------------------------------------------------- */
/* Angles in radians; get_revolve_surface_parameters reports the swept angle in degrees.         */

TOLVANE_API int create_surface_plane(double origin_x, double origin_y, double origin_z, double u_x, double u_y,
                                     double u_z, double v_x, double v_y, double v_z);
TOLVANE_API int create_surface_sphere(double center_x, double center_y, double center_z, double radius);
TOLVANE_API int create_surface_cylinder(double base_x, double base_y, double base_z, double radius, double axis_x,
                                        double axis_y, double axis_z, double height);
TOLVANE_API int create_surface_cone(double apex_x, double apex_y, double apex_z, double axis_x, double axis_y,
                                    double axis_z, double base_radius, double height);
TOLVANE_API int create_surface_torus(double center_x, double center_y, double center_z, double axis_x, double axis_y,
                                     double axis_z, double major_radius, double minor_radius);
TOLVANE_API int create_cube(double center_x, double center_y, double center_z, double side_length,
                            int* face_handles_out);
TOLVANE_API int create_surface_extrude(int profile_curve, double direction_x, double direction_y, double direction_z,
                                       double distance);
TOLVANE_API int create_surface_revolve(int profile_curve, double axis_point_x, double axis_point_y,
                                       double axis_point_z, double axis_direction_x, double axis_direction_y,
                                       double axis_direction_z, double start_angle, double end_angle);
TOLVANE_API int create_surface_revolve_full(int profile_curve, double axis_point_x, double axis_point_y,
                                            double axis_point_z, double axis_direction_x, double axis_direction_y,
                                            double axis_direction_z);
/* The parameter getters: 0; an unknown surface -9 (the revolve getters -3), another kind of      */
/* surface -7 (the plane getter -1), -1 null outputs, -4 a failure.                                */
TOLVANE_API int get_plane_surface_parameters(int surface, double* origin, double* normal, double* u_vector,
                                             double* v_vector);
/* Axis and angle as the surface stands now (moved or replaced); the profile handle only while
 * that curve still is the surface's profile, else 0. */
TOLVANE_API int get_revolve_surface_parameters(int surface, int* profile_curve, double* axis_point,
                                               double* axis_direction, double* angle_degrees);
/* Start and end of the revolution in radians, as the surface stands now (the swept angle alone
 * does not place the surface about its axis). Either output may be null (skipped). */
TOLVANE_API int get_revolve_surface_angles(int surface, double* start_angle, double* end_angle);
TOLVANE_API int get_sphere_surface_parameters(int surface, double* center, double* radius);
TOLVANE_API int get_cylinder_surface_parameters(int surface, double* base_center, double* axis, double* radius,
                                                double* height);

/* --- Ruled surfaces, sweeps and pipes from registered curves -------------------------------- */
/* Every output pointer may be null (skipped). Flags are ints, non-zero = true, 1/0 on output.  */

TOLVANE_API int create_ruled_surface(int first_curve, int second_curve, double twist_angle, int uniform_scaling,
                                     int reverse_direction);
TOLVANE_API int get_ruled_curves(int surface, int* first_curve, int* second_curve);
TOLVANE_API int get_ruled_parameters(int surface, double* twist_angle, int* uniform_scaling, int* reverse_direction);
TOLVANE_API int is_ruled_surface_flat(int surface);
TOLVANE_API int is_ruled_surface_developable(int surface);
TOLVANE_API double compute_ruled_surface_deviation(int surface);
TOLVANE_API int create_sweep_surface(int profile_curve, int path_curve, double twist_angle, double scale_factor,
                                     double banking_angle, int maintain_orientation, int align_to_path);
TOLVANE_API int get_sweep_curves(int surface, int* profile_curve, int* path_curve);
TOLVANE_API int get_sweep_parameters(int surface, double* twist_angle, double* scale_factor, double* banking_angle,
                                     int* maintain_orientation);
TOLVANE_API int create_surface_pipe_radius(int path_curve, double radius, double twist_angle, int keep_normal);
TOLVANE_API int create_surface_pipe(int profile_curve, int path_curve, double profile_scale, double twist_angle,
                                    int keep_normal);
TOLVANE_API int validate_pipe_surface_profile(int curve, double* gap);
TOLVANE_API int get_pipe_surface_properties(int surface, double* radius, double* minimum_radius,
                                            double* maximum_radius, int* is_circular, int* profile_closed);

/* --- Sphere as an exact rational spline surface -------------------------------------------- */
/* create_sphere_nurbs_surface always builds the exact 9 x 5 net of degree 2 x 2; the counts and  */
/* degrees asked are only checked. Returns the handle; -1 a radius not positive or a centre not   */
/* finite, -2 fewer than 7 x 5 control points, -3 a degree below 2, -4 no valid net (or a        */
/* failure), -5 a net further from the sphere than 1e-7 times max(1, radius).                     */
#define TOLVANE_SPHERE_BAD_SIZE (-1)
#define TOLVANE_SPHERE_BAD_COUNTS (-2)
#define TOLVANE_SPHERE_BAD_DEGREES (-3)
#define TOLVANE_SPHERE_NOT_MADE (-4)
#define TOLVANE_SPHERE_DEVIATION_EXCEEDED (-5)
TOLVANE_API int create_sphere_nurbs_surface(double radius, double center_x, double center_y, double center_z,
                                            int u_count, int v_count, int u_degree, int v_degree);
TOLVANE_API int create_sphere_nurbs_surface_default(double radius, double center_x, double center_y, double center_z);
/* The deviation of a sphere surface (rational or analytic) from its sphere, over a 64 x 64 grid; */
/* valid is 1 when the largest is within the tolerance above. Returns 0; -1 a handle naming no    */
/* surface (or a failure), -2 a surface that is not a sphere, -3 a null output.                   */
#define TOLVANE_SPHERE_METRICS_UNKNOWN_SURFACE (-1)
#define TOLVANE_SPHERE_METRICS_NOT_SPHERE (-2)
#define TOLVANE_SPHERE_METRICS_NULL_OUTPUT (-3)
TOLVANE_API int get_sphere_nurbs_quality_metrics(int surface, double* max_deviation, double* rms_deviation,
                                                 int* valid);

/* --- Free-form surfaces from control grids ------------------------------------------------ */
/* Grids cross as flat x, y, z arrays. create_surface_bspline and create_surface_bezier read     */
/* point (i, j) (i along U) at 3 * (j * nu + i); the other two at 3 * (i * nv + j).              */

TOLVANE_API int create_surface_bspline(const double* control_points, int nu, int nv, const double* u_knots,
                                       int u_knot_count, const double* v_knots, int v_knot_count, int u_degree,
                                       int v_degree);
TOLVANE_API int create_bspline_surface(const double* control_points, int nu, int nv, int u_degree, int v_degree,
                                       const double* u_knots, int u_knot_count, const double* v_knots,
                                       int v_knot_count);
TOLVANE_API int create_surface_bspline_clamped(const double* control_points, int nu, int nv, int u_degree,
                                               int v_degree);
TOLVANE_API int create_surface_bezier(const double* control_points, int nu, int nv);

/* --- Surface queries ----------------------------------------------------------------------- */
/* Control nets come back row after row: point (i, j) (i along U) at 3 * (i * v_count + j).      */

TOLVANE_API int get_surface_info(int handle, char* buffer, int buffer_size);
/* The type name: 0, -1 unknown handle or no buffer, -2 a buffer too small for it. */
TOLVANE_API int get_surface_type(int handle, char* buffer, int buffer_size);
TOLVANE_API int get_surface_type_c(int handle, char* buffer, int buffer_size);
TOLVANE_API int get_surface_parameter_domain(int handle, double* u_min, double* u_max, double* v_min, double* v_max);
TOLVANE_API int get_surface_parameter_ranges(int handle, double* u_min, double* u_max, double* v_min, double* v_max);
/* The area to within tolerance; 0.0 with a reason when it cannot be had (nor settles). */
TOLVANE_API double get_surface_area(int handle, double tolerance);
/* Degrees and control counts of surfaces with a control net (a loft's from the B-spline form its  */
/* control points are read from): -3 unknown handle, -7 a surface                                 */
/* without one. Knot counts: 0 for a surface without knots, -3 unknown handle. Knot vectors:      */
/* *count is set first; -3 unknown handle, -1 null outputs, -7 a surface without knots, -2 when   */
/* they do not fit (nothing copied).                                                              */
TOLVANE_API int get_surface_u_degree(int handle);
TOLVANE_API int get_surface_v_degree(int handle);
TOLVANE_API int get_surface_u_control_points_count(int handle);
TOLVANE_API int get_surface_v_control_points_count(int handle);
TOLVANE_API int get_surface_u_knots_count(int handle);
TOLVANE_API int get_surface_v_knots_count(int handle);
TOLVANE_API int get_surface_u_knot_vector(int handle, double* knots, int capacity, int* count);
TOLVANE_API int get_surface_v_knot_vector(int handle, double* knots, int capacity, int* count);
TOLVANE_API int is_surface_rational(int handle);
/* Weights of a NURBS surface in the order of its net (U index outer): *count is set first; -2 when
   they do not fit (nothing copied), -3 unknown handle, -7 a surface without weights of its own. */
TOLVANE_API int get_surface_weights(int handle, double* weights, int capacity, int* count);
/* The net of a B-spline, Bezier or NURBS surface or a loft's B-spline form: the point count      */
/* (capacity in points); -1 unknown handle, null outputs or capacity < 1, -5 more points than     */
/* capacity (nothing copied), -6 a surface without a net, -4 a loft without a polynomial form.   */
#define TOLVANE_CONTROL_NET_TOO_SMALL (-5)
TOLVANE_API int get_surface_control_points(int handle, double* points, int capacity, int* u_count, int* v_count);
/* The surfaces' _ex functions give the curves' TOLVANE_EX_* codes (B-spline surfaces only). */
TOLVANE_API int get_surface_control_points_ex(int handle, double* points, int* u_count, int* v_count, int capacity);
TOLVANE_API int get_surface_u_knot_vector_ex(int handle, double* knots, int* count, int capacity);
TOLVANE_API int get_surface_v_knot_vector_ex(int handle, double* knots, int* count, int capacity);
TOLVANE_API int get_surface_degrees_ex(int handle, int* u_degree, int* v_degree);

/* --- Surface evaluation -------------------------------------------------------------------- */
/* Boundaries of sampling and cross-boundary derivatives: 0 v = v-min, 1 v = v-max, 2 u = u-min, */
/* 3 u = u-max. Second derivatives come in the order Suu, Svv, Suv.                             */

TOLVANE_API HostPoint3D evaluate_surface_at_parameter(int handle, double u, double v);
/* The unit normal; at a pole the limit of its neighbours' normals; (0, 0, 0) where there is none. */
TOLVANE_API HostPoint3D get_surface_normal_at_parameter(int handle, double u, double v);
TOLVANE_API int get_surface_first_derivatives(int handle, double u, double v, double* su_x, double* su_y,
                                              double* su_z, double* sv_x, double* sv_y, double* sv_z);
TOLVANE_API int get_surface_second_derivatives(int handle, double u, double v, double* suu_x, double* suu_y,
                                               double* suu_z, double* svv_x, double* svv_y, double* svv_z,
                                               double* suv_x, double* suv_y, double* suv_z);
TOLVANE_API int evaluate_surface_derivatives_at_uv(int handle, double u, double v, double* point, double* u_direction,
                                                   double* v_direction);
TOLVANE_API int get_surface_normal_at_center(int handle, double* point, double* normal);
TOLVANE_API int sample_surface_boundary(int handle, int boundary, int sample_count, double* points,
                                        double* parameters);
TOLVANE_API int get_cross_boundary_derivatives(int handle, int boundary, double t, double* first_derivative,
                                               double* second_derivative);

/* --- Curves from surfaces ----------------------------------------------------------------- */
/* Iso parameters are fractions in [0, 1] of the surface's domain. Boundary types: 0 all four,  */
/* 1 U-min, 2 U-max, 3 V-min, 4 V-max. Results are stored as curves.                            */

TOLVANE_API int create_iso_curve_u(int handle, double p);
TOLVANE_API int create_iso_curve_v(int handle, double p);
TOLVANE_API int create_cos_iso_curve_u(int handle, double p);
TOLVANE_API int create_cos_iso_curve_v(int handle, double p);
TOLVANE_API int extract_boundary_curves(int handle, int boundary_type, int* handles, int capacity);
/* The section curve keeps to the plane and the surface within the tolerance all along its length. */
/* A tolerance not above 0 (or infinite) takes 1e-6; one below 16 units in the last place of the   */
/* farthest coordinate the surface reaches is refused with -1, the text naming that floor.          */
/* Codes: -1 null or non-finite arguments or a zero normal, -4 an exception. The single section:   */
/* -9 unknown surface, -2 a plane that gives no section curve or cuts the surface in several       */
/* branches, -8 a branch that cannot be fitted. The multiple sections return the number of curves  */
/* made, -2 when no plane gives one.                                                               */
#define TOLVANE_SECTION_NO_CURVE (-2)
#define TOLVANE_SECTION_SEVERAL_BRANCHES (-2)
TOLVANE_API int create_section_curve_single(int handle, const double* plane_origin, const double* plane_normal,
                                            double tolerance);
TOLVANE_API int create_section_curves_multiple(int handle, const double* origin, const double* normal,
                                               double tolerance, const double* offsets, int count, int* handles,
                                               int capacity);

/* --- Surface editing ---------------------------------------------------------------------- */
/* Matrices: 16 doubles, row by row. New surfaces come back as handles (elevation: through      */
/* result_handle); the pending-matrix functions and modify_surface_control_point change the     */
/* stored surface itself. Extension types: 0 natural, 1 linear, 2 reflect.                       */

TOLVANE_API int transform_surface(int handle, const double* matrix);
/* The pending-matrix functions: -1 a missing or non-finite matrix, -2 unknown handle, -3 a handle */
/* that holds no surface, -4 a surface that cannot follow the matrix or an exception.             */
TOLVANE_API int set_surface_matrix(int handle, const double* matrix);
TOLVANE_API int apply_surface_matrix(int handle);
TOLVANE_API int get_surface_matrix(int handle, double* matrix);
TOLVANE_API int surface_has_pending_transform(int handle);
TOLVANE_API int reset_surface_matrix(int handle);
TOLVANE_API int reverse_surface_u(int handle);
TOLVANE_API int reverse_surface_v(int handle);
/* Extends a B-spline surface across every side given a positive distance (u-min, u-max, v-min,
 * v-max, in that order), each by that arc length along the surface's cross-edge direction,
 * tangent-continuously; type 0 natural (curvature continued), 1 linear, 2 reflect (bend
 * mirrored). -1 unknown handle or bad arguments, -6 not a B-spline surface, -4 when a side cannot
 * be extended; nothing is stored then. */
TOLVANE_API int extend_surface(int handle, double u_min_distance, double u_max_distance, double v_min_distance,
                               double v_max_distance, int extension_type);
TOLVANE_API int modify_surface_control_point(int handle, int i, int j, double x, double y, double z);
/* Codes as elevate_curve_degree's. */
TOLVANE_API int elevate_surface_u_degree(int handle, int times, int* result_handle);
TOLVANE_API int elevate_surface_v_degree(int handle, int times, int* result_handle);
/* Simplifies a B-spline surface into a new one by least squares on clamped uniform knots, the      */
/* corners kept. method 0 (tolerance): the fewest control points in U, then in V, that hold the      */
/* tolerances; 1 (control points): the counts cut by the percentages (to no fewer than 4 and the     */
/* degree + 1); 2 (degree): the same counts at the target degrees (1 .. the surface's own). Every    */
/* result is held to position_tolerance by a bound on its parametric deviation and, when            */
/* angular_tolerance (degrees) is above 0, to that largest angle between normals on a 41 × 41 grid.  */
/* Codes: -1 bad handle or parameters, -2 nothing to simplify, -4 tolerance not held (nothing       */
/* stored), -6 not a B-spline surface.                                                                */
TOLVANE_API int simplify_surface(int surface_handle, int method, double position_tolerance, double angular_tolerance,
                                 int u_reduction_percent, int v_reduction_percent, int target_u_degree,
                                 int target_v_degree);
/* The same with keep_boundary non-zero: every candidate must also keep the four boundary curves   */
/* (to 1e-12 of the net's size, its largest coordinate or 1), so the tolerance method stops at the   */
/* fewest points that keep them and the other methods refuse (-4) a net that cannot. With 0 (as     */
/* simplify_surface) the boundary curves move within the position tolerance, the corners kept.      */
TOLVANE_API int simplify_surface_keeping_boundary(int surface_handle, int method, double position_tolerance,
                                                  double angular_tolerance, int u_reduction_percent,
                                                  int v_reduction_percent, int target_u_degree, int target_v_degree,
                                                  int keep_boundary);

/* --- Splitting ---------------------------------------------------------------------------- */
/* The parameter is a fraction in (0, 1) of the surface's domain; the halves keep the source's   */
/* parameter values and orientation. Returns 2 (the number of surfaces made); -1 unknown handle, */
/* null outputs or a fraction outside (0, 1), -6 not a B-spline, NURBS or Bezier surface, -4 a     */
/* split that fails.                                                                              */

TOLVANE_API int split_surface_at_u(int handle, double u_parameter, int* left_handle, int* right_handle);
TOLVANE_API int split_surface_at_v(int handle, double v_parameter, int* bottom_handle, int* top_handle);

/* --- Conversion and transposition ---------------------------------------------------------- */
/* convert_surface_to_bspline stores the B-spline form of a loft, a ruled surface or a Coons      */
/* patch under a new handle. A Coons patch of polynomial sides with no boundary request in force */
/* gets its exact form; any other a bicubic interpolant of the patch as it stands (requests met)  */
/* whose deviation from it, measured on a grid twice as fine as its net, is at most 1e-4 and whose */
/* normals along the four sides turn from the patch's by at most 1e-4 rad, or -6 with the measured */
/* figures. -1 unknown handle, -6 another kind.                                                   */
/* The conversions give -6 also for a form that cannot be made (within the figures asked):         */
#define TOLVANE_CONVERSION_NO_FORM (-6)

TOLVANE_API int convert_surface_to_bspline(int handle);
/* approximate_surface_as_bspline stores a cubic B-spline form of any surface but a trimmed one   */
/* (a B-spline surface is copied) and writes its deviation from the surface: the largest distance */
/* at matching parameters on a grid four times as fine as its net (at least 33 x 33). Returns the */
/* new handle; -1 unknown handle, null deviation or tolerance not > 0, -6 a trimmed surface or no */
/* form within the tolerance (the text gives the measured figure); nothing is stored on failure.  */
TOLVANE_API int approximate_surface_as_bspline(int handle, double tolerance, double* deviation);
/* approximate_curve_as_bspline stores a B-spline form of any curve, a curve on a surface as its  */
/* 3-D curve: a cubic, with knots added until it keeps within the tolerance, else a quintic      */
/* likewise. It writes its deviation: the largest distance at matching parameters over 1025      */
/* samples. -1 unknown handle, null deviation or tolerance not > 0, -6 no form within the        */
/* tolerance (the text gives the tolerance and the closest form's degree and deviation); nothing  */
/* is stored on failure.                                                                          */
TOLVANE_API int approximate_curve_as_bspline(int handle, double tolerance, double* deviation);
/* convert_surface_to_nurbs stores a copy of a B-spline or NURBS surface and the B-spline form of  */
/* any other; -1 unknown handle, -6 no form could be made, -4 an exception.                        */
TOLVANE_API int convert_surface_to_nurbs(int handle);
/* transpose_bspline_surface stores the B-spline form of the surface with U and V swapped; -1      */
/* unknown handle, -2 a surface without a B-spline form or a form that cannot be transposed, -100  */
/* an exception.                                                                                   */
TOLVANE_API int transpose_bspline_surface(int handle);

/* --- Surface arithmetic -------------------------------------------------------------------- */
/* operation_type: 0 S1 + S2, 1 S1 - S2, 2 S1 + S2 - S3 (s3_handle is read only for 2).         */
/* The codes are the function's own: an unknown S1, S2, S3 handle; an operand without a B-spline  */
/* form; degrees beyond 29; the degree elevation (U, V) or knot refinement of one operand failing; */
/* nets of other sizes; an operation type out of range; arithmetic giving points that are not     */
/* finite; an invalid result; an exception.                                                       */
#define TOLVANE_ARITHMETIC_UNKNOWN_S1 (-1)
#define TOLVANE_ARITHMETIC_UNKNOWN_S2 (-2)
#define TOLVANE_ARITHMETIC_UNKNOWN_S3 (-3)
#define TOLVANE_ARITHMETIC_S1_NO_BSPLINE (-4)
#define TOLVANE_ARITHMETIC_S2_NO_BSPLINE (-5)
#define TOLVANE_ARITHMETIC_S3_NO_BSPLINE (-6)
#define TOLVANE_ARITHMETIC_DEGREE_TOO_HIGH (-7)
#define TOLVANE_ARITHMETIC_S1_U_ELEVATION (-10)
#define TOLVANE_ARITHMETIC_S1_V_ELEVATION (-11)
#define TOLVANE_ARITHMETIC_S2_U_ELEVATION (-13)
#define TOLVANE_ARITHMETIC_S2_V_ELEVATION (-14)
#define TOLVANE_ARITHMETIC_S3_U_ELEVATION (-15)
#define TOLVANE_ARITHMETIC_S3_V_ELEVATION (-16)
#define TOLVANE_ARITHMETIC_S1_REFINEMENT (-20)
#define TOLVANE_ARITHMETIC_S2_REFINEMENT (-21)
#define TOLVANE_ARITHMETIC_S3_REFINEMENT (-22)
#define TOLVANE_ARITHMETIC_S1_S2_GRID_MISMATCH (-23)
#define TOLVANE_ARITHMETIC_S3_GRID_MISMATCH (-24)
#define TOLVANE_ARITHMETIC_BAD_OPERATION (-30)
#define TOLVANE_ARITHMETIC_INVALID_POINTS (-31)
#define TOLVANE_ARITHMETIC_INVALID_RESULT (-40)
#define TOLVANE_ARITHMETIC_EXCEPTION (-41)

TOLVANE_API int surface_arithmetic_operation(int s1_handle, int s2_handle, int s3_handle, int operation_type);

/* --- OBJ quad meshes ---------------------------------------------------------------------- */
/* Vertices x, y, z each; quads four 0-based vertex indices each (a triangle repeats its last    */
/* vertex). Capacities count vertices and quads. read_obj_mesh and                               */
/* apply_catmull_clark_subdivision return 1 or 0; a rejected file or mesh writes nothing.        */

TOLVANE_API int read_obj_mesh(const char* file_path, double* vertices, int vertex_capacity, int* quads,
                              int quad_capacity, int* vertex_count, int* quad_count);
TOLVANE_API int convert_mesh_to_bspline_patches(const double* vertices, int vertex_count, const int* quads,
                                                int quad_count, int subdivision_level, int* handles, int capacity);
TOLVANE_API int create_surface_from_quad_mesh(const double* corners, int subdivision_level);
TOLVANE_API int apply_catmull_clark_subdivision(const double* vertices, int vertex_count, const int* quads,
                                                int quad_count, double* out_vertices, int out_vertex_capacity,
                                                int* out_quads, int out_quad_capacity, int* out_vertex_count,
                                                int* out_quad_count);

/* --- Surface tessellation ------------------------------------------------------------------ */
/* Vertices and normals x, y, z per vertex; triangles as three 0-based vertex indices.          */
/* tessellate_surface needs room for resolution^2 vertices and 6 * (resolution - 1)^2 indices;   */
/* get_surface_tessellation_data returns an index count for trimmed and plate surfaces and a    */
/* vertex count for all others; -1 null arrays, capacities or resolutions out of range or an     */
/* unknown handle, -5 arrays too small for the mesh, -4 a failed evaluation or an exception, and  */
/* for a wire-trimmed surface the visible region's TOLVANE_TRIM_BAD_RESOLUTION and               */
/* TOLVANE_TRIM_LOOPS_CROSS.                                                                     */
#define TOLVANE_TESSELLATION_BUFFER_TOO_SMALL (-5)

TOLVANE_API int tessellate_surface(int handle, int resolution, double* vertices, int* vertex_count, int* indices,
                                   int* triangle_count);
TOLVANE_API int get_surface_tessellation_data(int handle, double* vertices, double* normals, int* indices,
                                              int vertex_capacity, int index_capacity, int u_resolution,
                                              int v_resolution);
TOLVANE_API int regenerate_surface_tessellation(int handle, int u_resolution, int v_resolution);

#include "blend/tolvane_blend.h"
#include "construction/tolvane_construction.h"
#include "fitting/tolvane_fitting.h"
#include "construction/tolvane_patches.h"
#include "construction/tolvane_nsided.h"
#include "reconstruction/tolvane_reconstruction.h"
#include "analysis/tolvane_analysis.h"
#include "trimming/tolvane_trimming.h"
#include "multipatch/tolvane_multipatch.h"
#include "io/tolvane_io.h"
#include "rational/tolvane_rational.h"
#include "refinement/tolvane_refinement.h"

#endif /* TOLVANE_H */
