// Surface engine 2 reproduces every point of its grid, directly and through the interface.

#include "fitting/surface_engine2.h"
#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using orn::foundation::Point3D;
using orn::geometry::SurfaceEngine2;
using tolvane_test::BadInputCase;

// rows × cols points of a wavy sheet, row after row, unevenly spaced along u.
std::vector<Point3D> sheet(int rows, int cols)
{
    // Point (i, j) has index i * cols + j. Both rows and cols must be at least 2, since the steps
    // divide by rows - 1 and cols - 1.
    std::vector<Point3D> points;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < cols; ++j) {
            // The power spreads the rows unevenly: four rows lie at about 0, 0.24, 0.59 and 1. An
            // engine that assumed equal steps along u would be put to the test by this.
            const double x = std::pow(static_cast<double>(i) / (rows - 1), 1.3);
            const double y = static_cast<double>(j) / (cols - 1);
            points.emplace_back(x, y, 0.2 * std::sin(3 * x + y));
        }
    }
    return points;
}

TEST(SurfaceEngine2Test, ReproducesEveryGridPoint)
{
    // 4 × 4 with degree 3 is the smallest grid a cubic allows, degree + 1 points each way. The
    // other two have different row and column counts and different degrees, so a mix-up of u and v
    // would show.
    for (const auto& [rows, cols, du, dv] : std::vector<std::array<int, 4>>{{4, 4, 3, 3}, {7, 5, 3, 2}, {6, 9, 1, 4}}) {
        const auto points = sheet(rows, cols);
        SurfaceEngine2 engine(points, rows, cols, du, dv);
        // initialize() has to succeed before the surface is created; the next test shows the
        // refusal when it is left out.
        ASSERT_TRUE(engine.initialize()) << engine.get_validation_message();
        ASSERT_TRUE(engine.create_interpolated_surface()) << engine.get_validation_message();
        const auto surface = engine.getBsplineSurface();
        ASSERT_NE(surface, nullptr);
        for (int i = 0; i < rows; ++i) {
            for (int j = 0; j < cols; ++j) {
                // There is one u for each row and one v for each column, not a pair for each
                // point. All points of a row share the same u, and the surface must still pass
                // through each of them.
                const double u = engine.get_u_parameters()[static_cast<std::size_t>(i)];
                const double v = engine.get_v_parameters()[static_cast<std::size_t>(j)];
                EXPECT_LT(surface->evaluate(u, v).distanceTo(points[static_cast<std::size_t>(i * cols + j)]), 1e-9);
            }
        }
    }
}

TEST(SurfaceEngine2Test, RefusesGridsItCannotInterpolate)
{
    // Three rows are one too few for degree 3, which needs at least four. Columns are short as
    // well, but the rows are reported first.
    SurfaceEngine2 small(sheet(3, 3), 3, 3, 3, 3);
    EXPECT_FALSE(small.initialize());
    EXPECT_EQ(small.get_validation_message(), "Not enough rows for U degree 3 (need > 3)");
    // This grid is large enough, and initialize() is left out on purpose. Creating the surface
    // then fails with a message, and asking for it gives null.
    SurfaceEngine2 early(sheet(4, 4), 4, 4, 3, 3);
    EXPECT_FALSE(early.create_interpolated_surface());
    EXPECT_EQ(early.get_validation_message(), "Engine not properly initialized");
    EXPECT_EQ(early.getBsplineSurface(), nullptr);
    // The second row has one point where the first has two, so the grid is not rectangular and is
    // refused at initialization.
    SurfaceEngine2 ragged({{Point3D(0, 0, 0), Point3D(1, 0, 0)}, {Point3D(0, 1, 0)}}, 1, 1);
    EXPECT_FALSE(ragged.initialize());
    EXPECT_EQ(ragged.get_validation_message(), "Point grid column count mismatch");
}

class SurfaceEngine2ApiTest : public tolvane_test::RegistryTest {};

