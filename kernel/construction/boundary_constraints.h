#pragma once

// Sampling of boundary-constraint records along the edges of a surface: where the surface is and
// how it bends there, in the record that crosses the flat interface.

#include "foundation/boundary_constraint_record.h"
#include "surfaces/surface.h"

#include <utility>
#include <vector>

namespace orn::geometry {

// The most samples one extraction takes along a boundary: far denser than any constraint needs,
// and a count past it (2^31, say) would ask for more memory than a machine has.
inline constexpr int kMostBoundarySamples = 1'000'000; // as the refusal text says

// (u, v) of the samples along boundary 0 (u minimum), 1 (u maximum), 2 (v minimum), 3 (v maximum)
// of the domain, in increasing parameter; 4 gives the four one after another, boundary b with
// ⌊samples / 4⌋ samples plus one when b < samples mod 4 (a boundary with one sample gets its
// midpoint). Throws std::invalid_argument "Invalid boundary type. Use 0=U-min, 1=U-max, 2=V-min,
// 3=V-max, 4=All" for any other boundary.
std::vector<std::pair<double, double>> boundarySampleParameters(const ParameterDomain& domain, int boundary,
                                                                int samples);

// Fills the record at (u, v) up to continuity level 0, 1 or 2 and sets its flags; fields beyond
// what the level asks, or what the surface could give, keep their contents.
void sampleBoundaryConstraint(const Surface& surface, double u, double v, int continuityLevel,
                              torvex::BoundaryConstraint& record);

} // namespace orn::geometry
