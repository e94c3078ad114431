// HRBF height surfaces over clouds laid out as a scanner leaves them: rows of dense points with
// gaps of 2 to 30 spacings between rows, rows turned against the axes or bunched towards one end,
// a second pass over every row a few thousandths across, a round hole, 250 to 984 points (the
// limit is a thousand records), noise of 1e-5 to 1e-3 of the size, over a wave and a sheet with a
// rounded ridge between two rows, tilted to slopes of 50 to 990 and, past the limit of a height
// sheet (a normal's z component of 1e-3), to 999 to 1100, at sizes 1e-4, 1 and 1e5 and a thousand
// sizes out; and two normals given 1e-5 to 3e-2 of the size apart, between the rows or at two fit
// points, the sheet's own or turned off it by 1e-4 to 1e-2 rad. Each surface made is judged against the closed-form sheet
// over every cell of its net along the sheet's normal: it may stand off it by 1e-3 of the size,
// three noises, the sheet's bend over the widest empty disc between the points (the chord's
// sagitta) and the ridge's fold over half that disc, no more; it meets the given normals. Each
// refusal must name its figure.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "support/central_slopes.h"
#include "support/hard_fitting.h"
#include "support/hard_input_random.h"
#include "support/hrbf_sheet_measures.h"
#include "support/refusal_figure.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HrbfSheet;

// Over the unit square [-1, 1]²: a wave, and a rounded ridge r log cosh(v / r) whose slope turns
// by 1 over about r, running along u between two rows.
enum class Sheet { wave, ridge };

constexpr double kRidgeRound = 0.02;
constexpr double kRidgeAt = 0.13;

struct ScanCase {
    const char* name;
    Sheet sheet = Sheet::wave;
    int rows = 10;
    int perRow = 30;
    double rowBunch = 1.0; // the rows stand at -1 + 2 t^rowBunch across, t even from 0 to 1
    double hole = 0.0;       // the radius of an empty disc about (0.35, 0.3)
    double noise = 0.0;      // the most a height strays, of the size
    double slope = 0.0;      // a tilt along the direction of half a radian
    double size = 1.0;
    bool farOut = false; // a thousand sizes out
    // A second given normal this far (of the size) from the first along x, turned off the sheet's
    // by pairTurn (radians).
    double pairApart = 0.0;
    double pairTurn = 0.0;
    double turn = 0.0;       // the rows' angle to the x axis
    double secondPass = 0.0; // every row scanned again this far across
    // The two normals given at the fit points nearest the first's place and next along its row.
    bool atPoints = false;
    std::uint64_t seed = 1;
};

double unitHeight(const ScanCase& c, double u, double v)
{
    const double tilt = c.slope * (std::cos(0.5) * u + std::sin(0.5) * v);
    switch (c.sheet) {
    case Sheet::wave:
        return tilt + 0.15 * std::sin(2.0 * u + 0.5) * std::cos(1.5 * v);
    case Sheet::ridge:
        return tilt + 0.1 * u * u - 0.5 * kRidgeRound * std::log(std::cosh((v - kRidgeAt) / kRidgeRound));
    }
    return 0.0;
}

std::array<double, 2> unitSlopes(const ScanCase& c, double u, double v)
{
    return tolvane::test_support::centralSlopes([&](double a, double b) { return unitHeight(c, a, b); }, u, v);
}

struct ScanCloud {
    HrbfSheet sheet;
    std::vector<std::array<double, 2>> at; // the fit points over the unit square
    double shift = 0.0;
};

// The sheet's normal at (u, v) turned about the y axis, as a normal constraint of weight 1.
void addNormal(const ScanCase& c, ScanCloud& cloud, double u, double v, double turn)
{
    const auto [hu, hv] = unitSlopes(c, u, v);
    const double nx = -std::cos(turn) * hu + std::sin(turn), nz = std::sin(turn) * hu + std::cos(turn);
    const double length = std::hypot(nx, hv, nz);
    const double o = cloud.shift, s = c.size;
    cloud.sheet.constraint.insert(cloud.sheet.constraint.end(), {o + s * u, o + s * v, o + s * unitHeight(c, u, v),
                                                                 nx / length, -hv / length, nz / length, 1.0});
}

