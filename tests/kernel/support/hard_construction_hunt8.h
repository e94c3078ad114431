// HRBF clouds of closed-form sheets laid out as the height fit's close-pair rules have not yet met:
// many pairs whose bands of rows and columns overlap or just miss, pairs along the diagonal, a pair
// in every row of the grid, a pair with one partner far off the sheet (a cliff), clusters of three
// to five points, pairs at the box's edges and corners with the partner inside, and scattered clouds
// of 100 to 10,000 points; each with its clean cloud (the same points on the sheet, without noise)
// for what the fit leaves without it. Sheets: the wave 0.1 sin(1.5x) cos(1.2y) + 0.05xy, a quadric, and a
// saddle of slope up to 5, over [-1, 1]² in their own units, at any size and shift.
#pragma once

#include "support/hard_fitting.h"

#include <cstdint>
#include <string>

namespace tolvane::test_support {

enum class HuntSheet { wave, quadric, saddle };

enum class PairLayout {
  none,         // the grid or the scattered cloud alone
  sharedBands,  // pairs in three rows, at random columns: their bands of rows overlap
  bandsApart,   // one pair a row, rows `bandGap` even cells of the fit's net apart
  diagonal,     // pairs evenly along the diagonal, each in its own row and column
  everyRow,     // a pair in every row of the grid, at a random grid point of it
  farPartner,   // pairs whose second point stands a tenth of the size off the sheet
  clusters,     // 3 to 5 points within a pair's distance of one place
  edges,        // a partner inside the box beside each corner and each side's middle
};

struct HuntCloudCase {
  const char* name;
  HuntSheet sheet;
  int columns;        // the grid's columns and rows, or 0 for a scattered cloud
  int scattered;      // the scattered cloud's points
  PairLayout layout;
  int pairs;          // pairs or clusters
  double bandGap;     // for bandsApart, in even cells of the fit's net
  double noise;       // of the size, on every height
  double size;
  bool farOut;        // shifted a thousand sizes out
  std::uint64_t seed;
};

struct HuntCloud {
  std::string name;
  HrbfSheet clean;  // the same points, each on the sheet
  HrbfSheet sheet;  // every point, each off the sheet by up to the noise (the far partners by more)
};

// The even cells along each axis of the fit's net for a cloud of `count` points and constraints:
// the net the HRBF call sizes, less its degree.
int fitCells(int count);

HuntCloud huntCloud(const HuntCloudCase& drawn);

}  // namespace tolvane::test_support
