// Runs of curves in line read as one curve round faces of more than 40 sides. Runs whose links'
// own parameters run at speeds that jump at their joints: arcs of a circle cut into 2 to 50 exact
// rational arcs, each given with its weights so that its speed at its end is 1e-3 to 1e3 times its
// speed at its start (the same arc, reparametrised), some raised in degree, some reversed, and
// straight runs of lines whose own domains jump by 1e3 from one to the next; joined, a run must be
// its links end to end: one curve whose every knot span between links keeps a share of its domain
// that its parameter can reach (past 1e-9 of it), passing through every inner node at its breaks in
// order, and lying on the circle (or the line) between them. Then whole surfaces on a sphere, a
// cylinder and a saddle: quads and 2 × 2 grids with every side drawn as 12 to 30 curves at uneven
// speeds, against the sheet's closed form and the same grid drawn whole; a big face beside a small
// one sharing a chain; chains kinked by 5e-4 to 2e-3 rad at one node; sides turning either side of
// a quarter turn; and circles drawn as 50 and 60 arcs, against the disc they bound. At 1e-4, 1 and
// 1e5, far out, either way round.

#include "curves/bspline_curve.h"
#include "curves/nurbs_curve.h"
#include "foundation/spline_core.h"
#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/homogeneous_nurbs.h"
#include "multipatch/hunt_made.h"
#include "multipatch/runs_in_line.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt38.h"
#include "support/hard_hunt49.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

namespace spline = orn::foundation::spline;
namespace ts = tolvane::test_support;
using tolvane_test::GridPlace;
using tolvane::g2_system::CurveMap;
using tolvane::g2_system::CurveNetwork;

// Where a run is drawn: its size and how far out from the origin, in sizes.
struct Place {
    double size;
    double out;
};

constexpr Place kUnit{1.0, 0.0};
constexpr Place kTiny{1e-4, 0.0};
constexpr Place kHugeFar{1e5, 1e3};
constexpr Place kTinyFar{1e-4, 1e3};

const Eigen::Vector3d kOutward = Eigen::Vector3d(0.3, -0.8, 0.5).normalized();

struct SpeedJumpCase {
    const char* name;
    int links;
    double turn;          // the arc's angle (rad); 0 for a straight run
    double end_to_start;  // each link's speed at its end over its speed at its start
    bool alternate;       // every other link the other way: its end speed over its start's inverted
    Place place = kUnit;
    bool mixed = false;    // every third link raised by one degree, every fifth by three
    bool reversed = false; // every other link drawn from its far node
};

void PrintTo(const SpeedJumpCase& c, std::ostream* out) { *out << c.name; }

struct DrawnRun {
    CurveNetwork network;
    CurveMap curves;
    std::vector<Eigen::Vector3d> nodes;
    Eigen::Vector3d centre;
    double radius = 0.0;
};

Eigen::Vector3d onTheArc(const DrawnRun& run, double angle)
{
    return run.centre + run.radius * Eigen::Vector3d(std::cos(angle), std::sin(angle), 0.0);
}

// Link k of the case's run as a homogeneous spline from node k to k + 1: an exact circular arc
// with weights (1, w √s, s) (the same arc whatever s, its end speed 1 / s times its start's), or
// a line whose domain is 1e3^±1 long.
spline::HCurve link(const SpeedJumpCase& c, const DrawnRun& run, int k, double from, double to)
{
    spline::HCurve h;
    const double s = c.alternate && k % 2 == 1 ? c.end_to_start : 1.0 / c.end_to_start;
    if (c.turn == 0.0) {
        const double length = k % 2 == 0 ? 1e-3 : 1e3;
        h.degree = 1;
        h.knots = {0.0, 0.0, length, length};
        const Eigen::Vector3d a = run.nodes[static_cast<std::size_t>(k)], b = run.nodes[static_cast<std::size_t>(k) + 1];
        h.points = {spline::HPoint(a.x(), a.y(), a.z(), 1.0), spline::HPoint(b.x(), b.y(), b.z(), 1.0)};
        return h;
    }
    const double half = (to - from) / 2;
    const Eigen::Vector3d a = onTheArc(run, from), b = onTheArc(run, to);
    const Eigen::Vector3d apex = run.centre + (onTheArc(run, from + half) - run.centre) / std::cos(half);
    const double w1 = std::cos(half) * std::sqrt(s);
    h.degree = 2;
    h.knots = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    h.points = {spline::HPoint(a.x(), a.y(), a.z(), 1.0), spline::HPoint(w1 * apex.x(), w1 * apex.y(), w1 * apex.z(), w1),
                spline::HPoint(s * b.x(), s * b.y(), s * b.z(), s)};
    return h;
}

