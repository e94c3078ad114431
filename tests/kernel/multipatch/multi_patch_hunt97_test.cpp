// Curve ends taken onto their nodes, drawn where the grids of lines and arcs do not reach: curves
// of degree 1 with a corner, lines of degree 2 running unevenly, an analytic arc, a rational curve
// of degree 7 in one span, a cubic with a C0 inner knot, an unclamped B-spline, and loops of one
// curve whose one node both ends meet, each off at both ends by different amounts, at 1e-4, 1 and
// 1e5 and 1e3 sizes out. Judged by what the shift must be: the ends on their nodes, no point moved
// further than the larger miss, the tangent turned by about the misses' difference over the
// length, a loop moved whole. Then made through the flat interface and judged by the sheet's
// closed form over every cell against the exact network: a sphere's two faces whose shared curve
// misses both its nodes, its far node's three ends each off a different way (none where another
// is); two squares whose shared side is a line of degree 2 running up to 1:2000, or ends in a
// short line that the node's other ends miss.

#include "curves/circle_curve.h"
#include "curves/bspline_curve.h"
#include "curves/nurbs_curve.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/corner_seams.h"
#include "multipatch/curve_network.h"
#include "multipatch/ends_at_nodes.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_joint_tolerance.h"
#include "multipatch/network_fixtures.h"
#include "support/hard_hunt_networks.h"
#include "support/hard_input_random.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using orn::foundation::Point3D;

// World = origin + scale · turn · local.
struct Place {
    const char* name;
    double scale;
    double out; // the origin's distance, in sizes
    Eigen::Vector3d world(const Eigen::Vector3d& local) const
    {
        const Eigen::Matrix3d turn =
            Eigen::AngleAxisd(0.7, Eigen::Vector3d(1, 2, -0.5).normalized()).toRotationMatrix();
        return out * scale * Eigen::Vector3d(0.6, -0.8, 0.3) + scale * (turn * local);
    }
    Eigen::Vector3d direction(const Eigen::Vector3d& local) const
    {
        return world(local) - world(Eigen::Vector3d::Zero());
    }
};

const Place kPlaces[] = {{"1e-4", 1e-4, 0.0}, {"1", 1.0, 0.0}, {"1e5", 1e5, 0.0}, {"1e-4 far out", 1e-4, 1e3},
                         {"1 far out", 1.0, 1e3}};

Point3D placed(const Place& place, double x, double y, double z) { return Point3D(place.world({x, y, z})); }

std::vector<Point3D> placedAll(const Place& place, const std::vector<Eigen::Vector3d>& local)
{
    std::vector<Point3D> points;
    for (const Eigen::Vector3d& p : local)
        points.push_back(Point3D(place.world(p)));
    return points;
}

struct Drawn {
    const char* name;
    std::function<std::shared_ptr<const orn::geometry::Curve>(const Place&)> curve;
    bool loop = false; // both ends at one node
};

// A line 2 long of degree 2 whose middle control point stands `first_share` of the way along:
// its speed at the start is first_share / (1 - first_share) of the end's.
std::shared_ptr<const orn::geometry::Curve> unevenLine(const Place& p, double first_share)
{
    return std::make_shared<const orn::geometry::NurbsCurve>(
        placedAll(p, {{0, 0, 0}, {2 * first_share, 0, 0}, {2, 0, 0}}), std::vector<double>(3, 1.0),
        std::vector<double>{0, 0, 0, 1, 1, 1}, 2);
}

