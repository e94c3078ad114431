/*
 * Recovers the centre, radius, axis and height of spheres and cylinders by evaluating a few
 * surface points at the ends of their parameter domains and measuring between them.
 */
#include "interface/analytic_readback.h"

#include "surfaces/cylinder_surface.h"
#include "surfaces/sphere_surface.h"

#include <numbers>

namespace orn_internal {

SphereGeometry sphereGeometry(const orn::geometry::SphereSurface& sphere)
{
    const auto d = sphere.getParameterDomain();
    const orn::foundation::Point3D south = sphere.evaluate(d.uMin, d.vMin);
    const orn::foundation::Point3D north = sphere.evaluate(d.uMin, d.vMax);
    return {south.midpoint(north), 0.5 * south.distanceTo(north)};
}

CylinderGeometry cylinderGeometry(const orn::geometry::CylinderSurface& cylinder)
{
    const auto d = cylinder.getParameterDomain();
    const orn::foundation::Point3D first = cylinder.evaluate(d.uMin, d.vMin);
    // Half a turn from the first point at the same v is the diametrically opposite one, so the
    // midpoint is the base centre and half the distance the radius.
    const orn::foundation::Point3D opposite = cylinder.evaluate(d.uMin + std::numbers::pi, d.vMin);
    const orn::foundation::Point3D top = cylinder.evaluate(d.uMin, d.vMax);
    CylinderGeometry geometry;
    geometry.baseCenter = first.midpoint(opposite);
    geometry.radius = 0.5 * first.distanceTo(opposite);
    geometry.height = top.distanceTo(first);
    // Needs a v range of non-zero length, as the height is the divisor that makes the axis a unit
    // vector.
    geometry.axis = orn::foundation::Vector3D(top - first) / geometry.height;
    return geometry;
}

} // namespace orn_internal
