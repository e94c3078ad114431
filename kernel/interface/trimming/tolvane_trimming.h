#ifndef TOLVANE_TRIMMING_H
#define TOLVANE_TRIMMING_H

/*
 * Trimming: curve-curve intersection, cutting a curve with boundary curves and the intersection
 * curves of two surfaces. Included by tolvane.h.
 *
 * Curve parameters are each curve's own parameters (a line runs over [0, 1], a circle over its
 * angle range, a spline over its knot range).
 */

/* --- Curve-curve intersection ---------------------------------------------------------------- */
/* Every point where the two curves come within tolerance (get_curve_intersections_c: 1e-6) of   */
/* each other, ordered along the first curve. mode 0 (real): points within both curves; 1 or 2    */
/* (projected, extrapolated): a straight line counts as the whole infinite line through its ends; */
/* get_curve_intersections_c runs any other mode as 0. Records: x, y, z, parameter on the first   */
/* curve, parameter on the second (5 doubles each); compute_curve_intersections adds the measured  */
/* gap and the mode (7 doubles). At most max_results records are written; the count of points    */
/* found is returned (get_curve_intersections_c) or put in *result_count, so a count above the     */
/* capacity asks for a larger array. Where the curves run within tolerance of each other along a */
/* stretch (a curve and its copy, or the same curve twice) the stretch is one meeting, given by   */
/* its closest pair. -1 null array or count pointer, max_results < 1, tolerance not > 0 or below  */
/* 4 units in the last place of the farthest coordinate either curve reaches (the text names that */
/* floor), mode not 0 .. 2; -3 unknown curve (compute_curve_intersections), -4 unknown curve      */
/* (get_curve_intersections_c, "Invalid curve handle(s)") or a failed computation.               */
/* compute_curve_intersections: for pairs other than lines, circles and B-splines among            */
/* themselves (a circle with a B-spline, or any pair with an ellipse, NURBS, Bezier or offset     */
/* curve), use_subdivision 0 replaces the whole search by seeding: Newton's method from the       */
/* closest points of each pair of close chords between samples that follow each curve's turning,   */
/* max_iterations steps each (at most 1000; below 1: none), which may miss meetings the whole      */
/* search finds, records mode 0 (a touch or a stretch together is one meeting), and fails (-4,     */
/* "... No intersection algorithm available for curve combination") when no chords come close.     */
/* get_curve_intersections_c always searches whole. max_subdivision_depth is accepted and changes  */
/* nothing: no search reads it.                                                                    */

TOLVANE_API int compute_curve_intersections(int curve1_handle, int curve2_handle, int mode, double tolerance,
                                            double parameter_tolerance, int max_iterations, int use_subdivision,
                                            int max_subdivision_depth, double* results, int* result_count,
                                            int max_results);
TOLVANE_API int get_curve_intersections_c(int curve1_handle, int curve2_handle, double* results, int max_results,
                                          int mode);

/* --- Curve trimming -------------------------------------------------------------------------- */
/* trim_curve_with_boundaries_c cuts the curve where it meets the boundaries (within tolerance)   */
/* and keeps the pieces whose middles lie inside the region the boundaries enclose in the XY      */
/* plane (keep_side 0) or outside it (any other keep_side), as a new curve of the same kind cut   */
/* to the kept stretch. Returns the new curve's handle, 0 when nothing is kept (nothing stored),  */
/* -1 null boundary array, count < 1, tolerance not > 0 or below the floor of                    */
/* compute_curve_intersections for the curve and a boundary, or the curve among its boundaries   */
/* ("Cannot trim curve with itself"), -4 unknown curve or boundary, or kept pieces that are not   */
/* one stretch of the curve (one curve cannot hold them).                                         */
/* validate_trim_operation_c: 1 valid, 0 invalid with the reason copied into message ("Invalid   */
/* curve handle", "No boundary curves provided", "Invalid boundary handle: N", "Cannot trim curve  */
/* with itself"); it leaves the last error alone.                                                  */
/* get_curve_trim_info_c: the kind ("line", "circle", "bspline", "bezier", "nurbs" or "unknown"),  */
/* the points at the start and end of the curve's interval and its arc length; each output may be  */
/* null. -3 unknown curve.                                                                         */

