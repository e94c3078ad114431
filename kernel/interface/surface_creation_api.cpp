// Analytic and swept primitives (planes, spheres, cylinders, cones, tori, cube faces, extrusions,
// revolutions) and the getters that report their defining parameters.

#include "curves/curve.h"
#include "foundation/debug_output.h"
#include "interface/analytic_readback.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/surface_parameter_records.h"
#include "interface/tolvane.h"
#include "surfaces/analytic_surface_rules.h"
#include "surfaces/cone_surface.h"
#include "surfaces/cylinder_surface.h"
#include "surfaces/extrude_surface.h"
#include "surfaces/plane_surface.h"
#include "surfaces/revolve_surface.h"
#include "surfaces/sphere_surface.h"
#include "surfaces/torus_surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <numbers>
#include <sstream>
#include <string>

using orn::foundation::Point3D;
using orn::foundation::Vector3D;
using orn::geometry::ConeSurface;
using orn::geometry::CylinderSurface;
using orn::geometry::ExtrudeSurface;
using orn::geometry::PlaneSurface;
using orn::geometry::RevolveSurface;
using orn::geometry::SphereSurface;
using orn::geometry::Surface;
using orn::geometry::TorusSurface;
using orn_internal::fail;
using orn_internal::finite3;
using orn_internal::runGuarded;

namespace {

// Builds analytic and swept surfaces from plain numbers, stores them under handles, and reads
// their defining values back. Each creator checks that its numbers are finite before it tests
// sizes and directions, then builds the surface and hands it to the store; several go through
// storeChecked, which refuses a surface that reports itself invalid. The cube is six calls to the
// plane creator, undone together if one fails. Revolutions also leave a record in
// g_revolve_params, which the matching getter uses to find the curve handle the surface came from,
// while axis and angles are read from the surface itself.
constexpr double kMinDirectionLength = 1e-10;
// Cylinder, cone and torus axes shorter than this are refused, while extrusion and revolution
// directions are held to the far smaller limit above. An axis of length 1e-5 is therefore accepted
// for a revolution but not for a cylinder.
constexpr double kMinAxisLength = 1e-4;

// Used for debug output alone: the stream's default six significant digits would show 1234567 as
// 1.23457e+06.
std::string tuple(double x, double y, double z)
{
    std::ostringstream text;
    text << "(" << x << ", " << y << ", " << z << ")";
    return text.str();
}

// A surface whose own validity test fails is degenerate input, never stored; so is one that
// covers no area, for the reason given (the store's own account when none is).
int storeChecked(std::unique_ptr<Surface> surface, const char* degenerateMessage,
                 const char* noAreaMessage = nullptr)
{
    // Dereferenced without a null test, so callers must pass a surface that exists; those here
    // pass the result of make_unique.
    if (!surface->isValid())
        return fail(TOLVANE_ERROR_INVALID_ARGUMENT, degenerateMessage);
    // Planes, cylinders, cones and tori take this way. A revolution passes a message of its own
    // and goes to storeSurfaceWithArea.
    if (noAreaMessage == nullptr)
        return orn_internal::storeSurface(std::move(surface));
    return orn_internal::storeSurfaceWithArea(std::move(surface), noAreaMessage);
}

// The profile curve recorded for the surface, while the curve under that handle still is the
// profile the surface turns: a surface moved, turned or scaled on its own no longer revolves that
// curve, nor does one whose curve was edited since. 0 when no curve reproduces it.
int revolvedProfileHandle(int surface, const RevolveSurface& revolve)
{
    // The record alone proves nothing, as it holds just the handle that was given at creation. The
    // comparison below decides whether the curve still fits.
    const auto* record = g_revolve_params.find(surface);
    const auto* own = revolve.getProfileCurve();
    if (record == nullptr || own == nullptr)
        return 0;
    // The handle is looked up again on each call, so a curve that is gone, or an entry that is no
    // longer a curve, ends in 0.
    const auto* registered = orn_internal::getCurveAs<orn::geometry::Curve>(record->profile_curve);
    if (registered == nullptr)
        return 0;
    const auto range = own->getParameterInterval();
    const auto registeredRange = registered->getParameterInterval();
    // Scales the tolerance with the profile: a diagonal of 50 allows gaps up to 5e-8. Profiles
    // smaller than one unit use 1, which keeps the tolerance at 1e-9 or more.
    const double size = std::max(1.0, own->getBoundingBox().diagonal().magnitude());
    constexpr int kSamples = 16;
    // The bound is inclusive, so 17 points are compared, with both ends of the curve among them.
    for (int i = 0; i <= kSamples; ++i) {
        // s is a fraction of each curve's own interval, so two curves that differ just by a linear
        // shift or stretch of the parameter still match. Over intervals 0 to 1 and 2 to 6, s = 0.5
        // compares parameters 0.5 and 4.
        const double s = double(i) / kSamples;
        const Point3D expected = own->evaluate(range.start + s * range.length());
        const Point3D actual = registered->evaluate(registeredRange.start + s * registeredRange.length());
        if (expected.distanceTo(actual) > 1e-9 * size)
            return 0;
    }
    return record->profile_curve;
}

} // namespace

