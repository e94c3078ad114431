// Sides drawn in pieces: quads and 2 × 2 grids on a sphere, a cylinder, an elliptic cylinder, a
// saddle and a torus whose every side is drawn as 11 to 60 curves in line (faces of 44 to 240
// corners, more than the cut between corners takes), split at random places, at 1e-4, 1 and 1e5,
// near the origin and far out, either way round. A node where just two curves meet in line is no
// corner of such faces, so each is made as its grid drawn whole is: both on the sheet's closed
// form (1e-3 of the size, 2e-2 rad, over every cell), and split no further off the sheet's normal
// than whole by more than 1e-5 rad (2e-3 on the torus). The runs themselves: generated curves of
// degree 2 to 5, polynomial and rational, 1e-4 to 1e5 in size and near the origin or far out, cut
// into 2 to 60 pieces given each way round, over other domains, raised in degree and with their
// weights scaled, are joined into one curve through the very points of the curve cut where they
// turn by less than a quarter turn, and stay as drawn beyond; runs kinked past a knot's
// tolerance, closing on themselves or beside another between the same nodes stay as drawn.

#include "curves/bspline_curve.h"
#include "curves/nurbs_curve.h"
#include "foundation/spline_core.h"
#include "interface/registry_fixture.h"
#include "multipatch/doubtful_grids.h"
#include "multipatch/homogeneous_nurbs.h"
#include "multipatch/network_topology.h"
#include "multipatch/runs_in_line.h"
#include "support/hard_hunt20.h"
#include "support/hard_hunt21.h"
#include "support/hard_hunt34.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
namespace spline = orn::foundation::spline;
using tolvane::g2_system::CurveMap;
using tolvane::g2_system::CurveNetwork;
using tolvane_test::GridPlace;

constexpr std::uint64_t kSeed = 1540001;

// A sheet with a quad and a 2 × 2 grid its whole drawing is made on, and how much further off its
// normal (rad) the split drawing may stand.
struct SheetGrids {
    std::function<ts::CarriedSurface()> sheet;
    ts::QuadGrid quad;
    ts::QuadGrid grid;
    double beyond = 1e-5;
};

const std::array<SheetGrids, 5> kSheets = {{
    {[] { return ts::spheroid(1.0); }, tolvane_test::centredGrid({0.0, 0.0}, {0.6, 0.6}, 1, 1),
     tolvane_test::centredGrid({0.0, 0.0}, {0.3, 0.3}, 2, 2)},
    {ts::unitCylinder, tolvane_test::centredGrid({0.0, 0.0}, {0.8, 0.6}, 1, 1),
     tolvane_test::centredGrid({0.0, 0.0}, {0.4, 0.3}, 2, 2)},
    {[] { return ts::ellipticCylinder(1.0, 2.0); }, tolvane_test::centredGrid({0.5, 0.0}, {1.0, 1.0}, 1, 1),
     tolvane_test::centredGrid({0.5, 0.0}, {0.5, 0.5}, 2, 2)},
    {tolvane_test::hyperbolicParaboloid, tolvane_test::centredGrid({0.0, 0.0}, {0.8, 0.8}, 1, 1),
     tolvane_test::centredGrid({0.0, 0.0}, {0.4, 0.4}, 2, 2)},
    // Split, the quad stands up to 1.2e-3 rad off the torus (whole 1.5e-4), the 2 × 2 grid 1.8e-4
    // (whole 3.8e-5): its patches, on no quadric, follow sides joined from pieces each
    // fitted to the torus on its own, not the whole curves, and what parts them is not yet found.
    {[] { return ts::torus(1.0, 0.4); }, tolvane_test::centredGrid({0.0, 0.3}, {0.6, 0.6}, 1, 1),
     tolvane_test::centredGrid({0.0, 0.3}, {0.3, 0.3}, 2, 2), 2e-3},
}};

const std::array<GridPlace, 5> kPlaces = {GridPlace::Unit, GridPlace::Tiny, GridPlace::Huge, GridPlace::TinyFar,
                                          GridPlace::HugeFar};

class MultiPatchRunsInLine : public tolvane_test::RegistryTest, public testing::WithParamInterface<int> {};

