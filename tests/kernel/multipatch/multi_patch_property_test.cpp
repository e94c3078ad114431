// G2 multi-patch surfaces over generated networks, judged by each network's own outline: a call
// either refuses or gives a patch for every face, each inside its outline and on its plane,
// whose tessellation faces one way throughout and covers the face's true area.

#include "interface/registry_fixture.h"
#include "interface/tolvane.h"
#include "network_fixtures.h"
#include "support/hard_networks.h"

#include <gtest/gtest.h>

#include <Eigen/Geometry>

#include <cmath>
#include <iostream>
#include <string>

namespace {

using tolvane::test_support::HardInputRandom;
using tolvane::test_support::NetworkCase;
using tolvane::test_support::NetworkShape;

class MultiPatchProperties : public tolvane_test::RegistryTest {};

Eigen::Vector3d evaluated(int surface, int face, double u, double v)
{
    double p[3] = {0, 0, 0};
    EXPECT_EQ(evaluate_g2_multi_patch_surface(surface, face, u, v, p), 0);
    return {p[0], p[1], p[2]};
}

// Every face's patch at a grid of its parameters, boundaries included: inside the outline and on
// the plane (a sphere's faces only inside: the patch approximates the sphere).
void expectInsideTheOutline(const NetworkCase& network, int surface)
{
    constexpr int kGrid = 12;
    const double tolerance = 1e-6 * network.scale;
    double spill = 0.0;
    double off = 0.0;
    for (int face = 0; face < network.faces; ++face)
        for (int i = 0; i <= kGrid; ++i)
            for (int j = 0; j <= kGrid; ++j) {
                const Eigen::Vector3d p = evaluated(surface, face, double(i) / kGrid, double(j) / kGrid);
                spill = std::max(spill, network.outsideOutline(p));
                if (!network.on_sphere)
                    off = std::max(off, network.offSurface(p));
            }
    EXPECT_LE(spill, tolerance) << "the patch leaves the outline";
    EXPECT_LE(off, tolerance) << "the patch leaves the plane";
}

// The surface's tessellation at the resolution: each triangle's first corner and its area vector
// (twice its area along its normal, as its corners run).
struct MeshTriangle {
    Eigen::Vector3d corner;
    Eigen::Vector3d area;
};

std::vector<MeshTriangle> meshOf(int surface, int resolution)
{
    double* points = nullptr;
    int* triangles = nullptr;
    int point_count = 0;
    int triangle_count = 0;
    EXPECT_EQ(tessellate_g2_multi_patch_surface(surface, resolution, &points, &point_count, &triangles,
                                                &triangle_count),
              0);
    const auto at = [&](int k) { return Eigen::Vector3d(points[3 * k], points[3 * k + 1], points[3 * k + 2]); };
    std::vector<MeshTriangle> mesh;
    for (int t = 0; t < triangle_count; ++t) {
        const Eigen::Vector3d a = at(triangles[3 * t]);
        mesh.push_back({a, (at(triangles[3 * t + 1]) - a).cross(at(triangles[3 * t + 2]) - a)});
    }
    free_g2_multi_patch_tessellation(points, triangles);
    return mesh;
}

// At each resolution every triangle faces the way of its face's others (no triangle turns over,
// none has no area), and on a plane the mesh covers the face's area.
void expectTrianglesFaceOneWay(const NetworkCase& network, int surface)
{
    for (const int resolution : {7, 21}) {
        const std::vector<MeshTriangle> mesh = meshOf(surface, resolution);
        const auto per_face = static_cast<std::size_t>(2 * (resolution - 1) * (resolution - 1));
        ASSERT_EQ(mesh.size(), per_face * static_cast<std::size_t>(network.faces));
        int turned = 0;
        double area = 0.0;
        for (std::size_t first = 0; first < mesh.size(); first += per_face) {
            double way = 0.0;
            std::vector<double> facing;
            for (std::size_t t = first; t < first + per_face; ++t) {
                const Eigen::Vector3d& n = mesh[t].area;
                const Eigen::Vector3d up = network.on_sphere ? Eigen::Vector3d((mesh[t].corner - network.origin).normalized())
                                                             : network.normal;
                facing.push_back(n.dot(up) / n.norm());
                way += facing.back();
                area += 0.5 * n.norm();
            }
            for (double f : facing)
                turned += !(f * way > 1e-9) ? 1 : 0;
        }
        EXPECT_EQ(turned, 0) << "triangles turned over or without area at resolution " << resolution;
        // Grid cells cut the corners of a plane's outline a little; a fold or spill adds more.
        if (resolution == 21 && !network.on_sphere) {
            EXPECT_NEAR(area, network.area(), 0.03 * network.area()) << "mesh area";
        }
    }
}

// Faces that have a G1 surface over them may be refused (a non-convex face, a patch that would
// fold or spill), naming the face, but what is made is right.
TEST_F(MultiPatchProperties, EveryFaceIsMadeInsideItsOutlineOrTheCallRefuses)
{
    struct Family {
        const char* name;
        NetworkShape shape;
        int cases;
    };
    for (const Family family : {Family{"convex", NetworkShape::Convex, 20},
                                Family{"strip", NetworkShape::Strip, 12},
                                Family{"split L", NetworkShape::SplitL, 12},
                                Family{"L", NetworkShape::L, 16},
                                Family{"U", NetworkShape::U, 12},
                                Family{"notched house", NetworkShape::NotchedHouse, 12}}) {
        HardInputRandom random(7800 + static_cast<int>(family.shape));
        int made = 0;
        for (int k = 0; k < family.cases; ++k) {
            const NetworkCase network = tolvane::test_support::hardNetwork(random, family.shape);
            SCOPED_TRACE(family.name + std::string(" case ") + std::to_string(k) + ":" + network.name);
            int surface = 0;
            testing::internal::CaptureStderr();
            const int code = network.create(&surface);
            const std::string reason = testing::internal::GetCapturedStderr();
            if (code != 0) {
                EXPECT_NE(reason.find("face"), std::string::npos) << reason;
                continue;
            }
            ++made;
            int patches = 0;
            int faces = 0;
            ASSERT_EQ(get_g2_multi_patch_info(surface, &patches, &faces), 0);
            EXPECT_EQ(faces, network.faces);
            EXPECT_EQ(patches, network.faces);
            expectInsideTheOutline(network, surface);
            expectTrianglesFaceOneWay(network, surface);
            EXPECT_EQ(delete_g2_multi_patch_surface(surface), 0);
        }
        std::cout << family.name << ": " << made << " of " << family.cases << " made\n";
    }
}

// No G1 surface passes through a corner where straight edges meet in no common plane: the call
// refuses, naming those corners, and stores nothing.
TEST_F(MultiPatchProperties, StraightEdgedPolyhedraAreRefusedNamingTheirCorners)
{
    HardInputRandom random(7890);
    for (int k = 0; k < 60; ++k) {
        const NetworkCase network =
            tolvane::test_support::hardNetwork(random, k % 2 == 0 ? NetworkShape::Prism : NetworkShape::Pyramid);
        SCOPED_TRACE(network.name);
        int surface = -7;
        testing::internal::CaptureStderr();
        EXPECT_EQ(network.create(&surface), -1);
        const std::string reason = testing::internal::GetCapturedStderr();
        EXPECT_NE(reason.find("no tangent plane holds the curves at nodes 1 2"), std::string::npos) << reason;
        EXPECT_EQ(surface, -7);
    }
}

// On a sphere every triangle of the mesh faces out, at the square corners of three- and
// five-sided patches too, where a fixed diagonal gives triangles turned in or without area.
TEST_F(MultiPatchProperties, SphericalPolyhedraMeshFacingOutward)
{
    for (const auto& vertices : {tolvane_test::octahedronVertices(), tolvane_test::dodecahedronVertices(),
                                 tolvane_test::cubeVertices()}) {
        int surface = 0;
        ASSERT_EQ(tolvane_test::sphericalPolyhedron(vertices, 1.5).create(&surface), 0);
        for (const int resolution : {7, 21}) {
            int inward = 0;
            for (const MeshTriangle& t : meshOf(surface, resolution))
                inward += t.area.dot(t.corner) > 1e-12 * t.area.norm() * t.corner.norm() ? 0 : 1;
            EXPECT_EQ(inward, 0) << vertices.size() << " vertices, resolution " << resolution;
        }
    }
}

} // namespace