// The lengths of the U and V vectors are the plane's extents, so they are data and not merely
// directions. create_cube relies on this to size its faces.
TOLVANE_API int create_surface_plane(double origin_x, double origin_y, double origin_z, double u_x, double u_y,
                                     double u_z, double v_x, double v_y, double v_z)
{
    return runGuarded("create_plane", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite3(origin_x, origin_y, origin_z) || !finite3(u_x, u_y, u_z) || !finite3(v_x, v_y, v_z))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Plane coordinates must be finite numbers");
        const Vector3D uVector(u_x, u_y, u_z);
        const Vector3D vVector(v_x, v_y, v_z);
        // Taken before the vectors are normalised, because that step discards the lengths.
        const double uExtent = uVector.magnitude();
        const double vExtent = vVector.magnitude();
        orn::foundation::debugLog() << "🔧 CREATE_PLANE: Origin=" << tuple(origin_x, origin_y, origin_z) << "\n"
                                    << "🔧 CREATE_PLANE: uDirection=" << tuple(u_x, u_y, u_z)
                                    << ", magnitude=" << uExtent << "\n"
                                    << "🔧 CREATE_PLANE: vDirection=" << tuple(v_x, v_y, v_z)
                                    << ", magnitude=" << vExtent << std::endl;
        // The class makes V perpendicular to U and keeps its length as the extent.
        const Point3D origin(origin_x, origin_y, origin_z);
        // Asked before the plane is built and given the vectors at full length. The text it
        // returns is passed on as the error message, so the rule and its wording stay in one
        // place.
        if (const auto refusal = orn::geometry::planeRefusal(origin, uVector, vVector, uExtent, vExtent))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, *refusal);
        // Splits each vector into unit direction and extent: U = (3, 0, 0) becomes (1, 0, 0) with
        // extent 3. get_plane_surface_parameters multiplies the two together again.
        auto plane = std::make_unique<PlaneSurface>(origin, uVector.normalized(),
                                                    vVector.normalized(), uExtent, vExtent);
        orn::foundation::debugLog() << "🔧 CREATE_PLANE: Created PlaneSurface with uExtent=" << uExtent
                                    << ", vExtent=" << vExtent << std::endl;
        return storeChecked(std::move(plane), "Plane is degenerate");
    });
}

TOLVANE_API int create_surface_sphere(double center_x, double center_y, double center_z, double radius)
{
    return runGuarded("create_sphere", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Must come before the sign test: NaN <= 0.0 is false, so a NaN radius would pass that
        // one. The other creators keep the same order.
        if (!finite3(center_x, center_y, center_z) || !std::isfinite(radius))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Sphere centre and radius must be finite numbers");
        if (radius <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Sphere radius must be positive");
        // The direction is fixed to Z, since this entry point takes none from the caller.
        return orn_internal::storeSurface(
            std::make_shared<SphereSurface>(Point3D(center_x, center_y, center_z), radius, Vector3D::unitZ()));
    });
}

// The axis gives direction and height gives length as separate arguments. The axis need not be of
// unit length, but it must reach kMinAxisLength.
TOLVANE_API int create_surface_cylinder(double base_x, double base_y, double base_z, double radius, double axis_x,
                                        double axis_y, double axis_z, double height)
{
    return runGuarded("create_cylinder", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (!finite3(base_x, base_y, base_z) || !finite3(axis_x, axis_y, axis_z) || !std::isfinite(radius) ||
            !std::isfinite(height))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cylinder parameters must be finite numbers");
        if (radius <= 0.0 || height <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cylinder radius and height must be positive");
        if (Vector3D(axis_x, axis_y, axis_z).magnitude() < kMinAxisLength)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cylinder axis vector cannot be zero");
        // The axis goes to the constructor at the length the caller gave it, unlike the torus
        // axis, which is normalised first.
        return storeChecked(std::make_unique<CylinderSurface>(Point3D(base_x, base_y, base_z),
                                                              Vector3D(axis_x, axis_y, axis_z), radius, height),
                            "Cylinder is degenerate");
    });
}