DrawnRun drawnRun(const SpeedJumpCase& c)
{
    DrawnRun run;
    run.radius = c.place.size;
    run.centre = c.place.out * c.place.size * kOutward;
    for (int k = 0; k <= c.links; ++k) {
        const double angle = c.turn * k / c.links;
        run.nodes.push_back(c.turn == 0.0 ? Eigen::Vector3d(run.centre + c.place.size * Eigen::Vector3d(k, 0.0, 0.0) / c.links)
                                          : onTheArc(run, angle));
        tolvane::g2_system::CurveNetworkNode node;
        node.id = k;
        node.position = run.nodes.back();
        run.network.add_node(node);
    }
    for (int k = 0; k < c.links; ++k) {
        spline::HCurve h = link(c, run, k, c.turn * k / c.links, c.turn * (k + 1) / c.links);
        if (c.mixed && k % 3 == 1)
            h = spline::elevateDegree(h, 1);
        if (c.mixed && k % 5 == 2)
            h = spline::elevateDegree(h, 3);
        const bool back = c.reversed && k % 2 == 1;
        if (back)
            h = spline::reverseCurve(h);
        run.network.add_curve(100 + k, back ? k + 1 : k, back ? k : k + 1);
        run.curves[100 + k] = tolvane_test::nurbsOf(h);
    }
    return run;
}

// How far `p` stands off the run's circle, or its line.
double offTheRun(const SpeedJumpCase& c, const DrawnRun& run, const Eigen::Vector3d& p)
{
    if (c.turn == 0.0) {
        const Eigen::Vector3d d = p - run.centre;
        return std::hypot(d.y(), d.z());
    }
    const Eigen::Vector3d d = p - run.centre;
    return std::hypot(std::hypot(d.x(), d.y()) - run.radius, d.z());
}

void expectJoinedEndToEnd(const SpeedJumpCase& c)
{
    DrawnRun run = drawnRun(c);
    const CurveNetwork read = tolvane::g2_system::joined_runs_in_line(run.network, run.curves);
    ASSERT_EQ(read.curve_count(), 1u) << "a run in line within a quarter turn left in links";
    ASSERT_EQ(run.curves.size(), 1u);
    const auto [start, end] = read.get_curve_endpoints(100);
    ASSERT_EQ(start, 0);
    ASSERT_EQ(end, c.links);
    const auto* joined = dynamic_cast<const orn::geometry::SplineCurve*>(run.curves.at(100).get());
    ASSERT_NE(joined, nullptr);
    const spline::HCurve h = spline::clampedCurve(joined->toHomogeneous());
    // The breaks between links: the knots inside the domain, each kept the degree's times.
    std::vector<double> breaks{h.knots.front()};
    for (const double knot : h.knots)
        if (knot > breaks.back() && knot <= h.knots.back())
            breaks.push_back(knot);
    const double domain = h.knots.back() - h.knots.front();
    double least_share = 1.0;
    for (std::size_t k = 1; k < breaks.size(); ++k)
        least_share = std::min(least_share, (breaks[k] - breaks[k - 1]) / domain);
    const double rounding = 1e-12 * (c.place.out + 1.0) * c.place.size;
    double node_miss = 0.0, off = 0.0;
    if (breaks.size() == static_cast<std::size_t>(c.links) + 1) {
        for (int k = 0; k <= c.links; ++k) {
            const double at = breaks[static_cast<std::size_t>(k)];
            node_miss = std::max(node_miss, (spline::hcurvePoint(h, at) - run.nodes[static_cast<std::size_t>(k)]).norm());
            if (k < c.links)
                for (int i = 1; i < 64; ++i) {
                    const double t = at + (breaks[static_cast<std::size_t>(k) + 1] - at) * i / 64;
                    off = std::max(off, offTheRun(c, run, spline::hcurvePoint(h, t)));
                }
        }
    }
    std::printf("%zu breaks for %d links, least share %.3g, node miss %.3g, off %.3g of %.3g\n", breaks.size() - 1,
                c.links, least_share, node_miss / c.place.size, off / c.place.size, c.place.size);
    EXPECT_EQ(breaks.size(), static_cast<std::size_t>(c.links) + 1) << "links lost from the joined curve's knots";
    EXPECT_GT(least_share, 1e-9) << "a link's span too small a share of the domain for its parameter to reach";
    EXPECT_LE(node_miss, rounding + 1e-9 * c.place.size) << "the joined curve misses an inner node at its break";
    EXPECT_LE(off, rounding + 1e-9 * c.place.size) << "the joined curve leaves the run between its nodes";
}

