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
 *    (i, j) at (u_i, v_j), the chord-length parameters averaged over the columns and the rows.
 *  - surface engine 1 takes scattered points in any order (their (u, v) come from a projection).
 *  - surface engine 3 places its points by their order, as rows of a square grid, u fastest
 *    (see its section).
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

/* --- Surface engine 3: constrained surface fitting ------------------------------------------ */
/* Engines live under ids from the surface handle counter until cleanup_surface_engine3. Fit     */
/* points are fitted in the order given, as a grid of rows: with N points and s = sqrt(N), point */
/* i sits at ((i mod floor(s)) / (s - 1), floor(i / floor(s)) / (s - 1)); interpolation points   */
/* on a ceil(sqrt(M)) grid (one point at (0.5, 0.5)). Degrees 1 .. 5. Creation returns the id,  */
/* -1 for invalid arguments, -4 on failure; the getters 0 or -1 ("Invalid Surface Engine3 ID").  */
/* The fit runs in create_surface_from_engine3 (a new surface handle per call). `method` is      */
/* checked and kept but does not change the fit: the points' grid order gives their parameters. */

TOLVANE_API int create_surface_engine3(const double* points, int count, int method);
TOLVANE_API int create_surface_engine3_with_degrees(const double* points, int count, int u_degree, int v_degree,
                                                    int method);
TOLVANE_API int create_surface_engine3_with_constraints(const double* fit_points, int fit_count,
                                                        const double* interp_points, int interp_count, int u_degree,
                                                        int v_degree, int method);
TOLVANE_API int create_surface_engine3_with_control_counts(const double* fit_points, int fit_count,
                                                           const double* interp_points, int interp_count, int u_degree,
                                                           int v_degree, int u_control_points, int v_control_points,
                                                           int method);
TOLVANE_API int create_surface_engine3_with_knots(const double* points, int count, const double* u_knots,
                                                  int u_knot_count, const double* v_knots, int v_knot_count,
                                                  int u_degree, int v_degree, int method);
TOLVANE_API int get_surface_engine3_point_count(int id);
TOLVANE_API int is_surface_engine3_valid(int id);
/* Characters copied; with a null buffer or size <= 0 the message length. */
TOLVANE_API int get_surface_engine3_validation_message(int id, char* buffer, int size);
TOLVANE_API int get_surface_engine3_degrees(int id, int* u_degree, int* v_degree);
TOLVANE_API int get_surface_engine3_control_point_counts(int id, int* u_count, int* v_count);
TOLVANE_API int get_surface_engine3_u_knots(int id, double* buffer, int capacity);
TOLVANE_API int get_surface_engine3_v_knots(int id, double* buffer, int capacity);
TOLVANE_API int get_surface_engine3_max_deviation(int id, double* value);
TOLVANE_API int get_surface_engine3_rms_deviation(int id, double* value);
TOLVANE_API int get_surface_engine3_condition_number(int id, double* value);
TOLVANE_API int evaluate_surface_engine3(int id, double u, double v, double* point);
TOLVANE_API int evaluate_surface_engine3_normal(int id, double u, double v, double* normal);
TOLVANE_API int create_surface_from_engine3(int id);
TOLVANE_API int cleanup_surface_engine3(int id);

/* G1 records: 12 doubles each: position x, y, z; u; v; tangent along u x, y, z; tangent along v */
/* x, y, z; weight. A G1 constraint prescribes the surface's point and partial derivatives at    */
/* (u, v) (not only their directions). create_surface_engine3_with_g1_constraints fits at once:  */
/* -1 fit points, -2 G1 records (an invalid record is refused, not dropped), -3 degrees or counts, */
/* -4 failed fit, -5 an exception. The other G1 functions return 1 or 0 (count: the count or -1). */
#define TOLVANE_G1_FIT_BAD_POINTS (-1)
#define TOLVANE_G1_FIT_BAD_RECORDS (-2)
#define TOLVANE_G1_FIT_BAD_SHAPE (-3)
#define TOLVANE_G1_FIT_FAILED (-4)
#define TOLVANE_G1_FIT_EXCEPTION (-5)
/* surface_engine3_validate_g1_constraints measures the fitted surface: the largest angle        */
/* (degrees) between a measured and a prescribed tangent, and the percentage of constraints      */
/* within 0.01 degrees and on their positions (to rounding); 1 only when all are met.             */
/* surface_engine3_extract_boundary_g1_constraints writes sample_count G1 records of the fitted  */
/* surface along boundary 0 (u = 0), 1 (u = 1), 2 (v = 0) or 3 (v = 1) into output (capacity in  */
/* records) and returns their number, or -1.                                                     */