std::vector<Drawn> drawnCurves()
{
    const double w = std::sqrt(0.5);
    return {
        {"a polyline of degree 1 with a corner",
         [](const Place& p) {
             return std::make_shared<const orn::geometry::NurbsCurve>(
                 placedAll(p, {{0, 0, 0}, {1, 0, 0}, {1, 0.3, 0}}), std::vector<double>(3, 1.0),
                 std::vector<double>{0, 0, 0.5, 1, 1}, 1);
         }},
        {"a line of degree 2 running 1:3", [](const Place& p) { return unevenLine(p, 0.25); }},
        {"an analytic arc of a third of a circle",
         [](const Place& p) {
             return std::make_shared<const orn::geometry::CircleCurve>(
                 placed(p, 0, 0, 0), p.scale, orn::foundation::Vector3D(p.direction({0, 0, 1})),
                 orn::foundation::Vector3D(p.direction({1, 0, 0})), 0.0, 2 * std::numbers::pi / 3);
         }},
        {"a rational curve of degree 7 in one span",
         [](const Place& p) {
             return std::make_shared<const orn::geometry::NurbsCurve>(
                 placedAll(p, {{0, 0, 0}, {0.2, 0.5, 0}, {0.5, 0.6, 0.3}, {0.9, 0.2, 0.4}, {1.2, -0.3, 0.1},
                               {1.5, 0, -0.2}, {1.7, 0.4, 0}, {2, 0.3, 0}}),
                 std::vector<double>{1, 0.2, 5, 0.5, 3, 0.3, 2, 1}, std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1,
                                                                                          1, 1, 1, 1, 1},
                 7);
         }},
        {"a cubic with a C0 inner knot",
         [](const Place& p) {
             return std::make_shared<const orn::geometry::NurbsCurve>(
                 placedAll(p, {{0, 0, 0}, {0.3, 0.2, 0}, {0.6, 0.2, 0}, {1, 0, 0}, {1.2, 0.4, 0.1}, {1.3, 0.8, 0},
                               {1.2, 1.2, 0}}),
                 std::vector<double>{1, 2, 0.5, 1, 1, 3, 1}, std::vector<double>{0, 0, 0, 0, 0.4, 0.4, 0.4, 1, 1, 1, 1},
                 3);
         }},
        {"an unclamped uniform cubic B-spline",
         [](const Place& p) {
             return std::make_shared<const orn::geometry::BSplineCurve>(
                 placedAll(p, {{0, 0, 0}, {0.5, 0.6, 0}, {1, 0.2, 0}, {1.5, 0.7, 0.2}, {2, 0.1, 0}, {2.5, 0.5, 0}}),
                 std::vector<double>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 3);
         }},
        {"a loop of a whole analytic circle",
         [](const Place& p) {
             return std::make_shared<const orn::geometry::CircleCurve>(
                 placed(p, 0, 0, 0), p.scale, orn::foundation::Vector3D(p.direction({0, 0, 1})),
                 orn::foundation::Vector3D(p.direction({1, 0, 0})), 0.0, 2 * std::numbers::pi);
         },
         true},
        {"a loop of a rational quadratic circle in four spans, weights 1 and 1/√2",
         [w](const Place& p) {
             return std::make_shared<const orn::geometry::NurbsCurve>(
                 placedAll(p, {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-1, 1, 0}, {-1, 0, 0}, {-1, -1, 0}, {0, -1, 0},
                               {1, -1, 0}, {1, 0, 0}}),
                 std::vector<double>{1, w, 1, w, 1, w, 1, w, 1},
                 std::vector<double>{0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4}, 2);
         },
         true},
    };
}

// The curve's own size: its diameter over 201 points along it, as the joint tolerance reads it.
double curveSize(const orn::geometry::Curve& curve)
{
    const auto interval = curve.getParameterInterval();
    std::vector<Eigen::Vector3d> points;
    for (int k = 0; k <= 200; ++k)
        points.push_back(curve.evaluate(interval.start + (interval.end - interval.start) * k / 200.0).asVector());
    return tolvane_test::pointsDiameter(points);
}

// Nodes 1 and 2 (one node 1 for a loop) standing `at_start` and `at_end` off the curve's ends.
tolvane::g2_system::CurveNetwork nodesOff(const orn::geometry::Curve& curve, bool loop, const Eigen::Vector3d& at_start,
                                          const Eigen::Vector3d& at_end)
{
    tolvane::g2_system::CurveNetwork network;
    const auto interval = curve.getParameterInterval();
    std::vector<std::pair<int, Eigen::Vector3d>> nodes{{1, curve.evaluate(interval.start).asVector() + at_start}};
    if (!loop)
        nodes.emplace_back(2, curve.evaluate(interval.end).asVector() + at_end);
    for (const auto& [id, at] : nodes) {
        tolvane::g2_system::CurveNetworkNode node;
        node.id = id;
        node.position = at;
        network.add_node(node);
    }
    network.add_curve(7, 1, loop ? 1 : 2);
    return network;
}

// What the shift did: how far the copy ends off its nodes, the most any point moved against the
// same parameter of the given curve (of an analytic one, of its NURBS, whose parameter the copy
// keeps), and the most its tangent turned there.
struct Shift {
    double start_off = 0.0, end_off = 0.0, moved = 0.0, turn = 0.0;
    double loop_off = 0.0; // the farthest a loop's copy lies from the given loop moved by the miss
};