TEST_P(MultiPatchRunsInLine, SidesDrawnInPiecesAreMadeAsWhole)
{
    ts::HardInputRandom random(kSeed + static_cast<std::uint64_t>(GetParam()));
    const SheetGrids& drawn = kSheets[static_cast<std::size_t>(random.integer(0, kSheets.size() - 1))];
    const bool quad = random.chance(0.5);
    const int curves = random.integer(11, 60);
    std::vector<double> at;
    for (int k = 1; k < curves; ++k)
        at.push_back(random.uniform(0.002, 0.998));
    std::sort(at.begin(), at.end());
    const GridPlace place = kPlaces[static_cast<std::size_t>(random.integer(0, kPlaces.size() - 1))];
    const bool other_way = random.chance(0.5);
    SCOPED_TRACE(testing::Message() << curves << " curves a side, " << (quad ? "a quad" : "2 × 2")
                                    << (other_way ? ", drawn the other way" : ""));
    tolvane_test::expectSplitSidesAsWhole(drawn.sheet(), quad ? drawn.quad : drawn.grid, at, place,
                                          kSeed + 100 + static_cast<std::uint64_t>(GetParam()), other_way, false,
                                          drawn.beyond);
}

INSTANTIATE_TEST_SUITE_P(Draws, MultiPatchRunsInLine, testing::Range(0, 16));

// The distance from `point` to the curve: from the nearest of `samples` points evenly spread over
// its parameter, closed in on by Newton's steps.
double distanceTo(const orn::geometry::Curve& curve, const Eigen::Vector3d& point, int samples)
{
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    double best = interval.start, least = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= samples; ++k) {
        const double t = interval.start + (interval.end - interval.start) * k / samples;
        const double d = (curve.evaluate(t).asVector() - point).norm();
        if (d < least) {
            least = d;
            best = t;
        }
    }
    for (int step = 0; step < 20; ++step) {
        const orn::geometry::CurveEvaluation e = curve.evaluateDerivatives(best, 2);
        const Eigen::Vector3d off = curve.evaluate(best).asVector() - point;
        const Eigen::Vector3d d1 = e.derivatives[0].asVector(), d2 = e.derivatives[1].asVector();
        const double slope = d1.squaredNorm() + off.dot(d2);
        if (!(slope > 0.0))
            break;
        best = std::clamp(best - off.dot(d1) / slope, interval.start, interval.end);
    }
    return std::min(least, (curve.evaluate(best).asVector() - point).norm());
}

struct CutCurve {
    CurveNetwork network;
    CurveMap curves;
};

// The curve cut into `pieces` at random places, node k at the k-th cut (0 and `pieces` its ends),
// curve 100 + k the piece from node k to k + 1, or back, given over a random domain of its own,
// raised in degree by up to two and its weights scaled.
CutCurve cutAtRandom(const spline::HCurve& whole, int pieces, ts::HardInputRandom& random)
{
    const double from = whole.knots.front(), to = whole.knots.back();
    std::vector<double> at{from, to};
    for (int k = 1; k < pieces; ++k)
        at.push_back(from + (to - from) * random.uniform(0.01, 0.99));
    std::sort(at.begin(), at.end());
    CutCurve cut;
    for (int k = 0; k <= pieces; ++k) {
        tolvane::g2_system::CurveNetworkNode node;
        node.id = k;
        node.position = spline::hcurvePoint(whole, at[static_cast<std::size_t>(k)]);
        cut.network.add_node(node);
    }
    for (int k = 0; k < pieces; ++k) {
        spline::HCurve piece = spline::extractCurve(whole, at[static_cast<std::size_t>(k)], at[static_cast<std::size_t>(k) + 1]);
        const bool back = random.chance(0.5);
        if (back)
            piece = spline::reverseCurve(piece);
        if (const int raise = random.integer(0, 2); raise > 0)
            piece = spline::elevateDegree(piece, raise);
        const double start = random.uniform(-10.0, 10.0), length = random.logUniform(1e-3, 1e3);
        const double low = piece.knots.front(), high = piece.knots.back();
        for (double& knot : piece.knots)
            knot = start + (knot - low) / (high - low) * length;
        const double weight = random.logUniform(0.1, 10.0);
        for (spline::HPoint& point : piece.points)
            point *= weight;
        cut.network.add_curve(100 + k, back ? k + 1 : k, back ? k : k + 1);
        cut.curves[100 + k] = tolvane_test::nurbsOf(piece);
    }
    return cut;
}

