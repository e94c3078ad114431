#include "interface/bad_input_support.h"
#include "support/hard_surfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using tolvane_test::BadInputCase;
using tolvane_test::lastError;

class ProjectionApiTest : public tolvane_test::RegistryTest {
protected:
    // Radius 1 around the z axis, 0 <= z <= 2.
    void SetUp() override
    {
        RegistryTest::SetUp();
        // The figures of earlier projections outlive the registry's clearing.
        ASSERT_EQ(clear_projection_cache(), 1);
        cylinder = create_surface_cylinder(0, 0, 0, 1.0, 0, 0, 1, 2.0);
        ASSERT_GT(cylinder, 0) << lastError();
        plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    }

    static double offAxis(const double* p) { return std::hypot(p[0], p[1]); }

    int cylinder = 0;
    int plane = 0;
};

// A bicubic 20 x 20 net over the unit square, its height rising and falling three times along x.
int createWavyBicubic()
{
    constexpr int n = 20;
    std::vector<double> net;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const double x = i / (n - 1.0);
            const double y = j / (n - 1.0);
            net.insert(net.end(), {x, y, 0.12 * std::sin(3.0 * M_PI * x) * std::cos(2.0 * M_PI * y)});
        }
    return create_surface_bspline_clamped(net.data(), n, n, 3, 3);
}

namespace edits {

using tolvane::test_support::TestNet;
using tolvane::test_support::Vec3;

// A wavy bicubic on uneven knots with a double knot in u, the test's own copy of what it stores.
TestNet wavyNet()
{
    TestNet net;
    net.uDegree = 3;
    net.vDegree = 3;
    net.uKnots = {0, 0, 0, 0, 0.15, 0.4, 0.4, 0.7, 1, 1, 1, 1};
    net.vKnots = {0, 0, 0, 0, 0.3, 0.45, 0.8, 1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        net.points.emplace_back();
        net.weights.emplace_back(7, 1.0);
        for (int j = 0; j < 7; ++j)
            net.points.back().push_back({i / 7.0, j / 6.0, 0.1 * std::sin(2.0 * i) * std::cos(1.3 * j)});
    }
    return net;
}

// Stores net under handle (0: a new one); the handle, or what the kernel returned.
int store(const TestNet& net, int handle)
{
    std::vector<double> flat;
    for (const auto& row : net.points)
        for (const Vec3& p : row)
            flat.insert(flat.end(), p.begin(), p.end());
    const int nu = static_cast<int>(net.points.size());
    const int nv = static_cast<int>(net.points.front().size());
    const int uCount = static_cast<int>(net.uKnots.size());
    const int vCount = static_cast<int>(net.vKnots.size());
    if (handle == 0)
        return create_bspline_surface(flat.data(), nu, nv, net.uDegree, net.vDegree, net.uKnots.data(), uCount,
                                      net.vKnots.data(), vCount);
    return load_surface_from_control_points(handle, flat.data(), nu, nv, net.uDegree, net.vDegree, net.uKnots.data(),
                                            uCount, net.vKnots.data(), vCount);
}

double distance(const Vec3& a, const Vec3& b) { return tolvane::test_support::norm(tolvane::test_support::sub(a, b)); }

// The least distance from q to the net's surface over a dense parameter grid: the true least
// distance is no larger.
double sampledDistance(const TestNet& net, const Vec3& q)
{
    double best = std::numeric_limits<double>::infinity();
    for (int a = 0; a <= 300; ++a)
        for (int b = 0; b <= 300; ++b)
            best = std::min(best, distance(net.evaluate(a / 300.0, b / 300.0), q));
    return best;
}

} // namespace edits

