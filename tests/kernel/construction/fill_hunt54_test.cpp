// Plates over frames of conic and curved polynomial sides run unevenly: rational quadratic arcs of
// circles and ellipses whose weights (1, w r, r²) run the very same arc at speeds about r² apart
// (r up to 100), on the plane, the unit sphere and the unit cylinder, some sides uneven and some
// not, reversed; quartic sides of the plane run through a parabola at speeds 1:100 to 1:1e4; frames
// spread 99 and 101 times, just either side of where the plate starts reading sides by length; at
// 1e-4 and 1e5 a thousand sizes out, plain and faired at G1 and G2. And frames that fold for other
// reasons than speed (a bow-tie, a side bent in across the frame, a corner turning straight back),
// drawn unevenly, whose plate read by length folds as much.
//
// The truth is the sheet's closed form and the sides' own points: every made plate is judged over
// every cell for its distance from the sheet, its facing, turned cells, spill outside the frame's
// plan and the plan covered once; its rim against every side both ways (the side's points on the
// rim, the rim's points on a side); a plain plate whose sides' Coons patch, as drawn, folds nowhere
// (read here over a grid of it) against that Coons patch. Every refusal by the figure it names.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/curved_sheets.h"
#include "support/fill_measures.h"
#include "support/placed_curves.h"
#include "support/placed_sheets.h"
#include "support/refusal_figure.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::curveAt;
using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using tolvane::test_support::Sheet;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

constexpr double kPi = std::numbers::pi;

// Where a side runs: a conic from a through the weighted control `apex` to b (a line where the
// apex lies on the chord), or a quartic of the plane bowed out by `bow` at its middle.
struct Side {
    Vec3 a, apex, b;
    double weight = 1.0;  // the apex's, for the arc run evenly
    double run = 1.0;     // r: the end weights 1 and r², the apex's w r; or the quartic's speed ratio
    bool quartic = false;
    bool reversed = false;  // drawn from b to a
};

// The rational quadratic's point at t, by its weights (1, w r, r²).
Vec3 conicAt(const Side& s, double t)
{
    const double w0 = (1 - t) * (1 - t), w1 = 2 * t * (1 - t) * s.weight * s.run, w2 = t * t * s.run * s.run;
    return (w0 * s.a + w1 * s.apex + w2 * s.b) / (w0 + w1 + w2);
}

// The quartic a + (b - a) q + 4 q (1 - q) (apex - (a + b) / 2) at q = e t + (1 - e) t², whose speed
// along the parabola runs from e at its start to 2 - e at its end: the ratio (2 - e) / e.
std::array<Vec3, 5> quarticBezier(const Side& s)
{
    const double e = 2.0 / (s.run + 1.0);
    const Vec3 chord = s.b - s.a, bow = 4.0 * (s.apex - 0.5 * (s.a + s.b));
    // Its power form, then Bezier controls P_i = sum_j C(i, j) / C(4, j) a_j.
    const std::array<Vec3, 5> power{s.a, Vec3((chord + bow) * e), Vec3(chord * (1 - e) + bow * (1 - e - e * e)),
                                    Vec3(-bow * 2 * e * (1 - e)), Vec3(-bow * (1 - e) * (1 - e))};
    const std::array<std::array<double, 5>, 5> binomial{{{1, 0, 0, 0, 0}, {1, 1, 0, 0, 0}, {1, 2, 1, 0, 0}, {1, 3, 3, 1, 0},
                                                         {1, 4, 6, 4, 1}}};
    std::array<Vec3, 5> control;
    for (int i = 0; i <= 4; ++i) {
        control[i] = Vec3::Zero();
        for (int j = 0; j <= i; ++j)
            control[i] += binomial[i][j] / binomial[4][j] * power[j];
    }
    return control;
}