class MultiPatchHunt159SpeedJumps : public testing::TestWithParam<SpeedJumpCase> {};

TEST_P(MultiPatchHunt159SpeedJumps, IsJoinedAsItsLinksEndToEnd) { expectJoinedEndToEnd(GetParam()); }

// Generated runs of 2 to 60 arcs whose every link ends 2 to 1e4 times faster than it starts (or,
// now and then, every other link the other way), at every place, raised in degree and reversed at
// random: joined end to end however far their speeds and weights compound along the run.
TEST(MultiPatchHunt159SpeedJumpsGenerated, AreJoinedAsTheirLinksEndToEnd)
{
    constexpr Place kPlaces[] = {kUnit, kTiny, kHugeFar, kTinyFar};
    ts::HardInputRandom random(1590300);
    for (int draw = 0; draw < 40; ++draw) {
        SpeedJumpCase c{"generated", random.integer(2, 60), random.uniform(0.3, 1.5), random.logUniform(2.0, 1e4),
                        random.chance(0.3)};
        c.place = kPlaces[random.integer(0, 3)];
        c.mixed = random.chance(0.5);
        c.reversed = random.chance(0.5);
        SCOPED_TRACE(testing::Message() << "draw " << draw << ": " << c.links << " links over " << c.turn
                                        << " rad, speeds " << c.end_to_start << (c.alternate ? " alternating" : "")
                                        << ", size " << c.place.size << (c.mixed ? ", mixed" : "")
                                        << (c.reversed ? ", reversed" : ""));
        expectJoinedEndToEnd(c);
    }
}

// A line running on into a conic whose weights, 1e-100 at its ends and 1e100 between, are all a
// curve may take: matched to the line's at their joint, its middle weight would reach 1e200, so
// the run stays in its links rather than be refused as an invalid curve.
TEST(MultiPatchHunt159SpeedJumpsGenerated, ARunWhoseWeightsCannotBeMatchedStaysInItsLinks)
{
    const std::vector<Eigen::Vector3d> at{{-1.0, 0.0, 0.0}, {0.0, 0.0, 0.0}, {2.0, 0.5, 0.0}};
    CurveNetwork network;
    for (int k = 0; k < 3; ++k) {
        tolvane::g2_system::CurveNetworkNode node;
        node.id = k;
        node.position = at[static_cast<std::size_t>(k)];
        network.add_node(node);
    }
    const auto weighted = [](const Eigen::Vector3d& p, double w) { return spline::HPoint(w * p.x(), w * p.y(), w * p.z(), w); };
    spline::HCurve line{1, {0.0, 0.0, 1.0, 1.0}, {weighted(at[0], 1.0), weighted(at[1], 1.0)}};
    spline::HCurve conic{2,
                         {0.0, 0.0, 0.0, 1.0, 1.0, 1.0},
                         {weighted(at[1], 1e-100), weighted({1.0, 0.0, 0.0}, 1e100), weighted(at[2], 1e-100)}};
    network.add_curve(100, 0, 1);
    network.add_curve(101, 1, 2);
    CurveMap curves{{100, tolvane_test::nurbsOf(line)}, {101, tolvane_test::nurbsOf(conic)}};
    const CurveNetwork read = tolvane::g2_system::joined_runs_in_line(network, curves);
    EXPECT_EQ(read.curve_count(), 2u);
    EXPECT_EQ(curves.size(), 2u);
}

// Speeds that run on, or jump at the joints without compounding along the run.
const SpeedJumpCase kRunOn[] = {
    {"Arc50EvenSpeeds", 50, 1.2, 1.0, false},
    {"Arc50Alternating1e3", 50, 1.2, 1e3, true},
    {"Arc50Alternating1e3MixedReversedTinyFar", 50, 1.2, 1e3, true, kTinyFar, true, true},
    {"Arc20Alternating1e3HugeFar", 20, 0.8, 1e3, true, kHugeFar},
    {"Line40Domains1e3", 40, 0.0, 1.0, false},
    {"Line40Domains1e3ReversedTiny", 40, 0.0, 1.0, false, kTiny, false, true},
};
INSTANTIATE_TEST_SUITE_P(RunOn, MultiPatchHunt159SpeedJumps, testing::ValuesIn(kRunOn),
                         tolvane_test::caseName<SpeedJumpCase>);