// A surface edited through the interface after it was evaluated and searched is evaluated and
// searched as it stands now: every answer is the edited net's own, computed here apart from the
// kernel, whichever way the edit came (a moved control point, a pending matrix applied, new knots
// loaded under the handle).
TEST_F(ProjectionApiTest, QueriesAfterAnEditAnswerForTheEditedSurface)
{
    struct Edit {
        std::string name;
        // Edits the stored surface through the interface and the test's copy alike.
        std::function<void(int handle, edits::TestNet& net)> apply;
    };
    const std::vector<Edit> cases = {
        {"a control point lifted",
         [](int handle, edits::TestNet& net) {
             net.points[3][3][2] += 0.4;
             const auto& p = net.points[3][3];
             ASSERT_EQ(modify_surface_control_point(handle, 3, 3, p[0], p[1], p[2]), 0) << lastError();
         }},
        {"a matrix turning and raising it, applied",
         [](int handle, edits::TestNet& net) {
             const double c = std::cos(0.3), s = std::sin(0.3);
             const double matrix[16] = {c, -s, 0, 0.05, s, c, 0, -0.1, 0, 0, 1, 0.25, 0, 0, 0, 1};
             for (auto& row : net.points)
                 for (auto& p : row)
                     p = {c * p[0] - s * p[1] + 0.05, s * p[0] + c * p[1] - 0.1, p[2] + 0.25};
             ASSERT_EQ(set_surface_matrix(handle, matrix), 1) << lastError();
             ASSERT_EQ(apply_surface_matrix(handle), 1) << lastError();
         }},
        {"new knots loaded under the handle",
         [](int handle, edits::TestNet& net) {
             net.uKnots = {0, 0, 0, 0, 0.05, 0.2, 0.6, 0.6, 1, 1, 1, 1};
             net.vKnots = {0, 0, 0, 0, 0.1, 0.7, 0.75, 1, 1, 1, 1};
             net.points[5][2][2] -= 0.3;
             ASSERT_EQ(edits::store(net, handle), handle) << lastError();
         }},
    };
    const std::vector<std::array<double, 2>> parameters = {{0.42, 0.5}, {0.1, 0.9}, {0.73, 0.33}, {0.4, 0.46}};
    for (const Edit& edit : cases) {
        SCOPED_TRACE(edit.name);
        edits::TestNet net = edits::wavyNet();
        const int handle = edits::store(net, 0);
        ASSERT_GT(handle, 0) << lastError();
        // Points above and below the surface where the edits move it most.
        std::vector<double> queries;
        for (const auto& [u, v] : parameters) {
            const edits::Vec3 p = net.evaluate(u, v);
            queries.insert(queries.end(), {p[0] + 0.01, p[1] - 0.02, p[2] + 0.15});
            queries.insert(queries.end(), {p[0] - 0.02, p[1] + 0.01, p[2] - 0.1});
        }
        const int n = static_cast<int>(queries.size() / 3);
        std::vector<double> feet(3 * n), uv(2 * n), distances(n);
        const auto query = [&] {
            for (const auto& [u, v] : parameters)
                evaluate_surface_at_parameter(handle, u, v);
            ASSERT_EQ(closest_points_on_surface(handle, queries.data(), n, feet.data(), uv.data(), distances.data()),
                      1)
                << lastError();
        };
        query(); // every cache now holds the surface before the edit
        edit.apply(handle, net);
        query();
        for (const auto& [u, v] : parameters) {
            const HostPoint3D p = evaluate_surface_at_parameter(handle, u, v);
            const edits::Vec3 expected = net.evaluate(u, v);
            EXPECT_NEAR(p.x, expected[0], 1e-14);
            EXPECT_NEAR(p.y, expected[1], 1e-14);
            EXPECT_NEAR(p.z, expected[2], 1e-14);
        }
        for (int k = 0; k < n; ++k) {
            const edits::Vec3 q = {queries[3 * k], queries[3 * k + 1], queries[3 * k + 2]};
            const edits::Vec3 foot = {feet[3 * k], feet[3 * k + 1], feet[3 * k + 2]};
            // On the edited surface, and no farther than any point of it that a dense search finds.
            EXPECT_LT(edits::distance(net.evaluate(uv[2 * k], uv[2 * k + 1]), foot), 1e-12) << "point " << k;
            EXPECT_LE(distances[k], edits::sampledDistance(net, q) + 1e-12) << "point " << k;
            double single[3] = {};
            double u = 0.0;
            double v = 0.0;
            ASSERT_EQ(project_point_to_surface_unified(q[0], q[1], q[2], handle, "closest_point", 0, 0, 0, 1e-6,
                                                       &single[0], &single[1], &single[2], &u, &v),
                      1)
                << lastError();
            EXPECT_EQ(u, uv[2 * k]);
            EXPECT_EQ(v, uv[2 * k + 1]);
        }
    }
}