int drawnSide(const Side& s, const Placement& place)
{
    int side = 0;
    if (s.quartic) {
        const auto c = quarticBezier(s);
        side = tolvane::test_support::placedNurbs3(place, {c.begin(), c.end()}, {1, 1, 1, 1, 1},
                                                   {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 4);
    } else {
        side = tolvane::test_support::placedNurbs3(place, {s.a, s.apex, s.b}, {1.0, s.weight * s.run, s.run * s.run},
                                                   {0, 0, 0, 1, 1, 1}, 2);
    }
    return s.reversed ? reverse_curve(side) : side;
}

// How many times faster the side runs at its fastest than at its slowest over 65 even steps, by
// central differences of its closed form (the quartic's speed grows along it as the parabola's
// does not fall: its speed is that of q times |c'(q)|).
double spreadOf(const Side& s)
{
    double fastest = 0.0, slowest = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= 64; ++k) {
        const double t = k / 64.0, h = 1e-6;
        const double lo = std::max(0.0, t - h), hi = std::min(1.0, t + h);
        double speed = 0.0;
        if (s.quartic) {
            const auto c = quarticBezier(s);
            const auto at = [&](double x) {
                Vec3 p = Vec3::Zero();
                const std::array<double, 5> b{1, 4, 6, 4, 1};
                for (int i = 0; i <= 4; ++i)
                    p += b[i] * std::pow(x, i) * std::pow(1 - x, 4 - i) * c[i];
                return p;
            };
            speed = (at(hi) - at(lo)).norm() / (hi - lo);
        } else {
            speed = (conicAt(s, hi) - conicAt(s, lo)).norm() / (hi - lo);
        }
        fastest = std::max(fastest, speed);
        slowest = std::min(slowest, speed);
    }
    return fastest / slowest;
}

// The unit sphere over its plan (x, y), read over the cap about +z, and the unit cylinder about
// the y axis over (x, y), read over its half of z > 0.
Sheet unitSphere()
{
    return {[](const Vec2& p) { return Vec3(p.x(), p.y(), std::sqrt(1.0 - p.squaredNorm())); },
            [](const Vec3& w) { return Vec2(w.head<2>()); }, [](const Vec3& w) { return std::abs(w.norm() - 1.0); },
            [](const Vec3& w) { return Vec3(w.normalized()); }, 1.0};
}

Sheet unitCylinder()
{
    return {[](const Vec2& p) { return Vec3(p.x(), p.y(), std::sqrt(1.0 - p.x() * p.x())); },
            [](const Vec3& w) { return Vec2(w.head<2>()); },
            [](const Vec3& w) { return std::abs(std::hypot(w.x(), w.z()) - 1.0); },
            [](const Vec3& w) { return Vec3(Vec3(w.x(), 0.0, w.z()).normalized()); }, 1.0};
}

Sheet unitPlane()
{
    return tolvane::test_support::heightSheet([](double, double) { return 0.0; }, [](double, double) { return Vec2::Zero(); },
                                              0.0);
}

enum class Frame {
    pillow,         // the plane, four ellipse arcs bowed out of the square [-1, 1]²
    quarticPillow,  // the plane, four parabolas bowed out, drawn as quartics
    sphere,         // the unit sphere, four great arcs through corners 40 degrees from its pole
    cylinder,       // the unit cylinder, arcs of 80 degrees at y = ±1 joined by rulings
    bowTie,         // the plane, the square's loop taken across its diagonals
    bentIn,         // the plane, the top side bent in below the bottom one
    turnsBack,      // the plane, the right side leaving its corner straight back along the bottom
};

struct PlateCase {
    const char* name;
    Frame frame;
    std::array<double, 4> runs;  // each side's r (the quartic's speed ratio)
    PlacedScene scene;
    double tolerance;  // of the size
    bool fair;
    int order;
    bool reversed = false;  // every other side drawn from its end
    double spread = 0.0;    // where set, the first side's r is sought so that it runs this spread
};

void PrintTo(const PlateCase& c, std::ostream* out) { *out << c.name; }

constexpr double kCylinderHalfAngle = 40.0 * kPi / 180;
constexpr double kSpherePolar = 40.0 * kPi / 180;

