#ifndef TOLVANE_PATCHES_H
#define TOLVANE_PATCHES_H

#ifdef __cplusplus
#include <cstddef>
#else
#include <stddef.h>
#endif

/*
 * Surfaces filled in from curves: Gordon surfaces through curve networks and Coons patches inside
 * four boundary curves. Included from tolvane.h. Curves are copied when a surface is made, so
 * deleting or editing a curve later leaves the surface as it was.
 */

/* --- Gordon surfaces ------------------------------------------------------------------------ */
/* U curve i lies at v = u_parameters[i], V curve j at u = v_parameters[j]: the network's          */
/* intersection parameters, where U curve i meets V curve j at its own unit parameter              */
/* v_parameters[j] and V curve j meets it at u_parameters[i]. Each curve is read over its own      */
/* parameter interval mapped to [0, 1]. The arrays must be given (one value per curve), strictly   */
/* increasing within [0, 1]; i / (num - 1) spreads a family evenly.                                */
/* Codes: -1 fewer than 2 curves in a family, a null array or parameter values that are not        */
/* finite, leave [0, 1] or do not increase strictly (the reason in the error); -3 a handle that    */
/* names no valid curve; -4 the network gives no surface (its curves miss each other at a node,    */
/* C_i(v_parameters[j]) against D_j(u_parameters[i]), by more than 1e-6, the figure in the error). */
TOLVANE_API int create_basic_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves, int* v_curves,
                                            double* u_parameters, double* v_parameters);
/* The same network with boundary continuity requests (construction/advanced_gordon_surface.h):  */
/* near a requested boundary (0 u = 0, 1 u = 1, 2 v = 0, 3 v = 1) points move against the request's */
/* measured violation. add_g2_curvature_constraint asks for a normal curvature across the boundary */
/* (parameter is not used), met by moving points along the surface normal so that every network   */
/* curve and the boundary's tangent plane stay; the curves that cross the boundary (the side curves */
/* at the corners among them) fix the curvature where they cross, and between them it is kept     */
/* between the network's own and the one asked, never past it. 0 when the curvature measured on   */
/* the result meets the request along the whole boundary and every curve stays within 1e-6; -3    */
/* otherwise, the request dropped and the error naming the curvature reached, the one asked and   */
/* how far the curves stay; -1 not an advanced Gordon surface, -2 bad boundary or a NaN.           */
#define TOLVANE_G2_REQUEST_NO_SURFACE (-1)
#define TOLVANE_G2_REQUEST_BAD (-2)
#define TOLVANE_G2_REQUEST_REFUSED (-3)
/* get_gordon_constraint_quality measures the requests on the stored, corrected surface: largest   */
/* and mean violation, and 1 when every request is within its tolerance; 0 or -1.                 */
TOLVANE_API int create_advanced_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves, int* v_curves,
                                               double* u_parameters, double* v_parameters);
#ifdef __cplusplus
/* The advanced Gordon surface of the network shaped by boundary constraint records sampled from  */
/* a neighbouring surface (construction/gordon_neighbour_requests.h), with C++ linkage. Parameter */
/* arrays may be null (that family evenly spread). Every record needs g0_valid and must lie on a */
/* boundary of the network within a millionth of the network's diameter (never finer than the    */
/* rounding of its coordinates); from continuity_level 1 a record with g1_valid must give the network's tangent    */
/* plane within 1e-3 rad; at level 2 records with g1_valid and g2_valid make, per boundary, a G2  */
/* request for the neighbour's normal curvature across it, following the records along it, of     */
/* weight cos_blend_factor (1 meets it, 0.5 goes half way), refused as add_g2_curvature_constraint */
/* refuses one it cannot meet, beyond the chord error of reading the records linearly between     */
/* them (estimated from their second differences). -1 a count below 0, a null array for records, */
/* a record or request refused as above, a level outside 0 to 2 or a blend factor outside 0 to 1; */
/* -3 an unknown curve, -4 no valid surface.                                                      */
TOLVANE_VISIBILITY int create_cos_enhanced_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves,
                                                          int* v_curves, double* u_parameters, double* v_parameters,
                                                          torvex::BoundaryConstraint* constraints, int num_constraints,
                                                          int continuity_level, double cos_blend_factor);
