// Straight curves through flat points of sheets that are not swept along them, so that the curves
// crossing a line change their shape along it: grids and fans through the monkey saddle's flat
// point, on z = x y², x² y, y³ + x y² and (x² + y²)², and a helicoid's rulings across its axis,
// judged over every cell against the sheet, its seams and the area drawn. And sheets that are
// swept along their lines, where a blend of each face's own sides is the sheet and the patches
// must keep to it as closely as the curves are drawn: cylinders z = f(y) inflected on a row of
// the grid (sin, y³ − y⁴, tanh), z = x³ flat along a column, the plane drawn with lines only and
// with bent curves in it crossing them, and sheets bent by 1e-9 to 1e-6, where the nodes' reading
// of flatness flips. At 1e-4, 1 and 1e5, far out and drawn the other way.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>

namespace {

namespace ts = tolvane::test_support;
using tolvane_test::FanCase;
using tolvane_test::GridCase;
using tolvane_test::GridOrFan;
using tolvane_test::GridPlace;
using ts::CarriedSurface;

constexpr double kPi = std::numbers::pi;
constexpr std::uint64_t kSeed = 1280001;

ts::HuntPlacement placedAt(GridPlace place) { return tolvane_test::gridPlacement(place, kSeed, {-0.6, 0.3, 0.7}); }

ts::QuadGrid centred(double cx, double cy, double sx, double sy, int columns, int rows)
{
    return tolvane_test::centredGrid({cx, cy}, {sx, sy}, columns, rows);
}

// z = x y²: its rows y = c straight (z = c² x), flat only at the origin.
CarriedSurface xTimesYSquared()
{
    return tolvane_test::heightSurface(
        "z = x y²", [](double x, double y) { return x * y * y; },
        [](double x, double y) { return Eigen::Vector2d(y * y, 2 * x * y); });
}

// z = x² y: its columns x = c straight.
CarriedSurface xSquaredTimesY()
{
    return tolvane_test::heightSurface(
        "z = x² y", [](double x, double y) { return x * x * y; },
        [](double x, double y) { return Eigen::Vector2d(2 * x * y, x * x); });
}

// z = y³ + x y²: its rows straight, its columns cubics whose shape changes with x.
CarriedSurface cubicPlusXYSquared()
{
    return tolvane_test::heightSurface(
        "z = y³ + x y²", [](double x, double y) { return y * y * y + x * y * y; },
        [](double x, double y) { return Eigen::Vector2d(y * y, 3 * y * y + 2 * x * y); });
}

// z = (x² + y²)²: an umbilic flat point, no line through it.
CarriedSurface quarticBowl()
{
    return tolvane_test::heightSurface(
        "z = (x² + y²)²",
        [](double x, double y) {
            const double r2 = x * x + y * y;
            return r2 * r2;
        },
        [](double x, double y) {
            const double r2 = x * x + y * y;
            return Eigen::Vector2d(4 * x * r2, 4 * y * r2);
        });
}

// z = e x y²: bent by 1e-9 to 1e-6 over the grid, its rows straight.
std::function<CarriedSurface()> faintXYSquared(double e)
{
    return [e] {
        CarriedSurface s = tolvane_test::heightSurface(
            "", [e](double x, double y) { return e * x * y * y; },
            [e](double x, double y) { return Eigen::Vector2d(e * y * y, 2 * e * x * y); });
        std::ostringstream name;
        name << "z = " << e << " x y²";
        s.name = name.str();
        return s;
    };
}

// The helicoid over (θ, r), its rulings along r crossing the axis at r = 0.
CarriedSurface helicoidAcrossItsAxis() { return ts::helicoid(0.5); }

class MultiPatchHunt128Sheets : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt128Sheets, MadeWithTheirOwnFacesOnTheSheet)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsMadeWithTheirOwnFaces(c, placedAt(c.place), kSeed + 1);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt128, MultiPatchHunt128Sheets,
    testing::Values(
        // The monkey saddle's column x = 0 is straight and flat at the origin, its row y = 0 the
        // cubic z = x³, the columns beside it parabolas in y.
        GridCase{"MonkeyGridOnItsFlatPoint", tolvane_test::monkeySaddle, {centred(0.0, 0.0, 0.25, 0.25, 2, 2)}},
        GridCase{"MonkeyLongCellsAlongTheLineHugeOtherWay", tolvane_test::monkeySaddle,
                 {centred(0.0, 0.0, 0.2, 0.4, 2, 2)}, GridPlace::Huge, true},
        GridCase{"MonkeyFourByFourTinyFar", tolvane_test::monkeySaddle, {centred(0.0, 0.0, 0.15, 0.15, 4, 4)},
                 GridPlace::TinyFar},
        GridCase{"XYSquaredOnItsFlatPoint", xTimesYSquared, {centred(0.0, 0.0, 0.3, 0.3, 2, 2)}},
        GridCase{"XYSquaredLongAlongRowsOtherWay", xTimesYSquared, {centred(0.0, 0.0, 0.5, 0.2, 2, 2)},
                 GridPlace::Unit, true},
        GridCase{"XSquaredYOnItsFlatPointHugeFar", xSquaredTimesY, {centred(0.0, 0.0, 0.3, 0.3, 2, 2)},
                 GridPlace::HugeFar},
        GridCase{"CubicPlusXYSquaredOnItsFlatPoint", cubicPlusXYSquared, {centred(0.0, 0.0, 0.25, 0.25, 2, 2)}},
        GridCase{"QuarticBowlOnItsUmbilic", quarticBowl, {centred(0.0, 0.0, 0.25, 0.25, 2, 2)}},
        GridCase{"FaintXYSquared1eMinus9", faintXYSquared(1e-9), {centred(0.0, 0.0, 0.3, 0.3, 2, 2)}},
        GridCase{"FaintXYSquared1eMinus6TinyFarOtherWay", faintXYSquared(1e-6), {centred(0.0, 0.0, 0.3, 0.3, 2, 2)},
                 GridPlace::TinyFar, true},
        GridCase{"HelicoidRulingsAcrossItsAxis", helicoidAcrossItsAxis, {centred(0.0, 0.0, 0.3, 0.3, 2, 2)}},
        GridCase{"HelicoidRulingsAcrossItsAxisHugeFarOtherWay", helicoidAcrossItsAxis,
                 {centred(0.2, 0.0, 0.25, 0.2, 2, 2)}, GridPlace::HugeFar, true}),
    tolvane_test::caseName<GridCase>);