TOLVANE_API int trim_curve_with_boundaries_c(int curve_handle, const int* boundary_handles, int boundary_count,
                                             int keep_side, double tolerance);
TOLVANE_API int validate_trim_operation_c(int curve_handle, const int* boundary_handles, int boundary_count,
                                          char* message, int message_size);
TOLVANE_API int get_curve_trim_info_c(int curve_handle, char* curve_type, int type_size, double* start_point,
                                      double* end_point, double* length);

/* --- Surface-surface intersection curves --------------------------------------------------- */
/* compute_surface_intersection_curves stores every branch of the intersection of two surfaces  */
/* as a cubic B-spline within tolerance of the branch (checked at and between its traced points) */
/* and writes the handles (in tracing order); it returns their count (0 when the surfaces do not */
/* meet). quality_level sets how finely branches are traced: the largest chord height between    */
/* neighbouring traced points is 8 tolerances at level 1, one at 3 and 4 for any other value,    */
/* and the longest step 2%, 0.5% and 1% of the smaller surface's box diagonal. -1 unknown        */
/* surface, null array, max_curves < 1, a tolerance the generator refuses, or more curves than   */
/* max_curves (the text names the room needed; nothing is stored); -2 a failed computation,      */
/* among them a branch that cannot be fitted within the tolerance.                                */
/* The companions report the last successful computation: get_intersection_computation_stats the  */
/* traced points, the measured time, the largest gap between the surfaces at a traced point and   */
/* the largest distance of a fitted curve from its branch, measured at and between the traced     */
/* points (-5 before any computation);                                                            */
/* assess_intersection_curve_quality for one curve of it: 1 when within the tolerance, 1 when      */
/* closed, its fitting error (-3 for any other curve); get_intersection_debug_info those figures  */
/* as text (returns its length; copied only into a buffer with room for the text and its NUL).    */
/* validate_surface_intersection_pair: -1 the same surface twice, -2 an unknown surface; the      */
/* estimate is the measured time of the last computation of the same pair, or -1 when there is   */
/* none (no time is guessed). configure_intersection_computation returns -6: the settings are     */
/* chosen per call.                                                                               */

TOLVANE_API int compute_surface_intersection_curves(int surface1_handle, int surface2_handle, double tolerance,
                                                    int quality_level, int* curve_handles, int max_curves);
TOLVANE_API int get_intersection_computation_stats(int* total_points, double* computation_time_ms,
                                                   double* tolerance_achieved, double* fitting_error);
TOLVANE_API int validate_surface_intersection_pair(int surface1_handle, int surface2_handle,
                                                   double* estimated_time_ms);
TOLVANE_API int assess_intersection_curve_quality(int curve_handle, int* within_tolerance, int* closed,
                                                  double* fitting_error);
TOLVANE_API int configure_intersection_computation(int option_a, int option_b, int option_c, int option_d);
TOLVANE_API int get_intersection_debug_info(char* buffer, int buffer_size);

