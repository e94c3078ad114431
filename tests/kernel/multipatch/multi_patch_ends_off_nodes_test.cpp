// Grids of curves on a plane, a saddle, a cylinder and a sphere whose one curve ends off its node
// by a share of the joint tolerance: along the surface's normal, along the curve and across it in
// the tangent plane, at a node inside the grid and at one on its rim. Below the tolerance the
// grid is made as the exact grid is: on its surface within what the moved end adds, turned
// nowhere, and its patches meeting at every corner with their normals together (read from
// outside, see corner_seams.h); above it, refused naming the miss and the tolerance, with nothing
// stored. Each is drawn at 1e-4, 1 and 1e5, turned, far out and not, as given, the other way and
// in uneven rational spans.

#include "curves/line_curve.h"
#include "curves/nurbs_curve.h"
#include "curves/offset_curve.h"
#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "multipatch/corner_seams.h"
#include "multipatch/curve_network.h"
#include "multipatch/ends_at_nodes.h"
#include "multipatch/hunt_made.h"
#include "multipatch/network_fixtures.h"
#include "multipatch/network_topology.h"
#include "support/hard_hunt_networks.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntCurve;
using tolvane::test_support::HuntDrawing;
using tolvane::test_support::HuntNetwork;

class MultiPatchEndsOffNodes : public tolvane_test::RegistryTest {};

enum class Sheet { Plane, Saddle, Cylinder, Sphere };
enum class Way { Normal, Along, Across };

// A 2 × 2 grid of faces: grid point (i, j) for i, j in 0..2, the curves between neighbours on
// the sheet itself (lines on the plane and the saddle z = x y, whose lines of x or y held are
// straight; arcs of circles about the axis and lines along it on the unit cylinder; parallels and
// meridians on the unit sphere), node 1 + 3 j + i at each.
struct SheetGrid {
    std::function<Eigen::Vector3d(int, int)> at;
    // The curve from grid point (i, j) to the next one along i (`along_i`) or along j.
    std::function<HuntCurve(int, int, bool)> curve;
    std::function<double(const Eigen::Vector3d&)> off;
    std::function<Eigen::Vector3d(const Eigen::Vector3d&)> outward;
};

int gridNode(int i, int j) { return 1 + 3 * j + i; }

// Grid point (i, j) of the sheet, in the sheet's own coordinates.
Eigen::Vector3d gridPoint(Sheet sheet, int i, int j)
{
    switch (sheet) {
    case Sheet::Plane:
        return {double(i), double(j), 0.0};
    case Sheet::Saddle:
        return {i - 1.0, j - 1.0, (i - 1.0) * (j - 1.0)};
    case Sheet::Cylinder:
        return {std::cos(i * std::numbers::pi / 4), std::sin(i * std::numbers::pi / 4), 0.6 * j};
    case Sheet::Sphere:
        break;
    }
    const double longitude = i * std::numbers::pi / 5, latitude = j * std::numbers::pi / 8;
    return {std::cos(latitude) * std::cos(longitude), std::cos(latitude) * std::sin(longitude), std::sin(latitude)};
}

SheetGrid sheetGrid(Sheet sheet)
{
    SheetGrid grid;
    grid.at = [sheet](int i, int j) { return gridPoint(sheet, i, j); };
    // Lines, or arcs where the sheet's curves there are circles: about the axis through grid
    // points of one height (along i on the cylinder and the sphere), about the centre across them.
    grid.curve = [sheet](int i, int j, bool along_i) {
        const int k = i + (along_i ? 1 : 0), l = j + (along_i ? 0 : 1);
        const Eigen::Vector3d a = gridPoint(sheet, i, j), b = gridPoint(sheet, k, l);
        const bool parallel = along_i && (sheet == Sheet::Cylinder || sheet == Sheet::Sphere);
        if (parallel)
            return tolvane::test_support::huntArc(Eigen::Vector3d(0, 0, a.z()), a, b, gridNode(i, j), gridNode(k, l));
        if (sheet == Sheet::Sphere)
            return tolvane::test_support::huntArc(Eigen::Vector3d::Zero(), a, b, gridNode(i, j), gridNode(k, l));
        return tolvane::test_support::huntLine(a, b, gridNode(i, j), gridNode(k, l));
    };
    switch (sheet) {
    case Sheet::Plane:
        grid.off = [](const Eigen::Vector3d& p) { return std::abs(p.z()); };
        grid.outward = [](const Eigen::Vector3d&) { return Eigen::Vector3d::UnitZ().eval(); };
        break;
    case Sheet::Saddle:
        grid.off = [](const Eigen::Vector3d& p) {
            return std::abs(p.z() - p.x() * p.y()) / std::sqrt(1 + p.x() * p.x() + p.y() * p.y());
        };
        grid.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(-p.y(), -p.x(), 1).normalized(); };
        break;
    case Sheet::Cylinder:
        grid.off = [](const Eigen::Vector3d& p) { return std::abs(std::hypot(p.x(), p.y()) - 1); };
        grid.outward = [](const Eigen::Vector3d& p) { return Eigen::Vector3d(p.x(), p.y(), 0).normalized(); };
        break;
    case Sheet::Sphere:
        grid.off = [](const Eigen::Vector3d& p) { return std::abs(p.norm() - 1); };
        grid.outward = [](const Eigen::Vector3d& p) { return p.normalized(); };
        break;
    }
    return grid;
}

