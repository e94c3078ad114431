#include "curves/curve_intersection.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace orn::geometry::CurveUtils {

using foundation::Point3D;

namespace {

// Analytic curves start from this many equal chords, splines from each knot span in kSpanPieces
// (a span is one polynomial piece and cannot hide a whole wave in a quarter of it).
constexpr int kAnalyticPieces = 100;
constexpr int kSpanPieces = 4;
// A chord is halved while the curve's tangent turns by more than this along it (radians).
constexpr double kMaxTurn = 0.25;
constexpr int kMaxHalvings = 16;

// A curve cut into chords at parameters that follow its turning, with each chord's midpoint
// deviation as a measure of how far the curve may stray from it.
struct Polyline {
    std::vector<double> parameters;
    std::vector<Eigen::Vector3d> points;
    std::vector<double> sag;
    double span(std::size_t i) const { return parameters[i + 1] - parameters[i]; }
    std::size_t chords() const { return sag.size(); }
};

std::vector<double> startingParameters(const Curve& curve)
{
    const ParameterInterval interval = curve.getParameterInterval();
    const auto* spline = dynamic_cast<const SplineCurve*>(&curve);
    std::vector<double> breaks{interval.start};
    if (spline != nullptr)
        for (double knot : spline->getKnotVector())
            if (knot > breaks.back() && knot < interval.end)
                breaks.push_back(knot);
    breaks.push_back(interval.end);
    const int pieces = spline != nullptr ? kSpanPieces : kAnalyticPieces;
    std::vector<double> parameters;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k)
        for (int i = 0; i < pieces; ++i)
            parameters.push_back(breaks[k] + (breaks[k + 1] - breaks[k]) * i / pieces);
    parameters.push_back(interval.end);
    return parameters;
}

double turning(const Eigen::Vector3d& a, const Eigen::Vector3d& b)
{
    const double na = a.norm();
    const double nb = b.norm();
    if (!(na > 0.0) || !(nb > 0.0))
        return 0.0;
    return std::acos(std::clamp(a.dot(b) / (na * nb), -1.0, 1.0));
}

Eigen::Vector3d tangentAt(const Curve& curve, double t)
{
    const CurveEvaluation e = curve.evaluateDerivatives(t, 1);
    return e.valid ? e.derivatives[0].asVector() : Eigen::Vector3d::Zero();
}

// The piece [t0, t1] halved until the tangent turns by at most kMaxTurn along each part.
void followTurning(const Curve& curve, double t0, double t1, const Eigen::Vector3d& tangent0,
                   const Eigen::Vector3d& tangent1, int depth, std::vector<double>& out)
{
    const double tm = 0.5 * (t0 + t1);
    const Eigen::Vector3d tangentM = tangentAt(curve, tm);
    if (depth < kMaxHalvings && turning(tangent0, tangentM) + turning(tangentM, tangent1) > kMaxTurn) {
        followTurning(curve, t0, tm, tangent0, tangentM, depth + 1, out);
        followTurning(curve, tm, t1, tangentM, tangent1, depth + 1, out);
        return;
    }
    out.push_back(t1);
}

Polyline chords(const Curve& curve)
{
    const std::vector<double> starts = startingParameters(curve);
    Polyline line;
    line.parameters.push_back(starts.front());
    Eigen::Vector3d tangent = tangentAt(curve, starts.front());
    for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
        const Eigen::Vector3d next = tangentAt(curve, starts[k + 1]);
        followTurning(curve, starts[k], starts[k + 1], tangent, next, 0, line.parameters);
        tangent = next;
    }
    for (double t : line.parameters)
        line.points.push_back(curve.evaluate(t).asVector());
    for (std::size_t i = 0; i + 1 < line.parameters.size(); ++i) {
        const Eigen::Vector3d middle = curve.evaluate(line.parameters[i] + 0.5 * line.span(i)).asVector();
        const Eigen::Vector3d chordMiddle = 0.5 * (line.points[i] + line.points[i + 1]);
        line.sag.push_back(2.0 * (middle - chordMiddle).norm());
    }
    return line;
}

struct SegmentContact {
    double distance;
    double s; // fraction along the first segment
    double u; // fraction along the second segment
};