TOLVANE_API int create_surface_engine3_with_g1_constraints(const double* fit_points, int fit_count,
                                                           const double* g1_records, int g1_count, int u_degree,
                                                           int v_degree, int method, int u_control_points,
                                                           int v_control_points);
TOLVANE_API int surface_engine3_add_g1_tangent_constraint(int id, const double* position, const double* tangent_u,
                                                          const double* tangent_v, double u, double v, double weight);
TOLVANE_API int surface_engine3_add_g1_normal_constraint(int id, const double* position, const double* normal,
                                                         double u, double v, double weight);
TOLVANE_API int surface_engine3_validate_g1_constraints(int id, double* max_tangent_angle_error,
                                                        double* constraint_satisfaction_rate);
TOLVANE_API int surface_engine3_get_g1_constraint_count(int id);
TOLVANE_API int surface_engine3_apply_g1_constraints(int id);
TOLVANE_API int surface_engine3_extract_boundary_g1_constraints(int id, int boundary, int sample_count, double* output,
                                                                int capacity);

/* --- Surface engine 2: interpolation of a point grid ---------------------------------------- */
/* Engines under ids from 50000, never reused. Creation: -1 null or non-finite points, -2 grid  */
/* dimensions, -3 degrees, -4 point count not rows x cols, -100 caught exception. Queries: 0 or  */
/* 1, -1 unknown id, -2 null output. test_surface_engine2_fitting initializes and interpolates as */
/* needed and stores the surface: its handle, or -1 unknown id, -2 grid refused, -3              */
/* interpolation failed, -4 no surface.                                                          */
#define TOLVANE_ENGINE2_BAD_GRID (-2)
#define TOLVANE_ENGINE2_BAD_DEGREES (-3)
#define TOLVANE_ENGINE2_COUNT_MISMATCH (-4)
#define TOLVANE_ENGINE2_NULL_OUTPUT (-2)
#define TOLVANE_ENGINE2_GRID_REFUSED (-2)
#define TOLVANE_ENGINE2_NOT_INTERPOLATED (-3)
#define TOLVANE_ENGINE2_NO_SURFACE (-4)

TOLVANE_API int create_surface_engine2_with_grid(const double* points, int rows, int cols, int degree_u, int degree_v);
TOLVANE_API int create_surface_engine2(const double* points, int point_count, int rows, int cols, int degree_u,
                                       int degree_v);
TOLVANE_API int is_surface_engine2_valid(int id);
/* Valid until the next call. */
TOLVANE_API const char* get_surface_engine2_validation_message_simple(int id);
TOLVANE_API int surface_engine2_has_surface(int id);
TOLVANE_API int get_surface_engine2_grid_dimensions(int id, int* rows, int* cols);
TOLVANE_API int get_surface_engine2_degrees(int id, int* degree_u, int* degree_v);
TOLVANE_API int initialize_surface_engine2(int id);
TOLVANE_API int create_surface_engine2_interpolated_surface(int id);
TOLVANE_API int test_surface_engine2_fitting(int id);
TOLVANE_API int cleanup_surface_engine2(int id);
TOLVANE_API void destroy_surface_engine2(int id);

/* --- Surface engine 1: scattered points through a planar projection ------------------------ */
/* Engines under ids from the surface handle counter (registered even when their set-up failed: */
/* check is_surface_engine1_valid). Creation: -1 for fewer than 4 points, non-finite values or   */
/* degrees outside 1 .. 22, -3 on a caught exception. Single-value queries: -1 unknown id, -2    */
/* exception; pair queries and actions: 1 or 0. Fits use the least-squares plane projection;     */
/* test_surface_engine1_fitting stores the fitted surface and returns its handle (-1 failure, -2 */
/* an exception).                                                                                */
/* Asked control counts and degrees are kept while the points determine them (one point per     */
/* control point at least, a degree below the count); what is lowered is said in the validation  */
/* message.                                                                                        */
#define TOLVANE_ENGINE1_EXCEPTION (-2)
/* register_surface_engine1_in_main_system stores a copy of the engine's fitted surface as it    */
/* stands (no new fit) and returns its handle: -1 unknown id, -2 nothing fitted yet, -3 an        */
/* exception.                                                                                     */
#define TOLVANE_ENGINE1_NOT_FITTED (-2)
#define TOLVANE_ENGINE1_REGISTRATION_EXCEPTION (-3)

