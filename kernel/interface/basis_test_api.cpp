// Direct access to the kernel's B-spline basis functions for outside test code: one fixed
// tensor-product test evaluator, and single-direction basis evaluation over a caller's knots.

#include "foundation/basis_derivative_evaluator.h"
#include "foundation/nurbs_basis.h"
#include "foundation/spline_core.h"
#include "interface/registry.h"
#include "interface/tolvane.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <stdexcept>
#include <string>

using orn::geometry::BasisDerivativeEvaluator;
using orn_internal::fail;
using orn_internal::runGuarded;
namespace nurbs = orn::foundation::nurbs;

namespace {

// Sole owner of the test evaluator. Callers hold a bare pointer that they must not free, and that
// stops being valid once another evaluator is requested.
std::unique_ptr<BasisDerivativeEvaluator> g_test_basis_evaluator;

// Only the evaluator handed out last is a valid argument; anything else is refused unread.
const BasisDerivativeEvaluator* testEvaluator(const void* evaluator)
{
    return evaluator != nullptr && evaluator == g_test_basis_evaluator.get() ? g_test_basis_evaluator.get() : nullptr;
}

// Common path of the evaluation entry points: check the evaluator and arguments, evaluate, compare
// sizes, then copy. The output array is written only when everything before has succeeded, so a
// false result leaves it untouched.
template <typename Evaluate>
bool copyBasisResult(const void* evaluator, double u, double v, double* out, int expected, Evaluate&& evaluate)
{
    return runGuarded("test basis evaluation", false, [&] {
        const auto* basis = testEvaluator(evaluator);
        if (basis == nullptr || out == nullptr || !std::isfinite(u) || !std::isfinite(v))
            return false;
        const std::vector<double> values = evaluate(*basis);
        // The count must match exactly; a larger buffer is refused as well. Widening to a signed
        // type keeps a negative expected from turning into a huge unsigned number.
        if (static_cast<long long>(values.size()) != expected)
            return false;
        std::copy(values.begin(), values.end(), out);
        return true;
    });
}

bool finiteAndNonDecreasing(const std::vector<double>& knots)
{
    // Finiteness comes first because NaN compares false and would pass the order test unnoticed.
    // The search looks for a knot greater than its successor, so repeated knots such as {0, 0, 1,
    // 1} are fine while {0, 2, 1} is refused.
    return orn_internal::allFinite(knots.data(), knots.size()) &&
           std::adjacent_find(knots.begin(), knots.end(), std::greater<>()) == knots.end();
}

// The caller's knots when they form a usable basis of degree p (finite, non-decreasing, at least
// p + 2 of them, a domain [U[p], U[count - p - 1]] of some length); throws std::invalid_argument
// otherwise.
std::vector<double> checkedKnots(const double* knots, int count, int p)
{
    if (knots == nullptr || count < 2)
        throw std::invalid_argument("Invalid knot vector");
    if (p < 0 || p > orn::foundation::spline::kMaxDegree || count < p + 2)
        throw std::invalid_argument("Degree does not fit the knot vector");
    // Copied only after the pointer, count and degree have been checked, since this reads count
    // values and the indexing below relies on count being at least p + 2.
    std::vector<double> values(knots, knots + count);
    if (!finiteAndNonDecreasing(values))
        throw std::invalid_argument("Knot vector must be finite and non-decreasing");
    // With sorted knots this can hold only if count - p - 1 is greater than p, so in effect at
    // least 2p + 2 knots are needed. For degree 3, {0, 0, 0, 0, 1, 1, 1, 1} passes with U[3] = 0
    // and U[4] = 1, while five knots would compare U[3] with U[1] and be refused.
    if (!(values[p] < values[count - p - 1]))
        throw std::invalid_argument("Knot vector has no span for degree " + std::to_string(p));
    return values;
}

// Tests finiteness only. Whether t lies within the knots' domain is a separate matter, which
// foundation_evaluate_all_basis_functions checks for itself.
void checkParameter(double t)
{
    if (!std::isfinite(t))
        throw std::invalid_argument("Parameter must be finite");
}

void checkIndex(int i, int p, int knotCount)
{
    // A basis of degree p over n knots has n - p - 1 functions: 11 knots at degree 3 allow the
    // indices 0 to 6. Call it after checkedKnots, which guarantees that p and the count fit
    // together.
    if (i < 0 || i >= knotCount - p - 1)
        throw std::invalid_argument("Basis function index out of range");
}

} // namespace

