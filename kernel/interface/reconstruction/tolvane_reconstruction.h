#ifndef TOLVANE_RECONSTRUCTION_H
#define TOLVANE_RECONSTRUCTION_H

/*
 * Rebuild, fairing, simplification and point-cloud reconstruction. Included by tolvane.h.
 *
 * Every result is stored under a new handle; a refused or failed call stores nothing and leaves
 * its reason in get_last_error. Tolerances must be finite and positive, degrees 1 .. 31.
 * Records (rebuild counts, deviations) answer only while the object they were written for stands
 * under its handle.
 */

/* --- Curve rebuild -------------------------------------------------------------------------- */
/* The curve is refitted as a non-rational B-spline by least squares on samples of it, keeping   */
/* its knots of reduced continuity. Tolerance mode adds knots where the fit is worst until the   */
/* largest sample distance is within the G0 tolerance (200 passes at most); control-point mode    */
/* fits once on a knot vector with at least the asked count. Codes: -1 unknown handle or invalid  */
/* argument, -2 tolerance not met (the deviation reached in get_last_error), a code of            */
/* create_curve_bspline when storing fails.                                                        */

/* Control-point mode with G0 1e-6: the measured deviation is in get_curve_rebuild_info. */
TOLVANE_API int rebuild_curve(int curve_handle, int degree, int control_points);
/* use_derivatives has no effect (samples always carry their first derivative). */
TOLVANE_API int rebuild_existing_curve(int curve_handle, double g0_tolerance, double g1_tolerance, int degree,
                                       int use_derivatives);
TOLVANE_API int rebuild_existing_curve_with_control_points(int curve_handle, int target_control_points,
                                                           double g0_tolerance, double g1_tolerance, int degree);
/* Tolerance mode over [domain_start, domain_end], inside the curve's interval. */
TOLVANE_API int api_make_bcurve(int curve_handle, double domain_start, double domain_end, double g0_tolerance,
                                double g1_tolerance, int degree);
/* A trial rebuild that stores nothing: 1000 + the control-point count it would need, -2 when the */
/* tolerance is not met, -3 for an empty result, -1 for invalid arguments.                        */
TOLVANE_API int rebuild_curve_with_domain(int curve_handle, double domain_start, double domain_end,
                                          double g0_tolerance, double g1_tolerance, int degree, int flag);
/* 0 and the record of the rebuilt curve under the handle; -1 when it has none. */
TOLVANE_API int get_curve_rebuild_info(int curve_handle, double* max_deviation, int* control_point_count,
                                       int* knot_count);
/* Discontinuity lists kept with a curve's record (kind 0 .. 2; others ignored); -1 for a handle */
/* that names no curve. The rebuilds take their breaks from the curve's own knots.                */
TOLVANE_API int add_curve_discontinuity(int curve_handle, double parameter, int kind);
TOLVANE_API int clear_curve_discontinuities(int curve_handle);
/* A cubic test curve of 8 control points: shape 0 line, 1 circle, 2 sine wave; -1 otherwise or */
/* for a tolerance that is not positive. It carries no rebuild record.                           */
TOLVANE_API int test_curve_rebuild(int shape, double tolerance);

#endif /* TOLVANE_RECONSTRUCTION_H */
