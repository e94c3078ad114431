// Surface networks, stitches and the joining workflow through the flat interface, on flat patches
// whose joins have closed forms (a ruled strip between parallel edges is a rectangle).

#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SurfaceNetworks : public tolvane_test::RegistryTest {
protected:
    // A bicubic patch of the plane z = 0 over [x0, x0 + 1] × [y0, y0 + 1]: u along x, v along y.
    static int square(double x0, double y0)
    {
        std::vector<double> points;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j)
                points.insert(points.end(), {x0 + i / 3.0, y0 + j / 3.0, 0.0});
        return create_surface_bspline_clamped(points.data(), 4, 4, 3, 3);
    }

    int network(std::vector<int> surfaces, double tolerance = 0.01)
    {
        int id = 0;
        EXPECT_EQ(create_surface_network(surfaces.data(), static_cast<int>(surfaces.size()), &id), 0);
        EXPECT_EQ(build_network_topology(id, tolerance, 0.01, 0.0), 0);
        made_.push_back(id);
        return id;
    }

    void TearDown() override
    {
        for (int id : made_)
            destroy_surface_network(id);
        RegistryTest::TearDown();
    }

    std::vector<int> made_;
};

// Three squares in an L: two connections, eight free edges around one hole-free outline.
TEST_F(SurfaceNetworks, TopologyConnectionsAndAnalysis)
{
    const int a = square(0, 0);
    const int b = square(1, 0);
    const int c = square(0, 1);
    const int id = network({a, b, c});
    EXPECT_GE(id, 1000);

    int surfaces = -1, connections = -1, boundary = -1, isolated = -1, manifold = -1, gaps = -1;
    double average = -1, minimum = -1, gap = -1;
    ASSERT_EQ(analyze_surface_network(id, &surfaces, &connections, &boundary, &isolated, &average, &minimum, &gap,
                                      &manifold, &gaps),
              0);
    EXPECT_EQ(surfaces, 3);
    EXPECT_EQ(connections, 2);
    EXPECT_EQ(boundary, 3);
    EXPECT_EQ(isolated, 0);
    EXPECT_EQ(manifold, 1);
    EXPECT_EQ(gaps, 0); // the outline of the patchwork is no gap
    EXPECT_NEAR(gap, 0.0, 1e-12);
    EXPECT_NEAR(average, 1.0, 1e-9);

    int indices[12], edges[12];
    EXPECT_EQ(find_network_boundary_edges(id, 12, indices, edges), 8);
    EXPECT_EQ(find_network_boundary_edges(id, 3, indices, nullptr), 3);

    int neighbours[4], own[4], theirs[4], stitched[4];
    double scores[4], gaps_out[4];
    ASSERT_EQ(get_surface_connections(id, 0, 4, neighbours, own, theirs, scores, gaps_out, stitched), 2);
    // Square a meets b along its largest u and c along its largest v.
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(own[k], neighbours[k] == 1 ? 1 : 3);
    EXPECT_EQ(mark_connection_stitched(id, 0, 1), 0);
    EXPECT_EQ(mark_connection_stitched(id, 1, 0), -2);
    EXPECT_EQ(mark_connection_stitched(id, 1, 2), -2);
    ASSERT_EQ(get_surface_connections(id, 1, 4, neighbours, own, theirs, scores, gaps_out, stitched), 1);
    EXPECT_EQ(stitched[0], 1);

    int ready = -1, compatible = -1, problematic = -1, rbf = -1;
    ASSERT_EQ(assess_joining_readiness(id, &ready, &compatible, &problematic, &rbf), 0);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(compatible, 2);
    EXPECT_EQ(problematic, 0);
    EXPECT_EQ(rbf, 0); // the L's outline is no hole
}

// The network keeps its surfaces: deleting one from the registry leaves the network whole.
TEST_F(SurfaceNetworks, NetworksShareOwnershipOfTheirSurfaces)
{
    const int a = square(0, 0);
    const int b = square(1, 0);
    int id = 0;
    int handles[] = {a, b};
    ASSERT_EQ(create_surface_network(handles, 2, &id), 0);
    made_.push_back(id);
    delete_surface(a);
    ASSERT_EQ(build_network_topology(id, 0.01, 0.01, 0.0), 0);
    int connections = -1;
    ASSERT_EQ(analyze_surface_network(id, nullptr, &connections, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr),
              0);
    EXPECT_EQ(connections, 1);
    EXPECT_EQ(destroy_surface_network(id), 0);
    EXPECT_EQ(destroy_surface_network(id), -1);
    int next = 0;
    ASSERT_EQ(create_surface_network(&handles[1], 1, &next), 0);
    made_.push_back(next);
    EXPECT_GT(next, id);
}

// A G0 stitch across a gap of 0.005 between parallel edges is the flat strip between them: it
// holds both edges exactly and has area 0.005 × 1. Joining the network does the same.
TEST_F(SurfaceNetworks, GZeroStitchIsTheRuledStripBetweenTheEdges)
{
    const int a = square(0, 0);
    const int b = square(1.005, 0);
    int stitch = 0;
    double deviation = -1, area = -1;
    ASSERT_EQ(create_g0_stitch(a, b, 1, 0, 0.01, &stitch, &deviation, &area), 0);
    EXPECT_GE(stitch, 40000);
    EXPECT_LT(deviation, 1e-9);
    EXPECT_NEAR(area, 0.005, 1e-9);
    const HostPoint3D middle = evaluate_surface_at_parameter(stitch, 0.5, 0.5);
    EXPECT_NEAR(middle.x, 1.0025, 1e-12);
    EXPECT_NEAR(middle.z, 0.0, 1e-12);

    const int id = network({a, b});
    int stitched = -1, filled = -1;
    double total = -1;
    ASSERT_EQ(perform_complete_joining(id, 0, 0, 0.01, 0.01, &stitched, &filled, &total), 0);
    EXPECT_EQ(stitched, 1);
    EXPECT_EQ(filled, 0);
    EXPECT_NEAR(total, 0.005, 1e-9);
}

