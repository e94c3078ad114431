// N-sided fills over generated planar outlines (convex, non-convex, slivers, rounded and curved
// sides, open loops, far from the origin), judged by each outline's own truth: the kernel's centre
// lies inside the hole; the fans from it tile the hole once, turned like the loop, exactly where
// the test's own brute-force visibility says the centre sees the whole loop, and are refused
// naming why where it does not; open loops are refused by every fill and leave nothing behind.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_networks.h"
#include "support/surface_grid.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <cmath>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NetworkCase;
using tolvane::test_support::NetworkShape;

class NSidedFillProperties : public tolvane_test::RegistryTest {};

Eigen::Vector3d curvePoint(int curve, double fraction)
{
    double start = 0, end = 0, x = 0, y = 0, z = 0;
    get_curve_parameter_range(curve, &start, &end);
    evaluate_curve_position(curve, start + fraction * (end - start), &x, &y, &z);
    return {x, y, z};
}

// Whether every point of the loop (dense along each curve) is seen from the centre: the segment
// to it stays inside the outline (to the chords of its polyline), sampled finely, and the loop
// turns about the centre one way only.
bool centreSeesTheLoop(const NetworkCase& network, const Eigen::Vector3d& centre)
{
    constexpr int kAlong = 200;
    constexpr int kOnSegment = 200;
    const Eigen::Vector2d c = network.local(centre);
    Eigen::Vector2d previous = Eigen::Vector2d::Zero();
    bool first = true;
    for (int curve : network.curve_ids)
        // Each curve starts where the one before ended.
        for (int k = first ? 0 : 1; k <= kAlong; ++k) {
            const Eigen::Vector3d p = curvePoint(curve, double(k) / kAlong);
            for (int m = 1; m < kOnSegment; ++m)
                if (network.outsideOutline(centre + (p - centre) * m / kOnSegment) >
                    network.outline_chord + 1e-9 * network.scale)
                    return false;
            const Eigen::Vector2d d = network.local(p) - c;
            if (!first) {
                if (previous.x() * d.y() - previous.y() * d.x() < -1e-9 * previous.norm() * d.norm())
                    return false;
            }
            previous = d;
            first = false;
        }
    return true;
}

// The fans' area (|du × dv| by the midpoint rule over kU × kV cells, fine along the curve: the
// fans are straight towards the centre) and the least facing of du × dv against the outline's
// normal, relative to its length, over all of them.
struct FanMeasure {
    double area = 0.0;
    double least_facing = 1.0;
    double most_facing = -1.0;
};

FanMeasure measureFans(const int* patches, int count, const Eigen::Vector3d& normal, int kU = 400, int kV = 8)
{
    FanMeasure measure;
    for (int k = 0; k < count; ++k) {
        const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(patches[k]);
        EXPECT_NE(s, nullptr);
        if (s == nullptr)
            continue;
        const auto d = s->getParameterDomain();
        for (int i = 0; i < kU; ++i)
            for (int j = 0; j < kV; ++j) {
                const auto e = s->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / kU,
                                                      d.vMin + d.vLength() * (j + 0.5) / kV, 1);
                const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector());
                measure.area += n.norm() * d.uLength() * d.vLength() / (kU * kV);
                const double facing = n.dot(normal) / n.norm();
                measure.least_facing = std::min(measure.least_facing, facing);
                measure.most_facing = std::max(measure.most_facing, facing);
            }
    }
    return measure;
}

struct Family {
    const char* name;
    NetworkShape shape;
    int cases;
};

class FillFamilies : public NSidedFillProperties, public ::testing::WithParamInterface<Family> {};