// A line from beyond one edge of the surface to beyond the opposite one, carried along a view
// direction and a slanted vector: the projection runs from edge to edge, its ends on the edges.
TEST_F(ProjectionApiTest, ProjectionOfALineBeyondTheSurfaceReachesBothEdges)
{
    const int wavy = createWavyBicubic();
    ASSERT_GT(wavy, 0) << lastError();
    int line = create_curve_line(-0.5, 0.4, 1.0, 1.5, 0.6, 1.0);
    const struct {
        const char* type;
        double dx;
        int surface;
    } cases[] = {{"view", 0.0, plane}, {"custom_vector", 0.2, plane}, {"view", 0.0, wavy}, {"custom_vector", 0.2, wavy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.surface == plane ? " onto the plane" : " onto the bicubic"));
        int surface = c.surface;
        int curve3d = -1;
        int count = 0;
        char error[256] = {};
        ASSERT_EQ(project_geometry_unified(&line, 1, &surface, 1, c.type, c.dx, 0, -1, "3d_curve", "loose", 1e-6, 0, 0,
                                           "nearest", 0, nullptr, nullptr, &curve3d, &count, error, sizeof error),
                  1)
            << error;
        ASSERT_EQ(count, 1);
        double range[2] = {};
        ASSERT_EQ(get_curve_parameter_range(curve3d, &range[0], &range[1]), 1);
        double start[3] = {};
        double end[3] = {};
        ASSERT_EQ(evaluate_curve_position(curve3d, range[0], &start[0], &start[1], &start[2]), 0);
        ASSERT_EQ(evaluate_curve_position(curve3d, range[1], &end[0], &end[1], &end[2]), 0);
        EXPECT_NEAR(std::min(start[0], end[0]), 0.0, 1e-9);
        EXPECT_NEAR(std::max(start[0], end[0]), 1.0, 1e-9);
        EXPECT_EQ(std::string(error), "");
    }
}

// Two curves of which the second passes beside the surface: the first is projected, the second
// named with its reason in the error text and the last error.
TEST_F(ProjectionApiTest, ACurveThatCannotBeProjectedIsReported)
{
    int curves[2] = {create_curve_line(0.1, 0.2, 3.0, 0.9, 0.6, 1.0), create_curve_line(3.0, 3.0, 1.0, 4.0, 4.0, 1.0)};
    int handles[2] = {-1, -1};
    int count = 0;
    char error[256] = {};
    ASSERT_EQ(project_geometry_unified(curves, 2, &plane, 1, "view", 0, 0, -1, "3d_curve", "loose", 1e-6, 0, 0,
                                       "nearest", 0, nullptr, nullptr, handles, &count, error, sizeof error),
              1);
    EXPECT_EQ(count, 1);
    const std::string expected =
        "Curve " + std::to_string(curves[1]) + " onto surface " + std::to_string(plane) + ": All projections failed";
    EXPECT_EQ(std::string(error), expected);
    EXPECT_EQ(lastError(), expected);
}

// The reported point whose foot lies inside the bicubic, far from the corner it was sent to; and
// the batch entry point giving, point by point, what single calls give.
TEST_F(ProjectionApiTest, ClosestPointsOneByOneAndInABatchAgree)
{
    const int wavy = createWavyBicubic();
    ASSERT_GT(wavy, 0) << lastError();
    const std::vector<double> points = {0.148, 0.970, -0.369, 0.5, 0.5, 0.3, -0.4, 1.3, 0.2, 1.2, 0.45, -0.6,
                                        2.0, -1.0, 0.0};
    const int n = static_cast<int>(points.size() / 3);
    std::vector<double> feet(3 * n), uv(2 * n), distances(n);
    ASSERT_EQ(closest_points_on_surface(wavy, points.data(), n, feet.data(), uv.data(), distances.data()), 1)
        << lastError();
    for (int k = 0; k < n; ++k) {
        double q[3] = {};
        double u = 0.0;
        double v = 0.0;
        ASSERT_EQ(project_point_to_surface_unified(points[3 * k], points[3 * k + 1], points[3 * k + 2], wavy,
                                                   "closest_point", 0, 0, 0, 1e-6, &q[0], &q[1], &q[2], &u, &v),
                  1)
            << lastError();
        EXPECT_EQ(u, uv[2 * k]);
        EXPECT_EQ(v, uv[2 * k + 1]);
        EXPECT_NEAR(std::hypot(q[0] - points[3 * k], q[1] - points[3 * k + 1], q[2] - points[3 * k + 2]),
                    distances[k], 1e-12);
    }
    // Beside the corner (0, 1), not at it.
    EXPECT_LT(distances[0], 0.5);
    EXPECT_GT(uv[0], 1e-3);
    EXPECT_LT(uv[1], 1.0 - 1e-3);
    // Beyond the edge u = 0 and far beyond the corner (1, 0): the feet lie there.
    EXPECT_EQ(uv[4], 0.0);
    EXPECT_EQ(uv[8], 1.0);
    EXPECT_EQ(uv[9], 0.0);

    double point[3] = {0.1, 0.1, std::nan("")};
    tolvane_test::expectAllRejected({
        {"batch onto an unknown surface",
         [&] { return closest_points_on_surface(49999, points.data(), n, nullptr, nullptr, nullptr); }, 0},
        {"batch of no points", [&] { return closest_points_on_surface(wavy, points.data(), 0, nullptr, nullptr, nullptr); },
         0},
        {"batch with a NaN", [&] { return closest_points_on_surface(wavy, point, 1, nullptr, nullptr, nullptr); }, 0},
    });
}

