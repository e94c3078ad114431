// A face whose two long sides are bowed in to a neck of 2 to 50 of the network's joint tolerances
// (1e-6 of its diameter) without touching, on a sphere, a saddle, a cylinder (across its rulings
// and along them) and a torus; fans of 7 to 12 triangles round a node whose corners there run
// from 1° to 170°, several of 1° side by side, on a sphere, a saddle and a cylinder; and quads and
// 2 × 2 grids whose every side is drawn as 20 to 60 curves split at random places, in line. At
// 1e-4, 1 and 1e5, far out, drawn the other way. Every curve lies on its sheet, a smooth surface
// through them all: each made surface is judged over every cell against the sheet's closed form
// (1e-3 of the size, 1e-2 rad), its faces and the area drawn; a refusal is sound only where it
// names what is true of the curves drawn.

#include "interface/registry_fixture.h"
#include "multipatch/close_sided_shapes.h"
#include "multipatch/crowded_nets.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1530001;
constexpr int kGrid = 10;
const Eigen::Vector3d kOut{0.6, 0.45, -0.66};

CarriedSurface sphere() { return ts::spheroid(1.0); }
CarriedSurface torus() { return ts::torus(1.0, 0.4); }
CarriedSurface saddle() { return tolvane_test::hyperbolicParaboloid(); }

// Made with its own faces over `area` (where known, to 1 %), on the sheet within 1e-3 of the size
// and 1e-2 rad of its normal over every cell (past the rounding far out), its seams closed; or,
// refused, handed back for the caller to judge.
tolvane_test::HuntMade madeOnTheSheet(const ts::HuntNetwork& network, bool other_way, double area)
{
    ts::HuntDrawing drawing;
    drawing.other_way = other_way;
    tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, kSeed + 1, kGrid, drawing, ts::SeamDifferences::Extrapolated, true,
                                      false, std::isnan(area) ? ts::MadeArea::Skipped : ts::MadeArea::Read);
    tolvane_test::printHuntSurface(network, m, true);
    if (m.made.code != 0)
        return m;
    if (!std::isnan(area)) {
        std::printf("area %.6g of %.6g\n", m.measure.area, area);
        EXPECT_NEAR(m.measure.area, area, 1e-2 * area) << "the patches cover another area than the faces drawn";
    }
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 1e-2 + 1e3 * tolvane_test::rounding(network));
    return m;
}

// A point of a curve where the kernel is given it.
Eigen::Vector3d placedAt(const ts::HuntNetwork& network, const ts::HuntCurve& curve, double t)
{
    return network.world(curve.at(t));
}

// The diameter of the network's placed curves, over 64 points of each: what its joint tolerance
// is a millionth of.
double placedDiameter(const ts::HuntNetwork& network)
{
    std::vector<Eigen::Vector3d> points;
    for (const ts::HuntCurve& curve : network.curves)
        for (int k = 0; k <= 64; ++k)
            points.push_back(placedAt(network, curve, k / 64.0));
    double most = 0.0;
    for (const Eigen::Vector3d& p : points)
        for (const Eigen::Vector3d& q : points)
            most = std::max(most, (p - q).norm());
    return most;
}

// The least distance between two curves' placed points over [from, to] of each, 801 points each.
double leastGap(const ts::HuntNetwork& network, const ts::HuntCurve& a, const ts::HuntCurve& b, double from,
                double to)
{
    constexpr int kPoints = 801;
    std::vector<Eigen::Vector3d> pa, pb;
    for (int k = 0; k < kPoints; ++k) {
        const double t = from + (to - from) * k / (kPoints - 1);
        pa.push_back(placedAt(network, a, t));
        pb.push_back(placedAt(network, b, t));
    }
    double least = std::numeric_limits<double>::infinity();
    for (const Eigen::Vector3d& p : pa)
        for (const Eigen::Vector3d& q : pb)
            least = std::min(least, (p - q).norm());
    return least;
}

