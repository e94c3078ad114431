#pragma once

// Adaptive Gauss–Kronrod quadrature for integrands that are smooth over the interval (a polynomial
// piece of a spline, say): the 7-point Gauss–Legendre rule and its 15-point Kronrod extension share
// their nodes, and the interval is halved while the two differ by more than the relative
// tolerance. Where they agree the 15-point value is far closer still (it is exact for polynomials
// of degree 22), so a smooth piece costs 15 evaluations. A piece also settles where the two differ
// by no more than its share, by width, of an absolute tolerance: across a kink of the integrand
// (a curve's speed falling to zero) the relative difference stays as it is under halving, the
// absolute one shrinks as the square of the width. It answers NaN (did not converge) when a piece
// is still unsettled after maxDepth halvings, or when the pieces outrun a fixed budget.

#include <array>
#include <cmath>
#include <limits>

namespace orn::foundation {

namespace gauss_kronrod_detail {

// Non-negative nodes on [-1, 1] (the rules are symmetric): the odd ones are the Gauss nodes.
inline constexpr std::array<double, 8> kNodes = {0.991455371120812639206854697526329, 0.949107912342758524526189684047851,
                                                 0.864864423359769072789712788640926, 0.741531185599394439863864773280788,
                                                 0.586087235467691130294144845693013, 0.405845151377397166906606412076961,
                                                 0.207784955007898467600689403773245, 0.0};
inline constexpr std::array<double, 8> kKronrodWeights = {
    0.022935322010529224963732008058970, 0.063092092629978553290700663189204, 0.104790010322250183839876322541518,
    0.140653259715525918745189590510238, 0.169004726639267902826583426598550, 0.190350578064785409913256402421014,
    0.204432940075298892414161999234649, 0.209482141084727828012999174891714};
// Weights of the Gauss nodes kNodes[1], kNodes[3], kNodes[5] and kNodes[7].
inline constexpr std::array<double, 4> kGaussWeights = {0.129484966168869693270611432679082,
                                                        0.279705391489276667901467771423780,
                                                        0.381830050505118944950369775488975,
                                                        0.417959183673469387755102040816327};

// Pieces one integration may evaluate: where rounding keeps every piece from settling, halving
// both halves at every level would otherwise run on for 2^maxDepth pieces.
inline constexpr long kPieceBudget = 1L << 14;

// The 15-point value over [a, b], and whether the 7-point one agrees with it.
struct RuleValue {
    double kronrod = 0.0;
    bool settled = false;
};

template <typename Integrand>
RuleValue rule(Integrand&& f, double a, double b, double relativeTolerance, double absoluteTolerancePerWidth)
{
    const double centre = 0.5 * (a + b);
    const double half = 0.5 * (b - a);
    const double middle = f(centre);
    double kronrod = kKronrodWeights[7] * middle;
    double gauss = kGaussWeights[3] * middle;
    for (std::size_t k = 0; k < 7; ++k) {
        const double pair = f(centre - half * kNodes[k]) + f(centre + half * kNodes[k]);
        kronrod += kKronrodWeights[k] * pair;
        if (k % 2 == 1)
            gauss += kGaussWeights[k / 2] * pair;
    }
    kronrod *= half;
    gauss *= half;
    const double difference = std::abs(kronrod - gauss);
    return {kronrod,
            difference <= relativeTolerance * std::abs(kronrod) || difference <= absoluteTolerancePerWidth * (b - a)};
}

template <typename Integrand>
double refine(Integrand&& f, double a, double b, double relativeTolerance, int depth,
              double absoluteTolerancePerWidth, long& budget)
{
    if (--budget < 0)
        return std::numeric_limits<double>::quiet_NaN();
    const RuleValue value = rule(f, a, b, relativeTolerance, absoluteTolerancePerWidth);
    if (value.settled)
        return value.kronrod;
    if (depth <= 0 || !std::isfinite(value.kronrod))
        return std::numeric_limits<double>::quiet_NaN();
    const double centre = 0.5 * (a + b);
    return refine(f, a, centre, relativeTolerance, depth - 1, absoluteTolerancePerWidth, budget) +
           refine(f, centre, b, relativeTolerance, depth - 1, absoluteTolerancePerWidth, budget);
}

} // namespace gauss_kronrod_detail

template <typename Integrand>
double integrateGaussKronrod(Integrand&& f, double a, double b, double relativeTolerance, int maxDepth,
                             double absoluteTolerancePerWidth = 0.0)
{
    long budget = gauss_kronrod_detail::kPieceBudget;
    return gauss_kronrod_detail::refine(f, a, b, relativeTolerance, maxDepth, absoluteTolerancePerWidth, budget);
}

// The same over [a, b] inside [0, width], where the integrand can be taken in a parameter counted
// from either end: fromStart(t) at t, fromEnd(s) at width + s. Counted from the start, a parameter
// near the end carries the rounding of the width, which across a narrow sliver there keeps the
// rules from ever settling. So where the one rule over [a, b] does not settle, each half is
// refined in the parameter counted from the end nearer to it, a sliver at the end resolved as
// finely as one at the start.
template <typename FromStart, typename FromEnd>
double integrateGaussKronrodFromNearerEnd(FromStart&& fromStart, FromEnd&& fromEnd, double width, double a, double b,
                                          double relativeTolerance, int maxDepth,
                                          double absoluteTolerancePerWidth = 0.0)
{
    using namespace gauss_kronrod_detail;
    long budget = kPieceBudget - 1;
    const RuleValue whole = rule(fromStart, a, b, relativeTolerance, absoluteTolerancePerWidth);
    if (whole.settled)
        return whole.kronrod;
    if (maxDepth <= 0 || !std::isfinite(whole.kronrod))
        return std::numeric_limits<double>::quiet_NaN();
    const auto half = [&](double from, double to) {
        return from + to <= width
                   ? refine(fromStart, from, to, relativeTolerance, maxDepth - 1, absoluteTolerancePerWidth, budget)
                   : refine(fromEnd, from - width, to - width, relativeTolerance, maxDepth - 1,
                            absoluteTolerancePerWidth, budget);
    };
    const double centre = 0.5 * (a + b);
    return half(a, centre) + half(centre, b);
}

} // namespace orn::foundation