TOLVANE_API int create_surface_engine1(const double* points, int count);
TOLVANE_API int create_surface_engine1_with_degrees(const double* points, int count, int degree_u, int degree_v);
TOLVANE_API int create_surface_engine1_with_advanced_options(const double* points, int count, int degree_u,
                                                             int degree_v, int condition_analysis,
                                                             int force_regularization);
TOLVANE_API int create_surface_engine1_with_control_points(const double* points, int count, int degree_u,
                                                           int degree_v, int control_u, int control_v);
/* fitting_mode 0 FAST, 1 SMART, 2 EXPERT; any other value SMART. */
TOLVANE_API int create_surface_engine1_with_fitting_mode(const double* points, int count, int degree_u, int degree_v,
                                                         int control_u, int control_v, int fitting_mode);
/* parameterization 0 least-squares plane, 1 uniform, other values automatic. */
TOLVANE_API int create_surface_engine1_with_expert_options(const double* points, int count, int degree_u, int degree_v,
                                                           int control_u, int control_v, int parameterization,
                                                           int condition_analysis, int force_regularization,
                                                           double regularization_lambda, int adaptive_parameterization,
                                                           int shape_analysis, int boundary_analysis,
                                                           double fitting_tolerance, double condition_threshold);
/* Chooses its own control counts and knots: from one patch, the knot intervals whose points lie */
/* farther than `tolerance` (positive, finite) from the fit are halved until every point lies     */
/* within it, an interval only while it holds points enough for the control points its cut adds. */
/* It fails, naming the net it holds and its largest deviation, when the points determine no finer */
/* net where it deviates, or when finer nets gain no more than fitting the points' scatter would.  */
TOLVANE_API int create_surface_engine1_to_tolerance(const double* points, int count, int degree_u, int degree_v,
                                                    double tolerance);
TOLVANE_API int get_surface_engine1_point_count(int id);
TOLVANE_API int is_surface_engine1_valid(int id);
TOLVANE_API int get_surface_engine1_validation_message(int id, char* buffer, int size);
/* Valid until the next call; null for an unknown id. */
TOLVANE_API const char* get_surface_engine1_validation_message_simple(int id);
TOLVANE_API int get_surface_engine1_grid_dimensions(int id, int* u, int* v);
TOLVANE_API int get_surface_engine1_degrees(int id, int* u, int* v);
TOLVANE_API int get_surface_engine1_control_point_counts(int id, int* u, int* v);
TOLVANE_API int get_surface_engine1_degree_u(int id);
TOLVANE_API int get_surface_engine1_degree_v(int id);
TOLVANE_API int get_surface_engine1_control_count_u(int id);
TOLVANE_API int get_surface_engine1_control_count_v(int id);
/* The (u, v) of each input point, in input order; the number copied. */
TOLVANE_API int get_surface_engine1_u_parameters(int id, double* buffer, int capacity);
TOLVANE_API int get_surface_engine1_v_parameters(int id, double* buffer, int capacity);
TOLVANE_API int surface_engine1_has_surface(int id);
TOLVANE_API int evaluate_surface_engine1(int id, double u, double v, double* out);
TOLVANE_API int initialize_surface_engine1(int id);
/* Quality (0 .. 1) of the least-squares plane projection; -2.0 invalid, -1.0 unknown id. */
TOLVANE_API double test_surface_engine1_parameterization(int id);
TOLVANE_API int test_surface_engine1_fitting(int id);
TOLVANE_API int register_surface_engine1_in_main_system(int id);
TOLVANE_API int cleanup_surface_engine1(int id);
TOLVANE_API void destroy_surface_engine1(int id);

