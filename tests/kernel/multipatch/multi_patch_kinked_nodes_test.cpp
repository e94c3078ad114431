// A node where two lines of curves cross on a quadric z = (a x² + c y²) / 2 along its principal
// directions, each line's two curves meeting kinked within the tangent plane by 2e-4 to 3e-3 rad
// (as scanned curves whose end points were moved across the plane do), and bending across the
// normal by the quadric's curvature along them plus errors of 2e-3 to 4e-3 over the size, opposite
// in the two curves of a line. Truth: the quadric's second form at the node, which has no twist
// along its principal directions. Read apart, the two directions of a kinked line part the form
// by their curvatures' difference over the kink into a twist; read as one
// line, the form follows their mean. Where the curves of a line part by more than the seams'
// tolerance and a form of their bending could not part them by it across the kink, the node is
// refused naming their jump, kinked or not.

#include "curves/bezier_curve.h"
#include "multipatch/curve_network.h"
#include "multipatch/hunt_made.h"
#include "multipatch/vertex_frames.h"
#include "support/hard_input_random.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kSeamTolerance = 2e-2;
constexpr int kNodes = 200;

// The node's network: curves 1 to 4 from node 0 at the origin to nodes 1 to 4, quadratic Béziers
// a unit long leaving along `directions` and bending across the z axis by `bends`.
struct KinkedNode {
    tolvane::g2_system::CurveNetwork network;
    tolvane::g2_system::CurveMap curves;
    double size = 0.0;
};

KinkedNode kinkedNode(const std::array<Eigen::Vector3d, 4>& directions, const std::array<double, 4>& bends)
{
    using orn::foundation::Point3D;
    KinkedNode node;
    tolvane::g2_system::CurveNetworkNode centre;
    centre.id = 0;
    node.network.add_node(centre);
    Eigen::Vector3d low = Eigen::Vector3d::Zero(), high = Eigen::Vector3d::Zero();
    for (int k = 0; k < 4; ++k) {
        const Eigen::Vector3d& d = directions[static_cast<std::size_t>(k)];
        const Eigen::Vector3d far = d + 0.5 * bends[static_cast<std::size_t>(k)] * Eigen::Vector3d::UnitZ();
        const Eigen::Vector3d middle = 0.5 * d;
        node.curves[k + 1] = std::make_shared<const orn::geometry::BezierCurve>(
            std::vector<Point3D>{{0, 0, 0}, {middle.x(), middle.y(), middle.z()}, {far.x(), far.y(), far.z()}});
        tolvane::g2_system::CurveNetworkNode end;
        end.id = k + 1;
        end.position = far;
        node.network.add_node(end);
        node.network.add_curve(k + 1, 0, k + 1);
        low = low.cwiseMin(far);
        high = high.cwiseMax(far);
    }
    node.size = (high - low).norm();
    return node;
}

std::map<int, double> nodeSizes(const KinkedNode& node)
{
    std::map<int, double> sizes;
    for (int id = 0; id <= 4; ++id)
        sizes[id] = node.size;
    return sizes;
}

// A drawn node: the quadric's curvatures along its principal directions, the first of them at
// `turn` in the plane, the kinks of the two lines and the curves' errors (over the size).
struct Drawn {
    double along_first = 0.0;
    double along_second = 0.0;
    double turn = 0.0;
    std::array<double, 2> kinks{};
    std::array<double, 2> errors{};
};

Drawn drawn(tolvane::test_support::HardInputRandom& random, double most_curvature, double least_error,
            double most_error)
{
    Drawn d;
    d.along_first = random.uniform(-most_curvature, most_curvature);
    d.along_second = random.uniform(-most_curvature, most_curvature);
    d.turn = random.uniform(0.0, kPi);
    for (int line = 0; line < 2; ++line) {
        d.kinks[static_cast<std::size_t>(line)] = random.eitherSign(random.logUniform(2e-4, 3e-3));
        d.errors[static_cast<std::size_t>(line)] = random.eitherSign(random.uniform(least_error, most_error));
    }
    return d;
}

Eigen::Vector3d inPlane(double angle)
{
    return {std::cos(angle), std::sin(angle), 0.0};
}

// The four curves of a drawn node, each line's second curve turned by its kink, each line's
// curves bending off the quadric by its error one way and the other.
KinkedNode nodeOf(const Drawn& d)
{
    std::array<Eigen::Vector3d, 4> directions;
    std::array<double, 4> along{};
    for (int line = 0; line < 2; ++line) {
        const double angle = d.turn + line * kPi / 2;
        directions[static_cast<std::size_t>(2 * line)] = inPlane(angle);
        directions[static_cast<std::size_t>(2 * line + 1)] = inPlane(angle + kPi + d.kinks[static_cast<std::size_t>(line)]);
        const double curvature = line == 0 ? d.along_first : d.along_second;
        along[static_cast<std::size_t>(2 * line)] = curvature;
        along[static_cast<std::size_t>(2 * line + 1)] = curvature;
    }
    // The size is about 2√2 whatever the bends, so the errors are set over it first.
    const double size = kinkedNode(directions, along).size;
    std::array<double, 4> bends = along;
    for (int line = 0; line < 2; ++line) {
        bends[static_cast<std::size_t>(2 * line)] += d.errors[static_cast<std::size_t>(line)] / size;
        bends[static_cast<std::size_t>(2 * line + 1)] -= d.errors[static_cast<std::size_t>(line)] / size;
    }
    return kinkedNode(directions, bends);
}

// A class of drawn nodes: the quadrics' largest curvature along the lines, the curves' errors,
// and whether those part a line's two curves past the seams' tolerance.
struct KinkClass {
    const char* name;
    double most_curvature;
    double least_error;
    double most_error;
    std::uint64_t seed;
    bool jumping;
};

