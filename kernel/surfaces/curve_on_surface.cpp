/*
 * Carries a curve of a surface's (u, v) plane into space: the domain curve turns t into (u, v),
 * and the surface turns that into a point. Evaluation, closedness, bounding box and tessellation
 * work on this composition, while trim, split and reverse change the domain curve alone and hand
 * back a curve on the same shared surface. Nearest point and arc length first cut the range at the
 * knots of a spline domain curve. The bounding box is computed on first request and kept until an
 * in-place transform clears it.
 */
#include "surfaces/curve_on_surface.h"

#include "curves/analytic_curves_2d.h"
#include "curves/bspline_curve_2d.h"
#include "foundation/centred_span.h"
#include "foundation/golden_section.h"
#include "surfaces/parameter_keeping_image.h"
#include "surfaces/surface.h"

#include <algorithm>
#include <array>
#include <limits>
#include <vector>

namespace orn::geometry {

namespace {

constexpr const char* kHolder = "A curve on a surface";

// t0, the distinct knots of a spline domain curve strictly between, and t1: the curve is smooth
// between consecutive breaks, where the domain curve is.
std::vector<double> spanBreaks(const ParametricCurve2D& domain, double t0, double t1)
{
    // Comparing with the last break keeps the list increasing: given knots in non-decreasing
    // order, a repeated knot is taken once and the ends are not doubled. Knots 0, 0, 0, 0.5, 1, 1,
    // 1 over [0, 1] give 0, 0.5, 1. A domain curve of another kind gives just t0 and t1.
    std::vector<double> breaks{t0};
    if (const auto* spline = dynamic_cast<const BSplineCurve2D*>(&domain)) {
        for (const double knot : spline->getKnotVector()) {
            if (knot > breaks.back() && knot < t1) {
                breaks.push_back(knot);
            }
        }
    }
    breaks.push_back(t1);
    return breaks;
}

} // namespace

using foundation::BoundingBox;
using foundation::Point2D;
using foundation::Point3D;
using foundation::ToleranceContext;
using foundation::Transform3D;
using foundation::Vector3D;
using ParametricCurve2DUtils::fractionOf;

CurveOnSurface::CurveOnSurface(std::shared_ptr<ParametricCurve2D> domain, int id, std::shared_ptr<Surface> base)
    : domainCurve(std::move(domain)), surfaceId(id), surface(std::move(base))
{
}

std::unique_ptr<CurveOnSurface> CurveOnSurface::createFromIsoCurve(char direction, double isoValue, double rangeStart,
                                                                   double rangeEnd, int surfaceId,
                                                                   std::shared_ptr<Surface> surface)
{
    return std::make_unique<CurveOnSurface>(std::make_shared<IsoCurve2D>(direction, isoValue, rangeStart, rangeEnd),
                                            surfaceId, std::move(surface));
}

// The result starts without a cached box, so nothing stale is carried over from this curve.
std::unique_ptr<CurveOnSurface> CurveOnSurface::onDomain(std::unique_ptr<ParametricCurve2D> domain) const
{
    return std::make_unique<CurveOnSurface>(std::shared_ptr<ParametricCurve2D>(std::move(domain)), surfaceId, surface);
}

std::string CurveOnSurface::getTypeIdentifier() const
{
    return "CurveOnSurface_" + (domainCurve ? domainCurve->getTypeIdentifier() : std::string("Invalid"));
}

std::unique_ptr<Curve> CurveOnSurface::clone() const
{
    // A missing domain curve is passed on as null: the copy is then invalid too, but keeps the
    // surface and its handle.
    return onDomain(domainCurve ? domainCurve->clone() : nullptr);
}

bool CurveOnSurface::isValid() const
{
    // Other methods rely on this test before they follow either pointer, so both null checks must
    // stay part of it.
    return domainCurve && domainCurve->isValid() && surfaceId >= 0 && ensureSurfaceCache();
}

ParameterInterval CurveOnSurface::getParameterInterval() const
{
    // Without a domain curve the unit interval stands in, so callers still get a finite range.
    if (!domainCurve) {
        return {0.0, 1.0};
    }
    const ParameterInterval2D interval = domainCurve->getParameterInterval();
    return {interval.start, interval.end};
}

bool CurveOnSurface::isClosed(const ToleranceContext& tol) const
{
    if (!isValid()) {
        return false;
    }
    const ParameterInterval interval = getParameterInterval();
    // The ends are compared in space, not in the parameter plane: a full turn around a cylinder
    // runs from u = 0 to u = 2π, two different uv points, and still counts as closed.
    return evaluate(interval.start).isEqual(evaluate(interval.end), tol);
}

bool CurveOnSurface::isPeriodic() const { return domainCurve && domainCurve->isPeriodic(); }

Point3D CurveOnSurface::evaluate(double t) const
{
    if (!isValid()) {
        return Point3D::origin();
    }
    const Point2D uv = domainCurve->evaluate(t);
    return surface->evaluate(uv.x(), uv.y());
}

CurveEvaluation CurveOnSurface::evaluateDerivatives(double t, int order) const
{
    if (!isValid() || order < 0 || order > 2) {
        return {};
    }
    const std::vector<UVVector> d = domainCurve->evaluateAll(t, order);
    // d[0] is the uv point and d[k] its k-th derivative, so order + 1 entries are needed; a
    // shorter answer gives an invalid record instead of a read past the end.
    if (d.size() < static_cast<std::size_t>(order) + 1) {
        return {};
    }
    const SurfaceEvaluation s = surface->evaluateDerivatives(d[0].x(), d[0].y(), order);
    if (!s.valid) {
        return {};
    }
    CurveEvaluation result;
    result.point = s.point;
    result.valid = true;
    if (order >= 1) {
        const double du = d[1].x();
        const double dv = d[1].y();
        result.derivatives[0] = s.du * du + s.dv * dv;
        if (order >= 2) {
            // With u' = 2 and v' = 3 the first three terms are 4·duu + 12·duv + 9·dvv, the mixed
            // one counted twice because duv = dvu. The last two carry the domain curve's own
            // second derivative, and remain even where the surface is flat.
            result.derivatives[1] = s.duu * (du * du) + s.duv * (2.0 * du * dv) + s.dvv * (dv * dv) +
                                    s.du * d[2].x() + s.dv * d[2].y();
        }
    }
    return result;
}

// Samples alone cut the box short where the curve bulges between them: every coordinate's
// extreme among the samples is refined to the curve's own extreme (golden sections between its
// neighbours), and the box holds those points too.
void CurveOnSurface::computeBoundingBox() const
{
    cachedBoundingBox = BoundingBox();
    if (isValid()) {
        constexpr int kSamples = 257;
        constexpr int kRefinements = 80;
        const ParameterInterval interval = getParameterInterval();
        std::vector<double> t(kSamples);
        std::vector<Point3D> p(kSamples);
        for (int k = 0; k < kSamples; ++k) {
            // 257 samples make 256 equal steps, so both ends are sampled and k = 128 falls in the
            // middle.
            t[k] = interval.start + interval.length() * k / (kSamples - 1);
            p[k] = evaluate(t[k]);
            cachedBoundingBox.addPoint(p[k]);
        }
        for (int axis = 0; axis < 3; ++axis) {
            // Sign 1 seeks the largest coordinate and −1 the smallest, so one search for maxima
            // serves both sides of the box.
            for (double sign : {1.0, -1.0}) {
                for (int k = 0; k < kSamples; ++k) {
                    const double here = sign * p[k][axis];
                    // Only a strictly larger neighbour rules a sample out: of 1, 3, 2 the 3 stays.
                    // Equal neighbours all stay, so along a constant coordinate each sample is
                    // refined. An end sample has just one neighbour to beat.
                    if ((k > 0 && sign * p[k - 1][axis] > here) || (k + 1 < kSamples && sign * p[k + 1][axis] > here))
                        continue; // not a local maximum of the samples
                    // The search minimises, hence the negated coordinate. Its bracket reaches one
                    // sample to either side, cut off at the ends of the range. Each local maximum
                    // is refined, not just the highest sample, since a lower sample may stand
                    // beside the higher peak.
                    const double extreme = foundation::goldenSectionMinimum(
                                               [&](double at) { return -sign * evaluate(at)[axis]; },
                                               t[std::max(k - 1, 0)], t[std::min(k + 1, kSamples - 1)], kRefinements)
                                               .first;
                    cachedBoundingBox.addPoint(evaluate(extreme));
                }
            }
        }
    }
    // Set for an invalid curve as well, whose box stays as default-constructed.
    cacheValid = true;
}

BoundingBox CurveOnSurface::getBoundingBox() const
{
    if (!cacheValid) {
        computeBoundingBox();
    }
    return cachedBoundingBox;
}

// Samples over the whole range miss the spans that a rational domain curve crosses in a sliver of
// its parameter, and Newton's method stops at the knots, where the curve bends: within a span
// the distance has few valleys.
double CurveOnSurface::getClosestParameter(const Point3D& point) const
{
    constexpr int kSamples = 101;
    constexpr int kSpanSamples = 32;
    const ParameterInterval interval = getParameterInterval();
    if (!isValid()) {
        return interval.start;
    }
    const std::vector<double> breaks = spanBreaks(*domainCurve, interval.start, interval.end);
    // No knot lies inside the range, so a single search with the larger sample count covers it.
    if (breaks.size() == 2) {
        return closestParameterBySampling(point, kSamples);
    }
    double best = interval.start;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        const double t = closestParameterBySampling(point, kSpanSamples, breaks[k], breaks[k + 1], false);
        const double distance = evaluate(t).distanceTo(point);
        // The strict comparison keeps the earlier span on a tie, such as a nearest point on the
        // knot two spans share.
        if (distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
    }
    return best;
}

double CurveOnSurface::getArcLength(double t0, double t1) const
{
    // The length does not depend on direction, and spanBreaks finds the knots in between only when
    // t0 lies below t1.
    if (t1 < t0) {
        std::swap(t0, t1);
    }
    if (!isValid()) {
        return 0.0;
    }
    const std::vector<double> breaks = spanBreaks(*domainCurve, t0, t1);
    // Worked out once from points over all the breaks, then handed to each piece, so that all are
    // measured with the same allowance.
    const double allowancePerWidth = kinkAllowancePerWidth(breaks, [this](double t) { return evaluate(t).asVector(); });
    const auto* spline = dynamic_cast<const BSplineCurve2D*>(domainCurve.get());
    if (!spline) {
        return lengthOverSmoothPieces(
            breaks,
            [this](double t) {
                const CurveEvaluation e = evaluateDerivatives(t, 1);
                return e.valid ? e.derivatives[0].magnitude() : 0.0;
            },
            allowancePerWidth);
    }
    // A length does not change under translation, of the uv curve or of its knots, and the surface
    // takes the point back at its place: measured span by span, each about its own points (its
    // heaviest one, where the curve waits) and from its nearer end, it sheds the rounding that
    // keeps slivers of high speed from settling.
    foundation::spline::CentredSpan span(spline->splineView());
    // The returned function refers to span and its view instead of copying them: it follows each
    // later take() without being rebuilt, and must not outlive span.
    const auto speedIn = [&](const foundation::spline::CurveView& spanView) -> std::function<double(double)> {
        return [this, &span, &spanView](double t) {
            std::array<Eigen::Vector3d, 2> d;
            foundation::spline::curveDerivatives(spanView, foundation::spline::CentredSpan::clamp(spanView, t), 1,
                                                 d.data());
            // The view's points are relative to the centre, which is added back before the surface
            // is asked. The derivative d[1] needs no such correction, as a shift leaves it
            // unchanged.
            const Eigen::Vector2d uv = (d[0] + span.centre()).head<2>();
            const SurfaceEvaluation s = surface->evaluateDerivatives(uv.x(), uv.y(), 1);
            return s.valid ? (s.du * d[1].x() + s.dv * d[1].y()).magnitude() : 0.0;
        };
    };
    const std::function<double(double)> fromStart = speedIn(span.view());
    const std::function<double(double)> fromEnd = speedIn(span.viewFromEnd());
    double length = 0.0;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        span.take(breaks[k]);
        // Local parameter 0 stands for breaks[k]: breaks 0.25, 0.5, 1 are measured over [0, 0.25]
        // and then [0, 0.5].
        length += lengthOverSpan({0.0, breaks[k + 1] - breaks[k]}, span, fromStart, fromEnd, allowancePerWidth);
    }
    return length;
}

