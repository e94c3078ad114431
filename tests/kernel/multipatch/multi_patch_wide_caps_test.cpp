// Caps wrapping up to nearly half a closed sheet: the caps of prisms' nets of 3 to 12 sides on
// spheres and ellipsoids, their rims 0.5 down to 1e-3 rad off the equator, where the caps' sides run
// nearly in one plane; and caps of 3 to 12 sides on a paraboloid in a ring of quads, their rims'
// normals 0.5 down to 1e-3 rad off square to its axis. Judged by the closed form over every cell,
// or refused naming the figure missed.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/many_sided_made.h"
#include "multipatch/ringed_faces.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt20.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace {

using tolvane_test::GridPlace;

struct CapNet {
    const char* name;
    int sides;
    double up;
    Eigen::Vector3d axes;
    GridPlace place = GridPlace::Unit;
    tolvane::test_support::HuntDrawing drawing = {};
    int grid = 8;
};

void PrintTo(const CapNet& c, std::ostream* out) { *out << c.name; }

class MultiPatchWideCapNets : public tolvane_test::RegistryTest, public testing::WithParamInterface<CapNet> {};

// Made round the ellipsoid (covering its area to 1 %, within 3e-3 of the size and 0.08 rad of its
// normal) or refused naming the figure missed. A wide cap is measured over a finer grid where its
// chords over 8 × 8 cells fall more than 1 % short of its area (see the figures below).
TEST_P(MultiPatchWideCapNets, AreMadeRoundTheSheetOrRefused)
{
    const CapNet& c = GetParam();
    tolvane_test::expectRoundTheEllipsoidOrRefused(tolvane_test::prism(c.sides, c.up), c.axes, c.place, c.drawing, 1200001, c.grid,
                                                   false);
}

const CapNet kCapNets[] = {
    {"Three5e1Sphere", 3, 0.5, {1.0, 1.0, 1.0}, GridPlace::Unit, {}, 16},
    {"Four1e1TriaxialTiny", 4, 0.1, {1.0, 1.2, 0.9}, GridPlace::Tiny},
    {"Five5e2SphereHuge", 5, 0.05, {1.0, 1.0, 1.0}, GridPlace::Huge, {}, 24},
    {"Six1e2TriaxialTinyFarOtherWay", 6, 0.01, {1.0, 1.2, 0.9}, GridPlace::TinyFar, {.other_way = true}},
    {"Eight2e1OblateUnevenSpeed", 8, 0.2, {1.0, 1.0, 0.7}, GridPlace::Unit, {.uneven_speed = true}, 16},
    {"Twelve1e2Prolate", 12, 0.01, {1.0, 1.0, 1.5}},
};
// Made on the sheet: three sides at 0.5 round the sphere 1e-4 of the size and 3.7e-3 rad off,
// covering 12.53 of 12.57 (12.42 read over 8 × 8 cells); five at 0.05 round the sphere at 1e5
// 6.1e-7 and 1.2e-5 rad; eight at 0.2 round 1 : 1 : 0.7 drawn at uneven speed 1.5e-5 and 1.7e-3
// rad, covering 10.08 of 10.14 (9.90 over 8 × 8). Refused naming the turn off the ellipsoid their
// caps are held to, their sides leaving a family of quadrics open: four at 0.1 round
// 1 : 1.2 : 0.9 at 1e-4 0.101 rad, six at 0.01 there far out drawn the other way 0.167 rad. Twelve
// are refused naming the count of the cap's sides. Not run here, to keep the file short: eleven at
// 0.1 round the sphere, made 1.4e-4 of the size and 3.7e-3 rad off; ten at 0.02 round
// 1 : 1.3 : 0.8 at 1e5 drawn the other way, refused naming a turn of 0.322 rad.
INSTANTIATE_TEST_SUITE_P(Nets, MultiPatchWideCapNets, testing::ValuesIn(kCapNets), tolvane_test::caseName<CapNet>);

