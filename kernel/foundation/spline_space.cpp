/*
 * Builds and samples one-directional spline spaces on top of the spline core, then solves
 * tensor-product interpolation with them. The net solver takes Greville points from each
 * direction, evaluates the basis there to get two square matrices, samples the function on the
 * grid and solves along u, then along v. Enlarging a space is separate from this: it works on
 * distinct knots with multiplicities and expands them to a flat vector at the end.
 */
#include "foundation/spline_space.h"

#include "foundation/spline_core.h"

#include <Eigen/LU>

#include <algorithm>
#include <array>

namespace orn::geometry {

namespace spline = foundation::spline;

SplineSpace SplineSpace::clampedUniform(int degree, int controlPoints)
{
    return {degree, spline::clampedUniformKnots(degree, controlPoints)};
}

SplineSpace SplineSpace::containing(int minDegree, int minCount) const
{
    // Distinct knots with their multiplicities.
    std::vector<std::pair<double, int>> distinct;
    // Relies on non-decreasing knots. Each knot is compared with the first of its run, so a chain
    // of tiny steps cannot drift into one group.
    for (const double k : knots) {
        if (!distinct.empty() && k - distinct.back().first <= spline::kKnotEpsilon) {
            ++distinct.back().second;
        } else {
            distinct.emplace_back(k, 1);
        }
    }
    SplineSpace result{degree, {}};
    // Raising degree and multiplicity together keeps the smoothness at each knot, which is why the
    // old space stays inside the new one. A minDegree above kMaxDegree stops at kMaxDegree.
    for (; result.degree < std::min(minDegree, spline::kMaxDegree); ++result.degree) {
        for (auto& [value, multiplicity] : distinct) {
            ++multiplicity;
        }
    }
    const auto count = [&] {
        int total = 0;
        for (const auto& entry : distinct) {
            total += entry.second;
        }
        return total - result.degree - 1;
    };
    // Each midpoint adds one function. Cubic knots 0 and 1, four times each, give 4; for minCount
    // 6 the loop inserts 0.5, then 0.25, since the strict comparison picks the first of equal
    // intervals. Fewer than two distinct knots leave no interval to halve.
    while (count() < minCount && distinct.size() >= 2) {
        std::size_t widest = 0;
        for (std::size_t i = 1; i + 1 < distinct.size(); ++i) {
            if (distinct[i + 1].first - distinct[i].first > distinct[widest + 1].first - distinct[widest].first) {
                widest = i;
            }
        }
        distinct.insert(distinct.begin() + static_cast<std::ptrdiff_t>(widest) + 1,
                        {0.5 * (distinct[widest].first + distinct[widest + 1].first), 1});
    }
    for (const auto& [value, multiplicity] : distinct) {
        result.knots.insert(result.knots.end(), static_cast<std::size_t>(multiplicity), value);
    }
    return result;
}

std::vector<double> SplineSpace::greville() const
{
    std::vector<double> g;
    for (int k = 0; k < size(); ++k) {
        double sum = 0.0;
        // For degree 3 and knots 0,0,0,0,0.5,1,1,1,1 the averages are 0, 1/6, 0.5, 5/6, 1.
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
        // Only columns span - degree to span are non-zero at this parameter; the rest keep the
        // zeros set above.
        for (int j = 0; j <= degree; ++j) {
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
    // Factored once per direction and reused for the three coordinates.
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
        // The samples satisfy F = Au X Avᵀ. The inner solve removes Au; transposing turns the v
        // direction into columns so that av can solve it, and the last transpose restores u as the
        // row index.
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
