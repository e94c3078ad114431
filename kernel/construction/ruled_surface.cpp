/*
 * Blends two owned curves into a surface and answers queries about it. Point evaluation,
 * derivatives and the sampled shape tests share one model: u is mapped linearly onto the second
 * curve, that curve's point is turned about a cached axis, and the two points are blended by v.
 * The axis is derived from both curves, so whatever replaces the curves must refresh it
 * afterwards. Reversing v only flips a flag that evaluation reads, leaving curves, twist and axis
 * alone. Operations that give a new surface work on copies or on newly made curves and return an
 * empty pointer when they cannot be done.
 */
#include "construction/ruled_surface.h"

#include "construction/loft_surface.h"
#include "surfaces/analytic_support.h"
#include "surfaces/bspline_surface.h"
#include "surfaces/surface_projection.h"
#include "surfaces/twist_axis.h"

#include <Eigen/Eigenvalues>
#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace orn::geometry {

namespace {

// Nine samples make eight equal steps with both ends of the domain included, hence the divisions
// by kGrid - 1.
constexpr int kGrid = 9; // samples per direction of the shape tests

// The sign of the linear part's determinant tells a mirror image from a proper motion; translation
// plays no part, and a zero determinant counts as the same side.
bool sameSideAffine(const Transform3D& t) { return t.matrix().topLeftCorner<3, 3>().determinant() >= 0.0; }

} // namespace

RuledSurface::RuledSurface(std::unique_ptr<Curve> first, std::unique_ptr<Curve> second, double twist, bool uniform,
                           bool reverse)
    : firstCurve(std::move(first)), secondCurve(std::move(second)), twistAngle(twist), uniformScaling(uniform),
      reverseDirection(reverse)
{
    // Validation must come before the axis update, which dereferences both curves. The parameters
    // were moved from in the initializer list, so only the members may be tested here.
    if (!validateRuledCurves()) {
        throw std::invalid_argument("Invalid curves for ruled surface");
    }
    updateTwistAxis();
}

// Curves are cloned so that the two surfaces share none. The cached axis is copied rather than
// recomputed, and missing curves are carried over as null instead of being rejected.
RuledSurface::RuledSurface(const RuledSurface& other)
    : Surface(other), firstCurve(other.firstCurve ? other.firstCurve->clone() : nullptr),
      secondCurve(other.secondCurve ? other.secondCurve->clone() : nullptr), twistAngle(other.twistAngle),
      uniformScaling(other.uniformScaling), reverseDirection(other.reverseDirection), axisPoint(other.axisPoint),
      axisDirection(other.axisDirection)
{
}

RuledSurface& RuledSurface::operator=(const RuledSurface& other)
{
    if (this != &other) {
        // Cloning into a temporary first means that a clone that throws leaves this surface
        // unchanged; the curves are then just moved across.
        RuledSurface copy(other);
        Surface::operator=(other);
        firstCurve = std::move(copy.firstCurve);
        secondCurve = std::move(copy.secondCurve);
        twistAngle = other.twistAngle;
        uniformScaling = other.uniformScaling;
        reverseDirection = other.reverseDirection;
        axisPoint = other.axisPoint;
        axisDirection = other.axisDirection;
    }
    return *this;
}

std::unique_ptr<RuledSurface> RuledSurface::createSimpleRuled(std::unique_ptr<Curve> first,
                                                              std::unique_ptr<Curve> second)
{
    return std::make_unique<RuledSurface>(std::move(first), std::move(second));
}

std::unique_ptr<RuledSurface> RuledSurface::createTwistedRuled(std::unique_ptr<Curve> first,
                                                               std::unique_ptr<Curve> second, double twist)
{
    return std::make_unique<RuledSurface>(std::move(first), std::move(second), twist, true, false);
}

std::unique_ptr<Surface> RuledSurface::clone() const { return std::make_unique<RuledSurface>(*this); }

bool RuledSurface::validateRuledCurves() const
{
    return firstCurve && secondCurve && firstCurve->isValid() && secondCurve->isValid();
}

void RuledSurface::updateTwistAxis()
{
    // Both centroids are weighted by arc length. The axis passes through the second one, about
    // which the second curve's points turn.
    const Eigen::Vector3d c1 = arcLengthCentroid(*firstCurve);
    const Eigen::Vector3d c2 = arcLengthCentroid(*secondCurve);
    axisPoint = Point3D(c2);
    axisDirection = Vector3D(twistAxisDirection(*firstCurve, *secondCurve, c1, c2));
}

ParameterDomain RuledSurface::getParameterDomain() const
{
    // Without a first curve the unit square stands in, so callers still get a usable domain.
    if (!firstCurve) {
        return {0.0, 1.0, 0.0, 1.0};
    }
    const ParameterInterval interval = firstCurve->getParameterInterval();
    return {interval.start, interval.end, 0.0, 1.0};
}

