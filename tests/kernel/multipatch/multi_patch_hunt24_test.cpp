// G2 multi-patch surfaces over networks whose sides are split by nodes where two curves meet in one
// line, each judged beside the same network with its sides whole: sides split unevenly (pieces
// 1:10 and 10:1) and into 6 and 12 pieces, one rim split beside a whole one, on cylinders of
// elliptic section cut aslant and wound by helices, on spheroids whose form changes along a
// meridian (and spheroids near a sphere, where the ends' carried forms only just agree or only
// just disagree), on paraboloids of revolution and on cones of slope 0.3 to 3, at 1e-4 and 1e5
// far out as at 1. Judged by the closed-form surface over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane::test_support::Patchwork;
using tolvane_test::expectOnTheSurface;
using Made = tolvane_test::HuntMade;

constexpr int kGrid = 12;

// Over (u, v): (cos u, b sin u, v).
CarriedSurface ellipticCylinder(double b)
{
    std::ostringstream name;
    name << "cylinder x² + (y / " << b << ")² = 1";
    return {name.str(), [b](const Eigen::Vector2d& q) { return Eigen::Vector3d(std::cos(q.x()), b * std::sin(q.x()), q.y()); },
            [b](const Eigen::Vector3d& p) { return p.x() * p.x() + p.y() * p.y() / (b * b) - 1; },
            [b](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * p.x(), 2 * p.y() / (b * b), 0.0); }};
}

// Over (u, r): (r cos u, r sin u, k r²).
CarriedSurface paraboloid(double k)
{
    std::ostringstream name;
    name << "paraboloid z = " << k << " (x² + y²)";
    return {name.str(),
            [k](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.y() * std::cos(q.x()), q.y() * std::sin(q.x()), k * q.y() * q.y()); },
            [k](const Eigen::Vector3d& p) { return k * (p.x() * p.x() + p.y() * p.y()) - p.z(); },
            [k](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * k * p.x(), 2 * k * p.y(), -1.0); }};
}

// Turned as placement 0 of seed 124000 draws, at `scale`, and 1e3 sizes out where `far`.
HuntPlacement placement(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(124000, Eigen::Vector3d(0.5, -0.3, 0.8), scale, far);
}

Made make(const HuntNetwork& network)
{
    return tolvane_test::makeHuntSurface(network, 124999, kGrid, {},
                                         tolvane::test_support::SeamDifferences::Extrapolated);
}

void print(const HuntNetwork& network, const Made& m) { tolvane_test::printHuntSurface(network, m, true); }

enum class Drawn {
    EllipticAslant,   // the rims where the planes z = 0.4 x + 0.8 t cut the cylinder x² + (y / b)² = 1
    EllipticHelix,    // helices leaning 0.5 round the cylinder x² + (y / b)² = 1
    ConeSpiral,       // spirals of the cone z = k ρ
    ParaboloidSpiral, // spirals of the paraboloid z = k ρ²
    SpheroidAslant,   // parallels of the spheroid x² + y² + (z / k)² = 1 turned aslant, about its equator
};

struct SplitCase {
    const char* name;
    Drawn drawn;
    double k;  // the section's b, the slope, the paraboloid's k or the spheroid's c
    std::vector<double> splits;
    int only_row = -1;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

std::string caseName(const testing::TestParamInfo<SplitCase>& info) { return info.param.name; }

// The case's network, its rows split as it says, or whole.
HuntNetwork network(const SplitCase& c, bool split)
{
    Patchwork w;
    if (split) {
        w.splits = c.splits;
        if (c.only_row >= 0)
            w.split_rows = {c.only_row};
    }
    CarriedSurface surface;
    switch (c.drawn) {
    case Drawn::EllipticAslant:
        surface = ellipticCylinder(c.k);
        w.map = [](double s, double t) { const double u = -0.9 + 1.8 * s; return Eigen::Vector2d(u, 0.8 * t + 0.4 * std::cos(u)); };
        w.ny = 1;
        break;
    case Drawn::EllipticHelix:
        surface = ellipticCylinder(c.k);
        w.map = [](double s, double t) { return Eigen::Vector2d(-0.9 + 1.8 * s, 0.8 * t + 0.9 * s); };
        w.ny = 1;
        break;
    case Drawn::ConeSpiral:
        surface = tolvane::test_support::cone(c.k);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.4 * s, 0.6 + 0.5 * t + 0.3 * s); };
        w.ny = 1;
        break;
    case Drawn::ParaboloidSpiral:
        surface = paraboloid(c.k);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.4 * s, 0.6 + 0.5 * t + 0.3 * s); };
        w.ny = 1;
        break;
    case Drawn::SpheroidAslant:
        surface = tolvane::test_support::spheroid(c.k);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.2 * s, -0.4 + 0.8 * t + 0.3 * s); };
        break;
    }
    return tolvane::test_support::carriedPatchwork(surface, w, placement(c.scale, c.far));
}

