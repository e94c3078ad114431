// Cutting a stored surface in two with a plane.

#include "interface/registry.h"
#include "interface/tolvane.h"
#include "surfaces/surface.h"
#include "trimming/snip/plane_snip.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <cmath>
#include <memory>

using orn_internal::runGuarded;
namespace trimmed = orn::geometry::trimmed_surface;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::Surface;

namespace {

// Grid points per direction of the cut; each cut point is then refined on the surface itself.
constexpr int kSnipResolution = 65;

int refuse(const std::string& message)
{
    orn_internal::setLastError("Snip surface: " + message);
    return 0;
}

std::shared_ptr<trimmed::WireTrimmedSurface> sideSurface(const std::shared_ptr<Surface>& base, int baseHandle,
                                                         const orn::geometry::snip::SideLoops& side,
                                                         const std::string& name)
{
    auto surface = std::make_shared<trimmed::WireTrimmedSurface>(base, trimmed::TrimmedSurfaceOptions(), baseHandle);
    for (const auto& polygon : side.loops) {
        trimmed::TrimLoop loop;
        loop.points = polygon;
        loop.isClosed = true;
        loop.name = name;
        if (loop.computeSignedPolygonArea() > 0.0) {
            surface->addOuterLoop(loop);
        } else {
            loop.loopType = trimmed::TrimLoopType::INNER_HOLE;
            surface->addInnerLoop(loop);
        }
    }
    return surface;
}

} // namespace

TOLVANE_API int snip_surface_with_plane(int surface_handle, double point_x, double point_y, double point_z,
                                        double normal_x, double normal_y, double normal_z, int method, int /*iso_density*/,
                                        int* out_surface1, int* out_surface2)
{
    return runGuarded("Snip surface exception", 0, [&] {
        if (out_surface1 == nullptr || out_surface2 == nullptr)
            return refuse("Output handles cannot be null");
        *out_surface1 = -1;
        *out_surface2 = -1;
        const auto surface = orn_internal::getSurfaceShared<Surface>(surface_handle);
        if (surface == nullptr)
            return refuse("Invalid surface handle");
        const Vector3D normal(normal_x, normal_y, normal_z);
        const Point3D point(point_x, point_y, point_z);
        if (!std::isfinite(normal.magnitude()) || !std::isfinite(point_x) || !std::isfinite(point_y) ||
            !std::isfinite(point_z))
            return refuse("Plane point and normal must be finite");
        if (normal.magnitude() < 1e-10)
            return refuse("Plane normal vector is zero");
        if (method == 1)
            return refuse("Halves rebuilt as lofts through iso curves are not supported; use method 0 (trimmed "
                          "halves)");
        if (method != 0)
            return refuse("Invalid snip method - must be 0 (Trimmed) or 1 (ISO Loft)");
        const auto cut = orn::geometry::snip::cutByPlane(*surface, point, normal.normalized(), kSnipResolution);
        if (cut.front.loops.empty() || cut.back.loops.empty())
            return refuse("Plane does not intersect surface");
        const auto first = sideSurface(surface, surface_handle, cut.front, "Surface1_OuterLoop");
        const auto second = sideSurface(surface, surface_handle, cut.back, "Surface2_OuterLoop");
        const int firstHandle = orn_internal::storeSurface(first);
        const int secondHandle = orn_internal::storeSurface(second);
        *out_surface1 = firstHandle;
        *out_surface2 = secondHandle;
        return 1;
    });
}
