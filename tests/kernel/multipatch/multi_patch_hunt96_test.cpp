// Sheets and drawings the other hunts leave out: cylinders over a wavy section (one whose
// curvature changes sign, so that lines of no curvature run along the rulings inside faces) and
// the tangent developable of a helix, drawn as grids, once plain and once with every side split at
// its middle (nodes where two curves run on in line); a big face beside a column of a small square
// and a long strip 1e-1 to 1e-3 wide, its side split by their node (a T, or bent off one by 1e-4
// to 0.1 rad); and closed nets on an ellipsoid whose arcs run 1:1e3 to 1:1e4 unevenly (their
// weights as far apart), or whose equator arcs kink at an inner knot by 1e-4 to 0.3 rad. At 1,
// 1e-4, 1e5 and far out, turned, judged against the sheet's closed form and, where made, its seams
// meeting at the corners.

#include "interface/registry_fixture.h"
#include "multipatch/corner_seams.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "multipatch/patch_tears.h"
#include "multipatch/redrawn_curves.h"
#include "multipatch/sphere_nets.h"
#include "multipatch/split_in_line.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using tolvane::test_support::CarriedSurface;
using tolvane::test_support::GridFaces;
using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntNetwork;
using tolvane_test::GridPlace;

constexpr double kPi = std::numbers::pi;
constexpr double kNoArea = std::numeric_limits<double>::quiet_NaN();

// (r(θ) cos θ, r(θ) sin θ, v) over (θ, v), r = 1 + e sin kθ: its distance to first order from
// ρ − r(θ) and its gradient.
CarriedSurface wavyCylinder(double e, int k)
{
    std::ostringstream name;
    name << "cylinder over r = 1 + " << e << " sin " << k << "θ";
    const auto r = [e, k](double t) { return 1 + e * std::sin(k * t); };
    return {name.str(),
            [r](const Eigen::Vector2d& q) {
                return Eigen::Vector3d(r(q.x()) * std::cos(q.x()), r(q.x()) * std::sin(q.x()), q.y());
            },
            [r](const Eigen::Vector3d& p) { return std::hypot(p.x(), p.y()) - r(std::atan2(p.y(), p.x())); },
            [e, k](const Eigen::Vector3d& p) {
                const double rho2 = p.x() * p.x() + p.y() * p.y();
                const double slope = e * k * std::cos(k * std::atan2(p.y(), p.x()));
                return Eigen::Vector3d(Eigen::Vector3d(p.x(), p.y(), 0.0) / std::sqrt(rho2) -
                                       slope * Eigen::Vector3d(-p.y(), p.x(), 0.0) / rho2);
            }};
}

// The helix h(u) = (cos u, sin u, b u) and the tangent developable h(u) + v h'(u) of it, v > 0. The
// ruling through a point p leaves the helix where p − h(u) has no share along h''(u), which is at
// u = φ − acos(1 / ρ) (p's angle φ and distance ρ from the axis) on one of the turns; p lies off
// the sheet along the binormal, (b sin u, −b cos u, 1) / √(1 + b²), by (p − h(u)) · B(u).
struct HelixRuling {
    double u = 0.0;
    Eigen::Vector3d binormal;
    Eigen::Vector3d foot;
};

HelixRuling helixRuling(double b, const Eigen::Vector3d& p)
{
    const double rho = std::max(1.0, std::hypot(p.x(), p.y()));
    const double v = std::sqrt(rho * rho - 1);
    const double first = std::atan2(p.y(), p.x()) - std::acos(1 / rho);
    const double turns = std::round((p.z() / b - v - first) / (2 * kPi));
    const double u = first + 2 * kPi * turns;
    return {u, Eigen::Vector3d(b * std::sin(u), -b * std::cos(u), 1.0).normalized(),
            Eigen::Vector3d(std::cos(u), std::sin(u), b * u)};
}

CarriedSurface helixDevelopable(double b)
{
    std::ostringstream name;
    name << "tangent developable of the helix of pitch " << b;
    return {name.str(),
            [b](const Eigen::Vector2d& q) {
                const double u = q.x(), v = q.y();
                return Eigen::Vector3d(std::cos(u) - v * std::sin(u), std::sin(u) + v * std::cos(u), b * (u + v));
            },
            [b](const Eigen::Vector3d& p) {
                const HelixRuling ruling = helixRuling(b, p);
                return (p - ruling.foot).dot(ruling.binormal);
            },
            [b](const Eigen::Vector3d& p) { return helixRuling(b, p).binormal; }};
}