#endif
/* The same with plain linkage, the records passed as num_constraints torvex::BoundaryConstraint. */
TOLVANE_API int create_cos_enhanced_gordon_surface_c(int num_u_curves, int num_v_curves, int* u_curves,
                                                     int* v_curves, double* u_parameters, double* v_parameters,
                                                     void* constraints, int num_constraints, int continuity_level,
                                                     double cos_blend_factor);
TOLVANE_API int add_g2_curvature_constraint(int surface_handle, int boundary, double parameter,
                                            double target_curvature, double weight);
TOLVANE_API int get_gordon_constraint_quality(int surface_handle, double* max_violation, double* average_violation,
                                              int* constraints_met);

/* Self-tests of Gordon surfaces (construction/gordon_validation.h, g2_curvature_constraint.h).     */
/* validate_gordon_step4_comprehensive: curves and crossings reproduced within tolerance, first    */
/* derivatives agreeing with central differences (relative 1e-6), finite points and derivatives;  */
/* 1 when all pass, else 0; *report gets a malloc'ed text (release with free()) on every path.      */
/* test_count is not used. test_gordon_enhanced_derivatives: that largest relative derivative     */
/* difference over sample_count points, or -1.0. test_gordon_optimized_caching: the time of       */
/* sample_count point-by-point evaluations over that of the same points through the grid path     */
/* (per-line caches combined by matrix products), or -1.0 (also for sample_count below 1); the   */
/* step-4 check also compares the grid path's points with evaluation. test_g2_constraint_accuracy: */
/* the largest deviation of the boundary curvature from four test targets (mean, Gaussian:         */
/* boundary 0 (0, 0), 1 (0.1, 0), 2 (0, 0), 3 (0, 0.1)), as (|dH| + |dK|) / 2; -1.0 unknown      */
/* handle, -2.0 not an advanced Gordon surface, -3.0 a sample count below 1 or a failure          */
/* (tolerance is not used).                                                                        */
#define TOLVANE_G2_ACCURACY_FAILED (-3)

/* Constraint optimisation of advanced Gordon surfaces (fitting/constraint_optimization_solver.h). */
/* create_constraint_optimization_solver: method 0 Newton, 1 BFGS and 3 Levenberg-Marquardt (both */
/* run Newton), 2 gradient descent; tolerance > 0 on the measured residual norm; 1 to 10000        */
/* iterations; use_line_search != 0 backtracks Newton steps. A new solver handle (never reused),   */
/* else -1. destroy_constraint_optimization_solver: 0, -1 unknown handle.                          */
/* optimize_gordon_constraints scales the correction of each request the surface holds; *converged */
/* is 1 only when the residual measured on the corrected surface meets the solver's tolerance     */
/* (the requests then keep their scaled weights), else 0 and the surface is left as it was.        */
/* *iterations, *final_error (that residual) are written when given. 0, -1 unknown surface, -2 not */
/* an advanced Gordon surface, -3 unknown solver, -4 a failure.                                    */
#define TOLVANE_GORDON_UNKNOWN_SURFACE (-1)
#define TOLVANE_GORDON_NOT_ADVANCED (-2)
#define TOLVANE_GORDON_UNKNOWN_SOLVER (-3)
#define TOLVANE_GORDON_FAILED (-4)
/* validate_gordon_step5_comprehensive runs on copies (surface and solver unchanged): curvature    */
/* error of test_g2_constraint_accuracy below 10 x tolerance; the solver meets G1 (1, 0, 0) on     */
/* boundaries 0 and 1 with G2 curvature 0.1 on boundary 2 in 1 to 99 iterations, the largest       */
/* violation then measured below 5 x tolerance; under 100 microseconds per optimisation; three     */
/* request sets all met. 1 all passed, 0 not; -1, -2, -3 as above, -4 a tolerance not > 0 or a     */
/* failure. report (at least 512 bytes, may be null) gets each check's measured figure and verdict */
/* or the reason of the refusal.                                                                    */
TOLVANE_API int create_constraint_optimization_solver(int method, double tolerance, int max_iterations,
                                                      int use_line_search);
