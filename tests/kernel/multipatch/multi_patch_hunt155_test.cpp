// Grids whose rulings are crossed by curves that are nearly circles, off one by 1e-6 to 1e-2 of
// their chords, where a ribbon's sections hand over from the circles round the crossing curves'
// axis to their own: bands and grids round hyperboloids of one sheet whose rims are ellipses of
// 1 : 1.00001 to 1 : 1.05, circles drawn at a low degree (interpolated, not exact arcs), or rows
// on the hyperboloid that leave its parallels at third order (bulging towards the waist between
// their nodes); cylinders and cones over such sections, their rulings square or leant by 1e-9 to
// 1e-3; a torus drawn so. Judged over every cell against the closed form, at 1e-4, 1 and 1e5, far
// out and drawn the other way; the refusals by what is true of the drawn curves.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/ruled_rim_sheets.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt34.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_input_random.h"
#include "support/hunt_patch_measure.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <ostream>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The seed of the placements, the drawings and the generated tables.
constexpr std::uint64_t kSeed = 1550001;

namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;
using tolvane_test::squashedHyperboloid;

struct NearCircleCase {
    std::string name;
    std::function<ts::CarriedSurface()> surface;
    ts::QuadGrid grid;
    // The degree every curve is drawn at (interpolated at evenly spaced parameters).
    int degree = 11;
    // How far the columns lean off the parameters' second way, by a slope of them.
    double lean = 0.0;
    // How far every row bulges towards the grid's middle row, in the second parameter at its
    // middle, by 64 t³ (1 − t)³: leaving its nodes with the tangent and curvature of the straight
    // row, so that the circles it osculates there are the parallels'.
    double bulge = 0.0;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const NearCircleCase& c, std::ostream* os) { *os << c.name; }

ts::HuntNetwork drawnNetwork(const NearCircleCase& c)
{
    ts::GridFaces grid = ts::gridFaces({c.grid});
    for (Eigen::Vector2d& node : grid.nodes)
        node.x() += c.lean * (node.y() - c.grid.corner.y());
    ts::HuntNetwork network = ts::carriedFaces(c.surface(), grid.nodes, grid.faces,
                                               tolvane_test::gridPlacement(c.place, kSeed, {0.4, -0.7, 0.6}), {},
                                               grid.period);
    const ts::CarriedSurface surface = c.surface();
    const double middle = c.grid.corner.y() + 0.5 * c.grid.rows * c.grid.step.y();
    for (ts::HuntCurve& curve : network.curves) {
        const Eigen::Vector2d a = grid.nodes[static_cast<std::size_t>(curve.start - 1)];
        Eigen::Vector2d b = grid.nodes[static_cast<std::size_t>(curve.end - 1)];
        if (c.bulge != 0.0 && a.y() == b.y()) {
            if (grid.period != 0.0)
                b.x() += grid.period * std::round((a.x() - b.x()) / grid.period);
            const double towards = (a.y() < middle ? 1.0 : -1.0) * c.bulge * 64.0;
            const ts::HuntCurve bulged = ts::carriedCurve(
                surface, [=](double t) { return Eigen::Vector2d(a + t * (b - a) + Eigen::Vector2d(0.0, towards * std::pow(t * (1 - t), 3))); },
                0.0, 11, curve.start, curve.end);
            curve.homogeneous = bulged.homogeneous;
        }
        curve.degree = c.degree;
    }
    return network;
}

// Drawn as the case says, made and measured over 10 × 10 cells of every patch, and printed.
tolvane_test::HuntMade madeAndPrinted(const NearCircleCase& c, const ts::HuntNetwork& network)
{
    return tolvane_test::madeAndPrinted(network, kSeed + 1, c.other_way);
}

class MultiPatchHunt155NearCircles : public tolvane_test::RegistryTest,
                                     public testing::WithParamInterface<NearCircleCase> {};

// The sheet passes every curve G2 (the curves drawn at a low degree within 1e-6 of its size of
// it), so nothing short of being made on it, within 1e-3 of the size and 1e-2 rad of its normal
// over every cell, is right.
TEST_P(MultiPatchHunt155NearCircles, MadeOnTheSheet)
{
    const NearCircleCase& c = GetParam();
    tolvane_test::expectMadeOnTheDrawnSheet(drawnNetwork(c), kSeed + 1, c.other_way);
}

std::string caseName(const testing::TestParamInfo<NearCircleCase>& info) { return info.param.name; }