TEST_P(FillFamilies, TheCentreIsInsideAndTheFansTileTheHoleOnceOrAreRefusedNamingWhy)
{
    const Family family = GetParam();
    HardInputRandom random(9200 + static_cast<int>(family.shape));
    int made = 0;
    for (int k = 0; made < family.cases && k < 20 * family.cases; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, family.shape);
        if (network.on_sphere)
            continue;
        ++made;
        SCOPED_TRACE(family.name + std::string(" case ") + std::to_string(k) + ":" + network.name);
        std::vector<int> loop = network.curve_ids;
        const int n = static_cast<int>(loop.size());
        double centre[3] = {};
        ASSERT_EQ(calculate_nsided_centroid(loop.data(), n, centre), 0) << tolvane_test::lastError();
        const Eigen::Vector3d c(centre[0], centre[1], centre[2]);
        EXPECT_EQ(network.outsideOutline(c), 0.0) << "the centre lies outside the hole";
        EXPECT_LE(network.offSurface(c), 1e-9 * network.scale + 1e-15 * network.origin.norm());

        std::vector<int> patches(static_cast<std::size_t>(n), 0);
        int count = -7;
        const int before = get_surfaces_count();
        const int code = create_nsided_triangular_patches(loop.data(), n, centre, 0, patches.data(), &count);
        if (centreSeesTheLoop(network, c)) {
            ASSERT_EQ(code, 0) << tolvane_test::lastError();
            ASSERT_EQ(count, n);
            const FanMeasure fans = measureFans(patches.data(), count, network.normal);
            // Turned like the loop (the outline runs counter-clockwise about its normal), one
            // way throughout, and covering the hole's area once.
            EXPECT_GT(fans.least_facing, 0.0) << "a fan turns over";
            EXPECT_NEAR(fans.area, network.area(), 1e-4 * network.area()) << "the fans overlap or leave gaps";
        } else {
            EXPECT_EQ(code, -4);
            const std::string reason = tolvane_test::lastError();
            EXPECT_TRUE(reason.find("reflex corner at the start of curve") != std::string::npos ||
                        reason.find("bends inward") != std::string::npos)
                << reason;
            EXPECT_EQ(get_surfaces_count(), before);
            EXPECT_EQ(count, -7);
        }
    }
    EXPECT_EQ(made, family.cases);
}

// Where the quad-dominant fill is made about the kernel's centre, its quads face the loop's way in
// every cell of a fine grid and cover the hole's area once; where it is refused, nothing is stored.
TEST_P(FillFamilies, CornerQuadsFaceOneWayInEveryCellAndCoverTheHoleOnce)
{
    const Family family = GetParam();
    HardInputRandom random(9400 + static_cast<int>(family.shape));
    int made = 0;
    for (int k = 0; made < family.cases && k < 20 * family.cases; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, family.shape);
        if (network.on_sphere)
            continue;
        ++made;
        SCOPED_TRACE(family.name + std::string(" case ") + std::to_string(k) + ":" + network.name);
        std::vector<int> loop = network.curve_ids;
        const int n = static_cast<int>(loop.size());
        double centre[3] = {};
        ASSERT_EQ(calculate_nsided_centroid(loop.data(), n, centre), 0) << tolvane_test::lastError();
        std::vector<int> patches(static_cast<std::size_t>(n), 0);
        int count = -7;
        const int before = get_surfaces_count();
        if (create_nsided_quad_dominant_patches(loop.data(), n, centre, 0, patches.data(), &count) != 0) {
            EXPECT_EQ(get_surfaces_count(), before);
            continue;
        }
        // Coons quads bend both ways: fine cells in both.
        const FanMeasure quads = measureFans(patches.data(), count, network.normal, 160, 160);
        EXPECT_GT(quads.least_facing * quads.most_facing, 0.0) << "a quad turns over";
        EXPECT_NEAR(quads.area, network.area(), 1e-3 * network.area()) << "the quads overlap or leave gaps";
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, FillFamilies,
                         ::testing::Values(Family{"convex", NetworkShape::Convex, 8}, Family{"L", NetworkShape::L, 8},
                                           Family{"U", NetworkShape::U, 6}, Family{"T", NetworkShape::T, 6},
                                           Family{"star", NetworkShape::Star, 6},
                                           Family{"notched_house", NetworkShape::NotchedHouse, 6},
                                           Family{"sliver", NetworkShape::Sliver, 6},
                                           Family{"right_triangle", NetworkShape::RightTriangle, 6},
                                           Family{"chamfer", NetworkShape::Chamfer, 4},
                                           Family{"rounded_rectangle", NetworkShape::RoundedRectangle, 6},
                                           Family{"arc_disc", NetworkShape::ArcDisc, 4},
                                           Family{"curved_side", NetworkShape::CurvedSide, 8},
                                           Family{"crescent", NetworkShape::Crescent, 6},
                                           Family{"thin_crescent", NetworkShape::ThinCrescent, 4}),
                         [](const ::testing::TestParamInfo<Family>& family) { return std::string(family.param.name); });