// ---- Necks: a lone rectangle whose long sides are bowed in towards each other.

struct NeckCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d centre;
    double w;
    double h;
    double tolerances;  // the neck asked, in joint tolerances
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const NeckCase& c, std::ostream* out) { *out << c.name; }

struct Neck {
    ts::HuntNetwork network;
    double gap = 0.0;        // the least between the bowed sides, placed
    double tolerance = 0.0;  // the network's joint tolerance, placed
};

// The rectangle w × h bowed in to a neck of the parameters `neck` across.
Neck neckFace(const NeckCase& c, double neck)
{
    const tolvane_test::BowedFace face =
        tolvane_test::waistFace(c.centre, c.w, c.h, (c.h - neck) / (2 * c.w));
    Neck n{ts::carriedFaces(c.sheet(), face.nodes, {{0, 1, 2, 3}},
                            tolvane_test::gridPlacement(c.place, kSeed, kOut), face.bows)};
    // The bowed sides are the network's first and third curves; the third runs the other way.
    const ts::HuntCurve& low = n.network.curves.at(0);
    const ts::HuntCurve high = ts::reversed(n.network.curves.at(2));
    n.gap = leastGap(n.network, low, high, 0.4, 0.6);
    n.tolerance = 1e-6 * placedDiameter(n.network);
    return n;
}

// The neck set to the tolerances asked: the parameters' neck scaled once by what the first
// drawing measured (the gap runs linearly with it).
Neck neckAsAsked(const NeckCase& c)
{
    const double first = 1e-4 * c.h;
    const Neck trial = neckFace(c, first);
    return neckFace(c, first * c.tolerances * trial.tolerance / trial.gap);
}

class MultiPatchHunt153Necks : public tolvane_test::RegistryTest, public testing::WithParamInterface<NeckCase> {};

