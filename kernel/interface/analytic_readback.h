#pragma once

// Defining values of analytic surfaces read back from their geometry: the classes keep them but
// offer no readers, and the exported getters must report them.

#include "foundation/point.h"
#include "foundation/vector3d.h"

namespace orn::geometry {
class CylinderSurface;
class SphereSurface;
} // namespace orn::geometry

namespace orn_internal {

struct SphereGeometry {
    orn::foundation::Point3D center;
    double radius = 0.0;
};

struct CylinderGeometry {
    orn::foundation::Point3D baseCenter;
    orn::foundation::Vector3D axis;
    double radius = 0.0;
    double height = 0.0;
};

// From the two poles, which are antipodal.
SphereGeometry sphereGeometry(const orn::geometry::SphereSurface& sphere);
// From the base circle (v = 0) and the height, the length of the v range.
CylinderGeometry cylinderGeometry(const orn::geometry::CylinderSurface& cylinder);

} // namespace orn_internal