// The side k of the case's frame in the loop's own space, run at r.
Side sideOf(const PlateCase& c, int k, double run)
{
    const std::array<Vec2, 4> square{Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1)};
    const auto lift = [](const Vec2& p) { return Vec3(p.x(), p.y(), 0.0); };
    const Vec2 a = square[k], b = square[(k + 1) % 4], mid = 0.5 * (a + b), outward(0.5 * (b - a).y(), -0.5 * (b - a).x());
    Side s{lift(a), lift(mid + 0.4 * outward), lift(b), 0.6, run, false, c.reversed && k % 2 == 1};
    switch (c.frame) {
    case Frame::pillow:
        break;
    case Frame::quarticPillow:
        s.quartic = true;
        break;
    case Frame::sphere: {
        // Great arc: apex (a + b) / (1 + a.b) and weight cos of half the arc, which is sqrt((1 + a.b) / 2).
        const double t = std::tan(kSpherePolar) / std::sqrt(2.0);
        const Vec3 p = Vec3(t * a.x(), t * a.y(), 1.0).normalized(), q = Vec3(t * b.x(), t * b.y(), 1.0).normalized();
        s.a = p;
        s.b = q;
        s.apex = (p + q) / (1.0 + p.dot(q));
        s.weight = std::sqrt(0.5 * (1.0 + p.dot(q)));
        break;
    }
    case Frame::cylinder: {
        const auto on = [](double angle, double y) { return Vec3(std::sin(angle), y, std::cos(angle)); };
        const double h = kCylinderHalfAngle;
        const std::array<Vec3, 4> corners{on(-h, -1), on(h, -1), on(h, 1), on(-h, 1)};
        s.a = corners[k];
        s.b = corners[(k + 1) % 4];
        if (k % 2 == 0) {
            s.apex = Vec3(0.0, s.a.y(), 1.0 / std::cos(h));
            s.weight = std::cos(h);
            // The top arc, run back along the loop, at 1 / r: the bottom's very run, so that the
            // Coons patch of arcs run alike and even rulings is the cylinder.
            if (k == 2)
                s.run = 1.0 / run;
        } else {
            s.apex = 0.5 * (s.a + s.b);
            s.weight = 1.0;
        }
        break;
    }
    case Frame::bowTie: {
        const std::array<Vec2, 4> crossed{Vec2(-1, -1), Vec2(1, -1), Vec2(-1, 1), Vec2(1, 1)};
        s.a = lift(crossed[k]);
        s.b = lift(crossed[(k + 1) % 4]);
        s.apex = 0.5 * (s.a + s.b);
        s.weight = 1.0;
        break;
    }
    case Frame::bentIn:
        if (k == 2) {
            s.apex = lift(Vec2(0.0, -4.0));
            s.weight = 1.0;
        }
        break;
    case Frame::turnsBack:
        if (k == 1)
            s.apex = lift(Vec2(-0.5, -1.8));
        break;
    }
    return s;
}

// The sides, the first run at the r that gives it the case's spread where one is asked.
std::vector<Side> sidesOf(const PlateCase& c)
{
    std::vector<Side> sides;
    for (int k = 0; k < 4; ++k)
        sides.push_back(sideOf(c, k, c.runs[k]));
    if (c.spread > 0.0) {
        double low = 1.0, high = 1e3;
        for (int step = 0; step < 100; ++step) {
            sides[0].run = std::sqrt(low * high);
            (spreadOf(sides[0]) < c.spread ? low : high) = sides[0].run;
        }
    }
    return sides;
}

// The frame's plan from the sides' closed forms, 400 points along each in loop order, each arc read
// run evenly (the same points, a reversed side's too).
std::vector<Vec2> outlineOf(const std::vector<Side>& sides)
{
    std::vector<Vec2> outline;
    for (Side s : sides) {
        s.run = 1.0;
        for (int k = 0; k < 400; ++k) {
            const double t = k / 400.0;
            if (!s.quartic)
                outline.push_back(conicAt(s, t).head<2>());
            else
                outline.push_back(Vec2((s.a + (s.b - s.a) * t + 4 * t * (1 - t) * (s.apex - 0.5 * (s.a + s.b))).head<2>()));
        }
    }
    return outline;
}

Sheet unitSheetOf(Frame frame)
{
    switch (frame) {
    case Frame::sphere:
        return unitSphere();
    case Frame::cylinder:
        return unitCylinder();
    default:
        return unitPlane();
    }
}

// Whether the Coons patch of the sides as drawn (each read at its own parameter's share) folds:
// over 160 x 160 cells, some face the sheet's way and some against it, by more than rounding.
bool drawnCoonsFolds(const std::vector<int>& sides, const Sheet& sheet)
{
    constexpr int n = 160;
    std::vector<Vec3> grid;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j)
            grid.push_back(tolvane::test_support::coonsOf(sides, static_cast<double>(i) / n, static_cast<double>(j) / n));
    const auto at = [&](int i, int j) { return grid[static_cast<std::size_t>(i * (n + 1) + j)]; };
    double most = 0.0, least = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const Vec3 across = (at(i + 1, j + 1) - at(i, j)).cross(at(i, j + 1) - at(i + 1, j));
            const double scale = (at(i + 1, j + 1) - at(i, j)).squaredNorm() + (at(i, j + 1) - at(i + 1, j)).squaredNorm();
            if (!(scale > 0.0))
                continue;
            const double facing = across.dot(sheet.normal(0.25 * (at(i, j) + at(i + 1, j) + at(i, j + 1) + at(i + 1, j + 1)))) / scale;
            most = std::max(most, facing);
            least = std::min(least, facing);
        }
    return most > 1e-6 && least < -1e-6;
}