/* --- Trimmed surfaces ------------------------------------------------------------------------ */
/* A trimmed surface shows the part of a stored base surface that its trim loops leave visible,   */
/* in the base surface's parameter plane, and holds the base surface (deleting the base handle    */
/* keeps it alive). Options cross by pointer (32 bytes); a null pointer gives the defaults        */
/* 1e-6, 0.001, 1, 1, 1, 0. position_tolerance is the distance within which a parameter point lies */
/* on a loop.                                                                                      */
/* create_rectangular_trimmed_surface: the window [u_min, u_max] x [v_min, v_max]; a direction    */
/* whose flag is 0 keeps the base's full range. Returns the new handle; -1 unknown base, -2 / -3   */
/* empty u / v window, -4 options refused, -12 a window outside the base domain, -5 an exception.  */
/* create_trimmed_surface_with_circular_hole: the whole base domain less a disc of the parameter   */
/* plane. -1 unknown base, -2 radius not > 0, a centre that is not finite or options refused, -3 a */
/* disc that does not lie inside the domain or gives no valid surface, -4 an exception.            */
/* create_wire_trimmed_surface: loops from stored curves, each projected onto the base surface (along */
/* its normal) as a curve on it; the outer curves, in any direction, chain end to start into one    */
/* closed outer loop, and each inner loop takes the next inner_loop_sizes[k] handles. Without outer  */
/* curves the base's whole domain bounds the material. -1 unknown base, -2 outer handles missing or  */
/* a negative count, -3 inner sizes or handles missing, a negative count, a loop of size < 1 or     */
/* options refused, -4 a curve that does not project onto the surface whole (the text names it), a */
/* loop that does not close, or loops that cross, -5 an exception; nothing is stored on failure.   */
/* Consecutive curve ends meet within 10                                                           */
/* times the larger of position_tolerance and 1e-6 of the base's size (model space); with           */
/* auto_heal_gaps a gap up to twice that is bridged by a straight piece of the parameter plane,     */
/* else refused with its width. validate_topology also refuses (-4, the finding                     */
/* named) loops whose curves come that close where they do not join, and loops that meet.           */
/* Queries (-2 for the point queries and the tessellation, -1 for the others: not a trimmed        */
/* surface; -4 for the point queries and the tessellation, -3 for the others: an exception):       */
/* classify_point_in_trimmed_surface writes 0 outside, 1 inside, 2 on a loop (tolerance unused:    */
/* the surface's own applies); get_trimmed_surface_info the visible area of the parameter plane   */
/* (integrated over the region's triangulation, loops followed to 1e-7 of the domain diagonal)     */
/* and loop counts (outer: flagged counter-clockwise); tessellate_trimmed_surface_visible_region   */
/* one triangulation of the visible region: vertices (x, y, z) and index triples into them, with    */
/* every loop edge an edge of the mesh. -1 null buffers, -3 a resolution below 2, -6 buffers too    */
/* small (num_vertices and num_indices then hold the counts needed and nothing is written; the     */
/* last error names them, and nothing goes to standard error, since sizing by them is normal use), */
/* -7 loops that cross each other. validate_trimmed_surface returns the number of errors and       */
/* copies them as "Error 1: ..." lines. get_trimmed_surface_base_surface: -1 null out-pointer, -2  */
/* unknown handle, -8 not a trimmed surface or an exception, -5 the base surface is no longer      */
/* stored.                                                                                          */
/* hold_trimmed_surface_base: a new handle for the very base surface the trimmed surface is built  */
/* on (shared, not copied), stored or not under another handle; the caller deletes it when done.   */
/* -2 unknown handle, -8 not a trimmed surface or an exception.                                    */
#define TOLVANE_TRIM_UNKNOWN_BASE (-1)
#define TOLVANE_TRIM_EMPTY_U_WINDOW (-2)
#define TOLVANE_TRIM_EMPTY_V_WINDOW (-3)
#define TOLVANE_TRIM_WINDOW_OPTIONS_REFUSED (-4)
#define TOLVANE_TRIM_BAD_HOLE (-2)
#define TOLVANE_TRIM_HOLE_NOT_MADE (-3)
#define TOLVANE_TRIM_HOLE_EXCEPTION (-4)
#define TOLVANE_TRIM_BAD_OUTER_CURVES (-2)
#define TOLVANE_TRIM_BAD_INNER_LOOPS (-3)
#define TOLVANE_TRIM_OPTIONS_REFUSED (-3)
#define TOLVANE_TRIM_LOOPS_NOT_MADE (-4)
#define TOLVANE_TRIM_EXCEPTION (-5)
#define TOLVANE_TRIM_NOT_TRIMMED (-2)
#define TOLVANE_TRIM_QUERY_EXCEPTION (-3)
#define TOLVANE_TRIM_BAD_RESOLUTION (-3)
#define TOLVANE_TRIM_BUFFERS_TOO_SMALL (-6)
#define TOLVANE_TRIM_LOOPS_CROSS (-7)
#define TOLVANE_TRIM_LOOP_OPEN 0
#define TOLVANE_TRIM_BASE_UNKNOWN_HANDLE (-2)
#define TOLVANE_TRIM_BASE_NOT_STORED (-5)
#define TOLVANE_TRIM_BASE_EXCEPTION (-8)

#ifdef __cplusplus
namespace torvex {
#endif
typedef struct TrimmedSurfaceOptions {
    double position_tolerance;
    double angular_tolerance;
    int auto_heal_gaps;
    int generate_3d_curves;
    int validate_topology;
    int orientation_convention;
} TrimmedSurfaceOptions;
#ifdef __cplusplus
} /* namespace torvex */
#define TOLVANE_TRIMMED_SURFACE_OPTIONS torvex::TrimmedSurfaceOptions
#else
#define TOLVANE_TRIMMED_SURFACE_OPTIONS TrimmedSurfaceOptions
#endif