// Each successful call replaces the previous evaluator and so invalidates the pointer handed out
// before. The new one is built before the old one is released, so an exception during construction
// leaves the old one in place.
TOLVANE_API void* test_surface_matrix_get_evaluator(void)
{
    return runGuarded("Error creating test evaluator", static_cast<void*>(nullptr), [] {
        // At degree 3 these 11 knots give 7 functions in u and the 10 knots below give 6 in v, so
        // the tensor product has 42.
        const std::vector<double> uKnots = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
        const std::vector<double> vKnots = {0, 0, 0, 0, 0.33, 0.67, 1, 1, 1, 1};
        g_test_basis_evaluator = std::make_unique<BasisDerivativeEvaluator>(uKnots, vKnots, 3, 3);
        return static_cast<void*>(g_test_basis_evaluator.get());
    });
}

// Gives the number a caller needs to size the output arrays; a pointer that is not the current
// evaluator gives 0.
TOLVANE_API int test_basis_get_function_count(const void* evaluator)
{
    return runGuarded("test_basis_get_function_count", 0, [&] {
        const auto* basis = testEvaluator(evaluator);
        return basis == nullptr ? 0 : static_cast<int>(basis->get_basis_function_count());
    });
}

TOLVANE_API bool test_basis_evaluate_functions(const void* evaluator, double u, double v, double* out, int expected)
{
    return copyBasisResult(evaluator, u, v, out, expected, [&](const BasisDerivativeEvaluator& basis) {
        return basis.get_basis_values_cached(u, v, orn::geometry::DerivativeOrder::ZERO,
                                             orn::geometry::DerivativeDirection::U_DIRECTION);
    });
}

TOLVANE_API bool test_basis_evaluate_derivatives_u(const void* evaluator, double u, double v, double* out,
                                                   int expected)
{
    return copyBasisResult(evaluator, u, v, out, expected,
                           [&](const BasisDerivativeEvaluator& b) { return b.evaluate_basis_derivatives_u(u, v); });
}

TOLVANE_API bool test_basis_evaluate_derivatives_v(const void* evaluator, double u, double v, double* out,
                                                   int expected)
{
    return copyBasisResult(evaluator, u, v, out, expected,
                           [&](const BasisDerivativeEvaluator& b) { return b.evaluate_basis_derivatives_v(u, v); });
}

TOLVANE_API bool test_basis_evaluate_second_derivatives_uu(const void* evaluator, double u, double v, double* out,
                                                           int expected)
{
    return copyBasisResult(evaluator, u, v, out, expected, [&](const BasisDerivativeEvaluator& b) {
        return b.evaluate_basis_second_derivatives_uu(u, v);
    });
}

TOLVANE_API bool test_basis_evaluate_second_derivatives_vv(const void* evaluator, double u, double v, double* out,
                                                           int expected)
{
    return copyBasisResult(evaluator, u, v, out, expected, [&](const BasisDerivativeEvaluator& b) {
        return b.evaluate_basis_second_derivatives_vv(u, v);
    });
}

TOLVANE_API bool test_basis_evaluate_second_derivatives_uv(const void* evaluator, double u, double v, double* out,
                                                           int expected)
{
    return copyBasisResult(evaluator, u, v, out, expected, [&](const BasisDerivativeEvaluator& b) {
        return b.evaluate_basis_second_derivatives_uv(u, v);
    });
}

