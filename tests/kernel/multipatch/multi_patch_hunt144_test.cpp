// Grids on ruled and swept sheets whose crossings lean a little off square, 1e-8 to 1e-3 of a
// cotangent, where a ribbon's curvature across fades from its ends' reading to the swept
// surface's: cylinders, cones and narrow cone bands whose rims are cut aslant, catenary and
// exponential cylinders, a saddle over its rulings and the curves square to them, a helicoid, the
// waist of the ellipsoid of axes 1, 1 and 100, and the saddle z = 0.8 x y about its vertex, where
// its rulings cross square on the axes and lean more and more off it between; the rims leaning
// all one way, opposite ways at the two rims, or the crossing lines leaning one way at one end
// of a side and the other way at the other. Judged over every cell against the closed form, at
// 1e-4, 1 and 1e5, far out and drawn the other way.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::uint64_t kSeed = 1440001;

namespace ts = tolvane::test_support;
using tolvane_test::GridOrFan;
using tolvane_test::GridPlace;
using ts::CarriedSurface;

// z = f(x), its rulings along y, the columns of a grid over (x, y).
CarriedSurface cylinderAcrossX(const std::string& name, const std::function<double(double)>& f,
                               const std::function<double(double)>& slope)
{
    CarriedSurface s = tolvane_test::heightSurface(
        "", [f](double x, double) { return f(x); }, [slope](double x, double) { return Eigen::Vector2d(slope(x), 0.0); });
    s.name = name;
    return s;
}

// z = cosh (a x) / a, bending by a at its bottom.
CarriedSurface catenaryCylinder()
{
    constexpr double a = 20.0;
    return cylinderAcrossX(
        "z = cosh (20 x) / 20", [](double x) { return std::cosh(a * x) / a; }, [](double x) { return std::sinh(a * x); });
}

// z = e^{5x} / 25, bending a thousand times more at x = 0.32 than at x = -1.06.
CarriedSurface exponentialCylinder()
{
    constexpr double k = 5.0;
    return cylinderAcrossX(
        "z = e^(5 x) / 25", [](double x) { return std::exp(k * x) / (k * k); }, [](double x) { return std::exp(k * x) / k; });
}

// The saddle z = 0.8 x y over (u, v): its rulings along x are the rows v = y, and the columns are
// the curves x √(1 + 0.64 y²) = u that cross every one of them square.
CarriedSurface saddleOverSquareCrossings()
{
    CarriedSurface s = tolvane_test::hyperbolicParaboloid();
    s.name = "z = 0.8 x y over its rulings along x and the curves square to them";
    s.point = [](const Eigen::Vector2d& q) {
        const double x = q.x() / std::sqrt(1.0 + 0.64 * q.y() * q.y());
        return Eigen::Vector3d(x, q.y(), 0.8 * x * q.y());
    };
    return s;
}

CarriedSurface longEllipsoid() { return ts::ellipsoid(1.0, 1.0, 100.0); }
CarriedSurface unitCone() { return ts::cone(1.0); }
CarriedSurface obliqueCone() { return tolvane_test::generalCone(1.0, 0.6, 0.3); }
CarriedSurface ellipticCylinder() { return ts::ellipticCylinder(1.0, 0.5); }
CarriedSurface helicoid() { return ts::helicoid(0.5); }

// How a grid's nodes are moved off square, by a slope of the parameters: its rows all leaning
// one way; leaning from one way at the first row to the other at the last; its columns leaning
// one way; or its columns leaning by turns one way and the other, so that each row's sides are
// crossed leaning one way at one end and the other way at the other.
enum class Lean { None, Rows, RowsOpposite, Columns, ColumnsByTurns };

std::function<void(ts::GridFaces&)> leant(Lean lean, double slope, const GridOrFan& drawn)
{
    const double width = drawn.columns * drawn.step.x();
    const double height = drawn.rows * drawn.step.y();
    const Eigen::Vector2d low = drawn.centre - 0.5 * Eigen::Vector2d(width, height);
    return [=](ts::GridFaces& grid) {
        for (Eigen::Vector2d& node : grid.nodes) {
            const double up = (node.y() - low.y()) / height;
            const double along = node.x() - drawn.centre.x();
            const long column = std::lround((node.x() - low.x()) / drawn.step.x());
            switch (lean) {
            case Lean::None:
                break;
            case Lean::Rows:
                node.y() += slope * along;
                break;
            case Lean::RowsOpposite:
                node.y() += slope * along * (2.0 * up - 1.0);
                break;
            case Lean::Columns:
                node.x() += slope * height * up;
                break;
            case Lean::ColumnsByTurns:
                node.x() += (column % 2 == 0 ? 1.0 : -1.0) * slope * height * up;
                break;
            }
        }
    };
}

