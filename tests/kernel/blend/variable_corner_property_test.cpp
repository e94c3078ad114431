// Variable-radius blends of corners drawn from a seeded source: perpendicular planes meeting far
// from the origin, and open walls standing on a plane, under laws whose ends lie below or above
// their mean. Every point of the blend lies on the ball of its station, given the surfaces in
// either order (the law then runs the other way along the edge). Inside a wall, balls larger
// than the wall's radius are refused.

#include "blend_probes.h"
#include "interface/registry_fixture.h"
#include "support/hard_blends.h"

#include <gtest/gtest.h>

namespace {

using tolvane_test::lastError;
using tolvane::test_support::CornerKind;
using tolvane::test_support::HardInputRandom;
using tolvane::test_support::RadiusLaw;
using tolvane::test_support::VariableCorner;

constexpr int kProbes = 24;

double largestDeparture(int blend, const VariableCorner& corner, bool floorFirst)
{
    return tolvane_test::largestOverSurface(
        blend, kProbes, [&](const Eigen::Vector3d& p) { return corner.departure(p, floorFirst); });
}

struct CornerRow {
    const char* name;
    CornerKind kind;
    std::uint64_t seed;
};

void PrintTo(const CornerRow& row, std::ostream* out) { *out << row.name; }

class VariableCorners : public tolvane_test::RegistryTest, public ::testing::WithParamInterface<CornerRow> {};
class VariableCornersInsideAWall : public tolvane_test::RegistryTest {};

TEST_P(VariableCorners, HoldEachBallOfTheLawAtItsStationInEitherOrder)
{
    for (const std::uint64_t seed : {GetParam().seed, GetParam().seed + 1}) {
        HardInputRandom random(seed);
        const VariableCorner corner = tolvane::test_support::hardVariableCorner(random, GetParam().kind);
        ASSERT_GT(corner.floor, 0) << corner.description << ": " << lastError();
        ASSERT_GT(corner.wall, 0) << corner.description << ": " << lastError();
        const int count = static_cast<int>(corner.law.radii.size());
        // One order per seed: each blend is judged against the truth of its own order.
        const bool floorFirst = seed == GetParam().seed;
        const int first = floorFirst ? corner.floor : corner.wall;
        const int second = floorFirst ? corner.wall : corner.floor;
        const int blend = create_variable_rolling_ball_blend(first, second, count, corner.law.fractions.data(),
                                                             corner.law.radii.data(), 0, 10, 20, 21, 12, 1, 1);
        ASSERT_GT(blend, 0) << corner.description << ", floor first " << floorFirst << ": " << lastError();
        EXPECT_LE(largestDeparture(blend, corner, floorFirst), corner.allowance())
            << corner.description << ", floor first " << floorFirst;
    }
}

// Inside an open wall, on the sides chosen (the floor's normal and the wall's, which points to its
// axis; the corners above hold the balls of laws below the wall's radius there): a law whose
// balls grow past the wall's radius somewhere has no blend there (a ball that cannot fit the
// concave wall, whose offset turns inside out), and is refused with the figures, nothing stored.
TEST_F(VariableCornersInsideAWall, BallsLargerThanTheWallAreRefused)
{
    for (const std::uint64_t seed : {10731u, 10732u, 10733u}) {
        HardInputRandom random(seed);
        const VariableCorner corner = tolvane::test_support::hardVariableCorner(random, CornerKind::WallOnPlane);
        ASSERT_GT(corner.floor, 0) << corner.description << ": " << lastError();
        ASSERT_GT(corner.wall, 0) << corner.description << ": " << lastError();
        const int count = static_cast<int>(corner.law.radii.size());
        for (const RadiusLaw& law : tolvane::test_support::lawsPastTheWall(random, corner)) {
            SCOPED_TRACE(corner.description + ", radii " + std::to_string(law.radii[0]) + " / " +
                         std::to_string(law.radii[1]) + " / " + std::to_string(law.radii[2]));
            const int surfaces = get_surfaces_count();
            const int curves = get_curves_count();
            EXPECT_EQ(create_variable_rolling_ball_blend_with_sides(corner.floor, corner.wall, 1, 1, count,
                                                                    law.fractions.data(), law.radii.data(), 0, 10,
                                                                    20, 21, 12, 0, 1),
                      TOLVANE_ERROR_OPERATION_FAILED);
            EXPECT_NE(lastError().find("cuts into"), std::string::npos) << lastError();
            EXPECT_EQ(get_surfaces_count(), surfaces);
            EXPECT_EQ(get_curves_count(), curves);
        }
    }
    // A whole pipe of radius 0.3 through a floor, the balls of 0.5 inside it.
    const int pipe = create_surface_cylinder(0, 0, -1, 0.3, 0, 0, 1, 2);
    const int floor = create_surface_plane(-2, -2, 0, 4, 0, 0, 0, 4, 0);
    const double fractions[] = {0.0, 1.0};
    const double radii[] = {0.5, 0.5};
    EXPECT_EQ(create_variable_rolling_ball_blend_with_sides(pipe, floor, -1, 1, 2, fractions, radii, 0, 10, 20, 21, 12,
                                                            1, 1),
              TOLVANE_ERROR_OPERATION_FAILED);
    EXPECT_NE(lastError().find("cuts into"), std::string::npos) << lastError();
}

INSTANTIATE_TEST_SUITE_P(Corners, VariableCorners,
                         ::testing::Values(CornerRow{"PlanesFarOut", CornerKind::Planes, 9441},
                                           CornerRow{"WallOnPlane", CornerKind::WallOnPlane, 9451}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
