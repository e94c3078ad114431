// Loops that truly meet themselves, drawn as sides of degree 1 through hundreds of points whose
// knots span 1e-3, 1e-6 or 1e-9 at 1e4, or 1e-3 at 1e8: so few parameters lie between the knots
// there that the samples of a side crowd onto the same ones. Two sides crossing at a knot of
// both, a side curling round to cross itself at a kink, a spike touching the side across at its
// knot, two squares touching at a corner where two sides kink, and a side running back over the
// next or over one across; beside them sound loops of the same sides, a square and a spike
// stopping 20 tolerances short. Each is placed at sizes 1e-4, 1 and 1e5 and 1 a million sizes
// out. The truth is brute force over the sides' own segments (a side of degree 1 is its control
// polygon, whatever its knots): the loop meets itself where two of its segments apart along it
// come within the tolerance. A loop meeting itself must be found by the loop check and refused
// by the fans, the corner quads and the RBF patch, the fans naming a point where it does; a
// sound loop passes the check, and a fill of it covers its outline once, facing one way.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/node_fill_measure.h"
#include "support/placed_curves.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using tolvane::test_support::Placement;
using tolvane::test_support::PlacedScene;
using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

// The tolerance of the loop check, in the loop's own units.
constexpr double kTolerance = 1e-6;
// How far apart along the loop two segments must lie for their coming close to be its meeting
// itself rather than their joining: well under the smallest feature drawn (a curl of 1e-2).
constexpr double kApartAlong = 1e-4;

// A side as the corners of its legs, each leg cut into `pieces` segments of equal length.
struct SideDrawn {
    std::vector<Vec2> corners;
    int pieces;
};

struct Shape {
    const char* name;
    std::vector<SideDrawn> sides;
};

// The side's points: its corners and the cuts of its legs between them.
std::vector<Vec2> sidePoints(const SideDrawn& side)
{
    std::vector<Vec2> points{side.corners.front()};
    for (std::size_t k = 0; k + 1 < side.corners.size(); ++k)
        for (int i = 1; i <= side.pieces; ++i)
            points.push_back(side.corners[k] + (side.corners[k + 1] - side.corners[k]) * i / side.pieces);
    return points;
}

// Where two segments come nearest, by the closed form of the least distance between them: the
// points of each and their distance.
struct Nearness {
    Vec2 first;
    Vec2 second;
    double distance;
};

Vec2 nearestOnSegment(const Vec2& p, const Vec2& a, const Vec2& b)
{
    const Vec2 ab = b - a;
    const double t = std::clamp((p - a).dot(ab) / ab.squaredNorm(), 0.0, 1.0);
    return a + t * ab;
}

double cross(const Vec2& a, const Vec2& b) { return a.x() * b.y() - a.y() * b.x(); }

Nearness segmentsNearness(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d)
{
    const double d1 = cross(b - a, c - a), d2 = cross(b - a, d - a), d3 = cross(d - c, a - c), d4 = cross(d - c, b - c);
    if (((d1 > 0) != (d2 > 0)) && d1 != 0 && d2 != 0 && ((d3 > 0) != (d4 > 0)) && d3 != 0 && d4 != 0) {
        const Vec2 at = c + (d - c) * (d1 / (d1 - d2));
        return {at, at, 0.0};
    }
    Nearness best{a, nearestOnSegment(a, c, d), (a - nearestOnSegment(a, c, d)).norm()};
    const auto consider = [&](const Vec2& p, const Vec2& q) {
        if ((p - q).norm() < best.distance)
            best = {p, q, (p - q).norm()};
    };
    consider(b, nearestOnSegment(b, c, d));
    const Vec2 onAB = nearestOnSegment(c, a, b), onAB2 = nearestOnSegment(d, a, b);
    consider(onAB, c);
    consider(onAB2, d);
    return best;
}

// The brute-force truth: every place where two segments of the closed loop lying more than
// kApartAlong apart along it (both ways round) come within the tolerance, and the least distance
// of any two such segments.
struct Meetings {
    std::vector<Vec2> points;
    double least = std::numeric_limits<double>::infinity();
};

