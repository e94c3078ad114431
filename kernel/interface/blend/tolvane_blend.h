#ifndef TOLVANE_BLEND_H
#define TOLVANE_BLEND_H

/*
 * Blends: offset surfaces, surface-surface intersection, contact points of a rolling ball, canal
 * surfaces and rolling-ball blends. Included by tolvane.h.
 *
 * Parameters handed in as fractions (control parameters of variable radii and distances, spine
 * parameters) run over [0, 1] and are mapped onto the surface's or curve's own parameter domain.
 * Lists of control parameters must be strictly increasing. A failed call stores nothing: every
 * object it made on the way is removed again.
 */

/* --- Offset surfaces ----------------------------------------------------------------------- */
/* create_offset_surface fits a B-spline to the exact offset of the surface (each point moved     */
/* along its unit normal du x dv by the signed distance) within 1e-4 of |distance| plus the       */
/* surface's size, over the surface's own parameters; resolution 3 .. 100 samples per direction  */
/* are checked for a normal first. -1 bad distance or resolution, -3 unknown surface, -4 when no  */
/* fit meets the tolerance. create_variable_offset_surface does the same with a distance          */
/* interpolated linearly (every interpolation_type 0 .. 3) between control values at fractions of */
/* the u (direction 0) or v (direction 1) domain, times distance_scale (its sign picks the side); */
/* distances > 0. The procedural and directional offsets keep the exact offset itself (-9 unknown */
/* surface, -8 invalid surface).                                                                   */

TOLVANE_API int create_offset_surface(int surface_handle, double offset_distance, int resolution);
TOLVANE_API int create_variable_offset_surface(int surface_handle, int control_count, const double* parameters,
                                               const double* distances, int interpolation_type,
                                               int parameter_direction, int resolution, double distance_scale);
TOLVANE_API int create_procedural_offset_surface(int surface_handle, double offset_distance);
TOLVANE_API int create_directional_offset_surface(int surface_handle, double offset_distance, double direction_x,
                                                  double direction_y, double direction_z);

/* --- Surface-surface intersection ---------------------------------------------------------- */
/* Every branch of the intersection as a cubic B-spline within tolerance (0 < tolerance <= 1) of  */
/* points that lie on both surfaces within 1e-9; closed branches start and end at one point. The  */
/* first branch's curve handle is returned and the other branches follow under the next curve    */
/* handles, longest first. -1 bad tolerance, -3 unknown surface, -2 no intersection.               */

TOLVANE_API int compute_surface_intersection(int surface_handle_1, int surface_handle_2, double tolerance);

/* --- Contact points of a rolling ball ------------------------------------------------------ */
/* compute_contact_points: a ball of radius 0 < r <= 1000 near the given centre touching both      */
/* surfaces: its contacts (foot points of the centre) and the centre itself, solved so that the   */
/* centre lies at distance r along both surface normals. 0 on success, -1 bad radius or null      */
/* output, -3 unknown surface, -4 no such ball near the centre.                                    */
/* compute_variable_contact_points interpolates the radius at spine fraction t first (written to  */
/* *radius_out even when the solve then fails). Its sixth argument (reserved) is read by nothing.  */
/* solve_variable_spine_contact: one ball with a free centre near the hint (NaN: none); 1          */
/* converged, 0 not, -1 unknown surface, -2 radius <= 0, -3 an exception. Outputs are optional.    */
/* generate_constraint_based_spine: count balls marched from the start centre; the number that    */
/* converged, -1 unknown surface, -2 radius <= 0 or count < 1, -3 an exception.                    */
/* compare_contact_solver_accuracy: 1, with the errors of both solvers at one centre; -1 unknown   */
/* surface, -2 a radius outside (0, 1000], a centre beyond the model size, errors that are not    */
/* finite, or an exception.                                                                        */
#define TOLVANE_SPINE_UNKNOWN_SURFACE (-1)
#define TOLVANE_SPINE_BAD_REQUEST (-2)
#define TOLVANE_SPINE_EXCEPTION (-3)
#define TOLVANE_SPINE_COMPARISON_EXCEPTION (-2)

TOLVANE_API int compute_contact_points(int surface1, int surface2, double radius, double center_x, double center_y,
                                       double center_z, double tangent_x, double tangent_y, double tangent_z,
                                       double* contact1_x, double* contact1_y, double* contact1_z, double* contact2_x,
                                       double* contact2_y, double* contact2_z, double* center_out_x,
                                       double* center_out_y, double* center_out_z);
TOLVANE_API int compute_variable_contact_points(int surface1, int surface2, int control_count,
                                                const double* parameters, const double* radii, int reserved,
                                                double spine_parameter, double center_x, double center_y,
                                                double center_z, double tangent_x, double tangent_y, double tangent_z,
                                                double* contact1_x, double* contact1_y, double* contact1_z,
                                                double* contact2_x, double* contact2_y, double* contact2_z,
                                                double* center_out_x, double* center_out_y, double* center_out_z,
                                                double* radius_out);
TOLVANE_API int solve_variable_spine_contact(int surface1, int surface2, double radius, double hint_x, double hint_y,
                                             double hint_z, double residual_tolerance, int max_iterations,
                                             double* u1, double* v1, double* u2, double* v2, double* center_x,
                                             double* center_y, double* center_z, double* contact1_x,
                                             double* contact1_y, double* contact1_z, double* contact2_x,
                                             double* contact2_y, double* contact2_z, double* residual0,
                                             double* residual1, double* max_residual, double* residual_norm,
                                             int* iterations);
