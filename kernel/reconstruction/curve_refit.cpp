#include "reconstruction/curve_refit.h"

#include "fitting/curve_evaluators.h"
#include "foundation/spline_core.h"

#include <Eigen/Dense>
#include <Eigen/SparseCholesky>

#include <algorithm>
#include <cmath>
#include <exception>

namespace orn::geometry {

namespace {

constexpr double kDistinctKnot = 1e-10;
constexpr double kSampleSpacing = 1e-8;
constexpr double kShortestSplitSpan = 2e-8;
constexpr double kKnotGroup = 1e-12;
constexpr int kRebuildPasses = 200;

// Sorted knots listed once per value (a knot within `gap` of the last listed value is skipped).
std::vector<double> distinctValues(std::vector<double> values, double gap)
{
    std::sort(values.begin(), values.end());
    std::vector<double> distinct;
    for (const double value : values) {
        if (distinct.empty() || value - distinct.back() > gap)
            distinct.push_back(value);
    }
    return distinct;
}

bool anyWithin(const std::vector<double>& values, double t, double gap)
{
    return std::any_of(values.begin(), values.end(), [&](double value) { return std::abs(value - t) <= gap; });
}

} // namespace

CurveRefit::CurveRefit(int degree, const std::array<double, 2>& tolerances, std::shared_ptr<FitCurveInterface> fitCurve,
                       const std::pair<double, double>& range, const std::vector<double>* initialKnots)
    : degree(degree), mode(0), targetControlPoints(-1), tolerances(tolerances), fitCurve(std::move(fitCurve)),
      parameterRange(range)
{
    if (initialKnots != nullptr) {
        knots = *initialKnots;
        std::sort(knots.begin(), knots.end());
    }
}

CurveRefit::CurveRefit(int degree, int targetControlPoints, std::shared_ptr<FitCurveInterface> fitCurve,
                       const std::pair<double, double>& range, const std::array<double, 2>& tolerances)
    : degree(degree), mode(1), targetControlPoints(targetControlPoints), tolerances(tolerances),
      fitCurve(std::move(fitCurve)), parameterRange(range)
{
}

void CurveRefit::initialize()
{
    initializeKnots();
    initializeSamples();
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
        if (parameter > start && parameter < end)
            knots.insert(knots.end(), static_cast<std::size_t>(std::max(1, std::min(degree - kind, degree))), parameter);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), end);
    std::sort(knots.begin(), knots.end());
    if (mode == 1)
        addKnotsForControlPointTarget();
}

void CurveRefit::addKnotsForControlPointTarget()
{
    const int current = static_cast<int>(knots.size()) - degree - 1;
    if (current < targetControlPoints) {
        distributeKnotsInLargeSpans(targetControlPoints - current);
        std::sort(knots.begin(), knots.end());
    }
}

void CurveRefit::distributeKnotsInLargeSpans(int count)
{
    for (int added = 0; added < count; ++added) {
        const auto distinct = distinctValues(knots, kDistinctKnot);
        double longest = kDistinctKnot;
        int found = -1;
        for (std::size_t k = 1; k < distinct.size(); ++k) {
            if (distinct[k] - distinct[k - 1] > longest) {
                longest = distinct[k] - distinct[k - 1];
                found = static_cast<int>(k);
            }
        }
        if (found < 0)
            return;
        knots.push_back(0.5 * (distinct[static_cast<std::size_t>(found) - 1] + distinct[static_cast<std::size_t>(found)]));
        std::sort(knots.begin(), knots.end());
    }
}

void CurveRefit::initializeSamples()
{
    samples.clear();
    const auto distinct = distinctValues(knots, kDistinctKnot);
    for (const double value : distinct)
        addSample(value);
    const int perSpan = std::max(5, degree + 2);
    for (std::size_t k = 1; k < distinct.size(); ++k) {
        for (int j = 1; j < perSpan; ++j)
            addSample(distinct[k - 1] + (distinct[k] - distinct[k - 1]) * j / perSpan);
    }
    if (samples.size() < 20) {
        const int missing = 20 - static_cast<int>(samples.size());
        const double length = parameterRange.second - parameterRange.first;
        for (int j = 1; j <= missing; ++j) {
            const double t = parameterRange.first + length * j / (missing + 1);
            if (!hasSampleNear(t))
                addSample(t);
        }
    }
    sortSamples();
}

bool CurveRefit::sampleSource(double t, Sample& sample) const
{
    foundation::Vector3D derivative;
    sample.parameter = t;
    return fitCurve->evaluate(t, sample.position, &derivative, 1, EvaluateCurveSide::EITHER);
}

void CurveRefit::addSample(double t)
{
    t = std::max(parameterRange.first, std::min(parameterRange.second, t));
    Sample sample{};
    if (sampleSource(t, sample))
        samples.push_back(sample);
}

bool CurveRefit::hasSampleNear(double t) const
{
    return std::any_of(samples.begin(), samples.end(),
                       [&](const Sample& sample) { return std::abs(sample.parameter - t) <= kSampleSpacing; });
}

void CurveRefit::sortSamples()
{
    std::stable_sort(samples.begin(), samples.end(),
                     [](const Sample& a, const Sample& b) { return a.parameter < b.parameter; });
}

