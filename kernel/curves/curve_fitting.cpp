/*
 * Fits B-spline curves by linear least squares and accepts a fit only after measuring it against
 * its data. Both fitting routes build a clamped knot vector and pass it to
 * leastSquaresControlRows, which forms and solves one normal system for every coordinate column at
 * once. The point route spreads knots over chord-length parameters and retries with more control
 * points, ending in interpolation. The shape route samples a callback, checks each knot span and
 * halves the spans that miss. Control points and knots stay paired throughout: a curve must be
 * built on the same knots its control rows were solved for.
 */
#include "curves/curve_fitting.h"

#include "curves/spline_interpolation.h"

#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace orn::geometry::CurveUtils {

using foundation::Point3D;
namespace spline = foundation::spline;

namespace {

// The normal equations of a least-squares fit, banded as the basis makes them: a sparse Cholesky
// solve, refused when a pivot vanishes against the largest (a control point no point sees).
bool solveBandedNormalEquations(const Eigen::SparseMatrix<double>& M, const Eigen::MatrixXd& R, Eigen::MatrixXd& X,
                                std::string& why)
{
    const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> factor(M);
    // The threshold is relative to the largest pivot, so scaling the whole matrix does not change
    // the verdict. Written as a negated "greater than", it also refuses an all-zero diagonal or a
    // NaN in the comparison.
    if (factor.info() != Eigen::Success || !(factor.vectorD().minCoeff() > 1e-13 * factor.vectorD().maxCoeff())) {
        why = "normal matrix is rank deficient (a control point no point sees)";
        return false;
    }
    Eigen::MatrixXd solution = factor.solve(R);
    if (!solution.allFinite()) {
        why = "solution is not finite";
        return false;
    }
    // X is written only once the solution has passed, so a refused solve leaves the caller's
    // matrix as it was.
    X = std::move(solution);
    return true;
}

// The points of curve `curve` (columns 3·curve …) of the rows.
std::vector<Point3D> curvePoints(const Eigen::MatrixXd& rows, int curve)
{
    std::vector<Point3D> points;
    points.reserve(static_cast<std::size_t>(rows.rows()));
    for (Eigen::Index k = 0; k < rows.rows(); ++k) {
        points.emplace_back(rows(k, 3 * curve), rows(k, 3 * curve + 1), rows(k, 3 * curve + 2));
    }
    return points;
}

// Clamped knots for `count` control points over the data parameters, placed so that every span
// holds data (each interior knot blends two neighbouring parameters).
std::vector<double> dataSpreadKnots(const std::vector<double>& parameters, int count, int p)
{
    const int m = static_cast<int>(parameters.size());
    std::vector<double> knots(static_cast<std::size_t>(p + 1), parameters.front());
    // d is the number of points per span. With 10 points, 6 control points and degree 3, d = 3.33:
    // j = 1 gives i = 3, alpha = 0.33, a knot a third of the way from parameters[2] to
    // parameters[3]; j = 2 gives one two thirds from parameters[5] to parameters[6]. With 4 knots
    // at each end that makes 10 = 6 + 3 + 1. count must exceed p and not exceed the number of
    // points, which keeps i - 1 and i in range.
    const double d = static_cast<double>(m) / (count - p);
    for (int j = 1; j <= count - p - 1; ++j) {
        const int i = static_cast<int>(j * d);
        const double alpha = j * d - i;
        knots.push_back((1.0 - alpha) * parameters[static_cast<std::size_t>(i - 1)] +
                        alpha * parameters[static_cast<std::size_t>(i)]);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(p + 1), parameters.back());
    return knots;
}

// Compares each point with the last one kept, so only consecutive repeats go; a closed list that
// returns to its first point keeps both ends. Later steps divide by chord lengths and parameter
// gaps, which a repeat would make zero.
std::vector<Point3D> withoutRepeats(const std::vector<Point3D>& points)
{
    std::vector<Point3D> result;
    for (const Point3D& p : points) {
        if (result.empty() || result.back().distanceTo(p) > 0.0) {
            result.push_back(p);
        }
    }
    return result;
}

// The point halfway between parameters k and k + 1 on the cubic through the four points nearest
// there, when their parameters are spaced evenly enough (within a factor 4) for it to stand for
// a curve through them.
std::optional<Eigen::Vector3d> localCubicMiddle(const std::vector<Point3D>& points,
                                                const std::vector<double>& parameters, std::size_t k)
{
    if (points.size() < 4) {
        return std::nullopt;
    }
    // The window starts one point before k and is pushed back inside the list at its end. With 6
    // points, k = 0 starts at 0, k = 2 at 1, and k = 4 at 2 rather than 3.
    const std::size_t first = std::min(k == 0 ? 0 : k - 1, points.size() - 4);
    const double gaps[3] = {parameters[first + 1] - parameters[first], parameters[first + 2] - parameters[first + 1],
                            parameters[first + 3] - parameters[first + 2]};
    // A zero gap beside a positive one is turned away here too, before the weights below divide by
    // it.
    if (*std::max_element(gaps, gaps + 3) > 4.0 * *std::min_element(gaps, gaps + 3)) {
        return std::nullopt;
    }
    const double t = 0.5 * (parameters[k] + parameters[k + 1]);
    Eigen::Vector3d middle = Eigen::Vector3d::Zero();
    for (std::size_t i = first; i < first + 4; ++i) {
        double weight = 1.0;
        for (std::size_t j = first; j < first + 4; ++j) {
            if (j != i) {
                // Lagrange weights. For even gaps and the middle interval of the four points they
                // come to -1/16, 9/16, 9/16, -1/16.
                weight *= (t - parameters[j]) / (parameters[i] - parameters[j]);
            }
        }
        middle += weight * points[i].asVector();
    }
    return middle;
}

// Within tolerance of every point at its parameter, and halfway between neighbouring points near
// them: within half the chord of the chord, and within a fiftieth of it of the cubic through the
// points about them. A least-squares curve with nearly as many control points as points can be
// ill-conditioned enough to pass through every point and swing far out between them.
bool keepsToPoints(const BSplineCurve& curve, const std::vector<Point3D>& points,
                   const std::vector<double>& parameters, double tolerance)
{
    for (std::size_t k = 0; k < points.size(); ++k) {
        if (curve.evaluate(parameters[k]).distanceTo(points[k]) > tolerance) {
            return false;
        }
    }
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const Eigen::Vector3d a = points[k].asVector();
        const Eigen::Vector3d chord = points[k + 1].asVector() - a;
        const Eigen::Vector3d middle = curve.evaluate(0.5 * (parameters[k] + parameters[k + 1])).asVector();
        // Clamping measures to the chord as a segment, so a curve that overshoots past either
        // point along the chord's line is caught as well.
        const double along = std::clamp((middle - a).dot(chord) / chord.squaredNorm(), 0.0, 1.0);
        // For a chord of length 10 and a tolerance of 0.01 the middle may lie 5.01 from the chord,
        // but only 0.21 from the cubic. Where no cubic is available, this loose bound is the only
        // check between the two points.
        if ((middle - a - along * chord).norm() > tolerance + 0.5 * chord.norm()) {
            return false;
        }
        const std::optional<Eigen::Vector3d> cubic = localCubicMiddle(points, parameters, k);
        if (cubic && (middle - *cubic).norm() > tolerance + 0.02 * chord.norm()) {
            return false;
        }
    }
    return true;
}

} // namespace