TOLVANE_API int destroy_constraint_optimization_solver(int solver_handle);
TOLVANE_API int optimize_gordon_constraints(int surface_handle, int solver_handle, int* converged, int* iterations,
                                            double* final_error);
TOLVANE_API int validate_gordon_step4_comprehensive(int surface_handle, int test_count, double tolerance,
                                                    char** report);
TOLVANE_API int validate_gordon_step5_comprehensive(int surface_handle, int solver_handle, double tolerance,
                                                    char* report);
TOLVANE_API double test_gordon_optimized_caching(int surface_handle, int sample_count);
TOLVANE_API double test_gordon_enhanced_derivatives(int surface_handle, int sample_count);
TOLVANE_API double test_g2_constraint_accuracy(int surface_handle, int sample_count, double tolerance);

/* --- Coons patches ------------------------------------------------------------------------- */
/* boundary_curves holds 4 handles: 0 the edge v = 0 and 1 the edge v = 1 (both running in u),     */
/* 2 the edge u = 0 and 3 the edge u = 1 (both running in v); corners must meet within tolerance.  */
/* continuity_type 0 G0, 1 G1, 2 G2; subdivision_level 1 to 10 sets the control count (level + 3) */
/* of the B-spline form when that form cannot be exact (exact: no requests in force and polynomial */
/* curves). Per-boundary arrays use the same index: 3 doubles per vector, 2 curvature values and  */
/* 6 direction doubles per boundary. The patch itself meets its requests, its four curves staying: */
/* G1 requests of G1 and G2 patches put the cross-boundary derivative in the neighbour's tangent   */
/* plane (or along the given direction, pointing into the patch); G2 requests of G2 patches make   */
/* the normal curvature across the boundary the neighbour's (or the requested principal            */
/* curvatures'). A corner whose side curve leaves the wanted tangent plane or curvature lets the   */
/* request hold only approximately; a request of weight 1 the made patch misses along its side (25 */
/* points, closing in on its corners) by more than 1e-2 rad, or in curvature by more than 1e-2 of  */
/* one over the curves' diameter, is refused (-4), the words naming the side, the miss and that    */
/* tolerance. A neighbour handle >= 0 with auto extraction must name a surface; the patch then     */
/* keeps that surface as it is at that moment. A neighbour standing off its side by more than the  */
/* tolerance is refused (-4), the words naming the gap. Codes: -1 bad                              */
/* arguments or unknown handles, -4 the curves give no valid patch (also when two sides run along */
/* one another over a stretch, naming them), -7 not a Coons patch; validate answers -8             */
/* for curves that form no patch, with the reason in report. get_coons_patch_properties writes    */
/* -1 for each curve handle (the patch keeps copies, not handles).                                 */
TOLVANE_API int create_coons_patch_surface(int* boundary_curves, double tolerance, int continuity_type,
                                           int subdivision_level);
TOLVANE_API int create_coons_patch_surface_with_constraints(
    int* boundary_curves, double tolerance, int continuity_type, int subdivision_level, double* g1_tangent_vectors,
    double* g1_constraint_weights, int* g1_auto_extract, int* g1_neighbor_handles, double* g2_curvature_values,
    double* g2_curvature_directions, double* g2_constraint_weights, int* g2_auto_extract, int* g2_neighbor_handles);
TOLVANE_API int validate_coons_patch_curves(int* boundary_curves, double tolerance, char* report, int report_size);
TOLVANE_API int get_coons_patch_properties(int surface_handle, int* boundary_curves, double* tolerance,
                                           int* continuity_type, int* subdivision_level);
