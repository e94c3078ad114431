// Surface engine 3 and its G1 functions through the flat interface.

#include "interface/bad_input_support.h"
#include "surfaces/bspline_surface.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using tolvane_test::BadInputCase;
using tolvane_test::lastError;

class SurfaceEngine3ApiTest : public tolvane_test::RegistryTest {
protected:
    void TearDown() override
    {
        // As the ids are released here, a test that stops at a failed assertion still leaves no
        // engine behind for the next one.
        for (const int id : ids) {
            cleanup_surface_engine3(id);
        }
        RegistryTest::TearDown();
    }

    // Notes the id for the teardown and hands it back, so a creation call can be wrapped in place.
    // The id is noted before the test has checked it, so a failed creation is noted too.
    int track(int id)
    {
        ids.push_back(id);
        return id;
    }

    std::vector<int> ids;
};

std::vector<double> grid(int side)
{
    std::vector<double> xyz;
    // x runs fastest: with a side of 10, point 23 is column 3, row 2, that is x = 3/9 and y = 2/9.
    // The row comes from integer division, and the side must be at least 2.
    for (int i = 0; i < side * side; ++i) {
        const double x = static_cast<double>(i % side) / (side - 1);
        const double y = static_cast<double>(i / side) / (side - 1);
        // Quadratic in x and linear in y, so a bicubic surface can hold this height exactly.
        xyz.insert(xyz.end(), {x, y, 0.2 * x * x - 0.1 * y});
    }
    return xyz;
}

TEST_F(SurfaceEngine3ApiTest, FittedNetIsTheStoredSurface)
{
    const auto xyz = grid(10);
    const int id = track(create_surface_engine3_with_constraints(xyz.data(), 100, nullptr, 0, 3, 3, 5));
    ASSERT_GE(id, 40000) << lastError();
    double point[3];
    // Creating the engine does not fit it. Until create_surface_from_engine3 has run, evaluation
    // is refused with -1 and the reason is left in the last error.
    EXPECT_EQ(evaluate_surface_engine3(id, 0.5, 0.5, point), -1);
    EXPECT_EQ(lastError(), "Surface not created yet");
    const int handle = create_surface_from_engine3(id);
    ASSERT_GE(handle, 40000) << lastError();
    // A second call stores another surface under a handle of its own; it does not return the first
    // one again.
    EXPECT_NE(create_surface_from_engine3(id), handle);
    int nu = 0;
    int nv = 0;
    // Here 0 means success and -1 failure, unlike the matching getter of surface engine 1, which
    // returns 1 when it succeeds.
    ASSERT_EQ(get_surface_engine3_control_point_counts(id, &nu, &nv), 0);
    const auto* surface = orn_internal::getSurfaceAs<orn::geometry::BSplineSurface>(handle);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->getUControlPointCount(), nu);
    // Control point (i, j) of the stored net read row after row.
    std::vector<double> net(3 * nu * nv);
    int rows = 0;
    int cols = 0;
    ASSERT_GE(get_surface_control_points(handle, net.data(), 3 * nu * nv, &rows, &cols), 0);
    // Unequal indices are needed to tell the row order from its transpose: (2, 3) is found at 3 *
    // (2 * nv + 3), and the + 2 picks its z.
    const int i = 2;
    const int j = 3;
    EXPECT_DOUBLE_EQ(net[3 * (i * nv + j) + 2], surface->getControlPoint(i, j).z());
    for (const double u : {0.0, 0.3, 1.0}) {
        ASSERT_EQ(evaluate_surface_engine3(id, u, 0.6, point), 0);
        EXPECT_LT(surface->evaluate(u, 0.6).distanceTo({point[0], point[1], point[2]}), 1e-12);
    }
    // The exact quadratic height field lies in the spline space: it is reproduced.
    ASSERT_EQ(evaluate_surface_engine3(id, 0.4, 0.7, point), 0);
    EXPECT_NEAR(point[2], 0.2 * point[0] * point[0] - 0.1 * point[1], 1e-5);
    char message[8];
    // Room for 5 gives four characters and the terminator, and the return value counts the
    // characters without the terminator.
    EXPECT_EQ(get_surface_engine3_validation_message(id, message, 5), 4);
    EXPECT_STREQ(message, "Surf");
}