struct LeanCase {
    std::string name;
    std::function<CarriedSurface()> surface;
    GridOrFan drawn;
    Lean lean = Lean::None;
    double slope = 0.0;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const LeanCase& c, std::ostream* os) { *os << c.name; }

std::string caseName(const testing::TestParamInfo<LeanCase>& info) { return info.param.name; }

tolvane_test::HuntMade madeLeant(const LeanCase& c, ts::HuntNetwork& network)
{
    network = tolvane_test::carriedGridOrFan(c.surface(), c.drawn,
                                             tolvane_test::gridPlacement(c.place, kSeed, {0.4, -0.7, 0.6}),
                                             leant(c.lean, c.slope, c.drawn))
                  .network;
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, kSeed + 1, 10, drawing, ts::SeamDifferences::Extrapolated);
    std::printf("leaning by %.3g: ", c.slope);
    tolvane_test::printHuntSurface(network, m, true);
    return m;
}

class MultiPatchHunt144Leant : public tolvane_test::RegistryTest, public testing::WithParamInterface<LeanCase> {};

// Every sheet passes its curves G2 and the nodes' forms are its own, so nothing short of being
// made on it, within 1e-3 of the size and 1e-2 rad of its normal over every cell, is right.
TEST_P(MultiPatchHunt144Leant, MadeOnTheSheet)
{
    const LeanCase& c = GetParam();
    ts::HuntNetwork network;
    const tolvane_test::HuntMade m = madeLeant(c, network);
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2 + 1e3 * tolvane_test::rounding(network));
}

const GridOrFan kCylinderGrid{{0.0, 0.0}, {0.5, 0.4}, 3, 2};
const GridOrFan kNarrowConeBand{{0.0, 1.0}, {0.4, 0.05}, 3, 1};
const GridOrFan kObliqueConeBand{{0.3, 1.0}, {0.4, 0.04}, 3, 1};
const GridOrFan kEllipticCylinderGrid{{0.4, 0.0}, {0.4, 0.3}, 3, 2};
const GridOrFan kCatenaryGrid{{0.05, 0.0}, {0.05, 0.1}, 2, 2};
const GridOrFan kCatenaryRow{{0.05, 0.0}, {0.05, 0.2}, 2, 1};
const GridOrFan kExponentialGrid{{-0.37, 0.0}, {0.35, 0.2}, 4, 2};
const GridOrFan kSaddleGrid{{0.3, 0.3}, {0.2, 0.2}, 2, 2};
const GridOrFan kHelicoidGrid{{0.5, 1.0}, {0.3, 0.2}, 2, 2};
const GridOrFan kEllipsoidWaist{{0.0, 0.0}, {0.5, 0.1}, 3, 2};

