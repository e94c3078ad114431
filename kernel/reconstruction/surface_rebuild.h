#pragma once

// Rebuild of a surface as a B-spline surface through the grid refit, to a tolerance or to
// control-point counts, and the measured deviation of a rebuilt surface from its source.

#include "fitting/fit_interfaces.h"
#include "fitting/surface_evaluators.h"
#include "reconstruction/progress_gate.h"
#include "surfaces/bspline_surface.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace orn::geometry {

struct SurfaceRebuildResult {
    std::shared_ptr<BSplineSurface> surface; // null when no surface could be built
    bool toleranceMet = false;
    double maxDeviation = 0.0;  // measured against the source on a dense grid
    double meanDeviation = 0.0;
    double maxNormalAngle = 0.0; // radians, against the source's normals at the check samples
};

// To the position tolerance (tolerances[0]) and the normal-angle tolerance (tolerances[1],
// radians) with degrees `orders`: knots where the error is, at most 40 passes and 1000 control
// points per direction. Both rebuilds report to `gate`, which may stop them (OperationCancelled).
SurfaceRebuildResult rebuildToTolerance(const FitSurfaceInterface& surface, const ParameterBox& box,
                                        const std::array<double, 2>& tolerances, const std::array<int, 2>& orders,
                                        const ProgressGate& gate = {});
// To exactly `counts` control points per direction (more only where the source's breaks force
// them), one fit; the deviation tells how close it came.
SurfaceRebuildResult rebuildToControlPoints(const FitSurfaceInterface& surface, const ParameterBox& box,
                                            const std::array<int, 2>& counts, const std::array<int, 2>& orders,
                                            const ProgressGate& gate = {});

// Largest and mean distance between two surfaces at the same parameters over an n x n grid of
// the box.
std::pair<double, double> measureSurfaceDeviation(const FitSurfaceInterface& source, const Surface& rebuilt,
                                                  const ParameterBox& box, int n);

} // namespace orn::geometry