// The same grid fitted where it lies and moved far away (with interpolation points, so the
// regularised system is the one solved): the fit is the same surface, moved.
TEST_F(SurfaceEngine3ApiTest, TheFitDoesNotDependOnWhereTheDataLies)
{
    // An odd side puts a grid point exactly at the centre: 441 / 2 = 220, which is column 10, row
    // 10, or (0.5, 0.5).
    const int side = 21;
    const auto deviationAt = [&](double shift) {
        std::vector<double> xyz;
        for (int i = 0; i < side * side; ++i) {
            const double x = static_cast<double>(i % side) / (side - 1);
            const double y = static_cast<double>(i / side) / (side - 1);
            // The shift is added after the height has been worked out from the unshifted x and y,
            // so every data set has the same shape.
            xyz.insert(xyz.end(), {x + shift, y + shift, 0.3 * std::sin(3 * x) * std::cos(2 * y) + shift});
        }
        const std::size_t middle = 3 * (side * side / 2); // the point at (0.5, 0.5), where one held point sits
        const std::vector<double> held{xyz[middle], xyz[middle + 1], xyz[middle + 2]};
        const int id = track(create_surface_engine3_with_constraints(xyz.data(), side * side, held.data(), 1, 3, 3, 0));
        // EXPECT and not ASSERT, because an ASSERT returns without a value, which a lambda
        // returning a double cannot do. If the getter fails, the deviation stays at -1 and the
        // checks below catch it.
        EXPECT_GE(id, 40000) << lastError();
        EXPECT_GE(create_surface_from_engine3(id), 40000) << lastError();
        double deviation = -1.0;
        EXPECT_EQ(get_surface_engine3_max_deviation(id, &deviation), 0);
        return deviation;
    };
    // The deviation must be above 0 because a sine is not a polynomial. There is then a real error
    // to compare between the positions, while the upper bound makes sure the fit is a good one.
    const double atOrigin = deviationAt(0.0);
    ASSERT_GT(atOrigin, 0.0);
    ASSERT_LT(atOrigin, 1e-3);
    for (const double shift : {100.0, 10000.0}) {
        // The allowance has a relative part and one that grows with the coordinates, as rounding
        // does: at a shift of 10000 the second part is 1e-5, at 100 it is 1e-7.
        EXPECT_NEAR(deviationAt(shift), atOrigin, 1e-3 * atOrigin + 1e-9 * shift) << "shift " << shift;
    }
}

TEST_F(SurfaceEngine3ApiTest, AskedControlCountsAreKept)
{
    const auto xyz = grid(40);
    // 25 × 30 = 750 control points against 1600 data points, so nothing forces the counts down.
    // They differ from each other so that swapped directions would be noticed.
    const int id = track(create_surface_engine3_with_control_counts(xyz.data(), 1600, nullptr, 0, 3, 3, 25, 30, 5));
    ASSERT_GE(id, 40000) << lastError();
    ASSERT_GE(create_surface_from_engine3(id), 40000) << lastError();
    int nu = 0;
    int nv = 0;
    ASSERT_EQ(get_surface_engine3_control_point_counts(id, &nu, &nv), 0);
    EXPECT_EQ(nu, 25);
    EXPECT_EQ(nv, 30);
}

