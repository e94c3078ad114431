/*
 * Sets up grids and fans on closed-form sheets and checks the surfaces made from them. A case's
 * grids become nodes and faces, carriedFaces lifts these onto the sheet under a placement, and the
 * expect functions draw, make and judge the network. The area to compare with is handed over as a
 * function, so it need be integrated only when called for. The sheets pair a function that
 * vanishes on them with its gradient, and the two must agree. A grid's period has to travel with
 * its faces to the carrying step, or a closed band loses its wrap.
 */
#include "multipatch/doubtful_grids.h"

#include "multipatch/hunt_made.h"
#include "support/hard_hunt38.h"

#include "interface/tolvane.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <cmath>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <numbers>

namespace tolvane_test {

tolvane::test_support::HuntPlacement gridPlacement(GridPlace place, std::uint64_t seed, const Eigen::Vector3d& out)
{
    // The two huge places scale by 1e5, Unit by 1 and whatever remains by 1e-4; the far flag is
    // set apart from the scale.
    const bool huge = place == GridPlace::Huge || place == GridPlace::HugeFar;
    const double scale = huge ? 1e5 : place == GridPlace::Unit ? 1.0 : 1e-4;
    return turnedHuntPlacement(seed, out, scale, place == GridPlace::TinyFar || place == GridPlace::HugeFar);
}

// A band closed round the full turn: the columns share 2π and the same 2π is given as the period,
// so the last column meets the first.
tolvane::test_support::QuadGrid gridBand(int columns, double v0, double height, int rows)
{
    constexpr double kTurn = 2 * std::numbers::pi;
    return {{0.0, v0}, {kTurn / columns, height / rows}, columns, rows, kTurn};
}

tolvane::test_support::QuadGrid centredGrid(Eigen::Vector2d centre, Eigen::Vector2d step, int columns, int rows)
{
    // Steps back half the grid's extent to its low corner: centre (1, 1) with 4 by 5 cells of
    // (0.5, 0.2) starts at (0, 0.5). The period 0 means no wrap.
    return {centre - Eigen::Vector2d(columns * step.x(), rows * step.y()) / 2, step, columns, rows, 0.0};
}

tolvane::test_support::HuntNetwork gridNetwork(const GridCase& c, const tolvane::test_support::HuntPlacement& placed)
{
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.grids);
    return tolvane::test_support::carriedFaces(c.surface(), drawn.nodes, drawn.faces, placed, {}, drawn.period);
}

void expectGridsMadeWithTheirOwnFaces(const GridCase& c, const tolvane::test_support::HuntPlacement& placed,
                                      std::uint64_t seed)
{
    const tolvane::test_support::CarriedSurface surface = c.surface();
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.grids);
    const tolvane::test_support::HuntNetwork n = gridNetwork(c, placed);
    SCOPED_TRACE(n.name.substr(0, 300));
    // The area function refers to this call's locals, so it must be run before the call returns.
    expectTheirOwnFacesOnly(n, seed, c.other_way, [&] { return tolvane::test_support::cellsArea(surface, drawn); });
}

// Returns the sine the refusal names, or not-a-number where the reason lacks the expected figures.
// As it returns a value, it cannot use the ASSERT macros and leaves by hand instead.
double expectRefusedPassingTheApex(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed, bool other_way,
                                   const std::function<double()>& drawn_area)
{
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    const HuntMade m = expectTheirOwnFacesOrRefused(network, seed, other_way, drawn_area);
    EXPECT_NE(m.made.code, 0) << "made where a node's tangent plane passes the apex neither as a cone's nor as none's";
    // The match keeps iterators into the reason, so m must live as long as found is read.
    const std::smatch found = [&] {
        std::smatch match;
        std::regex_search(m.made.reason, match, std::regex("passes the apex .* at the sine ([0-9.e+-]+) .* holding it to ([0-9.e+-]+)"));
        return match;
    }();
    // The whole match and its two groups make three; a failed search leaves none.
    EXPECT_EQ(found.size(), 3u) << m.made.reason;
    if (found.size() != 3u)
        return kNone;
    const double passing = std::stod(found[1].str());
    const double holding = std::stod(found[2].str());
    // The refusal must name a sine above 0.02 and up to 0.1, and a bound no greater than 0.02, so
    // the figure does lie beyond the bound it names.
    EXPECT_GT(passing, 2e-2) << m.made.reason;
    EXPECT_LE(passing, 0.1) << m.made.reason;
    EXPECT_LE(holding, 2e-2) << m.made.reason;
    return passing;
}

