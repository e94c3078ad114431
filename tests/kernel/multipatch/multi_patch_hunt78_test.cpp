// G2 multi-patch surfaces over networks with no boundary laid on one quadric and faces of 3 and 4
// sides: the nets of bipyramids of 3, 4 and 5 sides (their equators and meridians), of a
// tetrahedron and of a triangular prism (its rims circles of latitude) laid round the unit sphere
// from its centre, and their affine images on ellipsoids round, flat and long. At 1e-4 far out,
// 1 and 1e5, drawn the other way and unevenly. Judged by the faces made against the faces drawn,
// the area they cover against the closed form's, the closed form over every cell and across every
// seam; or refused naming the figure missed.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace {

using tolvane::test_support::HuntDrawing;
using tolvane_test::GridPlace;
using tolvane_test::SphereNet;
using tolvane_test::bipyramid;
using tolvane_test::prismBand;
using tolvane_test::tetrahedron;

struct NetCase {
    const char* name;
    std::function<SphereNet()> net;
    Eigen::Vector3d axes;
    GridPlace place = GridPlace::Unit;
    HuntDrawing drawing = {};
    // Cells measured along each side of a patch: 10 × 10 fell short of the tetrahedron's area by
    // 1.2 % (flat cells over faces of a quarter sphere each) and read the patches of the
    // bipyramid of 3 sides on the ellipsoid 3 : 1 : 1 0.0264 rad off it where 40 × 40 read 0.319.
    int grid = 30;
};

