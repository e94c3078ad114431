// The reads that hand panels and reports the kernel's answers as they are: what each buffer
// size gives back, codes included.
#include "binding_test_support.h"

#include <algorithm>

namespace {

// At grid point (1, 1) of a 4 by 5 net this gives 1/9 + 1/16, about 0.174.
double bowl(double x, double y) { return x * x + y * y; }

class PanelReads : public RealKernelTest {};

TEST_F(PanelReads, ControlGridReadsKeepTheKernelsAnswer)
{
    const int surface = grid_surface(5, bowl);
    ASSERT_GE(surface, 40000);
    struct Case {
        int handle;
        int capacity;
        int code;
        int rows;
    };
    // On success the code is the number of points, 4 * 5 = 20, whatever room was offered. Exactly
    // 20 places suffice; 19 give -5 and no rows, and an unknown surface gives -1, so the two
    // failures stay distinguishable.
    for (const Case& c : {Case{surface, 20, 20, 20}, Case{surface, 200, 20, 20}, Case{surface, 19, -5, 0},
                          Case{49999, 200, -1, 0}}) {
        const SurfaceGridRead read = binding->read_surface_control_grid(c.handle, c.capacity);
        EXPECT_EQ(read.code, c.code) << "capacity " << c.capacity;
        EXPECT_EQ(read.points.rows(), c.rows) << "capacity " << c.capacity;
        if (c.code > 0) {
            EXPECT_EQ(read.u_count, 4);
            EXPECT_EQ(read.v_count, 5);
            EXPECT_DOUBLE_EQ(read.points(6, 0), 1.0 / 3.0); // point (1, 1)
            EXPECT_DOUBLE_EQ(read.points(6, 2), bowl(1.0 / 3.0, 0.25));
        }
    }
}

TEST_F(PanelReads, KnotVectorReadsKeepTheAnnouncedCount)
{
    const int surface = grid_surface(5, bowl);
    ASSERT_GE(surface, 40000);
    struct Case {
        bool u_direction;
        int capacity;
        int code;
        int count;
    };
    // Degree 3 makes the counts 4 + 3 + 1 = 8 in u and 5 + 3 + 1 = 9 in v. Success is code 0 here,
    // not a count. With room for 4 the code is -2 but the count still says 9, which tells a caller
    // how much room to offer.
    for (const Case& c : {Case{true, 50, 0, 8}, Case{false, 50, 0, 9}, Case{false, 4, -2, 9}}) {
        const KnotVectorRead read = binding->read_surface_knot_vector(surface, c.u_direction, c.capacity);
        EXPECT_EQ(read.code, c.code) << "capacity " << c.capacity;
        EXPECT_EQ(read.count, c.count) << "capacity " << c.capacity;
        if (c.code == 0) {
            ASSERT_EQ(read.knots.size(), std::size_t(c.count));
            EXPECT_EQ(read.knots.front(), 0.0);
            EXPECT_EQ(read.knots.back(), 1.0);
        }
    }
}

TEST_F(PanelReads, HandleListsAndStructureCodes)
{
    const int first = grid_surface(5, bowl);
    const int second = grid_surface(4, bowl);
    ASSERT_GE(first, 40000);
    ASSERT_GE(second, 40000);
    HandleListRead both = binding->list_surfaces(2);
    EXPECT_EQ(both.code, 2);
    // The kernel lists in its own order.
    std::ranges::sort(both.handles);
    EXPECT_EQ(both.handles, (std::vector<int>{first, second}));
    const HandleListRead one = binding->list_surfaces(1);
    // The code counts the handles delivered, not those stored: two surfaces exist, yet a list of
    // one is a success with code 1.
    EXPECT_EQ(one.code, 1);
    EXPECT_EQ(one.handles.size(), 1u);
    // Building the grid surfaces leaves no curves behind, and an empty list is code 0, not an
    // error.
    EXPECT_EQ(binding->list_curves(10).code, 0);

    const SurfaceStructureCodes codes = binding->surface_structure_codes(first);
    EXPECT_EQ(codes.u_degree, 3);
    EXPECT_EQ(codes.v_degree, 3);
    EXPECT_EQ(codes.u_control_count, 4);
    EXPECT_EQ(codes.v_control_count, 5);
    EXPECT_EQ(codes.u_knot_count, 8);
    EXPECT_EQ(codes.v_knot_count, 9);
    EXPECT_EQ(codes.rational, 0);
    // For the rational field 0 is a real answer, non-rational, so a failed query has to be
    // recognised by a negative value.
    EXPECT_LT(binding->surface_structure_codes(49999).rational, 0);
}

} // namespace
