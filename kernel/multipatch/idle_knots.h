#pragma once

// A network curve as the surface reads it: its ends' polynomials run on through the knots that do
// not change it. Every reader of a curve's end (its derivatives there, their rounding, the spans
// patches follow) reads the polynomial of its end span, whose control points carry the rounding
// of their place over that span's length; a knot put 1e-6 of the first span from its start, which
// leaves every point where it was, multiplied that rounding by 1e12 in the end's curvature and
// bent a saddle grid's patches 0.445 rad off it.

#include <memory>

namespace orn::geometry {
class Curve;
}

namespace tolvane::g2_system {

// `curve` with its inner knots beside either end (within a hundredth of its span) removed from the
// end inwards while their removal keeps it within the rounding of its place, up to the first that
// changes it or where it rests; a copy where none goes or it is no spline. The knots further in,
// and those at rests, are kept: the readers of rests split the curve at them.
std::shared_ptr<const orn::geometry::Curve> without_idle_end_knots(const orn::geometry::Curve& curve);

} // namespace tolvane::g2_system
