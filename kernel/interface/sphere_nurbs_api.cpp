// The sphere as its exact rational spline surface (9 × 5 net, degree 2 × 2) and the deviation of
// sphere surfaces from the true sphere, measured.

#include "foundation/debug_output.h"
#include "interface/analytic_readback.h"
#include "interface/registry.h"
#include "interface/surface_api_support.h"
#include "interface/tolvane.h"
#include "surfaces/nurbs_surface.h"
#include "surfaces/sphere_nurbs_creator.h"
#include "surfaces/sphere_surface.h"

#include <cmath>
#include <iostream>
#include <memory>
#include <unordered_map>

using orn::foundation::Point3D;
using orn::geometry::NurbsSurface;
using orn::geometry::Surface;
using orn::geometry::SphereSurface;
using orn_internal::fail;
using orn_internal::runGuarded;
using orn_internal::SphereGeometry;

namespace {

// Samples per direction, so one measurement evaluates the surface 64 × 64 = 4096 times.
constexpr int kQualitySamples = 64;
// The creator's tolerance × 1000: a sphere net deviating more is refused.
constexpr double kAcceptedDeviation = 1e-7;

// The sphere each rational sphere surface of this file was made for, by handle, with the surface
// itself so that a later surface under a reused handle is not taken for it.
struct SphereRecord {
    // The sphere as requested at creation, which is what the metrics measure against.
    SphereGeometry sphere;
    // Weak, so that a record does not keep a released surface alive. Once the surface is gone,
    // lock() gives null, which never equals a surface that was found.
    std::weak_ptr<const Surface> surface;
};
// Owns the one record map, built on first use. Creation adds entries, the metrics read them and
// the release callback removes them.
std::unordered_map<int, SphereRecord>& sphereRecords()
{
    static std::unordered_map<int, SphereRecord> records = [] {
        // Subscribed once, inside the initializer of the static. The callback goes back through
        // sphereRecords(), so it must not run before this initializer has finished: re-entering
        // the initialization of a local static is undefined behaviour.
        orn_internal::subscribeRelease(orn_internal::HandleKind::Surface,
                                       [](int handle) { sphereRecords().erase(handle); });
        return std::unordered_map<int, SphereRecord>{};
    }();
    return records;
}

struct Deviation {
    double maximum = 0.0;
    double rms = 0.0;
};

// Distances of a grid of surface points from the sphere.
Deviation measureDeviation(const Surface& surface, const SphereGeometry& sphere)
{
    // The grid spans the surface's own parameter domain, so the same code serves surfaces with any
    // parametrization.
    const auto d = surface.getParameterDomain();
    Deviation deviation;
    double sumOfSquares = 0.0;
    for (int i = 0; i < kQualitySamples; ++i) {
        for (int j = 0; j < kQualitySamples; ++j) {
            // Dividing by 63 puts samples on both ends of the domain: i = 0 gives uMin and i = 63
            // gives uMin + uLength. The length is multiplied in first to keep the division in
            // floating point; i / 63 alone would be an integer division and give 0 for every i
            // below 63.
            const Point3D p = surface.evaluate(d.uMin + d.uLength() * i / (kQualitySamples - 1),
                                               d.vMin + d.vLength() * j / (kQualitySamples - 1));
            // The gap along the radius, inside or outside alike: with radius 2, points at distance
            // 1.5 and 2.5 from the centre both count as 0.5.
            const double distance = std::abs(p.distanceTo(sphere.center) - sphere.radius);
            deviation.maximum = std::max(deviation.maximum, distance);
            sumOfSquares += distance * distance;
        }
    }
    // The divisor equals the number of samples summed, 4096, so the result is the root of the mean
    // square.
    deviation.rms = std::sqrt(sumOfSquares / (kQualitySamples * kQualitySamples));
    return deviation;
}

} // namespace