class MultiPatchHunt24SplitSides : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitCase> {};

// Every curve lies on the surface, a G2 surface through them: the network whole and split are both
// made within 1e-3 of the size and 2e-2 rad of its normal, with closed seams, and splitting its
// sides turns the patches' normals off the surface by no more than 5e-3 rad beyond the whole's.
TEST_P(MultiPatchHunt24SplitSides, AreMadeAsWhole)
{
    const SplitCase& c = GetParam();
    const HuntNetwork whole = network(c, false);
    const HuntNetwork split = network(c, true);
    SCOPED_TRACE(split.name);
    const Made w = make(whole);
    print(whole, w);
    const Made m = make(split);
    print(split, m);
    expectOnTheSurface(whole, w, 1e-3, 2e-2);
    expectOnTheSurface(split, m, 1e-3, 2e-2);
    if (w.made.code == 0 && m.made.code == 0) {
        EXPECT_LE(m.measure.normal_angle, w.measure.normal_angle + 5e-3) << "splitting the sides turns the patches";
    }
}

const std::vector<double> kHalves{0.5};
const std::vector<double> kTenth{1.0 / 11};
const std::vector<double> kTenTenths{10.0 / 11};
const std::vector<double> kSix{0.1, 0.22, 0.41, 0.55, 0.8};
const std::vector<double> kTwelve{0.05, 0.11, 0.2, 0.26, 0.35, 0.43, 0.5, 0.61, 0.7, 0.78, 0.9};

const SplitCase kCases[] = {
    {"CircleHelixTenth", Drawn::EllipticHelix, 1.0, kTenth},
    {"CircleHelixTenTenths", Drawn::EllipticHelix, 1.0, kTenTenths},
    {"CircleHelixSixTopRim", Drawn::EllipticHelix, 1.0, kSix, 1},
    {"CircleAslantSixBottomRim", Drawn::EllipticAslant, 1.0, kSix, 0},
    {"CircleAslantTenth", Drawn::EllipticAslant, 1.0, kTenth},
    {"NearCircleHelix2", Drawn::EllipticHelix, 0.99, kHalves},
    {"Spheroid1002Aslant2", Drawn::SpheroidAslant, 1.002, kHalves},
    {"Spheroid1005Aslant2", Drawn::SpheroidAslant, 1.005, kHalves},
    {"Spheroid101Aslant2", Drawn::SpheroidAslant, 1.01, kHalves},
    {"Spheroid102Aslant2", Drawn::SpheroidAslant, 1.02, kHalves},
    {"Spheroid105Aslant2", Drawn::SpheroidAslant, 1.05, kHalves},
    {"Oblate06Aslant2", Drawn::SpheroidAslant, 0.6, kHalves},
    {"Prolate16Aslant2", Drawn::SpheroidAslant, 1.6, kHalves},
    {"ConeSlope03Tenth", Drawn::ConeSpiral, 0.3, kTenth},
    {"ConeSlope1Half", Drawn::ConeSpiral, 1.0, kHalves},
    {"ParaboloidHalf", Drawn::ParaboloidSpiral, 0.5, kHalves},
    {"ParaboloidTenth", Drawn::ParaboloidSpiral, 0.5, kTenth},
    {"SphereAslantTenth", Drawn::SpheroidAslant, 1.0, kTenth},
    {"SphereAslantTenthTiny", Drawn::SpheroidAslant, 1.0, kTenth, -1, 1e-4, true},
    {"EllipseAslant2", Drawn::EllipticAslant, 0.6, kHalves},
    {"EllipseAslantTenth", Drawn::EllipticAslant, 0.6, kTenth},
    {"NearCircleAslant2", Drawn::EllipticAslant, 0.99, kHalves},
};

