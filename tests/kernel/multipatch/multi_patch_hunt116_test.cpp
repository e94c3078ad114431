// Faces drawn as one with their boundary running close by itself, which the refusal of pinched
// faces reads: a square with a slot 1 : 500 to 1 : 2000 of its size cut deep into it, with a
// keyhole, with a comb of slots, a square ring cut nearly through (a C), a wedge whose tip nearly
// meets the side across (or a node of it), a thin strip bent once (an L) or twice (a hook, as a
// spiral's arm); on the plane, a saddle, a cylinder and a sphere, at 1e-4, 1 and 1e5 and far out;
// and the middle node of a 2 × 2 grid given as two nodes 1400 to 5000 tolerances apart with no
// curve between them, the curves at the gap drawn either way. Each made surface is judged over
// every cell against its sheet, its faces and the area drawn; each refusal by the figures it
// names, measured here from the curves drawn.

#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/hunt_made.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt41.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::CarriedSurface;
using ts::HuntCurve;
using ts::HuntNetwork;
using tolvane_test::GridPlace;

// The faces' plan: nodes of the sheet's parameters, faces by their nodes round them (the face on
// the left), and the rectangles of the parameters the faces cover, to weigh the area drawn.
struct Plan {
    std::vector<Eigen::Vector2d> nodes;
    std::vector<std::vector<int>> faces;
    std::vector<Eigen::Vector4d> cells; // u0, v0, u1, v1
};

// The network's span across [-1, 1]² of the plan, which the ratios of the cases are of.
const double kSpan = 2.0 * std::sqrt(2.0);

// The square [-1, 1]² with `slots` slots `ratio` of kSpan wide cut from its top side `depth` deep,
// spread evenly along it; with a square hole of half-width `hole` at the foot of a lone slot (a
// keyhole).
Plan slotted(double ratio, int slots, double depth, double hole = 0.0)
{
    const double w = ratio * kSpan;
    const double foot = 1.0 - depth;
    Plan plan;
    plan.nodes = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}};
    double from = 1.0;
    for (int k = slots - 1; k >= 0; --k) {
        const double mid = -1.0 + 2.0 * (k + 1) / (slots + 1);
        plan.nodes.push_back({mid + w / 2, 1.0});
        if (hole > 0.0) {
            plan.nodes.push_back({mid + w / 2, foot + hole});
            plan.nodes.push_back({mid + hole, foot + hole});
            plan.nodes.push_back({mid + hole, foot - hole});
            plan.nodes.push_back({mid - hole, foot - hole});
            plan.nodes.push_back({mid - hole, foot + hole});
            plan.nodes.push_back({mid - w / 2, foot + hole});
        } else {
            plan.nodes.push_back({mid + w / 2, foot});
            plan.nodes.push_back({mid - w / 2, foot});
        }
        plan.nodes.push_back({mid - w / 2, 1.0});
        plan.cells.push_back({mid + w / 2, foot + hole, from, 1.0});
        from = mid - w / 2;
    }
    plan.nodes.push_back({-1.0, 1.0});
    plan.cells.push_back({-1.0, foot + hole, from, 1.0});
    if (hole > 0.0) {
        plan.cells.push_back({-1.0, foot - hole, -hole, foot + hole});
        plan.cells.push_back({hole, foot - hole, 1.0, foot + hole});
    }
    plan.cells.push_back({-1.0, -1.0, 1.0, foot - hole});
    plan.faces.push_back({});
    for (int k = 0; k < static_cast<int>(plan.nodes.size()); ++k)
        plan.faces.back().push_back(k);
    return plan;
}

Plan slot(double ratio) { return slotted(ratio, 1, 1.0); }
Plan comb(double ratio) { return slotted(ratio, 2, 1.4); }
Plan keyhole(double ratio) { return slotted(ratio, 1, 1.2, 0.3); }

