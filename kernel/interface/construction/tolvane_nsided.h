#ifndef TOLVANE_NSIDED_H
#define TOLVANE_NSIDED_H

#ifdef __cplusplus
#include <cstddef>
#else
#include <stddef.h>
#endif

/*
 * RBF N-sided patches: a smooth patch over a closed loop of three or more boundary curves
 * (construction/rbf_nsided_patch.h). The patch is a bicubic B-spline surface over the box of the
 * boundary samples in their best-fit plane (the loop lies inside it), stored in the surface
 * registry. Included from tolvane.h.
 *
 * Curve handles arrive as doubles (truncated to int). Codes: 0 success, -5 bad arguments, -1 a
 * handle that names no curve, -2 a boundary that fails validation, -3 a failed fit, -4 a failure
 * while computing. The family keeps its own last-error text (get_last_nsided_error); the calls
 * that take an error or issues buffer also copy their text there (cut to size - 1).
 */
#define TOLVANE_NSIDED_UNKNOWN_CURVE (-1)
#define TOLVANE_NSIDED_INVALID_BOUNDARY (-2)
#define TOLVANE_NSIDED_FIT_FAILED (-3)
#define TOLVANE_NSIDED_COMPUTE_FAILED (-4)
#define TOLVANE_NSIDED_BAD_ARGUMENTS (-5)

/* Measured on the stored surface: closest distances to it of points all along the boundary     */
/* curves, the fit's own residual, the mean |Gaussian curvature| over a 10 x 10 grid;            */
/* condition_number is -1 (not estimated); meets_tolerances 1 when the largest distance is       */
/* within the position tolerance.                                                                */
typedef struct NSidedQualityMetrics {
    double max_deviation;
    double rms_deviation;
    double condition_number;
    double fitting_residual;
    double surface_fairness;
    int meets_tolerances;
} NSidedQualityMetrics;

/* invalid_curve_indices is allocated by the kernel (null when the count is 0) and must be       */
/* released with free_nsided_validation_results only.                                              */
typedef struct NSidedValidationResult {
    int is_valid;
    int is_closed;
    double max_gap;
    int has_intersections;
    int invalid_curve_count;
    int* invalid_curve_indices;
} NSidedValidationResult;

#ifdef __cplusplus
static_assert(sizeof(NSidedQualityMetrics) == 48, "NSidedQualityMetrics crosses the interface as 48 bytes");
static_assert(offsetof(NSidedQualityMetrics, surface_fairness) == 32);
static_assert(offsetof(NSidedQualityMetrics, meets_tolerances) == 40);
static_assert(sizeof(NSidedValidationResult) == 32, "NSidedValidationResult crosses the interface as 32 bytes");
static_assert(offsetof(NSidedValidationResult, max_gap) == 8);
static_assert(offsetof(NSidedValidationResult, has_intersections) == 16);
static_assert(offsetof(NSidedValidationResult, invalid_curve_count) == 20);
static_assert(offsetof(NSidedValidationResult, invalid_curve_indices) == 24);
#endif

/* directions (may be null: all along the loop): nonzero when the curve runs along the loop.      */
/* continuity (may be null: all 1): -1 leave the curve out, 0 G0, 2 G2, other G1. G1 and G2 are    */
/* carried by curves lying on surfaces (their surface normals, fitted by a Hermite RBF); plain     */
/* curves give points only; curvature samples are recorded but not fitted. weights (may be null): */
/* values > 0 weigh a curve's samples. regularization_blend 0 to 1 (0 smoothest). The reserved    */
/* values are kept and not read. position_tolerance sets the samples per curve (20, 15 or 10 for  */
/* below 0.001, below 0.01, above, as shares of the loop's size: its diameter);                   */
/* gap_tolerance the allowed closure gap (a loop with curves on surfaces closes whatever its      */
/* gaps). metrics may be null. A patch that misses its boundary samples by more than              */
/* position_tolerance is not stored: -3 naming the miss and the tolerance, metrics filled with    */
/* its figures.                                                                                   */
TOLVANE_API int create_nsided_patch_rbf(const double* curve_handles, int count, const int* directions,
                                        const int* continuity, const double* weights, int u_spans, int v_spans,
                                        double regularization_blend, int reserved_int_1, double reserved_real_1,
                                        int reserved_flag_1, double position_tolerance, double reserved_real_2,
                                        double reserved_real_3, double gap_tolerance, int* surface_handle,
                                        NSidedQualityMetrics* metrics, char* error_buffer, int error_size);
/* Fills result whatever the outcome; gaps (count values) and gap_points (3 x count, the midpoint  */
/* of each junction) when given; issues joined by "; ". 0 valid, -2 not valid.                    */
TOLVANE_API int validate_nsided_boundary_rbf(const double* curve_handles, int count, const int* directions,
                                             double tolerance, NSidedValidationResult* result, double* gaps,
                                             double* gap_points, char* issues, int issues_size);
