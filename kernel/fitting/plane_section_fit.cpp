#include "fitting/plane_section_fit.h"

#include "curves/bspline_curve.h"
#include "curves/spline_interpolation.h"
#include "surfaces/surface.h"
#include "surfaces/surface_projection.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace orn_internal {

namespace spline = orn::foundation::spline;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::BSplineCurve;
using orn::geometry::Curve;
using orn::geometry::ParameterDomain;
using orn::geometry::Surface;

namespace {

constexpr int kNewtonSteps = 30;
constexpr int kRefinementRounds = 40;
// Nodes beyond which refining stops: a loop as long as the model is wide needs some thousands at
// the least tolerance; more only follow a deviation that halving spans does not reduce.
constexpr std::size_t kMostNodes = std::size_t{1} << 16;
// Deviations are measured at these fractions of each span between two nodes.
constexpr double kProbes[] = {0.25, 0.5, 0.75};
constexpr double kProbeShare = 0.5;
// A node added inside a span stands at least this share of the span away from both its ends.
constexpr double kClearShare = 0.05;
// Units in the last place of the farthest coordinate below which no tolerance is met.
constexpr double kFloorUnits = 16.0;
// Points closer than this fraction of the mean spacing make the interpolation ring, whatever the
// tolerance: they are merged too.
constexpr double kCrowded = 0.01;

struct Section {
    const Surface& surface;
    Point3D origin;
    Vector3D normal;
    ParameterDomain domain;
    double tolerance;
    bool periodicU = false;
    bool periodicV = false;

    double distance(const Point3D& p) const { return normal.dot(Vector3D(p - origin)); }

    SectionPoint at(double u, double v) const
    {
        u = periodicU ? wrap(u, domain.uMin, domain.uMax) : std::clamp(u, domain.uMin, domain.uMax);
        v = periodicV ? wrap(v, domain.vMin, domain.vMax) : std::clamp(v, domain.vMin, domain.vMax);
        return {surface.evaluate(u, v), u, v};
    }

    static double wrap(double value, double low, double high)
    {
        const double period = high - low;
        return period > 0.0 ? low + std::fmod(std::fmod(value - low, period) + period, period) : value;
    }

    // The intersection point between two of its points, from the middle of their parameters
    // (taken the short way round a periodic direction): every span can be halved this way, where
    // the foot of a stray probe may land back on a node.
    SectionPoint between(const SectionPoint& a, const SectionPoint& b) const
    {
        const auto near = [](double x, double reference, bool periodic, double period) {
            return periodic && period > 0.0 ? x - period * std::round((x - reference) / period) : x;
        };
        const double bu = near(b.u, a.u, periodicU, domain.uLength());
        const double bv = near(b.v, a.v, periodicV, domain.vLength());
        return ontoIntersection(at(0.5 * (a.u + bu), 0.5 * (a.v + bv)));
    }

    // The intersection point nearest in space: Newton on the plane equation with the step that
    // moves the surface point least (across the section, square to it in the tangent plane),
    // which keeps the point where it was along the section. The shortest step in the parameters
    // instead depends on their scales: where the section runs nearly along one parameter line it
    // slides along that line round a fold of the plane's distance, never reaching the plane.
    SectionPoint ontoIntersection(const SectionPoint& start) const
    {
        SectionPoint p = start;
        for (int step = 0; step < kNewtonSteps; ++step) {
            const auto e = surface.evaluateDerivatives(p.u, p.v, 1);
            const double f = distance(e.point);
            const double gu = normal.dot(e.du);
            const double gv = normal.dot(e.dv);
            if (!e.valid || std::abs(f) <= 1e-3 * tolerance || !(gu * gu + gv * gv > 0.0))
                break;
            // The metric's inverse applied to the gradient, up to the determinant's factor.
            const double guu = e.du.dot(e.du), guv = e.du.dot(e.dv), gvv = e.dv.dot(e.dv);
            double wu = gvv * gu - guv * gv, wv = guu * gv - guv * gu;
            double along = gu * wu + gv * wv;
            if (!(along > 0.0) || !std::isfinite(along)) {
                wu = gu;
                wv = gv;
                along = gu * gu + gv * gv;
            }
            p = at(p.u - f * wu / along, p.v - f * wv / along);
        }
        return p;
    }