// Accumulates the matrix M and right-hand side R point by point, then solves either for all
// control rows or, with fixedEnds, for the interior ones only. The data needs one row per
// parameter, and fixedEnds relies on the first and last rows being the curve's end points.
std::optional<Eigen::MatrixXd> leastSquaresControlRows(const std::vector<double>& parameters,
                                                       const Eigen::MatrixXd& data, const std::vector<double>& knots,
                                                       int p, bool fixedEnds, std::string* why)
{
    const int n = static_cast<int>(data.rows());
    const int m = static_cast<int>(knots.size()) - p - 1;
    std::string reason;
    // Normal equations accumulated point by point: each row of the design matrix has only p + 1
    // non-zero entries, so the banded m × m system costs O(n p²) to form and to solve.
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>((p + 1) * (p + 1)));
    // Solved about the data's centre (the basis sums to one): far from the origin the offset
    // would swamp the shape.
    Eigen::RowVectorXd centre = Eigen::RowVectorXd::Zero(data.cols());
    for (int i = 0; i < n; ++i) {
        centre += data.row(i) / static_cast<double>(n);
    }
    Eigen::MatrixXd R = Eigen::MatrixXd::Zero(m, data.cols());
    std::array<double, spline::kMaxDegree + 1> N{};
    for (int i = 0; i < n; ++i) {
        const double t = parameters[static_cast<std::size_t>(i)];
        const int span = spline::findSpan(p, t, knots);
        spline::basisFunctions(span, t, p, knots, N.data());
        const int first = span - p;
        for (int a = 0; a <= p; ++a) {
            const double Na = N[static_cast<std::size_t>(a)];
            for (int b = 0; b <= p; ++b) {
                entries.emplace_back(first + a, first + b, Na * N[static_cast<std::size_t>(b)]);
            }
            R.row(first + a) += Na * (data.row(i) - centre);
        }
    }
    Eigen::SparseMatrix<double> M(m, m);
    // setFromTriplets adds up entries with the same row and column, and that summation is what
    // accumulates the products of all points into M.
    M.setFromTriplets(entries.begin(), entries.end());

    Eigen::MatrixXd X(m, data.cols());
    bool solved = true;
    if (fixedEnds && m >= 2) {
        // The clamped ends are the first and last control points: fixed at the end points, the
        // interior ones are solved for.
        X.row(0) = data.row(0) - centre;
        X.row(m - 1) = data.row(n - 1) - centre;
        // With just two control points the ends are the whole answer and nothing is left to solve.
        if (m > 2) {
            const int k = m - 2;
            const Eigen::SparseMatrix<double> inner = M.block(1, 1, k, k);
            // The end rows are known, so their columns of M times their values move to the
            // right-hand side, leaving a k × k system for the interior.
            const Eigen::MatrixXd rhs = R.middleRows(1, k) - Eigen::MatrixXd(M.block(1, 0, k, 1)) * X.row(0) -
                                        Eigen::MatrixXd(M.block(1, m - 1, k, 1)) * X.row(m - 1);
            Eigen::MatrixXd interior;
            solved = solveBandedNormalEquations(inner, rhs, interior, reason);
            if (solved) {
                X.middleRows(1, k) = interior;
            }
        }
    } else {
        solved = solveBandedNormalEquations(M, R, X, reason);
    }
    if (!solved) {
        if (why != nullptr) {
            *why = reason;
        }
        return std::nullopt;
    }
    // Because the basis sums to one, adding the centre to every control row shifts the whole curve
    // by exactly that offset.
    X.rowwise() += centre;
    if (fixedEnds) {
        // Exactly the end points, not their round trip through the centre.
        X.row(0) = data.row(0);
        X.row(m - 1) = data.row(n - 1);
    }
    return X;
}

