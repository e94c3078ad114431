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

/* Progress of a long call: `fraction` from 0 to 1 as the work goes on; a non-zero return stops   */
/* the call, which then stores nothing and fails with "cancelled" in get_last_error. Called on    */
/* the caller's own thread, between steps of the work.                                            */
typedef int (*tolvane_progress_callback)(double fraction, void* user);

/* --- Curve rebuild -------------------------------------------------------------------------- */
/* The curve is refitted as a non-rational B-spline by least squares on samples of it, keeping   */
/* the knots where its shape breaks (tangent or curvature). Tolerance mode splits every span      */
/* whose fit strays beyond the G0 tolerance (distance) or the G1 tolerance (tangent angle in      */
/* radians) until none does (200 passes, 100000 control points at most); control-point mode fits  */
/* once on knots spread evenly between the breaks. Deviations are measured at twice the fitting   */
/* density. Codes: -1 unknown handle or invalid argument, -2 tolerance not met (the deviations    */
/* reached in get_last_error), a code of create_curve_bspline when storing fails.                 */
#define TOLVANE_REBUILD_TOLERANCE_MISSED (-2)

/* Control-point mode: exactly the asked count, more only where the curve's breaks need them;     */
/* the measured deviation and the count are in get_curve_rebuild_info. Codes as above, and -2     */
/* also for a failure before the refit starts (the reason in get_last_error).                     */
#define TOLVANE_REBUILD_CURVE_EXCEPTION (-2)
TOLVANE_API int rebuild_curve(int curve_handle, int degree, int control_points);
/* rebuild_curve and rebuild_existing_curve with progress and cancel: -4 when the callback        */
/* stopped them (nothing stored).                                                                  */
#define TOLVANE_REBUILD_CANCELLED (-4)
TOLVANE_API int rebuild_curve_with_progress(int curve_handle, int degree, int control_points,
                                            tolvane_progress_callback progress, void* user);
TOLVANE_API int rebuild_existing_curve_with_progress(int curve_handle, double g0_tolerance, double g1_tolerance,
                                                     int degree, tolvane_progress_callback progress, void* user);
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
#define TOLVANE_TRIAL_REBUILD_COUNT_BASE 1000
#define TOLVANE_TRIAL_REBUILD_INVALID (-1)
#define TOLVANE_TRIAL_REBUILD_TOLERANCE_MISSED (-2)
#define TOLVANE_TRIAL_REBUILD_EMPTY (-3)
/* rebuild_curve_with_domain: the same trial over [domain_start, domain_end]; flag is accepted and */
/* read by nothing, so any value gives the same result.                                          */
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

/* --- Curve simplification ------------------------------------------------------------------ */
/* Fewer knots, a lower degree or no weights, kept only where the curve stays within tolerance   */
/* (a rational result stays rational). The new curve's rebuild record holds the deviation        */
/* measured from the source to it. Codes: -1 unknown handle or tolerance not positive, -3 not a  */
/* spline curve, -4 no valid result or one measured beyond the tolerance. method and            */
/* preserve_endpoints do not change the result.                                                  */
#define TOLVANE_SIMPLIFY_BAD_REQUEST (-1)
#define TOLVANE_SIMPLIFY_NOT_SPLINE (-3)
#define TOLVANE_SIMPLIFY_FAILED (-4)
TOLVANE_API int simplify_curve(int curve_handle, double tolerance, int method, int preserve_endpoints);
/* 0 with the counts now and after a trial simplification (nothing stored) and the reduction in  */
/* percent; -1 unknown handle or bad tolerance, -2 the curve cannot be simplified.               */
#define TOLVANE_SIMPLIFY_INFO_NOT_SIMPLIFIED (-2)
TOLVANE_API int get_curve_simplification_info(int curve_handle, double tolerance, int* current_control_points,
                                              int* current_knots, int* estimated_control_points,
                                              int* estimated_knots, double* reduction_percent);

/* --- Surface rebuild ------------------------------------------------------------------------ */
/* The surface is fitted by least squares on a tensor grid of its samples and measured against    */
/* the source on a dense grid. The tolerance form cuts knot intervals where the position error or */
/* the angle between rebuilt and source normals (g1_tolerance, radians) strays, at the source's   */
/* own knots first when it is a spline (on them a spline of its degrees follows a non-rational    */
/* one exactly). A sphere becomes the exact rational sphere (degree 2, U max(7, min(15, u_degree  */
/* + 4)) x V max(5, min(9, v_degree + 2)) control points, or at least 7 x 5 in the control-point  */
/* form). Codes: -3 unknown handle or an exception, -1 invalid argument, -2 no surface or          */
/* (tolerance form) the tolerances not met, with the deviation and angle reached in              */
/* get_last_error.                                                                                */
#define TOLVANE_SURFACE_REBUILD_NO_SURFACE (-2)
#define TOLVANE_SURFACE_REBUILD_TOLERANCE_MISSED (-2)
#define TOLVANE_SURFACE_REBUILD_CANCELLED (-4)

