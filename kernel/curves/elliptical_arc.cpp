#include "curves/elliptical_arc.h"

#include "curves/analytic_curve_rules.h"
#include "curves/nurbs_curve.h"

#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace orn::geometry {

using foundation::BoundingBox;
using foundation::Point3D;
using foundation::Transform3D;
using foundation::Vector3D;

Point3D EllipticalArc::pointAt(double angle) const
{
    return center + u * std::cos(angle) + v * std::sin(angle);
}

std::unique_ptr<NurbsCurve> rationalArc(const EllipticalArc& arc)
{
    const double sweep = arc.endAngle - arc.startAngle;
    if (!(std::abs(sweep) <= 2.0 * std::numbers::pi + kFullTurnTolerance)) {
        // Its segments would trace the points again (and their count grow with the angles).
        throw std::invalid_argument("an arc of more than one turn has no rational form");
    }
    const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2.0) - 1e-9)));
    const double step = sweep / segments;
    const double middleWeight = std::cos(step / 2.0);

    std::vector<Point3D> points{arc.pointAt(arc.startAngle)};
    std::vector<double> weights{1.0};
    std::vector<double> knots{0.0, 0.0, 0.0};
    for (int i = 0; i < segments; ++i) {
        const double middle = arc.startAngle + (i + 0.5) * step;
        // The end tangents of the segment meet on the middle radius, 1 / cos(step / 2) out.
        points.push_back(arc.center + (arc.u * std::cos(middle) + arc.v * std::sin(middle)) / middleWeight);
        weights.push_back(middleWeight);
        points.push_back(i + 1 == segments ? arc.pointAt(arc.endAngle) : arc.pointAt(arc.startAngle + (i + 1) * step));
        weights.push_back(1.0);
        if (i + 1 < segments) {
            const double knot = static_cast<double>(i + 1) / segments;
            knots.insert(knots.end(), {knot, knot});
        }
    }
    knots.insert(knots.end(), {1.0, 1.0, 1.0});
    return std::make_unique<NurbsCurve>(points, weights, knots, 2);
}

BoundingBox arcBoundingBox(const EllipticalArc& arc)
{
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    BoundingBox box(arc.pointAt(arc.startAngle), arc.pointAt(arc.endAngle));
    const double lo = std::min(arc.startAngle, arc.endAngle);
    const double sweep = std::max(arc.startAngle, arc.endAngle) - lo;
    for (int k = 0; k < 3; ++k) {
        // Coordinate k is c_k + r_k cos(θ - θ_k): extreme at θ_k and θ_k + π, repeated every 2π, so
        // one turn holds every extreme point, whatever the size of the angles.
        const double extreme = std::atan2(arc.v[k], arc.u[k]);
        for (const double angle : {extreme, extreme + std::numbers::pi}) {
            double along = std::fmod(angle - lo, kTwoPi);
            if (along < 0.0) {
                along += kTwoPi;
            }
            if (sweep >= kTwoPi || along <= sweep) {
                box.addPoint(arc.pointAt(angle));
            }
        }
    }
    return box;
}

EllipticalArc principalForm(const EllipticalArc& arc)
{
    const Eigen::Vector3d& U = arc.u.asVector();
    const Eigen::Vector3d& V = arc.v.asVector();
    // Rotating the parameter by φ0 makes the semi-diameters orthogonal: tan 2φ0 = 2U·V / (U·U − V·V).
    const double phi0 = 0.5 * std::atan2(2.0 * U.dot(V), U.squaredNorm() - V.squaredNorm());
    Vector3D major = arc.u * std::cos(phi0) + arc.v * std::sin(phi0);
    Vector3D minor = arc.v * std::cos(phi0) - arc.u * std::sin(phi0);
    double shift = phi0;
    if (minor.magnitude() > major.magnitude()) {
        const Vector3D oldMajor = major;
        major = minor;
        minor = -oldMajor;
        shift += std::numbers::pi / 2.0;
    }
    if (arc.endAngle < arc.startAngle) {
        // c + M cos θ + N sin θ = c + M cos(−θ) − N sin(−θ): the same points on increasing angles.
        return {arc.center, major, -minor, shift - arc.startAngle, shift - arc.endAngle};
    }
    return {arc.center, major, minor, arc.startAngle - shift, arc.endAngle - shift};
}

EllipticalArc transformedArc(const EllipticalArc& arc, const Transform3D& transform)
{
    return {transform.transform(arc.center), transform.transform(arc.u), transform.transform(arc.v), arc.startAngle,
            arc.endAngle};
}

} // namespace orn::geometry
