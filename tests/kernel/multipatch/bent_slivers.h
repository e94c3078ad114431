#pragma once

// Thin triangles bent within a sheet: bananas drawn in the sheet's parameters over a base, their
// three sides bowing the same way, to be carried onto the sheet (see carriedFaces).

#include "support/hard_hunt38.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane_test {

struct SliverDrawing {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces;
    std::vector<tolvane::test_support::SideBow> bows;
    double period = 0.0;
};

// A banana over the base from node a to node b, below it where `side` is positive, above where
// negative: its apex `thin` of the base off the base's middle, the base bowed below by `bend` of
// it (a bow the caller draws), the two other sides bowed the same way so that at their middles
// they stand about half the apex's stand off the base.
void addBanana(SliverDrawing& d, int a, int b, double thin, double bend, double side);

// A lone banana over the base of `length` through `centre` heading `heading` in the parameters,
// the base bowed by `bend` of it.
SliverDrawing loneBanana(const Eigen::Vector2d& centre, double length, double heading, double thin, double bend);

}  // namespace tolvane_test