// Every link ending 10 or 1e3 times faster than it starts, over few links: the spans shrink by
// that along the run (to 9e-5 of the domain over five), still within reach.
const SpeedJumpCase kCompounding[] = {
    {"Arc2Speeds1e3", 2, 1.2, 1e3, false},
    {"Arc5Speeds10", 5, 1.2, 10.0, false},
};
INSTANTIATE_TEST_SUITE_P(Compounding, MultiPatchHunt159SpeedJumps, testing::ValuesIn(kCompounding),
                         tolvane_test::caseName<SpeedJumpCase>);

// Every link ending 10 or 1e3 times faster than it starts, over 12 to 50 links. Joined with each
// link's span carrying its speed on across the joint, the spans shrank by that a link, to 1e-33 of
// the first over 12 links and 1e-147 over 50, past the rounding of the knots, and the weights
// matched at each joint to 1e-150, past the 1e-100 a weight may take: the run was refused as
// "Invalid NURBS curve parameters". Each link's end weights evened first, each span keeps 6e-3 of
// the domain or more (1 / 50 but where links raised in degree speed up under the evening) and the
// run keeps within 4e-13 of its size.
const SpeedJumpCase kCompoundingPastRounding[] = {
    {"Arc50Speeds10", 50, 1.2, 10.0, false},
    {"Arc50Speeds1e3", 50, 1.2, 1e3, false},
    {"Arc30Speeds1e3MixedHugeFar", 30, 1.2, 1e3, false, kHugeFar, true},
    {"Arc12Speeds1e3ReversedTiny", 12, 0.9, 1e3, false, kTiny, false, true},
};
INSTANTIATE_TEST_SUITE_P(CompoundingPastRounding, MultiPatchHunt159SpeedJumps,
                         testing::ValuesIn(kCompoundingPastRounding), tolvane_test::caseName<SpeedJumpCase>);

// ---- Whole surfaces: every side of a quad or a 2 × 2 grid drawn as 12 to 30 curves in line on a
// sheet, each curve given at a speed running 3 to 10 times faster at one end than at the other
// (the way chosen at random), so that along a side the jumps compound; and the same grid drawn
// whole so, as a second truth.

struct DrawnSpeedCase {
    const char* name;
    std::function<ts::CarriedSurface()> sheet;
    ts::QuadGrid grid;
    int curves;  // along each side
    std::uint64_t seed;
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
    bool uneven_spans = false;
};

