#include "reconstruction/curve_refit.h"

#include "fitting/curve_evaluators.h"
#include "foundation/spline_core.h"

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace orn::geometry {

namespace {

constexpr double kDistinctKnot = 1e-10;
// Spans shorter than this share of the range are not split further.
constexpr double kShortestSplitShare = 1e-9;
constexpr int kRebuildPasses = 200;
// A span is cut into at most this many pieces in one pass: the error estimate behind the count
// holds only once the span resolves the shape.
constexpr int kMostPiecesPerPass = 8;
// Share of a span's length between its end and the check beside it.
constexpr double kBesideKnot = 1e-7;

// Sorted values listed once (a value within `gap` of the last listed one is skipped).
std::vector<double> distinctValues(const std::vector<double>& sorted, double gap)
{
    std::vector<double> distinct;
    for (const double value : sorted) {
        if (distinct.empty() || value - distinct.back() > gap)
            distinct.push_back(value);
    }
    return distinct;
}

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
    initializeKnots();
    controlPoints.clear();
    maxDeviation = 0.0;
    maxAngle = 0.0;
    iterationCount = 0;
    converged = false;
}

void CurveRefit::initializeKnots()
{
    if (!knots.empty())
        return;
    const auto [start, end] = parameterRange;
    knots.assign(static_cast<std::size_t>(degree + 1), start);
    for (const auto& [parameter, kind] : fitCurve->getDiscontinuityInfo().getAllDiscontinuities()) {
        if (parameter > start + kDistinctKnot && parameter < end - kDistinctKnot)
            knots.insert(knots.end(), static_cast<std::size_t>(std::clamp(degree - kind, 1, degree)), parameter);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), end);
    std::sort(knots.begin(), knots.end());
    if (controlPointMode)
        spreadKnotsForControlPointTarget();
}

// The knots the target still needs go between the breaks in proportion to each piece's length
// and evenly inside it, all in one step.
void CurveRefit::spreadKnotsForControlPointTarget()
{
    const int missing = targetControlPoints - (static_cast<int>(knots.size()) - degree - 1);
    if (missing <= 0)
        return;
    const std::vector<double> pieces = distinctKnots();
    const double length = parameterRange.second - parameterRange.first;
    const std::size_t pieceCount = pieces.size() - 1;
    std::vector<int> counts(pieceCount);
    std::vector<std::pair<double, std::size_t>> remainders;
    int given = 0;
    for (std::size_t k = 0; k < pieceCount; ++k) {
        const double share = missing * (pieces[k + 1] - pieces[k]) / length;
        counts[k] = static_cast<int>(std::floor(share));
        given += counts[k];
        remainders.emplace_back(share - counts[k], k);
    }
    std::sort(remainders.begin(), remainders.end(), std::greater<>());
    for (int k = 0; given < missing; ++k, ++given)
        ++counts[remainders[static_cast<std::size_t>(k) % pieceCount].second];
    for (std::size_t k = 0; k < pieceCount; ++k) {
        for (int i = 1; i <= counts[k]; ++i)
            knots.push_back(pieces[k] + (pieces[k + 1] - pieces[k]) * i / (counts[k] + 1));
    }
    std::sort(knots.begin(), knots.end());
}

std::vector<double> CurveRefit::distinctKnots() const { return distinctValues(knots, kDistinctKnot); }

// `perSpan` evenly spaced parameters from the start of every span, and the end of the range;
// `withSpanEnds` adds parameters just inside both ends of every span.
void CurveRefit::sampleSpans(int perSpan, bool withSpanEnds, std::vector<Sample>& into) const
{
    into.clear();
    const std::vector<double> pieces = distinctKnots();
    const auto add = [&](double t, int span) {
        Sample sample{t, span, {}, {}};
        foundation::Vector3D derivative;
        if (fitCurve->evaluate(t, sample.position, &derivative, 1, EvaluateCurveSide::EITHER)) {
            sample.tangent = derivative;
            into.push_back(sample);
        }
    };
    int span = degree;
    for (std::size_t k = 0; k + 1 < pieces.size(); ++k) {
        const double length = pieces[k + 1] - pieces[k];
        span = foundation::spline::findSpanFrom(span, degree, pieces[k] + 0.5 * length, knots);
        for (int j = 0; j < perSpan; ++j) {
            add(pieces[k] + length * j / perSpan, span);
            if (withSpanEnds && j == 0)
                add(pieces[k] + length * kBesideKnot, span);
        }
        if (withSpanEnds)
            add(pieces[k + 1] - length * kBesideKnot, span);
    }
    add(pieces.back(), span);
}

