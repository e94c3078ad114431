// HRBF clouds of classes the other scan generators do not draw, each a grid sheet of
// support/hard_fitting.h with its heights changed and its truth carried along: a sheet stepped
// across a line through its box by 3 to 3,000 millionths of its size (two regions a few
// tolerances to a few thousandths apart); two parallel sheets that far apart, the grid's points
// alternating between them as a checkerboard; and a sheet with every height off by uniform noise
// of 1e-4 of its size and one point ten times that far off. Each keeps the sheet between its two
// heights as `height`, so a fit's error against it reads against half the gap.
#pragma once

#include "support/hard_fitting.h"

#include <cstdint>
#include <string>

namespace tolvane::test_support {

enum class Scan4Cloud { stepped, interleaved, lonePeak };

struct Scan4Sheet {
  std::string name;
  HrbfSheet clean;  // the grid sheet as drawn, every point on it
  HrbfSheet sheet;  // its height the sheet midway between the two the points lie on
  // Half the gap between the two heights the points lie on, or the noise for a lone peak; the
  // lone peak's lift beyond the noise (none for the others).
  double half_gap = 0.0;
  double peak = 0.0;
};

Scan4Sheet scan4Sheet(std::uint64_t seed, Scan4Cloud kind, int n);
std::string scan4CloudName(Scan4Cloud kind);

}  // namespace tolvane::test_support