Meetings meetingsOf(const Shape& shape)
{
    std::vector<Vec2> loop;
    for (const SideDrawn& side : shape.sides) {
        const std::vector<Vec2> points = sidePoints(side);
        loop.insert(loop.end(), points.begin(), points.end() - 1);
    }
    const std::size_t m = loop.size();
    std::vector<double> along{0.0};
    for (std::size_t i = 0; i < m; ++i)
        along.push_back(along.back() + (loop[(i + 1) % m] - loop[i]).norm());
    const double total = along.back();
    Meetings found;
    for (std::size_t i = 0; i < m; ++i)
        for (std::size_t j = i + 1; j < m; ++j) {
            if (along[j] - along[i + 1] <= kApartAlong || total - (along[j + 1] - along[i]) <= kApartAlong)
                continue;
            const Nearness n = segmentsNearness(loop[i], loop[(i + 1) % m], loop[j], loop[(j + 1) % m]);
            found.least = std::min(found.least, n.distance);
            if (n.distance <= kTolerance)
                found.points.push_back(0.5 * (n.first + n.second));
        }
    return found;
}

// Knots of a side of degree 1 through `count` points, evenly over [lo, lo + span].
struct KnotSpan {
    const char* name;
    double lo;
    double span;
};

std::vector<int> placedSides(const Shape& shape, const KnotSpan& knots, const Placement& place)
{
    std::vector<int> sides;
    for (const SideDrawn& side : shape.sides) {
        std::vector<Vec3> control;
        for (const Vec2& p : sidePoints(side))
            control.emplace_back(p.x(), p.y(), 0.0);
        const std::size_t n = control.size();
        std::vector<double> vector{knots.lo};
        for (std::size_t k = 0; k < n; ++k)
            vector.push_back(knots.lo + knots.span * static_cast<double>(k) / static_cast<double>(n - 1));
        vector.push_back(knots.lo + knots.span);
        sides.push_back(tolvane::test_support::placedNurbs3(place, control, std::vector<double>(n, 1.0), vector, 1));
    }
    return sides;
}

// The point a refusal names, "at (x, y, z)", if it names one.
std::optional<Vec3> namedPoint(const std::string& reason)
{
    const std::size_t at = reason.find("at (");
    if (at == std::string::npos)
        return std::nullopt;
    std::istringstream text(reason.substr(at + 4));
    Vec3 p;
    char comma = 0;
    if (!(text >> p.x() >> comma >> p.y() >> comma >> p.z()))
        return std::nullopt;
    return p;
}

bool meetsItself(const std::string& reason) { return reason.find("meets itself") != std::string::npos; }

const PlacedScene kScenes[] = {{"unit", 1.0, 0.0}, {"1e-4", 1e-4, 0.0}, {"1e5", 1e5, 0.0}, {"unit 1e6 out", 1.0, 1e6}};

const KnotSpan kKnotSpans[] = {{"thousandth_at_1e4", 1e4, 1e-3}, {"millionth_at_1e4", 1e4, 1e-6}, {"billionth_at_1e4", 1e4, 1e-9},
                               {"thousandth_at_1e8", 1e8, 1e-3}};

const Vec2 kO(0, 0), kX(1, 0), kXY(1, 1), kY(0, 1);