// Fans about the flat point, their spokes straight where they run along the sheet's lines.
class MultiPatchHunt128Fans : public tolvane_test::RegistryTest, public testing::WithParamInterface<FanCase> {};

TEST_P(MultiPatchHunt128Fans, MadeWithTheirOwnFacesOrRefusedNamingAFigure)
{
    const FanCase& c = GetParam();
    tolvane_test::expectFanMadeWithTheirOwnFaces(c, placedAt(c.place), kSeed + 2, true);
}

INSTANTIATE_TEST_SUITE_P(
    Hunt128, MultiPatchHunt128Fans,
    testing::Values(
        // Spokes along the axes of z = x y² and z = x² y, both straight in the tangent plane z = 0, the
        // spokes between them cubics.
        FanCase{"XYSquaredFourSpokesOnTheAxes", xTimesYSquared, {{0.0, 0.0}, {0.3, 0.3}, 0, 4, 0.0}},
// Six spokes of the monkey saddle, three of them along its lines, at a small radius.
        FanCase{"MonkeySixSpokesThreeLinesNarrow", tolvane_test::monkeySaddle,
                {{0.0, 0.0}, {0.25, 0.25}, 0, 6, kPi / 6}},
        FanCase{"CubicPlusXYSquaredFiveSpokesOtherWay", cubicPlusXYSquared, {{0.0, 0.0}, {0.3, 0.3}, 0, 5, 0.0},
                GridPlace::Unit, true}),
    tolvane_test::caseName<FanCase>);

// ---------------------------------------------------------------------------------------------
// Sheets swept along their lines: a blend of each face's own sides is the sheet.

// z = f(y) over (x, y): a cylinder ruled along x.
CarriedSurface cylinderOver(const char* name, std::function<double(double)> f, std::function<double(double)> slope)
{
    return tolvane_test::heightSurface(
        name, [f](double, double y) { return f(y); }, [slope](double, double y) { return Eigen::Vector2d(0.0, slope(y)); });
}

CarriedSurface sineCylinder()
{
    return cylinderOver("z = 0.2 sin 5y", [](double y) { return 0.2 * std::sin(5 * y); },
                        [](double y) { return std::cos(5 * y); });
}

// Inflected at y = 0 and y = 0.5, a cubic below y = 0 and bending the other way above it.
CarriedSurface cubicQuarticCylinder()
{
    return cylinderOver("z = y³ − y⁴", [](double y) { return y * y * y - y * y * y * y; },
                        [](double y) { return 3 * y * y - 4 * y * y * y; });
}

CarriedSurface tanhCylinder()
{
    return cylinderOver("z = 0.3 tanh 4y", [](double y) { return 0.3 * std::tanh(4 * y); },
                        [](double y) { return 1.2 / std::pow(std::cosh(4 * y), 2); });
}

// z = x³: flat along its column x = 0, ruled along y.
CarriedSurface cubicAlongY()
{
    return tolvane_test::heightSurface(
        "z = x³", [](double x, double) { return x * x * x; }, [](double x, double) { return Eigen::Vector2d(3 * x * x, 0.0); });
}

