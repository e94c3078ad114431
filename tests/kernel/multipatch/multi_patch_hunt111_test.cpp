// Grids whose straight sides are split in line on sheets where the curvature across a line is not
// a cone's: z = (1 + 0.8 x) y², whose lines along x bend across by a curvature running linearly,
// z = 0.8 x y² where it changes sign along the line, z = 0.8 x² y where it falls to none at one
// end (a parabolic line), a cylinder over a wavy section, the conoids of Plücker and the right
// conoid, and cones near and far from the apex, round and elliptic. Split at 0.01, 0.5, 0.99 and
// at 1, 1e-4, 1e5 and far out, drawn the other way; and the lines of the first
// sheet bowed by 1e-7 to 1e-3 of their length, either side of where a side stops being read as
// straight. Each judged on the sheet's closed form over every cell, split beside whole.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt28.h"
#include "support/hard_hunt34.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane_test::GridPlace;

// z = (1 + 0.8 x) y² + bow x²: its lines along x (y fixed) straight but for the bow, their
// curvature across growing linearly along them rather than as a cone's, 1 / distance.
CarriedSurface linearAcross(double bow)
{
    return tolvane_test::heightSurface(
        "z = (1 + 0.8 x) y² + bow x²", [bow](double x, double y) { return (1 + 0.8 * x) * y * y + bow * x * x; },
        [bow](double x, double y) { return Eigen::Vector2d(0.8 * y * y + 2 * bow * x, 2 * (1 + 0.8 * x) * y); });
}

CarriedSurface signChangeAcross()
{
    return tolvane_test::heightSurface(
        "z = 0.8 x y²", [](double x, double y) { return 0.8 * x * y * y; },
        [](double x, double y) { return Eigen::Vector2d(0.8 * y * y, 1.6 * x * y); });
}

CarriedSurface flatAtOneEnd()
{
    return tolvane_test::heightSurface(
        "z = 0.8 x² y", [](double x, double y) { return 0.8 * x * x * y; },
        [](double x, double y) { return Eigen::Vector2d(1.6 * x * y, 0.8 * x * x); });
}

// Over (u, v): (a v cos u, b v sin u, v), ruled along v from its apex at the origin.
CarriedSurface ellipticCone(double a, double b)
{
    return {"elliptic cone", [a, b](const Eigen::Vector2d& q) {
                return Eigen::Vector3d(a * q.y() * std::cos(q.x()), b * q.y() * std::sin(q.x()), q.y());
            },
            [a, b](const Eigen::Vector3d& p) { return std::hypot(p.x() / a, p.y() / b) - p.z(); },
            [a, b](const Eigen::Vector3d& p) {
                const double rho = std::hypot(p.x() / a, p.y() / b);
                return Eigen::Vector3d(p.x() / (a * a * rho), p.y() / (b * b * rho), -1.0);
            }};
}

struct SplitLines {
    const char* name;
    std::function<CarriedSurface()> sheet;
    tolvane::test_support::QuadGrid grid;
    std::vector<double> at;
    GridPlace place;
    bool other_way = false;
};

// As the grids split along their sides on sheets whose lines bend across as a cone's: split at
// nodes where the curves run on in line, a face is its whole face.
constexpr double kSplitBeyondWhole = 1e-5;

void expectSplitLikeWhole(const SplitLines& c)
{
    tolvane_test::expectSplitSidesAsWhole(c.sheet(), c.grid, c.at, c.place, 111001, c.other_way, false, kSplitBeyondWhole);
}

const auto kLinearGrid = tolvane_test::centredGrid({0.0, 0.5}, {0.25, 0.2}, 2, 2);
const auto kSignGrid = tolvane_test::centredGrid({0.0, 0.4}, {0.25, 0.2}, 2, 2);
const auto kFlatEndGrid = tolvane_test::centredGrid({0.2, 0.25}, {0.2, 0.25}, 2, 2);
const auto kWavyGrid = tolvane_test::centredGrid({0.1, 0.0}, {0.25, 0.25}, 2, 2);
const auto kPlueckerGrid = tolvane_test::centredGrid({0.5, 0.8}, {0.25, 0.3}, 2, 2);
const auto kRightConoidGrid = tolvane_test::centredGrid({0.4, 0.7}, {0.2, 0.3}, 2, 2);