std::optional<std::vector<Point3D>> leastSquaresControlPoints(const std::vector<double>& parameters,
                                                              const std::vector<Point3D>& points,
                                                              const std::vector<double>& knots, int p,
                                                              bool fixedEnds, std::string* why)
{
    Eigen::MatrixXd data(static_cast<Eigen::Index>(points.size()), 3);
    for (std::size_t k = 0; k < points.size(); ++k) {
        data.row(static_cast<Eigen::Index>(k)) = points[k].asVector().transpose();
    }
    const std::optional<Eigen::MatrixXd> control = leastSquaresControlRows(parameters, data, knots, p, fixedEnds, why);
    if (!control) {
        return std::nullopt;
    }
    return curvePoints(*control, 0);
}

std::unique_ptr<BSplineCurve> fitBSplineToPoints(const std::vector<Point3D>& input, int degree, double tolerance,
                                                 int maxControlPoints)
{
    const std::vector<Point3D> points = withoutRepeats(input);
    const int m = static_cast<int>(points.size());
    // Counted after repeats are dropped: five coincident points are one point and throw for every
    // degree. A degree out of range throws the same exception.
    if (degree < 1 || degree > spline::kMaxDegree || m < degree + 1) {
        throw std::invalid_argument("Insufficient points for interpolation");
    }
    const int limit = maxControlPoints > 0 ? std::min(maxControlPoints, m) : m;
    if (limit < degree + 1) {
        return nullptr;
    }
    // Interpolation needs one control point per data point, so a limit below m rules it out and
    // the result is a null pointer.
    const auto interpolate = [&]() -> std::unique_ptr<BSplineCurve> {
        if (limit < m) {
            return nullptr;
        }
        return std::make_unique<BSplineCurve>(BSplineCurve::interpolatePoints(points, degree));
    };
    if (tolerance <= 0.0) {
        return interpolate();
    }
    const std::vector<double> parameters =
        spline::interpolationParameters(points, spline::Parameterization::ChordLength);
    // The count grows by about half each time. For degree 3, 20 points and no limit it tries 4, 6,
    // 9, 13 and 19, then reaches 20, leaves the loop and interpolates. With a limit of 10 it tries
    // 4, 6, 9 and 10, then gives up. With exactly degree + 1 points the loop never runs.
    for (int count = std::min(degree + 1, limit); count < m;) {
        const std::vector<double> knots = dataSpreadKnots(parameters, count, degree);
        // A refused solve counts as a miss like a curve that strays: the loop goes on to the next
        // count.
        if (const auto control = leastSquaresControlPoints(parameters, points, knots, degree, true)) {
            auto curve = std::make_unique<BSplineCurve>(*control, knots, degree);
            if (keepsToPoints(*curve, points, parameters, tolerance)) {
                return curve;
            }
        }
        if (count == limit) {
            return nullptr;
        }
        count = std::min(limit, std::max(count + 1, count * 3 / 2));
    }
    return interpolate();
}

