#ifndef TOLVANE_CONSTRUCTION_H
#define TOLVANE_CONSTRUCTION_H

#ifdef __cplusplus
#include <cstddef>
#include <vector>
#endif

/*
 * Surface construction: lofts through section curves, surfaces through curve networks, G2 blend
 * surfaces between surface boundaries, N-sided hole filling, the boundary-constraint records
 * sampled from existing surfaces, and the boundaries and captured constraints of RBF N-sided
 * patches. Included from tolvane.h.
 */

/* --- Lofts -------------------------------------------------------------------------------- */
/* A loft takes its sections in the order given, each at the summed mean distance between        */
/* corresponding points of neighbouring sections (normalised to 1); u runs along the sections, v  */
/* across them from 0 to 1. Circles, arcs and conics are matched as point sets: the loft at a     */
/* section's v runs through the section's points, but not at the curve's own parameter.           */
/* continuity and method are 0 to 2 (method 0 linear across, 1 and 2 smooth); closed non-zero     */
/* joins the last section back to the first (no twist or scale then). Codes: -2 a missing array   */
/* or fewer than 2 curves; -1 a setting out of range, a scale factor <= 0, a NaN, an unknown       */
/* handle or a surface that is not a loft; -4 the sections give no loft.                          */

TOLVANE_API int create_loft_surface(int* curve_handles, int curve_count, int continuity, int method, int closed,
                                    double twist_angle, double scale_factor);
TOLVANE_API int create_loft_surface_c(int* curve_handles, int curve_count, int continuity, int method, int closed,
                                      double twist_angle, double scale_factor);
TOLVANE_API int get_loft_curve_count(int surface_handle);
/* Reads the loft itself; each output only when its pointer is given. */
TOLVANE_API int get_loft_parameters(int surface_handle, int* continuity, int* method, int* closed,
                                    double* twist_angle, double* scale_factor);
TOLVANE_API int set_loft_continuity(int surface_handle, int continuity);
/* Twist and scale change the loft's shape; -4 for a closed loft, whose seam could not close. */
TOLVANE_API int set_loft_twist_angle(int surface_handle, double angle);
TOLVANE_API int set_loft_scale_factor(int surface_handle, double scale);
/* The settings the loft was created with, and its section handles as passed. curve_count is in   */
/* and out: on entry the room of curve_handles (entries), on return the number of handles         */
/* recorded (of which at most the room was written). A loft not made by create_loft_surface      */
/* reports a count of 0 and its own settings.                                                   */
TOLVANE_API int get_loft_surface_parameters(int surface_handle, int* curve_handles, int* curve_count,
                                            int* continuity, int* method, int* closed, double* twist_angle,
                                            double* scale_factor);
/* A new loft of the ruled surface's shape; the ruled surface stays. */
TOLVANE_API int convert_ruled_to_loft(int surface_handle);
/* A path-guided sweep, checked through its loft of section_count placed profiles (10 when below  */
/* 3, at most 1000: -1 above); stored with its sweep record.                                      */
TOLVANE_API int create_sweep_surface_loft(int profile_curve, int path_curve, double twist_angle, double scale_factor,
                                          double banking_angle, int maintain_orientation, int align_to_path,
                                          int section_count);

/* --- Surfaces through curve networks -------------------------------------------------------- */
/* u curve i lies at u = i / (u_count - 1) and v curve j at v = j / (v_count - 1); the surface     */
/* passes through every curve and every meeting point. Codes: -1 a missing array, fewer than 2     */
/* curves in a family, a tolerance <= 0 or NaN, a capacity <= 0, a handle that is no network;     */
/* -3 an unknown or invalid curve; -4 curves that do not meet within the tolerance, or a curve    */
/* that meets the other family out of its order (nothing is stored), or a failure while building. */

TOLVANE_API int create_through_curve_network_surface(int* u_curves, int u_count, int* v_curves, int v_count,
                                                     double tolerance);
/* Each output only when its pointer is given; errors are the distances between the curves at     */
/* their meeting points. */
TOLVANE_API int get_through_curve_network_properties(int surface_handle, int* u_count, int* v_count,
                                                     double* tolerance, double* max_error, double* average_error);
