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

// Even samples of a degree-1 source whose tangents sum its turning.
constexpr int kTurningSamples = 4096;

double angleBetween(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    return std::atan2(a.cross(b).norm(), a.dot(b));
}

struct SideShape {
    Eigen::Vector3d point = Eigen::Vector3d::Zero();
    Eigen::Vector3d tangent = Eigen::Vector3d::Zero();   // unit
    Eigen::Vector3d curvature = Eigen::Vector3d::Zero(); // curvature vector
    bool valid = false;
};

SideShape shapeAt(const FitCurveInterface& source, double t)
{
    foundation::Point3D position;
    foundation::Vector3D derivatives[2];
    SideShape shape;
    if (!source.evaluate(t, position, derivatives, 2, EvaluateCurveSide::EITHER))
        return shape;
    const Eigen::Vector3d first = derivatives[0].asVector();
    const Eigen::Vector3d second = derivatives[1].asVector();
    const double speed = first.norm();
    if (!(speed > 0.0))
        return shape;
    shape.point = position.asVector();
    shape.tangent = first / speed;
    shape.curvature = (second - second.dot(shape.tangent) * shape.tangent) / (speed * speed);
    shape.valid = true;
    return shape;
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
    joints.clear();
    for (const double joint : fitCurve->getPieceJoints()) {
        if (joint > parameterRange.first && joint < parameterRange.second)
            joints.push_back(joint);
    }
    if (knots.empty()) {
        knots = knot_layout::withBreaks(degree, parameterRange, breaksBeyondTolerances());
        if (controlPointMode)
            knot_layout::spreadToCount(knots, degree, targetControlPoints);
    }
    samplePieces();
    shortfall.clear();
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

// A break the fit could round within both tolerances is no break for it: the fit's tangent
// turns through a kink of angle a within a / 2 of either side, and over the shorter piece of
// length l beside it the rounding strays about a l / 4, a curvature jump k about k l^2 / 8.
DiscontinuityInfo CurveRefit::breaksBeyondTolerances() const
{
    DiscontinuityInfo kept;
    for (const auto& [t, kind] : fitCurve->getDiscontinuityInfo().getAllDiscontinuities()) {
        if (!(t > parameterRange.first && t < parameterRange.second))
            continue;
        const auto next = std::upper_bound(joints.begin(), joints.end(), t + knot_layout::kDistinctKnot);
        const auto previous = std::lower_bound(joints.begin(), joints.end(), t - knot_layout::kDistinctKnot);
        const double before = previous == joints.begin() ? parameterRange.first : *(previous - 1);
        const double after = next == joints.end() ? parameterRange.second : *next;
        const double step = 1e-6 * std::min(t - before, after - t);
        const SideShape left = shapeAt(*fitCurve, t - step);
        const SideShape right = shapeAt(*fitCurve, t + step);
        const SideShape start = shapeAt(*fitCurve, before);
        const SideShape end = shapeAt(*fitCurve, after);
        if (!left.valid || !right.valid || !start.valid || !end.valid) {
            kept.addDiscontinuity(t, kind);
            continue;
        }
        const double turn = angleBetween(left.tangent, right.tangent);
        const double piece = std::min((left.point - start.point).norm(), (end.point - right.point).norm());
        const double stray = turn * piece / 4.0 + (left.curvature - right.curvature).norm() * piece * piece / 8.0;
        if (turn > tolerances[1] || stray > tolerances[0])
            kept.addDiscontinuity(t, kind);
    }
    return kept;
}

void CurveRefit::samplePieces()
{
    pieceParameters.clear();
    pieceSamples.clear();
    if (joints.empty())
        return;
    std::vector<double> ends{parameterRange.first};
    ends.insert(ends.end(), joints.begin(), joints.end());
    ends.push_back(parameterRange.second);
    const auto add = [&](double t, bool atJoint) {
        Sample sample{{t, 0, 0}, {}, {}, !atJoint};
        foundation::Vector3D derivative;
        if (fitCurve->evaluate(t, sample.position, &derivative, 1, EvaluateCurveSide::EITHER)) {
            sample.tangent = derivative;
            pieceSamples.push_back(sample);
            pieceParameters.push_back(t);
        }
    };
    for (std::size_t k = 0; k + 1 < ends.size(); ++k) {
        if (k > 0)
            add(ends[k], true);
        add(0.5 * (ends[k] + ends[k + 1]), false);
    }
}

// The spans' own samples and the source's piece samples, each placed in the present knots.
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
    const std::vector<knot_layout::SpanSample> located = knot_layout::locate(knots, degree, pieceParameters);
    for (std::size_t i = 0; i < located.size(); ++i) {
        samples.push_back(pieceSamples[i]);
        samples.back().at = located[i];
    }
    return samples;
}

