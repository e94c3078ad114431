#include "multipatch/corner_seams.h"

#include "interface/multipatch/multipatch_registry.h"
#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tolvane_test {

namespace {

using tolvane::g2_system::gregory_patch::GregoryPatch;

constexpr int kSteps = 64;
// The domain step of the differences, of the side's length there: second order, they miss the
// normal by its square times the patch's bending, far below the tolerance.
constexpr double kDomainStep = 1e-6;
constexpr double kSeamTurn = 1e-4;

// The patch's normal at its side's point s, from one-sided differences along the side (away from
// the nearer end) and inward, so that the end itself is read as the patch leaves it.
Eigen::Vector3d sideNormal(const GregoryPatch& patch, int side, double s)
{
    const Eigen::Vector2d from = patch.domain_corner(side);
    const Eigen::Vector2d to = patch.domain_corner((side + 1) % patch.num_sides());
    const double h = kDomainStep * (to - from).norm();
    const Eigen::Vector2d along = (s < 0.5 ? 1.0 : -1.0) * (to - from).normalized();
    const Eigen::Vector2d inward = patch.inward_normal(side);
    const Eigen::Vector2d at = patch.side_point(side, s);
    const auto rate = [&](const Eigen::Vector2d& way) {
        return Eigen::Vector3d(-3 * patch.evaluate_domain_from_origin(at) +
                               4 * patch.evaluate_domain_from_origin(at + h * way) -
                               patch.evaluate_domain_from_origin(at + 2 * h * way));
    };
    return rate(along).cross(rate(inward)).normalized();
}

} // namespace

SeamNormals measureSeamNormals(int surface)
{
    SeamNormals measured;
    const auto s = orn_internal::findMultiPatchSurface(surface);
    EXPECT_NE(s, nullptr);
    if (s == nullptr)
        return measured;
    for (const auto& seam : s->find_patch_boundaries()) {
        ++measured.seams;
        const GregoryPatch& a = s->patch(seam.face_a);
        const GregoryPatch& b = s->patch(seam.face_b);
        const bool same_way = s->piece(seam.face_a).forward[static_cast<std::size_t>(seam.side_a)] ==
                              s->piece(seam.face_b).forward[static_cast<std::size_t>(seam.side_b)];
        for (int k = 0; k <= kSteps; ++k) {
            const double at = static_cast<double>(k) / kSteps;
            const double cosine = std::abs(sideNormal(a, seam.side_a, at).dot(sideNormal(b, seam.side_b, same_way ? at : 1.0 - at)));
            const double angle = std::acos(std::min(1.0, cosine));
            measured.along = std::max(measured.along, angle);
            if ((k == 0 || k == kSteps) && angle > measured.at_ends) {
                measured.at_ends = angle;
                std::ostringstream where;
                where << "patches " << seam.face_a << " and " << seam.face_b << " along curve " << seam.curve_id
                      << " at its " << (k == 0 ? "start" : "end");
                measured.worst = where.str();
            }
        }
    }
    return measured;
}

void expectSeamsMeetAtCorners(int surface)
{
    const SeamNormals measured = measureSeamNormals(surface);
    EXPECT_GT(measured.seams, 0);
    EXPECT_LE(measured.at_ends, kSeamTurn) << "the seams part at a corner: " << measured.worst;
    EXPECT_LE(measured.along, kSeamTurn) << "a seam's normals part";
}

} // namespace tolvane_test
