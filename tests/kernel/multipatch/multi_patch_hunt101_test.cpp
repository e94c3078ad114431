// Kinks either side of the seams' normal bound (1e-4 rad) and of the thousandth of a radian from which a kink is refused, inside a curve of a lone face or a 2 × 2 or 3 × 3 grid on
// sheets no kinked grid is drawn on yet: an ellipsoid 1 : 2 : 3, a torus's outer and inner sides
// (curvature of either sign), a sine sheet, a catenoid's neck and a cubic height, the kink at the
// curve's middle or a third of the way along, along the sheet or off it. Up to a thousandth of a
// radian it is made on the sheet, its seams meeting beside the kink on each side of it, or off the
// sheet's tangent plane by nearly that much refused naming the corners' planes its nodes miss;
// past it, refused naming its turn. At 1, 1e-4,
// 1e5 and far out, turned, drawn the other way round and unevenly. And fans of 3 to 8 triangles
// round a node on the same sheets, their corners there from 20° to 170°, made on the sheet.

#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt42.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane_test::GridPlace;

constexpr double kPi = std::numbers::pi;

enum class Kink { InPlane, OutOfPlane };

struct KinkCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre; // of the grid, in the sheet's parameters
    double turn;
    double at; // of the kinked curve's parameter
    Kink way;
    GridPlace place;
    bool other_way;
    int cells = 2; // a side of the grid; 1 a lone face
    bool uneven = false; // in its curves' speed and spans
};

HuntDrawing drawingOf(const KinkCase& c)
{
    return {.uneven_speed = c.uneven, .uneven_spans = c.uneven, .other_way = c.other_way};
}

void PrintTo(const KinkCase& c, std::ostream* out) { *out << c.name; }

CarriedSurface ellipsoid123() { return tolvane::test_support::ellipsoid(1, 2, 3); }
CarriedSurface torus() { return tolvane::test_support::torus(2.0, 0.5); }
CarriedSurface sine() { return tolvane::test_support::wavySheet(0.3, 2.0, 1.5); }
CarriedSurface neck() { return tolvane::test_support::catenoid(1.0); }
CarriedSurface cubicHeight() { return tolvane::test_support::quarticSheet({.a = 0.3, .c = 0.2, .cubic = 0.5}); }

// The curve moved off itself along `way` by a tent over t peaking at `at`, high enough that its
// tangent turns there by `turn`, and broken there by knots of the full multiplicity.
HuntCurve kinked(const HuntCurve& curve, const CarriedSurface& sheet, double turn, double at, Kink way)
{
    constexpr double kStep = 1e-6;
    const Eigen::Vector3d there = curve.at(at);
    const Eigen::Vector3d tangent = (curve.at(at + kStep) - curve.at(at - kStep)) / (2 * kStep);
    const Eigen::Vector3d normal = sheet.gradient(there).normalized();
    const Eigen::Vector3d off = way == Kink::OutOfPlane ? normal : normal.cross(tangent).normalized();
    // The tent rises with slope h / at and falls with h / (1 - at): the turn between them.
    const double h = std::tan(turn / 2) * 2 * at * (1 - at);
    const Eigen::Vector3d tent = off * tangent.norm() * h;
    HuntCurve bent = curve;
    bent.breaks = {at};
    bent.homogeneous = [drawn = curve.homogeneous, tent, at](double t) {
        const Eigen::Vector4d p = drawn(t);
        const double rise = t < at ? t / at : (1 - t) / (1 - at);
        const Eigen::Vector3d point = p.head<3>() / p.w() + rise * tent;
        return Eigen::Vector4d((Eigen::Vector4d() << point, 1.0).finished() * p.w());
    };
    return bent;
}