// A polyline turns only at its vertices, each by at most the angle tolerance where the source
// is smooth: its knots go where the source's turning (between its kept breaks) reaches every
// multiple of half that tolerance, so that the first fit already holds it with room to spare,
// and a source that would need more than the largest count is refused before any fit. Cutting
// spans where kinks stray instead creeps: each least-squares refit shifts the vertices beside a
// cut and pushes the next kink just over the tolerance.
bool CurveRefit::placeDegreeOneKnots()
{
    std::vector<double> parameters = pieceParameters;
    const auto [start, end] = parameterRange;
    for (int i = 0; i <= kTurningSamples; ++i)
        parameters.push_back(start + (end - start) * i / kTurningSamples);
    std::sort(parameters.begin(), parameters.end());
    const std::vector<double> breaks = knot_layout::distinct(knots);
    std::vector<double> turned; // the turning from the start up to each parameter
    double turning = 0.0;
    SideShape last;
    auto nextBreak = breaks.begin() + 1;
    for (const double t : parameters) {
        const SideShape here = shapeAt(*fitCurve, t);
        bool acrossBreak = false;
        while (nextBreak + 1 < breaks.end() && t > *nextBreak) {
            acrossBreak = true;
            ++nextBreak;
        }
        if (last.valid && here.valid && !acrossBreak)
            turning += angleBetween(last.tangent, here.tangent);
        turned.push_back(turning);
        last = here;
    }
    const double step = 0.5 * tolerances[1];
    const double needed = std::ceil(turning / step) + static_cast<double>(breaks.size());
    if (needed > kMaxControlPoints) {
        shortfall = "A degree-1 curve turns only at its knots, each kink within the G1 tolerance " +
                    std::to_string(tolerances[1]) + " rad: the source turns by " + std::to_string(turning) +
                    " rad, which needs about " + std::to_string(static_cast<long long>(needed)) +
                    " control points, above the largest count " + std::to_string(kMaxControlPoints) +
                    "; a degree of 2 or more is tangent-continuous at its knots";
        return false;
    }
    std::vector<double> added;
    std::size_t i = 1;
    for (double target = step; target < turning; target += step) {
        while (i + 1 < turned.size() && turned[i] < target)
            ++i;
        const double rise = turned[i] - turned[i - 1];
        const double t = rise > 0.0 ? parameters[i - 1] + (parameters[i] - parameters[i - 1]) * (target - turned[i - 1]) / rise
                                    : parameters[i];
        const auto near = std::lower_bound(breaks.begin(), breaks.end(), t);
        const bool onBreak = (near != breaks.end() && *near - t < knot_layout::kDistinctKnot) ||
                             (near != breaks.begin() && t - *(near - 1) < knot_layout::kDistinctKnot);
        if (!onBreak && (added.empty() || t - added.back() > knot_layout::kDistinctKnot))
            added.push_back(t);
    }
    const std::size_t middle = knots.size();
    knots.insert(knots.end(), added.begin(), added.end());
    std::inplace_merge(knots.begin(), knots.begin() + static_cast<long>(middle), knots.end());
    return true;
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
    // Solved about the samples' centre: far from the origin the offset would swamp the shape.
    const Eigen::RowVector3d centre = positions.colwise().mean();
    positions.rowwise() -= centre;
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
        controlPoints.emplace_back(Eigen::Vector3d((points.row(k) + centre).transpose()));
}