Shift shiftOf(const orn::geometry::Curve& drawn, const orn::geometry::Curve& moved,
              const tolvane::g2_system::CurveNetwork& network, bool loop, const Eigen::Vector3d& miss)
{
    const auto* analytic = dynamic_cast<const orn::geometry::AnalyticCurve*>(&drawn);
    const std::unique_ptr<const orn::geometry::Curve> written =
        analytic == nullptr ? nullptr : std::unique_ptr<const orn::geometry::Curve>(analytic->toNurbs());
    const orn::geometry::Curve& given = written == nullptr ? drawn : *written;
    Shift shift;
    const auto interval = moved.getParameterInterval();
    const auto given_interval = given.getParameterInterval();
    shift.start_off = (moved.evaluate(interval.start).asVector() - network.get_node(1).position).norm();
    shift.end_off = (moved.evaluate(interval.end).asVector() - network.get_node(loop ? 1 : 2).position).norm();
    // 199 steps: no sample on a knot at a half, where the tangent of the corner is the one side's.
    constexpr int kSteps = 199;
    for (int k = 0; k <= kSteps; ++k) {
        const double s = double(k) / kSteps;
        const double t = interval.start + (interval.end - interval.start) * s;
        const double g = given_interval.start + (given_interval.end - given_interval.start) * s;
        const Eigen::Vector3d p = moved.evaluate(t).asVector();
        const Eigen::Vector3d q = given.evaluate(g).asVector();
        shift.moved = std::max(shift.moved, (p - q).norm());
        const Eigen::Vector3d a = moved.getTangent(t).asVector().normalized();
        const Eigen::Vector3d b = given.getTangent(g).asVector().normalized();
        shift.turn = std::max(shift.turn, std::atan2(a.cross(b).norm(), a.dot(b)));
        if (loop) {
            const double nearest = given.getClosestParameter(Point3D(p - miss));
            shift.loop_off = std::max(shift.loop_off, (p - miss - given.evaluate(nearest).asVector()).norm());
        }
    }
    return shift;
}

// Both ends off by different shares of the joint tolerance, different ways (a loop's one node
// off by one miss): the copy ends on its nodes to the rounding of its place, moves no point
// further than the larger miss (every shift is a blend of the two misses), turns its tangent by no
// more than twice the misses' difference over its length, and a loop moves whole, staying on the
// given loop moved by its miss to the rounding.
void expectMovedByItsMisses(const Drawn& drawn, const Place& place)
{
    const std::shared_ptr<const orn::geometry::Curve> curve = drawn.curve(place);
    SCOPED_TRACE(std::string(drawn.name) + " at " + place.name);
    const double size = curveSize(*curve);
    const Eigen::Vector3d at_start = 0.4e-6 * size * Eigen::Vector3d(0.6, 0.0, 0.8);
    const Eigen::Vector3d at_end =
        drawn.loop ? at_start : Eigen::Vector3d(0.9e-6 * size * Eigen::Vector3d(-0.48, 0.6, 0.64));
    const tolvane::g2_system::CurveNetwork network = nodesOff(*curve, drawn.loop, at_start, at_end);
    tolvane::g2_system::CurveMap curves{{7, curve}};
    ASSERT_NO_THROW(tolvane::g2_system::take_ends_to_nodes(network, curves));
    const orn::geometry::Curve& moved = *curves.at(7);
    ASSERT_NE(&moved, curve.get());
    // What the place leaves of a coordinate, a few times over.
    const double rounding = 16 * std::numeric_limits<double>::epsilon() * (place.out + 1) * place.scale;
    const Shift shift = shiftOf(*curve, moved, network, drawn.loop, at_start);
    EXPECT_LE(shift.start_off, rounding);
    EXPECT_LE(shift.end_off, rounding);
    EXPECT_LE(shift.moved, std::max(at_start.norm(), at_end.norm()) * (1 + 1e-6) + rounding)
        << "a point moves further than the ends miss";
    const double length = curve->getTotalLength();
    const double difference = (at_end - at_start).norm();
    if (!drawn.loop)
        std::printf("%s at %s: turns %.3g rad, %.3g times the misses' difference over the length\n", drawn.name,
                    place.name, shift.turn, shift.turn * length / difference);
    EXPECT_LE(shift.turn, (2 * difference + 1e3 * rounding) / length) << "the tangent turns";
    if (drawn.loop) {
        EXPECT_LE(shift.loop_off, 1e3 * rounding) << "the loop does not move whole";
    }
}

