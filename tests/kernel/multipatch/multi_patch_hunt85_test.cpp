// G2 multi-patch surfaces over closed nets and bands drawn on sheets that are nearly, not quite,
// an ellipsoid: the unit sphere's great arcs carried onto the sheet along the rays from its centre
// (so every side still runs in a plane through it), where the sheet is an ellipsoid swollen by a
// dimple or a ripple of 3e-5 to 3e-3 of its size, or a superellipsoid; and carried off those planes
// where the ellipsoid is pushed along its axis. Nets of prisms and antiprisms (closed: made with
// every face or refused naming the figure missed) and bands with skew rims (holes, which must stay
// open), at 1, at 1e-4 far out, at 1e5 and 1e5 far out, drawn the other way.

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

// The net of the antiprism of `sides` sides, its rims at latitudes ±`up` turned by half a step.
HuntNetwork antiprism(int sides, double up, const Drawing& drawing, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "net of the antiprism of " << sides << " sides to latitude " << up;
    const auto corner = [&](int rim, int k) {
        return onSphere(2 * kPi * (k + 0.5 * rim) / sides, rim == 0 ? up : -up);
    };
    const auto node = [sides](int rim, int k) { return rim * sides + k % sides + 1; };
    for (int k = 0; k < sides; ++k) {
        for (int rim = 0; rim < 2; ++rim)
            network.curves.push_back(
                sheetArc(drawing.sheet, corner(rim, k), corner(rim, k + 1), node(rim, k), node(rim, k + 1)));
        network.curves.push_back(sheetArc(drawing.sheet, corner(0, k), corner(1, k), node(0, k), node(1, k)));
        network.curves.push_back(sheetArc(drawing.sheet, corner(0, k + 1), corner(1, k), node(0, k + 1), node(1, k)));
    }
    return tolvane_test::placedOnSheet(std::move(network), 2 * sides + 2, drawing, placed, name);
}

