// Pairs of trimmed regions that are ordinary for a designer and hard for the Booleans that combine
// them: a region and its copy moved by a few position tolerances (their edges run side by side,
// features a few tolerances wide between them), two regions touching at one vertex, and a region
// inside another touching its outer boundary at one point. Each
// region is a star-shaped polygon in the unit parameter square, straight-edged, with or without a
// star-shaped polygonal hole about its centre. Plain data: the test builds the regions and judges
// the Booleans against the polygons (shoelace areas, point-in-polygon membership).
#pragma once

#include "support/hard_input_random.h"

#include <array>
#include <string>
#include <vector>

namespace tolvane::test_support {

using Polygon2 = std::vector<std::array<double, 2>>;

// Counter-clockwise outer polygon and, when not empty, a hole inside it (also counter-clockwise).
struct PolygonRegion {
  Polygon2 outer;
  Polygon2 hole;

  double area() const;
  // Strictly inside the material (inside the outer polygon and outside the hole).
  bool contains(const std::array<double, 2>& p) const;
  // The distance from the point to the nearest edge of either polygon.
  double distanceToBoundary(const std::array<double, 2>& p) const;
  double perimeter() const;
};

enum class RegionContact {
  MovedByTolerances,  // the second is the first moved by 3 to 200 tolerances in any direction
  TouchingAtVertex,   // the second touches the first at one vertex only, each on its own side
  TouchingInside,     // the second lies inside the first, one vertex of it on an edge of the first
};

struct RegionPair {
  std::string name;
  PolygonRegion first;
  PolygonRegion second;
};

// `tolerance` is the regions' position tolerance.
RegionPair hardRegionPair(HardInputRandom& random, RegionContact contact, double tolerance);

}  // namespace tolvane::test_support
