// Plates over frames of [-1, 1]² whose sides are splines not of the cubic polynomial form: quadratic
// and quartic polynomial pieces whose knots, of every multiplicity, only look like breaks (the side
// is one polynomial, drawn by its blossom over the knots), quadratic sides whose curvature truly
// jumps at each of 10 to 30 knots, straight sides whose speed jumps at a double knot, sides with a
// true corner inside them, rational straight sides of weights 1e-3 to 1e3, and sides whose knots
// sit at other parameters than those across from them. On the plane and on a saddle and a bowl of
// quadratic height, whose Coons patch of such a frame is the sheet itself, at unit size and at 1e-4
// and 1e5 a thousand sizes out, at tolerances of 1e-6 to 1e-3 of the size, plain and faired.
//
// The truth is the sheet's own height: every made plate is judged over every cell for its distance
// from the sheet, its facing, turned cells, spill outside the frame's outline and the area covered
// once, and along its rim against every side; every refusal by the figure it names.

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
#include <cmath>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using tolvane::test_support::Sheet;
using tolvane::test_support::expectCoversThePlanOnce;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

// z = k (x² - y²) and z = k (x² + y²): their heights along any straight run in the plan are
// quadratic in its parameter, so a quadratic side draws them exactly, and the Coons patch of four
// such sides (a sum of a function of x and one of y) is the sheet itself.
enum class Height { plane, saddle, bowl };
constexpr double kRise = 0.3;

double heightOf(Height h, double x, double y)
{
    switch (h) {
    case Height::plane:
        return 0.0;
    case Height::saddle:
        return kRise * (x * x - y * y);
    case Height::bowl:
        return kRise * (x * x + y * y);
    }
    return 0.0;
}

Vec2 slopesOf(Height h, double x, double y)
{
    const double sign = h == Height::saddle ? -1.0 : 1.0;
    return h == Height::plane ? Vec2::Zero() : Vec2(2 * kRise * x, sign * 2 * kRise * y);
}

// The height sheet where the placement puts it, its distance in the world's units.
Sheet placedSheet(Height h, const Placement& place)
{
    const Sheet unit = tolvane::test_support::heightSheet([h](double x, double y) { return heightOf(h, x, y); },
                                                          [h](double x, double y) { return slopesOf(h, x, y); }, 2 * kRise);
    return tolvane::test_support::placedSheet(unit, place);
}

enum class Form {
    quadraticKnots,  // degree 2, interior knots once and twice: one polynomial all the same
    quarticKnots,    // degree 4, knots once to three times: one polynomial all the same
    wavy,            // degree 2, controls waved out of the line: curvature jumps at every knot
    speedJump,       // a straight degree-2 side whose speed jumps at its double knot
    corner,          // a degree-1 side turning at a true corner halfway along it
    nearlySmooth,    // a straight degree-2 side, one control moved a few billionths along it
    rational,        // a straight degree-2 side of weights cycling 10^-spread, 1, 10^spread
};

struct FrameCase {
    const char* name;
    Form form;
    Height height;
    PlacedScene scene;
    double tolerance;  // of the size
    bool fair;
    int order;
    int knots = 12;       // interior knots of each side
    double spread = 3.0;  // a rational side's weights run from 10^-spread to 10^spread
};

void PrintTo(const FrameCase& c, std::ostream* out) { *out << c.name; }

