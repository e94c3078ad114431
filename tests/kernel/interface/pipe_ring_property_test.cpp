// Pipes round circular paths, drawn from a seeded source with the pipe's radius from well inside
// the path's radius to past it and the ring far from the origin: a pipe is the torus of its two
// radii whatever its keep-normal flag, and a pipe that would turn inside out is refused with both
// radii named, the model left as it was.

#include "support/hard_constructions.h"
#include "surface_test_support.h"

#include <cmath>
#include <sstream>

namespace tolvane_test {
namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::PipeRing;
using tolvane::test_support::hardPipeRing;

class PipeRings : public RegistryTest {};

// The figure as the refusal prints it.
std::string printed(double value)
{
    std::ostringstream text;
    text.precision(6);
    text << value;
    return text.str();
}

// The largest distance from the torus over every cell of a 48 × 48 partition of the domain,
// probed at its corners and middle.
double largestOffTorus(int pipe, const PipeRing& ring)
{
    double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
    get_surface_parameter_domain(pipe, &u0, &u1, &v0, &v1);
    constexpr int kCells = 48;
    double worst = 0.0;
    for (int i = 0; i < 2 * kCells; ++i)
        for (int j = 0; j < 2 * kCells; ++j) {
            const auto p = pointAt(pipe, u0 + (u1 - u0) * i / (2.0 * kCells), v0 + (v1 - v0) * j / (2.0 * kCells));
            worst = std::max(worst, ring.offTorus({p[0], p[1], p[2]}));
        }
    return worst;
}

TEST_F(PipeRings, AreTheirTorusOrRefusedWhereTheyFold)
{
    for (const std::uint64_t seed : {9411u, 9412u, 9413u}) {
        HardInputRandom random(seed);
        for (int draw = 0; draw < 10; ++draw) {
            const PipeRing ring = hardPipeRing(random);
            const int path = ring.makePath();
            ASSERT_GT(path, 0) << lastErrorText();
            const int before = get_kernel_surface_count();
            const int pipe = create_surface_pipe_radius(path, ring.pipeRadius, 0.0, ring.keepNormal ? 1 : 0);
            if (ring.folds()) {
                EXPECT_LT(pipe, 0) << ring.description;
                EXPECT_EQ(get_kernel_surface_count(), before) << ring.description;
                const std::string reason = lastErrorText();
                EXPECT_NE(reason.find("The pipe folds: its radius " + printed(ring.pipeRadius)), std::string::npos)
                    << reason;
                EXPECT_NE(reason.find("radius of curvature " + printed(ring.pathRadius)), std::string::npos) << reason;
                continue;
            }
            ASSERT_GT(pipe, 0) << ring.description << ": " << lastErrorText();
            EXPECT_LE(largestOffTorus(pipe, ring), ring.allowance()) << ring.description;
        }
    }
}

// A pipe radius of 1 round a circle of radius 5 lies on the torus with its area 4π²·5 for either
// flag; the flag is what the caller gave.
TEST_F(PipeRings, KeepNormalFlagLeavesTheTorusAsItIs)
{
    PipeRing ring;
    ring.pathRadius = 5.0;
    ring.pipeRadius = 1.0;
    for (const int keep : {0, 1}) {
        const int pipe = create_surface_pipe_radius(ring.makePath(), 1.0, 0.0, keep);
        ASSERT_GT(pipe, 0) << lastErrorText();
        EXPECT_LE(largestOffTorus(pipe, ring), 1e-9) << keep;
        EXPECT_NEAR(get_surface_area(pipe, 1e-8), ring.area(), 1e-5 * ring.area()) << keep;
    }
}

// A parabolic bend (0,0,0) → (2,0,0) → (2,2,0) has its smallest radius of curvature √2 at its
// middle: a pipe fatter than that is refused there, a thinner one is made.
TEST_F(PipeRings, BendTighterThanThePipeIsRefusedAtItsTightestPlace)
{
    const double bend[] = {0, 0, 0, 2, 0, 0, 2, 2, 0};
    const double knots[] = {0, 0, 0, 1, 1, 1};
    const int path = create_curve_bspline(bend, 3, knots, 6, 2);
    ASSERT_GT(path, 0) << lastErrorText();
    EXPECT_LT(create_surface_pipe_radius(path, 1.5, 0.0, 0), 0);
    const std::string reason = lastErrorText();
    EXPECT_NE(reason.find("radius of curvature " + printed(std::sqrt(2.0)) + " at t = 0.5"), std::string::npos)
        << reason;
    const double circle[] = {1, 0, 0, 0, 1, 0, -1, 0, 0, 0, -1, 0, 1, 0, 0};
    const double profileKnots[] = {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1};
    const int profile = create_curve_bspline(circle, 5, profileKnots, 8, 2);
    ASSERT_GT(profile, 0) << lastErrorText();
    EXPECT_LT(create_surface_pipe(profile, path, 2.0, 0.0, 0), 0) << "a profile of reach 1 grown to 2";
    EXPECT_GT(create_surface_pipe_radius(path, 1.3, 0.0, 0), 0) << lastErrorText();
}

} // namespace
} // namespace tolvane_test
