// Measures that judge an N-sided fill of a planar loop by its own truth: where the loop lies (a
// placement of its plane coordinates in the world), its outline's area and how far a point lies
// outside it, and, over a grid of cells of every patch, the area the patches cover, which way
// they face and how far they leave the plane and the outline. Also the loop checks' verdicts as
// the flat interface gives them.
#pragma once

#include "support/hard_input_random.h"
#include "surfaces/surface.h"

#include <Eigen/Core>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace tolvane::test_support {

// Where a loop drawn in its own plane coordinates is placed: world = origin + scale R (x, ±y, 0),
// the y axis flipped when mirrored (which turns the loop the other way round in the world).
struct Placement {
  Eigen::Vector3d origin = Eigen::Vector3d::Zero();
  Eigen::Matrix3d turn = Eigen::Matrix3d::Identity();
  double scale = 1.0;
  bool mirrored = false;

  Eigen::Vector3d world(const Eigen::Vector2d& p) const;
  Eigen::Vector2d local(const Eigen::Vector3d& w) const;
  double height(const Eigen::Vector3d& w) const;
  // The normal about which the loop, as drawn counter-clockwise in its own coordinates, turns.
  Eigen::Vector3d normal() const;
};

Eigen::Matrix3d anyTurn(HardInputRandom& random);

double shoelace(const std::vector<Eigen::Vector2d>& polygon);
// How far a point lies outside the polygon (0 inside), by the crossing rule and the distance to
// the nearest side.
double outsidePolygon(const std::vector<Eigen::Vector2d>& polygon, const Eigen::Vector2d& p);

// Runs of 64 sides of a closed polygon (side i from corner i - 1 to corner i), each with how far
// its corners lie from its first at most (its length along them): a run farther from a point than
// the nearest side yet holds no nearer one.
struct SideRun {
    std::size_t first;
    std::size_t sides;
    double reach;
};
std::vector<SideRun> sideRuns(const std::vector<Eigen::Vector2d>& polygon);

// The least sideDistance(i) over the polygon's sides: every side read, but for the runs whose
// reach leaves them farther from p than the nearest yet.
template <typename SideDistance>
double nearestSide(const std::vector<Eigen::Vector2d>& polygon, const std::vector<SideRun>& runs,
                   const Eigen::Vector2d& p, const SideDistance& sideDistance)
{
    double nearest = std::numeric_limits<double>::infinity();
    for (const SideRun& run : runs) {
        if ((p - polygon[run.first]).norm() - run.reach * (1 + 1e-12) > nearest)
            continue;
        for (std::size_t i = run.first; i < run.first + run.sides; ++i)
            nearest = std::min(nearest, sideDistance(i));
    }
    return nearest;
}

using Outside = std::function<double(const Eigen::Vector2d&)>;
Outside outsideOf(const std::vector<Eigen::Vector2d>& polygon);

// The surfaces of the patches' handles; a handle that names none fails the test and is left out.
std::vector<const orn::geometry::Surface*> patchSurfaces(const std::vector<int>& patches);

// What a fill's patches do over a grid of cells each (midpoint rule, in the loop's own units):
// their area, the least and most facing of du x dv against the loop's normal (relative to its
// length), how far they leave the loop's plane and its outline.
struct FillMeasure {
  double area = 0.0;
  double least_facing = 1.0;
  double most_facing = -1.0;
  double off = 0.0;
  double outside = 0.0;
};
FillMeasure measureFill(const Placement& place, const Outside& outside, const std::vector<int>& patches, int cells);

// The four checks of a fill over a flat region whose outline bounds `area` (in the loop's units),
// each failing on its own: every cell faces the loop's way, the cells cover the area once (to 1e-3
// of it), and they keep to the plane within 1e-6 and to the outline within 1e-5, both beyond what
// the placement's coordinates round.
void expectFlatRegionFilledOnce(const FillMeasure& m, double area, const Placement& place);

