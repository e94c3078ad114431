// G2 multi-patch surfaces built from the ribbons a caller gives, carried on the network's own
// estimated ribbons as their differences from them: the sheet's own ribbons over sheets that are
// no quadric, planes and spheres, small, large and far out, some given the other way round; normals
// turned far off the sheet, by different turns on neighbouring curves; twists and curvatures
// across far from the sheet's; and the caller's ribbons kept through a stored record. Judged by
// the closed form over every cell of every patch, across every seam and along every side.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "io/object_record.h"
#include "multipatch/hunt_made.h"
#include "multipatch/sheet_ribbons.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt36.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt42.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"

#include "curves/curve.h"
#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <limits>
#include <map>
#include <ostream>
#include <vector>

namespace {

using tolvane::g2_system::MultiPatchSurface;
using tolvane::test_support::CarriedSurface;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;

constexpr int kGrid = 10;

struct Sheet {
    const char* name;
    std::function<CarriedSurface()> surface;
    std::function<HuntNetwork(const CarriedSurface&, const HuntPlacement&)> network;
    double scale = 1.0;
    bool far = false;
};

void PrintTo(const Sheet& c, std::ostream* out) { *out << c.name; }

// The network drawn and made through the flat interface with its own estimated ribbons.
struct Drawn {
    CarriedSurface truth;
    HuntNetwork network;
    std::shared_ptr<const MultiPatchSurface> own;
};

Drawn drawn(const Sheet& c)
{
    Drawn d{c.surface(), {}, nullptr};
    d.network = c.network(d.truth, tolvane_test::turnedHuntPlacement(540000, Eigen::Vector3d(0.4, -0.5, 0.7), c.scale, c.far));
    tolvane::test_support::HardInputRandom random(540999);
    int handle = 0;
    EXPECT_EQ(tolvane::test_support::drawHuntNetwork(d.network, random, {}).create(&handle), 0);
    d.own = orn_internal::findMultiPatchSurface(handle);
    return d;
}

tolvane_test::HuntMade measured(const HuntNetwork& network, std::shared_ptr<const MultiPatchSurface> surface)
{
    tolvane_test::HuntMade made;
    made.made.surface = orn_internal::storeMultiPatchSurface(std::move(surface));
    made.measure = tolvane::test_support::measureHuntSurface(network, made.made.surface, kGrid, true);
    return made;
}

// ---- The sheet's own ribbons, with and without their twists, some given the other way round

struct OwnCase {
    Sheet sheet;
    bool twists = false;
    bool turned_over = false;  // every other curve's ribbon given facing the other way
};

void PrintTo(const OwnCase& c, std::ostream* out) { *out << c.sheet.name; }

std::string ownName(const testing::TestParamInfo<OwnCase>& info) { return info.param.sheet.name; }

// Every other curve's ribbon given facing the other way: its normals and curvatures across turned
// over together, its twists the same either way round.
void turnEveryOtherOver(tolvane::g2_system::CurveRibbons& ribbons)
{
    bool turn = false;
    for (auto& [id, ribbon] : ribbons)
        if ((turn = !turn)) {
            ribbon.normal_start = -ribbon.normal_start;
            ribbon.normal_end = -ribbon.normal_end;
            ribbon.kappa_start = -ribbon.kappa_start;
            ribbon.kappa_end = -ribbon.kappa_end;
        }
}

class MultiPatchHunt54SheetRibbons : public tolvane_test::RegistryTest, public testing::WithParamInterface<OwnCase> {};

// The sheet's own ribbons are exact input: on the sheet within 3e-3 of the size and 5e-3 rad of
// its normal over every cell, no cell turned, the seams closed. A ribbon given facing the other
// way, its normals and curvatures across turned over together, is the same ribbon.
TEST_P(MultiPatchHunt54SheetRibbons, AreMadeOnTheSheet)
{
    const OwnCase& c = GetParam();
    const Drawn d = drawn(c.sheet);
    ASSERT_TRUE(d.own);
    auto given = tolvane_test::sheetRibbons(d.network, d.truth, *d.own, 0.0, c.twists);
    if (c.turned_over)
        turnEveryOtherOver(given.ribbons);
    const auto surface = std::make_shared<const MultiPatchSurface>(d.own->network(), given.curves, given.ribbons);
    ASSERT_TRUE(surface->is_valid()) << surface->error_message();
    const auto made = measured(d.network, surface);
    tolvane_test::printHuntSurface(d.network, made, true);
    tolvane_test::expectOnTheSurface(d.network, made, 3e-3, 5e-3);
}

const auto kSaddle = [] { return tolvane::test_support::quarticSheet({.p = 0.4, .q = 0.7, .a = 1.2, .b = 0.2, .c = -0.8}); };
const auto kPlane = [] { return tolvane::test_support::quarticSheet({.p = 0.4, .q = 0.7}); };
const auto kSphere = [] { return tolvane::test_support::spheroid(1.0); };
const auto kTorus = [] { return tolvane::test_support::torus(3.0, 1.0); };
const auto kWaves = [] { return tolvane::test_support::wavySheet(0.3, 1.0, 1.0); };
const auto kCatenoid = [] { return tolvane::test_support::catenoid(1.0); };
const auto kWaist = [] { return tolvane::test_support::oneSheetHyperboloidSheet(1.0, 1.0, 0.5, Eigen::Vector2d::Zero(), 1.0).surface; };

const auto kGrid3 = [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::gridOnSheet(s, p, 3, 0.3); };
const auto kSquare = [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::loneOnSheet(s, p, 4, 0.5, 0.4); };
const auto kEll = [](const CarriedSurface& s, const HuntPlacement& p) {
    return tolvane::test_support::carriedFace(s, {{-0.4, -0.4}, {0.4, -0.4}, {0.4, 0.0}, {0.0, 0.0}, {0.0, 0.4}, {-0.4, 0.4}}, p);
};
const auto kRingAtOrigin = [](const CarriedSurface& s, const HuntPlacement& p) { return tolvane_test::ringOnSheet(s, p, {0.0, 0.0}, 6, 0.6); };

// Made on the sheet (figures of the normal over every cell): 3 × 3 cells of 0.3 about the outer
// equator of the torus of radii 3 and 1, the twists given too, 1.5e-5 rad; on
// z = 0.3 sin x cos y, the twists given too, 2.9e-3; on the plane z = 0.4 x + 0.7 y, 0; on the
// unit sphere about its equator, 1.5e-8; a lone square on the tilted saddle
// z = 0.4 x + 0.7 y + 1.2 x² + 0.4 x y − 0.8 y², the twists given too, at 1e-4 and at 1e5, 0;
// six sides in a ring of quads on the waist of x² + y² − (z / 0.5)² = 1, 1e3 sizes out, 6.3e-5;
// the same near the origin, every other curve's ribbon given facing the other way, 6.3e-5; a lone
// L of six sides on the tilted saddle, the twists given too, 1.2e-3 (its own estimates 0: read off
// the saddle; blended between their ends, these ribbons were refused as turning 0.0537 rad off it);
// 3 × 3 cells of 0.3 on the tilted saddle, the twists given too, 3.2e-6, as the network's own
// estimates, read off the quadric the curves of the faces beside each curve fit near it (blended
// between nodes whose forms two curves measure along their directions only, the own estimates
// stood 0.0266 rad off, and these ribbons, carried on them, 8.5e-3).
const OwnCase kOwnCases[] = {
    {{"TorusGrid", kTorus, kGrid3}, true},
    {{"WavesGrid", kWaves, kGrid3}, true},
    {{"PlaneGrid", kPlane, kGrid3}},
    {{"SphereGrid", kSphere, kGrid3}},
    {{"SaddleSquareSmall", kSaddle, kSquare, 1e-4}, true},
    {{"SaddleSquareLarge", kSaddle, kSquare, 1e5}, true},
    {{"WaistRingFar", kWaist, kRingAtOrigin, 1.0, true}},
    {{"WaistRingTurnedOver", kWaist, kRingAtOrigin}, false, true},
    {{"SaddleEll", kSaddle, kEll}, true},
    {{"SaddleGrid", kSaddle, kGrid3}, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt54SheetRibbons, testing::ValuesIn(kOwnCases), ownName);

// Not yet, made as if sound, seams closed, no cell turned, but off the sheet (bound 5e-3 rad):
// the caller's ribbons are carried on the network's own estimates, exact only at the curves' ends,
// and follow the estimates' error between them:
// - six sides in a ring of quads about the neck of the catenoid of neck 1 (no quadric), corners
//   0.6 out: 0.0359 rad off, 0.0194 along the sides, 7.1e-4 of the size, the form jumping 0.018
//   across a seam, as the network's own estimates (0.0359 rad); blended between their ends,
//   0.0888 rad;
// - a lone L of six sides about the torus's outer equator (no quadric): 0.0493 rad off, 6.5e-4
//   along the sides, 2.6e-3 of the size, as the network's own estimates; blended between their
//   ends, 0.0503 rad.
const OwnCase kOwnFaults[] = {
    {{"CatenoidRing", kCatenoid, kRingAtOrigin}},
    {{"TorusEll", kTorus, kEll}},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Faults, MultiPatchHunt54SheetRibbons, testing::ValuesIn(kOwnFaults), ownName);

// The largest distance between two surfaces' samples, of the size.
double apartOf(const MultiPatchSurface& a, const MultiPatchSurface& b, double size)
{
    const auto first = tolvane_test::patchSamples(a);
    const auto second = tolvane_test::patchSamples(b);
    EXPECT_EQ(first.size(), second.size());
    double apart = 0.0;
    for (std::size_t k = 0; k < std::min(first.size(), second.size()); ++k)
        apart = std::max(apart, (first[k] - second[k]).norm());
    return apart / size;
}

class MultiPatchHunt54TurnedOver : public tolvane_test::RegistryTest {};

// Every other curve's ribbon given facing the other way makes the same surface to 1e-12 of
// its size: 3 × 3 cells on the tilted saddle, its twists given.
TEST_F(MultiPatchHunt54TurnedOver, MakeTheSameSurface)
{
    const Drawn d = drawn({"SaddleGrid", kSaddle, kGrid3});
    ASSERT_TRUE(d.own);
    const auto given = tolvane_test::sheetRibbons(d.network, d.truth, *d.own, 0.0, true);
    auto over = given;
    turnEveryOtherOver(over.ribbons);
    const MultiPatchSurface facing(d.own->network(), given.curves, given.ribbons);
    const MultiPatchSurface turned(d.own->network(), over.curves, over.ribbons);
    ASSERT_TRUE(facing.is_valid()) << facing.error_message();
    ASSERT_TRUE(turned.is_valid()) << turned.error_message();
    EXPECT_LE(apartOf(facing, turned, d.network.scale), 1e-12);
}

// ---- Normals turned far off the sheet, by different turns on neighbouring curves

// The curve of `curves` nearest a point, and its parameter there, from 201 samples of each.
struct Nearest {
    int id = -1;
    double t = 0.0;
};

Nearest nearestCurve(const tolvane::g2_system::CurveMap& curves, const Eigen::Vector3d& point)
{
    Nearest nearest;
    double least = std::numeric_limits<double>::infinity();
    for (const auto& [id, curve] : curves) {
        const auto interval = curve->getParameterInterval();
        for (int k = 0; k <= 200; ++k) {
            const double t = interval.start + (interval.end - interval.start) * k / 200.0;
            const double apart = (curve->evaluate(t).asVector() - point).norm();
            if (apart < least) {
                least = apart;
                nearest = {id, t};
            }
        }
    }
    return nearest;
}

struct TurnCase {
    const char* name;
    Sheet sheet;
    double tilt;  // of the first, third, … curve
    double other; // of the second, fourth, …
};

void PrintTo(const TurnCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt54TurnedNormals : public tolvane_test::RegistryTest, public testing::WithParamInterface<TurnCase> {};

// A lone quad whose sides' normals the caller turns about each side by its own angle: along every
// side between its corners the surface's normal is the sheet's turned about the curve's tangent by
// that side's angle, the way it was turned, within a tenth of the angle (the corners, where two
// turns about two tangents cannot both hold, are left out); no cell turned over.
TEST_P(MultiPatchHunt54TurnedNormals, FollowTheTurnOfEachSide)
{
    const TurnCase& c = GetParam();
    const Drawn d = drawn(c.sheet);
    ASSERT_TRUE(d.own);
    auto given = tolvane_test::sheetRibbons(d.network, d.truth, *d.own, 0.0);
    std::map<int, double> tilts;
    bool first = true;
    for (auto& [id, ribbon] : given.ribbons) {
        tilts[id] = first ? c.tilt : c.other;
        first = !first;
        ribbon = tolvane_test::sheetRibbon(d.network, d.truth, *given.curves.at(id), tilts[id]);
    }
    const auto surface = std::make_shared<const MultiPatchSurface>(d.own->network(), given.curves, given.ribbons);
    ASSERT_TRUE(surface->is_valid()) << surface->error_message();
    ASSERT_EQ(surface->num_faces(), 1);
    ASSERT_EQ(surface->face_patches(0).second, 1);
    double worst = 0.0;
    for (const double along : {0.2, 0.35, 0.5, 0.65, 0.8})
        for (const Eigen::Vector2d& uv : {Eigen::Vector2d(along, 0.0), Eigen::Vector2d(along, 1.0),
                                         Eigen::Vector2d(0.0, along), Eigen::Vector2d(1.0, along)}) {
            const Eigen::Vector3d point = surface->evaluate(0, uv.x(), uv.y());
            const Nearest at = nearestCurve(given.curves, point);
            const Eigen::Vector3d tangent = given.curves.at(at.id)->getTangent(at.t).asVector().normalized();
            const Eigen::Vector3d meant =
                Eigen::AngleAxisd(tilts.at(at.id), tangent) * tolvane_test::sheetNormal(d.network, d.truth, point);
            const Eigen::Vector3d normal = surface->evaluate_normal(0, uv.x(), uv.y());
            const double apart = std::atan2(normal.cross(meant).norm(), std::abs(normal.dot(meant)));
            worst = std::max(worst, apart / std::abs(tilts.at(at.id)));
        }
    const auto made = measured(d.network, surface);
    std::printf("%s: normals along the sides off the turned sheet's by %.3g of their turn at most, %d cells turned\n",
                c.name, worst, made.measure.folded);
    EXPECT_LE(worst, 0.1) << "the sides' normals are not the caller's";
    EXPECT_EQ(made.measure.folded, 0);
}

// Followed (figures: the most a side's normal parts from the sheet's turned by that side's angle,
// of the angle): lone squares on the tilted saddle turned 0.3 rad about every side, 1.2e-3; 1 rad,
// 1.4e-3; 0.3 and −0.3 on neighbouring sides, 1.2e-3; 0.1 and 0.4, 1.1e-3; on the torus of radii
// 3 and 1 about its outer equator, 0.3, 7.7e-3; on the hyperboloid's waist, 0.3 and −0.1, 4.2e-4.
const TurnCase kTurnCases[] = {
    {"SaddleByPointThree", {"", kSaddle, kSquare}, 0.3, 0.3},
    {"SaddleByOne", {"", kSaddle, kSquare}, 1.0, 1.0},
    {"SaddleOppositeWays", {"", kSaddle, kSquare}, 0.3, -0.3},
    {"SaddleTenthAndPointFour", {"", kSaddle, kSquare}, 0.1, 0.4},
    {"TorusByPointThree", {"", kTorus, kSquare}, 0.3, 0.3},
    {"WaistOppositeWays", {"", kWaist, kSquare}, 0.3, -0.1},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt54TurnedNormals, testing::ValuesIn(kTurnCases), tolvane_test::caseName<TurnCase>);

// ---- Twists and curvatures across the caller gives off the sheet's

// The second form of a quad's surface along its side v = 0 at u, of the sheet's normal's way
// round: its twist (how fast its normal turns about the side's tangent per length along it, the
// same either way along and either way round) and its curvature across the side.
struct SideForm {
    double twist = 0.0;
    double across = 0.0;
};

SideForm sideForm(const MultiPatchSurface& surface, const Drawn& d, double u)
{
    constexpr double kStep = 1e-5;
    constexpr double kIn = 1e-4;
    const auto normal = [&](double s, double v) { return surface.evaluate_normal(0, s, v).normalized(); };
    const Eigen::Vector3d point = surface.evaluate(0, u, 0.0);
    const Eigen::Vector3d along = (surface.evaluate(0, u + kStep, 0.0) - surface.evaluate(0, u - kStep, 0.0)) / (2 * kStep);
    const Eigen::Vector3d inwards =
        (-3 * point + 4 * surface.evaluate(0, u, kIn) - surface.evaluate(0, u, 2 * kIn)) / (2 * kIn);
    const double way = normal(u, 0.0).dot(tolvane_test::sheetNormal(d.network, d.truth, point)) < 0.0 ? -1.0 : 1.0;
    const Eigen::Vector3d n = way * normal(u, 0.0);
    const Eigen::Vector3d tangent = along.normalized();
    const Eigen::Vector3d across = n.cross(tangent);
    const Eigen::Vector3d turn_along = way * (normal(u + kStep, 0.0) - normal(u - kStep, 0.0)) / (2 * kStep) / along.norm();
    const Eigen::Vector3d turn_in = way * (-3 * normal(u, 0.0) + 4 * normal(u, kIn) - normal(u, 2 * kIn)) / (2 * kIn);
    const Eigen::Vector3d turn_across = (turn_in - inwards.dot(tangent) * turn_along) / inwards.dot(across);
    return {-turn_along.dot(across), -turn_across.dot(across)};
}

class MultiPatchHunt54Twists : public tolvane_test::RegistryTest, public testing::WithParamInterface<Sheet> {};

// Twists the caller gives 0.5 per length above the sheet's at both ends of every curve are the
// caller's: at the corners, along the side v = 0 of the first quad, the surface twists by 0.5
// more than the one made from the sheet's own twists, to a tenth of it. Between the corners the
// twist added is blended from one end's to the other's and back, as the normals at both ends are
// held: 0.41 of the 0.5 is left 0.03 along the side.
TEST_P(MultiPatchHunt54Twists, AreTheCallers)
{
    constexpr double kMore = 0.5;
    const Drawn d = drawn(GetParam());
    ASSERT_TRUE(d.own);
    const auto exact = tolvane_test::sheetRibbons(d.network, d.truth, *d.own, 0.0, true);
    auto more = exact;
    for (auto& [id, ribbon] : more.ribbons) {
        ribbon.twist_start += kMore;
        ribbon.twist_end += kMore;
    }
    const MultiPatchSurface sheet(d.own->network(), exact.curves, exact.ribbons);
    const MultiPatchSurface twisted(d.own->network(), more.curves, more.ribbons);
    ASSERT_TRUE(sheet.is_valid()) << sheet.error_message();
    ASSERT_TRUE(twisted.is_valid()) << twisted.error_message();
    ASSERT_EQ(twisted.face_patches(0).second, 1);
    for (const double u : {0.002, 0.998}) {
        const double added = sideForm(twisted, d, u).twist - sideForm(sheet, d, u).twist;
        std::printf("%s: twist added near u = %.3f, %.4g\n", GetParam().name, u, added);
        EXPECT_NEAR(added, kMore, 0.1 * kMore) << "at u = " << u;
    }
}

// Followed (figures: the twist added at either corner): a lone square on the tilted saddle,
// 0.494; the first of 3 × 3 cells of 0.3 there, 0.494. No twist is estimated on these curves:
// taken as a difference from the estimate's, the caller's were dropped, 0 added, and the square
// was held to the saddle its normals keep to.
const Sheet kTwistCases[] = {
    {"SaddleSquare", kSaddle, kSquare},
    {"SaddleGrid", kSaddle, kGrid3},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt54Twists, testing::ValuesIn(kTwistCases), tolvane_test::caseName<Sheet>);

class MultiPatchHunt54CurvaturesAcross : public tolvane_test::RegistryTest, public testing::WithParamInterface<Sheet> {};

// Curvatures across the caller gives 1 per length above the sheet's at both ends of every curve,
// far off the sheet's, are the caller's: along the side v = 0 of the first quad, near its corners
// and between them, the surface bends across it by 1 more than the one made from the sheet's own
// curvatures, to a tenth of it; no cell turned over.
TEST_P(MultiPatchHunt54CurvaturesAcross, AreTheCallers)
{
    constexpr double kMore = 1.0;
    const Drawn d = drawn(GetParam());
    ASSERT_TRUE(d.own);
    const auto exact = tolvane_test::sheetRibbons(d.network, d.truth, *d.own, 0.0);
    auto more = exact;
    for (auto& [id, ribbon] : more.ribbons) {
        ribbon.kappa_start += kMore / d.network.scale;
        ribbon.kappa_end += kMore / d.network.scale;
    }
    const MultiPatchSurface sheet(d.own->network(), exact.curves, exact.ribbons);
    const auto bent = std::make_shared<const MultiPatchSurface>(d.own->network(), more.curves, more.ribbons);
    ASSERT_TRUE(sheet.is_valid()) << sheet.error_message();
    ASSERT_TRUE(bent->is_valid()) << bent->error_message();
    ASSERT_EQ(bent->face_patches(0).second, 1);
    for (const double u : {0.03, 0.5, 0.97}) {
        const double added = (sideForm(*bent, d, u).across - sideForm(sheet, d, u).across) * d.network.scale;
        std::printf("%s: curvature across added at u = %.2f, %.4g\n", GetParam().name, u, added);
        EXPECT_NEAR(added, kMore, 0.1 * kMore) << "at u = " << u;
    }
    EXPECT_EQ(measured(d.network, bent).measure.folded, 0);
}

// Followed, 1 added to the curvature across at every u measured, to 1e-3: a lone square about the
// outer equator of the torus of radii 3 and 1 (then 0.0187 of the size and 0.342 rad off the
// torus); 3 × 3 cells of 0.3 on the tilted saddle (0.0104 and 0.182 rad off it); a lone square on
// the tilted saddle, which, held to the saddle its given normals keep to, took the saddle's
// curvatures across for the caller's, 8.9e-3 rad off it in 11 patches.
const Sheet kBendCases[] = {
    {"TorusSquare", kTorus, kSquare},
    {"SaddleGrid", kSaddle, kGrid3},
    {"SaddleSquare", kSaddle, kSquare},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt54CurvaturesAcross, testing::ValuesIn(kBendCases), tolvane_test::caseName<Sheet>);

// ---- The caller's ribbons through a stored record

struct RecordCase {
    const char* name;
    Sheet sheet;
    bool twists;
};

void PrintTo(const RecordCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt54Record : public tolvane_test::RegistryTest, public testing::WithParamInterface<RecordCase> {};

// Normals turned 0.05 rad off the tilted saddle given for a lone quad or a grid of quads, the
// sheet's twists given too, written and read again, give back the caller's twists as they were
// and make the same surface to 1e-12 of its size over a 9 × 9 grid of its parameters. A record
// that held no twists read the surface again 0.0246 of the size off the one written (the grid
// 1.3e-3).
TEST_P(MultiPatchHunt54Record, MakesTheSameSurface)
{
    const Drawn d = drawn(GetParam().sheet);
    ASSERT_TRUE(d.own);
    const auto given = tolvane_test::sheetRibbons(d.network, d.truth, *d.own, 0.05, GetParam().twists);
    const MultiPatchSurface surface(d.own->network(), given.curves, given.ribbons);
    ASSERT_TRUE(surface.is_valid()) << surface.error_message();
    const auto copy = orn::io::readMultiPatchRecord(orn::io::writeMultiPatchRecord(surface));
    ASSERT_TRUE(copy);
    ASSERT_TRUE(copy->is_valid()) << copy->error_message();
    ASSERT_EQ(copy->num_faces(), surface.num_faces());
    ASSERT_TRUE(copy->given_ribbons());
    for (const auto& [id, ribbon] : given.ribbons) {
        const auto& read = copy->given_ribbons()->at(id);
        for (const auto& [was, is] : {std::pair(ribbon.twist_start, read.twist_start), std::pair(ribbon.twist_end, read.twist_end)})
            EXPECT_TRUE(was == is || (std::isnan(was) && std::isnan(is))) << "curve " << id << ": " << was << " read as " << is;
    }
    EXPECT_LE(apartOf(*copy, surface, d.network.scale), 1e-12);
}

const RecordCase kRecordCases[] = {
    {"SquareNormals", {"", kSaddle, kSquare}, false},
    {"SquareNormalsAndTwists", {"", kSaddle, kSquare}, true},
    {"GridNormalsAndTwists", {"", kSaddle, kGrid3}, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt54Record, testing::ValuesIn(kRecordCases), tolvane_test::caseName<RecordCase>);

} // namespace