// A G1 stitch of two coplanar squares 0.2 apart is the blend between them: flat, holding both
// edges, area 0.2 × 1. The blend's bridge curves are gone from the curve registry afterwards, and
// from its section list, as are those of G2 stitches over a network.
TEST_F(SurfaceNetworks, GOneStitchBlendsAcrossTheGap)
{
    const int a = square(0, 0);
    const int b = square(1.2, 0);
    const int curves = get_curves_count();
    int stitch = 0;
    double deviation = -1, area = -1;
    ASSERT_EQ(create_g1_stitch(a, b, 1, 0, 0.5, 0.1, &stitch, &deviation, &area), 0);
    EXPECT_LT(deviation, 1e-6);
    EXPECT_NEAR(area, 0.2, 1e-6);
    EXPECT_EQ(get_curves_count(), curves);
    // Nor does the blend name them as its sections any more.
    int sections[64];
    int section_count = 64;
    ASSERT_EQ(get_loft_surface_parameters(stitch, sections, &section_count, nullptr, nullptr, nullptr, nullptr,
                                          nullptr),
              0);
    EXPECT_EQ(section_count, 0);

    const int id = network({a, b}, 0.5);
    int stitched = -1;
    double total = -1;
    ASSERT_EQ(stitch_network_connections(id, 2, 0.5, 0.1, &stitched, &total), 0);
    EXPECT_EQ(stitched, 1);
    EXPECT_NEAR(total, 0.2, 1e-6);
    EXPECT_EQ(get_curves_count(), curves);
}

// The outline of one square is no hole: no gap, and joining a network with nothing to stitch or
// fill fails and writes nothing.
TEST_F(SurfaceNetworks, ALoneSquareHasNoGapAndNothingToJoin)
{
    const int id = network({square(0, 0)});
    int complexity[2], rbf[2];
    double areas[2];
    EXPECT_EQ(identify_surface_gaps(id, 1.0, 2, complexity, areas, rbf), 0);
    int stitched = -7, filled = -7;
    double area = -7;
    EXPECT_EQ(perform_complete_joining(id, 0, 1, 0.01, 0.01, &stitched, &filled, &area), -4);
    EXPECT_EQ(stitched, -7);
}

TEST_F(SurfaceNetworks, RefusesBadInput)
{
    const int a = square(0, 0);
    int unbuilt = 0;
    ASSERT_EQ(create_surface_network(const_cast<int*>(&a), 1, &unbuilt), 0);
    made_.push_back(unbuilt);
    const int built = network({a});
    int out = 0, outs[4] = {};
    double value = 0, values[4] = {};
    int unknown = 12345;
    using tolvane_test::BadInputCase;
    tolvane_test::expectAllRejected({
        {"network from no surfaces", [&] { return create_surface_network(&unknown, 0, &out); }, -2},
        {"network with a null id", [&] { return create_surface_network(const_cast<int*>(&a), 1, nullptr); }, -2},
        {"network of an unknown surface", [&] { return create_surface_network(&unknown, 1, &out); }, -1},
        {"building an unknown network", [] { return build_network_topology(999, 0.01, 0.01, 0); }, -1},
        {"a NaN tolerance", [&] { return build_network_topology(built, std::nan(""), 0.01, 0); }, -2},
        {"analysing an unknown network", [] { return analyze_surface_network(999, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr); }, -1},
        {"a negative capacity", [&] { return find_network_boundary_edges(built, -1, outs, outs); }, -2},
        {"destroying an unknown network", [] { return destroy_surface_network(999); }, -1},
        {"a stitch without outputs", [&] { return create_g0_stitch(a, a, 0, 1, 0.01, nullptr, &value, &value); }, -1},
        {"a stitch of an unknown surface", [&] { return create_g1_stitch(a, 12345, 0, 1, 0.01, 0.01, &out, &value, &value); }, -3},
        {"a stitch edge out of range", [&] { return create_g0_stitch(a, a, 0, 4, 0.01, &out, &value, &value); }, -4},
        {"incompatible edges", [&] { return create_g0_stitch(a, a, 0, 1, 0.01, &out, &value, &value); }, -4},
        {"stitching an unbuilt network", [&] { return stitch_network_connections(unbuilt, 0, 0.01, 0.01, &out, &value); }, -4},
        {"continuity 3", [&] { return stitch_network_connections(built, 3, 0.01, 0.01, &out, &value); }, -4},
        {"gaps of an unknown network", [&] { return identify_surface_gaps(999, 1, 4, outs, values, outs); }, -3},
        {"a gap index out of range", [&] { return fill_gap_with_rbf(built, 0, 0, 0.01, &out, &value, &value); }, -1},
        {"joining an unbuilt network", [&] { return perform_complete_joining(unbuilt, 0, 0, 0.01, 0.01, &out, &out, &value); }, -4},
        {"readiness without outputs", [&] { return assess_joining_readiness(built, &out, &out, nullptr, &out); }, -1},
        {"readiness of an unbuilt network", [&] { return assess_joining_readiness(unbuilt, &out, &out, &out, &out); }, -4},
    });
}

} // namespace
