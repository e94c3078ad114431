// Cutting a stored surface in two with a plane.

#include "interface/registry.h"
#include "interface/tolvane.h"
#include "surfaces/surface.h"
#include "trimming/snip/iso_loft_snip.h"
#include "trimming/snip/plane_snip.h"
#include "trimming/snip/wire_snip.h"
#include "curves/bspline_curve.h"
#include "surfaces/curve_on_surface.h"
#include "trimming/trimmed_surface/trimmed_surface_mesh.h"
#include "trimming/trimmed_surface/wire_trimmed_surface.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

using orn_internal::runGuarded;
namespace trimmed = orn::geometry::trimmed_surface;
using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::Surface;

namespace {

// Grid points per direction of the cut; each cut point is then refined on the surface itself.
constexpr int kSnipResolution = 65;
// Samples of each iso piece through which a loft section is interpolated.
constexpr int kSectionSamples = 33;
// Points of the projected wire that bound both halves.
constexpr int kWireSamples = 257;
// Fitting tolerance of the projected wire, as the application's snip has always used.
constexpr double kWireTolerance = 1e-3;
// Grid of the trial mesh each half must allow before it is stored.
constexpr int kCheckResolution = 9;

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

// Why a half cannot be kept, or empty: a half must be measurable and meshable, with loops that do
// not cross themselves and a region of positive area.
std::string unusableHalf(const trimmed::WireTrimmedSurface& half)
{
    for (const auto& loop : half.getTrimLoops())
        if (loop.crossesItself())
            return "a cut loop crosses itself";
    double area = 0.0;
    try {
        area = half.computeArea();
    } catch (const std::exception& error) {
        return error.what();
    }
    if (!(area > 0.0))
        return "a half has no area";
    const auto mesh = trimmed::triangulateVisibleRegion(half, kCheckResolution, kCheckResolution);
    if (!mesh.success || mesh.triangles.empty())
        return "a half cannot be meshed" + (mesh.error.empty() ? std::string() : ": " + mesh.error);
    return {};
}

// Stores both halves when both are usable; otherwise stores nothing and gives the reason.
int storeHalves(const std::shared_ptr<trimmed::WireTrimmedSurface>& first,
                const std::shared_ptr<trimmed::WireTrimmedSurface>& second, int* out1, int* out2,
                const std::function<int(const std::string&)>& refusal)
{
    for (const auto* half : {first.get(), second.get()})
        if (const std::string why = unusableHalf(*half); !why.empty())
            return refusal("The cut leaves a half that cannot be used: " + why);
    *out1 = orn_internal::storeSurface(first);
    *out2 = orn_internal::storeSurface(second);
    return 1;
}

// Each piece as a cubic spline through samples of it on the surface (a loft needs spline sections).
// Throws for a piece that collapses to a point.
std::vector<std::shared_ptr<orn::geometry::Curve>> sectionCurves(const std::vector<orn::geometry::snip::IsoPiece>& pieces,
                                                                 const orn::geometry::snip::IsoLoftSections& sections,
                                                                 const Surface& surface)
{
    std::vector<std::shared_ptr<orn::geometry::Curve>> curves;
    for (const auto& piece : pieces) {
        std::vector<Point3D> samples;
        for (int k = 0; k < kSectionSamples; ++k)
            samples.push_back(orn::geometry::snip::isoPoint(surface, sections, piece,
                                                            static_cast<double>(k) / (kSectionSamples - 1)));
        curves.push_back(
            std::make_shared<orn::geometry::BSplineCurve>(orn::geometry::BSplineCurve::interpolatePoints(samples, 3)));
    }
    return curves;
}

std::vector<int> storeCurves(const std::vector<std::shared_ptr<orn::geometry::Curve>>& curves)
{
    std::vector<int> handles;
    for (const auto& curve : curves)
        handles.push_back(orn_internal::storeCurve(curve));
    return handles;
}

// Each side rebuilt as a loft through the pieces of a row of iso lines on that side of the plane.
// A failure leaves no section or loft behind.
int isoLoftHalves(const std::shared_ptr<Surface>& surface, const Point3D& point,
                  const Vector3D& unitNormal, int isoDensity, int* out_surface1, int* out_surface2)
{
    if (isoDensity < 2) {
        orn_internal::setLastError("ISO Loft: Failed to extract ISO curves (the ISO density must be at least 2)");
        return 0;
    }
    const auto sections = orn::geometry::snip::isoLoftSections(*surface, point, unitNormal, isoDensity);
    if (!sections.failure.empty()) {
        orn_internal::setLastError(sections.failure);
        return 0;
    }
    // Both sets are built before any is stored, so that a section that cannot be made stores nothing.
    const auto frontCurves = sectionCurves(sections.front, sections, *surface);
    const auto backCurves = sectionCurves(sections.back, sections, *surface);
    auto front = storeCurves(frontCurves);
    auto back = storeCurves(backCurves);
    const int first = create_loft_surface(front.data(), static_cast<int>(front.size()), 1, 1, 0, 0.0, 1.0);
    const int second =
        first < 1 ? 0 : create_loft_surface(back.data(), static_cast<int>(back.size()), 1, 1, 0, 0.0, 1.0);
    if (first < 1 || second < 1) {
        const std::string reason = g_last_error; // the loft's own failure text
        for (const int handle : front)
            delete_curve(handle);
        for (const int handle : back)
            delete_curve(handle);
        if (first >= 1)
            delete_surface(first);
        orn_internal::setLastError(std::string(first < 1 ? "Failed to create loft surface for Set1"
                                                         : "Failed to create loft surface for Set2") +
                                   ": " + reason);
        return 0;
    }
    *out_surface1 = first;
    *out_surface2 = second;
    return 1;
}

} // namespace