    // The surface point nearest to q near the start parameters.
    SectionPoint footPoint(const Point3D& q, const SectionPoint& start) const
    {
        const auto [u, v] = orn::geometry::refineClosestParameter(surface, q, {start.u, start.v});
        return at(u, v);
    }
};

// What rounding leaves of a deviation measured at a point as far out as this one: the share of
// the floor there that the probes are held to, so that a tolerance at the floor is still seen.
double roundingAt(const Point3D& point)
{
    return kProbeShare * kFloorUnits * std::numeric_limits<double>::epsilon() * point.asVector().cwiseAbs().maxCoeff();
}

// Drops every point within `gap` of the one kept before it.
std::vector<SectionPoint> merged(const std::vector<SectionPoint>& points, double gap)
{
    std::vector<SectionPoint> kept;
    for (const SectionPoint& p : points)
        if (kept.empty() || p.point.distanceTo(kept.back().point) > gap)
            kept.push_back(p);
    return kept;
}

double meanSpacing(const std::vector<SectionPoint>& points)
{
    double length = 0.0;
    for (std::size_t k = 1; k < points.size(); ++k)
        length += points[k].point.distanceTo(points[k - 1].point);
    return points.size() > 1 ? length / double(points.size() - 1) : 0.0;
}

} // namespace

double planeSectionToleranceFloor(const Surface& surface)
{
    const orn::foundation::BoundingBox box = surface.getBoundingBox();
    if (box.isEmpty())
        return 0.0;
    const double farthest =
        std::max(box.minPoint().asVector().cwiseAbs().maxCoeff(), box.maxPoint().asVector().cwiseAbs().maxCoeff());
    return kFloorUnits * std::numeric_limits<double>::epsilon() * farthest;
}

std::unique_ptr<Curve> fitPlaneSection(const Surface& surface, const Point3D& origin, const Vector3D& normal,
                                       std::vector<SectionPoint> chain, double tolerance)
{
    const Section section{surface,   origin, normal, surface.getParameterDomain(), tolerance, surface.isPeriodicU(),
                          surface.isPeriodicV()};
    const bool closed = chain.size() > 2 && chain.front().point.distanceTo(chain.back().point) == 0.0;
    if (closed)
        chain.pop_back();
    for (SectionPoint& p : chain)
        p = section.ontoIntersection(p);
    const double gap = std::max(tolerance, kCrowded * meanSpacing(chain));
    std::vector<SectionPoint> points = merged(chain, gap);
    if (closed) {
        while (points.size() > 1 && points.back().point.distanceTo(points.front().point) <= gap)
            points.pop_back();
        points.push_back(points.front());
    }
    if (points.size() < 2 || (closed && points.size() < 4))
        throw std::invalid_argument("The curve collapses to a point");

    double strays = 0.0; // the largest deviation probed in the last round
    for (int round = 0; round < kRefinementRounds; ++round) {
        std::vector<Point3D> nodes;
        for (const SectionPoint& p : points)
            nodes.push_back(p.point);
        const int degree = std::min(3, static_cast<int>(nodes.size()) - 1);
        const std::vector<double> parameters =
            spline::interpolationParameters(nodes, spline::Parameterization::ChordLength);
        auto curve = std::make_unique<BSplineCurve>(
            BSplineCurve::interpolatePoints(nodes, degree, spline::Parameterization::ChordLength));
        // Between each two nodes: the worst probe, and the intersection point beside it.
        std::vector<SectionPoint> refined{points.front()};
        bool within = true;
        strays = 0.0;
        for (std::size_t k = 0; k + 1 < points.size(); ++k) {
            double worst = 0.0;
            SectionPoint nearest = points[k];
            for (double fraction : kProbes) {
                const Point3D q = curve->evaluate(parameters[k] + fraction * (parameters[k + 1] - parameters[k]));
                const SectionPoint foot = section.footPoint(q, points[k]);
                const double deviation = std::max(std::abs(section.distance(q)), q.distanceTo(foot.point));
                if (deviation > worst) {
                    worst = deviation;
                    nearest = foot;
                }
            }
            // Probes see the curve at a few places only: held to half the tolerance there, it
            // keeps within the whole of it between them. A deviation within rounding is none:
            // nodes added for it would only double without end.
            if (worst > std::max(kProbeShare * tolerance, roundingAt(nearest.point))) {
                within = false;
                strays = std::max(strays, worst);
                SectionPoint added = section.between(points[k], points[k + 1]);
                // Where the section bends tightly the nodes must come closer than the tolerance:
                // a new node only has to stand clear of the two beside it, relative to their gap.
                const double clear = kClearShare * points[k].point.distanceTo(points[k + 1].point);
                const auto apart = [&](const SectionPoint& p) {
                    return p.point.distanceTo(points[k].point) > clear &&
                           p.point.distanceTo(points[k + 1].point) > clear;
                };
                if (!apart(added))
                    added = section.ontoIntersection(nearest);
                if (apart(added))
                    refined.push_back(added);
            }
            refined.push_back(points[k + 1]);
        }
        if (within)
            return curve;
        if (refined.size() == points.size())
            break; // nowhere could a point be added
        if (refined.size() > kMostNodes)
            break;
        points = std::move(refined);
    }
    std::ostringstream reason;
    reason << "The section curve cannot be held within the tolerance " << tolerance << ": with " << points.size()
           << " nodes it still strays " << strays << " from the section between them";
    throw std::runtime_error(reason.str());
}

} // namespace orn_internal