// The square ring between [-1, 1]² and [-0.5, 0.5]², cut through on the right by a slot `ratio`
// of kSpan wide: one face, its two ends facing each other across the cut.
Plan nearlyClosedRing(double ratio)
{
    const double h = ratio * kSpan / 2;
    Plan plan;
    plan.nodes = {{1.0, h},    {1.0, 1.0},   {-1.0, 1.0}, {-1.0, -1.0}, {1.0, -1.0}, {1.0, -h},
                  {0.5, -h},   {0.5, -0.5},  {-0.5, -0.5}, {-0.5, 0.5}, {0.5, 0.5},  {0.5, h}};
    plan.faces = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}};
    plan.cells = {{-1.0, 0.5, 1.0, 1.0},   {-1.0, -1.0, 1.0, -0.5}, {-1.0, -0.5, -0.5, 0.5},
                  {0.5, h, 1.0, 0.5},      {0.5, -0.5, 1.0, -h}};
    return plan;
}

// The square with a wedge cut from its top side, 0.4 wide there, whose tip stands `ratio` of kSpan
// from the bottom side (from a node of it, where `node_below`): two lobes joined by a neck that
// wide.
Plan wedge(double ratio, bool node_below = false)
{
    const double g = ratio * kSpan;
    Plan plan;
    plan.nodes = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, 1.0}, {0.2, 1.0}, {0.0, -1.0 + g}, {-0.2, 1.0}, {-1.0, 1.0}};
    plan.faces = {{0, 1, 2, 3, 4, 5, 6}};
    if (node_below) {
        plan.nodes.push_back({0.0, -1.0});
        plan.faces = {{0, 7, 1, 2, 3, 4, 5, 6}};
    }
    // The square less the wedge, in strips whose sides stand where the wedge's do at their middles.
    plan.cells = {{-1.0, -1.0, 1.0, -1.0 + g}};
    constexpr int kStrips = 200;
    for (int k = 0; k < kStrips; ++k) {
        const double y0 = -1.0 + g + (2.0 - g) * k / kStrips, y1 = -1.0 + g + (2.0 - g) * (k + 1) / kStrips;
        const double half = 0.2 * ((y0 + y1) / 2 + 1.0 - g) / (2.0 - g);
        plan.cells.push_back({-1.0, y0, -half, y1});
        plan.cells.push_back({half, y0, 1.0, y1});
    }
    return plan;
}

// A strip `ratio` of kSpan wide along the bottom side of [-1, 1]² and up its left side (an L), and
// where `hooked` on along its top side too (an arm turning round twice, as a spiral's does).
Plan bentStrip(double ratio, bool hooked)
{
    const double t = ratio * kSpan;
    Plan plan;
    plan.nodes = {{-1.0, -1.0}, {1.0, -1.0}, {1.0, -1.0 + t}, {-1.0 + t, -1.0 + t}};
    plan.cells = {{-1.0, -1.0, 1.0, -1.0 + t}};
    if (hooked) {
        plan.nodes.insert(plan.nodes.end(), {{-1.0 + t, 1.0 - t}, {1.0, 1.0 - t}, {1.0, 1.0}});
        plan.cells.push_back({-1.0, -1.0 + t, -1.0 + t, 1.0 - t});
        plan.cells.push_back({-1.0, 1.0 - t, 1.0, 1.0});
    } else {
        plan.nodes.push_back({-1.0 + t, 1.0});
        plan.cells.push_back({-1.0, -1.0 + t, -1.0 + t, 1.0});
    }
    plan.nodes.push_back({-1.0, 1.0});
    plan.faces.push_back({});
    for (int k = 0; k < static_cast<int>(plan.nodes.size()); ++k)
        plan.faces.back().push_back(k);
    return plan;
}