void PrintTo(const DrawnSpeedCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt159DrawnSpeeds : public tolvane_test::RegistryTest, public testing::WithParamInterface<DrawnSpeedCase> {};

// The sheet passes through every curve and the grid drawn whole is made on it: the split drawing
// must be made on it too, within 1e-3 of the size and 2e-2 rad over every cell.
TEST_P(MultiPatchHunt159DrawnSpeeds, IsMadeAsWhole)
{
    const DrawnSpeedCase& c = GetParam();
    ts::HardInputRandom random(c.seed);
    std::vector<double> at;
    for (int k = 1; k < c.curves; ++k)
        at.push_back(random.uniform(0.002, 0.998));
    std::sort(at.begin(), at.end());
    const ts::HuntPlacement placed = tolvane_test::gridPlacement(c.place, c.seed, {0.5, -0.6, 0.7});
    const auto drawn = [&](const ts::GridFaces& faces) {
        return ts::carriedFaces(c.sheet(), faces.nodes, faces.faces, placed, {}, faces.period);
    };
    const ts::GridFaces whole = ts::gridFaces({c.grid});
    const ts::HuntNetwork whole_network = drawn(whole), split_network = drawn(tolvane_test::splitSides(whole, at));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    drawing.uneven_speed = true;
    drawing.uneven_spans = c.uneven_spans;
    const auto make = [&](const ts::HuntNetwork& network) {
        const tolvane_test::HuntMade m =
            tolvane_test::makeHuntSurface(network, c.seed + 1, 8, drawing, ts::SeamDifferences::Extrapolated);
        tolvane_test::printHuntSurface(network, m, true);
        return m;
    };
    const tolvane_test::HuntMade w = make(whole_network);
    const tolvane_test::HuntMade m = make(split_network);
    ASSERT_EQ(w.made.code, 0) << "the grid drawn whole refused: " << w.made.reason;
    tolvane_test::expectOnTheSurface(whole_network, w, 1e-3, 2e-2);
    ASSERT_EQ(m.made.code, 0) << "refused, though the sheet passes through every curve: " << m.made.reason;
    tolvane_test::expectOnTheSurface(split_network, m, 1e-3, 2e-2);
}

ts::CarriedSurface sphere() { return ts::spheroid(1.0); }
const ts::QuadGrid kSphereQuad = tolvane_test::centredGrid({0.0, 0.0}, {0.6, 0.6}, 1, 1);
const ts::QuadGrid kCylinderQuad = tolvane_test::centredGrid({0.0, 0.0}, {0.8, 0.6}, 1, 1);
const ts::QuadGrid kSaddleGrid = tolvane_test::centredGrid({0.0, 0.0}, {0.4, 0.4}, 2, 2);

// Made within 8.2e-8 of the size and 4.8e-6 rad of the sphere (whole, 8.5e-11 and 2.1e-8).
const DrawnSpeedCase kDrawnSpeeds[] = {
    {"SphereQuad12", sphere, kSphereQuad, 12, 1590001},
    {"SphereQuad20", sphere, kSphereQuad, 20, 1590002},
};
INSTANTIATE_TEST_SUITE_P(DrawnSpeeds, MultiPatchHunt159DrawnSpeeds, testing::ValuesIn(kDrawnSpeeds),
                         tolvane_test::caseName<DrawnSpeedCase>);

// Refused when the joined sides' spans and weights compounded along the run (see
// CompoundingPastRounding) as "Invalid NURBS curve parameters", or the cylinder's quad far out as
// folding in 3 of 144 cells, though each grid drawn whole is made within 6.1e-11 of the size and
// 2.2e-8 rad. Now made within 9e-13 of the size and 2.2e-8 rad.
const DrawnSpeedCase kCompoundingDrawnSpeeds[] = {
    {"SphereQuad30TinyFar", sphere, kSphereQuad, 30, 1590003, GridPlace::TinyFar},
    {"CylinderQuad20HugeFarOtherWay", ts::unitCylinder, kCylinderQuad, 20, 1590004, GridPlace::HugeFar, true},
    {"CylinderQuad15UnevenSpans", ts::unitCylinder, kCylinderQuad, 15, 1590005, GridPlace::Unit, false, true},
    {"SaddleGrid2x2In12", tolvane_test::hyperbolicParaboloid, kSaddleGrid, 12, 1590006},
    {"SaddleGrid2x2In20TinyOtherWay", tolvane_test::hyperbolicParaboloid, kSaddleGrid, 20, 1590007, GridPlace::Tiny, true},
};
INSTANTIATE_TEST_SUITE_P(CompoundingDrawnSpeeds, MultiPatchHunt159DrawnSpeeds, testing::ValuesIn(kCompoundingDrawnSpeeds),
                         tolvane_test::caseName<DrawnSpeedCase>);

// ---- A big face beside a small one, and chains kinked at one node. Two quads side by side: the
// first's every side drawn as `curves` in line (a face of 4 × `curves` sides, past 40), the
// second's own sides whole, so that it has 3 + `curves` sides; or a lone quad split all round whose
// bottom side's middle node is moved off the side's line so that the chain turns there by about
// `kink` rad. The sheet passes through every curve either way: made on it within 1e-3 of the size
// and 2e-2 rad over every cell, the seam between the faces closed.

struct SeamCase {
    const char* name;
    std::function<ts::CarriedSurface()> sheet;
    ts::QuadGrid grid;  // one quad, or two side by side
    int curves;
    double kink = 0.0;  // rad, where the first face is lone
    GridPlace place = GridPlace::Unit;
    bool other_way = false;
};

void PrintTo(const SeamCase& c, std::ostream* out) { *out << c.name; }

// The grid split as splitSides does, but for the nodes on the sides of faces past the first: those
// only where the first face has them too.
ts::GridFaces firstFaceSplit(const ts::GridFaces& whole, const std::vector<double>& at)
{
    ts::GridFaces split = tolvane_test::splitSides(whole, at);
    const std::vector<int> first = split.faces.front();
    const int corners = static_cast<int>(whole.nodes.size());
    for (std::vector<int>& face : split.faces)
        face.erase(std::remove_if(face.begin(), face.end(),
                                  [&](int node) {
                                      return node >= corners && std::find(first.begin(), first.end(), node) == first.end();
                                  }),
                   face.end());
    return split;
}

// The angle (rad) by which the chain through the curves meeting at `at` turns there.
double turnAt(const ts::HuntNetwork& network, const Eigen::Vector3d& at)
{
    constexpr double kStep = 1e-6;
    std::vector<Eigen::Vector3d> leaving;
    for (const ts::HuntCurve& curve : network.curves) {
        if ((curve.at(0.0) - at).norm() < 1e-9)
            leaving.push_back((curve.at(kStep) - curve.at(0.0)).normalized());
        if ((curve.at(1.0) - at).norm() < 1e-9)
            leaving.push_back((curve.at(1.0 - kStep) - curve.at(1.0)).normalized());
    }
    if (leaving.size() != 2)
        return std::numeric_limits<double>::quiet_NaN();
    return std::atan2(leaving[0].cross(leaving[1]).norm(), -leaving[0].dot(leaving[1]));
}

class MultiPatchHunt159Seams : public tolvane_test::RegistryTest, public testing::WithParamInterface<SeamCase> {};

TEST_P(MultiPatchHunt159Seams, IsMadeOnTheSheet)
{
    const SeamCase& c = GetParam();
    ts::HardInputRandom random(1590100 + static_cast<std::uint64_t>(c.curves));
    std::vector<double> at;
    for (int k = 1; k < c.curves; ++k)
        at.push_back(random.uniform(0.05, 0.95));
    std::sort(at.begin(), at.end());
    const ts::GridFaces whole = ts::gridFaces({c.grid});
    ts::GridFaces split = firstFaceSplit(whole, at);
    // The bottom side's middle node, its parameters moved across the side so that the chain turns by
    // `kink` there: by h (1 / a + 1 / b) for links a and b along it.
    const std::size_t middle = static_cast<std::size_t>(c.curves) / 2;
    const std::size_t moved = whole.nodes.size() + middle - 1;
    if (c.kink > 0.0) {
        const double width = c.grid.step.x();
        const double a = width * (at[middle - 1] - at[middle - 2]), b = width * (at[middle] - at[middle - 1]);
        split.nodes[moved].y() += c.kink / (1 / a + 1 / b);
    }
    const ts::HuntPlacement placed = tolvane_test::gridPlacement(c.place, 1590100, {0.5, -0.6, 0.7});
    const ts::HuntNetwork network = ts::carriedFaces(c.sheet(), split.nodes, split.faces, placed, {}, split.period);
    if (c.kink > 0.0)
        std::printf("the chain turns by %.4g at its moved node\n", turnAt(network, c.sheet().point(split.nodes[moved])));
    SCOPED_TRACE(network.name.substr(0, 300));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, 1590101, 8, drawing, ts::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    ASSERT_EQ(m.made.code, 0) << "refused, though the sheet passes through every curve: " << m.made.reason;
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 2e-2);
}