ScanCloud scanCloud(const ScanCase& c)
{
    HardInputRandom random(c.seed);
    ScanCloud cloud;
    cloud.shift = c.farOut ? 1e3 * c.size : 0.0;
    const double o = cloud.shift, s = c.size;
    const double rowGap = 2.0 / (c.rows - 1);
    // Turned rows are laid over the square about the unit one and cut to it.
    const double reach = c.turn == 0.0 ? 1.0 : std::sqrt(2.0);
    const double ct = std::cos(c.turn), st = std::sin(c.turn);
    for (int r = 0; r < c.rows; ++r) {
        const double across = reach * (-1.0 + 2.0 * std::pow(static_cast<double>(r) / (c.rows - 1), c.rowBunch));
        const double wobble = random.uniform(0.0, 6.28);
        for (int k = 0; k < c.perRow; ++k) {
            const bool inner = k > 0 && k + 1 < c.perRow;
            const double t = (k + (inner ? random.uniform(-0.2, 0.2) : 0.0)) / (c.perRow - 1);
            const double a = reach * (-1.0 + 2.0 * t);
            // A scanner's row is no straight line: it wobbles by a fiftieth of the rows' gap.
            const double b = std::clamp(across + 0.02 * rowGap * std::sin(3.0 * a + wobble), -reach, reach);
            const double u = ct * a - st * b, v = st * a + ct * b;
            if (std::abs(u) > 1.0 || std::abs(v) > 1.0 || std::hypot(u - 0.35, v - 0.3) < c.hole)
                continue;
            cloud.at.push_back({u, v});
            if (c.secondPass > 0.0 && std::abs(v + c.secondPass) <= 1.0)
                cloud.at.push_back({std::clamp(u + 0.3 * c.secondPass, -1.0, 1.0), v + c.secondPass});
        }
    }
    double low[2] = {1.0, 1.0}, high[2] = {-1.0, -1.0};
    for (const auto& [u, v] : cloud.at) {
        const double z = unitHeight(c, u, v) + random.uniform(-c.noise, c.noise);
        cloud.sheet.points.insert(cloud.sheet.points.end(), {o + s * u, o + s * v, o + s * z});
        low[0] = std::min(low[0], u), low[1] = std::min(low[1], v);
        high[0] = std::max(high[0], u), high[1] = std::max(high[1], v);
    }
    cloud.sheet.box = {o + s * low[0], o + s * high[0], o + s * low[1], o + s * high[1]};
    cloud.sheet.size = s;
    cloud.sheet.noise = c.noise * s;
    cloud.sheet.shift = {o, o, o};
    cloud.sheet.height = [c, o, s](double x, double y) { return o + s * unitHeight(c, (x - o) / s, (y - o) / s); };
    // The first normal a tenth of a gap past the middle row, between rows.
    const double v = -1.0 + 2.0 * std::pow(0.5, c.rowBunch) + 0.1 * rowGap;
    if (c.atPoints) {
        const auto nearest = std::min_element(cloud.at.begin(), cloud.at.end(), [v](const auto& p, const auto& q) {
            return std::hypot(p[0], p[1] - v) < std::hypot(q[0], q[1] - v);
        });
        for (const auto& [p, turn] : {std::pair{nearest, 0.0}, std::pair{nearest + 1, c.pairTurn}}) {
            addNormal(c, cloud, (*p)[0], (*p)[1], turn);
            // At the fit point's own noisy height.
            *(cloud.sheet.constraint.end() - 5) = cloud.sheet.points[3 * static_cast<std::size_t>(p - cloud.at.begin()) + 2];
        }
        return cloud;
    }
    addNormal(c, cloud, 0.0, v, 0.0);
    if (c.pairApart > 0.0)
        addNormal(c, cloud, c.pairApart, v, c.pairTurn);
    return cloud;
}