// Draws the network from the seed, then reads from its curves how far the tangent plane at each
// node of two curves misses the apex. The sines come in ascending order of node number, as the map
// keeps it.
std::vector<double> drawnCornerApexSines(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                                         bool other_way, const Eigen::Vector3d& apex)
{
    tolvane::test_support::HardInputRandom random(seed);
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = other_way;
    const tolvane::test_support::DrawnNetwork drawn = tolvane::test_support::drawHuntNetwork(network, random, drawing);
    std::map<int, std::vector<Eigen::Vector3d>> tangents;
    std::map<int, Eigen::Vector3d> positions;
    for (std::size_t k = 0; k < drawn.curve_ids.size(); ++k) {
        const int curve = drawn.curve_ids[k];
        std::array<double, 2> ends{};
        get_curve_parameter_range(curve, &ends[0], &ends[1]);
        for (std::size_t end = 0; end < 2; ++end) {
            Eigen::Vector3d tangent;
            // Endpoints holds two nodes a curve, so curve k has entries 2k and 2k + 1. Curves that
            // meet at a node each write its position, and the last one stands.
            Eigen::Vector3d& at = positions[drawn.endpoints[2 * k + end]];
            get_curve_tangent(curve, ends[end], &tangent.x(), &tangent.y(), &tangent.z());
            evaluate_curve_position(curve, ends[end], &at.x(), &at.y(), &at.z());
            tangents[drawn.endpoints[2 * k + end]].push_back(tangent);
        }
    }
    // The curves are read where they were placed, so the apex has to be moved there too.
    const Eigen::Vector3d apex_placed = network.world(apex);
    std::vector<double> sines;
    // Two curves fix one normal by their cross product, so nodes with any other number are passed
    // over.
    for (const auto& [node, at] : tangents)
        if (at.size() == 2) {
            const Eigen::Vector3d normal = at[0].cross(at[1]).normalized();
            const Eigen::Vector3d way = apex_placed - positions[node];
            // Zero where the plane holds the apex, one where the way to it is square to the plane.
            // The absolute value makes the order of the two tangents indifferent.
            sines.push_back(std::abs(normal.dot(way)) / way.norm());
        }
    return sines;
}

// Judges distance and normals against the two bounds given, with no area to compare, unlike
// expectGridsMadeWithTheirOwnFaces.
void expectGridsKeptToTheSheet(const GridCase& c, const tolvane::test_support::HuntPlacement& placed,
                               std::uint64_t seed, double off, double normal)
{
    const tolvane::test_support::GridFaces drawn = tolvane::test_support::gridFaces(c.grids);
    const tolvane::test_support::HuntNetwork n =
        tolvane::test_support::carriedFaces(c.surface(), drawn.nodes, drawn.faces, placed, {}, drawn.period);
    SCOPED_TRACE(n.name.substr(0, 300));
    tolvane::test_support::HuntDrawing drawing;
    drawing.other_way = c.other_way;
    const HuntMade m = makeHuntSurface(n, seed, 12, drawing);
    printHuntSurface(n, m, true);
    expectOnTheSurface(n, m, off, normal);
}

// The graph of a height over the plane. The second function is the vertical gap, not the distance,
// and the third its gradient, longer than 1 where the sheet slopes. The slope passed in must be
// the derivative of the height; nothing here checks it.
tolvane::test_support::CarriedSurface heightSurface(const char* name, std::function<double(double, double)> height,
                                                    std::function<Eigen::Vector2d(double, double)> slope)
{
    return {name, [height](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), height(q.x(), q.y())); },
            [height](const Eigen::Vector3d& p) { return p.z() - height(p.x(), p.y()); },
            [slope](const Eigen::Vector3d& p) {
                const Eigen::Vector2d g = slope(p.x(), p.y());
                return Eigen::Vector3d(-g.x(), -g.y(), 1.0);
            }};
}

tolvane::test_support::CarriedSurface hyperbolicParaboloid()
{
    return heightSurface(
        "z = 0.8 x y", [](double x, double y) { return 0.8 * x * y; },
        [](double x, double y) { return Eigen::Vector2d(0.8 * y, 0.8 * x); });
}

// Scaling x and y by t scales z by t, so the sheet is a cone with its apex at the origin. Both
// functions divide by x, so grids must keep off x = 0.
tolvane::test_support::CarriedSurface scaledCone(double c)
{
    return heightSurface(
        "z = c y² / x", [c](double x, double y) { return c * y * y / x; },
        [c](double x, double y) { return Eigen::Vector2d(-c * y * y / (x * x), 2 * c * y / x); });
}

// The plane z = 0 touches it all along the x axis. Its Gaussian curvature has the sign of -4y²:
// zero on that line and negative elsewhere.
tolvane::test_support::CarriedSurface squaredFold()
{
    return heightSurface(
        "z = x y²", [](double x, double y) { return x * y * y; },
        [](double x, double y) { return Eigen::Vector2d(y * y, 2 * x * y); });
}

