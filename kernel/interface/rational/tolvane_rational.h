#ifndef TOLVANE_RATIONAL_H
#define TOLVANE_RATIONAL_H

/*
 * Rational free-form surfaces from caller data. Included by tolvane.h.
 *
 * create_surface_nurbs: nu × nv control points and as many weights, both row after row (point
 * (i, j), i along U, at 3 * (i * nv + j), its weight at i * nv + j: the order in which
 * get_surface_control_points reports nets), knot vectors of nu + u_degree + 1 and
 * nv + v_degree + 1 non-decreasing values, degrees of at least 1 and below the counts. Every value
 * must be finite and every weight greater than 0. Returns the new surface handle; -1 for a
 * missing array, a count, degree or knot vector that does not fit, a non-finite value or a
 * weight <= 0 (nothing is stored); -4 for a surface that fails its own validity test.
 */

TOLVANE_API int create_surface_nurbs(const double* control_points, int nu, int nv, const double* weights,
                                     const double* u_knots, int u_knot_count, const double* v_knots,
                                     int v_knot_count, int u_degree, int v_degree);

#endif /* TOLVANE_RATIONAL_H */