TOLVANE_API int create_rectangular_trimmed_surface(int base_surface_handle, double u_min, double u_max, double v_min,
                                                   double v_max, int trim_u, int trim_v,
                                                   const TOLVANE_TRIMMED_SURFACE_OPTIONS* options);
TOLVANE_API int create_wire_trimmed_surface(int base_surface_handle, int num_outer_curves, int* outer_curve_handles,
                                            int num_inner_loops, int* inner_loop_sizes, int* inner_curve_handles,
                                            const TOLVANE_TRIMMED_SURFACE_OPTIONS* options);
/* check_wire_trim_loop: whether the curves, in loop order, close into one loop over the base the   */
/* way create_wire_trimmed_surface joins them under options (the same projection, join gap and      */
/* healing), without making a surface. 1 the loop closes; TOLVANE_TRIM_LOOP_OPEN (0) it does not,   */
/* the reason (a gap and the distances it misses, or a curve that does not reach the surface) in    */
/* the last error; -1 unknown base, -2 no curves or a null pointer, -3 options refused, -5 an       */
/* exception.                                                                                       */
TOLVANE_API int check_wire_trim_loop(int base_surface_handle, int curve_count, const int* curve_handles,
                                     const TOLVANE_TRIMMED_SURFACE_OPTIONS* options);
TOLVANE_API int create_trimmed_surface_with_circular_hole(int base_surface_handle, double hole_center_u,
                                                          double hole_center_v, double hole_radius,
                                                          const TOLVANE_TRIMMED_SURFACE_OPTIONS* options);
TOLVANE_API int classify_point_in_trimmed_surface(int trimmed_surface_handle, double u, double v, double tolerance,
                                                  int* classification_result);
TOLVANE_API int is_point_visible_in_trimmed_surface(int trimmed_surface_handle, double u, double v, int* is_visible);
TOLVANE_API int get_trimmed_surface_info(int trimmed_surface_handle, double* area, int* num_loops,
                                         int* num_outer_loops, int* num_inner_loops, int* is_valid);
TOLVANE_API int get_trimmed_surface_parameter_domain(int trimmed_surface_handle, double* u_min, double* u_max,
                                                     double* v_min, double* v_max);
TOLVANE_API int tessellate_trimmed_surface_visible_region(int trimmed_surface_handle, int u_resolution,
                                                          int v_resolution, double* vertices, int* indices,
                                                          int max_vertices, int max_indices, int* num_vertices,
                                                          int* num_indices);
TOLVANE_API int validate_trimmed_surface(int trimmed_surface_handle, char* error_message, int buffer_size,
                                         int* num_errors);
TOLVANE_API int get_trimmed_surface_base_surface(int trimmed_surface_handle, int* base_surface_handle_out);
TOLVANE_API int hold_trimmed_surface_base(int trimmed_surface_handle);

/* get_trimmed_surface_loop: loop loop_index (as get_trimmed_surface_info counts loops) as a closed */
/* polygon of (u, v) points in the base's parameter plane, in the loop's own direction, its first   */
/* point not repeated: its curves split until no chord strays more than chord_tolerance from them, */
/* the points of a loop without curves as they are. *is_outer: 1 for a loop that encloses material */
/* (flagged counter-clockwise), 0 for a hole. -1 null pointers or chord_tolerance not > 0, -2 not a */
/* trimmed surface, -3 no such loop, -6 more than max_points points (point_count then holds the     */
/* count, nothing is written), -4 an exception.                                                    */
/* create_polygon_trimmed_surface: a wire-trimmed surface whose loops are parameter polygons:      */
/* loop_sizes[k] (u, v) points each, in uv one loop after the other, the first loop the outer one  */
/* (made counter-clockwise), the others holes (made clockwise). -1 unknown base, -2 no loops, a     */
/* loop of fewer than 3 points, a point that is not finite or lies outside the base's domain, -3    */
/* options refused, -4 a loop that crosses itself or loops that cross or touch, -5 an exception;   */
/* nothing is stored on failure.                                                                    */
#define TOLVANE_TRIM_NO_SUCH_LOOP (-3)
#define TOLVANE_TRIM_BAD_LOOPS (-2)
TOLVANE_API int get_trimmed_surface_loop(int trimmed_surface_handle, int loop_index, double chord_tolerance,
                                         double* uv, int max_points, int* point_count, int* is_outer);
