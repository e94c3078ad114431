#include "surfaces/revolve_surface.h"

#include "surfaces/analytic_support.h"

#include <Eigen/Geometry>

#include <cmath>
#include <numbers>

namespace orn::geometry {

RevolveSurface::RevolveSurface(std::unique_ptr<Curve> profile, const Point3D& point, const Vector3D& direction,
                               double start, double end)
    : SweepSurface(std::move(profile), SweepType::Revolve, SweepOrientationMethod::Rotating), axisPoint(point),
      axisDirection(direction.normalized()), startAngle(start), endAngle(end)
{
    SweepSurface::validateSweepParameters();
}

std::unique_ptr<Surface> RevolveSurface::clone() const
{
    return std::make_unique<RevolveSurface>(getProfileCurve()->clone(), axisPoint, axisDirection, startAngle,
                                            endAngle);
}

bool RevolveSurface::isValid() const
{
    return isValidProfileCurve() && axisDirection.magnitude() > 1e-10 && std::abs(endAngle - startAngle) > 1e-10;
}

bool RevolveSurface::isClosed() const { return SweepSurface::isClosed() || isFullRevolution(); }

BoundingBox RevolveSurface::getBoundingBox() const
{
    return analytic::revolvedBox(getProfileCurve()->getBoundingBox(), axisPoint, axisDirection);
}

bool RevolveSurface::isFullRevolution() const
{
    return std::abs(std::abs(endAngle - startAngle) - 2.0 * std::numbers::pi) < 1e-10;
}

double RevolveSurface::getSweepLength() const { return std::abs(endAngle - startAngle); }

SweepMotion RevolveSurface::getSweepMotion(double t, int order) const
{
    const double span = endAngle - startAngle;
    const Eigen::Vector3d a = axisDirection.asVector();
    const Eigen::Vector3d c = axisPoint.asVector();
    const Eigen::Matrix3d rotation = Eigen::AngleAxisd(startAngle + t * span, a).toRotationMatrix();
    Eigen::Matrix3d cross;
    cross << 0.0, -a.z(), a.y(), a.z(), 0.0, -a.x(), -a.y(), a.x(), 0.0;

    // Rotation about the line through c: x -> R(x − c) + c; d/dt R = span·[a]×·R.
    const auto affine = [&c](Eigen::Matrix4d& m, const Eigen::Matrix3d& linear, bool derivative) {
        m.topLeftCorner<3, 3>() = linear;
        m.topRightCorner<3, 1>() = (derivative ? Eigen::Vector3d::Zero() : c) - linear * c;
    };
    SweepMotion m;
    affine(m.transform, rotation, false);
    if (order >= 1) {
        affine(m.first, span * cross * rotation, true);
    }
    if (order >= 2) {
        affine(m.second, span * span * cross * cross * rotation, true);
    }
    return m;
}

Vector3D RevolveSurface::getSweepDirection(double t) const
{
    const ParameterInterval interval = getProfileCurve()->getParameterInterval();
    const Point3D p = getProfileCurve()->evaluate(0.5 * (interval.start + interval.end));
    const Eigen::Vector4d velocity = getSweepMotion(t, 1).first * Eigen::Vector4d(p.x(), p.y(), p.z(), 1.0);
    return Vector3D(velocity.head<3>());
}

std::unique_ptr<Surface> RevolveSurface::trim(double uStart, double vStart, double uEnd, double vEnd) const
{
    const auto kept = analytic::trimmedDomain(getParameterDomain(), uStart, vStart, uEnd, vEnd);
    if (!kept) {
        return nullptr;
    }
    std::unique_ptr<Curve> piece = getProfileCurve()->trim(kept->uMin, kept->uMax);
    if (!piece) {
        return nullptr;
    }
    const double span = endAngle - startAngle;
    return std::make_unique<RevolveSurface>(std::move(piece), axisPoint, axisDirection,
                                            startAngle + kept->vMin * span, startAngle + kept->vMax * span);
}

std::unique_ptr<Surface> RevolveSurface::reverseU() const
{
    return std::make_unique<RevolveSurface>(getProfileCurve()->reverse(), axisPoint, axisDirection, startAngle,
                                            endAngle);
}

// Turning by e - v (e - s) about the axis is turning by -e + v (e - s) about the opposite axis:
// the mirrored parameter with the sweep still running from its smaller angle to its larger.
std::unique_ptr<Surface> RevolveSurface::reverseV() const
{
    return std::make_unique<RevolveSurface>(getProfileCurve()->clone(), axisPoint, -axisDirection, -endAngle,
                                            -startAngle);
}

void RevolveSurface::applyTransformToGeometry(const Transform3D& t)
{
    analytic::requireSimilarity(t, "RevolveSurface");
    SweepSurface::applyTransformToGeometry(t);
    axisDirection = t.transform(axisDirection).normalized();
    axisPoint = t.transform(axisPoint);
    if (t.matrix().topLeftCorner<3, 3>().determinant() < 0.0) {
        // A mirror image turns the other way about the mirrored axis.
        startAngle = -startAngle;
        endAngle = -endAngle;
    }
}

} // namespace orn::geometry
