// G2 multi-patch surfaces over closed nets (prisms, bipyramids, the cube's and the tetrahedron's)
// drawn on sheets that only pin an ellipsoid loosely: superellipsoids of power 2.001 to 2.05,
// ellipsoids dimpled or rippled by 1e-5 to 1e-3 of their size, eggs of revolution, long 1 : 1 : 8
// and nearly round 1 : 1 : 1.001 ones. Each is judged against the sheet it is drawn on, not the
// ellipsoid it pins: a face held to that ellipsoid may leave the sheet. At 1, at 1e-4 far out, at
// 1e5 and 1e5 far out, drawn the other way.

#include "interface/multipatch/multipatch_registry.h"
#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/multi_patch_surface.h"
#include "multipatch/nearly_ellipsoid_sheets.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <ostream>
#include <sstream>
#include <vector>

namespace {

using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;
using tolvane::test_support::HuntPlacement;
using tolvane_test::SphereNet;
using Drawing = tolvane_test::SheetDrawing;
using Place = tolvane_test::SheetPlace;

constexpr int kGrid = 10;

// The sheets here move the ellipsoid's points along its rays only, so the ray through a point
// meets the sheet where it meets the one carried from the sphere's point u ∝ p / axes. How far
// the sheet leaves a point, of the local size, to first order: r − R(r̂) over the length of its
// gradient, taken by central differences.
double beyondSheet(const Drawing& drawing, const Eigen::Vector3d& p)
{
    return p.norm() - drawing.sheet(p.cwiseQuotient(drawing.axes).normalized()).norm();
}
Eigen::Vector3d sheetGradient(const Drawing& drawing, const Eigen::Vector3d& p)
{
    constexpr double kStep = 1e-6;
    Eigen::Vector3d gradient;
    for (int i = 0; i < 3; ++i) {
        const Eigen::Vector3d step = kStep * Eigen::Vector3d::Unit(i);
        gradient(i) = (beyondSheet(drawing, p + step) - beyondSheet(drawing, p - step)) / (2 * kStep);
    }
    return gradient;
}

// The drawn sheet itself as the network's truth, in place of the ellipsoid it stays near.
void judgeBySheet(HuntNetwork& network, const Drawing& drawing)
{
    network.off_surface = [drawing](const Eigen::Vector3d& p) {
        return std::abs(beyondSheet(drawing, p)) / sheetGradient(drawing, p).norm();
    };
    network.outward = [drawing](const Eigen::Vector3d& p) { return sheetGradient(drawing, p).normalized().eval(); };
}

// The cube's net: its 8 corners joined by the 12 great arcs of 70.5° between them, 6 quads.
SphereNet cube()
{
    SphereNet net{"cube", {}, 6};
    const auto corner = [](int k) {
        return Eigen::Vector3d(k & 1 ? 1.0 : -1.0, k & 2 ? 1.0 : -1.0, k & 4 ? 1.0 : -1.0).normalized().eval();
    };
    for (int k = 0; k < 8; ++k)
        for (int bit : {1, 2, 4})
            if (!(k & bit))
                net.edges.push_back({corner(k), corner(k | bit), Eigen::Vector3d::Zero(), k + 1, (k | bit) + 1});
    return net;
}

HuntNetwork netOnSheet(const SphereNet& net, const Drawing& drawing, const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    name << "net of the " << net.name;
    for (const tolvane_test::SphereEdge& e : net.edges)
        network.curves.push_back(tolvane_test::sheetArc(drawing.sheet, e.a, e.b, e.start, e.end, e.centre));
    network = tolvane_test::placedOnSheet(std::move(network), net.faces, drawing, placed, name);
    judgeBySheet(network, drawing);
    return network;
}

auto netOn(SphereNet net, const Drawing& drawing)
{
    return [=](const HuntPlacement& placed) { return netOnSheet(net, drawing, placed); };
}
auto prismOn(int sides, double up, const Drawing& drawing)
{
    return [=](const HuntPlacement& placed) {
        HuntNetwork network = tolvane_test::sheetPrism(sides, up, 0.0, drawing, placed);
        judgeBySheet(network, drawing);
        return network;
    };
}

// The ellipsoid swollen along the rays from its centre by `bump` of its size times the height
// up its axis: a surface of revolution of an egg's profile where it is round about the axis.
Drawing egg(const char* name, const Eigen::Vector3d& axes, double bump)
{
    const double size = axes.maxCoeff();
    tolvane_test::Sheet sheet = [axes, bump, size](const Eigen::Vector3d& u) {
        const Eigen::Vector3d p = axes.cwiseProduct(u);
        return (p + bump * size * u.z() * p.normalized()).eval();
    };
    return {name, sheet, axes};
}

// How far apart the patches' normals turn where their corners meet (at the network's nodes, the
// faces' middles and their sides' splits), read a step of 1e-5 in from each corner, where the
// seams' own measure, sampled between their ends, does not reach; a corner beside a collapsed side
// has no normal of its own and is passed over. NaN where the network is refused.
double cornersParting(const HuntNetwork& network, std::uint64_t seed, const HuntDrawing& drawing)
{
    tolvane::test_support::HardInputRandom random(seed);
    const tolvane_test::Made m = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
    if (m.code != 0)
        return std::nan("");
    const auto surface = orn_internal::findMultiPatchSurface(m.surface);
    struct Corner {
        Eigen::Vector3d at, normal;
    };
    std::vector<Corner> corners;
    constexpr double kIn = 1e-5, kAlong = 1e-3;
    for (int id = 0; id < surface->num_patches(); ++id) {
        const auto& patch = surface->patch(id);
        for (const double u : {0.0, 1.0})
            for (const double v : {0.0, 1.0}) {
                const double du = u == 0.0 ? 1.0 : -1.0, dv = v == 0.0 ? 1.0 : -1.0;
                const Eigen::Vector3d at = network.local(patch.evaluate(u, v));
                const double along_u = (network.local(patch.evaluate(u + kAlong * du, v)) - at).norm();
                const double along_v = (network.local(patch.evaluate(u, v + kAlong * dv)) - at).norm();
                if (std::min(along_u, along_v) < 1e-6 * kAlong)
                    continue;
                const Eigen::Vector3d n = patch.evaluate_normal(u + kIn * du, v + kIn * dv).normalized();
                corners.push_back({at, Eigen::Vector3d(n.dot(network.e1), n.dot(network.e2), n.dot(network.axis))});
            }
    }
    double parting = 0.0;
    for (const Corner& a : corners)
        for (const Corner& b : corners)
            if ((a.at - b.at).norm() < 1e-7)
                parting = std::max(parting, std::acos(std::min(1.0, std::abs(a.normal.dot(b.normal)))));
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
    return parting;
}

struct Case {
    const char* name;
    std::function<HuntNetwork(const HuntPlacement&)> network;
    Place place = Place::Unit;
    HuntDrawing drawing = {};
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt93 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

// Closed, made with every face, measured over 10 × 10 cells of every patch with its seams' jets
// extrapolated: within 3e-3 of the size and 0.08 rad of the sheet drawn and its seams closed; or
// refused naming the figure missed.
TEST_P(MultiPatchHunt93, IsMadeOnTheDrawnSheetOrRefusedNamingTheFigure)
{
    const Case& c = GetParam();
    tolvane_test::expectOnItsSurfaceOrRefused(c.network(tolvane_test::sheetPlacement(c.place, 930000)), 930001, kGrid,
                                              c.drawing, true);
}

// Where made, its patches' normals part by no more than 1e-4 rad where their corners meet, as
// across their seams.
TEST_P(MultiPatchHunt93, ItsPatchesMeetSquareWhereTheirCornersMeet)
{
    const Case& c = GetParam();
    const HuntNetwork network = c.network(tolvane_test::sheetPlacement(c.place, 930000));
    const double parting = cornersParting(network, 930001, c.drawing);
    std::printf("%s: corners part by %.3g rad\n", network.name.c_str(), parting);
    if (!std::isnan(parting)) {
        EXPECT_LE(parting, 1e-4) << "the patches' normals part where their corners meet";
    }
}

const Eigen::Vector3d kSphere(1.0, 1.0, 1.0);
const Eigen::Vector3d kNearlyRound(1.0, 1.0, 1.001);
const Eigen::Vector3d kLongBy8(1.0, 1.0, 8.0);
const Eigen::Vector3d kOval(1.0, 1.3, 0.7);
const Eigen::Vector3d kTriaxial(1.0, 1.6, 3.0);
const HuntDrawing kOtherWay = {.other_way = true};
const HuntDrawing kUnevenSpeed = {.uneven_speed = true};
const HuntDrawing kUnevenSpans = {.uneven_spans = true};

// Each holds. Refused naming the figure missed, alike on main: the prisms' nets on
// superellipsoids of power 2.001 to 2.02 (a cap's side turning by 0.465 and 1.21 rad within the
// surface; no tangent plane holding the curves at the nodes, 1.8e-3 to 4.3e-3 rad), the nets of
// 1 : 1 : 8 dimpled by 1e-4 or an egg of it (caps turning by 0.49 to 0.76 rad on an ellipsoid the
// curves fit to 1.34e-5 to 5.37e-5), the bipyramids' (a normal curvature jumping by 0.0254 and
// 0.0631 of the size at a node running on; tangent planes 1.3e-3 and 2.6e-3 rad), the cube's on
// the superellipsoid of power 2.05, the tetrahedron's on 2.02 and on the triaxial egg, and the
// bipyramid of 4 sides round the exact 1 : 1 : 8 (its patch folding at 10 of 625 samples). But
// for main's, which made it 0.0441 of the size and 0.396 rad off, so is the prism's net of 5 sides
// on the triaxial superellipsoid of power 2.01. Made, alike on main, within 1.9e-5 of the size and
// 5.5e-4 rad of the sheet drawn, the corners parting by no more than 8.7e-5 rad: nets whose curves
// fit their ellipsoid within 1e-5, the cube's round the oval dimpled by 1e-5 at 1e-4 far out,
// rippled by 3e-5 at 1e5 drawn at an uneven speed, and an egg of the sphere; the bipyramid's of 6
// sides round 1 : 1 : 1.001 an egg by 1e-4 at 1e-4 far out; the prism's round the sphere rippled
// by 1e-4 at 1e5 far out; and round the exact oval, 6e-15 of the size off. Held to the ellipsoid
// their curves only pin, its ribbons turned onto the nodes' normals, made within 1.9e-3 of the size
// and 7.4e-3 rad of the sheet drawn, the corners parting by no more than 5.6e-5 rad (5.3e-4 to
// 1.9e-3 before the turn): the prisms' nets round 1 : 1 : 1.001 dimpled by 3e-4, the oval an egg
// by 1e-3 drawn the other way and 1 : 1 : 0.4 an egg by 1e-2; the cube's round 1 : 1 : 1.001
// rippled by 1e-3 and the triaxial one rippled by 1e-4 at 1e5 far out, drawn the other way.
const Case kCases[] = {
    {"Prism5TriaxialSuper201", prismOn(5, 0.5, tolvane_test::superellipsoid("super 2.01", kTriaxial, 2.01))},
    {"Prism6OvalSuper205Huge", prismOn(6, 0.5, tolvane_test::superellipsoid("super 2.05", kOval, 2.05)), Place::Huge},
    {"Prism4LongBy8Super2001", prismOn(4, 0.5, tolvane_test::superellipsoid("super 2.001", kLongBy8, 2.001))},
    {"Prism6SphereSuper202TinyFar", prismOn(6, 0.5, tolvane_test::superellipsoid("super 2.02", kSphere, 2.02)),
     Place::TinyFar},
    {"Prism5LongBy8Dimple1e3", prismOn(5, 0.6, tolvane_test::swollen("1:1:8 dimpled 1e-3", kLongBy8, 1e-3, false))},
    {"Prism6LongBy8Egg3e4", prismOn(6, 0.5, egg("1:1:8 egg 3e-4", kLongBy8, 3e-4))},
    {"Prism5OvalExact", prismOn(5, 0.5, tolvane_test::swollen("oval exact", kOval, 0.0, false))},
    {"Prism6SphereRipple1e4HugeFar",
     prismOn(6, 0.5, tolvane_test::swollen("sphere rippled 1e-4", kSphere, 1e-4, true)), Place::HugeFar},
    {"Bipyramid5TriaxialSuper201",
     netOn(tolvane_test::bipyramid(5), tolvane_test::superellipsoid("super 2.01", kTriaxial, 2.01))},
    {"Bipyramid6OvalEgg1e3", netOn(tolvane_test::bipyramid(6), egg("oval egg 1e-3", kOval, 1e-3))},
    {"Bipyramid6OvalRipple1e3OtherWay",
     netOn(tolvane_test::bipyramid(6), tolvane_test::swollen("oval rippled 1e-3", kOval, 1e-3, true)), Place::Unit,
     kOtherWay},
    {"Bipyramid4OvalDimple1e3Spans",
     netOn(tolvane_test::bipyramid(4), tolvane_test::swollen("oval dimpled 1e-3", kOval, 1e-3, false)), Place::Unit,
     kUnevenSpans},
    {"Bipyramid4LongBy8Exact", netOn(tolvane_test::bipyramid(4), tolvane_test::swollen("1:1:8", kLongBy8, 0.0, false))},
    {"Bipyramid6NearlyRoundEgg1e4TinyFar",
     netOn(tolvane_test::bipyramid(6), egg("1:1:1.001 egg 1e-4", kNearlyRound, 1e-4)), Place::TinyFar},
    {"CubeTriaxialSuper205", netOn(cube(), tolvane_test::superellipsoid("super 2.05", kTriaxial, 2.05))},
    {"CubeOvalDimple1e5TinyFar", netOn(cube(), tolvane_test::swollen("oval dimpled 1e-5", kOval, 1e-5, false)),
     Place::TinyFar},
    {"CubeLongBy8Egg1e3Huge", netOn(cube(), egg("1:1:8 egg 1e-3", kLongBy8, 1e-3)), Place::Huge},
    {"CubeLongBy8Dimple1e4Spans",
     netOn(cube(), tolvane_test::swollen("1:1:8 dimpled 1e-4", kLongBy8, 1e-4, false)), Place::Unit, kUnevenSpans},
    {"CubeOvalRipple3e5HugeUneven", netOn(cube(), tolvane_test::swollen("oval rippled 3e-5", kOval, 3e-5, true)),
     Place::Huge, kUnevenSpeed},
    {"CubeSphereEgg1e3", netOn(cube(), egg("sphere egg 1e-3", kSphere, 1e-3))},
    {"CubeOvalExact", netOn(cube(), tolvane_test::swollen("oval exact", kOval, 0.0, false))},
    {"TetrahedronOvalSuper202",
     netOn(tolvane_test::tetrahedron(), tolvane_test::superellipsoid("super 2.02", kOval, 2.02))},
    {"Prism6NearlyRoundDimple3e4",
     prismOn(6, 0.5, tolvane_test::swollen("1:1:1.001 dimpled", kNearlyRound, 3e-4, false))},
    {"Prism5OvalEgg1e3OtherWay", prismOn(5, 0.5, egg("oval egg 1e-3", kOval, 1e-3)), Place::Unit, kOtherWay},
    {"Prism6FlatEgg1e2", prismOn(6, 0.5, egg("1:1:0.4 egg 1e-2", Eigen::Vector3d(1, 1, 0.4), 1e-2))},
    {"CubeNearlyRoundRipple1e3", netOn(cube(), tolvane_test::swollen("1:1:1.001 rippled", kNearlyRound, 1e-3, true))},
    {"CubeTriaxialRipple1e4HugeFarOtherWay",
     netOn(cube(), tolvane_test::swollen("triaxial rippled 1e-4", kTriaxial, 1e-4, true)), Place::HugeFar, kOtherWay},
    {"TetrahedronTriaxialEgg3e4HugeFarOtherWay",
     netOn(tolvane_test::tetrahedron(), egg("triaxial egg 3e-4", kTriaxial, 3e-4)), Place::HugeFar, kOtherWay},
};
INSTANTIATE_TEST_SUITE_P(Cases, MultiPatchHunt93, testing::ValuesIn(kCases), tolvane_test::caseName<Case>);

// Refused naming the seam and the angle. Held to the ellipsoid their curves pin, these nets keep
// near the sheet drawn, but their patches' normals part where their corners meet, and some across
// their seams too, by more than 1e-4 rad: the build's own check reads them at the seams' ends
// 1.13e-4, 9.87e-4, 8.5e-4 and 4.38e-4 apart. Not the ribbons at the nodes: each, read off the ellipsoid, now turns onto its
// node's normal (by 5.8e-4 to 1.4e-3 rad at most), square to every curve there. Figures as off the
// sheet (of the size), normal off (rad), seams' own normals parting, corners parting; the last two
// before the ribbons turned onto the nodes; and main's four:
//   Prism5OvalRipple3e4HugeFar         9.7e-5, 4.6e-3, 7.3e-5, 1.6e-4; 3.5e-4, 6.7e-4
//                                      main 0.0285, 0.194, 1.4e-5, 6.5e-5
//   Prism6OvalSuper2002Uneven          1.9e-4, 2.7e-3, 2.7e-4, 3.9e-4; 1.1e-3, 1.2e-3
//                                      main 0.0315, 0.192, 2.4e-4, 4.0e-4
//   Prism5NearlyRoundSuper2003         3.9e-4, 3.1e-3, 3.1e-4, 4.4e-4; 9.0e-4, 1.8e-3
//                                      main 1.0e-3, 0.0327, 3.1e-4, 4.4e-4
//   Bipyramid4LongBy8Dimple1e4HugeFar  2.0e-5, 2.8e-3, 5.6e-5, 1.1e-3; 4.4e-5, 1.1e-3
//                                      main 0.0321, 1.56, 1.0e-4, 1.2e-3
// Main made all of them off the sheet; the last three part as much as on main.
const Case kFaults[] = {
    {"Prism5OvalRipple3e4HugeFar", prismOn(5, 0.5, tolvane_test::swollen("oval rippled 3e-4", kOval, 3e-4, true)),
     Place::HugeFar},
    {"Prism6OvalSuper2002Uneven", prismOn(6, 0.5, tolvane_test::superellipsoid("super 2.002", kOval, 2.002)),
     Place::Unit, kUnevenSpeed},
    {"Prism5NearlyRoundSuper2003", prismOn(5, 0.5, tolvane_test::superellipsoid("super 2.003", kNearlyRound, 2.003))},
    {"Bipyramid4LongBy8Dimple1e4HugeFar",
     netOn(tolvane_test::bipyramid(4), tolvane_test::swollen("1:1:8 dimpled 1e-4", kLongBy8, 1e-4, false)),
     Place::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(Faults, MultiPatchHunt93, testing::ValuesIn(kFaults), tolvane_test::caseName<Case>);

} // namespace
