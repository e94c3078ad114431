/*
 * Gives the points and derivatives of a surface held at a distance from a base, along the base's
 * unit normal or one fixed unit direction. Values are computed from the base at each call; the
 * parameter domain and one spline approximation are cached on demand by const methods. Replacing
 * the base has to drop both caches, a new distance or direction the approximation. Trimming,
 * reversing, swapping and transforming act on the base and wrap the result again through onBase,
 * turning the distance's sign where the base's normal turns.
 */
#include "surfaces/offset_surface.h"

#include "surfaces/analytic_support.h"
#include "surfaces/bspline_conversion.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/held_surface_fit.h"
#include "surfaces/surface_spans.h"
#include "surfaces/surface_projection.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace {

constexpr int kGrid = 21;

// The unit direction of a directional offset. An infinite component would make every offset point
// NaN, so finiteness is asked before the length.
Vector3D unitDirection(const Vector3D& direction)
{
    if (!direction.asVector().allFinite()) {
        throw std::invalid_argument("OffsetSurface: Offset direction must be finite");
    }
    if (direction.magnitude() < 1e-4) {
        throw std::invalid_argument("OffsetSurface: Offset direction vector cannot be zero");
    }
    return direction.normalized();
}

// The parameter within [low, high]: moved by whole periods where the surface closes on itself,
// so that a curve on it runs on across the seam, and held at the nearer end elsewhere.
double intoDomain(double value, double low, double high, bool periodic)
{
    // On [0, 6] a periodic 7 becomes 7 − 6 · 1 = 1, −1 becomes 5 and 6 itself becomes 0. An
    // infinite value skips the shift, which would give NaN, and is held at an end. The clamp after
    // the shift also catches rounding.
    const double period = high - low;
    if (periodic && period > 0.0 && std::isfinite(value))
        value -= period * std::floor((value - low) / period);
    return std::clamp(value, low, high);
}

} // namespace

std::shared_ptr<Surface> OffsetSurface::requireValidBase(std::shared_ptr<Surface> base)
{
    if (!base || !base->isValid()) {
        throw std::invalid_argument("OffsetSurface: Base surface must be valid");
    }
    return base;
}

OffsetSurface::OffsetSurface(std::shared_ptr<Surface> base, double distance)
    : baseSurface(requireValidBase(std::move(base))), offsetDistance(distance), useNormalDirection(true)
{
}

OffsetSurface::OffsetSurface(std::shared_ptr<Surface> base, double distance, const Vector3D& direction)
    : baseSurface(requireValidBase(std::move(base))), offsetDistance(distance),
      offsetDirection(unitDirection(direction)), useNormalDirection(false)
{
}

std::unique_ptr<Surface> OffsetSurface::clone() const
{
    // The clone shares the base and starts with empty caches. Sharing works because this class
    // puts a new base in place of the old one and does not alter it.
    return useNormalDirection ? std::make_unique<OffsetSurface>(baseSurface, offsetDistance)
                              : std::make_unique<OffsetSurface>(baseSurface, offsetDistance, offsetDirection);
}

bool OffsetSurface::validateOffset() const
{
    return isValidBaseSurface() && isValidOffsetDistance() && (useNormalDirection || isValidOffsetDirection());
}

bool OffsetSurface::isValidOffsetDistance() const { return std::isfinite(offsetDistance) && offsetDistance != 0.0; }

void OffsetSurface::ensureDomainCacheValid() const
{
    // The domain depends on the base alone, so a new distance leaves it standing, while code that
    // replaces baseSurface has to clear the flag.
    if (!domainCacheValid) {
        domainCache = baseSurface->getParameterDomain();
        domainCacheValid = true;
    }
}

ParameterDomain OffsetSurface::getParameterDomain() const
{
    ensureDomainCacheValid();
    return domainCache;
}

Vector3D OffsetSurface::computeOffsetVector(double u, double v) const
{
    return useNormalDirection ? baseSurface->getNormal(u, v) : offsetDirection;
}

Point3D OffsetSurface::evaluate(double u, double v) const
{
    const ParameterDomain d = getParameterDomain();
    const double uc = intoDomain(u, d.uMin, d.uMax, isPeriodicU());
    const double vc = intoDomain(v, d.vMin, d.vMax, isPeriodicV());
    return baseSurface->evaluate(uc, vc) + computeOffsetVector(uc, vc) * offsetDistance;
}

