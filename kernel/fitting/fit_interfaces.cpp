/*
 * Holds what a refit works from: break parameters by kind, a sampled curve point, an adapter over
 * a curve source and the options of a surface approximation. extractKnotMultiplicities reads a
 * knot vector and files its breaks through addDiscontinuity, which keeps the lists sorted.
 * ConcreteFitCurve copies its source's record on the first request and serves that copy
 * afterwards. ApproxOptions checks knots wherever it stores them, so later readers get finite,
 * non-decreasing values.
 */
#include "fitting/fit_interfaces.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

void DiscontinuityInfo::addDiscontinuity(double parameter, int kind)
{
    // Dropped without an error. A NaN in the list would break the ordering that lower_bound relies
    // on.
    if (kind < 0 || kind > 2 || !std::isfinite(parameter)) {
        return;
    }
    auto& list = lists[static_cast<std::size_t>(kind)];
    // The insertion place that keeps the list sorted. Just this next entry is compared: with 0.5
    // stored, 0.5 - 5e-11 is dropped, while 0.5 + 5e-11 gets an entry of its own.
    const auto at = std::lower_bound(list.begin(), list.end(), parameter);
    if (at != list.end() && *at - parameter <= 1e-10) {
        return;
    }
    list.insert(at, parameter);
}

std::vector<double> DiscontinuityInfo::getDiscontinuities(int kind) const
{
    return kind >= 0 && kind <= 2 ? lists[static_cast<std::size_t>(kind)] : std::vector<double>();
}

std::vector<std::pair<double, int>> DiscontinuityInfo::getAllDiscontinuities() const
{
    std::vector<std::pair<double, int>> all;
    for (int kind = 0; kind < 3; ++kind) {
        for (const double t : lists[static_cast<std::size_t>(kind)]) {
            all.emplace_back(t, kind);
        }
    }
    // Pairs compare by parameter first, so a parameter filed under two kinds appears twice, lower
    // kind first.
    std::sort(all.begin(), all.end());
    return all;
}

bool DiscontinuityInfo::isDiscontinuous(double parameter, int kind, double tolerance) const
{
    if (kind < 0 || kind > 2) {
        return false;
    }
    const auto& list = lists[static_cast<std::size_t>(kind)];
    return std::any_of(list.begin(), list.end(), [&](double t) { return std::abs(t - parameter) <= tolerance; });
}

void DiscontinuityInfo::clear()
{
    for (auto& list : lists) {
        list.clear();
    }
}

void DiscontinuityInfo::merge(const DiscontinuityInfo& other)
{
    for (int kind = 0; kind < 3; ++kind) {
        for (const double t : other.lists[static_cast<std::size_t>(kind)]) {
            // Inserting one by one keeps this record's order and duplicate rule; appending the
            // lists would lose both.
            addDiscontinuity(t, kind);
        }
    }
}

std::vector<double> interiorKnotValues(const std::vector<double>& knots, double low, double high)
{
    constexpr double apart = 1e-12;
    std::vector<double> values;
    for (const double knot : knots) {
        // Each knot is compared with the last value kept, so the knots must come sorted. For 0, 0,
        // 0, 0.5, 0.5, 1, 1, 1 between 0 and 1 the result is the single value 0.5.
        if (knot > low + apart && knot < high - apart && (values.empty() || knot > values.back() + apart))
            values.push_back(knot);
    }
    return values;
}

void extractKnotMultiplicities(const std::vector<double>& knots, int degree, DiscontinuityInfo& record)
{
    if (knots.empty() || degree < 1) {
        return;
    }
    std::vector<std::pair<double, int>> groups;
    for (std::size_t i = 0; i < knots.size();) {
        std::size_t j = i + 1;
        // Measured from the group's first knot, not from the previous one, so a chain of tiny
        // steps cannot stretch a group beyond 1e-12.
        while (j < knots.size() && knots[j] - knots[i] < 1e-12) {
            ++j;
        }
        groups.emplace_back(knots[i], static_cast<int>(j - i));
        i = j;
    }
    // Skips the first and last groups, which are the ends of the domain; with fewer than three
    // groups nothing is recorded.
    for (std::size_t g = 1; g + 1 < groups.size(); ++g) {
        const auto [value, multiplicity] = groups[g];
        // A knot the curve passes with continuous curvature is no break: a rebuild need not keep it.
        const int continuity = degree - multiplicity;
        // For degree 3, a triple knot is filed as kind 0 and a double one as kind 1. A simple knot
        // (continuity 2) and one of multiplicity 4 (continuity -1) are left out.
        if (continuity >= 0 && continuity <= 1) {
            record.addDiscontinuity(value, continuity);
        }
    }
}

