/*
 * Evaluates B-spline and Bernstein basis functions and checks, builds and rescales knot vectors.
 * The single-function forms recurse on the definition. The bulk forms size the output, settle
 * unusable spans themselves and leave the arithmetic to the spline core. A caller normally passes
 * them the span that findKnotSpan gives for the same degree, parameter and knots, as the cache
 * does on a miss.
 */
#include "foundation/nurbs_basis.h"

#include "foundation/spline_core.h"

#include <cmath>
#include <stdexcept>

namespace orn::foundation::nurbs {

namespace {

// Taken from the core so that both sides agree on when two knots count as one; it is an absolute
// distance, not a share of the domain.
constexpr double kEps = spline::kKnotEpsilon;

// Signed, so that index arithmetic such as m - p - 1 may go negative instead of wrapping.
int size(const std::vector<double>& U) { return static_cast<int>(U.size()); }

// The bulk evaluators read U[span - p + 1 .. span + p]; anything else is a caller's mistake that
// must not read outside the vector.
bool spanUsable(int p, int span, const std::vector<double>& U)
{
    // The degree limit matters as much as the indices, because the core's scratch tables hold at
    // most kMaxDegree + 1 entries.
    return p >= 0 && p <= spline::kMaxDegree && span >= p && span + p < size(U);
}

// Moves a parameter lying a rounding error outside the domain back onto its end; otherwise the
// half-open span tests would give 0 there.
double snapToEnds(double t, const std::vector<double>& U)
{
    if (std::abs(t - U.front()) < kEps) {
        t = U.front();
    }
    if (std::abs(t - U.back()) < kEps) {
        t = U.back();
    }
    return t;
}

// Ratio with the rule that a vanishing knot difference makes the term 0.
double safeRatio(double numerator, double denominator)
{
    return std::abs(denominator) < kEps ? 0.0 : numerator / denominator;
}

double basisRecursive(int i, int p, double t, const std::vector<double>& U)
{
    const int m = size(U);
    if (p == 0) {
        if (i + 1 >= m || std::abs(U[i + 1] - U[i]) < kEps) {
            return 0.0;
        }
        // Half-open, so a parameter on an interior knot belongs to one span only. The last knot
        // belongs to none, which is why evaluateBasisFunction settles it before recursing.
        return (U[i] <= t && t < U[i + 1]) ? 1.0 : 0.0;
    }
    double value = 0.0;
    if (i + p < m) {
        const double left = safeRatio(t - U[i], U[i + p] - U[i]);
        // A zero factor ends the branch here, sparing the recursion below it.
        if (left != 0.0) {
            value += left * basisRecursive(i, p - 1, t, U);
        }
    }
    if (i + p + 1 < m) {
        const double right = safeRatio(U[i + p + 1] - t, U[i + p + 1] - U[i + 1]);
        if (right != 0.0) {
            value += right * basisRecursive(i + 1, p - 1, t, U);
        }
    }
    return value;
}

// Each step lowers both degree and order by one and takes the difference of two neighbouring
// functions; terms over a vanishing knot difference are dropped. For p = 2, i = 2, U =
// {0,0,0,1,1,1}, the first derivative at t = 1 is 2 / (1 - 0) · 1 = 2.
double derivativeRecursive(int i, int p, double t, const std::vector<double>& U, int k)
{
    if (k < 0 || k > p) {
        return 0.0;
    }
    if (k == 0) {
        return evaluateBasisFunction(i, p, t, U);
    }
    const int m = size(U);
    double value = 0.0;
    if (i + p < m && std::abs(U[i + p] - U[i]) >= kEps) {
        value += p / (U[i + p] - U[i]) * derivativeRecursive(i, p - 1, t, U, k - 1);
    }
    if (i + p + 1 < m && std::abs(U[i + p + 1] - U[i + 1]) >= kEps) {
        value -= p / (U[i + p + 1] - U[i + 1]) * derivativeRecursive(i + 1, p - 1, t, U, k - 1);
    }
    return value;
}

} // namespace

double evaluateBasisFunction(int i, int p, double t, const std::vector<double>& U)
{
    const int m = size(U);
    if (p < 0 || i < 0 || U.empty() || m < p + 2 || i >= m - p - 1) {
        return 0.0;
    }
    t = snapToEnds(t, U);
    if (std::abs(t - U[m - 1]) < kEps) {
        int trailing = 1;
        while (trailing < m && std::abs(U[m - 1 - trailing] - U[m - 1]) < kEps) {
            ++trailing;
        }
        // The index comes from the count of trailing knots, not from p, so it also holds for the
        // lower degrees derivativeRecursive asks about. With {0,0,0,1,1,1}, m = 6 and trailing = 3
        // pick i = 2 for degree 2 and degree 1 alike.
        return i == m - trailing - 1 ? 1.0 : 0.0;
    }
    return basisRecursive(i, p, t, U);
}

// Entry j of the output belongs to function span - p + j. At the domain ends the span is not
// consulted; elsewhere an unusable span leaves zeros.
void evaluateAllBasisFunctions(int p, double t, const std::vector<double>& U, int span, std::vector<double>& out)
{
    out.assign(static_cast<std::size_t>(std::max(p, 0) + 1), 0.0);
    if (isAtDomainBoundary(t, U, kEps)) {
        if (std::abs(t - U.front()) < kEps) {
            out.front() = 1.0;
        } else {
            out.back() = 1.0;
        }
        return;
    }
    if (!spanUsable(p, span, U)) {
        return;
    }
    spline::basisFunctions(span, t, p, U, out.data());
}

int findKnotSpan(int p, double t, const std::vector<double>& U)
{
    // The core's search needs at least p + 1 control points, hence 2p + 2 knots (8 for a cubic);
    // shorter vectors get p without a search.
    if (p < 0 || size(U) < 2 * p + 2) {
        return std::max(p, 0);
    }
    return spline::findSpan(p, t, U);
}

double evaluateBasisDerivative(int i, int p, double t, const std::vector<double>& U, int k)
{
    return derivativeRecursive(i, p, t, U, k);
}

// Row k holds the k-th derivatives, and rows above the degree stay zero. There is no separate end
// rule here: at a domain end the given span decides which polynomial piece is differentiated.
void evaluateAllBasisDerivatives(int p, double t, const std::vector<double>& U, int span, int nDerivs,
                                 std::vector<std::vector<double>>& out)
{
    const int rows = std::max(nDerivs, 0) + 1;
    const int order = std::max(p, 0) + 1;
    out.assign(static_cast<std::size_t>(rows), std::vector<double>(static_cast<std::size_t>(order), 0.0));
    if (!spanUsable(p, span, U)) {
        return;
    }
    std::vector<double> flat(static_cast<std::size_t>(rows * order));
    spline::basisFunctionDerivatives(span, t, p, rows - 1, U, flat.data());
    for (int k = 0; k < rows; ++k) {
        for (int j = 0; j < order; ++j) {
            // The core writes the rows back to back: for p = 2, out[1][0] is flat[3].
            out[k][j] = flat[k * order + j];
        }
    }
}

// Here n counts control points; p = 2, n = 4 gives {0,0,0,0.5,1,1,1}.
std::vector<double> generateUniformKnotVector(int p, int n)
{
    if (p < 0 || n <= p) {
        throw std::invalid_argument("Invalid degree or control point count for knot vector generation");
    }
    return spline::clampedUniformKnots(p, n);
}

// Clamped ends are not required: {0,1,2,3,4} passes for p = 1, n = 3.
bool validateKnotVector(const std::vector<double>& U, int p, int n)
{
    if (size(U) != n + p + 1) {
        return false;
    }
    for (int k = 1; k < size(U); ++k) {
        if (U[k - 1] > U[k]) {
            return false;
        }
    }
    // Walks runs of equal knots, each measured against its first member; a run longer than p + 1
    // is refused.
    for (int i = 0; i < size(U);) {
        int j = i;
        while (j < size(U) && std::abs(U[j] - U[i]) < kEps) {
            ++j;
        }
        if (j - i > p + 1) {
            return false;
        }
        i = j;
    }
    return true;
}

void normalizeKnotVector(std::vector<double>& U)
{
    if (U.empty()) {
        return;
    }
    // Both values are read before the loop, which overwrites the first and last knots. {2,3,4}
    // becomes {0,0.5,1}; a range below kEps turns every knot into 0.
    const double first = U.front();
    const double range = U.back() - first;
    for (double& knot : U) {
        knot = std::abs(range) < kEps ? 0.0 : (knot - first) / range;
    }
}

std::pair<double, double> getDomainFromKnotVector(const std::vector<double>& U)
{
    return U.empty() ? std::pair{0.0, 1.0} : std::pair{U.front(), U.back()};
}

bool isWithinDomain(double t, const std::vector<double>& U, double tolerance)
{
    return !U.empty() && U.front() - tolerance <= t && t <= U.back() + tolerance;
}

// The comparison is strict, so a tolerance of 0 matches nothing, not even the end itself.
bool isAtDomainBoundary(double t, const std::vector<double>& U, double tolerance)
{
    return !U.empty() && (std::abs(t - U.front()) < tolerance || std::abs(t - U.back()) < tolerance);
}

double evaluateBernsteinBasis(int i, int n, double t)
{
    if (i < 0 || i > n) {
        return 0.0;
    }
    if (std::abs(t) < kEps) {
        return i == 0 ? 1.0 : 0.0;
    }
    if (std::abs(t - 1.0) < kEps) {
        return i == n ? 1.0 : 0.0;
    }
    // Builds the binomial coefficient as a running product: for n = 4, i = 2 it goes 1, 4, 6.
    double binomial = 1.0;
    for (int j = 1; j <= i; ++j) {
        binomial *= static_cast<double>(n - j + 1) / j;
    }
    return binomial * std::pow(t, i) * std::pow(1.0 - t, n - i);
}

void evaluateAllBernsteinBasis(int n, double t, std::vector<double>& out)
{
    out.assign(static_cast<std::size_t>(std::max(n, 0) + 1), 0.0);
    if (std::abs(t) < kEps) {
        out.front() = 1.0;
        return;
    }
    if (std::abs(t - 1.0) < kEps) {
        out.back() = 1.0;
        return;
    }
    out[0] = 1.0;
    // Raises the degree in place, with saved carrying the share that each old value passes to its
    // right neighbour. For n = 2, t = 0.25 the values go {1}, {0.75, 0.25}, {0.5625, 0.375,
    // 0.0625}.
    for (int j = 1; j <= n; ++j) {
        double saved = 0.0;
        for (int k = 0; k < j; ++k) {
            const double temp = out[k];
            out[k] = saved + (1.0 - t) * temp;
            saved = t * temp;
        }
        out[j] = saved;
    }
}

Point3D deCasteljauEvaluation(const std::vector<Point3D>& points, double t)
{
    if (points.empty()) {
        return Point3D::origin();
    }
    if (points.size() == 1 || std::abs(t) < kEps) {
        return points.front();
    }
    if (std::abs(t - 1.0) < kEps) {
        return points.back();
    }
    std::vector<Eigen::Vector3d> work;
    work.reserve(points.size());
    for (const Point3D& p : points) {
        work.push_back(p.asVector());
    }
    for (std::size_t r = work.size() - 1; r >= 1; --r) {
        for (std::size_t k = 0; k < r; ++k) {
            // Overwriting in place works because k ascends: work[k + 1] still holds the previous
            // round's point.
            work[k] = (1.0 - t) * work[k] + t * work[k + 1];
        }
    }
    return Point3D(work[0]);
}

// Keeps its own copy of the knots, so later changes to the caller's vector do not reach it. The
// reserved 100 entries are a starting capacity, not a limit.
BasisFunctionCache::BasisFunctionCache(int p, const std::vector<double>& U) : degree_(p), knots_(U)
{
    parameters_.reserve(100);
    values_.reserve(100);
}

const std::vector<double>& BasisFunctionCache::getBasisValues(double t)
{
    for (std::size_t k = 0; k < parameters_.size(); ++k) {
        // A hit returns the values of the earlier, nearby parameter unchanged. The search is
        // linear, so look-ups slow down as distinct parameters accumulate.
        if (std::abs(parameters_[k] - t) < kEps) {
            return values_[k];
        }
    }
    std::vector<double> values;
    evaluateAllBasisFunctions(degree_, t, knots_, findKnotSpan(degree_, t, knots_), values);
    parameters_.push_back(t);
    values_.push_back(std::move(values));
    return values_.back();
}

void BasisFunctionCache::clearCache()
{
    // Entries of the two vectors are paired by index, so they must be emptied together.
    parameters_.clear();
    values_.clear();
}

} // namespace orn::foundation::nurbs