void CurveRefit::computeControlPoints()
{
    const int count = static_cast<int>(knots.size()) - degree - 1;
    if (samples.empty() || count < 1)
        return;
    // The basis matrix is banded: its normal equations are solved by a sparse factorisation, with
    // the column-pivoting QR of the full matrix as the fallback when they are singular (fewer
    // samples than control points somewhere).
    const Eigen::Index rows = static_cast<Eigen::Index>(samples.size());
    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(samples.size() * static_cast<std::size_t>(degree + 1));
    Eigen::MatrixXd positions(rows, 3);
    std::vector<double> values(static_cast<std::size_t>(degree + 1));
    for (Eigen::Index i = 0; i < rows; ++i) {
        const Sample& sample = samples[static_cast<std::size_t>(i)];
        const int span = foundation::spline::findSpan(degree, sample.parameter, knots);
        foundation::spline::basisFunctions(span, sample.parameter, degree, knots, values.data());
        for (int j = 0; j <= degree; ++j) {
            const int column = span - degree + j;
            if (column >= 0 && column < count)
                entries.emplace_back(i, column, values[static_cast<std::size_t>(j)]);
        }
        positions.row(i) = sample.position.asVector().transpose();
    }
    Eigen::SparseMatrix<double> basis(rows, count);
    basis.setFromTriplets(entries.begin(), entries.end());
    const Eigen::SparseMatrix<double> normal = basis.transpose() * basis;
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> factor(normal);
    Eigen::MatrixXd solution;
    if (factor.info() == Eigen::Success)
        solution = factor.solve(Eigen::MatrixXd(basis.transpose() * positions));
    const bool solved = factor.info() == Eigen::Success && solution.allFinite() &&
                        factor.vectorD().minCoeff() > 1e-12 * factor.vectorD().maxCoeff();
    if (!solved)
        solution = Eigen::MatrixXd(basis).colPivHouseholderQr().solve(positions);
    controlPoints.clear();
    for (int k = 0; k < count; ++k)
        controlPoints.emplace_back(solution(k, 0), solution(k, 1), solution(k, 2));
}

foundation::Point3D CurveRefit::evaluateCurrentCurve(double t) const
{
    if (controlPoints.empty() || knots.size() < static_cast<std::size_t>(2 * degree + 2))
        return {};
    std::vector<double> values(static_cast<std::size_t>(degree + 1));
    const int span = foundation::spline::findSpan(degree, t, knots);
    foundation::spline::basisFunctions(span, t, degree, knots, values.data());
    Eigen::Vector3d point = Eigen::Vector3d::Zero();
    for (int j = 0; j <= degree; ++j) {
        const int index = span - degree + j;
        if (index >= 0 && index < static_cast<int>(controlPoints.size()))
            point += values[static_cast<std::size_t>(j)] * controlPoints[static_cast<std::size_t>(index)].asVector();
    }
    return point;
}

double CurveRefit::checkDeviations()
{
    double largest = 0.0;
    for (Sample& sample : samples) {
        sample.deviation = sample.position.distanceTo(evaluateCurrentCurve(sample.parameter));
        largest = std::max(largest, sample.deviation);
    }
    maxDeviationSquared = largest * largest;
    return largest;
}

double CurveRefit::getMaxDeviation() const { return std::sqrt(maxDeviationSquared); }

bool CurveRefit::addKnotsAtMaxDeviation()
{
    if (samples.empty())
        return false;
    const auto worst = std::max_element(samples.begin(), samples.end(),
                                        [](const Sample& a, const Sample& b) { return a.deviation < b.deviation; });
    const double tWorst = worst->parameter;
    double knot = tWorst;
    if (anyWithin(knots, tWorst, kSampleSpacing)) {
        const auto distinct = distinctValues(knots, kKnotGroup);
        double longest = 0.0;
        int found = -1;
        for (std::size_t k = 1; k < distinct.size(); ++k) {
            const double length = distinct[k] - distinct[k - 1];
            const double middle = 0.5 * (distinct[k] + distinct[k - 1]);
            if (length > kShortestSplitSpan && std::abs(middle - tWorst) > kSampleSpacing && length > longest) {
                longest = length;
                found = static_cast<int>(k);
            }
        }
        if (found < 0)
            return false;
        knot = 0.5 * (distinct[static_cast<std::size_t>(found)] + distinct[static_cast<std::size_t>(found) - 1]);
        if (knot <= parameterRange.first + kSampleSpacing || knot >= parameterRange.second - kSampleSpacing)
            return false;
    }
    knots.push_back(knot);
    std::sort(knots.begin(), knots.end());
    return true;
}

void CurveRefit::addSamplesAroundNewKnots()
{
    const auto distinct = distinctValues(knots, kDistinctKnot);
    std::vector<Sample> collected;
    for (std::size_t k = 1; k < distinct.size(); ++k) {
        for (int j = 1; j <= degree; ++j) {
            const double t = distinct[k - 1] + (distinct[k] - distinct[k - 1]) * j / (degree + 1);
            Sample sample{};
            if (!hasSampleNear(t) && sampleSource(t, sample))
                collected.push_back(sample);
        }
    }
    samples.insert(samples.end(), collected.begin(), collected.end());
    sortSamples();
}

bool CurveRefit::iterate(int maximumIterations)
{
    if (mode == 1) {
        computeControlPoints();
        converged = checkDeviations() <= tolerances[0];
        iterationCount = 1;
        return converged;
    }
    iterationCount = 0;
    while (iterationCount < maximumIterations) {
        computeControlPoints();
        if (checkDeviations() <= tolerances[0]) {
            converged = true;
            return true;
        }
        if (iterationCount >= maximumIterations - 1 || !addKnotsAtMaxDeviation())
            break;
        addSamplesAroundNewKnots();
        ++iterationCount;
    }
    checkDeviations();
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