TEST_F(SurfaceEngine3ApiTest, G1ConstraintsAreMeasuredOnTheSurface)
{
    const auto xyz = grid(10);
    // Twelve numbers: the position, then u and v, then the two tangents, (1, 0, 0.3) and (0, 1,
    // -0.2), and a last number. At (0.5, 0.5) the data has height 0 as asked but slopes of 0.2 and
    // -0.1, so the surface has to leave the data's slopes to meet the record.
    const std::vector<double> record{0.5, 0.5, 0.0, 0.5, 0.5, 1, 0, 0.3, 0, 1, -0.2, 1.0};
    const int id = track(create_surface_engine3_with_g1_constraints(xyz.data(), 100, record.data(), 1, 3, 3, 5, 0, 0));
    ASSERT_GE(id, 40000) << lastError();
    EXPECT_EQ(surface_engine3_get_g1_constraint_count(id), 1);
    double angle = -1.0;
    double rate = -1.0;
    EXPECT_EQ(surface_engine3_validate_g1_constraints(id, &angle, &rate), 1);
    EXPECT_LT(angle, 1e-6);
    // The rate is a percentage, so 100 means that the one record is met.
    EXPECT_DOUBLE_EQ(rate, 100.0);

    // The data's height at (0.2, 0.2) is -0.012 and the record asks for 0, with a level tangent
    // plane. Both the position and the slope therefore pull the surface away from the data.
    const double position[3] = {0.2, 0.2, 0.0};
    const double normal[3] = {0.0, 0.0, 1.0};
    EXPECT_EQ(surface_engine3_add_g1_normal_constraint(id, position, normal, 0.2, 0.2, 1.0), 1);
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(surface_engine3_add_g1_tangent_constraint(id, position, normal, zero, 0.3, 0.3, 1.0), 0);
    // The tangents passed here are equal as well, so the message is checked to pin the refusal on
    // u = 1.5. The count below shows that neither refused record was kept.
    EXPECT_EQ(surface_engine3_add_g1_tangent_constraint(id, position, normal, normal, 1.5, 0.3, 1.0), 0);
    EXPECT_EQ(lastError(), "Invalid parameter range (must be [0,1])");
    EXPECT_EQ(surface_engine3_get_g1_constraint_count(id), 2);
    ASSERT_EQ(surface_engine3_apply_g1_constraints(id), 1) << lastError();
    EXPECT_EQ(surface_engine3_validate_g1_constraints(id, &angle, &rate), 1);
    // Each record's position holds too, not only its tangents.
    for (const auto& [u, v, z] : {std::array<double, 3>{0.5, 0.5, 0.0}, std::array<double, 3>{0.2, 0.2, 0.0}}) {
        // Both records have x = u and y = v, so the parameters double as the expected position.
        double at[3];
        ASSERT_EQ(evaluate_surface_engine3(id, u, v, at), 0);
        EXPECT_LT(std::hypot(at[0] - u, at[1] - v, at[2] - z), 1e-9) << "record at " << u;
    }

    // Room for 5 records of 12 numbers. The capacity argument counts records, not doubles, and so
    // does the return value.
    std::vector<double> out(12 * 5);
    ASSERT_EQ(surface_engine3_extract_boundary_g1_constraints(id, 2, 5, out.data(), 5), 5);
    EXPECT_DOUBLE_EQ(out[12 * 4 + 3], 1.0); // u of the last sample
    EXPECT_DOUBLE_EQ(out[12 * 4 + 4], 0.0); // on v = 0
    double point[3];
    // Boundary 2 is the edge v = 0 and its last sample is the corner (1, 0). The z in the record
    // must be that of the surface at this corner.
    ASSERT_EQ(evaluate_surface_engine3(id, 1.0, 0.0, point), 0);
    EXPECT_DOUBLE_EQ(out[12 * 4 + 2], point[2]);
}

