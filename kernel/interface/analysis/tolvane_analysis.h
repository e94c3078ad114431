#ifndef TOLVANE_ANALYSIS_H
#define TOLVANE_ANALYSIS_H

/*
 * Continuity between two surface boundaries. Included from tolvane.h.
 *
 * Boundaries: 0 the boundary at the smallest u, 1 at the largest u, 2 at the smallest v, 3 at the
 * largest v of each surface's parameter domain. start and end are fractions of the boundary's own
 * parameter range (0 its start, 1 its end; 1 to 0 runs it backwards); both boundaries are sampled
 * num_samples times at matching fractions. G0 measures the gap between matched samples, G1 the
 * angle (radians) between the two surfaces' normal lines, G2 the jump of the normal curvature
 * across the boundary. tolerance becomes the analyser's tolerance of that order (at least 1e-6)
 * and stays set; is_continuous is 1 when tolerance >= the maximum. The maximum, average and flag
 * pointers are required; each array may be null, else it has room for num_samples doubles.
 * Returns the number of samples (0 for num_samples 0, writing no array), or -1 with the reason in
 * get_last_error for an unknown surface, a boundary outside 0 to 3, a negative count, a non-finite
 * argument, a missing output or a sample where a surface has no tangent plane.
 */

TOLVANE_API int analyze_g0_continuity(int surface1, int surface2, int edge_type1, int edge_type2, double start1,
                                      double end1, double start2, double end2, int num_samples, double tolerance,
                                      double* max_gap, double* average_gap, double* gap_values, double* parameters,
                                      int* is_continuous);
TOLVANE_API int analyze_g1_continuity(int surface1, int surface2, int edge_type1, int edge_type2, double start1,
                                      double end1, double start2, double end2, int num_samples, double tolerance,
                                      double* max_angle, double* average_angle, double* angle_values,
                                      double* parameters, int* is_continuous);
TOLVANE_API int analyze_g2_continuity(int surface1, int surface2, int edge_type1, int edge_type2, double start1,
                                      double end1, double start2, double end2, int num_samples, double tolerance,
                                      double* max_curvature_difference, double* average_curvature_difference,
                                      double* curvature_difference_values, double* parameters, int* is_continuous);
/* Each tolerance is stored as at least 1e-6; a non-finite value leaves that tolerance as it was. */
TOLVANE_API void set_continuity_tolerances(double g0, double g1, double g2);
/* All three pointers are required; with one missing nothing is written. */
TOLVANE_API void get_continuity_tolerances(double* g0, double* g1, double* g2);

#endif