constexpr double kDegrees = std::numbers::pi / 180;

std::function<ts::CarriedSurface()> hyperboloid(double degrees, double b)
{
    return [=] { return squashedHyperboloid(degrees * kDegrees, b); };
}
std::function<ts::CarriedSurface()> cylinder(double b)
{
    return [=] { return ts::ellipticCylinder(1.0, b); };
}
std::function<ts::CarriedSurface()> cone(double b)
{
    return [=] { return tolvane_test::generalCone(1.0, b, 0.0); };
}

const ts::QuadGrid kEightRound = tolvane_test::gridBand(8, 0.0, 1.0);
const ts::QuadGrid kEightRoundTwoRows = tolvane_test::gridBand(8, 0.0, 1.0, 2);
const ts::QuadGrid kConeEightRound = tolvane_test::gridBand(8, 0.5, 0.5);
const ts::QuadGrid kHyperboloidPatch = tolvane_test::centredGrid({0.5, 0.5}, {0.5, 0.5}, 3, 2);
const ts::QuadGrid kCylinderPatch = tolvane_test::centredGrid({0.4, 0.0}, {0.4, 0.3}, 3, 2);

// Made on the sheet, alike before the change but where said: hyperboloid bands with round rims
// and rims drawn at degree 8 and 9, twisted by 10 to 30 degrees with rims of 1 : 1.00001 to
// 1 : 1.05 or drawn at degree 5 and 6 (within 1.9e-5 of the size and 2.7e-3 rad, the own sections
// standing in for a sweep), by 90 degrees with rims of 1 : 1.05, in two rows, leant 1e-9 to 1e-3,
// bulged 1e-6 and 1e-5 (by 1e-5 within 1.4e-5 and 9.2e-4 rad; by 60 degrees drawn the other way
// 2.9e-8 and 2.5e-6 rad, where counting the stray on its skew rungs left 3.6e-7 and 5e-5 rad),
// and grids of 3 × 2 off the rims; cylinders and cones over ellipses of 1 : 1.0001 to 1 : 1.01
// and circles drawn at degree 5 and 7, square or leant 1e-6 and 1e-5 (on the cylinder of
// 1 : 1.001 drawn at degree 7 within 4.5e-10 and 4.2e-8 rad, where it stood 1.5e-8 and 1.2e-6 rad
// off before), bulged 1e-3 and 1e-2; a torus drawn at degree 5.
INSTANTIATE_TEST_SUITE_P(
    Hunt155, MultiPatchHunt155NearCircles,
    testing::Values(
        NearCircleCase{"Band90Round", hyperboloid(90, 1.0), kEightRound},
        NearCircleCase{"Band60RoundHugeFar", hyperboloid(60, 1.0), kEightRound, 11, 0.0, 0.0, GridPlace::HugeFar},
        NearCircleCase{"Band90Degree8OtherWay", hyperboloid(90, 1.0), kEightRound, 8, 0.0, 0.0, GridPlace::Unit, true},
        NearCircleCase{"Band90Degree9Tiny", hyperboloid(90, 1.0), kEightRound, 9, 0.0, 0.0, GridPlace::Tiny},
        NearCircleCase{"Band90Rims105", hyperboloid(90, 1.05), kEightRound},
        NearCircleCase{"Band30Rims100001", hyperboloid(30, 1.00001), kEightRound},
        NearCircleCase{"Band30Rims1001Huge", hyperboloid(30, 1.001), kEightRound, 11, 0.0, 0.0, GridPlace::Huge},
        NearCircleCase{"Band30Rims105", hyperboloid(30, 1.05), kEightRound},
        NearCircleCase{"Band30Degree6TinyFar", hyperboloid(30, 1.0), kEightRound, 6, 0.0, 0.0, GridPlace::TinyFar},
        NearCircleCase{"Band10Rims1001", hyperboloid(10, 1.001), kEightRound},
        NearCircleCase{"Band10Degree5OtherWay", hyperboloid(10, 1.0), kEightRound, 5, 0.0, 0.0, GridPlace::Unit, true},
        NearCircleCase{"Band90TwoRowsRims1001HugeFar", hyperboloid(90, 1.001), kEightRoundTwoRows, 11, 0.0, 0.0,
                       GridPlace::HugeFar},
        NearCircleCase{"Band90Rungs1em9", hyperboloid(90, 1.0), kEightRound, 11, 1e-9},
        NearCircleCase{"Band90Rungs1em7OtherWay", hyperboloid(90, 1.0), kEightRound, 11, 1e-7, 0.0, GridPlace::Unit, true},
        NearCircleCase{"Band90Rungs1em5", hyperboloid(90, 1.0), kEightRound, 11, 1e-5},
        NearCircleCase{"Band90Rungs1em3TinyFar", hyperboloid(90, 1.0), kEightRound, 11, -1e-3, 0.0, GridPlace::TinyFar},
        NearCircleCase{"Patch90Rims10001", hyperboloid(90, 1.0001), kHyperboloidPatch},
        NearCircleCase{"Patch90Rims101Rungs1em6", hyperboloid(90, 1.01), kHyperboloidPatch, 11, 1e-6},
        NearCircleCase{"Patch90Rungs1em5Huge", hyperboloid(90, 1.0), kHyperboloidPatch, 11, -1e-5, 0.0, GridPlace::Huge},
        NearCircleCase{"Band90Bulged1em6", hyperboloid(90, 1.0), kEightRound, 11, 0.0, 1e-6},
        NearCircleCase{"Band90Bulged1em5", hyperboloid(90, 1.0), kEightRound, 11, 0.0, 1e-5},
        NearCircleCase{"Band60Bulged1em5OtherWay", hyperboloid(60, 1.0), kEightRound, 11, 0.0, 1e-5, GridPlace::Unit, true},
        NearCircleCase{"Patch90Bulged1em3", hyperboloid(90, 1.0), kHyperboloidPatch, 11, 0.0, 1e-3},
        NearCircleCase{"Patch90Bulged1em2TinyFar", hyperboloid(90, 1.0), kHyperboloidPatch, 11, 0.0, 1e-2, GridPlace::TinyFar},
        NearCircleCase{"CylinderBandRims1001", cylinder(1.001), kEightRound},
        NearCircleCase{"CylinderBandRims101HugeFar", cylinder(1.01), kEightRound, 11, 0.0, 0.0, GridPlace::HugeFar},
        NearCircleCase{"CylinderBandDegree5", cylinder(1.0), kEightRound, 5},
        NearCircleCase{"CylinderBandRims1001Degree7Rulings1em6", cylinder(1.001), kEightRound, 7, 1e-6},
        NearCircleCase{"CylinderBandBulged1em3OtherWay", cylinder(1.0), kEightRound, 11, 0.0, 1e-3, GridPlace::Unit, true},
        NearCircleCase{"CylinderPatchRims1001Rulings1em6", cylinder(1.001), kCylinderPatch, 11, 1e-6},
        NearCircleCase{"CylinderPatchRims10001Rulings1em5Tiny", cylinder(1.0001), kCylinderPatch, 11, 1e-5, 0.0,
                       GridPlace::Tiny},
        NearCircleCase{"CylinderPatchDegree5Rulings1em6", cylinder(1.0), kCylinderPatch, 5, -1e-6},
        NearCircleCase{"ConeBandRims1001", cone(1.001), kConeEightRound},
        NearCircleCase{"ConeBandRims101Rulings1em6Huge", cone(1.01), kConeEightRound, 11, 1e-6, 0.0, GridPlace::Huge},
        NearCircleCase{"ConeBandDegree5", cone(1.0), kConeEightRound, 5},
        NearCircleCase{"ConeBandBulged1em2OtherWay", cone(1.0), kConeEightRound, 11, 0.0, 1e-2, GridPlace::Unit, true},
        NearCircleCase{"TorusDegree5", [] { return ts::torus(1.0, 0.4); },
                       tolvane_test::centredGrid({0.0, 0.0}, {0.5, 0.5}, 2, 2), 5}),
    caseName);