// The diameter of the widest empty disc centred over the points' box, in unit coordinates: over
// it no surface is held nearer the sheet than the chord across it.
double widestGap(const ScanCloud& cloud)
{
    const auto unit = [&](int k) { return (cloud.sheet.box[k] - cloud.shift) / cloud.sheet.size; };
    double widest = 0.0;
    for (int i = 0; i <= 80; ++i)
        for (int j = 0; j <= 80; ++j) {
            const double u = unit(0) + (unit(1) - unit(0)) * i / 80.0, v = unit(2) + (unit(3) - unit(2)) * j / 80.0;
            double nearest = std::numeric_limits<double>::infinity();
            for (const auto& p : cloud.at)
                nearest = std::min(nearest, std::hypot(p[0] - u, p[1] - v));
            widest = std::max(widest, 2.0 * nearest);
        }
    return widest;
}

struct SheetFigures {
    double bend = 0.0;     // the largest second derivative along any direction, off the ridge's rounding
    double steepest = 0.0; // the largest slope
};

SheetFigures sheetFigures(const ScanCase& c)
{
    const double h = 1e-3;
    SheetFigures figures;
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 60; ++j) {
            const double u = -1.0 + i / 30.0, v = -1.0 + j / 30.0;
            const auto [hu, hv] = unitSlopes(c, u, v);
            figures.steepest = std::max(figures.steepest, std::hypot(hu, hv));
            if (c.sheet == Sheet::ridge && std::abs(v - kRidgeAt) < 5 * kRidgeRound)
                continue;
            const auto at = [&](double du, double dv) { return unitHeight(c, u + du, v + dv); };
            const double huu = (at(h, 0) - 2 * at(0, 0) + at(-h, 0)) / (h * h);
            const double hvv = (at(0, h) - 2 * at(0, 0) + at(0, -h)) / (h * h);
            const double huv = (at(h, h) - at(h, -h) - at(-h, h) + at(-h, -h)) / (4 * h * h);
            figures.bend = std::max(figures.bend, std::abs(0.5 * (huu + hvv)) + std::hypot(0.5 * (huu - hvv), huv));
        }
    return figures;
}

// The largest angle between a given normal and the surface's at its place: the surface's x and y
// run affinely with u along x and v along y over its knots' [0, 1].
double worstGivenNormal(const orn::geometry::BSplineSurface& surface, const HrbfSheet& sheet)
{
    const auto corner = surface.evaluate(0, 0), far = surface.evaluate(1, 1);
    const double h = 1e-7;
    double worst = 0.0;
    for (int k = 0; k < sheet.constraints(); ++k) {
        const double* n = sheet.constraint.data() + 7 * k;
        const double u = (n[0] - corner.x()) / (far.x() - corner.x()), v = (n[1] - corner.y()) / (far.y() - corner.y());
        const Eigen::Vector3d du = surface.evaluate(u + h, v).asVector() - surface.evaluate(u - h, v).asVector();
        const Eigen::Vector3d dv = surface.evaluate(u, v + h).asVector() - surface.evaluate(u, v - h).asVector();
        const Eigen::Vector3d normal = du.cross(dv).normalized(), given(n[3], n[4], n[5]);
        worst = std::max(worst, std::atan2(normal.cross(given).norm(), std::abs(normal.dot(given))));
    }
    return worst;
}

// Made within 1e-3 of the size, three noises, the sheet's sagitta over the widest empty disc and
// the ridge's fold over half of it off the sheet along its normal, and tangent to the given normals
// within the 1e-5 rad the surface is built to; or, where `mayRefuse`, refused naming the figure.
void expectOnTheSheet(const ScanCase& c, bool mayRefuse)
{
    const ScanCloud cloud = scanCloud(c);
    const double gap = widestGap(cloud);
    const SheetFigures figures = sheetFigures(c);
    const double allowed =
        1e-3 + 3.0 * c.noise + figures.bend * gap * gap / 8.0 + (c.sheet == Sheet::ridge ? 1.0 : 0.0) * gap / 2.0;
    const int surface = tolvane::test_support::createHrbf(cloud.sheet);
    const auto* spline = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(surface);
    if (spline == nullptr) {
        EXPECT_TRUE(mayRefuse) << cloud.sheet.count() << " points refused: " << tolvane_test::lastError();
        EXPECT_TRUE(tolvane::test_support::namesAFigure(tolvane_test::lastError())) << tolvane_test::lastError();
        return;
    }
    const double off = tolvane::test_support::heightErrorOverEveryCell(*spline, cloud.sheet) /
                       std::sqrt(1.0 + figures.steepest * figures.steepest) / c.size;
    EXPECT_LE(off, allowed) << cloud.sheet.count() << " points, widest gap " << gap << ": made " << off
                            << " of the size off the sheet, " << allowed << " allowed";
    EXPECT_LE(worstGivenNormal(*spline, cloud.sheet), 1.1e-5);
}