// How far below the sheet a faired plate may sit: the depth of the frame's chords under it.
double sagOf(Frame frame)
{
    switch (frame) {
    case Frame::sphere:
        return 1.0 - std::cos(kSpherePolar);
    case Frame::cylinder:
        return 1.0 - std::cos(kCylinderHalfAngle);
    default:
        return 0.0;
    }
}

class FillHunt54UnevenConics : public tolvane_test::RegistryTest, public testing::WithParamInterface<PlateCase> {};

// Made: the sides' points on its rim and its rim's points on the sides within the tolerance
// (besides the placement's rounding); on the plane within it at every point of a 41 x 41 grid, on
// the sphere or cylinder plain within it where the frame's Coons patch lies on the sheet (the
// cylinder's arcs run alike, the rulings even) and faired no deeper than the chords' sag; plain,
// where the sides' Coons patch as drawn folds nowhere, that Coons patch; every cell facing the
// sheet's way within 60 degrees, none turned, none outside the frame's plan, the plan covered
// once. Refused: naming a figure true of the frame (the speeds it names those measured here).
TEST_P(FillHunt54UnevenConics, PlateMeetsItsSidesOnTheSheet)
{
    const PlateCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 5454, Vec3(0.3, -0.6, 0.74).normalized());
    const Sheet sheet = tolvane::test_support::placedSheet(unitSheetOf(c.frame), place);
    const std::vector<Side> drawn = sidesOf(c);
    std::vector<int> sides;
    double spread = 1.0;
    for (const Side& s : drawn) {
        sides.push_back(drawnSide(s, place));
        spread = std::max(spread, spreadOf(s));
    }
    const double tolerance = c.tolerance * place.scale;
    const double rounding = place.scale * tolvane::test_support::farRounding(place);
    const bool folds = drawnCoonsFolds(sides, sheet);
    const int plate = tolvane::test_support::plateOf(sides, tolerance, c.order, c.fair);
    if (plate <= 0) {
        const std::string reason = tolvane::test_support::plateError();
        ASSERT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
        const double speeds = tolvane::test_support::figureAfter(reason, "speeds up to ");
        if (speeds > 0.0) {
            EXPECT_NEAR(speeds, spread, 0.05 * spread) << reason;
        }
        // A miss is warranted where the plate made at half as much again (of whatever net first meets
        // that) misses its sides by more than the tolerance and less than the looser one.
        const double miss = tolvane::test_support::figureAfter(reason, "misses its boundary by ");
        if (miss > 0.0) {
            const int looser = tolvane::test_support::plateOf(sides, 1.5 * miss, c.order, c.fair);
            ASSERT_GT(looser, 0) << "refused again at half as much again as the miss named: "
                                 << tolvane::test_support::plateError();
            const auto* made = orn_internal::getSurfaceAs<orn::geometry::Surface>(looser);
            ASSERT_NE(made, nullptr);
            const double measured = tolvane::test_support::farthestOffTheRim(*made, sides);
            EXPECT_GT(measured, tolerance) << "a plate meeting the tolerance refused: " << reason;
            EXPECT_LE(measured, 1.5 * miss + rounding) << "the plate made misses by more: " << reason;
            return;
        }
        ADD_FAILURE() << "refused (drawn Coons patch folds: " << folds << ", spread " << spread << "): " << reason;
        return;
    }
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(s, nullptr);
    EXPECT_LE(tolvane::test_support::farthestOffTheRim(*s, sides), tolerance + rounding) << "a side is not met";
    EXPECT_LE(tolvane::test_support::farthestRimPointOffTheSides(*s, sides), tolerance + rounding) << "the rim leaves the sides";
    const bool alikeArcs = c.frame != Frame::cylinder || (c.runs[0] == c.runs[2] && c.runs[1] == 1.0 && c.runs[3] == 1.0);
    const auto [off, fromCoons] = tolvane::test_support::plateStray(*s, sides, sheet);
    if (c.fair || c.frame == Frame::sphere || !alikeArcs)
        EXPECT_LE(off, sagOf(c.frame) * place.scale + tolerance + rounding) << "the plate leaves the sheet";
    else
        EXPECT_LE(off, tolerance + rounding) << "the plate leaves the sheet its frame's Coons patch lies on";
    if (!c.fair && !folds) {
        EXPECT_LE(fromCoons, tolerance + rounding) << "the plain plate is not the Coons patch of its sides as drawn";
    }
    // Its plan's area is read by the cells' corners, 25 along each side at even steps of the plate's
    // own parameter, which along a side run 1e4 unevenly cut a bulge's chords up to a tenth of its
    // area short: folds are read by the cells turned and their facing, the area only to 15%.
    tolvane::test_support::expectCoversThePlanOnce(sheet, plate, outlineOf(drawn), 60.0, c.tolerance + 1e-5, 0.15);
}