// The clamped knots of a side of degree `degree` with `count` interior knot values, warped
// differently for each side so that no two sides across from one another break at the same
// parameters, each taken `multiplicity(i)` times.
std::vector<double> sideKnots(int degree, int count, int side, int (*multiplicity)(int))
{
    std::vector<double> knots(static_cast<std::size_t>(degree + 1), 0.0);
    for (int i = 1; i <= count; ++i) {
        const double s = std::pow(static_cast<double>(i) / (count + 1), 1.0 + 0.35 * side);
        knots.insert(knots.end(), static_cast<std::size_t>(multiplicity(i)), s);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return knots;
}

// The blossom of the quadratic c0 + c1 t + c2 t² at `at` (its degree many arguments).
Vec3 blossom(const Vec3& c0, const Vec3& c1, const Vec3& c2, const std::vector<double>& at)
{
    const double d = static_cast<double>(at.size());
    double sum = 0.0, pairs = 0.0;
    for (std::size_t i = 0; i < at.size(); ++i) {
        sum += at[i];
        for (std::size_t j = i + 1; j < at.size(); ++j)
            pairs += at[i] * at[j];
    }
    return c0 + c1 * (sum / d) + c2 * (d > 1 ? pairs / (d * (d - 1) / 2) : 0.0);
}

const std::vector<Vec2> kSquare{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// Side k of the frame, from corner k to corner k + 1 in the loop's own space, on the height sheet.
int frameSide(const FrameCase& c, const Placement& place, int k)
{
    const Vec2 a = kSquare[static_cast<std::size_t>(k)], b = kSquare[static_cast<std::size_t>((k + 1) % 4)];
    const Vec2 along = b - a, outward(along.y() / 2, -along.x() / 2);
    // x(t) = a + (b - a) t, and the height's quadratic in t, read off at t = 0, 1/2, 1.
    const double h0 = heightOf(c.height, a.x(), a.y()), h1 = heightOf(c.height, b.x(), b.y());
    const Vec2 m = 0.5 * (a + b);
    const double hm = heightOf(c.height, m.x(), m.y());
    const Vec3 c0(a.x(), a.y(), h0);
    const Vec3 c2(0, 0, 2 * h0 + 2 * h1 - 4 * hm);
    const Vec3 c1(along.x(), along.y(), h1 - h0 - c2.z());
    const auto lift = [](const Vec2& p) { return Vec3(p.x(), p.y(), 0.0); };
    int degree = 2;
    std::vector<double> knots;
    switch (c.form) {
    case Form::quarticKnots:
        degree = 4;
        knots = sideKnots(4, c.knots, k, [](int i) { return 1 + i % 3; });
        break;
    case Form::quadraticKnots:
        knots = sideKnots(2, c.knots, k, [](int i) { return 1 + i % 2; });
        break;
    case Form::speedJump:
        return tolvane::test_support::placedNurbs3(
            place, {lift(a), lift(a + 0.35 * along), lift(a + 0.7 * along), lift(a + 0.85 * along), lift(b)}, {1, 1, 1, 1, 1},
            {0, 0, 0, 0.4, 0.4, 1, 1, 1}, 2);
    case Form::corner:
        return tolvane::test_support::placedNurbs3(place, {lift(a), lift(m + 0.3 * outward), lift(b)}, {1, 1, 1},
                                                   {0, 0, 0.5, 1, 1}, 1);
    default:
        knots = sideKnots(2, c.knots, k, [](int) { return 1; });
        break;
    }
    std::vector<Vec3> control;
    for (std::size_t i = 0; i + static_cast<std::size_t>(degree) + 1 < knots.size(); ++i)
        control.push_back(blossom(c0, c1, c2, std::vector<double>(knots.begin() + static_cast<long>(i) + 1,
                                                                   knots.begin() + static_cast<long>(i) + 1 + degree)));
    std::vector<double> weights(control.size(), 1.0);
    for (std::size_t i = 1; i + 1 < control.size(); ++i) {
        // Waved out by a share of its Greville abscissa's sine squared, which keeps each corner's
        // turn near its right angle however crowded the knots next to it.
        const double greville = std::accumulate(knots.begin() + static_cast<long>(i) + 1,
                                                knots.begin() + static_cast<long>(i) + 1 + degree, 0.0) / degree;
        if (c.form == Form::wavy)
            control[i] += 0.04 * std::pow(std::sin(std::acos(-1.0) * greville), 2) *
                          (1.0 + 0.5 * std::sin(2.1 * static_cast<double>(i))) * Vec3(outward.x(), outward.y(), 0.0);
        if (c.form == Form::rational)
            weights[i] = std::pow(10.0, c.spread * static_cast<double>(static_cast<int>(i % 3) - 1));
    }
    if (c.form == Form::nearlySmooth)
        control[control.size() / 2] += 5e-9 * c1;
    return tolvane::test_support::placedNurbs3(place, control, weights, knots, degree);
}

class FillHunt50KnottedFrames : public tolvane_test::RegistryTest, public testing::WithParamInterface<FrameCase> {};

// Made: through every side along its rim within the tolerance (besides the placement's rounding),
// on the sheet within it at every point of a 41 x 41 grid of its parameters (the sheet is the Coons
// patch of its frame, so fairing has nothing to even out), every cell facing the sheet's way
// within 25 degrees, none turned, none outside the frame's outline, its plan covered once to 1e-3.
// Refused: naming a miss past the tolerance, or a hull overshoot past the reach it names.
TEST_P(FillHunt50KnottedFrames, PlateIsTheSheetInsideItsSides)
{
    const FrameCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 5050, Vec3(0.6, -0.2, 0.77).normalized());
    const Sheet sheet = placedSheet(c.height, place);
    std::vector<int> sides;
    for (int k = 0; k < 4; ++k)
        sides.push_back(frameSide(c, place, k));
    const double tolerance = c.tolerance * place.scale;
    const double rounding = place.scale * tolvane::test_support::farRounding(place);
    const int plate = tolvane::test_support::plateOf(sides, tolerance, c.order, c.fair);
    if (plate <= 0) {
        const std::string reason = tolvane::test_support::plateError();
        ASSERT_TRUE(tolvane::test_support::namesAFigure(reason)) << reason;
        const double miss = tolvane::test_support::figureAfter(reason, "misses its boundary by ");
        const double past = tolvane::test_support::figureAfter(reason, "stands ");
        ADD_FAILURE() << "a frame whose own Coons patch is the sheet refused: " << reason << " (miss " << miss
                      << ", past the hull " << past << ", tolerance " << tolerance << ")";
        return;
    }
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(s, nullptr);
    EXPECT_LE(tolvane::test_support::farthestOffTheRim(*s, sides), tolerance + rounding) << "a side is not met";
    const auto [u0, u1] = s->get_u_range();
    const auto [v0, v1] = s->get_v_range();
    double off = 0.0;
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j)
            off = std::max(off, sheet.distance(s->evaluate(u0 + (u1 - u0) * i / 40.0, v0 + (v1 - v0) * j / 40.0).asVector()));
    EXPECT_LE(off, tolerance + rounding) << "the plate leaves the sheet";
    std::vector<Vec2> outline = kSquare;
    if (c.form == Form::wavy || c.form == Form::corner)
        outline = tolvane::test_support::drawnOutline(sides, place, 2000);
    expectCoversThePlanOnce(sheet, plate, outline, 25.0, c.tolerance + 1e-5);
}

