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
 * argument, a fraction outside [0, 1], a missing output, a sample where a surface has no tangent
 * plane or a measure that is not finite.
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

/* --- Stitching two surface boundaries ------------------------------------------------------- */
/* Boundaries here: 0 at the smallest v (control row P(i, 0)), 1 at the largest v, 2 at the        */
/* smallest u (row P(0, j)), 3 at the largest u; each point of one row is paired with the point of */
/* the other that it faces, the second row read backwards when it runs the other way. Modes name   */
/* the surfaces that move, on every row: 0 the second moves to the first, 1 the first to the       */
/* second, 2 both to the mid line (across the seam the second follows), 3 nothing moves (the seam  */
/* is only checked at the continuity asked). The G0 step makes the boundary rows one curve, points */
/* and weights alike (a rational row is not given to a non-rational surface: -10); G1 (B-spline    */
/* surfaces, either end: 1 with 0 or 1 with 1 alike) then puts the moving surface's first inner    */
/* row on the prolongation of the other surface's legs; G2 then sets its second inner row so the   */
/* normal curvature across the seam agrees, whatever the knot spans across it. The result is then  */
/* measured: the seam densely along its whole length, open by more than the position tolerance:    */
/* -15; each moved surface over its whole domain, neighbouring normals turned apart by more than a */
/* right angle where the surface turns over the seam's tangent plane: -17 (the surface would fold; */
/* a crest that keeps its side is none); at G1 and G2 the angle between the normals                */
/* across the seam, beyond the angular tolerance (angular_tolerance of stitch_surfaces_c, the      */
/* continuity analyser's G1 tolerance for the corrections), and at G2 the jump of the normal       */
/* curvature across it, beyond the angular tolerance times the larger of the two curvatures and    */
/* the seam's inverse length: -16. Codes: -1 an invalid handle, -2 a handle not stored (the        */
/* corrections), -3 continuity outside 0 to 2, a mode outside 0 to 3 or a negative or NaN         */
/* tolerance, -8 not a B-spline surface (G0 also takes NURBS), -9 boundaries not both from 0, 1 or */
/* both from 2, 3, -10 rows that do not pair (other length, degree or knots along the seam, not    */
/* clamped at the seam, too few rows, for G2 a degree below 2 across the seam, a rational row for  */
/* a non-rational surface), -15, -16, -17 as above, -11, -13, -14 an internal failure of the G0,   */
/* G1, G2 step.                                                                                    */
/* Every refusal leaves both surfaces as they were and sets the stitching error text with its      */
/* reason and figure.                                                                              */
#define TOLVANE_STITCH_INVALID_HANDLE (-1)
#define TOLVANE_STITCH_SURFACE_NOT_STORED (-2)
#define TOLVANE_STITCH_BAD_REQUEST (-3)
#define TOLVANE_STITCH_NOT_BSPLINE (-8)
#define TOLVANE_STITCH_BOUNDARIES_NOT_PAIRED (-9)
#define TOLVANE_STITCH_ROWS_DIFFER (-10)
#define TOLVANE_STITCH_G0_FAILED (-11)
#define TOLVANE_STITCH_G1_FAILED (-13)
#define TOLVANE_STITCH_G2_FAILED (-14)
#define TOLVANE_STITCH_SEAM_OPEN (-15)
#define TOLVANE_STITCH_NOT_SMOOTH (-16)
#define TOLVANE_STITCH_FOLDS (-17)

TOLVANE_API int stitch_surfaces_c(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                  int continuity, double position_tolerance, double angular_tolerance);
TOLVANE_API int stitch_surfaces(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                int continuity, double position_tolerance, double angular_tolerance);
TOLVANE_API int stitch_surfaces_correct_g0(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                           double tolerance);
TOLVANE_API int stitch_surfaces_correct_g1(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                           double tolerance);
TOLVANE_API int stitch_surfaces_correct_g2(int surface1, int boundary1, int surface2, int boundary2, int stitch_mode,
                                           double tolerance);

/* The functions below keep their own error text (get_stitching_error_message), set on failure.    */
/* A boundary description is read from a spline surface: the degree and control-point count along  */
/* the boundary and its parameter range. -2 for an unknown handle, a surface without a control net */
/* or a boundary outside 0 to 3. Outputs are written when given. check_boundary_compatibility_c    */
/* and make_boundaries_compatible_c give -2 likewise for either boundary, and -3 for two boundaries */
/* that cannot be unified.                                                                          */
#define TOLVANE_STITCH_BOUNDARY_UNREADABLE (-2)
#define TOLVANE_STITCH_INCOMPATIBLE (-3)
TOLVANE_API int analyze_surface_boundary_c(int surface, int boundary, int* degree, int* num_control_points,
                                           double* param_min, double* param_max);