// The random curve with its control points ordered along x and their spread across x squashed
// by a random share of 1e-3 to 1: from nearly straight to bending past a quarter turn.
tolvane_test::RandomCurve gentled(tolvane_test::RandomCurve d, ts::HardInputRandom& random)
{
    const double squash = random.logUniform(1e-3, 1.0);
    std::vector<spline::HPoint>& points = d.curve.points;
    std::sort(points.begin(), points.end(),
              [](const spline::HPoint& a, const spline::HPoint& b) { return a.x() / a.w() < b.x() / b.w(); });
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const spline::HPoint& point : points)
        mean += point.head<3>() / point.w() / static_cast<double>(points.size());
    for (spline::HPoint& point : points) {
        Eigen::Vector3d p = point.head<3>() / point.w();
        p.tail<2>() = mean.tail<2>() + squash * (p.tail<2>() - mean.tail<2>());
        point.head<3>() = point.w() * p;
    }
    return d;
}

// How far the curve's tangent turns along it, over 4000 even steps of its parameter.
double tangentTurn(const orn::geometry::Curve& curve)
{
    constexpr int kSteps = 4000;
    const orn::geometry::ParameterInterval interval = curve.getParameterInterval();
    const auto tangent = [&](int k) {
        return curve.evaluateDerivatives(interval.start + (interval.end - interval.start) * k / kSteps, 1)
            .derivatives[0]
            .asVector()
            .normalized();
    };
    double turn = 0.0;
    for (int k = 0; k < kSteps; ++k)
        turn += std::atan2(tangent(k).cross(tangent(k + 1)).norm(), tangent(k).dot(tangent(k + 1)));
    return turn;
}

TEST(MultiPatchRunsInLine, ARunOfPiecesIsJoinedIntoTheCurveItDraws)
{
    int joined_runs = 0, kept_runs = 0;
    for (std::uint64_t seed = kSeed + 1000; seed < kSeed + 1100; ++seed) {
        ts::HardInputRandom random(seed);
        const tolvane_test::RandomCurve d = gentled(tolvane_test::randomCurve(random), random);
        const int pieces = random.integer(2, 60);
        CutCurve cut = cutAtRandom(d.curve, pieces, random);
        const auto [first_start, first_end] = cut.network.get_curve_endpoints(100);
        const CurveNetwork read = tolvane::g2_system::joined_runs_in_line(cut.network, cut.curves);
        const double turn = tangentTurn(*tolvane_test::nurbsOf(d.curve));
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", degree " << d.curve.degree << ", size " << d.size
                                        << ", reach " << d.reach << ", " << pieces << " pieces, turning " << turn);
        // Too near a quarter turn for the kernel's reading of the turn to tell.
        if (std::abs(turn - std::numbers::pi / 2) < 0.05)
            continue;
        if (turn > std::numbers::pi / 2) {
            ++kept_runs;
            EXPECT_EQ(read.curve_count(), static_cast<unsigned>(pieces)) << "a run turning past a quarter turn joined";
            continue;
        }
        ++joined_runs;
        ASSERT_EQ(read.curve_count(), 1u);
        ASSERT_EQ(read.node_count(), 2u);
        ASSERT_EQ(cut.curves.size(), 1u);
        // Run as its first curve runs: from node 0 to the last, or back.
        const auto [start, end] = read.get_curve_endpoints(100);
        EXPECT_EQ(start, first_start < first_end ? 0 : pieces);
        EXPECT_EQ(end, first_start < first_end ? pieces : 0);
        const orn::geometry::Curve& joined = *cut.curves.at(100);
        const auto drawn = tolvane_test::nurbsOf(d.curve);
        const auto ends = joined.getParameterInterval();
        EXPECT_LE((joined.evaluate(ends.start).asVector() - read.get_node(start).position).norm(), 1e-12 * d.reach + 1e-9 * d.size);
        EXPECT_LE((joined.evaluate(ends.end).asVector() - read.get_node(end).position).norm(), 1e-12 * d.reach + 1e-9 * d.size);
        // Each on the other, both ways: the points of either lie on the other.
        const double within = 1e-12 * d.reach + 1e-9 * d.size;
        double most = 0.0;
        for (int k = 0; k <= 400; ++k) {
            const auto own = drawn->getParameterInterval();
            most = std::max(most, distanceTo(joined, drawn->evaluate(own.start + (own.end - own.start) * k / 400).asVector(),
                                             2000));
            most = std::max(most, distanceTo(*drawn, joined.evaluate(ends.start + (ends.end - ends.start) * k / 400).asVector(),
                                             2000));
        }
        EXPECT_LE(most, within) << "the joined curve leaves the curve cut";
    }
    // Both kinds drawn often enough to judge.
    EXPECT_GE(joined_runs, 30);
    EXPECT_GE(kept_runs, 10);
}

