#pragma once

// Cubic Bézier pieces of a saddle, placed, for fills whose neighbours' edges are cut from them.

#include "support/fill_measures.h"

namespace tolvane_test {

// The Bézier patch of the saddle z = c (x² - y²) over x running from x0 to x1 with u and y from
// y0 to y1 with v, placed: the placement is a similarity, so the placed net is the placed saddle.
int placedSaddlePiece(const tolvane::test_support::Placement& place, double c, double x0, double x1, double y0,
                      double y1);

} // namespace tolvane_test