// Made as whole: helices leaning 0.5 round the unit cylinder split 1:10 and 10:1 within 1.8e-7 of
// the size and 2.7e-6 rad (whole 2.6e-7 and 3.7e-6), one rim split in 6 within 5.4e-6 and
// 1.2e-4 rad (1.5e-8 along the sides), one rim cut aslant split in 6 within 8.3e-6 and 1.4e-4
// rad (5.1e-3 once); the rims cut aslant by z = 0.4 x split 1:10 within 1.1e-4
// and 1.95e-3 rad (whole 3.5e-6 and 1.4e-4); helices round the cylinder of section 1:0.99
// split in two within 1.7e-3 rad (whole 8.9e-4); parallels of spheroids 1:1.002 to 1:1.05 turned
// aslant and split in two, where the ends' carried forms agree, within 8.2e-4 rad and the form
// jumping 6.1e-3 (whole 5e-5 to 2.1e-3 and 5e-7); of the oblate 1:0.6 and the prolate 1:1.6,
// whose forms change along their meridians, within 8.3e-3 and 5.4e-3 rad (whole 0.015 and 4.3e-3);
// spirals of the cone z = ρ split in two within 9e-5 of the size and 3e-3 rad (whole 3.6e-4 and
// 5.3e-3), of the paraboloid z = 0.5 ρ² split in two and 1:10 within 9.5e-5 and 1.8e-3 rad (whole
// 5.6e-4 and 6.5e-3): their pieces' chords, seen along the face's normal, turn at the split node
// as the spiral turns within the surface there, and the domain runs straight on through it (see
// runsOnAsOneSide in gregory_patch.cpp); kept as a corner, they stood 0.036 to 0.104 rad off. The
// spiral of the cone z = 0.3 ρ split 1:10 within 3.7e-5 of the size and 1.6e-3 rad (whole 9.2e-4
// rad; kept as a corner 0.0257 rad off, and run straight on where its side bends either way a
// cell turned over). The unit sphere's parallels aslant split 1:10 within 8.5e-4 rad (whole 5e-5),
// the form jumping 1.0e-2, as at 1e-4 far out: while their seams' jets were read through the
// patches' squares at and beside the split nodes, a jump of 16 (see hunt_patch_measure.cpp). The
// rims of the cylinders of section 1:0.6 and 1:0.99 cut aslant, split in two (and 1:0.6 split
// 1:10), hold now too, within 9.6e-7 of the size and 1.8e-5 rad.
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt24SplitSides, testing::ValuesIn(kCases), caseName);

// Made as whole, each face of the two blended across the quadric its sides fit where the network's
// ribbons keep to it (in brackets, blended across none): helices leaning 0.5 round the cylinder of
// section 1:0.6, whole 7.5e-6 of the size and 3.5e-4 rad off (6.2e-4 and 0.0239), split in two
// 6.3e-8 rad (3.3e-3 of the size and 0.118 rad, 0.036 along the sides); spirals of the cone
// z = 3 ρ, whole 1.1e-5 and 5.2e-4 rad (0.114), split in two 5.1e-5 and 3.1e-3 rad (0.070). Not
// run here, to keep the file short: the helices split 1:10, 1.4e-7 rad (7.3e-3 and 0.132, 0.104
// along the sides), at 1e5 and 1e-4 far out 1e-5.
const SplitCase kMended[] = {
    {"EllipseHelix2", Drawn::EllipticHelix, 0.6, kHalves},
    {"ConeSlope3Half", Drawn::ConeSpiral, 3.0, kHalves},
};
INSTANTIATE_TEST_SUITE_P(Mended, MultiPatchHunt24SplitSides, testing::ValuesIn(kMended), caseName);

// Not yet: the prolate spheroid 1:1.6's parallels aslant split 1:10, refused naming normal
// curvatures 0.0702 apart across a seam, where split in two it is made within 5.4e-3 rad and with
// its sides whole within the bounds.
const SplitCase kFaults[] = {
    {"Prolate16AslantTenth", Drawn::SpheroidAslant, 1.6, kTenth},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt24SplitSides, testing::ValuesIn(kFaults), caseName);

class MultiPatchHunt24ManySplits : public MultiPatchHunt24SplitSides {};

// Both rims split into 6 or 12 curves give faces of 14 and 26 sides, past the most a patch takes,
// cut between their corners into pieces held to the quadric their sides lie on: made on the
// surface, helices round the cylinder within 2.8e-6 rad, its ellipses aslant split in twelve
// 2.5e-4, spirals on the paraboloid at 1e5 far out 7.8e-6, 2 × 2 cells of the sphere cut aslant
// 6.7e-5 with the form 4.3e-4 apart across a seam. Each was refused naming its count ("Face 0 has
// 14 sides; a patch takes 3 to 11") while such faces were cut for it on the plane only.
TEST_P(MultiPatchHunt24ManySplits, AreMadeOnTheSurface)
{
    const HuntNetwork split = network(GetParam(), true);
    SCOPED_TRACE(split.name);
    const Made m = make(split);
    print(split, m);
    ASSERT_EQ(m.made.code, 0) << m.made.reason;
    expectOnTheSurface(split, m, 1e-3, 2e-2);
}

const SplitCase kManySplits[] = {
    {"CircleHelixSix", Drawn::EllipticHelix, 1.0, kSix},
    {"CircleAslantTwelve", Drawn::EllipticAslant, 1.0, kTwelve},
    {"ParaboloidSixFar1e5", Drawn::ParaboloidSpiral, 0.5, kSix, -1, 1e5, true},
    {"SphereAslantSix", Drawn::SpheroidAslant, 1.0, kSix},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt24ManySplits, testing::ValuesIn(kManySplits), caseName);

}  // namespace