TEST_F(ProjectionApiTest, LineAlongTheNormalOntoACylinderLiesOnTheCylinder)
{
    int line = create_curve_line(2.0, -0.6, 0.3, 2.0, 0.7, 1.6);
    ASSERT_GT(line, 0);
    int cos = -1;
    int cosCount = 0;
    int curve3d = -1;
    int curveCount = 0;
    char error[256] = {};
    ASSERT_EQ(project_geometry_unified(&line, 1, &cylinder, 1, "surface_normal", 0, 0, 0, "both", "tight", 1e-8, 0, 0,
                                       "nearest", 0, &cos, &cosCount, &curve3d, &curveCount, error, sizeof error),
              1)
        << error;
    ASSERT_EQ(cosCount, 1);
    ASSERT_EQ(curveCount, 1);
    for (int handle : {cos, curve3d}) {
        double range[2] = {};
        ASSERT_EQ(get_curve_parameter_range(handle, &range[0], &range[1]), 1);
        for (int k = 0; k <= 200; ++k) {
            double p[3] = {};
            ASSERT_EQ(evaluate_curve_position(handle, range[0] + (range[1] - range[0]) * k / 200.0, &p[0], &p[1], &p[2]), 0);
            EXPECT_NEAR(offAxis(p), 1.0, 1e-7) << handle << " at " << k;
            EXPECT_GE(p[2], 0.3 - 1e-9);
            EXPECT_LE(p[2], 1.6 + 1e-9);
        }
    }
    double maxError = -1.0;
    int samples = 0;
    int failed = -1;
    ASSERT_EQ(get_projection_quality_metrics(curve3d, &maxError, nullptr, &samples, &failed, nullptr), 1);
    // The line runs at distance 2 from the axis at its middle, so no sample lies nearer than 1.
    EXPECT_GE(maxError, 1.0);
    EXPECT_GE(samples, 50);
    EXPECT_EQ(failed, 0);
    int cached = 0;
    int lookups = 0;
    ASSERT_EQ(get_projection_cache_stats(&cached, &lookups), 1);
    EXPECT_EQ(cached, 2);
    EXPECT_EQ(lookups, 1);
    ASSERT_EQ(clear_projection_cache(), 1);
    EXPECT_EQ(get_projection_quality_metrics(curve3d, &maxError, nullptr, nullptr, nullptr, nullptr), 0);
}

