/*
 * Places a curve at a signed distance from a shared base curve, either along a per-point direction
 * from the rule or along one fixed direction. Every evaluation goes to the base at the same
 * parameter and then adds the offset, so the two curves share one parameter interval. Operations
 * that make new geometry let the base build its own result and pass it to withBase, which checks
 * it again and keeps the kind and the rule. An empty base result passes through as an empty
 * result. The NURBS form is built on demand and kept until the geometry changes in place.
 */
#include "curves/offset_curve.h"

#include "curves/curve_factory.h"
#include "curves/curve_fitting.h"
#include "curves/curve_utilities.h"
#include "curves/normal_offset.h"
#include "curves/nurbs_curve.h"
#include "foundation/model_size.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orn::geometry {

using foundation::BoundingBox;
using foundation::Point3D;
using foundation::ToleranceContext;
using foundation::Transform3D;
using foundation::Vector3D;

namespace {

constexpr double kDefaultNurbsTolerance = 1e-6;
constexpr int kNormalOffset = 0;
constexpr int kDirectionalOffset = 1;

// Any distance the base's own coordinates can resolve is an offset, at any size; the interface
// keeps its documented minimum itself.
bool resolvableDistance(const Curve& base, double distance)
{
    // The sign only selects the side, so the magnitude is tested. The finite test is needed
    // because an infinite distance would pass the comparison.
    return std::isfinite(distance) && std::abs(distance) > foundation::coordinateRounding(base.getBoundingBox());
}

void checkConstruction(const std::shared_ptr<Curve>& base, double distance)
{
    // This test comes first because the distance check dereferences the base to get its box.
    if (!base || !base->isValid()) {
        throw std::invalid_argument("OffsetCurve: Invalid base curve provided");
    }
    if (!resolvableDistance(*base, distance)) {
        throw std::invalid_argument("OffsetCurve: Offset distance too small");
    }
}

} // namespace

OffsetCurve::OffsetCurve(std::shared_ptr<Curve> base, double distance)
    : baseCurve(std::move(base)), offsetDistance(distance), offsetType(kNormalOffset)
{
    // Reads the member, since the parameter has already been moved from. The check must also
    // precede the rule, which is derived by examining the base.
    checkConstruction(baseCurve, distance);
    directionRule = OffsetDirectionRule::forCurve(*baseCurve);
}

OffsetCurve::OffsetCurve(std::shared_ptr<Curve> base, double distance, const Vector3D& direction)
    : baseCurve(std::move(base)),
      offsetDistance(distance),
      offsetType(kDirectionalOffset),
      offsetDirection(direction.normalized())
{
    // The direction rule keeps its default value here: the directional branches use the fixed
    // vector and do not consult it.
    checkConstruction(baseCurve, distance);
    // Only the direction counts, so any vector that normalises names one.
    if (!offsetDirection.asVector().allFinite() || !(direction.magnitude() > 0.0)) {
        throw std::invalid_argument("OffsetCurve: Invalid offset direction vector");
    }
}

// Common last step of clone, trim, split, reverse, extend, offset and the similarity branch of
// transform. An empty base gives an empty result, but an invalid base or a distance lost in the
// rounding of its coordinates throws std::invalid_argument.
std::unique_ptr<OffsetCurve> OffsetCurve::withBase(std::shared_ptr<Curve> base, double distance) const
{
    if (!base) {
        return nullptr;
    }
    if (offsetType == kDirectionalOffset) {
        return std::make_unique<OffsetCurve>(std::move(base), distance, offsetDirection);
    }
    // The pieces of a base keep the base's rule: a straight piece of a planar base stays in its plane.
    auto result = std::make_unique<OffsetCurve>(*this);
    // Must run before the base is moved into the result, because the local pointer is empty
    // afterwards.
    checkConstruction(base, distance);
    result->resetMatrix();
    result->baseCurve = std::move(base);
    result->offsetDistance = distance;
    // The copy took over the cached spline of the old base and distance, so it has to be dropped
    // here.
    result->cachedNurbs.reset();
    result->cacheValid = false;
    return result;
}

std::unique_ptr<Curve> OffsetCurve::clone() const { return withBase(baseCurve, offsetDistance); }