// Takes the grid by its two opposite corners instead of a step; columns and rows must not be zero.
tolvane::test_support::QuadGrid spanned(Eigen::Vector2d low, Eigen::Vector2d high, int columns, int rows)
{
    return {low, Eigen::Vector2d((high.x() - low.x()) / columns, (high.y() - low.y()) / rows), columns, rows};
}

tolvane::test_support::CarriedSurface generalCone(double a, double b, double shift)
{
    return {"cone v (a cos u + shift, b sin u, 1)",
            [=](const Eigen::Vector2d& q) {
                return Eigen::Vector3d(q.y() * (a * std::cos(q.x()) + shift), q.y() * b * std::sin(q.x()), q.y());
            },
            [=](const Eigen::Vector3d& p) {
                // Undoes the shift and the two half axes, which leaves the circular cone x² + y² =
                // z². With a = 2, b = 1 and shift 1, the point (3, 0, 1) becomes x = 1, y = 0 and
                // gives 0.
                const double x = (p.x() - shift * p.z()) / a, y = p.y() / b;
                return x * x + y * y - p.z() * p.z();
            },
            [=](const Eigen::Vector3d& p) {
                const double x = (p.x() - shift * p.z()) / a, y = p.y() / b;
                // The shift enters z as well, hence its extra term. At the apex the whole gradient
                // vanishes and there is no normal.
                return Eigen::Vector3d(2 * x / a, 2 * y / b, -2 * shift * x / a - 2 * p.z());
            }};
}

// Slope and second derivatives all vanish at the origin, so the sheet is flat there while it bends
// both ways around it.
tolvane::test_support::CarriedSurface monkeySaddle()
{
    return heightSurface(
        "z = x³ − 3 x y²", [](double x, double y) { return x * x * x - 3 * x * y * y; },
        [](double x, double y) { return Eigen::Vector2d(3 * x * x - 3 * y * y, -6 * x * y); });
}

// Its second derivatives are 12x² and 12y² with no mixed term, so the Gaussian curvature is zero
// on both axes and positive off them.
tolvane::test_support::CarriedSurface quarticFlat()
{
    return heightSurface(
        "z = x⁴ + y⁴", [](double x, double y) { return x * x * x * x + y * y * y * y; },
        [](double x, double y) { return Eigen::Vector2d(4 * x * x * x, 4 * y * y * y); });
}

Fan fanAbout(const Eigen::Vector2d& centre, double radius, int spokes, double start)
{
    Fan fan{{centre}, {}};
    for (int k = 0; k < spokes; ++k) {
        const double angle = start + 2 * std::numbers::pi * k / spokes;
        fan.nodes.push_back(centre + radius * Eigen::Vector2d(std::cos(angle), std::sin(angle)));
        // Node 0 is the centre; the remainder closes the fan, so with 4 spokes the last triangle
        // is 0, 4, 1.
        fan.faces.push_back({0, 1 + k, 1 + (k + 1) % spokes});
    }
    return fan;
}

// Cuts each triangle into 32² equal small ones and weighs each by the sheet's area element at its
// centroid.
double fanArea(const tolvane::test_support::CarriedSurface& surface, const Fan& fan)
{
    constexpr int kCuts = 32;
    double area = 0.0;
    for (const std::vector<int>& face : fan.faces) {
        const Eigen::Vector2d a = fan.nodes[face[0]];
        const Eigen::Vector2d u = (fan.nodes[face[1]] - a) / kCuts;
        const Eigen::Vector2d v = (fan.nodes[face[2]] - a) / kCuts;
        const double small = 0.5 * std::abs(u.x() * v.y() - u.y() * v.x());
        for (int i = 0; i < kCuts; ++i)
            for (int j = 0; i + j < kCuts; ++j) {
                const Eigen::Vector2d corner = a + i * u + j * v;
                area += small * tolvane::test_support::areaElement(surface, corner + (u + v) / 3);
                // The small triangle turned the other way, filling the rest of the cell. Cells on
                // the long side have none, as it would lie outside: 528 upright and 496 turned
                // make 1024.
                if (i + j + 1 < kCuts)
                    area += small * tolvane::test_support::areaElement(surface, corner + 2 * (u + v) / 3);
            }
    }
    return area;
}