// The unit tangent of a curve as drawn leaving its start (or end) node, by a chord 1e-7 of its
// parameter long: within 1e-7 rad of the drawn spline's own.
Eigen::Vector3d drawnLeaving(const ts::HuntCurve& curve, bool at_start)
{
    constexpr double kStep = 1e-7;
    const double from = at_start ? 0.0 : 1.0;
    const double to = at_start ? kStep : 1.0 - kStep;
    return (tolvane_test::drawnAt(curve, to) - tolvane_test::drawnAt(curve, from)).normalized();
}

// The most, over the nodes where a rim runs on, that the planes of the two corners either side of
// it part (rad): each spanned by a drawn rim's tangent and another curve's leaving the node, the
// rims the two ends there nearest to running on in line.
double rimCornersParting(const ts::HuntNetwork& network)
{
    const auto line_angle = [](const Eigen::Vector3d& a, const Eigen::Vector3d& b) {
        return std::acos(std::min(1.0, std::abs(a.normalized().dot(b.normalized()))));
    };
    double most = 0.0;
    for (const tolvane_test::NodeTangents& node : tolvane_test::tangentsAtNodes(network, drawnLeaving)) {
        const std::vector<Eigen::Vector3d>& out = node.out;
        std::size_t left = 0, right = 1;
        for (std::size_t i = 0; i < out.size(); ++i)
            for (std::size_t j = i + 1; j < out.size(); ++j)
                if (line_angle(out[i], out[j]) < line_angle(out[left], out[right]))
                    std::tie(left, right) = std::pair(i, j);
        for (std::size_t k = 0; k < out.size(); ++k)
            if (k != left && k != right)
                most = std::max(most, line_angle(out[left].cross(out[k]), out[right].cross(out[k])));
    }
    return most;
}

