#pragma once

// Holding one surface (the edit surface) against the boundary of a neighbouring surface (the
// constraint surface), described by boundary constraint records sampled from the neighbour.
//
// Measured at each record, at the edit surface's closest point: the position gap, the angle
// between the two tangent planes (G1) and the difference of the normal curvatures across the
// boundary (G2: the direction in the common tangent plane perpendicular to the boundary).
// Applied on a B-spline edit surface: the records must lie on one of its boundaries; G1 moves the
// control row next to that boundary (the boundary row stays) by the least change that makes the
// cross-boundary derivative lie in the neighbour's tangent plane at every record; G2 then moves
// the following row so that the normal curvature across the boundary matches the neighbour's.
// Only the points of the mask move, each scaled by its weight.

#include "foundation/boundary_constraint_record.h"
#include "surfaces/bspline_surface.h"

#include <optional>
#include <string>
#include <vector>

namespace orn::geometry::boundary_fit {

inline constexpr double kPositionTolerance = 0.01;
inline constexpr double kAngleToleranceDegrees = 1.0;
inline constexpr double kCurvatureTolerance = 0.01;

// A control point (i along u, j along v) that may move, and how readily.
struct MaskEntry {
    int i = 0;
    int j = 0;
    double weight = 0.0;
};

// The movable points of a uCount × vCount net by surface kind, u index outer: 0 Coons patch (every
// point off the boundary, 0.8), 1 Gordon surface (the two rings next to the boundary, 0.3),
// 2 N-sided patch (every point off the boundary, 0.6), 3 B-spline surface (every point, 0.9). No
// value for another kind.
std::optional<std::vector<MaskEntry>> constraintMask(int surfaceKind, int uCount, int vCount);

// What one record measures against the edit surface (the angle in degrees).
struct RecordGaps {
    double position = 0.0;
    std::optional<double> angle;
    std::optional<double> curvature;
};

// Gaps of the record at the edit surface's closest point, up to the level (0, 1 or 2) and what
// the record holds; boundaryRunsInV: the neighbour's boundary through the record runs along its v
// parameter (a u-constant edge), so its tangent there is tangent_v.
RecordGaps measureRecord(const Surface& edit, const torvex::BoundaryConstraint& record, int level,
                         bool boundaryRunsInV);

struct Satisfaction {
    int checked = 0;
    int satisfied = 0;
    double maxPosition = 0.0;
    double maxAngle = 0.0;
    double maxCurvature = 0.0;
    double percentage() const { return checked == 0 ? 0.0 : 100.0 * satisfied / checked; }
};

// Every record with a position, measured and judged against the tolerances above.
Satisfaction measureSatisfaction(const Surface& edit, const ParameterDomain& neighbourDomain,
                                 const std::vector<torvex::BoundaryConstraint>& records, int level);

struct Application {
    bool success = false;
    // Some control point moved (false when everything was already within tolerance).
    bool moved = false;
    std::string message;
};

// Applies level 1 (G1) or 2 (G1 then G2) to the edit surface's control net. All or nothing: when
// the records do not lie on a boundary of the edit surface, no masked point can move, or the
// gaps left are above tolerance, the net is left as it was and the message says why.
Application applyBoundaryConstraints(BSplineSurface& edit, const ParameterDomain& neighbourDomain,
                                     const std::vector<torvex::BoundaryConstraint>& records, int level,
                                     const std::vector<MaskEntry>& mask);

} // namespace orn::geometry::boundary_fit
