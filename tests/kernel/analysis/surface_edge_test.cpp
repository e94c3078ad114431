#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Flat bilinear patches over x ∈ [x0, x0 + 1], y ∈ [0, 1]; the first is parameterised over
// [0, 2] × [0, 1], so a sampler that assumed the unit square would miss its far edge.
class Edges : public tolvane_test::RegistryTest {
protected:
    static int patch(double x0, double uEnd, bool flipV = false)
    {
        const double y0 = flipV ? 1.0 : 0.0;
        const double y1 = 1.0 - y0;
        const double points[] = {x0, y0, 0, x0 + 1, y0, 0, x0, y1, 0, x0 + 1, y1, 0}; // u index fastest
        const double uKnots[] = {0, 0, uEnd, uEnd};
        const double vKnots[] = {0, 0, 1, 1};
        return create_surface_bspline(points, 2, 2, uKnots, 4, vKnots, 4, 1, 1);
    }
};

TEST_F(Edges, SamplesTheEdgeOverTheRealDomain)
{
    const int a = patch(0.0, 2.0);
    std::vector<double> points(6), tangents(6), normals(6);
    ASSERT_EQ(extract_surface_edge(a, 1, 2, points.data(), tangents.data(), normals.data()), 0);
    EXPECT_EQ(points, (std::vector<double>{1, 0, 0, 1, 1, 0})); // the two corners of x = 1
    EXPECT_NEAR(tangents[1], 1.0, 1e-12);
    EXPECT_NEAR(std::abs(normals[2]), 1.0, 1e-12);
}

TEST_F(Edges, SharedEdgesMatchOnlyInTheSameDirection)
{
    const int a = patch(0.0, 2.0);
    const int b = patch(1.0, 1.0);
    const int reversed = patch(1.0, 1.0, true);
    double gap = -1, angle = -1, score = -1;
    EXPECT_EQ(analyze_edge_compatibility(a, b, 1, 0, 1e-9, 1e-9, &gap, &angle, &score), 1);
    EXPECT_NEAR(gap, 0.0, 1e-12);
    EXPECT_NEAR(score, 1.0, 1e-6);
    EXPECT_EQ(analyze_edge_compatibility(a, reversed, 1, 0, 1e-3, 1e-3, &gap, &angle, &score), 0);
    EXPECT_NEAR(gap, 1.0, 1e-12);
    // A tolerance equal to the measured gap still counts.
    EXPECT_EQ(analyze_edge_compatibility(a, b, 0, 0, 1.0, 0.0, &gap, &angle, &score), 1);
    EXPECT_NEAR(gap, 1.0, 1e-12);

    int handles[] = {a, b};
    int s1[4], s2[4], e1[4], e2[4];
    double scores[4];
    ASSERT_EQ(find_compatible_edges(handles, 2, 1e-6, 1e-6, 4, s1, s2, e1, e2, scores), 1);
    EXPECT_EQ(s1[0], a);
    EXPECT_EQ(s2[0], b);
    EXPECT_EQ(e1[0], 1);
    EXPECT_EQ(e2[0], 0);
}

// Surfaces drawn either way round meet along their shared edge: the list of matches pairs the
// second edge backwards when that is what joins them, though the pairwise comparison, read in
// order, finds them a whole edge apart.
TEST_F(Edges, MatchesSharedEdgesDrawnEitherWayRound)
{
    const int a = patch(0.0, 2.0);
    const int reversed = patch(1.0, 1.0, true);
    int handles[] = {a, reversed};
    int s1[4], s2[4], e1[4], e2[4];
    double scores[4];
    ASSERT_EQ(find_compatible_edges(handles, 2, 1e-6, 1e-6, 4, s1, s2, e1, e2, scores), 1);
    EXPECT_EQ(e1[0], 1);
    EXPECT_EQ(e2[0], 0);
    EXPECT_NEAR(scores[0], 1.0, 1e-6);
}

// A patch 1e-4 wide, 4e-7 deep, 1e3 out: its short edges still run one clear way, far above the
// rounding of coordinates there, so their tangents are unit.
TEST_F(Edges, SamplesUnitTangentsAlongEdgesTinyAndFarOut)
{
    const double x0 = 1e3, w = 1e-4, d = 4e-7;
    const double points[] = {x0, 0, 0, x0 + w, 0, 0, x0, d, 0, x0 + w, d, 0};
    const double knots[] = {0, 0, 1, 1};
    const int tiny = create_surface_bspline(points, 2, 2, knots, 4, knots, 4, 1, 1);
    std::vector<double> edge(6), tangents(6), normals(6);
    ASSERT_EQ(extract_surface_edge(tiny, 0, 2, edge.data(), tangents.data(), normals.data()), 0);
    for (int k = 0; k < 2; ++k)
        EXPECT_NEAR(std::hypot(tangents[3 * k], tangents[3 * k + 1], tangents[3 * k + 2]), 1.0, 1e-9);
    // Its neighbour across that short edge is matched along it.
    const double beyond[] = {x0 - w, 0, 0, x0, 0, 0, x0 - w, d, 0, x0, d, 0};
    const int next = create_surface_bspline(beyond, 2, 2, knots, 4, knots, 4, 1, 1);
    double gap = -1, angle = -1, score = -1;
    EXPECT_EQ(analyze_edge_compatibility(tiny, next, 0, 1, 1e-9, 1e-3, &gap, &angle, &score), 1);
    EXPECT_NEAR(angle, 0.0, 1e-6);
}

TEST_F(Edges, RefusesBadInput)
{
    const int a = patch(0.0, 2.0);
    double buffer[30];
    double d = 0;
    int handles[] = {a, 999};
    int one[] = {a};
    int i[4];
    const auto code = [](auto f) { return [f] { return static_cast<long long>(f()); }; };
    tolvane_test::expectAllRejected({
        {"edge type 4", code([&] { return extract_surface_edge(a, 4, 5, buffer, buffer, buffer); }), -2},
        {"one sample", code([&] { return extract_surface_edge(a, 0, 1, buffer, buffer, buffer); }), -2},
        {"null array", code([&] { return extract_surface_edge(a, 0, 5, buffer, nullptr, buffer); }), -2},
        {"unknown surface", code([&] { return extract_surface_edge(999, 0, 5, buffer, buffer, buffer); }), -1},
        {"edge -1", code([&] { return analyze_edge_compatibility(a, a, -1, 0, 1, 1, &d, &d, &d); }), -2},
        {"NaN tolerance", code([&] { return analyze_edge_compatibility(a, a, 0, 0, std::nan(""), 1, &d, &d, &d); }), -2},
        {"null output", code([&] { return analyze_edge_compatibility(a, a, 0, 0, 1, 1, nullptr, &d, &d); }), -2},
        {"unknown pair", code([&] { return analyze_edge_compatibility(a, 999, 0, 0, 1, 1, &d, &d, &d); }), -1},
        {"one surface", code([&] { return find_compatible_edges(one, 1, 1, 1, 4, i, i, i, i, buffer); }), -2},
        {"no capacity", code([&] { return find_compatible_edges(handles, 2, 1, 1, 0, i, i, i, i, buffer); }), -2},
        {"unknown in list", code([&] { return find_compatible_edges(handles, 2, 1, 1, 4, i, i, i, i, buffer); }), -1},
    });
}

} // namespace
