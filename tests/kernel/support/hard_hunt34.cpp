/*
 * Describes an elliptic cylinder by its point map, implicit form and gradient, and lists the
 * corners of a face round an ellipse in a surface's parameters.
 */
#include "support/hard_hunt34.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

CarriedSurface ellipticCylinder(double a, double b)
{
    std::ostringstream name;
    name << "elliptic cylinder (x / " << a << ")² + (y / " << b << ")² = 1";
    return {name.str(),
            [a, b](const Eigen::Vector2d& q) { return Eigen::Vector3d(a * std::cos(q.x()), b * std::sin(q.x()), q.y()); },
            [a, b](const Eigen::Vector3d& p) { return p.x() * p.x() / (a * a) + p.y() * p.y() / (b * b) - 1; },
            [a, b](const Eigen::Vector3d& p) { return Eigen::Vector3d(2 * p.x() / (a * a), 2 * p.y() / (b * b), 0.0); }};
}

std::vector<Eigen::Vector2d> ringCorners(const RingOutline& outline)
{
    const bool bulged = outline.bulge > 0.0;
    const int n = bulged ? outline.sides - 1 : outline.sides;
    // For 7 sides and a short_share of 0.25 the step is 2π / 6.25 = 57.6°, and the side from the
    // last corner back to the first turns 14.4°.
    const double share = outline.short_share > 0.0 ? outline.short_share : 1.0;
    // n − 1 even steps and a last one of `share` of them.
    const double step = 2 * std::numbers::pi / (n - 1 + share);
    std::vector<Eigen::Vector2d> corners;
    for (int i = 0; i < n; ++i) {
        const double angle = outline.start + step * i;
        corners.push_back(outline.centre + Eigen::Vector2d(outline.rx * std::cos(angle), outline.ry * std::sin(angle)));
    }
    if (bulged) {
        // These are copies because the insert moves the elements. The corners run
        // counter-clockwise, so (y, −x) points outward; a bulge of 0.02 leaves a corner of about
        // 175.4°.
        const Eigen::Vector2d a = corners[0], b = corners[1], along = b - a;
        corners.insert(corners.begin() + 1, (a + b) / 2 + outline.bulge * Eigen::Vector2d(along.y(), -along.x()));
    }
    return corners;
}

}  // namespace tolvane::test_support