TOLVANE_API int rebuild_surface_from_handle(int handle, double g0_tolerance, double g1_tolerance, int u_degree,
                                            int v_degree);
/* The same with progress and cancel: -4 when the callback stopped it (nothing stored). */
TOLVANE_API int rebuild_surface_from_handle_with_progress(int handle, double g0_tolerance, double g1_tolerance,
                                                          int u_degree, int v_degree,
                                                          tolvane_progress_callback progress, void* user);
/* Exactly u_count x v_count control points (more only where the surface has creases); counts */
/* above the degrees and at most 500.                                                         */
TOLVANE_API int rebuild_surface_with_control_points(int handle, int u_count, int v_count, int u_degree, int v_degree);
/* The same with progress and cancel: -4 when the callback stopped it (nothing stored). */
TOLVANE_API int rebuild_surface_with_control_points_with_progress(int handle, int u_count, int v_count, int u_degree,
                                                                  int v_degree, tolvane_progress_callback progress,
                                                                  void* user);
/* Readers of a rebuilt surface (0 when the handle holds none; exact spheres carry no record).  */
/* Control points row by row (u outer); the counts are written even when the buffer is short.   */
TOLVANE_API int get_rebuilt_surface_control_points(int handle, double* points, int capacity, int* u_count,
                                                   int* v_count);
/* 1 with both counts; each vector is copied only when its buffer holds it. */
TOLVANE_API int get_rebuilt_surface_knot_vectors(int handle, double* u_knots, int u_capacity, double* v_knots,
                                                 int v_capacity, int* u_knot_count, int* v_knot_count);
TOLVANE_API int evaluate_rebuilt_surface(int handle, double u, double v, double* point);
/* Drops the record (the surface stays): 1, or 0 when there was none. */
TOLVANE_API int cleanup_rebuilt_surface(int handle);
/* 0 with the largest and mean deviation measured at the rebuild, or, for source_handle > 0,    */
/* measured now against that surface at equal parameters on a 41 x 41 grid; -1 without record. */
TOLVANE_API int get_surface_rebuild_quality(int rebuilt_handle, int source_handle, double* max_deviation,
                                            double* mean_deviation);

/* --- Fairing ------------------------------------------------------------------------------- */
/* The control net of a B-spline surface or curve is faired under one energy (0 thin-plate      */
/* bending, 1 curvature variation, 2 membrane / Laplacian, 3 hybrid: bending and membrane with   */
/* the boundary tangents kept) by projected gradient descent; boundary points (curve ends) never */
/* move and every control point stays within position_tolerance of where it was, so the faired  */
/* object lies within that distance of its source. The run ends when one iteration lowers the   */
/* energy by less than convergence_tolerance times the starting energy (the same at any scale).  */
/* The result is a new object with the same degrees and knots; the measured energies,            */
/* iterations and deviation stay with it.                                                         */

/* Codes: -1 handle <= 0, -2 algorithm outside 0 .. 3, -3 smoothness or fairness weight not     */
/* positive, -4 iterations or tolerances not positive, -6 unknown handle, -8 not a B-spline      */
/* surface, -10 storing failed, -5 other failure. boundary_condition_type != 0 or                */
/* maintain_tangency keeps the boundary tangents. The smaller smoothness sets the step (its share */
/* of the largest stable one, at most 1); fairness_weight and preserve_boundaries are checked but */
/* do not change the result (the boundary never moves).                                           */
#define TOLVANE_FAIRING_BAD_HANDLE (-1)
#define TOLVANE_FAIRING_BAD_ALGORITHM (-2)
#define TOLVANE_FAIRING_BAD_WEIGHTS (-3)
#define TOLVANE_FAIRING_BAD_ITERATIONS (-4)
#define TOLVANE_FAIRING_FAILED (-5)
#define TOLVANE_FAIRING_UNKNOWN_HANDLE (-6)
#define TOLVANE_FAIRING_CANCELLED (-7)
#define TOLVANE_FAIRING_NOT_BSPLINE (-8)
#define TOLVANE_FAIRING_STORING_FAILED (-10)
TOLVANE_API int fair_surface_advanced(int surface_handle, int algorithm_type, double smoothness_u, double smoothness_v,
                                      double fairness_weight, int max_iterations, int boundary_condition_type,
                                      double convergence_tolerance, double position_tolerance,
                                      int preserve_boundaries, int maintain_tangency);