// Made, as expectOnItsSurfaceOrRefused judges it (covering `area` where it is not NaN), and its
// seams meeting at the corners.
void expectSoundAtTheCorners(const HuntNetwork& network, std::uint64_t seed, double area)
{
    SCOPED_TRACE(network.name.substr(0, 300));
    tolvane_test::expectOnItsSurfaceOrRefused(network, seed, 10, {}, false, area);
    tolvane::test_support::HardInputRandom random(seed);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, {}));
    if (m.code != 0)
        return;
    if (network.faces > 1)
        tolvane_test::expectSeamsMeetAtCorners(m.surface);
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

struct SheetGrid {
    const char* name;
    std::function<CarriedSurface()> sheet;
    tolvane::test_support::QuadGrid grid;
    GridPlace place;
};

HuntNetwork gridOn(const SheetGrid& c, const GridFaces& drawn, std::uint64_t seed)
{
    return tolvane::test_support::carriedFaces(c.sheet(), drawn.nodes, drawn.faces,
                                               tolvane_test::gridPlacement(c.place, seed, {0.4, -0.7, 0.6}), {},
                                               drawn.period);
}

void expectGridSound(const SheetGrid& c)
{
    const GridFaces drawn = tolvane::test_support::gridFaces({c.grid});
    expectSoundAtTheCorners(gridOn(c, drawn, 960000), 960001,
                            tolvane::test_support::cellsArea(c.sheet(), drawn));
}

const SheetGrid kGrids[] = {
    {"WavyInflecting6Huge", [] { return wavyCylinder(0.15, 3); }, tolvane_test::gridBand(6, -0.5, 1.0, 2),
     GridPlace::Huge},
    {"HelixSteep", [] { return helixDevelopable(1.0); }, tolvane_test::centredGrid({1.5, 0.8}, {0.5, 0.25}, 4, 2),
     GridPlace::Unit},
    {"HelixFlatTiny", [] { return helixDevelopable(0.2); }, tolvane_test::centredGrid({1.5, 0.8}, {0.5, 0.25}, 4, 2),
     GridPlace::Tiny},
    {"HelixFar", [] { return helixDevelopable(0.5); }, tolvane_test::centredGrid({1.5, 0.8}, {0.5, 0.25}, 4, 2),
     GridPlace::TinyFar},
};

class MultiPatchHunt96Grids : public tolvane_test::RegistryTest, public testing::WithParamInterface<SheetGrid> {};

