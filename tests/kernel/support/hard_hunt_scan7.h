// HRBF clouds of steep sheets as a laser scanner leaves them: planes, quadrics, waves and a ridge
// (its slope changing sign across a rounded fold) tilted to slopes of 3 to 20, sampled on a grid or
// along scan lines dense along and sparse across (spacings 1:5 to 1:50), one family of lines or two
// crossing at an angle, with holes, ragged ends, a few close pairs and noise, at any size and far
// out, with one or several of the sheet's normals given, some of them turned over. Each keeps its
// clean cloud (the same points on the sheet), the sheet's slope for distances along its normal, and
// how far from the nearest point a place may lie and still be judged (holes and the ragged rim lie
// beyond).
#pragma once

#include "support/hard_fitting.h"
#include "surfaces/bspline_surface.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace tolvane::test_support {

enum class Scan7Sheet { plane, quadric, wave, ridge };
enum class Scan7Layout { grid, lines, crossing };

struct Scan7Case {
  const char* name;
  Scan7Sheet sheet;
  double slope;        // of the tilt (the ridge's flanks) in the sheet's own units
  Scan7Layout layout;
  double across;       // the grid's spacing, or the lines' spacing across, in units of the size
  double ratio;        // the lines' spacing across over along (1 for the grid)
  double crossAngle;   // the second family's turn from the first, radians
  bool holes;          // two round holes
  bool ragged;         // lines' ends cut back at random, the grid's rim thinned
  int pairs;           // points given a partner 4e-4 to 4e-3 of the size away
  double noise;        // of the size, on every height
  int given;           // normals of the sheet given, at places drawn over the middle of the box
  int flipped;         // of them, the first so many turned over
  double size;
  bool farOut;         // shifted a thousand sizes out
  std::uint64_t seed;
};

struct Scan7Cloud {
  std::string name;
  HrbfSheet clean;
  HrbfSheet sheet;
  std::function<std::array<double, 2>(double, double)> slope;  // the sheet's ∂z/∂x, ∂z/∂y at model (x, y)
  double reach = 0.0;  // the farthest, in model units, a judged place lies from the nearest point
};

Scan7Cloud scan7Cloud(const Scan7Case& drawn);

// The largest distance along the sheet's normal (to first order, the height error over the slope's
// length) of the surface from the cloud's sheet, at five points across every knot span of its net
// and at 81 evenly across its domain besides, over the places inside the points' box and within
// `reach` of one of them.
double normalErrorNearThePoints(const orn::geometry::BSplineSurface& surface, const Scan7Cloud& cloud);

}  // namespace tolvane::test_support