// The sheet passes through every side, so a refusal is a fault.
TEST_P(MultiPatchHunt153Necks, IsMadeOnTheSheet)
{
    const NeckCase& c = GetParam();
    const Neck neck = neckAsAsked(c);
    SCOPED_TRACE(neck.network.name.substr(0, 300));
    std::printf("neck %.4g, %.3g tolerances\n", neck.gap, neck.gap / neck.tolerance);
    const tolvane_test::HuntMade m = madeOnTheSheet(neck.network, c.other_way, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(m.made.code, 0) << "refused, though the sheet passes through every side: " << m.made.reason;
}

// Across the rulings of the cylinder, whose ribbons the quadric gives, at 50 tolerances.
const NeckCase kNecks[] = {
    {"CylinderNeck50", ts::unitCylinder, {0.0, 0.0}, 0.8, 0.4, 50},
    {"CylinderNeck50HugeFar", ts::unitCylinder, {0.0, 0.0}, 0.8, 0.4, 50, GridPlace::HugeFar},
    {"CylinderNeck50TinyOtherWay", ts::unitCylinder, {0.0, 0.0}, 0.8, 0.4, 50, GridPlace::Tiny, true},
};
INSTANTIATE_TEST_SUITE_P(Necks, MultiPatchHunt153Necks, testing::ValuesIn(kNecks), tolvane_test::caseName<NeckCase>);

// Not yet, refused though the sheet is sound (the same rectangles drawn unbowed are made). On the
// sphere, the saddle and the cylinder as folding: the patch leaves its boundary by 0.032 to 0.0685
// of the size and turns over at 94 to 164 of 625 samples, whatever the neck from 2 to 50
// tolerances (the cylinder's across its rulings made at 50, folding at 20 and 5; along them
// folding at 50). On the torus, where the sides' ribbons are blended between the corners, for
// those ribbons parting by 0.167 rad across 1.88e-3 and 1.93e-3 (a sampled pair beside the neck,
// not the neck itself, 5.4e-6 and 5.4e-5): the torus's own normals part there by less than 1e-4.
const NeckCase kRefusedNecks[] = {
    {"SphereNeck2", sphere, {0.0, 0.0}, 0.8, 0.4, 2},
    {"SphereNeck5", sphere, {0.0, 0.0}, 0.8, 0.4, 5},
    {"SphereNeck20", sphere, {0.0, 0.0}, 0.8, 0.4, 20},
    {"SphereNeck50", sphere, {0.0, 0.0}, 0.8, 0.4, 50},
    {"SphereWideNeck50", sphere, {0.0, 0.0}, 0.4, 0.4, 50},
    {"SaddleNeck2", saddle, {0.1, 0.0}, 0.8, 0.4, 2},
    {"SaddleNeck50", saddle, {0.1, 0.0}, 0.8, 0.4, 50},
    {"CylinderNeck5", ts::unitCylinder, {0.0, 0.0}, 0.8, 0.4, 5},
    {"CylinderNeck20", ts::unitCylinder, {0.0, 0.0}, 0.8, 0.4, 20},
    {"CylinderNeck50AlongRulings", ts::unitCylinder, {0.0, 0.0}, 0.4, 0.8, 50},
    {"TorusNeck5", torus, {0.0, 0.3}, 0.8, 0.4, 5},
    {"TorusNeck50", torus, {0.0, 0.3}, 0.8, 0.4, 50},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_RefusedNecks, MultiPatchHunt153Necks, testing::ValuesIn(kRefusedNecks),
                         tolvane_test::caseName<NeckCase>);

// ---- Crowded fans: triangles round a node whose corners there run from 1° to 170°.

struct CrowdedFanCase {
    const char* name;
    std::vector<double> corners;  // degrees, summing to 360
    tolvane_test::Carrier carrier;
    Eigen::Vector2d centre = Eigen::Vector2d::Zero();
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
};

void PrintTo(const CrowdedFanCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt153Fans : public tolvane_test::RegistryTest, public testing::WithParamInterface<CrowdedFanCase> {};

TEST_P(MultiPatchHunt153Fans, IsMadeOnTheSheet)
{
    const CrowdedFanCase& c = GetParam();
    const tolvane_test::PlanarNet net = tolvane_test::unevenFan(c.corners, c.centre, 0.5);
    const ts::HuntNetwork network =
        tolvane_test::carriedNet(net, c.carrier, tolvane_test::turnedHuntPlacement(kSeed, kOut, c.scale, c.far));
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = madeOnTheSheet(network, c.other_way, tolvane_test::carriedArea(net, c.carrier));
    EXPECT_EQ(m.made.code, 0) << "refused, though the sheet passes through every curve: " << m.made.reason;
}

const tolvane_test::Carrier kSphere = {tolvane_test::CarrierKind::Sphere};
const tolvane_test::Carrier kSaddle = {tolvane_test::CarrierKind::Saddle, 1.0};
const tolvane_test::Carrier kCylinder = {tolvane_test::CarrierKind::Cylinder};
const std::vector<double> k7 = {170, 1, 40, 1, 60, 30, 58};
const std::vector<double> k9 = {1, 170, 1, 1, 50, 20, 1, 90, 26};
const std::vector<double> k12 = {120, 1, 1, 30, 1, 100, 1, 50, 1, 25, 1, 29};
const std::vector<double> k10Two = {150, 1, 10, 1, 150, 1, 20, 1, 25, 1};

const CrowdedFanCase kFans[] = {
    {"Fan7Sphere", k7, kSphere},
    {"Fan7SaddleHugeFar", k7, kSaddle, {0.1, -0.1}, 1e5, true},
    {"Fan9Cylinder", k9, kCylinder},
    {"Fan9SphereTinyFarOtherWay", k9, kSphere, {0.1, 0.1}, 1e-4, true, true},
    {"Fan10TwoWideSphere", k10Two, kSphere},
    {"Fan10TwoWideSaddleTiny", k10Two, kSaddle, {0.0, 0.0}, 1e-4},
};
INSTANTIATE_TEST_SUITE_P(Fans, MultiPatchHunt153Fans, testing::ValuesIn(kFans),
                         tolvane_test::caseName<CrowdedFanCase>);

// Not yet, refused though the sheet is sound: twelve triangles, six of them of 1° at the node, for
// their patches' normal curvatures jumping by 0.116 (times the size) across a cut inside a face
// on the saddle, and by 0.0936 along a spoke on the cylinder drawn the other way (0.02 allowed).
const CrowdedFanCase kRefusedFans[] = {
    {"Fan12Saddle", k12, kSaddle},
    {"Fan12CylinderOtherWay", k12, kCylinder, {0.0, 0.1}, 1.0, false, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_RefusedFans, MultiPatchHunt153Fans, testing::ValuesIn(kRefusedFans),
                         tolvane_test::caseName<CrowdedFanCase>);

// ---- Sides of many short curves: every side of a grid drawn as many curves in line.

struct SplitSideCase {
    const char* name;
    std::function<CarriedSurface()> sheet;
    ts::QuadGrid grid;
    int curves;  // drawn along each side
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const SplitSideCase& c, std::ostream* out) { *out << c.name; }

// `curves` − 1 places along a side, drawn at random over (0.002, 0.998) by the case's own seed.
std::vector<double> randomSplits(int curves, std::uint64_t seed)
{
    ts::HardInputRandom random(seed);
    std::vector<double> at;
    for (int k = 1; k < curves; ++k)
        at.push_back(random.uniform(0.002, 0.998));
    std::sort(at.begin(), at.end());
    return at;
}

class MultiPatchHunt153SplitSides : public tolvane_test::RegistryTest, public testing::WithParamInterface<SplitSideCase> {};

TEST_P(MultiPatchHunt153SplitSides, IsMadeAsWhole)
{
    const SplitSideCase& c = GetParam();
    tolvane_test::expectSplitSidesAsWhole(c.sheet(), c.grid, randomSplits(c.curves, kSeed + c.curves), c.place,
                                          kSeed, c.other_way, false, 5e-3);
}

// Made as the whole grids, their nodes of two curves in line no corners: within 2.7e-9 of the
// size and 2.6e-8 rad of the sheet (the cylinder's quad far out, made before as a face of 120
// sides cut into pieces, stood 1.35e-5 and 3.85e-3 rad off; the sphere's quads and the cylinder's
// in 60 were refused as folding after 40 to 68 s, the sphere's 2 × 2 for a curvature jump after
// 335 s, and the saddle's and the torus's 2 × 2 as faces of 120 and 100 sides).
const SplitSideCase kSplitSides[] = {
    {"CylinderQuad30HugeFarOtherWay", ts::unitCylinder, tolvane_test::centredGrid({0.0, 0.0}, {0.8, 0.6}, 1, 1), 30,
     GridPlace::HugeFar, true},
    {"SphereQuad20", sphere, tolvane_test::centredGrid({0.0, 0.0}, {0.6, 0.6}, 1, 1), 20},
    {"SphereQuad20TinyFar", sphere, tolvane_test::centredGrid({0.0, 0.0}, {0.6, 0.6}, 1, 1), 20, GridPlace::TinyFar},
    {"CylinderQuad60", ts::unitCylinder, tolvane_test::centredGrid({0.0, 0.0}, {0.8, 0.6}, 1, 1), 60},
    {"SphereGrid2x2In40TinyOtherWay", sphere, tolvane_test::centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 2), 40,
     GridPlace::Tiny, true},
    {"SaddleGrid2x2In30", saddle, tolvane_test::centredGrid({0.0, 0.0}, {0.4, 0.4}, 2, 2), 30},
    {"TorusGrid2x2In25HugeFar", torus, tolvane_test::centredGrid({0.0, 0.3}, {0.3, 0.3}, 2, 2), 25,
     GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(SplitSides, MultiPatchHunt153SplitSides, testing::ValuesIn(kSplitSides),
                         tolvane_test::caseName<SplitSideCase>);

} // namespace