const Shape kShapes[] = {
    // The bow tie: the second and fourth sides cross at (1/2, 1/2), a knot of both.
    {"bow_tie", {{{kO, kX}, 300}, {{kX, kY}, 300}, {{kY, kXY}, 300}, {{kXY, kO}, 300}}},
    // The bottom curls up and back down across itself at (0.49, 0), a knot of both legs.
    {"curl_crossing_itself",
     {{{kO, Vec2(0.5, 0), Vec2(0.5, 0.01), Vec2(0.49, 0.01), Vec2(0.49, -0.01), kX}, 50},
      {{kX, kXY}, 200},
      {{kXY, kY}, 200},
      {{kY, kO}, 200}}},
    // The bottom's spike reaches the top at its knot (1/2, 1).
    {"spike_touching_the_top",
     {{{kO, Vec2(0.45, 0), Vec2(0.5, 1), Vec2(0.55, 0), kX}, 100},
      {{kX, kXY}, 300},
      {{kXY, Vec2(0.5, 1), kY}, 150},
      {{kY, kO}, 300}}},
    // Two unit squares touching at the corner (1, 1), where the first and third sides kink.
    {"squares_touching_at_a_corner",
     {{{kO, kX, kXY, Vec2(2, 1)}, 100},
      {{Vec2(2, 1), Vec2(2, 2), Vec2(1, 2)}, 100},
      {{Vec2(1, 2), kXY, kY}, 100},
      {{kY, kO}, 300}}},
    // The second side runs back along the first from their corner to (0.3, 0).
    {"doubling_back_over_the_next",
     {{{kO, kX}, 300}, {{kX, Vec2(0.3, 0), Vec2(0.3, 1)}, 150}, {{Vec2(0.3, 1), kY}, 100}, {{kY, kO}, 300}}},
    // The second side runs back along the first from (1, 0) to (1/2, 0), away from their corner.
    {"doubling_back_over_one_across",
     {{{kO, Vec2(2, 0)}, 300},
      {{Vec2(2, 0), Vec2(2, 1), kXY, kX, Vec2(0.5, 0), Vec2(0.5, -1)}, 60},
      {{Vec2(0.5, -1), Vec2(0, -1)}, 100},
      {{Vec2(0, -1), kO}, 100}}},
    // Sound: the unit square.
    {"square", {{{kO, kX}, 200}, {{kX, kXY}, 200}, {{kXY, kY}, 200}, {{kY, kO}, 200}}},
};