const ts::QuadGrid kSphereTwo = tolvane_test::centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 1);
const ts::QuadGrid kSaddleTwo = tolvane_test::centredGrid({0.0, 0.0}, {0.4, 0.4}, 2, 1);

// Made within 2e-10 of the size and 7e-8 rad of the sheet, the seams closed to 1.9e-13; the chains
// kinked past 1e-3 rad (1.15e-3 and 2.09e-3 measured) within 1.54e-4 and 2.5e-3 rad, as faces of
// five sides whose runs either side of the kink are joined.
const SeamCase kSeams[] = {
    {"SphereBigBesideSmall12", sphere, kSphereTwo, 12},
    {"SphereBigBesideSmall20HugeFar", sphere, kSphereTwo, 20, 0.0, GridPlace::HugeFar},
    {"SaddleBigBesideSmall15TinyOtherWay", tolvane_test::hyperbolicParaboloid, kSaddleTwo, 15, 0.0, GridPlace::Tiny, true},
    {"SphereQuad12Kink0p5Milli", sphere, kSphereQuad, 12, 5e-4},
    {"SphereQuad12Kink0p9Milli", sphere, kSphereQuad, 12, 9e-4},
    {"SphereQuad12Kink1p1Milli", sphere, kSphereQuad, 12, 1.1e-3},
    {"SphereQuad12Kink2MilliTinyFar", sphere, kSphereQuad, 12, 2e-3, GridPlace::TinyFar},
    {"SaddleQuad16Kink0p9MilliOtherWay", tolvane_test::hyperbolicParaboloid, kSaddleTwo, 16, 9e-4, GridPlace::Unit, true},
    // Round the cylinder, sides turning either side of the quarter turn past which a run stays in
    // its links.
    {"CylinderQuad12Turning1p4", ts::unitCylinder, tolvane_test::centredGrid({0.0, 0.0}, {1.4, 0.6}, 1, 1), 12},
    {"CylinderQuad12Turning1p8HugeFar", ts::unitCylinder, tolvane_test::centredGrid({0.0, 0.0}, {1.8, 0.6}, 1, 1), 12, 0.0,
     GridPlace::HugeFar},
};
INSTANTIATE_TEST_SUITE_P(Seams, MultiPatchHunt159Seams, testing::ValuesIn(kSeams), tolvane_test::caseName<SeamCase>);

