/*
 * Supplies a rippled sheet and a ringed many-sided face to lay on a surface, and measures how far
 * patches made from such a network stray from the closed form. The measuring runs in the network's
 * own frame and units: patch points are differenced for tangents and second derivatives, and the
 * closed form's gradient at the same place gives the normal and curvature to compare with. The
 * network passed in must therefore be the placed one the surface was made from.
 */
#include "support/hard_hunt28.h"

#include "interface/multipatch/multipatch_registry.h"
#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tolvane::test_support {

CarriedSurface wavySheet(double amplitude, double kx, double ky)
{
    std::ostringstream name;
    name << "z = " << amplitude << " sin(" << kx << " x) cos(" << ky << " y)";
    const auto height = [=](double x, double y) { return amplitude * std::sin(kx * x) * std::cos(ky * y); };
    return {name.str(),
            [height](const Eigen::Vector2d& q) { return Eigen::Vector3d(q.x(), q.y(), height(q.x(), q.y())); },
            [height](const Eigen::Vector3d& p) { return p.z() - height(p.x(), p.y()); },
            [=](const Eigen::Vector3d& p) {
                return Eigen::Vector3d(-amplitude * kx * std::cos(kx * p.x()) * std::cos(ky * p.y()),
                                       amplitude * ky * std::sin(kx * p.x()) * std::sin(ky * p.y()), 1.0);
            }};
}

HuntNetwork carriedRing(const CarriedSurface& surface, const std::vector<Eigen::Vector2d>& corners, double rim,
                        const HuntPlacement& placed)
{
    HuntNetwork network;
    std::ostringstream name;
    const int n = static_cast<int>(corners.size());
    name << n << "-sided face in a ring of quads on " << surface.name << " over";
    // Wraps both ways round, so at(−1) is the last corner; a plain % would leave −1 negative.
    const auto at = [&](int i) { return corners[static_cast<std::size_t>((i % n + n) % n)]; };
    double mean = 0.0;
    double turn = 0.0;  // twice the signed area, for which way the corners run
    for (int i = 0; i < n; ++i) {
        mean += (at(i + 1) - at(i)).norm() / n;
        turn += at(i).x() * at(i + 1).y() - at(i + 1).x() * at(i).y();
    }
    // Out of the face, square to the side from corner i.
    const auto out = [&](int i) {
        const Eigen::Vector2d along = (at(i + 1) - at(i)).normalized();
        // Outside is to the right of a side when the corners run counter-clockwise and to the left
        // when clockwise, so turn must be summed in full before this is called.
        return turn > 0 ? Eigen::Vector2d(along.y(), -along.x()) : Eigen::Vector2d(-along.y(), along.x());
    };
    const auto side = [&](const Eigen::Vector2d& a, const Eigen::Vector2d& b, int start, int end) {
        network.curves.push_back(
            carriedCurve(surface, [=](double t) { return Eigen::Vector2d(a + t * (b - a)); }, 0.0, 11, start, end));
    };
    std::vector<Eigen::Vector2d> outer;
    for (int i = 0; i < n; ++i) {
        // Two unit normals add up along the bisector, and normalizing the sum makes the distance
        // rim · mean whatever the angle. On a unit square with rim 0.5, corner (0, 0) goes to
        // about (−0.354, −0.354). Normals that cancel, where a side doubles back, would leave no
        // direction.
        outer.push_back(at(i) + rim * mean * (out(i - 1) + out(i)).normalized());
        name << " (" << at(i).transpose() << ")";
    }
    for (int i = 0; i < n; ++i) {
        const int next = (i + 1) % n;
        // Corners are nodes 1 to n and outer nodes n + 1 to 2n. Each pass adds a side, its outer
        // counterpart and a spoke, so 3n curves bound the n quads and the inner face.
        side(at(i), at(next), i + 1, next + 1);
        side(outer[static_cast<std::size_t>(i)], outer[static_cast<std::size_t>(next)], n + i + 1, n + next + 1);
        side(at(i), outer[static_cast<std::size_t>(i)], i + 1, n + i + 1);
    }
    network.faces = n + 1;
    setCarriedTruth(network, surface);
    placeHuntNetwork(network, placed, name);
    return network;
}