OffsetSurface::FirstDerivatives OffsetSurface::computeFirstDerivatives(const SurfaceEvaluation& base) const
{
    if (!useNormalDirection) {
        return {base.du, base.dv}; // a translate of the base
    }
    const Vector3D n = base.du.cross(base.dv);
    const double m = n.magnitude();
    // m over the product of the lengths is the sine of the angle between the tangents, so the test
    // does not depend on the parameters' scale. Written with a negation, it also catches a zero
    // tangent and NaN before anything is divided by m.
    if (!(m > kCollapsedRatio * base.du.magnitude() * base.dv.magnitude())) {
        return {base.du, base.dv}; // no normal here, as getNormal reports
    }
    // Derivative of the unit normal N/|N|: the part of N' across the normal, divided by |N|.
    const Vector3D unit = n / m;
    // The product rule on N = du × dv, which is why the base is asked for second derivatives. On a
    // cylinder of radius 2 with du = (0, 2, 0), dv = (0, 0, 1), duu = (−2, 0, 0) and duv zero, N
    // is (2, 0, 0) and nu is (0, 2, 0); at distance 1 the new du is (0, 2, 0) + (0, 2, 0) · 1/2 =
    // (0, 3, 0), as on radius 3.
    const Vector3D nu = base.duu.cross(base.dv) + base.du.cross(base.duv);
    const Vector3D nv = base.duv.cross(base.dv) + base.du.cross(base.dvv);
    return {base.du + (nu - unit * unit.dot(nu)) * (offsetDistance / m),
            base.dv + (nv - unit * unit.dot(nv)) * (offsetDistance / m)};
}

OffsetSurface::FirstDerivatives OffsetSurface::firstDerivativesAt(double u, double v) const
{
    const SurfaceEvaluation base = baseSurface->evaluateDerivatives(u, v, 2);
    return base.valid ? computeFirstDerivatives(base) : FirstDerivatives{};
}

SurfaceEvaluation OffsetSurface::evaluateDerivatives(double u, double v, int order) const
{
    if (!baseSurface->isValidParameter(u, v)) {
        return {};
    }
    const SurfaceEvaluation base = baseSurface->evaluateDerivatives(u, v, 2);
    if (!base.valid) {
        return {};
    }
    SurfaceEvaluation e;
    e.point = evaluate(u, v);
    if (order >= 1) {
        const FirstDerivatives first = computeFirstDerivatives(base);
        e.du = first.du;
        e.dv = first.dv;
    }
    if (order >= 2) {
        if (!useNormalDirection) {
            e.duu = base.duu;
            e.dvv = base.dvv;
            e.duv = base.duv;
        } else {
            // Exact second derivatives would need the base's third ones, so first derivatives are
            // differenced. On a domain of length 2 the step is 2e-5: the samples lie 4e-5 apart
            // inside, but 2e-5 at an edge, where one is held. Hence the division by the true gap
            // further down.
            const ParameterDomain d = getParameterDomain();
            const double hu = 1e-5 * std::max(d.uLength(), 1e-12);
            const double hv = 1e-5 * std::max(d.vLength(), 1e-12);
            const double u0 = std::max(d.uMin, u - hu);
            const double u1 = std::min(d.uMax, u + hu);
            const double v0 = std::max(d.vMin, v - hv);
            const double v1 = std::min(d.vMax, v + hv);
            const FirstDerivatives atU0 = firstDerivativesAt(u0, v);
            const FirstDerivatives atU1 = firstDerivativesAt(u1, v);
            const FirstDerivatives atV0 = firstDerivativesAt(u, v0);
            const FirstDerivatives atV1 = firstDerivativesAt(u, v1);
            e.duu = (atU1.du - atU0.du) / (u1 - u0);
            e.dvv = (atV1.dv - atV0.dv) / (v1 - v0);
            e.duv = ((atV1.du - atV0.du) / (v1 - v0) + (atU1.dv - atU0.dv) / (u1 - u0)) * 0.5;
        }
    }
    // Taken from the base and not from du × dv, which can turn around where the offset has folded
    // over.
    e.normal = getNormal(u, v);
    e.valid = true;
    return e;
}

Vector3D OffsetSurface::getNormal(double u, double v) const
{
    // Parallel to the base at every point, whether moved along its normals or translated.
    return baseSurface->getNormal(u, v);
}

BoundingBox OffsetSurface::getBoundingBox() const
{
    BoundingBox box = baseSurface->getBoundingBox();
    if (!box.isEmpty()) {
        box.expand(std::abs(offsetDistance));
    }
    return box;
}

std::pair<double, double> OffsetSurface::getClosestParameter(const Point3D& point) const
{
    // The base's foot is the offset's only inside and only within the base's radii of curvature.
    return closestParameterOnSurface(*this, point);
}