// The point given is the apex, not the centre of the base as with a cylinder; base_radius belongs
// to the other end.
TOLVANE_API int create_surface_cone(double apex_x, double apex_y, double apex_z, double axis_x, double axis_y,
                                    double axis_z, double base_radius, double height)
{
    return runGuarded("Failed to create cone", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // Logged ahead of the checks, so refused input also shows up in the debug output.
        orn::foundation::debugLog() << "🔺 CONE CREATION (Native API):\n   Apex: " << tuple(apex_x, apex_y, apex_z)
                                    << "\n   Axis: " << tuple(axis_x, axis_y, axis_z)
                                    << "\n   Base radius: " << base_radius << "\n   Height: " << height << std::endl;
        if (!finite3(apex_x, apex_y, apex_z) || !finite3(axis_x, axis_y, axis_z) || !std::isfinite(base_radius) ||
            !std::isfinite(height))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cone parameters must be finite numbers");
        if (base_radius <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cone base radius must be positive");
        if (height <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cone height must be positive");
        if (Vector3D(axis_x, axis_y, axis_z).magnitude() < kMinAxisLength)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cone axis vector cannot be zero");
        const int handle = storeChecked(std::make_unique<ConeSurface>(Point3D(apex_x, apex_y, apex_z),
                                                                      Vector3D(axis_x, axis_y, axis_z), base_radius,
                                                                      height),
                                        "Cone is degenerate");
        // A positive value is a handle; error codes from storeChecked fall outside this test and
        // are returned without a success line.
        if (handle > 0)
            orn::foundation::debugLog() << "✅ Cone surface created with handle: " << handle << std::endl;
        return handle;
    });
}

TOLVANE_API int create_surface_torus(double center_x, double center_y, double center_z, double axis_x, double axis_y,
                                     double axis_z, double major_radius, double minor_radius)
{
    return runGuarded("Error creating torus", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugLog() << "🍩 TORUS CREATION (Native API):\n   Center: "
                                    << tuple(center_x, center_y, center_z)
                                    << "\n   Axis: " << tuple(axis_x, axis_y, axis_z)
                                    << "\n   Major radius: " << major_radius << "\n   Minor radius: " << minor_radius
                                    << std::endl;
        if (!finite3(center_x, center_y, center_z) || !finite3(axis_x, axis_y, axis_z) ||
            !std::isfinite(major_radius) || !std::isfinite(minor_radius))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Torus parameters must be finite numbers");
        if (major_radius <= 0.0 || minor_radius <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Torus major and minor radii must be positive");
        // A minor radius equal to or above the major one, such as 2 against 1, is logged but not
        // refused at this point; the verdict is left to the surface's isValid in storeChecked.
        if (minor_radius >= major_radius)
            orn::foundation::debugLog()
                << "⚠️ TORUS: Minor radius >= major radius - creating self-intersecting torus" << std::endl;
        const Vector3D axis(axis_x, axis_y, axis_z);
        if (axis.magnitude() < kMinAxisLength)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Torus axis vector cannot be zero");
        // The axis is normalised here, so (0, 0, 5) and (0, 0, 1) give the same torus.
        const int handle = storeChecked(
            std::make_unique<TorusSurface>(Point3D(center_x, center_y, center_z), axis.normalized(), major_radius,
                                           minor_radius),
            "Torus is degenerate");
        if (handle > 0)
            orn::foundation::debugLog() << "✅ TORUS CREATION SUCCESS: Created Native torus surface " << handle
                                        << std::endl;
        return handle;
    });
}

// Returns 1 on success, not a handle. The handles go to face_handles_out, which must have room for
// six ints.
TOLVANE_API int create_cube(double center_x, double center_y, double center_z, double side_length,
                            int* face_handles_out)
{
    return runGuarded("Error creating cube", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        orn::foundation::debugLog() << "📦 CUBE CREATION (Native API):\n   Center: "
                                    << tuple(center_x, center_y, center_z) << "\n   Side length: " << side_length
                                    << std::endl;
        if (!finite3(center_x, center_y, center_z) || !std::isfinite(side_length))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cube centre and side length must be finite numbers");
        if (side_length <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Cube side length must be positive");
        // Tested before any face is stored, so a call without an output array leaves nothing
        // behind to clean up.
        if (face_handles_out == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Output face handles array cannot be NULL");
        const double s = side_length;
        // Faces are placed by half the side around the centre. With centre (0, 0, 0) and side 2,
        // the first face starts at (-1, -1, 1) with U = (2, 0, 0) and V = (0, 2, 0), and U × V =
        // (0, 0, 4) points along +Z, out of the cube.
        const double h = s / 2.0;
        // Origin offset, U vector and V vector of each face; U × V points out of the cube.
        const std::array<std::array<double, 9>, 6> faces{{
            {-h, -h, +h, s, 0, 0, 0, s, 0},
            {+h, -h, -h, -s, 0, 0, 0, s, 0},
            {-h, -h, -h, 0, 0, s, 0, s, 0},
            {+h, -h, +h, 0, 0, -s, 0, s, 0},
            {-h, -h, -h, s, 0, 0, 0, 0, s},
            {-h, +h, -h, 0, 0, s, s, 0, 0},
        }};
        // Collected locally so that the caller's array stays untouched unless all six faces exist.
        std::array<int, 6> handles{};
        for (std::size_t k = 0; k < faces.size(); ++k) {
            // The table order is also the order of the output slots: +Z, -Z, -X, +X, -Y, +Y.
            // Reordering the rows would change which face a caller finds at each index.
            const auto& f = faces[k];
            // Goes through the public plane creator, so each face passes that function's checks
            // again, including finiteness of the corner once the offset has been added to the
            // centre.
            handles[k] = create_surface_plane(center_x + f[0], center_y + f[1], center_z + f[2], f[3], f[4], f[5],
                                              f[6], f[7], f[8]);
            // Covers any failure of the plane creator. Slots below k hold stored planes and slot k
            // holds an error code, so the clean-up stops before k.
            if (handles[k] <= 0) {
                // A cube is all six faces or nothing.
                for (std::size_t made = 0; made < k; ++made)
                    orn_internal::eraseSurface(handles[made]);
                return fail(TOLVANE_ERROR_OPERATION_FAILED, "Failed to create all cube faces");
            }
            orn::foundation::debugLog() << "✅ Created cube face " << k << ": handle " << handles[k] << std::endl;
        }
        // The single write to the caller's array, made once no further step can fail a face.
        std::copy(handles.begin(), handles.end(), face_handles_out);
        orn::foundation::debugLog() << "✅ CUBE CREATION SUCCESS: Created all 6 faces" << std::endl;
        return 1;
    });
}

// The profile is named by its curve handle and is copied, so the surface does not depend on that
// handle afterwards.
TOLVANE_API int create_surface_extrude(int profile_curve, double direction_x, double direction_y, double direction_z,
                                       double distance)
{
    return runGuarded("create_extrude_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* profile = orn_internal::getCurveAs<orn::geometry::Curve>(profile_curve);
        if (profile == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid profile curve ID");
        if (!finite3(direction_x, direction_y, direction_z) || !std::isfinite(distance))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Extrude direction and distance must be finite numbers");
        // Negative distances are refused; to extrude the other way the caller reverses the
        // direction vector.
        if (distance <= 0.0)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Extrude distance must be positive");
        const Vector3D direction(direction_x, direction_y, direction_z);
        if (direction.magnitude() < kMinDirectionLength)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Direction vector must be non-zero");
        // The direction is normalised, so its length has no effect: (0, 0, 5) and (0, 0, 1) with
        // distance 2 give the same surface. The area check catches what the tests above cannot
        // see, such as a straight profile parallel to the direction.
        return orn_internal::storeSurfaceWithArea(
            std::make_shared<ExtrudeSurface>(profile->clone(), direction.normalized(), distance),
            "The extrusion has no area: the profile lies along the extrusion direction");
    });
}

// Angles are in radians, as the 2π of create_surface_revolve_full shows. On success the call
// leaves both a stored surface and a record under the same handle.
TOLVANE_API int create_surface_revolve(int profile_curve, double axis_point_x, double axis_point_y,
                                       double axis_point_z, double axis_direction_x, double axis_direction_y,
                                       double axis_direction_z, double start_angle, double end_angle)
{
    return runGuarded("create_revolve_surface", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        const auto* profile = orn_internal::getCurveAs<orn::geometry::Curve>(profile_curve);
        if (profile == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Invalid profile curve ID");
        if (!finite3(axis_point_x, axis_point_y, axis_point_z) ||
            !finite3(axis_direction_x, axis_direction_y, axis_direction_z) || !std::isfinite(start_angle) ||
            !std::isfinite(end_angle))
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Revolution axis and angles must be finite numbers");
        // Equal angles are refused as well, since they would sweep nothing. A range that crosses
        // zero is written with a negative start, for example -π/2 to π/2.
        if (start_angle >= end_angle)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "End angle must be greater than start angle");
        const Vector3D axis(axis_direction_x, axis_direction_y, axis_direction_z);
        if (axis.magnitude() < kMinDirectionLength)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Axis direction vector must be non-zero");
        // Filled before the surface is built, and its axis point and unit direction are then
        // passed to the constructor, so record and surface start from identical values.
        orn_internal::RevolveSurfaceParams record;
        record.profile_curve = profile_curve;
        record.axis_point = Point3D(axis_point_x, axis_point_y, axis_point_z);
        record.axis_direction = axis.normalized();
        record.start_angle = start_angle;
        record.end_angle = end_angle;
        // The surface turns its own clone of the profile. Later edits to the registered curve do
        // not reach it, which is why revolvedProfileHandle has to compare the two.
        const int handle = storeChecked(std::make_unique<RevolveSurface>(profile->clone(), record.axis_point,
                                                                         record.axis_direction, start_angle,
                                                                         end_angle),
                                        "Surface of revolution is degenerate",
                                        "The surface of revolution has no area: the profile lies on the axis or "
                                        "runs along the circles it is turned on");
        // The record is keyed by the handle, so it can be written only after storing. Without the
        // test, a failed creation would file a record under an error code.
        if (handle > 0)
            g_revolve_params.put(handle, record);
        return handle;
    });
}

// Adds just the angles 0 and 2π; validation, storing and the profile record all come from
// create_surface_revolve.
TOLVANE_API int create_surface_revolve_full(int profile_curve, double axis_point_x, double axis_point_y,
                                            double axis_point_z, double axis_direction_x, double axis_direction_y,
                                            double axis_direction_z)
{
    return create_surface_revolve(profile_curve, axis_point_x, axis_point_y, axis_point_z, axis_direction_x,
                                  axis_direction_y, axis_direction_z, 0.0, 2.0 * std::numbers::pi);
}

TOLVANE_API int get_plane_surface_parameters(int surface, double* origin, double* normal, double* u_vector,
                                             double* v_vector)
{
    return runGuarded("get_plane_surface_parameters", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        // A separate look-up first, so that an unknown handle and a surface of another kind give
        // different error codes. The other getters follow the same pattern.
        if (orn_internal::findSurface(surface) == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_SURFACE, "Invalid surface handle");
        const auto* plane = orn_internal::getSurfaceAs<PlaneSurface>(surface);
        // The codes differ between getters: a wrong kind is TOLVANE_ERROR_INVALID_ARGUMENT here
        // but TOLVANE_ERROR_WRONG_KIND in the others, which matters to callers that branch on the
        // code.
        if (plane == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Surface is not a plane surface");
        if (origin == nullptr || normal == nullptr || u_vector == nullptr || v_vector == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output arrays");
        orn_internal::pointToArray(plane->getOrigin(), origin);
        orn_internal::vectorToArray(plane->getNormal(), normal);
        // Axis times extent restores a full-length vector: (1, 0, 0) with extent 3 is reported as
        // (3, 0, 0), the form create_surface_plane accepts.
        orn_internal::vectorToArray(plane->getUAxis() * plane->getUExtent(), u_vector);
        orn_internal::vectorToArray(plane->getVAxis() * plane->getVExtent(), v_vector);
        return 0;
    });
}

// angle_degrees receives the size of the sweep, not its position: angles from π/2 to 2π are
// reported as 270. Where the sweep begins is available from get_revolve_surface_angles, in
// radians. profile_curve receives 0 when no registered curve matches the profile any longer, and
// the call still succeeds.
TOLVANE_API int get_revolve_surface_parameters(int surface, int* profile_curve, double* axis_point,
                                               double* axis_direction, double* angle_degrees)
{
    return runGuarded("get_revolve_surface_parameters", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (orn_internal::findSurface(surface) == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Surface handle not found: " + std::to_string(surface));
        const auto* revolve = orn_internal::getSurfaceAs<RevolveSurface>(surface);
        if (revolve == nullptr)
            return fail(TOLVANE_ERROR_WRONG_KIND, "Surface is not a RevolveSurface: " + std::to_string(surface));
        // All four outputs are required, and they are tested before the first write, so a refused
        // call changes none of them.
        if (profile_curve == nullptr || axis_point == nullptr || axis_direction == nullptr || angle_degrees == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        // The surface is the truth about its axis and angles (it may have been moved since it was
        // made); the record only knows which curve it revolves.
        const Point3D axisPoint = revolve->getAxisPoint();
        const Vector3D axisDirection = revolve->getAxisDirection();
        *profile_curve = revolvedProfileHandle(surface, *revolve);
        orn_internal::pointToArray(axisPoint, axis_point);
        orn_internal::vectorToArray(axisDirection, axis_direction);
        *angle_degrees = (revolve->getEndAngle() - revolve->getStartAngle()) * 180.0 / std::numbers::pi;
        return 0;
    });
}

// Reports both angles in radians, in the units create_surface_revolve takes, and does not consult
// the creation record.
TOLVANE_API int get_revolve_surface_angles(int surface, double* start_angle, double* end_angle)
{
    return runGuarded("get_revolve_surface_angles", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (orn_internal::findSurface(surface) == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_HANDLE, "Surface handle not found: " + std::to_string(surface));
        const auto* revolve = orn_internal::getSurfaceAs<RevolveSurface>(surface);
        if (revolve == nullptr)
            return fail(TOLVANE_ERROR_WRONG_KIND, "Surface is not a RevolveSurface: " + std::to_string(surface));
        // Either output may be null when the caller wants just the other one. This getter is the
        // exception; the rest refuse null outputs.
        if (start_angle != nullptr)
            *start_angle = revolve->getStartAngle();
        if (end_angle != nullptr)
            *end_angle = revolve->getEndAngle();
        // Zero means success for the getters, whereas the creators return a positive handle.
        return 0;
    });
}

TOLVANE_API int get_sphere_surface_parameters(int surface, double* center, double* radius)
{
    return runGuarded("get_sphere_surface_parameters", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (orn_internal::findSurface(surface) == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_SURFACE, "Invalid surface handle");
        const auto* sphere = orn_internal::getSurfaceAs<SphereSurface>(surface);
        if (sphere == nullptr)
            return fail(TOLVANE_ERROR_WRONG_KIND, "Surface is not a sphere surface");
        if (center == nullptr || radius == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        // Centre and radius are taken together from one sphereGeometry result, so the two values
        // written describe the same state of the surface.
        const auto geometry = orn_internal::sphereGeometry(*sphere);
        orn_internal::pointToArray(geometry.center, center);
        *radius = geometry.radius;
        return 0;
    });
}

// Returns the values through four required outputs, in the order base centre, axis, radius,
// height; the creator takes the radius before the axis.
TOLVANE_API int get_cylinder_surface_parameters(int surface, double* base_center, double* axis, double* radius,
                                                double* height)
{
    return runGuarded("get_cylinder_surface_parameters", TOLVANE_ERROR_OPERATION_FAILED, [&] {
        if (orn_internal::findSurface(surface) == nullptr)
            return fail(TOLVANE_ERROR_UNKNOWN_SURFACE, "Invalid surface handle");
        const auto* cylinder = orn_internal::getSurfaceAs<CylinderSurface>(surface);
        if (cylinder == nullptr)
            return fail(TOLVANE_ERROR_WRONG_KIND, "Surface is not a cylinder surface");
        if (base_center == nullptr || axis == nullptr || radius == nullptr || height == nullptr)
            return fail(TOLVANE_ERROR_INVALID_ARGUMENT, "Invalid output parameters");
        // Read once the outputs are known to be usable, and all four values come from this one
        // result.
        const auto geometry = orn_internal::cylinderGeometry(*cylinder);
        orn_internal::pointToArray(geometry.baseCenter, base_center);
        orn_internal::vectorToArray(geometry.axis, axis);
        *radius = geometry.radius;
        *height = geometry.height;
        return 0;
    });
}