TOLVANE_API int snip_surface_with_plane(int surface_handle, double point_x, double point_y, double point_z,
                                        double normal_x, double normal_y, double normal_z, int method, int iso_density,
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
        if (method != 0 && method != 1)
            return refuse("Invalid snip method - must be 0 (Trimmed) or 1 (ISO Loft)");
        if (method == 1)
            return isoLoftHalves(surface, point, normal.normalized(), iso_density, out_surface1,
                                 out_surface2);
        const auto cut = orn::geometry::snip::cutByPlane(*surface, point, normal.normalized(), kSnipResolution);
        if (cut.front.loops.empty() || cut.back.loops.empty())
            return refuse("Plane does not intersect surface");
        const auto first = sideSurface(surface, surface_handle, cut.front, "Surface1_OuterLoop");
        const auto second = sideSurface(surface, surface_handle, cut.back, "Surface2_OuterLoop");
        return storeHalves(first, second, out_surface1, out_surface2, refuse);
    });
}

namespace {

int refuseWire(const std::string& message)
{
    orn_internal::setLastError("Wire snip: " + message);
    return 0;
}

// The wire projected onto the surface as a curve on it, or 0 with the reason set.
int projectWire(int surface_handle, int wire_curve_handle, int projection_method, double dx, double dy, double dz)
{
    static constexpr std::array<const char*, 4> kMethods = {"closest_point", "view", "surface_normal", "custom_vector"};
    int wire = wire_curve_handle;
    int surface = surface_handle;
    int onSurface = -1;
    int onSurfaceCount = 0;
    int curve3d = -1;
    int curve3dCount = 0;
    std::array<char, 256> error{};
    const int status = project_geometry_unified(&wire, 1, &surface, 1, kMethods[projection_method], dx, dy, dz,
                                                "curve_on_surface", "adaptive", kWireTolerance, 0, 0, "nearest", 0,
                                                &onSurface, &onSurfaceCount, &curve3d, &curve3dCount, error.data(),
                                                static_cast<int>(error.size()));
    if (status == 1 && onSurfaceCount == 1 && onSurface > 0)
        return onSurface;
    const std::string reason = error[0] == '\0' ? "Unknown error" : std::string(error.data());
    orn_internal::setLastError("Wire projection failed: " + reason);
    return 0;
}

} // namespace

TOLVANE_API int snip_surface_with_wire_3d(int surface_handle, int wire_curve_handle, int projection_method,
                                          double direction_x, double direction_y, double direction_z, int /*iso_density*/,
                                          int* out_surface_handle1, int* out_surface_handle2)
{
    int projected = 0;
    const int status = runGuarded("Wire snip exception", 0, [&] {
        if (out_surface_handle1 == nullptr || out_surface_handle2 == nullptr)
            return refuseWire("Output handles cannot be null");
        *out_surface_handle1 = -1;
        *out_surface_handle2 = -1;
        const auto surface = orn_internal::getSurfaceShared<Surface>(surface_handle);
        if (surface == nullptr)
            return refuseWire("Invalid surface handle");
        if (orn_internal::getCurveShared<orn::geometry::Curve>(wire_curve_handle) == nullptr)
            return refuseWire("Invalid wire curve handle");
        if (projection_method < 0 || projection_method > 3)
            return refuseWire("Invalid projection method");
        projected = projectWire(surface_handle, wire_curve_handle, projection_method, direction_x, direction_y,
                                direction_z);
        if (projected == 0)
            return 0;
        const auto onSurface = orn_internal::getCurveShared<orn::geometry::CurveOnSurface>(projected);
        if (onSurface == nullptr)
            return refuseWire("Failed to retrieve projected wire curve");
        const auto interval = onSurface->getParameterInterval();
        std::vector<orn::foundation::Point2D> wire;
        for (int k = 0; k < kWireSamples; ++k)
            wire.push_back(onSurface->getUVCoordinates(interval.start + interval.length() * k / (kWireSamples - 1)));
        const auto cut = orn::geometry::snip::cutByWire(std::move(wire), surface->getParameterDomain(),
                                                        surface->isPeriodicU(), surface->isPeriodicV());
        if (!cut.failure.empty())
            return refuseWire(cut.failure);
        const auto first = sideSurface(surface, surface_handle, cut.left, "Surface1_OuterLoop");
        const auto second = sideSurface(surface, surface_handle, cut.right, "Surface2_OuterLoop");
        return storeHalves(first, second, out_surface_handle1, out_surface_handle2, refuseWire);
    });
    // The projected wire only served to draw the cut: a failed snip leaves the model as it was.
    if (status != 1 && projected > 0)
        delete_curve(projected);
    return status;
}