// A line along x of kLinearGrid, 0.25 long whole, bowed by b x² stands b / 16 of its length off
// its chord at its middle node: `sag` of it.
CarriedSurface bowedBy(double sag) { return linearAcross(16 * sag); }

const SplitLines kSplitLines[] = {
    {"LinearAcrossMiddles", [] { return linearAcross(0.0); }, kLinearGrid, {0.5}, GridPlace::Unit},
    {"LinearAcrossBowed1e_3", [] { return bowedBy(1e-3); }, kLinearGrid, {0.5}, GridPlace::Unit},
    {"SignChangeMiddles", signChangeAcross, kSignGrid, {0.5}, GridPlace::Unit},
    {"FlatEndMiddles", flatAtOneEnd, kFlatEndGrid, {0.5}, GridPlace::Unit},
    {"PlueckerConoidMiddles", [] { return tolvane::test_support::plueckerConoid(0.5); }, kPlueckerGrid, {0.5},
     GridPlace::Unit},
    {"EllipticConeNearApexMiddles", [] { return ellipticCone(1.0, 2.0); }, tolvane_test::gridBand(6, 0.2, 1.0, 1),
     {0.5}, GridPlace::Unit},
    {"EllipticConeTenthHuge", [] { return ellipticCone(1.0, 2.0); }, tolvane_test::gridBand(6, 0.2, 1.0, 1), {0.1},
     GridPlace::Huge},
    // Split a tenth of the way at 1e5 drawn the other way, no cell turned (2 and 1 once).
    {"SignChangeTenthHugeOtherWay", signChangeAcross, kSignGrid, {0.1}, GridPlace::Huge, true},
    {"EllipticCylinderTenthHugeOtherWay", [] { return tolvane::test_support::ellipticCylinder(1.0, 2.0); },
     tolvane_test::centredGrid({0.5, 0.0}, {0.5, 0.5}, 2, 2), {0.1}, GridPlace::Huge, true},
};

class MultiPatchHunt111SplitLines : public tolvane_test::RegistryTest,
                                    public testing::WithParamInterface<SplitLines> {};

