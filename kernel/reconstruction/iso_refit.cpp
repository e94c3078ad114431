/*
 * Fits a family of iso-parameter curves of one surface as B-splines that share a single knot
 * vector. Each iso value gets its own source curve and control points, while the knots belong to
 * the whole family. In tolerance mode the family is fitted on the shared knots, the worst curve is
 * refined alone, and its knots are merged back for the next pass; control-point mode fits each
 * curve once and requires equal knots. Call initialize before iterate, and in tolerance mode have
 * knots in place, given or from initializeKnots, before fitting; the curves are read out last.
 */
#include "reconstruction/iso_refit.h"

#include "foundation/spline_core.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace orn::geometry {

namespace {

constexpr int kCurvePasses = 200;

void checkCommon(const FitSurfaceInterface* surface, const std::vector<double>& isoParameters, int order,
                 const std::array<double, 2>& tolerances)
{
    if (surface == nullptr)
        throw std::invalid_argument("Surface cannot be null");
    if (isoParameters.empty())
        throw std::invalid_argument("Must provide at least one iso-parameter");
    if (order < 1)
        throw std::invalid_argument("Order must be >= 1");
    // The negated comparisons also reject NaN, which a plain <= 0 test would let through.
    if (!(tolerances[0] > 0.0) || !(tolerances[1] > 0.0))
        throw std::invalid_argument("Tolerances must be positive");
}

// Every knot value of either vector with the larger of its two multiplicities.
std::vector<double> mergeKnots(const std::vector<double>& a, const std::vector<double>& b)
{
    const auto countOf = [](const std::vector<double>& knots) {
        std::map<double, int> counts;
        for (const double knot : knots)
            ++counts[knot];
        return counts;
    };
    auto merged = countOf(a);
    for (const auto& [value, count] : countOf(b))
        merged[value] = std::max(merged[value], count);
    std::vector<double> knots;
    for (const auto& [value, count] : merged)
        knots.insert(knots.end(), static_cast<std::size_t>(count), value);
    return knots;
}

} // namespace

IsoRefit::IsoRefit(const FitSurfaceInterface* surface, const ParameterBox& box, bool isoInV,
                   std::vector<double> isoParameters, std::vector<double> knots, int order,
                   const std::array<double, 2>& tolerances)
    : surface(surface), box(box), isoInV(isoInV), isoParameters(std::move(isoParameters)), order(order),
      tolerances(tolerances), controlPointMode(false), targetControlPoints(0), knots(std::move(knots))
{
    // The member is named through this-> because the parameter of the same name has been moved
    // from.
    checkCommon(surface, this->isoParameters, order, tolerances);
}

IsoRefit::IsoRefit(const FitSurfaceInterface* surface, const ParameterBox& box, bool isoInV,
                   std::vector<double> isoParameters, int order, int targetControlPoints,
                   const std::array<double, 2>& tolerances)
    : surface(surface), box(box), isoInV(isoInV), isoParameters(std::move(isoParameters)), order(order),
      tolerances(tolerances), controlPointMode(true), targetControlPoints(targetControlPoints)
{
    checkCommon(surface, this->isoParameters, order, tolerances);
    if (targetControlPoints < order + 1)
        throw std::invalid_argument("Target control points must be >= order + 1");
}

std::pair<double, double> IsoRefit::curveRange() const
{
    // With isoInV the fixed parameter is v, so the curves run along u.
    return isoInV ? std::make_pair(box.u_min(), box.u_max()) : std::make_pair(box.v_min(), box.v_max());
}

void IsoRefit::initialize()
{
    members.clear();
    members.reserve(isoParameters.size());
    for (const double iso : isoParameters) {
        Member member;
        // The evaluator lives on the heap, so its address survives moving the member into the
        // vector.
        member.evaluator = std::make_unique<IsoEvaluator>(surface, iso, isoInV);
        member.fitCurve = std::make_shared<ConcreteFitCurve>(*member.evaluator);
        members.push_back(std::move(member));
    }
}

