// G2 multi-patch surfaces over split sides whose domain may run straight on through the split
// node: a hole's rim (a circle or an ellipse on a plane, a parallel round a sphere's pole, a circle
// on a cylinder's side, a parallel of a cone and of a paraboloid of revolution) cut in two, three
// and four by nodes where two curves meet in one line, in a ring of faces round the hole; the
// circles of a planar annulus split; and spirals of cones of slope 0.3 to 3 and of a paraboloid
// split, at 1e-4 and 1e5 far out as at 1. Each judged beside the same network with its sides whole
// and by the closed-form surface over every cell and across every seam.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::Patchwork;
using tolvane_test::expectOnTheSurface;
using Made = tolvane_test::HuntMade;

constexpr int kGrid = 12;

enum class Drawn {
    PlaneCircleHole,    // a ring of faces round a circle of the plane, outside it
    PlaneEllipseHole,   // a ring of faces round an ellipse 1:0.6 of the plane, outside it
    PlaneAnnulus,       // the ring between two circles of the plane, both split
    SphereHole,         // a ring of faces round a parallel near the unit sphere's pole
    CylinderHole,       // a ring of faces round a circle of the unrolled unit cylinder's side
    ConeHole,           // a ring of faces round a parallel of the cone z = k ρ
    ParaboloidHole,     // a ring of faces round a parallel of the paraboloid z = k ρ²
    ConeSpiral,         // spirals of the cone z = k ρ
    ParaboloidSpiral,   // spirals of the paraboloid z = k ρ²
};

struct SplitCase {
    const char* name;
    Drawn drawn;
    double k;  // the cone's slope or the paraboloid's k
    std::vector<double> splits;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const SplitCase& c, std::ostream* out) { *out << c.name; }

// The paraboloid z = k ρ² over (x, y).
CarriedSurface paraboloid(double k)
{
    tolvane::test_support::QuarticSheet sheet;
    sheet.a = k;
    sheet.c = k;
    return tolvane::test_support::quarticSheet(sheet);
}

// The point of polar angle `u` and radius `r` (stretched by `b` across) in a surface's (x, y).
Eigen::Vector2d polar(double u, double r, double b = 1.0) { return Eigen::Vector2d(r * std::cos(u), b * r * std::sin(u)); }

// The case's network, its rows (only the hole's rim, for a hole) split as it says, or whole.
HuntNetwork network(const SplitCase& c, bool split)
{
    Patchwork w;
    w.ny = 1;
    if (split)
        w.splits = c.splits;
    const bool hole = c.drawn != Drawn::PlaneAnnulus && c.drawn != Drawn::ConeSpiral && c.drawn != Drawn::ParaboloidSpiral;
    if (split && hole)
        w.split_rows = {0};
    CarriedSurface surface;
    switch (c.drawn) {
    case Drawn::PlaneCircleHole:
    case Drawn::PlaneAnnulus:
        surface = tolvane::test_support::quarticSheet({});
        w.map = [](double s, double t) { return polar(1.4 * s, 0.6 + 0.5 * t); };
        break;
    case Drawn::PlaneEllipseHole:
        surface = tolvane::test_support::quarticSheet({});
        w.map = [](double s, double t) { return polar(-0.7 + 1.4 * s, 0.6 + 0.5 * t, 0.6); };
        break;
    case Drawn::SphereHole:
        surface = tolvane::test_support::spheroid(1.0);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.4 * s, 1.05 - 0.5 * t); };
        break;
    case Drawn::CylinderHole:
        surface = tolvane::test_support::unitCylinder();
        w.map = [](double s, double t) { return polar(-0.7 + 1.4 * s, 0.4 + 0.4 * t); };
        break;
    case Drawn::ConeHole:
        surface = tolvane::test_support::cone(c.k);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.4 * s, 0.6 + 0.5 * t); };
        break;
    case Drawn::ParaboloidHole:
        surface = paraboloid(c.k);
        w.map = [](double s, double t) { return polar(1.4 * s, 0.6 + 0.5 * t); };
        break;
    case Drawn::ConeSpiral:
        surface = tolvane::test_support::cone(c.k);
        w.map = [](double s, double t) { return Eigen::Vector2d(1.4 * s, 0.6 + 0.5 * t + 0.3 * s); };
        break;
    case Drawn::ParaboloidSpiral:
        surface = paraboloid(c.k);
        w.map = [](double s, double t) { return polar(1.4 * s, 0.6 + 0.5 * t + 0.3 * s); };
        break;
    }
    return tolvane::test_support::carriedPatchwork(
        surface, w, tolvane_test::turnedHuntPlacement(131000, Eigen::Vector3d(-0.4, 0.7, 0.5), c.scale, c.far));
}