TEST(TakeEndsToNodesHunt97, EveryKindOfCurveIsMovedOntoItsNodesByNoMoreThanItsMisses)
{
    for (const Place& place : kPlaces)
        for (const Drawn& drawn : drawnCurves())
            expectMovedByItsMisses(drawn, place);
}

// A line of degree 2 running 1:1000, whose first control leg is 1e-3 of it: the shift is spread
// by the control polygon's length, so the line stays a line, turned by the misses' difference over
// its length at most (once spread by the share of the arc length up to each Greville abscissa, it
// turned 150 times that at its slow end).
TEST(TakeEndsToNodesHunt97, AnUnevenLineOfDegreeTwoTurnsByAboutItsMissesOverItsLength)
{
    for (const Place& place : kPlaces)
        expectMovedByItsMisses(
            {"a line of degree 2 running 1:1000", [](const Place& p) { return unevenLine(p, 1.0 / 1001); }}, place);
}

// Two faces on the unit sphere, between longitudes 0, π/5 and 2π/5 and latitudes 0 and π/8:
// grid point (i, j), node 1 + 3 j + i, parallels along i, meridians along j.
Eigen::Vector3d spherePoint(int i, int j)
{
    const double longitude = i * std::numbers::pi / 5, latitude = j * std::numbers::pi / 8;
    return {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude), std::sin(latitude)};
}

int sphereNode(int i, int j) { return 1 + 3 * j + i; }

// The curve with its start moved by `at_start` and its end by `at_end`: (1 - t)^d w(0) and t^d
// w(1) times them added to its homogeneous points keep it a curve of its own degree.
tolvane::test_support::HuntCurve endsOff(tolvane::test_support::HuntCurve curve, const Eigen::Vector3d& at_start,
                                         const Eigen::Vector3d& at_end)
{
    const auto drawn = curve.homogeneous;
    const int degree = curve.degree;
    const double w0 = drawn(0.0).w(), w1 = drawn(1.0).w();
    curve.homogeneous = [=](double t) {
        Eigen::Vector4d h = drawn(t);
        h.head<3>() += std::pow(1 - t, degree) * w0 * at_start + std::pow(t, degree) * w1 * at_end;
        return h;
    };
    return curve;
}

struct SphereCase {
    double share = 0.0; // of the joint tolerance, of every miss
    double scale = 1.0;
    bool far = false;
    tolvane::test_support::HuntDrawing drawing;
    std::uint64_t seed = 0;
};

// The sphere's and the saddle's networks are named by how far their ends miss and how they are
// drawn, then placed as the case says, turned about `axis`.
void nameAndPlace(tolvane::test_support::HuntNetwork& network, const SphereCase& c, const std::string& what,
                  const Eigen::Vector3d& axis)
{
    std::ostringstream name;
    name << what << c.share << " of the tolerance" << (c.drawing.other_way ? ", drawn the other way" : "")
         << (c.drawing.uneven_spans ? ", in uneven rational spans" : "");
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(c.seed, axis, c.scale, c.far), name);
}

// The shared meridian misses node 2 and node 5; at node 5 the parallels' ends miss it too, each
// a different way: along the sphere's normal, along the parallel and across it, the meridian's
// along its own tangent, all by `miss` (in the sphere's units), none two alike.
tolvane::test_support::HuntNetwork sphereFaces(const SphereCase& c, double miss)
{
    using tolvane::test_support::huntArc;
    tolvane::test_support::HuntNetwork network;
    const Eigen::Vector3d node5 = spherePoint(1, 1);
    const Eigen::Vector3d normal = node5;
    const Eigen::Vector3d east = Eigen::Vector3d(-node5.y(), node5.x(), 0).normalized();
    const Eigen::Vector3d north = normal.cross(east);
    for (int j = 0; j <= 1; ++j)
        for (int i = 0; i <= 1; ++i) {
            const Eigen::Vector3d a = spherePoint(i, j), b = spherePoint(i + 1, j);
            auto parallel = huntArc(Eigen::Vector3d(0, 0, a.z()), a, b, sphereNode(i, j), sphereNode(i + 1, j));
            if (j == 1)
                parallel = i == 0 ? endsOff(parallel, Eigen::Vector3d::Zero(), miss * normal)
                                  : endsOff(parallel, miss * (0.6 * east + 0.8 * north), Eigen::Vector3d::Zero());
            network.curves.push_back(parallel);
        }
    for (int i = 0; i <= 2; ++i) {
        auto meridian = huntArc(Eigen::Vector3d::Zero(), spherePoint(i, 0), spherePoint(i, 1), sphereNode(i, 0),
                                sphereNode(i, 1));
        if (i == 1)
            meridian = endsOff(meridian, miss * east, miss * (0.8 * east - 0.6 * north));
        network.curves.push_back(meridian);
    }
    network.faces = 2;
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1); };
    network.outward = [](const Eigen::Vector3d& p) { return p.normalized(); };
    nameAndPlace(network, c, "two faces on a sphere, their shared meridian and its far node's ends off by ",
                 Eigen::Vector3d(0.3, 0.5, -0.8));
    return network;
}

