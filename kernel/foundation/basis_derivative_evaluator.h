#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orn::geometry {

enum class DerivativeOrder : int { ZERO = 0, FIRST = 1, SECOND = 2 };
enum class DerivativeDirection : int { U_DIRECTION = 0, V_DIRECTION = 1 };

// Cache key; equal within 1e-12 in u and v, but hashed on the exact values.
struct EvaluationKey {
    double u;
    double v;
    DerivativeOrder order;
    DerivativeDirection direction;

    bool operator==(const EvaluationKey& other) const;
};

struct EvaluationKeyHash {
    std::size_t operator()(const EvaluationKey& key) const;
};

struct CachedBasisValues {
    std::vector<double> values;
    std::chrono::steady_clock::time_point timestamp;
};

// Products N_i(u)·M_j(v) of a tensor-product B-spline basis and their first and second partial
// derivatives at (u, v), as flat vectors over all control points (entry i·nv + j for control
// point (i, j)). The one-direction values come from the spline core; parameters outside a
// direction's domain [U[p], U[n]] give zero vectors. Results are memoised per key in a cache of
// at most 10000 entries. Not synchronised: the cache changes inside const operations.
class BasisDerivativeEvaluator {
public:
    static constexpr std::size_t kCacheCapacity = 10000;

    // Throws std::invalid_argument for fewer than one control point in a direction, an invalid
    // knot vector, or a degree the spline core cannot evaluate.
    BasisDerivativeEvaluator(const std::vector<double>& uKnots, const std::vector<double>& vKnots, int uDegree,
                             int vDegree);

    std::vector<double> evaluate_basis_derivatives_u(double u, double v) const;
    std::vector<double> evaluate_basis_derivatives_v(double u, double v) const;
    std::vector<double> evaluate_basis_second_derivatives_uu(double u, double v) const;
    std::vector<double> evaluate_basis_second_derivatives_vv(double u, double v) const;
    // Never cached.
    std::vector<double> evaluate_basis_second_derivatives_uv(double u, double v) const;

    // The reference stays valid until its entry is erased; when the cache is full the result
    // lives in a per-thread vector that the next overflowing call on this thread reuses.
    const std::vector<double>& get_basis_values_cached(double u, double v, DerivativeOrder order,
                                                       DerivativeDirection direction) const;
    void precompute_common_evaluations(const std::vector<std::pair<double, double>>& parameters);

    // Compares the first derivatives with central differences of step `step`.
    bool validate_derivative_accuracy(double u, double v, double step) const;

    std::pair<int, int> get_control_point_counts() const { return {num_u_control_points, num_v_control_points}; }
    std::size_t get_basis_function_count() const;

    void cleanup_cache(std::chrono::minutes max_age) const;
    void clear_cache() const;
    std::pair<std::uint64_t, std::uint64_t> get_cache_statistics() const { return {cache_hits, cache_misses}; }
    void reset_cache_statistics();
    std::size_t get_cache_size() const { return cache.size(); }

private:
    std::vector<double> evaluate_u_basis_functions(double u, int order) const;
    std::vector<double> evaluate_v_basis_functions(double v, int order) const;
    std::vector<double> evaluate_basis_functions_no_cache(double u, double v) const;
    std::vector<double> compute_finite_difference_approximation(double u, double v, DerivativeDirection direction,
                                                                int order, double step) const;
    std::vector<double> product(double u, int uOrder, double v, int vOrder) const;
    std::vector<double> cachedProduct(const EvaluationKey& key, int uOrder, int vOrder) const;

    std::vector<double> u_knots;
    std::vector<double> v_knots;
    int u_degree;
    int v_degree;
    int num_u_control_points;
    int num_v_control_points;
    mutable std::unordered_map<EvaluationKey, CachedBasisValues, EvaluationKeyHash> cache;
    mutable std::uint64_t cache_hits = 0;
    mutable std::uint64_t cache_misses = 0;
};

namespace basis_derivative_utils {

bool validate_knot_vector(const std::vector<double>& knots, int degree, int controlPointCount);
int find_knot_span(double t, const std::vector<double>& knots, int degree);
// 1e-10 · 10^order, ten times looser when u or v lies outside [0.1, 0.9].
double compute_derivative_tolerance(double u, double v, int order);

} // namespace basis_derivative_utils

} // namespace orn::geometry
