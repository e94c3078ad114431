// Holes between surfaces filled with the RBF N-sided patch through the flat interface: a square hole
// among planar patches (the fill is the plane over the hole) and among patches of a cylinder
// (the fill follows the cylinder and meets its neighbours' normals).

#include "interface/bad_input_support.h"
#include "support/refusal_figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using PointOf = std::function<std::array<double, 3>(double, double)>;

class GapFilling : public tolvane_test::RegistryTest {
protected:
    // A bicubic patch through place(s, t) at the control net over [s0, s0 + 1] × [t0, t0 + 1].
    static int patch(const PointOf& place, double s0, double t0)
    {
        std::vector<double> points;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                const auto p = place(s0 + i / 3.0, t0 + j / 3.0);
                points.insert(points.end(), p.begin(), p.end());
            }
        return create_surface_bspline_clamped(points.data(), 4, 4, 3, 3);
    }

    // The eight cells of [0, 3]² around the missing middle one.
    static std::vector<int> ringOfEight(const PointOf& place)
    {
        std::vector<int> cells;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                if (i != 1 || j != 1)
                    cells.push_back(patch(place, i, j));
        return cells;
    }

    int network(std::vector<int> surfaces)
    {
        int id = 0;
        EXPECT_EQ(create_surface_network(surfaces.data(), static_cast<int>(surfaces.size()), &id), 0);
        EXPECT_EQ(build_network_topology(id, 1e-6, 0.01, 0.0), 0);
        made_.push_back(id);
        return id;
    }

    static int hasGaps(int id)
    {
        int gaps = -1;
        EXPECT_EQ(analyze_surface_network(id, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                          &gaps),
                  0);
        return gaps;
    }

    int gapCount(int id)
    {
        int complexity[4], rbf[4];
        double areas[4];
        return identify_surface_gaps(id, 1e-6, 4, complexity, areas, rbf);
    }

    // Fill samples over the fill's whole domain where it is visible (it has a normal there: the
    // trimmed-away margin has none), with their normals; most of the domain is visible.
    static void sampleFill(int fill, const std::function<void(const HostPoint3D&, const HostPoint3D&)>& check)
    {
        double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
        ASSERT_EQ(get_surface_parameter_domain(fill, &u0, &u1, &v0, &v1), 0);
        int visible = 0;
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j <= 10; ++j) {
                const double u = u0 + (u1 - u0) * i / 10.0;
                const double v = v0 + (v1 - v0) * j / 10.0;
                const HostPoint3D n = get_surface_normal_at_parameter(fill, u, v);
                if (n.x == 0.0 && n.y == 0.0 && n.z == 0.0)
                    continue;
                ++visible;
                check(evaluate_surface_at_parameter(fill, u, v), n);
            }
        EXPECT_GT(visible, 40);
    }

    void TearDown() override
    {
        for (int id : made_)
            destroy_surface_network(id);
        RegistryTest::TearDown();
    }

    std::vector<int> made_;
};

const PointOf kPlane = [](double s, double t) { return std::array<double, 3>{s, t, 0.0}; };
// s runs round a cylinder of radius 4 about the y axis (0.25 rad per unit), t along it.
constexpr double kRadius = 4.0;
const PointOf kCylinder = [](double s, double t) {
    return std::array<double, 3>{kRadius * std::sin(0.25 * s), t, kRadius * std::cos(0.25 * s)};
};