/* Largest corner gap; -1.0 for a bad handle. */
TOLVANE_API double get_coons_patch_max_corner_gap(int surface_handle);
/* Thin-plate bending energy of the patch (0 for a bilinear patch); -1.0 for a bad handle. */
TOLVANE_API double compute_coons_patch_fairness(int surface_handle);
/* Weight 0 to 1. Returns 1, or -1 / -4. */
TOLVANE_API int set_coons_patch_g1_constraint(int surface_handle, int boundary, double* tangent, double weight,
                                              int auto_extract, int neighbor_handle);
TOLVANE_API int set_coons_patch_g2_constraint(int surface_handle, int boundary, double* curvature_values,
                                              double* curvature_directions, double weight, int auto_extract,
                                              int neighbor_handle);
/* Writes the G1 arrays when all three are given and the G2 arrays when all four are; returns 1. */
TOLVANE_API int get_coons_patch_constraints(int surface_handle, double* g1_tangent_vectors,
                                            double* g1_constraint_weights, int* g1_active,
                                            double* g2_curvature_values, double* g2_curvature_directions,
                                            double* g2_constraint_weights, int* g2_active);
TOLVANE_API int enable_coons_patch_auto_constraint_extraction(int surface_handle, int boundary, int neighbor_handle,
                                                              int enable_g1, int enable_g2);

/* --- Derivative ribbons and the quintic Hermite surface ------------------------------------- */
/* A ribbon of one boundary (0 u minimum, 1 u maximum, 2 v minimum, 3 v maximum) is three new      */
/* curves: the boundary itself, the first and the second derivative across it (vectors read as   */
/* points) per unit of a parameter running over [0, 1] across (the surface's own derivatives times */
/* the length L of its interval across, and L²), each the cubic through num_samples evenly spaced  */
/* samples at the boundary's own parameters, so all three evaluate at the same surface parameter  */
/* and the Hermite surface below takes them as they are. Returns 0 with the handles in            */
/* out_curves[3]; -1 fewer than 2 samples, -2 bad boundary, -3 null output, -4 the surface cannot */
/* be sampled, -5/-6 positions or derivatives missing, -7/-8/-9 a curve could not be made (nothing */
/* is stored then), -100 a failure.                                                               */
#define TOLVANE_RIBBON_TOO_FEW_SAMPLES (-1)
#define TOLVANE_RIBBON_BAD_BOUNDARY (-2)
#define TOLVANE_RIBBON_NULL_OUTPUT (-3)
#define TOLVANE_RIBBON_NOT_SAMPLED (-4)
#define TOLVANE_RIBBON_POSITIONS_MISSING (-5)
#define TOLVANE_RIBBON_DERIVATIVES_MISSING (-6)
/* The first of the three codes of a curve not made: minus one more for each later kind. */
#define TOLVANE_RIBBON_CURVE_NOT_MADE (-7)
TOLVANE_API int extract_surface_derivative_ribbon(int surface_handle, int boundary, int num_samples, int* out_curves);
/* boundary_curves: 12 handles, entry 3 * side + kind (sides as above, kinds position, tangent,    */
/* curvature; derivatives point towards increasing u or v). Each ribbon is read over its own     */
/* interval. Builds the quintic surface with num_u_samples x num_v_samples control points (6 to  */
/* 1000 each). Returns the handle; -1 bad counts, -2 a null array or a handle naming no curve,    */
/* -3 no valid surface, -100 a failure.                                                          */
#define TOLVANE_HERMITE_BAD_COUNTS (-1)
#define TOLVANE_HERMITE_BAD_CURVES (-2)
#define TOLVANE_HERMITE_NO_SURFACE (-3)
TOLVANE_API int create_hermite_surface_4sided(const int* boundary_curves, int num_u_samples, int num_v_samples);