// The grid drawn on the case's sheet, its curve nearest the middle node kinked (listed first).
HuntNetwork kinkedGrid(const KinkCase& c)
{
    const CarriedSurface sheet = c.sheet();
    const tolvane::test_support::GridFaces drawn =
        tolvane::test_support::gridFaces({tolvane_test::centredGrid(c.centre, {0.3, 0.3}, c.cells, c.cells)});
    HuntNetwork network = tolvane::test_support::carriedFaces(
        sheet, drawn.nodes, drawn.faces, tolvane_test::gridPlacement(c.place, 1010000, {-0.3, 0.8, 0.5}));
    const Eigen::Vector3d centre = sheet.point(c.centre);
    std::size_t nearest = 0;
    for (std::size_t i = 0; i < network.curves.size(); ++i)
        if ((network.curves[i].at(0.5) - centre).norm() < (network.curves[nearest].at(0.5) - centre).norm())
            nearest = i;
    std::swap(network.curves[0], network.curves[nearest]);
    network.curves[0] = kinked(network.curves[0], sheet, c.turn, c.at, c.way);
    std::ostringstream name;
    name << ", a curve kinking at " << c.at << " by " << c.turn
         << (c.way == Kink::InPlane ? " rad along the sheet" : " rad off the sheet");
    network.name += name.str();
    return network;
}

class MultiPatchHunt101Kinks : public tolvane_test::RegistryTest, public testing::WithParamInterface<KinkCase> {};