/* needs_adjustment (when given) is 1 when the two boundaries differ in degree or parameter range. */
TOLVANE_API int check_boundary_compatibility_c(int surface1, int boundary1, int surface2, int boundary2,
                                               int* needs_adjustment);
/* Checks that the two descriptions can be unified; changes no surface. */
TOLVANE_API int make_boundaries_compatible_c(int surface1, int boundary1, int surface2, int boundary2);
/* A G2 blend surface (create_g2_blend_surface_with_tangent_scale, 20 blend curves, blend length 1) */
/* between the boundaries at the given continuity (outside 0 to 2: 0) and tangent scale (> 0).      */
/* The width arguments are not read. -4 when no bridge is made; the handle when bridge_handle given. */
TOLVANE_API int create_bridge_surface_c(int surface1, int boundary1, int surface2, int boundary2, int continuity,
                                        double tangent_scale, int adaptive_width, double custom_width,
                                        int* bridge_handle);
TOLVANE_API int create_bridge_surface(int surface1, int boundary1, int surface2, int boundary2, int continuity,
                                      double tangent_scale, int adaptive_width, double custom_width,
                                      int* bridge_handle);
/* Measured at 50 matching samples: the largest gap, the largest angle between the normals         */
/* (radians) and the largest jump of the normal curvature across the seam; meets_requirements is 1  */
/* when gap <= position_tolerance and angle <= angular_tolerance. -4 when the boundaries cannot be  */
/* measured (unknown handle, boundary outside 0 to 3, a point without tangent plane, NaN tolerance). */
TOLVANE_API int verify_stitching_quality_c(int surface1, int boundary1, int surface2, int boundary2,
                                           double position_tolerance, double angular_tolerance,
                                           double* max_position_gap, double* max_tangent_angle,
                                           double* max_curvature_deviation, int* meets_requirements);
TOLVANE_API int verify_stitching_quality(int surface1, int boundary1, int surface2, int boundary2,
                                         double position_tolerance, double angular_tolerance,
                                         double* max_position_gap, double* max_tangent_angle,
                                         double* max_curvature_deviation, int* meets_requirements);
/* Copies at most size - 1 bytes of the stitching error text, zero-filled and terminated. */
TOLVANE_API void get_stitching_error_message(char* buffer, int size);
/* Re-tessellates the surface at 20 x 20; -1 for an invalid handle, else regenerate_surface_tessellation's code. */
TOLVANE_API int force_surface_update_after_stitching(int surface);

/* --- Edges of surfaces for joining ----------------------------------------------------------- */
/* Edges numbered as by the continuity functions (0 smallest u, 1 largest u, 2 smallest v, 3       */
/* largest v), sampled evenly over the surface's parameter domain. Codes: -2 an argument out of     */
/* range or a missing array, -1 an unknown surface handle, -3 a surface that cannot be sampled.      */
#define TOLVANE_EDGE_UNKNOWN_SURFACE (-1)
#define TOLVANE_EDGE_BAD_ARGUMENT (-2)
#define TOLVANE_EDGE_NOT_SAMPLED (-3)

/* Each array receives 3 x num_samples doubles (num_samples >= 2): points, unit tangents, normals.  */
TOLVANE_API int extract_surface_edge(int surface_handle, int edge_type, int num_samples, double* points,
                                     double* tangents, double* normals);
/* 10 samples per edge, paired in order; 1 when the largest gap <= position_tolerance and the      */
/* largest tangent angle (radians) <= angle_tolerance, else 0. The score is in 0 to 1.              */
TOLVANE_API int analyze_edge_compatibility(int surface1, int surface2, int edge1, int edge2,
                                           double position_tolerance, double angle_tolerance, double* max_gap,
                                           double* max_angle, double* compatibility_score);
/* Every compatible pair of edges of two different surfaces of the list (a handle listed twice is   */
/* one surface, never paired with itself; the second edge run either way, the                      */
/* nearer compatible), best first; at most max_matches (> 0) entries in each array; returns how many. */
TOLVANE_API int find_compatible_edges(int* surface_handles, int num_surfaces, double position_tolerance,
                                      double angle_tolerance, int max_matches, int* surface1_handles,
                                      int* surface2_handles, int* edge1_types, int* edge2_types, double* scores);

/* --- Surface networks and their joining ------------------------------------------------------ */
/* A network lists surfaces (by handle; it keeps them alive) and, once its topology is built, the  */
/* matched pairs of their edges (connections, compatibility score at least minimum_score). Network */
/* ids count from 1000 and are never reused. Surface indices are positions in the network. Codes   */
/* of the registry functions: -2 invalid arguments (or, marking, no such unstitched connection),   */
/* -1 an unknown network id or surface handle, -3 a failed build or an internal error. Optional    */
/* outputs and arrays may be null; counts are limited by the capacities given. has_gaps is 1 when  */
/* the network has a gap (a hole, as below, at the topology's position tolerance), not for free     */
/* edges alone.                                                                                     */
#define TOLVANE_NETWORK_UNKNOWN (-1)
#define TOLVANE_NETWORK_BAD_ARGUMENT (-2)
#define TOLVANE_NETWORK_FAILED (-3)
TOLVANE_API int create_surface_network(int* surface_handles, int num_surfaces, int* network_id);
TOLVANE_API int build_network_topology(int network_id, double position_tolerance, double angle_tolerance,
                                       double minimum_score);
