// G2 multi-patch surfaces over open domes and bands whose rims are drawn nearly, not quite, as an
// ellipsoid's caps: rims of great arcs whose corners leave one plane by 1e-5 to 1e-4 of the size,
// rims along a circle of latitude a little off the equator, and bands of prisms zigzagging as
// little; and closed nets of prisms whose sheet is pushed off its central planes by a few 1e-6.
// On the sphere, 1 : 1.3 : 0.7 and superellipsoids, at 1, at 1e-4 far out, at 1e5 and 1e5 far
// out, drawn the other way. An open one has a sound surface, its rims holes: it must be made so.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/nearly_ellipsoid_sheets.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>

namespace {

using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;

constexpr double kPi = std::numbers::pi;
constexpr int kGrid = 10;

using tolvane_test::onSphere;
using tolvane_test::pushedUp;
using tolvane_test::sheetArc;
using tolvane_test::superellipsoid;
using tolvane_test::swollen;
using Drawing = tolvane_test::SheetDrawing;
using Place = tolvane_test::SheetPlace;

// The dome of `sides` triangles from the pole down to a rim of `sides` corners at latitude `up`,
// every other corner `zig` lower: its rim's sides great arcs, or where `along_latitude` arcs of the
// circle of latitude `up` (whose plane misses the centre by sin `up`). Open: the rim is a hole.
HuntNetwork dome(int sides, double up, double zig, bool along_latitude, const Drawing& drawing,
                 const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "dome of " << sides << " triangles to a rim at latitude " << up << " zigzagging by " << zig
         << (along_latitude ? " along its latitude" : " along great arcs");
    const auto corner = [&](int k) { return onSphere(2 * kPi * k / sides, up - zig * (k % sides % 2)); };
    const auto node = [sides](int k) { return k % sides + 2; };
    const Eigen::Vector3d rim_centre = along_latitude ? Eigen::Vector3d(0, 0, std::sin(up)) : Eigen::Vector3d::Zero();
    for (int k = 0; k < sides; ++k) {
        network.curves.push_back(sheetArc(drawing.sheet, onSphere(0, kPi / 2), corner(k), 1, node(k)));
        network.curves.push_back(sheetArc(drawing.sheet, corner(k), corner(k + 1), node(k), node(k + 1), rim_centre));
    }
    return tolvane_test::placedOnSheet(std::move(network), sides, drawing, placed, name);
}

struct Case {
    const char* name;
    std::function<HuntNetwork(const HuntPlacement&)> network;
    // A closed net may be refused naming the figure it misses; a band or dome with holes may not.
    bool may_refuse;
    Place place = Place::Unit;
    HuntDrawing drawing = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt90 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made, measured over 10 × 10 cells of every patch with its seams' jets extrapolated, and printed:
// with its own faces (a cap left out or a hole domed over is a face too few or too many), within
// 3e-3 of the size and 0.08 rad of the ellipsoid the sheet stays near (it leaves it by at most
// 3e-3 of the size) and its seams closed; or, where it may be, refused naming the figure missed.
TEST_P(MultiPatchHunt90, IsMadeWithItsOwnFacesOrRefusedNamingTheFigure)
{
    const Case& c = GetParam();
    tolvane_test::expectOnItsSurfaceOrRefused(c.network(tolvane_test::sheetPlacement(c.place, 900000)), 900001, kGrid,
                                              c.drawing, c.may_refuse);
}

const Eigen::Vector3d kSphere(1.0, 1.0, 1.0);
const Eigen::Vector3d kOval(1.0, 1.3, 0.7);
const HuntDrawing kOtherWay = {.other_way = true};

auto prismOn(int sides, double up, const Drawing& drawing, double zig = 0.0)
{
    return [=](const HuntPlacement& placed) { return tolvane_test::sheetPrism(sides, up, zig, drawing, placed); };
}
auto domeOn(int sides, double up, const Drawing& drawing, double zig = 0.0, bool along_latitude = false)
{
    return [=](const HuntPlacement& placed) { return dome(sides, up, zig, along_latitude, drawing, placed); };
}

const Drawing kRound = swollen("sphere", kSphere, 0.0, false);
const Drawing kOvalSheet = swollen("1:1.3:0.7", kOval, 0.0, false);

// Each holds. Domes of 4 to 6 triangles, their rims along latitudes 3e-5 to 0.05 or great arcs
// zigzagging by 4e-5 to 0.03 about latitudes 0 to 0.02, on the sphere, 1 : 1.3 : 0.7 and the
// superellipsoid of power 2.001, keep their rims as holes, 8e-14 to 2.1e-3 of the size off (alike
// on main: no dome's rim is read as a cap). So do the bands of prisms zigzagging by 0.02 on the
// sphere and by 2e-5 on the superellipsoid at 1e-4 far out. The prisms' nets pushed up by 1e-6 to
// 1e-5 of the size, their caps turning by 0.69 to 1.54 rad, are refused naming a side that leaves
// the plane through the fitted centre by 1.1 to 5.4 times its tolerance, though the sheet itself
// would hold them (main left their caps out: 6 faces of 8 and 5 of 7 made as if whole). The band
// of the prism of 5 sides round 1 : 1.3 : 0.7 zigzagging by 8e-5 at 1e5 far out, drawn the other
// way, its rim's corners 1.09e-5 of the size off one plane, more than ten times the network's
// tolerance, keeps its holes, 3.05e-7 of the size and 8.8e-4 rad off; and the dome of 4 triangles
// round 1 : 1.3 : 0.7 at 1e5, its rim at latitude 0.01 zigzagging by 1e-4, 5.42e-5 and 5.6e-3.
const Case kCases[] = {
    {"Dome6RimLatitude5e2", domeOn(6, 0.05, kRound, 0.0, true), false},
    {"Dome5RimLatitude2e3Huge", domeOn(5, 2e-3, kRound, 0.0, true), false, Place::Huge},
    {"Dome6RimZig3e2Oval", domeOn(6, 0.0, kOvalSheet, 0.03), false},
    {"Dome6RimLatitude3e5", domeOn(6, 3e-5, kRound, 0.0, true), false},
    {"Dome5RimLatitude5e5OvalTinyFar", domeOn(5, 5e-5, kOvalSheet, 0.0, true), false, Place::TinyFar},
    {"Dome6RimLatitude1e4HugeFarOtherWay", domeOn(6, 1e-4, kRound, 0.0, true), false, Place::HugeFar, kOtherWay},
    {"Dome6RimZig4e5", domeOn(6, 0.0, kRound, 4e-5), false},
    // Refused naming the seam and the angle, made on main: its triangles' normals part at the pole
    // by 1.59e-4 rad (read from outside at domain steps of 1e-4 to 1e-7 of the side alike).
    {"Dome6RimZig6e5Super2001", domeOn(6, 0.02, superellipsoid("superellipsoid 2.001", kSphere, 2.001), 6e-5), true},
    {"Band6Zig2e2Sphere", prismOn(6, 0.05, kRound, 0.02), false},
    {"Band4Zig2e5Super2001TinyFar", prismOn(4, 0.03, superellipsoid("superellipsoid 2.001", kSphere, 2.001), 2e-5), false,
     Place::TinyFar},
    {"Prism6SpherePushed2e6", prismOn(6, 0.1, pushedUp("sphere pushed up by 2e-6", kSphere, 2e-6)), true},
    {"Prism5OvalPushed5e6TinyFar", prismOn(5, 0.1, pushedUp("1:1.3:0.7 pushed up by 5e-6", kOval, 5e-6)), true,
     Place::TinyFar},
    {"Prism6LongBy3Pushed3e6HugeOtherWay",
     prismOn(6, 0.6, pushedUp("1:1:3 pushed up by 3e-6", Eigen::Vector3d(1.0, 1.0, 3.0), 3e-6)), true, Place::Huge,
     kOtherWay},
    {"Prism6SpherePushed1e5", prismOn(6, 0.1, pushedUp("sphere pushed up by 1e-5", kSphere, 1e-5)), true},
    {"Band5Zig8e5OvalHugeFarOtherWay", prismOn(5, 0.03, kOvalSheet, 8e-5), false, Place::HugeFar, kOtherWay},
    {"Dome4RimZig1e4OvalHuge", domeOn(4, 0.01, kOvalSheet, 1e-4), false, Place::Huge},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt90, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// Read as they are drawn, these rims might be caps as well as holes, their corners leaving one
// plane by more than the network's tolerance but within ten times it, and they are refused naming
// that figure: the bands zigzagging by 3e-5 round the sphere and by 5e-5 round it dimpled by 1e-6,
// their corners 5.1e-6 and 8.5e-6 of the size off one plane, past 1.02e-6 (main took their rims
// as caps, 8 faces of 6, the dimpled one 6.37e-3 of the size and 0.137 rad off).
const Case kRefused[] = {
    {"Band6Zig3e5Sphere", prismOn(6, 0.05, kRound, 3e-5), true},
    {"Band6Zig5e5Dimple1e6", prismOn(6, 0.05, swollen("sphere dimpled by 1e-6", kSphere, 1e-6, false), 5e-5), true},
};
INSTANTIATE_TEST_SUITE_P(Refused, MultiPatchHunt90, testing::ValuesIn(kRefused), tolvane_test::caseName<Case>);

} // namespace