class MultiPatchHunt155Refused : public MultiPatchHunt155NearCircles {};

constexpr double kWrappingTwist = 120.0;

// Refused, and for what is true of the drawn curves: a face of the band round a hyperboloid
// twisted by 120 degrees wraps past a right angle of its mean normal, its rim turning within the
// sheet by the rims' geodesic curvature sin²(φ/2) / √(1 + sin⁴(φ/2)) (0.6 for round rims, within
// 0.4 % of it for rims of 1 : 1.001) over the eighth of a turn; a cylinder's circles drawn at
// degree 4 leave their nodes kinked by their interpolants' end tangents, the corners' tangent
// planes parting as far as those tangents do, and at degree 3 off any one plane by as much (read
// off the drawn polynomials).
TEST_P(MultiPatchHunt155Refused, NamingWhatTheCurvesDo)
{
    const NearCircleCase& c = GetParam();
    const ts::HuntNetwork network = drawnNetwork(c);
    SCOPED_TRACE(network.name.substr(0, 300));
    const tolvane_test::HuntMade m = madeAndPrinted(c, network);
    ASSERT_NE(m.made.code, 0) << "made where no face can be";
    const std::string& reason = m.made.reason;
    if (reason.find("wraps round more than a right angle from its mean normal") != std::string::npos) {
        const double lean = std::pow(std::sin(kWrappingTwist * kDegrees / 2), 2);
        const double rim_turn = lean / std::hypot(1.0, lean) * c.grid.step.x();
        EXPECT_NEAR(ts::figureAfter(reason, "turns within the surface by "), rim_turn, 1e-2 * rim_turn) << reason;
        return;
    }
    const double off_plane = ts::figureAfter(reason, "leaves the best plane by up to ");
    if (off_plane >= 0.0) {
        const double drawn = tolvane_test::tangentsOffOnePlane(network, drawnLeaving);
        EXPECT_NEAR(off_plane, drawn, 0.1 * drawn) << reason;
        return;
    }
    const double parting = rimCornersParting(network);
    EXPECT_NEAR(ts::figureAfter(reason, "corners' tangent planes (rad) "), parting, 0.1 * parting) << reason;
}

INSTANTIATE_TEST_SUITE_P(
    Hunt155, MultiPatchHunt155Refused,
    testing::Values(
        NearCircleCase{"Band120Round", hyperboloid(kWrappingTwist, 1.0), kEightRound},
        NearCircleCase{"Band120Rims10001OtherWay", hyperboloid(kWrappingTwist, 1.0001), kEightRound, 11, 0.0, 0.0,
                       GridPlace::Unit, true},
        NearCircleCase{"Band120Rims1001TinyFar", hyperboloid(kWrappingTwist, 1.001), kEightRound, 11, 0.0, 0.0,
                       GridPlace::TinyFar},
        NearCircleCase{"Band120Degree8Huge", hyperboloid(kWrappingTwist, 1.0), kEightRound, 8, 0.0, 0.0, GridPlace::Huge},
        NearCircleCase{"Band120Bulged1em4", hyperboloid(kWrappingTwist, 1.0), kEightRound, 11, 0.0, 1e-4},
        NearCircleCase{"CylinderBandDegree4", cylinder(1.0), kEightRound, 4},
        NearCircleCase{"CylinderBandDegree4HugeFarOtherWay", cylinder(1.0), kEightRound, 4, 0.0, 0.0, GridPlace::HugeFar,
                       true},
        NearCircleCase{"CylinderBandRims1001Degree3", cylinder(1.001), kEightRound, 3},
        NearCircleCase{"ConeBandDegree4", cone(1.0), kConeEightRound, 4}),
    caseName);

