#include "curves/curve_intersection.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace orn::geometry::CurveUtils {

using foundation::Point3D;

namespace {

constexpr int kSegments = 100;

// A curve cut into chords at equal parameter steps, with each chord's midpoint deviation as a
// measure of how far the curve may stray from it.
struct Polyline {
    double start;
    double step;
    std::vector<Eigen::Vector3d> points;
    std::vector<double> sag;
};

Polyline chords(const Curve& curve)
{
    const ParameterInterval interval = curve.getParameterInterval();
    Polyline line{interval.start, interval.length() / kSegments, {}, {}};
    for (int i = 0; i <= kSegments; ++i) {
        line.points.push_back(curve.evaluate(line.start + i * line.step).asVector());
    }
    for (int i = 0; i < kSegments; ++i) {
        const Eigen::Vector3d middle = curve.evaluate(line.start + (i + 0.5) * line.step).asVector();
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

bool candidate(const Polyline& a, int i, const Polyline& b, int j, double tolerance, SegmentContact& contact)
{
    contact = closestOnSegments(a.points[i], a.points[i + 1], b.points[j], b.points[j + 1]);
    return contact.distance <= tolerance + a.sag[i] + b.sag[j];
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
    for (int i = 0; i < kSegments; ++i) {
        for (int j = 0; j < kSegments; ++j) {
            SegmentContact contact{};
            if (!candidate(a, i, b, j, tolerance, contact)) {
                continue;
            }
            const ClosestPair pair = refineClosestPair(first, second, a.start + (i + contact.s) * a.step,
                                                       b.start + (j + contact.u) * b.step);
            if (pair.distance >= tolerance) {
                continue;
            }
            const auto same = [&](const CurveIntersection& known) {
                return std::abs(known.parameter1 - pair.s) <= 1e-7 * kSegments * a.step &&
                       std::abs(known.parameter2 - pair.t) <= 1e-7 * kSegments * b.step;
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
    const double end = line.start + kSegments * line.step;
    const bool closed = (line.points.front() - line.points.back()).norm() < tolerance;
    for (int i = 0; i < kSegments; ++i) {
        for (int j = i + 2; j < kSegments; ++j) {
            if (closed && i == 0 && j == kSegments - 1) {
                continue; // neighbours across the joint of a closed curve
            }
            SegmentContact contact{};
            if (!candidate(line, i, line, j, tolerance, contact)) {
                continue;
            }
            ClosestPair pair = refineClosestPair(curve, curve, line.start + (i + contact.s) * line.step,
                                                 line.start + (j + contact.u) * line.step);
            if (pair.s > pair.t) {
                std::swap(pair.s, pair.t);
            }
            const bool sameStretch = pair.t - pair.s <= line.step;
            const bool acrossJoint = closed && pair.s - line.start <= line.step && end - pair.t <= line.step;
            if (pair.distance >= tolerance || sameStretch || acrossJoint) {
                continue;
            }
            const auto same = [&](const std::pair<double, double>& known) {
                return std::abs(known.first - pair.s) <= 1e-7 * kSegments * line.step &&
                       std::abs(known.second - pair.t) <= 1e-7 * kSegments * line.step;
            };
            if (std::none_of(found.begin(), found.end(), same)) {
                found.emplace_back(pair.s, pair.t);
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace orn::geometry::CurveUtils