const auto kName = [](const auto& drawn) { return std::string(drawn.param.name); };

using tolvane::test_support::kLargeFarScene;
using tolvane::test_support::kSmallFarScene;
using tolvane::test_support::kUnitScene;

INSTANTIATE_TEST_SUITE_P(
    KnotsThatOnlyLookLikeBreaks, FillHunt50KnottedFrames,
    testing::Values(FrameCase{"QuadraticPlaneCoons", Form::quadraticKnots, Height::plane, kUnitScene, 1e-6, false, 0},
                    FrameCase{"QuadraticSaddleCoons", Form::quadraticKnots, Height::saddle, kUnitScene, 1e-6, false, 0},
                    FrameCase{"QuadraticSaddleG1", Form::quadraticKnots, Height::saddle, kUnitScene, 1e-4, true, 1},
                    FrameCase{"QuadraticBowlG2LargeFar", Form::quadraticKnots, Height::bowl, kLargeFarScene, 1e-4, true, 2},
                    FrameCase{"QuarticBowlCoonsSmallFar", Form::quarticKnots, Height::bowl, kSmallFarScene, 1e-6, false, 0},
                    FrameCase{"QuarticSaddleG2", Form::quarticKnots, Height::saddle, kUnitScene, 1e-3, true, 2},
                    FrameCase{"ThirtyKnotsBowlG1", Form::quadraticKnots, Height::bowl, kUnitScene, 1e-5, true, 1, 30},
                    FrameCase{"NearlySmoothPlaneG2", Form::nearlySmooth, Height::plane, kUnitScene, 1e-6, true, 2},
                    FrameCase{"NearlySmoothSaddleCoonsLargeFar", Form::nearlySmooth, Height::saddle, kLargeFarScene, 1e-6,
                              false, 0}),
    kName);

