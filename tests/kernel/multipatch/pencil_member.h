#pragma once

// The quadric a lone face of lines is judged against where its curves do not fix one. Four lines
// bounding a skew quad, or two crossing lines and a conic across them, lie on every quadric of a
// pencil (the sheet's and the pair of planes holding the curves two by two), each member a G2
// surface through the curves with the same normals at the corners: the curves alone leave the
// member open, and a face made on any one of them is sound.

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane_test {

// The network judged against the member of the pencil of quadrics through its curves (sampled in
// its own coordinates, the pencil read off their monomials' two least singular vectors) whose
// first-order distances from `points` (in the same coordinates) have the least sum of squares,
// facing as the network's sheet does along the curves on the whole; the network itself where its
// curves fix one quadric.
tolvane::test_support::HuntNetwork onNearestPencilMember(const tolvane::test_support::HuntNetwork& network,
                                                         const std::vector<Eigen::Vector3d>& points);

} // namespace tolvane_test