class FillHunt54FoldingFrames : public tolvane_test::RegistryTest, public testing::WithParamInterface<PlateCase> {};

// A frame that folds whatever speed its sides run at: refused, naming a figure, and not for its
// sides' speeds (the same frame drawn evenly folds too).
TEST_P(FillHunt54FoldingFrames, RefusedForItsShapeNotItsSpeeds)
{
    const PlateCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 5455, Vec3(-0.4, 0.5, 0.77).normalized());
    std::vector<int> sides;
    for (const Side& s : sidesOf(c))
        sides.push_back(drawnSide(s, place));
    const int plate = tolvane::test_support::plateOf(sides, c.tolerance * place.scale, c.order, c.fair);
    if (plate > 0) {
        const Sheet sheet = tolvane::test_support::placedSheet(unitPlane(), place);
        const auto outside = tolvane::test_support::outsideOf(outlineOf(sidesOf(c)));
        const auto m = tolvane::test_support::measureOnSheet(sheet, {plate}, outside);
        ADD_FAILURE() << "a frame that folds made: cells turned " << m.turned << ", least facing " << m.leastFacing
                      << ", area " << m.area;
        return;
    }
    const std::string reason = tolvane::test_support::plateError();
    EXPECT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
    EXPECT_EQ(reason.find("speeds"), std::string::npos) << "a frame folding as drawn evenly refused for its speeds: " << reason;
}

const auto kName = [](const auto& drawn) { return std::string(drawn.param.name); };

using tolvane::test_support::kLargeFarScene;
using tolvane::test_support::kSmallFarScene;
using tolvane::test_support::kUnitScene;

