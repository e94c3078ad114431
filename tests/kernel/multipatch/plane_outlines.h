#pragma once

// Outlines of flat faces on the plane z = 0 (or parallel to it), added to a hunt network side by
// side, so that tests of faces that touch, overlap or keep apart can lay them where they need.

#include "support/hard_hunt_networks.h"

#include <Eigen/Core>

namespace tolvane_test {

// A w × h rectangle's outline from `corner`, its nodes numbered from `first`.
void addRectangle(tolvane::test_support::HuntNetwork& network, const Eigen::Vector3d& corner, double w, double h,
                  int first);

// A unit circle's outline about `centre` in three arcs, its nodes at `turn` and a third and two
// thirds of a turn on, numbered from `first`.
void addCircle(tolvane::test_support::HuntNetwork& network, const Eigen::Vector3d& centre, double turn, int first);

} // namespace tolvane_test