// Repeats the constructor's conditions without throwing. The base is shared, so a change made
// through another holder can turn a once valid offset invalid.
bool OffsetCurve::validateOffsetParameters() const
{
    // The stored direction is a unit vector.
    return baseCurve && baseCurve->isValid() && resolvableDistance(*baseCurve, offsetDistance) &&
           (offsetType != kDirectionalOffset || offsetDirection.magnitude() > 0.5);
}

bool OffsetCurve::isValid() const { return validateOffsetParameters(); }

ParameterInterval OffsetCurve::getParameterInterval() const
{
    return baseCurve ? baseCurve->getParameterInterval() : ParameterInterval(0.0, 1.0);
}

bool OffsetCurve::isClosed(const ToleranceContext& tol) const { return baseCurve && baseCurve->isClosed(tol); }

bool OffsetCurve::isPeriodic() const { return baseCurve && baseCurve->isPeriodic(); }

// One derivative is enough because only the direction itself is asked for, not its change. The
// result is the zero vector where the base stops or cannot be evaluated.
Vector3D OffsetCurve::computeNormal(double t) const
{
    if (!baseCurve) {
        return Vector3D::zero();
    }
    const CurveEvaluation e = baseCurve->evaluateDerivatives(t, 1);
    return e.valid ? Vector3D(directionRule.direction(e, 0)[0]) : Vector3D::zero();
}

Vector3D OffsetCurve::computeOffsetVector(double t) const
{
    if (!baseCurve) {
        return Vector3D::zero();
    }
    return offsetType == kDirectionalOffset ? offsetDirection * offsetDistance : computeNormal(t) * offsetDistance;
}

// Where the rule has no direction the offset vector is zero, so a normal offset returns the base
// point itself there.
Point3D OffsetCurve::evaluate(double t) const
{
    return baseCurve ? baseCurve->evaluate(t) + computeOffsetVector(t) : Point3D::origin();
}

CurveEvaluation OffsetCurve::evaluateDerivatives(double t, int order) const
{
    const bool normal = offsetType != kDirectionalOffset;
    if (!baseCurve || order < 0 || (normal && order > 2)) {
        return {};
    }
    // The direction depends on the tangent, so its k-th derivative needs base derivative k + 1.
    // Order 2 of a normal offset therefore asks the base for order 3, while a fixed direction adds
    // nothing to any derivative.
    CurveEvaluation result = baseCurve->evaluateDerivatives(t, normal ? order + 1 : order);
    if (!result.valid) {
        return {};
    }
    if (!normal) {
        result.point += (offsetDirection * offsetDistance).asVector();
        return result;
    }
    // Has to be computed before the loop below, which overwrites the base derivatives the rule
    // reads.
    const auto direction = directionRule.direction(result, order);
    result.point += direction[0] * offsetDistance;
    // Slot k holds derivative k + 1, hence direction[k + 1]. For order 1, slot 0 becomes C' + d·N'
    // and slots 1 and 2 are cleared, which also removes the extra base derivative fetched above.
    for (int k = 0; k < 3; ++k) {
        result.derivatives[static_cast<std::size_t>(k)] =
            k < order ? Vector3D(result.derivatives[static_cast<std::size_t>(k)].asVector() +
                                 offsetDistance * direction[static_cast<std::size_t>(k + 1)])
                      : Vector3D::zero();
    }
    return result;
}

BoundingBox OffsetCurve::getBoundingBox() const
{
    if (!baseCurve) {
        return {};
    }
    BoundingBox box = baseCurve->getBoundingBox();
    if (box.isEmpty()) {
        return box;
    }
    if (offsetType == kDirectionalOffset) {
        const Vector3D shift = offsetDirection * offsetDistance;
        return BoundingBox(box.minPoint() + shift, box.maxPoint() + shift);
    }
    // No point moves farther than |distance|, so the grown box holds the curve, though it need not
    // fit tightly.
    box.expand(std::abs(offsetDistance));
    return box;
}

double OffsetCurve::getClosestParameter(const Point3D& point) const
{
    return baseCurve ? closestParameterBySampling(point, 101) : 0.0;
}