// The curve moved so that its end lands `off` (in the grid's units) from where it was, its start
// kept: t^d w(1) off added to its homogeneous points keeps it a polynomial of its own degree.
HuntCurve endingOff(HuntCurve curve, const Eigen::Vector3d& off)
{
    const auto drawn = curve.homogeneous;
    const int degree = curve.degree;
    const double end_weight = drawn(1.0).w();
    curve.homogeneous = [drawn, degree, end_weight, off](double t) {
        Eigen::Vector4d h = drawn(t);
        h.head<3>() += std::pow(t, degree) * end_weight * off;
        return h;
    };
    return curve;
}

struct Placing {
    double scale = 1.0;
    bool far = false;
};

struct Ending {
    Sheet sheet = Sheet::Plane;
    bool inner = true; // at the grid's middle node (four faces meet), else at a node of its rim
    Way way = Way::Normal;
    double share = 0.0; // of the joint tolerance
    Placing placing;
    HuntDrawing drawing;
    std::uint64_t seed = 0;
};

// The grid on its sheet, placed, its one curve into the node the ending names moved by `off`
// along the way it names (in the grid's units).
HuntNetwork gridEndingOff(const Ending& ending, double off)
{
    const SheetGrid grid = sheetGrid(ending.sheet);
    HuntNetwork network;
    // The curve from (2, 1) to (1, 1) ends at the middle node; the one from (2, 2) to (1, 2) on
    // the rim, as the curve the network lists last.
    const std::array<int, 2> moved_from = ending.inner ? std::array{2, 1} : std::array{2, 2};
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i) {
            if (i < 2 && !(i + 1 == moved_from[0] && j == moved_from[1]))
                network.curves.push_back(grid.curve(i, j, true));
            if (j < 2)
                network.curves.push_back(grid.curve(i, j, false));
        }
    // Drawn from (2, ·) back to (1, ·): the reverse of the curve the grid draws there.
    HuntCurve moved = grid.curve(moved_from[0] - 1, moved_from[1], true);
    const auto forward = moved.homogeneous;
    moved.homogeneous = [forward](double t) { return forward(1 - t); };
    std::swap(moved.start, moved.end);
    const Eigen::Vector3d node = moved.at(1.0);
    const Eigen::Vector3d normal = grid.outward(node);
    const Eigen::Vector3d along = (moved.at(1.0) - moved.at(1.0 - 1e-6)).normalized();
    const Eigen::Vector3d way = ending.way == Way::Normal ? normal
                                : ending.way == Way::Along ? along
                                                           : normal.cross(along).normalized().eval();
    network.curves.push_back(endingOff(moved, off * way));
    network.faces = 4;
    network.off_surface = grid.off;
    network.outward = grid.outward;
    static const std::array<const char*, 4> sheets{"plane", "saddle", "cylinder", "sphere"};
    static const std::array<const char*, 3> ways{"along the normal", "along the curve", "across the curve"};
    std::ostringstream name;
    name << sheets[static_cast<std::size_t>(ending.sheet)] << " grid, a curve ending " << ending.share
         << " of the tolerance off its " << (ending.inner ? "middle" : "rim") << " node "
         << ways[static_cast<std::size_t>(ending.way)] << (ending.drawing.other_way ? ", drawn the other way" : "")
         << (ending.drawing.uneven_spans ? ", in uneven rational spans" : "");
    tolvane::test_support::placeHuntNetwork(
        network,
        tolvane_test::turnedHuntPlacement(ending.seed, Eigen::Vector3d(0.6, -0.8, 0.3), ending.placing.scale,
                                          ending.placing.far),
        name);
    return network;
}