bool RuledSurface::isClosed() const
{
    return isPeriodicU() && secondCurve && secondCurve->isClosed(ToleranceContext());
}

bool RuledSurface::isPeriodicU() const { return firstCurve && firstCurve->isClosed(ToleranceContext()); }

// Maps u by its share of the first interval. With intervals [0, 2] and [10, 14] the rate is 2, and
// u = 0.5 gives 10 + 0.5 * 2 = 11. A first interval of zero length gives rate 0 and the second
// curve's start, avoiding a division by zero.
std::pair<double, double> RuledSurface::secondParameter(double u) const
{
    const ParameterInterval a = firstCurve->getParameterInterval();
    const ParameterInterval b = secondCurve->getParameterInterval();
    const double rate = a.length() != 0.0 ? b.length() / a.length() : 0.0;
    return {b.start + (u - a.start) * rate, rate};
}

Point3D RuledSurface::interpolateLinear(double u, double v) const
{
    const Eigen::Vector3d p1 = firstCurve->evaluate(u).asVector();
    Eigen::Vector3d p2 = secondCurve->evaluate(secondParameter(u).first).asVector();
    // The same 1e-10 threshold decides what counts as twisted in every method here; keep them
    // equal, or points, derivatives and boxes would disagree.
    if (std::abs(twistAngle) > 1e-10) {
        const Eigen::Vector3d c = axisPoint.asVector();
        // The turn grows with v and happens before the blend. For p1 = (1, 0, 0), p2 = (1, 0, 1),
        // an axis along +z through (0, 0, 1) and a twist of pi, v = 0.5 turns p2 to (0, 1, 1) and
        // yields (0.5, 0.5, 0.5).
        p2 = c + Eigen::AngleAxisd(v * twistAngle, axisDirection.asVector()) * (p2 - c);
    }
    return Point3D(p1 + v * (p2 - p1));
}

Point3D RuledSurface::evaluate(double u, double v) const
{
    if (!firstCurve || !secondCurve) {
        return Point3D::origin();
    }
    const ParameterDomain d = getParameterDomain();
    const double uc = std::clamp(u, d.uMin, d.uMax);
    const double vc = std::clamp(v, d.vMin, d.vMax);
    // The flag is applied after clamping and only here, since interpolateLinear expects v already
    // in the first-to-second sense.
    return interpolateLinear(uc, reverseDirection ? 1.0 - vc : vc);
}

SurfaceEvaluation RuledSurface::evaluateDerivatives(double u, double v, int order) const
{
    if (!firstCurve || !secondCurve) {
        return {};
    }
    const ParameterDomain d = getParameterDomain();
    const double uc = std::clamp(u, d.uMin, d.uMax);
    const double vc = std::clamp(v, d.vMin, d.vMax);
    const double w = reverseDirection ? 1.0 - vc : vc; // v in the first-to-second sense
    const double dw = reverseDirection ? -1.0 : 1.0;    // dw/dv

    const auto [u2, rate] = secondParameter(uc);
    // Second derivatives are requested whatever the caller's order, because derivatives[1] is read
    // below unconditionally.
    const CurveEvaluation e1 = firstCurve->evaluateDerivatives(uc, 2);
    const CurveEvaluation e2 = secondCurve->evaluateDerivatives(u2, 2);
    if (!e1.valid || !e2.valid) {
        return {};
    }
    const Eigen::Vector3d p1 = e1.point.asVector();
    const Eigen::Vector3d d1 = e1.derivatives[0].asVector();
    const Eigen::Vector3d dd1 = e1.derivatives[1].asVector();
    // Chain rule for the linear parameter map: the rate enters once in the first derivative and
    // squared in the second, with no further term because the rate is constant.
    const Eigen::Vector3d d2 = e2.derivatives[0].asVector() * rate;
    const Eigen::Vector3d dd2 = e2.derivatives[1].asVector() * (rate * rate);

    // Q(w) = c + R(w·twist)(P2 − c): Q_w = twist·a × (R q), Q_ww = twist²·a × (a × (R q)).
    const bool twisted = std::abs(twistAngle) > 1e-10;
    const Eigen::Vector3d a = axisDirection.asVector();
    const Eigen::Vector3d c = axisPoint.asVector();
    const Eigen::Matrix3d r = twisted ? Eigen::AngleAxisd(w * twistAngle, a).toRotationMatrix()
                                      : Eigen::Matrix3d::Identity();
    // With k at zero and r the identity, the twisted formulas below reduce to the plain linear
    // blend, so no separate branch is needed.
    const double k = twisted ? twistAngle : 0.0;
    const Eigen::Vector3d rq = r * (e2.point.asVector() - c);
    const Eigen::Vector3d q = c + rq;
    const Eigen::Vector3d qw = k * a.cross(rq);
    const Eigen::Vector3d qww = k * k * a.cross(a.cross(rq));
    const Eigen::Vector3d rd2 = r * d2;

    SurfaceEvaluation s;
    s.point = Point3D(p1 + w * (q - p1));
    const Eigen::Vector3d su = (1.0 - w) * d1 + w * rd2;
    const Eigen::Vector3d sw = q - p1 + w * qw;
    // The normal is computed even for order 0. It uses the derivative in the caller's v, so
    // reversing v flips it.
    s.normal = unitNormal(Vector3D(su), Vector3D(sw * dw));
    if (order >= 1) {
        s.du = Vector3D(su);
        s.dv = Vector3D(sw * dw);
    }
    if (order >= 2) {
        s.duu = Vector3D((1.0 - w) * dd1 + w * (r * dd2));
        s.duv = Vector3D((-d1 + rd2 + w * k * a.cross(rd2)) * dw);
        // No dw factor appears here, since its square is 1 in either direction.
        s.dvv = Vector3D(2.0 * qw + w * qww);
    }
    s.valid = true;
    return s;
}