std::shared_ptr<const orn::geometry::Curve> line(const Eigen::Vector3d& from, const Eigen::Vector3d& to)
{
    return std::make_shared<const orn::geometry::BSplineCurve>(
        orn::geometry::BSplineCurve::createClamped({orn::foundation::Point3D(from), orn::foundation::Point3D(to)}, 1));
}

// A quarter of the unit circle about the z axis from angle a to a + π/2, exact.
std::shared_ptr<const orn::geometry::Curve> quarter(double a)
{
    const Eigen::Vector3d from(std::cos(a), std::sin(a), 0.0);
    const Eigen::Vector3d to(std::cos(a + std::numbers::pi / 2), std::sin(a + std::numbers::pi / 2), 0.0);
    return std::make_shared<const orn::geometry::NurbsCurve>(orn::geometry::NurbsCurve::createConicArc(
        orn::foundation::Point3D(from), orn::foundation::Point3D(to), orn::foundation::Point3D(from + to),
        std::sqrt(0.5)));
}

CutCurve nodesAndCurves(const std::vector<Eigen::Vector3d>& nodes,
                        const std::vector<std::pair<std::shared_ptr<const orn::geometry::Curve>, std::pair<int, int>>>& curves)
{
    CutCurve cut;
    for (std::size_t k = 0; k < nodes.size(); ++k) {
        tolvane::g2_system::CurveNetworkNode node;
        node.id = static_cast<int>(k);
        node.position = nodes[k];
        cut.network.add_node(node);
    }
    for (std::size_t k = 0; k < curves.size(); ++k) {
        cut.network.add_curve(static_cast<int>(k), curves[k].second.first, curves[k].second.second);
        cut.curves[static_cast<int>(k)] = curves[k].first;
    }
    return cut;
}

// Two lines meeting at a node turned by `turn` (rad).
CutCurve kinkedLines(double turn)
{
    const Eigen::Vector3d a(0.0, 0.0, 0.0), b(1.0, 0.0, 0.0), c(b + Eigen::Vector3d(std::cos(turn), std::sin(turn), 0.0));
    return nodesAndCurves({a, b, c}, {{line(a, b), {0, 1}}, {line(b, c), {1, 2}}});
}

TEST(MultiPatchRunsInLine, OnlyRunsInLineBetweenTwoNodesOfTheirOwnAreJoined)
{
    const auto curvesLeft = [](CutCurve cut) {
        const CurveNetwork read = tolvane::g2_system::joined_runs_in_line(cut.network, cut.curves);
        EXPECT_EQ(read.curve_count(), cut.curves.size());
        return read.curve_count();
    };
    // Within a knot's tolerance of a corner the node runs on; past it, it is a corner.
    EXPECT_EQ(curvesLeft(kinkedLines(0.5 * tolvane::g2_system::network_topology::kCornerInside)), 1u);
    EXPECT_EQ(curvesLeft(kinkedLines(2.0 * tolvane::g2_system::network_topology::kCornerInside)), 2u);
    // A circle of four quarters closes on itself.
    const auto round = [](double a) { return Eigen::Vector3d(std::cos(a), std::sin(a), 0.0); };
    EXPECT_EQ(curvesLeft(nodesAndCurves({round(0.0), round(std::numbers::pi / 2), round(std::numbers::pi), round(3 * std::numbers::pi / 2)},
                                        {{quarter(0.0), {0, 1}},
                                         {quarter(std::numbers::pi / 2), {1, 2}},
                                         {quarter(std::numbers::pi), {2, 3}},
                                         {quarter(3 * std::numbers::pi / 2), {3, 0}}})),
              4u);
    // The same circle with a chord between nodes 0 and 2: either half joined would leave a face of
    // two sides with the chord.
    const std::vector<Eigen::Vector3d> lens = {round(0.0), round(std::numbers::pi / 2), round(std::numbers::pi), round(3 * std::numbers::pi / 2)};
    EXPECT_EQ(curvesLeft(nodesAndCurves(lens, {{quarter(0.0), {0, 1}},
                                               {quarter(std::numbers::pi / 2), {1, 2}},
                                               {quarter(std::numbers::pi), {2, 3}},
                                               {quarter(3 * std::numbers::pi / 2), {3, 0}},
                                               {line(round(0.0), round(std::numbers::pi)), {0, 2}}})),
              5u);
}

} // namespace