std::unique_ptr<Curve> OffsetCurve::transform(const Transform3D& transform) const
{
    if (!baseCurve) {
        return nullptr;
    }
    if (offsetType == kDirectionalOffset) {
        // A translation stays a translation under any affine map: L (d u) = (d |L u|) (L u / |L u|).
        std::shared_ptr<Curve> base = baseCurve->transform(transform);
        // With distance 2 along X and a scaling by 3, the image is (3, 0, 0): the new distance is
        // 6 and the constructor normalises the direction back to X. A map that flattens the
        // direction to zero makes the constructor throw.
        const Vector3D image = transform.transform(offsetDirection);
        return base ? std::make_unique<OffsetCurve>(std::move(base), offsetDistance * image.magnitude(), image)
                    : nullptr;
    }
    const auto scale = similarityScale(transform);
    if (!scale) {
        // The image of a normal offset under a non-similar map is no normal offset: approximate it.
        const std::shared_ptr<NurbsCurve> nurbs = toNurbs(kDefaultNurbsTolerance);
        return nurbs ? nurbs->transform(transform) : nullptr;
    }
    auto result = withBase(baseCurve->transform(transform), offsetDistance * *scale);
    if (result) {
        // withBase copied the rule of the unmoved base. Its axes have to turn with the curve, and
        // a mirror must not swap the side, because the scale is positive and cannot express that.
        result->directionRule = directionRule.transformed(transform);
    }
    return result;
}

void OffsetCurve::applyTransformToGeometry(const Transform3D& transform)
{
    // Tested before anything is changed, so a throw leaves the curve as it was.
    if (offsetType != kDirectionalOffset && !similarityScale(transform)) {
        // The offset of the moved base is the moved offset only under similarities.
        throw std::invalid_argument("OffsetCurve: a normal offset cannot follow a transform that is not a similarity "
                                    "in place; its image is a spline (transform)");
    }
    if (baseCurve) {
        // Replaces the pointer instead of moving the shared base in place, so other holders of the
        // old base keep their geometry.
        baseCurve = baseCurve->transform(transform);
    }
    if (offsetType == kDirectionalOffset) {
        offsetDirection = transform.transform(offsetDirection);
    } else {
        directionRule = directionRule.transformed(transform);
        offsetDistance *= *similarityScale(transform);
    }
    invalidateCache();
}

std::unique_ptr<Curve> OffsetCurve::trim(double t0, double t1) const
{
    return baseCurve ? withBase(baseCurve->trim(t0, t1), offsetDistance) : nullptr;
}

std::pair<std::unique_ptr<Curve>, std::unique_ptr<Curve>> OffsetCurve::split(double t) const
{
    if (!baseCurve) {
        return {};
    }
    auto [first, second] = baseCurve->split(t);
    // Both pieces or neither: a caller does not get half a split.
    if (!first || !second) {
        return {};
    }
    return {withBase(std::move(first), offsetDistance), withBase(std::move(second), offsetDistance)};
}

std::unique_ptr<Curve> OffsetCurve::reverse() const
{
    if (!baseCurve) {
        return nullptr;
    }
    // Reversal flips the tangent T and with it T × n, while the kept rule leaves n alone. Distance
    // 3 therefore becomes -3, and the points stay where they were.
    return withBase(baseCurve->reverse(), offsetType == kDirectionalOffset ? offsetDistance : -offsetDistance);
}

std::unique_ptr<Curve> OffsetCurve::extend(double distance, bool atStart, int continuity) const
{
    return baseCurve ? withBase(baseCurve->extend(distance, atStart, continuity), offsetDistance) : nullptr;
}

std::unique_ptr<Curve> OffsetCurve::offset(double distance, double tolerance) const
{
    // The fold test uses the total distance from the base, not the added one. A directional offset
    // is a plain translation and cannot fold, so it skips the test.
    if (offsetType != kDirectionalOffset && baseCurve &&
        findOffsetFold(*baseCurve, directionRule, offsetDistance + distance)) {
        return nullptr; // beyond the base's radius of curvature the offset folds
    }
    return withBase(baseCurve, offsetDistance + distance);
}

std::vector<Point3D> OffsetCurve::adaptiveTessellate(double tolerance) const
{
    if (!baseCurve) {
        return {};
    }
    const ParameterInterval interval = getParameterInterval();
    std::vector<Point3D> points{evaluate(interval.start)};
    adaptiveTessellateRecursive(interval.start, interval.end, tolerance, points);
    points.push_back(evaluate(interval.end));
    return points;
}