// ---- Circles drawn as arcs: the circle at `polar` rad from the unit sphere's pole drawn as `arcs`
// exact arcs of it meeting in line at every node. The loop closes on itself and runs in line
// through every node, so it stays in its links, and the face of `arcs` sides is cut between
// corners. Nothing but the one flat circle is drawn, so the flat disc it bounds is the surface
// asked (the sphere's cap is one of many through it): made on the disc within 1e-3 of the size and
// 2e-2 rad over every cell.

struct CircleCase {
    const char* name;
    int arcs;
    double polar;
    double scale = 1.0;
    Eigen::Vector3d origin = Eigen::Vector3d::Zero();
    bool uneven_speed = false;
    bool other_way = false;
};

void PrintTo(const CircleCase& c, std::ostream* out) { *out << c.name; }

class MultiPatchHunt159Discs : public tolvane_test::RegistryTest, public testing::WithParamInterface<CircleCase> {};

TEST_P(MultiPatchHunt159Discs, IsMadeOnTheDisc)
{
    const CircleCase& c = GetParam();
    ts::HuntNetwork network;
    network.name = c.name;
    network.faces = 1;
    network.scale = c.scale;
    network.origin = c.origin;
    const Eigen::Vector3d centre(0.0, 0.0, std::cos(c.polar));
    network.off_surface = [height = centre.z()](const Eigen::Vector3d& p) { return std::abs(p.z() - height); };
    network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    network.outside = [radius = std::sin(c.polar)](const Eigen::Vector3d& p) {
        return std::max(0.0, std::hypot(p.x(), p.y()) - radius);
    };
    const auto around = [&](int k) {
        const double a = 2 * std::numbers::pi * k / c.arcs;
        return Eigen::Vector3d(centre + std::sin(c.polar) * Eigen::Vector3d(std::cos(a), std::sin(a), 0.0));
    };
    for (int k = 0; k < c.arcs; ++k)
        network.curves.push_back(ts::huntArc(centre, around(k), around(k + 1), k + 1, (k + 1) % c.arcs + 1));
    ts::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    drawing.uneven_speed = c.uneven_speed;
    const tolvane_test::HuntMade m =
        tolvane_test::makeHuntSurface(network, 1590200, 8, drawing, ts::SeamDifferences::Extrapolated);
    tolvane_test::printHuntSurface(network, m, true);
    ASSERT_EQ(m.made.code, 0) << "refused, though the disc passes through every curve: " << m.made.reason;
    tolvane_test::expectOnTheSurface(network, m, 1e-3, 2e-2 + 1e3 * tolvane_test::rounding(network));
}

// Made within 5.4e-12 of the size, the normal the disc's.
const CircleCase kCircles[] = {
    {"Circle50Arcs", 50, 0.5},
    {"Circle50ArcsUnevenSpeed", 50, 0.5, 1.0, Eigen::Vector3d::Zero(), true},
    {"Circle60ArcsWideHugeFarOtherWay", 60, 1.0, 1e5, Eigen::Vector3d(5e7, -6e7, 7e7), false, true},
    {"Circle50ArcsTiny", 50, 0.8, 1e-4},
};
INSTANTIATE_TEST_SUITE_P(Circles, MultiPatchHunt159Discs, testing::ValuesIn(kCircles), tolvane_test::caseName<CircleCase>);

} // namespace
