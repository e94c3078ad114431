#pragma once

// A sphere's grid of exact arcs, and its curves drawn again over the same points with a parameter
// that slows, comes to rest at inner knots, or runs over another span; judged against the same
// grid drawn plainly.

#include "support/hard_hunt_networks.h"

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace tolvane_test {

// The grid of the unit sphere between the longitudes and the latitudes listed (ascending): its
// meridians great arcs, its parallels arcs about the axis, each a rational quadratic exactly.
struct SphereGrid {
    tolvane::test_support::HuntNetwork network;
    double area = 0.0;
};

SphereGrid sphereGrid(const std::vector<double>& around, const std::vector<double>& up);

// Meridians at 0, 0.5, 1 and 1.5, parallels at −0.45, 0 and 0.45: 3 × 2 cells over the equator.
SphereGrid equatorGrid();

// The curve drawn in pieces joined by knots of full multiplicity at `knots` (ascending, inside
// (0, 1)): over the k-th piece its parameter is maps[k] of the piece's own parameter in [0, 1],
// running from the knot before to the knot after. Each map a polynomial of degree `power`, each
// piece is a polynomial of that many times the curve's degree.
tolvane::test_support::HuntCurve splitAt(tolvane::test_support::HuntCurve curve, const std::vector<double>& knots,
                                         const std::vector<std::function<double(double)>>& maps, int power);

// Come to rest at each of `rests` (ascending, inside (0, 1)) and set off again, the parameter
// still reaching each rest there: speed 0 at the knot, where the control points of either piece's
// end stand on the knot's point. One rest draws at twice the degree, more at three times.
tolvane::test_support::HuntCurve restingAt(const tolvane::test_support::HuntCurve& curve, const std::vector<double>& rests);

// Come to rest halfway (twice the degree).
tolvane::test_support::HuntCurve restingHalfway(const tolvane::test_support::HuntCurve& curve);

// As restingHalfway, but slowing only to `share` of its speed at the ends: the same degree and
// knot, no rest.
tolvane::test_support::HuntCurve slowingHalfway(const tolvane::test_support::HuntCurve& curve, double share);

// Made with its own faces and on the sheet; drawn plainly, the same; and drawn over the same
// points, no further off the sheet than a share of the plain miss.
void expectAsDrawnPlainly(const tolvane::test_support::HuntNetwork& plain,
                          const tolvane::test_support::HuntNetwork& redrawn, bool other_way,
                          const std::function<double()>& area);

// Each curve drawn again over the same points.
using Redrawing = std::function<tolvane::test_support::HuntCurve(const tolvane::test_support::HuntCurve& curve)>;

// 2 × 2 unit squares of the plane z = 0, their lines each as `redraw` draws it, placed as `placed`
// says, `name` telling how.
tolvane::test_support::HuntNetwork squaresGrid(const Redrawing& redraw, const tolvane::test_support::HuntPlacement& placed,
                                               std::ostringstream& name);

// A case of a grid redrawn: how, at what scale, whether far out, and whether drawn the other way.
struct RestCase {
    const char* name;
    Redrawing redraw;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

// The equator's grid (see equatorGrid) placed as `placed` says, `where` telling how, drawn plainly
// and as `redraw` draws each curve, `how` telling how; judged as expectAsDrawnPlainly says.
void expectEquatorGridAsDrawnPlainly(const Redrawing& redraw, const std::string& how, const tolvane::test_support::HuntPlacement& placed, const std::string& where,
    bool other_way);

} // namespace tolvane_test