TOLVANE_API int create_polygon_trimmed_surface(int base_surface_handle, int num_loops, const int* loop_sizes,
                                               const double* uv, const TOLVANE_TRIMMED_SURFACE_OPTIONS* options);
/* create_spline_trimmed_surface: a wire-trimmed surface whose loops are chains of B-splines of the */
/* parameter plane, held exactly: loop k takes the next loop_curve_counts[k] curves, each curve c   */
/* of degree degrees[c] with knot_counts[c] knots (from knots, one curve after the other) and        */
/* point_counts[c] (u, v) control points (2 doubles each, from uv_points) and as many weights (from */
/* weights; null for polynomial curves throughout). Each curve runs on from the one before and the */
/* last back to the first, within the join gap of create_wire_trimmed_surface (bridged likewise  */
/* with auto_heal_gaps). The first loop is the outer one, the others holes. -1 unknown base, -2    */
/* null arrays, no loops, a loop without curves, a curve that is no B-spline (the text names the  */
/* fault), a value that is not finite or a curve that leaves the base's domain, -3 options refused, */
/* -4 curves that do not join, a loop that crosses itself or loops that cross or touch, -5 an       */
/* exception; nothing is stored on failure.                                                         */
TOLVANE_API int create_spline_trimmed_surface(int base_surface_handle, int num_loops, const int* loop_curve_counts,
                                              const int* degrees, const int* knot_counts, const double* knots,
                                              const int* point_counts, const double* uv_points,
                                              const double* weights, const TOLVANE_TRIMMED_SURFACE_OPTIONS* options);
/* get_trimmed_surface_loop_curve_count: how many curves loop loop_index chains (0 for a loop held */
/* only as a polygon). get_trimmed_surface_loop_curve: curve curve_index of that chain as its      */
/* domain curve's exact B-spline of the parameter plane (a segment or iso line of degree 1, a      */
/* circular arc as a rational quadratic): degree, knot_count knots, point_count (u, v) control    */
/* points (2 doubles each) and as many weights (1 where it is not rational), in the curve's own   */
/* direction; *backwards 1 where the loop walks it from its end to its start. -7 a domain curve   */
/* with no B-spline form, -6 more than max_points points or max_knots knots (the counts are then  */
/* written, nothing else). fit_trimmed_surface_loop_curve_in_space: stores the curve's image on   */
/* the base surface as a cubic B-spline in space, in the curve's own direction, within tolerance  */
/* as approximate_curve_as_bspline measures it (deviation written; tighter fits are tried where   */
/* one misses), and returns its handle; -6 no form within the tolerance. Both: -1 null pointers   */
/* or a bad tolerance, -2 not a trimmed surface, -3 no such loop or curve, -4 an exception or, for */
/* the fit, an image that cannot be held.                                                         */
#define TOLVANE_TRIM_NO_SUCH_CURVE (-3)
#define TOLVANE_TRIM_NO_SPLINE_FORM (-7)
TOLVANE_API int get_trimmed_surface_loop_curve_count(int trimmed_surface_handle, int loop_index, int* curve_count);
TOLVANE_API int get_trimmed_surface_loop_curve(int trimmed_surface_handle, int loop_index, int curve_index,
                                               int max_points, int max_knots, int* degree, double* knots,
                                               double* uv_points, double* weights, int* point_count,
                                               int* knot_count, int* backwards);
TOLVANE_API int fit_trimmed_surface_loop_curve_in_space(int trimmed_surface_handle, int loop_index, int curve_index,
                                                        double tolerance, double* deviation);

