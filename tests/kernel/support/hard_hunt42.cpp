/*
 * Gives a catenoid and two layouts about an ellipse in the parameters, both starting from corners
 * spaced evenly in angle, the first just past the bottom. The notched outline is bent on the unit
 * circle and then stretched; the cut ring lists its faces by node and leaves carriedFaces to draw
 * each shared side once.
 */
#include "support/hard_hunt42.h"

#include "support/hard_hunt38.h"

#include <cmath>
#include <numbers>
#include <sstream>

namespace tolvane::test_support {

CarriedSurface catenoid(double c)
{
    std::ostringstream name;
    name << "catenoid of neck " << c;
    return {name.str(),
            [c](const Eigen::Vector2d& q) {
                const double rho = c * std::cosh(q.y() / c);
                return Eigen::Vector3d(rho * std::cos(q.x()), rho * std::sin(q.x()), q.y());
            },
            [c](const Eigen::Vector3d& p) { return std::hypot(p.x(), p.y()) - c * std::cosh(p.z() / c); },
            [c](const Eigen::Vector3d& p) {
                // The radius is at least c on the surface, so for c above 0 the division holds
                // there; on the axis it would be 0 / 0.
                const double rho = std::hypot(p.x(), p.y());
                return Eigen::Vector3d(p.x() / rho, p.y() / rho, -std::sinh(p.z() / c));
            }};
}

std::vector<Eigen::Vector2d> notchedOutline(int sides, const Eigen::Vector2d& centre, double rx, double ry,
                                            double notch)
{
    std::vector<SideBend> bends;
    if (notch > 0.0)
        bends.push_back({.at = 0.5, .turn = -notch});
    std::vector<Eigen::Vector2d> corners = bentPolygon(sides, bends);
    // The stretch follows the bend, so the turn at the notch is exactly `notch` only where rx and
    // ry are equal.
    for (Eigen::Vector2d& corner : corners)
        corner = centre + Eigen::Vector2d(rx * corner.x(), ry * corner.y());
    return corners;
}

HuntNetwork cutRing(const CarriedSurface& surface, const Eigen::Vector2d& centre, int sides, double rx, double ry,
                    int to, double rim, const HuntPlacement& placed)
{
    std::vector<Eigen::Vector2d> nodes;
    for (const double reach : {1.0, rim})
        for (int k = 0; k < sides; ++k) {
            const double angle = -std::numbers::pi / 2 + (k + 0.5) * 2 * std::numbers::pi / sides;
            nodes.push_back(centre + reach * Eigen::Vector2d(rx * std::cos(angle), ry * std::sin(angle)));
        }
    std::vector<std::vector<int>> faces(2);
    // With 6 sides and `to` = 3 the inner faces are 0 1 2 3 and 0 3 4 5. `to` must lie from 2 to
    // sides − 2, or one of them has only two nodes.
    for (int k = 0; k <= to; ++k)
        faces[0].push_back(k);
    faces[1].push_back(0);
    for (int k = to; k < sides; ++k)
        faces[1].push_back(k);
    for (int k = 0; k < sides; ++k) {
        const int j = (k + 1) % sides;
        // Inner nodes come first and outer ones `sides` later. The quad takes its inner side from
        // j back to k, against the inner face, so both run counter-clockwise.
        faces.push_back({j, k, sides + k, sides + j});
    }
    return carriedFaces(surface, nodes, faces, placed);
}

}  // namespace tolvane::test_support
