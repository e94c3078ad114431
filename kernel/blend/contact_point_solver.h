#pragma once

// Contact points of a rolling ball: for a ball of radius r near a given centre M, moving along a
// spine with the given tangent, the ball position in the section plane through M (normal to the
// tangent) at which it touches both surfaces: its centre lies at distance r from each surface
// along that surface's normal. Parameters are the surfaces' own.

#include "surfaces/surface.h"

#include <cstdint>
#include <utility>

namespace orn::geometry::blend {

struct ContactPoint {
    foundation::Point3D position;
    // Unit normal du × dv of the surface at the contact.
    foundation::Vector3D normal;
    // The ball centre the contact belongs to.
    foundation::Point3D center;
    double u = 0.0;
    double v = 0.0;
    // | |center − position| − r |.
    double distance_error = 0.0;
    // Norm of the solver's residual at the solution.
    double residual = 0.0;
    bool converged = false;
    std::int32_t iterations = 0;
};

struct ContactPointConfig {
    double position_tolerance = 1e-6;
    double parameter_tolerance = 1e-8;
    // Converged only below this residual norm.
    double residual_tolerance = 1e-6;
    std::int32_t max_iterations = 100;
    // Fraction of each Newton step taken, in (0, 1].
    double step_factor = 0.8;
    double min_step_size = 1e-10;
};

struct ContactConstraintSystem {
    ContactConstraintSystem(double radiusValue, const foundation::Point3D& centerValue,
                            const foundation::Vector3D& tangent)
        : radius(radiusValue), center(centerValue), spine_tangent(tangent)
    {
    }
    double radius;
    foundation::Point3D center;
    foundation::Vector3D spine_tangent;
};

class ContactPointSolver {
public:
    // Both contacts converged, or two default records (invalid ball, settings or surfaces, or no
    // ball position in the section plane near the centre).
    static std::pair<ContactPoint, ContactPoint> computeContactPoints(const Surface& surface1, const Surface& surface2,
                                                                      const ContactConstraintSystem& constraints,
                                                                      const ContactPointConfig& config);
    // The foot point of the centre on one surface (where the normal line passes through it) from a
    // start (u, v): a damped Newton iteration on (M − S)·Su = (M − S)·Sv = 0.
    static ContactPoint solveSingleContactPoint(const Surface& surface, const foundation::Point3D& center,
                                                double radius, const std::pair<double, double>& initialGuess,
                                                const ContactPointConfig& config);
    // The centre at distance r from both contacts along their normals (the mean of the two
    // positions so given); the midpoint of the contacts only where a normal is missing.
    static foundation::Point3D computeSphereCenterFromContacts(const ContactPoint& first, const ContactPoint& second,
                                                              double radius);

    static bool validateConstraintSystem(const ContactConstraintSystem& constraints);
    static bool validateConfig(const ContactPointConfig& config);
};

} // namespace orn::geometry::blend