// Each fill over a loop of arcs (a disc of arcs, a rounded rectangle, a slot) of the same draws at
// sizes down to 1e-6 is what it is at size 1: made or refused alike, and when made, covering the
// same share of the true area, where an absolute least radius of an arc once called the halves
// of small arcs bad curves, and the fold test read rounding at a straight corner as a fold.
TEST_F(NSidedFillProperties, FillsOverLoopsOfArcsAreAlikeAtEverySize)
{
    struct Outcome {
        int code = 0;
        double share = 0.0; // of the true area
    };
    const auto filled = [](const NetworkCase& network, bool quads) {
        std::vector<int> loop = network.curve_ids;
        const int n = static_cast<int>(loop.size());
        double centre[3] = {};
        EXPECT_EQ(calculate_nsided_centroid(loop.data(), n, centre), 0) << tolvane_test::lastError();
        std::vector<int> patches(static_cast<std::size_t>(4 * n), 0);
        int count = 0;
        Outcome outcome;
        outcome.code = quads ? create_nsided_quad_dominant_patches(loop.data(), n, centre, 0, patches.data(), &count)
                             : create_nsided_triangular_patches(loop.data(), n, centre, 0, patches.data(), &count);
        if (outcome.code == 0)
            outcome.share = measureFans(patches.data(), count, network.normal, 160, 160).area / network.area();
        return outcome;
    };
    for (const NetworkShape shape : {NetworkShape::ArcDisc, NetworkShape::RoundedRectangle, NetworkShape::Slot})
        for (std::uint64_t seed = 9800; seed < 9804; ++seed)
            for (const bool quads : {false, true}) {
                HardInputRandom unit_random(seed);
                const NetworkCase unit = tolvane::test_support::hardNetwork(unit_random, shape, {1.0, std::nullopt});
                const Outcome at_unit = filled(unit, quads);
                for (const double scale : {1e-4, 1e-5, 1e-6}) {
                    HardInputRandom random(seed);
                    const NetworkCase network = tolvane::test_support::hardNetwork(random, shape, {scale, std::nullopt});
                    SCOPED_TRACE(network.name + (quads ? ", quads" : ", fans"));
                    const Outcome outcome = filled(network, quads);
                    EXPECT_EQ(outcome.code, at_unit.code) << tolvane_test::lastError();
                    EXPECT_NEAR(outcome.share, at_unit.share, 1e-6);
                }
            }
}

// A loop left open by 1e-3 to 0.5 of its size is no hole: every fill and the centre refuse it,
// naming the gap, and store nothing.
TEST_F(NSidedFillProperties, OpenLoopsAreRefusedByEveryFill)
{
    HardInputRandom random(9290);
    for (int k = 0; k < 12; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::OpenLoop);
        SCOPED_TRACE(network.name);
        std::vector<int> loop = network.curve_ids;
        const int n = static_cast<int>(loop.size());
        double centre[3] = {network.origin.x(), network.origin.y(), network.origin.z()};
        int patches[8] = {};
        int count = -7;
        const int before = get_surfaces_count();
        for (const auto& [name, code] :
             {std::pair{"triangular", create_nsided_triangular_patches(loop.data(), n, centre, 0, patches, &count)},
              std::pair{"quad-dominant",
                        create_nsided_quad_dominant_patches(loop.data(), n, centre, 0, patches, &count)}}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(code, -4);
        }
        EXPECT_NE(tolvane_test::lastError().find("do not close into a loop: curve 2 ends"), std::string::npos)
            << tolvane_test::lastError();
        EXPECT_EQ(get_surfaces_count(), before);
        EXPECT_EQ(count, -7);
        double kernel_centre[3] = {};
        EXPECT_EQ(calculate_nsided_centroid(loop.data(), n, kernel_centre), -4);
        int valid = -1;
        double gap = 0.0;
        ASSERT_EQ(validate_nsided_boundary_loop(loop.data(), n, 1e-6 * network.scale, &valid, &gap), 0);
        EXPECT_EQ(valid, 0);
        EXPECT_NEAR(gap, network.gap, 1e-9 * network.scale + 1e-12 * network.origin.norm());
    }
}