std::vector<std::unique_ptr<BSplineCurve>> approximateParametricShapes(const ShapePoints& targets, int count,
                                                                      double a, double b, int degree,
                                                                      double tolerance,
                                                                      const std::vector<double>& breakpoints,
                                                                      int maxControlPoints)
{
    // The negated comparisons also turn away NaN bounds and a NaN tolerance.
    if (!(b > a) || count < 1 || degree < 1 || degree > spline::kMaxDegree || !(tolerance > 0.0)) {
        return {};
    }
    const int p = degree;
    const int samplesPerSpan = 2 * (p + 1);
    // Twice as many checks as samples, so the fit is also judged where it saw no data. For a
    // cubic, samples lie at odd sixteenths of a span; checks fall on every sixteenth, including
    // both ends.
    const int checksPerSpan = 4 * (p + 1);
    const double smallestSpan = 1e-12 * (b - a);
    std::vector<double> knots(static_cast<std::size_t>(p + 1), a);
    knots.insert(knots.end(), breakpoints.begin(), breakpoints.end());
    knots.insert(knots.end(), static_cast<std::size_t>(p + 1), b);
    std::vector<Point3D> row(static_cast<std::size_t>(count));

    // The knot count less p + 1 is the number of control points. Every pass that does not return
    // adds at least one knot, so the loop ends; too many breakpoints end it before the first fit.
    while (static_cast<int>(knots.size()) - p - 1 <= maxControlPoints) {
        std::vector<std::pair<double, double>> spans;
        for (std::size_t k = 0; k + 1 < knots.size(); ++k) {
            // Repeated knots enclose empty spans, which have nothing to sample or check.
            if (knots[k + 1] - knots[k] > smallestSpan) {
                spans.emplace_back(knots[k], knots[k + 1]);
            }
        }
        // a must come first and b last, since the fit below takes the first and last data rows as
        // fixed end control points.
        std::vector<double> parameters{a};
        for (const auto& [k0, k1] : spans) {
            for (int j = 0; j < samplesPerSpan; ++j) {
                parameters.push_back(k0 + (k1 - k0) * (j + 0.5) / samplesPerSpan);
            }
        }
        parameters.push_back(b);
        Eigen::MatrixXd data(static_cast<Eigen::Index>(parameters.size()), 3 * count);
        for (std::size_t k = 0; k < parameters.size(); ++k) {
            // The one list is reused for every parameter, so the callback must overwrite all its
            // entries and leave at least count of them.
            targets(parameters[k], row);
            for (int c = 0; c < count; ++c) {
                data.block<1, 3>(static_cast<Eigen::Index>(k), 3 * c) =
                    row[static_cast<std::size_t>(c)].asVector().transpose();
            }
        }

        // All curves share the matrix and differ only in their right-hand columns, so one
        // factorisation serves them all.
        const std::optional<Eigen::MatrixXd> control = leastSquaresControlRows(parameters, data, knots, p, true);
        if (!control) {
            return {};
        }
        std::vector<double> added;
        std::array<double, spline::kMaxDegree + 1> N{};
        for (const auto& [k0, k1] : spans) {
            double largest = 0.0;
            for (int j = 0; j <= checksPerSpan; ++j) {
                const double t = k0 + (k1 - k0) * j / checksPerSpan;
                targets(t, row);
                // All curves share the basis values at t.
                const int span = spline::findSpan(p, t, knots);
                spline::basisFunctions(span, t, p, knots, N.data());
                Eigen::RowVectorXd fitted = Eigen::RowVectorXd::Zero(3 * count);
                for (int i = 0; i <= p; ++i) {
                    fitted += N[static_cast<std::size_t>(i)] * control->row(span - p + i);
                }
                for (int c = 0; c < count; ++c) {
                    const Eigen::Vector3d point = fitted.segment<3>(3 * c).transpose();
                    largest = std::max(largest, (point - row[static_cast<std::size_t>(c)].asVector()).norm());
                }
            }
            if (largest > tolerance) {
                // Halving such a span would give pieces that the span filter above skips, leaving
                // a miss unseen. Across a jump in a target over [0, 1], a single starting span
                // gets this short after 39 halvings, if maxControlPoints has not stopped the loop
                // sooner.
                if (k1 - k0 < 2.0 * smallestSpan) {
                    return {};
                }
                added.push_back(0.5 * (k0 + k1));
            }
        }
        if (added.empty()) {
            std::vector<std::unique_ptr<BSplineCurve>> curves;
            for (int c = 0; c < count; ++c) {
                curves.push_back(std::make_unique<BSplineCurve>(curvePoints(*control, c), knots, p));
            }
            return curves;
        }
        // The new knots are appended out of order, and span search and basis need them ascending.
        // The next pass samples and fits afresh over the refined spans.
        knots.insert(knots.end(), added.begin(), added.end());
        std::sort(knots.begin(), knots.end());
    }
    return {};
}

