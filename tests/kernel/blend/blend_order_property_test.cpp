// Two-surface calls given their surfaces in either order, over round solids crossing a plane
// drawn from a seeded source: the fillet is the same piece of the torus its balls sweep, and the
// intersection the whole circle in which the solid crosses the plane, whichever surface comes
// first.

#include "blend_probes.h"
#include "interface/registry_fixture.h"
#include "support/hard_blends.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using tolvane_test::lastError;
using tolvane_test::pointAtFractions;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::RoundSolid;
using tolvane::test_support::SolidOnPlane;

constexpr int kProbes = 32;

// The ring of the fillet the blend's middle lies on.
SolidOnPlane::Ring ringOf(int blend, const SolidOnPlane& pair)
{
    const Eigen::Vector3d middle = pointAtFractions(blend, 0.5, 0.5);
    SolidOnPlane::Ring best{0.0, 0.0};
    double nearest = std::numeric_limits<double>::infinity();
    for (const SolidOnPlane::Ring& ring : pair.rings()) {
        if (pair.offTorus(middle, ring) < nearest) {
            nearest = pair.offTorus(middle, ring);
            best = ring;
        }
    }
    return best;
}

double largestOffTorus(int blend, const SolidOnPlane& pair, const SolidOnPlane::Ring& ring)
{
    double worst = 0.0;
    for (int i = 0; i <= kProbes; ++i)
        for (int j = 0; j <= kProbes; ++j)
            worst = std::max(worst,
                             pair.offTorus(pointAtFractions(blend, double(i) / kProbes, double(j) / kProbes), ring));
    return worst;
}

// The fillet of the pair made with either surface first, each the piece of one torus of its balls
// running all round its ring.
void expectOneTorusPieceInEitherOrder(const SolidOnPlane& pair)
{
    ASSERT_GT(pair.solid, 0) << pair.description << ": " << lastError();
    ASSERT_GT(pair.plane, 0) << pair.description << ": " << lastError();
    const int solidFirst = create_rolling_ball_blend(pair.solid, pair.plane, pair.ball, 20, 30, 20, 16, 1, 1);
    ASSERT_GT(solidFirst, 0) << pair.description << ": " << lastError();
    const int planeFirst = create_rolling_ball_blend(pair.plane, pair.solid, pair.ball, 20, 30, 20, 16, 1, 1);
    ASSERT_GT(planeFirst, 0) << pair.description << ": " << lastError();
    const SolidOnPlane::Ring ring = ringOf(solidFirst, pair);
    EXPECT_LE(largestOffTorus(solidFirst, pair, ring), pair.allowance()) << pair.description;
    EXPECT_LE(largestOffTorus(planeFirst, pair, ring), pair.allowance()) << pair.description;
    for (const int blend : {solidFirst, planeFirst})
        EXPECT_NEAR(tolvane_test::turnAboutAxis(blend, pair.origin, pair.axis), 2.0 * std::numbers::pi, 1e-6)
            << pair.description;
}

struct SolidRow {
    const char* name;
    RoundSolid kind;
};

void PrintTo(const SolidRow& row, std::ostream* out) { *out << row.name; }

class FilletInEitherOrder : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<SolidRow> {};
class RationalSphereFillet : public tolvane_test::RegistryTest {};

TEST_P(FilletInEitherOrder, IsOneTorusPieceWhicheverSurfaceComesFirst)
{
    for (const std::uint64_t seed : {9431u, 9432u}) {
        HardInputRandom random(seed + static_cast<std::uint64_t>(GetParam().kind));
        const SolidOnPlane pair = tolvane::test_support::hardSolidOnPlane(random, GetParam().kind);
        expectOneTorusPieceInEitherOrder(pair);
    }
}

