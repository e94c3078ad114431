/*
 * Rebuilds a surface as a B-spline with a chosen number of control points and measures how far two
 * surfaces lie apart. The source is sampled on a grid over its domain; one curve fit per
 * direction, factored once, runs along u for every sampled v and then along v across the control
 * points this gave, which yields the net. Both fits pin their end samples, so the corners are
 * kept. The deviation is taken at sample points only, so the true maximum can be larger.
 */
#include "interface/surface_simplification.h"

#include "foundation/spline_core.h"
#include "surfaces/bspline_surface.h"

#include <Eigen/QR>

#include <algorithm>
#include <vector>

namespace orn_internal {

namespace spline = orn::foundation::spline;
using orn::foundation::Point3D;
using orn::geometry::BSplineSurface;
using orn::geometry::ParameterDomain;
using orn::geometry::Surface;

namespace {

// Clamped uniform knots of `count` functions of degree p over [a, b].
std::vector<double> uniformKnotsOver(int p, int count, double a, double b)
{
    std::vector<double> knots = spline::clampedUniformKnots(p, count);
    // Maps 0 to a and 1 to b: over [2, 6] a knot at 0.5 moves to 4.
    for (double& k : knots)
        k = a + k * (b - a);
    return knots;
}

std::vector<double> uniformParameters(double a, double b, int count)
{
    // Needs a count of at least 2, because the step divides by count - 1; 5 values over [0, 1] lie
    // 0.25 apart.
    std::vector<double> t(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k)
        t[k] = a + (b - a) * k / (count - 1);
    // Rounding could leave the last value slightly off b, so it is set outright.
    t.back() = b;
    return t;
}

// Least-squares fit of point rows, all sampled at the same parameters, by curves on `knots`; the
// first and last control points are the first and last samples (clamped ends interpolate).
class EndFixedCurveFit {
public:
    EndFixedCurveFit(const std::vector<double>& parameters, const std::vector<double>& knots, int p)
        : count(static_cast<int>(knots.size()) - p - 1), basis(Eigen::MatrixXd::Zero(parameters.size(), count))
    {
        std::vector<double> values(static_cast<std::size_t>(p + 1));
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            // Only p + 1 basis functions are nonzero at a parameter, in columns span - p to span:
            // with p = 3 and span 5, columns 2 to 5. The rest of the row stays zero.
            const int span = spline::findSpan(p, parameters[k], knots);
            spline::basisFunctions(span, parameters[k], p, knots, values.data());
            for (int j = 0; j <= p; ++j)
                basis(static_cast<Eigen::Index>(k), span - p + j) = values[j];
        }
        // With two control points both are pinned and nothing is left to solve; fit skips the
        // solver under the same condition.
        if (count > 2)
            solver.compute(interior());
    }

    // samples: one row per sample (x, y, z columns); the control points as rows.
    Eigen::MatrixX3d fit(const Eigen::MatrixX3d& samples) const
    {
        const Eigen::Index m = samples.rows();
        Eigen::MatrixX3d control(count, 3);
        control.row(0) = samples.row(0);
        control.row(count - 1) = samples.row(m - 1);
        if (count > 2) {
            // The pinned ends' share is subtracted from the inner samples, leaving only the inner
            // control points unknown. The samples must be taken at the constructor's parameters,
            // one row for each.
            const Eigen::MatrixX3d rhs = samples.middleRows(1, m - 2) -
                                         basis.block(1, 0, m - 2, 1) * samples.row(0) -
                                         basis.block(1, count - 1, m - 2, 1) * samples.row(m - 1);
            control.middleRows(1, count - 2) = solver.solve(rhs);
        }
        return control;
    }

private:
    Eigen::MatrixXd interior() const { return basis.block(1, 1, basis.rows() - 2, count - 2); }

    // Must stay declared before basis, whose initializer uses it.
    int count;
    Eigen::MatrixXd basis;
    Eigen::ColPivHouseholderQR<Eigen::MatrixXd> solver;
};

} // namespace

std::unique_ptr<BSplineSurface> approximateWithFewerControlPoints(const Surface& source, int uCount, int vCount,
                                                                  int uDegree, int vDegree)
{
    const ParameterDomain d = source.getParameterDomain();
    // Dense enough for the Schoenberg–Whitney condition on uniform knots.
    const int mu = std::max(4 * uCount, 16);
    // With 6 control points 24 samples are taken; with 3 the floor of 16 applies instead of 12.
    const int mv = std::max(4 * vCount, 16);
    const auto us = uniformParameters(d.uMin, d.uMax, mu);
    const auto vs = uniformParameters(d.vMin, d.vMax, mv);
    const auto uKnots = uniformKnotsOver(uDegree, uCount, d.uMin, d.uMax);
    const auto vKnots = uniformKnotsOver(vDegree, vCount, d.vMin, d.vMax);

    // Fit along u for every sampled v, then along v for every resulting row.
    const EndFixedCurveFit uFit(us, uKnots, uDegree);
    const EndFixedCurveFit vFit(vs, vKnots, vDegree);
    std::vector<Eigen::MatrixX3d> columns(static_cast<std::size_t>(mv));
    for (int j = 0; j < mv; ++j) {
        Eigen::MatrixX3d samples(mu, 3);
        for (int i = 0; i < mu; ++i)
            samples.row(i) = source.evaluate(us[i], vs[j]).asVector().transpose();
        columns[j] = uFit.fit(samples);
    }
    std::vector<std::vector<Point3D>> net(static_cast<std::size_t>(uCount));
    for (int i = 0; i < uCount; ++i) {
        Eigen::MatrixX3d row(mv, 3);
        // Gathers the i-th control point of every u fit, which turns the columns into a row along
        // v.
        for (int j = 0; j < mv; ++j)
            row.row(j) = columns[j].row(i);
        const Eigen::MatrixX3d control = vFit.fit(row);
        for (int j = 0; j < vCount; ++j)
            net[i].emplace_back(Eigen::Vector3d(control.row(j).transpose()));
    }
    return std::make_unique<BSplineSurface>(net, uKnots, vKnots, uDegree, vDegree);
}

// Both surfaces are evaluated at parameters from the first one's domain, so the second must cover
// it too.
double maximumParametricDeviation(const Surface& first, const Surface& second, int samples)
{
    const ParameterDomain d = first.getParameterDomain();
    double largest = 0.0;
    for (double u : uniformParameters(d.uMin, d.uMax, samples))
        for (double v : uniformParameters(d.vMin, d.vMax, samples))
            largest = std::max(largest, first.evaluate(u, v).distanceTo(second.evaluate(u, v)));
    return largest;
}

} // namespace orn_internal