SegmentContact closestOnSegments(const Eigen::Vector3d& p0, const Eigen::Vector3d& p1, const Eigen::Vector3d& q0,
                                 const Eigen::Vector3d& q1)
{
    const Eigen::Vector3d d1 = p1 - p0;
    const Eigen::Vector3d d2 = q1 - q0;
    const Eigen::Vector3d r = p0 - q0;
    const double a = d1.squaredNorm();
    const double e = d2.squaredNorm();
    const double f = d2.dot(r);
    double s = 0.0;
    double u = 0.0;
    if (a <= 0.0 && e <= 0.0) {
        return {r.norm(), 0.0, 0.0};
    }
    if (a <= 0.0) {
        u = std::clamp(f / e, 0.0, 1.0);
    } else {
        const double c = d1.dot(r);
        if (e <= 0.0) {
            s = std::clamp(-c / a, 0.0, 1.0);
        } else {
            const double b = d1.dot(d2);
            const double denominator = a * e - b * b;
            s = denominator > 0.0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
            u = (b * s + f) / e;
            if (u < 0.0) {
                u = 0.0;
                s = std::clamp(-c / a, 0.0, 1.0);
            } else if (u > 1.0) {
                u = 1.0;
                s = std::clamp((b - c) / a, 0.0, 1.0);
            }
        }
    }
    return {((p0 + s * d1) - (q0 + u * d2)).norm(), s, u};
}

struct ClosestPair {
    double s;
    double t;
    double distance;
};

// Newton's method on the gradient of |C1(s) - C2(t)|², kept inside both intervals; the best pair
// met on the way is returned.
ClosestPair refineClosestPair(const Curve& first, const Curve& second, double s, double t)
{
    const ParameterInterval i1 = first.getParameterInterval();
    const ParameterInterval i2 = second.getParameterInterval();
    ClosestPair best{s, t, first.evaluate(s).distanceTo(second.evaluate(t))};
    for (int iteration = 0; iteration < 50 && best.distance > 0.0; ++iteration) {
        const CurveEvaluation e1 = first.evaluateDerivatives(s, 2);
        const CurveEvaluation e2 = second.evaluateDerivatives(t, 2);
        if (!e1.valid || !e2.valid) {
            break;
        }
        const Eigen::Vector3d d = e1.point - e2.point;
        const Eigen::Vector3d& a1 = e1.derivatives[0].asVector();
        const Eigen::Vector3d& a2 = e1.derivatives[1].asVector();
        const Eigen::Vector3d& b1 = e2.derivatives[0].asVector();
        const Eigen::Vector3d& b2 = e2.derivatives[1].asVector();
        Eigen::Matrix2d hessian;
        hessian << a1.dot(a1) + d.dot(a2), -a1.dot(b1), -a1.dot(b1), b1.dot(b1) - d.dot(b2);
        const Eigen::Vector2d gradient(d.dot(a1), -d.dot(b1));
        const double scale = hessian.cwiseAbs().maxCoeff();
        Eigen::Vector2d step = hessian.fullPivLu().solve(-gradient);
        if (!step.allFinite() || std::abs(hessian.determinant()) <= 1e-14 * scale * scale) {
            // Tangent contact: fall back to projecting each point onto the other curve.
            step = Eigen::Vector2d(a1.squaredNorm() > 0.0 ? -d.dot(a1) / a1.squaredNorm() : 0.0,
                                   b1.squaredNorm() > 0.0 ? d.dot(b1) / b1.squaredNorm() : 0.0);
        }
        const double nextS = std::clamp(s + step.x(), i1.start, i1.end);
        const double nextT = std::clamp(t + step.y(), i2.start, i2.end);
        const bool converged = std::abs(nextS - s) < 1e-15 * std::max(1.0, i1.length()) &&
                               std::abs(nextT - t) < 1e-15 * std::max(1.0, i2.length());
        s = nextS;
        t = nextT;
        const double distance = first.evaluate(s).distanceTo(second.evaluate(t));
        if (distance < best.distance) {
            best = {s, t, distance};
        }
        if (converged) {
            break;
        }
    }
    return best;
}

