#pragma once

// Coarse faces beside faces split finer, laid on a sheet as a designer refines a network locally,
// and how the hunts along T-nodes judge what is made of them.

#include "multipatch/doubtful_grids.h"
#include "multipatch/tangent_profiles.h"
#include "support/hard_hunt49.h"

#include <Eigen/Core>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace tolvane_test {

// A rectangle of the layout's cells cut into faces at the fractions `across` of its width and `up`
// of its height.
struct Block {
    Eigen::Vector2d low;
    Eigen::Vector2d high;
    std::vector<double> across;
    std::vector<double> up;
};

// Which way the curves two faces share are drawn: each by the first face listing it, so listing the
// blocks as given draws a shared side the way of the block before; Interleaved lists the faces
// alternately from the front and the back, so that the pieces of one coarse side run both ways.
enum class Listing { AsGiven, Interleaved };

struct Layout {
    std::vector<Block> blocks;
    Listing listing = Listing::AsGiven;
};

// The fractions 1 / parts, 2 / parts, ... short of 1.
std::vector<double> evenly(int parts);

// The unit coarse cell beside the block [1, 1 + width] × [0, 1] cut `columns` across and at `up`
// along the shared side x = 1; listed fine first where `fine_first`.
Layout besideFine(int columns, std::vector<double> up, bool fine_first = false, double width = 1.0);

// A 3 × 3 grid of unit cells whose middle cell is cut `middle` × `middle` and whose corner cell at
// the origin `corner` × `corner`.
Layout nineCut(int middle, int corner, Listing listing = Listing::AsGiven);

// The layout carried into a sheet's parameters, a cell's (x, y) at origin + (x cell.x, y cell.y):
// nodes, faces each listed counter-clockwise by every node on its rim, and the faces' rectangles.
tolvane::test_support::GridFaces carriedLayout(const Layout& layout, const Eigen::Vector2d& origin,
                                               const Eigen::Vector2d& cell);

struct RefinedCase {
    std::string name;
    std::function<BlendSheet()> sheet;
    Eigen::Vector2d origin;  // where the layout's (0, 0) lies in the sheet's parameters
    Eigen::Vector2d cell;    // a layout cell's extent there
    Layout layout;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    // Where some face ends on a join of the sheet, the jump of the curvature across it at the
    // sheet's second parameter: no one second form meets both sheets' at a node there, so a
    // refusal naming that jump is as sound as a surface.
    std::function<double(double)> jump_at_the_join = {};
    // The carried layout redrawn before its curves are laid on the sheet (a node moved off the line
    // of a side, the faces beside a node drawn otherwise); none where it is drawn as laid out.
    std::function<void(tolvane::test_support::GridFaces&)> redrawn = {};
};

void PrintTo(const RefinedCase& c, std::ostream* os);

// The sheets the coarse faces are laid on: the unit sphere, the torus of radii 2 and 0.7, the
// saddle z = 0.8 x y and the cylinder of radius 1.
BlendSheet sphereSheet();
BlendSheet torusSheet();
BlendSheet saddleSheet();
BlendSheet cylinderSheet();

// The plane y = 0 for x < 1, rolling at x = 1 into the cylinder of radius 1 along z.
BlendSheet planeIntoCylinder();

// Across the plane's edge the curvature along the profile jumps from 0 to the cylinder's 1.
double planeEdgeJump(double);

// Made as drawn: the faces drawn, each count of sides as often as drawn, every drawn node a corner,
// covering the drawn faces' area to 1 %, within 1e-3 of the size and 1e-2 rad of the sheet over
// every cell of grid × grid, no patch torn; or refused only where faces end on a join, naming the
// curvature's jump at a node there within 2 % of the closed form's.
void expectHeldAsDrawnOrRefusedNamingTheJoin(const RefinedCase& c, std::uint64_t seed, int grid);

} // namespace tolvane_test
