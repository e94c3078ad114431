#include "surfaces/revolve_surface.h"

#include "curves/nurbs_curve.h"
#include "surfaces/analytic_support.h"
#include "surfaces/nurbs_surface.h"

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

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

std::unique_ptr<Surface> RevolveSurface::transform(const Transform3D& t) const
{
    if (analytic::similarityScale(t)) {
        return SweepSurface::transform(t);
    }
    // Its image is no revolution, but the image of its exact rational form is exact.
    const std::unique_ptr<NurbsSurface> exact = toExactNurbs();
    return exact ? exact->transform(t) : nullptr;
}

std::unique_ptr<NurbsSurface> RevolveSurface::toExactNurbs() const
{
    namespace spline = foundation::spline;
    const Curve* profile = getProfileCurve();
    std::optional<spline::HCurve> form;
    if (const auto* spline = dynamic_cast<const SplineCurve*>(profile)) {
        form = spline->toHomogeneous();
    } else if (const auto* analytic = dynamic_cast<const AnalyticCurve*>(profile)) {
        if (const std::unique_ptr<NurbsCurve> nurbs = analytic->toNurbs()) {
            form = nurbs->toHomogeneous();
        }
    }
    if (!form || startAngle == endAngle) {
        return nullptr;
    }
    // A profile point turns as axis point + h·a + cos θ·ρ + sin θ·(a × ρ), affine in (cos θ, sin θ):
    // the tensor product with the rational unit arc (weights multiplied) is exact. The arc runs
    // up its angles, which are its knots; the revolution's v runs over [0, 1] from the start
    // angle, down the arc when the angles fall.
    const bool rising = startAngle < endAngle;
    analytic::RationalProfile around =
        analytic::unitCircleArc(std::min(startAngle, endAngle), std::max(startAngle, endAngle));
    if (!rising) {
        std::reverse(around.points.begin(), around.points.end());
        std::reverse(around.weights.begin(), around.weights.end());
        std::reverse(around.knots.begin(), around.knots.end());
    }
    std::vector<double> vKnots = around.knots;
    for (double& k : vKnots) {
        k = std::clamp((k - startAngle) / (endAngle - startAngle), 0.0, 1.0);
    }
    const Vector3D a = axisDirection.normalized();
    std::vector<std::vector<Point3D>> net(form->points.size());
    std::vector<std::vector<double>> weights(form->points.size());
    for (std::size_t i = 0; i < form->points.size(); ++i) {
        const double w = form->points[i].w();
        const Vector3D offset(axisPoint, Point3D(Eigen::Vector3d(form->points[i].head<3>() / w)));
        const Vector3D axial = a * offset.dot(a);
        const Vector3D radial = offset - axial;
        const Vector3D across = a.cross(radial);
        for (std::size_t j = 0; j < around.points.size(); ++j) {
            net[i].push_back(axisPoint + axial + radial * around.points[j].x() + across * around.points[j].y());
            weights[i].push_back(w * around.weights[j]);
        }
    }
    return std::make_unique<NurbsSurface>(net, weights, form->knots, vKnots, form->degree, around.degree);
}

void RevolveSurface::applyTransformToGeometry(const Transform3D& t)
{
    analytic::requireSimilarity(t, "RevolveSurface");
    SweepSurface::applyTransformToGeometry(t);
    axisDirection = t.transform(axisDirection).normalized();
    axisPoint = t.transform(axisPoint);
    if (t.matrix().topLeftCorner<3, 3>().determinant() < 0.0) {
        // A mirror image turns the other way about the mirrored axis, which is turning the same
        // way about its opposite: the angles, and so the parameters, stay as they were.
        axisDirection = -axisDirection;
    }
}

} // namespace orn::geometry
