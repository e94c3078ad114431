// N-sided fills over loops the other tests do not draw, judged by each loop's own truth: convex
// polygons with a side a thousandth of the longest and polygons with a corner of 180 ± 0.01
// degrees, whose fills must tile their outline once; great-circle polygons on a sphere and curved
// quads and pentagons on a cylinder, whose fills are ruled towards a centre and so promise no
// more than to face one way; each drawn counter-clockwise and clockwise, which must give the same
// outcome and the same area, turned the other way.

#include "interface/registry.h"
#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/fill_measures.h"
#include "support/hard_hunt_loops.h"
#include "surfaces/surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::FillMeasure;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::HuntLoop;
using tolvane::test_support::HuntLoopShape;

class NSidedHunt : public tolvane_test::RegistryTest {};

// What a fill's patches do over a fine grid of cells each (midpoint rule, in the loop's own
// units): their area, the least and most facing of du × dv against the normal of the area the
// loop spans (relative to its length), how far they stand off the loop's surface and outside its outline.
FillMeasure measureFill(const HuntLoop& loop, const std::vector<int>& patches)
{
    constexpr int kCells = 160;
    FillMeasure m;
    for (const int handle : patches) {
        const auto* s = orn_internal::getSurfaceAs<orn::geometry::Surface>(handle);
        EXPECT_NE(s, nullptr);
        if (s == nullptr)
            continue;
        const auto d = s->getParameterDomain();
        for (int i = 0; i < kCells; ++i)
            for (int j = 0; j < kCells; ++j) {
                const auto e = s->evaluateDerivatives(d.uMin + d.uLength() * (i + 0.5) / kCells,
                                                      d.vMin + d.vLength() * (j + 0.5) / kCells, 1);
                const Eigen::Vector3d p = loop.local(e.point.asVector());
                const Eigen::Vector3d n = e.du.asVector().cross(e.dv.asVector());
                m.area += n.norm() * d.uLength() * d.vLength() / (kCells * kCells) / (loop.scale * loop.scale);
                const Eigen::Vector3d o = loop.spans;
                const double facing = n.dot(o.x() * loop.e1 + o.y() * loop.e2 + o.z() * loop.normal) / n.norm();
                m.least_facing = std::min(m.least_facing, facing);
                m.most_facing = std::max(m.most_facing, facing);
                m.off = std::max(m.off, loop.off_surface(p));
                if (loop.planar())
                    m.outside = std::max(m.outside, loop.outside(p));
            }
    }
    return m;
}

// Whether the centre (in the loop's own units) sees every point of the planar outline from inside:
// it lies on the inner side of every side's line, the kernel of a star-shaped polygon.
bool centreSeesTheOutline(const HuntLoop& loop, const Eigen::Vector3d& centre)
{
    const Eigen::Vector2d c = centre.head<2>();
    for (std::size_t i = 0; i < loop.outline.size(); ++i) {
        const Eigen::Vector2d a = loop.outline[i], b = loop.outline[(i + 1) % loop.outline.size()];
        const Eigen::Vector2d ab = b - a, ac = c - a;
        if (ab.x() * ac.y() - ab.y() * ac.x() <= 0.0)
            return false;
    }
    return true;
}

// What a far-out place leaves of a point's coordinates, in the loop's own units.
double rounding(const HuntLoop& loop)
{
    return 64 * std::numeric_limits<double>::epsilon() * (loop.origin.norm() / loop.scale + 2);
}

struct FillOutcome {
    int code = 0;
    std::string reason;
    FillMeasure measure;
    bool centre_sees = false;
};

// The fill (fans or corner quads) about the kernel's centre, measured, or its refusal: a refusal
// stores nothing and leaves the count as it was.
FillOutcome filled(const HuntLoop& loop, bool quads)
{
    std::vector<int> curves = loop.curve_ids;
    const int n = static_cast<int>(curves.size());
    FillOutcome outcome;
    double centre[3] = {};
    outcome.code = calculate_nsided_centroid(curves.data(), n, centre);
    if (outcome.code != 0) {
        outcome.reason = "centre: " + tolvane_test::lastError();
        return outcome;
    }
    const Eigen::Vector3d c = loop.local(Eigen::Vector3d(centre[0], centre[1], centre[2]));
    outcome.centre_sees = loop.planar() && centreSeesTheOutline(loop, c);
    if (loop.planar()) {
        EXPECT_EQ(loop.outside(c), 0.0) << "the centre lies outside the hole";
    }
    std::vector<int> patches(static_cast<std::size_t>(n), 0);
    int count = -7;
    const int before = get_surfaces_count();
    outcome.code = quads ? create_nsided_quad_dominant_patches(curves.data(), n, centre, 0, patches.data(), &count)
                         : create_nsided_triangular_patches(curves.data(), n, centre, 0, patches.data(), &count);
    if (outcome.code != 0) {
        outcome.reason = tolvane_test::lastError();
        EXPECT_EQ(get_surfaces_count(), before);
        EXPECT_EQ(count, -7);
        return outcome;
    }
    patches.resize(static_cast<std::size_t>(count));
    outcome.measure = measureFill(loop, patches);
    return outcome;
}

struct Family {
    const char* name;
    HuntLoopShape shape;
};

class LoopFamilies : public NSidedHunt, public ::testing::WithParamInterface<Family> {};