INSTANTIATE_TEST_SUITE_P(
    TrueBreaks, FillHunt50KnottedFrames,
    testing::Values(FrameCase{"WavyTenKnotsCoons", Form::wavy, Height::plane, kUnitScene, 1e-6, false, 0, 10},
                    FrameCase{"WavyTwentyKnotsG1LargeFar", Form::wavy, Height::plane, kLargeFarScene, 1e-4, true, 1, 20},
                    FrameCase{"SpeedJumpCoons", Form::speedJump, Height::plane, kUnitScene, 1e-6, false, 0},
                    FrameCase{"SpeedJumpG2SmallFar", Form::speedJump, Height::plane, kSmallFarScene, 1e-6, true, 2},
                    FrameCase{"CornerInsideCoons", Form::corner, Height::plane, kUnitScene, 1e-6, false, 0},
                    FrameCase{"CornerInsideG1", Form::corner, Height::plane, kUnitScene, 1e-4, true, 1}),
    kName);

INSTANTIATE_TEST_SUITE_P(
    RationalStraightSides, FillHunt50KnottedFrames,
    testing::Values(FrameCase{"TenfoldWeightsCoons", Form::rational, Height::plane, kUnitScene, 1e-6, false, 0, 12, 1.0}),
    kName);

// Faired, the plate of a flat frame of thirty knots a side, its curvature jumping at each knot,
// keeps to the frame's plane within a millionth of the size; its fairing system spreads its scales so
// far that a height carried at the scale of the frame's width would round to 5e-5 off it (G2).
INSTANTIATE_TEST_SUITE_P(
    WavyFairedInThePlane, FillHunt50KnottedFrames,
    testing::Values(FrameCase{"ThirtyKnotsG2Millionth", Form::wavy, Height::plane, kUnitScene, 1e-6, true, 2, 30},
                    FrameCase{"ThirtyKnotsG1Millionth", Form::wavy, Height::plane, kUnitScene, 1e-6, true, 1, 30}),
    kName);

// Straight sides whose weights cycle 1e-2, 1, 1e2 or 1e-3, 1, 1e3, run at speeds 2e4 and 1e7
// apart: the Coons blend of them as drawn folds (at (u, v) = (0, 0.275)), that of the same lines
// read by their length is the plane, and the plate is.
INSTANTIATE_TEST_SUITE_P(
    WeightsFarApart, FillHunt50KnottedFrames,
    testing::Values(FrameCase{"HundredfoldG2LargeFar", Form::rational, Height::plane, kLargeFarScene, 1e-5, true, 2, 8, 2.0},
                    FrameCase{"PlaneCoons", Form::rational, Height::plane, kUnitScene, 1e-6, false, 0},
                    FrameCase{"PlaneG2LargeFar", Form::rational, Height::plane, kLargeFarScene, 1e-4, true, 2},
                    FrameCase{"PlaneG1SmallFarThousandth", Form::rational, Height::plane, kSmallFarScene, 1e-3, true, 1, 6}),
    kName);

struct CapCase {
    const char* name;
    double polar;  // each corner's angle from the cap's pole, in degrees
    PlacedScene scene;
    double tolerance;  // of the size
    bool fair;
    int order;
};

void PrintTo(const CapCase& c, std::ostream* out) { *out << c.name; }

class FillHunt50SphereCaps : public tolvane_test::RegistryTest, public testing::WithParamInterface<CapCase> {};

// The unit sphere where the placement puts it, its plan the loop's own plane coordinates; it is
// read only over the cap about the plan's pole.
Sheet placedSphere(const Placement& place)
{
    const auto local = [place](const Vec3& w) { return tolvane::test_support::local3(place, w); };
    return {[place](const Vec2& p) {
                return tolvane::test_support::world3(place, Vec3(p.x(), p.y(), std::sqrt(1.0 - p.squaredNorm())));
            },
            [local](const Vec3& w) { return Vec2(local(w).head<2>()); },
            [local, place](const Vec3& w) { return place.scale * std::abs(local(w).norm() - 1.0); },
            [local, place](const Vec3& w) {
                const Vec3 q = local(w);
                return Vec3((tolvane::test_support::world3(place, 2.0 * q) - tolvane::test_support::world3(place, q)).normalized());
            },
            1.0 / place.scale};
}