// Made on its sheet within 3e-3 of the size and 0.08 rad, its seams closed, their normals within
// 1e-4 rad and their form within 5e-2 over the size, and meeting at the corners where it has seams.
TEST_P(MultiPatchHunt101Kinks, HeldOnTheSheet)
{
    const KinkCase& c = GetParam();
    const HuntNetwork network = kinkedGrid(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    const HuntDrawing drawing = drawingOf(c);
    tolvane_test::expectOnItsSurfaceOrRefused(network, 1010001, 10, drawing, false);
    tolvane::test_support::HardInputRandom random(1010001);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
    if (m.code != 0)
        return;
    // A lone face has no seams to meet.
    if (c.cells > 1)
        tolvane_test::expectSeamsMeetAtCorners(m.surface);
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

const KinkCase kHeld[] = {
    {"Ellipsoid123Off9e5", ellipsoid123, {0.3, 0.4}, 9e-5, 0.5, Kink::OutOfPlane, GridPlace::Unit, false},
    {"Ellipsoid123Along9e5ThirdHuge", ellipsoid123, {0.3, 0.4}, 9e-5, 0.33, Kink::InPlane, GridPlace::Huge, true},
    {"TorusOuterOff9e5Tiny", torus, {0.2, 0.1}, 9e-5, 0.5, Kink::OutOfPlane, GridPlace::Tiny, false},
    {"TorusInnerAlong9e5Far", torus, {0.2, kPi}, 9e-5, 0.5, Kink::InPlane, GridPlace::TinyFar, true},
    {"TorusInnerOff5e5Third", torus, {0.2, kPi - 0.2}, 5e-5, 0.33, Kink::OutOfPlane, GridPlace::Unit, false},
    {"SineOff9e5Third", sine, {0.3, 0.2}, 9e-5, 0.33, Kink::OutOfPlane, GridPlace::Unit, true},
    {"SineAlong9e5Huge", sine, {0.3, 0.2}, 9e-5, 0.5, Kink::InPlane, GridPlace::Huge, false},
    {"NeckOff9e5Far", neck, {0.4, 0.0}, 9e-5, 0.5, Kink::OutOfPlane, GridPlace::TinyFar, false},
    {"CubicAlong9e5ThirdTiny", cubicHeight, {0.2, -0.3}, 9e-5, 0.33, Kink::InPlane, GridPlace::Tiny, true},
    // Within a hundredth of the bound, and near the curve's end, where the seams' corners are read.
    {"Ellipsoid123Off99e6", ellipsoid123, {0.3, 0.4}, 9.9e-5, 0.5, Kink::OutOfPlane, GridPlace::Unit, true},
    {"TorusInnerAlong99e6NearEndHuge", torus, {0.2, kPi}, 9.9e-5, 0.08, Kink::InPlane, GridPlace::Huge, false},
    {"SineOff9e5NearEndFar", sine, {0.3, 0.2}, 9e-5, 0.92, Kink::OutOfPlane, GridPlace::TinyFar, true},
    {"NeckAlong99e6NearEnd", neck, {0.4, 0.0}, 9.9e-5, 0.05, Kink::InPlane, GridPlace::Unit, false},
    // Lone faces and 3 × 3 grids.
    {"LoneEllipsoid123Off99e6", ellipsoid123, {0.3, 0.4}, 9.9e-5, 0.5, Kink::OutOfPlane, GridPlace::Unit, false, 1},
    {"LoneTorusInnerAlong9e5Huge", torus, {0.2, kPi}, 9e-5, 0.33, Kink::InPlane, GridPlace::Huge, true, 1},
    {"ThreesSineOff99e6Far", sine, {0.3, 0.2}, 9.9e-5, 0.5, Kink::OutOfPlane, GridPlace::TinyFar, false, 3},
    {"ThreesCubicAlong9e5Third", cubicHeight, {0.2, -0.3}, 9e-5, 0.33, Kink::InPlane, GridPlace::Unit, true, 3},
    // Drawn at uneven speed over uneven spans.
    {"UnevenEllipsoid123Off99e6", ellipsoid123, {0.3, 0.4}, 9.9e-5, 0.5, Kink::OutOfPlane, GridPlace::Unit, false, 2, true},
    {"UnevenTorusInnerAlong9e5NearEndHuge", torus, {0.2, kPi}, 9e-5, 0.1, Kink::InPlane, GridPlace::Huge, true, 2, true},
    {"UnevenThreesNeckOff9e5Far", neck, {0.4, 0.0}, 9e-5, 0.4, Kink::OutOfPlane, GridPlace::TinyFar, false, 3, true},
    // Past the seams' own bound on the normals, which the patches' normals beside the kink keep to
    // within 3e-8 rad, their forms within 8e-5 over the size.
    {"Ellipsoid123Off11e4", ellipsoid123, {0.3, 0.4}, 1.1e-4, 0.5, Kink::OutOfPlane, GridPlace::Unit, true},
    {"Ellipsoid123Along12e4ThirdFar", ellipsoid123, {0.3, 0.4}, 1.2e-4, 0.33, Kink::InPlane, GridPlace::TinyFar, false},
    {"TorusOuterAlong11e4Huge", torus, {0.2, 0.1}, 1.1e-4, 0.5, Kink::InPlane, GridPlace::Huge, false},
    {"TorusInnerOff11e4Third", torus, {0.2, kPi}, 1.1e-4, 0.33, Kink::OutOfPlane, GridPlace::Unit, true},
    {"SineOff11e4Tiny", sine, {0.3, 0.2}, 1.1e-4, 0.5, Kink::OutOfPlane, GridPlace::Tiny, false},
    {"NeckAlong15e4Third", neck, {0.4, 0.0}, 1.5e-4, 0.33, Kink::InPlane, GridPlace::Unit, false},
    {"CubicOff11e4Huge", cubicHeight, {0.2, -0.3}, 1.1e-4, 0.5, Kink::OutOfPlane, GridPlace::Huge, true},
    {"Ellipsoid123Off102e4NearEnd", ellipsoid123, {0.3, 0.4}, 1.02e-4, 0.08, Kink::OutOfPlane, GridPlace::Unit, false},
    {"TorusOuterAlong102e4NearEndTiny", torus, {0.2, 0.1}, 1.02e-4, 0.95, Kink::InPlane, GridPlace::Tiny, true},
    {"LoneNeckOff11e4Far", neck, {0.4, 0.0}, 1.1e-4, 0.5, Kink::OutOfPlane, GridPlace::TinyFar, false, 1},
    {"ThreesEllipsoid123Along11e4Huge", ellipsoid123, {0.3, 0.4}, 1.1e-4, 0.33, Kink::InPlane, GridPlace::Huge, true, 3},
    {"UnevenSineOff11e4", sine, {0.3, 0.2}, 1.1e-4, 0.5, Kink::OutOfPlane, GridPlace::Unit, true, 2, true},
    // Within a hundredth of the kinks refused.
    {"Ellipsoid123Along99e5ThirdHuge", ellipsoid123, {0.3, 0.4}, 9.9e-4, 0.33, Kink::InPlane, GridPlace::Huge, true},
    {"TorusInnerAlong99e5Far", torus, {0.2, kPi}, 9.9e-4, 0.5, Kink::InPlane, GridPlace::TinyFar, true},
    {"SineAlong5e4Huge", sine, {0.3, 0.2}, 5e-4, 0.5, Kink::InPlane, GridPlace::Huge, false},
    {"CubicAlong99e5ThirdTiny", cubicHeight, {0.2, -0.3}, 9.9e-4, 0.33, Kink::InPlane, GridPlace::Tiny, true},
    {"TorusInnerAlong99e5NearEndHuge", torus, {0.2, kPi}, 9.9e-4, 0.08, Kink::InPlane, GridPlace::Huge, false},
    {"NeckAlong99e5NearEnd", neck, {0.4, 0.0}, 9.9e-4, 0.05, Kink::InPlane, GridPlace::Unit, false},
    {"LoneEllipsoid123Off99e5", ellipsoid123, {0.3, 0.4}, 9.9e-4, 0.5, Kink::OutOfPlane, GridPlace::Unit, false, 1},
};
INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchHunt101Kinks, testing::ValuesIn(kHeld), tolvane_test::caseName<KinkCase>);

class MultiPatchHunt101KinksPast : public MultiPatchHunt101Kinks {};

TEST_P(MultiPatchHunt101KinksPast, RefusedNamingTheTurn)
{
    const KinkCase& c = GetParam();
    tolvane_test::expectRefusedNamingTheTurn(kinkedGrid(c), 1010001, drawingOf(c));
}

const KinkCase kPast[] = {
    {"Ellipsoid123Off11e3", ellipsoid123, {0.3, 0.4}, 1.1e-3, 0.5, Kink::OutOfPlane, GridPlace::Unit, true},
    {"Ellipsoid123Along12e3ThirdFar", ellipsoid123, {0.3, 0.4}, 1.2e-3, 0.33, Kink::InPlane, GridPlace::TinyFar, false},
    {"TorusOuterAlong11e3Huge", torus, {0.2, 0.1}, 1.1e-3, 0.5, Kink::InPlane, GridPlace::Huge, false},
    {"TorusInnerOff11e3Third", torus, {0.2, kPi}, 1.1e-3, 0.33, Kink::OutOfPlane, GridPlace::Unit, true},
    {"SineOff11e3Tiny", sine, {0.3, 0.2}, 1.1e-3, 0.5, Kink::OutOfPlane, GridPlace::Tiny, false},
    {"NeckAlong15e3Third", neck, {0.4, 0.0}, 1.5e-3, 0.33, Kink::InPlane, GridPlace::Unit, false},
    {"CubicOff11e3Huge", cubicHeight, {0.2, -0.3}, 1.1e-3, 0.5, Kink::OutOfPlane, GridPlace::Huge, true},
    {"Ellipsoid123Off102e3NearEnd", ellipsoid123, {0.3, 0.4}, 1.02e-3, 0.08, Kink::OutOfPlane, GridPlace::Unit, false},
    {"TorusOuterAlong102e3NearEndTiny", torus, {0.2, 0.1}, 1.02e-3, 0.95, Kink::InPlane, GridPlace::Tiny, true},
    {"LoneNeckOff11e3Far", neck, {0.4, 0.0}, 1.1e-3, 0.5, Kink::OutOfPlane, GridPlace::TinyFar, false, 1},
    {"ThreesEllipsoid123Along11e3Huge", ellipsoid123, {0.3, 0.4}, 1.1e-3, 0.33, Kink::InPlane, GridPlace::Huge, true, 3},
    {"UnevenSineOff11e3", sine, {0.3, 0.2}, 1.1e-3, 0.5, Kink::OutOfPlane, GridPlace::Unit, true, 2, true},
};
INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchHunt101KinksPast, testing::ValuesIn(kPast), tolvane_test::caseName<KinkCase>);