// A positive column count draws a grid. Otherwise it is a fan, with step.x as its radius and rows
// as its number of spokes, and reshape is not applied.
CarriedGridOrFan carriedGridOrFan(const tolvane::test_support::CarriedSurface& surface, const GridOrFan& drawn,
                                  const tolvane::test_support::HuntPlacement& placed,
                                  const std::function<void(tolvane::test_support::GridFaces&)>& reshape)
{
    if (drawn.columns > 0) {
        tolvane::test_support::GridFaces grid =
            tolvane::test_support::gridFaces({centredGrid(drawn.centre, drawn.step, drawn.columns, drawn.rows)});
        // Runs before the faces are carried and before the area function copies the grid, so both
        // see the reshaped nodes.
        if (reshape)
            reshape(grid);
        return {tolvane::test_support::carriedFaces(surface, grid.nodes, grid.faces, placed),
                [surface, grid] { return tolvane::test_support::cellsArea(surface, grid); }};
    }
    const Fan fan = fanAbout(drawn.centre, drawn.step.x(), drawn.rows, drawn.start);
    return {tolvane::test_support::carriedFaces(surface, fan.nodes, fan.faces, placed),
            [surface, fan] { return fanArea(surface, fan); }};
}

void expectFanMadeWithTheirOwnFaces(const FanCase& c, const tolvane::test_support::HuntPlacement& placed,
                                    std::uint64_t seed, bool may_refuse,
                                    const std::function<void(tolvane::test_support::GridFaces&)>& reshape)
{
    const CarriedGridOrFan drawn = carriedGridOrFan(c.surface(), c.drawn, placed, reshape);
    SCOPED_TRACE(drawn.network.name.substr(0, 300));
    if (may_refuse)
        expectTheirOwnFacesOrRefused(drawn.network, seed, c.other_way, drawn.area);
    else
        expectTheirOwnFacesOnly(drawn.network, seed, c.other_way, drawn.area);
}

// Puts new nodes on every side of every face at the given shares of its length, keeping the old
// nodes' numbers. A side shared by two faces gets its nodes once, so the faces still join. The
// shares must rise, because the nodes are strung in the order given; with none the faces come back
// as they were.
tolvane::test_support::GridFaces splitSides(const tolvane::test_support::GridFaces& whole, const std::vector<double>& at)
{
    tolvane::test_support::GridFaces split = whole;
    split.faces.clear();
    std::map<std::pair<int, int>, std::vector<int>> nodes_along;
    for (const std::vector<int>& face : whole.faces) {
        std::vector<int> round;
        for (std::size_t i = 0; i < face.size(); ++i) {
            const int a = face[i], b = face[(i + 1) % face.size()];
            round.push_back(a);
            // Neighbouring faces may walk a side in opposite directions; the ordered pair gives
            // both the same key.
            const auto [low, high] = std::minmax(a, b);
            auto found = nodes_along.find({low, high});
            if (found == nodes_along.end()) {
                const Eigen::Vector2d from = whole.nodes[static_cast<std::size_t>(low)];
                Eigen::Vector2d to = whole.nodes[static_cast<std::size_t>(high)];
                // Takes the short way round on a closed band: with a period of 6.28, a side from 0
                // to 5.5 is measured to -0.78 instead.
                if (whole.period > 0 && std::abs(to.x() - from.x()) > whole.period / 2)
                    to.x() += to.x() < from.x() ? whole.period : -whole.period;
                std::vector<int> added;
                for (const double share : at) {
                    Eigen::Vector2d node = from + share * (to - from);
                    // Brings the node back into one period: halfway along that side, -0.39 becomes
                    // 5.89.
                    if (whole.period > 0)
                        node.x() = std::fmod(node.x() + whole.period, whole.period);
                    split.nodes.push_back(node);
                    added.push_back(static_cast<int>(split.nodes.size()) - 1);
                }
                found = nodes_along.emplace(std::pair{low, high}, added).first;
            }
            // Shares are counted from the lower-numbered node, so a face that starts the side at
            // the higher one takes the nodes in reverse.
            if (a == found->first.first)
                round.insert(round.end(), found->second.begin(), found->second.end());
            else
                round.insert(round.end(), found->second.rbegin(), found->second.rend());
        }
        split.faces.push_back(round);
    }
    return split;
}

void expectSplitSidesAsWhole(const tolvane::test_support::CarriedSurface& surface,
                             const tolvane::test_support::QuadGrid& grid, const std::vector<double>& at,
                             GridPlace place, std::uint64_t seed, bool other_way, bool flat, double beyond)
{
    // One placement serves both networks, so that the split and the whole grid differ in their
    // side nodes alone. The comparison draws with seed + 1, apart from the seed of the placement.
    const tolvane::test_support::HuntPlacement placed = gridPlacement(place, seed, {0.5, -0.6, 0.7});
    const auto drawn = [&](const tolvane::test_support::GridFaces& faces) {
        return tolvane::test_support::carriedFaces(surface, faces.nodes, faces.faces, placed, {}, faces.period);
    };
    const tolvane::test_support::GridFaces whole = tolvane::test_support::gridFaces({grid});
    expectSplitAsWhole(drawn(whole), drawn(splitSides(whole, at)), seed + 1, 8, other_way, flat, false, beyond);
}

} // namespace tolvane_test