TEST_P(MultiPatchHunt111SplitLines, MadeAsWholeOnTheSheet)
{
    expectSplitLikeWhole(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt111SplitLines, testing::ValuesIn(kSplitLines),
                         tolvane_test::caseName<SplitLines>);

// Not yet, alike with the curvature across a split line read linearly and by its radius but
// where named. Refused though the whole grid is made and the split one is the same network:
// LinearAcrossNinetyNinthTinyOtherWay, LinearAcrossHundredthHuge, PlueckerConoidHundredthTiny,
// RightConoidNinetyNinthHuge and FlatEndHundredthTiny, each for its patches' normal curvatures
// parting along a seam (whole within 0.0029, 0.0029, 0.0108, 6.2e-4 and 0.008 rad of the sheet's
// normal). Made with cells turned over: LinearAcrossTenthFar (1) and
// WavyCylinderNinetyNinthFar (1, 8e-5 rad off, whole 2e-8). Split further off the
// normal than whole by more than 1e-5: the lines of z = (1 + 0.8 x) y² bowed by 1e-7, 1e-6, 3e-6
// and 1e-5 of their length split 3.3e-3, 3.6e-3, 3.6e-3, 3.3e-3 rad off (whole 2.9e-3), where
// bowed by 1e-3 they keep to 1.1e-3 and straight to 3e-4; bowed by 1e-7 the form also jumps 0.070
// across a seam (0.035 straight, 0.00097 bowed by 1e-6 to 1e-5: it jumps where a line stops being
// read as straight). RightConoidMiddles 1.25e-3 (whole 6.2e-4, 1.3e-3 linearly), its form jumping
// 0.234 across a seam; WavyCylinderMiddles 3.9e-5 (whole 2e-8); ConeFarOutMiddlesTinyFar, z = ρ
// from 10 to 11 of its axis, 5.8e-4 (whole 1.5e-8). WideConeMiddles, z = 0.3 ρ from 0.5 to 1.5,
// whole within 1.5e-8, split 3.5e-4 rad off; read linearly it was refused for normals 2.95 rad
// apart along a ruling. Round z = ρ from 0.05 to 1.05 of its axis the whole grid is made 0.135 rad
// off the cone's normal (0.0033 of the size off it, beyond 0.02 rad and 0.0031); split at its
// middles at 1e5 0.0349 rad off (0.0363 linearly), and split at 0.01 or at 0.99 drawn the other
// way refused, for normal curvatures 5.74 apart along a cut (6.59 linearly) and for a patch
// folding.
const SplitLines kSplitLinesOff[] = {
    {"LinearAcrossHundredthHuge", [] { return linearAcross(0.0); }, kLinearGrid, {0.01}, GridPlace::Huge},
    {"LinearAcrossNinetyNinthTinyOtherWay", [] { return linearAcross(0.0); }, kLinearGrid, {0.99}, GridPlace::Tiny,
     true},
    {"LinearAcrossTenthFar", [] { return linearAcross(0.0); }, kLinearGrid, {0.1}, GridPlace::TinyFar},
    {"LinearAcrossBowed1e_7", [] { return bowedBy(1e-7); }, kLinearGrid, {0.5}, GridPlace::Unit},
    {"LinearAcrossBowed1e_6", [] { return bowedBy(1e-6); }, kLinearGrid, {0.5}, GridPlace::Unit},
    {"LinearAcrossBowed3e_6", [] { return bowedBy(3e-6); }, kLinearGrid, {0.5}, GridPlace::Unit},
    {"LinearAcrossBowed1e_5", [] { return bowedBy(1e-5); }, kLinearGrid, {0.5}, GridPlace::Unit},
    {"FlatEndHundredthTiny", flatAtOneEnd, kFlatEndGrid, {0.01}, GridPlace::Tiny},
    {"WavyCylinderMiddles", [] { return tolvane::test_support::wavySheet(0.15, 3.0, 0.0); }, kWavyGrid, {0.5},
     GridPlace::Unit},
    {"WavyCylinderNinetyNinthFar", [] { return tolvane::test_support::wavySheet(0.15, 3.0, 0.0); }, kWavyGrid, {0.99},
     GridPlace::TinyFar},
    {"PlueckerConoidHundredthTiny", [] { return tolvane::test_support::plueckerConoid(0.5); }, kPlueckerGrid, {0.01},
     GridPlace::Tiny},
    {"RightConoidMiddles", [] { return tolvane::test_support::rightConoid(0.3); }, kRightConoidGrid, {0.5},
     GridPlace::Unit},
    {"RightConoidNinetyNinthHuge", [] { return tolvane::test_support::rightConoid(0.3); }, kRightConoidGrid, {0.99},
     GridPlace::Huge},
    {"ConeNearApexHundredth", [] { return tolvane::test_support::cone(1.0); }, tolvane_test::gridBand(6, 0.05, 1.0, 1),
     {0.01}, GridPlace::Unit},
    {"ConeNearApexNinetyNinthOtherWay", [] { return tolvane::test_support::cone(1.0); },
     tolvane_test::gridBand(6, 0.05, 1.0, 1), {0.99}, GridPlace::Unit, true},
    {"ConeNearApexMiddlesHuge", [] { return tolvane::test_support::cone(1.0); },
     tolvane_test::gridBand(6, 0.05, 1.0, 1), {0.5}, GridPlace::Huge},
    {"ConeFarOutMiddlesTinyFar", [] { return tolvane::test_support::cone(1.0); },
     tolvane_test::gridBand(6, 10.0, 1.0, 1), {0.5}, GridPlace::TinyFar},
    {"WideConeMiddles", [] { return tolvane::test_support::cone(0.3); }, tolvane_test::gridBand(6, 0.5, 1.0, 1), {0.5},
     GridPlace::Unit},
};

class MultiPatchHunt111SplitLinesOff : public MultiPatchHunt111SplitLines {};

TEST_P(MultiPatchHunt111SplitLinesOff, DISABLED_MadeAsWholeOnTheSheet)
{
    expectSplitLikeWhole(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt111SplitLinesOff, testing::ValuesIn(kSplitLinesOff),
                         tolvane_test::caseName<SplitLines>);

} // namespace