class MultiPatchHunt101KinksOffTheSheet : public MultiPatchHunt101Kinks {};

// A grid's curve kinking off the sheet's tangent plane by nearly a thousandth of a radian lifts
// the node beside it off the plane its other curves keep to: made on the sheet, or refused naming
// the figure missed (the corners' tangent planes there 2.9e-4 to 5.8e-4 rad apart).
TEST_P(MultiPatchHunt101KinksOffTheSheet, OnTheSheetOrRefusedNamingTheFigure)
{
    const KinkCase& c = GetParam();
    const HuntNetwork network = kinkedGrid(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectOnItsSurfaceOrRefused(network, 1010001, 10, drawingOf(c), true);
}

const KinkCase kOffTheSheet[] = {
    {"Ellipsoid123Off99e5", ellipsoid123, {0.3, 0.4}, 9.9e-4, 0.5, Kink::OutOfPlane, GridPlace::Unit, false},
    {"TorusOuterOff99e5Tiny", torus, {0.2, 0.1}, 9.9e-4, 0.5, Kink::OutOfPlane, GridPlace::Tiny, false},
    {"SineOff99e5Third", sine, {0.3, 0.2}, 9.9e-4, 0.33, Kink::OutOfPlane, GridPlace::Unit, true},
    {"NeckOff99e5Far", neck, {0.4, 0.0}, 9.9e-4, 0.5, Kink::OutOfPlane, GridPlace::TinyFar, false},
    {"ThreesSineOff99e5Far", sine, {0.3, 0.2}, 9.9e-4, 0.5, Kink::OutOfPlane, GridPlace::TinyFar, false, 3},
    {"UnevenThreesNeckOff99e5Far", neck, {0.4, 0.0}, 9.9e-4, 0.4, Kink::OutOfPlane, GridPlace::TinyFar, false, 3, true},
};
INSTANTIATE_TEST_SUITE_P(Grids, MultiPatchHunt101KinksOffTheSheet, testing::ValuesIn(kOffTheSheet),
                         tolvane_test::caseName<KinkCase>);

struct FanCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre;
    std::vector<double> angles; // of the spokes round the node, in degrees
    GridPlace place;
    bool other_way;
};

