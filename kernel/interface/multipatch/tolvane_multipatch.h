#ifndef TOLVANE_MULTIPATCH_H
#define TOLVANE_MULTIPATCH_H

/*
 * G2 multi-patch surfaces over a network of curves. Included from tolvane.h.
 *
 * create: curve_ids names num_curves curves of the curve storage; points holds each curve's points
 * as x, y, z triples one curve after another (point_counts[i] of them for curve i; its first and
 * last point are the curve's ends); endpoints holds a start and an end node id per curve (the
 * caller's own labels: curve ends with the same id meet there). Every curve must end at the points
 * given for its nodes (within 1e-6 of the size of the curves' box; a refusal names how far it
 * misses and that tolerance), every handle must name a curve, no curve may have a corner inside
 * it (a knot across which its tangent turns by more than 1e-3 rad: the curve and the knot are
 * named, to be split there), every node must join at least two curve ends, and the curves must
 * close faces of 3 to 11 sides (a face of fewer sides is refused). The network's boundary
 * loops, as many as it has (a disc's outline, a band's two rims, a ring's hole), are no faces. Each face becomes one patch, or, where it
 * turns back at a corner (an L, a U, a notch), one patch per convex piece, split by interior curves
 * from its reflex corners to other corners of it; a piece whose patch would fold or leave it (sharp
 * corners, a thin crescent, a wavy side) is cut across again, between its corners or from the
 * middle of its longest side (and where no such cut stays inside, as in a thin crescent's horn,
 * between the middles of its two longest sides); patches meet G2 across shared and interior curves.
 * A network without a G1 surface is refused, naming what is missed: the nodes where no tangent plane
 * holds the curves (a polyhedron's corners of straight edges), two curves that leave a node along
 * each other, in one direction and bending alike (faces folded back onto each other), a face that cannot be
 * traced, or a face whose patch would leave its boundary, fold or not evaluate; where such a face
 * has a notch whose tip stands closer than a thousandth of its size to a side across, the tip's node,
 * that side and the gap are named too. Success means every face is made.
 * The surface number comes from the surface counter. The surface keeps copies of the curves as they
 * are when it is made: later edits of them do not reach it. write_object_record writes its network
 * and read_object_record builds it again; delete_surface deletes it as delete_g2_multi_patch_surface does.
 *
 * info: the number of patches (at least the number of faces) and of faces.
 * evaluate: face is a face id (from 0) and u, v in [0, 1] its patch parameters; a face of k patches
 * gives each its strip of u, patch j taking j / k <= u <= (j + 1) / k as its own u from 0 to 1.
 * tessellate: resolution × resolution vertices and 2 (resolution − 1)² triangles per patch, in patch
 * order, a face's patches one after another (three 0-based vertex indices per triangle). Resolution 1 is refused; 0 or less gives
 * counts of 0 and null arrays. Both arrays belong to the caller, who returns them with
 * free_g2_multi_patch_tessellation (either may be null).
 *
 * Every failure returns -1 with the reason on standard error; the kernel's last error is left
 * alone, and nothing is stored or written through an output pointer.
 */

TOLVANE_API int create_g2_multi_patch_surface(const int* curve_ids, int num_curves, const double* points,
                                              const int* point_counts, const int* endpoints, int* out_surface);
TOLVANE_API int evaluate_g2_multi_patch_surface(int surface, int face, double u, double v, double* out_point);
TOLVANE_API int get_g2_multi_patch_info(int surface, int* out_patches, int* out_faces);
TOLVANE_API int tessellate_g2_multi_patch_surface(int surface, int resolution, double** out_vertices,
                                                  int* out_vertex_count, int** out_triangles,
                                                  int* out_triangle_count);
TOLVANE_API void free_g2_multi_patch_tessellation(double* vertices, int* triangles);
TOLVANE_API int delete_g2_multi_patch_surface(int surface);

#endif /* TOLVANE_MULTIPATCH_H */