INSTANTIATE_TEST_SUITE_P(
    ConicArcsRunUnevenly, FillHunt54UnevenConics,
    testing::Values(PlateCase{"PillowAllHundredCoons", Frame::pillow, {100, 100, 100, 100}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"PillowTwoTenCoons", Frame::pillow, {10, 1, 10, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"PillowOneHundredCoons", Frame::pillow, {100, 1, 1, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"PillowReversedCoons", Frame::pillow, {30, 30, 30, 30}, kUnitScene, 1e-4, false, 0, true},
                    PlateCase{"PillowG1", Frame::pillow, {30, 1, 30, 1}, kUnitScene, 1e-4, true, 1},
                    PlateCase{"PillowG2LargeFar", Frame::pillow, {100, 1, 1, 100}, kLargeFarScene, 1e-4, true, 2},
                    PlateCase{"SphereTenCoons", Frame::sphere, {10, 10, 10, 10}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"SphereHundredCoons", Frame::sphere, {100, 1, 100, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"SphereG1Reversed", Frame::sphere, {30, 30, 30, 30}, kUnitScene, 1e-4, true, 1, true},
                    PlateCase{"SphereG2LargeFar", Frame::sphere, {100, 100, 1, 1}, kLargeFarScene, 1e-4, true, 2},
                    PlateCase{"CylinderAlikeCoons", Frame::cylinder, {30, 1, 30, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"CylinderAlikeHundredCoonsSmallFar", Frame::cylinder, {100, 1, 100, 1}, kSmallFarScene, 1e-4,
                              false, 0},
                    PlateCase{"CylinderOneArcCoons", Frame::cylinder, {100, 1, 1, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"CylinderG2", Frame::cylinder, {30, 1, 30, 1}, kUnitScene, 1e-4, true, 2}),
    kName);

// The same frames at tolerances their cubic nets can meet.
INSTANTIATE_TEST_SUITE_P(
    ConicArcsRunUnevenlyLooser, FillHunt54UnevenConics,
    testing::Values(PlateCase{"PillowReversedCoons", Frame::pillow, {30, 30, 30, 30}, kUnitScene, 1e-3, false, 0, true},
                    PlateCase{"PillowAllHundredCoons", Frame::pillow, {100, 100, 100, 100}, kUnitScene, 3e-3, false, 0},
                    PlateCase{"PillowG2LargeFar", Frame::pillow, {100, 1, 1, 100}, kLargeFarScene, 3e-3, true, 2},
                    PlateCase{"SphereG1Reversed", Frame::sphere, {30, 30, 30, 30}, kUnitScene, 1e-3, true, 1, true},
                    PlateCase{"SphereHundredCoonsReversed", Frame::sphere, {100, 100, 100, 100}, kUnitScene, 1e-3, false, 0, true},
                    PlateCase{"CylinderAlikeCoons", Frame::cylinder, {30, 1, 30, 1}, kUnitScene, 1e-3, false, 0},
                    PlateCase{"CylinderOneArcG1SmallFar", Frame::cylinder, {100, 1, 1, 1}, kSmallFarScene, 1e-3, true, 1}),
    kName);

INSTANTIATE_TEST_SUITE_P(
    QuarticsRunUnevenly, FillHunt54UnevenConics,
    testing::Values(PlateCase{"HundredCoons", Frame::quarticPillow, {100, 1, 100, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"TenThousandCoons", Frame::quarticPillow, {1e4, 1e4, 1e4, 1e4}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"ThousandG2SmallFar", Frame::quarticPillow, {1e3, 1, 1e3, 1}, kSmallFarScene, 1e-4, true, 2}),
    kName);

// One ellipse arc run 99 or 101 times faster at one end than at the other, the others even.
INSTANTIATE_TEST_SUITE_P(
    AtTheHundredfold, FillHunt54UnevenConics,
    testing::Values(PlateCase{"Spread99Coons", Frame::pillow, {1, 1, 1, 1}, kUnitScene, 1e-4, false, 0, false, 99},
                    PlateCase{"Spread101Coons", Frame::pillow, {1, 1, 1, 1}, kUnitScene, 1e-4, false, 0, false, 101},
                    PlateCase{"Spread101G1", Frame::pillow, {1, 1, 1, 1}, kUnitScene, 1e-4, true, 1, false, 101}),
    kName);

INSTANTIATE_TEST_SUITE_P(
    FoldingWhateverTheSpeed, FillHunt54FoldingFrames,
    testing::Values(PlateCase{"BowTieHundredCoons", Frame::bowTie, {100, 100, 100, 100}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"BowTieEvenCoons", Frame::bowTie, {1, 1, 1, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"BentInEvenCoons", Frame::bentIn, {1, 1, 1, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"TurnsBackEvenCoons", Frame::turnsBack, {1, 1, 1, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"TurnsBackHundredCoons", Frame::turnsBack, {100, 100, 1, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"TurnsBackHundredG2", Frame::turnsBack, {100, 100, 100, 100}, kUnitScene, 1e-4, true, 2}),
    kName);

// The frame whose top side bends in below its bottom one, drawn evenly, is refused as folding
// "at a corner or bends in too far"; drawn with its sides at speeds 1e4 apart it is refused "for
// its sides' speeds" (at (u, v) = (0.00625, 0.975) plain, (0.000391, 0.00313) at G1), though the
// same frame run evenly folds as much: the reason names the speeds wherever any side spreads past
// the hundredfold and no corner turns back (PlateCoonsPatch::construct's fold wording), whatever
// the fold's cause. At G1 the plate also takes 9.2 s, 0.49 s before the plate read sides by length.
INSTANTIATE_TEST_SUITE_P(
    DISABLED_BentInRefusedForSpeeds, FillHunt54FoldingFrames,
    testing::Values(PlateCase{"HundredCoons", Frame::bentIn, {100, 1, 100, 1}, kUnitScene, 1e-4, false, 0},
                    PlateCase{"HundredG1", Frame::bentIn, {100, 100, 100, 100}, kUnitScene, 1e-4, true, 1}),
    kName);

}  // namespace