// Bands round the hyperboloid twisted by 60 and 90 degrees, eight quads round, whose rows bulge
// along it towards the waist by 1e-4 to 1e-3 of the second parameter. At their nodes they keep to
// the rims' tangents and curvatures, so the circles they osculate at both ends of every rung are
// parallels round the axis and the band is swept round them, as the hyperboloid is, though they
// stray off those circles by about 3.2 times the bulge over their chords: made within 1.6e-5 of
// the size and 1.2e-3 rad, where counting the stray alike on rungs skew to the axis left the
// ribbons' own sections, 0.0204 of the size and 1.28 rad off (bulged 1e-4), 2.3e-3 and 0.247 rad
// (3e-4, drawn the other way at 1e5 far out), 7.96e-5 and 0.0101 rad (twisted by 60, bulged
// 1e-3). Bulged by 1e-2, the stray counts whole and no sweep is read, and the rungs' curvature
// across is read off the lines joining the parallels (as Hunt155NearCircleRims below): within
// 3.6e-5 of the size and 3.7e-3 rad, where it stood 0.0205 of the size and 1.28 rad off, reported
// sound.
INSTANTIATE_TEST_SUITE_P(
    Hunt155BulgedRows, MultiPatchHunt155NearCircles,
    testing::Values(NearCircleCase{"Band90Bulged1em4", hyperboloid(90, 1.0), kEightRound, 11, 0.0, 1e-4},
                    NearCircleCase{"Band90Bulged1em3", hyperboloid(90, 1.0), kEightRound, 11, 0.0, 1e-3},
                    NearCircleCase{"Band90Bulged3em4HugeFarOtherWay", hyperboloid(90, 1.0), kEightRound, 11, 0.0, 3e-4,
                                   GridPlace::HugeFar, true},
                    NearCircleCase{"Band90Bulged1em3TinyFar", hyperboloid(90, 1.0), kEightRound, 11, 0.0, 1e-3,
                                   GridPlace::TinyFar},
                    NearCircleCase{"Band60Bulged1em3", hyperboloid(60, 1.0), kEightRound, 11, 0.0, 1e-3},
                    NearCircleCase{"Band90Bulged1em2", hyperboloid(90, 1.0), kEightRound, 11, 0.0, 1e-2}),
    caseName);

