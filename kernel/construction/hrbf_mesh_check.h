#pragma once

// How far a triangle mesh of an HRBF zero set keeps to that zero set and to the cloud it was
// fitted through, and how far the zero set itself keeps to the cloud. The sampled meshes are
// built in a parameter plane (rays along z, or from a centre): where the zero set folds over that
// plane the triangulation bridges between its sheets (a triangle spans the hole of a band) or
// keeps one sheet and leaves the rest of the cloud bare, while every vertex still lies on the zero
// set. Both show only over the whole mesh: at the triangles' middles, and from the cloud's points.

#include "construction/hrbf_interpolator.h"

#include <array>
#include <vector>

namespace orn::geometry {

// How far a fit point may lie from every triangle: a share of the reach of the neighbours its
// normal was estimated from (the distance to its eighth nearest other place of the cloud, copies
// counted once), or, where the cloud holds fewer than eight others or the eighth reaches across
// much of it, a fixed distance.
struct HrbfBareAllowance {
    double reachShare = 0.5;
    double withoutNeighbours = 0.0;
};

// How far the implicit surface, which the mesh keeps to, may miss a fit point (|f| / |grad f|
// there): a share of the same reach, for the regularisation's pull where the function bends hard,
// and a number of times the noise the point's neighbours show, which it smooths; never less than
// a fixed distance, the regularisation's pull at exact points crowded close, which goes with the
// size and not with their reach. Where the cloud gives the point no reach, the fixed distance of
// the bare allowance.
struct HrbfMissAllowance {
    double reachShare = 0.0;
    double noises = 0.0;
    double least = 0.0;
};

struct HrbfMeshFigures {
    // The triangle whose middle stands furthest off the zero set, and how far (|f| / |grad f|).
    int furthestTriangle = -1;
    double middleOff = 0.0;
    // The fit point furthest from every triangle for what it is allowed, how far, that allowance,
    // and the reach it is a share of (0 where the cloud gives the point none).
    int barestPoint = -1;
    double pointOff = 0.0;
    double pointAllowed = 1.0;
    double pointReach = 0.0;
    // The fit point the implicit surface misses furthest for what it is allowed, how far, that
    // allowance, and the reach and noise it is made of (0 where the cloud gives none).
    int missedPoint = -1;
    double pointMiss = 0.0;
    double missAllowed = 1.0;
    double missReach = 0.0;
    double missNoise = 0.0;
};

// The figures of the mesh over the fit points (the constraints from firstFitPoint on).
HrbfMeshFigures measureHrbfMesh(const HRBFInterpolator& hrbf, const std::vector<foundation::Point3D>& vertices,
                                const std::vector<std::array<int, 3>>& triangles,
                                const std::vector<HRBFInterpolator::ConstraintPoint>& constraints, int firstFitPoint,
                                const HrbfBareAllowance& bare, const HrbfMissAllowance& miss);

} // namespace orn::geometry
