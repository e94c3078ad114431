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
/* capacity asks for a larger array. -1 null array or count pointer, max_results < 1, tolerance    */
/* not > 0, mode not 0 .. 2; -3 unknown curve (compute_curve_intersections), -4 unknown curve     */
/* (get_curve_intersections_c, "Invalid curve handle(s)") or a failed computation.               */

TOLVANE_API int compute_curve_intersections(int curve1_handle, int curve2_handle, int mode, double tolerance,
                                            double parameter_tolerance, double* results, int* result_count,
                                            int max_results);
TOLVANE_API int get_curve_intersections_c(int curve1_handle, int curve2_handle, double* results, int max_results,
                                          int mode);

/* --- Curve trimming -------------------------------------------------------------------------- */
/* trim_curve_with_boundaries_c cuts the curve where it meets the boundaries (within tolerance)   */
/* and keeps the pieces whose middles lie inside the region the boundaries enclose in the XY      */
/* plane (keep_side 0) or outside it (any other keep_side), as a new curve of the same kind cut   */
/* to the kept stretch. Returns the new curve's handle, 0 when nothing is kept (nothing stored),  */
/* -1 null boundary array, count < 1 or tolerance not > 0, -4 unknown curve or boundary, or kept  */
/* pieces that are not one stretch of the curve (one curve cannot hold them).                     */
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
/* as a cubic B-spline within tolerance of its traced points and writes the handles (in tracing    */
/* order); it returns their count (0 when the surfaces do not meet). quality_level 1 allows 50     */
/* Newton iterations per point, 3 allows 200, any other value 100. -1 unknown surface, null array, */
/* max_curves < 1, a tolerance the generator refuses, or more curves than max_curves (the text    */
/* names the room needed; nothing is stored); -2 a failed computation.                            */
/* The companions report the last successful computation: get_intersection_computation_stats the  */
/* traced points, the measured time, the largest gap between the surfaces at a traced point and   */
/* the largest distance of a traced point from its fitted curve (-5 before any computation);      */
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

#endif /* TOLVANE_TRIMMING_H */
