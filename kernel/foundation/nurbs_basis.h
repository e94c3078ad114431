#pragma once

// Knot-vector and basis-function helpers with the kernel's documented end rules. The bulk
// evaluations delegate to the spline core; the single-function forms keep the recursive
// definition with its explicit domain-end handling.

#include "foundation/point.h"

#include <utility>
#include <vector>

namespace orn::foundation::nurbs {

double evaluateBasisFunction(int i, int p, double t, const std::vector<double>& U);
void evaluateAllBasisFunctions(int p, double t, const std::vector<double>& U, int span, std::vector<double>& out);
int findKnotSpan(int p, double t, const std::vector<double>& U);
double evaluateBasisDerivative(int i, int p, double t, const std::vector<double>& U, int k);
void evaluateAllBasisDerivatives(int p, double t, const std::vector<double>& U, int span, int nDerivs,
                                 std::vector<std::vector<double>>& out);
std::vector<double> generateUniformKnotVector(int p, int n);
bool validateKnotVector(const std::vector<double>& U, int p, int n);
void normalizeKnotVector(std::vector<double>& U);
std::pair<double, double> getDomainFromKnotVector(const std::vector<double>& U);
bool isWithinDomain(double t, const std::vector<double>& U, double tolerance);
bool isAtDomainBoundary(double t, const std::vector<double>& U, double tolerance);
double evaluateBernsteinBasis(int i, int n, double t);
void evaluateAllBernsteinBasis(int n, double t, std::vector<double>& out);
Point3D deCasteljauEvaluation(const std::vector<Point3D>& points, double t);

// Memo of the non-zero basis values at parameters already asked for. The returned reference is
// valid until the next call that adds an entry or until clearCache.
class BasisFunctionCache {
public:
    BasisFunctionCache(int p, const std::vector<double>& U);
    const std::vector<double>& getBasisValues(double t);
    void clearCache();

private:
    int degree_;
    std::vector<double> knots_;
    std::vector<double> parameters_;
    std::vector<std::vector<double>> values_;
};

} // namespace orn::foundation::nurbs
