#include "construction/closed_section_alignment.h"

#include "curves/circle_curve.h"
#include "foundation/golden_section.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <limits>

namespace orn::geometry {

namespace spline = foundation::spline;

namespace {

// Samples along a loop: enough that the nearest sample lies in the valley of the nearest point
// for loops of ordinary waviness, which the golden sections then settle; and for the way a loop
// turns, which only its sign is read from.
constexpr int kLoopSamples = 256;
constexpr int kAreaSamples = 64;
constexpr int kNearestRefinements = 80;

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

// The parameter of the loop's point nearest to target: the nearest sample, settled by golden
// sections between its neighbours (on both sides of the seam when it is an end).
double nearestParameter(const spline::HCurve& c, const Eigen::Vector3d& target)
{
    const auto distance = [&](double t) { return (spline::hcurvePoint(c, t) - target).squaredNorm(); };
    int best = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (int k = 0; k <= kLoopSamples; ++k) {
        const double d = distance(loopParameter(c, k));
        if (d < nearest) {
            nearest = d;
            best = k;
        }
    }
    std::pair<double, double> result{loopParameter(c, best), nearest};
    const auto settle = [&](int from, int to) {
        const auto found = foundation::goldenSectionMinimum(distance, loopParameter(c, from), loopParameter(c, to),
                                                            kNearestRefinements);
        if (found.second < result.second) {
            result = found;
        }
    };
    if (best > 0) {
        settle(best - 1, std::min(best + 1, kLoopSamples));
    }
    if (best < kLoopSamples) {
        settle(std::max(best - 1, 0), best + 1);
    }
    if (best == 0 || best == kLoopSamples) {
        settle(0, 1);
        settle(kLoopSamples - 1, kLoopSamples);
    }
    return result.first;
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
    const foundation::ToleranceContext tolerance;
    Eigen::Vector3d before = areaVector(forms.front(), centroids.front());
    for (std::size_t k = 1; k < forms.size(); ++k) {
        if (!curves[k - 1]->isClosed(tolerance) || !curves[k]->isClosed(tolerance)) {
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
