#pragma once

// How far a surface fitted to points strays from them: the distance it comes beyond the box of
// the points. A least-squares net that its points hold loosely (a few points for many control
// points, or points that no sheet over their parameters follows) swings far out between them,
// however near it passes the points themselves; such a fit is no surface of the points.

#include "foundation/spline_core.h"

#include <Eigen/Geometry>

#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

struct DataReach {
    double beyond = 0.0;   // the farthest the surface comes beyond the points' box
    double diagonal = 0.0; // the box's diagonal: the farthest a fit of the points may come
    bool within() const { return beyond <= diagonal; }
    // The figures for a refusal: "it comes up to <beyond> beyond the points' box (of diagonal <diagonal>)".
    std::string figures() const;
};

// The knot cells of `surface` that hold one of `parameters`: cell (su, sv), of the spans su along
// u and sv along v, at su · vCount + sv.
std::vector<bool> cellsHolding(const foundation::spline::SurfaceView& surface,
                               const std::vector<std::pair<double, double>>& parameters);

// How far `surface` comes beyond `box` over the knot cells `measured` marks (laid out as
// cellsHolding lays them out; every cell when it is empty). The hull of a cell's control points
// bounds the surface there; only a cell whose bound passes the diagonal is sampled, on a grid of
// its parameters, for the figure a refusal names.
DataReach reachBeyondData(const foundation::spline::SurfaceView& surface, const Eigen::AlignedBox3d& box,
                          const std::vector<bool>& measured = {});

} // namespace orn::geometry
