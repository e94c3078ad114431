#ifndef TOLVANE_REFINEMENT_H
#define TOLVANE_REFINEMENT_H

/*
 * Exact knot refinement of B-spline surfaces. Included by tolvane.h.
 *
 * refine_surface_knots inserts every value of knots (count values, non-decreasing, strictly
 * inside the domain of the direction: 0 = U, 1 = V) into a copy of the surface; the copy has the
 * same shape and degrees and is stored under a new handle. Codes: -1 invalid argument, -3 unknown
 * handle, -6 not a B-spline surface; nothing is stored then.
 */

TOLVANE_API int refine_surface_knots(int handle, int direction, const double* knots, int count);

#endif