BoundingBox RuledSurface::getBoundingBox() const
{
    if (!firstCurve || !secondCurve) {
        return {};
    }
    BoundingBox box = firstCurve->getBoundingBox();
    const BoundingBox second = secondCurve->getBoundingBox();
    // An untwisted point lies on a segment between the two curves, so a box around both curves
    // holds it.
    if (std::abs(twistAngle) <= 1e-10) {
        box.addBoundingBox(second);
        return box;
    }
    // The twisted second curve stays within the cylinder about the axis that holds its box.
    box.addBoundingBox(analytic::revolvedBox(second, axisPoint, axisDirection));
    return box;
}

std::pair<double, double> RuledSurface::getClosestParameter(const Point3D& point) const
{
    return closestParameterOnSurface(*this, point);
}

std::unique_ptr<Surface> RuledSurface::transform(const Transform3D& t) const
{
    // The work is done on a copy, so a refused transform leaves this surface untouched. Only
    // std::invalid_argument becomes an empty pointer; other exceptions pass through.
    auto copy = std::make_unique<RuledSurface>(*this);
    try {
        copy->applyTransformToGeometry(t);
    } catch (const std::invalid_argument&) {
        return nullptr;
    }
    return copy;
}

void RuledSurface::applyTransformToGeometry(const Transform3D& t) { transformRulingCurves(t); }

void RuledSurface::transformRulingCurves(const Transform3D& t)
{
    const bool twisted = std::abs(twistAngle) > 1e-10;
    if (twisted) {
        // The axis through the centroids follows similarities only.
        analytic::requireSimilarity(t, "A twisted RuledSurface");
    }
    // Both images are made before either member is replaced; a failure on the second curve
    // therefore cannot leave a half-transformed surface.
    std::unique_ptr<Curve> first = firstCurve ? firstCurve->transform(t) : nullptr;
    std::unique_ptr<Curve> second = secondCurve ? secondCurve->transform(t) : nullptr;
    if ((firstCurve && !first) || (secondCurve && !second)) {
        throw std::invalid_argument("A ruling curve cannot follow this transform");
    }
    firstCurve = std::move(first);
    secondCurve = std::move(second);
    if (twisted && !sameSideAffine(t)) {
        twistAngle = -twistAngle; // a mirror image turns the other way
    }
    // The axis has to follow the new curves. The check also covers a surface without curves, for
    // which there is nothing to compute.
    if (validateRuledCurves()) {
        updateTwistAxis();
    }
}

std::unique_ptr<Surface> RuledSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    const auto kept = analytic::trimmedDomain(getParameterDomain(), uStart, vStart, uEnd, vEnd);
    if (!kept || kept->vMin > 0.0 || kept->vMax < 1.0 || std::abs(twistAngle) > 1e-10) {
        return nullptr;
    }
    std::unique_ptr<Curve> first = firstCurve->trim(kept->uMin, kept->uMax);
    // The second curve is cut at the mapped parameters, which keeps the same points paired. With
    // intervals [0, 2] and [10, 14], keeping u in [0.5, 1] cuts the second curve to [11, 12].
    std::unique_ptr<Curve> second =
        secondCurve->trim(secondParameter(kept->uMin).first, secondParameter(kept->uMax).first);
    if (!first || !second) {
        return nullptr;
    }
    return std::make_unique<RuledSurface>(std::move(first), std::move(second), twistAngle, uniformScaling,
                                          reverseDirection);
}

