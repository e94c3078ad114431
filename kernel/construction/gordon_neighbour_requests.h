#pragma once

// Samples of a neighbouring surface along an edge it shares with a Gordon surface, turned into
// the Gordon surface's boundary requests. Each sample must lie on a boundary of the network
// surface, within a millionth of the network's diameter (the boundary and its parameter are found
// by the nearest point). It stands at a corner, read on the other boundary there too, where it
// lies no farther off that one than off its nearest by a millionth of its nearest boundary's own
// size; a record at a corner joins the boundary that the records on a single boundary use most.
// By level:
//  - 0: positions only; the network already passes through them.
//  - 1: also the tangent plane: a sample with a normal must agree with the network's normal there
//    within kTangentPlaneTolerance (a Gordon surface keeps the tangent planes its curves give, so
//    a disagreeing sample is refused, not met).
//  - 2: also the curvature: samples with second derivatives give the neighbour's normal curvature
//    in the direction of the network's cross-boundary derivative; per boundary these become one
//    G2 request whose target follows the samples along the boundary (linearly between them), of
//    the given weight (1 meets it, less moves part way); the request allows the chord error of
//    that linear reading, estimated from the samples' second differences, so samples of a sheet
//    the network's crossing curves already follow are met.

#include "construction/advanced_gordon_surface.h"

#include <optional>
#include <string>
#include <vector>

namespace orn::geometry {

struct NeighbourSample {
    Point3D position;
    std::optional<std::array<Vector3D, 3>> frame;  // Su, Sv and the unit normal
    std::optional<std::array<Vector3D, 3>> second; // Suu, Svv, Suv
};

// Adds the requests to the surface; an empty text on success, else the reason (the surface then
// holds no new request).
std::string applyNeighbourSamples(AdvancedGordonSurface& surface, const std::vector<NeighbourSample>& samples,
                                  int level, double weight);

} // namespace orn::geometry
