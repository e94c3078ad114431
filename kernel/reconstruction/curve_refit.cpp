#include "reconstruction/curve_refit.h"

#include "fitting/curve_evaluators.h"
#include "foundation/spline_core.h"
#include "reconstruction/knot_layout.h"

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace orn::geometry {

namespace {

// Spans shorter than this share of the range are not split further.
constexpr double kShortestSplitShare = 1e-9;
constexpr int kRebuildPasses = 200;
// Ends of a source closer than this share of its size meet: the source is closed.
constexpr double kSeamGap = 1e-9;
// End tangents within this angle (radians) make a smooth seam.
constexpr double kSmoothSeamAngle = 1e-6;

double angleBetween(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return std::atan2(a.cross(b).norm(), a.dot(b));
}

} // namespace

CurveRefit::CurveRefit(int degree, const std::array<double, 2>& tolerances, std::shared_ptr<FitCurveInterface> fitCurve,
                       const std::pair<double, double>& range, const std::vector<double>* initialKnots)
    : degree(degree), controlPointMode(false), targetControlPoints(-1), tolerances(tolerances),
      fitCurve(std::move(fitCurve)), parameterRange(range)
{
    if (initialKnots != nullptr) {
        knots = *initialKnots;
        std::sort(knots.begin(), knots.end());
    }
}

CurveRefit::CurveRefit(int degree, int targetControlPoints, std::shared_ptr<FitCurveInterface> fitCurve,
                       const std::pair<double, double>& range, const std::array<double, 2>& tolerances)
    : degree(degree), controlPointMode(true), targetControlPoints(targetControlPoints), tolerances(tolerances),
      fitCurve(std::move(fitCurve)), parameterRange(range)
{
}

void CurveRefit::initialize()
{
    if (knots.empty()) {
        knots = knot_layout::withBreaks(degree, parameterRange, fitCurve->getDiscontinuityInfo());
        if (controlPointMode)
            knot_layout::spreadToCount(knots, degree, targetControlPoints);
    }
    controlPoints.clear();
    maxDeviation = 0.0;
    maxAngle = 0.0;
    iterationCount = 0;
    converged = false;
    detectSeam();
}

// Closed when the source's ends meet to rounding against its size; smooth when its end tangents
// agree in direction there.
void CurveRefit::detectSeam()
{
    closedSeam = false;
    smoothSeam = false;
    seamSpeedRatio = 1.0;
    const auto [start, end] = parameterRange;
    foundation::Point3D first;
    foundation::Point3D last;
    foundation::Vector3D firstTangent;
    foundation::Vector3D lastTangent;
    if (!fitCurve->evaluate(start, first, &firstTangent, 1, EvaluateCurveSide::RIGHT) ||
        !fitCurve->evaluate(end, last, &lastTangent, 1, EvaluateCurveSide::LEFT))
        return;
    double size = 0.0;
    constexpr int kSizeSamples = 16;
    for (int k = 1; k < kSizeSamples; ++k) {
        foundation::Point3D p;
        if (fitCurve->evaluate(start + (end - start) * k / kSizeSamples, p, nullptr, 0, EvaluateCurveSide::EITHER))
            size = std::max(size, p.distanceTo(first));
    }
    const double reach = std::max(first.asVector().cwiseAbs().maxCoeff(), 1e-300);
    if (!(size > 0.0) || first.distanceTo(last) > std::max(kSeamGap * size, 1e-15 * reach))
        return;
    closedSeam = true;
    const double a = firstTangent.magnitude();
    const double b = lastTangent.magnitude();
    if (a > 0.0 && b > 0.0 && std::isfinite(a / b) &&
        angleBetween(firstTangent.asVector(), lastTangent.asVector()) <= kSmoothSeamAngle) {
        smoothSeam = true;
        seamSpeedRatio = a / b;
    }
}

Eigen::SparseMatrix<double> CurveRefit::seamMap(int count) const
{
    const bool tieLast = closedSeam && count >= 3;
    const bool tieSecond = tieLast && smoothSeam && degree >= 2 && count >= 5;
    std::vector<int> column(static_cast<std::size_t>(count), -1);
    int free = 0;
    for (int k = 0; k < count; ++k)
        if (!(tieLast && k == count - 1) && !(tieSecond && k == 1))
            column[static_cast<std::size_t>(k)] = free++;
    std::vector<Eigen::Triplet<double>> entries;
    for (int k = 0; k < count; ++k)
        if (column[static_cast<std::size_t>(k)] >= 0)
            entries.emplace_back(k, column[static_cast<std::size_t>(k)], 1.0);
    if (tieLast)
        entries.emplace_back(count - 1, 0, 1.0);
    if (tieSecond) {
        // Clamped end derivatives p (P1 - P0) / (U[p+1] - U[1]) and p (Pn - Pn-1) / (U[n+p] - U[n])
        // in the source's ratio: P1 = P0 + alpha (Pn - Pn-1) with Pn = P0.
        const int n = count - 1;
        const double startSpan = knots[static_cast<std::size_t>(degree + 1)] - knots[1];
        const double endSpan =
            knots[static_cast<std::size_t>(n + degree)] - knots[static_cast<std::size_t>(n)];
        const double alpha = seamSpeedRatio * startSpan / endSpan;
        entries.emplace_back(1, 0, 1.0 + alpha);
        entries.emplace_back(1, column[static_cast<std::size_t>(n - 1)], -alpha);
    }
    Eigen::SparseMatrix<double> map(count, free);
    map.setFromTriplets(entries.begin(), entries.end());
    return map;
}

std::vector<CurveRefit::Sample> CurveRefit::sampleSource(int perSpan, bool withSpanEnds) const
{
    std::vector<Sample> samples;
    for (const knot_layout::SpanSample& at : knot_layout::sampleSpans(knots, degree, perSpan, withSpanEnds)) {
        Sample sample{at, {}, {}};
        foundation::Vector3D derivative;
        if (fitCurve->evaluate(at.parameter, sample.position, &derivative, 1, EvaluateCurveSide::EITHER)) {
            sample.tangent = derivative;
            samples.push_back(sample);
        }
    }
    return samples;
}

void CurveRefit::computeControlPoints()
{
    const int count = static_cast<int>(knots.size()) - degree - 1;
    // degree + 2 samples a span keep every control point seen, so the normal equations are definite.
    const std::vector<Sample> samples = sampleSource(degree + 2, false);
    if (samples.empty() || count < 1)
        return;
    const Eigen::Index rows = static_cast<Eigen::Index>(samples.size());
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(samples.size() * static_cast<std::size_t>(degree + 1));
    Eigen::MatrixXd positions(rows, 3);
    std::vector<double> values(static_cast<std::size_t>(degree + 1));
    for (Eigen::Index i = 0; i < rows; ++i) {
        const Sample& sample = samples[static_cast<std::size_t>(i)];
        foundation::spline::basisFunctions(sample.at.span, sample.at.parameter, degree, knots, values.data());
        for (int j = 0; j <= degree; ++j)
            entries.emplace_back(i, sample.at.span - degree + j, values[static_cast<std::size_t>(j)]);
        positions.row(i) = sample.position.asVector().transpose();
    }
    Eigen::SparseMatrix<double> full(rows, count);
    full.setFromTriplets(entries.begin(), entries.end());
    const Eigen::SparseMatrix<double> tie = seamMap(count);
    const Eigen::SparseMatrix<double> basis = full * tie;
    const Eigen::SparseMatrix<double> normal = basis.transpose() * basis;
    const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> factor(normal);
    Eigen::MatrixXd solution;
    if (factor.info() == Eigen::Success)
        solution = factor.solve(Eigen::MatrixXd(basis.transpose() * positions));
    const bool solved = factor.info() == Eigen::Success && solution.allFinite() &&
                        factor.vectorD().minCoeff() > 1e-12 * factor.vectorD().maxCoeff();
    if (!solved) // samples the source could not give leave control points unseen
        solution = Eigen::MatrixXd(basis).colPivHouseholderQr().solve(positions);
    const Eigen::MatrixXd points = tie * solution;
    controlPoints.clear();
    for (int k = 0; k < count; ++k)
        controlPoints.emplace_back(points(k, 0), points(k, 1), points(k, 2));
}

// Distance and tangent angle between source and fit at twice the fitting density and just inside
// the ends of every span; angles only inside spans, where the source's tangent is the one the
// span's fit must follow.
std::vector<CurveRefit::SpanError> CurveRefit::measureSpans()
{
    std::vector<SpanError> errors(knot_layout::distinct(knots).size() - 1);
    if (static_cast<int>(controlPoints.size()) != static_cast<int>(knots.size()) - degree - 1) {
        maxDeviation = std::numeric_limits<double>::infinity(); // no fit: the source gave no samples
        std::fill(errors.begin(), errors.end(), SpanError{maxDeviation, 0.0});
        return errors;
    }
    const std::vector<double> pieces = knot_layout::distinct(knots);
    std::vector<double> ders(static_cast<std::size_t>(2 * (degree + 1)));
    maxDeviation = 0.0;
    maxAngle = 0.0;
    for (const Sample& check : sampleSource(2 * (degree + 2), true)) {
        const auto [parameter, span, piece] = check.at;
        foundation::spline::basisFunctionDerivatives(span, parameter, degree, 1, knots, ders.data());
        Eigen::Vector3d point = Eigen::Vector3d::Zero();
        Eigen::Vector3d tangent = Eigen::Vector3d::Zero();
        for (int j = 0; j <= degree; ++j) {
            const Eigen::Vector3d& control = controlPoints[static_cast<std::size_t>(span - degree + j)].asVector();
            point += ders[static_cast<std::size_t>(j)] * control;
            tangent += ders[static_cast<std::size_t>(degree + 1 + j)] * control;
        }
        SpanError& error = errors[static_cast<std::size_t>(piece)];
        error.distance = std::max(error.distance, (point - check.position.asVector()).norm());
        const auto index = static_cast<std::size_t>(piece);
        const bool inside = parameter > pieces[index] && parameter < pieces[index + 1];
        const Eigen::Vector3d& sourceTangent = check.tangent.asVector();
        if (inside && sourceTangent.norm() > 0.0 && tangent.norm() > 0.0)
            error.angle = std::max(error.angle, angleBetween(sourceTangent, tangent));
        maxDeviation = std::max(maxDeviation, error.distance);
        maxAngle = std::max(maxAngle, error.angle);
    }
    return errors;
}

bool CurveRefit::withinTolerances(const SpanError& error) const
{
    return error.distance <= tolerances[0] && error.angle <= tolerances[1];
}

// Every span that misses a tolerance is cut into the pieces its error asks for: the distance
// falls with the span length to the power degree + 1, the tangent angle with the power degree.
// False when a span cannot be cut (too short, or the count would pass the largest).
bool CurveRefit::splitSpans(const std::vector<SpanError>& errors)
{
    std::vector<std::pair<std::size_t, int>> cuts;
    int added = 0;
    for (std::size_t k = 0; k < errors.size(); ++k) {
        if (withinTolerances(errors[k]))
            continue;
        const int pieces = std::max(knot_layout::piecesFor(errors[k].distance, tolerances[0], degree + 1),
                                    knot_layout::piecesFor(errors[k].angle, tolerances[1], degree));
        cuts.emplace_back(k, pieces);
        added += pieces - 1;
    }
    if (static_cast<int>(knots.size()) + added - degree - 1 > kMaxControlPoints)
        return false;
    return knot_layout::cut(knots, cuts, kShortestSplitShare * (parameterRange.second - parameterRange.first));
}

bool CurveRefit::iterate(int maximumIterations)
{
    iterationCount = 0;
    converged = false;
    if (controlPointMode) {
        gate.check(0.0);
        computeControlPoints();
        gate.check(0.6);
        measureSpans();
        gate.check(1.0);
        converged = maxDeviation <= tolerances[0];
        iterationCount = 1;
        return converged;
    }
    while (iterationCount < maximumIterations) {
        // The passes grow the curve, so each takes a slice of what is left.
        gate.check(1.0 - std::pow(0.8, iterationCount));
        computeControlPoints();
        const std::vector<SpanError> errors = measureSpans();
        if (std::all_of(errors.begin(), errors.end(), [&](const SpanError& e) { return withinTolerances(e); })) {
            converged = true;
            return true;
        }
        if (iterationCount >= maximumIterations - 1 || !splitSpans(errors))
            break;
        ++iterationCount;
    }
    return false;
}

int rebuildCurve(CurveEvaluatorInterface& evaluator, const std::pair<double, double>& range,
                 const std::array<double, 2>& tolerances, int degree)
{
    try {
        auto adapter = std::make_shared<ConcreteFitCurve>(evaluator);
        CurveRefit refit(degree, tolerances, adapter, range, nullptr);
        refit.initialize();
        if (!refit.iterate(kRebuildPasses))
            return -2;
        const auto controlPoints = refit.getControlPoints();
        if (controlPoints.empty() || refit.getKnotVector().empty())
            return -3;
        return 1000 + static_cast<int>(controlPoints.size());
    } catch (const std::exception&) {
        return -1;
    }
}

int rebuildExistingCurve(std::shared_ptr<const Curve> curve, const std::array<double, 2>& tolerances, int degree)
{
    try {
        ExistingCurveEvaluator evaluator(std::move(curve));
        return rebuildCurve(evaluator, evaluator.getParameterRange(), tolerances, degree);
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace orn::geometry
