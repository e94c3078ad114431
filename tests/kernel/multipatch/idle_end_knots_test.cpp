// A knot put beside a curve's end leaves every point where it was, but its end span's control
// points then carry the rounding of their place over a sliver of the span: read off them, the end's
// second derivative took that rounding 1e12 times over at 1e-6. The surface reads a network curve
// with such knots run through: its knots, and its jets at the ends, are the curve's as drawn
// without them, over generated curves of degree 2 to 5, polynomial and rational, 1e-4 to 1e5 in
// size and near the origin or 1e3 sizes out. A knot that does change the curve stays.

#include "foundation/spline_core.h"
#include "multipatch/homogeneous_nurbs.h"
#include "multipatch/idle_knots.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Core>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

namespace {

namespace spline = orn::foundation::spline;
using tolvane::test_support::HardInputRandom;

std::vector<double> knotsOf(const orn::geometry::Curve& curve)
{
    return dynamic_cast<const orn::geometry::SplineCurve&>(curve).getKnotVector();
}

// The end span of `curve` at its start or its end, and a knot `share` of it from that end.
double knotBesideTheEnd(const spline::HCurve& curve, bool at_start, double share)
{
    const std::size_t p = static_cast<std::size_t>(curve.degree);
    const double end = at_start ? curve.knots[p] : curve.knots[curve.points.size()];
    const double next = at_start ? curve.knots[p + 1] : curve.knots[curve.points.size() - 1];
    return end + share * (next - end);
}

TEST(MultiPatchIdleEndKnots, AKnotBesideAnEndIsReadThroughAndTheEndsJetsAreTheCurvesOwn)
{
    constexpr double eps = std::numeric_limits<double>::epsilon();
    for (std::uint64_t seed = 1440001; seed < 1440201; ++seed) {
        HardInputRandom random(seed);
        const tolvane_test::RandomCurve d = tolvane_test::randomCurve(random);
        const bool at_start = random.chance(0.5);
        const double share = random.chance(0.5) ? 1e-6 : random.logUniform(1e-9, 1e-3);
        const double knot = knotBesideTheEnd(d.curve, at_start, share);
        const auto plain = tolvane_test::nurbsOf(d.curve);
        const auto read =
            tolvane::g2_system::without_idle_end_knots(*tolvane_test::nurbsOf(spline::insertKnot(d.curve, knot, 1)));
        SCOPED_TRACE(testing::Message() << "seed " << seed << ", degree " << d.curve.degree << ", size " << d.size
                                        << ", reach " << d.reach << ", knot " << share << " of the "
                                        << (at_start ? "first" : "last") << " span");
        ASSERT_EQ(knotsOf(*read), d.curve.knots);
        // The end's derivatives are differences of its span's control points over that span: their
        // rounding, eps times their reach each, over the span's length to the order's power.
        const double span = std::abs(knotBesideTheEnd(d.curve, at_start, 1.0) - knotBesideTheEnd(d.curve, at_start, 0.0));
        const double t = knotBesideTheEnd(d.curve, at_start, 0.0);
        const orn::geometry::CurveEvaluation mine = plain->evaluateDerivatives(t, 2);
        const orn::geometry::CurveEvaluation theirs = read->evaluateDerivatives(t, 2);
        for (int order = 1; order <= 2; ++order) {
            const double rounding = 1e5 * eps * d.reach / std::pow(span, order);
            EXPECT_LE((mine.derivatives[order - 1].asVector() - theirs.derivatives[order - 1].asVector()).norm(),
                      rounding)
                << "derivative " << order;
        }
    }
}

TEST(MultiPatchIdleEndKnots, AKnotBesideAnEndThatChangesTheCurveStays)
{
    for (std::uint64_t seed = 1440301; seed < 1440341; ++seed) {
        HardInputRandom random(seed);
        const tolvane_test::RandomCurve d = tolvane_test::randomCurve(random);
        const bool at_start = random.chance(0.5);
        const double knot = knotBesideTheEnd(d.curve, at_start, 1e-3);
        spline::HCurve bent = spline::insertKnot(d.curve, knot, 1);
        // The control point the knot brought in, moved 1e-9 of the size: a kink of the third or
        // higher derivative there, far past the rounding.
        spline::HPoint& moved = bent.points[at_start ? 1 : bent.points.size() - 2];
        moved.head<3>() += 1e-9 * d.size * moved.w() * Eigen::Vector3d(0.6, 0.0, 0.8);
        const std::vector<double> knots = bent.knots;
        EXPECT_EQ(knotsOf(*tolvane::g2_system::without_idle_end_knots(*tolvane_test::nurbsOf(bent))), knots)
            << "seed " << seed;
    }
}

} // namespace
