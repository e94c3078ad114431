// Grids and fans with a node at a point where the sheet's second form vanishes, or 1e-6 off it:
// the monkey saddle z = x³ − 3 x y² and z = x⁴ + y⁴ at their flat points, z = x² y at its origin
// (flat along x, a line along y), z = x³ on its line of inflexion, and z = sin x sin y at its
// origin, where neither axis bends and only the twist is left. A node there has no principal
// direction to read, and the curves through it carry no curvature to fill its form: its form must
// come out as the closed form's. Each made surface is judged against the closed-form normal over
// every cell (or refused naming the figure it misses), at 1, 1e-4 far out and 1e5, turned.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane_test::GridPlace;
using tolvane_test::heightSurface;

CarriedSurface cubicRidge()
{
    return heightSurface(
        "z = x² y", [](double x, double y) { return x * x * y; },
        [](double x, double y) { return Eigen::Vector2d(2 * x * y, x * x); });
}
CarriedSurface inflexionLine()
{
    return heightSurface(
        "z = x³", [](double x, double) { return x * x * x; }, [](double x, double) { return Eigen::Vector2d(3 * x * x, 0.0); });
}
CarriedSurface sineSaddle()
{
    return heightSurface(
        "z = sin x sin y", [](double x, double y) { return std::sin(x) * std::sin(y); },
        [](double x, double y) { return Eigen::Vector2d(std::cos(x) * std::sin(y), std::sin(x) * std::cos(y)); });
}

struct FlatCase {
    const char* name;
    std::function<CarriedSurface()> surface;
    int cells = 0;    // a grid of cells × cells quads, or where 0 a fan
    int spokes = 0;
    double step = 0.25;  // the grid's cell, or the fan's radius
    Eigen::Vector2d off = Eigen::Vector2d::Zero();  // how far the node stands off the flat point
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const FlatCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchFlatPoint : public tolvane_test::RegistryTest, public testing::WithParamInterface<FlatCase> {};

TEST_P(MultiPatchFlatPoint, IsMadeOnTheClosedFormOrRefusedNamingTheFigure)
{
    const FlatCase& c = GetParam();
    const CarriedSurface surface = c.surface();
    const auto placed = tolvane_test::gridPlacement(c.place, 740000, {0.3, -0.7, 0.5});
    if (c.cells > 0) {
        const tolvane::test_support::GridFaces drawn =
            tolvane::test_support::gridFaces({tolvane_test::centredGrid(c.off, {c.step, c.step}, c.cells, c.cells)});
        const auto n = tolvane::test_support::carriedFaces(surface, drawn.nodes, drawn.faces, placed);
        SCOPED_TRACE(n.name.substr(0, 300));
        tolvane_test::expectTheirOwnFacesOrRefused(n, 740001, c.other_way,
                                                   [&] { return tolvane::test_support::cellsArea(surface, drawn); });
        return;
    }
    const tolvane_test::Fan fan = tolvane_test::fanAbout(c.off, c.step, c.spokes, 0.3);
    const auto n = tolvane::test_support::carriedFaces(surface, fan.nodes, fan.faces, placed);
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane_test::expectTheirOwnFacesOrRefused(n, 740001, c.other_way, [&] { return tolvane_test::fanArea(surface, fan); });
}

const Eigen::Vector2d kNearly(1e-6, 0.7e-6);

const FlatCase kCases[] = {
    {"QuarticAt2x2", tolvane_test::quarticFlat, 2, 0, 0.25},
    {"QuarticAt2x2Huge", tolvane_test::quarticFlat, 2, 0, 0.25, {}, GridPlace::Huge},
    {"QuarticNearly4x4OtherWay", tolvane_test::quarticFlat, 4, 0, 0.2, kNearly, GridPlace::Unit, true},
    {"QuarticFan6TinyFar", tolvane_test::quarticFlat, 0, 6, 0.4, {}, GridPlace::TinyFar},
    {"MonkeyAt2x2", tolvane_test::monkeySaddle, 2, 0, 0.25},
    {"MonkeyNearly2x2", tolvane_test::monkeySaddle, 2, 0, 0.25, kNearly},
    {"MonkeyAt4x4", tolvane_test::monkeySaddle, 4, 0, 0.25},
    {"MonkeyAt6x6TinyFar", tolvane_test::monkeySaddle, 6, 0, 0.2, {}, GridPlace::TinyFar},
    {"MonkeyFan5", tolvane_test::monkeySaddle, 0, 5, 0.4},
    {"MonkeyFan7HugeOtherWay", tolvane_test::monkeySaddle, 0, 7, 0.4, kNearly, GridPlace::Huge, true},
    {"RidgeAt2x2", cubicRidge, 2, 0, 0.25},
    {"RidgeNearly4x4Huge", cubicRidge, 4, 0, 0.25, kNearly, GridPlace::Huge},
    {"RidgeFan6", cubicRidge, 0, 6, 0.4},
    {"InflexionAt2x2", inflexionLine, 2, 0, 0.25},
    {"InflexionAt4x4OtherWay", inflexionLine, 4, 0, 0.25, {}, GridPlace::Unit, true},
    {"InflexionFan5TinyFar", inflexionLine, 0, 5, 0.4, kNearly, GridPlace::TinyFar},
    {"SineAt2x2", sineSaddle, 2, 0, 0.25},
    {"SineAt4x4Huge", sineSaddle, 4, 0, 0.25, {}, GridPlace::Huge},
    {"SineNearly2x2", sineSaddle, 2, 0, 0.2, kNearly},
    {"SineFan6OtherWay", sineSaddle, 0, 6, 0.4, {}, GridPlace::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchFlatPoint, testing::ValuesIn(kCases), tolvane_test::caseName<FlatCase>);

} // namespace
