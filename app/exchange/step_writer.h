#pragma once

#include "core/json.h"

#include <cstddef>
#include <functional>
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
//   sphere, torus    SPHERICAL_SURFACE, TOROIDAL_SURFACE (whole) on an AXIS2_PLACEMENT_3D
//   cylinder, cone   RECTANGULAR_TRIMMED_SURFACE of a CYLINDRICAL_SURFACE or CONICAL_SURFACE over
//                    one turn (radians) and the height; every placement carries the kernel's frame,
//                    so the file's parameters are the kernel's
//   extrusion        RECTANGULAR_TRIMMED_SURFACE of a SURFACE_OF_LINEAR_EXTRUSION of the profile
//                    curve (written once, shared with the curve's own entity) over the curve's range
//                    and 0 to 1 along a VECTOR of the extrusion's length
//   revolution       RECTANGULAR_TRIMMED_SURFACE of a SURFACE_OF_REVOLUTION of the profile about an
//                    AXIS1_PLACEMENT, between its angles and over the curve's range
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
// The B-spline form of the document's entity `handle` of `type`; throws EntryError with the
// reason when it has none within the tolerance.
struct SplineApproximation {
    double tolerance = 0.0;
    std::function<ApproximatedSpline(int handle, const std::string& type)> approximate;
};

struct StepExport {
    std::string text;
    std::size_t written = 0;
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
