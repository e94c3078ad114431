// The G2 multi-patch functions of the flat interface: handles, tessellation layout and release,
// and the refusal of bad input (code -1, nothing stored, nothing written, no handle used up).

#include "interface/registry.h"
#include "network_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using tolvane_test::NetworkArrays;

class MultiPatchInterface : public tolvane_test::MultiPatchTest {
protected:
    void SetUp() override
    {
        MultiPatchTest::SetUp();
        cube = tolvane_test::sphericalPolyhedron(tolvane_test::cubeVertices(), 1.5);
    }

    NetworkArrays cube;

    static std::string lastError()
    {
        char buffer[256] = {};
        get_last_error(buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(MultiPatchInterface, HandlesComeFromTheSurfaceCounterAndAreTheirOwn)
{
    const int plain = create_surface_sphere(0, 0, 0, 1);
    const int handle = make(cube);
    EXPECT_GT(handle, plain);
    EXPECT_LT(handle, 50000);
    // The general surface functions do not know the number.
    char info[128] = {};
    EXPECT_LT(get_surface_info(handle, info, sizeof info), 1);
    // Evaluation lands on the face's patch, which passes through the curve at its side.
    double point[3] = {};
    ASSERT_EQ(evaluate_g2_multi_patch_surface(handle, 0, 0.5, 0.0, point), 0);
    EXPECT_NEAR(std::hypot(point[0], point[1], point[2]), 1.5, 1e-9);
    EXPECT_EQ(delete_g2_multi_patch_surface(handle), 0);
    EXPECT_EQ(delete_g2_multi_patch_surface(handle), -1);
    int patches = -7;
    int faces = -7;
    EXPECT_EQ(get_g2_multi_patch_info(handle, &patches, &faces), -1);
    EXPECT_EQ(patches, -7);
}

// Resolution r gives r² vertices and 2 (r − 1)² triangles per face, indices raised past the faces
// before; both arrays go back through the release function (ASan's leak check watches this).
TEST_F(MultiPatchInterface, TessellationLayoutAndRelease)
{
    const int handle = make(cube);
    for (int resolution : {2, 10}) {
        double* vertices = nullptr;
        int* triangles = nullptr;
        int vertex_count = -1;
        int triangle_count = -1;
        ASSERT_EQ(tessellate_g2_multi_patch_surface(handle, resolution, &vertices, &vertex_count, &triangles,
                                                    &triangle_count),
                  0);
        EXPECT_EQ(vertex_count, 6 * resolution * resolution);
        EXPECT_EQ(triangle_count, 6 * 2 * (resolution - 1) * (resolution - 1));
        const int per_face = resolution * resolution;
        const int triangles_per_face = 2 * (resolution - 1) * (resolution - 1);
        for (int t = 0; t < triangle_count; ++t)
            for (int c = 0; c < 3; ++c) {
                const int index = triangles[3 * t + c];
                EXPECT_EQ(index / per_face, t / triangles_per_face);
            }
        for (int v = 0; v < vertex_count; ++v)
            EXPECT_NEAR(std::hypot(vertices[3 * v], vertices[3 * v + 1], vertices[3 * v + 2]), 1.5, 0.015);
        free_g2_multi_patch_tessellation(vertices, triangles);
    }
    double* vertices = reinterpret_cast<double*>(&vertices);
    int* triangles = nullptr;
    int vertex_count = -1;
    int triangle_count = -1;
    ASSERT_EQ(tessellate_g2_multi_patch_surface(handle, 0, &vertices, &vertex_count, &triangles, &triangle_count), 0);
    EXPECT_EQ(vertex_count, 0);
    EXPECT_EQ(triangle_count, 0);
    EXPECT_EQ(vertices, nullptr);
    free_g2_multi_patch_tessellation(vertices, triangles);
    free_g2_multi_patch_tessellation(nullptr, nullptr);
}

// Every refusal returns -1, leaves the output and the last error alone, stores nothing and uses
// no surface number.
TEST_F(MultiPatchInterface, RefusesBadInput)
{
    const int handle = make(cube);
    const int before = orn_internal::getNextSurfaceId();
    char ignored[8];
    get_surface_info(12345, ignored, sizeof ignored); // leaves some last error to keep
    const std::string error = lastError();

    auto with = [&](const std::function<void(NetworkArrays&)>& change) {
        NetworkArrays copy = cube;
        change(copy);
        return copy;
    };
    const NetworkArrays unconnected = with([](NetworkArrays& n) { n.endpoints[1] = 99; });
    const NetworkArrays self_loop = with([](NetworkArrays& n) { n.endpoints[1] = n.endpoints[0]; });
    const NetworkArrays unknown_curve = with([](NetworkArrays& n) { n.curve_ids[3] = 29999; });
    const NetworkArrays repeated_curve = with([](NetworkArrays& n) { n.curve_ids[3] = n.curve_ids[2]; });
    const NetworkArrays zero_points = with([](NetworkArrays& n) { n.point_counts[0] = 0; });
    const NetworkArrays moved_curve = with([](NetworkArrays& n) { n.curve_ids[0] = create_curve_line(5, 5, 5, 6, 6, 6); });
    const NetworkArrays not_finite = with([](NetworkArrays& n) { n.points[1] = std::nan(""); });
    NetworkArrays two_sided;
    two_sided.add(create_curve_line(0, 0, 0, 1, 0, 0), {0, 0, 0}, {1, 0, 0}, 1, 2);
    const double bow[] = {1, 0, 0, 0.5, 1, 0, 0, 0, 0};
    two_sided.add(create_curve_bezier(bow, 3), {1, 0, 0}, {0, 0, 0}, 2, 1);
    const int n = static_cast<int>(cube.curve_ids.size());

    const struct {
        const char* what;
        std::function<int(int*)> call;
    } cases[] = {
        {"null curve ids", [&](int* out) { return create_g2_multi_patch_surface(nullptr, n, cube.points.data(), cube.point_counts.data(), cube.endpoints.data(), out); }},
        {"null points", [&](int* out) { return create_g2_multi_patch_surface(cube.curve_ids.data(), n, nullptr, cube.point_counts.data(), cube.endpoints.data(), out); }},
        {"null counts", [&](int* out) { return create_g2_multi_patch_surface(cube.curve_ids.data(), n, cube.points.data(), nullptr, cube.endpoints.data(), out); }},
        {"null endpoints", [&](int* out) { return create_g2_multi_patch_surface(cube.curve_ids.data(), n, cube.points.data(), cube.point_counts.data(), nullptr, out); }},
        {"null output", [&](int*) { return cube.create(nullptr); }},
        {"no curves", [&](int* out) { return create_g2_multi_patch_surface(cube.curve_ids.data(), 0, cube.points.data(), cube.point_counts.data(), cube.endpoints.data(), out); }},
        {"negative count", [&](int* out) { return create_g2_multi_patch_surface(cube.curve_ids.data(), -2, cube.points.data(), cube.point_counts.data(), cube.endpoints.data(), out); }},
        {"unconnected curve", [&](int* out) { return unconnected.create(out); }},
        {"curve from a node to itself", [&](int* out) { return self_loop.create(out); }},
        {"unknown curve", [&](int* out) { return unknown_curve.create(out); }},
        {"curve listed twice", [&](int* out) { return repeated_curve.create(out); }},
        {"point count 0", [&](int* out) { return zero_points.create(out); }},
        {"curve off its nodes", [&](int* out) { return moved_curve.create(out); }},
        {"point not finite", [&](int* out) { return not_finite.create(out); }},
        {"two-sided face", [&](int* out) { return two_sided.create(out); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int out = -7;
        EXPECT_EQ(c.call(&out), -1);
        EXPECT_EQ(out, -7);
        EXPECT_EQ(orn_internal::getNextSurfaceId(), before);
    }

    double point[3] = {7, 7, 7};
    EXPECT_EQ(evaluate_g2_multi_patch_surface(handle + 1, 0, 0.5, 0.5, point), -1);
    EXPECT_EQ(evaluate_g2_multi_patch_surface(handle, 6, 0.5, 0.5, point), -1);
    EXPECT_EQ(evaluate_g2_multi_patch_surface(handle, -1, 0.5, 0.5, point), -1);
    EXPECT_EQ(evaluate_g2_multi_patch_surface(handle, 0, 1.5, 0.5, point), -1);
    EXPECT_EQ(evaluate_g2_multi_patch_surface(handle, 0, 0.5, std::nan(""), point), -1);
    EXPECT_EQ(evaluate_g2_multi_patch_surface(handle, 0, 0.5, 0.5, nullptr), -1);
    EXPECT_EQ(point[0], 7);

    int count = -7;
    EXPECT_EQ(get_g2_multi_patch_info(handle, nullptr, &count), -1);
    EXPECT_EQ(count, -7);

    double* vertices = nullptr;
    int* triangles = nullptr;
    int triangle_count = -7;
    EXPECT_EQ(tessellate_g2_multi_patch_surface(handle, 1, &vertices, &count, &triangles, &triangle_count), -1);
    EXPECT_EQ(tessellate_g2_multi_patch_surface(handle + 1, 4, &vertices, &count, &triangles, &triangle_count), -1);
    EXPECT_EQ(tessellate_g2_multi_patch_surface(handle, 4, nullptr, &count, &triangles, &triangle_count), -1);
    EXPECT_EQ(tessellate_g2_multi_patch_surface(handle, 4, &vertices, &count, &triangles, nullptr), -1);
    EXPECT_EQ(vertices, nullptr);
    EXPECT_EQ(count, -7);
    EXPECT_EQ(delete_g2_multi_patch_surface(handle + 1), -1);

    EXPECT_EQ(lastError(), error);
    int patches = 0;
    int faces = 0;
    EXPECT_EQ(get_g2_multi_patch_info(handle, &patches, &faces), 0);
    EXPECT_EQ(faces, 6);
}

// A curve may miss its node by a millionth of the network's size, whatever that size: a square's
// last side ending 1e-3 of its side off its node is refused at 1e-4 as at 1e5, one ending 1e-9 of
// it off is made.
TEST_F(MultiPatchInterface, CurveEndsAreHeldToTheNetworksOwnSize)
{
    for (double side : {1e-4, 1.0, 1e5}) {
        for (const auto& [share, made] : {std::pair{1e-3, false}, std::pair{1e-9, true}}) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", end off by " << share << " of it");
            const Eigen::Vector3d shift(0.3 * side, -2 * side, side);
            const std::vector<Eigen::Vector3d> corners = {shift, shift + side * Eigen::Vector3d(1, 0, 0),
                                                          shift + side * Eigen::Vector3d(1, 1, 0),
                                                          shift + side * Eigen::Vector3d(0, 1, 0)};
            NetworkArrays square;
            for (int k = 0; k < 4; ++k) {
                const Eigen::Vector3d& a = corners[static_cast<std::size_t>(k)];
                const Eigen::Vector3d& b = corners[static_cast<std::size_t>((k + 1) % 4)];
                const Eigen::Vector3d end = k == 3 ? Eigen::Vector3d(b + share * side * Eigen::Vector3d(0, 0, 1)) : b;
                square.add(create_curve_line(a.x(), a.y(), a.z(), end.x(), end.y(), end.z()), a, b, k + 1,
                           (k + 1) % 4 + 1);
            }
            int surface = -7;
            testing::internal::CaptureStderr();
            const int code = square.create(&surface);
            const std::string reason = testing::internal::GetCapturedStderr();
            if (made) {
                EXPECT_EQ(code, 0) << reason;
            } else {
                EXPECT_EQ(code, -1);
                EXPECT_NE(reason.find("does not run between the points of its nodes"), std::string::npos) << reason;
                EXPECT_EQ(surface, -7);
            }
        }
    }
}

// A square of side `side` from `corner` in the xy plane, nodes from `first_node` on; its first
// side ends `miss` off its node along y, given there (`given_at_node`) or where it ends.
void addSquare(NetworkArrays& network, const Eigen::Vector3d& corner, double side, int first_node, double miss,
               bool given_at_node)
{
    const std::vector<Eigen::Vector3d> corners = {corner, corner + side * Eigen::Vector3d(1, 0, 0),
                                                  corner + side * Eigen::Vector3d(1, 1, 0),
                                                  corner + side * Eigen::Vector3d(0, 1, 0)};
    for (int k = 0; k < 4; ++k) {
        const Eigen::Vector3d& a = corners[static_cast<std::size_t>(k)];
        const Eigen::Vector3d& b = corners[static_cast<std::size_t>((k + 1) % 4)];
        const Eigen::Vector3d end = k == 0 ? Eigen::Vector3d(b + miss * Eigen::Vector3d::UnitY()) : b;
        network.add(create_curve_line(a.x(), a.y(), a.z(), end.x(), end.y(), end.z()), a, given_at_node ? b : end,
                    first_node + k, first_node + (k + 1) % 4);
    }
}

// The number after `label` in the reason, or a NaN.
double figureAfter(const std::string& reason, const std::string& label)
{
    const auto at = reason.find(label);
    return at == std::string::npos ? std::nan("") : std::stod(reason.substr(at + label.size()));
}

// Handles that name no curve (one never given out, a failed creation's -1) are refused naming
// them, nothing stored.
TEST_F(MultiPatchInterface, UnknownCurveHandlesAreRefusedNamingThem)
{
    NetworkArrays network = cube;
    network.curve_ids[3] = 29999;
    network.curve_ids[5] = -1;
    const int before = get_surfaces_count();
    int surface = -7;
    testing::internal::CaptureStderr();
    EXPECT_EQ(network.create(&surface), -1);
    const std::string reason = testing::internal::GetCapturedStderr();
    EXPECT_NE(reason.find("no curve is stored under 29999 -1"), std::string::npos) << reason;
    EXPECT_EQ(surface, -7);
    EXPECT_EQ(get_surfaces_count(), before);
}

// Half a tolerance (a millionth of the network's diagonal) off its node, a square's side is made;
// two tolerances off, it is refused, whether the curve or the point given for it misses the node,
// naming how far it stands off and the tolerance it missed, at every size and a thousand sizes out.
TEST_F(MultiPatchInterface, AJointMissedByAFewTolerancesIsRefusedNamingHowFar)
{
    for (double side : {1e-4, 1.0, 1e5}) {
        for (double out : {0.0, 1e3}) {
            const double tolerance = 1e-6 * std::sqrt(2.0) * side;
            for (const auto& [share, given_at_node] :
                 {std::pair{0.5, true}, std::pair{0.5, false}, std::pair{2.0, true}, std::pair{2.0, false}}) {
                SCOPED_TRACE(testing::Message() << "side " << side << " out " << out << ", off by " << share
                                                << " tolerances, " << (given_at_node ? "the curve" : "its point"));
                NetworkArrays square;
                addSquare(square, out * side * Eigen::Vector3d(1, -0.5, 0.2), side, 1, share * tolerance,
                          given_at_node);
                const int before = get_surfaces_count();
                int surface = -7;
                testing::internal::CaptureStderr();
                const int code = square.create(&surface);
                const std::string reason = testing::internal::GetCapturedStderr();
                if (share < 1.0) {
                    EXPECT_EQ(code, 0) << reason;
                    continue;
                }
                EXPECT_EQ(code, -1);
                EXPECT_EQ(surface, -7);
                EXPECT_EQ(get_surfaces_count(), before);
                EXPECT_NE(reason.find(given_at_node ? "does not run between the points of its nodes"
                                                    : "node 2 is given two positions"),
                          std::string::npos)
                    << reason;
                EXPECT_NEAR(figureAfter(reason, " by "), share * tolerance, 0.01 * share * tolerance) << reason;
                EXPECT_NEAR(figureAfter(reason, "tolerance of "), tolerance, 0.01 * tolerance) << reason;
            }
        }
    }
}

// Two squares side by side, two and five tolerances apart, their nodes their own: two faces, never
// joined across the gap nor refused for it.
TEST_F(MultiPatchInterface, PanelsAFewTolerancesApartStayTwoFaces)
{
    for (double side : {1e-4, 1.0, 1e5})
        for (double apart : {2.0, 5.0}) {
            SCOPED_TRACE(testing::Message() << "side " << side << ", " << apart << " tolerances apart");
            const double tolerance = 1e-6 * std::hypot(2 * side, side);
            NetworkArrays squares;
            addSquare(squares, Eigen::Vector3d::Zero(), side, 1, 0.0, true);
            addSquare(squares, Eigen::Vector3d(side + apart * tolerance, 0, 0), side, 11, 0.0, true);
            int surface = 0;
            testing::internal::CaptureStderr();
            const int code = squares.create(&surface);
            const std::string reason = testing::internal::GetCapturedStderr();
            ASSERT_EQ(code, 0) << reason;
            int patches = 0;
            int faces = 0;
            ASSERT_EQ(get_g2_multi_patch_info(surface, &patches, &faces), 0);
            EXPECT_EQ(faces, 2);
            EXPECT_EQ(patches, 2);
        }
}

} // namespace