/* --- Regions of trimmed surfaces compared ---------------------------------------------------- */
/* boolean_trimmed_surfaces: the union, intersection or difference (first less second) of the    */
/* visible regions of two wire-trimmed surfaces over one base surface, operation "union",          */
/* "intersection" or "difference". The result's loops are pieces of the two surfaces' own trim    */
/* curves, cut where they cross; each outer loop with the holes it holds is stored as one new      */
/* wire-trimmed surface over the same base, and the handles written (0 surfaces: an empty region). */
/* -1 null arrays, max_results < 1 or an unknown operation; -2 a handle that is not a wire-trimmed */
/* surface; -4 invalid trim loops, a failed computation or an exception; -5 different base        */
/* surfaces (not supported); -6 more surfaces than max_results (result_count then holds the count, */
/* nothing is stored).                                                                             */
/* get_trimmed_surface_boundary_crossings: the (u, v) points (2 doubles each) where the trim loops */
/* of two trimmed surfaces over one base cross, to 1e-10; codes as above, -2 for any trimmed      */
/* surface (-6: point_count holds the count needed, nothing written).                             */
/* find_trim_loops_containing_point: the indices (as get_trimmed_surface_info counts loops) of the */
/* loops of a wire-trimmed surface that hold the parameter point or pass within its position      */
/* tolerance, ascending; -1 null arrays, max_loops < 1 or a non-finite point, -2 not a            */
/* wire-trimmed surface, -6 too small an array.                                                    */
#define TOLVANE_TRIM_NOT_WIRE_TRIMMED (-2)
#define TOLVANE_TRIM_DIFFERENT_BASES (-5)

TOLVANE_API int boolean_trimmed_surfaces(int first_handle, int second_handle, const char* operation,
                                         int* result_handles, int max_results, int* result_count);
TOLVANE_API int get_trimmed_surface_boundary_crossings(int first_handle, int second_handle, double* uv_points,
                                                       int max_points, int* point_count);
TOLVANE_API int find_trim_loops_containing_point(int trimmed_surface_handle, double u, double v, int* loop_indices,
                                                 int max_loops, int* loop_count);

/* --- Projection of curves and points onto surfaces ------------------------------------------ */
/* Keywords (exact): projection_type "view", "surface_normal", "closest_point", "custom_vector"     */
/* (view and custom_vector travel along the direction, which must not be zero); result_type        */
/* "curve_on_surface", "3d_curve", "both"; fitting_method "loose", "tight", "adaptive";            */
/* multiple_hits_policy "nearest", "all", "user_select". A null keyword takes the default           */
/* (closest_point, curve_on_surface, loose, nearest); an unknown one is refused. Every curve is      */
/* projected onto every surface over its own parameter interval; the hits are interpolated and the */
/* fits checked halfway between the samples, with the samples doubled until both results stay     */
/* within tolerance (model units) of the projected curve. Where the projection leaves a surface the */
/* result is split, one curve per stretch. The handle arrays hold num_curves x num_surfaces        */
/* entries: a result with more curves fails and stores nothing.                                    */
/* project_geometry_unified returns 1, or 0 with the reason in error_buffer (cut to its size).    */
/* When some pairs project and others do not, it returns 1 with the curves made, and every failed */
/* pair ("Curve <handle> onto surface <handle>: <reason>", joined by "; ") goes to error_buffer    */
/* and the last error.                                                                             */
/* tangent_continuity, delete_input and preview_mode are carried only and change nothing: no step  */
/* reads them (the input curves stay stored; deleting them is the caller's business), and the      */
/* policies "all" and "user_select" give what "nearest" gives, each sample taking its nearest hit. */
/* generate_projection_preview: the projected points of at most 20 samples per pair (1 or 0).       */
/* project_point_to_surface_unified: 1 with the point and its (u, v) inside the surface's domain,   */
/* 0 when the solve does not converge, misses the surface, or an argument is refused.               */
/* "closest_point" and "surface_normal" give the nearest surface point, on an edge or at a corner  */
/* where the point lies beyond the surface.                                                        */
/* closest_points_on_surface: the nearest surface point of each of count points (x, y, z each) at  */
/* once: out_points (3 per point), out_uv (2 per point) and out_distances (1 per point), each only   */
/* when not null; 1, or 0 with the last error (unknown surface, null or empty points, a point not   */
/* finite, a surface that cannot be evaluated) and nothing written.                                */
/* get_projection_quality_metrics: for a curve stored by a projection, the largest and mean         */
/* distance of its samples from the source curve, the samples taken, the samples that missed and   */
/* the time taken (ms); 0 for any other handle. The cache holds these figures: its stats are the    */
/* curves held and the look-ups answered. set_projection_advanced_options: the Newton iteration cap */
/* and step tolerance (relative to the domain's extent) of later projections along a direction    */
/* (the closest point solves to the parameters' rounding on its own); option_flag 0 or 1 is       */
/* kept with them and selects nothing yet. 1 when accepted, 0 when refused.                        */