std::unique_ptr<BSplineCurve> approximateParametricShape(const std::function<Point3D(double)>& target, double a,
                                                         double b, int degree, double tolerance,
                                                         const std::vector<double>& breakpoints, int maxControlPoints)
{
    // Wraps the single target as a list of one shape, so both entry points share the same
    // refinement and the same reasons for failing.
    std::vector<std::unique_ptr<BSplineCurve>> curves = approximateParametricShapes(
        [&](double t, std::vector<Point3D>& points) { points.front() = target(t); }, 1, a, b, degree, tolerance,
        breakpoints, maxControlPoints);
    return curves.empty() ? nullptr : std::move(curves.front());
}

// Walks the knot vector run by run. For knots 0,0,0,0,1,1,2,2,2,2 with extraMultiplicity 1 and
// degree 3, the run at 1 has multiplicity 2 and yields 1,1,1, while the end runs yield nothing.
// Curves that are not splines give an empty list.
std::vector<double> splineBreakpoints(const Curve& curve, int extraMultiplicity, int degree)
{
    std::vector<double> breakpoints;
    const auto* splineCurve = dynamic_cast<const SplineCurve*>(&curve);
    if (splineCurve == nullptr) {
        return breakpoints;
    }
    const std::vector<double> knots = splineCurve->getKnotVector();
    const ParameterInterval interval = curve.getParameterInterval();
    // The knots are in order, so those equal to one lie next to it: counting them there keeps a
    // long curve's breakpoints to the time of one pass rather than one pass per knot.
    const auto same = [&](std::size_t i, std::size_t k) { return std::abs(knots[i] - knots[k]) < spline::kKnotEpsilon; };
    for (std::size_t k = 0; k < knots.size();) {
        std::size_t first = k;
        while (first > 0 && same(first - 1, k))
            --first;
        std::size_t last = k;
        while (last + 1 < knots.size() && same(last + 1, k))
            ++last;
        const int multiplicity = static_cast<int>(last - first + 1);
        const double value = knots[k];
        // End knots are left out because approximateParametricShapes adds its own clamped ends
        // around the breakpoints.
        if (value > interval.start + spline::kKnotEpsilon && value < interval.end - spline::kKnotEpsilon) {
            // Capping at degree keeps the fitted curve in one piece: a knot repeated degree times
            // still joins continuously, one more would allow a jump.
            breakpoints.insert(breakpoints.end(),
                               static_cast<std::size_t>(std::min(multiplicity + extraMultiplicity, degree)), value);
        }
        k += static_cast<std::size_t>(std::max(multiplicity, 1));
    }
    return breakpoints;
}

// One-sided: a part of `to` that lies far from `from` does not show, nor does a peak between two
// samples. Swap the arguments to measure the other way.
double maximumDeviation(const Curve& from, const Curve& to, int samples)
{
    const ParameterInterval interval = from.getParameterInterval();
    // At least two samples, since the step divides by samples - 1. Five samples over [0, 1] fall
    // at 0, 0.25, 0.5, 0.75 and 1, both ends included.
    samples = std::max(samples, 2);
    double largest = 0.0;
    for (int i = 0; i < samples; ++i) {
        const Point3D p = from.evaluate(interval.start + interval.length() * i / (samples - 1));
        largest = std::max(largest, to.evaluate(to.getClosestParameter(p)).distanceTo(p));
    }
    return largest;
}

} // namespace orn::geometry::CurveUtils
