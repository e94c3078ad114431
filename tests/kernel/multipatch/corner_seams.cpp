#include "multipatch/corner_seams.h"

#include "interface/multipatch/multipatch_registry.h"
#include "multipatch/multi_patch_surface.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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
// the nearer end) and inward, so that the end itself is read as the patch leaves it: through the
// point at s, or from the points one to three steps off it.
Eigen::Vector3d sideNormal(const GregoryPatch& patch, int side, double s, bool through_point)
{
    const Eigen::Vector2d from = patch.domain_corner(side);
    const Eigen::Vector2d to = patch.domain_corner((side + 1) % patch.num_sides());
    const double h = kDomainStep * (to - from).norm();
    const Eigen::Vector2d along = (s < 0.5 ? 1.0 : -1.0) * (to - from).normalized();
    const Eigen::Vector2d inward = patch.inward_normal(side);
    const Eigen::Vector2d at = patch.side_point(side, s);
    const auto rate = [&](const Eigen::Vector2d& way) {
        const auto f = [&](int k) { return patch.evaluate_domain_from_origin(at + k * h * way); };
        return through_point ? Eigen::Vector3d(-3 * f(0) + 4 * f(1) - f(2))
                             : Eigen::Vector3d(-5 * f(1) + 8 * f(2) - 3 * f(3));
    };
    return rate(along).cross(rate(inward)).normalized();
}

SeamNormals measureSeams(int surface, bool through_ends)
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
            const double cosine = std::abs(sideNormal(a, seam.side_a, at, through_ends)
                                                .dot(sideNormal(b, seam.side_b, same_way ? at : 1.0 - at, through_ends)));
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

void expectMeeting(const SeamNormals& measured)
{
    EXPECT_GT(measured.seams, 0);
    EXPECT_LE(measured.at_ends, kSeamTurn) << "the seams part at a corner: " << measured.worst;
    EXPECT_LE(measured.along, kSeamTurn) << "a seam's normals part";
}

} // namespace

SeamNormals measureSeamNormals(int surface)
{
    return measureSeams(surface, true);
}

SeamNormals measureSeamLimits(int surface)
{
    return measureSeams(surface, false);
}

void expectSeamsMeetAtCorners(int surface)
{
    expectMeeting(measureSeamNormals(surface));
}

void expectSeamLimitsMeetAtCorners(int surface)
{
    expectMeeting(measureSeamLimits(surface));
}

void expectMeetingOrRefusedNamingTheFigure(const Made& m)
{
    if (m.code == 0) {
        expectSeamLimitsMeetAtCorners(m.surface);
        EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
        return;
    }
    EXPECT_NE(m.reason.find(" more than "), std::string::npos) << m.reason;
    const std::string normals = " normals (rad) ";
    const std::size_t at = m.reason.find(normals);
    if (at == std::string::npos)
        return;
    EXPECT_GT(std::strtod(m.reason.c_str() + at + normals.size(), nullptr), kSeamTurn) << m.reason;
    EXPECT_NE(m.reason.find(" apart along "), std::string::npos) << m.reason;
    EXPECT_NE(m.reason.find(" of its length)"), std::string::npos) << m.reason;
}

} // namespace tolvane_test