/* --- HRBF surfaces and meshes from points and normals --------------------------------------- */
/* fit_points: fit_count x 3 doubles; normal_constraints: normal_count x 7 doubles (point, normal, */
/* weight = wanted gradient length). Fit points get normals estimated from their 8 neighbours,     */
/* oriented by the first constraint. At least 3 fit points and 1 constraint, at most 1000 points   */
/* in all; finite values; no zero-length normal; every constraint's weight positive (both       */
/* functions refuse another, naming it). sampling_method: 0 rays from the origin, 1 rays along z  */
/* over the points' box widened by a tenth each way, 2 marching cubes over that box (other values: */
/* 0 for the surface, 1 for the mesh).                                                            */
/* The surface function returns the handle of the fitted B-spline surface, a height sheet */
/* z = h(x, y) over the points' x-y box, or 0; it refuses points that lie on no such sheet (their */
/* normals pointing both up and down the z axis, as round a closed surface such as a sphere, or   */
/* one lying in the x-y plane; normals estimated over a rise too steep for the points' spacing    */
/* across it may so point too, and the reason then says how many) under every sampling method, and heights are fitted about the     */
/* points' own, so a shifted cloud gives the shifted surface. The implicit function is fitted in */
/* the points' own frame, so a cloud scaled is fitted scaled. Every cell of the surface's net is   */
/* given samples of the zero set, and the surface is refused, with the figure, where it strays    */
/* from the zero set over the points' box by more than 5e-3 of the box's extent. The mesh         */
/* function returns 1 and hands out vertices (3 doubles each) and triangles (3 indices each) as    */
/* arrays the caller releases with free(); method 2 hands out the closed marching-cubes mesh, the */
/* others a Delaunay triangulation of the samples' parameters. 0 on failure (nothing handed out,   */
/* a mesh without triangles included); the reason is in get_last_error.                          */
TOLVANE_API int create_hrbf_surface_from_points_and_normals(const double* fit_points, int fit_count,
                                                            const double* normal_constraints, int normal_count,
                                                            int sampling_method);
TOLVANE_API int create_hrbf_mesh_from_samples(const double* fit_points, int fit_count, const double* normal_constraints,
                                              int normal_count, int sampling_method, double** vertices,
                                              int* vertex_count, int** triangles, int* triangle_count);
/* The same surface from one flat array of record_count records of 7 doubles (point x, y, z,     */
/* normal x, y, z, weight): a record with the zero normal and the weight 0.5 is a fit point, any   */
/* other a normal constraint, whose weight must be positive. The zero set is sampled along z over  */
/* the points' box (sampling method 1), so the points should form a sheet over the xy plane.      */
/* Handle of the fitted surface, or 0 (null array, fewer than 4 records, values that are not      */
/* finite, a zero normal with another weight, a constraint weight of 0 or less, or any refusal of */
/* create_hrbf_surface_from_points_and_normals); the reason is in get_last_error.                 */
TOLVANE_API int create_rbf_surface_with_point_normal_constraints(const double* records, int record_count);

/* --- Plate patches ------------------------------------------------------------------------- */
/* A plate patch is the Coons patch of four boundary curves (any order that closes into four       */
/* corners) made fair by a thin-plate solve: G0 keeps the boundary, G1 also the Coons patch's      */
/* cross-boundary tangents, G2 also its second cross derivatives (see construction/plate_patch.h). */
/* The patch is a bicubic B-spline surface stored in the surface registry under the handle         */
/* returned, so every surface function reads it; a number is never shared with another surface.   */
/* The plate functions report through get_plate_last_error. Creation returns the handle or -1;    */
/* the queries 1 or 0 (get_max_curvature_discontinuity the value or -1.0); a plate that would fold */
/* over itself (a frame turning back at a corner) is refused, naming where, and so is a frame     */
/* that spans no area (its sides running along one another). max_iterations (the                  */
/* settings' count for the G2 preset) caps the fairing's conjugate-gradient steps, each of which   */
/* lowers the bending energy; 0 or use_thin_plate_spline 0 keeps the plain Coons patch, a negative */
/* count is refused. Quality figures are measured: boundary distance, tangent and second-derivative */
/* differences from the Coons patch at 20 samples per                                              */
/* side, bending energy, and construction_quality = position tolerance / max(tolerance, error).   */
typedef struct PlateSurfaceParams {
    int boundary_curves[4];
    int continuity_order; /* 0 G0, 1 G1, other G2 */
    double position_tolerance;
    double curvature_tolerance;
    int max_iterations;
    int use_thin_plate_spline;
    int subdivision_level;
    double energy_weight;
} PlateSurfaceParams;

