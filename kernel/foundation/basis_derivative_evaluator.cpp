/*
 * Evaluates the basis one direction at a time and combines the two vectors into an outer product.
 * The constructor fixes knots and degrees and rejects those the span search and derivative table
 * cannot take, so later calls index without checking again. First and pure second derivatives pass
 * through the cache that get_basis_values_cached also reads, while the mixed derivative and the
 * finite-difference probes are computed afresh on each call. Entries leave the cache only through
 * cleanup_cache or clear_cache.
 */
#include "foundation/basis_derivative_evaluator.h"

#include "foundation/nurbs_basis.h"
#include "foundation/spline_core.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

// An absolute distance in parameter units, whatever the length of the knot domain.
constexpr double kSameParameter = 1e-12;

// All `count` basis functions of one direction, differentiated `order` (0..2) times, at t.
std::vector<double> directionBasis(const std::vector<double>& U, int p, int count, double t, int order)
{
    // At most p + 1 functions are nonzero at one t; the others keep this zero.
    std::vector<double> out(static_cast<std::size_t>(count), 0.0);
    // The domain runs from U[p] to U[count]: knots 0 0 0 0.5 1 1 1 with p = 2 and count = 4 give
    // U[2] = 0 and U[4] = 1.
    const double first = U[static_cast<std::size_t>(p)];
    const double last = U[static_cast<std::size_t>(count)];
    if (t < first - spline::kKnotEpsilon || t > last + spline::kKnotEpsilon) {
        return out;
    }
    // A parameter past an end by no more than kKnotEpsilon takes the values of that end instead of
    // zeros.
    t = std::clamp(t, first, last);
    std::array<double, (spline::kMaxDerivative + 1) * (spline::kMaxDegree + 1)> ders{};
    const int span = spline::findSpan(p, t, U);
    spline::basisFunctionDerivatives(span, t, p, order, U, ders.data());
    for (int j = 0; j <= p; ++j) {
        // Each derivative order fills a row of p + 1 entries, and column j belongs to function
        // span - p + j. With p = 2, order = 1 and span = 3, table entries 3, 4 and 5 go to out[1],
        // out[2] and out[3].
        out[static_cast<std::size_t>(span - p + j)] = ders[static_cast<std::size_t>(order * (p + 1) + j)];
    }
    return out;
}

} // namespace

bool EvaluationKey::operator==(const EvaluationKey& other) const
{
    return std::abs(u - other.u) < kSameParameter && std::abs(v - other.v) < kSameParameter &&
           order == other.order && direction == other.direction;
}

// The shifts make the place of each part count: without them, u = 0.2, v = 0.7 would hash like the
// swapped pair.
std::size_t EvaluationKeyHash::operator()(const EvaluationKey& key) const
{
    const std::size_t hu = std::hash<double>{}(key.u);
    const std::size_t hv = std::hash<double>{}(key.v);
    const std::size_t ho = std::hash<int>{}(static_cast<int>(key.order));
    const std::size_t hd = std::hash<int>{}(static_cast<int>(key.direction));
    return hu ^ (hv << 1) ^ (ho << 2) ^ (hd << 3);
}

// The control point counts follow from the knots: 7 knots of degree 2 carry 7 - 2 - 1 = 4 points.
BasisDerivativeEvaluator::BasisDerivativeEvaluator(const std::vector<double>& uKnots, const std::vector<double>& vKnots,
                                                   int uDegree, int vDegree)
    : u_knots(uKnots),
      v_knots(vKnots),
      u_degree(uDegree),
      v_degree(vDegree),
      num_u_control_points(static_cast<int>(uKnots.size()) - uDegree - 1),
      num_v_control_points(static_cast<int>(vKnots.size()) - vDegree - 1)
{
    // Tested first, so that the knot validation below only sees counts of at least one.
    if (num_u_control_points < 1 || num_v_control_points < 1) {
        throw std::invalid_argument("Invalid knot vector or degree: insufficient control points");
    }
    const auto usable = [](const std::vector<double>& knots, int degree, int count) {
        // The degree limit matters because directionBasis works in a fixed table with room for
        // kMaxDegree + 1 functions per row.
        return degree >= 0 && degree <= spline::kMaxDegree &&
               basis_derivative_utils::validate_knot_vector(knots, degree, count);
    };
    if (!usable(u_knots, u_degree, num_u_control_points)) {
        throw std::invalid_argument("Invalid U direction knot vector");
    }
    if (!usable(v_knots, v_degree, num_v_control_points)) {
        throw std::invalid_argument("Invalid V direction knot vector");
    }
}

std::vector<double> BasisDerivativeEvaluator::evaluate_u_basis_functions(double u, int order) const
{
    return directionBasis(u_knots, u_degree, num_u_control_points, u, order);
}

std::vector<double> BasisDerivativeEvaluator::evaluate_v_basis_functions(double v, int order) const
{
    return directionBasis(v_knots, v_degree, num_v_control_points, v, order);
}

