// The records of how revolved, swept and piped surfaces were made stay with their surface: moved,
// turned, replaced or cleared away, what the getters report still reproduces the surface under the
// handle, and a surface under a reused handle never inherits an older record.

#include "surface_test_support.h"

#include <Eigen/Geometry>

#include <array>
#include <cmath>
#include <numbers>

using tolvane_test::pointAt;

namespace {

class SurfaceRecords : public tolvane_test::RegistryTest {};

using Matrix = std::array<double, 16>;

Matrix rowMajor(const Eigen::Affine3d& transform)
{
    Matrix m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[4 * r + c] = transform.matrix()(r, c);
    return m;
}

int quadraticProfile()
{
    const double points[] = {1, 0, 0, 2, 0, 1, 1, 0, 2};
    return create_curve_bspline_clamped(points, 3, 2);
}

struct Revolution {
    int profile = -1;
    Eigen::Vector3d axisPoint;
    Eigen::Vector3d axisDirection;
    double degrees = 0;
};

Revolution reported(int surface)
{
    Revolution r;
    EXPECT_EQ(get_revolve_surface_parameters(surface, &r.profile, r.axisPoint.data(), r.axisDirection.data(),
                                             &r.degrees),
              0);
    return r;
}

// Revolving `profile` as reported must give back every point of the surface.
void expectReproduces(int surface, const Revolution& r, int profile)
{
    const int again = create_surface_revolve(profile, r.axisPoint.x(), r.axisPoint.y(), r.axisPoint.z(),
                                             r.axisDirection.x(), r.axisDirection.y(), r.axisDirection.z(), 0.0,
                                             r.degrees * std::numbers::pi / 180.0);
    ASSERT_GT(again, 0);
    for (double u : {0.0, 0.3, 0.8, 1.0})
        for (double v : {0.0, 0.25, 0.6, 1.0})
            tolvane_test::expectNear3(pointAt(again, u, v), pointAt(surface, u, v), 1e-12);
}

} // namespace

TEST_F(SurfaceRecords, RevolveParametersFollowTheSurfaceThroughMovesAndReplacement)
{
    const int profile = quadraticProfile();
    const int surface = create_surface_revolve(profile, 0, 0, 0, 0, 0, 1, 0.0, std::numbers::pi);
    ASSERT_GT(surface, 0);
    Revolution r = reported(surface);
    EXPECT_EQ(r.profile, profile);
    EXPECT_NEAR(r.degrees, 180.0, 1e-12);
    expectReproduces(surface, r, profile);

    // Moved on its own by (5, 0, 0): the axis moves; the profile curve no longer is the surface's.
    const Eigen::Affine3d move(Eigen::Translation3d(5, 0, 0));
    const Matrix moveRows = rowMajor(move);
    ASSERT_EQ(set_surface_matrix(surface, moveRows.data()), 1);
    ASSERT_EQ(apply_surface_matrix(surface), 1);
    r = reported(surface);
    EXPECT_LT((r.axisPoint - Eigen::Vector3d(5, 0, 0)).cross(Eigen::Vector3d::UnitZ()).norm(), 1e-12);
    EXPECT_LT((r.axisDirection - Eigen::Vector3d::UnitZ()).norm(), 1e-12);
    EXPECT_NEAR(r.degrees, 180.0, 1e-12);
    EXPECT_EQ(r.profile, 0);
    expectReproduces(surface, r, transform_curve(profile, moveRows.data()));

    // Turned a quarter about x; the profile curve is turned with it, so it is reported again.
    const Eigen::Affine3d turn(Eigen::AngleAxisd(std::numbers::pi / 2, Eigen::Vector3d::UnitX()));
    const Matrix turnRows = rowMajor(turn);
    ASSERT_EQ(set_surface_matrix(surface, turnRows.data()), 1);
    ASSERT_EQ(apply_surface_matrix(surface), 1);
    const Matrix bothRows = rowMajor(turn * move);
    ASSERT_EQ(set_curve_matrix(profile, bothRows.data()), 0);
    ASSERT_EQ(apply_curve_matrix(profile), 0);
    r = reported(surface);
    EXPECT_LT((r.axisDirection - Eigen::Vector3d(0, -1, 0)).norm(), 1e-12);
    EXPECT_EQ(r.profile, profile);
    expectReproduces(surface, r, profile);

    // Replaced by a full revolution about x: everything reported is the new surface's.
    const int other = quadraticProfile();
    const int full = create_surface_revolve_full(other, 0, 1, 0, 1, 0, 0);
    ASSERT_GT(full, 0);
    ASSERT_TRUE(replace_surface_handle(surface, full));
    r = reported(surface);
    EXPECT_EQ(r.profile, other);
    EXPECT_LT((r.axisDirection - Eigen::Vector3d::UnitX()).norm(), 1e-12);
    EXPECT_NEAR(r.degrees, 360.0, 1e-12);
    expectReproduces(surface, r, other);
}

TEST_F(SurfaceRecords, AReusedHandleNeverFindsAStaleRecord)
{
    const int profile = quadraticProfile();
    const double pathPoints[] = {0, 0, 0, 0, 0, 5};
    const int path = create_curve_bspline_clamped(pathPoints, 2, 1);
    const double otherPathPoints[] = {0, 0, 0, 0, 3, 5};
    const int otherPath = create_curve_bspline_clamped(otherPathPoints, 2, 1);
    const int sweep = create_sweep_surface(profile, path, 0, 1, 0, 1, 1);
    const int pipe = create_surface_pipe_radius(otherPath, 0.5, 0, 0);
    ASSERT_GT(sweep, 0);
    ASSERT_GT(pipe, 0);
    ASSERT_EQ(cleanup_all_surfaces(), 2);

    // The counters restart: a new pipe lands on the sweep's old handle, and a copy of it (which
    // has no record) on the old pipe's.
    const int newPipe = create_surface_pipe_radius(path, 0.25, 0, 0);
    ASSERT_EQ(newPipe, sweep);
    const Matrix identity = rowMajor(Eigen::Affine3d::Identity());
    const int copy = transform_surface(newPipe, identity.data());
    ASSERT_EQ(copy, pipe);

    double radius = 0;
    EXPECT_EQ(get_pipe_surface_properties(newPipe, &radius, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(radius, 0.25);
    int profileOut = -1, pathOut = -1;
    EXPECT_EQ(get_sweep_curves(newPipe, &profileOut, &pathOut), -1);
    EXPECT_EQ(get_pipe_surface_properties(copy, &radius, nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_NE(tolvane_test::lastErrorText().find("No pipe record"), std::string::npos);

    // Scaled to twice its size, the pipe reports the radius it now has.
    const Matrix twice = rowMajor(Eigen::Affine3d(Eigen::Scaling(2.0)));
    ASSERT_EQ(set_surface_matrix(newPipe, twice.data()), 1);
    ASSERT_EQ(apply_surface_matrix(newPipe), 1);
    EXPECT_EQ(get_pipe_surface_properties(newPipe, &radius, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_DOUBLE_EQ(radius, 0.5);

    // Deleting a surface drops its record with it.
    delete_surface(newPipe);
    EXPECT_EQ(get_pipe_surface_properties(newPipe, &radius, nullptr, nullptr, nullptr, nullptr), -1);
}
