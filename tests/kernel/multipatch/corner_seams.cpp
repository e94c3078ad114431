#include "multipatch/corner_seams.h"

#include "interface/multipatch/multipatch_registry.h"
#include "curves/curve.h"
#include "multipatch/hunt_made.h"
#include "multipatch/multi_patch_surface.h"
#include "support/hard_input_random.h"
#include "support/hunt_patch_measure.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace tolvane_test {

namespace {

using tolvane::g2_system::gregory_patch::GregoryPatch;

constexpr int kSteps = 64;
// The domain step of the differences, of the side's length there: second order, they miss the
// normal by its square times the patch's bending, far below the tolerance.
constexpr double kDomainStep = 1e-6;
constexpr double kSeamTurn = 1e-4;

// The patch's normal at its side's point s, from one-sided differences along the side (`way`, +1
// towards its end, -1 towards its start) and inward, so that an end is read as the patch leaves
// it: through the point at s, or from the points one to three steps off it.
Eigen::Vector3d sideNormal(const GregoryPatch& patch, int side, double s, double way, bool through_point)
{
    const Eigen::Vector2d from = patch.domain_corner(side);
    const Eigen::Vector2d to = patch.domain_corner((side + 1) % patch.num_sides());
    const double h = kDomainStep * (to - from).norm();
    const Eigen::Vector2d along = way * (to - from).normalized();
    const Eigen::Vector2d inward = patch.inward_normal(side);
    const Eigen::Vector2d at = patch.side_point(side, s);
    const auto rate = [&](const Eigen::Vector2d& direction) {
        const auto f = [&](int k) { return patch.evaluate_domain_from_origin(at + k * h * direction); };
        return through_point ? Eigen::Vector3d(-3 * f(0) + 4 * f(1) - f(2))
                             : Eigen::Vector3d(-5 * f(1) + 8 * f(2) - 3 * f(3));
    };
    return rate(along).cross(rate(inward)).normalized();
}

// The fractions of the patch's side at which the seam's curve may kink, at its inner knots
// of the full multiplicity, found as the side's points nearest the curve's there.
std::vector<double> kinksAlong(const GregoryPatch& patch, int side, const orn::geometry::Curve* curve)
{
    std::vector<double> kinks;
    const auto* spline = dynamic_cast<const orn::geometry::SplineCurve*>(curve);
    if (spline == nullptr)
        return kinks;
    const std::vector<double> knots = spline->getKnotVector();
    const auto interval = spline->getParameterInterval();
    const auto point = [&](double s) { return patch.evaluate_domain(patch.side_point(side, s)); };
    for (auto first = knots.begin(); first != knots.end();) {
        const auto last = std::upper_bound(first, knots.end(), *first);
        if (*first > interval.start && *first < interval.end && last - first >= spline->getDegree()) {
            const Eigen::Vector3d q = spline->evaluate(*first).asVector();
            int closest = 0;
            for (int k = 1; k <= kSteps; ++k)
                if ((point(double(k) / kSteps) - q).norm() < (point(double(closest) / kSteps) - q).norm())
                    closest = k;
            kinks.push_back(tolvane::test_support::leastDistanceAt(
                [&](double s) { return (point(s) - q).norm(); }, std::max(0.0, (closest - 1.0) / kSteps),
                std::min(1.0, (closest + 1.0) / kSteps), 60));
        }
        first = last;
    }
    return kinks;
}

// The fractions of a side it is read at: its ends and kSteps - 1 between, but for those nearer a
// kink than kBesideKink, read that far either side of every kink instead. At the kink itself the
// patches have no one normal, and the patches' differences inward from it run along their kink or
// either side of it: a cylinder's grid kinking off it by 2e-4 rad, its two patches read leaving
// the kink on either side, had their normals read apart by the turn itself.
constexpr double kBesideKink = 1e-3;

std::vector<double> samplesAlong(const std::vector<double>& kinks)
{
    std::vector<double> at;
    for (int k = 0; k <= kSteps; ++k) {
        const double s = static_cast<double>(k) / kSteps;
        if (std::none_of(kinks.begin(), kinks.end(), [&](double kink) { return std::abs(s - kink) < kBesideKink; }))
            at.push_back(s);
    }
    for (const double kink : kinks)
        for (const double s : {kink - kBesideKink, kink + kBesideKink})
            if (s > 0.0 && s < 1.0)
                at.push_back(s);
    return at;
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
        const auto curve = s->curves().find(seam.curve_id);
        const std::vector<double> kinks =
            kinksAlong(a, seam.side_a, curve == s->curves().end() ? nullptr : curve->second.get());
        for (const double at : samplesAlong(kinks)) {
            // Both patches read the same way along the seam, away from its nearer end.
            const double way = at < 0.5 ? 1.0 : -1.0;
            const double cosine =
                std::abs(sideNormal(a, seam.side_a, at, way, through_ends)
                             .dot(sideNormal(b, seam.side_b, same_way ? at : 1.0 - at, same_way ? way : -way, through_ends)));
            const double angle = std::acos(std::min(1.0, cosine));
            measured.along = std::max(measured.along, angle);
            if ((at == 0.0 || at == 1.0) && angle > measured.at_ends) {
                measured.at_ends = angle;
                std::ostringstream where;
                where << "patches " << seam.face_a << " and " << seam.face_b << " along curve " << seam.curve_id
                      << " at its " << (at == 0.0 ? "start" : "end");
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

void expectOnTheSheetWithSeamsMeeting(const tolvane::test_support::HuntNetwork& network, std::uint64_t seed,
                                      const tolvane::test_support::HuntDrawing& drawing)
{
    expectOnItsSurfaceOrRefused(network, seed, 10, drawing, false);
    tolvane::test_support::HardInputRandom random(seed);
    const Made m = made(tolvane::test_support::drawHuntNetwork(network, random, drawing));
    if (m.code != 0)
        return;
    expectSeamsMeetAtCorners(m.surface);
    EXPECT_EQ(delete_g2_multi_patch_surface(m.surface), 0);
}

} // namespace tolvane_test