CarriedSurface plane()
{
    return tolvane_test::heightSurface(
        "z = 0", [](double, double) { return 0.0; }, [](double, double) { return Eigen::Vector2d(0.0, 0.0); });
}

// The plane z = 0 over (u, v) ↦ (u + 0.1 sin 6v, v): its rows straight, its columns sine waves in
// the plane crossing them.
CarriedSurface planeOfBentColumns()
{
    CarriedSurface bent = plane();
    bent.name = "z = 0 over (u + 0.1 sin 6v, v)";
    bent.point = [](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x() + 0.1 * std::sin(6 * q.y()), q.y(), 0.0); };
    return bent;
}

// z = e sin 5y: a cylinder bending by 25 e at most.
std::function<CarriedSurface()> faintSineCylinder(double e)
{
    return [e] {
        std::ostringstream name;
        name << "z = " << e << " sin 5y";
        const std::string text = name.str();
        CarriedSurface s = cylinderOver("", [e](double y) { return e * std::sin(5 * y); },
                                        [e](double y) { return 5 * e * std::cos(5 * y); });
        s.name = text;
        return s;
    };
}

class MultiPatchHunt128Swept : public tolvane_test::RegistryTest, public testing::WithParamInterface<GridCase> {};

TEST_P(MultiPatchHunt128Swept, KeptToTheSheetAsTheirSidesCarryIt)
{
    const GridCase& c = GetParam();
    tolvane_test::expectGridsKeptToTheSheet(c, placedAt(c.place), kSeed + 3, 1e-6, 1e-4);
}

// On the cylinder z = 0.2 sin 5y, 2 × 2 cells with rows 0.15 high about the inflexion and one row
// of two cells from y = 0 to 0.15 up, once made as sound inside the cells 1.04e-5 and 5.97e-5 of
// the size and 1.27e-4 and 5.73e-4 rad off, now keep to it within 7.8e-12 of the size and 2.1e-8
// rad.
INSTANTIATE_TEST_SUITE_P(
    Hunt128, MultiPatchHunt128Swept,
    testing::Values(
        GridCase{"SineCylinderAcrossItsInflexion", sineCylinder, {centred(0.0, 0.0, 0.2, 0.12, 2, 2)}},
        GridCase{"SineCylinderLongCellsOtherWay", sineCylinder, {centred(0.0, 0.0, 0.6, 0.1, 2, 2)}, GridPlace::Unit,
                 true},
        GridCase{"SineCylinderShortCellsHugeFar", sineCylinder, {centred(0.0, 0.0, 0.05, 0.2, 3, 2)},
                 GridPlace::HugeFar},
        GridCase{"CubicQuarticTwoInflexions", cubicQuarticCylinder, {centred(0.0, 0.25, 0.3, 0.25, 2, 3)}},
        GridCase{"CubicQuarticTinyFarOtherWay", cubicQuarticCylinder, {centred(0.1, 0.0, 0.4, 0.2, 2, 2)},
                 GridPlace::TinyFar, true},
        GridCase{"TanhAcrossItsInflexion", tanhCylinder, {centred(0.0, 0.0, 0.3, 0.2, 2, 2)}},
        GridCase{"TanhLongCellsHuge", tanhCylinder, {centred(0.0, 0.0, 0.8, 0.15, 2, 4)}, GridPlace::Huge},
        GridCase{"CubicFlatAlongItsColumn", cubicAlongY, {centred(0.0, 0.0, 0.3, 0.3, 2, 2)}},
        GridCase{"PlaneOfLinesHugeFarOtherWay", plane, {centred(0.0, 0.0, 0.3, 0.2, 3, 3)}, GridPlace::HugeFar, true},
        GridCase{"PlaneOfBentColumns", planeOfBentColumns, {centred(0.0, 0.0, 0.3, 0.25, 2, 2)}},
        GridCase{"PlaneOfBentColumnsTinyFar", planeOfBentColumns, {centred(0.0, 0.0, 0.3, 0.25, 2, 2)},
                 GridPlace::TinyFar},
        GridCase{"FaintSine1eMinus9", faintSineCylinder(1e-9), {centred(0.0, 0.0, 0.3, 0.2, 2, 2)}},
        GridCase{"FaintSine1eMinus6Huge", faintSineCylinder(1e-6), {centred(0.0, 0.0, 0.3, 0.2, 2, 2)}, GridPlace::Huge},
        GridCase{"TwoByTwoRowsOfFifteen", sineCylinder, {centred(0.0, 0.0, 0.2, 0.15, 2, 2)}},
        GridCase{"RowFromTheInflexionUp", sineCylinder, {centred(0.0, 0.075, 0.2, 0.15, 2, 1)}}),
    tolvane_test::caseName<GridCase>);

} // namespace