/* Orders curves picked in any order and orientation (construction/boundary_curve_ordering.h):   */
/* sorted_handles and directions (may be null; 1 forward, 0 reversed) get count entries; success */
/* 1 when an order was found, 0 when the input order was kept. 0, -1 unknown handle, -5.          */
TOLVANE_API int auto_sort_boundary_curves_rbf(const double* curve_handles, int count, double* sorted_handles,
                                              int* directions, int* success);
/* Recommended spans: max(6, min(2 x count, 12)), 4 more (at most 20) below a tolerance of 0.001  */
/* of the loop's size (its diameter).                                                             */
TOLVANE_API int calculate_optimal_spans_rbf(const double* curve_handles, int count, double tolerance, int* u_spans,
                                            int* v_spans);
/* The quality of a surface made by create_nsided_patch_rbf, measured on the surface as it is now  */
/* stored; -5 for a null metrics or a handle that names no such surface. report when given.        */
TOLVANE_API int analyze_nsided_surface_quality_rbf(int surface_handle, NSidedQualityMetrics* metrics, char* report,
                                                   int report_size);
/* Fits the boundary (every curve along the loop) and hands out a grid preview of the fitted field */
/* (10, 20 or 30 vertices each way for resolution 0, 1, 2): 3 doubles per vertex, 4 indices per   */
/* quad, as many as the capacities (in doubles and ints) hold. -3 when the fit fails.             */
TOLVANE_API int generate_nsided_preview_rbf(const double* curve_handles, int count, const int* continuity, int u_spans,
                                            int v_spans, double regularization_blend, int resolution,
                                            double* vertices, int* faces, int* vertex_count, int* face_count,
                                            int vertex_capacity, int face_capacity);
/* The gap at each junction of the loop, every curve along it: gaps[count] and, when gap_points is */
/* given, each junction's midpoint (3 x count doubles).                                            */
TOLVANE_API int analyze_boundary_gaps_rbf(const double* curve_handles, int count, double* gaps, double* gap_points);
/* The curve's point at the start (at_start != 0) or the end of its own interval. */
TOLVANE_API int get_curve_endpoint_rbf(int curve_handle, int at_start, double* x, double* y, double* z);
TOLVANE_API void free_nsided_validation_results(NSidedValidationResult* result);
/* Copies the text (cut to size - 1) and returns its full length; 0 for no buffer. */
TOLVANE_API int get_last_nsided_error(char* buffer, int size);

/* The dialog's form has codes of its own: -1 (TOLVANE_ERROR_INVALID_ARGUMENT), -3                */
/* (TOLVANE_ERROR_UNKNOWN_HANDLE) and -8 (TOLVANE_ERROR_PATCH_NOT_MADE) as below, and:             */
#define TOLVANE_NSIDED_TOO_FEW_CURVES (-2)
/* The dialog's form: ordinary curves (G0) then curves on surfaces (continuity_type), all along    */
/* the loop, spans 8 x 8, regularization blend = stiffness (0 to 1), tolerance as position and gap */
/* tolerance. The surface handle; -1 bad arguments, -2 fewer than 3 curves, -3 an unknown handle, */
/* -8 the patch could not be made or misses its boundary constraints by more than the tolerance   */
/* (nothing is kept; the reason, with the measured figures, in get_last_nsided_error). The stored */
/* patch's figures are read with analyze_nsided_surface_quality_rbf.                              */
TOLVANE_API int create_rbf_nsided_patch_with_cos(int* boundary_curves, int num_boundary_curves, int* cos_curves,
                                                 int num_cos_curves, double tolerance, int continuity_type,
                                                 double stiffness);
/* The same with the dialog's curve-on-surface settings: samples_per_curve (3 .. 200; 0 as along  */
/* the other curves) sets the stations, three per sample, along each curve on a surface at which   */
/* the patch is held to the curve and to the surface's tangent plane; use_surface_derivatives 0    */
/* meets the curves on surfaces in position only (G0, whatever continuity_type asks);              */
/* cross_boundary_matching 0 leaves the patch as its fitted field gives it, without that hold      */
/* (samples_per_curve is then not read). The other form is this one with 0, 1, 1. Both measure the */
/* patch against every boundary curve at 200 points as well: -8 when it departs from one by more   */
/* than the tolerance.                                                                              */
TOLVANE_API int create_rbf_nsided_patch_with_cos_settings(int* boundary_curves, int num_boundary_curves,
                                                          int* cos_curves, int num_cos_curves, double tolerance,
                                                          int continuity_type, double stiffness,
                                                          int samples_per_curve, int use_surface_derivatives,
                                                          int cross_boundary_matching);

#endif /* TOLVANE_NSIDED_H */