typedef struct PlateQualityMetrics {
    double max_position_error;
    double max_tangent_error;
    double max_curvature_error;
    double bending_energy;
    double construction_quality;
    int g2_validation_passed;
} PlateQualityMetrics;

#ifdef __cplusplus
static_assert(sizeof(PlateSurfaceParams) == 64, "PlateSurfaceParams crosses the interface as 64 bytes");
static_assert(offsetof(PlateSurfaceParams, continuity_order) == 16);
static_assert(offsetof(PlateSurfaceParams, position_tolerance) == 24);
static_assert(offsetof(PlateSurfaceParams, max_iterations) == 40);
static_assert(offsetof(PlateSurfaceParams, subdivision_level) == 48);
static_assert(offsetof(PlateSurfaceParams, energy_weight) == 56);
static_assert(sizeof(PlateQualityMetrics) == 48, "PlateQualityMetrics crosses the interface as 48 bytes");
static_assert(offsetof(PlateQualityMetrics, construction_quality) == 32);
static_assert(offsetof(PlateQualityMetrics, g2_validation_passed) == 40);
#endif

TOLVANE_API int create_enhanced_surface(const PlateSurfaceParams* params);
TOLVANE_API int create_g2_coons_patch(int curve1, int curve2, int curve3, int curve4);
TOLVANE_API int create_g1_coons_patch(int curve1, int curve2, int curve3, int curve4, double tolerance);
TOLVANE_API int create_g0_coons_patch(int curve1, int curve2, int curve3, int curve4);
TOLVANE_API int analyze_surface_quality(int surface_handle, PlateQualityMetrics* metrics);
/* 1 when at most one boundary's second-derivative difference exceeds tolerance. */
TOLVANE_API int check_surface_g2_continuity(int surface_handle, double tolerance, int samples);
TOLVANE_API double get_max_curvature_discontinuity(int surface_handle);
TOLVANE_API int evaluate_plate_surface(int surface_handle, double u, double v, double* point, double* normal,
                                       double* du, double* dv);
TOLVANE_API int get_plate_surface_bounds(int surface_handle, double* u_min, double* u_max, double* v_min,
                                         double* v_max);
/* Settings used by the presets: tolerances must be positive and finite (others are ignored). The   */
/* position tolerance is a share of the frame's size (the diagonal of the box about its curves),   */
/* the curvature tolerance, which analyze_surface_quality's G2 verdict holds the second cross      */
/* derivatives to, a share of the patch's diameter.                                               */
TOLVANE_API void set_plate_tolerances(double position_tolerance, double curvature_tolerance);
TOLVANE_API void enable_plate_thin_plate_spline(int enable);
TOLVANE_API void set_plate_max_iterations(int max_iterations);
/* Forgets every plate patch (their surfaces stay in the registry) and restores the settings. */
TOLVANE_API int initialize_plate_module(void);
TOLVANE_API void cleanup_plate_module(void);
TOLVANE_API int get_plate_module_version(char* buffer, int size);
/* Copies the text (cut to size - 1) and returns its full length; 0 when there is none. */
TOLVANE_API int get_plate_last_error(char* buffer, int size);
TOLVANE_API void clear_plate_error(void);
/* The plate path of get_surface_tessellation_data for one plate handle: u_resolution x           */
/* v_resolution vertices with normals, six indices per grid cell (k1, k3, k2, k3, k4, k2). Returns */
/* the number of indices, -1 for bad arguments or a handle that is no plate patch, -5 for small    */
/* buffers (TOLVANE_TESSELLATION_BUFFER_TOO_SMALL), -4 for a failed evaluation.                   */
TOLVANE_API int tessellate_plate_surface(int surface_handle, double* vertices, double* normals, int* indices,
                                         int vertex_capacity, int index_capacity, int u_resolution,
                                         int v_resolution);

#endif /* TOLVANE_PATCHES_H */
