#ifndef TOLVANE_PATCHES_H
#define TOLVANE_PATCHES_H

/*
 * Surfaces filled in from curves: Gordon surfaces through curve networks and Coons patches inside
 * four boundary curves. Included from tolvane.h. Curves are copied when a surface is made, so
 * deleting or editing a curve later leaves the surface as it was.
 */

/* --- Gordon surfaces ------------------------------------------------------------------------ */
/* U curve i lies at v = i / (num_u - 1), V curve j at u = j / (num_v - 1), in the order given;    */
/* each curve is read over its own parameter interval. The parameter arrays must be given (one    */
/* value per curve) and finite; the spacing across each family is even whatever they hold.        */
/* Codes: -1 fewer than 2 curves in a family, a null array or a NaN parameter; -3 a handle that   */
/* names no valid curve; -4 the network gives no surface.                                          */
TOLVANE_API int create_basic_gordon_surface(int num_u_curves, int num_v_curves, int* u_curves, int* v_curves,
                                            double* u_parameters, double* v_parameters);

#endif /* TOLVANE_PATCHES_H */