// The order of checks matters: the index test relies on a degree and count that checkedKnots has
// accepted. Refusals are thrown to runGuarded, which is given 0.0 as its fallback, also the
// ordinary value of a basis function outside its support.
TOLVANE_API double foundation_evaluate_basis_function(int i, int p, double t, const double* knots, int knot_count)
{
    return runGuarded("foundation_evaluate_basis_function", 0.0, [&] {
        const auto U = checkedKnots(knots, knot_count, p);
        checkIndex(i, p, knot_count);
        checkParameter(t);
        return nurbs::evaluateBasisFunction(i, p, t, U);
    });
}

TOLVANE_API double foundation_evaluate_basis_derivative(int i, int p, double t, const double* knots, int knot_count,
                                                        int k)
{
    return runGuarded("foundation_evaluate_basis_derivative", 0.0, [&] {
        const auto U = checkedKnots(knots, knot_count, p);
        checkIndex(i, p, knot_count);
        checkParameter(t);
        // Order 0 is accepted and passed on; there is no upper limit here.
        if (k < 0)
            throw std::invalid_argument("Derivative order must not be negative");
        return nurbs::evaluateBasisDerivative(i, p, t, U, k);
    });
}

// Returns the knot span containing t and writes up to p + 1 values, so out must have room for that
// many. The caller needs the span to tell which functions the values belong to.
TOLVANE_API int foundation_evaluate_all_basis_functions(int p, double t, const double* knots, int knot_count,
                                                        double* out)
{
    return runGuarded("foundation_evaluate_all_basis_functions", TOLVANE_ERROR_INVALID_ARGUMENT, [&] {
        if (out == nullptr)
            throw std::invalid_argument("Output array cannot be null");
        const auto U = checkedKnots(knots, knot_count, p);
        checkParameter(t);
        // Beyond its domain the recurrence extrapolates its end spans, whose values overflow.
        const double first = U[p];
        const double last = U[knot_count - p - 1];
        // Both ends of the domain are allowed. For {0, 0, 0, 1, 2, 2, 2} at degree 2 this accepts
        // 0 to 2 inclusive.
        if (t < first || t > last)
            throw std::invalid_argument("Parameter must lie in the knot vector's domain [" + std::to_string(first) +
                                        ", " + std::to_string(last) + "]");
        const int span = nurbs::findKnotSpan(p, t, U);
        std::vector<double> values;
        nurbs::evaluateAllBasisFunctions(p, t, U, span, values);
        // The copy is capped at p + 1 entries, the room the caller must provide, whatever size the
        // vector has come back with.
        std::copy_n(values.begin(), std::min<std::size_t>(values.size(), static_cast<std::size_t>(p + 1)), out);
        return span;
    });
}

// Returns 1 on success and 0 on refusal, and in the refused cases start and end are not written.
// No degree is passed, so the test is that the first and last knots differ, not the
// degree-dependent one in checkedKnots.
TOLVANE_API int foundation_get_domain_from_knots(const double* knots, int knot_count, double* start, double* end)
{
    return runGuarded("foundation_get_domain_from_knots", 0, [&] {
        if (knots == nullptr || knot_count < 2 || start == nullptr || end == nullptr)
            return fail(0, "foundation_get_domain_from_knots: Invalid parameters");
        const std::vector<double> U(knots, knots + knot_count);
        if (!finiteAndNonDecreasing(U) || !(U.front() < U.back()))
            return fail(0, "foundation_get_domain_from_knots: Knots must be finite and non-decreasing, and span a "
                           "domain of some length");
        const auto [first, last] = nurbs::getDomainFromKnotVector(U);
        *start = first;
        *end = last;
        return 1;
    });
}

// Returns 1 when t is found to be at the boundary. A result of 0 stands both for not being there
// and for a refused knot array.
TOLVANE_API int foundation_is_at_domain_boundary(double t, const double* knots, int knot_count, double tolerance)
{
    return runGuarded("foundation_is_at_domain_boundary", 0, [&] {
        if (knots == nullptr || knot_count < 2)
            return fail(0, "foundation_is_at_domain_boundary: Invalid knot vector");
        const std::vector<double> U(knots, knots + knot_count);
        return nurbs::isAtDomainBoundary(t, U, tolerance) ? 1 : 0;
    });
}
