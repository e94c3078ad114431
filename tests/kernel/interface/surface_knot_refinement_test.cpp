// Exact knot refinement of stored surfaces: the refined copy keeps every point of its source and
// gains exactly the knots given; refused calls store nothing.

#include "surface_test_support.h"

namespace tolvane_test {
namespace {

class SurfaceKnotRefinement : public RegistryTest {};

// The count starts at 0, so a getter that leaves it untouched yields an empty vector. The 64
// entries are the capacity passed to the getter; the largest vector read here has 14 knots.
std::vector<double> knotsOf(int handle, bool u)
{
    std::vector<double> knots(64);
    int count = 0;
    (u ? get_surface_u_knot_vector : get_surface_v_knot_vector)(handle, knots.data(), 64, &count);
    knots.resize(static_cast<std::size_t>(count));
    return knots;
}

TEST_F(SurfaceKnotRefinement, TheRefinedSurfaceKeepsItsShapeAndGainsTheKnots)
{
    struct Case {
        int direction;
        std::vector<double> knots;
    };
    // None of the new values repeats a source knot, but 0.5 appears twice in one row, so a double
    // knot is inserted in a single call. Each list is in non-decreasing order, and its values fall
    // between and around the existing interior knots.
    const Case cases[] = {{0, {0.25}}, {0, {0.1, 0.5, 0.5, 0.9}}, {1, {0.3, 0.6}}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.direction == 0 ? "U" : "V");
        const int source = createSaddle(6, 5, 3, 2, {0.2, 0.7}, {0.4, 0.5});
        ASSERT_GT(source, 0);
        const int refined = refine_surface_knots(source, row.direction, row.knots.data(),
                                                 static_cast<int>(row.knots.size()));
        ASSERT_GT(refined, 0) << lastErrorText();
        const bool u = row.direction == 0;
        // In U the source has 6 + 3 + 1 = 10 knots, so the four-knot row must give 14. The other
        // direction is compared exactly, without tolerance, because it must be untouched.
        EXPECT_EQ(knotsOf(refined, u).size(), knotsOf(source, u).size() + row.knots.size());
        EXPECT_EQ(knotsOf(refined, !u), knotsOf(source, !u));
        EXPECT_EQ(get_surface_u_degree(refined), 3);
        EXPECT_EQ(get_surface_v_degree(refined), 2);
        // The 11 by 11 samples include both domain ends and u = 0.5, where the double knot sits.
        // Comparing with the analytic saddle also catches an error already present in the source.
        for (int a = 0; a <= 10; ++a)
            for (int b = 0; b <= 10; ++b)
                expectNear3(pointAt(refined, a / 10.0, b / 10.0), saddle(a / 10.0, b / 10.0), 1e-12);
    }
}

TEST_F(SurfaceKnotRefinement, RefusedCallsStoreNothing)
{
    const int source = createSaddle(5, 5, 3, 3);
    const int sphere = create_surface_sphere(0.0, 0.0, 0.0, 1.0);
    ASSERT_GT(source, 0);
    ASSERT_GT(sphere, 0);
    const double inside[] = {0.5};
    const double outside[] = {1.0};
    const double decreasing[] = {0.6, 0.4};
    const double not_a_number[] = {std::nan("")};
    struct Case {
        const char* name;
        int handle, direction;
        const double* knots;
        int count, code;
    };
    // Each row spoils one argument and keeps the rest valid, so the code can be traced to that
    // argument: -1 for bad input, -3 for an unknown handle, -6 for a sphere.
    const Case cases[] = {
        {"no knots", source, 0, nullptr, 1, -1},   {"count 0", source, 0, inside, 0, -1},
        {"direction 2", source, 2, inside, 1, -1}, {"at the domain end", source, 1, outside, 1, -1},
        {"decreasing", source, 0, decreasing, 2, -1}, {"NaN", source, 0, not_a_number, 1, -1},
        {"unknown handle", 49999, 0, inside, 1, -3}, {"sphere", sphere, 0, inside, 1, -6},
    };
    // Taken after both sources are stored, so a row that adds a surface shows up as a difference.
    const int stored = get_surfaces_count();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(refine_surface_knots(row.handle, row.direction, row.knots, row.count), row.code);
        EXPECT_FALSE(lastErrorText().empty());
        EXPECT_EQ(get_surfaces_count(), stored);
    }
}

} // namespace
} // namespace tolvane_test