SheetMiss manySidedMiss(const HuntNetwork& network, const CarriedSurface& truth, int surface, int sides, int grid)
{
    SheetMiss miss;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    // A missing surface is recorded as a test failure and returns with patches at 0, where zero
    // misses mean that nothing was measured.
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return miss;
    const auto toLocal = [&](const Eigen::Vector3d& v) {
        return Eigen::Vector3d(v.dot(network.e1), v.dot(network.e2), v.dot(network.axis));
    };
    for (int patch_id = 0; patch_id < s->num_patches(); ++patch_id) {
        const auto& patch = s->patch(patch_id);
        if (patch.num_sides() < sides)
            continue;
        ++miss.patches;
        // Differences of the points less the patch's origin keep their digits far out; their step
        // is short, as the map from the square speeds up steeply in places (a ten-sided patch's
        // derivative halves over 3e-3 of its square), which a step of 1e-3 reads as a bend 60
        // times the surface's.
        const auto point = [&](double u, double v) -> Eigen::Vector3d { return toLocal(patch.evaluate_from_origin(u, v)) / network.scale; };
        // Cell centres lie at least 0.5 / grid from the square's edge, so the steps stay inside it
        // for a grid up to 2000.
        constexpr double h = 2.5e-4;
        for (int i = 0; i < grid; ++i)
            for (int j = 0; j < grid; ++j) {
                const double u = (i + 0.5) / grid, v = (j + 0.5) / grid;
                const Eigen::Vector3d p = point(u, v);
                const Eigen::Vector3d pu = (point(u + h, v) - point(u - h, v)) / (2 * h);
                const Eigen::Vector3d pv = (point(u, v + h) - point(u, v - h)) / (2 * h);
                const Eigen::Vector3d puu = (point(u + h, v) - 2 * p + point(u - h, v)) / (h * h);
                const Eigen::Vector3d pvv = (point(u, v + h) - 2 * p + point(u, v - h)) / (h * h);
                const Eigen::Vector3d puv =
                    (point(u + h, v + h) - point(u + h, v - h) - point(u - h, v + h) + point(u - h, v - h)) / (4 * h * h);
                const Eigen::Vector3d at = network.local(patch.evaluate(u, v));
                const Eigen::Vector3d gradient = truth.gradient(at);
                const Eigen::Vector3d normal = gradient.normalized();
                Eigen::Vector3d n = pu.cross(pv);
                // Set against the tangents' lengths, this tests the angle between them; the
                // negated form skips NaN as well.
                if (!(n.norm() > 1e-9 * pu.norm() * pv.norm()))
                    continue;  // a collapsed point carries no normal
                n.normalize();
                // A patch may run either way round; turning n to the gradient's side also settles
                // the sign of the form below.
                if (n.dot(normal) < 0)
                    n = -n;
                miss.normal = std::max(miss.normal, std::acos(std::min(1.0, n.dot(normal))));
                // The patch's form in an orthonormal basis of its tangent plane.
                const Eigen::Vector3d e1 = pu.normalized(), e2 = n.cross(e1);
                Eigen::Matrix2d jacobian, form;
                jacobian << pu.dot(e1), pv.dot(e1), pu.dot(e2), pv.dot(e2);
                form << puu.dot(n), puv.dot(n), puv.dot(n), pvv.dot(n);
                // Takes second derivatives in u and v to curvatures per unit length: with pu = 2
                // e1 and puu · n = 4, the first entry becomes 4 / 2² = 1.
                const Eigen::Matrix2d inverse = jacobian.inverse();
                const Eigen::Matrix2d patch_form = inverse.transpose() * form * inverse;
                // The closed form's: −tᵀ H t / |∇f| along its normal, its Hessian from differences
                // of its gradient.
                constexpr double k = 1e-5;
                Eigen::Matrix3d hessian;
                for (int c = 0; c < 3; ++c) {
                    const Eigen::Vector3d step = k * Eigen::Vector3d::Unit(c);
                    hessian.col(c) = (truth.gradient(at + step) - truth.gradient(at - step)) / (2 * k);
                }
                hessian = ((hessian + hessian.transpose()) / 2).eval();
                Eigen::Matrix<double, 3, 2> basis;
                basis << e1, e2;
                const Eigen::Matrix2d true_form = -basis.transpose() * hessian * basis / gradient.norm();
                const Eigen::Matrix2d difference = patch_form - true_form;
                // The largest absolute eigenvalue is the greatest curvature gap over all tangent
                // directions: 0.02 and −0.05 give 0.05.
                const Eigen::SelfAdjointEigenSolver<Eigen::Matrix2d> eigen(difference);
                miss.curvature = std::max(miss.curvature, eigen.eigenvalues().cwiseAbs().maxCoeff());
            }
    }
    return miss;
}

}  // namespace tolvane::test_support
