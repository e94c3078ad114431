#include "construction/closed_section_alignment.h"

#include "curves/circle_curve.h"
#include "foundation/closest_parameter.h"
#include "foundation/model_size.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

// Samples along a loop: enough that the nearest sample lies in the valley of the nearest point
// for loops of ordinary waviness, which Newton's method then settles; and for the way a loop
// turns, which only its sign is read from.
constexpr int kLoopSamples = 256;
constexpr int kAreaSamples = 64;

double domainStart(const spline::HCurve& c) { return c.knots[c.degree]; }
double domainEnd(const spline::HCurve& c) { return c.knots[c.knots.size() - c.degree - 1]; }

double loopParameter(const spline::HCurve& c, int k, int samples = kLoopSamples)
{
    return domainStart(c) + (domainEnd(c) - domainStart(c)) * k / samples;
}

// Twice the vector area the loop encloses about its centroid: its normal is the way it turns.
Eigen::Vector3d areaVector(const spline::HCurve& c, const Eigen::Vector3d& centroid)
{
    Eigen::Vector3d area = Eigen::Vector3d::Zero();
    Eigen::Vector3d previous = spline::hcurvePoint(c, loopParameter(c, 0, kAreaSamples)) - centroid;
    for (int k = 1; k <= kAreaSamples; ++k) {
        const Eigen::Vector3d next = spline::hcurvePoint(c, loopParameter(c, k, kAreaSamples)) - centroid;
        area += previous.cross(next);
        previous = next;
    }
    return area;
}

// The parameter of the loop's point nearest to target: the nearest sample, polished by Newton's
// method on the distance's derivative (C - q)·C' = 0, which settles it to the rounding of the
// coordinates. Golden sections on the distance alone would fix it only to the square root of that
// rounding where the nearest distance is not zero, enough to turn a section by noise.
double nearestParameter(const spline::HCurve& c, const Eigen::Vector3d& target)
{
    std::vector<foundation::Point3D> points;
    std::vector<double> weights;
    spline::fromHomogeneous(c.points, points, weights);
    const spline::CurveView view{c.degree, c.knots, points, weights};
    const auto distance = [&](double t) { return (spline::curvePoint(view, t) - target).norm(); };
    const auto residual = [&](double t) -> std::optional<foundation::ClosestPointResidual> {
        Eigen::Vector3d d[3];
        spline::curveDerivatives(view, t, 2, d);
        const Eigen::Vector3d offset = d[0] - target;
        return foundation::ClosestPointResidual{offset.dot(d[1]), d[1].squaredNorm() + offset.dot(d[2])};
    };
    return foundation::closestParameterOnInterval(domainStart(c), domainEnd(c), kLoopSamples + 1, true, distance,
                                                  residual);
}

// The circle's form turned about its axis through its centre so that it starts at `start`.
void turnCircle(spline::HCurve& c, const CircleCurve& circle, const Eigen::Vector3d& start)
{
    const Eigen::Vector3d centre = circle.getCenter().asVector();
    const Eigen::Vector3d normal = circle.getNormal().asVector().normalized();
    const Eigen::Vector3d from = spline::hcurvePoint(c, domainStart(c)) - centre;
    const Eigen::Vector3d to = start - centre;
    const double angle = std::atan2(normal.dot(from.cross(to)), from.dot(to));
    const Eigen::Matrix3d turn = Eigen::AngleAxisd(angle, normal).toRotationMatrix();
    for (spline::HPoint& h : c.points) {
        h.head<3>() = turn * (h.head<3>() - centre * h.w()) + centre * h.w();
    }
}

// The loop started at t: the piece from t to the end, then the piece from the start to t moved
// on by the domain's length, their shared point's weights made equal.
spline::HCurve restartLoop(const spline::HCurve& c, double t)
{
    spline::HCurve before;
    spline::HCurve after;
    spline::splitCurve(c, t, before, after);
    const int p = c.degree;
    const double length = domainEnd(c) - domainStart(c);
    const double scale = after.points.back().w() / before.points.front().w();
    spline::HCurve joined;
    joined.degree = p;
    joined.knots.assign(after.knots.begin(), after.knots.end() - 1);
    for (std::size_t k = p + 1; k < before.knots.size(); ++k) {
        joined.knots.push_back(before.knots[k] + length);
    }
    joined.points = after.points;
    for (std::size_t k = 1; k < before.points.size(); ++k) {
        joined.points.push_back(scale * before.points[k]);
    }
    return joined;
}

// Whether the section's ends meet, to a share of its own size: a fixed gap would make every section
// smaller than it a loop.
bool isLoop(const Curve& section)
{
    constexpr double kGapShare = 1e-4;
    const ParameterInterval interval = section.getParameterInterval();
    const double gap = section.evaluate(interval.start).distanceTo(section.evaluate(interval.end));
    return gap <= kGapShare * foundation::largestExtent(section.getBoundingBox());
}

void startNear(spline::HCurve& c, const Curve& curve, const Eigen::Vector3d& target)
{
    const double t = nearestParameter(c, target);
    const double length = domainEnd(c) - domainStart(c);
    const double resolution = spline::kKnotEpsilon * std::max(1.0, length);
    if (t - domainStart(c) <= resolution || domainEnd(c) - t <= resolution) {
        return; // it starts there already
    }
    if (const auto* circle = dynamic_cast<const CircleCurve*>(&curve)) {
        turnCircle(c, *circle, spline::hcurvePoint(c, t));
    } else {
        c = restartLoop(c, t);
    }
}

} // namespace

void alignClosedSections(std::vector<spline::HCurve>& forms, const std::vector<const Curve*>& curves,
                         const std::vector<Eigen::Vector3d>& centroids)
{
    Eigen::Vector3d before = areaVector(forms.front(), centroids.front());
    for (std::size_t k = 1; k < forms.size(); ++k) {
        if (!isLoop(*curves[k - 1]) || !isLoop(*curves[k])) {
            before = areaVector(forms[k], centroids[k]);
            continue;
        }
        const Eigen::Vector3d turning = areaVector(forms[k], centroids[k]);
        if (turning.dot(before) < 0.0) {
            forms[k] = spline::reverseCurve(forms[k]);
        }
        before = turning.dot(before) < 0.0 ? Eigen::Vector3d(-turning) : turning;
        const Eigen::Vector3d start =
            spline::hcurvePoint(forms[k - 1], domainStart(forms[k - 1])) - centroids[k - 1] + centroids[k];
        startNear(forms[k], *curves[k], start);
    }
}

} // namespace orn::geometry