// The middle node of a 2 × 2 grid over [-1, 1]² given as two, A (4) at the middle and B (9)
// `tolerances` of the position tolerance (1e-6 of the span) up and to the right, with no curve
// between them: the loop round the faces beside the gap (0, 1, B, 5, 8, 7, A, 3) is one face.
Plan splitGap(double tolerances)
{
    Plan plan;
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            plan.nodes.push_back({column - 1.0, row - 1.0});
    plan.nodes.push_back(plan.nodes[4] + tolerances * 1e-6 * kSpan * Eigen::Vector2d(1.0, 1.0).normalized());
    plan.faces = {{0, 1, 9, 5, 8, 7, 4, 3}, {1, 2, 5, 9}, {3, 4, 7, 6}};
    plan.cells = {{-1.0, -1.0, 1.0, 1.0}};
    return plan;
}

CarriedSurface plane()
{
    return tolvane_test::heightSurface(
        "z = 0", [](double, double) { return 0.0; }, [](double, double) { return Eigen::Vector2d(0.0, 0.0); });
}

CarriedSurface saddle()
{
    return tolvane_test::heightSurface(
        "z = 0.6 (x² − y²)", [](double x, double y) { return 0.6 * (x * x - y * y); },
        [](double x, double y) { return Eigen::Vector2d(1.2 * x, -1.2 * y); });
}

// Over (longitude, latitude): the plan's square reaches 57° either side of the equator.
CarriedSurface sphere() { return ts::ellipsoid(1.0, 1.0, 1.0); }

struct DrawnFace {
    const char* name;
    std::function<CarriedSurface()> sheet;
    std::function<Plan()> plan;
    GridPlace place = GridPlace::Unit;
    bool other_way_at_gap = false; // the curves ending at the two nodes of a split gap reversed
};

struct Drawn {
    CarriedSurface sheet;
    Plan plan;
    HuntNetwork network;
};

Drawn drawn(const DrawnFace& c)
{
    Drawn d{c.sheet(), c.plan(), {}};
    d.network = ts::carriedFaces(d.sheet, d.plan.nodes, d.plan.faces,
                                 tolvane_test::gridPlacement(c.place, 1160001, {0.4, -0.6, 0.7}));
    if (c.other_way_at_gap)
        for (HuntCurve& curve : d.network.curves)
            if (curve.start == 5 || curve.start == 10 || curve.end == 5 || curve.end == 10)
                curve = tolvane::test_support::reversed(curve);
    return d;
}

// The area the faces cover, the cells' on the sheet.
double drawnArea(const Drawn& d)
{
    ts::GridFaces cells;
    cells.cells = d.plan.cells;
    return ts::cellsArea(d.sheet, cells);
}

// Node `node` (numbered from 1) where the network stands, in its own units times its scale.
Eigen::Vector3d nodeAt(const Drawn& d, int node)
{
    return d.network.scale * d.sheet.point(d.plan.nodes.at(static_cast<std::size_t>(node - 1)));
}

// The widest span between two corners of the largest face round `node`.
double faceSize(const Drawn& d, int node)
{
    double size = 0.0;
    for (const std::vector<int>& face : d.plan.faces) {
        if (std::find(face.begin(), face.end(), node - 1) == face.end())
            continue;
        for (const int a : face)
            for (const int b : face)
                size = std::max(size, (nodeAt(d, a + 1) - nodeAt(d, b + 1)).norm());
    }
    return size;
}

// The nearest any curve not ending at `node` passes to it, sampled at 20001 points along each.
double nearestCurveNotAt(const Drawn& d, int node)
{
    const Eigen::Vector3d at = nodeAt(d, node) / d.network.scale;
    double nearest = std::numeric_limits<double>::infinity();
    for (const HuntCurve& curve : d.network.curves) {
        if (curve.start == node || curve.end == node)
            continue;
        for (int k = 0; k <= 20000; ++k)
            nearest = std::min(nearest, (curve.at(k / 20000.0) - at).norm());
    }
    return d.network.scale * nearest;
}

double figure(const std::smatch& named, int at) { return std::stod(named[at].str()); }