bool candidate(const Polyline& a, std::size_t i, const Polyline& b, std::size_t j, double tolerance,
               SegmentContact& contact)
{
    const double reach = tolerance + a.sag[i] + b.sag[j];
    for (int axis = 0; axis < 3; ++axis) {
        const double aLow = std::min(a.points[i][axis], a.points[i + 1][axis]);
        const double aHigh = std::max(a.points[i][axis], a.points[i + 1][axis]);
        const double bLow = std::min(b.points[j][axis], b.points[j + 1][axis]);
        const double bHigh = std::max(b.points[j][axis], b.points[j + 1][axis]);
        if (aLow > bHigh + reach || bLow > aHigh + reach)
            return false;
    }
    contact = closestOnSegments(a.points[i], a.points[i + 1], b.points[j], b.points[j + 1]);
    return contact.distance <= reach;
}

} // namespace

CurveIntersection closestPairNear(const Curve& first, const Curve& second, double s, double t)
{
    const ClosestPair pair = refineClosestPair(first, second, s, t);
    return {pair.s, pair.t, first.evaluate(pair.s).midpoint(second.evaluate(pair.t)), pair.distance};
}

std::vector<CurveIntersection> findIntersections(const Curve& first, const Curve& second, double tolerance)
{
    std::vector<CurveIntersection> found;
    if (!(tolerance > 0.0)) {
        return found;
    }
    const Polyline a = chords(first);
    const Polyline b = chords(second);
    const double sameFirst = 1e-7 * first.getParameterInterval().length();
    const double sameSecond = 1e-7 * second.getParameterInterval().length();
    for (std::size_t i = 0; i < a.chords(); ++i) {
        for (std::size_t j = 0; j < b.chords(); ++j) {
            SegmentContact contact{};
            if (!candidate(a, i, b, j, tolerance, contact)) {
                continue;
            }
            const ClosestPair pair = refineClosestPair(first, second, a.parameters[i] + contact.s * a.span(i),
                                                       b.parameters[j] + contact.u * b.span(j));
            if (pair.distance >= tolerance) {
                continue;
            }
            const auto same = [&](const CurveIntersection& known) {
                return std::abs(known.parameter1 - pair.s) <= sameFirst &&
                       std::abs(known.parameter2 - pair.t) <= sameSecond;
            };
            if (std::none_of(found.begin(), found.end(), same)) {
                const Point3D p1 = first.evaluate(pair.s);
                const Point3D p2 = second.evaluate(pair.t);
                found.push_back({pair.s, pair.t, p1.midpoint(p2), pair.distance});
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](const CurveIntersection& x, const CurveIntersection& y) { return x.parameter1 < y.parameter1; });
    return found;
}

std::vector<std::pair<double, double>> findSelfIntersections(const Curve& curve, double tolerance)
{
    std::vector<std::pair<double, double>> found;
    if (!(tolerance > 0.0)) {
        return found;
    }
    const Polyline line = chords(curve);
    const std::size_t n = line.chords();
    const double start = line.parameters.front();
    const double end = line.parameters.back();
    const double same = 1e-7 * (end - start);
    const bool closed = (line.points.front() - line.points.back()).norm() < tolerance;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 2; j < n; ++j) {
            if (closed && i == 0 && j == n - 1) {
                continue; // neighbours across the joint of a closed curve
            }
            SegmentContact contact{};
            if (!candidate(line, i, line, j, tolerance, contact)) {
                continue;
            }
            ClosestPair pair = refineClosestPair(curve, curve, line.parameters[i] + contact.s * line.span(i),
                                                 line.parameters[j] + contact.u * line.span(j));
            if (pair.s > pair.t) {
                std::swap(pair.s, pair.t);
            }
            // Within one chord's reach of each other, or of the joint, the two points are one
            // stretch of the curve.
            const double reach = std::max(line.span(i), line.span(j));
            const bool sameStretch = pair.t - pair.s <= reach;
            const bool acrossJoint = closed && pair.s - start <= reach && end - pair.t <= reach;
            if (pair.distance >= tolerance || sameStretch || acrossJoint) {
                continue;
            }
            const auto known = [&](const std::pair<double, double>& seen) {
                return std::abs(seen.first - pair.s) <= same && std::abs(seen.second - pair.t) <= same;
            };
            if (std::none_of(found.begin(), found.end(), known)) {
                found.emplace_back(pair.s, pair.t);
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace orn::geometry::CurveUtils