std::string caseName(const testing::TestParamInfo<ScanCase>& drawn) { return drawn.param.name; }

void PrintTo(const ScanCase& c, std::ostream* out) { *out << c.name; }

class ScanHunt14Rows : public tolvane_test::RegistryTest, public testing::WithParamInterface<ScanCase> {};

// Holding (made off the sheet, of what is allowed): ten rows of 30 0.10, 24 rows of 41 (984
// points, 4 s) 0.04, about a hole 0.06, rows bunched towards one end 0.21, rows turned by 30
// degrees with noise 1e-3 0.41, a ridge between the rows 0.28, slopes of 900 with noise 1e-3 0.02
// and of 990 (a normal's z component 1.01e-3, the limit 1e-3) 0.03, a slope of 300 at 1e-4 a
// thousand sizes out 0.09, and every row scanned twice 4e-3 across with noise 1e-3 0.16. The
// given normal is met within 4e-7 rad.
TEST_P(ScanHunt14Rows, AreMadeOnTheSheet)
{
    expectOnTheSheet(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt14Rows,
    testing::Values(ScanCase{.name = "Rows", .seed = 1},
                    ScanCase{.name = "AtTheLimit", .rows = 24, .perRow = 41, .seed = 21},
                    ScanCase{.name = "Hole", .hole = 0.4, .seed = 6},
                    ScanCase{.name = "Bunched", .rowBunch = 2.5, .seed = 7},
                    ScanCase{.name = "Turned", .rows = 14, .perRow = 40, .noise = 1e-3, .turn = 0.52, .seed = 26},
                    ScanCase{.name = "Ridge", .sheet = Sheet::ridge, .seed = 10},
                    ScanCase{.name = "Steep900Noise", .noise = 1e-3, .slope = 900, .seed = 27},
                    ScanCase{.name = "Steep990", .slope = 990, .seed = 49},
                    ScanCase{.name = "Steep300Small", .noise = 1e-4, .slope = 300, .size = 1e-4, .farOut = true,
                             .seed = 29},
                    ScanCase{.name = "TwoPasses", .rows = 6, .perRow = 24, .noise = 1e-3, .secondPass = 4e-3,
                             .seed = 50}),
    caseName);

class ScanHunt14GivenPairs : public ScanHunt14Rows {};

// Two normals given closer than a cell of the net, between the rows or at two fit points of one.
// An even net made tangent to both swung about them by no measure of how far they turn apart:
// turned 1.5e-3 rad apart 1e-2 of the size apart it was made 2.2 of what is allowed off the sheet
// at 1e5 a thousand sizes out (2.4 at 1), turned 3e-4 5e-3 apart 1.7 (8.8e-3 of the size), and
// turned 3e-3 3e-3 apart and 1e-2 1e-2 apart it was refused (missing the points by 2.0e-6, at
// most 3.4e-7; straying 8.4e-2 from the implicit surface, which keeps within 5.2e-4 of the sheet).
// Given at two fit points, each normal's nearest is its own point, and the pair went unseen: turned
// 3e-4 3.2e-2 apart it was made 3.2 of what is allowed off (1.6e-2), turned 5e-3 refused (the
// points missed by 3.6e-6); graded only to their distance, one span between them, the last was made
// 1.9 off. Now made (of what is allowed): the sheet's own on a slope of 50 1e-3 apart 0.29, turned
// 1e-4 1e-4 apart 0.10 (0.13 before), the others 0.09 to 0.12; both normals met within 1.2e-6 rad.
TEST_P(ScanHunt14GivenPairs, AreMadeOnTheSheet)
{
    expectOnTheSheet(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt14GivenPairs,
    testing::Values(ScanCase{.name = "OwnSteep", .slope = 50, .pairApart = 1e-3, .seed = 37},
                    ScanCase{.name = "Turned4", .pairApart = 1e-4, .pairTurn = 1e-4, .seed = 35},
                    ScanCase{.name = "TurnedMid", .pairApart = 3e-3, .pairTurn = 3e-3, .seed = 40},
                    ScanCase{.name = "TurnedFar", .pairApart = 1e-2, .pairTurn = 1e-2, .seed = 36},
                    ScanCase{.name = "TurnedLittleLarge", .noise = 1e-4, .size = 1e5, .farOut = true,
                             .pairApart = 1e-2, .pairTurn = 1.5e-3, .seed = 41},
                    ScanCase{.name = "TurnedLeast", .pairApart = 5e-3, .pairTurn = 3e-4, .seed = 36},
                    ScanCase{.name = "AtPoints", .perRow = 60, .pairTurn = 3e-4, .atPoints = true, .seed = 65},
                    ScanCase{.name = "AtPointsTurnedMore", .perRow = 60, .pairTurn = 5e-3, .atPoints = true,
                             .seed = 62}),
    caseName);

class ScanHunt14Refused : public ScanHunt14Rows {};

// Made on the sheet or refused naming the figure. Refused: 4 rows of 100 points with noise 1e-5
// (the points missed by 1.1e-5, at most 3.41e-7: more points along a row than the net has
// columns, whose heights it cannot all pass); two normals 1e-5 of the size apart turned 1e-3
// (straying 7.8e-2 from the implicit surface, at most 1.71e-2: within 1e-5 of the box they are one
// place given twice, and no net is graded between them); 25 rows of 40 and the normal (the limit
// of 1000 named).
TEST_P(ScanHunt14Refused, AreMadeOnTheSheetOrRefusedNamingTheFigure)
{
    expectOnTheSheet(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(
    Clouds, ScanHunt14Refused,
    testing::Values(ScanCase{.name = "DenseRows", .rows = 4, .perRow = 100, .noise = 1e-5, .seed = 56},
                    ScanCase{.name = "PairInOnePlace", .pairApart = 1e-5, .pairTurn = 1e-3, .seed = 18},
                    ScanCase{.name = "PastTheLimit", .rows = 25, .perRow = 40, .seed = 19}),
    caseName);

class ScanHunt14PastTheFoldLimit : public ScanHunt14Rows {};

// Sheets steeper than a normal's z component of 1e-3 are refused naming that component, which is
// the sheet's own within a percent: slopes of 1010 and 1100 (the given normal's 9.9e-4 and
// 9.1e-4), and 999 with noise 1e-3 (an estimated normal's 9.99e-4, the sheet's 1.0005e-3 at the
// least). The refusal once named no figure at all.
TEST_P(ScanHunt14PastTheFoldLimit, AreRefusedNamingTheNormalsZComponent)
{
    const ScanCase& c = GetParam();
    const ScanCloud cloud = scanCloud(c);
    EXPECT_EQ(tolvane::test_support::createHrbf(cloud.sheet), 0);
    const std::string reason = tolvane_test::lastError();
    const auto at = reason.find("z component is ");
    ASSERT_NE(at, std::string::npos) << reason;
    const double named = std::stod(reason.substr(at + std::string("z component is ").size()));
    const double least = 1.0 / std::sqrt(1.0 + sheetFigures(c).steepest * sheetFigures(c).steepest);
    EXPECT_NEAR(named, least, 1e-2 * least) << reason;
}

INSTANTIATE_TEST_SUITE_P(Clouds, ScanHunt14PastTheFoldLimit,
                         testing::Values(ScanCase{.name = "Steep1010", .slope = 1010, .seed = 58},
                                         ScanCase{.name = "Steep1100", .slope = 1100, .seed = 57},
                                         ScanCase{.name = "Steep999Noise", .noise = 1e-3, .slope = 999, .seed = 59}),
                         caseName);

} // namespace
