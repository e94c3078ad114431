#include "foundation/adaptive_simpson.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::foundation {

namespace {

constexpr double kRounding = 64.0 * std::numeric_limits<double>::epsilon();
constexpr long kEvaluationBudget = 1L << 21;
// A few forced levels keep a symmetric integrand from passing the test on the first, coarse
// estimate.
constexpr int kForcedLevels = 3;

// Simpson's rule on [a, b] from the values at a, the midpoint and b.
double simpson(double a, double b, double fa, double fm, double fb) { return (b - a) * (fa + 4.0 * fm + fb) / 6.0; }

struct Piece {
    double a;
    double b;
    double fa;
    double fm;
    double fb;
    double whole;
};

// Every level reuses the three values of its parent.
double refine(const std::function<double(double)>& f, const Piece& piece, double eps, int depth, int forcedLevels,
              long& budget)
{
    if ((budget -= 2) < 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    const double m = 0.5 * (piece.a + piece.b);
    const double fd = f(0.5 * (piece.a + m));
    const double fe = f(0.5 * (m + piece.b));
    const double left = simpson(piece.a, m, piece.fa, fd, piece.fm);
    const double right = simpson(m, piece.b, piece.fm, fe, piece.fb);
    const double refined = left + right;
    const double change = refined - piece.whole;
    const bool settled = std::abs(change) < 15.0 * eps || std::abs(change) <= kRounding * std::abs(refined);
    if (depth <= 0 || (forcedLevels <= 0 && settled)) {
        return refined + change / 15.0;
    }
    return refine(f, {piece.a, m, piece.fa, fd, piece.fm, left}, eps / 2.0, depth - 1, forcedLevels - 1, budget) +
           refine(f, {m, piece.b, piece.fm, fe, piece.fb, right}, eps / 2.0, depth - 1, forcedLevels - 1, budget);
}

} // namespace

double integrateAdaptiveSimpson(const std::function<double(double)>& integrand, double a, double b, double tolerance,
                                int maxDepth)
{
    if (!(b > a)) {
        return 0.0;
    }
    // The recursion depth is bounded by what doubles can still subdivide, whatever maxDepth says.
    const int depth = std::clamp(maxDepth, 0, 50);
    const double fa = integrand(a);
    const double fm = integrand(0.5 * (a + b));
    const double fb = integrand(b);
    long budget = kEvaluationBudget;
    return refine(integrand, {a, b, fa, fm, fb, simpson(a, b, fa, fm, fb)}, tolerance, depth,
                  std::min(kForcedLevels, depth), budget);
}

} // namespace orn::foundation