// Sound: the spike stops 20 tolerances below the top's knot.
const Shape kSpikeShort[] = {
    {"spike_short_of_the_top",
     {{{kO, Vec2(0.45, 0), Vec2(0.5, 1 - 20 * kTolerance), Vec2(0.55, 0), kX}, 100},
      {{kX, kXY}, 100},
      {{kXY, Vec2(0.5, 1), kY}, 100},
      {{kY, kO}, 100}}},
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A loop meeting itself is found by the check and refused by every fill, the fans and quads
// naming a point of the loop near a true meeting; a sound loop passes the check, is filled by
// the fans and quads covering its outline once facing one way (or refused for a figure other
// than its meeting itself), and the RBF patch does not refuse it as meeting itself.
void expectMeetingsFoundAndSoundLoopsFilled(const Shape& shape, const KnotSpan& knots, const PlacedScene& scene)
{
    const Meetings truth = meetingsOf(shape);
    const bool meets = !truth.points.empty();
    // No loop is drawn near the tolerance: each either meets itself or stays 20 tolerances clear.
    ASSERT_TRUE(meets || truth.least >= 19 * kTolerance) << "least distance " << truth.least;
    const Placement place = tolvane::test_support::scenePlacement(scene, 33001, Vec3(0.6, -0.7, 0.4));
    SCOPED_TRACE(testing::Message() << shape.name << ", " << scene.name << ", " << (meets ? "meets" : "sound")
                                    << ", least distance " << truth.least);
    const std::vector<int> sides = placedSides(shape, knots, place);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(tolvane::test_support::loopValid(sides, kTolerance * place.scale), meets ? 0 : 1);
    std::vector<Vec2> outline;
    for (const SideDrawn& side : shape.sides) {
        const std::vector<Vec2> points = sidePoints(side);
        outline.insert(outline.end(), points.begin(), points.end() - 1);
    }
    for (const bool quads : {false, true}) {
        SCOPED_TRACE(quads ? "corner quads" : "fans");
        const auto made = tolvane::test_support::fillPatches(sides, quads);
        if (meets) {
            // The kernel's centre is refused by the loop check; the fill's own check must find
            // the meeting about any centre given.
            const auto about = tolvane::test_support::fillPatchesAbout(sides, place.world(Vec2(0.25, 0.5)), quads);
            EXPECT_NE(about.code, 0) << "a loop meeting itself is filled about a centre given";
            EXPECT_TRUE(meetsItself(about.reason)) << about.reason;
            ASSERT_NE(made.code, 0) << "a loop meeting itself is filled";
            EXPECT_TRUE(meetsItself(made.reason)) << made.reason;
            const auto named = namedPoint(made.reason);
            ASSERT_TRUE(named.has_value()) << made.reason;
            const Vec3 local = tolvane::test_support::local3(place, *named);
            double nearest = std::numeric_limits<double>::infinity();
            for (const Vec2& p : truth.points)
                nearest = std::min(nearest, (Vec2(local.x(), local.y()) - p).norm());
            // The point is printed to six figures.
            EXPECT_LE(nearest, 1e-3 + 1e-5 * named->norm() / place.scale) << made.reason;
            continue;
        }
        if (made.code != 0) {
            EXPECT_FALSE(meetsItself(made.reason)) << made.reason;
            EXPECT_TRUE(tolvane::test_support::namesAFigure(made.reason)) << made.reason;
            continue;
        }
        const auto m = tolvane::test_support::measureNodes(place, tolvane::test_support::outsideOf(outline), made.patches);
        const double area = std::abs(tolvane::test_support::shoelace(outline));
        EXPECT_GT(m.least_facing, 0.0) << "a cell turns over";
        EXPECT_NEAR(m.area, area, 1e-3 * area) << "the patches overlap or leave gaps";
        EXPECT_LE(m.outside, 1e-5 + tolvane::test_support::farRounding(place)) << "the fill leaves the outline";
    }
    const auto rbf = tolvane::test_support::rbfPatchOf(sides, 1e-3 * place.scale, 1e-6 * place.scale);
    if (meets) {
        EXPECT_NE(rbf.code, 0) << "the RBF patch fills a loop meeting itself";
    } else {
        EXPECT_FALSE(rbf.code != 0 && meetsItself(rbf.error)) << rbf.error;
    }
    if (rbf.code != 0) {
        EXPECT_TRUE(tolvane::test_support::namesAFigure(rbf.error)) << rbf.error;
    }
    std::cout << shape.name << " " << knots.name << " " << scene.name << ": " << secondsSince(start) << " s\n";
}

using Case = std::tuple<Shape, KnotSpan>;

class FillHunt33 : public tolvane_test::RegistryTest, public testing::WithParamInterface<Case> {};

TEST_P(FillHunt33, LoopsMeetingThemselvesAreRefusedAndSoundOnesFilled)
{
    const auto& [shape, knots] = GetParam();
    for (const PlacedScene& scene : kScenes)
        expectMeetingsFoundAndSoundLoopsFilled(shape, knots, scene);
}

std::string caseName(const testing::TestParamInfo<Case>& drawn)
{
    return std::string(std::get<0>(drawn.param).name) + "_" + std::get<1>(drawn.param).name;
}

INSTANTIATE_TEST_SUITE_P(ShortKnotsFarOut, FillHunt33, testing::Combine(testing::ValuesIn(kShapes), testing::ValuesIn(kKnotSpans)),
                         caseName);
// The spike's loop over knots of a millionth or a billionth at 1e4 and of a thousandth at 1e8: the
// Coons patch of the four sides folds about the spike and the fan turns over, so the sides run by
// length are read last, and the spike side, whose legs run at speeds apart by 2.2, is cut until
// even. Halving a span with no parameter strictly between its ends repeated its break, leaving a
// knot vector the curve refused ("Invalid NURBS curve parameters", naming no figure).
INSTANTIATE_TEST_SUITE_P(ShortKnotsFarOutSpike, FillHunt33,
                         testing::Combine(testing::ValuesIn(kSpikeShort), testing::ValuesIn(kKnotSpans)), caseName);

} // namespace
