#include "interface/bad_input_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using torvex::BoundaryConstraint;

class BoundaryConstraints : public tolvane_test::RegistryTest {
protected:
    // Records filled with a marker byte, so that untouched fields show.
    static std::vector<BoundaryConstraint> marked(int count)
    {
        std::vector<BoundaryConstraint> records(count);
        std::memset(records.data(), 0x5a, sizeof(BoundaryConstraint) * records.size());
        return records;
    }
    static bool untouched(const double* values)
    {
        double marker;
        std::memset(&marker, 0x5a, sizeof marker);
        return std::memcmp(values, &marker, sizeof marker) == 0;
    }
};

TEST_F(BoundaryConstraints, PlaneRecordsLieOnItsRealEdges)
{
    // A plane of extent 5 along x and 2 along y.
    const int plane = create_surface_plane(1, 1, 0, 5, 0, 0, 0, 2, 0);
    auto records = marked(12);
    ASSERT_EQ(extract_surface_boundary_constraints(plane, 1, 5, records.data(), 12, 2), 5);
    for (int i = 0; i < 5; ++i) {
        const BoundaryConstraint& r = records[i];
        EXPECT_EQ(r.g0_valid, 1);
        EXPECT_EQ(r.g1_valid, 1);
        EXPECT_EQ(r.g2_valid, 1);
        EXPECT_EQ(r.surface_derivatives_available, 1);
        EXPECT_EQ(r.adjacent_surface_handle, plane);
        EXPECT_NEAR(r.position[0], 6.0, 1e-12); // the u-maximum edge, x = 1 + 5
        EXPECT_NEAR(r.position[1], 1.0 + 0.5 * i, 1e-12);
        EXPECT_NEAR(r.curve_parameter, 0.25 * i, 1e-15);
        EXPECT_NEAR(std::abs(r.normal[2]), 1.0, 1e-12);
        EXPECT_EQ(r.gaussian_curvature, 0.0);
        EXPECT_EQ(r.principal_curvature_1, 0.0);
        EXPECT_TRUE(untouched(r.principal_dir_1));
    }
    // All four edges: 10 samples give 3, 3, 2 and 2.
    ASSERT_EQ(extract_surface_boundary_constraints(plane, 4, 10, records.data(), 12, 0), 10);
    EXPECT_NEAR(records[2].position[1], 3.0, 1e-12);  // end of the u-minimum edge
    EXPECT_NEAR(records[3].position[0], 6.0, 1e-12);  // start of the u-maximum edge
    EXPECT_NEAR(records[7].position[0], 6.0, 1e-12);  // end of the v-minimum edge
    EXPECT_NEAR(records[9].position[1], 3.0, 1e-12);  // v-maximum edge
    EXPECT_NEAR(records[9].curve_parameter, 1.0, 1e-15);
    // Level 0 leaves the derivative fields as they were.
    auto fresh = marked(2);
    ASSERT_EQ(extract_surface_boundary_constraints(plane, 0, 2, fresh.data(), 2, 0), 2);
    EXPECT_EQ(fresh[1].g1_valid, 0);
    EXPECT_EQ(fresh[1].surface_derivatives_available, 0);
    EXPECT_TRUE(untouched(fresh[1].tangent_u));
    EXPECT_TRUE(untouched(&fresh[1].gaussian_curvature));
    // A short array gets the first samples, the list cut, not resampled.
    auto three = marked(4);
    ASSERT_EQ(extract_surface_boundary_constraints(plane, 2, 10, three.data(), 3, 0), 3);
    EXPECT_NEAR(three[2].position[0], 1.0 + 5.0 * 2.0 / 9.0, 1e-12);
    EXPECT_EQ(three[2].curve_parameter, 1.0);
    EXPECT_TRUE(untouched(three[3].position));
    // A lone record sits at the start of its row.
    ASSERT_EQ(extract_surface_boundary_constraints(plane, 2, 10, three.data(), 1, 0), 1);
    EXPECT_EQ(three[0].curve_parameter, 0.0);
}

TEST_F(BoundaryConstraints, SphereCurvaturesAreOneOverTheRadius)
{
    const double radius = 2.5;
    const int sphere = create_surface_sphere(0, 0, 0, radius);
    auto records = marked(12);
    const int count = extract_surface_boundary_constraints(sphere, 0, 9, records.data(), 12, 2);
    ASSERT_EQ(count, 9);
    records.resize(9);
    int curved = 0;
    for (const BoundaryConstraint& r : records) {
        EXPECT_NEAR(std::hypot(r.position[0], r.position[1], r.position[2]), radius, 1e-12);
        if (r.g2_valid == 1) {
            ++curved;
            // At an umbilic the square root of H² − K turns rounding of 1e-16 into 1e-8.
            EXPECT_NEAR(std::abs(r.principal_curvature_1), 1.0 / radius, 1e-7);
            EXPECT_NEAR(std::abs(r.principal_curvature_2), 1.0 / radius, 1e-7);
            EXPECT_NEAR(r.gaussian_curvature, 1.0 / (radius * radius), 1e-9);
        } else {
            // Only the poles, where du × dv vanishes, go without.
            EXPECT_EQ(r.g1_valid, 0);
            EXPECT_NEAR(std::abs(r.position[2]), radius, 1e-9);
        }
    }
    EXPECT_GE(curved, 7);
}

TEST_F(BoundaryConstraints, RejectsBadInput)
{
    const int plane = create_surface_plane(0, 0, 0, 1, 0, 0, 0, 1, 0);
    const int curve = create_curve_line(0, 0, 0, 1, 0, 0);
    auto records = marked(4);
    BoundaryConstraint* out = records.data();
    tolvane_test::expectAllRejected({
        {"a curve handle", [&] { return extract_surface_boundary_constraints(curve, 0, 4, out, 4, 1); }, -1},
        {"one sample", [&] { return extract_surface_boundary_constraints(plane, 0, 1, out, 4, 1); }, -1},
        {"null array", [&] { return extract_surface_boundary_constraints(plane, 0, 4, nullptr, 4, 1); }, -1},
        {"capacity 0", [&] { return extract_surface_boundary_constraints(plane, 0, 4, out, 0, 1); }, -1},
        {"level 3", [&] { return extract_surface_boundary_constraints(plane, 0, 4, out, 4, 3); }, -1},
        {"boundary 5", [&] { return extract_surface_boundary_constraints(plane, 5, 4, out, 4, 1); }, -1},
    });
    EXPECT_EQ(tolvane_test::lastError(), "Invalid boundary type. Use 0=U-min, 1=U-max, 2=V-min, 3=V-max, 4=All");
    EXPECT_TRUE(untouched(records[0].position));
}

} // namespace