// The fill (fans or corner quads) about the kernel's centre: its patches, or its refusal, which
// stores nothing.
struct FilledPatches {
  int code = 0;
  std::string reason;
  std::vector<int> patches;
};
FilledPatches fillPatches(std::vector<int> curves, bool quads);
// A fill of a loop opened by one side run backwards: refused, naming the gap at that side's ends,
// its chord, to 5e-3 of it.
void expectRefusedOpenByTheChord(const FilledPatches& made, double chord);
// The same fill about a centre of the caller's own (three coordinates in the world).
FilledPatches fillPatchesAbout(std::vector<int> curves, Eigen::Vector3d centre, bool quads);

// The same fill measured.
struct FillOutcome : FilledPatches {
  FillMeasure measure;
};
FillOutcome filled(std::vector<int> curves, const Placement& place, const Outside& outside, bool quads, int cells);

// What validate_nsided_boundary_rbf says of a loop (every curve along it) at a tolerance.
struct RbfCheck {
  int valid = -1;
  int closed = -1;
  int intersections = -1;
  double gap = -1.0;
  std::string issues;
};
RbfCheck rbfChecked(const std::vector<int>& curves, double tolerance);

// The RBF patch of a loop (every curve along it, spans 8 x 8, blend 0.5) at a position and a gap
// tolerance in the world's units: its handle, or 0 and the refusal's code and words.
struct RbfPatch {
  int code = 0;
  int surface = 0;
  std::string error;
};
RbfPatch rbfPatchOf(const std::vector<int>& curves, double position_tolerance, double gap_tolerance);

// The fans' and corner quads' tolerance of a loop, in the world's units: 1e-6 of its diameter,
// read over 201 points along each curve, which a turn of the loop keeps.
double fillTolerance(const std::vector<int>& curves);

// The loop check's verdict at a tolerance in the world's units: 1 valid, 0 meeting itself.
int loopValid(std::vector<int> curves, double tolerance);

// The lines of a polygon placed in the world, in loop order.
std::vector<int> polygonLines(const std::vector<Eigen::Vector2d>& polygon, const Placement& place);

// The nearest point of a surface to a point: the nearest of a (grid + 1)² grid of its points,
// and of those standing elsewhere (off an edge collapsed into that point), then Gauss-Newton
// steps on its parameters from each, kept inside its domain.
struct Nearest {
  double u = 0.0;
  double v = 0.0;
  double distance = 0.0;
};
Nearest nearestOn(const orn::geometry::Surface& surface, const Eigen::Vector3d& point, int grid);
// The nearest point of a surface's four edges to a point: the nearest of `samples` + 1 even
// points along each, narrowed by thirds about it. Where a corner runs straight through, du x dv
// vanishes there and the search over the whole surface may stop at the corner short of a point
// of the rim beside it.
Nearest nearestOnRim(const orn::geometry::Surface& surface, const Eigen::Vector3d& point, int samples);

// The plate functions' last refusal, as they word it.
std::string plateError();

// A plate of four sides in loop order at a position tolerance of `tolerance` in the world's units:
// the plain Coons interpolant, or faired by the thin plate where `fair`, at continuity `order`.
int plateOf(const std::vector<int>& sides, double tolerance, int order, bool fair);

// The farthest any of 401 even points along each side lies from the surface.
double farthestOffTheSides(const orn::geometry::Surface& surface, const std::vector<int>& sides);
// The same from the surface's rim, its four edges by brute force over 2000 points each and
// narrowed by thirds about the nearest along each: where a frame's corner runs straight through,
// du x dv of a plate vanishes there and the nearest-point search over the whole surface may stop
// short of the rim, reading a side met to 1e-8 as 0.02 off.
double farthestOffTheRim(const orn::geometry::Surface& surface, const std::vector<int>& sides);
// The other way round: the farthest of 101 even points along each of the surface's four edges from
// the nearest side, by brute force over 1000 points along each and narrowed by thirds about it.
double farthestRimPointOffTheSides(const orn::geometry::Surface& surface, const std::vector<int>& sides);

}  // namespace tolvane::test_support
