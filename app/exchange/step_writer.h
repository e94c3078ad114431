#pragma once

#include "support/json.h"

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The STEP file (ISO 10303-21, schema AUTOMOTIVE_DESIGN) of a native document's entities, built
// whole in memory. The geometry hangs under a product with one shape representation whose
// context carries the length unit (millimetre), the angle unit (radian) and the uncertainty, so
// that an AP214 reader transfers it:
//   point            CARTESIAN_POINT
//   line             TRIMMED_CURVE of a LINE, parameters 0 to 1
//   circle           CIRCLE on an AXIS2_PLACEMENT_3D whose reference direction is the start axis
//   arc              TRIMMED_CURVE of such a CIRCLE between its angles (radians)
//   ellipse          TRIMMED_CURVE of an ELLIPSE placed on its major axis, between its angles
//   Bezier, B-spline B_SPLINE_CURVE_WITH_KNOTS with the stored knots as distinct values and
//   and NURBS curves multiplicities; rational ones as complex instances with their weights
//   Bezier, B-spline B_SPLINE_SURFACE_WITH_KNOTS likewise, the net written as u_count lists of
//   and NURBS nets   v_count points
//   plane            RECTANGULAR_TRIMMED_SURFACE of a PLANE over the plane's extent
//   sphere, torus    RECTANGULAR_TRIMMED_SURFACE of a SPHERICAL_SURFACE or TOROIDAL_SURFACE over
//                    its whole domain (bounded, as readers transfer only bounded geometry)
//   cylinder, cone   RECTANGULAR_TRIMMED_SURFACE of a CYLINDRICAL_SURFACE or CONICAL_SURFACE over
//                    one turn (radians) and the height; every placement carries the kernel's frame,
//                    so the file's parameters are the kernel's
//   extrusion        RECTANGULAR_TRIMMED_SURFACE of a SURFACE_OF_LINEAR_EXTRUSION of the profile
//                    curve (written once, shared with the curve's own entity) over the curve's range
//                    and 0 to 1 along a VECTOR of the extrusion's length
//   revolution       RECTANGULAR_TRIMMED_SURFACE of a SURFACE_OF_REVOLUTION of the profile about an
//                    AXIS1_PLACEMENT, between its angles and over the curve's range
//   trimmed surface  (any entity the approximation's `trimmed_face` answers for: trimmed surfaces,
//   snipped halves,  snipped halves, split pieces) an ADVANCED_FACE of its base surface's B-spline
//   split pieces     form, in an OPEN_SHELL of a SHELL_BASED_SURFACE_MODEL beside the geometric set;
//                    each trim loop an EDGE_LOOP of one EDGE_CURVE per curve between VERTEX_POINTs
//                    at the curves' joints, whose SURFACE_CURVE holds the curve as a B-spline in
//                    space and as a PCURVE (its exact B-spline of the base's parameter plane,
//                    rational for an arc); a loop held as a polygon one EDGE_CURVE of degree-1
//                    B-splines likewise for each straight side between its kinks; the outer
//                    loop a FACE_OUTER_BOUND running counter-clockwise in (u, v) and the holes
//                    FACE_BOUNDs running clockwise, so the face lies left of every loop seen from
//                    the side the base's normal points to
//   G2 multi-patch   an OPEN_SHELL of one ADVANCED_FACE for each patch: its B-spline form within
//   surface          the tolerance, bounded by the four sides of its domain
//   other types      their spline form as above when the record holds it whole; otherwise their
//                    B-spline form within a tolerance from `SplineApproximation` (a curve on a
//                    surface as its 3-D curve), its measured deviation told in `approximated`
// An entity that cannot be written (no exact form and no approximation within the tolerance; no
// knots; a degenerate line; malformed values) is left out and named in `skipped`; nothing is
// written with made-up values.
struct ApproximatedSpline {
    Json record; // a bspline_surface, bspline_curve or nurbs_curve document entry
    double deviation = 0.0;
};
// A curve of the base's parameter plane as a B-spline: its knot vector in full, its (u, v)
// control points and their weights (all 1 for a polynomial one).
struct PlaneCurveForm {
    int degree = 1;
    std::vector<double> knots;
    std::vector<std::array<double, 2>> points;
    std::vector<double> weights;
};
// One curve of a trim loop as an edge running with the loop: its exact curve of the parameter
// plane and its image on the base as a clamped B-spline in space (a bspline_curve document entry),
// whose first control point is the vertex where the loop enters the edge and whose last one is
// the next edge's.
struct TrimEdgeForm {
    PlaneCurveForm in_plane;
    Json in_space;
};
// One trim loop, running with the face's material on its left in (u, v): its curves as edges or,
// where the kernel cannot give one of them as a B-spline, a closed polygon of the base's
// parameter plane (first point not repeated) with the base surface's points at its corners; the
// polygon's kinks (`corners`, indices into `uv`) split it into edges, one for each straight side.
struct TrimLoopForm {
    std::vector<TrimEdgeForm> edges;
    std::vector<std::array<double, 2>> uv;
    std::vector<std::array<double, 3>> points;
    std::vector<std::size_t> corners;
};
// A trimmed surface as a face: its base's B-spline form and its loops, the outer one first. The
// base's deviation is the farthest the face written may lie from the surface: the form's own
// deviation and the farthest the loops' edge curves in space stray from the loops on the surface.
struct TrimmedFaceForm {
    ApproximatedSpline base;
    std::vector<TrimLoopForm> loops;
};
// The B-spline form of the document's entity `handle` of `type`; throws EntryError with the
// reason when it has none within the tolerance. `trimmed_face` gives the face of a trimmed
// surface and nothing for an entity that is none; it throws EntryError when the face cannot be
// brought within the tolerance.
// `kernel_entry` gives the entity's defining values as the kernel holds them, a document entry
// of an exact kind (see kernel_record_entry), and nothing for other kinds: they are written in
// place of the document's own fields, which may lack them.
// `patches` gives the B-spline forms of the patches of a G2 multi-patch surface, each within the
// tolerance, and nothing for an entity that is none.
struct SplineApproximation {
    double tolerance = 0.0;
    std::function<std::optional<Json>(int handle)> kernel_entry;
    std::function<std::optional<std::vector<ApproximatedSpline>>(int handle)> patches;
    std::function<ApproximatedSpline(int handle, const std::string& type)> approximate;
    std::function<std::optional<TrimmedFaceForm>(int handle)> trimmed_face;
};

struct StepExport {
    std::string text;
    std::size_t written = 0;
    std::size_t faces = 0; // of `written`, the trimmed surfaces written as faces
    std::size_t instances = 0;
    std::vector<std::string> skipped;
    // One line for each entity written as a B-spline within the tolerance, with its deviation.
    std::vector<std::string> approximated;
};

// Throws std::runtime_error when the document holds no entity map or not one entity could be
// written. `file_name` is the STEP file's base name; `timestamp` goes into the header. Without an
// approximation only exact forms are written.
StepExport write_step_text(const Json& document, const std::string& file_name, const std::string& timestamp,
                           const SplineApproximation& approximation = {});