void IsoRefit::initializeKnots()
{
    // Knots given to the constructor are kept and only validated below.
    if (knots.empty()) {
        const auto [a, b] = curveRange();
        const DiscontinuityInfo& breaks = isoInV ? surface->getDiscontinuityInfoU() : surface->getDiscontinuityInfoV();
        knots.assign(static_cast<std::size_t>(order + 1), a);
        for (const auto& [t, kind] : breaks.getAllDiscontinuities()) {
            // Here order acts as the degree: multiplicity order - kind leaves the spline C^kind at
            // the break. For order 3, kind 0 inserts three knots and kind 2 one; higher kinds
            // still insert one.
            if (t > a && t < b)
                knots.insert(knots.end(), static_cast<std::size_t>(std::max(order - kind, 1)), t);
        }
        knots.insert(knots.end(), static_cast<std::size_t>(order + 1), b);
        std::sort(knots.begin(), knots.end());
    }
    const int count = static_cast<int>(knots.size()) - order - 1;
    if (count < order + 1 || !foundation::spline::isValidKnotVector(order, count, knots))
        throw std::runtime_error("Generated knot vector is invalid");
}

std::size_t IsoRefit::fitAll()
{
    std::size_t worst = 0;
    maxDeviation = 0.0;
    for (std::size_t i = 0; i < members.size(); ++i) {
        CurveRefit refit(order, tolerances, members[i].fitCurve, curveRange(), &knots);
        refit.initialize();
        // A single pass does not split spans, so each member stays on the shared knots.
        refit.iterate(1);
        members[i].controlPoints = refit.getControlPoints();
        members[i].deviation = refit.getMaxDeviation();
        if (members[i].deviation > maxDeviation) {
            maxDeviation = members[i].deviation;
            worst = i;
        }
    }
    return worst;
}

void IsoRefit::fitControlPointMode()
{
    maxDeviation = 0.0;
    std::vector<double> first;
    for (Member& member : members) {
        CurveRefit refit(order, targetControlPoints, member.fitCurve, curveRange(), tolerances);
        refit.initialize();
        refit.iterate(1);
        member.controlPoints = refit.getControlPoints();
        member.deviation = refit.getMaxDeviation();
        maxDeviation = std::max(maxDeviation, member.deviation);
        // One knot vector is stored for the family, so the first curve's knots must match the
        // others exactly.
        if (first.empty())
            first = refit.getKnotVector();
        else if (refit.getKnotVector() != first)
            throw std::runtime_error("Iso curves of one family received different knot vectors");
    }
    knots = first;
}

bool IsoRefit::iterate(int maxIterations)
{
    if (maxIterations < 1 || members.empty())
        return false;
    if (controlPointMode) {
        fitControlPointMode();
        return maxDeviation <= tolerances[0];
    }
    for (int pass = 0; pass < maxIterations; ++pass) {
        const std::size_t worst = fitAll();
        if (maxDeviation <= tolerances[0])
            return true;
        // Refine the worst curve on its own and give its knots to the family; when it cannot meet
        // the tolerance by itself, the family cannot either.
        CurveRefit refit(order, tolerances, members[worst].fitCurve, curveRange(), &knots);
        refit.initialize();
        if (!refit.iterate(kCurvePasses)) {
            // The shared knots are left alone here, so they still match the control points from
            // fitAll.
            maxDeviation = std::max(maxDeviation, refit.getMaxDeviation());
            return false;
        }
        const auto merged = mergeKnots(knots, refit.getKnotVector());
        // Merging only adds knots, so an equal size means an unchanged vector and another pass
        // would repeat this one.
        if (merged.size() == knots.size())
            return false; // the curve cannot be refined any further
        knots = merged;
    }
    // The last merge changed the knots after the members were fitted; without this fit their
    // control points would not match the vector in number.
    fitAll();
    return maxDeviation <= tolerances[0];
}

std::vector<std::shared_ptr<BSplineCurve>> IsoRefit::getBSplineCurves() const
{
    std::vector<std::shared_ptr<BSplineCurve>> curves;
    for (const Member& member : members) {
        // One unfitted member empties the whole result, so callers get either the full family or
        // nothing.
        if (member.controlPoints.empty())
            return {};
        curves.push_back(std::make_shared<BSplineCurve>(member.controlPoints, knots, order));
    }
    return curves;
}

} // namespace orn::geometry
