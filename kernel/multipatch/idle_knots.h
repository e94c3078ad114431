#pragma once

// A network curve as the surface reads it: without the knots that do not change it. Every reader
// of a curve's end (its derivatives there, their rounding, the spans patches follow) reads the
// polynomial of its end span, whose control points carry the rounding of their place over that
// span's length; a knot put 1e-6 of the first span from its start, which leaves every point where
// it was, multiplied that rounding by 1e12 in the end's curvature.

#include <memory>

namespace orn::geometry {
class Curve;
}

namespace tolvane::g2_system {

// `curve` with every inner knot removed whose removal keeps it within the rounding of its place;
// a copy where it has none or is no spline.
std::shared_ptr<const orn::geometry::Curve> without_idle_knots(const orn::geometry::Curve& curve);

} // namespace tolvane::g2_system