/* --- Holding a surface against a neighbour's boundary ---------------------------------------- */
/* The edit surface is held against boundary constraint records sampled from the constraint     */
/* surface (extract_surface_boundary_constraints). Surface kinds: 0 Coons patch, 1 Gordon        */
/* surface, 2 N-sided patch, 3 B-spline surface. Tolerances: position 0.01, tangent-plane angle  */
/* 1 degree, normal curvature across the boundary 0.01.                                          */
/* generate_constraint_mask: the control points of the surface's real B-spline net that the kind */
/* may move, as codes i * (v control count) + j (i along u, j along v) with a weight each: Coons  */
/* and N-sided every point off the boundary (0.8, 0.6), Gordon the two rings next to the boundary */
/* (0.3), B-spline every point (0.9). Number written (at most capacity), or -1 (unknown handle, a */
/* surface without a control net, an unknown kind, null arrays, capacity below 1).               */
/* apply_surface_g1g2_constraints (level 1 G1, 2 G1 and G2): the records must lie on one boundary */
/* of the edit surface, a non-rational B-spline; G1 moves the masked points of the control row   */
/* next to that boundary (the boundary row stays) by the least change that puts the cross-       */
/* boundary derivative into the neighbour's tangent plane at every record; G2 then moves the next */
/* row so that the normal curvature across the boundary matches. When the records lie on a       */
/* boundary of the constraint surface, 200 records of it along the stretch they span join them,  */
/* so the constraints hold along the whole stretch and not only at the records given. 1 when     */
/* every record is within tolerance afterwards (or was before); 0 with a last-error text         */
/* otherwise, the surface as it was.                                                              */
/* validate_constraint_satisfaction: samples 200 records from every boundary of the constraint   */
/* surface, keeps the boundary that lies nearest the edit surface and measures there (at the     */
/* edit surface's closest points) the largest position gap, tangent-plane angle (degrees) and    */
/* curvature gap, and the percentage of records within tolerance. 1, or 0 for unknown handles,   */
/* null outputs or a level outside 0 .. 2.                                                        */
/* apply_complete_surface_constraints: extraction (samples records of the boundary asked, 0 .. 4), */
/* application, then validation of that same boundary; 1 when the application succeeded.         */

#ifdef __cplusplus
TOLVANE_API int generate_constraint_mask(int surface_handle, int surface_type, int* mask, int capacity,
                                         double* weights);
TOLVANE_API int apply_surface_g1g2_constraints(int edit_surface, int constraint_surface,
                                               torvex::BoundaryConstraint* constraints, int count, int level,
                                               int surface_type);
TOLVANE_API int validate_constraint_satisfaction(int edit_surface, int constraint_surface, int level,
                                                 double* max_position_error, double* max_tangent_error,
                                                 double* max_curvature_error, double* satisfaction_percentage);
TOLVANE_API int apply_complete_surface_constraints(int edit_surface, int constraint_surface, int boundary, int level,
                                                   int surface_type, int samples);
#endif

/* --- Hermite end conditions ------------------------------------------------------------------ */
/* A new curve from a stored B-spline curve whose start (which_end 0), end (1) or both ends (2)  */
/* take the given tangent (continuity 1) and also second derivative (continuity 2); null vectors */
/* are zero. scale >= 0 resizes non-zero tangents to scale × the end-to-end chord of the control */
/* points (second derivatives to a tenth of that); scale < 0 uses them as given. The curve gets  */
/* more control points or a higher degree first when it needs them. New curve handle, or -1      */
/* unknown handle, -2 not a B-spline curve, -3 continuity, -4 which_end, -5 non-finite values,   */
/* -100 failure; the source curve is never changed.                                              */
#define TOLVANE_HERMITE_ENDS_UNKNOWN_CURVE (-1)
#define TOLVANE_HERMITE_ENDS_NOT_BSPLINE (-2)
#define TOLVANE_HERMITE_ENDS_BAD_CONTINUITY (-3)
#define TOLVANE_HERMITE_ENDS_BAD_END (-4)
#define TOLVANE_HERMITE_ENDS_NOT_FINITE (-5)

TOLVANE_API int modify_curve_with_hermite_constraints(int curve_handle, int which_end, int continuity,
                                                      const double* start_tangent, const double* start_curvature,
                                                      const double* end_tangent, const double* end_curvature,
                                                      double scale);

#endif /* TOLVANE_FITTING_H */