// Over planar loops with a side 1:1000 or a corner of 180 ± 0.01 degrees, at sizes 1e-4 to 1e5:
// the fans are made exactly where the centre sees the whole outline (and refused naming a reflex
// corner or an inward bend elsewhere), and every fill made faces the loop's way in every cell,
// stays inside the outline and covers its area once. Each loop drawn clockwise gives the same
// outcome, facing the other way.
TEST_P(LoopFamilies, PlanarFillsTileTheOutlineOnceEitherWayRound)
{
    const Family family = GetParam();
    for (const std::uint64_t seed : {11400u, 11401u, 11402u, 11403u, 11404u, 11405u, 11406u, 11407u}) {
        for (const bool quads : {false, true}) {
            std::array<FillOutcome, 2> outcomes;
            for (const bool clockwise : {false, true}) {
                HardInputRandom random(seed + 100 * static_cast<std::uint64_t>(family.shape));
                const HuntLoop loop = tolvane::test_support::hardHuntLoop(random, family.shape, clockwise);
                SCOPED_TRACE("seed " + std::to_string(seed) + ": " + loop.name + (quads ? ", quads" : ", fans"));
                FillOutcome& outcome = outcomes[clockwise ? 1 : 0];
                outcome = filled(loop, quads);
                if (!quads && outcome.centre_sees) {
                    EXPECT_EQ(outcome.code, 0) << outcome.reason;
                }
                if (outcome.code != 0) {
                    EXPECT_FALSE(outcome.reason.empty());
                    continue;
                }
                const FillMeasure& m = outcome.measure;
                const double way = clockwise ? -1.0 : 1.0;
                EXPECT_GT(way * m.least_facing, 0.0) << "a patch turns over: facing " << m.least_facing;
                EXPECT_GT(way * m.most_facing, 0.0) << "a patch turns over: facing " << m.most_facing;
                EXPECT_LE(m.off, 1e-9 + rounding(loop)) << "the fill leaves the plane";
                EXPECT_LE(m.outside, 1e-9 + rounding(loop)) << "the fill leaves the outline";
                EXPECT_NEAR(m.area, loop.area(), 1e-4 * loop.area()) << "the fill overlaps or leaves gaps";
            }
            EXPECT_EQ(outcomes[0].code, outcomes[1].code)
                << "counter-clockwise: " << outcomes[0].reason << "; clockwise: " << outcomes[1].reason;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Generated, LoopFamilies,
                         ::testing::Values(Family{"short_side", HuntLoopShape::ShortSide},
                                           Family{"nearly_straight_corner", HuntLoopShape::NearlyStraightCorner}),
                         [](const ::testing::TestParamInfo<Family>& family) { return std::string(family.param.name); });

// Loops on a sphere (corners past the equator too) and a cylinder (up to 4.5 rad round): a fill
// ruled towards a centre on the loop's mean plane does not keep to the curved surface, and its
// header promises no more (the fans stand off the sphere by 0.03 to 0.89 of its radius, the
// cylinder by 0.1 to 0.6); but where made, every cell faces the way of the area the loop spans,
// counter-clockwise and clockwise alike, with the same area either way round. A loop of two arcs
// and two rulings is its cylinder's Coons patch, exactly. Past half a turn round the cylinder the
// loop seen in its plane turns back, and both fills are refused naming the corner.
TEST_F(NSidedHunt, FillsOverLoopsOnCurvedSurfacesFaceOneWayEitherWayRound)
{
    for (const HuntLoopShape shape : {HuntLoopShape::OnSphere, HuntLoopShape::OnCylinder})
        for (const std::uint64_t seed : {11500u, 11501u, 11502u, 11503u, 11504u, 11505u})
            for (const bool quads : {false, true}) {
                std::array<FillOutcome, 2> outcomes;
                for (const bool clockwise : {false, true}) {
                    HardInputRandom random(seed + 100 * static_cast<std::uint64_t>(shape));
                    const HuntLoop loop = tolvane::test_support::hardHuntLoop(random, shape, clockwise);
                    SCOPED_TRACE("seed " + std::to_string(seed) + ": " + loop.name + (quads ? ", quads" : ", fans"));
                    FillOutcome& outcome = outcomes[clockwise ? 1 : 0];
                    outcome = filled(loop, quads);
                    if (outcome.code != 0) {
                        EXPECT_FALSE(outcome.reason.empty());
                        continue;
                    }
                    const double way = clockwise ? -1.0 : 1.0;
                    EXPECT_GT(way * outcome.measure.least_facing, 0.0) << "a patch turns over";
                    if (quads && shape == HuntLoopShape::OnCylinder && loop.curve_ids.size() == 4) {
                        EXPECT_LE(outcome.measure.off, 1e-9 + rounding(loop)) << "the Coons patch leaves the cylinder";
                    }
                }
                EXPECT_EQ(outcomes[0].code, outcomes[1].code)
                    << "counter-clockwise: " << outcomes[0].reason << "; clockwise: " << outcomes[1].reason;
                if (outcomes[0].code == 0 && outcomes[1].code == 0) {
                    EXPECT_NEAR(outcomes[0].measure.area, outcomes[1].measure.area, 1e-6 * outcomes[0].measure.area);
                }
            }
}

} // namespace
