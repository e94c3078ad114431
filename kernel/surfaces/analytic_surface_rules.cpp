/*
 * Decides whether a plane, sphere, cylinder, cone, torus, revolution or offset holds values it may
 * be made of, and answers with the text of the first rule broken or with nothing. surfaceRefusal
 * finds the concrete class by casting and hands the surface to the rule of that class. The four
 * rotational rules test their lengths first and finish in frameRefusal, so a bad radius is
 * reported before a bad frame. No state is kept, and nothing is repaired or changed. Comparisons
 * are mostly written as a negated success, which makes a NaN fail them like any other bad value.
 */
#include "surfaces/analytic_surface_rules.h"

#include "curves/analytic_curve_rules.h"
#include "foundation/model_size.h"
#include "surfaces/analytic_support.h"
#include "surfaces/cone_surface.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/offset_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/revolve_surface.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/torus_surface.h"

#include <cmath>

namespace orn::geometry {

namespace {

// A direction or length shorter than this counts as none.
constexpr double kZeroLength = 1e-4;
// How far a frame's directions may be off unit length and off perpendicular: rounding only.
constexpr double kFrameRounding = 1e-9;

std::optional<std::string> sphereRefusal(const SphereSurface& sphere)
{
    // Negating "greater than zero" refuses a NaN radius too; "radius <= 0" would let it through,
    // as every ordered comparison with NaN is false.
    if (!(sphere.getRadius() > 0.0)) {
        return "Sphere radius must be positive";
    }
    return frameRefusal(sphere.getFrame(), "sphere");
}

std::optional<std::string> cylinderRefusal(const CylinderSurface& cylinder)
{
    if (!(cylinder.getRadius() > 0.0) || !(cylinder.getHeight() > 0.0)) {
        return "Cylinder radius and height must be positive";
    }
    return frameRefusal(cylinder.getFrame(), "cylinder");
}

std::optional<std::string> coneRefusal(const ConeSurface& cone)
{
    if (!(cone.getRadius() > 0.0)) {
        return "Cone base radius must be positive";
    }
    if (!(cone.getHeight() > 0.0)) {
        return "Cone height must be positive";
    }
    return frameRefusal(cone.getFrame(), "cone");
}

std::optional<std::string> torusRefusal(const TorusSurface& torus)
{
    if (!(torus.getMajorRadius() > 0.0) || !(torus.getMinorRadius() > 0.0)) {
        return "Torus major and minor radii must be positive";
    }
    // The torus is asked for an axis besides its frame's z, so the two must agree. A cross product
    // near zero accepts z along the axis or directly against it: axis (0, 0, 1) with z (0, 0, -1)
    // passes. A z of zero length would also pass here, and is caught by the unit-length test in
    // frameRefusal.
    const Vector3D& axis = torus.getAxis();
    if (!(std::abs(axis.magnitude() - 1.0) <= kFrameRounding) ||
        !(axis.cross(torus.getFrame().z).magnitude() <= kFrameRounding)) {
        return "The torus's axis is not the unit axis of its frame";
    }
    return frameRefusal(torus.getFrame(), "torus");
}

std::optional<std::string> revolutionRefusal(const RevolveSurface& revolve)
{
    // Turned about an axis far out, the profile's points come out of a cancellation of huge terms.
    if (!foundation::withinModelSize(revolve.getAxisPoint())) {
        return foundation::beyondModelSizeText("The axis point");
    }
    // The axis direction need not be a unit vector, only long enough to give a direction: (0, 0,
    // 5) passes and (0, 0, 0.00005) is refused.
    if (!(revolve.getAxisDirection().magnitude() >= kZeroLength)) {
        return "Axis direction vector must be non-zero";
    }
    // Equal angles would sweep nothing, so they are refused along with reversed ones and NaN. The
    // range itself is judged afterwards, by the rule taken from the curves.
    if (!(revolve.getStartAngle() < revolve.getEndAngle())) {
        return "End angle must be greater than start angle";
    }
    return angleRangeRefusal(revolve.getStartAngle(), revolve.getEndAngle());
}

std::optional<std::string> offsetRefusal(const OffsetSurface& offset)
{
    // The sign is dropped because an offset to either side is allowed: -2 passes, while 0 and
    // 5e-11 are refused.
    if (!(std::abs(offset.getOffsetDistance()) >= 1e-10)) {
        return "Offset distance cannot be zero";
    }
    // The stored direction matters only when the offset does not follow the surface normal, so it
    // is left unchecked otherwise.
    if (!offset.usesNormalDirection()) {
        const Vector3D direction = offset.getOffsetDirection();
        if (!direction.asVector().allFinite()) {
            return "Direction vector must be finite";
        }
        if (!(std::abs(direction.magnitude() - 1.0) <= kFrameRounding)) {
            return "Direction vector must be a unit vector";
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> planeRefusal(const Point3D& origin, const Vector3D& uAxis, const Vector3D& vAxis,
                                        double uExtent, double vExtent)
{
    const double uLength = uAxis.magnitude();
    const double vLength = vAxis.magnitude();
    // Lengths are tested before they are used as divisors below. An infinite length passes "> 0",
    // hence the separate finiteness tests.
    if (!(uLength > 0.0) || !(vLength > 0.0) || !std::isfinite(uLength) || !std::isfinite(vLength)) {
        return "Plane U and V vectors must be non-zero and not parallel";
    }
    // The extents are lengths: there when the plane's own coordinates resolve them, at any size
    // and placement. The sine between the sides has no unit and keeps kZeroLength.
    foundation::BoundingBox corners;
    corners.addPoint(origin);
    // Dividing by the vector's length makes the step exactly uExtent long whatever the vector's
    // own length: uAxis (2, 0, 0) with extent 6 is scaled by 3 and reaches (6, 0, 0) from the
    // origin.
    corners.addPoint(origin + uAxis * (uExtent / uLength));
    corners.addPoint(origin + vAxis * (vExtent / vLength));
    const double rounding = foundation::coordinateRounding(corners);
    // The cross product's length is the sine times both lengths, so multiplying the bound by them
    // compares the sine alone, without a division. Sides 0.005° apart have a sine of about
    // 0.000087 and are refused; at 0.01° it is about 0.00017 and they pass.
    if (!(uExtent > rounding) || !(vExtent > rounding) ||
        !(uAxis.cross(vAxis).magnitude() >= kZeroLength * uLength * vLength)) {
        return "Plane U and V vectors must be non-zero and not parallel";
    }
    return std::nullopt;
}

std::optional<std::string> frameRefusal(const analytic::Frame& frame, const std::string& what)
{
    const Vector3D* axes[] = {&frame.x, &frame.y, &frame.z};
    for (int i = 0; i < 3; ++i) {
        const bool unit = std::abs(axes[i]->magnitude() - 1.0) <= kFrameRounding;
        // The index wraps round, so the three turns test x with y, y with z and z with x. Neither
        // test sees handedness, so a left-handed frame passes.
        const bool square = std::abs(axes[i]->dot(*axes[(i + 1) % 3])) <= kFrameRounding;
        if (!unit || !square) {
            return "The " + what + "'s frame is not orthonormal";
        }
    }
    return std::nullopt;
}

std::optional<std::string> surfaceRefusal(const Surface& surface)
{
    if (const auto* plane = dynamic_cast<const PlaneSurface*>(&surface)) {
        return planeRefusal(plane->getOrigin(), plane->getUAxis(), plane->getVAxis(), plane->getUExtent(), plane->getVExtent());
    }
    if (const auto* sphere = dynamic_cast<const SphereSurface*>(&surface)) {
        return sphereRefusal(*sphere);
    }
    if (const auto* cylinder = dynamic_cast<const CylinderSurface*>(&surface)) {
        return cylinderRefusal(*cylinder);
    }
    if (const auto* cone = dynamic_cast<const ConeSurface*>(&surface)) {
        return coneRefusal(*cone);
    }
    if (const auto* torus = dynamic_cast<const TorusSurface*>(&surface)) {
        return torusRefusal(*torus);
    }
    if (const auto* revolve = dynamic_cast<const RevolveSurface*>(&surface)) {
        return revolutionRefusal(*revolve);
    }
    if (const auto* offset = dynamic_cast<const OffsetSurface*>(&surface)) {
        return offsetRefusal(*offset);
    }
    // A class without a rule gives the same answer as a surface that passed its rule.
    return std::nullopt;
}

} // namespace orn::geometry
