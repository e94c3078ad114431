#pragma once

#include "core/json.h"

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

// The native entities of a STEP file. A curve, surface or point becomes an entity when no other
// geometry uses it (a control point, a placement's origin or a trimmed curve's basis is part of
// its user); sets and representations only list geometry and do not count as users. A face uses
// its surface and loops, so a trimmed face never comes in as its whole base surface.
//   CARTESIAN_POINT                          point
//   LINE                                     line from its point along its vector (parameters 0 to 1)
//   CIRCLE, ELLIPSE                          circle, ellipse
//   TRIMMED_CURVE of a LINE, a CIRCLE or an  line between the trims, arc or ellipse between the
//   ELLIPSE                                  trim angles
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
// A surface's swept curve comes in as an entity of its own that the surface names, and the window
// must cover that whole curve. Geometry of other kinds, other windows and unbounded surfaces are
// counted by entity name in `unsupported`; faces, shells and solids as "<name> (faces bounded by
// edge loops)".
struct StepImport {
    Json entities = Json::object(); // the native document's "entities": records keyed by instance id
    std::map<std::string, std::size_t> unsupported;
    std::size_t instances = 0;

    // "3 × CYLINDRICAL_SURFACE, 1 × PLANE (unbounded)"; empty when nothing was left out.
    std::string unsupported_summary() const;
};

// Reads a whole STEP file's text. Throws std::runtime_error naming the line for a file that is no
// exchange structure, a dangling reference, or geometry whose values are malformed (a wrong
// attribute count, knot multiplicities that do not sum to control points + degree + 1, a weight
// that is not positive); then nothing is imported.
StepImport read_step_text(std::string_view text);