struct Shown {
    tolvane_test::Made made;
    tolvane::test_support::HuntMeasure measure;
};

// Drawn with the generator of `seed` as `drawing` says, made, measured over 10 × 10 cells of
// every patch, its seams' normals checked at their ends, and deleted.
Shown makeFaces(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                const tolvane::test_support::HuntDrawing& drawing)
{
    tolvane::test_support::HardInputRandom draw(seed);
    Shown shown;
    shown.made = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, draw, drawing));
    if (shown.made.code == 0) {
        shown.measure = tolvane::test_support::measureHuntSurface(network, shown.made.surface, 10, true);
        tolvane_test::expectSeamsMeetAtCorners(shown.made.surface);
        EXPECT_EQ(delete_g2_multi_patch_surface(shown.made.surface), 0);
    }
    return shown;
}

class MultiPatchHunt97 : public tolvane_test::RegistryTest {};

// The misses at the far node part by at most √2 of the share, none coinciding, and the node stands
// amid them: within the tolerance below shares of 0.7. Made as the
// exact pair is: its two faces, on the sphere within the exact pair's figure and twice the most
// an end moves, no cell turned over, the seam closed and its normals together along it and at
// both corners.
TEST_F(MultiPatchHunt97, SphereFacesWhoseSharedCurveMissesBothNodesStayOnTheSphere)
{
    // The tolerance 1e-6 of the curves' diameter: at least the sphere points' own diameter.
    std::vector<Eigen::Vector3d> points;
    for (int i = 0; i <= 2; ++i)
        for (int j = 0; j <= 1; ++j)
            points.push_back(spherePoint(i, j));
    const double tolerance = 1e-6 * tolvane_test::pointsDiameter(points);
    std::vector<SphereCase> cases;
    const double shares[] = {0.1, 0.35, 0.69};
    const double scales[] = {1e-4, 1.0, 1e5};
    for (int k = 0; k < 6; ++k) {
        SphereCase c;
        c.share = shares[k % 3];
        c.scale = scales[(k + k / 3) % 3];
        c.far = k == 4;
        c.drawing.other_way = k % 2 == 1;
        c.drawing.uneven_spans = c.drawing.uneven_speed = k == 2 || k == 5;
        c.seed = 97000u + k;
        cases.push_back(c);
    }
    for (const SphereCase& c : cases) {
        const tolvane::test_support::HuntNetwork exact_network = sphereFaces(c, 0.0);
        const tolvane::test_support::HuntNetwork network = sphereFaces(c, c.share * tolerance);
        SCOPED_TRACE(network.name);
        const Shown exact = makeFaces(exact_network, c.seed, c.drawing);
        ASSERT_EQ(exact.made.code, 0) << exact.made.reason;
        const Shown shown = makeFaces(network, c.seed, c.drawing);
        ASSERT_EQ(shown.made.code, 0) << shown.made.reason;
        const tolvane::test_support::HuntMeasure& x = shown.measure;
        std::printf("%s: off %.3g (exact %.3g), seam gap %.3g, seam angle %.3g\n", network.name.c_str(), x.off,
                    exact.measure.off, x.seam_gap, x.own_seam_angle);
        EXPECT_EQ(x.faces, 2);
        EXPECT_LE(x.off, exact.measure.off + 2 * std::sqrt(2.0) * c.share * tolerance +
                             tolvane_test::rounding(network) * x.size)
            << "a patch leaves the sphere";
        EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
        EXPECT_LE(x.seam_gap, (1e-9 + tolvane_test::rounding(network)) * x.size) << "the seam is open";
        EXPECT_LE(x.own_seam_angle, 1e-4) << "the seam's normals part";
    }
}

