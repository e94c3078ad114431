#pragma once

// Orders the boundary curves of an N-sided hole picked in any order and orientation: greedy
// nearest-end chaining, each curve's free end meeting the next curve, tried at tolerances that grow
// from one derived from the size of the geometry (t, 5t, 20t, 100t), first for a closed loop and
// then for an open chain.

#include "foundation/point.h"

#include <vector>

namespace orn::geometry {

struct CurveChain {
    std::vector<int> order;    // input indices in loop order
    std::vector<bool> forward; // true: traversed from start to end
};

struct CurveOrdering {
    bool sorted = false; // false: the input order was kept, every curve forward
    bool closed = false; // the chain closes into a loop
    CurveChain chain;
};

// max(0.1, 0.001 x the diagonal of the ends' box).
double adaptiveChainTolerance(const std::vector<foundation::Point3D>& starts,
                              const std::vector<foundation::Point3D>& ends);
// Four curves into a closed loop, from curve 0 forward, then (autoReverse) from curves 1 to 3.
bool sortFourCurveLoop(const std::vector<foundation::Point3D>& starts, const std::vector<foundation::Point3D>& ends,
                       double tolerance, bool autoReverse, CurveChain& chain);
// A chain through every curve starting from curve 0 (autoReverse: from each of the first five,
// and from curve 0 reversed), closed when requireClosed.
bool sortCurveChain(const std::vector<foundation::Point3D>& starts, const std::vector<foundation::Point3D>& ends,
                    double tolerance, bool autoReverse, bool requireClosed, CurveChain& chain);
// The whole search: four-curve loop, closed chain, then (more than 3 curves) an open chain.
CurveOrdering orderBoundaryCurves(const std::vector<foundation::Point3D>& starts,
                                  const std::vector<foundation::Point3D>& ends);

} // namespace orn::geometry
