/*
 * Fits a B-spline surface of a chosen net size to a source surface, and measures how far two
 * B-spline surfaces lie apart. The fit samples the source on a grid, solves curve fits along u,
 * then fits the resulting control points along v. The deviation checks build on one another: the
 * boundary check turns sides into strips, the degree check raises the candidate, and both end in
 * the parametric check, which bounds the difference on common knots. The normal angle is merely
 * sampled, so it is an estimate and not a bound.
 */
#include "reconstruction/surface_simplification.h"

#include "foundation/spline_space.h"
#include "foundation/spline_core.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/control_net.h"

#include <Eigen/QR>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

namespace orn_internal {

namespace spline = orn::foundation::spline;
using orn::foundation::Point3D;
using orn::geometry::BSplineSurface;
using orn::geometry::ControlNet;
using orn::geometry::ParameterDomain;
using orn::geometry::Surface;

namespace {

// Clamped uniform knots of `count` functions of degree p over [a, b].
std::vector<double> uniformKnotsOver(int p, int count, double a, double b)
{
    // The knots are mapped linearly from [0, 1], so over [2, 6] a knot of 0.5 becomes 4. A knot
    // equal to 1 is set to b itself, because a + (b - a) can round to a neighbour of b.
    std::vector<double> knots = spline::clampedUniformKnots(p, count);
    for (double& k : knots)
        k = k == 1.0 ? b : a + k * (b - a);
    return knots;
}

// Both ends are included, so count must be at least 2: the step divides by count - 1. Five values
// over [0, 2] are 0, 0.5, 1, 1.5 and 2.
std::vector<double> uniformParameters(double a, double b, int count)
{
    std::vector<double> t(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        t[k] = a + (b - a) * k / (count - 1);
    t.back() = b;
    return t;
}

// Least-squares fit of point rows, all sampled at the same parameters, by curves on `knots`; the
// first and last control points are the first and last samples (clamped ends interpolate).
class EndFixedCurveFit {
public:
    // Factorises the interior least-squares problem once, so that fit can run for many sample sets
    // at the same parameters. The parameters must span the whole knot domain, since fit pins the
    // end control points to the end samples.
    EndFixedCurveFit(const std::vector<double>& parameters, const std::vector<double>& knots, int p)
        : count(static_cast<int>(knots.size()) - p - 1), basis(Eigen::MatrixXd::Zero(parameters.size(), count))
    {
        std::vector<double> values(static_cast<std::size_t>(p + 1));
        // At parameter k just the p + 1 functions numbered span - p to span can be non-zero; the
        // rest of the row keeps its initial zeros.
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            const int span = spline::findSpan(p, parameters[k], knots);
            spline::basisFunctions(span, parameters[k], p, knots, values.data());
            for (int j = 0; j <= p; ++j)
                basis(static_cast<Eigen::Index>(k), span - p + j) = values[j];
        }
        // With two control points both are fixed by the end samples, so the solver gets no
        // factorisation and fit must not use it.
        if (count > 2)
            solver.compute(interior());
    }

    // samples: one row per sample (x, y, z columns); the control points as rows.
    Eigen::MatrixX3d fit(const Eigen::MatrixX3d& samples) const
    {
        const Eigen::Index m = samples.rows();
        Eigen::MatrixX3d control(count, 3);
        control.row(0) = samples.row(0);
        control.row(count - 1) = samples.row(m - 1);
        if (count > 2) {
            // The end control points are already known, so their share of the interior samples
            // moves to the right-hand side and the solve covers the other count - 2 points.
            const Eigen::MatrixX3d rhs = samples.middleRows(1, m - 2) -
                                         basis.block(1, 0, m - 2, 1) * samples.row(0) -
                                         basis.block(1, count - 1, m - 2, 1) * samples.row(m - 1);
            control.middleRows(1, count - 2) = solver.solve(rhs);
        }
        return control;
    }

private:
    // Drops the samples met exactly (first and last row) and the fixed control points (first and
    // last column). With 16 samples and 5 control points this leaves a 14 x 3 matrix.
    Eigen::MatrixXd interior() const { return basis.block(1, 1, basis.rows() - 2, count - 2); }

    // Must stay declared before basis: members are initialised in declaration order and the size
    // of basis is taken from count.
    int count;
    Eigen::MatrixXd basis;
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> solver;
};

} // namespace

// Solves two sets of curve fits instead of one system over the whole net. For a 6 x 5 net the
// source is sampled at 24 x 20 points; 20 fits along u leave 6 points each, and 6 fits along v
// turn those into rows of 5. The corners stay exact because both passes keep their end samples.
std::unique_ptr<BSplineSurface> approximateWithFewerControlPoints(const Surface& source, int uCount, int vCount,
                                                                  int uDegree, int vDegree)
{
    const ParameterDomain d = source.getParameterDomain();
    // Dense enough for the Schoenberg–Whitney condition on uniform knots.
    const int mu = std::max(4 * uCount, 16);
    const int mv = std::max(4 * vCount, 16);
    const auto us = uniformParameters(d.uMin, d.uMax, mu);
    const auto vs = uniformParameters(d.vMin, d.vMax, mv);
    const auto uKnots = uniformKnotsOver(uDegree, uCount, d.uMin, d.uMax);
    const auto vKnots = uniformKnotsOver(vDegree, vCount, d.vMin, d.vMax);

    // Fit along u for every sampled v, then along v for every resulting row.
    const EndFixedCurveFit uFit(us, uKnots, uDegree);
    const EndFixedCurveFit vFit(vs, vKnots, vDegree);
    std::vector<Eigen::MatrixX3d> columns(static_cast<std::size_t>(mv));
    for (int j = 0; j < mv; ++j) {
        Eigen::MatrixX3d samples(mu, 3);
        for (int i = 0; i < mu; ++i)
            samples.row(i) = source.evaluate(us[i], vs[j]).asVector().transpose();
        columns[j] = uFit.fit(samples);
    }
    std::vector<std::vector<Point3D>> net(static_cast<std::size_t>(uCount));
    // Control point i of the u fits, followed across the sampled v values, is itself a sampled
    // curve; fitting it gives row i of the net.
    for (int i = 0; i < uCount; ++i) {
        Eigen::MatrixX3d row(mv, 3);
        for (int j = 0; j < mv; ++j)
            row.row(j) = columns[j].row(i);
        const Eigen::MatrixX3d control = vFit.fit(row);
        for (int j = 0; j < vCount; ++j)
            net[i].emplace_back(Eigen::Vector3d(control.row(j).transpose()));
    }
    return std::make_unique<BSplineSurface>(net, uKnots, vKnots, uDegree, vDegree);
}

namespace {

// Clamping both directions puts the domain ends at the first and last knots, which lets the
// deviation check compare domains by front and back.
spline::HSurface clampedForm(const BSplineSurface& s)
{
    spline::HSurface h = orn::geometry::toHomogeneousSurface(s.getControlPoints(), {}, s.getUKnotVector(), s.getVKnotVector(),
                                              s.getUDegree(), s.getVDegree());
    h = spline::mapSurfaceRows(h, true, [](const spline::HCurve& c) { return spline::clampedCurve(c); });
    return spline::mapSurfaceRows(h, false, [](const spline::HCurve& c) { return spline::clampedCurve(c); });
}

// Knots of `knots` within a rounding error of one of `onto` become that one, so that the two
// vectors merge into common knots.
void snapKnots(std::vector<double>& knots, const std::vector<double>& onto)
{
    // The merge below compares knots exactly. Without this step 0.3 and a neighbouring double
    // would count as two knots, and both vectors would gain a sliver of a span.
    for (double& k : knots)
        for (double o : onto)
            if (std::abs(k - o) <= 1e-12 * std::max(1.0, std::abs(o)))
                k = o;
}

// The knots of `wanted` that `knots` lacks (with multiplicity).
std::vector<double> missingKnots(const std::vector<double>& knots, const std::vector<double>& wanted)
{
    std::vector<double> missing;
    // Both vectors must be sorted. Repeats count one by one: {0, 0, 0.5, 0.5, 1, 1} against {0, 0,
    // 0.5, 1, 1} leaves a single 0.5 to insert.
    std::set_difference(wanted.begin(), wanted.end(), knots.begin(), knots.end(), std::back_inserter(missing));
    return missing;
}

// Knot insertion keeps the surface as it is and enlarges its net, first along u and then along v.
spline::HSurface refined(const spline::HSurface& s, const std::vector<double>& uAdd, const std::vector<double>& vAdd)
{
    const spline::HSurface h =
        spline::mapSurfaceRows(s, true, [&](const spline::HCurve& c) { return spline::refineKnots(c, uAdd); });
    return spline::mapSurfaceRows(h, false, [&](const spline::HCurve& c) { return spline::refineKnots(c, vAdd); });
}

std::vector<double> spanMidpoints(const std::vector<double>& knots)
{
    // Repeated knots enclose no span and are passed over: {0, 0, 1, 3, 3} gives 0.5 and 2.
    std::vector<double> midpoints;
    for (std::size_t k = 0; k + 1 < knots.size(); ++k)
        if (knots[k + 1] - knots[k] > spline::kKnotEpsilon)
            midpoints.push_back(0.5 * (knots[k] + knots[k + 1]));
    return midpoints;
}

} // namespace

DeviationCheck checkParametricDeviation(const BSplineSurface& first, const BSplineSurface& second, double tolerance)
{
    constexpr int kRefinements = 3;
    constexpr std::size_t kMaxNetSize = 4'000'000;
    spline::HSurface a = clampedForm(first);
    spline::HSurface b = clampedForm(second);
    // The nets can be subtracted point by point only for equal degrees and domains. Any mismatch
    // is refused with an infinite deviation, so it cannot pass as a small one.
    if (a.uDegree != b.uDegree || a.vDegree != b.vDegree || std::abs(a.uKnots.front() - b.uKnots.front()) > 1e-12 ||
        std::abs(a.uKnots.back() - b.uKnots.back()) > 1e-12 || std::abs(a.vKnots.front() - b.vKnots.front()) > 1e-12 ||
        std::abs(a.vKnots.back() - b.vKnots.back()) > 1e-12)
        return {false, std::numeric_limits<double>::infinity()};
    // Snapping has to come before the missing knots are worked out. Each surface then receives
    // what the other has: inner knots 0.5 and 0.25 both become 0.25, 0.5, and the two nets match
    // in size.
    snapKnots(b.uKnots, a.uKnots);
    snapKnots(b.vKnots, a.vKnots);
    const spline::HSurface aCommon = refined(a, missingKnots(a.uKnots, b.uKnots), missingKnots(a.vKnots, b.vKnots));
    const spline::HSurface bCommon = refined(b, missingKnots(b.uKnots, a.uKnots), missingKnots(b.vKnots, a.vKnots));
    spline::HSurface difference = aCommon;
    for (std::size_t i = 0; i < difference.net.size(); ++i)
        for (std::size_t j = 0; j < difference.net[i].size(); ++j)
            difference.net[i][j].head<3>() -= bCommon.net[i][j].head<3>();

    double bound = 0.0;
    // The largest control point of the difference is an upper bound on the distance, and it
    // shrinks towards the true maximum as knots are added. A loose bound is therefore not a
    // refusal yet; the loop refines until one side is proved or the limits are met.
    for (int round = 0;; ++round) {
        bound = 0.0;
        for (const auto& row : difference.net)
            for (const spline::HPoint& point : row)
                bound = std::max(bound, point.head<3>().norm());
        if (bound <= tolerance)
            return {true, bound};
        // A value above the tolerance settles it the other way.
        ControlNet net;
        orn::geometry::fromHomogeneousSurface(difference, net, nullptr);
        const BSplineSurface surface(net, difference.uKnots, difference.vKnots, difference.uDegree,
                                     difference.vDegree);
        // These are true distances at shared parameters, hence a lower bound: one value above the
        // tolerance is proof enough to refuse.
        double reached = 0.0;
        for (double u : orn::geometry::SplineSpace{difference.uDegree, difference.uKnots}.greville())
            for (double v : orn::geometry::SplineSpace{difference.vDegree, difference.vKnots}.greville())
                reached = std::max(reached, surface.evaluate(u, v).asVector().norm());
        if (reached > tolerance)
            return {false, reached};
        // Halving the spans in both directions can nearly quadruple the net, so the size is tested
        // for the coming round: a 1,200 x 1,000 net would reach 4.8 million and stops here. The
        // undecided case is refused.
        if (round == kRefinements || 4 * net.size() * net.front().size() > kMaxNetSize)
            return {false, bound};
        difference = refined(difference, spanMidpoints(difference.uKnots), spanMidpoints(difference.vKnots));
    }
}

DeviationCheck checkDeviationAgainst(const BSplineSurface& reference, const BSplineSurface& candidate,
                                     double tolerance)
{
    const int uRaise = reference.getUDegree() - candidate.getUDegree();
    const int vRaise = reference.getVDegree() - candidate.getVDegree();
    if (uRaise < 0 || vRaise < 0)
        return {false, std::numeric_limits<double>::infinity()};
    using orn::geometry::SplineSurface;
    // The raised surfaces are owned by these two pointers, while afterU and elevated merely refer
    // to them or to the candidate, so both must live until the check returns. For degrees (3, 3)
    // against (2, 3) just the u step runs.
    const std::unique_ptr<SplineSurface> raisedU = uRaise > 0 ? candidate.elevateUDegree(uRaise) : nullptr;
    const SplineSurface& afterU = raisedU ? *raisedU : static_cast<const SplineSurface&>(candidate);
    const std::unique_ptr<SplineSurface> raisedV = vRaise > 0 ? afterU.elevateVDegree(vRaise) : nullptr;
    const auto* elevated = dynamic_cast<const BSplineSurface*>(raisedV ? raisedV.get() : &afterU);
    if (elevated == nullptr)
        return {false, std::numeric_limits<double>::infinity()};
    return checkParametricDeviation(reference, *elevated, tolerance);
}

namespace {

// A boundary curve as a flat strip of degree 1 across it, so that the surface deviation bound
// applies to it: `uSide` picks a curve along u (at v = vMin or vMax), `last` the far side.
BSplineSurface boundaryStrip(const BSplineSurface& s, bool uSide, bool last)
{
    // The same boundary points are used on both sides of the strip, so it is constant across and
    // its deviation is that of the curve. The net's outer row is the boundary curve when the knots
    // across that side are clamped.
    const ControlNet net = s.getControlPoints();
    const std::vector<double> across{0.0, 0.0, 1.0, 1.0};
    if (uSide) {
        ControlNet strip;
        for (const auto& column : net)
            strip.push_back({last ? column.back() : column.front(), last ? column.back() : column.front()});
        return BSplineSurface(strip, s.getUKnotVector(), across, s.getUDegree(), 1);
    }
    const std::vector<Point3D>& row = last ? net.back() : net.front();
    return BSplineSurface(ControlNet{row, row}, across, s.getVKnotVector(), 1, s.getVDegree());
}

} // namespace

DeviationCheck checkBoundaryDeviation(const BSplineSurface& reference, const BSplineSurface& candidate,
                                      double tolerance)
{
    // Starts from a pass with no deviation; one failing side refuses the whole, and the remaining
    // sides are still measured so that the largest deviation is reported.
    DeviationCheck worst{true, 0.0};
    for (const bool uSide : {true, false}) {
        for (const bool last : {false, true}) {
            const DeviationCheck side = checkDeviationAgainst(boundaryStrip(reference, uSide, last),
                                                              boundaryStrip(candidate, uSide, last), tolerance);
            worst.within = worst.within && side.within;
            worst.deviation = std::max(worst.deviation, side.deviation);
        }
    }
    return worst;
}

double sampledNormalAngle(const BSplineSurface& first, const BSplineSurface& second, int samplesPerSpan)
{
    // Every knot span of either surface is sampled: a normal turns fastest inside the spans of
    // the coarser net, between the samples a grid over the whole domain would take.
    const auto parameters = [&](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<double> breaks(a);
        breaks.insert(breaks.end(), b.begin(), b.end());
        std::sort(breaks.begin(), breaks.end());
        std::vector<double> at;
        // Each non-empty span gives its left end and the steps after it, but not its right end,
        // which the next span supplies. With 4 samples the span [0, 1] gives 0, 0.25, 0.5 and
        // 0.75; the final break is added after the loop.
        for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
            if (breaks[k + 1] - breaks[k] > spline::kKnotEpsilon)
                for (int s = 0; s < samplesPerSpan; ++s)
                    at.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * s / samplesPerSpan);
        at.push_back(breaks.back());
        return at;
    };
    const auto us = parameters(first.getUKnotVector(), second.getUKnotVector());
    const auto vs = parameters(first.getVKnotVector(), second.getVKnotVector());
    double largest = 0.0;
    for (double u : us) {
        for (double v : vs) {
            const auto a = first.evaluateDerivatives(u, v, 1);
            const auto b = second.evaluateDerivatives(u, v, 1);
            const Eigen::Vector3d na = a.du.asVector().cross(a.dv.asVector());
            const Eigen::Vector3d nb = b.du.asVector().cross(b.dv.asVector());
            // Where the partial derivatives vanish or are parallel, as at a collapsed edge, there
            // is no direction to normalise. If that holds at all samples, the result is 0.
            if (na.norm() <= 1e-12 || nb.norm() <= 1e-12)
                continue;
            // Rounding can lift the product of two unit vectors slightly above 1, where acos gives
            // NaN.
            const double cosine = std::clamp(na.normalized().dot(nb.normalized()), -1.0, 1.0);
            largest = std::max(largest, std::acos(cosine));
        }
    }
    return largest;
}

} // namespace orn_internal
