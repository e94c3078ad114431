#ifndef TOLVANE_TRIMMING_H
#define TOLVANE_TRIMMING_H

/*
 * Trimming: curve-curve intersection and cutting a curve with boundary curves. Included by
 * tolvane.h.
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

#endif /* TOLVANE_TRIMMING_H */