// Rims 1e-3 rad and less off the equator leave the curves so near one plane that they pin no
// ellipsoid, while the caps' sides still run in planes through its centre: refused naming how near
// a second quadric fits them, where once they were made as their bands alone (seven round
// 1 : 1 : 1.5 as 7 faces of 9 covering 0.020 of 16.92, nine round the sphere at 1e-4 as 9 of 11
// covering 0.013 of 12.57), the caps left as holes.
const CapNet kThinCapNets[] = {
    {"Seven1e3Prolate", 7, 1e-3, {1.0, 1.0, 1.5}, GridPlace::Unit, {}, 24},
    {"Nine1e3SphereTiny", 9, 1e-3, {1.0, 1.0, 1.0}, GridPlace::Tiny, {}, 24},
    {"Five5e4TriaxialHuge", 5, 5e-4, {1.0, 1.2, 0.9}, GridPlace::Huge, {}, 24},
    {"Ten1e3OblateFarOtherWay", 10, 1e-3, {1.0, 1.0, 0.7}, GridPlace::TinyFar, {.other_way = true}, 24},
    {"Eleven2e4Sphere", 11, 2e-4, {1.0, 1.0, 1.0}, GridPlace::Unit, {}, 24},
};
INSTANTIATE_TEST_SUITE_P(ThinNets, MultiPatchWideCapNets, testing::ValuesIn(kThinCapNets),
                         tolvane_test::caseName<CapNet>);

// A cap on the paraboloid z = x² + y² in a ring of quads out to 1.4 times it, its corners on the
// circle where the normal stands `lean` rad off square to the axis (radius cot(lean) / 2).
struct BowlCap {
    const char* name;
    int sides;
    double lean;
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const BowlCap& c, std::ostream* out) { *out << c.name; }

class MultiPatchWideBowlCaps : public tolvane_test::RegistryTest, public testing::WithParamInterface<BowlCap> {};

// On the paraboloid as the many-sided faces' hunts judge it (within 3e-3 of the size and 0.08 rad
// over every cell, the many-sided patches' normal curvatures within 1.5 over the size of its
// form's), or refused naming the figure missed.
TEST_P(MultiPatchWideBowlCaps, AreOnTheParaboloidOrRefused)
{
    const BowlCap& c = GetParam();
    const tolvane::test_support::CarriedSurface bowl = tolvane::test_support::quarticSheet({.a = 1.0, .c = 1.0});
    const double radius = 0.5 / std::tan(c.lean);
    const tolvane::test_support::HuntNetwork network = tolvane_test::ringedFace(
        bowl, bowl, Eigen::Vector2d::Zero(), radius, tolvane_test::roundOutline(c.sides, 1.0, 1.0)(),
        tolvane_test::turnedHuntPlacement(1200010, Eigen::Vector3d(0.45, -0.55, 0.7), c.scale, c.far));
    tolvane_test::expectManySidedOnTheSurfaceOrRefused(network, bowl, 1200011, 5, 10, c.other_way, {});
}

const BowlCap kBowlCaps[] = {
    {"Three5e1", 3, 0.5},
    {"Seven3e1Far", 7, 0.3, 1.0, true},
    {"Nine5e1OtherWay", 9, 0.5, 1.0, false, true},
};
// Made on the paraboloid: three sides at 0.5 6.6e-5 of the size and 5.0e-3 rad off, no cell turned
// over. Not run here, to keep the file short, refused naming the figures their patches miss: six
// sides at 0.01 at 1e5 drawn the other way, and ten at 1e-3.
INSTANTIATE_TEST_SUITE_P(Caps, MultiPatchWideBowlCaps, testing::ValuesIn(kBowlCaps), tolvane_test::caseName<BowlCap>);

// Not yet: made as sound though off the paraboloid. Four sides at 0.5 0.0906 rad off: each quad of
// the ring, its outer side its own, folds blended across the paraboloid (in 6 of 144 cells) and
// plainly (in 4), and is cut; a quad piece then bends 31 off the paraboloid's form (62 over its
// own size), and nothing sets the pieces against the paraboloid. Five at 0.1 at 1e-4 with 5 of
// its 6 faces; eight at 0.05 at 1e-4 far out with 8 of 9, the form across a seam jumping 0.067
// over the size; twelve at 0.2 drawn the other way with 12 of 13.
const BowlCap kBowlCapFaults[] = {
    {"Four5e1", 4, 0.5},
    {"Five1e1Tiny", 5, 0.1, 1e-4},
    {"Eight5e2TinyFar", 8, 0.05, 1e-4, true},
    {"Twelve2e1OtherWay", 12, 0.2, 1.0, false, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchWideBowlCaps, testing::ValuesIn(kBowlCapFaults),
                         tolvane_test::caseName<BowlCap>);

} // namespace