// Eight planar squares round a missing one: one four-sided gap; at G0 and G1 the fill is the plane
// z = 0 over the square [1, 2]² and nothing beyond it, with the plane's normal.
TEST_F(GapFilling, SquareHoleAmongEightPlanarPatches)
{
    const int id = network(ringOfEight(kPlane));
    int complexity[4], rbf[4];
    double areas[4];
    ASSERT_EQ(identify_surface_gaps(id, 1e-6, 4, complexity, areas, rbf), 1);
    EXPECT_EQ(hasGaps(id), 1);
    EXPECT_EQ(complexity[0], 4);
    EXPECT_EQ(rbf[0], 1);
    EXPECT_NEAR(areas[0], 1.0, 1e-9);
    for (const int continuity : {0, 1}) {
        SCOPED_TRACE(continuity);
        int fill = 0;
        double deviation = -1, area = -1, angle = -1;
        ASSERT_EQ(fill_gap_with_rbf_measured(id, 0, continuity, 1e-3, &fill, &deviation, &area, &angle), 0);
        EXPECT_LT(deviation, 1e-3);
        // The neighbours are the plane itself: their normals and the fill's agree.
        EXPECT_GE(angle, 0.0);
        EXPECT_LT(angle, 1e-6);
        // The fill is bounded by the hole's edges: it covers the hole and no neighbour.
        EXPECT_NEAR(area, 1.0, 1e-3);
        sampleFill(fill, [](const HostPoint3D& p, const HostPoint3D& n) {
            EXPECT_NEAR(p.z, 0.0, 1e-6);
            // Inside the hole [1, 2]²: the fill overlaps no neighbour.
            EXPECT_NEAR(p.x, 1.5, 0.5 + 1e-6);
            EXPECT_NEAR(p.y, 1.5, 0.5 + 1e-6);
            EXPECT_NEAR(std::abs(n.z), 1.0, 1e-6);
        });
    }
}

// Four trapezoids framing the square [-1, 1]² inside [-2, 2]²: the inner rim is the gap, the outer
// rim the network's outline.
TEST_F(GapFilling, SquareHoleInAFrameOfFourPatches)
{
    const double outer[4][2] = {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}};
    std::vector<int> frame;
    for (int k = 0; k < 4; ++k) {
        const auto* a = outer[k];
        const auto* b = outer[(k + 1) % 4];
        const PointOf trapezoid = [&](double s, double t) {
            const double x = a[0] + s * (b[0] - a[0]);
            const double y = a[1] + s * (b[1] - a[1]);
            const double w = 1.0 - 0.5 * t; // the inner rim at half the outer one
            return std::array<double, 3>{x * w, y * w, 0.0};
        };
        frame.push_back(patch(trapezoid, 0, 0));
    }
    const int id = network(frame);
    ASSERT_EQ(gapCount(id), 1);
    int fill = 0;
    double deviation = -1, area = -1;
    ASSERT_EQ(fill_gap_with_rbf(id, 0, 1, 1e-3, &fill, &deviation, &area), 0);
    EXPECT_LT(deviation, 1e-3);
    EXPECT_NEAR(area, 4.0, 4e-3);
}

// On the cylinder the fill bends with it: its points stay on the radius and its normals radial, so
// it meets the neighbours' normals across the hole's edges.
TEST_F(GapFilling, SquareHoleAmongCylindricalPatchesMeetsTheirNormals)
{
    const int id = network(ringOfEight(kCylinder));
    ASSERT_EQ(gapCount(id), 1);
    int fill = 0;
    double deviation = -1, area = -1, angle = -1;
    ASSERT_EQ(fill_gap_with_rbf_measured(id, 0, 1, 5e-3, &fill, &deviation, &area, &angle), 0);
    EXPECT_LT(deviation, 5e-3);
    // The hole is one unit of arc by one unit along the axis.
    EXPECT_NEAR(area, 1.0, 1e-2);
    // A fill of the curved hole turns a little against its neighbours, within the G1 limit.
    EXPECT_GT(angle, 0.0);
    EXPECT_LT(angle, 0.05);
    sampleFill(fill, [](const HostPoint3D& p, const HostPoint3D& n) {
        const double radius = std::hypot(p.x, p.z);
        EXPECT_NEAR(radius, kRadius, 1e-2);
        const double radial = std::abs(n.x * p.x + n.z * p.z) / radius;
        EXPECT_GT(radial, std::cos(0.05));
    });
}

