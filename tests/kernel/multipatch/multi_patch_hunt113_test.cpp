// Loops of great arcs round spheres and ellipsoids, whose sides all run in planes through the
// sheet's centre as a cap's do: the open rims of zones and domes, which the faces drawn beside them
// leave as holes; the rims of domes past a hemisphere and of uneven and twisted prisms, which close
// the network as caps; and three-sided thin caps. Judged by the ellipsoid in closed form over every
// cell, the area covered against the drawn faces' integrated over the sphere, or refused naming the
// figure missed.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sphere_nets.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

using tolvane_test::GridPlace;
using tolvane_test::onSphere;

constexpr double kPi = std::numbers::pi;

// The area, on the ellipsoid of `axes`, of the region north of the loop of great arcs through
// `corners` (running east round the pole), integrated over the sphere's triangles from the pole by
// the stretch of the map along the axes, det A |A⁻¹ n|.
double northOf(const std::vector<Eigen::Vector3d>& corners, const Eigen::Vector3d& axes)
{
    constexpr int kSteps = 40;
    const Eigen::Vector3d pole(0.0, 0.0, 1.0);
    const auto piece = [&](const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c) {
        const double solid = 2 * std::atan2(std::abs(a.dot(b.cross(c))), 1 + a.dot(b) + b.dot(c) + c.dot(a));
        return solid * axes.prod() * (a + b + c).normalized().cwiseQuotient(axes).norm();
    };
    double area = 0.0;
    for (std::size_t k = 0; k < corners.size(); ++k) {
        const Eigen::Vector3d& a = corners[k];
        const Eigen::Vector3d& b = corners[(k + 1) % corners.size()];
        const auto at = [&](int i, int j) {
            return Eigen::Vector3d(pole + (a - pole) * i / kSteps + (b - pole) * j / kSteps).normalized();
        };
        for (int i = 0; i < kSteps; ++i)
            for (int j = 0; i + j < kSteps; ++j) {
                area += piece(at(i, j), at(i + 1, j), at(i, j + 1));
                if (i + j + 1 < kSteps)
                    area += piece(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
    return area;
}

// What was drawn round the sheet.
enum class Drawn {
    // A band of quads between two loops of great arcs, their corners at the latitudes `north` and
    // `south`, the south loop turned east by `twist` and its corners `zigzag` up and down in turn;
    // its rims caps where each bounds, seen from beyond it, a region no corner turns back.
    Band,
    // Triangles from the north pole down to a loop of great arcs through corners at `north`; the
    // rest of the sphere a cap where it lies south of the equator (the loop turning round it).
    Dome,
};

struct RimCase {
    const char* name;
    Drawn drawn;
    int sides;
    double north;
    double south;
    Eigen::Vector3d axes;
    bool capped;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    double twist = 0.0;
    double zigzag = 0.0;
    int grid = 16;
};

void PrintTo(const RimCase& c, std::ostream* out) { *out << c.name; }

std::vector<Eigen::Vector3d> loopAt(const RimCase& c, bool south)
{
    std::vector<Eigen::Vector3d> corners;
    for (int k = 0; k < c.sides; ++k) {
        const double around = 2 * kPi * k / c.sides;
        corners.push_back(south ? onSphere(around + c.twist, c.south + (k % 2 == 0 ? c.zigzag : -c.zigzag))
                                : onSphere(around, c.north));
    }
    return corners;
}

tolvane_test::SphereNet netOf(const RimCase& c)
{
    tolvane_test::SphereNet net{c.name, {}, c.sides};
    net.faces += c.capped ? (c.drawn == Drawn::Band ? 2 : 1) : 0;
    const std::vector<Eigen::Vector3d> top = loopAt(c, false);
    const Eigen::Vector3d centre = Eigen::Vector3d::Zero();
    for (int k = 0; k < c.sides; ++k) {
        const int next = (k + 1) % c.sides;
        net.edges.push_back({top[k], top[next], centre, k + 2, next + 2});
        if (c.drawn == Drawn::Dome) {
            net.edges.push_back({Eigen::Vector3d(0.0, 0.0, 1.0), top[k], centre, 1, k + 2});
            continue;
        }
        const std::vector<Eigen::Vector3d> bottom = loopAt(c, true);
        const int below = c.sides + 2;
        net.edges.push_back({bottom[k], bottom[next], centre, below + k, below + next});
        net.edges.push_back({top[k], bottom[k], centre, k + 2, below + k});
    }
    return net;
}

// Whether the band's north loop, turning round the region north of it as a face does, was made as
// one though not drawn: it bounds a region of the sheet, where the south rim's rest of the sheet,
// turned back from at every corner, does not.
bool topTaken(const RimCase& c, int faces) { return !c.capped && c.drawn == Drawn::Band && faces == c.sides + 1; }

// The drawn faces' area on the ellipsoid, the caps' with them where they are taken.
double drawnArea(const RimCase& c, bool top_taken)
{
    if (c.capped)
        return tolvane_test::ellipsoidArea(c.axes);
    const double above_top = top_taken ? 0.0 : northOf(loopAt(c, false), c.axes);
    return c.drawn == Drawn::Dome ? above_top : northOf(loopAt(c, true), c.axes) - above_top;
}

class MultiPatchGreatArcRims : public tolvane_test::RegistryTest, public testing::WithParamInterface<RimCase> {};

// Made with the drawn faces and the caps only (covering their area to 1 %, within 3e-3 of the
// size and 0.08 rad of the ellipsoid's normal over every cell, seams closed), or refused naming
// the figure missed: an open rim never capped, a cap never left out as a hole. A band's north
// loop may be made as a face, never its south rim's rest of the sheet.
TEST_P(MultiPatchGreatArcRims, AreMadeAsDrawnOrRefused)
{
    const RimCase& c = GetParam();
    constexpr std::uint64_t kSeed = 1130001;
    std::ostringstream name;
    name << c.name << " on the ellipsoid of axes " << c.axes.transpose();
    const tolvane_test::SphereNet net = netOf(c);
    tolvane::test_support::HuntNetwork n = tolvane_test::placedOnEllipsoid(
        tolvane_test::stretchedNet(net, c.axes), net.faces, c.axes,
        tolvane_test::gridPlacement(c.place, kSeed, {-0.5, 0.4, 0.8}), name);
    SCOPED_TRACE(n.name);
    const tolvane_test::HuntMade m = tolvane_test::makeHuntSurface(
        n, kSeed + 1, c.grid, {.other_way = c.other_way}, tolvane::test_support::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(n, m, true);
    if (m.made.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(m.made.reason)) << m.made.reason;
        return;
    }
    const bool top_taken = topTaken(c, m.measure.faces);
    n.faces += top_taken ? 1 : 0;
    const double area = tolvane::test_support::madeArea(m.measure, c.grid), truth = drawnArea(c, top_taken);
    std::printf("area %.6g of %.6g\n", area, truth);
    EXPECT_NEAR(area, truth, 1e-2 * truth) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(n, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(n));
}

const Eigen::Vector3d kSphere(1.0, 1.0, 1.0), kTriaxial(1.0, 1.2, 0.9), kOblate(1.0, 1.0, 0.7),
    kProlate(1.0, 1.0, 1.5);

// Zones and domes north of the equator, or zigzagging about it: their rims, however near it, turn
// back at their corners (at some of them where they zigzag) seen from the rest of the sheet, which
// no face was drawn over.
const RimCase kOpenRims[] = {
    {"ZoneSix1e3To3e1Sphere", Drawn::Band, 6, 0.3, 1e-3, kSphere, false},
    {"ZoneEight2e3To5e1Triaxial", Drawn::Band, 8, 0.5, 2e-3, kTriaxial, false},
    {"ZoneFive5e2To6e1OblateHuge", Drawn::Band, 5, 0.6, 0.05, kOblate, false, GridPlace::Huge},
    {"ZoneTen1e3To5e3SphereTiny", Drawn::Band, 10, 5e-3, 1e-3, kSphere, false, GridPlace::Tiny},
    {"ZoneFour1e3To4e1ProlateTwistedFarOtherWay", Drawn::Band, 4, 0.4, 1e-3, kProlate, false, GridPlace::TinyFar,
     true, 0.3},
    {"ZoneTwelve1e2To2e1Sphere", Drawn::Band, 12, 0.2, 0.01, kSphere, false},
    {"ZoneSixZigzag5e3To4e1Sphere", Drawn::Band, 6, 0.4, 0.0, kSphere, false, GridPlace::Unit, false, 0.0, 5e-3},
    {"DomeFive1e3Sphere", Drawn::Dome, 5, 1e-3, 0.0, kSphere, false},
    {"DomeEight2e1Triaxial", Drawn::Dome, 8, 0.2, 0.0, kTriaxial, false},
    {"DomeSix1e3OblateOtherWay", Drawn::Dome, 6, 1e-3, 0.0, kOblate, false, GridPlace::Unit, true},
    {"DomeFour1e2SphereHuge", Drawn::Dome, 4, 0.01, 0.0, kSphere, false, GridPlace::Huge},
    {"DomeTen1e3SphereTinyFar", Drawn::Dome, 10, 1e-3, 0.0, kSphere, false, GridPlace::TinyFar},
};
INSTANTIATE_TEST_SUITE_P(Open, MultiPatchGreatArcRims, testing::ValuesIn(kOpenRims), tolvane_test::caseName<RimCase>);

// Loops every corner turns round seen from beyond them, closing the network as caps: domes past
// the equator, prisms' rims from 2e-3 to 0.1 off it, uneven and twisted.
const RimCase kCaps[] = {
    {"DomeSixPast1e3Sphere", Drawn::Dome, 6, -1e-3, 0.0, kSphere, true},
    {"DomeNinePast5e2Prolate", Drawn::Dome, 9, -0.05, 0.0, kProlate, true},
    {"DomeFourPast2e3TriaxialTinyFar", Drawn::Dome, 4, -2e-3, 0.0, kTriaxial, true, GridPlace::TinyFar},
    {"DomeSevenPast1e3Sphere", Drawn::Dome, 7, -1e-3, 0.0, kSphere, true},
    {"DomeElevenPast1e3TriaxialOtherWay", Drawn::Dome, 11, -1e-3, 0.0, kTriaxial, true, GridPlace::Unit, true},
    {"PrismFour2e3Sphere", Drawn::Band, 4, 2e-3, -2e-3, kSphere, true},
    {"PrismFive5e3TriaxialHuge", Drawn::Band, 5, 5e-3, -5e-3, kTriaxial, true, GridPlace::Huge},
    {"PrismSeven2e2OblateOtherWay", Drawn::Band, 7, 0.02, -0.02, kOblate, true, GridPlace::Unit, true},
    {"PrismNine1e1ProlateTiny", Drawn::Band, 9, 0.1, -0.1, kProlate, true, GridPlace::Tiny},
    {"PrismTwelve2e3Sphere", Drawn::Band, 12, 2e-3, -2e-3, kSphere, true},
    {"PrismTen5e2SphereTinyFarOtherWay", Drawn::Band, 10, 0.05, -0.05, kSphere, true, GridPlace::TinyFar, true},
    {"PrismSix3e1To2e3SphereTwisted", Drawn::Band, 6, 0.3, -2e-3, kSphere, true, GridPlace::Unit, false, 0.2},
    {"PrismEight5e2To1e3Triaxial", Drawn::Band, 8, 0.05, -1e-3, kTriaxial, true},
    {"PrismFour1e1To5e3OblateTwistedFar", Drawn::Band, 4, 0.1, -5e-3, kOblate, true, GridPlace::TinyFar, false, 0.4},
};
INSTANTIATE_TEST_SUITE_P(Caps, MultiPatchGreatArcRims, testing::ValuesIn(kCaps), tolvane_test::caseName<RimCase>);

// Three-sided caps: any three planes meet in one point, so their sides' planes meeting at the centre
// tell them from nothing.
const RimCase kThreeSidedCaps[] = {
    {"Three2e3Sphere", Drawn::Band, 3, 2e-3, -2e-3, kSphere, true},
    {"Three2e3TriaxialOtherWay", Drawn::Band, 3, 2e-3, -2e-3, kTriaxial, true, GridPlace::Unit, true},
    {"Three1e3Triaxial", Drawn::Band, 3, 1e-3, -1e-3, kTriaxial, true},
    {"Three5e3ProlateHuge", Drawn::Band, 3, 5e-3, -5e-3, kProlate, true, GridPlace::Huge},
    {"Three1e2OblateOtherWay", Drawn::Band, 3, 0.01, -0.01, kOblate, true, GridPlace::Unit, true},
};
INSTANTIATE_TEST_SUITE_P(ThreeSided, MultiPatchGreatArcRims, testing::ValuesIn(kThreeSidedCaps),
                         tolvane_test::caseName<RimCase>);

// Not yet: the cap of twelve sides closing a dome drawn 1e-3 rad past the equator left out as a
// hole, not refused naming its count of sides, the network made as the dome alone and reported
// sound: 12 faces of 13 covering 5.07 of the oblate spheroid's 10.14, at 1e5 as at 1; 6.28 of the
// sphere's 12.57 at 1e5. Running on at its corners past more sides than a patch takes, it is
// dropped as a band's hole before the caps are read.
const RimCase kDomeCapHoles[] = {
    {"DomeTwelvePast1e3OblateHuge", Drawn::Dome, 12, -1e-3, 0.0, kOblate, true, GridPlace::Huge},
    {"DomeTwelvePast1e3SphereHuge", Drawn::Dome, 12, -1e-3, 0.0, kSphere, true, GridPlace::Huge},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_DomeCapHoles, MultiPatchGreatArcRims, testing::ValuesIn(kDomeCapHoles),
                         tolvane_test::caseName<RimCase>);

// Not yet: three-sided caps 1e-3 rad and less off the equator of a sphere left out as holes, the
// network made as its band alone and reported sound: at 1e-3 with 3 faces of 5 covering 0.0207 of
// the sphere's 12.57, at 5e-4 at 1e-4 with 3 of 5 covering 0.0105, its form jumping 0.123 over
// the size across a seam. Their rims run on at their corners and three planes pin no point, so
// they are dropped as rims before the caps are read.
const RimCase kThreeSidedHoles[] = {
    {"Three1e3Sphere", Drawn::Band, 3, 1e-3, -1e-3, kSphere, true},
    {"Three5e4SphereTiny", Drawn::Band, 3, 5e-4, -5e-4, kSphere, true, GridPlace::Tiny, false, 0.0, 0.0, 24},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_ThreeSidedHoles, MultiPatchGreatArcRims, testing::ValuesIn(kThreeSidedHoles),
                         tolvane_test::caseName<RimCase>);

} // namespace
