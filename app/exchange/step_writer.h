#pragma once

#include "core/json.h"

#include <cstddef>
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
// An entity that cannot be written exactly (another type, no knots, a degenerate line, malformed
// values) is left out and named in `skipped`; nothing is written with made-up values.
struct StepExport {
    std::string text;
    std::size_t written = 0;
    std::size_t instances = 0;
    std::vector<std::string> skipped;
};

// Throws std::runtime_error when the document holds no entity map or not one entity could be
// written. `file_name` is the STEP file's base name; `timestamp` goes into the header.
StepExport write_step_text(const Json& document, const std::string& file_name, const std::string& timestamp);