TEST_F(SurfaceEngine2ApiTest, GridBecomesAStoredSurface)
{
    const auto points = sheet(5, 4);
    std::vector<double> xyz;
    for (const auto& p : points) {
        xyz.insert(xyz.end(), {p.x(), p.y(), p.z()});
    }
    // This function takes the total as well as the grid size, and the two must agree: 5 × 4 = 20.
    // The grid variant below takes only rows and columns, and the engines get consecutive ids.
    const int first = create_surface_engine2(xyz.data(), 20, 5, 4, 3, 3);
    ASSERT_GE(first, 50000);
    const int second = create_surface_engine2_with_grid(xyz.data(), 5, 4, 2, 2);
    EXPECT_EQ(second, first + 1);
    const int handle = test_surface_engine2_fitting(first);
    ASSERT_GE(handle, 40000) << tolvane_test::lastError();
    EXPECT_EQ(is_surface_engine2_valid(first), 1);
    EXPECT_EQ(surface_engine2_has_surface(first), 1);
    const auto* surface = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(handle);
    ASSERT_NE(surface, nullptr);
    // The surface starts at the first grid point and ends at the last one: (0, 0) is row 0, column
    // 0 and (1, 1) is row 4, column 3.
    EXPECT_LT(surface->evaluate(0.0, 0.0).distanceTo(points.front()), 1e-12);
    EXPECT_LT(surface->evaluate(1.0, 1.0).distanceTo(points.back()), 1e-12);
    EXPECT_EQ(cleanup_surface_engine2(first), 1);
    EXPECT_EQ(cleanup_surface_engine2(first), 0);
    // Asking for the message of a removed engine gives a text and not null.
    EXPECT_STREQ(get_surface_engine2_validation_message_simple(first), "Engine not found");
    EXPECT_GT(create_surface_engine2_with_grid(xyz.data(), 5, 4, 3, 3), second); // ids are not reused
}

TEST_F(SurfaceEngine2ApiTest, BadInputIsRefused)
{
    // 16 equal points, enough for a 4 × 4 grid. The array serves the cases that fail on their
    // arguments and, with valid arguments, the case of identical points.
    std::vector<double> xyz(48, 0.5);
    auto nan = xyz;
    nan[7] = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> collinear;
    // Distinct, finite points on one line through the origin: they pass a check of the numbers
    // alone but span no surface.
    for (int i = 0; i < 16; ++i)
        collinear.insert(collinear.end(), {double(i), 2.0 * i, -1.0 * i});
    int a = 0;
    int b = 0;
    // The codes tell the causes apart: -2 for the grid size, -3 for the degree, -4 for a count
    // that does not match (15 against 4 × 4). Identical points alone would give -1, so these codes
    // also show that the arguments are checked before the geometry.
    const std::vector<BadInputCase> table{
        {"null points", [&] { return create_surface_engine2_with_grid(nullptr, 4, 4, 3, 3); }, -1},
        {"no rows", [&] { return create_surface_engine2_with_grid(xyz.data(), 0, 4, 3, 3); }, -2},
        {"degree 0", [&] { return create_surface_engine2_with_grid(xyz.data(), 4, 4, 0, 3); }, -3},
        {"NaN", [&] { return create_surface_engine2_with_grid(nan.data(), 4, 4, 3, 3); }, -1},
        {"count mismatch", [&] { return create_surface_engine2(xyz.data(), 15, 4, 4, 3, 3); }, -4},
        {"unknown id", [&] { return get_surface_engine2_degrees(1, &a, &b); }, -1},
        {"unknown id fit", [&] { return test_surface_engine2_fitting(1); }, -1},
        {"identical points", [&] { return create_surface_engine2_with_grid(xyz.data(), 4, 4, 3, 3); }, -1},
        {"collinear points", [&] { return create_surface_engine2_with_grid(collinear.data(), 4, 4, 3, 3); }, -1},
    };
    tolvane_test::expectAllRejected(table);
    EXPECT_EQ(get_surfaces_count(), 0);
}

} // namespace