std::unique_ptr<Curve> CurveOnSurface::transform(const Transform3D& transform) const
{
    // The domain curve lives in the parameter plane, so without a surface there is nothing for the
    // transform to move.
    if (!surface) {
        return clone();
    }
    // The domain curve stays as it is, so the surface's image must keep its parameters.
    std::shared_ptr<Surface> moved = requireImageAtSameParameters(*surface, transform, kHolder);
    if (!moved) {
        return nullptr;
    }
    return std::make_unique<CurveOnSurface>(domainCurve ? std::shared_ptr<ParametricCurve2D>(domainCurve->clone())
                                                        : nullptr,
                                            surfaceId, std::move(moved));
}

void CurveOnSurface::applyTransformToGeometry(const Transform3D& transform)
{
    if (surface) {
        surface = requireImageAtSameParameters(*surface, transform, kHolder);
    }
    // The cached box belongs to the old position and would otherwise still be returned.
    cacheValid = false;
}

std::unique_ptr<Curve> CurveOnSurface::trim(double t0, double t1) const
{
    // The domain curve is cut at fractions of its range, while t0 and t1 are parameters: on a
    // range [2, 6], t = 3 becomes 0.25.
    return domainCurve ? onDomain(domainCurve->trim(fractionOf(*domainCurve, t0), fractionOf(*domainCurve, t1)))
                       : nullptr;
}

