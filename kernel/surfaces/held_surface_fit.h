#pragma once

// A bicubic B-spline surface held to a tolerance of a parametric map that has no exact spline
// form (the image of an offset or a pipe under a stretch). The map is interpolated at the
// Greville points of uniform knots over its own parameters, piece by piece between given breaks
// (the pieces meet in knots of multiplicity 3, continuous but not smooth there, so that a crease
// costs no accuracy; a tear cannot be held), with ever
// more spans until the fit's distance from the map at the same parameters is bounded within the
// tolerance over every cell: the largest gap at the cell's corners, edge middles and centre, plus
// twice how far those gaps stray from their straight interpolation in each direction, the cell
// quartered where that bound is too coarse. The parametric distance bounds the distance between
// the two point sets.

#include "foundation/point.h"
#include "foundation/transform3d.h"
#include "surfaces/surface.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orn::geometry {

class BSplineSurface;

struct HeldSurfaceFit {
    std::unique_ptr<BSplineSurface> surface; // empty when the tolerance was not reached
    double deviation = 0.0;                  // the bound of the surface kept, or of the closest tried
    std::array<int, 2> spans{};              // knot spans of that surface along u and v
};

// map over domain; breaks (ascending, inside the domain) in u and in v.
HeldSurfaceFit fitSurfaceToTolerance(const std::function<foundation::Point3D(double, double)>& map,
                                     const ParameterDomain& domain, const std::array<std::vector<double>, 2>& breaks,
                                     double tolerance);

// The kernel's model tolerance, relative to the size of a part: what a form without an exact
// image is held to.
inline constexpr double kRelativeModelTolerance = 1e-6;

// The image of surface under t as a B-spline at the surface's own parameters, held to the model
// tolerance of the image's size (or to the rounding of its coordinates where that is larger).
// Throws std::invalid_argument naming what, the tolerance and the deviation reached when no fit
// holds it.
std::unique_ptr<BSplineSurface> heldImage(const Surface& surface, const foundation::Transform3D& t,
                                          const std::array<std::vector<double>, 2>& breaks, const std::string& what);

} // namespace orn::geometry