TOLVANE_API int analyze_surface_network(int network_id, int* total_surfaces, int* total_connections,
                                        int* boundary_surfaces, int* isolated_surfaces, double* average_compatibility,
                                        double* min_compatibility, double* max_gap, int* is_manifold, int* has_gaps);
TOLVANE_API int find_network_boundary_edges(int network_id, int max_edges, int* surface_indices, int* edge_types);
TOLVANE_API int get_surface_connections(int network_id, int surface_index, int max_connections,
                                        int* neighbour_indices, int* own_edges, int* neighbour_edges, double* scores,
                                        double* gaps, int* stitched);
TOLVANE_API int mark_connection_stitched(int network_id, int surface1_index, int surface2_index);
TOLVANE_API int destroy_surface_network(int network_id);

/* Stitches and joining. Every output is required (-1 otherwise, and for the gap functions also a */
/* negative capacity, a tolerance or continuity out of range, or no such gap); -3 an unknown       */
/* surface handle or network id; -4 a network whose topology is not built, an edge, continuity or  */
/* tolerance out of range for the stitches, a failed operation or an internal error.               */
#define TOLVANE_JOIN_BAD_ARGUMENT (-1)
#define TOLVANE_JOIN_UNKNOWN (-3)
#define TOLVANE_JOIN_FAILED (-4)
/* A stitch is stored: result_handle is its surface handle; max_deviation is the largest distance  */
/* of the two edges' samples from it, surface_area its integrated area. G0: the ruled surface      */
/* between the two boundary curves; G1: the G2 blend at first order (edges failing the G1          */
/* comparison get a G0 stitch). Continuity 2 uses the blend at second order.                       */
/* A gap is a hole between surfaces: a closed loop of three or more free edges, chained end to end  */
/* within the tolerance, that covers no surface of the network (the outline of a patchwork or of a */
/* lone surface is no gap). fill_gap_with_rbf stores the RBF N-sided patch through the hole's      */
/* edges (continuity 1 and 2 also along the neighbours' normals; curvature is not fitted), trimmed  */
/* to the hole's edges so that it overlaps no neighbour (surface_area is the area inside them):     */
/* max_deviation is the largest distance of the edges' samples from it, and the fill fails (-4,    */
/* nothing stored) when that exceeds the tolerance or, at continuity 1 and 2, the normals turn by  */
/* more than 0.05 rad across the edges. Complete joining fills gaps at the position tolerance.     */
/* fill_gap_with_rbf_measured is the same fill that also writes max_normal_angle: the largest     */
/* angle (radians) between the patch's normal and a neighbour's at the edges' samples (measured   */
/* at every continuity; only continuity 1 and 2 hold it to the 0.05 rad limit).                  */
TOLVANE_API int create_g0_stitch(int surface1, int surface2, int edge1, int edge2, double tolerance,
                                 int* result_handle, double* max_deviation, double* surface_area);
TOLVANE_API int create_g1_stitch(int surface1, int surface2, int edge1, int edge2, double position_tolerance,
                                 double angle_tolerance, int* result_handle, double* max_deviation,
                                 double* surface_area);
TOLVANE_API int stitch_network_connections(int network_id, int continuity, double position_tolerance,
                                           double angular_tolerance, int* stitched_count, double* total_area);
/* The number of gaps written, at most max_gaps; complexity is the number of edges round each.     */
TOLVANE_API int identify_surface_gaps(int network_id, double tolerance, int max_gaps, int* complexities,
                                      double* areas, int* requires_rbf);
TOLVANE_API int fill_gap_with_rbf(int network_id, int gap_index, int continuity, double tolerance,
                                  int* result_handle, double* max_deviation, double* surface_area);
TOLVANE_API int fill_gap_with_rbf_measured(int network_id, int gap_index, int continuity, double tolerance,
                                           int* result_handle, double* max_deviation, double* surface_area,
                                           double* max_normal_angle);
TOLVANE_API int perform_complete_joining(int network_id, int continuity, int enable_gap_filling,
                                         double position_tolerance, double angular_tolerance,
                                         int* connections_stitched, int* gaps_filled, double* total_area);
/* problematic_connections counts connections scoring below 0.5. */
TOLVANE_API int assess_joining_readiness(int network_id, int* is_ready, int* compatible_connections,
                                         int* problematic_connections, int* gaps_requiring_rbf);

#endif