void PrintTo(const KinkClass& c, std::ostream* out)
{
    *out << c.name;
}

class MultiPatchKinkedNodes : public testing::TestWithParam<KinkClass> {};

// Curves bending alike to the tolerance along each line: the node's form is the quadric's within
// the curves' errors, with no twist along its principal directions. Curves along a line parting
// by 1.5 to 3 times the tolerance on quadrics bending by up to 1 (so that no form of their bending
// parts them by the tolerance across the kink): refused naming their jump, as where they meet
// unkinked.
TEST_P(MultiPatchKinkedNodes, ReadTheSheetsFormWithinTheCurvesErrorsOrAreRefusedNamingTheJump)
{
    const KinkClass& c = GetParam();
    tolvane::test_support::HardInputRandom random(c.seed);
    for (int n = 0; n < kNodes; ++n) {
        const Drawn d = drawn(random, c.most_curvature, c.least_error, c.most_error);
        KinkedNode node = nodeOf(d);
        SCOPED_TRACE("node " + std::to_string(n) + ": kinks " + std::to_string(d.kinks[0]) + " and " +
                     std::to_string(d.kinks[1]));
        const std::map<int, double> sizes = nodeSizes(node);
        ASSERT_NO_THROW(tolvane::g2_system::estimate_node_frames(node.network, node.curves));
        if (c.jumping) {
            try {
                tolvane::g2_system::require_one_curvature_along_each_tangent(node.network, node.curves, sizes,
                                                                             kSeamTolerance);
                ADD_FAILURE() << "made, though the curves along a line jump by up to "
                              << 2 * std::max(std::abs(d.errors[0]), std::abs(d.errors[1]));
            } catch (const std::runtime_error& error) {
                EXPECT_NE(std::string(error.what()).find("jumps by"), std::string::npos) << error.what();
            }
            continue;
        }
        ASSERT_NO_THROW(tolvane::g2_system::require_one_curvature_along_each_tangent(node.network, node.curves, sizes,
                                                                                     kSeamTolerance));
        const tolvane::g2_system::CurveNetworkNode& centre = node.network.get_node(0);
        ASSERT_GT(std::abs(centre.normal.z()), 1.0 - 1e-9);
        const Eigen::Vector3d first = inPlane(d.turn), second = inPlane(d.turn + kPi / 2);
        const double most = std::max(std::abs(d.errors[0]), std::abs(d.errors[1])) / node.size;
        // The normal may face down; the form's values turn with it.
        const double facing = centre.normal.z() > 0 ? 1.0 : -1.0;
        EXPECT_NEAR(facing * centre.normal_curvature_towards(first), d.along_first, 1e-9);
        EXPECT_NEAR(facing * centre.normal_curvature_towards(second), d.along_second, 1e-9);
        // Along two lines the twist is the curves' mean turn, which their errors reach.
        EXPECT_LE(std::abs(centre.twist_towards(first)), 4 * most) << "a twist the quadric does not have";
    }
}

// Not yet: every node of both classes fails. The kernel reads two ends as one line only within
// 1e-4 rad, so a kink of 2e-4 to 3e-3 gives the form a third direction, and the fit divides the
// curves' difference by the kink: twists of 5 to 4000 times the curves' largest error where the
// quadric has none, and the lines' own curvatures missed; of the jumps of 1.5 to 3 times the
// tolerance, 107 in 200 are taken into the twist and made, 93 refused naming the form's miss. Reading as one line the ends that bend alike to the tolerance, or whose
// bending could part them by less than it across the kink, passes both classes and the scanned
// grids (the torus grid from 400 points is then refused naming its jump of 0.0248), but made a
// three-sided face of great arcs on a 1 : 1e3 triaxial ellipsoid 0.052 of its size and 1.55 rad
// off (two of its sides leave a corner 2.6e-3 and 3e-3 rad apart bending alike, truly: read as one
// line, the corner lost the third direction its form needs) and refused four fitted and eared
// grids the kernel makes. What tells a kink's error from a form truly read across a small angle
// is the curves' own error, which the node does not know. Nor does the least-squares form's miss
// tell it: reading two ends within 1e-2 rad as one line where that miss (its root mean square over
// the ends beyond three) over their sine exceeds the seams' allowance passes the jumping class and
// 198 nodes in 200 of the other (two nodes whose lines' errors stand in the ratio of their kinks
// fit a twisted form to 9.3e-6 and took twists of 0.61 and 0.43), and refuses the 400-point torus
// grid naming its jump, but at fans and thin triangles with two spokes close beside one line it
// fails 20 cases: it hides a spoke bending off from the checks of the form the others fix (a
// saddle fan of 8 spokes with one jumping by 0.044 was made) or names the jump in place of the
// least miss. It also refuses a smoothed saddle grid at 1e-4 made 2.5e-5 rad off its sheet, and
// sets a 40-point sphere grid 1e5 sizes out 1.0e-2 rad off its sphere (3.2e-5 before), though its
// nodes' twists fall from 0.15 of the curvature to 2.5e-5: its patches follow the forms read
// across the kinks better than the sheet's.
const KinkClass kKinkClasses[] = {
    {"BendingAlike", 2.0, 2e-3, 4e-3, 4201, false},
    {"JumpingPastTheTolerance", 1.0, 0.75 * kSeamTolerance, 1.5 * kSeamTolerance, 4202, true},
};
INSTANTIATE_TEST_SUITE_P(DISABLED_Classes, MultiPatchKinkedNodes, testing::ValuesIn(kKinkClasses),
                         tolvane_test::caseName<KinkClass>);

} // namespace