struct Case {
    const char* name;
    std::function<HuntNetwork(const HuntPlacement&)> network;
    // A closed net may be refused naming the figure it misses; a band with holes may not.
    bool may_refuse;
    Place place = Place::Unit;
    HuntDrawing drawing = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt85 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Made, measured over 10 × 10 cells of every patch with its seams' jets extrapolated, and printed:
// with its own faces (a cap left out or a hole domed over is a face too few or too many), within
// 3e-3 of the size and 0.08 rad of the ellipsoid the sheet stays near (it leaves it by at most
// 3e-3 of the size) and its seams closed; or, where it may be, refused naming the figure missed.
TEST_P(MultiPatchHunt85, IsMadeWithItsOwnFacesOrRefusedNamingTheFigure)
{
    const Case& c = GetParam();
    tolvane_test::expectOnItsSurfaceOrRefused(c.network(tolvane_test::sheetPlacement(c.place, 850000)), 850001, kGrid,
                                              c.drawing, c.may_refuse);
}

const Eigen::Vector3d kSphere(1.0, 1.0, 1.0);
const Eigen::Vector3d kLongBy3(1.0, 1.0, 3.0);
const Eigen::Vector3d kFlat(1.0, 1.0, 0.4);
const Eigen::Vector3d kTriaxial(1.0, 1.6, 3.0);
const HuntDrawing kOtherWay = {.other_way = true};

auto prismOn(int sides, double up, const Drawing& drawing, double zig = 0.0)
{
    return [=](const HuntPlacement& placed) { return tolvane_test::sheetPrism(sides, up, zig, drawing, placed); };
}
auto antiprismOn(int sides, double up, const Drawing& drawing)
{
    return [=](const HuntPlacement& placed) { return antiprism(sides, up, drawing, placed); };
}

// Each holds. Nets of prisms round the sphere to latitude 0.5, dimpled by 3e-5 and 3e-3, rippled
// by 1e-3, pushed up by 1e-5 (at 1e5) to 1e-3, are made with every face, 3.6e-6 to 2.3e-3 of the
// size off (their caps turn as faces of their own). Nets whose caps turn by less than a quarter
// turn, on sheets the points fit an ellipsoid only to 2.3e-5 to 3.5e-5 of their size, are refused
// naming that fit and the caps' turns, 1.04 to 1.54 rad: round 1 : 1 : 3 dimpled by 1e-4 and a
// triaxial superellipsoid of power 2.001 at 1e5 (main left their caps out, made 6 faces of 8, 10
// of 12 and 9 of 10, the last 0.1 of the size and 0.41 rad off). So are the nets of antiprisms
// round 1 : 1 : 3 rippled by 1e-4 and on its superellipsoid of power 2.003 at 1e-4 far out, fitting
// to 3.74e-5 and 5.92e-5, their caps' corners off one plane a little further than that (main left
// the caps out, 10 faces of 12 and 12 of 14). The prism's net round 1 : 1 : 3 pushed up by 1e-4,
// fitting to just about 1e-5, is refused naming a side that leaves the plane through the fitted
// centre by 4.1e-5, past its tolerance of 8.6e-7 (main left the caps out, 6 faces of 8; taken
// unheld they bulged 0.0575 of the size and 0.482 rad off). Where the curves only pin an
// ellipsoid and faces share sides, the faces are blended across it, their ribbons read off it, and
// held to it: the prism's net round 1 : 1 : 0.4 dimpled by 3e-4 at 1e5 far out, fitting it to
// 2.1e-5, is made within 6.8e-5 of the size and 1.5e-3 rad; on the triaxial superellipsoid of power
// 2.005 (fitting to 1.2e-4) it is refused naming a cap's side turning by 0.465 rad within the
// surface (main made these 0.127 and 0.047 of the size and 0.494 and 0.363 rad off as sound).
const Case kCases[] = {
    {"Prism6SphereDimple3e5", prismOn(6, 0.5, swollen("sphere dimpled by 3e-5", kSphere, 3e-5, false)), true},
    {"Prism6SphereDimple3e3", prismOn(6, 0.5, swollen("sphere dimpled by 3e-3", kSphere, 3e-3, false)), true},
    {"Prism6SphereRipple1e3", prismOn(6, 0.5, swollen("sphere rippled by 1e-3", kSphere, 1e-3, true)), true},
    {"Prism6SpherePushed1e4", prismOn(6, 0.5, pushedUp("sphere pushed up by 1e-4", kSphere, 1e-4)), true},
    {"Prism6SpherePushed1e3", prismOn(6, 0.5, pushedUp("sphere pushed up by 1e-3", kSphere, 1e-3)), true},
    {"Prism6SpherePushed1e5Huge", prismOn(6, 0.5, pushedUp("sphere pushed up by 1e-5", kSphere, 1e-5)), true,
     Place::Huge},
    {"Prism6LongBy3Dimple1e4", prismOn(6, 0.6, swollen("1:1:3 dimpled by 1e-4", kLongBy3, 1e-4, false)), true},
    {"Antiprism5LongBy3Dimple1e4HugeFar",
     antiprismOn(5, 0.4, swollen("1:1:3 dimpled by 1e-4", kLongBy3, 1e-4, false)), true, Place::HugeFar},
    {"Antiprism4TriaxialSuper2001Huge",
     antiprismOn(4, 0.4, superellipsoid("superellipsoid 2.001", kTriaxial, 2.001)), true, Place::Huge},
    {"Prism6LongBy3Pushed1e4", prismOn(6, 0.6, pushedUp("1:1:3 pushed up by 1e-4", kLongBy3, 1e-4)), true},
    {"Antiprism5LongBy3Ripple1e4OtherWay",
     antiprismOn(5, 0.4, swollen("1:1:3 rippled by 1e-4", kLongBy3, 1e-4, true)), true, Place::Unit, kOtherWay},
    {"Antiprism6LongBy3Super2003TinyFarOtherWay",
     antiprismOn(6, 0.4, superellipsoid("superellipsoid 2.003", kLongBy3, 2.003)), true, Place::TinyFar, kOtherWay},
    {"Prism4FlatDimple3e4HugeFar", prismOn(4, 0.4, swollen("flat dimpled by 3e-4", kFlat, 3e-4, false)), true,
     Place::HugeFar},
    {"Prism5TriaxialSuper2005", prismOn(5, 0.5, superellipsoid("superellipsoid 2.005", kTriaxial, 2.005)), true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt85, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// Not yet. The prisms' nets round the triaxial ellipsoid rippled by 1e-4 at 1e-4 far out and on
// the superellipsoid of power 2.002 round the sphere, fitting an ellipsoid to 4.4e-5 and 6.8e-5 of
// their size, are made on it within 3.5e-5 and 2.9e-4 of the size and 1.6e-3 and 2.3e-3 rad, no
// face cut, but their patches' normals part by up to 3.8e-4 and 8.9e-4 rad (6.9e-4 read by the
// seams' jets on the latter) at nodes where a cap meets the side quads, which the seams' own
// measure, sampled between their ends, does not reach (main made them 0.0273 and 2.0e-3 of the
// size and 0.257 and 0.046 rad off, the latter's seams parting by 2.2e-4 rad). Both are now
// refused instead, naming the corners' tangent planes at a node 1.18e-4 and 6.32e-4 rad apart,
// as if the curves kept to no one plane there, on sheets whose normal is continuous: untrue, as
// the curves' own tangents, read by one-sided differences, keep within 6.1e-8 rad of one plane at
// every node (their corners' planes within 2.5e-7), so they stay here though the test takes the
// refusal. Bands with skew rims
// round 1 : 1 : 3 and the triaxial ellipsoid, dimpled, rippled or on a superellipsoid, keep their
// holes but are made 5.6e-3 to 2.0e-2 of the size and 0.091 to 0.255 rad off (round the exact
// ellipsoids, 5e-16 and 2e-13): open, they are not held to the ellipsoid they pin, 2.5e-5 to
// 1.4e-4 off, since the outside of a torus pins one too and so held its seams turned by 2.5e-4
// rad at its nodes. Held to it, their ribbons read off it, the bands were made within 1.4e-4 of
// the size and 4.3e-3 rad.
const Case kFaults[] = {
    {"Prism5TriaxialRipple1e4TinyFar",
     prismOn(5, 0.6, swollen("triaxial rippled by 1e-4", kTriaxial, 1e-4, true)), true, Place::TinyFar},
    {"Prism6SphereSuper2002", prismOn(6, 0.5, superellipsoid("superellipsoid 2.002", kSphere, 2.002)), true},
    {"SkewBand6LongBy3Dimple1e4",
     prismOn(6, 0.6, swollen("1:1:3 dimpled by 1e-4", kLongBy3, 1e-4, false), 0.3), false},
    {"SkewBand5TriaxialRipple3e4TinyFar",
     prismOn(5, 0.5, swollen("triaxial rippled by 3e-4", kTriaxial, 3e-4, true), 0.2), false, Place::TinyFar},
    {"SkewBand6LongBy3Super2002OtherWay",
     prismOn(6, 0.6, superellipsoid("superellipsoid 2.002", kLongBy3, 2.002), 0.3), false, Place::Unit, kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt85, testing::ValuesIn(kFaults), tolvane_test::caseName<Case>);

} // namespace