// Bands round hyperboloids twisted by 60 and 90 degrees, eight quads round, whose rims are ellipses
// of 1 : 1.00001 to 1 : 1.05, or circles drawn at degree 6 or 7 (3.4e-9 and 3.4e-10 of the size
// off their hyperboloid). The circles the rims osculate at a rung's two ends share no axis
// within 1e-6 (an ellipse's centre of curvature wanders by about twice its squash), so no sweep
// round it is read. Along a rung the frame's normal is the sheet's, but with the s (s − 1) part
// of κ |D|³ (see Ribbon::ruling_cross_curvature) at none its curvature across ran from the ends'
// -0.715 to -2.83 halfway where the sheet's is -0.707, and the faces stood up to 0.0204 of the
// size and 1.28 rad off inside, reported sound. That part is read off the lines joining the two
// circles, which run round nearly one axis aslant to the rung: made within 2.9e-5 of the size and
// 3.8e-3 rad (rims of 1 : 1.05 twisted by 60 degrees), drawn at degree 6 and 7 within 4.1e-9 and
// 6.1e-7 rad; and the rims of 1 : 1.001 and 1 : 1.01 twisted by 90 degrees, refused before as no
// G2 join across a cut, within 1.6e-5 and 1.7e-3 rad; rims of 1 : 1.1 twisted by 45 and 60
// degrees within 5.1e-5 and 7.8e-3 rad (by 90 degrees the network's quadric is read instead).
INSTANTIATE_TEST_SUITE_P(
    Hunt155NearCircleRims, MultiPatchHunt155NearCircles,
    testing::Values(
        NearCircleCase{"Band90Rims100001", hyperboloid(90, 1.00001), kEightRound},
        NearCircleCase{"Band90Rims10001", hyperboloid(90, 1.0001), kEightRound},
        NearCircleCase{"Band90Rims10001OtherWay", hyperboloid(90, 1.0001), kEightRound, 11, 0.0, 0.0, GridPlace::Unit, true},
        NearCircleCase{"Band90Rims10001TinyFar", hyperboloid(90, 1.0001), kEightRound, 11, 0.0, 0.0, GridPlace::TinyFar},
        NearCircleCase{"Band90Rims10001HugeFarOtherWay", hyperboloid(90, 1.0001), kEightRound, 11, 0.0, 0.0,
                       GridPlace::HugeFar, true},
        NearCircleCase{"Band90Degree6", hyperboloid(90, 1.0), kEightRound, 6},
        NearCircleCase{"Band90Degree7Huge", hyperboloid(90, 1.0), kEightRound, 7, 0.0, 0.0, GridPlace::Huge},
        NearCircleCase{"Band60Rims10001", hyperboloid(60, 1.0001), kEightRound},
        NearCircleCase{"Band60Rims105", hyperboloid(60, 1.05), kEightRound},
        NearCircleCase{"Band60Degree6", hyperboloid(60, 1.0), kEightRound, 6},
        NearCircleCase{"Band90Rims1001", hyperboloid(90, 1.001), kEightRound},
        NearCircleCase{"Band90Rims101", hyperboloid(90, 1.01), kEightRound},
        NearCircleCase{"Band90Rims11", hyperboloid(90, 1.1), kEightRound},
        NearCircleCase{"Band60Rims11HugeFarOtherWay", hyperboloid(60, 1.1), kEightRound, 11, 0.0, 0.0, GridPlace::HugeFar,
                       true},
        NearCircleCase{"Band45Rims11Degree6Tiny", hyperboloid(45, 1.1), kEightRound, 6, 0.0, 0.0, GridPlace::Tiny}),
    caseName);

const char* const kPlaceNames[] = {"", "Tiny", "Huge", "TinyFar", "HugeFar"};
const GridPlace kPlaces[] = {GridPlace::Unit, GridPlace::Tiny, GridPlace::Huge, GridPlace::TinyFar, GridPlace::HugeFar};

