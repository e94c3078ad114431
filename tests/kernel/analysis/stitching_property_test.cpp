// Stitching over generated surface pairs, rational or not, judged along the seam itself: a
// stitch that succeeds leaves the two boundaries one curve (sampled far more densely than any
// knot span) and, at G1 and G2, one tangent plane; only the surfaces its mode names move; a
// refused stitch moves nothing.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "support/hard_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <string>
#include <vector>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::StitchPair;

class StitchingProperties : public tolvane_test::RegistryTest {};

// The control net and weights exactly as stored.
std::vector<double> netOf(int surface)
{
    std::vector<double> net(3 * 64);
    int nu = 0;
    int nv = 0;
    EXPECT_GT(get_surface_control_points(surface, net.data(), static_cast<int>(net.size()), &nu, &nv), 0);
    net.resize(static_cast<std::size_t>(3 * nu * nv));
    std::vector<double> weights(64);
    int count = 0;
    if (get_surface_weights(surface, weights.data(), static_cast<int>(weights.size()), &count) >= 0)
        net.insert(net.end(), weights.begin(), weights.begin() + count);
    return net;
}

// A boundary's point and unit normal at fraction t of its range (stitching numbering).
struct SeamPoint {
    Eigen::Vector3d point;
    Eigen::Vector3d normal;
};

SeamPoint seamPoint(int surface, int boundary, double t)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    EXPECT_EQ(get_surface_parameter_domain(surface, &u0, &u1, &v0, &v1), 0);
    const double u = boundary < 2 ? u0 + t * (u1 - u0) : (boundary == 2 ? u0 : u1);
    const double v = boundary < 2 ? (boundary == 0 ? v0 : v1) : v0 + t * (v1 - v0);
    const HostPoint3D p = evaluate_surface_at_parameter(surface, u, v);
    const HostPoint3D n = get_surface_normal_at_parameter(surface, u, v);
    return {{p.x, p.y, p.z}, Eigen::Vector3d(n.x, n.y, n.z).normalized()};
}

struct Seam {
    double gap = 0.0;
    double angle = 0.0; // between the normal lines
};

Seam measureSeam(const StitchPair& pair)
{
    constexpr int kSamples = 500;
    Seam seam;
    for (int k = 0; k <= kSamples; ++k) {
        const double t = static_cast<double>(k) / kSamples;
        const SeamPoint a = seamPoint(pair.first, pair.boundary1, t);
        const SeamPoint b = seamPoint(pair.second, pair.boundary2, t);
        seam.gap = std::max(seam.gap, (a.point - b.point).norm());
        seam.angle = std::max(seam.angle, std::acos(std::min(1.0, std::abs(a.normal.dot(b.normal)))));
    }
    return seam;
}

// Whether the stitch may refuse the pair: G1 and G2 take B-spline surfaces only, and a rational
// seam row cannot be given to a non-rational surface that must move.
bool mayRefuse(const StitchPair& pair, int mode, int continuity)
{
    if (continuity >= 1 && (pair.first_rational || pair.second_rational))
        return true;
    const bool firstMoves = mode == 1 || mode == 2;
    const bool secondMoves = mode == 0 || mode == 2;
    return (firstMoves && !pair.first_rational && pair.second_rational) ||
           (secondMoves && !pair.second_rational && pair.first_rational) || mode == 3;
}

TEST_F(StitchingProperties, AStitchedSeamIsClosedAndOnlyTheNamedSurfacesMove)
{
    HardInputRandom random(7805);
    int stitched = 0;
    int refused = 0;
    for (int k = 0; k < 240; ++k) {
        const int mode = k % 4;
        const int continuity = (k / 4) % 3;
        const bool first_rational = (k / 12) % 2 == 1;
        const bool second_rational = (k / 24) % 2 == 1;
        const StitchPair pair = tolvane::test_support::hardStitchPair(random, first_rational, second_rational);
        SCOPED_TRACE(pair.name + ", mode " + std::to_string(mode) + " G" + std::to_string(continuity));
        ASSERT_GT(pair.first, 0);
        ASSERT_GT(pair.second, 0);
        const std::vector<double> before1 = netOf(pair.first);
        const std::vector<double> before2 = netOf(pair.second);
        const double tolerance = 1e-9 * pair.size;
        const int code =
            stitch_surfaces(pair.first, pair.boundary1, pair.second, pair.boundary2, mode, continuity, tolerance, 0.01);
        const bool firstSame = netOf(pair.first) == before1;
        const bool secondSame = netOf(pair.second) == before2;
        if (code != 0) {
            ++refused;
            EXPECT_TRUE(mayRefuse(pair, mode, continuity)) << "refused with " << code;
            EXPECT_TRUE(firstSame && secondSame) << "a refused stitch moved a surface";
            continue;
        }
        ++stitched;
        EXPECT_NE(mode, 3) << "nothing moves in mode 3, and the generated seams are open";
        EXPECT_TRUE(mode != 0 || firstSame) << "mode 0 moved the first surface";
        EXPECT_TRUE(mode != 1 || secondSame) << "mode 1 moved the second surface";
        const Seam seam = measureSeam(pair);
        // Round-off of evaluating one curve on two domains of their own, far out, aside.
        EXPECT_LE(seam.gap, tolerance + 1e-12 * pair.extent) << "the seam stays open";
        if (continuity >= 1) {
            EXPECT_LE(seam.angle, 1e-6) << "the normals turn across the seam";
        }
    }
    EXPECT_GT(stitched, 60);
    EXPECT_GT(refused, 30);
}

} // namespace