// The saddle z = x y over [-1, 1]², its 2 × 2 grid of the saddle's straight lines, node 1 + 3 j
// + i at (i - 1, j - 1); the four ends at the middle node off by `miss` each a different way: up
// and down the saddle's normal and both ways along x (pairwise at most twice the miss apart), the
// first listed the `first_way`th of those.
tolvane::test_support::HuntNetwork saddleGrid(const SphereCase& c, double miss, int first_way)
{
    using tolvane::test_support::huntLine;
    const auto at = [](int i, int j) { return Eigen::Vector3d(i - 1.0, j - 1.0, (i - 1.0) * (j - 1.0)); };
    const auto node = [](int i, int j) { return 1 + 3 * j + i; };
    const std::array<Eigen::Vector3d, 4> ways{Eigen::Vector3d::UnitZ(), -Eigen::Vector3d::UnitZ(),
                                              Eigen::Vector3d::UnitX(), -Eigen::Vector3d::UnitX()};
    tolvane::test_support::HuntNetwork network;
    int into_middle = 0;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i)
            for (const auto& [k, l] : {std::pair{i + 1, j}, std::pair{i, j + 1}}) {
                if (k > 2 || l > 2)
                    continue;
                auto line = huntLine(at(i, j), at(k, l), node(i, j), node(k, l));
                if (node(k, l) == 5)
                    line = endsOff(line, Eigen::Vector3d::Zero(), miss * ways[(first_way + into_middle++) % 4]);
                else if (node(i, j) == 5)
                    line = endsOff(line, miss * ways[(first_way + into_middle++) % 4], Eigen::Vector3d::Zero());
                network.curves.push_back(line);
            }
    network.faces = 4;
    network.off_surface = [](const Eigen::Vector3d& p) {
        return std::abs(p.z() - p.x() * p.y()) / std::sqrt(1 + p.x() * p.x() + p.y() * p.y());
    };
    network.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(-p.y(), -p.x(), 1).normalized(); };
    nameAndPlace(network, c, "a saddle's grid of lines, its middle node's four ends off four ways by ",
                 Eigen::Vector3d(0.7, 0.1, -0.7));
    return network;
}

// Drawn as `c` says, the middle node's first end off the `first_way`th way, made, and judged as
// the exact grid is: its four faces, on the saddle within the exact grid's figure and twice the
// most an end moves, no cell turned over, the seams closed and their normals together along them
// and at every corner.
void expectSaddleAsExact(const SphereCase& c, int first_way)
{
    // The tolerance: 1e-6 of the grid's diameter, from (1, 1, 1) to (-1, 1, -1) on z = x y.
    const double tolerance = 1e-6 * std::sqrt(8.0);
    const tolvane::test_support::HuntNetwork exact_network = saddleGrid(c, 0.0, first_way);
    const tolvane::test_support::HuntNetwork network = saddleGrid(c, c.share * tolerance, first_way);
    SCOPED_TRACE(network.name);
    const Shown exact = makeFaces(exact_network, c.seed, c.drawing);
    ASSERT_EQ(exact.made.code, 0) << exact.made.reason;
    const Shown shown = makeFaces(network, c.seed, c.drawing);
    ASSERT_EQ(shown.made.code, 0) << shown.made.reason;
    const tolvane::test_support::HuntMeasure& x = shown.measure;
    std::printf("%s, the first end off way %d: off %.3g (exact %.3g), seam gap %.3g, seam angle %.3g\n",
                network.name.c_str(), first_way, x.off, exact.measure.off, x.seam_gap, x.own_seam_angle);
    EXPECT_EQ(x.faces, 4);
    EXPECT_LE(x.off, exact.measure.off + 4 * c.share * tolerance + tolvane_test::rounding(network) * x.size)
        << "a patch leaves the saddle";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.seam_gap, (1e-9 + tolvane_test::rounding(network)) * x.size) << "a seam is open";
    EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
}

std::vector<SphereCase> saddleCases()
{
    const double shares[] = {0.1, 0.3, 0.45};
    const double scales[] = {1e-4, 1.0, 1e5};
    std::vector<SphereCase> cases;
    for (int k = 0; k < 4; ++k) {
        SphereCase c;
        c.share = shares[k % 3];
        c.scale = scales[k % 3];
        c.far = k == 3;
        c.drawing.uneven_spans = c.drawing.uneven_speed = k == 2;
        c.seed = 97200u + k;
        cases.push_back(c);
    }
    return cases;
}

// No two ends coincide, so the node stands amid them, at the exact node; the others up to twice
// the share from the first given: within the tolerance at shares up to 0.45. The first end given
// off up or down the saddle's normal.
TEST_F(MultiPatchHunt97, SaddleGridWhoseMiddleEndsAllMissStaysOnTheSaddle)
{
    for (const SphereCase& c : saddleCases())
        for (const int first_way : {0, 1})
            expectSaddleAsExact(c, first_way);
}