void CurveRefit::computeControlPoints()
{
    const int count = static_cast<int>(knots.size()) - degree - 1;
    std::vector<Sample> samples;
    // degree + 2 samples a span keep every control point seen, so the normal equations are definite.
    sampleSpans(degree + 2, false, samples);
    if (samples.empty() || count < 1)
        return;
    const Eigen::Index rows = static_cast<Eigen::Index>(samples.size());
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(samples.size() * static_cast<std::size_t>(degree + 1));
    Eigen::MatrixXd positions(rows, 3);
    std::vector<double> values(static_cast<std::size_t>(degree + 1));
    for (Eigen::Index i = 0; i < rows; ++i) {
        const Sample& sample = samples[static_cast<std::size_t>(i)];
        foundation::spline::basisFunctions(sample.span, sample.parameter, degree, knots, values.data());
        for (int j = 0; j <= degree; ++j)
            entries.emplace_back(i, sample.span - degree + j, values[static_cast<std::size_t>(j)]);
        positions.row(i) = sample.position.asVector().transpose();
    }
    Eigen::SparseMatrix<double> basis(rows, count);
    basis.setFromTriplets(entries.begin(), entries.end());
    const Eigen::SparseMatrix<double> normal = basis.transpose() * basis;
    const Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> factor(normal);
    Eigen::MatrixXd solution;
    if (factor.info() == Eigen::Success)
        solution = factor.solve(Eigen::MatrixXd(basis.transpose() * positions));
    const bool solved = factor.info() == Eigen::Success && solution.allFinite() &&
                        factor.vectorD().minCoeff() > 1e-12 * factor.vectorD().maxCoeff();
    if (!solved) // samples the source could not give leave control points unseen
        solution = Eigen::MatrixXd(basis).colPivHouseholderQr().solve(positions);
    controlPoints.clear();
    for (int k = 0; k < count; ++k)
        controlPoints.emplace_back(solution(k, 0), solution(k, 1), solution(k, 2));
}

// Distance and tangent angle between source and fit at twice the fitting density and just inside
// the ends of every span; angles only inside spans, where the source's tangent is the one the
// span's fit must follow.
std::vector<CurveRefit::SpanError> CurveRefit::measureSpans()
{
    const int perSpan = 2 * (degree + 2);
    std::vector<Sample> checks;
    sampleSpans(perSpan, true, checks);
    std::vector<SpanError> errors(distinctKnots().size() - 1);
    if (static_cast<int>(controlPoints.size()) != static_cast<int>(knots.size()) - degree - 1) {
        maxDeviation = std::numeric_limits<double>::infinity(); // no fit: the source gave no samples
        std::fill(errors.begin(), errors.end(), SpanError{maxDeviation, 0.0});
        return errors;
    }
    std::vector<double> ders(static_cast<std::size_t>(2 * (degree + 1)));
    const std::vector<double> pieces = distinctKnots();
    maxDeviation = 0.0;
    maxAngle = 0.0;
    std::size_t piece = 0;
    for (const Sample& check : checks) {
        while (piece + 2 < pieces.size() && check.parameter >= pieces[piece + 1])
            ++piece;
        foundation::spline::basisFunctionDerivatives(check.span, check.parameter, degree, 1, knots, ders.data());
        Eigen::Vector3d point = Eigen::Vector3d::Zero();
        Eigen::Vector3d tangent = Eigen::Vector3d::Zero();
        for (int j = 0; j <= degree; ++j) {
            const Eigen::Vector3d& control = controlPoints[static_cast<std::size_t>(check.span - degree + j)].asVector();
            point += ders[static_cast<std::size_t>(j)] * control;
            tangent += ders[static_cast<std::size_t>(degree + 1 + j)] * control;
        }
        SpanError& error = errors[piece];
        error.distance = std::max(error.distance, (point - check.position.asVector()).norm());
        const bool inside = check.parameter > pieces[piece] && check.parameter < pieces[piece + 1];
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
    const std::vector<double> pieces = distinctKnots();
    const double shortest = kShortestSplitShare * (parameterRange.second - parameterRange.first);
    std::vector<double> added;
    for (std::size_t k = 0; k < errors.size(); ++k) {
        if (withinTolerances(errors[k]))
            continue;
        const double length = pieces[k + 1] - pieces[k];
        if (length < shortest)
            return false;
        const double byDistance = std::pow(errors[k].distance / tolerances[0], 1.0 / (degree + 1));
        const double byAngle = std::pow(errors[k].angle / tolerances[1], 1.0 / degree);
        const int count = std::clamp(static_cast<int>(std::ceil(std::max(byDistance, byAngle))), 2, kMostPiecesPerPass);
        for (int i = 1; i < count; ++i)
            added.push_back(pieces[k] + length * i / count);
        if (static_cast<int>(knots.size() + added.size()) - degree - 1 > kMaxControlPoints)
            return false;
    }
    if (added.empty())
        return false;
    const std::size_t middle = knots.size();
    knots.insert(knots.end(), added.begin(), added.end());
    std::inplace_merge(knots.begin(), knots.begin() + static_cast<long>(middle), knots.end());
    return true;
}

bool CurveRefit::iterate(int maximumIterations)
{
    iterationCount = 0;
    converged = false;
    if (controlPointMode) {
        computeControlPoints();
        measureSpans();
        converged = maxDeviation <= tolerances[0];
        iterationCount = 1;
        return converged;
    }
    while (iterationCount < maximumIterations) {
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

int rebuildExistingCurve(int curveHandle, const std::array<double, 2>& tolerances, int degree)
{
    try {
        ExistingCurveEvaluator evaluator(curveHandle);
        return rebuildCurve(evaluator, evaluator.getParameterRange(), tolerances, degree);
    } catch (const std::exception&) {
        return -1;
    }
}

} // namespace orn::geometry