/* The same with progress and cancel: -7 when the callback stopped it (nothing stored). */
TOLVANE_API int fair_surface_advanced_with_progress(int surface_handle, int algorithm_type, double smoothness_u,
                                                    double smoothness_v, double fairness_weight, int max_iterations,
                                                    int boundary_condition_type, double convergence_tolerance,
                                                    double position_tolerance, int preserve_boundaries,
                                                    int maintain_tangency, tolvane_progress_callback progress,
                                                    void* user);
/* Thin-plate fairing with position tolerance 1.0. */
TOLVANE_API int fair_surface(int surface_handle, double smoothness_u, double smoothness_v,
                             int boundary_condition_type, int max_iterations, double convergence_tolerance);
/* 0 with the thin-plate energy of the net and the improvement and iterations a trial fairing   */
/* (1% of the net's size as tolerance) reaches; -1 for a handle without a B-spline surface.      */
TOLVANE_API int analyze_surface_fairness(int surface_handle, double* fairness_energy, double* estimated_improvement,
                                         int* recommended_iterations);
/* 0 with the figures of the fairing that made the surface; -1 without record. */
TOLVANE_API int get_fairing_result_info(int faired_handle, double* final_energy, double* improvement_ratio,
                                        int* iterations, int* converged);
/* Codes: -1 unknown handle, -2 not a B-spline curve or the faired curve not stored, -4 invalid */
/* parameters, -3 other failure.                                                                */
#define TOLVANE_CURVE_FAIRING_UNKNOWN_HANDLE (-1)
#define TOLVANE_CURVE_FAIRING_NOT_BSPLINE (-2)
#define TOLVANE_CURVE_FAIRING_NOT_STORED (-2)
#define TOLVANE_CURVE_FAIRING_FAILED (-3)
#define TOLVANE_CURVE_FAIRING_BAD_PARAMETERS (-4)
#define TOLVANE_CURVE_FAIRING_CANCELLED (-5)
/* The chosen algorithm's energy, weighted by fairness_weight, is balanced against a membrane    */
/* term (laplacian_weight), a pull of each control point toward the source (auxiliary_weight), a */
/* pull of each polygon edge toward its source vector (length_preservation, <= 0 off), which     */
/* keeps the length, and with remove_inflections the curvature-variation term (weighted as the   */
/* fairness energy), which straightens the turning where it changes direction. Weights are not  */
/* negative. The ends stay unless boundary_condition is 1 (natural) and preserve_endpoints is 0; */
/* boundary_condition 2 or maintain_tangency keeps the end tangents; smoothness sets the step.  */
TOLVANE_API int fair_curve_advanced(int curve_handle, int algorithm, double smoothness, double fairness_weight,
                                    double length_preservation, int max_iterations, int boundary_condition,
                                    double convergence_tolerance, double position_tolerance, int preserve_endpoints,
                                    int maintain_tangency, double laplacian_weight, double auxiliary_weight,
                                    int remove_inflections);
/* The same with progress and cancel: -5 when the callback stopped it (nothing stored). */
TOLVANE_API int fair_curve_advanced_with_progress(int curve_handle, int algorithm, double smoothness,
                                                  double fairness_weight, double length_preservation,
                                                  int max_iterations, int boundary_condition,
                                                  double convergence_tolerance, double position_tolerance,
                                                  int preserve_endpoints, int maintain_tangency,
                                                  double laplacian_weight, double auxiliary_weight,
                                                  int remove_inflections, tolvane_progress_callback progress,
                                                  void* user);
/* Bending fairing with position tolerance 0.001. */
TOLVANE_API int fair_curve(int curve_handle, double smoothness, int max_iterations, int boundary_condition,
                           double convergence_tolerance);
/* fair_curve's weights and tolerances, 100 iterations; each end stays when its endpoint flag is  */
/* set and keeps its tangent too when its tangency flag is set; an end with neither may move.    */
TOLVANE_API int fair_curve_boundary_preserving(int curve_handle, int endpoint_flag_1, int endpoint_flag_2,
                                               int tangency_flag_1, int tangency_flag_2, int algorithm,
                                               double smoothness);
