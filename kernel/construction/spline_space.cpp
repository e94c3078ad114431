#include "construction/spline_space.h"

#include "foundation/spline_core.h"

#include <array>

namespace orn::geometry {

namespace spline = foundation::spline;

SplineSpace SplineSpace::clampedUniform(int degree, int controlPoints)
{
    return {degree, spline::clampedUniformKnots(degree, controlPoints)};
}

std::vector<double> SplineSpace::greville() const
{
    std::vector<double> g;
    for (int k = 0; k < size(); ++k) {
        double sum = 0.0;
        for (int i = k + 1; i <= k + degree; ++i) {
            sum += knots[i];
        }
        g.push_back(sum / degree);
    }
    return g;
}

Eigen::MatrixXd SplineSpace::collocation(const std::vector<double>& at) const
{
    Eigen::MatrixXd a = Eigen::MatrixXd::Zero(static_cast<int>(at.size()), size());
    std::array<double, spline::kMaxDegree + 1> n{};
    for (int k = 0; k < static_cast<int>(at.size()); ++k) {
        const int span = spline::findSpan(degree, at[k], knots);
        spline::basisFunctions(span, at[k], degree, knots, n.data());
        for (int j = 0; j <= degree; ++j) {
            a(k, span - degree + j) = n[j];
        }
    }
    return a;
}

} // namespace orn::geometry