Made make(const HuntNetwork& network)
{
    return tolvane_test::makeHuntSurface(network, 131999, kGrid, {}, tolvane::test_support::SeamDifferences::Extrapolated);
}

class MultiPatchHunt31SplitRims : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitCase> {};

// Every curve lies on the surface, a G2 surface through them: the network whole and split are both
// made within 1e-3 of the size and 2e-2 rad of its normal, with closed seams, and splitting its
// sides turns the patches' normals off the surface by no more than 5e-3 rad beyond the whole's.
TEST_P(MultiPatchHunt31SplitRims, AreMadeAsWhole)
{
    const SplitCase& c = GetParam();
    const HuntNetwork whole = network(c, false);
    const HuntNetwork split = network(c, true);
    SCOPED_TRACE(split.name);
    const Made w = make(whole);
    tolvane_test::printHuntSurface(whole, w, true);
    const Made m = make(split);
    tolvane_test::printHuntSurface(split, m, true);
    expectOnTheSurface(whole, w, 1e-3, 2e-2);
    expectOnTheSurface(split, m, 1e-3, 2e-2);
    if (w.made.code == 0 && m.made.code == 0) {
        EXPECT_LE(m.measure.normal_angle, w.measure.normal_angle + 5e-3) << "splitting the sides turns the patches";
    }
}

const std::vector<double> kHalves{0.5};
const std::vector<double> kThirds{0.3, 0.7};
const std::vector<double> kFourths{0.2, 0.45, 0.75};
const std::vector<double> kTenth{1.0 / 11};

const SplitCase kCases[] = {
    {"PlaneCircleHole2", Drawn::PlaneCircleHole, 0.0, kHalves},
    {"PlaneCircleHole3", Drawn::PlaneCircleHole, 0.0, kThirds},
    {"PlaneCircleHole3Far1e5", Drawn::PlaneCircleHole, 0.0, kThirds, 1e5, true},
    {"PlaneEllipseHole2", Drawn::PlaneEllipseHole, 0.0, kHalves},
    {"PlaneEllipseHole3", Drawn::PlaneEllipseHole, 0.0, kThirds},
    {"PlaneEllipseHole4", Drawn::PlaneEllipseHole, 0.0, kFourths},
    {"PlaneAnnulus2", Drawn::PlaneAnnulus, 0.0, kHalves},
    {"PlaneAnnulusTenth", Drawn::PlaneAnnulus, 0.0, kTenth},
    {"SphereHole3", Drawn::SphereHole, 0.0, kThirds},
    {"CylinderHole2", Drawn::CylinderHole, 0.0, kHalves},
    {"CylinderHole2Tiny", Drawn::CylinderHole, 0.0, kHalves, 1e-4, true},
    {"CylinderHole3", Drawn::CylinderHole, 0.0, kThirds},
    {"ConeSlope3Hole2", Drawn::ConeHole, 3.0, kHalves},
    {"ConeSpiral03Half", Drawn::ConeSpiral, 0.3, kHalves},
    {"ConeSpiral1Half", Drawn::ConeSpiral, 1.0, kHalves},
    {"ConeSpiral1HalfTiny", Drawn::ConeSpiral, 1.0, kHalves, 1e-4, true},
    {"ConeSpiral1HalfFar1e5", Drawn::ConeSpiral, 1.0, kHalves, 1e5, true},
    {"ParaboloidSpiralHalf", Drawn::ParaboloidSpiral, 0.5, kHalves},
    {"ParaboloidSpiralHalfTiny", Drawn::ParaboloidSpiral, 0.5, kHalves, 1e-4, true},
    {"ParaboloidSpiralHalfFar1e5", Drawn::ParaboloidSpiral, 0.5, kHalves, 1e5, true},
    {"ParaboloidSpiralTenthTiny", Drawn::ParaboloidSpiral, 0.5, kTenth, 1e-4, true},
    {"ParaboloidSpiralTenthFar1e5", Drawn::ParaboloidSpiral, 0.5, kTenth, 1e5, true},
    {"ConeHole2", Drawn::ConeHole, 1.0, kHalves},
    {"ConeHole2Tiny", Drawn::ConeHole, 1.0, kHalves, 1e-4, true},
    {"ConeSlope03Hole2", Drawn::ConeHole, 0.3, kHalves},
    {"ParaboloidHole2", Drawn::ParaboloidHole, 0.5, kHalves},
    {"SphereHole2", Drawn::SphereHole, 0.0, kHalves},
    {"SphereHole2Far1e5", Drawn::SphereHole, 0.0, kHalves, 1e5, true},
    {"PlaneCircleHole4", Drawn::PlaneCircleHole, 0.0, kFourths},
    {"PlaneAnnulus4", Drawn::PlaneAnnulus, 0.0, kFourths},
    {"SphereHole4", Drawn::SphereHole, 0.0, kFourths},
    {"CylinderHole4", Drawn::CylinderHole, 0.0, kFourths},
    {"ConeHole4", Drawn::ConeHole, 1.0, kFourths},
    {"ParaboloidHole4", Drawn::ParaboloidHole, 0.5, kFourths},
    {"ConeSpiral1Fourths", Drawn::ConeSpiral, 1.0, kFourths},
    {"ConeHole4Tiny", Drawn::ConeHole, 1.0, kFourths, 1e-4, true},
    {"SphereHole4Far1e5", Drawn::SphereHole, 0.0, kFourths, 1e5, true},
};