// A point just inside the outline's first corner, towards its third.
Eigen::Vector3d insideFirstCorner(const NetworkCase& network)
{
    return network.world(network.outline[0] * 0.9 + network.outline[2] * 0.1);
}

// Both fills refuse the loop about the point inside its first corner as an exception (-4),
// storing nothing and leaving the count as it was; the reasons they give, in turn.
std::vector<std::string> refusalsOfEveryFill(const NetworkCase& network)
{
    std::vector<int> loop = network.curve_ids;
    const int n = static_cast<int>(loop.size());
    const Eigen::Vector3d inside = insideFirstCorner(network);
    double centre[3] = {inside.x(), inside.y(), inside.z()};
    std::vector<int> patches(static_cast<std::size_t>(n), 0);
    int count = -7;
    const int before = get_surfaces_count();
    std::vector<std::string> reasons;
    for (const auto& [name, call] :
         {std::pair{"triangular", &create_nsided_triangular_patches},
          std::pair{"quad-dominant", &create_nsided_quad_dominant_patches}}) {
        EXPECT_EQ(call(loop.data(), n, centre, 0, patches.data(), &count), -4) << name;
        reasons.push_back(std::string(name) + ": " + tolvane_test::lastError());
    }
    EXPECT_EQ(get_surfaces_count(), before);
    EXPECT_EQ(count, -7);
    return reasons;
}

// A loop that meets itself (two rectangles touching at a corner, a notch down to the base, a bow
// tie) bounds no hole, though every curve meets the next: every fill and the centre refuse it,
// naming the curves that meet, and store nothing; both validations call it invalid, at 1e-4 as at
// 1e5.
TEST_F(NSidedFillProperties, LoopsThatMeetThemselvesAreRefusedByEveryFill)
{
    HardInputRandom random(9295);
    for (int k = 0; k < 18; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::SelfTouching);
        SCOPED_TRACE(network.name);
        std::vector<int> loop = network.curve_ids;
        const int n = static_cast<int>(loop.size());
        for (const std::string& reason : refusalsOfEveryFill(network))
            EXPECT_NE(reason.find("The loop meets itself: curve "), std::string::npos) << reason;
        double kernel_centre[3] = {};
        EXPECT_EQ(calculate_nsided_centroid(loop.data(), n, kernel_centre), -4);

        int valid = -1;
        double gap = -1.0;
        ASSERT_EQ(validate_nsided_boundary_loop(loop.data(), n, 1e-6 * network.scale, &valid, &gap), 0);
        EXPECT_EQ(valid, 0);
        EXPECT_LE(gap, 1e-12 * (network.scale + network.origin.norm()));

        const std::vector<double> handles(loop.begin(), loop.end());
        NSidedValidationResult checked{};
        EXPECT_EQ(validate_nsided_boundary_rbf(handles.data(), n, nullptr, 1e-3 * network.scale, &checked, nullptr,
                                               nullptr, nullptr, 0),
                  TOLVANE_NSIDED_INVALID_BOUNDARY);
        EXPECT_EQ(checked.is_closed, 1);
        EXPECT_EQ(checked.has_intersections, 1);
        free_nsided_validation_results(&checked);
    }
}

