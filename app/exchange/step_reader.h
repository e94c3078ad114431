#pragma once

#include "support/json.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The native entities of a STEP file. A curve, surface or point becomes an entity when no other
// geometry uses it (a control point, a placement's origin or a trimmed curve's basis is part of
// its user); sets and representations only list geometry and do not count as users, and a curve
// they list is a shape of its own whatever else uses it. A face uses its surface and loops, so a
// trimmed face never comes in as its whole base surface. Items of a representation that an
// assembly places come in once for each occurrence, where it puts them, named after the product
// placed (StepAssembly); further occurrences under keys past every id of the file.
//   CARTESIAN_POINT                          point
//   LINE                                     line from its point along its vector (parameters 0 to 1)
//   CIRCLE, ELLIPSE                          circle, ellipse
//   TRIMMED_CURVE of a LINE, a CIRCLE or an  line between the trims, arc or ellipse between the
//   ELLIPSE                                  trim angles (a circle when they span a whole turn)
//   TRIMMED_CURVE of a spline curve          that spline cut between the trims (across its end when
//                                            closed), a bspline_curve or a nurbs_curve
//   B_SPLINE_CURVE_WITH_KNOTS, BEZIER_CURVE  bspline_curve or bezier_curve; nurbs_curve when rational
//   B_SPLINE_SURFACE_WITH_KNOTS,             bspline_surface or bezier_surface; nurbs_surface when
//   BEZIER_SURFACE                           rational
//   RECTANGULAR_TRIMMED_SURFACE of a PLANE   plane over the trimmed extent
//   SPHERICAL_SURFACE, TOROIDAL_SURFACE      sphere, torus (also trimmed to their whole domain)
//   RECTANGULAR_TRIMMED_SURFACE of a         cylinder or cone over the window's height, when the
//   CYLINDRICAL_ or CONICAL_SURFACE          window is a whole turn (and the cone reaches its tip)
//   SURFACE_OF_REVOLUTION (trimmed or not)   revolve_surface between the window's angles
//   RECTANGULAR_TRIMMED_SURFACE of a         extrude_surface of the window's length, when the
//   SURFACE_OF_LINEAR_EXTRUSION              window starts at 0
//   RECTANGULAR_TRIMMED_SURFACE of a spline  that spline, when the window is its whole domain
// Lengths and angles are read in the units of the representation that holds them (StepUnitMap)
// and come in as millimetres and radians.
// A surface's swept curve only defines it: the surface's entry holds it ("profile_curve") and the
// kernel's record of the surface; the curve comes in as an entity the surface names only where
// the file lists it on its own. The window must cover that whole curve. Geometry of other kinds,
// other windows and unbounded surfaces are counted by entity name in `unsupported`.
//
// A face bounded by edge loops (ADVANCED_FACE, FACE_SURFACE) on a B-spline surface, a plane, a
// cylinder, a cone, a sphere, a torus, a surface of revolution or of linear extrusion (of a curve
// read here; from their PCURVEs in the surface's own parameters where every edge has one read
// there and the swept curve is a line, a circle or a B-spline (SweptSurface), else from the edges
// in space) is read into `faces`, for the kernel to trim
// (build_step_faces): each loop in the order its edges run, every edge from its start vertex to
// its end vertex along its curve. An edge whose geometry carries a PCURVE on the face's surface
// gives its (u, v) points (a degree-1 PCURVE its corners, another B-spline one samples; of a seam's
// two the one that follows on from its neighbours); on a B-spline surface or a plane its lines,
// circles, ellipses and polylines are read too (conics as exact rational splines), and every
// PCURVE is cut where the edge's vertices lie on it; on the turning surfaces a line is read where
// it shares the parameters of its edge's line, circle or ellipse in space at both vertices. There a loop whose PCURVEs are all curved or
// single segments keeps them as they are, its (u, v) points then only a few a span. Any other
// edge gives points of its 3-D curve followed to a share of its size (a line, a circle, an
// ellipse, a hyperbola, a parabola, a B-spline, a polyline), to be placed on the surface by its closest points,
// on the four turning surfaces by their parameters followed continuously around the loop. There
// a face bounded by two loops around the axis closes across the seam between them, and one loop
// around it closes over the pole or apex on the face's side (place_elementary_face). Shells and
// solids (CLOSED_SHELL, OPEN_SHELL, MANIFOLD_SOLID_BREP, SHELL_BASED_SURFACE_MODEL, ...) come in
// as their faces, each told in `shells`. A face bounded by vertex loops alone is its whole
// surface (a sphere, a torus, a spline surface). A face on another surface, or with an edge or
// loop of another kind, is counted as "<name> of <what>" in `unsupported`; one whose values cannot
// be read is named in `unread_faces`.
// A B-spline of the parameter plane: weights all 1 for a polynomial one.
struct StepPlaneSpline {
    int degree = 1;
    std::vector<double> knots;
    std::vector<std::array<double, 2>> points;
    std::vector<double> weights;
};
struct StepFaceLoop {
    bool outer = false; // a FACE_OUTER_BOUND
    std::vector<std::array<double, 2>> uv;     // from parameter-space curves
    // With `uv`, on a B-spline surface or a plane where every edge's PCURVE is a curved B-spline
    // or a single segment: those PCURVEs exactly, one per edge in the loop's order and direction,
    // `uv` then only 32 points a span of them, enough for the loop's area and extent.
    std::vector<StepPlaneSpline> curves;
    std::vector<std::array<double, 3>> points; // from 3-D curves, when an edge has no PCURVE
    // With `uv`: each edge's start vertex and the index of the (u, v) point it must lie at.
    std::vector<std::pair<std::size_t, std::array<double, 3>>> vertices;
    // How far u and v move from the loop's first (u, v) point once around it: 0 for a loop that
    // closes in the parameter plane, ±2π in u for one that goes around a surface's axis, in v for
    // one that goes around a torus's tube.
    std::array<double, 2> winding{0.0, 0.0};
};
struct StepFace {
    std::int64_t id = 0;
    int line = 0;
    std::string name;
    // The face's surface: a spline surface record (as in `entities`), a plane as
    // {"type": "plane", "origin", "x", "y"} whose (u, v) run along x and y from the origin, or a
    // cylinder, cone, sphere or torus as {"type", "kernel_record"}: the kernel's form of it over
    // the face, its loops' (u, v) already those of that form; a surface of revolution or
    // extrusion likewise, its loops' (u, v) those of its form or its loops in space.
    Json surface;
    std::vector<StepFaceLoop> loops;
    // On a surface of revolution, an extrusion of a closed curve or a spline surface closed in a
    // direction, read from its edges in space, the parameter of the kernel's
    // form that goes around (0 along the curve, 1 the share of the turn; -1 none) and its period;
    // `restart` the form (as `surface` holds it) started that share of its period further round.
    int periodic = -1;
    double period = 1.0;
    std::function<Json(double)> restart;
};
struct StepImport {
    Json entities = Json::object(); // the native document's "entities": records keyed by instance id
    std::map<std::string, std::size_t> unsupported;
    std::size_t instances = 0;
    std::vector<StepFace> faces;
    // "line 12: #5 SPHERICAL_SURFACE: <reason> (in ADVANCED_FACE #347 'ball')" for each face whose
    // values could not be read; the rest of the file comes in without it.
    std::vector<std::string> unread_faces;
    // "MANIFOLD_SOLID_BREP #40 'box': 6 faces", one line for each shell or solid.
    std::vector<std::string> shells;
    // The file's distance uncertainty in millimetres, when it states one.
    std::optional<double> uncertainty;
    // The units the geometry was read in: "lengths in INCH (25.4 mm), angles in radian".
    std::string units;

    // "3 × CYLINDRICAL_SURFACE, 1 × PLANE (unbounded)"; empty when nothing was left out.
    std::string unsupported_summary() const;
};

// Reads a whole STEP file's text. Throws std::runtime_error naming the line for a file that is no
// exchange structure, a dangling reference, or geometry outside faces whose values are malformed
// (a wrong attribute count, knot multiplicities that do not sum to control points + degree + 1, a
// weight that is not positive); then nothing is imported.
StepImport read_step_text(std::string_view text);