std::optional<std::pair<double, Vector3D>> OffsetSurface::transformedOffset(const Transform3D& t) const
{
    if (useNormalDirection) {
        // Only a similarity keeps distances along normals; a mirror image turns the normal around.
        const std::optional<double> scale = analytic::similarityScale(t);
        if (!scale) {
            return std::nullopt;
        }
        // A scale of 2 with mirroring takes distance 3 to −6. The vector beside it is a filler
        // that a normal offset does not read.
        const double side = t.matrix().topLeftCorner<3, 3>().determinant() < 0.0 ? -1.0 : 1.0;
        return std::make_pair(offsetDistance * *scale * side, Vector3D());
    }
    // The length of the image goes into the distance: (0, 0, 1) at distance 3 under a doubling of
    // z gives distance 6 along (0, 0, 1). A map that flattens the direction to nothing leaves no
    // direction to offset along.
    const Vector3D image = t.transform(offsetDirection);
    if (image.magnitude() < 1e-12) {
        return std::nullopt;
    }
    return std::make_pair(offsetDistance * image.magnitude(), image.normalized());
}

std::unique_ptr<Surface> OffsetSurface::onBase(std::unique_ptr<Surface> base, double distance,
                                               const Vector3D& direction) const
{
    if (!base) {
        return nullptr;
    }
    std::shared_ptr<Surface> shared(std::move(base));
    return useNormalDirection ? std::make_unique<OffsetSurface>(shared, distance)
                              : std::make_unique<OffsetSurface>(shared, distance, direction);
}

std::unique_ptr<Surface> OffsetSurface::transform(const Transform3D& t) const
{
    if (const auto moved = transformedOffset(t))
        if (std::unique_ptr<Surface> image = onBase(baseSurface->transform(t), moved->first, moved->second))
            return image;
    // A normal offset stretched is no offset of the stretched base, and an offset of a base that
    // cannot follow the transform has no base to stand on: the image is held as a spline, creased
    // where the base's normal is.
    const SurfaceSpans spans = creaseFreeSpans(*baseSurface);
    return heldImage(*this, t, {spans.u, spans.v}, useNormalDirection ? "A normal offset" : "An offset");
}

std::unique_ptr<Surface> OffsetSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    return onBase(baseSurface->trim(uStart, vStart, uEnd, vEnd), offsetDistance, offsetDirection);
}

std::unique_ptr<Surface> OffsetSurface::reverseU() const
{
    // Reversing u turns du × dv around, and the negated distance keeps the points in place: 3
    // along (0, 0, 1) equals −3 along (0, 0, −1). A fixed direction does not turn, so its distance
    // stays.
    return onBase(baseSurface->reverseU(), useNormalDirection ? -offsetDistance : offsetDistance, offsetDirection);
}

std::unique_ptr<Surface> OffsetSurface::reverseV() const
{
    return onBase(baseSurface->reverseV(), useNormalDirection ? -offsetDistance : offsetDistance, offsetDirection);
}

std::unique_ptr<Surface> OffsetSurface::swapUV() const
{
    return onBase(baseSurface->swapUV(), useNormalDirection ? -offsetDistance : offsetDistance, offsetDirection);
}

SurfaceMesh OffsetSurface::tessellate(double tolerance) const
{
    // Tolerance 0.5 gives 20 samples, 5 gives 10 and 0.01 is capped at 100; zero, negative and NaN
    // give 100. The clamp comes before the cast, so a huge quotient cannot overflow the int.
    const double wanted = tolerance > 0.0 ? 10.0 / tolerance : 100.0;
    const int samples = static_cast<int>(std::clamp(std::floor(wanted), 10.0, 100.0));
    return tessellateUniform(samples, samples);
}

void OffsetSurface::ensureApproximationCacheValid(const std::array<double, 2>& tolerances,
                                                  const std::array<int, 2>& degrees) const
{
    if (approximationValid && tolerances == approximationTolerances && degrees == approximationDegrees) {
        return;
    }
    // Built into a local first: if the fit throws, the cached spline and the settings it belongs
    // to remain a matching pair.
    std::shared_ptr<BSplineSurface> built = defaultToNurbsImplementation(*this, tolerances, degrees);
    approximation = std::move(built);
    approximationTolerances = tolerances;
    approximationDegrees = degrees;
    approximationValid = true;
}

std::shared_ptr<BSplineSurface> OffsetSurface::toNurbs(const std::array<double, 2>& tolerances,
                                                       const std::array<int, 2>& degrees) const
{
    ensureApproximationCacheValid(tolerances, degrees);
    return approximation;
}

