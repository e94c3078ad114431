// Curved sheets by their closed forms (parametric form, the parameters of a world point near one,
// distance and normal), loops drawn on them as the sheet's images of straight runs in its
// parameters, and what a fill's cells do against the sheet: how far they stand off it, how they
// face it, how far they spill outside the region drawn and the parameter area they cover.
#pragma once

#include "support/fill_measures.h"

#include <Eigen/Core>

#include <functional>
#include <vector>

namespace tolvane::test_support {

// A sheet by its parametric form over (a, b), the parameters of a world point near it, its
// distance from the sheet and its unit normal there (along S_a x S_b), and the most it bends.
struct Sheet {
    std::function<Eigen::Vector3d(const Eigen::Vector2d&)> at;
    std::function<Eigen::Vector2d(const Eigen::Vector3d&)> parameters;
    std::function<double(const Eigen::Vector3d&)> distance;
    std::function<Eigen::Vector3d(const Eigen::Vector3d&)> normal;
    double bend = 0.0;
};

// The torus of tube radius 0.4 about the unit circle about z, a round it and b round the tube
// (read over (-pi/2, 3pi/2], so that no region drawn on it straddles the cut).
Sheet torus();
// A height sheet z = h(x, y) by its height and slopes, (a, b) = (x, y).
Sheet heightSheet(std::function<double(double, double)> h, std::function<Eigen::Vector2d(double, double)> slopes,
                  double bend);
// The same sheet with its normal turned the other way.
Sheet flipped(const Sheet& sheet);
// The sheet where a placement puts it: its points in the world, its distance in the world's units,
// its bend shrunk by the scale.
Sheet placedSheet(const Sheet& unit, const Placement& place);

// The sheet's image of the straight run from p to q in its parameters, as a side of 24 control
// points on the sheet: a cubic B-spline, the same run at speeds 1:1000 (knots crowded at its
// start), a degree-1 B-spline, the cubic with a knot inserted twice at the middle of its
// interval (the very same curve, by Boehm's insertion), or the very same cubic split into its
// polynomial pieces and run through them at speeds 1000:1.
enum class SideKind { cubic, crowded, polyline, knotted, respaced };
int sheetSide(const Sheet& sheet, const Eigen::Vector2d& p, const Eigen::Vector2d& q, SideKind kind);
// The same of a path through the sheet's parameters, at t from 0 to 1.
int sheetPath(const Sheet& sheet, const std::function<Eigen::Vector2d(double)>& path, SideKind kind);

// The loop round the polygon `corners` in the sheet's parameters, each side the sheet's image of
// the run from a corner to the next: the first drawn as `first` (and run backwards, from its end,
// where `firstBackwards`), the others as `others`.
std::vector<int> sheetLoop(const Sheet& sheet, const std::vector<Eigen::Vector2d>& corners, SideKind first,
                           SideKind others, bool firstBackwards);

// A polygon of n corners in the sheet's parameters round `middle`, its half widths `reach`.
std::vector<Eigen::Vector2d> parameterPolygon(const Eigen::Vector2d& middle, const Eigen::Vector2d& reach, int n);

// What the cells of a fill do against the sheet (24 x 24 cells a patch): how far they stand off
// it, the least cosine of their normal (by the cell's diagonals) against the sheet's, the cells
// turned against it, how far their middles fall outside the region drawn (in the sheet's
// parameters) and the parameter area their corners cover. A surface spanning a box about the
// region, not the region itself, is `clipped`: only its cells whose middles lie inside are read.
struct SheetMeasure {
    double off = 0.0;
    double leastFacing = 1.0;
    int turned = 0;
    double outside = 0.0;
    double area = 0.0;
};
SheetMeasure measureOnSheet(const Sheet& sheet, const std::vector<int>& surfaces, const Outside& outside,
                            bool clipped = false);

// The farthest of 41 points along each curve from the nearest of the surfaces.
double farthestSideFrom(const std::vector<int>& curves, const std::vector<int>& surfaces);

// The checks of a fill (fans or corner quads) of a loop drawn on a sheet round the polygon
// `corners` in its parameters, `reach` across in the world: through every side within 1e-6 of the
// reach, on the sheet within twice the sag of straight spokes to the centre (the sheet's bend
// times the reach squared, over four), every cell facing the sheet's way within 60 degrees, none
// spilling outside the loop by 2% of its least half width in the parameters, its parameter area
// covered once to 2%. A sheet whose normal turns far across the loop may allow its cells a wider
// angle: `leastFacing`, the least cosine.
void expectFillOnSheet(const Sheet& sheet, const std::vector<int>& curves, const std::vector<Eigen::Vector2d>& corners,
                       const std::vector<int>& patches, double reach, double halfWidth, double leastFacing = 0.5);
// The same of a patch spanning a box about the loop (the RBF patch), read where its cells lie
// inside the loop, either way up: on the sheet and facing as the fill must, covering the loop but
// for its rim (80% of it) and not more than once (the rim's cells whose middles lie inside reach
// past the loop by up to half a cell: 105%).
void expectSpanningPatchOnSheet(const Sheet& sheet, int surface, const std::vector<Eigen::Vector2d>& corners,
                                double reach, double leastFacing = 0.5);

}  // namespace tolvane::test_support
