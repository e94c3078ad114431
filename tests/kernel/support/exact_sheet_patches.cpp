#include "support/exact_sheet_patches.h"

#include "support/placed_curves.h"
#include "surfaces/nurbs_surface.h"

#include <cmath>
#include <utility>

namespace tolvane::test_support {

namespace {

using Vec2 = Eigen::Vector2d;
using Vec3 = Eigen::Vector3d;

// A net of control points and weights, [i along a][j along b], stored as a NURBS piece of degrees
// (da, db) with a along u or v.
std::shared_ptr<orn::geometry::Surface> netPiece(const Placement& place, const std::vector<std::vector<Vec3>>& net,
                                                 const std::vector<std::vector<double>>& weights, bool aAlongU) {
    const std::size_t na = net.size(), nb = net.front().size();
    const std::size_t nu = aAlongU ? na : nb, nv = aAlongU ? nb : na;
    std::vector<std::vector<orn::geometry::Point3D>> points(nu, std::vector<orn::geometry::Point3D>(nv));
    std::vector<std::vector<double>> w(nu, std::vector<double>(nv));
    for (std::size_t i = 0; i < na; ++i)
        for (std::size_t j = 0; j < nb; ++j) {
            const Vec3 p = world3(place, net[i][j]);
            auto& at = aAlongU ? points[i][j] : points[j][i];
            at = orn::geometry::Point3D(p.x(), p.y(), p.z());
            (aAlongU ? w[i][j] : w[j][i]) = weights[i][j];
        }
    const auto clamped = [](std::size_t n) {
        std::vector<double> knots(n, 0.0);
        knots.resize(2 * n, 1.0);
        return knots;
    };
    return std::make_shared<orn::geometry::NurbsSurface>(points, w, clamped(nu), clamped(nv), int(nu) - 1, int(nv) - 1);
}

// The rational quadratic arc of the unit circle from angle t0 to t1 (less than a half turn apart):
// its three control points and weights.
std::array<Vec2, 3> arcPoints(double t0, double t1) {
    const double m = 0.5 * (t0 + t1), c = std::cos(0.5 * (t1 - t0));
    return {Vec2(std::cos(t0), std::sin(t0)), Vec2(std::cos(m), std::sin(m)) / c, Vec2(std::cos(t1), std::sin(t1))};
}
std::array<double, 3> arcWeights(double t0, double t1) { return {1.0, std::cos(0.5 * (t1 - t0)), 1.0}; }

}  // namespace

ExactSheet revolved(const char* name, double rc, double rho, Eigen::Vector2d centre, double half) {
    ExactSheet s{name, nullptr, nullptr, nullptr, nullptr, centre, half};
    s.piece = [rc, rho](const Placement& place, Vec2 a, Vec2 b, bool aAlongU) {
        const auto turn = arcPoints(a.x(), a.y());
        const auto turnW = arcWeights(a.x(), a.y());
        std::array<Vec2, 3> meridian;  // (r, z)
        std::array<double, 3> meridianW{1.0, 1.0, 1.0};
        if (rho == 0.0) {
            meridian = {Vec2(rc, b.x()), Vec2(rc, 0.5 * (b.x() + b.y())), Vec2(rc, b.y())};
        } else {
            const auto arc = arcPoints(b.x(), b.y());
            meridianW = arcWeights(b.x(), b.y());
            for (int j = 0; j < 3; ++j)
                meridian[j] = Vec2(rc, 0.0) + rho * arc[j];
        }
        std::vector<std::vector<Vec3>> net(3, std::vector<Vec3>(3));
        std::vector<std::vector<double>> weights(3, std::vector<double>(3));
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                net[i][j] = Vec3(meridian[j].x() * turn[i].x(), meridian[j].x() * turn[i].y(), meridian[j].y());
                weights[i][j] = turnW[i] * meridianW[j];
            }
        return netPiece(place, net, weights, aAlongU);
    };
    // The meridian's nearest point to the point's (r, z).
    const auto foot = [rc, rho](const Vec3& q) {
        const Vec2 rz(std::hypot(q.x(), q.y()), q.z());
        if (rho == 0.0)
            return std::pair{Vec2(rc, rz.y()), Vec2(1.0, 0.0)};
        const Vec2 across = (rz - Vec2(rc, 0.0)).normalized();
        return std::pair{Vec2(Vec2(rc, 0.0) + rho * across), across};
    };
    s.off = [foot](const Vec3& q) {
        const Vec2 rz(std::hypot(q.x(), q.y()), q.z());
        return (rz - foot(q).first).norm();
    };
    s.normal = [foot](const Vec3& q) {
        const Vec2 n = foot(q).second;
        const double t = std::atan2(q.y(), q.x());
        return Vec3(n.x() * std::cos(t), n.x() * std::sin(t), n.y());
    };
    s.parameters = [rc, rho](const Vec3& q) {
        const double r = std::hypot(q.x(), q.y());
        return Vec2(std::atan2(q.y(), q.x()), rho == 0.0 ? q.z() : std::atan2(q.z(), r - rc));
    };
    return s;
}

namespace {

// The cubic Bernstein coefficients, by blossoming, of t, t² and t³ for t running from t0 to t1:
// the blossom of each at i copies of t1 and 3 - i of t0.
std::array<double, 3> powerBlossoms(double t0, double t1, int i) {
    const double t[3] = {i > 0 ? t1 : t0, i > 1 ? t1 : t0, i > 2 ? t1 : t0};
    return {(t[0] + t[1] + t[2]) / 3.0, (t[0] * t[1] + t[1] * t[2] + t[2] * t[0]) / 3.0, t[0] * t[1] * t[2]};
}

}  // namespace

ExactSheet monkeySaddle(Eigen::Vector2d centre) {
    ExactSheet s{"monkey saddle", nullptr, nullptr, nullptr, nullptr, centre, 0.3};
    s.piece = [](const Placement& place, Vec2 a, Vec2 b, bool aAlongU) {
        std::vector<std::vector<Vec3>> net(4, std::vector<Vec3>(4));
        std::vector<std::vector<double>> weights(4, std::vector<double>(4, 1.0));
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const auto x = powerBlossoms(a.x(), a.y(), i), y = powerBlossoms(b.x(), b.y(), j);
                net[i][j] = Vec3(x[0], y[0], x[2] - 3.0 * x[0] * y[1]);
            }
        return netPiece(place, net, weights, aAlongU);
    };
    const auto gradient = [](const Vec3& q) {
        return Vec2(3.0 * q.x() * q.x() - 3.0 * q.y() * q.y(), -6.0 * q.x() * q.y());
    };
    // The height off the sheet over its slope: first order in the distance, which is all the
    // tolerances here ask of it.
    s.off = [gradient](const Vec3& q) {
        const double f = q.x() * q.x() * q.x() - 3.0 * q.x() * q.y() * q.y();
        return std::abs(q.z() - f) / std::sqrt(1.0 + gradient(q).squaredNorm());
    };
    s.normal = [gradient](const Vec3& q) {
        const Vec2 g = gradient(q);
        return Vec3(Vec3(-g.x(), -g.y(), 1.0).normalized());
    };
    s.parameters = [](const Vec3& q) { return Vec2(q.x(), q.y()); };
    return s;
}
}  // namespace tolvane::test_support
