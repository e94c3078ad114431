#pragma once

#include "support/json.h"
#include "exchange/step_reader.h"
#include "exchange/vec3.h"

#include <array>
#include <functional>
#include <optional>

// Parameter-plane curves of STEP edges on a face's surface: conics made exact rational splines,
// splines evaluated and cut, and the parameter where a curve passes closest to a point in space
// through the face's surface.
namespace step_plane {

using Uv = std::array<double, 2>;
using SurfacePoint = std::function<vec3::Vec(const Uv&)>;

// The point at (u, v) of a face's surface as the reader holds it: a plane
// {"type": "plane", "origin", "x", "y"} or a spline surface record; nothing for another.
std::optional<SurfacePoint> surface_point(const Json& surface);
// The parameter box of a spline surface record; nothing for a plane.
std::optional<std::array<Uv, 2>> surface_domain(const Json& surface);

// The ellipse centre + a cos t x + b sin t y (a circle when a = b) from t0 to t1 (t0 < t1, at
// most a turn apart) as a rational quadratic spline, exactly, over knots running from t0 to t1.
StepPlaneSpline conic_spline(const Uv& centre, const Uv& x, const Uv& y, double a, double b, double t0, double t1);

Uv spline_at(const StepPlaneSpline& spline, double t);
double spline_start(const StepPlaneSpline& spline);
double spline_end(const StepPlaneSpline& spline);
// The part from t0 to t1 (spline_start <= t0 < t1 <= spline_end), exactly.
StepPlaneSpline spline_between(const StepPlaneSpline& spline, double t0, double t1);

// The t in [low, high] where surface(curve(t)) comes closest to p: the best of `samples` even
// steps, narrowed by golden sections around it until the step is a 1e-13 share of the range.
double nearest_parameter(const std::function<Uv(double)>& curve, double low, double high, int samples,
                         const SurfacePoint& surface, const vec3::Vec& p);

} // namespace step_plane