std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> CurveOnSurface::split(double t) const
{
    if (!domainCurve) {
        return {};
    }
    auto [first, second] = domainCurve->split(fractionOf(*domainCurve, t));
    // Both halves refer to the same surface object as this curve.
    return {onDomain(std::move(first)), onDomain(std::move(second))};
}

std::unique_ptr<Curve> CurveOnSurface::reverse() const
{
    // Only the path in the parameter plane runs backwards; the surface, and with it its normals,
    // stays as it is.
    return domainCurve ? onDomain(domainCurve->reverse()) : nullptr;
}

std::unique_ptr<Curve> CurveOnSurface::extend(double distance, bool atStart, int continuity) const { return nullptr; }

std::unique_ptr<Curve> CurveOnSurface::offset(double distance, double tolerance) const { return nullptr; }

std::vector<Point3D> CurveOnSurface::adaptiveTessellate(double tolerance) const
{
    if (!isValid()) {
        return {};
    }
    const ParameterInterval interval = getParameterInterval();
    std::vector<Point3D> points{evaluate(interval.start)};
    // The end points are added around the recursion, so the list starts and finishes exactly on
    // the curve's ends.
    adaptiveTessellateRecursive(interval.start, interval.end, tolerance, points);
    points.push_back(evaluate(interval.end));
    return points;
}

Point2D CurveOnSurface::getUVCoordinates(double t) const
{
    return domainCurve ? domainCurve->evaluate(t) : Point2D::origin();
}

// The U and V getters each call this, so asking for both evaluates the surface twice.
SurfaceEvaluation CurveOnSurface::surfaceFirstDerivatives(double t) const
{
    if (!isValid()) {
        return {};
    }
    const Point2D uv = domainCurve->evaluate(t);
    return surface->evaluateDerivatives(uv.x(), uv.y(), 1);
}

Vector3D CurveOnSurface::getSurfaceDerivativeU(double t) const
{
    const SurfaceEvaluation e = surfaceFirstDerivatives(t);
    return e.valid ? e.du : Vector3D::zero();
}

Vector3D CurveOnSurface::getSurfaceDerivativeV(double t) const
{
    const SurfaceEvaluation e = surfaceFirstDerivatives(t);
    return e.valid ? e.dv : Vector3D::zero();
}

} // namespace orn::geometry
