// Lengths of curves that turn back along themselves, where the speed falls to zero inside a span
// (off any halving of the domain): get_total_length answers the true length, the total variation
// along the line or twice the length of a palindrome's first half, computed here from the
// case's numbers.

#include "registry_fixture.h"
#include "support/curve_property_support.h"
#include "support/hard_curves.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ts = tolvane::test_support;

namespace {

class CurveLengthProperties : public tolvane_test::RegistryTest {};

// Rounding of the coordinates bounds what the speed can resolve: the allowance grows with the
// case's reach as well as with its length.
void expectTrueLength(const ts::CurveCase& c, double truth)
{
    SCOPED_TRACE(c.label);
    const int handle = ts::makeCurve(c);
    ASSERT_GT(handle, 0) << ts::lastErrorText();
    double length = -1.0;
    ASSERT_EQ(get_total_length(handle, &length), 0) << ts::lastErrorText();
    const double allowance = 1e-8 * std::max(1.0, truth) + 1e3 * std::numeric_limits<double>::epsilon() * ts::reach(c);
    EXPECT_NEAR(length, truth, allowance);
}

// A move of the knots changes the parameter only, not the length.
void expectTrueLengthWhereverTheKnots(ts::TurningBackCurve c)
{
    expectTrueLength(c.curve, c.length);
    for (double& knot : c.curve.knots)
        knot += 1e4;
    c.curve.label += ", knots moved by 1e4";
    expectTrueLength(c.curve, c.length);
}

TEST_F(CurveLengthProperties, CurvesThatTurnBackHaveTheirTrueLength)
{
    for (const std::uint64_t seed : {10701u, 10702u, 10703u})
        for (const ts::TurningBackCurve& c : ts::turningBackCurves(seed, 60))
            expectTrueLength(c.curve, c.length);
}

// Weights apart by up to 1e8 crowd the curve's run between its heavy control points into
// slivers of its domain, where the speed is huge, and far from the origin a rational derivative
// carries the rounding of every control point times its weight; the length is still the curve's.
// So it is on knots moved far from zero, whose rounding the derivative multiplies alike.
TEST_F(CurveLengthProperties, HeavilyWeightedCurvesHaveTheirTrueLength)
{
    for (const std::uint64_t seed : {10711u, 10712u, 10713u})
        for (const ts::TurningBackCurve& c : ts::heavilyWeightedCurves(seed, 40))
            expectTrueLengthWhereverTheKnots(c);
}

// Span by span, a span that barely moves settles only on a share of the whole length: the
// rounding of its speed follows the net, not its own few units of length.
TEST_F(CurveLengthProperties, SplinesWaitingAtAHeavyPointHaveTheirTrueLength)
{
    for (const std::uint64_t seed : {10721u, 10722u, 10723u})
        for (const ts::TurningBackCurve& c : ts::heavilyWeightedSplines(seed, 40, 4.0))
            expectTrueLengthWhereverTheKnots(c);
}

// Neighbouring weights up to 1e12 apart: the heavy point hands over in slivers of 1e-9 of a span
// at its end, finer than a parameter counted from the span's start resolves, and of 1e-13 at its
// start, deeper than the halvings of a polynomial span reach; and while the curve waits there its
// derivative is the small difference of terms the heavy weight carries.
TEST_F(CurveLengthProperties, SplinesWaitingAtAMuchHeavierPointHaveTheirTrueLength)
{
    for (const std::uint64_t seed : {10721u, 10722u, 10723u})
        for (const ts::TurningBackCurve& c : ts::heavilyWeightedSplines(seed, 40, 6.0))
            expectTrueLengthWhereverTheKnots(c);
}

// Weights 1e12 apart next to each other: the curve waits at the heavy point for most of its
// domain and leaves it in slivers at both ends, which the rules' first nodes all miss.
TEST_F(CurveLengthProperties, ACubicHeldAtOneHeavyPoint)
{
    for (const double weight : {1e6, 1e-6}) {
        ts::CurveCase c;
        c.kind = ts::CurveKind::Nurbs;
        c.degree = 3;
        c.points = {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {3, 0, 0}};
        c.weights = {1.0, weight, 1.0 / weight, 1.0};
        c.knots = {0, 0, 0, 0, 1, 1, 1, 1};
        c.label = "weights 1, " + std::to_string(weight) + ", its inverse, 1";
        expectTrueLength(c, ts::logisticLength(c));
    }
}

// A cubic on six collinear points that doubles back once; its length, the total variation of its
// coordinate along the line, summed here over 200,000 chords of its monotone pieces.
TEST_F(CurveLengthProperties, ACubicDoublingBackOnItsLine)
{
    ts::CurveCase c;
    c.kind = ts::CurveKind::BSpline;
    c.degree = 3;
    for (const double x : {-0.279, 0.841, 0.909, 0.141, -0.757, -0.959})
        c.points.push_back({x, 1.0, 2.0});
    c.knots = {0, 0, 0, 0, 1.0 / 3.0, 2.0 / 3.0, 1, 1, 1, 1};
    c.label = "six points (x, 1, 2)";
    expectTrueLength(c, 2.8503841194);
}

} // namespace
