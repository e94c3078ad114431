#pragma once

// How far a triangle mesh of an HRBF zero set keeps to that zero set and to the cloud it was
// fitted through. The sampled meshes are built in a parameter plane (rays along z, or from a
// centre): where the zero set folds over that plane the triangulation bridges between its sheets
// (a triangle spans the hole of a band) or keeps one sheet and leaves the rest of the cloud bare,
// while every vertex still lies on the zero set. Both show only over the whole mesh: at the
// triangles' middles, and from the cloud's points.

#include "construction/hrbf_interpolator.h"

#include <array>
#include <vector>

namespace orn::geometry {

struct HrbfMeshFigures {
    // The triangle whose middle stands furthest off the zero set, and how far (|f| / |grad f|).
    int furthestTriangle = -1;
    double middleOff = 0.0;
    // The fit point furthest from every triangle for the reach of its neighbours, how far, and
    // that reach (the distance to the eighth nearest fit point).
    int barestPoint = -1;
    double pointOff = 0.0;
    double pointReach = 1.0;
};

// The figures of the mesh over the fit points (the constraints from firstFitPoint on).
HrbfMeshFigures measureHrbfMesh(const HRBFInterpolator& hrbf, const std::vector<foundation::Point3D>& vertices,
                                const std::vector<std::array<int, 3>>& triangles,
                                const std::vector<HRBFInterpolator::ConstraintPoint>& constraints, int firstFitPoint);

} // namespace orn::geometry
