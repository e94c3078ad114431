/*
 * Loads control nets into the kernel under handles the test picks, then asks which handles name a
 * stored surface. An accepted net is evaluated at its lifted corner to show that the points
 * arrived whole and in order, while a refused one must leave its handle empty. A second test tells
 * surfaces apart from curves and from deleted surfaces.
 */
#include "binding_test_support.h"

#include <vector>

namespace {

class SurfaceReload : public RealKernelTest {};

// x, y, z of an n x n grid over the unit square, point (i, j) at i * n + j, lifted at its far corner.
std::vector<double> lifted_grid(int n)
{
    std::vector<double> net;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const double corner = (i == n - 1 && j == n - 1) ? 1.0 : 0.0;
            // n must be at least 2, since n - 1 is the divisor.
            net.insert(net.end(), {i / double(n - 1), j / double(n - 1), corner});
        }
    }
    return net;
}

TEST_F(SurfaceReload, LoadsUnderTheCallersHandleOrRefusesWithoutStoring)
{
    struct Case {
        const char* what;
        int point_count;
        int degree;
        std::vector<double> knots;
        bool loads;
    };
    // Eight knots fit four points at degree 3: 4 + 3 + 1.
    const std::vector<double> clamped = {0, 0, 0, 0, 1, 1, 1, 1};
    const std::vector<Case> cases = {
        {"uniform knots stand in for none", 16, 3, {}, true},
        {"the record's own knots", 16, 3, clamped, true},
        {"a net one point short", 15, 3, {}, false},
        {"a degree the net cannot carry", 16, 4, {}, false},
        {"knots that do not fit the degree", 16, 3, {0, 0, 1, 1}, false},
    };
    int handle = 45000;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.what);
        // A fresh handle per row keeps a surface loaded by one row from answering for the next.
        ++handle;
        std::vector<double> net = lifted_grid(4);
        // For 15 points this cuts 48 numbers to 45, dropping the lifted corner while the call
        // still claims 4 x 4.
        net.resize(3 * static_cast<std::size_t>(row.point_count));
        const int answer = binding->load_surface_from_control_points(handle, net, 4, 4, row.degree, row.degree,
                                                                     row.knots, row.knots);
        EXPECT_EQ(binding->holds_surface(handle), row.loads);
        if (!row.loads) {
            EXPECT_LT(answer, 0);
            continue;
        }
        EXPECT_EQ(answer, handle);
        const auto corner = binding->evaluate_surface_at_parameter(handle, 1.0, 1.0);
        ASSERT_TRUE(corner);
        // A clamped surface passes through its last control point, the only one with z = 1.
        EXPECT_NEAR((*corner - Eigen::Vector3d(1.0, 1.0, 1.0)).norm(), 0.0, 1e-9);
    }
}

TEST_F(SurfaceReload, HoldsOnlyTheSurfacesTheKernelStores)
{
    std::vector<double> points;
    const int curve = wave_curve(points);
    const int surface = grid_surface(4, [](double, double) { return 0.0; });
    ASSERT_GT(curve, 0);
    ASSERT_GT(surface, 0);
    EXPECT_TRUE(binding->holds_surface(surface));
    EXPECT_FALSE(binding->holds_surface(curve));
    ASSERT_TRUE(binding->delete_surface(surface));
    EXPECT_FALSE(binding->holds_surface(surface));
}

} // namespace
