/*
 * Measures a trimmed surface by sampling it and converts points between its parameter plane and
 * model space. The two metrics share forVisibleGridPoints, which walks a grid over the domain and
 * calls back only for visible points, so each metric just accumulates a sum and a count. The
 * conversions and the loop measures work directly on the surface or on the loop's parameter
 * polygon. Nothing is stored between calls.
 */
#include "trimming/trimmed_surface/trimmed_surface_utils.h"

#include "trimming/trimmed_surface/trim_loop.h"
#include "trimming/trimmed_surface/trimmed_surface.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace orn::geometry::trimmed_surface {

using foundation::Point2D;
using foundation::Point3D;

namespace {

constexpr int kDistortionSamples = 20;

// Calls visit(u, v) for each visible point of a count × count grid of the domain, u outer.
template <typename Visit>
void forVisibleGridPoints(const TrimmedSurface& surface, int count, Visit visit)
{
    // Both ends of the domain are sampled, so count must be at least 2 to avoid dividing by zero:
    // five points over 0 to 10 fall at 0, 2.5, 5, 7.5 and 10.
    const ParameterDomain d = surface.getParameterDomain();
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < count; ++j) {
            const double u = d.uMin + d.uLength() * i / (count - 1);
            const double v = d.vMin + d.vLength() * j / (count - 1);
            if (surface.isPointVisible(u, v))
                visit(u, v);
        }
    }
}

} // namespace

// Sample counts below 2 are raised to 2, which tests the four corners. A point that fails to
// evaluate is left out of both sum and count, so it does not pull the mean down. The value depends
// on the parameterisation: doubling both parameter ranges for the same shape halves each
// derivative twice and divides the result by 16.
double TrimmedSurfaceUtils::computeFairnessMetric(const TrimmedSurface& surface, int samples)
{
    double sum = 0.0;
    int counted = 0;
    forVisibleGridPoints(surface, std::max(samples, 2), [&](double u, double v) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 2);
        if (!e.valid)
            return;
        sum += e.duu.squaredMagnitude() + 2.0 * e.duv.squaredMagnitude() + e.dvv.squaredMagnitude();
        ++counted;
    });
    return counted == 0 ? 0.0 : sum / counted;
}

std::pair<double, double> TrimmedSurfaceUtils::computeParameterDistortion(const TrimmedSurface& surface)
{
    double largest = 0.0;
    double sum = 0.0;
    int counted = 0;
    forVisibleGridPoints(surface, kDistortionSamples, [&](double u, double v) {
        const SurfaceEvaluation e = surface.evaluateDerivatives(u, v, 1);
        if (!e.valid)
            return;
        const double E = e.du.squaredMagnitude();
        const double F = e.du.dot(e.dv);
        const double G = e.dv.squaredMagnitude();
        const double det = E * G - F * F;
        // det is the squared length of the cross product of du and dv. It vanishes where they are
        // parallel or one is zero, as at a pole, and such points are left out of both results.
        if (det <= 1e-12)
            return;
        const double distortion = (E + G + 2.0 * std::sqrt((E - G) * (E - G) + 4.0 * F * F)) / (2.0 * std::sqrt(det));
        largest = std::max(largest, distortion);
        sum += distortion;
        ++counted;
    });
    return {largest, counted == 0 ? 0.0 : sum / counted};
}

// Entry k of the result belongs to points[k]. Visibility is tested first, so hidden points are
// never evaluated.
std::vector<std::optional<Point3D>> TrimmedSurfaceUtils::convertUVPoints(const TrimmedSurface& surface,
                                                                         const std::vector<Point2D>& points)
{
    std::vector<std::optional<Point3D>> result;
    for (const Point2D& p : points)
        result.push_back(surface.isPointVisible(p.x(), p.y()) ? std::optional(surface.evaluate(p.x(), p.y()))
                                                              : std::nullopt);
    return result;
}

std::vector<std::optional<Point2D>> TrimmedSurfaceUtils::project3DPoints(const TrimmedSurface& surface,
                                                                         const std::vector<Point3D>& points)
{
    std::vector<std::optional<Point2D>> result;
    const auto& base = surface.getBaseSurface();
    for (const Point3D& p : points) {
        // Without a base surface the result still has one empty entry per point, which keeps
        // positions matched.
        if (base == nullptr) {
            result.emplace_back();
            continue;
        }
        // The search covers the base surface, not just its visible part: a point whose closest
        // base point falls in a hole gives nothing, even if visible material lies slightly farther
        // away.
        const auto [u, v] = base->getClosestParameter(p);
        result.push_back(surface.isPointVisible(u, v) ? std::optional(Point2D(u, v)) : std::nullopt);
    }
    return result;
}

// The polygon is put into a scratch loop so that the area is taken from its points. The square
// (0,0), (1,0), (1,1), (0,1) has area +1 and gives true.
bool TrimmedSurfaceUtils::analyzeLoopOrientation(const TrimLoop& loop)
{
    TrimLoop polygon;
    polygon.points = TrimLoop::parameterPolygon(loop);
    return polygon.computeSignedPolygonArea() > 0.0;
}

// Adds up the signed angle each edge subtends at the point. From the centre of a counter-clockwise
// square that is four times π/2, giving 1; from outside the angles cancel to 0. Rounding removes
// the floating-point residue. A point on the polygon itself has no defined winding, so callers
// should keep off the edges.
double TrimmedSurfaceUtils::computeLoopWinding(const TrimLoop& loop, const Point2D& point)
{
    const auto polygon = TrimLoop::parameterPolygon(loop);
    double turned = 0.0;
    for (std::size_t k = 0; k < polygon.size(); ++k) {
        const Point2D& a = polygon[k];
        const Point2D& b = polygon[(k + 1) % polygon.size()];
        const double ax = a.x() - point.x();
        const double ay = a.y() - point.y();
        const double bx = b.x() - point.x();
        const double by = b.y() - point.y();
        turned += std::atan2(ax * by - ay * bx, ax * bx + ay * by);
    }
    return std::round(turned / (2.0 * std::numbers::pi));
}

} // namespace orn::geometry::trimmed_surface