void PrintTo(const FanCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt101Fans : public tolvane_test::RegistryTest, public testing::WithParamInterface<FanCase> {};

// Triangles round a node of 3 to 8 spokes, their corners at it from 20° to 170°: a sound surface,
// made on its sheet within 3e-3 of the size and 0.08 rad, its seams closed.
TEST_P(MultiPatchHunt101Fans, MadeOnTheSheet)
{
    const FanCase& c = GetParam();
    std::vector<tolvane::test_support::FanSpoke> spokes;
    for (const double angle : c.angles)
        spokes.push_back({.angle = angle * kPi / 180, .length = 0.3});
    const HuntNetwork network = tolvane::test_support::carriedFan(
        c.sheet(), c.centre, spokes, 0.3, tolvane_test::gridPlacement(c.place, 1010100, {0.7, 0.1, -0.6}));
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectOnItsSurfaceOrRefused(network, 1010101, 10, {.other_way = c.other_way}, false);
}

const FanCase kFans[] = {
    {"Ellipsoid123Three", ellipsoid123, {0.3, 0.4}, {0, 170, 250}, GridPlace::Unit, false},
    {"TorusInnerFourHuge", torus, {0.2, kPi}, {0, 20, 190, 280}, GridPlace::Huge, true},
    {"SineFiveFar", sine, {0.3, 0.2}, {10, 80, 150, 230, 300}, GridPlace::TinyFar, false},
    {"NeckSixTiny", neck, {0.4, 0.0}, {0, 40, 100, 180, 200, 290}, GridPlace::Tiny, true},
    {"CubicSeven", cubicHeight, {0.2, -0.3}, {0, 30, 60, 120, 170, 230, 300}, GridPlace::Unit, false},
    {"TorusOuterEight", torus, {0.2, 0.1}, {0, 25, 70, 110, 160, 200, 250, 300}, GridPlace::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt101Fans, testing::ValuesIn(kFans), tolvane_test::caseName<FanCase>);

} // namespace