// A parameter outside its own domain makes one factor all zeros, and with it the whole product.
std::vector<double> BasisDerivativeEvaluator::product(double u, int uOrder, double v, int vOrder) const
{
    const std::vector<double> a = evaluate_u_basis_functions(u, uOrder);
    const std::vector<double> b = evaluate_v_basis_functions(v, vOrder);
    std::vector<double> result(get_basis_function_count());
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (std::size_t j = 0; j < b.size(); ++j) {
            // b.size() is the V count, so with 4 by 3 control points the pair (2, 1) lands at 2 *
            // 3 + 1 = 7.
            result[i * b.size() + j] = a[i] * b[j];
        }
    }
    return result;
}

// Returns a copy, which outlives any later cleanup of the cache. The orders passed must agree with
// the key, since a later hit is answered from the key alone.
std::vector<double> BasisDerivativeEvaluator::cachedProduct(const EvaluationKey& key, int uOrder, int vOrder) const
{
    if (const auto found = cache.find(key); found != cache.end()) {
        ++cache_hits;
        return found->second.values;
    }
    ++cache_misses;
    std::vector<double> result = product(key.u, uOrder, key.v, vOrder);
    // A full cache takes no new keys and evicts nothing; the result is still returned.
    if (cache.size() < kCacheCapacity) {
        cache[key] = CachedBasisValues{result, std::chrono::steady_clock::now()};
    }
    return result;
}

// Stays outside the cache, so the shifted points probed by finite differences take up no entries.
std::vector<double> BasisDerivativeEvaluator::evaluate_basis_functions_no_cache(double u, double v) const
{
    return product(u, 0, v, 0);
}

std::vector<double> BasisDerivativeEvaluator::evaluate_basis_derivatives_u(double u, double v) const
{
    return cachedProduct({u, v, DerivativeOrder::FIRST, DerivativeDirection::U_DIRECTION}, 1, 0);
}

std::vector<double> BasisDerivativeEvaluator::evaluate_basis_derivatives_v(double u, double v) const
{
    return cachedProduct({u, v, DerivativeOrder::FIRST, DerivativeDirection::V_DIRECTION}, 0, 1);
}

std::vector<double> BasisDerivativeEvaluator::evaluate_basis_second_derivatives_uu(double u, double v) const
{
    return cachedProduct({u, v, DerivativeOrder::SECOND, DerivativeDirection::U_DIRECTION}, 2, 0);
}

std::vector<double> BasisDerivativeEvaluator::evaluate_basis_second_derivatives_vv(double u, double v) const
{
    return cachedProduct({u, v, DerivativeOrder::SECOND, DerivativeDirection::V_DIRECTION}, 0, 2);
}

// The key pairs one order with one direction and so cannot express a mixed derivative.
std::vector<double> BasisDerivativeEvaluator::evaluate_basis_second_derivatives_uv(double u, double v) const
{
    return product(u, 1, v, 1);
}

const std::vector<double>& BasisDerivativeEvaluator::get_basis_values_cached(double u, double v, DerivativeOrder order,
                                                                             DerivativeDirection direction) const
{
    const EvaluationKey key{u, v, order, direction};
    if (const auto found = cache.find(key); found != cache.end()) {
        ++cache_hits;
        return found->second.values;
    }
    ++cache_misses;
    const bool alongU = direction == DerivativeDirection::U_DIRECTION;
    std::vector<double> result;
    switch (order) {
    case DerivativeOrder::ZERO:
        result = evaluate_basis_functions_no_cache(u, v);
        break;
    case DerivativeOrder::FIRST:
        result = alongU ? evaluate_basis_derivatives_u(u, v) : evaluate_basis_derivatives_v(u, v);
        break;
    case DerivativeOrder::SECOND:
        result = alongU ? evaluate_basis_second_derivatives_uu(u, v) : evaluate_basis_second_derivatives_vv(u, v);
        break;
    }
    // The size is read after the evaluation, because the first and second order evaluators insert
    // entries of their own.
    if (cache.size() >= kCacheCapacity) {
        // One vector per thread serves every evaluator, so an overflowing call on another
        // evaluator replaces these values too.
        thread_local std::vector<double> overflow;
        overflow = std::move(result);
        return overflow;
    }
    // An unordered_map keeps references to its elements through a rehash, so the returned one
    // survives later insertions.
    CachedBasisValues& entry = cache[key];
    entry = CachedBasisValues{std::move(result), std::chrono::steady_clock::now()};
    return entry.values;
}