// The joint tolerance the kernel gives the drawn curves, in the grid's units.
double jointTolerance(const HuntNetwork& network, const tolvane::test_support::DrawnNetwork& drawn)
{
    std::vector<const orn::geometry::Curve*> curves;
    for (const int id : drawn.curve_ids)
        curves.push_back(orn_internal::getCurveRegistry().at(id).get());
    return tolvane::g2_system::network_topology::joint_tolerance(curves) / network.scale;
}

// What a grid made shows: measured over 10 × 10 cells of every patch, and its seams' normals at
// their ends.
struct Shown {
    tolvane_test::Made made;
    tolvane::test_support::HuntMeasure measure;
};

Shown drawAndMake(const HuntNetwork& network, const Ending& ending)
{
    HardInputRandom draw(ending.seed);
    Shown shown;
    shown.made = tolvane_test::made(tolvane::test_support::drawHuntNetwork(network, draw, ending.drawing));
    if (shown.made.code == 0) {
        shown.measure = tolvane::test_support::measureHuntSurface(network, shown.made.surface, 10, true);
        tolvane_test::expectSeamsMeetAtCorners(shown.made.surface);
        EXPECT_EQ(delete_g2_multi_patch_surface(shown.made.surface), 0);
    }
    return shown;
}

// The tolerance of the exact grid, as drawn (the moved end changes the curves' box by far less
// than a millionth of it), and what the exact grid shows.
struct Exact {
    double tolerance = 0.0;
    Shown shown;
};

Exact exactGrid(const Ending& ending)
{
    const HuntNetwork network = gridEndingOff(ending, 0.0);
    Exact exact;
    HardInputRandom draw(ending.seed);
    exact.tolerance = jointTolerance(network, tolvane::test_support::drawHuntNetwork(network, draw, ending.drawing));
    exact.shown = drawAndMake(network, ending);
    return exact;
}

// Every sheet at both nodes and in the three ways, at shares of 0.1 to 0.99 of the tolerance,
// the placements and drawings dealt round the cases.
std::vector<Ending> endingsWithin()
{
    const std::array<Placing, 4> placings{{{1e-4, false}, {1.0, true}, {1e5, false}, {1e-4, true}}};
    std::array<HuntDrawing, 3> drawings{};
    drawings[1].other_way = true;
    drawings[2].uneven_speed = drawings[2].uneven_spans = true;
    std::vector<Ending> endings;
    const std::array<double, 4> shares{0.1, 0.5, 0.9, 0.99};
    for (const Sheet sheet : {Sheet::Plane, Sheet::Saddle, Sheet::Cylinder, Sheet::Sphere})
        for (const bool inner : {true, false})
            for (const Way way : {Way::Normal, Way::Along, Way::Across}) {
                const std::size_t k = endings.size();
                Ending ending;
                ending.sheet = sheet;
                ending.inner = inner;
                ending.way = way;
                ending.share = shares[k % shares.size()];
                ending.placing = placings[(k / 2) % placings.size()];
                ending.drawing = drawings[k % drawings.size()];
                ending.seed = 73000u + k;
                endings.push_back(ending);
            }
    return endings;
}