std::unique_ptr<Surface> RuledSurface::reverseU() const
{
    if (!firstCurve || !secondCurve) {
        return nullptr;
    }
    // Both curves must be reversed together, otherwise the rulings would join opposite ends.
    std::unique_ptr<Curve> second = secondCurve->reverse();
    std::unique_ptr<Curve> first = firstCurve->reverse();
    if (!first || !second) {
        return nullptr;
    }
    return std::make_unique<RuledSurface>(std::move(first), std::move(second), twistAngle, uniformScaling,
                                          reverseDirection);
}

std::unique_ptr<Surface> RuledSurface::reverseV() const
{
    auto copy = std::make_unique<RuledSurface>(*this);
    // The axis does not depend on this flag, so it needs no update.
    copy->reverseDirection = !reverseDirection;
    return copy;
}

bool RuledSurface::isFlat() const
{
    if (!validateRuledCurves()) {
        return false;
    }
    const ParameterDomain d = getParameterDomain();
    std::vector<Eigen::Vector3d> points;
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            points.push_back(
                evaluate(d.uMin + d.uLength() * i / (kGrid - 1), d.vMin + d.vLength() * j / (kGrid - 1)).asVector());
        }
    }
    Eigen::Vector3d mean = Eigen::Vector3d::Zero();
    for (const Eigen::Vector3d& p : points) {
        mean += p;
    }
    mean /= static_cast<double>(points.size());
    // The scatter matrix sums squared offsets from the mean, so its eigenvalues measure squared
    // spread along three perpendicular directions, sorted in increasing order by the solver.
    Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
    for (const Eigen::Vector3d& p : points) {
        scatter += (p - mean) * (p - mean).transpose();
    }
    // The smallest spread across the best-fit plane against the largest along it.
    const Eigen::Vector3d spread = Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d>(scatter).eigenvalues();
    // Because the spreads are squared, 1e-18 means a ratio of 1e-9 in length: an off-plane spread
    // of 1e-8 against 1 gives 1e-16 and is not flat.
    return spread[0] <= 1e-18 * std::max(spread[2], 1e-300);
}

bool RuledSurface::isDevelopable() const
{
    if (!validateRuledCurves()) {
        return false;
    }
    const ParameterDomain d = getParameterDomain();
    const double size = getBoundingBox().diagonal().magnitude();
    for (int i = 0; i < kGrid; ++i) {
        for (int j = 0; j < kGrid; ++j) {
            const double k = getGaussianCurvature(d.uMin + d.uLength() * i / (kGrid - 1),
                                                  d.vMin + d.vLength() * j / (kGrid - 1));
            // Curvature times squared size has no unit, so the test does not depend on the model's
            // scale. A curvature of -1e-10 on a diagonal of 10 gives 1e-8 and fails.
            if (std::abs(k) * size * size > 1e-9) {
                return false;
            }
        }
    }
    return true;
}

double RuledSurface::computeRulingDeviation() const
{
    if (!validateRuledCurves()) {
        return 0.0;
    }
    const ParameterDomain d = getParameterDomain();
    double deviation = 0.0;
    for (int i = 0; i < kGrid; ++i) {
        const double u = d.uMin + d.uLength() * i / (kGrid - 1);
        const Eigen::Vector3d start = evaluate(u, 0.0).asVector();
        const Eigen::Vector3d end = evaluate(u, 1.0).asVector();
        // The end samples are skipped because they lie on the segment by construction. In the
        // half-turn example at interpolateLinear, the middle stands about 0.707 off its segment.
        for (int j = 1; j + 1 < kGrid; ++j) {
            const double v = static_cast<double>(j) / (kGrid - 1);
            deviation = std::max(deviation, (evaluate(u, v).asVector() - (start + v * (end - start))).norm());
        }
    }
    return deviation;
}

std::unique_ptr<LoftSurface> RuledSurface::toLoftSurface() const
{
    if (!firstCurve || !secondCurve) {
        return nullptr;
    }
    std::vector<std::unique_ptr<Curve>> sections;
    // The loft receives clones, so this surface keeps its curves. Their order fixes the loft's
    // direction, whatever reverseDirection says.
    sections.push_back(firstCurve->clone());
    sections.push_back(secondCurve->clone());
    return std::make_unique<LoftSurface>(std::move(sections), LoftContinuity::G0, LoftMethod::Linear, false,
                                         twistAngle, 1.0);
}

std::unique_ptr<BSplineSurface> RuledSurface::toBSpline() const
{
    const std::unique_ptr<LoftSurface> loft = toLoftSurface();
    return loft ? loft->toBSpline() : nullptr;
}

} // namespace orn::geometry