TEST_P(MultiPatchHunt96Grids, OnTheSheetAndMeetingAtTheCorners)
{
    expectGridSound(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt96Grids, testing::ValuesIn(kGrids), tolvane_test::caseName<SheetGrid>);

// Not yet: faces a unit wide in the parameters of the helix's tangent developable. The rulings'
// ribbons scale their sections about an apex (the edge of regression), which kept them to the
// plain blend, unlifted, until their strips handed out their own normals: HelixWideLone, a lone
// quad, was made 5.76e-3 of the size and 0.288 rad off the sheet's normal, HelixWideTwo, two of
// them side by side, 1.21e-2 and 0.885 rad. Lifted, they stand 4.52e-3 and 0.304 rad off (one
// cell turned) and 1.03e-2 and 0.897 rad, their sides still 0.013 rad off and the seam closed (own
// normals 1.5e-8 apart): the strips' scaled circles themselves leave the developable across a
// face this wide, whose sections are no cone's. The 4 × 2 grids of half the width above hold
// within 0.059 rad.
const SheetGrid kWide[] = {
    {"HelixWideLone", [] { return helixDevelopable(0.5); }, tolvane_test::centredGrid({1.5, 0.9}, {1.0, 1.0}, 1, 1),
     GridPlace::Unit},
    {"HelixWideTwo", [] { return helixDevelopable(0.5); }, tolvane_test::centredGrid({2.0, 0.9}, {1.0, 1.0}, 2, 1),
     GridPlace::Unit},
};

class MultiPatchHunt96Wide : public MultiPatchHunt96Grids {};

TEST_P(MultiPatchHunt96Wide, DISABLED_OnTheSheetAndMeetingAtTheCorners)
{
    expectGridSound(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt96Wide, testing::ValuesIn(kWide), tolvane_test::caseName<SheetGrid>);

// The same faces with every side split at its middle in the parameters: the halves are the same
// carried curve, so the node between them has two curves running on in line.
GridFaces splitAtMiddles(const GridFaces& whole)
{
    GridFaces split = whole;
    split.faces.clear();
    std::map<std::pair<int, int>, int> middles;
    for (const std::vector<int>& face : whole.faces) {
        std::vector<int> round;
        for (std::size_t i = 0; i < face.size(); ++i) {
            const int a = face[i], b = face[(i + 1) % face.size()];
            round.push_back(a);
            const auto key = std::minmax(a, b);
            auto found = middles.find(key);
            if (found == middles.end()) {
                const Eigen::Vector2d from = whole.nodes[static_cast<std::size_t>(a)];
                Eigen::Vector2d to = whole.nodes[static_cast<std::size_t>(b)];
                if (whole.period > 0 && std::abs(to.x() - from.x()) > whole.period / 2)
                    to.x() += to.x() < from.x() ? whole.period : -whole.period;
                Eigen::Vector2d middle = (from + to) / 2;
                if (whole.period > 0)
                    middle.x() = std::fmod(middle.x() + whole.period, whole.period);
                split.nodes.push_back(middle);
                found = middles.emplace(key, static_cast<int>(split.nodes.size()) - 1).first;
            }
            round.push_back(found->second);
        }
        split.faces.push_back(round);
    }
    return split;
}

void expectSplitAsWhole(const SheetGrid& c)
{
    const GridFaces whole = tolvane::test_support::gridFaces({c.grid});
    tolvane_test::expectSplitAsWhole(gridOn(c, whole, 960002), gridOn(c, splitAtMiddles(whole), 960002), 960003, 8,
                                     false, false, false);
}

const SheetGrid kSplit[] = {
    {"WavyInflecting12Tiny", [] { return wavyCylinder(0.15, 3); }, tolvane_test::gridBand(12, -0.3, 0.6, 1),
     GridPlace::Tiny},
};

class MultiPatchHunt96Split : public MultiPatchHunt96Grids {};

TEST_P(MultiPatchHunt96Split, SplitAtTheMiddlesAsWhole)
{
    expectSplitAsWhole(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt96Split, testing::ValuesIn(kSplit), tolvane_test::caseName<SheetGrid>);

// Not yet: split at their middles, grids on wavy cylinders stand further off the sheet's normal
// than whole. Whole, each quad takes the lifted blend, 3.52e-6 rad off it (WavyInflecting6) and
// 5.37e-8 (WavyDeep8Huge); split, each face has 8 sides, 4 of them corners running straight on,
// and is blended across the quartic height RibbonSheet::fit reads off its ribbons (GregoryPatch's
// constructor, where no sphere nor quadric holds the sides), which misses the wavy sheet inside:
// 9.92e-3 and 8.79e-3 rad off it, more than 5e-3 beyond the
// whole's, though the split rulings' sections now bend at their nodes as the whole rulings' do.
// With the crossing curves also read on through the nodes splitting them, and faces of fewer than
// five true corners kept to the lifted blend, they kept to 3e-8 and 2.6e-8; but lifted, a hypar's
// grid with its rulings split stood 0.0268 rad off (fitted, 4.5e-3), and read on, a cone's rims
// split in fourths 6.9e-3 (read to the node, 6.8e-4) and a face round a steep cone with split rims
// was refused, 0.0145 rad off its quadric.
const SheetGrid kSplitOff[] = {
    {"WavyInflecting6", [] { return wavyCylinder(0.15, 3); }, tolvane_test::gridBand(6, -0.5, 1.0, 2), GridPlace::Unit},
    {"WavyDeep8Huge", [] { return wavyCylinder(0.3, 2); }, tolvane_test::gridBand(8, -0.5, 1.0, 2), GridPlace::Huge},
};

class MultiPatchHunt96SplitOff : public MultiPatchHunt96Grids {};

TEST_P(MultiPatchHunt96SplitOff, DISABLED_SplitAtTheMiddlesAsWhole)
{
    expectSplitAsWhole(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt96SplitOff, testing::ValuesIn(kSplitOff),
                         tolvane_test::caseName<SheetGrid>);

// A face a unit square in the parameters beside a column `thin` wide, cut at `thin` up into a
// small square and a long strip: the big face's side is split by the strip's node, where it turns
// by about `turn` rad.
struct UnevenNeighbours {
    const char* name;
    std::function<CarriedSurface()> sheet;
    Eigen::Vector2d corner;
    double thin;
    double turn;
    GridPlace place;
};

void expectBigBesideSmall(const UnevenNeighbours& c)
{
    const CarriedSurface sheet = c.sheet();
    const double s = c.thin;
    // Off the line by the turn shared between the two pieces of the split side.
    const double bend = c.turn * s * (1 - s);
    std::vector<Eigen::Vector2d> nodes = {{0, 0}, {1, 0}, {1 + s, 0}, {1 + s, s}, {1 + bend, s}, {1, 1}, {1 + s, 1}, {0, 1}};
    for (Eigen::Vector2d& node : nodes)
        node += c.corner;
    const std::vector<std::vector<int>> faces = {{0, 1, 4, 5, 7}, {1, 2, 3, 4}, {4, 3, 6, 5}};
    const HuntNetwork network = tolvane::test_support::carriedFaces(
        sheet, nodes, faces, tolvane_test::gridPlacement(c.place, 960004, {0.7, 0.5, -0.5}));
    GridFaces cells;
    cells.cells = {{c.corner.x(), c.corner.y(), c.corner.x() + 1 + s, c.corner.y() + 1}};
    expectSoundAtTheCorners(network, 960005,
                            c.turn == 0.0 ? tolvane::test_support::cellsArea(sheet, cells) : kNoArea);
    EXPECT_LE(tolvane_test::madeTear(network, 960005, {}).jump, tolvane_test::kWholeMap) << "a patch tears";
}

const UnevenNeighbours kUneven[] = {
    {"CylinderTenth", [] { return tolvane::test_support::unitCylinder(); }, {0.0, -0.5}, 0.1, 0.0, GridPlace::Unit},
    {"CylinderHundredthTiny", [] { return tolvane::test_support::unitCylinder(); }, {0.0, -0.5}, 1e-2, 0.0,
     GridPlace::Tiny},
    {"CylinderThousandth", [] { return tolvane::test_support::unitCylinder(); }, {0.0, -0.5}, 1e-3, 0.0,
     GridPlace::Unit},
};

class MultiPatchHunt96Uneven : public tolvane_test::RegistryTest,
                               public testing::WithParamInterface<UnevenNeighbours> {};

TEST_P(MultiPatchHunt96Uneven, BigBesideSmall)
{
    expectBigBesideSmall(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt96Uneven, testing::ValuesIn(kUneven),
                         tolvane_test::caseName<UnevenNeighbours>);

// Not yet: a face split by its neighbours' node on a sheet that is no quadric. On the wavy
// cylinder the pieces of the split ruling, and the ruling across the face, read their ends'
// curvatures apart and scale their sections about an apex, which kept the five-sided face to the
// plain blend unlifted until their strips handed out their own normals; RibbonSheet::fit finds no
// height for it. WavyTenth was made 1.05e-2 of the size and 6.75e-2 rad off the sheet,
// WavyHundredthTiny 9.46e-3 and 5.65e-2, WavyNearlyT1e1Far 1.24e-2 and 7.37e-2, each as sound;
// lifted, 1.02e-2 and 6.55e-2, 9.28e-3 and 5.53e-2, 1.61e-2 and 9.17e-2: the lifted blend of five
// sides misses the wavy sheet as the plain one did. The same big face alone, a quad, kept to
// 4.7e-10, and beside an unsplit strip to 3.5e-7. On the helix's developable, HelixTenth stood
// 1.8e-2 of the size and 1.28 rad off, lifted 1.75e-3 and 0.113 rad; HelixHundredthHuge 1.62e-3
// and 0.107 rad, lifted 1.63e-3 and 0.104 (see the wide faces above). On the plain cylinder the T holds to 2e-13 (CylinderTenth), but
// bent in the sheet by 1e-4 or 0.1 rad at its node it is refused, CylinderNearlyT1e4 naming the
// patches of faces 0 and 1 meeting with normal curvatures 0.0432 over the size apart along curve
// 20001 at 0.938 of its length (CylinderNearlyT1e1: 0.02), of its own making: the cylinder holds
// every curve.
const UnevenNeighbours kUnevenOff[] = {
    {"WavyTenth", [] { return wavyCylinder(0.15, 3); }, {0.3, -0.5}, 0.1, 0.0, GridPlace::Unit},
    {"WavyHundredthTiny", [] { return wavyCylinder(0.15, 3); }, {0.3, -0.5}, 1e-2, 0.0, GridPlace::Tiny},
    {"HelixTenth", [] { return helixDevelopable(0.5); }, {1.0, 0.4}, 0.1, 0.0, GridPlace::Unit},
    {"HelixHundredthHuge", [] { return helixDevelopable(0.5); }, {1.0, 0.4}, 1e-2, 0.0, GridPlace::Huge},
    {"CylinderNearlyT1e4", [] { return tolvane::test_support::unitCylinder(); }, {0.0, -0.5}, 0.1, 1e-4,
     GridPlace::Unit},
    {"CylinderNearlyT1e1", [] { return tolvane::test_support::unitCylinder(); }, {0.0, -0.5}, 0.1, 0.1,
     GridPlace::Unit},
    {"WavyNearlyT1e1Far", [] { return wavyCylinder(0.15, 3); }, {0.3, -0.5}, 0.1, 0.1, GridPlace::TinyFar},
};

class MultiPatchHunt96UnevenOff : public MultiPatchHunt96Uneven {};

TEST_P(MultiPatchHunt96UnevenOff, DISABLED_BigBesideSmall)
{
    expectBigBesideSmall(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt96UnevenOff, testing::ValuesIn(kUnevenOff),
                         tolvane_test::caseName<UnevenNeighbours>);

// The first arc's points over [0, 1/2], the second's over [1/2, 1], joined where they meet by
// knots of the full multiplicity.
HuntCurve joined(const HuntCurve& first, const HuntCurve& second)
{
    HuntCurve curve = first;
    curve.end = second.end;
    curve.breaks = {0.5};
    curve.homogeneous = [a = first.homogeneous, b = second.homogeneous](double t) {
        return t < 0.5 ? a(2 * t) : b(2 * t - 1);
    };
    return curve;
}

// The octahedron's net on an ellipsoid: 4 nodes round the equator, both poles; its equator arcs
// run through a middle `lift` rad above or below it (alternately), kinking there in one curve,
// and every arc runs `speed` times as fast at one end as at the other (turned about alternately).
struct OctahedronCase {
    const char* name;
    Eigen::Vector3d axes;
    double lift;
    double speed;
    GridPlace place;
};

HuntNetwork octahedron(const OctahedronCase& c)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "octahedron's net, its equator's middles lifted by " << c.lift << " rad, at speeds 1:" << c.speed;
    const double root = std::sqrt(c.speed);
    std::vector<HuntCurve> arcs;
    for (int k = 0; k < 4; ++k) {
        const Eigen::Vector3d a = tolvane_test::onSphere(kPi / 2 * k, 0.0);
        const Eigen::Vector3d b = tolvane_test::onSphere(kPi / 2 * (k + 1), 0.0);
        const int from = k + 1, to = (k + 1) % 4 + 1;
        if (c.lift == 0.0) {
            arcs.push_back(tolvane_test::stretchedArc(a, b, c.axes, from, to));
        } else {
            const Eigen::Vector3d middle = tolvane_test::onSphere(kPi / 2 * (k + 0.5), k % 2 == 0 ? c.lift : -c.lift);
            arcs.push_back(joined(tolvane_test::stretchedArc(a, middle, c.axes, from, 0),
                                  tolvane_test::stretchedArc(middle, b, c.axes, 0, to)));
        }
        arcs.push_back(tolvane_test::stretchedArc(a, {0.0, 0.0, 1.0}, c.axes, from, 5));
        arcs.push_back(tolvane_test::stretchedArc(a, {0.0, 0.0, -1.0}, c.axes, from, 6));
    }
    for (std::size_t i = 0; i < arcs.size(); ++i)
        network.curves.push_back(c.speed == 1.0 ? arcs[i] : tolvane_test::atSpeed(arcs[i], i % 2 == 0 ? root : 1 / root));
    return tolvane_test::placedOnEllipsoid(std::move(network), 8, c.axes,
                                           tolvane_test::gridPlacement(c.place, 960006, {0.2, 0.9, -0.3}), name);
}

void expectRoundTheEllipsoid(const OctahedronCase& c)
{
    expectSoundAtTheCorners(octahedron(c), 960007, tolvane_test::ellipsoidArea(c.axes));
}

const OctahedronCase kAtSpeed[] = {
    {"Speed1e3", {1.0, 1.3, 0.8}, 0.0, 1e3, GridPlace::Unit},
    {"Speed1e4Tiny", {1.0, 1.3, 0.8}, 0.0, 1e4, GridPlace::Tiny},
    {"Speed1e3Far", {1.2, 1.0, 0.9}, 0.0, 1e3, GridPlace::TinyFar},
    {"Speed1e4Huge", {1.2, 1.0, 0.9}, 0.0, 1e4, GridPlace::Huge},
};

class MultiPatchHunt96Octahedra : public tolvane_test::RegistryTest,
                                  public testing::WithParamInterface<OctahedronCase> {};

TEST_P(MultiPatchHunt96Octahedra, RoundTheEllipsoid)
{
    expectRoundTheEllipsoid(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Nets, MultiPatchHunt96Octahedra, testing::ValuesIn(kAtSpeed),
                         tolvane_test::caseName<OctahedronCase>);

// A kink inside a curve of more than a thousandth of a radian is refused, naming its turn: the
// figure named within 1 % of the turn measured across the break (Kink7e4Speed1e3Far turns by
// 1.14e-3 where its arcs run a thousand times as fast at one end).
const OctahedronCase kKinked[] = {
    {"Kink1e3", {1.0, 1.3, 0.8}, 1e-3, 1.0, GridPlace::Unit},
    {"Kink7e4Speed1e3Far", {1.2, 1.0, 0.9}, 7e-4, 1e3, GridPlace::TinyFar},
    {"Kink1e2Huge", {1.0, 1.3, 0.8}, 1e-2, 1.0, GridPlace::Huge},
    {"Kink2e1", {1.0, 1.3, 0.8}, 0.2, 1.0, GridPlace::Unit},
    {"Kink2e1Speed1e3Far", {1.2, 1.0, 0.9}, 0.2, 1e3, GridPlace::TinyFar},
};

class MultiPatchHunt96Kinked : public MultiPatchHunt96Octahedra {};

TEST_P(MultiPatchHunt96Kinked, RefusedNamingTheTurn)
{
    tolvane_test::expectRefusedNamingTheTurn(octahedron(GetParam()), 960007);
}

INSTANTIATE_TEST_SUITE_P(Nets, MultiPatchHunt96Kinked, testing::ValuesIn(kKinked),
                         tolvane_test::caseName<OctahedronCase>);

// Kinks of 1.4e-6 to 9.7e-4 rad, made round the ellipsoid: read beside the kink on each side of
// it, the patches' normals meet within 2.4e-7 rad (their own 2.6e-8) and their forms within 6.4e-4
// over the size, growing with the turn (9.1e-5 at Kink1e4, 1.38e-4 rad; 4.5e-4 at Kink5e4Tiny).
// Read by differences reaching across the kink they had seemed to part by nearly the turn and
// the form to jump by 1.7e3 times it (0.164 at Kink7e5). Nearer the kink than 1e-4 of the curve
// the forms part, growing towards it (at Kink7e5 6.9e-3 over the size at 1e-4 of the length,
// 0.33 at 1e-5), as they must: no surface through a kinked curve is G2 at the kink.
const OctahedronCase kSlightKinks[] = {
    {"Kink1e6", {1.0, 1.3, 0.8}, 1e-6, 1.0, GridPlace::Unit},
    {"Kink1e5", {1.0, 1.3, 0.8}, 1e-5, 1.0, GridPlace::Unit},
    {"Kink3e5", {1.0, 1.3, 0.8}, 3e-5, 1.0, GridPlace::Unit},
    {"Kink7e5", {1.0, 1.3, 0.8}, 7e-5, 1.0, GridPlace::Unit},
    {"Kink1e4", {1.0, 1.3, 0.8}, 1e-4, 1.0, GridPlace::Unit},
    {"Kink5e4Tiny", {1.0, 1.3, 0.8}, 5e-4, 1.0, GridPlace::Tiny},
    {"Kink7e4", {1.0, 1.3, 0.8}, 7e-4, 1.0, GridPlace::Unit},
};

INSTANTIATE_TEST_SUITE_P(SlightKinks, MultiPatchHunt96Octahedra, testing::ValuesIn(kSlightKinks),
                         tolvane_test::caseName<OctahedronCase>);

} // namespace