// Each pair takes up to five entries: 2000 distinct pairs fill an empty cache of 10000, and
// further ones are evaluated without being kept.
void BasisDerivativeEvaluator::precompute_common_evaluations(const std::vector<std::pair<double, double>>& parameters)
{
    // Order ZERO is listed under U_DIRECTION alone. Its values do not depend on the direction, but
    // the key does, so a lookup under V_DIRECTION misses and computes them again.
    constexpr std::array<std::pair<DerivativeOrder, DerivativeDirection>, 5> kinds{{
        {DerivativeOrder::ZERO, DerivativeDirection::U_DIRECTION},
        {DerivativeOrder::FIRST, DerivativeDirection::U_DIRECTION},
        {DerivativeOrder::FIRST, DerivativeDirection::V_DIRECTION},
        {DerivativeOrder::SECOND, DerivativeDirection::U_DIRECTION},
        {DerivativeOrder::SECOND, DerivativeDirection::V_DIRECTION},
    }};
    for (const auto& [u, v] : parameters) {
        for (const auto& [order, direction] : kinds) {
            get_basis_values_cached(u, v, order, direction);
        }
    }
}

// The step must be nonzero, and both probes should stay inside the domain: beyond an end the basis
// is all zeros, and the quotient no longer approximates the slope.
std::vector<double> BasisDerivativeEvaluator::compute_finite_difference_approximation(double u, double v,
                                                                                      DerivativeDirection direction,
                                                                                      int order, double step) const
{
    if (order != 1) {
        return std::vector<double>(get_basis_function_count(), 0.0);
    }
    const bool alongU = direction == DerivativeDirection::U_DIRECTION;
    const std::vector<double> ahead =
        alongU ? evaluate_basis_functions_no_cache(u + step, v) : evaluate_basis_functions_no_cache(u, v + step);
    const std::vector<double> behind =
        alongU ? evaluate_basis_functions_no_cache(u - step, v) : evaluate_basis_functions_no_cache(u, v - step);
    std::vector<double> result(ahead.size());
    for (std::size_t k = 0; k < result.size(); ++k) {
        // The probes lie two steps apart: values 0.36 and 0.32 with step 0.01 give 0.04 / 0.02 =
        // 2.
        result[k] = (ahead[k] - behind[k]) / (2.0 * step);
    }
    return result;
}

// The limit is absolute, while the truncation error of a central difference grows with the square
// of the step, so too large a step can reject exact derivatives. Too small a step lets rounding
// dominate, as the difference is divided by 2 * step.
bool BasisDerivativeEvaluator::validate_derivative_accuracy(double u, double v, double step) const
{
    const double tolerance = basis_derivative_utils::compute_derivative_tolerance(u, v, 1);
    const auto matches = [tolerance](const std::vector<double>& exact, const std::vector<double>& approximate) {
        for (std::size_t k = 0; k < exact.size(); ++k) {
            if (std::abs(exact[k] - approximate[k]) > tolerance) {
                return false;
            }
        }
        return true;
    };
    const std::vector<double> du = evaluate_basis_derivatives_u(u, v);
    const std::vector<double> dv = evaluate_basis_derivatives_v(u, v);
    return matches(du, compute_finite_difference_approximation(u, v, DerivativeDirection::U_DIRECTION, 1, step)) &&
           matches(dv, compute_finite_difference_approximation(u, v, DerivativeDirection::V_DIRECTION, 1, step));
}

std::size_t BasisDerivativeEvaluator::get_basis_function_count() const
{
    return static_cast<std::size_t>(num_u_control_points * num_v_control_points);
}

// Age counts from the moment an entry was stored; a cache hit does not renew the timestamp.
void BasisDerivativeEvaluator::cleanup_cache(std::chrono::minutes max_age) const
{
    const auto cutoff = std::chrono::steady_clock::now() - max_age;
    std::erase_if(cache, [cutoff](const auto& entry) { return entry.second.timestamp < cutoff; });
}

void BasisDerivativeEvaluator::clear_cache() const
{
    cache.clear();
    cache_hits = 0;
    cache_misses = 0;
}

// Keeps the entries, so the hit rate of an already filled cache can be measured from zero.
void BasisDerivativeEvaluator::reset_cache_statistics()
{
    cache_hits = 0;
    cache_misses = 0;
}

namespace basis_derivative_utils {

bool validate_knot_vector(const std::vector<double>& knots, int degree, int controlPointCount)
{
    return foundation::nurbs::validateKnotVector(knots, degree, controlPointCount);
}

int find_knot_span(double t, const std::vector<double>& knots, int degree)
{
    return foundation::nurbs::findKnotSpan(degree, t, knots);
}

// For order 1, u = v = 0.5 gives 1e-9 and u = 0.05 gives 1e-8. The limits 0.1 and 0.9 are plain
// parameter values, not shares of the knot domain: on a domain from 0 to 10, u = 5 gets the looser
// bound.
double compute_derivative_tolerance(double u, double v, int order)
{
    const bool interior = u >= 0.1 && u <= 0.9 && v >= 0.1 && v <= 0.9;
    return 1e-10 * std::pow(10.0, order) * (interior ? 1.0 : 10.0);
}

} // namespace basis_derivative_utils

} // namespace orn::geometry