// A loop that passes 1e-7 to 1e-5 of its size from itself (a notch whose tip stops short of the
// base) does not meet itself: its own validation calls it valid at a tolerance under that distance
// and invalid above it, and the RBF validation, which counts as meeting what comes within a tenth
// of its tolerance, finds no crossing at half the distance and one at twenty times it. No centre
// sees the whole loop past so deep a notch, so every fill refuses it, naming the reflex corner
// where the loop turns back or, where it passes within the fills' own 1e-6 of its size, the curves
// that meet; nothing is stored.
TEST_F(NSidedFillProperties, LoopsThatNearlyMeetThemselvesAreValidAndRefusedTruly)
{
    HardInputRandom random(9310);
    for (int k = 0; k < 12; ++k) {
        const NetworkCase network = tolvane::test_support::hardNetwork(random, NetworkShape::NearlyTouching);
        SCOPED_TRACE(network.name);
        std::vector<int> loop = network.curve_ids;
        const int n = static_cast<int>(loop.size());
        for (const auto& [share, expected] : {std::pair{0.5, 1}, std::pair{2.0, 0}}) {
            int valid = -1;
            double gap = -1.0;
            ASSERT_EQ(validate_nsided_boundary_loop(loop.data(), n, share * network.gap, &valid, &gap), 0);
            EXPECT_EQ(valid, expected) << "at a tolerance of " << share << " times the distance";
        }
        const std::vector<double> handles(loop.begin(), loop.end());
        for (const auto& [share, meets] : {std::pair{0.5, 0}, std::pair{20.0, 1}}) {
            NSidedValidationResult checked{};
            EXPECT_EQ(validate_nsided_boundary_rbf(handles.data(), n, nullptr, share * network.gap, &checked, nullptr,
                                                   nullptr, nullptr, 0),
                      meets ? TOLVANE_NSIDED_INVALID_BOUNDARY : 0)
                << "at a tolerance of " << share << " times the distance";
            EXPECT_EQ(checked.has_intersections, meets) << "at a tolerance of " << share << " times the distance";
            free_nsided_validation_results(&checked);
        }
        EXPECT_FALSE(centreSeesTheLoop(network, insideFirstCorner(network)));
        for (const std::string& reason : refusalsOfEveryFill(network)) {
            const bool meets = reason.find("The loop meets itself: curve 0 meets curve 2") != std::string::npos;
            EXPECT_TRUE(meets || reason.find("reflex corner") != std::string::npos) << reason;
            // The loop's size is its box's diagonal, 1 to 2 of the scale.
            if (network.gap > 2e-6 * network.scale) {
                EXPECT_FALSE(meets) << reason;
            }
            if (network.gap < 1e-6 * network.scale) {
                EXPECT_TRUE(meets) << reason;
            }
        }
    }
}

// Fans seen from the sphere's centre: each patch's points in the outline's gnomonic coordinates
// over a kCells × kCells grid, where the fans' segments to the centre are straight (a segment
// seen from the sphere's centre lies on a great circle) and the loop's arcs are the outline's
// sides. Their signed area (counter-clockwise about the outline's normal positive) and the
// least and largest signed area of one cell's triangle.
struct SeenFromTheCentre {
    double area = 0.0;
    double least_cell = std::numeric_limits<double>::infinity();
    double most_cell = -std::numeric_limits<double>::infinity();
    double outside = 0.0; // model units, an upper bound
};

constexpr int kCells = 120;

SeenFromTheCentre seenFromTheSphereCentre(const NetworkCase& network, const std::vector<int>& patches)
{
    SeenFromTheCentre seen;
    const std::vector<double> steps = tolvane::test_support::evenFractions(kCells);
    const auto cross = [](const Eigen::Vector2d& x, const Eigen::Vector2d& y) { return x.x() * y.y() - x.y() * y.x(); };
    tolvane::test_support::forEveryCell(
        patches, steps, steps,
        [&](const Eigen::Vector3d& p, const Eigen::Vector3d& q, const Eigen::Vector3d& r, const Eigen::Vector3d& t) {
            const Eigen::Vector2d a = network.local(p), b = network.local(q), c = network.local(r), e = network.local(t);
            for (const double half : {0.5 * cross(b - a, c - a), 0.5 * cross(c - a, e - a)}) {
                seen.area += half;
                seen.least_cell = std::min(seen.least_cell, half);
                seen.most_cell = std::max(seen.most_cell, half);
            }
            seen.outside = std::max(seen.outside, network.outsideOutline(p));
        });
    return seen;
}

double outlineArea(const NetworkCase& network)
{
    double twice = 0.0;
    for (std::size_t k = 0; k < network.outline.size(); ++k) {
        const Eigen::Vector2d& p = network.outline[k];
        const Eigen::Vector2d& q = network.outline[(k + 1) % network.outline.size()];
        twice += p.x() * q.y() - p.y() * q.x();
    }
    return 0.5 * twice;
}