// The first end given off along x, in the saddle's tangent plane, at shares 0.3 and 0.45: no two
// ends coincide, so the node stands amid them, where they turn their lines least (once it stood
// at that first end, the lines along y through it kinked sideways 2.1e-6 rad and the grid stood
// 6.25e-5 off the saddle against 4.28e-6 and 6.35e-6). Main, which moves no end, leaves this grid
// 6.36e-4 off and folds its corners at every share (seams parting 1.17 to 1.49 rad).
TEST_F(MultiPatchHunt97, SaddleGridWhoseMiddleEndsAllMissFirstSidewaysStaysOnTheSaddle)
{
    for (const SphereCase& c : saddleCases())
        for (const int first_way : {2, 3})
            expectSaddleAsExact(c, first_way);
}

// Two unit squares side by side on the plane z = 0, nodes 1, 2, 3 along y = 0 and 4, 5, 6
// along y = 1; their shared side from node 2 to node 5 a line of degree 2 whose middle control
// point stands `first_share` of the way along (running that much slower at node 2 than at node
// 5), its end at node 5 off by `miss` along the plane's normal (or across the side, in the plane).
// Where `piece` is given, the side ends at node 7 that short of node 5, a line that long runs on
// from node 7, and the two other ends at node 5 miss it instead, alike: the node stays where the
// short line ends, and the rim's two lines are moved.
struct FlatCase {
    double first_share = 0.5;
    double piece = 0.0;
    bool across = false;
    double share = 0.9; // of the joint tolerance
    double scale = 1.0;
    bool far = false;
    bool other_way = false;
    std::uint64_t seed = 0;
};

tolvane::test_support::HuntNetwork flatFaces(const FlatCase& c, double miss)
{
    using tolvane::test_support::huntLine;
    const auto at = [](double x, double y) { return Eigen::Vector3d(x, y, 0); };
    tolvane::test_support::HuntNetwork network;
    const Eigen::Vector3d way = c.across ? Eigen::Vector3d::UnitX() : Eigen::Vector3d::UnitZ();
    const Eigen::Vector3d rim_miss = c.piece > 0 ? Eigen::Vector3d(miss * way) : Eigen::Vector3d::Zero();
    for (int i = 0; i <= 1; ++i)
        network.curves.push_back(huntLine(at(i, 0), at(i + 1, 0), 1 + i, 2 + i));
    network.curves.push_back(endsOff(huntLine(at(0, 1), at(1, 1), 4, 5), Eigen::Vector3d::Zero(), rim_miss));
    network.curves.push_back(endsOff(huntLine(at(1, 1), at(2, 1), 5, 6), rim_miss, Eigen::Vector3d::Zero()));
    network.curves.push_back(huntLine(at(0, 0), at(0, 1), 1, 4));
    network.curves.push_back(huntLine(at(2, 0), at(2, 1), 3, 6));
    const Eigen::Vector3d a = at(1, 0), b = at(1, 1 - c.piece), middle = a + c.first_share * (b - a);
    tolvane::test_support::HuntCurve shared;
    shared.degree = 2;
    shared.start = 2;
    shared.end = c.piece > 0 ? 7 : 5;
    shared.homogeneous = [a, b, middle](double t) {
        Eigen::Vector4d h;
        h << (1 - t) * (1 - t) * a + 2 * t * (1 - t) * middle + t * t * b, 1.0;
        return h;
    };
    if (c.piece > 0) {
        network.curves.push_back(shared);
        network.curves.push_back(huntLine(b, at(1, 1), 7, 5));
    } else {
        network.curves.push_back(endsOff(shared, Eigen::Vector3d::Zero(), miss * way));
    }
    network.faces = 2;
    network.off_surface = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
    network.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
    std::ostringstream name;
    name << "two squares, their shared side of degree 2 running " << c.first_share / (1 - c.first_share)
         << " as fast at its start, its end off by " << c.share << " of the tolerance "
         << (c.across ? "across it" : "along the normal") << (c.other_way ? ", drawn the other way" : "");
    if (c.piece > 0)
        name << ", ending in a piece " << c.piece << " long which the rim's ends at its node miss";
    tolvane::test_support::placeHuntNetwork(
        network, tolvane_test::turnedHuntPlacement(c.seed, Eigen::Vector3d(-0.2, 0.9, 0.4), c.scale, c.far), name);
    return network;
}