void PrintTo(const NetCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt78Nets : public tolvane_test::RegistryTest, public testing::WithParamInterface<NetCase> {};

// Made with its own faces, covering the ellipsoid's area to 1 %, on it over 10 × 10 cells of every
// patch within 3e-3 of the size and 0.08 rad of its normal, seams closed; or refused naming the
// figure it misses: never made with a face left out or off the quadric as sound.
TEST_P(MultiPatchHunt78Nets, AreMadeRoundTheWholeEllipsoidOrRefusedNamingTheFigure)
{
    const NetCase& c = GetParam();
    tolvane_test::expectRoundTheEllipsoidOrRefused(c.net(), c.axes, c.place, c.drawing, 780000, c.grid, false);
}

const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUneven = {.uneven_speed = true, .uneven_spans = true};
const HuntDrawing kUnevenOtherWay = {.uneven_speed = true, .uneven_spans = true, .other_way = true};

const Eigen::Vector3d kRound(1.0, 1.0, 1.0);
const Eigen::Vector3d kTriaxial(2.0, 1.0, 0.6);
const Eigen::Vector3d kFlatBy4(1.0, 1.0, 0.25);
const Eigen::Vector3d kFlatBy10(1.0, 1.0, 0.1);
const Eigen::Vector3d kLongBy3(3.0, 1.0, 1.0);
const Eigen::Vector3d kLongBy3Across(1.0, 3.0, 1.0);

auto bipyramidOf(int sides) { return [=] { return bipyramid(sides); }; }
auto bandTo(double up) { return [=] { return prismBand(up); }; }

// Each holds, at 30 × 30 cells of every patch: the octahedron round the sphere 2.5e-6 of the size
// and 3.6e-5 rad off (at 1e-4 far out the other way and at 1e5 unevenly alike), the bipyramids of
// 3 and 5 sides 4.3e-5 and 1.0e-6, the tetrahedron 5.4e-4 and 4.4e-3 rad, the prism's band
// 6.5e-8; on the ellipsoids 2 : 1 : 0.6 the octahedron 8.5e-5 and 3.4e-3 rad, 3 : 1 : 1 (and
// 1 : 3 : 1 at 1e5) 3.9e-6 and 2.7e-4 rad, 1 : 1 : 0.5 1.7e-4 and 4.3e-3 rad, the bipyramid of 3
// sides 2 : 1 : 1 4.2e-4 and 9.1e-3 rad, 1 : 1 : 3 4.0e-5, 1 : 1 : 0.5 4.9e-4 and 0.0104 rad, the
// prism's band 2.5e-4 and 0.0124 rad on 2 : 1 : 0.6 (0.0221 unheld); on 1 : 1 : 0.25 the
// octahedron 3.1e-16 and 9.2e-8 rad, the bipyramid of 5 sides 5.2e-8 rad (while their triangles,
// every side shared, kept their plain blend, 5.3e-3 and 0.693 rad, 5.8e-3 and 0.361 rad off as
// sound). The octahedron on 1 : 1 : 0.25 at 1e5 drawn unevenly is refused naming its plain
// patch's turn of 1.12 rad (so made as sound before): blended across the ellipsoid, its triangle
// turns 0.0318 rad off it beside a corner on the rim, and its pieces cut across it further off
// still, as at 1 drawn at uneven speed (evenly, 9.2e-8 rad). The octahedron on 1 : 1 : 0.1 is
// refused naming a triangle's fold, blended across the ellipsoid round its rim; the bipyramid of 3 sides on 3 : 1 : 1 is
// refused naming a piece's side turn of 0.592 rad (the other way, 1e-4 far out, and 1 : 3 : 1 at
// 1e5 0.858 rad): unheld, its patches were made 2.0e-3 of the size and 0.253 rad off as sound
// (0.319 rad at 40 × 40 cells; at 1 : 3 : 1, 3.5e-4 and 0.0162 rad); the tetrahedron on
// 2 : 1 : 0.6 and 1 : 1 : 0.25 is refused naming side turns of 0.341 and 0.665 rad.
const NetCase kNetCases[] = {
    {"Octahedron", bipyramidOf(4), kRound},
    {"OctahedronTinyFarOtherWay", bipyramidOf(4), kRound, GridPlace::TinyFar, kOtherWay},
    {"OctahedronHugeUneven", bipyramidOf(4), kRound, GridPlace::Huge, kUneven},
    {"Bipyramid3", bipyramidOf(3), kRound},
    {"Bipyramid5", bipyramidOf(5), kRound},
    {"Tetrahedron", tetrahedron, kRound},
    {"TetrahedronOtherWay", tetrahedron, kRound, GridPlace::Unit, kOtherWay},
    {"PrismBand", bandTo(0.5), kRound},
    {"PrismBandUnevenOtherWay", bandTo(0.3), kRound, GridPlace::Unit, kUnevenOtherWay},
    {"OctahedronTriaxial", bipyramidOf(4), kTriaxial},
    {"OctahedronTriaxialTinyFar", bipyramidOf(4), kTriaxial, GridPlace::TinyFar},
    {"OctahedronFlatBy10", bipyramidOf(4), kFlatBy10},
    {"OctahedronLongBy3", bipyramidOf(4), kLongBy3},
    {"OctahedronLongBy3AcrossHuge", bipyramidOf(4), kLongBy3Across, GridPlace::Huge},
    {"Bipyramid3LongBy3", bipyramidOf(3), kLongBy3},
    {"Bipyramid3LongBy2", bipyramidOf(3), {2.0, 1.0, 1.0}},
    {"Bipyramid3LongBy3OtherWay", bipyramidOf(3), kLongBy3, GridPlace::Unit, kOtherWay},
    {"Bipyramid3LongBy3TinyFar", bipyramidOf(3), kLongBy3, GridPlace::TinyFar},
    {"Bipyramid3LongBy3AcrossHuge", bipyramidOf(3), kLongBy3Across, GridPlace::Huge},
    {"Bipyramid3Tall", bipyramidOf(3), {1.0, 1.0, 3.0}},
    {"Bipyramid5LongBy3", bipyramidOf(5), kLongBy3},
    {"Bipyramid3FlatBy2", bipyramidOf(3), {1.0, 1.0, 0.5}},
    {"OctahedronFlatBy2", bipyramidOf(4), {1.0, 1.0, 0.5}},
    {"TetrahedronTriaxial", tetrahedron, kTriaxial},
    {"TetrahedronFlatBy4", tetrahedron, kFlatBy4},
    {"PrismBandTriaxial", bandTo(0.5), kTriaxial},
    {"PrismBandFlatBy4", bandTo(0.5), kFlatBy4},
    {"PrismBandLongBy3", bandTo(0.5), {1.0, 1.0, 3.0}},
    {"OctahedronFlatBy4", bipyramidOf(4), kFlatBy4},
    {"Bipyramid5FlatBy4", bipyramidOf(5), kFlatBy4},
    {"OctahedronFlatBy4HugeUneven", bipyramidOf(4), kFlatBy4, GridPlace::Huge, kUneven},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt78Nets, testing::ValuesIn(kNetCases), tolvane_test::caseName<NetCase>);

} // namespace