INSTANTIATE_TEST_SUITE_P(
    Hunt144, MultiPatchHunt144Leant,
    testing::Values(
        LeanCase{"CylinderRims1em6", ts::unitCylinder, kCylinderGrid, Lean::Rows, 1e-6},
        LeanCase{"CylinderRimsOpposite1em5TinyFar", ts::unitCylinder, kCylinderGrid, Lean::RowsOpposite, 1e-5,
                 GridPlace::TinyFar},
        LeanCase{"CylinderRulingsByTurns1em6OtherWay", ts::unitCylinder, kCylinderGrid, Lean::ColumnsByTurns, 1e-6,
                 GridPlace::Unit, true},
        LeanCase{"CylinderRulingsByTurns1em4HugeFar", ts::unitCylinder, kCylinderGrid, Lean::ColumnsByTurns, 1e-4,
                 GridPlace::HugeFar},
        LeanCase{"NarrowConeBandRims1em7", unitCone, kNarrowConeBand, Lean::Rows, 1e-7},
        LeanCase{"NarrowConeBandRims1em5Huge", unitCone, kNarrowConeBand, Lean::Rows, 1e-5, GridPlace::Huge},
        LeanCase{"NarrowConeBandRimsOpposite1em6OtherWay", unitCone, kNarrowConeBand, Lean::RowsOpposite, 1e-6,
                 GridPlace::Unit, true},
        LeanCase{"NarrowConeBandRulingsByTurns1em6Tiny", unitCone, kNarrowConeBand, Lean::ColumnsByTurns, 1e-6,
                 GridPlace::Tiny},
        LeanCase{"NarrowConeBandRulingsByTurns1em3", unitCone, kNarrowConeBand, Lean::ColumnsByTurns, 1e-3},
        LeanCase{"ObliqueConeBandRims1em6", obliqueCone, kObliqueConeBand, Lean::Rows, 1e-6},
        LeanCase{"ObliqueConeBandRulings1em5OtherWay", obliqueCone, kObliqueConeBand, Lean::Columns, 1e-5,
                 GridPlace::Unit, true},
        LeanCase{"EllipticCylinderRims1em6HugeFar", ellipticCylinder, kEllipticCylinderGrid, Lean::Rows, 1e-6,
                 GridPlace::HugeFar},
        LeanCase{"EllipticCylinderRulingsByTurns1em5", ellipticCylinder, kEllipticCylinderGrid,
                 Lean::ColumnsByTurns, 1e-5},
        LeanCase{"CatenaryRows1em6", catenaryCylinder, kCatenaryGrid, Lean::Rows, 1e-6},
        LeanCase{"CatenaryRows1em4OtherWay", catenaryCylinder, kCatenaryGrid, Lean::Rows, 1e-4, GridPlace::Unit,
                 true},
        LeanCase{"CatenaryRowsOpposite1em5TinyFar", catenaryCylinder, kCatenaryGrid, Lean::RowsOpposite, 1e-5,
                 GridPlace::TinyFar},
        LeanCase{"CatenarySquare", catenaryCylinder, kCatenaryGrid},
        LeanCase{"CatenaryRulings1em3", catenaryCylinder, kCatenaryGrid, Lean::Columns, 1e-3},
        LeanCase{"CatenaryRulingsByTurns1em10OtherWay", catenaryCylinder, kCatenaryGrid, Lean::ColumnsByTurns, 1e-10,
                 GridPlace::Unit, true},
        LeanCase{"CatenaryOneRowSquare", catenaryCylinder, kCatenaryRow},
        LeanCase{"ExponentialRulings1em8", exponentialCylinder, kExponentialGrid, Lean::Columns, 1e-8},
        LeanCase{"ExponentialRows1em6", exponentialCylinder, kExponentialGrid, Lean::Rows, 1e-6},
        LeanCase{"ExponentialRulingsByTurns1em5Huge", exponentialCylinder, kExponentialGrid, Lean::ColumnsByTurns,
                 1e-5, GridPlace::Huge},
        LeanCase{"SaddleSquareCrossings", saddleOverSquareCrossings, kSaddleGrid},
        LeanCase{"SaddleCrossings1em6", saddleOverSquareCrossings, kSaddleGrid, Lean::Rows, 1e-6},
        LeanCase{"SaddleCrossingsByTurns1em5OtherWay", saddleOverSquareCrossings, kSaddleGrid, Lean::ColumnsByTurns,
                 1e-5, GridPlace::Unit, true},
        LeanCase{"SaddleAboutItsVertex", tolvane_test::hyperbolicParaboloid, {{0.0, 0.0}, {0.1, 0.1}, 2, 2}},
        LeanCase{"SaddleAboutItsVertexTinyFarOtherWay", tolvane_test::hyperbolicParaboloid,
                 {{0.0, 0.0}, {0.1, 0.1}, 2, 2}, Lean::None, 0.0, GridPlace::TinyFar, true},
        LeanCase{"HelicoidRows1em6", helicoid, kHelicoidGrid, Lean::Rows, 1e-6},
        LeanCase{"HelicoidRulingsByTurns1em5HugeFar", helicoid, kHelicoidGrid, Lean::ColumnsByTurns, 1e-5,
                 GridPlace::HugeFar},
        LeanCase{"EllipsoidWaistSquare", longEllipsoid, kEllipsoidWaist},
        LeanCase{"EllipsoidWaistRims1em7", longEllipsoid, kEllipsoidWaist, Lean::Rows, 1e-7},
        LeanCase{"EllipsoidWaistRims1em6", longEllipsoid, kEllipsoidWaist, Lean::Rows, 1e-6},
        LeanCase{"EllipsoidWaistRims1em5OtherWay", longEllipsoid, kEllipsoidWaist, Lean::Rows, 1e-5, GridPlace::Unit,
                 true},
        LeanCase{"EllipsoidWaistRims1em4", longEllipsoid, kEllipsoidWaist, Lean::Rows, 1e-4},
        LeanCase{"EllipsoidWaistRimsOpposite1em3", longEllipsoid, kEllipsoidWaist, Lean::RowsOpposite, 1e-3},
        LeanCase{"EllipsoidWaistMeridiansByTurns1em6Tiny", longEllipsoid, kEllipsoidWaist, Lean::ColumnsByTurns,
                 1e-6, GridPlace::Tiny}),
    caseName);