// The squares' tolerance: 1e-6 of their diameter, the diagonal √5 of the 2 × 1 plane they lie in.
constexpr double kFlatTolerance = 1e-6 * 2.2360679774997898;

void expectFlatAsExact(const FlatCase& c)
{
    const tolvane::test_support::HuntNetwork exact_network = flatFaces(c, 0.0);
    const tolvane::test_support::HuntNetwork network = flatFaces(c, c.share * kFlatTolerance);
    SCOPED_TRACE(network.name);
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const Shown exact = makeFaces(exact_network, c.seed, drawing);
    ASSERT_EQ(exact.made.code, 0) << exact.made.reason;
    const Shown shown = makeFaces(network, c.seed, drawing);
    ASSERT_EQ(shown.made.code, 0) << shown.made.reason;
    const tolvane::test_support::HuntMeasure& x = shown.measure;
    std::printf("%s: off %.3g (exact %.3g), normal %.3g, seam gap %.3g, seam angle %.3g\n", network.name.c_str(),
                x.off, exact.measure.off, x.normal_angle, x.seam_gap, x.own_seam_angle);
    EXPECT_EQ(x.faces, 2);
    EXPECT_LE(x.off, exact.measure.off + 2 * c.share * kFlatTolerance + tolvane_test::rounding(network) * x.size)
        << "a patch leaves the plane";
    EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
    EXPECT_LE(x.seam_gap, (1e-9 + tolvane_test::rounding(network)) * x.size) << "the seam is open";
    EXPECT_LE(x.own_seam_angle, 1e-4) << "the seam's normals part";
}

std::vector<FlatCase> flatCases(double first_share, double piece = 0.0)
{
    std::vector<FlatCase> cases;
    const double scales[] = {1e-4, 1.0, 1e5};
    for (int k = 0; k < 4; ++k) {
        FlatCase c;
        c.first_share = first_share;
        c.piece = piece;
        c.across = k % 2 == 1;
        c.scale = scales[k % 3];
        c.far = k == 3;
        c.other_way = k >= 2;
        c.seed = 97100u + k;
        cases.push_back(c);
    }
    return cases;
}

// Made as the exact squares are: their two faces, on the plane within the exact squares' figure
// and twice what the end moved, no cell turned over, the seam closed and its normals together
// along it and at both corners; the shared side's middle control point half, a twentieth and a
// two hundredth of the way along.
TEST_F(MultiPatchHunt97, SquaresWhoseSharedSideRunsUnevenlyStayOnThePlane)
{
    for (const double first_share : {0.5, 0.05, 5e-3})
        for (const FlatCase& c : flatCases(first_share))
            expectFlatAsExact(c);
}

// The short line moved across the side, in the plane, by 0.9 of the tolerance: 2e-4 and 2e-3 of
// its length.
TEST_F(MultiPatchHunt97, SquaresWhoseSharedSideEndsInAShortPieceMovedInThePlaneStayOnIt)
{
    for (const double piece : {1e-2, 1e-3})
        for (const FlatCase& c : flatCases(0.5, piece))
            if (c.across)
                expectFlatAsExact(c);
}

// The short line's other ends missed along the plane's normal: the node stays at the short line's
// end, which it turns least to, and the long rim's lines are moved instead (once the node stood
// where the rim's two ends coincide, the short line 1e-2 and 1e-3 long tilted out of the plane by
// 2e-4 and 2e-3 rad, kinked where its face runs straight on, and was refused: "turns back at node
// 7", "leaves its boundary by 1.68e+03 and folds"). Main refuses all four: the seam not G2.
TEST_F(MultiPatchHunt97, SquaresWhoseSharedSideEndsInAShortPieceMovedOffThePlaneStayOnIt)
{
    for (const double piece : {1e-2, 1e-3})
        for (const FlatCase& c : flatCases(0.5, piece))
            if (!c.across)
                expectFlatAsExact(c);
}

// The shared side's middle control point 1e-3 and 5e-4 of the way along, its end off along the
// normal or across the side: the side is moved as a line, so nothing leans off the plane (once the
// shift turned the side's tangent out of it at its slow end by 5e-4 rad, the squares stood 6.36e-6
// and 1.50e-5 off, against 4.02e-6).
TEST_F(MultiPatchHunt97, SquaresWhoseSharedSideRunsSteeplyUnevenlyStayOnThePlane)
{
    for (const double first_share : {1e-3, 5e-4})
        for (const FlatCase& c : flatCases(first_share))
            expectFlatAsExact(c);
}

} // namespace