// Made as the exact grid is made: its own four faces, on the sheet within the exact grid's figure
// and twice what the end moved (both patches beside the moved curve lean on it), no cell turned
// over, its seams closed and their normals together along them and at every corner.
TEST_F(MultiPatchEndsOffNodes, EndsWithinTheToleranceAreTakenToTheirNodes)
{
    for (const Ending& ending : endingsWithin()) {
        const Exact exact = exactGrid(ending);
        const HuntNetwork network = gridEndingOff(ending, ending.share * exact.tolerance);
        SCOPED_TRACE(network.name);
        ASSERT_EQ(exact.shown.made.code, 0) << exact.shown.made.reason;
        const Shown shown = drawAndMake(network, ending);
        ASSERT_EQ(shown.made.code, 0) << shown.made.reason;
        const tolvane::test_support::HuntMeasure& x = shown.measure;
        EXPECT_EQ(x.faces, 4);
        EXPECT_LE(x.off, exact.shown.measure.off + 2 * ending.share * exact.tolerance +
                             tolvane_test::rounding(network) * x.size)
            << "a patch leaves the sheet";
        EXPECT_EQ(x.folded + x.folded_small, 0) << "cells turned over";
        EXPECT_LE(x.seam_gap, (1e-9 + tolvane_test::rounding(network)) * x.size) << "a seam is open";
        EXPECT_LE(x.own_seam_angle, 1e-4) << "a seam's normals part";
    }
}

// Ends 1.01, 1.5 and 10 tolerances off their nodes are refused, naming the miss and the
// tolerance, and nothing is stored.
TEST_F(MultiPatchEndsOffNodes, EndsBeyondTheToleranceAreRefused)
{
    std::vector<Ending> endings = endingsWithin();
    const std::array<double, 3> shares{1.01, 1.5, 10.0};
    for (std::size_t k = 0; k < endings.size(); k += 2) {
        Ending ending = endings[k];
        ending.share = shares[(k / 2) % shares.size()];
        HardInputRandom draw(ending.seed);
        const HuntNetwork exact = gridEndingOff(ending, 0.0);
        const double tolerance = jointTolerance(exact, tolvane::test_support::drawHuntNetwork(exact, draw, ending.drawing));
        const HuntNetwork network = gridEndingOff(ending, ending.share * tolerance);
        SCOPED_TRACE(network.name);
        const int before = get_surfaces_count();
        const Shown shown = drawAndMake(network, ending);
        EXPECT_NE(shown.made.code, 0) << "an end beyond the tolerance is joined";
        EXPECT_NE(shown.made.reason.find(" by "), std::string::npos) << shown.made.reason;
        EXPECT_NE(shown.made.reason.find("tolerance"), std::string::npos) << shown.made.reason;
        EXPECT_EQ(get_surfaces_count(), before);
    }
}

// One curve between nodes 1 and 2, which stand `at_start` and `at_end` off its ends.
tolvane::g2_system::CurveNetwork nodesOff(const orn::geometry::Curve& curve, const Eigen::Vector3d& at_start,
                                          const Eigen::Vector3d& at_end)
{
    tolvane::g2_system::CurveNetwork network;
    const auto interval = curve.getParameterInterval();
    for (const auto& [id, at] : {std::pair{1, Eigen::Vector3d(curve.evaluate(interval.start).asVector() + at_start)},
                                 std::pair{2, Eigen::Vector3d(curve.evaluate(interval.end).asVector() + at_end)}}) {
        tolvane::g2_system::CurveNetworkNode node;
        node.id = id;
        node.position = at;
        network.add_node(node);
    }
    network.add_curve(7, 1, 2);
    return network;
}

struct MovedCurve {
    const char* name;
    std::shared_ptr<const orn::geometry::Curve> curve;
};