// Made as whole: holes' rims on the plane (circles and ellipses 1:0.6) split in 2, 3 and 4 (the
// ellipse) and a planar annulus's circles split in two and 1:10 on their plane to 4.4e-16 of the
// size; the sphere's parallel at 0.52 from its pole split in 3 within 7.2e-5 of the size and
// 3.7e-3 rad (whole 0); a circle round a hole in the cylinder's side split in 2 and 3 within 5e-6
// and 1.4e-4 rad (whole 2.1e-4 and 4e-3; 1.7e-3 rad at 1e-4 far out); the parallel of the cone
// z = 3 ρ split in two within 4.3e-3 rad (whole 6.7e-5); spirals of the cones z = 0.3 ρ and z = ρ
// split in two within 1.4e-3 and 3.3e-3 rad (whole 9.2e-4 and 5.3e-3), as at 1e-4 and 1e5 far out;
// spirals of the paraboloid z = 0.5 ρ² split in two and 1:10 within 1.4e-3 and 1.6e-3 rad (whole
// 6.5e-3) at 1, 1e-4 and 1e5 (the domain running straight on through the split node; kept as a
// corner, 0.0106 and 0.0279 rad off); holes' rims bending away from their faces, cut in two, on
// the cones z = ρ and z = 0.3 ρ, the paraboloid and the sphere within 2.9e-3, 1.4e-3, 5.9e-4 and
// 1.4e-5 rad, as at 1e-4 and 1e5 far out, their corners kept (run straight on, as a rim turns
// within the surface as a spiral does, 0.011 to 0.087 rad off). Cut in four (at 0.2, 0.45, 0.75
// of each face's rim), the three nodes sharing the square's side that carries the rim (dealt at
// most two to a side, one took a square's corner, and the cell there, joining three points of the
// rim, turned over on every face): the circle's rim and the annulus's circles on their plane to
// 3.2e-16 of the size; the rims round holes in the sphere, the cylinder, the cone z = ρ and the
// paraboloid within 3.0e-5, 7.1e-6, 1.3e-4 and 3.4e-5 of the size and 6.7e-4, 1.7e-4, 3.0e-3 and
// 5.7e-4 rad (whole 0, 4.0e-3, 2.2e-4 and 3.3e-3 rad), the cone's at 1e-4 and the sphere's at 1e5
// far out alike; spirals of the cone z = ρ within 2.4e-3 rad (whole 5.3e-3).
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt31SplitRims, testing::ValuesIn(kCases), tolvane_test::caseName<SplitCase>);

// Made as whole, each face of the two blended across the quadric its sides fit where the
// network's ribbons keep to it: spirals of the cones z = 2 ρ and z = 3 ρ, whole 8.2e-6 and
// 1.1e-5 of the size and 3.4e-4 and 5.2e-4 rad off, split in two 4.8e-5 and 5.1e-5 and 2.5e-3 and
// 3.1e-3 rad. Blended across none, whole they stood 0.043 and 0.114 rad off (1.9e-3 and 3.8e-3 of
// the size), past the bound, though their node frames were the cone's and the patches kept its
// normal along every side: on z = 3 ρ the foot of each face's centre, seen along its mean normal,
// lies 0.35 of a spiral's length past its end, where its ribbon runs on along its end's tangent
// off the cone, and the plain blend took that in.
const SplitCase kMended[] = {
    {"ConeSpiral2Half", Drawn::ConeSpiral, 2.0, kHalves},
    {"ConeSpiral3Half", Drawn::ConeSpiral, 3.0, kHalves},
};
INSTANTIATE_TEST_SUITE_P(Mended, MultiPatchHunt31SplitRims, testing::ValuesIn(kMended),
                         tolvane_test::caseName<SplitCase>);

} // namespace