// The catenary cylinder's grids with their rulings leant by 1e-9 to 1e-4 turn the normal along
// them by more than 1e-9, so they are read as rulings along which the sheet twists, and the
// circles the rows osculate at their ends share the axis along them, as on any cylinder: swept
// round those circles of 20, the sections beside the leant rulings left the sheet by 5.7e-4 to
// 5.8e-3 of the size and 0.0114 to 0.0535 rad inside the faces (two faces 0.05 × 0.2 with no node
// inside, leant 1e-7, the most), while along every side they kept within 2.7e-5 rad. Only circles
// tell of a surface of revolution, and now the rows, which stray off their circles by far more
// than 1e-4 of their chords, keep the sections bent as they show: within 1.5e-8 of the size and
// 2.6e-7 rad to a lean of 1e-6, and 8.8e-6 and 1.6e-4 rad at 1e-3 (as before).
INSTANTIATE_TEST_SUITE_P(
    Hunt144CatenaryRulings, MultiPatchHunt144Leant,
    testing::Values(
        LeanCase{"CatenaryRulings1em9", catenaryCylinder, kCatenaryGrid, Lean::Columns, 1e-9},
        LeanCase{"CatenaryRulingsByTurns1em7OtherWay", catenaryCylinder, kCatenaryGrid, Lean::ColumnsByTurns, 1e-7,
                 GridPlace::Unit, true},
        LeanCase{"CatenaryRulingsByTurns1em6", catenaryCylinder, kCatenaryGrid, Lean::ColumnsByTurns, 1e-6},
        LeanCase{"CatenaryRulings1em5TinyFar", catenaryCylinder, kCatenaryGrid, Lean::Columns, 1e-5,
                 GridPlace::TinyFar},
        LeanCase{"CatenaryOneRowRulings1em7", catenaryCylinder, kCatenaryRow, Lean::Columns, 1e-7}),
    caseName);

// A sheet drawn on and its grid, and the places a grid is drawn at, for the generated tables.
struct Sheet {
    const char* name;
    std::function<CarriedSurface()> surface;
    GridOrFan drawn;
};
const char* const kPlaceNames[] = {"", "Tiny", "Huge", "TinyFar", "HugeFar"};
const GridPlace kPlaces[] = {GridPlace::Unit, GridPlace::Tiny, GridPlace::Huge, GridPlace::TinyFar, GridPlace::HugeFar};

