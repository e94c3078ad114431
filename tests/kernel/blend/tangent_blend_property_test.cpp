// Rolling-ball blends of surfaces that touch along a line or a circle: a cylinder lying on a
// plane, a cylinder through a torus's hole touching its inner equator, a sphere or a torus resting
// on a plane, a cylinder inside or beside another one. Where they touch, a ball
// could sit on the common point touching both there, which sweeps no fillet; the blend, given
// the surfaces in either order, is swept by the true balls beside the contact, every point of it
// on one of them.

#include "blend_probes.h"
#include "interface/registry_fixture.h"
#include "support/hard_blends.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::TangentKind;
using tolvane::test_support::TangentPair;
using tolvane_test::lastError;

constexpr int kProbes = 24;

class TangentBlends : public tolvane_test::RegistryTest {};

// Every point of the blend lies on one of the true balls; judged densely over its domain.
double largestOffBalls(int blend, const TangentPair& pair)
{
    return tolvane_test::largestOverSurface(blend, kProbes, [&](const Eigen::Vector3d& p) { return pair.offBalls(p); });
}

// The pairs that were blended along their line of contact or refused: a cylinder of radius 1
// along x lying on z = 0 with balls of 0.3, and a cylinder of radius 2 through a torus of radii
// 3 and 1 with balls of 0.2.
TEST_F(TangentBlends, TheReportedPairsAreFilletedInEitherOrder)
{
    TangentPair onPlane;
    onPlane.kind = TangentKind::CylinderOnPlane;
    onPlane.first = create_surface_cylinder(-2, 0, 1, 1.0, 1, 0, 0, 4);
    onPlane.second = create_surface_plane(-3, -3, 0, 6, 0, 0, 0, 6, 0);
    onPlane.ball = 0.3;
    TangentPair throughTorus;
    throughTorus.kind = TangentKind::CylinderThroughTorus;
    throughTorus.axis = Eigen::Vector3d::UnitZ();
    throughTorus.radius = 2.0;
    throughTorus.minor = 1.0;
    throughTorus.ball = 0.2;
    throughTorus.first = create_surface_cylinder(0, 0, -3, 2.0, 0, 0, 1, 6);
    throughTorus.second = create_surface_torus(0, 0, 0, 0, 0, 1, 3.0, 1.0);
    for (const TangentPair* pair : {&onPlane, &throughTorus}) {
        for (const bool cylinderFirst : {true, false}) {
            SCOPED_TRACE(testing::Message() << (pair == &onPlane ? "on a plane" : "through a torus")
                                            << (cylinderFirst ? ", cylinder first" : ", cylinder second"));
            const int blend = cylinderFirst
                                  ? create_rolling_ball_blend(pair->first, pair->second, pair->ball, 10, 20, 10, 12, 1, 1)
                                  : create_rolling_ball_blend(pair->second, pair->first, pair->ball, 10, 20, 10, 12, 1, 1);
            ASSERT_GT(blend, 0) << lastError();
            EXPECT_LE(largestOffBalls(blend, *pair), 1e-6 * pair->ball);
            // Through the torus, the balls run all round a ring.
            if (pair == &throughTorus)
                EXPECT_NEAR(tolvane_test::turnAboutAxis(blend, pair->origin, pair->axis), 2.0 * std::numbers::pi, 1e-6);
        }
    }
}

TEST_F(TangentBlends, AreSweptByTheBallsBesideTheContactInEitherOrder)
{
    for (const TangentKind kind : {TangentKind::CylinderOnPlane, TangentKind::CylinderThroughTorus}) {
        for (const std::uint64_t seed : {10761u, 10762u}) {
            HardInputRandom random(seed);
            const TangentPair pair = tolvane::test_support::hardTangentPair(random, kind);
            ASSERT_GT(pair.first, 0) << pair.description << ": " << lastError();
            ASSERT_GT(pair.second, 0) << pair.description << ": " << lastError();
            for (const bool cylinderFirst : {true, false}) {
                SCOPED_TRACE(pair.description + (cylinderFirst ? ", cylinder first" : ", cylinder second"));
                const int blend =
                    cylinderFirst ? create_rolling_ball_blend(pair.first, pair.second, pair.ball, 10, 20, 10, 12, 1, 1)
                                  : create_rolling_ball_blend(pair.second, pair.first, pair.ball, 10, 20, 10, 12, 1, 1);
                ASSERT_GT(blend, 0) << lastError();
                EXPECT_LE(largestOffBalls(blend, pair), 1e-6 * pair.ball + 1e-9 * pair.origin.norm());
                if (kind == TangentKind::CylinderThroughTorus)
                    EXPECT_NEAR(tolvane_test::turnAboutAxis(blend, pair.origin, pair.axis), 2.0 * std::numbers::pi,
                                1e-6);
            }
        }
    }
}

// Rings of balls cross the seams of the sphere's and the torus's parameters, where a ball whose
// foot point lay just across a seam from its start was held at the seam and not solved (seen with
// the canal sampling the spine itself, validation off).
TEST_F(TangentBlends, RestingAndNestedPairsAreSweptByTheirBallsInEitherOrder)
{
    for (const TangentKind kind : {TangentKind::SphereOnPlane, TangentKind::TorusOnPlane,
                                   TangentKind::CylinderInCylinder, TangentKind::CylinderBesideCylinder}) {
        HardInputRandom random(10771u + static_cast<std::uint64_t>(kind));
        const TangentPair pair = tolvane::test_support::hardTangentPair(random, kind);
        ASSERT_GT(pair.first, 0) << pair.description << ": " << lastError();
        ASSERT_GT(pair.second, 0) << pair.description << ": " << lastError();
        for (const bool solidFirst : {true, false}) {
            SCOPED_TRACE(pair.description + (solidFirst ? ", solid first" : ", solid second"));
            const int first = solidFirst ? pair.first : pair.second;
            const int second = solidFirst ? pair.second : pair.first;
            const int blend = create_rolling_ball_blend(first, second, pair.ball, 20, 50, 10, 12, 1, 0);
            ASSERT_GT(blend, 0) << lastError();
            EXPECT_LE(largestOffBalls(blend, pair), 1e-6 * pair.ball + 1e-9 * pair.origin.norm());
        }
    }
}

// A ring of ten stations: the blend holds its balls, yet it was refused as straying from them by
// about 1 % of the ball, measured against the spine fitted through the ten solved centres, which
// misses the ring of centres by that much between them.
TEST_F(TangentBlends, ARingOfFewStationsIsJudgedByItsBalls)
{
    for (const TangentKind kind : {TangentKind::SphereOnPlane, TangentKind::TorusOnPlane}) {
        HardInputRandom random(10774u);
        const TangentPair pair = tolvane::test_support::hardTangentPair(random, kind);
        SCOPED_TRACE(pair.description);
        const int blend = create_rolling_ball_blend(pair.first, pair.second, pair.ball, 10, 20, 10, 12, 1, 1);
        ASSERT_GT(blend, 0) << lastError();
        EXPECT_LE(largestOffBalls(blend, pair), 1e-3 * pair.ball);
    }
}

} // namespace