std::vector<MovedCurve> movedCurves()
{
    using orn::foundation::Point3D;
    // A quarter circle whose weights (1, 5 / √2, 25) run its speed 1:25 from end to end.
    const double w = std::sqrt(0.5);
    return {
        {"a line", std::make_shared<const orn::geometry::LineCurve>(Point3D(0, 0, 0), Point3D(2, 0, 0))},
        {"a quarter circle drawn unevenly",
         std::make_shared<const orn::geometry::NurbsCurve>(std::vector<Point3D>{{1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                                                           std::vector<double>{1, 5 * w, 25},
                                                           std::vector<double>{0, 0, 0, 1, 1, 1}, 2)},
        {"a cubic in uneven spans",
         std::make_shared<const orn::geometry::NurbsCurve>(
             std::vector<Point3D>{{0, 0, 0}, {0.3, 0.4, 0}, {0.8, -0.2, 0.1}, {1.3, 0.5, 0}, {1.7, 0.1, -0.2}, {2, 0, 0}},
             std::vector<double>(6, 1.0), std::vector<double>{0, 0, 0, 0, 0.1, 0.7, 1, 1, 1, 1}, 3)},
    };
}

// Ends 1e-7 and 2.2e-7 off their nodes (the curves a unit or two long) are taken onto them: the
// copy ends at the nodes to the rounding, lies nowhere further from the curve than the larger
// miss, and its tangent turns from the curve's by no more than twice the misses' difference over
// the curve's length (the line 1.0 times it, the arc 1.67, the cubic 1.85). The caller's curve is
// left as it was.
TEST(TakeEndsToNodes, MovesEachEndOntoItsNodeAndTheCurveByNoMoreThanTheMiss)
{
    const Eigen::Vector3d at_start(0, 0, 1e-7), at_end(0, 2e-7, -1e-7);
    for (const MovedCurve& drawn : movedCurves()) {
        SCOPED_TRACE(drawn.name);
        const tolvane::g2_system::CurveNetwork network = nodesOff(*drawn.curve, at_start, at_end);
        tolvane::g2_system::CurveMap curves{{7, drawn.curve}};
        tolvane::g2_system::take_ends_to_nodes(network, curves);
        const orn::geometry::Curve& moved = *curves.at(7);
        ASSERT_NE(&moved, drawn.curve.get());
        const auto interval = moved.getParameterInterval();
        EXPECT_LE((moved.evaluate(interval.start).asVector() - network.get_node(1).position).norm(), 1e-15);
        EXPECT_LE((moved.evaluate(interval.end).asVector() - network.get_node(2).position).norm(), 1e-15);
        const double length = drawn.curve->getTotalLength();
        double farthest = 0.0, turn = 0.0;
        for (int k = 0; k <= 200; ++k) {
            const double t = interval.start + (interval.end - interval.start) * k / 200;
            const Eigen::Vector3d p = moved.evaluate(t).asVector();
            const double nearest = drawn.curve->getClosestParameter(orn::foundation::Point3D(p));
            farthest = std::max(farthest, (p - drawn.curve->evaluate(nearest).asVector()).norm());
            const Eigen::Vector3d a = moved.getTangent(t).asVector().normalized();
            const Eigen::Vector3d b = drawn.curve->getTangent(nearest).asVector().normalized();
            turn = std::max(turn, std::atan2(a.cross(b).norm(), a.dot(b)));
        }
        EXPECT_LE(farthest, at_end.norm() * (1 + 1e-6));
        EXPECT_LE(turn, 2 * (at_end - at_start).norm() / length);
    }
}

// The reason take_ends_to_nodes refuses the curve with, where it does.
std::string refusal(const std::shared_ptr<const orn::geometry::Curve>& curve, const Eigen::Vector3d& at_end)
{
    tolvane::g2_system::CurveMap curves{{7, curve}};
    try {
        tolvane::g2_system::take_ends_to_nodes(nodesOff(*curve, Eigen::Vector3d::Zero(), at_end), curves);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// A curve whose ends meet its nodes is kept as the very object given. An offset curve, which has
// no control points to move, and an end 5e-6 off its node on a line 2 long (whose tolerance is
// 2e-6) are refused naming the curve, the node and the miss (and the tolerance).
TEST(TakeEndsToNodes, KeepsCurvesAtTheirNodesAndRefusesWhatItCannotMove)
{
    const auto line = std::make_shared<orn::geometry::LineCurve>(orn::foundation::Point3D(0, 0, 0),
                                                                 orn::foundation::Point3D(2, 0, 0));
    tolvane::g2_system::CurveMap kept{{7, line}};
    tolvane::g2_system::take_ends_to_nodes(nodesOff(*line, Eigen::Vector3d::Zero(), Eigen::Vector3d::Zero()), kept);
    EXPECT_EQ(kept.at(7).get(), line.get());

    const auto offset =
        std::make_shared<const orn::geometry::OffsetCurve>(line, 0.5, orn::foundation::Vector3D(0, 1, 0));
    const std::string kind = refusal(offset, Eigen::Vector3d(0, 0, 3e-7));
    EXPECT_NE(kind.find("curve 7 misses node 2 by 3e-07"), std::string::npos) << kind;
    const std::string far = refusal(line, Eigen::Vector3d(0, 0, 5e-6));
    EXPECT_NE(far.find("curve 7 misses node 2 by 5e-06, more than the network's tolerance of 2e-06"), std::string::npos)
        << far;
}

} // namespace