// Drawn: a band eight quads round a hyperboloid twisted by 10 to 40 degrees, and with even
// chances its rims ellipses of 1 : 1 + 1e-6 to 1 : 1.05, drawn at degree 8 to 11, its rows bulged
// by 1e-7 to 1e-2, or its rungs leant by 1e-9 to 1e-3 either way (all evenly in the logarithm),
// wherever it stands and whichever way round it is drawn.
std::vector<NearCircleCase> drawnGentleBands()
{
    ts::HardInputRandom random(kSeed + 2);
    std::vector<NearCircleCase> cases;
    for (int drawn = 0; drawn < 12; ++drawn) {
        const double twist = random.uniform(10.0, 40.0);
        const int kind = random.integer(0, 3);
        const double squash = kind == 0 ? 1.0 + random.logUniform(1e-6, 5e-2) : 1.0;
        const int degree = kind == 1 ? random.integer(8, 11) : 11;
        const double bulge = kind == 2 ? random.logUniform(1e-7, 1e-2) : 0.0;
        const double lean = kind == 3 ? random.eitherSign(random.logUniform(1e-9, 1e-3)) : 0.0;
        const int place = random.integer(0, 4);
        const bool other_way = random.chance(0.5);
        const char* kinds[] = {"Rims", "Degree", "Bulged", "Rungs"};
        std::ostringstream name;
        name << "Drawn" << drawn << "Band" << std::lround(twist) << kinds[kind] << kPlaceNames[place]
             << (other_way ? "OtherWay" : "");
        cases.push_back({name.str(), hyperboloid(twist, squash), kEightRound, degree, lean, bulge, kPlaces[place], other_way});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Hunt155Drawn, MultiPatchHunt155NearCircles, testing::ValuesIn(drawnGentleBands()), caseName);

// Drawn: a band eight quads round a hyperboloid twisted by 70 to 90 degrees, its rows bulged by
// 1e-4 to 3e-3 where `bulged`, its rims ellipses of 1 : 1 + 1e-5 to 1 : 1.05 where not (evenly in
// the logarithm), wherever it stands and whichever way round it is drawn.
std::vector<NearCircleCase> drawnSteepBands(std::uint64_t seed, bool bulged)
{
    ts::HardInputRandom random(seed);
    std::vector<NearCircleCase> cases;
    for (int drawn = 0; drawn < 8; ++drawn) {
        const double twist = random.uniform(70.0, 90.0);
        const double squash = bulged ? 1.0 : 1.0 + random.logUniform(1e-5, 5e-2);
        const double bulge = bulged ? random.logUniform(1e-4, 3e-3) : 0.0;
        const int place = random.integer(0, 4);
        const bool other_way = random.chance(0.5);
        std::ostringstream name;
        name << "Drawn" << drawn << "Band" << std::lround(twist) << (bulged ? "Bulged" : "Rims") << kPlaceNames[place]
             << (other_way ? "OtherWay" : "");
        cases.push_back({name.str(), hyperboloid(twist, squash), kEightRound, 11, 0.0, bulge, kPlaces[place], other_way});
    }
    return cases;
}

// As Hunt155BulgedRows above: made within 1.7e-5 of the size and 1.3e-3 rad, where counting the
// stray on these skew rungs left them 1.4e-4 to 3.8e-3 of the size and 0.018 to 1.17 rad off
// inside the faces, reported sound.
INSTANTIATE_TEST_SUITE_P(Hunt155DrawnBulgedRows, MultiPatchHunt155NearCircles,
                         testing::ValuesIn(drawnSteepBands(kSeed + 3, true)), caseName);

// As Hunt155NearCircleRims above: made within 2.5e-5 of the size and 3.8e-3 rad, where they stood
// 1.5e-4 to 0.0151 of the size and 0.0206 to 1.31 rad off inside the faces, the more the nearer
// the twist to 90 degrees, reported sound.
INSTANTIATE_TEST_SUITE_P(Hunt155DrawnNearCircleRims, MultiPatchHunt155NearCircles,
                         testing::ValuesIn(drawnSteepBands(kSeed + 4, false)), caseName);

// Drawn: a band eight quads round a hyperboloid twisted by 30 to 90 degrees, with even chances its
// rims ellipses of 1 : 1 + 1e-6 to 1 : 1.1 (evenly in the logarithm) or round, drawn at a degree
// of `degrees`, wherever it stands and whichever way round it is drawn.
std::vector<NearCircleCase> drawnSquashedBands(std::uint64_t seed, std::pair<int, int> degrees)
{
    ts::HardInputRandom random(seed);
    std::vector<NearCircleCase> cases;
    for (int drawn = 0; drawn < 16; ++drawn) {
        const double twist = random.uniform(30.0, 90.0);
        const double squash = random.chance(0.5) ? 1.0 + random.logUniform(1e-6, 0.1) : 1.0;
        const int degree = random.integer(degrees.first, degrees.second);
        const int place = random.integer(0, 4);
        const bool other_way = random.chance(0.5);
        std::ostringstream name;
        name << "Drawn" << drawn << "Band" << std::lround(twist) << (squash == 1.0 ? "Round" : "Rims") << "Degree"
             << degree << kPlaceNames[place] << (other_way ? "OtherWay" : "");
        cases.push_back({name.str(), hyperboloid(twist, squash), kEightRound, degree, 0.0, 0.0, kPlaces[place], other_way});
    }
    return cases;
}

// Drawn at degree 5 to 11, within 1e-6 of their hyperboloid: as Hunt155NearCircleRims above,
// made within 1.42e-5 of the size and 9.2e-4 rad, where those twisted steeply with rims squashed
// or drawn at a low degree stood off it, reported sound: twisted by 87 and 86 degrees 3.9e-3 and
// 3.6e-3 of the size and 1.28 and 1.01 rad off, by 79 degrees 2.0e-4 and 0.0255 rad.
INSTANTIATE_TEST_SUITE_P(Hunt155DrawnSquashedBands, MultiPatchHunt155NearCircles,
                         testing::ValuesIn(drawnSquashedBands(kSeed + 5, {5, 11})), caseName);

// Drawn at degree 3 and 4, their rims leaving the nodes kinked or off one plane by their
// interpolants' end tangents: refused for what the drawn curves do.
INSTANTIATE_TEST_SUITE_P(Hunt155DrawnLowDegreeBands, MultiPatchHunt155Refused,
                         testing::ValuesIn(drawnSquashedBands(kSeed + 6, {3, 4})), caseName);

} // namespace