/* The network keeps copies, not handles: up to each capacity, -1 is written for every curve of the */
/* family. Returns u count + v count. */
TOLVANE_API int get_through_curve_network_curves(int surface_handle, int* u_handles, int* v_handles, int u_capacity,
                                                 int v_capacity);
/* The problems found, joined by "; " into the buffer (when given); returns their number. */
TOLVANE_API int validate_through_curve_network(int surface_handle, char* buffer, int buffer_size);
/* Meeting points row by row (u curve by u curve), x, y, z each, at most capacity points (counted   */
/* without writing when points is null); returns the count. */
TOLVANE_API int get_through_curve_network_intersections(int surface_handle, double* points, int capacity);
TOLVANE_API int update_through_curve_network_tolerance(int surface_handle, double tolerance);

/* --- G2 blend surfaces ------------------------------------------------------------------- */
/* A loft through sample_count (>= 2) quintic bridge curves between boundary1 of surface1 and     */
/* boundary2 of surface2 (0 v = v-min, 1 v = v-max, 2 u = u-min, 3 u = u-max), each matching the  */
/* position, first and second cross derivatives of both surfaces, scaled by s = blend length x 0.2 */
/* (x tangent_scale in the second function, whose eighth argument is not read). The bridge curves */
/* stay registered; marker lines and a debug file are made only with debug output on. Every       */
/* failure returns -4 and leaves nothing behind.                                                  */

TOLVANE_API int create_g2_blend_surface(int surface1, int boundary1, int surface2, int boundary2, int sample_count,
                                        double blend_length, int continuity);
TOLVANE_API int create_g2_blend_surface_with_tangent_scale(int surface1, int boundary1, int surface2, int boundary2,
                                                           int sample_count, double blend_length, int continuity,
                                                           double reserved, double tangent_scale);

/* --- N-sided holes ----------------------------------------------------------------------- */
/* The hole's boundary is num_curves (>= 3) curve handles in loop order, each curve read between  */
/* the ends of its own interval. Strategy codes: 1 triangular, 2 quad, 3 mixed; the quality is a  */
/* fixed figure per strategy, not a measurement. The centroid is the centre of the hole's area in  */
/* the loop's plane (through its mean point, across the normal of the area the loop spans: a loop */
/* on a sphere is seen from outside it), or, where that lies outside the hole (a U), the point    */
/* inside farthest from the loop; -4 when the loop does not close or meets itself (touches or     */
/* crosses itself away from its corners: the curves and the point are named). The loop's          */
/* tolerance is 1e-6 of the loop's own size. The centre "optimisation" is one step:               */
/* 0.7 x the initial centre + 0.3 x the mean of the curves' starts. The patch functions store every */
/* patch they report (patch_handles needs room for num_curves entries): triangular, a fan patch    */
/* from each curve to the centre, -4 when the loop does not close (each curve's end within 1e-6 of */
/* the loop's size of the next one's start), meets itself, or the fans would not tile the hole     */
/* once, turned like                                                                              */
/* the loop (a centre outside the hole, or one that does not see the whole loop: the reflex corner */
/* or the inward-bending curve is named); quad-dominant, the loop's Coons patch for 4 curves, and  */
/* otherwise one Coons quad per corner (patch k at the start of curve k): the halves of the two    */
/* curves meeting there (split at the middle of their intervals) and lines from their midpoints to */
/* the centre, so the quads share their edges and cover the hole. -4 when the loop does not close, */
/* meets itself                                                                                   */
/* or a quad would fold (a centre outside the hole, or a hole that turns back at a reflex corner,  */
/* which is named). A failure stores nothing. enforce_g2_continuity tests each patch             */
/* with the next (the last with the first) by the surfaces' G2 test at the tolerance; it sets 1   */
/* when at least 80 % of those pairs pass and never changes the patches.                          */

TOLVANE_API int analyze_nsided_hole_geometry(int* boundary_curve_handles, int num_curves, int* recommended_strategy,
                                             double* quality_estimate);
TOLVANE_API int calculate_nsided_centroid(int* boundary_curve_handles, int num_curves, double* centroid);
TOLVANE_API int validate_nsided_boundary_loop(int* boundary_curve_handles, int num_curves, double tolerance,
                                              int* is_valid, double* max_gap);
TOLVANE_API int optimize_center_point_energy(int* boundary_curve_handles, int num_curves, double* initial_center,
                                             int max_iterations, double* optimized_center);
