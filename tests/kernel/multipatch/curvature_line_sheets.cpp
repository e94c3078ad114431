/*
 * Builds carried surfaces from formulas: a map from two parameters to space, a function that
 * vanishes on the sheet, and the direction of its normal. The cyclide answers the last two from
 * its quartic, while the canal surface searches for the nearest centre at each call. turnedAbout
 * wraps a finished surface and changes its name and map alone, so the tests on points in space
 * hold unchanged. The returned functions capture what they use by value and can outlive the calls
 * that made them.
 */
#include "multipatch/curvature_line_sheets.h"

#include "support/hunt_patch_measure.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane_test {

namespace ts = tolvane::test_support;

ts::CarriedSurface dupinCyclide(double a, double b, double mu)
{
    const double c = std::sqrt(a * a - b * b);
    std::ostringstream name;
    name << "Dupin cyclide a = " << a << ", b = " << b << ", μ = " << mu;
    return {name.str(),
            [=](const Eigen::Vector2d& q) {
                const double cu = std::cos(q.x()), su = std::sin(q.x()), cv = std::cos(q.y()), sv = std::sin(q.y());
                // Positive for all angles as long as c < a, which b > 0 ensures; b beyond a would
                // make c itself not a number.
                const double d = a - c * cu * cv;
                return Eigen::Vector3d((mu * (c - a * cu * cv) + b * b * cu) / d, b * su * (a - mu * cv) / d,
                                       b * sv * (c * cu - mu) / d);
            },
            [=](const Eigen::Vector3d& p) {
                const double s = p.squaredNorm() - mu * mu + b * b;
                return s * s - 4 * (a * p.x() - c * mu) * (a * p.x() - c * mu) - 4 * b * b * p.y() * p.y();
            },
            [=](const Eigen::Vector3d& p) {
                // The gradient of the quartic above, using that s has gradient 2p. It is not of
                // unit length, and the two functions must be changed together.
                const double s = p.squaredNorm() - mu * mu + b * b;
                return Eigen::Vector3d(4 * s * p - 8 * a * (a * p.x() - c * mu) * Eigen::Vector3d::UnitX() -
                                       8 * b * b * p.y() * Eigen::Vector3d::UnitY());
            }};
}

namespace {

// Spheres centred on the unit circle, where s is also arc length, so slope is the rate of r along
// the centre line.
struct Canal {
    double radius;
    double swell;

    Eigen::Vector3d centre(double s) const { return {std::cos(s), std::sin(s), 0.0}; }
    double r(double s) const { return radius * (1 + swell * std::sin(s)); }
    double slope(double s) const { return radius * swell * std::cos(s); }

    Eigen::Vector3d point(double s, double theta) const
    {
        const Eigen::Vector3d tangent(-std::sin(s), std::cos(s), 0.0);
        const Eigen::Vector3d out(std::cos(s), std::sin(s), 0.0);
        // Sphere and envelope touch in a circle set back from the centre by r · slope, its radius
        // r sqrt(1 - slope²). This needs radius · swell below 1, or the root fails for some s.
        const double across = r(s) * std::sqrt(1 - slope(s) * slope(s));
        return centre(s) - r(s) * slope(s) * tangent +
               across * (std::cos(theta) * out + std::sin(theta) * Eigen::Vector3d::UnitZ());
    }

    // The centre whose sphere lies nearest p, past its rim or inside it.
    double nearestCentre(const Eigen::Vector3d& p) const
    {
        const auto apart = [&](double s) { return (p - centre(s)).norm() - r(s); };
        constexpr int kScan = 360;
        const double step = 2 * std::numbers::pi / kScan;
        double best = 0.0;
        // Scans one degree at a time for the best start, since the distance can have more than one
        // local minimum round the circle.
        for (int k = 1; k < kScan; ++k)
            if (apart(k * step) < apart(best))
                best = k * step;
        // The bracket may run below 0 or past a full turn, which does no harm because centre and
        // radius are periodic.
        return ts::leastDistanceAt(apart, best - step, best + step, 60);
    }
};

} // namespace

ts::CarriedSurface canalAboutCircle(double radius, double swell)
{
    const Canal canal{radius, swell};
    std::ostringstream name;
    name << "pipe of radius " << radius << " (1 + " << swell << " sin s) round the unit circle";
    return {name.str(), [canal](const Eigen::Vector2d& q) { return canal.point(q.x(), q.y()); },
            [canal](const Eigen::Vector3d& p) {
                const double s = canal.nearestCentre(p);
                return (p - canal.centre(s)).norm() - canal.r(s);
            },
            [canal](const Eigen::Vector3d& p) {
                return Eigen::Vector3d((p - canal.centre(canal.nearestCentre(p))).normalized());
            }};
}

ts::CarriedSurface turnedAbout(const ts::CarriedSurface& surface, const Eigen::Vector2d& centre, double angle)
{
    constexpr double h = 1e-6;
    // Central difference for the length on the sheet per unit of parameter at the centre. It must
    // not be zero either way, as the new map divides by it.
    const auto along = [&](const Eigen::Vector2d& way) {
        return (surface.point(centre + h * way) - surface.point(centre - h * way)).norm() / (2 * h);
    };
    const Eigen::Vector2d lengths(along(Eigen::Vector2d::UnitX()), along(Eigen::Vector2d::UnitY()));
    const double c = std::cos(angle), s = std::sin(angle);
    ts::CarriedSurface turned = surface;
    std::ostringstream name;
    name << surface.name << ", its parameters turned " << angle << " rad about (" << centre.transpose() << ")";
    turned.name = name.str();
    // The original map is copied for the new one to call.
    const auto point = surface.point;
    turned.point = [=](const Eigen::Vector2d& q) {
        const Eigen::Vector2d d = q - centre;
        // Turned by the angle first, then scaled: with lengths (2, 4) and no turn, an offset of
        // (0.2, 0) moves the old parameter by 0.1, about 0.2 on the sheet.
        const Eigen::Vector2d turned_back(c * d.x() - s * d.y(), s * d.x() + c * d.y());
        return point(centre + turned_back.cwiseQuotient(lengths));
    };
    return turned;
}

} // namespace tolvane_test
