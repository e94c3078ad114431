// The check that a plate over a frame on a placed sheet covers the frame's plan once, facing the
// sheet's way.
#pragma once

#include "support/curved_sheets.h"
#include "support/fill_measures.h"

#include <Eigen/Core>

#include <vector>

namespace tolvane::test_support {

// How far a plate over `sides` strays, read at 41 × 41 points of its parameters: from the sheet,
// and from the Coons patch of its sides at the same parameters.
struct PlateStray {
    double off_sheet;
    double from_coons;
};
PlateStray plateStray(const orn::geometry::Surface& plate, const std::vector<int>& sides, const Sheet& sheet);

// Every cell of the plate facing the sheet's way (either way round) within `facing` degrees, none
// turned, none outside the outline in the sheet's plan by more than `spill`, the outline's area
// covered once to `areaShare` of it (the cells' corners cut inside a curved outline's sides).
void expectCoversThePlanOnce(const Sheet& sheet, int plate, const std::vector<Eigen::Vector2d>& outline, double facing,
                             double spill, double areaShare = 1e-3);

}  // namespace tolvane::test_support