TOLVANE_API int create_nsided_triangular_patches(int* boundary_curve_handles, int num_curves, double* center_point,
                                                 int continuity_level, int* patch_handles, int* num_patches);
TOLVANE_API int create_nsided_quad_dominant_patches(int* boundary_curve_handles, int num_curves, double* center_point,
                                                    int continuity_level, int* patch_handles, int* num_patches);
TOLVANE_API int enforce_g2_continuity(int* patch_handles, int num_patches, double tolerance, int* continuity_achieved);

/* --- Boundary constraint records ---------------------------------------------------------- */
/* One sampled boundary point; its flags say which fields hold data, the others keep what the    */
/* caller's memory held. Boundaries: 0 u minimum, 1 u maximum, 2 v minimum, 3 v maximum (of the   */
/* surface's own domain), 4 all four one after another. continuity_level 0 position, 1 adds first */
/* derivatives and the normal, 2 adds second derivatives and curvatures. Returns the number of    */
/* records written (at most capacity); -1 a rejected argument, -4 a failure.                       */

#ifdef __cplusplus
/* The record itself belongs to the engines that fill and read it. */
#include "../../foundation/boundary_constraint_record.h"

namespace torvex {

struct Point3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    Point3D() = default;
    Point3D(double px, double py, double pz) : x(px), y(py), z(pz) {}
};

} // namespace torvex

TOLVANE_API int extract_surface_boundary_constraints(int surface_handle, int boundary, int num_samples,
                                                     torvex::BoundaryConstraint* constraints, int capacity,
                                                     int continuity_level);
#endif

/* --- Boundaries of RBF N-sided patches and their captured constraints ---------------------- */
/* validate_cos_boundary_loop: 1 when each curve's end meets the next one's start (the last the   */
/* first) within tolerance, 0 when not, -1 for bad arguments or an unknown handle.               */
/* inspect_cos_curve: 0 for a curve on a surface that evaluates; -1 unknown, -2 not a curve on a  */
/* surface, -3 no domain curve, -4 it does not evaluate, -5 an exception. print_all_cos_curves     */
/* counts those that pass. While capture is on, each RBF patch build replaces the captured         */
/* constraints with its own (normal constraints when it has any, type 1; else its positions, type */
/* 0); switching capture clears them. get_captured_rbf_constraints copies at most capacity of     */
/* them: -1 a null array or capacity < 1, -2 an exception.                                        */
/* extract_rbf_constraints_for_visualization samples the boundary curves themselves               */
/* (min(capacity / num_curves, 10) per curve over each interval) with the surface normal of a     */
/* curve on a surface, or the loop's plane normal, as preview constraints.                        */

#define TOLVANE_COS_UNKNOWN_CURVE (-1)
#define TOLVANE_COS_NOT_ON_SURFACE (-2)
#define TOLVANE_COS_NO_DOMAIN_CURVE (-3)
#define TOLVANE_COS_NOT_EVALUATED (-4)
#define TOLVANE_COS_EXCEPTION (-5)
#define TOLVANE_CAPTURE_EXCEPTION (-2)

TOLVANE_API int validate_cos_boundary_loop(int* cos_curves, int num_cos_curves, double tolerance);
TOLVANE_API int inspect_cos_curve(int curve_handle);
TOLVANE_API int print_all_cos_curves(void);
TOLVANE_API int set_rbf_constraint_visualization_mode(int enable);
TOLVANE_API int get_captured_rbf_constraints(double* points, double* normals, int* types, int capacity, int* count);
TOLVANE_API int extract_rbf_constraints_for_visualization(int* curve_handles, int num_curves, double tolerance,
                                                          int constraint_type, double* points, double* normals,
                                                          int* types, int capacity, int* count);
#ifdef __cplusplus
namespace torvex {
/* What an RBF patch build hands to the capture: its position constraints, and the points that     */
/* carry a normal constraint with those normals (by index). */
struct CapturedConstraints {
    std::vector<Point3D> positions;
    std::vector<Point3D> normalPoints;
    std::vector<Point3D> normals;
};
} // namespace torvex

TOLVANE_API int capture_rbf_constraints_for_visualization(const torvex::CapturedConstraints* constraints);
#endif

#endif /* TOLVANE_CONSTRUCTION_H */
