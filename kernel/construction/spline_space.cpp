/*
 * Solves for the control net of a tensor product spline that passes through given points. The
 * Greville averages of each knot vector serve as parameters, one per control point, so the
 * collocation matrices are square, and interpolation reduces to one linear solve per direction.
 */
#include "construction/spline_space.h"

#include "foundation/spline_core.h"

#include <Eigen/LU>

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
        // Knot k itself is left out: degree 2 with knots 0, 0, 0, 0.5, 1, 1, 1 gives 0, 0.25,
        // 0.75, 1. The degree divides the sum, so it must be at least 1.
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
            // Only degree + 1 basis functions can be nonzero in a span, the last of them with the
            // span's own index; the rest of the row keeps its zeros.
            a(k, span - degree + j) = n[j];
        }
    }
    return a;
}

std::vector<std::vector<foundation::Point3D>> interpolateOnGrevilleGrid(
    const SplineSpace& u, const SplineSpace& v, const std::function<foundation::Point3D(double, double)>& f)
{
    const std::vector<double> gu = u.greville();
    const std::vector<double> gv = v.greville();
    const int nu = u.size();
    const int nv = v.size();
    const Eigen::PartialPivLU<Eigen::MatrixXd> au(u.collocation(gu));
    const Eigen::PartialPivLU<Eigen::MatrixXd> av(v.collocation(gv));
    std::array<Eigen::MatrixXd, 3> values{Eigen::MatrixXd(nu, nv), Eigen::MatrixXd(nu, nv), Eigen::MatrixXd(nu, nv)};
    for (int i = 0; i < nu; ++i) {
        for (int j = 0; j < nv; ++j) {
            const Eigen::Vector3d p = f(gu[i], gv[j]).asVector();
            for (int c = 0; c < 3; ++c) {
                values[c](i, j) = p[c];
            }
        }
    }
    std::vector<std::vector<foundation::Point3D>> net(nu, std::vector<foundation::Point3D>(nv));
    for (int c = 0; c < 3; ++c) {
        // The samples are Au · X · Avᵀ. The first solve leaves X · Avᵀ, its transpose is Av · Xᵀ,
        // and the second solve yields Xᵀ, hence the final transpose.
        const Eigen::MatrixXd x = av.solve(au.solve(values[c]).transpose()).transpose();
        for (int i = 0; i < nu; ++i) {
            for (int j = 0; j < nv; ++j) {
                net[i][j].asVector()[c] = x(i, j);
            }
        }
    }
    return net;
}

} // namespace orn::geometry