// Four great arcs (rational, of one span or of several joined at their knots) round the sphere's
// pole through corners `polar` degrees from it: a bowl whose Coons patch runs under the sphere,
// where fairing may leave the patch's hull toward the middle or away from it. Made: through every
// side along its rim within the tolerance; the plain plate the Coons patch of its sides at every
// point of a 41 x 41 grid within it; a faired one no deeper under the sphere than the corners'
// plane lies (the cap's depth); every cell facing the sphere's way within 60 degrees (the wide
// cap's Coons patch, flatter than the sphere, tilts 46 degrees from it inside), none turned,
// none outside the frame's plan, the plan covered once to 1e-3.
TEST_P(FillHunt50SphereCaps, PlateKeepsToTheCapsFrame)
{
    const CapCase& c = GetParam();
    const Placement place = tolvane::test_support::scenePlacement(c.scene, 5051, Vec3(-0.5, 0.4, 0.77).normalized());
    const double polar = c.polar * std::acos(-1.0) / 180;
    const double t = std::tan(polar) / std::sqrt(2.0);
    std::vector<Vec3> corners;
    for (const Vec2& p : kSquare)
        corners.push_back(Vec3(t * p.x(), t * p.y(), 1.0).normalized());
    std::vector<int> sides;
    for (std::size_t k = 0; k < 4; ++k) {
        const Vec3 a = corners[k], b = corners[(k + 1) % 4];
        sides.push_back(tolvane::test_support::placedArc3(place, Vec3::Zero(), 1.0, a.cross(b).normalized(), a, 0.0,
                                                          std::acos(a.dot(b))));
    }
    const double tolerance = c.tolerance * place.scale;
    const double rounding = place.scale * tolvane::test_support::farRounding(place);
    const int plate = tolvane::test_support::plateOf(sides, tolerance, c.order, c.fair);
    ASSERT_GT(plate, 0) << tolvane::test_support::plateError();
    const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(plate);
    ASSERT_NE(s, nullptr);
    EXPECT_LE(tolvane::test_support::farthestOffTheRim(*s, sides), tolerance + rounding) << "a side is not met";
    const Sheet sphere = placedSphere(place);
    const auto [off, fromCoons] = tolvane::test_support::plateStray(*s, sides, sphere);
    if (c.fair)
        EXPECT_LE(off, (1.0 - std::cos(polar)) * place.scale) << "the faired plate sinks below the corners' plane";
    else
        EXPECT_LE(fromCoons, tolerance + rounding) << "the plain plate is not the Coons patch of its sides";
    expectCoversThePlanOnce(sphere, plate, tolvane::test_support::drawnOutline(sides, place, 2000), 60.0, c.tolerance + 1e-5);
}

INSTANTIATE_TEST_SUITE_P(
    GreatArcsRoundThePole, FillHunt50SphereCaps,
    testing::Values(CapCase{"NarrowCoons", 30, kUnitScene, 1e-6, false, 0}, CapCase{"NarrowG1", 30, kUnitScene, 1e-6, true, 1},
                    CapCase{"NarrowG2TenThousandthSmallFar", 30, kSmallFarScene, 1e-4, true, 2},
                    CapCase{"WideCoonsLargeFar", 70, kLargeFarScene, 1e-6, false, 0},
                    CapCase{"WideG1", 70, kUnitScene, 1e-6, true, 1},
                    CapCase{"WideG2TenThousandth", 70, kUnitScene, 1e-4, true, 2},
                    CapCase{"MiddleG2Thousandth", 50, kUnitScene, 1e-3, true, 2},
                    CapCase{"MiddleG1HundredThousandthLargeFar", 50, kLargeFarScene, 1e-5, true, 1}),
    kName);

}  // namespace
