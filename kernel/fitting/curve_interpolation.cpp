/*
 * Turns a list of points into a B-spline that passes through them. globalInterpolation takes the
 * caller's parameters or derives them from chord lengths, checks them, and leaves the construction
 * to BSplineCurve::interpolateAt. The knot averaging and the dense solver are separate entry
 * points that it does not call. The functions share no state, so they can be used in any order.
 */
#include "fitting/curve_interpolation.h"

#include "curves/spline_interpolation.h"
#include "foundation/chord_length.h"

#include <Eigen/Dense>

#include <stdexcept>

namespace orn::geometry {

using foundation::Point3D;

double getTotalChordLength(const std::vector<Point3D>& points)
{
    return foundation::runningChordLengths(points, foundation::ChordSpacing::ChordLength).back();
}

std::vector<double> getChordParameterization(const std::vector<Point3D>& points)
{
    if (std::optional<std::vector<double>> t = foundation::chordLengthParameters(points, foundation::ChordSpacing::ChordLength)) {
        return *std::move(t);
    }
    // Uniform fallback: four points get 0, 1/3, 2/3 and 1. A single point gets 0, since the loop
    // with its division by n - 1 does not run.
    const std::size_t n = points.size();
    std::vector<double> t(n, 0.0);
    for (std::size_t k = 1; k < n; ++k) {
        t[k] = static_cast<double>(k) / static_cast<double>(n - 1);
    }
    return t;
}

std::vector<double> generateAverageKnotVector(int degree, const std::vector<double>& parameters)
{
    return foundation::spline::averagedKnots(parameters, degree);
}

std::vector<double> solveLinearSystem(const std::vector<std::vector<double>>& A,
                                      const std::vector<std::vector<double>>& B, int column)
{
    const int n = static_cast<int>(A.size());
    Eigen::MatrixXd M(n, n);
    Eigen::VectorXd b(n);
    for (int i = 0; i < n; ++i) {
        // Checked before the row is copied, so a ragged A throws instead of being read past its
        // end.
        if (static_cast<int>(A[static_cast<std::size_t>(i)].size()) != n ||
            column >= static_cast<int>(B[static_cast<std::size_t>(i)].size())) {
            throw std::invalid_argument("Linear system has mismatched sizes");
        }
        for (int j = 0; j < n; ++j) {
            M(i, j) = A[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
        }
        b(i) = B[static_cast<std::size_t>(i)][static_cast<std::size_t>(column)];
    }
    // Full pivoting reveals the rank, which isInvertible needs.
    const Eigen::FullPivLU<Eigen::MatrixXd> lu(M);
    if (!lu.isInvertible()) {
        throw std::runtime_error("Linear system is singular");
    }
    const Eigen::VectorXd x = lu.solve(b);
    return {x.data(), x.data() + n};
}

std::shared_ptr<BSplineCurve> globalInterpolation(int degree, const std::vector<Point3D>& points,
                                                  const std::vector<double>& parameters)
{
    // Degree p needs p + 1 points: a cubic through three points gives null, through four a curve.
    if (degree < 1 || static_cast<int>(points.size()) <= degree) {
        return nullptr;
    }
    const std::vector<double> t = parameters.empty() ? getChordParameterization(points) : parameters;
    if (t.size() != points.size()) {
        throw std::invalid_argument("One parameter per point is needed for interpolation");
    }
    for (std::size_t k = 1; k < t.size(); ++k) {
        // The negated comparison also refuses NaN. A point repeated directly after itself gets the
        // same chord-length parameter and so throws here, unless the whole list coincides and the
        // uniform fallback applies.
        if (!(t[k] > t[k - 1])) {
            throw std::invalid_argument("Interpolation parameters must increase");
        }
    }
    return std::make_shared<BSplineCurve>(BSplineCurve::interpolateAt(points, t, degree));
}

std::shared_ptr<BSplineCurve> elevateCurveDegree(const std::shared_ptr<BSplineCurve>& curve, int times)
{
    if (times < 1 || !curve) {
        return curve;
    }
    std::unique_ptr<SplineCurve> raised = curve->elevateDegree(times);
    auto* bspline = dynamic_cast<BSplineCurve*>(raised.get());
    if (bspline == nullptr) {
        return nullptr;
    }
    // Released after the cast has succeeded; on the null return above, the unique_ptr still frees
    // the raised curve.
    raised.release();
    return std::shared_ptr<BSplineCurve>(bspline);
}

} // namespace orn::geometry