// A refusal of a pinch holds only where the figures it names are true: the gap between the two
// nodes within 1 % of ours, the neck (from the node to the nearest curve across, which the
// boundary passes) within 1 % of ours, and that under a thousandth of the face's size, as ours
// says.
void expectTrueRefusal(const Drawn& d, const std::string& reason)
{
    std::printf("refused: %s\n", reason.substr(0, 500).c_str());
    EXPECT_TRUE(ts::namesAFigure(reason)) << reason;
    std::smatch named;
    const std::regex nodes(R"(nodes (\d+) and (\d+) stand ([-+.e0-9]+) apart.*the boundary passing ([-+.e0-9]+) from)");
    const std::regex curve(R"(node (\d+), where it turns back, stands ([-+.e0-9]+) from curve)");
    double neck = 0.0;
    int node = 0;
    if (std::regex_search(reason, named, nodes)) {
        node = std::stoi(named[1].str());
        const double apart = (nodeAt(d, node) - nodeAt(d, std::stoi(named[2].str()))).norm();
        EXPECT_NEAR(figure(named, 3), apart, 0.01 * apart) << "the gap named is not the gap drawn: " << reason;
        neck = figure(named, 4);
    } else if (std::regex_search(reason, named, curve)) {
        node = std::stoi(named[1].str());
        neck = figure(named, 2);
    } else {
        return;
    }
    const double ours = nearestCurveNotAt(d, node);
    EXPECT_NEAR(neck, ours, 0.01 * ours) << "the neck named is not the neck drawn: " << reason;
    const double share = ours / faceSize(d, node);
    std::printf("neck %.6g (ours %.6g), %.4g of the face's size\n", neck, ours, share);
    EXPECT_LT(share, 1e-3) << "refused as pinched, with a neck of " << share << " of the face's size: " << reason;
}

// Made: its own faces and no other, covering the area drawn to 1 %, within 3e-3 of the size and
// 0.08 rad of the sheet's normal over every cell, no cell turned, seams closed; or, where
// `may_refuse`, refused naming true figures.
void expectMadeOrTrulyRefused(const DrawnFace& c, bool may_refuse)
{
    const Drawn d = drawn(c);
    SCOPED_TRACE(d.network.name.substr(0, 300));
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(d.network, 1160002, 10, {}, ts::SeamDifferences::Extrapolated, true, false,
                                      ts::MadeArea::Read);
    if (m.made.code != 0) {
        EXPECT_TRUE(may_refuse) << "refused, though the sheet passes through every curve: " << m.made.reason;
        expectTrueRefusal(d, m.made.reason);
        return;
    }
    tolvane_test::printHuntSurface(d.network, m, true);
    const double area = drawnArea(d);
    std::printf("area %.6g of %.6g\n", m.measure.area, area);
    EXPECT_NEAR(m.measure.area, area, 1e-2 * area) << "the patches cover another area than the drawn faces'";
    tolvane_test::expectOnTheSurface(d.network, m, 3e-3, 0.08 + 1e3 * tolvane_test::rounding(d.network));
}

class MultiPatchHunt116 : public tolvane_test::RegistryTest, public testing::WithParamInterface<DrawnFace> {};

TEST_P(MultiPatchHunt116, MadeOrTrulyRefused)
{
    expectMadeOrTrulyRefused(GetParam(), true);
}