TOLVANE_API int generate_constraint_based_spine(int surface1, int surface2, double radius, double start_x,
                                                double start_y, double start_z, int count, double residual_tolerance,
                                                int max_iterations, double* centers, double* contacts1,
                                                double* contacts2, double* residual_norms, int* converged_flags);
TOLVANE_API int compare_contact_solver_accuracy(int surface1, int surface2, double radius, double center_x,
                                                double center_y, double center_z, double* contact_solver_error,
                                                double* spine_solver_error, double* improvement_ratio,
                                                int* contact_solver_iterations, int* spine_solver_iterations);

/* --- Canal surfaces ------------------------------------------------------------------------ */
/* create_canal_surface: the surface swept by a ball of radius 0 < r <= 1000 rolling along the     */
/* spine between the two surfaces: at curve_resolution (3 .. 1000) spine samples the arc between  */
/* the ball's two contacts, cross_section_resolution (3 .. 100) points each, lofted in spine order.*/
/* create_variable_canal_surface: a tube of radius interpolated linearly along the spine (at      */
/* fractions of its parameter interval) through full rings; the surface handles are not read.     */
/* Both follow any spine (a closed one gives a closed surface) and keep their distance from the   */
/* spine (the ball centres' path) within 5e-7 of the radius, the spine sampled more finely (up to  */
/* 1000 samples) until they do. -1 bad input, -3 unknown handle, -4 construction failed (also a    */
/* canal that cannot keep that distance).                                                          */

TOLVANE_API int create_canal_surface(int spine_curve, int surface1, int surface2, double radius, int curve_resolution,
                                     int cross_section_resolution);
TOLVANE_API int create_variable_canal_surface(int spine_curve, int surface1, int surface2, int control_count,
                                              const double* parameters, const double* radii, int interpolation_type,
                                              int curve_resolution, int cross_section_resolution);

/* --- Rolling-ball blends ------------------------------------------------------------------- */
/* The blend of radius r > 0 between two surfaces: both offset by r to the sides on which a ball   */
/* of that radius touches both inside their domains (of several, the sides the normals point to    */
/* first), their intersection as the spine, the ball's contacts along it, and the canal surface    */
/* through the arcs between the contacts. Resolutions: offset 3 .. 200 (3 .. 100 for the variable  */
/* blend), intersection 5 .. 100, curve 3 .. 1000, cross section 3 .. 100. With                    */
/* cleanup_intermediate 0 the offsets and the spine are stored too (after the blend). -1 bad       */
/* argument, -3 unknown surface, -4 no blend of that radius exists between the surfaces, or (with  */
/* enable_validation) the blend strays from the ball by a thousandth of the radius or more (the    */
/* reason in get_last_error), -8 offsets not valid. canal_method 0 fits the section points, 1      */
/* lofts the section arcs. The manual variant takes the two signed offset distances, and the ball  */
/* radius is their geometric mean. The variable blend takes the radius at fractions of the spine's */
/* length (read along n1 x n2, the normals at the contacts pointing into the ball) between the     */
/* control values by interpolation_type: 0 linear, 1 smooth (eased, flat at each control value), 2 */
/* natural cubic spline, 3 Bezier (through the first and last value only); at curve_resolution     */
/* points the ball of that radius in the plane normal to the spine of the mean radius touches both */
/* surfaces, and the arcs between its contacts are lofted, with more points where needed until the */
/* blend keeps within a thousandth of the radius of the ball at every station, densely measured.   */
/* -4 when no such ball exists somewhere, or the blend cannot keep to its balls (the measured      */
/* figure in the reason); -1 when the law falls to 0 or below (a spline or Bezier can), the        */
/* fraction in the reason.                                                                         */
/* The variable blend with sides takes the ball's side of each surface by hand: 1 along its        */
/* normal, -1 against it (any other value -1); -4 when no ball fits on those sides.                */

TOLVANE_API int create_rolling_ball_blend(int surface1, int surface2, double radius, int offset_resolution,
                                          int intersection_resolution, int curve_resolution,
                                          int cross_section_resolution, int cleanup_intermediate,
                                          int enable_validation);
TOLVANE_API int create_rolling_ball_blend_with_method(int surface1, int surface2, double radius, int canal_method,
                                                      int save_cross_section_curves, int offset_resolution,
                                                      int intersection_resolution, int curve_resolution,
                                                      int cross_section_resolution, int cleanup_intermediate,
                                                      int enable_validation);
TOLVANE_API int create_rolling_ball_blend_manual_directions(int surface1, int surface2, double offset_distance1,
                                                            double offset_distance2, int offset_resolution,
                                                            int intersection_resolution, int curve_resolution,
                                                            int cross_section_resolution, int cleanup_intermediate,
                                                            int enable_validation);
TOLVANE_API int create_variable_rolling_ball_blend(int surface1, int surface2, int point_count,
                                                   const double* parameters, const double* radii,
                                                   int interpolation_type, int offset_resolution,
                                                   int intersection_resolution, int curve_resolution,
                                                   int cross_section_resolution, int cleanup_intermediate,
                                                   int enable_validation);
TOLVANE_API int create_variable_rolling_ball_blend_with_sides(int surface1, int surface2, int side1, int side2,
                                                              int point_count, const double* parameters,
                                                              const double* radii, int interpolation_type,
                                                              int offset_resolution, int intersection_resolution,
                                                              int curve_resolution, int cross_section_resolution,
                                                              int cleanup_intermediate, int enable_validation);

#endif /* TOLVANE_BLEND_H */
