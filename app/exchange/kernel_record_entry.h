#pragma once

#include "support/json.h"

#include <array>
#include <optional>
#include <string>

// The defining values of a kernel curve or surface, read from the kernel's own record of it (the
// exact text native documents keep), as a native document entry of the kind the STEP writer
// writes exactly: a line, a circle or an arc, an ellipse, a Bezier, B-spline or NURBS curve; a
// plane, a sphere, a cylinder, a cone, a torus (each with "reference_direction", the kernel's
// angle 0, and its axis), a Bezier, B-spline or NURBS surface, an extrusion or a revolution whose
// swept curve is one of those curves ("profile_curve", a whole entry of its own). Nothing for any
// other kind or record version, whose exchange form is the B-spline one; std::runtime_error for a
// record of those kinds that is cut short or malformed.
std::optional<Json> kernel_record_entry(const std::string& record);

// The object part of a kernel record of a native curve entry (as kernel_record_entry gives them,
// and as the STEP reader makes them: a line, a circle or an arc, an ellipse, a Bezier, B-spline or
// NURBS curve), moved by `shift`; nothing for an entry of another type. To follow a surface's
// kind and values in a record, as a swept surface's curve does.
std::optional<std::string> kernel_curve_body(const Json& entry, const std::array<double, 3>& shift);