CurveSampleData::CurveSampleData(int dimension_)
    : dimension(dimension_), position(static_cast<std::size_t>(std::max(dimension_, 0)), 0.0),
      derivative(static_cast<std::size_t>(std::max(dimension_, 0)), 0.0)
{
}

void CurveSampleData::setPosition(const foundation::Point3D& p)
{
    // With fewer than three components the storage has no room for a point, so the call does
    // nothing and getPosition returns a default point.
    if (dimension >= 3) {
        position[0] = p.x();
        position[1] = p.y();
        position[2] = p.z();
    }
}

foundation::Point3D CurveSampleData::getPosition() const
{
    return dimension >= 3 ? foundation::Point3D(position[0], position[1], position[2]) : foundation::Point3D();
}

void CurveSampleData::setDerivative(const foundation::Vector3D& d)
{
    if (dimension >= 3) {
        derivative[0] = d.x();
        derivative[1] = d.y();
        derivative[2] = d.z();
        hasDerivative = true;
    }
}

foundation::Vector3D CurveSampleData::getDerivative() const
{
    return dimension >= 3 && hasDerivative ? foundation::Vector3D(derivative[0], derivative[1], derivative[2])
                                           : foundation::Vector3D();
}

ConcreteFitCurve::ConcreteFitCurve(CurveEvaluatorInterface& evaluator_) : evaluator(evaluator_) {}

// A source that returns null leaves the cached record empty, and the flag is set even then, so it
// is not asked again. Changes the source makes to its record after the first call are not seen
// here.
const DiscontinuityInfo& ConcreteFitCurve::getDiscontinuityInfo() const
{
    if (!discontinuitiesCached) {
        if (const auto info = evaluator.getDiscontinuityInfo()) {
            cachedDiscontinuities = *info;
        }
        discontinuitiesCached = true;
    }
    return cachedDiscontinuities;
}

namespace {

// Finiteness is tested first, because NaN compares false with everything and could slip through
// the sort check. An empty list passes.
bool nonDecreasing(const std::vector<double>& knots)
{
    return std::all_of(knots.begin(), knots.end(), [](double t) { return std::isfinite(t); }) &&
           std::is_sorted(knots.begin(), knots.end());
}

} // namespace

ApproxOptions::ApproxOptions(const std::array<int, 2>& orders_, const std::array<double, 2>& tolerances_,
                             ParameterDirection loftDirection_, const std::array<int, 2>& knotCounts,
                             const double* const* knotArrays)
    : orders(orders_), tolerances(tolerances_), loftDirection(loftDirection_)
{
    if (orders[0] < 1 || orders[1] < 1) {
        throw std::invalid_argument("Polynomial orders must be >= 1");
    }
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(tolerances[0] > 0.0) || !(tolerances[1] > 0.0)) {
        throw std::invalid_argument("Tolerances must be positive");
    }
    // A null knotArrays skips both directions; a null entry or a count of zero leaves that
    // direction without initial knots. Otherwise the entry must point to at least count values,
    // which are copied.
    for (int d = 0; d < 2 && knotArrays != nullptr; ++d) {
        const double* values = knotArrays[d];
        const int count = knotCounts[static_cast<std::size_t>(d)];
        if (values != nullptr && count > 0) {
            std::vector<double> knots(values, values + count);
            if (!nonDecreasing(knots)) {
                throw std::invalid_argument("Knot vectors must be non-decreasing");
            }
            initialKnots[static_cast<std::size_t>(d)] = std::move(knots);
        }
    }
}

const std::vector<double>* ApproxOptions::getInitialKnots(int direction) const
{
    if (direction != 0 && direction != 1) {
        return nullptr;
    }
    const auto& knots = initialKnots[static_cast<std::size_t>(direction)];
    // Points into this object: it must not be used after the options are gone, and setInitialKnots
    // for the same direction changes what it shows.
    return knots.empty() ? nullptr : &knots;
}

void ApproxOptions::setInitialKnots(int direction, const std::vector<double>& knots)
{
    if (direction != 0 && direction != 1) {
        throw std::invalid_argument("Direction must be 0 (U) or 1 (V)");
    }
    // An empty vector passes and removes the direction's knots, so getInitialKnots returns null
    // again.
    if (!nonDecreasing(knots)) {
        throw std::invalid_argument("Knot vector must be non-decreasing");
    }
    initialKnots[static_cast<std::size_t>(direction)] = knots;
}

void ApproxOptions::setTargetControlPoints(int u, int v)
{
    targetControlPoints = {u, v};
    // Tells a requested target from the initial {0, 0}; no method of the class resets it.
    useTargets = true;
}

std::shared_ptr<ApproxOptions> createDefaultApproxOptions(const std::array<int, 2>& orders,
                                                          const std::array<double, 2>& tolerances,
                                                          ParameterDirection direction)
{
    return std::make_shared<ApproxOptions>(orders, tolerances, direction);
}

} // namespace orn::geometry