TOLVANE_API int project_geometry_unified(int* curve_handles, int num_curves, int* surface_handles, int num_surfaces,
                                         const char* projection_type, double direction_x, double direction_y,
                                         double direction_z, const char* result_type, const char* fitting_method,
                                         double tolerance, int tangent_continuity, int delete_input,
                                         const char* multiple_hits_policy, int preview_mode, int* out_cos_handles,
                                         int* out_cos_count, int* out_curve_handles, int* out_curve_count,
                                         char* error_buffer, int error_buffer_size);
TOLVANE_API int generate_projection_preview(int* curve_handles, int num_curves, int* surface_handles,
                                            int num_surfaces, const char* projection_type, double direction_x,
                                            double direction_y, double direction_z, int sample_density,
                                            double* out_x, double* out_y, double* out_z, int* out_count,
                                            int max_points);
TOLVANE_API int project_point_to_surface_unified(double x, double y, double z, int surface_handle,
                                                 const char* projection_type, double direction_x, double direction_y,
                                                 double direction_z, double tolerance, double* out_x, double* out_y,
                                                 double* out_z, double* out_u, double* out_v);
TOLVANE_API int closest_points_on_surface(int surface_handle, const double* points, int count, double* out_points,
                                          double* out_uv, double* out_distances);
TOLVANE_API int validate_projection_parameters(const char* projection_type, double direction_x, double direction_y,
                                               double direction_z, const char* result_type,
                                               const char* fitting_method, double tolerance, char* error_buffer,
                                               int error_buffer_size);
TOLVANE_API int get_projection_quality_metrics(int projection_handle, double* max_error, double* mean_error,
                                               int* sample_count, int* failed_count, double* processing_time_ms);
TOLVANE_API int clear_projection_cache(void);
TOLVANE_API int get_projection_cache_stats(int* cached_curves, int* lookups_answered);
TOLVANE_API int set_projection_advanced_options(int max_iterations, double convergence_tolerance, int option_flag);

/* --- Snipping -------------------------------------------------------------------------------- */
/* snip_surface_with_plane cuts a stored surface with the plane through the point with the normal */
/* into two wire-trimmed surfaces over it: the side the normal points to first, then the other. */
/* Both outputs are set to -1 first; 1 when both halves are stored, else 0 with the reason in the  */
/* last error (null outputs, unknown surface, zero or non-finite normal, a plane that leaves one   */
/* side empty). method 0 makes trimmed halves; method 1 rebuilds each half as a loft through the   */
/* pieces, on its side, of iso_density (at least 2) evenly spaced iso lines that the plane crosses */
/* once each, or twice for a line that closes on itself (its stretch past the seam then counts as  */
/* one piece); lines of constant u are tried first, then of constant v. A cut that crosses some   */
/* line otherwise, or whose lines run round a closed direction of the surface (which a loft cannot */
/* order), is refused for method 1. Any other method is invalid.                                   */

TOLVANE_API int snip_surface_with_plane(int surface_handle, double point_x, double point_y, double point_z,
                                        double normal_x, double normal_y, double normal_z, int method, int iso_density,
                                        int* out_surface1, int* out_surface2);

/* snip_surface_with_wire_3d projects the wire onto the surface (projection_method 0 closest point, */
/* 1 view direction, 2 surface normal, 3 custom vector; the direction serves methods 1 and 3) and  */
/* cuts the surface along it into two wire-trimmed surfaces over it: the side left of the wire's   */
/* direction in the (u, v) plane first, then the other. The wire must run from side to side of the */
/* domain (an end within 5 % of a side reaches it), close on itself, or go once round a periodic   */
/* surface. Outputs are set to -1 first; 1 when both halves are stored, else 0 with the reason in  */
/* the last error, and nothing stored. iso_density is not read: the halves are trimmed, not lofted.*/
TOLVANE_API int snip_surface_with_wire_3d(int surface_handle, int wire_curve_handle, int projection_method,
                                          double direction_x, double direction_y, double direction_z, int iso_density,
                                          int* out_surface_handle1, int* out_surface_handle2);

#endif /* TOLVANE_TRIMMING_H */