TEST_F(ProjectionApiTest, ClosestPointOffsetIsNormalToTheSurface)
{
    const double points[][3] = {{3.0, 1.0, 0.7}, {0.2, -0.3, 1.5}, {-0.5, 2.5, 1.0}};
    for (const auto& p : points) {
        double q[3] = {};
        double u = 0.0;
        double v = 0.0;
        ASSERT_EQ(project_point_to_surface_unified(p[0], p[1], p[2], cylinder, "closest_point", 0, 0, 0, 1e-6, &q[0],
                                                   &q[1], &q[2], &u, &v),
                  1)
            << lastError();
        EXPECT_NEAR(offAxis(q), 1.0, 1e-9);
        // The nearest point of a cylinder lies on the radius through the point, at its height.
        const double r = offAxis(p);
        EXPECT_NEAR(q[0], p[0] / r, 1e-7);
        EXPECT_NEAR(q[1], p[1] / r, 1e-7);
        EXPECT_NEAR(q[2], p[2], 1e-7);
    }
    // Along a view direction onto the unit plane; and a ray that misses.
    double q[3] = {};
    ASSERT_EQ(project_point_to_surface_unified(0.3, 0.7, 5.0, plane, "view", 0, 0, -2, 1e-6, &q[0], &q[1], &q[2],
                                               nullptr, nullptr),
              1);
    EXPECT_NEAR(q[0], 0.3, 1e-12);
    EXPECT_NEAR(q[1], 0.7, 1e-12);
    EXPECT_NEAR(q[2], 0.0, 1e-12);
    EXPECT_EQ(project_point_to_surface_unified(3.0, 0.5, 5.0, plane, "view", 0, 0, -1, 1e-6, nullptr, nullptr, nullptr,
                                               nullptr, nullptr),
              0);
}

TEST_F(ProjectionApiTest, PreviewGivesTheProjectedSamples)
{
    int line = create_curve_line(0.1, 0.2, 3.0, 0.9, 0.6, 1.0);
    std::vector<double> x(40), y(40), z(40);
    int count = 0;
    ASSERT_EQ(generate_projection_preview(&line, 1, &plane, 1, "view", 0, 0, -1, 100, x.data(), y.data(), z.data(),
                                          &count, 40),
              1);
    EXPECT_EQ(count, 20);
    for (int k = 0; k < count; ++k) {
        EXPECT_NEAR(z[k], 0.0, 1e-12);
        EXPECT_NEAR(x[k], 0.1 + 0.8 * k / 19.0, 1e-9);
    }
    ASSERT_EQ(generate_projection_preview(&line, 1, &plane, 1, "view", 0, 0, -1, 100, x.data(), y.data(), z.data(),
                                          &count, 3),
              1);
    EXPECT_EQ(count, 3);
}

TEST_F(ProjectionApiTest, BadInputIsRefusedAndStoresNothing)
{
    int line = create_curve_line(0.1, 0.2, 3.0, 0.9, 0.6, 1.0);
    int far = create_curve_line(3.0, 3.0, 1.0, 4.0, 4.0, 1.0);
    int unknown = 29999;
    int outHandle = 0;
    int outCount = 0;
    char error[64] = {};
    double xyz[3] = {};
    int count = 0;
    const auto project = [&](int* curves, const char* type, double dz, const char* result, double tol) {
        return project_geometry_unified(curves, 1, &plane, 1, type, 0, 0, dz, result, "loose", tol, 0, 0, "nearest", 0,
                                        &outHandle, &outCount, &outHandle, &outCount, error, sizeof error);
    };
    tolvane_test::expectAllRejected({
        {"null curves", [&] { return project(nullptr, "view", -1, "both", 1e-3); }, 0},
        {"misspelt projection type", [&] { return project(&line, "veiw", -1, "both", 1e-3); }, 0},
        {"misspelt result type", [&] { return project(&line, "view", -1, "3D_curve", 1e-3); }, 0},
        {"zero direction", [&] { return project(&line, "custom_vector", 0, "both", 1e-3); }, 0},
        {"zero tolerance", [&] { return project(&line, "view", -1, "both", 0.0); }, 0},
        {"unknown curve", [&] { return project(&unknown, "view", -1, "both", 1e-3); }, 0},
        {"surface as curve", [&] { return project(&plane, "view", -1, "both", 1e-3); }, 0},
        {"no room for the 3-D result",
         [&] {
             return project_geometry_unified(&line, 1, &plane, 1, "view", 0, 0, -1, "both", "loose", 1e-3, 0, 0,
                                             nullptr, 0, &outHandle, &outCount, nullptr, nullptr, error, sizeof error);
         },
         0},
        {"curve missing the surface", [&] { return project(&far, "view", -1, "both", 1e-3); }, 0},
        {"preview into null",
         [&] {
             return generate_projection_preview(&line, 1, &plane, 1, "view", 0, 0, -1, 10, nullptr, xyz, xyz, &count, 5);
         },
         0},
        {"point onto unknown surface",
         [&] {
             return project_point_to_surface_unified(0, 0, 1, 49999, "closest_point", 0, 0, 0, 1e-6, nullptr, nullptr,
                                                     nullptr, nullptr, nullptr);
         },
         0},
        {"point NaN",
         [&] {
             return project_point_to_surface_unified(std::nan(""), 0, 1, plane, "closest_point", 0, 0, 0, 1e-6,
                                                     nullptr, nullptr, nullptr, nullptr, nullptr);
         },
         0},
        {"misspelt fitting method",
         [&] { return validate_projection_parameters("view", 0, 0, -1, "both", "snug", 1e-3, error, sizeof error); },
         0},
        {"advanced options: no iterations", [] { return set_projection_advanced_options(0, 1.0, 0); }, 0},
        {"advanced options: zero tolerance", [] { return set_projection_advanced_options(10, 0.0, 0); }, 0},
        {"metrics of a curve not projected",
         [&] { return get_projection_quality_metrics(line, nullptr, nullptr, nullptr, nullptr, nullptr); }, 0},
    });
    EXPECT_EQ(validate_projection_parameters("view", 0, 0, -1, "both", "snug", 1e-3, error, sizeof error), 0);
    EXPECT_EQ(std::string(error), "Unknown fitting method: snug");
    char tiny[1] = {'x'};
    EXPECT_EQ(validate_projection_parameters("veiw", 0, 0, -1, nullptr, nullptr, 1e-3, tiny, 1), 0);
    EXPECT_EQ(tiny[0], '\0');
    EXPECT_EQ(validate_projection_parameters("custom_vector", 1, 0, 0, "both", "tight", 1e-3, nullptr, 0), 1);
    EXPECT_EQ(set_projection_advanced_options(10, 1e-12, 1), 1);
    EXPECT_EQ(set_projection_advanced_options(50, 1e-12, 0), 1);
}