// Loops of great-circle arcs on a sphere, slivers and right triangles of aspect 10 to 30 whose
// long side spans up to a right angle of the sphere among them, drawn counter-clockwise and
// clockwise (the curves in the other order, each reversed): the kernel's centre lies inside the
// hole as the sphere's centre sees it, and where it sees the whole loop so (the test's own
// brute-force visibility in the outline's gnomonic plane, where the arcs are straight) the fans
// are made and tile the outline once, turned like the loop in every cell; where it does not, they
// are refused naming why. A loop that bends far out of every plane was once seen across its
// best-fitting plane, in which a long sliver turns back on itself, and refused.
TEST_F(NSidedFillProperties, FansOverLoopsOnASphereTileThemOnceEitherWayRound)
{
    for (const NetworkShape shape : {NetworkShape::Sliver, NetworkShape::RightTriangle, NetworkShape::Convex,
                                     NetworkShape::ShortSide, NetworkShape::Star}) {
        HardInputRandom random(9500 + static_cast<std::uint64_t>(shape));
        int drawn = 0;
        for (int k = 0; drawn < 5 && k < 100; ++k) {
            const NetworkCase network = tolvane::test_support::hardNetwork(random, shape);
            if (!network.on_sphere)
                continue;
            ++drawn;
            const double truth = outlineArea(network);
            for (const bool clockwise : {false, true}) {
                SCOPED_TRACE(std::string(clockwise ? "clockwise " : "counter-clockwise ") + std::to_string(k) + ":" +
                             network.name);
                std::vector<int> loop = network.curve_ids;
                if (clockwise) {
                    std::reverse(loop.begin(), loop.end());
                    for (int& curve : loop)
                        curve = reverse_curve(curve);
                }
                const int n = static_cast<int>(loop.size());
                double centre[3] = {};
                ASSERT_EQ(calculate_nsided_centroid(loop.data(), n, centre), 0) << tolvane_test::lastError();
                const Eigen::Vector3d c(centre[0], centre[1], centre[2]);
                EXPECT_EQ(network.outsideOutline(c), 0.0) << "the centre lies outside the hole";
                std::vector<int> patches(static_cast<std::size_t>(n), 0);
                int count = -7;
                const int before = get_surfaces_count();
                const int code = create_nsided_triangular_patches(loop.data(), n, centre, 0, patches.data(), &count);
                if (!centreSeesTheLoop(network, c)) {
                    EXPECT_EQ(code, -4);
                    EXPECT_NE(tolvane_test::lastError().find("reflex corner"), std::string::npos)
                        << tolvane_test::lastError();
                    EXPECT_EQ(get_surfaces_count(), before);
                    continue;
                }
                ASSERT_EQ(code, 0) << tolvane_test::lastError();
                ASSERT_EQ(count, n);
                const SeenFromTheCentre seen = seenFromTheSphereCentre(network, patches);
                const double turned = clockwise ? -1.0 : 1.0;
                // What rounding the points far out leaves in the gnomonic plane, along the outline
                // and across one cell (at most twice the outline's diameter over the cells).
                const double rounding = 4 * std::numeric_limits<double>::epsilon() * network.origin.norm() / network.scale;
                double diameter = 0.0;
                double perimeter = 0.0;
                for (std::size_t i = 0; i < network.outline.size(); ++i) {
                    perimeter += (network.outline[i] - network.outline[(i + 1) % network.outline.size()]).norm();
                    for (const Eigen::Vector2d& q : network.outline)
                        diameter = std::max(diameter, (network.outline[i] - q).norm());
                }
                EXPECT_NEAR(turned * seen.area, truth, 1e-9 * truth + rounding * perimeter)
                    << "the fans overlap or leave gaps";
                // The cells at the centre close to a point, keeping only rounding there: none turns
                // over by a millionth of a mean cell's area.
                const double mean_cell = truth / (2.0 * n * kCells * kCells);
                EXPECT_GE(turned * (clockwise ? seen.most_cell : seen.least_cell),
                          -1e-6 * mean_cell - rounding * 2 * diameter / kCells)
                    << "a fan's cell turns over";
                EXPECT_LE(seen.outside, 1e-9 * network.scale) << "a fan leaves the hole";
            }
        }
        EXPECT_EQ(drawn, 5);
    }
}

} // namespace