// The cylinder's hole at unit size and shrunk to 1e-4, filled at a tolerance of a millionth of
// its size that no fill of it meets: refused at both, the words naming a deviation past the
// tolerance, the small hole's the unit hole's shrunk alike (the fill is the same shape).
TEST_F(GapFilling, RefusalNamesTheMissAtEverySize)
{
    const auto missNamed = [&](double scale) {
        const PointOf shrunk = [scale](double s, double t) {
            auto p = kCylinder(s, t);
            for (double& c : p)
                c *= scale;
            return p;
        };
        const int id = network(ringOfEight(shrunk));
        EXPECT_EQ(gapCount(id), 1);
        int fill = 0;
        double deviation = -1, area = -1, angle = -1;
        EXPECT_NE(fill_gap_with_rbf_measured(id, 0, 1, 1e-6 * scale, &fill, &deviation, &area, &angle), 0);
        const std::string error = tolvane_test::lastError();
        const double named = tolvane::test_support::figureAfter(error, "deviation ");
        EXPECT_GT(named, 1e-6 * scale) << error;
        return named / scale;
    };
    const double unit = missNamed(1.0);
    EXPECT_NEAR(missNamed(1e-4), unit, 0.02 * unit);
}

// Complete joining stitches the eight connections and fills the one hole.
TEST_F(GapFilling, CompleteJoiningFillsTheHole)
{
    const int id = network(ringOfEight(kPlane));
    int stitched = -1, filled = -1;
    double area = -1;
    ASSERT_EQ(perform_complete_joining(id, 0, 1, 1e-3, 0.01, &stitched, &filled, &area), 0);
    EXPECT_EQ(stitched, 8);
    EXPECT_EQ(filled, 1);
}

// A tolerance the cylinder's fill cannot meet is a failure with nothing stored.
TEST_F(GapFilling, AFillMissingTheToleranceIsNotStored)
{
    const int id = network(ringOfEight(kCylinder));
    int fill = -7;
    double deviation = -7, area = -7;
    const int before = get_surfaces_count();
    EXPECT_EQ(fill_gap_with_rbf(id, 0, 1, 1e-12, &fill, &deviation, &area), -4);
    EXPECT_EQ(get_surfaces_count(), before);
    EXPECT_EQ(fill, -7);
}

// The outline of a lone surface or of a patchwork without a hole is no gap: nothing to fill.
TEST_F(GapFilling, NoGapWithoutAHole)
{
    EXPECT_EQ(gapCount(network({patch(kPlane, 0, 0)})), 0);
    const int patchwork = network({patch(kPlane, 0, 0), patch(kPlane, 1, 0), patch(kPlane, 0, 1), patch(kPlane, 1, 1)});
    EXPECT_EQ(gapCount(patchwork), 0);
    EXPECT_EQ(hasGaps(patchwork), 0);
    const int id = network({patch(kPlane, 0, 0)});
    int handle = -7;
    double value = -7;
    EXPECT_EQ(fill_gap_with_rbf(id, 0, 1, 1e-3, &handle, &value, &value), -1);
    EXPECT_EQ(handle, -7);
}

TEST_F(GapFilling, RefusesBadInputAndStoresNothing)
{
    const int id = network(ringOfEight(kPlane));
    int out = -7;
    double value = -7;
    using tolvane_test::BadInputCase;
    tolvane_test::expectAllRejected({
        {"a null result handle", [&] { return fill_gap_with_rbf(id, 0, 1, 1e-3, nullptr, &value, &value); }, -1},
        {"a null normal angle", [&] { return fill_gap_with_rbf_measured(id, 0, 1, 1e-3, &out, &value, &value, nullptr); }, -1},
        {"an unknown network", [&] { return fill_gap_with_rbf(999, 0, 1, 1e-3, &out, &value, &value); }, -3},
        {"a negative gap index", [&] { return fill_gap_with_rbf(id, -1, 1, 1e-3, &out, &value, &value); }, -1},
        {"continuity 3", [&] { return fill_gap_with_rbf(id, 0, 3, 1e-3, &out, &value, &value); }, -1},
        {"a NaN tolerance", [&] { return fill_gap_with_rbf(id, 0, 1, std::nan(""), &out, &value, &value); }, -1},
        {"a zero tolerance", [&] { return fill_gap_with_rbf(id, 0, 1, 0.0, &out, &value, &value); }, -1},
        {"gaps at a NaN tolerance", [&] { int c[1], r[1]; double a[1]; return identify_surface_gaps(id, std::nan(""), 1, c, a, r); }, -1},
    });
    EXPECT_EQ(out, -7);
}

} // namespace