/* Bending fairing as fair_curve with fixed ends, and the control points whose indices are in     */
/* constraints staying where they are. -4 for a missing list or an index outside the polygon.    */
TOLVANE_API int fair_curve_constrained(int curve_handle, const int* constraints, int constraint_count,
                                       double smoothness, int max_iterations);
/* Fairs each curve as fair_curve with the given algorithm; out_handles[k] gets the new handle,  */
/* -1 (unknown handle) or -2 (not a B-spline curve). Returns the number faired, 0 for bad input. */
TOLVANE_API int fair_curves_batch(const int* curve_handles, int count, int algorithm, double smoothness,
                                  int max_iterations, int* out_handles);
/* 1 with the fairing's largest distance from the source, its improvement ratio, 1 - relative    */
/* length change, and the relative fall of the polygon's curvature variation; 0 without record.  */
/* Null outputs are skipped.                                                                      */
TOLVANE_API int get_curve_fairing_quality_metrics(int faired_handle, double* max_deviation,
                                                  double* improvement_ratio, double* length_kept,
                                                  double* curvature_variation_improvement);
/* 1 with the algorithm's name and description cut to the buffers (zero-terminated); 0 for an    */
/* algorithm outside 0 .. 3. A null buffer or size < 1 is skipped.                               */
TOLVANE_API int get_curve_fairing_algorithm_info(int algorithm, char* name_buffer, int name_size,
                                                 char* description_buffer, int description_size);
/* 1 with the measured time in milliseconds of a 50-iteration fairing of the curve by each of the */
/* four algorithms (nothing stored; a null output skips that algorithm); 0 without B-spline curve.*/
TOLVANE_API int benchmark_curve_fairing_algorithms(int curve_handle, double* time_energy, double* time_curvature,
                                                   double* time_laplacian, double* time_hybrid);
/* 1 with the bending energy of the polygon and a trial fairing's improvement and iterations. */
TOLVANE_API int analyze_curve_fairness(int curve_handle, double* current_fairness, double* improvement_potential,
                                       int* recommended_iterations);
/* 1 with the figures of the fairing that made the curve (length_deviation: relative change of  */
/* its arc length); 0 without record.                                                          */
TOLVANE_API int get_curve_fairing_result_info(int faired_handle, double* initial_energy, double* final_energy,
                                              double* improvement_ratio, int* iterations, int* converged,
                                              double* length_deviation);
/* 0 with the largest distance of a faired surface or curve from its source, measured densely. */
TOLVANE_API int get_fairing_deviation(int faired_handle, double* max_deviation);

/* --- Point-cloud reconstruction ------------------------------------------------------------ */
/* A reconstructor is a stored set of settings (ids from 1000); constraint sets have ids from     */
/* 10000. Points are num_points (x, y, z) triples, at least 9, finite. The cloud is parameterised  */
/* on its least-squares plane (in the axes of its smallest bounding box there) and fitted by       */
/* least squares on the control grid asked for (bicubic where the grid allows), lowered only when */
/* it holds more control points than one per 4 points (at least 16) or 2,500; the parameters are  */
/* then corrected to the points' foot points on the fit and the net refitted while that brings    */
/* the surface closer. Strategies: 0 global and 3 constrained smoothing fit the asked grid once,  */
/* 1 adaptive refinement doubles it (up to twice) while the RMS error is above the tolerance, 2   */
/* hierarchical fitting climbs to it from coarser grids and stops at the first within tolerance,  */
/* 4 robust estimation refits without the points it finds to be outliers; the grid used is in    */
/* zevovid_ozidur4_get_metrics. Active constraints are met exactly, or the run is refused when no */
/* net meets them all at once. The surface is stored under a new                                 */
/* surface handle; quality_score is 1 / (1 + (RMS error / tolerance)²) times the share of points  */
/* that are not outliers (1 exact, 0.5 at the tolerance, towards 0 beyond it), fitting_error is   */
/* that RMS error of the points' distances to the surface. Failures return 0                      */
/* (the creators -1) with the reason in get_last_error, and store nothing.                        */

/* quality_level 0 .. 3, strategy 0 .. 4, fitting_tolerance > 0; grids below 3 become 3. The     */
/* quality level and the smoothness weight are checked and kept but do not change the fit.      */
TOLVANE_API int create_zevovid_ozidur4_reconstructor(int quality_level, int strategy, int initial_grid_u,
                                                     int initial_grid_v, double fitting_tolerance,
                                                     double smoothness_weight);
TOLVANE_API int zevovid_ozidur4_update_config(int id, int quality_level, int strategy, double fitting_tolerance,
                                              double smoothness_weight);
