#ifndef TOLVANE_FITTING_H
#define TOLVANE_FITTING_H

/*
 * Fitting engines: curves and surfaces through points, with constraints. Included by tolvane.h.
 *
 * Point arrays are x, y, z per point. Every coordinate, parameter and weight must be finite: a
 * NaN or infinite value is refused (never replaced by a default), and a refused call stores no
 * curve, surface or engine.
 *
 * Grids of points:
 *  - surface engine 2 takes its grid row after row: point (i, j), i = 0 .. rows - 1 along u and
 *    j = 0 .. cols - 1 along v, at index i * cols + j; the fitted surface passes through point
 *    (i, j) at (u_i, v_j).
 *  - surface engine 1 and 3 take scattered points in any order.
 *  - fitted control nets stored as surfaces are u-outer: control point (i, j), i along u, sits in
 *    row i, column j (get_surface_control_points reads them row after row). Inside surface engine 1
 *    and 3 the unknowns of the linear system run u-fastest (j * nu + i); that order never crosses
 *    the interface.
 */

/* --- Curve fitting ------------------------------------------------------------------------- */
/* New curve handle, -1 for invalid arguments (null array, fewer than 2 points, degree outside    */
/* 1 .. num_points - 1 or above 31, non-finite coordinates), -4 when the fit fails (the reason in */
/* get_last_error). The line-projection and adaptive variants drop consecutive duplicates and     */
/* fall back: adaptive -> line projection -> simple.                                              */

TOLVANE_API int fit_bspline_curve_simple(const double* points, int num_points, int degree);
TOLVANE_API int fit_bspline_curve_with_line_projection(const double* points, int num_points, int degree);
TOLVANE_API int fit_bspline_curve_adaptive_parameterization(const double* points, int num_points, int degree);
/* A parameterisation code of surface engine 3: 0 .. 6 unchanged, any other value 5. */
TOLVANE_API int int_to_param_method(int method);

/* Interpolation through every point (-1 invalid arguments, -4 failure). */
TOLVANE_API int interpolate_bspline_curve(const double* points, int num_points, int degree);
/* Passes through interp_points and approximates approx_points; degree 1 .. 5 and below the total */
/* number of points (-1), -4 when the fit fails.                                                   */
TOLVANE_API int fit_constrained_bspline_curve(const double* interp_points, int num_interp, const double* approx_points,
                                              int num_approx, int degree);

#endif /* TOLVANE_FITTING_H */