// Drawn: a sheet and its grid, how the grid leans and by how much (1e-8 to 1e-3 either way,
// evenly in its logarithm), where it stands and which way round it is drawn; those that lean the
// catenary cylinder's rulings where `catenary_rulings`, the others where not.
std::vector<LeanCase> drawnCases(bool catenary_rulings)
{
    const std::vector<Sheet> sheets{{"Cylinder", ts::unitCylinder, kCylinderGrid},
                                    {"NarrowConeBand", unitCone, kNarrowConeBand},
                                    {"ObliqueConeBand", obliqueCone, kObliqueConeBand},
                                    {"EllipticCylinder", ellipticCylinder, kEllipticCylinderGrid},
                                    {"Catenary", catenaryCylinder, kCatenaryGrid},
                                    {"Exponential", exponentialCylinder, kExponentialGrid},
                                    {"Saddle", saddleOverSquareCrossings, kSaddleGrid},
                                    {"Helicoid", helicoid, kHelicoidGrid},
                                    {"EllipsoidWaist", longEllipsoid, kEllipsoidWaist}};
    const char* lean_names[] = {"Rows", "RowsOpposite", "Columns", "ColumnsByTurns"};
    const Lean leans[] = {Lean::Rows, Lean::RowsOpposite, Lean::Columns, Lean::ColumnsByTurns};
    ts::HardInputRandom random(kSeed + 2);
    std::vector<LeanCase> cases;
    for (int drawn = 0; drawn < 36; ++drawn) {
        const Sheet& sheet = sheets[static_cast<std::size_t>(random.integer(0, static_cast<int>(sheets.size()) - 1))];
        const int lean = random.integer(0, 3);
        const double slope = random.eitherSign(random.logUniform(1e-8, 1e-3));
        const int place = random.integer(0, 4);
        const bool other_way = random.chance(0.5);
        std::ostringstream name;
        name << "Drawn" << drawn << sheet.name << lean_names[lean] << kPlaceNames[place] << (other_way ? "OtherWay" : "");
        const bool leans_catenary_rulings = std::string(sheet.name) == "Catenary" &&
                                            (leans[lean] == Lean::Columns || leans[lean] == Lean::ColumnsByTurns);
        if (leans_catenary_rulings == catenary_rulings)
            cases.push_back({name.str(), sheet.surface, sheet.drawn, leans[lean], slope, kPlaces[place], other_way});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt144Drawn, MultiPatchHunt144Leant, testing::ValuesIn(drawnCases(false)), caseName);

// As Hunt144CatenaryRulings above: leant by -1.08e-8 and 1.45e-8, 2.53e-3 of the size and 0.0247
// rad off before, by -1.78e-4 5.67e-4 and 0.0114; now within 2.2e-10 and 2.9e-5 rad.
INSTANTIATE_TEST_SUITE_P(Hunt144DrawnCatenaryRulings, MultiPatchHunt144Leant, testing::ValuesIn(drawnCases(true)),
                         caseName);

// z = x², bending by 2 at its bottom.
CarriedSurface parabolicCylinder()
{
    return cylinderAcrossX("z = x²", [](double x) { return x * x; }, [](double x) { return 2.0 * x; });
}

// Generated: the rulings of cylinders over a circle, an ellipse, a parabola, a catenary and an
// exponential leant one way or by turns by 1e-11 to 1e-3 either way, evenly in the logarithm,
// wherever they stand and whichever way round they are drawn: below a lean of about 1e-9 the
// rulings are read as lines the sheet does not twist along, above it as twisted ones, whose
// sections are swept round the circles the crossing curves osculate only on the round cylinder.
std::vector<LeanCase> leantRulingCases()
{
    const std::vector<Sheet> sheets{{"Cylinder", ts::unitCylinder, kCylinderGrid},
                                    {"EllipticCylinder", ellipticCylinder, kEllipticCylinderGrid},
                                    {"Parabolic", parabolicCylinder, {{0.1, 0.0}, {0.2, 0.2}, 2, 2}},
                                    {"Catenary", catenaryCylinder, kCatenaryGrid},
                                    {"CatenaryRow", catenaryCylinder, kCatenaryRow},
                                    {"Exponential", exponentialCylinder, kExponentialGrid}};
    ts::HardInputRandom random(kSeed + 3);
    std::vector<LeanCase> cases;
    for (int drawn = 0; drawn < 30; ++drawn) {
        const Sheet& sheet = sheets[static_cast<std::size_t>(drawn) % sheets.size()];
        const bool by_turns = random.chance(0.5);
        const double slope = random.eitherSign(random.logUniform(1e-11, 1e-3));
        const int place = random.integer(0, 4);
        const bool other_way = random.chance(0.5);
        std::ostringstream name;
        name << "Leant" << drawn << sheet.name << (by_turns ? "RulingsByTurns" : "Rulings") << kPlaceNames[place]
             << (other_way ? "OtherWay" : "");
        cases.push_back({name.str(), sheet.surface, sheet.drawn, by_turns ? Lean::ColumnsByTurns : Lean::Columns, slope,
                         kPlaces[place], other_way});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt144LeantRulings, MultiPatchHunt144Leant, testing::ValuesIn(leantRulingCases()), caseName);

} // namespace