// Distance and tangent angle between source and fit at twice the fitting density and just inside
// the ends of every span; angles only inside spans, where the source's tangent is the one the
// span's fit must follow.
std::vector<CurveRefit::SpanError> CurveRefit::measureSpans()
{
    // The tangents of fit and source at the inside samples nearest each end of an interval.
    struct EndTangents {
        double parameter;
        Eigen::Vector3d fit = Eigen::Vector3d::Zero();
        Eigen::Vector3d source = Eigen::Vector3d::Zero();
    };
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
    constexpr double none = std::numeric_limits<double>::infinity();
    std::vector<EndTangents> firstInside(errors.size(), EndTangents{none});
    std::vector<EndTangents> lastInside(errors.size(), EndTangents{-none});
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
        if (inside && check.tangentDefined && sourceTangent.norm() > 0.0 && tangent.norm() > 0.0) {
            error.angle = std::max(error.angle, angleBetween(sourceTangent, tangent));
            if (parameter < firstInside[index].parameter)
                firstInside[index] = {parameter, tangent, sourceTangent};
            if (parameter > lastInside[index].parameter)
                lastInside[index] = {parameter, tangent, sourceTangent};
        }
        maxDeviation = std::max(maxDeviation, error.distance);
        maxAngle = std::max(maxAngle, error.angle);
    }
    // At a knot the fit may turn (degree 1, or a kept break): it must turn as the source does.
    for (std::size_t k = 1; k < errors.size(); ++k) {
        const EndTangents& left = lastInside[k - 1];
        const EndTangents& right = firstInside[k];
        if (!std::isfinite(left.parameter) || !std::isfinite(right.parameter))
            continue;
        const double kink = std::abs(angleBetween(left.fit, right.fit) - angleBetween(left.source, right.source));
        errors[k - 1].angle = std::max(errors[k - 1].angle, kink);
        errors[k].angle = std::max(errors[k].angle, kink);
        maxAngle = std::max(maxAngle, kink);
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
    // A span's tangent answers to the control points of its degree neighbours too: where a span
    // misses the angle, spans more than twice its length beside it are cut as well, or cutting it alone shrinks
    // it again and again while the neighbour that tilts it stays coarse.
    const std::vector<double> pieces = knot_layout::distinct(knots);
    const auto length = [&](std::size_t k) { return pieces[k + 1] - pieces[k]; };
    std::vector<int> wanted(errors.size(), 0);
    for (std::size_t k = 0; k < errors.size(); ++k) {
        if (withinTolerances(errors[k]))
            continue;
        wanted[k] = std::max({wanted[k], knot_layout::piecesFor(errors[k].distance, tolerances[0], degree + 1),
                              knot_layout::piecesFor(errors[k].angle, tolerances[1], degree)});
        if (errors[k].angle > tolerances[1]) {
            for (const std::size_t side : {k - 1, k + 1}) {
                if (side < errors.size() && length(side) > 2.0 * length(k))
                    wanted[side] = std::max(wanted[side], 2);
            }
        }
    }
    std::vector<std::pair<std::size_t, int>> cuts;
    int added = 0;
    for (std::size_t k = 0; k < errors.size(); ++k) {
        if (wanted[k] > 0) {
            cuts.emplace_back(k, wanted[k]);
            added += wanted[k] - 1;
        }
    }
    if (static_cast<int>(knots.size()) + added - degree - 1 > kMaxControlPoints)
        return false;
    return knot_layout::cut(knots, cuts, kShortestSplitShare * (parameterRange.second - parameterRange.first),
                            joints);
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
    if (degree == 1 && !placeDegreeOneKnots()) {
        // The figures of the refusal are those of the coarse fit, measured, not left at zero.
        computeControlPoints();
        measureSpans();
        return false;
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
            return TRIAL_REBUILD_TOLERANCE_MISSED;
        const auto controlPoints = refit.getControlPoints();
        if (controlPoints.empty() || refit.getKnotVector().empty())
            return TRIAL_REBUILD_EMPTY;
        return kTrialRebuildCountBase + static_cast<int>(controlPoints.size());
    } catch (const std::exception&) {
        return TRIAL_REBUILD_FAILED;
    }
}

int rebuildExistingCurve(std::shared_ptr<const Curve> curve, const std::array<double, 2>& tolerances, int degree)
{
    try {
        ExistingCurveEvaluator evaluator(std::move(curve));
        return rebuildCurve(evaluator, evaluator.getParameterRange(), tolerances, degree);
    } catch (const std::exception&) {
        return TRIAL_REBUILD_FAILED;
    }
}

} // namespace orn::geometry