// Outer and inner loops from curves lying in the plane: the region is the square less the disc.
TEST_F(ProjectionApiTest, WireTrimmedSurfaceFromCurvesHasTheRegionOfItsLoops)
{
    int outer[4] = {create_curve_line(0.1, 0.1, 0, 0.9, 0.1, 0), create_curve_line(0.9, 0.9, 0, 0.9, 0.1, 0),
                    create_curve_line(0.9, 0.9, 0, 0.1, 0.9, 0), create_curve_line(0.1, 0.9, 0, 0.1, 0.1, 0)};
    int hole = create_curve_circle(0.5, 0.5, 0.0, 0.2, 0, 0, 1);
    int size = 1;
    const int surface = create_wire_trimmed_surface(plane, 4, outer, 1, &size, &hole, nullptr);
    ASSERT_GE(surface, 40000) << lastError();
    double area = 0.0;
    int valid = 0;
    ASSERT_EQ(get_trimmed_surface_info(surface, &area, nullptr, nullptr, nullptr, &valid), 0);
    EXPECT_NEAR(area, 0.64 - M_PI * 0.04, 1e-6);
    EXPECT_EQ(valid, 1);
    const struct {
        double u, v;
        int visible;
    } points[] = {{0.5, 0.5, 0}, {0.2, 0.2, 1}, {0.05, 0.5, 0}, {0.75, 0.5, 1}};
    for (const auto& p : points) {
        int visible = -1;
        ASSERT_EQ(is_point_visible_in_trimmed_surface(surface, p.u, p.v, &visible), 0);
        EXPECT_EQ(visible, p.visible) << p.u << ", " << p.v;
    }

    int open[2] = {outer[0], outer[1]};
    int badSize = 0;
    tolvane_test::expectAllRejected({
        {"open outer loop", [&] { return create_wire_trimmed_surface(plane, 2, open, 0, nullptr, nullptr, nullptr); }, -4},
        {"inner loop of size 0",
         [&] { return create_wire_trimmed_surface(plane, 4, outer, 1, &badSize, &hole, nullptr); }, -3},
        {"null outer handles", [&] { return create_wire_trimmed_surface(plane, 4, nullptr, 0, nullptr, nullptr, nullptr); },
         -2},
        {"unknown base", [&] { return create_wire_trimmed_surface(123, 4, outer, 0, nullptr, nullptr, nullptr); }, -1},
    });
}

} // namespace