/* The surface's form for the reconstructor's next runs: degree_u, degree_v 1 .. 9, or 0 for     */
/* bicubic where the grid has room (the default); parameterization of the points along the axes of */
/* their best plane: 0 uniform (equal steps between distinct coordinates), 1 chord length (the   */
/* plane coordinates, the default), 2 centripetal (steps of the square root of the gaps), 3      */
/* automatic (uniform for fewer than 16 points or a regular grid, chord length otherwise). A run  */
/* whose grid cannot hold the degrees (degree + 1 control points) fails and says so. The axes are */
/* those of the points' smallest box in that plane, u the one nearest the world axis after the   */
/* one the plane faces (x for a plane facing z) and pointing along it, v completing the          */
/* right-handed frame: points over the xy plane have u along +x and v along +y, the axes in which */
/* tangent constraints are written.                                                               */
TOLVANE_API int zevovid_ozidur4_set_surface_form(int id, int degree_u, int degree_v, int parameterization);
/* Measures of the last successful reconstruction: seconds, megabytes of the matrices it held, */
/* the control grid it used and its outliers.                                                  */
TOLVANE_API int zevovid_ozidur4_get_metrics(int id, double* computation_time, double* memory_usage,
                                            int* grid_size_u, int* grid_size_v, int* num_outliers);
TOLVANE_API int delete_zevovid_ozidur4_reconstructor(int id);
/* The constraint arguments are not read (use the constrained form). */
TOLVANE_API int zevovid_ozidur4_reconstruct(int id, double* points, int num_points, double* constraint_points,
                                            int* constraint_types, int num_constraints, int* surface_handle,
                                            double* quality_score, double* fitting_error);
/* Two constraints of one type closer than parameter_tolerance in u and v conflict. */
TOLVANE_API int zevovid_ozidur4_create_constraint_set(double parameter_tolerance);
/* u, v in [0, 1], weight > 0; a refused constraint leaves the set as it was. */
TOLVANE_API int zevovid_ozidur4_add_position_constraint(int set, double x, double y, double z, double u, double v,
                                                        double weight);
/* The surface's u (u_direction != 0) or v derivative at (u, v) equals (tx, ty, tz), not zero; */
/* (x, y, z) is not held (a position constraint at (u, v) holds it).                            */
TOLVANE_API int zevovid_ozidur4_add_tangent_constraint(int set, double x, double y, double z, double u, double v,
                                                       double tx, double ty, double tz, int u_direction,
                                                       double weight);
/* constraint_set <= 0: none. A set that fails validation is refused. With active constraints */
/* the grid asked for is kept, whatever the point count, and grows to hold them (to a / 2 + 3   */
/* per direction for a active constraints, up to 15); constraint_error is their measured      */
/* violation. A fit the constraints swing beyond the points' reach (beyond their box by more   */
/* than its diagonal) is refused, naming how far, as an unconstrained one is.                  */
TOLVANE_API int zevovid_ozidur4_reconstruct_constrained(int id, double* points, int num_points, int constraint_set,
                                                        int* surface_handle, double* quality_score,
                                                        double* fitting_error, double* constraint_error);
/* The same with progress and cancel: 0 with "Reconstruction cancelled" in get_last_error when  */
/* the callback stopped it (nothing stored).                                                      */
TOLVANE_API int zevovid_ozidur4_reconstruct_constrained_with_progress(int id, double* points, int num_points,
                                                                      int constraint_set, int* surface_handle,
                                                                      double* quality_score, double* fitting_error,
                                                                      double* constraint_error,
                                                                      tolvane_progress_callback progress, void* user);
TOLVANE_API int zevovid_ozidur4_validate_constraints(int set, int* is_valid, int* error_count, int* has_conflicts);
TOLVANE_API int zevovid_ozidur4_delete_constraint_set(int set);
/* The constraint-set text file: a header comment, then per constraint "type u v px py pz tx ty */
/* tz weight active" at full precision. Export writes the whole file or nothing. Import refuses  */
/* a file with a malformed line or an unknown type (the line number in get_last_error) and keeps */
/* the set as it was; well-formed but invalid constraints are left out, counted in dropped_count */
/* (may be null) and their lines named in get_last_error.                                        */
TOLVANE_API int zevovid_ozidur4_export_constraint_set(int set, const char* path);
TOLVANE_API int zevovid_ozidur4_import_constraint_set(int set, const char* path, int* dropped_count);

#endif /* TOLVANE_RECONSTRUCTION_H */