TOLVANE_API int create_sphere_nurbs_surface(double radius, double center_x, double center_y, double center_z,
                                            int u_count, int v_count, int u_degree, int v_degree)
{
    // Checks the arguments, builds the net, measures the surface and only then stores it, so a
    // refused sphere never gets a handle. The counts and degrees serve only for the range checks
    // and the log; they do not shape the net.
    return runGuarded("Exception in sphere NURBS creation", TOLVANE_SPHERE_NOT_MADE, [&] {
        orn::foundation::debugLog() << "🌐 Creating sphere NURBS surface:\n      📐 Radius: " << radius
                                    << "\n      📍 Center: [" << center_x << ", " << center_y << ", " << center_z
                                    << "]\n      🎯 Control Points: " << u_count << " × " << v_count
                                    << "\n      📊 Degrees: " << u_degree << " × " << v_degree << std::endl;
        // Finiteness is tested explicitly because NaN <= 0.0 is false and NaN would pass the sign
        // test.
        if (!std::isfinite(radius) || radius <= 0.0)
            return fail(TOLVANE_SPHERE_BAD_SIZE, "Invalid radius: " + std::to_string(radius));
        if (!orn_internal::finite3(center_x, center_y, center_z))
            return fail(TOLVANE_SPHERE_BAD_SIZE, "Sphere centre must be finite numbers");
        if (u_count < 7 || v_count < 5)
            return fail(TOLVANE_SPHERE_BAD_COUNTS, "Invalid control point counts: " + std::to_string(u_count) + "×" +
                                std::to_string(v_count) + " (minimum 7×5)");
        if (u_degree < 2 || v_degree < 2)
            return fail(TOLVANE_SPHERE_BAD_DEGREES, "Invalid degrees: " + std::to_string(u_degree) + "×" + std::to_string(v_degree) +
                                " (minimum 2×2)");
        // Only a notice: a request for 12 × 8 points of degree 3 × 3 passes the checks and yields
        // the same 9 × 5 net of degree 2 × 2.
        if (u_count != 9 || v_count != 5 || u_degree != 2 || v_degree != 2)
            orn::foundation::debugLog() << "🎯 Using the exact 9×5 net of degree 2×2 (not " << u_count << "×" << v_count
                                        << ", degree " << u_degree << "×" << v_degree << ")" << std::endl;
        // One value feeds the creator, the measurement and the record, so all three refer to the
        // same sphere.
        const SphereGeometry sphere{Point3D(center_x, center_y, center_z), radius};
        const auto net =
            orn::geometry::sphere::SphereNURBSCreator::createSphereNURBS(orn::geometry::sphere::SphereNURBSParameters(
                radius, sphere.center));
        if (!net.valid)
            return fail(TOLVANE_SPHERE_NOT_MADE, "Sphere NURBS creation failed validation");
        auto surface = std::make_shared<NurbsSurface>(net.controlPoints, net.weights, net.uKnots, net.vKnots,
                                                      net.uDegree, net.vDegree);
        if (!surface->isValid())
            return fail(TOLVANE_SPHERE_NOT_MADE, "Sphere NURBS net is not a valid surface");
        // Checks the shape itself, which the validity tests before it do not compare with the
        // requested sphere in this function.
        const Deviation deviation = measureDeviation(*surface, sphere);
        // The limit grows with the radius above 1 and is absolute below it: radius 500 allows
        // 5e-5, radius 0.01 still allows 1e-7.
        if (deviation.maximum > kAcceptedDeviation * std::max(1.0, radius))
            return fail(TOLVANE_SPHERE_DEVIATION_EXCEEDED, "Quality validation failed: max deviation " + std::to_string(deviation.maximum) +
                                " exceeds tolerance");
        // Taken before the shared pointer is moved into storeSurface, because afterwards the local
        // pointer can no longer be used to reach the surface.
        const std::weak_ptr<const Surface> stored = surface;
        const int handle = orn_internal::storeSurface(std::move(surface));
        // A non-positive result of storeSurface is passed to the caller unchanged and leaves no
        // record.
        if (handle > 0) {
            // Assigning through the index replaces any record already held under this handle.
            sphereRecords()[handle] = {sphere, stored};
            orn::foundation::debugLog() << "✅ Created sphere NURBS surface with handle: " << handle
                                        << " (max deviation " << deviation.maximum << ")" << std::endl;
        }
        return handle;
    });
}

TOLVANE_API int create_sphere_nurbs_surface_default(double radius, double center_x, double center_y, double center_z)
{
    // These are the counts and degrees of the net that is built anyway, so no notice about a
    // differing request is logged.
    return create_sphere_nurbs_surface(radius, center_x, center_y, center_z, 9, 5, 2, 2);
}

TOLVANE_API int get_sphere_nurbs_quality_metrics(int surface, double* max_deviation, double* rms_deviation,
                                                 int* valid)
{
    // The outputs are written only after the measurement, so every failure return leaves the
    // caller's values untouched.
    return runGuarded("Exception in get_sphere_nurbs_quality_metrics", TOLVANE_SPHERE_METRICS_UNKNOWN_SURFACE, [&] {
        // Tested before the handle, so a null output is reported even when the surface is unknown
        // too.
        if (max_deviation == nullptr || rms_deviation == nullptr || valid == nullptr)
            return fail(TOLVANE_SPHERE_METRICS_NULL_OUTPUT, "Null output pointers in get_sphere_nurbs_quality_metrics");
        const Surface* stored = orn_internal::findSurface(surface);
        if (stored == nullptr)
            return fail(TOLVANE_SPHERE_METRICS_UNKNOWN_SURFACE, "Invalid surface handle: " + std::to_string(surface));
        // A rational sphere made here is measured against its sphere; an analytic sphere through
        // its exact rational form.
        std::unique_ptr<NurbsSurface> exactForm;
        // Points at the stored surface unless the analytic branch redirects it to exactForm. That
        // owner is declared outside the branch so that the exact form outlives the measurement.
        const Surface* measured = stored;
        SphereGeometry sphere;
        // A record counts only if its surface is the very object now stored under the handle; a
        // matching handle number alone is not enough.
        if (const auto record = sphereRecords().find(surface);
            record != sphereRecords().end() && record->second.surface.lock().get() == stored) {
            sphere = record->second.sphere;
        } else if (const auto* analytic = dynamic_cast<const SphereSurface*>(stored)) {
            // An analytic sphere needs no record, as its centre and radius are read from the
            // surface itself.
            sphere = orn_internal::sphereGeometry(*analytic);
            exactForm = analytic->toExactNurbs();
            measured = exactForm.get();
        } else {
            return fail(TOLVANE_SPHERE_METRICS_NOT_SPHERE, "Surface " + std::to_string(surface) + " is not a sphere surface");
        }
        // The return value 0 means that the measurement was made. Whether the sphere is within the
        // tolerance is told by valid alone, under the same limit as at creation.
        const Deviation deviation = measureDeviation(*measured, sphere);
        *max_deviation = deviation.maximum;
        *rms_deviation = deviation.rms;
        *valid = deviation.maximum <= kAcceptedDeviation * std::max(1.0, sphere.radius) ? 1 : 0;
        orn::foundation::debugLog() << "✅ Retrieved quality metrics for sphere surface " << surface
                                    << "\n      📈 Max deviation: " << deviation.maximum
                                    << "\n      📊 RMS deviation: " << deviation.rms << std::endl;
        return 0;
    });
}