std::pair<std::array<double, 2>, std::array<int, 2>> OffsetSurface::getRecommendedNurbsParameters() const
{
    auto [tolerances, degrees] = baseSurface->getRecommendedNurbsParameters();
    tolerances[0] *= 0.5;
    degrees[0] = std::min(degrees[0] + 1, 5);
    degrees[1] = std::min(degrees[1] + 1, 5);
    return {tolerances, degrees};
}

void OffsetSurface::applyTransformToGeometry(const Transform3D& t)
{
    // Both steps that can fail come before the first assignment, so these throws leave the offset
    // as it was. Unlike transform, this cannot fall back on a spline, since the object itself has
    // to stay an offset.
    const auto moved = transformedOffset(t);
    if (!moved) {
        throw std::invalid_argument("OffsetSurface: a normal offset follows similarities only");
    }
    std::unique_ptr<Surface> base = baseSurface->transform(t);
    if (!base) {
        throw std::invalid_argument("OffsetSurface: the base surface cannot follow this transform");
    }
    // A new object takes the old base's place, so clones that share the old one do not move.
    baseSurface = std::move(base);
    offsetDistance = moved->first;
    if (!useNormalDirection) {
        offsetDirection = moved->second;
    }
    invalidateApproximationCache();
    domainCacheValid = false;
}

void OffsetSurface::setOffsetDistance(double distance)
{
    offsetDistance = distance;
    invalidateApproximationCache();
}

void OffsetSurface::setOffsetDirection(const Vector3D& direction)
{
    offsetDirection = unitDirection(direction);
    useNormalDirection = false;
    invalidateApproximationCache();
}

void OffsetSurface::setBaseSurface(std::shared_ptr<Surface> base)
{
    baseSurface = requireValidBase(std::move(base));
    invalidateApproximationCache();
    domainCacheValid = false;
}

void OffsetSurface::setApproximationQuality(const std::array<double, 2>& tolerances,
                                            const std::array<int, 2>& degrees)
{
    approximationTolerances = tolerances;
    approximationDegrees = degrees;
    invalidateApproximationCache();
}

void OffsetSurface::invalidateApproximationCache() const
{
    approximationValid = false;
    approximation.reset();
}

template <class Visit>
void OffsetSurface::forEachGridPoint(const Visit& visit) const
{
    const ParameterDomain d = getParameterDomain();
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            // Dividing by kGrid − 1 puts the first and last samples on the domain's ends; on [0,
            // 2], i = 5 gives 0.5. The length comes first in the product, so the arithmetic is in
            // floating point.
            visit(d.uMin + d.uLength() * i / (kGrid - 1), d.vMin + d.vLength() * j / (kGrid - 1));
        }
    }
}

bool OffsetSurface::checkSelfIntersection() const
{
    if (!useNormalDirection) {
        return false; // a translate of the base
    }
    bool folds = false;
    forEachGridPoint([&](double u, double v) {
        const auto [k1, k2] = baseSurface->getPrincipalCurvatures(u, v);
        // Offsetting scales the tangent along a principal direction by 1 − distance · k, which
        // reaches zero when the product is 1. With k = 0.5, distance 2 gives 1 and counts as a
        // fold, −2 gives −1 and does not. The answer is that of the grid points.
        folds = folds || offsetDistance * k1 >= 1.0 || offsetDistance * k2 >= 1.0;
    });
    return folds;
}

double OffsetSurface::getMaximumDeviationFromBase() const { return std::abs(offsetDistance); }

std::vector<Point2D> OffsetSurface::findSingularPoints() const
{
    std::vector<Point2D> singular;
    forEachGridPoint([&](double u, double v) {
        // The base has no normal here, so the point counts for both kinds of offset; the return
        // ends this visit alone and keeps the point from being listed twice.
        if (baseSurface->getNormal(u, v).magnitude() == 0.0) {
            singular.emplace_back(u, v);
            return;
        }
        if (!useNormalDirection) {
            return;
        }
        const auto [k1, k2] = baseSurface->getPrincipalCurvatures(u, v);
        // The same scale factor as in checkSelfIntersection, here close to zero from either side:
        // k = 0.5 at distance 2 gives 1 − 1 = 0.
        if (std::abs(1.0 - offsetDistance * k1) < 1e-6 || std::abs(1.0 - offsetDistance * k2) < 1e-6) {
            singular.emplace_back(u, v);
        }
    });
    return singular;
}

} // namespace orn::geometry