std::shared_ptr<NurbsCurve> OffsetCurve::toNurbs(double tolerance) const
{
    // Written as a negation so that NaN also takes the default.
    if (!(tolerance > 0.0)) {
        tolerance = kDefaultNurbsTolerance;
    }
    if (cacheValid && cachedNurbs && std::abs(tolerance - cachedTolerance) < 1e-4) {
        return cachedNurbs;
    }
    cachedNurbs = approximateAsNurbs(tolerance);
    // A failed fit is not remembered, so the next call tries again.
    cacheValid = cachedNurbs != nullptr;
    cachedTolerance = tolerance;
    return cachedNurbs;
}

std::shared_ptr<NurbsCurve> OffsetCurve::approximateAsNurbs(double tolerance) const
{
    if (!baseCurve) {
        return nullptr;
    }
    if (offsetType == kDirectionalOffset) {
        // Translating an exact form stays exact, so the tolerance plays no part here. A base
        // without such a form falls through to the fit below.
        if (const auto exact = CurveFactory::exactNurbsForm(*baseCurve)) {
            auto moved = exact->transform(Transform3D::translation(offsetDirection * offsetDistance));
            return std::shared_ptr<NurbsCurve>(dynamic_cast<NurbsCurve*>(moved.release()));
        }
    }
    constexpr int kDegree = 3;
    const ParameterInterval interval = getParameterInterval();
    // The unit normal loses one order of smoothness at every knot of a spline base.
    const int extraMultiplicity = offsetType == kDirectionalOffset ? 0 : 1;
    // The fit samples evaluate over the base's interval, so the spline follows the offset in the
    // same parameter. The breakpoints matter because a base that is C2 at a knot has a normal
    // offset that is only C1 there.
    const auto fitted = CurveUtils::approximateParametricShape(
        [this](double t) { return evaluate(t); }, interval.start, interval.end, kDegree, tolerance,
        CurveUtils::splineBreakpoints(*baseCurve, extraMultiplicity, kDegree));
    return fitted ? std::make_shared<NurbsCurve>(NurbsCurve::fromBSpline(*fitted)) : nullptr;
}

bool OffsetCurve::hasSelfIntersections(double tolerance) const
{
    return !CurveUtils::findSelfIntersections(*this, tolerance).empty();
}

// Takes the largest of 101 curvature samples, narrows in on the peak beside it and returns the
// reciprocal: a peak of 0.2 gives 5. Curvature up to 1e-4, a radius of 10000 or more, counts as
// straight.
double OffsetCurve::getCriticalOffsetDistance() const
{
    constexpr double kStraight = 1e-4;
    if (!baseCurve) {
        return std::numeric_limits<double>::max();
    }
    const ParameterInterval interval = getParameterInterval();
    const double step = interval.length() / 100.0;
    int best = 0;
    double bestCurvature = -1.0;
    for (int i = 0; i <= 100; ++i) {
        const double kappa = baseCurve->getCurvature(interval.start + i * step);
        if (kappa > bestCurvature) {
            bestCurvature = kappa;
            best = i;
        }
    }
    // Golden-section search for the curvature peak between the neighbouring samples.
    const double ratio = (std::sqrt(5.0) - 1.0) / 2.0;
    // The clamped indices keep the bracket inside the interval when the largest sample is at an
    // end.
    double lo = interval.start + std::max(best - 1, 0) * step;
    double hi = interval.start + std::min(best + 1, 100) * step;
    // Each round keeps about 0.618 of the bracket. On an interval of length 1 it starts at 0.02
    // and drops below 1e-12 after about 50 rounds, within the limit of 60.
    for (int iteration = 0; iteration < 60 && hi - lo > 1e-12 * std::max(1.0, interval.length()); ++iteration) {
        const double left = hi - ratio * (hi - lo);
        const double right = lo + ratio * (hi - lo);
        if (baseCurve->getCurvature(left) >= baseCurve->getCurvature(right)) {
            hi = right;
        } else {
            lo = left;
        }
    }
    // Keeps the sampled value if the search ends on a lower one.
    bestCurvature = std::max(bestCurvature, baseCurve->getCurvature(0.5 * (lo + hi)));
    return bestCurvature > kStraight ? 1.0 / bestCurvature : std::numeric_limits<double>::max();
}

} // namespace orn::geometry
