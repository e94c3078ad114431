// A sphere's grid whose sides come to rest, or nearly: a rest at a third of a side, beside its
// start, beside both its ends, twice in one side; sides slowing to 1e-6 or 1e-8 of their speed at
// the ends without resting; sides whose parameter runs over [0, 1e-6] or [0, 1e6]; at 1e-4, 1,
// 1e5 and 1e7, near the origin and far out, drawn either way. Each made surface is judged over
// every cell against the sphere in closed form and against the same grid drawn plainly. And a side
// with a true corner, drawn plainly or as a rest where its tangent turns: made on the sphere as
// drawn, or refused.

#include "interface/registry_fixture.h"
#include "multipatch/hunt_made.h"
#include "multipatch/resting_curves.h"
#include "multipatch/sphere_nets.h"
#include "support/hard_hunt_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Core>
#include <Eigen/Geometry>

#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <vector>

namespace {

namespace ts = tolvane::test_support;
using ts::HuntCurve;
using ts::HuntNetwork;

using tolvane_test::Redrawing;
using tolvane_test::RestCase;

ts::HuntPlacement placedAt(double scale, bool far)
{
    return tolvane_test::turnedHuntPlacement(1260001, {0.3, -0.8, 0.5}, scale, far);
}

class MultiPatchHunt126SphereResting : public tolvane_test::RegistryTest,
                                       public testing::WithParamInterface<RestCase> {};

TEST_P(MultiPatchHunt126SphereResting, MadeAsDrawnPlainly)
{
    const RestCase& c = GetParam();
    std::ostringstream where;
    where << "at " << c.scale;
    tolvane_test::expectEquatorGridAsDrawnPlainly(c.redraw, c.name, placedAt(c.scale, c.far), where.str(), c.other_way);
}

Redrawing restingAt(std::vector<double> rests)
{
    return [rests](const HuntCurve& curve) { return tolvane_test::restingAt(curve, rests); };
}

Redrawing slowingTo(double share)
{
    return [share](const HuntCurve& curve) { return tolvane_test::slowingHalfway(curve, share); };
}

// As `redraw` draws it, its parameter then given over [0, span].
Redrawing overSpan(double span, Redrawing redraw)
{
    return [span, redraw](const HuntCurve& curve) {
        HuntCurve drawn = redraw(curve);
        drawn.span = span;
        return drawn;
    };
}

HuntCurve plainly(const HuntCurve& curve) { return curve; }

INSTANTIATE_TEST_SUITE_P(
    Hunt126, MultiPatchHunt126SphereResting,
    testing::Values(RestCase{"RestAtAThirdHuge", restingAt({1.0 / 3}), 1e5},
                    RestCase{"RestAtAThirdTinyOtherWay", restingAt({1.0 / 3}), 1e-4, false, true},
                    RestCase{"RestBesideTheStartHuge", restingAt({0.03}), 1e5},
                    RestCase{"RestsBesideBothEndsHugeFar", restingAt({0.05, 0.95}), 1e5, true},
                    RestCase{"TwoRestsInOneSide", restingAt({0.3, 0.7}), 1.0},
                    RestCase{"TwoRestsInOneSideHugeOtherWay", restingAt({0.3, 0.7}), 1e5, false, true},
                    RestCase{"RestAtAThirdAt1e7OtherWay", restingAt({1.0 / 3}), 1e7, false, true},
                    RestCase{"SlowingToAMillionthHugeFar", slowingTo(1e-6), 1e5, true},
                    RestCase{"SlowingToAHundredMillionth", slowingTo(1e-8), 1.0},
                    RestCase{"SlowingToAHundredMillionthAt1e7OtherWay", slowingTo(1e-8), 1e7, false, true},
                    RestCase{"RestHalfwayOverAMillionthSpan", overSpan(1e-6, restingAt({0.5})), 1.0},
                    RestCase{"PlainOverAMillionthSpanHuge", overSpan(1e-6, plainly), 1e5},
                    RestCase{"RestAtAThirdOverAMillionSpanHugeOtherWay", overSpan(1e6, restingAt({1.0 / 3})), 1e5,
                             false, true},
                    RestCase{"SlowingToAHundredMillionthOverAMillionthSpan", overSpan(1e-6, slowingTo(1e-8)), 1.0},
                    RestCase{"PlainOverAMillionSpanTiny", overSpan(1e6, plainly), 1e-4},
                    // Every side at rest halfway, where the ribbons' arc length lands on the rest
                    // itself: the first derivative there, rounding alone (5e-8 at 1e7, 5e-4 over
                    // [0, 1e-6]), read as the tangent put the grid 8.73e-3 of its size off the
                    // sphere and 0.305 rad (1.38e-2 and 0.423 rad, the forms jumping 4.99 across
                    // the seams, over [0, 1e-6] at 1e5).
                    RestCase{"RestHalfwayAt1e7", restingAt({0.5}), 1e7},
                    RestCase{"RestHalfwayOverAMillionthSpanHuge", overSpan(1e-6, restingAt({0.5})), 1e5}),
    tolvane_test::caseName<RestCase>);

// ---------------------------------------------------------------------------------------------
// A side with a true corner.

struct CornerCase {
    const char* name;
    bool resting = false;
    double scale = 1.0;
    bool other_way = false;
};

// The great arcs a → c → b as one curve with a knot of full multiplicity at c, halfway: a corner
// drawn plainly (its speed jumping there) or coming to rest there.
HuntCurve cornered(const Eigen::Vector3d& a, const Eigen::Vector3d& c, const Eigen::Vector3d& b, int start, int end,
                   bool resting)
{
    const HuntCurve in = ts::huntArc(Eigen::Vector3d::Zero(), a, c, start, end);
    const HuntCurve out = ts::huntArc(Eigen::Vector3d::Zero(), c, b, start, end);
    HuntCurve joined = tolvane_test::splitAt(in, {0.5}, {[](double r) { return r; }, [](double r) { return r; }}, 1);
    const auto first = in.homogeneous, second = out.homogeneous;
    joined.homogeneous = [=](double s) { return s < 0.5 ? first(2 * s) : second(2 * s - 1); };
    return resting ? tolvane_test::restingAt(joined, {0.5}) : joined;
}

// The area of the sphere's triangle a b c (its excess).
double triangleArea(const Eigen::Vector3d& a, const Eigen::Vector3d& b, const Eigen::Vector3d& c)
{
    return 2 * std::atan2(std::abs(a.dot(b.cross(c))), 1 + a.dot(b) + b.dot(c) + c.dot(a));
}

class MultiPatchHunt126CorneredSide : public tolvane_test::RegistryTest,
                                      public testing::WithParamInterface<CornerCase> {};

// Two cells over the equator, the first's lower side (on the equator) bent down to a corner 0.1
// below its middle, where its tangent turns by 0.76 rad: the sphere still passes through every
// curve, the face now a pentagon.
TEST_P(MultiPatchHunt126CorneredSide, MadeOnTheSphereOrRefused)
{
    const CornerCase& c = GetParam();
    tolvane_test::SphereGrid grid = tolvane_test::sphereGrid({0.0, 0.5, 1.0}, {0.0, 0.45});
    const Eigen::Vector3d a = tolvane_test::onSphere(0.0, 0.0), b = tolvane_test::onSphere(0.5, 0.0),
                          corner = tolvane_test::onSphere(0.25, -0.1);
    HuntCurve& side = grid.network.curves[0];
    ASSERT_TRUE(side.at(0.0).isApprox(a) && side.at(1.0).isApprox(b));
    side = cornered(a, corner, b, side.start, side.end, c.resting);
    const double area = grid.area + triangleArea(a, corner, b);
    std::ostringstream name;
    name << "2 cells of the unit sphere's grid at " << c.scale << ", one side bent to a corner, " << c.name;
    const HuntNetwork network = tolvane_test::placedOnEllipsoid(grid.network, grid.network.faces,
                                                                Eigen::Vector3d::Ones(), placedAt(c.scale, false), name);
    SCOPED_TRACE(network.name);
    const tolvane_test::HuntMade m =
        tolvane_test::expectTheirOwnFacesOrRefused(network, 1260002, c.other_way, [&] { return area; });
    std::printf("  %s: code %d %s\n", c.name, m.made.code, m.made.reason.c_str());
}

INSTANTIATE_TEST_SUITE_P(Hunt126, MultiPatchHunt126CorneredSide,
                         testing::Values(CornerCase{"DrawnPlainly"}, CornerCase{"DrawnAsARest", true},
                                         CornerCase{"DrawnAsARestHugeOtherWay", true, 1e5, true},
                                         CornerCase{"DrawnAsARestTiny", true, 1e-4}),
                         tolvane_test::caseName<CornerCase>);

} // namespace