TEST_F(SurfaceEngine3ApiTest, BadInputIsRefused)
{
    const auto xyz = grid(4);
    auto nan = xyz;
    nan[5] = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> knots{0, 0, 0, 0, 1, 1, 1, 1};
    // A well-formed knot vector, but over [2, 3], while the x and y of the points lie in [0, 1]:
    // no point would fall within its range.
    const std::vector<double> shifted{2, 2, 2, 2, 3, 3, 3, 3};
    const std::vector<double> same(48, 0.25);
    std::vector<double> collinear;
    for (int i = 0; i < 16; ++i)
        collinear.insert(collinear.end(), {double(i), 2.0 * i, -1.0 * i});
    std::vector<double> record{0.5, 0.5, 0.0, 0.5, 0.5, 1, 0, 0, 0, 1, 0, 1.0};
    auto zeroTangent = record;
    // Entries 8 to 10 are the second tangent. At zero length it gives no direction, so the record
    // describes no tangent plane.
    zeroTangent[8] = zeroTangent[9] = zeroTangent[10] = 0.0;
    auto nanRecord = record;
    nanRecord[3] = std::numeric_limits<double>::quiet_NaN();
    double value = 0.0;
    int a = 0;
    int b = 0;
    // Bad points, degrees and knots give -1. In the function taking G1 records a bad record gives
    // -2 and a bad degree -3. A control count equal to the degree is refused too, since degree 3
    // needs at least 4.
    const std::vector<BadInputCase> table{
        {"null points", [&] { return create_surface_engine3(nullptr, 16, 5); }, -1},
        {"no points", [&] { return create_surface_engine3(xyz.data(), 0, 5); }, -1},
        {"NaN point", [&] { return create_surface_engine3(nan.data(), 16, 5); }, -1},
        {"degree 6", [&] { return create_surface_engine3_with_degrees(xyz.data(), 16, 6, 3, 5); }, -1},
        {"degree 0", [&] { return create_surface_engine3_with_degrees(xyz.data(), 16, 0, 3, 5); }, -1},
        {"control counts 0", [&] { return create_surface_engine3_with_control_counts(xyz.data(), 16, nullptr, 0, 3, 3, 0, 4, 5); }, -1},
        {"null knots", [&] { return create_surface_engine3_with_knots(xyz.data(), 16, nullptr, 8, knots.data(), 8, 3, 3, 5); }, -1},
        {"knots beside the points", [&] { return create_surface_engine3_with_knots(xyz.data(), 16, shifted.data(), 8, knots.data(), 8, 3, 3, 5); }, -1},
        {"control counts at the degree", [&] { return create_surface_engine3_with_control_counts(xyz.data(), 16, nullptr, 0, 3, 3, 3, 4, 5); }, -1},
        {"identical points", [&] { return create_surface_engine3(same.data(), 16, 5); }, -1},
        {"collinear points", [&] { return create_surface_engine3(collinear.data(), 16, 5); }, -1},
        {"two fit points", [&] { return create_surface_engine3_with_g1_constraints(xyz.data(), 2, record.data(), 1, 3, 3, 5, 0, 0); }, -1},
        {"null G1 records", [&] { return create_surface_engine3_with_g1_constraints(xyz.data(), 16, nullptr, 1, 3, 3, 5, 0, 0); }, -2},
        {"zero tangent record", [&] { return create_surface_engine3_with_g1_constraints(xyz.data(), 16, zeroTangent.data(), 1, 3, 3, 5, 0, 0); }, -2},
        {"NaN record", [&] { return create_surface_engine3_with_g1_constraints(xyz.data(), 16, nanRecord.data(), 1, 3, 3, 5, 0, 0); }, -2},
        {"G1 degree 0", [&] { return create_surface_engine3_with_g1_constraints(xyz.data(), 16, record.data(), 1, 0, 3, 5, 0, 0); }, -3},
        {"unknown id getter", [&] { return get_surface_engine3_max_deviation(12345, &value); }, -1},
        {"unknown id pair", [&] { return get_surface_engine3_degrees(12345, &a, &b); }, -1},
        {"unknown id surface", [&] { return create_surface_from_engine3(12345); }, -1},
        {"unknown id G1 count", [&] { return surface_engine3_get_g1_constraint_count(12345); }, -1},
    };
    tolvane_test::expectAllRejected(table);
    // A live engine is needed for the next table: an unknown id is refused with -1 as well and
    // would hide what these arguments do.
    const int id = track(create_surface_engine3(xyz.data(), 16, 9));
    ASSERT_GE(id, 40000);
    double buffer[4];
    double point[3];
    const std::vector<BadInputCase> onEngine{
        {"null output", [&] { return get_surface_engine3_rms_deviation(id, nullptr); }, -1},
        {"zero capacity", [&] { return get_surface_engine3_u_knots(id, buffer, 0); }, -1},
        {"NaN parameter", [&] { return evaluate_surface_engine3(id, std::nan(""), 0.5, point); }, -1},
        {"boundary 4", [&] { return surface_engine3_extract_boundary_g1_constraints(id, 4, 3, buffer, 4); }, -1},
    };
    tolvane_test::expectAllRejected(onEngine);
    EXPECT_EQ(cleanup_surface_engine3(99999), 0);
}

TEST_F(SurfaceEngine3ApiTest, IdsSkipLiveEnginesAfterACounterReset)
{
    const auto xyz = grid(4);
    const int first = track(create_surface_engine3(xyz.data(), 16, 5));
    // The engines' ids and the surfaces' handles come from a counter that this call sets back,
    // while the first engine stays alive. Without a check for ids in use the second engine would
    // be given the id of the first.
    cleanup_all_surfaces(); // resets the surface counter
    const int second = track(create_surface_engine3(xyz.data(), 16, 5));
    EXPECT_NE(first, second);
    // The two zeros mean different things: here 0 is a no, as the first engine has not been
    // fitted, while in the degree getter below 0 is success and proves that the engine still
    // exists.
    EXPECT_EQ(is_surface_engine3_valid(first), 0);
    int u = 0;
    int v = 0;
    EXPECT_EQ(get_surface_engine3_degrees(first, &u, &v), 0); // the first engine is still there
}

} // namespace