// Near the origin and 1e4 to 1e6 out, where the rational sphere's net rounds at 1e-12 to 1e-10,
// its offsets and with them its fillet with a plane are made, and the fillet is still the torus
// piece its balls sweep: where a ball touches the sphere across the seam of its net, where the
// offsets' intersection starts on that seam, and where the seam cuts the ring of balls into arcs,
// each ending there.
TEST_F(RationalSphereFillet, IsOneTorusPieceWhicheverSurfaceComesFirst)
{
    struct Draw {
        std::uint64_t seed;
        double reach; // 0: within 1e3 of the origin
    };
    for (const Draw draw : {Draw{9436u, 1e5}, Draw{9441u, 1e6}, Draw{9447u, 1e4}, Draw{9449u, 0.0}}) {
        HardInputRandom random(draw.seed);
        expectOneTorusPieceInEitherOrder(
            tolvane::test_support::hardSolidOnPlane(random, RoundSolid::RationalSphere, draw.reach));
    }
}

class IntersectionInEitherOrder : public tolvane_test::RegistryTest,
                                  public ::testing::WithParamInterface<SolidRow> {};

// How far the branches stray from the crossing circle (probed at every 1/64 of each), and their
// length in all: once round, with no branch repeated.
struct Crossing {
    double offCircle = 0.0;
    double length = 0.0;
};

Crossing crossingOf(int first, int count, const SolidOnPlane& pair)
{
    Crossing result;
    const double rho = pair.crossingRadius();
    for (int curve = first; curve < first + count; ++curve) {
        double t0 = 0, t1 = 0, length = 0;
        get_curve_parameter_range(curve, &t0, &t1);
        get_total_length(curve, &length);
        result.length += length;
        for (int k = 0; k <= 64; ++k) {
            double x = 0, y = 0, z = 0;
            evaluate_curve_position(curve, t0 + (t1 - t0) * k / 64.0, &x, &y, &z);
            const Eigen::Vector3d d = Eigen::Vector3d(x, y, z) - pair.origin;
            const double height = d.dot(pair.axis);
            result.offCircle = std::max(result.offCircle, std::hypot((d - height * pair.axis).norm() - rho, height));
        }
    }
    return result;
}

TEST_P(IntersectionInEitherOrder, IsTheWholeCrossingCircleWhicheverSurfaceComesFirst)
{
    constexpr double kTolerance = 1e-6;
    for (const std::uint64_t seed : {9433u, 9434u}) {
        HardInputRandom random(seed + static_cast<std::uint64_t>(GetParam().kind));
        for (int draw = 0; draw < 3; ++draw) {
            const SolidOnPlane pair = tolvane::test_support::hardSolidOnPlane(random, GetParam().kind);
            for (const bool solidFirst : {true, false}) {
                const int curves = get_curve_count();
                const int first = solidFirst ? compute_surface_intersection(pair.solid, pair.plane, kTolerance)
                                             : compute_surface_intersection(pair.plane, pair.solid, kTolerance);
                ASSERT_GT(first, 0) << pair.description << ": " << lastError();
                const Crossing crossing = crossingOf(first, get_curve_count() - curves, pair);
                const double circle = 2.0 * std::numbers::pi * pair.crossingRadius();
                EXPECT_LE(crossing.offCircle, kTolerance * std::max(1.0, pair.radius)) << pair.description;
                EXPECT_NEAR(crossing.length, circle, 1e-6 * circle) << pair.description << ", solid first " << solidFirst;
            }
        }
    }
}

const auto kRoundSolids = ::testing::Values(SolidRow{"Sphere", RoundSolid::Sphere},
                                            SolidRow{"RationalSphere", RoundSolid::RationalSphere},
                                            SolidRow{"Cylinder", RoundSolid::Cylinder},
                                            SolidRow{"Cone", RoundSolid::Cone});
const auto kRowName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(RoundSolids, IntersectionInEitherOrder, kRoundSolids, kRowName);
INSTANTIATE_TEST_SUITE_P(RoundSolids, FilletInEitherOrder, kRoundSolids, kRowName);

} // namespace