const DrawnFace kDrawnFaces[] = {
    {"PlaneSlot500", plane, [] { return slot(1.0 / 500); }},
    {"PlaneSlot2000", plane, [] { return slot(1.0 / 2000); }},
    {"SaddleSlot500Huge", saddle, [] { return slot(1.0 / 500); }, GridPlace::Huge},
    {"SphereSlot2000TinyFar", sphere, [] { return slot(1.0 / 2000); }, GridPlace::TinyFar},
    {"SaddleComb2000", saddle, [] { return comb(1.0 / 2000); }},
    {"SphereKeyhole1500", sphere, [] { return keyhole(1.0 / 1500); }},
    {"SaddleRing2000Tiny", saddle, [] { return nearlyClosedRing(1.0 / 2000); }, GridPlace::Tiny},
    {"PlaneWedge500", plane, [] { return wedge(1.0 / 500); }},
    {"PlaneWedge2000", plane, [] { return wedge(1.0 / 2000); }},
    {"SphereWedge2000Huge", sphere, [] { return wedge(1.0 / 2000); }, GridPlace::Huge},
    {"SaddleWedge600TinyFar", saddle, [] { return wedge(1.0 / 600); }, GridPlace::TinyFar},
    {"PlaneWedgeAtNode2000", plane, [] { return wedge(1.0 / 2000, true); }},
    {"SaddleWedgeAtNode700Huge", saddle, [] { return wedge(1.0 / 700, true); }, GridPlace::Huge},
    {"PlaneStrip500", plane, [] { return bentStrip(1.0 / 500, false); }},
    {"PlaneStrip2000", plane, [] { return bentStrip(1.0 / 2000, false); }},
    {"PlaneHook700", plane, [] { return bentStrip(1.0 / 700, true); }},
    {"CylinderHook2000Huge", ts::unitCylinder, [] { return bentStrip(1.0 / 2000, true); }, GridPlace::Huge},
    {"PlaneGap2000OtherWay", plane, [] { return splitGap(2000.0); }, GridPlace::Unit, true},
    {"SaddleGap3000Huge", saddle, [] { return splitGap(3000.0); }, GridPlace::Huge},
    {"SaddleGap1400OtherWay", saddle, [] { return splitGap(1400.0); }, GridPlace::Unit, true},
    {"CylinderGap3000", ts::unitCylinder, [] { return splitGap(3000.0); }},
    {"CylinderWedge2000TinyFar", ts::unitCylinder, [] { return wedge(1.0 / 2000); }, GridPlace::TinyFar},
    {"CylinderWedge700Huge", ts::unitCylinder, [] { return wedge(1.0 / 700); }, GridPlace::Huge},
    {"CylinderComb1000", ts::unitCylinder, [] { return comb(1.0 / 1000); }},
    {"SphereRing1000Huge", sphere, [] { return nearlyClosedRing(1.0 / 1000); }, GridPlace::Huge},
    {"SaddleKeyhole2000Far", saddle, [] { return keyhole(1.0 / 2000); }, GridPlace::TinyFar},
};

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt116, testing::ValuesIn(kDrawnFaces),
                         tolvane_test::caseName<DrawnFace>);

// Not yet: refused, though the sheet passes through every curve. On the sphere, where the plane
// and the saddle are made: the split gaps (1400 and 5000 tolerances, the neck 1.5e-3 and 5e-3 of
// the face's size, over the pinch's bound) traced as one face of 8 sides are refused for the
// kernel's own cut across it, its patches' normal curvatures 0.057 and 0.040 apart against the
// seams' 0.02; the
// wedge 1 : 600 for a patch of the whole face that "wraps round more than a right angle from its
// mean normal", where the sheet's normal over the face stands at most 75° from its mean (73° at
// the corners), and its side 2 "turns within the surface by -0.841 rad". On the saddle, the hook
// 1 : 700 (made on the plane) for the kernel's own cut across it, 0.0642 apart against 0.02.
const DrawnFace kRefusedFaces[] = {
    {"SphereGap1400TinyFar", sphere, [] { return splitGap(1400.0); }, GridPlace::TinyFar},
    {"SphereGap5000OtherWay", sphere, [] { return splitGap(5000.0); }, GridPlace::Unit, true},
    {"SphereWedge600", sphere, [] { return wedge(1.0 / 600); }},
    {"SaddleHook700Tiny", saddle, [] { return bentStrip(1.0 / 700, true); }, GridPlace::Tiny},
};

class MultiPatchHunt116Refused : public MultiPatchHunt116 {};

TEST_P(MultiPatchHunt116Refused, DISABLED_Made)
{
    expectMadeOrTrulyRefused(GetParam(), false);
}

INSTANTIATE_TEST_SUITE_P(Sheets, MultiPatchHunt116Refused, testing::ValuesIn(kRefusedFaces),
                         tolvane_test::caseName<DrawnFace>);

} // namespace
